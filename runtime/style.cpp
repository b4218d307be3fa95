/*
 * Answers questions about frame styles from one table, scanned by name when parsing and indexed by
 * enum value otherwise, and names alignments with a switch.
 */
#include "runtime/style.h"

#include <array>

#include "runtime/object.h"

namespace rt {
namespace {

struct FrameStyleInfo {
  FrameStyle style;
  std::string_view name;
  int roomPerThickness;  // room inside the object on each side, in thicknesses
};

// Rows stand in the order of FrameStyle's values, because info() uses the value as the index; a
// row out of place would give another style's name and room.
constexpr std::array<FrameStyleInfo, 7> kFrameStyles{{
    {FrameStyle::NoFrame, "NoFrame", 0},
    {FrameStyle::SolidFrame, "SolidFrame", 1},
    {FrameStyle::Inside3DFrame, "Inside3DFrame", 1},
    {FrameStyle::PanelFrame, "PanelFrame", 1},
    {FrameStyle::GroupFrame, "GroupFrame", 2},
    {FrameStyle::PageFrame, "PageFrame", 2},
    {FrameStyle::BannerFrame, "BannerFrame", 3},
}};

const FrameStyleInfo& info(FrameStyle s) { return kFrameStyles[static_cast<std::size_t>(s)]; }

}  // namespace

std::optional<FrameStyle> parseFrameStyle(std::string_view name) {
  for (const auto& f : kFrameStyles)
    if (sameName(f.name, name)) return f.style;
  return std::nullopt;
}

std::string_view frameStyleName(FrameStyle s) { return info(s).name; }

// A PageFrame 15 twips thick takes 2 * 15 = 30 on each side.
int frameRoom(FrameStyle s, int thickness) { return info(s).roomPerThickness * thickness; }

std::string_view alignName(Align a) {
  switch (a) {
    case Align::Center: return "center";
    case Align::Right: return "right";
    case Align::Left: break;
  }
  return "left";
}

}  // namespace rt
