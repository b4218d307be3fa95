// calpick on a desktop: a fresh Xvfb whose work area leaves out a bottom panel, driven
// by xdotool. The picker's window has no frame, stays above other windows, opens at the
// pointer kept inside the work area at the desktop's scale (or over the window --attach
// names), and F1 puts the help form beside it; its row of buttons takes the mouse and the
// keys; the window process stays small and ends cleanly when the server goes. Skips
// itself where Xvfb, xdotool, xprop or xrdb is missing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "golden.h"
#include "process.h"

extern char** environ;

namespace {

using namespace calpick_testing;

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// An X server of its own; -noreset keeps the pointer where xdotool puts it between clients.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen",  "0",
                          "1024x768x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    close(fds[1]);
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') display_ += c;
    close(fds[0]);
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // "DISPLAY=:N", or "" when the server did not start.
  std::string env() const { return display_.empty() ? "" : "DISPLAY=:" + display_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// "X=884\nY=542\n..." from xdotool getwindowgeometry --shell, as numbers.
std::map<std::string, int> geometry(const std::string& shell) {
  std::map<std::string, int> g;
  std::istringstream in(shell);
  for (std::string line; std::getline(in, line);)
    if (auto eq = line.find('='); eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  return g;
}

class CalpickWindow : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "xrdb"})
      if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed; window tests need Xvfb, xdotool, xprop and xrdb";
    ASSERT_FALSE(x.env().empty()) << "Xvfb did not start";
  }

  // Puts a panel of 68 pixels at the bottom of the work area, the pointer at `pointer`
  // (on that panel unless told), starts calpick with `args` and runs `actions` (shell,
  // with $W the picker's window, titled "When?"); calpick's own output goes to the
  // scratch files.
  Outcome run(const std::string& args, const std::string& actions, const std::string& pointer = "1000 740") {
    const std::string xdo = "timeout 20 xdotool ";
    // The desktop's scale comes from the resources alone unless a test says otherwise.
    std::string script = "export " + x.env() + "\nunset GDK_SCALE\n" + before +
                         "xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,1024,700\n" + "printf '" +
                         resources + "\\n' | xrdb -nocpp -load\n" + xdo + "mousemove " + pointer + "\n" +
                         "timeout 30 env " + environment + " " + quoted(DP_CALPICK) + " " + args + " > " +
                         quoted((scratch / "out.txt").string()) + " 2> " + quoted((scratch / "err.txt").string()) +
                         " &\n" + "P=$!\n" + "W=$(" + xdo +
                         "search --sync --onlyvisible --name '^When[?]$' | head -n 1)\n" + actions + "\n" + "wait $P\n";
    Outcome o = runShell(scratch, script);
    o.out = readFile(scratch / "out.txt");
    o.err = readFile(scratch / "err.txt") + o.err;
    return o;
  }
  std::string noted(const std::string& name) const { return readFile(scratch / name); }
  std::string note(const std::string& what, const std::string& name) const {
    return what + " > " + quoted((scratch / name).string()) + "\n";
  }

  Xvfb x;
  Scratch scratch;
  std::string before;       // shell run before calpick starts
  std::string resources;    // the X resources the desktop sets (xrdb)
  std::string environment;  // NAME=value words for calpick
};

