// A program whose bound form cannot open (no database, a file that is no database, a table
// without the form's columns, a form file that does not load) says what failed in one
// line and exits with status 1: it must never look like a run that worked. Both kinds of
// program are run: one with no code of its own, and the tasks example, which makes its
// database with its schema.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/sqlite_source.h"

namespace {

namespace fs = std::filesystem;

const char* const FormFile = R"({
  "name": "TasksForm", "title": "Tasks", "library": "records", "size": [6000, 2000],
  "data": {"database": "tasks.db", "table": "tasks"},
  "pages": [{"name": "MainPage", "size": [6000, 2000], "objects": [
    {"kind": "field", "name": "title", "position": [100, 100], "size": [3000, 300], "column": "title"},
    {"kind": "field", "name": "due", "position": [100, 500], "size": [3000, 300], "column": "due"}
  ]}]
})";

struct Outcome {
  int status = -1;
  std::string err;
};

// What is in the directory before the program runs: the form file and the database.
enum class Database { Missing, NotADatabase, NoTable, NoDueColumn };

struct Case {
  const char* name;
  const char* program;  // RECORDS_APP or TASKS_EXAMPLE
  Database database;
  bool formLoads;
  const char* says;  // the one line on stderr holds this
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FailedOpen : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("solvane-failed-open-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void makeDatabase(Database kind) {
    if (kind == Database::Missing) return;
    if (kind == Database::NotADatabase) {
      std::ofstream(dir_ / "tasks.db") << "these are not the pages of a database\n";
      return;
    }
    data::SqliteDatabase db(dir_ / "tasks.db", {.create = true});
    db.execute(kind == Database::NoTable ? "CREATE TABLE jobs (id INTEGER PRIMARY KEY, title TEXT)"
                                         : "CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT)");
  }

  // The records program's form above; the tasks example's own.
  static std::string formFile(const std::string& program) {
    if (program == RECORDS_APP) return FormFile;
    std::ifstream in(TASKS_FORM);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Runs `program` headless on a script that passes on the inert form a failed open
  // leaves; stdout is dropped.
  Outcome run(const std::string& program) {
    std::ofstream(dir_ / "s.script") << "expect Tasks title text \"\"\n";
    const std::string command = "cd '" + dir_.string() + "' && TASKS_DATABASE='" + (dir_ / "tasks.db").string() +
                                "' '" + program + "' --forms . --script s.script > /dev/null 2> stderr.txt; echo $?";
    Outcome o;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[32] = {};
      if (std::fgets(buf, sizeof buf, p)) o.status = std::atoi(buf);
      pclose(p);
    }
    std::ifstream in(dir_ / "stderr.txt");
    o.err.assign(std::istreambuf_iterator<char>(in), {});
    return o;
  }

  fs::path dir_;
};

TEST_P(FailedOpen, SaysWhatFailedInOneLineAndExitsWithOne) {
  const Case& c = GetParam();
  const std::string form = formFile(c.program);
  std::ofstream(dir_ / "Tasks.form") << (c.formLoads ? form : form.substr(0, form.size() / 2));
  makeDatabase(c.database);
  const bool existed = fs::exists(dir_ / "tasks.db");

  const Outcome o = run(c.program);

  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "more than one line: " << o.err;
  // A database that was not there is not made by a program that does not bring its schema.
  if (std::string(c.program) == RECORDS_APP) {
    EXPECT_EQ(fs::exists(dir_ / "tasks.db"), existed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FailedOpen,
    testing::Values(Case{"RecordsNoDatabase", RECORDS_APP, Database::Missing, true,
                         "tasks.db: cannot open the database: unable to open database file"},
                    Case{"RecordsNotADatabase", RECORDS_APP, Database::NotADatabase, true, "file is not a database"},
                    Case{"RecordsNoTable", RECORDS_APP, Database::NoTable, true, "no table \"tasks\""},
                    Case{"RecordsNoColumn", RECORDS_APP, Database::NoDueColumn, true,
                         "object \"due\": no column \"due\" in table \"tasks\""},
                    Case{"RecordsFormFileCut", RECORDS_APP, Database::Missing, false, "records: Tasks.form:"},
                    Case{"TasksNotADatabase", TASKS_EXAMPLE, Database::NotADatabase, true, "file is not a database"},
                    Case{"TasksNoColumn", TASKS_EXAMPLE, Database::NoDueColumn, true,
                         "object \"due\": no column \"due\" in table \"tasks\""},
                    Case{"TasksFormFileCut", TASKS_EXAMPLE, Database::Missing, false, "tasks: Tasks.form:"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
