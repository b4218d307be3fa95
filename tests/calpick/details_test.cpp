// --details FILE as a table of file contents: the days and texts read, or the one line
// that names the file, the line and what is wrong; then the file itself, unreadable or
// past the bounds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/calpick_args.h"
#include "apps/calpick_details.h"

namespace {

// Short years in these tests are read against this fixed day, so a row like 3/1/25 gives the same
// date whenever the tests run.
const rt::Date kToday = rt::Date::parse("3/31/2025");

struct Contents {
  // Becomes the end of the test's name, so gtest needs it unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  std::string text;
  std::optional<std::string> inputFormat;
  std::vector<apps::MarkedDay> days;  // what is read, when `error` is empty
  // The whole message expected, compared word for word. Rows that must be accepted leave it out.
  std::string error = "";
};
// gtest finds this by argument type. Printing the name alone keeps a failure readable when the
// text runs to thousands of lines.
void PrintTo(const Contents& c, std::ostream* os) { *os << c.name; }

apps::MarkedDay day(const char* mdy, std::string text) { return {rt::Date::parse(mdy), std::move(text)}; }

class DetailsText : public testing::TestWithParam<Contents> {};

// One body serves both outcomes: a row passes either by giving its days or by throwing its exact
// message. An exception of another type is not caught here, and gtest reports it as a failure.
TEST_P(DetailsText, GiveTheDaysOrNameTheLine) {
  const Contents& c = GetParam();
  try {
    const auto days = apps::readDetailsText(c.text, "days.txt", c.inputFormat, kToday);
    // Reached only when nothing was thrown, so a row that expects an error fails here.
    EXPECT_EQ(c.error, "") << "accepted";
    EXPECT_EQ(days, c.days);
  } catch (const std::invalid_argument& e) {
    // For a row that expects days, `error` is empty, so the comparison fails and shows the message
    // thrown.
    EXPECT_EQ(std::string(e.what()), c.error);
  }
}

// The hint that ends a bad date's message when no input format is set. With one set, the hint
// names that pattern instead.
const std::string kForms = "give it as M/D/Y, e.g. 10/1/1994, or as YYYY-MM-DD, or set its form with --input-format";

// Line numbers count blank lines too: the bad date after one good and one blank line is reported
// at 3. For the length bound, 11 bytes of date and blank plus 4000 fit in 4096, while 11 plus 4096
// do not. The messages spell the bounds out as digits, so changing a constant means changing its
// row.
INSTANTIATE_TEST_SUITE_P(
    Calpick, DetailsText,
    testing::Values(
        Contents{"BothFormsAndBlanksAroundTheText",
                 "2025-12-25 Christmas Day\n12/31/2025\t\tNew Year's Eve  \n",
                 {},
                 {day("12/25/2025", "Christmas Day"), day("12/31/2025", "New Year's Eve")}},
        Contents{"Empty", "", {}, {}},
        Contents{"BlankLinesCommentsAndAByteOrderMark",
                 "\xEF\xBB\xBF# holidays\n\n   \n2025-01-01 New Year\n",
                 {},
                 {day("1/1/2025", "New Year")}},
        Contents{"CrLfLineEnds",
                 "2025-05-01 Labour Day\r\n2025-05-08 Victory\r\n",
                 {},
                 {day("5/1/2025", "Labour Day"), day("5/8/2025", "Victory")}},
        Contents{"ADateAloneIsMarkedWithNoText", "2025-06-01\n", {}, {day("6/1/2025", "")}},
        // Two lines of one day are two things on it: both are kept, in the file's order.
        Contents{"ADuplicateDateKeepsBothTexts",
                 "2025-03-01 Rent\n3/1/2025 Dentist at 9\n2025-03-01\n",
                 {},
                 {day("3/1/2025", "Rent\nDentist at 9")}},
        Contents{"AShortYearAsDateReadsIt", "3/1/25 Rent\n", {}, {day("3/1/2025", "Rent")}},
        Contents{"ThePatternOfInputFormatWithItsBlanks",
                 "01 Mar 2025 Rent\n15 Mar 2025   Tax\n",
                 std::string("%d %b %Y"),
                 {day("3/1/2025", "Rent"), day("3/15/2025", "Tax")}},
        Contents{"ABadDateNamesItsLine",
                 "2025-01-01 New Year\n\n2025-02-30 No such day\n",
                 {},
                 {},
                 "days.txt:3: 2025-02-30 is not a date (" + kForms + ")"},
        Contents{
            "TextWhereTheDateShouldBe", "Rent 2025-03-01\n", {}, {}, "days.txt:1: Rent is not a date (" + kForms + ")"},
        Contents{"ADateNotInTheInputFormat",
                 "2025-03-01 Rent\n",
                 std::string("%d.%m.%Y"),
                 {},
                 "days.txt:1: 2025-03-01 is not a date (give it in the form --input-format %d.%m.%Y sets)"},
        Contents{"TextThatIsNoUtf8", "2025-03-01 caf\xE9\n", {}, {}, "days.txt:1: the text is not UTF-8"},
        Contents{"ALongTextIsKeptWhole",
                 "2025-03-01 " + std::string(4000, 'x') + "\n",
                 {},
                 {day("3/1/2025", std::string(4000, 'x'))}},
        Contents{"ALineLongerThanTheBound",
                 "2025-03-01 ok\n2025-03-02 " + std::string(apps::MaxDetailsLineBytes, 'x') + "\n",
                 {},
                 {},
                 "days.txt:2: the line is longer than 4096 bytes"},
        Contents{"MoreLinesThanTheBound",
                 std::string(apps::MaxDetailsLines, '\n') + "2025-03-01 one too many\n",
                 {},
                 {},
                 "days.txt:100001: a details file has at most 100000 lines"}),
    [](const auto& info) { return std::string(info.param.name); });

// gtest builds a new fixture for each test, so each starts with an empty directory of its own.
class DetailsFile : public testing::Test {
 protected:
  DetailsFile() { std::filesystem::create_directories(dir); }
  ~DetailsFile() override { std::filesystem::remove_all(dir); }
  // A second call in one test replaces the file. The temporary stream closes at the end of its
  // statement, so the text is on disk before the path is returned; binary mode keeps line ends as
  // given.
  std::string write(const std::string& text) {
    const auto path = dir / "days.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // The one line calpick's arguments fail with.
  std::string refusal(const std::vector<std::string>& args) {
    try {
      apps::parseCalpickArgs(args, kToday, "forms");
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    // No message reads like this, so arguments wrongly accepted show up plainly in the comparison.
    return "accepted";
  }
  // The process id keeps test programs running at once out of each other's files. Members are
  // initialised before the constructor's body, so the path is ready when the directory is created.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("calpick-details-" + std::to_string(getpid()));
};

TEST_F(DetailsFile, ItsDaysReachTheArgumentsReadWithTheInputFormat) {
  const std::string file = write("01.03.2025 Rent\n");
  // The format comes after the file on purpose: 01.03.2025 is not in the default forms, so the
  // file has to be read with a format given later.
  const auto args = apps::parseCalpickArgs({"--details", file, "--input-format", "%d.%m.%Y"}, kToday, "forms");
  EXPECT_EQ(args.details, std::vector<apps::MarkedDay>{day("3/1/2025", "Rent")});
}

TEST_F(DetailsFile, WhatCannotBeReadIsNamedInOneLine) {
  const std::string file = write("2025-03-01 Rent\n2025-13-01 Oops\n");
  EXPECT_EQ(refusal({"--details", file}), "--details " + file + ":2: 2025-13-01 is not a date (" + kForms + ")");
  EXPECT_EQ(refusal({"--details", (dir / "none.txt").string()}),
            "--details " + (dir / "none.txt").string() + ": cannot read it: No such file or directory");
  EXPECT_EQ(refusal({"--details", dir.string()}), "--details " + dir.string() + ": it is a directory");
  // A device without end is read only up to the bound.
  EXPECT_EQ(refusal({"--details", "/dev/zero"}), "--details /dev/zero: it is larger than 1048576 bytes");
}

}  // namespace
