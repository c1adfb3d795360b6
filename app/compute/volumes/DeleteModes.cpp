#include "app/compute/volumes/DeleteModes.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

enum : unsigned {
  kTextDeleteKey = 5059,
  kTextCurrentPoint = 5311,
  kTextDeleteOne = 5314,
  kTextDeleteMany = 5315,
  kTextTitle = 5372,
  kTextNorthEast = 5373,
  kTextEastNorth = 5374,
};
constexpr UINT kUndoBitmap = 14428, kClearBitmap = 20718, kListBitmap = 20578;
constexpr std::uint32_t kBlue = 0xFF0000, kRed = 0x0000FF;
constexpr std::int32_t kJobPoints = 0x478;

CString TwoValues(const CString& first, const CString& second) {
  CString text;
  text.Format(LoadResString(gSite.Display.CoordsAreNorthEast ? kTextNorthEast : kTextEastNorth).GetString(),
              first.GetString(), second.GetString());
  return text;
}

}  // namespace

CFSDeletePointsMode::CFSDeletePointsMode() : m_component(std::make_unique<CFSDeletePointsComponent>()) {
  m_component->m_kindMask = kJobPoints;
}

CFSDeletePointsMode::~CFSDeletePointsMode() = default;

CFSModeToolBar* CFSDeletePointsMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForDeletePoints").release(); }

bool CFSDeletePointsMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  m_undoButton = AddModeBitmapButton(m_buttons, kUndoBitmap, kCommandUndo, 0);
  m_clearButton = AddModeBitmapButton(m_buttons, kClearBitmap, CFSComputeBaseMode::kCommandClear, 0);
  CFSComputeBaseMode::EnableButton(m_undoButton, false);
  CFSComputeBaseMode::EnableButton(m_clearButton, false);
  if (CFSModeKeyBar* keys = KeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(kTextDeleteKey), true);
    keys->AddItem(m_undoButton, 1);
    keys->AddItem(m_clearButton, 1);
    keys->Layout();
  }
  if (CFSModeToolBar* bar = Toolbar()) bar->AddItem(AddModeBitmapButton(m_buttons, kListBitmap, kCommandList, 0), 2);
  AddTopBar(&m_promptBar);
  return true;
}

bool CFSDeletePointsMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSVolumeEditDataBaseMode::Enter(previous);
  ShowSelection();
  return entered;
}

bool CFSDeletePointsMode::Resume() {
  const bool resumed = CFSMapMode::Resume();
  ShowSelection();
  return resumed;
}

bool CFSDeletePointsMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCommandUndo: Undo(); return true;
    case kCommandList:
      if (m_component->PickFromList()) ShowSelection();
      return true;
    default: return CFSVolumeEditDataBaseMode::OnModeCommand(code, argument);
  }
}

void CFSDeletePointsMode::ClearEditMapObjects() {
  CFSVolumeEditDataBaseMode::ClearEditMapObjects();
  if (!m_component) return;
  m_component->Clear();
  CFSComputeBaseMode::EnableButton(m_clearButton, false);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->HideOkKey();
    keys->Layout();
  }
  SetPromptText(TwoValues(u"---", u"---"));
  m_title = LoadResString(kTextTitle);
  if (CFSModeToolBar* bar = Toolbar()) bar->SetTitleText(m_title);
}

bool CFSDeletePointsMode::OnMapTap(const CLocation& world) {
  if (m_component->OnTap(world)) ShowSelection();
  return true;
}

void CFSDeletePointsMode::ShowSelection() {
  const std::vector<CPointRecord*>& marked = m_component->GetMarked();
  if (marked.empty()) {
    ClearEditMapObjects();
    return;
  }
  ClearMapObjects();
  for (std::size_t i = 0; i < marked.size(); ++i)
    AddMapPoint(marked[i]->GetPosition(), 10, false, i + 1 == marked.size() ? kRed : kBlue);
  PublishMapObjects();
  const CPointRecord& current = *marked.back();
  CString prompt;
  prompt.Format(LoadResString(kTextCurrentPoint).GetString(), current.GetPointName(),
                FormatElevation(current.GetPosition().z).GetString());
  SetPromptText(prompt);
  const CLocation& at = current.GetPosition();
  m_title = gSite.Display.CoordsAreNorthEast ? TwoValues(FormatCoordinate(at.y), FormatCoordinate(at.x))
                                             : TwoValues(FormatCoordinate(at.x), FormatCoordinate(at.y));
  if (CFSModeToolBar* bar = Toolbar()) bar->SetTitleText(m_title);
  CFSComputeBaseMode::EnableButton(m_clearButton, true);
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->ShowOkKey();
    keys->Layout();
  }
}

void CFSDeletePointsMode::OnOk() {
  const std::vector<CPointRecord*>& marked = m_component->GetMarked();
  if (marked.empty()) return;
  CString question;
  if (marked.size() == 1)
    question.Format(LoadResString(kTextDeleteOne).GetString(), marked.front()->GetPointName());
  else
    question = LoadResString(kTextDeleteMany);
  if (ShowMessage(question.GetString(), MB_YESNO) == IDYES) {
    m_component->Finish();
    CFSComputeBaseMode::EnableButton(m_undoButton, !m_component->GetDeleted().empty());
  }
  ShowSelection();
  DocumentServicesInUse().RedrawMap();
}

void CFSDeletePointsMode::Undo() {
  if (m_component->GetDeleted().empty()) return;
  m_component->UndoLast();
  CFSComputeBaseMode::EnableButton(m_undoButton, !m_component->GetDeleted().empty());
  DocumentServicesInUse().RedrawMap();
  ShowSelection();
}

}  // namespace marvek::compute
