/*
 * Holds the event name table, the one-time run of the built-in response, and Behavior's access to
 * its object.
 */
#include "runtime/event.h"

#include <array>

#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"

namespace rt {
namespace {

// Indexed by EventKind's value, so the names must keep the enum's order.
constexpr std::array<const char*, 19> kEventNames{
    "open",       "close",          "mouseDown",    "mouseUp",    "mouseClick",  "mouseMove", "mouseEnter",
    "mouseExit",  "mouseRightDown", "mouseRightUp", "mouseWheel", "keyPhysical", "timer",     "action",
    "pushButton", "canArrive",      "menuAction",   "changed",    "committed",
};

}  // namespace

const char* eventKindName(EventKind k) { return kEventNames[static_cast<std::size_t>(k)]; }

void FieldEvent::refuse(std::string reason) {
  reason_ = std::move(reason);
  // The code does the refusing, since it makes wantsBuiltIn false; the reason is only text.
  setErrorCode(CanNotChange);
}

void Event::doDefault() {
  if (defaultDone_) return;
  // Set before the call, so a response that calls doDefault again on this event does not run
  // twice.
  defaultDone_ = true;
  if (builtIn_) builtIn_();
}

Form& Behavior::form() const { return self_->form(); }
Runtime& Behavior::runtime() const { return self_->runtime(); }

// The default for a behaviour without custom methods: every name fails.
Value Behavior::call(std::string_view method, std::vector<Value>&) { throw NoSuchMethod(*self_, method); }

void throwBadArgument(const Object& o, std::string_view method, std::size_t i) {
  // i counts from 0, the message from 1.
  throw Error(o, "method \"" + std::string(method) + "\": argument " + std::to_string(i + 1) +
                     " is missing or of the wrong type");
}

}  // namespace rt
