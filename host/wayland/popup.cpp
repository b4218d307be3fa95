#include "host/wayland/popup.h"

#include <algorithm>
#include <cmath>

#include "host/wayland/connection.h"
#include "host/wayland/layer_shell.h"
#include "render/renderer.h"
#include "runtime/form.h"
#include "runtime/runtime.h"
#include "xdg-shell-client-protocol.h"

namespace host {
namespace {

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Popup::Popup(WlConnection& connection, xdg_surface* parent, const PopupPlace& place, std::optional<std::uint32_t> grab,
             zwlr_layer_surface_v1* layerParent)
    : connection_(connection), placed_{place.at.x, place.at.y} {
  static const xdg_surface_listener onSurface = {
      .configure =
          [](void* data, xdg_surface* surface, std::uint32_t serial) {
            auto* p = static_cast<Popup*>(data);
            xdg_surface_ack_configure(surface, serial);
            p->configured_ = p->everConfigured_ = true;
          },
  };
  static const xdg_popup_listener onPopup = {
      .configure =
          [](void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
            static_cast<Popup*>(data)->placed_ = {x, y};
          },
      .popup_done = [](void* data, xdg_popup*) { static_cast<Popup*>(data)->dismissed_ = true; },
      // The configure that follows says where it went.
      .repositioned = [](void*, xdg_popup*, std::uint32_t) {},
  };
  surface_ = wl_compositor_create_surface(connection.compositor());
  xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.shell(), surface_);
  xdg_surface_add_listener(xdgSurface_, &onSurface, this);
  xdg_positioner* p = positioner(place);
  popup_ = xdg_surface_get_popup(xdgSurface_, layerParent ? nullptr : parent, p);
  xdg_positioner_destroy(p);
  xdg_popup_add_listener(popup_, &onPopup, this);
  if (layerParent) zwlr_layer_surface_v1_get_popup(layerParent, popup_);
  if (grab && connection.seat()) {
    xdg_popup_grab(popup_, connection.seat(), *grab);
    grabs_ = true;
  }
  wl_surface_commit(surface_);
  while (!everConfigured_ && !dismissed_ && connection.roundtrip()) {}
  buffers_ = std::make_unique<SurfaceBuffers>(connection.shm(), surface_, false, connection.fractionalViewporter());
}

Popup::~Popup() {
  xdg_popup_destroy(popup_);
  xdg_surface_destroy(xdgSurface_);
  buffers_.reset();
  wl_surface_destroy(surface_);
}

xdg_positioner* Popup::positioner(const PopupPlace& place) const {
  xdg_positioner* p = xdg_wm_base_create_positioner(connection_.shell());
  xdg_positioner_set_size(p, std::max(1, place.at.w), std::max(1, place.at.h));
  // The anchor must lie on the parent.
  const rt::Point anchor{std::clamp(place.pointer.x, 0, std::max(0, place.parent.w - 1)),
                         std::clamp(place.pointer.y, 0, std::max(0, place.parent.h - 1))};
  xdg_positioner_set_anchor_rect(p, anchor.x, anchor.y, 1, 1);
  xdg_positioner_set_anchor(p, XDG_POSITIONER_ANCHOR_TOP_LEFT);
  xdg_positioner_set_gravity(p, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
  // Where the runtime put it, as seen from the pointer: left or above of it where the
  // runtime pulled it back inside the window.
  xdg_positioner_set_offset(p, place.at.x - anchor.x, place.at.y - anchor.y);
  const std::uint32_t flip =
      place.flips ? XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y : 0;
  xdg_positioner_set_constraint_adjustment(
      p, flip | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
  return p;
}

void Popup::passInput() {
  wl_region* none = wl_compositor_create_region(connection_.compositor());
  wl_surface_set_input_region(surface_, none);
  wl_region_destroy(none);
}

bool Popup::reposition(const PopupPlace& place) {
  if (xdg_popup_get_version(popup_) < XDG_POPUP_REPOSITION_SINCE_VERSION) return false;
  xdg_positioner* p = positioner(place);
  xdg_popup_reposition(popup_, p, ++repositions_);
  xdg_positioner_destroy(p);
  return true;
}

PopupSet::PopupSet(WlConnection& connection, render::Renderer& renderer, xdg_surface* window, int windowTop,
                   const rt::Runtime& runtime)
    : connection_(connection), renderer_(renderer), window_(window), windowTop_(windowTop) {
  for (const rt::Form* f : runtime.forms())
    if (f->visible()) own_.insert(f->serial());
}

PopupSet::~PopupSet() { closeFrom(0); }

std::vector<PopupSet::Piece> PopupSet::pieces(const rt::Runtime& runtime) const {
  std::vector<Piece> pieces = desktopPieces(runtime, {}, &renderer_);
  // The window's own forms are drawn in it, not over it.
  std::erase_if(pieces, [&](const Piece& p) { return p.kind == Kind::Form && own_.contains(p.serial); });
  // A bubble shows what of it the image holds.
  const render::PixelRect image{0, 0, renderer_.width(), renderer_.height()};
  for (Piece& p : pieces)
    if (p.shows) p.shows = p.shows->intersected(image);
  std::erase_if(pieces, [](const Piece& p) { return p.shows && p.shows->empty(); });
  return pieces;
}

const PopupSet::Piece* PopupSet::pieceOf(const std::vector<Piece>& pieces, const Shown& shown) const {
  for (const Piece& p : pieces)
    if (p.kind == shown.kind && p.serial == shown.serial) return &p;
  return nullptr;
}

void PopupSet::closeFrom(std::size_t index) {
  // Nested popups go topmost first, as the compositor requires.
  while (shown_.size() > index) shown_.pop_back();
}

void PopupSet::closeGone(const rt::Runtime& runtime) {
  const std::vector<Piece> now = pieces(runtime);
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const Piece* p = pieceOf(now, shown_[i]);
    // A popup of a new size is made anew, and so is every popup above one that goes; a
    // bubble with other words or at another place is a new bubble.
    if (!p || p->screen.w != shown_[i].screen.w || p->screen.h != shown_[i].screen.h || p->shows != shown_[i].shows) {
      closeFrom(i);
      return;
    }
  }
}

std::optional<std::size_t> PopupSet::parentIndex() const {
  // A grabbing popup's parent must grab too, or be the window.
  for (std::size_t i = shown_.size(); i-- > 0;)
    if (shown_[i].popup->grabs()) return i;
  return std::nullopt;
}

PopupPlace PopupSet::placeOf(const rt::Runtime& runtime, const render::PixelRect& r, std::optional<std::size_t> parent,
                             render::PixelRect& view) const {
  const int scale = renderer_.scale();
  const render::PixelMap px = renderer_.pixelMap(runtime);
  const render::PixelRect parentView =
      parent ? shown_[*parent].view : render::PixelRect{0, 0, renderer_.width(), renderer_.height()};
  // Surface units on the parent, rounded out; the view is the image on that grid.
  const int l = floorDiv(r.x - parentView.x, scale), t = floorDiv(r.y - parentView.y, scale);
  const int w = std::max(1, -floorDiv(-(r.right() - parentView.x), scale) - l);
  const int h = std::max(1, -floorDiv(-(r.bottom() - parentView.y), scale) - t);
  view = {parentView.x + l * scale, parentView.y + t * scale, w * scale, h * scale};
  const rt::Point mouse = runtime.mouseScreenPosition();
  const rt::Point pointer{floorDiv(static_cast<int>(std::floor(px.x(mouse.x))) - parentView.x, scale),
                          floorDiv(static_cast<int>(std::floor(px.y(mouse.y))) - parentView.y, scale)};
  // The compositor measures from the parent's window geometry: the window's takes in a
  // title bar above its surface.
  const int top = parent ? 0 : windowTop_;
  return {{l, t + top, w, h},
          {pointer.x, pointer.y + top},
          {-floorDiv(-parentView.w, scale), -floorDiv(-parentView.h, scale) + top}};
}

void PopupSet::open(rt::Runtime& runtime, const Piece& piece) {
  const bool bubble = piece.kind == Kind::Bubble;
  // The bubble stays topmost: it makes way for a new popup and comes back over it, as
  // it is the last of the pieces.
  if (!bubble && !shown_.empty() && shown_.back().kind == Kind::Bubble) shown_.pop_back();
  const std::optional<std::size_t> parent = parentIndex();
  render::PixelRect view;
  PopupPlace place =
      placeOf(runtime, piece.shows.value_or(renderer_.pixelMap(runtime).rect(piece.screen)), parent, view);
  place.flips = !bubble;
  // A popup takes the keyboard from the press or key that opened it; a form whose popup
  // the compositor dismissed comes back without a grab, lest it be dismissed again. The
  // bubble never takes it.
  std::optional<std::uint32_t> grab;
  if (!bubble && connection_.inputSerial() != 0 && !(piece.kind == Kind::Form && dismissed_.contains(piece.serial)))
    grab = connection_.inputSerial();
  auto popup =
      std::make_unique<Popup>(connection_, parent ? shown_[*parent].popup->xdgSurface() : window_, place, grab);
  popup->takeConfigured();
  if (bubble) popup->passInput();
  shown_.push_back({piece.kind, piece.serial, piece.screen, piece.shows, view, std::move(popup), parent});
  Shown& s = shown_.back();
  // Flipped or slid to stay on the output: a form goes where the compositor put it, so
  // that the window under it shows no copy of it, where the image can hold it there.
  const rt::Point placed = s.popup->placed();
  const rt::Point units{placed.x - place.at.x, placed.y - place.at.y};
  if (units != rt::Point{0, 0} && piece.kind == Kind::Form) {
    const rt::Point delta{units.x * render::TwipsPerPixel, units.y * render::TwipsPerPixel};
    const rt::Rect moved = piece.screen.translated(delta);
    const rt::Rect app = runtime.application();
    rt::Form* f = runtime.formBySerial(piece.serial);
    if (f && moved.x >= app.x && moved.y >= app.y && moved.right() <= app.right() && moved.bottom() <= app.bottom()) {
      s.screen = moved;
      s.view.x += units.x * renderer_.scale();
      s.view.y += units.y * renderer_.scale();
      f->setPosition(f->position().translated(delta));
      runtime.flushPaint();
    }
  }
  Shown& now = shown_.back();
  if (!now.popup->buffers().shown()) now.popup->buffers().show(renderer_, now.view, {now.view});
}

void PopupSet::update(rt::Runtime& runtime) {
  closeGone(runtime);
  const std::vector<Piece> now = pieces(runtime);
  for (auto it = dismissed_.begin(); it != dismissed_.end();)
    it = std::any_of(now.begin(), now.end(), [&](const Piece& p) { return p.serial == *it; }) ? std::next(it)
                                                                                              : dismissed_.erase(it);
  bool movedBack = false, moving = false;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    Shown& s = shown_[i];
    if (s.popup->takeConfigured() && s.moving) {
      // Moved: where the compositor put it is what it shows from now on.
      s.moving = false;
      const render::PixelRect parentView = s.parent ? shown_[*s.parent].view : render::PixelRect{};
      const int scale = renderer_.scale(), top = s.parent ? 0 : windowTop_;
      s.view = {parentView.x + s.popup->placed().x * scale, parentView.y + (s.popup->placed().y - top) * scale,
                s.view.w, s.view.h};
      s.popup->buffers().show(renderer_, s.view, {s.view});
    }
    const Piece* p = pieceOf(now, s);
    if (s.moving || s.popup->dismissed() || !p || p->screen.origin() == s.screen.origin()) {
      moving = moving || s.moving;
      continue;
    }
    render::PixelRect view;
    if (s.popup->reposition(placeOf(runtime, renderer_.pixelMap(runtime).rect(p->screen), s.parent, view))) {
      s.moving = moving = true;
      s.screen = p->screen;
      // The popups above it are made anew once it has moved, where their pieces are.
      closeFrom(i + 1);
    } else if (p->kind == Kind::Form) {
      // No moving a popup here: the form stays where its popup is, so the drag does nothing.
      if (rt::Form* f = runtime.formBySerial(p->serial)) {
        f->setPosition(f->position().translated(s.screen.origin() - p->screen.origin()));
        movedBack = true;
      }
    }
  }
  if (movedBack) runtime.flushPaint();
  if (moving) return;
  for (const Piece& piece : pieces(runtime))
    if (std::none_of(shown_.begin(), shown_.end(),
                     [&](const Shown& s) { return s.kind == piece.kind && s.serial == piece.serial; }))
      open(runtime, piece);
}

void PopupSet::paint(const rt::Runtime& runtime, const std::vector<render::PixelRect>& painted) {
  closeGone(runtime);
  for (Shown& s : shown_) {
    // One moving keeps its last frame until the compositor has moved it; a dismissed one
    // is unmapped, and takes no frame until dismissals() has acted on it.
    if (s.moving || s.popup->dismissed()) continue;
    std::vector<render::PixelRect> damage;
    for (const auto& area : painted)
      if (const render::PixelRect d = area.intersected(s.view); !d.empty()) damage.push_back(d);
    if (!damage.empty()) s.popup->buffers().show(renderer_, s.view, damage);
  }
}

void PopupSet::dismissals(rt::Runtime& runtime) {
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const Shown& s = shown_[i];
    if (!s.popup->dismissed()) continue;
    if (!first) first = i;
    // The bubble goes with what it speaks for.
    if (s.kind == Kind::Form) {
      if (rt::Form* f = runtime.formBySerial(s.serial); f && runtime.dropDown() == f) f->cancelWait();
      else dismissed_.insert(s.serial);
    } else {
      dismissMenuOrBox(runtime, s.kind);
    }
  }
  if (first) closeFrom(*first);
}

bool PopupSet::dismissedAny() const {
  return std::any_of(shown_.begin(), shown_.end(), [](const Shown& s) { return s.popup->dismissed(); });
}

std::optional<rt::Point> PopupSet::originOf(wl_surface* surface) const {
  for (const Shown& s : shown_)
    if (s.popup->surface() == surface) return rt::Point{s.view.x, s.view.y};
  return std::nullopt;
}

}  // namespace host
