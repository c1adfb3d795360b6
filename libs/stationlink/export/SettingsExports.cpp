// The exports of the instrument's modes and settings: each is sent to the instrument ("SET") or
// read from it ("GET"); a refusal stays the connection's last error.

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"

using stationlink::FormatInt;
using stationlink::FormatNumber;

namespace {

// The short names of the named-value helpers (Library.h).
bool Set(TS_HCONNECTION handle, const char* name, std::vector<std::string> fields) {
  return stationlink::SetNamed(handle, name, std::move(fields));
}
bool SetInt(TS_HCONNECTION handle, const char* name, long long value) {
  return stationlink::SetNamedInt(handle, name, value);
}
bool GetInt(TS_HCONNECTION handle, const char* name, int* value) {
  return stationlink::GetNamedInt(handle, name, value);
}
bool GetFlag(TS_HCONNECTION handle, const char* name, bool* on) { return stationlink::GetNamedFlag(handle, name, on); }
bool GetNumbers(TS_HCONNECTION handle, const char* name, std::initializer_list<double*> outputs) {
  return stationlink::GetNamedNumbers(handle, name, outputs);
}

}  // namespace

TS_API bool TsSetServoMode(TS_HCONNECTION handle, SERVOMODE mode, PRISM_MODE) { return SetInt(handle, "SERVO", mode); }
TS_API bool TsGetServoMode(TS_HCONNECTION handle, SERVOMODE* mode) { return GetInt(handle, "SERVO", mode); }

TS_API bool TsSetDRMode(TS_HCONNECTION handle, bool dr, int targetId, PRISM_MODE prismMode) {
  return SetInt(handle, "DR", dr ? 1 : 0) && Set(handle, "TARGET", {FormatInt(targetId), FormatInt(prismMode)});
}
TS_API bool TsGetDRMode(TS_HCONNECTION handle, bool* dr) { return GetFlag(handle, "DR", dr); }

TS_API bool TsSetKnobMode(TS_HCONNECTION handle, TSKNOBMODE mode) { return SetInt(handle, "KNOB", mode); }

TS_API bool TsSetLaserPointerState(TS_HCONNECTION handle, bool on) { return SetInt(handle, "LASER", on ? 1 : 0); }
TS_API bool TsGetLaserPointerState(TS_HCONNECTION handle) {
  bool on = false;
  return GetFlag(handle, "LASER", &on) && on;
}

// Standard 0, tracking 1, repeated standard 2; other modes go to the instrument as they stand.
TS_API bool TsSetEDMMode(TS_HCONNECTION handle, EDMMODE mode, bool) { return SetInt(handle, "EDM", mode); }

TS_API bool TsSetTargetId(TS_HCONNECTION handle, int id, PRISM_MODE prismMode) {
  return Set(handle, "TARGET", {FormatInt(id), FormatInt(prismMode)});
}

TS_API bool TsSetSearchWindow(TS_HCONNECTION handle, double left, double right, double upper, double lower) {
  return Set(handle, "WINDOW", {FormatNumber(left), FormatNumber(right), FormatNumber(upper), FormatNumber(lower)});
}
TS_API bool TsGetSearchWindow(TS_HCONNECTION handle, double* left, double* right, double* upper, double* lower) {
  return GetNumbers(handle, "WINDOW", {left, right, upper, lower});
}

TS_API bool TsSetSearchRange(TS_HCONNECTION handle, double minimum, double maximum) {
  return Set(handle, "RANGE", {FormatNumber(minimum), FormatNumber(maximum)});
}

TS_API bool TsSetStandardDeviation(TS_HCONNECTION handle, double limit) {
  return Set(handle, "STDDEV", {FormatNumber(limit)});
}

TS_API bool TsSetWeakSignalModeEnabled(TS_HCONNECTION handle, bool on) {
  if (!SetInt(handle, "WEAK", on ? 1 : 0)) return false;
  stationlink::ConnectionOf(handle)->UpdateStore([on](stationlink::TsDataStore& s) { s.weakSignal = on; });
  return true;
}

TS_API bool TsSetVistrelMode(TS_HCONNECTION handle, int mode) { return SetInt(handle, "VISTREL", mode); }
TS_API int TsGetVistrelMode(TS_HCONNECTION handle) {
  int mode = 0;
  return GetInt(handle, "VISTREL", &mode) ? mode : 0;
}

TS_API bool TsSetSignalVolume(TS_HCONNECTION handle, int volume) { return SetInt(handle, "VOLUME", volume); }
TS_API bool TsGetSignalVolume(TS_HCONNECTION handle, int* volume) { return GetInt(handle, "VOLUME", volume); }

TS_API bool TsSetReticleIlluminationLevel(TS_HCONNECTION handle, int level) {
  return SetInt(handle, "RETICLE", level);
}

TS_API bool TsSetTargetLostScanTime(TS_HCONNECTION handle, int ms) { return SetInt(handle, "LOSTSCAN", ms); }

TS_API bool TsSetTrackerLimitedRange(TS_HCONNECTION handle, double metres) {
  return Set(handle, "LIMRANGE", {FormatNumber(metres)});
}
TS_API double TsGetTrackerLimitedRange(TS_HCONNECTION handle) {
  double metres = 0;
  return GetNumbers(handle, "LIMRANGE", {&metres}) ? metres : 0;
}
TS_API bool TsIsTrackerOutOfLimitedRange(TS_HCONNECTION handle) {
  bool out = false;
  return GetFlag(handle, "LIMOUT", &out) && out;
}

TS_API bool TsSetKRXMeasureMode(TS_HCONNECTION handle, TS_KRXMEASURERATE mode) {
  return SetInt(handle, "KRXMODE", mode);
}
TS_API bool TsGetKRXMeasureMode(TS_HCONNECTION handle, TS_KRXMEASURERATE* mode) {
  return GetInt(handle, "KRXMODE", mode);
}
TS_API bool TsSetKRXUpdateRate(TS_HCONNECTION handle, TS_KRXUPDATERATE rate) { return SetInt(handle, "KRXRATE", rate); }
TS_API bool TsGetKRXUpdateRate(TS_HCONNECTION handle, TS_KRXUPDATERATE* rate) {
  return GetInt(handle, "KRXRATE", rate);
}

// Newer instruments tell their tracker channel; an older one has a single channel and answers true.
TS_API bool TsScanTrackerChannel(TS_HCONNECTION handle, int* channel) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !channel) return false;
  if (!connection->Store().newer) return true;
  return GetInt(handle, "TRKCHAN", channel);
}
