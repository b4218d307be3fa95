// The windows as a person sees them, measured from outside through the X server: a
// program is spawned and the screen's pixels are read until its window shows the picture
// it settles on; a key is sent with XTest and the pixels are read until they change.
// calpick and calshow (and the demo's request: a click on a date button until the picker
// is on screen, Return until it is gone) beside a GTK 3 calendar, a Qt 6 calendar and a
// bare Xlib client, with each process's peak memory, threads and libraries; ratios are to
// the GTK calendar. Run by scripts/bench.sh on an Xvfb of its own; never a test.
//
//   window_bench [--runs N] [--keys N] [--before APPS_DIR] [--wayland]
//
// --before adds the calpick and calshow of another build (say, the one before a change)
// to the table. DISPLAY must name the server to measure on, with no window manager; with
// --wayland, WAYLAND_DISPLAY names a wlroots compositor instead, and every program runs
// as its native client there (no bare X client then).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "screen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace window_bench;

// ---------------------------------------------------------------------------------------
// The bench's own connection: reads the screen, sends input, sees windows appear.

class Server : public Screen {
 public:
  Server() {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) {
      std::cerr << "window_bench: cannot open the display named by DISPLAY\n";
      std::exit(2);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(c_);
    right_ = keycode(0xff53);
    left_ = keycode(0xff51);
    return_ = keycode(0xff0d);
  }
  ~Server() override { xcb_disconnect(c_); }

  // A checksum of what the screen shows in `r`, read when the call returns.
  std::size_t pixels(const Rect& r) {
    const Reply img = read(r);
    if (!img) return 0;
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(xcb_get_image_data(img.get())),
                         static_cast<std::size_t>(xcb_get_image_data_length(img.get()))));
  }
  std::vector<std::uint32_t> image(const Rect& r) override {
    const Reply img = read(r);
    if (!img) return {};
    const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(img.get()));
    return {p, p + xcb_get_image_data_length(img.get()) / 4};
  }

  Rect bounds() override {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    return {0, 0, screen->width_in_pixels, screen->height_in_pixels};
  }
  void drain() override {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) std::free(e);
  }
  std::optional<std::pair<Rect, std::optional<double>>> nextWindow(Clock::time_point start,
                                                                   std::chrono::milliseconds settle) override {
    const auto mapped = nextMapped(5s);
    if (!mapped) return std::nullopt;
    return std::pair{mapped->second, untilSettled(mapped->second, start, settle)};
  }

  void key(Key k) override {
    const xcb_keycode_t code = k == Key::Right ? right_ : k == Key::Left ? left_ : return_;
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
  }
  void pointerTo(int x, int y) override {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    sync();
  }
  void click() override {
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
  }
  // The keyboard to the window under the pointer, as on a server nobody has set it on; a
  // program that took it leaves it with the root window when it ends.
  void keyboardFollowsPointer() override {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    sync();
  }

 private:
  // The time until `r` first shows what it shows once it has settled, from `start`;
  // samples for `settle` after the window appeared.
  std::optional<double> untilSettled(const Rect& r, Clock::time_point start, std::chrono::milliseconds settle) {
    std::vector<std::pair<double, std::size_t>> samples;
    const auto end = Clock::now() + settle;
    while (Clock::now() < end) {
      const std::size_t sum = pixels(r);
      samples.emplace_back(msSince(start), sum);
    }
    if (samples.empty()) return std::nullopt;
    const std::size_t final = samples.back().second;
    for (const auto& [t, sum] : samples)
      if (sum == final) return t;
    return std::nullopt;
  }

  // The next top-level window mapped, with where it is; nullopt after `limit`.
  std::optional<std::pair<xcb_window_t, Rect>> nextMapped(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        const bool map = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const xcb_window_t w = map ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
        std::free(e);
        if (!map) continue;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        if (!g) continue;
        const Rect r{g->x, g->y, g->width, g->height};
        std::free(g);
        return std::pair{w, r};
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left));
    }
  }

  xcb_keycode_t keycode(xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* m = xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    xcb_keycode_t found = 0;
    if (m) {
      const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(m);
      for (int k = 0; k < count && !found; ++k)
        for (int i = 0; i < m->keysyms_per_keycode; ++i)
          if (syms[k * m->keysyms_per_keycode + i] == sym) found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
      std::free(m);
    }
    return found;
  }
  void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  using Reply = std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)>;
  Reply read(const Rect& r) {
    return {xcb_get_image_reply(c_,
                                xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(r.x),
                                              static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.w),
                                              static_cast<std::uint16_t>(r.h), ~0u),
                                nullptr),
            std::free};
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_keycode_t right_ = 0, left_ = 0, return_ = 0;
};

