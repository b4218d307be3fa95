#pragma once
// A user who does random things, as session-script lines: points at what is shown,
// presses and releases buttons, clicks, drags the picker, holds arrows, opens and answers
// menus, types dates good and bad, presses keys and lets time pass. Seeded, so the same
// seed against the same forms gives the same lines.

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Object;
class Runtime;
}  // namespace rt

namespace reliability {

class RandomUser {
 public:
  explicit RandomUser(std::uint64_t seed) : rng_(seed) {}

  // The next line, chosen from what the runtime shows now.
  std::string next(const rt::Runtime& runtime);

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }

  std::string pointAt(const rt::Runtime& runtime, const rt::Object& o);
  std::string pointAnywhere(const rt::Runtime& runtime);
  // An object worth pointing at in a shown form that takes input, weighted by what
  // users aim at; nullptr when nothing is shown.
  const rt::Object* target(const rt::Runtime& runtime);
  // A shown object of a shown form that takes input, by its path ("Box3.thedate").
  const rt::Object* named(const rt::Runtime& runtime, std::string_view form, std::string_view path) const;

  // Several lines that belong together: a click, a drag, a held arrow, a typed date.
  void plan(const rt::Runtime& runtime);

  std::mt19937_64 rng_;
  std::deque<std::string> planned_;
  // The buttons as this user holds them, whatever the runtime made of the presses.
  bool leftDown_ = false;
  bool rightDown_ = false;
};

}  // namespace reliability
