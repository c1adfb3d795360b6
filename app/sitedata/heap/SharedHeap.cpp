// The shared heap.

#include "app/sitedata/heap/SharedHeap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>

#include "platform/core/app/AppServices.h"

namespace {

constexpr int kTextMemoryError = 30160;
constexpr int kTextOutOfMemory = 30161;

int g_chunkSerial = 0;
int g_heapSerial = 0;

// Failure is answered as null, which the chunk constructor tests for; mmap itself reports it as
// MAP_FAILED, which is not null.
void* SystemReserveAndCommit(std::size_t bytes) {
  // Reserve the range without access, then make it readable and writable at the same address.
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (mprotect(p, bytes, PROT_READ | PROT_WRITE) != 0) {
    // Without this the reserved range would stay mapped with nobody holding its address.
    munmap(p, bytes);
    return nullptr;
  }
  return p;
}

void SystemRelease(void* p, std::size_t bytes) { munmap(p, bytes); }

// Serves chunks that have no parent heap. A chunk does not remember which pair gave it memory, so
// the pair in place when it is destroyed must be able to release what the earlier one reserved.
marvek::VirtualMemory g_memory{SystemReserveAndCommit, SystemRelease};

}  // namespace

namespace marvek {

VirtualMemory SystemVirtualMemory() { return VirtualMemory{SystemReserveAndCommit, SystemRelease}; }

VirtualMemory SetVirtualMemory(VirtualMemory memory) {
  VirtualMemory before = g_memory;
  g_memory = memory;
  return before;
}

}  // namespace marvek

// ---- chunks ----

CSharedHeapChunk::CSharedHeapChunk(int blockSize_, int requestedBytes, CSharedHeap* parent_)
    : blockSize(blockSize_), serial(++g_chunkSerial), parent(parent_) {
  // A constructor cannot return an error, so it sets failed and the creator must check it. The
  // base is assigned last, which lets the destructor skip a chunk that got no memory.
  if (blockSize <= 0 || requestedBytes <= 0) {
    failed = 1;
    return;
  }
  // Rounds up to whole blocks: 2097154 bytes in blocks of 4096 make 512 with 2 left over, so 513
  // blocks or 2101248 bytes. The product is formed in long long because rounding can carry it past
  // the int range.
  const long long count = requestedBytes / blockSize + (requestedBytes % blockSize ? 1 : 0);
  const long long bytes = count * blockSize;
  if (bytes > std::numeric_limits<int>::max()) {
    failed = 1;
    return;
  }
  blockCount = static_cast<int>(count);
  size = static_cast<int>(bytes);
  void* memory = parent ? parent->Alloc(static_cast<std::size_t>(size)) : g_memory.reserveAndCommit(static_cast<std::size_t>(size));
  if (!memory) {
    failed = 1;
    return;
  }
  base = static_cast<std::byte*>(memory);
}

CSharedHeapChunk::~CSharedHeapChunk() {
  if (!base) return;
  // Memory goes back where it came from, so a parent heap must outlive the chunks of its children.
  if (parent) parent->Free(base);
  else g_memory.release(base, static_cast<std::size_t>(size));
}

// ---- bitmaps ----

CBitMappedSharedHeapChunk::Bitmap::Bitmap(int bits)
    : m_bytes(static_cast<std::size_t>(std::max(bits, 0) + 7) / 8, 0), m_bits(std::max(bits, 0)) {}

// Full bytes are skipped whole. The last byte may have spare bits beyond the map, as with 10 bits
// in 2 bytes; they are clear but belong to no block, hence the check against m_bits.
int CBitMappedSharedHeapChunk::Bitmap::FirstClear(int from) const {
  if (from < 0) from = 0;
  for (std::size_t byte = static_cast<std::size_t>(from) / 8; byte < m_bytes.size(); ++byte) {
    if (m_bytes[byte] == 0xFF) continue;
    for (int bit = static_cast<int>(byte * 8); bit < static_cast<int>(byte * 8) + 8; ++bit) {
      if (bit >= m_bits) return -1;
      if (bit >= from && !Test(bit)) return bit;
    }
  }
  return -1;
}

// First fit, starting at m_hint. If bits 0 and 1 are clear and bit 2 is set, a run of 3 fails at 0
// and the search resumes at 3, since a start at 1 would meet the same set bit.
int CBitMappedSharedHeapChunk::Bitmap::FreeRun(int count) const {
  int start = FirstClear(m_hint);
  while (start >= 0) {
    // Later starts lie higher still, so none of them could fit either.
    if (start + count > m_bits) return -1;
    int blocked = -1;
    for (int bit = start + 1; bit < start + count; ++bit)
      if (Test(bit)) {
        blocked = bit;
        break;
      }
    if (blocked < 0) return start;
    start = FirstClear(blocked + 1);
  }
  return -1;
}

