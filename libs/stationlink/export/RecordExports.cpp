// The exports of the newer instruments' records (the measure-up record and the radio network
// list, exchanged whole), their settings (start-up mode, identifier, standby, service) and their
// display.

#include <cstring>
#include <string>
#include <vector>

#include "libs/stationlink/LineCodec.h"
#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/CString.h"

using stationlink::CTsConnection;
using stationlink::FormatInt;

namespace {

constexpr int kMaxNetworks = 10;
// The newer instruments' display, in pixels.
constexpr int kDisplayWidth = 96;
constexpr int kDisplayHeight = 48;

static_assert(sizeof(SCRATCHPADDATA) == stationlink::kScratchpadSize);
static_assert(sizeof(RADIONETWORKLIST) == stationlink::kRadioNetworkListSize);

// The handle's connection when it is a newer instrument's; false (error 4 for an older one)
// otherwise.
std::shared_ptr<CTsConnection> NewerOnly(TS_HCONNECTION handle) {
  auto connection = stationlink::ConnectionOf(handle);
  if (connection && !connection->Store().newer) {
    connection->SetLastError(stationlink::kErrNotSupported);
    return nullptr;
  }
  return connection;
}

bool ReadRecord(TS_HCONNECTION handle, const char* name, void* record, std::size_t size) {
  auto connection = NewerOnly(handle);
  if (!connection || !record) return false;
  std::vector<std::string> values;
  std::vector<std::uint8_t> bytes;
  if (connection->Request("RREC", {name}, &values) != stationlink::kErrNone) return false;
  if (values.empty() || !stationlink::DecodePayload(values[0], size, size, &bytes)) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  std::memcpy(record, bytes.data(), size);
  return true;
}

bool WriteRecord(TS_HCONNECTION handle, const char* name, const void* record, std::size_t size) {
  auto connection = NewerOnly(handle);
  if (!connection || !record) return false;
  return connection->Request("WREC", {name, stationlink::EncodePayload(record, size)}, nullptr) ==
         stationlink::kErrNone;
}

bool ValidNetworkCount(const RADIONETWORKLIST& list) { return list.count >= 0 && list.count <= kMaxNetworks; }

// Newer instruments only; an older one has no display and answers true without sending.
bool Display(TS_HCONNECTION handle, const std::vector<std::string>& args) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection) return false;
  if (!connection->Store().newer) return true;
  return connection->Request("DISP", args, nullptr) == stationlink::kErrNone;
}

}  // namespace

// --- Records ---

TS_API bool TsGetScratchpadData(TS_HCONNECTION handle, SCRATCHPADDATA* record) {
  return ReadRecord(handle, "SCRATCH", record, sizeof(SCRATCHPADDATA));
}

TS_API bool TsSendScratchpadData(TS_HCONNECTION handle, const SCRATCHPADDATA* record) {
  return WriteRecord(handle, "SCRATCH", record, sizeof(SCRATCHPADDATA));
}

// A list whose count lies outside 0 to 10 is refused (error 2), from the instrument or the caller.
TS_API bool TsGetRadioNetworkList(TS_HCONNECTION handle, RADIONETWORKLIST* list) {
  RADIONETWORKLIST read{};
  if (!list || !ReadRecord(handle, "NETLIST", &read, sizeof read)) return false;
  if (!ValidNetworkCount(read)) {
    if (auto connection = stationlink::ConnectionOf(handle)) connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  *list = read;
  return true;
}

TS_API bool TsSetRadioNetworkList(TS_HCONNECTION handle, const RADIONETWORKLIST* list) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !list) return false;
  if (!ValidNetworkCount(*list)) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  return WriteRecord(handle, "NETLIST", list, sizeof *list);
}

// --- Settings of the newer instruments ---

