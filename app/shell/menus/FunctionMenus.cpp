/*
 * Builds the numbered function menus and carries out what is chosen in them. OK in the base class
 * takes the selection and hands its place, counted from 1, to the menu's OnItem; true ends the
 * handling, false passes OK on to the expandable dialog. Handlers check what the item needs (work
 * order, station, stake settings), then open a further menu, run an operation of the menu services
 * or start a field function through the runner. Item numbers follow the order in which the
 * constructors add the texts, so constructor and handler must change together.
 */
#include "app/shell/menus/FunctionMenus.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/FSApp.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/settings/FormatSettings.h"
#include "app/shell/settings/SettingsMenus.h"
#include "app/dialogs/DataOutputOptsDlg.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell {
namespace {

constexpr int kCloseText = 5027;
constexpr int kNoneText = 5206;
constexpr int kWorkOrderNeededText = 5058;  // shown only
constexpr int kOpenWorkOrderAskText = 5057;  // asked, then the work-order menu
using Op = MenuOperation;

// The high bit of GetKeyState tells that the key is down; the low bit is the toggle state and is
// masked out.
bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// Callers here that test the result take 0 as refused or not done, except the set-up tolerances
// item, which compares it with IDOK.
int RunOp(Op operation, CWnd* parent, int argument = 0) { return MenuServicesInUse().Run(operation, parent, argument); }

CFSDocument* Document() { return GetDocument(); }

bool WorkOrderOpen() {
  const CFSDocument* document = Document();
  return document && document->IsWorkOrderOpen();
}

CString OrNone(const CString& text) { return text.IsEmpty() ? LoadResString(kNoneText) : text; }

}  // namespace

AutoDetectPause::AutoDetectPause(bool wait) {
  if (CFSApp* app = GetFSApp()) app->PauseDetectors(wait, true);
}

// Runs on every way out of a handler, early returns included, so no branch has to resume the
// detectors itself.
AutoDetectPause::~AutoDetectPause() {
  if (CFSApp* app = GetFSApp()) app->ResumeDetectors(true);
}

// When the set-up returns 0, the menus drop the chosen item but still return true from OnItem, so
// the menu stays open without turning its page.
bool EnsureTsSetUp(CWnd* parent) {
  if (!ShellHooksInUse().HasTsConnection()) return true;
  return RunOp(Op::StartTsStationSetup, parent) != 0;
}

// ---- base --------------------------------------------------------------------------------------------

CFSFunctionMenuDlg::CFSFunctionMenuDlg() { GetKeyBar()->m_pCancelKey->SetTextById(kCloseText, FALSE); }

void CFSFunctionMenuDlg::SetUp(int titleText, std::initializer_list<int> items) {
  SetTitleById(this, titleText);
  for (int text : items) Add(text);
}

void CFSFunctionMenuDlg::Add(int text, bool enabled) { AddItemById(this, text, enabled); }

