// The standard picture: a bitmap or an icon as IPicture and IPictureDisp, its own stream bytes
// written and read back, and its reader refusing what it cannot read safely.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/control/StandardPicture.h"
#include "platform/control/Streams.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"

namespace marvek::control {
namespace {

using com::ComPtr;
using Bytes = std::vector<uint8_t>;

// A 4 x 3 bitmap, each pixel its own colour.
HBITMAP SmallBitmap() {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 3);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Red steps by 40 a column and green by 60 a row, so pixel (3, 2) is RGB(120, 120, 200) and no
  // two of the 12 match.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(dc, x, y, RGB(40 * x, 60 * y, 200));
  // The bitmap has to leave the device context before that is deleted, because it goes on to the
  // caller.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// The TRUE hands the bitmap to the picture, which deletes it in the end. Tests must not delete it
// themselves, nor use it after the picture is gone.
ComPtr<IPicture> PictureOf(HBITMAP bitmap) {
  PICTDESC description{};
  description.picType = PICTYPE_BITMAP;
  description.hbitmap = bitmap;
  ComPtr<IPicture> picture;
  EXPECT_EQ(OleCreatePictureIndirect(&description, IPicture::iid, TRUE, picture.PutVoid()), S_OK);
  return picture;
}

// Save is called directly, so the result holds only what the picture itself writes, with no class
// id in front.
Bytes Saved(IPicture* picture) {
  ComPtr<IPersistStream> persist;
  EXPECT_EQ(picture->QueryInterface(IPersistStream::iid, persist.PutVoid()), S_OK);
  ComPtr<IStream> stream;
  CreateMemoryStream(stream.Put());
  EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  return StreamBytes(stream.Get());
}

// Hands out the picture even when Load fails, so that a test can look at what a refused stream
// left behind. The result of Load is kept first and returned unchanged.
HRESULT LoadNew(const Bytes& bytes, ComPtr<IPicture>& picture) {
  ComPtr<IPersistStream> persist;
  EXPECT_EQ(CreateStandardPicture(IPersistStream::iid, persist.PutVoid()), S_OK);
  ComPtr<IStream> stream;
  CreateMemoryStream(stream.Put(), bytes);
  const HRESULT hr = persist->Load(stream.Get());
  persist->QueryInterface(IPicture::iid, picture.PutVoid());
  return hr;
}

TEST(StandardPictureTest, ABitmapPictureAndItsDispatchInterface) {
  ComPtr<IPicture> picture = PictureOf(SmallBitmap());
  SHORT type = 0;
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_BITMAP);
  LONG width = 0, height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  // Sizes are in hundredths of a millimetre: 4 * 2540 / 96 is 105.8, rounded to 106, and 3 * 2540
  // / 96 is 79.4, rounded to 79.
  EXPECT_EQ(width, 106) << "4 pixels at 96 an inch";
  EXPECT_EQ(height, 79);

  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(picture->QueryInterface(IPictureDisp::iid, dispatch.PutVoid()), S_OK);
  struct Row {
    DISPID id;
    LONG expected;
  };
  OLE_HANDLE handle = 0;
  picture->get_Handle(&handle);
  // The rows repeat by dispatch id what the direct getters answered above, so both interfaces must
  // agree on handle, type and size.
  const Row rows[] = {{0, static_cast<LONG>(handle)}, {2, 0}, {3, PICTYPE_BITMAP}, {4, 106}, {5, 79}};
  for (const Row& row : rows) {
    // Zeroed for each row because lVal is read whatever type comes back; a getter that fills only
    // 16 bits leaves the upper half at 0.
    VARIANT value{};
    ASSERT_EQ(com::InvokeByDispid(dispatch.Get(), row.id, DISPATCH_PROPERTYGET, {}, &value), S_OK) << row.id;
    EXPECT_EQ(value.lVal, row.expected) << row.id;
  }
  // The first call is refused for its type, while the second has a valid type and fails on the
  // null handle left by the zeroed description.
  PICTDESC wrong{};
  wrong.picType = 2;
  ComPtr<IPicture> none;
  EXPECT_EQ(OleCreatePictureIndirect(&wrong, IPicture::iid, TRUE, none.PutVoid()), E_INVALIDARG);
  wrong.picType = PICTYPE_BITMAP;
  EXPECT_EQ(OleCreatePictureIndirect(&wrong, IPicture::iid, TRUE, none.PutVoid()), E_INVALIDARG) << "no handle";
}

TEST(StandardPictureTest, ItsStreamIsTheTypeACountAndThePngAndReadsBack) {
  HBITMAP bitmap = SmallBitmap();
  // Encoded before the picture takes the bitmap over, as the reference for the saved bytes and for
  // the loaded pixels.
  const Bytes png = ui::EncodeBitmapPng(bitmap);
  ComPtr<IPicture> picture = PictureOf(bitmap);
  const Bytes bytes = Saved(picture.Get());
  // The 6 bytes in front are 2 for the type and 4 for the count.
  ASSERT_EQ(bytes.size(), 6 + png.size());
  EXPECT_EQ(bytes[0], PICTYPE_BITMAP);
  EXPECT_EQ(bytes[1], 0);
  DWORD count = 0;
  // Copied out because the count starts at offset 2, where reading it through a DWORD pointer
  // would be misaligned.
  std::memcpy(&count, &bytes[2], 4);
  EXPECT_EQ(count, png.size());
  EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.end()), png);

  ComPtr<IPicture> loaded;
  ASSERT_EQ(LoadNew(bytes, loaded), S_OK);
  // The handle stays the property of the loaded picture, so it is only read here and not deleted.
  OLE_HANDLE handle = 0;
  loaded->get_Handle(&handle);
  EXPECT_EQ(ui::EncodeBitmapPng(reinterpret_cast<HGDIOBJ>(handle)), png) << "the same pixels";
  // Saving the loaded picture again must give identical bytes, so repeated round trips do not
  // drift.
  EXPECT_EQ(Saved(loaded.Get()), bytes);

  // An icon keeps its type; an empty picture is its type and a count of 0.
  HICON icon = ui::LoadIconFromImage(png.data(), png.size());
  PICTDESC description{};
  description.picType = PICTYPE_ICON;
  description.hicon = icon;
  ComPtr<IPicture> iconPicture;
  ASSERT_EQ(OleCreatePictureIndirect(&description, IPicture::iid, TRUE, iconPicture.PutVoid()), S_OK);
  ASSERT_EQ(LoadNew(Saved(iconPicture.Get()), loaded), S_OK);
  SHORT type = 0;
  loaded->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_ICON);
  ComPtr<IPicture> empty;
  ASSERT_EQ(CreateStandardPicture(IPicture::iid, empty.PutVoid()), S_OK);
  EXPECT_EQ(Saved(empty.Get()), (Bytes{0, 0, 0, 0, 0, 0}));
}

