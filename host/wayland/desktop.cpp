#include "host/wayland/desktop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/wayland/connection.h"
#include "host/wayland/layer_shell.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace host {
namespace {

// How long the first frame waits for the pointer to enter the surface: the compositor
// says where it is at once, where it has a pointer at all.
constexpr auto PointerWait = std::chrono::milliseconds(300);
// The area's size where the compositor names no output.
constexpr rt::Size FallbackArea{1024, 768};

// Surface units from image pixels, rounded out.
render::PixelRect unitsOf(const render::PixelRect& r, int scale) {
  const int l = r.x / scale, t = r.y / scale;
  return {l, t, (r.right() + scale - 1) / scale - l, (r.bottom() + scale - 1) / scale - t};
}

}  // namespace

void WlDesktop::layerConfigured(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t w,
                                std::uint32_t h) {
  auto* d = static_cast<WlDesktop*>(data);
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  if (w > 0 && h > 0) {
    d->width_ = static_cast<int>(w);
    d->height_ = static_cast<int>(h);
  }
  d->layerConfigured_ = true;
}

void WlDesktop::layerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<WlDesktop*>(data)->layerClosed_ = true; }

WlDesktop::WlDesktop(WlConnection& connection, render::Renderer& renderer, DesktopRules rules, std::string appId)
    : connection_(connection), renderer_(renderer), rules_(std::move(rules)), appId_(std::move(appId)) {
  zwlr_layer_shell_v1* shell = connection.layerShell();
  if (!shell) {
    const rt::Size output = connection.outputSize();
    width_ = output.w > 0 ? output.w : FallbackArea.w;
    height_ = output.h > 0 ? output.h : FallbackArea.h;
    return;
  }
  static const zwlr_layer_surface_v1_listener onLayer = {.configure = layerConfigured, .closed = layerClosed};
  layerSurface_ = wl_compositor_create_surface(connection.compositor());
  // On the output the compositor chooses (the focused one, where the person works).
  layer_ = zwlr_layer_shell_v1_get_layer_surface(shell, layerSurface_, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                 appId_.c_str());
  zwlr_layer_surface_v1_add_listener(layer_, &onLayer, this);
  // Every edge, and no exclusive zone of its own: the usable area, panels left out.
  zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(layer_, 0, 0);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  wl_surface_commit(layerSurface_);
  while (!layerConfigured_ && connection.roundtrip()) {}
  if (!layerConfigured_ || width_ <= 0 || height_ <= 0) return;
  const int scale = renderer.scale();
  view_ = {0, 0, width_ * scale, height_ * scale};
  buffers_ = std::make_unique<SurfaceBuffers>(connection.shm(), layerSurface_, true, connection.fractionalViewporter());
  // A clear first frame maps the surface, which the pointer then enters: that is where
  // the picker opens. Nothing shows until the forms do.
  buffers_->show(renderer_, view_, {view_});
  if (!connection.pointer()) return;
  const auto until = std::chrono::steady_clock::now() + PointerWait;
  // Dispatched before each look: an enter read in the last pass is not seen until then,
  // and the poll would wait out the whole time for nothing.
  while (connection.dispatchPending() && connection.pointerAt().surface != layerSurface_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    wl_display* d = connection.display();
    if (wl_display_prepare_read(d) != 0) continue;
    wl_display_flush(d);
    pollfd fd{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) > 0) wl_display_read_events(d);
    else wl_display_cancel_read(d);
  }
  if (connection.pointerAt().surface == layerSurface_)
    pointer_ = rt::Point{static_cast<int>(connection.pointerAt().x), static_cast<int>(connection.pointerAt().y)};
}

WlDesktop::~WlDesktop() {
  bubble_.reset();
  buffers_.reset();
  toplevel_.reset();
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (layerSurface_) wl_surface_destroy(layerSurface_);
}

rt::Rect WlDesktop::usableArea() const {
  return {0, 0, width_ * render::TwipsPerPixel, height_ * render::TwipsPerPixel};
}

