/*
 * Ties devices to their counted connections and runs the radio's commands over them. Each radio
 * operation makes a CRtkUse, which holds the device and opens the link, then sends requests
 * through a CCorvaneMessage and decodes the replies; leaving the operation closes the link again
 * by way of UnUse. Identify and GetBaseModes also store answers that later operations depend on.
 * ConnectToRadio chooses the kind of radio and hands it over with one reference.
 */
#include "libs/roverlink/RtkDevice.h"

#include <atomic>

#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/Rs232Device.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"

// ---- device ------------------------------------------------------------------------------------

CRtkDevice::~CRtkDevice() { Detach(); }

// The member is cleared before the release, so anything called back meanwhile finds no connection
// here. Ownership is given up only if this device still has it, since another device may have
// become the owner.
void CRtkDevice::Detach() {
  if (connection_ == nullptr) return;
  CRtkConnection* old = connection_;
  connection_ = nullptr;
  if (old->GetOwner() == this) old->SetOwner(nullptr);
  old->Release();
}

void CRtkDevice::OnConnectionOpened(CRtkConnection*) {}

void CRtkDevice::OnConnectionClosed(CRtkConnection*) {}

bool CRtkDevice::SetConnection(CRtkConnection* connection) {
  // Without this early return, detaching could drop the last reference to the very connection
  // about to be kept.
  if (connection == connection_) return true;
  Detach();
  if (connection != nullptr) {
    connection->AddRef();
    connection->SetOwner(this);
  }
  connection_ = connection;
  return true;
}

// The reference keeps the device alive until the guard ends, even if its other holders let go
// during the operation. A null device leaves Ok() false.
CRtkUse::CRtkUse(CRtkDevice* device) : device_(device) {
  if (device_ == nullptr) return;
  device_->AddRef();
  ok_ = device_->Use();
}

// UnUse must come before Release, which may destroy the device. It is skipped after a failed Use,
// so a Use that returns false must leave nothing to undo.
CRtkUse::~CRtkUse() {
  if (device_ == nullptr) return;
  if (ok_) device_->UnUse();
  device_->Release();
}

// Uses are not counted here: each Use makes its own Open call and each UnUse its own Close call.
bool CRtkModem::Use() { return GetConnection() != nullptr && GetConnection()->Open(); }

bool CRtkModem::UnUse() { return GetConnection() != nullptr && GetConnection()->Close(); }

bool CRtkNtripDevice::Use() { return GetConnection() != nullptr && GetConnection()->Open(); }

bool CRtkNtripDevice::UnUse() { return GetConnection() != nullptr && GetConnection()->Close(); }

// ---- the maker's radio -------------------------------------------------------------------------

namespace {

constexpr const char16_t* kBaseModeNames[kRadioBaseModes] = {
    u"Vela@4800", u"Vela@9600", u"GM2@4800", u"ERROR", u"GM3@19200", u"GM3@9600", u"Unknown",
};

// Null until a factory is registered; ConnectToRadio loads it once, so its null test and its call
// see the same pointer.
std::atomic<RtkBrenlowFactory> g_brenlowFactory{nullptr};

}  // namespace

const char16_t* RadioBaseModeName(int index) {
  return index >= 0 && index < kRadioBaseModes ? kBaseModeNames[index] : u"Unknown";
}

CRtkCorvaneRadio::CRtkCorvaneRadio() : link_(std::make_unique<CRs232Device>()) {}

// The reader is stopped before the link loses its connection, and the reference goes last.
// Detaching cannot be left to the base destructor, which runs only after link_ is destroyed.
CRtkCorvaneRadio::~CRtkCorvaneRadio() {
  link_->StopReader();
  link_->SetLinkConnection(nullptr);
  Detach();
}

bool CRtkCorvaneRadio::SetConnection(CRtkConnection* connection) {
  CRtkDevice::SetConnection(connection);
  link_->SetLinkConnection(connection);
  return true;
}

