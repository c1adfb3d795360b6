/*
 * Runs a map mode in which two value toolbars, the laser displays and the expanded rows all work
 * on one shared value record. Create builds and attaches the bars, LayoutByDisplayMode decides
 * which of them take the screen, and Refresh, run on entry and resume, picks the children the
 * toolbars show. Positions come in through OnPosition, which blinks the frames and turns the map
 * with the current object. Commands come in through OnModeCommand, which opens menus, expands or
 * collapses the bars, starts the method choice or goes on to OnFieldCommand. The pair of shown
 * children lives outside the object, so it passes from one mode to the next.
 */
#include "app/fieldwork/FieldWorkMode.h"

#include <cmath>

#include "app/fieldwork/ControlPointDlgs.h"
#include "app/fieldwork/LaserDisplays.h"
#include "app/fieldwork/MethodSettings.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/fieldwork/setup/InstrumentSetupMenus.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/AutoDetect.h"
#include "app/gnss/GnssSettingsDlgs.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/MethodSwitch.h"
#include "app/totalstation/MethodHeights.h"
#include "app/totalstation/TsMethodPreparation.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/dialogs/NameEntry.h"
#include "app/dialogs/SiteLists.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/bars/KeyBar.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::modes;

namespace {

constexpr UINT kCollapseIcon = 20615;
constexpr int kBasicScreensMode = 4110;
constexpr int kSiteSetupMenu = 8194, kWorkModeMenu = 8193, kSettingsMenu = 8195;
constexpr UINT kCmdExpand = 13909, kCmdCollapse = 13910, kCmdChooseMethod = 13911;
constexpr int kStationChild = 2;
// Bits 7 and 8, together 384: the children masked out while the document names no second design.
constexpr int kSecondDesignChildren = (1 << 7) | (1 << 8);
constexpr int kNotAvailableText = 5124;

// A -1 in either variable means that no pair is remembered, and Refresh then asks the mode for its
// defaults. Deactivate and Refresh write them.
int g_rememberedFirst = -1;
int g_rememberedSecond = -1;

// The first child from 0 up that the mask leaves available; 0 when none is.
int FirstAvailable(int mask, int count) {
  // A mask of 7 blocks children 0 to 2, so the result is 3.
  for (int i = 0; i < count; ++i)
    if (!(mask & (1 << i))) return i;
  return 0;
}

}  // namespace

CFSFieldWorkMode::CFSFieldWorkMode() = default;

CFSFieldWorkMode::~CFSFieldWorkMode() {
  // The expanded rows are attached to the same values as the toolbars, so they go here as well.
  // After Exit all of this is already empty and the calls do nothing.
  DropExpandedBars();
  // The toolbars leave the values before the record goes.
  m_first.reset();
  m_second.reset();
}

void CFSFieldWorkMode::GetRememberedValueBars(int& first, int& second) {
  first = g_rememberedFirst;
  second = g_rememberedSecond;
}

void CFSFieldWorkMode::SetRememberedValueBars(int first, int second) {
  g_rememberedFirst = first;
  g_rememberedSecond = second;
}

bool CFSFieldWorkMode::Create() {
  // On failure nothing below is built and the bar pointers stay null, which is why later methods
  // test m_first before they use it.
  if (!CFSMapMode::Create()) return false;
  // Every field-work mode follows the instrument while it is shown: the controller subscribes it
  // on each entry and resume and sends it the current position then.
  EnablePositionEvents();
  if (CFSDocument* document = GetDocument()) {
    m_designName = document->GetDesignName();
    m_secondDesignName = document->GetSecondDesignName();
  }
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->HideOkKey();
    keys->m_modeCancelKey.SetTextById(kSoftKeyLeave, FALSE);
    keys->SetCancelKeyCommand(kModeCodeEnd);
  }
  m_first = std::make_unique<CFSModeSelectionToolbar>(GnssBarMaker());
  m_second = std::make_unique<CFSModeSelectionToolbar>(GnssBarMaker());
  // The group holds plain pointers, while m_first and m_second own the toolbars. It has to be
  // filled before the loop below, which walks it and gives its address to each toolbar.
  m_group = {m_first.get(), m_second.get()};
  m_laserText = std::make_unique<CGLaserCutFillTextDisplay>();
  m_laserBar = std::make_unique<FSLaserCutFillBar>(CutFillModeTolerances().GetDisplayMode() == 1);
  LayoutByDisplayMode();
  for (CFSSelectionToolbar* toolbar : m_group) {
    toolbar->SetExtraExclusionMask(m_hiddenBars);
    toolbar->Attach(&m_values, &m_group);
  }
  m_laserBar->AttachValues(&m_values);
  m_laserText->AttachValues(&m_values);
  return true;
}

