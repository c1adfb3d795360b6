#pragma once
// Bars and their items. Every bar of the screen (title bars, the soft-key bar, value bars, mode
// bars, the map's side bars) is a CFSToolbar: a child window without child windows of its own
// that holds light-weight items (CFSToolbarItem), lays them out by alignment, paints them through
// an off-screen buffer, hit-tests taps and hands its timers to them. A tapped button flashes and
// posts WM_COMMAND with its command id to the bar's parent.
//
// Items are no windows and are not owned by the bar: they are members of whoever built the bar.
// Alignment: 0 left (from x = 0), 1 centred, 2 right (left of the rightmost items), 3 rightmost.

#include <memory>
#include <vector>

#include "platform/ui/Wnd.h"

inline namespace marvek_platform {
class CBitmap;
class CDC;
class CFont;
}  // inline namespace marvek_platform

class IconHandle;
class CFSToolbar;
struct LOGFONT;

// Command ids that bars and soft keys post.
constexpr UINT kCmdIndicator = 20509;  // a button that neither flashes nor posts
constexpr UINT kCmdHeightValue = 13908;
constexpr UINT kCmdHeightKind = 13911;

class CFSToolbarItem {
 public:
  CFSToolbarItem();
  virtual ~CFSToolbarItem();
  CFSToolbarItem(const CFSToolbarItem&) = delete;
  CFSToolbarItem& operator=(const CFSToolbarItem&) = delete;

  virtual void Draw(CDC* dc) = 0;
  virtual void GetSize(SIZE* size) = 0;
  // A tap; the point relative to the item's top-left corner.
  virtual void OnLButtonDown(POINT* point) { (void)point; }
  virtual BOOL OnKeyDown(UINT key, UINT repeat, UINT flags) {
    (void)key;
    (void)repeat;
    (void)flags;
    return FALSE;
  }
  virtual void OnTimer(UINT id) { (void)id; }
  virtual void Attach(CFSToolbar* bar) { m_bar = bar; }
  virtual void Detach() {}

  // Invalidates the owning bar's client area (erasing) when the bar has a window.
  void Invalidate();
  // Draws a one-line text, tabs removed, vertically centred: from anchorX to the right when
  // fromLeft, else ending at anchorX; at most maxWidth wide unless it is -1; height -1 means the
  // bar's height. `out` (may be null) receives the text's measured size.
  void DrawItemText(CDC* dc, const CString& text, int anchorX, BOOL fromLeft, int maxWidth, int top, int height,
                    SIZE* out);
  // The whole bitmap at x, centred vertically on the bar.
  void DrawBitmapCentred(CDC* dc, CBitmap* bitmap, int x, int top);
  void MeasureText(CDC* dc, const CString& text, SIZE* out);
  // Shrinks the current font one unit of height at a time until the text fits the box, down to
  // a height magnitude of 9; cached by text, box, wrapping and base font. `wrapped`: the text
  // may take several lines, broken between words.
  void FitFont(CDC* dc, const CString& text, int width, int height, bool wrapped = false);
  void ResetFittedFont();
  // The text in the current font is wider or taller than the box (never for a box width of 0 or
  // less, or without a bar); `wrapped` as for FitFont.
  bool TextOverflows(CDC* dc, const CString& text, int width, int height, bool wrapped = false);

  RECT m_rect{};      // in bar client coordinates, written by Layout
  int m_alignment = 0;
  CFSToolbar* m_bar = nullptr;
  CFont* m_font;      // current font
  CFont* m_baseFont;  // the font before fitting
  std::unique_ptr<CFont> m_fittedFont;
  BOOL m_frame = FALSE;
  COLORREF m_frameColour = 255;
  BOOL m_autoFit = FALSE;
  BOOL m_clipToSpace = FALSE;
  int m_fittedHeight = 0;

 private:
  CString m_fitText;
  int m_fitWidth = 0;
  int m_fitHeight = 0;
  bool m_fitWrapped = false;
  CFont* m_fitBaseFont = nullptr;
  std::unique_ptr<LOGFONT> m_fitBaseLogFont;
};

class CFSToolbar : public CWnd {
 public:
  CFSToolbar();
  ~CFSToolbar() override;

  void AddItem(CFSToolbarItem* item, int alignment);
  void RemoveItem(CFSToolbarItem* item);
  void RemoveAllItems();
  BOOL ContainsItem(CFSToolbarItem* item) const;
  // The last item in list order whose rectangle holds the point; null when none.
  CFSToolbarItem* HitTest(POINT point) const;
  void SetActive(BOOL active);
  // The last item's bottom minus the first item's top; 0 for a bar without items.
  int GetItemsExtent() const;
  void StartItemTimer(UINT id, UINT elapseMs);
  void StopItemTimer(UINT id);
  const std::vector<CFSToolbarItem*>& Items() const { return m_items; }

  virtual void Layout();
  // Keys the owner passes on first; TRUE when consumed.
  virtual BOOL HandleKeyDown(UINT key, UINT repeat, UINT flags);
  // A change of field-work values (event bits); compound bars pass it on.
  virtual void OnValuesChanged(DWORD first, DWORD second);
  virtual void SetItemFrames(BOOL show, COLORREF colour);
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

  int m_height = 26;  // item height; a vertical bar's thickness
  int m_width = 26;   // the declared width (centres images across a vertical bar)
  BOOL m_lineAtBottom = FALSE;
  BOOL m_vertical = FALSE;
  COLORREF m_background = 0xFFFFFF;
  BOOL m_active = TRUE;
  DWORD m_eventMask = 0;
  BOOL m_separator = TRUE;
  BOOL m_itemFrames = FALSE;
  COLORREF m_itemFrameColour = 255;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void ResizeBuffer(int width, int height);

