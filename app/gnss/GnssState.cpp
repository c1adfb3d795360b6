/*
 * Keeps the program-wide GNSS state in file-level variables behind free functions. Most of it sits
 * in one plain struct, while the receiver handle and its port are atomics because other threads
 * ask for them. The connection state drives the rest: it is turned into a mode name, a tolerance
 * class and a solution index, and the index selects the accuracy limits in force. Questions about
 * the open site go through a replaceable query object, used by the calibration comparison and by
 * the test for starting site work. SetGnssReceiver clears the flags tied to a receiver, so those
 * are set after it.
 */
#include "app/gnss/GnssState.h"

#include <atomic>
#include <memory>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/shell/services/ToleranceClass.h"
#include "platform/core/CString.h"
#include "platform/core/app/AppServices.h"

namespace {

// Also the index of "RTK" in kModeNames, so that is the name given until another state is set.
constexpr int kStartState = 5;
constexpr unsigned kSolutionMismatchText = 7339;
constexpr int kSerialConnection = 3;

// The initialisers double as the reset values, since ResetGnssState assigns a fresh State. A new
// member needs an initialiser that means "at start". The criteria begin at 0.0, a limit real
// accuracies do not meet, until ApplySolutionPrecision is called.
struct State {
  int connectionState = kStartState;
  int receiverModel = -1;
  bool receiverReady = false;
  bool usingNmea = false;
  bool roverMarked = false;
  bool operationUnderWay = false;
  void* radioConnection = nullptr;
  int bluetoothSupported = -1;  // not asked yet
  bool ready = false;
  bool gridOutput = false;
  bool gridConfirmed = false;
  int instrumentKind = 0;
  GnssPrecisionCriteria criteria{0.0, 0.0};
};
State g_state;
// The connected receiver and its serial port, which the detectors' threads ask about too.
std::atomic<RTK_HRECEIVER> g_receiver{nullptr};
// The port is worked out once, when the receiver is set, so a thread asking for it reads a number
// and makes no library call.
std::atomic<int> g_receiverPort{0};

// Gives 0 when there is no receiver, no connection, a connection of another type, or no readable
// settings text. Otherwise the port number is taken from the connection's text.
int SerialPortOf(RTK_HRECEIVER receiver) {
  void* connection = receiver ? rtkGetDeviceConnection(receiver) : nullptr;
  if (connection == nullptr || rtkIsConnectionOfType(connection, kSerialConnection) == 0) return 0;
  char16_t text[512] = {};
  if (rtkGetConnectionSettings(connection, text, 512) == 0) return 0;
  return GetPortFromConnectionText(CString(text));
}
std::unique_ptr<GNSS_CONNECTION_SETTINGS> g_settingsBlock;
GnssSiteQueries g_defaultQueries;
// Null means that g_defaultQueries answers.
GnssSiteQueries* g_queries = nullptr;

// The position in this table is the mode number, so entries must not be reordered. Modes 3 and 12
// share a text. The loop in ToleranceClassName ends at 12, the last index here, and has to follow
// if the table grows.
constexpr const char16_t* kModeNames[] = {
    u"ArVELO HP", u"ArVELO XP", u"SBAS", u"RTCM DGPS", u"RTK Float", u"RTK", u"ArVELO VBS",
    u"NMEA",      u"Kesto RTK", u"Kesto RTK with precise vertical", u"NMEA SBAS", u"NMEA Autonomous", u"RTCM DGPS",
};

}  // namespace

// ---- connection state and correction mode -----------------------------------------------------

int GpsConnectionState() { return g_state.connectionState; }
void SetGpsConnectionState(int state) { g_state.connectionState = state; }

int GnssCorrectionMode() { return g_state.connectionState; }
// Writes the same field as SetGpsConnectionState, so setting mode 4 here also makes
// GpsConnectionState return 4.
void SetGnssCorrectionMode(int mode) { g_state.connectionState = mode; }

CString GetCorrectionModeName(int mode) {
  if (mode < 0 || mode >= static_cast<int>(std::size(kModeNames))) return CString(u"Unknown");
  return CString(kModeNames[mode]);
}

int GnssReceiverModel() { return g_state.receiverModel; }

CString GetGnssCorrectionSourceText() {
  // Asking for the model is a side effect, kept for GnssReceiverModel; the returned text depends
  // on the connection state alone. The library is asked again on the next call if the model is
  // still negative.
  if (RTK_HRECEIVER receiver = g_receiver.load(); g_state.receiverModel < 0 && receiver)
    g_state.receiverModel = rtkGetReceiverModel(receiver);
  return GetCorrectionModeName(g_state.connectionState);
}

