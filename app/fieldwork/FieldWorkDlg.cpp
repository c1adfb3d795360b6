/*
 * Forms the common base of the field-work map dialogs: it chooses the measuring method, shows
 * values in bars at the top and follows the current alignment. Two selection toolbars, or one row
 * per value bar when expanded, take their figures from the shared m_values, as do the laser
 * displays. DoModal() settles the method before the window exists, and OnInitDialog() then builds
 * the displays through InitFieldWork(). Whatever is attached to m_values has to be detached before
 * it is destroyed.
 */
#include "app/fieldwork/FieldWorkDlg.h"

#include <algorithm>

#include "app/fieldwork/FieldWorkMode.h"
#include "app/fieldwork/LaserDisplays.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/MethodSettings.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/MethodSwitch.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapPopup.h"
#include "app/view/MapObjects.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/MethodHeights.h"
#include "app/totalstation/TsMethodPreparation.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/sitedata/document/CutFillModeTolerances.h"
#include "app/ui/InstrumentHooks.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr int kTotalStationKind = 1;
constexpr UINT kCmdExpand = 13909, kCmdCollapse = 13910;
constexpr UINT kCollapseIcon = 20615;
// A bit mask over the toolbar's entries: bits 3 and 8, together 8 + 256 = 264, mark entries that
// get no row in the expanded view.
constexpr int kNeverExpanded = (1 << 3) | (1 << 8);
constexpr int kDesignCutFillChild = 4;

// Shared by all field-work dialogs while the program runs, so a new dialog can open with the bars
// the last one showed.
int g_rememberedFirst = 4;
int g_rememberedSecond = 9;
constexpr int kGnssStanding = 0, kTsStanding = 6, kTsReflectorless = 8, kTsReflectorlessTracked = 9;
constexpr UINT kCmdMethodSettings = 13908, kCmdChooseMethod = 13911;
constexpr unsigned kTargetLostText = 5808, kRadioMessageText = 6955, kInstrumentMessageText = 7096;
// The instrument's events the dialog follows.
constexpr int kTsStatusEvent = 2, kTsServoEvent = 5, kTsMessageEvent = 13;

}  // namespace

CFSFieldWorkDlg::CFSFieldWorkDlg(CWnd* parent)
    : CFSMapDlg(parent),
      m_first(std::make_unique<CFSSelectionToolbar>()),
      m_second(std::make_unique<CFSSelectionToolbar>()) {
  m_values.SetOwnerDialog(this);
  m_group = {m_first.get(), m_second.get()};
  ShowTargetArrow();
  for (CFSSelectionToolbar* toolbar : m_group) {
    toolbar->SetExtraExclusionMask(kHiddenBars);
    AddTopBar(toolbar);
  }
  // The alignment is given to the values before the toolbars attach to them, so the bars find it
  // already set. No window exists yet, so the cross-section view is left alone.
  SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
  for (CFSSelectionToolbar* toolbar : m_group) toolbar->Attach(&m_values, &m_group);
}

void CFSFieldWorkDlg::GetRememberedValueBars(int& first, int& second) {
  first = g_rememberedFirst;
  second = g_rememberedSecond;
}

void CFSFieldWorkDlg::SetRememberedValueBars(int first, int second) {
  g_rememberedFirst = first;
  g_rememberedSecond = second;
}

CFSFieldWorkDlg::~CFSFieldWorkDlg() {
  // The entries are read while the toolbars still exist; they are reset further down.
  SetRememberedValueBars(m_first->GetCurrentEntry(), m_second->GetCurrentEntry());
  // Rows and laser displays refer to m_values, so they go, or are detached, before the members are
  // destroyed.
  m_rows.clear();
  m_values.SetLaserBarOwner(nullptr, nullptr);
  m_values.SetLaserTextOwner(nullptr, nullptr);
  m_laserBar.reset();
  m_laserText.reset();
  // The toolbars leave the values before the record goes.
  m_first.reset();
  m_second.reset();
}

bool CFSFieldWorkDlg::IsTsConnected() { return marvek::ui::InstrumentHooksInUse().HasTsConnection(); }

