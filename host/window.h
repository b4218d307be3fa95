#pragma once
// The SDL window that is the application window: it shows the renderer's image and the
// pointer shape the runtime asks for.

#include <memory>
#include <string>

#include <SDL.h>

#include "host/cursors.h"
#include "render/renderer.h"
#include "runtime/style.h"

namespace host {

class Window {
 public:
  // Opens a window of `width` x `height` pixels; nullptr when there is no display, with
  // the reason in `whyNot`.
  static std::unique_ptr<Window> open(const std::string& title, int width, int height, std::string& whyNot);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Uploads the parts of the image the renderer's last paint renewed, and shows it.
  void present(const render::Renderer& renderer);
  // Shows the image as last uploaded again (after the window was uncovered).
  void refresh();
  void setPointer(rt::MouseShape shape);

 private:
  Window() = default;
  bool fitTexture(int width, int height);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  std::unique_ptr<Cursors> cursors_;
};

}  // namespace host