int GpsToleranceClassOfState(int state) {
  return ToleranceClassOfCorrectionMode(state);
}

int GetGpsToleranceClass() { return GpsToleranceClassOfState(g_state.connectionState); }

// Searches the modes upwards and takes the first of the class. Modes 7 and 11 share class 10, so
// that class is named "NMEA", never "NMEA Autonomous".
CString ToleranceClassName(int toleranceClass) {
  for (int mode = 0; mode <= 12; ++mode)
    if (GpsToleranceClassOfState(mode) == toleranceClass) return GetCorrectionModeName(mode);
  return CString();
}

// ---- precision criteria -----------------------------------------------------------------------

int SolutionIndexFromState(int state) {
  switch (state) {
    case 4: return 1;
    case 0: return 2;
    case 1: return 3;
    case 6: return 4;
    case 2:
    case 10: return 5;
    case 3:
    case 12: return 6;
    case 11: return 7;
    case 8: return 8;
    case 9: return 9;
    // Covers 5 and 7 as well as numbers outside the known range; ApplySolutionPrecision then
    // treats them as RTK.
    default: return 0;
  }
}

// Copies the limits out of the settings, so a later change to a setting has no effect on the
// criteria until this is called again. State 10, for example, gives index 5 and so the WAAS pair.
// `lowAccuracy` matters only in the default branch; index 1 uses the low-accuracy pair regardless.
void ApplySolutionPrecision(int solutionIndex, bool lowAccuracy) {
  const auto& gps = gAllSites.GPS;
  switch (solutionIndex) {
    case 1: g_state.criteria = {gps.LowAccuracyRTKHorzAccuracy, gps.LowAccuracyRTKVertAccuracy}; break;
    case 2:
    case 3:
    case 4: g_state.criteria = {gps.ArveloHorzAccuracy, gps.ArveloVertAccuracy}; break;
    case 5:
    case 6: g_state.criteria = {gps.WAASHorzAccuracy, gps.WAASVertAccuracy}; break;
    case 7: g_state.criteria = {gps.LocationGpsHorzAccuracy, gps.LocationGpsVertAccuracy}; break;
    default:  // RTK: the receiver's own and the option-based fixed solutions
      g_state.criteria = lowAccuracy ? GnssPrecisionCriteria{gps.LowAccuracyRTKHorzAccuracy, gps.LowAccuracyRTKVertAccuracy}
                                     : GnssPrecisionCriteria{gps.HorzAccuracy, gps.VertAccuracy};
      break;
  }
}

GnssPrecisionCriteria CurrentGnssPrecisionCriteria() { return g_state.criteria; }

bool CheckSitePrecisionForSolution() {
  const int site = GnssSiteQueriesInUse().SiteCalibrationClass();
  const int current = GetGpsToleranceClass();
  // Class 0 on either side means there is nothing to compare, so no message appears. A site of
  // class 1 with the receiver in state 4, class 4, goes on to the warning.
  if (site == 0 || current == 0 || site == current) return false;
  CString text;
  // The message text must take two strings in this order: the site's solution, then the current
  // one.
  text.Format(LoadResString(kSolutionMismatchText).GetString(), ToleranceClassName(site), ToleranceClassName(current));
  ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
  return true;
}

// ---- receiver ----------------------------------------------------------------------------------

RTK_HRECEIVER GnssReceiver() { return g_receiver.load(); }
bool IsGnssReceiverReady() { return GnssReceiver() && g_state.receiverReady; }

// The NMEA flag and the rover mark must be set after this call, which clears them even when the
// same receiver is given again. The connection state, the criteria and the radio connection are
// left alone.
void SetGnssReceiver(RTK_HRECEIVER receiver) {
  g_receiver.store(receiver);
  g_receiverPort.store(SerialPortOf(receiver));
  g_state.receiverReady = receiver != nullptr;
  g_state.usingNmea = false;
  g_state.roverMarked = false;
  g_state.receiverModel = -1;
}

int GnssReceiverPort() { return g_receiverPort.load(); }

// Without a receiver the answer is false whatever the stored flag says; the rover flag works the
// same way.
bool IsGpsUsingNmea() { return GnssReceiver() && g_state.usingNmea; }
void SetGpsUsingNmea(bool nmea) { g_state.usingNmea = nmea; }
bool GpsRoverFlag() { return GnssReceiver() && g_state.roverMarked; }
void MarkGpsRoverConnection(bool marked) { g_state.roverMarked = marked; }
bool IsGnssOperationUnderWay() { return g_state.operationUnderWay; }
void SetGnssOperationUnderWay(bool underWay) { g_state.operationUnderWay = underWay; }
void* GnssRadioConnection() { return g_state.radioConnection; }
void SetGnssRadioConnection(void* connection) { g_state.radioConnection = connection; }
int RadioChannel() { return gSite.Receiver.RadioChannel; }