void CFSFunctionMenuDlg::ShowPrompt(const CString& prompt) {
  SetPrompt(prompt);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// TakeSelection gives -1 when nothing is chosen. A false from OnItem ends at the same base call,
// so a handler must return true for whatever it has dealt with, or OK turns the page as well.
void CFSFunctionMenuDlg::OnOK() {
  const int item = TakeSelection();
  if (item != -1 && OnItem(item)) return;
  CFSExpandableAutoMenuDlg::OnOK();  // no item of ours: the page turns
}

// ---- work orders -------------------------------------------------------------------------------------

FSWorkOrderMenuDlg::FSWorkOrderMenuDlg() { SetUp(5674, {5094, 5095, 5736, 5097, 6088}); }

BOOL FSWorkOrderMenuDlg::OnInitDialog() {
  UpdatePrompt();
  return CFSFunctionMenuDlg::OnInitDialog();
}

void FSWorkOrderMenuDlg::UpdatePrompt() {
  CString site, workOrder, design, secondDesign;
  if (const CFSDocument* document = Document()) {
    site = document->GetSiteName();
    workOrder = document->GetWorkOrderName();
    design = document->GetDesignName();
    secondDesign = document->GetSecondDesignName();
  }
  CString prompt;
  // The temporary strings live until the whole call ends, so the pointers given to Format stay
  // valid while it reads them. Without a document all four names are empty and show the "none"
  // text.
  prompt.Format(LoadResString(5735).GetString(), OrNone(site).GetString(), OrNone(workOrder).GetString(),
                OrNone(design).GetString(), OrNone(secondDesign).GetString());
  ShowPrompt(prompt);
}

bool FSWorkOrderMenuDlg::OnItem(int item) {
  if (item < 1 || item > 5) return false;
  AutoDetectPause pause;
  switch (item) {
    case 1:
      if (RunNewWorkOrderWizard()) {
        EndDialog(IDOK);
        return true;
      }
      break;
    case 2: {
      // The map is redrawn whether or not a work order was opened. The result is kept first so
      // that the redraw comes before the menu closes.
      const bool opened = RunOpenWorkOrderWizard();
      RunOp(Op::RedrawMap, this);
      if (opened) {
        EndDialog(IDOK);
        return true;
      }
      break;
    }
    case 3:
      if (EnsureWorkOrderOpen(kWorkOrderNeededText)) RunFieldFunction(this, FSF_SELECT_DESIGN);
      break;
    case 4:
      if (!EnsureWorkOrderOpen(kWorkOrderNeededText)) break;
      // Only No stops here; any other answer goes on to the save.
      if (ShowMessageById(15471, MB_YESNO | MB_ICONQUESTION) == IDNO) break;
      RunOp(Op::SaveMeasuredDataToDxf, this);
      RunOp(Op::RedrawMap, this);
      break;
    case 5: {
      CFSExportImportDataMenuDlg menu;
      menu.DoModal();
      // The export menu was left through its cloud item. This menu then ends with IDCANCEL, while
      // the two wizards above end it with IDOK.
      if (menu.m_closeParent) {
        EndDialog(IDCANCEL);
        return true;
      }
      break;
    }
  }
  // Reached by every item that left the menu open, since the names in the prompt may have changed,
  // for example after a design was selected.
  UpdatePrompt();
  return true;
}

bool FSWorkOrderMenuDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == 'C' && CtrlHeld() && WorkOrderOpen()) {
    // The axis order is compared before and after the dialog, so the work-order record is updated
    // only on a real change. The key then still goes on to the base class.
    const bool xNorthing = gSite.Units.IsXNorthing;
    CFSXYSettingsDlg axes;
    axes.DoModal();
    if (gSite.Units.IsXNorthing != xNorthing) RunOp(Op::UpdateWorkOrderRecord, this);
  }
  return CFSFunctionMenuDlg::OnKey(key, repeat, flags);
}

// ---- measure -----------------------------------------------------------------------------------------

CFSMeasureMenuDlg::CFSMeasureMenuDlg() {
  // A loaded road changes only the text of item 1; its number and the function it starts stay the
  // same.
  SetUp(5672, {MenuServicesInUse().RoadLoaded() ? 6644 : 5086, 5087, 5088, 5089, 6341});
  // Decided once, when the menu is made, so that OnItem accepts item 6 exactly when it was added,
  // even if a station connects or drops out meanwhile.
  m_scanning = gAllSites.General.LastUsedDeviceType == 1 || ShellHooksInUse().HasTsConnection();
  if (m_scanning) Add(15469);
}

bool CFSMeasureMenuDlg::OnItem(int item) {
  // Handled ahead of the station check and the pause because the scanning menu does both itself
  // for each of its items.
  if (item == 6 && m_scanning) {
    CFSScanningMenuDlg scanning;
    scanning.DoModal();
    return true;
  }
  if (item < 1 || item > 5) return false;
  if (item == 5 && !EnsureWorkOrderOpen(kOpenWorkOrderAskText)) return true;
  if (!EnsureTsSetUp(this)) return true;
  AutoDetectPause pause;
  // Items 1 to 5 become functions 9 to 13: item 1 gives 9, FSF_MEASURE_CHECK_GRADE, and item 5
  // gives 13, FSF_DISPLAY_CUT_FILL. Reordering the menu or renumbering the enum breaks this sum.
  RunFieldFunction(this, static_cast<FSFUNCTION>(item + 8));
  return true;
}

// ---- stakeout ----------------------------------------------------------------------------------------

FSStakeoutMenuDlg::FSStakeoutMenuDlg() : m_roadLoaded(MenuServicesInUse().RoadLoaded()) {
  SetUp(5671, {12013, 5151, 6453, 5141, m_roadLoaded ? 6567 : 5619, 5138});
}

