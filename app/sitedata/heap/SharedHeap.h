#pragma once
// The shared heap: a small-block allocator serving blocks of one size from large chunks.
//
// Each chunk keeps two bitmaps, one bit per block: the used map and the continuation map (the
// block's allocation goes on in the next block), so a block carries no header. A request of n
// bytes takes the first run of ceil(n / block size) free blocks from the lowest free block up;
// the heap tries its chunks once round from the one that served last (the rover) and makes a new
// chunk, put at the head, when none can serve. Requests of the chunk size or more are large
// blocks from the general heap. Chunks come from a parent heap, or for a heap without parent from
// the system's virtual memory (mmap); a chunk whose last block is freed is given back at once.
// A heap may be switched to malloc/free (only while it holds no block). Heaps hold no lock: they
// are used on the user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

class CSharedHeap;

class CSharedHeapChunk {
 public:
  // Takes `requestedBytes` rounded up to whole blocks from `parent`, or from virtual memory.
  CSharedHeapChunk(int blockSize, int requestedBytes, CSharedHeap* parent);
  virtual ~CSharedHeapChunk();
  CSharedHeapChunk(const CSharedHeapChunk&) = delete;
  CSharedHeapChunk& operator=(const CSharedHeapChunk&) = delete;

  virtual void* Alloc(int bytes) = 0;
  virtual bool Free(void* block) = 0;
  virtual void OnDiscard() = 0;

  bool Holds(const void* p) const {
    return base && p >= base && static_cast<const std::byte*>(p) < base + size;
  }
  int FreeBlocks() const { return blockCount - used; }

  int size = 0;        // block size x block count
  int blockSize = 0;
  std::byte* base = nullptr;
  int blockCount = 0;
  int failed = 0;      // 1: the memory was not obtained
  int serial = 0;      // program-wide, from 1
  CSharedHeap* parent = nullptr;
  int used = 0;        // blocks in use
};

class CBitMappedSharedHeapChunk : public CSharedHeapChunk {
 public:
  CBitMappedSharedHeapChunk(int blockSize, int requestedBytes, CSharedHeap* parent);
  void* Alloc(int bytes) override;
  bool Free(void* block) override;
  void OnDiscard() override {}

  // One bit per block with a first-free hint (the lowest block that may be free).
  class Bitmap {
   public:
    explicit Bitmap(int bits);
    bool Test(int bit) const { return (m_bytes[static_cast<std::size_t>(bit) / 8] >> (bit % 8)) & 1; }
    int FirstClear(int from) const;  // -1 when no clear bit lies at or after `from`
    int FreeRun(int count) const;    // start of the first run of `count` clear bits from the hint, or -1
    void Set(int start, int count);
    void Clear(int start, int count);
    int SetRunLength(int start) const;  // one less when the run reaches the end of the map
    int hint() const { return m_hint; }

   private:
    std::vector<std::uint8_t> m_bytes;
    int m_bits;
    int m_hint = 0;
  };

  const Bitmap& usedMap() const { return m_used; }

 private:
  Bitmap m_used;
  Bitmap m_continuation;
};

class CSharedHeap {
 public:
  CSharedHeap(CSharedHeap* parent, int blockSize, int chunkBytes);
  ~CSharedHeap();  // discards every chunk, head first
  CSharedHeap(const CSharedHeap&) = delete;
  CSharedHeap& operator=(const CSharedHeap&) = delete;

  // Null when memory cannot be had (the operator is told once, "Memory Error").
  void* Alloc(std::size_t bytes);
  void Free(void* block);

  void Enable(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  int blockSize() const { return m_blockSize; }
  int chunkBytes() const { return m_chunkBytes; }
  int serial() const { return m_serial; }
  // The chunks, head first.
  const std::list<CSharedHeapChunk*>& chunks() const { return m_chunks; }

 private:
  using ChunkList = std::list<CSharedHeapChunk*>;
  ChunkList m_chunks;
  ChunkList::iterator m_rover;  // end(): start at the head
  // The chunks by the address of their memory, so that a free finds its chunk without walking
  // the list (the chunk that holds a block is the one with the highest base not above it).
  std::map<const std::byte*, ChunkList::iterator> m_byBase;
  int m_chunkBytes;
  int m_blockSize;
  int m_serial;
  bool m_enabled = true;
  CSharedHeap* m_parent;
};

// A heap whose chunks come from the root heap; null when it cannot be made.
CSharedHeap* CreateSharedHeap(int blockSize, int chunkBytes);

namespace marvek {

// The program's heaps, made at start-up (StartSharedHeaps) and destroyed at exit (the drawing
// heaps before the root heap that feeds them).
void StartSharedHeaps();
void StopSharedHeaps();
CSharedHeap* RootHeap();         // 4096-byte blocks in chunks of 2097154 bytes, from virtual memory
CSharedHeap* SmallObjectHeap();  // 88-byte blocks (contour objects)
enum class DrawingHeap { Vertices, Entities, Inserts, Polylines };  // 32, 72, 104, 64-byte blocks
CSharedHeap* DrawingHeapOf(DrawingHeap heap);

// Where heaps without parent get their chunks; tests replace it to make memory run out.
struct VirtualMemory {
  void* (*reserveAndCommit)(std::size_t bytes);  // null on failure
  void (*release)(void* memory, std::size_t bytes);
};
VirtualMemory SetVirtualMemory(VirtualMemory memory);  // returns the one before
VirtualMemory SystemVirtualMemory();

}  // namespace marvek
