// The SQLite record source: names checked and quoted, navigation by key, writes that keep
// what another program wrote, constraints blamed on their column, and a killed writer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "data/sqlite_source.h"

namespace {

namespace fs = std::filesystem;
using data::Cell;

// STRICT makes SQLite refuse a value it cannot convert to the column's type. The due check
// compares the text with its normalised date: 2026-02-30 plus 0 days becomes 2026-03-02, which
// differs, and 12/25/2026 gives NULL, which is not the text either, so both are refused. The one
// person inserted gets id 1, the owner that later rows may name. The view has no rowid, so a
// source on it needs a key column.
const char* const Schema = R"(
  CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL) STRICT;
  CREATE TABLE tasks (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    due TEXT CHECK (due IS NULL OR date(due, '+0 days') IS due),
    done INTEGER NOT NULL DEFAULT 0,
    owner INTEGER REFERENCES people(id)
  ) STRICT;
  CREATE VIEW open_tasks AS SELECT id, title FROM tasks WHERE done = 0;
  INSERT INTO people (name) VALUES ('Ada');
)";

// Gives each test a database file of its own. db_ is the connection that made the file; a further
// connect() opens the same file separately and plays the other program. Rows from task() follow
// the column order that tasks() binds, so the two must change together.
class SqliteSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("solvane-data-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "tasks.db";
    // The one connection allowed to create the file; later calls of connect() must find it there.
    db_ = connect(true);
    db_->execute(Schema);
  }
  // db_ is still open here, since members are destroyed after TearDown; POSIX lets an open file be
  // unlinked.
  void TearDown() override { fs::remove_all(dir_); }

  std::shared_ptr<data::SqliteDatabase> connect(bool create = false) {
    return std::make_shared<data::SqliteDatabase>(file_, data::SqliteOptions{.create = create, .busyTimeoutMs = 2000});
  }
  // Without a connection the source uses db_. The bind order fixes the cell indexes: 0 title, 1
  // due, 2 done, 3 owner.
  std::unique_ptr<data::RecordSource> tasks(const std::shared_ptr<data::SqliteDatabase>& db = nullptr) {
    auto s = data::openSqliteSource(db ? db : db_, "tasks");
    s->bind({"title", "due", "done", "owner"});
    return s;
  }
  static std::vector<Cell> task(std::string title, Cell due = {}) {
    return {std::move(title), std::move(due), 0LL, {}};
  }

  fs::path dir_, file_;
  std::shared_ptr<data::SqliteDatabase> db_;
};

// Turns a refusal into its message. Other exception types pass through and fail the test, and "no
// failure" contains none of the expected texts, so a missing refusal fails the search as well.
std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const data::SourceError& e) {
    return e.what();
  }
  return "no failure";
}

TEST_F(SqliteSourceTest, OpenRefusesWhatIsNotThereByName) {
  std::ofstream(dir_ / "notes.db") << "these are notes, not a database\n";
  struct Case {
    std::function<void()> open;
    std::string says;
  } cases[] = {
      {[&] { data::SqliteDatabase(dir_ / "absent.db"); }, "absent.db: cannot open the database"},
      {[&] { data::SqliteDatabase(dir_ / "notes.db"); }, "notes.db: cannot open the database: file is not a database"},
      {[&] { data::openSqliteSource(db_, "chores"); }, "no table \"chores\" in \"tasks.db\""},
      {[&] {
         // Opening succeeds here, because the table exists; the unknown column is refused when it
         // is bound.
         tasks()->bind({"title", "due_date"});
       },
       "no column \"due_date\" in table \"tasks\""},
      {[&] { data::openSqliteSource(db_, "open_tasks"); },
       "table \"open_tasks\": it has no rowid: name its key column"},
      {[&] { data::openSqliteSource(db_, "open_tasks", "key"); }, "no column \"key\" in table \"open_tasks\""},
  };
  // The streamed call runs the case a second time, but only when the expectation has failed.
  for (const Case& c : cases) EXPECT_NE(failure(c.open).find(c.says), std::string::npos) << failure(c.open);
  EXPECT_FALSE(fs::exists(dir_ / "absent.db")) << "a missing database is not created unasked";
}

TEST_F(SqliteSourceTest, MovesFromKeyToKeyOverGaps) {
  auto s = tasks();
  EXPECT_FALSE(s->first()) << "an empty table has no first record";
  std::vector<data::Key> keys;
  for (const char* t : {"a", "b", "c", "d"}) keys.push_back(s->insert(task(t)));
  // remove() takes the record as it was read, not just its key, so that it can notice a change
  // made since. Removing "b" leaves a gap between the keys of "a" and "c".
  s->remove(*s->read(keys[1]));

  auto k = s->first();
  ASSERT_TRUE(k);
  EXPECT_EQ(s->read(*k)->cells[0], Cell("a"));
  k = s->next(*k);
  EXPECT_EQ(s->read(*k)->cells[0], Cell("c")) << "the deleted record is stepped over";
  // The position counts the records present, starting at 1: "c" was inserted third but is second
  // after the removal.
  EXPECT_EQ(s->position(*k), 2);
  EXPECT_EQ(s->count(), 3);
  EXPECT_EQ(s->read(*s->last())->cells[0], Cell("d"));
  EXPECT_FALSE(s->next(*s->last()));
  EXPECT_FALSE(s->previous(*s->first()));
  EXPECT_EQ(s->read(*s->previous(*s->last()))->cells[0], Cell("c"));
  EXPECT_FALSE(s->read(keys[1])) << "a deleted key reads as no record";
}