TS_API bool TsSetStartupMode(TS_HCONNECTION handle, STARTUPMODE mode) {
  return stationlink::SetNamedInt(handle, "STARTUP", mode);
}
TS_API bool TsGetStartupMode(TS_HCONNECTION handle, STARTUPMODE* mode) {
  return stationlink::GetNamedInt(handle, "STARTUP", mode);
}

TS_API bool TsSetInstrumentID(TS_HCONNECTION handle, const char16_t* id) {
  if (!id) return false;
  return stationlink::SetNamed(handle, "INSTRID", {stationlink::EscapeText(marvek::Utf16ToUtf8(id))});
}

// The identifier cut to the buffer and terminated.
TS_API bool TsGetInstrumentID(TS_HCONNECTION handle, char16_t* buffer, int capacity) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !buffer || capacity <= 0) return false;
  std::vector<std::string> values;
  std::string id;
  if (!stationlink::GetNamed(handle, "INSTRID", 1, &values)) return false;
  if (!stationlink::UnescapeText(values[0], &id)) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  stationlink::CopyText(id, buffer, capacity);
  return true;
}

TS_API bool TsSetStandbyTimeout(TS_HCONNECTION handle, int timeout) {
  return stationlink::SetNamedInt(handle, "STANDBY", timeout);
}

TS_API bool TsIsServiceWarningReceived(TS_HCONNECTION handle, bool* received) {
  return stationlink::GetNamedFlag(handle, "SERVICEWARN", received);
}

// Today's year, month and day in; the next service's year, month and day and its number out.
TS_API bool TsGetServiceTime(TS_HCONNECTION handle, int year, int month, int day, int* serviceYear, int* serviceMonth,
                             int* serviceDay, std::int32_t* number) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !serviceYear || !serviceMonth || !serviceDay || !number) return false;
  std::vector<std::string> values;
  if (connection->Request("SVC", {FormatInt(year), FormatInt(month), FormatInt(day)}, &values) !=
      stationlink::kErrNone)
    return false;
  int read[4];
  bool ok = values.size() >= 4;
  for (int i = 0; ok && i < 4; ++i) ok = stationlink::ParseInt(values[static_cast<std::size_t>(i)], &read[i]);
  if (!ok) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  *serviceYear = read[0];
  *serviceMonth = read[1];
  *serviceDay = read[2];
  *number = read[3];
  return true;
}

TS_API bool TsFlashRestart(TS_HCONNECTION handle, RESTARTTYPE type) {
  return stationlink::Ask(handle, "RESTART", {FormatInt(type)});
}

// --- Display ---

TS_API bool TsClearDisplay(TS_HCONNECTION handle) { return Display(handle, {"CLR"}); }

TS_API bool TsUpdateDisplay(TS_HCONNECTION handle) { return Display(handle, {"UPD"}); }

TS_API bool TsDrawStringOnDisplay(TS_HCONNECTION handle, int x, int y, const char16_t* text) {
  if (!text) return false;
  return Display(handle, {"TXT", FormatInt(x), FormatInt(y), stationlink::EscapeText(marvek::Utf16ToUtf8(text))});
}

// A w x h picture is w x ceil(h / 8) bytes in bands of eight rows: pixel (x, y) is bit y mod 8 of
// byte (y div 8) w + x, a set bit dark. One that does not fit the 96 x 48 display at its position
// is refused (error 2) before a byte of it is read.
TS_API bool TsDrawBitmapOnDisplay(TS_HCONNECTION handle, int x, int y, int width, int height, const BYTE* bits) {
  auto connection = stationlink::ConnectionOf(handle);
  if (!connection || !bits) return false;
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || width > kDisplayWidth - x || height > kDisplayHeight - y) {
    connection->SetLastError(stationlink::kErrBadArguments);
    return false;
  }
  if (!connection->Store().newer) return true;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>((height + 7) / 8);
  return Display(handle, {"BMP", FormatInt(x), FormatInt(y), FormatInt(width), FormatInt(height),
                          stationlink::EncodePayload(bits, size)});
}
