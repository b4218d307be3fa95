#include "render/renderer.h"

#include <pixman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "render/canvas.h"
#include "render/chrome.h"
#include "render/draw.h"
#include "render/handles.h"
#include "render/overlays.h"
#include "render/windows.h"
#include "runtime/error.h"
#include "runtime/runtime.h"

namespace render {
namespace {

// The application window's own ground, where no form lies.
constexpr rt::Color kWorkspace{160, 160, 160};

// The form whose title bar shows it has the input. While a menu or a message box holds
// the input, that is the frontmost form, as the menu or box belongs to it.
const rt::Form* activeLook(const rt::Runtime& runtime) {
  if (!runtime.openMenu() && !runtime.openMessageBox()) return runtime.activeForm();
  auto forms = runtime.forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if ((*it)->visible()) return *it;
  return nullptr;
}

// The same pixels in rectangles that do not overlap: dirty areas widened to whole pixels
// may share a row or a column, and a text image blended twice there would come out darker.
std::vector<PixelRect> disjoint(const std::vector<PixelRect>& areas) {
  PixmanRegion region;
  for (const PixelRect& a : areas) pixman_region32_union_rect(region.get(), region.get(), a.x, a.y, a.w, a.h);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(region.get(), &n);
  std::vector<PixelRect> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    out.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1});
  return out;
}

}  // namespace

PixelRect checkedImageSize(const rt::Rect& app, int scale, bool paintedWhole) {
  const rt::Rect area = app.united({app.x, app.bottom(), app.w, rt::Runtime::StatusLineHeight});
  const PixelRect image = PixelMap(scale, app.origin()).rect(area);
  if (image.w > MaxImageSide || image.h > MaxImageSide ||
      (paintedWhole && std::int64_t{image.w} * image.h > MaxImagePixels))
    throw rt::Error("an application window of " + std::to_string(app.w) + "x" + std::to_string(app.h) +
                    " twips needs an image of " + pixelSize(image.w, image.h) + " at scale " + std::to_string(scale) +
                    "; the largest is " + std::to_string(MaxImageSide) + " pixels a side and " +
                    std::to_string(MaxImagePixels) + " in all");
  return image;
}

struct Renderer::Impl {
  explicit Impl(int s) : scale(s) {}

  void ensureSurface(const PixelRect& whole, std::vector<PixelRect>& areas) {
    if (surface && cairo_image_surface_get_width(surface.get()) == whole.w &&
        cairo_image_surface_get_height(surface.get()) == whole.h)
      return;
    surface.reset();
    SurfaceHandle made(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, whole.w), std::max(1, whole.h)));
    checkMade(cairo_surface_status(made.get()), "the application window's image of " + pixelSize(whole.w, whole.h));
    surface = std::move(made);
    areas = {whole};
  }

  // Title bars show which form takes input; that changes without any area being marked.
  void addTitleBarsIfActiveChanged(const rt::Runtime& runtime, const PixelMap& px, std::vector<PixelRect>& areas) {
    const rt::Form* active = activeLook(runtime);
    std::uint64_t serial = active ? active->serial() : 0;
    if (serial == activeSerial) return;
    for (std::uint64_t s : {activeSerial, serial})
      if (const rt::Form* f = s ? runtime.formBySerial(s) : nullptr; f && f->visible())
        areas.push_back(px.covering(titleBarRect(*f)));
    activeSerial = serial;
  }

  void paintAreas(const rt::Runtime& runtime, const PixelMap& px, const std::vector<PixelRect>& dirty) {
    const std::vector<PixelRect> areas = disjoint(dirty);
    cairo_surface_t* image = surface.get();
    const ContextHandle context(cairo_create(image));
    cairo_t* cr = context.get();
    checkMade(cairo_status(cr), "a Cairo context for the application window");
    PixelRect bounds = areas.front();
    for (const auto& a : areas) {
      cairo_rectangle(cr, a.x, a.y, a.w, a.h);
      bounds = bounds.united(a);
    }
    cairo_clip(cr);
    // The fills write the pixels themselves, between Cairo's own drawing. Marked dirty now
    // too, or Cairo, taking a new surface for clear still, would copy text images onto it
    // where it should blend them.
    cairo_surface_flush(image);
    cairo_surface_mark_dirty(image);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image));
    const int stride = cairo_image_surface_get_stride(image) / 4;
    const PixmanImageHandle target(pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(image),
                                                            cairo_image_surface_get_height(image), pixels,
                                                            cairo_image_surface_get_stride(image)));
    checkMade(target.get(), "the pixman image of the application window");
    // Marked dirty however the paint ends, so that Cairo never keeps a stale copy.
    struct MarkDirty {
      cairo_surface_t* s;
      ~MarkDirty() { cairo_surface_mark_dirty(s); }
    } markDirty{image};
    Canvas c{cr, px, text, pictures, bounds, areas, pixels, stride, target.get(), bounds};
    fillRect(c, px.rect(runtime.application()), kWorkspace);
    const rt::Form* active = activeLook(runtime);
    for (const rt::Form* f : runtime.forms())
      if (f->visible()) paintWindow(c, *f, f == active);
    if (!runtime.bubble().empty()) paintBubble(c, runtime.bubble(), runtime.bubbleAt(), runtime.bubbleRoom());
    if (const rt::PopupMenu* m = runtime.openMenu()) paintMenu(c, *m);
    if (const rt::MessageBox* b = runtime.openMessageBox()) paintMessageBox(c, *b);
    paintStatusStrip(c, statusStripRect(runtime), runtime.status());
  }

  int scale;
  SurfaceHandle surface;
  // Layouts are a cache: measuring for contentHeight may fill it.
  mutable TextLayouts text;
  Pictures pictures;
  std::vector<PixelRect> painted;
  std::uint64_t activeSerial = 0;
  std::uint64_t paints = 0;
};

