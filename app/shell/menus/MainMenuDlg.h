#pragma once
// The main menu of the full mode: six picture buttons, one per group of field work, pressed by
// a tap or their digit key; the title names the open work order. Enter opens the about box, Esc
// the shut-down menu (the menu closes when that says so), F7 and the title bar's button the
// field log. The basic-mode screen is, until it is built, a plain screen (CStandInMenuDlg) whose
// Esc runs the shut-down menu too.

#include <memory>

#include "app/ui/bars/TitleBars.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/dialogs/TextViewers.h"

namespace marvek::shell {

class CFSProgram;

// The default title bar with its text 250 pixels wide and the log button (bitmap 20543, command
// 13907) beside it.
class CFSMainMenuTitleBar : public CFSMapTitleBar {
 public:
  CFSMainMenuTitleBar();
};

class CMainMenuDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20537;
  // The buttons' control (and command) ids in the order of their digit keys 1 to 6.
  static constexpr int kItemIds[6] = {2455, 1091, 1003, 1005, 2180, 1004};

  explicit CMainMenuDlg(CFSProgram& program, CWnd* parent = nullptr);
  ~CMainMenuDlg() override;

  BOOL OnInitDialog() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // The title: the open work order's name in text 5669, or text 5206 without one.
  void RefreshTitle();
  // Runs item 1 to 6 as its button would.
  void RunItem(int item);

  // The operator chose to exit the program in the shut-down menu.
  bool m_exit = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  void RedrawNow();

  CFSProgram& m_program;
  CFSMainMenuTitleBar m_titleBar;
  CBaseBitmapButton m_buttons[6];
  HBRUSH m_background;
};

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

}  // namespace marvek::shell
