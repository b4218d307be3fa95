// calshow and calpick on a real Wayland compositor: sway, headless, with grim for the
// screenshots, wtype for the keys and test_pointer for the mouse. sway refuses to run as
// root, so as root the tests run it as a user of its own, made when missing. Where sway
// cannot run they skip, but for CI (CI set), where they must run.

#include <cairo.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "runtime/date.h"
#include "runtime/form.h"
#include "support/form_dump.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// The user sway runs as when the tests run as root.
constexpr char SwayUser[] = "solvane-sway";

std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The output of a shell command, or nullopt when it failed.
std::optional<std::string> output(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  return pclose(p) == 0 ? std::optional(out) : std::nullopt;
}

bool onPath(const std::string& tool) { return output("command -v " + tool + " >/dev/null 2>&1").has_value(); }

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Waits until `done` holds, for at most `limit`.
template <class F>
bool waitFor(F done, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A screenshot of the output, pixel by pixel.
class Shot {
 public:
  explicit Shot(const fs::path& png) : s_(cairo_image_surface_create_from_png(png.c_str())) {}
  ~Shot() { cairo_surface_destroy(s_); }
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(s_); }
  int height() const { return cairo_image_surface_get_height(s_); }
  // 0xRRGGBB; 0 outside.
  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= cairo_image_surface_get_height(s_)) return 0;
    const auto* row =
        cairo_image_surface_get_data(s_) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s_);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
  }

 private:
  cairo_surface_t* s_;
};

// Whether two colours are the same but for the compositor's rounding at a fractional scale.
bool alike(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 8) return false;
  return true;
}

// A headless sway with one output, its own runtime directory and its sockets.
class Sway {
 public:
  ~Sway() { stop(); }

  // Starts it with the output at `scale` and `resolution`; false with the reason when it
  // cannot run here.
  bool start(const fs::path& dir, const std::string& scale, const std::string& resolution, std::string& whyNot) {
    dir_ = dir;
    for (const char* tool : {"sway", "swaymsg", "grim", "wtype"})
      if (!onPath(tool)) {
        whyNot = std::string(tool) + " is not installed";
        return false;
      }
    std::string as;
    if (geteuid() == 0) {
      // Tests beside this one may be making it too: one of them wins, the others see it.
      const std::string user = SwayUser;
      if (!output("for i in 1 2 3 4 5 6 7 8 9 10; do id -u " + user +
                  " >/dev/null 2>&1 && exit 0; useradd --system "
                  "--no-create-home --shell /usr/sbin/nologin " +
                  user + " >/dev/null 2>&1 && exit 0; sleep 0.2; done; exit 1")) {
        whyNot = std::string("cannot make the user ") + SwayUser + " that sway runs as";
        return false;
      }
      as = std::string("runuser -u ") + SwayUser + " -- ";
    }
    const fs::path run = dir / "run";
    fs::create_directories(run);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    std::ofstream(dir / "config") << "output HEADLESS-1 resolution " << resolution << " scale " << scale << "\n"
                                  << "focus_follows_mouse no\n";
    if (geteuid() == 0 && !output("chown " + std::string(SwayUser) + " " + quoted(run.string()))) {
      whyNot = "cannot give the runtime directory to " + std::string(SwayUser);
      return false;
    }
    fs::permissions(run, fs::perms::owner_all);
    output("cd / && " + as + "env -i XDG_RUNTIME_DIR=" + quoted(run.string()) + " HOME=" + quoted(dir.string()) +
           " WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c " +
           quoted((dir / "config").string()) + " > " + quoted((dir / "sway.log").string()) + " 2>&1 &");
    const bool up = waitFor([&] {
      for (const auto& e : fs::directory_iterator(run))
        if (e.path().filename().string().starts_with("sway-ipc.")) ipc_ = e.path();
      return !ipc_.empty() && fs::exists(run / "wayland-1");
    });
    if (!up) {
      whyNot = "sway did not start: " + readFile(dir / "sway.log");
      return false;
    }
    socket_ = run / "wayland-1";
    // sway-ipc.UID.PID.sock
    const std::string name = ipc_.filename().string();
    pid_ = std::atoi(name.substr(name.rfind('.', name.size() - 6) + 1).c_str());
    return true;
  }

  // What a client of this compositor runs with: it alone, no X display.
  std::string env() const {
    return "env -u DISPLAY -u SOLVANE_BACKEND WAYLAND_DISPLAY=" + quoted(socket_.string()) +
           " SWAYSOCK=" + quoted(ipc_.string()) + " ";
  }
  // The output's size in surface units.
  std::pair<int, int> outputSize() const {
    const auto out = output(env() + "swaymsg -r -t get_outputs");
    if (!out) return {0, 0};
    const json o = json::parse(*out).at(0);
    return {o["rect"]["width"].get<int>(), o["rect"]["height"].get<int>()};
  }
  // The content of the toplevel with `appId`: where its surface is on the output.
  std::optional<std::pair<int, int>> windowAt(const std::string& appId) const {
    const auto out = output(env() + "swaymsg -r -t get_tree");
    if (!out) return std::nullopt;
    std::optional<std::pair<int, int>> found;
    std::function<void(const json&)> walk = [&](const json& node) {
      if (node.value("app_id", json()).is_string() && node["app_id"] == appId)
        found = {node["rect"]["x"].get<int>() + node["window_rect"]["x"].get<int>(),
                 node["rect"]["y"].get<int>() + node["window_rect"]["y"].get<int>()};
      for (const char* kids : {"nodes", "floating_nodes"})
        if (node.contains(kids))
          for (const auto& n : node[kids]) walk(n);
    };
    walk(json::parse(*out));
    return found;
  }
  bool screenshot(const fs::path& png) const { return output(env() + "grim " + quoted(png.string())).has_value(); }
  bool type(const std::string& keys) const {
    std::string args;
    for (std::size_t at = 0, end; at < keys.size(); at = end + 1) {
      end = keys.find(' ', at);
      if (end == std::string::npos) end = keys.size();
      args += " -k " + keys.substr(at, end - at) + " -s 50";
    }
    // A pause first: the seat's keyboard is new with each wtype, and a key that comes at
    // once goes before the surface has that keyboard.
    return output(env() + "wtype -s 200" + args).has_value();
  }
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    pid_ = -1;
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitFor([&] { return ::kill(pid_, 0) != 0; }, 3s);
    kill();
  }

 private:
  fs::path dir_, socket_, ipc_;
  int pid_ = -1;
};

// The seat's mouse, while it lives.
class Mouse {
 public:
  Mouse(const Sway& sway, const fs::path& log, std::pair<int, int> output) : log_(log) {
    pipe_ = popen((sway.env() + quoted(DP_TEST_POINTER) + " " + std::to_string(output.first) + " " +
                   std::to_string(output.second) + " > " + quoted(log.string()) + " 2>&1")
                      .c_str(),
                  "w");
    ok_ = pipe_ && answered(1);
  }
  ~Mouse() {
    if (pipe_) pclose(pipe_);
  }
  bool ok() const { return ok_; }
  // Sends one command and waits for the compositor to have taken it.
  bool send(const std::string& command) {
    if (!ok_) return false;
    std::fputs((command + "\n").c_str(), pipe_);
    std::fflush(pipe_);
    return answered(++sent_ + 1);
  }

 private:
  bool answered(int lines) const {
    return waitFor([&] {
      const std::string said = readFile(log_);
      return std::count(said.begin(), said.end(), '\n') >= lines;
    });
  }
  fs::path log_;
  FILE* pipe_ = nullptr;
  bool ok_ = false;
  int sent_ = 0;
};

