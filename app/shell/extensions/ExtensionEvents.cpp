/*
 * Prepares the data that travels with extension events. The New functions give records in which
 * unset values are already marked, and the caller then overwrites what it knows, using the other
 * helpers for codes, texts and closing values. Objects that a module may reach during an event are
 * lent through ExtensionHandle, which enters them in the handle table and takes them out again.
 */
#include "app/shell/extensions/ExtensionEvents.h"

#include <cstring>

#include "app/foundation/values/MeasuredPosition.h"
#include "common/values/NullValue.h"
#include "common/values/RtkPosition.h"
#include "platform/core/CString.h"
#include "platform/core/HandleTable.h"

// Zero is a valid coordinate or height, so clearing the record is not enough: those fields get the
// null value afterwards. A new field that may be unset must be added here, or it will read as a
// real 0.
MRV_STOREPOINTDATA NewStorePointData() {
  MRV_STOREPOINTDATA data;
  std::memset(&data, 0, sizeof(data));
  data.size = sizeof(data);
  data.x = data.y = data.z = kNullValue;
  data.latitude = data.longitude = data.height = kNullValue;
  data.horizontalPrecision = data.verticalPrecision = kNullValue;
  data.station = data.offset = kNullValue;
  data.designElevation = data.designDifference = kNullValue;
  data.subgradeElevation = data.subgradeDifference = kNullValue;
  return data;
}

MRV_MEASURESTATEDATA NewMeasureStateData(int measuringMethod, int measureKind, bool surface) {
  return {sizeof(MRV_MEASURESTATEDATA), ExtensionMethodCode(measuringMethod), ExtensionMeasureKind(measureKind),
          surface ? 1 : 0};
}

MRV_MEASUREDLGDATA NewMeasureDialogData(bool surface) { return {sizeof(MRV_MEASUREDLGDATA), surface ? 1 : 0}; }

MRV_POSITIONDATA NewPositionData() {
  MRV_POSITIONDATA data;
  std::memset(&data, 0, sizeof(data));
  data.size = sizeof(data);
  data.x = data.y = data.z = kNullValue;
  data.latitude = data.longitude = data.height = kNullValue;
  data.horizontalPrecision = data.verticalPrecision = kNullValue;
  return data;
}

// Methods 6 and 7 share code 5, so a module can't tell them apart. Methods 0 and 3 and unknown
// numbers give 0.
std::int32_t ExtensionMethodCode(int measuringMethod) {
  switch (measuringMethod) {
    case 1: return 1;  // GNSS walking
    case 2: return 2;  // GNSS driving
    case 4: return 3;  // total-station driving
    case 5: return 4;  // total-station walking
    case 6:            // total-station standing
    case 7: return 5;  // total-station averaging
    case 8: return 6;  // reflectorless single shot
    case 9: return 7;  // reflectorless tracking
    default: return 0;
  }
}

std::int32_t ExtensionMeasureKind(int measureKind) { return measureKind >= 1 && measureKind <= 4 ? measureKind : 0; }

// Clearing the whole field first supplies the terminator and leaves no remains of an earlier,
// longer text.
void SetExtensionText(char16_t (&field)[16], const CString& text) {
  const int length = std::min(text.GetLength(), 15);
  std::memset(field, 0, sizeof(field));
  std::memcpy(field, text.GetString(), static_cast<std::size_t>(length) * sizeof(char16_t));
}

void SetClosingValues(MRV_STOREPOINTDATA& data, const MEASURED_POSITION& position) {
  std::uint32_t values[5];
  static_assert(sizeof(values) == sizeof(position.stTime) + sizeof(position.dwFlags));
  // Copies straight across two members: the 16 bytes of stTime give values 0 to 3 and dwFlags
  // gives value 4. This relies on dwFlags directly following stTime in the structure.
  std::memcpy(values, reinterpret_cast<const char*>(&position) + offsetof(MEASURED_POSITION, stTime), sizeof(values));
  std::memcpy(data.values, values, sizeof(data.values));
  data.fifthValue = values[4];
}

// Reads by byte offset, so a change to the layout of RTK_POSITION before that point changes what
// is returned. The copy avoids an unaligned read.
std::uint32_t PositionRecordTick(const RTK_POSITION& position) {
  std::uint32_t tick;
  std::memcpy(&tick, reinterpret_cast<const char*>(&position) + 120, sizeof(tick));
  return tick;
}

// The object is borrowed, not owned, and must outlive this handle.
ExtensionHandle::ExtensionHandle(void* object, std::uint32_t kind)
    : m_handle(marvek::ProcessHandleTable().Add(object, kind)), m_kind(kind) {}

ExtensionHandle::~ExtensionHandle() { marvek::ProcessHandleTable().Remove(m_handle, m_kind); }