bool FSStakeoutMenuDlg::OnItem(int item) {
  if (item < 1 || item > 6) return false;
  AutoDetectPause pause;
  MenuServices& services = MenuServicesInUse();
  // Read before item 5 does its work, because a road may be loaded by the time EnsureDesignSurface
  // returns.
  const bool roadBefore = services.RoadLoaded();
  // Item 5 with a road already loaded skips these checks, since the road menu makes them for its
  // own items. Item 6 goes without them.
  if (item <= 4 || (item == 5 && !roadBefore)) {
    if (!EnsureTsSetUp(this) || !EnsureStakeSettings(true)) return true;
  }
  switch (item) {
    case 1: RunOp(Op::StakeoutPoint, nullptr); break;
    case 2: RunOp(Op::StakeoutLine, nullptr); break;
    case 3: RunFieldFunction(this, FSF_STAKEOUT_SIDE_SLOPE); break;
    case 4: RunFieldFunction(this, FSF_STAKEOUT_PLANE); break;
    case 5:
      if (RunOp(Op::EnsureDesignSurface, this) == 0) break;
      if (services.RoadLoaded()) {
        // The item was labelled for a surface while no road was loaded; now that there is one, it
        // takes the road text before the road menu opens over it.
        if (!roadBefore) SetItemText(5, LoadResString(6567));
        CFSRoadStakeoutSubMenuDlg roads;
        roads.DoModal();
      } else {
        RunOp(Op::StakeoutSurface, nullptr);
      }
      break;
    case 6:
      RunOp(Op::EditStakeoutPoints, this);
      RunOp(Op::RedrawMap, this);
      break;
  }
  return true;
}

// ---- road stakeout -----------------------------------------------------------------------------------

CFSRoadStakeoutSubMenuDlg::CFSRoadStakeoutSubMenuDlg() {
  SetButtonStyle(true);
  SetUp(6631, {6572, 6571, 6630});
  // Item 4, the choice of a road, makes sense only with several roads. The prompt follows the same
  // rule and is empty for one road or none.
  if (MenuServicesInUse().RoadCount() > 1) Add(6573);
  SetPrompt(Prompt());
}

CString CFSRoadStakeoutSubMenuDlg::Prompt() const {
  MenuServices& services = MenuServicesInUse();
  if (services.RoadCount() <= 1) return CString();
  const CString name = services.CurrentRoadName();
  CString prompt;
  prompt.Format(LoadResString(6761).GetString(), (name.IsEmpty() ? LoadResString(6632) : name).GetString());
  return prompt;
}

bool CFSRoadStakeoutSubMenuDlg::OnItem(int item) {
  if (item < 1 || item > 4) return false;
  if (item == 4) {
    RunOp(Op::SelectRoad, this);
  } else if (EnsureTsSetUp(this) && EnsureStakeSettings(item != 2)) {
    // Items 1 to 3 are passed on as the arguments 0 to 2.
    RunOp(Op::StakeoutRoadway, this, item - 1);
  }
  // Item 4 may have changed the current road, whose name the prompt shows.
  ShowPrompt(Prompt());
  return true;
}

// ---- scanning ----------------------------------------------------------------------------------------

CFSScanningMenuDlg::CFSScanningMenuDlg() {
  SetTitleText(LoadResString(15469));
  for (int text : {15472, 15473, 7990}) Add(text);
}

bool CFSScanningMenuDlg::OnItem(int item) {
  if (item < 1 || item > 3) return false;
  AutoDetectPause pause;
  MenuServices& services = MenuServicesInUse();
  // The checks go from general to particular: a connected station for every item, then its DR
  // capability for items 1 and 2, then the set-up. The first two explain a refusal with a message.
  if (!ShellHooksInUse().HasTsConnection()) {
    ShowMessageById(5935, MB_OK);
    return true;
  }
  if (item <= 2 && !services.TsIsDRCapable()) {
    ShowMessageById(15474, MB_OK);
    return true;
  }
  if (!EnsureTsSetUp(this)) return true;
  // The two scans stop when the station cannot be prepared. Item 3 sets the measure method instead
  // and does not look at the result.
  if (item <= 2) {
    if (RunOp(Op::PrepareTsForScanning, this) == 0) return true;
  } else {
    RunOp(Op::SetGnssMeasureMethod, this, 6);
  }
  if (!services.TsStationPointValid()) return true;
  constexpr FSFUNCTION kScans[] = {FSF_STOCKPILE_SCAN, FSF_PROFILE_SCAN, FSF_POINT_MONITORING};
  // The range check at the top keeps the index within 0 to 2.
  RunFieldFunction(this, kScans[item - 1]);
  return true;
}

