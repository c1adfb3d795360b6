#pragma once
// Bringing an instrument link up from the controller's side: the auto-connect through the newer
// driver (CTsManager::AutoConnect), an older instrument tried on the serial ports, a newer one
// through its driver (over the radio, Bluetooth or a cable), the switch of a robotic instrument
// between direct and remote operation, and the Bluetooth scan, choice and pairing of an
// instrument.
//
// User-interface thread only (the workers they start are always joined, or, for a Bluetooth
// scan that ignores Cancel, left to finish on their own state).

#include <cstdint>

#include "platform/core/CString.h"

typedef struct TsConnectionHandle__* TS_HCONNECTION;
class TSConnection;
struct TS_BLUETOOTHDEVICE;
struct TS_BLUETOOTHDEVICES;

// What an auto-connect worker is given and hands back; it is joined before the block goes.
struct AutoConnectParams {
  std::int32_t port = 1;
  void* cancelEvent = nullptr;
  TSConnection* result = nullptr;
  bool newerDriver = true;
};
// The worker's body: the manager's libraries asked for an instrument. Returns 0.
unsigned AutoConnectThreadProc(AutoConnectParams& params);

// A library handle wrapped in a connection and started: true when it runs, and also when the
// radio pair check refused it (the caller must not retry). A connection whose initialisation
// fails is deleted, closing its link, so that the port is free for another try.
bool StartTsLink(bool radio, TS_HCONNECTION handle);

// An older instrument on every serial port (`allPorts`) or the last used one, each pass trying
// them all; with passes left a failed pass tries again, then question 5877 (radio) or 6015
// (cable) offers two more passes. A port whose instrument does not start asks 5878 or 16016.
bool ConnectTsOverSerialPorts(bool radio, unsigned waitText, bool allPorts, int passesLeft);

// The connect menu's total station: the current one, else a newer instrument on the cable
// through its driver (older ones are found by the detection).
bool ConnectTsInstrument();

// A newer instrument through its driver: over Bluetooth its device paired and activated first;
// the driver started (unless it runs) and the manager's auto-connect run. A failure stops the
// driver and asks 5833 for another try; declined, the driver gets its default start.
bool ConnectNerixInstrument(bool radio, bool bluetooth, bool cable, const CString& serialNumber, const CString& btName,
                            bool driverRunning, bool& refused);

// The current robotic instrument switched to remote operation over the radio (`toRemote`) or
// back to direct operation (cable or Bluetooth, chosen in a menu); for machine control entering
// remote operation never reconnects. True when the new link is up or nothing more is to be done.
bool SwitchTsRemoteMode(bool toRemote, bool machineControl);

// The controller's Bluetooth devices, scanned on a worker polled every 500 ms; two failures
// cycle the controller's radio once, then message 5424. Cancel asks the worker to stop; one that
// has not ended 40 s later is left to finish (message 6227).
bool ScanBluetoothDevices(TS_BLUETOOTHDEVICES& devices);

// A scanned device's name is the wanted one (ignoring case), or the maker's word with the wanted
// one after its first 8 characters ("Corvane 1234" for "1234").
bool BluetoothNameMatches(const CString& name, const CString& wanted);

// Scans, finds the wanted instrument (its name, or "Corvane " and its name) or offers the list,
// pairs it with the PIN (asking for another after a refusal) and activates its serial service.
// On success the device and PIN are stored ("BluetoothDeviceInfo", "BluetoothDevicePin").
bool ConnectBluetoothInstrument(bool& cancelled, const CString& wanted, CString& pin, TS_BLUETOOTHDEVICE& device,
                                void*& port);
