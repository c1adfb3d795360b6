#pragma once
// Ordered map from a key to an object pointer, used by the document's indexes (point names,
// layer ids, description texts). It stores pointers only: it neither copies keys nor owns the
// objects. Entries are stable handles: an entry stays valid until it is itself removed, so
// callers may keep one (the point database caches its last lookup) and walk from it.
//
// The order is given by a comparison function (key looked up, key of an entry) -> negative,
// zero or positive. Keys are unique under it.

#include <cstddef>
#include <set>

#include "app/sitedata/records/NodePool.h"

template <class Key, class Value>
class COrderedMap {
 public:
  using Compare = int (*)(Key lookedUp, Key entryKey);

  class Entry;

 private:
  struct Less {
    using is_transparent = void;
    Compare compare;
    bool operator()(const Entry& a, const Entry& b) const { return compare(a.GetKey(), b.GetKey()) < 0; }
    bool operator()(const Entry& a, Key b) const { return compare(a.GetKey(), b) < 0; }
    bool operator()(Key a, const Entry& b) const { return compare(a, b.GetKey()) < 0; }
  };
  using Set = std::set<Entry, Less, PoolAllocator<Entry>>;

 public:
  // An entry lives in the tree's own node: one allocation per entry, and a comparison reaches
  // the key without a further hop.
  class Entry {
   public:
    // Made only by the map (through the tree's emplace).
    Entry(Key key, Value* value) : m_key(key), m_value(value) {}
    Key GetKey() const { return m_key; }
    Value* GetValue() const { return m_value; }
    void SetValue(Value* value) { m_value = value; }

   private:
    friend class COrderedMap;
    Key m_key;
    Value* m_value;
    typename Set::iterator m_self;
  };

  explicit COrderedMap(Compare compare) : m_set(Less{compare}, PoolAllocator<Entry>(&m_nodes)) {}
  ~COrderedMap() { RemoveAll(); }
  COrderedMap(const COrderedMap&) = delete;
  COrderedMap& operator=(const COrderedMap&) = delete;

  // True with `place` = the entry of an equal key; false with `place` = the entry before which
  // the key belongs, or null when it belongs at the end.
  bool Find(Key key, Entry*& place) const {
    auto it = m_set.lower_bound(key);
    if (it == m_set.end()) {
      place = nullptr;
      return false;
    }
    place = Mutable(*it);
    return m_set.key_comp().compare(key, it->GetKey()) == 0;
  }
  // Whether `key` is equal to the entry's key.
  bool Matches(Key key, const Entry* entry) const { return m_set.key_comp().compare(key, entry->GetKey()) == 0; }
  // The entry of an equal key, or null.
  Entry* Lookup(Key key) const {
    Entry* place = nullptr;
    return Find(key, place) ? place : nullptr;
  }
  // A new entry, or null (nothing changed) when an equal key is present.
  Entry* Insert(Key key, Value* value) {
    const std::size_t before = m_set.size();
    // Keys often come in order (a job read from its file): the end is tried first.
    auto it = m_set.emplace_hint(m_set.end(), key, value);
    if (m_set.size() == before) return nullptr;
    Entry* entry = Mutable(*it);
    entry->m_self = it;
    return entry;
  }
  // Unlinks and frees the entry (the object it names is not touched).
  void Remove(Entry* entry) { m_set.erase(entry->m_self); }
  // Removes every entry.
  void RemoveAll() { m_set.clear(); }

  Entry* First() const { return m_set.empty() ? nullptr : Mutable(*m_set.begin()); }
  Entry* Last() const { return m_set.empty() ? nullptr : Mutable(*m_set.rbegin()); }
  Entry* Next(const Entry* entry) const {
    auto it = std::next(entry->m_self);
    return it == m_set.end() ? nullptr : Mutable(*it);
  }
  Entry* Prev(const Entry* entry) const {
    if (entry->m_self == m_set.begin()) return nullptr;
    return Mutable(*std::prev(entry->m_self));
  }
  int GetCount() const { return static_cast<int>(m_set.size()); }
  bool IsEmpty() const { return m_set.empty(); }

 private:
  // The tree hands out its elements as const; only the key orders them, and the key is never
  // changed in place.
  static Entry* Mutable(const Entry& entry) { return const_cast<Entry*>(&entry); }

  NodePool m_nodes;  // before the tree, which gives its nodes back to it
  Set m_set;
};

// Ordinal comparison of UTF-16 texts, unit by unit as unsigned values; a text that ends first is
// the smaller. The default order of text-keyed maps.
int CompareOrdinal(const char16_t* a, const char16_t* b);
