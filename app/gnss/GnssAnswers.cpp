/*
 * Forwards what the mode framework, the map, the site calibration, the record file and the site
 * dialogs ask about GNSS to the functions that know the answers. The answer objects keep no GNSS
 * state of their own; the position, the detection pause and the handler list live behind the
 * functions called. Where a method shares its name with the function it calls, the call is
 * qualified, since the bare name would find the method itself. The site-dialog answers also hook
 * themselves into a chain of services for as long as they live.
 */
#include "app/gnss/GnssAnswers.h"

#include <cmath>

#include "app/coordsys/dialogs/VerifyPointPosDlg.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/BenchingDlg.h"
#include "app/gnss/BaseSetUp.h"
#include "app/gnss/RoverCoordDlg.h"
#include "app/gnss/StaticPoint.h"
#include "app/gnss/StaticSettingsDlg.h"
#include "app/shell/services/ShellHooks.h"
#include "app/gnss/AutoDetect.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/MethodSwitch.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapImages.h"
#include "platform/core/app/AppServices.h"

namespace marvek::gnss {

namespace {
constexpr unsigned kDatumOffsetTitle = 6515;
constexpr unsigned kDatumOffsetText = 6516;
}  // namespace

void GnssModeAnswers::PauseAutoDetect(bool wait) { ::PauseAutoDetect(wait); }
void GnssModeAnswers::ResumeAutoDetect() { ::ResumeAutoDetect(); }
void GnssModeAnswers::RegisterGpsHandler(modes::ModePositionCallback callback, void* user) {
  ::RegisterGpsHandler(callback, user);
}
void GnssModeAnswers::UnregisterGpsHandler(modes::ModePositionCallback callback, void* user) {
  ::UnregisterGpsHandler(callback, user);
}
void GnssModeAnswers::SendCurrentPosition(modes::ModePositionCallback callback, void* user) {
  ::SendCurrentPosition(callback, user);
}
bool GnssModeAnswers::CanStartGpsSiteWork() { return ::CanStartGpsSiteWork(); }

namespace {

// The map is registered as `user`, so that pointer must be a CFSMap that stays alive until it is
// unregistered. The callback has no speed argument, so the speed is read from the record, which
// has to be a MEASURED_POSITION.
void MapPositionHandler(const void* record, const void* position, std::intptr_t, std::uint8_t changed, void* user) {
  const double speed = static_cast<const MEASURED_POSITION*>(record)->rtkPosition.speed;
  static_cast<CFSMap*>(user)->OnGpsPosition(*static_cast<const CLocation*>(position), changed != 0, speed);
}

}  // namespace

bool GnssMapAnswers::IsDispatchingPosition() { return GpsDispatchDepth() > 0; }
int GnssMapAnswers::GetPositionIconStyle() { return PositionIconStyle(); }
unsigned GnssMapAnswers::GetDirectionMarkerId() { return kImagePositionCentre; }
// The function and the map pointer together identify the entry, so UnregisterPositionHandler
// passes exactly the same two.
void GnssMapAnswers::RegisterPositionHandler(CFSMap& map) { ::RegisterGpsHandler(&MapPositionHandler, &map); }
void GnssMapAnswers::UnregisterPositionHandler(CFSMap& map) { ::UnregisterGpsHandler(&MapPositionHandler, &map); }

int GnssCalibrationSource::GetCorrectionMode() const { return GnssCorrectionMode(); }
CString GnssCalibrationSource::GetCorrectionModeName() const { return ::GetCorrectionModeName(GnssCorrectionMode()); }
bool GnssCalibrationSource::IsPositionServiceRunning() const { return IsGpsPositionServiceRunning(); }
bool GnssCalibrationSource::GetCurrentPosition(double& latitude, double& longitude, double& height) const {
  // The shared query also delivers three precisions; they land in these locals and are dropped.
  double north = 0, east = 0, up = 0;
  return GetCurrentGnssPosition(latitude, longitude, height, north, east, up);
}
void GnssCalibrationSource::StartConnectTimer(int textId) { StartGpsConnectTimer(textId); }
bool GnssCalibrationSource::IsUsingNmea() const { return ::IsGpsUsingNmea(); }
int GnssCalibrationSource::GetMeasurementMode() const { return MeasurementMode(); }
void GnssCalibrationSource::SetMeasurementMode(int mode) { ::SetGnssMeasureMethod(mode); }
void GnssCalibrationSource::SetAntennaHeightSlot(int slot) { ::SetAntennaHeightSlot(slot); }
CLocation GnssCalibrationSource::LastMeasuredGridPosition() const { return gnss::LastMeasuredGridPosition(); }
bool GnssCalibrationSource::AcquirePosition(int kind, bool backText, MEASURED_POSITION& measured) {
  return MeasureGpsPointWithPrompt(kind, backText, measured);
}
bool GnssCalibrationSource::MeasureStatic(const CString& name, const CString& code, bool firstOccupation,
                                          MEASURED_POSITION& measured) {
  (void)firstOccupation;
  // The settings come first: any answer but OK returns false before a measurement starts and
  // leaves `measured` untouched.
  CFSStaticRecordingSettingsDlg settings;
  if (settings.DoModal() != IDOK) return false;
  // The measurement works on copies of the name and code, so a change made to them there does not
  // reach the caller. The grid position is dropped as well.
  CString pointName = name, pointCode = code;
  CLocation grid;
  return MeasureStaticGpsPoint(measured, grid, pointName, pointCode);
}

bool GnssRecordFileAnswers::HasTsConnection() { return shell::ShellHooksInUse().HasTsConnection(); }
int GnssRecordFileAnswers::MeasurementMethod() { return MeasurementMode(); }
CString GnssRecordFileAnswers::GnssCorrectionSourceText() { return GetGnssCorrectionSourceText(); }
double GnssRecordFileAnswers::CurrentAntennaHeight() {
  const double height = GetCurrentAntennaHeight();
  // An unset height is turned into the record's own null, the same one FallbackPrecisions hands
  // out.
  return IsValidValue(height) ? height : CMeasureRecord::kNull;
}
void GnssRecordFileAnswers::FallbackPrecisions(const RTK_POSITION& position, double& horizontal, double& vertical) {
  // The horizontal precision needs both sigmas above zero, as one alone would make it look too
  // good: 0.03 north and 0.04 east give 0.05, while 0.03 and 0 give null. The vertical one is
  // decided separately, so either can be null while the other is set.
  const bool set = position.sigmaNorth > 0 && position.sigmaEast > 0;
  horizontal = set ? std::hypot(double(position.sigmaNorth), double(position.sigmaEast)) : CMeasureRecord::kNull;
  vertical = position.sigmaUp > 0 ? double(position.sigmaUp) : CMeasureRecord::kNull;
}

bool GnssCalibrationSource::SetUpMovedBase() {
  // RunGpsBaseSetUp needs a variable for its first argument; what it holds afterwards is ignored
  // and only the returned result counts.
  bool flag = false;
  return RunGpsBaseSetUp(flag, true);
}

// The four arguments go both ways: they preset the dialog and are overwritten only after OK, so a
// cancelled entry leaves the caller's values as they were.
bool GnssCalibrationSource::EnterRoverCoordinates(double& north, double& east, double& elevation, CString& name) {
  CFSEnterRoverCoordDlg dialog;
  dialog.m_north = north;
  dialog.m_east = east;
  dialog.m_elevation = elevation;
  dialog.m_name = name;
  if (dialog.DoModal() != IDOK) return false;
  north = dialog.m_north;
  east = dialog.m_east;
  elevation = dialog.m_elevation;
  name = dialog.m_name;
  return true;
}

GnssSiteDialogAnswers::GnssSiteDialogAnswers() { SetNext(SetSiteDialogServices(this)); }
// Reinstates the next link whatever is in use at that moment, so chained objects have to be
// destroyed in the reverse order of their creation. With A installed before B, ending A first
// would take B out of use as well.
GnssSiteDialogAnswers::~GnssSiteDialogAnswers() { SetSiteDialogServices(GetNext()); }

bool GnssSiteDialogAnswers::IsGpsPositionServiceRunning() { return ::IsGpsPositionServiceRunning(); }
int GnssSiteDialogAnswers::GpsConnectionState() { return ::GpsConnectionState(); }
void GnssSiteDialogAnswers::ApplySolutionPrecision(int connectionState) {
  ::ApplySolutionPrecision(SolutionIndexFromState(connectionState), false);
}
// The result is turned round: the global check returns true in the case where this method has to
// answer false.
bool GnssSiteDialogAnswers::CheckSitePrecisionForSolution() { return !::CheckSitePrecisionForSolution(); }
bool GnssSiteDialogAnswers::CanStartGpsSiteWork() { return ::CanStartGpsSiteWork(); }
void GnssSiteDialogAnswers::ShowVerifyPointPosDlg() { ::ShowVerifyPointPosDlg(); }
void GnssSiteDialogAnswers::ReviewStoredDatumOffset() { gnss::ReviewStoredDatumOffset(); }
void GnssSiteDialogAnswers::RunBenchingDialog() { gnss::RunBenchingDialog(); }

void ReviewStoredDatumOffset() {
  const auto& a = gSite.Arvelo;
  // One null offset is enough to count as nothing stored, so the question is asked only when all
  // three can be shown.
  if (!IsValidValue(a.BenchOffsetX) || !IsValidValue(a.BenchOffsetY) || !IsValidValue(a.BenchOffsetZ)) return;
  CString text;
  text.Format(LoadResString(kDatumOffsetText), FormatLength(a.BenchOffsetX, true).GetString(),
              FormatLength(a.BenchOffsetY, true).GetString(), FormatLength(a.BenchOffsetZ, true).GetString());
  MessageRequest question;
  question.text = text;
  question.title = LoadResString(kDatumOffsetTitle);
  question.type = MB_YESNO;
  // Only an explicit No goes on to the clearing; a message that ends with any other result keeps
  // the offset.
  if (Services().ShowMessage(question) != IDNO) return;
  SetSiteArveloBenching(kNullValue, kNullValue, kNullValue, kNullValue, kNullValue, kNullValue, kNullValue, kNullValue,
                        kNullValue, 0);
}

bool GetCurrentGnssPosition(double& latitude, double& longitude, double& height, double& sigmaNorth,
                            double& sigmaEast, double& sigmaUp) {
  const RTK_POSITION& p = CurrentPositionRecord().rtkPosition;
  // A valid current position may still lack GNSS coordinates, so both angles must also lie above
  // kRtkSetLimit. The outputs are written after this test only; on false they keep what the caller
  // put in.
  if (!IsCurrentPositionValid() || p.latitude <= kRtkSetLimit || p.longitude <= kRtkSetLimit) return false;
  latitude = p.latitude;
  longitude = p.longitude;
  height = p.height;
  sigmaNorth = p.sigmaNorth;
  sigmaEast = p.sigmaEast;
  sigmaUp = p.sigmaUp;
  return true;
}

}  // namespace marvek::gnss
