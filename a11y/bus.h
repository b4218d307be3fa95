#pragma once
// Where the accessibility bus is, found without ever starting a session bus: the address
// given in the environment; on X11 the session bus the environment names (which the AT-SPI
// library asks) or the root window's AT_SPI_BUS property; on Wayland, which has no root
// window, the session bus alone, asked here (org.a11y.Bus GetAddress) so that the library
// never reads an X root window that DISPLAY may name beside the compositor.

#include <string>

namespace a11y {

// True when the AT-SPI library can find the bus without starting one; an address found
// here is put where the library looks first. `rootWindow`: the screen is an X screen.
// `whyNot` says why not.
bool findAccessibilityBus(bool rootWindow, std::string& whyNot);

}  // namespace a11y
