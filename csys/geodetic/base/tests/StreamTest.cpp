/*
 * Checks the memory streams beneath the parameter blocks: bounds, error state, field layouts and
 * buffer growth. Bytes come from a tDynamicMemoryOutputStream through BytesOf, or are built by
 * hand with LengthField, and are then read through a tMemoryInputStream. A stream has an offset
 * that counts from 0 and a position that counts from 1; error texts give the position in
 * hexadecimal. The first error stays, and since later calls still run, a caller has to ask for it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/base/Point3D.h"
#include "csys/geodetic/base/Stream.h"
#include "csys/geodetic/base/tests/TextOf.h"

namespace {

using Bytes = std::vector<uint8_t>;
using geodetic_test::TextOf;

// Returns a copy, so the bytes stay usable after the stream has grown or gone.
Bytes BytesOf(const tDynamicMemoryOutputStream& out) {
  return Bytes(out.GetBuffer(), out.GetBuffer() + out.GetLength());
}

// Unsigned, unlike a long field, so that lengths such as 0xFFFFFFFF can be put in front of a
// string.
Bytes LengthField(uint32_t length) {
  Bytes bytes(4);
  std::memcpy(bytes.data(), &length, 4);
  return bytes;
}

TEST(StreamErrors, FirstErrorAndItsAddress) {
  const uint8_t block[5] = {1, 2, 3, 4, 5};
  tMemoryInputStream in(block, sizeof block);
  EXPECT_EQ(TextOf(in.GetErrorText()), "");
  uint8_t bytes[5] = {};
  in.Read(bytes, 5, 0);
  EXPECT_FALSE(in.HasError());
  // A marker value: the read fails with five of five bytes used, and the marker must survive. The
  // next position would be 6, which is the address reported.
  uint8_t more = 0xAA;
  in.ReadByte(more);
  EXPECT_EQ(more, 0xAA);  // nothing copied
  EXPECT_EQ(in.GetError(), 1);
  EXPECT_EQ(TextOf(in.GetErrorText()), "Stream error at address 6");
  in.SetError(7);  // the first error stays
  EXPECT_EQ(in.GetError(), 1);

  // The address is printed in lower-case hexadecimal.
  std::vector<uint8_t> big(300);
  tMemoryInputStream wide(big.data(), static_cast<uint32_t>(big.size()));
  std::vector<uint8_t> sink(301);
  // Leaves one byte of 300, too few for the 4-byte integer. The address is that of the field's
  // start, position 300, which is 12c in hexadecimal.
  wide.Read(sink.data(), 299, 0);
  int32_t value = 0;
  wide.ReadLong(value);
  EXPECT_EQ(TextOf(wide.GetErrorText()), "Stream error at address 12c");
}

TEST(StreamErrors, ZeroByteTransfersChangeNothing) {
  const uint8_t block[1] = {9};
  tMemoryInputStream in(block, 1);
  // A null pointer goes with a count of zero here; position and offset must stay at their starting
  // values of 1 and 0.
  in.Read(nullptr, 0, 0);
  EXPECT_EQ(in.GetPosition(), 1u);
  EXPECT_EQ(in.GetOffset(), 0u);
  tDynamicMemoryOutputStream out(16);
  out.Write(nullptr, 0, 0);
  EXPECT_EQ(out.GetPosition(), 1u);
  EXPECT_EQ(out.GetLength(), 0u);
}

TEST(StreamErrors, ReadsAfterAnErrorStillMoveDataButNotTheCounter) {
  const uint8_t block[3] = {1, 2, 3};
  tMemoryInputStream in(block, 3);
  uint8_t four[4];
  // Four bytes are asked for and three are there. A read that does not fit takes nothing, not even
  // the part that would fit, so the next ReadByte still gets the first byte.
  in.Read(four, 4, 0);  // past the end: error at address 1
  uint8_t b = 0;
  in.ReadByte(b);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(TextOf(in.GetErrorText()), "Stream error at address 1");
}

TEST(StreamFields, EveryFieldTypeRoundTrips) {
  // A step of 8 bytes makes the buffer grow many times while the 74 bytes are written, so fields
  // written earlier must survive the growth.
  tDynamicMemoryOutputStream out(8);
  out.WriteByte(0xFE);
  out.WriteLong(-123456);
  out.WriteDWord(0xDEADBEEF);
  out.WriteDouble(-1.25e-300);
  out.WriteString(tString("narrow"));
  out.WriteString(tString());
  // Five UTF-16 units: the last two are a surrogate pair for one character. The length field
  // counts units, so the data takes 10 bytes.
  const char16_t wide[] = {u'w', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0};
  out.WriteWString(tWString(wide));
  out.WriteWString(tWString());
  tPoint3D(1.5, -2.5, 1e308).Write(out);
  ASSERT_FALSE(out.HasError());
  // A string is a 4-byte length and its characters without a terminator; an empty one is the
  // length alone. The point takes a version byte and three doubles, 25 bytes.
  EXPECT_EQ(out.GetLength(), 1u + 4 + 4 + 8 + (4 + 6) + 4 + (4 + 10) + 4 + 25);

  const Bytes bytes = BytesOf(out);
  tMemoryInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  uint8_t b = 0;
  int32_t l = 0;
  uint32_t d = 0;
  double x = 0;
  // The old text makes sure that reading an empty string clears its target instead of leaving it
  // alone.
  tString s1("old"), s2("old");
  tWString w1, w2(u"old");
  tPoint3D p;
  EXPECT_EQ(in.ReadByte(b), 0xFE);
  EXPECT_EQ(in.ReadLong(l), -123456);
  EXPECT_EQ(in.ReadDWord(d), 0xDEADBEEFu);
  EXPECT_EQ(in.ReadDouble(x), -1.25e-300);
  EXPECT_EQ(TextOf(in.ReadString(s1)), "narrow");
  EXPECT_TRUE(in.ReadString(s2).IsEmpty());
  EXPECT_TRUE(in.ReadWString(w1) == tWString(wide));
  EXPECT_TRUE(in.ReadWString(w2).IsEmpty());
  EXPECT_TRUE(p.Read(in) == tPoint3D(1.5, -2.5, 1e308));
  EXPECT_FALSE(in.HasError());
  EXPECT_EQ(in.GetOffset(), in.GetSize());
}

TEST(StreamFields, LittleEndianLayout) {
  tDynamicMemoryOutputStream out(4);
  out.WriteLong(0x01020304);
  out.WriteWString(tWString(u"A"));
  tPoint3D(1.0, 0.0, 0.0).Write(out);
  const Bytes bytes = BytesOf(out);
  // The string length is 1, the number of wide characters and not of bytes. The double 1.0 has the
  // bits 0x3FF0000000000000, so its two nonzero bytes come last.
  const Bytes expected = {4, 3, 2, 1,  1, 0, 0, 0, 'A', 0,
                          0,                                           // point version
                          0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                // 1.0
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

TEST(StreamStrings, LengthLimits) {
  struct Case {
    const char* what;
    uint32_t length;
    bool error;
  };
  // The limit counts characters, not bytes: 65536 is accepted for wide strings too, with 131072
  // bytes of data behind the length.
  const Case cases[] = {
      {"65536 accepted", 65536, false},
      {"65537 refused", 65537, true},
      {"all bits set refused", 0xFFFFFFFFu, true},
      {"negative as signed refused", 0x80000000u, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int wide = 0; wide < 2; ++wide) {
      Bytes block = LengthField(c.length);
      // Filling bytewise with 'x' gives wide characters of 0x7878. None is zero, so the text is
      // not ended early and its length equals the length field. Refused lengths get no data at
      // all.
      if (!c.error) block.resize(4 + size_t{c.length} * (wide ? 2 : 1), 'x');
      tMemoryInputStream in(block.data(), static_cast<uint32_t>(block.size()));
      tString narrow("old");
      tWString text(u"old");
      if (wide) {
        in.ReadWString(text);
        EXPECT_EQ(text.GetLength(), c.error ? 0u : c.length);
      } else {
        in.ReadString(narrow);
        EXPECT_EQ(narrow.GetLength(), c.error ? 0u : c.length);
      }
      EXPECT_EQ(in.HasError() != 0, c.error);
      if (c.error) {
        // The length field itself was read, so the address is the position just behind its four
        // bytes.
        EXPECT_EQ(TextOf(in.GetErrorText()), "Stream error at address 5");
      }
    }
  }
}

TEST(StreamStrings, ZeroLengthNeedsNoSecondRead) {
  const Bytes block = LengthField(0);
  tMemoryInputStream in(block.data(), 4);
  tWString text(u"old");
  // The block ends with the length field, so asking the stream for text here would find no byte
  // left.
  in.ReadWString(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(in.HasError());
  EXPECT_EQ(in.GetPosition(), 5u);
}

TEST(StreamStrings, ZeroInsideTheDataEndsTheText) {
  Bytes block = LengthField(4);
  // The length field says 4, but the text stops at the zero in third place. A string's length
  // after reading can thus be smaller than the length stored in the stream.
  block.insert(block.end(), {'a', 'b', 0, 'c'});
  tMemoryInputStream in(block.data(), static_cast<uint32_t>(block.size()));
  tString text;
  in.ReadString(text);
  EXPECT_EQ(TextOf(text), "ab");
  EXPECT_FALSE(in.HasError());
}

// Writers refuse what readers would refuse, so every string written reads back.
TEST(StreamStrings, WriterRefusesTooLongStrings) {
  // Exactly the largest length that readers accept, so both strings must pass in both directions.
  const tWString longest(u'y', 65536);
  tDynamicMemoryOutputStream out(512);
  out.WriteWString(longest);
  out.WriteString(tString('n', 65536));
  ASSERT_FALSE(out.HasError());
  const Bytes bytes = BytesOf(out);
  tMemoryInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  tWString back;
  tString narrowBack;
  in.ReadWString(back);
  in.ReadString(narrowBack);
  EXPECT_FALSE(in.HasError());
  EXPECT_TRUE(back == longest);
  EXPECT_EQ(narrowBack.GetLength(), 65536u);

  for (int wide = 0; wide < 2; ++wide) {
    tDynamicMemoryOutputStream tooLong(512);
    // This byte moves the position to 2. The refusal is reported there with the length still 1, so
    // the length field is held back together with the text.
    tooLong.WriteByte(7);
    if (wide) {
      tooLong.WriteWString(tWString(u'y', 65537));
    } else {
      tooLong.WriteString(tString('n', 65537));
    }
    EXPECT_EQ(tooLong.GetError(), 1);
    EXPECT_EQ(tooLong.GetLength(), 1u);  // nothing of the string written
    EXPECT_EQ(TextOf(tooLong.GetErrorText()), "Stream error at address 2");
  }
}

TEST(StreamMemoryOutput, GrowsByWholeSteps) {
  tDynamicMemoryOutputStream once(512);
  const Bytes block(600, 0x5A);
  once.Write(block.data(), 600, 0);
  // Three steps of 512, although two would hold the 600 bytes: the capacity is a multiple of the
  // step but not the smallest one that fits.
  EXPECT_EQ(once.GetCapacity(), 1536u);
  EXPECT_EQ(BytesOf(once), block);

  tDynamicMemoryOutputStream bytewise(512);
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 513; ++i) {
    bytewise.WriteByte(static_cast<uint8_t>(i));
    capacities.push_back(bytewise.GetCapacity());
  }
  // Index 511 is the state after 512 bytes, which fill the first step exactly. The 513th byte
  // brings the second step.
  EXPECT_EQ(capacities[511], 512u);
  EXPECT_EQ(capacities[512], 1024u);
  EXPECT_EQ(bytewise.GetLength(), 513u);
  // Written before the buffer grew, so it also shows that growth keeps the contents. 300 is stored
  // as its low byte, 44.
  EXPECT_EQ(bytewise.GetBuffer()[300], static_cast<uint8_t>(300));
}

TEST(StreamPoint, VersionByteGuardsTheTriple) {
  const tPoint3D original(1, 2, 3);
  Bytes block(25, 0);
  // Version 1 is refused before a coordinate is read. The zeros behind it would overwrite 1, 2, 3
  // if the read went on.
  block[0] = 1;
  tMemoryInputStream in(block.data(), 25);
  tPoint3D p = original;
  p.Read(in);
  EXPECT_EQ(in.GetError(), 1);
  EXPECT_TRUE(p == original);
  EXPECT_EQ(in.GetOffset(), 1u);  // nothing more read
}

TEST(StreamPoint, ValueOperations) {
  tPoint3D p(1, 2, 3);
  // The null point is 1e308 in each coordinate and differs from the cleared point, which is zero.
  p.SetNull();
  EXPECT_TRUE(p == tPoint3D(1e308, 1e308, 1e308));
  p.Clear();
  EXPECT_TRUE(p == tPoint3D(0, 0, 0));
  p.SetY(4);
  EXPECT_EQ(p.GetY(), 4);
  EXPECT_FALSE(p == tPoint3D(0, 0, 0));
}

// Truncated and corrupted blocks: no length field makes a reader pass the end of its block;
// the stream records error 1 and where it happened.
TEST(StreamCorruptBlocks, ReadsStayInsideTheBlock) {
  struct Case {
    const char* what;
    Bytes block;
    uint32_t errorAddress;
    bool wideOnly;
  };
  Bytes shortString = LengthField(10);
  shortString.insert(shortString.end(), {'a', 'b', 'c'});
  Bytes shortWide = LengthField(3);
  shortWide.insert(shortWide.end(), {'a', 0, 'b', 0, 'c'});
  Bytes hugeLength = LengthField(65536);
  hugeLength.push_back('z');
  // Address 1 means the length field did not fit, 5 that the text behind it did not. The length
  // 65536 is within the limit, so here the end of the block has to stop the read.
  const Case cases[] = {
      {"empty block", {}, 1, false},
      {"length cut short", {5, 0}, 1, false},
      {"narrow text cut short", shortString, 5, false},
      {"wide text cut short by one byte", shortWide, 5, true},
      {"largest length over one byte", hugeLength, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The wide case holds 5 of the 6 bytes that three characters need. Read as narrow text, its
    // length of 3 would fit and give no error, so that pass is left out.
    for (int wide = c.wideOnly ? 1 : 0; wide < 2; ++wide) {
      // Copied into a block of exactly its size so that the sanitizer sees any overrun.
      std::vector<uint8_t> exact(c.block);
      tMemoryInputStream in(exact.data(), static_cast<uint32_t>(exact.size()));
      tWString w(u"old");
      tString n("old");
      if (wide) {
        in.ReadWString(w);
      } else {
        in.ReadString(n);
      }
      EXPECT_EQ(in.GetError(), 1);
      // A failed read empties its target. Just the string that was read is tested; the other one
      // still holds its old text.
      EXPECT_TRUE(w.IsEmpty() || !wide);
      EXPECT_TRUE(n.IsEmpty() || wide);
      EXPECT_EQ(in.GetPosition(), c.errorAddress);
    }
  }
  // A point cut inside its last coordinate.
  Bytes point(20, 0);
  // The version byte and two coordinates take 17 bytes, so the third starts at position 18 with 3
  // bytes left. 18 is 12 in hexadecimal.
  tMemoryInputStream in(point.data(), 20);
  tPoint3D p(7, 8, 9);
  p.Read(in);
  EXPECT_EQ(TextOf(in.GetErrorText()), "Stream error at address 12");
}

}  // namespace
