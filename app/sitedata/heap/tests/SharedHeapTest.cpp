// The shared heap: chunk geometry, first fit with its hint, blocks over several blocks, frees in
// any order, large blocks, chunks given back, malloc mode, and memory that runs out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/sitedata/heap/SharedHeap.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/LanguageTexts.h"

namespace {

using Bitmap = CBitMappedSharedHeapChunk::Bitmap;

// The block number of `p` in the heap's only chunk.
int BlockOf(const CSharedHeap& heap, const void* p) {
  // The chunk list must not be empty, since front() of an empty list is undefined. The head is the
  // newest chunk, so the tests call this only while one chunk exists. In blocks of 32 bytes an
  // address 96 bytes past the base is block 3, and an address inside a block gives that block's
  // number.
  const CSharedHeapChunk* chunk = heap.chunks().front();
  return static_cast<int>((static_cast<const std::byte*>(p) - chunk->base) / chunk->blockSize);
}

// Each case checks that the byte count is rounded up to whole blocks. 2097154 is two bytes more
// than 512 blocks of 4096, so the chunk has 513 blocks and 2101248 bytes; 10 bytes in blocks of 7
// make 2 blocks, or 14 bytes.
TEST(SharedHeap, ChunkGeometry) {
  struct Case {
    int blockSize, requested;
    int blocks, size;
  } cases[] = {
      {32, 192000, 6000, 192000},
      {4096, 2097154, 513, 2101248},  // the root heap's chunk
      {72, 72000, 1000, 72000},
      {104, 104000, 1000, 104000},
      {88, 2097154, 23832, 2097216},
      {7, 10, 2, 14},
  };
  for (const Case& c : cases) {
    CBitMappedSharedHeapChunk chunk(c.blockSize, c.requested, nullptr);
    EXPECT_EQ(chunk.blockCount, c.blocks) << c.blockSize;
    EXPECT_EQ(chunk.size, c.size) << c.blockSize;
    EXPECT_EQ(chunk.failed, 0);
    ASSERT_NE(chunk.base, nullptr);
    std::memset(chunk.base, 0xA5, static_cast<std::size_t>(chunk.size));  // all of it is writable
  }
  // Declarators in one declaration are initialised from left to right and no other chunk is made
  // between them, so the two serials must follow each other.
  CBitMappedSharedHeapChunk a(32, 64, nullptr), b(32, 64, nullptr);
  EXPECT_EQ(b.serial, a.serial + 1);
}

// The map is followed bit by bit. After the first two Set calls bits 0 to 2, 4 and 5 are taken,
// which leaves bit 3 as a gap of one and bits 6 to 19 as a free run of 14. The later expectations
// rest on that picture, so the order of the steps matters.
TEST(SharedHeap, BitmapFirstFitAndHint) {
  Bitmap map(20);
  map.Set(0, 3);
  EXPECT_EQ(map.hint(), 3);
  map.Set(4, 2);  // not at the hint: the hint stays
  EXPECT_EQ(map.hint(), 3);
  EXPECT_EQ(map.FirstClear(0), 3);
  EXPECT_EQ(map.FreeRun(1), 3);
  EXPECT_EQ(map.FreeRun(2), 6);  // 3 is alone between set bits
  map.Clear(1, 1);
  EXPECT_EQ(map.hint(), 1);
  EXPECT_EQ(map.FreeRun(1), 1);
  EXPECT_EQ(map.FreeRun(15), -1);  // the run would pass the end
  EXPECT_EQ(map.FreeRun(14), 6);
  map.Set(6, 14);
  EXPECT_EQ(map.FirstClear(6), -1);
  // Bit 1 was cleared above, so the run from bit 0 is one bit long and ends well before the end of
  // the map.
  EXPECT_EQ(map.SetRunLength(0), 1);
  EXPECT_EQ(map.SetRunLength(6), 13);  // reaching the end of the map counts one less
  Bitmap wide(40);
  wide.Set(0, 24);  // whole bytes are skipped
  EXPECT_EQ(wide.FirstClear(0), 24);
  // The run stops at bit 24 of 40, short of the end, so here the length is exact.
  EXPECT_EQ(wide.SetRunLength(0), 24);
}

TEST(SharedHeap, FirstFitOverSeveralBlocks) {
  CSharedHeap heap(nullptr, 32, 3200);  // 100 blocks a chunk
  void* a = heap.Alloc(32);
  void* b = heap.Alloc(33);  // two blocks
  void* c = heap.Alloc(1);
  ASSERT_EQ(heap.chunks().size(), 1u);
  EXPECT_EQ(BlockOf(heap, a), 0);
  EXPECT_EQ(BlockOf(heap, b), 1);
  EXPECT_EQ(BlockOf(heap, c), 3);
  // One block for a, two for b and one for c: the count is of blocks, not of allocations.
  EXPECT_EQ(heap.chunks().front()->used, 4);
  heap.Free(b);  // frees both of its blocks
  EXPECT_EQ(heap.chunks().front()->used, 2);
  void* wide = heap.Alloc(96);  // three blocks do not fit in the gap of two
  EXPECT_EQ(BlockOf(heap, wide), 4);
  void* pair = heap.Alloc(64);  // two do
  EXPECT_EQ(BlockOf(heap, pair), 1);
  void* next = heap.Alloc(10);
  EXPECT_EQ(BlockOf(heap, next), 7);
  // The blocks are freed in neither address nor allocation order; the chunk goes back only with
  // the last of them, after its count has reached zero.
  for (void* p : {a, c, wide, pair, next}) heap.Free(p);
  EXPECT_TRUE(heap.chunks().empty());  // an idle heap holds no memory
}

TEST(SharedHeap, FullChunksGetANewChunkAtTheHeadAndEmptyOnesGoBack) {
  CSharedHeap heap(nullptr, 32, 320);  // 10 blocks a chunk
  std::vector<void*> blocks;
  for (int i = 0; i < 9; ++i) blocks.push_back(heap.Alloc(32));
  ASSERT_EQ(heap.chunks().size(), 1u);
  const int firstSerial = heap.chunks().front()->serial;
  // One block is free, but a request must be smaller than the free room: a new chunk.
  void* more = heap.Alloc(32);
  ASSERT_EQ(heap.chunks().size(), 2u);
  EXPECT_NE(heap.chunks().front()->serial, firstSerial);
  EXPECT_TRUE(heap.chunks().front()->Holds(more));
  heap.Free(more);  // its chunk's last block
  ASSERT_EQ(heap.chunks().size(), 1u);
  EXPECT_EQ(heap.chunks().front()->serial, firstSerial);
  // Together with block 9, which was never handed out, three blocks are now free. A request for
  // one block is smaller than that, so the chunk can serve again, and first fit gives block 3.
  heap.Free(blocks[3]);
  heap.Free(blocks[4]);
  void* reused = heap.Alloc(20);  // the old chunk now has room
  EXPECT_EQ(heap.chunks().size(), 1u);
  EXPECT_EQ(BlockOf(heap, reused), 3);
  // The address in `reused` is that of blocks[3], which was freed and handed out again. Leaving
  // out both freed entries keeps any address from being freed twice; `reused` is freed on its own
  // below.
  for (void* p : blocks)
    if (p != blocks[3] && p != blocks[4]) heap.Free(p);
  heap.Free(reused);
  EXPECT_TRUE(heap.chunks().empty());
}

TEST(SharedHeap, FreesInRandomOrderKeepEveryOtherBlockIntact) {
  CSharedHeap heap(nullptr, 32, 32 * 500);
  // A fixed seed makes each run use the same sequence of sizes and shuffles, so that a failure can
  // be repeated.
  std::mt19937 random(20261217);
  // The sizes lie on and around the block borders: they take 1, 1, 2, 2, 3, 4 and 5 blocks of 32
  // bytes.
  const int sizes[] = {8, 32, 33, 64, 72, 100, 129};
  struct Live {
    unsigned char* p;
    int size;
    unsigned char mark;
  };
  std::vector<Live> live;
  int marks = 0;
  auto allocate = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const int size = sizes[random() % std::size(sizes)];
      auto* p = static_cast<unsigned char*>(heap.Alloc(static_cast<std::size_t>(size)));
      // A failed ASSERT leaves only this lambda, not the test, and needs a function that returns
      // nothing.
      ASSERT_NE(p, nullptr);
      // The mark wraps at 256, so allocation 257 carries mark 1 again; allocations made one after
      // another still differ.
      const auto mark = static_cast<unsigned char>(++marks);
      std::memset(p, mark, static_cast<std::size_t>(size));
      live.push_back({p, size, mark});
    }
  };
  // Two things are compared with the test's own list: the bytes of each live block, which a
  // wrongly shared block would have overwritten, and the sum of used blocks over the chunks, which
  // shows a block lost or counted twice.
  auto check = [&] {
    int blocks = 0;
    for (const Live& l : live) {
      ASSERT_TRUE(std::all_of(l.p, l.p + l.size, [&](unsigned char b) { return b == l.mark; }));
      blocks += (l.size + 31) / 32;
    }
    int used = 0;
    for (const CSharedHeapChunk* chunk : heap.chunks()) used += chunk->used;
    EXPECT_EQ(used, blocks);
  };
  allocate(2000);
  check();
  // Each round frees half, rounded down, and adds 700: the 2000 blocks become 1700, 1550, 1475 and
  // then 1438.
  for (int round = 0; round < 4; ++round) {
    std::shuffle(live.begin(), live.end(), random);
    for (std::size_t i = 0; i < live.size() / 2; ++i) heap.Free(live[i].p);
    // Nothing was added or removed since the loop above, so this half is exactly the one just
    // freed.
    live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
    check();
    allocate(700);
    check();
  }
  std::shuffle(live.begin(), live.end(), random);
  for (const Live& l : live) heap.Free(l.p);
  EXPECT_TRUE(heap.chunks().empty());
}

