#include "app/sitedata/records/PointerMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

struct Item {
  int unused = 0;
};

// Random additions, changes and removals agree with a standard map at every step, through the
// block's growth, room made while it holds entries (more than it needs, and less than it has),
// entries moved back over removed ones and the release of an emptied block; for keys side by
// side, and for keys a memory page apart (each at the same place of its page).
TEST(PointerMap, AgreesWithAStandardMap) {
  constexpr std::size_t kKeys = 3000;
  for (const std::size_t stride : {std::size_t{1}, 4096 / sizeof(Item)}) {
    SCOPED_TRACE(stride);
    std::vector<Item> items(kKeys * stride);
    std::vector<const Item*> keys;
    for (std::size_t k = 0; k < kKeys; ++k) keys.push_back(&items[k * stride]);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, kKeys - 1);
    PointerMap<Item, int> map;
    std::unordered_map<const Item*, int> expected;
    for (int round = 0; round < 3; ++round) {
      for (int step = 0; step < 40000; ++step) {
        if (step == 20000) map.Reserve(round == 1 ? 10 : kKeys * (round + 1));
        const Item* key = keys[pick(random)];
        if (random() % 3 != 0) {
          bool added = false;
          int& value = map.FindOrAdd(key, &added);
          EXPECT_EQ(added, expected.count(key) == 0);
          value += step;
          expected[key] += step;
        } else {
          EXPECT_EQ(map.Erase(key), expected.erase(key) == 1);
        }
        ASSERT_EQ(map.Size(), expected.size());
      }
      for (const Item* key : keys) {
        const auto it = expected.find(key);
        const int* value = map.Find(key);
        ASSERT_EQ(value != nullptr, it != expected.end());
        if (value != nullptr) {
          EXPECT_EQ(*value, it->second);
        }
      }
      // Emptied one by one, the map finds nothing and takes new keys again.
      for (const Item* key : keys) map.Erase(key);
      expected.clear();
      EXPECT_EQ(map.Size(), 0u);
      EXPECT_EQ(map.Find(keys[0]), nullptr);
    }
    EXPECT_EQ(map.Find(nullptr), nullptr);
    EXPECT_FALSE(map.Erase(nullptr));
  }
}

// Removing keys one after another keeps every other key reachable: the entries that probed past
// a removed one are moved back over it.
TEST(PointerMap, RemovalsKeepTheOtherKeysReachable) {
  std::vector<Item> items(64 * 64);
  PointerMap<Item, std::uintptr_t> map;
  std::vector<const Item*> keys;
  for (std::size_t k = 0; k < items.size(); k += 64) keys.push_back(&items[k]);
  for (const Item* key : keys) map.FindOrAdd(key) = reinterpret_cast<std::uintptr_t>(key);
  for (std::size_t removed = 0; removed < keys.size(); removed += 3) {
    ASSERT_TRUE(map.Erase(keys[removed]));
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const bool gone = k <= removed && k % 3 == 0;
      const std::uintptr_t* value = map.Find(keys[k]);
      ASSERT_EQ(value == nullptr, gone) << k;
      if (value != nullptr) {
        EXPECT_EQ(*value, reinterpret_cast<std::uintptr_t>(keys[k]));
      }
    }
  }
}

}  // namespace