rt::Point WlDesktop::pointer() const {
  const rt::Point p = pointer_.value_or(rt::Point{width_ / 2, height_ / 2});
  const int scale = renderer_.scale();
  return render::PixelMap(scale, {0, 0})
      .screenPoint(std::clamp(p.x, 0, width_ - 1) * scale, std::clamp(p.y, 0, height_ - 1) * scale);
}

bool WlDesktop::admitted(const Piece& piece) const {
  return std::find(admitted_.begin(), admitted_.end(), piece) != admitted_.end();
}

void WlDesktop::paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) {
  // Only the pieces show the image; the rest of the output-sized image is never painted.
  std::vector<rt::Rect> shown;
  for (const Piece& piece : desktopPieces(runtime, rules_, &renderer_)) shown.push_back(piece.screen);
  renderer_.paintShown(runtime, dirty, shown);
  sync(runtime, renderer_.painted());
  syncBubble(runtime, renderer_.painted());
}

void WlDesktop::update(rt::Runtime& runtime) {
  bool placed = false;
  for (rt::Form* f : runtime.forms()) {
    if (!f->visible() || admitted({Kind::Form, f->serial(), {}, ""}) || !rules_.place) continue;
    rules_.place(runtime, *f);
    placed = true;
  }
  // Show the forms where they were placed, not where they were first painted.
  if (placed) runtime.flushPaint();
  admitted_ = desktopPieces(runtime, rules_);
  sync(runtime, {});
  syncBubble(runtime, {});
}

void WlDesktop::sync(const rt::Runtime& runtime, const std::vector<render::PixelRect>& painted) {
  const render::PixelMap px = renderer_.pixelMap(runtime);
  const render::PixelRect usable = px.rect(runtime.application());
  std::vector<render::PixelRect> parts;
  for (const Piece& piece : desktopPieces(runtime, rules_))
    if (admitted(piece))
      if (const render::PixelRect r = px.rect(piece.screen).intersected(usable); !r.empty()) parts.push_back(r);
  // A layer surface the compositor gave no size shows nothing; a toplevel waits for its
  // first piece.
  if ((layer_ && !buffers_) || (parts.empty() && !buffers_)) return;
  // Nothing shown before or now: the surface stays clear, and a commit would only hold a
  // buffer that the frame showing the first piece then waits for.
  if (parts.empty() && parts_.empty() && buffers_->shown()) return;
  const int scale = renderer_.scale();
  if (!layer_) {
    // The toplevel holds the pieces as they were when the set of them last changed; a
    // piece dragged later moves inside it, as the compositor alone moves windows.
    render::PixelRect around;
    for (const auto& p : parts) around = around.united(p);
    if (!toplevel_ && !around.empty()) {
      const render::PixelRect units = unitsOf(around, scale);
      toplevel_ = std::make_unique<Toplevel>(connection_, admitted_.empty() ? appId_ : admitted_.front().title, appId_,
                                             units.w, units.h);
      buffers_ = std::make_unique<SurfaceBuffers>(connection_.shm(), toplevel_->surface(), true,
                                                  connection_.fractionalViewporter());
      toplevel_->setScale(scale);
    }
    if (!toplevel_) return;
    if (parts.size() != parts_.size()) view_ = around;
    const render::PixelRect units = unitsOf(view_, scale);
    toplevel_->setFixedSize(units.w, units.h);
    if (!admitted_.empty()) toplevel_->setTitle(admitted_.front().title);
  }
  std::vector<render::PixelRect> damage = painted;
  if (parts != parts_) {
    damage.insert(damage.end(), parts_.begin(), parts_.end());
    damage.insert(damage.end(), parts.begin(), parts.end());
    // Input only over the forms: a click beside them goes to the windows below.
    wl_region* region = wl_compositor_create_region(connection_.compositor());
    for (const auto& p : parts) {
      const render::PixelRect u = unitsOf({p.x - view_.x, p.y - view_.y, p.w, p.h}, scale);
      wl_region_add(region, u.x, u.y, u.w, u.h);
    }
    wl_surface_set_input_region(layer_ ? layerSurface_ : toplevel_->surface(), region);
    wl_region_destroy(region);
    parts_ = parts;
  }
  if (damage.empty() && buffers_->shown()) return;
  if (!buffers_->shown()) damage.assign(1, view_);
  buffers_->show(renderer_, view_, damage, parts_);
}

