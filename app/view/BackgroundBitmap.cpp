/*
 * Keeps one memory context with a bitmap selected into it and copies parts of that bitmap into
 * other contexts. Resize builds the pair, SetTransform stores the view the owner then draws with,
 * and Blit compares the stored transform with the current one to find how far the content has
 * moved. A new bitmap needs Clear or SetTransform before its first Blit, because Resize fills
 * nothing in.
 */
#include "app/view/BackgroundBitmap.h"

#include <algorithm>

#include "platform/ui/Dc.h"
#include "platform/ui/WinUser.h"

CBackgroundBitmap::CBackgroundBitmap() = default;

CBackgroundBitmap::~CBackgroundBitmap() { Release(); }

void CBackgroundBitmap::Release() noexcept {
  // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
  // before either object is destroyed.
  if (m_dc && m_previousBitmap) m_dc->SelectObject(m_previousBitmap);
  m_previousBitmap = nullptr;
  m_dc.reset();
  m_bitmap.reset();
  m_width = 0;
  m_height = 0;
}

void CBackgroundBitmap::SetTransform(const CViewTransform& transform) {
  m_transform = transform;
  Clear();
}

void CBackgroundBitmap::Resize(int width, int height) {
  Release();
  if (width <= 0 || height <= 0) return;
  HDC screen = ::GetDC(nullptr);
  CDC* screenDc = CDC::FromHandle(screen);
  auto dc = std::make_unique<CDC>();
  auto bitmap = std::make_unique<CBitmap>();
  const bool made = dc->CreateCompatibleDC(screenDc) && bitmap->CreateCompatibleBitmap(screenDc, width, height);
  ::ReleaseDC(nullptr, screen);
  // On failure the layer stays as Release left it, with size 0 and no context, so Clear and Blit
  // do nothing.
  if (!made) return;
  m_previousBitmap = dc->SelectObject(bitmap.get());
  m_dc = std::move(dc);
  m_bitmap = std::move(bitmap);
  m_width = width;
  m_height = height;
}

void CBackgroundBitmap::Clear() {
  if (m_dc) m_dc->FillSolidRect(0, 0, m_width, m_height, m_fillColor);
}

void CBackgroundBitmap::Blit(CDC* destination, const CViewTransform& current, bool transparent) const {
  if (!m_dc || !destination) return;
  const int w = m_width;
  const int h = m_height;
  // The world box of the current view's pixels, in the layer's pixels.
  const CLocation a = current.ScreenToWorld(0, 0);
  const CLocation b = current.ScreenToWorld(w - 1, h - 1);
  POINT pa{}, pb{};
  m_transform.SegmentToScreen(a.x, a.y, b.x, b.y, false, pa, pb);
  // The source rectangle, pixels inclusive.
  const LONG left = std::max<LONG>(std::min(pa.x, pb.x), 0);
  const LONG top = std::max<LONG>(std::min(pa.y, pb.y), 0);
  const LONG right = std::min<LONG>(std::max(pa.x, pb.x), w - 1);
  const LONG bottom = std::min<LONG>(std::max(pa.y, pb.y), h - 1);
  if (left > right || top > bottom) return;
  // After a pan of 100 pixels in a layer 800 wide, left is 100 and right 799, so 700 columns go to
  // d.x = 0 and the strip from 700 to 799 is filled.
  const int sw = right - left + 1;
  const int sh = bottom - top + 1;
  const CLocation corner = m_transform.ScreenToWorld(left, top);
  const POINT d = current.WorldToScreen(corner.x, corner.y);
  if (transparent) {
    destination->TransparentBlt(d.x, d.y, sw, sh, m_dc.get(), left, top, sw, sh, kLayerWhite);
    return;
  }
  // Only the margins are filled, so the area the copy covers is not painted twice.
  if (d.x > 0) destination->FillSolidRect(0, 0, d.x, h, m_fillColor);
  if (d.x + sw < w) destination->FillSolidRect(d.x + sw, 0, w - (d.x + sw), h, m_fillColor);
  if (d.y > 0) destination->FillSolidRect(0, 0, w, d.y, m_fillColor);
  if (d.y + sh < h) destination->FillSolidRect(0, d.y + sh, w, h - (d.y + sh), m_fillColor);
  destination->BitBlt(d.x, d.y, sw, sh, m_dc.get(), left, top, SRCCOPY);
}

void CBackgroundBitmap::BlitAll(const CBackgroundBitmap& source, CDC* destination, int x, int y, bool transparent) {
  if (!source.m_dc || !destination) return;
  const int w = source.m_width;
  const int h = source.m_height;
  if (transparent)
    destination->TransparentBlt(x, y, w, h, source.m_dc.get(), 0, 0, w, h, kLayerWhite);
  else
    destination->BitBlt(x, y, w, h, source.m_dc.get(), 0, 0, SRCCOPY);
}
