/*
 * Plays a script against the runtime, one step each time an event loop asks for input. deliverNext
 * moves to the next step and perform hands its action to a Perform visitor, which has one call
 * operator for each action type. Acting steps drive the runtime the way a user would or set it up,
 * while expecting steps compare text and throw ExpectFailed on a difference. Runtime errors are
 * turned into ScriptError with the step's line. The text of the last call's result lives in the
 * Player, so a later step can check it.
 */
#include "runtime/script/player.h"

#include <fstream>
#include <string>

#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"
#include "runtime/script/dump.h"
#include "runtime/script/lookup.h"

namespace rt::script {
namespace {

// Strips spaces only, not tabs. For "  Open " the first other character is at 2 and the last at 5,
// so 4 characters are kept.
std::string trimmed(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ",") + i;
  return s;
}

// Where the pointer goes for an object: the centre of its visible part, or `offset`
// from its top-left corner. A user cannot point at what is not shown.
Point pointFor(Form& form, Object& o, const std::optional<Point>& offset) {
  Rect area = o.screenRect();
  if (!o.shown() || area.empty()) throw Error(o, "not shown, so it cannot be pointed at");
  // The offset counts from the object's own corner, not from its visible part, and the sum isn't
  // held inside the visible area.
  if (offset) return form.position().origin() + o.formPosition() + *offset;
  // Whole-number division rounds an odd size down: x 100 with width 51 gives 125.
  return {area.x + area.w / 2, area.y + area.h / 2};
}

// Performs one action against the runtime; failures of the runtime throw rt::Error.
struct Perform {
  Runtime& rt;
  const SessionHooks& hooks;
  int line;
  // Refers to the Player's string, because a Perform lives for one step only while the value must
  // last until a later expectation.
  std::string& lastCalled;

  // Takes actual unquoted, so callers can pass a phrase such as "no menu" as it is and quote real
  // values themselves. Being noreturn, it lets the checks below use a pointer or optional right
  // after the failing test.
  [[noreturn]] void fail(const std::string& subject, const std::string& expected, const std::string& actual) const {
    throw ExpectFailed{line, "expected " + subject + " " + inQuotes(expected) + ", got " + actual};
  }
  void check(const std::string& subject, const std::string& expected, const std::string& actual) const {
    if (expected != actual) fail(subject, expected, inQuotes(actual));
  }

