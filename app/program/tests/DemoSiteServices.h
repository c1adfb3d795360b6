#pragma once
// The services a program test on the demo site runs the program's assembly with: the program's
// document services rooted in the tests' data folder, and the operator's mode as start-up answers
// it for the demo's operator.

#include "app/dialogs/SiteDialogServices.h"
#include "app/fieldwork/FieldWorkDlg.h"
#include "app/fieldwork/FieldWorkMode.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/program/ProgramServices.h"
#include "app/stakeout/SurfaceStakeout.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

// The program's document services with TempDir()/data as the data root (WriteDemoSite's).
class DemoRootServices : public marvek::program::ProgramDocumentServices {
 public:
  CString GetDataRootFolder() override { return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/"; }
};

// The standard operator's mode (2) unless a case logs the basic-mode operator (1) on.
class StandardOperator : public marvek::ChainedSiteDialogServices {
 public:
  int UserMode() override { return mode; }
  int mode = 2;
};

// What the field-work screens leave for the next one while the program runs (the value bars they
// showed, surface stakeout's and the cut/fill display's among them, the basic mode last used):
// kept from before a test's screens and put back after them, so that the next case's screens open
// as they would have without it.
class RememberedFieldScreens {
 public:
  RememberedFieldScreens() {
    CFSFieldWorkMode::GetRememberedValueBars(m_modeBars[0], m_modeBars[1]);
    CFSFieldWorkDlg::GetRememberedValueBars(m_dialogBars[0], m_dialogBars[1]);
    for (int set = 0; set < 2; ++set) CFSStakeoutSurfaceMode::GetRememberedBars(set, m_surfaceBars[set][0], m_surfaceBars[set][1]);
  }
  ~RememberedFieldScreens() {
    CFSFieldWorkMode::SetRememberedValueBars(m_modeBars[0], m_modeBars[1]);
    CFSFieldWorkDlg::SetRememberedValueBars(m_dialogBars[0], m_dialogBars[1]);
    for (int set = 0; set < 2; ++set) CFSStakeoutSurfaceMode::SetRememberedBars(set, m_surfaceBars[set][0], m_surfaceBars[set][1]);
    gAllSites.General.LastBasicMode = m_lastBasicMode;
  }
  RememberedFieldScreens(const RememberedFieldScreens&) = delete;
  RememberedFieldScreens& operator=(const RememberedFieldScreens&) = delete;

 private:
  int m_modeBars[2] = {-1, -1};
  int m_dialogBars[2] = {-1, -1};
  int m_surfaceBars[2][2] = {{-1, -1}, {-1, -1}};
  int m_lastBasicMode = gAllSites.General.LastBasicMode;
};
