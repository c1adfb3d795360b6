/*
 * Runs the volume edit-data screen, from its shared bars and keys to the volume computation. The
 * base mode turns key, tap and menu messages into virtual calls, which the concrete modes
 * override. In the compute mode, taps toggle boundaries in m_selected, and OK opens the option
 * dialog and then hands the selection, method and value to the volume wizard. Picking a method
 * from the menu posts an OK and so joins the same path. The elevation and offset are copied back
 * from the wizard and are proposed the next time. Modes are created by id through the factories
 * registered near the end, next to the functions that open the screens and deletion dialogs.
 */
#include "app/compute/volumes/VolumeModes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/compute/cogo/DesignTests.h"
#include "app/compute/volumes/ContourModes.h"
#include "app/compute/volumes/DeleteDialogs.h"
#include "app/compute/volumes/DeleteModes.h"
#include "app/ui/bars/KeyBar.h"
#include "app/compute/volumes/SurfaceLineModes.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/compute/volumes/VolumeWizard.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kBackKeyText = 5027, kDoneKeyText = 5035;
constexpr UINT kComputeVolumeIcon = 31987, kComputeVolumeHelp = 5090;
constexpr UINT kBreakLineIcon = 41516, kOuterBoundaryIcon = 41517, kVolumeBoundaryIcon = 41518;
constexpr UINT kBreakLineHelp = 41519, kOuterBoundaryHelp = 41520, kVolumeBoundaryHelp = 41521;
constexpr UINT kDeletePointsIcon = 41523, kDeletePointsHelp = 41522;
constexpr UINT kDeleteLinesIcon = 41524, kDeleteLinesHelp = 5167;
constexpr UINT kContoursIcon = 41525, kContoursHelp = 5163;
constexpr UINT kStartPrompt = 31978, kBoundaryPrompt = 5715, kCloseQuestion = 7362, kNoElevation = 7123;
// The order carries meaning: the position plus one is the method number, so 12315 selects method
// 2. Reordering the ids would change what the menu items compute.
constexpr int kMethodItems[] = {12314, 12315, 12316};
constexpr UINT kMenuButtonBitmap = 14385;
constexpr std::int32_t kElevationPointKinds = 350;
constexpr std::uint32_t kGrey = 0xA0A0A0, kRed = 0x0000FF;

// Sets drawn when a segment is added but never resets it, so one flag can gather the result over
// several lines. A line with a single vertex adds no segment and leaves the flag alone. Red lines
// are 2 wide, others 1.
void DrawLine(CFSMapMode& mode, const CPolyRecord& line, std::uint32_t colour, bool& drawn) {
  int index = 0;
  CLocation previous, vertex;
  bool first = true;
  while (index >= 0 && line.GetNextVertex(index, vertex)) {
    if (!first && mode.AddMapLine(previous, vertex, colour, colour == kRed ? 2 : 1, false, false)) drawn = true;
    previous = vertex;
    first = false;
  }
}

}  // namespace

// ---- CFSVolumeEditDataBaseMode ----

CFSVolumeEditDataBaseMode::CFSVolumeEditDataBaseMode() : m_prompt(260) {
  m_prompt.m_autoFit = TRUE;
  m_promptBar.m_lineAtBottom = TRUE;
  // Each button sends a switch request with the id of its target mode as the argument, so these
  // modes must be registered before a button can open them.
  m_ownedIcons.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, kComputeVolumeIcon,
                                                             CFSComputeVolumeMode::kModeId, kComputeVolumeHelp));
  m_ownedIcons.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, kBreakLineIcon,
                                                             CFSDefineBreakLineMode::kModeId, kBreakLineHelp));
  m_ownedIcons.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, kOuterBoundaryIcon,
                                                             CFSDefineOuterBoundaryMode::kModeId, kOuterBoundaryHelp));
  m_ownedIcons.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, kVolumeBoundaryIcon,
                                                             CFSDefineVolumeBoundaryMode::kModeId, kVolumeBoundaryHelp));
  m_ownedIcons.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, kDeletePointsIcon,
                                                             CFSDeletePointsMode::kModeId, kDeletePointsHelp));
  m_ownedIcons.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, kDeleteLinesIcon,
                                                             CFSDeleteLinesMode::kModeId, kDeleteLinesHelp));
  m_ownedIcons.push_back(std::make_unique<CFSModeIconButton>(kModeCodeRequestSwitch, kContoursIcon,
                                                             CFSGenerateContoursMode::kModeId, kContoursHelp));
  // The set is given plain pointers, while m_ownedIcons owns the buttons and must keep them for as
  // long as the bars use the set.
  for (auto& icon : m_ownedIcons) m_icons.Add(icon.get());
}

