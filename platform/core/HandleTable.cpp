/*
 * Gives out 32-bit handles for pointers and resolves them through a vector of slots, under one
 * mutex. Removing a handle raises its slot's generation and queues the slot for reuse, so the old
 * handle no longer matches when Add fills the slot again.
 */
#include "platform/core/HandleTable.h"

#include <deque>
#include <mutex>
#include <vector>

namespace marvek {

namespace {

// A handle is (generation << 24) | (slot + 1): the low part is never 0, so neither is a handle.
constexpr std::uint32_t kSlotBits = 24;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::size_t kMaxSlots = kSlotMask;  // slot + 1 must fit the low part

}  // namespace

struct HandleTable::Impl {
  struct Slot {
    void* pointer = nullptr;
    std::uint32_t kind = 0;
    std::uint8_t generation = 0;
    bool live = false;
  };

  mutable std::mutex mutex;
  std::vector<Slot> slots;
  std::deque<std::uint32_t> freeSlots;  // oldest first, so that a slot is reused as late as possible
  std::size_t live = 0;

  // The caller must hold the mutex, and use the result only while holding it: Add can reallocate
  // the vector. Handle 0x02000005 means index 4, generation 2.
  Slot* Find(std::uint32_t handle) {
    const std::uint32_t low = handle & kSlotMask;
    if (low == 0 || low > slots.size()) return nullptr;
    Slot& slot = slots[low - 1];
    // The live test matters because a free slot already carries the generation of its next handle.
    if (!slot.live || slot.generation != (handle >> kSlotBits)) return nullptr;
    return &slot;
  }
};

HandleTable::HandleTable() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
HandleTable::~HandleTable() = default;

std::uint32_t HandleTable::Add(void* pointer, std::uint32_t kind) {
  if (pointer == nullptr) return 0;
  std::lock_guard lock(m_impl->mutex);
  std::uint32_t index;
  if (!m_impl->freeSlots.empty()) {
    index = m_impl->freeSlots.front();
    m_impl->freeSlots.pop_front();
  } else {
    // Reached only with no free slot, so a removal makes room again in a full table.
    if (m_impl->slots.size() >= kMaxSlots) return 0;
    index = static_cast<std::uint32_t>(m_impl->slots.size());
    m_impl->slots.emplace_back();
  }
  Impl::Slot& slot = m_impl->slots[index];
  slot.pointer = pointer;
  slot.kind = kind;
  slot.live = true;
  ++m_impl->live;
  return (static_cast<std::uint32_t>(slot.generation) << kSlotBits) | (index + 1);
}

void* HandleTable::Get(std::uint32_t handle, std::uint32_t kind) const {
  std::lock_guard lock(m_impl->mutex);
  const Impl::Slot* slot = m_impl->Find(handle);
  return slot != nullptr && slot->kind == kind ? slot->pointer : nullptr;
}

void* HandleTable::Remove(std::uint32_t handle, std::uint32_t kind) {
  std::lock_guard lock(m_impl->mutex);
  Impl::Slot* slot = m_impl->Find(handle);
  if (slot == nullptr || slot->kind != kind) return nullptr;
  // Saved before the slot is overwritten. The generation is 8 bits wide and goes from 255 back to
  // 0.
  void* pointer = slot->pointer;
  *slot = Impl::Slot{nullptr, 0, static_cast<std::uint8_t>(slot->generation + 1), false};
  m_impl->freeSlots.push_back((handle & kSlotMask) - 1);
  --m_impl->live;
  return pointer;
}

std::size_t HandleTable::Count() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->live;
}

HandleTable& ProcessHandleTable() {
  // Never destroyed: libraries may release their objects while static objects are torn down.
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace marvek
