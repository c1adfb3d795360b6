#pragma once
// An owning list of tWString: every item is a heap copy of what was added.

#include <cstdint>

class tWString;

class tWStringArray {
 public:
  tWStringArray() = default;
  tWStringArray(const tWStringArray&) = delete;
  tWStringArray& operator=(const tWStringArray&) = delete;
  virtual ~tWStringArray();

  // Makes room for n items: when the capacity is below n, a block of n + 16 pointers.
  void Reserve(uint32_t n);
  // Appends a heap copy of text (capacity length + 1).
  void Add(const tWString& text);
  // The item at index; the caller keeps 0 <= index < count.
  tWString* GetAt(uint32_t index) const { return items_[index]; }
  uint32_t GetCount() const { return count_; }
  uint32_t GetCapacity() const { return capacity_; }
  // Deletes every item and the block.
  void RemoveAll();

 private:
  tWString** items_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t count_ = 0;
};
