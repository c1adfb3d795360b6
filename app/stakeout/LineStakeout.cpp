/*
 * Guides the operator in staking a design line in one of two ways: chosen stations along it, or
 * the line itself at whatever place the operator stands. Entering obtains a position, then a line
 * and, for stations, a station. Each position is then projected onto the line to fill the value
 * bars and the map target. Storing confirms a report, adds the point and, for stations, moves to
 * the next one. The stake point is shared by all of this: SetStation fixes it in stations staking,
 * while in line staking OnPosition moves it along with the operator.
 */
#include "app/stakeout/LineStakeout.h"

#include <cmath>

#include "app/fieldwork/PointPrompts.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/PlaneGeometry.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/view/MapObjects.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/StakeReport.h"
#include "app/stakeout/StakeoutReportDlg.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"

using namespace marvek::stakeout;
using namespace marvek::modes;
using marvek::shell::MenuOperation;
using marvek::shell::MenuServicesInUse;

namespace {

constexpr UINT kNoCompletePositionText = 5691, kNoStationText = 5692;
constexpr UINT kLineCaption = 5694, kStationsCaption = 5698;
constexpr UINT kLineDescription = 5620, kStationsDescription = 19170;
constexpr UINT kSurveyKind = 5628, kSurveyDescription = 12013;
constexpr UINT kStationsChoiceText = 6728, kLineChoiceText = 6729;
constexpr UINT kLinePicture = 14175, kStationsPicture = 14176;
constexpr int kAttentionSound = 6;
constexpr int kTargetSymbolSize = 10;
constexpr std::uint32_t kGreen = 0x0000FF00, kRed = 0x000000FF;
constexpr int kTargetArrowAndLine = 5;
constexpr int kSelectOnEntry = 5, kSelectFromKey = 1;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// The chosen children of the two bars: stations staking, then line staking.
int g_bars[2][2] = {{-1, -1}, {-1, -1}};

// Brings an angle in radians into a single positive turn. fmod keeps the sign of its argument, so
// a negative remainder gets a full turn added: -1.5708 becomes 4.7124, and 7.0 becomes about
// 0.7168.
double Normalised(double angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

CLocation NullLocation() { return CLocation(kNullValue, kNullValue, kNullValue); }

// The station box's view of the design line for the title bar.
class LineStations : public CStationBoxAlignment {
 public:
  explicit LineStations(CAlignment* line) : m_line(line) {}
  bool ParseStation(const CString& text, double& station) const override { return m_line->ParseStation(text, station); }
  CString FormatStation(double station) const override {
    CString text;
    m_line->FormatStation(text, station, 1);
    return text;
  }
  void PointAtStation(double station, CLocation& point) const override {
    // Offset 0 keeps the point on the line itself, whatever offset is being staked.
    m_line->PointAtStationOffset(point, station, 0.0, GetDocument(), nullptr);
  }
  double GetEndStation() const override { return m_line->GetEndStation(); }

 private:
  ZtRefPtr<CAlignment> m_line;
};



}  // namespace

// ---- CFSStakeoutPtBar ----

CFSStakeoutPtBar::CFSStakeoutPtBar() {
  m_gradeItem.m_kind = 0;
  AddItem(&m_cutFillItem, 0);
  AddItem(&m_gradeItem, 0);
}

CFSStakeoutPtBar::~CFSStakeoutPtBar() {
  // The window goes first, then the items are taken out: the bar holds them by address and must
  // not reach them once they are destroyed.
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

// Shows the design elevation and the height of the position above it: 101.20 over a design of
// 100.00 gives 1.20, and a position below the design gives a negative value. Callers that have
// just changed the station pass a null position, which blanks the cut/fill until there is a
// position to compare.
void CFSStakeoutPtBar::Update(const CLocation& position, const CLocation& design) {
  m_gradeItem.m_value = design.z;
  m_gradeItem.m_offset = kNullValue;
  m_gradeItem.UpdateText();
  m_cutFillItem.SetValue(position.IsValid3D() && design.IsValid3D() ? position.z - design.z : kNullValue);
}

// ---- CFSStakeoutLineMode ----

CFSStakeoutLineMode::CFSStakeoutLineMode()
    : m_stakePoint(NullLocation()),
      m_linePoint(NullLocation()),
      m_startPoint(NullLocation()),
      m_endPoint(NullLocation()),
      m_stakeStation(kNullValue),
      m_stakeOffset(kNullValue),
      m_positionStation(kNullValue),
      m_positionOffset(kNullValue),
      m_startStation(kNullValue),
      m_endStation(kNullValue),
      m_lineDirection(kNullValue) {
  m_keyPointOptionA = 1;
  m_valueBar.AddBar(&m_pointBar);
  m_valueBar.AddBar(&m_stationOffsetBar);
}

// The value bar was given the addresses of this object's own bars, so they are taken out before
// those members are destroyed.
CFSStakeoutLineMode::~CFSStakeoutLineMode() { m_valueBar.RemoveAllBars(); }

CFSModeToolBar* CFSStakeoutLineMode::CreateToolbar() { return new CFSModeStakeoutLineTitleBar(); }

bool CFSStakeoutLineMode::Create() {
  if (!CFSStakeoutMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kSoftKeyLeave), TRUE);
    keys->SetCancelKeyCommand(kCommandLeave);
  }
  SetViewState(kViewPlan, kTargetArrowAndLine);
  m_okKeyTextStations = LoadResString(kOkKeyText);
  RefreshOkKey();
  ShowBars(false);
  if (gSite.Units.StationFormat != 2) {
    if (auto* title = dynamic_cast<CFSModeStakeoutLineTitleBar*>(Toolbar())) title->ClearValue();
  }
  if (const ZtRefPtr<CAlignment> line = GetDesignLine()) SetAlignmentLayerObject(1, line.Get());
  return true;
}

