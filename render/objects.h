#pragma once
// Paints a form's objects: fills, frames, text, pictures, lines, buttons and fields,
// in stacking order, each clipped to its container.

#include "render/canvas.h"
#include "runtime/object.h"

namespace render {

// Paints `o` and everything inside it, `o`'s top-left corner lying at `screenOrigin`
// (screen twips), clipped to `clip` (the container's visible pixels).
void paintObject(Canvas& c, const rt::Object& o, rt::Point screenOrigin, const PixelRect& clip);

}  // namespace render
