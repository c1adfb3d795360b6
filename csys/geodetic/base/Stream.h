#pragma once
// Byte streams that records and parameter blocks are written to and read from.
//
// A stream never throws on bad data. It keeps the first error (code 1 is the one in use: data
// ending early, a bad version byte, an over-long string, a failed allocation) and a position
// counter that starts at 1 and grows with every transfer while no error is recorded, so the
// error text names the address of the first failure. Readers test HasError where their result
// depends on it and callers discard what they read from a stream that carries an error.
//
// Numbers travel as they lie in memory: little-endian, IEEE doubles.

#include <cstdint>

#include "csys/geodetic/base/String.h"

class tStream {
 public:
  virtual ~tStream() = default;

  // Records code when no error is recorded yet; returns code.
  int SetError(int code);
  // Nonzero when an error is recorded.
  int HasError() const { return error_ != 0; }
  int GetError() const { return error_; }
  // Adds n to the position counter when no error is recorded; returns n.
  uint32_t Advance(uint32_t n);
  uint32_t GetPosition() const { return position_; }

  // "" without an error, else "Stream error at address " and the counter in lower-case hex.
  virtual tString GetErrorText() const;

 protected:
  tStream() = default;
  tStream(const tStream&) = delete;
  tStream& operator=(const tStream&) = delete;

 private:
  int error_ = 0;
  uint32_t position_ = 1;
};

// The longest string, in characters, that a stream form carries.
constexpr uint32_t kMaxStreamStringLength = 65536;

class tInputStream : public tStream {
 public:
  // Copies n bytes into destination. numeric is 1 for 4- and 8-byte numbers, 0 for bytes and
  // character data. On failure an error is recorded.
  virtual void Read(void* destination, uint32_t n, int numeric) = 0;

  // Each reader stores into the caller's place and returns it; a failed read leaves the place
  // unchanged and the stream carrying error 1.
  uint8_t ReadByte(uint8_t& place);
  int32_t ReadLong(int32_t& place);
  uint32_t ReadDWord(uint32_t& place);
  double ReadDouble(double& place);
  // A 4-byte length, then that many bytes / UTF-16 units. A length above 65536 is error 1; on
  // any error the string becomes empty.
  tString& ReadString(tString& place);
  tWString& ReadWString(tWString& place);
};

class tOutputStream : public tStream {
 public:
  // Appends n bytes of source; numeric as for tInputStream::Read.
  virtual void Write(const void* source, uint32_t n, int numeric) = 0;

  void WriteByte(uint8_t value);
  void WriteLong(int32_t value);
  void WriteDWord(uint32_t value);
  void WriteDouble(double value);
  // A 4-byte length, then the characters without terminator. A string longer than 65536
  // characters could not be read back: it sets error 1 and writes nothing.
  void WriteString(const tString& text);
  void WriteWString(const tWString& text);
};

// Reads from a byte block the caller owns; no read passes the end of the block.
class tMemoryInputStream : public tInputStream {
 public:
  tMemoryInputStream(const void* data, uint32_t size);

  void Read(void* destination, uint32_t n, int numeric) override;

  uint32_t GetOffset() const { return offset_; }
  uint32_t GetSize() const { return size_; }

 private:
  const uint8_t* data_;
  uint32_t offset_ = 0;
  uint32_t size_;
};

// Writes into an owned buffer that grows by whole steps: when a write does not fit, the
// capacity grows by step x (n / step + 1).
class tDynamicMemoryOutputStream : public tOutputStream {
 public:
  // A buffer of step bytes (at least 1); the clipboard writers use 512.
  explicit tDynamicMemoryOutputStream(uint32_t step);
  ~tDynamicMemoryOutputStream() override;

  void Write(const void* source, uint32_t n, int numeric) override;

  // Bytes written.
  uint32_t GetLength() const { return used_; }
  // The bytes written; owned by the stream (null after a failed allocation).
  const uint8_t* GetBuffer() const { return buffer_; }
  uint32_t GetCapacity() const { return capacity_; }

 private:
  uint8_t* buffer_;
  uint32_t used_ = 0;
  uint32_t capacity_;
  uint32_t step_;
};
