#pragma once
// What opens over the application window once it shows (the picker, the help form, a
// menu, a message box, the bubble), each as an xdg_popup of the surface below it: put where the
// runtime placed it, measured from the pointer, kept on the output by the compositor
// (flip, slide), with the keyboard grabbed from the press or key that opened it. The
// runtime places and paints them in its application area as everywhere; a popup shows
// its piece of the window's image, so what lies over it and what its events hit stay
// the runtime's.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "host/desktop_pieces.h"
#include "host/wayland/buffers.h"
#include "render/pixels.h"
#include "runtime/geometry.h"

struct xdg_popup;
struct xdg_positioner;
struct xdg_surface;
struct zwlr_layer_surface_v1;

namespace render {
class Renderer;
}
namespace rt {
class Runtime;
}

namespace host {

class WlConnection;

// Where a popup goes, in its parent's surface units: its rectangle, and the pointer,
// the 1 x 1 anchor it is measured from.
struct PopupPlace {
  render::PixelRect at;
  rt::Point pointer;
  rt::Size parent;  // the parent's size, which holds the anchor
  // Flipped to the other side of the anchor where it does not fit, else only slid: a
  // bubble slid onto the output covers all of itself that the parent shows there.
  bool flips = true;
};

// One xdg_popup with the buffers it shows.
class Popup {
 public:
  // Waits for the compositor's first configure; `grab` is the serial of the press or key
  // that asked for it, unset for a popup that takes no grab. Its parent is `parent`, or
  // `layerParent` where that is set.
  Popup(WlConnection& connection, xdg_surface* parent, const PopupPlace& place, std::optional<std::uint32_t> grab,
        zwlr_layer_surface_v1* layerParent = nullptr);
  ~Popup();
  Popup(const Popup&) = delete;
  Popup& operator=(const Popup&) = delete;

  wl_surface* surface() const { return surface_; }
  xdg_surface* xdgSurface() const { return xdgSurface_; }
  SurfaceBuffers& buffers() { return *buffers_; }
  bool grabs() const { return grabs_; }
  // Where the compositor put it, relative to its parent, in surface units.
  rt::Point placed() const { return placed_; }
  // True once after each configure the compositor sent.
  bool takeConfigured() { return std::exchange(configured_, false); }
  // The compositor dismissed it (a click on another client, say).
  bool dismissed() const { return dismissed_; }
  // The pointer goes through it to the surface below, which shows the same image: for
  // the bubble, which takes no input of its own. Holds from its next frame.
  void passInput();
  // Moves it to `place`: false where the compositor's xdg-shell is older than version 3,
  // which cannot move a popup.
  bool reposition(const PopupPlace& place);

 private:
  xdg_positioner* positioner(const PopupPlace& place) const;

  WlConnection& connection_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_popup* popup_ = nullptr;
  std::unique_ptr<SurfaceBuffers> buffers_;
  rt::Point placed_;
  bool grabs_ = false;
  bool configured_ = false, everConfigured_ = false, dismissed_ = false;
  std::uint32_t repositions_ = 0;
};

// The popups over one window, bottom to top, in step with the runtime's pieces.
class PopupSet {
 public:
  // The forms `runtime` shows as the window opens are the window's own, never popups.
  // `windowTop`: the units the window's geometry begins above its surface (a title bar
  // of its own), which the positions of its popups are measured from.
  PopupSet(WlConnection& connection, render::Renderer& renderer, xdg_surface* window, int windowTop,
           const rt::Runtime& runtime);
  ~PopupSet();
  PopupSet(const PopupSet&) = delete;
  PopupSet& operator=(const PopupSet&) = delete;

  // Before input is awaited, once the window shows: opens popups for new pieces, follows
  // the runtime's moves of shown ones (or undoes them where popups cannot move), closes
  // the ones whose piece has gone.
  void update(rt::Runtime& runtime);
  // After the renderer painted `painted`: closes popups whose piece has gone and shows
  // what changed in the others.
  void paint(const rt::Runtime& runtime, const std::vector<render::PixelRect>& painted);
  // Acts on the compositor's dismissals as Escape would: a dismissed drop-down's wait is
  // cancelled, a menu dismissed, a message box closed.
  void dismissals(rt::Runtime& runtime);
  // Whether a dismissal waits for dismissals().
  bool dismissedAny() const;
  // The image pixel at which `surface`'s top-left corner lies; unset when it is no popup.
  std::optional<rt::Point> originOf(wl_surface* surface) const;

 private:
  using Kind = DesktopPiece::Kind;
  using Piece = DesktopPiece;
  struct Shown {
    Kind kind;
    std::uint64_t serial;
    rt::Rect screen;                         // the piece's place when the popup was put there
    std::optional<render::PixelRect> shows;  // the piece's, when the popup was put there
    render::PixelRect view;                  // the image pixels it shows, on the scale's grid
    std::unique_ptr<Popup> popup;
    std::optional<std::size_t> parent;  // its index; unset: the window
    bool moving = false;                // a reposition the compositor has not yet configured
  };

  std::vector<Piece> pieces(const rt::Runtime& runtime) const;
  const Piece* pieceOf(const std::vector<Piece>& pieces, const Shown& shown) const;
  // Closes the popup at `index` and every popup above it, the topmost first.
  void closeFrom(std::size_t index);
  void closeGone(const rt::Runtime& runtime);
  // The parent a new popup gets: the topmost grabbing popup, else the window.
  std::optional<std::size_t> parentIndex() const;
  // `piece` is the piece's image pixels.
  PopupPlace placeOf(const rt::Runtime& runtime, const render::PixelRect& piece, std::optional<std::size_t> parent,
                     render::PixelRect& view) const;
  void open(rt::Runtime& runtime, const Piece& piece);

  WlConnection& connection_;
  render::Renderer& renderer_;
  xdg_surface* window_;
  int windowTop_;
  std::vector<Shown> shown_;
  std::set<std::uint64_t> own_;        // the window's forms, never popups
  std::set<std::uint64_t> dismissed_;  // forms whose popup the compositor dismissed
};

}  // namespace host
