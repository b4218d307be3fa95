#include "host/desktop.h"

#include <algorithm>

#include "host/video.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace host {

// One piece's SDL window, with the texture that holds its part of the image.
class Desktop::Shown {
 public:
  // nullptr when SDL cannot make the window.
  static std::unique_ptr<Shown> open(const Piece& piece, SDL_Point at, const render::PixelRect& rect) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    // A menu belongs to the window that opened it: no taskbar entry, never the keyboard.
    if (piece.kind == Kind::Menu) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    if (piece.kind == Kind::Box) flags |= SDL_WINDOW_SKIP_TASKBAR;
    std::unique_ptr<Shown> s(new Shown(piece));
    s->window_ = SDL_CreateWindow(piece.title.c_str(), at.x, at.y, rect.w, rect.h, flags);
    if (s->window_) s->renderer_ = SDL_CreateRenderer(s->window_, -1, 0);
    if (!s->renderer_ || !s->fit(rect)) return nullptr;
    SDL_ShowWindow(s->window_);
    return s;
  }
  ~Shown() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool is(Kind kind, std::uint64_t serial) const { return kind_ == kind && serial_ == serial; }
  Kind kind() const { return kind_; }
  std::uint64_t serial() const { return serial_; }
  Uint32 id() const { return SDL_GetWindowID(window_); }
  const render::PixelRect& rect() const { return rect_; }
  bool stale() const { return stale_; }

  // Moves and sizes the window to `rect` (image pixels) at `at` on the desktop.
  void moveTo(SDL_Point at, const render::PixelRect& rect) {
    if (rect == rect_) return;
    SDL_SetWindowPosition(window_, at.x, at.y);
    if (rect.w != rect_.w || rect.h != rect_.h) SDL_SetWindowSize(window_, rect.w, rect.h);
    fit(rect);
  }
  void retitle(const std::string& title) {
    if (title != SDL_GetWindowTitle(window_)) SDL_SetWindowTitle(window_, title.c_str());
  }
  void raise() { SDL_RaiseWindow(window_); }
  void takeKeyboard() { SDL_SetWindowInputFocus(window_); }

  // Copies `area` (image pixels, inside the window) from the image.
  void upload(const render::Renderer& image, const render::PixelRect& area) {
    SDL_Rect local{area.x - rect_.x, area.y - rect_.y, area.w, area.h};
    const auto* bytes = reinterpret_cast<const Uint8*>(image.pixels());
    SDL_UpdateTexture(texture_, &local, bytes + area.y * image.stride() + area.x * 4, image.stride());
    stale_ = false;
  }
  void present() {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

 private:
  explicit Shown(const Piece& piece) : kind_(piece.kind), serial_(piece.serial) {}

  bool fit(const render::PixelRect& rect) {
    if (texture_ && (rect.w != rect_.w || rect.h != rect_.h)) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
    // Cairo's ARGB32 in native byte order is SDL's packed ARGB8888.
    if (!texture_)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, rect.w, rect.h);
    rect_ = rect;
    stale_ = true;
    return texture_ != nullptr;
  }

  Kind kind_;
  std::uint64_t serial_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  render::PixelRect rect_;
  bool stale_ = true;  // the texture lacks some of the window's image
};

std::unique_ptr<Desktop> Desktop::open(render::Renderer& renderer, DesktopRules rules, std::string& whyNot) {
  if (!startVideo(whyNot)) return nullptr;
  std::unique_ptr<Desktop> d(new Desktop(renderer, std::move(rules)));
  // The display the pointer is on; the first one if the pointer is on none.
  SDL_Point p;
  SDL_GetGlobalMouseState(&p.x, &p.y);
  int display = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&p, &bounds)) {
      display = i;
      break;
    }
  }
  if (SDL_GetDisplayUsableBounds(display, &d->usable_) != 0 || SDL_RectEmpty(&d->usable_)) {
    whyNot = std::string("the display's usable area is unknown: ") + SDL_GetError();
    return nullptr;
  }
  d->cursors_ = std::make_unique<Cursors>();
  SDL_StartTextInput();
  return d;
}

Desktop::Desktop(render::Renderer& renderer, DesktopRules rules) : renderer_(renderer), rules_(std::move(rules)) {}

Desktop::~Desktop() {
  shown_.clear();
  cursors_.reset();
  SDL_Quit();
}

rt::Rect Desktop::usableArea() const {
  // 7.5 twips to the pixel at scale 2: multiply before dividing.
  auto twips = [&](int pixels) { return pixels * render::TwipsPerPixel / renderer_.scale(); };
  return {twips(usable_.x), twips(usable_.y), twips(usable_.w), twips(usable_.h)};
}

rt::Point Desktop::pointer() const {
  SDL_Point p;
  SDL_GetGlobalMouseState(&p.x, &p.y);
  p.x = std::clamp(p.x, usable_.x, usable_.x + usable_.w - 1);
  p.y = std::clamp(p.y, usable_.y, usable_.y + usable_.h - 1);
  return render::PixelMap(renderer_.scale(), usableArea().origin()).screenPoint(p.x - usable_.x, p.y - usable_.y);
}

