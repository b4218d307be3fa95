/*
 * Turns calpick's command line into checked settings, and applies or answers from those settings
 * afterwards. Parsing has two stages: the handlers in the option table store what each option says
 * in a Given, then parseCalpickArgs reads the dates against each other once all options are in.
 * That order lets --input-format and --locale stand after the dates they affect. Bad input throws
 * std::invalid_argument with the option and its value in the text. The same table feeds the usage
 * text, so an option is described and handled in one place.
 */
#include "apps/calpick_args.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <stdexcept>

#include "apps/calpick_dates.h"
#include "apps/calpick_markup.h"

namespace apps {
namespace {

// The options as given, before they are read as dates against each other.
struct Given {
  // Kept as text until all options are in, because reading them depends on inputFormat and on the
  // locale.
  std::optional<std::string> date, minDate, maxDate, inputFormat, details;
  // Unset is kept apart from any number, so that givenStart can fill just the missing parts from
  // today.
  std::optional<int> day, month, year;
  CalpickArgs args;
};

// A plain decimal number (leading zeros accepted) from `low` to `high`; `what` names it.
int numberIn(const std::string& option, const std::string& text, int low, int high, const char* what) {
  // At most nine digits, leading zeros included, so the largest value is 999999999 and std::stoi
  // cannot overflow an int.
  const bool digits = !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
  const int v = digits ? std::stoi(text) : 0;
  if (!digits || v < low || v > high)
    throw std::invalid_argument(option + " " + shownArgument(text) + ": not " + what + " (" + std::to_string(low) +
                                " to " + std::to_string(high) + ")");
  return v;
}

// The prompt as the shell dialog tools take it: "\n" breaks the line, "\t" is a tab,
// "\\" is a backslash.
std::string promptText(const std::string& given) {
  std::string text;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // A backslash that ends the text or stands before another character stays as it is: "a\q"
    // keeps both characters.
    if (given[i] == '\\' && i + 1 < given.size() &&
        std::string_view("nt\\").find(given[i + 1]) != std::string_view::npos) {
      // Stepping over the second character keeps it from being read again: two backslashes and an
      // n give one backslash and an n, not a line break.
      const char c = given[++i];
      text += c == 'n' ? '\n' : c == 't' ? '\t' : '\\';
    } else {
      text += given[i];
    }
  }
  return text;
}

// The index is the weekday number that weekdayNamed returns, so the order matters: sunday is 0 and
// saturday 6.
constexpr std::array<const char*, 7> kDayNames{"sunday",   "monday", "tuesday", "wednesday",
                                               "thursday", "friday", "saturday"};

// A day of the week in English, in any case, whole or by its first three letters.
int weekdayNamed(const std::string& text) {
  // Lower-cased on a copy, so the error can still quote the argument as it was typed.
  std::string folded = text;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t d = 0; d < kDayNames.size(); ++d) {
    const std::string_view name = kDayNames[d];
    // Three letters are the only short form: "thu" gives 4, while "th" and "thur" are refused.
    if (folded == name || (folded.size() == 3 && name.starts_with(folded))) return static_cast<int>(d);
  }
  throw std::invalid_argument("--week-start " + shownArgument(text) + ": not a day of the week (sunday to saturday)");
}

// A coordinate of --posx, --posy or --geometry: whole pixels, "-" counting from the far
// edge ("-0" is against it).
int coordinate(const std::string& option, const std::string& text) {
  const bool negative = text.starts_with('-');
  const std::string digits = text.substr(negative || text.starts_with('+') ? 1 : 0);
  // Rejects a second sign too, since only the first one was cut off; six digits fit an int with
  // room to spare.
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument(option + " " + shownArgument(text) +
                                ": not a number of pixels (such as 40, or -10 from the far edge)");
  const int v = std::stoi(digits);
  // Shifted by one so that "-0" differs from "0": "-0" gives -1 and "-10" gives -11, while "0"
  // gives 0. Code that uses the coordinate has to undo the shift for values below zero.
  return negative ? -v - 1 : v;
}

