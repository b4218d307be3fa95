#pragma once
// An open form: a window in the application window, its tree of objects, and the
// operations form code calls on it (Show, Hide, Close, Wait, FormReturn, ...).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/object.h"
#include "runtime/value.h"

namespace rt {

class Runtime;

/// An open form: its window, its tree of objects and what form code calls on it.
class Form {
 public:
  /// Height of a title bar, drawn above the client area.
  static constexpr int TitleBarHeight = 300;

  /// `fileName` is the form file's name without extension ("Calpick").
  Form(Runtime& runtime, std::string fileName, std::filesystem::path path, std::uint64_t serial);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  /// The runtime that holds the form.
  Runtime& runtime() const { return runtime_; }
  /// The form object ("#Form1"); its children are the pages.
  Object& root() const { return *root_; }
  /// The page the window shows: the first page.
  Object& page() const;
  /// The form file's name without extension ("Calpick").
  const std::string& fileName() const { return fileName_; }
  /// GetFilename: the form file's full path.
  const std::filesystem::path& path() const { return path_; }
  /// Opening order; forms opened later have higher serials.
  std::uint64_t serial() const { return serial_; }
  /// The form library its file names.
  const std::string& library() const { return library_; }
  /// Sets the form library that binds it (the loader does).
  void setLibrary(std::string l) { library_ = std::move(l); }
  /// The table a bound form shows a record of, as its form file names it: the database
  /// file (relative to the form file's directory), the table or view, and the key column
  /// ("" for the rowid). The data library opens it; the runtime only keeps the names.
  struct DataBinding {
    std::string database;  ///< the database file
    std::string table;     ///< the table or view
    std::string key;       ///< the key column; "" for the rowid
  };
  /// The form's table, if its file names one.
  const std::optional<DataBinding>& dataBinding() const { return dataBinding_; }
  /// Sets the form's table (the loader does).
  void setDataBinding(std::optional<DataBinding> b) { dataBinding_ = std::move(b); }

  // -- Window ------------------------------------------------------------------------
  /// The window title; Runtime::attach finds a form by it.
  const std::string& title() const { return title_; }
  /// Sets the window title.
  void setTitle(std::string t);
  /// Whether the window has a title bar.
  bool hasTitleBar() const { return titleBar_; }
  /// Whether the window has a control menu (Alt+Space).
  bool hasControlMenu() const { return controlMenu_; }
  /// Gives or takes the title bar and the control menu.
  void setDecorations(bool titleBar, bool controlMenu);
  /// The client area in screen twips (the title bar, if any, lies above it). A window
  /// with a title bar is kept low enough that its title bar lies in the application window.
  /// The window with its title bar, in screen twips.
  Rect windowRect() const;
  /// The client area in screen twips.
  Rect position() const { return position_; }
  /// SetPosition: moves and sizes the client area (screen twips).
  void setPosition(Rect r);
  /// Whether the window shows a vertical scroll bar.
  bool verticalScrollBar() const { return verticalScrollBar_; }
  /// Shows or hides the vertical scroll bar.
  void setVerticalScrollBar(bool on);
  /// Whether the window is shown.
  bool visible() const { return visible_; }
  /// Shows the window.
  void show();
  /// Hides the window; the form stays open.
  void hide();
  /// Whether the window is maximised.
  bool maximized() const { return restoreRect_.has_value(); }
  /// Maximises the window to the application window.
  void maximize();
  /// Gives a maximised window its size back.
  void restore();

  // -- Life ----------------------------------------------------------------------------
  /// False once the form has closed.
  bool isOpen() const { return open_; }
  /// Sends `close` to the form; its built-in response closes the objects and the window.
  void close();
  /// How a Wait may end without FormReturn. Modal: only by the form closing. DropDown: as
  /// a drop-down, also by Escape or by a press outside the form (cancelWait).
  enum class WaitStyle { Modal, DropDown };
  /// Runs a nested event loop until FormReturn; throws WaitEnded when the form closes
  /// first, WaitCancelled when the wait is cancelled.
  Value wait(WaitStyle style = WaitStyle::Modal);
  /// Ends a Wait on this form without a value and hides the form, which stays open for the
  /// next request; nothing when nobody waits on it.
  void cancelWait();
  /// Whether the last Wait on the form ended by cancelWait.
  bool lastWaitCancelled() const { return lastWaitCancelled_; }
  /// Ends a Wait on this form with `v`; with nobody waiting the value is only kept.
  void formReturn(Value v);
  /// The last value given to formReturn, if any.
  const std::optional<Value>& lastReturned() const { return lastReturned_; }

  // -- Objects -------------------------------------------------------------------------
  /// Anywhere on the form (the form object itself by its own name), nearest level first.
  Object* find(std::string_view name) const;
  /// As find, but throws rt::Error naming the form file and the name.
  Object& get(std::string_view name) const;
  /// What a library binds to: the object of that name and kind, not yet bound. Throws
  /// rt::Error naming the object, and both kinds when it is of another.
  Object& bindTarget(std::string_view name, Kind kind) const;
  /// The form's own custom method.
  Value call(std::string_view method, std::vector<Value> args = {});

  // -- Focus ---------------------------------------------------------------------------
  /// The object with the keyboard focus; nullptr for none.
  Object* focus() const { return focus_; }
  /// Asks canArrive of `to`; true when the focus arrived.
  bool moveFocus(Object& to);
  /// Tab / Shift+Tab: the next object that takes the focus, as the form reads: rows top
  /// to bottom, each left to right.
  void cycleFocus(bool backward);

  /// @cond INTERNAL
  // -- For the runtime and loader --
  void setRoot(std::unique_ptr<Object> root);
  void markClosed();
  bool showOnOpen() const { return showOnOpen_; }
  void setOpening(bool o) { opening_ = o; }
  /// Drops the focus when it lies in `o` (being hidden).
  void clearFocusIf(const Object& o);
  /// Handlers of this form on the stack; a closed form is destroyed once this is 0.
  int handlersRunning = 0;
  /// @endcond

 private:
  Runtime& runtime_;
  std::string fileName_;
  std::filesystem::path path_;
  std::uint64_t serial_;
  std::string library_;
  std::optional<DataBinding> dataBinding_;
  std::unique_ptr<Object> root_;
  std::string title_;
  bool titleBar_ = true;
  bool controlMenu_ = true;
  Rect position_{0, 0, 3000, 3000};
  std::optional<Rect> restoreRect_;
  bool verticalScrollBar_ = true;
  bool visible_ = false;
  bool opening_ = false;
  bool showOnOpen_ = true;
  bool open_ = true;
  std::optional<Value> lastReturned_;
  bool waiting_ = false;
  bool returnPending_ = false;
  bool cancelPending_ = false;
  bool lastWaitCancelled_ = false;
  bool closing_ = false;
  Object* focus_ = nullptr;
};

/// A handle to a form that stays safe after the form has closed.
/// A handle to a form that stays safe after the form has closed.
class FormRef {
 public:
  FormRef() = default;
  /// A handle to `f`.
  explicit FormRef(const Form& f);
  Form* get() const;  ///< nullptr once the form has closed
  /// Whether the form is still open.
  explicit operator bool() const { return get() != nullptr; }
  /// The form; nullptr once it has closed.
  Form* operator->() const { return get(); }

 private:
  Runtime* runtime_ = nullptr;
  std::uint64_t serial_ = 0;
};

}  // namespace rt
