#pragma once
// Dialog data exchange: CDialog::UpdateData(FALSE) moves member values into the controls,
// UpdateData(TRUE) reads and checks them. A failed check shows why in a message box, puts the
// focus back on the field (its text selected) and ends the exchange (CDataExchange::Fail).

#include "platform/core/CString.h"
#include "platform/ui/WinUser.h"

inline namespace marvek_platform {

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;  // TRUE: controls -> members
  CWnd* m_pDlgWnd;

  // The control of `id`, remembered as the field a later Fail returns to. A missing control is a
  // programming error: CInvalidArgException.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Puts the focus back on the last prepared field and throws CUserException.
  [[noreturn]] void Fail();
  // The last prepared field, and whether it was prepared as an edit field.
  HWND LastControl() const { return m_lastControl; }
  bool LastIsEdit() const { return m_lastIsEdit; }

 private:
  HWND m_lastControl = nullptr;
  bool m_lastIsEdit = false;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the radio group that starts at `id` (-1: none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_CBString(CDataExchange* dx, int id, CString& value);

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);

}  // inline namespace marvek_platform

namespace marvek::ui {
// Reads a whole decimal integer (white space around allowed) within [minimum, maximum].
bool ParseInteger(const CString& text, long long minimum, long long maximum, long long& value);
// Reads a whole number ('.' decimal point, white space around allowed), finite.
bool ParseNumber(const CString& text, double& value);
}  // namespace marvek::ui
