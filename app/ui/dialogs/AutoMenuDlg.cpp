/*
 * Lays out, draws and runs menus of numbered items. Layout measures the prompt, footer and items
 * and stores their rectangles, which Draw paints and TapAt searches, so it has to run again
 * whenever the texts or the size change. A tap or a digit goes through SelectByNumber, which
 * flashes the item, to Choose, which keeps the result in m_selection and posts the OK key's
 * command; the caller then collects it once with TakeSelection. The later classes add a second
 * page or shrink the window to its content.
 */
#include "app/ui/dialogs/AutoMenuDlg.h"

#include <algorithm>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedResources.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/core/Clock.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr int kMenuFont = 3;
constexpr int kNumberFont = 6;
// Room for the number at the left of an item: its circle is 21 pixels wide and the text starts 31
// in.
constexpr int kNumberColumn = 31;
// A framed item's frame stands 3 pixels inside the item and takes a line above and below its
// text: the item is this much taller than its text, so that no letter runs into the frame.
constexpr int kFrameRoom = 5;
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kLightGrey = RGB(224, 224, 224);
constexpr COLORREF kDisabledText = RGB(96, 96, 96);

// Without a bitmap all the sizes are 0, so callers can add the width or compare the height without
// asking first.
BITMAP BitmapInfo(HBITMAP bitmap) {
  BITMAP bm{};
  if (bitmap) ::GetObject(bitmap, sizeof(bm), &bm);
  return bm;
}

// Measures `text` wrapped into `r` (the program's own wrapping where the code page needs it, which
// also breaks the text itself); `r` becomes the measured rectangle.
void MeasureWrapped(CDC& dc, RECT& r, CString& text, bool wordBreak) {
  if (wordBreak && marvek::ui::NeedsCustomTextWrap()) {
    WrapTextToWidth(r, dc.GetSafeHdc(), DT_CALCRECT | DT_WORDBREAK, text);
    return;
  }
  // DT_CALCRECT draws nothing: it moves the right and bottom edges of `r` to fit the text and
  // leaves its top left corner alone.
  DrawTextNoPrefix(DT_CALCRECT | (wordBreak ? DT_WORDBREAK : 0), dc.GetSafeHdc(), text, &r);
}

}  // namespace

void AddMenuItem(std::vector<CFSCorvaneMenuItem>& items, const CString& text, bool enabled) {
  items.push_back(CFSCorvaneMenuItem{text, static_cast<BYTE>(enabled ? 1 : 0), nullptr, 0});
}

void ClearMenuItems(std::vector<CFSCorvaneMenuItem>& items) { items.clear(); }

CFSAutoMenuDlg::CFSAutoMenuDlg(CWnd* parent, bool blankBackground)
    : CFSDialog(kTemplateId, parent, blankBackground), m_menuFont(marvek::ui::AppFont(kMenuFont)) {
  // A choice closes the menu by itself, so no OK key is shown. Its command is still the one Choose
  // posts.
  GetKeyBar()->HideOkKey();
}

CFSAutoMenuDlg::~CFSAutoMenuDlg() = default;

void CFSAutoMenuDlg::AddItem(CString text, bool enabled, HBITMAP image, int value) {
  CItem item;
  item.text = text;
  item.enabled = enabled ? 1 : 0;
  item.image = image;
  item.value = value;
  // The text "BLANK" makes a spacer that takes room but no number: "A", "BLANK", "B" are numbered
  // 1, -1, 2. Number -1 marks it as neither drawn nor selectable.
  item.number = text == u"BLANK" ? -1 : m_nextNumber++;
  m_items.push_back(item);
}

void CFSAutoMenuDlg::SetItems(const std::vector<CFSCorvaneMenuItem>& items) {
  // Numbering starts again at 1, whatever SetNextNumber had set before.
  m_nextNumber = 1;
  m_items.clear();
  for (const CFSCorvaneMenuItem& item : items) AddItem(item.text, item.enabled != 0, item.image, item.value);
  // Before the window exists there is nothing to measure with; OnInitDialog makes the first layout
  // then.
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}

void CFSAutoMenuDlg::SetPrompt(const CString& prompt) {
  m_prompt = prompt;
  if (GetSafeHwnd()) Layout();
}

