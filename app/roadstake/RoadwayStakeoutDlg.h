#pragma once
// The roadway stakeout dialog: the plan and cross-section views of the current road with the two
// value bars of field work, on the station-based side-slope dialog. It stakes one of three kinds
// (a road feature, the side slope with its catch point and batter rails, the road surface) at a
// chosen station (interval mode 0) or at the station of each position (interval mode 1), and
// computes the design position of what it stakes. Its start runs the kind's preparation; what a
// position shows and what the store key stakes are the later parts of road stakeout.
//
// User-interface thread only.

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/roadstake/FeatureSelection.h"
#include "app/stakeout/StationSideSlope.h"
#include "app/ui/bars/TitleBars.h"

class CStakeReport;
class CStakeCatchPointReport;

class CRoadXSection;

// The plan distance from the position to its station-line point, positive on the left of the
// station line (through `linePoint` in `direction`), 0 on it; `reversed` turns the sign. Null
// when a point lacks x or y.
double ComputeAheadBack(const CLocation& position, double direction, const CLocation& linePoint,
                        const CLocation& stationLinePoint, bool reversed);
// The signed in/out distance along the station line between the position's station-line point
// S and the stake target X, seen from the target point T: 0 within 0.0001, minus the sum of the
// distances from T when S and X lie on both sides of T, positive when S is nearer T than X is.
// Null when a point lacks x or y.
double ComputeInOut(const CLocation& target, const CLocation& stationLinePoint, const CLocation& stake);

// The busy counter raised for the life of a choice or a store: the positions that arrive
// meanwhile are dropped.
class BusyCountScope {
 public:
  explicit BusyCountScope(int& count) : m_count(count) { ++m_count; }
  ~BusyCountScope() { --m_count; }
  BusyCountScope(const BusyCountScope&) = delete;
  BusyCountScope& operator=(const BusyCountScope&) = delete;

 private:
  int& m_count;
};

// What the roadway dialog stakes.
inline constexpr int kStakeRoadFeature = 0, kStakeBatterRail = 1, kStakeRoadSurface = 2;

// The questions about a surface target's elevation start afresh (tests; the program asks them
// once a run).
void ResetRoadSurfaceElevationQuestions();

// The title bar: the title (87 pixels), the stake mode button (17746) and the button with the
// menu text (17745).
class CFSStakeRoadTitleBar : public CFSHeightBar {
 public:
  static constexpr UINT kCmdMode = 17746, kCmdMenu = 17745;
  CFSStakeRoadTitleBar();
  ~CFSStakeRoadTitleBar() override;
  void SetButtonText(const CString& text);
  void FrameTitle(bool framed);

  CFSBitmapButton m_modeButton;
  CFSBitmapButton m_menuButton;
};

class CFSStakeoutRoadwayDlg : public CGStationBasedSideSlope {
 public:
  // Flag bits.
  static constexpr unsigned kNoTarget = 1, kRoadWasEdited = 2, kTakePendingTie = 4, kTakeAlternativeTie = 8;
  // The value kinds the bars never show here (6, 7 and 8), the position's station and offset
  // pair (0 and 1) and the dual projection's kind 5.
  static constexpr int kAlwaysExcluded = 0x1C0, kPositionKinds = 0x3, kDualKind = 0x20;
  static constexpr UINT kTextButtonOne = 6745, kTextButtonTwo = 6825, kTextNoSections = 7120;

  explicit CFSStakeoutRoadwayDlg(CWnd* parent = nullptr);
  ~CFSStakeoutRoadwayDlg() override;

  // The first position, the road, the feature settings, interval mode, the kind's preparation,
  // then the field-work loop: IDOK or IDCANCEL (2 when the dialog does not open).
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  // The tie and the road's stakeout state released, then the base's cancel.
  void OnCancel() override;
  // The title: the stake kind and the target station; the mode button by interval mode.
  void ShowIntervalCaption() override;

