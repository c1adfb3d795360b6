/*
 * This is the common part of the measuring dialogs: it turns each incoming position into displayed
 * values, map lines and, when the checks allow it, a recorded point. OnPositionChanged is the main
 * path, running from the values through station and section to RecordPosition, and it leaves early
 * when the position is not good enough. The soft keys follow the measuring method and the
 * recording state, and their commands return through OnCommand. Derived functions supply the
 * options and share the opening, closing and menu steps here. A separate help dialog for manual
 * shots lets notifications from the instrument press its keys.
 */
#include "app/fieldwork/MeasureDlg.h"

#include <cstring>

#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/MeasuredLines.h"
#include "app/fieldwork/RoadSectionView.h"
#include "app/fieldwork/SettingsDialogs.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/PlanPredicates.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapPopup.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/view/MapObjects.h"
#include "app/shell/extensions/ExtensionEvents.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/ShellHooks.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/values/NullValue.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"

namespace {

using marvek::fieldwork::MeasureServicesInUse;

constexpr UINT kCloseText = 5054, kCloseCommand = IDCANCEL;
// The section view's design segment and the line from the measured point down or up to it.
constexpr COLORREF kSectionDesignColour = 0x0000FF, kSectionGuideColour = 0x00FF00;
constexpr UINT kStoreText = 5056, kShotText = 5805, kStartText = 12012;
constexpr UINT kStopText = 12018, kStoreNowText = 12019;
constexpr unsigned kNoPositionText = 5588;
constexpr int kStaticMethod = 3;
// The option menus' shared entries (the numbers other pieces give the field log, distance and
// area and the road's vertical offset are other areas' texts here) and the line menus' title.
constexpr unsigned kFieldLogItem = 31702, kIntervalsItem = 5028, kDistanceAreaItem = 31703,
                   kVerticalOffsetItem = 6315, kRoadVerticalOffsetItem = 31705, kAlignmentItem = 6322,
                   kRoadItem = 6573;
constexpr unsigned kLineMenuTitle = 31701;

// The name prompt's prompt-again box, remembered between dialogs.
bool g_promptForName = true;

// The record counts as holding a position when its first 32 bits are not zero. They are copied out
// with memcpy, so no record type or alignment is assumed; a null record holds none.
bool HoldsPosition(const void* record) {
  if (!record) return false;
  std::int32_t first = 0;
  std::memcpy(&first, record, sizeof first);
  return first != 0;
}

}  // namespace

// ---- construction ----

CFSMeasureDlg::CFSMeasureDlg(CWnd* parent, marvek::fieldwork::MeasuredLineFamily lines) : CFSFieldWorkDlg(parent) {
  // The flag is carried between dialogs in a file-level variable, read here and written back in
  // OnCancel.
  m_promptForName = g_promptForName;
  RestoreLine(lines);
  SetTitleBar(&m_titleBar);
  // The road is chosen after the line is restored, so a loaded road sets the design object last.
  if (CFSDocument* document = GetDocument(); document && document->IsRoadLoaded()) UseRoadAlignment();
  // The excluded bars are set before the remembered ones are shown, so that the masks are in place
  // when ShowEntry runs.
  FirstToolbar().SetExtraExclusionMask(kHiddenBars);
  SecondToolbar().SetExtraExclusionMask(kHiddenBars);
  // The dialogs' remembered bars until a measuring function has a pair of its own.
  int first = 0, second = 0;
  GetRememberedValueBars(first, second);
  FirstToolbar().ShowEntry(first);
  SecondToolbar().ShowEntry(second);
  SetStaticAllowed(true);
}

CFSMeasureDlg::~CFSMeasureDlg() = default;

// ---- the session's host ----

