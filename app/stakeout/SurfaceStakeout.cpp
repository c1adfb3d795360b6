/*
 * Runs two field modes over a design surface: staking points to it, and showing cut and fill
 * against it. Each Enter obtains a position, a surface and an answer to the offset question, and
 * gives up at the first that fails, before the base mode is entered. After that OnPosition feeds
 * each usable position to ShowPositionValues, which both modes share. Staking goes on through
 * StakeSurfaceAndStore, while the cut/fill mode also looks up a road cross-section and draws it.
 * The toolbar choices live in g_bars and so outlast the mode objects.
 */
#include "app/stakeout/SurfaceStakeout.h"

#include <cmath>

#include "app/fieldwork/SettingsDialogs.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/planes/Offsets.h"
#include "app/gnss/Acquisition.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/CoverageMap.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapPopup.h"
#include "app/view/MapObjects.h"
#include "app/shell/menus/MenuServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/stakeout/StakeReport.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/ui/bars/KeyBar.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::stakeout;
using namespace marvek::modes;
using marvek::shell::MenuOperation;
using marvek::shell::MenuServicesInUse;

namespace {

constexpr UINT kSurfaceTitle = 5665, kCutFillTitle = 19172;
constexpr UINT kIncompleteText = 5666, kNoDesignText = 5667, kReportCaption = 5677;
constexpr UINT kNoSectionsText = 7120;
constexpr UINT kSurfaceDescription = 5619;
constexpr int kNoPositionText = 5662, kNoPositionPopupMs = 3000;
constexpr int kAttentionSound = 6;
constexpr int kSelectLineOptions = 11;
constexpr int kCoverageDesign = 1;
// Red is in the low byte of these colour values and blue in the third.
constexpr std::uint32_t kGreen = 0x0000FF00, kRed = 0x000000FF;
enum BarSet { kSurfaceSet, kCutFillSet };

// The chosen children of the two bars: surface stakeout, then the cut/fill display.
int g_bars[2][2] = {{-1, -1}, {-1, -1}};

CLocation NullLocation() { return CLocation(kNullValue, kNullValue, kNullValue); }

// A null operand makes the result null, so that the null marker is never used in arithmetic as if
// it were an elevation.
double Difference(double a, double b) { return IsValidValue(a) && IsValidValue(b) ? a - b : kNullValue; }

// Asks the document, not the current object: CFSDisplayCutFillMode::IsRoadDesign answers for the
// object, and the two can differ.
bool RoadLoaded() {
  CFSDocument* document = GetDocument();
  return document && document->IsRoadLoaded();
}

// The surface offset the stakeout starts with (the work order's grade offsets: surface stakeout
// never runs with a road), in the work report: written once the entry has passed the surface
// offset question, so the entry carries the offset staked with.
void ReportSurfaceOffsetInUse() {
  const CFSOffsets& offsets = marvek::geometry::WorkOrderGradeOffsets();
  ReportSurfaceOffsetSet(offsets.GetValue(), offsets.GetType() == 1);
}


}  // namespace

// ---- CFSStakeoutSurfaceMode ----

CFSStakeoutSurfaceMode::CFSStakeoutSurfaceMode() = default;
CFSStakeoutSurfaceMode::~CFSStakeoutSurfaceMode() = default;

CFSModeToolBar* CFSStakeoutSurfaceMode::CreateToolbar() {
  return MakeModeBar("CFSModeStakeoutSurfaceTitleBar").release();
}

bool CFSStakeoutSurfaceMode::Create() {
  if (!CFSStakeoutMode::Create()) return false;
  // Adds to the bars the base class already hides instead of replacing them.
  SetHiddenValueBars(GetHiddenValueBars() | kModeValueBarMask);
  return true;
}

void CFSStakeoutSurfaceMode::SaveBars(int set) {
  // A mode refused at its entry never showed the chosen bars: its toolbars' first entries are no
  // choice of the operator's.
  if (!m_barsShown) return;
  // A missing toolbar leaves its remembered entry untouched.
  if (FirstToolbar()) g_bars[set][0] = FirstToolbar()->GetCurrentEntry();
  if (SecondToolbar()) g_bars[set][1] = SecondToolbar()->GetCurrentEntry();
}

