/*
 * Turns five menu operations into modal dialogs, each built on the stack with the caller's window
 * as parent, and hands the rest unchanged to the menu services behind it.
 */
#include "app/fieldwork/FieldWorkMenus.h"

#include "app/fieldwork/CheckDlgs.h"
#include "app/fieldwork/MeasureSurfaceDlg.h"
#include "app/fieldwork/SettingsDialogs.h"

namespace marvek::fieldwork {

int FieldWorkMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  // These five branches leave the argument unread. A result of 1 means the dialog closed with OK;
  // any other way out gives 0, so the caller can't tell a cancel from a dialog that failed to
  // open.
  if (operation == shell::MenuOperation::GradeTolerances) {
    CGradeTolerancesDlg dialog(parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  if (operation == shell::MenuOperation::MeasureSurface) {
    CFSMeasureSurfaceDlg dialog(parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  if (operation == shell::MenuOperation::MeasureObject) {
    CFSMeasureObjectDlg dialog(parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  if (operation == shell::MenuOperation::MeasureCheckGrade) {
    CFSMeasureCheckGradeDlg dialog(parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  if (operation == shell::MenuOperation::MeasureCheckThickness) {
    CFSMeasureCheckThicknessDlg dialog(parent);
    return dialog.DoModal() == IDOK ? 1 : 0;
  }
  return ChainedMenuServices::Run(operation, parent, argument);
}

}  // namespace marvek::fieldwork
