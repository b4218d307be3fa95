/*
 * Matches command-line words against a table of options and formats the same table as help text.
 * The parser runs a row's callback as soon as its word is met and collects the other words as
 * operands. A bad word throws, and by then the callbacks of the options before it have run.
 */
#include "apps/options.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/utf8.h"

namespace apps {
namespace {

// Compares whole words, so the abbreviation "--da" does not find "--date". The result points into
// the caller's table.
const OptionSpec* find(const std::vector<OptionSpec>& options, const std::string& word) {
  for (const OptionSpec& o : options)
    if (word == o.name || (o.shortName && word == std::string{'-', o.shortName})) return &o;
  return nullptr;
}

// "-h, --help" or "    --date=M/D/Y".
std::string synopsis(const OptionSpec& o) {
  std::string s = o.shortName ? std::string{'-', o.shortName} + ", " : "    ";
  s += o.name;
  if (!o.valueName.empty()) s += "=" + o.valueName;
  return s;
}

}  // namespace

std::vector<std::string> parseCommandLine(const std::vector<std::string>& args,
                                          const std::vector<OptionSpec>& options) {
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    // A lone "-" is a word, as for GNU tools (standard input by convention).
    if (word.size() < 2 || word[0] != '-') {
      operands.push_back(word);
      continue;
    }
    // Only a long option is split, at its first "=": "--date=a=b" gives the value "a=b", while
    // "-d=5" is looked up whole.
    const std::size_t eq = word.starts_with("--") ? word.find('=') : std::string::npos;
    const std::string name = word.substr(0, eq);
    const OptionSpec* o = find(options, name);
    if (!o) throw std::invalid_argument(shownArgument(name) + ": unknown option");
    if (o->valueName.empty()) {
      if (eq != std::string::npos) throw std::invalid_argument(name + " takes no value");
      o->apply("");
    } else if (eq != std::string::npos) {
      o->apply(word.substr(eq + 1));
    } else {
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value (" + o->valueName + ")");
      // The next word is taken whatever it looks like, even "--"; the increment keeps the loop
      // from reading it again.
      o->apply(args[++i]);
    }
  }
  return operands;
}

std::string shownArgument(std::string_view word) {
  constexpr std::size_t shownBytes = 64;
  std::size_t cut = word.size();
  if (cut > shownBytes) {
    // word[cut] is the first byte left out. With a two-byte character at bytes 63 and 64, the cut
    // moves back to 63 and drops it whole.
    cut = shownBytes;
    while (cut > 0 && rt::continuationByte(word[cut])) --cut;
  }
  std::string shown;
  for (const char c : word.substr(0, cut)) {
    // Where char is signed, UTF-8 bytes above 0x7f would be negative and pass for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      constexpr std::string_view hex = "0123456789abcdef";
      shown += {'\\', 'x', hex[byte >> 4], hex[byte & 0xf]};
    } else {
      shown += c;
    }
  }
  if (cut < word.size()) shown += "... (" + std::to_string(word.size()) + " bytes)";
  return shown;
}

std::string optionList(const std::vector<OptionSpec>& options) {
  std::size_t width = 0;
  for (const OptionSpec& o : options)
    if (!o.help.empty()) width = std::max(width, synopsis(o).size());
  std::string list;
  for (const OptionSpec& o : options) {
    if (o.help.empty()) continue;
    std::string s = synopsis(o);
    // The width is the maximum over these same rows, so the subtraction cannot wrap: a synopsis of
    // 10 beside one of 16 gets 8 spaces.
    list += "  " + s + std::string(width - s.size() + 2, ' ') + o.help + "\n";
  }
  return list;
}

}  // namespace apps
