/*
 * Answers, for each kind of instrument, which firmware it runs and which version it needs at
 * least, and lists further properties as named texts. Each GetVersionInfo first finds out whether
 * the component can be asked; when it cannot, both versions come back empty and the answer is
 * true, so an absent component counts as acceptable. Otherwise the model name is the key into
 * GetMinimumVersion, and CompareVersions decides. The handlers keep no state between calls: the
 * shell hooks are asked afresh each time.
 */
#include "app/shell/versions/VersionHandlers.h"

#include <iterator>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/versions/Versions.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/Time.h"
#include "platform/core/WideChar.h"

using marvek::shell::CompareVersions;
using marvek::shell::GetMinimumVersion;
using marvek::shell::ShellHooks;
using marvek::shell::ShellHooksInUse;

namespace {

constexpr unsigned kSimulatedText = 5206;
constexpr unsigned kFrequencyName = 5538;
// Used as a format and not as a plain text: it is given one double, so every translation must keep
// one floating-point placeholder.
constexpr unsigned kFrequencyFormat = 6254;
constexpr unsigned kRadioTypeName = 15211;
// Indexed by the radio information's modelCode, 0 to 2, so the order of the ids matters.
constexpr unsigned kRadioKindTexts[] = {15212, 15213, 15214};
constexpr unsigned kNextServiceName = 15216;
constexpr unsigned kServiceHoursName = 15217;
constexpr unsigned kSerialNumberName = 15218;
constexpr unsigned kNetworkNumberName = 15221;
constexpr unsigned kChannelName = 15222;

// Total-station capabilities the handlers test.
constexpr int kCapabilityKrx = 6;
// Tested before capability 6 when the model is chosen, and it also rules out the total-station
// radio.
constexpr int kCapabilityNerix = 11;
constexpr int kCapabilityServiceTime = 31;
constexpr int kCapabilityConstruction = 35;

const CString kUnknownModel = u"Unknown";

// Receiver model names by model code, from code 2 on.
constexpr const char16_t* kReceiverModels[] = {
    u"G210",      u"G220",   u"HX30",   u"K3",     u"Corvane K4", u"KVN230", u"KVN240",  u"KVN210",  u"KVN610",
    u"KVN640",    u"KVN310", u"K4 Model 2", u"KVN211", u"KVN611", u"KVN311",  u"KVN241",  u"KVN641", u"KVN411",
    u"K3 GNSS",   u"G220 II", u"G210 II", u"KVN642", u"K4 GNSS",    u"K2",     u"KVN612",
};
// Code 2 is index 0 and code 26, "KVN612", is index 24. A new name goes at the end, since one put
// in between would shift the codes after it.
constexpr int kFirstReceiverModelCode = 2;

// Radio model names by the radio's own name text.
constexpr struct {
  const char16_t* radioName;
  // Must be spelled exactly as in the minimum version table, whose lookup is case-sensitive. A
  // name not found there has an empty minimum, and against that any non-empty version fits.
  const char16_t* model;
} kRadioModels[] = {
    {u"RQ900", u"Fernlink 900"}, {u"FERNLINK900", u"Fernlink 900"}, {u"RQ450", u"Fernlink 450"},
    {u"FERNLINK450", u"Fernlink 450"}, {u"BOLDRANIII", u"BOLDRAN 3"}, {u"WLQ900", u"WLQ900"},
};

CString Number(long value) {
  CString text;
  text.Format(u"%ld", value);
  return text;
}

void AddProperty(CArray<CSystemProperty>& properties, unsigned nameId, const CString& value) {
  properties.Add(CSystemProperty{LoadResString(nameId), value});
}

// Both versions empty; the component cannot be judged.
bool NothingToJudge(CString& version, CString& required) {
  // The name is not a parameter here: it keeps the caller's text, or what the handler had already
  // put there before it gave up.
  version.Empty();
  required.Empty();
  return true;
}

// The total station's model for the minimum version table.
CString TsModel(ShellHooks& hooks) {
  // Capability 11 wins over 6: a station holding both is a "Nerix Survey", or a "Nerix Const" when
  // it holds 35 too.
  if (hooks.TsIsDeviceCapable(kCapabilityNerix))
    return hooks.TsIsDeviceCapable(kCapabilityConstruction) ? CString(u"Nerix Const") : CString(u"Nerix Survey");
  // The blank at the end of "KRX " is part of the key. Firmware 437-03.07 is held against "KRX ",
  // which needs 437-03.08, and 463-03.07 against "KRX", which needs 463-03.08. Trimming the name
  // would judge the 437 firmware by the 463 minimum.
  if (hooks.TsIsDeviceCapable(kCapabilityKrx))
    return hooks.TsGetFirmwareVersion().Left(4) == u"437-" ? CString(u"KRX ") : CString(u"KRX");
  return u"Tk9";
}

}  // namespace