// The scale: --scale has the last word, then GDK_SCALE, then the desktop's Xft.dpi; but
// the desktop's scale of 2 would make the help form 878 pixels tall, more than the work
// area's 700: calpick takes scale 1 then.
TEST_F(CalpickWindow, OpensFramelessAboveOthersAtThePointerInsideTheWorkArea) {
  struct Case {
    const char* args;
    const char* resources;
    const char* environment;
    int scale;
  };
  for (const Case& c : {Case{"--scale 1", "", "", 1}, Case{"--scale 2", "", "", 2}, Case{"", "Xft.dpi: 96", "", 1},
                        Case{"", "Xft.dpi: 192", "", 1}, Case{"--scale 1", "Xft.dpi: 192", "", 1},
                        Case{"", "Xft.dpi: 192", "GDK_SCALE=1", 1}, Case{"", "", "GDK_SCALE=2", 1}}) {
    SCOPED_TRACE(std::string(c.args) + " | " + c.resources + " | " + c.environment);
    resources = c.resources;
    environment = c.environment;
    const Outcome o = run(std::string(c.args) + " --date 10/1/1994 --title 'When?'",
                          note("xdotool getwindowgeometry --shell $W", "picker.txt") +
                              note("xprop -id $W _NET_WM_STATE _MOTIF_WM_HINTS", "hints.txt") + "xdotool key Return");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "10/1/1994\n");
    auto g = geometry(noted("picker.txt"));
    // 136 x 154 pixels a scale, pulled left off the screen's edge and up off the panel,
    // with the picker's margin of 60 twips.
    EXPECT_EQ(g["WIDTH"], 136 * c.scale);
    EXPECT_EQ(g["HEIGHT"], 154 * c.scale);
    EXPECT_EQ(g["X"], 1024 - (136 + 4) * c.scale);
    EXPECT_EQ(g["Y"], 700 - (154 + 4) * c.scale);
    const std::string hints = noted("hints.txt");
    EXPECT_NE(hints.find("_NET_WM_STATE_ABOVE"), std::string::npos) << hints;
    EXPECT_NE(hints.find("= 0x2, 0x0"), std::string::npos) << "no decorations: " << hints;
  }
}

// Two monitors side by side: the picker keeps inside the one the pointer is on.
TEST_F(CalpickWindow, ThePickerKeepsToTheMonitorUnderThePointer) {
  if (!onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
  before =
      "xrandr --setmonitor Left 512/135x768/203+0+0 screen\n"
      "xrandr --setmonitor Right 512/135x768/203+512+0 none\n";
  struct Case {
    const char* pointer;
    int x;
  };
  // Near the left monitor's right edge it is pulled left to end there, 4 pixels inside;
  // just across, on the right monitor, it opens at the pointer.
  for (const Case& c : {Case{"505 300", 512 - 136 - 4}, Case{"515 300", 515}}) {
    SCOPED_TRACE(c.pointer);
    const Outcome o = run("--date 10/1/1994 --title 'When?'",
                          note("xdotool getwindowgeometry --shell $W", "picker.txt") + "xdotool key Return", c.pointer);
    EXPECT_EQ(o.status, 0) << o.err;
    auto g = geometry(noted("picker.txt"));
    EXPECT_EQ(g["X"], c.x);
    EXPECT_EQ(g["Y"], 300);
  }
}

// The window is mapped with its image: its first frame is the one it keeps.
TEST_F(CalpickWindow, TheFirstFrameIsTheWholePicture) {
  before = quoted(DP_FIRST_FRAME) + " > " + quoted((scratch / "frame.txt").string()) +
           " &\nF=$!\nuntil grep -q ready " + quoted((scratch / "frame.txt").string()) + "; do sleep 0.05; done\n";
  const Outcome o = run("--date 10/1/1994 --title 'When?'", "wait $F\nxdotool key Return");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(noted("frame.txt"), "ready\nsame\n");
}

// Uncovered, the window shows its image again from the server's copy, with no new paint:
// the same pixels, and as many paints as in a run where nothing covered it.
TEST_F(CalpickWindow, AnUncoveredWindowShowsItsImageWithoutAPaint) {
  const std::string pixels = quoted(DP_FIRST_FRAME) + " $W";
  // Moved half off the screen and back, the window has a part to show again.
  const std::string offAndBack = "xdotool windowmove $W 960 700\nsleep 0.2\nxdotool windowmove $W 400 300\n";
  std::string paints[2];
  for (bool covered : {false, true}) {
    SCOPED_TRACE(covered ? "moved off the screen and back" : "left alone");
    const fs::path dump = scratch / "dump.json";
    const Outcome o = run("--date 10/1/1994 --title 'When?' --dump " + quoted(dump.string()),
                          "sleep 0.3\n" + note(pixels, "before.txt") + (covered ? offAndBack : "") + "sleep 0.3\n" +
                              note(pixels, "after.txt") + "xdotool key Escape",
                          "400 300");
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(noted("before.txt"), noted("after.txt"));
    const std::string state = readFile(dump);
    const auto at = state.find("\"paintCount\"");
    paints[covered] = at == std::string::npos ? "" : state.substr(at, state.find_first_of(",}", at) - at);
  }
  EXPECT_FALSE(paints[0].empty());
  EXPECT_EQ(paints[0], paints[1]);
}

// A burst of keys, which puts images faster than the server reads them: back at the day
// it started from, the window shows what it showed then, to the last pixel.
TEST_F(CalpickWindow, AfterABurstOfKeysTheWindowShowsItsLastFrame) {
  const std::string pixels = quoted(DP_FIRST_FRAME) + " $W";
  std::string keys;
  for (const char* key : {"Right", "Left", "Next", "Prior"})
    for (int i = 0; i < (key[0] == 'R' || key[0] == 'L' ? 40 : 12); ++i) keys += std::string(" ") + key;
  const Outcome o = run("--date 10/1/1994 --title 'When?'",
                        "sleep 0.3\n" + note(pixels, "before.txt") + "xdotool key --delay 0" + keys + "\nsleep 0.5\n" +
                            note(pixels, "after.txt") + "xdotool key Return",
                        "400 300");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "10/1/1994\n");
  EXPECT_EQ(noted("before.txt"), noted("after.txt"));
}

