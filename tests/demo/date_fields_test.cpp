// The date boxes of the first page: each button asks the picker for a date and writes
// it into its own field; typed dates are checked first; the right button shows a bubble.

#include <array>
#include <functional>
#include <vector>

#include "demo/date_field.h"
#include "demo_fixture.h"

namespace demotest {
namespace {

struct DateFieldNames {
  const char* box;
  const char* button;
};
constexpr std::array<DateFieldNames, 4> kBoxes{
    {{"#Box34", "#Button35"}, {"fred", "#Button51"}, {"Box3", "#Button43"}, {"Box1", "#Button47"}}};

using DateFields = DemoTest;

TEST_F(DateFields, BlankFieldStartsOnTodayAndGetsThePickedDate) {
  whenPickerWaits(2);
  click(obj("#Button35"));
  ASSERT_NE(picker(), nullptr);
  EXPECT_EQ(picker()->starts, std::vector<rt::Date>{today});
  EXPECT_EQ(fieldOf("#Box34").text(), today.plusDays(2).text());
  EXPECT_FALSE(runtime.attach("DoveDuzi")->visible()) << "the caller hides the picker after its answer";
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
}

TEST_F(DateFields, FieldWithADateStartsThePickerOnIt) {
  fieldOf("fred").setText("2/29/1996");
  whenPickerWaits(1);
  click(obj("#Button51"));
  EXPECT_EQ(picker()->starts, std::vector<rt::Date>{rt::Date::fromYmd(1996, 2, 29)});
  EXPECT_EQ(fieldOf("fred").text(), "3/1/1996");
}

TEST_F(DateFields, LaterRequestsReuseTheOnePicker) {
  whenPickerWaits(0);
  click(obj("#Button35"));
  const rt::Form* first = runtime.attach("DoveDuzi");
  whenPickerWaits(0);
  click(obj("#Button47"));
  EXPECT_EQ(pickersOpen(), 1);
  EXPECT_EQ(runtime.attach("DoveDuzi"), first);
  EXPECT_EQ(picker()->starts.size(), 2u);
  EXPECT_EQ(mainForm().Calpick.get(), first);
}

TEST_F(DateFields, EachButtonWritesOnlyItsOwnField) {
  for (std::size_t i = 0; i < kBoxes.size(); ++i) {
    for (const auto& b : kBoxes) fieldOf(b.box).setText("");
    whenPickerWaits(static_cast<int>(i) + 1);
    click(obj(kBoxes[i].button));
    for (std::size_t j = 0; j < kBoxes.size(); ++j)
      EXPECT_EQ(fieldOf(kBoxes[j].box).text(), j == i ? today.plusDays(static_cast<long>(i) + 1).text() : "")
          << "button " << kBoxes[i].button << ", field of " << kBoxes[j].box;
  }
}

TEST_F(DateFields, PickerClosedDuringTheWaitGivesTheStartDateAndIsOpenedAgain) {
  user.then([](rt::Runtime& r) { r.attach("DoveDuzi")->close(); });
  click(obj("#Button43"));
  EXPECT_EQ(fieldOf("Box3").text(), today.text());
  EXPECT_EQ(pickersOpen(), 0);

  whenPickerWaits(1);
  click(obj("#Button43"));
  EXPECT_EQ(pickersOpen(), 1);
  EXPECT_EQ(fieldOf("Box3").text(), today.plusDays(1).text());
}

// As every drop-down: Escape or a press outside the picker ends the request, the field
// gets the date it handed over, and the press does nothing else (the Close button behind
// it does not close the window).
TEST_F(DateFields, EscapeOrAPressOutsideCancelsTheRequest) {
  auto pressOn = [](const char* name, bool right) {
    return [name, right](rt::Runtime& r) {
      rt::Form* demo = r.formNamed("Calshow");
      const rt::Rect at = demo->get(name).screenRect();
      r.pointerTo({at.x + at.w / 2, at.y + at.h / 2});
      r.mouseButton(true, right);
      r.mouseButton(false, right);
    };
  };
  struct Way {
    const char* name;
    std::function<void(rt::Runtime&)> act;
  };
  const std::vector<Way> ways = {
      {"Escape",
       [](rt::Runtime& r) {
         r.key({rt::VK_Escape, "", {}});
       }},
      {"Shift+Escape",
       [](rt::Runtime& r) {
         r.key({rt::VK_Escape, "", {true, false, false}});
       }},
      {"a click on the window's Close button", pressOn("#Button59", false)},
      {"a right click on another date button", pressOn("#Button47", true)},
  };
  for (const auto& way : ways) {
    fieldOf("#Box34").setText("");
    user.then([](rt::Runtime& r) { r.key({rt::VK_Right, "", {}}); });
    user.then(way.act);
    click(obj("#Button35"));
    EXPECT_EQ(fieldOf("#Box34").text(), today.text()) << way.name;
    EXPECT_EQ(fieldOf("Box1").text(), "") << way.name;
    rt::Form* calpick = runtime.attach("DoveDuzi");
    ASSERT_NE(calpick, nullptr) << way.name << ": the picker stays open for the next request";
    EXPECT_FALSE(calpick->visible()) << way.name;
    EXPECT_TRUE(form->visible()) << way.name;
    EXPECT_EQ(runtime.activeForm(), form) << way.name << ": the keys go back to the demo";
  }
  // Ctrl+Escape and a press inside the picker are the picker's: the request goes on.
  user.then([](rt::Runtime& r) { r.key({rt::VK_Escape, "", {false, true, false}}); });
  user.then([](rt::Runtime& r) {
    const rt::Rect at = r.attach("DoveDuzi")->position();
    r.pointerTo({at.x + 15, at.y + 15});
    r.mouseButton(true);
    r.mouseButton(false);
  });
  whenPickerWaits(3);
  click(obj("#Button35"));
  EXPECT_EQ(fieldOf("#Box34").text(), today.plusDays(3).text());
  EXPECT_EQ(picker()->starts.size(), ways.size() + 1);
}

// Waiting on a picker that StartDate left hidden would wait for ever: no user can reach it.
// One that fails says why, and that reason is what the error report shows.
TEST_F(DateFields, APickerThatDoesNotShowItselfIsReportedAndNotWaitedOn) {
  struct Case {
    bool fails;
    const char* reported;
  };
  for (const Case& c :
       {Case{false, "StartDate did not show the picker"}, Case{true, "StartDate failed: no grid to fill"}}) {
    runtime.open("Calpick");
    picker()->showOnStart = false;
    picker()->failOnStart = c.fails;
    const std::size_t reported = runtime.errors().size();
    click(obj("#Button43"));
    EXPECT_EQ(fieldOf("Box3").text(), today.text());
    ASSERT_EQ(runtime.errors().size(), reported + 1);
    EXPECT_EQ(runtime.errors().back(), "Calpick.form:1: object \"#Form1\": " + std::string(c.reported));
    runtime.attach("DoveDuzi")->close();
  }
}

TEST_F(DateFields, NoPickerToFindOrOpenIsReportedAndTheFieldKeepsItsValue) {
  std::filesystem::remove(dir / "Calpick.form");
  fieldOf("Box1").setText("7/4/2001");
  click(obj("#Button47"));
  EXPECT_EQ(fieldOf("Box1").text(), "7/4/2001");
  EXPECT_NE(runtime.status().find((dir / "Calpick.form").string()), std::string::npos) << runtime.status();
  EXPECT_TRUE(runtime.errors().empty());
}

TEST_F(DateFields, TypedDatesAreReadAsTheUserMeansThem) {
  rt::Object& field = fieldOf("#Box34");
  click(field);
  type("10/01/94");
  whenPickerWaits(0);
  click(obj("#Button35"));
  EXPECT_EQ(picker()->starts.back(), rt::Date::fromYmd(1994, 10, 1));
  EXPECT_EQ(field.text(), "10/1/1994");
}

// Text that is not a date: one sentence on the status line, the text stays for
// correction, the picker is not asked, and Escape brings back the last good date.
TEST_F(DateFields, BadTypedDatesAreReportedAndLoseNothing) {
  rt::Object& field = fieldOf("fred");
  whenPickerWaits(0);
  click(obj("#Button51"));  // a good date first: today's
  const std::size_t requests = picker()->starts.size();

  for (const char* bad : {"13/45/1995", "2/30/1995", "abc", "1/1/199", "1/1/-5", "1/1/-0", "1/1/+5",
                          "\uff11/\uff11/\uff11\uff19\uff19\uff15", "\u0661/\u0661/\u0661\u0669\u0669\u0665"}) {
    click(field);
    key(rt::VK_End);
    while (!field.text().empty()) key(rt::VK_Back);
    type(bad);
    click(obj("#Button51"));
    EXPECT_EQ(field.text(), bad);
    EXPECT_EQ(picker()->starts.size(), requests) << bad << " reached the picker";
    const std::string& status = runtime.status();
    EXPECT_NE(status.find(std::string("\"") + bad + "\" is not a date"), std::string::npos) << status;
    EXPECT_NE(status.find(today.text()), std::string::npos) << "the sentence names the date Escape restores";

    key(rt::VK_Escape);
    EXPECT_EQ(field.text(), today.text()) << "after " << bad;
    EXPECT_EQ(runtime.status(), "");
  }
  EXPECT_TRUE(runtime.errors().empty());
}

TEST_F(DateFields, ReturnInTheFieldChecksWhatWasTyped) {
  rt::Object& field = fieldOf("Box3");
  click(field);
  type("2/30/1995");
  key(rt::VK_Return);
  EXPECT_EQ(field.text(), "2/30/1995");
  EXPECT_NE(runtime.status().find("is not a date"), std::string::npos);
  key(rt::VK_Escape);
  EXPECT_EQ(field.text(), "") << "no good date yet: Escape clears the field";

  type("3/4/05");
  key(rt::VK_Return);
  EXPECT_EQ(field.text(), "3/4/2005");
  EXPECT_EQ(runtime.status(), "");
  EXPECT_EQ(pickersOpen(), 0) << "Return checks the date, it asks no picker";
}

// The right button held anywhere on a date box, its button and field included.
TEST_F(DateFields, BubbleShowsWhileTheRightButtonIsHeld) {
  for (const auto& b : kBoxes) {
    rt::Object& box = obj(b.box);
    for (rt::Object* part : {&box, &obj(b.button), &fieldOf(b.box)}) {
      // The box's own area, beside its button and field box: a point of the gap.
      const rt::Point at = part == &box ? box.screenRect().origin() + rt::Point{420, 5} : centre(*part);
      ASSERT_TRUE(runtime.objectAt(at) && runtime.objectAt(at)->isInside(box)) << b.box;
      runtime.pointerTo(at);
      runtime.mouseButton(true, true);
      EXPECT_EQ(runtime.bubble(), demo::DateBox::BubbleText) << part->name() << " in " << b.box;
      runtime.mouseButton(false, true);
      EXPECT_EQ(runtime.bubble(), "") << part->name() << " in " << b.box;
    }
  }
}

}  // namespace
}  // namespace demotest
