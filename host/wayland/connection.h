#pragma once
// One connection to the Wayland compositor and what every surface of a run shares of it:
// the globals the host binds, the outputs' scales, and the seat's keyboard and pointer,
// whose events go to whichever SeatListener is set. A protocol error or the compositor
// going away makes the connection lost, with the reason kept for the user.

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.h"

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct zwlr_layer_shell_v1;
struct wp_viewporter;

namespace host {

// What the seat's devices say, as the input source takes it.
class SeatListener {
 public:
  virtual ~SeatListener() = default;
  virtual void keymap(int fd, std::uint32_t size) = 0;
  virtual void keyboardEnter(wl_surface* surface) = 0;
  virtual void keyboardLeave() = 0;
  virtual void key(std::uint32_t key, bool pressed) = 0;
  virtual void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) = 0;
  virtual void repeatInfo(std::int32_t rate, std::int32_t delay) = 0;
  virtual void pointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) = 0;
  virtual void pointerLeave() = 0;
  virtual void motion(double x, double y) = 0;
  virtual void button(std::uint32_t serial, std::uint32_t button, bool pressed) = 0;
  // Wheel notches, up positive.
  virtual void wheel(int notches) = 0;
};

class WlConnection {
 public:
  // nullptr when there is no compositor to talk to, or it lacks what every window needs
  // (wl_compositor, wl_shm, xdg_wm_base), with the reason in `whyNot`.
  static std::unique_ptr<WlConnection> open(std::string& whyNot);
  ~WlConnection();
  WlConnection(const WlConnection&) = delete;
  WlConnection& operator=(const WlConnection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  xdg_wm_base* shell() const { return shell_; }
  // nullptr where the compositor does not offer them.
  zxdg_decoration_manager_v1* decorations() const { return decorations_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  wl_subcompositor* subcompositor() const { return subcompositor_; }
  // The viewporter where the compositor also scales surfaces by fractions
  // (fractional-scale-v1), for SurfaceScale; nullptr elsewhere.
  wp_viewporter* fractionalViewporter() const { return fractionalScale_ ? viewporter_ : nullptr; }
  wl_pointer* pointer() const { return pointer_; }
  wl_seat* seat() const { return seat_; }
  // The largest scale of the outputs, 1 without any.
  int outputScale() const;
  // The first output's size in surface units; 0 x 0 without any.
  rt::Size outputSize() const;
  // The display's name as WAYLAND_DISPLAY gives it, for messages.
  const std::string& name() const { return name_; }

  // Hands a new listener the keymap, repeat rate and modifiers the compositor sent before
  // it came: it sends the first two once, as the keyboard is made, and a listener without
  // them has no keys; the modifiers come once on entry, and a key held then counts.
  void setListener(SeatListener* listener);
  // Where the pointer last entered one of our surfaces, in its surface-local
  // coordinates; surface is nullptr until it has.
  struct PointerAt {
    wl_surface* surface = nullptr;
    double x = 0, y = 0;
    std::uint32_t serial = 0;
  };
  const PointerAt& pointerAt() const { return pointerAt_; }
  // The serial of the last button press or key press, which a popup's grab names; 0
  // before the first.
  std::uint32_t inputSerial() const { return inputSerial_; }

  // Sends what is queued and handles what came, waiting for nothing; false once lost.
  bool dispatchPending();
  // Waits until the compositor has handled everything sent so far; false once lost.
  bool roundtrip();
  bool lost() const { return wl_display_get_error(display_) != 0; }
  // What to tell the user once lost() is true: the protocol error with its interface and
  // message, or why the connection broke.
  std::string lostReason() const;

 private:
  WlConnection() = default;
  static const wl_registry_listener registryListener;
  static const wl_output_listener outputListener;
  static const wl_seat_listener seatListener;
  static const wl_keyboard_listener keyboardListener;
  static const wl_pointer_listener pointerListener;
  void bindGlobal(std::uint32_t name, const char* interface, std::uint32_t version);
  void seatCapabilities(std::uint32_t caps);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  // The compositor scales surfaces by fractions. The preferred scales it would tell
  // are not asked for: the renderer's scale is the run's, chosen before any surface.
  bool fractionalScale_ = false;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatVersion_ = 0;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  struct Output {
    wl_output* output;
    int scale;
    int w = 0, h = 0;  // its current mode, in pixels
  };
  std::vector<Output> outputs_;
  SeatListener* listener_ = nullptr;
  // The keyboard's last keymap (an open descriptor, -1 for none), repeat rate and
  // modifiers (depressed, latched, locked, group; none outside our surfaces), kept for
  // the next listener.
  int keymapFd_ = -1;
  std::uint32_t keymapSize_ = 0;
  std::int32_t repeatRate_ = -1, repeatDelay_ = 0;
  std::uint32_t modifiers_[4] = {};
  PointerAt pointerAt_;
  std::uint32_t inputSerial_ = 0;
  // The wheel: discrete steps came in this frame; the motion short of a notch.
  bool discreteSeen_ = false;
  double axisLeft_ = 0;
  std::string name_;
};

}  // namespace host
