#include "app/ui/dialogs/TextViewers.h"

#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedImages.h"
#include "app/ui/controls/ItemTextBox.h"
#include "common/files/WindowsFile.h"
#include "platform/core/Thread.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kTextId = 1136;
constexpr int kFirstPage = 1888, kPreviousPage = 1002, kNextPage = 1117, kLastPage = 1889;
constexpr int kPageButtons[] = {kFirstPage, kPreviousPage, kNextPage, kLastPage};
constexpr int kMaxPageLines = 99;
constexpr unsigned kCheckMarkBitmap = 14128;
constexpr int kDialogFont = 3;
std::atomic<bool> g_deferredKey{false};

BITMAP BitmapInfo(CBitmap* bitmap) {
  BITMAP bm{};
  if (bitmap && bitmap->GetSafeHandle()) bitmap->GetBitmap(&bm);
  return bm;
}

}  // namespace

// ---- data exchange of texts ----

void DDX_StringText(CDataExchange* dx, int id, CString& text) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    const int length = ::GetWindowTextLength(control);
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    ::GetWindowText(control, buffer.data(), length + 1);
    text = CString(buffer.c_str());
  } else {
    ::SetWindowText(control, text);
  }
}

void DDX_TrimmedText(CDataExchange* dx, int id, CString& text) {
  DDX_StringText(dx, id, text);
  if (dx->m_bSaveAndValidate) text.Trim();
}

namespace marvek::ui {
void SetDeferredKeyFlag(bool set) { g_deferredKey = set; }
bool DeferredKeyFlag() { return g_deferredKey; }
}  // namespace marvek::ui

// ---- CFSHelpTextDlg ----

CFSHelpTextDlg::CFSHelpTextDlg() : CFSDialog(kTemplateId, nullptr, true) {}

BOOL CFSHelpTextDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_textControl.SubclassDlgItem(kTextId, this);
  if (m_fit) {
    RECT r{};
    GetContentRect(&r);
    ::InflateRect(&r, -m_margin, -m_margin);
    m_textControl.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  m_textControl.SetText(m_text);
  return TRUE;
}

// ---- CFSReportTextDlg ----

CFSReportTextDlg::CFSReportTextDlg() : CFSDialog(kTemplateId, nullptr, true), m_box(std::make_unique<CItemTextBox>()) {}

CFSReportTextDlg::~CFSReportTextDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CFSReportTextDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  RECT client{};
  GetClientRect(&client);
  const int top = GetTitleBar() ? GetTitleBar()->m_height : 0;
  const int bottom = client.bottom - (m_keyBarFlag && GetKeyBar() ? GetKeyBar()->m_height : 0);
  m_box->Create(u"", WS_CHILD | WS_VISIBLE, RECT{10, top, client.right, bottom}, this, kBoxId);
  return TRUE;
}

void CFSReportTextDlg::RefreshReport() { m_box->Rebuild(); }

void CFSReportTextDlg::ResetReportScroll() { m_box->Rebuild(); }  // laid out again from the top

void CFSReportTextDlg::OnDestroy() {
  if (m_box->GetSafeHwnd()) m_box->DestroyWindow();
  CFSDialog::OnDestroy();
}

// ---- CFSViewTextDlg ----

CFSViewTextDlg::CFSViewTextDlg(CWnd* parent) : CFSDialog(kTemplateId, parent, true) {
  GetKeyBar()->HideOkKey();
  GetKeyBar()->m_pCancelKey->SetTextById(5027, FALSE);
}

CFSViewTextDlg::~CFSViewTextDlg() {
  if (m_worker) m_worker->Join();
}

void CFSViewTextDlg::AppendLine(const CString& line) {
  m_filling += line;
  m_filling += u"\r\n";
  ++m_lineCount;
}

void CFSViewTextDlg::ClosePage() {
  m_pages.Add(m_filling);
  m_filling.Empty();
  m_lineCount = 0;
}

void CFSViewTextDlg::ClosePageIfFull() {
  if (m_lineCount > kMaxPageLines) ClosePage();
}

void CFSViewTextDlg::ShowPage(int index) {
  if (index < 0 || index >= m_pages.GetSize()) return;
  m_currentPage = index;
  m_textControl.SetFocus();
  m_textControl.SetText(m_pages[index]);
  const int end = m_textControl.GetWindowTextLength();
  m_textControl.SetSel(end, end);
  const bool notFirst = index != 0;
  const bool notLast = index + 1 != m_pages.GetSize();
  for (int id : {kFirstPage, kPreviousPage})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(notFirst);
  for (int id : {kNextPage, kLastPage})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(notLast);
}

