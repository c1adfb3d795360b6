#pragma once
// A hash map from record pointers to small values, kept in one block (open addressing with linear
// probing): an entry costs no allocation of its own, which matters for indexes of a hundred
// thousand records that are built when a job loads and dropped when it closes. Keys are only
// compared, never followed, so a key may name a record that is gone. Null is never a key.
//
// A reference to a value holds until the next FindOrAdd, Erase or Reserve.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Key, class Value>
class PointerMap {
 public:
  // The value of `key`; null when it has none.
  Value* Find(const Key* key) {
    const std::size_t at = Slot(key);
    return at == kNone ? nullptr : &m_slots[at].value;
  }
  const Value* Find(const Key* key) const {
    const std::size_t at = Slot(key);
    return at == kNone ? nullptr : &m_slots[at].value;
  }

  // The value of `key`, value-initialised when the key is new (`added` then true).
  Value& FindOrAdd(const Key* key, bool* added = nullptr) {
    if ((m_size + 1) * 2 > m_slots.size()) Resize(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2);
    std::size_t at = Home(key);
    while (m_slots[at].key != nullptr && m_slots[at].key != key) at = (at + 1) & Mask();
    const bool isNew = m_slots[at].key == nullptr;
    if (isNew) {
      m_slots[at].key = key;
      ++m_size;
    }
    if (added != nullptr) *added = isNew;
    return m_slots[at].value;
  }

  // False when `key` had no value. The block is released when the last entry goes.
  bool Erase(const Key* key) {
    std::size_t hole = Slot(key);
    if (hole == kNone) return false;
    m_slots[hole] = Entry{};
    if (--m_size == 0) {
      Clear();
      return true;
    }
    // Moves back the entries after the hole that could no longer be found from their home slot.
    for (std::size_t at = (hole + 1) & Mask(); m_slots[at].key != nullptr; at = (at + 1) & Mask()) {
      const std::size_t home = Home(m_slots[at].key);
      const bool reachable = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
      if (reachable) continue;
      m_slots[hole] = std::move(m_slots[at]);
      m_slots[at] = Entry{};
      hole = at;
    }
    return true;
  }

  std::size_t Size() const { return m_size; }

  // Makes room for `count` entries in all, so that adding up to that many grows the block at
  // most once, here (an index about to take a known number of records).
  void Reserve(std::size_t count) {
    std::size_t capacity = m_slots.empty() ? kFirstCapacity : m_slots.size();
    while ((count + 1) * 2 > capacity) capacity *= 2;
    if (capacity > m_slots.size()) Resize(capacity);
  }

  // Forgets every entry and releases the block.
  void Clear() {
    std::vector<Entry>().swap(m_slots);
    m_size = 0;
    m_shift = 64;
  }

 private:
  struct Entry {
    const Key* key = nullptr;  // null: a free slot
    Value value{};
  };
  static constexpr std::size_t kNone = SIZE_MAX;
  static constexpr std::size_t kFirstCapacity = 64;

  std::size_t Mask() const { return m_slots.size() - 1; }

  // Keys of one memory page share a run of 256 slots: the page number is hashed (Fibonacci
  // hashing, its top bits picking the run, middle bits turning the places in it) and the place
  // in the page kept to 64 bytes (no record is smaller), so that records made one after another
  // and visited in that order (the points of a job as it loads, a line's points as it is linked
  // and deleted) fall in neighbouring slots, a few to a cache line, instead of costing a cache
  // miss each, while keys at the same place of other pages spread over the run. A block of 256
  // slots or fewer hashes the whole address.
  std::size_t Home(const Key* key) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    if (m_shift >= 56) return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_shift);
    const std::uint64_t page = (bits >> 12) * 0x9E3779B97F4A7C15ull;
    const std::uint64_t place = ((bits >> 6) + (page >> 24)) & 0xFF;
    return static_cast<std::size_t>(((page >> (m_shift + 8)) << 8) | place);
  }

  std::size_t Slot(const Key* key) const {
    if (m_size == 0 || key == nullptr) return kNone;
    for (std::size_t at = Home(key);; at = (at + 1) & Mask()) {
      if (m_slots[at].key == key) return at;
      if (m_slots[at].key == nullptr) return kNone;
    }
  }

  void Resize(std::size_t capacity) {
    std::vector<Entry> old(capacity);
    old.swap(m_slots);
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < capacity) ++bits;
    m_shift = 64 - bits;
    for (Entry& entry : old) {
      if (entry.key == nullptr) continue;
      std::size_t at = Home(entry.key);
      while (m_slots[at].key != nullptr) at = (at + 1) & Mask();
      m_slots[at] = std::move(entry);
    }
  }

  std::vector<Entry> m_slots;
  std::size_t m_size = 0;
  unsigned m_shift = 64;
};
