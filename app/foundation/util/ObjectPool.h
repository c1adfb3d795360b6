#pragma once
// Storage for the many small objects of a large job (its points and the segments of its lines),
// in blocks of 256 KB instead of one heap allocation each. Each object size has blocks of its own,
// taken from the system one at a time with their pages already mapped, and a block goes back as
// soon as its last object does (one empty block of each size is kept for the next object). An
// object costs no heap header and no search of the heap's lists; a closing job frees its objects
// at the cost of a push each and a system call per block.
//
// A class takes its storage here through its own operator new and delete calling NewPooled and
// DeletePooled: the sized delete of a class with a virtual destructor gives the size of the
// object's own class, which picks its blocks. Thread-safe: lines are made and deleted on the
// map's worker too. Objects larger than kMaxPooledObject come from the heap, as do all of them
// under AddressSanitizer, which then still finds a use after free.

#include <cstddef>
#include <new>

namespace marvek {

inline constexpr std::size_t kMaxPooledObject = 256;

// Storage for an object of `bytes`, aligned to 16 as the heap's; throws std::bad_alloc.
void* AllocatePooled(std::size_t bytes);
// Gives back what AllocatePooled gave for the same `bytes`; null is ignored.
void FreePooled(void* object, std::size_t bytes) noexcept;
// The blocks the pools hold now, empty ones included.
std::size_t PooledBlocks() noexcept;
// Maps the whole memory pages of [start, start + bytes) at once, where the system can: a block
// about to be filled costs one call instead of a fault per page.
void MapPagesNow(void* start, std::size_t bytes) noexcept;

#if defined(__SANITIZE_ADDRESS__)
#define MARVEK_POOLS_BYPASSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARVEK_POOLS_BYPASSED 1
#endif
#endif

// What a pooled class's operator new and delete call.
inline void* NewPooled(std::size_t bytes) {
#ifdef MARVEK_POOLS_BYPASSED
  return ::operator new(bytes);
#else
  return AllocatePooled(bytes);
#endif
}

inline void DeletePooled(void* object, std::size_t bytes) noexcept {
#ifdef MARVEK_POOLS_BYPASSED
  (void)bytes;
  ::operator delete(object);
#else
  FreePooled(object, bytes);
#endif
}

}  // namespace marvek
