/*
 * Recolours a copy of the picture, so the caller's original keeps its colours and can still be
 * drawn undimmed.
 */
#include "picker/dimmed.h"

#include <algorithm>

namespace picker {

std::shared_ptr<const rt::Picture> dimmedPicture(const rt::Picture& picture) {
  auto dimmed = std::make_shared<rt::Picture>(picture);
  std::replace_if(
      dimmed->pixels.begin(), dimmed->pixels.end(), [](rt::Color c) { return c != rt::Gray; }, Dimmed);
  return dimmed;
}

}  // namespace picker
