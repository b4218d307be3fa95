#pragma once
// What the runtime needs of a screen (render/ implements it) and of a user (the SDL host
// or a scripted session). The runtime includes no drawing or windowing headers.

#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"

#include "runtime/geometry.h"
#include "runtime/key_input.h"

namespace rt {

class Runtime;

class Screen {
 public:
  virtual ~Screen() = default;
  // Paints the given areas of the application window (screen twips) from the model.
  virtual void paint(const Runtime& runtime, const std::vector<Rect>& dirty) = 0;
  // Height in twips that `text`'s content needs when laid out in its object's width, so
  // that scrolling knows where the text ends. 0 when unknown.
  virtual int contentHeight(const class Object& text) const = 0;
  // Width in twips that a popup menu item's text takes as the screen draws it, so that no
  // item is cut off. 0 when unknown.
  virtual int menuItemWidth(const std::string& item) const {
    (void)item;
    return 0;
  }
  // The factor the screen paints at (1, 2): a desktop pixel is 15 / scale twips.
  virtual int scale() const { return 1; }
  // Throws rt::Error, saying why, when the screen cannot show an application window with
  // this client area; the runtime asks before it takes a new area or a new screen.
  virtual void checkApplication(const Rect& app) const { (void)app; }
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Gives the runtime the next piece of user input (or lets time pass). Called whenever
  // an event loop, nested ones included, has nothing pending. Returns false when no more
  // input will ever come.
  virtual bool deliverNext(Runtime& runtime) = 0;
};

// Work that rides on the event loop beside the forms (the accessibility bridge): served
// whenever a loop has run all that is pending and is about to wait for input. Requests
// for it come on its descriptors: an input source that watches them gives the loop its
// turn when one is readable; one that cannot wakes at least every period() ms instead.
class Attendant {
 public:
  virtual ~Attendant() = default;
  // Returns true when the loop must look again before it waits: it gave the runtime
  // input of its own (a press asked for from outside), or another attendant took its place.
  virtual bool serve(Runtime& runtime) = 0;
  // What to watch for reading while waiting, as the last service left it.
  virtual std::vector<int> descriptors() const = 0;
  // How long after a service it must be served again at the latest: for a source that
  // watches the descriptors, nullopt when never; for one that cannot, a short period.
  virtual std::optional<Millis> timeout(bool watchingDescriptors) const = 0;
  // Hears every key before the forms do; true takes it, and no form sees it (a screen
  // reader's command key).
  virtual bool takesKeyStroke(const KeyStroke& stroke) {
    (void)stroke;
    return false;
  }
};

}  // namespace rt
