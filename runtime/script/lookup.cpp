/*
 * Turns the words of a script line into open forms and objects, and turns an object back into a
 * word that finds it. A form is looked up by the word as it stands, and only then by a trailing
 * number. An object path is walked name by name, each name narrowing the set of candidates the
 * next one searches. The single-result functions build on the ones that return lists and throw an
 * Error unless one candidate fits. Nothing is kept between calls, so each lookup sees the forms
 * and objects as they are at that moment.
 */
#include "runtime/script/lookup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace rt::script {
namespace {

// Every object inside `o` (not `o` itself) named `name`, in tree order.
void collectInside(const Object& o, std::string_view name, std::vector<Object*>& out) {
  for (const auto& child : o.children()) {
    // The same object can be reached twice: for "A.x" with one A inside another, x lies inside
    // both. The search of out keeps only its first place, so objectAt doesn't take one object for
    // two.
    if (sameName(child->name(), name) && std::find(out.begin(), out.end(), child.get()) == out.end())
      out.push_back(child.get());
    collectInside(*child, name, out);
  }
}

// The open forms with this file name, else those with this title, oldest first.
std::vector<Form*> formsNamed(const Runtime& runtime, std::string_view name) {
  std::vector<Form*> byFile, byTitle;
  for (Form* f : runtime.forms()) {
    if (sameName(f->fileName(), name)) byFile.push_back(f);
    else if (f->title() == name) byTitle.push_back(f);
  }
  // Titles count only when no file name matches, so a window title can't make a file name
  // ambiguous.
  std::vector<Form*>& found = byFile.empty() ? byTitle : byFile;
  // Sorting by serial ties "#1" and "#2" to the order of opening, whatever order runtime.forms()
  // gives.
  std::sort(found.begin(), found.end(), [](const Form* a, const Form* b) { return a->serial() < b->serial(); });
  return found;
}

// "Calpick#2" as the name and the place among the forms so named; nullopt for any
// other word.
std::optional<std::pair<std::string_view, std::size_t>> numberedName(std::string_view word) {
  // The last '#' splits the word, so "A#1#2" is the name "A#1" and the number 2. A '#' at the very
  // start or end is no number mark.
  std::size_t hash = word.rfind('#');
  if (hash == std::string_view::npos || hash == 0 || hash + 1 == word.size()) return std::nullopt;
  std::size_t n = 0;
  for (char c : word.substr(hash + 1)) {
    // Testing n before it grows keeps it far below overflow: at most 1000 * 10 + 9 = 10009. For
    // "99999", n is 9999 when the fifth digit comes, and the word is refused.
    if (c < '0' || c > '9' || n > 1000) return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  if (n == 0) return std::nullopt;
  return std::pair{word.substr(0, hash), n};
}

std::string numbered(std::string_view name, std::size_t n) { return std::string(name) + "#" + std::to_string(n); }

}  // namespace

std::string pathOf(const Object& o) { return o.kind() == Kind::Form ? o.name() : o.fullName(); }

Form& formNamed(Runtime& runtime, std::string_view word) {
  // The whole word is tried first, so a form whose title really is "Log#2" is found by it.
  std::vector<Form*> found = formsNamed(runtime, word);
  if (found.size() == 1) return *found.front();
  if (found.size() > 1) {
    std::string names;
    for (std::size_t i = 1; i <= found.size(); ++i) names += (i > 1 ? ", " : "") + numbered(word, i);
    throw Error("form \"" + std::string(word) + "\" names " + std::to_string(found.size()) + " open forms (" + names +
                ")");
  }
  // A word that names no form as it stands may pick one of several by its number.
  if (auto numberedWord = numberedName(word)) {
    auto [name, n] = *numberedWord;
    found = formsNamed(runtime, name);
    if (n <= found.size()) return *found[n - 1];
    if (!found.empty())
      throw Error("no open form \"" + std::string(word) + "\" (\"" + std::string(name) + "\" names " +
                  std::to_string(found.size()) + ")");
  }
  throw Error("no open form \"" + std::string(word) + "\"");
}

std::vector<Object*> objectsAt(Form& form, std::string_view path) {
  std::vector<Object*> found;
  std::size_t start = 0;
  bool first = true;
  // Using <= lets the last name be handled, even an empty one. For "Box3.thedate" (12 characters)
  // the dot is at 4, then start is 5, the next dot is set to 12, and start becomes 13, which ends
  // the loop.
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    if (dot == std::string_view::npos) dot = path.size();
    std::string_view name = path.substr(start, dot - start);
    std::vector<Object*> next;
    // Only the first name may pick the form's own object, since collectInside leaves out the
    // object it starts from.
    if (first) {
      if (sameName(form.root().name(), name)) next.push_back(&form.root());
      collectInside(form.root(), name, next);
    } else {
      for (Object* o : found) collectInside(*o, name, next);
    }
    found = std::move(next);
    first = false;
    start = dot + 1;
  }
  return found;
}

Object& objectAt(Form& form, std::string_view path) {
  std::vector<Object*> found = objectsAt(form, path);
  if (found.empty()) throw Error(missingObjectMessage(form, path, "no such object"));
  if (found.size() > 1) {
    std::string names;
    for (const Object* o : found) names += (names.empty() ? "" : ", ") + pathOf(*o);
    throw Error(missingObjectMessage(form, path, "names " + std::to_string(found.size()) + " objects (" + names + ")"));
  }
  return *found.front();
}

}  // namespace rt::script