void CFSStakeoutSurfaceMode::GetRememberedBars(int set, int& first, int& second) {
  first = g_bars[set][0];
  second = g_bars[set][1];
}

void CFSStakeoutSurfaceMode::SetRememberedBars(int set, int first, int second) {
  g_bars[set][0] = first;
  g_bars[set][1] = second;
}

// An entry of -1 means nothing has been remembered yet, and that toolbar keeps what it shows. The
// flag is set even then, because from here on SaveBars may take the entries as chosen.
void CFSStakeoutSurfaceMode::ShowBars(int set) {
  m_barsShown = true;
  if (g_bars[set][0] >= 0 && FirstToolbar()) FirstToolbar()->ShowEntry(g_bars[set][0]);
  if (g_bars[set][1] >= 0 && SecondToolbar()) SecondToolbar()->ShowEntry(g_bars[set][1]);
}

bool CFSStakeoutSurfaceMode::Enter(CFSBaseMode* previous) {
  SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
  // Must be read before the interval mode is changed on the next line; Exit restores it from here.
  m_previousIntervalMode = m_intervalMode;
  SetIntervalMode(1);
  SetHiddenValueBars(kModeValueBarMask);
  CFieldWorkValues& values = Values();
  // The values are emptied before the checks, so figures left from earlier work do not stand in
  // the bars until the first position arrives.
  values.SetCutFill(kNullValue);
  values.SetReferenceCutFill(kNullValue);
  values.SetDesignElevation(kNullValue);
  values.SetMeasuredElevation(kNullValue);
  values.SetReferenceSurfaceElevation(kNullValue);
  CFSDocument* document = GetDocument();
  values.SetVerticalOffset(document ? document->GetVerticalOffset() : kNullValue, true);
  values.SetStationOffset(GetDesignLine(), kNullValue, kNullValue);
  MEASURED_POSITION measured;
  CLocation position;
  // From here to the road check, a refusal returns before the base entry, the key texts and the
  // report. m_barsShown is not set on these paths either.
  if (!StakeoutServicesInUse().AcquirePosition(measured, position, nullptr, false)) return false;
  if (!EnsureDesignSurface(nullptr)) return false;
  GetGlobalMap().GetCoverage().SetSurfaceKind(0);
  if (!marvek::gnss::AskSurfaceOffsetOnce(nullptr)) return false;
  // Surface stakeout refuses a loaded road; the cut/fill display accepts one.
  if (RoadLoaded()) return false;
  ShowOkKey(true);
  const bool entered = CFSStakeoutMode::Enter(previous);
  // The field-work entry shows the bars it remembers: the surface set goes over them.
  ShowBars(kSurfaceSet);
  if (const ZtRefPtr<CAlignment> line = GetDesignLine()) SetAlignmentLayerObject(1, line.Get());
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(CFSStakeoutObjMode::kOkKeyText), true);
    keys->SetOkKeyCommand(kCommandStore);
    keys->m_pCancelKey->SetText(LoadResString(kSoftKeyLeave), TRUE);
  }
  if (Toolbar()) Toolbar()->SetTitleText(LoadResString(kSurfaceTitle));
  // An entry the base class refused leaves no offset entry in the report.
  if (entered) ReportSurfaceOffsetInUse();
  return entered;
}

bool CFSStakeoutSurfaceMode::Exit() {
  // The bars are read while the mode is still active, ahead of the base class's exit.
  SaveBars(kSurfaceSet);
  SetIntervalMode(m_previousIntervalMode);
  return CFSStakeoutMode::Exit();
}

// Needs only a valid plan position, so a point without elevation still gets its design elevation.
// A missing document or an invalid position gives null.
double CFSStakeoutSurfaceMode::GetDesignElevation(const CLocation& position) {
  CFSDocument* document = GetDocument();
  return document && position.IsValid() ? GetDesignElevationAt(position, *document) : kNullValue;
}

