/*
 * Feeds system blocks to CKARTDBDoc::CreateRecord over a small database file written anew for the
 * fixture's tests, and checks the result code, the key handed back and the file's contents. The
 * fixture saves five records built from Parts, OwnBlock turns a record and its references into
 * block bytes, Create hands these to the document under test, and Stored reads the file through a
 * separate document. That separation lets a test tell a change held in memory from one that was
 * saved. The last test checks the mapping of result codes alone, without a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/ComponentSystem.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/RecordSystemBuilder.h"
#include "csys/database/RecordsFromCsib.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/csib/CSIB.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "platform/com/ComObject.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Stands for "no constant separation". It is an ordinary finite double, so it compares with ==,
// and a real separation of 0.0 stays distinct from none.
constexpr double kNull = 1e308;

// Copies by length rather than up to a terminator, and gives a type that the test macros can
// compare and print.
std::string Narrow(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// The parts of the systems the blocks hold: the WGS 84 ellipsoid by its two axes (so that a block
// says exactly 6378137 and 6356752.3142), a transverse Mercator zone in a group.
struct Parts {
  tEllipsoidRecord wgsEllipsoid{u"World Geodetic System 1984", "WGS84", true, 1};
  tEllipsoidRecord intl{u"International 1924", "INTL", false, -1, 6378388.0, 297.0};
  tNoDatumConversionRecord wgs{u"WGS 1984", "WGS84", true, 1};
  tMolodenskyRecord ed50{u"ED 1950", "ED50", false, -1};
  tZoneGroupRecord group{u"Europe", "EUROPE", false, -1};
  tTransverseMercatorZoneRecord zone;
  // The references set here are plain pointers to sibling members, so a Parts must stay where it
  // was built: a copied one would hold references that still lead into the original. The fixture
  // keeps it as a member for the whole test.
  Parts() {
    wgsEllipsoid.semiMajorAxis = 6378137.0;
    // Kind 2 goes with the semi-minor axis as the defining value; kind 1, seen in the document
    // tests, goes with the inverse flattening.
    wgsEllipsoid.definitionKind = 2;
    wgsEllipsoid.definitionValue = 6356752.3142;
    // a / (a - b): 6378137 / 21384.6858 is about 298.25722, so the derived field agrees with the
    // two axes.
    wgsEllipsoid.inverseFlattening = 6378137.0 / (6378137.0 - 6356752.3142);
    wgs.ellipsoid.record = &wgsEllipsoid;
    ed50.ellipsoid.record = &intl;
    ed50.fromWgs84 = 0;
    ed50.translation = tPoint3D(-87.0, -98.0, -121.0);
    zone.name = u"UTM 32";
    zone.exportName = "UTM32";
    zone.zoneGroup.record = &group;
    zone.datum.record = &ed50;
    zone.SetValue(ZoneField::kCentralLatitude, 0.0);
    // Angles are in radians: 9 degrees, the central meridian of UTM zone 32, is pi / 20 =
    // 0.15707963.
    zone.SetValue(ZoneField::kCentralLongitude, 0.15707963267948966);
    zone.SetValue(ZoneField::kFalseNorthing, 0.0);
    zone.SetValue(ZoneField::kFalseEasting, 500000.0);
    zone.SetValue(ZoneField::kScaleFactor, 0.9996);
  }
};

// Builds the block with no datum or geoid override. A failed build is recorded as a test failure
// and gives empty bytes, so the caller goes on without touching a null block.
Bytes OwnBlock(const tKartlibDatabaseRecord* main, double separation = kNull) {
  tRecordSystemBuilder builder(main, nullptr, nullptr, separation, tWString(u""));
  std::unique_ptr<tCSIB> block(builder.GetCSIB(nullptr));
  EXPECT_NE(block, nullptr);
  return block ? Bytes(block->GetBytes(), block->GetBytes() + block->GetSize()) : Bytes();
}

class CreateRecordTest : public ::testing::Test {
 protected:
  // Puts the component, the settings and the file in place before a test body runs. The order
  // matters in that the component has to be registered before the document saves its records.
  CreateRecordTest() {
    kartdb_test::RegisterComponent();
    // The document tests store "Use CSD CSIB loader" under this key. It is emptied here and again
    // in the destructor, so that a value left behind cannot change how a document loads.
    RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
    folder = marvek::testing::MakeTempSubdir("create-record");
    path = (folder / "records.csd").u16string();
    // The file: both ellipsoids, the WGS 84 datum, ED 1950 and the zone group.
    CKARTDBDoc maker;
    maker.database = std::make_unique<tKartlibDatabase>();
    // Clones go into the database, since the records in parts are members of the fixture. parts
    // itself stays free for a test to alter without touching the file.
    auto* wgsEllipsoid = static_cast<tEllipsoidRecord*>(parts.wgsEllipsoid.Clone());
    auto* intl = static_cast<tEllipsoidRecord*>(parts.intl.Clone());
    auto* wgs = static_cast<tNoDatumConversionRecord*>(parts.wgs.Clone());
    // The references are set again so that the datums lead to the ellipsoids in this same database
    // and not to those in parts.
    wgs->ellipsoid.record = wgsEllipsoid;
    auto* ed50 = static_cast<tMolodenskyRecord*>(parts.ed50.Clone());
    ed50->ellipsoid.record = intl;
    // The ellipsoids come before the datums that refer to them. These five records are the base
    // count that the tests compare with: 5 when nothing was added, 6 after one new zone.
    for (tKartlibDatabaseRecord* r : std::initializer_list<tKartlibDatabaseRecord*>{
             wgsEllipsoid, intl, wgs, ed50, parts.group.Clone()})
      maker.database->AddRecord(r);
    // A constructor cannot use the ASSERT macros, so a failed save is noted here and shows up
    // again when a test opens the file.
    EXPECT_TRUE(maker.OnSaveDocument(CString(path)));
  }
  ~CreateRecordTest() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
    ReleaseClassFactoryCache();
  }

  // Wraps the block in a byte-array VARIANT and calls CreateRecord on the fixture's file. The
  // returned BSTR belongs to the caller, so it is copied and freed here; a null one becomes
  // "(null)", which keeps "no key" apart from an empty key.
  HRESULT Create(CKARTDBDoc& doc, const Bytes& block, int32_t kinds, bool strict, std::string* key = nullptr) {
    marvek::com::Variant csib;
    EXPECT_EQ(record_com::MakeByteArray(block.data(), block.size(), &csib), S_OK);
    BSTR made = nullptr;
    const HRESULT hr = doc.CreateRecord(path.c_str(), csib, kinds, strict, &made);
    if (key) *key = made ? marvek::Utf16ToAnsi(std::u16string_view(made, SysStringLen(made))) : std::string("(null)");
    SysFreeString(made);
    return hr;
  }
  // The records of the file as another reader sees it.
  std::unique_ptr<tKartlibDatabase> Stored() {
    CKARTDBDoc reader;
    return reader.LoadDatabase(CString(path), false);
  }

  kartdb_test::ScopedKartdbTexts texts;
  marvek::RecordingAppServices services;
  // Takes a reference to services, so it is declared after it: built later and destroyed earlier.
  marvek::ScopedAppServices scopedServices{services};
  Parts parts;
  std::filesystem::path folder;
  std::u16string path;
};

TEST_F(CreateRecordTest, AZoneAndItsPartsAreFoundOrAddedAndTheFileSaved) {
  CKARTDBDoc doc;
  const Bytes block = OwnBlock(&parts.zone);
  // 0x10 is used alone below for a zone and 0x02 for a datum; 0x1B is 0x10 + 0x08 + 0x02 + 0x01,
  // which adds the ellipsoid and the zone group.
  std::string key;
  // Ellipsoid, datum and zone group are stored: found. The zone is new: added and saved.
  ASSERT_EQ(Create(doc, block, 0x1B, true, &key), S_OK);
  EXPECT_EQ(key, Narrow(parts.zone.GetKey()));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.openMode, 2);
  std::unique_ptr<tKartlibDatabase> stored = Stored();
  ASSERT_NE(stored, nullptr);
  // The five records of the fixture and the new zone. A higher count would mean that a part
  // already stored had been added a second time.
  EXPECT_EQ(stored->GetRecordCount(), 6u);
  ASSERT_EQ(stored->GetZones().GetCount(), 1u);
  EXPECT_EQ(Narrow(stored->GetZones()[0]->exportName), "UTM32");
  EXPECT_NE(doc.FindRecordByKey(tString(key.c_str())), nullptr);  // wrappers rebuilt
  // The same zone again: reused; hidden, it is shown again.
  doc.GetDatabase()->GetZones()[0]->isHidden = 1;
  ASSERT_TRUE(doc.OnSaveDocument(doc.GetPathName()));
  ASSERT_EQ(Create(doc, block, 0x10, true, &key), S_OK);
  EXPECT_EQ(key, Narrow(parts.zone.GetKey()));
  stored = Stored();
  EXPECT_EQ(stored->GetRecordCount(), 6u);
  EXPECT_EQ(stored->GetZones()[0]->isHidden, 0);
  // Another zone under that export name: a clash.
  parts.zone.SetValue(ZoneField::kFalseNorthing, 100.0);
  EXPECT_EQ(Create(doc, OwnBlock(&parts.zone), 0x10, true), static_cast<HRESULT>(0x8100003B));
}

TEST_F(CreateRecordTest, ReferencesThatAreNotStored) {
  CKARTDBDoc doc;
  // A zone group not stored.
  tZoneGroupRecord other(u"Other", "OTHER", false, -1);
  // Just the zone is asked for with 0x10, so its group has to be found in the file and is not
  // added.
  parts.zone.zoneGroup.record = &other;
  EXPECT_EQ(Create(doc, OwnBlock(&parts.zone), 0x10, true), static_cast<HRESULT>(0x8100002D));
  parts.zone.zoneGroup.record = &parts.group;
  // The datum stored under another name: found only without strict names.
  tMolodenskyRecord renamed = parts.ed50;
  renamed.name = u"Europe 1950";
  renamed.exportName = "EUR50";
  parts.zone.datum.record = &renamed;
  const Bytes block = OwnBlock(&parts.zone);
  EXPECT_EQ(Create(doc, block, 0x10, true), static_cast<HRESULT>(0x81000028));
  std::string key;
  ASSERT_EQ(Create(doc, block, 0x10, false, &key), S_OK);
  const tKartlibDatabaseRecord* zone = doc.GetDatabase()->GetZones()[0];
  // The new zone refers to the stored ED50 and not to the renamed copy from the block.
  EXPECT_EQ(Narrow(zone->Referenced(RecordRole::kDatum)->exportName), "ED50");
}

TEST_F(CreateRecordTest, NoTransformationDatumsAndSeparations) {
  CKARTDBDoc doc;
  std::string key;
  // A seven-parameter datum of zeros and scale 1 on WGS 84 is the stored WGS 84 datum.
  tSevenParameterRecord zeros(u"Zero", "ZERO", false, -1);
  zeros.ellipsoid.record = &parts.wgsEllipsoid;
  zeros.fromWgs84 = 0;
  ASSERT_EQ(Create(doc, OwnBlock(&zeros), 0x02, true, &key), S_OK);
  EXPECT_EQ(key, Narrow(parts.wgs.GetKey()));
  EXPECT_EQ(Stored()->GetRecordCount(), 5u);
  // So is a regression file named WGS84.MRP in capitals (its file is only named).
  GeodeticLibSetNamesOnly(1);
  tMultipleRegressionRecord regression(u"Regression", "REGRESSION", false, -1);
  regression.ellipsoid.record = &parts.wgsEllipsoid;
  regression.parametersFileName = u"WGS84.MRP";
  const Bytes regressionBlock = OwnBlock(&regression);
  ASSERT_EQ(Create(doc, regressionBlock, 0x02, true, &key), S_OK);
  GeodeticLibSetNamesOnly(0);
  EXPECT_EQ(key, Narrow(parts.wgs.GetKey()));
  EXPECT_EQ(Stored()->GetRecordCount(), 5u);
  // A constant separation: its token, nothing added.
  ASSERT_EQ(Create(doc, OwnBlock(&parts.wgs, 2.5), 0x04, true, &key), S_OK);
  EXPECT_EQ(key, Narrow(BuildSeparationToken(2.5)));
  EXPECT_EQ(Stored()->GetRecordCount(), 5u);
  // A database without a no-transformation datum has none to give.
  {
    // Overwrites the fixture's file with a database that holds the WGS 84 ellipsoid and no datum.
    CKARTDBDoc maker;
    maker.database = std::make_unique<tKartlibDatabase>();
    maker.database->AddRecord(parts.wgsEllipsoid.Clone());
    ASSERT_TRUE(maker.OnSaveDocument(CString(path)));
  }
  // The result is E_UNEXPECTED. The document still held the earlier database with its WGS 84
  // datum, so this answer shows that the rewritten file was read.
  EXPECT_EQ(Create(doc, OwnBlock(&zeros), 0x02, true), static_cast<HRESULT>(0x8000FFFF));
}

TEST_F(CreateRecordTest, ArgumentsAreCheckedBeforeTheFileIsOpened) {
  CKARTDBDoc doc;
  marvek::com::Variant text(std::u16string_view(u"not a block"));
  // A non-null marker, so that the null check below proves that CreateRecord clears the output
  // even when it refuses its arguments. It is no real BSTR and must not be freed.
  BSTR key = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(doc.CreateRecord(path.c_str(), text, 0x10, true, &key), E_INVALIDARG);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(doc.GetDatabase(), nullptr);
  // A block of version 1.4 on the own path.
  ComponentSystem system;
  system.FromRecord(&parts.zone, nullptr, nullptr, kNull);
  // The pointer frees the VARIANT structure alone; the byte array inside it needs the VariantClear
  // at the end of the test.
  std::unique_ptr<VARIANT> newer(system.BuildCsib(1.4, nullptr));
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(doc.CreateRecord(path.c_str(), *newer, 0x30, false, &key), CKARTDBDoc::kNoBlock);
  EXPECT_EQ(doc.GetDatabase(), nullptr);
  // With strict names it goes to the component, which writes the zone into the file.
  ASSERT_EQ(doc.CreateRecord(path.c_str(), *newer, 0x30, true, &key), S_OK);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(marvek::Utf16ToAnsi(std::u16string_view(key, SysStringLen(key))), Narrow(parts.zone.GetKey()));
  SysFreeString(key);
  ASSERT_NE(doc.GetDatabase(), nullptr);  // read again from what the component wrote
  EXPECT_EQ(doc.GetDatabase()->GetZones().GetCount(), 1u);
  EXPECT_EQ(Stored()->GetZones().GetCount(), 1u);
  VariantClear(newer.get());
}

TEST_F(CreateRecordTest, AKindThatFailsLeavesTheEarlierOnesUnsaved) {
  CKARTDBDoc doc;
  // A new datum, then a zone whose group is not stored.
  tMolodenskyRecord local(u"Local", "LOCAL", false, -1);
  local.ellipsoid.record = &parts.intl;
  local.fromWgs84 = 0;
  local.translation = tPoint3D(10.0, 20.0, 30.0);
  tZoneGroupRecord other(u"Other", "OTHER", false, -1);
  parts.zone.datum.record = &local;
  parts.zone.zoneGroup.record = &other;
  // Taken before the call: an unchanged write time rules out even a save of identical contents.
  const auto before = std::filesystem::last_write_time(folder / "records.csd");
  // 0x12 is 0x02 + 0x10, the datum and then the zone. The datum is added in memory, then the
  // missing group stops the zone and no save follows, hence 3 datums in the document and 2 in the
  // file.
  EXPECT_EQ(Create(doc, OwnBlock(&parts.zone), 0x12, true), static_cast<HRESULT>(0x8100002D));
  EXPECT_EQ(doc.GetDatabase()->GetDatums().GetCount(), 3u);  // in the document
  EXPECT_EQ(Stored()->GetDatums().GetCount(), 2u);            // not in the file
  EXPECT_EQ(std::filesystem::last_write_time(folder / "records.csd"), before);
  // The next call reads the file again: the datum is gone.
  parts.zone.zoneGroup.record = &parts.group;
  parts.zone.datum.record = &parts.ed50;
  ASSERT_EQ(Create(doc, OwnBlock(&parts.zone), 0x10, true), S_OK);
  EXPECT_EQ(doc.GetDatabase()->GetDatums().GetCount(), 2u);
}

// Checks the two mappings by value. The casts to uint32_t are there because these failure codes
// have the top bit set and would be negative as signed numbers.
TEST(CreateRecordCodesTest, EveryKindsCodesAndTheComponentsClashes) {
  using csib_records::ResultOf;
  EXPECT_EQ(ResultOf(0, 0), 0);
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(5, 1)), 0x8100001Bu);
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(3, 2)), 0x81000020u);
  // Code 6 gives the same result for kinds 4 and 5; it is the value the tests above get for a zone
  // group that is not stored.
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(4, 6)), 0x8100002Du);
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(5, 6)), 0x8100002Du);
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(5, 7)), 0x8100002Eu);
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(1, 4)), 0x8000FFFFu);  // not a datum's code
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(2, 9)), 0x81000038u);
  // A code without an entry for its kind becomes E_UNEXPECTED instead of passing through.
  EXPECT_EQ(static_cast<uint32_t>(ResultOf(0, 10)), 0x8000FFFFu);
  using csib_records::MapComponentAddError;
  // The component's own clash ends up as the same code that CreateRecord gave above for a second
  // UTM32.
  EXPECT_EQ(static_cast<uint32_t>(MapComponentAddError(static_cast<int32_t>(0x81110017))), 0x8100003Bu);
  EXPECT_EQ(static_cast<uint32_t>(MapComponentAddError(static_cast<int32_t>(0x8111001A))), 0x81000036u);
  // Unlike ResultOf, this mapping hands back an error it does not know unchanged.
  EXPECT_EQ(MapComponentAddError(E_FAIL), E_FAIL);
}

}  // namespace
