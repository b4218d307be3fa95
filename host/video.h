#pragma once
// Starts SDL's video for a real desktop, or says why there is none.

#include <string>

namespace host {

// True when SDL's video runs on a display; otherwise false with the reason in `whyNot`
// (and SDL is left stopped). Every successful start is matched by one SDL_Quit.
bool startVideo(std::string& whyNot);

}  // namespace host
