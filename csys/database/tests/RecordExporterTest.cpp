#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/RecordExporter.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/base/WStringArray.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"

namespace {

// A database of every family: a system WGS 84 datum on its system ellipsoid, a user datum on
// another system ellipsoid, a grid geoid, a zone on the user datum with that geoid in its group, a
// zone-based site following that zone, a hidden ellipsoid and a zone in a hidden group.
struct Sample {
  tKartlibDatabase database;
  tEllipsoidRecord* wgsEllipsoid;
  tEllipsoidRecord* intl;
  tNoDatumConversionRecord* wgs;
  tMolodenskyRecord* ed50;
  tGeoidGridRecord* geoid;
  tZoneGroupRecord* group;
  tTransverseMercatorZoneRecord* zone;
  tZoneBasedSiteRecord* site;
  tZoneGroupRecord* hiddenGroup;
  tTransverseMercatorZoneRecord* hiddenZone;

  Sample() {
    wgsEllipsoid = Add(new tEllipsoidRecord(u"World Geodetic System 1984", "WGS84", true, 1, 6378137.0, 298.257223563));
    intl = Add(new tEllipsoidRecord(u"International 1924", "INTL", true, 2, 6378388.0, 297.0));
    auto* old = Add(new tEllipsoidRecord(u"Old", "OLD", false, -1, 6378000.0, 298.0));
    old->isHidden = 1;
    wgs = Add(new tNoDatumConversionRecord(u"WGS 1984", "WGS84", true, 1));
    wgs->ellipsoid.record = wgsEllipsoid;
    ed50 = Add(new tMolodenskyRecord(u"ED 1950", "ED50", false, -1));
    ed50->ellipsoid.record = intl;
    ed50->translation = tPoint3D(-87.0, -98.0, -121.0);
    geoid = Add(new tGeoidGridRecord(u"Geoid", "GEOID", false, -1));
    geoid->gridFileName = u"geoid.ggf";
    group = Add(new tZoneGroupRecord(u"Europe", "EUROPE", false, -1));
    zone = Add(new tTransverseMercatorZoneRecord);
    zone->name = u"UTM 32";
    zone->exportName = "UTM32";
    zone->zoneGroup.record = group;
    zone->datum.record = ed50;
    zone->geoid.record = geoid;
    for (ZoneField f : {ZoneField::kCentralLatitude, ZoneField::kCentralLongitude, ZoneField::kFalseNorthing,
                        ZoneField::kFalseEasting})
      zone->SetValue(f, 0.0);
    site = Add(new tZoneBasedSiteRecord);
    site->name = u"Plant";
    site->exportName = "PLANT";
    site->zone.record = zone;
    site->SetUseZoneGeoid(1);
    hiddenGroup = Add(new tZoneGroupRecord(u"Gone", "GONE", false, -1));
    hiddenGroup->isHidden = 1;
    hiddenZone = Add(static_cast<tTransverseMercatorZoneRecord*>(zone->Clone()));
    hiddenZone->name = u"Gone 1";
    hiddenZone->exportName = "GONE1";
    hiddenZone->zoneGroup.record = hiddenGroup;
  }
  template <class R>
  R* Add(R* record) {
    database.AddRecord(record);
    return record;
  }
};

// The export names of the records of a CSE file, in order (not the attached copies the
// component adds after them).
std::vector<std::string> ExportedNames(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> names;
  std::string line, name;
  bool attached = false, inRecord = false;
  auto close = [&] {
    if (inRecord && !attached) names.push_back(name);
  };
  while (std::getline(in, line)) {
    if (line.rfind("Record=", 0) == 0) {
      close();
      inRecord = true;
      attached = false;
      name.clear();
    } else if (line.rfind("ExportName=", 0) == 0) {
      name = line.substr(11);
    } else if (line == "Attached=1") {
      attached = true;
    }
  }
  close();
  return names;
}

class RecordExporterTest : public ::testing::Test {
 protected:
  RecordExporterTest() {
    kartdb_test::RegisterComponent();
    folder = marvek::testing::MakeTempSubdir("record-export");
  }
  ~RecordExporterTest() override { ReleaseClassFactoryCache(); }
  tWString Target(const char* name) const { return tWString((folder / name).u16string().c_str()); }

