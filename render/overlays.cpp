/*
 * Paints what lies over the forms: bubbles, popup menus, message boxes and the status strip. Each
 * painter turns its twips rectangle into pixels, returns early when the canvas shows none of it,
 * clips to its box and paints from back to front, so later steps cover earlier ones. Texts are
 * laid out through TextLayouts, and the functions that only measure ask for labels the same way as
 * the painters, so measured and drawn sizes agree.
 */
#include "render/overlays.h"

#include <algorithm>
#include <cmath>

#include "render/draw.h"
#include "render/windows.h"

namespace render {
namespace {

const rt::Font kPlain{"Arial", 9, false, false};
const rt::Font kBold{"Arial", 9, true, false};
constexpr rt::Color kBubbleFill{255, 255, 225};
constexpr rt::Color kStopRed{192, 0, 0};

// The stop sign of a stop box: a red disc with a white cross.
void paintStopSign(Canvas& c, double cx, double cy, double radius) {
  cairo_t* cr = c.cairo();
  cairo_save(cr);
  setColor(cr, kStopRed);
  // Cairo's save leaves the current path alone, and an arc joins itself to a point already there,
  // so the path is emptied first.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  // The disc's path is kept for the black outline stroked next.
  cairo_fill_preserve(cr);
  setColor(cr, rt::Black);
  cairo_set_line_width(cr, c.unit());
  cairo_stroke(cr);
  setColor(cr, rt::White);
  cairo_set_line_width(cr, 3 * c.unit());
  // With a radius of 14 each arm reaches 6.3 across and down, about 8.9 from the centre, so the
  // cross stays within the disc.
  double arm = radius * 0.45;
  cairo_move_to(cr, cx - arm, cy - arm);
  cairo_line_to(cr, cx + arm, cy + arm);
  cairo_move_to(cr, cx + arm, cy - arm);
  cairo_line_to(cr, cx - arm, cy + arm);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

namespace {
constexpr int kBubblePad = 3;  // pixels at scale 1 between the ring and the text
const TextLayout& bubbleLabel(TextLayouts& text, const PixelMap& px, const std::string& words) {
  return text.label(words, kPlain, rt::Black, px.scale(),
                    px.length(rt::overlay::BubbleRoom.w) - 2 * kBubblePad * px.scale());
}
}  // namespace

PixelRect bubbleBox(TextLayouts& text, const PixelMap& px, const std::string& words, rt::Point at,
                    const rt::Rect& room) {
  const int pad = kBubblePad * px.scale();
  // Where the room was moved into the application area, the box keeps to `at` as far as
  // the area lets it: against its right edge, and below `at` while it fits, else against
  // the top of what it speaks for (the bottom of the room's upper part).
  const PixelRect wanted = px.rect({at.x, at.y, rt::overlay::BubbleRoom.w, rt::overlay::BubbleRoom.h});
  const PixelRect inside = px.rect(room);
  const PixelRect& logical = bubbleLabel(text, px, words).logical();
  // Words that need more than the room get a box of the room's size, and paintBubble's clip cuts
  // the rest.
  const int w = std::min(inside.w, logical.right() + 2 * pad), h = std::min(inside.h, logical.h + 2 * pad);
  // The left edge wins over the right: a box 100 wide wanted at 550 in a room from 0 to 600 moves
  // to 500, never below 0.
  const int x = std::max(inside.x, std::min(wanted.x, inside.right() - w));
  const int above = std::min(px.rect({room.x, room.y, room.w, rt::overlay::BubbleRoom.h}).bottom(), inside.bottom());
  // For a room from 100 to 300 with its upper part ending at 200, a box 40 high wanted at 250
  // stays there; wanted at 270 it would end at 310, so it goes to 160.
  const int y = wanted.y + h <= inside.bottom() ? std::max(inside.y, wanted.y) : std::max(inside.y, above - h);
  return {x, y, w, h};
}

void paintBubble(Canvas& c, const std::string& text, rt::Point at, const rt::Rect& room) {
  // Has to equal the padding bubbleBox adds, or the text sits off centre in its box.
  const int pad = kBubblePad * c.unit();
  // The box never leaves the room, so a hidden room means no text need be laid out.
  if (!c.shows(c.px.rect(room))) return;
  const TextLayout& label = bubbleLabel(c.text, c.px, text);
  const PixelRect box = bubbleBox(c.text, c.px, text, at, room);
  ClipScope clip(c, box);
  fillRect(c, box, kBubbleFill);
  drawRing(c, box, rt::Black, c.unit());
  showLayout(c, label, box.x + pad, box.y + pad);
}

void paintBubble(Canvas& c, const std::string& text, rt::Point at) {
  paintBubble(c, text, at, {at.x, at.y, rt::overlay::BubbleRoom.w, rt::overlay::BubbleRoom.h});
}

// The room starts at `at` and the box is no larger than the room, so the box's corner is exactly
// `at`.
PixelRect bubbleBox(TextLayouts& text, const PixelMap& px, const std::string& words, rt::Point at) {
  return bubbleBox(text, px, words, at, {at.x, at.y, rt::overlay::BubbleRoom.w, rt::overlay::BubbleRoom.h});
}

namespace {
// The raised gray body that menus and message boxes share.
void paintRaisedBody(Canvas& c, const PixelRect& r) {
  const int u = c.unit();
  fillRect(c, r, rt::Gray);
  drawBevel(c, r, rt::Gray, rt::Black, u);
  drawBevel(c, r.inset(u), rt::White, rt::DarkGray, u);
}
}  // namespace

void paintMenu(Canvas& c, const rt::PopupMenu& menu) {
  const int u = c.unit();
  PixelRect r = c.px.rect(menu.rect);
  if (!c.shows(r)) return;
  ClipScope clip(c, r);
  paintRaisedBody(c, r);
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
    PixelRect item = c.px.rect(menu.itemRect(i));
    // The band takes its height from the item but its width from the menu, clearing the two-unit
    // bevel and one unit of gray on each side.
    PixelRect band{r.x + 3 * u, item.y, r.w - 6 * u, item.h};
    bool lit = i == menu.highlighted;
    if (lit) fillRect(c, band, ActiveTitle);
    const TextLayout& label =
        c.text.label(menu.items[static_cast<std::size_t>(i)], kPlain, lit ? rt::White : rt::Black, c.px.scale());
    showLayout(c, label, band.x + 10 * u, item.y + (item.h - label.logical().h) / 2);
  }
}

// Measures the text alone, in pixels; the 13 units paintMenu leaves to its left are not included.
int menuItemTextWidth(TextLayouts& text, const std::string& item, int scale) {
  return text.label(item, kPlain, rt::Black, scale).logical().w;
}

void paintMessageBox(Canvas& c, const rt::MessageBox& box) {
  const int u = c.unit();
  PixelRect r = c.px.rect(box.rect);
  if (!c.shows(r)) return;
  ClipScope clip(c, r);
  paintRaisedBody(c, r);
  PixelRect inside = r.inset(3 * u);
  int barH = c.px.length(rt::Form::TitleBarHeight);
  paintTitleBar(c, {inside.x, inside.y, inside.w, barH}, box.title, true, false);

  PixelRect ok = c.px.rect(box.okRect);
  int top = inside.y + barH + 12 * u;
  double radius = 14 * u;
  paintStopSign(c, inside.x + 12 * u + radius, top + radius, radius);
  // At scale 1 the text starts 52 pixels in: 12 of margin, 28 of sign and 12 of gap.
  int textLeft = static_cast<int>(inside.x + 24 * u + 2 * radius);
  int textWidth = inside.right() - 12 * u - textLeft;
  const TextLayout& text = c.text.label(box.text, kPlain, rt::Black, c.px.scale(), std::max(1, textWidth));
  {
    // A long text is cut 6 units above the button. The clip has its own block because the button,
    // painted next, lies outside it.
    ClipScope textClip(c, {textLeft, top, textWidth, ok.y - 6 * u - top});
    showLayout(c, text, textLeft, top);
  }

  fillRect(c, ok, rt::Gray);
  drawRing(c, ok, rt::Black, u);
  drawBevel(c, ok.inset(u), rt::White, rt::DarkGray, u);
  const TextLayout& label = c.text.label("OK", kBold, rt::Black, c.px.scale());
  showLayout(c, label, ok.x + (ok.w - label.logical().w) / 2, ok.y + (ok.h - label.logical().h) / 2);
}

void paintStatusStrip(Canvas& c, const rt::Rect& strip, const std::string& status) {
  const int u = c.unit();
  PixelRect r = c.px.rect(strip);
  if (!c.shows(r)) return;
  ClipScope clip(c, r);
  fillRect(c, r, rt::Gray);
  fillRect(c, {r.x, r.y, r.w, u}, rt::White);
  PixelRect well = {r.x + 2 * u, r.y + 3 * u, r.w - 4 * u, r.h - 5 * u};
  drawBevel(c, well, rt::DarkGray, rt::White, u);
  const TextLayout& label = c.text.label(status, kPlain, rt::Black, c.px.scale());
  // A status too long for the well is cut inside the bevel instead of running over it.
  ClipScope wellClip(c, well.inset(u));
  showLayout(c, label, well.x + 4 * u, well.y + (well.h - label.logical().h) / 2);
}

}  // namespace render