bool CFSFieldWorkMode::Exit() {
  // The bar lists, the map panel and the values hold plain pointers to the toolbars and laser
  // displays, so they are emptied before those objects are destroyed. Resetting the owners first
  // would leave the screen pointing at freed bars. The base's Exit comes last, when none of them
  // is left.
  DropExpandedBars();
  ClearTopBars();
  ClearLeftBars();
  SetMapPanel(nullptr);
  m_values.SetLaserBarOwner(nullptr, nullptr);
  m_values.SetLaserTextOwner(nullptr, nullptr);
  m_first.reset();
  m_second.reset();
  m_group.clear();
  m_laserBar.reset();
  m_laserText.reset();
  return CFSMapMode::Exit();
}

bool CFSFieldWorkMode::Enter(CFSBaseMode* previous) {
  if (!CFSMapMode::Enter(previous)) return false;
  // The bar is published after the base has accepted the entry, so a refused entry leaves the
  // active bar as it was. Deactivate withdraws it.
  marvek::fieldwork::SetActiveLaserBar(m_laserBar.get());
  Refresh();
  return true;
}

bool CFSFieldWorkMode::Resume() {
  if (!CFSMapMode::Resume()) return false;
  marvek::fieldwork::SetActiveLaserBar(m_laserBar.get());
  Refresh();
  return true;
}

bool CFSFieldWorkMode::Deactivate() {
  // The active bar is withdrawn just when it is this mode's own; one that another owner has put
  // there meanwhile stays.
  if (m_laserBar && marvek::fieldwork::ActiveLaserBar() == m_laserBar.get()) marvek::fieldwork::SetActiveLaserBar(nullptr);
  const bool result = CFSMapMode::Deactivate();
  // The children shown now become the remembered pair for the next Refresh, in this mode or
  // another. After Exit the toolbars are null and the remembered pair stays as it was.
  if (m_first && m_second) SetRememberedValueBars(m_first->GetCurrentEntry(), m_second->GetCurrentEntry());
  return result;
}

// Display mode 1 hides the map view and shows the laser bar with the laser text as map panel,
// without the toolbars. Mode 2 shows the map, the laser bar and both toolbars; other modes show
// the map and the toolbars. Both bar lists are emptied first, so this can run again after a
// collapse or a change of tolerances.
void CFSFieldWorkMode::LayoutByDisplayMode() {
  ClearTopBars();
  ClearLeftBars();
  if (CutFillModeTolerances().GetDisplayMode() == 1) {
    SetViewState(kViewHidden, 0);
    AddLeftBar(m_laserBar.get());
    SetMapPanel(m_laserText.get());
  } else {
    // Brings back the view that display mode 1 or ExpandValueBars had hidden.
    SetViewState(SavedViewState(), SavedViewFlags());
    if (CutFillModeTolerances().GetDisplayMode() == 2) AddLeftBar(m_laserBar.get());
    SetMapPanel(nullptr);
    AddTopBar(m_first.get());
    AddTopBar(m_second.get());
  }
  // In a mode that is not active the bars are just entered in their lists, without being bound.
  if (IsActive()) BindBars();
}

int CFSFieldWorkMode::GetUnavailableValueBars() {
  // Bit n set means that child n cannot be shown. For example, a hidden mask of 1027 becomes 1031
  // without a station alignment (bit 2), and 1415 when the second design is missing too (bits 7
  // and 8).
  int mask = m_hiddenBars;
  if (!m_values.GetStationAlignment()) mask |= 1 << kStationChild;
  CFSDocument* document = GetDocument();
  if (!document || document->GetSecondDesignName().IsEmpty()) mask |= kSecondDesignChildren;
  return mask;
}

