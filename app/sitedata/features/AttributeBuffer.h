#pragma once
// The attribute values of one record in self-describing byte form, as the job file stores them
// and the rest of the program reads them.
//
// Byte layout (little-endian; texts UTF-16 with a terminating zero unit):
//   0      16-bit signature 0xF001 (a blob with a higher value is read the same way)
//   2      the feature code
//   then one item per attribute:
//     text    0x8001, name, value
//     number  0x8002, name, value (double), decimals (int32), unit text
//     menu    0x8003, name, chosen item text, chosen sub-item text (empty when none)
//
// A blob is outside input: every read is bounded by the used size, and a read that would pass
// it fails instead.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/CString.h"

inline constexpr uint16_t kAttributeSignature = 0xF001;
inline constexpr uint16_t kAttributeItemText = 0x8001;
inline constexpr uint16_t kAttributeItemNumber = 0x8002;
inline constexpr uint16_t kAttributeItemMenu = 0x8003;
// ReadCode and ReadItemType: no further item (or no readable one).
inline constexpr uint16_t kAttributeItemEnd = 0xFFFF;

// The job file's record of an attribute buffer.
struct CAttributeBlob {
  uint32_t kind = 17;
  uint32_t size = 0;
  std::vector<uint8_t> bytes;
};

class CAttributeBuffer {
 public:
  static constexpr uint32_t kGrowthStep = 1024;

  CAttributeBuffer() = default;
  CAttributeBuffer(const CAttributeBuffer& other) { CopyFrom(other); }
  CAttributeBuffer& operator=(const CAttributeBuffer& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  virtual ~CAttributeBuffer() = default;

  // No block, sizes and read position 0 (the code is kept).
  void Clear();
  // As Clear, and the code is emptied.
  void Free();
  void CopyFrom(const CAttributeBuffer& other);

  bool HasData() const { return m_block != nullptr; }
  const CString& GetCode() const { return m_code; }
  uint32_t GetUsedSize() const { return m_used; }
  uint32_t GetCapacity() const { return m_capacity; }
  uint32_t GetReadPosition() const { return m_read; }
  const uint8_t* GetBytes() const { return m_block.get(); }

  // Building. The first Reserve makes a block of one growth step and writes the signature;
  // later ones grow the block by whole steps until `n` more bytes fit.
  void Reserve(uint32_t n);
  void AppendBytes(uint32_t n, const void* bytes);
  void AppendString(const char16_t* text);
  void SetCode(const CString& code);
  bool AddText(const CString& name, const CString& value);
  bool AddNumber(const CString& name, double value, int32_t decimals, const CString& unit);
  bool AddMenu(const CString& name, const CString& item, const CString& subItem);

  // Reading. ReadCode starts at the code, reads it (also into GetCode) and returns the first
  // item type, or 0xFFFF at the end or when the code or the type cannot be read.
  uint16_t ReadCode();
  // The next item type at the read position, 0xFFFF at the end or when it cannot be read.
  uint16_t ReadItemType();
  // Each reads one value at the read position and moves past it; false (position unchanged)
  // when the value does not lie whole within the used size.
  bool ReadString(CString& out);
  bool ReadDouble(double& out);
  bool ReadInt32(int32_t& out);

  bool ToBlob(CAttributeBlob& out) const;
  // False (and the buffer left empty) for a blob shorter than its signature, one whose
  // signature is below 0xF001 or whose code does not end within it.
  bool FromBlob(const CAttributeBlob& blob);
  // Every used byte as two lower-case hex digits; false and empty without a block.
  virtual bool ToText(CString& out) const;
  // Pairs of characters back into bytes ("a" upwards counts from 10, every other character as
  // its distance from "0"); an odd last character is ignored. True.
  virtual bool FromText(const CString& text);

 private:
  bool ReadStringAt(uint32_t& position, CString* out) const;

  CString m_code;
  uint32_t m_used = 0;
  uint32_t m_capacity = 0;
  uint32_t m_read = 0;
  std::unique_ptr<uint8_t[]> m_block;
};
