// The accessibility tree as the bridge reads it from the runtime, headless: roles from
// kinds and hints, what is left out, names, states and areas, the picker's calendar as its
// keys move it, what it dims said to be disabled, the popup menu with its items, the status
// line and the bubble.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "a11y/tree.h"
#include "demo/library.h"
#include "help/library.h"
#include "picker/picker_fixture.h"
#include "runtime/constants.h"

namespace {

using a11y::Node;
using a11y::Role;
using picker_testing::date;

void walk(const Node& n, const std::function<void(const Node&)>& f) {
  f(n);
  for (const Node& c : n.children) walk(c, f);
}

std::vector<const Node*> all(const std::vector<Node>& windows, Role role) {
  std::vector<const Node*> out;
  for (const Node& w : windows)
    walk(w, [&](const Node& n) {
      if (n.role == role) out.push_back(&n);
    });
  return out;
}

std::vector<std::string> names(const std::vector<const Node*>& nodes) {
  std::vector<std::string> out;
  out.reserve(nodes.size());
  for (const Node* n : nodes) out.push_back(n->name);
  return out;
}

// A day cell by the day it shows (its name is the full date: "Saturday 1 October 1994"),
// anything else by its name.
std::string shown(const Node* n) {
  if (n->role != a11y::Role::TableCell) return n->name;
  const auto space = n->name.find(' ');
  return n->name.substr(space + 1, n->name.find(' ', space + 1) - space - 1);
}

std::vector<std::string> selected(const std::vector<const Node*>& nodes) {
  std::vector<std::string> out;
  for (const Node* n : nodes)
    if (n->states.selected) out.push_back(shown(n));
  return out;
}

const Node* focused(const std::vector<Node>& windows) {
  const Node* hit = nullptr;
  int count = 0;
  for (const Node& w : windows)
    walk(w, [&](const Node& n) {
      if (n.states.focused) hit = &n, ++count;
    });
  EXPECT_LE(count, 1) << "more than one object is focused";
  return hit;
}

bool inside(const rt::Rect& inner, const rt::Rect& outer) { return outer.united(inner) == outer; }

// -- The demo ---------------------------------------------------------------------------

class DemoTree : public ::testing::Test {
 protected:
  DemoTree() {
    runtime.setWorkingDirectory(DP_FORMS_DIR);
    demo::registerLibrary(runtime);
    picker::registerLibrary(runtime);
    help::registerLibrary(runtime);
    form = &runtime.open("Calshow");
    runtime.sleep();
  }
  std::vector<Node> read() { return reader.read(runtime); }
  void click(const rt::Object& o) {
    const rt::Rect r = o.screenRect();
    runtime.pointerTo({r.x + r.w / 2, r.y + r.h / 2});
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }

  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  rt::QueuedInput input{runtime};
  a11y::TreeReader reader;
  rt::Form* form = nullptr;
};

TEST_F(DemoTree, OneWindowNamedByItsTitleHoldingWhatIsShown) {
  const std::vector<Node> windows = read();
  ASSERT_EQ(windows.size(), 2u) << "the form's window and the status line";
  const Node& w = windows[0];
  EXPECT_EQ(w.role, Role::Window);
  EXPECT_EQ(w.name, form->title());
  EXPECT_TRUE(w.states.active);
  EXPECT_EQ(w.area, form->windowRect().intersected(runtime.application()));
  walk(w, [&](const Node& n) {
    EXPECT_FALSE(n.area.empty()) << n.name;
    EXPECT_TRUE(inside(n.area, w.area)) << a11y::roleName(n.role) << " " << n.name;
    if (n.key.of != a11y::Key::Of::Object) return;
    const auto* o = static_cast<const rt::Object*>(n.key.thing);
    // Hidden objects (tabs 5 to 9), lines and the pictures that only draw the tabs are out.
    EXPECT_TRUE(o->shown()) << o->fullName();
    EXPECT_NE(o->kind(), rt::Kind::Line) << o->fullName();
    EXPECT_EQ(a11y::objectOf(runtime, n.key), o);
  });
  EXPECT_TRUE(all(windows, Role::Image).empty());
}

TEST_F(DemoTree, KindsAndHintsGiveRolesAndNames) {
  const std::vector<Node> windows = read();
  EXPECT_EQ(names(all(windows, Role::PageTab)),
            (std::vector<std::string>{"Calshow", "Using Solvane", "New features", "About"}));
  EXPECT_EQ(all(windows, Role::PageTabList).size(), 1u);
  // The fields are numbered as a person reads the page, each button naming its field's
  // number and related to it.
  auto entries = all(windows, Role::Entry);
  std::sort(entries.begin(), entries.end(), [](const Node* a, const Node* b) {
    return std::pair(a->area.y, a->area.x) < std::pair(b->area.y, b->area.x);
  });
  EXPECT_EQ(names(entries), (std::vector<std::string>{"Date 1 of 4", "Date 2 of 4", "Date 3 of 4", "Date 4 of 4"}));
  for (const Node* e : entries) {
    EXPECT_TRUE(e->hasText);
    EXPECT_TRUE(e->states.editable && e->states.focusable);
  }
  auto buttons = names(all(windows, Role::PushButton));
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"Choose date 1 of 4", "Choose date 2 of 4", "Choose date 3 of 4",
                                               "Choose date 4 of 4", "Close"}));
  for (const Node* b : all(windows, Role::PushButton)) {
    if (b->name == "Close") continue;
    const auto field =
        std::find_if(entries.begin(), entries.end(), [&](const Node* e) { return b->controls == e->key; });
    ASSERT_NE(field, entries.end()) << b->name;
    EXPECT_EQ("Choose d" + (*field)->name.substr(1), b->name);
  }
  for (const Node* b : all(windows, Role::PushButton)) EXPECT_TRUE(b->pressable) << b->name;
  for (const Node* l : all(windows, Role::Label)) EXPECT_FALSE(l->pressable) << l->name;
}

