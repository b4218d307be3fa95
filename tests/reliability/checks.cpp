#include "checks.h"

#include <charconv>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/color.h"
#include "runtime/date.h"
#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"

namespace reliability {
namespace {

constexpr int DayCells = 37;
// Input nests at most this deep: the session, a Wait on the picker, a popup menu in it.
// One more is allowed for a menu of a form opened during the Wait.
constexpr int MaxLoopDepth = 4;
// The picker's stall delay: this long after the last change the grid has caught up.
constexpr long SettleMs = 40;

void forEachObject(rt::Object& o, const std::function<void(rt::Object&)>& f) {
  f(o);
  for (const auto& c : o.children()) forEachObject(*c, f);
}

std::vector<rt::Form*> formsOf(const rt::Runtime& runtime, std::string_view file) {
  std::vector<rt::Form*> out;
  for (rt::Form* f : runtime.forms())
    if (rt::sameName(f->fileName(), file)) out.push_back(f);
  return out;
}

std::optional<int> wholeNumber(std::string_view s) {
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

std::optional<int> monthOfName(std::string_view moy) {
  for (int m = 1; m <= 12; ++m)
    if (rt::Date::fromYmd(2000, m, 1).moy() == moy) return m;
  return std::nullopt;
}

// The date the picker's texts show, or why they show none.
struct TextsDate {
  std::optional<rt::Date> date;
  std::string problem;
};

TextsDate datePickerShows(rt::Form& picker) {
  rt::Object* day = picker.find("day");
  rt::Object* month = picker.find("month");
  rt::Object* year = picker.find("year");
  if (!day || !month || !year) return {std::nullopt, "the picker has lost a date text"};
  auto d = wholeNumber(day->text());
  auto m = monthOfName(month->text());
  auto y = wholeNumber(year->text());
  const std::string shown = "\"" + day->text() + " " + month->text() + " " + year->text() + "\"";
  if (!d || !m || !y) return {std::nullopt, "the date texts read " + shown};
  try {
    return {rt::Date::fromYmd(*y, *m, *d), ""};
  } catch (const rt::Error&) {
    return {std::nullopt, "the date texts show no date: " + shown};
  }
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A date as the demo writes one, or nothing.
bool dateOrBlank(const std::string& text) {
  if (blank(text)) return true;
  auto d = rt::Date::tryParse(text);
  return d && d->text() == text;
}

std::string trimmed(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

bool isDateField(const rt::Object& o) { return o.kind() == rt::Kind::Field && rt::sameName(o.name(), "thedate"); }

std::string objectsWithTimers(const rt::Runtime& runtime) {
  std::string names;
  for (rt::Form* f : runtime.forms())
    forEachObject(f->root(), [&](rt::Object& o) {
      if (o.timerArmed()) names += (names.empty() ? "" : ", ") + f->fileName() + ":" + o.fullName();
    });
  return names;
}

}  // namespace

InputInfo Checks::before(const rt::Runtime& runtime, bool typing, bool returnKey, long waitedMs) const {
  InputInfo info;
  info.typed = typing;
  info.returnKey = returnKey;
  info.waitedMs = waitedMs;
  if (rt::Form* active = runtime.activeForm())
    if (rt::Object* focus = active->focus(); focus && isDateField(*focus)) info.keyedField = focus;
  return info;
}

std::optional<Violation> Checks::after(const rt::Runtime& runtime, const InputInfo& input) {
  if (runtime.errors().size() > errorsSeen_) return Violation{"error report", runtime.errors()[errorsSeen_]};
  if (runtime.loopDepth() > MaxLoopDepth)
    return Violation{"nested loops", std::to_string(runtime.loopDepth()) + " event loops are running"};

  // Time has passed with no button held: the stall timer has run out and no arrow repeats.
  const bool settled = input.waitedMs >= SettleMs && !runtime.leftDown();
  if (settled && runtime.nextTimerDue())
    return Violation{"timer left armed",
                     "with no button held, timers are still armed on " + objectsWithTimers(runtime)};

  std::map<std::uint64_t, PickerSeen> seenNow;
  for (rt::Form* picker : formsOf(runtime, "Calpick")) {
    PickerSeen seen = pickers_[picker->serial()];
    if (auto v = pickerTexts(*picker)) return v;
    if (seen.visible && !picker->visible())
      if (auto v = waitEnded(runtime, *picker)) return v;
    if (auto v = pickerPlace(runtime, *picker, seen)) return v;
    // A day click hands its date back before the highlight moves, and the caller hides the
    // picker at once: the grid is only promised while it can be seen.
    if (auto v = pickerGrid(*picker, settled && picker->visible())) return v;
    seenNow[picker->serial()] = seen;
  }
  pickers_ = std::move(seenNow);
  return dateFields(runtime, input);
}

std::optional<Violation> Checks::pickerTexts(rt::Form& picker) const {
  for (const char* name : {"day", "month", "year"}) {
    rt::Object* text = picker.find(name);
    rt::Object* shadow = picker.find(std::string(name) + "1");
    if (!text || !shadow) return Violation{"picker texts", std::string("no ") + name + " text or shadow"};
    if (text->text() != shadow->text())
      return Violation{"picker texts",
                       std::string(name) + " shows \"" + text->text() + "\", its shadow \"" + shadow->text() + "\""};
    if (shadow->fontColor() != rt::White) return Violation{"picker texts", std::string(name) + "1 is no longer White"};
  }
  if (auto shown = datePickerShows(picker); !shown.date) return Violation{"picker date", shown.problem};
  return std::nullopt;
}

std::optional<Violation> Checks::pickerGrid(rt::Form& picker, bool settled) const {
  std::vector<rt::Object*> lit;
  std::vector<rt::Object*> visible;
  for (int n = 1; n <= DayCells; ++n) {
    rt::Object* cell = picker.find("#s" + std::to_string(n));
    if (!cell) return Violation{"day cells", "no cell #s" + std::to_string(n)};
    if (cell->fill() == rt::White) lit.push_back(cell);
    if (cell->visible()) visible.push_back(cell);
  }
  if (lit.size() > 1)
    return Violation{"one lit cell",
                     std::to_string(lit.size()) + " day cells are lit, " + lit[0]->name() + " and " + lit[1]->name()};
  if (!settled) return std::nullopt;
  const rt::Date date = *datePickerShows(picker).date;
  if (static_cast<int>(visible.size()) != date.daysInMonth())
    return Violation{"grid settled", "the grid shows " + std::to_string(visible.size()) + " days for " + date.moy() +
                                         " " + std::to_string(date.year())};
  for (std::size_t i = 0; i < visible.size(); ++i)
    if (visible[i]->text() != std::to_string(i + 1))
      return Violation{"grid settled", "cell " + visible[i]->name() + " shows \"" + visible[i]->text() + "\" as day " +
                                           std::to_string(i + 1)};
  if (lit.size() != 1 || lit[0]->text() != std::to_string(date.day()))
    return Violation{"grid settled", "the lit cell is not day " + std::to_string(date.day())};
  return std::nullopt;
}

// Placed at the pointer, the picker lies inside the application window. A drag may take
// it partly out, but never so far that its weekday header, which drags it back, is lost.
std::optional<Violation> Checks::pickerPlace(const rt::Runtime& runtime, rt::Form& picker, PickerSeen& seen) const {
  const bool visible = picker.visible();
  if (visible && !seen.visible) {
    seen.shownAt = picker.position().origin();
    seen.dragged = false;
  } else if (visible && picker.position().origin() != seen.shownAt) {
    seen.dragged = true;
  }
  seen.visible = visible;
  if (!visible) return std::nullopt;
  const rt::Rect app = runtime.application();
  const rt::Rect window = picker.windowRect();
  if (!seen.dragged) {
    if (window.intersected(app) != window)
      return Violation{"picker inside", "the picker at " + std::to_string(window.x) + "," + std::to_string(window.y) +
                                            " is not inside the application window"};
    return std::nullopt;
  }
  rt::Object* header = picker.find("#Text76");
  if (!header) return Violation{"picker inside", "the picker has no weekday header"};
  const rt::Rect onScreen =
      header->rect().translated(picker.position().origin() + header->formPosition() - header->position());
  if (onScreen.intersected(app).empty())
    return Violation{"picker inside", "the dragged picker's header lies outside the application window"};
  return std::nullopt;
}

// The caller hid the picker: its Wait ended, with the date the texts show, and that date
// went into a field.
std::optional<Violation> Checks::waitEnded(const rt::Runtime& runtime, rt::Form& picker) const {
  // Escape or a press outside: the request ends without a date, the field keeps its own.
  if (picker.lastWaitCancelled()) return std::nullopt;
  const auto& returned = picker.lastReturned();
  const rt::Date* date = returned ? std::get_if<rt::Date>(&*returned) : nullptr;
  if (!date) return Violation{"wait ends with a date", "the picker was hidden without handing back a date"};
  const rt::Date shown = *datePickerShows(picker).date;
  if (*date != shown)
    return Violation{"wait ends with a date",
                     "the picker handed back " + date->text() + " while showing " + shown.text()};
  for (rt::Form* demo : formsOf(runtime, "Calshow")) {
    bool written = false;
    forEachObject(demo->root(),
                  [&](rt::Object& o) { written = written || (isDateField(o) && o.text() == date->text()); });
    if (!written) return Violation{"wait ends with a date", "no date field shows " + date->text()};
  }
  return std::nullopt;
}

std::optional<Violation> Checks::dateFields(const rt::Runtime& runtime, const InputInfo& input) {
  std::map<std::string, FieldSeen> seenNow;
  std::optional<Violation> broken;
  for (rt::Form* demo : formsOf(runtime, "Calshow")) {
    forEachObject(demo->root(), [&](rt::Object& field) {
      if (!isDateField(field) || broken) return;
      const std::string key = std::to_string(demo->serial()) + ":" + field.fullName();
      const std::string& text = field.text();
      const auto before = fields_.find(key);
      const bool known = before != fields_.end();
      // A line of several keys may move the focus on the way (a space that pushes the
      // focused Close button of a help window sends the rest to the demo's field).
      const bool typedHere = input.typed && (input.keyedField == &field || demo->focus() == &field);
      const bool changed = known && before->second.text != text;
      const bool returnHere = input.returnKey && input.keyedField == &field;
      const bool complaint = runtime.status().rfind("\"" + trimmed(text) + "\" is not a date", 0) == 0;
      seenNow[key] = {text, changed ? !typedHere : known && before->second.written};

      if (changed && !typedHere && !dateOrBlank(text))
        broken = Violation{"date field", field.fullName() + " was given \"" + text + "\", which is no date"};
      else if (returnHere && !dateOrBlank(text) && !complaint)
        broken =
            Violation{"typed text reported", field.fullName() + " holds \"" + text +
                                                 "\" after Return; the status line reads \"" + runtime.status() + "\""};
      // Return checks what the field holds: a date the demo wrote there must stand.
      else if (returnHere && !typedHere && known && before->second.written && !blank(before->second.text) &&
               (changed || complaint))
        broken = Violation{"written date reads back", field.fullName() + " held " + before->second.text +
                                                          ", as the demo wrote it; Return made it \"" + text +
                                                          "\" and the status line reads \"" + runtime.status() + "\""};
    });
  }
  fields_ = std::move(seenNow);
  return broken;
}

}  // namespace reliability
