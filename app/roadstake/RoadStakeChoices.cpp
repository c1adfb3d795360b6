// The roadway dialog's choices before and while it stakes: the stake station, the side slope
// and the slope or elevation of an alignment-only road.

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/roadstake/RoadFeatureModeDlgs.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/SlopeOrElevationDlg.h"
#include "app/roadstake/TieSlopeDlg.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/stakeout/RoadSubgradeDlgs.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/MessageDlg.h"

namespace {

// kTextNoSection is the message for a station without a cross-section, kTextNothingToChoose the
// one shown when a feature is to be picked there.
constexpr UINT kTextBack = 5032, kTextNoSection = 7957, kTextAlignmentSlope = 40508, kTextNoPoint = 6771,
               kTextNothingToChoose = 7958;
// Tolerance for being on the line. A target offset or a node position smaller than this counts as
// lying on the alignment and takes the right side, so -0.00005 is not yet left.
constexpr double kZero = 0.0001;

// Only the label of the key changes. Pressing it still ends the dialog without IDOK, which the
// callers take as a step back or a cancel. A dialog without a key bar or a cancel key is left as
// it is.
void NameCancelKeyBack(CFSDialog& dialog) {
  if (CKeyBar* keys = dialog.GetKeyBar(); keys && keys->m_pCancelKey) keys->m_pCancelKey->SetTextById(kTextBack, FALSE);
}

}  // namespace

// Brings the dialog from a stake kind to a complete target by asking for whatever is still
// missing: the station, then the slope or tie, then the road feature. Returns false when a needed
// answer is cancelled and there is no earlier question to return to. The busy count stays raised
// for the whole run, on each way out.
bool CFSStakeoutRoadwayDlg::PrepareStakeKind(int kind, int intervalMode) {
  BusyCountScope busy(m_busyCount);
  const CRoadEngine* road = GetCurrentRoadEngine();
  const bool sections = RoadHasCrossSections();
  // Each turn waits for an answer of the operator; a cancelled choice ends it or asks again.
  for (;;) {
    // In interval mode 1 a feature or a tie needs some section to be chosen from before there is a
    // station, so the section at one road end stands in. A section that is already set is kept.
    if (!m_crossSection && GetIntervalMode() == 1 && (kind == kStakeRoadFeature || (kind == kStakeBatterRail && sections))) {
      if (!road) return false;
      // The section of the nearer road end (the last of equal ones).
      const ZtRefPtr<CRoadXSection> first = RoadSectionAt(road->GetStartStation());
      const ZtRefPtr<CRoadXSection> last = RoadSectionAt(road->GetEndStation());
      // Without a section at either end there is nothing to choose from, so the preparation ends
      // here.
      if (!first && !last) return false;
      const CLocation here = GetGlobalMap().GetCurrentPosition();
      if (first && last)
        m_crossSection = Distance2D(first->GetOrigin(), here) < Distance2D(last->GetOrigin(), here) ? first : last;
      else
        m_crossSection = first ? first : last;
    }
    // This tests the parameter, not GetIntervalMode(), because the feature step at the end of the
    // loop sets it to 0 to bring the station question round again.
    if (intervalMode == 0) {
      if (!SelectStakeStation(kind, kind == kStakeRoadSurface || (kind == kStakeBatterRail && !sections))) return false;
      if (!m_crossSection) {
        // The chosen station has no section, which these kinds need, so the loop starts over with
        // the station question. Only a cancelled station choice then ends it.
        if (kind == kStakeRoadFeature || (kind == kStakeRoadSurface && sections)) continue;
        // A road without cross-sections is finished here: SelectStakeStation has already moved to
        // the station and refreshed the target.
        if (kind == kStakeRoadSurface) return true;
      }
    }
    if (intervalMode == 1 && kind == kStakeBatterRail && !sections && !RunSlopeOrElevationDialog(false, kind)) return false;
    if (kind == kStakeBatterRail && sections) {
      // The flags are remembered before the tie bits are cleared, so that a failed selection can
      // put them back.
      const unsigned kept = m_flags;
      if (intervalMode != 1) m_flags &= ~(kRoadWasEdited | kTakePendingTie | kTakeAlternativeTie);
      // The preparation's own loop asks for another station.
      while (!ReselectCatchFeature(kind, true, true)) {
        // Takes each bit from the remembered flags except kNoTarget, which comes from the current
        // ones. If the selection set kNoTarget and the pending tie bit was on before, both are on
        // afterwards.
        m_flags = (kept & ~kNoTarget) | (m_flags & kNoTarget);
        if (intervalMode == 1) return false;
        if (!SelectStakeStation(kind, false)) return false;
      }
    } else if (kind == kStakeBatterRail) {
      const unsigned kept = m_flags;
      // Cancelling the slope dialog leads back to the station choice, and cancelling that one ends
      // the preparation.
      while (!ChooseSideSlope(kind, !sections)) {
        // The tie bits as they were; the missing target stays marked.
        m_flags = (kept & ~kNoTarget) | (m_flags & kNoTarget);
        if (intervalMode == 1 && sections) return false;
        if (!SelectStakeStation(kind, !sections)) return false;
      }
    }
    // A feature can only be staked once a node has been chosen. The feature dialog opens here only
    // while there is none, so an earlier choice survives a new preparation.
    if (kind == kStakeRoadFeature && (!m_featureSettings || !m_featureSettings->featureNode)) {
      if (!RunSelectRoadFeatureMode()) {
        if (intervalMode == 1) return false;
        // Makes the next turn ask for the station even if the caller passed another mode, so that
        // a cancelled feature choice works as one step back.
        intervalMode = 0;
        continue;
      }
    }
    RefreshStakeTarget();
    return true;
  }
}