void CFSMeasureDlg::ShowRecordingKeys(bool recording) {
  // While recording, the cancel key stops the recording and does not close the dialog, and the
  // other key stores a point at once. Leaving that state goes through SetEnterKey, which also
  // gives the cancel key its closing command back.
  if (!recording) {
    SetEnterKey(kStartText, kCmdStartRecording);
    return;
  }
  if (CKeyBar* keys = GetKeyBar()) {
    keys->m_pCancelKey->SetTextById(kStopText, FALSE);
    keys->m_pCancelKey->m_commandId = kCmdStopRecording;
    keys->m_pOkKey->SetTextById(kStoreNowText, FALSE);
    keys->m_pOkKey->m_commandId = kCmdStore;
  }
}

void CFSMeasureDlg::RedrawLine() {
  if (!GetSafeHwnd()) return;
  RedrawMapViews();
  Invalidate(FALSE);
}

// ---- opening and closing ----

INT_PTR CFSMeasureDlg::DoModal() {
  const int method = ::MeasurementMode();
  // These methods record by distance and cannot work without an interval, so a null one is asked
  // for before the dialog opens, with no cancel key to leave it unset.
  if ((IsTrackingMeasurementMode(method) || IsDrivingMeasurementMode(method)) &&
      !IsValidValue(gSite.GPS.DefaultHorzDistInterval)) {
    CGpsDistRecordFreq intervals(this);
    intervals.m_noCancelKey = true;
    intervals.DoModal();
  }
  // Minus one opens without starting a line, and 0, 1, 3 and 4 start one first. If that fails, or
  // the action is another number, the caller gets IDCANCEL and no window is opened.
  switch (m_startAction) {
    case -1: break;
    case 0:
    case 1:
    case 3:
    case 4:
      if (!StartMeasureLine(m_startAction, m_startSurveyLine, m_startAction != 4)) return IDCANCEL;
      break;
    default: return IDCANCEL;
  }
  // The cast yields null when the current object is not an alignment, so the layer then receives
  // an empty reference.
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get())), false, false);
  return CFSFieldWorkDlg::DoModal();
}

BOOL CFSMeasureDlg::OnInitDialog() {
  // The base call must come first because it brings up the window: SetMeasureMethod leaves the
  // keys alone while there is none.
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  SetMeasureMethod(::MeasurementMode());
  m_namePrompt.m_promptAgain = m_promptForName ? 1 : 0;
  PrepareInstrumentForFieldWork();
  UpdateTitle();
  RebuildLineObjects();
  return result;
}

// Recording ends before the line is offered for closing, so no further point can join it during
// the question. The base call comes last because it ends the dialog.
void CFSMeasureDlg::OnCancel() {
  StopRecording();
  OfferToCloseLine();
  g_promptForName = m_promptForName;
  CFSFieldWorkDlg::OnCancel();
}

void CFSMeasureDlg::OnDestroy() {
  // This covers the ways out that do not pass through OnCancel, such as EndDialog.
  if (IsRecording()) StopRecording();
  CFSFieldWorkDlg::OnDestroy();
}

BOOL CFSMeasureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdOptionMenu && OptionCount() > 0) {
    // The option menu with recording paused around it.
    const bool recording = IsRecording();
    // Positions that arrive while the menu is open are thereby not recorded.
    StopRecording();
    const BOOL handled = CFSFieldWorkDlg::OnCommand(wParam, lParam);
    // A chosen option can end the dialog, so recording resumes only if it ran before and the
    // window still exists. The true argument marks a resumption, where the start key passes false.
    if (recording && GetSafeHwnd()) StartRecording(true);
    return handled;
  }
  switch (LOWORD(wParam)) {
    case kCmdStore: MeasureAndStore(true, false); return TRUE;
    case kCmdStartRecording: StartRecording(false); return TRUE;
    case kCmdStopRecording: StopRecording(); return TRUE;
    case kCmdTitleButton: OnTitleButton(); return TRUE;
    default: return CFSFieldWorkDlg::OnCommand(wParam, lParam);
  }
}

// ---- methods and soft keys ----