  void SetStakeKind(int kind);
  int GetStakeKind() const { return m_stakeKind; }
  bool IsBatterRailKind() const { return m_stakeKind == kStakeBatterRail; }
  // The value kinds the two bars may not show, a bar on kind 5 moved to the lowest free kind
  // unless the dual projection of a node feature is staked.
  void UpdateExcludedValueKinds();
  int ExcludedValueKinds() const { return m_excludedKinds; }

  // Where the stake starts in interval mode: the position's station kept within the road (off it
  // the end whose section lies nearer); without a section there station mode (6771); inside the
  // road the side slope's tie found again or the feature chosen. False (the dialog does not open)
  // when the operator cancels; false at once outside interval mode. Then the kind's preparation
  // (station, slope or feature); false stops the dialog from opening.
  virtual bool StartAtPosition(const CLocation& position);
  virtual bool PrepareStakeKind(int kind, int intervalMode);

  // ---- the stake station and slope choices ----
  // The station choice (the road alignment's station picker from the target station); the
  // target moved there; for a slope or the surface of a road without cross-sections the slope or
  // elevation choice follows (its cancel brings the station choice back). False when cancelled.
  virtual bool SelectStakeStation(int kind, bool slopeOrElevation);
  // Kind 1: the tie slope dialog on the current cross-section (a road with cross-sections) or the
  // alignment slope dialog (without); true for other kinds. `backKey` names the cancel key Back.
  bool ChooseSideSlope(int kind, bool backKey);
  // The surface slope or elevation dialog at the target; OK moves the target to its station and
  // offset. `applyOnly` moves without asking.
  bool RunSlopeOrElevationDialog(bool applyOnly, int kind);
  // The surface target at the offset on the current section (kind 2 with cross-sections): the
  // section's elevation, or where it has none the operator's keyed elevation (asked again unless
  // `keep` and the keyed elevation still serves). False when the operator cancels the entry.
  bool ComputeSurfaceTarget(double offset, bool keep);
  // The elevation entry: the keyed elevation and its source (1 keyed, 0 none); false when cancelled.
  virtual bool KeyInElevation(double& elevation, int& source);
  // The target after a station change: the surface target, or for a slope or elevation the
  // section's point with the operator's answer where the elevation is keyed or missing.
  bool UpdateSurfaceTarget(bool slopeOrElevation, double station, double offset, bool confirm);
  // The stake target position from the choice; false for a feature kind without a feature node.
  bool RefreshStakeTarget();
  // The target at a station and offset: the cross-section there, the alignment point, the
  // direction towards the target's side, the slope's side.
  void MoveToStation(double station, double offset, const CLocation& point, double elevation);
  // The road feature mode on the current cross-section with the current feature settings; OK
  // takes the selection back. The shared state is released afterwards.
  virtual bool RunSelectRoadFeatureMode();
  // The stake offset location mode on its own for the current feature.
  virtual bool RunSelectRoadFeatureOffsetMode();

  // ---- stake and store ----
  // The store key: a position measured and the stake routine of the kind run on it.
  void OnOK() override;
  void StakeAndStoreRoad(const CLocation& measured, const MEASURED_POSITION& record);
  // The road feature at the measured position: the report shown and confirmed, the store offered
  // to the extension modules, the staked point stored (its code the feature's name), the record
  // line and the work report's section; then the next station. True when a point was stored and
  // the dialog stays at its station.
  bool StakeRoadFeature(const MEASURED_POSITION& record, const CLocation& measured);
  // The road surface at the measured position, reported, offered, stored and logged as a
  // feature is; the next station after it. False: nothing stored, or the dialog moved on.
  bool StakeRoadSurface(const MEASURED_POSITION& record, const CLocation& measured);
  // The next station with the feature, the side slope's tie or the surface target found again
  // there; false (the old station kept) when there is none or the feature is lost there.
  bool AdvanceAfterStore();
  // The side slope at the measured position (the catch point, single or dual, or the batter
  // rails), then outside interval mode the next station and its tie.
  void StakeSideSlope(const MEASURED_POSITION& record, const CLocation& measured);
  // The catch point on the chosen tie of the current section for the measured position (lifted by
  // the nail offset), cut above the tie's hinge and fill at or below it; on a road without
  // cross-sections the slope plane's.
  bool FillCatchPointReport(CStakeCatchPointReport& report, const CLocation& measured, const MEASURED_POSITION& record,
                            const CLocation& designLocation, const SlopeFeatureRecord& feature, double station,
                            CLocation& found) override;
  // `a` lies farther from the road's alignment than `b` (by 0.0001 or more).
  bool IsFartherFromAlignment(const CLocation& a, const CLocation& b) const;
  // The next interval station, confirmed or changed by the operator; false (the dialog ended with
  // OK) when there is none or the operator cancels.
  bool StepToNextStakeStation(bool slopeOrElevation);
  // Before the next stake in station mode: the feature confirmed in the feature mode (found again
  // first, or chosen again where it is lost). False when the operator cancels the confirmation.
  bool ReselectFeature();

