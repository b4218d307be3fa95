// The date field as a program uses it: what the user commits is read in the field's
// format and checked against its rules; the button asks the real picker; Escape undoes.

#include "controls/date_field.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "help/library.h"
#include "picker/library.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace {

using controls::DateFormat;
using testing_support::addObject;
using testing_support::keyOf;

const rt::Date Today = rt::Date::fromYmd(2024, 3, 15);

class DateFieldTest : public ::testing::Test {
 protected:
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  rt::QueuedInput user{runtime};
  rt::Form* form = nullptr;

  // A box "due" holding the field "when" and a button; a field "other" beside it.
  void open(controls::DateFieldOptions options, int fields = 1) {
    runtime.addFormsDirectory(DP_FORMS_DIR);
    runtime.setToday(Today);
    picker::registerLibrary(runtime);
    help::registerLibrary(runtime);
    form = &runtime.openBuilt("Task", "/tmp/Task.form", [fields](rt::Form& f) {
      f.setTitle("Task");
      f.setPosition({1500, 1500, 6000, 2000});
      rt::Object& page = addObject(f.root(), rt::Kind::Page, "MainPage", {0, 0, 6000, 2000});
      page.setFill(rt::Gray);
      rt::Object& box = addObject(page, rt::Kind::Box, "due", {100, 100, 3000, 600});
      box.setFill(rt::Gray);
      addObject(box, rt::Kind::Button, "#Button2", {0, 0, 400, 400});
      for (int i = 0; i < fields; ++i) addObject(box, rt::Kind::Field, i ? "spare" : "when", {500, 0, 2000, 400});
      addObject(page, rt::Kind::Field, "other", {3500, 100, 2000, 400});
    });
    dateField = &controls::bindDateField(*form, "due", std::move(options));
  }
  controls::DateField* dateField = nullptr;

  rt::Object& obj(const char* name) { return form->get(name); }
  void click(const char* name) {
    const rt::Rect r = obj(name).screenRect();
    runtime.pointerTo({r.x + r.w / 2, r.y + r.h / 2});
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  void key(int vk) { runtime.key(keyOf(vk)); }
  void type(const std::string& s) {
    for (char c : s) runtime.key({0, std::string(1, c), {}});
  }
  void retype(const std::string& s) {
    click("when");
    while (!obj("when").text().empty()) key(rt::VK_Backspace);
    type(s);
  }
};

struct CommitCase {
  const char* typed;
  const char* shown;    // the field's text afterwards
  const char* refusal;  // part of the status line when refused, nullptr when taken
};

// A German-ordered field for the years 2000 to 2030 that may not be blank.
TEST_F(DateFieldTest, WhatTheUserCommitsIsReadAndChecked) {
  controls::DateFieldOptions options;
  options.format = DateFormat{DateFormat::Order::DayMonthYear, '.'};
  options.earliest = rt::Date::fromYmd(2000, 1, 1);
  options.latest = rt::Date::fromYmd(2030, 12, 31);
  options.required = true;
  open(options);
  const std::vector<CommitCase> cases = {
      {"1.10.2010", "1.10.2010", nullptr},
      {"01.10.10", "1.10.2010", nullptr},
      {"2011-02-03", "3.2.2011", nullptr},  // ISO, shown in the field's own format
      {"1.1.1999", "1.1.1999",
       "\"1.1.1999\" is before 1.1.2000, the first date taken here: type another, or "
       "press Escape to get back 3.2.2011."},
      {"1.1.2031", "1.1.2031", "is after 31.12.2030, the last date taken here"},
      {"31.2.2010", "31.2.2010", "\"31.2.2010\" is not a date: type it as day.month.year, such as 1.10.1994"},
      {"10/1/2010", "10/1/2010", "is not a date"},
      {"", "", "A date is needed here"},
  };
  for (const auto& c : cases) {
    runtime.message("");
    retype(c.typed);
    key(rt::VK_Tab);
    EXPECT_EQ(obj("when").text(), c.shown) << c.typed;
    if (c.refusal) {
      EXPECT_NE(runtime.status().find(c.refusal), std::string::npos) << c.typed << ": " << runtime.status();
      EXPECT_EQ(form->focus(), &obj("when")) << c.typed << ": the focus stays for correction";
    } else {
      EXPECT_EQ(runtime.status(), "") << c.typed;
      EXPECT_EQ(form->focus(), &obj("other")) << c.typed;
      EXPECT_EQ(obj("when").committedValue(), rt::Value(*dateField->date())) << c.typed << ": a date for a column";
    }
  }
  key(rt::VK_Escape);
  EXPECT_EQ(obj("when").text(), "3.2.2011") << "Escape brings the committed date back";
  EXPECT_EQ(runtime.status(), "");
}

// The field's start date kept inside its range; the picker's answer entered as the user's.
TEST_F(DateFieldTest, TheButtonAsksThePickerWithinTheRange) {
  controls::DateFieldOptions options;
  options.format = DateFormat::monthDayYear();
  options.latest = rt::Date::fromYmd(2023, 12, 31);
  open(options);
  std::vector<std::string> seen;
  user.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Left)); });
  user.then([](rt::Runtime& r) { r.key(keyOf(rt::VK_Return)); });
  click("#Button2");
  EXPECT_EQ(obj("when").text(), "12/30/2023") << "today lies past the range: the picker starts at its end";
  EXPECT_EQ(obj("when").committedValue(), rt::Value(rt::Date::fromYmd(2023, 12, 30)));
  EXPECT_FALSE(runtime.attach("DoveDuzi")->visible());
}

