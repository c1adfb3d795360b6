// The exports of the instrument's set-up: initialisation and radio, the horizontal circle and its
// adjustment, power, battery and accuracy figures, the compensator, the atmospheric correction and
// the station record written as labels to an older instrument.

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/CString.h"

using stationlink::CTsConnection;
using stationlink::FormatInt;
using stationlink::FormatNumber;
using stationlink::kNullValue;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGonsPerRadian = 200 / kPi;
// Absolute zero in degrees Celsius: the atmospheric formulas divide by the temperature above it.
constexpr double kAbsoluteZero = -273.15;

bool IsSet(double value) { return std::isfinite(value) && value > kNullValue * 0.999; }

// A number with a fixed count of decimals, as "%.<decimals>lf" writes it in the "C" locale.
std::string Fixed(double value, int decimals) {
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

// The text of a name buffer up to its terminator, never past its `capacity` units.
std::string NameOf(const char16_t* name, std::size_t capacity) {
  std::size_t length = 0;
  while (length < capacity && name[length] != 0) ++length;
  return marvek::Utf16ToUtf8(std::u16string_view(name, length));
}

// A newer instrument answers false, with error 4, to a function of the older ones.
bool RefusedOnNewer(CTsConnection& connection) {
  if (!connection.Store().newer) return false;
  connection.SetLastError(stationlink::kErrNotSupported);
  return true;
}

}  // namespace

// --- Initialisation and radio ---

TS_API bool TsInitializeInstrument(TS_HCONNECTION handle, int radioChannel, int stationAddress) {
  return stationlink::Ask(handle, "INIT", {FormatInt(radioChannel), FormatInt(stationAddress)});
}

// Any refusal of the instrument is error 16; no answer stays 15 and a lost link 17.
TS_API bool TsSetInstrumentRadioSettings(TS_HCONNECTION handle, int radioChannel, int stationAddress) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection) return false;
  const int error = connection->Request("RADIO", {FormatInt(radioChannel), FormatInt(stationAddress)}, nullptr);
  if (error == stationlink::kErrNone) return true;
  if (error != stationlink::kErrNoAnswer && error != stationlink::kErrLinkLost)
    connection->SetLastError(stationlink::kErrRadioRefused);
  return false;
}

TS_API bool TsTurnOnInternalRadio(TS_HCONNECTION handle) { return stationlink::Ask(handle, "RADIOON", {}); }

TS_API bool TsIsInternalRadioTolby(TS_HCONNECTION handle, bool* answer) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !answer || RefusedOnNewer(*connection)) return false;
  std::vector<std::string> values;
  int internal = 0;
  if (!stationlink::GetNamed(handle, "TOLBY", 2, &values)) return false;
  if (!stationlink::ParseInt(values[0], &internal)) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  *answer = internal != 0;
  return true;
}

// True once the instrument answered, the output then set; untouched otherwise.
TS_API bool TsIsRemoteRadioTolby(TS_HCONNECTION handle, bool* answer) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !answer) return false;
  std::vector<std::string> values;
  int remote = 0;
  if (!stationlink::GetNamed(handle, "TOLBY", 2, &values)) return false;
  if (!stationlink::ParseInt(values[1], &remote)) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  *answer = remote != 0;
  return true;
}

// --- Circle and horizontal-angle adjustment ---

// After it the direction that read `at` reads `reading`; a null `at` is the pointing now.
TS_API bool TsSetCircle(TS_HCONNECTION handle, double reading, double at) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection) return false;
  if (!IsSet(reading) || (!IsSet(at) && at != kNullValue)) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  return stationlink::SetNamed(handle, "CIRCLE", {FormatNumber(reading), FormatNumber(at)});
}

TS_API bool TsSetCurrentHAAdjust(TS_HCONNECTION handle, double adjust) {
  return stationlink::SetNamed(handle, "HAADJ", {FormatNumber(adjust)});
}

TS_API double TsGetCurrentHAAdjust(TS_HCONNECTION handle) {
  double adjust = 0;
  return stationlink::GetNamedNumbers(handle, "HAADJ", {&adjust}) && IsSet(adjust) ? adjust : 0;
}

// --- Power and battery ---

TS_API bool TsPowerOffInstrument(TS_HCONNECTION handle, bool kind) {
  return stationlink::Ask(handle, "POWEROFF", {kind ? "1" : "0"});
}

TS_API bool TsGetBatteryLevel(TS_HCONNECTION handle, bool* external, int* level) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !external || !level) return false;
  std::vector<std::string> values;
  int power = 0, percent = 0;
  if (connection->Request("BATT", {}, &values) != stationlink::kErrNone) return false;
  if (values.size() < 2 || !stationlink::ParseInt(values[0], &power) || !stationlink::ParseInt(values[1], &percent)) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  *external = power != 0;
  *level = percent;
  return true;
}

TS_API bool TsSetExternalBatteryLimit(TS_HCONNECTION handle, int first, int second, int third) {
  return stationlink::SetNamed(handle, "EXTBAT", {FormatInt(first), FormatInt(second), FormatInt(third)});
}

// --- Accuracy figures: older instruments report none (first field 0) ---

