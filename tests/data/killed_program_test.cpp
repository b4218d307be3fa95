// A whole program with a bound form, driven by long session scripts of edits and moves:
// killed with SIGKILL at random points, it leaves a database that passes its integrity
// check, every record whole (its old values or its new, never a mix) and every record it
// wrote before the kill still written; two such programs edit their own records of one
// file at once, and both get every edit in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "data/sqlite_source.h"
#include "examples/tasks/schema.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using data::Cell;
using Cells = std::vector<Cell>;

const char* const FormFile = R"({
  "name": "TasksForm", "title": "Tasks", "library": "records", "size": [6000, 2000],
  "data": {"database": "tasks.db", "table": "tasks"},
  "pages": [{"name": "MainPage", "size": [6000, 2000], "objects": [
    {"kind": "field", "name": "title", "position": [100, 100], "size": [3000, 300], "column": "title"},
    {"kind": "field", "name": "due", "position": [100, 500], "size": [3000, 300], "column": "due", "columnType": "date"},
    {"kind": "field", "name": "done", "position": [100, 900], "size": [3000, 300], "column": "done"},
    {"kind": "text", "name": "recordNumber", "position": [100, 1300], "size": [3000, 300]}
  ]}]
})";

// Gives up on what a test waits for, so that a program that hangs fails the test.
constexpr auto Patience = std::chrono::seconds(120);

class KilledProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("solvane-killed-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "Tasks.form") << FormFile;
  }
  void TearDown() override {
    for (pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  std::shared_ptr<data::SqliteDatabase> connect(bool create = false) {
    return std::make_shared<data::SqliteDatabase>(dir_ / "tasks.db", data::SqliteOptions{.create = create});
  }
  static std::unique_ptr<data::RecordSource> tasks(const std::shared_ptr<data::SqliteDatabase>& db) {
    auto s = data::openSqliteSource(db, "tasks");
    s->bind({"title", "due", "done"});
    return s;
  }
  void makeTable(int rows) {
    auto db = connect(true);
    db->execute(tasks::Schema);
    auto s = tasks(db);
    for (int k = 1; k <= rows; ++k)
      s->insert({std::string("task ") + std::to_string(k), std::string("2026-12-25"), 0LL});
  }
  // Every record's cells, in key order.
  static std::vector<Cells> readAll(data::RecordSource& s) {
    std::vector<Cells> all;
    for (auto k = s.first(); k; k = s.next(*k)) all.push_back(s.read(*k)->cells);
    return all;
  }

  // Starts the program on a script; its output goes to a log beside the database.
  pid_t start(const std::string& name, const std::string& script) {
    const fs::path file = dir_ / (name + ".script");
    std::ofstream(file) << script;
    std::vector<std::string> args{RECORDS_APP, "--forms", dir_.string(), "--script", file.string()};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    const std::string log = (dir_ / (name + ".log")).string();
    posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &output, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&output);
    if (rc != 0) throw std::runtime_error(std::string("cannot start ") + RECORDS_APP);
    running_.push_back(pid);
    return pid;
  }
  // The program's exit status; -1 when it was killed.
  int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    std::erase(running_, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string log(const std::string& name) const {
    std::ifstream in(dir_ / (name + ".log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Waits for `ready` while `pid` runs; false when the program ended first or took too long.
  static bool waitFor(pid_t pid, const std::function<bool()>& ready) {
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (!ready()) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  fs::path dir_;
  std::vector<pid_t> running_;
};

// The new values of a record, and the script lines that type them into its fields: the
// title gets a "+", the due date the round's, the done flag flips.
Cells edited(const Cells& old, int round, int k) {
  const int month = 1 + k % 12, day = 1 + k % 28;
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", 2030 + round, month, day);
  return {std::get<std::string>(old[0]) + "+", std::string(iso), 1 - std::get<long long>(old[2])};
}
std::string typing(const Cells& now, int round, int k) {
  const int month = 1 + k % 12, day = 1 + k % 28;
  std::ostringstream s;
  s << "click Tasks title\nkey End\ntype +\n"
    << "click Tasks due\nkey Delete\ntype " << month << "/" << day << "/" << 2030 + round << "\n"
    << "click Tasks done\nkey End\nkey Backspace\ntype " << std::get<long long>(now[2]) << "\n";
  return s.str();
}

std::string describe(const Cells& c) {
  std::string s;
  for (const Cell& cell : c) s += (s.empty() ? "" : " | ") + data::cellText(cell);
  return s;
}

TEST_F(KilledProgramTest, KilledAtRandomPointsItLosesAtMostTheRecordNotYetWritten) {
  constexpr int Rows = 150;
  makeTable(Rows);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // What the last round left is this one's old values, whatever the kill spared.
    std::vector<Cells> before, after;
    {
      auto db = connect();
      before = readAll(*tasks(db));
    }
    ASSERT_EQ(before.size(), static_cast<std::size_t>(Rows));
    // Each record edited and left, now and then looked back at; then moves alone, so that
    // the program is still at work when it is killed after its last edit.
    std::string script;
    for (int k = 1; k <= Rows; ++k) {
      after.push_back(edited(before[k - 1], round, k));
      script += typing(after.back(), round, k) + "key PageDown\n" + (k % 3 ? "" : "key PageUp\nkey PageDown\n");
    }
    for (int n = 0; n < 5000; ++n) script += "key PageUp\nkey PageDown\n";
    const pid_t program = start("edits", script);

    // Killed once record `written` of the session holds its new values, a moment later.
    const int written = std::uniform_int_distribution<int>(1, Rows - 1)(random);
    auto db = connect();
    auto s = tasks(db);
    const data::Key key = *s->first();
    data::Key target = key;
    for (int k = 1; k < written; ++k) target = *s->next(target);
    const bool reached = waitFor(program, [&] { return s->read(target)->cells == after[written - 1]; });
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    kill(program, SIGKILL);
    const int status = finish(program);
    ASSERT_TRUE(reached) << "record " << written << " was never written; the program said:\n" << log("edits");
    ASSERT_EQ(status, -1) << "the program ended before the kill:\n" << log("edits");
    s.reset();
    db.reset();

    db = connect();
    ASSERT_EQ(db->integrityCheck(), "ok");
    const std::vector<Cells> now = readAll(*tasks(db));
    ASSERT_EQ(now.size(), before.size());
    int newOnes = 0;
    for (int k = 0; k < Rows; ++k) {
      const bool isNew = now[k] == after[k];
      EXPECT_TRUE(isNew || now[k] == before[k]) << "record " << k + 1 << " holds " << describe(now[k]) << ", neither "
                                                << describe(before[k]) << " nor " << describe(after[k]);
      // The session writes the records in order: a written one after one that is not
      // means an earlier write was lost.
      if (isNew) {
        EXPECT_EQ(newOnes++, k) << "record " << k + 1 << " is written, one before it is not";
      }
    }
    EXPECT_GE(newOnes, written) << "a record written before the kill was lost";
  }
}

TEST_F(KilledProgramTest, TwoProgramsEditTheirOwnRecordsOfOneFileAtOnce) {
  constexpr int Half = 60;
  makeTable(2 * Half);
  std::vector<Cells> before, after;
  {
    auto db = connect();
    before = readAll(*tasks(db));
  }
  for (int k = 1; k <= 2 * Half; ++k) after.push_back(edited(before[k - 1], 1, k));
  // One goes up the first half, the other down the second from the last record; each first
  // says it has started, with its form open.
  std::string up = "dump " + (dir_ / "up.started").string() + "\n";
  for (int k = 1; k <= Half; ++k) up += typing(after[k - 1], 1, k) + "key PageDown\n";
  std::string down = "dump " + (dir_ / "down.started").string() + "\nkey Ctrl+End\n";
  for (int k = 2 * Half; k > Half; --k) down += typing(after[k - 1], 1, k) + "key PageUp\n";

  // Held until both have started, so that each finds the other's writes in its way.
  auto db = connect();
  db->execute("BEGIN IMMEDIATE");
  const pid_t first = start("up", up), second = start("down", down);
  const bool started = waitFor(first, [&] { return fs::exists(dir_ / "up.started"); }) &&
                       waitFor(second, [&] { return fs::exists(dir_ / "down.started"); });
  db->execute("COMMIT");
  ASSERT_TRUE(started) << log("up") << log("down");
  EXPECT_EQ(finish(first), 0) << log("up");
  EXPECT_EQ(finish(second), 0) << log("down");

  EXPECT_EQ(db->integrityCheck(), "ok");
  const std::vector<Cells> now = readAll(*tasks(db));
  ASSERT_EQ(now.size(), after.size());
  for (std::size_t k = 0; k < now.size(); ++k)
    EXPECT_EQ(describe(now[k]), describe(after[k])) << "record " << k + 1 << "; the programs said:\n"
                                                    << log("up") << log("down");
}

}  // namespace