CFSVolumeEditDataBaseMode::~CFSVolumeEditDataBaseMode() = default;

bool CFSVolumeEditDataBaseMode::Create() {
  if (!CFSMapMode::Create()) return false;
  if (CFSModeKeyBar* keys = KeyBar()) {
    // Hidden by default because the start mode has nothing to confirm. Modes that use OK show the
    // key themselves, after this Create.
    keys->HideOkKey();
    keys->m_pCancelKey->SetText(LoadResString(kBackKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeRequestPop);
    keys->SetOkKeyCommand(kModeCodeOk);
    keys->Layout();
  }
  // The bar only receives its text item here. Each concrete mode attaches it with AddTopBar in its
  // own Create.
  m_promptBar.AddItem(&m_prompt, 0);
  m_opBar1.SetIconButtonSet(&m_icons);
  m_opBar1.ResetButtons();
  // Both bars share the one set of seven icons: four ids are named for this column and the other
  // three for the second. A new icon needs an entry in the constructor and in one of these two
  // lists.
  for (UINT icon : {kDeletePointsIcon, kDeleteLinesIcon, kOuterBoundaryIcon, kVolumeBoundaryIcon})
    m_opBar1.RefreshButton(icon);
  m_opBar2.SetIconButtonSet(&m_icons);
  m_opBar2.ResetButtons();
  for (UINT icon : {kComputeVolumeIcon, kContoursIcon, kBreakLineIcon}) m_opBar2.RefreshButton(icon);
  AddLeftBar(&m_opBar1);
  AddLeftBar(&m_opBar2);
  return true;
}

bool CFSVolumeEditDataBaseMode::Exit() {
  ClearMapObjects();
  return CFSMapMode::Exit();
}

// Clears whatever the last mode drew, even when the entry fails. Derived modes must therefore draw
// after calling this, or their lines would be wiped.
bool CFSVolumeEditDataBaseMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSMapMode::Enter(previous);
  ClearEditMapObjects();
  return entered;
}

bool CFSVolumeEditDataBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeOk: OnOk(); return true;
    case kModeCodeTap:
      // The argument carries the address of a CLocation, which has to stay valid until the command
      // returns. A null address causes no tap but still counts as handled.
      if (const auto* world = reinterpret_cast<const CLocation*>(argument)) OnMapTap(*world);
      return true;
    case CFSComputeBaseMode::kCommandClear: ClearEditMapObjects(); return true;
    case kModeCodeOpenModeMenu:
      // The menu is deleted when this block ends, so CreateModeMenu must return a heap object that
      // nothing else owns, or null.
      if (std::unique_ptr<CFSModeMenu> menu{CreateModeMenu(static_cast<int>(argument))}) HostRunModeMenu(menu.get());
      return true;
    default: return CFSMapMode::OnModeCommand(code, argument);
  }
}

CFSModeMenu* CFSVolumeEditDataBaseMode::CreateModeMenu(int menuId) {
  if (menuId != kMenuComputeVolumeType) return CFSMapMode::CreateModeMenu(menuId);
  auto* menu = new CFSCogoComputeVolumeTypeMenu();
  const CFSDocument* document = GetDocument();
  // Without a document the first type is not allowed. The flag is set before Build so that it is
  // in place when the items are made.
  menu->m_firstTypeAllowed = document && (IsRoadDesign(*document) || IsSurfaceOnlyDesign(*document));
  menu->Build();
  return menu;
}

