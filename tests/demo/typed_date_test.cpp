// How a typed date is read: month/day/year, a short year in the window around today.

#include <gtest/gtest.h>

#include "demo/typed_date.h"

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
      {"1-1-1995", nullptr},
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
    auto d = demo::readTypedDate(c.text, today);
    if (c.read) EXPECT_EQ(d ? d->text() : "none", c.read) << '"' << c.text << '"';
    else EXPECT_FALSE(d) << '"' << c.text << "\" read as " << d->text();
  }
}

TEST(TypedDate, ShortYearWindowMovesWithToday) {
  EXPECT_EQ(demo::readTypedDate("1/1/50", rt::Date::fromYmd(2024, 1, 1))->year(), 1950);
  EXPECT_EQ(demo::readTypedDate("1/1/50", rt::Date::fromYmd(2040, 1, 1))->year(), 2050);
}

}  // namespace
