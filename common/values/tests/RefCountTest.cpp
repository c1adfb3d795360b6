#include "common/values/RefCount.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts live objects so that tests can see exactly when one is deleted.
class Counted : public ZtRefCount {
 public:
  explicit Counted(int v = 0) : value(v) { ++s_live; }
  Counted(const Counted& other) : ZtRefCount(other), value(other.value) { ++s_live; }
  ~Counted() override { --s_live; }
  int value;
  static inline std::atomic<int> s_live{0};
};

using CountedPtr = ZtRefPtr<Counted>;

class RefCountTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::s_live = 0; }
  void TearDown() override { EXPECT_EQ(Counted::s_live, 0) << "an object leaked"; }
};

TEST_F(RefCountTest, PointerCopyAssignAndRelease) {
  Counted* raw = new Counted(7);
  EXPECT_EQ(raw->GetRefCount(), 0);
  {
    CountedPtr a = raw;
    EXPECT_EQ(raw->GetRefCount(), 1);
    {
      CountedPtr b(a);
      EXPECT_EQ(raw->GetRefCount(), 2);
      b = raw;  // the object it already holds: stays alive, count unchanged
      EXPECT_EQ(raw->GetRefCount(), 2);
      CountedPtr& same = b;
      b = same;  // itself
      EXPECT_EQ(raw->GetRefCount(), 2);
    }
    EXPECT_EQ(raw->GetRefCount(), 1);
    CountedPtr moved(std::move(a));
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_EQ(Counted::s_live, 1);
  }
  EXPECT_EQ(Counted::s_live, 0);
}

TEST_F(RefCountTest, NullPointersTouchNoCount) {
  CountedPtr null;
  CountedPtr copy(null);
  EXPECT_FALSE(copy);
  CountedPtr p = new Counted;
  p = nullptr;  // releases and deletes
  EXPECT_EQ(Counted::s_live, 0);
  ZtRefPtr<ZtRefCount> base = CountedPtr(new Counted);  // converts to a pointer to the base
  EXPECT_EQ(base->GetRefCount(), 1);
}

TEST_F(RefCountTest, CopiedObjectStartsWithoutHolders) {
  CountedPtr a = new Counted(3);
  Counted copy(*a);
  EXPECT_EQ(copy.GetRefCount(), 0);
  EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(RefCountTest, ArrayOwnsOneReferencePerElement) {
  ZtRefPtrArray<Counted> array;
  Counted* raw;
  {
    CountedPtr p = new Counted(1);
    raw = p.Get();
    EXPECT_EQ(array.Add(p), 0);
    EXPECT_EQ(raw->GetRefCount(), 2);
  }
  // Released by its creator, the object lives on in the array.
  EXPECT_EQ(raw->GetRefCount(), 1);
  EXPECT_EQ(Counted::s_live, 1);
  array.RemoveAll();
  EXPECT_EQ(Counted::s_live, 0);
  EXPECT_EQ(array.GetSize(), 0);
}

TEST_F(RefCountTest, GetAtAndSetAtNoRefExchangeKeepsCounts) {
  ZtRefPtrArray<Counted> array;
  array.Add(new Counted(1));
  array.Add(new Counted(2));
  Counted* first = array.GetAt(0);
  Counted* second = array.GetAt(1);
  {
    CountedPtr a = RefPtrArrayGetAt(array, 0);
    CountedPtr b = RefPtrArrayGetAt(array, 1);
    EXPECT_EQ(a->GetRefCount(), 2);
    array.SetAtNoRef(0, b);
    array.SetAtNoRef(1, a);
  }
  EXPECT_EQ(array.GetAt(0), second);
  EXPECT_EQ(array.GetAt(1), first);
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
  // Out of range or null: nothing stored.
  array.SetAtNoRef(2, CountedPtr(first));
  array.SetAtNoRef(0, CountedPtr());
  EXPECT_EQ(array.GetAt(0), second);
  EXPECT_EQ(first->GetRefCount(), 1);
}

TEST_F(RefCountTest, RemoveTakesTheFirstOccurrenceOnly) {
  ZtRefPtrArray<Counted> array;
  CountedPtr p = new Counted;
  array.Add(new Counted);
  array.Add(p);
  array.Add(p);
  EXPECT_EQ(p->GetRefCount(), 3);
  array.Remove(p);
  EXPECT_EQ(array.GetSize(), 2);
  EXPECT_EQ(array.GetAt(1), p.Get());
  EXPECT_EQ(p->GetRefCount(), 2);
  array.Remove(CountedPtr(new Counted));  // not in the array: nothing happens
  EXPECT_EQ(array.GetSize(), 2);
  array.RemoveAt(0);  // deletes the element nobody else holds
  EXPECT_EQ(Counted::s_live, 1);
}

TEST_F(RefCountTest, InsertAndCopy) {
  ZtRefPtrArray<Counted> array;
  array.Add(new Counted(1));
  array.Add(new Counted(3));
  CountedPtr two = new Counted(2);
  array.InsertAt(1, two);
  array.InsertAt(3, two, 2);  // every inserted copy holds its own reference
  ASSERT_EQ(array.GetSize(), 5);
  EXPECT_EQ(array[1]->value, 2);
  EXPECT_EQ(array[4]->value, 2);
  EXPECT_EQ(two->GetRefCount(), 4);

  ZtRefPtrArray<Counted> copy;
  copy.Add(new Counted(9));  // released when the copy replaces it
  copy.CopyFrom(array);
  EXPECT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(two->GetRefCount(), 7);
  EXPECT_EQ(Counted::s_live, 3);
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.GetSize(), 5);
  array.RemoveAll();
  copy.RemoveAll();
  EXPECT_EQ(two->GetRefCount(), 1);
}

