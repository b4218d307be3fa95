#include "data/sqlite_source.h"

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace data {
namespace {

std::string lastError(sqlite3* db) { return sqlite3_errmsg(db); }

// A prepared statement, reset before each use so that its bindings start afresh.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
        SQLITE_OK)
      throw SourceError(lastError(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& start() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    next_ = 1;
    return *this;
  }
  Statement& bind(const Cell& c) {
    const int i = next_++;
    if (const auto* n = std::get_if<long long>(&c)) sqlite3_bind_int64(stmt_, i, *n);
    else if (const auto* r = std::get_if<double>(&c)) sqlite3_bind_double(stmt_, i, *r);
    else if (const auto* s = std::get_if<std::string>(&c))
      sqlite3_bind_text(stmt_, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(stmt_, i);
    return *this;
  }
  // True while there is a row; the status of a failed step is returned through `code`.
  bool step(int* code = nullptr) {
    const int rc = sqlite3_step(stmt_);
    if (code) *code = rc;
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE || code) return false;
    throw SourceError(lastError(db_));
  }
  Cell cell(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER: return static_cast<long long>(sqlite3_column_int64(stmt_, i));
      case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i);
      case SQLITE_NULL: return std::monostate{};
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
      }
    }
  }
  std::string text(int i) const { return cellText(cell(i)); }
  // Ends the statement's read: a statement left on a row holds a read transaction, which
  // in WAL mode keeps an old snapshot and makes this connection's next write BUSY.
  void finish() { sqlite3_reset(stmt_); }
  long long integer(int i) const { return sqlite3_column_int64(stmt_, i); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int next_ = 1;
};

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Whether `word` stands in `text` as a whole name (a CHECK constraint's expression).
bool mentions(const std::string& text, const std::string& word) {
  const std::string t = upper(text), w = upper(word);
  auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
    const bool before = at == 0 || !isName(t[at - 1]);
    const bool after = at + w.size() >= t.size() || !isName(t[at + w.size()]);
    if (before && after) return true;
  }
  return false;
}

class SqliteSource final : public RecordSource {
 public:
  SqliteSource(std::shared_ptr<SqliteDatabase> db, std::string table, const std::string& keyColumn)
      : db_(std::move(db)), table_(std::move(table)) {
    sqlite3* h = db_->handle();
    bool isView = false;
    {
      Statement find(
          h, "SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE");
      if (!find.start().bind(table_).step())
        throw SourceError("no table \"" + table_ + "\" in \"" + db_->file().filename().string() + "\"");
      table_ = find.text(0);
      isView = find.text(1) == "view";
      find.finish();
    }
    Statement info(h, "SELECT name, type, \"notnull\" FROM pragma_table_info(?1)");
    info.start().bind(table_);
    while (info.step()) columns_.push_back({info.text(0), upper(info.text(1)), info.integer(2) != 0});
    quotedTable_ = quoteIdentifier(table_);

    if (!keyColumn.empty()) {
      const Column* k = column(keyColumn);
      if (!k) throw SourceError(missing(keyColumn), keyColumn);
      keyExpr_ = quoteIdentifier(k->name);
    } else {
      // A column of that name hides the rowid; SQLite answers to three names for it.
      for (const char* name : {"rowid", "_rowid_", "oid"})
        if (!column(name)) {
          keyExpr_ = name;
          break;
        }
      sqlite3_stmt* probe = nullptr;
      const std::string sql = "SELECT " + keyExpr_ + " FROM " + quotedTable_ + " LIMIT 0";
      // A view answers to "rowid" with NULLs; only a table's rowid is a key.
      const bool hasRowid =
          !isView && !keyExpr_.empty() && sqlite3_prepare_v2(h, sql.c_str(), -1, &probe, nullptr) == SQLITE_OK;
      sqlite3_finalize(probe);
      if (!hasRowid) throw SourceError(where() + ": it has no rowid: name its key column");
    }
    const std::string from = " FROM " + quotedTable_;
    first_ = prepare("SELECT " + keyExpr_ + from + " ORDER BY " + keyExpr_ + " LIMIT 1");
    last_ = prepare("SELECT " + keyExpr_ + from + " ORDER BY " + keyExpr_ + " DESC LIMIT 1");
    next_ = prepare("SELECT " + keyExpr_ + from + " WHERE " + keyExpr_ + " > ?1 ORDER BY " + keyExpr_ + " LIMIT 1");
    previous_ =
        prepare("SELECT " + keyExpr_ + from + " WHERE " + keyExpr_ + " < ?1 ORDER BY " + keyExpr_ + " DESC LIMIT 1");
    count_ = prepare("SELECT count(*)" + from);
    position_ = prepare("SELECT count(*)" + from + " WHERE " + keyExpr_ + " <= ?1");
    bind({});
  }

