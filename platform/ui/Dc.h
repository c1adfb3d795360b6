/*
 * Wraps raw drawing handles in C++ classes. A CGdiObject subclass makes a pen, brush, font, bitmap
 * or region through the flat function and hands the result to the shared Attach; a CDC passes its
 * own m_hDC to the flat drawing calls. Code selects objects into a DC, draws, then selects the
 * returned earlier objects back before its own are destroyed. The inline members add no error
 * handling, so a failure reaches the caller as the flat function reports it.
 */
#pragma once
// CDC and the drawing object classes over the flat drawing interface (platform/ui/WinGdi.h).
// Objects own their handles and delete them in their destructors; FromHandle wrappers do not.

#include "platform/core/CString.h"
#include "platform/ui/Rect.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

// Names in an inline namespace are visible in the enclosing one, so callers write CDC without a
// qualifier while the symbols keep distinct linkage names.
inline namespace marvek_platform {

class CWnd;
class CDC;

class CGdiObject {
 public:
  CGdiObject() noexcept = default;
  // This calls the member DeleteObject, not the flat one. Deleting here, in a virtual destructor,
  // means the subclasses need no destructor of their own.
  virtual ~CGdiObject() { DeleteObject(); }
  // Two copies would hold the same handle and both delete it, so copying is ruled out.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null means no object. The subclasses' typed conversions cast this value without checking its
  // kind, so a handle of another type must not be stored here.
  HGDIOBJ m_hObject = nullptr;
  HGDIOBJ GetSafeHandle() const noexcept { return m_hObject; }
  operator HGDIOBJ() const noexcept { return m_hObject; }
  BOOL Attach(HGDIOBJ object) noexcept;
  HGDIOBJ Detach() noexcept;
  BOOL DeleteObject();
  // The leading :: is needed here and in the wrappers below: inside the class the bare name finds
  // the member, which hides the flat function. The flat call takes the handle first.
  int GetObject(int size, void* buffer) const { return ::GetObject(m_hObject, size, buffer); }
  BOOL CreateStockObject(int index);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // The BOOL is dropped, so code that must know whether creation succeeded should
  // default-construct and call CreatePen itself.
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
  operator HPEN() const noexcept { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Explicit, so that a plain number is not silently converted to a brush.
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  // The hatch comes first; both arguments are integers, so swapping them still compiles.
  CBrush(int hatch, COLORREF colour) { CreateHatchBrush(hatch, colour); }
  BOOL CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
  BOOL CreateHatchBrush(int hatch, COLORREF colour) { return Attach(::CreateHatchBrush(hatch, colour)); }
  // CBitmap is defined further down; writing `class` here declares it in the enclosing namespace.
  BOOL CreatePatternBrush(class CBitmap* bitmap);
  BOOL CreateSysColorBrush(int index);
  operator HBRUSH() const noexcept { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH brush);
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCWSTR face);
  // A font of `pointSizeTenths` tenths of a point at 96 pixels per inch.
  BOOL CreatePointFont(int pointSizeTenths, LPCWSTR face, CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
  // Asks for a whole LOGFONT, so `font` must point to a full structure.
  int GetLogFont(LOGFONT* font) const { return ::GetObject(m_hObject, sizeof(LOGFONT), font); }
  operator HFONT() const noexcept { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT font);
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
  CSize GetBitmapDimension() const;
  operator HBITMAP() const noexcept { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP bitmap);
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
  // The result replaces the contents of this object's region and no new handle is attached, so a
  // region must exist first, for example from CreateRectRgn(0, 0, 0, 0). A null `a` or `b` is
  // passed on as a null handle, which suits modes that use one source only.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(a->m_hObject) : nullptr, b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
  }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
  int GetRgnBox(RECT* r) const { return ::GetRgnBox(*this, r); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  operator HRGN() const noexcept { return static_cast<HRGN>(m_hObject); }
};

class CDC {
 public:
  CDC() noexcept = default;
  virtual ~CDC();
  // A copy would share the DC with the original, and both destructors could release it.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  operator HDC() const noexcept { return m_hDC; }
  HDC GetSafeHdc() const noexcept { return m_hDC; }
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc) noexcept;
  HDC Detach() noexcept;
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  // Selection returns the object selected before (as a FromHandle wrapper).
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  // Takes and returns raw handles, unlike the typed overloads, which return wrapper pointers.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  // A region becomes the clip area rather than a selected object, so the result is the kind of
  // region and not something to select back. A null pointer, or a CRgn with no handle, passes null
  // and so removes the clip. Use SaveDC and RestoreDC to get an earlier clip back.
  int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }
  CGdiObject* SelectStockObject(int index);
  CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
  CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP))); }

  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes a level that SaveDC returned, or a negative count back from the present state: -1 undoes
  // the latest SaveDC.
  BOOL RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  int SetROP2(int rop) { return ::SetROP2(m_hDC, rop); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  // `old` starts zeroed, so if the flat call writes nothing the caller gets (0, 0) instead of
  // garbage.
  CPoint SetViewportOrg(int x, int y) { POINT old{}; ::SetViewportOrgEx(m_hDC, x, y, &old); return old; }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const { POINT p{}; ::GetViewportOrgEx(m_hDC, &p); return p; }
  // Relative to the present origin: from (10, 20), an offset of (5, 0) gives (15, 20) and returns
  // (10, 20), which SetViewportOrg can restore.
  CPoint OffsetViewportOrg(int dx, int dy) { POINT old{}; ::OffsetViewportOrgEx(m_hDC, dx, dy, &old); return old; }
  // The window origin is subtracted and the viewport origin added. Unscaled, x = 130 with window
  // origin 100 and viewport origin 10 lands at 130 - 100 + 10 = 40.
  CPoint SetWindowOrg(int x, int y) { POINT old{}; ::SetWindowOrgEx(m_hDC, x, y, &old); return old; }
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const { POINT p{}; ::GetWindowOrgEx(m_hDC, &p); return p; }
  CPoint SetBrushOrg(int x, int y) { POINT old{}; ::SetBrushOrgEx(m_hDC, x, y, &old); return old; }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Can only narrow the clip; to widen it again, restore a saved state or select another region.
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // `r` is dereferenced unchecked here and in the other wrappers that split a RECT into four
  // numbers, so it must not be null.
  int IntersectClipRect(const RECT* r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(const RECT* r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr); }
  int GetClipBox(RECT* r) const { return ::GetClipBox(m_hDC, r); }
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(const RECT* r) const { return ::RectVisible(m_hDC, r); }

  CPoint MoveTo(int x, int y) { POINT old{}; ::MoveToEx(m_hDC, x, y, &old); return old; }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Draws from the current position and leaves it at the end point, so successive calls after one
  // MoveTo form a connected path.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const { POINT p{}; ::GetCurrentPositionEx(m_hDC, &p); return p; }
  BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
  BOOL Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
  // `counts` has `n` entries and `pts` holds their sum: counts {3, 4} with n = 2 needs 7 points.
  BOOL PolyPolygon(const POINT* pts, const INT* counts, int n) { return ::PolyPolygon(m_hDC, pts, counts, n); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  // `e` is the width and height of the corner ellipse, not a position.
  BOOL RoundRect(const RECT* r, POINT e) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, e.x, e.y); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(const RECT* r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  // The last four numbers are two points that set where the curve starts and ends, not a second
  // rectangle.
  BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) { return ::Arc(m_hDC, l, t, r, b, x3, y3, x4, y4); }
  BOOL Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) { return ::Pie(m_hDC, l, t, r, b, x3, y3, x4, y4); }
  BOOL Chord(int l, int t, int r, int b, int x3, int y3, int x4, int y4) { return ::Chord(m_hDC, l, t, r, b, x3, y3, x4, y4); }
  // The brush is passed directly, so the one selected in the DC is neither used nor changed.
  void FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
  void FillSolidRect(const RECT* r, COLORREF colour);
  // Takes a width and height, where Rectangle takes right and bottom edges.
  void FillSolidRect(int x, int y, int w, int h, COLORREF colour);
  void FrameRect(const RECT* r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
  // Inverting the same rectangle twice brings the pixels back.
  void InvertRect(const RECT* r) { ::InvertRect(m_hDC, r); }
  void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
  // Top and left in `topLeft`, bottom and right in `bottomRight`, one pixel wide.
  void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
  // `r` is not const because some flags shrink it to the interior left inside the edge; pass a
  // copy if the original is still needed.
  BOOL DrawEdge(RECT* r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  BOOL DrawFrameControl(RECT* r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
  // The arrays run in parallel, so each needs `count` entries.
  BOOL SetPixels(const POINT* points, const COLORREF* colours, int count) {
    return ::SetPixels(m_hDC, points, colours, count);
  }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // A null `src` gives a null source DC, which fits only raster operations that read no source.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, key);
  }

  BOOL TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, LPCWSTR text, UINT count, const INT* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, r, text, count, dx);
  }
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, const CString& text, const INT* dx);
  // `r` is writable because a measuring format (DT_CALCRECT) stores the text's size in it.
  int DrawText(LPCWSTR text, int count, RECT* r, UINT format) { return ::DrawText(m_hDC, text, count, r, format); }
  int DrawText(const CString& text, RECT* r, UINT format);
  // Measures with the font selected at the time, so select the font before calling.
  CSize GetTextExtent(LPCWSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(TEXTMETRIC* tm) const { return ::GetTextMetrics(m_hDC, tm); }
  int GetTextFace(CString& face) const;

 protected:
  bool m_owned = false;  // the destructor deletes the DC
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  // Public so that paint code can read the area to redraw, rcPaint.
  PAINTSTRUCT m_ps{};

 private:
  // Stored as a handle, so the object keeps no pointer to the CWnd it was built from.
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  // Runs before CDC's destructor, while m_hDC is still available, even when deleted through a CDC
  // pointer.
  ~CClientDC() override;

 private:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 private:
  HWND m_hWnd;
};

}  // inline namespace marvek_platform