TS_API bool TsGetAngleAccuracy(TS_HCONNECTION handle, ANGLEACCURACY* accuracy) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !accuracy) return false;
  ANGLEACCURACY figures{};
  if (connection->Store().newer) {
    if (!stationlink::GetNamedNumbers(handle, "ANGACC", {&figures.sigma})) return false;
    figures.valid = 1;
  }
  *accuracy = figures;
  return true;
}

TS_API bool TsGetEDMAccuracy(TS_HCONNECTION handle, EDMACCURACY* accuracy) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !accuracy) return false;
  EDMACCURACY figures{};
  if (connection->Store().newer) {
    if (!stationlink::GetNamedNumbers(handle, "EDMACC", {&figures.constant, &figures.ppm})) return false;
    figures.valid = 1;
  }
  *accuracy = figures;
  return true;
}

// --- Compensator ---

TS_API bool TsInitializeCompensator(TS_HCONNECTION handle) { return stationlink::SetNamedInt(handle, "COMP", 1); }

TS_API bool TsDisableCompensator(TS_HCONNECTION handle) { return stationlink::SetNamedInt(handle, "COMP", 0); }

TS_API bool TsGetCompensatorStatus(TS_HCONNECTION handle, int* status) {
  return stationlink::GetNamedInt(handle, "COMP", status);
}

// --- Atmosphere ---

// The atmospheric correction in ppm for a temperature (degrees Celsius) and a pressure (mbar).
// Older instruments: 273.878 - 79.396 P / (T + 273.15); newer ones, with their reference value c:
// c 273.15 / 293.15 - c (273.15 / 1013.25) P / (T + 273.15). A temperature at or below absolute
// zero, a value that is not a number or a result that is not finite answers 0.
TS_API double TsCalculatePPM(TS_HCONNECTION handle, double temperature, double pressure) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !std::isfinite(temperature) || !std::isfinite(pressure) || temperature <= kAbsoluteZero) return 0;
  const stationlink::TsDataStore store = connection->Store();
  const double kelvin = temperature + 273.15;
  double ppm = 0;
  if (store.newer) {
    const double c = store.ppmReference;
    if (!IsSet(c)) return 0;
    ppm = c * 273.15 / 293.15 - c * (273.15 / 1013.25) * pressure / kelvin;
  } else {
    ppm = 273.878 - 79.396 * pressure / kelvin;
  }
  return std::isfinite(ppm) ? ppm : 0;
}

TS_API bool TsSetPPM(TS_HCONNECTION handle, int ppm) { return stationlink::SetNamedInt(handle, "PPM", ppm); }

TS_API double TsGetPressure(TS_HCONNECTION handle) {
  double pressure = 0;
  return stationlink::GetNamedNumbers(handle, "PRESSURE", {&pressure}) && IsSet(pressure) ? pressure : 0;
}

// --- The station record ---

// Older instruments take the record as labels: first labels 102 and 7 are read and label 102 is
// written back in gons ("%.4lf"), then labels 40 to 51 in number order, each only when its field
// is set, label 52 with "7" and label 55 with the scale factor; numbers "%.5lf". Newer
// instruments answer false (error 4) and nothing is sent.
TS_API bool TsWriteStationInfo(TS_HCONNECTION handle, CStationDatabase record) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || RefusedOnNewer(*connection)) return false;
  CTsConnection& c = *connection;
  auto read = [&c](int label, std::string* text) {
    std::vector<std::string> values;
    if (c.Request("RG", {FormatInt(label)}, &values) != stationlink::kErrNone) return false;
    if (values.empty() || !stationlink::UnescapeText(values[0], text)) {
      c.SetLastError(stationlink::kErrBadArguments);
      return false;
    }
    return true;
  };
  auto write = [&c](int label, const std::string& value) {
    return c.Request("WG", {FormatInt(label) + "=" + stationlink::EscapeText(value)}, nullptr) ==
           stationlink::kErrNone;
  };
  std::string direction, unused;
  double gons = 0;
  if (!read(102, &direction) || !read(7, &unused)) return false;
  if (!stationlink::ParseNumber(direction, &gons) || !IsSet(gons)) {
    c.SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  if (!write(102, Fixed(gons, 4))) return false;

  struct Label {
    int number;
    std::string value;  // empty: not sent
  };
  auto number = [](double value, double scale = 1) { return IsSet(value) ? Fixed(value * scale, 5) : std::string(); };
  const Label labels[] = {
      {40, NameOf(record.stationName, std::size(record.stationName))},
      {41, number(record.stationNorth)},
      {42, number(record.stationEast)},
      {43, number(record.stationElevation)},
      {44, NameOf(record.backsightName, std::size(record.backsightName))},
      {45, number(record.backsightNorth)},
      {46, number(record.backsightEast)},
      {47, number(record.backsightElevation)},
      {48, number(record.backsightCircle, kGonsPerRadian)},
      {50, number(record.instrumentHeight)},
      {51, number(record.backsightDistance)},
      {52, "7"},
      {55, number(record.scaleFactor)},
  };
  for (const Label& label : labels)
    if (!label.value.empty() && !write(label.number, label.value)) return false;
  return true;
}
