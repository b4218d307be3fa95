// The real calpick run headless, as a shell script would run it: what it prints on
// standard output and standard error, and its exit status.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "golden.h"
#include "process.h"
#include "runtime/date.h"
#include "solvane/version.h"

namespace {

using namespace calpick_testing;

struct Invocation {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::string> script;  // run with --headless --script
  std::string out;
  int status;
  std::string err;
};

void PrintTo(const Invocation& r, std::ostream* os) { *os << r.name; }

const std::string kPick = "key Ctrl+Right\nwait 40\nkey Return\n";

class CalpickRun : public testing::TestWithParam<Invocation> {};

TEST_P(CalpickRun, PrintsAndExits) {
  const Invocation& r = GetParam();
  Scratch scratch;
  std::vector<std::string> args = r.args;
  if (r.script) {
    for (const std::string& a :
         {std::string("--headless"), std::string("--script"), scratch.write("session.script", *r.script).string()})
      args.push_back(a);
  }
  const Outcome o = runShell(scratch, "LC_ALL=C " + commandLine(args));
  EXPECT_EQ(o.out, r.out);
  EXPECT_EQ(o.status, r.status);
  EXPECT_EQ(o.err, r.err);
}

INSTANTIATE_TEST_SUITE_P(
    Calpick, CalpickRun,
    testing::Values(
        Invocation{"KeysPickADate", {"--date", "10/1/1994"}, kPick, "11/1/1994\n", 0, ""},
        Invocation{"TheFormatShapesTheOutput",
                   {"--date", "10/01/1994", "--date-format", "%Y-%m-%d (%a)"},
                   kPick,
                   "1994-11-01 (Tue)\n",
                   0,
                   ""},
        Invocation{"AClickOnADayPicksIt", {"--date", "10/1/1994"}, "click Calpick #s21\n", "10/15/1994\n", 0, ""},
        // The help form opened by F1 takes the keys; the picker still takes a click. (Headless,
        // the help form opens at its stored place: the picker moves out from under it first.)
        Invocation{"ADayClickedPastTheHelpForm",
                   {"--day", "1", "--month", "10", "--year", "1994"},
                   "pointer 6000 1000\ncall Calpick StartDate 10/1/1994\nkey F1\n"
                   "expect \"Calpick V2.0\" #Form1 visible true\nkey Right\nclick Calpick #s21\n",
                   "10/15/1994\n",
                   0,
                   ""},
        Invocation{"TheScriptEndingWithoutAChoiceIsAClose", {"--date", "10/1/1994"}, "key Right\n", "", 1, ""},
        // Escape closes the picker: the lines after it find no picker to give keys to.
        Invocation{
            "EscapeClosesWithoutADate", {"--date", "10/1/1994"}, "key Right\nkey Escape\nkey Return\n", "", 1, ""},
        // While the help form is in front it takes Escape: the picker still asks.
        Invocation{"EscapeInTheHelpFormLeavesThePickerAsking",
                   {"--date", "10/1/1994"},
                   "pointer 6000 1000\ncall Calpick StartDate 10/1/1994\nkey F1\nkey Escape\n"
                   "expect DoveDuzi #Form1 visible true\nclick Calpick #s21\n",
                   "10/15/1994\n",
                   0,
                   ""},
        // The other dialog tool's statuses, for the same ends.
        Invocation{"UnderYadExitCodesEscapeIs252", {"--exit-codes", "yad"}, "key Escape\n", "", 252, ""},
        Invocation{
            "UnderYadExitCodesTheTimeoutIs70", {"--exit-codes=yad", "--timeout", "1"}, "wait 1000\n", "", 70, ""},
        // The picker (2039 x 2309) in the middle of the 9600 x 7200 area, and 40 pixels from
        // the left, 10 from the bottom.
        Invocation{"CenterPlacesThePickerInTheMiddle",
                   {"--center", "--date", "10/1/1994"},
                   "expect DoveDuzi #Form1 position 3780,2445\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        Invocation{"GeometryPlacesThePickerFromTheEdges",
                   {"--geometry", "300x200+40-10", "--date", "10/1/1994"},
                   "expect DoveDuzi #Form1 position 600,4741\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        // --width: a prompt 400 pixels wide, the window widened for it (6000 + 2 x 7 twips).
        Invocation{"WidthSetsThePromptsWidth",
                   {"--text", "Hello", "--width", "400", "--date", "10/1/1994"},
                   "expect DoveDuzi calpickPrompt size 6000,338\nexpect DoveDuzi #Form1 size 6014,2654\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        // A word longer than the prompt is wide breaks at its edge: four lines, none cut off.
        Invocation{"ALongWordInThePromptBreaks",
                   {"--text", "Save to /usr/share/solvane/forms/Calpick-backup-1994.form?", "--date", "10/1/1994"},
                   "expect DoveDuzi #Form1 size 2039,3284\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        // A prompt whose first letter is Hebrew or Arabic is set from the right; one whose
        // first letter is Latin from the left, whatever follows.
        Invocation{"ARightToLeftPromptIsSetFromTheRight",
                   {"--text", "2026: \u05d9\u05d5\u05dd \u05d4\u05e4\u05d2\u05d9\u05e9\u05d4?", "--date", "10/1/1994"},
                   "expect DoveDuzi calpickPromptText align right\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        Invocation{"AnArabicPromptToo",
                   {"--text", "<b>\u064a\u0648\u0645</b> meeting", "--date", "10/1/1994"},
                   "expect DoveDuzi calpickPromptText align right\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        Invocation{"ALatinPromptIsSetFromTheLeft",
                   {"--text", "Day \u05d9\u05d5\u05dd", "--date", "10/1/1994"},
                   "expect DoveDuzi calpickPromptText align left\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        Invocation{"TheTimeoutRunsOutOnTheSessionsClock",
                   {"--timeout", "1"},
                   "wait 999\nexpect DoveDuzi #Form1 visible true\nwait 1\nkey Return\n",
                   "",
                   5,
                   ""},
        // The time limit ends with the choice: the lines after it never see it run out.
        Invocation{"AChoiceBeforeTheTimeout",
                   {"--timeout=2", "--date=10/1/1994"},
                   "wait 1999\nkey Return\nwait 5000\nexpect DoveDuzi #Form1 visible false\n",
                   "10/1/1994\n",
                   0,
                   ""},
        // The prompt wraps to the picker's width: three lines above the calendar, which
        // moves down by the strip, and the window grows by as much.
        Invocation{
            "ThePromptWrapsAboveTheCalendar",
            {"--date", "10/1/1994", "--text", "When is the meeting of the whole team?\\nIt lasts an hour."},
            "expect DoveDuzi calpickPrompt size 2025,758\nexpect DoveDuzi DATEBOX position 7,772\n"
            "expect DoveDuzi #Form1 size 2039,3074\n"
            "expect DoveDuzi calpickPromptText text \"When is the meeting of the whole team?\\nIt lasts an hour.\"\n"
            "click Calpick #s21\n",
            "10/15/1994\n",
            0,
            ""},
        // The range holds the picker: a month on from the 1st ends at the last date allowed.
        Invocation{"TheRangeHoldsThePicker",
                   {"--date", "10/1/1994", "--min-date", "9/15/1994", "--max-date=1994-10-20"},
                   kPick + "expect Calpick returned 10/20/1994\n",
                   "10/20/1994\n",
                   0,
                   ""},
        // The prompt drags the window as the weekday header does; the calendar comes along.
        Invocation{"ThePromptDragsThePicker",
                   {"--date", "10/1/1994", "--text", "When?"},
                   "expect DoveDuzi #Form1 position 0,0\npointer 100 100\ndown\n"
                   "pointer 1600 1100\nup\npointer 3000 3000\nexpect DoveDuzi #Form1 position 1500,1000\n"
                   "click Calpick #s21\n",
                   "10/15/1994\n",
                   0,
                   ""},
        // The row under the calendar: a button ends calpick with its status, and one whose
        // status is even prints the highlighted date as Return does. The row adds to the
        // window's height only, its last button against the calendar's right edge.
        Invocation{"OKPicksTheHighlightedDate",
                   {"--date", "10/1/1994", "--ok-label", "_OK"},
                   "expect DoveDuzi #Form1 size 2039,2789\nexpect DoveDuzi calpickButton2 position 1132,60\n"
                   "expect DoveDuzi calpickButton2Label text OK\nkey Right\nclick Calpick calpickButton2\n",
                   "10/2/1994\n",
                   0,
                   ""},
        // The other tool's Cancel button is 1 too; only Escape and the window's close are 252.
        Invocation{"CancelPrintsNothingAndExits1",
                   {"--date", "10/1/1994", "--cancel-label", "Cancel", "--exit-codes", "yad"},
                   "key Right\nclick Calpick calpickButton1\n",
                   "",
                   1,
                   ""},
        Invocation{"AnOddStatusPrintsNothing",
                   {"--date", "10/1/1994", "--button", "Later:3", "--button", "Now:4"},
                   "click Calpick calpickButton1\n",
                   "",
                   3,
                   ""},
        Invocation{"AnEvenStatusPrintsTheDate",
                   {"--date", "10/1/1994", "--button", "Later:3", "--button", "Now:4", "--exit-codes", "yad"},
                   "click Calpick calpickButton2\n",
                   "10/1/1994\n",
                   4,
                   ""},
        Invocation{"NoButtonsIsThePickerAlone",
                   {"--date", "10/1/1994", "--ok-label", "OK", "--no-buttons"},
                   "expect DoveDuzi #Form1 size 2039,2309\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        // The keys: Tab goes from the calendar into the row and on past its end back to the
        // calendar; Return and Space press the button with the focus.
        Invocation{"TabThenReturnPressesTheFirstButton",
                   {"--date", "10/1/1994", "--ok-label", "OK"},
                   "key Right\nkey Tab\nexpect DoveDuzi calpickButton1 focus true\nkey Return\n",
                   "",
                   1,
                   ""},
        Invocation{"TabPastTheLastButtonIsBackOnTheCalendar",
                   {"--date", "10/1/1994", "--ok-label", "OK"},
                   "key Tab\nkey Tab\nkey Tab\nexpect DoveDuzi calpickButton2 focus false\nkey Right\nkey Return\n",
                   "10/2/1994\n",
                   0,
                   ""},
        Invocation{"ShiftTabFromTheCalendarIsTheLastButton",
                   {"--date", "10/1/1994", "--cancel-label", "Cancel"},
                   "key Shift+Tab\nkey Space\n",
                   "10/1/1994\n",
                   0,
                   ""},
        Invocation{"RightMovesAlongTheRowAndStopsAtItsEnd",
                   {"--date", "10/1/1994", "--ok-label", "OK"},
                   "key Tab\nkey Right\nkey Right\nkey Space\n",
                   "10/1/1994\n",
                   0,
                   ""},
        Invocation{"UpGoesBackToTheCalendar",
                   {"--date", "10/1/1994", "--ok-label", "OK"},
                   "key Tab\nkey Up\nkey Right\nkey Return\n",
                   "10/2/1994\n",
                   0,
                   ""},
        Invocation{
            "AltAndTheUnderlinedLetterPressItsButton",
            {"--date", "10/1/1994", "--button", "_Later:3", "--button", "gtk-ok"},
            "expect DoveDuzi calpickButton1Label runs \"L\" Arial 9 bold emphasis Black; \"ater\" Arial 9 bold Black\n"
            "key Alt+L\n",
            "",
            3,
            ""},
        // In a week read from the right the row is mirrored, the first button rightmost, and
        // Left goes on to the next.
        Invocation{"InAWeekReadFromTheRightTheRowIsMirrored",
                   {"--date", "10/1/1994", "--ok-label", "OK", "--locale", "he_IL.UTF-8"},
                   "expect DoveDuzi calpickButton1 position 967,60\nexpect DoveDuzi calpickButton2 position 7,60\n"
                   "key Tab\nkey Left\nkey Space\n",
                   "10/1/1994\n",
                   0,
                   ""},
        // Headless there is no other window to go over: the picker stays at the pointer.
        Invocation{"HeadlessAttachIsThePointer",
                   {"--date", "10/1/1994", "--attach", "0x5000007"},
                   "expect DoveDuzi #Form1 position 0,0\nkey Return\n",
                   "10/1/1994\n",
                   0,
                   ""},
        Invocation{"TheISODateOfItsOwnOutputFeedsBack",
                   {"--date", "1994-10-01", "--date-format", "%Y-%m-%d"},
                   kPick,
                   "1994-11-01\n",
                   0,
                   ""},
        Invocation{
            "HeadlessWithoutAScriptNobodyChooses", {"--headless", "--date", "10/1/1994"}, std::nullopt, "", 1, ""},
        Invocation{"AFailedExpectAfterThePickWins",
                   {"--date", "10/1/1994"},
                   kPick + "expect Calpick returned 1/1/2000\n",
                   "",
                   1,
                   "line 4: expected Calpick returned \"1/1/2000\", got \"11/1/1994\"\n"},
        Invocation{"AScriptErrorWins",
                   {"--date", "10/1/1994"},
                   "key Return\nkey PageDwn\n",
                   "",
                   2,
                   "line 2: unknown key \"PageDwn\"\n"},
        Invocation{"AnImpossibleDate",
                   {"--date", "2/30/1995"},
                   std::nullopt,
                   "",
                   2,
                   "calpick: --date 2/30/1995: not a date (give it as M/D/Y, e.g. 10/1/1994, or as YYYY-MM-DD, or "
                   "set its form with --input-format)\n"},
        Invocation{"AnUnknownOption", {"--colour", "red"}, std::nullopt, "", 2, "calpick: --colour: unknown option\n"},
        // A failure before the script's first line is the program's, said as its others are.
        Invocation{"APromptLongerThanTheTextLimit",
                   {"--text", std::string(65'537, 'a')},
                   kPick,
                   "",
                   2,
                   "calpick: Calpick.form: object \"calpickPromptText\": a text of 65537 bytes is longer than the "
                   "65536 bytes an object holds\n"},
        Invocation{"NoFormFiles",
                   {"--headless", "--forms", "/nonexistent/forms"},
                   std::nullopt,
                   "",
                   2,
                   "calpick: form file \"/nonexistent/forms/Calpick.form\" not found\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Command lines written for other shell dialog tools' calendars, run as they are.
INSTANTIATE_TEST_SUITE_P(
    DropIn, CalpickRun,
    testing::Values(Invocation{"PartsTitleTextAndFormat",
                               {"--calendar", "--title=Due", "--text=Pick the due date", "--day=15", "--month=3",
                                "--year=2024", "--date-format=%Y-%m-%d"},
                               "key Return\n",
                               "2024-03-15\n",
                               0,
                               ""},
                    Invocation{"WindowShapingOptionsAreIgnored",
                               {"--calendar", "--width=300", "--height=200", "--ok-label=Pick", "--cancel-label=Back",
                                "--window-icon=question", "--modal", "--day", "1", "--month", "2", "--year", "2020"},
                               "key Right\nkey Return\n",
                               "2/2/2020\n",
                               0,
                               ""},
                    Invocation{"CancelIsStatus1",
                               {"--calendar", "--text", "When?", "--date-format", "%d/%m/%Y"},
                               "key Escape\n",
                               "",
                               1,
                               ""},
                    Invocation{"TimeoutIsStatus5", {"--calendar", "--timeout", "3"}, "wait 3000\n", "", 5, ""},
                    Invocation{"ABadDayIsStatus2",
                               {"--calendar", "--day", "31", "--month", "2", "--year", "2023"},
                               std::nullopt,
                               "",
                               2,
                               "calpick: --day 31 --month 2 --year 2023: no such date (2/31/2023)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The picker in another language and week; the date it hands back is M/D/Y as ever, and
// --date-format's names follow --locale too.
INSTANTIATE_TEST_SUITE_P(
    Locale, CalpickRun,
    testing::Values(Invocation{"GermanWeeksStartOnMonday",
                               {"--locale", "de_DE.UTF-8", "--date", "10/1/1994"},
                               "expect DoveDuzi month text Okt\nexpect DoveDuzi Weekday1 text Mo\n"
                               "expect DoveDuzi #s6 text 1\nclick Calpick #s20\n",
                               "10/15/1994\n",
                               0,
                               ""},
                    Invocation{"TheWeekStartOverridesTheLocales",
                               {"--locale=de_DE.UTF-8", "--week-start=sunday", "--date", "10/1/1994", "--date-format",
                                "%a %d %b"},
                               "expect DoveDuzi Weekday1 text So\nexpect DoveDuzi #s7 text 1\nkey Return\n",
                               "Sa 01 Okt\n",
                               0,
                               ""},
                    Invocation{"AMondayWeekInEnglish",
                               {"--week-start", "monday", "--date", "10/1/1994"},
                               "expect DoveDuzi #Text76 visible false\nexpect DoveDuzi Weekday7 text Su\n"
                               "expect DoveDuzi #s6 text 1\nkey Return\n",
                               "10/1/1994\n",
                               0,
                               ""},
                    // Week numbers: the window 240 twips wider, ISO weeks in a week from
                    // Monday; a click on a number picks nothing, a click on a day does.
                    Invocation{"ShowWeeksNumbersTheRows",
                               {"--show-weeks", "--week-start", "monday", "--date", "12/15/2025"},
                               "expect DoveDuzi #Form1 size 2279,2309\nexpect DoveDuzi Week1 text 49\n"
                               "expect DoveDuzi Week5 text 1\nclick Calpick Week2\nclick Calpick #s20\n",
                               "12/20/2025\n",
                               0,
                               ""},
                    Invocation{"ThePromptSpansTheWeekNumbersToo",
                               {"--show-weeks", "--text", "Hello", "--date", "10/1/1994"},
                               "expect DoveDuzi calpickPrompt size 2265,338\nexpect DoveDuzi #Form1 size 2279,2654\n"
                               "key Return\n",
                               "10/1/1994\n",
                               0,
                               ""},
                    Invocation{"ALocaleNotInstalled",
                               {"--locale", "xx_YY.UTF-8"},
                               std::nullopt,
                               "",
                               2,
                               "calpick: --locale xx_YY.UTF-8: not an installed locale (locale -a lists them)\n"},
                    Invocation{"NotADay",
                               {"--week-start", "someday"},
                               std::nullopt,
                               "",
                               2,
                               "calpick: --week-start someday: not a day of the week (sunday to saturday)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// At scale 2 a label measured to its narrowest width must still be drawn on one line.
TEST(Calpick, TheRowsLabelsAreWholeAtScale2) {
  Scratch scratch;
  const fs::path shot = scratch / "row-x2.png";
  const std::string script = scratch.write("session.script", "screenshot " + shot.string() + "\nkey Escape\n").string();
  const Outcome o = runShell(scratch, "LC_ALL=C " + commandLine({"--date", "10/1/1994", "--ok-label", "OK", "--scale",
                                                                 "2", "--headless", "--script", script}));
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_TRUE(golden::matchesGoldenPng(shot, "calpick-buttons-x2"));
}

// A script's marked days: the highlighted one's text in the bubble, the file's errors as
// one line and status 2 before any window.
TEST(Calpick, DetailsMarkTheDaysAndABadLineStopsItWith2) {
  Scratch scratch;
  const std::string days =
      scratch.write("days.txt", "2026-12-24 Christmas Eve\r\n2026-12-25\tChristmas Day\r\n").string();
  const std::string script =
      scratch
          .write("session.script",
                 "expect DoveDuzi #s26 visible true\nexpect bubble \"Christmas Eve\"\nkey Right\n"
                 "expect bubble \"Christmas Day\"\nkey Right\nexpect bubble \"\"\nkey Return\n")
          .string();
  const Outcome picked = runShell(scratch, "LC_ALL=C " + commandLine({"--date", "12/24/2026", "--details", days,
                                                                      "--headless", "--script", script}));
  EXPECT_EQ(picked.err, "");
  EXPECT_EQ(picked.out, "12/26/2026\n");
  EXPECT_EQ(picked.status, 0);

  const std::string bad = scratch.write("bad.txt", "2026-12-24 Christmas Eve\n24.12.2026 Oops\n").string();
  const Outcome refused =
      runShell(scratch, "LC_ALL=C " + commandLine({"--details", bad, "--headless", "--script", script}));
  EXPECT_EQ(refused.err, "calpick: --details " + bad +
                             ":2: 24.12.2026 is not a date (give it as M/D/Y, e.g. "
                             "10/1/1994, or as YYYY-MM-DD, or set its form with --input-format)\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.status, 2);
}

// What calpick prints with --date-format %x reads back with --input-format %x, in the
// locale of each: the day and the month are never swapped.
TEST(Calpick, ItsOwnLocalDateReadsBack) {
  for (const char* locale : {"de_DE.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8", "en_GB.UTF-8"}) {
    Scratch scratch;
    const std::string script = scratch.write("session.script", "key Return\n").string();
    const Outcome printed = runShell(scratch, commandLine({"--locale", locale, "--date", "3/5/2026", "--date-format",
                                                           "%x", "--headless", "--script", script}));
    ASSERT_EQ(printed.status, 0) << locale << ": " << printed.err;
    const std::string local = printed.out.substr(0, printed.out.find('\n'));
    const Outcome read = runShell(scratch, commandLine({"--locale", locale, "--input-format", "%x", "--date", local,
                                                        "--headless", "--script", script}));
    EXPECT_EQ(read.out, "3/5/2026\n") << locale << ": " << local;
    EXPECT_EQ(read.err, "") << locale;
  }
}

// As the C library does, an environment locale that is not installed is the C locale.
TEST(Calpick, AnEnvironmentLocaleNotInstalledIsC) {
  Scratch scratch;
  const std::string script =
      scratch
          .write("session.script", "expect DoveDuzi month text Oct\nexpect DoveDuzi #Text76 visible true\nkey Return\n")
          .string();
  const Outcome o =
      runShell(scratch, "LC_ALL=xx_YY.UTF-8 " + commandLine({"--date", "10/1/1994", "--headless", "--script", script}));
  EXPECT_EQ(o.out, "10/1/1994\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

// The environment's locale reaches the picker.
TEST(Calpick, TheEnvironmentsLocaleNamesTheMonths) {
  Scratch scratch;
  const std::string script = scratch.write("session.script", "expect DoveDuzi month text Okt\nkey Return\n").string();
  const Outcome o =
      runShell(scratch, "LC_ALL=de_DE.UTF-8 " + commandLine({"--date", "10/1/1994", "--headless", "--script", script}));
  EXPECT_EQ(o.out, "10/1/1994\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST(Calpick, StartsAtTodayOnTheLocalCalendar) {
  Scratch scratch;
  const std::string script = scratch.write("session.script", "key Return\n").string();
  // On either side of a midnight the run may cross.
  const rt::Date before = rt::Date::localToday();
  const Outcome o = runShell(scratch, commandLine({"--headless", "--script", script}));
  const rt::Date since = rt::Date::localToday();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(o.out == before.text() + "\n" || o.out == since.text() + "\n") << o.out << " is not " << before.text();
}

TEST(Calpick, SessionFileFromTheDocsPrintsTheDate) {
  Scratch scratch;
  const std::string script = std::string(DP_CALPICK_SESSIONS) + "/pick.script";
  const Outcome o = runShell(scratch, commandLine({"--date", "10/1/1994", "--headless", "--script", script}));
  EXPECT_EQ(o.out, "11/1/1994\n");
  EXPECT_EQ(o.status, 0) << o.err;
}

TEST(Calpick, WithoutADisplayItSaysSoAndExits2) {
  Scratch scratch;
  const Outcome o = runShell(scratch, "env -u DISPLAY -u WAYLAND_DISPLAY " + commandLine({"--date", "10/1/1994"}));
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "calpick: no display: DISPLAY is not set\n");
}

TEST(Calpick, HelpAndVersionGoToStandardOutput) {
  struct Row {
    const char* asked;
    const char* starts;
  };
  for (const Row& r : {Row{"--help", "Usage: calpick [OPTION]..."}, Row{"-h", "Usage: calpick [OPTION]..."},
                       Row{"--version", "calpick (solvane) " SOLVANE_VERSION "\n"}}) {
    Scratch scratch;
    const Outcome o = runShell(scratch, commandLine({r.asked}));
    EXPECT_EQ(o.status, 0) << r.asked;
    EXPECT_EQ(o.out.rfind(r.starts, 0), 0u) << o.out;
    EXPECT_EQ(o.err, "");
  }
}

}  // namespace
