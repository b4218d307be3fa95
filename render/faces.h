#pragma once
// The installed faces that stand for the forms' font faces, and Pango font descriptions
// for a form font at a scale.

#include <string_view>

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include "runtime/style.h"

namespace render {

// "Arial" -> "Liberation Sans", "Small Fonts" -> "Liberation Sans Narrow"; any other face
// is passed to fontconfig as it stands, which finds the nearest it has.
std::string_view installedFace(std::string_view formFace);

// A new description (the caller frees it) for `font` at `scale`; emphasis is not part of
// the description, it is drawn as an underline.
PangoFontDescription* fontDescription(const rt::Font& font, int scale);

// The distance from one line of `font` to the next in whole pixels at `scale`, where the
// face sets its lines tighter than the installed face would; 0 where the installed face's
// own line height stands.
int lineHeightPixels(const rt::Font& font, int scale);

// A new fontconfig configuration (the caller destroys it) that holds only the installed
// faces' files; nullptr when a file is not where the font package puts it, and the
// system's configuration has to serve.
FcConfig* installedFontConfig();

}  // namespace render
