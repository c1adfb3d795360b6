/*
 * Lets the user choose what the map draws by turning stored settings into check rows and radio
 * buttons and writing them back on OK. The constructor copies the site and work order settings
 * into members, OnInitDialog fills the controls from those members, and ReadControls brings the
 * controls back into them. OnOK then applies the members in a fixed order, and only ApplyDisplay
 * can stop it. While the dialog is open, OnNotify and OnCommand keep a few members in step with
 * the controls because ShowPage and EnableSubChoice depend on them.
 */
#include "app/modes/map/DisplayOptionsDlg.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapHooks.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/ui/SharedFonts.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"

namespace {

enum : unsigned {
  IDS_PAGE_DISPLAY = 7203,
  IDS_PAGE_LAYERS = 7204,
  IDS_PAGE_ORIENTATION = 7205,
  IDS_PAGE_CROSS_SECTION = 7208,
  IDS_ORIENTATION_NOTE = 7206,
  IDS_GRADE_LABELS = 7207,
  IDS_NO_LAYERS = 6694,
  IDS_WAIT_SURFACE_RANGE = 5221,
  IDS_WAIT_CONTOURS = 5077,
};

// The cross-sections the map shows on its layer.
constexpr int kShownCrossSections = 1;

// Case numbers are the OptionIndex values, so reordering that enum means changing them too. The
// two coverage options, 6 and 7, give nullptr because they share one flag, DrawCoverage, and
// differ only in the map's surface kind. The pointer leads into gSite itself, not to a copy.
bool* SettingOf(int option) {
  auto& d = gSite.Display;
  switch (option) {
    case 0: return &d.PointLineNames;
    case 1: return &d.PointDescs;
    case 2: return &d.PointElevations;
    case 3: return &d.PointCutFills;
    case 4: return &d.DrawSurfaceData;
    case 5: return &d.DrawSurveyData;
    case 8: return &d.DrawControlPts;
    case 9: return &d.DrawStakeoutPts;
    case 10: return &d.DrawBackground;
    case 11: return &d.DrawStakeoutFlags;
    case 12: return &d.DrawForeground;
    case 13: return &d.DrawGuideArrow;
    case 14: return &d.DrawRoadway;
    case 15: return &d.DrawRoadwayXSectionLines;
    case 16: return &d.DrawContours;
    default: return nullptr;
  }
}

// Zero and negative numbers count as unset as well as invalid ones, so a size of 0.0 makes
// ApplyDisplay ask for one.
bool IsUnset(double value) { return !IsValidValue(value) || value <= 0.0; }

}  // namespace

CString GetReferencePointName() { return gSite.PointName.ReferencePoint; }

