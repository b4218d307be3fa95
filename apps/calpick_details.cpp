/*
 * Turns a details file into day texts sorted by date and hands them to the picker. readDetails
 * gathers the bytes under a size bound and passes them to readDetailsText, which cuts them into
 * lines, splits each into a date and a text, and collects the texts in a map keyed by date. The
 * first bad line ends the reading with an exception, so the caller gets the whole list or none of
 * it. markDays is a separate last step and needs an open picker form.
 */
#include "apps/calpick_details.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>

#include "apps/calpick_dates.h"
#include "apps/options.h"
#include "picker/marked_days.h"
#include "runtime/form.h"

namespace apps {
namespace {

constexpr std::string_view kBlanks = " \t";

// How many words a date takes: one in calpick's own forms, as many as the pattern has
// ("%d %b %Y" takes three).
std::size_t wordsOfDate(const std::optional<std::string>& inputFormat) {
  if (!inputFormat) return 1;
  std::size_t words = 0;
  for (std::size_t at = inputFormat->find_first_not_of(kBlanks); at != std::string::npos;
       at = inputFormat->find_first_not_of(kBlanks, inputFormat->find_first_of(kBlanks, at)))
    ++words;
  // A pattern of blanks alone counts no words, yet the line splitter needs at least one to take.
  return std::max<std::size_t>(words, 1);
}

// The file's name whole, as a person finds the file by it (a path is bounded anyway),
// with control characters shown as "?" so that one error stays one line.
std::string fileName(const std::filesystem::path& file) {
  std::string name = file.string();
  // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below 0x20
  // and turn a UTF-8 name into question marks.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return name;
}

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  // Without this exit substr would start at npos and throw std::out_of_range.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::vector<MarkedDay> readDetailsText(const std::string& text, const std::string& name,
                                       const std::optional<std::string>& inputFormat, rt::Date today) {
  std::string_view rest(text);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a byte-order mark some editors write
  const std::size_t dateWords = wordsOfDate(inputFormat);
  std::map<rt::Date, std::string> days;
  for (int number = 1; !rest.empty(); ++number) {
    auto fail = [&](const std::string& why) {
      std::string where = name;
      where += ':';
      where += std::to_string(number);
      where += ": ";
      where += why;
      throw std::invalid_argument(where);
    };
    if (number > MaxDetailsLines) fail("a details file has at most " + std::to_string(MaxDetailsLines) + " lines");
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // After a last line without a newline, end + 1 would wrap to 0 and the loop would never
    // advance.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > MaxDetailsLineBytes)
      fail("the line is longer than " + std::to_string(MaxDetailsLineBytes) + " bytes");
    line = trimmed(line);
    if (line.empty() || line.starts_with('#')) continue;
    // Each round skips blanks, then one word, and stops at the blank after it: with three date
    // words, "1 May 1994 Trip" gives 1, 5, 10. A line with no blank after its date ends at npos,
    // so all of it goes to readDate and the text is empty.
    std::size_t split = 0;
    for (std::size_t w = 0; w < dateWords && split != std::string_view::npos; ++w)
      split = line.find_first_of(kBlanks, line.find_first_not_of(kBlanks, split));
    const std::string_view dateText = line.substr(0, split);
    const std::string_view dayText = split == std::string_view::npos ? std::string_view() : trimmed(line.substr(split));
    const auto date = readDate(dateText, inputFormat, today);
    const auto shownFormat = inputFormat ? std::optional(shownArgument(*inputFormat)) : std::nullopt;
    if (!date) fail(shownArgument(dateText) + " is not a date (" + acceptedForms(shownFormat) + ")");
    if (std::string why = picker::MarkedDays::refusal(dayText); !why.empty()) fail(why);
    // The entry is made even when the text is empty, so a date alone still yields a day.
    std::string& kept = days[*date];
    if (!kept.empty() && !dayText.empty()) kept += '\n';
    kept += dayText;
  }
  std::vector<MarkedDay> out;
  out.reserve(days.size());
  for (auto& [date, dayText] : days) out.push_back({date, std::move(dayText)});
  return out;
}

std::vector<MarkedDay> readDetails(const std::filesystem::path& file, const std::optional<std::string>& inputFormat,
                                   rt::Date today) {
  const std::string name = fileName(file);
  auto fail = [&](const std::string& why) { throw std::invalid_argument("--details " + name + ": " + why); };
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) fail("it is a directory");
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(std::string("cannot read it: ") + std::strerror(errno));
  // Read in pieces up to the bound: the file may be a device or a pipe without end.
  std::string text;
  char buffer[65536];
  // The last, short piece sets failbit but still has a gcount, so it is kept; the next round reads
  // nothing and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (text.size() + static_cast<std::size_t>(in.gcount()) > MaxDetailsBytes)
      fail("it is larger than " + std::to_string(MaxDetailsBytes) + " bytes");
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) fail(std::string("cannot read it: ") + std::strerror(errno));
  return readDetailsText(text, "--details " + name, inputFormat, today);
}

void markDays(rt::Form& picker, const std::vector<MarkedDay>& days) {
  for (const MarkedDay& d : days) picker.call("MarkDay", {rt::Value(d.date), rt::Value(d.text)});
}

}  // namespace apps
