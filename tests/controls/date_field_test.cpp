// The date field as a program uses it: what the user commits is read in the field's
// format and checked against its rules; the button asks the real picker; Escape undoes.

#include "controls/date_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/library.h"
#include "picker/library.h"
#include "runtime/constants.h"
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

}  // namespace
