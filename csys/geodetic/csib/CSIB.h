#pragma once
// One CSIB block as the editor holds it: either raw bytes, or loaded into a system of the
// geodetic library. Load moves from the first state to the second; nothing moves back.
// While loaded the raw bytes stay owned but are not handed out, and SetBytes refuses.

#include <cstdint>

class tCSIB {
 public:
  // Not loaded, holding a copy of count bytes (none for a null pointer).
  tCSIB(const void* bytes, int count);
  // A loaded source is written out afresh and the copy loads its own system; otherwise (or when
  // that fails) the copy holds the source's raw bytes.
  tCSIB(const tCSIB& other);
  tCSIB& operator=(const tCSIB&) = delete;
  // Closes the library system when loaded, then frees the bytes.
  virtual ~tCSIB();

  // Loads the bytes into a free library system: 1 on success or when already loaded, 0 without
  // bytes or when the block cannot be read.
  int Load();
  int IsLoaded() const { return loaded_; }
  // The library system while loaded, else -1.
  int16_t GetSlot() const { return loaded_ ? slot_ : int16_t{-1}; }
  // The byte count and the bytes, or 0 and null while loaded.
  unsigned GetSize() const { return loaded_ ? 0u : size_; }
  const uint8_t* GetBytes() const { return loaded_ ? nullptr : bytes_; }
  // Replaces the bytes with a copy (null: none); refused (0) while loaded, else 1.
  int SetBytes(const void* bytes, int count);

 private:
  int16_t slot_ = -1;
  int loaded_ = 0;
  unsigned size_ = 0;
  uint8_t* bytes_ = nullptr;
};
