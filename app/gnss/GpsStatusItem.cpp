/*
 * Turns the current position's solution into a short text and draws it between a device picture
 * and the battery. A receiver's solution type is first reduced to one of five solutions, then
 * named from a table of texts that is filled on first use. While attached, the item repaints on a
 * bar timer, so a draw reads the receiver, position and warning state afresh and keeps no copy of
 * them.
 */
#include "app/gnss/GpsStatusItem.h"

#include "app/foundation/util/AppBasics.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/StatusDialogs.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/ui/Dc.h"

namespace marvek::gnss {

namespace {

constexpr int kFixedFloatText = 7244;
constexpr int kCodeText = 7242;
constexpr int kAutonomousText = 7241;
constexpr int kAreaText = 12022;

GnssLayerTexts& Texts() {
  static GnssLayerTexts texts;
  return texts;
}

}  // namespace

GnssSolution SolutionOfType(int solutionType) {
  switch (solutionType) {
    case kRtkSolutionFixed:
    case kRtkSolutionNetworkFixed:
    case kRtkSolutionKesto: return GnssSolution::kFixed;
    case kRtkSolutionFloat:
    case kRtkSolutionNetworkFloat:
    case kRtkSolutionArveloPhase: return GnssSolution::kFloat;
    case kRtkSolutionSbas:
    case kRtkSolutionCodeDifferential:
    case kRtkSolutionNmeaDifferential:
    case kRtkSolutionArveloCode: return GnssSolution::kCode;
    case kRtkSolutionAutonomous: return GnssSolution::kAutonomous;
    // A type without a case above counts as no solution and is shown as "-".
    default: return GnssSolution::kNone;
  }
}

GnssSolution CurrentSolution() {
  // The record's solution type counts only with a valid position, so validity is tested first.
  if (!IsCurrentPositionValid()) return GnssSolution::kNone;
  return SolutionOfType(CurrentPositionRecord().rtkPosition.solutionType);
}

const GnssLayerTexts& GnssTexts() {
  // An empty fixed name marks the table as not loaded yet, so callers need not call LoadGnssImages
  // first.
  if (Texts().fixed.IsEmpty()) LoadGnssImages();
  return Texts();
}

void LoadGnssImages() {
  EscKeyImage();
  EnterKeyImage();
  BackspaceKeyImage();
  GnssLayerTexts& texts = Texts();
  const CString both = LoadResString(kFixedFloatText);
  const int lineBreak = both.Find(u'\n');
  // "Fix\nFloat" has its break at 3: Left(3) gives "Fix" and Mid(4) gives "Float". Without a break
  // the whole text names the fixed solution and the float name stays empty.
  texts.fixed = lineBreak < 0 ? both : both.Left(lineBreak);
  texts.floating = lineBreak < 0 ? CString() : both.Mid(lineBreak + 1);
  texts.code = LoadResString(kCodeText);
  texts.autonomous = LoadResString(kAutonomousText);
  texts.area = LoadResString(kAreaText);
}

CString SolutionName(GnssSolution solution) {
  const GnssLayerTexts& texts = GnssTexts();
  switch (solution) {
    case GnssSolution::kFixed: return texts.fixed;
    case GnssSolution::kFloat: return texts.floating;
    case GnssSolution::kCode: return texts.code;
    case GnssSolution::kAutonomous: return texts.autonomous;
    default: return CString(u"-");
  }
}

}  // namespace marvek::gnss

namespace {
constexpr unsigned kGpsDeviceBitmap = 20544;
constexpr int kSolutionFont = 6;
}  // namespace

CFSGPSStatusItem::CFSGPSStatusItem() = default;

CFSGPSStatusItem::~CFSGPSStatusItem() = default;

void CFSGPSStatusItem::Attach(CFSToolbar* bar) {
  CFSHardwareStatusItem::Attach(bar);
  if (m_bar) m_bar->StartItemTimer(kRefreshTimer, kRefreshMs);
  StartBlink();
}

void CFSGPSStatusItem::Detach() {
  // The timer is stopped through m_bar, so this comes before the base class detaches.
  if (m_bar) {
    m_bar->StopItemTimer(kRefreshTimer);
    StopBlink();
  }
  CFSHardwareStatusItem::Detach();
}

bool CFSGPSStatusItem::IsReceiverConnected() { return GnssReceiver() != nullptr || IsGpsSimulationActive(); }

CString CFSGPSStatusItem::ShownSolutionText() const {
  if (!IsReceiverConnected()) return CString();
  const GpsPositionService& service = TheGpsPositionService();
  if (service.IsPositionWarningRaised() && !service.PositionWarningBlinkPhase()) return CString();
  return marvek::gnss::SolutionName(marvek::gnss::CurrentSolution());
}

void CFSGPSStatusItem::Draw(CDC* dc) {
  CFSHardwareStatusItem::Draw(dc);
  if (!IsReceiverConnected()) {
    DrawInstrumentMark(dc);
    return;
  }
  m_font = m_baseFont = marvek::ui::AppFont(kSolutionFont);
  CBitmap* device = marvek::ui::SharedBitmap(kGpsDeviceBitmap);
  DrawBitmapCentred(dc, device, m_rect.left + 4, m_rect.top);
  // Zeroed so that without a bitmap handle the width is 0 and the text starts 6 pixels from the
  // left edge.
  BITMAP bm{};
  if (device->GetSafeHandle()) device->GetBitmap(&bm);
  POINT battery{};
  GetBatteryPos(&battery, FALSE);
  const int left = m_rect.left + bm.bmWidth + 6;
  const CString text = ShownSolutionText();
  // The width ends the text 2 pixels before the battery: with left 26 and the battery at 100 it is
  // 72.
  if (!text.IsEmpty()) DrawItemText(dc, text, left, TRUE, battery.x - left - 2, m_rect.top, -1, nullptr);
}

void CFSGPSStatusItem::OnTimer(UINT id) {
  // The refresh timer ends here; other timers belong to the base class.
  if (id == kRefreshTimer) {
    Invalidate();
    return;
  }
  CFSHardwareStatusItem::OnTimer(id);
}

void CFSGPSStatusItem::OnLButtonDown(POINT* point) {
  if (OnBatteryTap(point)) return;
  CFSReceiverStatusDlg dialog;
  dialog.DoModal();
}
