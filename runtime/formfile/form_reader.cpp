/*
 * Builds the tree of pages and objects from a parsed document and hands it to the form.
 * FormReader::read checks the top-level keys, loads the pictures, then goes through the pages,
 * where readObject and readChildren call each other down the nesting. The setters of the form are
 * called after the whole tree has been read, so a SourceError thrown on the way leaves those
 * settings untouched. One reader serves one document and carries its automatic names and picture
 * table through all levels.
 */
#include "runtime/formfile/form_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/form.h"
#include "runtime/formfile/auto_names.h"
#include "runtime/formfile/fields.h"
#include "runtime/formfile/pictures.h"
#include "runtime/object.h"

namespace rt::formfile {

using Type = JsonNode::Type;

namespace {

// -- Keys ----------------------------------------------------------------------------

using Keys = std::span<const std::string_view>;

template <std::size_t... N>
constexpr auto joinKeys(const std::array<std::string_view, N>&... parts) {
  // The result's length is the sum of the parts' lengths, and `i` moves on by each part's length
  // after its copy, so the parts lie end to end in argument order.
  std::array<std::string_view, (N + ...)> all{};
  std::size_t i = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + i), i += N), ...);
  return all;
}

constexpr std::array<std::string_view, 12> kFormKeys{
    "format",   "name", "title",    "library", "titleBar", "controlMenu", "verticalScrollBar",
    "position", "size", "pictures", "pages",   "data"};
constexpr std::array<std::string_view, 7> kPageKeys{"name", "position", "size", "visible", "fill", "frame", "objects"};

// Keys of every object, and of the kinds that show text.
constexpr std::array<std::string_view, 9> kCommonKeys{"kind", "name",  "position", "size",   "visible",
                                                      "fill", "frame", "tabStop",  "objects"};
constexpr std::array<std::string_view, 4> kLetteringKeys{"font", "color", "align", "tabs"};
constexpr std::array<std::string_view, 1> kPlainText{"text"};
constexpr std::array<std::string_view, 1> kRuns{"runs"};
constexpr std::array<std::string_view, 1> kFit{"fit"};
constexpr std::array<std::string_view, 1> kPicture{"picture"};
constexpr std::array<std::string_view, 1> kLine{"line"};
constexpr std::array<std::string_view, 2> kColumn{"column", "columnType"};

constexpr auto kTextKeys = joinKeys(kCommonKeys, kLetteringKeys, kPlainText, kRuns, kFit);
constexpr auto kFieldKeys = joinKeys(kCommonKeys, kLetteringKeys, kPlainText, kColumn);
constexpr auto kBitmapKeys = joinKeys(kCommonKeys, kPicture);
constexpr auto kLineKeys = joinKeys(kCommonKeys, kLine);
// Passed to Fields as the keys valid elsewhere: "picture" on a box is then reported as not
// applying to a box, while a misspelt key is reported as unknown. A key added for one kind belongs
// here too.
constexpr auto kAnyObjectKeys =
    joinKeys(kCommonKeys, kLetteringKeys, kPlainText, kRuns, kFit, kPicture, kLine, kColumn);

// The kinds an object may have, as the file spells them.
struct KindEntry {
  // Must be spelt as foldCase returns it, because findKind folds the file's word but not this one.
  std::string_view word;
  Kind kind;
  // A view of one of the constant arrays above, which last as long as the program.
  Keys keys;
  bool tabStop;  // whether Tab and a press give it the focus unless the file says otherwise
};
constexpr KindEntry kKinds[] = {
    {"box", Kind::Box, kCommonKeys, false},      {"text", Kind::Text, kTextKeys, false},
    {"field", Kind::Field, kFieldKeys, true},    {"bitmap", Kind::Bitmap, kBitmapKeys, false},
    {"button", Kind::Button, kCommonKeys, true}, {"line", Kind::Line, kLineKeys, false},
};

