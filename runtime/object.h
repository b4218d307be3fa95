#pragma once
// An object of a form: its place in the form's tree, its geometry, its looks and its
// behaviour. Every change that shows marks the object's screen area for repaint.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/accessible.h"
#include "runtime/geometry.h"
#include "runtime/style.h"
#include "runtime/value.h"

namespace rt {

class Behavior;
class Form;
class Runtime;

enum class Kind { Form, Page, Box, Text, Field, Bitmap, Button, Line };
std::string_view kindName(Kind k);  ///< "Form", "Page", "Box", "Text", "Field", "Bitmap", "Button", "Line"
std::optional<Kind> parseKind(std::string_view name);  ///< any case

/// Names are compared without regard to case (ASCII).
bool sameName(std::string_view a, std::string_view b);

/// An object of a form (a page, box, text, field, bitmap, button or line): its place in the tree, its geometry, its
/// looks and its behaviour.
class Object {
 public:
  /// An object of `kind` named `name` on `form`, not yet in its tree (the loader adds it).
  Object(Form& form, Kind kind, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // -- Tree -------------------------------------------------------------------------
  /// What the object is.
  Kind kind() const { return kind_; }
  /// Its name, unique in its container ("#Box3" when the file gave none).
  const std::string& name() const { return name_; }
  /// The line of the form file the object starts on; 0 for an object built in code.
  int sourceLine() const { return sourceLine_; }
  /// Sets the line of the form file it starts on.
  void setSourceLine(int line) { sourceLine_ = line; }
  /// The form it belongs to.
  Form& form() const { return form_; }
  /// The runtime of its form.
  Runtime& runtime() const;
  /// The object it lies in; nullptr for the form object.
  Object* parent() const { return parent_; }
  /// Stacking order: the first child is at the bottom.
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  /// Puts `child` on top of this object's children.
  Object& addChild(std::unique_ptr<Object> child);
  /// Container names and its own, joined by "." ("MainPage.a_Tab1.#Box58.fred").
  std::string fullName() const;
  /// True when this object is `container` or lies inside it at any depth.
  bool isInside(const Object& container) const;

  // -- Lookups (names without regard to case) ---------------------------------------
  /// A direct child of this object.
  Object* child(std::string_view name) const;
  /// Anywhere inside this object, nearest level first; never this object itself.
  Object* findInside(std::string_view name) const;
  /// A bare name as form code means it: this object, then everything inside it, then
  /// each container outward with everything inside that, nearest first.
  Object* findOutward(std::string_view name);
  /// As findOutward, but throws rt::Error naming the form, this object and the name.
  Object& get(std::string_view name);

  // -- Geometry (twips) --------------------------------------------------------------
  /// Its top-left corner in its container (twips).
  Point position() const { return rect_.origin(); }
  /// Moves it in its container.
  void setPosition(Point p);
  /// Its size (twips).
  Size size() const { return rect_.size(); }
  /// Sizes it.
  void setSize(Size s);
  Rect rect() const { return rect_; }  ///< in the container
  /// Moves and sizes it in its container.
  void setRect(Rect r);
  /// Top-left corner relative to the form's client area.
  Point formPosition() const;
  /// The area on the screen, clipped by every container and the form's client area.
  /// It ignores visibility: ask shown() for that.
  Rect screenRect() const;
  /// `p`, given relative to this object's top-left corner, relative to `other`'s.
  Point convertPointWithRespectTo(const Object& other, Point p) const;
  /// Puts it on top of the objects that share its container.
  void bringToFront();

  // -- Looks ---------------------------------------------------------------------------
  /// Whether it is visible itself (see shown()).
  bool visible() const { return visible_; }
  /// Shows or hides it.
  void setVisible(bool v);
  /// Visible, and so are all its containers, and its form.
  bool shown() const;
  /// Its fill colour; none lets what lies behind show.
  const std::optional<Color>& fill() const { return fill_; }
  /// Sets the fill colour, or none.
  void setFill(std::optional<Color> c);
  /// Its frame: style, colour and thickness.
  const Frame& frame() const { return frame_; }
  /// Sets the frame.
  void setFrame(const Frame& f);
  /// Frame.Style.
  void setFrameStyle(FrameStyle s);
  /// Frame.Color.
  void setFrameColor(Color c);

  /// The base font and colour; a text without runs is drawn in them throughout.
  const Font& font() const { return font_; }
  /// Sets the base font.
  void setFont(const Font& f);
  /// The base text colour.
  Color fontColor() const { return fontColor_; }
  /// Font.Color: the base colour and every run's colour.
  void setFontColor(Color c);
  /// Font.Style: bold (FontAttribBold) or normal, for the base font and every run.
  void setFontBold(bool bold);
  /// How its text lines up: left or centred.
  Align align() const { return align_; }
  /// Sets the alignment.
  void setAlign(Align a);
  int tabSpacing() const { return tabSpacing_; }  ///< twips between tab stops
  /// Sets the twips between tab stops.
  void setTabSpacing(int twips);
  /// Whether a word wider than the text's width breaks where a line ends (words from
  /// outside, as a prompt's) rather than standing out whole (a label that stays one word).
  bool breaksLongWords() const { return breaksLongWords_; }
  /// Sets whether long words break (see breaksLongWords()).
  void setBreaksLongWords(bool on);
  /// A text whose lines are too wide for it is drawn smaller, and cut at its edges if it
  /// still does not fit, rather than standing out over its neighbours: for names whose
  /// length the form's author cannot know (a month in another language). The texts of one
  /// container that share a `group` are drawn at one size, the one the widest needs: the
  /// seven weekday names, a text and its shadow.
  bool fitText() const { return fitText_; }
  /// The group whose texts are drawn at one size (see fitText()).
  const std::string& fitGroup() const { return fitGroup_; }
  /// Draws the text smaller where it is too wide, in `group`.
  void setFitText(bool fit, std::string group = {});

  /// The most bytes of text an object holds, and a field (what is typed into it, or given
  /// as its value): bounded so that no text costs without end to set, draw or edit.
  static constexpr std::size_t MaxTextBytes = 65536;
  /// The most bytes a field holds.
  static constexpr std::size_t MaxFieldBytes = 4096;
  /// MaxFieldBytes for a field, MaxTextBytes otherwise.
  std::size_t maxTextBytes() const { return kind_ == Kind::Field ? MaxFieldBytes : MaxTextBytes; }
  /// "a text of N bytes is longer than the M bytes a field holds", for refusing one.
  std::string tooLong(std::size_t bytes) const;

  /// Its text (UTF-8).
  const std::string& text() const { return text_; }
  /// Replaces the text; runs are dropped, so it is drawn in the base font and colour.
  /// Throws rt::Error, keeping the text it had, past maxTextBytes().
  void setText(std::string text);
  /// Runs of fonts and colours over its text; empty for one font.
  const std::vector<TextRun>& runs() const { return runs_; }
  /// Text with runs over its bytes; the first run's font and colour become the base.
  /// Throws rt::Error as setText does.
  void setRuns(std::string text, std::vector<TextRun> runs);
  /// A text or field's content as a whole number; throws rt::Error when it is not one.
  long number() const;

  /// Value: a field's or text's content as a string, unassigned when blank.
  Value value() const;
  /// Writes `v` as text; on a field it is also the committed value, of its own type.
  void setValue(const Value& v);
  /// As setValue, but shown as `shown` (a date in the field's own format, "1.10.1994").
  void setValue(const Value& v, std::string shown);

  /// A field's value as last committed: what code last wrote (setValue keeps its type: a
  /// date stays an rt::Date), or the user's entry once the committed handlers took it, or
  /// what they wrote into the field meanwhile. Code writing the field drops an entry not
  /// yet committed. Commits and entries go through rt::commitField and its neighbours.
  Value committedValue() const;
  /// The user's entry that awaits its commit (typed text as a string, or what a control
  /// entered); nullptr when there is none.
  const Value* pendingValue() const;

  /// A bitmap's picture; nullptr for none.
  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  /// Throws rt::Error, keeping the picture it had, past Picture::MaxPixels.
  void setPicture(std::shared_ptr<const Picture> p);
  /// A line's shape.
  const LineShape& line() const { return line_; }
  /// Sets a line's shape.
  void setLine(const LineShape& l);

  /// Whether Tab and a press can give this object the keyboard focus (fields, buttons).
  bool tabStop() const { return tabStop_; }
  /// Lets Tab and a press give it the focus, or not.
  void setTabStop(bool t) { tabStop_ = t; }
  /// The database column a field shows ("" for none), and how its value reads: "text",
  /// "integer", "real" or "date"; "" lets the column's declared type decide.
  const std::string& column() const { return column_; }
  /// How the column's value reads (see column()).
  const std::string& columnType() const { return columnType_; }
  /// Names the field's column and how its value reads.
  void setColumn(std::string name, std::string type) {
    column_ = std::move(name);
    columnType_ = std::move(type);
  }
  /// A button held down by the mouse, drawn pressed.
  bool pressed() const { return pressed_; }
  /// Draws a button pressed or raised.
  void setPressed(bool p);
  /// A field's caret, a byte index into its text.
  std::size_t caret() const { return caret_; }
  /// Puts the caret at byte `c` (at most the end).
  void setCaret(std::size_t c);
  /// Vertical scroll of a text's content, in twips from its top; never negative.
  int scrollY() const { return scrollY_; }
  /// Scrolls the text to `twips` from its top.
  void setScrollY(int twips);

  /// Marks the object's screen area for repaint.
  void invalidate() const;

  /// What assistive technology is told beyond the object's kind and text; nullptr when
  /// nothing was set. Setting it repaints nothing: it is not drawn.
  const Accessible* accessible() const { return accessible_.get(); }
  /// Sets all it tells assistive technology.
  void setAccessible(Accessible a);
  /// The name a screen reader says for it.
  void setAccessibleName(std::string name);
  /// What a screen reader says after its name (a marked day's text); empty for nothing.
  void setAccessibleDescription(std::string description);
  /// Whether it is said to be selected.
  void setAccessibleSelected(bool selected);
  /// Whether it is said to be available.
  void setAccessibleEnabled(bool enabled);
  /// Sets one fact a program reads of it (a calendar's "date"), replacing its old value.
  void setAccessibleAttribute(const std::string& name, std::string value);

  // -- Behaviour -------------------------------------------------------------------
  /// The behaviour bound to it; nullptr for none.
  Behavior* behavior() const { return behavior_.get(); }
  /// Binds a behaviour to it (rt::bind does this).
  void setBehavior(std::unique_ptr<Behavior> b);
  /// A custom method by name; throws rt::Error when the object has no such method.
  Value call(std::string_view method, std::vector<Value> args = {});

  /// One one-shot timer per object: a `timer` event after `ms` milliseconds.
  void setTimer(int ms);
  /// Cancels its timer.
  void killTimer();
  /// Whether its timer is set.
  bool timerArmed() const;
  /// An `action` event to this object after the running event.
  void postAction(int id);
  /// An `action` event, now, to this object and everything inside it.
  void broadcastAction(int id);

 private:
  friend class FieldEntry;
  /// What a field holds besides its text, made only once it is edited or given a value
  /// that is no text: most objects never need it.
  struct FieldState {
    Value committed;
    std::string shown;  // the text the committed value was shown as
    std::optional<Value> pending;
    std::string refusal;  ///< the last reason a handler gave, while the status line shows it
  };
  /// The hint, made with the kind's defaults when none was set yet.
  Accessible& accessibleHint();
  /// Code wrote the text: it is what stands, and any complaint about an entry is void.
  void dropFieldState();

  Form& form_;
  Kind kind_;
  std::string name_;
  int sourceLine_ = 0;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  Rect rect_;
  bool visible_ = true;
  std::optional<Color> fill_;
  Frame frame_;
  Font font_;
  Color fontColor_ = Black;
  Align align_ = Align::Left;
  int tabSpacing_ = 720;
  bool breaksLongWords_ = false;
  bool fitText_ = false;
  std::string fitGroup_;
  std::string text_;
  std::vector<TextRun> runs_;
  std::shared_ptr<const Picture> picture_;
  LineShape line_;
  bool tabStop_ = false;
  std::string column_, columnType_;
  bool pressed_ = false;
  std::size_t caret_ = 0;
  int scrollY_ = 0;
  std::unique_ptr<Behavior> behavior_;
  /// Most objects have none; kept apart so that they do not pay for it.
  std::unique_ptr<Accessible> accessible_;
  std::unique_ptr<FieldState> field_;
  std::uint64_t fieldWrites_ = 0;  ///< code's writes of the text, so that an entry yields to them
};

}  // namespace rt
