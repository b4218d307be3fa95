#pragma once
// How the picker shows what cannot be chosen now: a day outside the range, an arrow at
// the end it steps towards. Drawn in the gray of disabled text on the picker's gray.

#include <memory>

#include "runtime/color.h"
#include "runtime/style.h"

namespace picker {

inline constexpr rt::Color Dimmed = rt::DarkGray;

// `picture` with every pixel that is not the gray it stands on in the dimmed colour.
std::shared_ptr<const rt::Picture> dimmedPicture(const rt::Picture& picture);

}  // namespace picker
