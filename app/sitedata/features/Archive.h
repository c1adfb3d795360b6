#pragma once
// A byte archive in memory: feature codes and attributes are written to it and read back from
// it in one fixed order. All numbers are little-endian.
//
// Text form of a CString (written as UTF-16; single-byte texts are also read):
//   UTF-16 text:      FF FE FF, then the length in UTF-16 units, then the units
//   single-byte text: the length, then the bytes (Windows-1252)
// The length is one byte below 0xFF; else FF and a 16-bit length below 0xFFFF; else FF FF FF
// and a 32-bit length. (So a UTF-16 text starts with the byte FF and the 16-bit value FFFE.)
//
// Reading from a storing archive throws CArchiveException(writeOnly), writing to a loading one
// CArchiveException(readOnly), and reading past the end CArchiveException(endOfFile).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/PlatformNames.h"  // CString

class CByteArchive {
 public:
  enum Mode { store, load };

  // An empty archive to write to.
  CByteArchive();
  // An archive that reads `bytes`.
  explicit CByteArchive(std::vector<uint8_t> bytes);

  bool IsStoring() const { return m_mode == store; }
  bool IsLoading() const { return m_mode == load; }
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  std::size_t GetReadPosition() const { return m_read; }
  bool AtEnd() const { return m_read >= m_bytes.size(); }

  void Write(const void* data, std::size_t count);
  void Read(void* data, std::size_t count);

  void WriteInt16(int16_t v) { Write(&v, sizeof v); }
  void WriteUInt16(uint16_t v) { Write(&v, sizeof v); }
  void WriteInt32(int32_t v) { Write(&v, sizeof v); }
  void WriteUInt32(uint32_t v) { Write(&v, sizeof v); }
  void WriteDouble(double v) { Write(&v, sizeof v); }
  void WriteString(const CString& text);

  int16_t ReadInt16();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  double ReadDouble();
  CString ReadString();

 private:
  template <class T>
  T ReadValue();

  Mode m_mode;
  std::vector<uint8_t> m_bytes;
  std::size_t m_read = 0;
};