// --geometry [WxH][{+-}X{+-}Y]: the place; the size is the picker's own.
void readGeometry(const std::string& text, PickerPlace& place) {
  // The first sign ends the size. In "300x200+40-10" it is at 7 and the second at 10, which leaves
  // "+40" for x and "-10" for y.
  std::size_t at = text.find_first_of("+-");
  const std::string size = text.substr(0, at);
  const bool sizeOk = size.empty() || (size.find('x') != std::string::npos &&
                                       size.find_first_not_of("0123456789x") == std::string::npos);
  // With no first sign this stays npos; searching on from npos + 1 would wrap round to the start
  // of the text.
  std::size_t second = at == std::string::npos ? at : text.find_first_of("+-", at + 1);
  if (!sizeOk || (at != std::string::npos && second == std::string::npos))
    throw std::invalid_argument("--geometry " + shownArgument(text) + ": not a geometry (WxH+X+Y, e.g. 300x200+40-10)");
  // A size alone is accepted and leaves the place as earlier options set it.
  if (at == std::string::npos) return;
  place.kind = PickerPlace::Kind::At;
  place.x = coordinate("--geometry", text.substr(at, second - at));
  // Takes all that is left, so a third sign ends up in y's text and coordinate() refuses it.
  place.y = coordinate("--geometry", text.substr(second));
}

// An X window's id for --attach: decimal, or hexadecimal after 0x, as xwininfo and
// xdotool print it.
std::uint32_t windowId(const std::string& text) {
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  const std::string digits = hex ? text.substr(2) : text;
  // The length limits keep std::stoull from overflowing. Eight hex digits always fit 32 bits, but
  // ten decimal ones may not (9999999999), hence the range check on the wider type below.
  const bool ok = !digits.empty() && digits.size() <= (hex ? 8 : 10) &&
                  digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos;
  const unsigned long long id = ok ? std::stoull(digits, nullptr, hex ? 16 : 10) : 0;
  // Zero is both the mark of unreadable text and an id that is not accepted, so one test covers
  // the two.
  if (id == 0 || id > 0xFFFFFFFFull)
    throw std::invalid_argument("--attach " + shownArgument(text) +
                                ": not a window id (a number, such as 83886087, or 0x5000007)");
  return static_cast<std::uint32_t>(id);
}

// Timers count milliseconds in an int.
constexpr int MaxTimeoutSeconds = 2'000'000;

