#pragma once
// The forms straight on the desktop: each shown form, the open popup menu, the open
// message box and the help bubble get a frameless, always-on-top X window of their own, where the runtime
// puts them on the screen. The runtime's application area is the usable area of the
// monitor under the pointer, or under the window the rules name (panels and docks left out), so screen twips are
// desktop pixels times 15 (divided by the scale). The renderer paints that whole area as usual; each window shows its
// part of the image.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/cursors.h"
#include "host/desktop_pieces.h"
#include "host/desktop_rules.h"
#include "host/image_transfer.h"
#include "host/image_window.h"
#include "host/screen_geometry.h"
#include "host/window_set.h"
#include "render/pixels.h"
#include "render/renderer.h"
#include "runtime/screen.h"

namespace host {

class XDisplay;

class Desktop final : public rt::Screen, public WindowSet {
 public:
  // On the monitor under the pointer, as `geometry` has them.
  Desktop(XDisplay& display, render::Renderer& renderer, DesktopRules rules, const ScreenGeometry& geometry);
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The usable area in screen twips: what the runtime's application area is to be.
  rt::Rect usableArea() const;
  // Where the pointer was as the desktop opened, in screen twips, moved inside the usable
  // area.
  rt::Point pointer() const;

  // rt::Screen: paints, then moves the windows with their forms and shows what changed.
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override;
  int contentHeight(const rt::Object& text) const override;
  int scale() const override { return renderer_.scale(); }
  int menuItemWidth(const std::string& item) const override;
  // Only the windows are painted: the screen's size is no limit but for its sides.
  void checkApplication(const rt::Rect& app) const override { renderer_.checkShownApplication(app); }

  // WindowSet. Points come from the desktop position of the event, which stays right
  // while a window moves under the pointer (a drag), when the window's own lags.
  rt::Point screenPoint(const rt::Runtime& runtime, xcb_window_t window, int x, int y, int rootX,
                        int rootY) const override;
  // Closes the window's form, dismisses its menu, or closes its message box; the last
  // window's close ends the session.
  bool closeRequested(rt::Runtime& runtime, xcb_window_t window) override;
  void mapped(xcb_window_t window) override;
  void setPointer(rt::MouseShape shape) override;
  // The image is the usable area's.
  rt::Point imageOrigin() const override { return {usable_.x, usable_.y}; }
  // Places forms that have just been shown (DesktopRules::place) and opens their windows.
  void update(rt::Runtime& runtime) override;

 private:
  using Kind = DesktopPiece::Kind;
  using Piece = DesktopPiece;
  // A piece's window, and the part of the image it shows.
  struct Shown {
    Kind kind;
    std::uint64_t serial;
    render::PixelRect rect;  // image pixels
    std::unique_ptr<ImageWindow> window;
  };

  // A form whose window the usable area cannot hold whole is refused: a window cut at the
  // screen's edge would hide part of what it asks. A std::runtime_error, not an
  // rt::Error, so that it ends the program and not only the form's wait.
  void refuseIfTooLarge(const rt::Runtime& runtime, const rt::Form& form) const;
  // Brings the windows in line with the pieces; opens windows only when `open` is true.
  void sync(const rt::Runtime& runtime, bool open);
  // Puts the painted image areas (all of a window that is new or resized) and shows them.
  void upload(const std::vector<render::PixelRect>& painted);
  Shown* find(xcb_window_t window);
  // Holds the pointer while a drop-down is waited on, so that a press outside every
  // window of ours still comes here and cancels it; lets it go after.
  void grabForDropDown(const rt::Runtime& runtime);
  bool hasWindow(Kind kind, std::uint64_t serial) const;
  // Desktop pixels as screen twips.
  rt::Rect inTwips(const render::PixelRect& r) const;

  XDisplay& display_;
  render::Renderer& renderer_;
  DesktopRules rules_;
  std::optional<render::PixelRect> over_;  // the window the forms go over, if one was asked for and found
  render::PixelRect usable_;               // desktop pixels
  PointerAt pointer_;
  ImageTransfer transfer_;
  Cursors cursors_;
  std::optional<rt::MouseShape> shape_;
  std::vector<Shown> shown_;  // back to front
  bool pointerGrabbed_ = false;
};

}  // namespace host