void CBitMappedSharedHeapChunk::Bitmap::Set(int start, int count) {
  const int end = std::min(start + count, m_bits);
  for (int bit = std::max(start, 0); bit < end; ++bit) {
    m_bytes[static_cast<std::size_t>(bit) / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    // Bits below m_hint are set, which is what lets FreeRun begin there. The hint moves up as its
    // own bit is set and drops back in Clear; it may lag behind the first clear bit but must not
    // pass it.
    if (bit == m_hint) ++m_hint;
  }
}

void CBitMappedSharedHeapChunk::Bitmap::Clear(int start, int count) {
  const int end = std::min(start + count, m_bits);
  for (int bit = std::max(start, 0); bit < end; ++bit) {
    m_bytes[static_cast<std::size_t>(bit) / 8] &= static_cast<std::uint8_t>(~(1u << (bit % 8)));
    if (bit < m_hint) m_hint = bit;
  }
}

int CBitMappedSharedHeapChunk::Bitmap::SetRunLength(int start) const {
  int bit = start;
  while (bit < m_bits) {
    if (bit % 8 == 0 && bit + 8 <= m_bits && m_bytes[static_cast<std::size_t>(bit) / 8] == 0xFF) {
      bit += 8;
      continue;
    }
    if (!Test(bit)) return bit - start;
    ++bit;
  }
  return std::max(0, bit - start - 1);  // the run reached the end of the map
}

CBitMappedSharedHeapChunk::CBitMappedSharedHeapChunk(int blockSize_, int requestedBytes, CSharedHeap* parent_)
    : CSharedHeapChunk(blockSize_, requestedBytes, parent_), m_used(blockCount), m_continuation(blockCount) {}

// The length of an allocation is kept in the second bitmap, not in the block: each of its blocks
// but the last has its continuation bit set. Three blocks give 1, 1, 0, and a single block gives
// 0.
void* CBitMappedSharedHeapChunk::Alloc(int bytes) {
  if (!base || bytes <= 0) return nullptr;
  const int count = bytes / blockSize + (bytes % blockSize ? 1 : 0);
  if (count > FreeBlocks()) return nullptr;
  const int start = m_used.FreeRun(count);
  if (start < 0) return nullptr;
  m_used.Set(start, count);
  m_continuation.Set(start, count - 1);
  // Free clears just the first continuation bit, so this one may still be set from an earlier,
  // longer run; left set, it would join this allocation to the next.
  m_continuation.Clear(start + count - 1, 1);
  used += count;
  return base + static_cast<std::ptrdiff_t>(start) * blockSize;
}

// Counts the continuation bits from the first block and adds one for the last: 1, 1, 0 counts 2
// and frees 3 blocks. The pointer must be the one Alloc returned, as one further in would free
// only the tail.
bool CBitMappedSharedHeapChunk::Free(void* block) {
  if (!Holds(block)) return false;
  const int first = static_cast<int>((static_cast<std::byte*>(block) - base) / blockSize);
  const int more = m_continuation.SetRunLength(first);
  m_used.Clear(first, more + 1);
  m_continuation.Clear(first, 1);
  used -= more + 1;
  return true;
}

// ---- heaps ----

CSharedHeap::CSharedHeap(CSharedHeap* parent, int blockSize, int chunkBytes)
    : m_rover(m_chunks.end()), m_chunkBytes(chunkBytes), m_blockSize(blockSize), m_serial(++g_heapSerial),
      m_parent(parent) {}

// Blocks still out in the chunks become invalid here. Large blocks are not recorded in the heap,
// so they have to be given back through Free.
CSharedHeap::~CSharedHeap() {
  for (CSharedHeapChunk* chunk : m_chunks) {
    chunk->OnDiscard();
    delete chunk;
  }
}

void* CSharedHeap::Alloc(std::size_t bytes) {
  // Free makes the same test, so m_enabled must not change while blocks are out, or malloc memory
  // would meet the wrong release.
  if (!m_enabled) return std::malloc(bytes);
  if (bytes == 0) return new (std::nothrow) std::byte[0];
  // The limit is the chunk size itself: with chunks of 192000 bytes, a request for 192000 comes
  // here and takes 192008.
  if (bytes >= static_cast<std::size_t>(m_chunkBytes)) {
    // A large block: the next multiple of 8 above the size, from the general heap.
    const std::size_t rounded = (bytes / 8 + 1) * 8;
    if (rounded > static_cast<std::size_t>(std::numeric_limits<std::uint32_t>::max())) return nullptr;
    return new (std::nothrow) std::byte[rounded];
  }
  const auto len = static_cast<long long>(bytes);
  // Once round the chunks from the rover.
  auto at = m_rover == m_chunks.end() ? m_chunks.begin() : m_rover;
  // Counting the tries bounds the loop, since the position wraps from the end of the list to its
  // start. With no chunks the body is skipped and the end iterator is not read.
  for (std::size_t tried = 0; tried < m_chunks.size(); ++tried) {
    CSharedHeapChunk* chunk = *at;
    // A quick test on the total free space; the chunk's own Alloc may still fail when the free
    // blocks are scattered.
    if (len < static_cast<long long>(chunk->FreeBlocks()) * chunk->blockSize)
      if (void* block = chunk->Alloc(static_cast<int>(bytes))) {
        m_rover = at;
        return block;
      }
    if (++at == m_chunks.end()) at = m_chunks.begin();
  }
  auto* chunk = new (std::nothrow) CBitMappedSharedHeapChunk(m_blockSize, m_chunkBytes, m_parent);
  if (!chunk || chunk->failed) {
    delete chunk;
    ::ShowMessageByIds(kTextMemoryError, kTextOutOfMemory, MB_OK);
    return nullptr;
  }
  m_chunks.push_front(chunk);
  m_rover = m_chunks.begin();
  m_byBase[chunk->base] = m_chunks.begin();
  // The request is below m_chunkBytes and the chunk was rounded up from that, so an empty chunk
  // has room for it.
  return chunk->Alloc(static_cast<int>(bytes));
}

void CSharedHeap::Free(void* block) {
  if (!m_enabled) {
    std::free(block);
    return;
  }
  if (!block) return;
  // Finds the first chunk that starts above the block; the one before it is the only one that can
  // contain it. With bases 1000 and 5000, a block at 1200 finds 5000 and steps back to 1000, where
  // Holds decides.
  auto found = m_byBase.upper_bound(static_cast<const std::byte*>(block));
  if (found != m_byBase.begin() && (*std::prev(found)->second)->Holds(block)) {
    --found;
    const ChunkList::iterator at = found->second;
    CSharedHeapChunk* chunk = *at;
    chunk->Free(block);
    if (chunk->used == 0) {
      m_byBase.erase(found);
      m_chunks.erase(at);
      // The rover may point at the chunk just erased, so it is reset and the next Alloc starts
      // from the front.
      m_rover = m_chunks.end();
      chunk->OnDiscard();
      delete chunk;
    }
    return;
  }
  delete[] static_cast<std::byte*>(block);  // a large block
}

// ---- the program's heaps ----

namespace {
CSharedHeap* g_root = nullptr;
CSharedHeap* g_small = nullptr;
CSharedHeap* g_drawing[4] = {};
}  // namespace

// Takes the root heap as it is at this moment; before StartSharedHeaps that is null and the chunks
// come straight from the system. The caller owns the heap and must delete it before the root goes.
CSharedHeap* CreateSharedHeap(int blockSize, int chunkBytes) {
  if (blockSize <= 0 || chunkBytes <= 0) return nullptr;
  return new (std::nothrow) CSharedHeap(marvek::RootHeap(), blockSize, chunkBytes);
}

namespace marvek {

// A second call does nothing while the root exists. The root has to come first, because
// CreateSharedHeap makes it the parent of the drawing heaps.
void StartSharedHeaps() {
  if (g_root) return;
  g_root = new CSharedHeap(nullptr, 4096, 2097154);
  g_small = new CSharedHeap(nullptr, 88, 2097154);
  // Block size and chunk size in bytes. They divide evenly, giving 6000, 1000, 1000 and 500 blocks
  // a chunk.
  const int sizes[4][2] = {{32, 192000}, {72, 72000}, {104, 104000}, {64, 32000}};
  for (int i = 0; i < 4; ++i) g_drawing[i] = CreateSharedHeap(sizes[i][0], sizes[i][1]);
}

// The drawing heaps go before the root because their chunks are returned to it. The pointers are
// set to null so that the heaps can be started again.
void StopSharedHeaps() {
  for (CSharedHeap*& heap : g_drawing) {
    delete heap;
    heap = nullptr;
  }
  delete g_small;
  g_small = nullptr;
  delete g_root;
  g_root = nullptr;
}

// This and the two getters below answer null before the start and after the stop.
CSharedHeap* RootHeap() { return g_root; }
CSharedHeap* SmallObjectHeap() { return g_small; }
CSharedHeap* DrawingHeapOf(DrawingHeap heap) { return g_drawing[static_cast<int>(heap)]; }

}  // namespace marvek
