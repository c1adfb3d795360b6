// The four exported functions that fill the window system's combo and list boxes with unit lists.

#include <string>
#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/quantities/UnitLists.h"
#include "platform/core/Ansi.h"
#include "platform/ui/controls/Controls.h"

namespace metrica::lists {
namespace {

struct ControlMessages {
  UINT reset, add, setData, getData, count, select;
};
constexpr ControlMessages kComboBox{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA, CB_GETCOUNT,
                                    CB_SETCURSEL};
constexpr ControlMessages kListBox{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETCOUNT,
                                   LB_SETCURSEL};

// Fills the control and selects the entry of `selected`: its index in the control (a sorting
// control places entries by name), -1 when no entry carries the code, 0 for a handle that is not
// a window or an empty control.
int Fill(const ControlMessages& m, int kind, HWND control, int selected, const int* codes, int count, bool listBox) {
  if (!IsWindow(control)) return 0;
  SendMessage(control, m.reset, 0, 0);
  std::vector<Entry> added;
  for (const Entry& entry : Entries(kind, codes, count)) {
    const std::u16string name = marvek::AnsiToUtf16(entry.name);
    const LRESULT at = SendMessage(control, m.add, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at < 0) continue;  // an entry the control refused is left out
    SendMessage(control, m.setData, static_cast<WPARAM>(at), static_cast<LPARAM>(entry.code));
    added.push_back(entry);
  }
  const auto rows = static_cast<int>(SendMessage(control, m.count, 0, 0));
  if (rows <= 0) return 0;
  const int chosen = SelectedIndex(kind, added, selected, listBox);
  if (chosen < 0) return -1;
  const int code = added[static_cast<std::size_t>(chosen)].code;
  for (int row = 0; row < rows; ++row) {
    if (static_cast<int>(SendMessage(control, m.getData, static_cast<WPARAM>(row), 0)) != code) continue;
    SendMessage(control, m.select, static_cast<WPARAM>(row), 0);
    return row;
  }
  return -1;
}

}  // namespace
}  // namespace metrica::lists

using metrica::lists::kComboBox;
using metrica::lists::kListBox;

extern "C" {

METRICA_API int UNITS_FillComboBoxEx(int kind, HWND__* control, int selected, const int* codes, int count) {
  return metrica::lists::Fill(kComboBox, kind, control, selected, codes, count, false);
}

METRICA_API void UNITS_FillComboBox(int kind, HWND__* control, int selected, int flags) {
  std::vector<int> codes;
  if (!metrica::lists::Candidates(kind, flags, codes)) {
    if (IsWindow(control)) SendMessage(control, CB_RESETCONTENT, 0, 0);
    return;
  }
  UNITS_FillComboBoxEx(kind, control, selected, codes.data(), static_cast<int>(codes.size()));
}

METRICA_API int UNITS_FillListBoxEx(int kind, HWND__* control, int selected, const int* codes, int count) {
  return metrica::lists::Fill(kListBox, kind, control, selected, codes, count, true);
}

METRICA_API void UNITS_FillListBox(int kind, HWND__* control, int selected, int flags) {
  std::vector<int> codes;
  if (!metrica::lists::Candidates(kind, flags, codes)) return;  // the control stays as it is
  UNITS_FillListBoxEx(kind, control, selected, codes.data(), static_cast<int>(codes.size()));
}

}  // extern "C"
