#pragma once
// Where the accessibility bus is, found without ever starting a session bus: the address
// given in the environment, the session bus the environment names (which the AT-SPI
// library asks), or the root window's AT_SPI_BUS property; otherwise nowhere.

#include <string>

namespace a11y {

// True when the AT-SPI library can find the bus without starting one; the address from
// the root window is then put where the library looks first. `whyNot` says why not.
bool findAccessibilityBus(std::string& whyNot);

}  // namespace a11y
