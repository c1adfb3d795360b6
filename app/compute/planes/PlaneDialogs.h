#pragma once
// The level plane's dialog: the plane's elevation (typed, taken from a point or measured with the
// total station) and its offset typed without its sign, the up and down radios enabled only while
// the offset is not 0; OK gives the plane the elevation and the signed offset.
//
// The plane kind menu: level, sloping or three-point.
//
// The sloping plane's point dialog: its origin or its second point tapped, listed or measured
// (a tap on the point already there takes it off), the origin in blue and the second point in
// green with the line between them; an origin without elevation is completed in the point
// editor before it is taken.
//
// The sloping plane's dialog: its origin (a point of the site, by name), its direction and grade
// from a second point or typed (typing drops the second point) and its two cross slopes in
// percent, the left and right fields exchanged for the counter-clockwise direction displays; the
// inputs only once there is an origin. OK keeps the plane in the work order.
//
// The three-point plane's dialog: points A, B and C tapped on the plan, chosen from the list or
// measured, marked in blue with their names; a tap on a point already taken takes it off again.
// OK keeps the plane in the work order, unless the points lie on one line in plan, which would
// give no slope at all (refused with 46500, the dialog stays open), or while a point is missing
// (46501).
//
// User-interface thread only.

#include "app/fieldwork/PickMeasurePointDlg.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"

#include "app/stakeout/SlopeDialogs.h"

class FSLevelPlane;
class FSSlopingPlane;
class FSThreePointPlane;

class CFSSelectPlaneTypeDlg : public CFSAutoMenuDlg {
 public:
  CFSSelectPlaneTypeDlg();
  BOOL OnInitDialog() override;
  // 0 level, 1 sloping, 2 three-point once an item is chosen.
  int PlaneKind() const { return GetChosenValue() - 1; }
};

class FSSelectSlopingPlanePointsDlg : public FSPickMeasurePointDlg {
 public:
  enum Which : int { kTarget = 1, kOrigin = 2 };

  FSSelectSlopingPlanePointsDlg(CWnd* parent, unsigned titleText, Which which, const CString& originName,
                                const CLocation& origin, const CString& targetName, const CLocation& target);

  BOOL OnInitDialog() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void ShowPickedPoint() override;
  void ClearPickedPoint() override;

  Which m_which;
  CString m_originName, m_targetName;
  CLocation m_origin, m_target;

 protected:
  void OnOK() override;

 private:
  // The base's pick as the point being chosen.
  void TakePick();
  // An origin without elevation edited until it has one; false when the operator gives up.
  bool CompleteOriginElevation();

  unsigned m_titleText;
};

class FSDefineSlopingPlaneDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14032;
  static constexpr int kOriginLabel = 2742, kOriginButton = 1000, kTargetButton = 1002, kDirectionEdit = 1004,
                       kLeftCrossEdit = 1008, kRightCrossEdit = 1009, kDirectionLabel = 2566, kLeftLabel = 2569,
                       kRightLabel = 2570;
  static constexpr UINT kDirectionFormatButton = 5400;
  static constexpr unsigned kNoOriginText = 6366;

  explicit FSDefineSlopingPlaneDlg(FSSlopingPlane& plane, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // A page is left only with an origin (6366).
  bool SaveData() override;
  void OnOK() override;
  // The origin by the site's point of that name; the direction and grade again with a second point.
  void LookUpOrigin(const CString& name);

  CString m_originName, m_targetName;
  CLocation m_origin, m_target;
  double m_direction;
  int m_slopeDisplayUnits;
  double m_leftCrossSlope, m_rightCrossSlope;
  SlopeEntryGroup m_grade;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ChoosePoint(FSSelectSlopingPlanePointsDlg::Which which);
  // The direction shown as an azimuth or a quadrant bearing, from the arrow's menu.
  void ChooseDirectionFormat();
  // The direction and grade from the origin to the second point.
  void FromTwoPoints();
  void EnableInputs();

  FSSlopingPlane& m_plane;
  ZtBitmap m_arrowPicture;
  std::unique_ptr<CFSButton> m_directionButton;
};

class FSDefineLevelPlaneDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14029;
  static constexpr int kSaveAsDesignCheck = 1069, kElevationEdit = 1000, kOffsetEdit = 1001, kUpRadio = 1032,
                       kDownRadio = 1033, kMeasureButton = 2561, kPointButton = 2562;
  static constexpr unsigned kFieldChangedKey = 135;

  explicit FSDefineLevelPlaneDlg(FSLevelPlane& plane, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnOK() override;

  double m_elevation;
  double m_magnitude;  // the offset without its sign
  int m_saveAsDesign = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableRadios(bool enable);
  void ElevationFromInstrument();
  void ElevationFromPoint();

  FSLevelPlane& m_plane;
  CBaseButton m_up, m_down, m_saveCheck;
  CFSUnitValueEdit m_elevationEdit, m_offsetEdit;
  unsigned m_rememberedKey = 0;
};

class FSDefineThreePointPlaneDlg : public FSPickMeasurePointDlg {
 public:
  // Ends the dialog with its own code (the caller's way back to the plane type).
  static constexpr UINT kCmdChangePlane = 17186;
  static constexpr UINT kCmdFinish = 1877;
  static constexpr unsigned kTitleText = 6362, kCollinearText = 46500, kMissingPointsText = 46501;

  explicit FSDefineThreePointPlaneDlg(FSThreePointPlane& plane, CWnd* parent = nullptr);
  ~FSDefineThreePointPlaneDlg() override;

  BOOL OnInitDialog() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  // Marks A, B and C; the OK key finishes once all three are there (in the plane wizard: leads
  // on to the offset page), else measures.
  void ShowPickedPoint() override;
  void ClearPickedPoint() override;
  void MeasurePoint() override;
  // A point keyed in: the stakeout points' list opens; the newest point it gained is offered.
  void OnMeasureButton() override;

  // A point offered by a tap or the list: the first of A, B, C at its position is taken off;
  // else it fills the first unset one; with all three set nothing changes.
  void OfferPoint(const CLocation& position, const CString& name);

  // The three points are set, with heights, and not on one line in plan; else the message why.
  bool PointsMakeAPlane();

  const CLocation& Point(int index) const { return m_points[index]; }
  const CString& PointName(int index) const { return m_names[index]; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  bool AllPointsSet() const;
  // Takes the base's pick (a measured or listed point) into the slots and clears it.
  void TakeBasePick(bool toggle);

  FSThreePointPlane& m_plane;
  CLocation m_points[3];
  CString m_names[3];
};
