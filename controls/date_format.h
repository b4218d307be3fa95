#pragma once
// How a date field writes a date and reads one typed into it: the order of day, month
// and year, and the character between them.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"

namespace controls {

/// The order and separator a date field writes dates in and reads typed dates by. A typed
/// date in ISO 8601 (1994-10-01) is read whatever the order.
class DateFormat {
 public:
  /// Which of day, month and year comes first.
  enum class Order { MonthDayYear, DayMonthYear, YearMonthDay };

  /// Dates written in `order` with `separator` between the numbers ("1.10.1994").
  DateFormat(Order order, char separator) : order_(order), separator_(separator) {}
  /// Month/day/year: the runtime's own text of a date (10/1/1994).
  static DateFormat monthDayYear();
  /// The date order of LC_TIME locale `name` ("de_DE.UTF-8": 1.10.1994), read from its
  /// date format; its separator where that is one plain character, else "/". Throws
  /// rt::Error naming the locale when it is not installed.
  static DateFormat ofLocale(const std::string& name);

  /// Which number comes first.
  Order order() const { return order_; }
  /// The character between the numbers.
  char separator() const { return separator_; }

  /// `d` in this format, without leading zeros ("10/1/1994").
  std::string write(rt::Date d) const;
  /// A typed date: three numbers in this order between separators, spaces allowed around
  /// each, or ISO 8601 (YYYY-MM-DD). A year of one or two digits is read by rt::fullYear
  /// against `today`; three digits are refused as a likely slip; nullopt for anything else
  /// and for dates that do not exist.
  std::optional<rt::Date> read(std::string_view text, rt::Date today) const;
  /// How to type a date, for messages: "month/day/year, such as 10/1/1994".
  std::string describe() const;

  /// Formats are equal when order and separator are.
  friend bool operator==(const DateFormat&, const DateFormat&) = default;

 private:
  Order order_;
  char separator_;
};

}  // namespace controls
