#include "app/road/KeyinRoadModes.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/SectionView.h"
#include "app/road/RoadTemplate.h"
#include "app/road/VexlibRoad.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/ScreenGeometry.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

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

CFSModeToolBar* CFSKeyinRoadBaseMode::TitleToolbar() {
  ModeBarArgs args;
  args.caption = GetTitle();
  return MakeModeBar("CFSModeToolBarForInitialKeyinRoad", args).release();
}

CFSModeToolBar* CFSKeyinRoadInitialMode::CreateToolbar() { return TitleToolbar(); }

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

// ---- template positions ----

namespace {

constexpr UINT kTextPositionsTitle = 15270, kTextStation = 6599;
constexpr UINT kTextNoRoadDesign = 15328, kTextNoRoadDesignDetail = 15329, kTextNoAlignment = 15330,
               kTextNotProgramsProject = 15331, kTextNoProfile = 15332, kTextNoTemplateAround = 15338,
               kTextDeleteTemplate = 15339, kTextNoTemplateHere = 15340;
constexpr UINT kBitmapNext = 14482, kBitmapPrevious = 20720, kBitmapTemplates = 20746, kBitmapEdit = 20721,
               kBitmapDelete = 14487, kBitmapChooseRoad = 20578;
constexpr unsigned kCmdTemplateMark = 20509;
constexpr double kEndSlack = 0.005;
constexpr int kSnapPixels = 7;
constexpr int kStationBoxWidth = 110;

// The road alignment's stations for the station box.
class RoadStations : public CStationBoxAlignment {
 public:
  explicit RoadStations(ZtRefPtr<CRoadingAlignment> road) : m_road(std::move(road)) {}
  bool ParseStation(const CString& text, double& station) const override { return m_road->ParseStation(text, station); }
  CString FormatStation(double station) const override {
    CString text;
    m_road->FormatStation(text, station, -1);
    return text;
  }
  void PointAtStation(double station, CLocation& point) const override {
    m_road->PointAtStationOffset(point, station, 0, GetDocument(), nullptr);
  }
  double GetEndStation() const override { return m_road->GetEndStation(); }

 private:
  ZtRefPtr<CRoadingAlignment> m_road;
};

bool RoadHasProfile(const CVexlibRoad& road) {
  int handle = -1;
  return road.GetProfileHandle(handle, 0);
}

}  // namespace

CFSKeyinRoadViewPositionTemplate::CFSKeyinRoadViewPositionTemplate()
    : m_positionText(std::make_unique<CFSTextItem>(LogicalScreenWidth())),
      m_stationBar(LoadResString(kTextStation), kStationBoxWidth) {}

CFSKeyinRoadViewPositionTemplate::~CFSKeyinRoadViewPositionTemplate() {
  ClearTopBars();
  if (m_topBar.GetSafeHwnd()) m_topBar.DestroyWindow();
  m_topBar.RemoveAllItems();
}

CString CFSKeyinRoadViewPositionTemplate::GetTitle() { return LoadResString(kTextPositionsTitle); }

CFSModeToolBar* CFSKeyinRoadViewPositionTemplate::CreateToolbar() { return TitleToolbar(); }

bool CFSKeyinRoadViewPositionTemplate::Create() {
  if (!CFSKeyinRoadBaseMode::Create()) return false;
  ClearTopBars();
  ResetDisplay();
  m_positionText->SetText(CString());
  m_positionText->m_autoFit = TRUE;
  if (!m_barsBuilt) {
    m_barsBuilt = true;
    m_topBar.AddItem(m_positionText.get(), 0);
    m_topBar.AddItem(AddModeBitmapButton(m_items, kBitmapNext, kCmdNextTemplate, 0), 2);
    m_topBar.AddItem(AddModeBitmapButton(m_items, kBitmapTemplates, kCmdTemplateMark, 0), 2);
    m_topBar.AddItem(AddModeBitmapButton(m_items, kBitmapPrevious, kCmdPreviousTemplate, 0), 2);
    if (CFSModeKeyBar* keys = KeyBar()) {
      keys->AddItem(AddModeBlankItem(m_items, 15), 1);
      keys->AddItem(AddModeBitmapButton(m_items, kBitmapEdit, kCmdEditTemplate, 0), 1);
      keys->AddItem(AddModeBitmapButton(m_items, kBitmapDelete, kCmdDeleteTemplate, 0), 1);
    }
    const CVexlibRoad* road = GetCurrentRoad();
    if (road && road->GetRoadCount() > 1 && Toolbar())
      Toolbar()->AddItem(AddModeBitmapButton(m_items, kBitmapChooseRoad, kCmdChooseRoad, 0), 2);
  }
  AddTopBar(&m_stationBar);
  AddTopBar(&m_topBar);
  m_editBoxes.AddEditBox(&m_stationBar.m_stationBox);
  return true;
}

bool CFSKeyinRoadViewPositionTemplate::Exit() {
  ClearTopBars();
  return CFSKeyinRoadBaseMode::Exit();
}

