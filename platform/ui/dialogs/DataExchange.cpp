// Dialog data exchange between members and controls, with the checks of the fields.

#include "platform/ui/dialogs/DataExchange.h"

#include <cerrno>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui {

bool ParseInteger(const CString& text, long long minimum, long long maximum, long long& value) {
  CString trimmed(text);
  trimmed.Trim();
  const char16_t* begin = trimmed.GetString();
  char16_t* end = nullptr;
  errno = 0;
  const INT64 parsed = _wcstoi64(begin, &end, 10);
  if (!end || end == begin || *end != 0 || errno == ERANGE) return false;
  if (parsed < minimum || parsed > maximum) return false;
  value = parsed;
  return true;
}

bool ParseNumber(const CString& text, double& value) {
  CString trimmed(text);
  trimmed.Trim();
  const char16_t* begin = trimmed.GetString();
  char16_t* end = nullptr;
  errno = 0;
  const double parsed = wcstod(begin, &end);
  if (!end || end == begin || *end != 0 || errno == ERANGE || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace marvek::ui

namespace {

constexpr unsigned kEnterInteger = 31400;
constexpr unsigned kEnterNumber = 31401;
constexpr unsigned kIntegerBetween = 31402;
constexpr unsigned kNumberBetween = 31403;
constexpr unsigned kMaxChars = 31404;
constexpr unsigned kEnterPositive = 31412;

void Complain(const CString& text) { ::ShowMessage(text.GetString(), MB_OK | MB_ICONEXCLAMATION); }

void ComplainById(unsigned id) {
  CString text;
  text.LoadString(id);
  Complain(text);
}

CString ControlText(HWND control) {
  const int length = GetWindowTextLength(control);
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  GetWindowText(control, buffer.data(), length + 1);
  return CString(buffer.c_str());
}

// Integers of every width go through one reader.
template <typename T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, long long minimum, long long maximum, unsigned complaint) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format(u"%lld", static_cast<long long>(value));
    SetWindowText(control, text.GetString());
    return;
  }
  long long parsed = 0;
  if (!marvek::ui::ParseInteger(ControlText(control), minimum, maximum, parsed)) {
    ComplainById(complaint);
    dx->Fail();
  }
  value = static_cast<T>(parsed);
}

}  // namespace

inline namespace marvek_platform {

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id) : nullptr;
  if (!control) throw CInvalidArgException();
  m_lastControl = control;
  m_lastIsEdit = false;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_lastIsEdit = true;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_lastControl && IsWindow(m_lastControl)) {
    SetFocus(m_lastControl);
    if (m_lastIsEdit) SendMessage(m_lastControl, EM_SETSEL, 0, -1);
  }
  throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = ControlText(control);
  else SetWindowText(control, value.GetString());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  ExchangeInteger(dx, id, value, INT32_MIN, INT32_MAX, kEnterInteger);
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
  ExchangeInteger(dx, id, value, INT32_MIN, INT32_MAX, kEnterInteger);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeInteger(dx, id, value, 0, UINT32_MAX, kEnterPositive); }

void DDX_Text(CDataExchange* dx, int id, double& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format(u"%.15g", value);
    SetWindowText(control, text.GetString());
    return;
  }
  double parsed = 0;
  if (!marvek::ui::ParseNumber(ControlText(control), parsed)) {
    ComplainById(kEnterNumber);
    dx->Fail();
  }
  value = parsed;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = static_cast<int>(SendMessage(control, BM_GETCHECK, 0, 0));
  else SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  HWND dialog = GetParent(first);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group runs from `first` to the control before the next WS_GROUP.
  for (HWND button = first; button; button = GetWindow(button, GW_HWNDNEXT)) {
    if (button != first && (GetWindowLong(button, GWL_STYLE) & WS_GROUP)) break;
    if (!(SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
  (void)dialog;
}

}  // inline namespace marvek_platform

namespace {
void ExchangeIndex(CDataExchange* dx, int id, int& index, UINT getMessage, UINT setMessage) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) index = static_cast<int>(SendMessage(control, getMessage, 0, 0));
  else SendMessage(control, setMessage, static_cast<WPARAM>(index), 0);
}

void ExchangeString(CDataExchange* dx, int id, CString& value, UINT getCur, UINT getLen, UINT getText,
                    UINT findExact, UINT setCur) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    const LRESULT current = SendMessage(control, getCur, 0, 0);
    if (current < 0) {
      value = ControlText(control);
      return;
    }
    const LRESULT length = SendMessage(control, getLen, static_cast<WPARAM>(current), 0);
    std::u16string buffer(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
    SendMessage(control, getText, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(buffer.data()));
    value = CString(buffer.c_str());
    return;
  }
  const LRESULT found = SendMessage(control, findExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  SendMessage(control, setCur, static_cast<WPARAM>(found), 0);
  if (found < 0) SetWindowText(control, value.GetString());
}
}  // namespace

inline namespace marvek_platform {

void DDX_LBIndex(CDataExchange* dx, int id, int& index) { ExchangeIndex(dx, id, index, LB_GETCURSEL, LB_SETCURSEL); }
void DDX_CBIndex(CDataExchange* dx, int id, int& index) { ExchangeIndex(dx, id, index, CB_GETCURSEL, CB_SETCURSEL); }
void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  ExchangeString(dx, id, value, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, LB_FINDSTRINGEXACT, LB_SETCURSEL);
}
void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareCtrl(id);
  // A combo box with an edit part gives what was typed; a drop-down list its chosen row.
  if (dx->m_bSaveAndValidate && (GetWindowLong(control, GWL_STYLE) & CBS_TYPEMASK) != CBS_DROPDOWNLIST) {
    value = ControlText(control);
    return;
  }
  ExchangeString(dx, id, value, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_FINDSTRINGEXACT, CB_SETCURSEL);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (dx->m_bSaveAndValidate && value.GetLength() > maxChars) {
    CString text, format;
    format.LoadString(kMaxChars);
    text.Format(format.GetString(), maxChars);
    Complain(text);
    dx->Fail();
  }
}

}  // inline namespace marvek_platform

namespace {
void CheckIntegerRange(CDataExchange* dx, long long value, long long minimum, long long maximum) {
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  CString format, text;
  format.LoadString(kIntegerBetween);
  text.Format(format.GetString(), minimum, maximum);
  Complain(text);
  dx->Fail();
}
}  // namespace

inline namespace marvek_platform {

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  CheckIntegerRange(dx, value, minimum, maximum);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum) {
  CheckIntegerRange(dx, value, minimum, maximum);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum) {
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  CString format, low, high, text;
  format.LoadString(kNumberBetween);
  low.Format(u"%.15g", minimum);
  high.Format(u"%.15g", maximum);
  text.Format(format.GetString(), low, high);
  Complain(text);
  dx->Fail();
}

}  // inline namespace marvek_platform
