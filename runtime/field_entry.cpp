#include "runtime/field_entry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "runtime/constants.h"
#include "runtime/event.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace rt {

// Object's friend: the field state that entries and commits keep.
class FieldEntry {
 public:
  using State = Object::FieldState;

  static State& state(Object& f) {
    if (!f.field_) f.field_ = std::make_unique<State>(State{f.value(), f.text_, std::nullopt, {}});
    return *f.field_;
  }

  // Delivers `e` to the field's handlers. The entry is taken when the built-in response
  // runs: no handler refused it (refuse, an error code, disableDefault) or failed. A
  // handler that wrote the field itself has said what stands, and `take` is not run.
  template <class Take>
  static bool deliver(Object& f, FieldEvent& e, Take take) {
    bool accepted = false;
    e.setBuiltIn([&accepted] { accepted = true; });
    const std::uint64_t writes = f.fieldWrites_;
    f.runtime().dispatch(e);
    if (!accepted) {
      if (!e.reason().empty()) {
        f.runtime().message(e.reason());
        state(f).refusal = e.reason();
      }
      return false;
    }
    if (f.fieldWrites_ == writes) take(state(f));
    return true;
  }

  static void showText(Object& f, std::string text, std::size_t caret) {
    f.text_ = std::move(text);
    f.runs_.clear();
    f.caret_ = std::min(caret, f.text_.size());
    f.invalidate();
  }

  // The entry is committed: its value stands, and a complaint about it is void.
  static void settle(Object& f) {
    State& s = state(f);
    s.committed = std::move(*s.pending);
    s.shown = f.text_;
    s.pending.reset();
    if (!s.refusal.empty() && f.runtime().status() == s.refusal) f.runtime().message("");
    s.refusal.clear();
  }
};

namespace {

Value textValue(const std::string& text) { return text.empty() ? Value() : Value(text); }

Value currentEntry(Object& f) {
  const Value* pending = f.pendingValue();
  return pending ? *pending : f.committedValue();
}

}  // namespace

bool typeIntoField(Object& field, FieldText edited) {
  if (edited.text == field.text()) {
    field.setCaret(edited.caret);
    return false;
  }
  Value next = textValue(edited.text);
  FieldEvent e(EventKind::Changed, field, currentEntry(field), next);
  return FieldEntry::deliver(field, e, [&](FieldEntry::State& s) {
    s.pending = std::move(next);
    FieldEntry::showText(field, std::move(edited.text), edited.caret);
  });
}

bool enterField(Object& field, const Value& v) {
  FieldEvent change(EventKind::Changed, field, currentEntry(field), v);
  const bool taken = FieldEntry::deliver(field, change, [&](FieldEntry::State& s) {
    s.pending = v;
    std::string text = valueText(v);
    const std::size_t end = text.size();
    FieldEntry::showText(field, std::move(text), end);
  });
  return taken && commitField(field);
}

bool commitField(Object& field) {
  const Value* pending = field.pendingValue();
  if (!pending) return true;
  const Value committed = field.committedValue();
  FieldEntry::State& s = FieldEntry::state(field);
  const bool typed = !isAssigned(*pending) || std::holds_alternative<std::string>(*pending);
  if (typed ? valueText(*pending) == s.shown : *pending == committed) {
    // Back to what it was: nothing to tell anyone, and the committed value keeps its type.
    s.pending.reset();
    if (field.text() != s.shown) FieldEntry::showText(field, s.shown, s.shown.size());
    return true;
  }
  FieldEvent e(EventKind::Committed, field, committed, *pending);
  return FieldEntry::deliver(field, e, [&](FieldEntry::State&) { FieldEntry::settle(field); });
}

bool revertField(Object& field) {
  if (!field.pendingValue()) return false;
  // Copies: the write drops the state they live in.
  FieldEntry::State& s = FieldEntry::state(field);
  const Value committed = s.committed;
  field.setValue(committed, std::string(s.shown));
  return true;
}

}  // namespace rt