// `n` is the place in the list from 1, spacers included, and not the number shown: with "A",
// "BLANK", "B", 3 changes "B", which shows 2. The item also becomes enabled and loses its picture,
// but keeps its number and value. A place outside the list is ignored.
void CFSAutoMenuDlg::SetItemText(int n, const CString& text) {
  if (n < 1 || n > static_cast<int>(m_items.size())) return;
  CItem& item = m_items[static_cast<std::size_t>(n - 1)];
  item.text = text;
  item.enabled = 1;
  item.image = nullptr;
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}

// Hands the choice over once: a second call gives -1 until something is chosen again.
int CFSAutoMenuDlg::TakeSelection() {
  const int selection = m_selection;
  m_selection = -1;
  return selection;
}

RECT CFSAutoMenuDlg::MenuArea() const {
  RECT area{};
  GetContentRect(&area);
  ::InflateRect(&area, -m_marginX, -m_marginY);
  return area;
}

// Works from the outside in: the prompt at the top, the footer at the bottom, then the items in
// what lies between. It needs the window's device context and font, so without a window it does
// nothing.
void CFSAutoMenuDlg::Layout() {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  CFont* before = dc.SelectObject(m_menuFont);
  const RECT area = MenuArea();
  m_itemArea = area;

  if (!m_prompt.IsEmpty()) {
    m_promptRect = area;
    MeasureWrapped(dc, m_promptRect, m_prompt, m_wordWrap != 0);
    m_promptRect.bottom += marvek::ui::IsCjkCodePage() ? 2 : 5;
    ::OffsetRect(&m_promptRect, 0, -1);
  } else {
    m_promptRect = RECT{area.left, area.top, area.right, area.top};
  }
  if (!m_footer.IsEmpty()) {
    RECT measured = area;
    MeasureWrapped(dc, measured, m_footer, true);
    const int h = measured.bottom - measured.top;
    // The footer is measured from the top but placed at the bottom, its height plus 5 pixels above
    // the edge.
    m_footerRect = RECT{area.left, area.bottom - (h + 5), area.right, area.bottom};
  } else {
    m_footerRect = RECT{area.left, area.bottom, area.right, area.bottom};
  }

  m_widestWidth = 0;
  std::vector<int> contentHeights;  // each item's text or picture
  for (CItem& item : m_items) {
    const BITMAP bm = BitmapInfo(item.image);
    // The text starts after the number column and, with a picture, after its width and 6 pixels
    // more. The number column is reserved even in a menu without numbers.
    RECT box{area.left + kNumberColumn + (item.image ? bm.bmWidth + 6 : 0), 0, area.right, 0};
    MeasureWrapped(dc, box, item.text, true);
    contentHeights.push_back(std::max(static_cast<int>(box.bottom - box.top), static_cast<int>(bm.bmHeight)));
    // Framed items run the full width so that their frames line up; others are as wide as their
    // text, which also limits where a tap counts.
    item.width = m_framed ? area.right - area.left : box.right - area.left;
    m_widestWidth = std::max(m_widestWidth, item.width);
  }
  const int count = static_cast<int>(m_items.size());
  // The items keep their least height unless a long prompt leaves too little room: then the
  // least height shrinks (not below an item's own text, with its frame's room while that fits)
  // until every item fits above the footer.
  const int room = m_footerRect.top - m_promptRect.bottom - count;  // a gap of 1 at least each
  // The first pass keeps the frame's room, the second gives it up; without frames both are alike.
  // With a least height of 40, three one-line items need 120; if `room` is 100, the least height
  // falls to 33, where 99 fits.
  for (const int frameRoom : {m_framed ? kFrameRoom : 0, 0}) {
    for (int least = m_minItemHeight; least >= 0; --least) {
      m_totalHeight = 0;
      for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_items[i].height = std::max(contentHeights[i] + frameRoom, least);
        m_totalHeight += m_items[i].height;
      }
      if (m_totalHeight <= room) break;
    }
    // If even the bare contents don't fit, the loops end with each item at its content's height
    // and the list runs on past the footer.
    if (m_totalHeight <= room) break;
  }
  if (count > 0) {
    // Shares out what is left, within limits: 31 spare pixels for three items give 10 each, or 4
    // when framed. The gap is at least 1, the pixel per item `room` was reduced by. An empty menu
    // skips this, as it would divide by 0.
    m_gap = (m_footerRect.top - m_promptRect.bottom - m_totalHeight) / count;
    m_gap = std::clamp(m_gap, 1, m_framed ? 4 : 10);
  }
  int y = m_promptRect.bottom;
  for (CItem& item : m_items) {
    // The gap belongs to the item above it, so the rectangles touch and a tap between two items
    // still hits one. DrawItem takes the gap off again.
    item.rect = RECT{area.left, y, area.left + item.width, y + item.height + m_gap};
    y += item.height + m_gap;
  }
  dc.SelectObject(before);
}