TEST_F(DemoTree, TheSelectedTabAndTheFocusFollowThePresses) {
  EXPECT_EQ(selected(all(read(), Role::PageTab)), std::vector<std::string>{"Calshow"});
  click(form->get("IDT2"));
  EXPECT_EQ(selected(all(read(), Role::PageTab)), std::vector<std::string>{"Using Solvane"});

  click(form->get("IDT1"));
  rt::Object& field = *form->get("#Box34").findInside("thedate");
  click(field);
  std::vector<Node> windows = read();
  const Node* f = focused(windows);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->key.thing, &field);
  EXPECT_EQ(f->caret, 0);
  runtime.key({0, "7", {}});
  EXPECT_EQ(focused(windows = read())->text, "7");
  EXPECT_EQ(focused(windows)->caret, 1);
}

TEST_F(DemoTree, AMenuIsAWindowWithItsItemsAndTheHighlightedOneFocused) {
  std::vector<Node> seen;
  input.then([&](rt::Runtime& r) {
    r.key({rt::VK_Down, "", {}});
    seen = reader.read(r);
    r.key({rt::VK_Escape, "", {}});
  });
  runtime.controlMenu(*form);
  ASSERT_EQ(seen.size(), 3u);
  const Node& menu = seen[1];
  EXPECT_EQ(menu.role, Role::Window);
  ASSERT_EQ(menu.children.size(), 1u);
  EXPECT_EQ(menu.children[0].role, Role::Menu);
  const auto items = all(seen, Role::MenuItem);
  EXPECT_EQ(names(items), (std::vector<std::string>{"Restore", "Move", "Size", "Minimize", "Maximize", "Close"}));
  const Node* f = focused(seen);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->role, Role::MenuItem);
  EXPECT_TRUE(f->states.selected);
  EXPECT_FALSE(seen[0].states.active) << "the form does not take keys while its menu is open";
  EXPECT_EQ(read().size(), 2u) << "the menu's window goes with it";
}

