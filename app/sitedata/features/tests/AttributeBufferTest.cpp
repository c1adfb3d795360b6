/*
 * Pins down the byte form of an attribute buffer: a 16-bit signature, the feature code, then items
 * that each start with a 16-bit type. Kerb() builds a sample with a text, a number and a menu, and
 * the cases compare its bytes, read it back, copy it and send it through a blob and a hex text.
 * Reading is sequential: ReadCode returns the type of the first item, that item's fields follow in
 * stored order, and ReadItemType moves on to the next item.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/sitedata/features/AttributeBuffer.h"

namespace {

// Little-endian bytes of a UTF-16 text with its terminating zero.
std::vector<uint8_t> Utf16(const char16_t* text) {
  std::vector<uint8_t> bytes;
  for (const char16_t* p = text;; ++p) {
    // Low byte first. The zero is stored before the loop tests for it, so u"m" gives 6D 00 00 00.
    bytes.push_back(static_cast<uint8_t>(*p & 0xFF));
    bytes.push_back(static_cast<uint8_t>(*p >> 8));
    if (*p == 0) break;
  }
  return bytes;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<uint8_t> Used(const CAttributeBuffer& b) {
  // Only the used bytes count as content; the capacity is usually larger (1024 for a buffer with
  // just a code).
  return std::vector<uint8_t>(b.GetBytes(), b.GetBytes() + b.GetUsedSize());
}

CAttributeBlob Blob(std::vector<uint8_t> bytes) {
  CAttributeBlob blob;
  // Taken before the move below, which leaves `bytes` without its content.
  blob.size = static_cast<uint32_t>(bytes.size());
  blob.bytes = std::move(bytes);
  return blob;
}

// The sample takes 106 bytes: 12 for signature and code, 20 for the text, 30 for the number and 44
// for the menu.
CAttributeBuffer Kerb() {
  CAttributeBuffer b;
  b.SetCode(CString(u"KERB"));
  b.AddText(CString(u"Note"), CString(u"low"));
  b.AddNumber(CString(u"Depth"), 0.25, 2, CString(u"m"));
  b.AddMenu(CString(u"Surface"), CString(u"Hard"), CString(u"Asphalt"));
  return b;
}

TEST(AttributeBuffer, NewAndCodeOnly) {
  CAttributeBuffer b;
  EXPECT_FALSE(b.HasData());
  EXPECT_EQ(b.GetUsedSize(), 0u);
  EXPECT_EQ(b.ReadCode(), kAttributeItemEnd);  // nothing to read, and no position past it
  EXPECT_EQ(b.GetReadPosition(), 0u);
  b.SetCode(CString(u"KERB"));
  EXPECT_EQ(b.GetUsedSize(), 2u + 10u);
  EXPECT_EQ(b.GetCapacity(), 1024u);
  EXPECT_EQ(b.ReadCode(), kAttributeItemEnd);
  EXPECT_EQ(b.GetCode(), CString(u"KERB"));
}

TEST(AttributeBuffer, ReserveGrowsByWholeSteps) {
  CAttributeBuffer b;
  // 3000 is rounded up to three steps of 1024. Reserving also writes the two signature bytes, so
  // the used size is 2 before a code is set.
  b.Reserve(3000);
  EXPECT_EQ(b.GetCapacity(), 3072u);
  EXPECT_EQ(b.GetUsedSize(), 2u);
}

TEST(AttributeBuffer, ItemsAreByteExact) {
  const double depth = 0.25;
  std::vector<uint8_t> depthBytes(8);
  std::memcpy(depthBytes.data(), &depth, 8);
  const std::vector<uint8_t> expected = Concat({
      {0x01, 0xF0},
      Utf16(u"KERB"),
      {0x01, 0x80},
      Utf16(u"Note"),
      Utf16(u"low"),
      {0x02, 0x80},
      Utf16(u"Depth"),
      depthBytes,
      {0x02, 0x00, 0x00, 0x00},
      Utf16(u"m"),
      {0x03, 0x80},
      Utf16(u"Surface"),
      Utf16(u"Hard"),
      Utf16(u"Asphalt"),
  });
  EXPECT_EQ(Used(Kerb()), expected);
}

TEST(AttributeBuffer, ReadsItsItemsBack) {
  CAttributeBuffer b = Kerb();
  CString text;
  double value = 0;
  int32_t decimals = 0;
  // ReadCode steps over signature and code and also takes the first item's type, so the next read
  // is already that item's name.
  ASSERT_EQ(b.ReadCode(), kAttributeItemText);
  ASSERT_TRUE(b.ReadString(text));
  EXPECT_EQ(text, CString(u"Note"));
  ASSERT_TRUE(b.ReadString(text));
  EXPECT_EQ(text, CString(u"low"));
  ASSERT_EQ(b.ReadItemType(), kAttributeItemNumber);
  ASSERT_TRUE(b.ReadString(text));
  ASSERT_TRUE(b.ReadDouble(value));
  ASSERT_TRUE(b.ReadInt32(decimals));
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(decimals, 2);
  ASSERT_TRUE(b.ReadString(text));
  EXPECT_EQ(text, CString(u"m"));
  ASSERT_EQ(b.ReadItemType(), kAttributeItemMenu);
  for (const char16_t* expected : {u"Surface", u"Hard", u"Asphalt"}) {
    ASSERT_TRUE(b.ReadString(text));
    EXPECT_EQ(text, CString(expected));
  }
  EXPECT_EQ(b.ReadItemType(), kAttributeItemEnd);
  EXPECT_FALSE(b.ReadString(text));
  EXPECT_FALSE(b.ReadDouble(value));
}

TEST(AttributeBuffer, CopiesAreDeep) {
  CAttributeBuffer a = Kerb();
  CAttributeBuffer b(a);
  a.AddText(CString(u"More"), CString(u"x"));
  EXPECT_NE(a.GetUsedSize(), b.GetUsedSize());
  EXPECT_EQ(Used(b), Used(Kerb()));
  EXPECT_EQ(b.GetCode(), CString(u"KERB"));
}

TEST(AttributeBuffer, BlobRoundTrip) {
  CAttributeBlob blob;
  ASSERT_TRUE(Kerb().ToBlob(blob));
  EXPECT_EQ(blob.kind, 17u);
  EXPECT_EQ(blob.size, Kerb().GetUsedSize());
  CAttributeBuffer back;
  ASSERT_TRUE(back.FromBlob(blob));
  EXPECT_EQ(Used(back), Used(Kerb()));
  EXPECT_EQ(back.GetCode(), CString(u"KERB"));
  CString name;
  ASSERT_TRUE(back.ReadString(name));  // ReadCode already read the first item's type
  EXPECT_EQ(name, CString(u"Note"));
}

TEST(AttributeBuffer, BlobSignatures) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool accepted;
  };
  const Case cases[] = {
      {{}, false},
      {{0x01}, false},
      {Concat({{0x00, 0xF0}, Utf16(u"A")}), false},  // 0xF000: below the signature
      {Concat({{0x01, 0xF0}, Utf16(u"A")}), true},
      {Concat({{0xFF, 0xFF}, Utf16(u"A")}), true},  // higher values are read the same way
      {{0x01, 0xF0, 0x41, 0x00}, false},            // the code does not end
      {{0x01, 0xF0, 0x41}, false},                  // half a character
      {{0x01, 0xF0, 0x00, 0x00}, true},             // an empty code
  };
  for (const Case& c : cases) {
    CAttributeBuffer b = Kerb();
    EXPECT_EQ(b.FromBlob(Blob(c.bytes)), c.accepted) << c.bytes.size();
    // A refused blob also empties the buffer, so nothing of the Kerb sample it held before
    // survives the failed load.
    if (!c.accepted) {
      EXPECT_FALSE(b.HasData());
      EXPECT_TRUE(b.GetCode().IsEmpty());
    }
  }
}

TEST(AttributeBuffer, BlobSizeBeyondItsBytesIsNotRead) {
  CAttributeBlob blob = Blob(Concat({{0x01, 0xF0}, Utf16(u"AB")}));
  blob.size = 1000;  // claims more than it holds
  CAttributeBuffer b;
  ASSERT_TRUE(b.FromBlob(blob));
  // The bytes present win over the size field: two for the signature and three 16-bit units for
  // "AB" and its zero.
  EXPECT_EQ(b.GetUsedSize(), 8u);
}

TEST(AttributeBuffer, TruncatedItemsFailTheirReads) {
  const std::vector<uint8_t> whole = Used(Kerb());
  // Cuts below 12 bytes break off inside the code and are refused by FromBlob; from 12 on the code
  // is whole and only the items are cut.
  for (std::size_t cut = 2; cut < whole.size(); ++cut) {
    CAttributeBuffer b;
    if (!b.FromBlob(Blob(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)))) continue;
    // Walk as a reader would; nothing reads past the used size (ASan would tell).
    uint16_t type = b.ReadCode();
    CString text;
    double value;
    int32_t decimals;
    for (int guard = 0; type != kAttributeItemEnd && guard < 10; ++guard) {
      b.ReadString(text);
      if (type == kAttributeItemNumber) {
        b.ReadDouble(value);
        b.ReadInt32(decimals);
      }
      b.ReadString(text);
      if (type != kAttributeItemText) b.ReadString(text);
      type = b.ReadItemType();
    }
    EXPECT_LE(b.GetReadPosition(), b.GetUsedSize());
  }
}

TEST(AttributeBuffer, HexTextRoundTrip) {
  CAttributeBuffer b;
  CString text;
  EXPECT_FALSE(b.ToText(text));
  EXPECT_TRUE(text.IsEmpty());

  b.SetCode(CString(u"\u00ff\u00a0Z"));  // bytes whose high nibble is 10 or more
  ASSERT_TRUE(b.ToText(text));
  EXPECT_EQ(text.Left(4), CString(u"01f0"));
  // Two digits per byte in memory order: 01f0 is the signature 0xF001, ff00 a000 5a00 are the
  // three characters, and 0000 ends the code.
  EXPECT_EQ(text, CString(u"01f0ff00a0005a000000"));
  CAttributeBuffer back;
  ASSERT_TRUE(back.FromText(text));
  EXPECT_EQ(Used(back), Used(b));

  // An empty text is accepted and leaves no data, while FromBlob refuses an empty blob.
  EXPECT_TRUE(back.FromText(CString()));
  EXPECT_FALSE(back.HasData());
  ASSERT_TRUE(back.FromText(CString(u"4a5")));  // an odd last digit is ignored
  // FromText does not ask for a signature: a single byte is kept as it is.
  EXPECT_EQ(Used(back), std::vector<uint8_t>{0x4a});
}

}  // namespace
