// Good form files: the window settings, the tree of pages and objects with their looks,
// automatic names, text runs and pictures come out as the file says.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/formfile/loader.h"
#include "runtime/runtime.h"

namespace {

using namespace rt;

// gtest makes a new fixture for each test, so each one starts with an empty form.
class Loaded : public ::testing::Test {
 protected:
  // The order of these three members matters: they are initialised from top to bottom, and the
  // runtime is given the clock and the form the runtime.
  VirtualClock clock;
  Runtime runtime{clock};
  Form form{runtime, "Test", "/tmp/Test.form", 1};

  // The text is passed in directly, and "Test.form" is the name that messages use. Errors are not
  // caught here, so a text that should load but is refused fails its test with the loader's own
  // message.
  void load(std::string_view text) { loadFormText(form, text, "Test.form", "/tmp"); }
  // Finds an object at any depth by its bare name, such as "IDT1" inside "a_". Where a name occurs
  // in more than one container, go through child() of the right container.
  Object& obj(std::string_view name) { return form.get(name); }
  // The names of `o`'s children, in stacking order.
  static std::vector<std::string> childNames(const Object& o) {
    // Looks one level down only; grandchildren have to be asked for through their own parent.
    std::vector<std::string> names;
    for (const auto& c : o.children()) names.push_back(c->name());
    return names;
  }
};

// Takes the JSON block from the documentation, so that the example users read is the one tested
// here.
std::string readDocumentedExample() {
  std::ifstream in(DP_DOCS_DIR "/form-files.md");
  std::stringstream s;
  s << in.rdbuf();
  const std::string doc = s.str();
  // The inner search finds the heading and the outer one starts from there, so earlier JSON blocks
  // are skipped.
  const std::size_t open = doc.find("```json\n", doc.find("## A complete example"));
  const std::size_t close = doc.find("```", open + 8);
  // The 8 is the length of the opening fence with its newline. Without a block the result is
  // empty, and loading it fails the test that asked for it.
  return open == std::string::npos ? "" : doc.substr(open + 8, close - open - 8);
}

// The expected values are tied to the example in the documentation, so a change there has to be
// made here as well.
TEST_F(Loaded, DocumentedExampleBuildsItsTree) {
  load(readDocumentedExample());
  EXPECT_EQ(form.title(), "Example");
  EXPECT_EQ(form.position(), (Rect{1500, 1500, 4200, 2400}));
  EXPECT_FALSE(form.verticalScrollBar());
  EXPECT_EQ(form.root().name(), "#Form1");
  EXPECT_EQ(childNames(form.root()), std::vector<std::string>{"MainPage"});
  // The comparison covers order as well as names, so an object stacked in the wrong place fails
  // even when they are all there.
  EXPECT_EQ(childNames(obj("Panel")),
            (std::vector<std::string>{"Heading", "NextBit", "thedate", "OK", "#Line3", "Note"}));
  EXPECT_EQ(childNames(obj("OK")), std::vector<std::string>{"#Text2"});
  EXPECT_EQ(obj("#Text2").text(), "OK");
  EXPECT_EQ(obj("Heading").text(), "Pick a date:\tthen press OK");
  EXPECT_TRUE(obj("#Line3").line().arrowAtEnd);
  EXPECT_FALSE(obj("Note").visible());
  // Has to stop the test when the picture is missing, because the next line looks inside it.
  ASSERT_TRUE(obj("NextBit").picture());
  EXPECT_EQ(obj("NextBit").picture()->height, 9);
}

// Sets most window settings to something other than their defaults, so that a key the loader
// ignored would show.
TEST_F(Loaded, FormSettingsAndTreeFollowTheFile) {
  load(R"({
    "format": 1, "name": "MainForm", "title": "Demo", "library": "demo",
    "titleBar": false, "controlMenu": false, "position": [10, 20], "size": [9585, 4770],
    "pages": [
      {"name": "MainPage", "size": [14086, 50400], "fill": "Gray", "objects": [
        {"kind": "box", "name": "a_", "position": [15, 60], "size": [10548, 5676], "objects": [
          {"kind": "bitmap", "name": "IDX1", "position": [165, 90], "size": [1193, 450]},
          {"kind": "text", "name": "IDT1", "position": [219, 120], "size": [1080, 360], "visible": false}
        ]},
        {"kind": "box", "name": "a_Tab1", "position": [15, 9415], "size": [7960, 4470],
         "frame": {"style": "panelframe", "color": "0,0,255", "thickness": 30}}
      ]},
      {"name": "Second", "position": [5, 6], "size": [100, 100]}
    ]})");
  EXPECT_EQ(form.root().name(), "MainForm");
  EXPECT_EQ(form.root().kind(), Kind::Form);
  EXPECT_EQ(form.title(), "Demo");
  EXPECT_EQ(form.library(), "demo");
  EXPECT_FALSE(form.hasTitleBar());
  EXPECT_FALSE(form.hasControlMenu());
  // The file says nothing about the scroll bar, so this is the default; the documented example
  // covers the case where it is off.
  EXPECT_TRUE(form.verticalScrollBar());
  // Without a title bar the window stays where the file puts it. With one, a y of 20 might be
  // moved down to keep the bar in view.
  EXPECT_EQ(form.position(), (Rect{10, 20, 9585, 4770}));
  EXPECT_EQ(form.root().size(), (Size{9585, 4770}));