// Positive when the position is above the design: 102.35 over a design of 102.10 gives 0.25. A
// position without elevation gives null.
double CFSStakeoutSurfaceMode::GetCutFill(const CLocation& position) {
  return Difference(position.z, GetDesignElevation(position));
}

// Fills the values from one position, against the design and against the subgrade as reference.
// With z 102.35, design 102.10 and reference 101.80, the cut/fill is 0.25, the reference cut/fill
// 0.55 and the design thickness 0.30. An elevation that cannot be found makes just the differences
// that use it null.
void CFSStakeoutSurfaceMode::ShowPositionValues(const CLocation& at, bool measuredLast) {
  CFSDocument* document = GetDocument();
  const double design = GetDesignElevation(at);
  const double reference = document && at.IsValid() ? GetSubgradeElevationAt(at, *document, false) : kNullValue;
  CFieldWorkValues& values = Values();
  values.SetCutFill(Difference(at.z, design));
  values.SetDesignElevation(design);
  values.SetReferenceCutFill(Difference(at.z, reference));
  values.SetReferenceSurfaceElevation(reference);
  // The measured elevation is set once per call, either here or as the last step; surface stakeout
  // passes false and the cut/fill display true.
  if (!measuredLast) values.SetMeasuredElevation(at.z);
  values.SetVerticalOffset(document ? document->GetVerticalOffset() : kNullValue, true);
  values.SetDesignThickness(Difference(design, reference));
  if (at.IsValid3D()) {
    IsPositionReady();
    if (const ZtRefPtr<CAlignment> line = GetDesignLine()) {
      double station = kNullValue, offset = kNullValue;
      // Both are reset together on failure, so a half-filled pair is never shown.
      if (!line->StationOffsetOfPoint(at, station, offset, true)) station = offset = kNullValue;
      values.SetStationOffset(line, station, offset);
    }
  }
  if (measuredLast) values.SetMeasuredElevation(at.z);
}

void CFSStakeoutSurfaceMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                        std::uint8_t changed) {
  CFSStakeoutMode::OnPosition(record, position, value, changed);
  const CLocation at = position ? *static_cast<const CLocation*>(position) : NullLocation();
  // The record is read through its first 32-bit integer, so whatever is passed must begin with
  // that field; nonzero counts as solved.
  const bool solved = record && *static_cast<const std::int32_t*>(record) != 0;
  // Only a position that is both invalid and unsolved stops here, leaving the earlier values in
  // place. An invalid but solved one goes on and shows nulls.
  if (!at.IsValid() && !solved) {
    ShowMapPopupById(kNoPositionPopupMs, kNoPositionText);
    return;
  }
  ShowPositionValues(at, false);
  Refresh();
}

void CFSStakeoutSurfaceMode::OnOptionMenu(std::intptr_t menu) {
  CFSDocument* document = GetDocument();
  // The entries stand in the order of the digit keys: the third is the offset that key '3' edits,
  // the fourth the line that key '4' selects. Moving an entry means changing OnSoftKeyChar too.
  FillOptionMenu(menu, {{kMenuTitle, true},
                        {kMenuSettings, true},
                        {kMenuSurfaceOffset, document && document->HasDesignSurface()},
                        {kMenuLine, true}});
}

bool CFSStakeoutSurfaceMode::OnSoftKeyChar(int key) {
  if (RunLogOrSettingsKey(key)) return true;
  switch (key) {
    case '3':
      EditDesignOffset();
      LayoutByDisplayMode();
      return true;
    case '4':
      SelectSurfaceDesignLine();
      return true;
    default:
      return CFSStakeoutMode::OnSoftKeyChar(key);
  }
}

