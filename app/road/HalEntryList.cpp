/*
 * Turns the rows of an alignment table into engine geometry and back. ReadRows walks the current
 * road's polyline and appends a row for each segment kind it knows; edits then change the row
 * values, and Propagate carries directions and radii to neighbouring rows. BuildGeometry replays
 * the rows from the top into m_geometry, which the display, station, error and save methods use.
 * Row values are metres and azimuth degrees, while cell texts follow the site's display settings.
 * Rows depend on those above them, since an element starts at the end point built so far.
 */
#include "app/road/HalEntryList.h"

#include <cmath>
#include <numbers>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/road/VexlibRoad.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/sarnic/Sarnic.h"
#include "outside/ternix/Ternix.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr UINT kTextKindColumn = 40006, kTextStation = 6599, kTextNorth = 6555, kTextEast = 6556,
               kTextAzimuth = 6367, kTextNorthAzimuth = 5043, kTextSouthAzimuth = 5047, kTextLength = 15389,
               kTextRadius = 15390, kTextDirection = 7326, kTextStart = 15391, kTextLine = 40007, kTextArc = 15392,
               kTextEntrySpiral = 15393, kTextExitSpiral = 15394, kTextSpiralBetween = 15395, kTextEmptyRow = 15396,
               kTextLeft = 6575, kTextRight = 6576, kTextTangent = 15397, kTextLineAfterBetween = 7298,
               kTextEntryAfterEntry = 15398, kTextExitAfterExit = 15399, kTextBetweenNotAfterArc = 14502;
constexpr int kColumns = 5;
constexpr WPARAM kChangedCommand = 0x00091412;
// The first two are degrees, for the tangency test in ReadRows; the last is metres, for
// IsStartStationChanged.
constexpr double kTangentTolerance = 0.001, kWrapTolerance = 0.0001, kStartTolerance = 0.005;

// Both range tests lean on the numeric order of the kinds, the one KindName's table is indexed by:
// empty, start, line, arc, entry spiral, exit spiral, spiral between arcs. A new kind put in the
// middle would slip into these ranges and shift the names.
bool IsArcOrSpiral(int kind) { return kind >= kRowArc && kind <= kRowExitSpiral; }
bool IsElement(int kind) { return kind >= kRowLine && kind <= kRowSpiralBetweenArcs; }

CString DistanceText(double value) { return IsValidValue(value) ? FormatDistance(value) : CString(); }

// The kind a row turns into for menu item 1 to 5.
constexpr int kMenuKinds[] = {kRowArc, kRowLine, kRowEntrySpiral, kRowExitSpiral, kRowSpiralBetweenArcs};

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace

CFSRoadHALEntryListCtrl::CFSRoadHALEntryListCtrl() = default;
// Defined here because the header just declares CVxSarnic, and releasing m_geometry needs the
// complete type.
CFSRoadHALEntryListCtrl::~CFSRoadHALEntryListCtrl() = default;

CString CFSRoadHALEntryListCtrl::KindName(int kind) const {
  static constexpr UINT kNames[] = {kTextEmptyRow,    kTextStart,      kTextLine,         kTextArc,
                                    kTextEntrySpiral, kTextExitSpiral, kTextSpiralBetween};
  return kind >= 0 && kind <= kRowSpiralBetweenArcs ? LoadResString(kNames[kind]) : CString();
}

bool CFSRoadHALEntryListCtrl::InitList(int roadIndex) {
  if (!CAlignmentEntryListCtrl::InitList(roadIndex)) return false;
  // Deletes the first column until none is left, so that a second call ends up with the same five
  // columns.
  while (DeleteColumn(0)) {
  }
  InsertColumn(0, LoadResString(kTextKindColumn), LVCFMT_CENTER, 100);
  // Columns 1 to 4 have no fixed heading, as their meaning changes with the row's kind;
  // ShowCaptions writes them.
  for (int c = 1; c < kColumns; ++c) InsertColumn(c, u"    ", LVCFMT_CENTER, 120);
  ShowCaptions(kRowStart);
  InsertRow(0, kRowStart);
  InsertRow(1, kRowEmpty);
  SetRow(1, kRowEmpty, nullptr);
  bool read = true;
  if (roadIndex < 0) {
    // Without a road to read, null values make SetRow fill station, north and east with 0.
    SetRow(0, kRowStart, nullptr);
  } else {
    read = ReadRows();
  }
  FitColumns();
  // A failed read leaves m_geometry as it was, null in a new list, and the methods that need it
  // then return false. The object has no polyline until BuildGeometry creates one.
  if (read) m_geometry = ZtRefPtr<CVxSarnic>(new CVxSarnic);
  return read;
}

