// The picker's face to callers and the desktop: how it opens, StartDate with the placement
// at the pointer, FormReturn, dragging by the weekday header, and the help form.

#include <fstream>

#include "picker_fixture.h"
#include "runtime/constants.h"

namespace picker_testing {
namespace {

using ProtocolTest = PickerTest;

TEST_F(ProtocolTest, OpensHiddenShowingTheMonthItWasLaidOutWith) {
  EXPECT_FALSE(picker->visible());
  EXPECT_EQ(picker->title(), "DoveDuzi");
  EXPECT_FALSE(picker->hasTitleBar());
  EXPECT_EQ(picker->position().size(), (rt::Size{2039, 2309})) << "the window shows its page only";
  EXPECT_EQ(texts(), "1 Oct 1994");
  expectGrid(7, 31);
}

TEST_F(ProtocolTest, StartDatePlacesLoadsAndShowsThePicker) {
  start("2/15/1996", {1000, 1000});
  EXPECT_TRUE(picker->visible());
  EXPECT_EQ(picker->position(), (rt::Rect{1000, 1000, 2039, 2309}));
  EXPECT_EQ(texts(), "15 Feb 1996");
  expectGrid(5, 29);
  EXPECT_EQ(highlighted(), std::vector<int>{19});

  // Again while shown: to the pointer again, with the new date.
  start("7/4/1994", {2500, 1500});
  EXPECT_EQ(picker->position().origin(), (rt::Point{2500, 1500}));
  EXPECT_EQ(texts(), "4 Jul 1994");
  expectGrid(6, 31);
  EXPECT_EQ(highlighted(), std::vector<int>{9});
}

TEST_F(ProtocolTest, StartDateWithoutADateShowsToday) {
  runtime.setToday(date("3/9/2001"));
  picker->call("StartDate", {});
  EXPECT_EQ(texts(), "9 Mar 2001");
}

// The picker's size as the window reports it: 2039 x 2309.
TEST_F(ProtocolTest, PlacementKeepsThePickerInsideTheApplicationWindow) {
  struct Case {
    rt::Rect app;
    rt::Point pointer, expected;
  } cases[] = {
      {{0, 0, 9600, 7200}, {8000, 6000}, {9600 - 2039 - 60, 7200 - 2309 - 60}},
      {{1500, 1000, 6000, 4000}, {1600, 1100}, {1600, 1100}},  // near the top-left corner
      {{1500, 1000, 6000, 4000}, {6000, 1100}, {5401, 1100}},  // past the right edge
      {{1500, 1000, 6000, 4000}, {1600, 4000}, {1600, 2631}},  // past the bottom edge
      {{1500, 1000, 6000, 4000}, {6000, 4000}, {5401, 2631}},
      {{1500, 1000, 6000, 4000}, {5461, 2691}, {5461, 2691}},  // ends exactly on both edges
  };
  for (const auto& c : cases) {
    runtime.setApplication(c.app);
    start("2/15/1996", c.pointer);
    EXPECT_EQ(picker->position().origin(), c.expected) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(picker->position().size(), (rt::Size{2039, 2309}));
  }
}

// With nobody waiting the runtime keeps the value, and the picker carries on.
TEST_F(ProtocolTest, AReturnWithNobodyWaitingKeepsTheDate) {
  start("2/15/1996");
  key(rt::VK_Return);
  ASSERT_TRUE(picker->lastReturned());
  EXPECT_EQ(std::get<rt::Date>(*picker->lastReturned()), date("2/15/1996"));
  EXPECT_TRUE(picker->visible());
  key(rt::VK_Right);
  EXPECT_EQ(texts(), "16 Feb 1996");
  EXPECT_TRUE(runtime.errors().empty());
}

// Between requests the picker keeps its date, grid and place; a caller reuses it.
TEST_F(ProtocolTest, TheNextRequestStartsFromItsOwnDate) {
  EXPECT_EQ(std::get<rt::Date>(request("2/15/1996", {[this] { key(rt::VK_Next); }, [this] { key(rt::VK_Return); }})),
            date("3/15/1996"));
  EXPECT_FALSE(picker->visible());
  EXPECT_EQ(texts(), "15 Mar 1996");
  EXPECT_EQ(std::get<rt::Date>(request("12/25/1995", {[this] { key(rt::VK_Return); }})), date("12/25/1995"));
}

TEST_F(ProtocolTest, DraggingTheWeekdayHeaderMovesThePicker) {
  start("2/15/1996", {1000, 1000});
  rt::Point grab = screenAt("#Text76", {300, 100});
  runtime.pointerTo(grab);
  runtime.mouseButton(true);
  EXPECT_EQ(picker->position().origin(), (rt::Point{1000, 1000})) << "a press alone moved the picker";
  runtime.pointerTo(grab + rt::Point{200, 100});
  runtime.pointerTo(grab + rt::Point{500, 300});
  EXPECT_EQ(picker->position(), (rt::Rect{1500, 1300, 2039, 2309}));
  runtime.mouseButton(false);
  runtime.pointerTo(grab + rt::Point{700, 400});  // over the header again, button up
  EXPECT_EQ(picker->position().origin(), (rt::Point{1500, 1300}));
  EXPECT_EQ(texts(), "15 Feb 1996");
}

// A request that ends mid-drag (Return with the button still down): the caller hides the
// picker, so its header never sees the release. The next request must not carry the drag.
TEST_F(ProtocolTest, ADragCutShortByTheReturnEndsWithTheRequest) {
  request("2/15/1996", {[this] {
            runtime.pointerTo(screenAt("#Text76", {300, 100}));
            runtime.mouseButton(true);
            key(rt::VK_Return);
          }});
  runtime.mouseButton(false);
  start("3/1/1996", {1000, 1000});
  runtime.pointerTo(screenAt("#Text76", {900, 150}));
  EXPECT_EQ(picker->position().origin(), (rt::Point{1000, 1000}));
}

// [SECTION] The help form

// A stand-in for the help form: any form file named Calhint beside the picker's own.
void writeStandInHelp(const fs::path& dir) {
  std::ofstream(dir / "Calhint.form") << R"({"format": 1, "name": "#Form1", "title": "Help stand-in",
    "position": [3000, 500], "size": [3000, 2000],
    "pages": [{"name": "MainPage", "size": [3000, 2000], "fill": "Gray", "objects": []}]})";
}

