/*
 * Turns field-work numbers into labelled texts for two value bars, each with two items half a
 * screen wide. Values enter through SetValues, or through ShowPositionOn, which first works out
 * station and offset from a position. Both bars show "---" for an unknown value, and start that
 * way until values arrive.
 */
#include "app/fieldwork/ValueBars.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/ui/ScreenGeometry.h"
#include "common/values/NullValue.h"

namespace {

constexpr unsigned kLabelValueFormat = 5613;
constexpr unsigned kAheadText = 6582, kBackText = 5032;
constexpr unsigned kInText = 15077, kOutText = 15078;
constexpr unsigned kStationText = 5614, kOffsetText = 31533;  // 12014 is the reports' horizontal distance

}  // namespace

CString FormatLabelledValue(unsigned labelId, const CString& value) {
  CString text;
  text.Format(LoadResString(kLabelValueFormat), LoadResString(labelId), value);
  return text;
}

// The sign is shown by the label, not by a minus: -2.5 gives the negative label with 2.5. Zero
// takes the positive label, and so does a null value, shown as "---".
CString FormatSignedDistance(double value, unsigned positiveLabel, unsigned negativeLabel) {
  if (!IsValidValue(value)) return FormatLabelledValue(positiveLabel, u"---");
  return FormatLabelledValue(value < 0.0 ? negativeLabel : positiveLabel, FormatDistance(std::fabs(value)));
}

// ---- CFSAheadBackInOutBar ----

CFSAheadBackInOutBar::CFSAheadBackInOutBar()
    : m_first(LogicalScreenWidth() / 2), m_second(LogicalScreenWidth() / 2) {
  m_eventMask = 2;
  // The items keep their widths: a new text needs no new layout.
  m_first.m_relayoutOnSet = m_second.m_relayoutOnSet = FALSE;
  AddItem(&m_first, 0);
  AddItem(&m_second, 0);
  SetValues(kNullValue, kNullValue);
}

// The items are members and are destroyed before the base class, which was given their addresses.
// The window is closed and the list emptied here, while the items still exist.
CFSAheadBackInOutBar::~CFSAheadBackInOutBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

void CFSAheadBackInOutBar::SetValues(double aheadBack, double inOut) {
  m_first.SetText(FormatSignedDistance(aheadBack, kAheadText, kBackText));
  m_second.SetText(FormatSignedDistance(inOut, kInText, kOutText));
}

// ---- CFSStationOffsetBar ----

CFSStationOffsetBar::CFSStationOffsetBar()
    : m_station(LogicalScreenWidth() / 2), m_offset(LogicalScreenWidth() / 2) {
  m_eventMask = 4;
  m_station.m_relayoutOnSet = m_offset.m_relayoutOnSet = FALSE;
  AddItem(&m_station, 0);
  AddItem(&m_offset, 0);
  Clear();
}

CFSStationOffsetBar::~CFSStationOffsetBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

void CFSStationOffsetBar::Clear() {
  m_station.SetText(FormatLabelledValue(kStationText, u"---"));
  m_offset.SetText(FormatLabelledValue(kOffsetText, u"---"));
}

void CFSStationOffsetBar::SetValues(ZtRefPtr<ZtRefCount> alignment, double station, double offset) {
  // A null pointer or an object that is not an alignment becomes null in the cast, and the other
  // overload then clears the bar.
  SetValues(dynamic_cast<CAlignment*>(alignment.Get()), station, offset);
}

void CFSStationOffsetBar::SetValues(CAlignment* alignment, double station, double offset) {
  if (!alignment) {
    Clear();
    return;
  }
  CString stationText = u"---";
  if (IsValidValue(station)) alignment->FormatStation(stationText, station, gDisplayPrecision.distance);
  m_station.SetText(FormatLabelledValue(kStationText, stationText));
  const int axes = GetCurrentUnitContext().GetGridDirection();
  // Grid directions 3 and 4 reverse the sign of the shown offset: 1.5 appears as -1.5. A null
  // value is not negated, as it might no longer be recognised as null.
  if (IsValidValue(offset) && (axes == 3 || axes == 4)) offset = -offset;
  m_offset.SetText(FormatLabelledValue(kOffsetText, IsValidValue(offset) ? FormatDistance(offset) : CString(u"---")));
}

void CFSStationOffsetBar::ShowPositionOn(const CLocation& position, CAlignment* alignment) {
  double station = kNullValue, offset = kNullValue;
  // If the alignment gives no result for the point, both values are reset to null, so nothing the
  // call may have written is shown. The alignment is still passed on; a null one clears the bar.
  if (alignment && position.IsValid() && !alignment->StationOffsetOfPoint(position, station, offset, false)) {
    station = kNullValue;
    offset = kNullValue;
  }
  SetValues(alignment, station, offset);
}
