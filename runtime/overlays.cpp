#include "runtime/runtime.h"

// Popup menus, message boxes and the control menu, each a nested loop that takes all
// input while it is on top; and the help bubble that follows the pointer.

#include <algorithm>

#include "runtime/constants.h"
#include "runtime/utf8.h"

namespace rt {

using namespace overlay;

// Shows a menu or box (it takes all input while on top of `stack`) until `done`.
template <class Overlay>
void Runtime::runModal(std::vector<Overlay*>& stack, Overlay& shown, const std::function<bool()>& done) {
  stack.push_back(&shown);
  invalidate(shown.rect);
  struct Pop {
    Runtime& r;
    std::vector<Overlay*>& s;
    Overlay& m;
    ~Pop() {
      s.pop_back();
      r.invalidate(m.rect);
    }
  } pop{*this, stack, shown};
  runUntil(done);
}

int PopupMenu::itemAt(Point screen) const {
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (itemRect(i).contains(screen)) return i;
  return -1;
}

std::string Runtime::popupMenu(std::vector<std::string> items) {
  PopupMenu menu;
  // Room for each character (not byte: "März" is four), and never less than the screen
  // draws, for glyphs wider than that room (Chinese, a row of capital Ws).
  int w = MenuMinWidth;
  for (const auto& i : items) {
    const int text =
        std::max(static_cast<int>(characterCount(i)) * MenuCharWidth, screen_ ? screen_->menuItemWidth(i) : 0);
    w = std::max(w, text + MenuTextMargin);
  }
  int h = static_cast<int>(items.size()) * MenuItemHeight + 2 * MenuPadding;
  Point at = pointer_;
  // Keep the menu inside the application window where it fits.
  if (at.y + h > app_.bottom()) at.y = std::max(app_.y, app_.bottom() - h);
  if (at.x + w > app_.right()) at.x = std::max(app_.x, app_.right() - w);
  menu.items = std::move(items);
  menu.rect = {at.x, at.y, w, h};
  runModal(menus_, menu, [&] { return menu.result.has_value(); });
  return *menu.result;
}

void Runtime::menuKey(PopupMenu& m, const KeyInput& k) {
  const int n = static_cast<int>(m.items.size());
  if (k.vk == VK_Escape) {
    m.result = "";
  } else if (k.vk == VK_Return) {
    if (m.highlighted >= 0) m.result = m.items[static_cast<std::size_t>(m.highlighted)];
  } else if ((k.vk == VK_Down || k.vk == VK_Up) && n > 0) {
    int step = k.vk == VK_Down ? 1 : n - 1;
    m.highlighted = m.highlighted < 0 ? (k.vk == VK_Down ? 0 : n - 1) : (m.highlighted + step) % n;
    invalidate(m.rect);
  }
}

void Runtime::msgStop(std::string title, std::string text) {
  MessageBox box;
  box.title = std::move(title);
  box.text = std::move(text);
  int w = std::min(app_.w, MessageBoxMax.w), h = std::min(app_.h, MessageBoxMax.h);
  box.rect = {app_.x + (app_.w - w) / 2, app_.y + (app_.h - h) / 2, w, h};
  box.okRect = {box.rect.x + (w - OkButton.w) / 2, box.rect.bottom() - OkButtonFromBottom, OkButton.w, OkButton.h};
  runModal(boxes_, box, [&] { return box.closed; });
}

void Runtime::controlMenu(Form& f) {
  struct Command {
    const char* name;
    int id;
  };
  static constexpr Command kCommands[] = {
      {"Restore", MenuControlRestore},   {"Move", MenuControlMove},         {"Size", MenuControlSize},
      {"Minimize", MenuControlMinimize}, {"Maximize", MenuControlMaximize}, {"Close", MenuControlClose},
  };
  std::vector<std::string> names;
  for (const auto& c : kCommands) names.emplace_back(c.name);
  std::uint64_t serial = f.serial();
  std::string choice = popupMenu(std::move(names));
  if (choice.empty() || !formBySerial(serial)) return;
  for (const auto& c : kCommands) {
    if (choice != c.name) continue;
    ActionEvent e(EventKind::MenuAction, f.root(), c.id);
    e.setBuiltIn([this, &f, id = c.id] { windowCommand(f, id); });
    dispatch(e);
  }
}

void Runtime::windowCommand(Form& f, int id) {
  switch (id) {
    case MenuControlMaximize: f.maximize(); break;
    case MenuControlRestore: f.restore(); break;
    case MenuControlClose: f.close(); break;
    default: break;  // Move, Size and Minimize are the window host's to carry out
  }
}

Rect Runtime::bubbleRoom() const {
  Rect room{std::max(app_.x, std::min(bubbleAt_.x, app_.right() - BubbleRoom.w)), bubbleAt_.y, BubbleRoom.w,
            BubbleRoom.h};
  if (room.bottom() > app_.bottom()) {
    // The box may still fit below, short as it is; where it does not, it goes above what
    // it speaks for. The room spans both, so that either is repainted.
    const int top = std::min(bubbleAbove_.value_or(app_.bottom()), app_.bottom()) - BubbleRoom.h;
    room = {room.x, top, room.w, app_.bottom() - top};
  }
  // An area narrower than the room cuts it: the box is never painted past the area's edge.
  return room.intersected(app_);
}

void Runtime::showBubble(std::string text) { showBubble(std::move(text), nullptr); }

void Runtime::showBubble(std::string text, const Form* owner) {
  hideBubble();
  bubble_ = std::move(text);
  bubbleAt_ = pointer_ + BubbleOffset;
  bubbleAbove_ = pointer_.y;
  bubbleFollows_ = true;
  bubbleOwner_ = owner;
  invalidate(bubbleRoom());
}

void Runtime::showBubbleAt(std::string text, Point at, const Form& owner, std::optional<int> above) {
  hideBubble();
  bubble_ = std::move(text);
  bubbleAt_ = at;
  bubbleAbove_ = above;
  bubbleFollows_ = false;
  bubbleOwner_ = &owner;
  invalidate(bubbleRoom());
}

void Runtime::showBubbleAt(std::string text, Point at, const Form& owner) {
  showBubbleAt(std::move(text), at, owner, std::nullopt);
}

void Runtime::hideBubble() {
  bubbleOwner_ = nullptr;
  if (bubble_.empty()) return;
  bubble_.clear();
  invalidate(bubbleRoom());
}

void Runtime::followPointerWithBubble() {
  if (bubble_.empty() || !bubbleFollows_) return;
  invalidate(bubbleRoom());
  bubbleAt_ = pointer_ + BubbleOffset;
  bubbleAbove_ = pointer_.y;
  invalidate(bubbleRoom());
}

}  // namespace rt
