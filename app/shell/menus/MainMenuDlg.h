#pragma once
// The main menu of the full mode. Until its items are built it is a plain screen that says so:
// no OK key; Esc (or the Cancel key) runs the shut-down menu, and the screen closes when that
// menu says so. The basic-mode screen stands in the same way.

#include "app/ui/dialogs/TextViewers.h"

namespace marvek::shell {

class CFSProgram;

class CStandInMenuDlg : public CFSHelpTextDlg {
 public:
  CStandInMenuDlg(CFSProgram& program, unsigned titleId, unsigned textId);
  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnOK() override {}
  void OnCancel() override;

  // The operator chose to exit the program in the shut-down menu.
  bool m_exit = false;

 private:
  CFSProgram& m_program;
  unsigned m_titleId, m_textId;
};

class CMainMenuDlg : public CStandInMenuDlg {
 public:
  explicit CMainMenuDlg(CFSProgram& program);
};

}  // namespace marvek::shell