// ---------------------------------------------------------------------------------------
// A measured process.

// A number that /proc/PID/status gives after `key`, 0 when it has none.
long statusOf(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}
int threadsOf(pid_t pid) { return static_cast<int>(statusOf(pid, "Threads:")); }
double peakKB(pid_t pid) { return static_cast<double>(statusOf(pid, "VmHWM:")); }

class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~Child() { end(); }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Ends the process; its peak resident memory in MB. Read from the process while it
  // lives: the peak the kernel reports at its end counts the bench's own, which the
  // spawned process shared until it ran its program.
  double end() {
    if (pid_ <= 0) return peakMB_;
    const double peak = peakKB(pid_) / 1024.0;
    kill(pid_, SIGTERM);
    int status = 0;
    rusage use{};
    if (wait4(pid_, &status, 0, &use) == pid_) peakMB_ = peak > 0 ? peak : static_cast<double>(use.ru_maxrss) / 1024.0;
    pid_ = -1;
    return peakMB_;
  }

 private:
  pid_t pid_ = -1;
  double peakMB_ = 0;
};

// The libraries of `pid` whose names hold one of `marks`.
std::string librariesOf(pid_t pid, const std::vector<std::string>& marks) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(in, line);) {
    const std::string name = fs::path(line.substr(line.find_last_of(' ') + 1)).filename().string();
    for (const auto& m : marks)
      if (name.find(m) != std::string::npos && std::find(found.begin(), found.end(), name) == found.end())
        found.push_back(name);
  }
  std::string out;
  for (const auto& f : found) out += (out.empty() ? "" : " ") + f;
  return out.empty() ? "none" : out;
}

std::size_t filesUnder(const fs::path& dir) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    ++n;
  return n;
}

// ---------------------------------------------------------------------------------------
// Figures.

struct Series {
  std::vector<double> values;
  void add(std::optional<double> v) {
    if (v) values.push_back(*v);
  }
  std::optional<double> median() const {
    if (values.empty()) return std::nullopt;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  std::string text(int decimals) const {
    if (values.empty()) return "-";
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*f (%.*f-%.*f)", decimals, *median(), decimals, *lo, decimals, *hi);
    return buf;
  }
};

struct Subject {
  Subject(std::string n, std::vector<std::string> a, bool d = false, std::vector<std::string> e = {})
      : name(std::move(n)), args(std::move(a)), env(std::move(e)), demo(d) {}
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> env;  // besides the bench's own
  bool demo = false;             // calshow: the request through its picker
  Series firstFrame, key, click, hide, peakMB, threads;
  std::string gl, dbus;
  std::size_t homeFiles = 0;
};

// The number of pixels in which two images of one area differ.
std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Time from `act` until `r` shows `want` (or, without it, anything other than what it
// showed before). A few pixels may differ from `want`: an antialiased line repainted in
// part is not always the same to the last bit.
std::optional<double> untilShows(Screen& x, const Rect& r, const std::function<void()>& act,
                                 const std::vector<std::uint32_t>* want = nullptr) {
  const std::vector<std::uint32_t> before = x.image(r);
  const std::size_t close = want ? want->size() / 200 : 0;
  const auto start = Clock::now();
  act();
  while (msSince(start) < 2000) {
    const std::vector<std::uint32_t> now = x.image(r);
    if (want ? differing(now, *want) <= close : differing(now, before) > 0) return msSince(start);
  }
  return std::nullopt;
}

// The smallest rectangle holding every pixel that differs between two images of `r`
// near (x, y) (screen pixels): it starts there and takes in each differing pixel within
// `gap` of it until it grows no more; with no point, every differing pixel.
Rect changed(const Rect& r, const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
             std::optional<std::pair<int, int>> near = std::nullopt, int gap = 16) {
  auto differs = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(r.w) + static_cast<std::size_t>(x);
    return i < a.size() && i < b.size() && a[i] != b[i];
  };
  // Inclusive bounds in `r`'s pixels.
  int l = r.w, t = r.h, rt = -1, bt = -1;
  bool any = false;
  if (near) l = rt = near->first - r.x, t = bt = near->second - r.y;
  for (bool grew = true; grew;) {
    grew = false;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        const bool inside = x >= l && x <= rt && y >= t && y <= bt;
        const bool close = !near || (x >= l - gap && x <= rt + gap && y >= t - gap && y <= bt + gap);
        if (inside || !close || !differs(x, y)) continue;
        l = std::min(l, x), t = std::min(t, y), rt = std::max(rt, x), bt = std::max(bt, y);
        grew = near.has_value();
        any = true;
      }
  }
  if (!any) return {};
  return {r.x + l, r.y + t, rt - l + 1, bt - t + 1};
}

