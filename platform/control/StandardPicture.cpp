/*
 * Implements the picture object: nothing, a bitmap or an icon, shown through IPicture, a read-only
 * automation table and a stream form. The type decides how the handle is drawn, decoded and
 * destroyed, so the two have to change together, and an ownership flag says whether the handle is
 * destroyed at all. Images are stored as PNG, and the same encoding supplies the width and height.
 * After construction only Load replaces the picture.
 */
#include "platform/control/StandardPicture.h"

#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/control/Streams.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::control {
namespace {

// A stored picture larger than this is refused before anything is read.
constexpr DWORD kLargestImage = 64u << 20;

class StandardPicture : public com::DispatchFromTable<StandardPicture, IPictureDisp>,
                        public IPicture,
                        public IPersistStream {
 public:
  StandardPicture() = default;
  // With own set, the picture destroys the handle later. Without it, the caller must keep the
  // handle alive for as long as the picture uses it.
  StandardPicture(SHORT type, HGDIOBJ handle, bool own) : m_type(type), m_handle(handle), m_own(own) {}
  ~StandardPicture() { Drop(); }

  // As for the font, each cast selects the base that matches the interface, and the two base
  // interfaces are answered through the derived ones.
  void* InterfaceFor(REFIID riid) {
    if (riid == IPictureDisp::iid || riid == IDispatch::iid) return static_cast<IPictureDisp*>(this);
    if (riid == IPicture::iid) return static_cast<IPicture*>(this);
    if (riid == IPersistStream::iid || riid == IPersist::iid) return static_cast<IPersistStream*>(this);
    return nullptr;
  }
  const com::DispatchTable& DispatchTableFor() const;

  // Lends the handle without giving it away; it is 0 for an empty picture.
  HRESULT get_Handle(OLE_HANDLE* handle) override {
    if (!handle) return E_POINTER;
    *handle = reinterpret_cast<OLE_HANDLE>(m_handle);
    return S_OK;
  }
  HRESULT get_hPal(OLE_HANDLE* palette) override {
    if (!palette) return E_POINTER;
    *palette = 0;  // the platform has no palettes
    return S_OK;
  }
  HRESULT get_Type(SHORT* type) override {
    if (!type) return E_POINTER;
    *type = m_type;
    return S_OK;
  }
  HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override { return Size(width, true); }
  HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override { return Size(height, false); }
  // Draws the whole image scaled to cx by cy at x, y; the source rectangle and the bounds passed
  // in are not used. An empty picture draws nothing and succeeds.
  HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XSIZE_HIMETRIC, OLE_YSIZE_HIMETRIC, OLE_XSIZE_HIMETRIC,
                 OLE_YSIZE_HIMETRIC, const RECT*) override {
    if (!dc) return E_INVALIDARG;
    if (m_type == PICTYPE_ICON) return DrawIconEx(dc, x, y, static_cast<HICON>(m_handle), cx, cy, 0, nullptr, DI_NORMAL) ? S_OK : E_FAIL;
    if (m_type != PICTYPE_BITMAP) return S_OK;
    HDC memory = CreateCompatibleDC(dc);
    // A bitmap can be a source only while it is selected into a device context.
    HGDIOBJ old = SelectObject(memory, m_handle);
    BITMAP info{};
    GetObject(m_handle, sizeof info, &info);
    StretchBlt(dc, x, y, cx, cy, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    // The earlier object goes back before the context is deleted, so the bitmap is no longer
    // selected anywhere through this call.
    SelectObject(memory, old);
    DeleteDC(memory);
    return S_OK;
  }
  HRESULT set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
  HRESULT get_CurDC(HDC* dc) override {
    if (dc) *dc = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
  HRESULT get_KeepOriginalFormat(BOOL* keep) override {
    if (!keep) return E_POINTER;
    *keep = FALSE;
    return S_OK;
  }
  HRESULT put_KeepOriginalFormat(BOOL) override { return S_OK; }
  HRESULT PictureChanged() override { return S_OK; }
  // Writes the PNG alone, without the type and count that Save puts in front, so Load cannot read
  // the result. The size is optional and is reported before the write.
  HRESULT SaveAsFile(IStream* stream, BOOL, LONG* size) override {
    const std::vector<uint8_t> png = ui::EncodeBitmapPng(m_handle);
    if (png.empty()) return E_FAIL;
    if (size) *size = static_cast<LONG>(png.size());
    return WriteExactly(stream, png.data(), static_cast<ULONG>(png.size()));
  }
  HRESULT get_Attributes(DWORD* attributes) override {
    if (!attributes) return E_POINTER;
    *attributes = 0;
    return S_OK;
  }

  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_StdPicture;
    return S_OK;
  }
  // Reports the picture as unchanged at all times, even after Load.
  HRESULT IsDirty() override { return S_FALSE; }
  // The type (2 bytes), the byte count of the image (4 bytes) and the image as PNG; an empty
  // picture is its type and a count of 0.
  HRESULT Save(IStream* stream, BOOL) override {
    std::vector<uint8_t> png;
    if (m_type != PICTYPE_NONE) {
      // Encoded before the first write, so a picture that cannot be encoded fails without leaving
      // a partial record in the stream.
      png = ui::EncodeBitmapPng(m_handle);
      if (png.empty()) return E_FAIL;
    }
    // A PNG of 1000 bytes makes a record of 1006.
    const DWORD count = static_cast<DWORD>(png.size());
    HRESULT hr = WriteExactly(stream, &m_type, 2);
    if (SUCCEEDED(hr)) hr = WriteExactly(stream, &count, 4);
    if (SUCCEEDED(hr) && count) hr = WriteExactly(stream, png.data(), count);
    return hr;
  }
  // The stored bytes are outside input: a count beyond the stream's end or the size limit, an
  // unknown type or an image that does not decode ends the load with nothing changed.
  HRESULT Load(IStream* stream) override {
    SHORT type = 0;
    DWORD count = 0;
    HRESULT hr = ReadExactly(stream, &type, 2);
    if (SUCCEEDED(hr)) hr = ReadExactly(stream, &count, 4);
    if (FAILED(hr)) return hr;
    if (type != PICTYPE_NONE && type != PICTYPE_BITMAP && type != PICTYPE_ICON) return E_FAIL;
    // The type and the count must agree: an empty picture has no bytes, and the other two types
    // have at least one.
    if ((type == PICTYPE_NONE) != (count == 0) || count > kLargestImage) return E_FAIL;
    std::vector<uint8_t> png;
    // In bounded steps, so a count past the end allocates no more than the stream holds.
    while (png.size() < count) {
      // A count of 150000 is read as 65536, 65536 and 18928 bytes.
      const size_t step = std::min<size_t>(count - png.size(), 64 * 1024);
      const size_t at = png.size();
      png.resize(at + step);
      hr = ReadExactly(stream, png.data() + at, static_cast<ULONG>(step));
      if (FAILED(hr)) return hr;
    }
    // The new image is decoded before the old one is dropped, which is what keeps the old picture
    // when decoding fails.
    HGDIOBJ handle = nullptr;
    if (type == PICTYPE_BITMAP) handle = ui::LoadBitmapFromImage(png.data(), png.size());
    if (type == PICTYPE_ICON) handle = ui::LoadIconFromImage(png.data(), png.size());
    if (type != PICTYPE_NONE && !handle) return E_FAIL;
    // Has to come before the new type is set, because Drop chooses the destroying function by the
    // old one.
    Drop();
    m_type = type;
    m_handle = handle;
    // The decoded handle belongs to this picture, even if the one before it was only borrowed.
    m_own = true;
    return S_OK;
  }
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

 private:
  // Encodes the whole image on each call to learn its size, so callers that need it often do
  // better to keep the result. 96 pixels give 2540, and 100 pixels give (254000 + 48) / 96 = 2646,
  // the 48 rounding to the nearest unit.
  HRESULT Size(LONG* out, bool width) {
    if (!out) return E_POINTER;
    *out = 0;
    if (m_type == PICTYPE_NONE) return S_OK;
    // The image's pixels at 96 an inch: 2540 HIMETRIC per 96 pixels.
    const std::vector<uint8_t> png = ui::EncodeBitmapPng(m_handle);
    // The height ends at byte 24 of a PNG, so anything shorter has no size to read.
    if (png.size() < 24) return E_FAIL;
    const size_t at = width ? 16 : 20;  // the PNG header's width and height, big-endian
    const LONG pixels = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    *out = static_cast<LONG>((static_cast<long long>(pixels) * 2540 + 48) / 96);
    return S_OK;
  }
  // Clears only the handle, so a second call destroys nothing. A borrowed handle is forgotten but
  // left alive.
  void Drop() {
    if (m_own && m_handle) {
      if (m_type == PICTYPE_ICON) DestroyIcon(static_cast<HICON>(m_handle));
      else DeleteObject(m_handle);
    }
    m_handle = nullptr;
  }

  // Stored in the stream as it is, in 2 bytes, so it has to stay a 16-bit type.
  SHORT m_type = PICTYPE_NONE;
  HGDIOBJ m_handle = nullptr;
  bool m_own = false;
};

// Expects a pointer made from a StandardPicture pointer, not from one of its interfaces.
StandardPicture* Of(void* self) { return static_cast<StandardPicture*>(self); }

// Turns a getter into a table function and returns each value as VT_I4, whatever its own type. The
// value starts at zero, so the result is defined even when the getter fails, and the getter's
// error is still returned.
template <class T, HRESULT (StandardPicture::*Get)(T*)>
HRESULT ReadOnly(void* self, com::DispatchCall& call) {
  T value{};
  const HRESULT hr = (Of(self)->*Get)(&value);
  call.Result().vt = VT_I4;
  call.Result().lVal = static_cast<LONG>(value);
  return hr;
}

// Built once and shared by all pictures. The members allow only a property get, so automation
// cannot change a picture.
const com::DispatchTable& StandardPicture::DispatchTableFor() const {
  static const com::DispatchMember members[] = {
      {.name = u"Handle", .id = 0, .kinds = DISPATCH_PROPERTYGET, .result = VT_I4,
       .call = &ReadOnly<OLE_HANDLE, &StandardPicture::get_Handle>},
      {.name = u"hPal", .id = 2, .kinds = DISPATCH_PROPERTYGET, .result = VT_I4,
       .call = &ReadOnly<OLE_HANDLE, &StandardPicture::get_hPal>},
      {.name = u"Type", .id = 3, .kinds = DISPATCH_PROPERTYGET, .result = VT_I4,
       .call = &ReadOnly<SHORT, &StandardPicture::get_Type>},
      {.name = u"Width", .id = 4, .kinds = DISPATCH_PROPERTYGET, .result = VT_I4,
       .call = &ReadOnly<LONG, &StandardPicture::get_Width>},
      {.name = u"Height", .id = 5, .kinds = DISPATCH_PROPERTYGET, .result = VT_I4,
       .call = &ReadOnly<LONG, &StandardPicture::get_Height>},
  };
  static const com::DispatchTable table{members};
  return table;
}

}  // namespace

