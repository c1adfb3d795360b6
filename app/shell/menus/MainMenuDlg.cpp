/*
 * Digit keys and button clicks both end in RunItem, which flashes the button, opens a modal menu
 * or passes an operation to the menu services in use, and brings the title up to date afterwards.
 * Some items hold pauses or map blocks while their menu is open, and those must end in the reverse
 * order of their start. Escape hands over to the program's shut-down menu, and the dialog ends
 * only when that agrees. A second, plain dialog shares this way of closing but has no items.
 */
#include "app/shell/menus/MainMenuDlg.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/shell/about/AboutBox.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/FunctionRunner.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/startup/Startup.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/Clock.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell {
namespace {

constexpr int kTitleWidth = 250;
constexpr int kAboutText = 5033;
constexpr int kExitText = 5054;
constexpr int kTitleText = 5669;
constexpr int kNoneText = 5206;
constexpr int kWorkOrderAskText = 5024;
constexpr UINT kLogCommand = 13907;
constexpr UINT kSurfaceCommand = 13911;
constexpr COLORREF kBackground = RGB(213, 210, 205);
// The pictures of the six buttons, found by name in the language file.
constexpr const char* kPictures[6] = {"IDB_MENU_WORKORDER",     "IDB_MENU_SURVEY", "IDB_MENU_STAKEOUT",
                                      "IDB_MENU_CONFIGURATION", "IDB_MENU_VOLUME", "IDB_MENU_SYSTEMSETUP"};

// The high bit of GetKeyState means the key is down; the low bit is only a toggle state, hence the
// mask.
bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

int RunOp(MenuOperation operation, CWnd* parent) { return MenuServicesInUse().Run(operation, parent); }

// Inverts a window for 100 ms, then redraws it (an item's press shown).
void FlashWindow(CWnd& window) {
  // A button whose control could not be subclassed has no window; its item still runs, just
  // without the flash.
  if (!window.GetSafeHwnd()) return;
  RECT client{};
  window.GetClientRect(&client);
  {
    CClientDC dc(&window);
    dc.InvertRect(&client);
  }
  Sleep(100);
  // RDW_UPDATENOW paints before the call returns, so the normal look is back on screen during the
  // short pause that follows.
  window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Sleep(50);
}

}  // namespace

CFSMainMenuTitleBar::CFSMainMenuTitleBar() { m_textItem.m_width = kTitleWidth; }

// ---- CMainMenuDlg ------------------------------------------------------------------------------------

CMainMenuDlg::CMainMenuDlg(CFSProgram& program, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_program(program), m_background(::CreateSolidBrush(kBackground)) {
  SetTitleBar(&m_titleBar);
  CKeyBar::SetOkKeyText(GetKeyBar(), LoadResString(kAboutText), true);
  GetKeyBar()->m_pCancelKey->SetTextById(kExitText, FALSE);
}

CMainMenuDlg::~CMainMenuDlg() {
  // The window goes first, while this class's handlers and buttons still exist: painting uses the
  // brush deleted on the next line.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  if (m_background) ::DeleteObject(m_background);
}

BOOL CMainMenuDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  const std::shared_ptr<const LanguageFile> language = CurrentLanguageFile();
  for (int i = 0; i < 6; ++i) {
    // A control missing from the template leaves its button without a window, and the other
    // buttons are still set up.
    if (!m_buttons[i].SubclassDlgItem(kItemIds[i], this)) continue;
    m_buttons[i].SetWindowText(CString::FromUtf8(kPictures[i]));
    if (const BitmapResource* picture = language ? language->FindBitmap(kPictures[i]) : nullptr)
      m_buttons[i].LoadBitmaps(picture->id);
  }
  // The dialog itself takes the focus; returning FALSE below keeps the dialog manager from moving
  // it to the first control.
  SetFocus();
  RefreshTitle();
  return FALSE;
}

void CMainMenuDlg::RefreshTitle() {
  const CFSDocument* document = GetDocument();
  // No document and a document without a work order both give an empty name, and so the same
  // title.
  const CString workOrder = document ? document->GetWorkOrderName() : CString();
  CString title;
  if (workOrder.IsEmpty()) {
    title = LoadResString(kNoneText);
  } else {
    title.Format(LoadResString(kTitleText).GetString(), workOrder.GetString());
  }
  SetTitle(title.GetString());
}