// The pixel of the demo's first date button, in the window, from its layout headless.
std::optional<std::pair<int, int>> demoButton(const fs::path& calshow, const fs::path& scratch) {
  const fs::path dump = scratch / "layout.json";
  const std::string command = "'" + calshow.string() + "' --headless --dump '" + dump.string() + "' > /dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream in(dump);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  for (const auto& f : j["forms"]) {
    if (f["file"] != "Calshow") continue;
    const nlohmann::json* o = &f["root"];
    int x = 0, y = 0;
    for (const char* name : {"MainPage", "a_Tab1", "#Box58", "#Box34", "#Button35"}) {
      const nlohmann::json* next = nullptr;
      for (const auto& c : (*o)["objects"])
        if (c["name"] == name) next = &c;
      if (!next) return std::nullopt;
      o = next;
      x += (*o)["position"][0].get<int>();
      y += (*o)["position"][1].get<int>();
    }
    x += f["position"][0].get<int>() + (*o)["size"][0].get<int>() / 2 - j["application"]["position"][0].get<int>();
    y += f["position"][1].get<int>() + (*o)["size"][1].get<int>() / 2 - j["application"]["position"][1].get<int>();
    return std::pair{x / 15, y / 15};
  }
  return std::nullopt;
}

struct Options {
  int runs = 5;
  int keys = 20;
  std::optional<fs::path> before;
  bool wayland = false;
};

class Bench {
 public:
  Bench(const Options& o, const fs::path& scratch, Screen& screen) : o_(o), scratch_(scratch), x_(screen) {}

  // Each subject once a round: the machine's load, which changes over minutes, falls on
  // all of them alike.
  void run(std::vector<Subject>& subjects) {
    for (int i = 0; i < o_.runs; ++i) {
      std::cerr << "== round " << i + 1 << " of " << o_.runs << std::endl;
      for (auto& s : subjects) once(s, i == 0);
    }
  }

