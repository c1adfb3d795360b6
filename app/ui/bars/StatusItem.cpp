#include "app/ui/bars/StatusItem.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/AppNotify.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/ui/Dc.h"

namespace {

constexpr unsigned kGpsDeviceBitmap = 20544;
constexpr unsigned kTsDeviceBitmap = 14282;
constexpr int kMarkFont = 6;

// As the power picture reads it: any AC line status but 0 shows the mains picture.
bool OnMains(const marvek::PowerStatus& status) { return status.acLineStatus != 0; }

}  // namespace

CFSHardwareStatusItem::CFSHardwareStatusItem() = default;

CFSHardwareStatusItem::~CFSHardwareStatusItem() {
  if (m_listening) marvek::ui::UnregisterNotify(&CFSHardwareStatusItem::Notify, this);
}

void CFSHardwareStatusItem::Attach(CFSToolbar* bar) {
  CFSToolbarItem::Attach(bar);
  marvek::Power().GetStatus(m_power);  // a failed read keeps the previous values
  marvek::ui::RegisterNotify(&CFSHardwareStatusItem::Notify, this);
  m_listening = true;
}

void CFSHardwareStatusItem::Detach() {
  if (m_listening) marvek::ui::UnregisterNotify(&CFSHardwareStatusItem::Notify, this);
  m_listening = false;
}

void CFSHardwareStatusItem::Notify(unsigned event, void* data, void* context) {
  static_cast<CFSHardwareStatusItem*>(context)->OnAppNotify(event, data);
}

void CFSHardwareStatusItem::OnAppNotify(UINT event, void* data) {
  if (event == marvek::ui::kAppEventPowerStatus && data) {
    const bool mainsBefore = OnMains(m_power);
    m_power = *static_cast<const marvek::PowerStatus*>(data);
    if (OnMains(m_power) != mainsBefore && m_bar) m_bar->Layout();
    Invalidate();
  } else if (event == marvek::ui::kAppEventDeviceType) {
    if (auto* keyBar = dynamic_cast<CKeyBar*>(m_bar)) keyBar->UpdateStatusItem();
  }
}

void CFSHardwareStatusItem::GetSize(SIZE* size) {
  *size = SIZE{OnMains(m_power) ? 98 : 89, (m_bar ? m_bar->m_height : 26) - 2};
}

void CFSHardwareStatusItem::GetBatteryPos(POINT* out, BOOL flag) {
  (void)flag;
  *out = POINT{m_rect.right - (OnMains(m_power) ? 21 : 11), m_rect.top};
}

void CFSHardwareStatusItem::Draw(CDC* dc) {
  POINT battery{};
  GetBatteryPos(&battery, FALSE);
  DrawBitmapCentred(dc, marvek::ui::GetPowerBitmap(m_power), battery.x, battery.y);
  CGdiObject* pen = dc->SelectStockObject(BLACK_PEN);
  CGdiObject* brush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(m_rect.left, m_rect.top + 1, m_rect.right, m_rect.bottom - 1);
  dc->SelectObject(brush ? brush->GetSafeHandle() : nullptr);
  dc->SelectObject(pen ? pen->GetSafeHandle() : nullptr);
}

void CFSHardwareStatusItem::OnTimer(UINT id) {
  if (id != kBlinkTimer) return;
  m_blink = !m_blink;
  Invalidate();
}

void CFSHardwareStatusItem::StartBlink() {
  if (!m_bar) return;
  m_blink = TRUE;
  m_bar->StartItemTimer(kBlinkTimer, 1000);
}

void CFSHardwareStatusItem::StopBlink() {
  if (m_bar) m_bar->StopItemTimer(kBlinkTimer);
}

void CFSHardwareStatusItem::DrawInstrumentMark(CDC* dc) {
  m_font = m_baseFont = marvek::ui::AppFont(kMarkFont);
  if (!m_blink) return;
  CBitmap* device = marvek::ui::SharedBitmap(gAllSites.General.LastUsedDeviceType == 0 ? kGpsDeviceBitmap
                                                                                      : kTsDeviceBitmap);
  DrawBitmapCentred(dc, device, m_rect.left + 21, m_rect.top);
  BITMAP bm{};
  if (device->GetSafeHandle()) device->GetBitmap(&bm);
  DrawItemText(dc, u"?", m_rect.left + bm.bmWidth + 23, TRUE, -1, m_rect.top, -1, nullptr);
}

BOOL CFSHardwareStatusItem::OnBatteryTap(POINT* point) {
  marvek::Power().GetStatus(m_power);
  POINT battery{};
  GetBatteryPos(&battery, FALSE);
  if (m_rect.left + point->x < battery.x - 2) return FALSE;
  CString level;
  if (OnMains(m_power) || m_power.batteryLifePercent == 255)
    level = LoadResString(5400);
  else
    level.Format(u"%i%%", static_cast<int>(m_power.batteryLifePercent));
  CString message;
  message.Format(LoadResString(5401), level);
  marvek::ui::InstrumentHooksInUse().ShowSimpleStatus(message);
  return TRUE;
}