// A program running in the background, its output and status in files.
class Background {
 public:
  Background(const Sway& sway, const fs::path& dir, const std::string& name, const std::string& command)
      : dir_(dir / name) {
    const std::string at = dir_.string();
    output("( " + sway.env() + command + " > " + quoted(at + ".out") + " 2> " + quoted(at + ".err") + " & echo $! > " +
           quoted(at + ".pid") + "; wait $!; echo $? > " + quoted(at + ".status") + " ) > /dev/null 2>&1 &");
  }
  // A program the test left running goes with it.
  ~Background() {
    if (!readFile(dir_.string() + ".status").empty()) return;
    if (const int pid = std::atoi(readFile(dir_.string() + ".pid").c_str()); pid > 0) ::kill(pid, SIGKILL);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  // The exit status, or nullopt when it has not ended within `limit`.
  std::optional<int> status(std::chrono::milliseconds limit = 10s) const {
    const fs::path file = dir_.string() + ".status";
    if (!waitFor([&] { return !readFile(file).empty(); }, limit)) return std::nullopt;
    return std::atoi(readFile(file).c_str());
  }
  std::string out() const { return readFile(dir_.string() + ".out"); }
  std::string err() const { return readFile(dir_.string() + ".err"); }

 private:
  fs::path dir_;
};

class Wayland : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override {
    sway_.stop();
    // What sway started may still write its last files as it goes: try for a second.
    for (int i = 0; i < 50; ++i) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
      if (!ec) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    fs::remove_all(dir_);
  }
  // Starts sway with its output at `scale`: false, with the test skipped or failed, when
  // it cannot.
  bool startSway(const std::string& scale = "1", const std::string& resolution = "1024x768") {
    std::string whyNot;
    if (sway_.start(dir_ / "sway", scale, resolution, whyNot)) return true;
    if (std::getenv("CI")) ADD_FAILURE() << whyNot;
    else skipped_ = whyNot;
    return false;
  }
  // Waits until the screenshot shows something other than the empty output at (x, y).
  bool shownAt(int x, int y) {
    const fs::path png = dir_ / "wait.png";
    std::uint32_t ground = 0;
    bool first = true;
    return waitFor([&] {
      if (!sway_.screenshot(png)) return false;
      Shot shot(png);
      if (!shot.ok()) return false;
      if (first) ground = shot.at(0, 0);
      first = false;
      return !alike(shot.at(x, y), ground);
    });
  }

  fs::path dir_ = fs::temp_directory_path() / ("wayland-e2e-" + std::to_string(getpid()));
  Sway sway_;
  std::string skipped_;
};

#define START_SWAY(...)                                \
  do {                                                 \
    if (!startSway(__VA_ARGS__)) {                     \
      if (!skipped_.empty()) GTEST_SKIP() << skipped_; \
      return;                                          \
    }                                                  \
  } while (0)

using dump::formIn;
using dump::objectAt;

std::string calpick(const std::string& args) { return quoted(DP_CALPICK) + " " + args; }

// calpick at the pointer, at each scale the output may have: the picker and its prompt
// begin where the pointer is, drawn at the output's scale; keys or a click on a day
// choose, Escape cancels.
struct PickerRun {
  const char* name;
  const char* scale;
  const char* keys;
  const char* printed;
  int status;
  const char* dayCell = nullptr;  // clicked instead of the keys
};
void PrintTo(const PickerRun& r, std::ostream* os) { *os << r.name; }

class WaylandPicker : public Wayland, public testing::WithParamInterface<PickerRun> {};

INSTANTIATE_TEST_SUITE_P(Scales, WaylandPicker,
                         testing::Values(PickerRun{"RightReturnAtScale1", "1", "Right Return", "10/2/1994\n", 0},
                                         PickerRun{"EscapeAtScale1", "1", "Escape", "", 1},
                                         PickerRun{"DownReturnAtScale2", "2", "Down Return", "10/8/1994\n", 0},
                                         PickerRun{"RightRightReturnAtScale150", "1.5", "Right Right Return",
                                                   "10/3/1994\n", 0},
                                         PickerRun{"AClickOnThe16thAtScale2", "2", "", "10/16/1994\n", 0, "#s22"}),
                         [](const testing::TestParamInfo<PickerRun>& info) { return std::string(info.param.name); });

TEST_P(WaylandPicker, CalpickOpensAtThePointerAndTakesTheChoice) {
  START_SWAY(GetParam().scale);
  const auto size = sway_.outputSize();
  Mouse mouse(sway_, dir_ / "mouse.log", size);
  ASSERT_TRUE(mouse.ok()) << readFile(dir_ / "mouse.log");
  ASSERT_TRUE(mouse.send("move 200 100"));
  const fs::path dump = dir_ / "calpick.json";
  Background run(sway_, dir_, "calpick",
                 calpick("--date 10/1/1994 --text 'Day of the meeting?' --dump " + quoted(dump)));
  const double scale = std::stod(GetParam().scale);
  // Inside the prompt, just below and right of the pointer, in the output's pixels.
  ASSERT_TRUE(shownAt(static_cast<int>(205 * scale), static_cast<int>(105 * scale))) << run.err();
  const fs::path png = dir_ / "picker.png";
  ASSERT_TRUE(sway_.screenshot(png));
  {
    Shot shot(png);
    ASSERT_TRUE(shot.ok());
    const std::uint32_t ground = shot.at(0, 0);
    EXPECT_TRUE(alike(shot.at(static_cast<int>(195 * scale), static_cast<int>(105 * scale)), ground))
        << "the picker begins left of the pointer";
    EXPECT_TRUE(alike(shot.at(static_cast<int>(205 * scale), static_cast<int>(95 * scale)), ground))
        << "the picker begins above the pointer";
  }
  if (const char* cell = GetParam().dayCell) {
    // Where the cell is in the picker, from the same start headless (which picks
    // nothing: status 1); the picker's top-left corner is at the pointer.
    const fs::path layout = dir_ / "layout.json";
    output(calpick("--headless --date 10/1/1994 --text 'Day of the meeting?' --dump " + quoted(layout)));
    std::ifstream lin(layout);
    const json first = json::parse(lin);
    const json* form = formIn(first, "Calpick");
    ASSERT_NE(form, nullptr);
    auto day = objectAt(*form, {"MainPage", "DATEBOX", "#Box3", "#Box4", "DrgBox", cell});
    ASSERT_TRUE(day) << cell;
    const int x = 200 + (day->second[0] + day->first["size"][0].get<int>() / 2) / 15;
    const int y = 100 + (day->second[1] + day->first["size"][1].get<int>() / 2) / 15;
    ASSERT_TRUE(mouse.send("move " + std::to_string(x) + " " + std::to_string(y)));
    ASSERT_TRUE(mouse.send("click"));
  } else {
    ASSERT_TRUE(sway_.type(GetParam().keys));
  }
  ASSERT_EQ(run.status(), GetParam().status) << run.err();
  EXPECT_EQ(run.out(), GetParam().printed);
  EXPECT_EQ(run.err(), "");
  if (GetParam().status != 0) return;
  std::ifstream in(dump);
  const json state = json::parse(in);
  const json* picker = formIn(state, "Calpick");
  ASSERT_NE(picker, nullptr);
  // Its window, prompt and all, with its top-left corner at the pointer (200, 100): 15
  // to the output's unit at every scale; the pointer is the middle of its pixel.
  EXPECT_NEAR((*picker)["position"][0].get<int>(), 200 * 15, 14);
  EXPECT_NEAR((*picker)["position"][1].get<int>(), 100 * 15, 14);
}

// A picker near the output's edges stays on it, pulled in by its own placement.
TEST_F(Wayland, CalpickNearTheCornerStaysOnTheOutput) {
  START_SWAY();
  const auto size = sway_.outputSize();
  Mouse mouse(sway_, dir_ / "mouse.log", size);
  ASSERT_TRUE(mouse.ok());
  ASSERT_TRUE(mouse.send("move " + std::to_string(size.first - 2) + " " + std::to_string(size.second - 2)));
  Background run(sway_, dir_, "calpick", calpick("--date 10/1/1994"));
  // The picker is pulled up and left to end 4 pixels inside the output.
  ASSERT_TRUE(shownAt(size.first - 6, size.second - 6)) << run.err();
  ASSERT_TRUE(sway_.type("Return"));
  EXPECT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(run.out(), "10/1/1994\n");
}

// --attach names an X window, which no Wayland client can find: the picker opens at the
// pointer as without it, and --verbose says why.
TEST_F(Wayland, CalpickIgnoresAttachAndSaysSo) {
  START_SWAY();
  Mouse mouse(sway_, dir_ / "mouse.log", sway_.outputSize());
  ASSERT_TRUE(mouse.ok());
  ASSERT_TRUE(mouse.send("move 200 100"));
  Background run(sway_, dir_, "calpick", calpick("--verbose --attach 0x5000007 --date 10/1/1994"));
  ASSERT_TRUE(shownAt(205, 105)) << run.err();
  ASSERT_TRUE(sway_.type("Return"));
  EXPECT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(run.out(), "10/1/1994\n");
  EXPECT_NE(run.err().find("calpick: --attach 0x5000007: ignored, as no program can know where another's windows are "
                           "on Wayland; the picker opens at the pointer\n"),
            std::string::npos)
      << run.err();
}

// A keyboard the seat had before calpick started, as a real one is: its keymap comes
// once, as calpick connects, and its keys must still type. wtype makes its keyboard
// first and types after its pause, by when calpick is up.
TEST_F(Wayland, CalpickTakesKeysFromAKeyboardOlderThanItself) {
  START_SWAY();
  Background keys(sway_, dir_, "wtype", "wtype -s 1500 -k Right -s 50 -k Return");
  std::this_thread::sleep_for(300ms);
  Background run(sway_, dir_, "calpick", calpick("--date 10/1/1994"));
  EXPECT_EQ(keys.status(), 0) << keys.err();
  EXPECT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(run.out(), "10/2/1994\n");
}

