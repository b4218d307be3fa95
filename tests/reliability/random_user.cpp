/*
 * Makes up one session-script line at a time from a seeded generator and from what the runtime
 * shows at that moment. next() first deals with an open message box, an open menu or a missing
 * demo form, then takes the front of the planned_ queue, and otherwise draws a single line. plan()
 * fills that queue with a whole gesture, using target() or named() to choose an object and
 * pointAt() to turn it into coordinates. The draws share one generator, so adding, removing or
 * reordering a draw changes the lines that follow for a given seed.
 */
#include "random_user.h"

#include <string_view>

#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"
#include "runtime/script/script.h"

namespace reliability {
namespace {

// Keys a user of the demo and the picker presses, modifiers included.
const std::vector<std::string> kKeys{
    "Return",
    "Escape",
    "Tab",
    "Shift+Tab",
    "Space",
    "Backspace",
    "Delete",
    "Left",
    "Right",
    "Up",
    "Down",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "F1",
    "Alt+Space",
    "Ctrl+Left",
    "Ctrl+Right",
    "Ctrl+Up",
    "Ctrl+Down",
    "Ctrl+Home",
    "Ctrl+End",
    "Ctrl+PageUp",
    "Ctrl+PageDown",
    "Ctrl+Return",
    "Shift+PageUp",
    "Shift+PageDown",
    "Shift+Home",
    "Shift+End",
    "Shift+Left",
    "A",
    "1",
    "Ctrl+A",
};

// Texts typed into date fields: dates in every accepted form, and what is not a date.
const std::vector<std::string> kTexts{
    "10/1/1994", "2/29/1996", "12/31/9999",      "1/1/1",     "01/01/0001", " 10 / 01 / 1994 ", "3/4/44",
    "1/1/95",    "2/30/1995", "13/45/1995",      "1/1/10000", "0/0/0",      "1/2/345",          "abc",
    "10/1",      "//",        "99999999999/1/1", "1/1/-5",    "2/29/1900",
};

// Several values lie just below, at and just above 40 and 400, so that waits end on both sides of
// those times.
const std::vector<int> kWaits{1, 5, 20, 39, 40, 41, 100, 399, 400, 405, 1000};

const std::vector<std::string> kArrows{"RightBit", "LeftBit", "RightBit1", "LeftBit1"};
// The demo's date fields and the buttons of their boxes.
const std::vector<std::string> kFields{"#Box34.thedate", "fred.thedate", "Box3.thedate", "Box1.thedate"};
const std::vector<std::string> kButtons{"#Button35", "#Button51", "#Button43", "#Button47"};

// How often users aim at each kind of object.
int weightOf(const rt::Object& o) {
  // The name is tested before the kind, so a day cell weighs 3 whatever kind of object it is.
  const std::string_view name = o.name();
  if (name.starts_with("#s") || name.starts_with("#S")) return 3;  // day cells
  switch (o.kind()) {
    case rt::Kind::Button:
    case rt::Kind::Field:
    case rt::Kind::Bitmap: return 4;
    case rt::Kind::Text: return 2;
    // Weight 0 keeps the object itself out of the draw; target() still goes on to its children.
    case rt::Kind::Form:
    case rt::Kind::Line: return 0;
    default: return 1;
  }
}

}  // namespace

// Picks a pixel in the part of the object that lies inside the application window. With x = 100
// and a width of 20 the result is 100 to 119, as below() stays under its argument. An empty area
// has no pixel to offer, and below(0) would divide by zero, hence the fallback.
std::string RandomUser::pointAt(const rt::Runtime& runtime, const rt::Object& o) {
  const rt::Rect area = o.screenRect().intersected(runtime.application());
  if (area.empty()) return pointAnywhere(runtime);
  return "pointer " + std::to_string(area.x + below(area.w)) + " " + std::to_string(area.y + below(area.h));
}

// The host only reports the pointer inside the application window.
std::string RandomUser::pointAnywhere(const rt::Runtime& runtime) {
  const rt::Rect app = runtime.application();
  return "pointer " + std::to_string(app.x + below(app.w)) + " " + std::to_string(app.y + below(app.h));
}

// A weighted draw in two passes: collect the candidates and the sum of their weights, then walk
// the list until the drawn number falls within one candidate's share.
const rt::Object* RandomUser::target(const rt::Runtime& runtime) {
  std::vector<std::pair<const rt::Object*, int>> candidates;
  int total = 0;
  auto visit = [&](auto&& self, const rt::Object& o) -> void {
    // Returning here also skips everything inside a hidden object.
    if (!o.visible()) return;
    if (int w = weightOf(o); w > 0 && !o.screenRect().empty()) {
      candidates.emplace_back(&o, w);
      total += w;
    }
    for (const auto& c : o.children()) self(self, *c);
  };
  for (rt::Form* f : runtime.forms())
    if (f->visible() && runtime.acceptsInput(*f)) visit(visit, f->root());
  // Nothing to aim at, and below() must not be given 0.
  if (total == 0) return nullptr;
  // With weights 3, 4 and 2 the total is 9. A draw of 5 is not under 3, so it drops to 2, which is
  // under 4: the second object is taken.
  for (int r = below(total); const auto& [o, w] : candidates) {
    if (r < w) return o;
    r -= w;
  }
  return nullptr;
}

// `path` is names joined by ".", each inside the one before, as scripts write them.
const rt::Object* RandomUser::named(const rt::Runtime& runtime, std::string_view form, std::string_view path) const {
  for (rt::Form* f : runtime.forms()) {
    // The search goes on to the next form, since another one with the same file name may be
    // visible and take input.
    if (!rt::sameName(f->fileName(), form) || !f->visible() || !runtime.acceptsInput(*f)) continue;
    const auto dot = path.find('.');
    // For "Box3.thedate" the dot is at 4: find() gets "Box3", then findInside() gets the text from
    // 5 to the end. Without a dot, substr() gives the whole path and the loop does not run.
    rt::Object* o = f->find(path.substr(0, dot));
    for (auto rest = dot; o && rest != std::string_view::npos;) {
      const auto next = path.find('.', rest + 1);
      o = o->findInside(path.substr(rest + 1, next == std::string_view::npos ? next : next - rest - 1));
      rest = next;
    }
    if (o && o->shown()) return o;
  }
  return nullptr;
}

// One draw from 0 to 99 selects the gesture by range, so a click has 20 chances in 100 and a drag
// 8. From 62 up, or when the wanted object is not shown, nothing is planned and next() makes a
// single line instead. Assigning to planned_ discards what it held, so the queue must be empty on
// entry. Coordinates are fixed now, even if the object moves before the line is performed.
void RandomUser::plan(const rt::Runtime& runtime) {
  const int choice = below(100);
  if (choice < 20) {  // a click on something
    if (const rt::Object* o = target(runtime)) planned_ = {pointAt(runtime, *o), "down", "up"};
  } else if (choice < 28) {  // drag the picker by its weekday header
    if (const rt::Object* header = named(runtime, "Calpick", "#Text76")) {
      planned_ = {pointAt(runtime, *header), "down"};
      const rt::Rect app = runtime.application();
      // Counts from below(4) down to 0, which gives one to four moves before the release.
      for (int i = below(4); i >= 0; --i) {
        planned_.push_back("pointer " + std::to_string(app.x + below(app.w)) + " " +
                           std::to_string(app.y + below(app.h)));
      }
      planned_.push_back("up");
    }
  } else if (choice < 36) {  // hold an arrow down and let it repeat
    // The button stays down for the sum of two separate draws, such as 400 + 41 = 441 ms.
    if (const rt::Object* arrow = named(runtime, "Calpick", pick(kArrows)))
      planned_ = {pointAt(runtime, *arrow), "down", "wait " + std::to_string(pick(kWaits)),
                  "wait " + std::to_string(pick(kWaits)), "up"};
  } else if (choice < 46) {  // type into a date field, and mostly press Return
    if (const rt::Object* field = named(runtime, "Calshow", pick(kFields))) {
      planned_ = {pointAt(runtime, *field), "down", "up"};
      if (chance(30)) planned_.push_back("key End");
      // Between 0 and 11 presses, so the typed text may replace the old date or be mixed with what
      // is left of it.
      for (int i = below(12); i > 0; --i) planned_.push_back("key Backspace");
      planned_.push_back("type " + rt::script::inQuotes(pick(kTexts)));
      if (chance(75)) planned_.push_back("key Return");
    }
  } else if (choice < 54) {  // the button of a date box: a request to the picker
    if (const rt::Object* button = named(runtime, "Calshow", pick(kButtons)))
      planned_ = {pointAt(runtime, *button), "down", "up"};
  } else if (choice < 58) {  // the help bubble
    if (const rt::Object* o = target(runtime)) planned_ = {pointAt(runtime, *o), "down right", "up right"};
  } else if (choice < 62) {  // close a help window
    if (const rt::Object* close = named(runtime, "Calhint", "#Button6"))
      planned_ = {pointAt(runtime, *close), "down", "up"};
  }
}

std::string RandomUser::next(const rt::Runtime& runtime) {
  // Answered often but not always, so other input also arrives while the box is open. Planned
  // lines stay queued and go on afterwards.
  if (runtime.openMessageBox() && chance(70)) return "ok";
  if (rt::PopupMenu* menu = runtime.openMenu(); menu && chance(60)) {
    // The empty list must be caught before pick(), which would take a remainder by zero.
    if (chance(20) || menu->items.empty()) return "menu -";
    return "menu " + rt::script::inQuotes(pick(menu->items));
  }
  if (!runtime.formNamed("Calshow") && chance(90)) return "open Calshow";

  // A new gesture starts only when the last one is used up; the other 40 in 100 give a loose line.
  if (planned_.empty() && chance(60)) plan(runtime);
  std::string line;
  if (!planned_.empty()) {
    line = planned_.front();
    planned_.pop_front();
  } else {
    const int choice = below(100);
    if (choice < 25) {
      const rt::Object* o = target(runtime);
      line = o ? pointAt(runtime, *o) : pointAnywhere(runtime);
    } else if (choice < 30) {
      line = pointAnywhere(runtime);
    } else if (choice < 45) {
      line = leftDown_ ? "up" : "down";
    } else if (choice < 48) {
      line = rightDown_ ? "up right" : "down right";
    } else if (choice < 75) {
      line = "key " + pick(kKeys);
    } else if (choice < 82) {
      line = "type " + rt::script::inQuotes(pick(kTexts));
    } else {
      line = "wait " + std::to_string(pick(kWaits));
    }
  }
  // A mouse sends no press while its button is down, and no release while it is up.
  if (line == "down" || line == "up") {
    // A planned press can come while an earlier loose press is still held. The release then goes
    // out first and the press returns to the front of the queue, so the click still happens as
    // planned.
    const bool down = line == "down";
    if (down && leftDown_) {
      planned_.push_front("down");
      line = "up";
    } else if (down == leftDown_) {
      // A release with nothing held; a harmless wait takes its place because the caller needs a
      // line.
      return "wait 1";
    }
    leftDown_ = line == "down";
  } else if (line == "down right" || line == "up right") {
    // The right button has no such repair: a repeated press or release becomes a wait, and a
    // planned "up right" that follows still lets go.
    const bool down = line == "down right";
    if (down == rightDown_) return "wait 1";
    rightDown_ = down;
  }
  return line;
}

}  // namespace reliability
