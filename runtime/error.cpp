/*
 * Builds the messages that failures carry, putting the form file and the object's name before what
 * went wrong.
 */
#include "runtime/error.h"

#include "runtime/form.h"
#include "runtime/object.h"

namespace rt {

std::string objectMessage(const Object& o, std::string_view what) {
  std::string out = o.form().fileName() + ".form";
  if (o.sourceLine() > 0) out += ":" + std::to_string(o.sourceLine());
  out += ": object \"" + o.name() + "\": ";
  out += what;
  return out;
}

std::string missingObjectMessage(const Form& form, std::string_view name, std::string_view what) {
  std::string out = form.fileName() + ".form: object \"" + std::string(name) + "\": ";
  out += what;
  return out;
}

// The method name is copied but the object is only pointed to, so object() is valid only while
// that object lives.
NoSuchMethod::NoSuchMethod(const Object& o, std::string_view method)
    : Error(o, "no method \"" + std::string(method) + "\""), object_(&o), method_(method) {}

}  // namespace rt