// What the window process loads and starts: no GPU stack, no session bus, a few threads,
// nothing written in the home directory.
TEST_F(CalpickWindow, TheWindowProcessMapsNoGlOrBusAndStartsAtMostFourThreads) {
  fs::create_directories(scratch / "home");
  environment = "-u DBUS_SESSION_BUS_ADDRESS HOME=" + quoted((scratch / "home").string());
  // $P is the timeout command; calpick is its child.
  const Outcome o = run("--date 10/1/1994 --title 'When?'",
                        "C=$(pgrep -P $P)\n" + note("cat /proc/$C/maps", "maps.txt") +
                            note("ls /proc/$C/task | wc -l", "threads.txt") + "xdotool key Right\nsleep 0.2\n" +
                            note("ls /proc/$C/task | wc -l", "threads-later.txt") + "xdotool key Return");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string maps = noted("maps.txt");
  ASSERT_NE(maps.find("dp_host.so"), std::string::npos) << "not the window process";
  for (const char* library : {"libGL", "libEGL", "libLLVM", "libgbm", "_dri.so", "libdbus", "libSDL", "libpulse"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
  for (const char* file : {"threads.txt", "threads-later.txt"}) {
    const int threads = std::atoi(noted(file).c_str());
    EXPECT_GE(threads, 1) << file;
    EXPECT_LE(threads, 4) << file;
  }
  EXPECT_TRUE(fs::is_empty(scratch / "home")) << "calpick wrote in its home directory";
}

// The server goes away while the picker asks: one line, status 2, no hang.
TEST_F(CalpickWindow, ALostServerEndsItWithOneLineAndStatus2) {
  const Outcome o = run("--date 10/1/1994 --title 'When?'", "kill " + std::to_string(x.pid()));
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err.rfind("calpick: lost the connection to display " + x.env().substr(8) + ": ", 0), 0u) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST_F(CalpickWindow, F1PutsTheHelpFormBesideThePicker) {
  const std::string help = "$(timeout 20 xdotool search --sync --onlyvisible --name '^Calpick V2.0$' | head -n 1)";
  const Outcome o = run("--date 10/1/1994 --title 'When?'",
                        "xdotool key F1\n" + note("xdotool getwindowgeometry --shell " + help, "help.txt") +
                            note("xdotool getwindowgeometry --shell $W", "picker.txt") +
                            // The help form takes the keys; a click on a day (the 19th) still picks it.
                            "xdotool mousemove --window $W 60 100 click 1");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "10/19/1994\n");
  auto h = geometry(noted("help.txt")), p = geometry(noted("picker.txt"));
  EXPECT_EQ(h["X"] + h["WIDTH"] + 4, p["X"]) << "left of the picker, which has no room on its right";
  EXPECT_EQ(h["Y"], 700 - h["HEIGHT"]) << "pulled up to end in the work area";
}

// At the desktop's scale of 2 the help form would not fit the 700-pixel work area, so
// calpick takes scale 1, says so with --verbose, and the help form fits whole.
TEST_F(CalpickWindow, AtAScaleTooLargeForTheHelpFormItTakesOneThatFits) {
  resources = "Xft.dpi: 192";
  const std::string help = "$(timeout 20 xdotool search --sync --onlyvisible --name '^Calpick V2.0$' | head -n 1)";
  const Outcome o = run("--verbose --date 10/1/1994 --title 'When?'",
                        "xdotool key F1\n" + note("xdotool getwindowgeometry --shell " + help, "help.txt") +
                            "xdotool key Escape\nsleep 0.3\nxdotool key Return");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("calpick: scale 2 does not fit the usable area 1024x700"), std::string::npos) << o.err;
  auto h = geometry(noted("help.txt"));
  EXPECT_EQ(h["HEIGHT"], 6585 / 15);
  EXPECT_GE(h["Y"], 0);
  EXPECT_LE(h["Y"] + h["HEIGHT"], 700);
}