bool IsBluetoothSupported() {
  // Negative means not asked yet, so the library is called once and its answer kept as 0 or 1
  // until ResetGnssState.
  if (g_state.bluetoothSupported < 0) g_state.bluetoothSupported = rtkIsBTSupportedByController() != 0 ? 1 : 0;
  return g_state.bluetoothSupported == 1;
}

// ---- state record and settings block --------------------------------------------------------

GNSS_CONNECTION_SETTINGS* CreateGnssConnectionState() {
  // The new block replaces and frees the old one, so a pointer obtained earlier must not be used
  // after this call, nor after a free or a reset.
  g_settingsBlock = std::make_unique<GNSS_CONNECTION_SETTINGS>();  // value-initialised: zeroed
  return g_settingsBlock.get();
}
void FreeGnssConnectionState() { g_settingsBlock.reset(); }
GNSS_CONNECTION_SETTINGS* GnssConnectionSettings() { return g_settingsBlock.get(); }

void MarkGnssStateReady() { g_state.ready = true; }
bool IsGnssStateReady() { return g_state.ready; }
void SetGpsGridPositionFlags(bool gridOutput, bool gridConfirmed) {
  g_state.gridOutput = gridOutput;
  g_state.gridConfirmed = gridConfirmed;
}
// Both flags are needed; grid output that is not confirmed does not count.
bool GpsDeliversGridPositions() { return g_state.gridOutput && g_state.gridConfirmed; }

int InstrumentKind() { return g_state.instrumentKind; }
void SetInstrumentKind(int kind) { g_state.instrumentKind = kind; }

// Forgets the receiver and radio handles without closing them. Installed site queries stay in
// place.
void ResetGnssState() {
  g_state = State{};
  g_receiver.store(nullptr);
  g_receiverPort.store(0);
  g_settingsBlock.reset();
}

// ---- site work ---------------------------------------------------------------------------------

GnssSiteQueries::~GnssSiteQueries() = default;

bool GnssSiteQueries::IsSiteOpen() {
  marvek::NoteDefaultRan("GnssSiteQueries::IsSiteOpen");
  // With no document the answer is false, and the calibration query below does the same.
  const CFSDocument* document = GetDocument();
  return document && document->IsSiteOpen();
}
bool GnssSiteQueries::IsSiteCalibrated() {
  marvek::NoteDefaultRan("GnssSiteQueries::IsSiteCalibrated");
  CFSDocument* document = GetDocument();
  return document && document->HasSiteCalibration();
}
bool GnssSiteQueries::IsUncalibratedWorkAllowed() {
  marvek::NoteDefaultRan("GnssSiteQueries::IsUncalibratedWorkAllowed");
  return false;
}
int GnssSiteQueries::SiteLevel() {
  marvek::NoteDefaultRan("GnssSiteQueries::SiteLevel");
  // Level 0 lies within the limit of 5 in CanStartGpsSiteWork, so the default never blocks work by
  // level.
  return 0;
}
int GnssSiteQueries::SiteCalibrationClass() {
  marvek::NoteDefaultRan("GnssSiteQueries::SiteCalibrationClass");
  return gSite.Calibration.LocGpsCalType;
}

GnssSiteQueries& GnssSiteQueriesInUse() { return g_queries ? *g_queries : g_defaultQueries; }

// The object must outlive its installation, since only the pointer is kept. Handing the returned
// pointer back restores what was there before, including the default when it is null.
GnssSiteQueries* SetGnssSiteQueries(GnssSiteQueries* queries) {
  GnssSiteQueries* previous = g_queries;
  g_queries = queries;
  return previous;
}

bool CanStartGpsSiteWork() {
  GnssSiteQueries& site = GnssSiteQueriesInUse();
  if (!site.IsSiteOpen()) return false;
  // Whether uncalibrated work is allowed is asked only when the site has no calibration.
  if (!site.IsSiteCalibrated() && !site.IsUncalibratedWorkAllowed()) return false;
  // Level 5 still passes, 6 does not.
  if (site.SiteLevel() > 5) return false;
  const int state = g_state.connectionState;
  // State 5 is among the excluded ones, so right after a reset the result is false even for an
  // open, calibrated site.
  return state != 4 && state != 5 && state != 8 && state != 9;
}
