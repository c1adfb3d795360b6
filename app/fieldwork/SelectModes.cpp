/*
 * Runs the modes in which the operator picks a point, a line or a road for another mode. Keys,
 * toolbar buttons and map taps arrive as codes in OnModeCommand; the pick is kept in the selection
 * component or, for lines, in m_line, and then the bar text, the OK key and the map drawing are
 * brought into step with it. OK and Cancel end in PostResult, and Cancel first drops the pick or
 * restores the former road. The modes are made by id, so they must be registered before use.
 */
#include "app/fieldwork/SelectModes.h"

#include "app/fieldwork/NavigateModes.h"
#include "app/fieldwork/WorkingAlignment.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/FixedModeAnswers.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/framework/ModeSelectLineBar.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/view/MapObjects.h"

using namespace marvek::modes;

namespace {

constexpr unsigned kCancelText = 12005;
constexpr unsigned kOkText = 5035;
constexpr unsigned kLinePrompt = 7316;

// Commands of the select bars.
constexpr unsigned kCmdChooseFromList = 20493;
constexpr unsigned kCmdKeyInCoordinates = 20494;
constexpr unsigned kCmdDefineLine = 17186;
constexpr unsigned kCmdLineList = 12931;
constexpr unsigned kCmdReverse = 20498;

constexpr int kPickMarkSize = 10;
constexpr std::uint32_t kGreen = 0x00FF00;

void RedrawViews() { GetGlobalMap().RedrawViews(true, true, false, nullptr); }

// The result travels as the argument of the pop request, so the pick must be in its final state
// before this is called.
void PostResult(CFSBaseMode& mode, int result) { mode.PostModeMessage(kModeCodeRequestPop, result); }

}  // namespace

void marvek::fieldwork::SetSelectKeyBar(CFSBaseMode& mode) {
  CFSModeKeyBar* keys = mode.KeyBar();
  if (!keys) return;
  keys->m_modeCancelKey.SetTextById(kCancelText, FALSE);
  keys->SetCancelKeyCommand(kModeCodeCancel);
  keys->m_modeOkKey.SetTextById(kOkText, FALSE);
  keys->SetOkKeyCommand(kModeCodeOk);
}

// The factories ignore their int argument and build a fresh mode on each call. A mode added here
// also needs its id in the list of RemoveSelectAndNavigateModes, or it stays registered after
// removal.
void marvek::fieldwork::RegisterSelectAndNavigateModes() {
  RegisterMode(CFSSelectPointMode::kModeId, [](int) { return std::make_unique<CFSSelectPointMode>(); });
  RegisterMode(CFSSelectLineMode::kModeId, [](int) { return std::make_unique<CFSSelectLineMode>(); });
  RegisterMode(CFSSelectNonNullLineMode::kModeId, [](int) { return std::make_unique<CFSSelectNonNullLineMode>(); });
  RegisterMode(CFSSelectRoadMode::kModeId, [](int) { return std::make_unique<CFSSelectRoadMode>(); });
  RegisterMode(CFSSelectRoadForOffsetMode::kModeId, [](int) { return std::make_unique<CFSSelectRoadForOffsetMode>(); });
  RegisterMode(CFSNavigatePointMode::kModeId, [](int) { return std::make_unique<CFSNavigatePointMode>(); });
  RegisterMode(CFSNavigateLineMode::kModeId, [](int) { return std::make_unique<CFSNavigateLineMode>(); });
  RegisterMode(CFSNavigateRoadMode::kModeId, [](int) { return std::make_unique<CFSNavigateRoadMode>(); });
}

void marvek::fieldwork::RemoveSelectAndNavigateModes() {
  for (int id : {CFSSelectPointMode::kModeId, CFSSelectLineMode::kModeId, CFSSelectNonNullLineMode::kModeId,
                 CFSSelectRoadMode::kModeId, CFSSelectRoadForOffsetMode::kModeId, CFSNavigatePointMode::kModeId,
                 CFSNavigateLineMode::kModeId, CFSNavigateRoadMode::kModeId})
    UnregisterMode(id);
  // The navigation line is held outside the modes, so unregistering them does not release it.
  SetNavigationLine(nullptr);
}

// ---- select point ----

CFSSelectPointMode::CFSSelectPointMode() = default;
CFSSelectPointMode::~CFSSelectPointMode() = default;

CFSModeToolBar* CFSSelectPointMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForSelectPoint").release(); }