// Draws one item with the caller's font. The text is placed first, as the frame, the number's
// circle and the picture are all lined up on its middle.
void CFSAutoMenuDlg::DrawItem(CDC* dc, const CItem& item, bool highlighted) {
  if (item.number == -1) return;
  const BITMAP bm = BitmapInfo(item.image);
  // The Chinese code pages 936 and 950 move the text down by 1 pixel, the others by 2.
  const unsigned codePage = marvek::ProgramCodePage();
  RECT textBox = item.rect;
  textBox.left += m_numbered ? kNumberColumn : 10;
  textBox.bottom -= m_gap;
  ::OffsetRect(&textBox, 0, codePage == 936 || codePage == 950 ? 1 : 2);
  if (item.image) textBox.left += bm.bmWidth + 6;
  // Measuring may put line breaks into the text, so it is done on a copy and the item keeps its
  // own.
  CString text = item.text;
  RECT measured = textBox;
  MeasureWrapped(*dc, measured, text, true);
  const int available = textBox.bottom - textBox.top, needed = measured.bottom - measured.top;
  // Text lower than its box is centred in it: 14 pixels in 33 start 9 further down. Taller text
  // stays at the top of the box.
  if (needed < available) {
    textBox.top += (available - needed) / 2;
    textBox.bottom = textBox.top + needed;
  }
  const int centre = (textBox.top + textBox.bottom) / 2;

  if (m_framed) {
    const int height = item.height - 3;
    int top = item.rect.top;
    // The frame moves to the text's middle when it is more than a pixel off. An item at 100, 33
    // high, has a frame 30 high around 115; text 14 high is centred at 118, so the frame runs from
    // 103 to 133.
    if (std::abs(top + height / 2 - centre) > 1) top = centre - height / 2;
    // Starts 3 pixels to the right of the number's circle, or 3 inside the item without numbers,
    // and leaves a picture outside the frame.
    const int left = item.rect.left + (m_numbered ? 24 : 3) + (item.image ? bm.bmWidth + 6 : 0);
    CBrush brush(highlighted ? RGB(0, 0, 0) : item.enabled ? kCyan : kLightGrey);
    CBrush* brushBefore = dc->SelectObject(&brush);
    // The corner ellipse is as high as the frame, which makes the two ends fully round.
    dc->RoundRect(left, top, item.rect.right, top + height, 20, height);
    // The old brush goes back before `brush` is destroyed, as GDI can't delete an object that is
    // still selected.
    dc->SelectObject(brushBefore);
  }
  const int mode = dc->SetBkMode(TRANSPARENT);
  COLORREF colour = dc->SetTextColor(highlighted ? RGB(255, 255, 255) : item.enabled ? RGB(0, 0, 0) : kDisabledText);
  DrawTextNoPrefix(DT_WORDBREAK, dc->GetSafeHdc(), text, &textBox);
  if (m_numbered) {
    CBrush brush(highlighted ? RGB(0, 0, 0) : item.enabled ? kYellow : kLightGrey);
    CBrush* brushBefore = dc->SelectObject(&brush);
    // 21 by 21 pixels around the middle of the text, from 10 above it to 11 below.
    RECT circle{item.rect.left, centre - 10, item.rect.left + 21, centre + 11};
    dc->Ellipse(&circle);
    dc->SelectObject(brushBefore);
    CFont* fontBefore = dc->SelectObject(marvek::ui::AppFont(kNumberFont));
    dc->SetTextColor(highlighted ? RGB(255, 255, 255) : item.enabled ? RGB(0, 0, 0) : kDisabledText);
    CString number;
    number.Format(u"%d", item.number);
    DrawTextNoPrefix(DT_CENTER | DT_VCENTER | DT_SINGLELINE, dc->GetSafeHdc(), number, &circle);
    dc->SelectObject(fontBefore);
  }
  dc->SetTextColor(colour);
  dc->SetBkMode(mode);
  if (item.image) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    HGDIOBJ old = memory.SelectObject(item.image);
    dc->BitBlt(item.rect.left + 29, centre - bm.bmHeight / 2, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    // The old bitmap goes back first, which frees the item's picture to be selected again at the
    // next drawing.
    memory.SelectObject(old);
  }
}