  const std::vector<Column>& columns() const override { return columns_; }
  const std::vector<std::string>& bound() const override { return bound_; }

  void bind(const std::vector<std::string>& names) override {
    std::vector<std::string> spelled;
    for (const std::string& n : names) {
      const Column* c = column(n);
      if (!c) throw SourceError(missing(n), n);
      spelled.push_back(c->name);
    }
    std::string list, assign, unchanged;
    const int n = static_cast<int>(spelled.size());
    for (int i = 0; i < n; ++i) {
      const std::string q = quoteIdentifier(spelled[i]);
      const std::string sep = i ? ", " : "";
      list += sep + q;
      assign += sep + q + " = ?" + std::to_string(i + 1);
      // The originals follow the new values and the key: ?n+2 onwards.
      unchanged += " AND " + q + " IS ?" + std::to_string(n + 2 + i);
    }
    const std::string key = " WHERE " + keyExpr_ + " = ?" + std::to_string(n + 1);
    read_ = prepare("SELECT " + keyExpr_ + (n ? ", " + list : "") + " FROM " + quotedTable_ + " WHERE " + keyExpr_ +
                    " = ?1");
    // The writes are prepared on first use: a view without triggers reads, and says it
    // cannot be changed only when a change is written.
    updateSql_ = n ? "UPDATE " + quotedTable_ + " SET " + assign + key + unchanged : std::string();
    // DELETE numbers its parameters as UPDATE does, leaving the new values' unused.
    removeSql_ = "DELETE FROM " + quotedTable_ + key + unchanged;
    update_.reset();
    remove_.reset();
    bound_ = std::move(spelled);
  }

  std::optional<Key> first() override { return keyFrom(*first_, nullptr); }
  std::optional<Key> last() override { return keyFrom(*last_, nullptr); }
  std::optional<Key> next(const Key& after) override { return keyFrom(*next_, &after); }
  std::optional<Key> previous(const Key& before) override { return keyFrom(*previous_, &before); }

  std::optional<Record> read(const Key& key) override {
    Statement& s = read_->start().bind(key);
    if (!s.step()) return std::nullopt;
    Record r{s.cell(0), {}};
    for (std::size_t i = 0; i < bound_.size(); ++i) r.cells.push_back(s.cell(static_cast<int>(i) + 1));
    s.finish();
    return r;
  }

  long long count() override { return walk(count_->start()); }
  long long position(const Key& key) override { return walk(position_->start().bind(key)); }

  void update(const Record& original, const std::vector<Cell>& changed) override {
    if (updateSql_.empty() || changed.size() != bound_.size() || original.cells.size() != bound_.size())
      throw SourceError(where() + ": a write needs one value for each bound column");
    writer(update_, updateSql_).start();
    for (const Cell& c : changed) update_->bind(c);
    update_->bind(original.key);
    for (const Cell& c : original.cells) update_->bind(c);
    write(*update_, original, changed);
  }

