#pragma once
// Constants the forms name: action and error bases, window commands, virtual-key codes.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

/// Bases of the ids that forms define for their own actions and error codes.
inline constexpr int UserAction = 2048;
inline constexpr int UserError = 4096;
/// Error code a canArrive handler sets to refuse the focus.
inline constexpr int CanNotArrive = 1;
/// Error code of a refused changed or committed event (FieldEvent::refuse sets it).
inline constexpr int CanNotChange = 2;

/// Window commands of a form's control menu, delivered as menuAction ids.
enum MenuControl : int {
  MenuControlRestore = 61728,
  MenuControlMove = 61456,
  MenuControlSize = 61440,
  MenuControlMinimize = 61472,
  MenuControlMaximize = 61488,
  MenuControlClose = 61536,
};

/// Virtual-key codes (the standard desktop values). Each key has one name, the same in a
/// session script and here after VK_: `key Backspace` is VK_Backspace. The older names on
/// the end stay as aliases; the picker's own code uses the stored forms' VK_Prior and
/// VK_Next.
enum VirtualKey : int {
  VK_Backspace = 8,
  VK_Tab = 9,
  VK_Return = 13,
  VK_Escape = 27,
  VK_Space = 32,
  VK_PageUp = 33,
  VK_PageDown = 34,
  VK_End = 35,
  VK_Home = 36,
  VK_Left = 37,
  VK_Up = 38,
  VK_Right = 39,
  VK_Down = 40,
  VK_Delete = 46,
  VK_0 = 48,    ///< '0'..'9' are 48..57, named "0".."9"
  VK_A = 65,    ///< 'A'..'Z' are 65..90, named "A".."Z"
  VK_F1 = 112,  ///< F1..F12 are 112..123, named "F1".."F12"

  VK_Back = VK_Backspace,
  VK_Prior = VK_PageUp,
  VK_Next = VK_PageDown,
};

/// A key's name and code, as scripts and dumps spell it.
struct KeyName {
  /// The name, as a script spells it.
  std::string_view name;
  /// The key's code.
  int vk;
};
/// Every named key: first each key's one name (that of its VK_ constant), then the aliases
/// scripts have used ("Enter", "PgDn", "Back"). Letters, digits and F1..F12 are not listed.
std::span<const KeyName> keyNames();

/// A script's key name: any name of keyNames(), a letter, a digit or F1..F12 (any case).
std::optional<int> keyCodeByName(std::string_view name);
/// The key's one name ("Backspace", "A", "F1"), or "#N" for a code with none.
std::string keyName(int vk);

}  // namespace rt
