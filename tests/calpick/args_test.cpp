// calpick's command line as a table: arguments in, the start date, output pattern, title
// and launcher options out, or the one line that names the bad argument.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/calpick_args.h"

namespace {

// The 31st, so that taking only the month or the year from the options shows the step
// back to a shorter month's last day.
const rt::Date kToday = rt::Date::parse("3/31/2025");

// One accepted command line, without the program's name, and the text of the date it starts on.
// The text is M/D/Y without leading zeros, whatever form or locale the arguments used.
struct Good {
  std::vector<std::string> args;
  const char* start;
};
void PrintTo(const Good& c, std::ostream* os) { *os << c.args.empty() ? std::string("(none)") : c.args.front(); }

class StartDate : public testing::TestWithParam<Good> {};

// Parts of the date that the options leave out come from kToday, so an expected date such as
// 3/5/2025 for --day 05 holds only while kToday stays in March 2025.
TEST_P(StartDate, ComesFromTheOptionsAndToday) {
  const Good& c = GetParam();
  EXPECT_EQ(apps::parseCalpickArgs(c.args, kToday, "forms").start.text(), c.start);
}

// A month or year given without a day keeps today's 31 and steps back: --month 2 gives 2/28/2025,
// and with --year 2024 it gives 2/29/2024. A day that was itself given is not moved; BadArgument
// has --day 31 --month 4 refused. Two-digit years land on both sides of 2000: 94 is 1994 and 50 is
// 1950, but 26 is 2026. Four digits are taken as they stand, so 0994 is the year 994. Of two --day
// options the later counts, and --input-format may come before or after the --date it reads.
INSTANTIATE_TEST_SUITE_P(
    Calpick, StartDate,
    testing::Values(Good{{}, "3/31/2025"}, Good{{"--date", "10/1/1994"}, "10/1/1994"},
                    Good{{"--date=10/1/1994"}, "10/1/1994"}, Good{{"--date", "1994-10-01"}, "10/1/1994"},
                    Good{{"--date", "10/1/94"}, "10/1/1994"}, Good{{"--date", "02/09/0994"}, "2/9/994"},
                    Good{{"--date", "01.10.1994", "--input-format", "%d.%m.%Y"}, "10/1/1994"},
                    Good{{"--input-format=%d.%m.%y", "--date=01.10.94"}, "10/1/1994"},
                    // --input-format reads in the locale --date-format prints in: %x as
                    // the locale writes a date, its two-digit year by the same rule.
                    Good{{"--locale", "en_GB.UTF-8", "--input-format", "%x", "--date", "05/03/26"}, "3/5/2026"},
                    Good{{"--input-format", "%x", "--date", "05/03/50", "--locale=en_GB.UTF-8"}, "3/5/1950"},
                    Good{{"--locale", "de_DE.UTF-8", "--input-format", "%x", "--date", "05.03.2026"}, "3/5/2026"},
                    Good{{"--locale", "de_DE.UTF-8", "--input-format", "%d. %B %Y", "--date", "5. März 2026"},
                         "3/5/2026"},
                    Good{{"--input-format", "%x", "--date", "03/05/26"}, "3/5/2026"},
                    Good{{"--input-format", "%D", "--date", "03/05/50"}, "3/5/1950"}, Good{{"--day", "05"}, "3/5/2025"},
                    Good{{"--day=05"}, "3/5/2025"}, Good{{"--month", "2"}, "2/28/2025"},
                    Good{{"--month", "2", "--year", "2024"}, "2/29/2024"},
                    Good{{"--year", "1996", "--month", "02", "--day", "29"}, "2/29/1996"},
                    Good{{"--year", "0001", "--month", "1", "--day", "1"}, "1/1/1"},
                    Good{{"--day", "3", "--day", "4"}, "3/4/2025"},
                    // Inside a range; today outside one that was given starts at its nearest end.
                    Good{{"--min-date", "1/1/2025", "--max-date", "2025-12-31"}, "3/31/2025"},
                    Good{{"--min-date", "2030-01-01"}, "1/1/2030"}, Good{{"--max-date", "1/1/2000"}, "1/1/2000"},
                    Good{{"--date", "5/5/2005", "--min-date", "5/5/2005", "--max-date", "5/5/2005"}, "5/5/2005"},
                    // Options of other dialog tools mix with the start date.
                    Good{{"--calendar", "--width=300", "--height", "200", "--ok-label", "Pick", "--cancel-label=No",
                          "--window-icon", "x.png", "--modal", "--day", "9"},
                         "3/9/2025"}));

// Where the picker goes, and which exit codes: the last placement option counts, and
// --posx and --posy add up.
TEST(CalpickArgs, PlacementAndExitCodes) {
  using Kind = apps::PickerPlace::Kind;
  // The expected place, and whether the exit codes follow yad's style, for one command line.
  struct Row {
    std::vector<std::string> args;
    Kind kind;
    // Empty means no offset was given on that axis. An offset from the far edge is stored as minus
    // itself less one, so -10 becomes -11 and -0 becomes -1; otherwise -0 could not be told from
    // 0, the near edge.
    std::optional<int> x, y;
    bool yad;
  };
  // A geometry with only a size, 300x200, places nothing and leaves the picker at the pointer. A
  // later --exit-codes default undoes an earlier yad.
  for (const Row& r :
       {Row{{}, Kind::Pointer, {}, {}, false}, Row{{"--center"}, Kind::Center, {}, {}, false},
        Row{{"--center", "--mouse"}, Kind::Pointer, {}, {}, false},
        Row{{"--posx", "40", "--posy=-10"}, Kind::At, 40, -11, false}, Row{{"--posy", "-0"}, Kind::At, {}, -1, false},
        Row{{"--geometry", "300x200+40-10"}, Kind::At, 40, -11, false},
        Row{{"--geometry=+0+5", "--exit-codes", "yad"}, Kind::At, 0, 5, true},
        Row{{"--geometry", "300x200"}, Kind::Pointer, {}, {}, false},
        Row{{"--exit-codes", "yad", "--exit-codes", "default"}, Kind::Pointer, {}, {}, false}}) {
    // Nothing is thrown for these rows; the refused forms of the same options are in the
    // BadArgument table.
    const apps::CalpickArgs a = apps::parseCalpickArgs(r.args, kToday, "forms");
    const std::string line = r.args.empty() ? "(none)" : r.args.front();
    EXPECT_EQ(a.place.kind, r.kind) << line;
    EXPECT_EQ(a.place.x, r.x) << line;
    EXPECT_EQ(a.place.y, r.y) << line;
    EXPECT_EQ(a.yadExitCodes, r.yad) << line;
    // The outcome passed in is the same for both styles, and exitStatus maps it by the parsed
    // flag: no date is 1 or yad's 252, a timeout 5 or yad's 70. A picked date is 0 in both.
    EXPECT_EQ(apps::exitStatus(a, apps::CalpickNoDate), r.yad ? 252 : 1) << line;
    EXPECT_EQ(apps::exitStatus(a, apps::CalpickTimedOut), r.yad ? 70 : 5) << line;
    EXPECT_EQ(apps::exitStatus(a, apps::CalpickPicked), 0) << line;
  }
}

TEST(CalpickArgs, AttachNamesAWindowInDecimalOrHex) {
  using Kind = apps::PickerPlace::Kind;
  struct Row {
    std::vector<std::string> args;
    Kind kind;
    // Stays 0 when the picker is not placed over a window. That cannot be confused with an id that
    // was given, since --attach 0 is refused.
    std::uint32_t window;
  };
  // 0x5000007 and 83886087 are the same number, so the first two rows must agree. 0xFFFFFFFF is
  // the largest id 32 bits hold; one more, 0x100000000, is refused in the BadArgument table. When
  // --center follows --attach 12, the id goes back to 0 along with the kind.
  for (const Row& r :
       {Row{{"--attach", "0x5000007"}, Kind::Over, 0x5000007}, Row{{"--attach=83886087"}, Kind::Over, 83886087},
        Row{{"--attach", "0XfFfFfFfF"}, Kind::Over, 0xFFFFFFFF},
        // The last placement option counts, as for the others.
        Row{{"--attach", "12", "--center"}, Kind::Center, 0}, Row{{"--mouse", "--attach", "12"}, Kind::Over, 12}}) {
    const apps::PickerPlace place = apps::parseCalpickArgs(r.args, kToday, "forms").place;
    EXPECT_EQ(place.kind, r.kind) << r.args.front();
    EXPECT_EQ(place.window, r.window) << r.args.front();
  }
}

// The row: --button's buttons in order, else Cancel and OK for either label option, else
// none; --no-buttons wins. A button without a status gives its place; stock names their
// own; "_" marks the mnemonic, "__" an underscore, and "!" ends the label.
TEST(CalpickArgs, TheButtonRow) {
  using B = apps::DialogButton;
  // The members are the label, the place of the mnemonic in it, and the exit status. The two
  // buttons here are the standard ones, whose mnemonic is the first letter.
  const B ok{"OK", 0, 0}, cancel{"Cancel", 0, 1};
  struct Row {
    std::vector<std::string> args;
    std::vector<B> row;
  };
  // The mnemonic's place counts bytes of the finished label, not characters: in the row with
  // accented letters the marked one follows a single two-byte letter, so its place is 2. A status
  // left out is the button's index from 0, which makes _Today 1 after Later:3, but gtk-close keeps
  // its own 1 even at index 2. Only the last colon can set off a status, so "Time: now:4" keeps
  // its first one. An underscore at the very end marks nothing and stays. Giving one label option
  // leaves the other button as it was, and a new label without an underscore has no mnemonic.
  for (const Row& r : {
           Row{{}, {}},
           Row{{"--ok-label", "Pick"}, {cancel, B{"Pick", std::nullopt, 0}}},
           Row{{"--cancel-label", "_Not now"}, {B{"Not now", 0, 1}, ok}},
           Row{{"--ok-label", "Pi_ck", "--cancel-label", "Skip"}, {B{"Skip", std::nullopt, 1}, B{"Pick", 2, 0}}},
           Row{{"--button", "Later:3", "--button", "_Today"}, {B{"Later", std::nullopt, 3}, B{"Today", 0, 1}}},
           Row{{"--button", "gtk-ok", "--button", "yad-cancel", "--button", "gtk-close"},
               {ok, cancel, B{"Close", 0, 1}}},
           Row{{"--button", "gtk-cancel:7"}, {B{"Cancel", 0, 7}}},
           Row{{"--button", "Save!document-save!Keep it:2"}, {B{"Save", std::nullopt, 2}}},
           Row{{"--button", "Time: now:4"}, {B{"Time: now", std::nullopt, 4}}},
           Row{{"--button", "a__b_"}, {B{"a_b_", std::nullopt, 0}}},
           Row{{"--button", "\xc3\xa9_\xc3\xa9t\xc3\xa9:0"}, {B{"\xc3\xa9\xc3\xa9t\xc3\xa9", 2, 0}}},
           Row{{"--button", "Now", "--ok-label", "Pick"}, {B{"Now", std::nullopt, 0}}},
           Row{{"--ok-label", "Pick", "--no-buttons"}, {}},
           Row{{"--no-buttons", "--button", "Now"}, {}},
       }) {
    // args[1] is read for any row that is not empty, so a row added here needs at least two
    // arguments or none.
    const std::string line = r.args.empty() ? "(none)" : r.args.front() + " " + r.args[1];
    EXPECT_EQ(apps::buttonRow(apps::parseCalpickArgs(r.args, kToday, "forms").buttons), r.row) << line;
  }
}

// The status alone decides: 0, 2 and 252 hand the date back, while 1, 3 and 255 do not. This is
// why Cancel, with status 1, returns no date and OK, with 0, does.
TEST(CalpickArgs, AButtonHandsBackTheDateForAnEvenStatus) {
  for (int status : {0, 1, 2, 3, 252, 255}) {
    const apps::DialogButton b{"x", std::nullopt, status};
    EXPECT_EQ(b.handsBackDate(), status % 2 == 0) << status;
  }
}

// Every option the docs' table of the dialog tools' options names is taken, with a value
// where the table shows one.
TEST(CalpickArgs, EveryOptionOfTheDialogToolsIsTaken) {
  // The path comes from the build as a macro. The test reads the document itself, so an option
  // added to the table but not to the parser fails here.
  std::ifstream doc(DP_CALPICK_DOC);
  ASSERT_TRUE(doc) << DP_CALPICK_DOC;
  std::string line;
  // The heading must match the whole line. If it is reworded, this loop runs to the end of the
  // file, the next one finds nothing, and the count at the end reports it.
  while (std::getline(doc, line) && line != "### Scripts written for other dialog tools") {}
  int rows = 0;
  // The section ends at the next heading of any level, so tables further down are not read.
  while (std::getline(doc, line) && !line.starts_with("#")) {
    // Passes over prose, the table's head and its rule, and keeps rows whose first cell opens with
    // an option in backquotes.
    if (!line.starts_with("| `--")) continue;
    ++rows;
    // Skips the leading "| " and stops before the " |" that closes the first cell, so that
    // backquoted words in later columns are not taken for options.
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);
    // Each `--option VALUE` in the first cell, with a value the option takes.
    for (std::size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', cell.find('`', at + 1) + 1)) {
      const std::string word = cell.substr(at + 1, cell.find('`', at + 1) - at - 1);
      // Without a space find gives npos, and substr then takes the whole word: `--modal` is its
      // own option, while `--posx X` splits into --posx and X.
      const std::string option = word.substr(0, word.find(' '));
      std::vector<std::string> args{option};
      // The value is added only where the table shows one, because an option without a value is
      // passed alone.
      if (word.find(' ') != std::string::npos) {
        const std::string value = word.substr(word.find(' ') + 1);
        // The word in the table names a kind of value, and options that check theirs would refuse
        // a plain "x". Each such kind therefore gets a value that parses: 300x200+40-10 for a
        // geometry, 0x5000007 for a window. A new kind of checked value in the document needs its
        // own line here.
        args.push_back(value == "STYLE"                               ? "yad"
                       : value == "WxH+X+Y"                           ? "300x200+40-10"
                       : value == "X" || value == "Y" || value == "N" ? "40"
                       : value == "WINDOW"                            ? "0x5000007"
                       : value == "FILE"                              ? "/dev/null"
                                                                      : "x");
      }
      // Only acceptance is checked, one option at a time; what an option sets is left to the other
      // tests.
      EXPECT_NO_THROW(apps::parseCalpickArgs(args, kToday, "forms")) << line;
    }
  }
  // Without a lower bound the test would pass having checked nothing, should the heading or the
  // form of the rows change.
  EXPECT_GE(rows, 15) << "the table was not found in " << DP_CALPICK_DOC;
}

