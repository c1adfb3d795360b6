// Message boxes: a dialog built in code from the text, the buttons and the icon of the request.

#include "platform/ui/dialogs/MessageBox.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::ui {
namespace {

constexpr unsigned kOkLabel = 31405;
constexpr unsigned kCancelLabel = 31406;
constexpr unsigned kYesLabel = 31407;
constexpr unsigned kNoLabel = 31408;
constexpr unsigned kAbortLabel = 31409;
constexpr unsigned kRetryLabel = 31410;
constexpr unsigned kIgnoreLabel = 31411;
constexpr unsigned kProgramName = 31413;
// These ids lie outside IDOK to IDNO (1 to 7), so MessageBoxDialog::OnCommand cannot take the icon
// or the text for an answer.
constexpr int kIconId = 0xFFF0;
constexpr int kTextId = 0xFFF1;
constexpr int kProgressId = 0xFFF2;
// The window property that marks a box: set in OnInitDialog and looked up by IsMessageBox, which
// tests only that it is there.
const char16_t* const kBoxMark = u"MarvekMessageBox";

struct ButtonSpec {
  int id;
  unsigned label;
};

// The order is the one on screen, left to right. The first entry is also the default button, both
// in BoxTemplate and in ShowMessageBox, so moving entries changes what Enter does. MB_OK and
// unknown types get a single OK.
std::vector<ButtonSpec> ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, kOkLabel}, {IDCANCEL, kCancelLabel}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, kAbortLabel}, {IDRETRY, kRetryLabel}, {IDIGNORE, kIgnoreLabel}};
    case MB_YESNOCANCEL: return {{IDYES, kYesLabel}, {IDNO, kNoLabel}, {IDCANCEL, kCancelLabel}};
    case MB_YESNO: return {{IDYES, kYesLabel}, {IDNO, kNoLabel}};
    case MB_RETRYCANCEL: return {{IDRETRY, kRetryLabel}, {IDCANCEL, kCancelLabel}};
    default: return {{IDOK, kOkLabel}};
  }
}

std::u16string LoadLabel(unsigned id) {
  CString text;
  text.LoadString(id);
  return text.GetString();
}

