#pragma once
// The set-up on a landmark, for a site without control points or coordinate system: a station at
// assumed coordinates (north 5000, east 1000, elevation 100 in project units) oriented on an
// assumed reference 100 m north of it (south when the site's "Units" / "Azimuth" is 2 or 4), and
// the station elevation derived from a shot to a benchmark of known elevation.

#include "app/foundation/values/Location.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsSetupWizard.h"
#include "app/ui/dialogs/TextViewers.h"

struct TSOBSERVATION;

// The landmark's default position in metres.
CLocation DefaultLandmarkPosition();
// The assumed reference: the station's east and elevation, 100 m north or south.
CLocation LandmarkReferencePoint(const CLocation& station);
// The provisional set-up on the landmark (station 5817, reference 8000): with `setCircle` the
// circle is set so that the present pointing reads the reference's azimuth, else the set-up
// only comes into force.
bool ApplyLandmarkSetup(const CLocation& station, bool setCircle);
// Trigonometric heighting: the station elevation from a reduced shot to a benchmark, the shot's
// point taken from an assumed station at the benchmark's elevation with these heights; null
// when the shot has no distances.
double BenchmarkStationElevation(const TSOBSERVATION& shot, double benchmarkElevation, double instrumentHeight,
                                 double targetHeight);

// The station elevation from a shot to a benchmark (its elevation keyed in or taken from a
// control point with one), with the wizard's target height and, when the section is shown, the
// instrument height in its kind. OK measures; a failed shot keeps the dialog. The result goes to
// the wizard as a benchmark record (7081).
class CFSTsMeasureBenchmarkDlg : public CFSTargetInfoDlg {
 public:
  static constexpr UINT kTemplateId = 20699;
  static constexpr int kBenchmarkEdit = 1020, kPickButton = 1001, kAverageBox = 1069;
  static constexpr int kHeightEdit = 2505, kKindButton = 1002, kKindLabel = 2546;

  CFSTsMeasureBenchmarkDlg(CFSTsSetupWizard& wizard, bool instrumentHeightSection, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  double m_stationElevation = kNullValue;  // the result
  double m_benchmarkElevation = 0.0;
  int m_averageBox = 0;
  CTsInstrumentHeightField m_heightField{kHeightEdit, kKindButton, kKindLabel};

 private:
  CFSTsSetupWizard& m_wizard;
  bool m_heightSection;
};

class CFSTsLandmarkSetupWizard;

// The landmark: a free name, north, east and elevation (the defaults above), and the elevation
// measured from a benchmark (1001). Next sets the instrument up on it and stores it as a control
// point named in the point information.
class CFSTsAddLMPtDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20702;
  static constexpr int kNameEdit = 1000, kNorthEdit = 1010, kEastEdit = 1011, kElevationEdit = 1020;
  static constexpr int kMeasureElevationButton = 1001;

  explicit CFSTsAddLMPtDlg(CFSTsLandmarkSetupWizard& wizard);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool SaveData() override;

  CString m_name;
  CLocation m_position;
  bool m_elevationMeasured = false;

 private:
  void MeasureElevation();
  CFSTsLandmarkSetupWizard& m_wizard;
};

class CFSTsLMSetupFinishedDlg : public CFSHelpTextDlg {
 public:
  CFSTsLMSetupFinishedDlg();
  bool LoadData(bool forward) override;
};

class CFSTsLandmarkSetupWizard : public CFSTsSetupWizard {
 public:
  explicit CFSTsLandmarkSetupWizard(CWnd* parent = nullptr);
  void OnCancel() override { ConfirmCancel(); }

  CFSHelpTextDlg m_introPage;
  CFSTsAddLMPtDlg m_pointPage;
  CFSTsLMSetupFinishedDlg m_finishedPage;
  CString m_stationCode;
};

// Runs the landmark wizard; true when the station is oriented at the end (then the follow-up and,
// unless skipped, the standing height).
bool RunLandmarkSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp);
