#pragma once
// The view of an opened work order as the map screen: the map dialog with the work order's bar
// (site, work order, designs) on top, the site's design drawing, points and scale bar on the
// plan, zoomed to the site; the arrow keys pan, Shift with up and down zooms. OK goes on (its
// text as asked), Cancel gives the work order up unless it is hidden.

#include "app/modes/map/MapDlg.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/dialogs/WorkOrders.h"

class CFSWorkOrderMapDlg : public CFSMapDlg {
 public:
  explicit CFSWorkOrderMapDlg(const marvek::WorkOrderView& view, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  CFSProjectInfoBar m_infoBar;

 private:
  unsigned m_okTextId;
  bool m_hideCancel;
};

// Shows the view modally; true for OK.
bool RunWorkOrderMapView(const marvek::WorkOrderView& view);
