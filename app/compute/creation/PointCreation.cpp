/*
 * Runs the creation of new points on the map: a dialog hosts one mode at a time, and a mode turns
 * taps and typed values into locations and then into stored points. Commands reach the mode's
 * OnModeCommand, which hands them to virtual methods such as OnMapTap and StoreResult. Storing
 * goes through working copies of the point list, which are loaded, extended, saved and deleted
 * again. Each stored point is announced by a posted message, from which the dialog learns how it
 * has to end. The chosen icon bar and the names that can be undone are function-local statics, so
 * they outlive a mode until they are reset. Modes must be registered before a switch request can
 * create them.
 */
#include "app/compute/creation/PointCreation.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/compute/creation/CreationModes.h"
#include "app/compute/creation/IntersectionMode.h"
#include "app/compute/creation/RoadModes.h"
#include "app/compute/points/PointLists.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/framework/FixedModeAnswers.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kBackKeyText = 5027, kOkKeyText = 5031, kDialogBackText = 5032;
constexpr UINT kElevationBitmap = 14437, kUndoBitmap = 14428, kResetBitmap = 20718, kIconHelpBitmap = 14462;
constexpr UINT kToggleIcon = 348;
constexpr UINT kInitialPrompt = 7127, kInitialResults = 41331;
constexpr int kKeyInModeId = 4144;
// Both the plan and height tolerance of SameStoredPoint and the cell size of the duplicate search.
// The search looks only one cell around, so the cell must not be smaller than the plan tolerance.
constexpr double kSamePlace = 0.0001;

// In the rows with kModeCodeRequestSwitch the argument is the id of the mode to change to, for
// example 4148 for the middle of lines. The bars pick their buttons by icon, so an icon here must
// match the one in the Fill lists.
struct IconRow {
  unsigned command;
  UINT icon;
  int argument;
  UINT help;
};
// The icon set in the order of construction.
constexpr IconRow kIconRows[] = {
    {CFSPointCreationBaseMode::kCommandToggleBars, kToggleIcon, 4123, 0},
    {kModeCodeRequestSwitch, 14361, 4135, 5092},
    {kModeCodeRequestSwitch, 14359, 4141, 41133},
    {kModeCodeRequestSwitch, 14360, 4148, 41131},
    {kModeCodeRequestSwitch, 14364, 4138, 41137},
    {kModeCodeRequestSwitch, 14358, 4143, 7138},
    {kModeCodeRequestSwitch, 14353, 4137, 41136},
    {kModeCodeRequestSwitch, kDeleteCreatedIcon, 4155, 5166},
    {kModeCodeRequestSwitch, 14356, 4145, 15041},
    {kModeCodeRequestSwitch, 14362, 4139, 6394},
    {kModeCodeRequestSwitch, 14365, 4140, 41141},
    {kModeCodeRequestSwitch, 14357, 4144, 7128},
    {kModeCodeRequestSwitch, 14355, 4146, 41130},
};

// Buttons appear in the order of the ids, after those of an earlier fill are reset. The bar is
// given the address of the set, so the set has to live as long as the bar uses it.
void FillBar(CFSModeIconButtonLeftMapBar& bar, CFSModeIconButtonSet& icons, std::initializer_list<UINT> ids) {
  bar.m_vertical = TRUE;
  bar.SetIconButtonSet(&icons);
  bar.ResetButtons();
  for (UINT id : ids) bar.RefreshButton(id);
}

// A point dialog whose first soft key shows another text.
template <class Dialog>
class WithFirstKeyText : public Dialog {
 public:
  template <class... Args>
  explicit WithFirstKeyText(UINT textId, Args&&... args) : Dialog(std::forward<Args>(args)...), m_textId(textId) {}
  // The text is set after the base initialisation, when the dialog's key bar can be looked up.
  // Without a key bar or a cancel key the dialog keeps its usual text.
  BOOL OnInitDialog() override {
    const BOOL result = Dialog::OnInitDialog();
    if (CKeyBar* keys = this->GetKeyBar(); keys && keys->m_pCancelKey) keys->m_pCancelKey->SetText(LoadResString(m_textId), TRUE);
    return result;
  }