// Hands the station question to the stakeout services. The station, offset and point are filled in
// for the caller, while linePoint is needed by the call only and dropped.
bool CFSStakeoutRoadwayDlg::RunStationChoice(double& station, double& offset, CLocation& point) {
  const ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment();
  if (!road) return false;
  CLocation linePoint;
  return marvek::stakeout::StakeoutServicesInUse().SelectStationAndInterval(*road, station, offset, point, linePoint,
                                                                           m_keyPointOptionA != 0,
                                                                           m_keyPointOptionB != 0);
}

// Asks for a station and moves there, repeating until the target can be placed or the operator
// cancels. With slopeOrElevation set, a road without cross-sections also gets its slope or
// elevation question.
bool CFSStakeoutRoadwayDlg::SelectStakeStation(int kind, bool slopeOrElevation) {
  BusyCountScope busy(m_busyCount);
  // The position before the first question, to which a station that cannot be used falls back.
  const double startStation = m_reference.station, startOffset = m_reference.offset;
  const CLocation startPoint = m_targetPoint;
  const bool sections = RoadHasCrossSections();
  for (;;) {
    // The question works on copies, so cancelling it on the first turn leaves m_reference
    // untouched. A null offset is offered as 0.0, while a null station is passed on as null.
    double station = m_reference.station, offset = IsValidValue(m_reference.offset) ? m_reference.offset : 0.0;
    CLocation point(kNullValue, kNullValue, kNullValue);
    if (IsValidValue(station))
      if (const ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment())
        road->PointAtStationOffset(point, station, 0.0, GetDocument(), nullptr);
    if (!RunStationChoice(station, offset, point)) return false;
    // The move comes before the checks below, because they depend on the section and target it
    // sets.
    MoveToStation(station, offset, point, kNullValue);
    // The surface of a road with cross-sections needs a target where the station has a section
    // (a station without one is asked again by the preparation), and an elevation there.
    bool placed = !(kind == kStakeRoadSurface && sections && m_crossSection) || m_stakeTarget.IsValid();
    if (placed) placed = UpdateSurfaceTarget(kind == kStakeRoadSurface || (kind == kStakeBatterRail && !sections),
                                             station, offset, false);
    if (!placed) {
      // Going back needs a valid earlier station and interval mode 0. Otherwise the choice fails
      // at once.
      if (!IsValidValue(startStation) || GetIntervalMode() != 0) return false;
      // The earlier position is restored before asking again, so the next question offers the old
      // station rather than the refused one.
      MoveToStation(startStation, startOffset, startPoint, kNullValue);
      continue;
    }
    if (slopeOrElevation && (kind == kStakeBatterRail || kind == kStakeRoadSurface) && !sections &&
        !RunSlopeOrElevationDialog(false, kind))
      continue;
    return true;
  }
}