TEST_F(DemoTree, TheStatusLineIsAStatusBarBelowTheFormsWithTheHint) {
  const rt::Rect app = runtime.application();
  std::vector<Node> windows = read();
  const Node* bar = &windows.back();
  EXPECT_EQ(bar->role, Role::StatusBar);
  EXPECT_TRUE(bar->hasText);
  EXPECT_EQ(bar->text, "");
  EXPECT_EQ(bar->area, (rt::Rect{app.x, app.bottom(), app.w, rt::Runtime::StatusLineHeight}));
  runtime.message(" Click here to select month ");
  windows = read();
  bar = &windows.back();
  EXPECT_EQ(bar->text, " Click here to select month ");
  EXPECT_EQ(bar->name, "Click here to select month");
  EXPECT_EQ(bar->key, (a11y::Key{a11y::Key::Of::StatusLine})) << "the same object from one reading to the next";
  // Where the screen does not show the status line, it is not there.
  EXPECT_TRUE(all(a11y::TreeReader({}, false).read(runtime), Role::StatusBar).empty());
}

TEST_F(DemoTree, TheBubbleIsAToolTipOverTheFormsWhileItShows) {
  rt::Object* field = form->root().findInside("thedate");
  ASSERT_NE(field, nullptr);
  const rt::Rect r = field->screenRect();
  runtime.pointerTo({r.x + r.w / 2, r.y + r.h / 2});
  runtime.mouseButton(true, true);
  std::vector<Node> windows = read();
  ASSERT_EQ(windows.size(), 3u);
  const Node& tip = windows[1];
  EXPECT_EQ(tip.role, Role::ToolTip);
  EXPECT_EQ(tip.name, "A great Calshow");
  EXPECT_EQ(tip.text, runtime.bubble());
  EXPECT_EQ(tip.area.origin(), runtime.bubbleAt());
  EXPECT_TRUE(inside(tip.area, runtime.application()));
  runtime.mouseButton(false, true);
  EXPECT_TRUE(all(read(), Role::ToolTip).empty());
}

// -- The picker ---------------------------------------------------------------------------

class PickerTree : public picker_testing::PickerTest {
 protected:
  std::vector<Node> read() { return reader.read(runtime); }
  const Node& calendar(const std::vector<Node>& windows) {
    const auto found = all(windows, Role::Calendar);
    EXPECT_EQ(found.size(), 1u);
    return *found.at(0);
  }
  // As calpick shows it: the desktop's windows, without the status line.
  a11y::TreeReader reader{{}, false};
};

TEST_F(PickerTree, TheCalendarIsNamedByItsDateWithTheDayCellSelected) {
  start("10/1/1994");
  const std::vector<Node> windows = read();
  ASSERT_EQ(windows.size(), 1u);
  const Node& cal = calendar(windows);
  EXPECT_EQ(cal.name, "Saturday 1 October 1994");
  EXPECT_EQ(cal.attributes, (std::vector<std::pair<std::string, std::string>>{{"date", "1994-10-01"}}));
  EXPECT_TRUE(cal.states.focused) << "the calendar takes the picker's keys";
  EXPECT_EQ(focused(windows), &cal);
  const auto cells = all(windows, Role::TableCell);
  EXPECT_EQ(cells.size(), 31u) << "the cells the month leaves empty are hidden";
  EXPECT_EQ(selected(cells), std::vector<std::string>{"1"});
  for (const Node* c : cells) EXPECT_TRUE(c->pressable && c->states.selectable);
  auto buttons = names(all(windows, Role::PushButton));
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"Help", "Next month", "Next year", "Previous month", "Previous year"}));
  // The date texts drawn twice for their shadow are said once.
  std::vector<std::string> labels = names(all(windows, Role::Label));
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "1994"), 1);
}

TEST_F(PickerTree, KeysMoveTheNameAndTheSelectedCell) {
  struct Case {
    int vk;
    bool shift;
    const char* name;
    const char* cell;
  };
  const Case cases[] = {
      {rt::VK_Right, false, "Sunday 2 October 1994", "2"},
      {rt::VK_Down, false, "Sunday 9 October 1994", "9"},
      {rt::VK_Next, false, "Wednesday 9 November 1994", "9"},
      {rt::VK_Left, false, "Tuesday 8 November 1994", "8"},
  };
  start("10/1/1994");
  for (const Case& c : cases) {
    key(c.vk, c.shift);
    advance(100);  // the grid's fill follows a month's change after a pause
    const std::vector<Node> windows = read();
    EXPECT_EQ(calendar(windows).name, c.name);
    EXPECT_EQ(selected(all(windows, Role::TableCell)), std::vector<std::string>{c.cell}) << c.name;
    // The cell a move reaches is said by its full date, a new month's as much as the next day's.
    for (const Node* cell : all(windows, Role::TableCell))
      if (cell->states.selected) {
        EXPECT_EQ(cell->name, c.name);
      }
  }
}

