#pragma once
// What calpick adds to the open picker to make it a dialog: a prompt strip above the
// calendar, in the same window, so that it moves and stays on the screen with it, and a
// time limit. The picker form's behaviour is untouched: Escape cancels the request as it
// does for every caller that waits on the picker as a drop-down.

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
// The picker's own margin around its calendar, in twips.
inline constexpr int PickerMargin = 7;

// Makes the picker's page `width` twips wide (never narrower) and `above` + `below` twips
// taller, its objects moved down by `above` and across to stay centred; the window grows
// with it. For what calpick adds around the calendar, before the picker is shown.
void growPicker(rt::Form& picker, int width, int above, int below);

// Puts `text` above the calendar: a framed strip of the picker's width, or `width` twips
// when given, its lines broken at "\n" and wrapped to that width; the picker's window
// grows by the strip, and widens for a wider one, the calendar centred under it. Call it
// after the picker has opened and before it is shown.
void addPrompt(rt::Form& picker, const std::string& text, std::optional<int> width = std::nullopt);

// While it lives: after `timeoutSeconds` (if set) the picker closes with timedOut() true.
// The timer is the runtime's, so a headless session counts it on its own clock; it stops
// with the request, so the lines a script runs after a choice never see it fire.
class DialogTimeLimit {
 public:
  DialogTimeLimit(rt::Runtime& runtime, rt::Form& picker, std::optional<int> timeoutSeconds);
  ~DialogTimeLimit();
  DialogTimeLimit(const DialogTimeLimit&) = delete;
  DialogTimeLimit& operator=(const DialogTimeLimit&) = delete;

  bool timedOut() const { return *timedOut_; }

 private:
  rt::Runtime& runtime_;
  rt::Object* limit_ = nullptr;  // the timer's object, in the picker form
  std::uint64_t pickerSerial_;
  std::shared_ptr<bool> timedOut_ = std::make_shared<bool>(false);
};

}  // namespace apps
