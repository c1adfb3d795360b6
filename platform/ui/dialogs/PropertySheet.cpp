// Property sheets and wizards over the dialog runtime: pages as child dialogs made on first show.

#include "platform/ui/dialogs/PropertySheet.h"

#include <algorithm>

#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"

namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kTabRoom = 30;  // the tab row above a page and the frame around it
// Texts of the buttons.
constexpr unsigned kOkText = 31405;
constexpr unsigned kCancelText = 31406;
constexpr unsigned kApplyText = 31414;
constexpr unsigned kHelpText = 31415;
constexpr unsigned kBackText = 31416;
constexpr unsigned kNextText = 31417;
constexpr unsigned kFinishText = 31418;

std::u16string Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text.GetString();
}

}  // namespace

inline namespace marvek_platform {

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(templateId), m_pageTemplateId(templateId), m_captionId(captionId) {}
CPropertyPage::CPropertyPage(DialogTemplate dialogTemplate) : CDialog(std::move(dialogTemplate)) {}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return OnKillActive(); }

void CPropertyPage::SetModified(BOOL changed) {
  if (m_sheet && m_sheet->m_hWnd) m_sheet->SendMessage(PSM_CHANGED, changed ? 1 : 0, 0);
}

CString CPropertyPage::GetTabText() const {
  CString text;
  if (m_captionId && text.LoadString(m_captionId)) return text;
  DialogTemplate t;
  if (ResolveTemplate(t)) return CString(t.caption.c_str());
  return text;
}

bool CPropertyPage::GetPageSize(SIZE& size) const {
  DialogTemplate t;
  if (!ResolveTemplate(t)) return false;
  size = {t.width, t.height};
  return true;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* msg) {
  // Enter and Esc belong to the sheet's buttons; the rest of the keyboard moves within the page.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == u'\r' || msg->wParam == 0x1B))
    return FALSE;
  return CDialog::PreTranslateMessage(msg);
}

// ---- CPropertySheet ----

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) {
  m_pParentWnd = parent;
  m_title.LoadString(captionId);
  m_psh.nStartPage = selectPage;
}
CPropertySheet::CPropertySheet(const CString& caption, CWnd* parent, UINT selectPage) : m_title(caption) {
  m_pParentWnd = parent;
  m_psh.nStartPage = selectPage;
}
CPropertySheet::~CPropertySheet() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
  delete m_tabs;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->m_sheet = this;
  m_pages.push_back(page);
  if (m_tabs && m_tabs->m_hWnd) m_tabs->InsertItem(GetPageCount() - 1, page->GetTabText().GetString());
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
  const bool wasActive = index == m_active;
  if (page->m_hWnd && IsWindow(page->m_hWnd)) page->DestroyWindow();
  m_pages.erase(m_pages.begin() + index);
  if (m_tabs && m_tabs->m_hWnd) m_tabs->DeleteItem(index);
  if (index < m_active) --m_active;
  if (wasActive) {
    m_active = -1;
    if (m_hWnd && !m_pages.empty()) ShowPage(std::min(index, GetPageCount() - 1));
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  if (!m_hWnd) return GetPage(static_cast<int>(m_psh.nStartPage));
  return GetPage(m_active);
}

CTabCtrl* CPropertySheet::GetTabControl() const { return m_tabs; }

void CPropertySheet::SetTitle(const CString& title) {
  m_title = title;
  if (m_hWnd) SetWindowText(title.GetString());
}

