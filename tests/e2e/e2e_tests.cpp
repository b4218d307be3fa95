// calshow as a user runs it: first without any display, then in a real window under Xvfb
// with xdotool pressing a date box's button and Return in the picker.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "runtime/geometry.h"
#include "solvane/version.h"
#include "support/form_dump.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// A child process with `extraEnv` ("NAME=value", or "NAME=" to remove NAME) over ours.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry(*e);
      bool replaced = false;
      for (const auto& x : extraEnv) replaced |= entry.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
      if (!replaced) env.push_back(entry);
    }
    for (const auto& x : extraEnv)
      if (x.back() != '=') env.push_back(x);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  void signal(int sig) { kill(pid_, sig); }
  // The exit status, or nullopt when it has not ended within `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!status_) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      else if (std::chrono::steady_clock::now() > end) return std::nullopt;
      else std::this_thread::sleep_for(10ms);
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The output of a shell command, or nullopt when it failed.
std::optional<std::string> output(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  std::array<char, 256> buf;
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  return pclose(p) == 0 ? std::optional(out) : std::nullopt;
}

bool onPath(const std::string& tool) { return output("command -v " + tool + " >/dev/null 2>&1 && echo y").has_value(); }

json readJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

using dump::formIn;
using dump::objectAt;

// A desktop to run calshow on.
struct Desktop {
  const char* name;
  const char* resources;  // the X resources the desktop sets (xrdb)
  int scale;              // what those make calshow's scale
  bool sharedMemory;      // the server has MIT-SHM (it has not, as over ssh -X)
  const char* screen = "1024x768x24";
  bool windowManager = false;  // openbox manages the windows
};
void PrintTo(const Desktop& d, std::ostream* os) { *os << d.name; }

class E2E : public testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir_); }
  fs::path scratch(const std::string& name) {
    fs::create_directories(dir_);
    return dir_ / name;
  }

  // The state calshow starts in, from the same start headless.
  json headlessStart() {
    const fs::path layout = scratch("layout.json");
    if (!output("'" DP_CALSHOW "' --headless --dump '" + layout.string() + "'")) return nullptr;
    return readJson(layout);
  }

  // Runs calshow in a window on a fresh Xvfb like `desktop`, runs `first` (a shell
  // command) once the window is there, performs `actions` (xdotool commands; "WIN" stands
  // for the window's id), closes it as the desktop would, and gives its dump. With
  // `endsByItself`, the actions must have ended the program, with status 0.
  json runInWindow(const std::string& actions, bool endsByItself = false, const Desktop& desktop = {},
                   const std::string& first = "") {
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    // -noreset: the resources stay when xrdb, the server's only client yet, disconnects.
    std::vector<std::string> server{
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", desktop.screen, "-nolisten", "tcp", "-noreset"};
    if (!desktop.sharedMemory) server.insert(server.end(), {"-extension", "MIT-SHM"});
    Child xvfb(server);
    close(fds[1]);
    std::string number;
    char c;
    while (xvfb.started() && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      ADD_FAILURE() << "Xvfb did not start";
      return nullptr;
    }
    const std::string display = ":" + number;
    if (!output("printf '" + std::string(desktop.resources ? desktop.resources : "") + "\\n' | DISPLAY=" + display +
                " xrdb -nocpp -load")) {
      ADD_FAILURE() << "xrdb cannot set the resources";
      return nullptr;
    }
    std::optional<Child> manager;
    if (desktop.windowManager) {
      manager.emplace(std::vector<std::string>{"openbox"}, std::vector<std::string>{"DISPLAY=" + display});
      // Up once it has said so on the root window, and a moment later done starting (a
      // window mapped while openbox still starts may stay unmanaged).
      if (!output("for i in $(seq 100); do DISPLAY=" + display +
                  " xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window && sleep 0.5 && exit 0; sleep 0.05; done; "
                  "exit 1")) {
        ADD_FAILURE() << "openbox did not start";
        return nullptr;
      }
    }
    const fs::path dump = scratch("window.json");
    // The scale comes from the desktop's resources alone.
    Child calshow({DP_CALSHOW, "--dump", dump.string()}, {"DISPLAY=" + display, "GDK_SCALE="});
    const std::string xdo = "DISPLAY=" + display + " timeout 20 xdotool ";
    auto window = output(xdo + "search --sync --onlyvisible --name '^calshow$' | head -n 1");
    if (!window || window->empty()) {
      ADD_FAILURE() << "the calshow window did not appear";
      return nullptr;
    }
    if (!first.empty()) {
      EXPECT_TRUE(output("DISPLAY=" + display + " " + first)) << first;
    }
    std::string command = actions;
    const std::string id = window->substr(0, window->find('\n'));
    for (std::size_t at; (at = command.find("WIN")) != std::string::npos;) command.replace(at, 3, id);
    EXPECT_TRUE(output(xdo + command + " sleep 0.3")) << command;
    if (endsByItself) {
      if (calshow.wait(10s) != 0) {
        ADD_FAILURE() << "calshow did not end with status 0 by itself";
        return nullptr;
      }
      return readJson(dump);
    }
    calshow.signal(SIGTERM);
    if (calshow.wait(20s) != 0) {
      ADD_FAILURE() << "calshow did not end cleanly on the desktop's close";
      return nullptr;
    }
    return readJson(dump);
  }

 private:
  fs::path dir_ = fs::path(testing::TempDir()) / ("e2e-" + std::to_string(getpid()));
};

