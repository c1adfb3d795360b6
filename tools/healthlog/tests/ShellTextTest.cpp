/*
 * Checks the shell allocator that its users share by counting, and the conversion of the shell's
 * STRRET results into a caller's UTF-16 buffer. The conversion tests call it with sizes just below
 * and at the smallest one that works, and look at the buffer after a refusal to see that it was
 * left alone. Item lists are built byte by byte, so that offsets into them are known exactly.
 */
#include "tools/healthlog/ShellText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace marvek::healthlog {
namespace {

// Two acquires need two releases before the allocator goes. Get does not count as a use: it is
// called several times here and needs no release.
TEST(ShellAllocator, SharedWhileItHasUsers) {
  EXPECT_EQ(ShellAllocator::Get(), nullptr);
  ASSERT_TRUE(ShellAllocator::Acquire());
  IMalloc* first = ShellAllocator::Get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(ShellAllocator::Acquire());
  EXPECT_EQ(ShellAllocator::Get(), first);
  void* block = first->Alloc(32);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(first->GetSize(block), 32u);
  first->Free(block);
  ShellAllocator::Release();
  EXPECT_EQ(ShellAllocator::Get(), first);
  ShellAllocator::Release();
  EXPECT_EQ(ShellAllocator::Get(), nullptr);
  // A release without users changes nothing.
  ShellAllocator::Release();
  EXPECT_EQ(ShellAllocator::Get(), nullptr);
}

// An item list of one item holding `data`, and its end.
std::vector<BYTE> ItemList(const std::string& data) {
  // The leading size counts its own two bytes: the six bytes of the text below give a size of 8 in
  // a list of 10 bytes, whose last two zeros end the list.
  std::vector<BYTE> bytes(2 + data.size() + 2, 0);
  const USHORT cb = static_cast<USHORT>(2 + data.size());
  std::memcpy(bytes.data(), &cb, 2);
  std::memcpy(bytes.data() + 2, data.data(), data.size());
  return bytes;
}

TEST(StrRetText, WideText) {
  char16_t text[] = u"Program Files";
  STRRET result{};
  result.uType = STRRET_WSTR;
  result.pOleStr = text;
  char16_t buffer[14] = u"kept";
  // The text has 13 characters and needs 14 places with its zero, so 13 is refused and 14 fits
  // exactly.
  EXPECT_EQ(StrRetToText(result, nullptr, buffer, 13), E_OUTOFMEMORY);
  EXPECT_EQ(std::u16string(buffer), u"kept");
  EXPECT_EQ(StrRetToText(result, nullptr, buffer, 14), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"Program Files");
  result.pOleStr = nullptr;
  EXPECT_EQ(StrRetToText(result, nullptr, buffer, 14), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"");
}

TEST(StrRetText, EightBitTextsInTheSystemCodePage) {
  const std::vector<BYTE> list = ItemList("xx" "Caf\xe9");
  STRRET offset{};
  offset.uType = STRRET_OFFSET;
  // Offset 4 passes the two size bytes and "xx", so the text starts at the C.
  offset.uOffset = 4;
  char16_t buffer[8] = u"kept";
  // The converted length with its zero must be smaller than the size.
  EXPECT_EQ(StrRetToText(offset, reinterpret_cast<LPCITEMIDLIST>(list.data()), buffer, 5), E_OUTOFMEMORY);
  EXPECT_EQ(std::u16string(buffer), u"kept");
  EXPECT_EQ(StrRetToText(offset, reinterpret_cast<LPCITEMIDLIST>(list.data()), buffer, 6), S_OK);
  EXPECT_EQ(std::u16string(buffer), u"Caf\u00e9");
  // An offset outside the list is refused, never read.
  offset.uOffset = static_cast<UINT>(list.size());
  EXPECT_EQ(StrRetToText(offset, reinterpret_cast<LPCITEMIDLIST>(list.data()), buffer, 8), E_INVALIDARG);

  STRRET inlined{};
  inlined.uType = STRRET_CSTR;
  std::strcpy(inlined.cStr, "Desktop");
  // "Desktop" takes 8 places with its zero; for eight-bit texts a size of 8 is still refused and 9
  // is the first that works.
  EXPECT_EQ(StrRetToText(inlined, nullptr, buffer, 8), E_OUTOFMEMORY);
  char16_t wide[9];
  EXPECT_EQ(StrRetToText(inlined, nullptr, wide, 9), S_OK);
  EXPECT_EQ(std::u16string(wide), u"Desktop");
  std::memset(inlined.cStr, 'a', sizeof inlined.cStr);  // no zero: the text ends with the field
  char16_t large[300];
  EXPECT_EQ(StrRetToText(inlined, nullptr, large, 300), S_OK);
  EXPECT_EQ(std::u16string(large), std::u16string(260, u'a'));

  STRRET unknown{};
  // A type that is not known gives the same error as a short buffer, although there is room here.
  unknown.uType = 7;
  EXPECT_EQ(StrRetToText(unknown, nullptr, large, 300), E_OUTOFMEMORY);
}

}  // namespace
}  // namespace marvek::healthlog