// Makes an empty picture, which ReadObject then fills through Load.
HRESULT CreateStandardPicture(REFIID riid, void** picture) {
  return com::CreateComObject<StandardPicture>(nullptr, riid, picture);
}

}  // namespace marvek::control

inline namespace marvek_platform {

HRESULT OleCreatePictureIndirect(const PICTDESC* description, REFIID riid, BOOL own, void** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  // Without a description the result is an empty picture, and own has no effect.
  if (!description) return marvek::control::CreateStandardPicture(riid, picture);
  // The size must match exactly, as it shows that the caller's structure has the layout read
  // below.
  if (description->cbSizeofstruct != sizeof(PICTDESC)) return E_INVALIDARG;
  HGDIOBJ handle = nullptr;
  // The type selects which handle of the description is read; other types are refused.
  switch (description->picType) {
    case PICTYPE_NONE: break;
    case PICTYPE_BITMAP: handle = description->hbitmap; break;
    case PICTYPE_ICON: handle = description->hicon; break;
    default: return E_INVALIDARG;
  }
  // A bitmap or icon without a handle is refused here, so the drawing and encoding code does not
  // meet that combination from this function.
  if (description->picType != PICTYPE_NONE && !handle) return E_INVALIDARG;
  return marvek::com::CreateComObject<marvek::control::StandardPicture>(nullptr, riid, picture, description->picType,
                                                                       handle, own != FALSE);
}

}  // inline namespace marvek_platform