BOOL CFSViewTextDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_textControl.SubclassDlgItem(kTextId, this);
  m_textControl.SetFont(marvek::ui::AppFont(kDialogFont), TRUE);
  m_textControl.SetFocus();
  m_textControl.SetText(LoadResString(6737));
  // Symbols, not words: first, previous, next and last page.
  const char16_t* symbols[] = {u"|<", u"<", u">", u">|"};
  for (int i = 0; i < 4; ++i) {
    if (CWnd* button = GetDlgItem(kPageButtons[i])) {
      button->SetWindowText(symbols[i]);
      button->EnableWindow(FALSE);
    }
  }
  GetKeyBar()->m_pCancelKey->Disable();
  const HWND self = m_hWnd;
  m_worker = std::make_unique<marvek::Thread>("text viewer", [this, self] {
    marvek::DoWaitCursor(1);
    const bool filled = FillText();
    ClosePage();
    marvek::DoWaitCursor(-1);
    ::PostMessage(self, kMsgFilled, filled ? 1 : 0, 0);
  });
  return FALSE;
}

LRESULT CFSViewTextDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgFilled) {
    if (m_worker) m_worker->Join();
    m_filled = true;
    if (wParam == 1) {
      ShowPage(0);
      GetKeyBar()->m_pCancelKey->Enable();
    } else {
      EndDialog(IDOK);
    }
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

BOOL CFSViewTextDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kFirstPage: ShowPage(0); return TRUE;
    case kPreviousPage: ShowPage(m_currentPage - 1); return TRUE;
    case kNextPage: ShowPage(m_currentPage + 1); return TRUE;
    case kLastPage: ShowPage(static_cast<int>(m_pages.GetSize()) - 1); return TRUE;
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}

void CFSViewTextDlg::OnDestroy() {
  if (m_worker) m_worker->Join();  // the worker touches the pages until it posts
  CFSDialog::OnDestroy();
}

CFSViewWOInstructionsDlg::CFSViewWOInstructionsDlg(CWnd* parent) : CFSViewTextDlg(parent) {
  m_caption = LoadResString(5706);
}

void CFSViewWOInstructionsDlg::AddInstructions() {
  ClosePageIfFull();
  AddLine(LoadResString(5701));
  const CFSDocument* document = GetDocument();
  const CString notes = document ? document->GetNotesText() : CString();
  AddLine(notes.IsEmpty() ? LoadResString(5702) : notes);
  AddLine(CString());
}

bool CFSViewWOInstructionsDlg::FillText() {
  AddInstructions();
  return true;
}

CFSViewLogDlg::CFSViewLogDlg(CWnd* parent) : CFSViewWOInstructionsDlg(parent) { m_caption = LoadResString(5705); }

bool CFSViewLogDlg::FillText() {
  AddInstructions();
  AddLine(LoadResString(5703));
  const CFSDocument* document = GetDocument();
  AddReport(document ? document->GetReportPath() : CString());
  return true;
}

void CFSViewLogDlg::AddReport(const CString& path) {
  BufferedFile file;
  file.SetNulTerminated(false);
  if (path.IsEmpty() || !file.Open(path, WindowsFile::kRead | WindowsFile::kShareRead | WindowsFile::kShareWrite)) {
    AddLine(LoadResString(5704));
    AddLine(CString());
    return;
  }
  CString previousGroup;
  for (CString line; file.ReadString(line);) {
    CString rest = line;
    const int tab = line.Find(u'\t');
    if (tab >= 0) {
      const CString group = line.Left(tab);
      rest = line.Mid(tab + 1);
      if (group != previousGroup) {
        ClosePageIfFull();
        AddLine(group);
        AddLine(u"=======================");
        previousGroup = group;
      }
    } else {
      previousGroup.Empty();
    }
    const int valueTab = rest.Find(u'\t');
    if (valueTab >= 0)
      AddLine(rest.Left(valueTab) + u":  " + rest.Mid(valueTab + 1));
    else
      AddLine(rest);
  }
  file.Close();
  AddLine(CString());
}

// ---- CFSEnterItemDlg ----

CFSEnterItemDlg::CFSEnterItemDlg(CWnd* parent) : CFSDialog(kTemplateId, parent, true) {}

CFSEnterItemDlg::CFSEnterItemDlg(UINT templateId, CWnd* parent) : CFSDialog(templateId, parent, true) {}

void CFSEnterItemDlg::DoDataExchange(CDataExchange* dx) {
  DDX_StringText(dx, 1007, m_prompt);
  DDX_StringText(dx, 2533, m_item);
}

void ShowLogDlg(CWnd* parent) {
  CFSViewLogDlg viewer(parent);
  viewer.DoModal();
}

// ---- CFSListSelectionDlg ----

CFSListSelectionDlg::CFSListSelectionDlg(UINT templateId) : CFSDialog(templateId, nullptr, true) {}

