/*
 * Stores and loads binary values in a byte vector held in memory. The constructor fixes the
 * direction: the default one writes, the one given bytes reads, and a call in the wrong direction
 * throws. Numbers and strings all pass through Write and Read, so a reader must ask for the same
 * types in the order they were written.
 */
#include "app/sitedata/features/Archive.h"

#include <cstring>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/Exceptions.h"

CByteArchive::CByteArchive() : m_mode(store) {}

CByteArchive::CByteArchive(std::vector<uint8_t> bytes) : m_mode(load), m_bytes(std::move(bytes)) {}

void CByteArchive::Write(const void* data, std::size_t count) {
  if (m_mode != store) AfxThrowArchiveException(CArchiveException::readOnly);
  const auto* p = static_cast<const uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + count);
}

void CByteArchive::Read(void* data, std::size_t count) {
  if (m_mode != load) AfxThrowArchiveException(CArchiveException::writeOnly);
  // `m_read` never passes the size, so the subtraction cannot wrap, as adding a large count to it
  // could.
  if (m_bytes.size() - m_read < count) AfxThrowArchiveException(CArchiveException::endOfFile);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (count > 0) std::memcpy(data, m_bytes.data() + m_read, count);
  m_read += count;
}

template <class T>
T CByteArchive::ReadValue() {
  T v{};
  Read(&v, sizeof v);
  return v;
}

int16_t CByteArchive::ReadInt16() { return ReadValue<int16_t>(); }
uint16_t CByteArchive::ReadUInt16() { return ReadValue<uint16_t>(); }
int32_t CByteArchive::ReadInt32() { return ReadValue<int32_t>(); }
uint32_t CByteArchive::ReadUInt32() { return ReadValue<uint32_t>(); }
double CByteArchive::ReadDouble() { return ReadValue<double>(); }

void CByteArchive::WriteString(const CString& text) {
  const uint32_t length = static_cast<uint32_t>(text.GetLength());
  const uint8_t unicodeMark[] = {0xFF, 0xFE, 0xFF};
  Write(unicodeMark, sizeof unicodeMark);
  // The prefix grows with the length: 5 is the byte 05, while 300 is FF followed by 300 in 16
  // bits.
  if (length < 0xFF) {
    const uint8_t b = static_cast<uint8_t>(length);
    Write(&b, 1);
  } else if (length < 0xFFFF) {
    const uint8_t b = 0xFF;
    Write(&b, 1);
    WriteUInt16(static_cast<uint16_t>(length));
  } else {
    const uint8_t b[] = {0xFF, 0xFF, 0xFF};
    Write(b, sizeof b);
    WriteUInt32(length);
  }
  Write(text.GetString(), 2 * static_cast<std::size_t>(length));
}

CString CByteArchive::ReadString() {
  // The length prefix, and whether a UTF-16 mark came before it.
  bool unicode = false;
  uint32_t length = ReadValue<uint8_t>();
  if (length == 0xFF) {
    length = ReadUInt16();
    // The mark's first FF looks like a long length, and its FE FF then reads as 0xFFFE on a
    // little-endian machine.
    if (length == 0xFFFE) {
      unicode = true;
      length = ReadValue<uint8_t>();
      if (length == 0xFF) length = ReadUInt16();
    }
    // Shared by both kinds of text: a 16-bit length of 0xFFFF means that the real one follows in
    // 32 bits.
    if (length == 0xFFFF) length = ReadUInt32();
  }
  // The text cannot be longer than what is left; say so before allocating for it.
  const std::size_t bytes = static_cast<std::size_t>(length) * (unicode ? 2 : 1);
  if (m_mode == load && m_bytes.size() - m_read < bytes) AfxThrowArchiveException(CArchiveException::endOfFile);
  if (unicode) {
    std::u16string text(length, u'\0');
    Read(text.data(), bytes);
    return CString(std::move(text));
  }
  std::string text(length, '\0');
  Read(text.data(), bytes);
  return CString::FromAnsi(text);
}