  EXPECT_EQ(childNames(form.root()), (std::vector<std::string>{"MainPage", "Second"}));
  // Of two pages, the first in the file is the current one after loading.
  EXPECT_EQ(form.page().name(), "MainPage");
  EXPECT_EQ(obj("MainPage").kind(), Kind::Page);
  // This page gives no position and is put at (0, 0), while "Second" keeps its (5, 6).
  EXPECT_EQ(obj("MainPage").rect(), (Rect{0, 0, 14086, 50400}));
  EXPECT_EQ(obj("Second").rect(), (Rect{5, 6, 100, 100}));
  EXPECT_EQ(obj("MainPage").fill(), Gray);
  EXPECT_EQ(childNames(obj("MainPage")), (std::vector<std::string>{"a_", "a_Tab1"}));
  // The full name starts at the page; the form's own name, "MainForm", is not part of it.
  EXPECT_EQ(obj("IDT1").fullName(), "MainPage.a_.IDT1");
  EXPECT_EQ(obj("IDX1").kind(), Kind::Bitmap);
  EXPECT_EQ(obj("IDT1").rect(), (Rect{219, 120, 1080, 360}));
  EXPECT_FALSE(obj("IDT1").visible());
  EXPECT_TRUE(obj("IDX1").visible());
  // The file spells the style "panelframe", so this also shows that style names are matched in any
  // case.
  EXPECT_EQ(obj("a_Tab1").frame(), (Frame{FrameStyle::PanelFrame, Color{0, 0, 255}, 30}));
}

// Leaves out as much as the format allows, then checks what each property gets instead. Changing a
// default in the runtime changes how existing files look, and it shows up here.
TEST_F(Loaded, UnsaidPropertiesTakeTheirDefaults) {
  load(R"({"size": [100, 100], "pages": [{"size": [100, 100], "objects": [
    {"kind": "text", "name": "t", "position": [1, 2], "size": [3, 4]},
    {"kind": "field", "name": "f", "position": [0, 0], "size": [1, 1]},
    {"kind": "button", "name": "b", "position": [0, 0], "size": [1, 1]},
    {"kind": "button", "name": "quiet", "position": [0, 0], "size": [1, 1], "tabStop": false},
    {"kind": "box", "name": "x", "position": [0, 0], "size": [1, 1], "tabStop": true},
    {"kind": "box", "name": "framed", "position": [0, 0], "size": [1, 1], "frame": {"style": "SolidFrame"}}
  ]}]})");
  EXPECT_EQ(form.root().name(), "#Form1");
  EXPECT_TRUE(form.hasTitleBar());
  EXPECT_TRUE(form.hasControlMenu());
  EXPECT_TRUE(form.library().empty());
  // Stored at (0, 0); a window with a title bar is kept below it so the bar stays in view.
  EXPECT_EQ(form.position(), (Rect{0, Form::TitleBarHeight, 100, 100}));
  EXPECT_EQ(form.page().rect(), (Rect{0, 0, 100, 100}));
  // No fill is not the same as a white one: the value is empty, and it tests as false.
  EXPECT_FALSE(form.page().fill());

  const Object& t = obj("t");
  EXPECT_TRUE(t.visible());
  EXPECT_FALSE(t.fill());
  EXPECT_EQ(t.frame(), Frame{});
  EXPECT_EQ(t.frame().style, FrameStyle::NoFrame);
  EXPECT_EQ(t.font(), (Font{"Arial", 9, false, false}));
  EXPECT_EQ(t.fontColor(), Black);
  EXPECT_EQ(t.align(), Align::Left);
  EXPECT_EQ(t.tabSpacing(), 720);
  EXPECT_EQ(t.text(), "");
  // A text without "runs" has no run at all, not one run that covers everything.
  EXPECT_TRUE(t.runs().empty());
  // The default depends on the kind: false for a text, true for a field or a button. The key
  // overrides it both ways, turning it off for "quiet" and on for the box "x".
  EXPECT_FALSE(t.tabStop());
  EXPECT_TRUE(obj("f").tabStop());
  EXPECT_TRUE(obj("b").tabStop());
  EXPECT_FALSE(obj("quiet").tabStop());
  EXPECT_TRUE(obj("x").tabStop());
  // Only the style is given, so the colour and the thickness of 15 are filled in.
  EXPECT_EQ(obj("framed").frame(), (Frame{FrameStyle::SolidFrame, Black, 15}));
}

