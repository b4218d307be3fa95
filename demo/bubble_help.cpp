/*
 * Passes each bubble request straight to the runtime, which holds the bubble.
 */
#include "demo/bubble_help.h"

#include "runtime/runtime.h"

namespace demo {

void BubbleHelp::ShowBubble(std::string text) { runtime_.showBubble(std::move(text)); }

void BubbleHelp::HideBubble() { runtime_.hideBubble(); }

}  // namespace demo