void CFSScanningMenuDlg::OnCancel() {
  // Sent before the base class closes the dialog, while this window can still serve as the parent.
  if (ShellHooksInUse().HasTsConnection()) RunOp(Op::ResetTsEdmMode, this);
  CFSFunctionMenuDlg::OnCancel();
}

// ---- computations ------------------------------------------------------------------------------------

FSCogoMenuDlg::FSCogoMenuDlg() { SetUp(5673, {6610, 7294, 5091, 7127, 15470}); }

bool FSCogoMenuDlg::OnItem(int item) {
  if (item < 1 || item > 5) return false;
  AutoDetectPause pause;
  if (!EnsureWorkOrderOpen(kOpenWorkOrderAskText)) return true;
  constexpr FSFUNCTION kFunctions[] = {FSF_VOLUME_EDIT, FSF_REVIEW_DESIGN_FEATURES, FSF_DISTANCE_AND_AREA,
                                       FSF_CREATE_POINTS};
  if (item <= 4) {
    // Dispatched directly because this menu may itself be running as FSF_COGO_MENU. Run would then
    // only queue the item together with the menu instead of starting it now.
    DispatchFieldFunction(this, kFunctions[item - 1]);
  } else {
    // Items 1 to 4 get their block from the runner's table. This operation is not in that table,
    // so the position is blocked here until it returns.
    MapPositionBlock block(this);
    RunOp(Op::KeyInRoad, this);
  }
  // A function asked for meanwhile starts once the operator leaves the menu; until then the
  // menu only repaints.
  if (FunctionRunner().IsChainPending()) CFSExpandableAutoMenuDlg::OnOK();
  return true;
}

// ---- settings ----------------------------------------------------------------------------------------

CFSSettingsMenuDlg::CFSSettingsMenuDlg() { SetUp(5775, {5115, 6508, 15303, 5946, 5116, 5119, 6477, 6478}); }

bool CFSSettingsMenuDlg::OnItem(int item) {
  // Items 2 and 3 are answered before the pause is made, so the detectors keep running while those
  // menus are open.
  switch (item) {
    case 2: ShowGnssSettingsMenu(); return true;
    case 3: ShowInternetSettingsMenu(this); return true;
    default: break;
  }
  if (item < 1 || item > 8) return false;
  // Item 7 alone waits until the detectors' probes are idle.
  AutoDetectPause pause(item == 7);
  switch (item) {
    case 1: {
      CFSFormatSettings formats(this, false);
      formats.DoModal();
      break;
    }
    case 4:
      if (!EnsureWorkOrderOpen(kWorkOrderNeededText)) break;
      // The distance corrections follow only when the tolerances were closed with IDOK.
      if (RunOp(Op::TsSetupTolerances, this) == IDOK) RunOp(Op::DistanceCorrections, this);
      break;
    case 5: {
      CFSStakeoutMenuDlg stakeSettings;
      stakeSettings.DoModal();
      break;
    }
    case 6: {
      CFSDataOutputOptsDlg output;
      output.DoModal();
      break;
    }
    case 7: RunOp(Op::SerialPositionOutput, this); break;
    case 8: RunOp(Op::RadioBaudRate, this); break;
  }
  return true;
}

// ---- stakeout settings -------------------------------------------------------------------------------

CFSStakeoutMenuDlg::CFSStakeoutMenuDlg() { SetUp(15033, {6633, 6634, 15035, 6340, 6324, 93}); }

bool CFSStakeoutMenuDlg::OnItem(int item) {
  constexpr Op kDialogs[] = {Op::StakePlacement, Op::StakeGradeMarking, Op::CatchPointMarks,
                             Op::GradeTolerances, Op::TsAutoAim,        Op::FeatureMarks};
  if (item < 1 || item > 6) return false;
  // The table stands in the order of the menu's texts: item 4 runs kDialogs[3], the grade
  // tolerances.
  RunOp(kDialogs[item - 1], this);
  return true;
}

bool CFSStakeoutMenuDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == 'T' && CtrlHeld()) {
    CFSDefineSlopeDisplaySettingsDlg slopes;
    slopes.DoModal();
    // The key ends here and does not reach the base class.
    return true;
  }
  return CFSFunctionMenuDlg::OnKey(key, repeat, flags);
}

