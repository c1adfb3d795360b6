// The up-down control: two arrow buttons stepping a position within a range.

#include <algorithm>
#include <string>

#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/ControlSupport.h"

namespace marvek::ui {
namespace {

// Steps a bounded position by mouse or arrow keys and reports it to the parent as scroll messages.
// Presses and keys both go through StepOf, which gives the direction, and Step, which checks the
// range, stores the position by way of SetPosition and tells the parent SB_THUMBPOSITION.
// SB_ENDSCROLL follows when the press or key ends, even if the position did not move. The range
// may be turned round, so comparisons use Low and High, not the stored ends. Changing the range
// leaves the position as it was until the next set or step.
class UpDownControl : public Control {
 public:
  using Control::Control;
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PaintScope paint(m_hwnd, Font());
        const bool enabled = IsWindowEnabled(m_hwnd) != FALSE;
        RECT first = Half(0), second = Half(1);
        const UINT pressed = DFCS_PUSHED;
        DrawFrameControl(paint.dc(), &first, DFC_SCROLL,
                         (Horizontal() ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | (enabled ? 0 : DFCS_INACTIVE) |
                             (m_pressed == 0 ? pressed : 0));
        DrawFrameControl(paint.dc(), &second, DFC_SCROLL,
                         (Horizontal() ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | (enabled ? 0 : DFCS_INACTIVE) |
                             (m_pressed == 1 ? pressed : 0));
        return 0;
      }
      case WM_ERASEBKGND: return 1;
      case WM_ENABLE: InvalidateRect(m_hwnd, nullptr, TRUE); return 0;
      // Asking for the arrows keeps a dialog from using them to move the focus.
      case WM_GETDLGCODE: return (Style() & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
      case UDM_SETRANGE:
        // The upper end is in the low word and the lower end in the high word, both signed:
        // 0xFFFB000A means -5 to 10.
        m_upper = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
        m_lower = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        return 0;
      case UDM_SETRANGE32:
        m_lower = static_cast<int>(wParam);
        m_upper = static_cast<int>(lParam);
        return 0;
      case UDM_GETRANGE:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower)));
      case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = m_lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = m_upper;
        return 0;
      case UDM_SETPOS:
      case UDM_SETPOS32: {
        const int before = m_pos;
        SetPosition(static_cast<int>(message == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD>(lParam))) : lParam));
        return before;
      }
      case UDM_GETPOS:
        // The high word is 1 when the position lies outside the range, as it can after the range
        // was narrowed.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_pos), InRange(m_pos) ? 0 : 1));
      case UDM_GETPOS32:
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = InRange(m_pos) ? FALSE : TRUE;
        return m_pos;
      case UDM_SETBUDDY: {
        HWND before = m_buddy;
        m_buddy = reinterpret_cast<HWND>(wParam);
        ShowInBuddy();
        return reinterpret_cast<LRESULT>(before);
      }
      case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(m_buddy);
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(m_hwnd)) return 0;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT second = Half(1);
        // The halves meet at the middle, and PtInRect leaves out the right and bottom edges, so a
        // point on the middle line belongs to the second button.
        m_pressed = PtInRect(&second, p) ? 1 : 0;
        SetCapture(m_hwnd);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        Step(StepOf(m_pressed));
        return 0;
      }
      case WM_LBUTTONUP:
        if (GetCapture() != m_hwnd) return 0;
        // The end is reported from WM_CAPTURECHANGED, so a press cut short by losing the capture
        // ends in the same way as a release.
        ReleaseCapture();
        return 0;
      case WM_CAPTURECHANGED:
        if (m_pressed >= 0) {
          // Cleared before the parent is told, so a further capture change during its handler does
          // not report a second end.
          m_pressed = -1;
          InvalidateRect(m_hwnd, nullptr, TRUE);
          Tell(SB_ENDSCROLL, m_pos);
        }
        return 0;
      case WM_KEYDOWN: {
        if (!(Style() & UDS_ARROWKEYS)) return 0;
        int button = -1;
        switch (wParam) {
          case VK_UP:
          case VK_LEFT: button = 0; break;
          case VK_DOWN:
          case VK_RIGHT: button = 1; break;
          default: return 0;
        }
        Step(StepOf(button));
        Tell(SB_ENDSCROLL, m_pos);
        return 0;
      }
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
  int Low() const { return std::min(m_lower, m_upper); }
  int High() const { return std::max(m_lower, m_upper); }
  bool InRange(int pos) const { return pos >= Low() && pos <= High(); }

  // The first button (up, or left) and the second (down, or right).
  RECT Half(int which) const {
    RECT r = ClientRect();
    if (Horizontal()) {
      const int middle = (r.left + r.right) / 2;
      return which == 0 ? RECT{r.left, r.top, middle, r.bottom} : RECT{middle, r.top, r.right, r.bottom};
    }
    const int middle = (r.top + r.bottom) / 2;
    return which == 0 ? RECT{r.left, r.top, r.right, middle} : RECT{r.left, middle, r.right, r.bottom};
  }

  // Up (and, side by side, right) goes towards the upper end; with the range turned round the
  // steps turn too. A horizontal control's left button steps down.
  int StepOf(int button) const {
    // With lower 10 and upper 1, a vertical control's up button starts as +1 and is turned to -1,
    // which still leads to the upper end.
    int step = Horizontal() ? (button == 0 ? -1 : 1) : (button == 0 ? 1 : -1);
    if (m_upper < m_lower) step = -step;
    return step;
  }

  void Step(int step) {
    int next = m_pos + step;
    if (!InRange(next)) {
      // Without UDS_WRAP a step past the end changes and tells nothing. With it, 3 in a range of 1
      // to 3 steps up to 4 and becomes 1.
      if (!(Style() & UDS_WRAP)) return;
      next = step > 0 ? Low() : High();
    }
    SetPosition(next);
    Tell(SB_THUMBPOSITION, m_pos);
  }

  void SetPosition(int pos) {
    m_pos = std::clamp(pos, Low(), High());
    ShowInBuddy();
  }

  void ShowInBuddy() const {
    if (!m_buddy || !(Style() & UDS_SETBUDDYINT)) return;
    const std::u16string text = marvek::Utf8ToUtf16(std::to_string(m_pos));
    SetWindowText(m_buddy, text.c_str());
  }

  void Tell(UINT code, int pos) const {
    // The position travels in a 16-bit word, so 70000 arrives as 4464; UDM_GETPOS32 gives the full
    // value, which is already stored when this is sent.
    if (HWND parent = GetParent(m_hwnd))
      SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(static_cast<int>(code), pos),
                  reinterpret_cast<LPARAM>(m_hwnd));
  }

  int m_lower = 0, m_upper = 100, m_pos = 0;
  int m_pressed = -1;
  HWND m_buddy = nullptr;
};

}  // namespace

std::unique_ptr<Control> MakeUpDown(HWND hwnd) { return std::make_unique<UpDownControl>(hwnd); }

}  // namespace marvek::ui