 private:
  UINT m_textId;
};

// Heights count only when both are valid; a point with a height never equals one without. At the
// same place, heights 5.00000 and 5.00005 are equal (0.00005 apart), while 5.0 and a null height
// are two points.
bool SameStoredPoint(const CLocation& a, const CLocation& b) {
  if (Distance2D(a, b) >= kSamePlace) return false;
  const bool aHeight = IsValidValue(a.z), bHeight = IsValidValue(b.z);
  if (aHeight != bHeight) return false;
  return !aHeight || std::fabs(a.z - b.z) < kSamePlace;
}

}  // namespace

// ---- program-wide state ----

int& OpBarSelection() {
  // The value is 1 or 2 and is shared by all point-creation modes, so a newly created mode shows
  // the bar chosen last.
  static int selection = 1;
  return selection;
}

// The newest name stands last; StoreCreatedPoints appends and UndoLastCreatedPoint takes from the
// end.
std::vector<CString>& CreatedPointNames() {
  static std::vector<CString> names;
  return names;
}

void ResetPointCreationState() {
  OpBarSelection() = 1;
  CreatedPointNames().clear();
  LastIntersectionElevation() = kNullValue;
}

// ---- CFSPointCreationModeDlgs ----

void CFSPointCreationModeDlgs::EndWithResult(int) { m_created ? OnOK() : OnCancel(); }

// Once a point was created, leaving with the cancel key ends the dialog by the OK path, since the
// points are already stored and cancelling does not take them back.
void CFSPointCreationModeDlgs::OnCancel() { m_created ? CFSCOGOBaseModeDlg::OnOK() : CFSCOGOBaseModeDlg::OnCancel(); }

// The message carries the address of this local copy, so it has to be sent and handled before the
// method returns; a posted message would find the copy gone.
bool CFSPointCreationModeDlgs::OnMapTap(UINT, const CLocation& world) {
  CLocation point = world;
  return SendModeMessage(kModeCodeTap, reinterpret_cast<std::intptr_t>(&point));
}

// Notes the message of PostCreated on its way through and still passes it to the base. The flag is
// not cleared here, so undoing the point later does not turn the ending back into a cancel.
LRESULT CFSPointCreationModeDlgs::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kModeMessage && wParam == CFSPointCreationBaseMode::kCommandCreated) m_created = true;
  return CFSCOGOBaseModeDlg::WindowProc(message, wParam, lParam);
}

// ---- icons and bars ----

CFSPointCreationIconButtonSet::CFSPointCreationIconButtonSet() {
  // m_owned keeps the buttons alive, while the set itself is given plain pointers to them.
  for (const IconRow& row : kIconRows) {
    m_owned.push_back(std::make_unique<CFSModeIconButton>(row.command, row.icon, row.argument, row.help));
    Add(m_owned.back().get());
  }
}

void CFSPointCreationOpBar1::Fill(CFSModeIconButtonSet& icons) {
  FillBar(*this, icons, {kToggleIcon, 14361, 14359, 14360, 14364});
}
void CFSPointCreationOpBar2::Fill(CFSModeIconButtonSet& icons) {
  FillBar(*this, icons, {kToggleIcon, 14358, 14353, kDeleteCreatedIcon, 14356});
}
// This bar has no toggle icon because it stays beside whichever of the other two is shown.
void CFSPointCreationOpBar3::Fill(CFSModeIconButtonSet& icons) { FillBar(*this, icons, {14362, 14365, 14357, 14355}); }

// ---- CFSPointCreationBaseMode ----

CFSPointCreationBaseMode::CFSPointCreationBaseMode() {
  m_bar1.Fill(m_icons);
  m_bar2.Fill(m_icons);
  m_bar3.Fill(m_icons);
}

CFSPointCreationBaseMode::~CFSPointCreationBaseMode() { m_editBoxes.DetachAll(); }

// A null button is ignored, so callers need not check whether theirs was made. The bar is redrawn
// only once it has a window.
void CFSPointCreationBaseMode::EnableButton(CFSModeBitmapButton* button, bool enable) {
  if (!button) return;
  enable ? button->Enable() : button->Disable();
  if (button->m_bar && button->m_bar->GetSafeHwnd()) button->m_bar->Invalidate(FALSE);
}

