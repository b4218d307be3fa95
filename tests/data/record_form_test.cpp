// A form bound to a table, driven as a user drives it: moves, edits written on leaving a
// record, Escape, blank dates, failed constraints and another program's write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/record_form.h"
#include "data/sqlite_source.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "runtime/script/session.h"

namespace {

namespace fs = std::filesystem;

std::string formFile(const std::string& dueColumn) {
  return R"({
  "name": "TasksForm", "title": "Tasks", "library": "records", "size": [6000, 3000],
  "data": {"database": "tasks.db", "table": "tasks"},
  "pages": [{"name": "MainPage", "size": [6000, 3000], "objects": [
    {"kind": "field", "name": "title", "position": [100, 100], "size": [3000, 300], "column": "title"},
    {"kind": "field", "name": "due", "position": [100, 500], "size": [3000, 300],
     "column": ")" +
         dueColumn + R"(", "columnType": "date"},
    {"kind": "field", "name": "done", "position": [100, 900], "size": [3000, 300], "column": "done"},
    {"kind": "text", "name": "recordNumber", "position": [100, 1300], "size": [3000, 300]}
  ]}]
})";
}

// Gives each test its own directory with the form file, a table of three records and a fresh
// runtime. The runtime is built on clock_ and the hooks point at diagnostics_, so clock_ has to
// stay declared before runtime_, and diagnostics_ has to live as long as scripts run.
class RecordFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time apart; the directory is still
    // cleared first, since a killed run may have left one under the same id.
    dir_ = fs::temp_directory_path() / ("solvane-records-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeForm("due");
    db_ = std::make_shared<data::SqliteDatabase>(dir_ / "tasks.db", data::SqliteOptions{.create = true});
    // The modifier '+0 days' makes SQLite work the date out anew, so 2027-02-30 comes back as
    // 2027-03-02, differs from what was given and is refused. Text that is no date gives NULL, and
    // IS turns that into false; with = the result would be NULL, which a CHECK lets pass. The
    // three rows get the ids 1 to 3 in this order.
    db_->execute(R"(CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT NOT NULL,
                      due TEXT CHECK (due IS NULL OR date(due, '+0 days') IS due),
                      done INTEGER NOT NULL DEFAULT 0) STRICT;
                    INSERT INTO tasks (title, due, done) VALUES ('first', '2026-12-25', 0), ('second', NULL, 1),
                      ('third', '2027-01-01', 0);)");
    runtime_.setWorkingDirectory(dir_);
    data::registerLibrary(runtime_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary, closed at the end of the statement, so the form is complete on disk
  // before a script opens it. A second call replaces the file, which counts only for forms opened
  // later.
  void writeForm(const std::string& dueColumn) { std::ofstream(dir_ / "Tasks.form") << formFile(dueColumn); }
  // The runtime outlives the call: a form one script leaves open, with its unwritten edit, is
  // there for the next. Diagnostics pile up over the calls as well.
  int run(const std::string& script) { return rt::runSessionText(runtime_, script, hooks_); }
  std::string printed() const { return diagnostics_.str(); }
  fs::path dir_;
  std::shared_ptr<data::SqliteDatabase> db_;
  rt::VirtualClock clock_;
  rt::Runtime runtime_{clock_};
  std::ostringstream diagnostics_;
  rt::SessionHooks hooks_{.screenshot = {}, .diagnostics = &diagnostics_};
};

TEST_F(RecordFormTest, AColumnTheTableLacksIsNamedWithItsObjectAtOpen) {
  writeForm("due_date");
  // The open handler fails, as form code's failures do: reported, and the form is inert.
  EXPECT_EQ(run("open Tasks\nkey PageDown\nexpect Tasks title text \"\"\n"), 0) << printed();
  ASSERT_EQ(runtime_.errors().size(), 1u);
  EXPECT_EQ(runtime_.errors()[0], "Tasks.form:6: object \"due\": no column \"due_date\" in table \"tasks\"");
}

TEST_F(RecordFormTest, MovesShowEachRecordAndItsNumber) {
  // PageDown on the last record stays there: the title is still third, and one PageUp then gives 2
  // of 3.
  EXPECT_EQ(run(R"(open Tasks
expect Tasks title text first
expect Tasks due text 12/25/2026
expect Tasks recordNumber text 1 of 3
key PageDown
expect Tasks title text second
expect Tasks due text ""
expect Tasks done text 1
key Ctrl+End
expect Tasks title text third
expect Tasks recordNumber text 3 of 3
key PageDown
expect Tasks title text third
key PageUp
expect Tasks recordNumber text 2 of 3
key Ctrl+Home
expect Tasks title text first
call Tasks Last
expect Tasks title text third
)"),
            0)
      << printed();
}

TEST_F(RecordFormTest, WhatIsTypedFirstGoesIntoTheFirstBoundField) {
  // The typed text starts with a space and is added to what the field holds: "first" becomes
  // "first today", so the caret must start at the end and nothing may be selected.
  EXPECT_EQ(run(R"(open Tasks
expect Tasks title focus true
type " today"
key PageDown
call Tasks Stored title
expect called second
key Ctrl+Home
call Tasks Stored title
expect called first today
)"),
            0)
      << printed();
}

