// The cut/fill display record: the site's section after a reset, the work order's over it, and
// both files written alike.

#include "app/sitedata/document/CutFillModeTolerances.h"

#include <gtest/gtest.h>

#include "common/files/IniFile.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Drives one display record through real ini files in a folder named after the running test. A
// site load resets both values before it reads, a work-order load replaces only the values whose
// keys it finds, and a save writes both values to each open file. Loads therefore have to run site
// first, then work order.
class CutFillModeTolerancesTest : public ::testing::Test {
 protected:
  void Open(CIniFile& file, const char* name, const std::string& text) {
    // A failed ASSERT_TRUE leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_TRUE(file.Open(false, marvek::PathToCString(marvek::testing::WriteFile(folder / name, text))));
  }
  const fs::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  FSCutFillModeTolerances mode;
};

TEST_F(CutFillModeTolerancesTest, AWorkOrderWithoutABeepKeyKeepsTheSites) {
  EXPECT_EQ(mode.GetDisplayMode(), 2);
  EXPECT_TRUE(mode.GetModeBeep());
  CIniFile site, workOrder;
  Open(site, "Site.ini", "[LightbarDefaults]\r\nModeBeep=0\r\n");
  Open(workOrder, "WorkOrder.ini", "[Grade]\r\nDISPLAYMODE=1\r\n");
  // Mode 0 is neither the starting value nor in Site.ini, so the 2 read after the load can only
  // come from its reset.
  mode.SetDisplayMode(0);
  mode.LoadSiteCutFillMode(site);
  EXPECT_EQ(mode.GetDisplayMode(), 2) << "reset first";
  EXPECT_FALSE(mode.GetModeBeep());
  mode.LoadWorkOrderCutFillMode(workOrder);
  EXPECT_EQ(mode.GetDisplayMode(), 1);
  EXPECT_FALSE(mode.GetModeBeep());
  CIniFile closed;
  // A file that was never opened gives no keys, so the work order's mode 1 and the site's silent
  // beep both go back to 2 and true.
  mode.LoadSiteCutFillMode(closed);
  EXPECT_EQ(mode.GetDisplayMode(), 2);
  EXPECT_TRUE(mode.GetModeBeep());
}

TEST_F(CutFillModeTolerancesTest, SavingWritesTheSameValuesToBothOpenFiles) {
  CIniFile site, workOrder, closed;
  ASSERT_TRUE(site.Open(false, marvek::PathToCString(folder / "Site.ini")));
  ASSERT_TRUE(workOrder.Open(false, marvek::PathToCString(folder / "WorkOrder.ini")));
  mode.SetDisplayMode(1);
  mode.SetModeBeep(false);
  ASSERT_TRUE(mode.SaveCutFillMode(site, workOrder));
  // The fallbacks -1 and true differ from the saved 1 and false, so a key that was not written
  // fails the check.
  EXPECT_EQ(site.GetInt(u"LightbarDefaults", u"DISPLAYMODE", -1), 1);
  EXPECT_FALSE(site.GetBool(u"LightbarDefaults", u"ModeBeep", true));
  EXPECT_EQ(workOrder.GetInt(u"Grade", u"DISPLAYMODE", -1), 1);
  EXPECT_FALSE(workOrder.GetBool(u"Grade", u"ModeBeep", true));
  EXPECT_TRUE(mode.SaveCutFillMode(site, closed)) << "a file that is not open is left alone";
}

}  // namespace
