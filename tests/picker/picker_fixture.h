#pragma once
// A Calpick form opened from a temporary working directory, driven as a caller and a user
// would: StartDate, keys, pointer and buttons, the virtual clock, and a caller's Wait.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "picker/library.h"
#include "runtime/runtime.h"
#include "support/queued_input.h"

namespace picker_testing {

namespace fs = std::filesystem;

inline rt::Date date(const char* mdy) { return rt::Date::parse(mdy); }
// "15 Feb 1996", as the date texts show a date.
inline std::string textsOf(rt::Date d) {
  return std::to_string(d.day()) + " " + d.moy() + " " + std::to_string(d.year());
}

class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    dir = fs::temp_directory_path() / ("picker-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(DP_FORMS_DIR) / "Calpick.form", dir / "Calpick.form");
    runtime.setWorkingDirectory(dir);
    picker::registerLibrary(runtime);
    picker = &runtime.open("Calpick");
  }
  ~PickerTest() override { fs::remove_all(dir); }

  rt::Object& obj(std::string_view name) const { return picker->get(name); }

  // The screen point at `local` inside the named object.
  rt::Point screenAt(std::string_view name, rt::Point local) const {
    return picker->position().origin() + obj(name).formPosition() + local;
  }
  rt::Point centreOf(std::string_view name) const {
    rt::Size s = obj(name).size();
    return screenAt(name, {s.w / 2, s.h / 2});
  }

  // A point on a date text below its shadow, which lies on top 13 twips higher.
  rt::Point belowShadow(std::string_view text) const { return screenAt(text, {obj(text).size().w / 2, 235}); }

  void start(const char* mdy, rt::Point pointer = {1000, 1000}) {
    runtime.pointerTo(pointer);
    picker->call("StartDate", {date(mdy)});
  }
  void key(int vk, bool shift = false, bool ctrl = false) { runtime.key(testing_support::keyOf(vk, shift, ctrl)); }
  void clickAt(rt::Point p) {
    runtime.pointerTo(p);
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  void click(std::string_view name) { clickAt(centreOf(name)); }
  void advance(rt::Millis ms) { runtime.advanceTo(clock.now() + ms); }

  // A caller's request: StartDate, then a Wait during which the user performs `steps`
  // one input at a time. Every step must have run: none may end the Wait early.
  rt::Value request(const char* mdy, const std::vector<std::function<void()>>& steps) {
    start(mdy);
    for (const auto& s : steps) input.then([s](rt::Runtime&) { s(); });
    rt::Value v = picker->wait();
    EXPECT_TRUE(input.empty()) << "the Wait ended before the last step";
    picker->hide();  // as the caller does
    return v;
  }

  // "15 Feb 1996" from the date texts, after checking that each shadow matches in White.
  std::string texts() const {
    for (const char* n : {"day", "month", "year"}) {
      rt::Object& shadow = obj(std::string(n) + "1");
      EXPECT_EQ(shadow.text(), obj(n).text()) << n;
      EXPECT_EQ(shadow.fontColor(), rt::White) << n;
    }
    return obj("day").text() + " " + obj("month").text() + " " + obj("year").text();
  }

  rt::Object& cell(int n) const { return obj("#s" + std::to_string(n)); }

  // The grid shows a month of `days` days from cell `firstCell` on, and nothing else.
  void expectGrid(int firstCell, int days) const {
    for (int n = 1; n <= 37; ++n) {
      bool inMonth = n >= firstCell && n < firstCell + days;
      ASSERT_EQ(cell(n).visible(), inMonth) << "cell " << n;
      if (inMonth) {
        ASSERT_EQ(cell(n).text(), std::to_string(n - firstCell + 1)) << "cell " << n;
      }
    }
  }

  // The highlighted cells (White with a Black frame); every other cell must be Gray on Gray.
  std::vector<int> highlighted() const {
    std::vector<int> lit;
    for (int n = 1; n <= 37; ++n) {
      rt::Object& c = cell(n);
      if (c.fill() == rt::White && c.frame().color == rt::Black) {
        lit.push_back(n);
      } else {
        EXPECT_EQ(c.fill(), rt::Gray) << "cell " << n;
        EXPECT_EQ(c.frame().color, rt::Gray) << "cell " << n;
      }
    }
    return lit;
  }

  fs::path dir;
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  testing_support::QueuedInput input{runtime};
  rt::Form* picker = nullptr;
};

// Sees grid fills: every fill shows cell #s15 (it holds day 9 to 15 in any month), so
// hiding it after each fill shows the next one.
class FillProbe {
 public:
  explicit FillProbe(rt::Object& cell15) : cell_(cell15) { cell_.setVisible(false); }
  // Records a fill seen at time `t` and re-arms.
  void look(rt::Millis t) {
    if (!cell_.visible()) return;
    fills_.push_back(t);
    cell_.setVisible(false);
  }
  const std::vector<rt::Millis>& fills() const { return fills_; }
  // Shows the cell again, as a fill would.
  ~FillProbe() { cell_.setVisible(true); }

 private:
  rt::Object& cell_;
  std::vector<rt::Millis> fills_;
};

}  // namespace picker_testing