// A modifier held as calpick opens counts for the keys that follow: the compositor tells
// it once, as the keyboard enters, which comes while calpick waits for the pointer to
// enter, before it reads keys. Ctrl+Right is a month on.
TEST_F(Wayland, CalpickSeesAModifierHeldAsItOpens) {
  START_SWAY();
  Mouse mouse(sway_, dir_ / "mouse.log", sway_.outputSize());
  ASSERT_TRUE(mouse.ok()) << readFile(dir_ / "mouse.log");
  ASSERT_TRUE(mouse.send("move 200 100"));
  Background keys(sway_, dir_, "wtype", "wtype -M ctrl -s 1500 -k Right -m ctrl -s 50 -k Return");
  std::this_thread::sleep_for(300ms);
  Background run(sway_, dir_, "calpick", calpick("--date 10/1/1994"));
  EXPECT_EQ(keys.status(), 0) << keys.err();
  EXPECT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(run.out(), "11/1/1994\n");
}

// The compositor killed under a running picker: one line, status 2, no hang.
TEST_F(Wayland, TheCompositorGoingAwayEndsCalpickWithStatus2) {
  START_SWAY();
  Background run(sway_, dir_, "calpick", calpick("--date 10/1/1994"));
  ASSERT_TRUE(shownAt(512, 384)) << run.err();
  sway_.kill();
  ASSERT_EQ(run.status(), 2);
  EXPECT_EQ(run.out(), "");
  const std::string err = run.err();
  EXPECT_EQ(err.rfind("calpick: lost the connection to the Wayland compositor at ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// In calshow's window a press on a date box's button opens the picker where the pointer
// is; Return hands today back to the field.
TEST_F(Wayland, CalshowFetchesTodayFromThePickerAtThePointer) {
  START_SWAY();
  // Where the first date box's button is, from the same start headless.
  const fs::path layout = dir_ / "layout.json";
  ASSERT_TRUE(output(quoted(DP_CALSHOW) + " --headless --dump " + quoted(layout)));
  std::ifstream lin(layout);
  const json first = json::parse(lin);
  const json* demo = formIn(first, "Calshow");
  ASSERT_NE(demo, nullptr);
  auto button = objectAt(*demo, {"MainPage", "a_Tab1", "#Box58", "#Box34", "#Button35"});
  ASSERT_TRUE(button) << "no #Button35 on the first page";
  // The button's middle in the window's surface units, 15 twips to the unit.
  const int buttonX = ((*demo)["position"][0].get<int>() + button->second[0] + button->first["size"][0].get<int>() / 2 -
                       first["application"]["position"][0].get<int>()) /
                      15;
  const int buttonY = ((*demo)["position"][1].get<int>() + button->second[1] + button->first["size"][1].get<int>() / 2 -
                       first["application"]["position"][1].get<int>()) /
                      15;

  const fs::path dump = dir_ / "calshow.json";
  Background run(sway_, dir_, "calshow", quoted(DP_CALSHOW) + " --dump " + quoted(dump));
  std::optional<std::pair<int, int>> at;
  ASSERT_TRUE(waitFor([&] { return (at = sway_.windowAt("calshow")).has_value(); })) << run.err();
  // Placed once it shows: the tree has it before the compositor floats it.
  ASSERT_TRUE(shownAt(at->first + 10, at->second + 10));
  at = sway_.windowAt("calshow");
  ASSERT_TRUE(at);
  const auto size = sway_.outputSize();
  Mouse mouse(sway_, dir_ / "mouse.log", size);
  ASSERT_TRUE(mouse.ok());
  const int x = at->first + buttonX, y = at->second + buttonY;
  ASSERT_TRUE(shownAt(x, y));
  ASSERT_TRUE(mouse.send("move " + std::to_string(x) + " " + std::to_string(y)));
  ASSERT_TRUE(mouse.send("click"));
  std::this_thread::sleep_for(300ms);

  ASSERT_TRUE(sway_.type("Return"));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(output(sway_.env() + "swaymsg '[app_id=calshow] kill'"));
  ASSERT_EQ(run.status(), 0) << run.err();
  std::ifstream din(dump);
  const json after = json::parse(din);
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  const json* picker = formIn(after, "Calpick");
  ASSERT_NE(picker, nullptr) << "the picker was never opened";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto today = rt::Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  EXPECT_NE(after.dump().find("\"" + today.text() + "\""), std::string::npos) << "today is in no field";
}

// A drag from the application's ground, where no form lies, moves calshow's window: the
// compositor moves it, so that it can be moved where no title bar is drawn for it.
TEST_F(Wayland, DraggingTheGroundMovesCalshowsWindow) {
  START_SWAY();
  Background run(sway_, dir_, "calshow", quoted(DP_CALSHOW));
  std::optional<std::pair<int, int>> at;
  ASSERT_TRUE(waitFor([&] { return (at = sway_.windowAt("calshow")).has_value(); })) << run.err();
  ASSERT_TRUE(shownAt(at->first + 10, at->second + 10));
  const auto before = sway_.windowAt("calshow");
  ASSERT_TRUE(before);
  Mouse mouse(sway_, dir_ / "mouse.log", sway_.outputSize());
  ASSERT_TRUE(mouse.ok());
  // Left of the demo form, above the status line: the ground.
  const int x = before->first + 10, y = before->second + 250;
  ASSERT_TRUE(mouse.send("move " + std::to_string(x) + " " + std::to_string(y)));
  ASSERT_TRUE(mouse.send("press"));
  // The compositor moves the window from where the pointer is when calshow asks, which
  // it does once it has read the press.
  std::this_thread::sleep_for(200ms);
  for (const std::string& step :
       {"move " + std::to_string(x + 50) + " " + std::to_string(y + 20),
        "move " + std::to_string(x + 100) + " " + std::to_string(y + 50), std::string("release")})
    ASSERT_TRUE(mouse.send(step));
  std::optional<std::pair<int, int>> after;
  EXPECT_TRUE(waitFor([&] {
    after = sway_.windowAt("calshow");
    return after && after->first > before->first && after->second > before->second;
  })) << "the window is at "
      << (after ? after->first : -1) << ", " << (after ? after->second : -1);
}

// -- calshow: what opens over the window shows as the window's popups ------------------

// A form's window in a dump, in output units from the application's top-left corner, at
// scale 1: each edge rounded as the renderer rounds it.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
};
int unitsOf(int twips) { return twips >= 0 ? (2 * twips + 15) / 30 : -((-2 * twips + 14) / 30); }
std::optional<Box> formBox(const json& state, const std::string& file) {
  const json* f = formIn(state, file);
  if (!f) return std::nullopt;
  const int top = (*f)["titleBar"].get<bool>() ? rt::Form::TitleBarHeight : 0;
  const int x = (*f)["position"][0].get<int>() - state["application"]["position"][0].get<int>();
  const int y = (*f)["position"][1].get<int>() - top - state["application"]["position"][1].get<int>();
  const int w = (*f)["size"][0].get<int>(), h = (*f)["size"][1].get<int>() + top;
  return Box{unitsOf(x), unitsOf(y), unitsOf(x + w) - unitsOf(x), unitsOf(y + h) - unitsOf(y)};
}

// The middle of an object of `file`'s form, in units from the application's corner.
std::optional<std::pair<int, int>> middleOf(const json& state, const std::string& file,
                                            const std::vector<std::string>& path) {
  const json* f = formIn(state, file);
  if (!f) return std::nullopt;
  const auto o = objectAt(*f, path);
  if (!o) return std::nullopt;
  return std::pair{((*f)["position"][0].get<int>() + o->second[0] + o->first["size"][0].get<int>() / 2 -
                    state["application"]["position"][0].get<int>()) /
                       15,
                   ((*f)["position"][1].get<int>() + o->second[1] + o->first["size"][1].get<int>() / 2 -
                    state["application"]["position"][1].get<int>()) /
                       15};
}

// The text of the first date field, the one the first button fills.
std::string firstDate(const json& state) {
  const json* demo = formIn(state, "Calshow");
  if (!demo) return "no demo form";
  const auto field = objectAt(*demo, {"MainPage", "a_Tab1", "#Box58", "#Box34", "#Box36", "thedate"});
  return field ? field->first.value("text", std::string()) : "no field";
}

// The share of the pixels of a w x h box that differ between `a` at (ax, ay) and `b` at
// (bx, by), rows from `fromRow` down only. A pixel of `a` that one of `b` next to its own
// matches is the same: a form a fraction of a unit elsewhere has its objects' edges
// rounded a pixel apart.
double differing(const Shot& a, int ax, int ay, const Shot& b, int bx, int by, int w, int h, int fromRow = 0) {
  int differ = 0, all = 0;
  for (int y = fromRow; y < h; ++y)
    for (int x = 0; x < w; ++x, ++all) {
      bool same = false;
      for (int dy = -1; dy <= 1 && !same; ++dy)
        for (int dx = -1; dx <= 1 && !same; ++dx) same = alike(a.at(ax + x, ay + y), b.at(bx + x + dx, by + y + dy));
      if (!same) ++differ;
    }
  return all ? static_cast<double>(differ) / all : 1.0;
}

constexpr char FirstButton[] = "#Button35";
const std::vector<std::string> FirstButtonPath{"MainPage", "a_Tab1", "#Box58", "#Box34", FirstButton};
const std::vector<std::string> LowerRightButtonPath{"MainPage", "a_Tab1", "#Box58", "Box1", "#Button47"};
const std::vector<std::string> PickerDrgBox{"MainPage", "DATEBOX", "#Box3", "#Box4", "DrgBox"};

// calshow in a window on the compositor, with the seat's mouse, beside a headless run of
// the same start that says where things are.
class WaylandDemo : public Wayland {
 protected:
  // A headless calshow at `scale` that runs `script`: its state at the end, its picture
  // in headlessShot(name).
  json headless(const std::string& name, const std::string& script, int scale = 1) {
    const fs::path file = dir_ / (name + ".script"), dump = dir_ / (name + ".json");
    std::ofstream(file) << script;
    output(quoted(DP_CALSHOW) + " --scale " + std::to_string(scale) + " --script " + quoted(file.string()) +
           " --dump " + quoted(dump.string()) + " --screenshot " + quoted((dir_ / (name + ".png")).string()) +
           " > /dev/null 2>&1");
    std::ifstream in(dump);
    return json::parse(in, nullptr, false);
  }
  fs::path headlessShot(const std::string& name) const { return dir_ / (name + ".png"); }

  // Starts calshow (with `prefix` before it: an environment), moved to `moveTo` on the
  // output when given, and the mouse; false when either did not come.
  bool startDemo(std::optional<std::pair<int, int>> moveTo = std::nullopt, const std::string& prefix = "") {
    demo_.emplace(sway_, dir_, "calshow", prefix + quoted(DP_CALSHOW) + " --dump " + quoted(dump().string()));
    if (!waitFor([&] { return (window_ = sway_.windowAt("calshow")).has_value(); })) return false;
    if (!shownAt((window_->first + 10) * scale_, (window_->second + 10) * scale_)) return false;
    if (moveTo) {
      output(sway_.env() + "swaymsg '[app_id=calshow] move position " + std::to_string(moveTo->first) + " " +
             std::to_string(moveTo->second) + "'");
      const auto before = *window_;
      waitFor([&] { return (window_ = sway_.windowAt("calshow")) && *window_ != before; });
      std::this_thread::sleep_for(200ms);
    }
    window_ = sway_.windowAt("calshow");
    mouse_.emplace(sway_, dir_ / "mouse.log", sway_.outputSize());
    return window_ && mouse_->ok();
  }
  // Moves the mouse to (x, y) of the window, and clicks when asked.
  bool pointAt(std::pair<int, int> at, bool click = true) {
    return mouse_->send("move " + std::to_string(window_->first + at.first) + " " +
                        std::to_string(window_->second + at.second)) &&
           (!click || mouse_->send("click"));
  }
  bool screenshot(const std::string& name) { return sway_.screenshot(dir_ / (name + ".png")); }
  fs::path shot(const std::string& name) const { return dir_ / (name + ".png"); }
  // Closes calshow as the compositor's close does; its state at the end.
  json close() {
    output(sway_.env() + "swaymsg '[app_id=calshow] kill'");
    if (demo_->status() != 0) return json();
    std::ifstream in(dump());
    return json::parse(in, nullptr, false);
  }
  fs::path dump() const { return dir_ / "calshow.json"; }

  std::optional<Background> demo_;
  std::optional<Mouse> mouse_;
  std::optional<std::pair<int, int>> window_;
  int scale_ = 1;  // the output's: its pixels to a unit
};

// The picker opens at the pointer as a popup of calshow's window; near the output's edges
// the compositor flips it to stay whole on the output, where a picker drawn inside the
// window would be cut with it. Return hands the date to the field.
struct EdgeRun {
  const char* name;
  std::optional<std::pair<int, int>> moveTo;  // the window, partly off the output
  const std::vector<std::string>* button;
  int scale = 1;  // the output's, at twice the pixels so that it keeps its size in units
};
void PrintTo(const EdgeRun& r, std::ostream* os) { *os << r.name; }
class WaylandDemoEdge : public WaylandDemo, public testing::WithParamInterface<EdgeRun> {};

INSTANTIATE_TEST_SUITE_P(Edges, WaylandDemoEdge,
                         testing::Values(EdgeRun{"InsideTheOutput", std::nullopt, &FirstButtonPath},
                                         EdgeRun{"NearTheBottom", std::pair{100, 520}, &FirstButtonPath},
                                         EdgeRun{"NearTheRight", std::pair{580, 100}, &LowerRightButtonPath},
                                         EdgeRun{"NearTheBottomRightCorner", std::pair{580, 450},
                                                 &LowerRightButtonPath},
                                         EdgeRun{"InsideTheOutputAtScale2", std::nullopt, &FirstButtonPath, 2},
                                         EdgeRun{"NearTheBottomAtScale2", std::pair{100, 520}, &FirstButtonPath, 2}),
                         [](const testing::TestParamInfo<EdgeRun>& info) { return std::string(info.param.name); });

TEST_P(WaylandDemoEdge, ThePickerShowsWholeOnTheOutputAndHandsBackTheDate) {
  const int scale = scale_ = GetParam().scale;
  START_SWAY(std::to_string(scale), scale == 2 ? "2048x1536" : "1024x768");
  const std::string button = GetParam().button->back();
  const json opened = headless("opened", "click Calshow " + button + "\n", scale);
  const json chosen = headless("chosen", "click Calshow " + button + "\nkey Return\n");
  const auto pressAt = middleOf(opened, "Calshow", *GetParam().button);
  const auto stored = formBox(opened, "Calpick");
  ASSERT_TRUE(pressAt && stored);
  ASSERT_TRUE(startDemo(GetParam().moveTo)) << demo_->err();
  ASSERT_TRUE(pointAt(*pressAt));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(screenshot("picker"));
  ASSERT_TRUE(sway_.type("Return"));
  std::this_thread::sleep_for(300ms);
  const json after = close();
  ASSERT_TRUE(after.is_object()) << demo_->err();
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  EXPECT_EQ(firstDate(after), firstDate(chosen));
  // Where the picker was, from the window's corner: on the output, and all of it there.
  const auto box = formBox(after, "Calpick");
  ASSERT_TRUE(box);
  const auto size = sway_.outputSize();
  const int x = window_->first + box->x, y = window_->second + box->y;
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  EXPECT_LE(x + box->w, size.first);
  EXPECT_LE(y + box->h, size.second);
  // The mouse lands within a unit of where it is sent.
  if (!GetParam().moveTo) {
    EXPECT_NEAR(box->x, stored->x, 1) << "not at the pointer";
    EXPECT_NEAR(box->y, stored->y, 1) << "not at the pointer";
  }
  Shot onOutput(shot("picker")), alone(headlessShot("opened"));
  ASSERT_TRUE(onOutput.ok() && alone.ok());
  EXPECT_LT(differing(onOutput, x * scale, y * scale, alone, stored->x * scale, stored->y * scale, box->w * scale,
                      box->h * scale),
            0.05)
      << "the picker on the output is not the picker";
}

// Keys and clicks in the popup choose as they do headless; Escape and a press outside
// the picker, on the window or on the desktop, cancel it and take its popup away.
struct ChoiceRun {
  const char* name;
  const char* keys;                    // typed first, "" for none
  std::optional<std::string> dayCell;  // then clicked
  std::optional<std::pair<int, int>> pressOnOutput;
  bool pressOnTheWindowsGround = false;
  const char* headlessScript;  // the same choice, after the first button's click
};
void PrintTo(const ChoiceRun& r, std::ostream* os) { *os << r.name; }
class WaylandDemoChoice : public WaylandDemo, public testing::WithParamInterface<ChoiceRun> {};

INSTANTIATE_TEST_SUITE_P(
    Choices, WaylandDemoChoice,
    testing::Values(ChoiceRun{"RightAndReturn", "Right Return", {}, {}, false, "key Right\nkey Return\n"},
                    ChoiceRun{"AClickOnADay", "", std::string("#s22"), {}, false, "click Calpick #s22\n"},
                    ChoiceRun{"RightAndEscape", "Right Escape", {}, {}, false, "key Right\nkey Escape\n"},
                    ChoiceRun{
                        "RightAndAPressOnTheDesktop", "Right", {}, std::pair{20, 20}, false, "key Right\nkey Escape\n"},
                    ChoiceRun{"RightAndAPressOnTheWindowsGround", "Right", {}, {}, true, "key Right\nkey Escape\n"}),
    [](const testing::TestParamInfo<ChoiceRun>& info) { return std::string(info.param.name); });

TEST_P(WaylandDemoChoice, TheFieldGetsWhatTheSameChoiceGivesHeadless) {
  START_SWAY();
  const ChoiceRun& r = GetParam();
  const json opened = headless("opened", std::string("click Calshow ") + FirstButton + "\n");
  const json done = headless("done", std::string("click Calshow ") + FirstButton + "\n" + r.headlessScript);
  const auto pressAt = middleOf(opened, "Calshow", FirstButtonPath);
  const auto picker = formBox(opened, "Calpick");
  ASSERT_TRUE(pressAt && picker);
  ASSERT_TRUE(startDemo()) << demo_->err();
  ASSERT_TRUE(pointAt(*pressAt));
  std::this_thread::sleep_for(400ms);
  if (*r.keys) {
    ASSERT_TRUE(sway_.type(r.keys));
  }
  if (r.dayCell) {
    std::vector<std::string> path = PickerDrgBox;
    path.push_back(*r.dayCell);
    const auto cell = middleOf(opened, "Calpick", path);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(pointAt(*cell));
  }
  if (r.pressOnOutput) {
    ASSERT_TRUE(mouse_->send("move " + std::to_string(r.pressOnOutput->first) + " " +
                             std::to_string(r.pressOnOutput->second)) &&
                mouse_->send("click"));
  }
  // Left of the demo form, above the status line: no form there.
  if (r.pressOnTheWindowsGround) {
    ASSERT_TRUE(pointAt({10, 250}));
  }
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(screenshot("after"));
  const auto still = sway_.windowAt("calshow");
  const json after = close();
  ASSERT_TRUE(after.is_object()) << demo_->err();
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  EXPECT_EQ(firstDate(after), firstDate(done));
  EXPECT_FALSE((*formIn(after, "Calpick"))["visible"].get<bool>());
  EXPECT_EQ(still, window_) << "the press moved the window";
  // The popup went with the picker: its lower half, clear of the pointer and the
  // bubble, shows the window's picture as headless.
  Shot onOutput(shot("after")), alone(headlessShot("done"));
  ASSERT_TRUE(onOutput.ok() && alone.ok());
  EXPECT_LT(differing(onOutput, window_->first + picker->x, window_->second + picker->y, alone, picker->x, picker->y,
                      picker->w, picker->h, picker->h / 2),
            0.05)
      << "the picker's popup is still on the output";
}

// F1 in the picker shows the help form beside it, a popup of the picker's popup.
TEST_F(WaylandDemo, F1ShowsTheHelpFormBesideThePicker) {
  START_SWAY();
  const json helped = headless("helped", std::string("click Calshow ") + FirstButton + "\nkey F1\n");
  const auto pressAt = middleOf(helped, "Calshow", FirstButtonPath);
  const auto stored = formBox(helped, "Calhint");
  ASSERT_TRUE(pressAt && stored);
  ASSERT_TRUE(startDemo()) << demo_->err();
  ASSERT_TRUE(pointAt(*pressAt));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(sway_.type("F1"));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(screenshot("help"));
  const json after = close();
  ASSERT_TRUE(after.is_object()) << demo_->err();
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  const auto help = formBox(after, "Calhint"), picker = formBox(after, "Calpick");
  ASSERT_TRUE(help && picker) << "no help form";
  EXPECT_GE(help->x, picker->right()) << "not beside the picker";
  Shot onOutput(shot("help")), alone(headlessShot("helped"));
  ASSERT_TRUE(onOutput.ok() && alone.ok());
  EXPECT_LT(differing(onOutput, window_->first + help->x, window_->second + help->y, alone, stored->x, stored->y,
                      help->w, help->h),
            0.05)
      << "the help form on the output is not the help form";
}

// The picker's month menu is a popup of the picker's popup: it shows, and keys choose in
// it as headless.
TEST_F(WaylandDemo, TheMonthMenuOpensOverThePickerAndTakesKeys) {
  START_SWAY();
  const fs::path menuDump = dir_ / "menu-open.json", menuShot = dir_ / "menu-open.png";
  const std::string open = std::string("click Calshow ") + FirstButton + "\nclick Calpick month\n";
  const json opened = headless("opened", std::string("click Calshow ") + FirstButton + "\n");
  headless("menu", open + "dump " + menuDump.string() + "\nscreenshot " + menuShot.string() + "\n");
  const json chosen = headless("chosen", open + "key Down\nkey Down\nkey Return\nkey Return\n");
  std::ifstream min(menuDump);
  const json withMenu = json::parse(min, nullptr, false);
  ASSERT_TRUE(withMenu.is_object() && withMenu["menu"].is_object());
  const json& rect = withMenu["menu"]["rect"];
  const int ax = withMenu["application"]["position"][0].get<int>(),
            ay = withMenu["application"]["position"][1].get<int>();
  const Box menu{unitsOf(rect["position"][0].get<int>() - ax), unitsOf(rect["position"][1].get<int>() - ay),
                 unitsOf(rect["size"][0].get<int>()), unitsOf(rect["size"][1].get<int>())};
  std::vector<std::string> monthPath = PickerDrgBox;
  monthPath.back() = "month";
  const auto pressAt = middleOf(opened, "Calshow", FirstButtonPath), month = middleOf(opened, "Calpick", monthPath);
  ASSERT_TRUE(pressAt && month);
  ASSERT_TRUE(startDemo()) << demo_->err();
  ASSERT_TRUE(pointAt(*pressAt));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(pointAt(*month));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(screenshot("menu"));
  ASSERT_TRUE(sway_.type("Down Down Return Return"));
  std::this_thread::sleep_for(300ms);
  const json after = close();
  ASSERT_TRUE(after.is_object()) << demo_->err();
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  EXPECT_EQ(firstDate(after), firstDate(chosen));
  // Below its first items: the one under the pointer, which opened it, is lit on the
  // output and not headless. It opens at the pointer, which lands up to two units from
  // where it is sent.
  Shot onOutput(shot("menu")), alone(menuShot);
  ASSERT_TRUE(onOutput.ok() && alone.ok());
  double least = 1;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      least = std::min(least, differing(onOutput, window_->first + menu.x + dx, window_->second + menu.y + dy, alone,
                                        menu.x, menu.y, menu.w, menu.h, menu.h / 6));
  EXPECT_LT(least, 0.05) << "the menu on the output is not the month menu";
}

// Dragging the picker by its weekday header moves its popup where the compositor can
// move popups (xdg-shell 3); where it cannot (sway 1.7 has 2) the drag does nothing, and
// the picker goes on working.
TEST_F(WaylandDemo, DraggingThePickerMovesItOrDoesNothing) {
  START_SWAY();
  const json opened = headless("opened", std::string("click Calshow ") + FirstButton + "\n");
  const auto pressAt = middleOf(opened, "Calshow", FirstButtonPath);
  std::vector<std::string> header = PickerDrgBox;
  header.push_back("#Text76");
  const auto handle = middleOf(opened, "Calpick", header);
  const auto stored = formBox(opened, "Calpick");
  ASSERT_TRUE(pressAt && handle && stored);
  ASSERT_TRUE(startDemo(std::nullopt, "env WAYLAND_DEBUG=1 ")) << demo_->err();
  ASSERT_TRUE(pointAt(*pressAt));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(pointAt(*handle, false));
  ASSERT_TRUE(mouse_->send("press"));
  for (int step = 1; step <= 4; ++step)
    ASSERT_TRUE(pointAt({handle->first + 10 * step, handle->second + 5 * step}, false));
  ASSERT_TRUE(mouse_->send("release"));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(screenshot("dragged"));
  ASSERT_TRUE(sway_.type("Return"));
  std::this_thread::sleep_for(300ms);
  const json after = close();
  ASSERT_TRUE(after.is_object());
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  EXPECT_EQ(firstDate(after),
            firstDate(headless("chosen", std::string("click Calshow ") + FirstButton + "\nkey Return\n")));
  const std::string log = demo_->err();
  const std::size_t global = log.find("\"xdg_wm_base\", ");
  ASSERT_NE(global, std::string::npos);
  const int version = std::atoi(log.c_str() + global + 15);
  EXPECT_NE(log.find("get_popup("), std::string::npos) << "the picker was no popup";
  const auto box = formBox(after, "Calpick");
  ASSERT_TRUE(box);
  // The drag went 40 right and 20 down.
  const int movedX = version >= 3 ? 40 : 0, movedY = version >= 3 ? 20 : 0;
  EXPECT_NEAR(box->x, stored->x + movedX, 1) << "xdg-shell version " << version;
  EXPECT_NEAR(box->y, stored->y + movedY, 1) << "xdg-shell version " << version;
  Shot onOutput(shot("dragged")), alone(headlessShot("opened"));
  ASSERT_TRUE(onOutput.ok() && alone.ok());
  EXPECT_LT(differing(onOutput, window_->first + box->x, window_->second + box->y, alone, stored->x, stored->y, box->w,
                      box->h),
            0.05)
      << "the picker on the output is not the picker";
}

// The title bar drawn where the compositor draws none: weston, nested in the headless
// sway so that the seat's mouse reaches it, offers no xdg-decoration. The bar shows
// the title, a drag on it moves the window, and its close box closes it as the
// compositor's close does: calpick cancels, calshow ends.
// The bar's height in the output's units.
constexpr int TitleBarUnits = 20;

struct TitleBarRun {
  const char* name;
  bool calshow;
  int closedStatus;
};
void PrintTo(const TitleBarRun& r, std::ostream* os) { *os << r.name; }

class WaylandTitleBar : public Wayland, public testing::WithParamInterface<TitleBarRun> {};

INSTANTIATE_TEST_SUITE_P(Programs, WaylandTitleBar,
                         testing::Values(TitleBarRun{"Calpick", false, 1}, TitleBarRun{"Calshow", true, 0}),
                         [](const testing::TestParamInfo<TitleBarRun>& info) { return std::string(info.param.name); });

TEST_P(WaylandTitleBar, WithoutServerDecorationsTheWindowHasATitleBarOfItsOwn) {
  START_SWAY();
  if (!onPath("weston")) {
    if (std::getenv("CI")) ADD_FAILURE() << "weston is not installed";
    GTEST_SKIP() << "weston is not installed";
  }
  const auto size = sway_.outputSize();
  Mouse mouse(sway_, dir_ / "mouse.log", size);
  ASSERT_TRUE(mouse.ok());
  ASSERT_TRUE(mouse.send("move 5 " + std::to_string(size.second - 5)));
  const fs::path run = dir_ / "weston-run";
  fs::create_directories(run);
  fs::permissions(run, fs::perms::owner_all);
  // No panel to hide a window's top under, and a plain ground.
  std::ofstream(dir_ / "weston.ini") << "[shell]\npanel-position=none\nbackground-color=0xff204060\n";
  Background weston(sway_, dir_, "weston",
                    "env XDG_RUNTIME_DIR=" + quoted(run.string()) +
                        " weston --backend=wayland-backend.so --use-pixman --socket=nested --width=1000 --height=720"
                        " --config=" +
                        quoted((dir_ / "weston.ini").string()));
  ASSERT_TRUE(waitFor([&] { return fs::exists(run / "nested"); })) << weston.err();
  Background picker(sway_, dir_, "program",
                    "env WAYLAND_DISPLAY=" + quoted((run / "nested").string()) + " " +
                        (GetParam().calshow ? quoted(DP_CALSHOW) : calpick("--date 10/1/1994")));
  // The bar: the first row of a long run of a title bar's colour, active or not; weston
  // places the window where it likes.
  struct Bar {
    int x = 0, y = 0, w = 0;
  };
  const fs::path png = dir_ / "bar.png";
  auto findBar = [&]() -> std::optional<Bar> {
    if (!sway_.screenshot(png)) return std::nullopt;
    Shot shot(png);
    if (!shot.ok()) return std::nullopt;
    for (int y = 0; y < size.second; ++y)
      for (int x = 0, run = 0; x <= shot.width(); ++x) {
        const std::uint32_t c = shot.at(x, y);
        if (x < shot.width() && (c == 0x000080 || c == 0x808080)) {
          ++run;
        } else {
          if (run >= 100) return Bar{x - run, y, run};
          run = 0;
        }
      }
    return std::nullopt;
  };
  std::optional<Bar> bar;
  // weston starts its shell and keyboard clients before it shows any window: on a busy
  // machine that alone has taken longer than the usual five seconds.
  ASSERT_TRUE(waitFor([&] { return (bar = findBar()).has_value(); }, 15s)) << picker.err() << weston.err();
  {
    Shot shot(png);
    int white = 0;
    for (int y = bar->y; y < bar->y + TitleBarUnits; ++y)
      for (int x = bar->x; x < bar->x + 60; ++x) white += shot.at(x, y) == 0xffffff;
    EXPECT_GT(white, 20) << "no title on the bar";
  }
  const int x = bar->x + bar->w / 2, y = bar->y + TitleBarUnits / 2;
  // Towards the middle, so that the window stays on weston's output.
  const int dx = x < size.first / 2 ? 40 : -40, dy = y < size.second / 2 ? 30 : -30;
  for (const std::string& step : {"move " + std::to_string(x) + " " + std::to_string(y), std::string("press")})
    ASSERT_TRUE(mouse.send(step));
  std::this_thread::sleep_for(200ms);
  for (const std::string& step :
       {"move " + std::to_string(x + dx) + " " + std::to_string(y + dy),
        "move " + std::to_string(x + 2 * dx) + " " + std::to_string(y + 2 * dy), std::string("release")})
    ASSERT_TRUE(mouse.send(step));
  std::optional<Bar> moved;
  EXPECT_TRUE(waitFor([&] {
    moved = findBar();
    return moved && moved->x == bar->x + 2 * dx && moved->y == bar->y + 2 * dy;
  })) << "the bar is at "
      << (moved ? moved->x : -1) << ", " << (moved ? moved->y : -1) << ", was at " << bar->x << ", " << bar->y;
  if (moved) bar = moved;
  if (GetParam().calshow) {
    // The picker's popup, measured from the window's geometry, which takes in the bar:
    // it opens where it does headless, from the image's corner below the bar.
    const fs::path script = dir_ / "open.script", dump = dir_ / "open.json", alonePng = dir_ / "open.png";
    std::ofstream(script) << "click Calshow " << FirstButton << "\n";
    ASSERT_TRUE(output(quoted(DP_CALSHOW) + " --script " + quoted(script.string()) + " --dump " +
                       quoted(dump.string()) + " --screenshot " + quoted(alonePng.string()) + " > /dev/null 2>&1"));
    std::ifstream in(dump);
    const json opened = json::parse(in);
    const auto pressAt = middleOf(opened, "Calshow", FirstButtonPath);
    const auto pickerBox = formBox(opened, "Calpick");
    ASSERT_TRUE(pressAt && pickerBox);
    const int imageX = bar->x, imageY = bar->y + TitleBarUnits;
    ASSERT_TRUE(
        mouse.send("move " + std::to_string(imageX + pressAt->first) + " " + std::to_string(imageY + pressAt->second)));
    ASSERT_TRUE(mouse.send("click"));
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(sway_.screenshot(dir_ / "popup.png"));
    Shot onOutput(dir_ / "popup.png"), alone(alonePng);
    ASSERT_TRUE(onOutput.ok() && alone.ok());
    const int x = imageX + pickerBox->x, y = imageY + pickerBox->y;
    EXPECT_LT(differing(onOutput, x, y, alone, pickerBox->x, pickerBox->y, pickerBox->w, pickerBox->h), 0.05)
        << "the picker is not at " << x << ", " << y;
    // A press beside the popup, on weston's ground, dismisses it.
    ASSERT_TRUE(mouse.send("move " + std::to_string(x < size.first / 2 ? size.first - 20 : 20) + " " +
                           std::to_string(size.second - 20)));
    ASSERT_TRUE(mouse.send("click"));
    std::this_thread::sleep_for(300ms);
  }
  ASSERT_TRUE(mouse.send("move " + std::to_string(bar->x + bar->w - TitleBarUnits / 2) + " " +
                         std::to_string(bar->y + TitleBarUnits / 2)));
  ASSERT_TRUE(mouse.send("click"));
  ASSERT_EQ(picker.status(), GetParam().closedStatus) << picker.err();
  EXPECT_EQ(picker.out(), "");
  EXPECT_EQ(picker.err(), "");
}

// On Wayland the accessibility bus is the one the session bus names, never the one an X
// root window names, though DISPLAY names one too; and the forms' extents are in the
// window's coordinates, wherever the compositor put the window.
TEST_F(Wayland, AccessibilityFindsItsBusThroughTheSessionBusAlone) {
  START_SWAY();
  for (const char* tool : {"Xvfb", "xprop", "dbus-daemon", "gdbus", "/usr/libexec/at-spi-bus-launcher"})
    if (!onPath(tool)) {
      if (std::getenv("CI")) ADD_FAILURE() << tool << " is not installed";
      GTEST_SKIP() << tool << " is not installed";
    }
  // The system's Python, which has the distribution's pyatspi.
  const std::string python = "/usr/bin/python3";
  if (!output(python + " -c 'import pyatspi' 2>/dev/null")) {
    if (std::getenv("CI")) ADD_FAILURE() << "python3-pyatspi is not installed";
    GTEST_SKIP() << "python3-pyatspi is not installed";
  }
  // A session bus of the test's own, with the accessibility bus on it.
  const auto bus = output("dbus-daemon --session --fork --print-address=1 --print-pid=1");
  ASSERT_TRUE(bus);
  const std::string address = bus->substr(0, bus->find('\n'));
  struct Stop {
    int pid;
    ~Stop() {
      if (pid > 0) ::kill(pid, SIGTERM);
    }
  } stopBus{std::atoi(bus->substr(bus->find('\n') + 1).c_str())}, stopX{0};
  const std::string session = "DBUS_SESSION_BUS_ADDRESS=" + quoted(address) + " GSETTINGS_BACKEND=memory ";
  Background launcher(sway_, dir_, "launcher",
                      "env -u DISPLAY " + session + "/usr/libexec/at-spi-bus-launcher --launch-immediately");
  std::optional<std::string> a11yBus;
  ASSERT_TRUE(waitFor([&] {
    return (a11yBus = output("env " + session +
                             "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "
                             "org.a11y.Bus.GetAddress 2> /dev/null"))
        .has_value();
  }));
  // ('unix:path=...',)
  a11yBus = a11yBus->substr(a11yBus->find('\'') + 1, a11yBus->rfind('\'') - a11yBus->find('\'') - 1);
  // The launcher's bus outlives the launcher killed at the end, holding the test's output
  // open to whoever waits for its end (faketime does): it goes by its own pid, "(uint32 N,)".
  const auto a11yPid = output("gdbus call --address " + quoted(std::string(*a11yBus)) +
                              " --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method "
                              "org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.DBus");
  ASSERT_TRUE(a11yPid);
  Stop stopA11y{std::atoi(a11yPid->substr(std::min(a11yPid->find(' '), a11yPid->size())).c_str())};
  // An X display beside the compositor, whose root window names a bus of its own.
  const fs::path displayFile = dir_ / "display";
  const auto xPid = output("Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp -noreset 3> " +
                           quoted(displayFile.string()) + " > /dev/null 2>&1 & echo $!");
  ASSERT_TRUE(xPid);
  stopX.pid = std::atoi(xPid->c_str());
  ASSERT_TRUE(waitFor([&] { return readFile(displayFile).find('\n') != std::string::npos; }));
  const std::string display = ":" + readFile(displayFile).substr(0, readFile(displayFile).find('\n'));
  // What a screen reader reads: the demo form's window, where it is.
  std::ofstream(dir_ / "reader.py") << R"(
import sys, time, pyatspi
end = time.time() + float(sys.argv[1])
while time.time() < end:
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "calshow":
            for w in app:
                if w is not None and "Demo form" in w.name:
                    e = w.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(e.x, e.y)
                    sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
)";
  // Where the form lies in the image, from the same start headless.
  const fs::path layout = dir_ / "layout.json";
  ASSERT_TRUE(output(quoted(DP_CALSHOW) + " --headless --dump " + quoted(layout)));
  std::ifstream lin(layout);
  const json first = json::parse(lin);
  const json* demo = formIn(first, "Calshow");
  ASSERT_NE(demo, nullptr);
  const int formX = ((*demo)["position"][0].get<int>() - first["application"]["position"][0].get<int>()) / 15;
  const fs::path run = dir_ / "sway" / "run";
  fs::create_symlink(run / "wayland-1", run / "wayland-0");
  // A session bus with no accessibility service on it, nor one to start: the session
  // configuration but for its service directories.
  ASSERT_TRUE(output("sed 's|<standard_session_servicedirs */>||' /usr/share/dbus-1/session.conf > " +
                     quoted((dir_ / "bare.conf").string())));
  const auto bareBus = output("dbus-daemon --config-file=" + quoted((dir_ / "bare.conf").string()) +
                              " --fork --print-address=1 --print-pid=1");
  ASSERT_TRUE(bareBus);
  Stop stopBare{std::atoi(bareBus->substr(bareBus->find('\n') + 1).c_str())};
  const std::string bare = "DBUS_SESSION_BUS_ADDRESS=" + quoted(bareBus->substr(0, bareBus->find('\n'))) + " ";
  struct Row {
    const char* name;
    std::string env;      // how calshow finds the compositor, and the session bus if any
    std::string rootBus;  // what the root window names
    const char* says;     // with --verbose
  };
  const std::string reader =
      "env -u DISPLAY -u WAYLAND_DISPLAY " + session + python + " " + quoted((dir_ / "reader.py").string());
  for (const Row& row : {
           Row{"named", session, "unix:path=/nonexistent", "accessibility on"},
           // The AT-SPI library itself takes the root window's bus here, with DISPLAY set.
           Row{"by its socket", "-u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + quoted(run.string()) + " " + session,
               "unix:path=/nonexistent", "accessibility on"},
           // The root window's bus is a real one, but no session bus says so.
           Row{"without a session bus", "-u DBUS_SESSION_BUS_ADDRESS ", *a11yBus,
               "accessibility off: no session bus (DBUS_SESSION_BUS_ADDRESS is not set), and a Wayland screen"},
           Row{"without the accessibility service", bare, *a11yBus,
               "accessibility off: the session bus's org.a11y.Bus gave no accessibility bus: "},
       }) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(output("xprop -display " + display + " -root -f AT_SPI_BUS 8s -set AT_SPI_BUS " + quoted(row.rootBus)));
    Background calshow(
        sway_, dir_, "calshow",
        "env " + row.env + "DISPLAY=" + display + " SOLVANE_ACCESSIBILITY=1 " + quoted(DP_CALSHOW) + " --verbose");
    ASSERT_TRUE(waitFor([&] { return calshow.err().find(row.says) != std::string::npos; })) << calshow.err();
    const bool on = std::string_view(row.says) == "accessibility on";
    const auto read = output(reader + (on ? " 10" : " 1"));
    ASSERT_EQ(read.has_value(), on) << calshow.err();
    if (read) {
      int x = 0, y = 0;
      std::sscanf(read->c_str(), "%d %d", &x, &y);
      const auto window = sway_.windowAt("calshow");
      ASSERT_TRUE(window);
      EXPECT_NEAR(x, formX, 1) << "the window is at " << window->first << ", " << window->second;
      EXPECT_LT(y, (*demo)["position"][1].get<int>() / 15);
    }
    ASSERT_TRUE(output(sway_.env() + "swaymsg '[app_id=calshow] kill'"));
    EXPECT_EQ(calshow.status(), 0) << calshow.err();
  }
}