TEST(StandardPictureTest, TheReaderRefusesWhatItCannotReadSafely) {
  // The temporary picture lives until the end of this statement, long enough for Saved to use it.
  const Bytes good = Saved(PictureOf(SmallBitmap()).Get());
  // Overwrites bytes in a copy without changing its length, so each row built with it differs from
  // a good stream in one place. The values must fit inside the stream.
  auto with = [&](size_t at, std::initializer_list<uint8_t> values) {
    Bytes bytes = good;
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  struct Row {
    const char* what;
    Bytes bytes;
    HRESULT expected;
  };
  // The count is little-endian at offset 2. The first row asks for 0x00100000 bytes, 1048576,
  // which is allowed but not there, hence a read fault; the second asks for 0x7FFFFFFF and is
  // refused outright. The last row keeps the type and only half of the count.
  const Row rows[] = {
      {"a count past the end", with(2, {0x00, 0x00, 0x10, 0x00}), STG_E_READFAULT},
      {"a count past the limit", with(2, {0xFF, 0xFF, 0xFF, 0x7F}), E_FAIL},
      {"an unknown type", with(0, {7}), E_FAIL},
      {"an image that does not decode", with(6, {'X', 'Y'}), E_FAIL},
      {"an empty type with data", with(0, {0}), E_FAIL},
      {"cut in its count", Bytes(good.begin(), good.begin() + 4), STG_E_READFAULT},
  };
  for (const Row& row : rows) {
    ComPtr<IPicture> loaded;
    EXPECT_EQ(LoadNew(row.bytes, loaded), row.expected) << row.what;
    // Starts at a value no expectation uses, so a getter that wrote nothing cannot pass.
    SHORT type = 9;
    loaded->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_NONE) << row.what << ": nothing kept";
  }
}

}  // namespace
}  // namespace marvek::control
