/*
 * Runs the map as a modal dialog that shows a work order, with its site and designs in the title
 * bar, and waits for an answer. The constructor takes over the view's values, OnInitDialog applies
 * the key options, and the caller learns only whether OK ended it.
 */
#include "app/sitedata/wizards/WorkOrderMapView.h"

#include "app/foundation/util/AppBasics.h"
#include "app/modes/map/GlobalMap.h"
#include "app/ui/bars/KeyBar.h"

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
  if (CKeyBar* keys = GetKeyBar()) {
    CKeyBar::SetOkKeyText(keys, LoadResString(m_okTextId), false);
    if (m_hideCancel) keys->HideCancelKey();
    // Laid out only after the OK text and the Cancel key are settled.
    keys->Layout();
    keys->Invalidate(TRUE);
  }
  GetGlobalMap().ZoomViewToBox(0, nullptr, kPlanView);
  GetGlobalMap().Redraw(kPlanView);
  return result;
}

bool RunWorkOrderMapView(const marvek::WorkOrderView& view) {
  CFSWorkOrderMapDlg dialog(view);
  return dialog.DoModal() == IDOK;
}
