/*
 * Does the work of three blank modes: opening the first work order of the basic mode, changing the
 * work order and changing its design. InstallChangeModeWork registers one function for each mode
 * id, and each function answers with a request: switch to measuring, pop as accepted, or cancel.
 * The alignment, the road item and the design selection are reached through ChangeModeServices,
 * which can be replaced; the work orders themselves go through StartBasicModeWorkOrder.
 */
#include "app/sitewizards/ChangeModes.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/geometry/alignment/Alignment.h"
#include "app/modes/framework/BlankModes.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitewizards/BasicModeWorkOrder.h"
#include "app/sitewizards/DesignSelection.h"

namespace marvek {
namespace {

ChangeModeServices& Defaults() {
  static ChangeModeServices defaults;
  return defaults;
}
ChangeModeServices* g_services = nullptr;

constexpr int kMeasureMode = 4097;
constexpr char16_t kSettingsFile[] = u"WorkOrder.ini";

// The auto-detect threads paused (without waiting) for a scope: one resume on every way out.
class AutoDetectPause {
 public:
  AutoDetectPause() { settings::Hooks().PauseAutoDetect(); }
  ~AutoDetectPause() { settings::Hooks().ResumeAutoDetect(); }
  // A copy would resume a second time for a single pause.
  AutoDetectPause(const AutoDetectPause&) = delete;
  AutoDetectPause& operator=(const AutoDetectPause&) = delete;
};

modes::BlankModeRequest SwitchToMeasuring(CFSBlankMode& mode) {
  mode.ShowWait(CFSBlankMode::kWaitTextId);
  return {modes::kModeCodeRequestSwitch, kMeasureMode};
}

constexpr modes::BlankModeRequest kFailed{modes::kModeCodeCancelModes, 0};

modes::BlankModeRequest OpenInitialWorkOrder(CFSBlankMode& mode) {
  AutoDetectPause pause;
  if (!StartBasicModeWorkOrder(true)) return kFailed;
  return SwitchToMeasuring(mode);
}

// Saves what should outlast the change, closes the open work order, puts its settings where the
// next one will read them, and only then starts the basic work order.
modes::BlankModeRequest ChangeWorkOrder(CFSBlankMode& mode) {
  AutoDetectPause pause;
  ChangeModeServices& services = ChangeModeServicesInUse();
  CFSDocument* document = GetDocument();
  // Both names are copied now because they are needed for the folders after CloseWorkOrder.
  const CString site = document ? document->GetSiteName() : CString();
  const CString workOrder = document ? document->GetWorkOrderName() : CString();
  const CString basic = GetBasicModeWorkOrderName();
  const CString lastSite = gAllSites.General.LastOpenSite;

  ZtRefPtr<CAlignment> alignment;  // the reference is given up on every way out
  bool roadLoaded = false;
  bool haveItem = false;
  int item = 0;
  // Without a document the site is empty, which counts as another site unless LastOpenSite is
  // empty too.
  if (site.CompareNoCase(lastSite) != 0) {
    // Another site: nothing is carried over.
    SetLastOpenBasicWorkOrder(CString());
    CloseWorkOrder();
    if (!WorkOrderExists(lastSite, basic) && document)
      document->CreateWorkOrderFolder(lastSite, gAllSites.General.LastOpenBasicWO);
  } else {
    // Read before the work order closes; the counted reference keeps the alignment alive until it
    // is set again after the start.
    alignment = services.GetWorkingAlignment();
    roadLoaded = services.IsRoadLoaded();
    if (roadLoaded) haveItem = services.GetRoadItem(item);
    const CString last = gAllSites.General.LastOpenBasicWO;
    CloseWorkOrder();
    // The settings go to the work order that StartBasicModeWorkOrder will try first. With "WO-7"
    // remembered, the internal work order's WorkOrder.ini is copied into WO-7; with nothing
    // remembered, the file of the work order just closed is copied into the internal one.
    if (!last.IsEmpty()) {
      if (document) document->CreateWorkOrderFolder(site, last);
      CopyFileKeepTime(GetWorkOrderFolder(site, basic) + kSettingsFile, GetWorkOrderFolder(site, last) + kSettingsFile);
    } else {
      // The internal work order is made when missing, so that the settings (the design among
      // them) have a file to go to.
      if (!WorkOrderExists(site, basic) && document) document->CreateWorkOrderFolder(site, basic);
      CopyFileKeepTime(GetWorkOrderFolder(site, workOrder) + kSettingsFile,
                       GetWorkOrderFolder(site, basic) + kSettingsFile);
    }
  }
  // Started without the announcement. On failure the saved alignment and road item are not set
  // again.
  if (!StartBasicModeWorkOrder(false)) return kFailed;
  if (alignment) services.SetWorkingAlignment(alignment.Get());
  // An item is set only if a road was loaded and the services could name its item; the default
  // services never can, so with them this step is skipped.
  if (roadLoaded && haveItem) services.SetRoadItem(item);
  return SwitchToMeasuring(mode);
}

modes::BlankModeRequest ChangeDesign(CFSBlankMode& mode) {
  AutoDetectPause pause;
  mode.ShowWait(CFSBlankMode::kWaitTextId);
  // The design selection waits for the operator, so the wait cursor is off while it runs.
  mode.SetWaitCursor(false);
  // Nothing comes back from this call, so the mode pops as accepted even when the operator kept
  // the old design. With the default services, 0, 0, 1 means no parent window, no look at the
  // work-order view first, and a choice of both designs.
  ChangeModeServicesInUse().ChangeWorkOrderDesign(0, 0, 1);
  mode.SetWaitCursor(true);
  return {modes::kModeCodeRequestPop, modes::kModeResultAccepted};
}

}  // namespace

ChangeModeServices::~ChangeModeServices() = default;
// The empty reference makes ChangeWorkOrder leave out SetWorkingAlignment.
ZtRefPtr<CAlignment> ChangeModeServices::GetWorkingAlignment() {
  NoteDefaultRan("ChangeModeServices::GetWorkingAlignment");
  return {};
}
void ChangeModeServices::SetWorkingAlignment(CAlignment* alignment) {
  NoteDefaultRan("ChangeModeServices::SetWorkingAlignment");
  (void)alignment;
}
bool ChangeModeServices::IsRoadLoaded() {
  NoteDefaultRan("ChangeModeServices::IsRoadLoaded");
  const CFSDocument* document = GetDocument();
  return document && document->IsRoadLoaded();
}
bool ChangeModeServices::GetRoadItem(int& item) {
  NoteDefaultRan("ChangeModeServices::GetRoadItem");
  (void)item;
  return false;
}
void ChangeModeServices::SetRoadItem(int item) {
  NoteDefaultRan("ChangeModeServices::SetRoadItem");
  (void)item;
}
void ChangeModeServices::ChangeWorkOrderDesign(int parent, int showWorkOrder, int option) {
  NoteDefaultRan("ChangeModeServices::ChangeWorkOrderDesign");
  (void)parent;  // the mode has no window of its own to give
  SelectDesign(nullptr, showWorkOrder != 0, option != 0);
}

ChangeModeServices& ChangeModeServicesInUse() { return g_services ? *g_services : Defaults(); }

// The services are not owned, so they must live until others are set; null brings back the
// defaults.
ChangeModeServices* SetChangeModeServices(ChangeModeServices* services) {
  ChangeModeServices* previous = g_services;
  g_services = services;
  return previous;
}

void InstallChangeModeWork() {
  modes::SetBlankModeWork(CFSOpenInitialWorkOrderBasicMode::kModeId, &OpenInitialWorkOrder);
  modes::SetBlankModeWork(CFSChangeWorkOrderMode::kModeId, &ChangeWorkOrder);
  modes::SetBlankModeWork(CFSChangeDesignMode::kModeId, &ChangeDesign);
}

void RemoveChangeModeWork() {
  // These must be the same ids that InstallChangeModeWork registers; one left out here would keep
  // its function after removal.
  for (int id : {CFSOpenInitialWorkOrderBasicMode::kModeId, CFSChangeWorkOrderMode::kModeId,
                 CFSChangeDesignMode::kModeId})
    modes::SetBlankModeWork(id, nullptr);
}

}  // namespace marvek