// Gives each key a value that differs from its default, so that a key which is read but never
// passed on is noticed.
TEST_F(Loaded, LookAndLetteringKeysReachTheObject) {
  load(R"({"size": [100, 100], "pages": [{"size": [100, 100], "objects": [
    {"kind": "field", "name": "thedate", "position": [15, 15], "size": [1770, 450], "fill": "White",
     "font": {"face": "Small Fonts", "size": 8, "bold": true, "emphasis": true}, "color": "128,0,0",
     "align": "center", "tabs": 300, "text": "2/29/1996"},
    {"kind": "box", "name": "clear", "position": [0, 0], "size": [1, 1], "fill": "none"},
    {"kind": "line", "name": "arrow", "position": [495, 665], "size": [195, 915],
     "line": {"from": [0, 915], "to": [195, 0], "thickness": 30, "color": "White", "arrow": true}},
    {"kind": "line", "name": "plain", "position": [0, 0], "size": [1, 1], "line": {"from": [0, 0], "to": [0, 345]}}
  ]}]})");
  const Object& f = obj("thedate");
  EXPECT_EQ(f.fill(), White);
  EXPECT_EQ(f.font(), (Font{"Small Fonts", 8, true, true}));
  EXPECT_EQ(f.fontColor(), (Color{128, 0, 0}));
  EXPECT_EQ(f.align(), Align::Center);
  EXPECT_EQ(f.tabSpacing(), 300);
  EXPECT_EQ(f.text(), "2/29/1996");
  // "none" in the file ends up the same as leaving "fill" out.
  EXPECT_FALSE(obj("clear").fill());

  // The end points are kept as written. They are not shifted by the object's position of (495,
  // 665), so (0, 915) to (195, 0) runs from corner to corner of its 195 by 915 area.
  const LineShape& a = obj("arrow").line();
  EXPECT_EQ(a.from, (Point{0, 915}));
  EXPECT_EQ(a.to, (Point{195, 0}));
  EXPECT_EQ(a.thickness, 30);
  EXPECT_EQ(a.color, White);
  EXPECT_TRUE(a.arrowAtEnd);
  // Only the two points are given; thickness, colour and arrow take their defaults. The end at y
  // 345 lies beyond the object's size of 1 by 1 and is kept all the same.
  const LineShape& p = obj("plain").line();
  EXPECT_EQ(p.thickness, 15);
  EXPECT_EQ(p.color, Black);
  EXPECT_FALSE(p.arrowAtEnd);
}