// The handlers hold references into g, so g must outlive the table and stay where it is. They
// overwrite what an earlier call stored, so for most options the last one given counts.
std::vector<OptionSpec> calpickOptions(Given& g) {
  // The handler captures the field that `to` refers to, not the parameter itself, so it stays
  // valid after this lambda returns.
  auto text = [](std::optional<std::string>& to) { return [&to](const std::string& v) { to = v; }; };
  auto part = [](std::optional<int>& to, const char* option, int low, int high, const char* what) {
    return [&to, option, low, high, what](const std::string& v) { to = numberIn(option, v, low, high, what); };
  };
  auto ignored = [](const std::string&) {};
  auto buttonLabel = [](std::optional<std::string>& to, const char* option) {
    return [&to, option](const std::string& v) {
      // The label is read here only to refuse an empty one at once; the text is stored as it was
      // given.
      if (labelled(v, 0).label.empty())
        throw std::invalid_argument(std::string(option) + " \"\": the button needs a label");
      to = v;
    };
  };
  return {
      {"--date", 0, "DATE", "the start date: M/D/Y, YYYY-MM-DD, or as --input-format says", text(g.date)},
      {"--day", 0, "D", "the start date's day (today gives the parts left out)", part(g.day, "--day", 1, 31, "a day")},
      {"--month", 0, "M", "the start date's month", part(g.month, "--month", 1, 12, "a month")},
      {"--year", 0, "Y", "the start date's year",
       part(g.year, "--year", rt::Date::MinYear, rt::Date::MaxYear, "a year")},
      {"--input-format", 0, "FMT", "read --date, --min-date and --max-date with this strptime pattern",
       text(g.inputFormat)},
      {"--min-date", 0, "DATE", "the earliest date that can be picked", text(g.minDate)},
      {"--max-date", 0, "DATE", "the latest date that can be picked", text(g.maxDate)},
      {"--date-format", 0, "FMT", "print the date with this strftime pattern (default: M/D/Y)", text(g.args.format)},
      {"--text", 0, "TEXT", "the prompt shown above the calendar (\\n breaks lines)",
       [&g](const std::string& v) { g.args.text = promptText(v); }},
      {"--title", 0, "TEXT", "the window's title (default: the prompt's first line)", text(g.args.title)},
      {"--week-start", 0, "DAY", "the first day of the week, sunday to saturday (default: the locale's)",
       [&g](const std::string& v) { g.args.weekStart = weekdayNamed(v); }},
      {"--locale", 0, "NAME", "month and day names and the week of this locale (default: LC_TIME's)",
       [&g](const std::string& v) {
         // "" would be the environment's locale, which is what leaving the option out gives.
         if (v.empty() || !rt::CalendarNames::tryOf(v))
           throw std::invalid_argument("--locale " + shownArgument(v) +
                                       ": not an installed locale (locale -a lists them)");
         // Only stored here: ReadingLocale uses it while the dates are read, and applyLocale sets
         // it for the program.
         g.args.locale = v;
       }},
      {"--timeout", 0, "SECONDS", "give up after that long without a choice: exit status 5",
       [&g](const std::string& v) {
         g.args.timeoutSeconds = numberIn("--timeout", v, 1, MaxTimeoutSeconds, "a number of seconds");
       }},
      {"--mouse", 0, "", "open at the mouse pointer (the default)", [&g](const std::string&) { g.args.place = {}; }},
      {"--center", 0, "", "open in the middle of the screen",
       [&g](const std::string&) {
         // Replaces the whole place, so a coordinate or window from an earlier option is dropped.
         g.args.place = {PickerPlace::Kind::Center, {}, {}};
       }},
      {"--posx", 0, "X", "open X pixels from the screen's left edge (below 0: from the right)",
       [&g](const std::string& v) {
         // Changes the kind and x but leaves y alone, so --posx and --posy add up in either order.
         g.args.place.kind = PickerPlace::Kind::At;
         g.args.place.x = coordinate("--posx", v);
       }},
      {"--posy", 0, "Y", "open Y pixels from the screen's top (below 0: from the bottom)",
       [&g](const std::string& v) {
         g.args.place.kind = PickerPlace::Kind::At;
         g.args.place.y = coordinate("--posy", v);
       }},
      {"--geometry", 0, "WxH+X+Y", "open at X, Y as --posx and --posy; the size is the picker's own",
       [&g](const std::string& v) { readGeometry(v, g.args.place); }},
      {"--exit-codes", 0, "STYLE", "exit statuses: default (1 closed, 5 timed out) or yad (252 closed, 70 timed out)",
       [&g](const std::string& v) {
         if (v != "yad" && v != "default")
           throw std::invalid_argument("--exit-codes " + shownArgument(v) +
                                       ": not a style of exit codes (default, yad)");
         // Set from the comparison rather than just switched on, so a later "default" takes back
         // an earlier "yad".
         g.args.yadExitCodes = v == "yad";
       }},
      {"--calendar", 0, "", "accepted for scripts of other dialog tools: calpick is always a calendar", ignored},
      {"--on-top", 0, "", "accepted: the picker stays above other windows anyway", ignored},
      {"--undecorated", 0, "", "accepted: the picker's window has no frame anyway", ignored},
      {"--show-weeks", 0, "", "week numbers beside the days (ISO 8601 in a week from Monday)",
       [&g](const std::string&) { g.args.showWeeks = true; }},
      {"--details", 0, "FILE", "mark the days of FILE: a date (as --date takes it) and a text to a line",
       text(g.details)},
      {"--button", 0, "LABEL[:STATUS]",
       "a button under the calendar that exits with STATUS, printing the date for an even one (repeatable)",
       [&g](const std::string& v) {
         // The second argument is the number of buttons already read: 0 for the first --button, 1
         // for the next.
         g.args.buttons.buttons.push_back(readButton(v, static_cast<int>(g.args.buttons.buttons.size())));
       }},
      {"--no-buttons", 0, "", "no row of buttons (the default)",
       [&g](const std::string&) { g.args.buttons.none = true; }},
      {"--width", 0, "PIXELS", "the prompt's width (the window widens for a wider one)",
       [&g](const std::string& v) { g.args.promptWidth = numberIn("--width", v, 1, 10000, "a number of pixels"); }},
      {"--height", 0, "PIXELS", "accepted and ignored: the picker has its own size", ignored},
      {"--ok-label", 0, "TEXT", "a row of Cancel and OK, OK labelled TEXT",
       buttonLabel(g.args.buttons.okLabel, "--ok-label")},
      {"--cancel-label", 0, "TEXT", "a row of Cancel and OK, Cancel labelled TEXT",
       buttonLabel(g.args.buttons.cancelLabel, "--cancel-label")},
      {"--attach", 0, "WINDOW", "open over the X window of that id (decimal or 0x hex), on its monitor",
       [&g](const std::string& v) {
         // windowId throws before the assignment, so a bad id never reaches the place.
         g.args.place = {PickerPlace::Kind::Over, {}, {}, windowId(v)};
       }},
      {"--window-icon", 0, "ICON", "accepted and ignored: the picker's window is frameless", ignored},
      {"--modal", 0, "", "accepted and ignored: the picker stays above other windows anyway", ignored},
  };
}