  Key insert(const std::vector<Cell>& cells) override {
    if (cells.size() != bound_.size())
      throw SourceError(where() + ": a new record needs one value for each bound column");
    // A blank cell is left out, so that the column's DEFAULT applies (NULL where it has none).
    std::string list, placeholders;
    std::vector<const Cell*> given;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (isNull(cells[i])) continue;
      const std::string sep = given.empty() ? "" : ", ";
      list += sep + quoteIdentifier(bound_[i]);
      placeholders += sep + "?" + std::to_string(given.size() + 1);
      given.push_back(&cells[i]);
    }
    const std::string sql = "INSERT INTO " + quotedTable_ +
                            (given.empty() ? " DEFAULT VALUES" : " (" + list + ") VALUES (" + placeholders + ")") +
                            " RETURNING " + keyExpr_;
    std::unique_ptr<Statement> insert;
    Statement& s = writer(insert, sql);
    Transaction t(*this);
    s.start();
    for (const Cell* c : given) s.bind(*c);
    int rc = SQLITE_OK;
    if (!s.step(&rc)) fail(rc, cells);
    Key key = s.cell(0);
    while (s.step(&rc)) {}
    s.finish();
    if (rc != SQLITE_DONE) fail(rc, cells);
    t.commit();
    return key;
  }

  void remove(const Record& original) override {
    if (original.cells.size() != bound_.size()) throw SourceError(where() + ": the record to delete was read unbound");
    writer(remove_, removeSql_).start();
    for (std::size_t i = 0; i < bound_.size(); ++i) remove_->bind(std::monostate{});
    remove_->bind(original.key);
    for (const Cell& c : original.cells) remove_->bind(c);
    write(*remove_, original, original.cells);
  }

 private:
  // BEGIN IMMEDIATE takes the write lock at once (waiting the busy timeout for it), so the
  // check of the row and the write see the same database; rolled back unless committed.
  class Transaction {
   public:
    explicit Transaction(SqliteSource& s) : s_(s) { s_.run("BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (!done_) sqlite3_exec(s_.db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
      s_.run("COMMIT");
      done_ = true;
    }

   private:
    SqliteSource& s_;
    bool done_ = false;
  };

  std::unique_ptr<Statement> prepare(const std::string& sql) { return std::make_unique<Statement>(db_->handle(), sql); }
  Statement& writer(std::unique_ptr<Statement>& s, const std::string& sql) {
    try {
      if (!s) s = prepare(sql);
    } catch (const SourceError& e) {
      throw SourceError(where() + ": " + e.what());
    }
    return *s;
  }
  void run(const char* sql) {
    const int rc = sqlite3_exec(db_->handle(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, {});
  }

  // A count reads each page of the table once, so it goes through a cache of a few
  // pages: through the connection's own (2 MB unless the program set another) it would
  // fill it with pages no move needs, and the form's memory would grow with its table.
  long long walk(Statement& s) {
    sqlite3* h = db_->handle();
    Statement size(h, "PRAGMA cache_size");
    const std::string kept = size.start().step() ? size.text(0) : "-2000";
    size.finish();
    sqlite3_exec(h, "PRAGMA cache_size = 8", nullptr, nullptr, nullptr);
    struct Restore {
      sqlite3* h;
      const std::string& kept;
      ~Restore() { sqlite3_exec(h, ("PRAGMA cache_size = " + kept).c_str(), nullptr, nullptr, nullptr); }
    } restore{h, kept};
    s.step();
    const long long n = s.integer(0);
    s.finish();
    return n;
  }

  std::optional<Key> keyFrom(Statement& s, const Key* from) {
    s.start();
    if (from) s.bind(*from);
    if (!s.step()) return std::nullopt;
    Key k = s.cell(0);
    s.finish();
    return k;
  }

  // Runs an UPDATE or DELETE guarded by the row's old values; none touched means the row
  // changed or went since it was read.
  void write(Statement& s, const Record& original, const std::vector<Cell>& changed) {
    Transaction t(*this);
    int rc = SQLITE_OK;
    while (s.step(&rc)) {}
    s.finish();
    if (rc != SQLITE_DONE) fail(rc, changed);
    if (sqlite3_changes(db_->handle()) == 0) {
      const bool gone = !read(original.key);
      throw WriteConflict(where() + (gone ? ": the record was deleted by another program since it was read"
                                          : ": the record was changed by another program since it was read"));
    }
    t.commit();
  }

  [[noreturn]] void fail(int rc, const std::vector<Cell>& changed) {
    sqlite3* h = db_->handle();
    const std::string message = lastError(h);
    if ((rc & 0xff) == SQLITE_BUSY) throw SourceError(where() + ": the database is busy: another program is writing");
    if ((rc & 0xff) != SQLITE_CONSTRAINT) throw SourceError(where() + ": " + message);
    const std::string blamed = blame(sqlite3_extended_errcode(h), message, changed);
    throw ConstraintFailed(where() + (blamed.empty() ? "" : ": column \"" + blamed + "\"") + ": " + message, blamed);
  }

  // The bound column a failed constraint is about: SQLite names it for NOT NULL and
  // UNIQUE, shows the expression (or the constraint's name) for CHECK, and names nothing
  // for a foreign key.
  std::string blame(int code, const std::string& message, const std::vector<Cell>& changed) {
    if (code == SQLITE_CONSTRAINT_FOREIGNKEY) {
      Statement fk(db_->handle(), "SELECT \"from\" FROM pragma_foreign_key_list(?1)");
      fk.start().bind(table_);
      while (fk.step()) {
        const std::string from = fk.text(0);
        for (std::size_t i = 0; i < bound_.size(); ++i)
          if (sameName(bound_[i], from) && i < changed.size() && !isNull(changed[i])) return bound_[i];
      }
      return {};
    }
    const std::size_t colon = message.find(": ");
    const std::string detail = colon == std::string::npos ? message : message.substr(colon + 2);
    if (code == SQLITE_CONSTRAINT_NOTNULL || code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
      const std::size_t dot = detail.find('.');
      const std::string name = detail.substr(dot == std::string::npos ? 0 : dot + 1);
      const Column* c = column(name.substr(0, name.find(',')));
      return c ? c->name : std::string();
    }
    for (const std::string& b : bound_)
      if (mentions(detail, b)) return b;
    return {};
  }

  std::string where() const { return db_->file().filename().string() + ": table \"" + table_ + "\""; }
  std::string missing(const std::string& name) const {
    return "no column \"" + name + "\" in table \"" + table_ + "\"";
  }

  std::shared_ptr<SqliteDatabase> db_;
  std::string table_, quotedTable_, keyExpr_;
  std::vector<Column> columns_;
  std::vector<std::string> bound_;
  std::string updateSql_, removeSql_;
  std::unique_ptr<Statement> first_, last_, next_, previous_, count_, position_, read_, update_, remove_;
};

}  // namespace

