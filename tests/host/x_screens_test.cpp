// calpick and calshow on odd screens: TrueColor of 15, 16 and 30 bits shows the picker
// as 24 bits does, to the precision of the screen; an 8-bit PseudoColor screen is refused
// in one line; a work area too small to be true is not believed, and a screen too small
// for the picker is refused. Skips itself without Xvfb, xdotool or xprop.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calpick/process.h"
#include "host/display_process.h"

namespace {

using namespace calpick_testing;
using host_testing::DisplayProcess;
using host_testing::xvfb;

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

struct Rgb {
  int r, g, b;
};

// What the window shows, read from the server, each pixel widened to 8 bits a channel;
// with the channels' precision in bits.
struct Shot {
  int w = 0, h = 0, bits = 8;
  std::vector<Rgb> pixels;
};

Shot windowShot(const std::string& display, unsigned window) {
  Shot shot;
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(c)) return shot;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  const xcb_visualtype_t* visual = nullptr;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual) visual = v.data;
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), std::free);
  if (g && visual) {
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width, g->height, ~0u),
                            nullptr),
        std::free);
    if (image) {
      shot.w = g->width;
      shot.h = g->height;
      const std::size_t stride = static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / shot.h;
      const std::size_t bytes = stride / shot.w >= 4 ? 4 : 2;
      const std::uint8_t* data = xcb_get_image_data(image.get());
      auto channel = [](std::uint32_t p, std::uint32_t mask) {
        const int bits = std::popcount(mask);
        const std::uint32_t v = (p & mask) >> std::countr_zero(mask);
        return static_cast<int>(bits >= 8 ? v >> (bits - 8) : v << (8 - bits));
      };
      shot.bits = std::min(
          {std::popcount(visual->red_mask), std::popcount(visual->green_mask), std::popcount(visual->blue_mask), 8});
      for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) {
          std::uint32_t p = 0;
          std::memcpy(&p, data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * bytes, bytes);
          shot.pixels.push_back(
              {channel(p, visual->red_mask), channel(p, visual->green_mask), channel(p, visual->blue_mask)});
        }
    }
  }
  xcb_disconnect(c);
  return shot;
}

std::map<std::string, int> geometry(const std::string& shell) {
  std::map<std::string, int> g;
  std::istringstream in(shell);
  for (std::string line; std::getline(in, line);)
    if (auto eq = line.find('='); eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  return g;
}

class XScreens : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xprop"})
      if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  // calpick on `x` with the pointer at `pointer`, `before` run first and `then` once its
  // window (titled "When?") is up, as $W.
  Outcome calpick(const DisplayProcess& x, const std::string& args, const std::string& then,
                  const std::string& before = "", const std::string& pointer = "400 300") {
    return runShell(scratch,
                    "export DISPLAY=" + x.display() + "\n" + before + "timeout 20 xdotool mousemove " + pointer +
                        "\n"
                        "timeout 30 " +
                        quoted(DP_CALPICK) + " --title When? --date 10/1/1994 " + args +
                        " & P=$!\n"
                        "W=$(timeout 10 xdotool search --sync --onlyvisible --name '^When[?]$' | head -n 1)\n" +
                        then + "\nwait $P");
  }
  Scratch scratch;
};