// One refused command line and the exact text of its error. The message is a std::string, not a
// literal, because many rows join it from parts when the table is built.
struct Bad {
  std::vector<std::string> args;
  std::string message;
};
// GoogleTest finds this overload by the argument's type and uses it to show the parameter, here as
// the expected message.
void PrintTo(const Bad& c, std::ostream* os) { *os << c.message; }

class BadArgument : public testing::TestWithParam<Bad> {};

// The whole text is compared, so a change in the wording of an error must be made in this table as
// well.
TEST_P(BadArgument, IsNamedInOneLine) {
  const Bad& c = GetParam();
  try {
    apps::parseCalpickArgs(c.args, kToday, "forms");
    // Reached only if parsing returned. FAIL leaves the test at once, and an exception of another
    // type than invalid_argument is not caught here, so it fails the test too.
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// The hint for a date that cannot be read when no --input-format was given; with one, the message
// names that format instead. Being a plain pointer, it has to be made a std::string before a
// literal can be joined to it.
const char* const kForms = "give it as M/D/Y, e.g. 10/1/1994, or as YYYY-MM-DD, or set its form with --input-format";

// Quoted words are cut to at most 64 bytes, never inside a character: 30 letters, two two-byte
// ones and 30 more make exactly 64 of the 74, but 63 letters and a two-byte one stop at 63 of 65.
// The dashes count, so an unknown option keeps 62 letters after them. A range with one end open
// reaches to 1/1/1 or 12/31/9999. A start date that the options set is refused outside the range,
// where plain today would move to the nearest end. After "--" even --date is no option.
INSTANTIATE_TEST_SUITE_P(
    Calpick, BadArgument,
    testing::Values(
        Bad{{"--date", "2/30/1995"}, "--date 2/30/1995: not a date (" + std::string(kForms) + ")"},
        Bad{{"--date", "1994/10/01"}, "--date 1994/10/01: not a date (" + std::string(kForms) + ")"},
        Bad{{"--date", "10/1/1994", "--input-format", "%d.%m.%Y"},
            "--date 10/1/1994: not a date (give it in the form --input-format %d.%m.%Y sets)"},
        Bad{{"--date", "10/1/1994", "--day", "3"}, "--date cannot be given with --day, --month or --year"},
        Bad{{"--day", "31", "--month", "4"}, "--day 31 --month 4: no such date (4/31/2025)"},
        Bad{{"--day", "29", "--month", "2", "--year", "1900"},
            "--day 29 --month 2 --year 1900: no such date (2/29/1900)"},
        Bad{{"--day", "0"}, "--day 0: not a day (1 to 31)"}, Bad{{"--day", "+5"}, "--day +5: not a day (1 to 31)"},
        Bad{{"--day", ""}, "--day : not a day (1 to 31)"}, Bad{{"--day="}, "--day : not a day (1 to 31)"},
        Bad{{"--month", "13"}, "--month 13: not a month (1 to 12)"},
        Bad{{"--year", "10000"}, "--year 10000: not a year (1 to 9999)"},
        Bad{{"--year", "99999999999"}, "--year 99999999999: not a year (1 to 9999)"},
        Bad{{"--timeout", "0"}, "--timeout 0: not a number of seconds (1 to 2000000)"},
        Bad{{"--timeout=1.5"}, "--timeout 1.5: not a number of seconds (1 to 2000000)"},
        Bad{{"--timeout", "-1"}, "--timeout -1: not a number of seconds (1 to 2000000)"},
        Bad{{"--min-date", "2025-12-31", "--max-date", "2025-01-01"},
            "--min-date 2025-12-31 --max-date 2025-01-01: the range ends before it begins"},
        Bad{{"--min-date", "soon"}, "--min-date soon: not a date (" + std::string(kForms) + ")"},
        Bad{{"--date", "1/1/2024", "--min-date", "2025-01-01"},
            "the start date 1/1/2024 lies outside the range 1/1/2025 to 12/31/9999"},
        Bad{{"--day", "1", "--max-date", "3/1/2024"},
            "the start date 3/1/2025 lies outside the range 1/1/1 to 3/1/2024"},
        Bad{{"--day"}, "--day needs a value (D)"}, Bad{{"--date-format"}, "--date-format needs a value (FMT)"},
        Bad{{"--modal=yes"}, "--modal takes no value"},
        Bad{{"--posx", "left"}, "--posx left: not a number of pixels (such as 40, or -10 from the far edge)"},
        Bad{{"--geometry", "big"}, "--geometry big: not a geometry (WxH+X+Y, e.g. 300x200+40-10)"},
        Bad{{"--geometry", "+40"}, "--geometry +40: not a geometry (WxH+X+Y, e.g. 300x200+40-10)"},
        Bad{{"--exit-codes", "zen"}, "--exit-codes zen: not a style of exit codes (default, yad)"},
        Bad{{"--button", "Later:soon"},
            "--button Later:soon: not an exit status after the colon (0 to 255); a button runs no command"},
        Bad{{"--button", "Later:256"},
            "--button Later:256: not an exit status after the colon (0 to 255); a button runs no command"},
        Bad{{"--button", "Later:"},
            "--button Later:: not an exit status after the colon (0 to 255); a button runs no command"},
        Bad{{"--button", ":3"}, "--button :3: the button has no label"},
        Bad{{"--button", "!icon:3"}, "--button !icon:3: the button has no label"},
        Bad{{"--ok-label", ""}, "--ok-label \"\": the button needs a label"},
        Bad{{"--attach", "0"}, "--attach 0: not a window id (a number, such as 83886087, or 0x5000007)"},
        Bad{{"--attach", "0x"}, "--attach 0x: not a window id (a number, such as 83886087, or 0x5000007)"},
        Bad{{"--attach", "5000007h"}, "--attach 5000007h: not a window id (a number, such as 83886087, or 0x5000007)"},
        Bad{{"--attach", "0x100000000"},
            "--attach 0x100000000: not a window id (a number, such as 83886087, or 0x5000007)"},
        Bad{{"--attach", "-1"}, "--attach -1: not a window id (a number, such as 83886087, or 0x5000007)"},
        Bad{{"--colour", "red"}, "--colour: unknown option"}, Bad{{"-x"}, "-x: unknown option"},
        Bad{{"--colour=red"}, "--colour: unknown option"},
        Bad{{"10/1/1994"}, "10/1/1994: not an option (options only are taken)"},
        Bad{{"--", "--date", "10/1/1994"}, "--date: not an option (options only are taken)"},
        Bad{{"--no-open"}, "--no-open: calpick always opens its picker"},
        Bad{{"--week-start", "funday"}, "--week-start funday: not a day of the week (sunday to saturday)"},
        Bad{{"--week-start=mo"}, "--week-start mo: not a day of the week (sunday to saturday)"},
        Bad{{"--week-start", "1"}, "--week-start 1: not a day of the week (sunday to saturday)"},
        Bad{{"--locale", "xx_YY.UTF-8"}, "--locale xx_YY.UTF-8: not an installed locale (locale -a lists them)"},
        Bad{{"--locale="}, "--locale : not an installed locale (locale -a lists them)"},
        // Outside the locale named, its own form is no date.
        Bad{{"--locale", "en_US.UTF-8", "--input-format", "%x", "--date", "05.03.2026"},
            "--date 05.03.2026: not a date (give it in the form --input-format %x sets)"},
        // A long word is cut, a control character escaped: the error stays one short line.
        Bad{{"--locale", std::string(100'000, 'x')},
            "--locale " + std::string(64, 'x') + "... (100000 bytes): not an installed locale (locale -a lists them)"},
        Bad{{"--date", std::string(30, 'x') + "\xc3\xa4\xc3\xa4" + std::string(40, 'x')},
            "--date " + std::string(30, 'x') + "\xc3\xa4\xc3\xa4" + std::string(30, 'x') +
                "... (74 bytes): not a date (" + kForms + ")"},
        Bad{{"--date", std::string(63, 'x') + "\xc3\xa4"},
            "--date " + std::string(63, 'x') + "... (65 bytes): not a date (" + kForms + ")"},
        Bad{{"--date", "1/1\n\x1b[2J"}, "--date 1/1\\x0a\\x1b[2J: not a date (" + std::string(kForms) + ")"},
        Bad{{"--" + std::string(100'000, 'x')}, "--" + std::string(62, 'x') + "... (100002 bytes): unknown option"},
        Bad{{std::string(100'000, '1')},
            std::string(64, '1') + "... (100000 bytes): not an option (options only are taken)"},
        Bad{{"--script", std::string(5000, 's')},
            "--script " + std::string(64, 's') + "... (5000 bytes): too long for a path (at most 4095 bytes)"},
        Bad{{"--input-format", std::string(100, '%'), "--date", "1"},
            "--date 1: not a date (give it in the form --input-format " + std::string(64, '%') +
                "... (100 bytes) sets)"}));

// Days count from Sunday as 0. Three letters are enough, as in SAT and wed, but two are not:
// BadArgument has "mo" refused.
TEST(CalpickArgs, TheWeekStartsOnTheDayNamedInAnyCase) {
  struct Row {
    const char* given;
    int weekday;
  };
  for (const Row& r : {Row{"sunday", 0}, Row{"Monday", 1}, Row{"SAT", 6}, Row{"wed", 3}, Row{"Friday", 5}})
    EXPECT_EQ(apps::parseCalpickArgs({"--week-start", r.given}, kToday, "forms").weekStart, r.weekday) << r.given;
  // Unset is kept apart from 0, which would mean that Sunday was asked for.
  EXPECT_EQ(apps::parseCalpickArgs({}, kToday, "forms").weekStart, std::nullopt);
  EXPECT_EQ(apps::parseCalpickArgs({"--locale=de_DE.UTF-8"}, kToday, "forms").locale, "de_DE.UTF-8");
}

// Options for the launcher land in the run member and the picker's own beside it, from one list in
// mixed order.
TEST(CalpickArgs, FormatTitleAndLauncherOptionsMixWithTheDate) {
  const apps::CalpickArgs a = apps::parseCalpickArgs(
      {"--headless", "--date-format", "%Y-%m-%d", "--script", "pick.script", "--title", "When?", "--date", "1/2/2003"},
      kToday, "forms");
  EXPECT_EQ(a.start.text(), "1/2/2003");
  EXPECT_EQ(a.format, "%Y-%m-%d");
  EXPECT_EQ(a.title, "When?");
  EXPECT_TRUE(a.run.headless);
  EXPECT_EQ(a.run.script, "pick.script");
  // No option here names a forms directory, so the third argument of parseCalpickArgs is what
  // arrives.
  EXPECT_EQ(a.run.formsDir, "forms");
  EXPECT_FALSE(a.run.help);
}

TEST(CalpickArgs, WithoutFormatOrTitleBothStayUnset) {
  const apps::CalpickArgs a = apps::parseCalpickArgs({"--date-format", ""}, kToday, "forms");
  EXPECT_EQ(a.format, "");  // an empty pattern is a pattern: it prints an empty line
  // Unset differs from empty for the title too: windowTitle keeps an empty title that was given,
  // but looks for another when there is none.
  EXPECT_EQ(a.title, std::nullopt);
  EXPECT_EQ(apps::parseCalpickArgs({}, kToday, "forms").format, std::nullopt);
}

// The bad date comes first on purpose, since 2/30/1995 alone throws. Parsing must get past it and
// still return for the caller to see what was asked.
TEST(CalpickArgs, HelpAndVersionWinOverABadDate) {
  for (const char* asked : {"--help", "-h", "--version"}) {
    const apps::CalpickArgs a = apps::parseCalpickArgs({"--date", "2/30/1995", asked}, kToday, "forms");
    EXPECT_TRUE(a.run.help || a.run.version) << asked;
  }
}

TEST(CalpickArgs, ThePromptTakesBackslashNAndBackslashT) {
  struct Row {
    const char* given;
    const char* text;
  };
  // Each doubled backslash in these literals is one in the argument, so the first row passes a
  // backslash and an n, as a shell would. Pairs are read from the left: in the second row two
  // backslashes become one, and the n after them stays a letter. A backslash at the end or before
  // an unknown letter such as x is kept, and a real line break passes through.
  for (const Row& r : {Row{"One\\nTwo", "One\nTwo"}, Row{"a\\\\nb", "a\\nb"}, Row{"real\nbreak", "real\nbreak"},
                       Row{"end\\", "end\\"}, Row{"a\\tb", "a\tb"}, Row{"\\x", "\\x"}})
    EXPECT_EQ(apps::parseCalpickArgs({"--text", r.given}, kToday, "forms").text, r.text) << r.given;
}

TEST(CalpickArgs, TheWindowTitle) {
  struct Row {
    std::vector<std::string> args;
    const char* title;
  };
  // --title wins, even when empty. Otherwise the first line of the prompt serves, with its markup
  // removed and &amp; turned into &, and "Pick a date" stands in when there is no prompt or its
  // first line is empty. The prompt's \n is already a line break by then, which is what ends the
  // title.
  for (const Row& r :
       {Row{{}, "Pick a date"}, Row{{"--text", "Day of the meeting?\\nIt lasts an hour."}, "Day of the meeting?"},
        Row{{"--text", "<b>Day</b> &amp; time?\\nIt lasts an hour."}, "Day & time?"},
        Row{{"--text", "Due?", "--title", "Invoices"}, "Invoices"}, Row{{"--text", "\\nSecond"}, "Pick a date"},
        Row{{"--title", ""}, ""}}) {
    EXPECT_EQ(apps::windowTitle(apps::parseCalpickArgs(r.args, kToday, "forms")), r.title);
  }
}

TEST(CalpickArgs, TheHelpListsEveryOptionWithItsValue) {
  const std::string help = apps::calpickUsage();
  // rfind with position 0 can match only at the start, so this checks that the help begins with
  // the usage line.
  EXPECT_EQ(help.rfind("Usage: calpick [OPTION]...\n", 0), 0u) << help;
  // The four leading spaces stand where "-h, " goes for an option with a short form, and the
  // trailing space makes sure that the value's name ends there.
  for (const char* line : {"    --date=DATE ", "    --timeout=SECONDS ", "    --modal ", "-h, --help ",
                           "    --version ", "    --script=FILE "})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

}  // namespace
