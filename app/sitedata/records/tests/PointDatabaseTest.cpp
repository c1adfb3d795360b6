/*
 * Checks point records first on their own and then inside a database that indexes them by name. A
 * fake owner supplies the surroundings: it logs updates, removals and failed writes, and its
 * switches make it refuse points or fail writes, so a test sets a switch or clears a log and then
 * reads what the next call left there. Ownership matters throughout: a test frees the points that
 * were never added, were refused or were removed, and leaves added ones alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/foundation/values/Extents2D.h"
#include "app/sitedata/records/tests/FakeRecordOwner.h"

namespace {

std::vector<std::u16string> Names(const CPointDatabase& db) {
  std::vector<std::u16string> names;
  // GetNext returns the current point and moves pos on, so the loop needs no step of its own; pos
  // becomes null after the last point.
  for (auto pos = db.GetHeadPosition(); pos != nullptr;) names.emplace_back(db.GetNext(pos)->GetPointName());
  return names;
}

TEST(PointRecord, NewPointAndItsSimpleMembers) {
  CFSPointRecord p;
  EXPECT_EQ(p.GetKind(), kRecordPoint);
  EXPECT_EQ(p.GetLayerId(), kLayerCurrent);
  EXPECT_FALSE(p.GetPosition().IsValid());
  // An elevation that was never set reads as invalid rather than as 0, which would be a real
  // height.
  EXPECT_FALSE(IsValidValue(p.GetPosition().z));
  EXPECT_FALSE(p.HasMeasurementPosition());
  EXPECT_FALSE(p.IsValid());  // no name yet
  // A refused name leaves the point unnamed; the comma is what rules this one out.
  EXPECT_FALSE(p.SetPointName(u"P,1"));
  EXPECT_TRUE(p.SetPointName(u"12"));
  EXPECT_FALSE(p.HasNonDigit());
  p.SetPointName(u"12a");
  EXPECT_TRUE(p.HasNonDigit());
  EXPECT_FALSE(p.IsDesignElevationComputed());
}

TEST(PointRecord, ExtentsAndBoxSkipHiddenAndUnsetPoints) {
  auto* shown = FakeRecordOwner::MakePoint(u"1", 10, 20);
  auto* hidden = FakeRecordOwner::MakePoint(u"2", 50, 60);
  hidden->SetFlags(CPointRecord::kHidden);
  auto* unset = FakeRecordOwner::MakePoint(u"3", kNullValue, kNullValue);
  Extents2D e;
  // The hidden point at (50, 60) and the one without coordinates must not widen the extents, so
  // left and right both stay at 10.
  for (auto* p : {shown, hidden, unset}) p->AddToExtents(e);
  EXPECT_EQ(e.left, 10);
  EXPECT_EQ(e.right, 10);
  EXPECT_EQ(e.top, 20);
  // The arguments run left, top, right, bottom, with top the larger y. The point (10, 20) sits
  // exactly on the corner and still counts as inside.
  EXPECT_TRUE(shown->IsInBox(10, 20, 11, 19));
  EXPECT_FALSE(shown->IsInBox(11, 20, 12, 19));
  for (auto* p : {shown, hidden, unset}) delete p;
}

TEST(PointRecord, MovingClearsMeasurementAndFlags) {
  FakeRecordOwner doc;
  // Nothing is passed to links, yet it receives the calls about points that move, so it has to
  // exist before the point is moved.
  FakeLineLinks links;
  auto* p = FakeRecordOwner::MakePoint(u"1", 1, 2, 3);
  doc.points.AddPoint(p, true, false);
  p->SetMeasurementPosition(5, 6, 7);
  p->SetFlags(CPointRecord::kHidden | 0x1);
  p->SetSecondWord(9);
  ASSERT_TRUE(p->HasMeasurementPosition());
  // Both logs are emptied so that entries left by adding and preparing the point cannot satisfy
  // the checks below.
  links.followed.clear();
  doc.updated.clear();
  EXPECT_TRUE(p->SetPosition(4, 5, 6));
  EXPECT_FALSE(p->IsHidden());
  EXPECT_EQ(p->GetFlags(), 0);
  EXPECT_EQ(p->GetSecondWord(), 0);
  EXPECT_FALSE(p->HasMeasurementPosition());
  EXPECT_FALSE(doc.updated.empty());
  ASSERT_EQ(links.followed.size(), 1u);
  EXPECT_EQ(links.followed[0].first, p);
  // The link is told the position the point had before the move, (1, 2, 3), not the new one.
  EXPECT_EQ(links.followed[0].second.x, 1);
  EXPECT_EQ(links.followed[0].second.z, 3);
}

TEST(PointRecord, FlagSettersCommitOnlyOnChange) {
  FakeRecordOwner doc;
  auto* p = FakeRecordOwner::MakePoint(u"1");
  doc.points.AddPoint(p, true, false);
  doc.updated.clear();
  // Both values are already 0 on a new point, so these calls must not reach the owner.
  p->SetFlags(0);
  p->SetSecondWord(0);
  EXPECT_TRUE(doc.updated.empty());
  p->SetFlags(4);
  EXPECT_EQ(doc.updated.size(), 1u);
}

TEST(PointRecord, CopyFromKeepsTheTargetsIdentity) {
  FakeRecordOwner doc;
  auto* source = static_cast<CFSPointRecord*>(FakeRecordOwner::MakePoint(u"S", 1, 2, 3, u"KERB"));
  // Only the pointer to this record is copied. It is declared before target and so outlives it.
  CFSPointRecord staker;
  source->SetStakedPoint(&staker);
  source->SetFlags(7);
  source->SetLayerId(12);
  CAttributeBuffer attributes;
  attributes.SetCode(CString(u"KERB"));
  source->SetAttributes(attributes);

  CFSPointRecord target;
  target.SetPointName(u"T");
  target.SetFilePosition(800);
  CAttributeBuffer copied;
  // The name and file position belong to the target and survive; the code, layer, flags, position
  // and staked point come from the source. The attributes are delivered separately through the
  // second argument.
  EXPECT_TRUE(target.CopyFrom(*source, &copied));
  EXPECT_EQ(std::u16string(target.GetPointName()), u"T");
  EXPECT_EQ(target.GetFilePosition(), 800u);
  EXPECT_EQ(std::u16string(target.GetName()), u"KERB");
  EXPECT_EQ(target.GetLayerId(), 12);
  EXPECT_EQ(target.GetFlags(), 7);
  EXPECT_EQ(target.GetPosition().y, 2);
  EXPECT_EQ(target.GetStakedPoint(), &staker);
  EXPECT_EQ(copied.GetCode(), CString(u"KERB"));
  delete source;
}

TEST(PointRecord, SamePointComparesPositionNameAndCode) {
  std::unique_ptr<CPointRecord> a(FakeRecordOwner::MakePoint(u"p1", 1, 2, 3, u"kerb"));
  // Differs from the first point by 0.00001 in x and by case in name and code, and still counts as
  // the same.
  std::unique_ptr<CPointRecord> b(FakeRecordOwner::MakePoint(u"P1", 1.00001, 2, 3, u"KERB"));
  std::unique_ptr<CPointRecord> c(FakeRecordOwner::MakePoint(u"P1", 1, 2, 3, u"TREE"));
  // A missing elevation does not match a real one, even though everything else agrees.
  std::unique_ptr<CPointRecord> d(FakeRecordOwner::MakePoint(u"P1", 1, 2, kNullValue, u"kerb"));
  EXPECT_TRUE(a->IsSamePoint(*b));
  EXPECT_FALSE(a->IsSamePoint(*c));
  EXPECT_FALSE(a->IsSamePoint(*d));
}

TEST(PointRecord, DesignElevationAndStakeoutFlag) {
  FakeRecordOwner doc;
  auto* east = static_cast<CFSPointRecord*>(FakeRecordOwner::MakePoint(u"1", 5, 5));
  auto* west = static_cast<CFSPointRecord*>(FakeRecordOwner::MakePoint(u"2", -5, 5));
  doc.points.AddPoint(east, false, false);
  doc.points.AddPoint(west, false, false);
  // The fake owner has a design elevation of 42 at x = 5 and none at x = -5.
  CFSPointRecord::UpdateAllDesignElevations(doc, false);
  EXPECT_EQ(east->GetDesignElevation(), 42.0);
  EXPECT_FALSE(IsValidValue(west->GetDesignElevation()));
  // Having looked and found nothing also counts as computed, which keeps it apart from a point not
  // yet looked at.
  EXPECT_TRUE(west->IsDesignElevationComputed());

  EXPECT_FALSE(east->IsStakeoutFlagShown());
  // The flag needs both a staked point and the owner's drawing switch; turning off either hides
  // it.
  east->SetStakedPoint(west);
  EXPECT_TRUE(east->IsStakeoutFlagShown());
  doc.drawStakeoutFlags = false;
  EXPECT_FALSE(east->IsStakeoutFlagShown());
}

TEST(PointDatabase, IteratesInNaturalOrder) {
  FakeRecordOwner doc;
  for (const char16_t* name : {u"10", u"B2", u"A", u"2", u"b1"}) {
    ASSERT_TRUE(doc.points.AddPoint(FakeRecordOwner::MakePoint(name), true, false));
  }
  // Digit runs compare by value, so 2 precedes 10, and case is ignored, so b1 precedes B2.
  EXPECT_EQ(Names(doc.points), (std::vector<std::u16string>{u"2", u"10", u"A", u"b1", u"B2"}));
  std::vector<std::u16string> back;
  for (auto pos = doc.points.GetTailPosition(); pos != nullptr;) back.emplace_back(doc.points.GetPrev(pos)->GetPointName());
  EXPECT_EQ(back, (std::vector<std::u16string>{u"B2", u"b1", u"A", u"10", u"2"}));
  EXPECT_EQ(doc.points.GetCount(), 5);
  // The owner remembers the point added last, not the one that sorts last, which is B2.
  EXPECT_EQ(doc.lastPointName, CString(u"b1"));
}

TEST(PointDatabase, TakenNameGetsTheNextFreeNameUnlessKept) {
  FakeRecordOwner doc;
  auto* p7 = FakeRecordOwner::MakePoint(u"P7");
  ASSERT_TRUE(doc.points.AddPoint(p7, true, false));
  auto* p07 = FakeRecordOwner::MakePoint(u"p07");
  // p07 equals P7 in the natural order, so the name is taken; with the last argument false the
  // point is added under a free name instead of being refused.
  ASSERT_TRUE(doc.points.AddPoint(p07, true, false));
  EXPECT_EQ(std::u16string(p07->GetPointName()), u"N1");
  EXPECT_EQ(doc.points.FindPoint(u"N1"), p07);

  // With the last argument true the name may not change, so the addition fails. The point is then
  // in neither the index nor the records, and the unique_ptr still owns it.
  std::unique_ptr<CPointRecord> kept(FakeRecordOwner::MakePoint(u"p07"));
  EXPECT_FALSE(doc.points.AddPoint(kept.get(), true, true));
  EXPECT_FALSE(doc.records.FindRecord(kept.get()).HasNext());
  EXPECT_EQ(doc.points.GetCount(), 2);
}

TEST(PointDatabase, RefusalsAddNothing) {
  FakeRecordOwner doc;
  EXPECT_FALSE(doc.points.AddPoint(nullptr, true, false));
  CFSPointRecord unnamed;
  EXPECT_FALSE(doc.points.AddPoint(&unnamed, true, false));
  std::unique_ptr<CPointRecord> refused(FakeRecordOwner::MakePoint(u"1"));
  doc.acceptPoints = false;
  EXPECT_FALSE(doc.points.AddPoint(refused.get(), true, false));
  // The pointer is released only for the call that succeeds, since an added point is no longer the
  // caller's to free.
  EXPECT_TRUE(doc.points.AddPoint(refused.release(), false, false));  // only asked when storing
  EXPECT_EQ(doc.records.GetCount(), 1);
}

TEST(PointDatabase, FailedWriteKeepsThePointAndIsNoted) {
  FakeRecordOwner doc;
  doc.failWrites = true;
  auto* p = FakeRecordOwner::MakePoint(u"1");
  // A failed write does not undo the addition: the call still succeeds, and the point is both
  // indexed and recorded.
  EXPECT_TRUE(doc.points.AddPoint(p, true, false));
  EXPECT_EQ(doc.points.FindPoint(u"1"), p);
  EXPECT_TRUE(doc.records.FindRecord(p).HasNext());
  EXPECT_EQ(doc.failedWrites, std::vector<CRecord*>{p});
  // Without a write nothing can fail.
  EXPECT_TRUE(doc.points.AddPoint(FakeRecordOwner::MakePoint(u"2"), false, false));
  EXPECT_EQ(doc.failedWrites.size(), 1u);
}

TEST(PointDatabase, FindCacheIsCaseSensitiveButLookupIsNot) {
  FakeRecordOwner doc;
  auto* p = FakeRecordOwner::MakePoint(u"PT1");
  doc.points.AddPoint(p, true, false);
  auto* entry = doc.points.Find(u"PT1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(doc.points.Find(u"pt1"), entry);
  // Leading zeros are ignored like case, so pt01 leads to the same entry as PT1.
  EXPECT_EQ(doc.points.Find(u"pt01"), entry);
  EXPECT_EQ(doc.points.Find(u"PT2"), nullptr);
  EXPECT_EQ(doc.points.Find(u"P,T"), nullptr);
  // Removing empties the cache: the entry is gone.
  ASSERT_TRUE(doc.points.RemovePoint(entry, true, false));
  EXPECT_EQ(doc.points.Find(u"PT1"), nullptr);
  EXPECT_EQ(doc.removed, std::vector<CRecord*>{p});
  // The removal left the record itself alive, so it is freed here.
  delete p;
}

// Names asked for in their order are found through the entry after the last one found; every
// other name still through the index, the natural comparison deciding in both.
TEST(PointDatabase, NamesAskedForInOrderOrNot) {
  FakeRecordOwner doc;
  std::map<std::u16string, CPointRecord*> points;
  for (const char16_t* name : {u"A1", u"A2", u"A3", u"A10", u"B"}) {
    points[name] = FakeRecordOwner::MakePoint(name);
    ASSERT_TRUE(doc.points.AddPoint(points[name], true, false));
  }
  // All cases run against one database, so their order matters: A1, A2, a03 step forward, A4
  // misses between A3 and A10, A3 is asked again after that miss, and A1 after B jumps back.
  const struct {
    const char16_t* asked;
    const char16_t* found;  // null: none
  } cases[] = {{u"A1", u"A1"}, {u"A2", u"A2"}, {u"a03", u"A3"}, {u"A4", nullptr}, {u"A3", u"A3"},
               {u"A10", u"A10"}, {u"B", u"B"},  {u"A1", u"A1"},  {u"B", u"B"},     {u"C", nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(doc.points.FindPoint(c.asked), c.found ? points[c.found] : nullptr) << std::string(c.asked, c.asked + std::char_traits<char16_t>::length(c.asked));
  }
}

TEST(PointDatabase, FindPointByNameNeedsADatabaseAndAValidName) {
  FakeRecordOwner doc;
  auto* p = FakeRecordOwner::MakePoint(u"P1");
  ASSERT_TRUE(doc.points.AddPoint(p, true, false));
  EXPECT_EQ(FindPointByName(u"P1", &doc.points), p);
  EXPECT_EQ(FindPointByName(u"p1", &doc.points), p);
  EXPECT_EQ(FindPointByName(u"P2", &doc.points), nullptr);
  // An empty name and a missing database both give null.
  EXPECT_EQ(FindPointByName(u"", &doc.points), nullptr);
  EXPECT_EQ(FindPointByName(u"P1", nullptr), nullptr);
}

TEST(PointDatabase, RenamingReindexesAndLeavesLines) {
  FakeRecordOwner doc;
  FakeLineLinks links;
  auto* a = FakeRecordOwner::MakePoint(u"1");
  auto* b = FakeRecordOwner::MakePoint(u"P2");
  auto* c = FakeRecordOwner::MakePoint(u"3");
  for (auto* p : {a, b, c}) doc.points.AddPoint(p, true, false);
  auto* line = new FakeLine;
  line->vertices = {a, b, c};
  doc.records.AddRecord(line, true);

  EXPECT_TRUE(b->SetPointName(u"p02"));
  EXPECT_TRUE(links.detached.empty());  // "p02" is the same name as "P2": nothing changes
  EXPECT_EQ(std::u16string(b->GetPointName()), u"P2");

  // A real change of name takes the point out of the line that used it, while the record itself
  // stays stored.
  ASSERT_TRUE(b->SetPointName(u"20"));
  EXPECT_EQ(links.detached, std::vector<CPointRecord*>{b});
  EXPECT_EQ(line->vertices, (std::vector<CPointRecord*>{a, c}));  // the line keeps its other vertices
  EXPECT_EQ(doc.points.FindPoint(u"20"), b);
  EXPECT_EQ(doc.points.FindPoint(u"P2"), nullptr);
  EXPECT_TRUE(doc.records.FindRecord(b).HasNext());
  EXPECT_TRUE(b->IsStored());
  EXPECT_TRUE(doc.removed.empty());  // never deleted from the file

  // A name another point holds is replaced by the next free name.
  ASSERT_TRUE(b->SetPointName(u"3"));
  EXPECT_EQ(std::u16string(b->GetPointName()), u"N1");
  EXPECT_EQ(doc.points.FindPoint(u"3"), c);
  // N1 comes last because a digit sorts before a letter, and the earlier name 20 has left the
  // index.
  EXPECT_EQ(Names(doc.points), (std::vector<std::u16string>{u"1", u"3", u"N1"}));
}

}  // namespace
