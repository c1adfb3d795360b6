#pragma once
// The common controls, drawn by us: image lists, the list view with its header, the tab control
// and the scroll bar control, and the bitmap button.
//
// Class names: WC_LISTVIEW, WC_HEADER, WC_TABCONTROL and "ScrollBar", registered with the
// standard controls (RegisterStandardControls). The list view, header and tab control tell their
// parent what happens with WM_NOTIFY (wParam the control id, lParam an NMHDR-led structure); the
// scroll bar sends WM_HSCROLL/WM_VSCROLL (wParam MAKEWPARAM(code, position), lParam the bar) and,
// as the standard one does, leaves moving its thumb to the parent (SetScrollPos/SBM_SETPOS).
// Numbers of messages, notifications and flags are those the program's code is written against.

#include "platform/core/CString.h"
#include "platform/ui/controls/Controls.h"

// ---- notifications ----
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;

// ---- image lists ----
struct IMAGELIST__;
using HIMAGELIST = IMAGELIST__*;
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_FOCUS = 0x0004;
constexpr UINT ILD_SELECTED = 0x0004;
// The overlay (1-15, set with ImageList_SetOverlayImage) drawn over the image: bits 8-11.
constexpr UINT ILD_OVERLAYMASK = 0x0F00;

inline namespace marvek_platform {

// A list of images of one size. Add cuts a strip bitmap into images of the list's width; with
// ILC_MASK, AddMasked's colour (or the mask bitmap's white pixels) is left out when drawing.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);  // index -1 appends
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1 removes all
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Draws the image, then the overlay that INDEXTOOVERLAYMASK(n) in `style` names over it.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// Makes image `image` the list's overlay `overlay` (1-15); image -1 clears it.
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
constexpr UINT INDEXTOOVERLAYMASK(UINT i) { return i << 8; }
// A new list of one image: the first list's image with the second's drawn over it at (dx, dy),
// both with their transparency; the caller destroys it. Null when either image is missing.
HIMAGELIST ImageList_Merge(HIMAGELIST first, int firstIndex, HIMAGELIST second, int secondIndex, int dx, int dy);
// The image as an icon (a cursor too) with its transparency; the caller destroys it.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);

}  // inline namespace marvek_platform