TEST_F(RecordFormTest, AnEditIsWrittenWhenTheRecordIsLeftAndEscapeUndoesIt) {
  EXPECT_EQ(run(R"(open Tasks
click Tasks title
key End
type !
key Escape
expect Tasks title text first
type ?
key PageDown
key PageUp
expect Tasks title text first?
call Tasks Stored title
expect called first?
click Tasks due
key Delete
key Ctrl+S
call Tasks Stored due
expect called ""
click Tasks due
type 2/29/2028
key Ctrl+S
call Tasks Stored due
expect called 2028-02-29
)"),
            0)
      << printed();
  // Read back from the table through the test's own connection, so the check does not rest on what
  // the form reports.
  auto s = data::openSqliteSource(db_, "tasks");
  s->bind({"title", "due"});
  const data::Record r = *s->read(*s->first());
  EXPECT_EQ(r.cells[0], data::Cell("first?"));
  EXPECT_EQ(r.cells[1], data::Cell("2028-02-29"));
}

TEST_F(RecordFormTest, ClosingTheFormWritesTheRecordOrStaysOpenWithIt) {
  EXPECT_EQ(run("open Tasks\nclick Tasks title\nkey End\ntype !\nclose Tasks\n"), 0) << printed();
  EXPECT_EQ(runtime_.formNamed("Tasks"), nullptr);
  auto s = data::openSqliteSource(db_, "tasks");
  s->bind({"title"});
  EXPECT_EQ(s->read(*s->first())->cells[0], data::Cell("first!"));

  // The title is now "first!", so six Backspaces empty it. An empty title breaks the column's NOT
  // NULL, the write fails and the close does not go through.
  EXPECT_EQ(run("open Tasks\nclick Tasks title\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\n"
                "key Backspace\nkey Backspace\nkey Backspace\nclose Tasks\nexpect Tasks title text \"\"\n"),
            0)
      << printed();
  ASSERT_NE(runtime_.formNamed("Tasks"), nullptr) << "a record that cannot be written keeps its form open";
  EXPECT_EQ(s->read(*s->first())->cells[0], data::Cell("first!"));
}

// Dates are shown and typed in the locale's order; ISO is read in any.
TEST_F(RecordFormTest, DatesFollowTheLocalesOrder) {
  if (!std::setlocale(LC_TIME, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const int status = run(R"(open Tasks
expect Tasks due text 25.12.2026
click Tasks due
key Delete
type 1.3.2027
key Ctrl+S
call Tasks Stored due
expect called 2027-03-01
click Tasks due
key Delete
type 2027-03-02
key Ctrl+S
call Tasks Stored due
expect called 2027-03-02
expect Tasks due text 2.3.2027
)");
  // The locale belongs to the whole process, so it is put back before the result is checked; later
  // tests expect dates such as 12/25/2026.
  std::setlocale(LC_TIME, "C");
  EXPECT_EQ(status, 0) << printed();
}

TEST_F(RecordFormTest, ABlankDateIsNullNeverToday) {
  // Today is set to the very date the first record holds, so a blank that was filled with today,
  // or never written, would leave 2026-12-25 and fail the NULL check.
  EXPECT_EQ(run(R"(open Tasks
today 12/25/2026
click Tasks due
key Delete
key PageDown
)"),
            0)
      << printed();
  auto s = data::openSqliteSource(db_, "tasks");
  s->bind({"due"});
  EXPECT_TRUE(data::isNull(s->read(*s->first())->cells[0]));
}

TEST_F(RecordFormTest, WhatCannotBeWrittenIsSaidAndTheEditStays) {
  // The raw string needs its delimiter s because the expected status text contains a parenthesis
  // followed by a quote, which would end a plain one. The bad date is refused while the field is
  // read, the empty title by the database; Escape drops the first edit so that the second failure
  // stands alone.
  EXPECT_EQ(run(R"s(open Tasks
click Tasks due
key Delete
type 2/30/2027
key PageDown
expect status "due: \"2/30/2027\" is not a date (month/day/year, such as 10/1/1994, or YYYY-MM-DD)"
expect Tasks due text 2/30/2027
expect Tasks due focus true
key Escape
click Tasks title
key End
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key PageDown
expect status "tasks.db: table \"tasks\": column \"title\": NOT NULL constraint failed: tasks.title"
expect Tasks title focus true
expect Tasks recordNumber text 1 of 3
)s"),
            0)
      << printed();
}

TEST_F(RecordFormTest, AnotherProgramsWriteIsNeverOverwrittenUnasked) {
  // This script ends with the edit unwritten and the form open, so the update below lands between
  // the form's reading of the record and its own write.
  ASSERT_EQ(run("open Tasks\nclick Tasks title\nkey End\ntype \" (mine)\"\n"), 0) << printed();
  auto theirs = data::openSqliteSource(std::make_shared<data::SqliteDatabase>(dir_ / "tasks.db"), "tasks");
  theirs->bind({"title"});
  theirs->update(*theirs->read(1LL), {std::string("first (theirs)")});

  // Going on with the edit settles nothing: the next attempt to write, here Ctrl+S, asks again.
  EXPECT_EQ(run(R"(key PageDown
expect menu Write mine over theirs,Show theirs and drop mine,Go on editing
menu Go on editing
expect Tasks title text first (mine)
key Ctrl+S
menu Show theirs and drop mine
expect Tasks title text first (theirs)
)"),
            0)
      << printed();
  EXPECT_EQ(theirs->read(1LL)->cells[0], data::Cell("first (theirs)"));
}

}  // namespace
