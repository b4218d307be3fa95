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

// The root window's CARDINAL property `name`, or nothing.
std::vector<std::uint32_t> cardinals(XDisplay& display, Atom name) {
  xcb_connection_t* c = display.connection();
  auto r = reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, display.root(), display.atom(name), XCB_ATOM_CARDINAL, 0, 1024), nullptr));
  if (!r || r->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  return {values, values + xcb_get_property_value_length(r.get()) / 4};
}

bool holds(const render::PixelRect& r, PointerAt p) {
  return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom();
}

}  // namespace

PointerAt pointerPosition(XDisplay& display) {
  xcb_connection_t* c = display.connection();
  auto r = reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, display.root()), nullptr));
  return r ? PointerAt{r->root_x, r->root_y} : PointerAt{};
}

std::vector<render::PixelRect> monitors(XDisplay& display) {
  xcb_connection_t* c = display.connection();
  const xcb_screen_t& screen = display.screen();
  std::vector<render::PixelRect> found;
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  if (randr && randr->present) {
    auto version = reply(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (version && (version->major_version > 1 || version->minor_version >= 5)) {
      auto r = reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen.root, 1), nullptr));
      if (r)
        for (auto it = xcb_randr_get_monitors_monitors_iterator(r.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
          const render::PixelRect m{it.data->x, it.data->y, it.data->width, it.data->height};
          if (m.empty()) continue;
          if (it.data->primary) found.insert(found.begin(), m);
          else found.push_back(m);
        }
    }
  }
  if (found.empty()) found.push_back({0, 0, screen.width_in_pixels, screen.height_in_pixels});
  return found;
}

render::PixelRect usableArea(XDisplay& display, PointerAt pointer) {
  const std::vector<render::PixelRect> all = monitors(display);
  render::PixelRect monitor = all.front();
  for (const auto& m : all)
    if (holds(m, pointer)) {
      monitor = m;
      break;
    }
  // _NET_WORKAREA has one rectangle per virtual desktop; the current one applies.
  const std::vector<std::uint32_t> area = cardinals(display, Atom::NetWorkarea);
  const std::vector<std::uint32_t> current = cardinals(display, Atom::NetCurrentDesktop);
  std::size_t at = current.empty() ? 0 : 4 * static_cast<std::size_t>(current[0]);
  if (at + 4 > area.size()) at = 0;
  if (area.size() < 4) return monitor;
  const render::PixelRect work{static_cast<int>(area[at]), static_cast<int>(area[at + 1]),
                               static_cast<int>(area[at + 2]), static_cast<int>(area[at + 3])};
  // Panels and docks take an edge of the screen, never half of it: a work area that
  // leaves less is a window manager's mistake, and would cut every window to it.
  const render::PixelRect usable = monitor.intersected(work);
  return 2 * usable.w < monitor.w || 2 * usable.h < monitor.h ? monitor : usable;
}

PointerAt anchorPoint(XDisplay& display, const std::optional<render::PixelRect>& over) {
  return over ? PointerAt{over->x + over->w / 2, over->y + over->h / 2} : pointerPosition(display);
}

std::optional<render::PixelRect> windowArea(XDisplay& display, std::uint32_t id) {
  xcb_connection_t* c = display.connection();
  auto g = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
  if (!g) return std::nullopt;
  // The geometry is relative to the parent (a window manager's frame): the root says where.
  auto at = reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, display.root(), 0, 0), nullptr));
  if (!at) return std::nullopt;
  return render::PixelRect{at->dst_x, at->dst_y, g->width, g->height};
}

}  // namespace host
