#pragma once
// calpick's windows on the desktop: the picker's window carries the title asked for, and
// a form that shows while the picker is up (the help form, on F1) goes beside it.

#include <string>

#include "apps/beside.h"
#include "host/desktop_rules.h"
#include "runtime/geometry.h"

namespace apps {

// `title` names the picker's window; the picker form keeps its own title.
host::DesktopRules calpickDesktop(std::string title);

}  // namespace apps
