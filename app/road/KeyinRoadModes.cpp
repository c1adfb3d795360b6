#include "app/road/KeyinRoadModes.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/road/VexlibRoad.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/ScreenGeometry.h"

namespace {

using namespace marvek::modes;

constexpr int kPointFromStationOffsetMode = 4142, kPointByDeflectionMode = 4147;
constexpr UINT kIconCreateEdit = 14477, kIconTemplatePositions = 14479, kIconStationOffset = 14363,
               kIconDeflection = 20627;
constexpr UINT kHelpCreateEdit = 25, kHelpTemplatePositions = 24, kHelpStationOffset = 7140, kHelpDeflection = 28;
constexpr UINT kTextClose = 5027, kTextNext = 5031;
constexpr UINT kTextInitialTitle = 15268, kTextPrompt = 7331;
constexpr unsigned kCmdAux = 20488;
constexpr unsigned kModeCodeClose = 2;

}  // namespace

FSKeyinRoadModeDlgs::FSKeyinRoadModeDlgs() : CFSModeDlg(nullptr, kKeyinRoadInitialMode, kKeyinRoadInitialMode, false) {}

bool FSKeyinRoadModeDlgs::EndModes(int result) {
  if (result == kModeResultAccepted)
    OnOK();
  else
    OnCancel();
  return true;
}

CFSKeyinRoadIconButtonSet::CFSKeyinRoadIconButtonSet() {
  const struct {
    UINT icon;
    int mode;
    UINT help;
  } buttons[] = {{kIconCreateEdit, kKeyinRoadCreationEditMode, kHelpCreateEdit},
                 {kIconTemplatePositions, kKeyinRoadTemplatePositionsMode, kHelpTemplatePositions},
                 {kIconStationOffset, kPointFromStationOffsetMode, kHelpStationOffset},
                 {kIconDeflection, kPointByDeflectionMode, kHelpDeflection}};
  for (const auto& b : buttons) {
    auto button = std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, b.icon, b.mode, b.help);
    Add(button.get());
    m_items.push_back(std::move(button));
  }
}

void CFSKeyinRoadOpBar1::SetIconButtonSet(CFSModeIconButtonSet* set) {
  CFSModeIconButtonLeftMapBar::SetIconButtonSet(set);
  for (UINT icon : {kIconCreateEdit, kIconTemplatePositions, kIconStationOffset, kIconDeflection}) RefreshButton(icon);
}

// ---- the base mode ----

CFSKeyinRoadBaseMode::CFSKeyinRoadBaseMode() { m_opBar.SetIconButtonSet(&m_iconButtons); }

CFSKeyinRoadBaseMode::~CFSKeyinRoadBaseMode() { m_editBoxes.DetachAll(); }

void CFSKeyinRoadBaseMode::InputComplete(void* context) { static_cast<CFSKeyinRoadBaseMode*>(context)->OnInputComplete(); }

bool CFSKeyinRoadBaseMode::Create() {
  if (!CFSMapMode::Create()) return false;
  AddLeftBar(&m_opBar);
  UpdateToolbarItem(GetModeId());
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->m_modeCancelKey.SetTextById(kTextClose, FALSE);
    keys->SetCancelKeyCommand(kModeCodeRequestPop);
    keys->m_modeOkKey.SetTextById(kTextNext, FALSE);
    keys->SetOkKeyCommand(1);
    keys->HideOkKey();
  }
  m_editBoxes.AddCompletionHandler(&CFSKeyinRoadBaseMode::InputComplete, this);
  return true;
}

void CFSKeyinRoadBaseMode::ResetDisplay() {
  ClearMapObjects();
  SetAlignmentLayerObject(0, nullptr);
}

bool CFSKeyinRoadBaseMode::Enter(CFSBaseMode* previous) {
  if (!CFSMapMode::Enter(previous)) return false;
  ResetDisplay();
  return true;
}

bool CFSKeyinRoadBaseMode::Exit() {
  m_objects->RemoveAll();
  m_editBoxes.DetachAll();
  return CFSMapMode::Exit();
}