// A marked day is said with its text; the mark itself is nothing of its own.
TEST_F(PickerTree, AMarkedDayIsDescribedByItsText) {
  picker->call("MarkDay", {rt::Date::parse("10/15/1994"), rt::Value(std::string("Dentist at 9"))});
  start("10/1/1994");
  const std::vector<Node> windows = read();
  const auto cells = all(windows, Role::TableCell);
  EXPECT_EQ(cells.size(), 31u);
  std::vector<std::pair<std::string, std::string>> described;
  for (const Node* c : cells)
    if (!c->description.empty()) described.emplace_back(c->name, c->description);
  EXPECT_EQ(described,
            (std::vector<std::pair<std::string, std::string>>{{"Saturday 15 October 1994", "Dentist at 9"}}));
  for (const Node* c : cells) EXPECT_TRUE(c->children.empty()) << c->name;
  // Unmarked, the day is said as before.
  picker->call("ClearMarkedDays");
  const std::vector<Node> unmarked = read();  // kept: the cells point into it
  for (const Node* c : all(unmarked, Role::TableCell)) EXPECT_EQ(c->description, "") << c->name;
}

// The names of the nodes said to be unavailable, sorted.
std::vector<std::string> disabled(const std::vector<const Node*>& nodes) {
  std::vector<std::string> out;
  for (const Node* n : nodes)
    if (!n->states.enabled) out.push_back(shown(n));
  std::sort(out.begin(), out.end());
  return out;
}

// The day cells' names for the days of `spans`, in the order disabled() gives.
std::vector<std::string> days(std::initializer_list<std::pair<int, int>> spans) {
  std::vector<std::string> out;
  for (auto [from, to] : spans)
    for (int d = from; d <= to; ++d) out.push_back(std::to_string(d));
  std::sort(out.begin(), out.end());
  return out;
}

// What the picker dims, the arrows whose step would not move the date and the days outside
// the range, is said to be unavailable; everything else stays enabled.
TEST_F(PickerTree, WhatIsDimmedIsReportedDisabled) {
  struct Case {
    const char* start;
    const char* first;
    const char* last;
    std::vector<std::string> arrows;
    std::vector<std::string> days;
  };
  const std::vector<std::string> none;
  const Case cases[] = {
      {"10/1/1994", "10/5/1994", "10/20/1994", {"Previous month", "Previous year"}, days({{1, 4}, {21, 31}})},
      {"10/20/1994", "10/5/1994", "10/20/1994", {"Next month", "Next year"}, days({{1, 4}, {21, 31}})},
      {"10/12/1994",
       "10/12/1994",
       "10/12/1994",
       {"Next month", "Next year", "Previous month", "Previous year"},
       days({{1, 11}, {13, 31}})},
      {"2/25/1995", "2/20/1995", "4/10/1996", none, days({{1, 19}})},
      {"1/1/1", "1/1/1", "12/31/9999", {"Previous month", "Previous year"}, none},
      {"12/31/9999", "1/1/1", "12/31/9999", {"Next month", "Next year"}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " in " + c.first + " to " + c.last);
    picker->call("StartDate", {date(c.start), date(c.first), date(c.last)});
    const std::vector<Node> windows = read();
    EXPECT_EQ(disabled(all(windows, Role::PushButton)), c.arrows);
    EXPECT_EQ(disabled(all(windows, Role::TableCell)), c.days);
  }
}

