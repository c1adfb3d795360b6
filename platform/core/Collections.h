#pragma once
// Array classes with the interface of the Windows framework's arrays, over std::vector.
// Only code written against that interface uses them; new code uses the standard containers.
//
// Indices are INT_PTR. An index outside the array (GetAt, SetAt, ElementAt, operator[],
// RemoveAt, InsertAt past the end) throws CInvalidArgException instead of corrupting memory;
// SetAtGrow and SetSize grow the array with value-initialised elements.

#include <utility>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Exceptions.h"
#include "platform/core/WinTypes.h"

inline namespace marvek_platform {

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // The growth step of the original interface is not needed: std::vector grows geometrically.
  void SetSize(INT_PTR newSize, INT_PTR /*growBy*/ = -1) {
    if (newSize < 0) throw CInvalidArgException();
    m_items.resize(static_cast<std::size_t>(newSize));
  }
  void FreeExtra() { m_items.shrink_to_fit(); }
  void RemoveAll() { m_items.clear(); }

  const TYPE& GetAt(INT_PTR index) const { return m_items[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_items[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_items[Checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return m_items[Checked(index)]; }
  const TYPE& ElementAt(INT_PTR index) const { return m_items[Checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return GetAt(index); }
  TYPE* GetData() { return m_items.data(); }
  const TYPE* GetData() const { return m_items.data(); }

  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) throw CInvalidArgException();
    if (index >= GetSize()) m_items.resize(static_cast<std::size_t>(index) + 1);
    m_items[static_cast<std::size_t>(index)] = element;
  }
  // Appends and returns the new element's index.
  INT_PTR Add(ARG_TYPE element) {
    m_items.push_back(element);
    return GetSize() - 1;
  }
  // Appends a copy of `other` (which may be this array) and returns the index of its first element.
  INT_PTR Append(const CArray& other) {
    const INT_PTR first = GetSize();
    if (&other == this) {
      const std::vector<TYPE> copy = m_items;
      m_items.insert(m_items.end(), copy.begin(), copy.end());
    } else {
      m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    }
    return first;
  }
  void Copy(const CArray& other) {
    if (&other != this) m_items = other.m_items;
  }
  // Inserts `count` copies of `element` before `index`; an index at or past the end appends
  // (growing the array first when it lies beyond the end).
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (index < 0 || count < 0) throw CInvalidArgException();
    const TYPE value = element;  // `element` may refer into this array
    if (index > GetSize()) m_items.resize(static_cast<std::size_t>(index));
    m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), value);
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || count < 0 || index + count > GetSize()) throw CInvalidArgException();
    m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
  }

  // Standard iteration, so that range-for works.
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  std::vector<TYPE>& items() { return m_items; }
  const std::vector<TYPE>& items() const { return m_items; }

 private:
  std::size_t Checked(INT_PTR index) const {
    if (index < 0 || index >= GetSize()) throw CInvalidArgException();
    return static_cast<std::size_t>(index);
  }

  std::vector<TYPE> m_items;
};

class CStringArray : public CArray<CString, const CString&> {};
// Holds pointers it does not own.
class CPtrArray : public CArray<void*, void*> {};
class CUIntArray : public CArray<UINT, UINT> {};

}  // inline namespace marvek_platform
