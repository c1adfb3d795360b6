#include "app/ui/bars/KeyBar.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/bars/StatusItem.h"

namespace {
constexpr int kKeyFont = 9;
constexpr int kTotalStation = 1;
}  // namespace

CFSKeyButton::CFSKeyButton(UINT commandId, UINT bitmapId) : CFSBitmapButton(bitmapId, commandId) {
  m_font = m_baseFont = marvek::ui::AppFont(kKeyFont);
}

CKeyBar::CKeyBar()
    : m_cancelKey(IDCANCEL, kBitmapEscKey),
      m_okKey(IDOK, kBitmapEnterKey),
      m_gpsStatus(marvek::ui::InstrumentHooksInUse().MakeGpsStatusItem()),
      m_tsStatus(marvek::ui::InstrumentHooksInUse().MakeTsStatusItem()),
      m_pCancelKey(&m_cancelKey),
      m_pOkKey(&m_okKey) {
  m_cancelKey.SetTextById(12005, FALSE);
  m_okKey.SetTextById(5035, TRUE);
}

CKeyBar::~CKeyBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

CFSHardwareStatusItem* CKeyBar::ShownStatusItem() const {
  if (!m_statusShown) return nullptr;
  return m_tsStatusShown ? m_tsStatus.get() : m_gpsStatus.get();
}

int CKeyBar::OnCreate(CREATESTRUCT* cs) {
  if (CFSToolbar::OnCreate(cs) == -1) return -1;
  if (m_cancelShown) AddItem(m_pCancelKey, 0);
  if (m_okShown) AddItem(m_pOkKey, 3);
  if (m_statusShown) {
    m_tsStatusShown = gAllSites.General.LastUsedDeviceType == kTotalStation;
    if (CFSHardwareStatusItem* item = ShownStatusItem()) AddItem(item, 1);
  }
  Layout();
  return 0;
}

void CKeyBar::OnDestroy() {
  CFSToolbar::OnDestroy();
  RemoveItem(m_pCancelKey);
  RemoveItem(m_pOkKey);
  RemoveItem(m_gpsStatus.get());
  RemoveItem(m_tsStatus.get());
  Layout();
}

void CKeyBar::SetKeyShown(CFSKeyButton& key, BOOL& shown, BOOL show, int alignment) {
  if (!shown == !show) return;
  shown = show;
  if (!GetSafeHwnd()) return;
  if (show)
    AddItem(&key, alignment);
  else
    RemoveItem(&key);
  Layout();
  Invalidate(TRUE);
}

void CKeyBar::HideOkKey() { SetKeyShown(*m_pOkKey, m_okShown, FALSE, 3); }
void CKeyBar::ShowOkKey() { SetKeyShown(*m_pOkKey, m_okShown, TRUE, 3); }
void CKeyBar::HideCancelKey() { SetKeyShown(*m_pCancelKey, m_cancelShown, FALSE, 0); }
void CKeyBar::ShowCancelKey() { SetKeyShown(*m_pCancelKey, m_cancelShown, TRUE, 0); }

void CKeyBar::UpdateStatusItem() {
  if (!m_statusShown) return;
  const BOOL wantTs = gAllSites.General.LastUsedDeviceType == kTotalStation;
  if (!wantTs == !m_tsStatusShown) return;
  if (GetSafeHwnd()) RemoveItem(ShownStatusItem());
  m_tsStatusShown = wantTs;
  if (GetSafeHwnd()) {
    AddItem(ShownStatusItem(), 1);
    Layout();
    Invalidate(TRUE);
  }
}

void CKeyBar::SetOkKeyText(CKeyBar* bar, CString text, bool textFirst) {
  bar->m_pOkKey->SetText(text, textFirst ? TRUE : FALSE);
}
