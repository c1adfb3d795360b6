#pragma once
// Nodes of one node-based container (the record store's lists, an ordered map's tree) from blocks
// of their own instead of one heap allocation each: a job of a hundred thousand records makes and
// frees its nodes in a few blocks. Freed nodes are reused; the blocks go back to the heap when the
// last node does. A pool serves one container and one thread, as the container itself does.
//
// The first size asked for is the node size; any other request (none of the standard node
// containers makes one) is served by the heap as usual.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "app/foundation/util/ObjectPool.h"

class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  void* Allocate(std::size_t bytes, std::size_t alignment) {
    if (m_requested == 0 && alignment <= kAlignment) {
      m_requested = bytes;
      m_slot = (std::max(bytes, sizeof(FreeNode)) + kAlignment - 1) / kAlignment * kAlignment;
    }
    if (bytes != m_requested || alignment > kAlignment) return ::operator new(bytes);
    ++m_used;
    if (m_free != nullptr) {
      FreeNode* node = m_free;
      m_free = node->next;
      return node;
    }
    if (m_left == 0) NewBlock();
    void* node = m_next;
    m_next += m_slot;
    --m_left;
    return node;
  }

  void Release(void* node, std::size_t bytes) noexcept {
    if (bytes != m_requested || m_requested == 0) {
      ::operator delete(node);
      return;
    }
    if (--m_used == 0) {
      // The last node: every block goes back at once.
      m_blocks.clear();
      m_free = nullptr;
      m_next = nullptr;
      m_left = 0;
      m_blockNodes = kFirstBlockNodes;
      return;
    }
    auto* free = static_cast<FreeNode*>(node);
    free->next = m_free;
    m_free = free;
  }

 private:
  struct FreeNode {
    FreeNode* next;
  };
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);
  static constexpr std::size_t kFirstBlockNodes = 32;
  static constexpr std::size_t kLastBlockNodes = 4096;
  static constexpr std::size_t kMapAtOnceBytes = 64 * 1024;

  void NewBlock() {
    // Blocks grow with the container, so that a small one costs little.
    m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_slot * m_blockNodes));
    // A large block is filled node by node from its start: its pages are mapped at once.
    if (m_slot * m_blockNodes >= kMapAtOnceBytes) marvek::MapPagesNow(m_blocks.back().get(), m_slot * m_blockNodes);
    m_next = m_blocks.back().get();
    m_left = m_blockNodes;
    m_blockNodes = std::min(m_blockNodes * 2, kLastBlockNodes);
  }

  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  std::size_t m_requested = 0;  // the node size, once known
  std::size_t m_slot = 0;
  std::size_t m_used = 0;
  std::size_t m_blockNodes = kFirstBlockNodes;
  std::byte* m_next = nullptr;  // the unused rest of the newest block
  std::size_t m_left = 0;
  FreeNode* m_free = nullptr;
};

// The allocator of a container whose nodes come from a NodePool.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(NodePool* pool) noexcept : m_pool(pool) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) noexcept : m_pool(other.Pool()) {}

  T* allocate(std::size_t n) { return static_cast<T*>(m_pool->Allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { m_pool->Release(p, n * sizeof(T)); }

  NodePool* Pool() const noexcept { return m_pool; }
  friend bool operator==(const PoolAllocator& a, const PoolAllocator& b) noexcept { return a.m_pool == b.m_pool; }

 private:
  NodePool* m_pool;
};
