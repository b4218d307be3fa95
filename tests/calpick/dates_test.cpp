// Dates through strftime patterns, in the C locale that a test runs in.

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

}  // namespace