 private:
  std::vector<std::string> environment(const Subject& s, const fs::path& home) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      // The same for every program: no session bus to talk to, a home of its own (to see
      // what it writes there), the desktop's default scale.
      if (v.starts_with("HOME=") || v.starts_with("DBUS_SESSION_BUS_ADDRESS=") || v.starts_with("GDK_SCALE=") ||
          v.starts_with("XDG_"))
        continue;
      env.emplace_back(v);
    }
    env.push_back("HOME=" + home.string());
    if (o_.wayland) {
      // Where a Wayland client keeps its sockets and the like; the toolkits warn without one.
      const fs::path run = home / "run";
      fs::create_directories(run);
      fs::permissions(run, fs::perms::owner_all);
      env.push_back("XDG_RUNTIME_DIR=" + run.string());
    }
    env.insert(env.end(), s.env.begin(), s.env.end());
    return env;
  }

  void once(Subject& s, bool first) {
    const fs::path home = scratch_ / ("home-" + std::to_string(runCount_++));
    fs::create_directories(home);
    // calpick opens at the pointer: somewhere it fits whole.
    x_.pointerTo(400, 200);
    x_.keyboardFollowsPointer();
    x_.drain();
    const auto start = Clock::now();
    Child child(s.args, environment(s, home));
    if (!child.started()) {
      std::cerr << "window_bench: cannot start " << s.args[0] << "\n";
      return;
    }
    const auto shown = x_.nextWindow(start, 400ms);
    if (!shown) {
      std::cerr << "window_bench: no window from " << s.args[0] << "\n";
      return;
    }
    const Rect window = shown->first;
    s.firstFrame.add(shown->second);
    int threads = threadsOf(child.pid());

    if (s.demo) demo(s, window);
    else keys(s, window);

    threads = std::max(threads, threadsOf(child.pid()));
    s.threads.add(threads);
    if (first) {
      s.gl = librariesOf(child.pid(), {"libGL", "libEGL", "libLLVM", "libgbm", "_dri"});
      s.dbus = librariesOf(child.pid(), {"libdbus"});
    }
    s.peakMB.add(child.end());
    s.homeFiles = std::max(s.homeFiles, filesUnder(home));
  }

  // Right and Left in turn, each until the screen changes; `area` is where they show.
  void timeKeys(Series& into, const Rect& area) {
    for (int k = 0; k < o_.keys; ++k) {
      const Key code = k % 2 ? Key::Left : Key::Right;
      into.add(untilShows(x_, area, [&] { x_.key(code); }));
      std::this_thread::sleep_for(30ms);
    }
  }

  // Where a key changes `window`: the pixels one Right changes, then Left again.
  Rect keyArea(const Rect& window) {
    const auto before = x_.image(window);
    x_.key(Key::Right);
    std::this_thread::sleep_for(200ms);
    const Rect area = changed(window, before, x_.image(window));
    x_.key(Key::Left);
    std::this_thread::sleep_for(200ms);
    return area;
  }

  void keys(Subject& s, const Rect& window) {
    // The keyboard follows the pointer where the program has not taken it.
    x_.pointerTo(window.x + window.w / 2, window.y + window.h / 2);
    std::this_thread::sleep_for(50ms);
    const Rect area = keyArea(window);
    if (area.empty()) {
      std::cerr << "window_bench: " << s.name << " shows no change for a key\n";
      return;
    }
    timeKeys(s.key, area);
  }

  void demo(Subject& s, const Rect& window) {
    const auto button = demoButton(s.args[0], scratch_);
    if (!button) {
      std::cerr << "window_bench: no date button in " << s.name << "'s layout\n";
      return;
    }
    x_.pointerTo(window.x + button->first, window.y + button->second);
    std::this_thread::sleep_for(50ms);
    // One request first, to learn where the picker shows and what the field then holds.
    const Rect screen = x_.bounds();
    const auto empty = x_.image(screen);
    x_.click();
    std::this_thread::sleep_for(300ms);
    // The picker opens at the pointer. The same frame turns the demo's title bar gray, far
    // above: a large area whose every read would slow the sampling down.
    const Rect picker =
        changed(screen, empty, x_.image(screen), std::pair{window.x + button->first, window.y + button->second});
    x_.key(Key::Return);
    std::this_thread::sleep_for(300ms);
    if (picker.empty()) {
      std::cerr << "window_bench: no picker came up in " << s.name << "\n";
      return;
    }
    const std::vector<std::uint32_t> hidden = x_.image(picker);
    x_.click();
    std::this_thread::sleep_for(200ms);
    const std::vector<std::uint32_t> shown = x_.image(picker);
    x_.key(Key::Return);
    std::this_thread::sleep_for(200ms);
    for (int k = 0; k < std::max(1, o_.keys / 4); ++k) {
      s.click.add(untilShows(
          x_, picker, [&] { x_.click(); }, &shown));
      std::this_thread::sleep_for(50ms);
      if (k == 0) timeKeys(s.key, picker);
      s.hide.add(untilShows(
          x_, picker, [&] { x_.key(Key::Return); }, &hidden));
      std::this_thread::sleep_for(50ms);
    }
  }

  const Options& o_;
  fs::path scratch_;
  Screen& x_;
  int runCount_ = 0;
};

