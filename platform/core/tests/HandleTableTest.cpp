/*
 * Checks that a handle table gives back a pointer only for a live handle asked for with its own
 * kind. The first two tests use a table of their own on one thread, covering lookup, refusal and
 * the reuse of a slot. The last one has several threads share the process-wide table, and compares
 * what is left in it with what each thread noted down.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/core/Thread.h"

namespace marvek {
namespace {

TEST(HandleTable, HandlesFindTheirPointerAndKindOnly) {
  HandleTable table;
  int a = 1;
  int b = 2;
  const std::uint32_t ha = table.Add(&a);
  const std::uint32_t hb = table.Add(&b, 7);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(table.Count(), 2u);
  struct Case {
    const char* why;
    std::uint32_t handle;
    std::uint32_t kind;
    void* expected;
  };
  // The last case adds 1 to the handle's bits from 24 up, which leaves the slot in the low bits as
  // it was. A lookup that went by the slot alone would wrongly return &a.
  const Case cases[] = {
      {"live handle", ha, 0, &a},
      {"live handle of kind 7", hb, 7, &b},
      {"wrong kind", hb, 0, nullptr},
      {"wrong kind the other way", ha, 7, nullptr},
      {"zero", 0, 0, nullptr},
      {"never given", 0x00ABCDEF, 0, nullptr},
      {"right slot, wrong generation", ha + (1u << 24), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(table.Get(c.handle, c.kind), c.expected);
  }
  EXPECT_EQ(table.Add(nullptr), 0u);
}

TEST(HandleTable, RemovedHandlesStayDeadWhenTheirSlotIsReused) {
  HandleTable table;
  int a = 1;
  int b = 2;
  const std::uint32_t first = table.Add(&a);
  EXPECT_EQ(table.Remove(first, 3), nullptr) << "removal checks the kind";
  EXPECT_EQ(table.Remove(first), &a);
  EXPECT_EQ(table.Remove(first), nullptr) << "second removal changes nothing";
  EXPECT_EQ(table.Get(first), nullptr);
  const std::uint32_t second = table.Add(&b);
  EXPECT_NE(second, first);
  EXPECT_EQ(table.Get(first), nullptr) << "the stale handle does not reach the new pointer";
  EXPECT_EQ(table.Get(second), &b);
  EXPECT_EQ(table.Count(), 1u);
}

TEST(HandleTable, ThreadsAddAndRemoveWithoutLosingAHandle) {
  // The table belongs to the whole process, so the final count of 0 holds only if no other code
  // leaves a handle in it.
  HandleTable& table = ProcessHandleTable();
  constexpr int kThreads = 6;
  constexpr int kRounds = 2000;
  std::vector<int> values(kThreads * kRounds);
  std::vector<std::vector<std::uint32_t>> kept(kThreads);
  {
    // Leaving this block destroys the threads, which joins them, so `kept` is complete and no
    // longer written when it is read below.
    std::vector<Thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back("handles", [&, t] {
        for (int i = 0; i < kRounds; ++i) {
          int* value = &values[static_cast<std::size_t>(t * kRounds + i)];
          const std::uint32_t handle = table.Add(value, 1);
          EXPECT_EQ(table.Get(handle, 1), value);
          if (i % 2 == 0) {
            EXPECT_EQ(table.Remove(handle, 1), value);
          } else {
            kept[static_cast<std::size_t>(t)].push_back(handle);
          }
        }
      });
    }
  }
  std::set<std::uint32_t> distinct;
  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < kept[static_cast<std::size_t>(t)].size(); ++i) {
      const std::uint32_t handle = kept[static_cast<std::size_t>(t)][i];
      distinct.insert(handle);
      // Odd rounds were kept, so entry i of thread t stands for round 2 * i + 1: for t = 1 and i =
      // 3 that is values[2007].
      EXPECT_EQ(table.Remove(handle, 1), &values[static_cast<std::size_t>(t * kRounds) + 2 * i + 1]);
    }
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kRounds / 2));
  EXPECT_EQ(table.Count(), 0u);
}

}  // namespace
}  // namespace marvek
