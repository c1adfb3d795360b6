// Exports over radios and phones.

#include <algorithm>
#include <cstring>
#include <vector>

#include "libs/roverlink/BrenlowRadio.h"
#include "libs/roverlink/CellPhone.h"
#include "libs/roverlink/RtkDevice.h"
#include "libs/roverlink/export/ExportSupport.h"
#include "libs/roverlink/export/Roverlink.h"

using namespace roverlink;

namespace {

// Radio takes any CRtkRadio, while CorvaneRadio and Phone insist on their own class. A live radio
// of another class given to a Corvane export therefore reads as null and yields 0.
CRtkRadio* Radio(void* handle) { return FromHandle<CRtkRadio>(handle); }
CRtkCorvaneRadio* CorvaneRadio(void* handle) { return FromHandle<CRtkCorvaneRadio>(handle); }
CRtkCellPhone* Phone(void* handle) { return FromHandle<CRtkCellPhone>(handle); }

}  // namespace

// The radio is reached over an existing connection; a handle that is no live connection gives a
// null radio handle.
RTK_API void* rtkConnectToRadio(void* connection, int generic, int brenlow) {
  CRtkConnection* c = FromHandle<CRtkConnection>(connection);
  if (c == nullptr) return nullptr;
  return ToHandle(ConnectToRadio(c, generic != 0, brenlow != 0));
}

// The record is cleared before the handle is tested, so a bad handle leaves zeros and an empty
// name. A live radio of neither make still returns 1 with both make flags 0, so callers must read
// the flags and not only the result.
RTK_API int rtkGetRadioInfo(void* radio, RTK_RADIOINFO* info) {
  if (info == nullptr) return 0;
  std::memset(info, 0, sizeof(*info));
  CRtkRadio* r = Radio(radio);
  if (r == nullptr) return 0;
  if (r->IsCorvaneRadio()) {
    info->corvaneRadio = 1;
    // The make flag and the object's class are separate tests. If IsCorvaneRadio says yes but the
    // class differs, name, internalRadio and secondFlag stay zero while corvaneRadio and modelCode
    // are still filled.
    if (auto* corvane = CorvaneRadio(radio)) {
      info->internalRadio = Bool(corvane->IsInternalRadio());
      info->secondFlag = corvane->SecondFlag();
      CopyOut(info->name, kRtkRadioNameCapacity, corvane->Identification());
    }
    info->modelCode = r->modelCode;
  }
  // Tested on its own and not as an else, so this fixed name replaces the one copied above if both
  // tests answer yes.
  if (r->IsBrenlowRadio()) {
    info->brenlowRadio = 1;
    CopyOut(info->name, kRtkRadioNameCapacity, CString(u"Bren Low"));
  }
  return 1;
}

// *current is set to 0 before the checks, so it has a defined value when the handle or the channel
// record is refused.
RTK_API int rtkGetRadioChannels(void* radio, RTK_RADIOCHANNELS* channels, int* current) {
  if (current != nullptr) *current = 0;
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  if (r == nullptr || channels == nullptr || current == nullptr) return 0;
  return Bool(r->GetChannels(channels, current));
}

// Setting and reading the channel work on any radio class; the network number and base mode
// exports below need a Corvane radio.
RTK_API int rtkSetCurrentRadioChannel(void* radio, int channel) {
  CRtkRadio* r = Radio(radio);
  return r == nullptr ? 0 : Bool(r->SetChannel(channel));
}

RTK_API int rtkGetCurrentRadioChannel(void* radio, int* channel, int* frequency) {
  CRtkRadio* r = Radio(radio);
  if (r == nullptr || channel == nullptr || frequency == nullptr) return 0;
  return Bool(r->GetChannel(channel, frequency));
}

RTK_API int rtkSetCurrentRadioNetworkNumber(void* radio, int number) {
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  return r == nullptr ? 0 : Bool(r->SetNetworkNumber(number));
}

RTK_API int rtkGetCurrentRadioNetworkNumber(void* radio, int* number) {
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  return r == nullptr || number == nullptr ? 0 : Bool(r->GetNetworkNumber(number));
}

RTK_API int rtkGetCurrentRadioBaseMode(void* radio, int* mode) {
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  return r == nullptr || mode == nullptr ? 0 : Bool(r->GetCurrentBaseMode(mode));
}

RTK_API int rtkSetCurrentRadioBaseMode(void* radio, int mode) {
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  return r == nullptr ? 0 : Bool(r->SetCurrentBaseMode(mode));
}