// Moves the stake to a station and offset and derives the rest from them: centre point, direction,
// side, section, ties and target. The target point comes from the road engine, whatever point is
// passed. RunSlopeOrElevationDialog passes m_targetPoint itself by reference, so reading point
// after the reset below would give nulls.
void CFSStakeoutRoadwayDlg::MoveToStation(double station, double offset, const CLocation& point, double elevation) {
  (void)point;
  (void)elevation;
  // The operator's tie (or else an edited one) carried over to the new section.
  ZtRefPtr<CRoadTie> ownTie = GetFirstOverrideTie();
  // An edited tie is looked for only where no override tie exists, and before the section is
  // exchanged. Only the fact that there is one is kept.
  const bool edited = !ownTie && GetFirstEditedTie();
  m_reference.station = station;
  m_reference.offset = offset;
  // Emptied first, so that a station the engine cannot place leaves nulls and not the values of
  // the former station.
  m_targetPoint = CLocation(kNullValue, kNullValue, kNullValue);
  m_directionAngle = kNullValue;
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (road && IsValidValue(station)) {
    CLocation centre;
    double direction = kNullValue;
    if (road->PointAtStation(station, centre, direction)) {
      m_targetPoint = centre;
      // A negative offset beyond the tolerance lies left: the direction is turned by half a circle
      // and the side becomes 0, otherwise 2. An offset of -3.5 with direction 0.5 gives about 3.64
      // and side 0.
      const bool left = IsValidValue(offset) && offset < 0 && std::fabs(offset) >= kZero;
      m_directionAngle = left ? NormalizeAngle(direction + kPi) : direction;
      m_slope.side = left ? 0 : 2;
    }
    // A road without cross-sections gets a null section here, which the other methods read as
    // nothing to choose from or draw.
    m_crossSection = RoadHasCrossSections() ? RoadSectionAt(station) : nullptr;
  }
  // The override tie is inserted only if it could be rebuilt. An edited tie is matched again only
  // for the batter rail.
  if (ownTie && RebuildOverrideTie(ownTie)) InsertTieByHinge(ownTie);
  else if (edited && m_stakeKind == kStakeBatterRail) RematchSelectedTie();
  // Must stay last, since the target is worked out from the station, section and ties set above.
  RefreshStakeTarget();
}

// Works out m_stakeTarget for the current m_stakeKind, not for the kind a preparation was called
// with. It fails only for a road feature without a chosen node.
bool CFSStakeoutRoadwayDlg::RefreshStakeTarget() {
  const bool sections = RoadHasCrossSections();
  switch (m_stakeKind) {
    case kStakeRoadFeature:
      if (!m_featureSettings || !m_featureSettings->featureNode) return false;
      GetRoadDesignPosition(true, m_stakeTarget);
      return true;
    case kStakeRoadSurface:
      GetRoadDesignPosition(true, m_stakeTarget);
      // On a road without cross-sections the alignment position steps in when the design position
      // is not complete in all three coordinates.
      if (!m_stakeTarget.IsValid3D() && !sections) GetAlignmentSurfacePosition(m_stakeTarget);
      return true;
    default:
      // A target that already has all three coordinates is kept here.
      if (!m_stakeTarget.IsValid3D() && !sections) GetAlignmentSurfacePosition(m_stakeTarget);
      return true;
  }
}