CFSDisplayOptionsDlg::CFSDisplayOptionsDlg(bool coverageNeedsGrid, bool secondSurface, bool road, CWnd* parent)
    : CFSDialog(kDisplayOptionsTemplate, parent), m_coverageNeedsGrid(coverageNeedsGrid),
      m_secondSurface(secondSurface), m_road(road) {
  // Indexed by OptionIndex: entries 0 to 7 belong to the display list and 8 to 16 to the layer
  // switch list. A new option needs its entry at the same position here.
  static constexpr struct {
    UINT list;
    UINT text;
  } kItems[kOptionCount] = {
      {IDC_DISPLAY_LIST, 5495},      {IDC_DISPLAY_LIST, 5496},      {IDC_DISPLAY_LIST, 6307},
      {IDC_DISPLAY_LIST, 6308},      {IDC_DISPLAY_LIST, 5502},      {IDC_DISPLAY_LIST, 5503},
      {IDC_DISPLAY_LIST, 7198},      {IDC_DISPLAY_LIST, 7199},      {IDC_LAYER_SWITCH_LIST, 5500},
      {IDC_LAYER_SWITCH_LIST, 5501}, {IDC_LAYER_SWITCH_LIST, 5497}, {IDC_LAYER_SWITCH_LIST, 7200},
      {IDC_LAYER_SWITCH_LIST, 5498}, {IDC_LAYER_SWITCH_LIST, 15197}, {IDC_LAYER_SWITCH_LIST, 15052},
      {IDC_LAYER_SWITCH_LIST, 6595}, {IDC_LAYER_SWITCH_LIST, 5499},
  };
  for (int i = 0; i < kOptionCount; ++i) {
    m_options[i].list = kItems[i].list;
    m_options[i].textId = kItems[i].text;
    // The coverage options have no setting of their own and get their value from the surface kind
    // below.
    if (const bool* setting = SettingOf(i)) m_options[i].value = *setting ? 1 : 0;
  }
  const int kind = GetGlobalMap().GetCoverageSurfaceKind();
  const bool coverage = gSite.Display.DrawCoverage;
  // Kinds 1 and 3 both tick the first coverage option and kind 2 the second. The flag must be on
  // too, since the map can still hold a kind after coverage was switched off.
  m_options[kCoverageFirst].value = coverage && (kind == 1 || kind == 3);
  m_options[kCoverageSecond].value = coverage && kind == 2;
  // An unlisted option gets no row, so its item stays -1 and its value stays as loaded.
  // ReadControls and the storing loop of ApplyDisplay skip it, which leaves its setting untouched.
  m_options[kGuideArrow].listed = gAllSites.General.LastUsedDeviceType == 0;
  m_options[kRoadway].listed = road;
  m_options[kRoadwayXSections].listed = road;
  m_options[kContours].listed = !road;
  m_foregroundChecked = m_options[kForeground].value != 0;

  const bool designDirection = GetGlobalMap().IsDesignDirectionAvailable();
  // Splits the stored mode into a main choice and a sub-choice: 2 gives 1, 3 gives 2 with
  // sub-choice 0, and 4 gives 2 with sub-choice 1. Without a design direction, modes 3 and 4 fall
  // back to choice 0, which OK then stores as mode 1.
  switch (gWorkOrder.Display.MapRotationMode) {
    case 2:
      m_orientation = 1;
      break;
    case 3:
    case 4:
      m_orientation = designDirection ? 2 : 0;
      m_rotationSub = gWorkOrder.Display.MapRotationMode == 4 ? 1 : 0;
      break;
    default:
      m_orientation = 0;
      break;
  }
  m_gradeLabels = gWorkOrder.Display.XSectionSlope ? 1 : 0;
}

CFSDisplayOptionsDlg::~CFSDisplayOptionsDlg() {
  // The window has to go while the subclassed control members still exist; they are destroyed
  // right after this body.
  if (GetSafeHwnd()) DestroyWindow();
}

// Any id other than the two check lists of the first page yields the drawing layer list.
COptionListCtrl& CFSDisplayOptionsDlg::ListOf(UINT id) {
  if (id == IDC_DISPLAY_LIST) return m_displayList;
  if (id == IDC_LAYER_SWITCH_LIST) return m_layerSwitchList;
  return m_layerList;
}

BOOL CFSDisplayOptionsDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_tabs.SubclassDlgItem(IDC_DISPLAY_TABS, this);
  m_displayList.SubclassDlgItem(IDC_DISPLAY_LIST, this);
  m_layerSwitchList.SubclassDlgItem(IDC_LAYER_SWITCH_LIST, this);
  m_layerList.SubclassDlgItem(IDC_LAYER_LIST, this);
  int page = 0;
  // Insertion order gives the tab indexes that ShowPage takes as page numbers. The cross-section
  // tab comes last, so leaving it out without a road does not shift the others.
  for (UINT text : {IDS_PAGE_DISPLAY, IDS_PAGE_LAYERS, IDS_PAGE_ORIENTATION}) m_tabs.InsertItem(page++, LoadResString(text));
  if (m_road) m_tabs.InsertItem(page, LoadResString(IDS_PAGE_CROSS_SECTION));
  m_tabs.SetFont(marvek::ui::AppFont(3));
  // Setting checks raises LVN_ITEMCHANGED, and OnNotify ignores it while this is set. Otherwise
  // the fill itself would be handled as clicks by the user.
  m_filling = true;
  FillDisplayLists();
  FillLayers();
  SetDlgItemText(IDC_ORIENT_TEXT, LoadResString(IDS_ORIENTATION_NOTE));
  SetDlgItemText(IDC_GRADE_LABELS, LoadResString(IDS_GRADE_LABELS));
  // Works only while the three radio ids are consecutive: choice 2 checks 1033 + 2 = 1035, the
  // design button. The sub-choice pair below relies on the same.
  CheckRadioButton(IDC_ORIENT_NORTH, IDC_ORIENT_DESIGN, IDC_ORIENT_NORTH + m_orientation);
  CheckRadioButton(IDC_ORIENT_DESIGN_A, IDC_ORIENT_DESIGN_B, IDC_ORIENT_DESIGN_A + m_rotationSub);
  CheckDlgButton(IDC_GRADE_LABELS, m_gradeLabels ? BST_CHECKED : BST_UNCHECKED);
  EnableSubChoice();
  if (!GetGlobalMap().IsDesignDirectionAvailable())
    for (UINT id : {IDC_ORIENT_DESIGN, IDC_ORIENT_DESIGN_A, IDC_ORIENT_DESIGN_B})
      if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
  m_filling = false;
  // SetCurSel sends no TCN_SELCHANGE, so the first page has to be shown by hand.
  m_tabs.SetCurSel(0);
  ShowPage(0);
  return TRUE;
}

