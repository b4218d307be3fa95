// Objects: lookups by name, full names, coordinates, stacking, hits, focus and fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace {

using namespace rt;
using testing_support::addObject;
using testing_support::keyOf;

// The runtime is built on the clock, so the clock is declared first and destroyed last. `form`
// points at the form the runtime opened and is good as long as the runtime keeps it.
class Objects : public ::testing::Test {
 protected:
  VirtualClock clock;
  Runtime runtime{clock};
  Form* form = nullptr;

  // MainPage > box1 > (button1 > label, field "thedate"); MainPage > box2 > (button2,
  // field "thedate"); MainPage > cover: a box without fill or frame over box2.
  void SetUp() override {
    form = &runtime.openBuilt("Objects", "/tmp/Objects.form", [](Form& f) {
      f.setTitle("Objects");
      f.setDecorations(false, false);
      f.setPosition({0, 0, 8000, 4000});
      Object& page = addObject(f.root(), Kind::Page, "MainPage", {0, 0, 8000, 4000});
      page.setFill(Gray);
      // Box1 spans x 3000 to 5500 and Box2 starts at 6000, both at y 1000 to 1500. Positions
      // inside a box count from its corner, so Box2's field starts at page x 6500.
      for (int i = 1; i <= 2; ++i) {
        Object& box = addObject(page, Kind::Box, "Box" + std::to_string(i), {i * 3000, 1000, 2500, 500});
        box.setFill(Gray);
        addObject(box, Kind::Button, "Button" + std::to_string(i), {0, 0, 400, 400});
        // Both fields share one name on purpose of the lookups: which one is found depends on
        // where the search starts.
        addObject(box, Kind::Field, "thedate", {500, 0, 1800, 450});
      }
      // Added last, so it lies on top of its siblings, over x 5500 to 8000 and y 500 to 2500.
      addObject(page, Kind::Box, "cover", {5500, 500, 2500, 2000});
    });
  }
};

TEST_F(Objects, BareNamesFindTheNearestOutwardWithoutRegardToCase) {
  Object& button2 = form->get("button2");
  // The search starts at the button, which has no such child, and moves out to Box2, whose field
  // is found before Box1's is considered.
  Object& field = button2.get("THEDATE");
  EXPECT_EQ(field.fullName(), "MainPage.Box2.thedate");
  EXPECT_EQ(form->get("Button1").get("thedate").fullName(), "MainPage.Box1.thedate");
  EXPECT_EQ(form->find("#form1"), &form->root());
  // child() and findInside() answer a miss with null, while get() throws, as the try block below
  // shows.
  EXPECT_EQ(form->page().child("box9"), nullptr);
  EXPECT_EQ(form->get("Box1").findInside("Button2"), nullptr);  // not inside Box1
  try {
    button2.get("nosuch");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Objects.form: object \"Button2\": no object named \"nosuch\"");
  }
}

TEST_F(Objects, PointsConvertBetweenObjects) {
  Object& field = *form->get("Box2").child("thedate");
  // Box2 at 6000 plus the field at 500 gives x 6500, and 1000 plus 0 gives y 1000. The way back
  // subtracts the same: 6510 - 6500 = 10 and 1020 - 1000 = 20.
  EXPECT_EQ(field.convertPointWithRespectTo(form->page(), {0, 0}), (Point{6500, 1000}));
  EXPECT_EQ(form->page().convertPointWithRespectTo(field, {6510, 1020}), (Point{10, 20}));
}

TEST_F(Objects, BringToFrontPutsAnObjectOnTopOfItsSiblings) {
  Object& box1 = form->get("Box1");
  box1.bringToFront();
  // Children are kept from bottom to top, so the last entry is the one in front. Box1 started as
  // the first of three.
  EXPECT_EQ(form->page().children().back().get(), &box1);
}

TEST_F(Objects, AnUnfilledFramelessBoxLetsPressesThrough) {
  // Box2's field lies under "cover", which has neither fill nor frame.
  EXPECT_EQ(runtime.objectAt({6600, 1100}), form->get("Box2").child("thedate"));
  // The point (6600, 1100) is inside both cover and Box2's field. A fill is enough to make cover
  // take the press.
  form->get("cover").setFill(White);
  EXPECT_EQ(runtime.objectAt({6600, 1100}), &form->get("cover"));
}