// The LC_TIME of --locale on this thread while the dates are read, as --date-format
// prints with it: the program takes it for good only once the arguments hold.
class ReadingLocale {
 public:
  // Without a name, or when a locale call fails, own_ stays null: the thread's locale is left as
  // it was and the destructor does nothing.
  explicit ReadingLocale(const std::optional<std::string>& name) {
    if (!name) return;
    // A copy of the global locale is the base, so that categories other than LC_TIME keep their
    // settings.
    const locale_t base = duplocale(LC_GLOBAL_LOCALE);
    if (!base) return;
    // On success newlocale takes over base, which must then not be freed; on failure base is
    // untouched and still ours to free.
    own_ = newlocale(LC_TIME_MASK, name->c_str(), base);
    if (!own_) {
      freelocale(base);
      return;
    }
    previous_ = uselocale(own_);
  }
  ~ReadingLocale() {
    if (!own_) return;
    // The thread must leave own_ before it is freed, since freeing a locale still in use is
    // undefined.
    uselocale(previous_);
    freelocale(own_);
  }
  // A copy would restore and free the same locale a second time.
  ReadingLocale(const ReadingLocale&) = delete;
  ReadingLocale& operator=(const ReadingLocale&) = delete;

 private:
  locale_t own_{};
  locale_t previous_{};
};

std::optional<rt::Date> dateOption(const char* option, const std::optional<std::string>& text, const Given& g,
                                   rt::Date today) {
  // An option left out gives nullopt, while text that cannot be read throws, so callers never
  // mistake a bad date for a missing one.
  if (!text) return std::nullopt;
  if (auto d = readDate(*text, g.inputFormat, today)) return d;
  const auto format = g.inputFormat ? std::optional(shownArgument(*g.inputFormat)) : std::nullopt;
  throw std::invalid_argument(std::string(option) + " " + shownArgument(*text) + ": not a date (" +
                              acceptedForms(format) + ")");
}

// The start date the options give; nullopt when they give none.
std::optional<rt::Date> givenStart(const Given& g, rt::Date today) {
  // Tests whether a part was given, not its value; one part is enough to make a start date.
  const bool anyPart = g.day || g.month || g.year;
  if (g.date) {
    if (anyPart) throw std::invalid_argument("--date cannot be given with --day, --month or --year");
    return dateOption("--date", g.date, g, today);
  }
  if (!anyPart) return std::nullopt;
  const int year = g.year.value_or(today.year());
  const int month = g.month.value_or(today.month());
  // Today's day steps back to the last day of a shorter month, as the picker's own moves
  // do; a day that was asked for has to exist.
  const int lastDay = rt::Date::fromYmd(year, month, 1).daysInMonth();
  // With today on January 31, --month 2 alone gives February 28, or 29 in a leap year.
  const int day = g.day.value_or(std::min(today.day(), lastDay));
  // Only a day from --day can get here, as the fallback above is capped at lastDay.
  if (day > lastDay) {
    // Names just the options that were given; the date in brackets shows the parts filled in from
    // today as well.
    std::string given = "--day " + std::to_string(day);
    if (g.month) given += " --month " + std::to_string(month);
    if (g.year) given += " --year " + std::to_string(year);
    throw std::invalid_argument(given + ": no such date (" + std::to_string(month) + "/" + std::to_string(day) + "/" +
                                std::to_string(year) + ")");
  }
  return rt::Date::fromYmd(year, month, day);
}

}  // namespace