// -- the bubble: a popup of the surface it is over, whole where it reaches past it --------

// The bubble's box on the output: around the pixels of its fill, which nothing else has.
std::optional<Box> bubbleOn(const Shot& shot) {
  constexpr std::uint32_t Fill = 0xffffe1;
  std::optional<Box> box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.at(x, y) != Fill) continue;
      if (!box) box = Box{x, y, 1, 1};
      const int right = std::max(box->right(), x + 1), bottom = std::max(box->bottom(), y + 1);
      box->x = std::min(box->x, x);
      box->y = std::min(box->y, y);
      box->w = right - box->x;
      box->h = bottom - box->y;
    }
  return box;
}

// Whether the bubble's ring closes it on every side: no edge of a surface or of the
// output cut it.
bool ringed(const Shot& shot, const Box& b) {
  const int y = b.y + b.h / 2;
  if (b.x < 1 || b.y < 1 || b.right() >= shot.width() || b.bottom() >= shot.height()) return false;
  return alike(shot.at(b.x - 1, y), 0) && alike(shot.at(b.right(), y), 0) &&
         alike(shot.at(b.x + b.w / 2, b.y - 1), 0) && alike(shot.at(b.x + b.w / 2, b.bottom()), 0);
}

// A marked day in the picker's last column: its bubble, below the day, reaches past the
// picker and shows whole there, at each whole scale, and it goes when the highlight
// leaves the day.
struct BubbleScale {
  const char* name;
  const char* scale;
  const char* resolution;  // the output's, so that it keeps its size in units
};
void PrintTo(const BubbleScale& r, std::ostream* os) { *os << r.name; }
class WaylandBubble : public Wayland, public testing::WithParamInterface<BubbleScale> {};
INSTANTIATE_TEST_SUITE_P(Scales, WaylandBubble,
                         testing::Values(BubbleScale{"AtScale1", "1", "1024x768"},
                                         BubbleScale{"AtScale2", "2", "2048x1536"},
                                         BubbleScale{"AtScale150", "1.5", "1536x1152"}),
                         [](const testing::TestParamInfo<BubbleScale>& info) { return std::string(info.param.name); });

