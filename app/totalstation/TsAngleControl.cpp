/*
 * Draws three rows of live instrument readings, each a label and a value, in a dialog's static
 * control. Readings arrive when the control is attached, through the notifications of the
 * connection it registers with, and through SetObservation. UpdateTexts turns the stored values
 * into row texts and invalidates the window; OnPaint draws nothing but those texts. Angles and
 * distances have separate throttle clocks at file level, so all instances share them.
 */
#include "app/totalstation/TsAngleControl.h"

#include <cmath>
#include <cstdint>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/frame/MainFrame.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/ui/Dc.h"

namespace {

// UpdateTexts picks labels by position: rows 0, 1, 2 use entries 0, 1, 2 in angle mode and entries
// 0, 3, 4 in distance mode, so the order here matters.
constexpr unsigned kLabelTexts[5] = {5826, 5827, 5828, 5829, 5830};  // HA, VA, SD, HD, VD
constexpr unsigned kFontFace = 14005;
constexpr int kHorizontalAngleCode = 1, kVerticalAngleCode = 2, kDistanceCode = 3;
constexpr int kLabelLeft = 10, kValueRightGap = 12;

// Zero means that no notification of that kind has come since the start or the last
// ResetUpdateTimes. OnDataChanged looks for a distance timeout only once the distance time is set.
std::uint64_t g_lastAngleUpdate = 0, g_lastDistanceUpdate = 0;

CString OrDashes(double value, CString (*format)(double)) {
  return IsValidValue(value) ? format(value) : CString(u"---");
}
// OrDashes takes a pointer to a function with exactly one double parameter; these wrappers give it
// that signature.
CString Angle(double value) { return FormatAngle(value); }
CString Distance(double value) { return FormatDistance(value); }
CString Height(double value) { return FormatHeight(value); }

// The throttle of one kind of update: true (and the time kept) once more than 332 ms have passed
// since the kept time; the first notification only starts the clock.
bool DueAfterThrottle(std::uint64_t& kept) {
  // With a first call at tick 1000 the kept time becomes 1000 and the answer is false; at 1332 the
  // difference is 332, still false; at 1333 it is true and 1333 is kept. A refused call leaves the
  // kept time alone, so a dense stream of notifications cannot put off the next update.
  const std::uint64_t now = GetTickCount64();
  if (kept == 0) kept = now;
  if (now - kept <= CFSHVAngleControl::kThrottleMs) return false;
  kept = now;
  return true;
}

}  // namespace

CFSHVAngleControl::CFSHVAngleControl()
    : m_ha(kNullValue), m_va(kNullValue), m_sd(kNullValue), m_hd(kNullValue), m_vd(kNullValue) {
  for (int i = 0; i < 5; ++i) m_labels[i] = LoadResString(kLabelTexts[i]);
}

CFSHVAngleControl::~CFSHVAngleControl() = default;

void CFSHVAngleControl::ResetUpdateTimes() { g_lastAngleUpdate = g_lastDistanceUpdate = 0; }

BOOL CFSHVAngleControl::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!CBaseStatic::SubclassDlgItem(id, parent)) return FALSE;
  MakeFont();
  if (TSConnection* connection = CTsManager::CurrentConnection()) {
    m_registered = connection->RegisterDataChangedNotification(this);
    ShowCurrentReadings(*connection);
  }
  // Has to come after the readings, because ShowCurrentReadings can set the angles without
  // rebuilding the rows. With no connection it still fills in the labels and the dashes.
  UpdateTexts();
  return TRUE;
}

// The instrument's readings as they stand when the display opens: a station tracking a rod that
// stands still sends no change, so the display would show "---" until the rod moved.
void CFSHVAngleControl::ShowCurrentReadings(TSConnection& connection) {
  TSOBSERVATION shot;
  if (TsReadLastShot(shot, true, true) && IsValidValue(shot.dRawHorzAngle) && IsValidValue(shot.dSlopeDist))
    SetObservation(shot);
  // The last angles replace those of the shot, but only as a valid pair. They go through locals so
  // that an invalid reading does not wipe out the angles just taken from the shot.
  double ha = kNullValue, va = kNullValue;
  if (connection.GetLastAngles(ha, va) && IsValidValue(ha) && IsValidValue(va)) {
    m_ha = ha;
    m_va = va;
  }
}

void CFSHVAngleControl::SetHAOffset(double offset) {
  m_haOffset = offset;
  UpdateTexts();
}

void CFSHVAngleControl::SetObservation(const TSOBSERVATION& observation) {
  m_ha = observation.dRawHorzAngle;
  m_va = observation.dRawVertAngle;
  m_sd = observation.dSlopeDist;
  m_hd = observation.dHorzDist;
  m_vd = observation.dVertDist;
  UpdateTexts();
}

void CFSHVAngleControl::ClearDistances() {
  m_sd = m_hd = m_vd = kNullValue;
  UpdateTexts();
}

void CFSHVAngleControl::SetShowAnglesMode(bool angles) {
  m_showAngles = angles;
  UpdateTexts();
}

