#include <gtest/gtest.h>

#include "app/sitedata/records/tests/FakeRecordOwner.h"

namespace {

// A record of any kind, valid by default.
class PlainRecord : public CRecord {
 public:
  // The header is a plain member, so it has to be set up with Init before the kind is written and
  // given up with Release in the destructor. The valid flag lets a test hand the store a record it
  // must refuse.
  explicit PlainRecord(int16_t kind, bool valid = true) : valid(valid) {
    header.Init();
    header.kind = kind;
  }
  ~PlainRecord() override { header.Release(); }
  bool IsValid() const override { return valid; }
  // Overriding this one overload would hide the others of the same name in the base class, so the
  // using line below brings them back.
  RECORD_HEADER* GetHeader() override { return &header; }
  using CRecord::GetHeader;
  RECORD_HEADER header;
  bool valid;
};

// Equal codes give buffers of equal size, so a test can call this again to get the size it expects
// to read back.
CAttributeBuffer Attributes(const char16_t* code) {
  CAttributeBuffer b;
  b.SetCode(CString(code));
  b.AddText(CString(u"Note"), CString(u"kerb"));
  return b;
}

std::vector<CRecord*> WalkAll(const CRecordDatabase& db, int kind) {
  std::vector<CRecord*> out;
  // GetNext hands back the current record and moves the iterator on, so the loop has no increment.
  // Kind 0 walks over all kinds.
  for (RecordIterator it = db.GetHeadPosition(kind); it.HasNext();) out.push_back(db.GetNext(it));
  return out;
}

TEST(Record, HeaderStartsEmptyAndNameKeepsSixteenCharacters) {
  PlainRecord r(kRecordLine);
  EXPECT_EQ(r.GetLayerId(), kLayerNone);
  EXPECT_EQ(r.GetOwner(), nullptr);
  EXPECT_FALSE(r.IsStored());
  // The 20 letters are cut after P, the sixteenth, and index 16 holds the terminator. Setting a
  // shorter name must end it at index 2, or the rest of the old name would show.
  EXPECT_TRUE(r.SetName(u"ABCDEFGHIJKLMNOPQRST"));
  EXPECT_EQ(std::u16string(r.GetName()), u"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(r.GetHeader()->name[16], u'\0');
  r.SetName(u"ab");
  EXPECT_EQ(std::u16string(r.GetName()), u"ab");
  EXPECT_EQ(r.GetHeader()->name[2], u'\0');
}

TEST(Record, CommitRules) {
  FakeRecordOwner doc;
  PlainRecord unowned(kRecordLine);
  EXPECT_TRUE(unowned.Commit());  // not stored, no owner: nothing to write
  EXPECT_TRUE(unowned.CommitLater());

  PlainRecord stray(kRecordLine);
  // A file position other than 0 is what makes a record count as stored.
  stray.SetFilePosition(500);
  EXPECT_FALSE(stray.Commit());  // stored but owned by no document
  EXPECT_FALSE(stray.CommitLater());

  PlainRecord fresh(kRecordLine);
  fresh.SetOwner(&doc);
  // A record that is owned but has no place in the file yet is not written by Commit; the document
  // is just marked as modified.
  EXPECT_TRUE(fresh.Commit());
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(doc.updated.empty());

  PlainRecord stored(kRecordLine);
  stored.SetOwner(&doc);
  stored.SetFilePosition(100);
  // SetLayerId commits on its own, which gives the one entry in updated. CommitLater adds the
  // record to the queue and does not write it a second time.
  EXPECT_TRUE(stored.SetLayerId(3));
  EXPECT_TRUE(stored.CommitLater());
  EXPECT_EQ(doc.updated, std::vector<CRecord*>{&stored});
  EXPECT_EQ(doc.queued, std::vector<CRecord*>{&stored});
  doc.failWrites = true;
  EXPECT_FALSE(stored.SetLayerId(4));
  EXPECT_EQ(stored.GetLayerId(), 4);  // the change stays in memory
}

TEST(Record, PendingAttributesUntilStored) {
  FakeRecordOwner doc;
  auto* point = FakeRecordOwner::MakePoint(u"1");
  CAttributeBuffer out;
  EXPECT_FALSE(point->GetAttributes(out));
  // A record with no place in the file keeps its attributes in its header until it is stored.
  ASSERT_TRUE(point->SetAttributes(Attributes(u"KERB")));
  ASSERT_TRUE(point->GetAttributes(out));
  EXPECT_EQ(out.GetCode(), CString(u"KERB"));
  EXPECT_EQ(out.GetUsedSize(), Attributes(u"KERB").GetUsedSize());
  EXPECT_TRUE(point->ClearAttributes());
  EXPECT_FALSE(point->GetAttributes(out));

  // Once stored, attributes go through the document.
  point->SetAttributes(Attributes(u"TREE"));
  // Storing the point hands the waiting attributes to the document and empties the header's
  // pointer, while GetAttributes still returns the same code.
  ASSERT_TRUE(doc.points.AddPoint(point, true, false));
  EXPECT_EQ(point->GetHeader()->pendingAttributes, nullptr);
  ASSERT_TRUE(point->GetAttributes(out));
  EXPECT_EQ(out.GetCode(), CString(u"TREE"));
  EXPECT_TRUE(point->SetAttributes(CAttributeBuffer()));  // a buffer without data clears
  EXPECT_FALSE(point->GetAttributes(out));
}

TEST(Record, StoreRefusesInvalidRecordsAndUnknownKinds) {
  FakeRecordOwner doc;
  EXPECT_FALSE(doc.records.AddRecord(nullptr, false));
  PlainRecord invalid(kRecordLine, false);
  EXPECT_FALSE(doc.records.AddRecord(&invalid, false));
  // This record is valid, so it is refused for its kind alone. A refused record must not be given
  // an owner or be found in the store.
  PlainRecord kind32(32);
  EXPECT_FALSE(doc.records.AddRecord(&kind32, false));
  EXPECT_EQ(doc.records.GetCount(), 0);
  EXPECT_FALSE(doc.records.FindRecord(&kind32).HasNext());
  EXPECT_EQ(kind32.GetOwner(), nullptr);
}

TEST(Record, IterationByKindAndOverAllKinds) {
  FakeRecordOwner doc;
  auto* line1 = new FakeLine;
  auto* line2 = new FakeLine;
  auto* layer = new CLayerRecord;
  layer->SetLayerName(CString(u"Roads"));
  doc.records.AddRecord(line1, false);
  doc.records.AddRecord(line2, false);
  doc.layers.AddLayer(layer, false);

  // The walk over all kinds gives the lines in the order they were added and then the layer; a
  // kind without records gives an iterator that is finished from the start.
  EXPECT_EQ(WalkAll(doc.records, 0), (std::vector<CRecord*>{line1, line2, layer}));
  EXPECT_EQ(WalkAll(doc.records, kRecordLine), (std::vector<CRecord*>{line1, line2}));
  EXPECT_TRUE(WalkAll(doc.records, kRecordKind4).empty());
  EXPECT_TRUE(WalkAll(doc.records, kRecordPoint).empty());
  EXPECT_FALSE(doc.records.GetHeadPosition(3).HasNext());
  EXPECT_EQ(doc.records.GetCount(), 3);

  // A walk may remove the record it has just received.
  for (RecordIterator it = doc.records.GetHeadPosition(0); it.HasNext();) {
    CRecord* r = doc.records.GetNext(it);
    if (r->GetKind() == kRecordLine) {
      // RemoveRecord takes the record out of its list and leaves deleting it to the caller. That
      // is possible here because GetNext has already moved the iterator past it.
      ASSERT_TRUE(doc.records.RemoveRecord(doc.records.FindRecord(r), false));
      delete r;
    }
  }
  EXPECT_EQ(WalkAll(doc.records, 0), std::vector<CRecord*>{layer});
}

TEST(Record, AddFeedsDescriptionsAndWritesWhenAsked) {
  FakeRecordOwner doc;
  auto* line = new FakeLine;
  line->SetName(u"Kerb");
  auto* unnamed = new FakeLine;
  ASSERT_TRUE(doc.records.AddRecord(line, true));
  ASSERT_TRUE(doc.records.AddRecord(unnamed, false));
  // Only the named line leaves a description; the unnamed one adds no empty entry.
  EXPECT_EQ(doc.descriptions, std::vector<CString>{CString(u"Kerb")});
  EXPECT_TRUE(line->IsStored());
  EXPECT_FALSE(unnamed->IsStored());
  EXPECT_EQ(unnamed->GetOwner(), &doc);

  doc.failWrites = true;
  auto* failing = new FakeLine;
  // A false result does not mean the record was turned away: it is in the list, so the caller must
  // not delete it without removing it first.
  EXPECT_FALSE(doc.records.AddRecord(failing, true));
  EXPECT_TRUE(doc.records.FindRecord(failing).HasNext());  // stays in its list
}

TEST(Record, RemoveFromFileAndItsFailure) {
  FakeRecordOwner doc;
  auto* a = new FakeLine;
  auto* b = new FakeLine;
  doc.records.AddRecord(a, true);
  doc.records.AddRecord(b, true);
  EXPECT_TRUE(doc.records.RemoveRecord(doc.records.FindRecord(a), true));
  EXPECT_FALSE(a->IsStored());
  delete a;
  doc.failWrites = true;
  // The result reports the failed write to the file. The record has left the store in either case,
  // so the caller owns it again and deletes it.
  EXPECT_FALSE(doc.records.RemoveRecord(doc.records.FindRecord(b), true));
  EXPECT_FALSE(doc.records.FindRecord(b).HasNext());  // out of the store all the same
  delete b;
  EXPECT_FALSE(doc.records.RemoveRecord(RecordIterator(), false));
}

// The survey line has one point left after the removal, too few for a line, so the store removes
// and deletes it. The other line has no vertices at all but is not point-linked, and therefore
// stays.
TEST(Record, RemovingAPointRemovesThePointLinkedLinesItEmptied) {
  FakeRecordOwner doc;
  FakeLineLinks links;
  auto* p1 = FakeRecordOwner::MakePoint(u"1");
  auto* p2 = FakeRecordOwner::MakePoint(u"2");
  doc.points.AddPoint(p1, true, false);
  doc.points.AddPoint(p2, true, false);
  auto* survey = new FakeLine;
  survey->vertices = {p1, p2};
  auto* coordinates = new FakeLine;
  coordinates->pointLinked = false;
  doc.records.AddRecord(survey, true);
  doc.records.AddRecord(coordinates, true);

  // The counter is static and runs on across tests, so the check compares it with its value before
  // the removal. The point is deleted by the test, the line by the store.
  const int destroyedBefore = FakeLine::destroyed;
  ASSERT_TRUE(doc.points.RemovePoint(doc.points.Find(u"1"), true, true));
  delete p1;
  EXPECT_EQ(FakeLine::destroyed, destroyedBefore + 1);
  EXPECT_EQ(WalkAll(doc.records, kRecordLine), std::vector<CRecord*>{coordinates});
  EXPECT_EQ(doc.removed.size(), 2u);  // the point and the line, from the file
}

TEST(Record, SelectionsShareABitUntilTheLastIsReleased) {
  FakeRecordOwner doc;
  auto* a = new FakeLine;
  auto* b = new FakeLine;
  auto* c = new FakeLine;
  for (auto* r : {a, b, c}) doc.records.AddRecord(r, false);
  a->AddSelectionBits(1u << 3);
  c->AddSelectionBits(1u << 3);
  c->AddSelectionBits(1u << 4);

  // The 3 is a bit number, matching the mask 1u << 3. Both selections cover a and c through the
  // same bit, and b is skipped by the walk.
  CSelection first(&doc.records, 3);
  auto* second = new CSelection(&doc.records, 3);
  EXPECT_EQ(first.GetCount(), 2);
  RecordIterator it = first.GetHeadPosition();
  EXPECT_EQ(first.GetAt(it), a);
  EXPECT_EQ(first.GetNext(it), a);
  EXPECT_EQ(first.GetNext(it), c);
  EXPECT_FALSE(it.HasNext());

  first.Release();
  EXPECT_TRUE(a->HasSelectionBits(1u << 3));  // the second selection still holds the bit
  // A released selection reports nothing, even though a still carries the bit for the other one.
  // When that is deleted too, bit 3 is cleared from the records, and bit 4 on c must survive.
  EXPECT_EQ(first.GetCount(), 0);
  EXPECT_EQ(first.GetAt(doc.records.FindRecord(a)), nullptr);
  delete second;  // releases
  EXPECT_FALSE(a->HasSelectionBits(1u << 3));
  EXPECT_FALSE(c->HasSelectionBits(1u << 3));
  EXPECT_TRUE(c->HasSelectionBits(1u << 4));
}

TEST(Record, StoreDestructorReleasesLiveSelections) {
  auto doc = std::make_unique<FakeRecordOwner>();
  CSelection selection(&doc->records, 0);
  // The document goes first here, while the selection is still in scope. The store has to mark it
  // released so that its own destructor does not reach for a store that is gone.
  doc.reset();
  EXPECT_TRUE(selection.IsReleased());
}

TEST(Record, DeleteAllEmptiesEveryIndex) {
  FakeRecordOwner doc;
  doc.points.AddPoint(FakeRecordOwner::MakePoint(u"1"), true, false);
  auto* layer = new CLayerRecord;
  layer->SetLayerName(CString(u"Roads"));
  doc.layers.AddLayer(layer, true);
  doc.records.DeleteAll();
  EXPECT_EQ(doc.records.GetCount(), 0);
  EXPECT_EQ(doc.points.GetCount(), 0);
  EXPECT_EQ(doc.layers.GetCount(), 0);
  // Adding the name 1 again works because the name index was emptied along with the records.
  EXPECT_TRUE(doc.points.AddPoint(FakeRecordOwner::MakePoint(u"1"), false, true));  // a new index
}

}  // namespace
