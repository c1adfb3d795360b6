#pragma once
// The names of a list of point records, upper-cased, found by their hash: the list's positions
// sorted by the hash of their names (two arrays, where a map of names held a node and a key for
// every point). A name's positions are found among those of its hash, in the list's order.
#include <algorithm>
#include <cstddef>
#include <functional>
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
    m_names.reserve(count);
    m_entries.reserve(count);
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(count); ++i) {
      m_names.push_back(CString(points[i]->GetPointName()).MakeUpper());
      m_entries.push_back({Hash(m_names.back()), i});
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.position < b.position;
    });
  }

  bool empty() const { return m_entries.empty(); }
  void clear() {
    m_names.clear();
    m_entries.clear();
  }

  // The first position, in the list's order, of a point of that name (any case) for which
  // `wanted` holds; -1 when there is none.
  template <class Wanted>
  std::ptrdiff_t First(const char16_t* name, Wanted wanted) const {
    const CString upper = CString(name).MakeUpper();
    const std::size_t hash = Hash(upper);
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), hash,
                               [](const Entry& e, std::size_t h) { return e.hash < h; });
    for (; at != m_entries.end() && at->hash == hash; ++at) {
      if (m_names[static_cast<std::size_t>(at->position)].view() == upper.view() && wanted(at->position))
        return at->position;
    }
    return -1;
  }
  bool Contains(const char16_t* name) const {
    return First(name, [](std::ptrdiff_t) { return true; }) >= 0;
  }

 private:
  struct Entry {
    std::size_t hash;
    std::ptrdiff_t position;
  };
  static std::size_t Hash(const CString& name) { return std::hash<std::u16string_view>()(name.view()); }
  std::vector<CString> m_names;  // upper-cased, by position
  std::vector<Entry> m_entries;
};