rt::Point Desktop::screenPoint(const rt::Runtime& runtime, Uint32, int, int) const {
  SDL_Point p;
  SDL_GetGlobalMouseState(&p.x, &p.y);
  return renderer_.pixelMap(runtime).screenPoint(p.x - usable_.x, p.y - usable_.y);
}

void Desktop::paint(const rt::Runtime& runtime, const std::vector<rt::Rect>& dirty) {
  renderer_.paint(runtime, dirty);
  sync(runtime, false);
  upload(renderer_.painted());
}

int Desktop::contentHeight(const rt::Object& text) const { return renderer_.contentHeight(text); }

void Desktop::update(rt::Runtime& runtime) {
  bool placed = false;
  for (rt::Form* f : runtime.forms()) {
    if (!f->visible() || hasWindow(Kind::Form, f->serial()) || !rules_.place) continue;
    rules_.place(runtime, *f);
    placed = true;
  }
  // Show the forms where they were placed, not where they were first painted.
  if (placed) runtime.flushPaint();
  sync(runtime, true);
  upload({});
}

std::vector<Desktop::Piece> Desktop::pieces(const rt::Runtime& runtime) const {
  std::vector<Piece> pieces;
  for (const rt::Form* f : runtime.forms())
    if (f->visible())
      pieces.push_back({Kind::Form, f->serial(), f->windowRect(), rules_.title ? rules_.title(*f) : f->title()});
  if (const rt::PopupMenu* m = runtime.openMenu()) pieces.push_back({Kind::Menu, 0, m->rect, ""});
  if (const rt::MessageBox* b = runtime.openMessageBox()) pieces.push_back({Kind::Box, 0, b->rect, b->title});
  return pieces;
}

void Desktop::sync(const rt::Runtime& runtime, bool open) {
  const render::PixelMap px = renderer_.pixelMap(runtime);
  // The usable area; the status strip the image has below it lies off it.
  const render::PixelRect usable = px.rect(runtime.application());
  std::vector<Uint32> before;
  for (const auto& s : shown_) before.push_back(s->id());

  std::vector<std::unique_ptr<Shown>> next;
  for (const Piece& piece : pieces(runtime)) {
    // A window dragged past the usable area's edge is cut there, as the image is.
    const render::PixelRect rect = px.rect(piece.screen).intersected(usable);
    if (rect.empty()) continue;
    const SDL_Point at{usable_.x + rect.x, usable_.y + rect.y};
    auto it = std::find_if(shown_.begin(), shown_.end(),
                           [&](const auto& s) { return s->is(piece.kind, piece.serial); });
    std::unique_ptr<Shown> s;
    if (it != shown_.end()) {
      s = std::move(*it);
      shown_.erase(it);
      s->moveTo(at, rect);
      s->retitle(piece.title);
    } else if (open) {
      s = Shown::open(piece, at, rect);
    }
    if (s) next.push_back(std::move(s));
  }
  shown_ = std::move(next);  // the windows of pieces no longer shown close here

  std::vector<Uint32> after;
  for (const auto& s : shown_) after.push_back(s->id());
  if (after == before) return;
  for (const auto& s : shown_) s->raise();
  // The frontmost form or box takes the keyboard, also after the window that had it has
  // gone (without a window manager nobody else would give it back).
  for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
    if ((*it)->kind() != Kind::Menu) {
      (*it)->takeKeyboard();
      break;
    }
}

void Desktop::upload(const std::vector<render::PixelRect>& painted) {
  if (!renderer_.pixels()) return;
  for (const auto& s : shown_) {
    bool changed = s->stale();
    if (changed) s->upload(renderer_, s->rect());
    else
      for (const auto& area : painted)
        if (render::PixelRect part = area.intersected(s->rect()); !part.empty()) {
          s->upload(renderer_, part);
          changed = true;
        }
    if (changed) s->present();
  }
}

Desktop::Shown* Desktop::find(Uint32 window) const {
  for (const auto& s : shown_)
    if (s->id() == window) return s.get();
  return nullptr;
}

bool Desktop::hasWindow(Kind kind, std::uint64_t serial) const {
  return std::any_of(shown_.begin(), shown_.end(), [&](const auto& s) { return s->is(kind, serial); });
}

void Desktop::refresh(Uint32 window) {
  if (Shown* s = find(window)) s->present();
}

void Desktop::closeRequested(rt::Runtime& runtime, Uint32 window) {
  const Shown* s = find(window);
  if (!s) return;
  switch (s->kind()) {
    case Kind::Form:
      // Not under a menu or a message box, nor behind another form's Wait.
      if (rt::Form* f = runtime.formBySerial(s->serial()); f && runtime.acceptsInput(*f)) f->close();
      return;
    case Kind::Menu:
      if (rt::PopupMenu* m = runtime.openMenu()) m->result = "";
      return;
    case Kind::Box:
      if (rt::MessageBox* b = runtime.openMessageBox()) b->closed = true;
      return;
  }
}

void Desktop::setPointer(rt::MouseShape shape) { cursors_->set(shape); }

}  // namespace host
