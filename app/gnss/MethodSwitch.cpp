/*
 * Changes the measuring method, then brings the map message and the receiver's output rate into
 * line with it.
 */
#include "app/gnss/MethodSwitch.h"

#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/MapPopup.h"
#include "app/shell/services/FSApp.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr int kGnssStanding = 0;

}  // namespace

void SetGnssMeasureMethod(int method) {
  // Read before SetMeasurementMode replaces the method. Going from 2 to 4 therefore shows no
  // second message.
  const bool wasDriving = IsDrivingMeasurementMode(MeasurementMode());
  SetMeasurementMode(method);
  if (IsDrivingMeasurementMode(method)) {
    if (!wasDriving) ShowPersistentPopup17();
  } else if (IsPersistentPopup17Shown()) {
    ClearMapPopupMessage();
  }

  RTK_HRECEIVER receiver = GnssReceiver();
  if (!receiver || IsGpsUsingNmea() || !MarkerFileExists(kStanding1HzMarkerFile)) return;
  marvek::CWaitCursor wait;
  if (method == kGnssStanding)
    rtkSetReceiverOutputTo1Hz(receiver);
  else
    rtkRestoreReceiverOutputRate(receiver);
}