  // ---- the title bar's choices ----
  // 17745: another stake kind (6572, 6571, 6630), prepared; a failed preparation puts back the
  // kind, its target, tie and interval mode. 7120 for a feature on a road without cross-sections.
  void ChangeStakeKind();
  bool ChangeStakeKindTo(int kind);
  // 17746: station mode (6728) or interval mode (6729); station mode that cannot be prepared
  // leaves interval mode on.
  void ChangeIntervalMode();
  bool ChangeIntervalModeTo(int mode);

  // ---- keys and station stepping ----
  // '+' (the keypad's, or Shift with the plus key) and '-' step the station, '4' sets the road's
  // staking interval, '5' chooses a station, '6' the road feature again, '7' its stake offset
  // location ('4' and '5' outside interval mode); the others are the side-slope dialog's.
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  // The option menu, its items in the order of the number keys they press: the base's three,
  // the staking interval and the station (outside interval mode), then by stake kind the side
  // slope, or the feature and its stake offset location, and on a road without cross-sections
  // the slope or elevation.
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override;
  // One staking interval on (up) or back (down) from the target station, kept within the road;
  // nothing in interval mode or without an interval.
  void StationUp() { StepStation(true); }
  void StationDown() { StepStation(false); }
  // The target moved to the station; the feature found again on its cross-section (back to the
  // previous station when it cannot be), then the values for the current position.
  bool StepToStation(double station, const CLocation& position);
  // The feature found again on the current cross-section (matched by its nodes' positions, or by
  // their indexes when `byPosition` is false). Where it is lost the operator chooses: a part of
  // the projection missing opens the stake offset location mode (7427); otherwise the feature is
  // chosen again, or in station mode another station, or in interval mode the feature is set aside
  // until a later station has it again. False only without a cross-section.
  bool ValidateFeatureSelection(bool byPosition = true);
  // The road's sub-grade settings; OK takes the target's section anew, finds the feature again by
  // index, recomputes the surface target. False when cancelled.
  bool RunSubgradeSettings();
  // The plan and cross-section views' windows kept around a nested dialog and given back after.
  void SaveMapExtents();
  void RestoreMapExtents();

  // What to do with a feature lost at the station: 0 choose it again, 1 another station (station
  // mode) or set it aside (interval mode), -1 cancelled (a seam for tests).
  virtual int AskFeatureAction();

