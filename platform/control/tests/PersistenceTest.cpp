/*
 * Saves a sample control through the storage, property bag and stream interfaces and loads the
 * result into a fresh one. The fixture fills the control's fields once, Fresh supplies the empty
 * receiver, and ExpectSameAsSample compares the two. What is kept, and under which names, comes
 * from Sample::Map, so a change to the map shows up here. The last two tests need no control: one
 * checks how OLE colours become RGB values, the other checks streams over files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/control/Colors.h"
#include "platform/control/Persistence.h"
#include "platform/control/Streams.h"
#include "platform/control/tests/SampleControl.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/WinGdi.h"

namespace {

using marvek::com::ComPtr;
using marvek::com::CreateComObject;
using marvek::com::LinkedClass;
using marvek::com::Variant;
using marvek::control::CreateMemoryPropertyBag;
using marvek::control::CreateMemoryStorage;
using marvek::control::CreateMemoryStream;
using marvek::control::StreamBytes;
using namespace marvek::control::testing;

struct PersistenceTest : SampleFixture {
  // Writes the fields directly and not through the property setters, so the control starts without
  // a dirty mark. The caption and enabled state differ from a new sample's, so a load that skipped
  // them would be noticed.
  PersistenceTest() {
    sample->extent = 320;
    sample->backColor = 0x000A0B0C;
    sample->caption = u"Station 0+120";
    sample->enabled = false;
  }
  // A new sample with its persistence interface `Persist`.
  template <class Persist>
  ComPtr<Persist> Fresh(Sample*& self) {
    ComPtr<IDispatch> fresh;
    EXPECT_EQ(CreateComObject<Sample>(nullptr, IDispatch::iid, fresh.PutVoid()), S_OK);
    // self holds no reference. When fresh is released on return, the returned persist pointer is
    // what keeps the object alive, so it must outlive every use of self.
    self = static_cast<Sample*>(static_cast<marvek::com::DispatchFromTable<Sample>*>(fresh.Get()));
    ComPtr<Persist> persist;
    EXPECT_EQ(fresh->QueryInterface(Persist::iid, persist.PutVoid()), S_OK);
    return persist;
  }
  // The expected values repeat the constructor's; the two must be changed together.
  void ExpectSameAsSample(const Sample& other) {
    EXPECT_EQ(other.extent, 320u);
    EXPECT_EQ(other.backColor, 0x000A0B0C);
    EXPECT_EQ(other.caption, u"Station 0+120");
    EXPECT_FALSE(other.enabled);
  }
  LinkedClass<Blob> blobClass{kBlobClsid, nullptr};
};

TEST_F(PersistenceTest, AStorageKeepsTheMapInItsContentsStream) {
  ComPtr<IPersistStorage> persist;
  ASSERT_EQ(dispatch->QueryInterface(IPersistStorage::iid, persist.PutVoid()), S_OK);
  ComPtr<IStorage> storage;
  ASSERT_EQ(CreateMemoryStorage(storage.Put()), S_OK);
  ASSERT_EQ(persist->Save(storage.Get(), TRUE), S_OK);

  ComPtr<IStream> contents;
  ASSERT_EQ(storage->OpenStream(u"Contents", nullptr, STGM_READ, 0, contents.Put()), S_OK);
  ComPtr<IPersistStreamInit> asStream;
  ASSERT_EQ(dispatch->QueryInterface(IPersistStreamInit::iid, asStream.PutVoid()), S_OK);
  ComPtr<IStream> direct;
  ASSERT_EQ(CreateMemoryStream(direct.Put()), S_OK);
  ASSERT_EQ(asStream->Save(direct.Get(), FALSE), S_OK);
  // The storage form adds no header of its own: its "Contents" stream holds exactly the bytes of a
  // plain stream save.
  EXPECT_EQ(StreamBytes(contents.Get()), StreamBytes(direct.Get()));

  Sample* other = nullptr;
  ComPtr<IPersistStorage> loader = Fresh<IPersistStorage>(other);
  ASSERT_EQ(loader->Load(storage.Get()), S_OK);
  ExpectSameAsSample(*other);

  ComPtr<IStorage> empty;
  ASSERT_EQ(CreateMemoryStorage(empty.Put()), S_OK);
  // An empty storage has no "Contents" stream, and Load passes on the error from opening it.
  EXPECT_EQ(loader->Load(empty.Get()), STG_E_FILENOTFOUND);
}

TEST_F(PersistenceTest, APropertyBagKeepsEachPropertyUnderItsName) {
  ComPtr<IPersistPropertyBag> persist;
  ASSERT_EQ(dispatch->QueryInterface(IPersistPropertyBag::iid, persist.PutVoid()), S_OK);
  ComPtr<IPropertyBag> bag;
  ASSERT_EQ(CreateMemoryPropertyBag(bag.Put()), S_OK);
  ASSERT_EQ(persist->Save(bag.Get(), TRUE, TRUE), S_OK);
  Variant caption;
  // Asks the bag for text. The variant for "_cx" below is left empty instead and takes the type
  // that was stored.
  caption.vt = VT_BSTR;
  ASSERT_EQ(bag->Read(u"Caption", &caption, nullptr), S_OK);
  EXPECT_EQ(std::u16string_view(caption.bstrVal), u"Station 0+120");
  Variant extent;
  // The extent is a raw DWORD in the map without a dispatch identifier, yet the bag keeps it as an
  // ordinary VT_I4.
  ASSERT_EQ(bag->Read(u"_cx", &extent, nullptr), S_OK);
  EXPECT_EQ(extent.vt, VT_I4);
  EXPECT_EQ(extent.lVal, 320);

  Sample* other = nullptr;
  ComPtr<IPersistPropertyBag> loader = Fresh<IPersistPropertyBag>(other);
  ASSERT_EQ(loader->Load(bag.Get(), nullptr), S_OK);
  ExpectSameAsSample(*other);

  // A bag without some names leaves those properties at their defaults.
  ComPtr<IPropertyBag> partial;
  ASSERT_EQ(CreateMemoryPropertyBag(partial.Put()), S_OK);
  Variant colour(LONG{0x00FF0000});
  partial->Write(u"BackColor", &colour);
  Sample* third = nullptr;
  ComPtr<IPersistPropertyBag> partialLoader = Fresh<IPersistPropertyBag>(third);
  // A name the bag does not have is no error: the load succeeds and only the back colour changes.
  ASSERT_EQ(partialLoader->Load(partial.Get(), nullptr), S_OK);
  EXPECT_EQ(third->backColor, 0x00FF0000);
  EXPECT_EQ(third->caption, u"");
  EXPECT_TRUE(third->enabled);
}

TEST_F(PersistenceTest, TheDirtyMarkFollowsChangesSavesAndLoads) {
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(dispatch->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()), S_OK);
  // The fixture's direct writes went past the setters, so they do not count as changes.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  Variant colour(LONG{0x00112233});
  // Goes through the dispatch table and so through Put, which sets the mark.
  ASSERT_EQ(marvek::com::InvokeByDispid(dispatch.Get(), kDispidBackColor, DISPATCH_PROPERTYPUT,
                                        std::span<VARIANT>(static_cast<VARIANT*>(&colour), 1), nullptr),
            S_OK);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateMemoryStream(stream.Put()), S_OK);
  ASSERT_EQ(persist->Save(stream.Get(), FALSE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_OK);  // a save that keeps the mark
  // The stream was not rewound, so this save follows the first one, and the stream now holds two
  // equal copies.
  ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);

  Sample* other = nullptr;
  ComPtr<IPersistStreamInit> loader = Fresh<IPersistStreamInit>(other);
  // Back to the first copy; without this the load would start at the end of the stream and find
  // nothing to read.
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(loader->Load(stream.Get()), S_OK);  // loading runs the setters, and clears the mark after
  EXPECT_EQ(other->backColor, 0x00112233);
  EXPECT_EQ(loader->IsDirty(), S_FALSE);
  CLSID clsid{};
  EXPECT_EQ(loader->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, kSampleClsid);
}

TEST(OleTranslateColorTest, SystemColoursRgbAndInvalidForms) {
  struct Case {
    OLE_COLOR colour;
    HRESULT result;
    COLORREF rgb;
  };
  // The high byte chooses the form. 0x00 is a plain RGB value, and 0x80 is a system colour whose
  // index is in the low bits, up to COLOR_MENUBAR, which is 30. So 31 is just past the end, and
  // 0x80010005 has bits set above the index. Other high bytes are refused.
  const Case cases[] = {
      {0x00123456, S_OK, 0x00123456},
      {0x00000000, S_OK, 0},
      {0x80000000u | COLOR_WINDOW, S_OK, GetSysColor(COLOR_WINDOW)},
      {0x80000000u | COLOR_BTNFACE, S_OK, GetSysColor(COLOR_BTNFACE)},
      {0x80000000u | COLOR_MENUBAR, S_OK, GetSysColor(COLOR_MENUBAR)},
      {0x80000000u | 31, E_INVALIDARG, 0xDEAD},
      {0x80010005u, E_INVALIDARG, 0xDEAD},
      {0x01000003u, E_INVALIDARG, 0xDEAD},  // a palette index: no palettes here
      {0x02123456u, E_INVALIDARG, 0xDEAD},
      {0xFF000000u, E_INVALIDARG, 0xDEAD},
  };
  for (const Case& c : cases) {
    // A marker no valid row expects. Finding it again after a failure proves that the output was
    // left untouched.
    COLORREF rgb = 0xDEAD;
    EXPECT_EQ(OleTranslateColor(c.colour, nullptr, &rgb), c.result) << std::hex << c.colour;
    EXPECT_EQ(rgb, c.rgb) << std::hex << c.colour;
  }
  EXPECT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));  // the rows above tell colours apart
}

}  // namespace

namespace {

TEST(FileStreamTest, AControlSavedToAFileLoadsBack) {
  const std::filesystem::path folder = marvek::testing::MakeTempSubdir("filestream");
  const auto path = folder / "control.bin";

  ComPtr<IStream> missing;
  // Opening for reading does not create a file that is missing.
  EXPECT_EQ(marvek::control::CreateFileStream(folder / "none.bin", STGM_READ, missing.Put()), STG_E_FILENOTFOUND);

  ComPtr<IStream> stream;
  ASSERT_EQ(marvek::control::CreateFileStream(path, STGM_READWRITE | STGM_CREATE, stream.Put()), S_OK);
  ASSERT_EQ(marvek::control::WriteExactly(stream.Get(), "\x01\x02\x03\x04\x05", 5), S_OK);
  ULARGE_INTEGER at{};
  // From offset 1 of five bytes, a read of 8 finds only 4. It still returns S_OK, so callers must
  // look at the count.
  ASSERT_EQ(stream->Seek(LARGE_INTEGER{1}, STREAM_SEEK_SET, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 1u);
  uint8_t back[8] = {};
  ULONG read = 0;
  ASSERT_EQ(stream->Read(back, 8, &read), S_OK);
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(back[0], 2);
  // The read above left the position at the end, yet all five bytes come back: StreamBytes does
  // not depend on the position.
  EXPECT_EQ(marvek::control::StreamBytes(stream.Get()), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  // Lets go of the writing stream before the same file is opened again for reading.
  stream.Reset();

  ComPtr<IStream> reader;
  ASSERT_EQ(marvek::control::CreateFileStream(path, STGM_READ, reader.Put()), S_OK);
  EXPECT_EQ(marvek::control::StreamBytes(reader.Get()), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_NE(reader->Write("x", 1, nullptr), S_OK);  // opened for reading only
  reader.Reset();
}

}  // namespace
