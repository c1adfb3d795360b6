#pragma once
// A memory device context that also logs every drawing call made on it, with its points and
// the pen, brush, font and text settings it drew with, so that tests check a drawing as the
// primitives it is made of (and still read its pixels).
//
// Only the outermost call is logged: a call the kernel makes inside another (the sides of a
// FrameRect, the ExtTextOut under TextOut) is part of the one logged. Logging happens under the
// drawing lock, so several threads may draw into their own recording contexts at once.

#include <string>
#include <vector>

#include "platform/ui/Dc.h"

namespace marvek::ui {

struct DrawCall {
  // The drawing function: "LineTo", "Polyline", "PolylineTo", "Polygon", "PolyPolygon",
  // "Rectangle", "RoundRect", "Ellipse", "Arc", "Pie", "Chord", "FillRect", "FrameRect",
  // "SetPixel", "PatBlt", "BitBlt", "StretchBlt", "TransparentBlt", "DrawIcon", "TextOut",
  // "ExtTextOut", "DrawText".
  std::string function;
  // Its points in logical units: LineTo its start and end; shapes, rectangles and copies their
  // corners (left, top) and (right, bottom); texts their reference point (DrawText the corners
  // of its rectangle); SetPixel and DrawIcon their point.
  std::vector<POINT> points;
  std::u16string text;
  LOGPEN pen{};      // the selected pen (style PS_NULL when none)
  LOGBRUSH brush{};  // the selected brush, or the one FillRect and FrameRect were given
  LOGFONT font{};    // the selected font
  COLORREF textColour = 0;
  COLORREF bkColour = 0;
  int bkMode = 0;
  COLORREF colour = 0;  // SetPixel's colour; TransparentBlt's transparent colour
  UINT flags = 0;       // DrawText's format, ExtTextOut's options, the copies' raster operation
  UINT textAlign = 0;
};

// A memory context over a width x height bitmap, white at the start, that logs its drawing.
class RecordingDC : public CDC {
 public:
  RecordingDC(int width, int height);
  ~RecordingDC() override;

  // The calls logged so far, in order.
  std::vector<DrawCall> Calls() const;
  // The calls of one function.
  std::vector<DrawCall> Calls(const std::string& function) const;
  void ClearCalls();
  CBitmap& Bitmap() { return m_bitmap; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_previous = nullptr;
  std::vector<DrawCall> m_calls;
};

}  // namespace marvek::ui
