#pragma once
// calpick's windows on the desktop: the picker's window carries the title asked for, and
// a form that shows while the picker is up (the help form, on F1) goes beside it.

#include <cstdint>
#include <string>

#include "apps/beside.h"
#include "host/desktop_rules.h"
#include "runtime/geometry.h"

namespace apps {

// `title` names the picker's window; the picker form keeps its own title.
host::DesktopRules calpickDesktop(std::string title);

// What --verbose says when --attach's window gives no place: the desktop `looked` and
// found no such window, or it could not look (Wayland).
std::string attachNote(std::uint32_t window, bool looked);

}  // namespace apps
