#include "app/foundation/util/ObjectPool.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace marvek {
namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;  // a power of two: a block is found from an address in it
constexpr std::size_t kGrain = 16;  // every slot aligned as the heap aligns
constexpr std::size_t kSizes = kMaxPooledObject / kGrain;

struct FreeSlot {
  FreeSlot* next;
};

struct SizePool;

// The head of a block; its slots follow it.
struct Block {
  SizePool* pool;
  Block* previous;  // in the pool's list of blocks with room
  Block* next;
  bool listed;
  FreeSlot* free;      // slots given back
  std::byte* unused;   // the part of the block never handed out
  std::byte* end;
  std::size_t used;
};
constexpr std::size_t kFirstSlot = (sizeof(Block) + 15) / 16 * 16;

struct SizePool {
  std::mutex mutex;
  Block* room = nullptr;  // blocks with room, the one given back to most recently first
};

constinit SizePool g_pools[kSizes];
std::atomic<std::size_t> g_blocks{0};

std::size_t SlotBytes(const SizePool& pool) {
  return static_cast<std::size_t>(&pool - g_pools + 1) * kGrain;
}

Block* BlockOf(void* object) {
  return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(object) & ~(kBlockBytes - 1));
}

// A block aligned to its size: twice the size is mapped and what lies outside the aligned part
// unmapped again. Its pages are mapped at once (one call instead of a fault per page) where the
// system can.
Block* NewBlock(SizePool& pool) {
  void* mapped = ::mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto from = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (from + kBlockBytes - 1) & ~(kBlockBytes - 1);
  if (aligned > from) ::munmap(mapped, aligned - from);
  if (const std::uintptr_t after = from + 2 * kBlockBytes - (aligned + kBlockBytes); after > 0) {
    ::munmap(reinterpret_cast<void*>(aligned + kBlockBytes), after);
  }
  auto* start = reinterpret_cast<std::byte*>(aligned);
  MapPagesNow(start, kBlockBytes);
  auto* block = reinterpret_cast<Block*>(start);
  *block = Block{&pool, nullptr, nullptr, false, nullptr, start + kFirstSlot, start + kBlockBytes, 0};
  g_blocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void ReleaseBlock(Block* block) {
  ::munmap(block, kBlockBytes);
  g_blocks.fetch_sub(1, std::memory_order_relaxed);
}

void Link(SizePool& pool, Block* block) {
  block->previous = nullptr;
  block->next = pool.room;
  if (pool.room != nullptr) pool.room->previous = block;
  pool.room = block;
  block->listed = true;
}

void Unlink(SizePool& pool, Block* block) {
  if (block->previous != nullptr) {
    block->previous->next = block->next;
  } else {
    pool.room = block->next;
  }
  if (block->next != nullptr) block->next->previous = block->previous;
  block->previous = block->next = nullptr;
  block->listed = false;
}

}  // namespace

void* AllocatePooled(std::size_t bytes) {
  if (bytes > kMaxPooledObject) return ::operator new(bytes);
  SizePool& pool = g_pools[bytes == 0 ? 0 : (bytes - 1) / kGrain];
  const std::size_t slot = SlotBytes(pool);
  const std::lock_guard<std::mutex> lock(pool.mutex);
  Block* block = pool.room;
  if (block == nullptr) {
    block = NewBlock(pool);
    if (block == nullptr) throw std::bad_alloc();
    Link(pool, block);
  }
  void* object;
  if (block->free != nullptr) {
    object = block->free;
    block->free = block->free->next;
  } else {
    object = block->unused;
    block->unused += slot;
  }
  ++block->used;
  if (block->free == nullptr && block->end - block->unused < static_cast<std::ptrdiff_t>(slot)) Unlink(pool, block);
  return object;
}

void FreePooled(void* object, std::size_t bytes) noexcept {
  if (object == nullptr) return;
  if (bytes > kMaxPooledObject) {
    ::operator delete(object);
    return;
  }
  Block* block = BlockOf(object);
  SizePool& pool = *block->pool;
  const std::lock_guard<std::mutex> lock(pool.mutex);
  auto* slot = static_cast<FreeSlot*>(object);
  slot->next = block->free;
  block->free = slot;
  --block->used;
  if (!block->listed) Link(pool, block);
  // An empty block goes back unless it is the only one with room.
  if (block->used == 0 && (pool.room != block || block->next != nullptr)) {
    Unlink(pool, block);
    ReleaseBlock(block);
  }
}

std::size_t PooledBlocks() noexcept { return g_blocks.load(std::memory_order_relaxed); }

void MapPagesNow(void* start, std::size_t bytes) noexcept {
  constexpr std::uintptr_t kPage = 4096;
  const auto from = (reinterpret_cast<std::uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kPage - 1);
  if (end > from) ::madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE);
}

}  // namespace marvek