// Each run names only what differs, and the rest comes from the object's font and colour, not from
// the run before it.
TEST_F(Loaded, RunsCoverTheirBytesAndInheritTheObjectsFont) {
  load(R"({"size": [100, 100], "pages": [{"size": [100, 100], "objects": [
    {"kind": "text", "name": "hdr", "position": [0, 75], "size": [1905, 225], "align": "center",
     "font": {"size": 9, "bold": true}, "color": "128,0,0",
     "runs": [
       {"text": " Su", "color": "0,0,255"},
       {"text": "   ", "font": {"size": 2}},
       {"text": "Mo\u00e9", "font": {"face": "Small Fonts", "bold": false, "emphasis": true}},
       {"text": ""},
       {"text": "\n"}
     ]}
  ]}]})");
  const Object& t = obj("hdr");
  // The text is the runs joined in order: 3 + 3 + 4 + 0 + 1 = 11 bytes.
  EXPECT_EQ(t.text(), " Su   Mo\xc3\xa9\n");
  // The object's own font after loading: size and bold from the file, the face from the default.
  const Font bold9{"Arial", 9, true, false};
  const Color darkRed{128, 0, 0};
  // The first two numbers are start and length in bytes, and each start is the sum of the lengths
  // before it: 0, 3, 6, 10, 10. The third run replaces face, bold and emphasis but keeps size 9;
  // "bold": false really does switch off the object's bold. The empty run is kept with length 0,
  // so the list matches the file one to one.
  const std::vector<TextRun> expected = {
      {0, 3, bold9, Color{0, 0, 255}},
      {3, 3, Font{"Arial", 2, true, false}, darkRed},
      {6, 4, Font{"Small Fonts", 9, false, true}, darkRed},  // "é" is two bytes
      {10, 0, bold9, darkRed},
      {10, 1, bold9, darkRed},
  };
  EXPECT_EQ(t.runs(), expected);
  EXPECT_EQ(t.align(), Align::Center);
}

// Covers the whole way from the palette and rows to the objects that show the picture. The second
// object asks for "leftarrow", so names are matched in any case.
TEST_F(Loaded, PicturesAreDecodedAndShared) {
  load(R"({"size": [100, 100],
    "pictures": {
      "LeftArrow": {"palette": {".": "Gray", "k": "Black", "d": "128,128,128"},
                    "rows": [".k.", "kkd"]},
      "Other": {"palette": {"w": "white"}, "rows": ["w"]}
    },
    "pages": [{"size": [100, 100], "objects": [
      {"kind": "bitmap", "name": "LeftBit", "position": [0, 0], "size": [45, 30], "picture": "LeftArrow"},
      {"kind": "bitmap", "name": "LeftBit1", "position": [0, 0], "size": [45, 30], "picture": "leftarrow"},
      {"kind": "bitmap", "name": "Blank", "position": [0, 0], "size": [45, 30]}
    ]}]})");
  const auto& pic = obj("LeftBit").picture();
  // Stops the test here if there is no picture, since the next lines look inside it.
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 3);
  EXPECT_EQ(pic->height, 2);
  const Color d{128, 128, 128};
  // Pixels are stored row by row from the top, each row from left to right: ".k." gives Gray,
  // Black, Gray and "kkd" gives Black, Black, d.
  EXPECT_EQ(pic->pixels, (std::vector<Color>{Gray, Black, Gray, Black, Black, d}));
  EXPECT_EQ(obj("LeftBit1").picture(), pic);  // one picture, not a copy
  // A bitmap without the "picture" key is allowed and simply has none.
  EXPECT_FALSE(obj("Blank").picture());
}

TEST_F(Loaded, AutomaticNamesCountAboveThoseInTheFile) {
  // "#box7" (any case) and "#Text76" are taken, "#s38" and "#Box12x" are no automatic
  // names; numbering runs on from 77 through all kinds in file order.
  load(R"({"size": [100, 100], "pages": [
    {"size": [100, 100], "objects": [
      {"kind": "box", "position": [0, 0], "size": [1, 1], "objects": [
        {"kind": "text", "position": [0, 0], "size": [1, 1]},
        {"kind": "box", "name": "#box7", "position": [0, 0], "size": [1, 1]}
      ]},
      {"kind": "text", "name": "#Text76", "position": [0, 0], "size": [1, 1]},
      {"kind": "text", "name": "#s38", "position": [0, 0], "size": [1, 1]},
      {"kind": "box", "name": "#Box12x", "position": [0, 0], "size": [1, 1]},
      {"kind": "button", "position": [0, 0], "size": [1, 1]}
    ]},
    {"size": [1, 1], "objects": [{"kind": "line", "position": [0, 0], "size": [1, 1], "line": {"from": [0, 0], "to": [1, 1]}}]}
  ]})");
  EXPECT_EQ(childNames(form.root()), (std::vector<std::string>{"#Page77", "#Page81"}));
  EXPECT_EQ(childNames(obj("#Page77")),
            (std::vector<std::string>{"#Box78", "#Text76", "#s38", "#Box12x", "#Button80"}));
  // Names given in the file keep their own spelling, so "#box7" is not changed to "#Box7".
  EXPECT_EQ(childNames(obj("#Box78")), (std::vector<std::string>{"#Text79", "#box7"}));
  EXPECT_EQ(childNames(obj("#Page81")), std::vector<std::string>{"#Line82"});
}

