/*
 * Turns the station, a point and an optional target into one line of guidance. A valid target
 * leads to two signed offsets, whose signs are settled first and then shown as a word and a
 * positive distance; otherwise the distance and circle reading to the point are shown.
 */
#include "app/totalstation/TurnText.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetupHelpers.h"
#include "common/values/NullValue.h"

namespace marvek::totalstation {
namespace {

CString Format(unsigned id, const CString& a, const CString& b) {
  CString text;
  text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString());
  return text;
}

// The signed offset as its word (negative: `negativeText`) with the absolute distance.
CString OffsetText(double value, unsigned positiveText, unsigned negativeText) {
  CString text;
  // A null offset takes the positive word and reaches FormatDistance without a change of sign.
  const bool negative = IsValidValue(value) && value < 0;
  text.Format(LoadResString(negative ? negativeText : positiveText).GetString(),
              FormatDistance(negative ? -value : value).GetString());
  return text;
}

}  // namespace

CString FormatTurnText(const CLocation& point, const CLocation& target) {
  if (!CTsManager::HasStation()) return CString();
  const CLocation& station = CTsManager::Station();
  if (!station.IsValid()) return CString();
  if (target.IsValid()) {
    // Both stay null when the point is not valid, and the checks below keep a null from being
    // negated.
    double along = kNullValue, across = kNullValue;
    if (point.IsValid()) ComputeLineOffsets(station, target, point, along, across);
    const int grid = GetCurrentUnitContext().GetGridDirection();
    if (IsValidValue(across) && (grid == 3 || grid == 4)) across = -across;
    // Left and right as the instrument sees them, but for an instrument worked by radio from the
    // pole, whose operator faces it.
    TSConnection* connection = CTsManager::CurrentConnection();
    // The two flips can cancel: an offset of 2 becomes -2 on grid direction 3, then 2 again
    // without a radio link, so the text says right; by radio it stays -2 and says left.
    if (IsValidValue(across) && !(connection && connection->IsRadioLink())) across = -across;
    return Format(IDS_TURN_OFFSETS, OffsetText(along, IDS_TURN_AWAY, IDS_TURN_TOWARDS),
                  OffsetText(across, IDS_TURN_RIGHT, IDS_TURN_LEFT));
  }
  if (!point.IsValid()) return Format(IDS_TURN_TO_POINT, CString(u"---"), CString(u"---"));
  return Format(IDS_TURN_TO_POINT, FormatDistance(DistanceToPoint(point)), FormatAngle(CircleReadingToPoint(point)));
}

}  // namespace marvek::totalstation