const KindEntry* findKind(std::string_view word) {
  const std::string folded = foldCase(word);
  for (const KindEntry& k : kKinds) {
    if (k.word == folded) return &k;
  }
  return nullptr;
}

// Serves before a Fields exists, when the keys are still unchecked. With a repeated key it gives
// the first one; the Fields built later rejects the repeat.
const JsonMember* member(const JsonNode& node, std::string_view key) {
  for (const JsonMember& m : node.members) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

// -- Names ----------------------------------------------------------------------------

// The "name" of an object or page when the file gives one; checked, as names appear in
// full names ("MainPage.DATEBOX") and in messages.
std::optional<std::string> givenName(const Scope& scope, const JsonNode& node) {
  const JsonMember* m = member(node, "name");
  if (!m) return std::nullopt;
  if (!m->value.is(Type::String)) {
    scope.fail(m->value.at, "\"name\" must be a string, not " + std::string(typeName(m->value.type)));
  }
  const std::string& name = m->value.text;
  // The length is in bytes, not characters, so letters outside ASCII count more than once.
  if (name.empty() || name.size() > kMaxNameLength) {
    scope.fail(m->value.at, "\"name\" must be 1 to " + std::to_string(kMaxNameLength) + " characters long");
  }
  for (char c : name) {
    if (c == '.') scope.fail(m->value.at, "name " + inQuotes(name) + " must not contain \".\"");
    if (static_cast<unsigned char>(c) < 0x20) {
      scope.fail(m->value.at, "name " + inQuotes(name) + " must not contain control characters");
    }
  }
  return name;
}

// Names already used among the children of one container.
class SiblingNames {
 public:
  explicit SiblingNames(const Object& container) : container_(container) {}
  void add(const Scope& scope, const JsonNode& node, const std::string& name) {
    // Folded, so two siblings whose names differ in case alone clash. The same name in different
    // containers is accepted, as each container has its own set.
    if (!used_.insert(foldCase(name)).second) {
      // An automatic name has no "name" member to point at, so a failure then points at the
      // object's start.
      const JsonMember* m = member(node, "name");
      scope.fail(m ? m->value.at : node.at, "name already used by another object in " + inQuotes(container_.name()));
    }
  }

 private:
  const Object& container_;
  std::unordered_set<std::string> used_;
};

// -- The reader --------------------------------------------------------------------------

class FormReader {
 public:
  // The names are scanned here, before any object is read, so an automatic name given early cannot
  // repeat a written one further down the file.
  FormReader(Form& form, const JsonNode& document, const LineIndex& lines)
      : form_(form), document_(document), lines_(lines), names_(document) {}

  void read() {
    const Scope top;
    Fields f(top, document_, "the form", kFormKeys);
    // A file without "format" is read as format 1. The wide range lets a whole number such as 2
    // reach the clearer message below instead of a range error.
    if (std::optional<int> format = f.whole("format", 0, kMaxCoordinate); format && *format != 1) {
      top.fail(f.find("format")->value.at,
               "unsupported format " + std::to_string(*format) + " (this runtime reads format 1)");
    }
    const std::string name = givenName(top, document_).value_or("#Form1");
    const Point position = f.point("position").value_or(Point{});
    f.require("size");
    const Size size = *f.size("size");
    const std::string title = f.string("title").value_or("");
    const bool titleBar = f.boolean("titleBar").value_or(true);
    const bool controlMenu = f.boolean("controlMenu").value_or(true);
    const bool verticalScrollBar = f.boolean("verticalScrollBar").value_or(true);
    std::string library = f.string("library").value_or("");
    // The default above makes an absent library look the same as an empty one, so the key is
    // looked up again: leaving it out is fine, writing "" is not.
    if (f.find("library") && library.empty()) top.fail(f.find("library")->value.at, "\"library\" is empty");
    // Must come before the pages, because readObject looks picture names up in this table as it
    // meets them.
    if (const JsonNode* pictures = f.object("pictures")) pictures_.read(*pictures);
    std::optional<Form::DataBinding> data;
    if (const JsonNode* d = f.object("data")) data = readDataBinding(Fields(top / "data", *d, "\"data\"", kDataKeys));

    auto root = std::make_unique<Object>(form_, Kind::Form, name);
    root->setSourceLine(lines_.lineOf(document_.at));
    f.require("pages");
    const JsonNode& pages = *f.array("pages");
    if (pages.members.empty()) top.fail(pages.at, "\"pages\" must hold at least one page");
    SiblingNames siblings(*root);
    for (std::size_t i = 0; i < pages.members.size(); ++i) {
      // Pages are counted from 1 in messages. This scope serves until readPage knows the name and
      // makes one from it.
      root->addChild(readPage(pages.members[i].value, Scope("page " + std::to_string(i + 1)), siblings));
    }

    // Decorations first, since a title bar bounds where the window may lie; the root takes
    // the form's size from the position set before it.
    form_.setDecorations(titleBar, controlMenu);
    form_.setPosition(Rect{position.x, position.y, size.w, size.h});
    form_.setRoot(std::move(root));
    form_.setTitle(title);
    form_.setVerticalScrollBar(verticalScrollBar);
    form_.setLibrary(std::move(library));
    form_.setDataBinding(std::move(data));
  }

 private:
  static constexpr std::array<std::string_view, 3> kDataKeys{"database", "table", "key"};

  // The names are kept as written: only the data library, which opens the database, can
  // check them against its schema.
  static Form::DataBinding readDataBinding(const Fields& f) {
    // Braces evaluate their parts from left to right, so a fault in "database" is reported before
    // one in "table".
    Form::DataBinding b{nonEmpty(f, "database"), nonEmpty(f, "table"), {}};
    // The key may be left out and then stays empty; if written, it must have text.
    if (f.find("key")) b.key = nonEmpty(f, "key");
    return b;
  }

  // Requiring the member first makes the dereference of string() valid, and gives the place to
  // point at when the text is empty.
  static std::string nonEmpty(const Fields& f, std::string_view key) {
    const JsonMember& m = f.require(key);
    std::string text = *f.string(key);
    if (text.empty()) f.scope().fail(m.value.at, inQuotes(std::string(key)) + " is empty");
    return text;
  }

  std::unique_ptr<Object> readPage(const JsonNode& node, const Scope& outer, SiblingNames& siblings) {
    if (!node.is(Type::Object)) outer.fail(node.at, "must be an object, not " + std::string(typeName(node.type)));
    std::optional<std::string> given = givenName(outer, node);
    // A number is drawn for unnamed pages alone, so a given name uses none up.
    const std::string name = given ? *given : names_.next(Kind::Page);
    const Scope scope("page " + inQuotes(name));
    siblings.add(scope, node, name);
    Fields f(scope, node, "a page", kPageKeys);
    f.require("size");
    auto page = std::make_unique<Object>(form_, Kind::Page, name);
    page->setSourceLine(lines_.lineOf(node.at));
    // A page without a position lies at 0, 0. Objects differ: readObject demands both position and
    // size.
    const Point p = f.point("position").value_or(Point{});
    const Size s = *f.size("size");
    page->setRect(Rect{p.x, p.y, s.w, s.h});
    readLooks(*page, f);
    // Objects directly on a page are level 1, and the page itself is not counted.
    readChildren(*page, f, 1);
    return page;
  }

  std::unique_ptr<Object> readObject(const JsonNode& node, const Scope& outer, SiblingNames& siblings, int depth) {
    if (!node.is(Type::Object)) outer.fail(node.at, "must be an object, not " + std::string(typeName(node.type)));
    std::optional<std::string> given = givenName(outer, node);
    // Until the final name is known, messages use the given name or else the place, such as `page
    // "Main": object 2`. An automatic name has to wait, since it contains the kind.
    const Scope named = given ? Scope("object " + inQuotes(*given)) : outer;
    // Read by hand because the kind decides which keys the Fields below may accept.
    const JsonMember* kind = member(node, "kind");
    if (!kind) named.fail(node.at, "missing key \"kind\"");
    if (!kind->value.is(Type::String)) {
      named.fail(kind->value.at, "\"kind\" must be a string, not " + std::string(typeName(kind->value.type)));
    }
    const KindEntry* entry = findKind(kind->value.text);
    if (!entry) {
      named.fail(kind->value.at,
                 "unknown kind " + inQuotes(kind->value.text) + " (box, text, field, bitmap, button or line)");
    }
    const std::string name = given ? *given : names_.next(entry->kind);
    // Starts afresh instead of extending `outer`, so messages about a deeply nested object do not
    // list all its ancestors.
    const Scope scope("object " + inQuotes(name));
    siblings.add(scope, node, name);

    const std::string what = "a " + std::string(entry->word);
    Fields f(scope, node, what, entry->keys, kAnyObjectKeys);
    f.require("position");
    f.require("size");
    auto object = std::make_unique<Object>(form_, entry->kind, name);
    object->setSourceLine(lines_.lineOf(node.at));
    const Point p = *f.point("position");
    const Size s = *f.size("size");
    object->setRect(Rect{p.x, p.y, s.w, s.h});
    readLooks(*object, f);
    // Fields and buttons start as tab stops and the other kinds do not; the file can change
    // either.
    object->setTabStop(f.boolean("tabStop").value_or(entry->tabStop));
    // Called for every kind. On a box, say, the Fields constructor has already refused these keys,
    // so the reads find nothing and change nothing.
    readLettering(*object, f);
    // Either key leads here, so a "columnType" without its "column" fails as a missing key instead
    // of being ignored.
    if (f.find("column") || f.find("columnType")) readColumn(*object, f);
    if (const JsonMember* m = f.find("picture")) {
      std::shared_ptr<const Picture> picture = pictures_.find(*f.string("picture"));
      if (!picture) scope.fail(m->value.at, "unknown picture " + inQuotes(m->value.text));
      // Shared ownership lets the object keep its picture after the reader and its table are gone.
      object->setPicture(std::move(picture));
    }
    if (entry->kind == Kind::Line) {
      // The line kind alone accepts this key, and for it the key is mandatory, so the dereference
      // below holds a value.
      f.require("line");
      object->setLine(*f.line("line"));
    }
    readChildren(*object, f, depth + 1);
    return object;
  }

  static void readColumn(Object& object, const Fields& f) {
    static constexpr std::string_view kTypes[] = {"text", "integer", "real", "date"};
    // An absent type is passed on as an empty string. A written "" is refused, since the list of
    // types does not contain it.
    std::string type = f.string("columnType").value_or("");
    if (const JsonMember* m = f.find("columnType");
        m && std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes))
      f.scope().fail(m->value.at,
                     "\"columnType\" must be \"text\", \"integer\", \"real\" or \"date\", not " + inQuotes(type));
    object.setColumn(nonEmpty(f, "column"), std::move(type));
  }

  // What every page and object may carry.
  static void readLooks(Object& object, const Fields& f) {
    // Setters are called just for keys that are present, so the object's own defaults stand
    // otherwise.
    if (std::optional<bool> v = f.boolean("visible")) object.setVisible(*v);
    // The outer optional says that the key was given; for "none" the setter receives an empty
    // inner one.
    if (std::optional<std::optional<Color>> fill = f.fill("fill")) object.setFill(*fill);
    if (std::optional<Frame> frame = f.frame("frame")) object.setFrame(*frame);
  }

  // Font, colour, alignment, tab spacing and the text, plain or in runs.
  static void readLettering(Object& object, const Fields& f) {
    // The font and colour must be set before the runs are read, because runs fall back on
    // object.font() and object.fontColor().
    if (std::optional<Font> font = f.font("font", object.font())) object.setFont(*font);
    if (std::optional<Color> color = f.color("color")) object.setFontColor(*color);
    if (const JsonMember* m = f.find("align")) {
      f.expect(*m, Type::String, "\"left\" or \"center\"");
      // Compared exactly, without the folding that kinds and names get.
      if (m->value.text == "left") object.setAlign(Align::Left);
      else if (m->value.text == "center") object.setAlign(Align::Center);
      else f.scope().fail(m->value.at, "\"align\" must be \"left\" or \"center\", not " + inQuotes(m->value.text));
    }
    if (std::optional<int> tabs = f.whole("tabs", 1, kMaxCoordinate)) object.setTabSpacing(*tabs);
    if (const JsonMember* m = f.find("fit")) {
      // Text names a group and turns fitting on; true or false sets fitting without a group. The
      // text "true" is therefore a group name.
      if (m->value.is(Type::String)) {
        if (m->value.text.empty()) f.scope().fail(m->value.at, "\"fit\" names an empty group");
        object.setFitText(true, m->value.text);
      } else {
        f.expect(*m, Type::Bool, "true, false or the name of a group");
        object.setFitText(m->value.boolean);
      }
    }
    if (std::optional<std::string> text = f.string("text")) {
      if (text->size() > object.maxTextBytes()) f.scope().fail(f.find("text")->value.at, object.tooLong(text->size()));
      object.setText(std::move(*text));
    }
    const JsonNode* runs = f.array("runs");
    if (!runs) return;
    if (f.find("text")) f.scope().fail(f.find("runs")->keyAt, "\"text\" and \"runs\" cannot both be given");
    std::string text;
    std::vector<TextRun> list;
    list.reserve(runs->members.size());
    for (std::size_t i = 0; i < runs->members.size(); ++i) {
      Fields rf(f.scope() / ("run " + std::to_string(i + 1)), runs->members[i].value, "a run",
                {"text", "font", "color"});
      rf.require("text");
      const std::string part = *rf.string("text");
      TextRun run;
      // Taken before the part is appended, so it is the byte offset where the run begins: runs
      // "Total " and "12" get start 0, length 6 and start 6, length 2.
      run.start = text.size();
      run.length = part.size();
      run.font = rf.font("font", object.font()).value_or(object.font());
      run.color = rf.color("color").value_or(object.fontColor());
      text += part;
      // Checked after each append, so the failure points at the run that crosses the limit, and no
      // further runs are gathered.
      if (text.size() > object.maxTextBytes())
        rf.scope().fail(runs->members[i].value.at, object.tooLong(text.size()) + " (the runs together)");
      list.push_back(std::move(run));
    }
    object.setRuns(std::move(text), std::move(list));
  }

  void readChildren(Object& parent, const Fields& f, int depth) {
    const JsonNode* objects = f.array("objects");
    // Leaves before the depth check, so an empty "objects" list is accepted even on an object at
    // the deepest level.
    if (!objects || objects->members.empty()) return;
    // An object at level 64 is accepted, but its children would be level 65 and fail. The limit
    // also bounds the recursion between this method and readObject.
    if (depth > kMaxNesting) {
      f.scope().fail(objects->at, "objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
    }
    // A new set for this parent, shared by the loop below so that later children are checked
    // against earlier ones.
    SiblingNames siblings(parent);
    for (std::size_t i = 0; i < objects->members.size(); ++i) {
      parent.addChild(
          readObject(objects->members[i].value, f.scope() / ("object " + std::to_string(i + 1)), siblings, depth));
    }
  }

  Form& form_;
  const JsonNode& document_;
  const LineIndex& lines_;
  AutoNames names_;
  PictureTable pictures_;
};

}  // namespace

// The reader is a temporary that holds references to all three arguments, which need to last for
// this call.
void readForm(Form& form, const JsonNode& document, const LineIndex& lines) {
  FormReader(form, document, lines).read();
}

}  // namespace rt::formfile
