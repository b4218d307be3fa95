#include "runtime/script/lookup.h"

#include <algorithm>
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
    if (sameName(child->name(), name) && std::find(out.begin(), out.end(), child.get()) == out.end())
      out.push_back(child.get());
    collectInside(*child, name, out);
  }
}

}  // namespace

std::string pathOf(const Object& o) { return o.kind() == Kind::Form ? o.name() : o.fullName(); }

Form& formNamed(Runtime& runtime, std::string_view fileOrTitle) {
  if (Form* f = runtime.formNamed(fileOrTitle)) return *f;
  throw Error("no open form \"" + std::string(fileOrTitle) + "\"");
}

Object& objectAt(Form& form, std::string_view path) {
  std::vector<Object*> found;
  std::size_t start = 0;
  bool first = true;
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    if (dot == std::string_view::npos) dot = path.size();
    std::string_view name = path.substr(start, dot - start);
    std::vector<Object*> next;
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
  std::string where = form.fileName() + ": object \"" + std::string(path) + "\": ";
  if (found.empty()) throw Error(where + "no such object");
  if (found.size() > 1) {
    std::string names;
    for (const Object* o : found) names += (names.empty() ? "" : ", ") + pathOf(*o);
    throw Error(where + "names " + std::to_string(found.size()) + " objects (" + names + ")");
  }
  return *found.front();
}

}  // namespace rt::script