TEST_F(CalpickWindow, ClosingThePickersWindowPrintsNothingAndExits1) {
  const Outcome o = run("--date 10/1/1994 --title 'When?'", quoted(DP_CLOSE_WINDOW) + " $W");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

// The keyboard goes back to the picker once the help form's window has closed.
TEST_F(CalpickWindow, ClosingTheHelpWindowLeavesThePickerAsking) {
  const Outcome o = run("--date 10/1/1994 --title 'When?'",
                        "xdotool key F1\n" + quoted(DP_CLOSE_WINDOW) +
                            " $(timeout 20 xdotool search --sync --onlyvisible --name '^Calpick V2.0$' | head -n 1)\n"
                            "sleep 0.3\nxdotool key Right Return");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "10/2/1994\n");
}

TEST_F(CalpickWindow, EscapePrintsNothingAndExits1) {
  const Outcome o = run("--date 10/1/1994 --title 'When?'", "xdotool key Right Escape");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

// A press anywhere off calpick's windows cancels, as for every drop-down; one on the
// help form does not, and Escape there closes the help form alone.
TEST_F(CalpickWindow, APressOutsideThePickerPrintsNothingAndExits1) {
  const Outcome o = run("--date 10/1/1994 --title 'When?'", "xdotool mousemove 20 20 click 1");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out, "");
  const Outcome help =
      run("--date 10/1/1994 --title 'When?'",
          "xdotool key F1\nw=$(timeout 20 xdotool search --sync --onlyvisible --name '^Calpick V2.0$' | head -n 1)\n"
          "xdotool mousemove --window $w 30 30 click 1\nsleep 0.3\nxdotool key Escape\nsleep 0.3\nxdotool key Right "
          "Return");
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out, "10/2/1994\n");
}

