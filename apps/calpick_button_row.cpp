#include "apps/calpick_button_row.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "apps/calpick_dialog.h"
#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace apps {
namespace {

// In twips: the help form's Close button is as tall, and its label in the same font.
constexpr int ButtonHeight = 360;
constexpr int LabelPadding = 120;    // either side of the label
constexpr int MinButtonWidth = 900;  // so that "OK" is not a sliver; two fit the picker
constexpr int MaxLabelWidth = 6000;  // a longer label wraps, and its button grows taller
constexpr int ButtonGap = 60;

constexpr int LabelMarginY = 67;  // above and below it
const rt::Font kLabelFont{"Arial", 9, true, false};

int wholePixels(int twips) { return (twips + 14) / 15 * 15; }

// The bytes of the UTF-8 character that starts with `lead`.
std::size_t characterLength(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The mnemonic's letter, as bytes of `b.label`; empty for none.
std::string_view mnemonicLetter(const DialogButton& b) {
  if (!b.mnemonic) return {};
  const std::size_t at = *b.mnemonic;
  return std::string_view(b.label).substr(at, characterLength(static_cast<unsigned char>(b.label[at])));
}

// The label's text: the mnemonic's letter underlined, as the toolkits draw it.
void setLabel(rt::Object& text, const DialogButton& b) {
  if (!b.mnemonic) {
    text.setFont(kLabelFont);
    text.setText(b.label);
    return;
  }
  const std::size_t at = *b.mnemonic;
  const std::size_t length = mnemonicLetter(b).size();
  rt::Font underlined = kLabelFont;
  underlined.emphasis = true;
  std::vector<rt::TextRun> runs;
  if (at > 0) runs.push_back({0, at, kLabelFont, rt::Black});
  runs.push_back({at, length, underlined, rt::Black});
  if (at + length < b.label.size()) runs.push_back({at + length, b.label.size() - at - length, kLabelFont, rt::Black});
  text.setRuns(b.label, std::move(runs));
  // The first run's font becomes the base; the label's base stays plain bold.
  text.setFont(kLabelFont);
}

// The narrowest width, up to MaxLabelWidth, at which the label takes no more lines than
// at that width; a guess from its length where there is no screen to measure with.
int labelWidth(const rt::Screen* screen, rt::Object& text) {
  if (!screen) return std::min(MaxLabelWidth, static_cast<int>(text.text().size()) * 105);
  text.setSize({MaxLabelWidth, 0});
  const int lines = screen->contentHeight(text);
  int low = 15, high = MaxLabelWidth;
  while (low < high) {
    const int mid = (low + high) / 2;
    text.setSize({mid, 0});
    if (screen->contentHeight(text) <= lines) high = mid;
    else low = mid + 1;
  }
  return wholePixels(low);
}

// A button of the row: its press ends the request, while the row still asks.
class RowButton final : public rt::Behavior {
 public:
  RowButton(std::shared_ptr<ButtonRow*> row, std::size_t index) : row_(std::move(row)), index_(index) {}
  void pushButton(rt::Event&) override {
    if (*row_) (*row_)->press(index_);
  }

 private:
  std::shared_ptr<ButtonRow*> row_;  // nullptr once the request is over
  std::size_t index_;
};

bool isLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Whether Alt+`k` is the key of the mnemonic letter `letter` (the bytes of one character).
bool mnemonicKey(const rt::KeyInput& k, std::string_view letter) {
  if (letter.empty()) return false;
  if (letter.size() == 1 && isLetterOrDigit(letter[0]))
    return k.vk == std::toupper(static_cast<unsigned char>(letter[0]));
  return !k.text.empty() && k.text == letter;
}

}  // namespace

ButtonRow::ButtonRow(rt::Runtime& runtime, rt::Form& picker, const std::vector<DialogButton>& buttons)
    : runtime_(runtime),
      picker_(picker),
      pickerSerial_(picker.serial()),
      buttons_(buttons),
      rightToLeft_(runtime.calendarNames().rightToLeft) {
  if (buttons_.empty()) return;
  const rt::Screen* screen = runtime.screen();
  self_ = std::make_shared<ButtonRow*>(this);

  std::vector<std::unique_ptr<rt::Object>> made;
  int rowWidth = -ButtonGap, rowHeight = ButtonHeight;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const std::string name = "calpickButton" + std::to_string(i + 1);
    auto button = std::make_unique<rt::Object>(picker, rt::Kind::Button, name);
    auto label = std::make_unique<rt::Object>(picker, rt::Kind::Text, name + "Label");
    label->setAlign(rt::Align::Center);
    label->setBreaksLongWords(true);
    setLabel(*label, buttons_[i]);
    const int textWidth = labelWidth(screen, *label);
    label->setSize({textWidth, 0});
    const int textHeight = screen ? screen->contentHeight(*label) : ButtonHeight - 2 * LabelMarginY;
    const int width = wholePixels(std::max(MinButtonWidth, textWidth + 2 * LabelPadding));
    const int height = std::max(ButtonHeight, wholePixels(textHeight + 2 * LabelMarginY));
    label->setRect({(width - textWidth) / 2, (height - textHeight) / 2, textWidth, textHeight});
    button->setSize({width, height});
    button->addChild(std::move(label));
    button->setBehavior(std::make_unique<RowButton>(self_, i));
    rowWidth += width + ButtonGap;
    rowHeight = std::max(rowHeight, height);
    made.push_back(std::move(button));
  }