// Each step runs only if the one before it succeeded. On failure the mode does not close itself
// here but posts a request to be popped, and still returns false to the caller.
bool CFSStakeoutLineMode::Enter(CFSBaseMode* previous) {
  bool entered = CFSStakeoutObjMode::Enter(previous);
  if (entered) {
    StakeoutServices& services = StakeoutServicesInUse();
    MEASURED_POSITION measured;
    CLocation position;
    // The position obtained is not kept; what counts is that one could be had before a line is
    // chosen.
    entered = services.AcquirePosition(measured, position, nullptr, false);
    if (entered) {
      GetGlobalMap().GetCoverage().SetSurfaceKind(0);
      ChooseMethodForInstrument();
      SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
      // A station is asked for only in stations staking. Line staking starts at the line's start
      // without a question.
      entered = SelectLineAndStation(m_intervalMode == 0, true);
      if (!entered)
        services.ClearControlPanelHeldKeys();
      else
        SetOption(m_intervalMode == 0 ? kOptionStations : kOptionLine);
    }
  }
  ApplyMapOrientation();
  if (!entered) PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
  return entered;
}

bool CFSStakeoutLineMode::Deactivate() {
  // The chosen bars go into file-level storage, so they outlast this mode object and Create can
  // show the stations set again.
  SaveBars(IsLineStaking());
  return CFSStakeoutObjMode::Deactivate();
}

void CFSStakeoutLineMode::OnAfterMapCommand() {
  // OnPosition does nothing beyond its base class part while this flag is set, so it must be
  // cleared for the values and map target to follow the position again.
  m_mapCommandBusy = 0;
  ApplyMapOrientation();
}

void CFSStakeoutLineMode::ApplyMapOrientation() { marvek::fieldwork::ApplyCurrentObjectToMap(HasCurrentObject()); }

void CFSStakeoutLineMode::SaveBars(bool lineSet) {
  int* bars = g_bars[lineSet ? 1 : 0];
  if (FirstToolbar()) bars[0] = FirstToolbar()->GetCurrentEntry();
  if (SecondToolbar()) bars[1] = SecondToolbar()->GetCurrentEntry();
}

void CFSStakeoutLineMode::ShowBars(bool lineSet) {
  // An entry of -1 means nothing was remembered yet, and that toolbar is left as it is.
  const int* bars = g_bars[lineSet ? 1 : 0];
  if (bars[0] >= 0 && FirstToolbar()) FirstToolbar()->ShowEntry(bars[0]);
  if (bars[1] >= 0 && SecondToolbar()) SecondToolbar()->ShowEntry(bars[1]);
}

void CFSStakeoutLineMode::LayOutAgain() { LayoutByDisplayMode(); }

void CFSStakeoutLineMode::ShowTitleStation(double station) {
  auto* title = dynamic_cast<CFSModeStakeoutLineTitleBar*>(Toolbar());
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  if (!title) return;
  if (!line || !IsValidValue(station)) {
    title->ClearValue();
    return;
  }
  // The title bar formats and parses through this adapter, so it needs no knowledge of the
  // alignment class.
  ZtRefPtr<LineStations> stations(new LineStations(line.Get()));
  title->ShowStation(stations.Get(), station);
}