// An object of no height is a row of its own: Tab reaches it, first as the topmost, and
// comes round to it again.
TEST_F(Objects, TabReachesAnObjectOfNoHeight) {
  Object& flat = addObject(form->page(), Kind::Field, "flat", {100, 10, 600, 0});
  std::vector<const Object*> seen;
  // Eight presses outlast one round of the page's five fields and buttons, so flat has to turn up
  // a second time.
  for (int i = 0; i < 8; ++i) {
    runtime.key(keyOf(VK_Tab));
    seen.push_back(form->focus());
  }
  EXPECT_EQ(seen.front(), &flat);
  // The search starts after the first entry, since that one is flat's first visit and would
  // satisfy it at once.
  EXPECT_NE(std::find(seen.begin() + 1, seen.end(), &flat), seen.end());
}

TEST_F(Objects, TabAsksCanArriveAndSkipsRefusedObjects) {
  struct OnlyBox2 : Behavior {
    void canArrive(MoveEvent& e) override {
      // The root sees the move before its target does and refuses destinations outside Box2.
      // Button1 and Box1's field come earlier in the order, so Tab must step past both instead of
      // stopping at the refusal.
      if (e.isPreFilter() && !e.getDestination().isInside(self().form().get("Box2"))) e.setErrorCode(CanNotArrive);
    }
  };
  form->root().setBehavior(std::make_unique<OnlyBox2>());
  runtime.key(keyOf(VK_Tab));
  EXPECT_EQ(form->focus(), &form->get("Button2"));
  runtime.key(keyOf(VK_Tab));
  EXPECT_EQ(form->focus(), form->get("Box2").child("thedate"));
  runtime.key(keyOf(VK_Tab));
  EXPECT_EQ(form->focus(), &form->get("Button2"));
  // With two objects left, going back from Button2 wraps round to the field.
  runtime.key(keyOf(VK_Tab, /*shift=*/true));
  EXPECT_EQ(form->focus(), form->get("Box2").child("thedate"));
}

TEST_F(Objects, FocusedFieldsTakeTypedText) {
  Object& field = *form->get("Box1").child("thedate");
  ASSERT_TRUE(form->moveFocus(field));
  for (char c : std::string("2/30/95")) {
    // Digits are sent with their own character code and the slash with 191; the character itself
    // travels in `text`.
    KeyInput k = keyOf(c == '/' ? 191 : c);
    k.text = std::string(1, c);
    runtime.key(k);
  }
  EXPECT_EQ(field.text(), "2/30/95");
  // Backspace takes the final 5, then Home and Delete take the leading 2, which leaves "/30/9".
  // The value must follow the text.
  runtime.key(keyOf(VK_Back));
  runtime.key(keyOf(VK_Home));
  runtime.key(keyOf(VK_Delete));
  EXPECT_EQ(field.text(), "/30/9");
  EXPECT_EQ(valueText(field.value()), "/30/9");
}

// A full field takes no more characters, wherever the caret is, and keeps what it holds;
// keys that shorten it or move the caret still work.
TEST_F(Objects, AFullFieldTakesNoMoreCharactersAndKeepsItsText) {
  Object& field = *form->get("Box1").child("thedate");
  ASSERT_TRUE(form->moveFocus(field));
  // The different last character would show an insertion that pushed the end of the text out.
  const std::string full = std::string(Object::MaxFieldBytes - 1, 'x') + "y";
  field.setValue(Value(full));
  KeyInput typed = keyOf('Z', true);
  typed.text = "Z";
  runtime.key(typed);
  runtime.key(keyOf(VK_Home));
  // The same key is tried again with the caret at the start. A refused key must leave the caret at
  // 0 as well as the text unchanged.
  runtime.key(typed);
  EXPECT_EQ(field.text(), full);
  EXPECT_EQ(field.caret(), 0u);
  // Deleting one x frees one byte, which the Z then fills.
  runtime.key(keyOf(VK_Delete));
  runtime.key(typed);
  EXPECT_EQ(field.text(), "Z" + full.substr(1));
  // A character of several bytes does not fit where one byte is left over.
  runtime.key(keyOf(VK_Back));
  KeyInput wide;
  // The euro sign takes three bytes in UTF-8 and one byte is free, so it is refused whole, not cut
  // into a broken character.
  wide.text = "\u20ac";
  runtime.key(wide);
  EXPECT_EQ(field.text(), full.substr(1));
}

