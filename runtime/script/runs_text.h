#pragma once
// The text form of a text's runs, as `expect FORM OBJECT runs` reads and prints them:
// each run as its quoted text, face, size in points, weight, "emphasis" when it has one,
// and colour, joined by "; " ("none" when the text has no runs):
//
//   "Ctrl+Right" Arial 8 bold Black; " next month" Small Fonts 7 normal 0,0,255

#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Object;
}

namespace rt::script {

std::string runsText(const Object& o);
// The same text form of what a script wrote (colours by name, words in any case);
// nullopt when it is not one.
std::optional<std::string> canonicalRuns(std::string_view text);

}  // namespace rt::script
