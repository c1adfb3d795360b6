#pragma once
// The machine measure-up: points on a construction machine measured with a robotic instrument
// (reflectorless, or to an active target found by its id) into the instrument's own record, from
// which the machine's control system learns the machine. The picture with its measure points,
// the page that measures and checks them, the wizard that runs a machine kind's procedures and
// writes the record back after each, and the transfer page that hands the instrument to the
// machine. Nothing is kept in the program's files.
//
// User-interface thread only.

#include <vector>

#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsNetworkList.h"
#include "app/ui/bars/Toolbar.h"
#include "app/ui/dialogs/FSDialog.h"
#include "app/ui/dialogs/Wizard.h"
#include "libs/stationlink/export/Stationlink.h"

// The picture of a machine with its measure points; a tap within 10 pixels selects a point.
class CFSMeasureUpCtrl : public CWnd {
 public:
  struct MeasureUpPoint {
    int x = 0, y = 0;  // the icon's centre, client pixels
    bool measured = false;
    bool byTargetId = false;  // to an active target by its id (type 11), else reflectorless (8)
    int targetId = -1;
    bool ok = true;
    TSOBSERVATION observation;
  };
  static constexpr int kSelectPixels = 10;
  static constexpr double kPairDistance = 0.2;

  explicit CFSMeasureUpCtrl(UINT pictureId = 0);
  void SetMeasureKey(CFSToolbarButton* key, CFSToolbar* bar);
  void AddPoint(int x, int y, bool byTargetId);
  // Into the selected point; a target id above 0 replaces the point's. The selection goes.
  void StoreMeasurement(int targetId, const TSOBSERVATION& observation);
  bool AllMeasured() const;
  bool AllOk() const;
  void SetAllOk();
  // The first failing pair of the first `count` points (-1: all): closer than 0.2 m (15378), or
  // both by target id with one id (15377); both flagged. False with the message on a failure.
  bool CheckPairs(CString& message, int count = -1);
  // True (a failure) with 15378 when points i and j lie closer than 0.2 m.
  bool CheckPairDistance(int i, int j, CString& message);
  // The first point within 10 pixels of `at` becomes the selected one (true); else nothing.
  bool SelectAt(POINT at);
  int Selected() const { return m_selected; }
  std::vector<MeasureUpPoint>& Points() { return m_points; }
  const std::vector<MeasureUpPoint>& Points() const { return m_points; }

  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  void EnableMeasureKey(bool enable);
  UINT m_pictureId;
  std::vector<MeasureUpPoint> m_points;
  int m_selected = -1;
  CFSToolbarButton* m_measureKey = nullptr;
  CFSToolbar* m_keyBar = nullptr;
};

// A point's position in a frame with the instrument at the origin (the reduced horizontal angle
// as a direction): x = HD cos HA, y = HD sin HA, z = VD.
CLocation ObservationToLocalPoint(const TSOBSERVATION& observation);
// The distance from p to the segment a-b (clamped to its ends); 0 when a and b coincide.
double DistanceToSegment3D(const CLocation& p, const CLocation& a, const CLocation& b);
// An observation entry of the record: reduced horizontal angle, zenith angle, slope distance.
void CopyObservationAngles(const TSOBSERVATION& observation, TS_OBSERVATION& entry);
// The target of a point (11 by target id, else 8): the target settings, the manual-shot EDM mode
// and, for an active target, its id scanned and the servo on. The id found (-1 or 0 when none).
int SelectMeasureUpTarget(int targetType);

class CFSMeasureUpWizard;

// A measure-up page: the machine's picture (2753) with its points, the measure (17184) and laser
// (17185) keys; the instrument's target settings, servo, DR, laser and manual-shot EDM mode saved
// when it opens and put back when it closes.
class CFSMeasureUpDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20754;
  static constexpr int kPictureControl = 2753;
  static constexpr UINT kCmdMeasure = 17184, kCmdLaser = 17185;
  static constexpr UINT kMeasureBitmap = 14463, kLaserOnBitmap = 14464, kLaserOffBitmap = 14465;

  CFSMeasureUpDlg(CFSMeasureUpWizard& wizard, UINT pictureId);
  ~CFSMeasureUpDlg() override;
  BOOL OnInitDialog() override;
  int GetNextPageId() override;
  bool Validate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Every point measured (15374) and none flagged (15375).
  virtual bool CheckComplete();
  // The points' pair check (machine pages add their rules).
  virtual bool CheckGeometry();
  void OnMeasure();
  void OnLaser();

  CFSMeasureUpCtrl m_control;

 protected:
  void OnDestroy() override;

 public:
  // The machine page defines its points here (after the instrument's state was saved).
  virtual void DefinePoints() {}

 protected:
  void RefreshLaserKey();
  CFSMeasureUpWizard& m_wizard;

 private:
  struct SavedState {
    int prismType = 0, prismMode = 0, prismId = 0, edmMode = 0;
    bool servo = false, dr = false, laser = false;
  };
  SavedState m_saved;
  bool m_stateSaved = false;
  CFSBitmapButton m_measureKey, m_laserKey;
};

// The measure-up of one machine kind: the record read once (a record that cannot be read ends
// the measure-up before anything can be written), then the procedures chosen until the transfer;
// the record written back after each procedure that ends with OK.
class CFSMeasureUpWizard : public CFSWizard {
 public:
  CFSMeasureUpWizard();
  // Runs the whole measure-up; -1.
  INT_PTR DoModal() override;

  virtual void InitRecord() {}
  // The next procedure; negative ends the measure-up.
  virtual int ChooseProcedure() { return 0; }
  virtual void BuildPages(int procedure) { (void)procedure; }
  virtual int GetTransferId() { return 0; }

  SCRATCHPADDATA m_record{};
  bool m_laser = false;

 protected:
  // One procedure's pages shown; its result.
  virtual INT_PTR RunProcedure();
};

// The last page: the machines' radio networks, then the transfer.
class CFSMeasureUpNetworkRadioListDlg : public CFSNetworkRadioListDlg {
 public:
  using CFSNetworkRadioListDlg::CFSNetworkRadioListDlg;
  BOOL OnInitDialog() override;
  bool Validate() override;
};

// The atmosphere written into a fresh read of the record (15372 without a measured block, 7071
// when the write is refused); false ends the transfer.
bool WriteMeasureUpAtmosphere();
// Start-up mode 2 (7075 when refused; the transfer goes on), the connection released and the
// driver stopped when it was taken, 7076 (Bluetooth) or 6797.
void HandOverToMachineControl();
// After a pause, the atmosphere and the hand-over, then the driver started again.
bool TransferMeasureUp();
