#pragma once
// The program-wide GNSS state: the connection state and the correction mode of the receiver's
// solution with their names and tolerance classes, the receiver handle with its flags, the radio
// connection, the block of connection settings, the small state record, the instrument kind, the
// precision criteria of the current solution and the checks that decide whether GNSS site work
// may start. What these ask of the open site goes through GnssSiteQueries, whose default asks the
// document.
//
// User-interface thread only.

#include <cstdint>

#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/PlatformNames.h"  // CString

// ---- connection state and correction mode -----------------------------------------------------

// The GNSS connection state: 5 at start and while a receiver works as a rover with corrections;
// 0 to 12 otherwise, as the receiver's options and state say (11: a receiver delivering NMEA).
int GpsConnectionState();
void SetGpsConnectionState(int state);

// The correction mode of the current solution, the same program-wide value as the connection
// state (the tolerance classes and the site-work test read it by the same numbers): 0 "ArVELO
// HP", 1 "ArVELO XP", 2 "SBAS", 3 and 12 "RTCM DGPS", 4 "RTK Float", 5 "RTK", 6 "ArVELO VBS",
// 7 "NMEA", 8 "Kesto RTK", 9 "Kesto RTK with precise vertical", 10 "NMEA SBAS", 11 "NMEA
// Autonomous".
int GnssCorrectionMode();
void SetGnssCorrectionMode(int mode);
// The name of a correction mode; "Unknown" below 0 and beyond 12.
CString GetCorrectionModeName(int mode);
// The name of the current solution's correction source; the receiver's model is asked first
// when it is not known yet.
CString GetGnssCorrectionSourceText();
// The connected receiver's model as last asked (-1 while unknown).
int GnssReceiverModel();

// The calibration tolerance class of the current connection state: 0 and 1 give 6, 2 and 10 give
// 9, 3 and 12 give 7, 4 gives 4, 5 gives 1, 6 gives 8, 7 and 11 give 10, 8 gives 3, 9 gives 2;
// 0 for any other state.
int GetGpsToleranceClass();
int GpsToleranceClassOfState(int state);

// ---- precision criteria of the solution -----------------------------------------------------

struct GnssPrecisionCriteria {
  double horizontal;  // metres; a position must be at or below both to be measured
  double vertical;
};
// The solution index of a connection state: 4 gives 1, 0 gives 2, 1 gives 3, 6 gives 4, 2 and 10
// give 5, 3 and 12 give 6, 11 gives 7, 8 gives 8, 9 gives 9, every other state (RTK, NMEA) 0.
int SolutionIndexFromState(int state);
// Makes the accuracy limits of a solution the current criteria: the "GPS" pair of the settings
// that belongs to it ("HorzAccuracy"/"VertAccuracy" for RTK solutions, 0, 8 and 9, or the
// low-accuracy pair when `lowAccuracy`; the low-accuracy pair for RTK float, 1; the Arvelo pair
// for 2 to 4; the SBAS pair for 5 and 6; the location-grade pair for 7).
void ApplySolutionPrecision(int solutionIndex, bool lowAccuracy);
GnssPrecisionCriteria CurrentGnssPrecisionCriteria();
// The open site's calibration against the receiver's current solution: when the site was
// calibrated for another tolerance class, text 7339 is shown with both solutions' names and the
// result is true (they do not fit); else false.
bool CheckSitePrecisionForSolution();
// A name for a tolerance class (the name of its first correction mode); empty for 0.
CString ToleranceClassName(int toleranceClass);

// ---- receiver ----------------------------------------------------------------------------------

// The connected receiver (null when none; any thread may ask), and whether its connection is ready.
RTK_HRECEIVER GnssReceiver();
bool IsGnssReceiverReady();
// A new receiver (null: none): ready when given; the NMEA flag, the rover mark and the model are
// forgotten.
void SetGnssReceiver(RTK_HRECEIVER receiver);
// The serial port ("COM<n>") of the connected receiver's connection, noted by SetGnssReceiver;
// 0 without a receiver or over another kind of connection. Any thread may ask.
int GnssReceiverPort();
// The receiver was found to deliver NMEA when it connected.
bool IsGpsUsingNmea();
void SetGpsUsingNmea(bool nmea);
// A receiver is connected and the rover connection flow marked its connection.
bool GpsRoverFlag();
void MarkGpsRoverConnection(bool marked);
// A receiver operation (base set-up, static recording, ...) is under way.
bool IsGnssOperationUnderWay();
void SetGnssOperationUnderWay(bool underWay);
// The radio's connection (null when none).
void* GnssRadioConnection();
void SetGnssRadioConnection(void* connection);
// The configured radio channel: the site's "Receiver" "RadioChannel".
int RadioChannel();
// Whether the controller supports Bluetooth; the receiver library is asked once.
bool IsBluetoothSupported();

// ---- state record and settings block --------------------------------------------------------

// The block of connection settings (456 bytes), zeroed when made.
struct GNSS_CONNECTION_SETTINGS {
  std::uint8_t bytes[456];
};
static_assert(sizeof(GNSS_CONNECTION_SETTINGS) == 456);
// Makes the program's block (a block made before is freed first); FreeGnssConnectionState frees it.
GNSS_CONNECTION_SETTINGS* CreateGnssConnectionState();
void FreeGnssConnectionState();
GNSS_CONNECTION_SETTINGS* GnssConnectionSettings();

// The small state record: ready once the GNSS state was prepared; two flags that together say
// that the receiver delivers grid positions itself.
void MarkGnssStateReady();
bool IsGnssStateReady();
void SetGpsGridPositionFlags(bool gridOutput, bool gridConfirmed);
bool GpsDeliversGridPositions();

// The field instrument: 0 the GNSS receiver, 1 a total station.
int InstrumentKind();
void SetInstrumentKind(int kind);

// Puts every value above back as at start (tests, and a new start of the GNSS state).
void ResetGnssState();

// ---- site work ---------------------------------------------------------------------------------

// What the GNSS state asks of the open site. The default asks the document: a site is open when
// it has a name, calibrated when a calibration is loaded, uncalibrated work is not allowed, the
// level is 0, and the calibration class is the site's "Calibration" "LocGpsCalType".
class GnssSiteQueries {
 public:
  virtual ~GnssSiteQueries();
  virtual bool IsSiteOpen();
  virtual bool IsSiteCalibrated();
  virtual bool IsUncalibratedWorkAllowed();
  virtual int SiteLevel();
  // The tolerance class the site was calibrated for; 0 when none.
  virtual int SiteCalibrationClass();
};
GnssSiteQueries& GnssSiteQueriesInUse();
// Installs queries (not owned); null restores the default. Returns the previous ones.
GnssSiteQueries* SetGnssSiteQueries(GnssSiteQueries* queries);

// A site is open and calibrated (or allowed uncalibrated), its level is at most 5 and the
// connection state is none of 4, 5, 8 and 9.
bool CanStartGpsSiteWork();
