#pragma once
// Reads a form file (JSON; docs/form-files.md) into a Form: window, objects, pictures.
// Malformed input is rejected with the file, the place and the reason, never a crash.

#include <filesystem>
#include <string_view>

namespace rt {

class Form;

// Fills `form` (root object tree, title, decorations, position, library) from the file.
// Throws rt::Error "Calpick.form:214:9: object \"#s38\": unknown key \"colour\"" and
// leaves the form as it was.
void loadFormFile(Form& form, const std::filesystem::path& path);
// The same from text already read; `label` names the file in messages. `dir`, the
// file's directory, is where files a form refers to would lie; the format names none yet.
void loadFormText(Form& form, std::string_view text, std::string_view label, const std::filesystem::path& dir);

}  // namespace rt