void CFSPointCreationBaseMode::AddKeyButton(CFSModeBitmapButton* button) {
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->AddItem(button, 1);
    keys->Layout();
  }
}

void CFSPointCreationBaseMode::ShowOkKey(bool show) {
  CFSModeKeyBar* keys = KeyBar();
  if (!keys) return;
  show ? keys->ShowOkKey() : keys->HideOkKey();
  keys->Layout();
  if (keys->GetSafeHwnd()) keys->Invalidate(FALSE);
}

// The base comes first because the toolbar and key bar are fetched from it afterwards. The back
// key starts out leaving just this mode, and the OK key stays hidden until ShowOkKey is called.
bool CFSPointCreationBaseMode::Create() {
  if (!CFSMapMode::Create()) return false;
  // Read only here, so a mode that wants the elevation button must set the value before Create, as
  // the initial mode does in its constructor.
  if (m_offerElevationButton != 0)
    if (CFSModeToolBar* bar = Toolbar())
      bar->AddItem(AddModeBitmapButton(m_items, kElevationBitmap, kCommandDetermineElevation, 0), 2);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeRequestPop);
    CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), true);
    keys->SetOkKeyCommand(kModeCodeOk);
    keys->HideOkKey();
    keys->Layout();
  }
  m_undoButton = AddModeBitmapButton(m_items, kUndoBitmap, kCommandUndo, 0);
  m_resetButton = AddModeBitmapButton(m_items, kResetBitmap, kCommandReset, 0);
  SetLeftBarsFromSelection();
  // The mode passes itself as the context, which EditBoxGroupComplete casts back to this class.
  m_editBoxes.AddCompletionHandler(&EditBoxGroupComplete, this);
  if (HasHelpItem())
    if (CFSModeToolBar* bar = Toolbar()) bar->AddItem(AddModeBitmapButton(m_items, kIconHelpBitmap, kCommandIconHelp, 0), 3);
  return true;
}

void CFSPointCreationBaseMode::SetLeftBarsFromSelection() {
  m_currentOpBar = OpBarSelection() == 1 ? static_cast<CFSModeIconButtonLeftMapBar*>(&m_bar1) : &m_bar2;
  // The old bars are removed first; otherwise each toggle would add another pair.
  ClearLeftBars();
  AddLeftBar(m_currentOpBar);
  AddLeftBar(&m_bar3);
}

// The selection is flipped before the bars are rebuilt from it, and the host is told last, when
// the new bars are in place.
void CFSPointCreationBaseMode::ToggleBars() {
  OpBarSelection() = OpBarSelection() == 1 ? 2 : 1;
  SetLeftBarsFromSelection();
  HostSetLeftBars();
  UpdateToolbarItem(GetModeId());
}

// Changes the key from leaving this mode to kModeCodeCancel, which OnModeCommand answers by
// posting kModeCodeEndAndClear.
void CFSPointCreationBaseMode::SetBackKey(UINT textId) {
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_pCancelKey->SetText(LoadResString(textId), TRUE);
    keys->SetCancelKeyCommand(kModeCodeCancel);
    keys->Layout();
  }
}

// Sends Enter (13) to the boxes first so that an entry still open can be completed. A box that
// remains in editing, or any value that is not valid, prevents storing.
void CFSPointCreationBaseMode::StoreWhenEditsValid() {
  RouteKey(13);
  if (!m_editBoxes.GetEditingBox() && m_editBoxes.AreAllValid()) StoreResult();
}

// Returns the previous mode only when it is the selection mode, whose result the caller can then
// read. On null the caller must stop, as the selection mode has been requested instead. The base
// Enter is named explicitly, so an Enter override can call this without calling itself.
CFSBaseMode* CFSPointCreationBaseMode::EnterFromSelection(CFSBaseMode* previous, int selectionModeId) {
  if (!previous) {
    PushMode(selectionModeId);
    return nullptr;
  }
  CFSPointCreationBaseMode::Enter(previous);
  if (previous->GetModeId() != selectionModeId) {
    PostModeMessage(kModeCodeRequestPush, selectionModeId);
    return nullptr;
  }
  return previous;
}