  // ---- the side slope's tie at a station ----
  // The tie to stake the side slope on at the target station: found again by name (an
  // operator's tie rebuilt at its hinge), else the operator asked (choose the tie, stake on
  // without one in interval mode, another station, the road's own nodes as ties, a tie of
  // one's own). False when there is no usable tie and the caller must ask again.
  bool ReselectCatchFeature(int kind, bool noStationPrompt, bool confirm);
  // The section at the target station made current where there is none, its ties loaded again;
  // true when it has ties. `found`: there is a section.
  bool UpdateCrossSectionAtStation(bool& found);
  // The section's ties built again; an operator's tie (unless dropped) rebuilt on them.
  bool ReloadCrossSectionTies(bool dropOverride);
  // 6 when the kept tie is found at this station again and becomes the current one, else 0.
  int RestoreKeptTie();
  bool IsCurrentTieInSection();
  // An operator's tie moved to the node nearest its old hinge on the current section; `tie` then
  // refers to the section's own tie at that hinge where there is one. False when none is made.
  bool RebuildOverrideTie(ZtRefPtr<CRoadTie>& tie);
  // Into the section's list before the first tie hinged further right (not when the list holds an
  // operator's tie already).
  void InsertTieByHinge(const ZtRefPtr<CRoadTie>& tie);
  ZtRefPtr<CRoadTie> GetFirstOverrideTie() const;
  ZtRefPtr<CRoadTie> GetFirstEditedTie() const;
  // The current tie dropped with the tie bits and the road's own-node ties.
  void ReleaseFeatureSelection();
  // The tie mode on the current section until it ends with a tie (61 for an empty list); the
  // first tie of the list becomes the current one.
  bool DefineOverrideTie();
  // A copy of the node of the section's first or second list within 0.15 of the mean node spacing
  // of `node`, the nearest in offset plus elevation of several; null when none.
  ZtRefPtr<CRoadXSectionNode> FindOverrideHingeNode(const CRoadXSectionNode& node, bool secondList);
  // The side slope's tie found again on the current section (by name, or rebuilt for an
  // operator's tie); false when it is not there.
  bool RematchSelectedTie();
  // A copy of the segment moved so that its hinge-end node (the first for side 1, the last for
  // side 0) lies on `hinge`; a segment without nodes comes back as it is.
  ZtRefPtr<CRoadXSectionTieSegment> FitTieSegment(int side, const ZtRefPtr<CRoadXSectionTieSegment>& segment,
                                                  const CLocation& hinge) const;
  // The two tie menus: action 0 to 6 (6 cancelled).
  int AskTieActionWithTies();
  int AskTieActionWithoutTies();
  // The road's own nodes serve as ties ("the road's tie flag"), set and cleared around a reload:
  // the road's stakeout flag follows it, so that its cross-sections classify their nodes so.
  void SetRoadNodeTies(bool on);
  bool m_roadNodeTies = false;

  // ---- the position flow ----
  // For each position: its station and offset, the target station in interval mode, the values
  // of the stake kind (a road feature, the road surface; the side slope's are still to come).
  void UpdateFromPosition(const CLocation& position) override;
  void RefreshForPosition(const CLocation& position) override { UpdateFromPosition(position); }
  void ComputeStationOffset(const CLocation& position);
  // The start of each position's pass: the catch point and hinge cleared, the slope's side from
  // the position where it follows the operator.
  void BeginPositionUpdate(const CLocation& position);
  // An alignment-only road's slope at the target: the side slope's, or the surface's defined
  // slope with the target's elevation on it.
  void DefineAlignmentSlopeAtTarget();
  void UpdateCrossSectionView(const CLocation& position);
  void ShowRoadFeatureValues(const CLocation& position);
  void ShowRoadSurfaceValues(const CLocation& position);
  // The side slope's values: the catch point of the chosen tie (or of the alignment's slope) for
  // the position within a quarter turn of the slope's direction and 4 m of the station line;
  // navigation to the hinge from far away, to the station line, or to the catch point.
  void ShowBatterRailValues(const CLocation& position);
  // The slope plane at a station: the chosen tie's hinge on the cross-section there, or the
  // alignment's slope from its surface point.
  void DefineSlopeAtStation(double station, double offset);
  // On a road with cross-sections the chosen tie's catch point for the position.
  bool FindCatchPoint(const CLocation& position, CLocation& catchPoint, double& slopeElevation) override;

