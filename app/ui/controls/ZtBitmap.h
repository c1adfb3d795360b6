#pragma once
// ZtBitmap: the program's bitmap, with a transparent colour (white unless set), drawn plain,
// transparent, centred on a point, or rotated by an angle about its centre.

#include "platform/ui/Dc.h"

// Loads bitmap resource `bitmapId` of the program's language file and attaches it to `target`
// (replacing what it held). FALSE when there is no such bitmap.
BOOL AttachResourceBitmap(CGdiObject* target, UINT bitmapId);

class ZtBitmap : public CBitmap {
 public:
  // With a non-zero angle (radians) the bitmap is drawn rotated, centred on (x, y); otherwise at
  // (x, y), or centred on it, leaving out the transparent colour when `transparent`.
  void Draw(CDC* dc, int x, int y, BOOL centred, BOOL transparent, double angle);
  void GetSize(SIZE* out) const;
  // Rotated about the bitmap's centre and drawn centred on (x, y); pixels of the transparent
  // colour, and those that fall outside the source, are left out.
  void DrawRotated(CDC* dc, int x, int y, double angle);

  COLORREF m_transparent = 0xFFFFFF;
  CBitmap m_work;  // the rotated picture
};
