#include "app/sitedata/records/NodePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <random>
#include <set>
#include <vector>

namespace {

// A list and a set whose nodes come from pools hold what their standard twins hold through
// random additions and removals, emptied and filled again (the pools' blocks released and made
// anew), and their nodes are aligned for their values.
TEST(NodePool, ContainersOnPoolsAgreeWithStandardOnes) {
  NodePool listNodes, setNodes;
  std::list<std::uint64_t, PoolAllocator<std::uint64_t>> list{PoolAllocator<std::uint64_t>(&listNodes)};
  std::set<std::uint64_t, std::less<>, PoolAllocator<std::uint64_t>> set{std::less<>{},
                                                                          PoolAllocator<std::uint64_t>(&setNodes)};
  std::list<std::uint64_t> expectedList;
  std::set<std::uint64_t> expectedSet;
  std::mt19937_64 random(5);
  for (int round = 0; round < 3; ++round) {
    for (int step = 0; step < 20000; ++step) {
      const std::uint64_t value = random() % 5000;
      if (random() % 3 != 0) {
        list.push_back(value);
        expectedList.push_back(value);
        EXPECT_EQ(set.insert(value).second, expectedSet.insert(value).second);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&*set.find(value)) % alignof(std::uint64_t), 0u);
      } else {
        if (!list.empty()) {
          list.pop_front();
          expectedList.pop_front();
        }
        EXPECT_EQ(set.erase(value), expectedSet.erase(value));
      }
    }
    EXPECT_EQ(std::vector<std::uint64_t>(list.begin(), list.end()),
              std::vector<std::uint64_t>(expectedList.begin(), expectedList.end()));
    EXPECT_EQ(std::vector<std::uint64_t>(set.begin(), set.end()),
              std::vector<std::uint64_t>(expectedSet.begin(), expectedSet.end()));
    list.clear();
    set.clear();
    expectedList.clear();
    expectedSet.clear();
  }
}

// A freed node is the next one handed out; a request of another size than the first is served
// by the heap and given back there.
TEST(NodePool, FreedNodesAreReusedAndOtherSizesComeFromTheHeap) {
  NodePool pool;
  void* a = pool.Allocate(24, 8);
  void* b = pool.Allocate(24, 8);
  ASSERT_NE(a, b);
  pool.Release(a, 24);
  EXPECT_EQ(pool.Allocate(24, 8), a);
  void* other = pool.Allocate(100, 8);
  std::fill_n(static_cast<unsigned char*>(other), 100, 0xAB);
  pool.Release(other, 100);
  pool.Release(a, 24);
  pool.Release(b, 24);
  // Everything was given back: the pool starts again from a new block.
  void* c = pool.Allocate(24, 8);
  EXPECT_NE(c, nullptr);
  pool.Release(c, 24);
}

}  // namespace
