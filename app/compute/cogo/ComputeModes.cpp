/*
 * Runs the map screens that compute distances, angles, down-and-out offsets, areas and volumes
 * from picked points, and puts them in two icon-driven groups. A tap or a choice from the point
 * list goes through OnModeCommand to PickAtPosition or PickFromList, and a successful pick leads
 * to OnPicked, which updates the picks, redraws the map and shows the result. Reset starts each
 * computation again and runs on Enter and on the clear command, while Resume keeps what was
 * picked. The groups turn a requested id into one of their own and build the matching inner mode.
 * RegisterComputeModes has to run before the mode factory can supply these modes.
 */
#include "app/compute/cogo/ComputeModes.h"

#include <cmath>

#include "app/compute/cogo/ReportDialogs.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/view/MapObjects.h"
#include "app/ui/bars/EditBox.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "app/ui/parse/ValueParsers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitewizards/DesignSelection.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kClearBitmap = 20718, kReportBitmap = 14426, kUndoBitmap = 14428, kPointListBitmap = 20578,
               kCloseBitmap = 14427, kIconHelpBitmap = 14462;
constexpr unsigned kCommandIconHelp = 20518;
constexpr UINT kBackKeyText = 5027, kOkKeyText = 5031;
constexpr UINT kInitialPrompt = 31972, kDistancePrompt = 15512, kAreaPrompt = 7164, kVolumePrompt = 7165;
// The texts passed to CString::Format by id are format strings, so their placeholders must agree
// with the arguments in number, type and order, and the compiler does not check it. The
// free-position name takes three texts, while the degree direction takes a text and then a double.
constexpr UINT kFreePositionName = 31973, kDistanceResult = 5280, kDirectionDegrees = 6152, kDirectionGons = 6153;
constexpr UINT kStartBitmap = 14443, kEndBitmap = 14448;
constexpr UINT kDownOutStartPrompt = 6154, kDownOutEndPrompt = 6155, kDownOutPointPrompt = 6156, kDownOutResult = 6157;
constexpr UINT kThicknessLabel = 7167, kThicknessVolumeText = 7168, kBackText = 5032;
constexpr UINT kAnglePrompt = 7163, kAngleResult = 5281, kTotalDistanceResult = 7161, kTotalHeightResult = 7162;
constexpr UINT kAreaResult = 5282, kPerimeterResult = 5283, kDesignsMissing = 7166;
// The groups' icons.
constexpr UINT kDistanceIcon = 31980, kAreaIcon = 31981, kVolumeIcon = 31982, kTotalDistanceIcon = 31983,
               kAngleIcon = 31984, kThicknessIcon = 31985,
               kDownOutIcon = 31986;
// Plan distance, in the unit of Distance2D, below which two picks count as one place.
constexpr double kSamePoint = 0.0001;
constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kGreen = 0x00FF00, kBlue = 0xFF0000, kRed = 0x0000FF;  // COLORREF: 0x00BBGGRR

// Heights play no part: two points one above the other are the same place here, whatever their z.
bool SamePlace(const CLocation& a, const CLocation& b) { return Distance2D(a, b) < kSamePoint; }

// An all-null location stands for no target. The modes call this on entering, resuming and
// deactivating, and the two Run functions call it around their dialogs, so that no target is left
// over from one screen to the next.
void ClearMapTarget() { GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue, kNullValue)); }

}  // namespace

// ---- CFSCOGOBaseModeDlg ----

CFSCOGOBaseModeDlg::CFSCOGOBaseModeDlg(int firstModeId, int defaultModeId)
    : CFSModeDlg(nullptr, firstModeId, defaultModeId, false) {}

void CFSCOGOBaseModeDlg::OnPositionChanged(const void*, const CLocation&, bool) {}

// Every result other than kModeResultAccepted closes the dialog as cancelled, so a new result code
// would count as a cancel until it is handled here.
void CFSCOGOBaseModeDlg::EndWithResult(int result) {
  if (result == kModeResultAccepted)
    OnOK();
  else
    OnCancel();
}

bool CFSCOGOBaseModeDlg::EndModes(int result) {
  EndWithResult(result);
  return true;
}

// ---- CFSComputeBaseMode ----

CFSComputeBaseMode::CFSComputeBaseMode() : m_results(260) {
  m_results.m_autoFit = TRUE;
  // These two flags act on m_picker alone. The area modes pick through m_area and are not touched
  // by them.
  m_picker.m_snapToEntities = false;
  m_picker.m_snapToVertices = false;
}

CFSComputeBaseMode::~CFSComputeBaseMode() = default;

bool CFSComputeBaseMode::ReportAllowed() { return ComputeReportAllowed(); }

// Accepts a null button, and repaints the bar only once it has a window, so it can be called while
// the bars are still being put together.
void CFSComputeBaseMode::EnableButton(CFSModeBitmapButton* button, bool enable) {
  if (!button) return;
  enable ? button->Enable() : button->Disable();
  if (button->m_bar && button->m_bar->GetSafeHwnd()) button->m_bar->Invalidate(FALSE);
}

// Does nothing when the mode has no key bar. The layout must be run again after adding, or the new
// button has no place on the bar.
void CFSComputeBaseMode::AddKeyButton(CFSModeBitmapButton* button) {
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->AddItem(button, 1);
    keys->Layout();
  }
}

// Derived modes call this first and then alter what it built: they replace bars, drop buttons or
// bring back the OK key. The buttons are made before the key bar is looked up, so they exist for
// EnableButton even when there is no key bar.
bool CFSComputeBaseMode::Create() {
  if (!CFSMapMode::Create()) return false;
  m_clearButton = AddModeBitmapButton(m_items, kClearBitmap, kCommandClear, 0);
  m_reportButton = AddModeBitmapButton(m_items, kReportBitmap, kCommandReport, 0);
  m_undoButton = AddModeBitmapButton(m_items, kUndoBitmap, kCommandUndo, 0);
  m_pointListButton = AddModeBitmapButton(m_items, kPointListBitmap, kCommandPointList, 0);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->HideOkKey();
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    // The cancel key works as a Back key here: it asks for this mode to be popped and does not
    // send a cancel.
    keys->SetCancelKeyCommand(kModeCodeRequestPop);
    // When reports are not allowed the button is still created and is switched on and off like the
    // others, but it is never placed on the key bar here.
    if (ReportAllowed()) keys->AddItem(m_reportButton, 1);
    keys->AddItem(m_clearButton, 1);
    keys->AddItem(m_undoButton, 1);
    keys->Layout();
  }
  // Nothing is picked yet, so there is nothing to report or undo. The modes switch these buttons
  // on as picks arrive.
  EnableButton(m_reportButton, false);
  EnableButton(m_undoButton, false);
  m_resultsBar.AddItem(&m_results, 0);
  m_resultsBar.AddItem(m_pointListButton, 3);
  AddTopBar(&m_resultsBar);
  if (CFSModeToolBar* bar = Toolbar()) bar->AddItem(AddModeBitmapButton(m_items, kIconHelpBitmap, kCommandIconHelp, 0), 3);
  return true;
}