void CPropertySheet::SetWizardButtons(DWORD flags) {
  if (m_hWnd) PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void CPropertySheet::PressButton(int button) {
  if (m_hWnd) PostMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
}

DialogTemplate CPropertySheet::BuildTemplate() const {
  SIZE largest{0, 0};
  for (const CPropertyPage* page : m_pages) {
    SIZE size{};
    if (!page->GetPageSize(size)) continue;
    largest.cx = std::max(largest.cx, size.cx);
    largest.cy = std::max(largest.cy, size.cy);
  }
  DialogTemplate t;
  t.caption = m_title.GetString();
  const bool wizard = IsWizard();
  const int pageWidth = static_cast<int>(largest.cx) + (wizard ? 0 : 2 * kMargin + 4);
  const int pageHeight = static_cast<int>(largest.cy) + (wizard ? 0 : kMargin + kTabRoom);
  const bool help = (m_psh.dwFlags & PSH_HASHELP) != 0;
  const bool apply = !wizard && !(m_psh.dwFlags & PSH_NOAPPLYNOW);
  std::vector<std::pair<int, unsigned>> buttons;  // right to left
  if (help) buttons.push_back({IDHELP, kHelpText});
  if (wizard) {
    buttons.push_back({IDCANCEL, kCancelText});
    const bool hasFinish = (m_psh.dwFlags & PSH_WIZARDHASFINISH) != 0;
    buttons.push_back({ID_WIZFINISH, kFinishText});
    // Without the header flag Finish takes Next's place when it shows.
    if (!hasFinish) buttons.push_back({0, 0});
    buttons.push_back({ID_WIZNEXT, kNextText});
    buttons.push_back({ID_WIZBACK, kBackText});
  } else {
    if (apply) buttons.push_back({ID_APPLY_NOW, kApplyText});
    buttons.push_back({IDCANCEL, kCancelText});
    buttons.push_back({IDOK, kOkText});
  }
  int rowWidth = 0;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].first != 0 || i + 1 == buttons.size()) rowWidth += kButtonWidth + kButtonGap;
  t.width = std::max(pageWidth, rowWidth + kMargin);
  t.height = pageHeight + 2 * kMargin + kButtonHeight + (wizard ? kMargin : 0);
  int x = t.width - kMargin - kButtonWidth;
  const int y = t.height - kMargin - kButtonHeight;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto [id, text] = buttons[i];
    if (id == 0) {  // Finish's place taken by Next: Next does not move on
      x += kButtonWidth + kButtonGap;
      continue;
    }
    const DWORD style = WS_TABSTOP | (id == IDOK || id == ID_WIZNEXT ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    t.Add(id, u"Button", style | WS_VISIBLE, x, y, kButtonWidth, kButtonHeight, Text(text));
    x -= kButtonWidth + kButtonGap;
  }
  return t;
}

RECT CPropertySheet::PageRect() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (IsWizard()) return {0, 0, static_cast<LONG>(m_pageSize.cx), static_cast<LONG>(m_pageSize.cy)};
  RECT r{};
  if (m_tabs) {
    ::GetWindowRect(m_tabs->m_hWnd, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(&topLeft);
    RECT inside{0, 0, r.right - r.left, r.bottom - r.top};
    m_tabs->AdjustRect(FALSE, &inside);
    OffsetRect(&inside, topLeft.x, topLeft.y);
    return inside;
  }
  return client;
}

INT_PTR CPropertySheet::DoModal() {
  m_active = -1;
  m_ended = false;
  m_pageSize = {0, 0};
  for (CPropertyPage* page : m_pages) {
    SIZE size{};
    if (!page->GetPageSize(size)) continue;
    m_pageSize.cx = std::max(m_pageSize.cx, size.cx);
    m_pageSize.cy = std::max(m_pageSize.cy, size.cy);
  }
  SetTemplate(BuildTemplate());
  const INT_PTR result = CDialog::DoModal();
  for (CPropertyPage* page : m_pages)
    if (page->m_hWnd && IsWindow(page->m_hWnd)) page->DestroyWindow();
  delete m_tabs;
  m_tabs = nullptr;
  m_active = -1;
  return result;
}

BOOL CPropertySheet::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!IsWizard()) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT tabs{kMargin, kMargin, client.right - kMargin, client.bottom - 2 * kMargin - kButtonHeight};
    m_tabs = new CTabCtrl;
    m_tabs->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, tabs, this, AFX_IDC_TAB_CONTROL);
    // The tab row stays beneath the pages.
    ::SetWindowPos(m_tabs->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (int i = 0; i < GetPageCount(); ++i) m_tabs->InsertItem(i, m_pages[static_cast<std::size_t>(i)]->GetTabText().GetString());
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
  } else {
    ApplyWizardButtons(PSWIZB_NEXT);
  }
  int start = static_cast<int>(m_psh.nStartPage);
  if (start >= GetPageCount()) start = 0;
  if (!m_pages.empty()) ShowPage(start);
  return FALSE;  // the page took the focus
}