bool CFSKeyinRoadViewPositionTemplate::Refuse(unsigned text, unsigned second) {
  if (second != 0) {
    CString message = LoadResString(text) + u"\n" + LoadResString(second);
    ShowMessage(message, MB_OK | MB_ICONINFORMATION);
  } else {
    ShowMessageById(static_cast<int>(text), MB_OK | MB_ICONINFORMATION);
  }
  SwitchMode(kKeyinRoadInitialMode);
  return true;
}

bool CFSKeyinRoadViewPositionTemplate::Enter(CFSBaseMode* previous) {
  m_alignment = GetRoadingAlignment();
  CVexlibRoad* road = GetCurrentRoad();
  if (!road) return Refuse(kTextNoRoadDesign, kTextNoRoadDesignDetail);
  if (!m_alignment) return Refuse(kTextNoAlignment);
  int index = -1;
  if (!road->GetRoadIndex(index)) road->SelectRoad(0);
  if (!road->IsWrittenByProgram()) return Refuse(kTextNotProgramsProject);
  if (!RoadHasProfile(*road)) return Refuse(kTextNoProfile);
  if (!CFSKeyinRoadBaseMode::Enter(previous)) return false;
  SetAlignmentLayerObject(1, m_alignment.Get());
  m_stations = new RoadStations(m_alignment);
  m_stationBar.SetAlignment(m_stations.Get());
  ShowPosition(road->GetStartLength());
  return true;
}

bool CFSKeyinRoadViewPositionTemplate::Resume() {
  CVexlibRoad* road = GetCurrentRoad();
  int handle = -1;
  if (!road || !road->IsWrittenByProgram() || !road->GetAlignmentHandle(handle) || !RoadHasProfile(*road)) {
    SwitchMode(kKeyinRoadInitialMode);
    return true;
  }
  if (!CFSMapMode::Resume()) return false;
  m_alignment = GetRoadingAlignment();
  if (m_alignment) SetAlignmentLayerObject(1, m_alignment.Get());
  ShowPosition(road->GetStartLength());
  return true;
}

bool CFSKeyinRoadViewPositionTemplate::Deactivate() {
  m_editBoxes.EndEditAll(FALSE);
  return CFSKeyinRoadBaseMode::Deactivate();
}

bool CFSKeyinRoadViewPositionTemplate::OnInputComplete() {
  ShowPosition(m_stationBar.GetStation());
  return true;
}

void CFSKeyinRoadViewPositionTemplate::ShowPosition(double length, double tolerance) {
  CVexlibRoad* road = GetCurrentRoad();
  if (!m_alignment || !road || !IsValidValue(length)) return;
  m_editBoxes.EndEditAll(FALSE);
  m_previousName.Empty();
  m_nextName.Empty();
  m_currentName.Empty();
  m_previousLength = m_nextLength = kNullValue;
  double found = 0;
  CString name;
  if (road->GetPreviousTemplate(length, found, name)) m_previousLength = found, m_previousName = name;
  if (road->GetNextTemplate(length, found, name)) m_nextLength = found, m_nextName = name;
  const bool atTemplate = road->FindTemplateNear(length, m_currentName, IsValidValue(tolerance) ? tolerance : 0) >= 0;
  CString label;
  if (atTemplate) {
    label = m_currentName;
  } else if (!m_previousName.IsEmpty() || IsValidValue(m_previousLength)) {
    label.Format(u"%s <--", m_previousName);
    if (IsValidValue(m_nextLength)) {
      CString both;
      both.Format(u"%s> %s", label, m_nextName);
      label = both;
    }
  } else if (IsValidValue(m_nextLength)) {
    label.Format(u"--> %s", m_nextName);
  } else {
    label = LoadResString(kTextNoTemplateAround);
  }
  m_positionText->SetText(label);
  if (m_topBar.GetSafeHwnd()) m_topBar.Invalidate(TRUE);
  m_length = length;
  double direction = kNullValue;
  CLocation point;
  m_alignment->PointAtStationOffset(point, length, 0, GetDocument(), &direction);
  m_crossSection = road->GetSectionAtLength(length);
  m_stationBar.SetPositionAndStation(point, length);
  m_point = point;
  if (point.IsValid() && IsValidValue(point.z)) {
    ModeSectionPosition shown;
    shown.position = point;
    shown.section = dynamic_cast<CMapCrossSection*>(m_crossSection.Get());
    shown.station = direction;
    HostShowPosition(&shown);
  }
  ClearMapObjects();
  PublishMapObjects();
}

void CFSKeyinRoadViewPositionTemplate::OnPublishPlanObjects() {
  m_objects->RemoveAll();
  if (m_point.IsValid()) AddMapMarker(m_point, 3);
}

