#pragma once
// The form runtime: the one object that owns all state. Forms, the event loop and its
// nested loops, timers, the screen and its dirty regions, the status line, popup menus,
// message boxes, the pointer and the error report.

#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/calendar_names.h"
#include "runtime/clock.h"
#include "runtime/date.h"
#include "runtime/event.h"
#include "runtime/form.h"
#include "runtime/geometry.h"
#include "runtime/key_input.h"
#include "runtime/overlays.h"
#include "runtime/screen.h"
#include "runtime/style.h"

namespace rt {

/// Binds a library's behaviour to a freshly loaded form (before its open event).
using LibraryBinder = std::function<void(Form&)>;

/// Thrown when the input source has no more input; ends every loop. Not an rt::Error, so
/// form code that catches runtime failures lets it through.
struct SessionEnded {};

/// The form runtime: the one object that owns all state (forms, the event loop, timers,
/// the screen, the status line, menus, message boxes, the pointer, the error report).
class Runtime {
 public:
  /// Height of the status line, drawn below the application area.
  static constexpr int StatusLineHeight = 330;

  /// Marks a handler (or a custom method) of `form` as running: Attach() gives that form,
  /// and updates held by DelayScreenUpdates are released when the outermost one ends.
  class HandlerScope {
   public:
    /// Marks a handler of `form` running until the scope ends.
    HandlerScope(Runtime& runtime, Form& form);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

   private:
    Runtime& runtime_;
    Form& form_;
  };

  /// A runtime on `clock` (an rt::VirtualClock headless).
  explicit Runtime(Clock& clock);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // -- Set-up --------------------------------------------------------------------------
  /// Where Open looks for a bare form name first.
  void setWorkingDirectory(std::filesystem::path dir) { workDir_ = std::move(dir); }
  /// The working directory.
  const std::filesystem::path& workingDirectory() const { return workDir_; }
  /// Where Open looks for a bare form name after the working directory, in turn (the
  /// directory of form libraries installed elsewhere, such as the picker's).
  void addFormsDirectory(std::filesystem::path dir);
  /// Registers the form library `name`: `binder` binds behaviour to each form whose file names it.
  void registerLibrary(const std::string& name, LibraryBinder binder);
  /// Where loops take input from: the window, or a session script.
  void setInput(InputSource* input) { input_ = input; }
  /// Throws rt::Error, keeping the screen it had, when `screen` cannot show the
  /// application window as it is.
  void setScreen(Screen* screen);
  /// nullptr for none; the attendant outlives its time here or is unset first.
  void setAttendant(Attendant* attendant) { attendant_ = attendant; }
  /// The accessibility attendant, or nullptr.
  Attendant* attendant() const { return attendant_; }
  /// The screen forms are painted to, or nullptr headless.
  Screen* screen() const { return screen_; }
  /// Whether failures are also shown in a message box (the interactive window).
  void setInteractive(bool on) { interactive_ = on; }
  /// The clock timers run on.
  Clock& clock() const { return clock_; }

  // -- Application window ---------------------------------------------------------------
  /// Application.GetPosition: the application window's client area in screen twips.
  Rect application() const { return app_; }
  /// Throws rt::Error, keeping the area it had, when the screen cannot show `r`.
  void setApplication(Rect r);
  /// What the status line shows.
  const std::string& status() const { return status_; }
  /// Message: the status line.
  void message(std::string text);

