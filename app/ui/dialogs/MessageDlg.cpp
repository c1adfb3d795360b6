#include "app/ui/dialogs/MessageDlg.h"

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedResources.h"
#include "app/ui/bars/StatusItem.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/controls/ZtBitmap.h"
#include "platform/core/app/MessageBoxTypes.h"
#include "platform/ui/Dc.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

constexpr unsigned kYesText = 5174;
constexpr unsigned kNoText = 5175;

CString Normalised(CString text) {
  text.Replace(u"\r\n", u"\n");
  text.Replace(u"\n", u"\r\n");
  return text;
}

CRect RectIn(HWND control, const CWnd& dialog) {
  CRect r;
  ::GetWindowRect(control, &r);
  dialog.ScreenToClient(&r);
  return r;
}

}  // namespace

ZtBitmap* EnterKeyImage() { return marvek::ui::SharedZtBitmap(20540); }
ZtBitmap* EscKeyImage() { return marvek::ui::SharedZtBitmap(20539); }
ZtBitmap* BackspaceKeyImage() { return marvek::ui::SharedZtBitmap(20591); }

// ---- CFSMessageDlg ----

CFSMessageDlg::CFSMessageDlg() : CFSMessageDlg(kTemplateId) {}

CFSMessageDlg::CFSMessageDlg(UINT templateId) : CFSDialog(templateId, nullptr, true) {
  GetKeyBar()->HideOkKey();
  GetKeyBar()->HideCancelKey();
  if (marvek::ui::InstrumentHooksInUse().AreGpsUpdatesPaused()) GetKeyBar()->m_statusShown = FALSE;
}

CFSMessageDlg::~CFSMessageDlg() = default;

void CFSMessageDlg::AddButton(ZtBitmap* image, const CString& text, int result) {
  if (m_buttonCount >= m_buttonLimit) return;
  CFSMessageButton& slot = m_buttons[m_buttonCount++];
  slot.button.m_image = image;
  slot.label = text;
  slot.result = result;
}

void CFSMessageDlg::AddButtonById(ZtBitmap* image, int textId, int result) {
  AddButton(image, LoadResString(static_cast<unsigned>(textId)), result);
}

int CFSMessageDlg::ButtonIdOfResult(int result) const {
  for (int i = 0; i < m_buttonCount; ++i)
    if (m_buttons[i].result == result) return kMessageButtonIds[i];
  return 0;
}

bool CFSMessageDlg::ResultOfImage(const ZtBitmap* image, int& result) const {
  bool found = false;
  for (int i = 0; i < m_buttonCount; ++i) {
    if (m_buttons[i].button.m_image == image) {
      result = m_buttons[i].result;  // the last one that matches
      found = true;
    }
  }
  return found;
}

void CFSMessageDlg::LayOutButtons() {
  const int count = m_buttonCount;
  if (count == 0) return;
  RECT client{};
  GetClientRect(&client);
  const int clientWidth = client.right;
  const CRect first = RectIn(m_buttons[0].button, *this);
  const int w = first.Width();
  int width = w, gap = 10, x = 0;
  if (count == 3) {
    width = w + 6;
    gap = 2;
    int total = 3 * (w + 14) - 8;
    if (total > clientWidth) total = clientWidth - 2;
    x = (clientWidth - total) / 2;
  } else {
    x = (clientWidth - count * (w + 10) + 10) / 2;
  }
  for (int i = 0; i < count; ++i) {
    const CRect r = RectIn(m_buttons[i].button, *this);
    m_buttons[i].button.MoveWindow(x, r.top, width, r.Height());
    x += width + gap;
  }
}

void CFSMessageDlg::FitText(int buttons) {
  if (buttons == 0 || !m_textControl.GetSafeHwnd()) return;
  const CRect text = RectIn(m_textControl, *this);
  if (m_textControl.MeasureTextHeight() <= text.Height()) return;
  const CRect first = RectIn(m_buttons[0].button, *this);
  const int shift = first.Height() - 1;
  for (int i = 0; i < buttons; ++i) {
    const CRect r = RectIn(m_buttons[i].button, *this);
    m_buttons[i].button.MoveWindow(r.left, r.top + shift, r.Width(), r.Height());
  }
  m_textControl.MoveWindow(text.left, text.top, text.Width(), first.top + shift - 2 - text.top);
  m_textControl.UpdateScrollBar();
}

BOOL CFSMessageDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_textControl.SubclassDlgItem(kMessageTextId, this);
  for (int i = 0; i < 3; ++i) {
    m_buttons[i].button.SubclassDlgItem(kMessageButtonIds[i], this);
    if (i >= m_buttonCount) m_buttons[i].button.ShowWindow(SW_HIDE);
  }
  m_textControl.SetText(Normalised(m_text));
  LayOutButtons();
  for (int i = 0; i < m_buttonCount; ++i) m_buttons[i].button.SetWindowText(m_buttons[i].label);
  FitText(m_buttonCount);
  return TRUE;
}