TEST_P(WaylandBubble, AMarkedDaysBubbleShowsWholePastThePickerAndGoesWithTheHighlight) {
  const double scale = std::stod(GetParam().scale);
  START_SWAY(GetParam().scale, GetParam().resolution);
  const auto size = sway_.outputSize();
  Mouse mouse(sway_, dir_ / "mouse.log", size);
  ASSERT_TRUE(mouse.ok());
  ASSERT_TRUE(mouse.send("move 200 100"));
  const fs::path days = dir_ / "days.txt", dump = dir_ / "calpick.json";
  std::ofstream(days) << "1994-10-15 Dentist, then lunch with the family\n";
  // The 15th is a Saturday, in the last column.
  Background run(sway_, dir_, "calpick",
                 calpick("--date 10/15/1994 --details " + quoted(days.string()) + " --dump " + quoted(dump.string())));
  std::optional<Box> bubble;
  const fs::path png = dir_ / "bubble.png";
  ASSERT_TRUE(waitFor([&] {
    if (!sway_.screenshot(png)) return false;
    Shot shot(png);
    return shot.ok() && (bubble = bubbleOn(shot)).has_value();
  })) << "no bubble; "
      << run.err();
  // The bubble's popup may come a frame after the picker.
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(sway_.screenshot(png));
  Shot shown(png);
  ASSERT_TRUE(shown.ok());
  bubble = bubbleOn(shown);
  ASSERT_TRUE(bubble);
  ASSERT_TRUE(sway_.type("Right"));
  std::this_thread::sleep_for(300ms);
  const fs::path gonePng = dir_ / "gone.png";
  ASSERT_TRUE(sway_.screenshot(gonePng));
  ASSERT_TRUE(sway_.type("Return"));
  ASSERT_EQ(run.status(), 0) << run.err();
  EXPECT_EQ(run.out(), "10/16/1994\n");
  std::ifstream in(dump);
  const auto picker = formBox(json::parse(in), "Calpick");
  ASSERT_TRUE(picker);
  EXPECT_TRUE(ringed(shown, *bubble)) << "cut at " << bubble->x << "," << bubble->y << " " << bubble->w << "x"
                                      << bubble->h;
  EXPECT_GT(bubble->right(), picker->right() * scale) << "it does not reach past the picker";
  EXPECT_GT(bubble->w, 150 * scale) << "the text is longer than that";
  EXPECT_GT(bubble->y, (picker->y + 60) * scale) << "below the third week";
  Shot gone(gonePng);
  ASSERT_TRUE(gone.ok());
  EXPECT_FALSE(bubbleOn(gone)) << "the bubble stayed";
}