bool CFSRoadHALEntryListCtrl::ReadRows() {
  CVexlibRoad* road = CurrentAlignmentRoad();
  const int polyline = road ? road->GetAlignmentPolyline() : -1;
  int first = 0, last = 0, count = 0;
  if (polyline == -1 || GM_SarnicHead(polyline, &first, &last, &count) != 0 || first == 0) return false;
  double x = 0, y = 0, z = 0, station = 0;
  int arriving = 0, next = 0;
  if (GM_SarnicNode(polyline, first, &x, &y, &z, &station, &arriving, &next) != 0) return false;
  RowValues start;
  start.kind = kRowStart;
  start.values[0] = EngineLengthToMetres(station);
  // Engine y is north and x is east; the order station, north, east is what SetRow takes for a
  // start row.
  start.values[1] = EngineLengthToMetres(y);
  start.values[2] = EngineLengthToMetres(x);
  SetRow(0, kRowStart, &start);
  // The azimuth arriving at a node: the previous segment's start azimuth turned by its deflection.
  double arrivingAzimuth = kNullValue;
  // A node stands for the segment that begins at it, so the last node gets no row. The
  // GM_SarnicNode call in the body sets next, which must happen before any continue or the walk
  // would not advance.
  for (int node = first; node != last && node != 0; node = next) {
    SRNC_Segment segment{};
    if (SRNC_GetSegmentSarnic(polyline, node, &segment) != 0) return false;
    double azimuth = 0, curvature = 0;
    if (SRNC_AzimuthRateOfSarnic(polyline, first, node, &azimuth, &curvature) != 0) return false;
    if (GM_SarnicNode(polyline, node, &x, &y, &z, &station, &arriving, &next) != 0) return false;
    bool tangent = false;
    if (IsValidValue(arrivingAzimuth)) {
      double d = azimuth - arrivingAzimuth;
      // Handles a step across north: azimuth 0 after an arriving 359.9999 gives -359.9999, which
      // becomes 0.0001 and counts as tangent.
      if (d < -kWrapTolerance) d += 360.0;
      tangent = d == 0 || std::fabs(d) < kTangentTolerance;
    }
    const double length = EngineLengthToMetres(segment.length);
    const double r1 = EngineLengthToMetres(segment.startRadius), r2 = EngineLengthToMetres(segment.endRadius);
    RowValues values;
    // A tangent element stores no azimuth. The null value shows as the tangent text, and
    // AddRowToGeometry then takes the end azimuth of the elements before it, so the element turns
    // along when an earlier one is edited. The first segment has no arriving azimuth and therefore
    // keeps its own.
    values.values[0] = tangent ? kNullValue : azimuth;
    // Taken before AppendElement changes the table, because the Propagate calls below address the
    // new element by this index.
    const int row = GetRowCount() - 1;
    switch (segment.kind) {
      case 1: return false;
      case 2: {
        const double from[2] = {segment.startX, segment.startY}, to[2] = {segment.endX, segment.endY};
        values.kind = kRowLine;
        values.values[1] = EngineLengthToMetres(GEO_DistanceLine(from, to));
        break;
      }
      case 3:
        values.kind = kRowArc;
        values.values[1] = DirectionForGrid(segment.turn);
        values.values[2] = r1;
        values.values[3] = length;
        break;
      case 4:
        // Radius 0 stands for a straight end. Radii 0 and 300 make an entry spiral of radius 300,
        // and 300 and 0 an exit spiral of the same radius. With 300 and 500 it is a spiral between
        // arcs, which stores no radius because the arcs beside it hold them.
        if ((segment.startRadius == 0) != (segment.endRadius == 0)) {
          values.kind = segment.startRadius == 0 ? kRowEntrySpiral : kRowExitSpiral;
          values.values[1] = DirectionForGrid(segment.turn);
          values.values[2] = segment.startRadius == 0 ? r2 : r1;
          values.values[3] = length;
        } else {
          values.kind = kRowSpiralBetweenArcs;
          values.values[1] = length;
        }
        break;
      default: values.kind = kRowEmpty; break;
    }
    // The deflection of the segment, for the next node's arriving azimuth.
    const double k1 = segment.startRadius != 0 ? 1.0 / segment.startRadius : 0.0;
    const double k2 = segment.endRadius != 0 ? 1.0 / segment.endRadius : 0.0;
    const double turn = segment.kind == 2 ? 0.0 : segment.turn;
    // Deflection is length times mean curvature, which holds for arcs and for spirals whose
    // curvature grows evenly. Length 50 at radius 100 gives 0.5 radians or 28.648 degrees; from
    // azimuth 350 with turn 1 the result is 18.648. Adding 720 keeps the fmod argument positive
    // for negative turns of up to two circles.
    arrivingAzimuth = std::fmod(azimuth + turn * Degrees(segment.length * (k1 + k2) / 2.0) + 720.0, 360.0);
    // A segment of unknown kind gets no row, but its end azimuth has been worked out above, so the
    // next segment is still compared with its true predecessor.
    if (values.kind == kRowEmpty) continue;
    AppendElement(values);
    // Elements read from the road go through the same linking as edited ones, so that linked cells
    // are locked from the start.
    if (IsArcOrSpiral(values.kind)) {
      Propagate(row, 2);
      Propagate(row, 3);
    }
  }
  return true;
}

