#pragma once
// What lies over the forms while shown: a popup menu, a message box, the help bubble.
// The runtime lays them out and resolves the mouse in them, headless and in the window
// alike; render/ draws inside the same geometry.

#include <optional>
#include <string>
#include <vector>

#include "runtime/geometry.h"

namespace rt {

// Their geometry, in twips.
namespace overlay {
inline constexpr int MenuItemHeight = 255;
inline constexpr int MenuPadding = 30;  // above the first item and below the last
inline constexpr int MenuMinWidth = 1200;
inline constexpr int MenuCharWidth = 135;   // room for each character of the longest item
inline constexpr int MenuTextMargin = 360;  // room beside the longest item
inline constexpr Size MessageBoxMax{6000, 2100};
inline constexpr Size OkButton{1200, 375};
inline constexpr int OkButtonFromBottom = 555;  // the box's bottom edge to the button's top
inline constexpr Point BubbleOffset{240, 240};  // from the pointer to the bubble's corner
inline constexpr Size BubbleRoom{4500, 600};    // what is repainted for the bubble
}  // namespace overlay

// A popup menu while it is shown.
struct PopupMenu {
  std::vector<std::string> items;
  int highlighted = -1;               // index, -1 for none
  Rect rect;                          // screen twips
  std::optional<std::string> result;  // set when chosen ("" when dismissed)
  Rect itemRect(int i) const {
    return {rect.x, rect.y + overlay::MenuPadding + i * overlay::MenuItemHeight, rect.w, overlay::MenuItemHeight};
  }
  int itemAt(Point screen) const;  // -1 when none
};

// A modal message box while it is shown.
struct MessageBox {
  std::string title;
  std::string text;
  Rect rect;    // screen twips, title bar included
  Rect okRect;  // the OK button
  bool closed = false;
};

}  // namespace rt
