/*
 * Checks a sorted associative container through its entries: insertion hands back an entry or
 * null, and the walks step from entry to entry in either direction. The comparison function passed
 * at construction alone decides the order, so the same container is tried with integers and with
 * UTF-16 text. Two helpers turn a forward or a backward walk into a plain vector of keys to
 * compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "app/sitedata/records/OrderedMap.h"

namespace {

// Compares instead of subtracting, because an unsigned difference wraps: 0 - 3000000000 gives
// 1294967296, which would rank 0 as the larger key.
int CompareInts(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

using IntMap = COrderedMap<uint32_t, int>;

std::vector<uint32_t> Walk(const IntMap& map) {
  std::vector<uint32_t> keys;
  for (auto* e = map.First(); e != nullptr; e = map.Next(e)) keys.push_back(e->GetKey());
  return keys;
}

std::vector<uint32_t> WalkBack(const IntMap& map) {
  std::vector<uint32_t> keys;
  for (auto* e = map.Last(); e != nullptr; e = map.Prev(e)) keys.push_back(e->GetKey());
  return keys;
}

TEST(OrderedMap, InsertOrdersKeepTheWalkSorted) {
  std::vector<uint32_t> increasing(1000);
  for (uint32_t i = 0; i < 1000; ++i) increasing[i] = i * 3;
  std::vector<uint32_t> decreasing(increasing.rbegin(), increasing.rend());
  std::vector<uint32_t> shuffled = increasing;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  // Rising, falling and shuffled insertion must all end in the same walk, read from both ends.
  for (const auto* order : {&increasing, &decreasing, &shuffled}) {
    IntMap map(&CompareInts);
    for (uint32_t k : *order) ASSERT_NE(map.Insert(k, nullptr), nullptr);
    EXPECT_EQ(Walk(map), increasing);
    std::vector<uint32_t> back = WalkBack(map);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, increasing);
    EXPECT_EQ(map.GetCount(), 1000);
  }
}

TEST(OrderedMap, EqualKeyIsRefusedAndChangesNothing) {
  IntMap map(&CompareInts);
  int a = 1, b = 2;
  auto* entry = map.Insert(5, &a);
  // The refused insertion answers null and leaves the first value pointer in place, so the entry
  // still gives a, not b.
  EXPECT_EQ(map.Insert(5, &b), nullptr);
  EXPECT_EQ(map.GetCount(), 1);
  EXPECT_EQ(map.Lookup(5), entry);
  EXPECT_EQ(entry->GetValue(), &a);
}

TEST(OrderedMap, FindGivesThePlaceOfAMissingKey) {
  IntMap map(&CompareInts);
  IntMap::Entry* place = nullptr;
  EXPECT_FALSE(map.Find(1, place));
  EXPECT_EQ(place, nullptr);
  auto* e10 = map.Insert(10, nullptr);
  auto* e20 = map.Insert(20, nullptr);
  // On a miss, place is the entry with the next larger key: 5 gives 10, 15 gives 20, and 25 lies
  // past the last key and gives null.
  EXPECT_FALSE(map.Find(5, place));
  EXPECT_EQ(place, e10);
  EXPECT_FALSE(map.Find(15, place));
  EXPECT_EQ(place, e20);
  EXPECT_FALSE(map.Find(25, place));
  EXPECT_EQ(place, nullptr);
  EXPECT_TRUE(map.Find(20, place));
  EXPECT_EQ(place, e20);
}

TEST(OrderedMap, RemovingLeavesTheOthersInOrder) {
  IntMap single(&CompareInts);
  single.Remove(single.Insert(1, nullptr));
  EXPECT_EQ(single.First(), nullptr);
  EXPECT_EQ(single.Last(), nullptr);
  EXPECT_TRUE(single.IsEmpty());

  for (uint32_t removed : {1u, 2u, 3u}) {
    IntMap map(&CompareInts);
    // 2 goes in before its neighbours, so the removals cover the first key inserted as well as
    // both ends.
    for (uint32_t k : {2u, 3u, 1u}) map.Insert(k, nullptr);
    map.Remove(map.Lookup(removed));
    std::vector<uint32_t> expected;
    for (uint32_t k : {1u, 2u, 3u}) {
      if (k != removed) expected.push_back(k);
    }
    EXPECT_EQ(Walk(map), expected) << "removed " << removed;
  }
}

TEST(OrderedMap, OrdinalTextOrder) {
  COrderedMap<const char16_t*, int> map(&CompareOrdinal);
  // Code units decide here, not the alphabet: Z (0x5A) comes before a (0x61), and a before U+00C4.
  // AB precedes AB1 because it ends first.
  for (const char16_t* key : {u"a", u"AB1", u"Z", u"AB", u"\u00c4"}) map.Insert(key, nullptr);
  std::vector<std::u16string> keys;
  for (auto* e = map.First(); e != nullptr; e = map.Next(e)) keys.emplace_back(e->GetKey());
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"AB", u"AB1", u"Z", u"a", u"\u00c4"}));
}

}  // namespace
