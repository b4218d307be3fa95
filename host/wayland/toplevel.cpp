#include "host/wayland/toplevel.h"

#include "host/wayland/connection.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace host {
void Toplevel::configured(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* t = static_cast<Toplevel*>(data);
  xdg_surface_ack_configure(surface, serial);
  // A later configure (focus, say) changes nothing drawn, but a compositor may hold the
  // window's next frame until a commit shows the ack; sway waits 200 ms for it.
  if (t->configured_) wl_surface_commit(t->surface_);
  t->configured_ = true;
}

void Toplevel::closed(void* data, xdg_toplevel*) { static_cast<Toplevel*>(data)->closeRequested_ = true; }

void Toplevel::toplevelConfigured(void* data, xdg_toplevel*, std::int32_t, std::int32_t, wl_array* states) {
  // The size is the window's own; the compositor's suggestion changes nothing. Whether
  // it takes the keyboard shows on a title bar of our own.
  auto* t = static_cast<Toplevel*>(data);
  bool active = false;
  const auto* state = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof *state; ++i)
    active = active || state[i] == XDG_TOPLEVEL_STATE_ACTIVATED;
  t->active_ = active;
  t->showTitleBar();
}

Toplevel::Toplevel(WlConnection& connection, const std::string& title, const std::string& appId, int w, int h)
    : title_(title) {
  static const xdg_surface_listener onSurface = {.configure = configured};
  static const xdg_toplevel_listener onToplevel = {
      .configure = toplevelConfigured,
      .close = closed,
      // Of later versions than the one bound.
      .configure_bounds = nullptr,
      .wm_capabilities = nullptr,
  };
  surface_ = wl_compositor_create_surface(connection.compositor());
  xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.shell(), surface_);
  xdg_surface_add_listener(xdgSurface_, &onSurface, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  xdg_toplevel_add_listener(toplevel_, &onToplevel, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, appId.c_str());
  if (zxdg_decoration_manager_v1* manager = connection.decorations()) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(manager, toplevel_);
    static const zxdg_toplevel_decoration_v1_listener onDecoration = {
        .configure =
            [](void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
              static_cast<Toplevel*>(data)->serverDecorated_ = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
            },
    };
    zxdg_toplevel_decoration_v1_add_listener(decoration_, &onDecoration, this);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  // Before the first commit: a tiling compositor floats a window of fixed size.
  if (w > 0 && h > 0) setFixedSize(w, h);
  wl_surface_commit(surface_);
  while (!configured_ && connection.roundtrip()) {}
  // The compositor's answer on decorations comes with the first configure; it is taken
  // as its last word.
  if (configured_ && !serverDecorated_ && connection.subcompositor()) {
    titleBar_ = std::make_unique<TitleBar>(connection, surface_);
    if (w_ > 0 && h_ > 0) applySize();
    showTitleBar();
  }
}

Toplevel::~Toplevel() {
  titleBar_.reset();
  if (decoration_) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
}

void Toplevel::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  xdg_toplevel_set_title(toplevel_, title.c_str());
  showTitleBar();
}

void Toplevel::setFixedSize(int w, int h) {
  if (w == w_ && h == h_) return;
  w_ = w;
  h_ = h;
  applySize();
  showTitleBar();
}

void Toplevel::setScale(int scale) {
  scale_ = scale;
  showTitleBar();
}

void Toplevel::applySize() {
  // The window's geometry, which the sizes are of, takes in a title bar of our own.
  const int bar = titleBar_ ? TitleBar::Height : 0;
  if (titleBar_) xdg_surface_set_window_geometry(xdgSurface_, 0, -bar, w_, h_ + bar);
  xdg_toplevel_set_min_size(toplevel_, w_, h_ + bar);
  xdg_toplevel_set_max_size(toplevel_, w_, h_ + bar);
}

void Toplevel::showTitleBar() {
  if (titleBar_) titleBar_->show(w_, scale_, title_, active_);
}

void Toplevel::titleBarPressed(double x, wl_seat* seat, std::uint32_t serial) {
  if (titleBar_ && titleBar_->onCloseBox(x)) closeRequested_ = true;
  else move(seat, serial);
}

void Toplevel::move(wl_seat* seat, std::uint32_t serial) {
  if (seat) xdg_toplevel_move(toplevel_, seat, serial);
}

bool Toplevel::takeCloseRequest() {
  const bool asked = closeRequested_;
  closeRequested_ = false;
  return asked;
}

}  // namespace host