  // ---- the map drawing ----
  // Plan: the station line (a grey ray), the cross-section in purple and the stake target in
  // green; near the target (a fixed extent) the target with its distance from the position.
  void ClearPlanMapObjects() override;
  // Cross-section: the road feature's projection (red, the dual projection's reference blue) or
  // the surface target.
  void ClearSectionMapObjects() override;
  // The cross-section's nodes in purple (the chosen tie's part up to its hinge); without a
  // section the side slope's hinge and its line to the target point.
  void DrawCrossSectionOnPlan(const CRoadXSection* section);
  void DrawFeatureProjection();
  // The side slope in the cross-section view: the hinge, the tie's slopes (or the alignment's
  // slope rays), the ground marks and, `withPosition`, the way from the position to the catch
  // point; for the surface of an alignment-only road its defined slope to the target.
  void DrawSectionObjects(bool withPosition) override;
  // The tie's cut slope red and its fill slope blue, the open span a ray.
  void DrawTieSlopes(const CRoadTie& tie);
  // The surface target and, under the position, the surface span and the way to it.
  void DrawSurfaceSection(const CLocation& position);
  // The design of an alignment-only road at the target `target` (offset, elevation): the centre
  // elevation with the sub-grade, the keyed elevation, vertical distance or slope to the target.
  void DrawAlignmentSlope(const CLocation& target, bool withSlopeLine);
  // The station line's direction on the plan from `from`.
  double StationLineDirection(const CLocation& from) const;
  // The target is marked in the section view: interval mode, or the target's own section shown.
  bool IsTargetMarked() const;

  // ---- the design position ----
  // The design position of the current stake, world or cross-section coordinates (the latter
  // for a road feature only); null in x, y and z when there is none.
  void GetRoadDesignPosition(bool world, CLocation& out);
  void GetFeaturePosition(CLocation& out, bool world, bool secondProjection);
  void ApplyHorizontalOffset(CLocation& out, const CLocation& sectionPoint, bool secondProjection,
                             double horizontalOffset);
  // The surface point at the target station and offset of a road that is only an alignment.
  void GetAlignmentSurfacePosition(CLocation& out);
  // 0 when the current tie's hinge lies left of the centre line, else 2; false without a tie.
  bool GetTieSide(int& side) const;
  static void GetTieHingePoint(CLocation& out, CRoadTie& tie, const CRoadXSection& section);

  // ---- the base's operations ----
  bool IsCatchPointTarget() override { return IsBatterRailKind(); }
  bool AcceptStation(bool withInterval, double station, double offset) override;
  bool StepStationForward() override { return StepStation(true); }
  bool StepStationBack() override { return StepStation(false); }
  bool StakeBatterRailAndStore(const MEASURED_POSITION& record, const CLocation& measured, double station,
                               const CLocation& designLocation, const SlopeFeatureRecord& feature) override;

  // The value kinds of the two bars kept from one roadway dialog to the next (4 and 0 at first).
  static void GetValueBarMemory(int& first, int& second);
  static void SetValueBarMemory(int first, int second);

  CFSStakeRoadTitleBar m_titleBar;
  CString m_buttonTextOne, m_buttonTextTwo;
  bool m_keyedElevationInUse = false;
  ZtRefPtr<CRoadXSection> m_crossSection;
  bool m_intervalSettingsActive = false;
  ZtRefPtr<CStakeoutFeatureSettingItems> m_intervalSettings;
  ZtRefPtr<CStakeoutFeatureSettingItems> m_featureSettings;
  int m_elevationSource = 2;  // 0 none, 1 the keyed elevation, 2 the road's
  double m_keyedElevation = kNullValue;
  CLocation m_tieHinge{0, 0, kNullValue};
  ZtRefPtr<CRoadTie> m_tie, m_pendingTie, m_alternativeTie;
  unsigned m_flags = 0;
  SlopeSetting m_cutSlope, m_fillSlope;
  bool m_slopeOnLeft = true;
  bool m_sectionZoomPending = false;
  struct SavedExtent {
    double left = kNullValue, right = kNullValue, top = kNullValue, bottom = kNullValue;
    bool rotates = true;
  };
  SavedExtent m_savedExtents[2];
  bool m_sectionExtentMissing = false;
  // The chosen stake station's point on the alignment and the section line's azimuth there,
  // pointing to the target's side.
  CLocation m_targetPoint{kNullValue, kNullValue, kNullValue};
  double m_directionAngle = kNullValue;
  CLocation m_stakeTarget{kNullValue, kNullValue, kNullValue};
  // The position against the road: the station and offset shown, the position's own, the
  // direction towards the target's side, where the position's line meets the target's station
  // line and how far ahead or back of it the position lies.
  double m_displayStation = kNullValue, m_displayOffset = kNullValue;
  double m_positionStation = kNullValue, m_positionOffset = kNullValue;
  double m_offsetDirection = 0.0;
  CLocation m_stationLinePoint{kNullValue, kNullValue, kNullValue};
  double m_aheadBack = 0.0;
  // The values shown last, which the stake routines read back.
  double m_shownInOut = kNullValue, m_shownCutFill = kNullValue, m_shownDesignElevation = kNullValue;