void CFSHVAngleControl::UpdateTexts() {
  double shown = kNullValue;
  if (IsValidValue(m_ha)) {
    // The offset enters only the shown angle and m_ha stays raw, so a new offset does not add to
    // the one before. fmod keeps the sign of its first argument, hence the step below: offset -1.0
    // and angle 0.25 give -0.75, shown as 5.533 radians. Offset 6.0 and angle 1.0 give 7.0, shown
    // as 0.717.
    shown = std::fmod(m_haOffset + m_ha, 2 * kPi);
    if (shown < 0) shown += 2 * kPi;
  }
  m_rowLabels[0] = m_labels[0];
  m_rowValues[0] = OrDashes(shown, Angle);
  if (m_showAngles) {
    m_rowLabels[1] = m_labels[1];
    m_rowValues[1] = OrDashes(m_va, Angle);
    m_rowLabels[2] = m_labels[2];
    m_rowValues[2] = OrDashes(m_sd, Distance);
  } else {
    m_rowLabels[1] = m_labels[3];
    m_rowValues[1] = OrDashes(m_hd, Distance);
    m_rowLabels[2] = m_labels[4];
    m_rowValues[2] = OrDashes(m_vd, Height);
  }
  // The setters can run before the control has a window; the texts are kept and the first paint
  // shows them.
  if (!GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  client.left = kLabelLeft;
  InvalidateRect(&client, TRUE);
}

void CFSHVAngleControl::MakeFont() {
  if (!GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  const int height = client.bottom - client.top;
  const int page = marvek::settings::SiteHooksInUse().ApplicationCodePage();
  const int a = page == 936 || page == 1251 || page == 1252 ? 4 : 0;
  auto font = std::make_unique<CFont>();
  LOGFONT lf{};
  // Each row gets a third of the height, less a tenth of the whole as spacing, less 4 pixels under
  // the three code pages named above. A client height of 90 gives 30 - 9 = 21, or 17 with the
  // deduction.
  lf.lfHeight = height / 3 - height / 10 - a;
  lf.lfWeight = FW_NORMAL;
  const CString face = LoadResString(kFontFace);
  // The copy stops one character short of the array, so the zero-initialised structure keeps its
  // terminator even for a long face name.
  for (int i = 0; i < face.GetLength() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  font->CreateFontIndirect(&lf);
  // This destroys the previous font. OnPaint must therefore take the font out of its device
  // context before it returns.
  m_font = std::move(font);
}

void CFSHVAngleControl::OnDataChanged(int code) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection || code == 0) return;
  if (code == kHorizontalAngleCode || code == kVerticalAngleCode) {
    if (!DueAfterThrottle(g_lastAngleUpdate)) return;
    connection->GetLastAngles(m_ha, m_va);
    // The timeout is tested on angle updates because distances that have stopped send nothing that
    // could trigger it. With a last distance time of 5000 the distances stay at tick 6000 and go
    // at 6001. ClearDistances rebuilds the rows itself, so the new angles appear on this path too.
    if (g_lastDistanceUpdate != 0 && GetTickCount64() - g_lastDistanceUpdate > kDistanceTimeoutMs) {
      ClearDistances();
      return;
    }
    UpdateTexts();
  } else if (code == kDistanceCode) {
    if (!DueAfterThrottle(g_lastDistanceUpdate)) return;
    const double sd = connection->GetCurrentSD();
    // An invalid slope distance leaves the former values standing until the timeout clears them.
    if (!IsValidValue(sd)) return;
    m_sd = sd;
    TSOBSERVATION shot;
    if (TsReadLastShot(shot, true, true)) SetObservation(shot);
  }
}

LRESULT CFSHVAngleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgTsDataChanged) {
    OnDataChanged(static_cast<int>(LOWORD(wParam)));
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kToggleModeCommand) {
    SetShowAnglesMode(!m_showAngles);
    return 0;
  }
  return CBaseStatic::WindowProc(message, wParam, lParam);
}

void CFSHVAngleControl::OnSize(UINT type, int cx, int cy) {
  CBaseStatic::OnSize(type, cx, cy);
  // The font height comes from the client height, so a new size needs a new font.
  MakeFont();
}

void CFSHVAngleControl::OnDestroy() {
  // The registration ends before the base class handles the destruction, so that the connection
  // does not keep notifying a destroyed window.
  if (m_registered) {
    if (TSConnection* connection = CTsManager::CurrentConnection()) connection->UnRegisterDataChangeNotification(this);
    m_registered = false;
  }
  CBaseStatic::OnDestroy();
}

void CFSHVAngleControl::OnPaint() {
  // Constructed before the size check on purpose: it validates the update region, and without that
  // an empty client area would be sent WM_PAINT again and again.
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  CDC buffer;
  buffer.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, width, height);
  CGdiObject* bitmapBefore = buffer.SelectObject(&bitmap);
  buffer.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  buffer.SetBkMode(TRANSPARENT);
  CGdiObject* fontBefore = m_font && m_font->GetSafeHandle() ? buffer.SelectObject(m_font.get()) : nullptr;
  const int rowHeight = height / 3;
  // Only the first label is measured. It is the same in both modes, so the value column does not
  // move when the mode changes. With a label 24 wide and a height of 90, the values start at 24 +
  // 9 + 10 = 43.
  const SIZE label = buffer.GetTextExtent(m_rowLabels[0]);
  const int valueLeft = label.cx + height / 10 + kLabelLeft;
  for (int row = 0; row < 3; ++row) {
    RECT labelRect{kLabelLeft, row * rowHeight, valueLeft, (row + 1) * rowHeight};
    RECT valueRect{valueLeft, row * rowHeight, width - kValueRightGap, (row + 1) * rowHeight};
    buffer.DrawText(m_rowLabels[row], &labelRect, DT_SINGLELINE | DT_VCENTER);
    buffer.DrawText(m_rowValues[row], &valueRect, DT_SINGLELINE | DT_VCENTER);
  }
  dc.BitBlt(0, 0, width, height, &buffer, 0, 0, SRCCOPY);
  // The font and the bitmap must be deselected before they can be deleted: the bitmap goes at the
  // end of this method, the font at the next MakeFont.
  if (fontBefore) buffer.SelectObject(fontBefore);
  buffer.SelectObject(bitmapBefore);
}