void CFSStakeoutLineMode::ShowIntervalCaption() {
  if (auto* title = dynamic_cast<CFSModeStakeoutLineTitleBar*>(Toolbar()))
    title->SetButtonBitmap(m_intervalMode == 1 ? kLinePicture : kStationsPicture);
}

void CFSStakeoutLineMode::RefreshOkKey() {
  CFSModeKeyBar* keys = KeyBar();
  if (!keys) return;
  keys->ShowOkKey();
  keys->SetOkKeyCommand(kCommandStore);
  // Stations staking has its own key text outside the approach view. The choice depends on the way
  // of staking and on the view, so it has to be made again when the approach view is left.
  const CString& text = IsLineStaking() || IsInApproachView() ? m_okKeyText : m_okKeyTextStations;
  CKeyBar::SetOkKeyText(keys, text, true);
}

bool CFSStakeoutLineMode::EnterApproachView(const CLocation& target) {
  // The approach view needs a fixed target, and in line staking the target moves with the
  // operator.
  if (IsLineStaking()) return false;
  if (!CFSStakeoutObjMode::EnterApproachView(target)) return false;
  SetOkKeyText(kOkKeyText);
  return true;
}

void CFSStakeoutLineMode::LeaveApproachView() {
  CFSStakeoutObjMode::LeaveApproachView();
  RefreshOkKey();
}

// Switches between the two ways of staking. The bars of the way being left are saved before the
// interval mode changes and the other set is shown. The test of the interval mode keeps a repeated
// call with the same option, as on entry, from saving over the remembered bars.
void CFSStakeoutLineMode::SetOption(int option) {
  if (option == kOptionLine) {
    LeaveApproachView();
    if (m_intervalMode == 0) SaveBars(false);
    m_option = option;
    SetIntervalMode(1);
    SetHiddenValueBars(GetHiddenValueBars() | kLineMask);
    // Line staking has no fixed station to be ahead of or behind, so what stations staking left in
    // these values is blanked.
    Values().SetAheadBackInOut(kNullValue, kNullValue);
    Values().SetNavigation(false, NullLocation(), NullLocation());
    ShowBars(true);
  } else if (option == kOptionStations) {
    if (m_intervalMode == 1) SaveBars(true);
    m_option = option;
    SetIntervalMode(0);
    ShowBars(false);
    SetHiddenValueBars(kStationsMask);
  } else {
    m_option = option;
  }
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  m_stationOffsetBar.SetValues(line.Get(), line ? line->GetStakeStation() : kNullValue,
                               line ? line->GetStakeOffset() : kNullValue);
  // The figures on show were worked out for the previous way of staking, so they are computed
  // again now instead of at the next position.
  ComputeAtCurrentPosition();
}

// Makes a station and offset the current stake. The plan coordinates come from the caller, but the
// elevation is read from the line at that station and offset. Calling this again with the present
// values is therefore the way to pick up changes made to the line or its vertical offset.
void CFSStakeoutLineMode::SetStation(double station, double offset, const CLocation& stake, const CLocation& line) {
  m_stakeStation = station;
  m_stakeOffset = offset;
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  CLocation stakeAt = stake, lineAt = line;
  if (design) {
    design->SetStakeStationOffset(station, offset);
    ShowTitleStation(station);
    CLocation atStation;
    double normal = kNullValue;
    // A null offset is treated as 0 for finding the point, though the null itself is what was
    // stored in the mode and on the line.
    design->PointAtStationOffset(atStation, station, IsValidValue(offset) ? offset : 0.0, GetDocument(), &normal);
    const double elevation = atStation.z;
    stakeAt.z = elevation;
    lineAt.z = elevation;
    m_stakePoint = stakeAt;
    m_linePoint = lineAt;
    GetGlobalMap().SetMapTargetPosition(m_stakePoint);
    // The line's direction is the returned normal turned by a quarter: a normal of 0 gives 1.5708,
    // a line running along positive y. OnPosition needs it to split a distance into ahead/back and
    // in/out.
    m_lineDirection = IsValidValue(normal) ? Normalised(normal + kHalfPi) : kNullValue;
    m_startStation = design->GetStartStation();
    m_endStation = design->GetEndStation();
    // Both end points are kept here so that OnPosition and the map drawing can refer to them
    // without searching the line for each position.
    design->PointAtStationOffset(m_startPoint, m_startStation, 0.0, GetDocument(), nullptr);
    design->PointAtStationOffset(m_endPoint, m_endStation, 0.0, GetDocument(), nullptr);
  } else {
    stakeAt.y = stakeAt.z = kNullValue;
  }
  // The objects drawn so far belong to the previous stake.
  ClearMapObjects();
}