// ---- header ----
inline constexpr const char16_t* WC_HEADER = u"SysHeader32";
struct HDITEM {
  UINT mask;
  int cxy;
  LPWSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;
constexpr int HDF_STRING = 0x4000;
constexpr UINT HDM_GETITEMCOUNT = 0x1200;
constexpr UINT HDM_DELETEITEM = 0x1202;
constexpr UINT HDM_GETITEMRECT = 0x1207;
constexpr UINT HDM_INSERTITEM = 0x120A;
constexpr UINT HDM_GETITEM = 0x120B;
constexpr UINT HDM_SETITEM = 0x120C;
struct NMHEADER {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEM* pitem;
};
constexpr UINT HDN_ITEMCLICK = 0u - 322;

// ---- list view ----
inline constexpr const char16_t* WC_LISTVIEW = u"SysListView32";
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
  int iGroup;
};
struct LVFINDINFO {
  UINT flags;
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
// The drop target of a drag under way: drawn as a selected item.
constexpr UINT LVIS_DROPHILITED = 0x0008;
// The overlay drawn over the item's image (INDEXTOOVERLAYMASK of 1-15).
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;

inline namespace marvek_platform {

constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

}  // inline namespace marvek_platform

inline const LPWSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPWSTR>(-1);
constexpr int I_IMAGECALLBACK = -1;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr UINT LVM_GETSTRINGWIDTH = LVM_FIRST + 87;  // lParam the text: its width in the list's font
constexpr UINT LVM_GETITEM = LVM_FIRST + 75;
constexpr UINT LVM_SETITEM = LVM_FIRST + 76;
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 77;
constexpr UINT LVM_FINDITEM = LVM_FIRST + 83;
constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 95;
constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 96;
constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 97;
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 116;
constexpr UINT LVM_EDITLABEL = LVM_FIRST + 118;

constexpr UINT LVN_FIRST = 0u - 100;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 75;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 76;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 77;
constexpr UINT LVN_ODFINDITEM = LVN_FIRST - 79;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using NMITEMACTIVATE = NMLISTVIEW;
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
struct NMLVFINDITEM {
  NMHDR hdr;
  int iStart;
  LVFINDINFO lvfi;
};

// ---- tab control ----
inline constexpr const char16_t* WC_TABCONTROL = u"SysTabControl32";
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEM = 0x0006;
constexpr UINT ODT_TAB = 101;
constexpr UINT ODT_LISTVIEW = 102;
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETITEM = TCM_FIRST + 60;
constexpr UINT TCM_SETITEM = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 62;
constexpr UINT TCN_FIRST = 0u - 550;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;  // answer TRUE to keep the current tab

// ---- scroll bar control (class "ScrollBar") and scroll information ----
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

inline namespace marvek_platform {

// For SB_CTL (the bar control itself); the bars of windows are their own controls' business.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);

// ---- class wrappers ----

class CImageList {
 public:
  CImageList() = default;
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  HIMAGELIST m_hImageList = nullptr;
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  int Add(HBITMAP image, HBITMAP mask);
  int Add(HBITMAP image, COLORREF mask);
  int Add(HICON icon);
  int GetImageCount() const;
  BOOL Draw(CDC* dc, int image, POINT p, UINT style);
  BOOL SetOverlayImage(int image, int overlay) { return ImageList_SetOverlayImage(m_hImageList, image, overlay); }
};

class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const;
  BOOL GetItem(int index, HDITEM* item) const;
  BOOL SetItem(int index, HDITEM* item);
  BOOL GetItemRect(int index, RECT* rect) const;
};

class CListCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  DWORD SetExtendedStyle(DWORD exStyle);
  DWORD GetExtendedStyle() const;
  CImageList* SetImageList(CImageList* list, int kind);
  HIMAGELIST GetImageList(int kind) const;
  int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  // The width of the text in the list's font, in pixels.
  int GetStringWidth(LPCWSTR text) const;
  BOOL DeleteColumn(int column);
  BOOL GetColumn(int column, LVCOLUMN* info) const;
  BOOL SetColumn(int column, const LVCOLUMN* info);
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  CHeaderCtrl* GetHeaderCtrl() const;
  int InsertItem(int item, LPCWSTR text, int image = -1);
  int InsertItem(const LVITEM* item);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  void SetItemCountEx(int count);
  BOOL GetItem(LVITEM* item) const;
  BOOL SetItem(const LVITEM* item);
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemText(int item, int subItem, LPCWSTR text);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  UINT GetItemState(int item, UINT mask) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  BOOL GetCheck(int item) const;
  BOOL SetCheck(int item, BOOL check = TRUE);
  int GetNextItem(int start, UINT flags) const;
  UINT GetSelectedCount() const;
  int GetSelectionMark() const;
  BOOL GetItemRect(int item, RECT* rect, UINT code) const;
  BOOL GetSubItemRect(int item, int subItem, int code, RECT& rect) const;
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  int SubItemHitTest(LVHITTESTINFO* info) const;
  BOOL EnsureVisible(int item, BOOL partialOK);
  BOOL Scroll(CSize size);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  BOOL Update(int item);
  BOOL RedrawItems(int first, int last);
  CEdit* EditLabel(int item);
  CEdit* GetEditControl() const;
  // LVS_OWNERDRAWFIXED rows, when the dialog passes WM_DRAWITEM on (CDialog does).
  virtual void DrawItem(LPDRAWITEMSTRUCT item);

 private:
  mutable CEdit m_editor;  // wraps the in-place editor for EditLabel/GetEditControl
  mutable CHeaderCtrl m_headerWrapper;
};

class CTabCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  LONG InsertItem(int item, LPCWSTR text);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL GetItem(int item, TCITEM* info) const;
  BOOL SetItem(int item, TCITEM* info);
  int GetCurSel() const;
  int SetCurSel(int item);
  BOOL GetItemRect(int item, RECT* rect) const;
  void AdjustRect(BOOL larger, RECT* rect);
  // TCS_OWNERDRAWFIXED tabs, when the dialog passes WM_DRAWITEM on (CDialog does).
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
};

class CScrollBar : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetScrollPos() const;
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  void GetScrollRange(int* minimum, int* maximum) const;
  void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
  BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
};

// An owner-drawn push button showing one of four images: up, down (pressed), focused and
// disabled. Missing down, focus or disabled images fall back to the up image. The button must
// have BS_OWNERDRAW; its dialog passes WM_DRAWITEM on to DrawItem.
class CBitmapButton : public CButton {
 public:
  // Takes the images (the button owns them from then on); the up image is required.
  BOOL LoadBitmaps(HBITMAP up, HBITMAP down = nullptr, HBITMAP focus = nullptr, HBITMAP disabled = nullptr);
  // The same from the bitmaps of the dialog resources (SetDialogResources) by number; 0: none.
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  void SizeToContent();  // the button takes the up image's size
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  ~CBitmapButton() override;

 private:
  void Release();
  HBITMAP m_images[4] = {};
};

}  // inline namespace marvek_platform

// ---- up-down control (spin button) ----
// Two arrow buttons, one above the other or (UDS_HORZ) side by side, stepping a position within a
// range (upper below lower is allowed: the arrows then step the other way). A click or, with
// UDS_ARROWKEYS, an arrow key moves the position by one (UDS_WRAP wraps at the ends, otherwise
// the position stays) and tells the parent WM_VSCROLL or WM_HSCROLL with SB_THUMBPOSITION and the
// new position; the button's release and each key end with SB_ENDSCROLL. UDS_SETBUDDYINT writes
// the position into the buddy window's text.
inline constexpr const char16_t* UPDOWN_CLASS = u"msctls_updown32";
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr UINT UDM_SETRANGE = WM_USER + 101;    // lParam MAKELONG(upper, lower)
constexpr UINT UDM_GETRANGE = WM_USER + 102;    // MAKELONG(upper, lower)
constexpr UINT UDM_SETPOS = WM_USER + 103;      // lParam the position; the one before
constexpr UINT UDM_GETPOS = WM_USER + 104;      // MAKELONG(position, error)
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam lower, lParam upper
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // wParam, lParam: int* lower, upper
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;    // lParam: BOOL* error (the position out of range)

inline namespace marvek_platform {

class CSpinButtonCtrl : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper);
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const;
  int SetPos(int position);
  // The position in the low word, nonzero in the high word when it is out of the range.
  DWORD GetPos() const;
  int GetPos32(BOOL* error = nullptr) const;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
};

}  // inline namespace marvek_platform

// ---- status window ----
// A bar along the bottom of its parent: parts of text side by side (one part filling the bar
// unless SB_SETPARTS divides it), or in simple mode one text across the whole bar; the parts keep
// their texts while it is simple. The parent sends it WM_SIZE whenever its own size changes and
// the bar lays itself out again (its height from its font). SBARS_SIZEGRIP draws the grip at the
// right end.
inline constexpr const char16_t* STATUSCLASSNAME = u"msctls_statusbar32";
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
constexpr UINT SB_SETTEXT = WM_USER + 11;
constexpr UINT SB_GETTEXT = WM_USER + 13;          // MAKELONG(length, type)
constexpr UINT SB_GETTEXTLENGTH = WM_USER + 12;    // MAKELONG(length, type)
constexpr UINT SB_SETPARTS = WM_USER + 4;          // wParam parts, lParam right edges (-1: to the end)
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_SIMPLE = WM_USER + 9;            // wParam TRUE: simple mode
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;
constexpr UINT SB_SIMPLEID = 0x00FF;               // the part number of the simple text

inline namespace marvek_platform {
// A status window with `text` in its first part, `id` its control id, laid out at once.
HWND CreateStatusWindow(LONG style, LPCWSTR text, HWND parent, UINT id);
}  // inline namespace marvek_platform