// The reader starts only on an opened connection; UnUse goes the other way and stops it before
// closing.
bool CRtkCorvaneRadio::Use() {
  if (GetConnection() == nullptr || !GetConnection()->Open()) return false;
  link_->StartReader();
  return true;
}

bool CRtkCorvaneRadio::UnUse() {
  link_->StopReader();
  return GetConnection() != nullptr && GetConnection()->Close();
}

bool CRtkCorvaneRadio::Identify(bool internal) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  CString text;
  if (!m.RequestRadio(0x30, nullptr, 0, 4000) || !m.DecodeRadioIdentification(&text)) return false;
  identification_ = text;
  // "900" is looked for first, so a text holding both names gives 1; one with neither gives 0.
  modelCode = text.Find(u"900") >= 0 ? 1 : text.Find(u"MXR77E") >= 0 ? 2 : 0;
  if (internal) {
    CCorvaneMessage extra(link_.get());
    // The answer to this request is not checked and does not change the result.
    extra.RequestRadio(0x25);
  }
  internalRadio_ = internal;
  return true;
}

bool CRtkCorvaneRadio::GetVersion(CString* version) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  return m.RequestRadio(0x30) && m.DecodeRadioVersion(version);
}

bool CRtkCorvaneRadio::GetChannels(RTK_RADIOCHANNELS* channels, int* current) {
  // The count stays 0 until every channel has been read, so a failure halfway leaves an empty list
  // even though some entries are already filled.
  channels->count = 0;
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  int count, usable;
  uint32_t frequency;
  if (!m.RequestRadio(0x0D) || !m.DecodeRadioChannel(current, &frequency, &count, &usable)) return false;
  // The record holds 100 channels; a radio reporting more is answered with the first 100.
  if (count > 100) count = 100;
  for (int i = 0; i < count; ++i) {
    const uint8_t index = static_cast<uint8_t>(i);
    if (!m.RequestRadio(0x0F, &index, 1) || !m.DecodeRadioFrequency(&frequency, &usable)) return false;
    channels->channels[i] = {i, static_cast<int32_t>(frequency), usable};
  }
  channels->count = count;
  return true;
}

// Success means the radio reports the requested channel when asked again, not merely that it
// accepted the command. The final pause runs under the guard, so the link stays open through it.
bool CRtkCorvaneRadio::SetChannel(int channel) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  const uint8_t c = static_cast<uint8_t>(channel);
  int current, count, usable;
  uint32_t frequency;
  if (!m.RequestRadio(0x0E, &c, 1)) return false;
  if (!m.RequestRadio(0x0D) || !m.DecodeRadioChannel(&current, &frequency, &count, &usable)) return false;
  if (current != channel) return false;
  Sleep(1000);
  return true;
}

bool CRtkCorvaneRadio::GetChannel(int* channel, int* frequency) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  int count, usable;
  uint32_t f;
  if (!m.RequestRadio(0x0D) || !m.DecodeRadioChannel(channel, &f, &count, &usable)) return false;
  if (frequency != nullptr) *frequency = static_cast<int>(f);
  return true;
}

bool CRtkCorvaneRadio::SetNetworkNumber(int number) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  const uint8_t args[2] = {static_cast<uint8_t>(number), 1};
  if (!m.RequestRadio(0x34, args, 2)) return false;
  // Relies on the text stored by Identify; without it the text is empty and this branch is taken.
  // The pause gives the radio two seconds before the number is read back.
  if (identification_.Left(3) != u"WLQ") {
    m.SendRadioNoWait(0x09);
    Sleep(2000);
  }
  int read;
  return m.RequestRadio(0x35) && m.DecodeRadioValue(&read) && read == number;
}

bool CRtkCorvaneRadio::GetNetworkNumber(int* number) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  return m.RequestRadio(0x35) && m.DecodeRadioValue(number);
}

