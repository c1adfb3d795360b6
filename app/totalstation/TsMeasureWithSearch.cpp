/*
 * Locks the target when asked to or when the lock is missing, then runs the averaged measurement,
 * looking at Cancel before each of the two stages.
 */
#include "app/totalstation/TsMeasureWithSearch.h"

#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsAveraging.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/ui/dialogs/BusyDialogs.h"

bool TsMeasureWithSearch(TSOBSERVATION& shot, bool search, bool& found, bool& retry, bool publish,
                         CCancelDialog* dialog) {
  found = false;
  retry = false;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  if (dialog && dialog->CheckCancel()) return false;
  if (search || !connection->IsTargetLocked()) {
    bool cancelled = false;
    found = RunTsSearchAndLock(cancelled);
    if (!found) {
      retry = !cancelled;
      return false;
    }
  } else {
    found = true;
  }
  if (dialog && dialog->CheckCancel()) return false;
  // Measured into a local so that a failed run leaves `shot` as it was; `found` is then true and
  // `retry` false, which separates it from an empty search.
  TSOBSERVATION averaged;
  int sound = 0;
  if (!RunTsAveragedMeasurement(averaged, sound)) return false;
  shot = averaged;
  if (publish) PublishAveragedPosition();
  return true;
}
