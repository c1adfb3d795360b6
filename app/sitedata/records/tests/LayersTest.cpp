/*
 * Exercises the layer database through a fake document: naming rules, id assignment, lookups, the
 * current layer, the control layer, failed writes and reset. Layers go in through AddLayer, whose
 * flag decides whether the layer is also written to the file, and the tests then compare the layer
 * map, the record store and the calls logged by the document. A layer that was accepted belongs to
 * the databases; one that was refused or removed again is the test's to delete.
 */
#include <gtest/gtest.h>

#include "app/sitedata/records/tests/FakeRecordOwner.h"

namespace {

// An id of -1 means none was chosen, so AddLayer assigns the next free one.
CLayerRecord* Layer(const char16_t* name, int32_t id = -1) {
  auto* layer = new CLayerRecord;
  layer->SetLayerName(CString(name));
  if (id != -1) layer->SetId(id);
  return layer;
}

TEST(Layers, NameRules) {
  struct Case {
    const char16_t* name;
    bool valid;
  };
  // Covers the limits: 16 characters pass and 17 do not, spaces are allowed inside but not at
  // either end, and a control character is refused.
  const Case cases[] = {
      {u"", false},          {u"Roads", true},  {u" Roads", false},          {u"Roads ", false},
      {u"Road s", true},     {u"0", true},      {u"1234567890123456", true}, {u"12345678901234567", false},
      {u"Tab\there", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CLayerRecord::IsValidLayerName(CString(c.name)), c.valid) << CString(c.name);
  CLayerRecord layer;
  EXPECT_TRUE(layer.IsOn());
  EXPECT_EQ(layer.GetKind(), kRecordLayer);
  EXPECT_EQ(layer.GetId(), -1);
  EXPECT_FALSE(layer.SetLayerName(CString(u" x")));
  // A refused name changes nothing, so the new layer is still unnamed.
  EXPECT_TRUE(layer.GetLayerName().IsEmpty());
}

TEST(Layers, IdsFrom101AndPastStoredIds) {
  FakeRecordOwner doc;
  CLayerRecord* a = Layer(u"A");
  CLayerRecord* b = Layer(u"B");
  CLayerRecord* c = Layer(u"C");
  for (auto* l : {a, b, c}) ASSERT_TRUE(doc.layers.AddLayer(l, true));
  EXPECT_EQ(a->GetId(), 101);
  EXPECT_EQ(b->GetId(), 102);
  EXPECT_EQ(c->GetId(), 103);
  // A layer with its own id, added without a write as when a job is read. The counter moves past
  // it, so the next assigned id is 501.
  ASSERT_TRUE(doc.layers.AddLayer(Layer(u"Read", 500), false));
  CLayerRecord* next = Layer(u"Next");
  ASSERT_TRUE(doc.layers.AddLayer(next, true));
  EXPECT_EQ(next->GetId(), 501);
  // A lower stored id leaves the counter alone.
  ASSERT_TRUE(doc.layers.AddLayer(Layer(u"Low", 7), false));
  EXPECT_EQ(doc.layers.GetNextId(), 502);
}

TEST(Layers, RefusesUsedNamesAndIds) {
  FakeRecordOwner doc;
  ASSERT_TRUE(doc.layers.AddLayer(Layer(u"Roads", 200), true));
  // Held by unique_ptr because AddLayer refuses these layers and so does not take them over. Names
  // clash regardless of case.
  std::unique_ptr<CLayerRecord> sameName(Layer(u"ROADS"));
  EXPECT_FALSE(doc.layers.AddLayer(sameName.get(), true));
  std::unique_ptr<CLayerRecord> sameId(Layer(u"Other", 200));
  EXPECT_FALSE(doc.layers.AddLayer(sameId.get(), true));
  std::unique_ptr<CLayerRecord> unnamed(new CLayerRecord);
  EXPECT_FALSE(doc.layers.AddLayer(unnamed.get(), true));
  EXPECT_EQ(doc.layers.GetCount(), 1);
  // Counted in the store as well, since a refused layer must not remain in one database while
  // missing from the other.
  EXPECT_EQ(doc.records.GetCount(), 1);
}

TEST(Layers, LookupsByIdAndName) {
  FakeRecordOwner doc;
  CLayerRecord* roads = Layer(u"Roads");
  doc.layers.AddLayer(roads, true);
  EXPECT_EQ(doc.layers.FindById(101), roads);
  EXPECT_EQ(doc.layers.FindById(5), nullptr);
  EXPECT_EQ(doc.layers.FindByName(CString(u"rOADS")), roads);
  int32_t id = 0;
  EXPECT_TRUE(doc.layers.GetLayerId(CString(u"roads"), id));
  EXPECT_EQ(id, 101);
  EXPECT_FALSE(doc.layers.GetLayerId(CString(u"none"), id));
  CString name;
  EXPECT_TRUE(doc.layers.GetLayerName(101, name));
  EXPECT_EQ(name, CString(u"Roads"));
  EXPECT_FALSE(doc.layers.GetLayerName(7, name));
}

TEST(Layers, CurrentLayerFallsBackToZero) {
  FakeRecordOwner doc;
  ASSERT_TRUE(doc.layers.EnsureDefaultLayer(true));
  ASSERT_TRUE(doc.layers.EnsureDefaultLayer(true));
  EXPECT_EQ(doc.layers.GetCount(), 1);
  CLayerRecord* roads = Layer(u"Roads");
  doc.layers.AddLayer(roads, true);

  // No layer has this id, so layer 0 becomes current, and that is what the job information is
  // saved with.
  doc.layers.SetCurrentLayer(999, true);
  EXPECT_EQ(doc.layers.GetCurrentLayerId(), 0);
  EXPECT_EQ(doc.jobInfoSaves, 1);
  doc.layers.SetCurrentLayer(0, true);  // already current: nothing
  EXPECT_EQ(doc.jobInfoSaves, 1);
  // With false the current layer changes but the job information is not saved, so the count stays
  // at 1.
  doc.layers.SetCurrentLayer(101, false);
  EXPECT_EQ(doc.layers.GetCurrentLayerId(), 101);
  EXPECT_EQ(doc.jobInfoSaves, 1);

  // New points take the current layer when stored.
  auto* p = FakeRecordOwner::MakePoint(u"1");
  doc.points.AddPoint(p, true, false);
  // The point is made with the placeholder for the current layer, which the document replaces with
  // 101 when it stores the record.
  EXPECT_EQ(p->GetLayerId(), 101);

  // A removed layer leaves the map with the store, and the current layer falls back to 0.
  ASSERT_TRUE(doc.records.RemoveRecord(doc.records.FindRecord(roads), true));
  // Deleted only after the removal, because the store and the layer map hold plain pointers to it
  // until then.
  delete roads;
  EXPECT_EQ(doc.layers.FindById(101), nullptr);
  EXPECT_EQ(doc.layers.GetCurrentLayerId(), 0);
}

TEST(Layers, ControlLayerIsMadeOnceAndCached) {
  FakeRecordOwner doc;
  const int32_t id = doc.layers.GetControlLayerId();
  EXPECT_EQ(id, 101);
  CLayerRecord* control = doc.layers.FindById(id);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetLayerName(), CString(u"CONTROL"));
  EXPECT_TRUE(control->IsStored());
  const std::size_t stores = doc.stored.size();
  // Renaming separates the two ways of finding the layer: if the id were not cached, the next call
  // would find no CONTROL layer and store a second one.
  control->SetLayerName(CString(u"Renamed"));  // a lookup would no longer find it
  EXPECT_EQ(doc.layers.GetControlLayerId(), id);
  EXPECT_EQ(doc.stored.size(), stores);
}

TEST(Layers, ExistingControlLayerIsFoundByName) {
  FakeRecordOwner doc;
  doc.layers.AddLayer(Layer(u"control", 300), false);
  // The lower-case name matches, so the existing id comes back; a newly made layer would have
  // received 301.
  EXPECT_EQ(doc.layers.GetControlLayerId(), 300);
}

TEST(Layers, FailedWriteKeepsTheLayerAndIsNoted) {
  FakeRecordOwner doc;
  doc.failWrites = true;
  CLayerRecord* layer = Layer(u"Roads");
  // Adding succeeds although the write fails: the layer stays usable in memory, and the failure is
  // reported through NoteFailedWrite instead of the return value.
  EXPECT_TRUE(doc.layers.AddLayer(layer, true));
  EXPECT_EQ(doc.layers.FindById(101), layer);
  EXPECT_EQ(doc.failedWrites, std::vector<CRecord*>{layer});
  EXPECT_NE(doc.layers.GetControlLayerId(), 0);  // made, kept, and noted
  EXPECT_EQ(doc.failedWrites.size(), 2u);
}

TEST(Layers, ResetStartsAgain) {
  FakeRecordOwner doc;
  doc.layers.AddLayer(Layer(u"A", 400), true);
  // Makes a control layer with id 401, so the cached id has to be dropped by Reset for the last
  // check to yield 101.
  doc.layers.GetControlLayerId();
  doc.layers.Reset();
  EXPECT_EQ(doc.layers.GetCount(), 0);
  EXPECT_EQ(doc.records.GetCount(), 0);  // the store does not keep the deleted layers
  EXPECT_EQ(doc.layers.GetNextId(), 101);
  EXPECT_EQ(doc.layers.GetControlLayerId(), 101);
}

}  // namespace

namespace {

// Ids with the top bit set must sort above small ones: 0xFFFFFFFF would be -1 as a signed number
// and come before 1. Plain subtraction fails too, as 0 - 0xFFFFFFFF wraps round to 1 where -1 is
// expected.
TEST(Layers, IdsCompareAsUnsigned32BitNumbers) {
  struct Case {
    uint32_t a, b;
    int result;
  } cases[] = {
      {0xFFFFFFFFu, 1, 1}, {5, 5, 0}, {1, 0x80000000u, -1}, {0, 0xFFFFFFFFu, -1}, {102, 101, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareLayerIds(c.a, c.b), c.result) << c.a << " " << c.b;
}

}  // namespace
