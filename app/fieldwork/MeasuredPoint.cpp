/*
 * Copies a measured point or the recording state into the extension interface's records, fires the
 * matching event and turns the answer into true or false. Of the changes a module makes to the
 * point record, x, y and z are taken back into the caller's point; its other fields are not
 * copied.
 */
#include "app/fieldwork/MeasuredPoint.h"

#include <optional>

#include "app/foundation/values/MeasuredPosition.h"
#include "app/shell/extensions/ExtensionEvents.h"
#include "app/shell/extensions/ExtensionModules.h"

namespace marvek::fieldwork {

MRV_STOREPOINTDATA BuildStorePointData(const MEASURED_POINT& point, int method, int lineMode, bool surface,
                                       std::uint32_t attributes) {
  MRV_STOREPOINTDATA data = NewStorePointData();
  data.x = point.x;
  data.y = point.y;
  data.z = point.z;
  data.latitude = point.latitude;
  data.longitude = point.longitude;
  data.height = point.height;
  SetExtensionText(data.name, point.name);
  SetExtensionText(data.code, point.code);
  data.horizontalPrecision = point.horizontalPrecision;
  data.verticalPrecision = point.verticalPrecision;
  data.methodCode = ExtensionMethodCode(method);
  data.measureKind = ExtensionMeasureKind(lineMode);
  data.surface = surface ? 1 : 0;
  data.station = point.station;
  data.offset = point.offset;
  // Without an acquisition the closing values keep what NewStorePointData put there.
  if (point.acquisition) SetClosingValues(data, *point.acquisition);
  data.attributes = attributes;
  data.designElevation = point.designElevation;
  data.designDifference = point.cutFill;
  data.subgradeElevation = point.referenceElevation;
  data.subgradeDifference = point.referenceCutFill;
  return data;
}

bool ConfirmMeasuredPoint(MEASURED_POINT& point, int method, int lineMode, bool surface) {
  // The attribute block is the modules' only while the event is offered.
  std::optional<ExtensionHandle> attributes;
  // The optional lives until the function returns, so the handle outlasts this statement and is
  // still held while the event runs. Without an acquisition the record carries 0.
  if (point.acquisition) attributes.emplace(point.acquisition->szAttributes, MRV_HANDLE_ATTRIBUTES);
  MRV_STOREPOINTDATA data = BuildStorePointData(point, method, lineMode, surface, attributes ? attributes->get() : 0);
  // A refusal returns before the copy below, so the caller's point stays as it was.
  if (!FireExtensionEvent(MRV_EVENT_STOREPOINT, &data)) return false;
  point.x = data.x;
  point.y = data.y;
  point.z = data.z;
  return true;
}

bool OnRecordingStarting(int method, int lineMode, bool surface) {
  MRV_MEASURESTATEDATA data = NewMeasureStateData(method, lineMode, surface);
  return FireExtensionEvent(MRV_EVENT_MEASURESTART, &data);
}

void OnRecordingEnded(int method, int lineMode, bool surface) {
  MRV_MEASURESTATEDATA data = NewMeasureStateData(method, lineMode, surface);
  // The result is ignored: recording has already ended, so there is nothing left to refuse.
  FireExtensionEvent(MRV_EVENT_MEASURESTOP, &data);
}

}  // namespace marvek::fieldwork
