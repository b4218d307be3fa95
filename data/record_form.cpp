#include "data/record_form.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <functional>

#include "data/sqlite_source.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/field_entry.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace data {
namespace {

// The type a column's values take in a field when the form file does not say: SQLite's
// own affinity rules, with DATE for the tables that declare it.
std::string typeOf(const Column& c) {
  const std::string& t = c.type;
  if (t.find("DATE") != std::string::npos) return "date";
  if (t.find("INT") != std::string::npos) return "integer";
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos || t.find("DOUB") != std::string::npos)
    return "real";
  return "text";
}

std::string iso(const rt::Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return buf;
}

// "2026-12-25", exactly: the form a date column stores.
std::optional<rt::Date> fromIso(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  int y = 0, m = 0, d = 0;
  auto num = [&](int from, int len, int& out) {
    auto [end, ec] = std::from_chars(s.data() + from, s.data() + from + len, out);
    return ec == std::errc{} && end == s.data() + from + len;
  };
  if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d)) return std::nullopt;
  return rt::Date::tryParse(std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y));
}

// What a field shows for a stored value: dates in the locale's order, others as stored.
std::string fieldText(const Cell& c, const std::string& type, const controls::DateFormat& dates) {
  if (type == "date")
    if (const auto* s = std::get_if<std::string>(&c))
      if (std::optional<rt::Date> d = fromIso(*s)) return dates.write(*d);
  return cellText(c);
}

// The value a field's text stands for; a blank field is NULL. nullopt when the text is
// not a value of the type, with the reason in `why`.
std::optional<Cell> cellFrom(const std::string& text, const std::string& type, const controls::DateFormat& dates,
                             rt::Date today, std::string& why) {
  if (text.empty()) return Cell{};
  if (type == "integer") {
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc{} && end == text.data() + text.size()) return n;
    why = "\"" + text + "\" is not a whole number";
  } else if (type == "real") {
    char* end = nullptr;
    const double r = std::strtod(text.c_str(), &end);
    if (end == text.c_str() + text.size()) return r;
    why = "\"" + text + "\" is not a number";
  } else if (type == "date") {
    // Typed in the locale's order, or in ISO as stored.
    if (std::optional<rt::Date> d = dates.read(text, today)) return iso(*d);
    why = "\"" + text + "\" is not a date (" + dates.describe() + ", or YYYY-MM-DD)";
  } else {
    return text;
  }
  return std::nullopt;
}

// Posted to the record number at open: the count of the records, which walks the whole
// table, is taken once the form's first frame is on the screen.
constexpr int CountAction = rt::UserAction;

void collectBound(rt::Object& o, std::vector<rt::Object*>& out) {
  if (o.kind() == rt::Kind::Field && !o.column().empty()) out.push_back(&o);
  for (const auto& child : o.children()) collectBound(*child, out);
}

}  // namespace

RecordForm::RecordForm() = default;
RecordForm::~RecordForm() = default;

std::filesystem::path RecordForm::databaseFile() const {
  std::filesystem::path file = form().dataBinding()->database;
  return file.is_relative() ? form().path().parent_path() / file : file;
}

std::unique_ptr<RecordSource> RecordForm::openSource(const rt::Form::DataBinding& binding) {
  return openSqliteSource(std::make_shared<SqliteDatabase>(databaseFile()), binding.table, binding.key);
}

void RecordForm::attach() {
  rt::Form& f = form();
  const auto& binding = f.dataBinding();
  if (!binding) throw rt::Error(f.root(), "the form names no database (\"data\" in its form file)");
  try {
    source_ = openSource(*binding);
  } catch (const SourceError& e) {
    throw rt::Error(f.root(), e.what());
  }
  // Dates are shown and typed in the order of the program's LC_TIME locale, as the
  // calendar's names are; one it cannot read leaves month/day/year.
  try {
    dates_ = controls::DateFormat::ofLocale(std::setlocale(LC_TIME, nullptr));
  } catch (const rt::Error&) {
    dates_ = controls::DateFormat::monthDayYear();
  }
  std::vector<rt::Object*> bound;
  collectBound(f.root(), bound);
  std::vector<std::string> names;
  for (rt::Object* o : bound) {
    const Column* c = source_->column(o->column());
    if (!c) throw rt::Error(*o, "no column \"" + o->column() + "\" in table \"" + binding->table + "\"");
    fields_.push_back({o, o->columnType().empty() ? typeOf(*c) : o->columnType()});
    names.push_back(c->name);
  }
  source_->bind(names);
}

void RecordForm::open(rt::Event& e) {
  // The form object hears open twice: as the form, then among its objects.
  if (source_) return e.passUp();
  attach();
  std::optional<Key> k = source_->first();
  show(k ? source_->read(*k) : std::nullopt);
  number_ = k ? 1 : 0;
  showNumber();
  // What the user types first goes into the record, as on a new one.
  if (!fields_.empty() && !form().focus()) form().moveFocus(*fields_.front().field);
  if (rt::Object* place = form().find("recordNumber"); place && !count_) runtime().postAction(*place, CountAction);
  e.passUp();
}