// calshow's window reaching past the output's right edge: the bubble a right press on a
// date box shows there is slid back onto the output whole, over all that the window
// shows of it, where a bubble drawn in the window would be cut with it; it goes on the
// release.
TEST_F(WaylandDemo, ABubblePastTheOutputsEdgeComesBackOnItWhole) {
  START_SWAY();
  const json opened = headless("opened", "");
  const auto pressAt = middleOf(opened, "Calshow", FirstButtonPath);
  ASSERT_TRUE(pressAt);
  const auto size = sway_.outputSize();
  // The button 40 units inside the output: the bubble begins 16 right of the pointer.
  ASSERT_TRUE(startDemo(std::pair{size.first - pressAt->first - 40, 100})) << demo_->err();
  ASSERT_TRUE(pointAt(*pressAt, false));
  ASSERT_TRUE(mouse_->send("press right"));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(screenshot("held"));
  ASSERT_TRUE(mouse_->send("release right"));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(screenshot("released"));
  const json after = close();
  ASSERT_TRUE(after.is_object()) << demo_->err();
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  Shot held(shot("held")), released(shot("released"));
  ASSERT_TRUE(held.ok() && released.ok());
  const auto bubble = bubbleOn(held);
  ASSERT_TRUE(bubble) << "no bubble";
  EXPECT_TRUE(ringed(held, *bubble)) << "cut at " << bubble->x << "," << bubble->y << " " << bubble->w << "x"
                                     << bubble->h;
  EXPECT_LE(bubble->right(), size.first);
  EXPECT_GT(bubble->w, 60) << "the text is longer than that";
  EXPECT_FALSE(bubbleOn(released)) << "the bubble stayed";
}