namespace marvek::shell {

CString GpsReceiverModelName(int modelCode) {
  const int index = modelCode - kFirstReceiverModelCode;
  // Codes below 2 give a negative index, so -1 (index -3) and 27 (index 25) both end as "Unknown".
  if (index < 0 || index >= static_cast<int>(std::size(kReceiverModels))) return kUnknownModel;
  return kReceiverModels[index];
}

CString GpsRadioModelName(const CString& radioName) {
  // The whole name has to match apart from case: "rq450" is found, "WLQ 900" with its blank is
  // not.
  for (const auto& entry : kRadioModels)
    if (radioName.CompareNoCase(entry.radioName) == 0) return entry.model;
  return kUnknownModel;
}

CString GpsFirmwareVersion(const CString& firmware) {
  // _wtoi skips leading blanks and stops at the first character that is no digit. "00340" gives 3
  // and 40, hence "3.40"; " 4.05" gives " 4." and "05", hence "4.05".
  const int major = _wtoi(firmware.Left(3).GetString());
  const int minor = _wtoi(firmware.Right(2).GetString());
  CString version;
  // The minor number is padded to two digits. "00095" still is a version, "0.95"; only when both
  // numbers are zero does the text stay empty, which the receiver handler takes as no version.
  if (major != 0 || minor != 0) version.Format(u"%d.%.2d", major, minor);
  return version;
}

}  // namespace marvek::shell

bool COSVersionHandler::GetVersionInfo(CString& /*name*/, CString& version, CString& required) {
  return NothingToJudge(version, required);
}

// ---- GNSS receiver ------------------------------------------------------------------------------------

bool CGPSVersionHandler::GetVersionInfo(CString& name, CString& version, CString& required) {
  void* receiver = ShellHooksInUse().CurrentGpsReceiver();
  if (receiver == nullptr) return NothingToJudge(version, required);
  const int modelCode = rtkGetReceiverModel(receiver);
  if (modelCode == -1) return NothingToJudge(version, required);
  const CString model = marvek::shell::GpsReceiverModelName(modelCode);
  // Leaves before the name is set, so a receiver of an unlisted model keeps the caller's name
  // text. Failures further down do report the model.
  if (model == kUnknownModel) return NothingToJudge(version, required);
  name = model;
  RTK_RECEIVERINFO info{};
  if (rtkGetReceiverInfo(receiver, &info) == 0) return NothingToJudge(version, required);
  version = marvek::shell::GpsFirmwareVersion(info.firmware);
  // Without this exit the answer would still be true, but the required version would be filled in
  // beside an empty one.
  if (version.IsEmpty()) return NothingToJudge(version, required);
  required = GetMinimumVersion(name);
  // 2 means older. "4.05" on a KVN612, which needs "4.11", is older and not below 1.0, so the
  // answer is false; "0.95" on a KVN610 is older too, but below 1.0 and therefore accepted.
  if (CompareVersions(version, required) != 2) return true;
  // Versions below 1.0 are of another numbering and cannot be compared with the table's.
  return CompareVersions(version, u"1.0") == 2;
}

bool CGPSVersionHandler::GetProperties(CArray<CSystemProperty>& properties) {
  ShellHooks& hooks = ShellHooksInUse();
  void* receiver = hooks.CurrentGpsReceiver();
  // A connected receiver is not enough here: it must also be ready, which GetVersionInfo does not
  // ask.
  if (receiver == nullptr || !hooks.IsGpsReceiverReady()) return false;
  RTK_RECEIVERINFO info{};
  if (rtkGetReceiverInfo(receiver, &info) == 0) return false;
  AddProperty(properties, kSerialNumberName, info.serialNumber);
  return true;
}

// ---- total station -----------------------------------------------------------------------------------

bool CTSVersionHandler::GetVersionInfo(CString& name, CString& version, CString& required) {
  ShellHooks& hooks = ShellHooksInUse();
  if (!hooks.HasTsConnection() || hooks.TsIsLinkLost()) return NothingToJudge(version, required);
  name = hooks.TsGetInstrumentName();
  // Serves only as the key of the minimum version; the caller gets the instrument's own name.
  const CString model = TsModel(hooks);
  if (hooks.TsIsSimulatedConnection()) {
    // One text fills both versions and nothing is compared, so a simulated station is acceptable
    // whatever its firmware.
    version = required = LoadResString(kSimulatedText);
    return true;
  }
  version = hooks.TsGetFirmwareVersion();
  required = GetMinimumVersion(model);
  // An empty firmware text counts as older, so here, unlike with the receiver, it makes the answer
  // false.
  return CompareVersions(version, required) != 2;
}

