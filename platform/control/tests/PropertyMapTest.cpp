/*
 * Builds the stream form of the sample's property map by hand and checks it against
 * LoadPropertyMap and SavePropertyMap, first intact and then damaged in several ways. The Put
 * helpers append single pieces, and StreamHead and SampleStream join them in the order of
 * Sample::Map, so a change to the map's order, types or version must be repeated here. The last
 * two tests cover the layers beneath: the encoding of single variants, and the memory stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/control/PropertyMap.h"
#include "platform/control/Streams.h"
#include "platform/control/tests/SampleControl.h"

namespace {

using marvek::com::ComPtr;
using marvek::com::CreateComObject;
using marvek::com::LinkedClass;
using marvek::control::CreateMemoryStream;
using marvek::control::LoadPropertyMap;
using marvek::control::ReadVariant;
using marvek::control::SavePropertyMap;
using marvek::control::StreamBytes;
using marvek::control::WriteVariant;
using namespace marvek::control::testing;
using Bytes = std::vector<uint8_t>;

// Little-endian bytes of a value, for building streams by hand.
template <class T>
void Put(Bytes& bytes, T value) {
  uint8_t raw[sizeof(T)];
  // Copies the value as it lies in memory, so the result is little-endian because the machine is.
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}
void PutText(Bytes& bytes, std::u16string_view text, bool terminator = true) {
  // The count is in bytes and includes the terminator: "AB" gives 6 with it and 4 without, and
  // empty text gives 2.
  Put<uint32_t>(bytes, static_cast<uint32_t>((text.size() + (terminator ? 1 : 0)) * 2));
  for (char16_t c : text) Put<uint16_t>(bytes, c);
  if (terminator) Put<uint16_t>(bytes, 0);
}
void PutClass(Bytes& bytes, const CLSID& clsid) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&clsid);
  bytes.insert(bytes.end(), raw, raw + sizeof clsid);
}

// The stream of the sample's map with extent 9, colour 0x00123456, `caption`, Enabled false and
// the blob given by its class and number (no number for a null class).
// The version, extent 9 and `colour`, up to the caption's type word.
Bytes StreamHead(int32_t colour) {
  Bytes bytes;
  // Must equal the version in Sample::Map, or the reader refuses the stream.
  Put<uint32_t>(bytes, 0x0300);
  // The extent is a raw member of the map and has no type word; the properties after it each begin
  // with one.
  Put<uint32_t>(bytes, 9);
  Put<uint16_t>(bytes, VT_I4);
  Put<int32_t>(bytes, colour);
  Put<uint16_t>(bytes, VT_BSTR);
  return bytes;
}

Bytes SampleStream(std::u16string_view caption, const CLSID& blobClass, LONG number) {
  Bytes bytes = StreamHead(0x00123456);
  PutText(bytes, caption);
  Put<uint16_t>(bytes, VT_BOOL);
  Put<uint16_t>(bytes, 0);
  Put<uint16_t>(bytes, VT_DISPATCH);
  PutClass(bytes, blobClass);
  // A null class means no object, so nothing follows its sixteen bytes.
  if (blobClass != CLSID{}) Put<int32_t>(bytes, number);
  return bytes;
}

struct PropertyMapTest : SampleFixture {
  // into serves the raw members and target the properties set through IDispatch; both must be the
  // same object.
  HRESULT Load(Sample& into, IDispatch* target, Bytes bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(stream.Put(), std::move(bytes)), S_OK);
    return LoadPropertyMap(Sample::Map(), &into, target, stream.Get());
  }
  Bytes Save() {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(stream.Put()), S_OK);
    EXPECT_EQ(SavePropertyMap(Sample::Map(), sample, dispatch.Get(), stream.Get()), S_OK);
    return StreamBytes(stream.Get());
  }
  // Lets the loader create a Blob from the class identifier in the stream; no ProgID is needed for
  // that.
  LinkedClass<Blob> blobClass{kBlobClsid, nullptr};
};

TEST_F(PropertyMapTest, StreamsRoundTripByteForByteThroughTheSetters) {
  const Bytes written = SampleStream(u"Kote 12", kBlobClsid, 4711);
  ASSERT_EQ(Load(*sample, dispatch.Get(), written), S_OK);
  EXPECT_EQ(sample->extent, 9u);
  EXPECT_EQ(sample->backColor, 0x00123456);
  EXPECT_EQ(sample->caption, u"Kote 12");
  EXPECT_FALSE(sample->enabled);
  ASSERT_NE(sample->blob, nullptr);
  EXPECT_EQ(static_cast<Blob*>(static_cast<marvek::com::DispatchFromTable<Blob>*>(sample->blob))->number, 4711);
  // Saving must give back the same bytes, which also fixes the order, the type words and the
  // version.
  EXPECT_EQ(Save(), written);
}

TEST_F(PropertyMapTest, TheReaderRefusesWhatItCannotReadSafely) {
  Bytes pastEnd = StreamHead(1);
  Put<uint32_t>(pastEnd, 0xFFFFFFF0u);  // a count far past the stream's end
  Put<uint32_t>(pastEnd, 0x00410041);

  Bytes odd = SampleStream(u"", CLSID{}, 0);
  // The caption's count starts at 16: version 4, extent 4, colour 6 with its type word, and the
  // caption's type word 2. Empty text has count 2, and its low byte becomes 3, half a character
  // too many.
  odd[4 + 4 + 6 + 2] = 3;  // the caption's count: 3 bytes

  Bytes unterminated = StreamHead(1);
  // Without a terminator the count is 4 and both characters belong to the text. The valid
  // properties that follow show that the reader did not take a further character as the
  // terminator.
  PutText(unterminated, u"AB", false);
  Put<uint16_t>(unterminated, VT_BOOL);
  Put<uint16_t>(unterminated, 0xFFFF);
  Put<uint16_t>(unterminated, VT_DISPATCH);
  PutClass(unterminated, CLSID{});

  Bytes later = SampleStream(u"x", CLSID{}, 0);
  // Byte 1 is the second lowest of the little-endian version, so 0x0300 turns into 0x0400.
  later[1] = 0x04;  // version 0x0400

  struct Case {
    const char* what;
    Bytes bytes;
    HRESULT result;
    std::u16string caption;
    bool blob;
  };
  const CLSID foreign = MakeGuid("5A1E0C01-7D2B-4C11-9E40-00A0C91100FF");
  // The caption column shows how far a load came. After the foreign class it is still "F", because
  // properties set before a failure are not taken back. The cut stream of 12 bytes ends after two
  // of the colour's four bytes.
  const Case cases[] = {
      {"count past the end", pastEnd, STG_E_READFAULT, u"", false},
      {"odd count", odd, E_FAIL, u"", false},
      {"missing terminator", unterminated, S_OK, u"AB", false},
      {"foreign class", SampleStream(u"F", foreign, 5), E_FAIL, u"F", false},
      {"null class", SampleStream(u"N", CLSID{}, 0), S_OK, u"N", false},
      {"allowed class", SampleStream(u"A", kBlobClsid, 5), S_OK, u"A", true},
      {"later version", later, E_FAIL, u"", false},
      {"stream cut in a number", Bytes(pastEnd.begin(), pastEnd.begin() + 12), STG_E_READFAULT, u"", false},
  };
  for (const Case& c : cases) {
    // A fresh control for each case, so that no caption or blob is left over from the one before.
    ComPtr<IDispatch> fresh;
    ASSERT_EQ(CreateComObject<Sample>(nullptr, IDispatch::iid, fresh.PutVoid()), S_OK);
    auto* target = static_cast<Sample*>(static_cast<marvek::com::DispatchFromTable<Sample>*>(fresh.Get()));
    EXPECT_EQ(Load(*target, fresh.Get(), c.bytes), c.result) << c.what;
    EXPECT_EQ(target->caption, c.caption) << c.what;
    EXPECT_EQ(target->blob != nullptr, c.blob) << c.what;
  }
}

TEST(VariantEncodingTest, EachTypeHasItsLayout) {
  struct Case {
    VARIANT value;
    Bytes bytes;
  };
  VARIANT b{}, i2{}, r8{}, nullText{}, date{}, ui1{};
  b.vt = VT_BOOL, b.boolVal = VARIANT_TRUE;
  i2.vt = VT_I2, i2.iVal = -2;
  r8.vt = VT_R8, r8.dblVal = 1.5;
  nullText.vt = VT_BSTR, nullText.bstrVal = nullptr;
  ui1.vt = VT_UI1, ui1.bVal = 0xAB;
  date.vt = VT_DATE, date.date = 2.25;
  // Each value is a two-byte type followed by its data in little-endian order: 1.5 is
  // 0x3FF8000000000000 and so ends in F8 3F. Null text is a count of 0 with no terminator, unlike
  // empty text, whose count is 2.
  const Case cases[] = {
      {b, {11, 0, 0xFF, 0xFF}},
      {i2, {2, 0, 0xFE, 0xFF}},
      {ui1, {17, 0, 0xAB}},
      {r8, {5, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {date, {7, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x40}},
      {nullText, {8, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(stream.Put()), S_OK);
    ASSERT_EQ(WriteVariant(stream.Get(), c.value), S_OK);
    EXPECT_EQ(StreamBytes(stream.Get()), c.bytes) << c.value.vt;
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    marvek::com::Variant back;
    ASSERT_EQ(ReadVariant(stream.Get(), &back, nullptr), S_OK);
    EXPECT_EQ(back.vt, c.value.vt);
    // Compares all 8 bytes of the value whatever its type, so the bytes a short type does not use
    // must be zero on both sides.
    EXPECT_EQ(std::memcmp(&back.bVal, &c.value.bVal, 8), 0) << c.value.vt;
  }
}

TEST(MemoryStreamTest, ReadsSeeksAndGrows) {
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateMemoryStream(stream.Put(), Bytes{1, 2, 3}), S_OK);
  uint8_t buffer[8] = {};
  ULONG read = 0;
  EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
  EXPECT_EQ(read, 3u);
  // At the end of the stream ReadExactly makes an error of a short read, where Read above returned
  // S_OK with a smaller count.
  EXPECT_EQ(marvek::control::ReadExactly(stream.Get(), buffer, 1), STG_E_READFAULT);
  ULARGE_INTEGER at{};
  EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 2u);
  // 2 - 4 would lie before the start. The refusal leaves the position at 2, as the next write
  // shows by replacing the 3 and growing the stream to five bytes.
  EXPECT_EQ(stream->Seek(LARGE_INTEGER{-4}, STREAM_SEEK_CUR, &at), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Write("xyz", 3, nullptr), S_OK);
  EXPECT_EQ(StreamBytes(stream.Get()), (Bytes{1, 2, 'x', 'y', 'z'}));
  EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{1}), S_OK);
  EXPECT_EQ(StreamBytes(stream.Get()), Bytes{1});
}

}  // namespace
