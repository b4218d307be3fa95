// Arbitrary bytes as a form file: the loader either builds a form that the runtime can
// open, show, hit-test, tab through and dump, or rejects the text with one rt::Error that
// names the file and a line and column inside it. Anything else (a crash, another
// exception, a message without its place, a half-loaded form left open) stops the fuzzer.
// On the way the fast JSON scanner is held to nlohmann's parser: the same tree where it
// takes the text, and a refusal of that parser's declined.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/constants.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/formfile/json_scan.h"
#include "runtime/formfile/json_tree.h"
#include "runtime/formfile/loader.h"
#include "runtime/runtime.h"
#include "runtime/script/dump.h"

namespace {

constexpr std::string_view Label = "Fuzz.form";

[[noreturn]] void fault(const std::string& what, std::string_view input) {
  std::fprintf(stderr, "formfile fuzz: %s\ninput (%zu bytes):\n%.*s\n", what.c_str(), input.size(),
               static_cast<int>(input.size()), input.data());
  std::abort();
}

// A decimal number at `at`, moving past it; nullopt when none is there.
std::optional<unsigned long> numberAt(const std::string& s, std::size_t& at) {
  const std::size_t start = at;
  unsigned long n = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - start < 12)
    n = n * 10 + static_cast<unsigned long>(s[at++] - '0');
  if (at == start) return std::nullopt;
  return n;
}

// "Fuzz.form:LINE:COLUMN: reason", with the line and column inside the text: the user is
// sent to that place. (No std::regex: its matcher recurses once per character and
// overflows the stack on the long messages the fuzzer provokes.)
void checkPlace(const std::string& message, std::string_view text) {
  const std::string file = std::string(Label) + ":";
  // A library no program registered is named with the form object's line, not a column.
  if (message.starts_with(file) && message.find(": library \"") != std::string::npos &&
      message.ends_with("\" is not available"))
    return;
  if (!message.starts_with(file)) fault("error without the file's name: " + message, text);
  std::size_t at = file.size();
  const auto line = numberAt(message, at);
  if (!line || at >= message.size() || message[at++] != ':') fault("error without a line: " + message, text);
  const auto column = numberAt(message, at);
  if (!column || message.compare(at, 2, ": ") != 0 || message.size() == at + 2)
    fault("error without a column and a reason: " + message, text);
  std::size_t lineStart = 0;
  for (unsigned long l = 1; l < *line; ++l) {
    lineStart = text.find('\n', lineStart);
    if (lineStart == std::string_view::npos) fault("line past the end of the text: " + message, text);
    ++lineStart;
  }
  std::size_t lineEnd = text.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  if (*column < 1 || *column > lineEnd - lineStart + 1) fault("column outside its line: " + message, text);
}

void checkScanner(std::string_view text) {
  const std::optional<rt::formfile::JsonNode> scanned = rt::formfile::scanJson(text);
  if (!scanned) return;
  try {
    if (*scanned != rt::formfile::parseJsonWithNlohmann(text))
      fault("the scanner built another tree than nlohmann's parser", text);
  } catch (const rt::formfile::SourceError& e) {
    fault("the scanner took a text nlohmann's parser refuses: " + e.message, text);
  }
}

// What a user does with a form that opened: look at it, point into it, tab through it.
void exercise(rt::Runtime& runtime, rt::Form& form, std::string_view text) {
  const rt::Rect at = form.position();
  for (int i = 0; i <= 4; ++i) {
    runtime.pointerTo({at.x + at.w / 4 * i, at.y + at.h / 4 * i});
    runtime.mouseButton(true);
    runtime.mouseButton(false);
  }
  for (int i = 0; i < 8; ++i) form.cycleFocus(i % 3 == 2);
  runtime.key({rt::VK_Right, "", {}});
  runtime.key({0, "x", {}});
  runtime.sleep();
  (void)rt::dumpState(runtime).dump();
  if (!runtime.errors().empty()) fault("the runtime reported: " + runtime.errors().front(), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkScanner(text);
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  rt::Form* form = nullptr;
  try {
    form =
        &runtime.openBuilt("Fuzz", "/fuzz/Fuzz.form", [&](rt::Form& f) { rt::loadFormText(f, text, Label, "/fuzz"); });
  } catch (const rt::Error& e) {
    checkPlace(e.what(), text);
    if (!runtime.forms().empty()) fault("a rejected form was left open", text);
    return 0;
  }
  exercise(runtime, *form, text);
  form->close();
  if (!runtime.forms().empty()) fault("the form did not close", text);
  return 0;
}