TEST(SharedHeap, LargeAndEmptyBlocksComeFromTheGeneralHeap) {
  CSharedHeap heap(nullptr, 32, 192000);
  struct Case {
    // More than the chunk size, exactly the chunk size, and nothing at all: none of the three may
    // make a chunk.
    std::size_t bytes;
  } cases[] = {{200000}, {192000}, {0}};
  for (const Case& c : cases) {
    auto* p = static_cast<unsigned char*>(heap.Alloc(c.bytes));
    ASSERT_NE(p, nullptr) << c.bytes;
    EXPECT_TRUE(heap.chunks().empty()) << c.bytes;
    if (c.bytes) std::memset(p, 1, c.bytes);
    heap.Free(p);  // through delete: the sanitizer checks the pairing
  }
  EXPECT_EQ(heap.Alloc(std::size_t{1} << 33), nullptr);  // beyond 32 bits
  heap.Free(nullptr);
}

TEST(SharedHeap, ChildHeapsTakeTheirChunksFromTheParent) {
  // The root is declared first and so destroyed last, after the child whose chunks come from it.
  CSharedHeap root(nullptr, 4096, 2097154);
  CSharedHeap vertices(&root, 32, 192000);
  void* p = vertices.Alloc(40);
  ASSERT_EQ(vertices.chunks().size(), 1u);
  ASSERT_EQ(root.chunks().size(), 1u);
  const CSharedHeapChunk* chunk = vertices.chunks().front();
  EXPECT_TRUE(root.chunks().front()->Holds(chunk->base));
  EXPECT_EQ(root.chunks().front()->used, 47);  // 192000 bytes in 4096-byte blocks
  vertices.Free(p);
  EXPECT_TRUE(vertices.chunks().empty());
  EXPECT_TRUE(root.chunks().empty());  // the child's chunk went back, and so did the root's
}