// The icon of a box: a disc (a triangle for warnings) with its mark, drawn by the box itself.
void DrawBoxIcon(HDC dc, const RECT& r, unsigned icon) {
  COLORREF fill = RGB(0, 84, 166);
  const char16_t* mark = u"i";
  if (icon == MB_ICONERROR) {
    fill = RGB(200, 0, 0);
    mark = u"X";
  } else if (icon == MB_ICONQUESTION) {
    mark = u"?";
  }
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (icon == MB_ICONWARNING) {
    // Selecting the old brush back returns the blue one, which can then be deleted: a GDI object
    // must not be deleted while it is selected. The yellow brush takes its place and goes the same
    // way below.
    DeleteObject(SelectObject(dc, oldBrush));
    brush = CreateSolidBrush(RGB(255, 204, 0));
    oldBrush = SelectObject(dc, brush);
    POINT triangle[3] = {{(r.left + r.right) / 2, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
    Polygon(dc, triangle, 3);
    mark = u"!";
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  SelectObject(dc, oldPen);
  DeleteObject(SelectObject(dc, oldBrush));
  LOGFONT lf{};
  // A negative height asks for the size of the characters without the font's inner spacing. For an
  // icon 32 pixels high this gives -64 / 3, which is -21.
  lf.lfHeight = -(r.bottom - r.top) * 2 / 3;
  lf.lfWeight = 700;
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, icon == MB_ICONWARNING ? RGB(0, 0, 0) : RGB(255, 255, 255));
  RECT text = r;
  DrawText(dc, mark, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  DeleteObject(SelectObject(dc, oldFont));
}

class MessageBoxDialog : public CDialog {
 public:
  MessageBoxDialog(DialogTemplate t, unsigned type, CWnd* owner) : CDialog(std::move(t), owner), m_type(type) {}

  BOOL OnInitDialog() override {
    SetProp(m_hWnd, kBoxMark, this);
    // The bits under 0xF0 are the icon, and MessageBeep picks its sound by the same values.
    MessageBeep(m_type & 0xF0);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    // BN_CLICKED is 0, which is also the high word of the IDCANCEL command that Esc sends, so
    // clicks and Esc both arrive here.
    if (HIWORD(wParam) == BN_CLICKED && id >= IDOK && id <= IDNO) {
      if (id == IDCANCEL && !GetDlgItem(IDCANCEL)) {
        // Esc in a box without a Cancel button answers as the box's Esc rule says.
        EndDialog(marvek::EscapeResult(m_type));
      } else {
        EndDialog(id);
      }
      return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
  }

 protected:
  void OnDrawItem(int id, DRAWITEMSTRUCT* item) override {
    if (id == kIconId) DrawBoxIcon(item->hDC, item->rcItem, m_type & 0xF0);
  }

 private:
  unsigned m_type;
};

// Lays the box out for the screen: icon, word-wrapped text, a row of buttons.
DialogTemplate BoxTemplate(const marvek::MessageRequest& request) {
  const unsigned icon = request.type & 0xF0;
  const auto buttons = ButtonsOf(request.type);
  constexpr int kMargin = 8, kIcon = 32, kButtonWidth = 60, kButtonHeight = 22, kGap = 6;
  const int maxClient = GetSystemMetrics(SM_CXSCREEN) - 16;
  // The last button has no gap after it: three buttons take 3 * 66 - 6 = 192 pixels.
  const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
  const int textLeft = kMargin + (icon ? kIcon + kMargin : 0);

  HDC dc = GetDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // The text is wrapped to the widest box the screen allows. DT_CALCRECT draws nothing and writes
  // the size needed back into the rectangle, from which the box is then sized.
  RECT measure{0, 0, maxClient - textLeft - kMargin, 0};
  DrawText(dc, request.text.GetString(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
  ReleaseDC(nullptr, dc);

  // Keeps the buttons on the screen however long the text is: a screen 240 pixels high leaves 240
  // - 40 - 22 - 24 = 154 for the text, and anything beyond that is cut off.
  const int maxTextHeight = GetSystemMetrics(SM_CYSCREEN) - 40 - kButtonHeight - 3 * kMargin;
  const int textWidth = static_cast<int>(measure.right);
  const int textHeight = std::min(static_cast<int>(measure.bottom), maxTextHeight);
  // The body is as high as the taller of text and icon. One line of 16 pixels beside an icon gives
  // 32, so the buttons start at 48 and the client area is 78 high.
  const int bodyHeight = std::max(textHeight, icon ? kIcon : 0);
  // Wide enough for both the text and the row of buttons, but never wider than the screen allows.
  const int width = std::min(maxClient, std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin));

  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_BORDER;
  t.exStyle = WS_EX_TOPMOST;
  t.width = width;
  t.height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
  t.caption = request.title.IsEmpty() ? LoadLabel(kProgramName) : std::u16string(request.title.GetString());
  int x = (width - buttonsWidth) / 2;
  const int y = 2 * kMargin + bodyHeight;
  bool first = true;
  for (const auto& b : buttons) {
    std::u16string label = LoadLabel(b.label);
    // A request may rename Yes and No only; the ids stay the same, so the caller's test of the
    // result does not depend on the wording.
    if (b.id == IDYES && !request.yesLabel.IsEmpty()) label = request.yesLabel.GetString();
    if (b.id == IDNO && !request.noLabel.IsEmpty()) label = request.noLabel.GetString();
    t.Add(b.id, u"Button", WS_VISIBLE | WS_TABSTOP | (first ? WS_GROUP | BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y,
          kButtonWidth, kButtonHeight, label);
    x += kButtonWidth + kGap;
    first = false;
  }
  if (icon) t.Add(kIconId, u"Static", WS_VISIBLE | SS_OWNERDRAW, kMargin, kMargin, kIcon, kIcon);
  // Text lower than the icon is centred beside it: 16 pixels in a body of 32 start at 8 + 8 = 16.
  // SS_NOPREFIX shows "&" as it is, matching DT_NOPREFIX in the measurement.
  t.Add(kTextId, u"Static", WS_VISIBLE | SS_NOPREFIX, textLeft, kMargin + (bodyHeight - textHeight) / 2,
        width - textLeft - kMargin, textHeight, request.text.GetString());
  return t;
}

}  // namespace

int ShowMessageBox(HWND owner, const marvek::MessageRequest& request) {
  MessageBoxDialog box(BoxTemplate(request), request.type, owner ? CWnd::FromHandle(owner) : nullptr);
  const auto buttons = ButtonsOf(request.type);
  box.SetDefID(static_cast<UINT>(buttons.front().id));
  INT_PTR result = box.DoModal();
  // A result that is no button, such as the -1 of a dialog that could not be made, is answered
  // like Esc, so callers always get a value they can test.
  if (result < IDOK || result > IDNO) result = marvek::EscapeResult(request.type);
  return static_cast<int>(result);
}

bool IsMessageBox(HWND hwnd) { return hwnd && IsWindow(hwnd) && GetProp(hwnd, kBoxMark) != nullptr; }

// ---- the application-services backend ----

struct DialogAppServices::State {
  // Keyed by the number given to the caller. An entry may hold null when its window could not be
  // made; it still counts as an open wait.
  std::map<int, std::unique_ptr<CDialog>> waitDialogs;
  int nextWait = 1;
  std::unique_ptr<CDialog> loadStatus;
};

DialogAppServices::DialogAppServices() : m_state(new State) {}
DialogAppServices::~DialogAppServices() { delete m_state; }

int DialogAppServices::ShowMessage(const marvek::MessageRequest& request) { return ShowMessageBox(nullptr, request); }

void DialogAppServices::PlayNotifySound(int type) { MessageBeep(static_cast<UINT>(type)); }

void DialogAppServices::SetWaitCursor(bool wait) { SetCursor(LoadCursor(nullptr, wait ? IDC_WAIT : IDC_ARROW)); }

namespace {
// A small modeless window with one or two lines of text and, for waits with progress, a bar.
std::unique_ptr<CDialog> StatusWindow(const CString& title, const CString& line1, const CString& line2,
                                      bool progress, int minimum, int maximum) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_BORDER | WS_VISIBLE | (title.IsEmpty() ? 0 : WS_CAPTION);
  t.exStyle = WS_EX_TOPMOST;
  t.width = 220;
  t.height = progress ? 66 : 50;
  t.caption = title.GetString();
  t.Add(kTextId, u"Static", WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 6, 6, 208, 16, line1.GetString());
  // The second line's id, kTextId + 1, has the same value as kProgressId. A window therefore has
  // either a second line or a bar: waits pass an empty line2, and the load status asks for no bar.
  if (!line2.IsEmpty()) t.Add(kTextId + 1, u"Static", WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 6, 26, 208, 16, line2.GetString());
  if (progress) t.Add(kProgressId, PROGRESS_CLASS, WS_VISIBLE | WS_BORDER, 6, 46, 208, 14);
  auto dialog = std::make_unique<CDialog>();
  if (!dialog->CreateIndirect(t)) return nullptr;
  if (progress) ::SendMessage(::GetDlgItem(dialog->m_hWnd, kProgressId), PBM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
  // Paints at once, without waiting for the message loop, which may not run while the caller is
  // working. The later updates do the same.
  dialog->UpdateWindow();
  return dialog;
}
}  // namespace

int DialogAppServices::OpenWaitDialog(const CString& title, const CString& message, bool showProgress, int minimum,
                                      int maximum) {
  SetWaitCursor(true);
  // Numbers start at 1 and are not used again, so a late call with the number of a closed wait
  // finds nothing.
  const int number = m_state->nextWait++;
  m_state->waitDialogs[number] = StatusWindow(title, message, CString(), showProgress, minimum, maximum);
  return number;
}

void DialogAppServices::SetWaitProgress(int dialog, int position) {
  auto it = m_state->waitDialogs.find(dialog);
  if (it == m_state->waitDialogs.end() || !it->second) return;
  ::SendMessage(::GetDlgItem(it->second->m_hWnd, kProgressId), PBM_SETPOS, static_cast<WPARAM>(position), 0);
  it->second->UpdateWindow();
}

void DialogAppServices::CloseWaitDialog(int dialog) {
  m_state->waitDialogs.erase(dialog);
  // Waits may overlap: with 1 and 2 open, closing 1 keeps the wait cursor, and closing 2 brings
  // the arrow back.
  if (m_state->waitDialogs.empty()) SetWaitCursor(false);
}

void DialogAppServices::ShowLoadStatus(const CString& mainText, const CString& detailText) {
  if (m_state->loadStatus) {
    m_state->loadStatus->SetDlgItemText(kTextId, mainText.GetString());
    m_state->loadStatus->SetDlgItemText(kTextId + 1, detailText.GetString());
    m_state->loadStatus->UpdateWindow();
    return;
  }
  // StatusWindow leaves out an empty second line. The space makes sure the control exists, so that
  // later calls have somewhere to write their detail text.
  m_state->loadStatus = StatusWindow(CString(), mainText, detailText.IsEmpty() ? CString(u" ") : detailText, false, 0, 0);
}

void DialogAppServices::CloseLoadStatus() { m_state->loadStatus.reset(); }

}  // namespace marvek::ui

inline namespace marvek_platform {

// The labels for Yes and No stay empty, so the box uses its standard ones, and an empty caption
// becomes the program's name in BoxTemplate.
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  marvek::MessageRequest request;
  request.text = CString(text);
  request.title = CString(caption);
  request.type = type;
  return marvek::ui::ShowMessageBox(owner, request);
}

}  // inline namespace marvek_platform
