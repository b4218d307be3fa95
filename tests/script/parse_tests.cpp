// Scripts the session cannot read: status 2, "line N: reason", and nothing performed.
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "runtime/script/script.h"

#include "fixture.h"

namespace script_test {
namespace {

// One line that cannot be read and the full message it must give, without the closing line break.
struct BadScript {
  const char* script;
  const char* printed;
};
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.script; }

class UnreadableLine : public SessionTest, public ::testing::WithParamInterface<BadScript> {};

TEST_P(UnreadableLine, StopsBeforeAnythingRuns) {
  openForm("Main", "Main window", [](rt::Form&, rt::Object& page) {
    add(page, rt::Kind::Text, "day", {100, 200, 1500, 300});
  });
  // The first line would move the application window if anything ran.
  std::string script = std::string("app 0 0 1500 1500\n# a comment\n\n") + GetParam().script + "\nwait 10\n";
  EXPECT_EQ(run(script), rt::SessionScriptError);
  EXPECT_EQ(printed(), std::string(GetParam().printed) + "\n");
  // The app line is good and stands before the bad one, so an unmoved window shows that the whole
  // script is read before its first action.
  EXPECT_NE(runtime.application(), (rt::Rect{0, 0, 1500, 1500}));
  EXPECT_EQ(clock.now(), 0);
}

// A message quotes the word as it was written and often lists what is accepted. The screenshot row
// relies on the fixture's hooks having no screenshot function. In the row with 2147483000, adding
// the width of 1000 would pass the largest 32-bit int, so the range is checked on the number
// itself.
INSTANTIATE_TEST_SUITE_P(
    Reasons, UnreadableLine,
    ::testing::Values(
        BadScript{"fly away", "line 4: unknown action \"fly\""},
        BadScript{"wait soon", "line 4: MS must be a whole number, not \"soon\""},
        BadScript{"wait -5", "line 4: cannot wait a negative time"},
        BadScript{"app 0 0 0 100", "line 4: the application window needs a positive width and height"},
        BadScript{"app 2147483000 0 1000 1000", "line 4: X must lie within -1000000 to 1000000 twips, not 2147483000"},
        BadScript{"pointer Main day 2147483647 0",
                  "line 4: DX must lie within -1000000 to 1000000 twips, not 2147483647"},
        BadScript{"key Hyper+A", "line 4: unknown modifier \"Hyper\" (Shift, Ctrl or Alt)"},
        BadScript{"key Ctrl+Fn", "line 4: unknown key \"Fn\""}, BadScript{"type \"abc", "line 4: string is not closed"},
        BadScript{"type \"a\\qb\"", "line 4: unknown escape \"\\q\" in a string"},
        BadScript{"click Main", "line 4: missing OBJECT"},
        BadScript{"click Main Box1..day", "line 4: object \"Box1..day\" has an empty name in it"},
        BadScript{"click Main day now", "line 4: unexpected \"now\" at the end of the line"},
        BadScript{"up left", "line 4: unknown button \"left\" (right, or nothing for the left)"},
        BadScript{"today 2/30/1995", "line 4: \"2/30/1995\" is no date (m/d/y)"},
        BadScript{"call Main SetDay 13/1/1995", "line 4: \"13/1/1995\" is no date (m/d/y)"},
        BadScript{"screenshot shot.png", "line 4: screenshots need the renderer, which this program lacks"},
        BadScript{"expect Main day colour Gray",
                  "line 4: unknown property \"colour\" (text, value, visible, fill, frame.style, frame.color, "
                  "font.color, font.style, font.face, font.size, align, runs, position, size, title, focus)"},
        BadScript{"expect Main day font.size 8pt", "line 4: \"8pt\" is no font.size (a whole number of points)"},
        BadScript{"expect Main day align middle", "line 4: \"middle\" is no align (left, center or right)"},
        BadScript{"expect Main day runs \"Oct\" Arial bold Black",
                  "line 4: \"\"Oct\" Arial bold Black\" is no runs (none, or runs such as \"Oct\" Arial 8 bold "
                  "Black; \" 1994\" Arial 8 normal Gray)"},
        BadScript{"expect Main day runs Oct Arial 8 bold Black",
                  "line 4: \"Oct Arial 8 bold Black\" is no runs (none, or runs such as \"Oct\" Arial 8 bold "
                  "Black; \" 1994\" Arial 8 normal Gray)"},
        BadScript{"action Main day", "line 4: missing ACTION"},
        BadScript{"action Main day Move", "line 4: \"Move\" is no action (UserAction, UserAction+N or a whole number)"},
        BadScript{"action Main day UserAction+x",
                  "line 4: \"UserAction+x\" is no action (UserAction, UserAction+N or a whole number)"},
        BadScript{"close", "line 4: missing FORM"},
        BadScript{"call Main day Write 1 2", "line 4: unexpected \"2\" at the end of the line"},
        BadScript{"expect Main day fill Mauve", "line 4: \"Mauve\" is no fill (Gray, White, Black, R,G,B or none)"},
        BadScript{"expect Main day frame.style Dotted",
                  "line 4: \"Dotted\" is no frame.style (a frame style such as SolidFrame)"},
        BadScript{"expect Main day position 10", "line 4: \"10\" is no position (X,Y)"},
        BadScript{"expect Main day visible yes", "line 4: \"yes\" is no visible (true or false)"},
        BadScript{"expect status", "line 4: missing TEXT"}));

// A file of more than 16 MB is refused, and so is a stream that goes on past it: the
// limit holds as the script is read.
TEST_F(SessionTest, ScriptFileThatCannotBeReadIsNamedWithTheReason) {
  namespace fs = std::filesystem;
  // The process id keeps test programs that run side by side out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("script_tests_unreadable_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "large.script").close();
  // resize_file extends the empty file with zero bytes to one byte over the limit, with no need to
  // write 16 MB.
  fs::resize_file(dir / "large.script", rt::script::MaxScriptBytes + 1);
  std::ofstream(dir / "largest.script") << "wait 5\n";
  fs::resize_file(dir / "largest.script", rt::script::MaxScriptBytes);  // the rest NUL bytes on one line
  struct Case {
    fs::path file;
    std::string reason;
  };
  // /dev/zero has no end and no useful size to ask for, so it can be refused only by counting
  // while reading.
  for (const Case& c : {Case{dir / "missing.txt", "No such file or directory"}, Case{dir, "it is a directory"},
                        Case{"/dev/zero", "it is larger than 16777216 bytes"},
                        Case{dir / "large.script", "it is larger than 16777216 bytes"}}) {
    // The stream gathers what every session prints, so it is emptied before the next case is
    // compared.
    diagnostics.str("");
    EXPECT_EQ(rt::runSession(runtime, c.file, hooks), rt::SessionScriptError);
    EXPECT_EQ(printed(), c.file.string() + ": cannot read the script: " + c.reason + "\n");
  }
  diagnostics.str("");
  EXPECT_EQ(rt::runSession(runtime, dir / "largest.script", hooks), rt::SessionScriptError);
  EXPECT_EQ(printed().substr(0, 7), "line 2:") << "read whole, then refused at its line";
  fs::remove_all(dir);
}

// A pipe's write end fed from a thread until the reader goes; the read end is `fd`.
class Feed {
 public:
  // Writing on a thread lets a text larger than the pipe's buffer wait for its reader. The thread
  // uses `this`, so a Feed must stay where it was built.
  explicit Feed(std::string text, bool endless = false) {
    // EXPECT, because ASSERT returns from the function and does not compile in a constructor.
    EXPECT_EQ(::pipe(ends_), 0);
    writer_ = std::thread([this, text = std::move(text), endless] {
      do {
        for (std::size_t at = 0; at < text.size();) {
          // A write may take a part of the text, so `at` moves on by what was taken and the rest
          // follows.
          const ssize_t put = ::write(ends_[1], text.data() + at, text.size() - at);
          // A write to a pipe without a reader fails here if SIGPIPE is ignored; otherwise the
          // signal ends the program. A test with an endless feed has to ignore it first.
          if (put <= 0) return;  // the reader closed its end
          at += static_cast<std::size_t>(put);
        }
      } while (endless);
    });
  }
  // The order matters: closing the read end makes a blocked write fail, which lets the thread end.
  // Joining first would wait forever on an endless feed.
  ~Feed() {
    ::close(fd());
    writer_.join();
    ::close(ends_[1]);
  }
  int fd() const { return ends_[0]; }
  // Closes the write end once the text is written, for a reader waiting for the end.
  void finish() {
    // Waits for the whole text before anyone reads, so the text must fit in the pipe's buffer and
    // the feed must not be endless.
    writer_.join();
    ::close(ends_[1]);
    // Marks the end as closed, so the destructor's close fails harmlessly instead of hitting a
    // descriptor opened since under the same number.
    ends_[1] = -1;
    // The destructor joins without asking, and joining a finished, already joined thread throws.
    // An empty thread gives it something to join.
    writer_ = std::thread([] {});
  }

