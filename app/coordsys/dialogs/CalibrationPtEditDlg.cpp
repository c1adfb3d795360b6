/*
 * Lets the operator switch calibration points in and out of a solution and see the outcome at
 * once. A tapped cell goes from WindowProc through OnCellTapped to Toggle, which changes the row's
 * boxes, has ApplyRow copy them to the GNSS points or the station set-up and compute again, then
 * shows the result and refills the list. The base class and both derived dialogs share the rows,
 * the selected row and the snapshot. Rows have to exist before the shared OnInitDialog attaches
 * the list and takes the snapshot that Cancel writes back.
 */
#include "app/coordsys/dialogs/CalibrationPtEditDlg.h"

#include <algorithm>

#include "app/coordsys/dialogs/TsCalibrationSetup.h"
#include "app/foundation/settings/SiteLists.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/shell/services/ShellHooks.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"

namespace {

constexpr unsigned kOkText = 5062;
constexpr unsigned kCancelText = 12005;
constexpr unsigned kTsTitleText = 6912;
constexpr unsigned kWorstHorizontalText = 5226;
constexpr unsigned kWorstVerticalText = 5225;
constexpr unsigned kGnssExceededText = 6882;
constexpr unsigned kGnssWithinText = 7078;
constexpr unsigned kGnssPointsOutText = 6883;
constexpr unsigned kTsWithinText = 6803;
constexpr unsigned kTsOutText = 6911;
constexpr unsigned kNoSolutionText = 6837;
constexpr unsigned kStationNorthEastText = 6860;
constexpr unsigned kStationEastNorthText = 6861;
constexpr DWORD kRecomputeWaitMs = 700;
constexpr int kPictureGap = 5;

// Three texts are always passed; Format ignores those a message has no placeholder for.
// Placeholders are filled in order, so the caller's order must fit the message.
CString Formatted(unsigned id, const CString& a, const CString& b = CString(), const CString& c = CString()) {
  CString text;
  text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString(), c.GetString());
  return text;
}

int LineCount(const CString& text) {
  int lines = 1;
  for (int at = text.Find(u'\n'); at >= 0; at = text.Find(u'\n', at + 1)) ++lines;
  return lines;
}

}  // namespace

// ---- base ----------------------------------------------------------------------------------------------

CFSCalibrationPtEditDlg::CFSCalibrationPtEditDlg(bool gnssLayout, bool separateUse)
    : CFSDialog(kTemplateId, nullptr, true), m_gnssLayout(gnssLayout), m_separateUse(separateUse) {}

CFSCalibrationPtEditDlg::~CFSCalibrationPtEditDlg() = default;

BOOL CFSCalibrationPtEditDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_summary.SubclassDlgItem(kSummaryId, this);
  m_message.SubclassDlgItem(kMessageId, this);
  m_picture.SubclassDlgItem(kPictureId, this);
  m_list.SubclassDlgItem(kListId, this);
  m_list.Attach(&m_rows, m_gnssLayout, m_separateUse, this);
  if (CKeyBar* keys = GetKeyBar()) {
    keys->m_pOkKey->SetTextById(kOkText, FALSE);
    keys->m_pCancelKey->SetTextById(kCancelText, FALSE);
  }
  m_message.SetText(u"");
  m_picture.ShowWindow(SW_HIDE);
  // Taken before any tap or recomputation, so Cancel has the opening state to write back.
  SaveSnapshot();
  return TRUE;
}

void CFSCalibrationPtEditDlg::OnOK() {
  CFSDialog::OnOK();
  ClearSnapshot();
  m_list.SaveColumnWidths();
}

void CFSCalibrationPtEditDlg::OnCancel() {
  CFSDialog::OnCancel();
  // Must run before ClearSnapshot empties the vector it reads. It also computes again, so that
  // residuals and solution fit the restored flags.
  RestoreSnapshot();
  ClearSnapshot();
  m_list.SaveColumnWidths();
}

bool CFSCalibrationPtEditDlg::IsPictureShown() const {
  // Tests the picture's own style bit, which stays set even while a parent window is hidden.
  // Before OnInitDialog there is no window handle and the answer is false.
  return m_picture.GetSafeHwnd() && (m_picture.GetStyle() & WS_VISIBLE) != 0;
}

LRESULT CFSCalibrationPtEditDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CFSCalibrationPtListCtrl::kMsgCellTapped) return OnCellTapped(wParam, lParam);
  return CFSDialog::WindowProc(message, wParam, lParam);
}

LRESULT CFSCalibrationPtEditDlg::OnCellTapped(WPARAM flags, LPARAM cell) {
  (void)flags;
  // For example, 0x00020005 is row 5, column 2. 0xFFFF in either half means that the tap met no
  // row or no column.
  const unsigned row = static_cast<unsigned>(cell) & 0xFFFF;
  const unsigned col = (static_cast<unsigned>(cell) >> 16) & 0xFFFF;
  if (row == 0xFFFF || col == 0xFFFF) return 0;
  ZtRefPtr<CCalibrationPtNode> node = GetCalibrationPtNode(m_rows, static_cast<int>(row));
  if (!node || static_cast<int>(col) >= node->GetCellCount()) return 0;
  if (!(col == 0 ? node->IsUsedCheckable() : node->IsCheckable(static_cast<int>(col)))) return 0;
  // Set before Toggle, because ApplyRow finds its row through m_selectedRow.
  m_selectedRow = static_cast<int>(row);
  Toggle(m_selectedRow, static_cast<int>(col));
  return 1;
}

void CFSCalibrationPtEditDlg::Toggle(int row, int col) {
  CCalibrationPtNode* node = m_rows.GetAt(row);
  const auto invert = [&](int c) { SetCalibrationPtNodeChecked(m_rows, row, c, !node->IsChecked(c)); };
  if (col == 0) {
    const bool wasUsed = node->IsUsed();
    node->SetUsed(!wasUsed);
    // GNSS rows switch cells 1 and 2 along with the row; in the other layout every cell after the
    // first follows it, whether or not it shows a box.
    const int last = m_gnssLayout ? 2 : node->GetCellCount() - 1;
    for (int c = 1; c <= last; ++c) node->SetChecked(c, !wasUsed);
  } else if (m_gnssLayout) {
    invert(col);
    // A row with neither part ticked counts as unused: unticking cell 1 while cell 2 is already
    // off also clears the row's own box.
    if (!node->IsChecked(1) && !node->IsChecked(2)) node->SetUsed(false);
  } else if (m_separateUse && (col == 2 || col == 3)) {
    if (col == 2) {
      // Cells 2, 4 and 5 form the horizontal part and must change together, as AddRow also ticks
      // them as one; cell 3, the vertical part, stands alone.
      for (int c : {2, 5, 4}) invert(c);
    } else {
      invert(3);
    }
    if (!node->IsChecked(2) && !node->IsChecked(3)) node->SetUsed(false);
  }
  // ApplyRow hands the boxes on and recomputes, which renews the values ShowResult prints and the
  // texts the list shows, so it has to come first.
  ApplyRow();
  ShowResult();
  m_list.Refill();
  m_list.Invalidate();
  m_list.UpdateWindow();
}

// ---- GNSS ----------------------------------------------------------------------------------------------

CFSGPSCalibrationPtEditDlg::CFSGPSCalibrationPtEditDlg(CalibrationPointList* points)
    : CFSCalibrationPtEditDlg(true, false), m_points(points), m_horizontalRms(kNullValue), m_verticalRms(kNullValue) {}

bool CFSGPSCalibrationPtEditDlg::AddRow(CalibrationPoint& point) { return AddGpsCalibrationPtRow(point, m_rows); }

BOOL CFSGPSCalibrationPtEditDlg::OnInitDialog() {
  // The plain CFSDialog set-up is called here, since the shared one takes a snapshot and would
  // read through the null m_points.
  if (!m_points) {
    // Nothing to show: the dialog closes rather than wait without its list.
    CFSDialog::OnInitDialog();
    EndDialog(IDCANCEL);
    return TRUE;
  }
  for (CalibrationPoint* point : *m_points)
    if (!AddRow(*point)) {
      CFSDialog::OnInitDialog();
      EndDialog(IDCANCEL);
      return TRUE;
    }
  CFSCalibrationPtEditDlg::OnInitDialog();
  m_enoughPoints = m_rows.GetSize() >= 3;
  // Recompute writes the residuals of point i into row i, which fits only while points and rows
  // pair one to one. Names merged into one row break that pairing, so the opening computation is
  // left out: 4 points in 3 rows return here.
  if (m_rows.GetSize() != static_cast<std::intptr_t>(m_points->size())) return TRUE;
  Recompute();
  ShowResult();
  m_list.Refill();
  return TRUE;
}