// Unlike Exit, which only drops the objects, this also asks for a redraw of the map.
void CFSVolumeEditDataBaseMode::ClearEditMapObjects() {
  ClearMapObjects();
  DocumentServicesInUse().RedrawMap();
}

void CFSVolumeEditDataBaseMode::SetPromptText(const CString& text) {
  m_prompt.SetText(text);
  // The text may be set before the bar has a window, as the start mode does. In that case there is
  // nothing to repaint.
  if (m_promptBar.GetSafeHwnd()) m_promptBar.Invalidate(FALSE);
}

// ---- CFSVolumeEditInitialMode ----

bool CFSVolumeEditInitialMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  SetPromptText(LoadResString(kStartPrompt));
  AddTopBar(&m_promptBar);
  return true;
}

CFSModeToolBar* CFSVolumeEditInitialMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarForVolumeEdit").release(); }

// ---- CFSVolumeComputationOptionDlg ----

CFSVolumeComputationOptionDlg::CFSVolumeComputationOptionDlg(double value, int method)
    : CFSDialog(kTemplateId), m_method(method) {
  // The dialog keeps the size of the offset and its sign apart: -0.25 becomes 0.25 with the minus
  // button, and GetSignedOffset joins them again. An invalid offset leaves the default of plus 0,
  // and method 3 uses neither value.
  if (method == 1 && IsValidValue(value)) {
    m_offset = std::fabs(value);
    m_sign = value < 0 ? 1 : 0;
  } else if (method == 2) {
    m_elevation = value;
  }
}

void CFSVolumeComputationOptionDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // DoDataExchange runs on every UpdateData, but a control may be subclassed only once, hence the
  // window test.
  if (!m_offsetEdit.GetSafeHwnd()) m_offsetEdit.SubclassDlgItem(kOffsetEdit, this);
  if (!m_elevationEdit.GetSafeHwnd()) m_elevationEdit.SubclassDlgItem(kElevationEdit, this);
  // DDX_Radio counts from the first button of the group, which gives 0 for plus and 1 for minus.
  DDX_Radio(dx, kPlusRadio, m_sign);
  DDX_Elevation(dx, kOffsetEdit, m_offset);
  DDX_Elevation(dx, kElevationEdit, m_elevation);
}

BOOL CFSVolumeComputationOptionDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  // Methods 1, 2 and 3 become radio indexes 0, 1 and 2, and an unknown method falls back to the
  // design. This follows the base call, so the controls already exist. OnOK holds the reverse
  // mapping, and the two must be changed together.
  SelectMethod(m_method == 2 ? 1 : m_method == 3 ? 2 : 0);
  return result;
}

// The method buttons are set by hand because they take no part in DoDataExchange, so m_index is
// the record of the choice. Stockpiles, index 2, leave both groups of fields disabled.
void CFSVolumeComputationOptionDlg::SelectMethod(int index) {
  m_index = index;
  CheckDlgButton(kDesignRadio, index == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kElevationRadio, index == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kStockpileRadio, index == 2 ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {kOffsetLabel, kOffsetEdit, kPlusRadio, kMinusRadio})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(index == 0);
  for (int id : {kElevationLabel, kElevationEdit, kPointButton})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(index == 1);
}

BOOL CFSVolumeComputationOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kDesignRadio: SelectMethod(0); return TRUE;
      case kElevationRadio: SelectMethod(1); return TRUE;
      case kStockpileRadio: SelectMethod(2); return TRUE;
      case kPointButton: {
        CFSSelectPointDlg picker(kElevationPointKinds, this);
        // A point without a valid height is passed over and the elevation stays as it was.
        if (picker.DoModal() == IDOK && picker.GetSelectedPoint() &&
            IsValidValue(picker.GetSelectedPoint()->GetPosition().z)) {
          m_elevation = picker.GetSelectedPoint()->GetPosition().z;
          // Copies the members to the controls, so the picked height shows in the elevation field.
          UpdateData(FALSE);
        }
        return TRUE;
      }
      default: break;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSVolumeComputationOptionDlg::OnOK() {
  // Must come first, since the elevation test below reads the member and not the text in the
  // field.
  if (!SaveData()) return;
  m_method = m_index == 0 ? 1 : m_index == 2 ? 3 : 2;
  // Only method 2 depends on the elevation. Without one the dialog stays open after the message.
  if (m_method == 2 && !IsValidValue(m_elevation)) {
    ShowMessageById(kNoElevation);
    return;
  }
  CFSDialog::OnOK();
}

