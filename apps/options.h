#pragma once
// A command line read as GNU tools read theirs, from a table of options: "--name value"
// and "--name=value", "-x" for an option with a short form, "--" ends the options. The
// same table gives the option list that --help prints, so a new option is one more row.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace apps {

struct OptionSpec {
  std::string name;       // "--date"
  char shortName = 0;     // 'h' for -h; 0: none
  std::string valueName;  // what the value is, for --help ("M/D/Y"); empty: takes no value
  std::string help;       // one line for --help; empty: left out of the list
  // Takes the option's value ("" for an option without one).
  std::function<void(const std::string& value)> apply;
};

// Applies the options in the order given. Returns the words that are not options (all of
// them after "--"). Throws std::invalid_argument naming the word that is wrong: an unknown
// option, a value missing, a value given to an option that takes none.
std::vector<std::string> parseCommandLine(const std::vector<std::string>& args, const std::vector<OptionSpec>& options);

// The options with their help lines, one per line, the help aligned after the names.
std::string optionList(const std::vector<OptionSpec>& options);

// A word of the command line as an error shows it, so that the error stays one short
// line: control characters as \xNN, and past 64 bytes cut at a character's start with
// its length said ("aaa... (100000 bytes)").
std::string shownArgument(std::string_view word);

}  // namespace apps
