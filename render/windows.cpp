/*
 * Paints a form's window from back to front: the title bar, then, clipped to the client area, dark
 * gray, the root's fill if it has one, and the page over both. A window or client area that the
 * canvas does not show is skipped early. The title bar is painted before the client clip is set,
 * and paintTitleBar clips its own text.
 */
#include "render/windows.h"

#include "render/chrome.h"
#include "render/draw.h"
#include "render/objects.h"

namespace render {
namespace {

const rt::Font kTitleFont{"Arial", 9, true, false};

// The control-menu box: a small raised key with a bar across it.
void paintControlBox(Canvas& c, const PixelRect& box) {
  const int u = c.unit();
  PixelRect key = box.inset(u);
  fillRect(c, key, rt::Gray);
  drawBevel(c, key, rt::White, rt::DarkGray, u);
  int barW = key.w * 3 / 5, barH = 3 * u;
  PixelRect bar{key.x + (key.w - barW) / 2, key.y + (key.h - barH) / 2, barW, barH};
  // The shadow goes first, one unit right and down, so the white bar leaves only its right and
  // lower edges showing.
  fillRect(c, {bar.x + u, bar.y + u, bar.w, bar.h}, rt::Black);
  fillRect(c, bar, rt::White);
}

}  // namespace

void paintTitleBar(Canvas& c, const PixelRect& bar, const std::string& title, bool active, bool controlBox) {
  const int u = c.unit();
  fillRect(c, bar, active ? ActiveTitle : InactiveTitle);
  int textLeft = bar.x + 4 * u;
  if (controlBox) {
    paintControlBox(c, {bar.x, bar.y, bar.h, bar.h});
    textLeft = bar.x + bar.h + 4 * u;
  }
  const TextLayout& label = c.text.label(title, kTitleFont, rt::White, c.px.scale());
  // The label is set on one line however long the title is, so this clip cuts it 2 units before
  // the bar's right end.
  ClipScope clip(c, {textLeft, bar.y, bar.right() - textLeft - 2 * u, bar.h});
  showLayout(c, label, textLeft, bar.y + (bar.h - label.logical().h) / 2);
}

void paintWindow(Canvas& c, const rt::Form& form, bool active) {
  if (!c.shows(c.px.rect(form.windowRect()))) return;
  if (form.hasTitleBar()) paintTitleBar(c, c.px.rect(titleBarRect(form)), form.title(), active, form.hasControlMenu());
  const rt::Rect client = form.position();
  const PixelRect area = c.px.rect(client);
  if (!c.shows(area)) return;
  ClipScope clip(c, area);
  // What the page does not cover shows the window's own dark gray.
  fillRect(c, area, rt::DarkGray);
  const rt::Object& root = form.root();
  if (root.fill()) fillRect(c, area, *root.fill());
  const rt::Object& page = form.page();
  paintObject(c, page, client.origin() + page.position(), area);
}

}  // namespace render