  // -- Forms ---------------------------------------------------------------------------
  /// Open: "Calpick" from the working directory (else from the forms directories added),
  /// or an absolute path ("/x/Calhint"); ".form" is added. A relative path with a directory
  /// ("../x") is refused (rt::Error). Returns after the form's open event.
  Form& open(std::string_view file);
  /// Opens a form built in code: `build` fills it (as the loader would from a file), then
  /// the library binds and the open event runs as for a file. `path` is its GetFilename.
  Form& openBuilt(std::string fileName, std::filesystem::path path, const std::function<void(Form&)>& build);
  /// Attach(title): the open form with that window title.
  Form* attach(std::string_view title) const;
  /// Attach(): the form whose handler is running.
  Form* running() const;
  /// A form by file name or by title (scripts).
  Form* formNamed(std::string_view fileOrTitle) const;
  /// The open form of that opening serial (rt::FormRef uses it).
  Form* formBySerial(std::uint64_t serial) const;
  /// Open forms, back to front.
  std::vector<Form*> forms() const;
  /// Puts `f` in front of the other forms.
  void bringToFront(Form& f);

  // -- Event loop -----------------------------------------------------------------------
  /// Runs until the input ends (SessionEnded propagates to the caller).
  void run();
  /// Runs pending events and input until `done` is true; `done` is checked between events.
  void runUntil(const std::function<bool()>& done);
  /// Sleep: runs the pending events (posted actions, timers due) and repaints.
  void sleep();
  /// Runs one pending event if there is one.
  bool runOnePending();
  /// Depth of nested loops (0 outside every loop).
  int loopDepth() const { return loopDepth_; }

  /// Delivers an event: pre-filter, the target's handler, passing up, built-in response.
  void dispatch(Event& e);

  // -- Input, from the host or a script ---------------------------------------------------
  /// Input: the pointer moved to `screen` (screen twips).
  void pointerTo(Point screen);
  /// Input: a mouse button pressed or released.
  void mouseButton(bool down, bool right = false);
  /// Input: the wheel turned, positive away from the user.
  void wheel(int steps);
  /// Input: a key, to the focused object of the active form.
  void key(const KeyInput& k);
  /// A key the program takes before the form it is meant for sees it (calpick's Escape):
  /// true takes the key. Popup menus and message boxes keep their keys.
  using KeyHook = std::function<bool(Form& form, const KeyInput& k)>;
  /// Sets the hook that sees keys first (see KeyHook).
  void setKeyHook(KeyHook hook) { keyHook_ = std::move(hook); }
  /// Runs when a form becomes visible, before it is painted, and may move it: a program's
  /// rule for where its windows go (the help form beside the picker). Unset: none.
  using ShowRule = std::function<void(Runtime& runtime, Form& form)>;
  /// Sets the show rule (see ShowRule).
  void setShowRule(ShowRule rule) { showRule_ = std::move(rule); }
  /// The show rule, if one is set.
  const ShowRule& showRule() const { return showRule_; }
  /// Moves the clock to `t`, running every timer that falls due, in order.
  void advanceTo(Millis t);
  /// GetMouseScreenPosition: the pointer in screen twips.
  Point mouseScreenPosition() const { return pointer_; }
  /// Whether the left button is held.
  bool leftDown() const { return leftDown_; }
  /// The modifier keys held.
  Modifiers modifiers() const { return mods_; }
  /// Input: the modifier keys now held.
  void setModifiers(Modifiers m) { mods_ = m; }
  /// The control menu of a form (Restore, Move, Size, Minimize, Maximize, Close); the
  /// choice goes to the form as menuAction.
  void controlMenu(Form& f);
  /// The objects the pointer is over and that hold the mouse, for scripts and dumps.
  Object* hovered() const { return hovered_; }
  /// The object holding the mouse, or nullptr.
  Object* captured() const { return captured_; }
  /// The form that takes keys: the frontmost shown form that may take input.
  Form* activeForm() const;
  /// Whether input may go to `f` now (modal waits, menus and boxes restrict it).
  bool acceptsInput(const Form& f) const;
  /// The object under a screen point, with its form (nullptr when none).
  Object* objectAt(Point screen) const;
  /// The form waited on as a drop-down by the innermost Wait, if that Wait is one.
  Form* dropDown() const;

