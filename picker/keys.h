#pragma once
// The picker's keys: the key table (modifier, key -> action) and the handler that runs
// an action on the calendar and then always recalculates and re-highlights.

#include <optional>

#include "picker/calendar.h"

namespace rt {
class KeyEvent;
}

namespace picker {

class DateBox;

// The table a key is looked up in: Shift wins over Ctrl, and only these two count.
enum class KeyTable { Plain, Shift, Ctrl };
KeyTable keyTableFor(bool shift, bool ctrl);

struct KeyAction {
  enum class Kind { MoveDay, SetDay, AddMonth, AddYear, Jump, ReturnDate, About };
  Kind kind;
  int amount = 0;                               // MoveDay: days to add; SetDay: the day; AddMonth, AddYear: +1 or -1
  picker::Jump jump = picker::Jump::StartYear;  // Jump only
};

// The key whose action `vk` takes: in a right-to-left week Left and Right change places,
// so that Left goes on to the next day (and with Ctrl the next month), as the grid runs.
int keyAsSeen(int vk, bool rightToLeft);

// The action of a key, nullopt for a key the chosen table lacks (no other table is tried).
std::optional<KeyAction> keyAction(KeyTable table, int vk);

// cpHandleKey: runs the action of the key as seen in the calendar's week, then
// cpRecalcDay and cpHiLiteToday whatever the key.
void handleKey(DateBox& calendar, rt::KeyEvent& e);

}  // namespace picker
