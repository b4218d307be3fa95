// A form bound to a table of tasks, on ten rows and on a million: opening it to its first
// frame, a move to the next record with its paint, and an edit written with Ctrl+S; and
// the peak memory of a whole process that opens the form, moves through a hundred records
// and writes an edit. The databases are made once, before anything is timed.

#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/record_form.h"
#include "examples/tasks/schema.h"
#include "fixtures.h"
#include "runtime/field_entry.h"
#include "runtime/form.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const FormFile = R"({
  "name": "TasksForm", "title": "Tasks", "library": "records", "size": [7200, 2200],
  "data": {"database": "tasks.db", "table": "tasks"},
  "pages": [{"name": "MainPage", "size": [7200, 2200], "fill": "Gray", "objects": [
    {"kind": "text", "position": [300, 300], "size": [1100, 300], "text": "Title"},
    {"kind": "field", "name": "title", "position": [1500, 240], "size": [5400, 360], "fill": "White",
     "frame": {"style": "SolidFrame", "color": "Black", "thickness": 15}, "column": "title"},
    {"kind": "text", "position": [300, 780], "size": [1100, 300], "text": "Due"},
    {"kind": "field", "name": "due", "position": [1500, 720], "size": [2400, 360], "fill": "White",
     "frame": {"style": "SolidFrame", "color": "Black", "thickness": 15}, "column": "due", "columnType": "date"},
    {"kind": "text", "position": [300, 1260], "size": [1100, 300], "text": "Done"},
    {"kind": "field", "name": "done", "position": [1500, 1200], "size": [600, 360], "fill": "White",
     "frame": {"style": "SolidFrame", "color": "Black", "thickness": 15}, "column": "done"},
    {"kind": "text", "name": "recordNumber", "position": [300, 1740], "size": [3000, 300]}
  ]}]
})";

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// A database of `rows` tasks beside the form file, written in one transaction of prepared
// inserts, as an import would.
void makeTable(const fs::path& dir, long long rows) {
  fs::create_directories(dir);
  std::ofstream(dir / "Tasks.form") << FormFile;
  sqlite3* db = nullptr;
  check(sqlite3_open((dir / "tasks.db").c_str(), &db), db, "open");
  check(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), db, "WAL");
  check(sqlite3_exec(db, tasks::Schema, nullptr, nullptr, nullptr), db, "schema");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO tasks (title, due, done) VALUES (?1, ?2, ?3)", -1, &insert, nullptr), db,
        "prepare");
  for (long long n = 1; n <= rows; ++n) {
    const std::string title = "Task number " + std::to_string(n);
    char due[16];
    std::snprintf(due, sizeof due, "20%02lld-%02lld-%02lld", 26 + n % 50, 1 + n % 12, 1 + n % 28);
    sqlite3_bind_text(insert, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    if (n % 5 == 0) sqlite3_bind_null(insert, 2);  // some tasks have no date
    else sqlite3_bind_text(insert, 2, due, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 3, static_cast<int>(n % 2));
    check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

// The directories of the two tables, made at the first use and removed at the exit.
class Tables {
 public:
  static const fs::path& of(long long rows) {
    static Tables tables;
    return tables.dirs_.at(rows);
  }
  ~Tables() { fs::remove_all(root_); }

 private:
  Tables() {
    std::string pattern = (fs::temp_directory_path() / "solvane-data-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    root_ = pattern;
    for (long long rows : {10LL, 1000000LL}) {
      dirs_[rows] = root_ / std::to_string(rows);
      makeTable(dirs_[rows], rows);
    }
  }
  fs::path root_;
  std::map<long long, fs::path> dirs_;
};

// The runtime of the other benchmarks, with the records library, painting at scale 1.
struct Bound : bench::App {
  explicit Bound(const benchmark::State& state) : App(state) { data::registerLibrary(runtime); }
  rt::Form& open(long long rows) {
    rt::Form& f = runtime.open((Tables::of(rows) / "Tasks").string());
    flush();
    return f;
  }
  void ctrlKey(int vk) { runtime.key({vk, "", {.ctrl = true}}); }
  // What is pending, then one turn of the event loop, where a closed form is let go (its
  // database closed).
  void settle() {
    runtime.sleep();
    bool turned = false;
    runtime.runUntil([&] { return std::exchange(turned, true); });
  }
};

// Arguments: the scale, then the rows of the table.
void Table(benchmark::internal::Benchmark* b) {
  for (long long rows : {10LL, 1000000LL}) b->Args({1, rows});
}

// Opened from its form file to its first frame: the database opened, its schema checked,
// the first record read and shown. With `counted`, on to the record number's count, which
// the form takes once that frame is painted, and its paint. Closing it is not timed.
void Open(benchmark::State& state, bool counted) {
  Bound b(state);
  const long long rows = state.range(1);
  Tables::of(rows);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    rt::Form& f = b.open(rows);
    if (counted) b.runtime.sleep();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (counted && f.get("recordNumber").text() != "1 of " + std::to_string(rows)) {
      state.SkipWithError(("the record number reads " + f.get("recordNumber").text()).c_str());
      break;
    }
    f.close();
    b.settle();
  }
}
void BoundFormOpen(benchmark::State& state) { Open(state, false); }
BENCHMARK(BoundFormOpen)->Apply(Table)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BoundFormOpenAndCount(benchmark::State& state) { Open(state, true); }
BENCHMARK(BoundFormOpenAndCount)->Apply(Table)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Page Down, and its paint: the next record read and shown. At the end of the small table
// Ctrl+Home goes back to the first, which is a move as well.
void BoundFormNext(benchmark::State& state) {
  Bound b(state);
  const long long rows = state.range(1);
  b.open(rows);
  long long at = 1;
  for (auto _ : state) {
    if (at == rows) {
      b.ctrlKey(rt::VK_Home);
      at = 1;
    } else {
      b.key(rt::VK_Next);
      ++at;
    }
    b.flush();
  }
}
BENCHMARK(BoundFormNext)->Apply(Table)->Unit(benchmark::kMicrosecond);

// A title edited and written with Ctrl+S: checked against the row as read, written in a
// transaction of its own, read back and shown.
void BoundFormCommit(benchmark::State& state) {
  Bound b(state);
  rt::Form& f = b.open(state.range(1));
  rt::Object& title = f.get("title");
  const std::string titles[2] = {"Task number 1, edited", "Task number 1"};
  int n = 0;
  for (auto _ : state) {
    rt::enterField(title, rt::Value(titles[n ^= 1]));
    b.ctrlKey('S');
    b.flush();
  }
  if (b.runtime.status() != "") state.SkipWithError(b.runtime.status().c_str());
}
BENCHMARK(BoundFormCommit)->Apply(Table)->Unit(benchmark::kMicrosecond);

// A whole session in a process of its own: the form opened, its first frame and its count,
// `moves` moves (back to the first record after the `span`th), an edit written. Prints the
// peak of the process's own resident set: a spawned child's maximum resident set (wait4)
// starts from its parent's, which here is larger than the child.
int runSession(const fs::path& dir, long moves, long span) {
  rt::VirtualClock clock;
  rt::Runtime runtime{clock};
  render::Renderer renderer(1);
  runtime.setScreen(&renderer);
  data::registerLibrary(runtime);
  rt::Form& f = runtime.open((dir / "Tasks").string());
  runtime.flushPaint();
  runtime.sleep();  // what the form left pending after its first frame: the count
  for (long n = 0, at = 1; n < moves; ++n) {
    if (at == span) {
      runtime.key({rt::VK_Home, "", {.ctrl = true}});
      at = 1;
    } else {
      runtime.key({rt::VK_Next, "", {}});
      ++at;
    }
    runtime.flushPaint();
  }
  rt::enterField(f.get("title"), rt::Value(std::string("Task number 1, edited")));
  runtime.key({'S', "", {.ctrl = true}});
  runtime.flushPaint();
  if (!runtime.status().empty() || !runtime.errors().empty()) return 1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) std::cout << std::stol(line.substr(6)) << "\n";
  return 0;
}

// Spawns the session on the table of `rows` and reports its time and peak memory.
void PeakMemory(benchmark::State& state, long moves, long span) {
  const std::string dir = Tables::of(state.range(1)).string();
  std::vector<std::string> args{fs::read_symlink("/proc/self/exe").string(), "--session", dir, std::to_string(moves),
                                std::to_string(span)};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  long peakKb = 0;
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("cannot make a pipe");
      break;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buf[64];
    for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty()) {
      state.SkipWithError("the session failed");
      break;
    }
    peakKb = std::max(peakKb, std::stol(said));
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

// A hundred moves over the first ten records, the same on both tables, so that only the
// table's size differs.
void BoundFormPeakMemory(benchmark::State& state) { PeakMemory(state, 100, 10); }
BENCHMARK(BoundFormPeakMemory)->Apply(Table)->UseManualTime()->Unit(benchmark::kMillisecond);

// Twenty thousand records one after the other: what a long walk keeps (the page cache and
// the layouts of recent paints fill up to their bounds).
void BoundFormPeakMemoryLongWalk(benchmark::State& state) { PeakMemory(state, 20000, 0); }
BENCHMARK(BoundFormPeakMemoryLongWalk)->Args({1, 1000000})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--session")
    return runSession(argv[2], std::stol(argv[3]), std::stol(argv[4]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