void CFSMeasureDlg::SetEnterKey(UINT text, UINT command) {
  // Without a key bar nothing is changed. Both keys are set together, which also undoes what
  // ShowRecordingKeys did to the cancel key.
  CKeyBar* keys = GetKeyBar();
  if (!keys) return;
  keys->m_pCancelKey->SetTextById(kCloseText, FALSE);
  keys->m_pCancelKey->m_commandId = kCloseCommand;
  keys->m_pOkKey->SetTextById(text, FALSE);
  keys->m_pOkKey->m_commandId = command;
}

void CFSMeasureDlg::SetMeasureMethod(int method) {
  CFSFieldWorkDlg::SetMeasureMethod(method);
  // The base has the method by now, but the keys are set only for methods 0 to 9 and with a window
  // present.
  if (!GetSafeHwnd() || method < 0 || method > 9) return;
  // A running recording belongs to the previous method, so it ends before the keys are changed.
  StopRecording();
  // Tracking methods get the start key. The others share the store command and differ in the text:
  // methods 0 and 3 show the store text, the rest the shot text.
  if (IsTrackingMeasurementMode(method))
    SetEnterKey(kStartText, kCmdStartRecording);
  else
    SetEnterKey(method == 0 || method == kStaticMethod ? kStoreText : kShotText, kCmdStore);
}

bool CFSMeasureDlg::IsMeasureMethodValid(int method) {
  if (!CFSFieldWorkDlg::IsMeasureMethodValid(method)) return false;
  // The interval is looked at only once the base has accepted the method, so a refused method
  // never gets that far.
  return !IsTrackingMeasurementMode(method) || marvek::fieldwork::EnsureDistanceRecordInterval(false, this);
}

// ---- recording ----

// ---- the position ----

void CFSMeasureDlg::UpdateStationAndSection(const CLocation& position) {
  // The old section is dropped first, so that a position without one cannot leave the previous
  // section on view.
  m_sectionReference = nullptr;
  auto* object = dynamic_cast<CAlignment*>(GetCurrentObject().Get());
  double station = kNullValue;
  if (object) {
    double offset = kNullValue;
    // On failure both numbers are set to null, since the call may have written one of them. They
    // are still passed on, which clears the old station from the display.
    if (!object->StationOffsetOfPoint(position, station, offset, false)) station = offset = kNullValue;
    Values().SetStationOffset(ZtRefPtr<CAlignment>(object), station, offset);
    // A line's alignment has no road section; the road's alignment has the road's.
    if (!dynamic_cast<CPolyAlignment*>(object)) m_sectionReference = marvek::fieldwork::RoadSectionAt(station);
  }
  // The values above are updated even without a window; only the section view needs one.
  if (!GetSafeHwnd()) return;
  CLocation origin;
  double direction = kNullValue;
  // The section line runs through the centreline point of the station, so that the section's
  // offsets and the position's agree.
  if (m_sectionReference && marvek::fieldwork::RoadSectionLineAt(station, origin, direction))
    ShowCrossSection(origin, false, m_sectionReference, direction, false);
  else
    CloseCrossSectionView();
}

void CFSMeasureDlg::ClearSectionMapObjects() {
  // The base clears the view's objects, so the guide lines have to be added again after it on each
  // call.
  CFSFieldWorkDlg::ClearSectionMapObjects();
  CFSMapCtrl& control = GetSectionControl();
  const CMapCrossSection* section = control.GetCrossSectionObject();
  if (!section) return;
  // In section coordinates x is the distance across the section and y the height. Without a
  // height, or without a design segment at that x, no guide is drawn.
  const CLocation at = control.ToSectionCoordinates(GetGlobalMap().GetCurrentPosition());
  marvek::fieldwork::SectionGuide guide;
  if (!IsValidValue(at.y) || !marvek::fieldwork::FindSectionGuide(*section, at.x, guide)) return;
  control.AddMapLine(guide.from, guide.to, kSectionDesignColour, 0, false, false);
  // The second line is vertical at the measured x: a point at 2.0 with height 10.3 over a design
  // height of 10.0 gives a line from (2.0, 10.3) to (2.0, 10.0).
  control.AddMapLine(CLocation(at.x, at.y), CLocation(at.x, guide.elevation), kSectionGuideColour, 0, false, false);
}

void CFSMeasureDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSFieldWorkDlg::OnPositionChanged(record, position, changed);
  CFSDocument* document = GetDocument();
  // Both heights are worked out even when the position has not changed, because RecordPosition
  // needs them at the end.
  const double design = GetDesignElevation(position);
  const double reference = document ? ::GetSubgradeElevationAt(position, *document, false) : kNullValue;
  if (changed) {
    CFieldWorkValues& values = Values();
    values.SetCutFill(GetCutFill(position));
    values.SetReferenceCutFill(SubtractOrUnset(reference, position.z));
    values.SetDesignElevation(design);
    values.SetReferenceSurfaceElevation(reference);
    values.SetDesignThickness(SubtractOrUnset(reference, design));
    values.SetMeasuredElevation(position.z);
    values.SetVerticalOffset(document ? document->GetVerticalOffset() : kNullValue, true);
  }
  // The rubber band's free end follows each position, but the maps are redrawn for it only while a
  // line is being measured.
  m_rubberBand->end->position = position;
  if (GetSafeHwnd() && m_line) RedrawMapViews();
  // Recording stops only when the position lacks a coordinate and the record holds nothing either.
  // The return keeps station, section and recording from working with a missing position.
  if ((!IsValidValue(position.x) || !IsValidValue(position.y)) && !HoldsPosition(record)) {
    StopRecording();
    ::StartGpsConnectTimer(static_cast<int>(kNoPositionText));
    return;
  }
  UpdateStationAndSection(position);
  // With a line in progress the views were already redrawn above, so this covers the section view
  // only when there is none.
  if (m_sectionReference && !m_line && GetSafeHwnd() && IsSectionViewActive()) RedrawMapViews();
  // Display works with less, but checking and recording need all three coordinates.
  if (!position.IsValid3D()) return;
  const bool wasRecording = IsMeasureRecording();
  if (!CheckReadyToMeasure(record)) {
    // The check may itself end the measuring. Comparing the state before and after it tells that
    // case from a plain refusal, which leaves a running recording alone.
    if (wasRecording && !IsMeasureRecording()) StopRecording();
    return;
  }
  RecordPosition(record, position, design, reference);
}

void CFSMeasureDlg::ClearPlanMapObjects() {
  // The base clears the plan first. The line's polygon and rubber band are then rebuilt and set
  // again, or the line would vanish at each redraw.
  CFSFieldWorkDlg::ClearPlanMapObjects();
  if (!m_line) return;
  RebuildLineObjects();
  CMapObjectList objects;
  objects.Add(m_linePolygon);
  objects.Add(m_rubberBand);
  GetPlanControl().SetObjects(&objects);
}

// ---- the design object ----

void CFSMeasureDlg::ChooseDesignObject() {
  marvek::fieldwork::MeasureServices& services = MeasureServicesInUse();
  ZtRefPtr<ZtRefCount> current = GetCurrentObject();
  // With no object or a line's alignment, another alignment is picked; with any other object the
  // choice is among roads. The kind of object thus stays the same from one choice to the next.
  if (!current || dynamic_cast<CPolyAlignment*>(current.Get())) {
    if (!services.SelectAlignment(this)) return;
    SetCurrentObjectAndStation(marvek::fieldwork::GetWorkingAlignment());
  } else {
    SetCurrentObject(nullptr);
    if (!services.SelectRoad(this)) return;
    UseRoadAlignment();
  }
  // Station and section are worked out again from the current position, so that they match the new
  // object without waiting for the next one.
  UpdateStationAndSection(::CurrentPosition());
  SetAlignmentLayerObject(ZtRefPtr<CAlignment>(dynamic_cast<CAlignment*>(GetCurrentObject().Get())), false, false);
}