void RecordForm::action(rt::ActionEvent& e) {
  if (!source_ || e.id() != CountAction || &e.getTarget() != form().find("recordNumber")) return e.passUp();
  total();
  showNumber();
  e.setErrorCode(rt::UserError);
}

void RecordForm::close(rt::Event& e) {
  if (!source_) return e.passUp();
  // Closing leaves the record, as a move does; what cannot be written is said, not lost
  // silently: the form stays open with the edits.
  if (!save()) return e.setErrorCode(rt::UserError);
  e.passUp();
}

void RecordForm::show(std::optional<Record> record) {
  current_ = std::move(record);
  shown_.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::string text = current_ ? fieldText(current_->cells[i], fields_[i].type, dates_) : std::string();
    fields_[i].field->setValue(text.empty() ? rt::Value() : rt::Value(text));
    shown_.push_back(text);
  }
}

bool RecordForm::edited() const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].field->text() != shown_[i]) return true;
  return false;
}

void RecordForm::blame(const std::string& column, const std::string& reason) {
  runtime().message(reason);
  for (const BoundField& b : fields_)
    if (!column.empty() && b.field->column() == column) {
      form().moveFocus(*b.field);
      return;
    }
}

std::optional<std::vector<Cell>> RecordForm::cellsFromFields() {
  std::vector<Cell> cells;
  for (const BoundField& b : fields_) {
    std::string why;
    std::optional<Cell> c = cellFrom(b.field->text(), b.type, dates_, runtime().today(), why);
    if (!c) {
      blame(b.field->column(), b.field->column() + ": " + why);
      return std::nullopt;
    }
    cells.push_back(std::move(*c));
  }
  return cells;
}

const RecordForm::BoundField* RecordForm::boundField(const rt::Object& o) const {
  for (const BoundField& b : fields_)
    if (b.field == &o) return &b;
  return nullptr;
}

void RecordForm::committed(rt::FieldEvent& e) {
  const BoundField* b = e.isPreFilter() ? boundField(e.getTarget()) : nullptr;
  if (!b) return e.passUp();
  std::string why;
  if (!cellFrom(rt::valueText(e.newValue()), b->type, dates_, runtime().today(), why))
    return e.refuse(b->field->column() + ": " + why);
  e.passUp();
}

bool RecordForm::save() {
  // The entry in the field being edited is the user's last word on it: it commits first.
  if (rt::Object* focus = form().focus(); focus && boundField(*focus) && !rt::commitField(*focus)) return false;
  if (!edited()) return true;
  std::optional<std::vector<Cell>> cells = cellsFromFields();
  if (!cells) return false;
  try {
    if (current_) {
      source_->update(*current_, *cells);
      show(source_->read(current_->key));
    } else {
      const Key k = source_->insert(*cells);
      show(source_->read(k));
      if (count_) ++*count_;
      // Added after the last record, as rowids are, its place is the count: no walk.
      number_ = source_->next(k) ? source_->position(k) : total();
      showNumber();
    }
  } catch (const WriteConflict& e) {
    return resolveConflict(*cells);
  } catch (const SourceError& e) {
    blame(e.column(), e.what());
    return false;
  }
  runtime().message("");
  return true;
}

// Another program wrote the row since we read it: the user chooses, and nothing is
// overwritten unless they say so.
bool RecordForm::resolveConflict(const std::vector<Cell>& mine) {
  std::optional<Record> theirs = source_->read(current_->key);
  runtime().message(theirs ? "Another program changed this record since it was shown."
                           : "Another program deleted this record since it was shown.");
  const std::string keep = theirs ? "Write mine over theirs" : "Write mine as a new record";
  const std::string choice = runtime().popupMenu({keep, "Show theirs and drop mine", "Go on editing"});
  try {
    if (choice == keep) {
      if (theirs) {
        source_->update(*theirs, mine);
        show(source_->read(theirs->key));
      } else {
        show(source_->read(source_->insert(mine)));
      }
    } else if (choice == "Show theirs and drop mine") {
      show(theirs);
    } else {
      return false;
    }
  } catch (const SourceError& e) {
    blame(e.column(), e.what());
    return false;
  }
  runtime().message("");
  return true;
}

bool RecordForm::moveTo(const std::optional<Key>& key, long long number) {
  if (!save()) return false;
  if (!key) return false;  // already at that end
  show(source_->read(*key));
  number_ = number;
  showNumber();
  return true;
}

bool RecordForm::first() { return moveTo(source_->first(), 1); }
bool RecordForm::last() { return moveTo(source_->last(), total()); }
bool RecordForm::next() {
  if (!current_) return moveTo(std::nullopt, 0);
  return moveTo(source_->next(current_->key), number_ + 1);
}
bool RecordForm::previous() {
  if (!current_) return moveTo(source_->last(), total());
  return moveTo(source_->previous(current_->key), number_ - 1);
}