bool CFSKeyinRoadBaseMode::Deactivate() {
  m_editBoxes.EndEditAll(FALSE);
  return CFSMapMode::Deactivate();
}

bool CFSKeyinRoadBaseMode::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  return m_editBoxes.OnKeyDown(key, repeat, flags) != FALSE;
}

bool CFSKeyinRoadBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeClose: PostModeMessage(kModeCodeEndAndClear, kModeResultCancelled); return true;
    case kModeCodeTap: {
      const auto* world = reinterpret_cast<const CLocation*>(argument);
      return world ? OnMapTap(*world) : true;
    }
    case kCmdAux: OnAuxCommand(); return true;
    case kModeCodeKey: return OnKey(static_cast<unsigned>(argument), 0, 0);
    default: return CFSMapMode::OnModeCommand(code, argument);
  }
}

void CFSKeyinRoadBaseMode::ShowRoadAlignment() {
  m_alignment = GetRoadingAlignment();
  SetAlignmentLayerObject(1, m_alignment.Get());
}

// ---- the initial mode ----

CFSKeyinRoadInitialMode::CFSKeyinRoadInitialMode() : m_prompt(std::make_unique<CFSTextItem>(LogicalScreenWidth())) {}

CFSKeyinRoadInitialMode::~CFSKeyinRoadInitialMode() {
  ClearTopBars();
  if (m_promptBar.GetSafeHwnd()) m_promptBar.DestroyWindow();
  m_promptBar.RemoveAllItems();
}

CString CFSKeyinRoadInitialMode::GetTitle() { return LoadResString(kTextInitialTitle); }

CFSModeToolBar* CFSKeyinRoadInitialMode::CreateToolbar() {
  ModeBarArgs args;
  args.caption = GetTitle();
  return MakeModeBar("CFSModeToolBarForInitialKeyinRoad", args).release();
}

bool CFSKeyinRoadInitialMode::Create() {
  ClearTopBars();
  if (!CFSKeyinRoadBaseMode::Create()) return false;
  m_prompt->m_autoFit = TRUE;
  m_prompt->SetText(LoadResString(kTextPrompt));
  if (!m_promptBar.ContainsItem(m_prompt.get())) m_promptBar.AddItem(m_prompt.get(), 0);
  AddTopBar(&m_promptBar);
  return true;
}

bool CFSKeyinRoadInitialMode::Enter(CFSBaseMode* previous) {
  if (!CFSKeyinRoadBaseMode::Enter(previous)) return false;
  RefreshRoad();
  return true;
}

bool CFSKeyinRoadInitialMode::Resume() {
  if (!CFSKeyinRoadBaseMode::Resume()) return false;
  RefreshRoad();
  return true;
}

void CFSKeyinRoadInitialMode::RefreshRoad() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!road) {
    m_alignment = nullptr;
    return;
  }
  int index = -1;
  if (!road->GetRoadIndex(index) && road->SelectRoad(0) && gSite.Display.DrawRoadwayXSectionLines)
    GetGlobalMap().RebuildCrossSectionLayer(1);
  m_roadPicker.LoadRoads();
  ShowRoadAlignment();
  PublishMapObjects();
}

bool CFSKeyinRoadInitialMode::OnMapTap(const CLocation& point) {
  if (!GetCurrentRoad() || !m_roadPicker.PickRoadAt(point) || m_roadPicker.GetSelectedRoad() < 0) return true;
  if (gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(1);
  ShowRoadAlignment();
  PublishMapObjects();
  return true;
}

void CFSKeyinRoadInitialMode::OnPublishPlanObjects() {
  m_objects->RemoveAll();
  AddMapObjects(m_roadPicker.GetRoadObjects());
}

namespace marvek::road {

void RegisterKeyinRoadModes() {
  RegisterMode(kKeyinRoadInitialMode, [](int) { return std::make_unique<CFSKeyinRoadInitialMode>(); });
}

void RemoveKeyinRoadModes() { UnregisterMode(kKeyinRoadInitialMode); }

}  // namespace marvek::road