// A cancelled selection or a missing working alignment returns before anything changes. The new
// line becomes the current object first, since the layout and the computation that follow work
// from it.
bool CFSStakeoutSurfaceMode::SelectSurfaceDesignLine() {
  if (!StakeoutServicesInUse().SelectAlignment(kSelectLineOptions, nullptr)) return false;
  const ZtRefPtr<CAlignment> line = marvek::fieldwork::GetWorkingAlignment();
  if (!line) return false;
  SetCurrentObjectAndStation(line);
  LayoutByDisplayMode();
  SetAlignmentLayerObject(1, line.Get());
  ComputeAtCurrentPosition();
  return true;
}

void CFSStakeoutSurfaceMode::StakeAndStore() {
  MeasureAndStore([this](const MEASURED_POSITION& measured, const CLocation& position) { StakeSurfaceAndStore(measured, position); });
}

// Stakes one measured position as a chain of steps, each of which can end it: complete position,
// design elevation, top of stake, report confirmation, stake event, new point. The report entry
// and the stake record come last, so a stake given up on the way leaves neither.
void CFSStakeoutSurfaceMode::StakeSurfaceAndStore(const MEASURED_POSITION& record, const CLocation& position) {
  // Copies are used from here on, so a change to the caller's data while the dialogs are open does
  // not reach the stake.
  MEASURED_POSITION measured;
  CopyMeasuredPosition(measured, record);
  const RTK_POSITION gnss = measured.rtkPosition;
  const CLocation at = position;
  PauseForAttention();
  if (!at.IsValid3D()) {
    ShowMessageById(kIncompleteText, MB_OK);
    return;
  }
  const double elevation = GetDesignElevation(at);
  const double cutFill = GetCutFill(at);
  if (!IsValidValue(elevation) || !IsValidValue(cutFill)) {
    PlayNotifySound(kAttentionSound);
    ShowMessageById(kNoDesignText, MB_OK);
    return;
  }
  // The design point takes the measured plan position and differs in height alone: a stake at
  // (500, 200, 102.35) over a design of 102.10 gets (500, 200, 102.10).
  const CLocation design(at.x, at.y, elevation);
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  CStakeoutSurfaceReport report;
  report.SetPositions(design, at, measured.stTime);
  report.SetAlignment(line);
  if (!ConfirmTopOfStake(report)) return;
  if (!ConfirmStakeReport(report, kReportCaption, ToleranceKeyText(report))) return;
  if (!FireStakeEvent(report, measured)) return;
  CPointRecord* point = AddStakeDesignPoint(design, at, gnss);
  // No point means nothing to attach a record to, so neither report is written.
  if (!point) return;
  CFSDocument* document = GetDocument();
  const double surfaceOffset = document ? document->GetVerticalOffset() : kNullValue;
  // The line is optional for a surface; without one the entry is written with no station data.
  if (line) {
    const StakeReportLine stations(*line);
    ReportSurfaceStaked(report, &stations, surfaceOffset);
  } else {
    ReportSurfaceStaked(report, nullptr, surfaceOffset);
  }
  AppendStakeReportRecord(kSurfaceDescription, *point, report, measured);
  // Reached only after a completed stake; the returns above leave the request as it was.
  m_robotMeasureRequested = 0;
}

// ---- CFSDisplayCutFillMode ----

CFSDisplayCutFillMode::CFSDisplayCutFillMode()
    : m_sectionOrigin(NullLocation()),
      m_sectionAzimuth(kNullValue),
      m_sectionElevation(kNullValue),
      m_lastPosition(NullLocation()) {}
CFSDisplayCutFillMode::~CFSDisplayCutFillMode() = default;

bool CFSDisplayCutFillMode::Create() {
  if (!CFSStakeoutMode::Create()) return false;
  SetHiddenValueBars(GetHiddenValueBars() | kModeValueBarMask);
  return true;
}

// Decided by the type of the current object; with no current object the answer is false.
bool CFSDisplayCutFillMode::IsRoadDesign() const {
  return dynamic_cast<CRoadingAlignment*>(GetCurrentObject().Get()) != nullptr;
}

