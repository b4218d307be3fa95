#pragma once
// The behaviour of a form that shows one record of a table: the fields its form file binds
// to columns ("column": "due") are filled from the record and written back when the user
// leaves it. Bind it to the form object, or derive a form's own behaviour from it.
//
// Keys (the form hears them first):  Page Down / Page Up  next / previous record
//   Ctrl+Home / Ctrl+End  first / last     Ctrl+N  a new record     Ctrl+S  write it now
//   Ctrl+Delete  delete it (asked first)   Escape  undo the field, then the record
//   Delete in a date field  clears it (a blank date is NULL)
// The same as custom methods, for form code and session scripts: First, Previous, Next,
// Last, New, Delete, Save, Undo; Stored(COLUMN) reads the column's value as stored now.
// A text named recordNumber shows "3 of 120"; the count, which walks the table, is taken
// once the first frame is painted.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/date_format.h"
#include "data/record_source.h"
#include "runtime/behavior.h"
#include "runtime/form.h"

namespace data {

class RecordForm : public rt::Behavior {
 public:
  RecordForm();
  ~RecordForm() override;

  void open(rt::Event& e) override;
  void close(rt::Event& e) override;
  void keyPhysical(rt::KeyEvent& e) override;
  // Takes the count for the record number, posted at open; a form of its own that handles
  // actions passes on the ones it does not know.
  void action(rt::ActionEvent& e) override;
  // A bound field's entry that is no value of its column's type is refused at once.
  void committed(rt::FieldEvent& e) override;
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  // Writes the record when it was edited; false (with the reason on the status line and
  // the focus on the field to blame) when it could not be, and the edits stay.
  bool save();
  // Leaves the record for another (saving it first); false when it stays.
  bool first();
  bool previous();
  bool next();
  bool last();
  bool startNew();
  // Deletes the record shown once the user confirms it.
  bool remove();
  // Whether a field differs from the record as read.
  bool edited() const;
  RecordSource& source() const { return *source_; }

 protected:
  // The database file: the form file's "database", relative to the form file's
  // directory. A program whose forms are installed read-only puts it elsewhere.
  virtual std::filesystem::path databaseFile() const;
  // The table the form names, in SQLite's file databaseFile(); another database stands
  // behind the same interface here. Throws SourceError.
  virtual std::unique_ptr<RecordSource> openSource(const rt::Form::DataBinding& binding);

 private:
  struct BoundField {
    rt::Object* field;
    std::string type;  // text, integer, real or date
  };
  void attach();
  void show(std::optional<Record> record);
  bool moveTo(const std::optional<Key>& key, long long number);
  const BoundField* boundField(const rt::Object& o) const;
  std::optional<std::vector<Cell>> cellsFromFields();
  bool resolveConflict(const std::vector<Cell>& mine);
  long long total();
  void showNumber();
  void blame(const std::string& column, const std::string& reason);
  bool undo();

  std::unique_ptr<RecordSource> source_;
  controls::DateFormat dates_ = controls::DateFormat::monthDayYear();
  std::vector<BoundField> fields_;
  std::optional<Record> current_;   // nullopt: a new record, not yet written
  std::vector<std::string> shown_;  // each field's text as the record gave it
  long long number_ = 0;            // the record's place, 0 for a new one
  std::optional<long long> count_;  // asked once, then kept by our own inserts and deletes
};

// Registers the library "records", which binds a RecordForm to the form object of a form
// file that needs no code of its own.
void registerLibrary(rt::Runtime& runtime);

}  // namespace data