// Where the compositor has no layer shell (weston, as GNOME), calpick is an ordinary
// window: it shows, with a bubble too, its time limit runs out as anywhere (status 5),
// and the compositor going away ends it with status 2.
TEST(WaylandWithout, ALayerShellCalpickIsAToplevel) {
  if (!onPath("weston")) {
    if (std::getenv("CI")) ADD_FAILURE() << "weston is not installed";
    GTEST_SKIP() << "weston is not installed";
  }
  const fs::path dir = fs::temp_directory_path() / ("weston-e2e-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all);
  const std::string env =
      "env -u DISPLAY -u SOLVANE_BACKEND XDG_RUNTIME_DIR=" + quoted(dir.string()) + " WAYLAND_DISPLAY=wayland-e2e ";
  output(env + "weston --backend=headless-backend.so --socket=wayland-e2e --width=1024 --height=768 > " +
         quoted((dir / "weston.log").string()) + " 2>&1 & echo $! > " + quoted((dir / "weston.pid").string()));
  const int weston = std::atoi(readFile(dir / "weston.pid").c_str());
  if (!waitFor([&] { return fs::exists(dir / "wayland-e2e"); })) {
    ADD_FAILURE() << "weston did not start: " << readFile(dir / "weston.log");
  } else {
    const fs::path err = dir / "err.txt";
    const auto timedOut = output(env + calpick("--timeout 1") + " 2> " + quoted(err.string()) + "; echo $?");
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(*timedOut, "5\n") << readFile(err);
    EXPECT_EQ(readFile(err), "");
    // A marked day's bubble is a popup of that window: shown with no protocol error.
    const fs::path days = dir / "days.txt";
    std::ofstream(days) << "1994-10-15 Dentist, then lunch with the family\n";
    const auto bubbled = output(env + calpick("--timeout 1 --date 10/15/1994 --details " + quoted(days.string())) +
                                " 2> " + quoted(err.string()) + "; echo $?");
    ASSERT_TRUE(bubbled);
    EXPECT_EQ(*bubbled, "5\n") << readFile(err);
    EXPECT_EQ(readFile(err), "");
    // Shown for a second, then the compositor goes.
    const fs::path status = dir / "status.txt";
    output("( " + env + calpick("--timeout 30") + " 2> " + quoted(err.string()) + "; echo $? > " +
           quoted(status.string()) + " ) > /dev/null 2>&1 &");
    std::this_thread::sleep_for(1s);
    ::kill(weston, SIGKILL);
    EXPECT_TRUE(waitFor([&] { return !readFile(status).empty(); })) << "calpick did not end";
    EXPECT_EQ(readFile(status), "2\n");
    EXPECT_EQ(readFile(err).rfind("calpick: lost the connection to the Wayland compositor at wayland-e2e: ", 0), 0u)
        << readFile(err);
  }
  if (weston > 0) ::kill(weston, SIGTERM);
  fs::remove_all(dir);
}

// Without a compositor, a Wayland run asked for says so in one line with the program's
// failure status.
TEST(WaylandWithout, ACompositorTheProgramsSaySoInOneLine) {
  struct Row {
    std::string command;
    int status;
    const char* says;
  };
  for (const Row& r : {Row{quoted(DP_CALPICK) + " --backend wayland", 2, "calpick: cannot connect to the Wayland"},
                       Row{quoted(DP_CALSHOW) + " --backend wayland", 1, "calshow: cannot connect to the Wayland"},
                       Row{"SOLVANE_BACKEND=wayland " + quoted(DP_CALPICK), 2, "calpick: cannot connect to the"}}) {
    const auto said =
        output("env -u DISPLAY WAYLAND_DISPLAY=/nonexistent/wayland-9 " + r.command + " 2>&1 >/dev/null; echo $?");
    ASSERT_TRUE(said);
    EXPECT_EQ(said->rfind(r.says, 0), 0u) << r.command << ": " << *said;
    EXPECT_EQ(std::count(said->begin(), said->end(), '\n'), 2) << *said;
    EXPECT_EQ(said->substr(said->rfind('\n', said->size() - 2) + 1), std::to_string(r.status) + "\n") << *said;
  }
}

}  // namespace