  std::vector<CFSToolbarItem*> m_items;
  std::unique_ptr<CDC> m_bufferDc;
  std::unique_ptr<CBitmap> m_buffer;
  CBitmap* m_bufferBefore = nullptr;
};

// ---- text items ----

class CFSTextItem : public CFSToolbarItem {
 public:
  explicit CFSTextItem(int width);
  void Draw(CDC* dc) override;
  void GetSize(SIZE* size) override;
  virtual void SetText(const CString& text);
  void SetTextById(UINT textId);
  void SetBitmap(CBitmap* bitmap);
  const CString& GetText() const { return m_text; }
  // Fits the font to the box Draw uses and returns the text's extent.
  void FitAndMeasure(CDC* dc, SIZE* out);

  CString m_text;
  BOOL m_framed = FALSE;
  int m_width;
  BOOL m_rightAlign = FALSE;
  BOOL m_hidden = FALSE;  // text and bitmap are not drawn; the frame still is
  BOOL m_relayoutOnSet = TRUE;
  // A text too long for one line at a readable size is broken between words into the lines the
  // item's height holds (with m_autoFit, the font fitted to them); left-aligned items only.
  BOOL m_wrap = FALSE;
  COLORREF m_textColour = 0;
  CBitmap* m_bitmap = nullptr;  // drawn before the text; not owned
};

// A label and a value: "<label>: <value>", "---" without a value.
class CFSValueItem : public CFSTextItem {
 public:
  CFSValueItem(const CString& label, int width);
  void SetValue(LPCWSTR value);
  void SetNoValue();
  void SetLabel(const CString& label);

  CString m_label;
};

class CFSStaticTextItem : public CFSToolbarItem {
 public:
  explicit CFSStaticTextItem(const CString& text);
  void Draw(CDC* dc) override;
  void GetSize(SIZE* size) override;

  CString m_text;
  BOOL m_framed = TRUE;
};

class CFSBlankItem : public CFSToolbarItem {
 public:
  explicit CFSBlankItem(int width) : m_blankWidth(width) {}
  void Draw(CDC* dc) override { (void)dc; }
  void GetSize(SIZE* size) override;

  int m_blankWidth;
};

// ---- buttons ----

class CFSToolbarButton : public CFSToolbarItem {
 public:
  explicit CFSToolbarButton(UINT commandId = 0);
  void Draw(CDC* dc) override;
  void GetSize(SIZE* size) override;
  void OnLButtonDown(POINT* point) override;
  virtual void SendCommand();
  virtual void DrawImage(CDC* dc, int x, int y) = 0;
  virtual void GetImageSize(SIZE* size) = 0;

  void SetText(CString text, BOOL textFirst);
  void SetTextById(UINT textId, BOOL textFirst);
  void Enable();
  void Disable();
  void SetInverted(BOOL inverted);

  CString m_text;
  BOOL m_textFirst = FALSE;
  UINT m_commandId;
  BOOL m_enabled = TRUE;
  BOOL m_inverted = FALSE;

 protected:
  // Inverts `r` on the bar, waits 150 ms and inverts it back, redrawing at once each time.
  void FlashRect(const RECT& r);
  // Draws the text and image as Draw does, in `font`.
  void DrawTextAndImage(CDC* dc, CFont* font);
};

class CFSBitmapButton : public CFSToolbarButton {
 public:
  CFSBitmapButton(UINT bitmapId, UINT commandId);
  ~CFSBitmapButton() override;
  void SetBitmap(UINT bitmapId);
  void DrawImage(CDC* dc, int x, int y) override;
  void GetImageSize(SIZE* size) override;

  std::unique_ptr<CBitmap> m_buttonBitmap;
};

class CFSHeightButton : public CFSBitmapButton {
 public:
  explicit CFSHeightButton(UINT bitmapId);
  void Draw(CDC* dc) override;
  // A tap on the bitmap part posts kCmdHeightKind, elsewhere kCmdHeightValue.
  void OnLButtonDown(POINT* point) override;

  BOOL m_underline = FALSE;
};

class CFSIconButton : public CFSToolbarButton {
 public:
  CFSIconButton(UINT iconId, UINT commandId);
  ~CFSIconButton() override;
  void SetIcon(UINT iconId);
  void DrawImage(CDC* dc, int x, int y) override;
  void GetImageSize(SIZE* size) override;

  std::unique_ptr<IconHandle> m_icon;
  BOOL m_centreOnPoint = FALSE;
  UINT m_iconId = 0;
  int m_imageWidth = 25;
  int m_imageHeight = 26;
};

class CFSTextButtonItem : public CFSToolbarButton {
 public:
  CFSTextButtonItem(const CString& text, UINT commandId, int width);
  void DrawImage(CDC* dc, int x, int y) override;
  void GetImageSize(SIZE* size) override;

  int m_buttonWidth;  // -1: as wide as the face text
  CString m_faceText;
  COLORREF m_faceColour = 0xC0C0C0;
};

class CFSTextButtonSmallFontItem : public CFSTextButtonItem {
 public:
  CFSTextButtonSmallFontItem(UINT commandId, const CString& text);
};

// ---- one-line bars ----

class CFSTextBar : public CFSToolbar {
 public:
  CFSTextBar();
  ~CFSTextBar() override;
  CFSTextItem& TextItem() { return *m_textItem; }

 protected:
  std::unique_ptr<CFSTextItem> m_textItem;
};

class CFSGoBar : public CFSTextBar {
 public:
  CFSGoBar();
};