// ---- rows and texts ----------------------------------------------------------------------------------

void CFSRoadHALEntryListCtrl::SetRow(int row, int kind, const RowValues* values) {
  CGridRow* r = Row(row);
  const int before = row > 0 ? Row(row - 1)->m_kind : -1;
  r->m_kind = kind;
  // The kind is already stored at this point, but values and texts stay as they were. OpenKindMenu
  // does not get here with such a row, because CanSetKind refuses it first.
  if (kind == kRowSpiralBetweenArcs && before != kRowArc) return;
  auto value = [&](int i, double fallback) { return values ? values->values[i] : fallback; };
  // The first element has nothing to be tangent to, so its azimuth defaults to 0. Later rows
  // default to null, which means tangent.
  const double azimuth = row == 1 ? 0.0 : kNullValue;
  switch (kind) {
    case kRowStart:
      r->SetStation(value(0, 0));
      r->SetNorth(value(1, 0));
      r->SetEast(value(2, 0));
      break;
    case kRowLine:
    case kRowSpiralBetweenArcs:
      r->SetAzimuth(value(0, azimuth));
      r->SetLength(value(1, kNullValue));
      break;
    case kRowArc:
    case kRowEntrySpiral:
    case kRowExitSpiral:
      r->SetAzimuth(value(0, azimuth));
      // Without a given value the direction is -1, which WriteRowTexts shows as left.
      r->SetDirection(static_cast<int>(value(1, -1)));
      r->SetRadius(value(2, kNullValue));
      r->SetLength(value(3, kNullValue));
      break;
    default: break;
  }
  WriteRowTexts(row);
}

void CFSRoadHALEntryListCtrl::WriteRowTexts(int row) {
  const CGridRow* r = Row(row);
  if (r->m_kind == kRowEmpty) {
    for (int c = 0; c < kColumns; ++c) SetTextById(row, c, kTextEmptyRow);
    return;
  }
  CString texts[kColumns];
  texts[0] = KindName(r->m_kind);
  if (r->m_kind == kRowStart) {
    texts[1] = IsValidValue(r->m_value[1]) ? FormatStation(r->m_value[1]) : CString();
    // The row keeps north and east in fixed cells, and just the screen columns swap. ShowCaptions
    // and StoreCellValue follow the same setting, so a change to one of the three needs the others
    // too.
    const bool northFirst = gSite.Display.CoordsAreNorthEast;
    texts[northFirst ? 2 : 3] = DistanceText(r->GetNorth());
    texts[northFirst ? 3 : 2] = DistanceText(r->GetEast());
  } else {
    const double azimuth = r->GetAzimuth();
    texts[1] = IsValidValue(azimuth) ? FormatAzimuth(road_lists::AzimuthDegreesToDirection(azimuth))
                                     : LoadResString(kTextTangent);
    if (IsArcOrSpiral(r->m_kind)) {
      texts[2] = LoadResString(r->GetDirection() == -1 ? kTextLeft : kTextRight);
      texts[3] = DistanceText(r->GetRadius());
      texts[4] = DistanceText(r->GetLength());
    } else {
      texts[2] = DistanceText(r->GetLength());
    }
  }
  // Writes the unused columns as well, so that texts of the row's former kind disappear.
  for (int c = 0; c < kColumns; ++c) SetText(row, c, texts[c]);
}

// Reads the kind back from the text in column 0, not from m_kind. The loop stops at the exit
// spiral, so other non-empty text counts as a spiral between arcs; -1 means a row outside the list
// or a blank cell.
int CFSRoadHALEntryListCtrl::KindFromText(int row) {
  if (row < 0 || row >= GetItemCount()) return -1;
  const CString text = GetItemText(row, 0);
  if (text.IsEmpty()) return -1;
  for (int kind = kRowEmpty; kind <= kRowExitSpiral; ++kind)
    if (text.CompareNoCase(KindName(kind)) == 0) return kind;
  return kRowSpiralBetweenArcs;
}