TEST_F(SqliteSourceTest, ViewsAreKeyedByTheColumnNamed) {
  auto s = tasks();
  s->insert(task("open"));
  // The names differ in case from the schema on purpose, for the view as well as its key column.
  auto view = data::openSqliteSource(db_, "OPEN_TASKS", "ID");
  view->bind({"Title"});
  EXPECT_EQ(view->bound(), (std::vector<std::string>{"title"})) << "names are matched as SQL matches them";
  EXPECT_EQ(view->read(*view->first())->cells[0], Cell("open"));
}

TEST_F(SqliteSourceTest, ValuesAndNamesNeverBecomeSql) {
  // The double quote would end a quoted identifier early if it were not escaped, and the rest
  // would then run as a statement.
  const std::string hostile = "x\"; DROP TABLE people; --";
  db_->execute("CREATE TABLE " + data::quoteIdentifier(hostile) + " (" + data::quoteIdentifier("a\"b") + " TEXT)");
  auto odd = data::openSqliteSource(db_, hostile);
  odd->bind({"a\"b"});
  const std::string value = "'); DROP TABLE tasks; --";
  const data::Key k = odd->insert({value});
  EXPECT_EQ(odd->read(k)->cells[0], Cell(value));
  // The table name tries to drop people and the value tries to drop tasks, so each check covers
  // one of the two routes.
  EXPECT_TRUE(db_->hasTable("people"));
  EXPECT_TRUE(db_->hasTable("tasks"));
}

TEST_F(SqliteSourceTest, NullStaysNullAndTypesStayTheirs) {
  auto s = tasks();
  const data::Key k = s->insert({std::string("t"), std::monostate{}, 1LL, 1LL});
  const data::Record r = *s->read(k);
  EXPECT_TRUE(data::isNull(r.cells[1])) << "a blank date is stored as NULL, never as today or as \"\"";
  EXPECT_EQ(r.cells[2], Cell(1LL));
  EXPECT_EQ(r.key, k);
}

TEST_F(SqliteSourceTest, AWriteKeepsWhatAnotherProgramWroteMeanwhile) {
  auto mine = tasks();
  // A separate connection is needed: its commits reach the other source only through the file, as
  // another program's would.
  auto theirs = tasks(connect());
  const data::Key k = mine->insert(task("draft"));
  const data::Key gone = mine->insert(task("old"));

  // This copy goes stale with the next line's update and is kept, so that both the update and the
  // later remove are tried with outdated contents.
  const data::Record read = *mine->read(k);
  theirs->update(*theirs->read(k), task("theirs"));
  EXPECT_NE(failure([&] { mine->update(read, task("mine")); }).find("changed by another program"), std::string::npos)
      << failure([&] { mine->update(read, task("mine")); });
  EXPECT_EQ(mine->read(k)->cells[0], Cell("theirs")) << "nothing is overwritten silently";

  const data::Record old = *mine->read(gone);
  theirs->remove(*theirs->read(gone));
  EXPECT_NE(failure([&] { mine->update(old, task("mine")); }).find("deleted by another program"), std::string::npos);
  EXPECT_NE(failure([&] { mine->remove(read); }).find("changed by another program"), std::string::npos);

  mine->update(*mine->read(k), task("mine"));  // read afresh, the write goes through
  EXPECT_EQ(theirs->read(k)->cells[0], Cell("mine"));
}

TEST_F(SqliteSourceTest, AFailedConstraintNamesItsColumnAndWritesNothing) {
  auto s = tasks();
  const data::Key k = s->insert(task("kept", std::string("2026-12-25")));
  struct Case {
    std::vector<Cell> write;
    std::string column;
  } cases[] = {
      {{std::monostate{}, std::monostate{}, 0LL, {}}, "title"},
      {task("kept", std::string("2026-02-30")), "due"},
      {task("kept", std::string("12/25/2026")), "due"},
      {{std::string("kept"), std::monostate{}, 0LL, 99LL}, "owner"},
  };
  for (const Case& c : cases) {
    try {
      // The record is read afresh for each case, so the write cannot be refused as outdated and
      // the constraint is the one reason left.
      s->update(*s->read(k), c.write);
      ADD_FAILURE() << "the write of column " << c.column << " went through";
    } catch (const data::ConstraintFailed& e) {
      EXPECT_EQ(e.column(), c.column) << e.what();
      EXPECT_NE(std::string(e.what()).find("column \"" + c.column + "\""), std::string::npos) << e.what();
    }
    // All four cells are compared, since a refused write must not leave some columns changed.
    EXPECT_EQ(s->read(k)->cells, task("kept", std::string("2026-12-25")));
  }
  EXPECT_EQ(s->count(), 1) << "a refused new record is not added either";
  EXPECT_THROW(s->insert({std::monostate{}, std::monostate{}, 0LL, {}}), data::ConstraintFailed);
  EXPECT_EQ(s->count(), 1);
}