void CFSDisplayOptionsDlg::FillDisplayLists() {
  const bool otherCodePage = marvek::ProgramCodePage() != 1252;
  for (COptionListCtrl* list : {&m_displayList, &m_layerSwitchList}) {
    list->DeleteAllItems();
    if (otherCodePage) list->SetFont(marvek::ui::AppFont(3));
  }
  for (Option& option : m_options) {
    if (!option.listed) continue;
    COptionListCtrl& list = ListOf(option.list);
    // The option index is stored as item data because a row number does not identify an option:
    // kControlPoints is option 8 but the first one added to its list. OnNotify reads the index
    // back.
    option.item = list.AddOptionById(option.textId, static_cast<DWORD_PTR>(&option - m_options));
    if (option.item >= 0) list.SetCheck(option.item, option.value != 0);
  }
}

// Gathers the layers of all design drawings into one flat list. Two drawings with a layer of the
// same name give two entries, each with its own check.
void CFSDisplayOptionsDlg::FillLayers() {
  m_layers.clear();
  m_layerList.DeleteAllItems();
  std::vector<CDxfFile*> drawings;
  MapHooksInUse().GetDesignDrawings(drawings);
  for (CDxfFile* drawing : drawings)
    for (const auto& layer : drawing->m_layers) {
      CFSLayerInfo info;
      info.name = layer->m_name;
      info.visible = layer->m_hidden ? 0 : 1;
      info.entityCount = layer->m_refCount;
      m_layers.push_back(info);
    }
  // Depends on there being no drawings, not on there being no layers: a drawing without layers
  // still shows the list, empty, with the all-layers box ticked.
  m_noLayers = drawings.empty();
  if (m_noLayers) {
    SetDlgItemText(IDC_NO_LAYERS_TEXT, LoadResString(IDS_NO_LAYERS));
    return;
  }
  bool all = true;
  for (std::size_t i = 0; i < m_layers.size(); ++i) {
    const CFSLayerInfo& info = m_layers[i];
    CString text;
    text.Format(u"%s (%d)", info.name.GetString(), info.entityCount);
    // Row i has to stand for m_layers[i], because ReadControls pairs rows and layers by number
    // alone.
    const int item = m_layerList.AddOption(text.GetString(), i);
    m_layerList.SetCheck(item, info.visible != 0);
    all = all && info.visible;
  }
  m_allLayers = all;
  CheckDlgButton(IDC_ALL_LAYERS, all ? BST_CHECKED : BST_UNCHECKED);
}

