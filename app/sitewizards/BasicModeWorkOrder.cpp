/*
 * Brings the basic mode into a usable work order with as few questions as possible.
 * StartBasicModeWorkOrder first tries ReopenLastBasicWorkOrder, then opens the internal work order
 * of the remembered or a newly picked site and passes the outcome to RunBasicModeSiteMenu. The
 * menu and the reopening can both call ChooseSiteForBasicMode, which starts the whole sequence
 * again, so the calls nest once for each site picked. LastOpenSite and LastOpenBasicWO carry the
 * choice from one start to the next and must be set before it.
 */
#include "app/sitewizards/BasicModeWorkOrder.h"

#include <cerrno>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/shell/startup/Startup.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/dialogs/SiteLists.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "common/files/IniFile.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/ui/UiKernel.h"

namespace marvek {
namespace {

BasicModeServices& Defaults() {
  static BasicModeServices defaults;
  return defaults;
}
BasicModeServices* g_services = nullptr;

}  // namespace

BasicModeServices::~BasicModeServices() = default;

bool BasicModeServices::SwitchOperator() {
  NoteDefaultRan("BasicModeServices::SwitchOperator");
  shell::CFSProgram* program = shell::CurrentProgram();
  return program != nullptr && program->ChangeOperator();
}

int BasicModeServices::UserMode() {
  NoteDefaultRan("BasicModeServices::UserMode");
  return SiteDialogServicesInUse().UserMode();
}

BasicModeServices& BasicModeServicesInUse() { return g_services ? *g_services : Defaults(); }

// The result is null when the defaults were in use; handing it back later restores them.
BasicModeServices* SetBasicModeServices(BasicModeServices* services) {
  BasicModeServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek

namespace {

constexpr int kStandardMode = 2;
constexpr int kAcceptsNoCoordinateSystem = 1;
constexpr int kWarningSound = 6;
constexpr char16_t kApplicationName[] = u"Marvek";
constexpr char16_t kNoDesign[] = u"---";

enum : int { kItemChooseSite = 1, kItemChangeOperator = 2 };

marvek::BasicModeServices& Services() { return marvek::BasicModeServicesInUse(); }

CString Formatted(int textId, const CString& first) {
  CString text;
  text.Format(LoadResString(static_cast<unsigned>(textId)), first.GetString());
  return text;
}

// Text 7285: the site and the two designs, each "---" unless `shown`.
void Announce(const CString& site, const CString& top, bool topShown, const CString& sub, bool subShown) {
  CString text;
  text.Format(LoadResString(IDS_BASIC_OPENED), site.GetString(), (topShown ? top : CString(kNoDesign)).GetString(),
              (subShown ? sub : CString(kNoDesign)).GetString());
  ShowMessage(text, MB_OK);
}

// Must be asked before OpenSite, while the document still names the site used so far. A document
// without a site counts as changed; "North" against "NORTH" does not.
bool SiteChanged(const CFSDocument& document, const CString& site) {
  return document.GetSiteName().IsEmpty() || document.GetSiteName().CompareNoCase(site) != 0;
}

// A file that is not there is as good as removed: Unlink then gives -ENOENT, which is negative but
// still yields true.
bool RemoveIfPresent(const CString& path) {
  const int result = marvek::CurrentFileOps().Unlink(path.ToUtf8());
  return result >= 0 || result == -ENOENT;
}

}  // namespace

bool StartBasicModeWorkOrder(bool announce) {
  CStringArray sites;
  ListSites(sites);
  if (sites.GetSize() == 0) {
    // Until the standard mode, or the program is asked to end (every dialog then ends at once).
    while (Services().UserMode() != kStandardMode && !marvek::ui::IsQuitPosted()) {
      ShowMessageById(IDS_BASIC_NO_SITES, MB_OK);
      Services().SwitchOperator();
    }
    return false;
  }
  if (ReopenLastBasicWorkOrder(announce)) return true;

  CString site = gAllSites.General.LastOpenSite;
  if (site.IsEmpty() || !SiteExists(site)) {
    // Chosen once, before the loop, so the operator sees the same reason again after each
    // cancelled list.
    const CString text = site.IsEmpty() ? LoadResString(IDS_BASIC_NO_LAST_SITE) : Formatted(IDS_BASIC_LAST_SITE_GONE, site);
    for (;;) {
      ShowMessage(text, MB_OK);
      CSelectProjectDlg list;
      list.m_hideNewSite = 1;
      if (list.DoModal() == IDOK) {
        site = list.m_site;
        break;
      }
      // The answer is not used, because the user mode decides: after a change to another
      // basic-mode operator the message and the list come again, while the standard mode ends the
      // start.
      Services().SwitchOperator();
      if (Services().UserMode() == kStandardMode || marvek::ui::IsQuitPosted()) return false;
    }
    // Stored before the site is opened, because the menu's coordinate system prompt takes the
    // site's name from this setting.
    SetSetting(gAllSites.General.LastOpenSite, site);
  }

  CFSDocument* document = GetDocument();
  if (!document) return false;
  const CString workOrder = GetBasicModeWorkOrderName();
  const CString folder = GetWorkOrderFolder(site, workOrder);
  // "Output/" is joined on directly, so the folder must come with its closing slash.
  const CString output = folder + u"Output/";
  // Only these two files go. WorkOrder.ini stays in the folder, so settings that ChangeWorkOrder
  // has just copied there survive the fresh start.
  if (FolderExists(folder)) {
    // A fresh start: the record file and the report of the last start go.
    RemoveIfPresent(output + workOrder + u"-Record.txt");
    RemoveIfPresent(output + workOrder + u"-Report.txt");
  } else if (!document->CreateWorkOrderFolder(site, workOrder)) {
    return false;
  }
  CString top, sub;
  GetWorkOrderDesignFolders(site, workOrder, top, sub);
  const bool siteChanged = SiteChanged(*document, site);
  const bool opened = document->OpenSite(site, top, sub, workOrder, false);
  // A design is named here only when its surface is loaded as well; the announcement after a
  // reopening goes by the names alone.
  if (opened && announce)
    Announce(site, top, !top.IsEmpty() && document->HasDesignSurface(), sub,
             !sub.IsEmpty() && document->HasSecondSurfaceModel());
  return RunBasicModeSiteMenu(siteChanged, opened) && opened;
}

bool ReopenLastBasicWorkOrder(bool announce) {
  const CString site = gAllSites.General.LastOpenSite;
  const CString workOrder = gAllSites.General.LastOpenBasicWO;
  // When either name is empty or no longer exists, the remembered work order is forgotten, so the
  // next start does not try it again.
  if (site.IsEmpty() || workOrder.IsEmpty() || !SiteExists(site) || !WorkOrderExists(site, workOrder)) {
    SetLastOpenBasicWorkOrder(CString());
    return false;
  }
  {
    // The block ends the reader's life before OpenSite runs on the same work order.
    CIniFile ini;
    if (!ini.Open(true, GetWorkOrderFolder(site, workOrder) + u"WorkOrder.ini")) return false;
    // A missing entry reads as 0 and lets the reopening go on. With 3 or 4 the caller turns to the
    // internal work order, and LastOpenBasicWO keeps its value.
    const int closed = ini.GetInt(u"Tracking", u"ClosedState", 0);
    if (closed == 3 || closed == 4) return false;
  }
  CString top, sub;
  GetWorkOrderDesignFolders(site, workOrder, top, sub);
  CFSDocument* document = GetDocument();
  if (!document) return false;
  const bool siteChanged = SiteChanged(*document, site);
  {
    // The block takes the wait dialog down before the announcement and the site check, which may
    // need the operator.
    CWaitDialog wait(Formatted(IDS_BASIC_REOPENING, workOrder), false, 0, 100);
    marvek::SetLoadStatusSuppressed(true);
    const bool opened = document->OpenSite(site, top, sub, workOrder, false);
    // Lifted before the result is looked at; otherwise a failed opening would leave the load
    // status suppressed for later loads.
    marvek::SetLoadStatusSuppressed(false);
    if (!opened) return false;
    marvek::sitedata::WorkOrderOpening opening;
    opening.workOrder = workOrder;
    opening.site = site;
    opening.design = top;
    opening.secondDesign = sub;
    opening.programVersion = marvek::SiteDialogServicesInUse().ProgramVersion();
    ReportWorkOrderOpened(opening);
    SetSetting(gAllSites.General.LastOpenSite, site);
    SetLastOpenBasicWorkOrder(workOrder);
  }
  if (announce) Announce(site, top, !top.IsEmpty(), sub, !sub.IsEmpty());
  if (CheckSiteAfterOpen(siteChanged)) return true;
  // If the operator cancels here, the false result makes StartBasicModeWorkOrder carry on with the
  // internal work order of LastOpenSite.
  return ChooseSiteForBasicMode();
}

bool ChooseSiteForBasicMode() {
  CSelectProjectDlg list;
  list.m_hideNewSite = 1;
  if (list.DoModal() != IDOK) return false;
  // With the name cleared, the new start cannot reopen a work order of the same name at the picked
  // site and goes on to the fresh start.
  SetLastOpenBasicWorkOrder(CString());
  SetSetting(gAllSites.General.LastOpenSite, list.m_site);
  return StartBasicModeWorkOrder(true);
}

bool RunBasicModeSiteMenu(bool siteChanged, bool opened) {
  for (;;) {
    // Fetched anew each round, since a choice in the menu may have changed what is open.
    CFSDocument* document = GetDocument();
    // A null document counts as having no projection. In user mode 0 a site without one leads to
    // the menu even if it opened and passed the check; in user mode 1 the same site is accepted.
    const bool noCoordinateSystem =
        !(document && document->HasProjection()) && Services().UserMode() != kAcceptsNoCoordinateSystem;
    const bool checked = CheckSiteAfterOpen(siteChanged);
    if (!noCoordinateSystem && checked && opened) return true;

    PlayNotifySound(kWarningSound);
    CFSAutoMenuDlg menu;
    menu.SetButtonStyle(false);
    // The coordinate system is blamed only when the site did open; after a failed opening the
    // general text is shown.
    if (opened && noCoordinateSystem) {
      SetTitleById(&menu, IDS_BASIC_NO_COORDINATE_SYSTEM_TITLE);
      menu.SetPrompt(Formatted(IDS_BASIC_NO_COORDINATE_SYSTEM_PROMPT, gAllSites.General.LastOpenSite));
    } else {
      SetTitleById(&menu, IDS_BASIC_SITE_MENU_TITLE);
      SetPromptById(IDS_BASIC_SITE_MENU_PROMPT, &menu);
    }
    AddItemById(&menu, IDS_BASIC_CHOOSE_SITE, true, nullptr, kItemChooseSite);
    menu.AddItem(Formatted(IDS_BASIC_CHANGE_OPERATOR, kApplicationName), true, nullptr, kItemChangeOperator);
    // Its Cancel key stays, so Esc leaves a site that neither item can mend (the only site
    // lacking a coordinate system): the start ends as when the menu does not end with OK.
    if (menu.DoModal() != IDOK) return false;
    if (menu.GetChosenValue() == kItemChooseSite) {
      // The nested start has made its own checks, so the new site is not checked again here. The
      // user mode is, because the operator may have changed to the standard mode on the way.
      if (ChooseSiteForBasicMode()) return Services().UserMode() != kStandardMode;
      if (Services().UserMode() == kStandardMode) return false;
      continue;
    }
    // A real change of operator or mode ends this start; if nothing changed, the menu comes again.
    if (Services().SwitchOperator()) return false;
  }
}
