#pragma once
// Turns the parsed document of a form file into a form: window settings, pages, objects.

#include "runtime/formfile/json_tree.h"
#include "runtime/formfile/line_index.h"

namespace rt {
class Form;
}

namespace rt::formfile {

inline constexpr int kMaxNesting = 64;  // objects inside objects, below a page

// Checks the whole document and only then fills `form`, so a rejected file leaves the
// form as it was. Each object remembers the line it starts on. Throws SourceError.
void readForm(Form& form, const JsonNode& document, const LineIndex& lines);

}  // namespace rt::formfile
