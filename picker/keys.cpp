/*
 * Turns a key press into an action on the calendar. handleKey mirrors the key code for a
 * right-to-left week, picks one table by the modifiers, looks the pair up in kKeys and runs what
 * it finds; recalculation and highlighting follow even when nothing was found.
 */
#include "picker/keys.h"

#include "picker/date_box.h"
#include "runtime/constants.h"
#include "runtime/event.h"

namespace picker {
namespace {

using Kind = KeyAction::Kind;

struct KeyBinding {
  KeyTable table;
  int vk;
  KeyAction action;
};

// No table lists a key twice, so the order of the rows does not affect the lookup.
constexpr KeyBinding kKeys[] = {
    {KeyTable::Shift, rt::VK_Prior, {Kind::AddYear, -1}},
    {KeyTable::Shift, rt::VK_Next, {Kind::AddYear, +1}},
    {KeyTable::Shift, rt::VK_Home, {Kind::Jump, 0, Jump::StartYear}},
    {KeyTable::Shift, rt::VK_End, {Kind::Jump, 0, Jump::EndYear}},

    {KeyTable::Ctrl, rt::VK_Left, {Kind::AddMonth, -1}},
    {KeyTable::Ctrl, rt::VK_Right, {Kind::AddMonth, +1}},
    {KeyTable::Ctrl, rt::VK_Up, {Kind::AddYear, -1}},
    {KeyTable::Ctrl, rt::VK_Down, {Kind::AddYear, +1}},
    {KeyTable::Ctrl, rt::VK_Home, {Kind::Jump, 0, Jump::StartDecade}},
    {KeyTable::Ctrl, rt::VK_End, {Kind::Jump, 0, Jump::EndDecade}},
    {KeyTable::Ctrl, rt::VK_Prior, {Kind::Jump, 0, Jump::StartCentury}},
    {KeyTable::Ctrl, rt::VK_Next, {Kind::Jump, 0, Jump::EndCentury}},
    {KeyTable::Ctrl, rt::VK_Return, {Kind::ReturnDate}},

    {KeyTable::Plain, rt::VK_Left, {Kind::MoveDay, -1}},
    {KeyTable::Plain, rt::VK_Right, {Kind::MoveDay, +1}},
    {KeyTable::Plain, rt::VK_Up, {Kind::MoveDay, -7}},
    {KeyTable::Plain, rt::VK_Down, {Kind::MoveDay, +7}},
    {KeyTable::Plain, rt::VK_Home, {Kind::SetDay, 1}},
    // Past every month's end; the recalculation steps it back to the last day.
    {KeyTable::Plain, rt::VK_End, {Kind::SetDay, 32}},
    {KeyTable::Plain, rt::VK_Prior, {Kind::AddMonth, -1}},
    {KeyTable::Plain, rt::VK_Next, {Kind::AddMonth, +1}},
    {KeyTable::Plain, rt::VK_Return, {Kind::ReturnDate}},
    {KeyTable::Plain, rt::VK_F1, {Kind::About}},
};

// Error code that stops F1 once the help form is open.
constexpr int HelpKeyHandled = rt::UserError + 1;

void run(DateBox& calendar, const KeyAction& a, rt::KeyEvent& e) {
  switch (a.kind) {
    // The sum is not clamped here: Up on the 3rd passes 3 - 7 = -4.
    case Kind::MoveDay: calendar.moveDay(calendar.selection().day + a.amount); break;
    case Kind::SetDay: calendar.moveDay(a.amount); break;
    // Only the sign of the amount counts: one step per key, whatever its size.
    case Kind::AddMonth: calendar.cpAddMonth(a.amount > 0); break;
    case Kind::AddYear: calendar.cpAddYear(a.amount > 0); break;
    case Kind::Jump: calendar.jump(a.jump); break;
    case Kind::ReturnDate: calendar.cpReturnDate(); break;
    case Kind::About:
      calendar.cpAbout();
      e.setErrorCode(HelpKeyHandled);
      break;
  }
}

}  // namespace

KeyTable keyTableFor(bool shift, bool ctrl) {
  // With both held, Ctrl+Shift+Left finds nothing, as the Shift table has no Left.
  if (shift) return KeyTable::Shift;
  if (ctrl) return KeyTable::Ctrl;
  return KeyTable::Plain;
}

int keyAsSeen(int vk, bool rightToLeft) {
  if (!rightToLeft) return vk;
  if (vk == rt::VK_Left) return rt::VK_Right;
  if (vk == rt::VK_Right) return rt::VK_Left;
  return vk;
}

std::optional<KeyAction> keyAction(KeyTable table, int vk) {
  for (const KeyBinding& k : kKeys)
    if (k.table == table && k.vk == vk) return k.action;
  return std::nullopt;
}

void handleKey(DateBox& calendar, rt::KeyEvent& e) {
  calendar.clearDayOnly();
  // Swapped before the lookup, so one set of rows serves both directions: right-to-left, Ctrl+Left
  // is looked up as Ctrl+Right and steps a month forward.
  const int vk = keyAsSeen(e.vCharCode(), calendar.rightToLeft());
  if (auto a = keyAction(keyTableFor(e.isShiftKeyDown(), e.isControlKeyDown()), vk)) run(calendar, *a, e);
  // Must follow the action, which may leave a day no month has, such as the 32 that End sets.
  calendar.cpRecalcDay();
  calendar.cpHiLiteToday();
}

}  // namespace picker