// A name has to be unique only among the children of one container. "thedate" and "TheDate" would
// clash side by side, since case does not count, but here they have different parents.
TEST_F(Loaded, OneNameMayRecurInDifferentContainers) {
  load(R"({"size": [100, 100], "pages": [{"name": "MainPage", "size": [100, 100], "objects": [
    {"kind": "box", "name": "Box1", "position": [0, 0], "size": [1, 1], "objects": [
      {"kind": "field", "name": "thedate", "position": [0, 0], "size": [1, 1]}]},
    {"kind": "box", "name": "Box3", "position": [0, 0], "size": [1, 1], "objects": [
      {"kind": "field", "name": "TheDate", "position": [0, 0], "size": [1, 1]}]}
  ]}]})");
  // Goes through the parent because the bare name fits two objects.
  EXPECT_EQ(obj("Box1").child("thedate")->fullName(), "MainPage.Box1.thedate");
  EXPECT_EQ(obj("Box3").child("thedate")->fullName(), "MainPage.Box3.TheDate");
}

// The fault comes in the second object, after the title, the size and a good box have been read.
// Whatever was built by then must not reach the form.
TEST_F(Loaded, RejectedFileLeavesTheFormAsItWas) {
  EXPECT_THROW(load(R"({"title": "Half", "size": [100, 100], "pages": [{"name": "P", "size": [1, 1], "objects": [
    {"kind": "box", "name": "ok", "position": [0, 0], "size": [1, 1]},
    {"kind": "box", "name": "bad", "position": [0, 0], "size": [1, 1], "fill": "Grey"}]}]})"),
               Error);
  EXPECT_EQ(form.title(), "");
  // A form that has never been loaded already has this name, so the page and its objects did not
  // arrive even in part.
  EXPECT_EQ(form.root().name(), "#Form1");
  EXPECT_TRUE(form.root().children().empty());
}

TEST(FormFileOnDisk, LoadsAndNamesTheFileInErrors) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("formfile_tests_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Returns the path, so a file can be written within the very call that loads it.
  const auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  };
  VirtualClock clock;
  Runtime runtime(clock);

  Form good(runtime, "Good", dir / "Good.form", 1);
  loadFormFile(good, write("Good.form", R"({"title": "Good", "size": [1, 1], "pages": [{"size": [1, 1]}]})"));
  EXPECT_EQ(good.title(), "Good");

  Form bad(runtime, "Bad", dir / "Bad.form", 2);
  try {
    loadFormFile(bad, write("Bad.form", "{\"size\": [1, 1],\n  \"pages\": [{\"size\": [1, 1], \"fill\": \"Grey\"}]}"));
    // Reached only when no exception came. Without it, a bad file that loads would pass unnoticed.
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    // Only the file name appears in the message, not its directory, although a full path was
    // passed in.
    EXPECT_STREQ(e.what(), "Bad.form:2:38: page \"#Page1\": unknown colour \"Grey\"");
  }

  Form missing(runtime, "Missing", dir / "Missing.form", 3);
  try {
    loadFormFile(missing, dir / "Missing.form");
    ADD_FAILURE() << "loaded";
  } catch (const Error& e) {
    // No line or column follows the name here, as nothing was read. Only the start is compared, so
    // the rest of the message may vary.
    EXPECT_EQ(std::string(e.what()).rfind("Missing.form: cannot open ", 0), 0u) << e.what();
  }
  std::filesystem::remove_all(dir);
}

