/*
 * Returns a tie's stored name only while both its segments are unedited.
 */
#include "app/fieldwork/PickerSupport.h"

#include "app/geometry/road/RoadTie.h"

CString marvek::fieldwork::GetTieDisplayName(const CRoadTie& tie) {
  if (tie.IsFirstSegmentEdited() || tie.IsSecondSegmentEdited()) return CString();
  return tie.name;
}
