#pragma once
// The pointer shapes the runtime asks for, as SDL cursors: the system arrow and the
// picker's up arrow.

#include <SDL.h>

#include "runtime/style.h"

namespace host {

class Cursors {
 public:
  Cursors();
  ~Cursors();
  Cursors(const Cursors&) = delete;
  Cursors& operator=(const Cursors&) = delete;

  void set(rt::MouseShape shape);

 private:
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* upArrow_ = nullptr;
  rt::MouseShape shape_ = rt::MouseShape::Arrow;
};

}  // namespace host
