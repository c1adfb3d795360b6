// The fonts of the editor's dialogs.

#include "csys/editor/sheets/DialogFonts.h"

#include <algorithm>

#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace kartdb_editor {

std::unique_ptr<CFont> FontOfFace(const CString& face) {
  if (face.IsEmpty()) return nullptr;
  // Size, weight and character set come from the stock GUI font; only the face name is replaced.
  LOGFONT font{};
  ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  // LF_FACESIZE counts the terminating zero, so a longer face name is cut to 31 characters instead
  // of overrunning lfFaceName.
  const int length = std::min(face.GetLength(), static_cast<int>(LF_FACESIZE) - 1);
  std::copy(face.GetString(), face.GetString() + length, font.lfFaceName);
  font.lfFaceName[length] = 0;
  auto made = std::make_unique<CFont>();
  if (!made->CreateFontIndirect(&font)) return nullptr;
  return made;
}

// Reaches direct children only. The controls don't own the font, so `font` must outlive their use
// of it.
void SetFontOnChildren(HWND window, CFont& font) {
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), FALSE);
}

}  // namespace kartdb_editor
