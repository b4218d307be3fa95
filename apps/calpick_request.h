#pragma once
// calpick's one request: the picker shows at the pointer with the start date and waits
// for the person's choice, as any form that calls the picker does.

#include <optional>

#include "runtime/date.h"

namespace rt {
class Runtime;
}

namespace apps {

// The picker's window title, by which callers find it.
inline constexpr const char* PickerTitle = "DoveDuzi";

// Shows the open picker with `start` and waits on it. The chosen date, or nothing when
// the picker closed first. Throws rt::Error when the picker is not open or does not show
// itself; rt::SessionEnded passes through when the input ends before a choice.
std::optional<rt::Date> askForDate(rt::Runtime& runtime, rt::Date start);

}  // namespace apps