void CFSAutoMenuDlg::Draw(CDC* dc) {
  CFont* before = dc->SelectObject(m_menuFont);
  const int mode = dc->SetBkMode(TRANSPARENT);
  const COLORREF colour = dc->SetTextColor(RGB(0, 0, 0));
  const UINT wrap = m_wordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  // DrawTextNoPrefix gets the address of the rectangle, so copies are passed and the layout stays
  // as it was.
  RECT prompt = m_promptRect, footer = m_footerRect;
  if (!m_prompt.IsEmpty()) DrawTextNoPrefix(wrap, dc->GetSafeHdc(), m_prompt, &prompt);
  if (!m_footer.IsEmpty()) DrawTextNoPrefix(wrap, dc->GetSafeHdc(), m_footer, &footer);
  // 0 means that there is no Enter item. The test for it matters because a menu may number its
  // first item 0, which would otherwise be drawn highlighted.
  for (const CItem& item : m_items) DrawItem(dc, item, m_enterItem != 0 && item.number == m_enterItem);
  dc->SetTextColor(colour);
  dc->SetBkMode(mode);
  dc->SelectObject(before);
}

// Returns the number if it can be chosen, otherwise -1: no such item, a spacer or a disabled one.
// A valid choice stores the item's value and is shown highlighted for 75 milliseconds, during
// which the thread waits.
int CFSAutoMenuDlg::SelectByNumber(int number) {
  const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const CItem& i) { return i.number == number; });
  if (it == m_items.end() || it->number == -1 || !it->enabled) return -1;
  m_chosenValue = it->value;
  if (GetSafeHwnd()) {
    {
      CClientDC dc(this);
      CFont* before = dc.SelectObject(m_menuFont);
      DrawItem(&dc, *it, true);
      dc.SelectObject(before);
    }
    Sleep(75);
    CClientDC dc(this);
    CFont* before = dc.SelectObject(m_menuFont);
    DrawItem(&dc, *it, false);
    dc.SelectObject(before);
  }
  return number;
}

// A failed choice is stored too, so -1 replaces an earlier selection and nothing is posted. The
// command is posted, not sent, so the tap or key is dealt with before the dialog closes.
void CFSAutoMenuDlg::Choose(int selection) {
  m_selection = selection;
  if (selection != -1) PostMessage(WM_COMMAND, GetKeyBar()->m_pOkKey->m_commandId, 0);
}

bool CFSAutoMenuDlg::TapAt(POINT point) {
  for (const CItem& item : m_items) {
    // Spacers are passed over. A disabled item is found, but SelectByNumber refuses it and the tap
    // counts as not used.
    if (item.number == -1 || !::PtInRect(&item.rect, point)) continue;
    Choose(SelectByNumber(item.number));
    return m_selection != -1;
  }
  return false;
}

bool CFSAutoMenuDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  // One digit is one choice, so items numbered 10 and up can be reached by tapping only. '0' finds
  // an item in menus whose numbering starts at 0.
  if (key >= '0' && key <= '9') {
    Choose(SelectByNumber(static_cast<int>(key - '0')));
    return m_selection != -1;
  }
  if (key == VK_RETURN && m_enterItem != 0) {
    Choose(SelectByNumber(m_enterItem));
    // Enter is used up even when its item is disabled, so it doesn't go on to the base dialog.
    return true;
  }
  return CFSDialog::OnKey(key, repeat, flags);
}

BOOL CFSAutoMenuDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  RECT client{};
  GetClientRect(&client);
  // The base class has set up the dialog by now, so the sizes are known and the first Layout can
  // measure.
  m_width = client.right;
  m_height = GetContentHeight();
  // A menu given no title text keeps the caption its dialog was given.
  if (!m_title.IsEmpty() || m_caption.IsEmpty()) SetTitle(m_title);
  Layout();
  return TRUE;
}