void CFSFieldWorkMode::Refresh() {
  if (CFSDocument* document = GetDocument()) {
    if (document->GetDesignName() != m_designName) m_designName = document->GetDesignName();
    if (document->GetSecondDesignName() != m_secondDesignName) m_secondDesignName = document->GetSecondDesignName();
  }
  // Worked out afresh at each entry and resume, because the alignment or the second design may
  // have changed while the mode was away.
  const int unavailable = GetUnavailableValueBars();
  int first = -1, second = -1;
  GetRememberedValueBars(first, second);
  // Both must be set: a child number of -1 must not reach the shifts below. With children 0, 1, 2
  // and 10 unavailable, a remembered 2 is replaced by 3, while a remembered 4 is kept.
  if (first != -1 && second != -1) {
    const int count = CFSSelectionToolbar::kLastEntry;
    if (unavailable & (1 << first)) first = FirstAvailable(unavailable, count);
    if (unavailable & (1 << second)) second = FirstAvailable(unavailable, count);
  } else {
    GetDefaultValueBars(first, second);
  }
  // The corrected pair replaces the remembered one, so a child that dropped out does not come back
  // by itself once it is available again.
  SetRememberedValueBars(first, second);
  if (m_first && m_second) {
    m_first->ShowEntry(first);
    m_second->ShowEntry(second);
  }
  SetSetting(gAllSites.General.LastBasicMode, GetModeId());
  ApplyCurrentObjectToMap();
}

void CFSFieldWorkMode::GetDefaultValueBars(int& first, int& second) {
  first = kDefaultFirstBar;
  second = kDefaultSecondBar;
}

void CFSFieldWorkMode::SetHiddenValueBars(int mask) {
  // Kept for GetUnavailableValueBars and for Create, which passes the mask on. Before Create the
  // group is empty and the loop reaches no toolbar.
  m_hiddenBars = mask;
  for (CFSSelectionToolbar* toolbar : m_group) toolbar->SetExtraExclusionMask(mask);
}

void CFSFieldWorkMode::SetGradeCheckStyle() {
  m_gradeCheckStyle = 1;
  // This reaches just the toolbars that exist now, and Create does not repeat it, so call it after
  // Create for the item kind to take effect.
  for (CFSSelectionToolbar* toolbar : m_group) toolbar->SetCutFillItemKind(4);
}

// ---- the current object ----

void marvek::fieldwork::ApplyCurrentObjectToMap(bool hasObject) {
  CFSMap& map = GetGlobalMap();
  // The map learns whether there is an object to take a direction from before the work order's
  // rotation mode is applied again. That is why each change of the current object ends here.
  map.SetDesignDirectionAvailable(hasObject);
  map.SetMapOrientation(gWorkOrder.Display.MapRotationMode);
}

void CFSFieldWorkMode::SetCurrentObject(ZtRefPtr<ZtRefCount> object) {
  // The mode shares ownership of the object. A null object is allowed and has the same effect as
  // ClearCurrentObject.
  m_shared = object;
  m_hasObject = static_cast<bool>(object);
  ApplyCurrentObjectToMap();
}

void CFSFieldWorkMode::SetCurrentObjectAndStation(ZtRefPtr<CAlignment> object) {
  marvek::fieldwork::SetWorkingAlignment(object.Get());
  SetCurrentObject(object);
  // The object goes into the values with a null station and offset, because nothing has been
  // computed along it yet; figures from the former object must not stand beside the new one.
  m_values.SetStationOffset(object, kNullValue, kNullValue);
}

void CFSFieldWorkMode::ClearCurrentObject() {
  m_shared = nullptr;
  m_hasObject = false;
  ApplyCurrentObjectToMap();
}

void CFSFieldWorkMode::UseRoadAlignment() {
  // Unlike SetCurrentObjectAndStation, this leaves the working alignment and the station values
  // alone. Without a road the pointer is null and the map is told that no object is there.
  ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment();
  m_shared = road;
  m_hasObject = static_cast<bool>(road);
  ApplyCurrentObjectToMap();
}

// ---- expanded bars ----

void CFSFieldWorkMode::DropExpandedBars() {
  // The button is made once and used for each expansion, so it is taken out of the first row's bar
  // before that row is destroyed.
  if (!m_expanded.empty() && m_collapseButton) m_expanded.front()->Bar()->RemoveItem(m_collapseButton);
  m_expanded.clear();  // each row leaves the values as it goes
}

