// The window benchmark's view of a Wayland compositor: the output read with screencopy
// (each read a frame the compositor composes, without the cursor), keys from a virtual
// keyboard with a US keymap of its own, the mouse a virtual pointer.

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

#include "screen.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace window_bench {
namespace {

using namespace std::chrono_literals;

// Exits the process, so callers treat what follows a failed check as reached only on success and
// clean nothing up themselves; the exit status is 2.
[[noreturn]] void fail(const std::string& why) {
  std::cerr << "window_bench: " << why << "\n";
  std::exit(2);
}

// What sway's IPC says about the focused window: where its content is on the output.
std::optional<Rect> focusedContent() {
  FILE* p = popen("swaymsg -r -t get_tree 2> /dev/null", "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  // Exceptions are turned off for the parse: when swaymsg is absent or prints nothing, the result
  // is a discarded value, and the caller falls back to comparing pixels.
  const nlohmann::json tree = nlohmann::json::parse(out, nullptr, false);
  if (tree.is_discarded()) return std::nullopt;
  std::optional<Rect> found;
  // Held in a std::function because the lambda calls itself for the children of a node.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    // The app_id is asked for as well because a node that is not a window, such as an empty
    // workspace, can have the focus too.
    if (node.value("focused", false) && node.contains("app_id")) {
      const auto& r = node["rect"];
      const auto& w = node["window_rect"];
      // window_rect is relative to rect, so the two origins are added: a rect at x 100 with its
      // content at x 2 gives 102 on the output.
      found = Rect{r["x"].get<int>() + w["x"].get<int>(), r["y"].get<int>() + w["y"].get<int>(), w["width"].get<int>(),
                   w["height"].get<int>()};
    }
    for (const char* kids : {"nodes", "floating_nodes"})
      if (node.contains(kids))
        for (const auto& n : node[kids]) walk(n);
  };
  walk(tree);
  return found;
}

// All events are dispatched on the calling thread, inside the constructor's roundtrip, grab() and
// the roundtrips of input calls, so the listeners fill members and Shots without locks. The
// whole-output grab() keeps width_, height_ and frame_ in step; pointer motion, clipping and the
// search for changes depend on them.
class WaylandScreen : public Screen {
 public:
  WaylandScreen() {
    display_ = wl_display_connect(nullptr);
    if (!display_) fail("cannot connect to the compositor named by WAYLAND_DISPLAY");
    wl_registry_add_listener(wl_display_get_registry(display_), &registryListener, this);
    // Waits until the registry's first announcements have been handled; without it the six globals
    // would still be null at the check below.
    wl_display_roundtrip(display_);
    if (!shm_ || !output_ || !seat_ || !copier_ || !pointers_ || !keyboards_)
      fail("the compositor lacks wl_shm, an output, a seat, screencopy or virtual input");
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers_, seat_);
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards_, seat_);
    // The keymap has to precede any key event, since the virtual keyboard protocol refuses keys
    // from a keyboard without one.
    giveKeymap();
    grab();  // learns the output's size
    // Gives nextWindow() and changedArea() a picture to compare with even before the first
    // drain().
    ground_ = frame_;
  }
  ~WaylandScreen() override {
    // The buffers go before the connection they belong to. The members' own destructors run only
    // after this body, when the display is gone, and then find null pointers and do nothing.
    full_.release();
    region_.release();
    wl_display_disconnect(display_);
  }

  // Only `r` is copied: a whole output at every read would be most of a key's time.
  std::vector<std::uint32_t> image(const Rect& r) override {
    // Clips `r` to the output. With x -10 and w 50 on a wide enough output, `on` starts at 0 and
    // is 40 wide.
    const Rect on{std::max(0, r.x), std::max(0, r.y), std::min(r.x + r.w, width_) - std::max(0, r.x),
                  std::min(r.y + r.h, height_) - std::max(0, r.y)};
    // The result keeps the size of `r`, so that two images of one area compare pixel by pixel;
    // whatever lies off the output stays 0.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(std::max(0, r.w)) *
                                   static_cast<std::size_t>(std::max(0, r.h)));
    if (on.empty()) return out;
    grab(region_, &on);
    // The output is at scale 1: the copy has the region's size.
    for (int y = 0; y < std::min(on.h, region_.h); ++y) {
      const std::uint32_t* row = region_.row(y);
      // Shifts the copy by what was clipped at the top and left: for an `r` at x -10, the first
      // copied pixel lands in column 10.
      std::uint32_t* to = out.data() + static_cast<std::size_t>(y + on.y - r.y) * static_cast<std::size_t>(r.w) +
                          static_cast<std::size_t>(on.x - r.x);
      for (int x = 0; x < std::min(on.w, region_.w); ++x) to[x] = row[x] & 0xffffff;
    }
    return out;
  }

  Rect bounds() override { return {0, 0, width_, height_}; }

  // Makes the present output the ground: nextWindow() waits for a frame that differs from it, and
  // changedArea() measures against it. Call it before the program is started, or its window
  // becomes part of the ground.
  void drain() override {
    grab();
    ground_ = frame_;
  }

  std::optional<std::pair<Rect, std::optional<double>>> nextWindow(Clock::time_point start,
                                                                   std::chrono::milliseconds settle) override {
    do {
      // The five seconds count from `start`, the caller's moment of spawning, not from the entry
      // to this method.
      if (msSince(start) > 5000) return std::nullopt;
      grab();
    } while (frame_ == ground_);
    // Every frame from the first that differs, with when it came, until it has settled.
    std::vector<std::pair<double, std::size_t>> samples;
    // The settling time begins with the first differing frame, however long the program took to
    // show it.
    const auto end = Clock::now() + settle;
    do {
      // The frame in hand is recorded before the next is fetched, so its time excludes the wait
      // for that one. Hashes stand in for the frames, which saves keeping a whole output per
      // sample.
      samples.emplace_back(msSince(start), hash(frame_));
      grab();
    } while (Clock::now() < end);
    // The loop ends right after a grab, so its last frame is still unrecorded; it is the one taken
    // as settled.
    samples.emplace_back(msSince(start), hash(frame_));
    std::optional<double> shown;
    // Takes the earliest sample equal to the last. With pictures A, B, C, C at 40, 57, 73 and 90
    // ms the answer is 73. The last sample matches itself, so a time is found in any case.
    for (const auto& [t, sum] : samples)
      if (sum == samples.back().second) {
        shown = t;
        break;
      }
    // A window the compositor manages has its content where its IPC says; a surface of
    // the layer shell is not in its tree, and is where the pixels changed.
    std::optional<Rect> where = focusedContent();
    if (!where) where = changedArea();
    if (where->empty()) return std::nullopt;
    return std::pair{*where, shown};
  }

  void key(Key k) override {
    // These are evdev codes, as the protocol wants them, not keysyms; the keymap from giveKeymap()
    // turns them into symbols.
    const std::uint32_t code = k == Key::Right ? KEY_RIGHT : k == Key::Left ? KEY_LEFT : KEY_ENTER;
    zwp_virtual_keyboard_v1_key(keyboard_, ++time_, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_, ++time_, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Only flushes, without waiting for the compositor: the caller's clock is already running and
    // it starts reading pixels at once.
    wl_display_flush(display_);
  }
  void pointerTo(int x, int y) override {
    // The position is given as a fraction of an extent. With the output's size as the extent, x
    // and y are plain output pixels, which is why a whole grab must have set width_ and height_
    // first.
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, ++time_, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(width_),
                                            static_cast<std::uint32_t>(height_));
    zwlr_virtual_pointer_v1_frame(pointer_);
    // Waits until the compositor has handled the motion, so that a click or a key sent next finds
    // the pointer in its new place.
    wl_display_roundtrip(display_);
  }
  void click() override {
    // Press and release each end with a frame of their own, because events within one pointer
    // frame count as belonging together.
    for (auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
      zwlr_virtual_pointer_v1_button(pointer_, ++time_, BTN_LEFT, state);
      zwlr_virtual_pointer_v1_frame(pointer_);
    }
    wl_display_flush(display_);
  }

 private:
  static std::size_t hash(const std::vector<std::uint32_t>& v) {
    // Hashes the raw bytes, which works because grab() has cleared the unused top byte of the
    // pixels; stray bits there would make equal pictures look different.
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(std::uint32_t)));
  }

  // The bounds of what differs from the empty output.
  Rect changedArea() const {
    // The bounds start inside out, so the first differing pixel sets all four; r still at -1 means
    // nothing differed. They are inclusive, hence the + 1 below: columns 10 to 19 are 10 wide.
    int l = width_, t = height_, r = -1, b = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
        // One index serves both pictures, so frame_ and ground_ must come from an output of the
        // same size.
        if (frame_[i] == ground_[i]) continue;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
    return r < 0 ? Rect{} : Rect{l, t, r - l + 1, b - t + 1};
  }

  void giveKeymap() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Names the layout outright instead of taking the user's defaults, so the key codes sent mean
    // the same on any machine.
    const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
    // A failure at either step passes on as null, and the one check of `text` below covers them
    // all.
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (!text) fail("cannot make a keymap with xkbcommon");
    // The size counts the terminating zero, which belongs to the keymap text handed over.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("window_bench-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) fail("cannot hand the keymap over");
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
    wl_display_roundtrip(display_);
    close(fd);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
  }

  // A copy of the output or of a part of it, in a buffer made once for its size.
  struct Shot {
    wl_buffer* buffer = nullptr;
    void* data = nullptr;
    std::size_t size = 0;
    int w = 0, h = 0, stride = 0;
    bool flipped = false;
    ~Shot() { release(); }
    // Can be called repeatedly: the pointers are cleared, so the destructor or bufferFor() may
    // follow an explicit release. The null buffer also tells bufferFor() that the remembered size
    // no longer has memory behind it.
    void release() {
      if (buffer) wl_buffer_destroy(buffer);
      if (data) munmap(data, size);
      buffer = nullptr, data = nullptr;
    }
    // Row `y` from the top, 0xRRGGBB in the low 24 bits of each pixel.
    const std::uint32_t* row(int y) const {
      // The stride is in bytes and may exceed the width, so the step is made on a char pointer. In
      // a flipped copy of height 4, row 0 from the top is row 3 in memory.
      return reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(data) +
                                                    static_cast<std::ptrdiff_t>(flipped ? h - 1 - y : y) * stride);
    }
  };

  // One frame being copied.
  struct Copy {
    WaylandScreen* screen;
    Shot* shot;
    bool done = false, ok = false;
  };

  // The output's next frame into frame_.
  void grab() {
    grab(full_, nullptr);
    // The size is taken from the copy itself, so it follows the output at every whole grab.
    width_ = full_.w, height_ = full_.h;
    frame_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
      const std::uint32_t* row = full_.row(y);
      std::uint32_t* to = frame_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      for (int x = 0; x < width_; ++x) to[x] = row[x] & 0xffffff;
    }
  }

  // The output's next frame, or the part `r` of it (inside the output), into `shot`.
  void grab(Shot& shot, const Rect* r) {
    // The rest happens in frameListener while this loop dispatches: the buffer event gets memory
    // from bufferFor() and asks for the copy, flags notes the row order, and ready or failed ends
    // the wait.
    Copy copy{this, &shot};
    zwlr_screencopy_frame_v1* frame =
        r ? zwlr_screencopy_manager_v1_capture_output_region(copier_, 0, output_, r->x, r->y, r->w, r->h)
          : zwlr_screencopy_manager_v1_capture_output(copier_, 0, output_);
    zwlr_screencopy_frame_v1_add_listener(frame, &frameListener, &copy);
    while (!copy.done)
      if (wl_display_dispatch(display_) < 0) fail("the compositor went away");
    // A frame object serves a single copy, so it is destroyed here and the next grab asks for a
    // new one; the Shot's buffer stays for reuse.
    zwlr_screencopy_frame_v1_destroy(frame);
    if (!copy.ok) fail("the compositor would not copy its output");
  }

  // `shot`'s buffer at the size the compositor asks for.
  wl_buffer* bufferFor(Shot& shot, std::uint32_t format, int w, int h, int stride) {
    // Repeated reads of one size reuse the buffer, which keeps allocation and mapping out of the
    // timed reads.
    if (shot.buffer && w == shot.w && h == shot.h && stride == shot.stride) return shot.buffer;
    shot.release();
    shot.w = w, shot.h = h, shot.stride = stride;
    shot.size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
    const int fd = memfd_create("window_bench-frame", MFD_CLOEXEC);
    // A new memfd is empty; it needs its full length before it is mapped and written to.
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(shot.size)) != 0) fail("cannot make a buffer for the output");
    // Shared, so that what the compositor writes through its own mapping of the file shows up
    // here.
    shot.data = mmap(nullptr, shot.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shot.data == MAP_FAILED) fail("cannot map a buffer for the output");
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(shot.size));
    shot.buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, format);
    // The buffer keeps the pool's memory alive and the mapping outlasts the descriptor, so both
    // can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return shot.buffer;
  }

  // Static, because libwayland keeps the pointer to a listener rather than a copy of it.
  static const wl_registry_listener registryListener;
  static const zwlr_screencopy_frame_v1_listener frameListener;

  wl_display* display_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_output* output_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_screencopy_manager_v1* copier_ = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers_ = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  // Two buffers, so that alternating between whole-output and partial reads does not remake one at
  // each change of size.
  Shot full_, region_;
  int width_ = 0, height_ = 0;
  // A counter rather than a clock: it gives successive input events rising timestamps.
  std::uint32_t time_ = 0;
  // frame_ is the latest whole output and ground_ the one before the window came; image() leaves
  // both alone.
  std::vector<std::uint32_t> frame_, ground_;
};

