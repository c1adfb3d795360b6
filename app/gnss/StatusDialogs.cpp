/*
 * Shows receiver state in two modal dialogs: one displays a text handed to it, the other polls.
 * The polling dialog fills its rows once on opening and again on each timer tick, first gathering
 * the texts in m_values and then copying them to the controls. Values come from the connected
 * receiver, while an active simulation can supply the solution and the precisions.
 */
#include "app/gnss/StatusDialogs.h"

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/GpsStatusItem.h"
#include "app/gnss/PositionService.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/export/Roverlink.h"

namespace {

constexpr int kSimpleText = 2819;
// Row 3, the precisions, is control 2821 + 6 = 2827 with its label at 2826.
constexpr int kFirstValue = 2821;  // the value of row r is kFirstValue + 2 r, its label one before
constexpr int kSatellitesFormat = 7100;  // "%d used of %d"
constexpr int kAgeFormat = 7101;         // "%.0f s"

// A receiver text record field as a text.
CString InfoText(const char16_t* field) { return CString(field); }

}  // namespace

CFSSimpleStatusDlg::CFSSimpleStatusDlg() : CFSDialog(kTemplateId) {}

BOOL CFSSimpleStatusDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  SetDlgItemText(kSimpleText, m_text.GetString());
  return result;
}

CFSReceiverStatusDlg::CFSReceiverStatusDlg() : CFSDialog(kTemplateId) {}

BOOL CFSReceiverStatusDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  Refresh();
  // Started after a first Refresh, as the timer's own first tick comes a full second later.
  SetTimer(kRefreshTimer, kRefreshMs);
  return result;
}

void CFSReceiverStatusDlg::OnTimer(UINT_PTR id) {
  if (id == kRefreshTimer) {
    Refresh();
    return;
  }
  CFSDialog::OnTimer(id);
}

void CFSReceiverStatusDlg::OnDestroy() {
  KillTimer(kRefreshTimer);
  CFSDialog::OnDestroy();
}

void CFSReceiverStatusDlg::Refresh() {
  ++m_refreshCount;
  // Every pass starts from dashes, so a row whose query fails now does not keep the reading of the
  // pass before.
  for (CString& value : m_values) value = u"-";
  RTK_HRECEIVER receiver = GnssReceiver();
  const bool simulated = IsGpsSimulationActive();
  if (receiver != nullptr) {
    RTK_RECEIVERINFO info{};
    if (rtkGetReceiverInfo(receiver, &info) == 1) {
      m_values[0] = InfoText(info.modelName);
      m_values[1] = InfoText(info.firmware);
    }
  }
  if (receiver != nullptr || simulated) {
    const marvek::gnss::GnssSolution solution = marvek::gnss::CurrentSolution();
    m_values[2] = marvek::gnss::SolutionName(solution);
    if (solution != marvek::gnss::GnssSolution::kNone) m_values[2] += u", " + GetGnssCorrectionSourceText();
  }
  RTK_RECEIVERSTATUS status{};
  if (receiver != nullptr && rtkReturnReceiverStatus(receiver, &status) == 1) {
    m_values[3] = FormatLength(status.horizontalPrecision, true) + u" / " + FormatLength(status.verticalPrecision, true);
  } else if (simulated && IsCurrentPositionValid()) {
    const RTK_POSITION& p = CurrentPositionRecord().rtkPosition;
    m_values[3] = FormatLength(p.horizontalPrecision, true) + u" / " + FormatLength(p.verticalPrecision, true);
  }
  RTK_SATINFO satellites{};
  if (receiver != nullptr && rtkReturnSatInfo(receiver, &satellites) == 1)
    m_values[4].Format(LoadResString(kSatellitesFormat), satellites.usedCount, satellites.count);
  // The age of the corrections matters to an RTK solution only; asking for it takes a query.
  double age = 0;
  const bool rtk = IsCurrentPositionValid() && IsRtkSolution(CurrentPositionRecord().rtkPosition.solutionType);
  // The conditions run from left to right, so the query is made just for a receiver with an RTK
  // solution. A negative age leaves the dash.
  if (receiver != nullptr && rtk && rtkGetRtkRtcmAge(receiver, &age) == 1 && age >= 0)
    m_values[5].Format(LoadResString(kAgeFormat), age);
  // Without a window the values are still gathered in m_values; only the copy to the controls is
  // skipped.
  if (!GetSafeHwnd()) return;
  for (int row = 0; row < kRows; ++row) SetDlgItemText(kFirstValue + 2 * row, m_values[row].GetString());
}

namespace marvek::gnss {

void ShowSimpleStatus(const CString& text) {
  CFSSimpleStatusDlg dialog;
  dialog.m_text = text;
  dialog.DoModal();
}

}  // namespace marvek::gnss
