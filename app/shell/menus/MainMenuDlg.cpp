#include "app/shell/menus/MainMenuDlg.h"

#include "app/foundation/util/AppBasics.h"
#include "app/shell/startup/Startup.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/ui/WinUser.h"

namespace marvek::shell {
namespace {
constexpr unsigned kMainMenuTitle = 5122;
constexpr unsigned kMainMenuStandInText = 5120;
}  // namespace

CStandInMenuDlg::CStandInMenuDlg(CFSProgram& program, unsigned titleId, unsigned textId)
    : m_program(program), m_titleId(titleId), m_textId(textId) {
  m_fit = 1;
  m_margin = 4;
}

BOOL CStandInMenuDlg::OnInitDialog() {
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
  if (!m_program.ShutDownMenu(exit)) return;
  m_exit = exit;
  EndDialog(IDCANCEL);
}

CMainMenuDlg::CMainMenuDlg(CFSProgram& program) : CStandInMenuDlg(program, kMainMenuTitle, kMainMenuStandInText) {}

}  // namespace marvek::shell
