#pragma once
// What the demo tests share: the demo form opened in a working directory of its own,
// beside the stand-in picker, on a virtual clock with a fixed today, and a queued user
// for the picker's wait and the control menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "demo/library.h"
#include "demo/main_form.h"
#include "runtime/constants.h"
#include "runtime/runtime.h"
#include "stub_picker.h"
#include "support/queued_input.h"

namespace demotest {

inline constexpr std::string_view DemoTitle = "Solvane V2.0  Demo form.";

class DemoTest : public ::testing::Test {
 protected:
  DemoTest() : runtime(clock), user(runtime) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(::testing::TempDir()) / "demo" / info->test_suite_name() / info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto copy = std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy_file(std::filesystem::path(DP_FORMS_DIR) / "Calshow.form", dir / "Calshow.form", copy);
    std::filesystem::copy_file(std::filesystem::path(DEMO_STUB_DIR) / "Calpick.form", dir / "Calpick.form", copy);
    runtime.setWorkingDirectory(dir);
    runtime.setToday(today);
    demo::registerLibrary(runtime);
    registerStubPicker(runtime);
    form = &runtime.open("Calshow");
  }

  rt::Object& obj(std::string_view name) const { return form->get(name); }
  rt::Object& fieldOf(std::string_view box) const { return *obj(box).findInside("thedate"); }
  demo::MainForm& mainForm() const { return demo::MainForm::of(*form); }

  rt::Point centre(const rt::Object& o) const {
    const rt::Rect s = o.screenRect();
    return {s.x + s.w / 2, s.y + s.h / 2};
  }
  void click(const rt::Object& o) {
    runtime.pointerTo(centre(o));
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  void key(int vk, std::string text = "", rt::Modifiers mods = {}) { runtime.key({vk, std::move(text), mods}); }
  void type(std::string_view text) {
    for (char c : text) key(0, std::string(1, c));
  }

  // The open picker forms, and the stand-in's behaviour when there is one.
  int pickersOpen() const {
    int n = 0;
    for (rt::Form* f : runtime.forms()) n += f->isOpen() && f->title() == "DoveDuzi";
    return n;
  }
  StubPicker* picker() const {
    rt::Form* f = runtime.attach("DoveDuzi");
    return f ? dynamic_cast<StubPicker*>(f->root().behavior()) : nullptr;
  }
  // Queues what the user does while the picker waits: `rights` presses of Right, Return.
  void whenPickerWaits(int rights) {
    user.then([rights](rt::Runtime& r) {
      for (int i = 0; i < rights; ++i) r.key({rt::VK_Right, "", {}});
      r.key({rt::VK_Return, "", {}});
    });
  }
  // Queues a choice from the popup menu that the next step opens.
  void whenMenuOpens(const std::string& item) {
    user.then([item](rt::Runtime& r) {
      rt::PopupMenu* menu = r.openMenu();
      ASSERT_NE(menu, nullptr) << "no menu to choose " << item << " from";
      for (std::size_t tries = 0; tries <= menu->items.size(); ++tries) {
        r.key({rt::VK_Down, "", {}});
        if (menu->items.at(static_cast<std::size_t>(menu->highlighted)) == item) {
          r.key({rt::VK_Return, "", {}});
          return;
        }
      }
      FAIL() << "the menu has no " << item;
    });
  }

  rt::Date today = rt::Date::fromYmd(2024, 3, 15);
  rt::VirtualClock clock;
  rt::Runtime runtime;
  testing_support::QueuedInput user;
  std::filesystem::path dir;
  rt::Form* form = nullptr;
};

}  // namespace demotest
