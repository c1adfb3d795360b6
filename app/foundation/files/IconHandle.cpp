/*
 * Holds one icon at a time: Load and Attach both start with Release, so the previous icon is let
 * go before a new one is stored.
 */
#include "app/foundation/files/IconHandle.h"

#include <memory>

#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"

IconHandle::~IconHandle() { Release(); }

bool IconHandle::Load(int width, int height, const marvek::LanguageFile* module, unsigned id) {
  Release();
  // Keeps the current language file alive during the load, as `module` is only a plain pointer to
  // it.
  std::shared_ptr<const marvek::LanguageFile> current;
  if (!module) {
    current = marvek::CurrentLanguageFile();
    module = current.get();
  }
  if (!module) return false;
  HICON icon = marvek::ui::LoadBundleIcon(*module, id);
  if (!icon) return false;
  m_icon = icon;
  m_width = width;
  m_height = height;
  m_owned = true;
  return true;
}

void IconHandle::Attach(HICON icon, int width, int height) {
  // Also leaves m_owned false, so the attached icon is not destroyed later.
  Release();
  if (!icon) return;
  m_icon = icon;
  m_width = width;
  m_height = height;
}

BOOL IconHandle::Draw(HDC dc, int x, int y, bool centred) const {
  if (!m_icon) return 0;
  if (centred) {
    // A 32 x 32 icon centred on (100, 100) starts at (84, 84).
    x -= m_width / 2;
    y -= m_height / 2;
  }
  return DrawIconEx(dc, x, y, m_icon, m_width, m_height, 0, nullptr, DI_NORMAL);
}

void IconHandle::Release() {
  if (m_icon && m_owned) DestroyIcon(m_icon);
  m_icon = nullptr;
  m_width = 0;
  m_height = 0;
  m_owned = false;
}
