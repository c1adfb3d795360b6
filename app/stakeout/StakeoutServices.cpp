/*
 * Forwards what stakeout asks of the instruments, measurements and dialogs to the GNSS,
 * total-station and field-work code, behind one object that can be replaced. Callers take that
 * object from StakeoutServicesInUse, which answers with the installed services or, when none are
 * installed, with a default object that lives here. The StakeoutServices defaults look up the
 * connection or the current road again at each call and keep nothing between calls. Failure and
 * cancel come back as return values, so a calling sequence decides itself whether to go on. Road
 * cross-sections leave here wrapped in a view that holds a counted reference to the road's own
 * section.
 */
#include "app/stakeout/StakeoutServices.h"

#include "app/fieldwork/CheckPlaneModes.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/planes/Plane.h"
#include "app/geometry/road/RoadXSection.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/geometry/alignment/AlignmentDialogs.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/Acquisition.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/gnss/StaticPoint.h"
#include "app/stakeout/StakeoutRoutines.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasureWithSearch.h"
#include "app/totalstation/TsMeasurement.h"
#include "platform/core/app/AppServices.h"

#include <cmath>
#include <utility>

#include "common/values/NullValue.h"

namespace marvek::stakeout {

namespace {
// Shared by the control-point editor and by plane kinds that have no definition dialog here.
constexpr int kNotAvailableText = 5124;
constexpr unsigned kTurnWaitText = 5807;
// The index is the plane kind that SelectPlaneType returns, so the order must stay level, sloping,
// three-point.
constexpr unsigned kPlaneKindTexts[3] = {6350, 6351, 6352};

StakeoutServices g_defaultServices;
// Null means the defaults are in use. The pointer is not owned, so whoever installs services keeps
// them alive until they are replaced.
StakeoutServices* g_services = nullptr;
}  // namespace

StakeoutServices::~StakeoutServices() = default;

bool StakeoutServices::AcquirePosition(MEASURED_POSITION& measured, CLocation& grid, CWnd* owner, bool measure) {
  NoteDefaultRan("StakeoutServices::AcquirePosition");
  return gnss::AcquirePosition(measured, grid, owner, measure, false, false);
}

bool StakeoutServices::IsTotalStationConnected() {
  NoteDefaultRan("StakeoutServices::IsTotalStationConnected");
  return CTsManager::HasCurrentConnection();
}

bool StakeoutServices::IsTsDirectReflex() {
  NoteDefaultRan("StakeoutServices::IsTsDirectReflex");
  TSConnection* connection = CTsManager::CurrentConnection();
  return connection && connection->GetDRMode();
}

void StakeoutServices::SetTsStandardMode(bool standard) {
  NoteDefaultRan("StakeoutServices::SetTsStandardMode");
  TSConnection* connection = CTsManager::CurrentConnection();
  // Without an instrument the request is dropped with no message and no result, so the caller
  // cannot tell from this call whether the mode changed.
  if (!connection) return;
  if (standard)
    connection->SetStandardMode();
  else
    connection->SetTrackingMode();
}

int StakeoutServices::TsMeasureWithSearch(SearchObservation& record, CCancelDialog* progress) {
  NoteDefaultRan("StakeoutServices::TsMeasureWithSearch");
  // `retry` separates the two kinds of failure: a failed try with it set gives 0 and the caller
  // may go round again, while a failed try with it clear gives -1 and ends the loop. `found` is
  // needed only for the call and is not passed on.
  bool found = false, retry = false;
  if (::TsMeasureWithSearch(record.observation, false, found, retry, true, progress)) return 1;
  return retry ? 0 : -1;
}

bool StakeoutServices::IsMeasureMethodAvailable(int method) {
  NoteDefaultRan("StakeoutServices::IsMeasureMethodAvailable");
  return gnss::IsMeasureMethodAvailable(method, true);
}

bool StakeoutServices::CheckGpsReadyToMeasure() {
  NoteDefaultRan("StakeoutServices::CheckGpsReadyToMeasure");
  return gnss::CheckGpsReadyToMeasure();
}

bool StakeoutServices::MeasureStaticGpsPoint(MEASURED_POSITION& measured, CLocation& grid, const CString& caption) {
  NoteDefaultRan("StakeoutServices::MeasureStaticGpsPoint");
  // The caption goes in as the name. Name and code are locals, so any change the measurement makes
  // to them ends here and the caller receives only the position.
  CString name = caption, code;
  return gnss::MeasureStaticGpsPoint(measured, grid, name, code);
}

bool StakeoutServices::TurnToPoint(const CLocation& point) {
  NoteDefaultRan("StakeoutServices::TurnToPoint");
  return TurnTsToPoint(kTurnWaitText, point);
}

bool StakeoutServices::EditControlPoint(CPointRecord& point, const CString& caption, int kindMask) {
  NoteDefaultRan("StakeoutServices::EditControlPoint");
  (void)point;
  (void)caption;
  (void)kindMask;
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

bool StakeoutServices::SelectAlignment(int options, CWnd* parent) {
  NoteDefaultRan("StakeoutServices::SelectAlignment");
  return fieldwork::SelectAlignment(static_cast<unsigned>(options), parent);
}

bool StakeoutServices::SelectStationAndInterval(CAlignment& line, double& station, double& offset, CLocation& stake,
                                                CLocation& linePoint, bool keyPointOptionA, bool keyPointOptionB) {
  NoteDefaultRan("StakeoutServices::SelectStationAndInterval");
  // The choice is seeded with the caller's station and offset as the picker's defaults. The
  // caller's four values are written only after the picker succeeds, so a cancel leaves them as
  // they were.
  StationChoice choice;
  choice.station = station;
  choice.offset = offset;
  if (!::SelectStationAndInterval(line, 0, choice, keyPointOptionA, keyPointOptionB)) return false;
  station = choice.station;
  offset = choice.offset;
  linePoint = choice.linePoint;
  stake = choice.stake;
  return true;
}

bool StakeoutServices::ChooseStakingInterval(CAlignment& line) {
  NoteDefaultRan("StakeoutServices::ChooseStakingInterval");
  return fieldwork::ChooseStakingInterval(&line, nullptr);
}

int StakeoutServices::SelectPlaneType(CWnd* parent) {
  NoteDefaultRan("StakeoutServices::SelectPlaneType");
  (void)parent;
  CFSNumKeyHelpPopup menu(false);
  // Items carry kind + 1 and the return takes the 1 off again: picking the second entry gives
  // value 2 and so kind 1, sloping. A value of 0 after OK would come out as -1, the same as a
  // cancel.
  for (int kind = 0; kind < 3; ++kind) menu.AddItem(LoadResString(kPlaneKindTexts[kind]), true, nullptr, kind + 1);
  return menu.DoModal() == IDOK ? menu.GetChosenValue() - 1 : -1;
}

bool StakeoutServices::DefinePlane(FSPlane& plane, CWnd* parent) {
  NoteDefaultRan("StakeoutServices::DefinePlane");
  (void)parent;
  fieldwork::CheckPlaneServices& dialogs = fieldwork::CheckPlaneServicesInUse();
  // The object's class picks the dialog, not a kind number. A plane that is neither level nor
  // sloping gets the message and false, which the caller sees just like a cancel.
  if (auto* level = dynamic_cast<FSLevelPlane*>(&plane)) return dialogs.EditLevelPlane(*level);
  if (auto* sloping = dynamic_cast<FSSlopingPlane*>(&plane)) return dialogs.EditSlopingPlane(*sloping);
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

double StakeRoadSection::OffsetOf(const CLocation& world) const {
  const CLocation origin = GetOrigin();
  const double direction = GetDirection();
  if (!world.IsValid() || !origin.IsValid() || !IsValidValue(direction)) return kNullValue;
  // Distance to the right of a line through the origin; elevations play no part. With the origin
  // at (0, 0) and direction 0 (east), a point at (0, -5) gives 0 * 0 - (-5) * 1 = 5, positive
  // because south is right of east.
  return (world.x - origin.x) * std::sin(direction) - (world.y - origin.y) * std::cos(direction);
}

namespace {
// The road design's cross-section as the cut/fill display draws it.
class RoadXSectionView : public StakeRoadSection {
 public:
  // The view shares ownership of the section, so the section lives at least as long as the view
  // does.
  explicit RoadXSectionView(ZtRefPtr<CRoadXSection> section) : m_section(std::move(section)) {}
  CLocation GetOrigin() const override { return m_section->GetOrigin(); }
  double GetDirection() const override { return m_section->GetDirection(); }
  bool IsOffsetInside(double offset) const override { return m_section->IsOffsetInside(offset); }
  double GetElevationAtOffset(double offset) const override { return m_section->GetElevationAtOffset(offset); }
  bool GetNodesAround(double offset, CLocation& before, CLocation& after) const override {
    return m_section->GetNodesAround(offset, before, after, 0);
  }
  // Uses the section's own conversion instead of the base formula, so the offset agrees with the
  // coordinates its nodes and elevations are given in. The x of the converted point is the offset.
  double OffsetOf(const CLocation& world) const override {
    CLocation section;
    m_section->WorldToSection(section, world, false);
    return section.x;
  }

 private:
  ZtRefPtr<CRoadXSection> m_section;
};
}  // namespace

ZtRefPtr<StakeRoadSection> StakeoutServices::RoadSectionAt(double station) {
  NoteDefaultRan("StakeoutServices::RoadSectionAt");
  const CRoadEngine* road = GetCurrentRoadEngine();
  if (!road) return {};
  const ZtRefPtr<CRoadCrossSection> section = road->GetCrossSectionAt(station);
  // The cast also covers an empty result, since casting null gives null. A section of another
  // class is treated as no section, because the view needs the members of CRoadXSection.
  auto* full = dynamic_cast<CRoadXSection*>(section.Get());
  if (!full) return {};
  return ZtRefPtr<StakeRoadSection>(new RoadXSectionView(ZtRefPtr<CRoadXSection>(full)));
}

// The choice is made at each call, so a reference kept across SetStakeoutServices may still point
// to the earlier services.
StakeoutServices& StakeoutServicesInUse() { return g_services ? *g_services : g_defaultServices; }

void StakeoutServices::ClearControlPanelHeldKeys() {
  NoteDefaultRan("StakeoutServices::ClearControlPanelHeldKeys");
  ClearDisabledControlPanelCommands();
}

// The result is null when the defaults were in use. Passing it back in later therefore restores
// the earlier state in either case.
StakeoutServices* SetStakeoutServices(StakeoutServices* services) {
  StakeoutServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek::stakeout