// A blank field stays blank when the picker closes without a date: never today.
TEST_F(DateFieldTest, ARequestEndedWithoutADateLeavesTheField) {
  open({});
  user.then([](rt::Runtime& r) { r.attach("DoveDuzi")->close(); });
  click("#Button2");
  EXPECT_EQ(obj("when").text(), "");
  EXPECT_FALSE(dateField->date());
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();
}

TEST_F(DateFieldTest, ABoxWithoutOneFieldIsRefusedNamingIt) {
  try {
    open({}, 2);
    FAIL() << "a box of two fields was bound";
  } catch (const rt::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Task.form: object \"due\": holds 2 fields: a date field holds one, or names it");
  }
}

// Date fields "due" and "start" (each a box holding a button and a field) that share one
// picker handle, as the fields of one form do.
class SharedPickerTest : public ::testing::Test {
 protected:
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  rt::QueuedInput user{runtime};
  rt::FormRef picker;
  rt::Form* form = nullptr;
  std::map<std::string, controls::DateField*> fields;

  void open(const std::map<std::string, controls::DateFieldOptions>& options) {
    runtime.addFormsDirectory(DP_FORMS_DIR);
    runtime.setToday(Today);
    picker::registerLibrary(runtime);
    help::registerLibrary(runtime);
    form = &runtime.openBuilt("Task", "/tmp/Task.form", [&options](rt::Form& f) {
      f.setTitle("Task");
      f.setPosition({1500, 1500, 6000, 2000});
      rt::Object& page = addObject(f.root(), rt::Kind::Page, "MainPage", {0, 0, 6000, 2000});
      page.setFill(rt::Gray);
      int y = 100;
      for (const auto& [box, unused] : options) {
        rt::Object& b = addObject(page, rt::Kind::Box, box, {100, y, 3000, 600});
        b.setFill(rt::Gray);
        addObject(b, rt::Kind::Button, box + "Button", {0, 0, 400, 400});
        addObject(b, rt::Kind::Field, box + "Field", {500, 0, 2000, 400});
        y += 700;
      }
    });
    for (auto [box, o] : options) {
      o.picker = &picker;
      fields[box] = &controls::bindDateField(*form, box, o);
    }
  }

  // What the picker shows while it is asked: its week numbers and the texts of its marked
  // days in the grid's order ("" for a mark with nothing to say).
  struct Shown {
    bool weeks = false;
    std::vector<std::string> marks;
    bool operator==(const Shown&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
    os << (s.weeks ? "weeks" : "no weeks") << ", marks:";
    for (const auto& m : s.marks) os << " \"" << m << "\"";
    return os;
  }
  static Shown shownBy(const rt::Form& p) {
    const rt::Object* week = p.find("Week1");  // made when first shown
    Shown shown{week && week->visible(), {}};
    for (int n = 1; rt::Object* cell = p.find("#s" + std::to_string(n)); ++n)
      for (const auto& mark : cell->children())
        if (mark->visible()) shown.marks.push_back(cell->accessible() ? cell->accessible()->description : "");
    return shown;
  }