void CFSPointCreationBaseMode::EditBoxGroupComplete(void* context) {
  auto* mode = static_cast<CFSPointCreationBaseMode*>(context);
  if (mode->m_editBoxes.AreAllValid()) mode->ReadEdits();
}

bool CFSPointCreationBaseMode::Exit() {
  ClearMapObjects();
  m_editBoxes.DetachAll();
  return CFSMapMode::Exit();
}

// The selection is reset even if the base refuses, so coming back to a mode starts with nothing
// selected unless an override does otherwise.
bool CFSPointCreationBaseMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSMapMode::Enter(previous);
  ResetSelection();
  return entered;
}

bool CFSPointCreationBaseMode::Deactivate() {
  m_editBoxes.EndEditAll(FALSE);
  return CFSMapMode::Deactivate();
}

bool CFSPointCreationBaseMode::RouteKey(unsigned key) { return m_editBoxes.OnKeyDown(key, 1, 0) != FALSE; }

// True means the command is handled. The results of StoreResult and OnMapTap are dropped, so a
// failed store or a tap that hits nothing still counts as handled.
bool CFSPointCreationBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: StoreResult(); return true;
    case kModeCodeCancel: PostModeMessage(kModeCodeEndAndClear, 2); return true;
    case kCommandUndo: UndoLast(); return true;
    case kModeCodeTap:
      // The pointer is borrowed from the sender for the duration of this call; a mode that needs
      // the location later must copy it.
      if (const auto* world = reinterpret_cast<const CLocation*>(argument)) OnMapTap(*world);
      return true;
    case kCommandReset: ResetSelection(); return true;
    case kCommandNothing:
    case kCommandCreated: return true;
    case kCommandToggleBars: ToggleBars(); return true;
    case kCommandDetermineElevation: RunDetermineElevationDialog(false, true); return true;
    case kModeCodeKey:
      // Edit boxes get the key first, and the map mode sees it only when no box used it.
      if (RouteKey(static_cast<unsigned>(argument))) return true;
      return CFSMapMode::OnModeCommand(code, argument);
    case kModeCodeRequestSwitch:
    case kModeCodeRequestPop:
    case kModeCodeEndAndClear:
    case kCommandIconHelp: CFSMapMode::OnModeCommand(code, argument); return true;
    default: return CFSMapMode::OnModeCommand(code, argument);
  }
}

void CFSPointCreationBaseMode::ResetSelection() {
  ClearMapObjects();
  SetAlignmentLayerObject(0, nullptr);
}

void CFSPointCreationBaseMode::PostCreated() { PostModeMessage(kCommandCreated, 0); }

// Returns the name of the removed point, or an empty text when none was removed. With A1 and A2
// listed, a removal returns A2 and leaves A1; a failed save returns nothing and leaves both.
CString CFSPointCreationBaseMode::UndoLastCreatedPoint() {
  std::vector<CString>& names = CreatedPointNames();
  CString taken;
  if (!names.empty()) {
    // A point gone from the list meanwhile leaves nothing to undo under its name; one that could
    // not be removed keeps its name for another try.
    const PointRemoval removal = RemoveNewestStakeoutPoint(names.back());
    if (removal == PointRemoval::kRemoved) taken = names.back();
    if (removal != PointRemoval::kSaveFailed) names.pop_back();
  }
  EnableButton(m_undoButton, !names.empty());
  DocumentServicesInUse().RedrawMap();
  return taken;
}