// Reset comes after the map mode has entered and runs the derived class's version, so fields,
// prompt and map objects all start fresh. Picks from an earlier visit do not survive an Enter.
bool CFSComputeBaseMode::Enter(CFSBaseMode* previous) {
  ClearMapTarget();
  const bool entered = CFSMapMode::Enter(previous);
  Reset();
  return entered;
}

// Keeps the picks, unlike Enter, and publishes the map objects again so that the drawing returns
// with them.
bool CFSComputeBaseMode::Resume() {
  ClearMapTarget();
  const bool resumed = CFSMapMode::Resume();
  PublishMapObjects();
  return resumed;
}

bool CFSComputeBaseMode::Deactivate() {
  ClearMapTarget();
  return CFSMapMode::Deactivate();
}

bool CFSComputeBaseMode::Exit() {
  const bool exited = CFSMapMode::Exit();
  ClearMapObjects();
  m_picks.clear();
  return exited;
}

// The shared command path. The virtual PickAtPosition and PickFromList decide whether a pick was
// made, and OnPicked runs only when they return true, so a mode can swallow a tap by returning
// false.
bool CFSComputeBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandUndo: UndoLastPick(); return true;
    case kModeCodeTap:
      // A tap without a position is dropped, yet it still counts as handled and is not passed on
      // to the map mode.
      if (const CLocation* world = TapPosition(argument); world && PickAtPosition(*world)) OnPicked();
      return true;
    case kCommandClear: Reset(); return true;
    case kCommandReport: ShowReport(); return true;
    case kCommandPointList:
      if (PickFromList()) OnPicked();
      return true;
    default: return CFSMapMode::OnModeCommand(code, argument);
  }
}

// The tap command carries the address of a CLocation in its integer argument. The cast is right
// only for a sender that passes exactly that, and the pointer should not be kept after the command
// has been handled.
const CLocation* CFSComputeBaseMode::TapPosition(std::intptr_t argument) {
  return reinterpret_cast<const CLocation*>(argument);
}

bool CFSComputeBaseMode::PickAtPosition(const CLocation& world) { return m_picker.PickAt(world, CString()); }

bool CFSComputeBaseMode::PickFromList() { return m_picker.PickFromList(); }

// Clears the common state but neither shows the prompt nor publishes the map. An override calls
// this first and then does both, after clearing its own fields. The picker itself is left alone,
// so its last pick can still be read after a Reset.
void CFSComputeBaseMode::Reset() {
  ClearMapObjects();
  EnableButton(m_reportButton, false);
  m_picks.clear();
}

// Restoring the caption undoes a result that SetToolbarText wrote there, so an old figure does not
// stand beside the new prompt.
void CFSComputeBaseMode::ShowPrompt() {
  if (auto* bar = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(Toolbar())) bar->RestoreCaption();
  ShowResult(m_prompt);
}

// If the text item is no longer on the bar, the bar is emptied and the text put back alone. Other
// items, such as the point list button, are then gone from it.
void CFSComputeBaseMode::ShowResult(const CString& text) {
  m_results.SetText(text);
  if (!m_resultsBar.ContainsItem(&m_results)) {
    m_resultsBar.RemoveAllItems();
    m_resultsBar.AddItem(&m_results, 0);
    if (m_resultsBar.GetSafeHwnd()) m_resultsBar.Invalidate(FALSE);
  }
}

// Caption-only bars are tested first because they have their own caption, which ShowPrompt can
// restore. Other bars get the text as their title, and without a toolbar nothing happens.
void CFSComputeBaseMode::SetToolbarText(const CString& text) {
  if (auto* bar = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(Toolbar()))
    bar->SetCaption(text);
  else if (CFSModeToolBar* plain = Toolbar())
    plain->SetTitleText(text);
}

CString CFSComputeBaseMode::GetPickName() const { return m_picker.GetPickName(); }

// Gives a pick without a name a label made of its coordinates, y before x and then the height. It
// reads the picker's latest pick, so it has to be called before another pick is made.
CString CFSComputeBaseMode::NameOfPick() const {
  const CString name = GetPickName();
  if (!name.IsEmpty()) return name;
  const CLocation& at = m_picker.GetPickLocation();
  CString text;
  text.Format(kFreePositionName, FormatCoordinate(at.y, true), FormatCoordinate(at.x, true),
              FormatElevation(at.z, true));
  return text;
}

// ---- CFSComputeInitialMode ----

bool CFSComputeInitialMode::Create() {
  if (!CFSComputeBaseMode::Create()) return false;
  m_prompt = LoadResString(kInitialPrompt);
  // Emptying the bar takes the point list button off it. ShowResult then finds its text item
  // missing and puts back the text alone, so this mode shows a prompt and no list.
  m_resultsBar.RemoveAllItems();
  ShowResult(m_prompt);
  return true;
}

// release() hands the bar to the caller as a raw pointer, so whoever calls CreateToolbar has to
// take over its ownership. The other modes do the same, each with its own bar name.
CFSModeToolBar* CFSComputeInitialMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForComputeInitial").release(); }

// ---- CFSComputeDistanceMode ----

bool CFSComputeDistanceMode::Create() {
  if (!CFSComputeBaseMode::Create()) return false;
  m_prompt = LoadResString(kDistancePrompt);
  return true;
}

CFSModeToolBar* CFSComputeDistanceMode::CreateToolbar() {
  return MakeModeBar("CFSModeToolBarForComputeDistance").release();
}

// The prompt is shown after the base has cleared the picks, and RedrawPicks then switches the
// report button off because fewer than two points remain.
void CFSComputeDistanceMode::Reset() {
  CFSComputeBaseMode::Reset();
  m_horizontal = m_heightDifference = m_grade = m_direction = kNullValue;
  m_firstName.Empty();
  m_secondName.Empty();
  ShowPrompt();
  RedrawPicks();
}

// Draws the first point in green, and the second in blue with the line between them. The report
// button depends on the number of picks, so each change to m_picks must be followed by this call.
void CFSComputeDistanceMode::RedrawPicks() {
  ClearMapObjects();
  if (!m_picks.empty()) AddMapPoint(m_picks[0], 4, false, kGreen);
  if (m_picks.size() >= 2) {
    AddMapPoint(m_picks[1], 4, false, kBlue);
    AddMapLine(m_picks[0], m_picks[1], kBlue, 1, false, false);
  }
  EnableButton(m_reportButton, m_picks.size() >= 2);
  PublishMapObjects();
}