TEST(SharedHeap, DisabledHeapUsesMalloc) {
  CSharedHeap heap(nullptr, 32, 3200);
  heap.Enable(false);
  void* p = heap.Alloc(40);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(heap.chunks().empty());
  // The block goes back before the mode changes, as a heap may be switched only while it holds no
  // block.
  heap.Free(p);
  heap.Enable(true);
  void* q = heap.Alloc(40);
  EXPECT_EQ(heap.chunks().size(), 1u);
  heap.Free(q);
}

void* NoMemory(std::size_t) { return nullptr; }
void NoRelease(void*, std::size_t) {}

TEST(SharedHeap, MemoryThatRunsOutIsToldOncePerFailedRequest) {
  marvek::RecordingAppServices services;
  marvek::ScopedAppServices scoped(services);
  marvek::testing::ScopedLanguageFile texts;
  // The functions in use before are kept so that they can be put back below, both for the last
  // step and for the tests that follow.
  const marvek::VirtualMemory system = marvek::SetVirtualMemory({NoMemory, NoRelease});
  CSharedHeap root(nullptr, 4096, 2097154);
  CSharedHeap child(&root, 32, 192000);
  // The same request is made twice to show that the message comes once for each failed request and
  // not just once in the heap's life.
  EXPECT_EQ(root.Alloc(100), nullptr);
  EXPECT_EQ(root.Alloc(100), nullptr);
  ASSERT_EQ(services.messages().size(), 2u);
  EXPECT_EQ(services.messages()[0].text, u"Memory Error");
  EXPECT_EQ(services.messages()[0].title, u"The device is out of memory");
  EXPECT_EQ(services.messages()[0].type, static_cast<unsigned>(MB_OK));
  EXPECT_TRUE(root.chunks().empty());
  // Large blocks do not need a chunk.
  void* large = root.Alloc(3000000);
  EXPECT_NE(large, nullptr);
  root.Free(large);
  marvek::SetVirtualMemory(system);
  // The child needs a chunk from the root, and the root one from the system: the earlier failures
  // have left neither unusable.
  void* p = child.Alloc(8);
  EXPECT_NE(p, nullptr);
  child.Free(p);
}

