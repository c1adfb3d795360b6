#include "app/sitedata/features/AttributeBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T>
bool ReadRaw(const uint8_t* block, uint32_t used, uint32_t& position, T& out) {
  if (block == nullptr || position > used || used - position < sizeof(T)) return false;
  std::memcpy(&out, block + position, sizeof(T));
  position += sizeof(T);
  return true;
}

}  // namespace

void CAttributeBuffer::Clear() {
  m_block.reset();
  m_used = 0;
  m_capacity = 0;
  m_read = 0;
}

void CAttributeBuffer::Free() {
  Clear();
  m_code.Empty();
}

void CAttributeBuffer::CopyFrom(const CAttributeBuffer& other) {
  if (this == &other) return;
  Free();
  m_code = other.m_code;
  m_used = other.m_used;
  m_capacity = other.m_capacity;
  m_read = other.m_read;
  if (other.m_block != nullptr) {
    m_block = std::make_unique<uint8_t[]>(m_capacity);
    std::memcpy(m_block.get(), other.m_block.get(), m_capacity);
  }
}

void CAttributeBuffer::Reserve(uint32_t n) {
  if (m_block == nullptr) {
    m_block = std::make_unique<uint8_t[]>(kGrowthStep);  // zero-filled
    m_capacity = kGrowthStep;
    const uint16_t signature = kAttributeSignature;
    std::memcpy(m_block.get(), &signature, sizeof signature);
    m_used = sizeof signature;
  }
  if (static_cast<uint64_t>(m_used) + n <= m_capacity) return;
  uint64_t capacity = m_capacity;
  while (static_cast<uint64_t>(m_used) + n > capacity) capacity += kGrowthStep;
  auto block = std::make_unique<uint8_t[]>(capacity);
  std::memcpy(block.get(), m_block.get(), m_used);
  m_block = std::move(block);
  m_capacity = static_cast<uint32_t>(capacity);
}

void CAttributeBuffer::AppendBytes(uint32_t n, const void* bytes) {
  Reserve(n);
  if (n > 0) std::memcpy(m_block.get() + m_used, bytes, n);
  m_used += n;
}

void CAttributeBuffer::AppendString(const char16_t* text) {
  const CString value(text);
  AppendBytes(static_cast<uint32_t>(value.GetLength() + 1) * 2, value.GetString());
}

void CAttributeBuffer::SetCode(const CString& code) {
  AppendString(code);
  m_code = code;
}

bool CAttributeBuffer::AddText(const CString& name, const CString& value) {
  const uint16_t type = kAttributeItemText;
  AppendBytes(sizeof type, &type);
  AppendString(name);
  AppendString(value);
  return true;
}

bool CAttributeBuffer::AddNumber(const CString& name, double value, int32_t decimals, const CString& unit) {
  const uint16_t type = kAttributeItemNumber;
  AppendBytes(sizeof type, &type);
  AppendString(name);
  AppendBytes(sizeof value, &value);
  AppendBytes(sizeof decimals, &decimals);
  AppendString(unit);
  return true;
}

bool CAttributeBuffer::AddMenu(const CString& name, const CString& item, const CString& subItem) {
  const uint16_t type = kAttributeItemMenu;
  AppendBytes(sizeof type, &type);
  AppendString(name);
  AppendString(item);
  AppendString(subItem);
  return true;
}

bool CAttributeBuffer::ReadStringAt(uint32_t& position, CString* out) const {
  if (m_block == nullptr || position > m_used) return false;
  const uint32_t units = (m_used - position) / 2;
  const uint8_t* start = m_block.get() + position;
  for (uint32_t i = 0; i < units; ++i) {
    char16_t unit;
    std::memcpy(&unit, start + 2 * i, 2);
    if (unit != 0) continue;
    if (out != nullptr) {
      std::u16string text(i, u'\0');
      if (i > 0) std::memcpy(text.data(), start, 2 * static_cast<std::size_t>(i));
      *out = CString(std::move(text));
    }
    position += 2 * (i + 1);
    return true;
  }
  return false;
}

uint16_t CAttributeBuffer::ReadCode() {
  if (m_block == nullptr || m_used < sizeof(uint16_t)) {
    m_read = m_used;
    return kAttributeItemEnd;
  }
  m_read = sizeof(uint16_t);
  CString code;
  if (!ReadStringAt(m_read, &code)) return kAttributeItemEnd;
  m_code = code;
  return ReadItemType();
}

uint16_t CAttributeBuffer::ReadItemType() {
  uint16_t type = kAttributeItemEnd;
  if (!ReadRaw(m_block.get(), m_used, m_read, type)) return kAttributeItemEnd;
  return type;
}

bool CAttributeBuffer::ReadString(CString& out) { return ReadStringAt(m_read, &out); }

bool CAttributeBuffer::ReadDouble(double& out) { return ReadRaw(m_block.get(), m_used, m_read, out); }

bool CAttributeBuffer::ReadInt32(int32_t& out) { return ReadRaw(m_block.get(), m_used, m_read, out); }

bool CAttributeBuffer::ToBlob(CAttributeBlob& out) const {
  out.kind = 17;
  out.size = m_used;
  out.bytes.assign(m_block.get(), m_block.get() + (m_block != nullptr ? m_used : 0));
  return true;
}

bool CAttributeBuffer::FromBlob(const CAttributeBlob& blob) {
  Free();
  const uint32_t size = static_cast<uint32_t>(std::min<std::size_t>(blob.size, blob.bytes.size()));
  uint16_t signature = 0;
  if (size < sizeof signature) return false;
  std::memcpy(&signature, blob.bytes.data(), sizeof signature);
  if (signature < kAttributeSignature) return false;
  m_block = std::make_unique<uint8_t[]>(size);
  std::memcpy(m_block.get(), blob.bytes.data(), size);
  m_used = size;
  m_capacity = size;
  uint32_t position = sizeof signature;
  if (!ReadStringAt(position, nullptr)) {
    Free();
    return false;
  }
  ReadCode();
  return true;
}

bool CAttributeBuffer::ToText(CString& out) const {
  out.Empty();
  if (m_block == nullptr) return false;
  static const char16_t kDigits[] = u"0123456789abcdef";
  std::u16string text;
  text.reserve(2 * static_cast<std::size_t>(m_used));
  for (uint32_t i = 0; i < m_used; ++i) {
    text.push_back(kDigits[m_block[i] >> 4]);
    text.push_back(kDigits[m_block[i] & 0x0F]);
  }
  out = CString(std::move(text));
  return true;
}

bool CAttributeBuffer::FromText(const CString& text) {
  Free();
  const uint32_t count = static_cast<uint32_t>(text.GetLength() / 2);
  if (count == 0) return true;
  auto nibble = [](char16_t ch) { return ch >= u'a' ? ch - u'a' + 10 : ch - u'0'; };
  m_block = std::make_unique<uint8_t[]>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const int value = nibble(text.GetString()[2 * i]) * 16 + nibble(text.GetString()[2 * i + 1]);
    m_block[i] = static_cast<uint8_t>(value & 0xFF);
  }
  m_used = count;
  m_capacity = count;
  return true;
}