bool CFSStakeoutLineMode::ChooseStationFromPosition(double station, double offset, const CLocation& stake,
                                                    const CLocation& line) {
  const ZtRefPtr<CAlignment> design = GetDesignLine();
  if (!design) return false;
  // The choice works on copies, so a cancelled choice returns false with the current stake
  // untouched.
  double chosenStation = station, chosenOffset = offset;
  CLocation chosenStake = stake, chosenLine = line;
  if (!StakeoutServicesInUse().SelectStationAndInterval(*design, chosenStation, chosenOffset, chosenStake, chosenLine,
                                                        m_keyPointOptionA, m_keyPointOptionB))
    return false;
  SetStation(chosenStation, chosenOffset, chosenStake, chosenLine);
  // The null position blanks the cut/fill that belonged to the previous stake; the recomputation
  // below follows the new one.
  m_pointBar.Update(NullLocation(), m_stakePoint);
  LeaveApproachView();
  ComputeAtCurrentPosition();
  return true;
}

bool CFSStakeoutLineMode::SelectLineAndStation(bool askStation, bool onEntry) {
  if (!StakeoutServicesInUse().SelectAlignment(onEntry ? kSelectOnEntry : kSelectFromKey, nullptr)) return false;
  const ZtRefPtr<CAlignment> line = marvek::fieldwork::GetWorkingAlignment();
  if (!line) return false;
  SetCurrentObjectAndStation(line);
  // Clears any stake station the line still carries from earlier staking before a new one is set.
  line->SetStakeStationOffset(kNullValue, kNullValue);
  LayOutAgain();
  SetAlignmentLayerObject(1, line.Get());
  const double start = line->GetStartStation();
  CLocation startPoint;
  line->PointAtStationOffset(startPoint, start, 0.0, GetDocument(), nullptr);
  if (!askStation) {
    // Line staking still needs a first SetStation, because that is what fills in the line's end
    // points and stations.
    SetStation(start, 0.0, startPoint, startPoint);
    return true;
  }
  double station = start, offset = 0.0;
  CLocation stake = startPoint, onLine = startPoint;
  if (!StakeoutServicesInUse().SelectStationAndInterval(*line, station, offset, stake, onLine, m_keyPointOptionA,
                                                        m_keyPointOptionB)) {
    // From the option key the operator may still measure and cancel its report; the entry fails.
    if (!onEntry) PostModeMessage(kCommandStore, 0);
    return false;
  }
  SetStation(station, offset, stake, onLine);
  return true;
}

// Returns the line's point at a station, or null if an open line does not reach that far. On an
// open line from 0 to 100, station 120 gives null, while a station past an end by less than the
// tolerance is still accepted. A closed line has no ends, so the range test is skipped.
CLocation CFSStakeoutLineMode::NearestPointOnLine(const CAlignment& line, double station) const {
  if (!IsValidValue(station)) return NullLocation();
  if (!line.IsClosed() && (station < line.GetStartStation() - kStationMatchTolerance ||
                           station > line.GetEndStation() + kStationMatchTolerance))
    return NullLocation();
  CLocation nearest;
  line.PointAtStationOffset(nearest, station, 0.0, GetDocument(), nullptr);
  return nearest;
}

void CFSStakeoutLineMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                     std::uint8_t changed) {
  CFSStakeoutObjMode::OnPosition(record, position, value, changed);
  if (m_mapCommandBusy) return;
  const CLocation at = position ? *static_cast<const CLocation*>(position) : NullLocation();
  // The first 32-bit integer of the record is read as a flag, so a non-zero value refreshes the OK
  // key even when no valid position came with it.
  const bool solved = record && *static_cast<const std::int32_t*>(record) != 0;
  if (at.IsValid() || solved) RefreshOkKey();
  CFieldWorkValues& values = Values();
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  // One search along the line gives the position's station and offset and, in line staking, the
  // nearest point (the line's point at that station).
  m_positionStation = m_positionOffset = kNullValue;
  // After a failed search neither output is used, so both go back to null together and no station
  // appears without its offset.
  if (line && at.IsValid() && !line->StationOffsetOfPoint(at, m_positionStation, m_positionOffset, true))
    m_positionStation = m_positionOffset = kNullValue;
  if (!at.IsValid()) {
    // In line staking the stake point was derived from the last position and means nothing without
    // one. In stations staking the chosen stake remains valid, so it and its map target stay.
    if (IsLineStaking()) {
      m_stakePoint = NullLocation();
      ClearMapTargetPosition();
      ClearMapObjects();
    }
    return;
  }
  if (IsLineStaking()) {
    const CLocation nearest = line ? NearestPointOnLine(*line, m_positionStation) : NullLocation();
    // The nearest point becomes the stake point, which StakeLineAndStore later takes as the design
    // point. It is null beyond the ends of an open line.
    m_stakePoint = nearest;
    values.SetCutFill(IsValidValue(at.z) && IsValidValue(nearest.z) ? at.z - nearest.z : kNullValue);
    values.SetDesignElevation(nearest.z);
    values.SetMeasuredElevation(at.z);
    values.SetNavigation(false, NullLocation(), NullLocation());
    values.SetAheadBackInOut(kNullValue, kNullValue);
    if (nearest.IsValid()) {
      GetGlobalMap().SetMapTargetPosition(nearest);
    } else if (line && m_startPoint.IsValid() && m_endPoint.IsValid()) {
      // Beyond the ends: the nearer end.
      const bool startNearer = Distance2D(at, m_startPoint) <= Distance2D(at, m_endPoint);
      GetGlobalMap().SetMapTargetPosition(startNearer ? m_startPoint : m_endPoint);
    } else {
      ClearMapTargetPosition();
    }
  } else {
    double aheadBack = kNullValue, inOut = kNullValue;
    if (m_stakePoint.IsValid() && IsValidValue(m_lineDirection)) {
      // The position's foot on the line through the stake in the line's direction there: in/out
      // is the position's side distance from it, ahead/back the distance along it (positive
      // ahead of the stake, in the direction of increasing station).
      const double ux = std::cos(m_lineDirection), uy = std::sin(m_lineDirection);
      // The dot product with the unit direction gives the distance along the line. With the stake
      // at (100, 200), direction 0 and the position at (103, 204), it is 3, the foot is (103, 200)
      // and the side distance is 4.
      const double along = (at.x - m_stakePoint.x) * ux + (at.y - m_stakePoint.y) * uy;
      const CLocation foot(m_stakePoint.x + along * ux, m_stakePoint.y + along * uy);
      inOut = SignedOffset(at, foot, m_stakePoint, m_lineDirection);
      // Differences below the tolerance are shown as exactly 0, so the value does not flicker
      // between ahead and back at the stake.
      aheadBack = std::fabs(along) < kStationMatchTolerance ? 0.0 : along;
    }
    values.SetNavigation(IsInApproachView(), at, m_stakePoint);
    values.SetAheadBackInOut(aheadBack, inOut);
    values.SetCutFill(IsValidValue(at.z) && IsValidValue(m_stakePoint.z) ? at.z - m_stakePoint.z : kNullValue);
    values.SetDesignElevation(m_stakePoint.z);
    values.SetMeasuredElevation(at.z);
  }
  CFSDocument* document = GetDocument();
  if (line && line->GetElevType() == 2 && document)
    values.SetVerticalOffset(document->GetVerticalOffset(), true);
  else
    values.SetVerticalOffset(kNullValue, false);
  values.SetStationOffset(line, m_positionStation, m_positionOffset);
  // In line staking the title follows the operator. In stations staking it keeps the station that
  // SetStation put there.
  if (IsLineStaking()) ShowTitleStation(m_positionStation);
  ClearMapObjects();
}

// Supplies the plan view's objects: the sight line from an oriented total station, the target
// symbol, and the extension of the line when the station lies beyond an end. The approach view
// gets just the target, labelled with the distance if there is one.
void CFSStakeoutLineMode::OnPublishPlanObjects() {
  const CLocation& current = GetGlobalMap().GetCurrentPosition();
  if (!IsInApproachView() && gAllSites.General.LastUsedDeviceType == 1 && CTsManager::IsStationOriented() &&
      current.IsValid())
    AddMapLine(CTsManager::Station(), current, kRed, 1, false, false);
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  if (!line) return;
  m_targetSymbol = m_stakePoint.IsValid() ? AddMapPoint(m_stakePoint, kTargetSymbolSize, false, kGreen) : nullptr;
  if (m_targetSymbol && IsInApproachView() && !m_distanceText.IsEmpty()) m_targetSymbol->label = m_distanceText;
  if (IsInApproachView()) return;
  // A station beyond the line's ends: the extension from the end to the station, then to the target.
  const double station = IsLineStaking() ? m_positionStation : m_stakeStation;
  if (!IsValidValue(station)) return;
  // For a line from 0 to 100 and station 112, one line runs from the end point to station 112 at
  // offset 0 and a second from there to the target. A null end station never counts as passed.
  const bool beyondEnd = IsValidValue(m_endStation) && station > m_endStation;
  const bool beforeStart = IsValidValue(m_startStation) && station < m_startStation;
  if (!beyondEnd && !beforeStart) return;
  CLocation atStation;
  line->PointAtStationOffset(atStation, station, 0.0, GetDocument(), nullptr);
  const CLocation& end = beyondEnd ? m_endPoint : m_startPoint;
  if (!atStation.IsValid() || !end.IsValid()) return;
  AddMapLine(end, atStation, kGreen, 1, false, false);
  const CLocation target = GetGlobalMap().GetTargetPosition();
  if (target.IsValid()) AddMapLine(atStation, target, kGreen, 1, false, false);
}

