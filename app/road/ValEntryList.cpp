/*
 * Holds a road's vertical alignment as grid rows and turns those rows into an engine polyline. Row
 * 0 is the start, the last row is taken to be an empty placeholder, and the points lie between
 * them. InitList fills the rows from the road's first profile and, once they are read, creates the
 * polyline object that the building, saving and error methods share. BuildGeometry makes it afresh
 * from the rows, and the display methods read it, so they show the table as it stood at the last
 * build.
 */
#include "app/road/ValEntryList.h"

#include <array>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/road/VexlibRoad.h"
#include "outside/designengine/DesignEngine.h"

namespace {

constexpr UINT kTextKindColumn = 40006, kTextStation = 6599, kTextStationSuffix = 15400, kTextElevation = 6557,
               kTextCurveLength = 15389, kTextCurveRadius = 15390, kTextStart = 15391, kTextPoint = 7401,
               kTextPointRadius = 15401, kTextPointLength = 15402, kTextEmptyRow = 15396, kTextStationsOutOfOrder = 7404,
               kTextCurveDoesNotFit = 15403;
// Column 0 holds the kind, 1 the station, 2 the elevation and 3 the radius or length of a curve.
constexpr int kColumns = 4;
// BuildGeometry and CanSetKind set this status when the last point is not a plain one;
// GetEngineEditErrorText turns 12 into text 7390 + 10 = 7400.
constexpr int kStatusLastNotPoint = 12;

bool HasCurve(int kind) { return kind == kRowPointRadius || kind == kRowPointLength; }

CString Text(double value, CString (*format)(double, bool, bool)) {
  return IsValidValue(value) ? format(value, false, false) : CString();
}

}  // namespace

CFSRoadVALEntryListCtrl::CFSRoadVALEntryListCtrl() = default;
CFSRoadVALEntryListCtrl::~CFSRoadVALEntryListCtrl() = default;

// These texts are both shown in column 0 and read back by KindFromText, so two kinds with the same
// text could no longer be told apart.
CString CFSRoadVALEntryListCtrl::KindName(int kind) const {
  switch (kind) {
    case kRowEmpty: return LoadResString(kTextEmptyRow);
    case kRowStart: return LoadResString(kTextStart);
    case kRowPoint: return LoadResString(kTextPoint);
    case kRowPointRadius: return LoadResString(kTextPointRadius);
    case kRowPointLength: return LoadResString(kTextPointLength);
    default: return CString();
  }
}

bool CFSRoadVALEntryListCtrl::InitList(int roadIndex) {
  if (!CAlignmentEntryListCtrl::InitList(roadIndex)) return false;
  // Column 0 is deleted until the call fails, which clears whatever columns the base class set up
  // before this table's own four go in.
  while (DeleteColumn(0)) {
  }
  InsertColumn(0, LoadResString(kTextKindColumn), LVCFMT_CENTER, 100);
  for (int c = 1; c < kColumns; ++c) InsertColumn(c, u"    ", LVCFMT_CENTER, 120);
  ShowCaptions(kRowStart);
  const bool read = ReadRows(roadIndex);
  FitColumns();
  // The polyline exists only after a successful read. Without it BuildGeometry refuses, and so
  // does SaveAlignment, so a profile that could not be read in full is not written back from a
  // partial table.
  if (read) m_geometry = ZtRefPtr<CVxPolyline>(new CVxPolyline);
  return read;
}

