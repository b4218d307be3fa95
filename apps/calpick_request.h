#pragma once
// calpick's one request: the picker, dressed as a dialog (calpick_dialog.h), shows at the
// pointer with the start date and waits for the person's choice, as any form that calls
// the picker does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/calpick_buttons.h"
#include "runtime/date.h"
#include "runtime/geometry.h"

namespace rt {
class Runtime;
}

namespace apps {

// The picker's window title, by which callers find it.
inline constexpr const char* PickerTitle = "DoveDuzi";

// Where the picker's window goes. A coordinate below 0 counts from the right or the
// bottom edge of the usable area, as X geometry strings do.
struct PickerPlace {
  enum class Kind { Pointer, Center, At, Over } kind = Kind::Pointer;
  std::optional<int> x, y;   // desktop pixels, for At; one left out stays at the pointer
  std::uint32_t window = 0;  // Over: the X window it goes over (--attach)
};

struct DateRequest {
  rt::Date start;
  std::optional<rt::Date> minDate = std::nullopt, maxDate = std::nullopt;  // unset: the picker's own limits
  std::optional<std::string> prompt = std::nullopt;
  std::optional<int> timeoutSeconds = std::nullopt;
  PickerPlace place = {};
  std::optional<int> promptWidth = std::nullopt;  // pixels; unset: the picker's width
  bool showWeeks = false;                         // week numbers beside the grid
  std::vector<DialogButton> buttons = {};         // the row under the calendar; none: no row
  // For Over: where the window it goes over is, in screen twips; unset where the display
  // could not say (no such window, or Wayland), and then the picker opens at the pointer.
  std::optional<rt::Rect> over = std::nullopt;
};

struct DateAnswer {
  std::optional<rt::Date> date;  // nothing: the picker closed first (Escape, the window's close, the time limit)
  bool timedOut = false;
  std::optional<int> buttonStatus = std::nullopt;  // the status of the row's button that ended it
};

// Shows the open picker for `request` and waits on it. Throws rt::Error when the picker
// is not open or does not show itself; rt::SessionEnded passes through when the input
// ends before a choice.
DateAnswer askForDate(rt::Runtime& runtime, const DateRequest& request);

}  // namespace apps