// Follows the surface mode's entry but takes a road as well, provided one is selected and it
// starts from cross-sections. The road alignment is put in use before the base entry and before
// the map layer gets its line.
bool CFSDisplayCutFillMode::Enter(CFSBaseMode* previous) {
  SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
  // This mode leaves the interval mode alone at entry, but the surface mode's Exit, which it ends
  // through, restores this value and so needs it set.
  m_previousIntervalMode = m_intervalMode;
  MEASURED_POSITION measured;
  CLocation position;
  StakeoutServices& services = StakeoutServicesInUse();
  if (!services.AcquirePosition(measured, position, nullptr, false)) return false;
  if (!EnsureDesignSurface(nullptr)) return false;
  if (RoadLoaded()) {
    if (!EnsureRoadSelected()) return false;
    if (!services.RoadStartsFromCrossSections()) {
      ShowMessageById(kNoSectionsText, MB_OK);
      return false;
    }
    UseRoadAlignment();
  }
  GetGlobalMap().GetCoverage().SetSurfaceKind(kCoverageDesign);
  if (!marvek::gnss::AskSurfaceOffsetOnce(nullptr)) return false;
  const bool entered = CFSStakeoutMode::Enter(previous);
  if (const ZtRefPtr<CAlignment> line = GetDesignLine()) SetAlignmentLayerObject(1, line.Get());
  ShowOkKey(false);
  if (CFSModeKeyBar* keys = KeyBar()) keys->m_pCancelKey->SetText(LoadResString(kSoftKeyLeave), TRUE);
  // Has to follow the base entry, which shows bars of its own choice.
  ShowBars(kCutFillSet);
  if (Toolbar()) Toolbar()->SetTitleText(LoadResString(kCutFillTitle));
  return entered;
}

bool CFSDisplayCutFillMode::Exit() {
  SaveBars(kCutFillSet);
  // Lets go of the last cross-section, so the mode does not hold it after leaving.
  m_roadSection = nullptr;
  return CFSStakeoutSurfaceMode::Exit();
}

void CFSDisplayCutFillMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                       std::uint8_t changed) {
  // Calls the stakeout base directly: the surface mode's OnPosition would show the values itself,
  // in the other order, and refresh once more.
  CFSStakeoutMode::OnPosition(record, position, value, changed);
  const CLocation at = position ? *static_cast<const CLocation*>(position) : NullLocation();
  const bool solved = record && *static_cast<const std::int32_t*>(record) != 0;
  if (!at.IsValid() && !solved) {
    ShowMapPopupById(kNoPositionPopupMs, kNoPositionText);
    return;
  }
  m_lastPosition = at;
  ShowPositionValues(at, true);
  // The old section is dropped before the new lookup, so a position off the road, or without
  // elevation, leaves none to draw.
  m_roadSection = nullptr;
  m_sectionSet = 0;
  const ZtRefPtr<CAlignment> line = GetDesignLine();
  double station = kNullValue, offset = kNullValue;
  // A section needs a road design, a position with elevation and a station on the line; when one
  // is missing the values are still shown, without a section.
  if (IsRoadDesign() && at.IsValid3D() && line && line->StationOffsetOfPoint(at, station, offset, true))
    m_roadSection = StakeoutServicesInUse().RoadSectionAt(station);
  if (m_roadSection) {
    m_sectionOrigin = m_roadSection->GetOrigin();
    m_sectionAzimuth = m_roadSection->GetDirection();
    m_sectionElevation = m_sectionOrigin.z;
    m_sectionSet = 1;
  }
  Refresh();
  ClearMapObjects();
}

