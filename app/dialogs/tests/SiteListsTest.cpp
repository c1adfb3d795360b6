#include "app/dialogs/SiteLists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/dialogs/tests/SiteDialogTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "platform/core/app/MessageBoxTypes.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using Names = std::vector<std::u16string>;

// Sites "Road" (work orders and designs, one with a surface file), "bridge" (a calibration, no
// work orders) and "Pit" (only the internal work order).
class SiteListsTest : public marvek::testing::SiteDialogTest {
 protected:
  SiteListsTest() {
    MakeFolders({"Road/Work Orders/Job1", "Road/Work Orders/Job10", "Road/Work Orders/Basic Mode Internal WO",
                 "Road/Designs/Top", "Road/Designs/Base", "bridge", "Pit/Work Orders/Basic Mode Internal WO"});
    WriteFile(root / "Road/Designs/Top/model.GXR", "x");
    WriteFile(root / "Road/Designs/Top/lines.dxf", "x");
    WriteFile(root / "bridge/site.dc", "x");
  }
};

// ---- sites ----

TEST_F(SiteListsTest, TheSiteListSelectsThePresetAndGivesTheChoice) {
  CSelectProjectDlg dialog;
  dialog.m_site = u"ro";
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(Items(d.Control(1799)), (Names{u"bridge", u"Pit", u"Road"}));
    EXPECT_EQ(Selected(d.Control(1799)), u"Road");
    EXPECT_EQ(d.Text(1007), Text(5144));
    EXPECT_TRUE(d.Visible(2464));
    Choose(d, 1799, 1);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_site, CString(u"Pit"));
}

TEST_F(SiteListsTest, TheSiteListRefusesWhatItsFlagsRequire) {
  struct Case {
    const char* what;
    int row;  // -1: nothing selected
    BYTE workOrders, calibration;
    int refusal;
  } cases[] = {
      {"nothing chosen", -1, 0, 0, 5490},
      {"a site without work orders", 0, 1, 0, 5491},
      {"only the internal work order", 1, 1, 0, 5491},
      {"a site without calibration", 2, 0, 1, 15489},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSelectProjectDlg dialog;
    dialog.m_requireWorkOrders = c.workOrders;
    dialog.m_requireCalibration = c.calibration;
    driver.AnswerMessageBoxes({IDOK})
        .Then([&c](DialogDriver& d) {
          ::SendMessage(d.Control(1799), LB_SETCURSEL, static_cast<WPARAM>(c.row), 0);
          PressOk(d);
        })
        .Then([](DialogDriver& d) { PressCancel(d); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    ASSERT_FALSE(driver.messageBoxTexts().empty());
    EXPECT_EQ(driver.messageBoxTexts().back(), Text(c.refusal));
  }
  CSelectProjectDlg accepted;
  accepted.m_requireWorkOrders = 1;
  accepted.m_requireCalibration = 0;
  accepted.m_site = u"Road";
  driver.Then([](DialogDriver& d) { PressOk(d); });
  EXPECT_EQ(RunDialog(accepted), IDOK);
  EXPECT_EQ(accepted.m_site, CString(u"Road"));
}

TEST_F(SiteListsTest, ANewSiteIsAddedSelectedAndTaken) {
  services.newName = u"Tunnel";
  CSelectProjectDlg dialog;
  driver.Then([](DialogDriver& d) { d.Tap(2464); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_site, CString(u"Tunnel"));
  EXPECT_THAT(services.calls, ElementsAre("RunNewSiteWizard"));

  services.newName.Empty();
  CSelectProjectDlg cancelled;
  driver.Then([](DialogDriver& d) { d.Tap(2464); })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.FocusId(), 1799);
        PressCancel(d);
      });
  EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
}

