#pragma once
// A calendar date of the years 1 to 9999 on std::chrono, with the forms' text form m/d/y.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

/// A calendar date of the years 1 to 9999, with the forms' text form m/d/y ("10/1/1994").
class Date {
 public:
  /// The first year a date can have.
  static constexpr int MinYear = 1;
  /// The last year a date can have.
  static constexpr int MaxYear = 9999;

  /// Throws rt::Error naming the text when the date does not exist or is out of range.
  static Date fromYmd(int year, int month, int day);
  /// As fromYmd, but nullopt for a date that does not exist or is out of range.
  static std::optional<Date> tryFromYmd(int year, int month, int day);
  /// Reads "m/d/y" strictly: plain decimal numbers (leading zeros allowed), nothing else.
  static std::optional<Date> tryParse(std::string_view text);
  /// As tryParse, but throws rt::Error ("date \"2/30/1995\" does not exist").
  static Date parse(std::string_view text);
  /// The date of a std::chrono day count.
  static Date fromDays(std::chrono::sys_days d);
  /// Today in the local time zone: a person picking "today" means the date on their wall.
  static Date localToday();

  /// The day of the month, 1 to 31.
  int day() const;
  /// The month, 1 to 12.
  int month() const;
  /// The year, 1 to 9999.
  int year() const;
  std::string moy() const;  ///< "Oct"
  int dowOrd() const;       ///< 1 Sunday .. 7 Saturday
  /// The number of days of its month.
  int daysInMonth() const;
  std::string text() const;  ///< "10/1/1994"
  /// The date as a std::chrono day count.
  std::chrono::sys_days days() const { return days_; }

  /// Adds days; throws rt::Error when the result leaves the supported years.
  Date plusDays(long n) const;
  /// The days from `b` to `a`.
  friend long operator-(Date a, Date b) { return (a.days_ - b.days_).count(); }
  /// Earlier dates compare less.
  friend auto operator<=>(const Date&, const Date&) = default;

 private:
  explicit Date(std::chrono::sys_days d) : days_(d) {}
  std::chrono::sys_days days_;
};

/// The year that a year written with one or two digits (0 to 99) stands for: the one in the
/// hundred years from 80 years before `thisYear` to 19 after it (in 2024, 95 is 1995 and 43
/// is 2043). Date fields and calpick read short years by this one rule.
int fullYear(int shortYear, int thisYear);

}  // namespace rt