void CFSStakeoutLineMode::OnOptionMenu(std::intptr_t menu) {
  CFSDocument* document = GetDocument();
  const bool road = MenuServicesInUse().RoadLoaded();
  // A loaded road replaces the surface offset entry with its own and is enough to enable it;
  // otherwise a design surface is required.
  const OptionItem offset{road ? kMenuRoadOffset : kMenuSurfaceOffset, road || (document && document->HasDesignSurface())};
  if (IsLineStaking())
    FillOptionMenu(menu, {{kMenuTitle, true}, {kMenuSettings, true}, {kMenuLine, true}, offset, {kMenuLineOptions, true}});
  else
    FillOptionMenu(menu, {{kMenuTitle, true}, {kMenuSettings, true}, {kMenuLine, true}, offset, {kMenuLineOptions, true},
                          {kMenuInterval, true}, {kMenuStation, true}});
}

bool CFSStakeoutLineMode::OnSoftKeyChar(int key) {
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  // The log and settings keys are tried first, and a key they handle goes no further.
  if (RunLogOrSettingsKey(key)) return true;
  switch (key) {
    case '3':
      // As this is not an entry, a cancelled station choice posts a store command and leaves the
      // mode open.
      SelectLineAndStation(m_intervalMode == 0, false);
      return true;
    case '4':
      if (marvek::AlignmentHooksInUse().EditVerticalOffset()) {
        // The station stays the same; setting it again reads the elevation with the edited
        // vertical offset.
        SetStation(m_stakeStation, m_stakeOffset, m_stakePoint, m_linePoint);
        LayOutAgain();
      }
      return true;
    case '5': {
      auto* poly = dynamic_cast<CPolyAlignment*>(line.Get());
      if (!poly) return true;
      CPolyAlignmentOptsDlg options;
      options.SetAlignment(poly);
      if (options.DoModal() == IDOK) {
        SetStation(m_stakeStation, m_stakeOffset, m_stakePoint, m_linePoint);
        SetAlignmentLayerObject(1, poly);
        // Changed options can alter which points can be staked, so a station is chosen afresh with
        // no suggestion. Cancelling that choice ends the mode, since the old station may no longer
        // fit.
        if (!IsLineStaking() && options.m_changed &&
            !ChooseStationFromPosition(kNullValue, kNullValue, NullLocation(), NullLocation()))
          PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
        LayOutAgain();
      }
      return true;
    }
    case '6':
      // Interval and station have no meaning in line staking and are missing from its menu, so the
      // key is reported as not handled.
      if (IsLineStaking()) return false;
      if (line) StakeoutServicesInUse().ChooseStakingInterval(*line);
      return true;
    case '7':
      if (IsLineStaking()) return false;
      if (!ChooseStationFromPosition(m_stakeStation, m_stakeOffset, m_stakePoint, m_linePoint))
        SetStation(m_stakeStation, m_stakeOffset, m_stakePoint, m_linePoint);
      return true;
    case VK_ADD:
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      // The key counts as handled even in line staking, where it does nothing.
      if (!IsLineStaking()) StepStation(key == VK_ADD);
      return true;
    case VK_OEM_PLUS:
      // This key types a plus only together with Shift; the high bit of GetKeyState tells that
      // Shift is down. Unshifted, it goes to the base class.
      if (!(::GetKeyState(VK_SHIFT) & 0x8000)) return CFSStakeoutObjMode::OnSoftKeyChar(key);
      if (!IsLineStaking()) StepStation(true);
      return true;
    default:
      return CFSStakeoutObjMode::OnSoftKeyChar(key);
  }
}

