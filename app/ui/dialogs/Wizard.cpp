/*
 * Runs a list of dialog pages inside one wizard dialog, one page visible at a time. Back and Next
 * turn the current page's answer into an index in the page list, and ShowPage does the switch:
 * hide the old page, let a derived wizard replace the target, create its window if needed, then
 * load its data. Finish and OnCancel walk the same list and end the wizard. The page objects
 * belong to the caller; OnDestroy destroys just their windows.
 */
#include "app/ui/dialogs/Wizard.h"

#include <algorithm>

#include "app/foundation/util/AppBasics.h"
#include "app/ui/MainWindow.h"
#include "app/ui/controls/BlankBackground.h"
#include "platform/ui/UiKernel.h"

namespace {

bool HasWindow(const CFSDialog* page) { return page && page->GetSafeHwnd() && ::IsWindow(page->GetSafeHwnd()); }

}  // namespace

CFSWizard::CFSWizard(CWnd* parent) : CFSDialog(kTemplateId, parent, true), m_finishLabel(LoadResString(5061)) {}

CFSWizard::~CFSWizard() = default;

void CFSWizard::AddPage(CFSDialog* page) {
  m_pages.push_back(page);
  page->m_pWizard = this;
}

int CFSWizard::FindPage(const CFSDialog* page) const {
  const auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

int CFSWizard::FindPageById(unsigned templateId) const {
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i]->m_templateId == templateId) return static_cast<int>(i);
  return -1;
}

bool CFSWizard::IsLastPage(const CFSDialog* page) const { return !m_pages.empty() && m_pages.back() == page; }
bool CFSWizard::IsFirstPage(const CFSDialog* page) const { return !m_pages.empty() && m_pages.front() == page; }

void CFSWizard::OnPageChanged(CFSDialog* oldPage, CFSDialog* newPage) {
  (void)oldPage;
  (void)newPage;
}

void CFSWizard::OnPageChange(CFSDialog* oldPage, CFSDialog** newPage) {
  (void)oldPage;
  (void)newPage;
}

BOOL CFSWizard::OnInitDialog() {
  CFSDialog::OnInitDialog();
  // A start page set by a derived class wins over the first added page; with neither, the wizard
  // opens without a page.
  CFSDialog* first = m_pStartPage ? m_pStartPage : (m_pages.empty() ? nullptr : m_pages.front());
  if (!first) return TRUE;
  ShowPage(first, true);
  // FALSE tells the dialog manager not to set the default focus, which would take it from the page
  // just shown.
  return FALSE;
}

bool CFSWizard::ShowPage(CFSDialog* page, bool forward) {
  CFSDialog* old = m_pCurrentPage;
  if (old) {
    old->OnPageHidden();
    if (HasWindow(old)) old->ShowWindow(SW_HIDE);
  }
  // Runs before the current page is stored, so a replacement written to `page` is the one created,
  // loaded and shown.
  OnPageChange(old, &page);
  m_pCurrentPage = page;
  // Pages shown earlier keep their window and skip this block, so their position and control
  // contents survive Back and Next.
  if (page && !HasWindow(page)) {
    if (!page->Create(page->m_templateId, this)) {
      EndDialog(IDCANCEL);
      return false;
    }
    RECT r{};
    HWND main = marvek::ui::MainWindow();
    ::GetWindowRect(main && ::IsWindow(main) ? main : m_hWnd, &r);
    page->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_pCurrentPage != old) OnPageChanged(old, m_pCurrentPage);
  if (m_pCurrentPage && !m_pCurrentPage->LoadData(forward)) m_pCurrentPage = old;  // the refused page stays hidden
  if (m_pCurrentPage) {
    m_pCurrentPage->ShowWindow(SW_SHOW);
    m_pCurrentPage->PostMessage(kMsgPageShown, 0, 0);
  }
  return true;
}

void CFSWizard::Back() {
  if (!m_pCurrentPage) return;
  const int id = m_pCurrentPage->GetBackPageId();
  if (id == -1) return;
  // Id 0 means the neighbour in the list and -1 means stay. From the first page the neighbour is 0
  // - 1 = -1, which the next check turns into no move, as it does an unknown template id.
  const int index = id != 0 ? FindPageById(static_cast<unsigned>(id)) : FindPage(m_pCurrentPage) - 1;
  if (index < 0) return;
  ShowPage(m_pages[static_cast<std::size_t>(index)], false);
}

void CFSWizard::Next() {
  if (!m_pCurrentPage) return;
  const int id = m_pCurrentPage->GetNextPageId();
  if (id == -1) return;
  const int index = id != 0 ? FindPageById(static_cast<unsigned>(id)) : FindPage(m_pCurrentPage) + 1;
  if (index < 0 || index >= GetPageCount()) return;
  ShowPage(m_pages[static_cast<std::size_t>(index)], true);
}

void CFSWizard::Finish() {
  if (m_pCurrentPage && !m_pCurrentPage->Validate()) return;
  ShowPage(nullptr, true);
  CBlankBackground blank;
  for (CFSDialog* page : m_pages)
    if (HasWindow(page)) page->ShowWindow(SW_HIDE);
  // A second loop, so that every page window is hidden before the first OnOK runs.
  for (CFSDialog* page : m_pages)
    if (HasWindow(page)) page->OnOK();
  if (m_hWnd) {
    SetActiveWindow();
    EndDialog(IDOK);
  }
}

void CFSWizard::OnCancel() {
  for (CFSDialog* page : m_pages)
    if (HasWindow(page)) page->EndDialog(IDCANCEL);
  if (m_hWnd) EndDialog(IDCANCEL);
}

LRESULT CFSWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CFSDialog::WindowProc(message, wParam, lParam);
  // The first activation announces the page as shown; later ones, such as returning from another
  // window, just hand the focus back to it.
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && HasWindow(m_pCurrentPage)) {
    if (!m_activated) {
      m_pCurrentPage->PostMessage(kMsgPageShown, 0, 0);
      m_activated = 1;
    } else {
      m_pCurrentPage->PostMessage(WM_SETFOCUS, 0, 0);
    }
  }
  return result;
}

void CFSWizard::OnDestroy() {
  CFSDialog::OnDestroy();
  for (CFSDialog* page : m_pages)
    if (HasWindow(page)) page->DestroyWindow();
  m_pCurrentPage = nullptr;
  // Cleared so that a wizard opened again announces its page on its first activation.
  m_activated = 0;
}
