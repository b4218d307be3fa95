#pragma once
// A session script read into steps, one per action line, before anything runs, so that a
// mistake on line 40 is reported before line 1 has touched the forms.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/clock.h"
#include "runtime/geometry.h"
#include "runtime/runtime.h"
#include "runtime/script/properties.h"
#include "runtime/value.h"

namespace rt::script {

// The largest script, as form files are bounded: so many bytes, and so many lines.
inline constexpr std::size_t MaxScriptBytes = std::size_t{16} * 1024 * 1024;
inline constexpr int MaxScriptLines = 1'000'000;

// A mistake in the script: a line it cannot read, or an action that cannot be performed
// (no such form or object, no menu open). Deliberately not an rt::Error nor a
// std::exception: form code catches those, and this must unwind every nested loop.
struct ScriptError {
  int line;
  std::string reason;
};

// An `expect` that did not hold; unwinds like ScriptError.
struct ExpectFailed {
  int line;
  std::string message;
};

// FORM OBJECT as the script wrote them.
struct ObjectRef {
  std::string form;
  std::string path;  // names joined by "."
};

struct SetApplication {
  Rect rect;
};
struct OpenForm {
  std::string form;
};
// `call FORM [OBJECT] METHOD [ARG]`: no object means the form's own.
struct CallMethod {
  std::string form;
  std::optional<std::string> object;  // a path, as in ObjectRef
  std::string method;
  std::optional<Value> arg;
  // "call FORM A B" reads two ways: A is an object and B its method, or A is the form's
  // method and B its string argument. The first holds when A names an object of the form.
  bool objectOrArgument = false;
};
// An `action` event with this id to the object and everything inside it, as
// BroadCastAction sends it.
struct SendAction {
  ObjectRef target;
  int id;
};
struct CloseForm {
  std::string form;
};
struct SetToday {
  Date date;
};
struct PointerAt {
  Point screen;
};
// At the object's centre, or at `offset` from its top-left corner.
struct PointerOnObject {
  ObjectRef target;
  std::optional<Point> offset;
};
struct PressButton {
  bool down;
  bool right;
};
struct Click {
  ObjectRef target;
};
struct PressKey {
  KeyInput key;
};
// One key a character, made as each is pressed: a long text costs no more than itself.
struct TypeText {
  std::string text;
};
struct AdvanceClock {
  Millis ms;
};
struct ChooseMenu {
  std::optional<std::string> choice;
};  // nullopt dismisses the menu
struct CloseMessage {};
struct WriteScreenshot {
  std::filesystem::path file;
};
struct WriteDump {
  std::filesystem::path file;
};
struct ExpectProperty {
  ObjectRef target;
  Property property;
  std::string expected;  // canonical text (see properties.h)
};
struct ExpectReturned {
  std::string form;
  std::string expected;
};
enum class Observed { Status, Menu, Message, Bubble, Called };
struct ExpectObserved {
  Observed what;
  std::string expected;
};

using Action = std::variant<SetApplication, OpenForm, CallMethod, SendAction, CloseForm, SetToday, PointerAt,
                            PointerOnObject, PressButton, Click, PressKey, TypeText, AdvanceClock, ChooseMenu,
                            CloseMessage, WriteScreenshot, WriteDump, ExpectProperty, ExpectReturned, ExpectObserved>;

struct Step {
  int line;
  Action action;
};

struct ParseOptions {
  bool canScreenshot = false;  // a renderer is there to paint
};

// Reads every line; throws ScriptError at the first one it cannot read, or at the line
// past MaxScriptLines.
std::vector<Step> parseScript(const std::string& text, const ParseOptions& options);

// The key a keyboard sends for the character of `text` at byte `at`, moving `at` past
// it: letters, digits and space as their keys (capitals with Shift), "\n" as Return,
// "\t" as Tab, anything else as a key that only types its character.
KeyInput keyForCharacter(std::string_view text, std::size_t& at);

// A value as messages show it: quoted, with \n, \t, \" and \\ escaped.
std::string inQuotes(std::string_view text);

}  // namespace rt::script
