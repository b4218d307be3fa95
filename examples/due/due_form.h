#pragma once
// The form library "due": a date field that takes the dates of 2000 to 2099 and may not be
// left blank, and a Save button that shows what it holds.

#include <runtime/runtime.h>

namespace due {

// Registers the library "due" that Due.form names.
void registerLibrary(rt::Runtime& runtime);

}  // namespace due