  kartdb_test::ScopedKartdbTexts texts;
  marvek::RecordingAppServices services;
  marvek::ScopedAppServices scopedServices{services};
  std::filesystem::path folder;
  Sample sample;
  tWStringArray support;
};

TEST_F(RecordExporterTest, AZoneBasedSiteBringsWhatItNeedsInOrder) {
  RecordExporter exporter(Target("site.txt"));
  tValueDynamicArray chosen;
  chosen.Add(sample.site);
  ASSERT_TRUE(exporter.ExportRecords(chosen, support, 3, true));
  EXPECT_TRUE(std::filesystem::exists(folder / "site.CSW"));
  ASSERT_TRUE(std::filesystem::exists(folder / "site.CSE"));
  // The site's geoid first (the geoids' section), then the site and what it needs.
  EXPECT_EQ(ExportedNames(folder / "site.CSE"),
            (std::vector<std::string>{"GEOID", "PLANT", "UTM32", "EUROPE", "ED50", "INTL"}));
  ASSERT_EQ(support.GetCount(), 1u);
  EXPECT_EQ(std::u16string(support.GetAt(0)->GetString()), u"geoid.ggf");
  EXPECT_EQ(exporter.ExportList().GetCount(), 0u);  // emptied at the end
}

TEST_F(RecordExporterTest, ZonesBringTheirDatumsGeoidsAndGroupsSorted) {
  RecordExporter exporter(Target("zones.csw"));
  auto* other = new tMolodenskyRecord(u"Another", "ANOTHER", false, -1);
  other->ellipsoid.record = sample.wgsEllipsoid;
  sample.database.AddRecord(other);
  tValueDynamicArray chosen;
  chosen.Add(sample.zone);
  chosen.Add(other);
  chosen.Add(sample.group);  // groups come with their zones only
  ASSERT_TRUE(exporter.ExportRecords(chosen, support, 0, true));
  EXPECT_EQ(ExportedNames(folder / "zones.CSE"),
            (std::vector<std::string>{"WGS84", "INTL", "ANOTHER", "ED50", "GEOID", "EUROPE", "UTM32"}));
}

TEST_F(RecordExporterTest, TheWholeDatabaseLeavesHiddenRecordsOut) {
  struct Case {
    bool system, user;
    std::vector<std::string> names;
  };
  // (The no-transformation datum reads back as the component's own "WGS 1984".)
  const Case cases[] = {
      {true, true, {"WGS84", "INTL", "ED50", "WGS 1984", "GEOID", "EUROPE", "UTM32", "PLANT"}},
      // The system ellipsoid the user datum needs comes all the same.
      {false, true, {"INTL", "ED50", "GEOID", "EUROPE", "UTM32", "PLANT"}},
      {true, false, {"WGS84", "INTL", "WGS 1984"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.system) + std::to_string(c.user));
    RecordExporter exporter(Target("all.txt"));
    ASSERT_TRUE(exporter.ExportDatabase(sample.database, support, c.system, c.user));
    ASSERT_TRUE(std::filesystem::exists(folder / "all.CSW"));
    EXPECT_FALSE(std::filesystem::exists(folder / "all.CSE"));
    CKARTDBDoc reader;
    std::unique_ptr<tKartlibDatabase> read = reader.LoadDatabase(CString((folder / "all.CSW").u16string()), false);
    ASSERT_NE(read, nullptr);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < read->GetRecordCount(); ++i)
      names.emplace_back(read->GetRecord(i)->exportName.GetString(), read->GetRecord(i)->exportName.GetLength());
    std::vector<std::string> expected = c.names;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    std::filesystem::remove(folder / "all.CSW");
  }
  // What the .CSW holds, through a CSE export of the same choice.
  RecordExporter exporter(Target("all.txt"));
  tValueDynamicArray visible;
  for (uint32_t i = 0; i < sample.database.GetRecordCount(); ++i) {
    tKartlibDatabaseRecord* r = sample.database.GetRecord(i);
    if (!r->isHidden && r != sample.hiddenZone) visible.Add(r);
  }
  ASSERT_TRUE(exporter.ExportRecords(visible, support, 0, true));
  EXPECT_EQ(ExportedNames(folder / "all.CSE"),
            (std::vector<std::string>{"WGS84", "INTL", "ED50", "WGS 1984", "GEOID", "EUROPE", "UTM32", "PLANT"}));
}

TEST_F(RecordExporterTest, NothingToExportOrNoNameFails) {
  RecordExporter exporter(Target("none.txt"));
  tValueDynamicArray none;
  EXPECT_FALSE(exporter.ExportRecords(none, support, 0, false));
  RecordExporter unnamed{tWString(u"")};
  EXPECT_FALSE(unnamed.ExportDatabase(sample.database, support, true, true));
  EXPECT_EQ(exporter.ExportFileName(u".CSW"), tWString((folder / "none.CSW").u16string().c_str()));
}

}  // namespace