void CFSDisplayOptionsDlg::ShowPage(int page) {
  m_page = page;
  // Sets visibility and enabling together, and skips an id that has no control in the dialog.
  auto show = [this](UINT id, bool visible, bool enabled) {
    if (CWnd* control = GetDlgItem(id)) {
      control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
      control->EnableWindow(enabled ? TRUE : FALSE);
    }
  };
  show(IDC_DISPLAY_LIST, page == 0, true);
  show(IDC_LAYER_SWITCH_LIST, page == 0, true);
  const bool designDirection = GetGlobalMap().IsDesignDirectionAvailable();
  show(IDC_ORIENT_NORTH, page == 2, true);
  show(IDC_ORIENT_TRAVEL, page == 2, true);
  show(IDC_ORIENT_DESIGN, page == 2, designDirection);
  // Uses m_orientation, which OnCommand updates on each click, so coming back to this page shows
  // the sub-choice in the right state.
  show(IDC_ORIENT_DESIGN_A, page == 2, designDirection && m_orientation == 2);
  show(IDC_ORIENT_DESIGN_B, page == 2, designDirection && m_orientation == 2);
  show(IDC_ORIENT_TEXT, page == 2, true);
  show(IDC_GRADE_LABELS, page == 3, true);
  if (page != 1) {
    show(IDC_ALL_LAYERS, false, true);
    show(IDC_LAYER_LIST, false, true);
    show(IDC_NO_LAYERS_TEXT, false, true);
    return;
  }
  // The layers page has three states. With the foreground unticked, only the greyed all-layers box
  // shows; with no drawings, only the note; otherwise the box and the list. The tick tested is the
  // current one on the first page, not the stored setting.
  if (!m_foregroundChecked) {
    show(IDC_ALL_LAYERS, true, false);
    show(IDC_LAYER_LIST, false, true);
    show(IDC_NO_LAYERS_TEXT, false, true);
  } else if (m_noLayers) {
    show(IDC_ALL_LAYERS, false, true);
    show(IDC_LAYER_LIST, false, true);
    show(IDC_NO_LAYERS_TEXT, true, true);
  } else {
    show(IDC_ALL_LAYERS, true, true);
    show(IDC_LAYER_LIST, true, true);
    show(IDC_NO_LAYERS_TEXT, false, true);
  }
}

void CFSDisplayOptionsDlg::EnableSubChoice() {
  const bool on = m_orientation == 2 && GetGlobalMap().IsDesignDirectionAvailable();
  for (UINT id : {IDC_ORIENT_DESIGN_A, IDC_ORIENT_DESIGN_B})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(on ? TRUE : FALSE);
}

// Ticks the all-layers box only when no row is unchecked. CheckDlgButton raises no BN_CLICKED, so
// this does not set off the handler that would change all the rows again.
void CFSDisplayOptionsDlg::UpdateLayerSwitch() {
  bool all = true;
  for (int i = 0; i < m_layerList.GetItemCount(); ++i) all = all && m_layerList.GetCheck(i);
  m_allLayers = all;
  CheckDlgButton(IDC_ALL_LAYERS, all ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CFSDisplayOptionsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_DISPLAY_TABS && header->code == TCN_SELCHANGE) {
    ShowPage(m_tabs.GetCurSel());
    return TRUE;
  }
  if (header && header->code == LVN_ITEMCHANGED && !m_filling) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // A list view keeps the check as a state image index: 1 (0x1000) unchecked, 2 (0x2000)
    // checked. A toggle therefore leaves 0x3000 after the XOR, while a mere selection or focus
    // change leaves 0 and is ignored.
    const bool checkChanged = ((change->uOldState ^ change->uNewState) & LVIS_STATEIMAGEMASK) != 0;
    if (checkChanged && change->iItem >= 0) {
      if (header->idFrom == IDC_LAYER_LIST) {
        UpdateLayerSwitch();
      } else if (header->idFrom == IDC_DISPLAY_LIST || header->idFrom == IDC_LAYER_SWITCH_LIST) {
        COptionListCtrl& list = ListOf(static_cast<UINT>(header->idFrom));
        const int option = static_cast<int>(list.GetItemData(change->iItem));
        const bool checked = list.GetCheck(change->iItem) != FALSE;
        // The two coverage options exclude each other, though neither has to be on. Clearing the
        // other row sends a nested notification, which arrives with checked false and so goes no
        // further.
        if (checked && (option == kCoverageFirst || option == kCoverageSecond)) {
          const Option& other = m_options[option == kCoverageFirst ? kCoverageSecond : kCoverageFirst];
          if (other.item >= 0 && m_displayList.GetCheck(other.item)) m_displayList.SetCheck(other.item, FALSE);
        }
        // Nothing needs refreshing here: this row is on the first page, and the layers page reads
        // the member when it is next shown.
        if (option == kForeground) m_foregroundChecked = checked;
      }
    }
  }
  return CFSDialog::OnNotify(wParam, lParam, result);
}