// ---- what the measuring functions share ----

bool CFSMeasureDlg::IsRoadObject() {
  ZtRefPtr<ZtRefCount> object = GetCurrentObject();
  // A line's alignment is an alignment too, so it has to be ruled out explicitly before the
  // general cast.
  return object && !dynamic_cast<CPolyAlignment*>(object.Get()) && dynamic_cast<CAlignment*>(object.Get());
}

bool CFSMeasureDlg::OpenMeasureFunction(int coverageKind, bool surface) {
  // The steps are gates in a fixed order: a selected road, then an acquired position, then the
  // surface offset where there is a road or design surface. A refusal at any of them returns false
  // before the coverage kind is changed or the extensions are told.
  if (IsRoadObject() && !EnsureRoadSelected()) return false;
  MEASURED_POSITION measured;
  CLocation grid;
  if (!MeasureServicesInUse().AcquirePosition(measured, grid, this, false, false)) return false;
  CFSDocument* document = GetDocument();
  if (document && (document->IsRoadLoaded() || document->HasDesignSurface()) &&
      !marvek::gnss::AskSurfaceOffsetOnce(this))
    return false;
  GetGlobalMap().SetCoverageSurfaceKind(coverageKind);
  MRV_MEASUREDLGDATA data = NewMeasureDialogData(surface);
  // The extensions have the last word: the event's result decides whether the function opens.
  return FireExtensionEvent(MRV_EVENT_MEASUREDLGOPEN, &data);
}

void CFSMeasureDlg::CloseMeasureFunction(bool surface) {
  MRV_MEASUREDLGDATA data = NewMeasureDialogData(surface);
  FireExtensionEvent(MRV_EVENT_MEASUREDLGCLOSED, &data);
}

unsigned CFSMeasureDlg::SharedOptionText(int option) {
  const bool road = IsRoadObject();
  switch (option) {
    case 1: return kFieldLogItem;
    case 2: return kIntervalsItem;
    case 3: return kDistanceAreaItem;
    case 5: return road ? kRoadVerticalOffsetItem : kVerticalOffsetItem;
    case 7: return road ? kRoadItem : kAlignmentItem;
    // Zero means that the option has no shared text, as with 4 and 6, which leaves their wording
    // to the measuring function.
    default: return 0;
  }
}

bool CFSMeasureDlg::IsOptionEnabled(int option) {
  CFSDocument* document = GetDocument();
  const bool road = IsRoadObject();
  switch (option) {
    case 5:
      if (!document) return false;
      // With a road as the object only a loaded road will do; otherwise a design surface is enough
      // as well.
      return road ? document->IsRoadLoaded() : document->IsRoadLoaded() || document->HasDesignSurface();
    case 6: return !marvek::shell::FunctionRunner().IsChainPending();
    // A road can be exchanged only if there is another: one road disables the entry, two enable
    // it. Without a road object the entry is always enabled.
    case 7: return !road || marvek::shell::MenuServicesInUse().RoadCount() > 1;
    // The numbers handled above are not compared with OptionCount here; FillOptionMenu and OnKey
    // both stay within it.
    default: return option >= 1 && option <= OptionCount();
  }
}

void CFSMeasureDlg::RunOption(int option) {
  switch (option) {
    case 1: ShowLog(); break;
    case 2: marvek::fieldwork::EnsureDistanceRecordInterval(true, this); break;
    case 3: LeaveForFunction(marvek::shell::FSF_DISTANCE_AND_AREA); break;
    case 5: marvek::AlignmentHooksInUse().EditVerticalOffset(); break;
    case 7: ChooseDesignObject(); break;
    // Numbers without a shared action, such as 4 and 6, do nothing here.
    default: break;
  }
}

