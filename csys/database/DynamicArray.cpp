/*
 * Holds record pointers in one heap block that is replaced when it is too small. Copying and
 * assigning go through Add, which calls SetCapacity on a full block. RemoveAll is the virtual step
 * where the two classes differ: one drops the pointers, the other deletes the records.
 */
#include "csys/database/DynamicArray.h"

#include <algorithm>

#include "csys/database/DatabaseRecord.h"

tValueDynamicArray::tValueDynamicArray() : tValueDynamicArray(16) {}

tValueDynamicArray::tValueDynamicArray(uint32_t capacity) : capacity_(capacity) {
  if (capacity > 0) items_ = new Item[capacity]();
}

tValueDynamicArray::tValueDynamicArray(const tValueDynamicArray& other) : tValueDynamicArray(other.capacity_) {
  for (uint32_t i = 0; i < other.count_; ++i) Add(other.items_[i]);
}

tValueDynamicArray& tValueDynamicArray::operator=(const tValueDynamicArray& other) {
  if (this == &other) return *this;
  // Virtual: an owning array deletes its old records here. The self-assignment test must therefore
  // come first, or the items about to be copied would be gone.
  RemoveAll();
  for (uint32_t i = 0; i < other.count_; ++i) Add(other.items_[i]);
  return *this;
}

tValueDynamicArray::~tValueDynamicArray() { delete[] items_; }

void tValueDynamicArray::Add(Item item) {
  // A full block of 16 grows to 32, and one of capacity 0 to 16. The item was taken by value, so
  // it outlives the old block.
  if (count_ >= capacity_) SetCapacity(count_ + 16);
  items_[count_++] = item;
}

void tValueDynamicArray::AddAndRelease(Item& item) {
  Add(item);
  item = nullptr;
}

tValueDynamicArray::Item tValueDynamicArray::RemoveAt(uint32_t index) {
  Item item = items_[index];
  std::copy(items_ + index + 1, items_ + count_, items_ + index);
  --count_;
  return item;
}

void tValueDynamicArray::SetCapacity(uint32_t capacity) {
  Item* block = capacity > 0 ? new Item[capacity]() : nullptr;
  std::copy(items_, items_ + std::min(capacity, count_), block);
  delete[] items_;
  items_ = block;
  capacity_ = capacity;
  count_ = std::min(count_, capacity);
}

void tValueDynamicArray::RemoveAll() {
  delete[] items_;
  items_ = new Item[16]();
  capacity_ = 16;
  count_ = 0;
}

int32_t tValueDynamicArray::IndexOf(const tKartlibDatabaseRecord* item) const {
  for (uint32_t i = 0; i < count_; ++i)
    if (items_[i] == item) return static_cast<int32_t>(i);
  return -1;
}

tPointerDynamicArray::~tPointerDynamicArray() { tPointerDynamicArray::RemoveAll(); }

void tPointerDynamicArray::RemoveAll() {
  while (GetCount() > 0) delete RemoveAt(GetCount() - 1);
}
