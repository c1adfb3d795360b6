#pragma once
// A memory device context with a bitmap of its own, for painting the globe without a window.

#include "platform/ui/WinGdi.h"

namespace marvek::orbview {

class MemorySurface {
 public:
  MemorySurface(int w, int h) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(nullptr, w, h)) {
    previous = SelectObject(dc, bitmap);
  }
  ~MemorySurface() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  MemorySurface(const MemorySurface&) = delete;
  MemorySurface& operator=(const MemorySurface&) = delete;

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

}  // namespace marvek::orbview