// The picker on a 24-bit screen and on screens of fewer and more bits: the same picture,
// each channel as near as the screen's bits allow.
TEST_F(XScreens, TrueColorOfEachDepthShowsThePicture) {
  Shot reference;
  for (const char* screen : {"1024x768x24", "1024x768x16", "1024x768x15", "1024x768x30"}) {
    SCOPED_TRACE(screen);
    DisplayProcess x = xvfb(screen);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const fs::path id = scratch / "window.txt", shot = scratch / "shot-taken";
    fs::remove(id);
    fs::remove(shot);
    Outcome o;
    // calpick runs beside the test, which reads the window once it is up, then lets the
    // script press Return.
    std::thread session([&] {
      o = calpick(x, "",
                  "echo $W > " + quoted(id.string()) + "\nuntil [ -e " + quoted(shot.string()) +
                      " ]; do sleep 0.05; done\nxdotool key Return");
    });
    for (int i = 0; i < 400 && readFile(id).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first frame, mapped
    const Shot taken = windowShot(x.display(), static_cast<unsigned>(std::strtoul(readFile(id).c_str(), nullptr, 10)));
    std::ofstream(shot) << "";
    session.join();
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "10/1/1994\n");
    ASSERT_EQ(taken.w, 136);
    ASSERT_EQ(taken.h, 154);
    if (reference.pixels.empty()) {
      reference = taken;
      continue;
    }
    // Cut to fewer bits, a channel may lie below the 24-bit one by less than a step of
    // the screen's; widened from more, it is the same.
    const int step = 1 << (8 - taken.bits);
    int wrong = 0;
    for (std::size_t i = 0; i < taken.pixels.size(); ++i) {
      const Rgb a = reference.pixels[i], b = taken.pixels[i];
      for (auto [want, got] : {std::pair{a.r, b.r}, std::pair{a.g, b.g}, std::pair{a.b, b.b}})
        if ((got > want || want - got >= step) && wrong++ < 3)
          ADD_FAILURE() << "pixel " << i % taken.w << "," << i / taken.w << ": " << got << " for " << want;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Screens the renderer's pixels cannot go to: one line and the failure status, and
// calshow writes no screenshot in their place.
TEST_F(XScreens, AnEightBitScreenIsRefusedInOneLine) {
  DisplayProcess x = xvfb("1024x768x8");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const std::string refusal = "display " + x.display() + " shows 8-bit PseudoColor; windows need a TrueColor screen\n";
  const Outcome picker = runShell(scratch, "cd " + quoted((scratch / "").string()) + " && DISPLAY=" + x.display() +
                                               " timeout 30 " + quoted(DP_CALPICK) + " --date 10/1/1994");
  EXPECT_EQ(picker.status, 2);
  EXPECT_EQ(picker.err, "calpick: " + refusal);
  const Outcome demo = runShell(scratch, "cd " + quoted((scratch / "").string()) + " && DISPLAY=" + x.display() +
                                             " timeout 30 " + quoted(DP_CALSHOW));
  EXPECT_EQ(demo.status, 1);
  EXPECT_EQ(demo.out, "");
  EXPECT_EQ(demo.err, "calshow: " + refusal);
  EXPECT_FALSE(fs::exists(scratch / "calshow.png"));
}

// A work area that leaves less than half the screen is a mistake: the picker opens whole
// at the pointer, as with none.
TEST_F(XScreens, AWorkAreaTooSmallToBeTrueIsNotBelieved) {
  DisplayProcess x = xvfb();
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (const char* area : {"0,0,60,40", "-1,-1,10,10", "0,0,400,768"}) {
    SCOPED_TRACE(area);
    const fs::path g = scratch / "geometry.txt";
    const Outcome o =
        calpick(x, "", "xdotool getwindowgeometry --shell $W > " + quoted(g.string()) + "\nxdotool key Return",
                "xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA " + std::string(area) + "\n");
    EXPECT_EQ(o.status, 0) << o.err;
    auto at = geometry(readFile(g));
    EXPECT_EQ(at["WIDTH"], 136);
    EXPECT_EQ(at["HEIGHT"], 154);
    EXPECT_EQ(at["X"], 400);
    EXPECT_EQ(at["Y"], 300);
  }
}

// Two monitors of other sizes, the pointer on the one listed second: the scale is one at
// which the help form fits that monitor, and the picker and the help form open on it. At
// the desktop's scale of 2 the help form is 878 pixels tall: more than the small monitor's
// 768, less than the large one's 1200.
TEST_F(XScreens, TheScaleAndThePlaceAreThoseOfTheMonitorUnderThePointer) {
  for (const char* tool : {"xrandr", "xrdb"})
    if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
  struct Monitor {
    int x, w, h;
  };
  struct Case {
    const char* name;
    Monitor first, second;  // side by side on one 1792x1200 screen; the pointer on the second
    int scale;
  };
  for (const Case& c : {Case{"onto the small one", {0, 1280, 1200}, {1280, 512, 768}, 1},
                        Case{"onto the large one", {0, 512, 768}, {512, 1280, 1200}, 2}}) {
    SCOPED_TRACE(c.name);
    DisplayProcess x = xvfb("1792x1200x24");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    auto monitor = [](const char* name, const Monitor& m, const char* output) {
      return "xrandr --setmonitor " + std::string(name) + " " + std::to_string(m.w) + "/300x" + std::to_string(m.h) +
             "/200+" + std::to_string(m.x) + "+0 " + output + " > /dev/null\n";
    };
    const fs::path picker = scratch / "picker.txt", help = scratch / "help.txt";
    fs::remove(picker);
    fs::remove(help);
    const Outcome o = calpick(
        x, "",
        "xdotool getwindowgeometry --shell $W > " + quoted(picker.string()) +
            "\nxdotool key F1\nH=$(timeout 10 xdotool search --sync --onlyvisible --name '^Calpick V2.0$' | head -n "
            "1)\nxdotool getwindowgeometry --shell $H > " +
            quoted(help.string()) + "\nxdotool key Escape\nsleep 0.3\nxdotool key Return",
        monitor("First", c.first, "screen") + monitor("Second", c.second, "none") +
            "printf 'Xft.dpi: 192\\n' | xrdb -nocpp -load\n",
        std::to_string(c.second.x + 20) + " 100");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "10/1/1994\n");
    auto p = geometry(readFile(picker)), h = geometry(readFile(help));
    EXPECT_EQ(p["WIDTH"], 136 * c.scale);
    EXPECT_EQ(p["X"], c.second.x + 20);
    EXPECT_EQ(p["Y"], 100);
    if (h.empty()) {
      ADD_FAILURE() << "no help form";
      continue;
    }
    EXPECT_EQ(h["WIDTH"], 375 * c.scale);
    EXPECT_GE(h["X"], c.second.x);
    EXPECT_LE(h["X"] + h["WIDTH"], c.second.x + c.second.w);
    EXPECT_LE(h["Y"] + h["HEIGHT"], c.second.h);
  }
}

// --attach over a window on the small monitor, the pointer on the large one: the scale is
// the one that fits the window's monitor, where the picker opens, centred over it.
TEST_F(XScreens, WithAttachTheScaleIsThatOfTheWindowsMonitor) {
  for (const char* tool : {"xrandr", "xrdb"})
    if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
  DisplayProcess x = xvfb("1792x1200x24");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const fs::path picker = scratch / "picker.txt", id = scratch / "id.txt";
  const Outcome o =
      calpick(x, "--attach $(cat " + quoted(id.string()) + ")",
              "xdotool getwindowgeometry --shell $W > " + quoted(picker.string()) + "\nxdotool key Return\nkill $H",
              "xrandr --setmonitor Large 1280/300x1200/200+0+0 screen > /dev/null\n"
              "xrandr --setmonitor Small 512/300x768/200+1280+0 none > /dev/null\n"
              "printf 'Xft.dpi: 192\\n' | xrdb -nocpp -load\n" +
                  quoted(DP_PARENT_WINDOW) + " 1300 100 400 300 > " + quoted(id.string()) + " &\nH=$!\nuntil [ -s " +
                  quoted(id.string()) + " ]; do sleep 0.05; done\n",
              "100 100");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "10/1/1994\n");
  auto p = geometry(readFile(picker));
  EXPECT_EQ(p["WIDTH"], 136);
  EXPECT_EQ(p["X"], 1500 - 68);
  EXPECT_EQ(p["Y"], 250 - 77);
}

// A screen smaller than the picker with its prompt: refused in one line, not shown cut.
TEST_F(XScreens, AScreenTooSmallForThePickerIsRefused) {
  DisplayProcess x = xvfb("200x150x24");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const Outcome o = runShell(scratch, "DISPLAY=" + x.display() + " timeout 30 " + quoted(DP_CALPICK) +
                                          " --date 10/1/1994 --text 'When?\nThe meeting takes the whole afternoon.'");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err.rfind(
                "calpick: the screen's usable area of 200x150 pixels is too small for the window of Calpick (136x", 0),
            0u)
      << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

}  // namespace
