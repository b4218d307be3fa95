/*
 * Turns button text from the command line into labels, mnemonics and exit statuses. readButton
 * takes a value apart from its end, the status first and then the "!" tail, and labelled strips
 * the underscores from what remains or from the stock label it names. buttonRow then chooses
 * between the buttons given and a Cancel and OK pair.
 */
#include "apps/calpick_buttons.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "apps/options.h"

namespace apps {
namespace {

struct Stock {
  std::string_view name;  // after "gtk-" or "yad-"
  const char* label;
  int status;
};

// The stock buttons scripts of the other tool name; their statuses are that tool's.
constexpr std::array<Stock, 5> kStock{
    {{"ok", "_OK", 0}, {"cancel", "_Cancel", 1}, {"close", "_Close", 1}, {"yes", "_Yes", 0}, {"no", "_No", 1}}};

const Stock* stockNamed(std::string_view name) {
  // Both prefixes are four bytes long, which substr(4) below relies on.
  if (!name.starts_with("gtk-") && !name.starts_with("yad-")) return nullptr;
  for (const Stock& s : kStock)
    if (name.substr(4) == s.name) return &s;
  return nullptr;
}

}  // namespace

DialogButton labelled(const std::string& text, int status) {
  DialogButton b;
  b.status = status;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone "_" at the very end stays in the label.
    if (text[i] == '_' && i + 1 < text.size()) {
      ++i;
      // "__" is an underscore; the first other marked letter is the mnemonic.
      if (text[i] != '_' && !b.mnemonic) b.mnemonic = b.label.size();
    }
    b.label += text[i];
  }
  return b;
}

DialogButton readButton(const std::string& value, int place) {
  std::string label = value;
  std::optional<int> status;
  // The last colon counts: "At 9:30:4" is the label "At 9:30" with status 4.
  if (const std::size_t colon = label.rfind(':'); colon != std::string::npos) {
    const std::string digits = label.substr(colon + 1);
    // The three-digit limit comes before stoi, so it cannot overflow.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(digits) > MaxButtonStatus)
      throw std::invalid_argument("--button " + shownArgument(value) + ": not an exit status after the colon (0 to " +
                                  std::to_string(MaxButtonStatus) + "); a button runs no command");
    status = std::stoi(digits);
    label.erase(colon);
  }
  // Without a "!", find gives npos, at which erase would throw; min makes it the label's end.
  label.erase(std::min(label.find('!'), label.size()));
  if (const Stock* stock = stockNamed(label)) return labelled(stock->label, status.value_or(stock->status));
  if (!status && place > MaxButtonStatus)
    throw std::invalid_argument("--button " + shownArgument(value) + ": more buttons than exit statuses; give it one");
  DialogButton b = labelled(label, status.value_or(place));
  if (b.label.empty()) throw std::invalid_argument("--button " + shownArgument(value) + ": the button has no label");
  return b;
}

std::vector<DialogButton> buttonRow(const ButtonOptions& options) {
  if (options.none) return {};
  if (!options.buttons.empty()) return options.buttons;
  if (!options.okLabel && !options.cancelLabel) return {};
  // Either option alone brings both buttons, the other with its default label.
  return {labelled(options.cancelLabel.value_or("_Cancel"), 1), labelled(options.okLabel.value_or("_OK"), 0)};
}

}  // namespace apps
