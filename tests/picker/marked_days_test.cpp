// Days a caller marks with a text: the mark on their cells as the months change, the
// bubble for the highlighted day and for the day the pointer rests on, a press on the
// mark, and what MarkDay refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picker/marked_days.h"
#include "picker/mouse.h"
#include "picker_fixture.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/overlays.h"

namespace {

using namespace picker_testing;

// October 1994 starts on a Saturday: day d is in cell d + 6.
class MarkedDaysTest : public PickerTest {
 protected:
  MarkedDaysTest() {
    mark("10/15/1994", "Dentist");
    mark("10/20/1994", "Payday");
    mark("10/3/1994", "");  // marked, with nothing to say
  }
  void mark(const char* mdy, const std::string& text) { picker->call("MarkDay", {date(mdy), rt::Value(text)}); }

  // Whether the cell shows the mark.
  bool marked(int n) const {
    for (const auto& child : cell(n).children())
      if (child->visible()) return true;
    return false;
  }
  std::vector<int> markedCells() const {
    std::vector<int> out;
    for (int n = 1; n <= 37; ++n)
      if (marked(n)) out.push_back(n);
    return out;
  }
  std::string description(int n) const { return cell(n).accessible() ? cell(n).accessible()->description : ""; }
  // The mark's corner of a cell, where a press lands on the mark rather than the cell.
  rt::Point onMark(int n) const { return screenAt("#s" + std::to_string(n), {225, 15}); }
};

TEST_F(MarkedDaysTest, TheShownMonthsMarkedDaysCarryTheMarkAndAreDescribedByTheirText) {
  start("10/1/1994");
  EXPECT_EQ(markedCells(), (std::vector<int>{9, 21, 26}));
  EXPECT_EQ(description(21), "Dentist");
  EXPECT_EQ(description(26), "Payday");
  EXPECT_EQ(description(9), "");
  EXPECT_EQ(description(22), "");
  // November's 15th sits in another cell, and the cells of October's marks show other days.
  key(rt::VK_Next);
  advance(100);
  EXPECT_EQ(markedCells(), std::vector<int>{});
  EXPECT_EQ(description(21), "");
  key(rt::VK_Prior);
  advance(100);
  EXPECT_EQ(markedCells(), (std::vector<int>{9, 21, 26}));
}

TEST_F(MarkedDaysTest, ChangesToTheMarksShowAtOnceOnAShownPicker) {
  start("10/1/1994");
  picker->call("UnmarkDay", {rt::Value(std::string("10/15/1994"))});  // a date text, as scripts give it
  EXPECT_EQ(markedCells(), (std::vector<int>{9, 26}));
  mark("10/31/1994", "Halloween");
  EXPECT_EQ(markedCells(), (std::vector<int>{9, 26, 37}));
  picker->call("ClearMarkedDays");
  EXPECT_EQ(markedCells(), std::vector<int>{});
  EXPECT_EQ(description(26), "");
}

TEST_F(MarkedDaysTest, TheHighlightedMarkedDaysTextShowsBelowItAndStaysThere) {
  start("10/14/1994", {200, 200});
  EXPECT_EQ(runtime.bubble(), "");
  key(rt::VK_Right);
  EXPECT_EQ(runtime.bubble(), "Dentist");
  const rt::Rect day = cell(21).screenRect();
  EXPECT_GT(runtime.bubbleAt().y, day.y + day.h - 1) << "below the day, not over it";
  EXPECT_EQ(runtime.bubbleAt().x, day.x);
  const rt::Point at = runtime.bubbleAt();
  runtime.pointerTo({100, 100});
  EXPECT_EQ(runtime.bubbleAt(), at) << "held where the keys put it";
  key(rt::VK_Right);
  EXPECT_EQ(runtime.bubble(), "");
  // A day marked without a text has no bubble.
  key(rt::VK_Home);
  key(rt::VK_Right);
  key(rt::VK_Right);
  EXPECT_EQ(runtime.bubble(), "");
}

// With the area's edge just past the day, the bubble's room is moved inside the area and
// reaches above the day, where the box goes when there is no room below.
TEST_F(MarkedDaysTest, AtTheAreasEdgeTheBubblesRoomStaysInsideAndReachesAboveTheDay) {
  start("10/14/1994", {200, 200});
  key(rt::VK_Right);
  ASSERT_EQ(runtime.bubble(), "Dentist");
  const rt::Rect day = cell(21).screenRect();
  const rt::Rect area = runtime.application();
  runtime.setApplication({area.x, area.y, day.right() + 150 - area.x, day.bottom() + 100 - area.y});
  const rt::Rect room = runtime.bubbleRoom();
  EXPECT_EQ(room.intersected(runtime.application()), room);
  EXPECT_EQ(room.right(), runtime.application().right());
  EXPECT_LE(room.y, day.y - rt::overlay::BubbleRoom.h) << "no room above the day";
  EXPECT_EQ(runtime.bubbleAt().x, day.x) << "the bubble still speaks for the day";
}

TEST_F(MarkedDaysTest, TheDayThePointerRestsOnShowsItsTextUntilThePointerLeavesIt) {
  start("10/20/1994", {200, 200});
  ASSERT_EQ(runtime.bubble(), "Payday");
  runtime.pointerTo(centreOf("#s21"));
  advance(picker::DayCells::RestDelay - 1);
  EXPECT_EQ(runtime.bubble(), "Payday") << "a pointer passing over a day shows nothing yet";
  advance(1);
  EXPECT_EQ(runtime.bubble(), "Dentist");
  // Onto the day's own mark is no move to another day.
  runtime.pointerTo(onMark(21));
  EXPECT_EQ(runtime.bubble(), "Dentist");
  advance(picker::DayCells::RestDelay);
  EXPECT_EQ(runtime.bubble(), "Dentist");
  // Off the day, the highlighted day speaks again.
  runtime.pointerTo(centreOf("#s22"));
  EXPECT_EQ(runtime.bubble(), "Payday");
  advance(picker::DayCells::RestDelay);
  EXPECT_EQ(runtime.bubble(), "Payday") << "the 16th is not marked";
}

TEST_F(MarkedDaysTest, APressOnTheMarkPicksItsDay) {
  const rt::Value got = request("10/1/1994", {[this] {
                                  runtime.pointerTo(onMark(21));
                                  ASSERT_NE(runtime.objectAt(onMark(21)), &cell(21)) << "the press lands on the mark";
                                  runtime.mouseButton(true);
                                  runtime.mouseButton(false);
                                }});
  EXPECT_EQ(std::get<rt::Date>(got), date("10/15/1994"));
}

TEST_F(MarkedDaysTest, ThePickersBubbleGoesWithItAndAnotherFormsStays) {
  start("10/15/1994");
  ASSERT_EQ(runtime.bubble(), "Dentist");
  picker->hide();
  EXPECT_EQ(runtime.bubble(), "");
  start("10/1/1994");
  runtime.showBubble(" A great Calshow");
  key(rt::VK_Right);
  EXPECT_EQ(runtime.bubble(), " A great Calshow") << "not the picker's to take away";
}

TEST_F(MarkedDaysTest, MarkDayRefusesWhatIsNoDateAndTextThatIsNoUtf8) {
  struct Case {
    std::vector<rt::Value> args;
    const char* says;
  };
  const Case cases[] = {
      {{date("10/15/1994"), rt::Value(std::string("caf\xE9"))}, "MarkDay 10/15/1994: the text is not UTF-8"},
      {{date("10/15/1994"), rt::Value(std::string(picker::MarkedDays::MaxTextBytes + 1, 'a'))},
       "MarkDay 10/15/1994: the text is longer than 65536 bytes (65537)"},
      {{rt::Value(12L)}, "MarkDay"},
      {{rt::Value(std::string("10/32/1994"))}, "10/32/1994"},
  };
  start("10/1/1994");
  for (const Case& c : cases) {
    try {
      picker->call("MarkDay", c.args);
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const rt::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(description(21), "Dentist") << "a refused mark leaves the day as it was";
}

}  // namespace