// Starts with a start row and an empty row, so a new alignment, or a road without a profile, gives
// a usable blank table and true. False means that the engine failed or that a curve has a code the
// table cannot hold.
bool CFSRoadVALEntryListCtrl::ReadRows(int roadIndex) {
  InsertRow(0, kRowStart);
  SetRow(0, kRowStart, nullptr);
  InsertRow(1, kRowEmpty);
  SetRow(1, kRowEmpty, nullptr);
  CVexlibRoad* road = CurrentAlignmentRoad();
  int handle = -1;
  if (roadIndex < 0 || !road || !road->GetProfileHandle(handle, 0) || handle == -1) return true;
  int record = 0, first = 0, count = 0;
  double station = 0, elevation = 0;
  if (GM_GetVal(handle, &record, &first, &count) != 0 || GM_PlineGetCp(record, 1, &station, &elevation) != 0)
    return false;
  RowValues start;
  start.kind = kRowStart;
  start.values[0] = EngineLengthToMetres(station);
  start.values[1] = EngineLengthToMetres(elevation);
  SetRow(0, kRowStart, &start);
  // The engine counts points from 1 and the first became the start row, so the loop begins at 2.
  // With a count of 4, points 2, 3 and 4 are appended.
  for (int point = 2; point <= count; ++point) {
    int code = 0;
    double parameters[7] = {};
    if (GM_PlineGetCp(record, point, &station, &elevation) != 0 ||
        GM_PlineGetCurveCp(record, point, &code, parameters) != 0)
      return false;
    RowValues values;
    values.values[0] = EngineLengthToMetres(station);
    values.values[1] = EngineLengthToMetres(elevation);
    switch (code) {
      case 0:
      case 1: values.kind = kRowPoint; break;
      case 5: values.kind = kRowPointRadius; break;
      case 3: values.kind = kRowPointLength; break;
      default: return false;  // a curve this list cannot show: not changed silently
    }
    // The first parameter is the radius or the length, whichever the kind says; a plain point
    // keeps no third value.
    if (HasCurve(values.kind)) values.values[2] = EngineLengthToMetres(parameters[0]);
    AppendElement(values);
  }
  return true;
}

void CFSRoadVALEntryListCtrl::SetRow(int row, int kind, const RowValues* values) {
  CGridRow* r = Row(row);
  r->m_kind = kind;
  if (kind == kRowEmpty) {
    for (int c = 0; c < kColumns; ++c) SetTextById(row, c, kTextEmptyRow);
    return;
  }
  // A start row without values begins at station 0 and elevation 0, while a new point begins with
  // nulls that show as blank cells and that IsRowComplete reports.
  const double fallback = kind == kRowStart ? 0.0 : kNullValue;
  auto value = [&](int i, double otherwise) { return values ? values->values[i] : otherwise; };
  r->SetStation(value(0, fallback));
  r->SetElevation(value(1, fallback));
  if (kind == kRowPointRadius) r->SetRadius(value(2, kNullValue));
  if (kind == kRowPointLength) r->SetLength(value(2, kNullValue));
  SetText(row, 0, KindName(kind));
  SetText(row, 1, IsValidValue(r->GetStation()) ? FormatStation(r->GetStation()) : CString());
  SetText(row, 2, Text(r->GetElevation(), &FormatElevation));
  // Radius and length share slot 3 of the row, so the one cell serves both kinds of curve.
  SetText(row, 3, HasCurve(kind) ? Text(r->m_value[3], &FormatLength) : CString());
}

// Takes the kind from the text in column 0, ignoring case, and not from m_kind. A missing row or
// blank text gives -1, and any text that matches none of the four names tried counts as a point
// with a curve length.
int CFSRoadVALEntryListCtrl::KindFromText(int row) {
  if (row < 0 || row >= GetItemCount()) return -1;
  const CString text = GetItemText(row, 0);
  if (text.IsEmpty()) return -1;
  for (int kind : {kRowEmpty, kRowStart, kRowPointRadius, kRowPoint})
    if (text.CompareNoCase(KindName(kind)) == 0) return kind;
  return kRowPointLength;
}