std::string ratio(const Series& a, const Series& b) {
  if (!a.median() || !b.median() || *b.median() == 0) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, " = %.2fx", *a.median() / *b.median());
  return buf;
}

int run(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&] {
      if (i + 1 >= argc) {
        std::cerr << "window_bench: " << a << " needs a value\n";
        std::exit(2);
      }
      return std::string(argv[++i]);
    };
    if (a == "--runs") o.runs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--keys") o.keys = std::max(2, std::atoi(value().c_str()) / 2 * 2);  // even: back where it began
    else if (a == "--before") o.before = value();
    else if (a == "--wayland") o.wayland = true;
    else {
      std::cerr << "usage: window_bench [--runs N] [--keys N] [--before APPS_DIR] [--wayland]\n";
      return 2;
    }
  }
  const fs::path scratch = fs::temp_directory_path() / ("window_bench-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const fs::path apps = DP_APPS_DIR;

  // Each toolkit on the server measured, whatever it would choose by itself.
  const bool w = o.wayland;
  std::vector<Subject> subjects;
  if (!w) subjects.emplace_back("bare Xlib client", std::vector<std::string>{DP_BARE_CLIENT});
  if (std::string(DP_GTK_CALENDAR).size())
    subjects.emplace_back("GTK 3 calendar", std::vector<std::string>{DP_GTK_CALENDAR}, false,
                          std::vector<std::string>{w ? "GDK_BACKEND=wayland" : "GDK_BACKEND=x11"});
  if (std::string(DP_QT_CALENDAR).size())
    subjects.emplace_back("Qt 6 calendar", std::vector<std::string>{DP_QT_CALENDAR}, false,
                          std::vector<std::string>{w ? "QT_QPA_PLATFORM=wayland" : "QT_QPA_PLATFORM=xcb"});
  auto ours = [&](const std::string& label, const fs::path& dir) {
    subjects.emplace_back("calpick" + label,
                          std::vector<std::string>{(dir / "calpick").string(), "--date", "10/1/1994"});
    subjects.emplace_back("calshow" + label, std::vector<std::string>{(dir / "calshow").string()}, true);
  };
  ours("", apps);
  if (o.before) ours(" (before)", *o.before);

  const std::unique_ptr<Screen> screen = w ? waylandScreen() : std::make_unique<Server>();
  Bench bench(o, scratch, *screen);
  bench.run(subjects);
  fs::remove_all(scratch);

  const Subject* gtk = nullptr;
  for (const auto& s : subjects)
    if (s.name == "GTK 3 calendar") gtk = &s;
  std::cout << "Medians of " << o.runs << " runs (min-max); times in ms, memory in MB\n";
  for (const auto& s : subjects) {
    std::cout << "\n" << s.name << "\n";
    std::cout << "  spawn to first frame   " << s.firstFrame.text(1)
              << (gtk ? ratio(s.firstFrame, gtk->firstFrame) : "") << "\n";
    std::cout << "  key to screen          " << s.key.text(2) << (gtk ? ratio(s.key, gtk->key) : "") << "\n";
    if (s.demo) {
      std::cout << "  click to picker shown  " << s.click.text(2) << "\n";
      std::cout << "  Return to picker gone  " << s.hide.text(2) << "\n";
    }
    std::cout << "  peak memory            " << s.peakMB.text(1) << (gtk ? ratio(s.peakMB, gtk->peakMB) : "") << "\n";
    std::cout << "  threads                " << s.threads.text(0) << "\n";
    std::cout << "  GL/LLVM libraries      " << s.gl << "\n";
    std::cout << "  libdbus                " << s.dbus << "\n";
    std::cout << "  files written in HOME  " << s.homeFiles << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "window_bench: " << e.what() << "\n";
    return 1;
  }
}