// The window pixel of a point in a form's client area.
std::string pixelOf(const json& dump, const json& form, int x, int y, int scale = 1) {
  const int left = form["position"][0].get<int>() + x - dump["application"]["position"][0].get<int>();
  const int top = form["position"][1].get<int>() + y - dump["application"]["position"][1].get<int>();
  return std::to_string(left * scale / 15) + " " + std::to_string(top * scale / 15);
}

#define SKIP_WITHOUT_DESKTOP_TOOLS()                   \
  for (const char* tool : {"Xvfb", "xdotool", "xrdb"}) \
    if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed; window tests need Xvfb, xdotool and xrdb"

// The window tests, on each kind of desktop.
class E2EWindow : public E2E, public testing::WithParamInterface<Desktop> {
 protected:
  json runInWindow(const std::string& actions, bool endsByItself = false) {
    return E2E::runInWindow(actions, endsByItself, GetParam());
  }
  std::string pixelOf(const json& dump, const json& form, int x, int y) const {
    return ::pixelOf(dump, form, x, y, GetParam().scale);
  }
};

INSTANTIATE_TEST_SUITE_P(Desktops, E2EWindow,
                         testing::Values(Desktop{"Plain", "", 1, true, "1024x768x24"},
                                         // 200 %, as a desktop sets it for a HiDPI screen.
                                         Desktop{"XftDpi192", "Xft.dpi: 192", 2, true, "2048x1536x24"},
                                         Desktop{"WithoutSharedMemory", "", 1, false, "1024x768x24"}),
                         [](const testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

TEST_F(E2E, WithoutADisplayCalshowWritesAScreenshotAndSaysWhere) {
  const fs::path shot = scratch("nodisplay.png");
  const fs::path log = scratch("nodisplay.txt");
  auto out = output("env -u DISPLAY -u WAYLAND_DISPLAY '" DP_CALSHOW "' --screenshot '" + shot.string() + "' > '" +
                    log.string() + "' 2>/dev/null; echo $?");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "0\n");
  std::ifstream in(log);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "calshow: no display; wrote screenshot to " + shot.string() + "\n");
  EXPECT_GT(fs::file_size(shot), 1000u);
}

