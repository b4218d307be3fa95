// The pointer's image read from a cursor theme's files: the size chosen, broken files
// refused without reading past their end, and themes found through what they inherit.

#include "host/wayland/cursor_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t ImageType = 0xfffd0002, CommentType = 0xfffe0001;

// The nominal size is what a frame is chosen by, and is stored apart from the width and height.
// The two may differ: the broken-file test uses a 4 by 4 image with nominal size 24.
struct Frame {
  std::uint32_t nominal, w, h, hotX, hotY, fill;
};

// Writes the lowest byte first whatever the machine's own byte order, so 0x10000 becomes the bytes
// 00 00 01 00.
void put(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}

// An Xcursor file of `frames`, each filled with its own pixel value.
std::string cursorFile(const std::vector<Frame>& frames) {
  std::string out;
  put(out, 0x72756358);
  put(out, 16);
  put(out, 0x10000);
  put(out, static_cast<std::uint32_t>(frames.size()));
  // The images start after the 16-byte header and one 12-byte entry per frame, so three frames put
  // the first image at 16 + 36 = 52.
  std::uint32_t at = 16 + 12 * static_cast<std::uint32_t>(frames.size());
  for (const Frame& f : frames) {
    put(out, ImageType);
    put(out, f.nominal);
    put(out, at);
    // An image takes nine header words, 36 bytes, and 4 bytes per pixel. A 24 by 24 frame takes 36
    // + 2304 = 2340, which puts the one after it at 52 + 2340 = 2392.
    at += 36 + 4 * f.w * f.h;
  }
  // The images must follow in the order of the entries, or the offsets written above would point
  // at the wrong ones.
  for (const Frame& f : frames) {
    for (std::uint32_t v : {36u, ImageType, f.nominal, 1u, f.w, f.h, f.hotX, f.hotY, 50u}) put(out, v);
    for (std::uint32_t i = 0; i < f.w * f.h; ++i) put(out, f.fill);
  }
  return out;
}

// Overwrites four bytes in place. The file keeps its length, so the other offsets stay valid.
void setWord(std::string& file, std::size_t at, std::uint32_t v) {
  std::string word;
  put(word, v);
  file.replace(at, 4, word);
}

TEST(CursorFile, TakesTheFirstFrameOfTheNearestSize) {
  // Two frames of an animation at 24, one image at 48.
  const std::string file =
      cursorFile({{24, 24, 24, 3, 4, 0xff000001}, {24, 24, 24, 3, 4, 0xff000002}, {48, 48, 48, 6, 8, 0xff000003}});
  struct Case {
    int asked;
    int side;
    std::uint32_t fill;
  };
  // 32 is 8 away from 24 and 16 from 48, so it takes 24, while 40 is nearer to 48. 1 and 96 lie
  // outside the sizes on offer and take the closest end.
  for (const Case c : {Case{24, 24, 0xff000001}, Case{32, 24, 0xff000001}, Case{40, 48, 0xff000003},
                       Case{96, 48, 0xff000003}, Case{1, 24, 0xff000001}}) {
    SCOPED_TRACE(c.asked);
    const auto image = readCursorFile(file, c.asked);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, c.side);
    EXPECT_EQ(image->h, c.side);
    // The frames were built with these proportions: 24 gives the hot spot 3, 4 and 48 gives 6, 8.
    EXPECT_EQ(image->hotX, c.side / 8);
    EXPECT_EQ(image->hotY, c.side / 6);
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.side * c.side));
    EXPECT_EQ(image->pixels.front(), c.fill);
    // Checking the last pixel as well as the first catches a read that runs on into the next
    // frame, whose fill differs.
    EXPECT_EQ(image->pixels.back(), c.fill);
  }
}

