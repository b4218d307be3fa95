#include "runtime/calendar_names.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <string_view>

#include "runtime/error.h"

namespace rt {
namespace {

constexpr std::array<const char*, 12> kShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kShortDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};

// Some locales pad a name to line up in columns (" 1月"); shown alone it is trimmed.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// A locale object for LC_TIME that frees itself; false when the locale is not installed.
class TimeLocale {
 public:
  explicit TimeLocale(const std::string& name) : locale_(newlocale(LC_TIME_MASK, name.c_str(), locale_t{})) {}
  ~TimeLocale() {
    if (locale_) freelocale(locale_);
  }
  explicit operator bool() const { return locale_ != locale_t{}; }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;
  std::string item(nl_item i) const { return trimmed(nl_langinfo_l(i, locale_)); }

  // The first day of the week: glibc gives a date known to be the week's day 1 in the
  // locale's count (1997-11-30, a Sunday, or 1997-12-01, a Monday) and which day of that
  // count the week starts on (1 for day 1).
  int firstWeekday() const {
#ifdef __GLIBC__
    const auto dayOne =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale_)));
    const int first = static_cast<unsigned char>(nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale_)[0]);
    const int dayOneWeekday = dayOne == 19971201 ? 1 : 0;
    return (dayOneWeekday + first - 1 + 7) % 7;
#else
    return 0;
#endif
  }

 private:
  locale_t locale_;
};

// The languages of glibc's locales that are written in a right-to-left script. Sindhi is
// left out: its locale is written in Arabic letters, its @devanagari variant is not.
constexpr std::array<std::string_view, 10> kRightToLeftLanguages{"ar", "ckb", "dv", "fa", "he",
                                                                 "iw", "ps",  "ug", "ur", "yi"};

bool isC(std::string_view name) { return name == "C" || name == "POSIX"; }

}  // namespace

CalendarNames CalendarNames::c() {
  CalendarNames n;
  for (std::size_t i = 0; i < 12; ++i) {
    n.shortMonths[i] = kShortMonths[i];
    n.months[i] = kMonths[i];
  }
  for (std::size_t i = 0; i < 7; ++i) {
    n.shortDays[i] = kShortDays[i];
    n.days[i] = kDays[i];
  }
  return n;
}

CalendarNames CalendarNames::of(const std::string& name) {
  if (auto n = tryOf(name)) return *n;
  throw Error("locale \"" + name + "\" is not installed");
}

std::optional<CalendarNames> CalendarNames::tryOf(const std::string& name) {
  CalendarNames n = c();
  n.locale = name;
  if (isC(name)) return n;
  TimeLocale l(name);
  if (!l) return std::nullopt;
  for (int i = 0; i < 12; ++i) {
    // The names a month goes by on its own where the language has them (Russian
    // "январь", not "января" as in a date).
#ifdef ALTMON_1
    n.shortMonths[i] = l.item(_NL_ABALTMON_1 + i);
    n.months[i] = l.item(ALTMON_1 + i);
#else
    n.shortMonths[i] = l.item(ABMON_1 + i);
    n.months[i] = l.item(MON_1 + i);
#endif
  }
  for (int i = 0; i < 7; ++i) {
    n.shortDays[i] = l.item(ABDAY_1 + i);
    n.days[i] = l.item(DAY_1 + i);
  }
  n.firstWeekday = l.firstWeekday();
  n.rightToLeft = writesRightToLeft(name);
  return n;
}

bool writesRightToLeft(std::string_view name) {
  const std::string_view language = name.substr(0, name.find_first_of("_.@"));
  return std::find(kRightToLeftLanguages.begin(), kRightToLeftLanguages.end(), language) != kRightToLeftLanguages.end();
}

CalendarNames CalendarNames::current() {
  const char* name = std::setlocale(LC_TIME, nullptr);
  return of(name ? name : "C");
}

}  // namespace rt
