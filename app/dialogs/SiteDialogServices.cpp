/*
 * Keeps the one process-wide pointer through which the site dialogs reach the rest of the program,
 * with a default object standing in while none is installed, and supplies the default answers that
 * need more than an inline body.
 */
#include "app/dialogs/SiteDialogServices.h"

#include "app/dialogs/WorkOrders.h"
#include "app/foundation/util/DefaultRan.h"
#include "platform/core/system/Module.h"

namespace marvek {
namespace {

SiteDialogServices& Defaults() {
  static SiteDialogServices defaults;
  return defaults;
}

SiteDialogServices* g_services = nullptr;

}  // namespace

SiteDialogServices::~SiteDialogServices() = default;

CString SiteDialogServices::ProgramVersion() {
  NoteDefaultRan("SiteDialogServices::ProgramVersion");
  return CString(marvek::ProgramFileVersion());
}

bool SiteDialogServices::RunWorkOrderView(const WorkOrderView& view) {
  NoteDefaultRan("SiteDialogServices::RunWorkOrderView");
  CFSViewWorkOrderDlg dialog;
  dialog.m_infoBar.m_item.m_site = view.site;
  dialog.m_infoBar.m_item.m_workOrder = view.workOrder;
  dialog.m_infoBar.m_item.m_topDesign = view.topDesign;
  dialog.m_infoBar.m_item.m_subDesign = view.subDesign;
  dialog.m_okTextId = view.okTextId;
  dialog.m_hideCancel = view.hideCancel ? 1 : 0;
  return dialog.DoModal() == IDOK;
}

SiteDialogServices& SiteDialogServicesInUse() { return g_services ? *g_services : Defaults(); }

// Handing the returned pointer back later restores the earlier state, null included, so a
// temporary replacement can be undone exactly.
SiteDialogServices* SetSiteDialogServices(SiteDialogServices* services) {
  SiteDialogServices* previous = g_services;
  g_services = services;
  return previous;
}

}  // namespace marvek
