#pragma once
// The growable pointer arrays every list of the database core uses. `tValueDynamicArray` holds
// pointers it does not own; `tPointerDynamicArray` owns its items and destroys them when they
// are removed all at once, assigned over or destroyed with it.
//
// Growth is by 16 entries at a time; `GetAt` does no bounds check (callers count with
// `GetCount`).

#include <cstdint>

class tKartlibDatabaseRecord;

class tValueDynamicArray {
 public:
  using Item = tKartlibDatabaseRecord*;

  // Room for 16 items.
  tValueDynamicArray();
  // Room for `capacity` items; no block at all for 0.
  explicit tValueDynamicArray(uint32_t capacity);
  // The source's capacity and items (not copies of the records).
  tValueDynamicArray(const tValueDynamicArray& other);
  tValueDynamicArray& operator=(const tValueDynamicArray& other);
  virtual ~tValueDynamicArray();

  void Add(Item item);
  // Adds the item and clears the caller's pointer: the array (an owning one) has it now.
  void AddAndRelease(Item& item);
  // Takes item i out; the items behind it move down by one.
  Item RemoveAt(uint32_t index);
  Item* GetAt(uint32_t index) const { return &items_[index]; }
  Item operator[](uint32_t index) const { return items_[index]; }
  uint32_t GetCount() const { return count_; }
  uint32_t GetCapacity() const { return capacity_; }
  // A new block of `capacity` entries with as many of the old ones as fit.
  void SetCapacity(uint32_t capacity);
  // Empty, with a new block of 16 entries (the owning array destroys its items instead).
  virtual void RemoveAll();

  // Whether the array holds `item`, and where (the first place).
  bool Contains(const tKartlibDatabaseRecord* item) const { return IndexOf(item) >= 0; }
  int32_t IndexOf(const tKartlibDatabaseRecord* item) const;

 private:
  Item* items_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t count_ = 0;
};

class tPointerDynamicArray : public tValueDynamicArray {
 public:
  using tValueDynamicArray::tValueDynamicArray;
  tPointerDynamicArray(const tPointerDynamicArray&) = delete;
  // Destroys the items held, then holds the source's items (which it then owns as well: the
  // caller hands them over).
  tPointerDynamicArray& operator=(const tValueDynamicArray& other) {
    tValueDynamicArray::operator=(other);
    return *this;
  }
  ~tPointerDynamicArray() override;

  // Removes and destroys every item, last to first; the capacity stays.
  void RemoveAll() override;
};
