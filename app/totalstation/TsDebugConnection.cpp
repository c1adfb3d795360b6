/*
 * Stands in for a total station by answering from member variables, with no instrument behind it.
 * Setters store the value, and those for DR, laser, Vistrel and servo also broadcast the event
 * that open dialogs react to. Shots come in through SetSimulatedShot, and later queries for angles
 * or shots return what was stored last. What the station claims to be able to do follows from the
 * kind and the two flags given at construction.
 */
#include "app/totalstation/TsDebugConnection.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "common/values/NullValue.h"
#include "app/totalstation/TsManager.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/Clock.h"

TSDebugConnection::TSDebugConnection(int kind, bool robotic, bool servo)
    : m_kind(kind), m_robotic(robotic), m_servo(servo) {}

TSDebugConnection::~TSDebugConnection() = default;

// The values are stored before the broadcast so that a listener asking for the last shot gets this
// one. The event value carries the laser state.
void TSDebugConnection::SetSimulatedShot(double ha, double va, double sd) {
  m_ha = ha;
  m_va = va;
  m_sd = sd;
  CTsManager::BroadcastEvent(m_laser ? 1 : 0, kTsEventObservation);
}

bool TSDebugConnection::Initialize(bool& refused) {
  refused = false;
  return true;
}

// The outputs are written in any case; the result is false while the horizontal angle is still
// null.
bool TSDebugConnection::GetLastAngles(double& ha, double& va) {
  ha = m_ha;
  va = m_va;
  return m_ha != kTsNull;
}

// The time is that of the query, in UTC, not the moment the shot was set.
bool TSDebugConnection::GetLastShot(double& ha, double& va, double& sd, SYSTEMTIME& time, DWORD& flags) {
  ha = m_ha;
  va = m_va;
  sd = m_sd;
  GetSystemTime(&time);
  flags = GetTickCount();
  return true;
}

bool TSDebugConnection::DisableCompensator(bool keep) {
  m_compensatorOn = keep;
  return true;
}

bool TSDebugConnection::EnableCompensator() {
  m_compensatorOn = true;
  return true;
}

bool TSDebugConnection::GetCompensatorStatus(bool& on, bool) {
  on = m_compensatorOn;
  return true;
}

bool TSDebugConnection::SetEDMMode(int mode, bool, bool) {
  m_edmMode = mode;
  return true;
}

// The flag is set before the broadcast because handlers read the state back, as the control panel
// does when it refreshes its buttons.
bool TSDebugConnection::SetDRMode(bool dr, bool, bool) {
  m_dr = dr;
  CTsManager::BroadcastEvent(dr ? 1 : 0, kTsEventDrMode);
  return true;
}

bool TSDebugConnection::SetLaserPointerState(bool on) {
  m_laser = on;
  CTsManager::BroadcastEvent(on ? 1 : 0, kTsEventLaserPointer);
  return true;
}

bool TSDebugConnection::SetVistrelMode(int mode) {
  m_vistrel = mode;
  // Sends the mode number itself, where the on/off functions send 1 or 0.
  CTsManager::BroadcastEvent(mode, kTsEventVistrelMode);
  return true;
}

bool TSDebugConnection::SetServoMode(bool on) {
  m_servoOn = on;
  CTsManager::BroadcastEvent(on ? 1 : 0, kTsEventServoMode);
  return true;
}

// Reports a target at once, ignoring the direction, the range and the time limit.
bool TSDebugConnection::Search(double, double, bool, bool& found, DWORD) {
  found = true;
  return true;
}

bool TSDebugConnection::SearchWasTargetFound(TsOperationPtr operation) {
  operation = nullptr;
  return true;
}

bool TSDebugConnection::Turn(int type, double angle) {
  switch (type) {
    case 0:
      m_ha = NormalizeAngle(m_ha - angle);
      break;
    case 1:
      m_ha = NormalizeAngle(m_ha + angle);
      break;
    case 2:
      m_va = NormalizeAngle(m_va - angle);
      break;
    case 3:
      m_va = NormalizeAngle(m_va + angle);
      break;
    default:
      break;
  }
  return true;
}

bool TSDebugConnection::SetPosition(double ha, double va) {
  // A null angle leaves its axis where it is, as the library does.
  if (IsValidValue(ha)) m_ha = NormalizeAngle(ha);
  if (IsValidValue(va)) m_va = NormalizeAngle(va);
  // The direction is remembered after both axes are settled, so an axis left in place is recorded
  // with its present angle.
  m_turned = true;
  m_turnHa = m_ha;
  m_turnVa = m_va;
  // Blocks the calling thread for two seconds, as a turn that takes time would.
  Sleep(2000);
  return true;
}

// Also writes the value to the settings, so it outlives this object.
bool TSDebugConnection::SetCurrentHAAdjust(double value) {
  m_haAdjust = value;
  SetSetting(gAllSites.TsSetup.AdjustHA, value);
  return true;
}

