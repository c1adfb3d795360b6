// The receiver driver's antenna operations over the library's antenna list, and the antenna
// command.

#include "libs/roverlink/Antennas.h"
#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/TraceLog.h"

// Antenna queries go to the shared list functions, while the two setters differ in where the
// record ends up: SetRoverAntenna keeps a checked copy in the driver, and SetReceiverAntenna sends
// the antenna to the receiver under a CRtkUse hold.
CString CCorvane::GetMeasureMethodName(int antennaType, int index) { return MeasureMethodName(antennaType, index); }

bool CCorvane::GetAntennaParameters(RTK_ANTENNA* record) { return FillAntennaParameters(record); }

bool CCorvane::FindAntennaFromName(const CString& name, RTK_ANTENNA* record) {
  const CAntennaList* antenna = FindAntennaByName(name);
  if (antenna == nullptr) return false;
  // The record is all that GetAntennaParameters gets, so the type must be stored first. An unknown
  // name leaves the record untouched.
  record->antennaType = antenna->type;
  GetAntennaParameters(record);
  return true;
}

bool CCorvane::SetRoverAntenna(const RTK_ANTENNA& record) {
  TraceLog(u"Set Rover Antenna...\n");
  RTK_ANTENNA probe = record;
  if (!HasValidAntennaHeight(this, &probe)) {
    lastError = 20;
    return false;
  }
  CopyAntennaRecord(&roverAntenna, record);
  return true;
}

bool CCorvane::SetReceiverAntenna(const RTK_ANTENNA& record) {
  CRtkUse use(this);
  if (!use.Ok()) {
    lastError = 3;
    return false;
  }
  return SendAntennaCommand(record);
}

bool CCorvane::SendAntennaCommand(const RTK_ANTENNA& record) {
  // Model group A is sent no antenna command; this counts as success, so SetRoverMode carries on.
  if (ModelGroup(modelCode_) == 'A') return true;
  CCorvaneMessage m(&Link());
  BuildAntennaCommand(m, RecordText(record.characterCode, 10));
  return Send(m);
}

CString CCorvane::GetAntennaName(int antennaType) { return AntennaName(antennaType); }