void CFSRoadHALEntryListCtrl::ShowCaptions(int kind) {
  CString captions[4] = {u"    ", u"    ", u"    ", u"    "};
  CString azimuth;
  azimuth.Format(u"%s (%s)", LoadResString(kTextAzimuth).GetString(),
                 LoadResString(gSite.Units.Azimuth != 0 ? kTextSouthAzimuth : kTextNorthAzimuth).GetString());
  bool keepThird = false;
  switch (kind) {
    case kRowStart: {
      const bool northFirst = gSite.Display.CoordsAreNorthEast;
      captions[0] = LoadResString(kTextStation);
      captions[1] = LoadResString(northFirst ? kTextNorth : kTextEast);
      captions[2] = LoadResString(northFirst ? kTextEast : kTextNorth);
      break;
    }
    case kRowLine:
      captions[0] = azimuth;
      captions[1] = LoadResString(kTextLength);
      break;
    case kRowArc:
    case kRowEntrySpiral:
    case kRowExitSpiral:
      captions[0] = azimuth;
      captions[1] = LoadResString(kTextDirection);
      captions[2] = LoadResString(kTextRadius);
      captions[3] = LoadResString(kTextLength);
      break;
    case kRowSpiralBetweenArcs:
      captions[0] = azimuth;
      captions[1] = LoadResString(kTextLength);
      // Column 3 keeps the caption of the row shown before; the other captions are rewritten,
      // unused ones as blanks.
      keepThird = true;
      break;
    default: break;
  }
  for (int c = 1; c <= 4; ++c) {
    if (keepThird && c == 3) continue;
    LPCWSTR text = captions[c - 1].GetString();
    SetColumnText(c, &text);
  }
}

// ---- cell rules -----------------------------------------------------------------------------------------

bool CFSRoadHALEntryListCtrl::IsCellInRow(int row, int column) {
  // These ranges match the columns WriteRowTexts fills for each kind. A row outside the list has
  // kind -1 and owns no cell.
  switch (KindFromText(row)) {
    case kRowEmpty: return column == 0;
    case kRowStart: return column >= 0 && column <= 3;
    case kRowLine:
    case kRowSpiralBetweenArcs: return column >= 0 && column <= 2;
    case kRowArc:
    case kRowEntrySpiral:
    case kRowExitSpiral: return column >= 0 && column <= 4;
    default: return false;
  }
}

bool CFSRoadHALEntryListCtrl::IsChoiceCell(int row, int column) {
  // Column 2 is picked from a menu for arcs and spirals with a direction, but is a typed length
  // for lines and spirals between arcs.
  return column == 0 || (column == 2 && IsArcOrSpiral(KindFromText(row)));
}

bool CFSRoadHALEntryListCtrl::IsCellEditable(int row, int column) {
  return column >= 1 && IsCellInRow(row, column) && !IsChoiceCell(row, column);
}

bool CFSRoadHALEntryListCtrl::IsCellLocked(int row, int column) {
  // A position outside the table or beyond the stored cells counts as not locked.
  return row >= 0 && row < GetRowCount() && column >= 0 && column < CGridRow::kCells && !Row(row)->IsFree(column);
}

bool CFSRoadHALEntryListCtrl::IsTangentText(int row) {
  return GetItemText(row, 1).CompareNoCase(LoadResString(kTextTangent)) == 0;
}

// On success the text is rewritten in display form, so the caller can show it as it comes back.
// Blank text passes with the null value, except in an empty row or one without a kind.
bool CFSRoadHALEntryListCtrl::ParseCell(int row, int column, CString& text, double& value) {
  const int kind = KindFromText(row);
  CString typed = text;
  typed.Trim();
  if (typed.IsEmpty()) {
    value = kNullValue;
    return kind != kRowEmpty && kind != -1;
  }
  if (kind == kRowStart) {
    if (column == 1) {
      if (!ParseStationText(typed, value)) return false;
      text = FormatStation(value);
    } else if (column == 2 || column == 3) {
      if (!ParseCoordinateText(typed, value)) return false;
      text = FormatCoordinate(value);
    }
    return true;
  }
  if (!IsElement(kind)) return false;
  if (column == 1) {
    if (typed.CompareNoCase(LoadResString(kTextTangent)) == 0) {
      value = kNullValue;
      text = LoadResString(kTextTangent);
      return true;
    }
    if (!ParseAzimuthText(typed, value)) return false;
    // The value leaves here as a direction in the user's sense; StoreCellValue turns it into
    // azimuth degrees.
    text = FormatAzimuth(value);
    return true;
  }
  // Column 2 is a length in a line row but the direction in an arc row, so the kind has to decide.
  // Columns outside this test return true with value left untouched.
  const bool lengthOrRadius = ((kind == kRowLine || kind == kRowSpiralBetweenArcs) && column == 2) ||
                              (IsArcOrSpiral(kind) && (column == 3 || column == 4));
  if (lengthOrRadius) {
    if (!ParsePositiveDistanceText(typed, value)) return false;
    text = FormatDistance(value);
  }
  return true;
}