  // -- Timers and actions -----------------------------------------------------------------
  /// Object::setTimer.
  void setTimer(Object& o, int ms);
  /// Object::killTimer.
  void killTimer(Object& o);
  /// Object::timerArmed.
  bool timerArmed(const Object& o) const;
  /// When the next timer falls due, if one is set.
  std::optional<Millis> nextTimerDue() const;
  /// When a waiting input source must give the loop its turn again: the next timer, or the
  /// attendant's next service, whichever comes first. A source that watches the
  /// attendant's descriptors says so, and is woken for it only when its timeout asks.
  std::optional<Millis> nextWakeUp(bool watchingDescriptors = false) const;
  /// Object::postAction.
  void postAction(Object& o, int id);
  /// Object::broadcastAction.
  void broadcastAction(Object& o, int id);

  // -- Screen ---------------------------------------------------------------------------
  /// DelayScreenUpdates(Yes): no painting until the running handler has ended.
  void delayScreenUpdates(bool hold);
  /// Whether painting is held back (delayScreenUpdates).
  bool updatesHeld() const { return holdDepth_ >= 0; }
  /// Marks a screen area for repaint.
  void invalidate(const Rect& screenArea);
  /// Marks the whole screen for repaint.
  void invalidateAll();
  /// The areas waiting to be painted.
  const std::vector<Rect>& dirty() const { return dirty_; }
  /// Paints what is dirty unless updates are held; counts the paints.
  void flushPaint();
  /// How many paints there have been, for tests.
  long paintCount() const { return paintCount_; }
  /// The pointer's shape.
  MouseShape mouseShape() const { return mouseShape_; }
  /// SetMouseShape.
  void setMouseShape(MouseShape s);
  /// The bubble-help text shown near the pointer ("" for none).
  const std::string& bubble() const { return bubble_; }
  /// Where the bubble is shown (screen twips): its corner where the application area has
  /// room for it there.
  Point bubbleAt() const { return bubbleAt_; }
  /// What is repainted for the bubble (screen twips): BubbleRoom at bubbleAt, moved into
  /// the application area where it would pass its edge, and reaching above what the bubble
  /// speaks for where it would pass the bottom. The box is painted inside it.
  Rect bubbleRoom() const;
  /// Shows a help bubble near the pointer; it follows the pointer.
  void showBubble(std::string text);
  /// As showBubble, and it goes when `owner` hides or closes.
  void showBubble(std::string text, const Form* owner);
  /// Shows a help bubble at `at` (screen twips) that stays there while the pointer moves,
  /// for what the keyboard reached; it goes when `owner` hides or closes. Where there is
  /// no room below, its bottom goes to `above` (screen y, the top of what it speaks for).
  void showBubbleAt(std::string text, Point at, const Form& owner, std::optional<int> above);
  /// As above, moved up just enough where there is no room below.
  void showBubbleAt(std::string text, Point at, const Form& owner);
  /// Removes the help bubble.
  void hideBubble();

  // -- Modal parts ------------------------------------------------------------------------
  /// A popup menu at the pointer; returns the chosen text, or "" when dismissed.
  std::string popupMenu(std::vector<std::string> items);
  /// The open popup menu, or nullptr.
  PopupMenu* openMenu() const { return menus_.empty() ? nullptr : menus_.back(); }
  /// MsgStop: a modal box; returns when the user has closed it.
  void msgStop(std::string title, std::string text);
  /// The open message box, or nullptr.
  MessageBox* openMessageBox() const { return boxes_.empty() ? nullptr : boxes_.back(); }

  // -- Dates ----------------------------------------------------------------------------
  /// Today: the date set by setToday, else the local date.
  Date today() const;
  /// Fixes Today (scripts and tests), or lets it follow the clock again.
  void setToday(std::optional<Date> d) { today_ = d; }
  /// The date set for Today, if any (otherwise Today follows the system clock).
  const std::optional<Date>& todayOverride() const { return today_; }
  /// The month and day names and the first day of the week that forms show: those of the
  /// LC_TIME locale set when the runtime was made, unless set since.
  const CalendarNames& calendarNames() const { return calendarNames_; }
  /// Sets the names and week forms show.
  void setCalendarNames(CalendarNames names) { calendarNames_ = std::move(names); }

