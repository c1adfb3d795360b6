/*
 * Shows the total station's state in a toolbar and reacts to taps on it. Manager events lead to
 * UpdateState, which packs the connection's state into m_state; drawing, the battery test and tap
 * handling all read those flags. A timer of the toolbar runs only while the servo searches and
 * alternates the search icon. Attach and Detach must pair the event handler and the timer, since
 * both refer back to this object.
 */
#include "app/totalstation/TsStatusItem.h"

#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"

namespace {
constexpr unsigned kBusyText = 6059;
constexpr unsigned kBatteryText = 6075, kExternalText = 15223;
// Indexed by the EDM mode. Mode 2 has no text, and EdmModeText shows a question mark for it
// instead of loading number 0.
constexpr unsigned kEdmTexts[4] = {17720, 17721, 0, 17723};
constexpr int kIconLeft = 5, kIconRight = 19;
constexpr int kTextFont = 6;
}  // namespace

// Shared by all items, so that while one shows its busy message, a tap on another cannot open the
// control panel.
bool CFSTSStatusItem::s_busyMessageShowing = false;

CFSTSStatusItem::CFSTSStatusItem() = default;

CFSTSStatusItem::~CFSTSStatusItem() {
  // Covers an item destroyed while still attached; the manager would otherwise go on calling a
  // deleted object.
  if (m_handler) CTsManager::RemoveHandler(&CFSTSStatusItem::OnTsEvent, this);
}

void CFSTSStatusItem::Attach(CFSToolbar* bar) {
  CFSHardwareStatusItem::Attach(bar);
  // The flag keeps a second Attach from registering the handler twice.
  if (!m_handler) CTsManager::AddHandler(&CFSTSStatusItem::OnTsEvent, this);
  m_handler = true;
  UpdateState();
}

void CFSTSStatusItem::Detach() {
  if (m_handler) CTsManager::RemoveHandler(&CFSTSStatusItem::OnTsEvent, this);
  m_handler = false;
  // The timer is stopped before the base class detaches, while m_bar can still be used.
  if (m_blinkRunning && m_bar) m_bar->StopItemTimer(kSearchBlinkTimer);
  m_blinkRunning = false;
  CFSHardwareStatusItem::Detach();
}

void CFSTSStatusItem::OnTsEvent(TSConnection* connection, int event, std::intptr_t value, void* user) {
  (void)connection;
  (void)value;
  // The user pointer is the item that Attach registered. Other events do not change what is shown
  // and are ignored.
  if ((event >= kTsEventConnected && event <= 6) || event == kTsEventStatus) static_cast<CFSTSStatusItem*>(user)->UpdateState();
}

void CFSTSStatusItem::UpdateState() {
  TSConnection* connection = CTsManager::CurrentConnection();
  // Without a connection the flags keep their last values; Draw and OnLButtonDown test for the
  // connection themselves.
  if (!connection) return;
  const bool servo = connection->IsServoOn();
  const bool locked = connection->IsTargetLocked();
  std::uint16_t state = 0;
  if (connection->GetLaserPointerState()) state |= kLaser;
  // Lock counts only with the servo on, so a running servo is either locked or searching, never
  // both.
  if (servo && locked) state |= kLocked;
  if (connection->GetPrismSignal()) state |= kPrismSignal;
  if (servo && !locked) state |= kSearching;
  // With the servo on and no lock, the state is kSearching plus kActive. Only with servo, laser
  // pointer and prism signal all off does it become kIdle.
  state |= (state != 0 || servo) ? kActive : kIdle;
  m_state = state;
  if (state & kSearching) {
    // UpdateState runs on many events; the flag avoids restarting the timer each time, which would
    // disturb the blinking.
    if (!m_blinkRunning && m_bar) {
      m_bar->StartItemTimer(kSearchBlinkTimer, kSearchBlinkMs);
      m_blinkRunning = true;
    }
  } else if (m_blinkRunning) {
    if (m_bar) m_bar->StopItemTimer(kSearchBlinkTimer);
    m_blinkRunning = false;
  }
  Invalidate();
}

void CFSTSStatusItem::OnTimer(UINT id) {
  if (id != kSearchBlinkTimer) {
    CFSHardwareStatusItem::OnTimer(id);
    return;
  }
  Invalidate();
  m_blinkPhase = !m_blinkPhase;
}

// The result, 0 to 2, is the index into the idle, active and link-lost icon tables, so each needs
// an entry for every family. Capability 26 is tested first and wins.
int CFSTSStatusItem::FamilyOf(TSConnection& connection) {
  if (connection.HasCapability26()) return 2;
  return connection.IsNerixInstrument() ? 1 : 0;
}

bool CFSTSStatusItem::BatteryShown(TSConnection& connection) const {
  // The blinking search icon takes the right-hand end of the item, where the battery would be.
  if (m_state & kSearching) return false;
  // With this remote radio the firmware must be newer than kBatteryRadioFirmware; an equal version
  // hides the battery.
  if (connection.HasTolbyRemoteRadio() && !(connection.GetRadioFirmwareVersion().Compare(kBatteryRadioFirmware) > 0))
    return false;
  return true;
}

CString CFSTSStatusItem::EdmModeText() {
  // While the panel's EDM command is disabled, the text of mode 1 is shown whatever mode the
  // manager holds.
  const int mode = IsControlPanelCommandDisabled(kPanelEdmCommand) ? 1 : CTsManager::ManualShotEdmMode();
  if (mode == 0 || mode == 1 || mode == 3) return LoadResString(kEdmTexts[mode]);
  return CString(u"?");
}

