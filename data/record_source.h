#pragma once
// The table (or keyed view) behind a bound form: its columns, checked once when the form
// opens; navigation from key to key, so that a table of a million rows costs what one of
// ten does; and writes that never overwrite a row another program changed meanwhile.
// SQLite stands behind it today (sqlite_source.h); a server database can stand behind it
// next without the forms noticing.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/cell.h"

namespace data {

struct Column {
  std::string name;  // as the schema spells it
  std::string type;  // the declared type, upper case ("TEXT", "INTEGER", "" for none)
  bool notNull = false;
};

// A record's identity: the rowid, or the value of the key column named for a view.
using Key = Cell;

// One record as read: its key and the values of the bound columns, in their order.
struct Record {
  Key key;
  std::vector<Cell> cells;
};

// A failure of the database, naming the file, the table and, where one is to blame, the
// column ("tasks.db: table \"tasks\": column \"due\": NOT NULL constraint failed").
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& what, std::string column = {})
      : std::runtime_error(what), column_(std::move(column)) {}
  // The column the failure is about, "" when it is about none.
  const std::string& column() const { return column_; }

 private:
  std::string column_;
};

// A write refused because a constraint (NOT NULL, CHECK, UNIQUE, a foreign key) failed;
// nothing was written.
class ConstraintFailed : public SourceError {
 public:
  using SourceError::SourceError;
};

// A write refused because the row no longer holds what it held when it was read (another
// program changed or deleted it); nothing was written.
class WriteConflict : public SourceError {
 public:
  using SourceError::SourceError;
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;

  // Every column of the table, in the schema's order.
  virtual const std::vector<Column>& columns() const = 0;
  const Column* column(const std::string& name) const;
  // Binds the columns a form shows, in the order its cells come in; throws SourceError
  // naming the first that the table lacks. Until bound, records carry no cells.
  virtual void bind(const std::vector<std::string>& names) = 0;
  virtual const std::vector<std::string>& bound() const = 0;

  // Keys in key order; nullopt where there is no such record.
  virtual std::optional<Key> first() = 0;
  virtual std::optional<Key> last() = 0;
  virtual std::optional<Key> next(const Key& after) = 0;
  virtual std::optional<Key> previous(const Key& before) = 0;
  virtual std::optional<Record> read(const Key& key) = 0;
  // The number of records, and the place of one among them (1 for the first). Both walk
  // an index: ask them for a record number shown, not on every move of a large table.
  virtual long long count() = 0;
  virtual long long position(const Key& key) = 0;

  // Writes `changed` (one cell per bound column) over the row `original` was read from, in
  // one transaction, if the row still holds `original`'s cells: else WriteConflict.
  virtual void update(const Record& original, const std::vector<Cell>& changed) = 0;
  // Adds a row with one cell per bound column; returns its key.
  virtual Key insert(const std::vector<Cell>& cells) = 0;
  // Deletes the row `original` was read from, if it still holds what it held.
  virtual void remove(const Record& original) = 0;
};

}  // namespace data
