// Corrections broadcast by satellites: the maker's subscription service (switched on and off,
// its state read, its engine seeded) and the public SBAS systems.

#include <cstring>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/Rs232Device.h"

namespace {

// SBAS satellites selected whenever SBAS is switched on or found on.
constexpr uint8_t kSbasSelection[] = {135, 138};

}  // namespace

bool CCorvane::EnableArvelo(bool on) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  const bool sent = m.SwitchArvelo(on);
  arveloEnabled_ = on;
  if (!sent) lastError = m.error;
  return sent;
}

bool CCorvane::IsArveloEnabled() {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  int state = 0;
  if (!m.RequestArveloState(&state)) {
    lastError = m.error;
    return false;
  }
  return state >= 1 && state <= 7;
}

bool CCorvane::ReadArveloSv(RTK_ARVELOSV* record) {
  std::memset(record, 0, sizeof *record);
  CCorvaneMessage m(link_.get());
  int state = 0;
  bool running = false;
  int code = 0, value1 = 0, value2 = 0;
  if (!m.RequestArveloState(&state) || !m.DecodeArveloEngineState(&running, &code, &value1, &value2)) {
    lastError = m.error;
    return false;
  }
  record->valid = 1;
  record->tracking = state != 0 ? 1 : 0;
  const char16_t* name = ArveloSatelliteName(code);
  for (int i = 0; i < kRtkArveloNameLength - 1 && name[i] != 0; ++i) record->satelliteName[i] = name[i];
  record->value1 = value1;
  record->value2 = value2;
  record->state = state;
  return true;
}

bool CCorvane::GetArveloSv(RTK_ARVELOSV* record) {
  if ((asyncFlags_ & 1) != 0) {
    marvek::CriticalSectionLock guard(caches_.lock);
    *record = caches_.arvelo;
    return record->valid != 0;
  }
  CRtkUse use(this);
  if (!Used(use)) return false;
  return ReadArveloSv(record);
}

bool CCorvane::GetArveloEngineStatus(CorvaneArveloEngine* engine) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  if (!m.RequestArveloEngine(engine)) {
    lastError = m.error;
    return false;
  }
  if (firmware_.Compare(u"00100") < 0 || firmware_.Compare(u"00330") >= 0) {
    CCorvaneMessage second(link_.get());
    bool first = false, other = false;
    if (second.RequestArveloFlags(&first, &other) && !first && other) engine->b2 = 3;
  }
  return true;
}

bool CCorvane::ArveloEngineGated() const {
  return firmware_.Compare(u"00100") >= 0 && firmware_.Compare(u"00320") < 0;
}

bool CCorvane::SendArveloValues(uint8_t sub, const double values[6]) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (ArveloEngineGated()) return false;
  // Three reals, then the values u, v, w as singles in the order v, u, w.
  CCorvaneMessage m(link_.get());
  m.SetType(0xAD);
  m.AppendByte(sub);
  for (int i = 0; i < 3; ++i) m.AppendDouble(values[i]);
  for (int i : {4, 3, 5}) m.AppendFloat(static_cast<float>(values[i]));
  if (!m.Request(0xAD)) {
    lastError = m.error;
    return false;
  }
  if (m.ByteOr0(0) != sub || m.DataLength() < 1) {
    lastError = kMsgBadReply;
    return false;
  }
  return true;
}

bool CCorvane::SetArveloSeedingPosition(double x, double y, double z, double u, double v, double w) {
  const double values[6] = {x, y, z, u, v, w};
  return SendArveloValues(10, values);
}

bool CCorvane::SetArveloDatumOffset(double x, double y, double z, double u, double v, double w) {
  const double values[6] = {x, y, z, u, v, w};
  return SendArveloValues(12, values);
}

bool CCorvane::SetArveloAutoSeeding(bool on) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (ArveloEngineGated()) return false;
  CCorvaneMessage m(link_.get());
  if (m.SendArveloSwitch(16, on)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::SetArveloDynamicSeeding(bool on) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (ArveloEngineGated()) return false;
  CCorvaneMessage m(link_.get());
  if (m.SendArveloSwitch(14, on)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::GetArveloLastKnownPosition(CorvaneArveloPosition* position) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (ArveloEngineGated()) return false;
  CCorvaneMessage m(link_.get());
  if (m.RequestArveloLastPosition(position)) return true;
  lastError = m.error;
  return false;
}

bool CCorvane::SetReceiverPrecisionThresholds(double horizontal, double vertical) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (ArveloEngineGated()) return false;
  CCorvaneMessage m(link_.get());
  if (m.SendPrecisionThresholds(static_cast<uint8_t>(PrecisionReceiverKind(modelCode_)), horizontal, vertical))
    return true;
  lastError = m.error;
  return false;
}

bool CCorvane::StartArveloWDRP() {
  CRtkUse use(this);
  if (!Used(use)) return false;
  if (ArveloEngineGated()) return false;
  CCorvaneMessage m(link_.get());
  BuildArveloStatusOutput(m, libraryPort_, rateCode_);
  return Send(m);
}

// ---- SBAS ---------------------------------------------------------------------------------------

void CCorvane::SelectSbasSatellites() {
  // Sent without looking at the answers: a refused selection leaves SBAS on.
  for (uint8_t prn : kSbasSelection) {
    CCorvaneMessage m(link_.get());
    m.SelectSbasSatellite(prn);
  }
}

bool CCorvane::EnableWAAS(bool on) {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  const bool sent = m.SwitchSbas(on);
  if (!sent) lastError = m.error;
  sbasEnabled_ = on;
  if (on) SelectSbasSatellites();
  return sent;
}

bool CCorvane::IsWAASEnabled() {
  CRtkUse use(this);
  if (!Used(use)) return false;
  CCorvaneMessage m(link_.get());
  int state = 0;
  if (!m.QuerySbas(&state)) {
    lastError = m.error;
    return false;
  }
  if (state != 3 && state != 4) return false;
  SelectSbasSatellites();
  return true;
}
