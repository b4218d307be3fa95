#pragma once
// Constants the forms name: action and error bases, window commands, virtual-key codes.

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Bases of the ids that forms define for their own actions and error codes.
inline constexpr int UserAction = 2048;
inline constexpr int UserError = 4096;
// Error code a canArrive handler sets to refuse the focus.
inline constexpr int CanNotArrive = 1;

// Window commands of a form's control menu, delivered as menuAction ids.
enum MenuControl : int {
  MenuControlRestore = 61728,
  MenuControlMove = 61456,
  MenuControlSize = 61440,
  MenuControlMinimize = 61472,
  MenuControlMaximize = 61488,
  MenuControlClose = 61536,
};

// Virtual-key codes (the standard desktop values).
enum VirtualKey : int {
  VK_Back = 8,
  VK_Tab = 9,
  VK_Return = 13,
  VK_Escape = 27,
  VK_Space = 32,
  VK_Prior = 33,
  VK_Next = 34,
  VK_End = 35,
  VK_Home = 36,
  VK_Left = 37,
  VK_Up = 38,
  VK_Right = 39,
  VK_Down = 40,
  VK_Delete = 46,
  VK_0 = 48,    // '0'..'9' are 48..57
  VK_A = 65,    // 'A'..'Z' are 65..90
  VK_F1 = 112,  // F1..F12 are 112..123
};

// Script and dump names of keys: "Return", "PageUp", "F1", "A", "7" ... (any case).
std::optional<int> keyCodeByName(std::string_view name);
std::string keyName(int vk);

}  // namespace rt