// The screenshot nobody named goes into a file of its own: whatever holds calshow.png
// already (a file, a link to one, a link to nowhere, a directory) is left as it was, and
// the line says which name was taken. A run that fails leaves no file behind.
TEST_F(E2E, WithoutADisplayCalshowWritesANewFileAndNeverThroughALink) {
  struct Row {
    const char* name;
    const char* before;  // a shell command run in the empty directory first
    const char* written;
  };
  for (const Row& r :
       {Row{"nothing there", "true", "calshow.png"}, Row{"a file", "echo mine > calshow.png", "calshow-1.png"},
        Row{"a link to a file", "echo mine > victim.txt && ln -s victim.txt calshow.png", "calshow-1.png"},
        Row{"a dangling link", "ln -s victim.txt calshow.png", "calshow-1.png"},
        Row{"a directory and the next name", "mkdir calshow.png && echo mine > calshow-1.png", "calshow-2.png"}}) {
    const fs::path dir = scratch(r.name);
    fs::create_directories(dir);
    const std::string in = "cd '" + dir.string() + "' && ";
    ASSERT_TRUE(output(in + r.before)) << r.name;
    const auto before =
        output(in + "ls -l --time-style=+ . | sort; cat victim.txt calshow.png calshow-1.png 2>&1; true");
    ASSERT_TRUE(before);
    auto said = output(in + "env -u DISPLAY -u WAYLAND_DISPLAY '" DP_CALSHOW "' 2>&1; echo $?");
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "calshow: no display; wrote screenshot to " + std::string(r.written) + "\n0\n") << r.name;
    EXPECT_GT(fs::file_size(dir / r.written), 1000u) << r.name;
    fs::remove(dir / r.written);
    EXPECT_EQ(output(in + "ls -l --time-style=+ . | sort; cat victim.txt calshow.png calshow-1.png 2>&1; true"), before)
        << r.name << ": something already there changed";
  }
  const fs::path dir = scratch("failed");
  fs::create_directories(dir);
  auto said = output("cd '" + dir.string() + "' && env -u DISPLAY '" DP_CALSHOW "' --forms /nonexistent 2>&1; echo $?");
  ASSERT_TRUE(said);
  EXPECT_EQ(*said, "calshow: form file \"/nonexistent/Calshow.form\" not found\n1\n");
  EXPECT_TRUE(fs::is_empty(dir));
}

// calshow's command line as GNU tools take theirs: the answers on standard output, a bad
// option in one line on standard error.
TEST_F(E2E, HelpVersionAndABadOption) {
  struct Row {
    const char* args;
    const char* status;
    const char* out;  // how standard output starts
    const char* err;
  };
  for (const Row& r : {Row{"--help", "0", "Usage: calshow [OPTION]...\n", ""},
                       Row{"-h --headless", "0", "Usage: calshow [OPTION]...\n", ""},
                       Row{"--version", "0", "calshow (solvane) " SOLVANE_VERSION "\n", ""},
                       Row{"--colour=red", "2", "", "calshow: --colour: unknown option\n"},
                       Row{"--headless --scale", "2", "", "calshow: --scale needs a value (1|2)\n"}}) {
    const fs::path out = scratch("out.txt"), err = scratch("err.txt");
    auto status = output("'" DP_CALSHOW "' " + std::string(r.args) + " > '" + out.string() + "' 2> '" + err.string() +
                         "'; echo $?");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, std::string(r.status) + "\n") << r.args;
    std::ifstream o(out), e(err);
    const std::string said((std::istreambuf_iterator<char>(o)), {}),
        complained((std::istreambuf_iterator<char>(e)), {});
    EXPECT_EQ(said.rfind(r.out, 0), 0u) << r.args << ": " << said;
    EXPECT_EQ(complained, r.err) << r.args;
  }
}