TEST_F(RefCountTest, InvalidIndexOrNullRaises) {
  ZtRefPtrArray<Counted> array;
  array.Add(new Counted);
  EXPECT_THROW(RefPtrArrayGetAt(array, 1), CInvalidArgException);
  EXPECT_THROW(RefPtrArrayGetAt(array, -1), CInvalidArgException);
  EXPECT_THROW(array.RemoveAt(1), CInvalidArgException);
  EXPECT_THROW(array.Add(CountedPtr()), CInvalidArgException);
  EXPECT_THROW(array.InsertAt(0, CountedPtr()), CInvalidArgException);
  CountedPtr p = new Counted;
  EXPECT_THROW(array.InsertAt(3, p), CInvalidArgException);
  EXPECT_EQ(p->GetRefCount(), 1);  // a refused insert takes no reference
  EXPECT_EQ(array.GetSize(), 1);
}

TEST_F(RefCountTest, ArrayDestructorReleasesElements) {
  {
    ZtRefPtrArray<Counted> array;
    array.Add(new Counted);
    array.Add(new Counted);
  }
  EXPECT_EQ(Counted::s_live, 0);
}

// Many threads copy and release pointers to one object, each from a reference it owns; the
// object must survive all of them and be deleted exactly once by the last holder.
TEST_F(RefCountTest, StressCopiesAndReleasesAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  CountedPtr shared = new Counted(42);
  std::atomic<bool> go{false};
  std::atomic<int> badReads{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([own = shared, &go, &badReads]() {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        CountedPtr a = own;
        CountedPtr b;
        b = a;
        ZtRefPtrArray<Counted> local;
        local.Add(b);
        if (RefPtrArrayGetAt(local, 0)->value != 42) ++badReads;
      }
    });
  }
  EXPECT_EQ(shared->GetRefCount(), kThreads + 1);
  go = true;
  shared = nullptr;  // the creator lets go while the workers run
  for (auto& th : threads) th.join();
  EXPECT_EQ(badReads.load(), 0);
  EXPECT_EQ(Counted::s_live, 0);
}

}  // namespace