double CFSGPSCalibrationPtEditDlg::GetResult(int kind) {
  if (kind == 1) return m_horizontalRms;
  if (kind == 2) return m_verticalRms;
  return kNullValue;
}

bool CFSGPSCalibrationPtEditDlg::GetSelectedCell(int col, CString& text, bool& checked) {
  ZtRefPtr<CCalibrationPtNode> node = GetCalibrationPtNode(m_rows, m_selectedRow);
  if (!node) return false;
  if (col == 0) {
    text = node->GetName();
    checked = node->IsUsed();
  } else {
    text = node->GetText(col);
    checked = node->IsChecked(col);
  }
  return true;
}

bool CFSGPSCalibrationPtEditDlg::Recompute() {
  marvek::CWaitCursor wait;
  Sleep(kRecomputeWaitMs);
  SiteCalibrationContext& context = TheSiteCalibrationContext();
  // The computation works on copies, so a failed one leaves the RMS values of the last success in
  // the members.
  double horizontalRms = m_horizontalRms, verticalRms = m_verticalRms;
  if (!ComputeSiteCalibration(context, *m_points, horizontalRms, verticalRms)) return false;
  m_horizontalRms = horizontalRms;
  m_verticalRms = verticalRms;
  int horizontalCount = 0, verticalCount = 0;
  for (std::size_t i = 0; i < m_points->size(); ++i) {
    const CalibrationPoint& point = *(*m_points)[i];
    if (point.usePoint && point.useHoriz) ++horizontalCount;
    if (point.usePoint && point.useVert) ++verticalCount;
    // Points can outnumber rows after a merge by name; those without a row have still been counted
    // above.
    if (static_cast<std::intptr_t>(i) >= m_rows.GetSize()) continue;
    SetCalibrationPtNodeText(m_rows, static_cast<int>(i), FormatDistance(HorizontalResidual(point)), 1);
    SetCalibrationPtNodeText(m_rows, static_cast<int>(i), FormatHeight(point.residuals[2]), 2);
  }
  bool horizontalOver = false, verticalOver = false;
  ExceedsCalibrationTolerance(m_horizontalRms, m_verticalRms, horizontalOver, verticalOver);
  CString advice;
  // The worst point is named only while more points than the minimum are in use: with a minimum of
  // 3, 4 points give advice and 3 do not. The vertical side is looked at only when the horizontal
  // RMS is within tolerance, so a horizontal excess at the minimum count gives no advice at all.
  if (horizontalOver && horizontalCount > context.minimumHorizontalPoints) {
    if (const CalibrationPoint* worst = FindWorstHorizontalPoint(*m_points, context))
      advice = Formatted(kWorstHorizontalText, worst->name);
  } else if (!horizontalOver && verticalOver && verticalCount > context.minimumVerticalPoints) {
    if (const CalibrationPoint* worst = FindWorstVerticalPoint(*m_points, context))
      advice = Formatted(kWorstVerticalText, worst->name);
  }
  m_message.SetText(advice.GetString());
  return true;
}

void CFSGPSCalibrationPtEditDlg::ShowResult() {
  const CString horizontal = FormatDistance(m_horizontalRms, true);
  const CString vertical = FormatHeight(m_verticalRms, true);
  bool horizontalOver = false, verticalOver = false;
  // The RMS test comes first, and the residuals of single points are tested only when it passes.
  // The points-out text is what remains when that second test fails.
  unsigned text = kGnssPointsOutText;
  if (ExceedsCalibrationTolerance(m_horizontalRms, m_verticalRms, horizontalOver, verticalOver))
    text = kGnssExceededText;
  else if (CheckCalibrationResiduals(*m_points))
    text = kGnssWithinText;
  m_summary.SetText(Formatted(text, horizontal, vertical).GetString());
}

bool CFSGPSCalibrationPtEditDlg::ApplyRow() {
  ZtRefPtr<CCalibrationPtNode> node = GetCalibrationPtNode(m_rows, m_selectedRow);
  if (!node) return false;
  const bool horizontal = node->IsChecked(1), vertical = node->IsChecked(2);
  // There is no early exit: points of the same name share one row, so all of them take its boxes.
  for (CalibrationPoint* point : *m_points) {
    if (point->name != node->GetName()) continue;
    point->usePoint = true;
    // Toggle on column 0 ticks cells 1 and 2 alike, so IsCheckable has to hold back a part that
    // has no box in this row.
    point->useHoriz = horizontal && node->IsCheckable(1);
    point->useVert = vertical && node->IsCheckable(2);
  }
  return Recompute();
}

