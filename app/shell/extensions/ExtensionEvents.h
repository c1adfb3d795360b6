#pragma once
// What the places that fire extension events (measuring, the position service, stakeout) use to
// fill the event records of outside/marvekapi/MarvekApi.h: records that start zero-filled with
// their size set and every value that may be unset holding the null value, the measuring method
// code, the point name and code fields, the closing values of a measured position, and handles
// for the attribute block and the stake report that live as long as the event.

#include <cstdint>

#include "outside/marvekapi/MarvekApi.h"

#include "platform/core/PlatformNames.h"  // CString
struct MEASURED_POSITION;
struct RTK_POSITION;

MRV_STOREPOINTDATA NewStorePointData();
MRV_MEASURESTATEDATA NewMeasureStateData(int measuringMethod, int measureKind, bool surface);
MRV_MEASUREDLGDATA NewMeasureDialogData(bool surface);
MRV_POSITIONDATA NewPositionData();

// The code that events carry for a measuring method (0 GNSS standing ... 9 reflectorless tracking).
std::int32_t ExtensionMethodCode(int measuringMethod);
// A measure kind as events carry it: 1 to 4 as they are, anything else 0.
std::int32_t ExtensionMeasureKind(int measureKind);

// A point name or feature code in a field of 16 units: at most 15 characters, then the terminator.
void SetExtensionText(char16_t (&field)[16], const CString& text);
// The five 32-bit values that close a measured position: the first four and the fifth.
void SetClosingValues(MRV_STOREPOINTDATA& data, const MEASURED_POSITION& position);
// The position record's value at byte 120.
std::uint32_t PositionRecordTick(const RTK_POSITION& position);

// A handle of the process's handle table for one object (an attribute block, a stake report)
// while an event is offered; the handle dies with this object, so a module cannot keep it.
class ExtensionHandle {
 public:
  ExtensionHandle(void* object, std::uint32_t kind);
  ~ExtensionHandle();
  ExtensionHandle(const ExtensionHandle&) = delete;
  ExtensionHandle& operator=(const ExtensionHandle&) = delete;
  std::uint32_t get() const { return m_handle; }

 private:
  std::uint32_t m_handle;
  std::uint32_t m_kind;
};