// The new records are added to the working list even when saving fails, and the caller deletes
// them with the rest. An empty batch still saves the list.
bool AppendAndSaveCreatedPoints(PointArray& working, const std::vector<CLocation>& locations, const CString& name,
                                const CString& code, const StoreOptions& options, std::vector<CString>& names) {
  names.clear();
  CFSDocument* document = GetDocument();
  if (!document) return false;
  // The locations kept so far by cells of the comparison distance, so that a batch of many
  // points is compared with its neighbours only.
  std::unordered_map<std::uint64_t, std::vector<CLocation>> kept;
  // Rounding goes down, not towards zero, so that cells keep one size across the axes: -0.00005
  // falls in cell -1, where truncation would put it in cell 0.
  auto cellOf = [](double x, double y) {
    const auto cx = static_cast<std::int64_t>(std::floor(x / kSamePlace));
    const auto cy = static_cast<std::int64_t>(std::floor(y / kSamePlace));
    return std::pair(cx, cy);
  };
  // Different cells may share a key; that costs only extra comparisons, because SameStoredPoint
  // decides on the real coordinates.
  auto key = [](std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(cy);
  };
  // Near points can lie on both sides of a cell border: x = 0.00009 is in cell 0 and x = 0.00011
  // in cell 1. Hence the eight cells around are searched too.
  auto keptBefore = [&](const CLocation& location) {
    const auto [cx, cy] = cellOf(location.x, location.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        if (auto it = kept.find(key(cx + dx, cy + dy)); it != kept.end())
          for (const CLocation& earlier : it->second)
            if (SameStoredPoint(earlier, location)) return true;
    return false;
  };
  // The working list's names (any case), so that every free name of a long batch is found
  // without walking the list again.
  std::unordered_set<std::u16string> taken;
  auto upper = [](CString text) { return std::u16string(text.MakeUpper().GetString()); };
  for (INT_PTR i = 0; i < working.GetSize(); ++i) taken.insert(upper(working[i]->GetPointName()));
  // A name has to pass both the document's check and the working list, which also holds the names
  // given earlier in this batch. The count keeps the search from running endlessly.
  auto freeName = [&](const CString& proposal) {
    CString candidate = document->GetUniquePointName(proposal, nullptr);
    for (int walk = 0; walk < 1000000 && taken.count(upper(candidate)) != 0; ++walk)
      candidate = document->GetUniquePointName(document->GeneratePointName(candidate), nullptr);
    return candidate;
  };
  CString running = name;
  for (const CLocation& location : locations) {
    // Locations that are not valid skip the comparison and are never dropped as duplicates.
    if (options.storeEqualOnce && location.IsValid()) {
      if (keptBefore(location)) continue;
      const auto [cx, cy] = cellOf(location.x, location.y);
      kept[key(cx, cy)].push_back(location);
    }
    // The search continues from the last name given, so a long batch does not start again at the
    // first name for each point.
    if (options.uniqueNames) running = freeName(running);
    CPointRecord* point = document->NewPointRecord(options.uniqueNames ? running : name, code, location);
    // A location without a record is passed over, so names can be shorter than locations and must
    // not be matched to them by index.
    if (!point) continue;
    working.Add(point);
    taken.insert(upper(point->GetPointName()));
    names.push_back(point->GetPointName());
  }
  return SaveStakeoutPointList(working);
}

// A cancelled dialog returns early and keeps the selection, so the operator can try again. After
// the dialog is accepted the selection is reset, whether saving worked or not. The working copies
// are deleted on both ways out.
bool CFSPointCreationBaseMode::StoreCreatedPoints(const std::vector<CLocation>& locations, const StoreOptions& options,
                                                  std::vector<CString>* stored) {
  if (!GetDocument()) return false;
  PointArray working;
  LoadStakeoutPointCopies(working);
  WithFirstKeyText<CFSAddNewCtrlPointsDlg> dialog(kDialogBackText);
  dialog.m_askElevation = false;
  if (options.listToDialog) dialog.m_list = &working;
  if (dialog.DoModal() != IDOK) {
    DeletePointCopies(working);
    return false;
  }
  SetLastPointCode(dialog.m_code);
  std::vector<CString> names;
  const bool saved = AppendAndSaveCreatedPoints(working, locations, dialog.m_name, dialog.m_code, options, names);
  DeletePointCopies(working);
  if (saved) {
    // One message per stored point, sent only after the save succeeded.
    for (std::size_t i = 0; i < names.size(); ++i) PostCreated();
    if (options.undoNames) {
      std::vector<CString>& undo = CreatedPointNames();
      undo.insert(undo.end(), names.begin(), names.end());
    }
    if (stored) *stored = names;
  }
  ResetSelection();
  DocumentServicesInUse().RedrawMap();
  return saved;
}

// ---- CFSPointCreationInitialMode ----

CFSPointCreationInitialMode::CFSPointCreationInitialMode() : m_results(320) {
  m_results.m_autoFit = TRUE;
  m_offerElevationButton = 1.0;
}

CString CFSPointCreationInitialMode::GetPromptText() { return LoadResString(kInitialPrompt); }

CFSModeToolBar* CFSPointCreationInitialMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = GetPromptText();
  // The bar is handed over as a plain pointer, so the caller has to take ownership.
  return MakeModeBar("CFSModeToolBarForInitialPointCreation", args).release();
}