bool CFSFieldWorkDlg::IsTsDrModeOn() { return IsTsInDrMode(); }

bool CFSFieldWorkDlg::IsMeasureMethodSupported(int method) {
  // GNSS methods 0 to 3 with a receiver, total-station methods 4 to 9 with a total station (9 not
  // in stakeout); what the instrument itself can do is its connection's to say.
  if (::InstrumentKind() != kTotalStationKind) return method >= 0 && method <= 3;
  if (method == kTsReflectorlessTracked && IsStakeoutDialog()) return false;
  return method >= 4 && method <= 9;
}

// Brings the global method in line with the instrument. With a connected total station in
// reflectorless mode, method 0 first becomes 6 and then 8; without that mode a left-over 8 returns
// to 6.
void CFSFieldWorkDlg::SelectMeasureMethod() {
  const bool totalStation = ::InstrumentKind() == kTotalStationKind;
  if (totalStation) {
    if (::MeasurementMode() == kGnssStanding) ::SetMeasurementMode(kTsStanding);
    if (IsTsConnected()) {
      // Read once for both tests below, so the second cannot undo the switch made by the first.
      const bool dr = IsTsDrModeOn();
      if (::MeasurementMode() == kTsStanding && dr) ::SetMeasurementMode(kTsReflectorless);
      if (::MeasurementMode() == kTsReflectorless && !dr) ::SetMeasurementMode(kTsStanding);
    }
  }
  // The test is virtual, so a derived dialog with a narrower range also causes the fallback.
  // Without a connection a total-station method is left as it is.
  if (IsMeasureMethodSupported(::MeasurementMode())) return;
  if (!totalStation) {
    ::SetMeasurementMode(kGnssStanding);
  } else if (IsTsConnected()) {
    ::SetMeasurementMode(IsTsDrModeOn() ? kTsReflectorless : kTsStanding);
    PrepareInstrumentForFieldWork();
  }
}

INT_PTR CFSFieldWorkDlg::DoModal() {
  // Done before the window is created, so that OnInitDialog() of this and derived dialogs already
  // sees a settled method.
  SelectMeasureMethod();
  const INT_PTR result = CFSMapDlg::DoModal();
  // Target, sensor synchronisation and disabled commands belong to state outside the dialog and
  // are reset once it has closed, whatever the result was.
  ClearMapTargetPosition();
  if (TSConnection* connection = CTsManager::CurrentConnection()) connection->SetSyncSensor(0);
  ClearDisabledControlPanelCommands();
  return result;
}

void CFSFieldWorkDlg::PrepareInstrumentForFieldWork() { PrepareTsForFieldWork(); }

void CFSFieldWorkDlg::SetMeasureMethod(int method) {
  ::SetGnssMeasureMethod(method);
  if (GetSafeHwnd()) RedrawMapViews();
}

// As the field-work modes: a method whose height is unset asks for it.
bool CFSFieldWorkDlg::IsMeasureMethodValid(int method) { return ::EnsureMethodHeight(method, this); }

void CFSFieldWorkDlg::ChooseMeasureMethod() {
  const bool totalStation = ::InstrumentKind() == kTotalStationKind;
  const int method = marvek::fieldwork::ShowMeasureMethodMenu(
      marvek::fieldwork::MeasureMethodItems(totalStation, m_staticAllowed),
      [this](int item) { return IsMeasureMethodSupported(item); });
  // A negative number means that no method was picked; the last measure entry is then kept.
  if (method < 0) return;
  // The static and averaging items open their settings first; Cancel there cancels the choice.
  if (!marvek::fieldwork::ConfirmMethodChoice(method, this)) return;
  // Nothing is set when the current method is picked again or its height is not supplied, but the
  // last measure entry is cleared below in these cases too.
  if (method != ::MeasurementMode() && IsMeasureMethodValid(method)) {
    SetMeasureMethod(method);
    if (totalStation) PrepareInstrumentForFieldWork();
  }
  marvek::gnss::ClearLastMeasureEntry();
}

void CFSFieldWorkDlg::OnInstrumentStatus() { marvek::gnss::UpdateTargetLostPopup(); }

