#pragma once
// The standard picture object: a bitmap or an icon (a cursor) as IPicture and IPictureDisp, saved
// in its own bytes (the picture's type, a byte count and the image as PNG) through
// IPersistStream. Made by `OleCreatePictureIndirect` and by the property-map reader for its class
// identifier (not a registered class, as the standard font is not).

#include "platform/control/ControlInterfaces.h"
#include "platform/ui/WinDef.h"

using OLE_HANDLE = UINT_PTR;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

inline constexpr SHORT PICTYPE_NONE = 0;
inline constexpr SHORT PICTYPE_BITMAP = 1;
inline constexpr SHORT PICTYPE_ICON = 3;

struct IPicture : IUnknown {
  static constexpr IID iid = MakeGuid("7BF80980-BF32-101A-8BBB-00AA00300CAB");
  // The bitmap or icon handle (an icon serves as a cursor).
  virtual HRESULT get_Handle(OLE_HANDLE* handle) = 0;
  virtual HRESULT get_hPal(OLE_HANDLE* palette) = 0;
  virtual HRESULT get_Type(SHORT* type) = 0;
  // The size in HIMETRIC (0.01 mm) at 96 pixels an inch.
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
  virtual HRESULT Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XSIZE_HIMETRIC xSrc, OLE_YSIZE_HIMETRIC ySrc,
                         OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* bounds) = 0;
  virtual HRESULT set_hPal(OLE_HANDLE palette) = 0;
  virtual HRESULT get_CurDC(HDC* dc) = 0;
  virtual HRESULT SelectPicture(HDC in, HDC* out, OLE_HANDLE* bitmap) = 0;
  virtual HRESULT get_KeepOriginalFormat(BOOL* keep) = 0;
  virtual HRESULT put_KeepOriginalFormat(BOOL keep) = 0;
  virtual HRESULT PictureChanged() = 0;
  virtual HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) = 0;
  virtual HRESULT get_Attributes(DWORD* attributes) = 0;

 protected:
  ~IPicture() = default;
};

// The picture's dispatch interface: Handle (0), hPal (2), Type (3), Width (4), Height (5).
struct IPictureDisp : IDispatch {
  static constexpr IID iid = MakeGuid("7BF80981-BF32-101A-8BBB-00AA00300CAB");

 protected:
  ~IPictureDisp() = default;
};

struct PICTDESC {
  UINT cbSizeofstruct = sizeof(PICTDESC);
  SHORT picType = PICTYPE_NONE;
  HBITMAP hbitmap = nullptr;  // PICTYPE_BITMAP
  HICON hicon = nullptr;      // PICTYPE_ICON
};

namespace marvek::control {
// An empty picture (PICTYPE_NONE), asked for `riid`.
HRESULT CreateStandardPicture(REFIID riid, void** picture);
}  // namespace marvek::control

inline namespace marvek_platform {
// A picture of the bitmap or icon; with `own` the picture deletes the handle when it goes.
HRESULT OleCreatePictureIndirect(const PICTDESC* description, REFIID riid, BOOL own, void** picture);
}  // inline namespace marvek_platform