bool CFSComputeDistanceMode::OnPicked() {
  const CLocation p = m_picker.GetPickLocation();
  // A pick on top of the first point is ignored, so the pair never has zero length and an earlier
  // second point stays in force.
  if (!m_picks.empty() && SamePlace(p, m_picks[0])) return true;
  // The first point is the fixed one. After A and B, a pick at C drops B and measures from A to C;
  // a new first point needs a Reset.
  if (m_picks.size() >= 2) {
    m_picks.pop_back();
    ClearMapObjects();
  }
  // The name is chosen by the count after this push: a count of one means the first name,
  // otherwise the second.
  m_picks.push_back(p);
  (m_picks.size() == 1 ? m_firstName : m_secondName) = NameOfPick();
  RedrawPicks();
  if (m_picks.size() < 2) return true;
  const CLocation& a = m_picks[0];
  const CLocation& b = m_picks[1];
  m_horizontal = Distance2D(a, b);
  // The sign runs from first to second point: heights 10 and 12 over a horizontal 40 give +2 and a
  // grade of 0.05. If either height is missing, both height difference and grade are null while
  // the distance still stands.
  m_heightDifference = a.IsValid3D() && b.IsValid3D() ? b.z - a.z : kNullValue;
  m_grade = IsValidValue(m_heightDifference) && m_horizontal != 0 ? m_heightDifference / m_horizontal : kNullValue;
  double angle = 0;
  Inverse2D(b, a, angle);
  // From here on the direction is held in display form, so any calculation with it must convert
  // back first, as the degree text does with DirectionToAzimuth.
  m_direction = AzimuthToDisplay(angle);
  CString text;
  text.Format(kDistanceResult, FormatDistance(m_horizontal, true), FormatHeight(m_heightDifference, true),
              FormatSlopeValue(m_grade, 3, true));
  SetToolbarText(text);
  CString direction;
  if (GetProjectAngleUnits() != 0) {
    direction.Format(kDirectionGons, FormatAzimuth(m_direction));
  } else {
    // fmod keeps the sign of its input, so a negative angle needs the turn added back: -30 becomes
    // 330, while 450 becomes 90. The result is at least 0 and below 360.
    double degrees = std::fmod(DirectionToAzimuth(m_direction) * 180.0 / kPi, 360.0);
    if (degrees < 0) degrees += 360.0;
    direction.Format(kDirectionDegrees, FormatAzimuth(m_direction), degrees);
  }
  ShowResult(direction);
  return true;
}

void CFSComputeDistanceMode::ShowReport() {
  if (m_picks.size() < 2) return;
  CFSDistanceReportDlg dialog;
  dialog.SetValues(m_horizontal, m_heightDifference, m_grade, m_direction, m_firstName, m_secondName);
  dialog.DoModal();
}

// ---- CFSComputeTotalDistanceMode ----

bool CFSComputeTotalDistanceMode::Create() {
  if (!CFSComputeDistanceMode::Create()) return false;
  EnableButton(m_reportButton, false);
  return true;
}

CFSModeToolBar* CFSComputeTotalDistanceMode::CreateToolbar() {
  return MakeModeBar("CFSModeToolBarForComputeTotalDistance").release();
}

// The base version shows the prompt and redraws with no picks. The totals are null afterwards,
// meaning nothing was measured, and not zero.
void CFSComputeTotalDistanceMode::Reset() {
  CFSComputeDistanceMode::Reset();
  m_totalHorizontal = m_totalSlope = m_totalHeight = kNullValue;
  EnableButton(m_undoButton, false);
}

// Each pick extends the line, with no test against earlier points, so a line may return to its
// start. One point alone leaves the prompt standing; the totals appear from the second.
bool CFSComputeTotalDistanceMode::OnPicked() {
  m_picks.push_back(m_picker.GetPickLocation());
  EnableButton(m_undoButton, !m_picks.empty());
  RedrawPolyline();
  if (m_picks.size() > 1) ComputeTotals();
  return true;
}

void CFSComputeTotalDistanceMode::UndoLastPick() {
  if (m_picks.empty()) return;
  m_picks.pop_back();
  if (m_picks.size() > 1) {
    RedrawPolyline();
  } else if (m_picks.size() == 1) {
    ShowPrompt();
    RedrawPolyline();
  } else {
    Reset();
  }
  ComputeTotals();
}

// Redraws the whole line from m_picks, one segment for each point after the first, so it serves
// both adding and undoing. A report needs at least one segment.
void CFSComputeTotalDistanceMode::RedrawPolyline() {
  ClearMapObjects();
  EnableButton(m_reportButton, m_picks.size() >= 2);
  for (std::size_t i = 0; i < m_picks.size(); ++i) {
    AddMapPoint(m_picks[i], 4, false, kBlue);
    if (i > 0) AddMapLine(m_picks[i - 1], m_picks[i], kBlue, 1, false, false);
  }
  PublishMapObjects();
}

// Sums from the beginning each time, so an undo needs no subtraction. For (0,0,0), (30,40,0) and
// (30,40,5) the legs give horizontal 50 + 0, slope 50 + 5 and height 0 + 5. Height changes are
// signed, so climbs and descents cancel.
void CFSComputeTotalDistanceMode::ComputeTotals() {
  m_totalHorizontal = m_totalSlope = m_totalHeight = 0;
  for (std::size_t i = 1; i < m_picks.size(); ++i) {
    const CLocation& a = m_picks[i - 1];
    const CLocation& b = m_picks[i];
    const double horizontal = Distance2D(b, a);
    m_totalHorizontal += horizontal;
    // The inherited m_horizontal ends up with the length of the last leg, not the total.
    m_horizontal = horizontal;
    const bool heights = a.IsValid3D() && b.IsValid3D();
    // One missing height makes the slope total null, and this test keeps it null for the remaining
    // legs, so a partial sum is never shown as a total. The height total follows the same rule,
    // while the horizontal total goes on.
    if (IsValidValue(m_totalSlope))
      m_totalSlope = heights ? m_totalSlope + std::hypot(horizontal, b.z - a.z) : kNullValue;
    if (IsValidValue(m_totalHeight)) m_totalHeight = heights ? m_totalHeight + (b.z - a.z) : kNullValue;
  }
  CString distances, height;
  distances.Format(kTotalDistanceResult, FormatDistance(m_totalHorizontal, true), FormatDistance(m_totalSlope, true));
  height.Format(kTotalHeightResult, FormatHeight(m_totalHeight, true));
  SetToolbarText(distances);
  ShowResult(height);
}

void CFSComputeTotalDistanceMode::ShowReport() {
  if (m_picks.size() < 2) return;
  CFSTotalDistReportDlg dialog;
  dialog.SetValues(m_totalHorizontal, m_totalSlope, m_totalHeight);
  dialog.DoModal();
}

// ---- CFSComputeAngleMode ----

bool CFSComputeAngleMode::Create() {
  if (!CFSComputeBaseMode::Create()) return false;
  m_prompt = LoadResString(kAnglePrompt);
  return true;
}

CFSModeToolBar* CFSComputeAngleMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForComputeAngle").release(); }

void CFSComputeAngleMode::Reset() {
  CFSComputeBaseMode::Reset();
  m_angle = kNullValue;
  ShowPrompt();
  RedrawPicks();
}

// Whatever is undone, fewer than three points remain, so the angle becomes null and ShowReport
// then declines. The name of the dropped point stays in m_names until the next pick overwrites it.
void CFSComputeAngleMode::UndoLastPick() {
  if (m_picks.empty()) return;
  m_picks.pop_back();
  m_angle = kNullValue;
  ShowPrompt();
  RedrawPicks();
}