// The last caption follows the kind of the row: radius, length or blank. An empty row or kind -1
// blanks all three.
void CFSRoadVALEntryListCtrl::ShowCaptions(int kind) {
  CString captions[3] = {u"    ", u"    ", u"    "};
  if (kind != kRowEmpty && kind != -1) {
    captions[0].Format(u"%s %s", LoadResString(kTextStation).GetString(), LoadResString(kTextStationSuffix).GetString());
    captions[1] = LoadResString(kTextElevation);
    if (kind == kRowPointRadius) captions[2] = LoadResString(kTextCurveRadius);
    if (kind == kRowPointLength) captions[2] = LoadResString(kTextCurveLength);
  }
  for (int c = 1; c < kColumns; ++c) {
    LPCWSTR text = captions[c - 1].GetString();
    SetColumnText(c, &text);
  }
}

void CFSRoadVALEntryListCtrl::OpenKindMenu(int row) {
  if (row <= 0) return;
  // The order must match the menu entries in the next statement: the menu answers from 1, so
  // choice 2 picks kKinds[1], a plain point. An answer of 0 means that nothing was chosen.
  static constexpr int kKinds[] = {kRowPointRadius, kRowPoint, kRowPointLength};
  const int chosen = PopupMenuAtCell(row, 0, {{kTextPointRadius, true}, {kTextPoint, true}, {kTextPointLength, true}});
  if (chosen == 0) return;
  // Must be worked out before SetRow, which overwrites the text that KindFromText reads. Filling
  // the placeholder calls for a new one below it, or the table would have no empty last row.
  const bool wasEmptyLast = row == GetRowCount() - 1 && KindFromText(row) == kRowEmpty;
  const int kind = kKinds[chosen - 1];
  SetRow(row, kind, nullptr);
  ShowCaptions(kind);
  if (wasEmptyLast) {
    InsertRow(row + 1, kRowEmpty);
    SetRow(row + 1, kRowEmpty, nullptr);
    EnsureVisible(row + 1, FALSE);
  }
}

// ---- cell rules ------------------------------------------------------------------------------------------

bool CFSRoadVALEntryListCtrl::IsCellInRow(int row, int column) {
  switch (KindFromText(row)) {
    case kRowEmpty: return column == 0;
    case kRowStart:
    case kRowPoint: return column >= 0 && column <= 2;
    case kRowPointRadius:
    case kRowPointLength: return column >= 0 && column <= 3;
    default: return false;
  }
}

bool CFSRoadVALEntryListCtrl::IsCellEditable(int row, int column) { return column >= 1 && IsCellInRow(row, column); }

// Turns typed text into a value and rewrites the text in its standard format. Blank text is
// accepted as a null value, so a cell can be cleared; IsRowComplete finds the gap later. The start
// elevation is parsed as a coordinate, the other elevations as vertical distances.
bool CFSRoadVALEntryListCtrl::ParseCell(int row, int column, CString& text, double& value) {
  const int kind = KindFromText(row);
  if (kind == kRowEmpty || kind == -1) return false;
  CString typed = text;
  typed.Trim();
  if (typed.IsEmpty()) {
    value = kNullValue;
    return true;
  }
  if (column == 1) {
    if (!ParseStationText(typed, value)) return false;
    text = FormatStation(value);
  } else if (column == 2 && kind == kRowStart) {
    if (!ParseCoordinateText(typed, value)) return false;
    text = FormatCoordinate(value);
  } else if (column == 2) {
    if (!ParseVerticalDistanceText(typed, value)) return false;
    text = FormatElevation(value);
  } else if (column == 3 && HasCurve(kind)) {
    if (!ParsePositiveDistanceText(typed, value)) return false;
    text = FormatDistance(value);
  }
  return true;
}

bool CFSRoadVALEntryListCtrl::StoreCellValue(int row, int column, double value) {
  // Column numbers are used directly as indexes into m_value, so column 0, which holds the kind,
  // is refused.
  if (column < 1 || column > 4 || row < 0 || row >= GetRowCount()) return false;
  CGridRow* r = Row(row);
  if (!r->CheckCellValue(column, value)) return false;
  r->m_value[column] = value;
  return true;
}

