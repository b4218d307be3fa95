#pragma once
// The bubble-help library as the date boxes use it: a bubble of text near the pointer.

#include <string>

namespace rt {
class Runtime;
}

namespace demo {

class BubbleHelp {
 public:
  explicit BubbleHelp(rt::Runtime& runtime) : runtime_(runtime) {}
  void ShowBubble(std::string text);
  void HideBubble();

 private:
  rt::Runtime& runtime_;
};

}  // namespace demo
