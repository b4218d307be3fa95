// calpick and calshow under an X server that fails them: one that goes away at any point
// of the start-up (cut at each request in turn, through x_fault_server, and a real one
// killed early), one that stops answering, and sockets that never speak X. Each ends
// in one line and a failure status, never a crash or a hang. Skips itself without Xvfb.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "calpick/process.h"
#include "host/display_process.h"

namespace {

using namespace calpick_testing;
using Clock = std::chrono::steady_clock;
using host_testing::DisplayProcess;
using host_testing::xvfb;

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

DisplayProcess faultServer(const std::vector<std::string>& args) {
  std::vector<std::string> all{DP_X_FAULT_SERVER};
  all.insert(all.end(), args.begin(), args.end());
  return DisplayProcess(all);
}

class XFaults : public testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  }
  // Runs `program` on `display` with `args` in the scratch directory, `then` (shell) run
  // beside it with $P its process, and gives its outcome and how long it took.
  Outcome run(const std::string& program, const std::string& display, const std::string& args,
              const std::string& then = "") {
    const auto start = Clock::now();
    Outcome o =
        runShell(scratch, "cd " + quoted((scratch / "").string()) + " && DISPLAY=" + display + " timeout -s KILL 30 " +
                              quoted(program) + " " + args + " & P=$!\n" + then + "\nwait $P");
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return o;
  }
  static long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

  Scratch scratch;
  long took = 0;  // ms
};

// The lines a program says when its server went away: while connecting, or after.
bool saysTheServerWentAway(const std::string& err, const std::string& program, const std::string& display) {
  for (const char* said : {": lost the connection to display ", ": no display: cannot open display "})
    if (err.rfind(std::string(program).append(said).append(display).append(": "), 0) == 0) return true;
  return false;
}

// At each request of calpick's run in turn the server goes: every run ends in the
// lost-server line and status 2, but for a cut among the requests that close the windows
// after the timeout has given its answer.
TEST_F(XFaults, AServerGoneAtAnyRequestOfTheStartEndsCalpickInOneLine) {
  DisplayProcess x = xvfb();
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  long requests = 0;
  // How many requests a whole run makes, with the server's standard error kept.
  {
    const Outcome o = runShell(scratch, "cd " + quoted((scratch / "").string()) + "\n" + quoted(DP_X_FAULT_SERVER) +
                                            " count " + x.display() +
                                            " 2> count.err > count.out & S=$!\n"
                                            "until [ -s count.out ]; do sleep 0.02; done\n"
                                            "DISPLAY=:$(cat count.out) timeout 30 " +
                                            quoted(DP_CALPICK) +
                                            " --timeout 1 --date 10/1/1994\n"
                                            "sleep 0.2; kill $S; wait $S; cat count.err >&2");
    requests = std::atol(o.err.c_str());
  }
  ASSERT_GT(requests, 20) << "calpick made too few requests to be counted";
  for (long k = 1; k <= requests; ++k) {
    SCOPED_TRACE("cut at request " + std::to_string(k) + " of " + std::to_string(requests));
    DisplayProcess cut = faultServer({"cut", std::to_string(k), x.display()});
    const Outcome o = run(DP_CALPICK, cut.display(), "--timeout 1 --date 10/1/1994");
    // The last few requests close the windows once the time is up: the answer is given.
    if (k > requests - 10 && o.status == 5 && o.err.empty()) continue;
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(saysTheServerWentAway(o.err, "calpick", cut.display())) << o.err;
    EXPECT_EQ(lines(o.err), 1) << o.err;
  }
}

// calshow the same way, at every fourth request: the lost-server line and status 1, or,
// gone before the window, the screenshot of a run without a display.
TEST_F(XFaults, AServerGoneAtAnyRequestOfTheStartEndsCalshowInOneLine) {
  DisplayProcess x = xvfb();
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (long k = 1; k <= 150; k += 4) {
    SCOPED_TRACE("cut at request " + std::to_string(k));
    DisplayProcess cut = faultServer({"cut", std::to_string(k), x.display()});
    // Past the start-up the cut comes with the interrupt's own requests.
    const Outcome o = run(DP_CALSHOW, cut.display(), "", "sleep 0.6; kill -TERM $P 2> /dev/null");
    if (o.status == 0 && o.err.empty()) {
      // Gone before the window (a run without a display), or never (the interrupt).
      if (!o.out.empty()) {
        EXPECT_EQ(o.out.rfind("calshow: no display; wrote screenshot to ", 0), 0u) << o.out;
        EXPECT_EQ(lines(o.out), 1) << o.out;
      }
      continue;
    }
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_TRUE(saysTheServerWentAway(o.err, "calshow", cut.display())) << o.err;
    EXPECT_EQ(lines(o.err), 1) << o.err;
  }
}

