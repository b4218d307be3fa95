// calpick's command line as a table: arguments in, the start date, output pattern, title
// and launcher options out, or the one line that names the bad argument.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/calpick_args.h"

namespace {

// The 31st, so that taking only the month or the year from the options shows the step
// back to a shorter month's last day.
const rt::Date kToday = rt::Date::parse("3/31/2025");

struct Good {
  std::vector<std::string> args;
  const char* start;
};
void PrintTo(const Good& c, std::ostream* os) { *os << c.args.empty() ? std::string("(none)") : c.args.front(); }

class StartDate : public testing::TestWithParam<Good> {};

TEST_P(StartDate, ComesFromTheOptionsAndToday) {
  const Good& c = GetParam();
  EXPECT_EQ(apps::parseCalpickArgs(c.args, kToday, "forms").start.text(), c.start);
}

INSTANTIATE_TEST_SUITE_P(Calpick, StartDate,
                         testing::Values(Good{{}, "3/31/2025"}, Good{{"--date", "10/1/1994"}, "10/1/1994"},
                                         Good{{"--date", "02/09/0994"}, "2/9/994"}, Good{{"--day", "05"}, "3/5/2025"},
                                         Good{{"--month", "2"}, "2/28/2025"},
                                         Good{{"--month", "2", "--year", "2024"}, "2/29/2024"},
                                         Good{{"--year", "1996", "--month", "02", "--day", "29"}, "2/29/1996"},
                                         Good{{"--year", "0001", "--month", "1", "--day", "1"}, "1/1/1"},
                                         Good{{"--day", "3", "--day", "4"}, "3/4/2025"}));

struct Bad {
  std::vector<std::string> args;
  const char* message;
};
void PrintTo(const Bad& c, std::ostream* os) { *os << c.message; }

class BadArgument : public testing::TestWithParam<Bad> {};

TEST_P(BadArgument, IsNamedInOneLine) {
  const Bad& c = GetParam();
  try {
    apps::parseCalpickArgs(c.args, kToday, "forms");
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calpick, BadArgument,
    testing::Values(
        Bad{{"--date", "2/30/1995"}, "--date 2/30/1995: no such date (give it as M/D/Y, e.g. 10/1/1994)"},
        Bad{{"--date", "1994-10-01"}, "--date 1994-10-01: no such date (give it as M/D/Y, e.g. 10/1/1994)"},
        Bad{{"--date", "10/1/1994", "--day", "3"}, "--date cannot be given with --day, --month or --year"},
        Bad{{"--day", "31", "--month", "4"}, "--day 31 --month 4: no such date (4/31/2025)"},
        Bad{{"--day", "29", "--month", "2", "--year", "1900"},
            "--day 29 --month 2 --year 1900: no such date (2/29/1900)"},
        Bad{{"--day", "0"}, "--day 0: not a day (1 to 31)"}, Bad{{"--day", "+5"}, "--day +5: not a day (1 to 31)"},
        Bad{{"--day", ""}, "--day : not a day (1 to 31)"}, Bad{{"--month", "13"}, "--month 13: not a month (1 to 12)"},
        Bad{{"--year", "10000"}, "--year 10000: not a year (1 to 9999)"},
        Bad{{"--year", "99999999999"}, "--year 99999999999: not a year (1 to 9999)"},
        Bad{{"--day"}, "--day needs a value"}, Bad{{"--date-format"}, "--date-format needs a value"},
        Bad{{"--colour", "red"}, "--colour: unknown option"}, Bad{{"10/1/1994"}, "10/1/1994: unknown option"},
        Bad{{"--no-open"}, "--no-open: calpick always opens its picker"}));

TEST(CalpickArgs, FormatTitleAndLauncherOptionsMixWithTheDate) {
  const apps::CalpickArgs a = apps::parseCalpickArgs(
      {"--headless", "--date-format", "%Y-%m-%d", "--script", "pick.script", "--title", "When?", "--date", "1/2/2003"},
      kToday, "forms");
  EXPECT_EQ(a.start.text(), "1/2/2003");
  EXPECT_EQ(a.format, "%Y-%m-%d");
  EXPECT_EQ(a.title, "When?");
  EXPECT_TRUE(a.run.headless);
  EXPECT_EQ(a.run.script, "pick.script");
  EXPECT_EQ(a.run.formsDir, "forms");
  EXPECT_FALSE(a.help);
}

TEST(CalpickArgs, WithoutFormatOrTitleBothStayUnset) {
  const apps::CalpickArgs a = apps::parseCalpickArgs({"--date-format", ""}, kToday, "forms");
  EXPECT_EQ(a.format, "");  // an empty pattern is a pattern: it prints an empty line
  EXPECT_EQ(a.title, std::nullopt);
  EXPECT_EQ(apps::parseCalpickArgs({}, kToday, "forms").format, std::nullopt);
}

TEST(CalpickArgs, HelpWinsOverABadDate) {
  EXPECT_TRUE(apps::parseCalpickArgs({"--date", "2/30/1995", "--help"}, kToday, "forms").help);
}

}  // namespace
