/*
 * Moves a CSIB block between raw bytes and an open library system, and copies a loaded object by
 * way of the library's writer and Load, because two objects sharing one slot would both close it.
 */
#include "csys/geodetic/csib/CSIB.h"

#include <cstring>
#include <vector>

#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticLib.h"

tCSIB::tCSIB(const void* bytes, int count) {
  SetBytes(bytes, count);
}

tCSIB::tCSIB(const tCSIB& other) {
  if (other.loaded_) {
    const auto external = static_cast<uint8_t>(GeodeticLibGetExternalGrids(other.slot_));
    const uint16_t size = GeodeticLibCSIBSize(other.slot_, external);
    if (size > 0) {
      std::vector<uint8_t> written(size);
      if (GeodeticLibWriteCSIB(other.slot_, written.data(), external) == 0) {
        SetBytes(written.data(), size);
        if (Load()) return;
      }
    }
  }
  // Also reached when Load failed on the rewritten block: loaded_ is still 0, so SetBytes may
  // replace those bytes. The source's members are read directly because its getters hide the bytes
  // while it is loaded.
  loaded_ = 0;
  slot_ = -1;
  SetBytes(other.bytes_, static_cast<int>(other.size_));
}

tCSIB::~tCSIB() {
  if (loaded_) GeodeticLibCloseSystem(slot_);
  delete[] bytes_;
}

int tCSIB::Load() {
  if (loaded_) return 1;
  if (bytes_ == nullptr || size_ == 0) return 0;
  GeodeticLibInit();
  const int16_t slot = GeodeticLibReadCSIB(bytes_, size_);
  if (slot < 0) return 0;
  slot_ = slot;
  loaded_ = 1;
  return 1;
}

int tCSIB::SetBytes(const void* bytes, int count) {
  if (loaded_) return 0;
  delete[] bytes_;
  bytes_ = nullptr;
  size_ = 0;
  if (bytes != nullptr && count > 0) {
    bytes_ = new uint8_t[static_cast<unsigned>(count)];
    std::memcpy(bytes_, bytes, static_cast<unsigned>(count));
    size_ = static_cast<unsigned>(count);
  }
  return 1;
}