enum class Trigger { F1, AboutCell };
enum class Files { HelpBeside, NoHelp, PickerFileGone };

TEST_F(ProtocolTest, HelpOpensFromThePickersOwnDirectory) {
  struct Case {
    Trigger trigger;
    Files files;
  } cases[] = {{Trigger::F1, Files::HelpBeside},     {Trigger::AboutCell, Files::HelpBeside},
               {Trigger::F1, Files::NoHelp},         {Trigger::AboutCell, Files::NoHelp},
               {Trigger::F1, Files::PickerFileGone}, {Trigger::AboutCell, Files::PickerFileGone}};
  for (const auto& c : cases) {
    std::string label = std::to_string(static_cast<int>(c.trigger)) + "/" + std::to_string(static_cast<int>(c.files));
    fs::remove(dir / "Calhint.form");
    if (c.files == Files::HelpBeside) writeStandInHelp(dir);
    if (c.files == Files::PickerFileGone) fs::remove(dir / "Calpick.form");
    std::size_t errorsBefore = runtime.errors().size();

    start("2/15/1996");
    if (c.trigger == Trigger::F1) {
      key(rt::VK_F1);
    } else {
      runtime.pointerTo(centreOf("#AboutBox"));
      EXPECT_EQ(obj("#AboutBox").fill(), rt::White) << label;
      EXPECT_EQ(obj("#AboutBox").frame().color, rt::Black) << label;
      runtime.mouseButton(true);
      runtime.mouseButton(false);
      // A help form that fails to open ends the handler before the cell is unlit.
      if (c.files != Files::NoHelp) {
        EXPECT_EQ(obj("#AboutBox").fill(), rt::Gray) << label << ": still lit";
      }
    }

    rt::Form* help = runtime.formNamed("Calhint");
    EXPECT_EQ(help != nullptr, c.files == Files::HelpBeside) << label;
    if (c.files == Files::NoHelp) {
      ASSERT_EQ(runtime.errors().size(), errorsBefore + 1) << label;
      EXPECT_NE(runtime.errors().back().find((dir / "Calhint.form").string()), std::string::npos)
          << runtime.errors().back();
    } else {
      EXPECT_EQ(runtime.errors().size(), errorsBefore) << label;
    }
    EXPECT_EQ(texts(), "15 Feb 1996") << label;
    if (help) help->close();
    picker->hide();
    if (c.files == Files::PickerFileGone) fs::copy_file(fs::path(DP_FORMS_DIR) / "Calpick.form", dir / "Calpick.form");
  }
}

// F1 while a caller waits: the help form takes input beside the waited-on picker, and the
// caller still gets its date.
TEST_F(ProtocolTest, HelpDuringAWaitLeavesTheCallerWaiting) {
  writeStandInHelp(dir);
  rt::Value got = request("2/15/1996", {[this] { key(rt::VK_F1); },
                                        [this] {
                                          rt::Form* help = runtime.formNamed("Calhint");
                                          ASSERT_NE(help, nullptr);
                                          EXPECT_TRUE(runtime.acceptsInput(*help));
                                          help->close();
                                        },
                                        [this] { key(rt::VK_Down); }, [this] { key(rt::VK_Return); }});
  EXPECT_EQ(std::get<rt::Date>(got), date("2/22/1996"));
}

TEST_F(ProtocolTest, TheAboutCellLightsUpUnderThePointer) {
  start("2/15/1996");
  runtime.pointerTo(centreOf("#AboutBox"));
  EXPECT_EQ(obj("#AboutBox").fill(), rt::White);
  runtime.pointerTo(centreOf("#s20"));
  EXPECT_EQ(obj("#AboutBox").fill(), rt::Gray);
  EXPECT_EQ(obj("#AboutBox").frame().color, rt::Gray);
}

}  // namespace
}  // namespace picker_testing
