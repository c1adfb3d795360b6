#include "app/program/tests/MainMenuRun.h"

#include <gtest/gtest.h>

#include "platform/ui/WinUser.h"

using marvek::ui::DialogDriver;

void MainMenuRun::OpenTheWorkOrder(DialogDriver& driver) {
  for (UINT key : {UINT('1'), UINT('2'), UINT(VK_RETURN), UINT(VK_RETURN)})
    driver.Then([key](DialogDriver& d) { d.Press(key); });
  driver.AnswerMessageBoxes({IDNO});
  driver.Then([](DialogDriver& d) {
    EXPECT_NE(dynamic_cast<marvek::shell::CMainMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog())), nullptr)
        << "the work order did not open";
  });
}

void MainMenuRun::Leave(DialogDriver& d) {
  auto* menu = dynamic_cast<marvek::shell::CMainMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
  ASSERT_NE(menu, nullptr) << "not back at the main menu";
  menu->EndDialog(IDCANCEL);
}
