/*
 * Makes and ends the program's connection to a GNSS receiver. A start picks a receiver, swaps it
 * in for the one held, records its connection state and then, unless it is only a reconnect,
 * starts the position service. Receiver handles are reference counted: the program holds one
 * reference, which ReleaseReceiver gives back. The position service is stopped before a receiver
 * is released.
 */
#include "app/gnss/ReceiverSession.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/app/AppServices.h"

namespace marvek::gnss {

namespace {

constexpr int kReconnectedText = 7084;
constexpr int kHangingUpText = 6245;
constexpr int kNmeaState = 11;
constexpr int kRoverState = 5;
constexpr int kSeededCorrectionMethod = 10;

// The library's reason for refusing a receiver, shown to the operator.
void ShowLibraryMessage(const char16_t* text) {
  if (text != nullptr && *text != 0) ShowMessage(text, MB_OK);
}

// The receiver of the site's last rover connection; null when it does not connect.
RTK_HRECEIVER ConnectRememberedReceiver() {
  const CString remembered = gSite.LastRoverSetup.ConnectionInfo;
  if (remembered.IsEmpty()) return nullptr;
  void* connection = rtkCreateConnection(nullptr, remembered.GetString());
  if (connection == nullptr) return nullptr;
  RTK_HRECEIVER receiver = rtkConnectToReceiver(0, gSite.Receiver.RoverIsNMEA ? 3 : 0, connection, nullptr);
  // Gives back the reference from rtkCreateConnection whether or not the receiver connected, so
  // neither outcome leaks it.
  rtkUnUseObject(connection);
  return receiver;
}

// Releases the program's receiver (its updates stopped).
void ReleaseReceiver() {
  RTK_HRECEIVER receiver = GnssReceiver();
  if (receiver == nullptr) return;
  // Cleared before the library calls, so that code asking for GnssReceiver() during the teardown
  // finds none instead of a handle about to be released.
  SetGnssReceiver(nullptr);
  rtkStopAsyncUpdate(receiver);
  rtkUnUseObject(receiver);
}

}  // namespace

bool StartGpsRoverSession(bool reconnectOnly, int flag, void* receiver) {
  (void)flag;
  // Cleared first, so a start that fails leaves no mark from an earlier session.
  MarkGpsRoverConnection(false);
  rtkSetMessageCallback(&ShowLibraryMessage);
  RTK_HRECEIVER connected = nullptr;
  if (receiver != nullptr || GnssReceiver() != nullptr) {
    // The receiver given, else the one connected already (the menus' rover set-up).
    connected = receiver != nullptr ? static_cast<RTK_HRECEIVER>(receiver) : GnssReceiver();
    rtkUseObject(connected);  // the program's own reference
  } else {
    connected = ConnectRememberedReceiver();
  }
  // Null only when no receiver was given and none was held, so a failure here ends no session
  // already running.
  if (connected == nullptr) {
    rtkSetMessageCallback(nullptr);
    return false;
  }
  // Leaves the program exactly one reference. For the receiver already held, the count of 1 rose
  // to 2 above and drops back to 1; for another one, the old receiver is released and the new
  // reference kept.
  if (GnssReceiver() != connected) {
    StopGpsPositionService();
    ReleaseReceiver();
  } else {
    rtkUnUseObject(connected);  // already held
  }
  SetGnssReceiver(connected);
  // Asked of the receiver itself; the site's RoverIsNMEA setting only chose how to connect. The
  // state set here must come before the solution's criteria are applied below, which read it back.
  const bool nmea = rtkIsUsingNMEA(connected) == 1;
  SetGpsUsingNmea(nmea);
  SetGpsConnectionState(nmea ? kNmeaState : kRoverState);
  MarkGpsRoverConnection(gSite.LastRoverSetup.CorrectionMethod == kSeededCorrectionMethod);
  if (reconnectOnly) {
    ShowMessageById(kReconnectedText, MB_OK);
    return true;
  }
  CheckSitePrecisionForSolution();
  ApplySolutionPrecision(SolutionIndexFromState(GpsConnectionState()), false);
  SetInstrumentKind(0);  // measuring takes the receiver's positions now
  StartGpsPositionService();
  return true;
}

void DisconnectGpsReceiver(bool powerOff, bool closeDialup) {
  StopGpsPositionService();
  // Needs the handle, so it must come before ReleaseReceiver.
  if (powerOff && GnssReceiver() != nullptr) rtkPowerOffReceiver(GnssReceiver());
  ReleaseReceiver();
  MarkGpsRoverConnection(false);
  rtkSetMessageCallback(nullptr);
  if (closeDialup && Dialup().FindActiveConnection()) {
    CWaitDialog busy(LoadResString(kHangingUpText), false, 0, 100);
    Dialup().HangUp();
  }
}

}  // namespace marvek::gnss
