#pragma once
// The buttons calpick's row is asked for on the command line: --button LABEL[:STATUS]
// (repeatable, in the row's order), --ok-label, --cancel-label and --no-buttons. Each
// button ends the dialog with its exit status, and hands back the date when that status
// is even (OK is 0, Cancel 1), as scripts of the dialog tools expect.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace apps {

struct DialogButton {
  std::string label;                    // as drawn, without the mnemonic's "_"
  std::optional<std::size_t> mnemonic;  // the byte in `label` whose letter Alt presses
  int status = 0;                       // the exit status it ends calpick with

  bool handsBackDate() const { return status % 2 == 0; }
  friend bool operator==(const DialogButton&, const DialogButton&) = default;
};

// What the options asked for, as given.
struct ButtonOptions {
  std::vector<DialogButton> buttons;  // --button, in order
  std::optional<std::string> okLabel, cancelLabel;
  bool none = false;  // --no-buttons
};

// The highest exit status a button may give: a shell sees only the low byte.
inline constexpr int MaxButtonStatus = 255;

// A --button value: LABEL, LABEL:STATUS, or a stock name (gtk-ok, yad-cancel, ...) for its
// label and status. Without a status, the button gives its place among the --button
// buttons, counted from 0. A "!" ends the label (the other tool's icon and tooltip follow
// it), and "_" marks the mnemonic ("__" is an underscore). Throws std::invalid_argument
// naming the value.
DialogButton readButton(const std::string& value, int place);

// A label with "_" before its mnemonic's letter, as --ok-label and --cancel-label take it.
DialogButton labelled(const std::string& text, int status);

// The row, left to right: the --button buttons; else, with --ok-label or --cancel-label,
// Cancel and OK; else none, which is also what --no-buttons asks for whatever else is given.
std::vector<DialogButton> buttonRow(const ButtonOptions& options);

}  // namespace apps
