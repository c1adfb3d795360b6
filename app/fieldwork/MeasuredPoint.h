#pragma once
// One measured point as it is about to be stored, and the extension events around measuring:
// event 0 offers the point (a module may refuse it or move it), events 1 and 2 the start and end
// of continuous recording (event 1 may be refused, which keeps recording off).
//
// Positions are grid metres; latitude and longitude radians; unset values hold the null value.

#include <cstdint>

#include "common/values/NullValue.h"
#include "outside/marvekapi/MarvekApi.h"
#include "platform/core/CString.h"

struct MEASURED_POSITION;

struct MEASURED_POINT {
  double x = kNullValue, y = kNullValue, z = kNullValue;  // to store, after the elevation offset
  double latitude = kNullValue, longitude = kNullValue, height = kNullValue;
  CString name;
  CString code;
  double horizontalPrecision = kNullValue, verticalPrecision = kNullValue;
  double station = kNullValue, offset = kNullValue;  // on the current design object
  MEASURED_POSITION* acquisition = nullptr;           // its closing values and measurement block
  double designElevation = kNullValue;
  double cutFill = kNullValue;
  double referenceElevation = kNullValue;  // the sub-grade surface's, without the thickness
  double referenceCutFill = kNullValue;    // z minus the reference elevation
};

namespace marvek::fieldwork {

// The point as extension modules see it (event 0): the method code of the measuring method, the
// line code (the line mode 1 to 4, else 0) and the surface flag; the attribute block's handle.
MRV_STOREPOINTDATA BuildStorePointData(const MEASURED_POINT& point, int method, int lineMode, bool surface,
                                       std::uint32_t attributes);
// Offers event 0; false when a module refused the point. Otherwise x, y and z come back from the
// record, so a module may move the point.
bool ConfirmMeasuredPoint(MEASURED_POINT& point, int method, int lineMode, bool surface);
// Event 1 (false: a module refused, recording stays off) and event 2.
bool OnRecordingStarting(int method, int lineMode, bool surface);
void OnRecordingEnded(int method, int lineMode, bool surface);

}  // namespace marvek::fieldwork