Renderer::Renderer(int scale) {
  if (scale != 1 && scale != 2) throw rt::Error("renderer: scale " + std::to_string(scale) + " is not 1 or 2");
  impl_ = std::make_unique<Impl>(scale);
}

Renderer::~Renderer() = default;

PixelMap Renderer::pixelMap(const rt::Runtime& runtime) const {
  return PixelMap(impl_->scale, runtime.application().origin());
}

std::optional<PixelRect> Renderer::bubbleBox(const rt::Runtime& runtime) const {
  if (runtime.bubble().empty()) return std::nullopt;
  return render::bubbleBox(impl_->text, pixelMap(runtime), runtime.bubble(), runtime.bubbleAt(), runtime.bubbleRoom());
}

void Renderer::paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) {
  paintParts(runtime, dirty, nullptr);
}

void Renderer::paintShown(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty,
                          const std::vector<rt::Rect>& shown) {
  paintParts(runtime, dirty, &shown);
}

void Renderer::paintParts(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty,
                          const std::vector<rt::Rect>* shown) {
  Impl& m = *impl_;
  const PixelMap px = pixelMap(runtime);
  const PixelRect whole = checkedImageSize(runtime.application(), m.scale, shown == nullptr);
  std::vector<PixelRect> areas;
  areas.reserve(dirty.size());
  for (const auto& d : dirty) areas.push_back(px.covering(d));
  m.ensureSurface(whole, areas);
  m.addTitleBarsIfActiveChanged(runtime, px, areas);
  std::erase_if(areas, [&](PixelRect& a) {
    a = a.intersected(whole);
    return a.empty();
  });
  if (shown) {
    std::vector<PixelRect> seen;
    std::int64_t shownPixels = 0;
    for (const rt::Rect& part : *shown) {
      const PixelRect p = px.covering(part).intersected(whole);
      shownPixels += std::int64_t{p.w} * p.h;
      for (const PixelRect& a : areas)
        if (PixelRect r = a.intersected(p); !r.empty()) seen.push_back(r);
    }
    if (shownPixels > MaxImagePixels)
      throw rt::Error("the windows shown need " + std::to_string(shownPixels) + " pixels; the largest is " +
                      std::to_string(MaxImagePixels) + " in all");
    areas = std::move(seen);
  }
  m.painted = areas;
  if (areas.empty()) return;
  m.text.beginPaint();
  // Pictures are few; dropping the surfaces of freed ones now and then is enough.
  if (++m.paints % 64 == 0) m.pictures.sweep();
  m.paintAreas(runtime, px, areas);
}

void Renderer::paintAll(const rt::Runtime& runtime) { paint(runtime, {imageArea(runtime)}); }

void Renderer::checkApplication(const rt::Rect& app) const { checkedImageSize(app, impl_->scale); }

void Renderer::checkShownApplication(const rt::Rect& app) const { checkedImageSize(app, impl_->scale, false); }

int Renderer::contentHeight(const rt::Object& text) const {
  // Measured at scale 1 so that scrolling, which is model state, does not depend on the
  // scale a screen happens to use.
  return impl_->text.content(text, 1).logical().h * TwipsPerPixel;
}

int Renderer::menuItemWidth(const std::string& item) const {
  // At the scale it is drawn at, rounded up: hinted glyphs at scale 2 may take more than
  // twice their width at scale 1.
  const int scale = impl_->scale;
  return (menuItemTextWidth(impl_->text, item, scale) * TwipsPerPixel + scale - 1) / scale;
}

void Renderer::writePng(const rt::Runtime& runtime, const std::filesystem::path& file) {
  paintAll(runtime);
  cairo_status_t status = cairo_surface_write_to_png(impl_->surface.get(), file.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw rt::Error(file.string() + ": cannot write the screenshot: " + cairo_status_to_string(status));
}

void Renderer::writePng(const rt::Runtime& runtime, int fd, const std::filesystem::path& name) {
  paintAll(runtime);
  struct Sink {
    int fd;
    int error = 0;
  } sink{fd};
  const auto toFile = [](void* closure, const unsigned char* data, unsigned int length) {
    auto& to = *static_cast<Sink*>(closure);
    while (length > 0) {
      const ssize_t n = ::write(to.fd, data, length);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        to.error = n < 0 ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
      }
      data += n;
      length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(impl_->surface.get(), toFile, &sink);
  if (status != CAIRO_STATUS_SUCCESS)
    throw rt::Error(name.string() + ": cannot write the screenshot: " +
                    (sink.error ? std::strerror(sink.error) : cairo_status_to_string(status)));
}

int Renderer::scale() const { return impl_->scale; }

const std::uint32_t* Renderer::pixels() const {
  if (!impl_->surface) return nullptr;
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(impl_->surface.get()));
}

int Renderer::width() const { return impl_->surface ? cairo_image_surface_get_width(impl_->surface.get()) : 0; }
int Renderer::height() const { return impl_->surface ? cairo_image_surface_get_height(impl_->surface.get()) : 0; }
int Renderer::stride() const { return impl_->surface ? cairo_image_surface_get_stride(impl_->surface.get()) : 0; }
const std::vector<PixelRect>& Renderer::painted() const { return impl_->painted; }

}  // namespace render
