#pragma once
// The forms straight on the desktop, on Wayland. Where the compositor has a layer shell,
// they show on one surface in the overlay layer over the output's usable area: the
// runtime's application area is that area, in screen twips of its surface units, the
// picker opens where the pointer is when it enters the surface, only the forms' parts of
// the surface are opaque and take input, and the keyboard is the surface's alone while it
// shows. Without a layer shell they show in one toplevel around them all, which the
// compositor places: no client can know the pointer's place on the screen there, so the
// forms open where the runtime puts them in an area the output's size. Either way the
// bubble is a popup of that surface, so that it shows whole where it reaches past the
// forms or the output's edge.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop_pieces.h"
#include "host/desktop_rules.h"
#include "host/wayland/buffers.h"
#include "host/wayland/popup.h"
#include "host/wayland/surface_set.h"
#include "host/wayland/toplevel.h"
#include "render/pixels.h"
#include "render/renderer.h"
#include "runtime/screen.h"

struct zwlr_layer_surface_v1;

namespace host {

class WlDesktop final : public rt::Screen, public SurfaceSet {
 public:
  // Maps the layer surface clear and learns where the pointer is; a connection lost on
  // the way shows in connection.lost().
  WlDesktop(WlConnection& connection, render::Renderer& renderer, DesktopRules rules, std::string appId);
  ~WlDesktop() override;
  WlDesktop(const WlDesktop&) = delete;
  WlDesktop& operator=(const WlDesktop&) = delete;

  // The usable area in screen twips: what the runtime's application area is to be.
  rt::Rect usableArea() const;
  // Where the pointer is in screen twips, inside the usable area; its middle when the
  // pointer's place is not known.
  rt::Point pointer() const;

  // rt::Screen
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override;
  int contentHeight(const rt::Object& text) const override { return renderer_.contentHeight(text); }
  int menuItemWidth(const std::string& item) const override { return renderer_.menuItemWidth(item); }
  void checkApplication(const rt::Rect& app) const override { renderer_.checkApplication(app); }

  // SurfaceSet
  rt::Point screenPoint(const rt::Runtime& runtime, wl_surface* surface, double x, double y) const override;
  bool closeRequested(rt::Runtime& runtime) override;
  // A press on the toplevel's own title bar moves it, or closes it on the close box.
  bool pressMoves(const rt::Runtime& runtime, rt::Point at, std::uint32_t serial) override;
  rt::Point imageOrigin() const override;
  // Places forms that have just been shown (DesktopRules::place) and shows them.
  void update(rt::Runtime& runtime) override;

 private:
  using Kind = DesktopPiece::Kind;
  using Piece = DesktopPiece;

  bool admitted(const Piece& piece) const;
  // Brings the surface in line with the admitted pieces and shows what was painted.
  void sync(const rt::Runtime& runtime, const std::vector<render::PixelRect>& painted);
  // Opens, renews or closes the bubble's popup, once the surface shows.
  void syncBubble(const rt::Runtime& runtime, const std::vector<render::PixelRect>& painted);
  static void layerConfigured(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t w,
                              std::uint32_t h);
  static void layerClosed(void* data, zwlr_layer_surface_v1* surface);

  WlConnection& connection_;
  render::Renderer& renderer_;
  DesktopRules rules_;
  std::string appId_;
  // On a layer shell: the surface and its size in surface units.
  wl_surface* layerSurface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  int width_ = 0, height_ = 0;
  bool layerConfigured_ = false, layerClosed_ = false;
  // Without one: the toplevel, made when the first piece shows.
  std::unique_ptr<Toplevel> toplevel_;
  std::unique_ptr<SurfaceBuffers> buffers_;
  std::optional<rt::Point> pointer_;      // surface units
  std::vector<Piece> admitted_;           // shown, back to front
  std::vector<render::PixelRect> parts_;  // their image pixels as last shown
  render::PixelRect view_;                // the image pixels the surface shows
  // The bubble's popup, the box it was made for, and the image pixels it shows.
  std::unique_ptr<Popup> bubble_;
  std::optional<render::PixelRect> bubbleBox_;
  render::PixelRect bubbleView_;
};

}  // namespace host
