#pragma once
// What calpick adds to the open picker to make it a dialog: a prompt strip above the
// calendar, in the same window, so that it moves and stays on the screen with it; Escape
// to close it without a date; and a time limit. The picker form's behaviour is untouched:
// form code that calls the picker still sees Escape do nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rt {
class Form;
class Object;
class Runtime;
}  // namespace rt

namespace apps {

// Room around the prompt and between it and the calendar, in twips.
inline constexpr int PromptMargin = 60;

// Puts `text` above the calendar: a framed strip of the picker's width, its lines broken
// at "\n" and wrapped to that width; the picker's window grows by the strip. Call it
// after the picker has opened and before it is shown.
void addPrompt(rt::Form& picker, const std::string& text);

// While it lives: Escape on the picker closes it, as the window manager's close does,
// and after `timeoutSeconds` (if set) the picker closes with timedOut() true. The timer
// is the runtime's, so a headless session counts it on its own clock; it stops with the
// request, so the lines a script runs after a choice never see it fire.
class DialogKeys {
 public:
  DialogKeys(rt::Runtime& runtime, rt::Form& picker, std::optional<int> timeoutSeconds);
  ~DialogKeys();
  DialogKeys(const DialogKeys&) = delete;
  DialogKeys& operator=(const DialogKeys&) = delete;

  bool timedOut() const { return *timedOut_; }

 private:
  rt::Runtime& runtime_;
  rt::Object* limit_ = nullptr;  // the timer's object, in the picker form
  std::uint64_t pickerSerial_;
  std::shared_ptr<bool> timedOut_ = std::make_shared<bool>(false);
};

}  // namespace apps