  // -- Failures -------------------------------------------------------------------------
  /// The runtime's error report: stderr, a message box when interactive, and the log.
  void reportError(const std::string& what);
  /// Every failure reported so far.
  const std::vector<std::string>& errors() const { return errors_; }

  /// @cond INTERNAL
  // -- For forms --
  void formClosed(Form& f);
  void formHidden(Form& f);
  /// Marks a Wait on `f` begun or ended (input goes only to it and to forms opened later);
  /// a drop-down's wait is cancelled by Escape and by a press outside it.
  void waitBegan(Form& f, bool dropDown = false);
  void waitEnded(Form& f);
  /// @endcond

 private:
  struct Modal {
    Form* form;
    std::uint64_t serialAtStart;
    bool dropDown;
  };
  class LoopScope;

  void deliverMouse(EventKind kind, Object& target, int wheel = 0);
  void followPointerWithBubble();
  void updateHover();
  void collectGarbage();
  void fireTimer(const Object& o);
  bool pressCancelsDropDown() const;
  void keyBuiltIn(Form& form, Object& target, const KeyInput& k);
  void windowCommand(Form& form, int id);
  void menuKey(PopupMenu& m, const KeyInput& k);
  template <class Overlay>
  void runModal(std::vector<Overlay*>& stack, Overlay& shown, const std::function<bool()>& done);
  void releaseHold();

  Clock& clock_;
  std::filesystem::path workDir_ = ".";
  std::vector<std::filesystem::path> formsDirs_;
  std::map<std::string, LibraryBinder> libraries_;
  InputSource* input_ = nullptr;
  KeyHook keyHook_;
  ShowRule showRule_;
  Screen* screen_ = nullptr;
  bool interactive_ = false;
  Attendant* attendant_ = nullptr;
  Millis attendantServed_ = 0;

  Rect app_{0, 0, 9600, 7200};
  std::string status_;
  std::vector<std::unique_ptr<Form>> forms_;   ///< back to front
  std::vector<std::unique_ptr<Form>> closed_;  ///< kept until no handler of theirs runs
  std::uint64_t nextSerial_ = 1;
  std::vector<Form*> runningForms_;
  std::vector<Modal> modals_;
  std::vector<PopupMenu*> menus_;
  std::vector<MessageBox*> boxes_;

  struct Timer {
    Millis due;
    std::uint64_t seq;
  };
  std::map<const Object*, Timer> timers_;
  std::uint64_t timerSeq_ = 0;
  std::deque<std::function<void()>> pending_;

  int loopDepth_ = 0;
  std::vector<int> loopBases_;  ///< dispatch depth at which each running loop began
  int dispatchDepth_ = 0;
  int holdDepth_ = -1;  ///< dispatch depth whose end releases held updates; -1 = not held
  /// An unwinding (the session's end) that began while a handler's end released its held
  /// updates, a destructor it cannot leave: the loop it returns to goes on with it.
  std::exception_ptr unwinding_;
  std::vector<Rect> dirty_;
  long paintCount_ = 0;

  Point pointer_;
  bool leftDown_ = false;
  bool rightDown_ = false;
  Modifiers mods_;
  Object* hovered_ = nullptr;
  Object* captured_ = nullptr;
  Object* rightCaptured_ = nullptr;
  MouseShape mouseShape_ = MouseShape::Arrow;
  std::string bubble_;
  Point bubbleAt_;
  std::optional<int> bubbleAbove_;  // where its bottom goes when there is no room below
  bool bubbleFollows_ = true;
  const Form* bubbleOwner_ = nullptr;

  std::optional<Date> today_;
  CalendarNames calendarNames_ = CalendarNames::current();
  std::vector<std::string> errors_;
};

}  // namespace rt