bool CFSRoadVALEntryListCtrl::CanSetKind(int row, int kind) {
  if (!CAlignmentEntryListCtrl::CanSetKind(row, kind)) return false;
  // With the empty row at the end, the last point sits at count - 2: in a table of 5 rows that is
  // row 3. It has no following point to end a curve against, so it must stay plain.
  if (row > 0 && row == GetRowCount() - 2 && kind != kRowPoint) {
    SetErrorCode(kStatusLastNotPoint);
    return false;
  }
  return true;
}

// Reports the leftmost missing value only; missingColumn is left untouched when the row is
// complete.
bool CFSRoadVALEntryListCtrl::IsRowComplete(int row, int& missingColumn) {
  const CGridRow* r = Row(row);
  if (r->m_kind == kRowEmpty) return true;
  if (!IsValidValue(r->GetStation())) missingColumn = 1;
  else if (!IsValidValue(r->GetElevation())) missingColumn = 2;
  else if (HasCurve(r->m_kind) && !IsValidValue(r->m_value[3])) missingColumn = 3;
  else return true;
  return false;
}

bool CFSRoadVALEntryListCtrl::IsStationInOrder(int row) {
  const int rows = GetRowCount();
  if (rows < 3 || Row(row)->m_kind == kRowEmpty) return true;
  const double s = Row(row)->GetStation();
  // The first and last points must differ strictly from their neighbour, while points between may
  // share a station: 0, 50, 50, 100 passes, but 0, 0, 100 fails at row 0. Treating the last point
  // apart also keeps the placeholder's station out of the comparison.
  if (row == 0) return Row(1)->GetStation() > s;
  if (row == rows - 2) return Row(row - 1)->GetStation() < s;
  return Row(row - 1)->GetStation() <= s && Row(row + 1)->GetStation() >= s;
}

bool CFSRoadVALEntryListCtrl::DoesCurveFit(int row) {
  if (!HasCurve(Row(row)->m_kind) || row == GetRowCount() - 2) return true;
  // Whether a curve fits depends on its neighbours, so the whole table is built into a trial
  // polyline, which leaves m_geometry and its status as they were. One incomplete row makes the
  // test fail.
  ZtRefPtr<CVxPolyline> trial(new CVxPolyline);
  for (int r = 0; r < GetRowCount(); ++r)
    if (!AddRowTo(*trial, r)) return false;
  if (!trial->MakeRecord() || !trial->SetStartStation(GetStartStation(*this))) return false;
  return trial->CheckCurve(row, Row(row)->m_value[3]);
}

bool CFSRoadVALEntryListCtrl::ValidateAll() {
  // The base class checks come first; the loop then stops at the first bad row, so the user gets
  // one warning and lands on the cell to correct.
  if (!CAlignmentEntryListCtrl::ValidateAll()) return false;
  for (int row = 0; row < GetRowCount(); ++row) {
    if (!IsStationInOrder(row)) {
      SetItemState(row, 0, LVIS_SELECTED);
      ShowWarningPopupById(kTextStationsOutOfOrder);
      MoveToCell(row, 1);
      return false;
    }
    if (!DoesCurveFit(row)) {
      SetItemState(row, 0, LVIS_SELECTED);
      ShowWarningPopupById(kTextCurveDoesNotFit);
      MoveToCell(row, 3);
      return false;
    }
  }
  return true;
}

// ---- geometry ----------------------------------------------------------------------------------------------

bool CFSRoadVALEntryListCtrl::AddRowTo(CVxPolyline& polyline, int row) {
  const CGridRow* r = Row(row);
  // The placeholder counts as success but adds no node; a missing station, elevation or curve
  // value fails instead.
  if (r->m_kind == kRowEmpty) return true;
  if (!IsValidValue(r->GetStation()) || !IsValidValue(r->GetElevation())) return false;
  std::array<double, 7> parameters{};
  if (HasCurve(r->m_kind)) {
    if (!IsValidValue(r->m_value[3])) return false;
    parameters[0] = r->m_value[3];
  }
  polyline.AddNode(new CVxPlineNode(r->GetStation(), r->GetElevation(), nullptr, r->m_kind, parameters));
  return true;
}

