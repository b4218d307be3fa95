#pragma once
// The date field: a box holding a field and a push button beside it. The button fetches
// a date from the picker form into the field; a date typed into the field is read in the
// field's format (ISO 8601 always) and checked against its range and whether it may be
// blank when the user commits it. The committed value of the field is an rt::Date, or
// unassigned when blank: what a bound column stores.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/date_format.h"
#include "runtime/behavior.h"
#include "runtime/date.h"
#include "runtime/error.h"
#include "runtime/form.h"

/// Reusable controls on the form runtime; they meet other forms only through it.
namespace controls {

/// Days the picker draws marked, each with the text its bubble shows and a screen reader
/// says (empty for a mark with nothing to say).
using MarkedDays = std::map<rt::Date, std::string>;

/// What a date field is made of and which dates it takes.
struct DateFieldOptions {
  /// The field inside the box; empty for the box's one field.
  std::string field;
  /// The push button inside the box; empty for the box's one button.
  std::string button;
  /// The first date the field takes; none for no limit.
  std::optional<rt::Date> earliest;
  /// The last date the field takes; none for no limit.
  std::optional<rt::Date> latest;
  /// Whether a blank field is refused.
  bool required = false;
  /// How dates are written and typed; none for the order of the runtime's LC_TIME locale
  /// (rt::Runtime::calendarNames).
  std::optional<DateFormat> format;
  /// Where the picker form's handle is kept between requests, shared by the date fields
  /// that name the same one; nullptr for a handle of the field's own.
  rt::FormRef* picker = nullptr;
  /// Whether a request that the picker ends without a date (closed, cancelled) writes the
  /// date it started from, today for a blank field; otherwise the field keeps its value.
  bool endedRequestWritesStart = false;
  /// Whether the picker shows week numbers beside its grid for this field's requests.
  bool showWeeks = false;
  /// The days the picker draws marked for this field's requests (DateField::setMarkedDays
  /// changes them); the picker keeps them only while the request lasts.
  MarkedDays markedDays;
};

/// Bound to the box of a date field: checks what the user commits into its field, brings
/// the committed date back on Escape, and serves its button's requests to the picker.
class DateField : public rt::Behavior {
 public:
  /// The picker's window title, by which an open picker is found.
  static constexpr const char* PickerTitle = "DoveDuzi";
  /// The picker's form file, opened when none is open.
  static constexpr const char* PickerFile = "Calpick";

  /// Finds the field and the button inside the box; throws rt::Error naming the box and
  /// the part it lacks. bindDateField calls it.
  void setUp(DateFieldOptions options);

  /// The date field's field.
  rt::Object& field() const { return *field_; }
  /// Its push button.
  rt::Object& button() const { return *button_; }
  /// What it was set up with.
  const DateFieldOptions& options() const { return options_; }
  /// How it writes and reads dates.
  const DateFormat& format() const { return *options_.format; }
  /// The days marked from the next request on, as when the data behind them changes.
  void setMarkedDays(MarkedDays days) { options_.markedDays = std::move(days); }

  /// The committed date; nullopt when the field is blank, or holds text that code wrote
  /// and that is no date.
  std::optional<rt::Date> date() const;
  /// Writes `d` (blank for nullopt) as code does: no event, and it is what stands.
  void setDate(std::optional<rt::Date> d);
  /// Why the field refuses `d` (nullopt for blank): its range or its rule against blanks;
  /// empty when it takes it.
  std::string refusal(const std::optional<rt::Date>& d) const;

  /// The button's request: commits what was typed (a refusal ends it), then asks the
  /// picker for a date starting from the field's own (today when blank) and enters the
  /// answer as the user's. False when no date was entered.
  bool pick();
  /// The picker's answer to one request.
  struct Answer {
    std::optional<rt::Date> picked;  ///< the date picked, if one was
    bool ended = false;              ///< no date: the picker ended the request (false: no picker could be had)
  };
  /// Asks the picker for a date starting from `start`, in the field's range, with the
  /// field's week numbers and marked days whatever an earlier request left on the picker.
  /// No picker to find or open is said on the status line; a picker that lacks a method
  /// the field's options need (ShowWeeks, ClearMarkedDays, MarkDay) ends the request with
  /// an error naming the picker and the method. A picker without them serves a field
  /// that uses neither option.
  Answer requestDate(rt::Date start);

  /// Reads and checks the field's entry; refuses one that is no date, or one the field
  /// does not take, saying why and how to type a date.
  void committed(rt::FieldEvent& e) override;
  /// Escape in the box (its field or button) brings the committed date back.
  void keyPhysical(rt::KeyEvent& e) override;

 private:
  rt::Object& part(const std::string& name, rt::Kind kind, const char* what);
  rt::FormRef& pickerRef() { return options_.picker ? *options_.picker : ownPicker_; }
  rt::Form* findOrOpenPicker();
  Answer askPicker(rt::Form& picker, rt::Date start);
  void setUpPicker(rt::Form& picker);
  void callPicker(rt::Form& picker, const char* method, std::vector<rt::Value> args, const char* neededFor);
  std::string escapeHint() const;

  rt::Object* field_ = nullptr;
  rt::Object* button_ = nullptr;
  DateFieldOptions options_;
  rt::FormRef ownPicker_;
};

/// Bound to the date field's button: a press is one request to the picker.
class DateFieldButton : public rt::Behavior {
 public:
  /// Runs DateField::pick.
  void pushButton(rt::Event& e) override;
  /// The date field the button belongs to.
  DateField& dateField() const { return *dateField_; }
  /// Makes the button that of `f` (bindDateField does).
  void belongTo(DateField& f) { dateField_ = &f; }

 private:
  DateField* dateField_ = nullptr;
};

/// Makes box `box` of `form` a date field: binds a Field (DateField or a class derived
/// from it) to the box and a Button to its button, when the form is bound. Throws
/// rt::Error naming the form file and the object when a part is missing or bound already.
template <class Field = DateField, class Button = DateFieldButton>
Field& bindDateField(rt::Form& form, std::string_view box, DateFieldOptions options = {}) {
  Field& dateField = rt::bind<Field>(form, box, rt::Kind::Box);
  dateField.setUp(std::move(options));
  rt::Object& button = dateField.button();
  if (button.behavior()) throw rt::Error(button, "is already bound");
  auto owned = std::make_unique<Button>();
  owned->belongTo(dateField);
  button.setBehavior(std::move(owned));
  return dateField;
}

}  // namespace controls