TEST(SharedHeap, ProgramHeaps) {
  marvek::StartSharedHeaps();
  ASSERT_NE(marvek::RootHeap(), nullptr);
  EXPECT_EQ(marvek::SmallObjectHeap()->blockSize(), 88);
  const int sizes[] = {32, 72, 104, 64};
  // In the same order as `sizes`, since the loop pairs them by index.
  const marvek::DrawingHeap kinds[] = {marvek::DrawingHeap::Vertices, marvek::DrawingHeap::Entities,
                                       marvek::DrawingHeap::Inserts, marvek::DrawingHeap::Polylines};
  for (int i = 0; i < 4; ++i) {
    CSharedHeap* heap = marvek::DrawingHeapOf(kinds[i]);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->blockSize(), sizes[i]);
    void* p = heap->Alloc(static_cast<std::size_t>(sizes[i]));
    // Checked while the block is held: once it is freed the drawing heap gives its chunk back, and
    // the root may hold none.
    EXPECT_FALSE(marvek::RootHeap()->chunks().empty());
    heap->Free(p);
  }
  CSharedHeap* own = CreateSharedHeap(48, 4800);
  ASSERT_NE(own, nullptr);
  void* q = own->Alloc(50);
  EXPECT_TRUE(marvek::RootHeap()->chunks().front()->Holds(own->chunks().front()->base));
  own->Free(q);
  // Its chunks come from the root heap, so it must go before the heaps are stopped.
  delete own;
  EXPECT_EQ(CreateSharedHeap(0, 100), nullptr);
  marvek::StopSharedHeaps();
  EXPECT_EQ(marvek::RootHeap(), nullptr);
}

}  // namespace
