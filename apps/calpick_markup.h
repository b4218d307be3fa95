#pragma once
// The markup that the shell dialog tools take in a prompt: <b>, <i>, <u>, <big>, <small>,
// <span> with weight, size, colour and underline, and the entities &lt; &gt; &amp;
// &quot; &apos;. What is not markup of that kind stays as it was written.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/color.h"
#include "runtime/style.h"

namespace apps {

struct MarkedText {
  std::string text;               // the words, without the markup
  std::vector<rt::TextRun> runs;  // the whole text, each part in its font and colour
};

// Reads `markup` over the base font and colour. There is no italic face: <i> is upright.
MarkedText readMarkup(std::string_view markup, const rt::Font& base, rt::Color baseColor);

}  // namespace apps
