#pragma once
// The tasks form: one task of the table at a time, its due date from the picker, a done
// flag, and buttons that move through the table. The database is created with its schema
// the first time.

#include <data/record_form.h>
#include <runtime/behavior.h>
#include <runtime/runtime.h>

namespace tasks {

class TasksForm : public data::RecordForm {
 public:
  void open(rt::Event& e) override;

 protected:
  // $TASKS_DATABASE, else tasks.db in the user's data directory: the form file lies
  // where the program was installed, which its users may not write.
  std::filesystem::path databaseFile() const override;
};

void registerLibrary(rt::Runtime& runtime);

}  // namespace tasks
