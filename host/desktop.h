#pragma once
// The forms straight on the desktop: each shown form, the open popup menu and the open
// message box get a borderless, always-on-top SDL window of their own, where the runtime
// puts them on the screen. The runtime's application area is the usable area of the
// display under the pointer (panels and docks left out), so screen twips are desktop
// pixels times 15 (divided by the scale). The renderer paints that whole area as usual;
// each window shows its part of the image.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/cursors.h"
#include "host/desktop_rules.h"
#include "host/window_set.h"
#include "render/pixels.h"
#include "render/renderer.h"
#include "runtime/screen.h"

namespace host {

class Desktop final : public rt::Screen, public WindowSet {
 public:
  // nullptr when there is no display, with the reason in `whyNot`.
  static std::unique_ptr<Desktop> open(render::Renderer& renderer, DesktopRules rules, std::string& whyNot);
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The usable area in screen twips: what the runtime's application area is to be.
  rt::Rect usableArea() const;
  // Where the pointer is now in screen twips, moved inside the usable area.
  rt::Point pointer() const;

  // rt::Screen: paints, then moves the windows with their forms and shows what changed.
  void paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) override;
  int contentHeight(const rt::Object& text) const override;
  void checkApplication(const rt::Rect& app) const override { renderer_.checkApplication(app); }

  // WindowSet. Points come from the global pointer position, which stays right while a
  // window moves under the pointer (a drag), when the window's own coordinates lag.
  rt::Point screenPoint(const rt::Runtime& runtime, Uint32 window, int x, int y) const override;
  void refresh(Uint32 window) override;
  // Closes the window's form, dismisses its menu, or closes its message box.
  void closeRequested(rt::Runtime& runtime, Uint32 window) override;
  void setPointer(rt::MouseShape shape) override;
  // Places forms that have just been shown (DesktopRules::place) and opens their windows.
  void update(rt::Runtime& runtime) override;

 private:
  enum class Kind { Form, Menu, Box };
  // Something the runtime shows in a window of its own.
  struct Piece {
    Kind kind;
    std::uint64_t serial;  // the form's; 0 for the menu and the box
    rt::Rect screen;
    std::string title;
  };
  class Shown;

  Desktop(render::Renderer& renderer, DesktopRules rules);
  std::vector<Piece> pieces(const rt::Runtime& runtime) const;
  // Brings the windows in line with the pieces; opens windows only when `open` is true.
  void sync(const rt::Runtime& runtime, bool open);
  // Uploads the painted image areas (all of a window that is new or moved) and shows them.
  void upload(const std::vector<render::PixelRect>& painted);
  Shown* find(Uint32 window) const;
  bool hasWindow(Kind kind, std::uint64_t serial) const;

  render::Renderer& renderer_;
  DesktopRules rules_;
  SDL_Rect usable_{};  // desktop pixels
  std::unique_ptr<Cursors> cursors_;
  std::vector<std::unique_ptr<Shown>> shown_;  // back to front
};

}  // namespace host