double CFSVolumeComputationOptionDlg::GetSignedOffset() const {
  // The minus button counts for method 1 only: 0.25 with minus gives -0.25 there, and 0.25 under
  // the other methods.
  return m_method == 1 && m_sign == 1 ? -m_offset : m_offset;
}

// ---- CFSComputeVolumeMode ----

CFSModeToolBar* CFSComputeVolumeMode::CreateToolbar() {
  std::unique_ptr<CFSModeToolBar> bar = MakeModeBar("CFSModeToolBarForComputeVolume");
  // The method menu opens from a button before the caption, as the other modes' menus do: its
  // items choose the method with or without boundaries tapped.
  if (auto* caption = dynamic_cast<CFSModeToolBarForCaptionOnlyBase*>(bar.get())) {
    // The caption is taken out and added again so that the menu button comes before it. If the
    // cast fails, the bar is returned as it was made.
    caption->RemoveAllItems();
    // The menu id travels as the button's argument and comes back through OnModeCommand to
    // CreateModeMenu.
    caption->AddItem(AddModeBitmapButton(caption->m_modeItems, kMenuButtonBitmap, kModeCodeOpenModeMenu,
                                         kMenuComputeVolumeType),
                     0);
    caption->AddItem(caption->m_captionItem, 0);
  }
  return bar.release();
}

bool CFSComputeVolumeMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  SetPromptText(LoadResString(kBoundaryPrompt));
  AddTopBar(&m_promptBar);
  // This only labels the OK key. RedrawBoundaries decides whether it is shown.
  if (CFSModeKeyBar* keys = KeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kDoneKeyText), true);
  m_elevation = kNullValue;
  // 0 means that no method has been chosen, and OnOk then proposes method 1.
  m_method = 0;
  m_offset = 0;
  return true;
}

bool CFSComputeVolumeMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSVolumeEditDataBaseMode::Enter(previous);
  // Has to follow the base Enter, which clears the map objects.
  RedrawBoundaries();
  return entered;
}

bool CFSComputeVolumeMode::Resume() {
  const bool resumed = CFSMapMode::Resume();
  RedrawBoundaries();
  return resumed;
}

bool CFSComputeVolumeMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kModeCodeMenuItem) {
    SetVolumeMethod(static_cast<int>(argument));
    return true;
  }
  return CFSVolumeEditDataBaseMode::OnModeCommand(code, argument);
}

void CFSComputeVolumeMode::SetVolumeMethod(int itemId) {
  const auto* item = std::find(std::begin(kMethodItems), std::end(kMethodItems), itemId);
  if (item == std::end(kMethodItems)) return;
  // 12316 is at position 2 and gives method 3. An id outside the list has already returned without
  // opening anything.
  m_method = static_cast<int>(item - std::begin(kMethodItems)) + 1;
  // Comes back through OnModeCommand to OnOk, so the option dialog opens with this method
  // preselected, even while the OK key is hidden for lack of a selection.
  PostModeMessage(kModeCodeOk, 1);
}

bool CFSComputeVolumeMode::OnMapTap(const CLocation& world) {
  ToggleBoundary(world);
  return true;
}

// Collected afresh on each call, so a boundary stored or deleted in the meantime is taken into
// account. Open lines are included because ToggleBoundary can close them.
std::vector<CPolyRecord*> CFSComputeVolumeMode::PickableBoundaries() const {
  std::vector<CPolyRecord*> out;
  CFSDocument* document = GetDocument();
  if (!document) return out;
  CLineArray lines;
  document->CollectLines(kLinesBoundary | kLinesInnerBoundary, kOpenOrClosedLines, lines);
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) out.push_back(lines[i]);
  return out;
}

