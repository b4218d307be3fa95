#pragma once
// The looks an object carries: frame, font, text runs, picture and line shape.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/color.h"
#include "runtime/geometry.h"

namespace rt {

enum class FrameStyle { NoFrame, SolidFrame, Inside3DFrame, PanelFrame, GroupFrame, PageFrame, BannerFrame };

std::optional<FrameStyle> parseFrameStyle(std::string_view name);
std::string_view frameStyleName(FrameStyle s);
// Room the frame takes inside the object on each side, in twips.
int frameRoom(FrameStyle s, int thickness);

struct Frame {
  FrameStyle style = FrameStyle::NoFrame;
  Color color = Black;
  int thickness = 15;
  friend bool operator==(const Frame&, const Frame&) = default;
};

struct Font {
  std::string face = "Arial";
  int points = 9;
  bool bold = false;
  bool emphasis = false;  // drawn underlined
  friend bool operator==(const Font&, const Font&) = default;
};

// A range of a text's bytes (UTF-8) drawn in one font and colour.
struct TextRun {
  std::size_t start = 0;
  std::size_t length = 0;
  Font font;
  Color color = Black;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

enum class Align { Left, Center, Right };
/// "left", "center" or "right", as form files, scripts and dumps name them.
std::string_view alignName(Align a);

// A picture shown at one pixel per 15 twips; pixels row by row.
struct Picture {
  // The most pixels a picture holds (1024 x 1024, or any other shape of as many).
  static constexpr long MaxPixels = 1L << 20;
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;
};

// A straight line inside its object's rectangle, in the object's own coordinates.
struct LineShape {
  Point from;
  Point to;
  int thickness = 15;
  Color color = Black;
  bool arrowAtEnd = false;  // an arrowhead at `to`
};

enum class MouseShape { Arrow, UpArrow };

}  // namespace rt
