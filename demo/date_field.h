#pragma once
// A date field of the demo's first page: the library's date field on a box holding the
// field "thedate" and a button, with a help bubble while the right button is held on the
// box, and the button's custom method GetSolvane.

#include <optional>
#include <string_view>
#include <vector>

#include "controls/date_field.h"

namespace demo {

// The box: the library's date field, and the bubble.
class DateBox final : public controls::DateField {
 public:
  static constexpr const char* BubbleText = " A great Calshow";

  // How the stored form's date fields behave: their field "thedate", dates as
  // month/day/year whatever the locale, the form's one Calpick handle shared by all four,
  // and a request the picker ends without a date writing the date it was handed.
  static controls::DateFieldOptions storedOptions(rt::Form& form);

  void mouseRightDown(rt::MouseEvent& e) override;
  void mouseRightUp(rt::MouseEvent& e) override;
};

// The button: one request to the picker for its own box's field.
class DateButton final : public controls::DateFieldButton {
 public:
  // "GetSolvane"(date or unassigned) -> the date the picker gave, the date it was handed
  // when the picker ended the request without one, or unassigned when no picker could be had.
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override;

  // A date from the picker, starting from `d` (today when unset); nullopt when the
  // picker can be neither found nor opened.
  std::optional<rt::Date> GetSolvane(std::optional<rt::Date> d);
};

}  // namespace demo