// ---- export and import -------------------------------------------------------------------------------

CFSExportImportDataMenuDlg::CFSExportImportDataMenuDlg() { SetUp(6085, {5098, 8131, 8132, 88, 89}); }

bool CFSExportImportDataMenuDlg::OnItem(int item) {
  switch (item) {
    case 1:
      if (!EnsureWorkOrderOpen(kWorkOrderNeededText)) return true;
      RunOp(Op::CreateDesignFromMeasuredData, this);
      RunOp(Op::ZoomToExtents, this);
      return true;
    case 2: {
      CFSExportToDorvikMenuDlg menu;
      menu.DoModal();
      return true;
    }
    case 3:
      if (EnsureWorkOrderOpen(kWorkOrderNeededText) && RunOp(Op::ExportPointsToCsv, this) != 0)
        ShowMessageById(8133, MB_OK);
      return true;
    case 4: {
      CFSEmailMenuDlg menu;
      menu.DoModal();
      return true;
    }
    case 5: {
      CFSSyncVLTMenuDlg menu;
      menu.DoModal();
      // Set however the cloud menu was left, Cancel included. The work-order menu reads it once
      // DoModal has returned.
      m_closeParent = true;
      EndDialog(IDCANCEL);
      return true;
    }
    default: return false;
  }
}

// ---- machine-control export --------------------------------------------------------------------------

CFSExportToDorvikMenuDlg::CFSExportToDorvikMenuDlg() { SetUp(8131, {6087, 6402, 6086}); }

bool CFSExportToDorvikMenuDlg::OnItem(int item) {
  // The folder is read when the message is shown, which is after the save.
  auto saved = [] {
    CString text;
    text.Format(LoadResString(6404).GetString(), MenuServicesInUse().SavedDesignFolder().GetString());
    ShowMessage(text.GetString(), MB_OK);
  };
  switch (item) {
    case 1:
      if (EnsureWorkOrderOpen(kWorkOrderNeededText) && RunOp(Op::MemoryCardDesignSave, this) != 0) saved();
      return true;
    case 2:
      // Unlike its two neighbours, this item does not ask for an open work order.
      if (RunOp(Op::MemoryCardDesignCopySave, this) != 0) saved();
      return true;
    case 3:
      if (EnsureWorkOrderOpen(kWorkOrderNeededText) && RunOp(Op::ExportMachineConfiguration, this) != 0)
        ShowMessageById(6405, MB_OK);
      return true;
    default: return false;
  }
}

// ---- cloud synchronisation ---------------------------------------------------------------------------

CFSSyncVLTMenuDlg::CFSSyncVLTMenuDlg() {
  SetTitleById(this, 89);
  const bool workOrder = WorkOrderOpen();
  // Without a work order these two are disabled rather than left out, so the three texts below
  // stay items 3, 4 and 5 as OnItem expects.
  Add(111, workOrder);
  Add(112, workOrder);
  for (int text : {90, 91, 92}) Add(text);
}

bool CFSSyncVLTMenuDlg::OnItem(int item) {
  constexpr Op kChoices[] = {Op::ChooseSyncWorkOrder, Op::ChooseSyncDesign, Op::ChooseSyncFolder};
  if (item < 1 || item > 5) return false;
  if (item == 5) {
    RunOp(Op::CloudSettings, this);
    return false;  // then the base handling
  }
  // Item 2, for example, runs kChoices[1] and, unless that gives 0, synchronises with the argument
  // 2. Item 4 has no choice to make; testing it first also keeps the index inside the three
  // entries. The menu closes even after a cancelled choice.
  if (item == 4 || RunOp(kChoices[item - 1], this) != 0) RunOp(Op::SyncFolder, this, item);
  EndDialog(IDCANCEL);
  return true;
}

// ---- e-mail ------------------------------------------------------------------------------------------

CFSEmailMenuDlg::CFSEmailMenuDlg() { SetUp(88, {7378, 15237, 15305}); }

bool CFSEmailMenuDlg::OnItem(int item) {
  constexpr Op kOperations[] = {Op::SendEmail, Op::EmailInbox, Op::EmailSettings};
  if (item < 1 || item > 3) return false;
  // The result is not looked at, and the menu stays open for another choice.
  RunOp(kOperations[item - 1], this);
  return true;
}

}  // namespace marvek::shell
