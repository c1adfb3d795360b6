// The C++ wrappers of the common controls and the bitmap button.

#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {
// Gives control objects typed methods by packing their arguments into a window message, sending it
// and casting the answer back. Item texts, positions, checks and selections live in the control's
// window, so a wrapper needs an attached or created window before its calls mean anything; the
// create methods here go through one helper. Image lists and bitmap buttons differ: they own GDI
// handles, release them before taking new ones and again on destruction. The list view also keeps
// two member wrappers, for its header and its in-place editor, which are re-attached whenever the
// control reports a different handle.
BOOL CreateCommon(CWnd& wnd, LPCWSTR className, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The window class has to be registered before CreateEx can name it, so this stays ahead of the
  // creation.
  marvek::ui::RegisterStandardControls();
  // WS_CHILD is added here, so callers pass only the control's own styles; the window text starts
  // empty.
  return wnd.CreateEx(0, className, u"", style | WS_CHILD, rect, parent, id);
}

// Going through c_str() ends the string at the first null character, so the unused zeros of a
// fixed-size buffer don't end up in the result.
CString Text(const std::u16string& buffer) { return CString(buffer.c_str()); }
}  // namespace

inline namespace marvek_platform {

// ---- image list ----
CImageList::~CImageList() { DeleteImageList(); }
// Can be called again on a list in use: the old images are destroyed first. If creation fails the
// object is left empty, with a null handle.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}
// Returns FALSE when there was nothing to destroy.
BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  ImageList_Destroy(m_hImageList);
  // Clearing the handle keeps the destructor, or a later Create, from destroying the same list
  // twice.
  m_hImageList = nullptr;
  return TRUE;
}
int CImageList::Add(HBITMAP image, HBITMAP mask) { return ImageList_Add(m_hImageList, image, mask); }
// The colour overload: pixels of this colour become the transparent ones, where the overload above
// takes a separate mask bitmap.
int CImageList::Add(HBITMAP image, COLORREF mask) { return ImageList_AddMasked(m_hImageList, image, mask); }
int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::Draw(CDC* dc, int image, POINT p, UINT style) {
  // A null dc gives FALSE before anything is dereferenced.
  return dc && ImageList_Draw(m_hImageList, image, dc->GetSafeHdc(), p.x, p.y, style);
}

// ---- header ----
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
// The caller sets item->mask first to say which fields it wants; for text it also supplies pszText
// and cchTextMax.
BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
  return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CHeaderCtrl::SetItem(int index, HDITEM* item) {
  return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CHeaderCtrl::GetItemRect(int index, RECT* rect) const {
  return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

// ---- list view ----
BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(*this, WC_LISTVIEW, style, rect, parent, id);
}
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
  // The wParam mask of 0 means that all extended styles are replaced, not just the ones given. To
  // add one, combine it with GetExtendedStyle() first.
  return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
// Only the handle goes to the control. The CImageList still destroys it in its own destructor, so
// the object has to live as long as the control draws from it.
CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
  SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr));
  return nullptr;  // the previous list is known by handle only (GetImageList)
}
HIMAGELIST CListCtrl::GetImageList(int kind) const {
  return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
}
int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem) {
  LVCOLUMN info{};
  // Negative width or subItem, the defaults, leave their flag out, so the control ignores those
  // fields. With neither, the mask is 0x4 | 0x1 = 0x5; with width 80 and subItem 1 it is 0xF.
  info.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
  info.fmt = format;
  info.cx = width;
  info.pszText = const_cast<LPWSTR>(heading ? heading : u"");
  info.iSubItem = subItem;
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}
BOOL CListCtrl::DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }
BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const {
  return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}
BOOL CListCtrl::SetColumn(int column, const LVCOLUMN* info) {
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}
int CListCtrl::GetColumnWidth(int column) const {
  return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}
