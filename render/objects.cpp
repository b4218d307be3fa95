#include "render/objects.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "render/draw.h"
#include "render/frames.h"
#include "runtime/form.h"

namespace render {
namespace {

// An arrowhead's length along the line, and its half width, in twips.
int arrowLength(int thickness) { return std::max(4 * thickness, 120); }
// Narrow enough that the head of a shallow line drawn corner to corner stays inside the
// line's own rectangle, which is all that is drawn (and repainted) of it.
constexpr double kArrowHalfWidthRatio = 0.35;

// [SECTION] Content by kind ------------------------------------------------------------

PixelRect roomInside(const rt::Object& o, const PixelRect& r, const PixelMap& px) {
  return r.inset(px.length(rt::frameRoom(o.frame().style, o.frame().thickness)));
}

// A text's layout and where it lies. A word wider than the room stays whole and may stand
// out of its object sideways, cut only by the container: a label a pixel too narrow for
// its word ("Close" in its button) still reads in full, and a centred one stays centred.
struct PlacedText {
  const TextLayout* text;
  int x, y;
  PixelRect area;  // where it may draw
};

// A text that must fit its object and does not is set smaller on one line until it fits,
// down to kFitPoints, and cut at the object's edges below that: it never stands out over
// its neighbours. The texts of a fit group take the size the widest of them needs.
constexpr int kFitPoints = 6;

// The points a fitting text must lose to fit its object: 0 when it fits as it is set.
int pointsToLose(Canvas& c, const rt::Object& o) {
  if (o.text().empty()) return 0;
  const int room = c.px.length(std::max(0, o.size().w - 2 * rt::frameRoom(o.frame().style, o.frame().thickness)));
  const TextLayout& asSet = c.text.content(o, c.px.scale());
  const auto paragraphs = 1 + static_cast<std::size_t>(std::count(o.text().begin(), o.text().end(), '\n'));
  if (asSet.lineCount() <= paragraphs && asSet.logical().right() <= room) return 0;
  for (int less = 1;; ++less)
    if (c.text.shrunk(o, c.px.scale(), less).logical().w <= room || o.font().points - less <= kFitPoints) return less;
}

int groupPointsToLose(Canvas& c, const rt::Object& o) {
  int less = pointsToLose(c, o);
  if (o.fitGroup().empty() || !o.parent()) return less;
  for (const auto& other : o.parent()->children())
    if (other.get() != &o && other->visible() && other->kind() == rt::Kind::Text && other->fitText() &&
        other->fitGroup() == o.fitGroup())
      less = std::max(less, pointsToLose(c, *other));
  return less;
}

// nullopt when the text is drawn as it is set.
std::optional<PlacedText> placeFitted(Canvas& c, const rt::Object& o, const PixelRect& inner, const PixelRect& clip) {
  const int less = groupPointsToLose(c, o);
  if (less == 0) return std::nullopt;
  const TextLayout& text = c.text.shrunk(o, c.px.scale(), less);
  const int spare = inner.w - text.logical().w;
  const int x = inner.x + (spare > 0 && o.align() == rt::Align::Center ? (spare + 1) / 2 : 0);
  return PlacedText{&text, x, inner.y - c.px.length(o.scrollY()), inner.intersected(clip)};
}

std::optional<PlacedText> placeText(Canvas& c, const rt::Object& o, const PixelRect& r, const PixelRect& clip) {
  PixelRect inner = roomInside(o, r, c.px);
  if (inner.empty() || o.text().empty()) return std::nullopt;
  const TextLayout& text = c.text.content(o, c.px.scale());
  if (o.fitText())
    if (std::optional<PlacedText> fitted = placeFitted(c, o, inner, clip)) return fitted;
  const PixelRect& logical = text.logical();
  PlacedText t{&text, inner.x, inner.y - c.px.length(o.scrollY()), inner.intersected(clip)};
  if (logical.right() <= inner.w) return t;
  // A line wider than the layout is set from its left edge; centre it on the object,
  // halves rounded as for the lines that fit.
  if (o.align() == rt::Align::Center) t.x -= (logical.right() - inner.w + 1) / 2;
  const PixelRect& ink = text.ink();
  int left = std::min(inner.x, t.x + ink.x), right = std::max(inner.right(), t.x + ink.right());
  t.area = PixelRect{left, inner.y, right - left, inner.h}.intersected(clip);
  return t;
}

void paintText(Canvas& c, const PlacedText& t) {
  ClipScope clip(c, t.area);
  showLayout(c, *t.text, t.x, t.y);
}

void paintField(Canvas& c, const rt::Object& o, const PixelRect& r) {
  PixelRect inner = roomInside(o, r, c.px);
  // A little air before the first character, as in any edit box.
  const int pad = 2 * c.unit();
  PixelRect textArea{inner.x + pad, inner.y, inner.w - 2 * pad, inner.h};
  if (textArea.empty()) return;
  const TextLayout& text = c.text.content(o, c.px.scale());
  int top = textArea.y + (textArea.h - text.logical().h) / 2;
  ClipScope clip(c, textArea);
  showLayout(c, text, textArea.x, top);
  if (o.form().focus() == &o) {
    const PixelRect caret = text.caret(std::min(o.caret(), o.text().size()));
    fillRect(c, {textArea.x + caret.x, top + caret.y, c.unit(), std::max(caret.h, 1)}, o.fontColor());
  }
}

void paintPicture(Canvas& c, const rt::Object& o, const PixelRect& r) {
  if (!o.picture() || o.picture()->width <= 0 || o.picture()->height <= 0) return;
  cairo_surface_t* s = c.pictures.surface(o.picture());
  ClipScope clip(c, r);
  cairo_t* cr = c.cairo();
  cairo_translate(cr, r.x, r.y);
  cairo_scale(cr, c.px.scale(), c.px.scale());
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, o.picture()->width, o.picture()->height);
  cairo_fill(cr);
}

// The line's pen is centred on its points. An odd-width upright or level line moves half
// a pixel across itself so that it covers whole pixels and a one-pixel line is crisp.
void paintLine(Canvas& c, const rt::Object& o, rt::Point origin) {
  const rt::LineShape& line = o.line();
  int t = c.px.length(line.thickness);
  if (t <= 0) return;
  double x0 = std::round(c.px.x(origin.x + line.from.x));
  double y0 = std::round(c.px.y(origin.y + line.from.y));
  double x1 = std::round(c.px.x(origin.x + line.to.x));
  double y1 = std::round(c.px.y(origin.y + line.to.y));
  double centre = (t % 2) ? 0.5 : 0.0;
  if (x0 == x1) x0 = x1 = x0 + centre;
  if (y0 == y1) y0 = y1 = y0 + centre;
  double dx = x1 - x0, dy = y1 - y0;
  double length = std::hypot(dx, dy);
  if (length == 0) return;
  cairo_t* cr = c.cairo();
  setColor(cr, line.color);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_width(cr, t);
  double endX = x1, endY = y1;
  if (line.arrowAtEnd) {
    double head = std::min<double>(c.px.length(arrowLength(line.thickness)), length);
    double ux = dx / length, uy = dy / length;
    double baseX = x1 - ux * head, baseY = y1 - uy * head;
    double half = head * kArrowHalfWidthRatio;
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, baseX - uy * half, baseY + ux * half);
    cairo_line_to(cr, baseX + uy * half, baseY - ux * half);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Stop the shaft inside the head so its square end cannot poke out beside the tip.
    endX = baseX + ux * head * 0.5;
    endY = baseY + uy * head * 0.5;
  }
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, endX, endY);
  cairo_stroke(cr);
}

