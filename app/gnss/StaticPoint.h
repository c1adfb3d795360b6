#pragma once
// The static GNSS occupation of a point: the name and code asked first, the receiver switched to
// static for the time of the site's "StaticMode" settings under a cancel dialog with progress,
// the positions of the occupation averaged and checked against its precisions, and the receiver
// roving again on every way out.
//
// User-interface thread only.

#include <functional>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "platform/core/CString.h"

namespace marvek::gnss {

// The name and code prompt of a point (false: cancelled). Until the field work's prompt is
// installed the caller's name and code stand.
using PointNamePrompt = std::function<bool(CString& name, CString& code)>;
PointNamePrompt SetPointNamePrompt(PointNamePrompt prompt);

// Occupies the point: `measured` gets the last position of the occupation with the averaged
// latitude, longitude and height, `grid` the averaged grid position. The receiver is switched
// static (`rtkStartStaticMode`, `rtkSetShouldBeRoving` 0) unless it delivers NMEA or a simulation
// runs, and roving again afterwards. False when cancelled, when the position is lost (the
// connection message 5402 then follows), when no position came, or when the averaged precisions
// exceed "StaticMode" "HorzAccuracy" or "VertAccuracy".
bool MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, CString& name, CString& code);

}  // namespace marvek::gnss
