#include "host/desktop.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "host/screen_geometry.h"
#include "host/server_watch.h"
#include "host/x_display.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace host {
namespace {

WindowStyle styleOf(bool popup, bool box) {
  // A menu or a bubble belongs to the window that opened it: not the window manager's,
  // never the keyboard's. Boxes and popups have no taskbar entry.
  return {.framed = false, .above = true, .skipTaskbar = popup || box, .popup = popup};
}

}  // namespace

Desktop::Desktop(XDisplay& display, render::Renderer& renderer, DesktopRules rules, const ScreenGeometry& geometry)
    : display_(display),
      renderer_(renderer),
      rules_(std::move(rules)),
      over_(rules_.overWindow ? windowArea(display, rules_.overWindow) : std::nullopt),
      usable_(host::usableArea(geometry, anchorPoint(geometry, over_))),
      pointer_(geometry.pointer),
      transfer_(display),
      cursors_(display, renderer.scale()) {
  if (rules_.overWindow && rules_.overWindowAt)
    rules_.overWindowAt(over_ ? std::optional(inTwips(*over_)) : std::nullopt);
}

Desktop::~Desktop() = default;

rt::Rect Desktop::inTwips(const render::PixelRect& r) const {
  // 7.5 twips to the pixel at scale 2: multiply before dividing.
  auto twips = [&](int pixels) { return pixels * render::TwipsPerPixel / renderer_.scale(); };
  return {twips(r.x), twips(r.y), twips(r.w), twips(r.h)};
}

rt::Rect Desktop::usableArea() const { return inTwips(usable_); }

rt::Point Desktop::pointer() const {
  PointerAt p = pointer_;
  p.x = std::clamp(p.x, usable_.x, usable_.x + usable_.w - 1);
  p.y = std::clamp(p.y, usable_.y, usable_.y + usable_.h - 1);
  return render::PixelMap(renderer_.scale(), usableArea().origin()).screenPoint(p.x - usable_.x, p.y - usable_.y);
}

rt::Point Desktop::screenPoint(const rt::Runtime& runtime, xcb_window_t, int, int, int rootX, int rootY) const {
  return renderer_.pixelMap(runtime).screenPoint(rootX - usable_.x, rootY - usable_.y);
}

void Desktop::paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) {
  // Only the windows show the image; the rest of the screen-sized image is never painted.
  std::vector<rt::Rect> shown;
  for (const Piece& piece : desktopPieces(runtime, rules_, &renderer_)) shown.push_back(piece.screen);
  renderer_.paintShown(runtime, dirty, shown);
  ServerWatch watch(display_);
  sync(runtime, false);
  upload(renderer_.painted());
}

int Desktop::contentHeight(const rt::Object& text) const { return renderer_.contentHeight(text); }
int Desktop::menuItemWidth(const std::string& item) const { return renderer_.menuItemWidth(item); }

void Desktop::update(rt::Runtime& runtime) {
  bool placed = false;
  for (rt::Form* f : runtime.forms()) {
    if (!f->visible()) continue;
    // Also a form that grew after its window opened (calpick's prompt).
    refuseIfTooLarge(runtime, *f);
    if (hasWindow(Kind::Form, f->serial()) || !rules_.place) continue;
    rules_.place(runtime, *f);
    placed = true;
  }
  // Show the forms where they were placed, not where they were first painted.
  if (placed) runtime.flushPaint();
  ServerWatch watch(display_);
  sync(runtime, true);
  upload({});
  grabForDropDown(runtime);
}