const wl_registry_listener WaylandScreen::registryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
          auto* s = static_cast<WaylandScreen*>(data);
          // Globals are told apart by interface name. One that is not announced leaves its member
          // null, which the constructor checks after the roundtrip.
          auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
          auto bind = [&](const wl_interface& i, std::uint32_t most) {
            // Binds no higher than both sides know: an offer of 3 with `most` at 1 binds version
            // 1.
            return wl_registry_bind(registry, name, &i, std::min(version, most));
          };
          if (is(wl_shm_interface)) s->shm_ = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
          else if (is(wl_output_interface) && !s->output_)
            s->output_ = static_cast<wl_output*>(bind(wl_output_interface, 1));
          else if (is(wl_seat_interface) && !s->seat_) s->seat_ = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
          // Version 1: a frame is copied once its buffer is known, with no dmabuf offer.
          else if (is(zwlr_screencopy_manager_v1_interface))
            s->copier_ = static_cast<zwlr_screencopy_manager_v1*>(bind(zwlr_screencopy_manager_v1_interface, 1));
          else if (is(zwlr_virtual_pointer_manager_v1_interface))
            s->pointers_ =
                static_cast<zwlr_virtual_pointer_manager_v1*>(bind(zwlr_virtual_pointer_manager_v1_interface, 1));
          else if (is(zwp_virtual_keyboard_manager_v1_interface))
            s->keyboards_ =
                static_cast<zwp_virtual_keyboard_manager_v1*>(bind(zwp_virtual_keyboard_manager_v1_interface, 1));
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

// The events without work still get empty handlers, since libwayland aborts when an event arrives
// for which the listener holds null.
const zwlr_screencopy_frame_v1_listener WaylandScreen::frameListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t w, std::uint32_t h,
           std::uint32_t stride) {
          auto* copy = static_cast<Copy*>(data);
          // The copy is requested from within the event, as only now are the format, size and
          // stride known that the buffer must have.
          zwlr_screencopy_frame_v1_copy(frame, copy->screen->bufferFor(*copy->shot, format, static_cast<int>(w),
                                                                       static_cast<int>(h), static_cast<int>(stride)));
        },
    .flags =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
          // Set anew by the flags event of a copy, before ready, so row() reads the rows in the
          // order of the latest one.
          static_cast<Copy*>(data)->shot->flipped = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
        },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) { static_cast<Copy*>(data)->done = static_cast<Copy*>(data)->ok = true; },
    .failed = [](void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->done = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done = [](void*, zwlr_screencopy_frame_v1*) {},
};

}  // namespace

// The result is not null: when connecting or a needed global fails, the constructor ends the
// process instead.
std::unique_ptr<Screen> waylandScreen() { return std::make_unique<WaylandScreen>(); }

}  // namespace window_bench