void CFSMeasureDlg::LeaveForFunction(int function) {
  StopRecording();
  // The function is given this dialog as its parent, so it is called before EndDialog. Recording
  // has stopped by then and cannot go on behind the other function.
  marvek::shell::RunFieldFunction(this, static_cast<marvek::shell::FSFUNCTION>(function));
  EndDialog(IDCANCEL);
}

void CFSMeasureDlg::FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) {
  // Options count from 1, so an entry's place in the menu matches the digit that OnKey accepts for
  // it.
  for (int option = 1; option <= OptionCount(); ++option)
    AddMenuItem(items, LoadResString(OptionText(option)), IsOptionEnabled(option));
}

bool CFSMeasureDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  // With three options the keys 1 to 3 are taken and 4 goes to the base class; with none the range
  // is empty. The digit of a disabled option is still consumed, so it cannot trigger something
  // else.
  if (key >= '1' && key < '1' + static_cast<unsigned>(OptionCount())) {
    const int option = static_cast<int>(key - '1') + 1;
    if (IsOptionEnabled(option)) RunOption(option);
    return true;
  }
  return CFSFieldWorkDlg::OnKey(key, repeat, flags);
}

int CFSMeasureDlg::ShowLineMenu(const std::vector<unsigned>& texts, const std::function<bool(int)>& enabled) {
  CFSNumKeyHelpPopup menu(false);
  ::SetTitleById(&menu, static_cast<int>(kLineMenuTitle));
  // Whether an entry is enabled is asked once, before the menu opens. Entries are numbered from 1,
  // in the order of the texts.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int option = static_cast<int>(i) + 1;
    AddItemById(&menu, static_cast<int>(texts[i]), enabled(option), nullptr, option);
  }
  if (menu.DoModal() != IDOK) return -1;
  const int chosen = menu.TakeSelection();
  // The selection is checked against the list, so callers get a number from 1 to the count of
  // texts or -1, which also stands for a cancelled menu.
  return chosen >= 1 && chosen <= static_cast<int>(texts.size()) ? chosen : -1;
}

// ---- the manual shot's help text ----

namespace {
// Pressing a key can make the instrument report the same key again while the first press is still
// running. These flags stop that repeat, one for each key so that neither blocks the other.
bool g_inOkPress = false;
bool g_inCancelPress = false;
}  // namespace

CFSManualMeasureDlg::CFSManualMeasureDlg() { m_caption = LoadResString(kTitleText); }

BOOL CFSManualMeasureDlg::OnInitDialog() {
  const BOOL result = CFSHelpTextDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) keys->m_pOkKey->SetTextById(kKeyText, FALSE);
  // Without a connection the dialog still opens, but no key press reaches it from the instrument.
  if (TSConnection* connection = CTsManager::CurrentConnection())
    m_registered = connection->RegisterDataChangedNotification(this);
  return result;
}

void CFSManualMeasureDlg::OnDestroy() {
  // The connection is fetched anew because it may have gone since the dialog opened, in which case
  // there is nothing to unregister from.
  if (m_registered)
    if (TSConnection* connection = CTsManager::CurrentConnection()) connection->UnRegisterDataChangeNotification(this);
  m_registered = false;
  CFSHelpTextDlg::OnDestroy();
}

LRESULT CFSManualMeasureDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTsDataChangedMessage) {
    // The low word names the item that changed. Items other than the two keys are ignored, yet the
    // message counts as handled and does not reach the base class.
    const int item = LOWORD(wParam);
    if (item == kOkItem && !g_inOkPress) {
      g_inOkPress = true;
      PressOkKey();
      g_inOkPress = false;
    } else if (item == kCancelItem && !g_inCancelPress) {
      g_inCancelPress = true;
      PressCancelKey();
      g_inCancelPress = false;
    }
    return 0;
  }
  return CFSHelpTextDlg::WindowProc(message, wParam, lParam);
}