void CFSComputeVolumeMode::ToggleBoundary(const CLocation& world) {
  CPolyRecord* line = PickSourceInUse().PickLineAmong(PickableBoundaries(), world);
  if (!line) return;
  // An open line is closed before it can enter the selection, and a no leaves the selection
  // unchanged. Closing alters the document's line itself, so it stays closed when a later tap
  // deselects it.
  if (!line->IsClosed()) {
    if (ShowMessageById(kCloseQuestion, MB_YESNO) != IDYES) return;
    CloseLine(line);
  }
  const auto found = std::find(m_selected.begin(), m_selected.end(), line);
  if (found != m_selected.end())
    m_selected.erase(found);
  else
    m_selected.push_back(line);
  RedrawBoundaries();
}

void CFSComputeVolumeMode::RedrawBoundaries() {
  ClearMapObjects();
  bool drawn = false, selectedDrawn = false;
  for (CPolyRecord* line : PickableBoundaries()) DrawLine(*this, *line, kGrey, drawn);
  // Drawn after the grey lines, since a selected boundary is normally among those as well and has
  // to show in red.
  for (CPolyRecord* line : m_selected) DrawLine(*this, *line, kRed, selectedDrawn);
  if (CFSModeKeyBar* keys = KeyBar()) {
    // The key follows what was drawn and not the size of m_selected: a selected line that yields
    // no segment does not bring up OK.
    selectedDrawn ? keys->ShowOkKey() : keys->HideOkKey();
    keys->Layout();
  }
  PublishMapObjects();
}

void CFSComputeVolumeMode::OnOk() {
  // The value's meaning depends on the method: elevation for 2, signed offset for 1, null
  // otherwise. On the first OK the method is 0, so the dialog gets null with method 1 and starts
  // at an offset of 0.
  CFSVolumeComputationOptionDlg options(m_method == 2 ? m_elevation : m_method == 1 ? m_offset : kNullValue,
                                        m_method == 0 ? 1 : m_method);
  // Cancel leaves the method and both values as they were.
  if (options.DoModal() != IDOK) return;
  m_method = options.m_method;
  // Only the chosen method's value is taken over. An elevation of 12.5 survives a computation
  // against the design and is offered again for method 2.
  if (m_method == 2) m_elevation = options.m_elevation;
  if (m_method == 1) m_offset = options.GetSignedOffset();
  RunVolumeWizard();
}

bool CFSComputeVolumeMode::RunVolumeWizard() {
  CFSVolumeWizard wizard(m_selected);
  wizard.m_elevation = m_elevation;
  wizard.m_designOffset = m_offset;
  // The volume against the design asked from the menu before a boundary is tapped: the wizard
  // starts on its pile page, where they are tapped, and computes as the page is left.
  const bool onPilePage = m_selected.empty() && m_method == 1 && wizard.PilePage() != nullptr;
  // In every other case the volumes are computed before the wizard is shown, so a failure never
  // opens it. With method 2 and no boundary tapped, for example, the computation runs at once.
  if (!onPilePage && !wizard.ComputeVolumes(m_method)) {
    // Forgets the method, so that the next OK starts again from the default proposal.
    m_method = 0;
    PostModeMessage(kModeCodeRequestSwitch, CFSVolumeEditInitialMode::kModeId);
    return false;
  }
  if (wizard.DoModal() == IDOK) {
    // The selection is dropped only after OK. Any other way out of the wizard keeps the boundaries
    // for another try.
    m_selected.clear();
    RedrawBoundaries();
  }
  // Copied back whatever the wizard returned, so values changed in it become the next proposal
  // even after a cancel.
  m_elevation = wizard.m_elevation;
  m_offset = wizard.m_designOffset;
  return true;
}

// ---- registration and the screen ----