// The road of one request: a press on the first date box's button opens the picker at
// today's date; Return hands the date back and the field shows it.
TEST_P(E2EWindow, InAWindowAButtonFetchesTodayFromThePicker) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const json first = headlessStart();
  const json* demo = formIn(first, "Calshow");
  ASSERT_NE(demo, nullptr);
  auto button = objectAt(*demo, {"MainPage", "a_Tab1", "#Box58", "#Box34", "#Button35"});
  ASSERT_TRUE(button) << "no #Button35 on the first page";
  const std::string at = pixelOf(first, *demo, button->second[0] + button->first["size"][0].get<int>() / 2,
                                 button->second[1] + button->first["size"][1].get<int>() / 2);

  // Today as the runtime takes it, on either side of a midnight the run may cross.
  const rt::Date before = rt::Date::localToday();
  const json after = runInWindow("mousemove --window WIN " + at + " click 1 sleep 0.3 key Return");
  const rt::Date since = rt::Date::localToday();
  ASSERT_FALSE(after.is_null());
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  demo = formIn(after, "Calshow");
  ASSERT_NE(demo, nullptr);
  auto field = objectAt(*demo, {"MainPage", "a_Tab1", "#Box58", "#Box34", "#Box36", "thedate"});
  ASSERT_TRUE(field);
  const std::string value = field->first["value"];
  EXPECT_TRUE(value == before.text() || value == since.text()) << value << " is not " << before.text();
  const json* picker = formIn(after, "Calpick");
  ASSERT_NE(picker, nullptr) << "the picker was never opened";
  EXPECT_FALSE((*picker)["visible"].get<bool>());
}

TEST_P(E2EWindow, DraggingTheTitleBarMovesTheWindow) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const json first = headlessStart();
  const json* demo = formIn(first, "Calshow");
  ASSERT_NE(demo, nullptr);
  const json after = runInWindow("mousemove --window WIN " + pixelOf(first, *demo, 2000, -150) +
                                 " mousedown 1 mousemove_relative 100 50 mouseup 1");
  ASSERT_FALSE(after.is_null());
  const json* moved = formIn(after, "Calshow");
  ASSERT_NE(moved, nullptr);
  // 100 x 50 pixels, 15 twips to the pixel at scale 1.
  EXPECT_EQ(moved->at("position")[0].get<int>(), (*demo)["position"][0].get<int>() + 1500 / GetParam().scale);
  EXPECT_EQ(moved->at("position")[1].get<int>(), (*demo)["position"][1].get<int>() + 750 / GetParam().scale);
}

// The control-menu box opens the control menu; Up from no choice lands on Close. With the
// demo form closed no form is shown, so calshow ends by itself rather than leaving an
// empty window.
TEST_P(E2EWindow, ClosingTheDemoFormByItsControlMenuEndsCalshow) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const json first = headlessStart();
  const json* demo = formIn(first, "Calshow");
  ASSERT_NE(demo, nullptr);
  const json after = runInWindow(
      "mousemove --window WIN " + pixelOf(first, *demo, 150, -150) + " click 1 sleep 0.3 key Up key Return", true);
  ASSERT_FALSE(after.is_null());
  EXPECT_TRUE(after["errors"].empty()) << after["errors"];
  EXPECT_EQ(formIn(after, "Calshow"), nullptr) << "the demo window is still open";
}

// Under a window manager the demo's window gets a frame and the keyboard, and the window
// manager's close (Alt+F4 in openbox) ends calshow.
TEST_F(E2E, UnderAWindowManagerItsCloseEndsCalshow) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  if (!onPath("openbox")) GTEST_SKIP() << "openbox is not installed";
  const fs::path frame = scratch("frame.txt");
  // Alt+F4 goes to the window that has the keyboard: wait (a few seconds at most) until
  // the window manager has given it to the demo's window, as a person would see it.
  const json after = runInWindow("key alt+F4", true, Desktop{"Managed", "", 1, true, "1024x768x24", true},
                                 "sh -c 'for i in $(seq 50); do [ \"$(xdotool getactivewindow getwindowname)\" = "
                                 "calshow ] && break; sleep 0.1; done; xdotool getactivewindow getwindowname; "
                                 "xprop -id $(xdotool search --name \"^calshow$\" | head -n 1) _NET_FRAME_EXTENTS' "
                                 "> '" +
                                     frame.string() + "'");
  ASSERT_FALSE(after.is_null());
  std::ifstream in(frame);
  const std::string said((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(said.rfind("calshow\n", 0), 0u) << "the demo's window has the keyboard: " << said;
  EXPECT_EQ(said.find("not found"), std::string::npos) << "the demo's window has a frame: " << said;
}

// The window holds the demo form whole, and on a screen too small for it at the
// desktop's scale of 2 it opens at scale 1: all of it, status line too, on the screen.
TEST_F(E2E, TheWindowHoldsItsFormsAndFitsASmallHiDpiScreen) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const fs::path geometry = scratch("geometry.txt");
  const json after = runInWindow(
      "", false, Desktop{"SmallHiDpi", "Xft.dpi: 192", 2, true, "1280x800x24"},
      "sh -c 'xdotool search --onlyvisible --name \"^calshow$\" getwindowgeometry > \"" + geometry.string() + "\"'");
  ASSERT_FALSE(after.is_null());
  std::ifstream in(geometry);
  const std::string said((std::istreambuf_iterator<char>(in)), {});
  // 10485 x 6690 twips and the 22-pixel status line at scale 1.
  EXPECT_NE(said.find("Geometry: 699x468"), std::string::npos) << said;
  const json* demo = formIn(after, "Calshow");
  ASSERT_NE(demo, nullptr);
  const int right = (*demo)["position"][0].get<int>() + (*demo)["size"][0].get<int>();
  EXPECT_LE(right, after["application"]["size"][0].get<int>()) << "the demo form lies inside the window";
}