  void operator()(const SetApplication& a) const { rt.setApplication(a.rect); }
  void operator()(const OpenForm& a) const { rt.open(a.form); }
  // Without an object the form's own method is called. When the parser could not tell an object
  // from an argument and the path finds nothing, the two words trade roles: the object word
  // becomes the method and the method word its argument. If the path finds several objects, the
  // last branch runs and objectAt throws, listing them.
  void operator()(const CallMethod& a) const {
    Form& form = formNamed(rt, a.form);
    std::vector<Value> args;
    if (a.arg) args.push_back(*a.arg);
    Value result;
    if (!a.object) {
      result = form.call(a.method, std::move(args));
    } else if (a.objectOrArgument && objectsAt(form, *a.object).empty()) {
      result = form.call(*a.object, {Value(a.method)});  // no such object: the form's method and its argument
    } else {
      result = objectAt(form, *a.object).call(a.method, std::move(args));
    }
    // Set only once the call has returned, so a call that throws leaves the earlier value. If
    // nested loops run further calls meanwhile, the outer one writes last.
    lastCalled = valueText(result);
  }
  void operator()(const SendAction& a) const {
    Form& form = formNamed(rt, a.target.form);
    objectAt(form, a.target.path).broadcastAction(a.id);
  }
  void operator()(const CloseForm& a) const { formNamed(rt, a.form).close(); }
  void operator()(const SetToday& a) const { rt.setToday(a.date); }
  void operator()(const PointerAt& a) const { rt.pointerTo(a.screen); }
  void operator()(const PointerOnObject& a) const {
    Form& form = formNamed(rt, a.target.form);
    rt.pointerTo(pointFor(form, objectAt(form, a.target.path), a.offset));
  }
  void operator()(const PressButton& a) const { rt.mouseButton(a.down, a.right); }
  void operator()(const Click& a) const {
    Form& form = formNamed(rt, a.target.form);
    // The pointer must be on the object before the button goes down, since mouseButton takes no
    // position.
    rt.pointerTo(pointFor(form, objectAt(form, a.target.path), std::nullopt));
    rt.mouseButton(true);
    rt.mouseButton(false);
  }
  void operator()(const PressKey& a) const { rt.key(a.key); }
  void operator()(const TypeText& a) const {
    // The loop has no step of its own: keyForCharacter moves at past the character it read, which
    // may take several bytes.
    for (std::size_t at = 0; at < a.text.size();) rt.key(keyForCharacter(a.text, at));
  }
  // advanceTo takes a moment, not a duration: at 500 with ms 250 it is given 750.
  void operator()(const AdvanceClock& a) const { rt.advanceTo(rt.clock().now() + a.ms); }
  void operator()(const ChooseMenu& a) const {
    PopupMenu* menu = rt.openMenu();
    if (!menu) throw Error("no menu is open");
    // No choice means the menu is dismissed, which the empty result stands for.
    if (!a.choice) {
      menu->result = "";
      return;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
      // Spaces around items are ignored when matching and the first match wins, but the result is
      // the item's text with its spaces.
      if (trimmed(menu->items[i]) != trimmed(*a.choice)) continue;
      menu->highlighted = static_cast<int>(i);
      menu->result = menu->items[i];
      return;
    }
    throw Error("the menu has no item " + inQuotes(*a.choice) + " (it has " + inQuotes(joined(menu->items)) + ")");
  }
  void operator()(const CloseMessage&) const {
    MessageBox* box = rt.openMessageBox();
    if (!box) throw Error("no message box is open");
    box->closed = true;
  }
  void operator()(const WriteScreenshot& a) const { hooks.screenshot(a.file); }
  void operator()(const WriteDump& a) const {
    std::ofstream out(a.file, std::ios::binary);
    out << dumpState(rt).dump(2) << '\n';
    // One test after writing also covers a file that could not be opened, since output to such a
    // stream leaves it failed.
    if (!out) throw Error("dump: cannot write \"" + a.file.string() + "\"");
  }
  void operator()(const ExpectProperty& a) const {
    Form& form = formNamed(rt, a.target.form);
    Object& o = objectAt(form, a.target.path);
    check(form.fileName() + " " + pathOf(o) + " " + std::string(propertyName(a.property)), a.expected,
          actualValue(a.property, o));
  }
  void operator()(const ExpectReturned& a) const {
    Form& form = formNamed(rt, a.form);
    std::string subject = form.fileName() + " returned";
    if (!form.lastReturned()) fail(subject, a.expected, "nothing (no FormReturn yet)");
    check(subject, a.expected, valueText(*form.lastReturned()));
  }
  void operator()(const ExpectObserved& a) const {
    switch (a.what) {
      case Observed::Status: return check("status", a.expected, rt.status());
      case Observed::Bubble: return check("bubble", a.expected, rt.bubble());
      case Observed::Called: return check("the last call's value", a.expected, lastCalled);
      case Observed::Message: {
        MessageBox* box = rt.openMessageBox();
        if (!box) fail("message", a.expected, "no message box");
        return check("message", a.expected, box->title);
      }
      case Observed::Menu: {
        PopupMenu* menu = rt.openMenu();
        if (!menu) fail("menu", a.expected, "no menu");
        std::vector<std::string> expected;
        std::size_t start = 0;
        while (true) {
          std::size_t comma = a.expected.find(',', start);
          // Without a further comma, comma is npos and the count is huge, which substr cuts at the
          // end of the text. "Cut, Copy" gives "Cut" from 0 to 3, then " Copy" from 4, trimmed to
          // "Copy".
          expected.push_back(trimmed(a.expected.substr(start, comma - start)));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        std::vector<std::string> actual;
        for (const auto& item : menu->items) actual.push_back(trimmed(item));
        if (expected != actual) fail("menu", a.expected, inQuotes(joined(menu->items)));
        return;
      }
    }
  }
};

}  // namespace

bool Player::deliverNext(Runtime& runtime) {
  if (next_ == steps_.size()) return false;
  // next_ moves on before the step runs, because the step may start a nested loop that calls
  // deliverNext again; otherwise that loop would get the same step. The reference stays valid
  // since steps_ isn't changed while playing.
  const Step& step = steps_[next_++];
  line_ = step.line;
  perform(runtime, step);
  return true;
}

void Player::perform(Runtime& runtime, const Step& step) {
  // A failure of the runtime on this line is a script error; it must not reach the form
  // code whose nested loop asked for this line.
  try {
    // std::visit picks the operator by the action's type, so a new action type without one doesn't
    // compile.
    std::visit(Perform{runtime, hooks_, step.line, lastCalled_}, step.action);
  } catch (const Error& e) {
    throw ScriptError{step.line, e.what()};
  } catch (const std::exception& e) {
    throw ScriptError{step.line, e.what()};
  }
}

}  // namespace rt::script