void CMainMenuDlg::RedrawNow() {
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CMainMenuDlg::RunItem(int item) {
  if (item < 1 || item > 6) return;
  FlashWindow(m_buttons[item - 1]);
  MenuServices& services = MenuServicesInUse();
  switch (item) {
    case 1: {
      // Held until the case returns, so the pause also covers the redraw and the new title.
      AutoDetectPause pause;
      FSWorkOrderMenuDlg menu;
      menu.DoModal();
      RedrawNow();
      RefreshTitle();
      return;
    }
    case 2:
    case 3: {
      // Without a work order the item ends here; neither menu opens.
      if (!EnsureWorkOrderOpen(kWorkOrderAskText)) return;
      if (item == 2) {
        CFSMeasureMenuDlg menu;
        menu.DoModal();
      } else {
        FSStakeoutMenuDlg menu;
        menu.DoModal();
      }
      RefreshTitle();
      RedrawNow();
      return;
    }
    case 4: {
      CFSSettingsMenuDlg menu;
      menu.DoModal();
      RefreshTitle();
      return;
    }
    case 5: {
      AutoDetectPause pause;
      DocumentServices& document = DocumentServicesInUse();
      document.BeginGpsUpdatePause();
      {
        // The inner block ends the map block as soon as the function returns, before the redraw
        // and before GPS updates resume.
        MapPositionBlock block(this);
        DispatchFieldFunction(this, FSF_COGO_MENU);
      }
      RedrawNow();
      RefreshTitle();
      document.EndGpsUpdatePause();
      return;
    }
    case 6: {
      // Read before the write below, so the menu follows the stored device type. With neither a
      // total station nor GPS updates active, the type is written back as 1 or 0, so a stored
      // value other than 1 becomes 0; otherwise it stays untouched.
      const bool totalStation = gAllSites.General.LastUsedDeviceType == 1;
      if (!ShellHooksInUse().HasTsConnection() && !services.GpsUpdatesRunning())
        SetLastUsedDeviceType(totalStation ? 1 : 0);
      RunOp(totalStation ? MenuOperation::TsSetupMenu : MenuOperation::GpsSetupMenu, this);
      RefreshTitle();
      RedrawNow();
      return;
    }
  }
}

bool CMainMenuDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == 'T' && CtrlHeld()) {
    RunOp(MenuOperation::ChooseTestInstrument, this);
    return true;
  }
  if (key >= '1' && key <= '6') {
    RunItem(static_cast<int>(key - '0'));
    return true;
  }
  if (key == VK_F7) {
    // F7 comes at its press and again at its release; the press opens the log.
    constexpr unsigned kReleased = 0x8000;
    // Posted under the same command as the title bar's button, so both reach OnCommand. The
    // release is swallowed too and never gets to the base class.
    if ((flags & kReleased) == 0) PostMessage(WM_COMMAND, kLogCommand, 0);
    return true;
  }
  return CFSDialog::OnKey(key, repeat, flags);
}

BOOL CMainMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT command = LOWORD(wParam);
  for (int i = 0; i < 6; ++i) {
    // The position in kItemIds gives the item: id 1003 is at index 2 and runs item 3.
    if (static_cast<int>(command) == kItemIds[i] && HIWORD(wParam) == BN_CLICKED) {
      RunItem(i + 1);
      return TRUE;
    }
  }
  if (command == kLogCommand) {
    RunOp(MenuOperation::ShowLog, this);
    return TRUE;
  }
  if (command == kSurfaceCommand) {
    RunOp(MenuOperation::ShowSurface, this);
    RedrawNow();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// The base class is not called, so Enter leaves the menu open once the about box closes.
void CMainMenuDlg::OnOK() {
  CFSAboutBoxDlg about(this);
  about.DoModal();
}

void CMainMenuDlg::OnCancel() {
  if (m_program.ShutDownMenu(m_exit)) EndDialog(IDCANCEL);
}

LRESULT CMainMenuDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(m_background);
  if (message == WM_CTLCOLORSTATIC) {
    ::SetBkColor(reinterpret_cast<HDC>(wParam), kBackground);
    // The system only borrows the brush; it stays owned by the dialog.
    return reinterpret_cast<LRESULT>(m_background);
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

BOOL CMainMenuDlg::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  ::FillRect(dc->GetSafeHdc(), &client, m_background);
  return TRUE;
}

// ---- CStandInMenuDlg ---------------------------------------------------------------------------------

CStandInMenuDlg::CStandInMenuDlg(CFSProgram& program, unsigned titleId, unsigned textId)
    : m_program(program), m_titleId(titleId), m_textId(textId) {
  m_fit = 1;
  m_margin = 4;
}

BOOL CStandInMenuDlg::OnInitDialog() {
  // The text has to be in place when the base class initialises, because nothing hands it over
  // later.
  m_text = LoadResString(m_textId);
  const BOOL result = CFSHelpTextDlg::OnInitDialog();
  SetTitle(LoadResString(m_titleId).GetString());
  if (CKeyBar* keys = GetKeyBar()) keys->HideOkKey();
  return result;
}

bool CStandInMenuDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == VK_ESCAPE) {
    OnCancel();
    return true;
  }
  return CFSHelpTextDlg::OnKey(key, repeat, flags);
}

void CStandInMenuDlg::OnCancel() {
  bool exit = false;
  // The answer goes into a local first, so m_exit changes only when the screen really closes.
  if (!m_program.ShutDownMenu(exit)) return;
  m_exit = exit;
  EndDialog(IDCANCEL);
}

}  // namespace marvek::shell
