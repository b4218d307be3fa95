// The state dump: everything a test or a bug report needs, in a fixed order of keys
// (nlohmann::json sorts them), with no addresses, paths or wall-clock times in it.
#include "runtime/script/dump.h"

#include "runtime/constants.h"
#include "runtime/form.h"
#include "runtime/object.h"
#include "runtime/runtime.h"
#include "runtime/script/lookup.h"

namespace rt {
namespace {

using nlohmann::json;

// Goes through json::array, so two numbers come out as a list such as [120, 45]. point, rect and
// the size entries share this form.
json pair(int a, int b) { return json::array({a, b}); }
json point(Point p) { return pair(p.x, p.y); }
// Each inner brace is a pair that starts with a string, which nlohmann::json reads as a key and
// its value, so the result is an object and not a nested list.
json rect(const Rect& r) { return {{"position", pair(r.x, r.y)}, {"size", pair(r.w, r.h)}}; }

json font(const Font& f) { return {{"face", f.face}, {"size", f.points}, {"bold", f.bold}, {"emphasis", f.emphasis}}; }

// An object by the name a script uses for it: "Calpick:MainPage.DATEBOX.#s5".
json objectName(const Object* o) {
  // A null pointer becomes JSON null, so "hovered" and "captured" stay in the dump when nothing is
  // under the pointer or holds it.
  if (!o) return nullptr;
  return o->form().fileName() + ":" + script::pathOf(*o);
}

// Decides which kinds get the text keys in object(). Buttons count here but get no "value" or
// "scrollY" further down.
bool carriesText(Kind k) { return k == Kind::Text || k == Kind::Field || k == Kind::Button; }

// Builds the node for one object and calls itself for the children, so a form's root yields its
// whole tree. Keys that don't apply to an object are left out rather than set to null, so a reader
// has to test for them.
json object(const Object& o) {
  json j = {
      {"name", o.name()},
      {"kind", std::string(kindName(o.kind()))},
      {"position", point(o.position())},
      {"size", pair(o.size().w, o.size().h)},
      {"visible", o.visible()},
      {"fill", o.fill() ? json(colorText(*o.fill())) : json("none")},
      {"frame",
       {{"style", std::string(frameStyleName(o.frame().style))},
        {"color", colorText(o.frame().color)},
        {"thickness", o.frame().thickness}}},
      {"timer", o.timerArmed()},
  };
  if (carriesText(o.kind())) {
    j["text"] = o.text();
    j["font"] = font(o.font());
    j["color"] = colorText(o.fontColor());
    j["align"] = alignName(o.align());
    j["tabStop"] = o.tabStop();
    // Missing when the text isn't fitted, true when it is fitted on its own, and the group's name
    // when it belongs to a group. Both branches are wrapped in json because the conditional needs
    // one type.
    if (o.fitText()) j["fit"] = o.fitGroup().empty() ? json(true) : json(o.fitGroup());
    if (!o.runs().empty()) {
      json runs = json::array();
      // substr throws when its start lies past the end, so the start is clamped to the text's
      // size. With the text "abc" and a run at 5 of length 2, it reads from 3 and gives "", while
      // "start" and "length" still show 5 and 2.
      for (const TextRun& r : o.runs())
        runs.push_back({{"text", o.text().substr(std::min(r.start, o.text().size()), r.length)},
                        {"start", r.start},
                        {"length", r.length},
                        {"font", font(r.font)},
                        {"color", colorText(r.color)}});
      j["runs"] = std::move(runs);
    }
  }
  if (o.kind() == Kind::Text || o.kind() == Kind::Field) {
    j["value"] = valueText(o.value());
    j["scrollY"] = o.scrollY();
  }
  if (o.kind() == Kind::Field) j["caret"] = o.caret();
  if (o.kind() == Kind::Button) j["pressed"] = o.pressed();
  // Gives only the picture's width and height; its pixels don't appear in the dump.
  if (o.picture()) j["picture"] = pair(o.picture()->width, o.picture()->height);
  if (o.kind() == Kind::Line) {
    const LineShape& l = o.line();
    j["line"] = {{"from", point(l.from)},
                 {"to", point(l.to)},
                 {"thickness", l.thickness},
                 {"color", colorText(l.color)},
                 {"arrow", l.arrowAtEnd}};
  }
  if (!o.children().empty()) {
    json children = json::array();
    for (const auto& c : o.children()) children.push_back(object(*c));
    j["objects"] = std::move(children);
  }
  return j;
}

json form(const Runtime& runtime, const Form& f) {
  return {
      {"file", f.fileName()},
      {"title", f.title()},
      {"library", f.library()},
      {"position", point(f.position().origin())},
      {"size", pair(f.position().w, f.position().h)},
      {"visible", f.visible()},
      {"maximized", f.maximized()},
      {"titleBar", f.hasTitleBar()},
      {"controlMenu", f.hasControlMenu()},
      {"verticalScrollBar", f.verticalScrollBar()},
      {"active", runtime.activeForm() == &f},
      {"acceptsInput", runtime.acceptsInput(f)},
      {"focus", f.focus() ? json(script::pathOf(*f.focus())) : json(nullptr)},
      {"lastReturned", f.lastReturned() ? json(valueText(*f.lastReturned())) : json(nullptr)},
      {"root", object(f.root())},
  };
}

}  // namespace

nlohmann::json dumpState(const Runtime& runtime) {
  json forms = json::array();
  for (const Form* f : runtime.forms()) forms.push_back(form(runtime, *f));

  // menu, box and bubble start as null and are filled only when there is something to show, so
  // their keys are present in every dump.
  json menu = nullptr;
  if (const PopupMenu* m = runtime.openMenu())
    menu = {{"items", m->items}, {"highlighted", m->highlighted}, {"rect", rect(m->rect)}};
  json box = nullptr;
  if (const MessageBox* b = runtime.openMessageBox()) box = {{"title", b->title}, {"text", b->text}};
  json bubble = nullptr;
  if (!runtime.bubble().empty()) bubble = {{"text", runtime.bubble()}, {"at", point(runtime.bubbleAt())}};
  auto due = runtime.nextTimerDue();

  return {
      {"format", 1},
      {"clock", runtime.clock().now()},
      {"nextTimerDue", due ? json(*due) : json(nullptr)},
      {"application", rect(runtime.application())},
      {"status", runtime.status()},
      {"paintCount", runtime.paintCount()},
      {"loopDepth", runtime.loopDepth()},
      {"pointer", point(runtime.mouseScreenPosition())},
      {"leftDown", runtime.leftDown()},
      {"mouseShape", runtime.mouseShape() == MouseShape::UpArrow ? "UpArrow" : "Arrow"},
      {"hovered", objectName(runtime.hovered())},
      {"captured", objectName(runtime.captured())},
      {"bubble", bubble},
      {"menu", menu},
      {"messageBox", box},
      {"errors", runtime.errors()},
      {"forms", forms},
  };
}

}  // namespace rt