// Keys that bring the date to an end of the range dim the arrows heading there, and the
// next month's days outside the range once the grid has caught up; going back brings
// them to life again.
TEST_F(PickerTree, KeysToTheEndsOfTheRangeChangeWhatIsDisabled) {
  struct Step {
    int vk;
    const char* name;
    std::vector<std::string> arrows;
    std::vector<std::string> days;
  };
  const Step steps[] = {
      {rt::VK_Next, "Thursday 3 November 1994", {"Next month", "Next year"}, days({{4, 30}})},
      {rt::VK_Prior, "Wednesday 5 October 1994", {"Previous month", "Previous year"}, days({{1, 4}})},
      {rt::VK_Right, "Thursday 6 October 1994", {}, days({{1, 4}})},
  };
  picker->call("StartDate", {date("10/30/1994"), date("10/5/1994"), date("11/3/1994")});
  EXPECT_EQ(disabled(all(read(), Role::PushButton)), std::vector<std::string>{}) << "a step from inside moves";
  for (const Step& s : steps) {
    key(s.vk);
    advance(100);  // the grid's fill follows a month's change after a pause
    const std::vector<Node> windows = read();
    EXPECT_EQ(calendar(windows).name, s.name);
    EXPECT_EQ(disabled(all(windows, Role::PushButton)), s.arrows) << s.name;
    EXPECT_EQ(disabled(all(windows, Role::TableCell)), s.days) << s.name;
  }
}

// A program that titles a form's window apart from the form (calpick's --title) has the
// window said by the title it shows; unset, the picker, which shows no title bar, is said by
// its library's name for it, never by its stored title.
// The days read as a table: a week a row, each column headed by its weekday over the
// column, the days in order across the rows, in the locale's week.
TEST_F(PickerTree, TheDaysAreATableOfWeeksHeadedByTheirWeekdays) {
  struct Case {
    const char* locale;  // nullptr: the form's own English header line
    const char* start;
    int rows;
    int firstColumn;  // where the 1st lies
  };
  const Case cases[] = {
      {nullptr, "10/1/1994", 6, 6},         // a Saturday: the 31st spills into a sixth week
      {nullptr, "2/1/2015", 4, 0},          // 28 days from a Sunday fill four weeks exactly
      {"de_DE.UTF-8", "10/1/1994", 6, 5},   // the week begins on Monday
      {"ar_EG.UTF-8", "12/25/2026", 5, 3},  // from Saturday, mirrored on the screen, read in the week's order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale ? c.locale : "C") + " " + c.start);
    if (c.locale) runtime.setCalendarNames(rt::CalendarNames::of(c.locale));
    picker->close();
    picker = &runtime.open("Calpick");
    start(c.start);
    const std::vector<Node> windows = read();
    const auto tables = all(windows, Role::Table);
    ASSERT_EQ(tables.size(), 1u);
    const Node& cal = *tables[0];
    ASSERT_TRUE(cal.table);
    const a11y::Table& t = *cal.table;
    ASSERT_EQ(t.columns, 7);
    EXPECT_EQ(t.rows, c.rows);
    ASSERT_EQ(t.cells.size(), static_cast<std::size_t>(t.rows * 7));
    const rt::Date first = date(c.start);
    const rt::CalendarNames& names = runtime.calendarNames();
    int expected = 1;
    for (int place = 0; place < t.rows * 7; ++place) {
      const int index = t.cells[static_cast<std::size_t>(place)];
      if (place < c.firstColumn || expected > first.daysInMonth()) {
        EXPECT_EQ(index, -1) << "place " << place << " holds no day";
        continue;
      }
      ASSERT_GE(index, 0) << "place " << place;
      const Node& cell = cal.children.at(static_cast<std::size_t>(index));
      ASSERT_EQ(cell.role, Role::TableCell);
      EXPECT_EQ(static_cast<const rt::Object*>(cell.key.thing)->text(), std::to_string(expected));
      const int header = t.headers.at(static_cast<std::size_t>(place % 7));
      ASSERT_GE(header, 0);
      const Node& heading = cal.children.at(static_cast<std::size_t>(header));
      EXPECT_EQ(heading.role, Role::ColumnHeader);
      const rt::Date day = rt::Date::fromYmd(first.year(), first.month(), expected);
      const std::string& weekday = names.shortDays.at(static_cast<std::size_t>(day.dowOrd() - 1));
      EXPECT_EQ(weekday.rfind(heading.name, 0), 0u) << heading.name << " heads a " << weekday;
      EXPECT_FALSE(heading.name.empty());
      EXPECT_LE(heading.area.x, cell.area.x + cell.area.w / 2);
      EXPECT_GE(heading.area.right(), cell.area.x + cell.area.w / 2) << "the heading lies over its column";
      EXPECT_LT(heading.area.bottom(), cell.area.bottom());
      ++expected;
    }
    EXPECT_EQ(expected, first.daysInMonth() + 1) << "every day has its place";
    for (const Node* label : all(windows, Role::Label))
      EXPECT_EQ(label->name.find(names.shortDays[1].substr(0, 2) + " "), std::string::npos)
          << "the weekday line is said as the headings, not again as a label: " << label->name;
  }
}