// The second pick is the vertex, so both lines meet there. The report button needs exactly three
// picks.
void CFSComputeAngleMode::RedrawPicks() {
  ClearMapObjects();
  EnableButton(m_undoButton, !m_picks.empty());
  EnableButton(m_reportButton, m_picks.size() == 3);
  if (!m_picks.empty()) AddMapPoint(m_picks[0], 4, false, kGreen);
  if (m_picks.size() >= 2) {
    AddMapPoint(m_picks[1], 4, false, kBlue);
    AddMapLine(m_picks[0], m_picks[1], kBlue, 1, false, false);
  }
  if (m_picks.size() == 3) {
    AddMapPoint(m_picks[2], 4, false, kRed);
    AddMapLine(m_picks[1], m_picks[2], kBlue, 1, false, false);
  }
  PublishMapObjects();
}

bool CFSComputeAngleMode::OnPicked() {
  // A fourth pick starts a new angle and becomes its first point. Reset does not touch the picker,
  // so the location read below is still the new one.
  if (m_picks.size() == 3) Reset();
  const CLocation p = m_picker.GetPickLocation();
  // A pick at the place of any earlier one is ignored, which keeps both legs from having zero
  // length.
  for (const CLocation& earlier : m_picks)
    if (SamePlace(p, earlier)) return true;
  m_picks.push_back(p);
  // The push comes first, so the index runs from 0 to 2. The Reset above keeps it from going
  // further.
  m_names[m_picks.size() - 1] = NameOfPick();
  RedrawPicks();
  if (m_picks.size() < 3) return true;
  const CLocation& a = m_picks[0];
  const CLocation& v = m_picks[1];
  const CLocation& b = m_picks[2];
  m_angle = 0;
  const double d1 = Distance2D(v, a), d2 = Distance2D(v, b);
  // The angle at the vertex comes from the dot product of the two legs. With the vertex at (0,0)
  // and the others at (10,0) and (0,5), the cosine is 0 and the angle is pi/2. It lies between 0
  // and pi and carries no turning sense, so swapping first and third point changes nothing.
  if (d1 * d2 != 0) {
    const double c = ((a.x - v.x) * (b.x - v.x) + (a.y - v.y) * (b.y - v.y)) / (d1 * d2);
    // Rounding can push the cosine of points in a straight line just past 1 or -1, where acos
    // gives no number. The ends are therefore answered directly.
    m_angle = c <= -1 ? kPi : c >= 1 ? 0.0 : std::acos(c);
  }
  CString text;
  text.Format(kAngleResult, FormatAngle(m_angle));
  ShowResult(text);
  return true;
}

void CFSComputeAngleMode::ShowReport() {
  // The angle stays null until the third point is in, so this also refuses a report on an
  // unfinished pick.
  if (!IsValidValue(m_angle)) return;
  CFSAngleReportDlg dialog;
  dialog.SetValues(m_angle, m_names[0], m_names[1], m_names[2]);
  dialog.DoModal();
}

// ---- CFSDownOutBar ----

CFSDownOutBar::CFSDownOutBar() : m_text(260) {
  m_lineAtBottom = TRUE;
  m_text.m_autoFit = TRUE;
  // The two buttons send commands that CFSComputeDownOutMode::OnModeCommand turns into a change of
  // pick target. The bar itself keeps no record of which one is chosen.
  m_startButton = AddModeBitmapButton(m_items, kStartBitmap, kCommandStart, 0);
  m_endButton = AddModeBitmapButton(m_items, kEndBitmap, kCommandEnd, 0);
  AddItem(&m_text, 0);
  AddItem(m_endButton, 2);
  AddItem(m_startButton, 2);
}

CFSDownOutBar::~CFSDownOutBar() = default;

void CFSDownOutBar::SetText(const CString& text) {
  m_text.SetText(text);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

ZtRefPtr<CAlignment> GetCurrentLine() { return CurrentLine(); }

// ---- CFSComputeDownOutMode ----

CFSComputeDownOutMode::CFSComputeDownOutMode() = default;
CFSComputeDownOutMode::~CFSComputeDownOutMode() = default;

CFSModeToolBar* CFSComputeDownOutMode::CreateToolbar() {
  return MakeModeBar("CFSModeToolBarForComputeDownAndOut").release();
}

bool CFSComputeDownOutMode::Create() {
  if (!CFSComputeBaseMode::Create()) return false;
  // The base Create has already put up the results bar. It is taken down here, and prompts and
  // results of this mode go to m_bar.
  ClearTopBars();
  // The down-and-out bar takes the results bar's place and its point list: the start, the end and
  // the point may be job points chosen by name, with their heights, as well as tapped.
  m_resultsBar.RemoveItem(m_pointListButton);
  m_bar.AddItem(m_pointListButton, 3);
  AddTopBar(&m_bar);
  return true;
}

// Dropping the line also means that a Deactivate after this has no line to hand on.
bool CFSComputeDownOutMode::Exit() {
  m_line = nullptr;
  return CFSComputeBaseMode::Exit();
}

// The base Enter runs Reset, which empties m_line and creates the three slots. The current line
// must therefore be fetched after it, or its end points would be wiped. With a line at hand both
// ends are filled and picking starts at the point; their names stay empty.
bool CFSComputeDownOutMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSComputeBaseMode::Enter(previous);
  ClearMapObjects();
  if (ZtRefPtr<CAlignment> line = GetCurrentLine()) {
    m_line = line;
    line->GetStartPoint(m_picks[0]);
    line->GetEndPoint(m_picks[1]);
    SetPickTarget(2);
  }
  Redraw();
  return entered;
}

bool CFSComputeDownOutMode::Resume() {
  const bool resumed = CFSComputeBaseMode::Resume();
  SetPickTarget(2);
  Redraw();
  return resumed;
}

bool CFSComputeDownOutMode::Deactivate() {
  const bool deactivated = CFSComputeBaseMode::Deactivate();
  // Leaves the line as the current one, so that a later Enter can begin with it. Without a line of
  // its own the mode leaves the current line as it was.
  if (m_line) SetCurrentLine(m_line.Get());
  return deactivated;
}

bool CFSComputeDownOutMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  // Choosing start or end changes only which slot the next pick fills. The points already picked
  // stay.
  if (code == CFSDownOutBar::kCommandStart || code == CFSDownOutBar::kCommandEnd) {
    SetPickTarget(code == CFSDownOutBar::kCommandStart ? 0 : 1);
    return true;
  }
  return CFSComputeBaseMode::OnModeCommand(code, argument);
}

// The target is the index of the slot in m_picks that the next pick fills: 0 start, 1 end, 2
// point. A call with the present target returns at once, so a result shown on the bar is not
// replaced by the prompt.
void CFSComputeDownOutMode::SetPickTarget(int target) {
  if (target == m_target) return;
  m_target = target;
  static constexpr UINT kTexts[] = {kDownOutStartPrompt, kDownOutEndPrompt, kDownOutPointPrompt};
  if (target >= 0 && target <= 2) m_bar.SetText(LoadResString(kTexts[target]));
  m_bar.m_startButton->SetInverted(target == 0);
  m_bar.m_endButton->SetInverted(target == 1);
  if (m_bar.GetSafeHwnd()) m_bar.Invalidate(FALSE);
}

