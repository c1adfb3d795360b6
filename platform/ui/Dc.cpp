// CDC and the drawing object classes.

#include "platform/ui/Dc.h"

#include <map>
#include <mutex>

#include "platform/ui/Wnd.h"

namespace {

// Allocated once and not freed, so wrappers can still be looked up while static objects are being
// destroyed.
std::mutex& WrapperMutex() {
  static auto* m = new std::mutex();
  return *m;
}

// FromHandle wrappers: one per handle, never deleting their handle. Handles are never reused,
// so a wrapper can never name another object.
template <typename T, typename H>
T* Wrapper(H handle) {
  if (!handle) return nullptr;
  // Each T has its own map, so one handle wrapped as CPen and as CGdiObject gives two distinct
  // wrappers. Entries are not removed here, which keeps returned pointers usable.
  static auto* map = new std::map<H, T*>();
  std::lock_guard<std::mutex> lock(WrapperMutex());
  auto it = map->find(handle);
  if (it != map->end()) return it->second;
  T* w = new T();
  w->m_hObject = handle;
  (*map)[handle] = w;
  return w;
}

}  // namespace

// ---- objects ----

inline namespace marvek_platform {

// Replaces the held object, deleting it first. A null handle changes nothing, so a Create call
// that fails leaves the previous object in place.
BOOL CGdiObject::Attach(HGDIOBJ object) noexcept {
  if (!object) return FALSE;
  DeleteObject();
  m_hObject = object;
  return TRUE;
}

// Ownership passes to the caller: nothing is deleted, and a later DeleteObject on this wrapper
// returns FALSE.
HGDIOBJ CGdiObject::Detach() noexcept {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL ok = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return ok;
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CPen* CPen::FromHandle(HPEN pen) { return Wrapper<CPen>(static_cast<HGDIOBJ>(pen)); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return Wrapper<CBrush>(static_cast<HGDIOBJ>(brush)); }
CFont* CFont::FromHandle(HFONT font) { return Wrapper<CFont>(static_cast<HGDIOBJ>(font)); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return Wrapper<CBitmap>(static_cast<HGDIOBJ>(bitmap)); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject))) : FALSE;
}

// The colour is read once, here; the brush does not follow later changes of the system colour.
BOOL CBrush::CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCWSTR face) {
  return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                             outPrecision, clipPrecision, quality, pitchAndFamily, face));
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCWSTR face, CDC* dc) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = pointSizeTenths;
  if (face) {
    int i = 0;
    // Stops one short of LF_FACESIZE to leave room for the terminating zero; a longer face name is
    // cut.
    for (; face[i] && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
    lf.lfFaceName[i] = 0;
  }
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC*) {
  if (!font) return FALSE;
  // Converts in a copy, so the caller's structure keeps its tenths. Adding 360, half of 720,
  // rounds to the nearest pixel: 80 (8 points) gives (7680 + 360) / 720 = 11, stored as -11. The
  // minus sign asks for character height instead of cell height.
  LOGFONT lf = *font;
  // Tenths of a point at 96 pixels per inch, as a character height.
  lf.lfHeight = -static_cast<LONG>((static_cast<long long>(font->lfHeight) * 96 + 360) / 720);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  if (!GetBitmap(&bm)) return CSize();
  return CSize(bm.bmWidth, bm.bmHeight);
}

// ---- CDC ----

CDC::~CDC() {
  // Deletes just a context this object owns, such as one from CreateCompatibleDC; an attached one
  // is left to its owner.
  if (m_owned && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  // A separate map from Wrapper's, because a CDC keeps its handle in m_hDC, but under the same
  // lock.
  static auto* map = new std::map<HDC, CDC*>();
  std::lock_guard<std::mutex> lock(WrapperMutex());
  auto it = map->find(dc);
  if (it != map->end()) return it->second;
  CDC* w = new CDC();
  w->m_hDC = dc;
  (*map)[dc] = w;
  return w;
}

BOOL CDC::Attach(HDC dc) noexcept {
  // Unlike CGdiObject::Attach, this refuses while a context is held, so the current one must be
  // detached or deleted first.
  if (!dc || m_hDC) return FALSE;
  m_hDC = dc;
  m_owned = false;
  return TRUE;
}

HDC CDC::Detach() noexcept {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  // After this the caller must delete a context that CreateCompatibleDC made, as the destructor no
  // longer will.
  m_owned = false;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (m_hDC) return FALSE;
  m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  m_owned = m_hDC != nullptr;
  return m_hDC ? TRUE : FALSE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_owned = false;
  return ok;
}

// The result wraps the handle selected before, for selecting it back later. It is the shared
// FromHandle wrapper, not the CPen object the caller may have selected earlier.
CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ old = ::SelectObject(m_hDC, ::GetStockObject(index));
  // Wrapped as the base class because the index decides whether a pen, brush or font was replaced.
  return old ? Wrapper<CGdiObject>(old) : nullptr;
}

void CDC::FillSolidRect(const RECT* r, COLORREF colour) {
  if (!r) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(m_hDC, r, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF colour) {
  CRect r(x, y, x + w, y + h);
  // Lets a negative width or height extend left or up from the point: x 50 with w -1 fills column
  // 49. Draw3dRect relies on this.
  r.NormalizeRect();
  FillSolidRect(&r, colour);
}

// Reads the rectangle directly, so r must not be null.
void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

// The right and bottom edges take both shared corners. For x 10, y 10, w 40, h 20 the top line
// covers columns 10 to 48, the right line column 49, and the bottom line row 29 from column 10 to
// 49.
void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, w - 1, 1, topLeft);
  FillSolidRect(x, y, 1, h - 1, topLeft);
  FillSolidRect(x + w, y, -1, h, bottomRight);
  FillSolidRect(x, y + h, w, -1, bottomRight);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  return ::TextOut(m_hDC, x, y, text.GetString(), text.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* r, const CString& text, const INT* dx) {
  return ::ExtTextOut(m_hDC, x, y, options, r, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
}

int CDC::DrawText(const CString& text, RECT* r, UINT format) {
  return ::DrawText(m_hDC, text.GetString(), text.GetLength(), r, format);
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
  // Starts at zero so that a call that writes nothing yields an empty size.
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, count, &s);
  return s;
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

int CDC::GetTextFace(CString& face) const {
  // Zero-filled, so face becomes empty if the call writes nothing.
  WCHAR buffer[LF_FACESIZE] = {};
  int n = ::GetTextFace(m_hDC, LF_FACESIZE, buffer);
  face = CString(buffer);
  return n;
}

// Keeps the window handle and m_ps because EndPaint must get the same pair that BeginPaint was
// given.
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // Cleared because the CDC destructor runs next and must not find a context that has already been
  // given back.
  m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetDC(m_hWnd); }
CClientDC::~CClientDC() {
  ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { m_hDC = ::GetWindowDC(m_hWnd); }
CWindowDC::~CWindowDC() {
  ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}

}  // inline namespace marvek_platform