// Keeps no flag of its own: whether the message is up is told by comparing the popup's text. The
// target-lost popup has precedence and is neither replaced nor cleared here.
void CFSFieldWorkDlg::ShowInstrumentMessage(bool show) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection || GetMapPopupText() == LoadResString(kTargetLostText)) return;
  const CString text = LoadResString(connection->IsRadioLink() ? kRadioMessageText : kInstrumentMessageText);
  const bool shown = GetMapPopupText() == text;
  if (show && !shown) ShowMapPopup(text);
  // Clears the popup only if it carries this very message, so that other popups survive.
  if (!show && shown) ClearMapPopupMessage();
}

void CFSFieldWorkDlg::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  if (event == kTsStatusEvent || event == kTsServoEvent) OnInstrumentStatus();
  if (event == kTsMessageEvent) ShowInstrumentMessage(value != 0);
  // The base class receives every event, including those handled above.
  CFSMapDlg::OnTsEvent(connection, event, value);
}

bool CFSFieldWorkDlg::CheckReadyToMeasure(const void* record) {
  (void)record;
  // The readiness check concerns the receiver; with a total station the answer is yes without any
  // message.
  if (::InstrumentKind() == kTotalStationKind) return true;
  // The receiver's message only while this dialog is the one in front.
  return marvek::fieldwork::MeasureServicesInUse().CheckGpsReadyToMeasure(::GetActiveWindow() == GetSafeHwnd());
}

BOOL CFSFieldWorkDlg::OnInitDialog() {
  const BOOL result = CFSMapDlg::OnInitDialog();
  // Follows the base call because the laser displays are child windows and need this dialog's
  // handle.
  InitFieldWork();
  marvek::fieldwork::ApplyCurrentObjectToMap(HasCurrentObject());
  return result;
}

void CFSFieldWorkDlg::OnDestroy() {
  // The displays are detached and destroyed while their parent window still exists.
  DestroyLaserDisplays();
  CFSMapDlg::OnDestroy();
}

// ---- the current object ----

void CFSFieldWorkDlg::SetCurrentObject(ZtRefPtr<ZtRefCount> object) {
  m_currentObject = object;
  // The cross-section view is drawn for an object, so it closes when there is none.
  if (!object && GetSafeHwnd()) CloseCrossSectionView();
  marvek::fieldwork::ApplyCurrentObjectToMap(HasCurrentObject());
  // An object that is not an alignment gives a null alignment here. Station and offset start as
  // null, so figures of the previous object do not linger.
  m_values.SetStationOffset(ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(object.Get())), kNullValue, kNullValue);
}

void CFSFieldWorkDlg::SetCurrentObjectAndStation(ZtRefPtr<CAlignment> object) {
  // Only a real alignment is remembered, and only with an open work order; passing null clears the
  // dialog's object but leaves the remembered one.
  if (object && WorkOrderIniFile().IsOpen()) marvek::fieldwork::SetWorkingAlignment(object.Get());
  SetCurrentObject(object);
}

void CFSFieldWorkDlg::UseRoadAlignment() {
  // Bypasses SetCurrentObjectAndStation(), so the road does not become the remembered working
  // alignment. Without a road the current object becomes null and m_adopted false.
  ZtRefPtr<CRoadingAlignment> road = GetRoadingAlignment();
  m_currentObject = road;
  m_adopted = static_cast<bool>(road);
  marvek::fieldwork::ApplyCurrentObjectToMap(HasCurrentObject());
  m_values.SetStationOffset(ZtRefPtr<CAlignment>(road.Get()), kNullValue, kNullValue);
}

// Sets the flag and the cut/fill kind but builds no laser display. InitFieldWork() reads the flag,
// so this has to be called before it runs.
void CFSFieldWorkDlg::SetGradeCheckStyle() {
  m_gradeCheckStyle = true;
  for (CFSSelectionToolbar* toolbar : m_group) toolbar->SetCutFillItemKind(4);
}

void CFSFieldWorkDlg::ResetCutFillBeepMute() {
  if (m_laserBar) m_laserBar->Unmute();
}