  // Presses the field's button and picks the start date, noting what the picker showed.
  Shown request(const std::string& box) {
    Shown shown;
    user.then([&shown](rt::Runtime& r) {
      rt::Form* p = r.attach("DoveDuzi");
      shown = shownBy(*p);
      r.key(testing_support::keyOf(rt::VK_Return));
    });
    fields.at(box)->pick();
    return shown;
  }
};

rt::Date march(int day) { return rt::Date::fromYmd(2024, 3, day); }

TEST_F(SharedPickerTest, EachRequestShowsTheWeeksAndMarksOfItsOwnField) {
  controls::DateFieldOptions due;
  due.showWeeks = true;
  due.markedDays = {{march(20), "Rent"}, {march(4), ""}};
  controls::DateFieldOptions start;
  start.markedDays = {{march(18), "Payday"}};
  open({{"due", due}, {"start", start}, {"plain", {}}});

  using Marks = std::vector<std::string>;
  EXPECT_EQ(request("due"), (Shown{true, Marks{"", "Rent"}}));
  EXPECT_EQ(request("start"), (Shown{false, Marks{"Payday"}}));
  EXPECT_EQ(request("plain"), (Shown{false, Marks{}}));
  EXPECT_EQ(request("due"), (Shown{true, Marks{"", "Rent"}}));
  fields.at("due")->setMarkedDays({{march(1), "Taxes"}});
  EXPECT_EQ(request("due"), (Shown{true, Marks{"Taxes"}}));
  EXPECT_EQ(form->get("dueField").committedValue(), rt::Value(Today)) << "the picked date is entered";
  EXPECT_TRUE(runtime.errors().empty()) << runtime.errors().front();

  // Another caller of the picker finds none of the fields' marks left on it.
  picker->call("StartDate", {rt::Value(Today)});
  EXPECT_EQ(shownBy(*picker.get()).marks, Marks{});
}

// A caller that marks days and sets the week numbers as it likes, left on the picker: the
// field's request shows neither.
TEST_F(SharedPickerTest, WhatAnotherCallerLeftOnThePickerIsTakenAway) {
  open({{"plain", {}}});
  rt::Form& p = runtime.open("Calpick");
  p.call("ShowWeeks", {true});
  p.call("MarkDay", {rt::Value(march(20)), rt::Value(std::string("Rent"))});
  EXPECT_EQ(request("plain"), (Shown{false, {}}));
}

// A picker that knows StartDate alone: it serves a field that asks for neither weeks nor
// marks, and ends the request of one that does with an error naming what it lacks.
class StartDateOnly final : public rt::Behavior {
 public:
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override {
    if (!rt::sameName(method, "StartDate")) return Behavior::call(method, args);
    ++starts;
    form().show();
    return {};
  }
  int starts = 0;
};

struct StubCase {
  const char* what;
  controls::DateFieldOptions options;
  const char* error;  // nullptr: the picker is asked and its date entered
};

TEST_F(SharedPickerTest, APickerWithoutTheMethodsServesFieldsThatDoNotUseThem) {
  controls::DateFieldOptions weeks;
  weeks.showWeeks = true;
  controls::DateFieldOptions marks;
  marks.markedDays = {{march(20), "Rent"}};
  const std::vector<StubCase> cases = {
      {"defaults", {}, nullptr},
      {"weeks", weeks,
       "Stub.form: object \"#Form1\": has no method \"ShowWeeks\", which the week numbers of date field "
       "\"weeks\" need"},
      {"marks", marks,
       "Stub.form: object \"#Form1\": has no method \"ClearMarkedDays\", which the marked days of date field "
       "\"marks\" need"},
  };
  std::map<std::string, controls::DateFieldOptions> options;
  for (const auto& c : cases) options[c.what] = c.options;
  open(options);
  rt::Form& stub = runtime.openBuilt("Stub", "/tmp/Stub.form", [](rt::Form& f) {
    f.setTitle("DoveDuzi");
    f.setPosition({1500, 4000, 3000, 3000});
    addObject(f.root(), rt::Kind::Page, "MainPage", {0, 0, 3000, 3000});
    f.root().setBehavior(std::make_unique<StartDateOnly>());
  });
  stub.hide();
  const auto& stubPicker = dynamic_cast<const StartDateOnly&>(*stub.root().behavior());
  const rt::Date picked = march(9);
  for (const auto& c : cases) {
    const auto errorsBefore = runtime.errors().size();
    const int startsBefore = stubPicker.starts;
    if (!c.error) user.then([picked](rt::Runtime& r) { r.attach("DoveDuzi")->formReturn(picked); });
    fields.at(c.what)->pick();
    if (!c.error) {
      EXPECT_EQ(fields.at(c.what)->date(), picked) << c.what;
      EXPECT_EQ(runtime.errors().size(), errorsBefore) << c.what << ": " << runtime.errors().back();
    } else {
      EXPECT_EQ(stubPicker.starts, startsBefore) << c.what << ": a picker that could not be set up is not asked";
      EXPECT_FALSE(stub.visible()) << c.what;
      EXPECT_FALSE(fields.at(c.what)->date()) << c.what << ": the field keeps its value";
      ASSERT_EQ(runtime.errors().size(), errorsBefore + 1) << c.what;
      EXPECT_EQ(runtime.errors().back(), c.error);
    }
  }
}

}  // namespace