void CFSComputeDownOutMode::Reset() {
  CFSComputeBaseMode::Reset();
  // Setting 1 and then 0 forces a real change. With a target already at 0, a single call would
  // return early and leave an old result on the bar.
  SetPickTarget(1);
  SetPickTarget(0);
  m_down = m_out = kNullValue;
  m_line = nullptr;
  m_startName.Empty();
  m_endName.Empty();
  m_pointName.Empty();
  // The base Reset emptied the list. Three null places must be back before OnPicked, Enter or
  // Redraw use fixed indexes.
  m_picks.assign(3, CLocation(kNullValue, kNullValue, kNullValue));
  Redraw();
}

// Stores the pick in the target slot and moves the target to what is still needed. A new start or
// end throws away m_line, because that line was made from the old ends.
bool CFSComputeDownOutMode::OnPicked() {
  if (m_target < 0 || m_target > 2) return true;
  const CLocation p = m_picker.GetPickLocation();
  m_picks[static_cast<std::size_t>(m_target)] = p;
  Redraw();
  // An invalid location empties the slot on the map but leaves target, name and line as they were.
  if (!p.IsValid()) return true;
  const CString name = NameOfPick();
  switch (m_target) {
    case 0:
      m_startName = name;
      m_line = nullptr;
      // With the end already known, a new start goes straight on to the point; otherwise the end
      // is asked for next.
      SetPickTarget(m_picks[1].IsValid() ? 2 : 1);
      break;
    case 1:
      m_endName = name;
      m_line = nullptr;
      // A line needs two different ends, so an end equal to the start sends the user back to pick
      // the start again.
      SetPickTarget(m_picks[0].IsValid() && !LocationsEqual(m_picks[0], m_picks[1]) ? 2 : 0);
      break;
    default: m_pointName = name; break;
  }
  // The second redraw builds the line from the new ends. It also comes after SetPickTarget, so a
  // finished result replaces the prompt that call has just written.
  Redraw();
  return true;
}

void CFSComputeDownOutMode::Redraw() {
  ClearMapObjects();
  EnableButton(m_reportButton, false);
  // Exit empties m_picks, so the three slots cannot be taken for granted here.
  if (m_picks.size() < 3) {
    PublishMapObjects();
    return;
  }
  const CLocation& start = m_picks[0];
  const CLocation& end = m_picks[1];
  const CLocation& point = m_picks[2];
  if (start.IsValid()) AddMapPoint(start, 4, false, kBlue);
  if (end.IsValid()) AddMapPoint(end, 4, false, kGreen);
  if (point.IsValid()) AddMapPoint(point, 4, false, kRed);
  if (start.IsValid() && end.IsValid()) {
    AddMapLine(start, end, kGreen, 1, false, false);
    // With both ends but no point yet, a line is still made so that Deactivate has one to pass on.
    // A line taken over on Enter is kept at this stage.
    if (!m_line) {
      ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
      line->SetFromPoints({start, end});
      m_line = line;
    }
  }
  // Once all three places are known, the line is always made anew as a straight one between the
  // ends, and that one becomes m_line. Ends that coincide give no direction, so nothing is
  // computed for them.
  if (start.IsValid() && end.IsValid() && point.IsValid() && !SamePlace(start, end)) {
    ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
    line->SetFromPoints({start, end});
    m_line = line;
    double station = 0, offset = 0;
    CLocation foot;
    line->FootPoint(foot, point, nullptr, 0);
    // Both the station and the foot point must be found. Otherwise the points and the line stay on
    // the map, without a result and with the report switched off.
    if (line->StationOffsetOfPoint(point, station, offset, true) && foot.IsValid()) {
      AddMapLine(start, foot, kBlue, 1, false, false);
      AddMapLine(foot, point, kRed, 1, false, false);
      // Down is measured from the start of the line: station 130 on a line that starts at station
      // 100 gives 30.
      m_down = station - line->GetStartStation();
      m_out = offset;
      CString text;
      text.Format(kDownOutResult, FormatDistance(m_down, true), FormatDistance(AngleToDisplaySense(m_out), true));
      m_bar.SetText(text);
      EnableButton(m_reportButton, true);
    }
  }
  PublishMapObjects();
}

void CFSComputeDownOutMode::ShowReport() {
  // Down and out are null from Reset until the first successful computation, so there is no report
  // before that.
  if (!IsValidValue(m_down) || !IsValidValue(m_out)) return;
  CFSDownOutReportDlg dialog;
  dialog.SetValues(m_down, m_out, m_startName, m_endName, m_pointName);
  dialog.DoModal();
}

// ---- CFSComputeAreaMode ----

bool CFSComputeAreaMode::Create() {
  if (!CFSComputeBaseMode::Create()) return false;
  m_closeButton = AddModeBitmapButton(m_items, kCloseBitmap, kCommandClose, 0);
  AddKeyButton(m_closeButton);
  // Closing needs three vertices. RefreshArea switches this button from now on.
  EnableButton(m_closeButton, false);
  m_prompt = LoadResString(kAreaPrompt);
  return true;
}

CFSModeToolBar* CFSComputeAreaMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForComputeArea").release(); }

bool CFSComputeAreaMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandClose) {
    CloseArea();
    return true;
  }
  return CFSComputeBaseMode::OnModeCommand(code, argument);
}

// An area that is already closed is not finished a second time, but the display is brought up to
// date either way.
void CFSComputeAreaMode::CloseArea() {
  if (!m_area.IsClosed()) m_area.Finish();
  RefreshArea();
}

// The area modes pick into m_area, not into m_picks. The true or false of this call decides
// whether OnPicked refreshes the screen.
bool CFSComputeAreaMode::PickAtPosition(const CLocation& world) { return m_area.OnTap(world); }

bool CFSComputeAreaMode::PickFromList() { return m_area.PickFromList(); }

bool CFSComputeAreaMode::OnPicked() {
  RefreshArea();
  return true;
}

void CFSComputeAreaMode::Reset() {
  CFSComputeBaseMode::Reset();
  m_area.Clear();
  ShowPrompt();
  RefreshArea();
}

// The prompt goes up first, and RefreshArea writes results over it if the area is closed. In the
// other order the prompt would hide them.
void CFSComputeAreaMode::UndoLastPick() {
  m_area.UndoLast();
  ShowPrompt();
  RefreshArea();
}

// Sets buttons, texts and drawing from the state of m_area, so every change to the area ends here.
// The volume modes extend it to switch their OK key as well.
void CFSComputeAreaMode::RefreshArea() {
  const std::size_t vertices = m_area.GetVertices().size();
  EnableButton(m_undoButton, vertices >= 1);
  // Two vertices enclose nothing, and a closed area cannot be closed again, so the button works
  // only between the third vertex and the closing.
  EnableButton(m_closeButton, vertices >= 3 && !m_area.IsClosed());
  if (m_area.IsClosed()) {
    CString area, perimeter;
    area.Format(kAreaResult, FormatArea(m_area.GetArea()));
    perimeter.Format(kPerimeterResult, FormatDistance(m_area.GetPerimeter(), true));
    SetToolbarText(area);
    ShowResult(perimeter);
    EnableButton(m_reportButton, true);
  } else {
    EnableButton(m_reportButton, false);
  }
  ClearMapObjects();
  AddMapObjects(m_area.GetOutlineObjects());
  PublishMapObjects();
}