// Returns to the direction of the last SetPosition after simulated shots have changed the angles.
// Before the first one it does nothing.
void TSDebugConnection::PointAtLastTurn() {
  if (!m_turned) return;
  m_ha = m_turnHa;
  m_va = m_turnVa;
}

bool TSDebugConnection::SetCircle(double reading, double) {
  m_ha = reading;
  return true;
}

bool TSDebugConnection::SetWeakSignalModeEnabled(bool on) {
  m_weakSignal = on;
  return true;
}

bool TSDebugConnection::GetWeakSignalModeEnabled(bool& on) {
  on = m_weakSignal;
  return true;
}

bool TSDebugConnection::SetSearchRange(double minimum, double maximum, double stdDev) {
  m_searchMin = minimum;
  m_searchMax = maximum;
  m_stdDev = stdDev;
  return true;
}

CString TSDebugConnection::GetInstrumentName() { return CString(u"Manual Instrument"); }
CString TSDebugConnection::GetFirmwareVersion() { return CString(u"N/A"); }
CString TSDebugConnection::GetSerialNumber() { return CString(u"N/A"); }

bool TSDebugConnection::SetSignalVolume(int volume) {
  m_volume = volume;
  return true;
}

bool TSDebugConnection::GetSignalVolume(int& volume) {
  volume = 0;
  return true;
}

bool TSDebugConnection::SetReticleIlluminationLevel(int level) {
  m_reticle = level;
  return true;
}

bool TSDebugConnection::MeasureAngles(double& ha, double& va) {
  ha = m_ha;
  va = m_va;
  return true;
}

// Kind 4, for example, has 11, 22 and 26 but not 5; kind 1 has 5, 6 and 12 but not 11.
// Capabilities 1, 3 and 16 depend on the constructor flags and not on the kind. Unlisted numbers
// answer false.
bool TSDebugConnection::IsDeviceCapable(int capability) {
  const bool newer = m_kind >= 2 && m_kind <= 5;
  switch (capability) {
    case 1:
    case 16:
      return m_robotic;
    case 3:
      return m_servo;
    case 4:
    case 8:
    case 24:
    case 35:
      return true;
    case 6:
      return m_kind == 1;
    case 11:
    case 15:
    case 13:
    case 14:
    case 28:
    case 30:
      return newer;
    case 5:
    case 12:
      return !newer;
    case 22:
    case 23:
    case 29:
    case 32:
    case 33:
    case 36:
      return m_kind == 4;
    case 26:
      return m_kind == 3 || m_kind == 4;
    case 27:
      return m_kind == 3;
    case 37:
      return m_kind == 5;
    default:
      return false;
  }
}

// The temperature is in degrees Celsius, made absolute by adding 273.15. At 20 and a pressure of
// 1013.25 the result is about -0.55; warmer air raises it and higher pressure lowers it.
double TSDebugConnection::CalculatePPM(double temperature, double pressure) {
  return 273.878 - pressure * 79.396 / (temperature + 273.15);
}

bool TSDebugConnection::WriteStationInfo(CStationDatabase) { return true; }

bool TSDebugConnection::GetBatteryLevel(bool& external, int& level) {
  external = true;
  level = 100;
  return true;
}

// The return value says that the query worked; the answer itself is no.
bool TSDebugConnection::IsInternalRadioTolby(bool& answer) {
  answer = false;
  return true;
}

bool TSDebugConnection::IsRemoteRadioTolby(bool& answer) {
  answer = false;
  return true;
}

// Offers networks 1 to 10 with number 2 as the current one. A null list is refused.
bool TSDebugConnection::GetRadioNetworkList(RADIONETWORKLIST* list) {
  if (!list) return false;
  list->currentNetwork = 2;
  for (int i = 0; i < 10; ++i) list->networks[i] = i + 1;
  list->count = 10;
  return true;
}

bool TSDebugConnection::SetInstrumentID(const CString& id) {
  m_instrumentId = id;
  return true;
}

bool TSDebugConnection::GetInstrumentID(CString& id) {
  id = m_instrumentId;
  return true;
}

bool TSDebugConnection::GetEDMAccuracy(EDMACCURACY& accuracy) {
  reinterpret_cast<BYTE*>(&accuracy)[0] = 0;
  return true;
}

bool TSDebugConnection::GetAngleAccuracy(ANGLEACCURACY& accuracy) {
  reinterpret_cast<BYTE*>(&accuracy)[0] = 0;
  return true;
}

bool TSDebugConnection::SetStartupMode(int mode) {
  m_startupMode = mode;
  return true;
}

bool TSDebugConnection::GetStartupMode(int& mode) {
  mode = m_startupMode;
  return true;
}

void TSDebugConnection::StoreWeakSignal(bool on) { m_weakSignal = on; }
bool TSDebugConnection::AnswersTrue() { return true; }
