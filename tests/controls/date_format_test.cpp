// How a date field reads a typed date and writes one: month/day/year or the locale's
// order, ISO 8601 always, a short year in the window around today.

#include "controls/date_format.h"

#include <gtest/gtest.h>

#include "runtime/error.h"

namespace {

struct Case {
  const char* text;
  const char* read;  // m/d/y, or nullptr when the text is no date
};

TEST(TypedDate, ReadsWhatUsersType) {
  const rt::Date today = rt::Date::fromYmd(2024, 3, 15);
  const std::vector<Case> cases = {
      {"10/1/1994", "10/1/1994"},
      {" 2/29/1996 ", "2/29/1996"},
      {"10 / 01 / 1994", "10/1/1994"},
      {"10/01/94", "10/1/1994"},
      {"1/1/43", "1/1/2043"},  // 19 years ahead: still this window
      {"1/1/44", "1/1/1944"},  // 20 years ahead: 80 years back instead
      {"12/31/00", "12/31/2000"},
      {"6/5/7", "6/5/2007"},
      {"3/1/0001", "3/1/1"},
      {"13/45/1995", nullptr},
      {"2/30/1995", nullptr},
      {"2/29/1995", nullptr},
      {"abc", nullptr},
      {"1/1/199", nullptr},  // three digits: a slip, not the year 199
      {"1//1995", nullptr},
      {"1/1/1995/3", nullptr},
      {"1-1-1995", nullptr},  // no ISO date: its year comes first, in four digits
      {"1994-10-01", "10/1/1994"},
      {" 1994 - 2 - 29 ", nullptr},
      {"1996-2-29", "2/29/1996"},
      {"94-10-01", nullptr},
      {"+1/1/1995", nullptr},
      {"1/1/-5", nullptr},  // no sign: not 1995, nor year 5
      {"1/1/-0", nullptr},  // not 2000
      {"1/1/+5", nullptr},
      {"-1/1/1995", nullptr},
      {"1/-1/1995", nullptr},
      {"\uff11/\uff11/\uff11\uff19\uff19\uff15", nullptr},  // full-width digits
      {"\u0661/\u0661/\u0661\u0669\u0669\u0665", nullptr},  // Arabic-Indic digits
      {"1/1/19950", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto d = controls::DateFormat::monthDayYear().read(c.text, today);
    if (c.read) EXPECT_EQ(d ? d->text() : "none", c.read) << '"' << c.text << '"';
    else EXPECT_FALSE(d) << '"' << c.text << "\" read as " << d->text();
  }
}

TEST(TypedDate, ShortYearWindowMovesWithToday) {
  EXPECT_EQ(controls::DateFormat::monthDayYear().read("1/1/50", rt::Date::fromYmd(2024, 1, 1))->year(), 1950);
  EXPECT_EQ(controls::DateFormat::monthDayYear().read("1/1/50", rt::Date::fromYmd(2040, 1, 1))->year(), 2050);
}

using Order = controls::DateFormat::Order;

struct FormatCase {
  controls::DateFormat format;
  const char* typed;
  const char* read;     // m/d/y, or nullptr when the text is no date
  const char* written;  // how the format writes 10/1/1994
};

// The other orders read their own numbers in turn and write the way they read; ISO holds in each.
TEST(TypedDate, EachOrderReadsAndWritesItsOwnWay) {
  const rt::Date today = rt::Date::fromYmd(2024, 3, 15);
  const controls::DateFormat german{Order::DayMonthYear, '.'};
  const controls::DateFormat japanese{Order::YearMonthDay, '/'};
  const std::vector<FormatCase> cases = {
      {german, "1.10.1994", "10/1/1994", "1.10.1994"},
      {german, "01.10.94", "10/1/1994", "1.10.1994"},
      {german, "10/1/1994", nullptr, "1.10.1994"},  // another order's separator
      {german, "31.2.1995", nullptr, "1.10.1994"},
      {german, "1994-10-01", "10/1/1994", "1.10.1994"},
      {japanese, "1994/10/1", "10/1/1994", "1994/10/1"},
      {japanese, "94/10/1", "10/1/1994", "1994/10/1"},
      {japanese, "1/10/1994", nullptr, "1994/10/1"},
      {{Order::DayMonthYear, '-'}, "1-10-1994", "10/1/1994", "1-10-1994"},
      {{Order::DayMonthYear, '-'}, "1994-10-01", "10/1/1994", "1-10-1994"},
  };
  for (const auto& c : cases) {
    auto d = c.format.read(c.typed, today);
    if (c.read) {
      EXPECT_EQ(d ? d->text() : "none", c.read) << '"' << c.typed << '"';
    } else {
      EXPECT_FALSE(d) << '"' << c.typed << "\" read as " << d->text();
    }
    EXPECT_EQ(c.format.write(rt::Date::fromYmd(1994, 10, 1)), c.written);
  }
  EXPECT_EQ(german.describe(), "day.month.year, such as 1.10.1994");
  EXPECT_EQ(controls::DateFormat::monthDayYear().describe(), "month/day/year, such as 10/1/1994");
}

// The locales the suite installs (scripts/install-locales.sh): their date order and separator.
TEST(TypedDate, TheLocaleGivesTheOrder) {
  struct LocaleCase {
    const char* locale;
    controls::DateFormat format;
  };
  const std::vector<LocaleCase> cases = {
      {"C", {Order::MonthDayYear, '/'}},           {"en_US.UTF-8", {Order::MonthDayYear, '/'}},
      {"en_GB.UTF-8", {Order::DayMonthYear, '/'}}, {"de_DE.UTF-8", {Order::DayMonthYear, '.'}},
      {"ja_JP.UTF-8", {Order::YearMonthDay, '/'}},  // 年 and 月 between: the plain separator instead
      {"ar_EG.UTF-8", {Order::DayMonthYear, '/'}},  // "%d %b, %Y"
  };
  for (const auto& c : cases) EXPECT_EQ(controls::DateFormat::ofLocale(c.locale), c.format) << c.locale;
  EXPECT_THROW(controls::DateFormat::ofLocale("xx_NO.UTF-8"), rt::Error);
}

}  // namespace
