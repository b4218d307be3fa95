/*
 * Writes a text's runs as one line, and rewrites a script's version of that line into the same
 * spelling so that the two compare as strings. runsText starts from an object and canonicalRuns
 * from written text, but both build their output with runText, which keeps order, spacing and
 * escapes alike. canonicalRuns unescapes each quoted text itself, passes what follows, up to the
 * next ";", to looks, and returns nullopt at the first part that does not fit.
 */
#include "runtime/script/runs_text.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "runtime/color.h"
#include "runtime/object.h"
#include "runtime/script/script.h"

namespace rt::script {
namespace {

std::string runText(std::string_view text, const Font& f, Color c) {
  std::string s = inQuotes(text) + " " + f.face + " " + std::to_string(f.points) + (f.bold ? " bold" : " normal");
  if (f.emphasis) s += " emphasis";
  return s + " " + colorText(c);
}

// The words are views into s and must not outlive it. Repeated spaces yield no empty words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = s.find(' ', i);
    if (end == std::string_view::npos) end = s.size();
    out.push_back(s.substr(i, end - i));
    i = end;
  }
  return out;
}

// FACE SIZE WEIGHT [emphasis] COLOUR, read from the right, since a face may hold spaces.
std::optional<std::pair<Font, Color>> looks(std::string_view description) {
  std::vector<std::string_view> w = words(description);
  if (w.size() < 4) return std::nullopt;
  auto colour = parseColor(w.back());
  if (!colour) return std::nullopt;
  w.pop_back();
  Font f;
  f.emphasis = sameName(w.back(), "emphasis");
  if (f.emphasis) w.pop_back();
  // Counted again because "emphasis" may have used up a word: "8 bold emphasis Black" has four
  // words but no face.
  if (w.size() < 3) return std::nullopt;
  if (sameName(w.back(), "bold")) f.bold = true;
  else if (!sameName(w.back(), "normal")) return std::nullopt;
  w.pop_back();
  std::string_view size = w.back();
  auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), f.points);
  if (ec != std::errc() || end != size.data() + size.size() || f.points <= 0) return std::nullopt;
  w.pop_back();
  // Whatever is left is the face, joined by single spaces: "Small Fonts 7 normal 0,0,255" leaves
  // "Small" and "Fonts".
  f.face.clear();
  for (std::string_view part : w) f.face += (f.face.empty() ? "" : " ") + std::string(part);
  return std::pair{f, *colour};
}

}  // namespace

std::string runsText(const Object& o) {
  if (o.runs().empty()) return "none";
  std::string s;
  const std::string& text = o.text();
  for (const TextRun& r : o.runs()) {
    // substr throws when the start lies past the end, so a run starting at 9 in a text of 5 is
    // clamped to 5 and prints as "". A length that is too long is cut by substr itself.
    std::size_t start = std::min(r.start, text.size());
    s += (s.empty() ? "" : "; ") + runText(std::string_view(text).substr(start, r.length), r.font, r.color);
  }
  return s;
}

std::optional<std::string> canonicalRuns(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  if (sameName(text.substr(i, text.find_last_not_of(' ') - i + 1), "none")) return "none";
  std::string out;
  while (true) {
    // The run's text, quoted, with the escapes of scripts.
    if (i >= text.size() || text[i] != '"') return std::nullopt;
    std::string written;
    for (++i;; ++i) {
      if (i >= text.size()) return std::nullopt;
      char c = text[i];
      if (c == '"') break;
      if (c != '\\') {
        written += c;
        continue;
      }
      if (++i >= text.size()) return std::nullopt;
      switch (text[i]) {
        case 'n': written += '\n'; break;
        case 't': written += '\t'; break;
        case '"': written += '"'; break;
        case '\\': written += '\\'; break;
        default: return std::nullopt;
      }
    }
    // i stands on the closing quote and steps over it here. Any ";" inside the quotes is already
    // behind, so the next one found ends this run.
    std::size_t end = text.find(';', ++i);
    auto parsed = looks(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    if (!parsed) return std::nullopt;
    out += (out.empty() ? "" : "; ") + runText(written, parsed->first, parsed->second);
    if (end == std::string_view::npos) return out;
    i = text.find_first_not_of(' ', end + 1);
    // A ";" promises another run, so a list that ends in one is refused.
    if (i == std::string_view::npos) return std::nullopt;
  }
}

}  // namespace rt::script
