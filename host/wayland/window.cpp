#include "host/wayland/window.h"

#include <cmath>

#include "host/wayland/connection.h"
#include "render/chrome.h"
#include "runtime/runtime.h"

namespace host {
namespace {

// The size in surface units of an image of `w` x `h` pixels at `scale`.
int units(int pixels, int scale) { return (pixels + scale - 1) / scale; }

}  // namespace

WlWindow::WlWindow(WlConnection& connection, const std::string& title, const std::string& appId,
                   const rt::Runtime& runtime, render::Renderer& renderer)
    : connection_(connection),
      renderer_(renderer),
      toplevel_(connection, title, appId,
                units(renderer.pixelMap(runtime).rect(render::imageArea(runtime)).w, renderer.scale()),
                units(renderer.pixelMap(runtime).rect(render::imageArea(runtime)).h, renderer.scale())),
      buffers_(connection.shm(), toplevel_.surface(), false, connection.fractionalViewporter()),
      popups_(connection, renderer, toplevel_.xdgSurface(), toplevel_.titleBarSurface() ? TitleBar::Height : 0,
              runtime) {
  toplevel_.setScale(renderer.scale());
}

void WlWindow::paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) {
  renderer_.paint(runtime, dirty);
  if (renderer_.painted().empty() || !renderer_.pixels()) return;
  const int scale = renderer_.scale();
  toplevel_.setFixedSize(units(renderer_.width(), scale), units(renderer_.height(), scale));
  // A new piece shows in the window at once, where its popup goes but for the rare flip
  // or slide: waiting for the popup's configure would cost every drop-down a round trip.
  buffers_.show(renderer_, {0, 0, renderer_.width(), renderer_.height()}, renderer_.painted());
  popups_.paint(runtime, renderer_.painted());
}

void WlWindow::update(rt::Runtime& runtime) {
  // Popups need their parent on the screen.
  if (buffers_.shown()) popups_.update(runtime);
}

rt::Point WlWindow::screenPoint(const rt::Runtime& runtime, wl_surface* surface, double x, double y) const {
  // A title bar of our own lies just above the image, and its points above the
  // application area.
  if (surface && surface == toplevel_.titleBarSurface()) y -= TitleBar::Height;
  const int scale = renderer_.scale();
  const rt::Point origin = popups_.originOf(surface).value_or(rt::Point{0, 0});
  return renderer_.pixelMap(runtime).screenPoint(origin.x + static_cast<int>(std::floor(x * scale)),
                                                 origin.y + static_cast<int>(std::floor(y * scale)));
}

rt::Point WlWindow::imageOrigin() const {
  return {0, toplevel_.titleBarSurface() ? TitleBar::Height * renderer_.scale() : 0};
}

bool WlWindow::closeRequested(rt::Runtime& runtime) {
  popups_.dismissals(runtime);
  return toplevel_.takeCloseRequest();
}

bool WlWindow::pressMoves(const rt::Runtime& runtime, rt::Point at, std::uint32_t serial) {
  if (const rt::Rect app = runtime.application(); at.y < app.y) {
    toplevel_.titleBarPressed((at.x - app.x) / static_cast<double>(render::TwipsPerPixel), connection_.seat(), serial);
    return true;
  }
  // While a drop-down is up a press beside it cancels it, as everywhere.
  if (runtime.openMenu() || runtime.openMessageBox() || runtime.dropDown() || render::windowAt(runtime, at).form)
    return false;
  toplevel_.move(connection_.seat(), serial);
  return true;
}

}  // namespace host