bool CFSRoadHALEntryListCtrl::StoreCellValue(int row, int column, double value) {
  if (column < 1 || column > 5 || row < 0 || row >= GetRowCount()) return false;
  CGridRow* r = Row(row);
  // With east shown first, screen column 2 is east and column 3 north, the reverse of the stored
  // cells, so the setters are used instead of the column number.
  if (r->m_kind == kRowStart && !gSite.Display.CoordsAreNorthEast && (column == 2 || column == 3)) {
    if (column == 2) r->SetEast(value);
    else r->SetNorth(value);
    return true;
  }
  // Converted before CheckCellValue, so that the check sees the same unit as the stored cell. The
  // null value of a tangent element is not converted.
  if (column == 1 && IsElement(r->m_kind) && IsValidValue(value)) value = road_lists::DirectionToAzimuthDegrees(value);
  if (column >= CGridRow::kCells || !r->CheckCellValue(column, value)) return false;
  r->m_value[column] = value;
  return true;
}

bool CFSRoadHALEntryListCtrl::CanSetKind(int row, int kind) {
  if (!CAlignmentEntryListCtrl::CanSetKind(row, kind)) return false;
  const int before = row >= 1 ? Row(row - 1)->m_kind : -1;
  UINT message = 0;
  // After a spiral between arcs an arc must follow. A second such spiral is not named here, but
  // the last test refuses it because the row before is no arc.
  if (row >= 2 && before == kRowSpiralBetweenArcs &&
      (kind == kRowLine || kind == kRowEntrySpiral || kind == kRowExitSpiral))
    message = kTextLineAfterBetween;
  else if (row >= 2 && kind == kRowEntrySpiral && before == kRowEntrySpiral)
    message = kTextEntryAfterEntry;
  else if (row >= 2 && kind == kRowExitSpiral && before == kRowExitSpiral)
    message = kTextExitAfterExit;
  else if (row >= 1 && kind == kRowSpiralBetweenArcs && before != kRowArc)
    message = kTextBetweenNotAfterArc;
  if (message == 0) return true;
  ShowMessageById(static_cast<int>(message));
  return false;
}

// A null azimuth is not reported, since it means tangent. The radius is looked at before the
// length, so with both missing the caller gets column 3.
bool CFSRoadHALEntryListCtrl::IsRowComplete(int row, int& missingColumn) {
  const CGridRow* r = Row(row);
  switch (r->m_kind) {
    case kRowLine:
    case kRowSpiralBetweenArcs:
      if (!IsValidValue(r->GetLength())) {
        missingColumn = 2;
        return false;
      }
      return true;
    case kRowArc:
    case kRowEntrySpiral:
    case kRowExitSpiral:
      if (!IsValidValue(r->GetRadius())) {
        missingColumn = 3;
        return false;
      }
      if (!IsValidValue(r->GetLength())) {
        missingColumn = 4;
        return false;
      }
      return true;
    default: return true;
  }
}

// ---- menus and linked cells -----------------------------------------------------------------------------

void CFSRoadHALEntryListCtrl::OpenKindMenu(int row) {
  // Row 0 stays the start point and has no kind to choose.
  if (row <= 0) return;
  const int before = Row(row - 1)->m_kind;
  bool enabled[5] = {true, true, true, true, true};
  // The disabled items follow the rules of CanSetKind, with indexes in the order of kMenuKinds:
  // arc, line, entry spiral, exit spiral, spiral between arcs. After a spiral between arcs just
  // the arc is left.
  if (before != kRowArc) enabled[4] = false;
  if (before == kRowSpiralBetweenArcs) enabled[1] = enabled[2] = enabled[3] = enabled[4] = false;
  if (before == kRowEntrySpiral) enabled[2] = false;
  if (before == kRowExitSpiral) enabled[3] = false;
  const UINT texts[5] = {kTextArc, kTextLine, kTextEntrySpiral, kTextExitSpiral, kTextSpiralBetween};
  std::vector<std::pair<UINT, bool>> items;
  for (int i = 0; i < 5; ++i) items.emplace_back(texts[i], enabled[i]);
  const int chosen = PopupMenuAtCell(row, 0, items);
  if (chosen == 0) return;
  const int kind = kMenuKinds[chosen - 1];
  if (!CanSetKind(row, kind)) return;
  // Must be asked before rows are added: giving the last row a kind uses up the blank row, and a
  // new one is put below it.
  const bool wasLast = row == GetRowCount() - 1;
  // The cells the new kind keys in itself: a lock of the old kind must not keep its value there.
  if (kind == kRowLine || kind == kRowArc || kind == kRowSpiralBetweenArcs)
    Row(row)->m_free[2] = Row(row)->m_free[3] = true;
  SetRow(row, kind, nullptr);
  ShowCaptions(kind);
  // Runs before the new blank row is inserted, while this row may still be the last. Propagate
  // uses that to let a new arc take over the direction of the entry spiral before it; otherwise
  // the arc's default left would overwrite the spiral.
  if (IsArcOrSpiral(kind)) {
    Propagate(row, 2);
    Propagate(row, 3);
  }
  if (wasLast) {
    InsertRow(row + 1, kRowEmpty);
    SetRow(row + 1, kRowEmpty, nullptr);
    EnsureVisible(row + 1, FALSE);
  }
  OnAlignmentChanged();
}