// Moves the stake to the neighbouring stake point, keeping the offset. Nothing happens without a
// line, a staking interval or a further point.
void CFSStakeoutLineMode::StepStation(bool forward) {
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  if (!line || !HasStakingInterval(line->GetStakingInterval())) return;
  const CKeyPoint from = CKeyPoint::At(m_stakePoint, m_stakeStation);
  CKeyPoint next;
  const bool found = forward ? line->NextStakePoint(next, from, true, true, m_keyPointOptionA, m_keyPointOptionB)
                             : line->PreviousStakePoint(next, from, true, true, m_keyPointOptionA, m_keyPointOptionB);
  if (!found || !next.HasStation()) return;
  // Both station and place must agree for the step to count as no move, so a different point at
  // the same station is still accepted.
  if (std::fabs(next.station - m_stakeStation) < kStationMatchTolerance &&
      Distance2D(next.Location(), m_stakePoint) < kStationMatchTolerance)
    return;
  SetStation(next.station, m_stakeOffset, next.Location(), next.Location());
  m_pointBar.Update(NullLocation(), m_stakePoint);
  // The approach view was aimed at the previous stake.
  LeaveApproachView();
}

void CFSStakeoutLineMode::SwitchWay(int option) {
  if (option == m_option) return;
  if (option == kOptionLine) {
    SetOption(kOptionLine);
    LeaveApproachView();
  } else {
    const ZtRefPtr<CAlignment> line = GetDesignLine();
    const CLocation at = GetGlobalMap().GetCurrentPosition();
    double station = kNullValue, offset = kNullValue;
    CLocation nearest = NullLocation();
    // The operator's own station and offset, with the nearest point on the line, are offered as
    // the starting suggestion. If the search fails, the nearest point stays null.
    if (line && line->StationOffsetOfPoint(at, station, offset, true)) nearest = NearestPointOnLine(*line, station);
    // Read before the choice, which replaces the stake and leaves the approach view. Cancelling
    // the choice keeps line staking.
    const bool within = IsWithinApproachDistance();
    if (ChooseStationFromPosition(station, offset, at, nearest)) {
      SetOption(kOptionStations);
      // This has to follow SetOption, because EnterApproachView refuses while line staking is on.
      if (within) EnterApproachView(m_stakePoint);
    }
  }
  ClearMapObjects();
}

bool CFSStakeoutLineMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandLeave:
      PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
      return true;
    case kCommandChooseWay: {
      CFSNumKeyHelpPopup choice(false);
      choice.AddItem(LoadResString(kStationsChoiceText), true, nullptr, kOptionStations);
      choice.AddItem(LoadResString(kLineChoiceText), true, nullptr, kOptionLine);
      if (choice.DoModal() == IDOK) SwitchWay(choice.GetChosenValue());
      ApplyMapOrientation();
      return true;
    }
    default:
      return CFSStakeoutObjMode::OnModeCommand(code, argument);
  }
}

void CFSStakeoutLineMode::StakeAndStore() {
  MeasureAndStore([this](const MEASURED_POSITION& measured, const CLocation& position) { StakeLineAndStore(measured, position); });
}