// ---- the laser displays ----

void CFSFieldWorkDlg::CreateLaserBar(bool textMode) {
  // Object and window are made separately, so a call before the dialog has a window can be
  // completed by a later one. textMode counts only when the object is created.
  if (!m_laserBar) m_laserBar = std::make_unique<FSLaserCutFillBar>(textMode);
  if (GetSafeHwnd() && !m_laserBar->GetSafeHwnd())
    m_laserBar->Create(nullptr, u"LaserBar", WS_CHILD | WS_VISIBLE, CRect(0, 0, kLaserStripWidth, 100), this,
                       kLaserBarId);
}

void CFSFieldWorkDlg::CreateLaserTextDisplay() {
  if (!m_laserText) m_laserText = std::make_unique<CGLaserCutFillTextDisplay>();
  if (GetSafeHwnd() && !m_laserText->GetSafeHwnd())
    m_laserText->Create(nullptr, u"LaserText", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, kLaserTextId);
}

void CFSFieldWorkDlg::DestroyLaserDisplays() {
  // Detaching comes first, so that m_values keeps no pointer to a display that is about to be
  // deleted. Repeated calls do no harm, as resetting an empty pointer does nothing.
  m_values.SetLaserBarOwner(nullptr, nullptr);
  m_values.SetLaserTextOwner(nullptr, nullptr);
  m_laserBar.reset();
  m_laserText.reset();
  m_laserRect = RECT{};
}

void CFSFieldWorkDlg::InitFieldWork() {
  // The expanded rows occupy the dialog; CollapseValueBars() clears the flag and calls this again.
  if (m_expanded) return;
  DestroyLaserDisplays();
  const int mode = CutFillModeTolerances().GetDisplayMode();
  // In the grade-check style, mode 1 replaces the map with the laser bar and large text, and mode
  // 2 puts the bar beside the map. Other modes, and dialogs without that style, show the map
  // alone.
  if (m_gradeCheckStyle && mode == 1) {
    HideMap();
    CreateLaserBar(true);
    CreateLaserTextDisplay();
  } else {
    if (m_gradeCheckStyle && mode == 2) CreateLaserBar(false);
    ShowMap();
  }
  if (m_laserBar) m_laserBar->AttachValues(&m_values);
  if (m_laserText) m_laserText->AttachValues(&m_values);
  Layout();
}

void CFSFieldWorkDlg::Layout() {
  CFSMapDlg::Layout();
  if (!GetSafeHwnd()) return;
  // Read after the base layout, which places the bars that bound the map area.
  RECT area = GetMapArea();
  if (m_laserBar && m_laserBar->GetSafeHwnd()) {
    // A strip at the left of the map area; the map keeps the rest.
    m_laserRect = RECT{area.left, area.top, area.left + kLaserStripWidth, area.bottom};
    m_laserBar->MoveWindow(m_laserRect.left, m_laserRect.top, kLaserStripWidth, area.bottom - area.top, TRUE);
    // The shortened area serves the text display below as well, so the strip is not covered. With
    // a strip 40 wide, an area from 0 to 480 would leave 40 to 480.
    area.left = m_laserRect.right;
    SetMapRect(area);
    PositionViews();
    ::SetWindowPos(m_laserBar->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (m_laserText && m_laserText->GetSafeHwnd())
    m_laserText->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

bool CFSFieldWorkDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == '1' && m_logKeyEnabled) {
    ShowLog();
    return true;
  }
  return CFSMapDlg::OnKey(key, repeat, flags);
}

bool CFSFieldWorkDlg::OnMapTap(UINT flags, const CLocation& world) {
  // While the bars or the text display fill the dialog the tap goes on.
  if (m_expanded || m_laserText) return false;
  if (CFSMapDlg::OnMapTap(flags, world)) return true;
  // From here on the result tells whether the tap fell on or close to the laser bar; true keeps it
  // from being passed on.
  if (!m_gradeCheckStyle || !m_laserBar) return false;
  CFSMapCtrl* control = GetActiveControl();
  if (!control || !control->GetSafeHwnd() || !world.IsValid()) return false;
  // The laser bar's rectangle grown by 20 pixels, as world coordinates of the tapped view.
  RECT grown = m_laserRect;
  ::InflateRect(&grown, kLaserTapMargin, kLaserTapMargin);
  POINT corners[4] = {{grown.left, grown.top}, {grown.right, grown.top}, {grown.right, grown.bottom},
                      {grown.left, grown.bottom}};
  ::MapWindowPoints(GetSafeHwnd(), control->GetSafeHwnd(), corners, 4);
  // On a rotated map the strip's corners do not line up with the world axes. The smallest and
  // largest coordinates of all four give an enclosing box, which is then somewhat larger than the
  // strip.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (const POINT& corner : corners) {
    const CLocation at = control->PixelToWorld(corner);
    if (!at.IsValid()) return false;
    minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
    minY = std::min(minY, at.y), maxY = std::max(maxY, at.y);
  }
  return world.x >= minX && world.x <= maxX && world.y >= minY && world.y <= maxY;
}

void CFSFieldWorkDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  const BOOL frame = marvek::fieldwork::PositionWarningFrameShown(IsTsConnected(), position);
  // The toolbars are touched only when the warning appears or disappears, not with each position.
  if (frame != m_frameShown) {
    m_frameShown = frame;
    for (CFSSelectionToolbar* toolbar : m_group) toolbar->SetItemFrame(frame, 255);
  }
  const int orientation = gWorkOrder.Display.MapRotationMode;
  // Only orientations 3 and 4 turn the map along the alignment. If no rotation can be given, the
  // map keeps its last azimuth.
  if (changed && position.IsValid() && (orientation == 3 || orientation == 4)) {
    const double rotation = marvek::fieldwork::MapRotationAlong(dynamic_cast<CAlignment*>(m_currentObject.Get()),
                                                                position, orientation);
    if (IsValidValue(rotation)) GetGlobalMap().SetMapAzimuth(rotation);
  }
  CFSMapDlg::OnPositionChanged(record, position, changed);
}

// ---- expanded value bars ----

void CFSFieldWorkDlg::ClearSectionMapObjects() {
  // After clearing, the offset drawing is put back at the current position. It needs a
  // CPolyAlignment as the current object; otherwise the section stays empty.
  CFSMapDlg::ClearSectionMapObjects();
  const auto* line = dynamic_cast<const CPolyAlignment*>(m_currentObject.Get());
  if (!line) return;
  CFSMapCtrl& control = GetSectionControl();
  const CLocation section = control.ToSectionCoordinates(GetGlobalMap().GetCurrentPosition());
  if (!IsValidValue(section.x) || !IsValidValue(section.y)) return;
  // The line's horizontal and vertical offsets are the distance in the section between the
  // staked line and the line itself.
  const CLocation p(section.x, section.y);
  // Taking the offsets away leads back to the line itself: p at (2.50, 101.20) with offsets 0.50
  // and 0.20 gives q at (2.00, 101.00). Without offsets both coincide and one mark is enough.
  const CLocation q(p.x - line->GetHorizontalOffset(), p.y - line->GetVerticalOffset());
  const auto mark = [&control](const CLocation& at, int size, COLORREF colour) {
    CMapPointObj point;
    point.radius = static_cast<std::int16_t>(size);
    point.color = colour;
    control.AddMapPointObject(at, point);
  };
  if (PointsCoincide(p, q)) {
    mark(p, kSectionMarkSize, kSectionPositionColour);
    return;
  }
  control.AddMapLine(p, q, kSectionLineColour, 0, false, false);
  mark(q, kSectionOffsetMarkSize, kSectionLineColour);
  mark(p, kSectionOffsetMarkSize, kSectionPositionColour);
}

void CFSFieldWorkDlg::ExpandValueBars() {
  // The entries are saved here because CollapseValueBars() reads them back to restore the two
  // toolbars.
  SetRememberedValueBars(m_first->GetCurrentEntry(), m_second->GetCurrentEntry());
  HideMap();
  m_values.SetLaserBarOwner(nullptr, nullptr);
  m_laserBar.reset();
  m_laserRect = RECT{};
  // Must be set before the next call, as RebuildValueBars() returns at once otherwise.
  m_expanded = true;
  RebuildValueBars();
  if (GetSafeHwnd()) SetFocus();
}