bool CFSSelectPointMode::Create() {
  if (!CFSMapMode::Create()) return false;
  marvek::fieldwork::SetSelectKeyBar(*this);
  // There is no pick yet; Refresh brings the key back once a valid one exists.
  if (CFSModeKeyBar* keys = KeyBar()) keys->HideOkKey();
  return true;
}

bool CFSSelectPointMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk:
      PostResult(*this, kModeResultAccepted);
      return true;
    case kModeCodeCancel:
      // The pick is cleared before the pop is posted, so the mode below finds none when it reads
      // it.
      m_component.ClearPick();
      PostResult(*this, kModeResultCancelled);
      return true;
    case kModeCodeTap: {
      // For a tap the argument carries a pointer to the world position, which may be null. It is
      // used only during this call.
      const auto* world = reinterpret_cast<const CLocation*>(argument);
      if (world && m_component.PickAt(*world, CString())) Refresh();
      return true;
    }
    case kCmdChooseFromList:
      if (m_component.PickFromList()) {
        Refresh();
        const CLocation& at = m_component.GetPickLocation();
        // A listed point may lie off the visible map, so the plan view moves to it; a pick without
        // a valid location has nowhere to pan to.
        if (at.IsValid()) GetGlobalMap().PanToPosition(at, kPlanView, false);
      }
      return true;
    case kCmdKeyInCoordinates:
      if (m_component.EnterCoordinates()) Refresh();
      return true;
    default:
      return CFSMapMode::OnModeCommand(code, argument);
  }
}

// Called after each successful pick to bring the toolbar, the OK key and the map mark into line
// with the component. An invalid location empties the name and hides OK.
void CFSSelectPointMode::Refresh() {
  const CPointLocation& pick = m_component.GetPick();
  auto* bar = dynamic_cast<CFSModeToolBarForSelectPoint*>(Toolbar());
  CFSModeKeyBar* keys = KeyBar();
  if (pick.location.IsValid()) {
    if (bar) {
      // A pick without a name, such as one from keyed-in coordinates, may still be valid; it is
      // shown by its coordinates, y before x.
      if (pick.name.IsEmpty())
        bar->ShowTwoValues(pick.location.y, pick.location.x);
      else
        bar->ShowPointName(pick.name);
    }
    if (keys) keys->ShowOkKey();
  } else {
    if (bar) bar->ShowPointName(CString());
    if (keys) keys->HideOkKey();
  }
  PublishMapObjects();
}

void CFSSelectPointMode::OnPublishPlanObjects() {
  // The objects are rebuilt from nothing on each publish, so the mark of an earlier pick does not
  // remain.
  m_objects->RemoveAll();
  const CLocation& at = m_component.GetPickLocation();
  if (at.IsValid()) AddMapPoint(at, kPickMarkSize, false, kGreen);
}

// ---- select line ----

CFSSelectLineMode::CFSSelectLineMode() = default;
// The group holds a raw pointer to this mode as its handler context, so it is detached here too,
// for a mode destroyed without Exit.
CFSSelectLineMode::~CFSSelectLineMode() { m_editGroup.DetachAll(); }

CFSModeToolBar* CFSSelectLineMode::CreateToolbar() {
  std::unique_ptr<CFSModeToolBar> bar = MakeModeBar("CFSModeToolBarForBasicSelectLineWithLineEdit");
  // Another kind of bar simply gets no prompt. Ownership passes to the caller with the release
  // below.
  if (auto* lineBar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(bar.get()))
    lineBar->SetPrompt(LoadResString(kLinePrompt));
  return bar.release();
}

ZtRefPtr<CPolyAlignment> CFSSelectLineMode::TakeCurrentLine() const { return m_line; }

// Null when there is no toolbar or it has no name box of this kind; each user of the box tests for
// that.
CFSEditBox* CFSSelectLineMode::LineNameBox() const {
  auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(Toolbar());
  return bar ? bar->GetEditBox() : nullptr;
}

bool CFSSelectLineMode::Create() {
  if (!CFSMapMode::Create()) return false;
  marvek::fieldwork::SetSelectKeyBar(*this);
  // Where no line is a valid answer, OK is offered from the start; otherwise it waits for a line.
  ShowOkKey(m_okWithoutLine);
  if (CFSEditBox* box = LineNameBox()) {
    m_editGroup.AddEditBox(box);
    m_editGroup.AddCompletionHandler(&CFSSelectLineMode::OnNameComplete, this);
  }
  return true;
}

bool CFSSelectLineMode::Exit() {
  // The boxes are detached before the base class leaves the mode, while the toolbar that holds
  // them can still be reached.
  m_editGroup.DetachAll();
  return CFSMapMode::Exit();
}