BOOL CListCtrl::SetColumnWidth(int column, int width) {
  return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
}
// The returned pointer is to a member of this list: the caller must not delete it, and it is gone
// when the list object is.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  if (!header) return nullptr;
  if (m_headerWrapper.m_hWnd != header) {
    // The wrapper lets go of the earlier header before it takes the new one, as it stands for one
    // window at a time.
    m_headerWrapper.Detach();
    m_headerWrapper.Attach(header);
  }
  return &m_headerWrapper;
}
int CListCtrl::InsertItem(int item, LPCWSTR text, int image) {
  LVITEM info{};
  // A negative image means no image is set. As I_IMAGECALLBACK is also -1, an item whose image is
  // asked for later has to be inserted through the LVITEM overload.
  info.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
  info.iItem = item;
  info.pszText = const_cast<LPWSTR>(text);
  info.iImage = image;
  return InsertItem(&info);
}
int CListCtrl::InsertItem(const LVITEM* item) {
  return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
void CListCtrl::SetItemCountEx(int count) { SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)); }
BOOL CListCtrl::GetItem(LVITEM* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CListCtrl::SetItem(const LVITEM* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
CString CListCtrl::GetItemText(int item, int subItem) const {
  // Room for 260 characters, the terminating null included. The zero fill makes the result an
  // empty string if the control writes nothing.
  std::u16string buffer(260, u'\0');
  LVITEM info{};
  info.iSubItem = subItem;
  info.pszText = buffer.data();
  info.cchTextMax = static_cast<int>(buffer.size());
  SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
  return Text(buffer);
}
BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
  LVITEM info{};
  info.iSubItem = subItem;
  info.pszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}
DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEM info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  // 0 comes back both for a failed lookup and for an item whose stored value is 0, so callers that
  // must tell them apart need GetItem.
  return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEM info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  info.lParam = static_cast<LPARAM>(data);
  return SetItem(&info);
}
UINT CListCtrl::GetItemState(int item, UINT mask) const {
  return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
}
// Only the bits in mask change. State 0 with mask LVIS_SELECTED deselects the item and leaves its
// focus and check mark alone.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM info{};
  info.state = state;
  info.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}
BOOL CListCtrl::GetCheck(int item) const {
  // The state image number sits in bits 12-15: 1 is an empty box, 2 a ticked one. State 0x2000
  // gives 2, so TRUE; 0x1000 gives 1 and an item without a box gives 0, both FALSE.
  return (GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2;
}
BOOL CListCtrl::SetCheck(int item, BOOL check) {
  // The reverse of GetCheck: ticked becomes 0x2000, unticked 0x1000. The mask keeps selection and
  // focus untouched.
  return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}
int CListCtrl::GetNextItem(int start, UINT flags) const {
  return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
int CListCtrl::GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
  if (!rect) return FALSE;
  // The rectangle carries input too: the control reads the wanted part (LVIR_BOUNDS, LVIR_ICON or
  // LVIR_LABEL) from left before overwriting it. This write is why null is turned away above.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}
BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, RECT& rect) const {
  // Both inputs travel in the rectangle, the column in top and the wanted part in left, so
  // whatever the caller had there is lost.
  rect.top = subItem;
  rect.left = code;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect)));
}
int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  LVHITTESTINFO info{};
  info.pt = point;
  const int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The flags tell which part of the item was hit, such as its icon, label or state image (LVHT_
  // values).
  if (flags) *flags = info.flags;
  return item;
}
// The caller fills in info->pt; the control writes the item, column and flags it found into the
// same structure.
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
  return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
  return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOK));
}
BOOL CListCtrl::Scroll(CSize size) {
  return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
BOOL CListCtrl::Update(int item) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(item))); }
BOOL CListCtrl::RedrawItems(int first, int last) {
  return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
}
CEdit* CListCtrl::EditLabel(int item) {
  SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(item));
  // Asked after the message, once the control has had its chance to open the editor; null when it
  // reports none.
  return GetEditControl();
}
CEdit* CListCtrl::GetEditControl() const {
  HWND editor = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL));
  if (m_editor.m_hWnd != editor) {
    // Done even when there is no editor now, so that the wrapper doesn't keep the handle of one
    // that has closed.
    m_editor.Detach();
    if (editor) m_editor.Attach(editor);
  }
  return editor ? &m_editor : nullptr;
}
// Draws nothing by itself; a derived class overrides it to paint owner-drawn rows.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// ---- tab control ----
int CListCtrl::GetStringWidth(LPCWSTR text) const {
  return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text)));
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(*this, UPDOWN_CLASS, style, rect, parent, id);
}
void CSpinButtonCtrl::SetRange(short lower, short upper) {
  // The upper limit goes in the low word and the lower in the high word. For -5 to 5 that is
  // 0xFFFB0005; the WORD casts keep the sign bits of -5 out of the other half.
  SendMessage(UDM_SETRANGE, 0, MAKELONG(static_cast<WORD>(upper), static_cast<WORD>(lower)));
}
void CSpinButtonCtrl::SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, lower, upper); }
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
// Sets a full 32-bit position, while GetPos has only 16 bits for it: the low word of 70000 is
// 4464. Use GetPos32 for ranges beyond 16 bits.
int CSpinButtonCtrl::SetPos(int position) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, position)); }
DWORD CSpinButtonCtrl::GetPos() const { return static_cast<DWORD>(SendMessage(UDM_GETPOS)); }
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
  return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(*this, WC_TABCONTROL, style, rect, parent, id);
}
LONG CTabCtrl::InsertItem(int item, LPCWSTR text) {
  TCITEM info{};
  // Only the text is marked valid; an image or lParam for the tab has to be given with SetItem
  // afterwards.
  info.mask = TCIF_TEXT;
  info.pszText = const_cast<LPWSTR>(text ? text : u"");
  return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}
