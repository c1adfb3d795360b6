/*
 * Checks the two lists a site's INI file holds, the calibration points and the monitoring point
 * names, by moving them between the file, the global lists and copies returned by the getters.
 * Open writes a file and runs both list loaders on it; a setter then changes the global list and
 * the file together, and Reload goes back to disk to show what was really kept. The tests also fix
 * the exact text and order of the keys and what remains of the old list when a write fails.
 */
#include "app/foundation/settings/SiteLists.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/foundation/settings/SettingsStore.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::FaultInjectingFileOps;
using marvek::FileOps;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;

class SiteLists : public ::testing::Test {
 protected:
  void SetUp() override { path = marvek::testing::MakeTempSubdir("site") / "Site.ini"; }
  // The open file and the lists are global, so both are cleared here to keep one case's points out
  // of the next.
  void TearDown() override {
    SiteIniFile().Close();
    ClearSiteLists();
  }
  // Calls the list loaders directly, without loading the site's other settings. A failed assertion
  // here ends just this helper, not the test that called it.
  void Open(const std::string& text) {
    WriteFile(path, text);
    ASSERT_TRUE(SiteIniFile().Open(false, CString(path.string())));
    LoadSiteCalibrationPoints(SiteIniFile());
    LoadSiteMonitoringPoints(SiteIniFile());
  }
  std::string File() const { return ReadFile(path); }
  // Closes the file, opens it again and returns the calibration list it holds.
  std::vector<CalibrationPoint> Reload() {
    SiteIniFile().Close();
    EXPECT_TRUE(SiteIniFile().Open(false, CString(path.string())));
    LoadSiteCalibrationPoints(SiteIniFile());
    std::vector<CalibrationPoint> points;
    GetSiteCalibrationPoints(points);
    return points;
  }
  std::filesystem::path path;
};

// Derives easting and elevation from the northing, so a point made with 5 has 5, 6 and 7 and
// swapped fields would show in the file text.
CalibrationPoint Point(const char16_t* name, double n) {
  CalibrationPoint p;
  p.name = name;
  p.northing = n;
  p.easting = n + 1;
  p.elevation = n + 2;
  p.latitude = 0.5;
  p.longitude = -1.25;
  p.height = 30.0;
  p.useHoriz = p.useVert = true;
  // Set so that the point has a residual to lose: after a reload it must read as null.
  p.residuals[0] = 0.01;
  return p;
}

// NumOfPoints decides the length of the list, so the second point exists although the file has no
// key for it. Its missing coordinates read as null and not as 0, which would be a real position,
// while a missing UseHoriz reads as true.
TEST_F(SiteLists, MissingCoordinateKeysReadAsNull) {
  Open("[CalibrationPointList]\r\nCalibrationValid=1\r\nNumOfPoints=2\r\nPointName0=A\r\nNorthing0=10.5\r\n"
       "UsePoint0=0\r\n");
  std::vector<CalibrationPoint> points;
  GetSiteCalibrationPoints(points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_TRUE(gSiteCalibrationValid);
  EXPECT_EQ(points[0].name, CString(u"A"));
  EXPECT_EQ(points[0].northing, 10.5);
  EXPECT_FALSE(points[0].usePoint);
  EXPECT_TRUE(points[0].useHoriz);
  for (const CalibrationPoint& p : points) {
    EXPECT_TRUE(IsNullValue(p.latitude));
    EXPECT_TRUE(IsNullValue(p.longitude));
    EXPECT_TRUE(IsNullValue(p.height));
  }
  EXPECT_TRUE(IsNullValue(points[1].northing));
}

TEST_F(SiteLists, ShorterListKeepsStaleKeysAndReloads) {
  Open("[Units]\r\nDistance=0\r\n[CalibrationPointList]\r\nCalibrationValid=1\r\n[Misc]\r\nX=1\r\n");
  ASSERT_TRUE(SetSiteCalibrationPoints({Point(u"P0", 100), Point(u"P1", 200), Point(u"P2", 300)}));
  ASSERT_TRUE(SetSiteCalibrationPoints({Point(u"Q0", 5)}));
  const std::string text = File();
  // The rewritten keys stand together in this order, inside their section and ahead of the stale
  // ones. Grid coordinates have six decimals, latitude and longitude twelve, and the height eight.
  EXPECT_NE(text.find("[CalibrationPointList]\r\nCalibrationValid=1\r\nNumOfPoints=1\r\nPointName0=Q0\r\n"
                      "Northing0=5.000000\r\nEasting0=6.000000\r\nElevation0=7.000000\r\n"
                      "Latitude0=0.500000000000\r\nLongitude0=-1.250000000000\r\nHeight0=30.00000000\r\n"
                      "UsePoint0=1\r\nUseHoriz0=1\r\nUseVert0=1\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("PointName2=P2"), std::string::npos);  // stale keys stay, unread
  EXPECT_NE(text.find("[Misc]\r\nX=1"), std::string::npos);
  const std::vector<CalibrationPoint> points = Reload();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].name, CString(u"Q0"));
  EXPECT_EQ(points[0].latitude, 0.5);
  EXPECT_TRUE(IsNullValue(points[0].residuals[0]));  // residuals are never kept
}

TEST_F(SiteLists, FailedRewriteLeavesTheOldListWhole) {
  Open("");
  ASSERT_TRUE(SetSiteCalibrationPoints({Point(u"P0", 100), Point(u"P1", 200)}));
  const std::string before = File();
  {
    FaultInjectingFileOps ops;
    marvek::ScopedFileOps scope(ops);
    // Fails the first write as if the disk were full. The rewrite must stop before its rename, so
    // the old file stays complete with both points and no mixture of old and new keys arises.
    ops.FailNth(FileOps::Call::kWrite, 1, ENOSPC);
    EXPECT_FALSE(SetSiteCalibrationPoints({Point(u"N0", 1), Point(u"N1", 2), Point(u"N2", 3)}));
    EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 0);
  }
  EXPECT_EQ(File(), before);
  const std::vector<CalibrationPoint> points = Reload();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].name, CString(u"P1"));
}

// The names are one comma-separated value. Storing the same names causes no rename, while adding
// M4 rewrites the text with the new name at the end.
TEST_F(SiteLists, MonitoringPointsRoundTrip) {
  Open("[AutomatedMeasurements]\r\nPointList=M1,M2,M3\r\n");
  CStringArray names;
  GetSiteMonitoringPoints(names);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(names[2], CString(u"M3"));
  {
    FaultInjectingFileOps ops;
    marvek::ScopedFileOps scope(ops);
    EXPECT_TRUE(SetSiteMonitoringPoints(names));  // the same text: nothing is rewritten
    EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 0);
  }
  names.Add(u"M4");
  EXPECT_TRUE(SetSiteMonitoringPoints(names));
  EXPECT_NE(File().find("PointList=M1,M2,M3,M4\r\n"), std::string::npos);
}

}  // namespace