std::string quoteIdentifier(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + "\"";
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, SqliteOptions options) : file_(file) {
  const int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);
  const std::string name = file.filename().string();
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string why = db_ ? lastError(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SourceError(name + ": cannot open the database: " + why);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options.busyTimeoutMs);
  try {
    // WAL lets a reader and a writer work at once; NORMAL syncing keeps every commit
    // through a crash of the program (not of the machine) at a fraction of FULL's cost.
    Statement mode(db_, "PRAGMA journal_mode = WAL");
    mode.start().step();
    if (!sameName(mode.text(0), "wal")) throw SourceError("the journal cannot be put in WAL mode");
    execute("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
  } catch (const SourceError& e) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw SourceError(name + ": cannot open the database: " + e.what());
  }
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

void SqliteDatabase::execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : lastError(db_);
    sqlite3_free(error);
    throw SourceError(file_.filename().string() + ": " + why);
  }
}

bool SqliteDatabase::hasTable(const std::string& name) {
  Statement s(db_, "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE");
  return s.start().bind(name).step();
}

std::string SqliteDatabase::integrityCheck() {
  Statement s(db_, "PRAGMA integrity_check");
  return s.start().step() ? s.text(0) : "no answer";
}

std::unique_ptr<RecordSource> openSqliteSource(std::shared_ptr<SqliteDatabase> db, const std::string& table,
                                               const std::string& keyColumn) {
  return std::make_unique<SqliteSource>(std::move(db), table, keyColumn);
}

}  // namespace data
