/*
 * Pins down how rt::Date reads, prints and computes calendar dates. A table of texts drives one
 * parameterised test, which asks tryParse first and then checks either the canonical text or that
 * parse throws on the same input. Plain tests cover weekdays, leap years and the edges of the year
 * range, 1 to 9999.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "runtime/date.h"
#include "runtime/error.h"

namespace {

using rt::Date;

// canonical is compared only when exists is true, so the rejected rows leave it empty.
struct ParseCase {
  const char* text;
  bool exists;
  const char* canonical;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class DateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, ReadsMonthDayYearStrictly) {
  const auto& c = GetParam();
  auto d = Date::tryParse(c.text);
  // A mismatch must end the test here, because d is dereferenced below whenever the table expects
  // a date.
  ASSERT_EQ(d.has_value(), c.exists) << c.text;
  if (c.exists) {
    EXPECT_EQ(d->text(), c.canonical);
  } else {
    EXPECT_THROW(Date::parse(c.text), rt::Error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateParse,
    ::testing::Values(ParseCase{"10/1/1994", true, "10/1/1994"}, ParseCase{"02/09/1996", true, "2/9/1996"},
                      ParseCase{"2/29/1996", true, "2/29/1996"}, ParseCase{"2/29/1995", false, ""},
                      ParseCase{"2/31/1996", false, ""}, ParseCase{"4/31/1994", false, ""},
                      ParseCase{"13/1/1994", false, ""}, ParseCase{"0/1/1994", false, ""},
                      ParseCase{"1/0/1994", false, ""}, ParseCase{"1/1/0", false, ""},
                      ParseCase{"1/1/10000", false, ""}, ParseCase{"12/31/9999", true, "12/31/9999"},
                      ParseCase{"1/1/1", true, "1/1/1"}, ParseCase{"1/1/1994x", false, ""},
                      ParseCase{" 1/1/1994", false, ""}, ParseCase{"1-1-1994", false, ""}, ParseCase{"1/1", false, ""},
                      ParseCase{"", false, ""}, ParseCase{"+1/1/1994", false, ""},
                      ParseCase{"99999999999/1/1994", false, ""}));

TEST(Date, CalendarFacts) {
  Date oct = Date::parse("10/1/1994");
  EXPECT_EQ(oct.dowOrd(), 7);  // a Saturday
  EXPECT_EQ(oct.moy(), "Oct");
  EXPECT_EQ(oct.daysInMonth(), 31);
  EXPECT_EQ(Date::parse("2/1/1998").dowOrd(), 1);  // a Sunday
  EXPECT_EQ(Date::parse("2/1/1996").daysInMonth(), 29);
  // 1900 is divisible by 100 but not by 400, so it has no leap day; 2000 is divisible by 400 and
  // has one.
  EXPECT_EQ(Date::parse("2/1/1900").daysInMonth(), 28);
  EXPECT_EQ(Date::parse("2/1/2000").daysInMonth(), 29);
  EXPECT_EQ(Date::parse("1/31/1995").plusDays(1).text(), "2/1/1995");
  EXPECT_EQ(Date::parse("3/1/1996") - Date::parse("2/1/1996"), 29);
}

TEST(Date, ArithmeticStaysInsideTheSupportedYears) {
  EXPECT_THROW(Date::parse("12/31/9999").plusDays(1), rt::Error);
  EXPECT_THROW(Date::parse("1/1/1").plusDays(-1), rt::Error);
  EXPECT_THROW(Date::fromYmd(1995, 2, 29), rt::Error);
  // Only the first element names std::array; the bare brace lists after it take the type deduced
  // from it.
  for (auto [y, m, d] : {std::array{1995, 2, 29}, {0, 12, 31}, {10000, 1, 1}, {1995, 13, 1}, {1995, 4, 31}})
    EXPECT_FALSE(Date::tryFromYmd(y, m, d)) << m << "/" << d << "/" << y;
  EXPECT_EQ(Date::tryFromYmd(1996, 2, 29), Date::parse("2/29/1996"));
}

}  // namespace
