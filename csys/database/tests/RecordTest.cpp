/*
 * Checks the basic services of database records: arrays that hold record pointers, keys, the
 * common stream form, minimum versions and references between records. A reference is a pointer
 * together with an index, and the index carries either a process-wide record id or a position in
 * one database. The reference tests turn pointers into such numbers, then numbers back into
 * pointers, and compare by address. Records made with new are handed to a database or an owning
 * array, or deleted by the test itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "csys/database/DynamicArray.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/base/Stream.h"

namespace {

using namespace kartdb_test;

// Copies by length, not up to a terminator, so a zero byte inside the string would still show in a
// comparison.
std::string Text(const tString& s) { return std::string(s.GetString(), s.GetLength()); }

// ---- arrays ------------------------------------------------------------------------------------

// Counts its destructions.
class CountedRecord : public PlainRecord {
 public:
  // Holds the caller's counter by reference, so the counter has to outlive the record.
  explicit CountedRecord(int& destroyed) : PlainRecord(kTestGroup), destroyed_(destroyed) {}
  ~CountedRecord() override { ++destroyed_; }

 private:
  int& destroyed_;
};

// Capacity moves in steps of 16: the 17th of the 20 records takes it from 16 to 32.
TEST(DynamicArrayTest, GrowsBySixteenAndRemovesInOrder) {
  tValueDynamicArray array;
  EXPECT_EQ(array.GetCapacity(), 16u);
  // These records live on the stack, so the test relies on the value array leaving them
  // undestroyed when it removes them or goes away.
  PlainRecord records[20] = {
      PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup),
      PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup),
      PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup),
      PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup),
      PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup), PlainRecord(kTestGroup)};
  for (PlainRecord& r : records) array.Add(&r);
  EXPECT_EQ(array.GetCount(), 20u);
  EXPECT_EQ(array.GetCapacity(), 32u);
  // RemoveAt hands back the removed pointer and closes the gap, so records[2] moves from index 2
  // to index 1.
  EXPECT_EQ(array.RemoveAt(1), &records[1]);
  EXPECT_EQ(array[0], &records[0]);
  EXPECT_EQ(array[1], &records[2]);
  EXPECT_EQ(array.GetCount(), 19u);
  // A copy takes over the capacity too: 19 entries, yet room for 32.
  tValueDynamicArray copy(array);
  EXPECT_EQ(copy.GetCapacity(), 32u);
  EXPECT_EQ(copy.GetCount(), 19u);
  array.RemoveAll();
  EXPECT_EQ(array.GetCount(), 0u);
  // Emptying falls back to the starting capacity of 16, not to zero.
  EXPECT_EQ(array.GetCapacity(), 16u);
  tValueDynamicArray none(0);
  EXPECT_EQ(none.GetCapacity(), 0u);
  // An array made with no room still grows by the usual step on the first Add.
  none.Add(&records[0]);
  EXPECT_EQ(none.GetCapacity(), 16u);
}

TEST(DynamicArrayTest, TheOwningArrayDestroysWhatItHolds) {
  // Declared outside the block because the array's destructor still counts into it at the closing
  // brace.
  int destroyed = 0;
  {
    tPointerDynamicArray owned;
    tKartlibDatabaseRecord* record = new CountedRecord(destroyed);
    // The pointer is passed by reference and set to null, which leaves the array as sole owner.
    owned.AddAndRelease(record);
    EXPECT_EQ(record, nullptr);
    owned.Add(new CountedRecord(destroyed));
    tValueDynamicArray other;
    // The value array does not destroy its entries, so after the assignment the shared record is
    // destroyed once, by the owning array: 2 + 1 = 3.
    other.Add(new CountedRecord(destroyed));
    owned = other;  // the two held before are destroyed; the third is owned now
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(owned.GetCount(), 1u);
    EXPECT_EQ(owned.GetCapacity(), 16u);
  }
  EXPECT_EQ(destroyed, 3);
}

// ---- keys and stream ---------------------------------------------------------------------------

TEST(RecordKeyTest, KeysOfUserAndSystemRecords) {
  struct Case {
    std::string exportName;
    bool system;
    int32_t id;
    std::string key;
  };
  // A key is the kind in three digits, a sub-kind digit, then 1 for a user record or 0 for a
  // system record. User keys add the export name's length as two hex digits and the name: ABC
  // gives 005, 0, 1, 03, ABC. An empty name adds nothing, and 256 characters no longer fit two
  // digits, so the key is empty. System keys use the id as eight hex digits, whatever the name's
  // length.
  const Case cases[] = {
      {"", false, -1, "00501"},
      {"ABC", false, -1, "0050103ABC"},
      {std::string(255, 'x'), false, -1, "00501FF" + std::string(255, 'x')},
      {std::string(256, 'x'), false, -1, ""},
      {std::string(256, 'x'), true, 0x1F, "005000000001F"},
      {"Grid", true, 0x12AB, "00500000012AB"},
  };
  for (const Case& c : cases) {
    PlainRecord record(kTestGroup, u"Name", c.exportName.c_str(), c.system, c.id);
    EXPECT_EQ(Text(record.GetKey()), c.key) << c.exportName.size();
  }
  // Geoids: kind 3 and the sub-kind; the no-geoid record's key.
  EXPECT_EQ(Text(PlainRecord(kTestGeoid, u"G", "", true, 5).GetKey()), "0031000000005");
  EXPECT_EQ(Text(NoGeoidRecord()->GetKey()), "00301");
}

TEST(RecordStreamTest, CommonFieldsRoundTripAndOldFormats) {
  PlainRecord record(kTestGroup, u"Gruppe \u00e4", "GROUP", true, 77);
  record.isHidden = 1;
  record.description = u"Beschreibung";
  tDynamicMemoryOutputStream out(64);
  record.Write(out);
  ASSERT_FALSE(out.HasError());
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  PlainRecord read(kTestGroup, in);
  EXPECT_FALSE(in.HasError());
  // Equal offsets show that the reader consumed exactly what was written, which matters when
  // another record follows in the same stream.
  EXPECT_EQ(in.GetOffset(), out.GetLength());
  EXPECT_TRUE(read.name == record.name);
  EXPECT_EQ(Text(read.exportName), "GROUP");
  EXPECT_EQ(read.isSystem, 1);
  EXPECT_EQ(read.isHidden, 1);
  EXPECT_EQ(read.systemId, 77);
  EXPECT_TRUE(read.description == record.description);
  EXPECT_EQ(read.minimumCsibVersion, 1.0);

  // Format 0 has no description; format 2 reads nothing more.
  for (uint8_t format : {0, 2}) {
    // Written by hand in the order the reader expects: format, name, export name and three
    // numbers, of which the second comes back as isHidden.
    tDynamicMemoryOutputStream old(64);
    old.WriteByte(format);
    old.WriteWString(tWString(u"Old"));
    old.WriteString(tString("OLD"));
    old.WriteLong(0);
    old.WriteLong(1);
    old.WriteLong(-1);
    tMemoryInputStream oldIn(old.GetBuffer(), old.GetLength());
    PlainRecord oldRecord(kTestGroup, oldIn);
    if (format == 0) {
      EXPECT_FALSE(oldIn.HasError());
      EXPECT_EQ(Text(oldRecord.exportName), "OLD");
      EXPECT_EQ(oldRecord.isHidden, 1);
      EXPECT_TRUE(oldRecord.description.IsEmpty());
    } else {
      // An unknown format sets the stream error and leaves the export name empty, although the
      // bytes for it are there.
      EXPECT_EQ(oldIn.GetError(), 1);
      EXPECT_TRUE(oldRecord.exportName.IsEmpty());
    }
  }
}

TEST(RecordVersionTest, SupportedFromTheMinimumVersionAndNeverAtNaN) {
  PlainRecord record(kTestGroup);
  record.minimumCsibVersion = 1.2;
  EXPECT_FALSE(record.IsSupportedAtVersion(1.1));
  EXPECT_TRUE(record.IsSupportedAtVersion(1.2));
  // Comparisons with NaN are false, so the check must be one that has to succeed; a test of the
  // form "not below the minimum" would let NaN through.
  EXPECT_FALSE(record.IsSupportedAtVersion(std::nan("")));
  // A datum also needs its ellipsoid to be supported.
  PlainRecord ellipsoid(kTestEllipsoid);
  // Versions compare as numbers: 1.4 is below 10.1, so the ellipsoid holds the datum back.
  ellipsoid.minimumCsibVersion = 10.1;
  TestDatum datum(u"D", "D");
  datum.ellipsoid.record = &ellipsoid;
  EXPECT_FALSE(datum.IsSupportedAtVersion(1.4));
  EXPECT_TRUE(datum.IsSupportedAtVersion(10.1));
}

// ---- references as ids -------------------------------------------------------------------------

TEST(RecordIdTest, IdsAreStableAndEndWithTheRecord) {
  auto* record = new PlainRecord(kTestEllipsoid);
  const int32_t id = RecordIdOf(record);
  EXPECT_GT(id, 0);
  EXPECT_EQ(RecordIdOf(record), id);
  EXPECT_EQ(RecordOfId(id), record);
  // A copy is another record with an id of its own.
  tKartlibDatabaseRecord* copy = record->Clone();
  EXPECT_NE(RecordIdOf(copy), id);
  delete record;
  // A stale id yields null instead of a dangling pointer. The value -1 stands for no record in
  // both directions.
  EXPECT_EQ(RecordOfId(id), nullptr);
  EXPECT_EQ(RecordOfId(-1), nullptr);
  EXPECT_EQ(RecordIdOf(nullptr), -1);
  delete copy;
}

TEST(RecordIdTest, ReferencesTravelAsIdsAndAreRelinkedToTheRecordsReadBack) {
  // Two ellipsoids and three datums, streamed out as a clipboard would carry them: each record's
  // id, then the record, after its references were turned into ids.
  tKartlibDatabase source;
  auto* grs = new PlainRecord(kTestEllipsoid, u"GRS 1980", "GRS80");
  auto* bessel = new PlainRecord(kTestEllipsoid, u"Bessel", "BESSEL");
  source.AddRecord(grs);
  source.AddRecord(bessel);
  for (int i = 0; i < 3; ++i) {
    auto* datum = new TestDatum(u"Datum", ("D" + std::to_string(i)).c_str());
    // Datums 0 and 2 share one ellipsoid and datum 1 has the other, so a mix-up in relinking would
    // show.
    datum->ellipsoid.record = i == 1 ? bessel : grs;
    source.AddRecord(datum);
  }
  tDynamicMemoryOutputStream out(256);
  out.WriteLong(static_cast<int32_t>(source.GetRecordCount()));
  for (uint32_t i = 0; i < source.GetRecordCount(); ++i) {
    tKartlibDatabaseRecord* record = source.GetRecord(i);
    // Has to come before Write, since the stream carries the index and not the pointer.
    record->ReferencesToIds();
    out.WriteLong(RecordIdOf(record));
    // Id and type go ahead of the record because the reader must pick the class before it can
    // construct from the stream.
    out.WriteLong(record->GetTypeCode());
    record->Write(out);
  }

  tKartlibDatabase target;
  std::unordered_map<int32_t, tKartlibDatabaseRecord*> byOldId;
  tMemoryInputStream in(out.GetBuffer(), out.GetLength());
  int32_t count = 0;
  in.ReadLong(count);
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0, type = 0;
    in.ReadLong(id);
    in.ReadLong(type);
    tKartlibDatabaseRecord* record =
        type == 513 ? static_cast<tKartlibDatabaseRecord*>(new TestDatum(in)) : new PlainRecord(kTestEllipsoid, in);
    ASSERT_FALSE(in.HasError());
    // Ids resolve process-wide, and the source database is still alive, so this finds the original
    // records and not the ones just read.
    record->IdsToReferences();
    byOldId[id] = record;
    target.AddRecord(record);
  }
  // Back in the same process the ids name the records they were made from ...
  auto* firstRead = static_cast<TestDatum*>(target.GetRecord(2));
  EXPECT_EQ(firstRead->ellipsoid.record, grs);
  // ... and the ids the stream carried map them to the records read back.
  for (uint32_t i = 2; i < target.GetRecordCount(); ++i) {
    auto* datum = static_cast<TestDatum*>(target.GetRecord(i));
    // The index still holds the old id after IdsToReferences, which makes it usable as the key of
    // the map.
    datum->ellipsoid.record = byOldId.at(datum->ellipsoid.index);
    // The ellipsoids sit at 0 and 1 and the datums at 2 to 4, so position 3 is the datum on the
    // second ellipsoid.
    EXPECT_EQ(datum->ellipsoid.record, target.GetRecord(i == 3 ? 1 : 0)) << i;
  }
}

TEST(RecordIdTest, IndexesArePositionsInTheDatabase) {
  tKartlibDatabase database;
  auto* ellipsoid = new PlainRecord(kTestEllipsoid, u"E", "E");
  auto* datum = new TestDatum(u"D", "D");
  database.AddRecord(datum);
  database.AddRecord(ellipsoid);
  datum->ellipsoid.record = ellipsoid;
  // Writes positions, not ids: the datum was added first, so the ellipsoid is at 1.
  database.StoreAllReferenceIndexes();
  EXPECT_EQ(datum->ellipsoid.index, 1);
  PlainRecord outside(kTestEllipsoid);
  datum->ellipsoid.record = &outside;
  // A reference to a record the database does not hold gets index -1 and loses its pointer as
  // well.
  database.StoreAllReferenceIndexes();
  EXPECT_EQ(datum->ellipsoid.index, -1);
  EXPECT_EQ(datum->ellipsoid.record, nullptr);
}

}  // namespace
