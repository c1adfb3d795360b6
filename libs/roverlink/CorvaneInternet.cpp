// The receiver's internet client: the session of its own modem, the modem's NTRIP client and
// source table, the caster connections of a base and the modem status.

#include "libs/roverlink/CorvaneInternet.h"

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/NtripConnection.h"
#include "libs/roverlink/RtkTick.h"
#include "platform/core/Clock.h"

namespace {

constexpr int kSessionConnected = 6;
constexpr DWORD kSessionPollMs = 1000;
constexpr uint32_t kSessionWaitMs = 30000;

// One value request: the value goes out on success, the message's error becomes the last error
// otherwise (and the caller's value is left as it was).
template <class Request>
bool ReadModemValue(CCorvaneMessage& m, int& lastError, int* out, Request request) {
  int value = 0;
  if (!request(&value)) {
    lastError = m.error;
    return false;
  }
  if (out != nullptr) *out = value;
  return true;
}

}  // namespace

int ZorlCasterPort(int caster) { return caster == 2 ? 34 : caster == 3 ? 35 : 33; }

// Every operation takes the receiver into use first; error 3 when it cannot be had.
#define CORVANE_TAKE_USE()   \
  CRtkUse use(this);         \
  if (!use.Ok()) {           \
    lastError = 3;           \
    return false;            \
  }

bool CCorvane::StartPPP(const RTK_INTERNETSETTINGS& settings) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  int state = 0;
  if (m.ModemSessionState(&state) && state == kSessionConnected) return true;
  m.ModemSetValue16(settings.context);
  m.ModemSetText(0x04, TextFromField(settings.apn, 100));
  m.ModemSetText(0x08, TextFromField(settings.user, 100));
  m.ModemSetText(0x0A, TextFromField(settings.password, 100));
  m.ModemStartSession();
  const uint32_t start = RtkTickCount();
  while (RtkTickCount() - start < kSessionWaitMs) {
    Sleep(kSessionPollMs);
    if (m.ModemSessionState(&state) && state == kSessionConnected) return true;
  }
  lastError = m.error;
  return false;
}

bool CCorvane::StopPPP() {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  if (m.ModemStopSession()) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::StartNtripClient(const RTK_NTRIPSETTINGS& settings, bool settingsOnly) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  bool ok = m.ModemSetCaster(TextFromField(settings.server, 100), static_cast<uint16_t>(settings.port),
                             TextFromField(settings.stream, 100), TextFromField(settings.user, 50),
                             TextFromField(settings.password, 50));
  if (!ok) lastError = m.error;
  if (!settingsOnly && !m.ModemNtripClient(true)) {
    lastError = m.error;
    ok = false;
  }
  return ok;
}

bool CCorvane::StopNtripClient() {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  if (m.ModemNtripClient(false)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::GetZorlNtripStreamCount(int* count) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  return ReadModemValue(m, lastError, count, [&](int* v) { return m.ModemStreamCount(v); });
}

bool CCorvane::GetZorlNtripStreamName(int index, CString* name, RTK_STREAMINFO* info) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  CString line;
  if (!m.ModemStreamName(static_cast<uint16_t>(index), &line)) {
    lastError = m.error;
    return false;
  }
  RTK_STREAMINFO parsed{};
  if (line.IsEmpty() || !ParseNtripStreamLine(line, &parsed)) return false;
  if (info != nullptr) *info = parsed;
  if (name != nullptr) *name = TextFromField(parsed.mountPoint, 100);
  return true;
}

bool CCorvane::SetNtripCaster(const RTK_NTRIPCASTERSETTINGS& settings) {
  CORVANE_TAKE_USE();
  const uint8_t caster = static_cast<uint8_t>(settings.caster);
  const int port = ZorlCasterPort(settings.caster);
  bool ok = true;
  auto step = [&](CCorvaneMessage& m, bool sent) {
    if (!sent) {
      lastError = m.error;
      ok = false;
    }
  };
  CCorvaneMessage m(link_.get());
  step(m, m.ModemCasterKind(caster, 1));
  if (settings.keepText == 0) step(m, m.ModemCasterEntry(caster, TextFromField(settings.text, 100)));
  if (settings.cmrOutput == 1 || settings.cmrOutput == 2) {
    BuildPortCommand(m, port, 1, 22, 1, 0, settings.cmrOutput == 2);
    step(m, m.Send());
  }
  if (settings.rtcmOutput == 1) {
    BuildRtcmBase(m, kRtkRtcm30, 0.0);
    step(m, m.Send());
    BuildPortCommand(m, port, 1, 8, 1, 0, false);
    step(m, m.Send());
  }
  return ok;
}

bool CCorvane::GetZorlNtripCasterPort(int caster, int* port) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  return ReadModemValue(m, lastError, port, [&](int* v) { return m.ModemCasterPort(static_cast<uint8_t>(caster), v); });
}

bool CCorvane::GetZorlStatus(RTK_ZORLSTATUS* status) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  uint8_t values[5];
  if (!m.ModemStatus(values)) {
    lastError = m.error;
    return false;
  }
  if (status != nullptr)
    for (int i = 0; i < 5; ++i) status->values[i] = values[i];
  return true;
}

bool CCorvane::GetZorlLinkQualityThreshold(int* value) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  return ReadModemValue(m, lastError, value, [&](int* v) { return m.ModemLinkThreshold(v); });
}

bool CCorvane::GetZorlRSSI(int* value) {
  CORVANE_TAKE_USE();
  CCorvaneMessage m(link_.get());
  return ReadModemValue(m, lastError, value, [&](int* v) { return m.ModemSignal(v); });
}

#undef CORVANE_TAKE_USE