void CFSAutoMenuDlg::OnPaint() {
  CPaintDC dc(this);
  Draw(&dc);
}

// Paints the whole client white and reports it as erased. Draw writes its text transparently, so
// old text would show through without this.
BOOL CFSAutoMenuDlg::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  dc->FillSolidRect(&client, RGB(255, 255, 255));
  return TRUE;
}

LRESULT CFSAutoMenuDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    // The second of two quick taps arrives as a double click and not as a button press; treating
    // both alike keeps it from being lost.
    case WM_LBUTTONDBLCLK:
      TapAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SIZE: {
      // The rectangles depend on the window's size, so they are worked out before the base class
      // handles the change.
      Layout();
      return CFSDialog::WindowProc(message, wParam, lParam);
    }
    default: return CFSDialog::WindowProc(message, wParam, lParam);
  }
}

void AddItemById(CFSAutoMenuDlg* dialog, int textId, bool enabled, HBITMAP image, int value) {
  dialog->AddItem(LoadResString(static_cast<unsigned>(textId)), enabled, image, value);
}

void SetTitleById(CFSAutoMenuDlg* dialog, int textId) {
  dialog->SetTitleText(LoadResString(static_cast<unsigned>(textId)));
}

void SetPromptById(int textId, CFSAutoMenuDlg* dialog) {
  dialog->SetPrompt(LoadResString(static_cast<unsigned>(textId)));
}

// Shows a list of any length five entries at a time and returns the index chosen, or -1 for an
// empty list or a cancelled menu.
int PickFromList(int titleId, const CStringArray& list) {
  const int count = static_cast<int>(list.GetSize());
  if (count == 0) return -1;
  int start = 0;
  for (;;) {
    CFSAutoMenuDlg menu(nullptr, false);
    SetTitleById(&menu, titleId);
    menu.SetButtonStyle(false);
    // Numbering from 0 gives the step back the number 0 and the entries 1 to 5. The step back is
    // there on the first page too, but disabled, so the entries keep their numbers.
    menu.SetNextNumber(0);
    AddItemById(&menu, 5172, start > 0);
    for (int i = start; i < start + 5 && i < count; ++i) menu.AddItem(list[i], true);
    // Added when more entries follow; the page is then full, so this item gets the number 6 tested
    // below.
    if (start + 5 < count) AddItemById(&menu, 5031, true);
    if (menu.DoModal() != IDOK) return -1;
    const int selection = menu.TakeSelection();
    if (selection == 0) {
      start = std::max(start - 5, 0);
    } else if (selection == 6) {
      start += 5;
    } else {
      // Entry 1 is the one at `start`: on the second page, where start is 5, number 3 returns 5 +
      // 3 - 1 = 7.
      return start + selection - 1;
    }
  }
}

// ---- CFSExpandableAutoMenuDlg ----

CFSExpandableAutoMenuDlg::CFSExpandableAutoMenuDlg() : CFSAutoMenuDlg(nullptr, true) {
  GetKeyBar()->m_pOkKey->SetTextById(6444, TRUE);
}

void CFSExpandableAutoMenuDlg::AddItem(CString text, bool enabled, HBITMAP image, int value) {
  ++m_itemCount;
  // With 9 items a page, the 10th goes to page 1 and is numbered 1 again. Items beyond the second
  // page are counted but not kept, and a spacer uses up a place on its page, unlike in the plain
  // menu.
  const int page = (m_itemCount - 1) / m_itemsPerPage;
  if (page > 1) return;  // at most two pages
  CItem item;
  item.text = text;
  item.enabled = enabled ? 1 : 0;
  item.image = image;
  item.value = value;
  item.number = text == u"BLANK" ? -1 : (m_itemCount - 1) % m_itemsPerPage + 1;
  m_pages[page].push_back(item);
  if (page == 0)
    m_items.push_back(item);
  else
    GetKeyBar()->ShowOkKey();
}

void CFSExpandableAutoMenuDlg::SetItems(const std::vector<CFSCorvaneMenuItem>& items) {
  // The pages and the count are emptied before the base class adds the items again; otherwise the
  // new ones would be numbered after the old.
  m_pages[0].clear();
  m_pages[1].clear();
  m_itemCount = 0;
  m_currentPage = 0;
  CFSAutoMenuDlg::SetItems(items);
}

