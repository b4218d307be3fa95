// A field's changed and committed events: what sends them, the old and new values they
// carry, and what stands when form code refuses one.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/field_entry.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace {

using namespace rt;
using testing_support::addObject;
using testing_support::keyOf;

using Log = std::vector<std::string>;

// On the form (as its pre-filter) and on the box around a field: logs each field event
// as "who event old>new"; the box refuses what `rule` gives a reason for.
class Watcher : public Behavior {
 public:
  Log* log = nullptr;
  std::function<std::string(const FieldEvent&)> rule;
  bool throws = false;

  void note(FieldEvent& e) {
    log->push_back(self().name() + " " + eventKindName(e.kind()) + " " + valueText(e.oldValue()) + ">" +
                   valueText(e.newValue()));
    if (throws) throw std::runtime_error("validation broke");
    if (rule)
      if (std::string reason = rule(e); !reason.empty()) e.refuse(reason);
    e.passUp();
  }
  void changed(FieldEvent& e) override { note(e); }
  void committed(FieldEvent& e) override { note(e); }
};

class FieldEvents : public ::testing::Test {
 protected:
  VirtualClock clock;
  Runtime runtime{clock};
  Log log;
  Form* form = nullptr;
  Watcher* box = nullptr;

  // Page > box "group" > field "first"; the field "second" and a button beside it.
  void SetUp() override {
    form = &runtime.openBuilt("Probe", "/tmp/Probe.form", [](Form& f) {
      f.setTitle("Probe");
      f.setPosition({1000, 1000, 6000, 3000});
      Object& page = addObject(f.root(), Kind::Page, "MainPage", {0, 0, 6000, 3000});
      page.setFill(Gray);
      Object& group = addObject(page, Kind::Box, "group", {100, 100, 2000, 600});
      group.setFill(Gray);
      addObject(group, Kind::Field, "first", {100, 100, 1500, 300});
      addObject(page, Kind::Field, "second", {2500, 200, 1500, 300});
      addObject(page, Kind::Button, "button", {4500, 200, 900, 300});
    });
    box = &watch("group");
    watch("#Form1");
    click("first");
  }
  Watcher& watch(const char* name) {
    auto w = std::make_unique<Watcher>();
    w->log = &log;
    Watcher& out = *w;
    form->get(name).setBehavior(std::move(w));
    return out;
  }
  Object& obj(const char* name) { return form->get(name); }
  void click(const char* name) {
    const Rect r = obj(name).screenRect();
    runtime.pointerTo({r.x + r.w / 2, r.y + r.h / 2});
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  void type(const std::string& s) {
    for (char c : s) {
      KeyInput k = keyOf(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      k.text = std::string(1, c);
      runtime.key(k);
    }
  }
  void key(int vk) { runtime.key(keyOf(vk)); }
  // The box's entries alone: the form's pre-filter sees each one first.
  Log boxLog() const {
    Log out;
    for (const auto& line : log)
      if (line.rfind("group ", 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(FieldEvents, TypingSendsChangedWithOldAndNewAndTheFormSeesItFirst) {
  type("ab");
  key(VK_Left);  // a caret move changes no value
  EXPECT_EQ(log, (Log{"#Form1 changed >a", "group changed >a", "#Form1 changed a>ab", "group changed a>ab"}));
  ASSERT_NE(obj("first").pendingValue(), nullptr);
  EXPECT_EQ(*obj("first").pendingValue(), Value(std::string("ab")));
  EXPECT_FALSE(isAssigned(obj("first").committedValue())) << "nothing committed yet";
}

// Return, Tab, and a press on another control all end the entry, with one commit.
TEST_F(FieldEvents, TheUserEndingAnEntryCommitsItOnce) {
  const std::vector<std::pair<const char*, std::function<void()>>> ways{
      {"Return", [&] { key(VK_Return); }},
      {"Tab", [&] { key(VK_Tab); }},
      {"a click on a field", [&] { click("second"); }},
      {"a click on a button", [&] { click("button"); }},
  };
  std::string before;
  for (const auto& [how, end] : ways) {
    click("first");
    type("z");
    log.clear();
    end();
    const std::string after = before + "z";
    EXPECT_EQ(boxLog(), (Log{std::string("group committed ").append(before).append(">").append(after)})) << how;
    before = after;
    EXPECT_EQ(obj("first").committedValue(), Value(before)) << how;
    EXPECT_EQ(obj("first").pendingValue(), nullptr) << how;
    log.clear();
    click("first");
    key(VK_Return);
    EXPECT_TRUE(log.empty()) << "nothing new to commit after " << how;
  }
}

TEST_F(FieldEvents, ARefusedChangeLeavesTheTextAsItWas) {
  box->rule = [](const FieldEvent& e) {
    return e.kind() == EventKind::Changed && valueText(e.newValue()).size() > 3 ? "Three letters at most." : "";
  };
  type("abcde");
  EXPECT_EQ(obj("first").text(), "abc");
  EXPECT_EQ(obj("first").caret(), 3u);
  EXPECT_EQ(runtime.status(), "Three letters at most.");
}

TEST_F(FieldEvents, ARefusedCommitKeepsTheEntryAndTheFocusUntilItIsMended) {
  box->rule = [](const FieldEvent& e) {
    return e.kind() == EventKind::Committed && valueText(e.newValue()).find('x') != std::string::npos ? "No x, please."
                                                                                                      : "";
  };
  type("ok");
  key(VK_Return);
  type("x");
  for (const auto& leave :
       std::vector<std::function<void()>>{[&] { key(VK_Tab); }, [&] { click("second"); }, [&] { key(VK_Return); }}) {
    runtime.message("");
    leave();
    EXPECT_EQ(form->focus(), &obj("first"));
    EXPECT_EQ(obj("first").text(), "okx") << "nothing typed is lost";
    EXPECT_EQ(obj("first").committedValue(), Value(std::string("ok")));
    EXPECT_EQ(runtime.status(), "No x, please.");
  }
  key(VK_Backspace);
  type("!");
  key(VK_Tab);
  EXPECT_EQ(form->focus(), &obj("second"));
  EXPECT_EQ(obj("first").committedValue(), Value(std::string("ok!")));
  EXPECT_EQ(runtime.status(), "") << "the complaint goes once the entry stands";
}

TEST_F(FieldEvents, AFailingHandlerTakesNoEntry) {
  box->throws = true;
  type("a");
  EXPECT_EQ(obj("first").text(), "");
  ASSERT_EQ(runtime.errors().size(), 1u);
  EXPECT_NE(runtime.errors()[0].find("the changed handler failed: validation broke"), std::string::npos)
      << runtime.errors()[0];
}

// Code's own writes send nothing and are the committed value, of their own type; a
// control's entry is the user's, and a bound column would see the date it gave.
TEST_F(FieldEvents, CodeWritesAreCommittedAndControlEntriesAreTheUsers) {
  const Date d = Date::fromYmd(1994, 10, 1);
  obj("first").setValue(d);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(obj("first").committedValue(), Value(d));

  type("5");
  EXPECT_TRUE(revertField(obj("first")));
  EXPECT_EQ(obj("first").text(), "10/1/1994");
  EXPECT_EQ(obj("first").committedValue(), Value(d));

  const Date later = d.plusDays(31);
  log.clear();
  EXPECT_TRUE(enterField(obj("first"), later));
  EXPECT_EQ(boxLog(), (Log{"group changed 10/1/1994>11/1/1994", "group committed 10/1/1994>11/1/1994"}));
  EXPECT_EQ(obj("first").committedValue(), Value(later));
  EXPECT_EQ(obj("first").text(), "11/1/1994");

  // Typed back to what stands: no commit, and the date keeps its type.
  key(VK_Backspace);
  type("4");
  log.clear();
  key(VK_Return);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(obj("first").committedValue(), Value(later));
}

// A handler that writes the field as it commits (a date put in its one form) says what stands.
TEST_F(FieldEvents, AHandlerThatRewritesTheFieldIsWhatStands) {
  box->rule = [this](const FieldEvent& e) {
    if (e.kind() == EventKind::Committed) obj("first").setValue(Date::fromYmd(1994, 10, 1));
    return std::string();
  };
  type("10/01/94");
  key(VK_Return);
  EXPECT_EQ(obj("first").text(), "10/1/1994");
  EXPECT_EQ(obj("first").committedValue(), Value(Date::fromYmd(1994, 10, 1)));
}

}  // namespace
