#include "host/video.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>

namespace host {

bool startVideo(std::string& whyNot) {
  // Without a desktop SDL would fall back to drawing off screen, or on the console.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    whyNot = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    whyNot = SDL_GetError();
    return false;
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    whyNot = "SDL found no display, only its " + std::string(driver) + " driver";
    SDL_Quit();
    return false;
  }
  return true;
}

}  // namespace host