void CFSFieldWorkMode::ExpandValueBars() {
  DropExpandedBars();
  if (!m_first) return;
  const int unavailable = GetUnavailableValueBars();
  for (int child = 0; child < m_first->GetBarCount(); ++child) {
    // A child is skipped when either mask has its bit: the fixed set that is not expanded, or the
    // set that is unavailable at this moment.
    if ((kNeverExpanded | unavailable) & (1 << child)) continue;
    if (std::unique_ptr<CFSToolbar> bar = m_first->MakeEntryBar(child))
      m_expanded.push_back(std::make_unique<CFSValueBarRow>(std::move(bar), &m_values));
  }
  if (!m_expanded.empty()) {
    // Made on the first expansion and kept. Its value is the collapse command, which OnModeCommand
    // compares with the argument of the icon-button code.
    if (!m_collapseButton) {
      m_collapseButton = AddModeIconButton(m_items);
      m_collapseButton->m_value = static_cast<int>(kCmdCollapse);
      m_collapseButton->SetIcon(kCollapseIcon);
    }
    m_expanded.front()->Bar()->AddItem(m_collapseButton, 3);
  }
  // The two toolbars leave the screen but are not destroyed, so CollapseValueBars can put them
  // back with the children they showed.
  ClearTopBars();
  for (auto& row : m_expanded) AddTopBar(row.get());
  ClearLeftBars();
  SetViewState(kViewHidden, 0);
  if (IsActive()) BindBars();
}

void CFSFieldWorkMode::CollapseValueBars() {
  DropExpandedBars();
  LayoutByDisplayMode();
}

// ---- position ----

void CFSFieldWorkMode::ApplyFrame(CFSSelectionToolbar& toolbar, BOOL frame) { toolbar.SetItemFrame(frame, 255); }

void CFSFieldWorkMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                  std::uint8_t changed) {
  CFSMapMode::OnPosition(record, position, value, changed);
  // The GNSS position warning blinks the value bars' frames red once a second.
  const auto* at = static_cast<const CLocation*>(position);
  // The position may be null, which counts as no warning.
  const BOOL frame = at && marvek::fieldwork::PositionWarningFrameShown(
                               marvek::ui::InstrumentHooksInUse().HasTsConnection(), *at);
  // The frames are set again just when the state flips, not at each position that comes in.
  if (frame != m_frameShown) {
    m_frameShown = frame;
    for (CFSSelectionToolbar* toolbar : m_group) ApplyFrame(*toolbar, frame);
  }
  // A design direction up turns the map with the current object's direction at a new position.
  const int orientation = gWorkOrder.Display.MapRotationMode;
  if (!changed || !at || !at->IsValid() || (orientation != 3 && orientation != 4)) return;
  // The cast gives null when there is no object or it is not an alignment. MapRotationAlong
  // answers that with the null value, and the map keeps the azimuth it has.
  const double rotation = marvek::fieldwork::MapRotationAlong(dynamic_cast<CAlignment*>(m_shared.Get()), *at, orientation);
  if (IsValidValue(rotation)) GetGlobalMap().SetMapAzimuth(rotation);
}

void CFSFieldWorkMode::ComputeAtCurrentPosition() {
  // Runs the present position through OnPosition as if it had just come in. The callback captures
  // nothing, so the mode travels as the user pointer.
  if (!IsActive() || !TakesPositionEvents()) return;
  ::SendCurrentPosition(
      [](const void* record, const void* position, std::intptr_t value, std::uint8_t changed, void* user) {
        static_cast<CFSFieldWorkMode*>(user)->OnPosition(record, position, value, changed);
      },
      this);
}

bool marvek::fieldwork::PositionWarningFrameShown(bool tsConnected, const CLocation& position) {
  const GpsPositionService& service = TheGpsPositionService();
  // A total station rules the warning out. While the warning is raised the blink phase switches
  // this result on and off, and OnPosition sees each switch as a change of frame.
  return !tsConnected && service.IsPositionWarningRaised() && position.IsValid() && service.PositionWarningBlinkPhase();
}