// Turns one measurement into a stored stake. The checks, the operator's confirmations and the
// stake event all come before the design point is added, so a refusal at any of them returns with
// no point added.
void CFSStakeoutLineMode::StakeLineAndStore(const MEASURED_POSITION& record, const CLocation& position) {
  // Copied at the start because OnPosition moves the stake point in line staking; the report and
  // the stored point must refer to the same design point even if dialogs come in between.
  const CLocation design = m_stakePoint;
  MEASURED_POSITION measured;
  CopyMeasuredPosition(measured, record);
  const RTK_POSITION gnss = measured.rtkPosition;
  const CLocation at = position;
  PauseForAttention();
  if (!at.IsValid3D()) {
    ShowMessageById(kNoCompletePositionText, MB_OK);
    return;
  }
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  double station = kNullValue, offset = kNullValue;
  if (!line || !line->StationOffsetOfPoint(at, station, offset, true)) {
    PlayNotifySound(kAttentionSound);
    ShowMessageById(kNoStationText, MB_OK);
    return;
  }
  // This text labels the target in the approach view and belongs to the stake now being stored.
  m_distanceText.Empty();
  CFSDocument* document = GetDocument();
  std::int32_t layer = -1;
  if (document) document->GetStakeDesignLayerId(true, layer);
  const bool lineStaking = m_intervalMode != 0;
  // Only a chosen station is a fixed spot that the position can be checked against; in line
  // staking the design point is derived from the position.
  if (!lineStaking && !IsPositionValidForStake(at, design)) return;

  CStakeoutLineReport report;
  report.SetPositions(design, at, measured.stTime);
  report.SetAlignment(line);
  if (lineStaking) {
    // Line staking reports where the operator actually stood. Stations staking reports the station
    // and offset that were asked for.
    report.SetStationOffsetValues(station, offset);
    report.SetRelativeToLine(true);
  } else {
    report.SetStationOffsetValues(m_stakeStation, m_stakeOffset);
  }
  if (!ConfirmTopOfStake(report)) return;
  if (!ConfirmStakeReport(report, m_intervalMode == 1 ? kLineCaption : kStationsCaption, ToleranceKeyText(report)))
    return;
  if (!FireStakeEvent(report, measured)) return;
  CPointRecord* point = AddStakeDesignPoint(design, at, gnss);
  if (!point) return;
  const StakeReportLine stations(*line);
  if (lineStaking) {
    ReportLineOffsetStaked(report, stations);
    AppendStakeReportRecord(kLineDescription, *point, report, measured);
    // Cleared after the record is written; the early returns above leave the request as it was.
    m_robotMeasureRequested = 0;
    return;
  }
  ReportLineStaked(report, stations);
  AppendStakeReportRecord(kStationsDescription, *point, report, measured);
  m_robotMeasureRequested = 0;
  NextStationAfterStore();
}

// Picks the stake that follows a stored one, either by automatic advance or by asking the
// operator. It works on copies of the current stake, so the members change only through
// SetStation.
void CFSStakeoutLineMode::NextStationAfterStore() {
  double station = m_stakeStation, offset = m_stakeOffset;
  CLocation stake = m_stakePoint, onLine = m_linePoint;
  if (gAllSites.Stakeout.DefaultAutoAdvanceOption != 0) {
    CLocation next;
    AdvanceStation(m_stakeStation, m_linePoint, station, next);
    // The advanced point serves as both stake and line point. If there is no further station, the
    // copies still hold the current stake and it is set again below.
    if (next.IsValid() && station != m_stakeStation) stake = onLine = next;
  } else {
    const ZtRefPtr<CAlignment> line = GetDesignLine();
    if (!line || !StakeoutServicesInUse().SelectStationAndInterval(*line, station, offset, stake, onLine,
                                                                   m_keyPointOptionA, m_keyPointOptionB)) {
      // A cancelled choice sets the current stake again and returns before the approach view would
      // be left.
      SetStation(m_stakeStation, m_stakeOffset, m_stakePoint, m_linePoint);
      return;
    }
  }
  SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
  SetStation(station, offset, stake, onLine);
  if (const ZtRefPtr<CAlignment> line = GetDesignLine()) SetAlignmentLayerObject(1, line.Get());
  LeaveApproachView();
}

// Stores a plain measured point, without a stake report. The name and code come from a prompt or,
// once the operator has turned the prompt off, from the next free name and the last code used.
void CFSStakeoutLineMode::StoreMeasuredPoint(const MEASURED_POSITION& measured, const CLocation& position) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  CString name, code;
  if (m_askPointCode) {
    CFSSurveyPointCode prompt;
    // Cancelling the prompt discards the measurement before anything is written.
    if (prompt.DoModal() != IDOK) return;
    name = prompt.m_pointName;
    code = prompt.m_code;
    // The prompt's own choice decides whether the next point asks again.
    m_askPointCode = prompt.m_promptAgain;
  } else {
    name = document->NextPointName(CString());
    code = GetLastPointCode();
  }
  std::int32_t layer = -1;
  if (!document->GetSurveyLayerId(true, layer)) return;
  if (!IsDrivingMeasurementMode(MeasurementMode())) PauseAfterStore();
  CPointRecord* point = document->AddMeasuredPoint(layer, position, name, code, GnssValues(measured.rtkPosition), 0);
  if (point) {
    double station = kNullValue, offset = kNullValue;
    // The point may lie where the line gives no station, or there may be no line; it is stored all
    // the same, with null station and offset in its record.
    if (const ZtRefPtr<CAlignment> line = GetDesignLine())
      if (!line->StationOffsetOfPoint(position, station, offset, true)) station = offset = kNullValue;
    AppendStakeoutRecord(kSurveyKind, kSurveyDescription, MakeMeasureRecordFromPoint(measured, station, offset, *point));
  }
  RedrawMap();
}
