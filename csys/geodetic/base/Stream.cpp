/*
 * Builds typed fields and counted strings on raw Read and Write calls, and implements those calls
 * for memory blocks. Errors aren't returned by the field methods: they stay in the stream, so a
 * caller can process a series of fields and test once at the end. Each memory transfer passes
 * through Advance, which keeps the position used in the error text.
 */
#include "csys/geodetic/base/Stream.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// ---- tStream ---------------------------------------------------------------------------------

int tStream::SetError(int code) {
  // The first error is kept, but the code passed in is returned: after SetError(1), SetError(2)
  // returns 2 and error_ stays 1.
  if (error_ == 0) error_ = code;
  return code;
}

uint32_t tStream::Advance(uint32_t n) {
  // The position freezes at the first error. An 8-byte read at position 25 of a 30-byte block sets
  // the error before advancing, so the error text shows 19, which is 25 in hexadecimal.
  if (error_ == 0) position_ += n;
  return n;
}

tString tStream::GetErrorText() const {
  if (error_ == 0) return tString();
  char address[16];
  std::snprintf(address, sizeof address, "%lx", static_cast<unsigned long>(position_));
  tString text("Stream error at address ");
  text.Append(address);
  return text;
}

// ---- typed fields ----------------------------------------------------------------------------

uint8_t tInputStream::ReadByte(uint8_t& place) {
  Read(&place, 1, 0);
  return place;
}

int32_t tInputStream::ReadLong(int32_t& place) {
  // The last argument is 1 for multi-byte numbers and 0 for single bytes and string characters;
  // the memory streams here ignore it.
  Read(&place, 4, 1);
  return place;
}

uint32_t tInputStream::ReadDWord(uint32_t& place) {
  Read(&place, 4, 1);
  return place;
}

double tInputStream::ReadDouble(double& place) {
  Read(&place, 8, 1);
  return place;
}

namespace {

// Reads the length field and the characters of a string of StringT; the string is empty on
// any error.
template <class StringT>
StringT& ReadCountedText(tInputStream& stream, StringT& place) {
  using Char = typename StringT::CharType;
  uint32_t length = 0;
  stream.ReadDWord(length);
  // Tested before allocating, so a corrupt length can't request a huge block.
  if (length > kMaxStreamStringLength) {
    stream.SetError(1);
    return place = StringT();
  }
  // An error left by an earlier field also ends here, with an empty string.
  if (stream.HasError() || length == 0) return place = StringT();
  std::unique_ptr<Char[]> block(new Char[length]());
  stream.Read(block.get(), length * sizeof(Char), 0);
  if (stream.HasError()) return place = StringT();
  return place = StringT(block.get(), length);
}

template <class StringT>
void WriteCountedText(tOutputStream& stream, const StringT& text) {
  using Char = typename StringT::CharType;
  // The length counts characters, not bytes; an empty string is written as the length field alone.
  const uint32_t length = text.GetLength();
  if (length > kMaxStreamStringLength) {
    // The readers refuse such a length, so it is not written at all.
    stream.SetError(1);
    return;
  }
  stream.WriteDWord(length);
  if (length > 0) stream.Write(text.GetString(), length * sizeof(Char), 0);
}

}  // namespace

tString& tInputStream::ReadString(tString& place) {
  return ReadCountedText(*this, place);
}

tWString& tInputStream::ReadWString(tWString& place) {
  return ReadCountedText(*this, place);
}

void tOutputStream::WriteByte(uint8_t value) {
  Write(&value, 1, 0);
}

void tOutputStream::WriteLong(int32_t value) {
  Write(&value, 4, 1);
}

void tOutputStream::WriteDWord(uint32_t value) {
  Write(&value, 4, 1);
}

void tOutputStream::WriteDouble(double value) {
  Write(&value, 8, 1);
}

void tOutputStream::WriteString(const tString& text) {
  WriteCountedText(*this, text);
}

void tOutputStream::WriteWString(const tWString& text) {
  WriteCountedText(*this, text);
}

// ---- tMemoryInputStream ----------------------------------------------------------------------

tMemoryInputStream::tMemoryInputStream(const void* data, uint32_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(data == nullptr ? 0 : size) {}

void tMemoryInputStream::Read(void* destination, uint32_t n, int /*numeric*/) {
  if (n == 0) return;
  // offset_ never exceeds size_, so this subtraction can't wrap, whereas offset_ + n could. On a
  // short read nothing is copied and the destination keeps its value.
  if (n > size_ - offset_) {
    SetError(1);
  } else {
    std::memcpy(destination, data_ + offset_, n);
    offset_ += n;
  }
  Advance(n);
}

// ---- tDynamicMemoryOutputStream --------------------------------------------------------------

tDynamicMemoryOutputStream::tDynamicMemoryOutputStream(uint32_t step)
    : buffer_(nullptr), capacity_(step == 0 ? 1 : step), step_(step == 0 ? 1 : step) {
  // A step of 0 has been raised to 1 because Write divides by step_.
  buffer_ = new uint8_t[capacity_];
}

tDynamicMemoryOutputStream::~tDynamicMemoryOutputStream() {
  delete[] buffer_;
}

void tDynamicMemoryOutputStream::Write(const void* source, uint32_t n, int /*numeric*/) {
  if (n == 0) return;
  // The buffer is null only after a failed growth; later writes then just report the error.
  if (buffer_ == nullptr) {
    SetError(1);
    return;
  }
  if (n > capacity_ - used_) {
    // Adds whole steps, at least one more than n fills: with capacity 100, step 100 and 90 bytes
    // used, writing 250 gives 100 + 100 * 3 = 400, enough for the 340 needed. The 64-bit sum lets
    // a size beyond UINT32_MAX be recognised below.
    const uint64_t grown = uint64_t{capacity_} + uint64_t{step_} * (n / step_ + 1);
    try {
      if (grown > UINT32_MAX) throw std::bad_alloc();
      // Allocated before the old block is released, so that a throw leaves buffer_ valid for the
      // handler to delete.
      auto* buffer = new uint8_t[grown];
      std::memcpy(buffer, buffer_, used_);
      delete[] buffer_;
      buffer_ = buffer;
      capacity_ = static_cast<uint32_t>(grown);
    } catch (const std::bad_alloc&) {
      // Everything written so far is dropped, and the counters are zeroed to match the null
      // buffer.
      delete[] buffer_;
      buffer_ = nullptr;
      used_ = 0;
      capacity_ = 0;
      SetError(1);
      return;
    }
  }
  std::memcpy(buffer_ + used_, source, n);
  used_ += n;
  Advance(n);
}