BOOL CFSDisplayOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == IDC_ALL_LAYERS) {
      const bool on = IsDlgButtonChecked(IDC_ALL_LAYERS) == BST_CHECKED;
      // Keeps OnNotify from running UpdateLayerSwitch for each row, which would rescan the list
      // every time and flip the box while rows are still mixed.
      m_filling = true;
      for (int i = 0; i < m_layerList.GetItemCount(); ++i) m_layerList.SetCheck(i, on);
      m_filling = false;
      m_allLayers = on;
      return TRUE;
    }
    // Only the three main buttons are handled here. A click on a sub-choice button goes to the
    // base class, and ReadControls picks up its state on OK.
    if (id >= IDC_ORIENT_NORTH && id <= IDC_ORIENT_DESIGN) {
      m_orientation = static_cast<int>(id - IDC_ORIENT_NORTH);
      EnableSubChoice();
      return TRUE;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSDisplayOptionsDlg::ReadControls() {
  for (Option& option : m_options)
    if (option.listed && option.item >= 0) option.value = ListOf(option.list).GetCheck(option.item) ? 1 : 0;
  for (std::size_t i = 0; i < m_layers.size(); ++i)
    m_layers[i].visible = m_layerList.GetCheck(static_cast<int>(i)) ? 1 : 0;
  m_orientation = 0;
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(IDC_ORIENT_NORTH + static_cast<UINT>(i)) == BST_CHECKED) m_orientation = i;
  m_rotationSub = IsDlgButtonChecked(IDC_ORIENT_DESIGN_B) == BST_CHECKED ? 1 : 0;
  m_gradeLabels = IsDlgButtonChecked(IDC_GRADE_LABELS) == BST_CHECKED ? 1 : 0;
}

// Returns false as soon as a dialog opened from here is cancelled, and OnOK then stops with this
// dialog still open.
bool CFSDisplayOptionsDlg::ApplyDisplay(bool& redrawAll) {
  CMapHooks& hooks = MapHooksInUse();
  CFSMap& map = GetGlobalMap();
  auto& display = gSite.Display;
  SetSiteDisplayFlag(display.DrawBackground, m_options[kBackground].value != 0);
  SetSiteDisplayFlag(display.DrawForeground, m_options[kForeground].value != 0);
  redrawAll = false;
  // Compares with the stored settings, so it has to run before the loop at the end overwrites
  // them. SettingOf can be dereferenced unchecked because no coverage option is in the list.
  for (int option : {kStakeoutFlags, kRoadwayXSections, kPointElevations, kSurfaceData, kControlPoints, kPointNames,
                     kGuideArrow, kPointCutFills, kSurveyData, kStakeoutPoints, kPointDescs, kContours})
    if (m_options[option].listed && (m_options[option].value != 0) != *SettingOf(option)) redrawAll = true;

  const bool coverageFirst = m_options[kCoverageFirst].value != 0;
  const bool coverageSecond = m_options[kCoverageSecond].value != 0;
  if (m_coverageNeedsGrid && (coverageFirst || coverageSecond) && IsUnset(gWorkOrder.GPS.CoverageSize) &&
      !hooks.RunCoverageSizeDialog())
    return false;

  // Contours are built only when the switch goes from off to on; if they were already on, neither
  // the dialog nor the build runs.
  if (m_options[kContours].listed && m_options[kContours].value && !display.DrawContours) {
    double low = 0.0, high = 0.0;
    bool range = false;
    {
      // The inner block closes this wait window before the contour settings dialog opens.
      CWaitDialog wait(LoadResString(IDS_WAIT_SURFACE_RANGE).GetString());
      range = hooks.GetSurfaceElevationRange(low, high);
    }
    // A flat surface, say low and high both 100.0, has no range to divide, so the dialog and the
    // build are skipped.
    if (range && low < high) {
      double interval = hooks.GetDefaultContourInterval();
      const double minimum = marvek::GetDefaultContourInterval(low, high, GetCurrentUnitContext());
      if (!hooks.RunContourSettingsDialog(interval, minimum)) return false;
      const CString shown = FormatDistance(interval, true);
      CString message;
      message.Format(LoadResString(IDS_WAIT_CONTOURS).GetString(), shown.GetString());
      CWaitDialog wait(message.GetString());
      hooks.BuildContours(interval);
    }
  }

  if (m_options[kRoadwayXSections].listed) {
    Option& lines = m_options[kRoadwayXSections];
    if (!lines.value) {
      map.ClearCrossSectionLayer();
    } else if (!display.DrawRoadwayXSectionLines && hooks.HasRoadCrossSections()) {
      // A failed rebuild turns the option back to 0, and the storing loop below then saves it as
      // off.
      lines.value = map.RebuildCrossSectionLayer(kShownCrossSections) ? 1 : 0;
    }
  }

  if (coverageFirst || coverageSecond) {
    SetSiteDisplayFlag(display.DrawCoverage, true);
    // Mirrors the constructor: the second option gives 2, the first gives 3 when there is a second
    // surface and 1 when not.
    map.SetCoverageSurfaceKind(coverageSecond ? 2 : (m_secondSurface ? 3 : 1));
    if (coverageFirst && (!IsValidValue(gWorkOrder.Grade.HighTolerance) || !IsValidValue(gWorkOrder.Grade.LowTolerance)) &&
        !hooks.RunGradeTolerancesDialog())
      return false;
  } else if (display.DrawCoverage || map.GetCoverageSurfaceKind() != 0) {
    SetSiteDisplayFlag(display.DrawCoverage, false);
  }

  for (int option = 0; option < kOptionCount; ++option) {
    // Background and foreground were stored at the top. The coverage options drop out at the null
    // test below, their flag having been set above.
    if (option == kBackground || option == kForeground || !m_options[option].listed) continue;
    bool* setting = SettingOf(option);
    if (!setting) continue;
    if (option == kContours)
      SetDrawContours(m_options[option].value != 0);
    else
      SetSiteDisplayFlag(*setting, m_options[option].value != 0);
  }
  return true;
}