void CFSSelectLineMode::OnNameComplete(void* context) {
  auto* mode = static_cast<CFSSelectLineMode*>(context);
  // A name that matches no line changes nothing: SelectLineByName returns false and the current
  // line stays.
  if (CFSEditBox* box = mode->LineNameBox()) mode->SelectLineByName(box->GetText());
}

bool CFSSelectLineMode::Enter(CFSBaseMode* previous) {
  if (!CFSMapMode::Enter(previous)) return false;
  if (previous && previous->GetModeId() == CFSSelectRoadMode::kMeasureMode) {
    ZtRefPtr<CAlignment> working = marvek::fieldwork::GetWorkingAlignment();
    if (auto* line = dynamic_cast<CPolyAlignment*>(working.Get())) {
      m_line = line;
      // The working alignment is shared with other code, so it is marked as not ours; Reverse then
      // clones it before changing its direction.
      m_ownCopy = false;
      line->SetOffsets(line->GetHorizontalOffset(), line->GetVerticalOffset(), line->GetStartStation(), false);
      line->Update();
      CString name;
      line->GetName(name);
      if (CFSEditBox* box = LineNameBox()) box->SetText(name);
      if (!m_okWithoutLine) ShowOkKey(true);
    }
  }
  // Drawn on every entry, with or without a line; a null line empties the layer's slot.
  DrawLine();
  return true;
}

bool CFSSelectLineMode::Resume() {
  if (!CFSMapMode::Resume()) return false;
  DrawLine();
  return true;
}

// The mode uses slot 0 of the alignment layer for its line, so a new line replaces the drawing of
// the old one.
void CFSSelectLineMode::DrawLine() { SetAlignmentLayerObject(0, m_line.Get()); }

void CFSSelectLineMode::ShowOkKey(bool show) {
  CFSModeKeyBar* keys = KeyBar();
  if (!keys) return;
  if (show)
    keys->ShowOkKey();
  else
    keys->HideOkKey();
}

// The line must not be null, as its name is read below. Taps, typed names, the list and the define
// dialog all come through here, which keeps the drawing, the OK key and the name box in step with
// m_line.
void CFSSelectLineMode::TakeLine(ZtRefPtr<CPolyAlignment> line) {
  m_line = std::move(line);
  m_ownCopy = true;
  DrawLine();
  ShowOkKey(true);
  CString name;
  m_line->GetName(name);
  if (CFSEditBox* box = LineNameBox()) box->SetText(name);
}

bool CFSSelectLineMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk:
      // The key is not offered without a line where one is required; Enter is refused too.
      if (!m_line && !m_okWithoutLine) return true;
      PostResult(*this, kModeResultAccepted);
      return true;
    case kModeCodeCancel:
      // Dropped before the pop, so the mode below does not take a cancelled line.
      m_line = nullptr;
      PostResult(*this, kModeResultCancelled);
      return true;
    case kCmdDefineLine:
      DefineLine();
      return true;
    case kCmdLineList:
      ChooseFromList();
      return true;
    case kModeCodeTap:
      if (const auto* world = reinterpret_cast<const CLocation*>(argument)) SelectLineAt(*world);
      return true;
    case kCmdReverse:
      Reverse();
      return true;
    case kModeCodeKey:
      // The result tells the caller whether the name box used the key.
      return OnKey(static_cast<unsigned>(argument));
    default:
      return CFSMapMode::OnModeCommand(code, argument);
  }
}

void CFSSelectLineMode::SelectLineAt(const CLocation& world) {
  // A name still being typed is finished first; if the box refuses to end its edit, the tap is
  // ignored.
  if (!m_editGroup.EndEditAll(TRUE)) return;
  ZtRefPtr<CPolyAlignment> chosen;
  switch (PickLineAt(world, chosen)) {
    case LineTapResult::kNothing:
      m_line = nullptr;
      m_ownCopy = false;
      SetAlignmentLayerObject(0, nullptr);
      // With the line gone, OK stays only where no line is an allowed answer.
      ShowOkKey(m_okWithoutLine);
      if (CFSEditBox* box = LineNameBox()) box->SetText(CString());
      return;
    case LineTapResult::kCancelled:
      ShowOkKey(false);
      SetAlignmentLayerObject(0, nullptr);
      return;
    case LineTapResult::kChosen:
      TakeLine(chosen);
      return;
  }
}