// Lets the operator choose the side slope: a tie of the section where the road has cross-sections,
// otherwise cut and fill slopes for the alignment. Other kinds need no slope and succeed at once.
// A false result means cancelled, or no section at the station.
bool CFSStakeoutRoadwayDlg::ChooseSideSlope(int kind, bool backKey) {
  if (kind != kStakeBatterRail) return true;
  if (RoadHasCrossSections()) {
    // Each way out of this branch must restore the extents saved here.
    SaveMapExtents();
    if (!m_tie && m_pendingTie) m_tie = m_pendingTie;
    if (!m_crossSection) {
      ShowMessageById(kTextNoSection, MB_OK | MB_ICONINFORMATION);
      RestoreMapExtents();
      return false;
    }
    // The tie offered first: an operator's tie moved to this section, a design tie where the
    // section has ties.
    ZtRefPtr<CRoadTie> candidate = m_tie;
    bool found = false;
    if (candidate && candidate->HasHingeNode()) {
      // A candidate with a hinge node is rebuilt for this section, another one needs the section
      // to be updated. If that fails it only loses its place as the preselection, and m_tie stays
      // until a tie is accepted.
      if (!RebuildOverrideTie(candidate)) candidate = nullptr;
    } else if (candidate && !UpdateCrossSectionAtStation(found)) {
      candidate = nullptr;
    }
    CFSSelectTieSlopeDlg dialog(m_crossSection, this);
    if (candidate) dialog.SelectTie(candidate.Get());
    if (backKey) NameCancelKeyBack(dialog);
    if (RunChoiceDialog(dialog) != IDOK || !dialog.SelectedTie()) {
      // A cancelled choice marks the target as missing only when there is no earlier tie to go on
      // with.
      if (!m_tie) m_flags |= kNoTarget;
      RestoreMapExtents();
      return false;
    }
    m_tie = dialog.SelectedTie();
    GetTieHingePoint(m_tieHinge, *m_tie, *m_crossSection);
    int side = 0;
    // A tie whose side cannot be told counts as side 0.
    m_slope.side = GetTieSide(side) ? side : 0;
    // The first link gives the cut slope and the second the fill slope. A missing link or a null
    // slope leaves the former value standing.
    if (const ZtRefPtr<CRoadXSectionTieSegment> cut = m_tie->GetFirstLink(); cut && IsValidValue(cut->GetTieSlope()))
      m_slope.cutSlope = cut->GetTieSlope();
    if (const ZtRefPtr<CRoadXSectionTieSegment> fill = m_tie->GetSecondLink(); fill && IsValidValue(fill->GetTieSlope()))
      m_slope.fillSlope = fill->GetTieSlope();
    m_flags &= ~kNoTarget;
    RestoreMapExtents();
    return true;
  }
  CFSDefineAlignmentSlopeDlg dialog;
  dialog.m_caption = LoadResString(kTextAlignmentSlope);
  dialog.m_slopes.cutGradient = m_cutSlope.slope;
  dialog.m_slopes.cutInUse = m_cutSlope.use;
  dialog.m_slopes.fillGradient = m_fillSlope.slope;
  dialog.m_slopes.fillInUse = m_fillSlope.use;
  dialog.m_side = m_slopeOnLeft ? 0 : 2;
  // A target off the alignment decides the side.
  dialog.m_hideSide = IsValidValue(m_reference.offset) && std::fabs(m_reference.offset) >= kZero;
  if (backKey) NameCancelKeyBack(dialog);
  if (RunChoiceDialog(dialog) != IDOK) return false;
  // Nothing has been changed up to here, so a cancelled dialog leaves the slopes as they were.
  m_cutSlope = SlopeSetting{dialog.m_slopes.cutGradient, dialog.m_slopes.cutInUse};
  m_fillSlope = SlopeSetting{dialog.m_slopes.fillGradient, dialog.m_slopes.fillInUse};
  m_slopeOnLeft = dialog.m_side == 0;
  SaveRoadSlopes(m_slopeOnLeft, m_cutSlope, m_fillSlope);
  // The alignment's slope at the target: hinged at the alignment point, down the target's side.
  m_slope.cutSlope = m_cutSlope.slope;
  m_slope.useCutSlope = m_cutSlope.use;
  m_slope.fillSlope = m_fillSlope.slope;
  m_slope.useFillSlope = m_fillSlope.use;
  // Where the side was not asked, the one from the offset's sign must stay.
  if (!dialog.m_hideSide) m_slope.side = dialog.m_side;
  m_slope.hinge = m_targetPoint;
  m_slope.direction = m_directionAngle;
  return true;
}

// Asks for the slope or elevation of a road without cross-sections and moves to the station and
// offset from the dialog. With applyOnly no dialog appears: the present station is worked out
// again and the result is true.
bool CFSStakeoutRoadwayDlg::RunSlopeOrElevationDialog(bool applyOnly, int kind) {
  bool ok = true;
  if (applyOnly) {
    MoveToStation(m_reference.station, m_reference.offset, m_targetPoint, kNullValue);
  } else {
    CFSSelectSurfaceSlopeOrElevationDlg dialog(ZtRefPtr<CAlignment>(GetRoadingAlignment().Get()), m_targetPoint,
                                               m_reference.station, m_reference.offset, this);
    // The dialog counts the other way round: elevation type 0 preselects choice 1, and the other
    // types preselect choice 0.
    dialog.m_choice = gWorkOrder.Roadway.HALVALElevationType == 0 ? 1 : 0;
    // In interval mode 1 the station cannot be edited. The offset stays open for the batter rail
    // only.
    if (GetIntervalMode() == 1) {
      dialog.m_stationEnabled = false;
      if (kind != kStakeBatterRail) dialog.m_offsetEnabled = false;
    }
    if (kind == kStakeBatterRail) dialog.m_hideNoElevation = true;
    ok = RunChoiceDialog(dialog) == IDOK;
    if (ok) MoveToStation(dialog.m_station, dialog.m_offset, m_targetPoint, kNullValue);
  }
  // A tap on the plan's section icon shows the cross-section only where there is an elevation.
  const bool elevation = gWorkOrder.Roadway.HALVALElevationType != 0;
  GetPlanControl().SetSectionIconEnabled(elevation);
  if (!elevation && GetSafeHwnd() && IsSectionViewActive()) SetActiveView(kPlanView);
  return ok;
}