void CFSGPSCalibrationPtEditDlg::SaveSnapshot() {
  // Bit 1 is horizontal and bit 2 vertical: a point used for height only gives 2, one used for
  // both gives 3, and an unused one gives 0 whatever its other flags say.
  for (const CalibrationPoint* point : *m_points)
    m_snapshot.push_back(!point->usePoint ? 0u : (point->useVert ? 2u : 0u) | (point->useHoriz ? 1u : 0u));
}

void CFSGPSCalibrationPtEditDlg::RestoreSnapshot() {
  for (std::size_t i = 0; i < m_points->size() && i < m_snapshot.size(); ++i) {
    CalibrationPoint& point = *(*m_points)[i];
    point.usePoint = m_snapshot[i] != 0;
    point.useHoriz = (m_snapshot[i] & 1u) != 0;
    point.useVert = (m_snapshot[i] & 2u) != 0;
  }
  Recompute();
}

// ---- total station ---------------------------------------------------------------------------------

CFSTSCalibrationPtEditDlg::CFSTSCalibrationPtEditDlg(bool angleTest, bool separateUse)
    : CFSCalibrationPtEditDlg(false, separateUse), m_angleTest(angleTest) {
  for (double& value : m_values) value = kNullValue;
}

CString CFSTSCalibrationPtEditDlg::SetupReferenceName() const {
  return m_setup ? m_setup->ReferenceName() : CString();
}

bool CFSTSCalibrationPtEditDlg::AddRowWithoutHeight(const CString& name, double value1, double value2, double value4,
                                                    double value5, int kind, bool used, bool horizontal,
                                                    bool vertical) {
  return AddRow(name, value1, value2, 0, value4, value5, kind, used, horizontal, vertical);
}

bool CFSTSCalibrationPtEditDlg::AddRow(const CString& name, double value1, double value2, double value3,
                                       double value4, double value5, int kind, bool used, bool horizontal,
                                       bool vertical) {
  ZtRefPtr<CCalibrationPtNode> node =
      new CInstCalibrationPtNode(name, FormatSignedAngle(value1), FormatDistance(value2), FormatHeight(value3),
                                 FormatDistance(value4), FormatDistance(value5));
  node->SetUsed(used);
  for (int c : {2, 4, 5}) node->SetChecked(c, horizontal);
  node->SetChecked(3, vertical);
  if (!m_separateUse) {
    node->ClearCheckable(2);
    node->ClearCheckable(3);
  } else if (kind == 1) {
    node->ClearCheckable(2);
  } else if (kind == 2) {
    node->ClearCheckable(3);
  }
  // Cells 4 and 5 need no box of their own, since Toggle switches them with cell 2; cell 1 has
  // none either.
  for (int c : {1, 4, 5}) node->ClearCheckable(c);
  return AddOrMergeCalibrationPtNode(node, m_rows);
}