void CFSListSelectionDlg::DoDataExchange(CDataExchange* dx) {
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(1081, this);
  DDX_StringText(dx, 1007, m_prompt);
}

BOOL CFSListSelectionDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  for (int i = 0; i < m_entries.GetSize(); ++i) {
    m_list.AddString(m_entries[i]);
    if (m_entries[i].CompareNoCase(m_selectedText) == 0) m_list.SetCurSel(i);
  }
  if (m_selectedIndex >= 0) m_list.SetCurSel(m_selectedIndex);
  return TRUE;
}

void CFSListSelectionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_selectedIndex = m_list.GetCurSel();
  if (m_selectedIndex < 0) {
    ShowMessageById(5638, MB_OK);
    return;
  }
  m_list.GetText(m_selectedIndex, m_selectedText);
  CFSDialog::OnOK();
}

// ---- CFSMenu ----

CFSMenu::CFSMenu(CFSDialog* owner) : m_owner(owner) {}

CFSMenu::~CFSMenu() {
  if (m_owner) {
    m_owner->m_menuOpen = 0;
    if (m_owner->m_openMenu == this) m_owner->m_openMenu = nullptr;
  }
  CMenu::DestroyMenu();
}

void CFSMenu::CreatePopup() {
  m_texts.RemoveAll();
  CreatePopupMenu();
  if (m_owner) {
    m_owner->m_menuOpen = 1;
    m_owner->m_openMenu = this;
  }
}

void CFSMenu::AppendItem(bool enabled, int commandId, const CString& text) {
  const INT_PTR index = m_texts.Add(text);
  AppendMenu(MF_OWNERDRAW | (enabled ? 0 : MF_GRAYED), static_cast<UINT_PTR>(commandId),
             reinterpret_cast<LPCWSTR>(index));
}

void CFSMenu::AppendItemById(int commandId, int textId) {
  AppendItem(true, commandId, LoadResString(static_cast<unsigned>(textId)));
}

void CFSMenu::DestroyMenu() {
  auto& instruments = marvek::ui::InstrumentHooksInUse();
  if (marvek::ui::DeferredKeyFlag() && instruments.HasTsConnection()) instruments.FireTsEvent(nullptr, 8, 0);
  CMenu::DestroyMenu();
}

void CFSMenu::MeasureItem(MEASUREITEMSTRUCT* item) {
  const BITMAP check = BitmapInfo(marvek::ui::SharedBitmap(kCheckMarkBitmap));
  const INT_PTR index = static_cast<INT_PTR>(item->itemData);
  const CString text = index >= 0 && index < m_texts.GetSize() ? m_texts[index] : CString();
  HWND measureOn = marvek::ui::MainWindow();
  HDC dc = ::GetDC(measureOn);
  HGDIOBJ before = ::SelectObject(dc, marvek::ui::AppFont(kDialogFont)->GetSafeHandle());
  SIZE size{};
  ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
  ::SelectObject(dc, before);
  ::ReleaseDC(measureOn, dc);
  // The text's room as DrawItem lays it out: 2 pixels in, the check mark's column and 2 more
  // before the text, 2 after it.
  item->itemWidth = static_cast<UINT>(2 + check.bmWidth + 2 + size.cx + 2);
  item->itemHeight = static_cast<UINT>(std::max<int>(check.bmHeight, size.cy) + 4);
}

void CFSMenu::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CBitmap* check = marvek::ui::SharedBitmap(kCheckMarkBitmap);
  const BITMAP bm = BitmapInfo(check);
  const RECT& r = item->rcItem;
  if (item->itemAction & ODA_DRAWENTIRE) {
    dc->FillSolidRect(&r, RGB(255, 255, 255));
    RECT text = r;
    ::InflateRect(&text, -2, -2);
    text.left += bm.bmWidth + 2;
    const INT_PTR index = static_cast<INT_PTR>(item->itemData);
    const CString label = index >= 0 && index < m_texts.GetSize() ? m_texts[index] : CString();
    CFont* before = dc->SelectObject(marvek::ui::AppFont(kDialogFont));
    const COLORREF colour = dc->SetTextColor((item->itemState & ODS_GRAYED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
    const int mode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(label, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SetBkMode(mode);
    dc->SetTextColor(colour);
    dc->SelectObject(before);
    if ((item->itemState & ODS_CHECKED) && bm.bmWidth > 0) {
      CDC memory;
      memory.CreateCompatibleDC(dc);
      CBitmap* old = memory.SelectObject(check);
      dc->BitBlt(r.left + 1, (r.top + r.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
      memory.SelectObject(old);
    }
  }
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  if (selected && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
    dc->InvertRect(&r);
  else if (!selected && (item->itemAction & ODA_SELECT))
    dc->InvertRect(&r);
}