// Refreshes the flags that Shifted() reads, and so the numbering used by GetCurrentBaseMode and
// SetCurrentBaseMode. Before the first successful call, and after a failed one, mode 3 counts as
// not offered and the shift applies.
bool CRtkCorvaneRadio::GetBaseModes(std::vector<CString>* names) {
  names->clear();
  for (bool& flag : baseModes_) flag = false;
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  if (!m.RequestRadio(0x2E) || !m.DecodeRadioBaseModes(baseModes_)) return false;
  for (int i = 0; i < kRadioBaseModes; ++i)
    if (baseModes_[i]) names->push_back(CString(kBaseModeNames[i]));
  return true;
}

bool CRtkCorvaneRadio::GetCurrentBaseMode(int* mode) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  int v;
  if (!m.RequestRadio(0x26) || !m.DecodeRadioValue(&v)) return false;
  // With the shift, a radio value of 5 becomes index 4, and values above 8 end at 7, for which
  // RadioBaseModeName answers "Unknown".
  if (v > 2 && Shifted()) v = v - 1 > 7 ? 7 : v - 1;
  *mode = v;
  return true;
}

bool CRtkCorvaneRadio::SetCurrentBaseMode(int index) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  int v = index;
  // The reverse of the shift on reading: index 4 is sent as 5, while 0..2 pass unchanged. The cap
  // at 7 applies only to shifted values.
  if (index > 2 && Shifted()) v = index + 1 > 7 ? 7 : index + 1;
  if (v < 0) v = 0;
  const uint8_t value = static_cast<uint8_t>(v);
  CCorvaneMessage m(link_.get());
  return m.RequestRadio(0x27, &value, 1);
}

bool CRtkCorvaneRadio::SetRadioMode(bool transmit, int value) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  if (value < 0) value = 0;
  const int mode = transmit ? 3 : 0;
  CCorvaneMessage m(link_.get());
  int readMode, readValue;
  bool ok = true;
  // Writes only when the radio's present setting differs or cannot be read. The order of the tests
  // matters: readMode and readValue are looked at only after a successful decode.
  if (!m.RequestRadio(0x28) || !m.DecodeRadioMode(&readMode, &readValue) || readMode != mode || readValue != value) {
    const uint8_t args[2] = {static_cast<uint8_t>(mode), static_cast<uint8_t>(value)};
    ok = m.RequestRadio(0x29, args, 2);
  }
  // Applies only after Identify(true) has marked the radio as internal; the outcome of these two
  // requests does not affect the result.
  if (ok && !transmit && internalRadio_) {
    m.RequestRadio(0x24);
    m.RequestRadio(0x25);
  }
  return ok;
}

bool CRtkCorvaneRadio::CanTransmit(bool* can) {
  CRtkUse use(this);
  if (!use.Ok()) return false;
  CCorvaneMessage m(link_.get());
  return m.RequestRadio(0x2E) && m.DecodeRadioCanTransmit(can);
}

// ---- creation ----------------------------------------------------------------------------------

void RegisterBrenlowRadioFactory(RtkBrenlowFactory factory) { g_brenlowFactory.store(factory); }

// The generic choice wins when both flags are set. Null is returned for a null connection, a
// missing factory or a radio that does not identify itself.
CRtkRadio* ConnectToRadio(CRtkConnection* connection, bool generic, bool brenlow) {
  if (connection == nullptr) return nullptr;
  if (generic) {
    auto* radio = new CRtkGenericRadio();
    radio->AddRef();
    radio->SetConnection(connection);
    return radio;
  }
  if (brenlow) {
    const RtkBrenlowFactory factory = g_brenlowFactory.load();
    return factory != nullptr ? factory(connection) : nullptr;
  }
  auto* radio = new CRtkCorvaneRadio();
  // The caller's reference is taken before Identify, whose guard adds and drops one of its own;
  // otherwise that drop would destroy the radio in the middle of the call.
  radio->AddRef();
  radio->SetConnection(connection);
  if (!radio->Identify(false)) {
    radio->Release();
    return nullptr;
  }
  return radio;
}