BOOL CFSTSCalibrationPtEditDlg::OnInitDialog() {
  if (!m_setup || (m_separateUse && !marvek::shell::ShellHooksInUse().HasTsConnection())) {
    // Nothing to show: the dialog closes rather than wait without its set-up.
    CFSDialog::OnInitDialog();
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CFSCalibrationPtEditDlg::OnInitDialog();
  SetTitle(LoadResString(kTsTitleText).GetString());
  CRect summary, list, picture;
  m_summary.GetWindowRect(&summary);
  ScreenToClient(&summary);
  {
    // The summary takes as many lines of the dialog's font as its text has, growing upwards
    // into the list's room, so that none of its values is shrunk or cut.
    const int lines = std::max(LineCount(LoadResString(kTsWithinText)), LineCount(LoadResString(kTsOutText)));
    CClientDC dc(&m_summary);
    CFont* before = dc.SelectObject(GetWindowFont(&m_summary));
    const int lineHeight = dc.GetTextExtent(CString(u"Ag")).cy;
    dc.SelectObject(before);
    // The line count is that of the longer result text, since a later tap can swap the two. Two
    // lines of 16 pixels need 33: a summary 20 high with its bottom at 200 moves its top from 180
    // to 167 while the bottom stays.
    const int needed = lines * lineHeight + 1;
    if (needed > summary.Height()) {
      summary.top = summary.bottom - needed;
      m_summary.MoveWindow(summary.left, summary.top, summary.Width(), summary.Height());
    }
  }
  m_list.GetWindowRect(&list);
  ScreenToClient(&list);
  if (m_separateUse) {
    m_picture.SetBitmap(marvek::shell::ShellHooksInUse().TsIsNerixInstrument() ? kNewerInstrumentBitmap
                                                                               : kInstrumentBitmap);
    const int width = m_picture.GetBitmapWidth(), height = m_picture.GetBitmapHeight();
    m_picture.MoveWindow(summary.right + kPictureGap, summary.top, width, height);
    m_picture.ShowWindow(SW_SHOW);
  }
  // The list takes the room down to 5 pixels above the summary.
  const int bottom = summary.top - kPictureGap;
  if (bottom > list.top)
    m_list.MoveWindow(list.left, list.top, list.Width(), bottom - list.top);
  // Runs after the layout, since it hides the picture again when separate use finds no solution.
  Recompute();
  ShowResult();
  m_list.Refill();
  return TRUE;
}

double CFSTSCalibrationPtEditDlg::GetResult(int kind) {
  switch (kind) {
    case 1: return m_values[0];
    case 2: return m_values[1];
    case 3: return m_values[2];
    // Kinds 4 and 5 are crossed against the array: kind 4 reads index 4 and kind 5 reads index 3,
    // just as Recompute puts further value 0 in cell 5 and further value 1 in cell 4.
    case 4: return m_values[4];
    case 5: return m_values[3];
    default: return kNullValue;
  }
}

bool CFSTSCalibrationPtEditDlg::GetSelectedCell(int col, CString& text, bool& checked) {
  ZtRefPtr<CCalibrationPtNode> node = GetCalibrationPtNode(m_rows, m_selectedRow);
  if (!node) return false;
  text = node->GetText(col);
  checked = node->IsChecked(col);
  return true;
}

// Returns false only without a set-up; an unsolved station still returns true, with null values
// and a message in the advice line.
bool CFSTSCalibrationPtEditDlg::Recompute() {
  m_message.SetText(u"");
  if (!m_setup) {
    for (double& value : m_values) value = kNullValue;
    return false;
  }
  // The tests stop at the first failure, so no station is computed from too few observations and
  // the position is read only after ComputeStation has succeeded.
  const bool solved = m_setup->HasEnoughObservations() && m_setup->ComputeStation() &&
                      m_setup->GetStationPosition().IsValid();
  if (solved) {
    m_setup->ComputeHorizontal();
    m_setup->ComputeVertical();
    if (m_separateUse) {
      m_setup->GetSeparateResults(m_values);
      m_setup->GetSeparateFurtherResults(m_values + 3);
    } else {
      m_setup->GetCombinedResults(m_values);
      m_setup->GetCombinedFurtherResults(m_values + 3);
    }
  } else {
    // Removes a station left from an earlier solution, so that the position read below is no
    // longer a valid one.
    m_setup->SetStationPosition(CLocation(kNullValue, kNullValue, kNullValue));
    for (double& value : m_values) value = kNullValue;
    m_message.SetText(LoadResString(kNoSolutionText).GetString());
  }
  const CLocation station = m_setup->GetStationPosition();
  for (std::intptr_t i = 0; i < m_rows.GetSize(); ++i) {
    const int row = static_cast<int>(i);
    const CString name = m_rows.GetAt(i)->GetName();
    double angle = kNullValue, distance = kNullValue, height = kNullValue;
    if (m_setup->GetObservationResiduals(name, angle, distance, height)) {
      SetCalibrationPtNodeText(m_rows, row, FormatSignedAngle(angle), 1);
      SetCalibrationPtNodeText(m_rows, row, FormatDistance(distance), 2);
      SetCalibrationPtNodeText(m_rows, row, FormatHeight(height), 3);
      double further[3] = {kNullValue, kNullValue, kNullValue};
      if (m_setup->GetObservationFurtherResiduals(name, further)) {
        SetCalibrationPtNodeText(m_rows, row, FormatDistance(further[0]), 5);
        SetCalibrationPtNodeText(m_rows, row, FormatDistance(further[1]), 4);
      }
    } else if (!station.IsValid()) {
      // Reached for a row without residuals while there is no station; with a valid station such a
      // row keeps its former texts.
      for (int c = 1; c <= 5; ++c) SetCalibrationPtNodeText(m_rows, row, CString(), c);
    }
  }
  if (m_separateUse) {
    if (!solved) {
      m_picture.ShowWindow(SW_HIDE);
    } else {
      m_picture.ShowWindow(SW_SHOW);
      CString text = u"---";
      if (station.IsValid()) {
        const CString north = FormatCoordinate(station.y, true), east = FormatCoordinate(station.x, true);
        const CString elevation = FormatElevation(station.z, true);
        // The arguments are swapped along with the text, since Formatted fills placeholders by
        // position.
        text = gSite.Display.CoordsAreNorthEast ? Formatted(kStationNorthEastText, north, east, elevation)
                                                : Formatted(kStationEastNorthText, east, north, elevation);
      }
      m_message.SetText(text.GetString());
    }
  }
  return true;
}

void CFSTSCalibrationPtEditDlg::ShowResult() {
  const double angle = m_values[0], distance = m_values[1], height = m_values[2];
  // Without a set-up the out-of-tolerance text is shown. A null angle or distance fails before
  // WithinTolerance is asked, but in the angle test a single observation passes with no look at
  // the values.
  bool within = false;
  if (m_setup) {
    if (m_angleTest)
      within = m_setup->ObservationCount() == 1 ||
               (IsValidValue(angle) && m_setup->WithinTolerance(true, angle, distance, height));
    else
      within = IsValidValue(distance) && m_setup->WithinTolerance(false, angle, distance, height);
  }
  m_summary.SetText(Formatted(within ? kTsWithinText : kTsOutText, FormatSignedAngle(angle),
                              FormatDistance(distance, true), FormatHeight(height, true))
                        .GetString());
}

bool CFSTSCalibrationPtEditDlg::ApplyRow() {
  ZtRefPtr<CCalibrationPtNode> node = GetCalibrationPtNode(m_rows, m_selectedRow);
  if (!node || !m_setup) return false;
  const CString name = node->GetName();
  if (node->IsUsed()) {
    if (m_separateUse)
      m_setup->SetObservationUse(name, true, node->IsChecked(2), node->IsChecked(3));
    else
      m_setup->SetObservationUse(name, true, true, true);
  } else {
    // An observation taken out of use does not stay the reference, so the reference is cleared
    // before its use is switched off.
    if (name == m_setup->ReferenceName()) m_setup->SetReference(kNullValue, CString());
    // Without separate use both part flags stay true and only the overall use changes, which is
    // also how RestoreSnapshot writes them.
    m_setup->SetObservationUse(name, false, !m_separateUse, !m_separateUse);
  }
  return Recompute();
}

void CFSTSCalibrationPtEditDlg::SaveSnapshot() {
  // Read from the rows' boxes, not from the set-up, so the rows must be added before OnInitDialog.
  // With separate use cell 2 gives bit 1 and cell 3 gives bit 2: a used row with height only is
  // stored as 2.
  for (std::intptr_t i = 0; i < m_rows.GetSize(); ++i) {
    const CCalibrationPtNode* node = m_rows.GetAt(i);
    if (m_separateUse)
      m_snapshot.push_back(!node->IsUsed() ? 0u : (node->IsChecked(2) ? 1u : 0u) | (node->IsChecked(3) ? 2u : 0u));
    else
      m_snapshot.push_back(node->IsUsed() ? 1u : 0u);
  }
}

void CFSTSCalibrationPtEditDlg::RestoreSnapshot() {
  if (m_setup)
    for (std::intptr_t i = 0; i < m_rows.GetSize() && i < static_cast<std::intptr_t>(m_snapshot.size()); ++i) {
      // The snapshot goes by row index but the set-up is addressed by name. Only 0 means unused,
      // so a stored 2 comes back as used, with horizontal off and vertical on.
      const CString name = m_rows.GetAt(i)->GetName();
      const unsigned value = m_snapshot[static_cast<std::size_t>(i)];
      if (m_separateUse)
        m_setup->SetObservationUse(name, value != 0, (value & 1u) != 0, (value & 2u) != 0);
      else
        m_setup->SetObservationUse(name, value != 0, true, true);
    }
  Recompute();
}