double marvek::fieldwork::MapRotationAlong(const CAlignment* object, const CLocation& position, int orientation) {
  if (!object) return kNullValue;
  double station = kNullValue, offset = kNullValue;
  // Just the station is needed from here on; the offset is not used. A position that has no
  // station on the object gives no rotation.
  if (!object->StationOffsetOfPoint(position, station, offset, true) || !IsValidValue(station)) return kNullValue;
  CLocation foot;
  double normal = kNullValue;
  // The point is asked for at offset 0, on the line itself, for the sake of its normal; the point
  // is not used.
  object->PointAtStationOffset(foot, station, 0.0, GetDocument(), &normal);
  if (!IsValidValue(normal)) return kNullValue;  // no direction there
  // The right-hand normal turned back onto the direction of increasing station.
  const double shown = AzimuthToDisplay(NormalizeAngle(normal + kHalfPi));
  const int axes = GetCurrentUnitContext().GetGridDirection();
  // With a shown azimuth of 30 degrees the rotation is -30, and 150 when the orientation is 3.
  // With grid direction 3 or 4 it is 210, and for orientation 3 it is 390, which is 30 after a
  // full turn.
  double rotation = (axes == 3 || axes == 4) ? shown + kPi : -shown;
  if (orientation == 3) rotation += kPi;
  return NormalizeAngle(rotation);
}

// ---- menus and commands ----

CFSModeMenu* CFSFieldWorkMode::CreateModeMenu(int menuId) {
  // The menu is returned as a plain pointer and belongs to the caller; OnModeCommand puts it in a
  // unique_ptr. For any other id, the settings menu's included, the result here is null and
  // OnModeCommand opens nothing.
  if (menuId == kWorkModeMenu) {
    auto* menu = new CFSBasicWorkModeMenu();
    // Set before Build, so that the menu is built with the answer already known.
    menu->m_navigateRoadAllowed = GetCurrentRoad() != nullptr;
    menu->Build();
    return menu;
  }
  if (menuId == kSiteSetupMenu) {
    auto* menu = new CFSBasicSiteSetupMenu();
    menu->Build();
    return menu;
  }
  return nullptr;
}

bool CFSFieldWorkMode::OnSoftKeyChar(int key) {
  const int menu = key == '1' ? kSiteSetupMenu : key == '2' ? kWorkModeMenu : key == '3' ? kSettingsMenu : 0;
  if (!menu) return false;
  // The key posts a message instead of running the menu itself; the menu opens when the message
  // comes back to OnModeCommand. Key '1' posts 8194, for example. Other keys return false and go
  // on to the base.
  PostModeMessage(kModeCodeOpenModeMenu, menu);
  return true;
}

bool CFSFieldWorkMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeHeightButton:
      marvek::fieldwork::EditMethodSettings(::MeasurementMode(), nullptr);  // the current method's settings
      return true;
    case kModeCodeSelection:
      ExpandValueBars();
      return true;
    case kModeCodeIconButton:
      // The collapse command can come in two ways: as the argument of the icon-button code, here,
      // or as the code itself, tested after the switch.
      if (argument == static_cast<std::intptr_t>(kCmdCollapse)) {
        CollapseValueBars();
        return true;
      }
      break;
    case kCmdChooseMethod:
      ChooseMeasureMethod();
      return true;
    case kModeCodeOpenModeMenu:
      if (std::unique_ptr<CFSModeMenu> menu{CreateModeMenu(static_cast<int>(argument))}) HostRunModeMenu(menu.get());
      return true;
    // The item counts as handled whatever OnFieldCommand returns.
    case kModeCodeMenuItem: OnFieldCommand(static_cast<int>(argument)); return true;
    case kModeCodeKey:
      if (OnSoftKeyChar(static_cast<int>(argument))) return true;
      break;
    default: break;
  }
  if (code == kCmdCollapse) {
    CollapseValueBars();
    return true;
  }
  return CFSMapMode::OnModeCommand(code, argument);
}

void CFSFieldWorkMode::RunFieldDialog(int command) {
  if (!marvek::fieldwork::RunSiteSetupCommand(command)) ShowMessageById(kNotAvailableText, MB_OK);
}

