#pragma once
// What the GNSS operation answers to the layers below it: the mode framework (the detection
// pause, the position handler list, whether site work may start), the map (the dispatch under
// way, the position-icon style, the map's place in the handler list), the site calibration
// (the correction mode, the position service, the current position, the connection message) and
// the site dialogs (the position service, the solution's criteria and the site checks).
// The program installs one of each (app/program).
//
// User-interface thread only.

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/modes/framework/ModeGnss.h"
#include "app/modes/map/MapGnss.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/report/RecordFile.h"

namespace marvek::gnss {

class GnssModeAnswers : public modes::ModeGnss {
 public:
  void PauseAutoDetect(bool wait) override;
  void ResumeAutoDetect() override;
  void RegisterGpsHandler(modes::ModePositionCallback callback, void* user) override;
  void UnregisterGpsHandler(modes::ModePositionCallback callback, void* user) override;
  void SendCurrentPosition(modes::ModePositionCallback callback, void* user) override;
  bool CanStartGpsSiteWork() override;
};

class GnssMapAnswers : public CMapGnss {
 public:
  bool IsDispatchingPosition() override;
  int GetPositionIconStyle() override;
  // The map's picture of the position's centre, which it draws under the image of the styles
  // other than the driving ones.
  unsigned GetDirectionMarkerId() override;
  // Positions reach CFSMap::OnGpsPosition with the changed flag and the record's speed.
  void RegisterPositionHandler(CFSMap& map) override;
  void UnregisterPositionHandler(CFSMap& map) override;
};

class GnssCalibrationSource : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override;
  CString GetCorrectionModeName() const override;
  bool IsPositionServiceRunning() const override;
  // The current GNSS position while it is valid and from the receiver or the simulation.
  bool GetCurrentPosition(double& latitude, double& longitude, double& height) const override;
  void StartConnectTimer(int textId) override;
  bool IsUsingNmea() const override;
  // The program-wide measuring method and its height slot.
  int GetMeasurementMode() const override;
  void SetMeasurementMode(int mode) override;
  void SetAntennaHeightSlot(int slot) override;
  CLocation LastMeasuredGridPosition() const override;
  // The current GNSS fix when it is fresh (AcquirePosition's measuring form; no prompt yet).
  bool AcquirePosition(int kind, bool backText, MEASURED_POSITION& measured) override;
  // The static recording settings, then the static occupation of the point; false on Cancel.
  bool MeasureStatic(const CString& name, const CString& code, bool firstOccupation,
                     MEASURED_POSITION& measured) override;
  // The rover coordinate entry (CFSEnterRoverCoordDlg) preset with the values given.
  bool EnterRoverCoordinates(double& north, double& east, double& elevation, CString& name) override;
  // The base set-up in its base-move form on the point waiting in "MoveBase".
  bool SetUpMovedBase() override;
};

// The record file's measuring context: the method in use, the correction source, the height of
// the slot in use, and precisions from the position's sigmas when its own are null.
class GnssRecordFileAnswers : public sitedata::RecordFileHooks {
 public:
  bool HasTsConnection() override;
  int MeasurementMethod() override;
  CString GnssCorrectionSourceText() override;
  double CurrentAntennaHeight() override;
  // Horizontal: the root of the north and east variances; vertical: the up sigma; null when unset.
  void FallbackPrecisions(const RTK_POSITION& position, double& horizontal, double& vertical) override;
};

// The site dialogs' GNSS questions (put in front of the services in use while it lives).
class GnssSiteDialogAnswers : public ChainedSiteDialogServices {
 public:
  // Installs itself over the services in use; the destructor puts those back.
  GnssSiteDialogAnswers();
  ~GnssSiteDialogAnswers() override;
  GnssSiteDialogAnswers(const GnssSiteDialogAnswers&) = delete;
  GnssSiteDialogAnswers& operator=(const GnssSiteDialogAnswers&) = delete;

  bool IsGpsPositionServiceRunning() override;
  int GpsConnectionState() override;
  // The criteria of the state's solution (SolutionIndexFromState), not the low-accuracy pair.
  void ApplySolutionPrecision(int connectionState) override;
  // False, after text 7339, when the site was calibrated for another solution.
  bool CheckSitePrecisionForSolution() override;
  bool CanStartGpsSiteWork() override;
  // The check of a known point's position (the coordinate systems' dialog).
  void ShowVerifyPointPosDlg() override;
  void ReviewStoredDatumOffset() override;
  // The correction service benched on a known point (RunBenchingDialog).
  void RunBenchingDialog() override;
};

// The site's stored datum offset of the correction service: question 6516 (title 6515) with the
// stored east, north and height offsets; No clears them. Nothing is asked while none is stored.
void ReviewStoredDatumOffset();

// The current GNSS position (latitude and longitude in radians, ellipsoidal height) and its
// precisions north, east and up; false without a valid GNSS position (a total-station shot has
// none).
bool GetCurrentGnssPosition(double& latitude, double& longitude, double& height, double& sigmaNorth,
                            double& sigmaEast, double& sigmaUp);

}  // namespace marvek::gnss