void paintButtonFace(Canvas& c, const rt::Object& o, const PixelRect& r) {
  const int u = c.unit();
  fillRect(c, r, o.fill().value_or(rt::Gray));
  drawRing(c, r, rt::Black, u);
  if (o.pressed()) {
    drawBevel(c, r.inset(u), rt::DarkGray, o.fill().value_or(rt::Gray), u);
  } else {
    drawBevel(c, r.inset(u), rt::White, rt::DarkGray, u);
    drawBevel(c, r.inset(2 * u), o.fill().value_or(rt::Gray), rt::DarkGray, u);
  }
}

void paintFocusRing(Canvas& c, const PixelRect& r) {
  PixelRect f = r.inset(4 * c.unit());
  if (f.empty()) return;
  cairo_t* cr = c.cairo();
  cairo_save(cr);
  setColor(cr, rt::Black);
  double dash = c.unit();
  cairo_set_dash(cr, &dash, 1, 0);
  cairo_set_line_width(cr, c.unit());
  double half = c.unit() / 2.0;
  cairo_rectangle(cr, f.x + half, f.y + half, f.w - c.unit(), f.h - c.unit());
  cairo_stroke(cr);
  cairo_restore(cr);
}

// [SECTION] One object and its children --------------------------------------------------

// The object itself and then its children, which paintObject gives their own names.
void paintInOrder(Canvas& c, const rt::Object& o, rt::Point screenOrigin, const PixelRect& clip) {
  if (!o.visible()) return;
  const PixelRect r = c.px.rect({screenOrigin.x, screenOrigin.y, o.size().w, o.size().h});
  const PixelRect visible = r.intersected(clip);
  if (visible.empty() || !c.shows(visible)) return;
  const std::optional<PlacedText> text = o.kind() == rt::Kind::Text ? placeText(c, o, r, clip) : std::nullopt;

  // Everything but a text that stands out of its object keeps inside the object.
  ClipScope scope(c, text ? visible.united(text->area) : visible);
  if (o.kind() == rt::Kind::Button) {
    paintButtonFace(c, o, r);
  } else {
    if (o.fill()) fillRect(c, r, *o.fill());
    if (text) paintText(c, *text);
    if (o.kind() == rt::Kind::Field) paintField(c, o, r);
    if (o.kind() == rt::Kind::Bitmap) paintPicture(c, o, r);
    if (o.kind() == rt::Kind::Line) paintLine(c, o, screenOrigin);
    drawFrame(c, r, o.frame());
  }
  // A pressed button's label moves one unit down and right, as the face sinks.
  rt::Point shift =
      (o.kind() == rt::Kind::Button && o.pressed()) ? rt::Point{TwipsPerPixel, TwipsPerPixel} : rt::Point{};
  for (const auto& child : o.children()) paintObject(c, *child, screenOrigin + child->position() + shift, visible);
  if (o.kind() == rt::Kind::Button && o.form().focus() == &o) paintFocusRing(c, r);
}

}  // namespace

void paintObject(Canvas& c, const rt::Object& o, rt::Point screenOrigin, const PixelRect& clip) {
  try {
    paintInOrder(c, o, screenOrigin, clip);
  } catch (const DrawFailure& e) {
    throw rt::Error(o, e.what());
  }
}

}  // namespace render
