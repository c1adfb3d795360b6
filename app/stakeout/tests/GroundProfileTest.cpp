/*
 * Checks which positions a ground profile keeps as points along a section: their spacing and
 * order, the limit of ten, and the cases where it starts afresh or takes nothing.
 */
#include <gtest/gtest.h>

#include "app/stakeout/GroundProfile.h"

using marvek::stakeout::GroundProfile;

namespace {

// A position along the section line: world and section x the same.
bool AddAt(GroundProfile& profile, double x, double height = 1.8) {
  return profile.Add(CLocation(x, 0.0, 100.0), CLocation(x, 100.0, 100.0), height);
}

std::vector<double> Offsets(const GroundProfile& profile) {
  std::vector<double> offsets;
  for (const CLocation& p : profile.Points()) offsets.push_back(p.x);
  return offsets;
}

}  // namespace

// 1.4 is 0.4 from the first point and is refused; 1.5 is exactly half a metre away and is taken.
TEST(GroundProfile, PositionsCloserThanHalfAMetreAddOnePoint) {
  GroundProfile close, apart;
  EXPECT_TRUE(AddAt(close, 1.0));
  EXPECT_FALSE(AddAt(close, 1.4));
  EXPECT_EQ(close.Points().size(), 1u);
  EXPECT_TRUE(AddAt(apart, 1.0));
  EXPECT_TRUE(AddAt(apart, 1.5));
  EXPECT_EQ(apart.Points().size(), 2u);
}

TEST(GroundProfile, PointsAreSortedByOffset) {
  GroundProfile profile;
  for (double x : {3.0, -1.0, 5.0, 1.0}) AddAt(profile, x);
  EXPECT_EQ(Offsets(profile), (std::vector<double>{-1.0, 1.0, 3.0, 5.0}));
}

TEST(GroundProfile, TheEleventhPointDropsTheFartherEnd) {
  GroundProfile profile;
  for (int i = 0; i < 10; ++i) AddAt(profile, i);
  // 9.5 is 9.5 from the first point and 0.5 from the last, so 0 is dropped. Then 0.2 is 0.8 from
  // the new first point and 9.3 from the last, so 9.5 goes.
  AddAt(profile, 9.5);  // nearer the last point: the first goes
  EXPECT_EQ(Offsets(profile).front(), 1.0);
  EXPECT_EQ(profile.Points().size(), 10u);
  AddAt(profile, 0.2);  // nearer the first point now: the last goes
  EXPECT_EQ(Offsets(profile).front(), 0.2);
  EXPECT_EQ(Offsets(profile).back(), 9.0);
  EXPECT_EQ(profile.Points().size(), 10u);
}

TEST(GroundProfile, APointFarBeyondBothEndsOrANewAntennaHeightRestarts) {
  GroundProfile profile;
  AddAt(profile, 0.0);
  AddAt(profile, 2.0);
  AddAt(profile, 12.5);  // 10.5 beyond the last, 12.5 beyond the first
  EXPECT_EQ(Offsets(profile), (std::vector<double>{12.5}));
  // 11 lies close enough to 12.5 to join it. 13 would too, but its antenna height of 2.0 differs
  // from 1.8, so the older points are dropped.
  AddAt(profile, 11.0);
  AddAt(profile, 13.0, 2.0);
  EXPECT_EQ(Offsets(profile), (std::vector<double>{13.0}));
  EXPECT_EQ(profile.AntennaHeight(), 2.0);
}

TEST(GroundProfile, APositionWithoutSectionOffsetAddsNothing) {
  GroundProfile profile;
  // The world position is valid here; the missing section offset alone refuses it.
  EXPECT_FALSE(profile.Add(CLocation(1, 0, 100), CLocation(kNullValue, kNullValue), 1.8));
  EXPECT_TRUE(profile.Points().empty());
}