 private:
  int ends_[2] = {-1, -1};
  std::thread writer_;
};

// Standard input as "-", as /dev/stdin, and a pipe as the shell names it (/dev/fd/N).
TEST_F(SessionTest, AScriptFromAPipeRunsLikeItsText) {
  for (const char* name : {"-", "/dev/stdin", "/dev/fd/N"}) {
    SCOPED_TRACE(name);
    diagnostics.str("");
    Feed feed("wait 25\nexpect status \"\"\n");
    // The reader waits for the end of the input, and a pipe ends when its last write end is
    // closed.
    feed.finish();
    // Keeps the real standard input, which is put back once the session has read the pipe.
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_EQ(::dup2(feed.fd(), STDIN_FILENO), STDIN_FILENO);
    // The pipe's number is known at run time, so N stands in the table. The other two names reach
    // the pipe through standard input.
    const std::string path = std::string_view(name) == "/dev/fd/N" ? "/dev/fd/" + std::to_string(feed.fd()) : name;
    // The rounds share one clock, which goes on to 25, 50 and 75, so the difference is what
    // counts.
    const rt::Millis before = clock.now();
    EXPECT_EQ(rt::runSession(runtime, path, hooks), rt::SessionOk) << printed();
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    EXPECT_EQ(clock.now() - before, 25);
  }
}

// A pipe that never ends is refused at the first line past the limit, or the first byte
// past the size, without waiting for its end.
TEST_F(SessionTest, AnEndlessPipeIsRefusedAtTheLimit) {
  ::signal(SIGPIPE, SIG_IGN);
  struct Case {
    std::string repeated;
    std::string printed;
  };
  for (const Case& c :
       {Case{std::string(4096, '\n'), "line 1000001: a script has at most 1000000 lines\n"},
        Case{std::string(4096, ' '), "/dev/fd/N: cannot read the script: it is larger than 16777216 bytes\n"}}) {
    diagnostics.str("");
    Feed feed(c.repeated, true);
    const std::string path = "/dev/fd/" + std::to_string(feed.fd());
    EXPECT_EQ(rt::runSession(runtime, path, hooks), rt::SessionScriptError);
    std::string said = printed();
    // The descriptor's number differs from run to run, so the path at the start of the message is
    // put back to the name the table uses.
    if (said.rfind(path, 0) == 0) said.replace(0, path.size(), "/dev/fd/N");
    EXPECT_EQ(said, c.printed);
    EXPECT_EQ(clock.now(), 0);
  }
}

TEST_F(SessionTest, ScriptTextOverTheLimitsStopsBeforeAnythingRuns) {
  EXPECT_EQ(run(std::string(rt::script::MaxScriptLines, '\n') + "wait 5\n"), rt::SessionScriptError);
  EXPECT_EQ(printed(), "line 1000001: a script has at most 1000000 lines\n");
  diagnostics.str("");
  // The first seven bytes carry the text over the limit. It came from no file, so the message
  // names none.
  EXPECT_EQ(run("wait 5\n" + std::string(rt::script::MaxScriptBytes, ' ')), rt::SessionScriptError);
  EXPECT_EQ(printed(), "the script is larger than 16777216 bytes\n");
  EXPECT_EQ(clock.now(), 0);
  // The last line allowed still runs.
  diagnostics.str("");
  EXPECT_EQ(run(std::string(rt::script::MaxScriptLines - 1, '\n') + "wait 5"), rt::SessionOk) << printed();
  EXPECT_EQ(clock.now(), 5);
}

TEST_F(SessionTest, ScriptFileRunsLikeItsText) {
  auto file = std::filesystem::temp_directory_path() / "script_tests_file.txt";
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // session opens it.
  std::ofstream(file) << "wait 25\r\nexpect status \"\"\r\n";  // CRLF line ends too
  EXPECT_EQ(rt::runSession(runtime, file, hooks), rt::SessionOk) << printed();
  EXPECT_EQ(clock.now(), 25);
}

}  // namespace
}  // namespace script_test
