#pragma once
// calpick's windows on the desktop: the picker's window carries the title asked for, and
// a form that shows while the picker is up (the help form, on F1) goes beside it.

#include <cstdint>
#include <string>
#include <string_view>

#include "apps/beside.h"
#include "host/desktop_rules.h"
#include "runtime/geometry.h"

namespace apps {

// `title` names the picker's window, as titleLine makes it; the picker form keeps its
// own title.
host::DesktopRules calpickDesktop(std::string_view title);

// `text` as a title bar can show it: control characters (tabs, line breaks) become spaces,
// runs of spaces one, with none at either end.
std::string titleLine(std::string_view text);

// What --verbose says when --attach's window gives no place: the desktop `looked` and
// found no such window, or it could not look (Wayland).
std::string attachNote(std::uint32_t window, bool looked);

}  // namespace apps