// A bare name is looked for in the working directory first, then in each forms directory
// added, in turn; a name with a directory only there.
TEST(FormFileOnDisk, OpenLooksInTheWorkingDirectoryThenInTheFormsDirectories) {
  const auto root = std::filesystem::temp_directory_path() / ("formfile_dirs_" + std::to_string(::getpid()));
  const auto own = root / "own", installed = root / "installed";
  std::filesystem::create_directories(own);
  std::filesystem::create_directories(installed);
  // The title says which copy this is, so that the checks can tell which of two files with the
  // same name was opened.
  const auto write = [](const std::filesystem::path& file, const std::string& title) {
    std::ofstream(file, std::ios::binary)
        << R"({"title": ")" << title << R"(", "size": [1, 1], "pages": [{"size": [1, 1]}]})";
  };
  // "Both" exists in each directory, to show which one wins, and "Picker" only in the second, to
  // show that the search goes on.
  write(own / "Both.form", "own Both");
  write(installed / "Both.form", "installed Both");
  write(installed / "Picker.form", "installed Picker");
  VirtualClock clock;
  Runtime runtime(clock);
  runtime.setWorkingDirectory(own);
  runtime.addFormsDirectory(installed);

  EXPECT_EQ(runtime.open("Both").title(), "own Both");
  const Form& picker = runtime.open("Picker");
  EXPECT_EQ(picker.title(), "installed Picker");
  EXPECT_EQ(picker.path(), installed / "Picker.form");  // its neighbours are found from there
  try {
    runtime.open("Nowhere");
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    // The message lists the places in the order they were tried, the working directory first, with
    // ".form" added to the bare name.
    EXPECT_EQ(std::string(e.what()), "form file \"" + (own / "Nowhere.form").string() + "\" not found (nor " +
                                         (installed / "Nowhere.form").string() + ")");
  }
  // Picker.form exists in `installed`, and the bare name did open it above. With a directory in
  // the name there is no search, and `own` has no such file, so this must fail.
  EXPECT_THROW(runtime.open((own / "Picker").string()), Error);  // a path is taken as it is
  std::filesystem::remove_all(root);
}

// Something that is there but is no file is named as what it is, never "not found"; and
// it is no reason to stop looking: a real file further along the forms directories opens.
TEST(FormFileOnDisk, WhatIsThereButIsNoFileIsSaidAsWhatItIs) {
  const auto root = std::filesystem::temp_directory_path() / ("formfile_kinds_" + std::to_string(::getpid()));
  const auto own = root / "own", installed = root / "installed";
  std::filesystem::create_directories(own);
  std::filesystem::create_directories(installed);
  std::filesystem::create_directory(own / "Folder.form");
  // Opening a FIFO to read normally blocks until something writes to it. The loader has to find
  // out the kind before it opens the file, or this test would hang.
  ASSERT_EQ(::mkfifo((own / "Pipe.form").c_str(), 0600), 0);
  // The link is followed, so the message tells what it points at, a character device, and not that
  // it is a link.
  std::filesystem::create_symlink("/dev/null", own / "Device.form");
  // A link to itself can never be resolved. Here the message ends with the system's own error text
  // instead of a kind.
  std::filesystem::create_symlink("Loop.form", own / "Loop.form");
  // "Shadowed" is a directory in both places, so nothing can be opened; the message is expected to
  // name the one in the working directory, which was tried first.
  std::filesystem::create_directory(installed / "Shadowed.form");
  std::filesystem::create_directory(own / "Shadowed.form");
  std::ofstream(installed / "Found.form") << R"({"title": "installed", "size": [1, 1], "pages": [{"size": [1, 1]}]})";
  std::filesystem::create_directory(own / "Found.form");
  VirtualClock clock;
  Runtime runtime(clock);
  runtime.setWorkingDirectory(own);
  runtime.addFormsDirectory(installed);

  struct Case {
    const char* name;
    std::string said;
  };
  // Builds the start of each expected message, always with the path in the working directory.
  const auto in = [&](const char* file) { return "form file \"" + (own / file).string() + "\""; };
  for (const Case& c :
       {Case{"Folder", in("Folder.form") + " is a directory"}, Case{"Pipe", in("Pipe.form") + " is a FIFO"},
        Case{"Device", in("Device.form") + " is a character device"},
        Case{"Loop", in("Loop.form") + ": Too many levels of symbolic links"},
        Case{"Shadowed", in("Shadowed.form") + " is a directory"}}) {
    try {
      runtime.open(c.name);
      ADD_FAILURE() << c.name << ": opened";
    } catch (const Error& e) {
      // Compares the whole message, so an added "not found" or a second path would fail the case.
      EXPECT_EQ(e.what(), c.said);
    }
  }
  // The directory of the same name in `own` comes first in the search and is passed over for the
  // real file.
  EXPECT_EQ(runtime.open("Found").title(), "installed");
  std::filesystem::remove_all(root);
}

}  // namespace