bool RecordForm::startNew() {
  if (!save()) return false;
  show(std::nullopt);
  number_ = 0;
  showNumber();
  if (!fields_.empty()) form().moveFocus(*fields_.front().field);
  return true;
}

bool RecordForm::remove() {
  if (!current_) {
    show(std::nullopt);  // a new record not yet written: its edits go
    return true;
  }
  if (runtime().popupMenu({"Delete this record", "Keep it"}) != "Delete this record") return false;
  try {
    const Key gone = current_->key;
    source_->remove(*current_);
    if (count_) --*count_;
    std::optional<Key> k = source_->next(gone);
    if (!k) {
      k = source_->previous(gone);
      number_ = k ? number_ - 1 : 0;
    }
    show(k ? source_->read(*k) : std::nullopt);
    showNumber();
  } catch (const WriteConflict& e) {
    runtime().message(e.what());
    return false;
  } catch (const SourceError& e) {
    blame(e.column(), e.what());
    return false;
  }
  return true;
}

// Escape: the focused field back to the record's value, else the whole record.
bool RecordForm::undo() {
  rt::Object* focus = form().focus();
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].field == focus && focus->text() != shown_[i]) {
      rt::revertField(*focus);
      if (focus->text() != shown_[i]) focus->setValue(shown_[i].empty() ? rt::Value() : rt::Value(shown_[i]));
      return true;
    }
  if (!edited()) return false;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    fields_[i].field->setValue(shown_[i].empty() ? rt::Value() : rt::Value(shown_[i]));
  runtime().message("");
  return true;
}

long long RecordForm::total() {
  // It walks the table only the first time; our own inserts and deletes keep it after.
  if (!count_) count_ = source_->count();
  return *count_;
}

void RecordForm::showNumber() {
  rt::Object* place = form().find("recordNumber");
  if (!place) return;
  // "1 of …" until the count is taken.
  const std::string of = count_ ? std::to_string(*count_) : "\u2026";
  place->setText(number_ ? std::to_string(number_) + " of " + of : "new (" + of + " stored)");
}

void RecordForm::keyPhysical(rt::KeyEvent& e) {
  // Heard first for a key aimed at a field (isPreFilter), or as the key's own target when
  // nothing has the focus; a key it takes goes no further, so it never acts twice.
  if (!source_) return e.passUp();
  const bool ctrl = e.isControlKeyDown();
  const int vk = e.vCharCode();
  std::function<bool()> act;
  if (vk == rt::VK_Next && !ctrl) act = [this] { return next(); };
  else if (vk == rt::VK_Prior && !ctrl) act = [this] { return previous(); };
  else if (vk == rt::VK_Home && ctrl) act = [this] { return first(); };
  else if (vk == rt::VK_End && ctrl) act = [this] { return last(); };
  else if (vk == 'N' && ctrl) act = [this] { return startNew(); };
  else if (vk == 'S' && ctrl) act = [this] { return save(); };
  else if (vk == rt::VK_Delete && ctrl) act = [this] { return remove(); };
  else if (vk == rt::VK_Escape && !ctrl) {
    if (!undo()) return e.passUp();
    return e.setErrorCode(rt::UserError);
  } else if (vk == rt::VK_Delete) {
    for (const BoundField& b : fields_)
      if (b.field == form().focus() && b.type == "date") {
        // A date is cleared whole: half a date is no date.
        rt::enterField(*b.field, rt::Value());
        return e.setErrorCode(rt::UserError);
      }
  }
  if (!act) return e.passUp();
  e.setErrorCode(rt::UserError);  // the form's key: no field or default sees it
  act();
}

rt::Value RecordForm::call(std::string_view method, std::vector<rt::Value>& args) {
  struct Entry {
    std::string_view name;
    bool (RecordForm::*act)();
  };
  static constexpr Entry kMethods[] = {
      {"First", &RecordForm::first}, {"Previous", &RecordForm::previous}, {"Next", &RecordForm::next},
      {"Last", &RecordForm::last},   {"New", &RecordForm::startNew},      {"Delete", &RecordForm::remove},
      {"Save", &RecordForm::save},   {"Undo", &RecordForm::undo},
  };
  for (const Entry& m : kMethods)
    if (rt::sameName(method, m.name)) return rt::Value((this->*m.act)());
  if (rt::sameName(method, "Stored")) {
    const std::string& column = arg<std::string>(method, args, 0);
    if (!current_) return rt::Value(std::string());
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (rt::sameName(fields_[i].field->column(), column)) {
        std::optional<Record> now = source_->read(current_->key);
        return rt::Value(now ? cellText(now->cells[i]) : std::string());
      }
    throw rt::Error(self(), "no field shows column \"" + column + "\"");
  }
  return Behavior::call(method, args);
}

void registerLibrary(rt::Runtime& runtime) {
  runtime.registerLibrary("records",
                          [](rt::Form& form) { rt::bind<RecordForm>(form, form.root().name(), rt::Kind::Form); });
}

}  // namespace data