bool CFSFieldWorkMode::OnFieldCommand(int command) {
  switch (command) {
    case 12293: {
      CFSNewRecordLogFileDlg dialog;
      if (dialog.DoModal() != IDOK) return true;
      // The name is stored before the switch is requested, so the basic screens mode finds it when
      // it starts. Cancel leaves the open work order as it is.
      SetLastOpenBasicWorkOrder(dialog.m_name);
      PostModeMessage(kModeCodeRequestSwitch, kBasicScreensMode);
      return true;
    }
    case 12294:
      SetLastOpenBasicWorkOrder(CString());
      PostModeMessage(kModeCodeRequestSwitch, kBasicScreensMode);
      return true;
    case 12297: {
      // The instrument detectors keep off the ports while the operator chooses.
      PauseAutoDetect(false);
      CSelectProjectDlg dialog;
      const INT_PTR result = dialog.DoModal();
      ResumeAutoDetect();
      CFSDocument* document = GetDocument();
      const CString open = document ? document->GetSiteName() : CString();
      // A switch needs a site other than the open one, and case is ignored: choosing "north" while
      // "NORTH" is open does nothing. With no document the open name is empty, so any named site
      // counts as another.
      if (result == IDOK && !dialog.m_site.IsEmpty() && dialog.m_site.CompareNoCase(open) != 0) {
        SetLastOpenBasicWorkOrder(CString());
        SetSetting(gAllSites.General.LastOpenSite, dialog.m_site);
        PostModeMessage(kModeCodeRequestSwitch, kBasicScreensMode);
      }
      return true;
    }
    case 12303: {
      CGradeTolerancesDlg dialog;
      // The dialog may have changed the display mode, which decides what bars and view are on the
      // screen.
      if (dialog.DoModal() == IDOK) LayoutByDisplayMode();
      return true;
    }
    case 12304: {
      CFSDocument* document = GetDocument();
      // No object counts as a line, as does a CPolyAlignment; these need a loaded road or a design
      // surface. Any other object needs a current road. Without them this command alone returns
      // false.
      const bool line = !m_shared || dynamic_cast<CPolyAlignment*>(m_shared.Get()) != nullptr;
      const bool editable = document && (line ? (document->IsRoadLoaded() || document->HasDesignSurface())
                                              : GetCurrentRoad() != nullptr);
      if (!editable) return false;
      marvek::AlignmentHooksInUse().EditVerticalOffset();
      return true;
    }
    case 12306: marvek::fieldwork::EnsureDistanceRecordInterval(true, nullptr); return true;
    case 12299:
      // The receiver is made a base meanwhile: the mode lets go of the screen and takes it back
      // afterwards, refreshed.
      Deactivate();
      RunFieldDialog(command);
      // Deactivate stored the shown children and withdrew the laser bar; Resume publishes the bar
      // again and its Refresh brings back the children that are still available.
      Resume();
      return true;
    case 12289: case 12290: case 12291: case 12292: case 12296: case 12298: case 12300:
    case 12301: case 12311: case 12312: case 12313:
      RunFieldDialog(command);
      return true;
    case 12302: marvek::gnss::RunCorrectionLinkMenu(nullptr); return true;
    default: return true;
  }
}

// ---- measuring methods ----

namespace {

// The measure key of each method (0 to 9): its text and command; 0 leaves the key as it is.
struct MeasureKey {
  unsigned text;
  UINT command;
};
// The index is the method number, so the order matters and there must be ten entries. Methods 0,
// 3, 6 and 8 send 20491, and 1, 2, 4, 5 and 9 send 20495. Method 7 has zeros and leaves the key
// alone.
constexpr MeasureKey kMeasureKeys[] = {
    {5056, 20491}, {12012, 20495}, {12012, 20495}, {5056, 20491}, {12012, 20495},
    {12012, 20495}, {5805, 20491}, {0, 0},         {5805, 20491}, {12012, 20495},
};
// The method menu's texts are field work's own: the numbers other pieces give them are other
// areas' texts here (5252 the staking interval, 5157-5159 export and slope settings, 7155 a
// start-up notice).
constexpr unsigned kMethodMenuTitle = 31528;
constexpr unsigned kStandingItem = 31529, kWalkingItem = 31530, kVehicleItem = 31531;
constexpr unsigned kAveragingItem = 15302, kStaticItem = 31532;
constexpr int kAveragingMethod = 7, kStaticMethod = 3;

}  // namespace

bool CFSFieldWorkMode::IsMeasureMethodSupported(int method) { return marvek::gnss::IsMeasureMethodSupported(method, false); }

bool CFSFieldWorkMode::EnsureMethodHeight(int method) { return ::EnsureMethodHeight(method); }

