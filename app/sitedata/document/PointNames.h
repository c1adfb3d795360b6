#pragma once
// The names of a list of point records, upper-cased, found by their hash: a table of buckets,
// each the head of a chain of the list's positions whose hashes fall in it, in the list's order
// (arrays, where a map of names held a node and a key for every point; nothing is sorted). A
// name's positions are found among those of its hash, in the list's order. The upper-cased names
// lie end to end in one buffer, and a name looked up is upper-cased on the stack, so neither
// building nor looking up makes a string per name.
#include <cstddef>
#include <cwctype>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CString.h"

class PointNames {
 public:
  PointNames() = default;
  // `points`: a list of point records (pointers with GetPointName), none null.
  template <class List>
  explicit PointNames(const List& points) {
    const auto count = static_cast<std::size_t>(points.GetSize());
    m_starts.reserve(count + 1);
    m_hashes.reserve(count);
    m_starts.push_back(0);
    for (std::size_t i = 0; i < count; ++i) {
      if (const char16_t* name = points[static_cast<std::ptrdiff_t>(i)]->GetPointName())
        for (; *name; ++name) m_chars.push_back(Upper(*name));
      m_starts.push_back(m_chars.size());
      m_hashes.push_back(Hash(NameAt(i)));
    }
    if (count == 0) return;
    std::size_t buckets = 1;
    while (buckets < 2 * count) buckets *= 2;
    m_mask = buckets - 1;
    m_heads.assign(buckets, -1);
    m_next.resize(count);
    // Linked from the last to the first, so that every chain runs in the list's order.
    for (std::size_t i = count; i-- > 0;) {
      std::ptrdiff_t& head = m_heads[m_hashes[i] & m_mask];
      m_next[i] = head;
      head = static_cast<std::ptrdiff_t>(i);
    }
  }

  bool empty() const { return m_hashes.empty(); }
  void clear() {
    m_chars.clear();
    m_starts.clear();
    m_hashes.clear();
    m_heads.clear();
    m_next.clear();
    m_mask = 0;
  }

  // The first position, in the list's order, of a point of that name (any case) for which
  // `wanted` holds; -1 when there is none.
  template <class Wanted>
  std::ptrdiff_t First(const char16_t* name, Wanted wanted) const {
    if (m_heads.empty()) return -1;
    const std::u16string_view given = name ? std::u16string_view(name) : std::u16string_view();
    char16_t local[64];
    std::u16string spill;
    char16_t* out = local;
    if (given.size() > std::size(local)) {
      spill.resize(given.size());
      out = spill.data();
    }
    for (std::size_t k = 0; k < given.size(); ++k) out[k] = Upper(given[k]);
    const std::u16string_view upper(out, given.size());
    const std::size_t hash = Hash(upper);
    for (std::ptrdiff_t at = m_heads[hash & m_mask]; at >= 0; at = m_next[static_cast<std::size_t>(at)]) {
      const auto p = static_cast<std::size_t>(at);
      if (m_hashes[p] == hash && NameAt(p) == upper && wanted(at)) return at;
    }
    return -1;
  }
  bool Contains(const char16_t* name) const {
    return First(name, [](std::ptrdiff_t) { return true; }) >= 0;
  }

 private:
  // As CString::MakeUpper turns each unit.
  static char16_t Upper(char16_t c) { return static_cast<char16_t>(towupper(c)); }
  static std::size_t Hash(std::u16string_view name) { return std::hash<std::u16string_view>()(name); }
  std::u16string_view NameAt(std::size_t position) const {
    return std::u16string_view(m_chars).substr(m_starts[position], m_starts[position + 1] - m_starts[position]);
  }
  std::u16string m_chars;               // the upper-cased names, end to end, in the list's order
  std::vector<std::size_t> m_starts;    // where each position's name starts; one more at the end
  std::vector<std::size_t> m_hashes;    // each position's hash
  std::vector<std::ptrdiff_t> m_heads;  // by bucket: its first position, -1 for none
  std::vector<std::ptrdiff_t> m_next;   // by position: the next one in its bucket, -1 for none
  std::size_t m_mask = 0;
};