bool CFSRoadVALEntryListCtrl::BuildGeometry() {
  if (!m_geometry) return false;
  const int rows = GetRowCount();
  // Tested before FreeGeometry, so a refusal keeps the polyline of the last build and only changes
  // its status.
  if (rows > 2 && Row(rows - 2)->m_kind != kRowPoint) {
    m_geometry->m_status = kStatusLastNotPoint;
    return false;
  }
  FreeGeometry();
  for (int row = 0; row < rows; ++row)
    if (!AddRowToGeometry(row)) return false;
  return m_geometry->MakeRecord() && m_geometry->SetStartStation(GetStartStation(*this));
}

bool CFSRoadVALEntryListCtrl::AddRowToGeometry(int row) { return m_geometry && AddRowTo(*m_geometry, row); }

bool CFSRoadVALEntryListCtrl::GetDisplayEntities(std::vector<std::vector<CKeyPoint>>& lines) {
  std::vector<std::array<double, 4>> vertices;
  if (!m_geometry || !m_geometry->ToVertices(vertices) || vertices.size() < 2) return false;
  std::vector<CKeyPoint> line;
  // Drawn as a profile: the first vertex value serves as both the horizontal coordinate and the
  // station, the second as the vertical one.
  for (const auto& v : vertices) line.push_back(CKeyPoint{v[0], v[1], kNullValue, v[0]});
  lines.push_back(std::move(line));
  return true;
}

bool CFSRoadVALEntryListCtrl::GetStationPoints(std::vector<CKeyPoint>& points) {
  if (!m_geometry || m_geometry->m_nodes.empty()) return false;
  for (const auto& node : m_geometry->m_nodes)
    points.push_back(CKeyPoint{node->m_station, node->m_elevation, node->m_elevation, node->m_station});
  return true;
}

bool CFSRoadVALEntryListCtrl::SaveAlignment(const CString& name, bool editExisting) {
  // Rebuilds first, so what is saved is the table as it stands now and not an earlier build.
  return BuildGeometry() && m_geometry->SaveAsVerticalAlignment(name, editExisting);
}

double CFSRoadVALEntryListCtrl::GetEndStation() {
  const int rows = GetRowCount();
  // Gives 0 when there is no point after the start, or when the last point still has a curve.
  if (rows < 3 || Row(rows - 2)->m_kind != kRowPoint) return 0;
  return Row(rows - 2)->GetStation();
}

void CFSRoadVALEntryListCtrl::GetErrorText(CString& text) {
  text = m_geometry && m_geometry->m_status > 0 ? GetEngineEditErrorText(*m_geometry) : CString();
}

// Without a polyline the code is -1, for which GetErrorText gives an empty text, as it does for
// status 0.
int CFSRoadVALEntryListCtrl::GetErrorCode() { return m_geometry ? m_geometry->m_status : -1; }

void CFSRoadVALEntryListCtrl::SetErrorCode(int code) {
  if (m_geometry) m_geometry->m_status = code;
}

void CFSRoadVALEntryListCtrl::FreeGeometry() {
  if (!m_geometry) return;
  // The status is carried over to the new polyline, so an error set before a rebuild can still be
  // read after it.
  const int status = m_geometry->m_status;
  m_geometry = ZtRefPtr<CVxPolyline>(new CVxPolyline);  // the old record goes with the old object
  m_geometry->m_status = status;
}

bool CFSRoadVALEntryListCtrl::InsertElement() { return InsertEmptyElement(false) >= 0; }

bool CFSRoadVALEntryListCtrl::DeleteElement() { return DeleteFocusedElement() >= 0; }