bool CFSPointCreationInitialMode::Create() {
  ClearTopBars();
  ResetSelection();
  if (!CFSPointCreationBaseMode::Create()) return false;
  m_results.SetText(LoadResString(kInitialResults));
  m_resultsBar.AddItem(&m_results, 0);
  AddTopBar(&m_resultsBar);
  return true;
}

// ---- CFSKeyInCoordinatesMode ----

CFSKeyInCoordinatesMode::CFSKeyInCoordinatesMode() = default;

int CFSKeyInCoordinatesMode::GetModeId() {
  const ModeFixedAnswers* answers = FindModeFixedAnswers(kKeyInModeId);
  return answers ? answers->modeId : kKeyInModeId;
}

CString CFSKeyInCoordinatesMode::GetPromptText() {
  const ModeFixedAnswers* answers = FindModeFixedAnswers(kKeyInModeId);
  return LoadResString(answers ? answers->captionTextId : 7128);
}

CFSModeToolBar* CFSKeyInCoordinatesMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = GetPromptText();
  return MakeModeBar("CFSModeToolBarForInitialPointCreation", args).release();
}

// The dialog reopens after every point until it is cancelled. Each round loads fresh copies, so a
// point saved in one round is in the list of the next.
bool CFSKeyInCoordinatesMode::Enter(CFSBaseMode* previous) {
  CFSPointCreationBaseMode::Enter(previous);
  for (;;) {
    PointArray working;
    LoadStakeoutPointCopies(working);
    WithFirstKeyText<CFSAddNewControlPtDlg> dialog(kBackKeyText, false, 0.0, 0.0, 0.0, nullptr);
    dialog.m_list = &working;
    const INT_PTR answer = dialog.DoModal();
    // A failed save announces nothing and simply leads to the next round.
    if (answer == IDOK && SaveStakeoutPointList(working)) {
      SetLastPointCode(dialog.m_code);
      PostCreated();
    }
    DeletePointCopies(working);
    if (answer == IDCANCEL) break;
  }
  // The switch is posted because this mode is still inside its own Enter.
  PostModeMessage(kModeCodeRequestSwitch, CFSPointCreationInitialMode::kModeId);
  return true;
}

// ---- toolbars ----

void SetToolbarEditAzimuth(CFSModeToolbarWithPromptAndEdit& toolbar, double direction) {
  toolbar.SetEditText(FormatAzimuth(direction));
  toolbar.EndEdit(FALSE);
}

// ---- registration and the screen ----

void RegisterPointCreationModes() {
  RegisterMode(CFSPointCreationInitialMode::kModeId, [](int) { return std::make_unique<CFSPointCreationInitialMode>(); });
  RegisterMode(kKeyInModeId, [](int) { return std::make_unique<CFSKeyInCoordinatesMode>(); });
  RegisterCreationModes();
  RegisterRoadCreationModes();
}

// Has to mirror RegisterPointCreationModes: a mode added there needs its removal here.
void RemovePointCreationModes() {
  UnregisterMode(CFSPointCreationInitialMode::kModeId);
  UnregisterMode(kKeyInModeId);
  RemoveCreationModes();
  RemoveRoadCreationModes();
}

// The target position is set to null before the dialog opens, so a target from earlier work is not
// carried in.
int RunCreatePoints() {
  GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue, kNullValue));
  CFSPointCreationModeDlgs dialog;
  return static_cast<int>(dialog.DoModal());
}

}  // namespace marvek::compute