void CFSComputeAreaMode::ShowReport() {
  if (!IsValidValue(m_area.GetArea()) || !m_area.IsClosed()) return;
  CFSAreaReportDlg dialog;
  dialog.SetValues(m_area.GetArea(), m_area.GetPerimeter());
  dialog.DoModal();
}

// Copies the vertices in their picked order, heights included. The first one is not repeated at
// the end by this loop.
CTriVertexArray CFSComputeAreaMode::BoundaryVertices() const {
  CTriVertexArray out;
  for (const CPointLocation& v : m_area.GetVertices()) out.Add(CTriVertex{v.location.x, v.location.y, v.location.z});
  return out;
}

// ---- CFSComputeVolumeBetweenSurfacesMode ----

bool CFSComputeVolumeBetweenSurfacesMode::Create() {
  if (!CFSComputeAreaMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    keys->SetOkKeyCommand(kModeCodeOk);
    keys->ShowOkKey();
    // The OK key starts the volume computation, so it stays off until RefreshArea finds the area
    // closed.
    keys->m_pOkKey->Disable();
    // The report opens from the OK key in this mode, so the separate report button is not needed.
    keys->RemoveItem(m_reportButton);
    keys->Layout();
  }
  m_prompt = LoadResString(kVolumePrompt);
  return true;
}

CFSModeToolBar* CFSComputeVolumeBetweenSurfacesMode::CreateToolbar() {
  return MakeModeBar("CFSModeToolBarForComputeVolumeBetweenSurfaces").release();
}

// Stays in the loop until the document has a surface-only design and a second surface. Each pass
// shows the message and offers one choice, so with both missing the user is asked twice. The
// document is fetched again every time so that the test sees the latest choice. Giving up returns
// false before the base Enter and its Reset have run.
bool CFSComputeVolumeBetweenSurfacesMode::Enter(CFSBaseMode* previous) {
  for (;;) {
    CFSDocument* document = GetDocument();
    if (!document) return false;
    const bool design = IsSurfaceOnlyDesign(*document);
    if (design && document->HasSecondSurfaceModel()) break;
    ShowMessageById(kDesignsMissing);
    if (!SelectDesign(nullptr, false, !design)) return false;
  }
  return CFSComputeAreaMode::Enter(previous);
}

// Adds the OK key to the base refresh: it follows the closed state of the area in both directions,
// so an undo that reopens the area disables it again.
void CFSComputeVolumeBetweenSurfacesMode::RefreshArea() {
  CFSComputeAreaMode::RefreshArea();
  if (CFSModeKeyBar* keys = KeyBar()) {
    m_area.IsClosed() ? keys->m_pOkKey->Enable() : keys->m_pOkKey->Disable();
    if (keys->GetSafeHwnd()) keys->Invalidate(FALSE);
  }
}

bool CFSComputeVolumeBetweenSurfacesMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kModeCodeOk) {
    // Checked again here, because the command could arrive other than by the key. It counts as
    // handled even if nothing is computed.
    if (m_area.IsClosed()) ComputeVolumeForBoundary();
    return true;
  }
  return CFSComputeAreaMode::OnModeCommand(code, argument);
}

void CFSComputeVolumeBetweenSurfacesMode::ComputeVolumeForBoundary() {
  CFSDocument* document = GetDocument();
  if (!document) return;
  BoundaryVolumes volumes;
  // A computation that fails ends without a report and leaves the boundary as it was.
  if (!ComputeVolumeInBoundary(*document, BoundaryVertices(), volumes)) return;
  CFSVolumeBetweenSurfacesReportDlg dialog;
  // The arguments do not follow the document's order: the second design's name comes first and the
  // main design's name last.
  dialog.SetValues(document->GetSecondDesignName(), volumes.net, volumes.first, volumes.second, volumes.firstArea,
                   volumes.secondArea, m_area.GetArea(), m_area.GetPerimeter(), document->GetDesignName());
  // Confirming the report clears the boundary for the next one; closing it in another way keeps
  // the boundary.
  if (dialog.DoModal() == IDOK) Reset();
}

// ---- CFSComputeVolumeOfAreaThicknessMode ----

CFSComputeVolumeOfAreaThicknessMode::CFSComputeVolumeOfAreaThicknessMode()
    : m_thicknessBox(std::make_unique<CFSVertOffsetEditBox>(LoadResString(kThicknessLabel), 110)),
      m_group(std::make_unique<CFSEditBoxGroup>()) {}

CFSComputeVolumeOfAreaThicknessMode::~CFSComputeVolumeOfAreaThicknessMode() {
  // The group holds a plain pointer to the thickness box, so it lets go before the members are
  // destroyed, in whatever order that happens.
  if (m_group) m_group->DetachAll();
}

CFSModeToolBar* CFSComputeVolumeOfAreaThicknessMode::CreateToolbar() {
  return MakeModeBar("CFSModeToolBarForComputeVolumeOfAreaThickness").release();
}

bool CFSComputeVolumeOfAreaThicknessMode::Create() {
  if (!CFSComputeAreaMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    // Here OK does not compute at once but leads to the second phase, where the thickness is
    // typed. BackToBoundaryPhase restores the same key set-up, so the two places must change
    // together.
    keys->SetOkKeyCommand(kCommandThickness);
    keys->ShowOkKey();
    keys->m_pOkKey->Disable();
    keys->RemoveItem(m_reportButton);
    keys->Layout();
  }
  m_prompt = LoadResString(kVolumePrompt);
  m_group->AddEditBox(m_thicknessBox.get());
  // The handler is a plain function, so the mode itself travels along as the context pointer and
  // is cast back in OnThicknessComplete.
  m_group->AddCompletionHandler(&OnThicknessComplete, this);
  return true;
}

void CFSComputeVolumeOfAreaThicknessMode::OnThicknessComplete(void* context) {
  auto* mode = static_cast<CFSComputeVolumeOfAreaThicknessMode*>(context);
  // An entry that does not pass the group's check is not read, so the last good thickness and its
  // volume remain.
  if (mode->m_group->AreAllValid()) mode->ReadThickness();
}

bool CFSComputeVolumeOfAreaThicknessMode::Deactivate() {
  // Leaving the mode must not leave an edit open in the thickness box.
  m_group->EndEditAll(FALSE);
  return CFSComputeAreaMode::Deactivate();
}

bool CFSComputeVolumeOfAreaThicknessMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandBack: BackToBoundaryPhase(); return true;
    case kModeCodeKey:
      // Keys belong to the edit box in the thickness phase alone; while the boundary is being
      // picked they take the normal path.
      if (m_phase != 1) return CFSComputeAreaMode::OnModeCommand(code, argument);
      OnEditKey(static_cast<unsigned>(argument));
      return true;
    case kCommandThickness:
      if (m_area.IsClosed()) EnterThicknessPhase();
      return true;
    default: return CFSComputeAreaMode::OnModeCommand(code, argument);
  }
}

bool CFSComputeVolumeOfAreaThicknessMode::PickAtPosition(const CLocation& world) {
  // While the thickness is typed a tap on the map ends the entry and adds no vertex. Returning
  // false keeps OnPicked from running.
  if (m_phase == 1) {
    EndKeying();
    return false;
  }
  return CFSComputeAreaMode::PickAtPosition(world);
}

