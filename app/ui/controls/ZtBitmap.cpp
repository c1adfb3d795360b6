/*
 * Draws a bitmap onto a DC in one of two ways. With no angle, Draw selects the bitmap into a
 * memory DC and copies it in one block; with an angle, it hands over to DrawRotated, which builds
 * the turned picture pixel by pixel in m_work and copies that. Both ask GetSize first and draw
 * nothing when it reports an empty size. In the rotated path m_transparent is both the background
 * of the work bitmap and the colour that the final copy leaves out.
 */
#include "app/ui/controls/ZtBitmap.h"

#include <algorithm>
#include <cmath>

#include "app/ui/BundleImages.h"

// The load comes before Attach, so when it fails `target` still holds what it held before.
BOOL AttachResourceBitmap(CGdiObject* target, UINT bitmapId) {
  HBITMAP bitmap = marvek::ui::LoadProgramBitmap(bitmapId);
  if (!bitmap) return FALSE;
  return target->Attach(bitmap);
}

// Without a bitmap handle the zeroed BITMAP gives 0 x 0, which the drawing methods take as nothing
// to draw.
void ZtBitmap::GetSize(SIZE* out) const {
  BITMAP bm{};
  if (GetSafeHandle()) GetBitmap(&bm);
  *out = SIZE{bm.bmWidth, bm.bmHeight};
}

// A non-zero angle ignores `centred` and `transparent`.
void ZtBitmap::Draw(CDC* dc, int x, int y, BOOL centred, BOOL transparent, double angle) {
  if (angle != 0.0) {
    DrawRotated(dc, x, y, angle);
    return;
  }
  SIZE size{};
  GetSize(&size);
  if (size.cx <= 0 || size.cy <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* before = memory.SelectObject(this);
  if (centred) {
    x -= size.cx / 2;
    y -= size.cy / 2;
  }
  if (transparent)
    dc->TransparentBlt(x, y, size.cx, size.cy, &memory, 0, 0, size.cx, size.cy, m_transparent);
  else
    dc->BitBlt(x, y, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(before);
}

void ZtBitmap::DrawRotated(CDC* dc, int x, int y, double angle) {
  SIZE size{};
  GetSize(&size);
  if (size.cx <= 0 || size.cy <= 0) return;
  const int w = size.cx, h = size.cy;
  const double cx = w / 2.0, cy = h / 2.0;
  const double c = std::cos(angle), s = std::sin(angle);

  // The box of the four corners turned about the centre.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const auto& [px, py] : {std::pair{0.0, 0.0}, std::pair{double(w), 0.0}, std::pair{0.0, double(h)},
                               std::pair{double(w), double(h)}}) {
    const double rx = cx + c * (px - cx) - s * (py - cy);
    const double ry = cy + s * (px - cx) + c * (py - cy);
    minX = std::min(minX, rx);
    minY = std::min(minY, ry);
    maxX = std::max(maxX, rx);
    maxY = std::max(maxY, ry);
  }
  // Values within rounding noise of a whole pixel count as that pixel, so that a quarter turn
  // (cos 90 degrees is 6e-17, not 0) neither gains a box pixel nor truncates a source point down.
  auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9 ? std::round(v) : v; };
  // For a 24 x 22 picture turned by a quarter, the corners span x 1 to 23 and y -1 to 23, so the
  // box starts at (1, -1) and measures 22 x 24.
  const int x0 = static_cast<int>(std::floor(whole(minX)));
  const int y0 = static_cast<int>(std::floor(whole(minY)));
  const int boxWidth = static_cast<int>(std::ceil(whole(maxX))) - x0;
  const int boxHeight = static_cast<int>(std::ceil(whole(maxY))) - y0;
  if (boxWidth <= 0 || boxHeight <= 0) return;

  CDC source, work;
  source.CreateCompatibleDC(dc);
  work.CreateCompatibleDC(dc);
  CBitmap* sourceBefore = source.SelectObject(this);
  // m_work outlives the call, so the previous picture is deleted before a box of the new size is
  // created.
  m_work.DeleteObject();
  m_work.CreateCompatibleBitmap(dc, boxWidth, boxHeight);
  CBitmap* workBefore = work.SelectObject(&m_work);
  work.FillSolidRect(0, 0, boxWidth, boxHeight, m_transparent);

  const double norm = c * c + s * s;
  for (int j = 0; j < boxHeight; ++j) {
    for (int i = 0; i < boxWidth; ++i) {
      const double u = x0 + i, t = y0 + j;
      const int xs = static_cast<int>(whole((c * (u + cx * (c - 1)) + s * (t + cy * (s - 1))) / norm));
      const int ys = static_cast<int>(whole(cy + s * (cx - u) + c * (s * (cy - cx) + (t - cy))));
      if (xs < 0 || xs >= w || ys < 0 || ys >= h) continue;  // stays transparent
      const COLORREF colour = source.GetPixel(xs, ys);
      if (colour != m_transparent) work.SetPixel(i, j, colour);
    }
  }
  dc->TransparentBlt(x - boxWidth / 2, y - boxHeight / 2, boxWidth, boxHeight, &work, 0, 0, boxWidth, boxHeight,
                     m_transparent);
  work.SelectObject(workBefore);
  source.SelectObject(sourceBefore);
}
