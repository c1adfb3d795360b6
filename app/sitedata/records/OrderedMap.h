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

template <class Key, class Value>
class COrderedMap {
 public:
  using Compare = int (*)(Key lookedUp, Key entryKey);

  class Entry;

 private:
  struct Less {
    using is_transparent = void;
    Compare compare;
    bool operator()(const Entry* a, const Entry* b) const { return compare(a->GetKey(), b->GetKey()) < 0; }
    bool operator()(const Entry* a, Key b) const { return compare(a->GetKey(), b) < 0; }
    bool operator()(Key a, const Entry* b) const { return compare(a, b->GetKey()) < 0; }
  };

 public:
  class Entry {
   public:
    Key GetKey() const { return m_key; }
    Value* GetValue() const { return m_value; }
    void SetValue(Value* value) { m_value = value; }

   private:
    friend class COrderedMap;
    Entry(Key key, Value* value) : m_key(key), m_value(value) {}
    Key m_key;
    Value* m_value;
    typename std::set<Entry*, Less>::iterator m_self;
  };

  explicit COrderedMap(Compare compare) : m_set(Less{compare}) {}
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
    place = *it;
    return m_set.key_comp().compare(key, (*it)->GetKey()) == 0;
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
    Entry* entry = new Entry(key, value);
    // Keys often come in order (a job read from its file): the end is tried first.
    auto it = m_set.insert(m_set.end(), entry);
    if (*it != entry) {
      delete entry;
      return nullptr;
    }
    entry->m_self = it;
    return entry;
  }
  // Unlinks and frees the entry (the object it names is not touched).
  void Remove(Entry* entry) {
    m_set.erase(entry->m_self);
    delete entry;
  }
  // Removes every entry.
  void RemoveAll() {
    for (Entry* e : m_set) delete e;
    m_set.clear();
  }

  Entry* First() const { return m_set.empty() ? nullptr : *m_set.begin(); }
  Entry* Last() const { return m_set.empty() ? nullptr : *m_set.rbegin(); }
  Entry* Next(const Entry* entry) const {
    auto it = std::next(entry->m_self);
    return it == m_set.end() ? nullptr : *it;
  }
  Entry* Prev(const Entry* entry) const {
    if (entry->m_self == m_set.begin()) return nullptr;
    return *std::prev(entry->m_self);
  }
  int GetCount() const { return static_cast<int>(m_set.size()); }
  bool IsEmpty() const { return m_set.empty(); }

 private:
  std::set<Entry*, Less> m_set;
};

// Ordinal comparison of UTF-16 texts, unit by unit as unsigned values; a text that ends first is
// the smaller. The default order of text-keyed maps.
int CompareOrdinal(const char16_t* a, const char16_t* b);