void CFSComputeVolumeOfAreaThicknessMode::RefreshArea() {
  CFSComputeAreaMode::RefreshArea();
  // The base switches the report on for a closed area. This mode can report only once it is in the
  // thickness phase, so it is switched off again.
  EnableButton(m_reportButton, false);
  if (CFSModeKeyBar* keys = KeyBar()) {
    m_area.IsClosed() ? keys->m_pOkKey->Enable() : keys->m_pOkKey->Disable();
    if (keys->GetSafeHwnd()) keys->Invalidate(FALSE);
  }
}

// Sends the group a Return key as if the user had pressed it, so ending an entry from code takes
// the same path as ending it by hand.
void CFSComputeVolumeOfAreaThicknessMode::EndKeying() { m_group->OnKeyDown(VK_RETURN, 1, 0); }

void CFSComputeVolumeOfAreaThicknessMode::OnEditKey(unsigned key) {
  m_group->OnKeyDown(key, 1, 0);
  // The report follows the validity of the entry after every key, so it goes off while the text is
  // not a valid thickness.
  EnableButton(m_reportButton, m_group->AreAllValid() != FALSE);
}

void CFSComputeVolumeOfAreaThicknessMode::ReadThickness() {
  double thickness = 0;
  BYTE rewrite = 0;
  // Parses into a local value, so text that cannot be read leaves m_thickness and the shown volume
  // unchanged.
  if (!ParseDistanceOrPointPair(m_thicknessBox->GetText(), thickness, kDistanceVertical, rewrite)) return;
  m_thickness = thickness;
  ShowThicknessVolume();
}

void CFSComputeVolumeOfAreaThicknessMode::ShowThicknessVolume() {
  // The sign of the thickness is dropped: an area of 250 with a thickness of -0.2 gives a volume
  // of 50.
  m_volume = std::fabs(m_area.GetArea() * m_thickness);
  CString text;
  text.Format(kThicknessVolumeText, FormatVolume(m_volume));
  ShowResult(text);
}

// Turns the screen from picking to typing: the cancel key now leads back to the boundary, the
// picking buttons go off and the thickness box takes over the toolbar. The area stays closed and
// unchanged meanwhile, so only the thickness can alter the volume.
void CFSComputeVolumeOfAreaThicknessMode::EnterThicknessPhase() {
  m_phase = 1;
  // The box starts with the last thickness, and its volume is shown at once, before anything is
  // typed.
  SetEditBoxVertDistance(m_thickness, m_thicknessBox.get());
  ShowThicknessVolume();
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->HideOkKey();
    keys->m_pCancelKey->SetText(LoadResString(kBackText), TRUE);
    keys->SetCancelKeyCommand(kCommandBack);
    for (CFSModeBitmapButton* button : {m_undoButton, m_closeButton, m_clearButton, m_pointListButton})
      EnableButton(button, false);
    if (ReportAllowed()) keys->AddItem(m_reportButton, 1);
    EnableButton(m_reportButton, true);
    keys->Layout();
  }
  if (CFSModeToolBar* bar = Toolbar()) {
    bar->RemoveAllItems();
    bar->AddItem(m_thicknessBox.get(), 0);
    bar->Layout();
    if (bar->GetSafeHwnd()) bar->Invalidate(FALSE);
  }
  // Editing begins after the box has been placed on the toolbar and laid out. With the whole value
  // selected, the first key replaces it.
  m_thicknessBox->BeginEdit(kBeginEditWithValue);
  m_thicknessBox->SelectAll();
}

// Undoes EnterThicknessPhase step by step, so a change there needs its counterpart here. The phase
// is set back first, so keys and taps go to the boundary again.
void CFSComputeVolumeOfAreaThicknessMode::BackToBoundaryPhase() {
  m_phase = 0;
  m_group->EndEditAll(FALSE);
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    keys->SetOkKeyCommand(kCommandThickness);
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeRequestPop);
    // Clear and point list are switched on here; undo and close depend on the vertices and are
    // left to RefreshArea at the end.
    EnableButton(m_clearButton, true);
    EnableButton(m_pointListButton, true);
    keys->RemoveItem(m_reportButton);
    keys->ShowOkKey();
    keys->Layout();
  }
  if (CFSModeToolBar* bar = Toolbar()) {
    bar->RemoveItem(m_thicknessBox.get());
    if (auto* caption = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(bar)) caption->RestoreCaption();
  }
  RefreshArea();
}

void CFSComputeVolumeOfAreaThicknessMode::ShowReport() {
  // Ends the entry before the values are read. m_thickness and m_volume change through the
  // completion handler, not with each typed key.
  EndKeying();
  if (!m_group->AreAllValid()) return;
  CFSVolumeOfAreaThicknessReportDlg dialog;
  dialog.SetValues(m_area.GetArea(), m_area.GetPerimeter(), m_thickness, m_volume);
  if (dialog.DoModal() != IDOK) return;
  // The boundary keys and caption return first, and Reset then clears the area. Any answer but OK
  // stays in the thickness phase with its values.
  BackToBoundaryPhase();
  Reset();
}

// ---- the groups ----

CFSComputeGroupOpBar::CFSComputeGroupOpBar() { m_vertical = TRUE; }

// The bar holds plain pointers to buttons owned by m_owned, so the icons come off the bar before
// the buttons are destroyed.
void CFSComputeGroupOpBar::Fill(const std::vector<Icon>& icons) {
  RemoveAllIcons();
  m_owned.clear();
  for (const Icon& icon : icons) {
    // Each button asks for a switch to the mode whose id it carries. Growing the vector moves the
    // owning pointers but not the buttons, so the addresses given to AddIcon stay valid.
    m_owned.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, icon.bitmap, icon.groupId,
                                                          icon.helpText));
    AddIcon(m_owned.back().get());
  }
}

