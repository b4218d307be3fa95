#pragma once
// A RecordSource on a table or view of an SQLite database file, through libsqlite3.
// The database runs in WAL mode with foreign keys on and a busy timeout, so that a
// second program on the same file edits other records at once and a killed program
// loses at most the record it had not written. SQL is built only from names checked
// against the schema, quoted as identifiers; every value is a bound parameter.

#include <filesystem>
#include <memory>
#include <string>

#include "data/record_source.h"

struct sqlite3;

namespace data {

struct SqliteOptions {
  // Creates the file when missing (a program that brings its own schema); otherwise a
  // missing file is a SourceError.
  bool create = false;
  // How long a write waits for another program's transaction to end.
  int busyTimeoutMs = 5000;
};

// The open database file, shared by the sources of the forms on it.
class SqliteDatabase {
 public:
  // Throws SourceError naming the file when it cannot be opened as a database.
  explicit SqliteDatabase(const std::filesystem::path& file, SqliteOptions options = {});
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  const std::filesystem::path& file() const { return file_; }
  // Runs the program's own SQL (its schema), never text from a user; throws SourceError.
  void execute(const std::string& sql);
  bool hasTable(const std::string& name);
  // PRAGMA integrity_check: "ok", or SQLite's first complaint.
  std::string integrityCheck();
  sqlite3* handle() const { return db_; }

 private:
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
};

// Opens `table` of `db`. Its records are keyed by rowid, or by `keyColumn` where given
// (a view, or a table without rowid). Throws SourceError: `no table "tasks" in "x.db"`.
std::unique_ptr<RecordSource> openSqliteSource(std::shared_ptr<SqliteDatabase> db, const std::string& table,
                                               const std::string& keyColumn = {});

// "name" with its quotes doubled: an identifier SQLite reads as a name, never as SQL.
std::string quoteIdentifier(const std::string& name);

}  // namespace data