void WlDesktop::syncBubble(const rt::Runtime& runtime, const std::vector<render::PixelRect>& painted) {
  std::optional<render::PixelRect> box;
  // Past the usable area the image has no pixels to show.
  const render::PixelRect usable = renderer_.pixelMap(runtime).rect(runtime.application());
  for (const Piece& piece : desktopPieces(runtime, rules_, &renderer_))
    if (piece.kind == Kind::Bubble && piece.shows && !piece.shows->intersected(usable).empty())
      box = piece.shows->intersected(usable);
  // Other words or another place make another bubble.
  if (box != bubbleBox_) {
    bubble_.reset();
    bubbleBox_.reset();
  }
  // A popup needs its parent on the screen.
  if (!box || !buffers_ || !buffers_->shown() || !(layer_ || toplevel_)) return;
  if (bubble_) {
    std::vector<render::PixelRect> damage;
    for (const auto& area : painted)
      if (const render::PixelRect d = area.intersected(bubbleView_); !d.empty()) damage.push_back(d);
    if (!damage.empty()) bubble_->buffers().show(renderer_, bubbleView_, damage);
    return;
  }
  const int scale = renderer_.scale();
  // Its box in the surface's units, rounded out; what it shows is the image on that grid.
  const render::PixelRect at = unitsOf({box->x - view_.x, box->y - view_.y, box->w, box->h}, scale);
  bubbleView_ = {view_.x + at.x * scale, view_.y + at.y * scale, at.w * scale, at.h * scale};
  // The compositor measures from the parent's window geometry, which takes in a title bar
  // of our own above the surface.
  const int top = toplevel_ && toplevel_->titleBarSurface() ? TitleBar::Height : 0;
  const render::PixelRect surface = unitsOf(view_, scale);
  const PopupPlace place{{at.x, at.y + top, at.w, at.h}, {at.x, at.y + top}, {surface.w, surface.h + top}, false};
  bubble_ = std::make_unique<Popup>(connection_, toplevel_ ? toplevel_->xdgSurface() : nullptr, place, std::nullopt,
                                    toplevel_ ? nullptr : layer_);
  bubble_->passInput();
  bubbleBox_ = box;
  bubble_->buffers().show(renderer_, bubbleView_, {bubbleView_});
}

rt::Point WlDesktop::screenPoint(const rt::Runtime& runtime, wl_surface* surface, double x, double y) const {
  // A title bar of the toplevel's own lies just above what it shows.
  if (toplevel_ && surface && surface == toplevel_->titleBarSurface()) y -= TitleBar::Height;
  const int scale = renderer_.scale();
  return renderer_.pixelMap(runtime).screenPoint(view_.x + static_cast<int>(std::floor(x * scale)),
                                                 view_.y + static_cast<int>(std::floor(y * scale)));
}

rt::Point WlDesktop::imageOrigin() const {
  // The surface shows the image from view_ on, below a title bar of the toplevel's own.
  const int bar = toplevel_ && toplevel_->titleBarSurface() ? TitleBar::Height * renderer_.scale() : 0;
  return {-view_.x, bar - view_.y};
}

bool WlDesktop::pressMoves(const rt::Runtime& runtime, rt::Point at, std::uint32_t serial) {
  const render::PixelMap px = renderer_.pixelMap(runtime);
  if (!toplevel_ || px.y(at.y) >= view_.y) return false;
  toplevel_->titleBarPressed((px.x(at.x) - view_.x) / renderer_.scale(), connection_.seat(), serial);
  return true;
}

bool WlDesktop::closeRequested(rt::Runtime&) {
  // The layer surface closes when its output goes; the toplevel when the person closes it.
  return layerClosed_ || (toplevel_ && toplevel_->takeCloseRequest());
}

}  // namespace host
