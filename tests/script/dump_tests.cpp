// The state dump: what a test or bug report reads, as `dump FILE` writes it.
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "runtime/script/dump.h"

namespace script_test {
namespace {

using nlohmann::json;
using rt::Kind;

struct MenuOnPress : rt::Behavior {
  // popupMenu does not return until the menu is answered, so a click leaves this handler open and
  // the next script lines run inside it.
  void mouseDown(rt::MouseEvent&) override { runtime().popupMenu({"1994", "1995"}); }
};

struct ArmsTimer : rt::Behavior {
  // Armed at clock 0, so the dump gives 40 as the next due time.
  void open(rt::Event&) override { self().setTimer(40); }
};

const json& child(const json& node, const std::string& name) {
  for (const json& c : node.at("objects"))
    if (c.at("name") == name) return c;
  // Throwing ends the test with the missing name; there is no node a reference could be returned
  // to.
  throw std::runtime_error("no child " + name);
}

class Dump : public SessionTest {
 protected:
  void SetUp() override {
    openForm("Main", "Main window", [](rt::Form& f, rt::Object& page) {
      rt::Object& year = add(page, Kind::Text, "year", {100, 100, 900, 300});
      // A run is a start and a length in the text: 0 and 4 cover "1994", 4 and 4 cover " Oct" with
      // its space.
      year.setRuns("1994 Oct", {{0, 4, rt::Font{"Arial", 9, true, false}, rt::Black},
                                {4, 4, rt::Font{"Arial", 8, false, true}, rt::Color{0, 0, 255}}});
      year.setFill(rt::Gray);
      year.setFrame({rt::FrameStyle::SolidFrame, rt::White, 30});
      behave<MenuOnPress>(year);
      rt::Object& box = add(page, Kind::Box, "DATEBOX", {100, 500, 2000, 1000});
      behave<ArmsTimer>(box);
      add(box, Kind::Field, "thedate", {15, 15, 1200, 300}).setText("10/1/1994");
      // Sets the value that the dump later gives as lastReturned.
      f.formReturn(rt::Value(rt::Date::fromYmd(1994, 10, 1)));
    });
    // Done after the form is open, when the field can be found by name and take the focus.
    runtime.formNamed("Main")->moveFocus(runtime.formNamed("Main")->get("thedate"));
    runtime.message("Choose a year");
  }
};

TEST_F(Dump, DumpLineWritesTheStateAsItIsThen) {
  auto file = std::filesystem::temp_directory_path() / "script_tests_dump.json";
  // A file left by an earlier run could otherwise be parsed as if this run had written it.
  std::filesystem::remove(file);
  // The click opens the menu, the dump is written while the menu waits, and the last line answers
  // it so that the press can finish.
  ASSERT_EQ(run("app 0 0 9000 6000\nclick Main year\ndump " + file.string() + "\nmenu 1995\n"), rt::SessionOk)
      << printed();
  json d = json::parse(std::ifstream(file));

  EXPECT_EQ(d.at("application"), json::parse(R"({"position": [0, 0], "size": [9000, 6000]})"));
  EXPECT_EQ(d.at("status"), "Choose a year");
  // The click went to the middle of year: 1000 + 100 + 450 = 1550 and 1000 + 100 + 150 = 1250.
  EXPECT_EQ(d.at("pointer"), json::parse("[1550, 1250]"));
  EXPECT_EQ(d.at("hovered"), "Main:MainPage.year");
  // The mouse is still captured because mouseDown has not returned.
  EXPECT_EQ(d.at("captured"), "Main:MainPage.year");
  EXPECT_EQ(d.at("menu").at("items"), json::parse(R"(["1994", "1995"])"));
  EXPECT_EQ(d.at("messageBox"), nullptr);
  EXPECT_EQ(d.at("loopDepth"), 2);  // the session's loop and the menu's

  const json& form = d.at("forms").at(0);
  EXPECT_EQ(form.at("file"), "Main");
  EXPECT_EQ(form.at("title"), "Main window");
  EXPECT_EQ(form.at("position"), json::parse("[1000, 1000]"));
  EXPECT_EQ(form.at("focus"), "MainPage.DATEBOX.thedate");
  EXPECT_EQ(form.at("lastReturned"), "10/1/1994");
  EXPECT_EQ(form.at("acceptsInput"), false);  // the menu has the input

  const json& page = child(form.at("root"), "MainPage");
  const json& year = child(page, "year");
  // A colour with a name is written by name; the blue of the second run has none here and comes
  // out as its three numbers.
  EXPECT_EQ(year.at("fill"), "Gray");
  EXPECT_EQ(year.at("frame"), json::parse(R"({"style": "SolidFrame", "color": "White", "thickness": 30})"));
  EXPECT_EQ(year.at("runs").at(1).at("text"), " Oct");
  EXPECT_EQ(year.at("runs").at(1).at("color"), "0,0,255");
  EXPECT_EQ(year.at("runs").at(1).at("font").at("emphasis"), true);
  const json& box = child(page, "DATEBOX");
  EXPECT_EQ(box.at("timer"), true);
  EXPECT_EQ(child(box, "thedate").at("value"), "10/1/1994");
  EXPECT_EQ(d.at("nextTimerDue"), 40);
  // No paths: a dump reads the same on every machine.
  EXPECT_EQ(d.dump().find("/forms/"), std::string::npos);
}

}  // namespace
}  // namespace script_test
