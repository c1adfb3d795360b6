/*
 * Builds the map dialog for one work order, copying the names and key choices out of the view, and
 * reports whether it was left by OK.
 */
#include "app/sitewizards/WorkOrderMapView.h"

#include "app/modes/map/GlobalMap.h"

CFSWorkOrderMapDlg::CFSWorkOrderMapDlg(const marvek::WorkOrderView& view, CWnd* parent)
    : CFSMapDlg(parent), m_okTextId(view.okTextId), m_hideCancel(view.hideCancel) {
  m_infoBar.m_item.m_site = view.site;
  m_infoBar.m_item.m_workOrder = view.workOrder;
  m_infoBar.m_item.m_topDesign = view.topDesign;
  m_infoBar.m_item.m_subDesign = view.subDesign;
  SetTitleBar(&m_infoBar);
}

BOOL CFSWorkOrderMapDlg::OnInitDialog() {
  const BOOL result = CFSMapDlg::OnInitDialog();
  SetWorkOrderViewKeys(*this, m_okTextId, m_hideCancel);
  // The zoom comes first, so that the redraw shows the plan at its new scale.
  GetGlobalMap().ZoomViewToBox(0, nullptr, kPlanView);
  GetGlobalMap().Redraw(kPlanView);
  return result;
}

bool RunWorkOrderMapView(const marvek::WorkOrderView& view) {
  CFSWorkOrderMapDlg dialog(view);
  return dialog.DoModal() == IDOK;
}
