/*
 * Checks the spatial point index through a fake record owner: points go into the owner's list,
 * BuildIndex lays out the grid, and later additions, moves and removals must show in the grid's
 * counts and cell lists. Each test makes its own owner or grid, so none depends on another. The
 * grid is held by reference, so counts read after a change show the live index.
 */
#include <gtest/gtest.h>

#include "app/sitedata/records/tests/FakeRecordOwner.h"

namespace {

std::vector<CPointRecord*> Cell(FakeRecordOwner& doc, double x, double y) {
  return doc.mapping.GetPointList().GetCellPoints(x, y);
}

TEST(SpatialIndex, InitialSizing) {
  CSpatialPointList grid;
  EXPECT_EQ(grid.GetCellWidth(), 200);
  EXPECT_EQ(grid.GetCellHeight(), 20);
}

TEST(SpatialIndex, BuildSizesTheGridForItsPoints) {
  FakeRecordOwner doc;
  // Fifty x values from 0 to 1000 and five y values from 0 to 600, in steps of 150. The expected
  // width 334 is 1000/3 rounded up, the height 60 is 600/10.
  for (int i = 0; i < 250; ++i) {
    CString name;
    name.Format(u"%d", i);
    doc.points.AddPoint(FakeRecordOwner::MakePoint(name, (i % 50) * 1000.0 / 49, (i / 50) * 600.0 / 4), false, true);
  }
  doc.mapping.BuildIndex();
  const CSpatialPointList& grid = doc.mapping.GetPointList();
  EXPECT_EQ(grid.GetCellWidth(), 334);
  EXPECT_EQ(grid.GetCellHeight(), 60);
  EXPECT_EQ(grid.GetEntryCount(), 250);
  EXPECT_EQ(grid.GetSizingCount(), 250);
}

TEST(SpatialIndex, OnePointKeepsThePreviousSizing) {
  FakeRecordOwner doc;
  doc.points.AddPoint(FakeRecordOwner::MakePoint(u"1", 5000, 5000), false, true);
  doc.mapping.BuildIndex();
  const CSpatialPointList& grid = doc.mapping.GetPointList();
  // A single point spans no area, so the grid must keep its starting layout, with the same 200
  // width that InitialSizing sees.
  EXPECT_EQ(grid.GetSizingCount(), 100);
  EXPECT_EQ(grid.GetMinX(), -100);
  EXPECT_EQ(grid.GetCellWidth(), 200);
  EXPECT_EQ(grid.GetEntryCount(), 1);  // outside the area, still placed
  EXPECT_EQ(Cell(doc, 5000, 5000).size(), 1u);
}

TEST(SpatialIndex, PointsWithoutCoordinatesAreNotIndexed) {
  FakeRecordOwner doc;
  doc.points.AddPoint(FakeRecordOwner::MakePoint(u"1", 0, 0), false, true);
  doc.points.AddPoint(FakeRecordOwner::MakePoint(u"2", 100, 50), false, true);
  auto* unset = FakeRecordOwner::MakePoint(u"3", kNullValue, kNullValue, 12);
  doc.points.AddPoint(unset, false, true);
  doc.mapping.BuildIndex();
  const CSpatialPointList& grid = doc.mapping.GetPointList();
  EXPECT_EQ(grid.GetMinX(), 0);  // the null point stretches nothing
  EXPECT_EQ(grid.GetMaxX(), 100);
  EXPECT_EQ(grid.GetEntryCount(), 2);

  // One missing coordinate is enough to keep a point out, even with a valid y.
  auto* late = FakeRecordOwner::MakePoint(u"4", kNullValue, 5);
  doc.points.AddPoint(late, true, true);
  EXPECT_EQ(grid.GetEntryCount(), 2);
  // Given coordinates it joins the index; losing them takes it out.
  unset->SetPosition(10, 10, 0);
  EXPECT_EQ(grid.GetEntryCount(), 3);
  unset->SetPosition(kNullValue, kNullValue, 0);
  EXPECT_EQ(grid.GetEntryCount(), 2);
  // The point left the index with its coordinates, so removing its record must not lower the count
  // again.
  ASSERT_TRUE(doc.points.RemovePoint(doc.points.Find(u"3"), true, false));
  delete unset;
  EXPECT_EQ(grid.GetEntryCount(), 2);
}

TEST(SpatialIndex, EqualYKeepsInsertionOrder) {
  FakeRecordOwner doc;
  doc.mapping.BuildIndex();
  auto* high = FakeRecordOwner::MakePoint(u"H", 1, 9);
  auto* first = FakeRecordOwner::MakePoint(u"A", 1, 5);
  auto* second = FakeRecordOwner::MakePoint(u"B", 2, 5);
  for (auto* p : {high, first, second}) doc.points.AddPoint(p, false, true);
  // Added as H, A, B but read by rising y: the two at 5 in the order they were added, then H at 9.
  EXPECT_EQ(Cell(doc, 1, 5), (std::vector<CPointRecord*>{first, second, high}));
}

TEST(SpatialIndex, MovedPointIsFoundOnlyInItsNewCell) {
  FakeRecordOwner doc;
  doc.mapping.BuildIndex();
  auto* p = FakeRecordOwner::MakePoint(u"1", 10, 10);
  // Same x but 40 apart in y, with cells 20 high: one column, two cells.
  auto* other = FakeRecordOwner::MakePoint(u"2", 10, 50);
  doc.points.AddPoint(p, true, true);
  doc.points.AddPoint(other, true, true);
  const CSpatialPointList& grid = doc.mapping.GetPointList();
  EXPECT_EQ(grid.GetColumnCount(), 1);
  EXPECT_EQ(grid.GetCellCount(), 2);

  p->SetPosition(500, 500, 0);
  EXPECT_EQ(Cell(doc, 10, 10).size(), 0u);
  EXPECT_EQ(Cell(doc, 500, 500), std::vector<CPointRecord*>{p});
  EXPECT_EQ(grid.GetColumnCount(), 2);  // the old cell went, its column stays for the other point
  EXPECT_EQ(grid.GetCellCount(), 2);
  EXPECT_EQ(grid.GetEntryCount(), 2);
}

TEST(SpatialIndex, RemovingAnUnknownNameChangesNothing) {
  FakeRecordOwner doc;
  doc.mapping.BuildIndex();
  doc.points.AddPoint(FakeRecordOwner::MakePoint(u"1", 10, 10), false, true);
  // Shares the stored point's coordinates, so a match by position alone would remove the wrong
  // one.
  std::unique_ptr<CPointRecord> stranger(FakeRecordOwner::MakePoint(u"9", 10, 10));
  EXPECT_FALSE(doc.mapping.RemoveRecord(stranger.get()));
  EXPECT_EQ(doc.mapping.GetPointList().GetEntryCount(), 1);
  EXPECT_EQ(doc.mapping.GetPointList().GetCellCount(), 1);
  FakeLine line;
  EXPECT_FALSE(doc.mapping.RemoveRecord(&line));
}

TEST(SpatialIndex, FarCoordinatesDoNotOverflowTheGrid) {
  FakeRecordOwner doc;
  doc.points.AddPoint(FakeRecordOwner::MakePoint(u"1", -9.0e7, 0), false, true);
  // Far outside the range of an int, where plainly converting a cell number is undefined. The
  // removal below must arrive at the same cell as the insertion.
  doc.points.AddPoint(FakeRecordOwner::MakePoint(u"2", 1.0e300, 1.0e300), false, true);
  doc.mapping.BuildIndex();
  EXPECT_EQ(doc.mapping.GetPointList().GetEntryCount(), 2);
  CPointRecord* far = doc.points.FindPoint(u"2");
  ASSERT_TRUE(doc.points.RemovePoint(doc.points.Find(u"2"), false, false));
  delete far;
  EXPECT_EQ(doc.mapping.GetPointList().GetEntryCount(), 1);
}

}  // namespace
