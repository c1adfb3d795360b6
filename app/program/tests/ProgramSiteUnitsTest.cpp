// A site's units through the program's assembly: the distance unit, the angle unit and the
// azimuth origin set on an open site are the field document's, are written to the site's file
// and the open work order's job file, and come back when the site opens again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/foundation/settings/SiteSettings.h"
#include "app/program/tests/JobFileFixture.h"
#include "app/program/tests/SiteDocument.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/jobfile/JobFile.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The text of `key` in section "Units" of the file, as it stands on disk; empty when missing.
std::string UnitsKey(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  bool inUnits = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inUnits = line == "[Units]";
    } else if (inUnits && line.rfind(key + "=", 0) == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return {};
}

class ProgramSiteUnitsTest : public ::testing::Test {
 protected:
  bool Open(const char* site) { return m_document.Open(site); }

  marvek::testing::ScopedLanguageFile m_texts;
  marvek::RecordingAppServices m_app;
  marvek::ScopedAppServices m_useApp{m_app};
  SiteDocument m_document;
};

TEST_F(ProgramSiteUnitsTest, ASitesUnitsAreKeptInItsFileAndItsJobAndComeBack) {
  // The site file's codes: distance 0 metres, 1 international feet, 2 US survey feet; angle 0
  // degrees, 1 gons; azimuth origin 0 north, 1 south, any other value the direction itself. The
  // job file marks a south origin alone (flag 0x2).
  struct Case {
    const char* site;
    int distance, angle, azimuth;
  } const cases[] = {
      {"Feet", 1, 1, 1},
      {"SurveyFeet", 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    const fs::path site = MakeProjectedSite(c.site);
    ASSERT_TRUE(Open(c.site)) << (m_app.messages().empty() ? "" : m_app.messages()[0].text.ToUtf8());
    ASSERT_EQ(GetProjectDistanceUnits(), 0) << "a new site is in metres";

    EXPECT_TRUE(SetProjectDistanceUnits(c.distance));
    EXPECT_TRUE(SetProjectAngleUnits(c.angle));
    EXPECT_TRUE(SetSiteAzimuth(c.azimuth));
    EXPECT_EQ(GetProjectDistanceUnits(), c.distance);
    EXPECT_EQ(GetProjectAngleUnits(), c.angle);
    EXPECT_EQ(m_document->GetDistanceUnit(), c.distance);
    EXPECT_EQ(m_document->GetAngleUnit(), c.angle);
    EXPECT_EQ(m_document->GetAzimuthOrigin(), c.azimuth);
    m_document->DeleteContents();

    EXPECT_EQ(UnitsKey(site / "Site.ini", "Distance"), std::to_string(c.distance));
    EXPECT_EQ(UnitsKey(site / "Site.ini", "Angle"), std::to_string(c.angle));
    EXPECT_EQ(UnitsKey(site / "Site.ini", "Azimuth"), std::to_string(c.azimuth));
    CJobFile job;
    ASSERT_TRUE(job.Open(marvek::PathToCString(site / "Work Orders" / "Day1" / "internal.fsj")));
    JobInfo info;
    ASSERT_TRUE(job.GetInfo(info));
    EXPECT_EQ(info.GetDistanceUnit(), c.distance) << "the work order's job file";
    EXPECT_EQ(info.GetAngleUnit(), c.angle);
    EXPECT_EQ((info.GetFlags() & 0x2) != 0, c.azimuth == 1);
    job.Close();

    // A new document starts in the installation's metres: the site's file brings its units back.
    ResetSiteSettings();
    ASSERT_TRUE(m_document->OnNewDocument());
    ASSERT_EQ(m_document->GetDistanceUnit(), 0);
    ASSERT_TRUE(Open(c.site));
    EXPECT_EQ(GetProjectDistanceUnits(), c.distance);
    EXPECT_EQ(GetProjectAngleUnits(), c.angle);
    EXPECT_EQ(m_document->GetAzimuthOrigin(), c.azimuth);
    EXPECT_EQ(gSite.Units.Distance, c.distance);
    EXPECT_EQ(gSite.Units.Angle, c.angle);
    EXPECT_EQ(gSite.Units.Azimuth, c.azimuth);
    m_document->DeleteContents();
  }
}

}  // namespace