bool CFSKeyinRoadViewPositionTemplate::OnMapTap(const CLocation& point) {
  CVexlibRoad* road = GetCurrentRoad();
  if (!m_alignment || !road || HostIsCrossSectionViewActive()) return true;
  double length = kNullValue, offset = 0;
  const double start = road->GetAlignmentStart(), end = road->GetEndLength();
  if (!m_alignment->StationOffsetOfPoint(point, length, offset, false)) {
    // Off the road: the nearer end.
    CLocation first, last;
    double d = 0;
    road->GetLocationAtLength(start, first, d);
    road->GetLocationAtLength(end, last, d);
    length = Distance2D(point, first) < Distance2D(point, last) ? start : end;
  } else if (length < start || length - start <= kEndSlack) {
    length = start;
  } else if (length > end || end - length <= kEndSlack) {
    length = end;
  }
  // 7 pixels of the plan view: a tap near a template position snaps to it.
  const CViewTransform& view = GetGlobalMap().GetViewConverter(kPlanView);
  const double snap = Distance2D(view.ScreenToWorldExact(0, 0), view.ScreenToWorldExact(kSnapPixels, 0));
  ShowPosition(length, snap);
  return true;
}

void CFSKeyinRoadViewPositionTemplate::ShowNextTemplate() {
  if (!IsValidValue(m_nextLength)) {
    PlayNotifySound(0);
    return;
  }
  ShowPosition(m_nextLength);
}

void CFSKeyinRoadViewPositionTemplate::ShowPreviousTemplate() {
  if (!IsValidValue(m_previousLength)) {
    PlayNotifySound(0);
    return;
  }
  ShowPosition(m_previousLength);
}

void CFSKeyinRoadViewPositionTemplate::DeleteTemplateAt() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!road || !m_editBoxes.EndEditAll(TRUE)) return;
  double length = m_stationBar.GetStation();
  CString name;
  if (road->FindTemplateNear(length, name, 0) < 0) {
    ShowMessageById(kTextNoTemplateHere, MB_OK | MB_ICONINFORMATION);
    return;
  }
  int roadIndex = -1, alignment = -1;
  road->GetRoadIndex(roadIndex);
  road->GetAlignmentHandle(alignment);
  const int index = FindTemplateIndex(alignment, roadIndex, 2, length);
  if (index >= 0 && ShowMessageById(kTextDeleteTemplate, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    RoadTemplate removed;
    removed.Load(index, roadIndex, alignment);
    removed.Remove();
    if (road->GetTemplateCount() > 0) {
      road->DeleteCrossSectionAt(length);
      road->CreateCrossSectionLines();
    } else {
      road->DeleteAllCrossSections();
    }
  }
  road->SelectRoad(roadIndex);
  road->Write(false, nullptr);
  road->ClearCrossSectionCache();
  if (gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(0);
  ShowPosition(length);
}

void CFSKeyinRoadViewPositionTemplate::ChooseRoad() {
  CVexlibRoad* road = GetCurrentRoad();
  if (!road) return;
  m_roadPicker.LoadRoads();
  int remembered = -1;
  road->GetRoadIndex(remembered);
  for (;;) {
    if (!m_roadPicker.ChooseRoadFromList()) {
      if (remembered >= 0) road->SelectRoad(remembered);
      return;
    }
    if (RoadHasProfile(*road)) break;
    ShowMessageById(kTextNoProfile, MB_OK | MB_ICONINFORMATION);
  }
  m_roadPicker.ConfirmSelection();
  m_alignment = GetRoadingAlignment();
  SetAlignmentLayerObject(1, m_alignment.Get());
  int chosen = -1;
  road->GetRoadIndex(chosen);
  if (chosen != remembered && gSite.Display.DrawRoadwayXSectionLines) GetGlobalMap().RebuildCrossSectionLayer(0);
  ShowPosition(road->GetStartLength());
}

bool CFSKeyinRoadViewPositionTemplate::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kCmdNextTemplate: ShowNextTemplate(); return true;
    case kCmdPreviousTemplate: ShowPreviousTemplate(); return true;
    case kCmdDeleteTemplate: DeleteTemplateAt(); return true;
    case kCmdChooseRoad: ChooseRoad(); return true;
    case kCmdTemplateList: {
      CFSRoadPositionTemplateDlg dialog;
      dialog.DoModal();
      return true;
    }
    case kCmdEditTemplate:
      if (m_editBoxes.EndEditAll(TRUE)) PostModeMessage(kModeCodeRequestPush, kKeyinRoadEditTemplateMode);
      return true;
    default: break;
  }
  return CFSKeyinRoadBaseMode::OnModeCommand(code, argument);
}

CFSRoadPositionTemplateDlg::CFSRoadPositionTemplateDlg() : CFSDialog(kTemplateId) {}

BOOL CFSRoadPositionTemplateDlg::OnInitDialog() {
  m_list.SubclassDlgItem(kListId, this);
  return CFSDialog::OnInitDialog();
}

namespace marvek::road {

void RegisterKeyinRoadModes() {
  RegisterMode(kKeyinRoadInitialMode, [](int) { return std::make_unique<CFSKeyinRoadInitialMode>(); });
  RegisterMode(kKeyinRoadTemplatePositionsMode, [](int) { return std::make_unique<CFSKeyinRoadViewPositionTemplate>(); });
}

void RemoveKeyinRoadModes() {
  UnregisterMode(kKeyinRoadInitialMode);
  UnregisterMode(kKeyinRoadTemplatePositionsMode);
}

}  // namespace marvek::road