TEST_F(CalpickWindow, ATimeoutOfOneSecondExits5) {
  const Outcome o = run("--timeout 1 --title 'When?'", "");
  EXPECT_EQ(o.status, 5) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

// The prompt is part of the picker's window, which the placement keeps inside the work
// area (0, 0, 1024, 700) whole, 4 pixels from an edge it would pass. The window is
// titled by the prompt's first line.
TEST_F(CalpickWindow, ThePromptStaysOnTheScreenWithThePickerAtEachEdge) {
  struct Corner {
    const char* pointer;
    int x, y;  // -1: pulled in from the right or bottom edge
  };
  for (const Corner& c : {Corner{"0 0", 0, 0}, Corner{"1023 0", -1, 0}, Corner{"0 767", 0, -1},
                          Corner{"1023 767", -1, -1}, Corner{"500 690", 500, -1}}) {
    SCOPED_TRACE(c.pointer);
    const Outcome o = run("--date 10/1/1994 --text 'When?\nThe meeting takes the whole afternoon.'",
                          note("xdotool getwindowgeometry --shell $W", "picker.txt") + "xdotool key Return", c.pointer);
    EXPECT_EQ(o.status, 0) << o.err;
    auto g = geometry(noted("picker.txt"));
    EXPECT_EQ(g["WIDTH"], 136);
    EXPECT_GT(g["HEIGHT"], 154 + 30) << "the prompt's strip above the calendar";
    EXPECT_EQ(g["X"], c.x >= 0 ? c.x : 1024 - 136 - 4);
    EXPECT_EQ(g["Y"], c.y >= 0 ? c.y : 700 - g["HEIGHT"] - 4);
  }
}

// The prompt as the window shows it: wrapped to the picker's width, a line break kept,
// in a strip of the picker's look above the calendar.
TEST_F(CalpickWindow, ThePromptIsDrawnWrappedAboveTheCalendar) {
  const fs::path shot = scratch / "prompt.png";
  const Outcome o = run("--date 10/1/1994 --text 'When?\nThe meeting of the whole team takes the afternoon.'",
                        quoted(DP_WINDOW_IMAGE) + " $W " + quoted(shot.string()) + "\nxdotool key Return", "0 0");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(golden::matchesGoldenPng(shot, "calpick-prompt"));
}

// The row under the calendar takes the mouse and the keys; the window grows by it.
TEST_F(CalpickWindow, TheRowsButtonsTakeTheMouseAndTheKeys) {
  struct Case {
    const char* args;
    const char* actions;
    const char* out;
    int status;
  };
  // OK's middle, in the window: the last button ends at the calendar's right edge.
  for (const Case& c :
       {Case{"--ok-label OK", "xdotool key Right\nxdotool mousemove --window $W 105 170 click 1", "10/2/1994\n", 0},
        Case{"--ok-label OK --exit-codes yad", "xdotool key Right Tab space", "", 1},
        Case{"--button _Later:3 --button gtk-ok", "xdotool key alt+l", "", 3}}) {
    SCOPED_TRACE(c.args);
    const Outcome o = run(std::string(c.args) + " --date 10/1/1994 --title 'When?'",
                          note("xdotool getwindowgeometry --shell $W", "picker.txt") + c.actions, "400 300");
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.out, c.out);
    auto g = geometry(noted("picker.txt"));
    EXPECT_EQ(g["WIDTH"], 136);
    EXPECT_EQ(g["HEIGHT"], 186);
  }
}

// Cancel and OK under the calendar, the focus on OK, as the window shows them.
TEST_F(CalpickWindow, TheRowIsDrawnUnderTheCalendar) {
  const fs::path shot = scratch / "buttons.png";
  const Outcome o = run("--date 10/1/1994 --title 'When?' --ok-label _OK",
                        "xdotool key Tab Tab\nsleep 0.3\n" + quoted(DP_WINDOW_IMAGE) + " $W " + quoted(shot.string()) +
                            "\nxdotool key Return",
                        "0 0");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "10/1/1994\n");
  EXPECT_TRUE(golden::matchesGoldenPng(shot, "calpick-buttons"));
}

// --attach: centred over the other program's window, on that window's monitor whatever
// monitor the pointer is on, and whole inside the usable area. A window that is not
// there leaves the picker at the pointer, which --verbose says.
TEST_F(CalpickWindow, AttachPutsThePickerOverTheWindowOnItsMonitor) {
  if (!onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
  struct Case {
    const char* window;  // X Y W H; "" for none
    const char* pointer;
    int x, y;
  };
  for (const Case& c :
       {Case{"600 300 300 200", "100 100", 750 - 68, 400 - 77}, Case{"100 100 200 200", "800 300", 200 - 68, 200 - 77},
        Case{"900 600 200 150", "100 100", 1024 - 136, 700 - 154}, Case{"", "300 300", 300, 300}}) {
    SCOPED_TRACE(c.window);
    const std::string id = (scratch / "id.txt").string();
    before =
        "xrandr --setmonitor Left 512/135x768/203+0+0 screen\n"
        "xrandr --setmonitor Right 512/135x768/203+512+0 none\n";
    if (*c.window)
      before += quoted(DP_PARENT_WINDOW) + " " + c.window + " > " + quoted(id) + " &\nH=$!\nuntil [ -s " + quoted(id) +
                " ]; do sleep 0.05; done\n";
    const std::string window = *c.window ? "$(cat " + quoted(id) + ")" : "0x7777777";
    const Outcome o = run("--verbose --date 10/1/1994 --title 'When?' --attach " + window,
                          note("xdotool getwindowgeometry --shell $W", "picker.txt") + "xdotool key Return" +
                              (*c.window ? "\nkill $H" : ""),
                          c.pointer);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "10/1/1994\n");
    auto g = geometry(noted("picker.txt"));
    EXPECT_EQ(g["X"], c.x);
    EXPECT_EQ(g["Y"], c.y);
    const bool noted = o.err.find(
                           "calpick: --attach 0x7777777: there is no such window; the picker opens at the "
                           "pointer\n") != std::string::npos;
    EXPECT_EQ(noted, !*c.window) << o.err;
  }
}