void RegisterVolumeModes() {
  RegisterMode(CFSVolumeEditInitialMode::kModeId, [](int) { return std::make_unique<CFSVolumeEditInitialMode>(); });
  RegisterMode(CFSComputeVolumeMode::kModeId, [](int) { return std::make_unique<CFSComputeVolumeMode>(); });
  RegisterMode(CFSDeletePointsMode::kModeId, [](int) { return std::make_unique<CFSDeletePointsMode>(); });
  // The same class serves a second id, and the constructor argument tells the two apart.
  RegisterMode(CFSDeletePointsMode::kReferenceModeId, [](int) { return std::make_unique<CFSDeletePointsMode>(true); });
  RegisterMode(CFSDeleteLinesMode::kModeId, [](int) { return std::make_unique<CFSDeleteLinesMode>(); });
  RegisterSurfaceLineModes();
  RegisterContourModes();
}

// Must undo each registration made above, including the line and contour modes, which keep their
// own lists.
void RemoveVolumeModes() {
  UnregisterMode(CFSVolumeEditInitialMode::kModeId);
  UnregisterMode(CFSComputeVolumeMode::kModeId);
  UnregisterMode(CFSDeletePointsMode::kModeId);
  UnregisterMode(CFSDeletePointsMode::kReferenceModeId);
  UnregisterMode(CFSDeleteLinesMode::kModeId);
  RemoveSurfaceLineModes();
  RemoveContourModes();
}

int RunVolumeEdit() {
  CFSVolumeEditDataModeDlg dialog;
  return static_cast<int>(dialog.DoModal());
}

int RunDeleteLines() {
  // The first argument is the mode to open in and the second the screen's start mode, as in
  // RunDefineSurfaceLine.
  CFSCOGOBaseModeDlg dialog(CFSDeleteLinesMode::kModeId, CFSVolumeEditInitialMode::kModeId);
  return static_cast<int>(dialog.DoModal());
}

namespace {

// A numbered menu of two items under a title and a prompt: the item chosen (1 or 2), 0 for none.
int RunTwoItemMenu(unsigned title, unsigned prompt, unsigned first, unsigned second) {
  CFSAutoMenuDlg menu;
  menu.SetTitleText(LoadResString(title));
  menu.SetPrompt(LoadResString(prompt));
  menu.AddItem(LoadResString(first), true);
  menu.AddItem(LoadResString(second), true);
  // 0 cannot be mistaken for an item, since the items count from 1.
  if (menu.DoModal() != IDOK) return 0;
  return menu.GetSelection();
}

}  // namespace

bool RunDeleteDataMenu(bool lines) {
  enum : unsigned {
    kTitle = 46510,
    kPrompt = 46511,
    kDeleteNow = 5264,
    kGoBack = 5265,
    kKindTitle = 5258,
    kKindPrompt = 46512,
    kPointsItem = 41522,
    kLinesItem = 5167,
    kCloseKeyText = 5027,
  };
  // Only item 1 goes on. Going back, 2, and cancelling, 0, both end here.
  if (RunTwoItemMenu(kTitle, kPrompt, kDeleteNow, kGoBack) != 1) return false;
  bool deleteLines = false;
  // Without lines the second menu is skipped and the point dialog opens directly.
  if (lines) {
    switch (RunTwoItemMenu(kKindTitle, kKindPrompt, kPointsItem, kLinesItem)) {
      case 1: break;
      case 2: deleteLines = true; break;
      default: return false;
    }
  }
  std::unique_ptr<CFSDeleteObjDlg> dialog;
  if (deleteLines)
    dialog = std::make_unique<CFSDeleteLineDlg>();
  else
    dialog = std::make_unique<CFSDeletePointDlg>();
  if (CKeyBar* keys = dialog->GetKeyBar()) keys->m_pCancelKey->SetTextById(kCloseKeyText, FALSE);
  // The dialog's result is not used: true means that a deletion dialog was shown, not that
  // anything was deleted. Callers have to check the data again themselves.
  dialog->DoModal();
  return true;
}

}  // namespace marvek::compute