 protected:
  // The road and its cross-sections as the document has them (seams for tests).
  virtual bool EnsureRoad();
  virtual bool RoadHasCrossSections();
  // The dialogs of the choices (seams for tests): the station picker, the tie slope dialog, the
  // alignment slope dialog and the surface slope or elevation dialog; IDOK or IDCANCEL.
  virtual bool RunStationChoice(double& station, double& offset, CLocation& point);
  virtual INT_PTR RunChoiceDialog(CDialog& dialog) { return dialog.DoModal(); }
  // A numbered menu with a title and a prompt: the item chosen (from 1), 0 when cancelled (a seam
  // for tests).
  virtual int RunActionMenu(UINT title, UINT prompt, const std::vector<UINT>& items);
  // The tie mode dialog on the shared override-tie settings: IDOK or IDCANCEL (a seam for tests).
  virtual INT_PTR RunTieModeDialog();
  // The road's section at a station, null where it has none.
  ZtRefPtr<CRoadXSection> RoadSectionAt(double station) const;
  // The current section's point at the offset (its centre for none); null without one.
  CLocation SectionPointAtOffset(double offset) const;
  // The report confirmed by the operator (a seam for tests): true to store.
  virtual bool ConfirmReport(CStakeReport& report, UINT caption);
  // Batter rails off the staked station: the operator agrees to move to the measured one.
  virtual bool ConfirmOffStation(bool stationKnown);
  // The stake placement settings (and the grade marks) as the shell asks them before a stakeout;
  // false when the operator cancels.
  virtual bool OfferStakeSettings(bool gradeMarking);
  void OnDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool StepStation(bool up);
  bool RunFeatureSelection(CDialog& dialog);
  // The mode on `record`: OK puts the operator's choice into it, a cancel leaves it as it was.
  bool RunFeatureSelection(CDialog& dialog, const ZtRefPtr<CStakeoutFeatureSettingItems>& record);
  bool RunFeatureModeOn(const ZtRefPtr<CStakeoutFeatureSettingItems>& record);
  bool RunOffsetModeOn(const ZtRefPtr<CStakeoutFeatureSettingItems>& record);
  // A copy of `record` found again on the current cross-section; `incomplete` when its feature
  // node was found but its base node or a projection segment was not.
  ZtRefPtr<CStakeoutFeatureSettingItems> ResolveOnSection(const ZtRefPtr<CStakeoutFeatureSettingItems>& record,
                                                         bool byPosition, bool& resolved, bool& incomplete);
  // The resolved copy made the current feature.
  bool TakeResolvedFeature(const ZtRefPtr<CStakeoutFeatureSettingItems>& work);
  // A feature lost in station mode: the stake offset location completed (a part of the projection
  // missing), the feature chosen again, or another station; false for another station.
  bool ChooseLostFeature(const ZtRefPtr<CStakeoutFeatureSettingItems>& work, bool incomplete);
  int m_stakeKind = kStakeRoadFeature;
  int m_excludedKinds = kAlwaysExcluded;
};