// The week numbers head the rows of the days' table, each beside its row, and follow the
// month; taken away, they leave the tree as it was, the week line's headings over their
// columns though the grid moved right for them.
TEST_F(PickerTree, TheWeekNumbersHeadTheRows) {
  auto said = [this] {
    std::vector<std::pair<Role, std::string>> nodes;
    for (const Node& w : read()) walk(w, [&](const Node& n) { nodes.emplace_back(n.role, n.name); });
    return nodes;
  };
  auto rowHeadings = [this] {
    const std::vector<Node> windows = read();
    const auto tables = all(windows, Role::Table);
    EXPECT_EQ(tables.size(), 1u);
    const Node& days = *tables.at(0);
    const a11y::Table& t = *days.table;
    EXPECT_EQ(t.rowHeaders.size(), static_cast<std::size_t>(t.rows));
    std::vector<std::string> headings;
    for (int r = 0; r < t.rows; ++r) {
      const int at = t.rowHeaders[static_cast<std::size_t>(r)];
      if (at < 0) continue;
      const Node& heading = days.children.at(static_cast<std::size_t>(at));
      EXPECT_EQ(heading.role, Role::RowHeader);
      int day = -1;  // a day of the row, any
      for (int c = 0; c < 7 && day < 0; ++c)
        day = t.cells[static_cast<std::size_t>(r) * 7 + static_cast<std::size_t>(c)];
      const Node& first = days.children.at(static_cast<std::size_t>(day));
      EXPECT_LT(heading.area.right(), first.area.x) << "left of its row";
      EXPECT_GE(heading.area.y, first.area.y) << heading.name;
      EXPECT_LE(heading.area.bottom(), first.area.bottom()) << heading.name;
      headings.push_back(heading.name);
    }
    return headings;
  };
  start("1/15/2022");
  const auto without = said();
  EXPECT_EQ(rowHeadings(), std::vector<std::string>{});
  picker->call("ShowWeeks", {true});
  EXPECT_EQ(rowHeadings(), (std::vector<std::string>{"Week 1", "Week 2", "Week 3", "Week 4", "Week 5", "Week 6"}));
  key(rt::VK_Next);
  advance(100);
  EXPECT_EQ(rowHeadings(), (std::vector<std::string>{"Week 6", "Week 7", "Week 8", "Week 9", "Week 10"}));
  picker->call("ShowWeeks", {false});
  key(rt::VK_Prior);
  advance(100);
  EXPECT_EQ(said(), without);
}

TEST_F(PickerTree, TheWindowIsNamedAsItIsTitled) {
  start("10/1/1994");
  a11y::TreeReader titled([](const rt::Form& f) { return f.title() == "DoveDuzi" ? "When?" : f.title(); }, false);
  const std::vector<Node> windows = titled.read(runtime);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].name, "When?");
  EXPECT_EQ(read().at(0).name, "Pick a date");
}

TEST_F(PickerTree, AHiddenPickerIsNoWindowAndItsObjectsAreGone) {
  start("10/1/1994");
  const std::vector<Node> windows = read();
  const a11y::Key cell = all(windows, Role::TableCell).front()->key;
  picker->hide();
  EXPECT_TRUE(read().empty());
  EXPECT_EQ(a11y::objectOf(runtime, cell), nullptr);
  picker->close();
  EXPECT_EQ(a11y::objectOf(runtime, cell), nullptr);
}

}  // namespace
