#pragma once
// The editor's texts by number, in message boxes, in lists and behind a failed field.

#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CDialog
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/ui/WinDef.h"

namespace kartdb_editor {
// Text `textId` with "%1" replaced by the argument.
CString TextWithArgument(unsigned textId, const CString& argument);
// Text `textId` (its "%1" the argument) in a message box with the icon.
void ShowText(unsigned textId, unsigned icon = MB_ICONEXCLAMATION, const CString& argument = CString());
// Text `textId` with the exclamation icon, then the focus in the dialog's control `controlId`.
void RefuseField(CDialog& dialog, unsigned textId, int controlId);
// Adds the "\n"-separated lines of text `textId` to a combo box.
void FillComboFromText(HWND combo, unsigned textId);
// The text of a list box's row.
CString ListRowText(HWND list, int row);
// List box rows holding a pointer as item data.
void AddListRow(HWND list, const char16_t* text, const void* data);
int ListSelection(HWND list);
void* ListRowPointer(HWND list, int row);
template <typename T>
T* ListRowData(HWND list, int row) {
  return static_cast<T*>(ListRowPointer(list, row));
}
// The first row whose text begins with `prefix`, letter case ignored; -1 for none.
int ListRowBeginningWith(HWND list, const CString& prefix);
}  // namespace kartdb_editor