void CFSFieldWorkDlg::RebuildValueBars() {
  if (!m_expanded) return;
  // The dialog lets go of the bars before the rows holding them are destroyed below.
  RemoveTopBars();
  // The collapse button is owned by the dialog and used again, so it leaves the first row's bar
  // before that bar is deleted.
  if (!m_rows.empty() && m_collapseButton) m_rows.front()->Bar()->RemoveItem(m_collapseButton.get());
  m_rows.clear();  // each row leaves the values as it goes
  // The selection toolbars are off the top bars: only the data and the hidden bars count.
  int unavailable = 0;
  for (int child = 0; child < m_first->GetBarCount(); ++child) {
    const int bit = 1 << child;
    // An excluded entry gets no row unless the second toolbar is showing it: with entry 9 shown
    // there, bit 9 in the mask is ignored and the row is made.
    if (m_first->GetExclusionMask() & bit && child != m_second->GetCurrentEntry()) unavailable |= bit;
  }
  for (int child = 0; child < m_first->GetBarCount(); ++child) {
    if ((kNeverExpanded | unavailable) & (1 << child)) continue;
    if (std::unique_ptr<CFSToolbar> bar = m_first->MakeEntryBar(child))
      m_rows.push_back(std::make_unique<CFSValueBarRow>(std::move(bar), &m_values));
    // Derived dialogs can add their own row here, directly after the cut/fill entry.
    if (child == kDesignCutFillChild) AddBarAfterCutFill(m_rows);
  }
  // The button sits on whichever row came first; with no rows there is no bar to hold it.
  if (!m_rows.empty()) {
    if (!m_collapseButton) m_collapseButton = std::make_unique<CFSIconButton>(kCollapseIcon, kCmdCollapse);
    m_rows.front()->Bar()->AddItem(m_collapseButton.get(), 3);
  }
  for (auto& row : m_rows) AddTopBar(row.get());
  Layout();
}

void CFSFieldWorkDlg::CollapseValueBars() {
  // Cleared first, because InitFieldWork() at the end does nothing while the flag is set.
  m_expanded = false;
  RemoveTopBars();
  if (!m_rows.empty() && m_collapseButton) m_rows.front()->Bar()->RemoveItem(m_collapseButton.get());
  // The collapse command comes from a button on the first row, so the rows are only detached here.
  // The next rebuild or the destructor deletes them.
  for (auto& row : m_rows) row->DetachValues();
  ShowMap();
  for (CFSSelectionToolbar* toolbar : m_group) AddTopBar(toolbar);
  int first = 0, second = 0;
  GetRememberedValueBars(first, second);
  m_first->ShowEntry(first);
  m_second->ShowEntry(second);
  // Builds the laser bar again, which expanding had destroyed, and lays out the dialog.
  InitFieldWork();
}

BOOL CFSFieldWorkDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdExpand: ExpandValueBars(); return TRUE;
    case kCmdCollapse: CollapseValueBars(); return TRUE;
    case kCmdChooseMethod: ChooseMeasureMethod(); return TRUE;
    case kCmdMethodSettings: marvek::fieldwork::EditMethodSettings(::MeasurementMode(), this); return TRUE;
    default: return CFSMapDlg::OnCommand(wParam, lParam);
  }
}

LRESULT CFSFieldWorkDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE) {
    // Covered by another window the laser bar falls silent; uncovered it may sound again.
    if (m_laserBar) {
      if (LOWORD(wParam) == WA_INACTIVE)
        m_laserBar->Mute();
      else
        m_laserBar->Unmute();
    }
    // Applied on both gaining and losing activation, because the map is shared and another dialog
    // may have set its own object meanwhile.
    marvek::fieldwork::ApplyCurrentObjectToMap(HasCurrentObject());
  }
  return CFSMapDlg::WindowProc(message, wParam, lParam);
}
