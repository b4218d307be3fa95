#pragma once
// The scripted user: the runtime's input source that performs the next step of a script
// each time any event loop, nested or not, asks for input.

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/screen.h"
#include "runtime/script/script.h"
#include "runtime/script/session.h"

namespace rt::script {

class Player final : public InputSource {
 public:
  Player(std::vector<Step> steps, const SessionHooks& hooks) : steps_(std::move(steps)), hooks_(hooks) {}

  // Performs the next step; false once every step has run. Throws ScriptError or
  // ExpectFailed, which unwind every loop back to the session.
  bool deliverNext(Runtime& runtime) override;

  // The line of the step performed last (0 before the first).
  int currentLine() const { return line_; }

 private:
  void perform(Runtime& runtime, const Step& step);

  std::vector<Step> steps_;
  const SessionHooks& hooks_;
  std::size_t next_ = 0;
  int line_ = 0;
  std::string lastCalled_;  // what the last `call` returned, in text form
};

}  // namespace rt::script
