/*
 * Grows a block of pointers to heap copies: Add makes room through Reserve, and RemoveAll, also
 * run by the destructor, frees the copies and then the block.
 */
#include "csys/geodetic/base/WStringArray.h"

#include <memory>
#include <new>

#include "csys/geodetic/base/String.h"

tWStringArray::~tWStringArray() {
  RemoveAll();
}

void tWStringArray::Reserve(uint32_t n) {
  if (capacity_ >= n) return;
  // Keeps n + 16 from wrapping round to a tiny block.
  if (n > UINT32_MAX - 16) throw std::bad_alloc();
  auto** items = new tWString*[n + 16];
  for (uint32_t i = 0; i < count_; ++i) items[i] = items_[i];
  delete[] items_;
  items_ = items;
  capacity_ = n + 16;
}

void tWStringArray::Add(const tWString& text) {
  Reserve(count_ + 1);
  items_[count_] = new tWString(text);
  ++count_;
}

void tWStringArray::RemoveAll() {
  for (uint32_t i = 0; i < count_; ++i) delete items_[i];
  delete[] items_;
  items_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}