// F1 in the picker: the help form shows beside the picker, not over it, and inside the
// application window, wherever the picker is.
TEST_F(E2E, TheHelpFormGoesBesideThePickerInsideTheWindow) {
  for (const char* pointer : {"click Calshow #Button35", "click Calshow #Button47"}) {
    const fs::path script = scratch("help.script"), dump = scratch("help.json");
    std::ofstream(script) << pointer << "\nkey F1\n";
    ASSERT_TRUE(
        output("'" DP_CALSHOW "' --headless --script '" + script.string() + "' --dump '" + dump.string() + "'"));
    const json state = readJson(dump);
    const json *picker = formIn(state, "Calpick"), *help = formIn(state, "Calhint");
    ASSERT_TRUE(picker && help) << pointer;
    auto window = [](const json& f) {
      const int top = f["file"] == "Calhint" ? rt::Form::TitleBarHeight : 0;  // the picker has no title bar
      return rt::Rect{f["position"][0].get<int>(), f["position"][1].get<int>() - top, f["size"][0].get<int>(),
                      f["size"][1].get<int>() + top};
    };
    const rt::Rect p = window(*picker), h = window(*help);
    const rt::Rect app{state["application"]["position"][0].get<int>(), state["application"]["position"][1].get<int>(),
                       state["application"]["size"][0].get<int>(), state["application"]["size"][1].get<int>()};
    EXPECT_TRUE(p.intersected(h).empty()) << pointer;
    EXPECT_EQ(app.united(h), app) << pointer << ": the help form lies inside the window";
  }
}

// Typed text goes through the server's keyboard layout, changed while calshow runs: a
// German layout types ö and ß, and its dead acute makes é of the e after it.
TEST_F(E2E, TextIsTypedThroughTheKeyboardLayout) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  if (!onPath("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed";
  const json first = headlessStart();
  const json* demo = formIn(first, "Calshow");
  ASSERT_NE(demo, nullptr);
  auto field = objectAt(*demo, {"MainPage", "a_Tab1", "#Box58", "#Box34", "#Box36", "thedate"});
  ASSERT_TRUE(field);
  const std::string at = pixelOf(first, *demo, field->second[0] + 300, field->second[1] + 150);
  const json after =
      runInWindow("mousemove --window WIN " + at + " click 1 sleep 0.2 key odiaeresis ssharp dead_acute e", false,
                  Desktop{"German", "", 1, true, "1024x768x24"}, "setxkbmap -layout de");
  ASSERT_FALSE(after.is_null());
  demo = formIn(after, "Calshow");
  ASSERT_NE(demo, nullptr);
  field = objectAt(*demo, {"MainPage", "a_Tab1", "#Box58", "#Box34", "#Box36", "thedate"});
  ASSERT_TRUE(field);
  EXPECT_EQ(field->first["value"], "ößé");
}

}  // namespace