// Depends on m_external, so Draw sets that first. With a right edge of 300 the battery is at 289,
// and the external power icon at 279.
void CFSTSStatusItem::GetBatteryPos(POINT* out, BOOL flag) {
  (void)flag;
  *out = POINT{m_rect.right - (m_external ? 21 : 11), m_rect.top};
}

void CFSTSStatusItem::Draw(CDC* dc) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    CFSHardwareStatusItem::Draw(dc);
    return;
  }
  if (m_state & kNothing) return;
  CGdiObject* pen = dc->SelectStockObject(BLACK_PEN);
  // The null brush keeps the frame hollow, so the background stays visible inside it.
  CGdiObject* brush = dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(m_rect.left, m_rect.top + 1, m_rect.right, m_rect.bottom - 1);
  dc->SelectObject(brush ? brush->GetSafeHandle() : nullptr);
  dc->SelectObject(pen ? pen->GetSafeHandle() : nullptr);
  const int family = FamilyOf(*connection);
  // With the link lost only the icon is drawn, since the mode, signal and battery would be out of
  // date.
  if (connection->IsLinkLost()) {
    DrawBitmapCentred(dc, marvek::ui::SharedBitmap(kLinkLostIcons[family]), m_rect.left + kIconLeft, m_rect.top);
    return;
  }
  DrawBitmapCentred(dc, marvek::ui::SharedBitmap((m_state & kIdle) ? kIdleIcons[family] : kActiveIcons[family]),
                    m_rect.left + kIconLeft, m_rect.top);
  if (m_state & kSearching) {
    DrawBitmapCentred(dc, marvek::ui::SharedBitmap(kSearchIcons[m_blinkPhase ? 1 : 0]), m_rect.right - 20, m_rect.top);
  }
  m_font = m_baseFont = marvek::ui::AppFont(kTextFont);
  DrawItemText(dc, EdmModeText(), m_rect.left + kIconRight + 6, TRUE, -1, m_rect.top, -1, nullptr);
  if (m_state & (kLaser | kLocked)) {
    // One line serves both states, and the red of the laser pointer takes precedence over the
    // black of a lock.
    CPen line(PS_SOLID, 2, (m_state & kLaser) ? RGB(255, 0, 0) : RGB(0, 0, 0));
    CPen* before = dc->SelectObject(&line);
    dc->MoveTo(m_rect.left + kIconRight + 2, m_rect.top + 4);
    dc->LineTo(m_rect.left + kIconRight + 2, m_rect.bottom - 4);
    // The former pen goes back before the local one is destroyed at the end of the block; a pen
    // must not be deleted while selected.
    dc->SelectObject(before);
  }
  if (m_state & kPrismSignal) DrawItemText(dc, u"*", m_rect.left + kIconRight + 30, TRUE, -1, m_rect.top, -1, nullptr);
  if (!BatteryShown(*connection)) return;
  bool external = true;
  int level = 100;
  connection->GetBatteryLevel(external, level);
  m_external = external;
  POINT battery{};
  GetBatteryPos(&battery, FALSE);
  DrawBitmapCentred(dc, external ? marvek::ui::SharedBitmap(kExternalPowerIcon) : marvek::ui::GetBatteryBitmap(level),
                    battery.x, battery.y);
}

void CFSTSStatusItem::OnLButtonDown(POINT* point) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if ((m_state & kNothing) || !connection) return;
  const int x = point->x;
  // The tap position is relative to the item: 5 to 19 is the instrument icon, and anything else
  // can only mean the battery.
  if (x < kIconLeft || x > kIconRight) {
    POINT battery{};
    GetBatteryPos(&battery, FALSE);
    // The margin of 2 widens the battery's area to the left. With the item from 200 to 300 and the
    // battery at 289, taps count from x = 88.
    if (!(m_rect.left + x + 2 > battery.x) || !BatteryShown(*connection)) return;
    bool external = true;
    int level = 100;
    connection->GetBatteryLevel(external, level);
    m_external = external;
    CString value;
    if (external)
      value = LoadResString(kExternalText);
    else
      value.Format(u"%i%%", level);
    CString text;
    text.Format(LoadResString(kBatteryText), value.GetString());
    marvek::ui::InstrumentHooksInUse().ShowSimpleStatus(text);
    return;
  }
  if (m_busy) {
    // Set only around the message, because taps can still arrive while it is open.
    s_busyMessageShowing = true;
    ShowMessageById(kBusyText);
    s_busyMessageShowing = false;
    return;
  }
  if (connection->IsLinkLost()) {
    AskTsReconnect();
    // Fetched again because reconnecting may have replaced or removed the connection, which would
    // leave the old pointer unusable.
    connection = CTsManager::CurrentConnection();
    if (!connection || connection->IsLinkLost()) return;
  }
  if (IsControlPanelOpen() || s_busyMessageShowing) return;
  RunTsControlPanel();
}

void MarkTsStatusItemBusy(CFSDialog& dialog) {
  CKeyBar* keys = dialog.GetKeyBar();
  if (!keys) return;
  // The cast gives null for an empty slot or another kind of item, so dialogs without this status
  // item are simply left alone.
  if (auto* item = dynamic_cast<CFSTSStatusItem*>(keys->m_tsStatus.get())) item->m_busy = true;
}
