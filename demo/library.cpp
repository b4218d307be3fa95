#include "demo/library.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "demo/date_field.h"
#include "demo/main_form.h"
#include "folder/folder.h"
#include "runtime/runtime.h"

namespace demo {
namespace {

// The folder's tab count: tabs 1 to 4 have pages.
constexpr int DemoTabs = 4;

struct DateFieldNames {
  const char* box;
  const char* button;
};
constexpr std::array<DateFieldNames, 4> kDateFields{{
    {"#Box34", "#Button35"},
    {"fred", "#Button51"},
    {"Box3", "#Button43"},
    {"Box1", "#Button47"},
}};

// A screen reader tells the four fields apart by their place on the page, read as a
// person reads it, and hears which field a button fills.
void nameDateFields(std::vector<std::pair<rt::Object*, rt::Object*>>& fields) {
  std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
    const rt::Rect ra = a.first->screenRect(), rb = b.first->screenRect();
    return std::pair(ra.y, ra.x) < std::pair(rb.y, rb.x);
  });
  const std::string of = " of " + std::to_string(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    auto [field, button] = fields[i];
    const std::string number = std::to_string(i + 1) + of;
    field->setAccessibleName("Date " + number);
    rt::Accessible pick(rt::AccessibleRole::FromKind, "Choose date " + number);
    pick.controls = field;
    button->setAccessible(pick);
  }
}

}  // namespace

void bindForm(rt::Form& form) {
  rt::bind<MainForm>(form, "MainForm", rt::Kind::Form);
  folder::attach(form, "a_", DemoTabs);
  rt::bind<CloseButton>(form, "#Button59", rt::Kind::Button);
  std::vector<std::pair<rt::Object*, rt::Object*>> fields;  // each field and its button
  for (const auto& names : kDateFields) {
    controls::DateFieldOptions options = DateBox::storedOptions(form);
    options.button = names.button;
    DateBox& dateBox = controls::bindDateField<DateBox, DateButton>(form, names.box, std::move(options));
    fields.emplace_back(&dateBox.field(), &dateBox.button());
  }
  nameDateFields(fields);
}

void registerLibrary(rt::Runtime& runtime) { runtime.registerLibrary("demo", bindForm); }

}  // namespace demo
