/*
 * Checks the standard font object through its COM interfaces: cloning and equality, the properties
 * reached by dispatch id, and the bytes it writes to a stream. The tests build their fonts with
 * MakeFont and read names back with NameOf. The stream test sends a font through WriteVariant and
 * ReadVariant, then hands altered copies of the font's own bytes straight to its Load.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/control/PropertyMap.h"
#include "platform/control/StandardFont.h"
#include "platform/control/Streams.h"

namespace {

using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::InvokeByDispid;
using marvek::com::Variant;
using marvek::control::CreateMemoryStream;
using marvek::control::ReadVariant;
using marvek::control::StreamBytes;
using marvek::control::WriteVariant;
using Bytes = std::vector<uint8_t>;

ComPtr<IFont> MakeFont(const char16_t* name, double points) {
  FONTDESC description;
  description.lpstrName = name;
  // CY counts ten-thousandths, so 9.75 points is stored as 97500 and the cast drops anything
  // finer.
  description.cySize.int64 = static_cast<int64_t>(points * 10000);
  ComPtr<IFont> font;
  EXPECT_EQ(OleCreateFontIndirect(&description, IFont::iid, font.PutVoid()), S_OK);
  return font;
}

// Copies the characters out, so the result does not depend on the BSTR held by the local name.
std::u16string NameOf(IFont* font) {
  Bstr name;
  font->get_Name(name.Put());
  return std::u16string(name.View());
}

TEST(StandardFontTest, AChangedCloneLeavesTheOriginal) {
  ComPtr<IFont> original = MakeFont(u"DejaVu Sans", 9.75);
  ComPtr<IFont> copy;
  ASSERT_EQ(original->Clone(copy.Put()), S_OK);
  // Equality is checked before the two puts, so the S_FALSE at the end can only come from them.
  EXPECT_EQ(copy->IsEqual(original.Get()), S_OK);
  Bstr mono(u"DejaVu Sans Mono");
  ASSERT_EQ(copy->put_Name(mono.Get()), S_OK);
  ASSERT_EQ(copy->put_Bold(TRUE), S_OK);
  EXPECT_EQ(NameOf(original.Get()), u"DejaVu Sans");
  // Starts as TRUE so that a getter which wrote nothing would fail the check.
  BOOL bold = TRUE;
  original->get_Bold(&bold);
  EXPECT_FALSE(bold);
  EXPECT_EQ(copy->IsEqual(original.Get()), S_FALSE);

  // Both fonts are still alive when their handles are compared, so neither value can be a reused
  // one.
  HFONT first = nullptr, second = nullptr;
  ASSERT_EQ(original->get_hFont(&first), S_OK);
  ASSERT_EQ(copy->get_hFont(&second), S_OK);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(first, second);
}

TEST(StandardFontTest, TheDispatchInterfaceReachesEveryProperty) {
  ComPtr<IFont> font = MakeFont(u"Arial", 8);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(font->QueryInterface(IFontDisp::iid, dispatch.PutVoid()), S_OK);
  struct Case {
    DISPID id;
    Variant value;
  };
  // Bold goes in through id 3 and is read back below as weight 700; no row puts a weight directly.
  Case cases[] = {
      {0, Variant(std::u16string_view(u"Liberation Serif"))},
      {2, Variant(12.5)},
      {3, Variant::Bool(true)},
      {4, Variant::Bool(true)},
      {5, Variant::Bool(true)},
      {6, Variant::Bool(true)},
      {8, Variant(LONG{238})},
  };
  for (Case& c : cases) {
    EXPECT_EQ(InvokeByDispid(dispatch.Get(), c.id, DISPATCH_PROPERTYPUT, std::span<VARIANT>(static_cast<VARIANT*>(&c.value), 1),
                             nullptr),
              S_OK)
        << c.id;
  }
  EXPECT_EQ(NameOf(font.Get()), u"Liberation Serif");
  CY size{};
  font->get_Size(&size);
  // 12.5 points times 10000.
  EXPECT_EQ(size.int64, 125000);
  SHORT weight = 0, charset = 0;
  font->get_Weight(&weight);
  font->get_Charset(&charset);
  EXPECT_EQ(weight, 700);
  EXPECT_EQ(charset, 238);
  BOOL italic = FALSE, underline = FALSE, strike = FALSE;
  font->get_Italic(&italic), font->get_Underline(&underline), font->get_Strikethrough(&strike);
  EXPECT_TRUE(italic && underline && strike);

  Variant got;
  ASSERT_EQ(InvokeByDispid(dispatch.Get(), 2, DISPATCH_PROPERTYGET, {}, &got), S_OK);
  EXPECT_EQ(got.dblVal, 12.5);
  // A refused put must come back as an error from the dispatch call itself, not as a silent
  // success.
  Variant tooSmall(0.0);
  EXPECT_EQ(InvokeByDispid(dispatch.Get(), 2, DISPATCH_PROPERTYPUT, std::span<VARIANT>(static_cast<VARIANT*>(&tooSmall), 1),
                           nullptr),
            E_INVALIDARG);
}

TEST(StandardFontTest, ItsStreamBytesAndTheReaderOfAPropertyMap) {
  ComPtr<IFont> font = MakeFont(u"Caf\u00e9", 10);
  font->put_Italic(TRUE);
  font->put_Weight(600);
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateMemoryStream(stream.Put()), S_OK);
  Variant value;
  // The type is set by hand because QueryInterface writes the pointer, with its reference,
  // straight into the variant's union.
  value.vt = VT_DISPATCH;
  ASSERT_EQ(font->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&value.pdispVal)), S_OK);
  ASSERT_EQ(WriteVariant(stream.Get(), value), S_OK);

  Bytes expected = {9, 0};  // VT_DISPATCH
  const auto* clsid = reinterpret_cast<const uint8_t*>(&CLSID_StdFont);
  expected.insert(expected.end(), clsid, clsid + 16);
  // Spelled out byte by byte, so a change of layout fails here even if the writer and the reader
  // still agree with each other.
  const Bytes own = {1, 0, 0, 0x02, 0x58, 0x02, 0xA0, 0x86, 0x01, 0x00, 4, 'C', 'a', 'f', 0xE9};
  expected.insert(expected.end(), own.begin(), own.end());
  EXPECT_EQ(StreamBytes(stream.Get()), expected);

  // Writing left the position at the end; without the rewind the reader would find no bytes.
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  Variant back;
  ASSERT_EQ(ReadVariant(stream.Get(), &back, &CLSID_StdFont), S_OK);
  ASSERT_EQ(back.vt, VT_DISPATCH);
  ComPtr<IFont> loaded;
  ASSERT_EQ(back.pdispVal->QueryInterface(IFont::iid, loaded.PutVoid()), S_OK);
  EXPECT_EQ(loaded->IsEqual(font.Get()), S_OK);
  EXPECT_EQ(NameOf(loaded.Get()), u"Caf\u00e9");

  // A layout of another version is refused.
  Bytes other = own;
  // Only the first byte differs from the bytes that loaded above, so the refusal can come from
  // nothing else.
  other[0] = 2;
  ComPtr<IStream> otherStream;
  // Load gets the object's own bytes alone, since the variant type and class id in front of them
  // belong to WriteVariant and ReadVariant.
  ASSERT_EQ(CreateMemoryStream(otherStream.Put(), other), S_OK);
  ComPtr<IPersistStream> persist;
  ASSERT_EQ(loaded->QueryInterface(IPersistStream::iid, persist.PutVoid()), S_OK);
  EXPECT_EQ(persist->Load(otherStream.Get()), E_FAIL);
  // A face cut short is a read failure.
  ComPtr<IStream> cut;
  ASSERT_EQ(CreateMemoryStream(cut.Put(), Bytes(own.begin(), own.end() - 1)), S_OK);
  EXPECT_EQ(persist->Load(cut.Get()), STG_E_READFAULT);
  // Two failed loads must leave the font as it was, with its old name.
  EXPECT_EQ(NameOf(loaded.Get()), u"Caf\u00e9");
}

}  // namespace
