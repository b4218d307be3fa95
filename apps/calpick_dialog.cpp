#include "apps/calpick_dialog.h"

#include <string_view>

#include "apps/calpick_markup.h"

#include "runtime/behavior.h"
#include "runtime/constants.h"
#include "runtime/form.h"
#include "runtime/runtime.h"

namespace apps {
namespace {

// The time limit: one timer on an object of calpick's own in the picker form.
class TimeLimit final : public rt::Behavior {
 public:
  explicit TimeLimit(std::shared_ptr<bool> timedOut) : timedOut_(std::move(timedOut)) {}
  void timer(rt::Event&) override {
    *timedOut_ = true;
    form().close();
  }

 private:
  std::shared_ptr<bool> timedOut_;
};

// The prompt strip drags the picker's window, as the weekday header does: where a
// person takes hold of a dialog with text on top.
class PromptStrip final : public rt::Behavior {
 public:
  void mouseDown(rt::MouseEvent& e) override { grab_ = e.screenPosition() - form().position().origin(); }
  void mouseMove(rt::MouseEvent& e) override {
    if (!grab_ || !e.isLeftDown()) return;
    const rt::Rect at = form().position();
    const rt::Point to = e.screenPosition() - *grab_;
    form().setPosition({to.x, to.y, at.w, at.h});
  }
  void mouseUp(rt::MouseEvent&) override { grab_.reset(); }

 private:
  std::optional<rt::Point> grab_;  // the pointer's offset from the window's corner
};

// Whether a prompt reads from the right: its first letter is of a script written so
// (Hebrew, Arabic and their neighbours, and their presentation forms).
bool readsFromTheRight(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0xC0 && cp < 0x590)) return false;
    if ((cp >= 0x590 && cp < 0x900) || (cp >= 0xFB1D && cp < 0xFE00) || (cp >= 0xFE70 && cp < 0xFF00)) return true;
  }
  return false;
}

}  // namespace

void growPicker(rt::Form& picker, int width, int above, int below) {
  rt::Object& page = picker.page();
  const rt::Size size = page.size();
  const int pageWidth = std::max(size.w, width);
  // Whole pixels across, so that the calendar looks as it does alone.
  const int across = (pageWidth - size.w) / 2 / 15 * 15;
  for (const auto& child : page.children()) child->setPosition(child->position() + rt::Point{across, above});
  page.setSize({pageWidth, size.h + above + below});
  const rt::Rect at = picker.position();
  picker.setPosition({at.x, at.y, at.w + pageWidth - size.w, at.h + above + below});
}

void addPrompt(rt::Form& picker, const std::string& text, std::optional<int> stripWidth) {
  const rt::Size size = picker.page().size();
  // Whole pixels, and room for a letter inside the frame.
  const int width = stripWidth ? std::max(4 * PromptMargin, (*stripWidth + 14) / 15 * 15) : size.w - 2 * PickerMargin;
  const int pageWidth = std::max(size.w, width + 2 * PickerMargin);

  auto strip = std::make_unique<rt::Object>(picker, rt::Kind::Box, "calpickPrompt");
  strip->setFill(rt::Gray);
  strip->setFrame({rt::FrameStyle::SolidFrame, rt::Black, 15});
  auto words = std::make_unique<rt::Object>(picker, rt::Kind::Text, "calpickPromptText");
  words->setRect({PromptMargin, PromptMargin, width - 2 * PromptMargin, 0});
  // Words from the command line may be longer than the prompt is wide (a path, a URL).
  words->setBreaksLongWords(true);
  MarkedText marked = readMarkup(text, {"Arial", 9, false, false}, rt::Black);
  // The question the window asks: a screen reader says it with the window's name.
  rt::Accessible about = picker.root().accessible() ? *picker.root().accessible() : rt::Accessible();
  about.description = marked.text;
  picker.root().setAccessible(about);
  if (readsFromTheRight(marked.text)) words->setAlign(rt::Align::Right);
  words->setRuns(std::move(marked.text), std::move(marked.runs));
  // Laid out by the screen in its width: the strip is as tall as the wrapped text.
  const rt::Screen* screen = picker.runtime().screen();
  const int textHeight = screen ? screen->contentHeight(*words) : 0;
  words->setSize({width - 2 * PromptMargin, textHeight});
  // The calendar moves down by whole pixels (15 twips), so that it looks as it does alone.
  const int shift = (textHeight + 2 * PromptMargin + PickerMargin + 14) / 15 * 15;
  strip->setRect({(pageWidth - width) / 2, PickerMargin, width, shift - PickerMargin});
  strip->addChild(std::move(words));
  strip->setBehavior(std::make_unique<PromptStrip>());

  growPicker(picker, pageWidth, shift, 0);
  picker.page().addChild(std::move(strip));
}

DialogTimeLimit::DialogTimeLimit(rt::Runtime& runtime, rt::Form& picker, std::optional<int> timeoutSeconds)
    : runtime_(runtime), pickerSerial_(picker.serial()) {
  if (!timeoutSeconds) return;
  auto clock = std::make_unique<rt::Object>(picker, rt::Kind::Box, "calpickTimeLimit");
  clock->setVisible(false);
  limit_ = &picker.page().addChild(std::move(clock));
  limit_->setBehavior(std::make_unique<TimeLimit>(timedOut_));
  limit_->setTimer(*timeoutSeconds * 1000);
}

DialogTimeLimit::~DialogTimeLimit() {
  // Gone with its form when the picker closed.
  if (limit_ && runtime_.formBySerial(pickerSerial_)) limit_->killTimer();
}

}  // namespace apps