BOOL CFSMessageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  for (int i = 0; i < m_buttonCount; ++i) {
    if (id == kMessageButtonIds[i]) {
      EndDialog(m_buttons[i].result);
      return TRUE;
    }
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSMessageDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  const ZtBitmap* image = key == VK_BACK ? BackspaceKeyImage() : key == VK_RETURN ? EnterKeyImage()
                                                              : key == VK_ESCAPE  ? EscKeyImage()
                                                                                  : nullptr;
  if (!image) return CFSDialog::OnKey(key, repeat, flags);
  int result = 0;
  if (ResultOfImage(image, result)) EndDialog(result);
  return true;
}

// ---- CFSFileExistsDlg ----

CFSFileExistsDlg::CFSFileExistsDlg() : CFSMessageDlg(kTemplateId) {
  m_buttonLimit = 4;
  AddButtonById(EnterKeyImage(), 5174, IDYES);
  AddButtonById(EscKeyImage(), 5175, IDNO);
  AddButtonById(BackspaceKeyImage(), 15248, 400);
  AddButtonById(nullptr, 119, 401);
}

BOOL CFSFileExistsDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  m_textControl.SubclassDlgItem(kMessageTextId, this);
  for (int i = 0; i < 4; ++i) {
    m_buttons[i].button.SubclassDlgItem(kMessageButtonIds[i], this);
    m_buttons[i].button.SetWindowText(m_buttons[i].label);
  }
  m_textControl.SetText(Normalised(m_text));
  FitText(4);
  return TRUE;
}

// ---- running a box ----

int RunMessageDlg(const CString& text, unsigned type, CString yesLabel, CString noLabel, const CString* title) {
  marvek::ui::RegisterToolkitMessageBoxes();
  const unsigned buttons = type & 0xF;
  if (buttons > 5) return 0;
  if (yesLabel.IsEmpty()) yesLabel = LoadResString(kYesText);
  if (noLabel.IsEmpty()) noLabel = LoadResString(kNoText);
  CFSMessageDlg box;
  box.SetText(text);
  if (title) box.m_caption = *title;
  switch (buttons) {
    case 0: box.AddButtonById(EnterKeyImage(), 5035, IDOK); break;
    case 1:
      box.AddButtonById(EnterKeyImage(), 5035, IDOK);
      box.AddButtonById(EscKeyImage(), 12005, IDCANCEL);
      break;
    case 2:
      box.AddButtonById(EnterKeyImage(), 12006, IDRETRY);
      box.AddButtonById(BackspaceKeyImage(), 5064, IDIGNORE);
      box.AddButtonById(EscKeyImage(), 5082, IDABORT);
      break;
    case 3:
      box.AddButton(EnterKeyImage(), yesLabel, IDYES);
      box.AddButton(EscKeyImage(), noLabel, IDNO);
      box.AddButtonById(BackspaceKeyImage(), 12005, IDCANCEL);
      break;
    case 4:
      box.AddButton(EnterKeyImage(), yesLabel, IDYES);
      box.AddButton(EscKeyImage(), noLabel, IDNO);
      break;
    default:
      box.AddButtonById(EnterKeyImage(), 12006, IDRETRY);
      box.AddButtonById(EscKeyImage(), 12005, IDCANCEL);
      break;
  }
  HCURSOR cursor = ::SetCursor(nullptr);
  const INT_PTR result = box.DoModal();
  ::SetCursor(cursor);
  return static_cast<int>(result);
}

namespace marvek::ui {

ToolkitAppServices::ToolkitAppServices() { RegisterToolkitMessageBoxes(); }

ToolkitAppServices::~ToolkitAppServices() = default;

int ToolkitAppServices::OpenWaitDialog(const CString& title, const CString& message, bool showProgress, int minimum,
                                       int maximum) {
  auto dialog = std::make_unique<CCancelDialog>();
  dialog->m_waitMode = true;
  dialog->Create(title, message, showProgress, minimum, maximum);
  const int number = m_nextWait++;
  m_waitDialogs[number] = std::move(dialog);
  return number;
}

void ToolkitAppServices::SetWaitProgress(int dialog, int position) {
  if (CCancelDialog* wait = WaitDialog(dialog)) wait->SetProgress(position);
}

void ToolkitAppServices::CloseWaitDialog(int dialog) { m_waitDialogs.erase(dialog); }

CCancelDialog* ToolkitAppServices::WaitDialog(int dialog) const {
  const auto it = m_waitDialogs.find(dialog);
  return it == m_waitDialogs.end() ? nullptr : it->second.get();
}

void ToolkitAppServices::ShowLoadStatus(const CString& mainText, const CString& detailText) {
  ShowLoadStatusWindow(mainText, detailText);
}

void ToolkitAppServices::CloseLoadStatus() { CloseLoadStatusWindow(); }

int ToolkitAppServices::ShowMessage(const marvek::MessageRequest& request) {
  return RunMessageDlg(request.text, request.type, request.yesLabel, request.noLabel,
                       request.title.IsEmpty() ? nullptr : &request.title);
}

void RegisterToolkitMessageBoxes() {
  static const bool registered = [] {
    MessageBoxKind kind;
    kind.recognise = [](HWND box) { return dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(box)) != nullptr; };
    kind.text = [](HWND box) { return dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(box))->GetText(); };
    kind.button = [](HWND box, int result) {
      return dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(box))->ButtonIdOfResult(result);
    };
    RegisterMessageBoxKind("toolkit", std::move(kind));
    return true;
  }();
  (void)registered;
}

}  // namespace marvek::ui
