#pragma once
// An icon held at a chosen size: loaded from the language file's bundle (and then owned) or
// attached from elsewhere (and then left to its owner).

#include "platform/ui/WinDef.h"

namespace marvek {
class LanguageFile;
}

class IconHandle {
 public:
  IconHandle() = default;
  ~IconHandle();
  IconHandle(const IconHandle&) = delete;
  IconHandle& operator=(const IconHandle&) = delete;

  // Releases the held icon and loads icon `id` of the bundle to be drawn at width x height; the
  // holder owns it. A null `module` means the current language file. False when there is no
  // such icon (nothing is held then).
  bool Load(int width, int height, const marvek::LanguageFile* module, unsigned id);
  // Releases the held icon and holds `icon` (when not null) without owning it.
  void Attach(HICON icon, int width, int height);
  // Draws the icon at its size with its top left at (x, y), or centred on (x, y). The result of
  // the drawing; 0 when no icon is held.
  BOOL Draw(HDC dc, int x, int y, bool centred) const;
  // Destroys an owned icon and clears the holder.
  void Release();

  HICON Handle() const { return m_icon; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool IsOwned() const { return m_owned; }

 private:
  HICON m_icon = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_owned = false;
};
