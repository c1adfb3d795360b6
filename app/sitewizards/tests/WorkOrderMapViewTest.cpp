// The view of an opened work order as the program shows it: the map dialog with the work order's
// bar on top, zoomed to what the site shows, OK with the text asked for and Cancel as asked.

#include "app/sitewizards/WorkOrderMapView.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/tests/FakeMapSite.h"
#include "app/sitewizards/WizardServices.h"
#include "app/sitewizards/tests/WizardTestSupport.h"
#include "app/ui/bars/KeyBar.h"

namespace {

using marvek::ui::DialogDriver;

// Opens the work order view through the services in use and checks the map dialog that results,
// once closed with OK and once with Cancel. The fixture puts a drawing with one polyline behind a
// fake site, hands that site to the global map and fills in the names the bar should show. Each
// test queues its checks with driver.Then before it calls RunWorkOrderView, since the queued step
// runs against the open dialog and presses the key that closes it.
class WorkOrderMapViewTest : public marvek::testing::WizardTest {
 protected:
  WorkOrderMapViewTest() : site(clock) {
    saved = gSite.Display;
    gSite.Display.DrawBackground = true;
    auto line = std::make_unique<CDxfPLine>();
    // The zoom checks rest on these vertices: 900 to 1300 from left to right, 1900 to 2250 from
    // bottom to top.
    line->SetVertices(std::vector<CLocation>{{900, 1900, 0}, {1300, 2250, 0}});
    drawing.ModelSpace().AddEntity(std::move(line));
    site.background = {&drawing};
    GetGlobalMap().SetSiteSource(&site);
    view.site = u"Demo";
    view.workOrder = u"Day 1";
    view.topDesign = u"Plan";
  }
  ~WorkOrderMapViewTest() override {
    // The global map outlives the fixture, so its pointer to the site member is cleared before
    // that member is destroyed.
    GetGlobalMap().SetSiteSource(nullptr);
    gSite.Display = saved;
  }

  marvek::testing::FakeSite site;
  CDxfFile drawing;
  decltype(gSite.Display) saved;
  marvek::WorkOrderView view;
  marvek::WizardSiteDialogServices services;
};

TEST_F(WorkOrderMapViewTest, TheOpenedWorkOrderShowsOnTheMapUnderItsBar) {
  view.okTextId = 5035;
  view.hideCancel = true;
  bool shown = false;
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSWorkOrderMapDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    // A failed ASSERT leaves only the lambda, so shown stays false and the test fails at its end
    // as well.
    ASSERT_NE(dialog, nullptr) << "the work order's view is a map dialog";
    shown = true;
    EXPECT_EQ(dialog->GetTitleBar(), &dialog->m_infoBar);
    EXPECT_EQ(dialog->m_infoBar.m_item.m_site, CString(u"Demo"));
    EXPECT_EQ(dialog->m_infoBar.m_item.m_workOrder, CString(u"Day 1"));
    EXPECT_EQ(dialog->m_infoBar.m_item.m_topDesign, CString(u"Plan"));
    EXPECT_TRUE(dialog->GetKeyBar()->IsOkKeyShown());
    EXPECT_FALSE(dialog->GetKeyBar()->IsCancelKeyShown());
    const Extents2D zoomed = GetGlobalMap().GetVisibleExtents(kPlanView);
    EXPECT_LE(zoomed.left, 900.0 + 1e-6);
    EXPECT_GE(zoomed.right, 1300.0 - 1e-6);
    EXPECT_LE(zoomed.bottom, 1900.0 + 1e-6);
    EXPECT_GE(zoomed.top, 2250.0 - 1e-6);
    // The line is 400 wide, which leaves room for a margin around it.
    EXPECT_LT(zoomed.right - zoomed.left, 2000.0) << "zoomed to the site, not beyond";
    PressOk(d);
  });
  EXPECT_TRUE(marvek::SiteDialogServicesInUse().RunWorkOrderView(view));
  EXPECT_TRUE(shown);
}

TEST_F(WorkOrderMapViewTest, CancelGivesTheWorkOrderUp) {
  driver.Then([&](DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSWorkOrderMapDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetKeyBar()->IsCancelKeyShown());
    PressCancel(d);
  });
  EXPECT_FALSE(marvek::SiteDialogServicesInUse().RunWorkOrderView(view));
}

}  // namespace
