#pragma once
// A background layer: an off-screen bitmap of one view's size and the view transform its content
// was drawn with.
//
// Expensive drawings (the plan background, the coverage, the alignments) are drawn into a layer
// once and copied into the view on every paint. The copy never scales: after a pan the layer's
// old content shows shifted until its owner draws it again, and a zoom makes the owner draw it
// again. The layer never redraws its content itself.

#include <memory>

#include "app/view/ViewTransform.h"
#include "platform/core/PlatformNames.h"  // CDC

inline namespace marvek_platform {
class CBitmap;
}

inline constexpr COLORREF kLayerWhite = 0xFFFFFF;

class CBackgroundBitmap {
 public:
  CBackgroundBitmap();
  // Puts the context's previous bitmap back and deletes context and bitmap.
  virtual ~CBackgroundBitmap();
  CBackgroundBitmap(const CBackgroundBitmap&) = delete;
  CBackgroundBitmap& operator=(const CBackgroundBitmap&) = delete;

  // Copies the transform the content is drawn with and clears the layer.
  virtual void SetTransform(const CViewTransform& transform);
  // Gives the layer a new bitmap of width x height pixels in a memory context compatible with the
  // screen; the content is undefined until the next Clear. A size of 0 or less leaves no bitmap.
  virtual void Resize(int width, int height);
  // Fills the whole bitmap with the fill colour (nothing before the first Resize).
  virtual void Clear();

  // Copies into `destination` the part of the layer that the view of `current` shows, unscaled
  // and at the pixels where `current` shows it. Transparent: white pixels of the layer are left
  // out and the rest of the destination is left as it was. Opaque: the parts of the view (of the
  // layer's size) that the layer does not cover are filled with the fill colour. Nothing at all
  // when the layer holds nothing of the view.
  void Blit(CDC* destination, const CViewTransform& current, bool transparent) const;
  // Copies the whole of `source` with its top-left corner at (x, y); transparent leaves out its
  // white pixels.
  static void BlitAll(const CBackgroundBitmap& source, CDC* destination, int x, int y, bool transparent);

  // The memory context that the owner draws the content into; null before the first Resize.
  CDC* GetMemoryDC() const noexcept { return m_dc.get(); }
  const CViewTransform& GetTransform() const noexcept { return m_transform; }
  int GetWidth() const noexcept { return m_width; }
  int GetHeight() const noexcept { return m_height; }
  COLORREF GetFillColor() const noexcept { return m_fillColor; }
  void SetFillColor(COLORREF colour) noexcept { m_fillColor = colour; }

 private:
  void Release() noexcept;

  COLORREF m_fillColor = kLayerWhite;
  int m_width = 0;
  int m_height = 0;
  CViewTransform m_transform;
  std::unique_ptr<CDC> m_dc;
  std::unique_ptr<CBitmap> m_bitmap;
  CBitmap* m_previousBitmap = nullptr;
};
