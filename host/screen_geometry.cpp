#include "host/screen_geometry.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

#include "host/x_display.h"

namespace host {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* r) {
  return Reply<T>(r, &std::free);
}

std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* r) {
  if (!r || r->format != 32 || r->type != XCB_ATOM_CARDINAL) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
  return {values, values + xcb_get_property_value_length(r) / 4};
}

// _NET_WORKAREA has one rectangle per virtual desktop; the current one applies.
std::optional<render::PixelRect> currentWorkArea(const std::vector<std::uint32_t>& areas,
                                                 const std::vector<std::uint32_t>& current) {
  if (areas.size() < 4) return std::nullopt;
  std::size_t at = current.empty() ? 0 : 4 * static_cast<std::size_t>(current[0]);
  if (at + 4 > areas.size()) at = 0;
  return render::PixelRect{static_cast<int>(areas[at]), static_cast<int>(areas[at + 1]),
                           static_cast<int>(areas[at + 2]), static_cast<int>(areas[at + 3])};
}

bool holds(const render::PixelRect& r, PointerAt p) {
  return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom();
}

}  // namespace

ScreenGeometry readScreenGeometry(XDisplay& display) {
  xcb_connection_t* c = display.connection();
  const xcb_screen_t& screen = display.screen();
  // Every request first, then one wait. The monitors are asked for with the version in
  // the same batch: the server reads the version first, and a server older than 1.5
  // answers the monitors with an error, which is dropped.
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  const bool hasRandr = randr && randr->present;
  xcb_randr_query_version_cookie_t version{};
  xcb_randr_get_monitors_cookie_t monitors{};
  if (hasRandr) {
    version = xcb_randr_query_version(c, 1, 5);
    monitors = xcb_randr_get_monitors(c, screen.root, 1);
  }
  auto property = [&](Atom name) {
    return xcb_get_property(c, 0, display.root(), display.atom(name), XCB_ATOM_CARDINAL, 0, 1024);
  };
  const xcb_get_property_cookie_t areas = property(Atom::NetWorkarea);
  const xcb_get_property_cookie_t current = property(Atom::NetCurrentDesktop);
  const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(c, display.root());
  const bool answered = display.sync();

  ScreenGeometry g;
  // Once sync() has answered, the replies are in; after a failure they are not waited for.
  auto take = [&](auto fetch, auto cookie) {
    if (!answered) xcb_discard_reply(c, cookie.sequence);
    xcb_generic_error_t* error = nullptr;
    auto r = reply(answered ? fetch(c, cookie, &error) : nullptr);
    std::free(error);
    return r;
  };
  if (hasRandr) {
    auto v = take(xcb_randr_query_version_reply, version);
    auto m = take(xcb_randr_get_monitors_reply, monitors);
    if (v && m && (v->major_version > 1 || v->minor_version >= 5))
      for (auto it = xcb_randr_get_monitors_monitors_iterator(m.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
        const render::PixelRect r{it.data->x, it.data->y, it.data->width, it.data->height};
        if (r.empty()) continue;
        if (it.data->primary) g.monitors.insert(g.monitors.begin(), r);
        else g.monitors.push_back(r);
      }
  }
  if (g.monitors.empty()) g.monitors.push_back({0, 0, screen.width_in_pixels, screen.height_in_pixels});
  g.workArea = currentWorkArea(cardinals(take(xcb_get_property_reply, areas).get()),
                               cardinals(take(xcb_get_property_reply, current).get()));
  if (auto p = take(xcb_query_pointer_reply, pointer)) g.pointer = {p->root_x, p->root_y};
  return g;
}

render::PixelRect usableArea(const ScreenGeometry& geometry, PointerAt pointer) {
  render::PixelRect monitor = geometry.monitors.front();
  for (const auto& m : geometry.monitors)
    if (holds(m, pointer)) {
      monitor = m;
      break;
    }
  if (!geometry.workArea) return monitor;
  // Panels and docks take an edge of the screen, never half of it: a work area that
  // leaves less is a window manager's mistake, and would cut every window to it.
  const render::PixelRect usable = monitor.intersected(*geometry.workArea);
  return 2 * usable.w < monitor.w || 2 * usable.h < monitor.h ? monitor : usable;
}

PointerAt anchorPoint(const ScreenGeometry& geometry, const std::optional<render::PixelRect>& over) {
  return over ? PointerAt{over->x + over->w / 2, over->y + over->h / 2} : geometry.pointer;
}

std::optional<render::PixelRect> windowArea(XDisplay& display, std::uint32_t id) {
  xcb_connection_t* c = display.connection();
  const xcb_get_geometry_cookie_t size = xcb_get_geometry(c, id);
  // The geometry is relative to the parent (a window manager's frame): the root says where.
  const xcb_translate_coordinates_cookie_t place = xcb_translate_coordinates(c, id, display.root(), 0, 0);
  if (!display.sync()) {
    xcb_discard_reply(c, size.sequence);
    xcb_discard_reply(c, place.sequence);
    return std::nullopt;
  }
  auto g = reply(xcb_get_geometry_reply(c, size, nullptr));
  auto at = reply(xcb_translate_coordinates_reply(c, place, nullptr));
  if (!g || !at) return std::nullopt;
  return render::PixelRect{at->dst_x, at->dst_y, g->width, g->height};
}

}  // namespace host
