// Dates read from the command line, and through strftime patterns, in the C locale that
// a test runs in.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "apps/calpick_dates.h"

namespace {

struct Case {
  const char* date;
  std::optional<std::string> pattern;
  const char* printed;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.date << " " << c.pattern.value_or("(none)"); }

class FormatDate : public testing::TestWithParam<Case> {};

TEST_P(FormatDate, Prints) {
  const Case& c = GetParam();
  EXPECT_EQ(apps::formatDate(rt::Date::parse(c.date), c.pattern), c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Calpick, FormatDate,
    testing::Values(Case{"10/1/1994", std::nullopt, "10/1/1994"}, Case{"10/1/1994", "%Y-%m-%d", "1994-10-01"},
                    Case{"10/1/1994", "%d.%m.%y", "01.10.94"}, Case{"10/1/1994", "%A, %B %e", "Saturday, October  1"},
                    // The day of the year and the ISO week need the weekday and year day set.
                    Case{"12/31/2000", "%j %a %u", "366 Sun 7"}, Case{"1/1/2021", "%G-W%V-%u", "2020-W53-5"},
                    Case{"10/1/1994", "", ""}, Case{"10/1/1994", "100%% on %D", "100% on 10/01/94"},
                    Case{"10/1/1994", "%H:%M", "00:00"}));

TEST(FormatDate, ALongResultIsWhole) {
  std::string pattern, expected;
  for (int i = 0; i < 200; ++i) pattern += "%A ", expected += "Saturday ";
  EXPECT_EQ(apps::formatDate(rt::Date::parse("10/1/1994"), pattern), expected);
}

// Today for the two-digit years: they lie from 1944 to 2043.
const rt::Date kToday = rt::Date::parse("6/15/2024");

struct Input {
  const char* text;
  std::optional<std::string> inputFormat;
  const char* date;  // nullptr: not a date
};
void PrintTo(const Input& c, std::ostream* os) { *os << c.text << " " << c.inputFormat.value_or("(none)"); }

class ReadDate : public testing::TestWithParam<Input> {};

TEST_P(ReadDate, ReadsTheFormsGiven) {
  const Input& c = GetParam();
  const std::optional<rt::Date> d = apps::readDate(c.text, c.inputFormat, kToday);
  if (c.date) {
    ASSERT_TRUE(d) << "refused";
    EXPECT_EQ(d->text(), c.date);
  } else {
    EXPECT_FALSE(d) << "read as " << d->text();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calpick, ReadDate,
    testing::Values(
        // M/D/Y, as calpick prints it; short years by the date fields' rule.
        Input{"10/1/1994", std::nullopt, "10/1/1994"}, Input{"02/09/0994", std::nullopt, "2/9/994"},
        Input{"2/9/994", std::nullopt, "2/9/994"}, Input{"10/1/94", std::nullopt, "10/1/1994"},
        Input{"1/1/43", std::nullopt, "1/1/2043"}, Input{"1/1/44", std::nullopt, "1/1/1944"},
        Input{"1/1/5", std::nullopt, "1/1/2005"}, Input{"2/29/2024", std::nullopt, "2/29/2024"},
        // ISO 8601, and %Y-%m-%d of a year that strftime does not pad.
        Input{"1994-10-01", std::nullopt, "10/1/1994"}, Input{"994-02-09", std::nullopt, "2/9/994"},
        Input{"0001-01-01", std::nullopt, "1/1/1"}, Input{"9999-12-31", std::nullopt, "12/31/9999"},
        // Not dates, or not in these forms.
        Input{"2/30/1995", std::nullopt, nullptr}, Input{"2/29/1995", std::nullopt, nullptr},
        Input{"1995-02-29", std::nullopt, nullptr}, Input{"1994-10-1-", std::nullopt, nullptr},
        Input{"1994-100-01", std::nullopt, nullptr}, Input{"10000-01-01", std::nullopt, nullptr},
        Input{"1994--01", std::nullopt, nullptr}, Input{"0/1/1994", std::nullopt, nullptr},
        Input{"10/1/", std::nullopt, nullptr}, Input{" 10/1/1994", std::nullopt, nullptr},
        Input{"+10/1/1994", std::nullopt, nullptr}, Input{"1.10.1994", std::nullopt, nullptr},
        Input{"", std::nullopt, nullptr}, Input{"today", std::nullopt, nullptr},
        // A pattern of the caller's: that form alone; %y by the same rule as M/D/Y.
        Input{"01.10.1994", "%d.%m.%Y", "10/1/1994"}, Input{"01.10.43", "%d.%m.%y", "10/1/2043"},
        Input{"01.10.50", "%d.%m.%y", "10/1/1950"}, Input{"Saturday 1 October 1994", "%A %d %B %Y", "10/1/1994"},
        Input{"10/1/1994", "%d.%m.%Y", nullptr}, Input{"01.10.1994 and more", "%d.%m.%Y", nullptr},
        Input{"31.02.1994", "%d.%m.%Y", nullptr}, Input{"10.1994", "%m.%Y", nullptr}));

// What calpick prints, read back by the same pattern, is the date that was printed.
TEST(ReadDate, ReadsBackWhatFormatDatePrints) {
  for (const char* date : {"10/1/1994", "2/29/2024", "12/31/9999", "1/1/1000", "7/4/2043"})
    for (const std::string pattern : {"%d.%m.%Y", "%Y-%m-%d", "%B %e, %Y", "%Y%m%d"}) {
      SCOPED_TRACE(std::string(date) + " " + pattern);
      const rt::Date d = rt::Date::parse(date);
      EXPECT_EQ(apps::readDate(apps::formatDate(d, pattern), pattern, kToday), d);
    }
  // Without a pattern: M/D/Y, and ISO (M/D/Y of the years 1 to 99 reads as a short year).
  for (const char* date : {"10/1/1994", "2/9/994"})
    for (const std::optional<std::string>& pattern :
         {std::optional<std::string>(), std::optional<std::string>("%Y-%m-%d")}) {
      const rt::Date d = rt::Date::parse(date);
      EXPECT_EQ(apps::readDate(apps::formatDate(d, pattern), std::nullopt, kToday), d) << date;
    }
}

}  // namespace