void Desktop::grabForDropDown(const rt::Runtime& runtime) {
  xcb_connection_t* c = display_.connection();
  const rt::Form* dropDown = runtime.dropDown();
  const bool wanted = dropDown && hasWindow(Kind::Form, dropDown->serial());
  if (wanted == pointerGrabbed_) return;
  if (!wanted) {
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    pointerGrabbed_ = false;
    return;
  }
  auto it = std::find_if(shown_.begin(), shown_.end(),
                         [&](const Shown& s) { return s.kind == Kind::Form && s.serial == dropDown->serial(); });
  // Owner events: on our own windows (the help form, a menu) events stay theirs.
  const std::uint16_t mask =
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
  std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> r(
      xcb_grab_pointer_reply(c,
                             xcb_grab_pointer(c, 1, it->window->id(), mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                              XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                             nullptr),
      std::free);
  // Not yet viewable, or another client holds the pointer: tried again before the next input.
  pointerGrabbed_ = r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

void Desktop::refuseIfTooLarge(const rt::Runtime& runtime, const rt::Form& form) const {
  const render::PixelRect window = renderer_.pixelMap(runtime).rect(form.windowRect());
  if (window.w <= usable_.w && window.h <= usable_.h) return;
  throw std::runtime_error("the screen's usable area of " + std::to_string(usable_.w) + "x" +
                           std::to_string(usable_.h) + " pixels is too small for the window of " + form.fileName() +
                           " (" + std::to_string(window.w) + "x" + std::to_string(window.h) + ")");
}

void Desktop::sync(const rt::Runtime& runtime, bool open) {
  const render::PixelMap px = renderer_.pixelMap(runtime);
  // The usable area; the status strip the image has below it lies off it.
  const render::PixelRect usable = px.rect(runtime.application());
  std::vector<xcb_window_t> before;
  for (const auto& s : shown_) before.push_back(s.window->id());

  std::vector<Shown> next;
  for (const Piece& piece : desktopPieces(runtime, rules_, &renderer_)) {
    // A window dragged past the usable area's edge is cut there, as the image is.
    const render::PixelRect rect = piece.shows.value_or(px.rect(piece.screen)).intersected(usable);
    if (rect.empty()) continue;
    const render::PixelRect at{usable_.x + rect.x, usable_.y + rect.y, rect.w, rect.h};
    auto it = std::find_if(shown_.begin(), shown_.end(),
                           [&](const Shown& s) { return s.kind == piece.kind && s.serial == piece.serial; });
    if (it != shown_.end()) {
      Shown s = std::move(*it);
      shown_.erase(it);
      s.rect = rect;
      s.window->place(at);
      s.window->setTitle(piece.title);
      next.push_back(std::move(s));
    } else if (open) {
      auto window = std::make_unique<ImageWindow>(
          display_, styleOf(piece.kind == Kind::Menu || piece.kind == Kind::Bubble, piece.kind == Kind::Box),
          piece.title, at);
      if (shape_) window->setCursor(cursors_.cursor(*shape_));
      next.push_back({piece.kind, piece.serial, rect, std::move(window)});
    }
  }
  shown_ = std::move(next);  // the windows of pieces no longer shown close here

  std::vector<xcb_window_t> after;
  for (const auto& s : shown_) after.push_back(s.window->id());
  if (after == before) return;
  for (const auto& s : shown_) s.window->raise();
  // The frontmost form or box takes the keyboard, also after the window that had it has
  // gone (without a window manager nobody else would give it back).
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if (it->kind != Kind::Menu && it->kind != Kind::Bubble) {
      it->window->takeKeyboard();
      break;
    }
}

void Desktop::upload(const std::vector<render::PixelRect>& painted) {
  if (!renderer_.pixels()) return;
  for (const auto& s : shown_) {
    ImageWindow& w = *s.window;
    if (w.stale()) {
      transfer_.put(renderer_, s.rect, w.pixmap(), 0, 0);
      w.show({0, 0, s.rect.w, s.rect.h});
      continue;
    }
    for (const auto& area : painted)
      if (render::PixelRect part = area.intersected(s.rect); !part.empty()) {
        transfer_.put(renderer_, part, w.pixmap(), part.x - s.rect.x, part.y - s.rect.y);
        w.show({part.x - s.rect.x, part.y - s.rect.y, part.w, part.h});
      }
  }
  transfer_.finish();
}

Desktop::Shown* Desktop::find(xcb_window_t window) {
  for (auto& s : shown_)
    if (s.window->id() == window) return &s;
  return nullptr;
}

bool Desktop::hasWindow(Kind kind, std::uint64_t serial) const {
  return std::any_of(shown_.begin(), shown_.end(),
                     [&](const Shown& s) { return s.kind == kind && s.serial == serial; });
}

void Desktop::mapped(xcb_window_t window) {
  if (Shown* s = find(window)) s->window->mapped();
}

bool Desktop::closeRequested(rt::Runtime& runtime, xcb_window_t window) {
  const Shown* s = find(window);
  if (!s) return false;
  const bool last = shown_.size() == 1;
  // Not under a menu or a message box, nor behind another form's Wait; the bubble goes
  // with what it speaks for.
  if (s->kind == Kind::Form) {
    if (rt::Form* f = runtime.formBySerial(s->serial); f && runtime.acceptsInput(*f)) f->close();
  } else {
    dismissMenuOrBox(runtime, s->kind);
  }
  return last;
}

void Desktop::setPointer(rt::MouseShape shape) {
  if (shape_ == shape) return;
  shape_ = shape;
  const xcb_cursor_t cursor = cursors_.cursor(shape);
  for (const auto& s : shown_) s.window->setCursor(cursor);
}

}  // namespace host
