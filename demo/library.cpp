#include "demo/library.h"

#include <array>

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

}  // namespace

void bindForm(rt::Form& form) {
  rt::bind<MainForm>(form, "MainForm", rt::Kind::Form);
  folder::attach(form, "a_", DemoTabs);
  rt::bind<CloseButton>(form, "#Button59", rt::Kind::Button);
  for (const auto& names : kDateFields) {
    DateField& field = rt::bind<DateField>(form, names.box, rt::Kind::Box);
    field.wire();
    field.field().setAccessibleName("Date");
    rt::bind<DateButton>(form, names.button, rt::Kind::Button);
    form.get(names.button).setAccessibleName("Choose a date");
  }
}

void registerLibrary(rt::Runtime& runtime) { runtime.registerLibrary("demo", bindForm); }

}  // namespace demo