TEST_F(SiteListsTest, WithoutTheNewSiteButtonThePromptSaysSo) {
  CSelectProjectDlg dialog;
  dialog.m_hideNewSite = 1;
  driver.Then([](DialogDriver& d) {
    EXPECT_FALSE(d.Visible(2464));
    EXPECT_EQ(d.Text(1007), Text(5145));
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

// ---- work orders ----

TEST_F(SiteListsTest, TheWorkOrderListShowsTheSitesWorkOrdersWithoutTheInternalOne) {
  CSelectWorkOrderDlg dialog;
  dialog.m_site = u"road";
  dialog.m_workOrder = u"job1";
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Text(1995), CString(u"road"));
    EXPECT_EQ(Items(d.Control(2456)), (Names{u"Job1", u"Job10"}));
    EXPECT_EQ(Selected(d.Control(2456)), u"Job1");
    Choose(d, 2456, 1);
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_workOrder, CString(u"Job10"));
}

TEST_F(SiteListsTest, WithoutASiteTheLastOpenSiteIsTakenElseAnotherIsAskedFor) {
  gAllSites.General.LastOpenSite = u"Road";
  {
    CSelectWorkOrderDlg dialog;
    driver.Then([](DialogDriver& d) {
      EXPECT_EQ(Items(d.Control(2456)), (Names{u"Job1", u"Job10"}));
      PressCancel(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  gAllSites.General.LastOpenSite = u"Gone";
  {
    // The site list opens at once; choosing a site without work orders is refused, Road is taken.
    CSelectWorkOrderDlg dialog;
    driver.AnswerMessageBoxes({IDOK})
        .Then([](DialogDriver& d) {
          EXPECT_FALSE(d.Visible(2464)) << "the other-site list has no new-site button";
          ::SendMessage(d.Control(1799), LB_SETCURSEL, 0, 0);  // bridge
          PressOk(d);
        })
        .Then([](DialogDriver& d) {
          ::SendMessage(d.Control(1799), LB_SETCURSEL, 2, 0);  // Road
          PressOk(d);
        })
        .Then([](DialogDriver& d) {
          EXPECT_EQ(d.Text(1995), CString(u"Road"));
          PressOk(d);
        });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(BoxIds({5491}), std::vector<int>{5491});
    EXPECT_EQ(dialog.m_site, CString(u"Road"));
    EXPECT_EQ(dialog.m_workOrder, CString(u"Job1"));
  }
  {
    CSelectWorkOrderDlg dialog;
    driver.Then([](DialogDriver& d) { PressCancel(d); });  // the site list
    EXPECT_EQ(RunDialog(dialog), IDCANCEL) << "no site: the work-order list is cancelled";
  }
  gAllSites.General.LastOpenSite.Empty();
}

TEST_F(SiteListsTest, DeletingAWorkOrderAsksFirst) {
  CSelectWorkOrderDlg dialog;
  dialog.m_site = u"Road";
  driver.AnswerMessageBoxes({IDNO, IDYES, IDOK})
      .Then([](DialogDriver& d) {
        Choose(d, 2456, 1);
        ::PostMessage(d.Dialog(), WM_COMMAND, CSelectWorkOrderDlg::kCmdDelete, 0);
      })
      .Then([this](DialogDriver& d) {
        EXPECT_TRUE(fs::exists(root / "Road/Work Orders/Job10")) << "No keeps it";
        ::PostMessage(d.Dialog(), WM_COMMAND, CSelectWorkOrderDlg::kCmdDelete, 0);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(Items(d.Control(2456)), (Names{u"Job1"}));
        PressCancel(d);
      });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_FALSE(fs::exists(root / "Road/Work Orders/Job10"));
  EXPECT_EQ(BoxIds({5485, 5488}), (std::vector<int>{5485, 5485, 5488}));
}

TEST_F(SiteListsTest, DeletingTheOpenWorkOrderClosesTheSiteFirst) {
  WriteFile(root / "Road/Site.ini", "[Units]\r\n");
  CFSDocument document;
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job1", false));
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  CSelectWorkOrderDlg dialog;
  dialog.m_site = u"ROAD";
  dialog.m_workOrder = u"Job1";
  driver.AnswerMessageBoxes({IDYES, IDOK}).Then([](DialogDriver& d) {
    ::PostMessage(d.Dialog(), WM_COMMAND, CSelectWorkOrderDlg::kCmdDelete, 0);
  }).Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(BoxIds({5487, 5488}), (std::vector<int>{5487, 5488}));
  EXPECT_TRUE(document.GetSiteName().IsEmpty());
  EXPECT_FALSE(fs::exists(root / "Road/Work Orders/Job1"));
}

TEST_F(SiteListsTest, DeleteAndOkWithoutAChoiceAreRefused) {
  MakeFolders({"Empty/Work Orders"});
  CSelectWorkOrderDlg dialog;
  dialog.m_site = u"Empty";
  driver.AnswerMessageBoxes({IDOK, IDOK})
      .Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, CSelectWorkOrderDlg::kCmdDelete, 0); })
      .Then([](DialogDriver& d) { PressOk(d); })
      .Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(BoxIds({5492}), (std::vector<int>{5492, 5492}));
}

// ---- designs ----

TEST_F(SiteListsTest, TheDesignPageKeepsEachTabsChoiceAndItemZeroMeansNone) {
  CSelectDesignDlg dialog;
  dialog.m_site = u"Road";
  dialog.m_topDesign = u"top";
  dialog.m_subDesign = u"Gone";
  driver.Then([](DialogDriver& d) {
          EXPECT_EQ(Items(d.Control(2457)), (Names{Text(7291).GetString(), u"Base", u"Top"}));
          EXPECT_EQ(Selected(d.Control(2457)), u"Top");
          TapTab(d, 1146, 1);
        })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Selection(1146), 1);
        EXPECT_EQ(Selected(d.Control(2457)), Text(7291).GetString()) << "a design that is gone is cleared";
        Choose(d, 2457, 1);
        TapTab(d, 1146, 0);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(Selected(d.Control(2457)), u"Top");
        Choose(d, 2457, 0);
        PressOk(d);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(dialog.m_topDesign.IsEmpty());
  EXPECT_EQ(dialog.m_subDesign, CString(u"Base"));
}

TEST_F(SiteListsTest, TheNewDesignButtonIsOnlyInTheStandardMode) {
  for (int mode : {0, 1, 2}) {
    services.userMode = mode;
    services.newName = u"Pad";
    CSelectDesignDlg dialog;
    dialog.m_site = u"Road";
    dialog.m_currentTab = 1;
    driver.Then([mode](DialogDriver& d) {
      EXPECT_EQ(d.Visible(2467), mode == 2) << mode;
      EXPECT_EQ(d.Selection(1146), 1);
      if (mode == 2) d.Tap(2467);
    }).Then([](DialogDriver& d) { PressOk(d); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(dialog.m_subDesign, mode == 2 ? CString(u"Pad") : CString());
  }
  EXPECT_THAT(services.calls, ElementsAre("CreateNewDesign Road"));
}

TEST(SelectDesignPage, AnotherSiteClearsTheDesigns) {
  CSelectDesignDlg page;
  page.SetDesignPageSite(u"Road");
  page.m_topDesign = u"Top";
  page.m_subDesign = u"Base";
  page.SetDesignPageSite(u"Road");
  EXPECT_EQ(page.m_topDesign, CString(u"Top"));
  page.SetDesignPageSite(u"road");
  EXPECT_TRUE(page.m_topDesign.IsEmpty());
  EXPECT_TRUE(page.m_subDesign.IsEmpty());
  EXPECT_EQ(page.m_site, CString(u"road"));
}

TEST_F(SiteListsTest, ASingleDesignComesFromTheDocumentsSiteOrAnotherWithDesigns) {
  // No site open: the site list asks at once; bridge has no designs (13002), then Road.
  CFSSelectSingleDesignDlg dialog;
  dialog.m_design = u"Ba";
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Text(1007), Text(13003));
        ::SendMessage(d.Control(1799), LB_SETCURSEL, 0, 0);  // bridge
        PressOk(d);
      })
      .Then([](DialogDriver& d) {
        ::SendMessage(d.Control(1799), LB_SETCURSEL, 2, 0);  // Road
        PressOk(d);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Text(1995), CString(u"Road"));
        EXPECT_EQ(Items(d.Control(2457)), (Names{u"Base", u"Top"}));
        EXPECT_EQ(Selected(d.Control(2457)), u"Base");
        PressOk(d);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(BoxIds({13002}), std::vector<int>{13002});
  EXPECT_EQ(dialog.m_design, CString(u"Base"));
}

TEST_F(SiteListsTest, ADesignToCopyNeedsASurfaceFile) {
  MakeFolders({"Flat/Designs/Plan"});
  WriteFile(root / "Flat/Site.ini", "[Units]\r\n");
  CFSDocument document;
  ASSERT_TRUE(document.OpenSite(u"Flat", CString(), CString(), CString(), false));
  CSelectDesignToCopyDlg dialog;
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        ::SendMessage(d.Control(1799), LB_SETCURSEL, 3, 0);  // Road
        PressOk(d);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(Items(d.Control(2457)), (Names{u"Top"})) << "only designs with a surface file";
        EXPECT_EQ(Selected(d.Control(2457)), u"<none>") << "no preset";
        Choose(d, 2457, 0);
        PressOk(d);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(BoxIds({13010}), std::vector<int>{13010});
  EXPECT_EQ(dialog.m_design, CString(u"Top"));
  CString surface, drawing = u"kept";
  dialog.GetDesignFiles(surface, drawing);
  EXPECT_EQ(surface, marvek::PathToCString(root / "Road/Designs/Top/model.GXR"));
  EXPECT_EQ(drawing, marvek::PathToCString(root / "Road/Designs/Top/lines.dxf"));
}

TEST_F(SiteListsTest, CancellingTheSiteChoiceCancelsTheSingleDesign) {
  CFSSelectSingleDesignDlg dialog;
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

// ---- web-service variants ----

TEST_F(SiteListsTest, WebServiceTabsMergeTheLocalAndTheServicesNames) {
  MakeFolders({"Road2"});
  CStringArray web;
  for (const char16_t* name : {u"Road", u"ROAD2", u"Quarry"}) web.Add(name);
  CSelectVLTProjectDlg dialog;
  dialog.SetWebServiceNames(web);
  dialog.m_selected = u"Road";
  driver.Then([](DialogDriver& d) {
          EXPECT_EQ(Items(d.Control(1799)), (Names{u"bridge", u"Pit", u"Road", u"Road2", u"Quarry"}));
          TapTab(d, 2848, 1);
        })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(Items(d.Control(1799)), (Names{u"bridge", u"Pit"}));
        EXPECT_EQ(Selected(d.Control(1799)), u"bridge") << "no match: the first item";
        TapTab(d, 2848, 2);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(Items(d.Control(1799)), (Names{u"Quarry"}));
        PressOk(d);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(dialog.m_selected, CString(u"Quarry"));
}

TEST_F(SiteListsTest, AWebServiceTabSelectsTheExactNameBeforeALongerOne) {
  // Local names come first, then the service's: "Road2" stands before "Road".
  fs::remove_all(root / "Road");
  MakeFolders({"Road2"});
  CStringArray web;
  web.Add(u"Road");
  struct Case {
    const char16_t* preset;
    const char16_t* selected;
  } cases[] = {{u"Road", u"Road"}, {u"road", u"Road"}, {u"Ro", u"Road2"}, {u"X", u"bridge"}};
  for (const Case& c : cases) {
    CSelectVLTProjectDlg dialog;
    dialog.SetWebServiceNames(web);
    dialog.m_selected = c.preset;
    driver.Then([&c](DialogDriver& d) {
      EXPECT_EQ(Items(d.Control(1799)), (Names{u"bridge", u"Pit", u"Road2", u"Road"}));
      EXPECT_EQ(Selected(d.Control(1799)), c.selected) << CString(c.preset).ToUtf8();
      PressCancel(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
}

TEST_F(SiteListsTest, WebServiceWorkOrdersAndDesignsOfASite) {
  CStringArray web;
  web.Add(u"job10");
  web.Add(u"Night");
  CSelectVLTWorkOrderDlg workOrders;
  workOrders.m_site = u"Road";
  workOrders.SetWebServiceNames(web);
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Text(1995), CString(u"Road"));
        EXPECT_EQ(Items(d.Control(2456)), (Names{u"Job1", u"Job10", u"Night"}));
        TapTab(d, 2848, 1);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(Items(d.Control(2456)), (Names{u"Job1"}));
        ::SendMessage(d.Control(2456), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        PressOk(d);
      })
      .Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_EQ(RunDialog(workOrders), IDCANCEL);
  EXPECT_EQ(BoxIds({5492}), std::vector<int>{5492});

  CSelectVLTDesignDlg designs;
  designs.m_site = u"Road";
  designs.SetWebServiceNames(web);
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(Items(d.Control(2457)), (Names{u"Base", u"Top", u"job10", u"Night"}));
    PressOk(d);
  });
  EXPECT_EQ(RunDialog(designs), IDOK);
  EXPECT_EQ(designs.m_selected, CString(u"Base"));
}

// ---- screenshots ----

TEST_F(SiteListsTest, SiteListsScreenshot) {
  marvek::ui::SetTestFontMode(false);
  CSelectProjectDlg sites;
  sites.m_site = u"Road";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "site-list.png");
    PressCancel(d);
  });
  RunDialog(sites);
  CSelectWorkOrderDlg workOrders;
  workOrders.m_site = u"Road";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "work-order-list.png");
    PressCancel(d);
  });
  RunDialog(workOrders);
  CSelectDesignDlg designs;
  designs.m_site = u"Road";
  designs.m_topDesign = u"Top";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "design-page.png");
    PressCancel(d);
  });
  RunDialog(designs);
  CStringArray web;
  web.Add(u"Quarry");
  CSelectVLTProjectDlg webSites;
  webSites.SetWebServiceNames(web);
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "web-site-list.png");
    PressCancel(d);
  });
  RunDialog(webSites);
  web.Add(u"Night shift");
  CSelectVLTWorkOrderDlg webWorkOrders;
  webWorkOrders.m_site = u"Road";
  webWorkOrders.SetWebServiceNames(web);
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "web-work-order-list.png");
    PressCancel(d);
  });
  RunDialog(webWorkOrders);
  CSelectVLTDesignDlg webDesigns;
  webDesigns.m_site = u"Road";
  webDesigns.SetWebServiceNames(web);
  driver.Then([this](DialogDriver& d) {
    TapTab(d, 2848, 2);
    Screenshot(d, "web-design-list.png");
    PressCancel(d);
  });
  RunDialog(webDesigns);
  WriteFile(root / "Road/Site.ini", "[Units]\r\n");
  CFSDocument document;
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), CString(), false));
  CFSSelectSingleDesignDlg design;
  design.m_design = u"Top";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "single-design.png");
    PressCancel(d);
  });
  RunDialog(design);
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
