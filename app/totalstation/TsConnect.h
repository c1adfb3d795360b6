#pragma once
// Bringing a found total station to ready to measure: the start of a connection (firmware and
// radio checks, initialisation with its error texts, start-up mode, change notifications, the
// start-up sequence, the target check, the radio information on the instrument, the work
// report's instrument lines, the battery warning), the newer-platform driver's starts and stop,
// and the radio information drawn on the instrument's display.
//
// User-interface thread only.

#include <functional>

#include "platform/core/CString.h"

class TSConnection;
class MonoDisplayImage;
struct TS_BLUETOOTHDEVICE;
struct TS_BLUETOOTHDEVICES;

// The dialogs of the start and the services of the link change that belong to other screens or
// to the controller; each default does nothing (the radio channel dialog answers Cancel), except
// the Bluetooth members, whose defaults are the controller's own.
struct TsConnectServices {
  // The radio channel dialog: true for OK (the channel stored).
  std::function<bool()> radioChannel;
  // The instrument's level dialog, the atmosphere corrections and the external battery choice.
  std::function<void()> level;
  std::function<void()> atmosphere;
  std::function<void()> batteryType;
  // Closes the serial position output before the instrument's link changes.
  std::function<void()> closePositionOutput;
  // One Bluetooth scan on the scan worker (the library's: supported, enabled, scanned); setting
  // `cancel` asks it to stop.
  std::function<bool(TS_BLUETOOTHDEVICES& devices, void* cancel)> scanBluetooth;
  // The controller's Bluetooth radio switched off and on again.
  std::function<void()> cycleBluetoothRadio;
  // The device paired with a PIN, and its serial service opened into `port` (the library's).
  std::function<bool(TS_BLUETOOTHDEVICE& device, const CString& pin)> pairBluetooth;
  std::function<bool(TS_BLUETOOTHDEVICE& device, void*& port)> activateBluetooth;
  // The newer-platform driver started on a port with its links (the library's).
  std::function<bool(int port, bool radioPort, bool bluetoothPort, bool defaultLink)> initializeDriver;
  // The newer-platform driver stopped (the library's).
  std::function<void()> stopDriver;
};
// Installs services (empty members: the defaults). Returns the ones before.
TsConnectServices SetTsConnectServices(TsConnectServices services);
const TsConnectServices& TsConnectServicesInUse();

// Where the start-up sequence is, for the main window's notifications.
struct TsStartupProgress {
  bool levelCheckAllowed = false;
  bool levelStepStarted = false;
  bool batteryStepDone = false;
  bool startupDone = false;
};
TsStartupProgress& TsStartup();

// The newer-platform driver: its radio, Bluetooth and default starts on the settings' channel,
// station address and port ("LastUsedComPortBT" for Bluetooth); stopped with a 500 ms pause.
enum class NerixDriverStart { kRadio, kBluetooth, kDefault };
// The driver started on `port` with the settings' radio channel and station address.
bool InitializeNerixDriver(int port, bool radioPort, bool bluetoothPort, bool defaultLink);
bool StartNerixDriver(NerixDriverStart start);
void StopNerixDriver();
// Under a wait cursor: stopped, then the default start.
void RestartNerixDriver();

// False with message 6108 (firmware before "418-06.02" after a KRX) or 6065 (the remote radio
// not of the kind "InternalRadio" says) for a radio link; true for any other link.
bool CheckTsRadioPair(TSConnection& connection);

// Starts a found connection; `retry` asks the caller to connect again (the radio channel was
// chosen after the instrument did not answer on it). A start that fails drops the connection
// (not current, out of the list, deleted), except when the start-up mode cannot be set.
bool StartTsConnection(TSConnection* connection, bool& retry);
// The external battery limits, the service warning, the version warnings, the level and
// atmosphere dialogs (else the stored ppm sent) and the battery type at start-up.
void RunTsStartupSequence();

// The instrument's name, serial number and, when it reports them, its angle and EDM accuracies
// as a block of the work report.
void RecordInstrumentInfo(TSConnection& connection);

// Text 7053 with the radio channel and station address, drawn on the instrument's display.
void ShowRadioInfoOnInstrument(TSConnection& connection);
// `text` drawn into the 96 x 48 picture of the instrument's display (the whole display) in the
// display font.
void RenderTsDisplayText(const CString& text, MonoDisplayImage& picture);