bool CFSSelectLineMode::SelectLineByName(const CString& name) {
  // The search runs before anything is touched, so a failed lookup leaves the line, the drawing
  // and the box alone.
  ZtRefPtr<CPolyAlignment> line = FindLineByName(name, -1);
  if (!line) return false;
  TakeLine(line);
  return true;
}

bool CFSSelectLineMode::OnKey(unsigned key) { return m_editGroup.OnKeyDown(key, 0, 0) != FALSE; }

void CFSSelectLineMode::Reverse() {
  if (!m_line) return;
  // A line this mode did not make is someone else's (the working alignment): reverse a copy.
  if (!m_ownCopy) {
    // Cloned once only: the copy is then marked as ours, and a second reversal turns that same
    // copy back.
    m_line = m_line->Clone();
    m_ownCopy = true;
  }
  m_line->Reverse();
  DrawLine();
}

void CFSSelectLineMode::DefineLine() {
  CFSDefineLineSegDlg define;
  // A cancelled dialog, or one confirmed without an alignment, keeps the current line.
  if (define.DoModal() != IDOK || !define.GetAlignment()) return;
  ZtRefPtr<CPolyAlignment> line = define.TakeAlignment();
  // The new line is updated before TakeLine draws it and reads its name.
  line->Update();
  TakeLine(line);
}

void CFSSelectLineMode::ChooseFromList() {
  ZtRefPtr<CPolyAlignment> line = ChooseLineFromList(m_line.Get());
  if (!line) return;
  TakeLine(line);
  RedrawViews();
}

// ---- select road ----

CFSSelectRoadMode::CFSSelectRoadMode() = default;
// The top bars refer to m_roadBar by raw pointer, so they are cleared before the member is
// destroyed.
CFSSelectRoadMode::~CFSSelectRoadMode() { ClearTopBars(); }

bool CFSSelectRoadMode::Create() {
  if (!CFSMapMode::Create()) return false;
  m_roadBar = std::make_unique<CFSModeToolBarForSelectRoad>();
  AddTopBar(m_roadBar.get());
  marvek::fieldwork::SetSelectKeyBar(*this);
  return true;
}

bool CFSSelectRoadMode::Exit() {
  ClearTopBars();
  // Freed only after ClearTopBars has let go of it; the other order would leave a dangling bar
  // pointer in between.
  m_roadBar.reset();
  return CFSMapMode::Exit();
}

CFSModeToolBar* CFSSelectRoadForOffsetMode::CreateToolbar() {
  // kModeId here is this class's 4109, not the base's 4104, so the answers found are those of the
  // offset mode. Without an entry there is no toolbar.
  const ModeFixedAnswers* answers = FindModeFixedAnswers(kModeId);
  return answers ? MakeFixedAnswerToolbar(*answers).release() : nullptr;
}

bool CFSSelectRoadMode::Enter(CFSBaseMode* previous) {
  if (!m_component.LoadRoads()) {
    // Without roads there is nothing to select. The switch to the measure mode counts as a
    // successful entry, and the base class's Enter is left out.
    SwitchMode(kMeasureMode);
    return true;
  }
  if (!CFSMapMode::Enter(previous)) return false;
  Refresh();
  return true;
}

bool CFSSelectRoadMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk:
      // A selection the component does not confirm leaves the mode open for another try.
      if (m_component.ConfirmSelection()) PostResult(*this, kModeResultAccepted);
      return true;
    case kModeCodeCancel:
      // The road is put back before the pop, so a tried selection does not outlive Cancel.
      m_component.RestoreRoad();
      PostResult(*this, kModeResultCancelled);
      return true;
    case kModeCodeTap: {
      const auto* world = reinterpret_cast<const CLocation*>(argument);
      // The pick may succeed and still leave no road selected; a negative index does not refresh
      // the screen.
      if (world && m_component.PickRoadAt(*world) && m_component.GetSelectedRoad() >= 0) Refresh();
      return true;
    }
    case kCmdChooseFromList:
      if (m_component.ChooseRoadFromList()) Refresh();
      return true;
    default:
      return CFSMapMode::OnModeCommand(code, argument);
  }
}

void CFSSelectRoadMode::Refresh() {
  // A road without a name leaves the text already on the bar.
  if (m_roadBar && !m_component.GetRoadName().IsEmpty()) m_roadBar->SetRoadText(m_component.GetRoadName());
  // The section lines depend on the selected road; the layer is rebuilt only when the site
  // settings show them.
  if (gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(1);
  PublishMapObjects();
}

void CFSSelectRoadMode::OnPublishPlanObjects() {
  m_objects->RemoveAll();
  AddMapObjects(m_component.GetRoadObjects());
}
