#pragma once
// The stored text of a Bluetooth device ("TotalStation" "BluetoothDeviceInfo" and the like): its
// name, a blank and its address in brackets as six hexadecimal pairs, most significant first:
// "Station 12 (00:1B:DC:0F:4A:21)". The name takes at most 51 units, so that it fits the device
// record's 52 with its terminator.

#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/PlatformNames.h"  // CString

// The text of a device (its name up to the terminator or 51 units).
CString FormatBtDeviceInfo(const TS_BLUETOOTHDEVICE& device);
// Reads a stored text into a device record; false, and the record untouched, when the text is
// not a name of at most 51 units followed by " (" an address and ")".
bool ParseBtDeviceInfo(const CString& text, TS_BLUETOOTHDEVICE& device);