void CFSDisplayOptionsDlg::ApplyOrientation() {
  // Inverse of the constructor's switch: choice 0 gives mode 1, 1 gives 2, and 2 gives 3 or 4 by
  // sub-choice.
  const int mode = m_orientation == 0 ? 1 : m_orientation == 1 ? 2 : (m_rotationSub == 0 ? 3 : 4);
  GetGlobalMap().SetMapOrientation(mode);
  SetWorkOrderSetting(gWorkOrder.Display.MapRotationMode, mode);
}

void CFSDisplayOptionsDlg::ApplyLayers() {
  CStringArray visible, hidden;
  for (const CFSLayerInfo& layer : m_layers) (layer.visible ? visible : hidden).Add(layer.name);
  SaveVisibleLayers(visible);
  SaveInvisibleLayers(hidden);
  CFSMap& map = GetGlobalMap();
  for (const CFSLayerInfo& layer : m_layers) map.SetDesignLayerVisible(layer.name, layer.visible != 0);
  // Follows the choice just confirmed, since OnOK runs ApplyDisplay, which stores this flag,
  // before ApplyLayers.
  if (gSite.Display.DrawForeground) {
    std::vector<CDxfFile*> drawings;
    MapHooksInUse().GetDesignDrawings(drawings);
    for (CDxfFile* drawing : drawings) drawing->ModelSpace().ResetExtents();
  }
}

void CFSDisplayOptionsDlg::OnOK() {
  if (!GetSafeHwnd()) return;
  // Must come first: the Apply methods work from the members, not from the controls.
  ReadControls();
  bool redrawAll = false;
  if (!ApplyDisplay(redrawAll)) return;
  ApplyOrientation();
  ApplyLayers();
  // The grade labels page exists only with a road; without one the work order keeps its value.
  if (m_road) SetWorkOrderSetting(gWorkOrder.Display.XSectionSlope, m_gradeLabels != 0);
  CFSMap& map = GetGlobalMap();
  if (redrawAll) {
    map.Redraw(kPlanView);
    map.Redraw(kCrossSectionView);
  } else {
    map.RedrawViews(true, true, false, nullptr);
  }
  EndDialog(IDOK);
}