TEST_F(SqliteSourceTest, AWriteKeptWaitingPastTheBusyTimeoutSaysSoAndWritesNothing) {
  const data::Key k = tasks()->insert(task("kept"));
  // The short timeout keeps the test quick. The lock is released by this same thread, so the wait
  // cannot end early and must run out.
  auto theirs = tasks(std::make_shared<data::SqliteDatabase>(file_, data::SqliteOptions{.busyTimeoutMs = 50}));
  // Read before the lock is taken. The other transaction commits without changing a row, so this
  // record is still current when the write is repeated.
  const data::Record read = *theirs->read(k);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
  // statement.
  db_->execute("BEGIN IMMEDIATE");  // another program's write, held
  const std::string why = failure([&] { theirs->update(read, task("waited")); });
  db_->execute("COMMIT");
  EXPECT_NE(why.find("tasks.db: table \"tasks\": the database is busy: another program is writing"), std::string::npos)
      << why;
  EXPECT_EQ(tasks()->read(k)->cells, task("kept"));
  theirs->update(read, task("waited"));  // once the other is done, the same write goes through
  EXPECT_EQ(tasks()->read(k)->cells, task("waited"));
}

// A writer killed at random points of a long run of edits: every edit sets both halves of
// a pair in one write, so a torn write would show as a pair that differs.
TEST_F(SqliteSourceTest, AWriterKilledMidEditLeavesAWholeDatabase) {
  db_->execute(
      "CREATE TABLE pairs (a INTEGER NOT NULL, b INTEGER NOT NULL) STRICT;"
      "INSERT INTO pairs (a, b) VALUES (0, 0), (0, 0), (0, 0), (0, 0)");
  // The fixed seed repeats the same delays on every run, though where each kill lands still
  // depends on the machine's timing.
  std::mt19937 random(42);
  long long lastSeen = 0;
  for (int round = 0; round < 8; ++round) {
    // The child opens its own connection and leaves the inherited db_ alone, because an SQLite
    // connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto db = connect();
      auto pairs = data::openSqliteSource(db, "pairs");
      pairs->bind({"a", "b"});
      // The loop has no exit, so the child never returns into the test framework; the parent's
      // signal ends it.
      for (long long n = 1;; ++n)
        for (auto k = pairs->first(); k; k = pairs->next(*k)) {
          const data::Record r = *pairs->read(*k);
          // Each update raises one row's pair by 1, so the sum of column a over the four rows
          // counts the committed edits.
          const long long v = std::get<long long>(r.cells[0]) + 1;
          pairs->update(r, {v, v});
        }
    }
    // Killed a random moment after its first edit of the round is seen, so that every
    // round kills a writer at work however slowly the machine starts it.
    {
      auto watch = data::openSqliteSource(connect(), "pairs");
      watch->bind({"a"});
      // A child that never writes ends the wait here and fails the later comparison of totals,
      // instead of hanging the test.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      auto total = [&] {
        long long sum = 0;
        for (auto k = watch->first(); k; k = watch->next(*k)) sum += std::get<long long>(watch->read(*k)->cells[0]);
        return sum;
      };
      while (total() <= lastSeen && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waits from 0 to 19999 microseconds, so that the kill can fall at any stage of an edit.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child first makes sure that it is gone, and its file locks with it, before the
    // database is opened again.
    waitpid(child, &status, 0);

    // A new connection has to cope with whatever journal the killed writer left behind.
    auto db = connect();
    ASSERT_EQ(db->integrityCheck(), "ok");
    auto pairs = data::openSqliteSource(db, "pairs");
    pairs->bind({"a", "b"});
    long long total = 0;
    for (auto k = pairs->first(); k; k = pairs->next(*k)) {
      const data::Record r = *pairs->read(*k);
      EXPECT_EQ(r.cells[0], r.cells[1]) << "round " << round;
      total += std::get<long long>(r.cells[0]);
    }
    // With lastSeen at 10, the watcher saw a sum of at least 11 before the kill, so a total of 10
    // would mean a committed edit was lost.
    EXPECT_GT(total, lastSeen) << "the edit seen committed before the kill is kept";
    lastSeen = total;
  }
}

}  // namespace
