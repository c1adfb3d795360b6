#pragma once
// The standard font object: a face, a size in points and its styles, with the window system's
// font made from them on demand; IFont, IFontDisp (the automation properties by their member
// ids) and IPersistStream. It is made directly (no class registration: this library may be
// loaded while the activation's table is busy loading a server).
//
// Its stream form, little-endian: a version byte 1, the character set (2 bytes), a flags byte
// (0x02 italic, 0x04 underline, 0x08 strikethrough), the weight (2 bytes), the size in
// ten-thousandths of a point (4 bytes), the face's length (1 byte) and the face in the ANSI code
// page.

#include "platform/control/ControlInterfaces.h"
#include "platform/ui/WinGdi.h"

inline constexpr CLSID CLSID_StdFont = MakeGuid("0BE35203-8F91-11CE-9DE3-00AA004BB851");

// A size in ten-thousandths (a currency value; fonts keep points in it).
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  int64_t int64;
};

// The font's dispatch interface: Name (0), Size (2, in points), Bold (3), Italic (4),
// Underline (5), Strikethrough (6), Weight (7), Charset (8).
struct IFontDisp : IDispatch {
  static constexpr IID iid = MakeGuid("BEF6E003-A874-101A-8BBA-00AA00300CAB");

 protected:
  ~IFontDisp() = default;
};

struct IFont : IUnknown {
  static constexpr IID iid = MakeGuid("BEF6E002-A874-101A-8BBA-00AA00300CAB");
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_Size(CY* size) = 0;
  virtual HRESULT put_Size(CY size) = 0;
  virtual HRESULT get_Bold(BOOL* bold) = 0;
  virtual HRESULT put_Bold(BOOL bold) = 0;
  virtual HRESULT get_Italic(BOOL* italic) = 0;
  virtual HRESULT put_Italic(BOOL italic) = 0;
  virtual HRESULT get_Underline(BOOL* underline) = 0;
  virtual HRESULT put_Underline(BOOL underline) = 0;
  virtual HRESULT get_Strikethrough(BOOL* strikethrough) = 0;
  virtual HRESULT put_Strikethrough(BOOL strikethrough) = 0;
  virtual HRESULT get_Weight(SHORT* weight) = 0;
  virtual HRESULT put_Weight(SHORT weight) = 0;
  virtual HRESULT get_Charset(SHORT* charset) = 0;
  virtual HRESULT put_Charset(SHORT charset) = 0;
  // The window system's font of these settings, made on first use and kept by the object.
  virtual HRESULT get_hFont(HFONT* font) = 0;
  // A new independent font object of the same settings.
  virtual HRESULT Clone(IFont** copy) = 0;
  // S_OK when `other` has the same settings, else S_FALSE.
  virtual HRESULT IsEqual(IFont* other) = 0;
  virtual HRESULT SetRatio(LONG logical, LONG himetric) = 0;
  virtual HRESULT QueryTextMetrics(TEXTMETRIC* metrics) = 0;
  virtual HRESULT AddRefHfont(HFONT font) = 0;
  virtual HRESULT ReleaseHfont(HFONT font) = 0;
  virtual HRESULT SetHdc(HDC dc) = 0;

 protected:
  ~IFont() = default;
};

// What a new font is made of (the size in points as a currency value).
struct FONTDESC {
  UINT cbSizeofstruct = sizeof(FONTDESC);
  const OLECHAR* lpstrName = nullptr;
  CY cySize{};
  SHORT sWeight = 400;
  SHORT sCharset = 0;
  BOOL fItalic = FALSE;
  BOOL fUnderline = FALSE;
  BOOL fStrikethrough = FALSE;
};

namespace marvek::control {
// A new standard font of the default settings (Arial, 8 points), asked for `riid`.
HRESULT CreateStandardFont(REFIID riid, void** font);
}  // namespace marvek::control

inline namespace marvek_platform {
// A new standard font of `description`, asked for `riid`.
HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID riid, void** font);
}  // inline namespace marvek_platform
