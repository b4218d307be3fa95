#pragma once
// A date field of the demo's first page: a box holding the field "thedate" and a button
// that fetches a date from the picker form into it, and a help bubble while the right
// button is held on the box.

#include <optional>
#include <string>

#include "runtime/behavior.h"
#include "runtime/date.h"

namespace demo {

// Bound to the box: its field, the field's last good date, and the bubble.
class DateField final : public rt::Behavior {
 public:
  static constexpr const char* BubbleText = " A great Calshow";

  // The DateField that holds `inside`; throws rt::Error naming the object otherwise.
  static DateField& holding(rt::Object& inside);
  // Finds the box's field "thedate" once, when the form is bound; throws rt::Error naming
  // the box when it has no such field.
  void wire();

  void mouseRightDown(rt::MouseEvent& e) override;
  void mouseRightUp(rt::MouseEvent& e) override;
  // Escape in the box brings the field's last good date back; Return in the field
  // checks what was typed.
  void keyPhysical(rt::KeyEvent& e) override;

  rt::Object& field() const { return *field_; }
  // What the field holds: no date when blank. Text that is not a date is reported on
  // the status line and left in the field for correction; `ok` is then false.
  struct Reading {
    bool ok = true;
    std::optional<rt::Date> date;
  };
  Reading readField();
  void writeField(rt::Date d);
  const std::optional<rt::Date>& lastGood() const { return lastGood_; }

 private:
  void clearReport();

  rt::Object* field_ = nullptr;
  std::optional<rt::Date> lastGood_;
  std::string report_;  // this box's complaint, while the status line may still show it
};

// The button: one request to the picker for its own box's field.
class DateButton final : public rt::Behavior {
 public:
  static constexpr const char* PickerTitle = "DoveDuzi";
  static constexpr const char* PickerFile = "Calpick";

  void pushButton(rt::Event& e) override;
  // "GetSolvane"(date or unassigned) -> the date the picker gave, or unassigned when no
  // picker could be had.
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  // A date from the picker, starting from `d` (today when unset); nullopt when the
  // picker can be neither found nor opened.
  std::optional<rt::Date> GetSolvane(std::optional<rt::Date> d);

 private:
  // Makes the form's Calpick refer to an open picker; false (reported) when none can be had.
  bool cpOpenCalpick();
};

}  // namespace demo