TEST(CursorFile, RefusesBrokenFilesWithoutReadingPastThem) {
  // One entry and 16 pixels make 28 + 36 + 64 = 128 bytes. The damaged cases below are each a copy
  // of this with one thing changed.
  const std::string good = cursorFile({{24, 4, 4, 1, 1, 0xffffffff}});
  // Offsets in `good`: the header (16 bytes), one entry (12), then the image's header.
  constexpr std::size_t Count = 12, EntryType = 16, Image = 28;
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases{{"empty", ""}, {"the header alone", good.substr(0, 16)}};
  cases.push_back({"another magic", good});
  setWord(cases.back().bytes, 0, 0x12345678);
  cases.push_back({"more entries than the file holds", good});
  setWord(cases.back().bytes, Count, 0x10000000);
  cases.push_back({"no image among the entries", good});
  setWord(cases.back().bytes, EntryType, CommentType);
  cases.push_back({"pixels cut short", good.substr(0, good.size() - 4)});
  cases.push_back({"a side beyond the format's", good});
  // The width is the fifth word of the image's header, 16 bytes in.
  setWord(cases.back().bytes, Image + 16, 0x8000);
  cases.push_back({"a hot spot outside", good});
  // The hot spot's x, set to 5 in an image only 4 wide.
  setWord(cases.back().bytes, Image + 24, 5);
  cases.push_back({"an entry pointing past the end", good});
  // The entry's third word is the image's position. Adding the 36-byte header to this value in 32
  // bits wraps round to 20, so a bounds check done that way would wrongly pass.
  setWord(cases.back().bytes, EntryType + 8, 0xfffffff0);
  for (const Case& c : cases) EXPECT_FALSE(readCursorFile(c.bytes, 24)) << c.what;
  // The untouched file must still be read, or the refusals above would prove nothing about the
  // changes.
  EXPECT_TRUE(readCursorFile(good, 24));
}

class CursorThemes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("cursor_themes-" + std::to_string(getpid()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path file(const fs::path& relative, const std::string& text) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is written
    // before the path is returned.
    std::ofstream(p) << text;
    return p;
  }
  fs::path root_;
};

TEST_F(CursorThemes, FollowsWhatAThemeInheritsAcrossTheFolders) {
  // The spaces around the equals sign and after the comma have to be skipped. The first parent
  // exists nowhere, so the search must go on to base, which lies in the other folder and has no
  // index.theme.
  file("user/mine/index.theme", "[Icon Theme]\nName=Mine\nInherits = missing, base\n");
  const fs::path arrow = file("system/base/cursors/left_ptr", "x");
  const std::vector<fs::path> dirs{root_ / "user", root_ / "system"};
  EXPECT_EQ(findCursorFile(dirs, "mine", "left_ptr"), arrow);
  EXPECT_EQ(findCursorFile(dirs, "mine", "watch"), std::nullopt);
  // The first folder that has the file wins.
  const fs::path own = file("user/base/cursors/left_ptr", "x");
  EXPECT_EQ(findCursorFile(dirs, "base", "left_ptr"), own);
  // No theme named, or one that lacks the cursor: the one called default.
  file("system/default/index.theme", "[Icon Theme]\nInherits=base\n");
  EXPECT_EQ(findCursorFile(dirs, "", "left_ptr"), own);
  EXPECT_EQ(findCursorFile(dirs, "nowhere", "left_ptr"), own);
}

TEST_F(CursorThemes, ThemesThatInheritEachOtherEndTheSearch) {
  file("icons/a/index.theme", "[Icon Theme]\nInherits=b\n");
  // Names both its heir and itself, and separates them with a semicolon, so the search ends only
  // if it does not visit a theme again.
  file("icons/b/index.theme", "[Icon Theme]\nInherits=a;b\n");
  EXPECT_EQ(findCursorFile({root_ / "icons"}, "a", "left_ptr"), std::nullopt);
}

TEST(CursorThemeDirs, TakesXcursorPathWithTheHomeExpanded) {
  const char* oldPath = std::getenv("XCURSOR_PATH");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = oldPath ? oldPath : "";
  // The empty entries, one in the middle and one at the end, must be dropped and not become paths.
  setenv("XCURSOR_PATH", "~/mine::/usr/share/icons:", 1);
  const char* home = std::getenv("HOME");
  const std::vector<fs::path> dirs = cursorThemeDirs();
  // Restored before the assertions, since a fatal one leaves the test at once and would let the
  // changed variable reach later tests.
  if (oldPath) setenv("XCURSOR_PATH", saved.c_str(), 1);
  else unsetenv("XCURSOR_PATH");
  ASSERT_TRUE(home && *home);
  EXPECT_EQ(dirs, (std::vector<fs::path>{fs::path(home) / "mine", "/usr/share/icons"}));
}

}  // namespace
}  // namespace host
