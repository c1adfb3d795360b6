/*
 * Converts between a device record and its one-line text, each function undoing the other. The
 * 48-bit address is split in the record: address[0] holds the low 32 bits and address[1] the high
 * 16.
 */
#include "app/gnss/BluetoothDevices.h"

#include <cstring>

#include "platform/core/CString.h"

namespace {

constexpr int kNameUnits = 51;           // the record's 52 less the terminator
constexpr int kAddressLength = 17;        // "00:1B:DC:0F:4A:21"

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

CString FormatBtDeviceInfo(const TS_BLUETOOTHDEVICE& device) {
  // The scan stops at 51 units even when no terminator is found, so it stays within the record's
  // name.
  int length = 0;
  while (length < kNameUnits && device.name[length] != u'\0') ++length;
  const std::uint64_t address =
      (static_cast<std::uint64_t>(device.address[1] & 0xFFFF) << 32) | device.address[0];
  CString text(device.name, length);
  text += u" (";
  // For 00:1B:DC:0F:4A:21, address[1] is 0x001B and address[0] 0xDC0F4A21; shift 40 yields 00,
  // shift 32 yields 1B, and shift 0 the final 21.
  for (int shift = 40; shift >= 0; shift -= 8) {
    CString pair;
    pair.Format(u"%02X", static_cast<unsigned>((address >> shift) & 0xFF));
    text += pair;
    if (shift > 0) text += u":";
  }
  text += u")";
  return text;
}

bool ParseBtDeviceInfo(const CString& text, TS_BLUETOOTHDEVICE& device) {
  const int length = text.GetLength();
  // name, " (", the address, ")"
  const int addressStart = length - 1 - kAddressLength;
  // Positions are counted from the end, so a name may itself contain brackets. "Station 12
  // (00:1B:DC:0F:4A:21)" has 30 units, giving addressStart 12 and a name of 10; an addressStart of
  // 2 means an empty name, which is accepted.
  if (addressStart < 2 || text[length - 1] != u')' || text[addressStart - 1] != u'(' ||
      text[addressStart - 2] != u' ')
    return false;
  const int nameLength = addressStart - 2;
  if (nameLength > kNameUnits) return false;
  std::uint64_t address = 0;
  for (int i = 0; i < 6; ++i) {
    const int at = addressStart + 3 * i;
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0 || (i < 5 && text[at + 2] != u':')) return false;
    address = (address << 8) | static_cast<std::uint64_t>(high * 16 + low);
  }
  for (int i = 0; i < nameLength; ++i)
    if (text[i] == u'\0') return false;  // a name cannot hold a terminator
  // Filling a zeroed local record terminates the copied name and leaves the caller's record alone
  // until every check has passed.
  TS_BLUETOOTHDEVICE parsed{};
  parsed.address[0] = static_cast<std::uint32_t>(address & 0xFFFFFFFFu);
  parsed.address[1] = static_cast<std::uint32_t>(address >> 32);
  std::memcpy(parsed.name, text.GetString(), static_cast<std::size_t>(nameLength) * sizeof(char16_t));
  device = parsed;
  return true;
}