bool CFSFieldWorkMode::RunMethodSettings(int method) { return marvek::fieldwork::ConfirmMethodChoice(method, nullptr); }

namespace marvek::fieldwork {

std::vector<std::pair<unsigned, int>> MeasureMethodItems(bool totalStation, bool staticAllowed) {
  if (totalStation)
    return {{kStandingItem, 6}, {kWalkingItem, 5}, {kVehicleItem, 4}, {kAveragingItem, 7}, {5819, 8}, {5820, 9}};
  std::vector<std::pair<unsigned, int>> items = {{kStandingItem, 0}, {kWalkingItem, 1}, {kVehicleItem, 2}};
  // When one of the three conditions fails the static item is left out of the list, not shown
  // disabled. The total-station list above takes no notice of staticAllowed.
  if (staticAllowed && ::GpsConnectionState() == 5 && !::IsGpsUsingNmea()) items.emplace_back(kStaticItem, kStaticMethod);
  return items;
}

int ShowMeasureMethodMenu(const std::vector<std::pair<unsigned, int>>& items, const std::function<bool(int)>& supported) {
  CFSNumKeyHelpPopup popup(false);
  SetTitleById(&popup, static_cast<int>(kMethodMenuTitle));
  // Unsupported methods stay in the list as disabled items. Each item carries its method as value,
  // because row and method differ: the third total-station row is method 4.
  for (const auto& [text, method] : items) AddItemById(&popup, static_cast<int>(text), supported(method), nullptr, method);
  // Methods start at 0, so -1 can stand for a cancelled menu or an empty selection.
  if (popup.DoModal() != IDOK) return -1;
  if (popup.TakeSelection() < 1) return -1;  // the item's number, from 1
  return popup.GetChosenValue();
}

}  // namespace marvek::fieldwork

void CFSFieldWorkMode::ChooseFromMethods(const std::vector<std::pair<unsigned, int>>& items, bool totalStation) {
  const int method =
      marvek::fieldwork::ShowMeasureMethodMenu(items, [this](int item) { return IsMeasureMethodSupported(item); });
  if (method < 0) return;
  // The averaging and static items open their settings first; Cancel there cancels the choice.
  if ((method == kAveragingMethod || method == kStaticMethod) && !RunMethodSettings(method)) return;
  if (method == ::MeasurementMode()) return;
  // May ask for the method's height. A refusal leaves the former method and its key in place.
  if (!IsMeasureMethodValid(method)) return;
  SetMeasureMethod(method);
  // The preparation takes no method as argument and works for the current one, so it must follow
  // SetMeasureMethod.
  if (totalStation) PrepareInstrumentForFieldWork();
}

void CFSFieldWorkMode::ChooseMeasureMethod() {
  if (::InstrumentKind() != 1) {
    ChooseGnssMethod();
    return;
  }
  ChooseFromMethods(marvek::fieldwork::MeasureMethodItems(true, m_staticAllowed), true);
}

void CFSFieldWorkMode::ChooseGnssMethod() { ChooseFromMethods(marvek::fieldwork::MeasureMethodItems(false, m_staticAllowed), false); }

bool CFSFieldWorkMode::IsMeasureMethodValid(int method) {
  switch (method) {
    // These methods are refused when their height is not settled. Methods 0, 3 and 6 fall to the
    // default and need none.
    case 1: case 2: case 4: case 5: case 7: return EnsureMethodHeight(method);
    case 8: case 9:
      EnsureMethodHeight(method);  // the DR settings; the method stays usable
      return true;
    default: return true;
  }
}

void CFSFieldWorkMode::PrepareInstrumentForFieldWork() { PrepareTsForFieldWork(); }

void CFSFieldWorkMode::SetMeasureMethod(int method) {
  ::SetGnssMeasureMethod(method);
  // Guards the table index. The method itself has already been set above; a number outside 0 to 9
  // just leaves the key unchanged.
  if (method < 0 || method > 9) return;
  const MeasureKey& key = kMeasureKeys[method];
  CFSModeKeyBar* keys = KeyBar();
  // Going from method 0 to 5 changes the key from text 5056 and command 20491 to 12012 and 20495.
  // Going on to 7 keeps the latter pair, as its text is 0.
  if (!keys || !key.text) return;
  keys->m_modeOkKey.SetTextById(key.text, FALSE);
  keys->SetOkKeyCommand(key.command);
}