void CFSRoadHALEntryListCtrl::OpenDirectionMenu(int row) {
  const int chosen = PopupMenuAtCell(row, 2, {{kTextLeft, true}, {kTextRight, true}});
  if (chosen == 0) return;
  SetTextById(row, 2, chosen == 1 ? kTextLeft : kTextRight);
  // StoreCellValue changes the value but no text, which is why the text is set separately above.
  StoreCellValue(row, 2, chosen == 1 ? -1.0 : 1.0);
  Propagate(row, 2);
}

void CFSRoadHALEntryListCtrl::OnLeaveColumn(int row, int column) {
  // Columns other than 2 and 3 are ignored by Propagate itself.
  if (IsArcOrSpiral(Row(row)->m_kind)) Propagate(row, column);
}

void CFSRoadHALEntryListCtrl::CopyCell(int from, int to, int column, bool lock) {
  Row(to)->m_value[column] = Row(from)->m_value[column];
  // A false lock leaves the cell's present state alone; it does not unlock it.
  if (lock) Row(to)->m_free[column] = false;
  WriteRowTexts(to);
}

void CFSRoadHALEntryListCtrl::Propagate(int i, int c) {
  // Cells 2 and 3 are direction and radius, the two things an arc shares with the spirals touching
  // it. As a rule the arc leads and its spirals follow.
  if ((c != 2 && c != 3) || i < 0 || i >= GetRowCount()) return;
  const int rows = GetRowCount();
  const int kind = Row(i)->m_kind;
  const int p = i - 1, n = i + 1;
  const int before = p >= 0 ? Row(p)->m_kind : -1;
  const int after = n < rows ? Row(n)->m_kind : -1;
  const bool last = i == rows - 1;
  auto freeCells = [&](int row) { Row(row)->m_free[2] = Row(row)->m_free[3] = true; };
  if (kind == kRowArc) {
    if (before == kRowEntrySpiral) {
      // The arc follows instead when it is new: for the direction if it is the last row, for the
      // radius if it has none. An entry spiral of radius 250 gives a new arc 250; changing the arc
      // to 300 later sets the spiral to 300.
      const bool arcTakes = c == 2 ? last : !IsValidValue(Row(i)->m_value[3]);
      if (arcTakes) CopyCell(p, i, c, false);
      else CopyCell(i, p, c, false);
      Row(p)->m_free[c] = false;
    }
    if (after == kRowExitSpiral) CopyCell(i, n, c, true);
    if (before == kRowSpiralBetweenArcs && c == 2 && i >= 2) {
      const int a = i - 2;
      // Arcs on both sides of a spiral between them must turn the same way. Equal directions need
      // no copy, and this test with the one further down stops two arcs from calling each other
      // without end.
      if (Row(a)->GetDirection() == Row(i)->GetDirection()) {
        Update(i);
        return;
      }
      if (last) {
        CopyCell(a, i, 2, false);
      } else {
        CopyCell(i, a, 2, false);
        Propagate(a, 2);
      }
    }
    if (after == kRowSpiralBetweenArcs) {
      // Column 2 of a spiral between arcs is its length, so a lock left by a former kind would
      // keep the user from typing it.
      Row(n)->m_free[2] = true;
      if (c == 2 && i + 2 < rows) {
        if (Row(i + 2)->GetDirection() != Row(i)->GetDirection()) {
          CopyCell(i, i + 2, 2, false);
          Propagate(i + 2, 2);
        }
      }
    }
  } else if (kind == kRowEntrySpiral) {
    // An entry spiral follows the arc after it. When an exit spiral comes next, the entry spiral
    // leads; with neither, its cells are free to edit.
    if (after == kRowArc) CopyCell(n, i, c, true);
    else if (after == kRowExitSpiral) CopyCell(i, n, c, true);
    else freeCells(i);
  } else if (kind == kRowExitSpiral) {
    if (before == kRowArc) {
      CopyCell(p, i, c, true);
    } else if (before == kRowEntrySpiral) {
      // The entry spiral may still carry locks from an arc that used to stand between the two; now
      // it leads, so its cells must be editable.
      freeCells(p);
      CopyCell(p, i, c, true);
    } else {
      freeCells(i);
    }
  }
  Update(i);
}

// ---- geometry ----------------------------------------------------------------------------------------------

bool CFSRoadHALEntryListCtrl::EndPoint(CVxPoint& point) {
  const int handle = m_geometry ? m_geometry->GetHandle() : 0;
  int first = 0, last = 0, count = 0;
  double x = 0, y = 0, z = 0;
  if (handle == 0 || GM_SarnicHead(handle, &first, &last, &count) != 0 || last == 0 ||
      GM_SarnicNode(handle, last, &x, &y, &z, nullptr, nullptr, nullptr) != 0)
    return false;
  point = CVxPoint(EngineLengthToMetres(x), EngineLengthToMetres(y));
  return true;
}

