#pragma once
// The names a calendar shows, the day its week starts on and the direction its language is
// read in, for a locale's LC_TIME, as the C library holds them: no translations of our own.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct CalendarNames {
  std::string locale = "C";                 // the LC_TIME locale they come from
  std::array<std::string, 12> shortMonths;  // "Jan" .. "Dec"
  std::array<std::string, 12> months;       // "January" .. "December", as a name on its own
  std::array<std::string, 7> shortDays;     // "Sun" .. "Sat"
  std::array<std::string, 7> days;          // "Sunday" .. "Saturday"
  int firstWeekday = 0;                     // 0 Sunday .. 6 Saturday
  bool rightToLeft = false;                 // read from the right, so the week runs leftwards

  // The C locale's, without asking the C library.
  static CalendarNames c();
  // Those of the locale named `name` ("de_DE.UTF-8"); throws rt::Error naming it when it
  // is not installed.
  static CalendarNames of(const std::string& name);
  // As `of`, but nullopt when the locale is not installed.
  static std::optional<CalendarNames> tryOf(const std::string& name);
  // Those of the LC_TIME locale the program has set (setlocale), C unless it set one.
  static CalendarNames current();

  friend bool operator==(const CalendarNames&, const CalendarNames&) = default;
};

// Whether the language of the locale named `name` ("ar_EG.UTF-8") is written from the
// right. glibc's LC_TIME has a calendar direction, but Arabic and Hebrew locales leave it
// unset, so the language code decides.
bool writesRightToLeft(std::string_view name);

}  // namespace rt