// A marked day's bubble reaches past the picker's window: it has a window of its own, the
// size of its box, just below the highlighted day, and it goes when the highlight leaves.
TEST_F(CalpickWindow, AMarkedDaysBubbleHasAWindowOfItsOwnBelowTheDay) {
  const std::string days = scratch.write("days.txt", "1994-10-15 Dentist\n").string();
  // The windows shown with no name but the root: the picker's is named "When?".
  const std::string bubbles =
      "for w in $(xdotool search --onlyvisible --name '^$' | grep -vx \"$(xdotool search --maxdepth 0 --name '')\"); "
      "do xdotool getwindowgeometry --shell $w; done";
  const Outcome o =
      run("--date 10/15/1994 --title 'When?' --details " + quoted(days),
          "sleep 0.5\n" + note(bubbles, "shown.txt") + note("xdotool getwindowgeometry --shell $W", "picker.txt") +
              "xdotool key Right\nsleep 0.5\n" + note(bubbles, "gone.txt") + "xdotool key Return");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "10/16/1994\n");
  const auto bubble = geometry(noted("shown.txt"));
  const auto picker = geometry(noted("picker.txt"));
  EXPECT_EQ(bubble.at("HEIGHT"), 20) << noted("shown.txt");
  EXPECT_LT(bubble.at("WIDTH"), 100) << "the box, not the room it is painted in";
  EXPECT_GT(bubble.at("X"), picker.at("X"));
  EXPECT_GT(bubble.at("Y"), picker.at("Y") + 60) << "below the third week";
  EXPECT_LT(bubble.at("Y"), picker.at("Y") + picker.at("HEIGHT"));
  EXPECT_EQ(noted("gone.txt"), "");
}

// In the screen's corner the bubble of a day in the grid's right column, which would pass
// the screen's right edge, shows whole on it, moved left rather than cut.
TEST_F(CalpickWindow, AMarkedDaysBubbleInTheScreensCornerShowsWholeOnIt) {
  const std::string days = scratch.write("days.txt", "1994-10-29 A long note on the last Saturday\n").string();
  const std::string bubbles =
      "for w in $(xdotool search --onlyvisible --name '^$' | grep -vx \"$(xdotool search --maxdepth 0 --name '')\"); "
      "do xdotool getwindowgeometry --shell $w; done";
  const Outcome o = run("--date 10/29/1994 --title 'When?' --details " + quoted(days),
                        "sleep 0.5\n" + note(bubbles, "shown.txt") +
                            note("xdotool getwindowgeometry --shell $W", "picker.txt") + "xdotool key Return",
                        "1023 767");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "10/29/1994\n");
  const auto bubble = geometry(noted("shown.txt"));
  const auto picker = geometry(noted("picker.txt"));
  ASSERT_EQ(bubble.at("HEIGHT"), 20) << noted("shown.txt");
  EXPECT_GT(bubble.at("WIDTH"), 150) << "cut at the right edge";
  EXPECT_GT(picker.at("X") + picker.at("WIDTH"), 1000) << "the picker is not in the corner";
  EXPECT_EQ(bubble.at("X") + bubble.at("WIDTH"), 1024) << "cut at, or moved further than, the right edge";
  EXPECT_LE(bubble.at("Y") + bubble.at("HEIGHT"), 768) << "cut at the bottom edge";
  EXPECT_GT(bubble.at("Y"), picker.at("Y") + 60) << "above the grid, far from its day";
}

TEST_F(CalpickWindow, InterruptedItPrintsNothingAndExits1) {
  const Outcome o = run("--date 10/1/1994 --title 'When?'", "kill -INT $P");
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_EQ(o.out, "");
}

}  // namespace