// A real server killed while calpick starts, at moments that vary from run to run.
TEST_F(XFaults, AServerKilledAsCalpickStartsEndsItInOneLine) {
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    DisplayProcess x = xvfb();
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const Outcome o = run(DP_CALPICK, x.display(), "--timeout 5 --date 10/1/1994",
                          "sleep 0.0" + std::to_string(i % 10) + "; kill -KILL " + std::to_string(x.pid()));
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_TRUE(saysTheServerWentAway(o.err, "calpick", x.display())) << o.err;
    EXPECT_EQ(lines(o.err), 1) << o.err;
  }
}

// A socket that accepts and never speaks X: given up on after the bound of five seconds,
// or at once when what it says cannot be a server's answer.
TEST_F(XFaults, ASocketThatDoesNotSpeakXIsGivenUpOnInOneLine) {
  for (const char* mode : {"silent", "garbage"}) {
    SCOPED_TRACE(mode);
    DisplayProcess s = faultServer({mode});
    ASSERT_FALSE(s.display().empty());
    const Outcome o = run(DP_CALPICK, s.display(), "--date 10/1/1994");
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_EQ(o.err.rfind("calpick: no display: cannot open display " + s.display() + ": ", 0), 0u) << o.err;
    EXPECT_EQ(lines(o.err), 1) << o.err;
    EXPECT_LT(took, 8000);
  }
}

// A server that stops answering during the start-up: the bound ends the run in one line,
// and a signal ends it at once.
TEST_F(XFaults, AServerThatStopsAnsweringInTheStartIsGivenUpOn) {
  DisplayProcess x = xvfb();
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  struct Case {
    int request;       // the first request left unanswered
    const char* then;  // shell beside calpick
    int status;
    const char* says;  // how standard error starts; "" for nothing
    long atMost;       // ms
  };
  for (const Case& c :
       {Case{5, "", 2, "calpick: no display: cannot open display ", 8000},
        Case{40, "", 2, "calpick: lost the connection to display ", 8000},
        Case{40, "sleep 1; kill -TERM $P", 1, "", 3000}, Case{40, "sleep 1; kill -INT $P", 1, "", 3000}}) {
    SCOPED_TRACE(std::to_string(c.request) + " " + c.then);
    DisplayProcess stall = faultServer({"stall", std::to_string(c.request), x.display()});
    const Outcome o = run(DP_CALPICK, stall.display(), "--date 10/1/1994", c.then);
    EXPECT_EQ(o.status, c.status) << o.err;
    if (*c.says) {
      EXPECT_EQ(o.err.rfind(c.says + stall.display() + ": it did not answer within 5 seconds\n", 0), 0u) << o.err;
    } else {
      EXPECT_EQ(o.err, "");
    }
    EXPECT_LT(took, c.atMost);
  }
}

// A real server stopped (SIGSTOP) while calpick starts, or once the picker is up: the
// timeout still ends it, and so do the signals. Stopped at once, calpick may still be
// connecting: then the bound ends it in one line, and a signal as it would any program.
TEST_F(XFaults, AStoppedServerLeavesTheTimeoutAndTheSignalsWorking) {
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  struct Case {
    bool whenUp;  // stopped once the picker is up; else at once
    const char* args;
    const char* signal;  // sent a second after the server stopped; "" for none
    std::vector<int> statuses;
    long atMost;  // ms
  };
  for (const Case& c :
       {Case{true, "--timeout 2", "", {5}, 6000}, Case{true, "", "TERM", {1}, 6000}, Case{true, "", "INT", {1}, 6000},
        Case{false, "--timeout 2", "", {2, 5}, 8000}, Case{false, "", "TERM", {1, 143}, 4000}}) {
    SCOPED_TRACE(std::string(c.whenUp ? "up " : "starting ") + c.args + " " + c.signal);
    DisplayProcess x = xvfb();
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    const std::string stop = "kill -STOP " + std::to_string(x.pid()) + "\n";
    const std::string up =
        "DISPLAY=" + x.display() + " timeout 20 xdotool search --sync --onlyvisible --name '^When[?]$' > /dev/null\n";
    const std::string send = *c.signal ? std::string("sleep 1; kill -").append(c.signal).append(" $P") : "";
    const Outcome o = run(DP_CALPICK, x.display(), std::string(c.args) + " --title When? --date 10/1/1994",
                          std::string(c.whenUp ? up : "").append(stop).append(send));
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), o.status), c.statuses.end()) << o.status << o.err;
    EXPECT_LE(lines(o.err), 1) << o.err;
    if (o.status == 2) {
      EXPECT_TRUE(saysTheServerWentAway(o.err, "calpick", x.display())) << o.err;
    } else if (o.status != 143) {  // killed by the signal, which the shell reports
      EXPECT_EQ(o.err, "");
    }
    EXPECT_LT(took, c.atMost);
  }
}

}  // namespace