bool CFSRoadHALEntryListCtrl::BuildGeometry() {
  if (!m_geometry) return false;
  // The old polyline goes before a new one is created, so handles taken earlier from m_geometry
  // must not be used after this call.
  FreeGeometry();
  if (!m_geometry->Create()) return false;
  for (int row = 0; row < GetRowCount(); ++row)
    if (!AddRowToGeometry(row)) return false;
  return m_geometry->SetStartStation(GetStartStation(*this));
}

bool CFSRoadHALEntryListCtrl::AddRowToGeometry(int row) {
  if (!m_geometry || m_geometry->GetHandle() == 0) return false;
  const CGridRow* r = Row(row);
  // Adds nothing and still succeeds, so the blank row at the end does not fail the build.
  if (r->m_kind == kRowEmpty) return true;
  if (row == 0) {
    if (!IsValidValue(r->GetNorth()) || !IsValidValue(r->GetEast())) return false;
    CVxPoint start(r->GetEast(), r->GetNorth());
    return m_geometry->AddPoint(start);
  }
  CVxPoint start;
  // The element starts where the polyline now ends, so rows have to be added in table order,
  // beginning with the start point.
  if (!EndPoint(start)) return false;
  // A tangent element starts along the end of the elements before it; the row stays tangent.
  double azimuth = r->GetAzimuth();
  if (IsElement(r->m_kind) && IsTangentText(row)) azimuth = m_geometry->GetEndAzimuth();
  // A direction goes through the same conversion here as in ReadRows, between the grid's sign and
  // the engine's.
  const int direction = DirectionForGrid(r->GetDirection());
  switch (r->m_kind) {
    case kRowLine: {
      if (!IsValidValue(r->GetLength())) return false;
      CVxPoint end;
      return end.TraverseLine(start, azimuth, r->GetLength()) && m_geometry->AddLine(end);
    }
    case kRowArc: {
      CVxCurve curve;
      return curve.Compute(start, direction, azimuth, r->GetRadius(), r->GetLength()) && m_geometry->AddCurve(curve);
    }
    case kRowEntrySpiral:
    case kRowExitSpiral: {
      if (!IsValidValue(r->GetRadius()) || !IsValidValue(r->GetLength())) return false;
      const bool entry = r->m_kind == kRowEntrySpiral;
      CVxSpiral spiral;
      // An entry spiral runs from radius 0, meaning straight, to its radius, and an exit spiral
      // the other way round.
      return spiral.Compute(start, direction, azimuth, entry ? 0.0 : r->GetRadius(), entry ? r->GetRadius() : 0.0,
                            r->GetLength()) &&
             m_geometry->AddSpiral(spiral);
    }
    case kRowSpiralBetweenArcs: {
      // The row has neither radius nor direction, so it borrows them from its neighbours. Between
      // arcs of 300 and 500 the spiral runs from 300 to 500; with the blank row after it, the
      // second radius is 0 and it ends straight.
      if (row < 2 || row + 1 >= GetRowCount()) return false;
      const CGridRow* arc = Row(row - 1);
      const CGridRow* next = Row(row + 1);
      if (arc->m_kind != kRowArc || (next->m_kind != kRowArc && next->m_kind != kRowEmpty)) return false;
      if (!IsValidValue(arc->GetRadius()) || !IsValidValue(r->GetLength())) return false;
      double second = 0;
      if (next->m_kind == kRowArc) {
        if (!IsValidValue(next->GetRadius())) return false;
        second = next->GetRadius();
      }
      CVxSpiral spiral;
      return spiral.Compute(start, DirectionForGrid(arc->GetDirection()), azimuth, arc->GetRadius(), second,
                            r->GetLength()) &&
             m_geometry->AddSpiral(spiral);
    }
    default: return false;
  }
}

bool CFSRoadHALEntryListCtrl::GetDisplayEntities(std::vector<std::vector<CKeyPoint>>& lines) {
  if (!m_geometry || m_geometry->GetHandle() == 0) return false;
  std::vector<std::array<double, 4>> nodes;
  if (!m_geometry->ToLinearVertices(nodes) || nodes.size() < 2) return false;
  std::vector<CKeyPoint> line;
  for (const auto& n : nodes) line.push_back(CKeyPoint{n[0], n[1], kNullValue, n[3]});
  lines.push_back(std::move(line));
  return true;
}