  rt::Object& page = picker.page();
  const int above = page.size().h;
  growPicker(picker, wholePixels(rowWidth + 2 * PickerMargin), 0, rowHeight + 2 * PromptMargin);
  const int pageWidth = page.size().w;
  auto row = std::make_unique<rt::Object>(picker, rt::Kind::Box, "calpickButtons");
  row->setRect({0, above, pageWidth, rowHeight + 2 * PromptMargin});
  // Against the calendar's right edge, the last button rightmost; mirrored in a week
  // that reads from the right.
  int x = rightToLeft_ ? PickerMargin : pageWidth - PickerMargin - rowWidth;
  for (std::size_t n = 0; n < made.size(); ++n) {
    std::unique_ptr<rt::Object>& button = made[rightToLeft_ ? made.size() - 1 - n : n];
    const rt::Size size = button->size();
    button->setRect({x, PromptMargin + (rowHeight - size.h) / 2, size.w, size.h});
    x += size.w + ButtonGap;
  }
  for (auto& button : made) objects_.push_back(&row->addChild(std::move(button)));
  row_ = &page.addChild(std::move(row));
  runtime.setKeyHook([this](rt::Form& form, const rt::KeyInput& k) { return takesKey(form, k); });
}

ButtonRow::~ButtonRow() {
  if (!row_) return;
  *self_ = nullptr;
  runtime_.setKeyHook(nullptr);
}

void ButtonRow::press(std::size_t i) {
  pressed_ = buttons_[i].status;
  if (!buttons_[i].handsBackDate()) {
    picker_.cancelWait();
    return;
  }
  // The picker's own Return hands the date back, so that the button and the key can
  // never hand back different dates.
  rt::KeyEvent returnKey(picker_.root(), rt::VK_Return, "\r", {});
  runtime_.dispatch(returnKey);
}

int ButtonRow::focused() const {
  const auto at = std::find(objects_.begin(), objects_.end(), picker_.focus());
  return at == objects_.end() ? -1 : static_cast<int>(at - objects_.begin());
}

void ButtonRow::focus(int i) {
  if (i < 0) picker_.clearFocusIf(*row_);
  else picker_.moveFocus(*objects_[static_cast<std::size_t>(i)]);
}

bool ButtonRow::takesKey(rt::Form& form, const rt::KeyInput& k) {
  // The help form keeps its keys; so does a picker that is no longer asking.
  if (&form != &picker_ || !runtime_.formBySerial(pickerSerial_)) return false;
  const int n = static_cast<int>(objects_.size());
  const int at = focused();
  if (k.mods.ctrl) return false;
  if (k.mods.alt) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      if (!mnemonicKey(k, mnemonicLetter(buttons_[i]))) continue;
      rt::Event push(rt::EventKind::PushButton, *objects_[i]);
      runtime_.dispatch(push);
      return true;
    }
    return false;
  }
  if (k.vk == rt::VK_Tab) {
    // The calendar is a stop of its own, before the first button and after the last.
    const int next = k.mods.shift ? (at < 0 ? n - 1 : at - 1) : (at + 1 < n ? at + 1 : -1);
    focus(next);
    return true;
  }
  if (at < 0) return false;  // the calendar's keys
  if (k.vk == rt::VK_Left || k.vk == rt::VK_Right) {
    const bool forward = (k.vk == rt::VK_Right) != rightToLeft_;
    focus(std::clamp(at + (forward ? 1 : -1), 0, n - 1));
    return true;
  }
  if (k.vk == rt::VK_Up) {
    focus(-1);
    return true;
  }
  return false;  // Space and Return press the button with the focus
}

}  // namespace apps
