// The editor's texts by number.

#include "csys/editor/sheets/EditorTexts.h"

#include <algorithm>
#include <string>

#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace kartdb_editor {

CString TextWithArgument(unsigned textId, const CString& argument) {
  CString text;
  text.LoadString(textId);
  // Replaces every "%1"; with ShowText's default empty argument the marker simply disappears.
  text.Replace(u"%1", argument.GetString());
  return text;
}

void ShowText(unsigned textId, unsigned icon, const CString& argument) {
  ::ShowMessage(TextWithArgument(textId, argument).GetString(), MB_OK | icon);
}

void RefuseField(CDialog& dialog, unsigned textId, int controlId) {
  // The message box is modal, so the focus moves only after it has been closed.
  ShowText(textId);
  dialog.GotoDlgCtrl(dialog.GetDlgItem(controlId));
}

void FillComboFromText(HWND combo, unsigned textId) {
  CString lines;
  lines.LoadString(textId);
  // Example: "A\n\nB" adds "A" (0 to 1), skips the empty line at 2, then finds no further break
  // from 3 and takes the text's length, 4, as the end of "B".
  int start = 0;
  while (start < lines.GetLength()) {
    int end = lines.Find(u'\n', start);
    if (end < 0) end = lines.GetLength();
    if (end > start)
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines.Mid(start, end - start).GetString()));
    start = end + 1;
  }
}

CString ListRowText(HWND list, int row) {
  const LRESULT length = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  // LB_GETTEXTLEN answers -1 for a row that does not exist; raised to 0, it yields an empty
  // string. The + 1 is room for the terminating zero LB_GETTEXT writes.
  std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
  ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  return CString(text.c_str());
}

void AddListRow(HWND list, const char16_t* text, const void* data) {
  // A sorted list box may put the row anywhere, so the data goes to the index returned. The list
  // keeps the bare pointer, whose target must live as long as the row is used.
  const int row = static_cast<int>(::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(data));
}

int ListSelection(HWND list) { return static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)); }

void* ListRowPointer(HWND list, int row) {
  // Catches the -1 that ListSelection gives when nothing is selected, so the two calls can be
  // chained.
  return row < 0 ? nullptr : reinterpret_cast<void*>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

int ListRowBeginningWith(HWND list, const CString& prefix) {
  const int rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  // An empty prefix matches the first row.
  for (int row = 0; row < rows; ++row)
    if (ListRowText(list, row).Left(prefix.GetLength()).CompareNoCase(prefix.GetString()) == 0) return row;
  return -1;
}

}  // namespace kartdb_editor