struct TooLong {
  const char* name;
  Kind kind;
  std::size_t bytes;
  bool accepted;
};
void PrintTo(const TooLong& c, std::ostream* os) { *os << c.name; }

// Joins the form of Objects with a table row, so SetUp runs afresh for each row.
class TextLimits : public Objects, public ::testing::WithParamInterface<TooLong> {};

TEST_P(TextLimits, AreKeptBySettersThatNameTheObject) {
  const TooLong& c = GetParam();
  Object& o = addObject(form->page(), c.kind, "o", {0, 0, 100, 100});
  o.setText("before");
  const std::string text(c.bytes, 'w');
  // Three ways to set a text share one limit. The lambdas hold references to `o` and `text`, which
  // outlive the loop.
  for (const auto& set : std::vector<std::function<void()>>{[&] { o.setText(text); }, [&] { o.setValue(Value(text)); },
                                                            [&] {
                                                              o.setRuns(text, {TextRun{0, 1, Font{}, Black}});
                                                            }}) {
    // Resets the text, so that an earlier setter's result cannot pass for this one's.
    o.setText("before");
    if (c.accepted) {
      set();
      EXPECT_EQ(o.text().size(), c.bytes);
      continue;
    }
    try {
      set();
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Objects.form: object \"o\": a text of " + std::to_string(c.bytes) +
                                           " bytes is longer than the " + std::to_string(o.maxTextBytes()) + " bytes " +
                                           (c.kind == Kind::Field ? "a field" : "an object") + " holds");
    }
    // The limit is checked before the object changes: a refused text leaves the old one in place.
    EXPECT_EQ(o.text(), "before");
  }
}

// Each limit is tried at its last accepted size and one byte beyond. The last row holds if
// MaxFieldBytes is smaller than MaxTextBytes.
INSTANTIATE_TEST_SUITE_P(Table, TextLimits,
                         ::testing::Values(TooLong{"LongestText", Kind::Text, Object::MaxTextBytes, true},
                                           TooLong{"TextOneByteLonger", Kind::Text, Object::MaxTextBytes + 1, false},
                                           TooLong{"LongestField", Kind::Field, Object::MaxFieldBytes, true},
                                           TooLong{"FieldOneByteLonger", Kind::Field, Object::MaxFieldBytes + 1, false},
                                           TooLong{"AFieldHoldsLessThanAText", Kind::Field, Object::MaxTextBytes,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Objects, APictureLargerThanTheLimitIsRefusedAndTheOldOneKept) {
  Object& bitmap = addObject(form->page(), Kind::Bitmap, "bm", {0, 0, 100, 100});
  auto small = std::make_shared<Picture>(Picture{1, 1, {Black}});
  bitmap.setPicture(small);
  // The pixel list is empty, so the refusal goes by width and height: 1025 x 1024 is one column
  // more than the 1024 x 1024 accepted below.
  auto huge = std::make_shared<Picture>(Picture{1025, 1024, {}});
  EXPECT_THROW(bitmap.setPicture(huge), Error);
  // Compares pointers, so the bitmap must still hold the very same picture.
  EXPECT_EQ(bitmap.picture(), small);
  bitmap.setPicture(std::make_shared<Picture>(Picture{1024, 1024, {}}));
  EXPECT_EQ(bitmap.picture()->width, 1024);
}

TEST_F(Objects, HiddenObjectsLoseTheFocusAndTakeNoPresses) {
  Object& box1 = form->get("Box1");
  ASSERT_TRUE(form->moveFocus(*box1.child("thedate")));
  // The focused field is a child of the hidden box, so hiding a parent clears the focus of what is
  // inside it. The point (3600, 1100) lay on that field and now falls through to the page.
  box1.setVisible(false);
  EXPECT_EQ(form->focus(), nullptr);
  EXPECT_EQ(runtime.objectAt({3600, 1100}), &form->page());
}

}  // namespace