bool CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return false;
  if (!page->m_hWnd) {
    DialogTemplate t;
    if (!page->ResolveTemplate(t)) return false;
    const RECT r = PageRect();
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE | WS_SYSMENU)) | WS_CHILD;
    t.exStyle |= WS_EX_CONTROLPARENT;
    t.x = r.left;
    t.y = r.top;
    t.centred = false;
    t.caption.clear();
    if (!page->CreateIndirect(t, this)) return false;
  }
  CPropertyPage* old = GetPage(m_active);
  m_active = index;
  if (m_tabs) m_tabs->SetCurSel(index);
  page->OnSetActive();
  // The page might have left the sheet meanwhile (a page may end a sheet on activation).
  if (!page->m_hWnd || GetPageIndex(page) < 0) return true;
  page->ShowWindow(SW_SHOW);
  if (old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
  HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
  ::SetFocus(first ? first : page->m_hWnd);
  if (first && (::SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) ::SendMessage(first, EM_SETSEL, 0, -1);
  return true;
}

bool CPropertySheet::LeaveActive() {
  CPropertyPage* page = GetPage(m_active);
  return !page || !page->m_hWnd || page->OnKillActive();
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_psh.nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  if (index == m_active) return TRUE;
  if (!LeaveActive()) return FALSE;
  return ShowPage(index) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::MoveTo(LRESULT answer, int neighbour) {
  if (answer == -1) return;
  int target = neighbour;
  if (answer != 0) {
    target = -1;
    for (int i = 0; i < GetPageCount(); ++i)
      if (m_pages[static_cast<std::size_t>(i)]->GetTemplateId() == static_cast<UINT>(answer)) target = i;
  }
  if (target < 0 || target >= GetPageCount()) return;
  if (!LeaveActive()) return;
  ShowPage(target);
}

void CPropertySheet::ApplyWizardButtons(DWORD flags) {
  auto set = [this](int id, bool show, bool enable) {
    CWnd* button = GetDlgItem(id);
    if (!button) return;
    button->ShowWindow(show ? SW_SHOW : SW_HIDE);
    button->EnableWindow(enable ? TRUE : FALSE);
  };
  const bool hasFinish = (m_psh.dwFlags & PSH_WIZARDHASFINISH) != 0;
  const bool finishShown = hasFinish || (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  set(ID_WIZBACK, true, (flags & PSWIZB_BACK) != 0);
  set(ID_WIZNEXT, hasFinish || !finishShown, (flags & PSWIZB_NEXT) != 0);
  set(ID_WIZFINISH, finishShown, (flags & PSWIZB_FINISH) != 0);
  SetDefID((flags & PSWIZB_FINISH) && !(flags & PSWIZB_NEXT) ? ID_WIZFINISH : ID_WIZNEXT);
}

void CPropertySheet::Finish(int result) {
  m_ended = true;
  EndDialog(result);
}

void CPropertySheet::OnSheetOK(bool andClose) {
  if (!LeaveActive()) return;
  for (CPropertyPage* page : std::vector<CPropertyPage*>(m_pages)) {
    if (!page->m_hWnd) continue;
    if (!page->OnApply()) {
      SetActivePage(page);
      return;
    }
  }
  if (andClose) Finish(IDOK);
  else if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
}

void CPropertySheet::OnSheetCancel() {
  for (CPropertyPage* page : std::vector<CPropertyPage*>(m_pages))
    if (page->m_hWnd) page->OnCancel();
  Finish(IDCANCEL);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code != BN_CLICKED && lParam != 0) return FALSE;
  CPropertyPage* page = GetPage(m_active);
  switch (id) {
    case IDOK:
      if (IsWizard()) return TRUE;
      OnSheetOK(true);
      return TRUE;
    case ID_APPLY_NOW: OnSheetOK(false); return TRUE;
    case IDCANCEL: OnSheetCancel(); return TRUE;
    case IDHELP:
      if (page) page->SendMessage(WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0);
      return TRUE;
    case ID_WIZBACK:
      if (page) MoveTo(page->OnWizardBack(), m_active - 1);
      return TRUE;
    case ID_WIZNEXT:
      if (page) MoveTo(page->OnWizardNext(), m_active + 1);
      return TRUE;
    case ID_WIZFINISH:
      if (page && page->OnWizardFinish()) Finish(ID_WIZFINISH);
      return TRUE;
    default: return FALSE;
  }
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (m_tabs && hdr && hdr->hwndFrom == m_tabs->m_hWnd) {
    if (hdr->code == TCN_SELCHANGING) {
      *result = LeaveActive() ? FALSE : TRUE;
      return TRUE;
    }
    if (hdr->code == TCN_SELCHANGE) {
      ShowPage(m_tabs->GetCurSel());
      *result = 0;
      return TRUE;
    }
  }
  return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PSM_SETWIZBUTTONS: ApplyWizardButtons(static_cast<DWORD>(lParam)); return 0;
    case PSM_SETCURSEL: return SetActivePage(static_cast<int>(wParam));
    case PSM_CHANGED:
      if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(wParam ? TRUE : FALSE);
      return 0;
    case PSM_PRESSBUTTON: {
      static constexpr int kIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
      const int button = static_cast<int>(wParam);
      if (button < 0 || button > PSBTN_HELP || m_ended) return 0;
      // Cancel answers even when its button is absent; the others press their button.
      if (button == PSBTN_CANCEL) OnSheetCancel();
      else if (CWnd* b = GetDlgItem(kIds[button]); b && b->IsWindowEnabled())
        OnCommand(MAKEWPARAM(kIds[button], BN_CLICKED), reinterpret_cast<LPARAM>(b->m_hWnd));
      return 0;
    }
    default: return CDialog::WindowProc(message, wParam, lParam);
  }
}

}  // inline namespace marvek_platform