BOOL CTabCtrl::DeleteItem(int item) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(item))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int item, TCITEM* info) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(info)));
}
BOOL CTabCtrl::SetItem(int item, TCITEM* info) {
  return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(info)));
}
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int item) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(item))); }
BOOL CTabCtrl::GetItemRect(int item, RECT* rect) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}
// Changes rect in place: FALSE turns the control's rectangle into the page area inside it, TRUE
// turns a page area into the control rectangle it needs.
void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) {
  SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect));
}
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// ---- scroll bar ----
BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(*this, u"ScrollBar", style, rect, parent, id);
}
// The leading :: matters here and in the methods below: without it the name would find the member
// function itself instead of the free one. SB_CTL says that m_hWnd is the bar, not a window that
// has bars.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
void CScrollBar::GetScrollRange(int* minimum, int* maximum) const {
  SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
}
void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL redraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
}
BOOL CScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw) {
  ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
  // The position returned by the free function is not passed on; the result is TRUE for every
  // call.
  return TRUE;
}
BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
  if (!info) return FALSE;
  // The mask argument replaces whatever fMask the caller had set; by default all values are asked
  // for.
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

// ---- bitmap button ----
CBitmapButton::~CBitmapButton() { Release(); }

void CBitmapButton::Release() {
  for (HBITMAP& image : m_images) {
    if (image) DeleteObject(image);
    // An emptied slot makes a second Release harmless, which LoadBitmaps followed by the
    // destructor relies on.
    image = nullptr;
  }
}

// The old images are deleted before the new ones are stored, so don't pass a bitmap the button
// already holds, nor one bitmap for two slots: each slot is deleted on its own.
BOOL CBitmapButton::LoadBitmaps(HBITMAP up, HBITMAP down, HBITMAP focus, HBITMAP disabled) {
  Release();
  m_images[0] = up;
  m_images[1] = down;
  m_images[2] = focus;
  m_images[3] = disabled;
  // Images may be loaded before the window exists; there is nothing to repaint then.
  if (m_hWnd) Invalidate();
  return up != nullptr;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  const marvek::LanguageFile* file = marvek::ui::DialogResources();
  // Number 0 or no resource file gives a null image. Without the file all four are null, so the
  // call drops the old images and returns FALSE.
  auto load = [file](UINT id) { return file && id ? marvek::ui::LoadBundleBitmap(*file, id) : nullptr; };
  return LoadBitmaps(load(up), load(down), load(focus), load(disabled));
}

void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  if (!m_hWnd || !m_images[0] || !GetObject(m_images[0], sizeof bm, &bm)) return;
  // The zero position and the null window are ignored because of SWP_NOMOVE and SWP_NOZORDER; only
  // the size changes.
  SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || !m_images[0]) return;
  HBITMAP image = m_images[0];
  // Disabled wins over pressed, and pressed over focused. A state whose image is missing falls
  // through to the next test: a pressed, focused button with no down image shows the focus image
  // if it has one, otherwise the up image.
  if ((item->itemState & ODS_DISABLED) && m_images[3]) image = m_images[3];
  else if ((item->itemState & ODS_SELECTED) && m_images[1]) image = m_images[1];
  else if ((item->itemState & ODS_FOCUS) && m_images[2]) image = m_images[2];
  BITMAP bm{};
  if (!GetObject(image, sizeof bm, &bm)) return;
  HDC memory = CreateCompatibleDC(item->hDC);
  HGDIOBJ old = SelectObject(memory, image);
  // Copied at its own size from the top left corner, without stretching, so an item larger than
  // the image keeps an area this doesn't paint.
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  // The bitmap has to be out of the memory DC before that is deleted, as GDI doesn't delete a
  // bitmap still selected into a DC and Release must be able to.
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // inline namespace marvek_platform
