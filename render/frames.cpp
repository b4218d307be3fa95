#include "render/frames.h"

#include "render/draw.h"

namespace render {

// How each style is drawn, from the object's edge inwards, t being the thickness:
//   SolidFrame     one ring of the frame colour, t wide
//   Inside3DFrame  a pressed bevel, t wide: dark gray top and left, white bottom and right
//   PanelFrame     a raised bevel, t wide: white top and left, the frame colour bottom
//                  and right
//   GroupFrame     an etched groove: a ring of the frame colour, then a white ring
//   PageFrame      a ring of the frame colour, then a pressed bevel inside it
//   BannerFrame    a double rule: a ring of the frame colour, a gap that shows the fill,
//                  and a second ring of the frame colour
// Each keeps to the room rt::frameRoom gives it (1, 1, 1, 2, 2 and 3 times t).
void drawFrame(Canvas& canvas, const PixelRect& r, const rt::Frame& frame) {
  int t = canvas.px.length(frame.thickness);
  if (t <= 0) return;
  const rt::Color c = frame.color;
  switch (frame.style) {
    case rt::FrameStyle::NoFrame: return;
    case rt::FrameStyle::SolidFrame: drawRing(canvas, r, c, t); return;
    case rt::FrameStyle::Inside3DFrame: drawBevel(canvas, r, rt::DarkGray, rt::White, t); return;
    case rt::FrameStyle::PanelFrame: drawBevel(canvas, r, rt::White, c, t); return;
    case rt::FrameStyle::GroupFrame:
      drawRing(canvas, r, c, t);
      drawRing(canvas, r.inset(t), rt::White, t);
      return;
    case rt::FrameStyle::PageFrame:
      drawRing(canvas, r, c, t);
      drawBevel(canvas, r.inset(t), rt::DarkGray, rt::White, t);
      return;
    case rt::FrameStyle::BannerFrame:
      drawRing(canvas, r, c, t);
      drawRing(canvas, r.inset(2 * t), c, t);
      return;
  }
}

}  // namespace render
