#pragma once
// The failure a runtime operation raises; form code catches it where a failure is expected.
// A failure about an object reads `Calpick.form:214: object "#s38": no such cell`: the
// form file, the line the object starts on (left out for objects built in code), the
// object's name and what went wrong.

#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

class Form;
class Object;

/// "FILE:LINE: object \"NAME\": what".
std::string objectMessage(const Object& o, std::string_view what);
/// "FILE: object \"NAME\": what", for a name the form has no object for.
std::string missingObjectMessage(const Form& form, std::string_view name, std::string_view what);

/// The failure a runtime operation raises (rt::Error): catch it where a failure is expected.
class Error : public std::runtime_error {
 public:
  /// A failure described by `what` alone.
  explicit Error(const std::string& what) : std::runtime_error(what) {}
  /// A failure about an object: "FILE:LINE: object \"NAME\": what".
  Error(const Object& about, std::string_view what) : std::runtime_error(objectMessage(about, what)) {}
};

/// A Wait that ended because its form closed before it returned a value.
class WaitEnded : public Error {
 public:
  using Error::Error;
};

/// A Wait that the user cancelled (Escape, a press outside a drop-down): the form is
/// hidden and still open.
class WaitCancelled : public WaitEnded {
 public:
  using WaitEnded::WaitEnded;
};

/// A custom method called on an object whose behaviour does not have it.
class NoSuchMethod : public Error {
 public:
  /// Object `o` has no custom method `method`.
  NoSuchMethod(const Object& o, std::string_view method);
  /// The object that was called.
  const Object& object() const { return *object_; }
  /// The method it was asked for.
  const std::string& method() const { return method_; }

 private:
  const Object* object_;
  std::string method_;
};

}  // namespace rt
