#pragma once
// What every station set-up kind shares: the base wizard CFSTsSetupWizard (the station cleared
// while it runs and put back after an abandoned set-up, the shots handed to its set-up helper,
// the records a finished set-up leaves behind), the set-up shot, the turn to a set-up point, the
// tolerance test of the residuals and the orientation on the backsight shot.
//
// User-interface thread only.

#include <vector>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/ui/dialogs/Wizard.h"
#include "common/values/RefCount.h"
#include "platform/core/CString.h"

class CTsSetupHelper;
class CPointRecord;
class CFSSelectPointDlg;

// One observation of a set-up (or the station itself) as the finish leaves it.
struct CFSTsStationData {
  CFSTsStationData();
  CString recordType;  // text 7077
  CString label;       // 7063 point, 7064 angle only, 7079 backsight, 7080 resection station, 7081 benchmark,
                       // 17085 occupied station, 5945 a resection station not computed yet
  CString name, code;
  CLocation measured{kNullValue, kNullValue, kNullValue};
  CLocation known{kNullValue, kNullValue, kNullValue};
  MEASURED_POSITION position;
  double targetHeight = kNullValue;  // the instrument height for a station
  std::vector<TSOBSERVATION> repeats;
};

// Every residual below its tolerance ("AngleOffsetSetupTol", "HorzSetupTol", "VertSetupTol";
// equal fails): a null angle residual is not tested; horizontal-only, null distances pass.
bool IsWithinSetupTolerances(bool horizontalOnly, double angle, double horizontal, double vertical);

// The measuring method of a set-up shot: averaging (7) once its settings dialog is confirmed
// (false for Cancel), else reflectorless (8) in DR mode or standing (6).
bool ChooseSetupShotMethod(bool average, bool anglesOnly);

// One set-up shot: with the servo on and no target locked, message 5821 (OK opens the target
// search) and no shot; otherwise TakeTsMeasurement.
bool TakeSetupShot(TSOBSERVATION& observation);

// Turns the instrument to a set-up point (6836 without a plan position) with the heights given
// to the manager; the angles before the first turn are kept in the saved angles.
void TurnToSetupPoint(double& savedVertical, double targetHeight, double instrumentHeight, const CLocation& point,
                      double& savedHorizontal);

// A point page's turn button (the command button of its title bar, command 14081) shown while
// the current instrument can turn itself (servo), hidden otherwise.
void ShowSetupTurnButton(CFSSelectPointDlg& page);

// The set-up in force with the circle set so that the backsight's measured reading reads its
// azimuth (CTsManager::ApplyStationSetup).
bool OrientOnBacksightShot(double backsightReading, const CString& stationName, const CLocation& station,
                           const CLocation& backsight, const CString& backsightName);

// A measured position stamped with the local time and the tick count, for a set-up record.
MEASURED_POSITION FreshSetupPosition();

// The standing height page alone when "TotalStation" / "StandingHeight" is null.
void AskStandingHeightIfUnset();

class CFSTsSetupWizard : public CFSWizard {
 public:
  // `helper` null for a set-up kind without one (the landmark set-up). Sets the standing
  // single-shot measuring mode.
  CFSTsSetupWizard(CTsSetupHelper* helper, double instrumentHeight, CWnd* parent = nullptr);
  ~CFSTsSetupWizard() override;

  // The station cleared while the wizard runs; the finish after the window closed; the previous
  // station put back (circle not set) when none is oriented at the end or the set-up was
  // abandoned, or cleared when none was oriented before.
  INT_PTR DoModal() override;
  // Question 32603 (abandon the set-up?): Yes ends the wizard with Cancel.
  void ConfirmCancel();

  virtual void OnFinishSetup() {}
  virtual void GetSetupResiduals(double& angle, double& horizontal, double& vertical) {
    (void)angle;
    (void)horizontal;
    (void)vertical;
  }
  virtual void SetSetupResiduals(double angle, double horizontal, double vertical) {
    (void)angle;
    (void)horizontal;
    (void)vertical;
  }
  virtual void SetWriteReport(bool write) { (void)write; }
  virtual void SetStationElevation(double elevation) { (void)elevation; }
  virtual CFSDialog* GetPointPage() { return nullptr; }

  void SetStation(const CLocation& location, const CString& name);
  void SelectStationRecord(CPointRecord* point);
  // A shot at the wizard's target height to the helper, which computes the station again.
  void AddShot(const CLocation& location, const CString& name, const CString& code, const TSOBSERVATION& observation);
  void AddAveragedShot(const CLocation& location, const CString& name, const CString& code,
                       const TSOBSERVATION& observation, const std::vector<TSOBSERVATION>& repeats);
  bool IsPointUsed(const CLocation& location) const;

  // A null target height is the stored instrument height.
  void SetOwnStationData(unsigned labelId, const CString& name, const CString& code, const MEASURED_POSITION& position,
                         double targetHeight, const CLocation& location);
  void AddStationData(unsigned labelId, const CString& name, const CString& code, const MEASURED_POSITION& position,
                      const std::vector<TSOBSERVATION>& repeats, double targetHeight, const CLocation& measured,
                      const CLocation& known);
  void InsertResectionStationData(const CString& name, const CString& code, const MEASURED_POSITION& position,
                                  double targetHeight, const CLocation& location);
  // Without a full station location, its elevation from a benchmark shot or keyed in (menu 6131,
  // asked again until one of them gives it).
  void AskStationElevation(CLocation& station);
  // With raw data on ("Output" / "RawData"): the own station record, then each record, as lines
  // of the work order's record file (averaged shots with their repeats).
  void WriteToRecordFile();
  // The helper's used shots, last first, their readings reduced by its orientation into
  // [0, 2 pi), the backsight (the orientation reference) last.
  void BuildStationData();

  const std::vector<CFSTsStationData>& StationData() const { return m_records; }
  const CFSTsStationData& OwnStationData() const { return m_own; }
  CTsSetupHelper* Helper() const { return m_helper.Get(); }

  int m_shotIndex = -1;
  CPointRecord* m_targetPoint = nullptr;
  double m_instrumentHeight;
  double m_targetHeight;
  bool m_orientAtFinish = true;
  bool m_finishPending = false;
  bool m_abandon = false;
  double m_savedHorizontal = kNullValue, m_savedVertical = kNullValue;
  double m_referenceVerticalDistance = kNullValue;
  int m_followUpChoice = 0;
  CPointRecord* m_stationPoint = nullptr;
  CLocation m_stationLocation{0, 0, kNullValue};
  CString m_stationName;

 private:
  CFSTsStationData m_own;
  std::vector<CFSTsStationData> m_records;
  ZtRefPtr<CTsSetupHelper> m_helper;
};
