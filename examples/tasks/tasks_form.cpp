#include "tasks_form.h"

#include <cstdlib>

#include <data/sqlite_source.h>
#include <runtime/error.h>
#include <runtime/field_entry.h>
#include <runtime/form.h>

#include "schema.h"

namespace tasks {
namespace {

// The form's own method of moving, for its buttons: the data library's First, Next, ...
class MoveButton : public rt::Behavior {
 public:
  explicit MoveButton(std::string method) : method_(std::move(method)) {}
  void pushButton(rt::Event&) override { form().call(method_); }

 private:
  std::string method_;
};

// Fetches a date from the picker into the due field, starting at the field's date, or at
// today when it is blank. Closing the picker without a date keeps what the field held.
class PickDue : public rt::Behavior {
 public:
  void pushButton(rt::Event&) override {
    rt::Runtime& runtime = form().runtime();
    rt::Object& due = form().get("due");
    try {
      rt::Form* picker = runtime.attach("DoveDuzi");
      if (!picker) picker = &runtime.open("Calpick");
      const std::optional<rt::Date> shown = rt::Date::tryParse(due.text());
      picker->call("StartDate", {rt::Value(shown.value_or(runtime.today()))});
      rt::Value picked = picker->wait();
      picker->hide();
      if (std::holds_alternative<rt::Date>(picked)) rt::enterField(due, picked);
    } catch (const rt::Error& e) {
      runtime.message(std::string("No date: ") + e.what());
    }
  }
};

// The done flag: a hidden integer field, shown as the label of its button.
class DoneButton : public rt::Behavior {
 public:
  void pushButton(rt::Event&) override {
    rt::Object& done = form().get("done");
    rt::enterField(done, rt::Value(std::string(done.text() == "1" ? "0" : "1")));
  }
};

}  // namespace

std::filesystem::path TasksForm::databaseFile() const {
  if (const char* file = std::getenv("TASKS_DATABASE"); file && *file) return file;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path dir =
      data && *data ? std::filesystem::path(data) : std::filesystem::path(home ? home : ".") / ".local/share";
  return dir / "solvane-tasks" / "tasks.db";
}

void TasksForm::open(rt::Event& e) {
  const std::filesystem::path file = databaseFile();
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  {
    data::SqliteDatabase db(file, {.create = true});
    if (!db.hasTable("tasks")) db.execute(Schema);
  }
  RecordForm::open(e);
}

void registerLibrary(rt::Runtime& runtime) {
  runtime.registerLibrary("tasks", [](rt::Form& form) {
    rt::bind<TasksForm>(form, "TasksForm", rt::Kind::Form);
    rt::bind<PickDue>(form, "pickDue", rt::Kind::Button);
    rt::bind<DoneButton>(form, "doneButton", rt::Kind::Button);
    for (const char* method : {"First", "Previous", "Next", "Last", "New", "Delete"}) {
      auto owned = std::make_unique<MoveButton>(method);
      form.bindTarget(std::string("go") + method, rt::Kind::Button).setBehavior(std::move(owned));
    }
  });
}

}  // namespace tasks