bool CTSVersionHandler::GetProperties(CArray<CSystemProperty>& properties) {
  ShellHooks& hooks = ShellHooksInUse();
  if (!hooks.HasTsConnection()) return false;
  bool added = false;
  const CString serial = hooks.TsGetSerialNumber();
  if (!serial.IsEmpty()) {
    AddProperty(properties, kSerialNumberName, serial);
    added = true;
  }
  if (hooks.TsIsDeviceCapable(kCapabilityServiceTime)) {
    SYSTEMTIME today{};
    GetLocalTime(&today);
    int first = 0, second = 0, third = 0;
    long number = 0;
    // The query takes today's local date. When it fails, both service properties are left out and
    // a serial number added before stays.
    if (hooks.TsGetServiceTime(today.wYear, today.wMonth, today.wDay, first, second, third, number)) {
      CString date;
      // The first value is the year: 2027, 3 and 14 become "3/14/2027", without padding.
      date.Format(u"%d/%d/%d", second, third, first);
      AddProperty(properties, kNextServiceName, date);
      AddProperty(properties, kServiceHoursName, Number(number));
      added = true;
    }
  }
  return added;
}

// ---- receiver radio ----------------------------------------------------------------------------------

bool CGPSRadioVersionHandler::GetVersionInfo(CString& name, CString& version, CString& required) {
  ShellHooks& hooks = ShellHooksInUse();
  void* radio = hooks.CurrentCorrectionRadio();
  if (hooks.CurrentGpsReceiver() == nullptr || radio == nullptr) return NothingToJudge(version, required);
  RTK_RADIOINFO info{};
  if (rtkGetRadioInfo(radio, &info) == 0) return NothingToJudge(version, required);
  // The record's two status words (bytes 4 and 8) are both zero for a radio that can be asked.
  if (info.internalRadio != 0 || info.secondFlag != 0) return NothingToJudge(version, required);
  char16_t firmware[kRtkRadioNameCapacity] = {};
  // A version that cannot be read does not end the method; control goes on to the test of the
  // other radio flag.
  if (info.corvaneRadio != 0 && rtkGetCorvaneRadioVersion(radio, firmware) != 0) {
    name = marvek::shell::GpsRadioModelName(info.name);
    version = firmware;
    // An "Unknown" radio has an empty minimum, so CompareVersions returns 0 and the radio is
    // accepted with its version shown.
    required = GetMinimumVersion(name);
    return CompareVersions(version, required) != 2;
  }
  if (info.brenlowRadio != 0) {
    name = info.name;
    // A single blank instead of an empty text sets this radio apart from one that cannot be
    // judged.
    version = required = u" ";
    return true;
  }
  return NothingToJudge(version, required);
}

bool CGPSRadioVersionHandler::GetProperties(CArray<CSystemProperty>& properties) {
  ShellHooks& hooks = ShellHooksInUse();
  void* radio = hooks.CurrentCorrectionRadio();
  if (hooks.CurrentGpsReceiver() == nullptr || radio == nullptr || !hooks.IsGpsReceiverReady()) return false;
  RTK_RADIOINFO info{};
  if (rtkGetRadioInfo(radio, &info) == 0) return false;
  const bool knownKind = info.modelCode >= 0 && info.modelCode < static_cast<int>(std::size(kRadioKindTexts));
  // A kind outside 0 to 2 still adds the property, with an empty value, so the result always has a
  // radio type.
  AddProperty(properties, kRadioTypeName, knownKind ? LoadResString(kRadioKindTexts[info.modelCode]) : CString());
  if (info.corvaneRadio != 0) {
    if (info.modelCode == 0) {
      int channel = 0, frequency = 0;
      if (rtkGetCurrentRadioChannel(radio, &channel, &frequency) != 0) {
        AddProperty(properties, kChannelName, Number(channel));
        CString megahertz;
        // The library gives hertz. The divisor is a double to keep the fraction: 4500003 becomes
        // 4.500003 before the format rounds it.
        megahertz.Format(LoadResString(kFrequencyFormat).GetString(), frequency / 1000000.0);
        AddProperty(properties, kFrequencyName, megahertz);
      }
    } else if (info.modelCode == 1 || info.modelCode == 2) {
      int network = 0;
      if (rtkGetCurrentRadioNetworkNumber(radio, &network) != 0) AddProperty(properties, kNetworkNumberName, Number(network));
    }
  } else if (info.brenlowRadio != 0) {
    // This channel comes from the site settings; the radio itself is not asked.
    AddProperty(properties, kChannelName, Number(gSite.Receiver.RadioChannel));
  }
  return true;
}

// ---- total-station radio -----------------------------------------------------------------------------

bool CTSRadioVersionHandler::GetVersionInfo(CString& name, CString& version, CString& required) {
  ShellHooks& hooks = ShellHooksInUse();
  if (!hooks.HasTsConnection() || hooks.TsIsDeviceCapable(kCapabilityNerix)) return NothingToJudge(version, required);
  version = hooks.TsGetRadioFirmwareVersion();
  bool tolby = false;
  // The flag counts only when the query was answered; otherwise the plain name applies. The choice
  // also sets the minimum: 418-06.04 for "Sorvan", 418-08.02 for "Sorvan 2.4Ghz".
  name = hooks.TsIsRemoteRadioTolby(tolby) && tolby ? u"Sorvan 2.4Ghz" : u"Sorvan";
  required = GetMinimumVersion(name);
  return CompareVersions(version, required) != 2;
}