CalpickArgs parseCalpickArgs(const std::vector<std::string>& args, rt::Date today,
                             std::filesystem::path defaultFormsDir) {
  Given g;
  // The table is a temporary that writes into g while parseOptions runs, so g has to exist first.
  // The dates are still plain text after this line.
  g.args.run = parseOptions(args, std::move(defaultFormsDir), calpickOptions(g));
  CalpickArgs& a = g.args;
  // Returns before any date is read, so --help works beside a --min-date that is no date; a.start
  // is not worked out here.
  if (a.run.help || a.run.version) return a;
  if (!a.run.open) throw std::invalid_argument("--no-open: calpick always opens its picker");
  // Needs a name to last until the function returns: a temporary would put the old locale back
  // before the first date is read.
  const ReadingLocale locale(a.locale);
  a.minDate = dateOption("--min-date", g.minDate, g, today);
  a.maxDate = dateOption("--max-date", g.maxDate, g, today);
  // Equal ends pass and leave a range of one day.
  if (a.minDate && a.maxDate && *a.maxDate < *a.minDate)
    throw std::invalid_argument("--min-date " + shownArgument(*g.minDate) + " --max-date " + shownArgument(*g.maxDate) +
                                ": the range ends before it begins");
  // Read with the same input format and under the same locale as the date options.
  if (g.details) a.details = readDetails(*g.details, g.inputFormat, today);
  const std::optional<rt::Date> start = givenStart(g, today);
  // These stand in for an open end in the checks below; a.minDate and a.maxDate themselves stay
  // unset.
  const rt::Date low = a.minDate.value_or(rt::Date::fromYmd(rt::Date::MinYear, 1, 1));
  const rt::Date high = a.maxDate.value_or(rt::Date::fromYmd(rt::Date::MaxYear, 12, 31));
  // Both ends belong to the range. A start date that was asked for is refused outside it rather
  // than moved.
  if (start && (*start < low || high < *start))
    throw std::invalid_argument("the start date " + start->text() + " lies outside the range " + low.text() + " to " +
                                high.text());
  // Today outside the range was not asked for: the picker starts at the nearest end.
  a.start = start.value_or(std::clamp(today, low, high));
  return a;
}

std::string calpickUsage() {
  // The table needs a Given for its handlers to refer to; its values are not read here.
  Given unused;
  return usage("calpick",
               "Shows the date picker at the mouse pointer and prints the date that is picked.\n"
               "Exit status: 0 a date was printed; 1 closed without a date (Escape, the window's close);\n"
               "2 a bad argument, no display or no window module; 5 --timeout ran out;\n"
               "a --button's own STATUS when it is pressed.",
               calpickOptions(unused));
}

void applyLocale(const CalpickArgs& args) {
  // Changes the locale of the whole process, unlike ReadingLocale, so it is for use once parsing
  // has succeeded. Without --locale the current LC_TIME stays.
  if (args.locale) std::setlocale(LC_TIME, args.locale->c_str());
}

rt::CalendarNames withWeekStart(rt::CalendarNames names, const CalpickArgs& args) {
  // Replaces only the first weekday, so --week-start wins over the locale's week while the names
  // stay the locale's.
  if (args.weekStart) names.firstWeekday = *args.weekStart;
  return names;
}

int exitStatus(const CalpickArgs& args, CalpickStatus status) {
  // Just the two statuses below differ between the styles; any other, such as CalpickCannotAsk,
  // passes through unchanged.
  if (!args.yadExitCodes) return status;
  if (status == CalpickNoDate) return YadClosed;
  if (status == CalpickTimedOut) return YadTimedOut;
  return status;
}

std::string windowTitle(const CalpickArgs& args) {
  // An empty --title counts as given and is returned as it is.
  if (args.title) return *args.title;
  if (args.text) {
    // Markup is read away first, so that the title shows the prompt's words and not its tags.
    const std::string words = readMarkup(*args.text, {}, rt::Black).text;
    // Without a line break find gives npos and the whole text is taken. A prompt that starts with
    // a line break has an empty first line and falls through to the default title.
    if (std::string first = words.substr(0, words.find('\n')); !first.empty()) return first;
  }
  return "Pick a date";
}

}  // namespace apps