int CFSExpandableAutoMenuDlg::SelectByNumber(int number) {
  const int result = CFSAutoMenuDlg::SelectByNumber(number);
  // Turns the number on the page into one for the whole menu: 3 on the second page of 9 is 12. The
  // -1 is passed on as it is, or it would become 8 there.
  return result == -1 ? -1 : result + m_itemsPerPage * m_currentPage;
}

void CFSExpandableAutoMenuDlg::UpdateTitle() {
  // GetPageCount may include items that were not kept, so the count is held to the two pages there
  // are.
  const int pages = std::min(GetPageCount(), 2);
  if (pages < 2) {
    SetTitle(m_title);
    return;
  }
  CString title;
  title.Format(u"%s - %d / %d", m_title, m_currentPage + 1, pages);
  SetTitle(title);
}

BOOL CFSExpandableAutoMenuDlg::OnInitDialog() {
  CFSAutoMenuDlg::OnInitDialog();
  // Comes after the base class, which has just set the title without the page number.
  UpdateTitle();
  return TRUE;
}

// The OK command has two meanings here. Posted by Choose, with a selection, it closes the menu;
// from the key itself, without one, it turns to the other page.
void CFSExpandableAutoMenuDlg::OnOK() {
  if (m_selection != -1) {
    CFSAutoMenuDlg::OnOK();
    return;
  }
  const int last = std::min(GetPageCount(), 2) - 1;
  CFSKeyButton* ok = GetKeyBar()->m_pOkKey;
  // With two pages this goes back and forth: from 0 to 1 and from 1 to 0. With a single page
  // neither branch applies and the menu is just drawn again.
  if (m_currentPage != last) {
    ++m_currentPage;
    ok->SetTextById(m_currentPage != last ? 6444 : 5032, TRUE);
  } else if (m_currentPage != 0) {
    --m_currentPage;
    ok->SetTextById(m_currentPage == 0 ? 6444 : 5032, TRUE);
  }
  // Layout, drawing and taps all work on m_items, so the new page is copied there before the
  // layout.
  m_items = m_pages[m_currentPage];
  UpdateTitle();
  Layout();
  Invalidate(TRUE);
}

// ---- CFSAutoMenuPopupDlg ----

CFSAutoMenuPopupDlg::CFSAutoMenuPopupDlg() : CFSAutoMenuDlg(nullptr, false) {
  SetButtonStyle(false);
  SetTitleBar(nullptr);
}

