// The headless dialog driver.

#include "platform/ui/dialogs/DialogDriver.h"

#include <map>

#include "platform/core/WideChar.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace marvek::ui {

DialogDriver::DialogDriver() {
  SetModalIdleHook([this](HWND dialog) { return OnIdle(dialog); });
}

DialogDriver::~DialogDriver() { SetModalIdleHook({}); }

DialogDriver& DialogDriver::Then(Step step) {
  m_steps.push_back(std::move(step));
  return *this;
}

DialogDriver& DialogDriver::AnswerMessageBoxes(std::vector<int> results) {
  m_answers.insert(m_answers.end(), results.begin(), results.end());
  return *this;
}

namespace {
std::map<std::string, MessageBoxKind>& MessageBoxKinds() {
  static std::map<std::string, MessageBoxKind> kinds;
  return kinds;
}
const MessageBoxKind* KindOf(HWND dialog) {
  for (const auto& [name, kind] : MessageBoxKinds())
    if (kind.recognise && kind.recognise(dialog)) return &kind;
  return nullptr;
}
}  // namespace

void RegisterMessageBoxKind(const std::string& name, MessageBoxKind kind) { MessageBoxKinds()[name] = std::move(kind); }

bool DialogDriver::OnIdle(HWND dialog) {
  if (const MessageBoxKind* kind = IsMessageBox(dialog) ? nullptr : KindOf(dialog); kind && !m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    m_boxTexts.push_back(kind->text(dialog));
    if (const int id = kind->button(dialog, answer); id && GetDlgItem(dialog, id)) {
      Tap(id);
    } else {
      m_errors.push_back("the message box has no button for the scripted answer " + std::to_string(answer));
      EndDialog(dialog, -1);
    }
    return true;
  }
  if (IsMessageBox(dialog) && !m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    HWND text = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if ((GetWindowLong(child, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT && GetDlgCtrlID(child) > IDNO) text = child;
    CString seen;
    if (text) {
      std::u16string buffer(static_cast<std::size_t>(GetWindowTextLength(text)) + 1, u'\0');
      GetWindowText(text, buffer.data(), static_cast<int>(buffer.size()));
      seen = CString(buffer.c_str());
    }
    m_boxTexts.push_back(seen);
    if (GetDlgItem(dialog, answer)) {
      Tap(answer);
    } else {
      m_errors.push_back("the message box has no button for the scripted answer " + std::to_string(answer));
      EndDialog(dialog, -1);
    }
    return true;
  }
  if (m_next < m_steps.size()) {
    Step step = std::move(m_steps[m_next++]);
    step(*this);
    if (m_next == m_steps.size()) {
      m_steps.clear();
      m_next = 0;
    }
    return true;
  }
  m_errors.push_back(IsMessageBox(dialog) || KindOf(dialog) ? "a message box opened that the script does not answer"
                                          : "a modal dialog waits with no step left in the script");
  EndDialog(dialog, -1);
  return true;
}

HWND DialogDriver::Dialog() const {
  // An open drop-down list is active over its dialog: the dialog is the first owner that is one.
  HWND active = GetActiveWindow();
  for (HWND h = active; h; h = GetWindow(h, GW_OWNER)) {
    char16_t name[32] = {};
    GetClassName(h, name, 32);
    if (_wcsicmp(name, DialogClassName()) == 0) return h;
  }
  return active;
}

HWND DialogDriver::Control(int id) const {
  HWND dialog = Dialog();
  if (!dialog) return nullptr;
  if (HWND control = GetDlgItem(dialog, id)) return control;
  // A property sheet's controls are those of its shown page, a dialog inside it.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char16_t name[32] = {};
    GetClassName(child, name, 32);
    if (_wcsicmp(name, DialogClassName()) != 0 || !IsWindowVisible(child)) continue;
    if (HWND control = GetDlgItem(child, id)) return control;
  }
  return nullptr;
}

void DialogDriver::Type(std::u16string_view text) const {
  for (char16_t c : text) InjectChar(c);
}

void DialogDriver::Press(UINT virtualKey, bool shift) const {
  if (shift) InjectKey(VK_SHIFT, true);
  InjectKeyPress(virtualKey);
  if (shift) InjectKey(VK_SHIFT, false);
}

void DialogDriver::Tap(int id) const {
  HWND control = Control(id);
  if (!control) return;
  RECT r{};
  GetClientRect(control, &r);
  TapAt(control, r.right / 2, r.bottom / 2);
}

void DialogDriver::TapAt(HWND hwnd, int x, int y) const {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  InjectTap(p.x, p.y);
}

void DialogDriver::Focus(int id) const {
  if (HWND control = Control(id)) SetFocus(control);
}

void DialogDriver::Pump() const { PumpPending(); }

CString DialogDriver::Text(int id) const {
  HWND control = Control(id);
  if (!control) return CString();
  std::u16string buffer(static_cast<std::size_t>(GetWindowTextLength(control)) + 1, u'\0');
  GetWindowText(control, buffer.data(), static_cast<int>(buffer.size()));
  return CString(buffer.c_str());
}

int DialogDriver::Check(int id) const { return static_cast<int>(SendMessage(Control(id), BM_GETCHECK, 0, 0)); }

int DialogDriver::Selection(int id) const {
  HWND control = Control(id);
  char16_t name[32] = {};
  GetClassName(control, name, 32);
  if (_wcsicmp(name, WC_LISTVIEW) == 0)
    return static_cast<int>(SendMessage(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (_wcsicmp(name, WC_TABCONTROL) == 0) return static_cast<int>(SendMessage(control, TCM_GETCURSEL, 0, 0));
  const bool combo = _wcsicmp(name, u"ComboBox") == 0;
  return static_cast<int>(SendMessage(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

bool DialogDriver::TapMenuItem(int position) const {
  RECT r{};
  if (!GetMenuItemRect(nullptr, OpenMenu(), static_cast<UINT>(position), &r)) return false;
  InjectTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return true;
}

bool DialogDriver::Enabled(int id) const { return IsWindowEnabled(Control(id)); }
bool DialogDriver::Visible(int id) const { return IsWindowVisible(Control(id)); }

int DialogDriver::FocusId() const {
  HWND focus = GetFocus();
  return focus ? GetDlgCtrlID(focus) : 0;
}

bool DialogDriver::Screenshot(const std::filesystem::path& path) const {
  PumpPending();
  return SaveScreenPng(path);
}

}  // namespace marvek::ui