// names is one block of kRtkRadioBaseModeSlots slots, each kRtkRadioBaseModeCapacity units long,
// which the caller must provide in full. Name i starts at i times that capacity, so with slots of
// 32 units name 2 would start at unit 64.
RTK_API int rtkGetRadioBaseModes(void* radio, char16_t* names, int* count) {
  if (count == nullptr) return 0;
  *count = 0;
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  if (r == nullptr || names == nullptr) return 0;
  std::vector<CString> modes;
  if (!r->GetBaseModes(&modes)) return 0;
  // Modes beyond the last slot are dropped without an error, and *count reports the names copied,
  // not those the radio listed.
  const int n = std::min(static_cast<int>(modes.size()), kRtkRadioBaseModeSlots);
  for (int i = 0; i < n; ++i) CopyOut(names + i * kRtkRadioBaseModeCapacity, kRtkRadioBaseModeCapacity, modes[i]);
  *count = n;
  return 1;
}

RTK_API int rtkSetRadioMode(void* radio, int transmit, int mode) {
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  return r == nullptr ? 0 : Bool(r->SetRadioMode(transmit != 0, mode));
}

// Gives 1 only when the query succeeds and reports that the radio can transmit. A bad handle, a
// failed query and a plain no all give 0.
RTK_API int rtkCorvaneRadioCanTransmit(void* radio) {
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  bool can = false;
  return r != nullptr && r->CanTransmit(&can) && can ? 1 : 0;
}

// The version buffer is bounded by kRtkRadioNameCapacity, so the caller must provide that many
// units. It is untouched on failure.
RTK_API int rtkGetCorvaneRadioVersion(void* radio, char16_t* version) {
  CRtkCorvaneRadio* r = CorvaneRadio(radio);
  if (r == nullptr || version == nullptr) return 0;
  CString text;
  if (!r->GetVersion(&text)) return 0;
  CopyOut(version, kRtkRadioNameCapacity, text);
  return 1;
}

// There is no choice about saving here, whereas rtkSetBrenlowSensitivity leaves it to the caller
// through save.
RTK_API int rtkSetBrenlowRadioMode(void* radio, int flag, int x, int y) {
  auto* r = FromHandle<CRtkBrenlowRadio>(radio);
  return r == nullptr ? 0 : Bool(r->SetModeAndSave(flag != 0, x, y));
}

RTK_API int rtkSetBrenlowSensitivity(void* radio, int value, int save) {
  auto* r = FromHandle<CRtkBrenlowRadio>(radio);
  return r == nullptr ? 0 : Bool(r->SetSensitivity(value, save != 0));
}

// The settings are passed on by reference, so a null pointer has to be refused before it is
// dereferenced.
RTK_API void* rtkConnectToPhone(void* connection, const RTK_PHONESETTINGS* settings) {
  CRtkConnection* c = FromHandle<CRtkConnection>(connection);
  if (c == nullptr || settings == nullptr) return nullptr;
  return ToHandle(ConnectToPhone(c, *settings));
}

RTK_API int rtkGetPhoneSettings(void* phone, RTK_PHONESETTINGS* settings) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr || settings == nullptr ? 0 : Bool(p->GetPhoneSettings(settings));
}

RTK_API int rtkSetPhoneSettings(void* phone, const RTK_PHONESETTINGS* settings) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr || settings == nullptr ? 0 : Bool(p->SetPhoneSettings(*settings));
}

// cancel and callStatus are passed on unchecked, null included; the flat CFRtkDialPhone relies on
// this for cancel.
RTK_API int rtkDialPhone(void* phone, void* cancel, int* callStatus) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr ? 0 : Bool(p->Dial(cancel, callStatus));
}

RTK_API int rtkHangUpPhone(void* phone) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr ? 0 : Bool(p->HangUp());
}

RTK_API int rtkSetPhoneToAutoAnswer(void* phone) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr ? 0 : Bool(p->AutoAnswer());
}

// The answer comes from CheckModem, not from the status that rtkGetPhoneStatus reports.
RTK_API int rtkIsPhoneConnected(void* phone) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr ? 0 : Bool(p->CheckModem());
}

// A result of 0 means either that the phone is not in command mode or that the handle is not a
// live phone.
RTK_API int rtkIsPhoneInCommandMode(void* phone) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr ? 0 : Bool(p->IsInCommandMode());
}

RTK_API int rtkSetPhoneToCommandMode(void* phone) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr ? 0 : Bool(p->CommandMode());
}

RTK_API int rtkSetPhoneToOnlineMode(void* phone) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr ? 0 : Bool(p->OnlineMode());
}

RTK_API int rtkGetPhoneStatus(void* phone, int* status) {
  CRtkCellPhone* p = Phone(phone);
  return p == nullptr || status == nullptr ? 0 : Bool(p->GetPhoneStatus(status));
}