bool CFSStakeoutRoadwayDlg::RunSelectRoadFeatureMode() {
  CFSSelectRoadFeatureModeDlgs dialog;
  return RunFeatureSelection(dialog);
}

bool CFSStakeoutRoadwayDlg::RunSelectRoadFeatureOffsetMode() {
  CFSSelectRoadFeatureOffsetModeDlgs dialog;
  return RunFeatureSelection(dialog);
}

// Runs the choice on the dialog's own feature settings. The overload below does the work and also
// serves records that the caller supplies.
bool CFSStakeoutRoadwayDlg::RunFeatureSelection(CDialog& dialog) {
  if (!m_featureSettings) return false;
  return RunFeatureSelection(dialog, m_featureSettings);
}

// The dialog works on the shared selection, filled from the record beforehand and copied back only
// on IDOK, so a cancel leaves the record as it was. It needs a section at the station and a shared
// selection to work on.
bool CFSStakeoutRoadwayDlg::RunFeatureSelection(CDialog& dialog, const ZtRefPtr<CStakeoutFeatureSettingItems>& record) {
  if (!record) return false;
  if (!m_crossSection) {
    ShowMessageById(kTextNothingToChoose, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  marvek::roadstake::SharedSelection& shared = marvek::roadstake::Shared();
  if (!shared.selection) return false;
  BusyCountScope busy(m_busyCount);
  SaveMapExtents();
  shared.selection->CopyFrom(record);
  shared.crossSection = m_crossSection;
  const bool chosen = RunChoiceDialog(dialog) == IDOK;
  if (chosen) {
    record->CopyFrom(shared.selection);
    // The side of the stake: that of the base node, or of the feature without one.
    const ZtRefPtr<CRoadXSectionNode> node = record->baseNode ? record->baseNode : record->featureNode;
    // A node at x = -2.5 gives side 0. One at 0 or at -0.00005 gives side 2.
    if (node) m_slope.side = node->sectionPos.x <= -kZero ? 0 : 2;
  }
  // The shared state points into this dialog's section: released at once.
  marvek::roadstake::ResetSharedSelection();
  RestoreMapExtents();
  // Follows an accepted choice only, after the shared state has been released and the extents
  // restored.
  if (chosen) UpdateExcludedValueKinds();
  return chosen;
}

// The same choice as RunSelectRoadFeatureMode, but on the caller's record. The side in m_slope
// changes here too when a node is chosen.
bool CFSStakeoutRoadwayDlg::RunFeatureModeOn(const ZtRefPtr<CStakeoutFeatureSettingItems>& record) {
  CFSSelectRoadFeatureModeDlgs dialog;
  return RunFeatureSelection(dialog, record);
}

bool CFSStakeoutRoadwayDlg::RunOffsetModeOn(const ZtRefPtr<CStakeoutFeatureSettingItems>& record) {
  CFSSelectRoadFeatureOffsetModeDlgs dialog;
  return RunFeatureSelection(dialog, record);
}

namespace {

// The feature being staked as the sub-grade dialog sees it: its tie, whose edits survive.
class StakedFeatureTies : public StakeRoadFeature {
 public:
  explicit StakedFeatureTies(ZtRefPtr<CRoadTie> tie) : m_tie(std::move(tie)) {}
  // With a null tie the list is left unchanged.
  void GetTies(ZtRefPtrArray<CRoadTie>& ties) const override {
    if (m_tie) ties.Add(m_tie);
  }

 private:
  ZtRefPtr<CRoadTie> m_tie;
};

}  // namespace

// Runs the sub-grade settings and then renews whatever depends on the road's sections: the section
// and its ties first, then the target for the current stake kind. A cancel changes nothing here.
bool CFSStakeoutRoadwayDlg::RunSubgradeSettings() {
  CFSRoadSubgradeSettingsDlg dialog(this);
  // The batter rail uses the chosen tie, other kinds the one in the feature settings. It may be
  // null.
  ZtRefPtr<CRoadTie> tie = m_stakeKind == kStakeBatterRail ? m_tie : m_featureSettings ? m_featureSettings->tie : nullptr;
  dialog.SetSubgradeRoadFeature(ZtRefPtr<::StakeRoadFeature>(new StakedFeatureTies(tie)));
  if (RunChoiceDialog(dialog) != IDOK) return false;
  // The road's sections are built again with the new sub-grade: the target's is taken anew, its
  // ties loaded again with the operator's tie carried over.
  if (m_crossSection) {
    MoveToStation(m_reference.station, m_reference.offset, m_targetPoint, kNullValue);
    ReloadCrossSectionTies(false);
  }
  if (m_stakeKind == kStakeRoadFeature) {
    ValidateFeatureSelection(false);
  } else if (m_stakeKind == kStakeRoadSurface) {
    // Passing true keeps a keyed elevation in force where ComputeSurfaceTarget allows it, instead
    // of starting afresh.
    if (RoadHasCrossSections()) ComputeSurfaceTarget(m_reference.offset, true);
    else GetAlignmentSurfacePosition(m_stakeTarget);
    if (GetSafeHwnd()) ClearSectionMapObjects();
  }
  // ClearSectionMapObjects carries out the zoom the next time it runs and clears the flag. Without
  // a window the request simply waits.
  m_sectionZoomPending = true;
  if (GetSafeHwnd()) RedrawMapViews();
  return true;
}

// ---- the surface target's elevation ----

namespace {

// The design elevation was there the last time a surface target was computed (for the run of
// the program).
bool s_designElevationSeen = true;
// The operator was asked how the elevation of a target without one is found.
bool s_elevationAsked = false;
constexpr UINT kTextUseKeyed = 7413, kTextElevationTitle = 6753, kTextElevationPrompt = 6754;

}  // namespace

// Puts both answers back to their starting values. They belong to the program and not to one
// dialog, so a later dialog would otherwise inherit them. The elevations held in a dialog or the
// work order are not touched.
void ResetRoadSurfaceElevationQuestions() {
  s_designElevationSeen = true;
  s_elevationAsked = false;
}

// Asks for an elevation. The source becomes 1 for an entered elevation and 0 for the other kinds
// of answer. On a cancel both outputs keep the caller's values.
bool CFSStakeoutRoadwayDlg::KeyInElevation(double& elevation, int& source) {
  CFSDetermineElevDlg dialog(this);
  dialog.m_title = LoadResString(kTextElevationTitle);
  dialog.SetPrompt(LoadResString(kTextElevationPrompt));
  dialog.BuildPointMenu();
  NameCancelKeyBack(dialog);
  if (RunChoiceDialog(dialog) != IDOK) return false;
  elevation = dialog.m_elevation;
  source = dialog.m_type == kElevEntered ? 1 : 0;
  return true;
}

// The section's point at an offset, a null offset meaning 0.0. On failure the point is emptied
// again, so the caller gets nulls in any case.
CLocation CFSStakeoutRoadwayDlg::SectionPointAtOffset(double offset) const {
  CLocation point(kNullValue, kNullValue, kNullValue);
  if (!m_crossSection || !m_crossSection->PointAtOffset(IsValidValue(offset) ? offset : 0.0, point))
    point = CLocation(kNullValue, kNullValue, kNullValue);
  return point;
}

// Sets the surface target from the section and decides which elevation counts. m_elevationSource
// is 2 for the section's own, 1 for a keyed one and 0 for none. With keep, earlier answers are
// reused where possible, otherwise the question starts afresh. It fails only when the elevation
// question is cancelled.
bool CFSStakeoutRoadwayDlg::ComputeSurfaceTarget(double offset, bool keep) {
  if (GetIntervalMode() == 1) return true;
  if (!m_crossSection) {
    m_stakeTarget = CLocation(kNullValue, kNullValue, kNullValue);
    return true;
  }
  m_keyedElevationInUse = false;
  const CLocation point = SectionPointAtOffset(offset);
  // Set before any question, so after a cancel the target has its position but no elevation.
  m_stakeTarget = point;
  const auto useKeyed = [this] {
    m_stakeTarget.z = m_keyedElevation;
    m_keyedElevationInUse = true;
  };
  if (IsValidValue(point.z)) {
    if (!keep) {
      m_keyedElevation = kNullValue;
      m_elevationSource = 2;
    } else if (s_designElevationSeen) {
      // The section had an elevation last time as well, so a keyed one goes on without another
      // question.
      if (m_elevationSource == 1) useKeyed();
    } else if (m_elevationSource == 1) {
      // The section has its own elevation again: the operator says which one counts.
      if (ShowMessageById(kTextUseKeyed, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // Yes gives up the keyed elevation for the section's, No keeps the keyed one.
        m_keyedElevation = kNullValue;
        m_elevationSource = 2;
      } else {
        useKeyed();
      }
    } else if (m_elevationSource == 0) {
      m_elevationSource = 2;
      m_keyedElevation = kNullValue;
    }
    s_designElevationSeen = true;
    return true;
  }
  // With keep, a source of 0 or 1 from the previous gap is reused silently. A keyed elevation is
  // also reused on entering a gap, while source 2 has no answer for one and leads to the question.
  if (!keep || m_elevationSource == 2 || (s_designElevationSeen && m_elevationSource != 1)) {
    double elevation = m_keyedElevation;
    int source = m_elevationSource;
    if (!KeyInElevation(elevation, source)) return false;
    m_keyedElevation = elevation;
    m_elevationSource = source;
  }
  if (m_elevationSource == 1) useKeyed();
  else m_stakeTarget.z = kNullValue;
  // Remembered so that the next section with its own elevation can ask whether the keyed one still
  // counts.
  s_designElevationSeen = false;
  return true;
}

// Places the target's elevation. The surface of a road with cross-sections goes to
// ComputeSurfaceTarget, with confirm acting as its keep. Otherwise the answer lives in the work
// order's elevation type and defined elevation instead of the dialog's fields.
bool CFSStakeoutRoadwayDlg::UpdateSurfaceTarget(bool slopeOrElevation, double station, double offset, bool confirm) {
  (void)station;
  const bool sections = RoadHasCrossSections();
  if (m_stakeKind == kStakeRoadSurface && sections) return ComputeSurfaceTarget(offset, confirm);
  if (!slopeOrElevation || GetIntervalMode() == 1) return true;
  if (!m_crossSection) {
    m_stakeTarget = CLocation(kNullValue, kNullValue, kNullValue);
    if (!sections) return true;
    ShowMessageById(kTextNoPoint, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  m_keyedElevationInUse = false;
  const CLocation point = SectionPointAtOffset(offset);
  m_stakeTarget = point;
  auto& roadway = gWorkOrder.Roadway;
  if (IsValidValue(point.z)) {
    s_elevationAsked = false;
    // Only a renewed placement asks which elevation counts. A first one takes the section's
    // without a question.
    if (confirm && roadway.HALVALElevationType == 1) {
      if (ShowMessageById(kTextUseKeyed, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        SetWorkOrderSetting(roadway.HALVALElevationType, 0);
      } else {
        m_stakeTarget.z = roadway.HALVALDefinedElevation;
        m_keyedElevationInUse = true;
        s_elevationAsked = true;
      }
    }
    return true;
  }
  // Once answered, the question is not repeated for a confirming call, and the stored type and
  // elevation below are used.
  if (!(confirm && s_elevationAsked)) {
    double elevation = roadway.HALVALDefinedElevation;
    int source = 0;
    if (!KeyInElevation(elevation, source)) return false;
    s_elevationAsked = true;
    // The type becomes 1 for an entered elevation, else 0, replacing any other type. The stored
    // elevation changes only when one was entered.
    SetWorkOrderSetting(roadway.HALVALElevationType, source == 1 ? 1 : 0);
    if (source == 1) SetWorkOrderSetting(roadway.HALVALDefinedElevation, elevation);
  }
  if (roadway.HALVALElevationType == 1) {
    m_stakeTarget.z = roadway.HALVALDefinedElevation;
    m_keyedElevationInUse = true;
  } else {
    m_stakeTarget.z = kNullValue;
  }
  return true;
}