void CFSComputeGroupOpBar::SetAllIconsInverted(BOOL inverted) {
  for (CFSModeIconButton* icon : m_icons) icon->SetInverted(inverted);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// All icons are set back first, so at most the icons with this value stay marked. A value without
// an icon leaves none marked.
void CFSComputeGroupOpBar::SelectModeIcon(int value) {
  SetAllIconsInverted(FALSE);
  for (CFSModeIconButton* icon : m_icons)
    if (icon->m_value == value) icon->SetInverted(TRUE);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// Distance and area: the computations built so far, in bar order.
bool CFSComputeModeGroup::Create() {
  CFSComputeGroupOpBar& bar = OpBarOfGroup();
  // The icons must be on the bar before it is added and before SelectModeIcon looks for the
  // current mode among them.
  bar.Fill(Icons());
  if (!CFSBaseCompositeMode::Create()) return false;
  AddLeftBar(&bar);
  bar.SelectModeIcon(m_modeId);
  return true;
}

bool CFSComputeModeGroup::Enter(CFSBaseMode* previous) {
  const bool entered = CFSBaseCompositeMode::Enter(previous);
  // The left bar belongs to the group, not to the inner mode, so it is handed to the host on each
  // Enter and again on each Resume.
  HostSetLeftBars();
  return entered;
}

bool CFSComputeModeGroup::Resume() {
  const bool resumed = CFSBaseCompositeMode::Resume();
  HostSetLeftBars();
  return resumed;
}


// Accepts the group's own ids and a second set of request numbers, and turns both into an own id:
// 4118 and 4156 both give 4156, the distance. The other group reads these request numbers
// differently: 4120 is down-and-out here and area there.
int CFSComputeDistanceAndAreaMode::MapModeId(int requested) {
  switch (requested) {
    case 4116: case 4158: return 4158;
    case 4117: case 4157: return 4157;
    case 4118: case 4156: return 4156;
    case 4119: case 4160: return 4160;
    case 4120: case 4159: return 4159;
    default: return CFSBaseMode::kNoRequestedMode;
  }
}

// Takes ids that MapModeId has already translated; a request number such as 4118 gives null. A new
// computation needs a case here, one in MapModeId, an icon and an entry in the registered ids.
std::unique_ptr<CFSBaseMode> CFSComputeDistanceAndAreaMode::CreateInnerMode(int groupId) {
  switch (groupId) {
    case 4156: return std::make_unique<CFSComputeDistanceMode>();
    case 4157: return std::make_unique<CFSComputeAngleMode>();
    case 4159: return std::make_unique<CFSComputeDownOutMode>();
    case 4158: return std::make_unique<CFSComputeAreaMode>();
    case 4160: return std::make_unique<CFSComputeTotalDistanceMode>();
    default: return nullptr;
  }
}

// The order of this list is the order on the bar and does not follow the ids. Each id must be one
// that CreateInnerMode knows, or its icon leads to no mode.
std::vector<CFSComputeGroupOpBar::Icon> CFSComputeDistanceAndAreaMode::Icons() const {
  return {{kDistanceIcon, 4156, 6873},
          {kTotalDistanceIcon, 4160, 7327},
          {kAreaIcon, 4158, 6874},
          {kDownOutIcon, 4159, 6876},
          {kAngleIcon, 4157, 6875}};
}

bool CFSComputeDistanceAndAreaMode::Create() {
  if (!CFSComputeModeGroup::Create()) return false;
  // This button is kept in the group's own items, apart from those of the inner modes, which add
  // their own help button in Create.
  if (CFSModeToolBar* bar = Toolbar()) bar->AddItem(AddModeBitmapButton(m_groupItems, kIconHelpBitmap, kCommandIconHelp, 0), 3);
  return true;
}

// Own ids pass unchanged and request numbers are translated, for instance 4121 to 4162, the volume
// between surfaces. 4115 leads to 4161, the opening mode that only shows a prompt.
int CFSReviewDesignFeaturesMode::MapModeId(int requested) {
  switch (requested) {
    case 4161: case 4162: case 4163: case 4164: case 4165: case 4166: return requested;
    case 4115: return 4161;
    case 4119: return 4166;
    case 4121: return 4162;
    case 4122: return 4163;
    case 4116: return 4164;
    case 4120: return 4165;
    default: return CFSBaseMode::kNoRequestedMode;
  }
}

std::unique_ptr<CFSBaseMode> CFSReviewDesignFeaturesMode::CreateInnerMode(int groupId) {
  switch (groupId) {
    case 4161: return std::make_unique<CFSComputeInitialMode>();
    case 4162: return std::make_unique<CFSComputeVolumeBetweenSurfacesMode>();
    case 4163: return std::make_unique<CFSComputeVolumeOfAreaThicknessMode>();
    case 4164: return std::make_unique<CFSComputeDistanceMode>();
    case 4165: return std::make_unique<CFSComputeAreaMode>();
    case 4166: return std::make_unique<CFSComputeTotalDistanceMode>();
    default: return nullptr;
  }
}

// 4161 has no icon, so no icon is marked while the opening mode is shown, and the bar cannot lead
// back to it.
std::vector<CFSComputeGroupOpBar::Icon> CFSReviewDesignFeaturesMode::Icons() const {
  return {{kVolumeIcon, 4162, 7216},
          {kThicknessIcon, 4163, 7226},
          {kDistanceIcon, 4164, 6873},
          {kTotalDistanceIcon, 4166, 7327},
          {kAreaIcon, 4165, 6874}};
}

// ---- registration and the screens ----

namespace {
// Every id here must be known to MapModeId and CreateInnerMode of its group. Both registration and
// removal run over these lists, which keeps the two in step.
constexpr int kDistanceAndAreaIds[] = {4156, 4157, 4158, 4159, 4160};
constexpr int kReviewIds[] = {4161, 4162, 4163, 4164, 4165, 4166};
}  // namespace

// Ids of the single modes create the bare computation, while the ids in the two lists create a
// whole group opened at that computation. The volume modes and the opening mode have no entry of
// their own and are reached through the review group.
void RegisterComputeModes() {
  for (int id : {CFSComputeDistanceMode::kFactoryId, CFSComputeDistanceMode::kModeId})
    RegisterMode(id, [](int) { return std::make_unique<CFSComputeDistanceMode>(); });
  RegisterMode(CFSComputeAreaMode::kModeId, [](int) { return std::make_unique<CFSComputeAreaMode>(); });
  RegisterMode(CFSComputeAngleMode::kModeId, [](int) { return std::make_unique<CFSComputeAngleMode>(); });
  RegisterMode(CFSComputeDownOutMode::kModeId, [](int) { return std::make_unique<CFSComputeDownOutMode>(); });
  RegisterMode(CFSComputeTotalDistanceMode::kModeId, [](int) { return std::make_unique<CFSComputeTotalDistanceMode>(); });
  for (int id : kDistanceAndAreaIds)
    RegisterMode(id, [](int modeId) { return std::make_unique<CFSComputeDistanceAndAreaMode>(modeId); });
  for (int id : kReviewIds)
    RegisterMode(id, [](int modeId) { return std::make_unique<CFSReviewDesignFeaturesMode>(modeId); });
}

// Must name the same ids as RegisterComputeModes. One left out would stay with the factory after
// the computations have been withdrawn.
void RemoveComputeModes() {
  for (int id : {CFSComputeDistanceMode::kFactoryId, CFSComputeDistanceMode::kModeId, CFSComputeAreaMode::kModeId,
                 CFSComputeAngleMode::kModeId, CFSComputeTotalDistanceMode::kModeId, CFSComputeDownOutMode::kModeId})
    UnregisterMode(id);
  for (int id : kDistanceAndAreaIds) UnregisterMode(id);
  for (int id : kReviewIds) UnregisterMode(id);
}

// Blocks until the dialog closes and returns its DoModal result. The target is cleared before, so
// that none shows on opening, and after, so that none stays for the caller's map.
int RunDistanceAndArea() {
  ClearMapTarget();
  CFSComputeDistanceAndAreaModeDlg dialog;
  const int result = static_cast<int>(dialog.DoModal());
  ClearMapTarget();
  return result;
}

int RunReviewDesignFeatures() {
  ClearMapTarget();
  CFSReviewDesignFeaturesModeDlg dialog;
  const int result = static_cast<int>(dialog.DoModal());
  ClearMapTarget();
  return result;
}

}  // namespace marvek::compute
