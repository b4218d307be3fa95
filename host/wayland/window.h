#pragma once
// The application window on Wayland: one xdg_toplevel showing the renderer's whole image,
// as the runtime's screen, with what opens over it later as its popups (PopupSet). A
// paint commits only the renewed parts of the image.

#include <string>

#include "host/wayland/buffers.h"
#include "host/wayland/popup.h"
#include "host/wayland/surface_set.h"
#include "host/wayland/toplevel.h"
#include "render/renderer.h"
#include "runtime/screen.h"

namespace host {

class WlWindow final : public rt::Screen, public SurfaceSet {
 public:
  // A window the size of `runtime`'s image, titled `title`, with `appId` for the
  // compositor's window rules; it appears with its first paint.
  WlWindow(WlConnection& connection, const std::string& title, const std::string& appId, const rt::Runtime& runtime,
           render::Renderer& renderer);

  // rt::Screen
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override;
  int contentHeight(const rt::Object& text) const override { return renderer_.contentHeight(text); }
  int menuItemWidth(const std::string& item) const override { return renderer_.menuItemWidth(item); }
  void checkApplication(const rt::Rect& app) const override { renderer_.checkApplication(app); }

  // SurfaceSet
  rt::Point screenPoint(const rt::Runtime& runtime, wl_surface* surface, double x, double y) const override;
  bool closeRequested(rt::Runtime& runtime) override;
  bool requestPending() const override { return popups_.dismissedAny(); }
  // A press on a title bar of our own moves the window or, on its close box, closes it;
  // one on the application's ground, where no form lies, moves it too.
  bool pressMoves(const rt::Runtime& runtime, rt::Point at, std::uint32_t serial) override;
  // Below a title bar of our own, which the window's geometry takes in.
  rt::Point imageOrigin() const override;
  void update(rt::Runtime& runtime) override;

 private:
  WlConnection& connection_;
  render::Renderer& renderer_;
  Toplevel toplevel_;
  SurfaceBuffers buffers_;
  PopupSet popups_;
};

}  // namespace host