// Draws in section coordinates, with the offset across and the elevation up. Nothing is drawn when
// the position falls outside the section's width or no design segment surrounds its offset.
void CFSDisplayCutFillMode::OnPublishSectionObjects() {
  if (!m_sectionSet || !m_roadSection || !m_lastPosition.IsValid3D() || !m_sectionOrigin.IsValid()) return;
  // The position in section coordinates: its offset in the section, its elevation.
  const double offset = m_roadSection->OffsetOf(m_lastPosition);
  if (!IsValidValue(offset) || !m_roadSection->IsOffsetInside(offset)) return;
  const double design = m_roadSection->GetElevationAtOffset(offset);
  CLocation before, after;
  if (!IsValidValue(design) || !m_roadSection->GetNodesAround(offset, before, after)) return;
  // Red is the design segment around the position, green the vertical gap to it: offset 2.5, z
  // 102.35 and design 102.10 give a line from (2.5, 102.35) to (2.5, 102.10), as long as the cut
  // or fill.
  AddMapLine(before, after, kRed, 1, false, false);
  AddMapLine(CLocation(offset, m_lastPosition.z), CLocation(offset, design), kGreen, 1, false, false);
}

void CFSDisplayCutFillMode::OnOptionMenu(std::intptr_t menu) {
  CFSDocument* document = GetDocument();
  const bool roadDesign = IsRoadDesign();
  // The third and fifth entries change with the kind of design but keep their places, so keys '3'
  // and '5' serve both.
  FillOptionMenu(menu, {{kMenuTitle, true},
                        {kMenuDistanceAndArea, true},
                        roadDesign ? OptionItem{kMenuRoadOffset, RoadLoaded()}
                                   : OptionItem{kMenuSurfaceOffset, document && document->HasDesignSurface()},
                        {kMenuTolerances, true},
                        roadDesign ? OptionItem{kMenuRoad, MenuServicesInUse().RoadCount() > 1} : OptionItem{kMenuLine, true}});
}

bool CFSDisplayCutFillMode::OnSoftKeyChar(int key) {
  CFSDocument* document = GetDocument();
  switch (key) {
    case '1':
      ShowFieldLog();
      return true;
    case '2':
      MenuServicesInUse().Run(MenuOperation::DistanceAndArea, nullptr);
      // The request is posted, not carried out here, so this handler returns before the mode is
      // popped.
      PostModeMessage(kModeCodeRequestPop, kModeResultCancelled);
      return true;
    case '3': {
      // The same condition as the menu entry's, tested again because a key can arrive without the
      // menu; a refused key is reported as not handled.
      const bool allowed = IsRoadDesign() ? RoadLoaded() : document && document->HasDesignSurface();
      if (!allowed) return false;
      EditDesignOffset();
      LayoutByDisplayMode();
      return true;
    }
    case '4': {
      CGradeTolerancesDlg tolerances;
      if (tolerances.DoModal() == IDOK) LayoutByDisplayMode();
      return true;
    }
    case '5':
      // With one road or none there is nothing else to choose, so the key is not handled.
      if (IsRoadDesign() && MenuServicesInUse().RoadCount() <= 1) return false;
      SelectCutFillDesign();
      return true;
    default:
      // Keys '1' to '5' all return above, so the surface mode's own meanings for '3' and '4' are
      // not reached from here.
      return CFSStakeoutSurfaceMode::OnSoftKeyChar(key);
  }
}

// Stays with the kind of design in use: a current line that is no road leads to the alignment
// selection, while a road, or no line at all, leads to the road selection.
bool CFSDisplayCutFillMode::SelectCutFillDesign() {
  const ZtRefPtr<CAlignment> current = GetDesignLine();
  ZtRefPtr<CAlignment> chosen;
  if (current && !IsRoadDesign()) {
    if (!StakeoutServicesInUse().SelectAlignment(kSelectLineOptions, nullptr)) return false;
    chosen = marvek::fieldwork::GetWorkingAlignment();
  } else {
    ClearCurrentObject();
    if (MenuServicesInUse().Run(MenuOperation::SelectRoad, nullptr) == 0) return false;
    chosen = ZtRefPtr<CAlignment>(GetRoadingAlignment().Get());
  }
  SetCurrentObjectAndStation(chosen);
  if (chosen) SetAlignmentLayerObject(1, chosen.Get());
  // The old station and offset belong to the previous design, so they are emptied until a position
  // is computed on the new one.
  Values().SetStationOffset(chosen, kNullValue, kNullValue);
  return true;
}