// Sizes the window to the measured texts and centres it over its parent, or over the screen
// without one. Layout must have run, since the sizes come from its results.
void CFSAutoMenuPopupDlg::FitToContent(int extraWidth, int extraHeight) {
  if (CKeyBar* keys = GetKeyBar(); keys && keys->GetSafeHwnd()) keys->ShowWindow(SW_HIDE);
  const int promptWidth = m_prompt.IsEmpty() ? 0 : m_promptRect.right - m_promptRect.left;
  const int footerWidth = m_footer.IsEmpty() ? 0 : m_footerRect.right - m_footerRect.left;
  // Width and height are worked out before the window moves: a change of size runs Layout again
  // and replaces the figures they come from.
  const int width = std::max({promptWidth, footerWidth, m_widestWidth}) + extraWidth;
  const int height = (m_promptRect.bottom - m_promptRect.top) + 2 * m_marginY + m_totalHeight +
                     (m_footerRect.bottom - m_footerRect.top) + extraHeight;
  MoveWindow(0, 0, width, height);
  RECT around{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (CWnd* parent = GetParent()) parent->GetWindowRect(&around);
  // Half of what is left over goes to each side: a window 200 wide over a parent 320 wide starts
  // 60 from its left edge.
  MoveWindow(around.left + (around.right - around.left - width) / 2, around.top + (around.bottom - around.top - height) / 2,
             width, height);
}

// ---- CFSWarningPopupDlg ----

CFSWarningPopupDlg::CFSWarningPopupDlg() { SetKeepSize(); }

// Places the prompt alone, centred across the area; items and footer are not laid out. Text 200
// wide in an area from 10 to 310 starts at 60, and its box runs from 58 to 262.
void CFSWarningPopupDlg::Layout() {
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  CFont* before = dc.SelectObject(m_menuFont);
  const RECT area = MenuArea();
  if (m_prompt.IsEmpty()) {
    m_promptRect = RECT{area.left, area.top, area.right, area.top};
  } else {
    RECT measured = area;
    MeasureWrapped(dc, measured, m_prompt, m_wordWrap != 0);
    const int w = measured.right - measured.left;
    const int left = area.left + (area.right - area.left - w) / 2;
    m_promptRect = RECT{left - 2, measured.top - 1, left + w + 2, measured.bottom + (marvek::ui::IsCjkCodePage() ? 2 : 5) - 1};
  }
  dc.SelectObject(before);
}

void CFSWarningPopupDlg::Draw(CDC* dc) {
  CFont* before = dc->SelectObject(marvek::ui::AppFont(kMenuFont));
  const int mode = dc->SetBkMode(TRANSPARENT);
  RECT r = m_promptRect;
  DrawTextNoPrefix(DT_CENTER | (m_wordWrap ? DT_WORDBREAK : DT_SINGLELINE), dc->GetSafeHdc(), m_prompt, &r);
  dc->SetBkMode(mode);
  dc->SelectObject(before);
}

BOOL CFSWarningPopupDlg::OnInitDialog() {
  CFSAutoMenuDlg::OnInitDialog();
  // With no prompt there is nothing to fit around, so the window keeps its size.
  if (m_prompt.IsEmpty()) return TRUE;
  FitToContent(3 * m_marginX, 0);
  // The prompt was placed for the old size, so it is centred again in the fitted window.
  Layout();
  return TRUE;
}

bool CFSWarningPopupDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  // Both keys close with IDOK, so the caller can't tell them apart. Other keys go straight to
  // CFSDialog, which leaves out the menu's digits.
  if (key == VK_RETURN || key == VK_ESCAPE) {
    EndDialog(IDOK);
    return true;
  }
  return CFSDialog::OnKey(key, repeat, flags);
}

LRESULT CFSWarningPopupDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    RECT client{};
    GetClientRect(&client);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A tap anywhere in the window closes it.
    if (::PtInRect(&client, p))
      EndDialog(IDOK);
    else
      TapAt(p);
    return 0;
  }
  return CFSAutoMenuPopupDlg::WindowProc(message, wParam, lParam);
}

// ---- CFSNumKeyHelpPopup ----

CFSNumKeyHelpPopup::CFSNumKeyHelpPopup(bool withFirstItem) {
  if (withFirstItem) AddItemById(this, 5096, true);
  SetKeepSize();
}

BOOL CFSNumKeyHelpPopup::OnInitDialog() {
  CFSAutoMenuDlg::OnInitDialog();
  // The 30 extra pixels at the bottom hold the cancel line that Draw adds below the menu.
  FitToContent(4 * m_marginX, 30);
  Layout();
  return TRUE;
}

void CFSNumKeyHelpPopup::Draw(CDC* dc) {
  CFSAutoMenuDlg::Draw(dc);
  RECT client{};
  GetClientRect(&client);
  const int content = GetContentHeight();
  CFont* before = dc->SelectObject(m_menuFont);
  const COLORREF colour = dc->SetTextColor(RGB(0, 0, 0));
  const int mode = dc->SetBkMode(TRANSPARENT);
  marvek::ui::SharedZtBitmap(20539)->Draw(dc, client.right / 2 - 20, client.top + content + 15, TRUE, TRUE, 0.0);
  dc->TextOut(client.right / 2 + 2, client.top + content + 7, LoadResString(12005));
  // Everything from 4 pixels below the content on counts as the cancel line. The boundary is set
  // while drawing, so WindowProc uses the one from the last paint.
  m_cancelLine = client.top + content + 4;
  dc->SetBkMode(mode);
  dc->SetTextColor(colour);
  dc->SelectObject(before);
}

LRESULT CFSNumKeyHelpPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Above the line the tap goes to the items; from the line down it posts the cancel key's
    // command, as if that key had been pressed.
    if (p.y < m_cancelLine)
      TapAt(p);
    else
      PostMessage(WM_COMMAND, GetKeyBar()->m_pCancelKey->m_commandId, 0);
    return 0;
  }
  return CFSAutoMenuPopupDlg::WindowProc(message, wParam, lParam);
}