bool CFSRoadHALEntryListCtrl::GetStationPoints(std::vector<CKeyPoint>& points) {
  if (!m_geometry || m_geometry->GetHandle() == 0) return false;
  std::vector<std::array<double, 4>> nodes;
  if (!m_geometry->ToVertices(nodes)) return false;
  // Vertices carry the distance from the start, so with start station 1000 a vertex at 50 becomes
  // 1050. An unset start counts as 0.
  const double start = IsValidValue(m_geometry->m_startStation) ? m_geometry->m_startStation : 0.0;
  for (const auto& n : nodes) points.push_back(CKeyPoint{n[0], n[1], kNullValue, n[3] + start});
  return true;
}

bool CFSRoadHALEntryListCtrl::SaveAlignment(const CString& name, bool editExisting) {
  // Rebuilt first so that the saved alignment matches the present rows; nothing is saved when a
  // row cannot be built.
  return BuildGeometry() && m_geometry->SaveAsHorizontalAlignment(name, editExisting);
}

double CFSRoadHALEntryListCtrl::GetEndStation() {
  // Fewer than three rows means a start and a blank row without elements, and gives 0. Otherwise
  // lengths are added up: start 100, a line of 50 and an arc of 30 give 180, skipping missing
  // lengths.
  if (GetRowCount() < 3) return 0;
  double station = GetStartStation(*this);
  for (int row = 1; row < GetRowCount() - 1; ++row) {
    const double length = Row(row)->GetLength();
    if (Row(row)->m_kind != kRowEmpty && IsValidValue(length)) station += length;
  }
  return station;
}

bool CFSRoadHALEntryListCtrl::IsStartStationChanged() {
  CVexlibRoad* road = CurrentAlignmentRoad();
  const int polyline = road ? road->GetAlignmentPolyline() : -1;
  if (polyline == -1) return false;
  int first = 0, last = 0, count = 0;
  double station = 0;
  if (GM_SarnicHead(polyline, &first, &last, &count) != 0 || first == 0 ||
      GM_SarnicNode(polyline, first, nullptr, nullptr, nullptr, &station, nullptr, nullptr) != 0)
    return false;
  // With 0.005 metres as the limit, 1000.004 against 1000 is unchanged and 1000.01 is changed.
  // Without a readable road polyline the answer is false.
  return std::fabs(EngineLengthToMetres(station) - GetStartStation(*this)) >= kStartTolerance;
}

void CFSRoadHALEntryListCtrl::GetErrorText(CString& text) {
  text = m_geometry && m_geometry->m_status > 0 ? GetEngineEditErrorText(*m_geometry) : CString();
}

int CFSRoadHALEntryListCtrl::GetErrorCode() { return m_geometry ? m_geometry->m_status : -1; }

void CFSRoadHALEntryListCtrl::SetErrorCode(int code) {
  if (m_geometry) m_geometry->m_status = code;
}

void CFSRoadHALEntryListCtrl::FreeGeometry() {
  if (m_geometry) m_geometry->Delete();
}

CString CFSRoadHALEntryListCtrl::AlternativeTextFor(int row, int column) {
  // Works out the azimuth an element really starts with, which a tangent row does not show. It
  // rebuilds m_geometry on the way.
  if (column != 1 || row < 1 || !IsElement(Row(row)->m_kind) || !BuildGeometry()) return CString();
  const int handle = m_geometry->GetHandle();
  int first = 0, last = 0, count = 0;
  if (GM_SarnicHead(handle, &first, &last, &count) != 0) return CString();
  int node = first;
  // Row 1 begins at the first node, so row 3 takes two steps. This counts on one segment for each
  // element row.
  for (int segment = 0; segment < row - 1 && node != 0 && node != last; ++segment) {
    int next = 0;
    if (GM_SarnicNode(handle, node, nullptr, nullptr, nullptr, nullptr, nullptr, &next) != 0) return CString();
    node = next;
  }
  double azimuth = 0, curvature = 0;
  if (node == 0 || node == last || SRNC_AzimuthRateOfSarnic(handle, first, node, &azimuth, &curvature) != 0)
    return CString();
  return FormatAzimuth(road_lists::AzimuthDegreesToDirection(azimuth));
}

// ---- elements -------------------------------------------------------------------------------------------------

bool CFSRoadHALEntryListCtrl::InsertElement() {
  if (InsertEmptyElement(true) < 0) return false;
  OnAlignmentChanged();
  return true;
}

bool CFSRoadHALEntryListCtrl::DeleteElement() {
  const int row = DeleteFocusedElement();
  if (row < 0) return false;
  // Removing a row brings its neighbours together, so the row at this index is linked to them
  // afresh.
  if (IsArcOrSpiral(Row(row)->m_kind)) {
    Propagate(row, 2);
    Propagate(row, 3);
  }
  OnAlignmentChanged();
  return true;
}

void CFSRoadHALEntryListCtrl::OnAlignmentChanged() {
  // Posted, not sent, so the parent handles the command after the running edit has returned.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, kChangedCommand, 0);
}
