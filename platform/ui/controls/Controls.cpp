// The standard controls: window procedures, drawing and keyboard handling.

#include "platform/ui/controls/Controls.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WideChar.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/ControlSupport.h"

namespace marvek::ui {
namespace {

// ---------------------------------------------------------------------------------------------
// Static

class StaticControl : public Control {
 public:
  using Control::Control;
  // WM_PAINT fills the whole client area itself, so WM_ERASEBKGND answers 1 to claim the
  // background as done. Letting the default erase run first would paint it twice and flicker. The
  // other controls in this file do the same.
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_SETTEXT: {
        LRESULT r = DefWindowProc(m_hwnd, message, wParam, lParam);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return r;
      }
      case STM_SETIMAGE:
      case STM_SETICON: {
        void* old = m_image;
        // The two messages carry the handle in different places: STM_SETICON in wParam,
        // STM_SETIMAGE in lParam. The previous handle goes back to the sender. The control never
        // deletes an image, so both the old and the new one stay the sender's to free.
        m_image = reinterpret_cast<void*>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
      }
      case STM_GETIMAGE:
      case STM_GETICON: return reinterpret_cast<LRESULT>(m_image);
      case WM_GETDLGCODE: return DLGC_STATIC;
      case WM_LBUTTONUP:
        if (Style() & SS_NOTIFY) NotifyParent(STN_CLICKED);
        return 0;
      case WM_NCHITTEST:
        // A label that does not notify lets taps through to what lies beneath it.
        return (Style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  // The order matters: a white rectangle needs no colour from the parent, while the other types
  // start from the parent's brush. The owner-drawn and image types then return before any text is
  // laid out.
  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT r = ClientRect();
    const DWORD type = Style() & SS_TYPEMASK;
    if (type == SS_WHITERECT) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      return;
    }
    // ParentColor comes before the text colour is set, because the parent may change the DC's
    // colours while it answers. The grey of a disabled label, set further down, therefore wins
    // over the parent's choice.
    FillRect(dc, &r, ParentColor(dc, WM_CTLCOLORSTATIC));
    if (type == SS_OWNERDRAW) {
      DrawItemOnParent(ODT_STATIC, 0, ODA_DRAWENTIRE, 0, dc, r, 0);
      return;
    }
    if (type == SS_ICON || type == SS_BITMAP) {
      DrawImageCentred(dc, r, m_image, type == SS_ICON, (Style() & SS_CENTERIMAGE) != 0);
      return;
    }
    // Left alignment is the absence of the other two flags, so a type that is neither centred nor
    // right-aligned draws as wrapped, left-aligned text.
    UINT format = DT_WORDBREAK;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    if (Style() & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (!IsWindowEnabled(m_hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    std::u16string text = Text();
    DrawText(dc, text.c_str(), -1, &r, format);
  }

  void* m_image = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Button

class ButtonControl : public Control {
 public:
  using Control::Control;
  // A press has two ways in, the mouse and the space bar, which share m_pushed for the look. Only
  // the mouse uses m_tracking. Both end in Click, as does BM_CLICK, so the check state and the
  // parent's BN_CLICKED are handled in one place.
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      // The dialog manager steers by these codes: arrow keys move among radio buttons, and Return
      // goes to the default push button. CheckInGroup also reads DLGC_RADIOBUTTON to tell which
      // siblings to clear, so a new radio type has to report it here.
      case WM_GETDLGCODE: {
        const DWORD type = Type();
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
      }
      case WM_SETTEXT: {
        LRESULT r = DefWindowProc(m_hwnd, message, wParam, lParam);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return r;
      }
      case BM_GETCHECK: return m_check;
      case BM_SETCHECK:
        if (m_check != static_cast<int>(wParam)) {
          m_check = static_cast<int>(wParam);
          InvalidateRect(m_hwnd, nullptr, TRUE);
        }
        return 0;
      // The answer packs three things: the check value in the low bits (0, 1 or 2), then the
      // pushed and focus flags. Focus is asked from the system each time rather than remembered.
      case BM_GETSTATE: return m_check | (m_pushed ? BST_PUSHED : 0) | (GetFocus() == m_hwnd ? BST_FOCUS : 0);
      case BM_SETSTATE: SetPushed(wParam != 0); return 0;
      case BM_SETSTYLE: {
        // An owner-drawn button stays owner-drawn: the dialog's default-button switching (push
        // and default push) must not turn it into a button the control draws itself.
        if ((Style() & BS_TYPEMASK) == BS_OWNERDRAW && ((wParam & BS_TYPEMASK) == BS_PUSHBUTTON ||
                                                         (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON)) {
          if (LOWORD(lParam)) InvalidateRect(m_hwnd, nullptr, TRUE);
          return 0;
        }
        // Only the type bits change; the rest of the style, such as BS_LEFTTEXT or WS_VISIBLE, is
        // carried over. Type() reads the style afresh on each call, so the next message already
        // sees the new kind of button.
        DWORD style = (Style() & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(style));
        if (LOWORD(lParam)) InvalidateRect(m_hwnd, nullptr, TRUE);
        return 0;
      }
      case BM_SETIMAGE: {
        void* old = m_image;
        m_image = reinterpret_cast<void*>(lParam);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
      }
      case BM_GETIMAGE: return reinterpret_cast<LRESULT>(m_image);
      case BM_CLICK: Click(); return 0;
      case WM_NCHITTEST:
        // A group box lets taps through to the controls inside it, and on its frame to the dialog.
        if (Type() == BS_GROUPBOX) return HTTRANSPARENT;
        return Control::Proc(message, wParam, lParam);
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (Type() == BS_GROUPBOX) return 0;
        if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
        // Capture keeps the moves and the release coming here even when the pointer leaves the
        // button; without it, a release outside would never be seen and the button would stay
        // down.
        SetCapture(m_hwnd);
        m_tracking = true;
        SetPushed(true);
        return 0;
      case WM_MOUSEMOVE:
        // While the press lasts, the button rises when the pointer leaves it and sinks again when
        // it returns, which shows whether a release now would count as a click.
        if (m_tracking) SetPushed(Contains(lParam));
        return 0;
      case WM_LBUTTONUP:
        if (m_tracking) {
          // m_tracking is cleared before ReleaseCapture, since that call sends WM_CAPTURECHANGED
          // back here, which would otherwise treat the press as abandoned. Click stays last: the
          // parent's handler may destroy this object, and by then the capture is free for a window
          // the handler opens.
          m_tracking = false;
          const bool inside = Contains(lParam);
          SetPushed(false);
          ReleaseCapture();
          if (inside) Click();
        }
        return 0;
      // Another window took the capture in the middle of a press. The press is dropped without a
      // click.
      case WM_CAPTURECHANGED:
        if (m_tracking) {
          m_tracking = false;
          SetPushed(false);
        }
        return 0;
      case WM_KEYDOWN:
        // Key repeat sends this again and again while the space bar is held; SetPushed returns at
        // once when nothing changes, so the button is not repainted each time.
        if (wParam == VK_SPACE && Type() != BS_GROUPBOX) SetPushed(true);
        return 0;
      case WM_KEYUP:
        // A click needs the button to be pushed already, so a space bar that went down in another
        // window and is released here does nothing. The look is restored before Click because
        // nothing of this object may be used after it.
        if (wParam == VK_SPACE && m_pushed) {
          SetPushed(false);
          Click();
        }
        return 0;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        InvalidateRect(m_hwnd, nullptr, TRUE);
        if (Style() & BS_NOTIFY) NotifyParent(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
      case WM_ENABLE: InvalidateRect(m_hwnd, nullptr, TRUE); return 0;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

  static constexpr DWORD BS_NOTIFY = 0x4000;

 private:
  DWORD Type() const { return Style() & BS_TYPEMASK; }
  // The mouse messages pack signed client coordinates into lParam. With the capture held they can
  // be negative, left of or above the button, and the signed extraction keeps such points outside.
  bool Contains(LPARAM lParam) const {
    RECT r = ClientRect();
    return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  }
  void SetPushed(bool pushed) {
    if (m_pushed == pushed) return;
    m_pushed = pushed;
    InvalidateRect(m_hwnd, nullptr, TRUE);
  }

  // Only the auto types change their own mark; plain check boxes and radio buttons just notify,
  // and the parent sets the mark with BM_SETCHECK. The new state is in place before BN_CLICKED
  // goes out, so a handler that asks BM_GETCHECK gets the value after the click.
  void Click() {
    HWND self = m_hwnd;
    switch (Type()) {
      case BS_AUTOCHECKBOX: SendMessage(self, BM_SETCHECK, m_check ? BST_UNCHECKED : BST_CHECKED, 0); break;
      // The three states follow each other as unchecked (0), checked (1), indeterminate (2) and
      // back to unchecked: (2 + 1) % 3 = 0.
      case BS_AUTO3STATE: SendMessage(self, BM_SETCHECK, (m_check + 1) % 3, 0); break;
      case BS_AUTORADIOBUTTON: CheckInGroup(); break;
      default: break;
    }
    // The parent may destroy the button in its handler: nothing of this object is used after.
    NotifyParent(BN_CLICKED);
  }

  // Checks this radio button and clears the other radio buttons of its group.
  void CheckInGroup() {
    // GetNextDlgGroupItem goes round the group and comes back to its start, so the walk ends when
    // it meets this button again, or at null. Group members that are not radio buttons are passed
    // over by their dialog code, and keep their check state.
    HWND parent = GetParent(m_hwnd);
    SendMessage(m_hwnd, BM_SETCHECK, BST_CHECKED, 0);
    for (HWND other = GetNextDlgGroupItem(parent, m_hwnd, FALSE); other && other != m_hwnd;
         other = GetNextDlgGroupItem(parent, other, FALSE)) {
      if (SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }

  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT r = ClientRect();
    const DWORD type = Type();
    const bool enabled = IsWindowEnabled(m_hwnd);
    const bool focused = GetFocus() == m_hwnd;
    std::u16string text = Text();
    SetBkMode(dc, TRANSPARENT);
    if (type == BS_OWNERDRAW) {
      // The owner gets the state as item flags and draws everything, including the focus mark.
      // Nothing is drawn over its work afterwards.
      UINT state = (m_pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      DrawItemOnParent(ODT_BUTTON, 0, ODA_DRAWENTIRE, state, dc, r, 0);
      return;
    }
    HBRUSH face = ParentColor(dc, WM_CTLCOLORBTN);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (type == BS_GROUPBOX) {
      // The frame and its label only: the controls inside show through.
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      RECT frame = r;
      // The frame starts half a text line down, so that its top edge runs through the middle of
      // the label.
      frame.top += tm.tmHeight / 2;
      DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
      if (!text.empty()) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // The label's strip is filled to break the frame line behind the text. For a text 50
        // pixels wide it runs from 6 to 60 and the text starts at 8, but it stops 2 pixels short
        // of the right edge, so a long label leaves the corner of the frame visible.
        RECT label{6, 0, std::min<LONG>(6 + size.cx + 4, r.right - 2), tm.tmHeight};
        FillRect(dc, &label, face);
        label.left += 2;
        DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT);
      }
      return;
    }
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      RECT b = r;
      if (type == BS_DEFPUSHBUTTON) {
        // The black outline marks the default button. The face shrinks by one pixel on each side
        // to lie inside it, and the content and focus rectangle, both taken from `b`, move in with
        // it.
        FrameRect(dc, &b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&b, -1, -1);
      }
      DrawFrameControl(dc, &b, DFC_BUTTON, DFCS_BUTTONPUSH | (m_pushed ? DFCS_PUSHED : 0));
      RECT content = b;
      // The content shifts a pixel right and down with the pushed face, but `b` does not, so the
      // focus rectangle stays where it is.
      if (m_pushed) OffsetRect(&content, 1, 1);
      if (m_image) {
        DrawImageCentred(dc, content, m_image, false, true);
      } else {
        DrawText(dc, text.c_str(), -1, &content, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      }
      if (focused) {
        InflateRect(&b, -3, -3);
        DrawFocusRect(dc, &b);
      }
      return;
    }
    // Check boxes and radio buttons: the mark on the left, the text beside it.
    FillRect(dc, &r, face);
    constexpr int kMark = 13;
    // The mark is centred in height: in a box 21 pixels high it starts at (21 - 13) / 2 = 4 and
    // ends at 17. The text begins 4 pixels beside it.
    RECT mark{0, (r.bottom - kMark) / 2, kMark, (r.bottom - kMark) / 2 + kMark};
    RECT label{kMark + 4, 0, r.right, r.bottom};
    if (Style() & BS_LEFTTEXT) {
      OffsetRect(&mark, r.right - kMark, 0);
      label = RECT{0, 0, r.right - kMark - 4, r.bottom};
    }
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    // Every non-zero check value draws as checked. The indeterminate one also gets the inactive
    // look, which sets it apart from a plain check mark even when the button is enabled.
    UINT state = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (m_check ? DFCS_CHECKED : 0) |
                 (m_pushed ? DFCS_PUSHED : 0) | (enabled && m_check != BST_INDETERMINATE ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
    RECT measured = label;
    // The text is measured first because the focus rectangle needs its true width and the label
    // its height for centring. The measuring goes into a copy, since DT_CALCRECT overwrites the
    // rectangle it is given.
    DrawText(dc, text.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    label.top = (r.bottom - height) / 2;
    label.bottom = label.top + height;
    DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT);
    if (focused && !text.empty()) {
      RECT f{label.left - 1, label.top, std::min(label.left + (measured.right - measured.left) + 1, r.right), label.bottom};
      DrawFocusRect(dc, &f);
    }
  }

  // One of BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE when Click sets it; BM_SETCHECK stores
  // whatever value it is sent.
  int m_check = BST_UNCHECKED;
  bool m_pushed = false;
  // True from a mouse press until its release or the loss of capture. m_pushed can go off and on
  // during that time as the pointer leaves and returns, so it cannot stand in for this flag.
  bool m_tracking = false;
  void* m_image = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Edit

class EditControl : public Control {
 public:
  using Control::Control;
  // The frame's scroll bars see each message first. The horizontal one comes before the vertical
  // one because, for the frame's size and painting, it calls FrameBarMessage itself and then adds
  // its own part; in the other order its part would be skipped.
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT frame = 0;
    if (HorizontalBar() && HorizontalBarMessage(message, wParam, lParam, &frame)) return frame;
    if (FrameBarMessage(message, wParam, lParam, &frame)) return frame;
    switch (message) {
      case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The creation text is taken directly, without the notifications of WM_SETTEXT, so the
        // parent hears no EN_CHANGE while the window is still being made.
        if (cs->lpszName) m_text = Normalise(cs->lpszName);
        m_index.reset();
        if (Style() & ES_PASSWORD) m_password = u'*';
        return 0;
      }
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_SETTEXT: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        // The caret, selection and scroll offsets go back to zero with the new text, since the old
        // ones could lie past its end. The index is dropped before PaintBars, which reads the line
        // count from it. EN_UPDATE and EN_CHANGE are sent for text set by the program too, so a
        // parent that sets the text from its EN_CHANGE handler comes back here.
        m_text = Normalise(text ? text : u"");
        m_index.reset();
        m_anchor = m_caret = 0;
        m_scroll = 0;
        m_firstLine = 0;
        m_modified = false;
        KeepWindowText();
        InvalidateRect(m_hwnd, nullptr, TRUE);
        PaintBars();
        NotifyParent(EN_UPDATE);
        NotifyParent(EN_CHANGE);
        return TRUE;
      }
      case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0) return 0;
        // wParam counts the buffer's characters including the terminator: with wParam 5 and the
        // text "abcdefgh", 4 characters and a NUL are written and 4 is returned.
        std::size_t count = std::min<std::size_t>(m_text.size(), wParam - 1);
        std::copy_n(m_text.begin(), count, buffer);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
      }
      case WM_GETTEXTLENGTH: return static_cast<LRESULT>(m_text.size());
      case WM_GETDLGCODE: {
        // The edit asks for Return only when its style wants it and the message in question is
        // that key. In other cases Return stays with the dialog, where it presses the default
        // button. lParam may be null when the caller asks in general.
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && (Style() & ES_MULTILINE) && (Style() & ES_WANTRETURN) && msg->wParam == VK_RETURN &&
            (msg->message == WM_KEYDOWN || msg->message == WM_CHAR))
          code |= DLGC_WANTMESSAGE;
        return code;
      }
      case EM_GETSEL: {
        auto [start, end] = Selection();
        // The offsets are written in full through the pointers when given. The packed return value
        // holds 16 bits for each, so there they stop at 0xFFFF; a long text needs the pointers.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        return MAKELONG(static_cast<WORD>(std::min<std::size_t>(start, 0xFFFF)),
                        static_cast<WORD>(std::min<std::size_t>(end, 0xFFFF)));
      }
      case EM_SETSEL: {
        // Going through int keeps -1 negative even when the sender passed it as an unsigned 32-bit
        // value in a 64-bit parameter. The pair (0, -1) selects the whole text: the anchor goes to
        // 0 and the caret to the end. Offsets past the end are cut to it.
        const auto start = static_cast<LONG_PTR>(static_cast<int>(wParam));
        const auto end = static_cast<LONG_PTR>(static_cast<int>(lParam));
        if (start < 0) {
          m_anchor = m_caret;  // -1: no selection
        } else {
          m_anchor = std::min<std::size_t>(static_cast<std::size_t>(start), m_text.size());
          m_caret = end < 0 ? m_text.size() : std::min<std::size_t>(static_cast<std::size_t>(end), m_text.size());
        }
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return 0;
      }
      case EM_REPLACESEL: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        // Read-only is not checked here or in Insert: the style holds back typing, Delete and
        // paste, while the program can still change the text through this message.
        Insert(text ? text : u"");
        return 0;
      }
      case WM_COPY: {
        // The selection as text ending in a NUL; nothing without a selection.
        const auto [start, end] = Selection();
        // A password edit copies nothing, so the hidden text does not reach the clipboard.
        if (start == end || m_password) return 0;
        const std::u16string text = m_text.substr(start, end - start);
        if (!OpenClipboard(m_hwnd)) return 0;
        EmptyClipboard();
        SetClipboardBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        CloseClipboard();
        return 0;
      }
      case WM_PASTE: {
        // The clipboard's text up to its first NUL replaces the selection.
        if (Style() & ES_READONLY) return 0;
        std::vector<std::uint8_t> bytes;
        if (!OpenClipboard(m_hwnd)) return 0;
        const bool got = GetClipboardBytes(CF_UNICODETEXT, bytes);
        // The clipboard is closed before Insert, whose notifications run the parent's code; that
        // code may want to open the clipboard itself.
        CloseClipboard();
        if (!got) return 0;
        // An odd last byte is dropped by the division. Clipboard memory can be larger than the
        // text, so the string is cut at its first NUL; when the data holds none, the string's own
        // terminator ends the count.
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        Insert(text.c_str());
        return 0;
      }
      case EM_SETLIMITTEXT:
        // The limit applies to what Insert adds, not to WM_SETTEXT, so the text may already be
        // longer than it.
        m_limit = wParam == 0 ? kDefaultLimit : static_cast<std::size_t>(wParam);
        return 0;
      case EM_GETLIMITTEXT: return static_cast<LRESULT>(m_limit);
      case EM_SETREADONLY: {
        DWORD style = wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY);
        SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(style));
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return TRUE;
      }
      case EM_GETMODIFY: return m_modified;
      case EM_SETMODIFY: m_modified = wParam != 0; return 0;
      case EM_SETPASSWORDCHAR:
        m_password = static_cast<char16_t>(wParam);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return 0;
      case EM_GETPASSWORDCHAR: return m_password;
      case EM_GETLINECOUNT: return static_cast<LRESULT>(LineCount());
      case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(m_firstLine);
      case EM_SCROLL:
        ScrollLines(wParam == SB_LINEDOWN ? 1 : wParam == SB_LINEUP ? -1 : wParam == SB_PAGEDOWN ? VisibleLines()
                    : wParam == SB_PAGEUP ? -VisibleLines() : 0);
        return TRUE;
      case EM_LINESCROLL:
        // wParam characters sideways (unwrapped lines), lParam lines down.
        if (Unwrapped() && static_cast<int>(wParam) != 0) ScrollSideways(static_cast<int>(wParam));
        ScrollLines(static_cast<int>(lParam));
        return TRUE;
      case WM_VSCROLL: HandleScroll(LOWORD(wParam)); return 0;
      case WM_KEYDOWN: KeyDown(static_cast<UINT>(wParam)); return 0;
      case WM_CHAR: Char(static_cast<char16_t>(wParam)); return 0;
      case WM_LBUTTONDOWN:
        if (GetFocus() != m_hwnd) SetFocus(m_hwnd);
        if (!(Style() & ES_MULTILINE)) {
          // A press puts the anchor and the caret on the same character boundary, which drops an
          // earlier selection.
          m_anchor = m_caret = IndexAt(GET_X_LPARAM(lParam));
          RestartBlink();
        } else if (Unwrapped()) {
          // A press starts a selection that follows the pointer until the release.
          m_anchor = m_caret = OffsetAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
          m_selecting = true;
          SetCapture(m_hwnd);
          InvalidateRect(m_hwnd, nullptr, TRUE);
        }
        return 0;
      case WM_MOUSEMOVE:
        if (m_selecting) {
          m_caret = OffsetAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
          InvalidateRect(m_hwnd, nullptr, TRUE);
        }
        return 0;
      case WM_LBUTTONUP:
        if (m_selecting) {
          m_selecting = false;
          if (GetCapture() == m_hwnd) ReleaseCapture();
        }
        return 0;
      case WM_SETFOCUS:
        // The blink timer runs only while the edit has the focus: RestartBlink starts it here and
        // WM_KILLFOCUS stops it. The repaint on losing the focus then removes the caret, which
        // painting shows only with the focus.
        RestartBlink();
        NotifyParent(EN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        KillTimer(m_hwnd, kBlinkTimer);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        NotifyParent(EN_KILLFOCUS);
        return 0;
      case WM_TIMER:
        if (wParam != kBlinkTimer) return Control::Proc(message, wParam, lParam);
        m_caretShown = !m_caretShown;
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
      case WM_ENABLE: InvalidateRect(m_hwnd, nullptr, TRUE); return 0;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  static constexpr std::size_t kDefaultLimit = 30000;

  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }

  // Single-line edits take the first line only; multi-line ones keep "\r\n" line breaks.
  std::u16string Normalise(std::u16string_view text) const {
    // A single-line edit given "ab\r\ncd" keeps "ab". Text from creation, WM_SETTEXT and Insert
    // all passes through this cut.
    std::u16string out(text);
    if (!Multi()) {
      auto stop = out.find_first_of(u"\r\n");
      if (stop != std::u16string::npos) out.resize(stop);
    }
    return out;
  }

  // A single-line edit's text is its window's text too (found by name like any window's); a
  // multi-line one, which may hold a whole report, keeps its text once, here.
  void KeepWindowText() {
    // DefWindowProc is called directly; setting the window's text in the usual way would arrive at
    // this class's WM_SETTEXT, which resets the caret and notifies the parent again.
    if (!Multi()) DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_text.c_str()));
  }

  // The anchor is the end that stays put while the caret moves, so either can be the greater. Code
  // that cuts or measures text takes the ordered pair from here.
  std::pair<std::size_t, std::size_t> Selection() const { return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)}; }

  // Every edit by Insert ends here. The caller must have replaced m_text, dropped m_index and set
  // the caret first, because the bars and the parent's handlers read the new state from here on.
  void Changed() {
    m_modified = true;
    KeepWindowText();
    PaintBars();
    RestartBlink();
    NotifyParent(EN_UPDATE);
    NotifyParent(EN_CHANGE);
  }

  // Replaces the selection with `text`, cut to the text limit (EN_MAXTEXT when something is cut).
  void Insert(std::u16string_view text) {
    auto [start, end] = Selection();
    std::u16string add(text);
    if (Style() & ES_UPPERCASE)
      for (auto& c : add) c = static_cast<char16_t>(towupper(c));
    if (Style() & ES_LOWERCASE)
      for (auto& c : add) c = static_cast<char16_t>(towlower(c));
    if (!Multi()) add = Normalise(add);
    // The room counts the text as it is without the selection, which is about to go. With a limit
    // of 10, a text of 8 and a selection of 3, 5 characters stay and 5 may be added. The inner
    // minimum keeps the unsigned subtraction from wrapping when the text is already longer than
    // the limit; the room is then 0.
    const std::size_t room = m_limit - std::min(m_limit, m_text.size() - (end - start));
    bool cut = false;
    if (add.size() > room) {
      add.resize(room);
      cut = true;
    }
    // With nothing to add and nothing selected, the text is unchanged, so no EN_CHANGE goes out
    // and the modified flag stays as it was. EN_MAXTEXT still tells the parent that the text was
    // full.
    if (add.empty() && start == end) {
      if (cut) NotifyParent(EN_MAXTEXT);
      return;
    }
    // An empty `add` makes this a plain deletion of the selection, which is how Delete and
    // Backspace use Insert.
    m_text.replace(start, end - start, add);
    m_index.reset();
    m_anchor = m_caret = start + add.size();
    Changed();
    if (cut) NotifyParent(EN_MAXTEXT);
  }

  // The target may lie past the end, as when Right is pressed on the last boundary; it is cut to
  // the text's length. Leaving the anchor alone is what extends a selection.
  void MoveCaret(std::size_t to, bool extend) {
    m_caret = std::min(to, m_text.size());
    if (!extend) m_anchor = m_caret;
    RestartBlink();
  }

  // The caret shows at once after focus, typing or a move, then blinks on the window's timer.
  void RestartBlink() {
    m_caretShown = true;
    InvalidateRect(m_hwnd, nullptr, TRUE);
    // Setting a timer under an id already in use restarts it, so each key press gives the caret a
    // full interval of being visible.
    if (GetFocus() == m_hwnd) SetTimer(m_hwnd, kBlinkTimer, GetCaretBlinkTime(), nullptr);
  }

  void KeyDown(UINT key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl+A selects the whole text and Ctrl+C copies the selection, read-only or not.
    if (GetKeyState(VK_CONTROL) < 0 && (key == 'A' || key == 'C')) {
      if (key == 'A') {
        m_anchor = 0;
        m_caret = m_text.size();
        InvalidateRect(m_hwnd, nullptr, TRUE);
      } else {
        // The copy goes through the window's own WM_COPY, so the key and the message follow the
        // same rules about passwords and empty selections.
        SendMessage(m_hwnd, WM_COPY, 0, 0);
      }
      return;
    }
    if (Multi() && (Style() & ES_READONLY)) {
      // Shifted keys extend the selection over unwrapped lines; the others scroll.
      if (shift && Unwrapped()) {
        switch (key) {
          // These keys move only the caret and leave the anchor, so the selection grows or shrinks
          // from where it began.
          case VK_LEFT: m_caret = m_caret == 0 ? 0 : m_caret - 1; break;
          case VK_RIGHT: m_caret = std::min(m_text.size(), m_caret + 1); break;
          case VK_UP: m_caret = OffsetInLine(m_caret, -1); break;
          case VK_DOWN: m_caret = OffsetInLine(m_caret, 1); break;
          case VK_HOME: m_caret = 0; break;
          case VK_END: m_caret = m_text.size(); break;
          default: return;
        }
        InvalidateRect(m_hwnd, nullptr, TRUE);
        return;
      }
      switch (key) {
        case VK_UP: ScrollLines(-1); return;
        case VK_DOWN: ScrollLines(1); return;
        case VK_LEFT: if (Unwrapped()) ScrollSideways(-8); return;
        case VK_RIGHT: if (Unwrapped()) ScrollSideways(8); return;
        case VK_PRIOR: ScrollLines(-VisibleLines()); return;
        case VK_NEXT: ScrollLines(VisibleLines()); return;
        case VK_HOME: ScrollLines(-static_cast<int>(m_firstLine)); return;
        case VK_END: ScrollLines(static_cast<int>(LineCount())); return;
        default: return;
      }
    }
    switch (key) {
      case VK_LEFT:
        // Without Shift, an arrow key first collapses a selection to its edge on that side rather
        // than moving by a character: with 2 to 6 selected, Left puts the caret at 2 and Right at
        // 6.
        if (!shift && m_anchor != m_caret) MoveCaret(Selection().first, false);
        else MoveCaret(m_caret == 0 ? 0 : m_caret - 1, shift);
        break;
      case VK_RIGHT:
        if (!shift && m_anchor != m_caret) MoveCaret(Selection().second, false);
        else MoveCaret(m_caret + 1, shift);
        break;
      case VK_HOME: MoveCaret(0, shift); break;
      case VK_END: MoveCaret(m_text.size(), shift); break;
      case VK_DELETE:
        if (Style() & ES_READONLY) break;
        if (m_anchor == m_caret) {
          if (m_caret >= m_text.size()) break;
          // With no selection, the character after the caret is selected and then replaced with
          // nothing. Char does the same for Backspace with the character before the caret.
          m_anchor = m_caret + 1;
        }
        Insert(u"");
        break;
      default: break;
    }
  }

  void Char(char16_t ch) {
    if (Style() & ES_READONLY) return;
    if (ch == VK_BACK) {
      if (m_anchor == m_caret) {
        if (m_caret == 0) return;
        m_anchor = m_caret - 1;
      }
      Insert(u"");
      return;
    }
    if (ch == u'\r') {
      // Line breaks are stored as "\r\n", while the Return key delivers only the "\r".
      if (Multi()) Insert(u"\r\n");
      return;
    }
    // Ctrl combinations also arrive as control characters, such as 1 for Ctrl+A and 3 for Ctrl+C,
    // after KeyDown has dealt with them. They must not end up in the text.
    if (ch < 0x20 || ch == 0x7F) return;
    // The digit check covers typed characters only; pasted and replaced text goes to Insert
    // without it.
    if ((Style() & ES_NUMBER) && !(ch >= u'0' && ch <= u'9')) {
      MessageBeep(0);
      return;
    }
    Insert(std::u16string_view(&ch, 1));
  }

  std::u16string Shown() const {
    // The masked string is as long as the real one, so caret and selection offsets fit either of
    // them.
    if (m_password && !Multi()) return std::u16string(m_text.size(), m_password);
    return m_text;
  }

  // The x of the character boundary `index` in client coordinates.
  int XOf(HDC dc, const std::u16string& shown, std::size_t index) const {
    SIZE size{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(index), &size);
    return TextOrigin(dc, shown) + size.cx;
  }

  // Alignment applies only while the text fits between the margins. In a client 100 pixels wide,
  // 96 remain; a text of 40 starts at 58 when right-aligned and at 2 + 56 / 2 = 30 when centred. A
  // longer text starts at the left margin, moved by m_scroll.
  int TextOrigin(HDC dc, const std::u16string& shown) const {
    RECT r = ClientRect();
    SIZE whole{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &whole);
    const int width = r.right - 2 * kMargin;
    const DWORD align = Style() & (ES_CENTER | ES_RIGHT);
    if (align == ES_RIGHT && whole.cx <= width) return r.right - kMargin - whole.cx;
    if (align == ES_CENTER && whole.cx <= width) return kMargin + (width - whole.cx) / 2;
    return kMargin - m_scroll;
  }

  std::size_t IndexAt(int x) {
    DcScope measure(m_hwnd, Font());
    std::u16string shown = Shown();
    std::size_t best = 0;
    int bestDistance = 1 << 30;
    // The loop includes the boundary after the last character, so a press right of the text puts
    // the caret at its end. Of two boundaries equally near, the left one is kept, as only a
    // smaller distance replaces it.
    for (std::size_t i = 0; i <= shown.size(); ++i) {
      int d = std::abs(XOf(measure.dc(), shown, i) - x);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return best;
  }

  // Keeps the caret inside the visible width by moving the horizontal scroll offset.
  void KeepCaretVisible(HDC dc, const std::u16string& shown) {
    RECT r = ClientRect();
    SIZE before{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(m_caret), &before);
    const int width = std::max<int>(1, r.right - 2 * kMargin);
    // With 96 pixels of width and the caret 150 pixels into the text, the offset becomes 54, which
    // puts the caret at the right edge. If the caret then goes back to 40, the offset becomes 40
    // and the caret stands at the left edge.
    if (before.cx - m_scroll > width) m_scroll = before.cx - width;
    if (before.cx < m_scroll) m_scroll = before.cx;
    SIZE whole{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &whole);
    // A text that fits after a deletion goes back to its start; otherwise its beginning would stay
    // hidden to the left.
    if (whole.cx <= width) m_scroll = 0;
  }

  // The lines shown: the text's own lines, each wrapped at words to the client width unless the
  // edit scrolls sideways (ES_AUTOHSCROLL), as a multi-line edit does.
  bool Unwrapped() const { return Multi() && (Style() & ES_AUTOHSCROLL); }

  int AverageCharWidth() const {
    TEXTMETRIC tm{};
    DcScope measure(m_hwnd, Font());
    GetTextMetrics(measure.dc(), &tm);
    return std::max<int>(1, tm.tmAveCharWidth);
  }
  // The width the longest unwrapped line needs, in pixels of average characters.
  int ContentWidth() const { return static_cast<int>(Index().longest) * AverageCharWidth(); }

  // The text's own lines, where each starts and the longest's length: made once per text, so
  // that scrolling and painting a large text touch only the lines shown.
  struct LineIndex {
    std::vector<std::size_t> starts;
    // In characters, line ends not counted; ContentWidth turns it into pixels by the average
    // character width.
    std::size_t longest = 0;
  };
  // The index is built on first use, also from const methods, hence the mutable member. Code that
  // changes m_text must reset m_index, or the lines will be cut at stale offsets. For
  // "ab\r\ncdef\r\n" the starts are 0, 4 and 10 and the longest is 4; the last line is the empty
  // one after the final break. An empty text has one start, 0.
  const LineIndex& Index() const {
    if (!m_index) {
      LineIndex index;
      index.starts.push_back(0);
      for (std::size_t stop = m_text.find(u'\n'); stop != std::u16string::npos; stop = m_text.find(u'\n', stop + 1))
        index.starts.push_back(stop + 1);
      for (const std::size_t start : index.starts) index.longest = std::max(index.longest, LineLengthAt(start));
      m_index = std::move(index);
    }
    return *m_index;
  }
  // The lines shown: unwrapped, the text's own (from the index); else wrapped to the width.
  std::size_t LineCount() const { return Unwrapped() ? Index().starts.size() : Lines().size(); }
  // `line` must be below the number of starts. The result is a view into m_text, good only until
  // the text changes.
  std::u16string_view UnwrappedLine(std::size_t line) const {
    const std::size_t start = Index().starts[line];
    return std::u16string_view(m_text).substr(start, LineLengthAt(start));
  }

  // Moves unwrapped lines `characters` average characters sideways, no further than the longest
  // line needs to show its end.
  void ScrollSideways(int characters) {
    const int width = static_cast<int>(ClientRect().right) - 2 * kMargin;
    // With a longest line of 840 pixels and 396 visible, scrolling ends at 444. A line that fits
    // gives 0, so the text cannot move.
    const int most = std::max(0, ContentWidth() - width);
    const int scroll = std::clamp(m_scroll + characters * AverageCharWidth(), 0, most);
    if (scroll == m_scroll) return;
    m_scroll = scroll;
    InvalidateRect(m_hwnd, nullptr, TRUE);
    PaintHorizontalBar();
  }

  // The horizontal scroll bar of a multi-line edit of unwrapped lines with WS_HSCROLL: along the
  // bottom of the frame (with the corner beside the vertical bar's end), the thumb over the part
  // of the longest line shown; its arrows and track scroll sideways.
  bool HorizontalBar() const { return Unwrapped() && (Style() & WS_HSCROLL); }

  ScrollBarLayout HorizontalLayout() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const RECT bar = BottomFrameBarRect(m_hwnd);
    // The bar works in pixels and includes both margins, so that its travel matches
    // ScrollSideways: a content of 840 + 4 less a client of 400 leaves the same 444.
    const int content = ContentWidth() + 2 * kMargin;
    return LayOutScrollBar(bar, false, 0, std::max(0, content - 1), static_cast<int>(client.right), m_scroll);
  }

  // The frame's bars follow the text: its lines give the vertical one its range, its longest
  // line the horizontal one.
  void PaintBars() const {
    if (Multi()) PaintFrameBar();
    PaintHorizontalBar();
  }

  void PaintHorizontalBar() const {
    if (!HorizontalBar() || !IsWindowVisible(m_hwnd)) return;
    const ScrollBarLayout bar = HorizontalLayout();
    // The bar lies in the frame, outside the client area, so it needs the window's DC, in the
    // window coordinates that BottomFrameBarRect also uses.
    HDC dc = GetWindowDC(m_hwnd);
    PaintScrollBar(dc, bar, true);
    if (Style() & WS_VSCROLL) {
      // With both bars, neither covers the square where they would meet, so it is filled here.
      RECT corner{bar.bar.right, bar.bar.top, bar.bar.right + GetSystemMetrics(SM_CXVSCROLL), bar.bar.bottom};
      FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
    }
    ReleaseDC(m_hwnd, dc);
  }

  bool HorizontalBarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
      case WM_NCCALCSIZE: {
        // The vertical bar, or the default frame when there is none, takes its room first; the
        // horizontal bar then takes its height from the bottom of what is left.
        if (!FrameBarMessage(message, wParam, lParam, result)) *result = DefWindowProc(m_hwnd, message, wParam, lParam);
        // lParam points to either a RECT or an NCCALCSIZE_PARAMS, depending on wParam. The latter
        // starts with the proposed rectangle, so one cast serves both. The bottom is never raised
        // above the top, even in a window lower than the bar.
        auto* client = reinterpret_cast<RECT*>(lParam);
        if (client) client->bottom = std::max(client->top, client->bottom - GetSystemMetrics(SM_CYHSCROLL));
        return true;
      }
      case WM_NCPAINT:
        if (!FrameBarMessage(message, wParam, lParam, result)) *result = DefWindowProc(m_hwnd, message, wParam, lParam);
        PaintHorizontalBar();
        return true;
      case WM_NCHITTEST:
      case WM_NCLBUTTONDOWN: {
        if (message == WM_NCLBUTTONDOWN && wParam != static_cast<WPARAM>(HTHSCROLL)) return false;
        RECT window{};
        GetWindowRect(m_hwnd, &window);
        // Both messages give screen coordinates, while the layout is in window coordinates.
        const POINT p{GET_X_LPARAM(lParam) - window.left, GET_Y_LPARAM(lParam) - window.top};
        const ScrollBarLayout bar = HorizontalLayout();
        const int part = ScrollBarPartAt(bar, p);
        // A point off this bar is left to FrameBarMessage and, after it, to the default handling.
        if (part < 0) return false;
        *result = message == WM_NCHITTEST ? HTHSCROLL : 0;
        if (message == WM_NCHITTEST) return true;
        // A page is the number of average characters that fit: with 396 pixels and characters of
        // 7, it is 56. It is at least 1, so that a tap on the track moves even in a very narrow
        // edit.
        const int page = std::max(1, (static_cast<int>(ClientRect().right) - 2 * kMargin) / AverageCharWidth());
        if (part == static_cast<int>(SB_LINEUP)) ScrollSideways(-1);
        else if (part == static_cast<int>(SB_LINEDOWN)) ScrollSideways(1);
        else if (part == static_cast<int>(SB_PAGEUP)) ScrollSideways(-page);
        else if (part == static_cast<int>(SB_PAGEDOWN)) ScrollSideways(page);
        // A press on the thumb matches none of the parts above: it is taken as handled and scrolls
        // nothing.
        return true;
      }
      default: return false;
    }
  }

  // The start of the text line holding `offset`.
  std::size_t LineStartOf(std::size_t offset) const {
    if (offset == 0) return 0;
    // The search starts one before `offset`, so an offset on a line break belongs to the line that
    // it ends. In "ab\ncd", offset 2 gives 0 and offset 3 gives 3.
    const std::size_t before = m_text.rfind(u'\n', offset - 1);
    return before == std::u16string::npos ? 0 : before + 1;
  }
  // The length of the line starting at `start`, without its line end.
  std::size_t LineLengthAt(std::size_t start) const {
    std::size_t stop = m_text.find(u'\n', start);
    if (stop == std::u16string::npos) stop = m_text.size();
    // The check against `start` keeps an empty line from looking at a character of the line
    // before.
    if (stop > start && m_text[stop - 1] == u'\r') --stop;
    return stop - start;
  }
  // `offset` moved `lines` lines down (up when negative), keeping its column where the line is
  // long enough.
  std::size_t OffsetInLine(std::size_t offset, int lines) const {
    // Only the sign of `lines` counts, one line for each call; KeyDown passes 1 or -1. In
    // "abcdef\nxy\n", offset 5 moved down has column 5, but the next line starts at 7 and is 2
    // long, so the result is 9.
    const std::size_t start = LineStartOf(offset);
    const std::size_t column = offset - start;
    std::size_t target = start;
    if (lines > 0) {
      const std::size_t next = NextLineStart(start);
      // Down from the last line goes to the end of the text. When the text ends in a line break,
      // an empty line still follows it, and that line is a proper target.
      if (next >= m_text.size() && (m_text.empty() || m_text.back() != u'\n')) return m_text.size();
      target = next;
    } else if (lines < 0) {
      if (start == 0) return 0;
      // `start - 1` is the line break that ends the line above, so the line holding it is that
      // line.
      target = LineStartOf(start - 1);
    }
    return target + std::min(column, LineLengthAt(target));
  }
  // The text offset nearest to a point of the client area (unwrapped lines).
  std::size_t OffsetAt(int x, int y) const {
    // During a drag the pointer can be above the client area; a negative y counts as the first
    // visible line. A point below the last line gives the text's end.
    const std::size_t line = m_firstLine + static_cast<std::size_t>(std::max(0, y) / LineHeight());
    if (line >= Index().starts.size()) return m_text.size();
    const std::size_t start = Index().starts[line];
    if (start >= m_text.size()) return m_text.size();
    const std::size_t length = LineLengthAt(start);
    DcScope measure(m_hwnd, Font());
    int left = kMargin - m_scroll;
    for (std::size_t i = 0; i < length; ++i) {
      SIZE size{};
      GetTextExtentPoint32(measure.dc(), m_text.c_str() + start + i, 1, &size);
      // The middle of a character decides the side: for one 8 pixels wide starting at 10, x = 13
      // falls before it and x = 14 after it.
      if (x < left + size.cx / 2) return start + i;
      left += size.cx;
    }
    return start + length;
  }

  // The start of the text line after the one starting at `offset` (the text's end for the last).
  std::size_t NextLineStart(std::size_t offset) const {
    const std::size_t stop = m_text.find(u'\n', offset);
    return stop == std::u16string::npos ? m_text.size() : stop + 1;
  }

  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    const bool wrap = Multi() && !(Style() & ES_AUTOHSCROLL);
    // The DC is taken only for wrapping, the one case that measures text.
    std::optional<DcScope> measure;
    if (wrap) measure.emplace(m_hwnd, Font());
    const int width = static_cast<int>(ClientRect().right) - 2 * kMargin;
    std::size_t start = 0;
    // The loop adds a line before it tests for the end, so an empty text gives one empty line and
    // a final line break gives an empty last line, the same count as the index has for unwrapped
    // text.
    for (;;) {
      std::size_t stop = m_text.find(u'\n', start);
      std::u16string line = m_text.substr(start, stop == std::u16string::npos ? std::u16string::npos : stop - start);
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      if (wrap)
        WrapLine(measure->dc(), line, width, lines);
      else
        lines.push_back(std::move(line));
      if (stop == std::u16string::npos) break;
      start = stop + 1;
    }
    return lines;
  }

  // Appends `line` broken after runs of spaces so that each piece is no wider than `width` (the
  // spaces at a break dropped); a word wider than a whole line is broken where it reaches the edge.
  static void WrapLine(HDC dc, const std::u16string& line, int width, std::vector<std::u16string>& out) {
    const auto advance = [dc](char16_t c) {
      SIZE size{};
      GetTextExtentPoint32(dc, &c, 1, &size);
      return static_cast<int>(size.cx);
    };
    std::size_t pos = 0;
    const std::size_t n = line.size();
    if (n == 0) out.emplace_back();
    while (pos < n) {
      int used = 0;
      std::size_t lastBreak = std::u16string::npos;  // the end of the last word that fits
      std::size_t i = pos;
      for (; i < n; ++i) {
        const int w = advance(line[i]);
        if (line[i] == u' ') {
          // A break is noted at the first space of a run. Spaces themselves never force one, so
          // trailing spaces may run past the edge without starting a new line.
          if (i > pos && line[i - 1] != u' ') lastBreak = i;
          used += w;
          continue;
        }
        // The test for `i > pos` lets at least one character onto each piece, however narrow the
        // edit is.
        if (used + w > width && i > pos) break;
        used += w;
      }
      // With characters of 10 pixels and a width of 50, "aaa bbb" overflows at index 5; the last
      // break is at 3, so the pieces are "aaa" and "bbb". A word such as "abcdefg" has no break
      // and is cut at 5. Each piece takes at least one character, so the outer loop always
      // advances.
      std::size_t end = i >= n ? n : lastBreak != std::u16string::npos ? lastBreak : std::max(i, pos + 1);
      std::u16string piece = line.substr(pos, end - pos);
      while (!piece.empty() && piece.back() == u' ') piece.pop_back();
      out.push_back(std::move(piece));
      pos = end;
      while (pos < n && line[pos] == u' ') ++pos;
    }
  }

  int LineHeight() const {
    DcScope measure(m_hwnd, Font());
    TEXTMETRIC tm{};
    GetTextMetrics(measure.dc(), &tm);
    return std::max<int>(1, tm.tmHeight);
  }
  int VisibleLines() const { return std::max(1, static_cast<int>(ClientRect().bottom) / LineHeight()); }

  void ScrollLines(int delta) {
    const int count = static_cast<int>(LineCount());
    // The last page stays full: with 100 lines and 20 visible, the first line shown is at most 80.
    // If all lines fit, it is 0. Callers rely on this cut and may pass any larger distance.
    const int maxFirst = std::max(0, count - VisibleLines());
    const int first = std::clamp(static_cast<int>(m_firstLine) + delta, 0, maxFirst);
    if (first == static_cast<int>(m_firstLine)) return;
    m_firstLine = static_cast<std::size_t>(first);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    PaintFrameBar();
  }

  void HandleScroll(UINT code) {
    switch (code) {
      case SB_LINEUP: ScrollLines(-1); break;
      case SB_LINEDOWN: ScrollLines(1); break;
      case SB_PAGEUP: ScrollLines(-VisibleLines()); break;
      case SB_PAGEDOWN: ScrollLines(VisibleLines()); break;
      case SB_TOP: ScrollLines(-static_cast<int>(m_firstLine)); break;
      case SB_BOTTOM: ScrollLines(static_cast<int>(LineCount())); break;
      // The end-of-scroll code and the thumb codes come here and move nothing.
      default: break;
    }
  }

  BarState FrameBar() const override {
    // The maximum is the last line's number, not the count, so an edit of one line has the range 0
    // to 0.
    return {0, static_cast<int>(LineCount()) - 1, VisibleLines(), static_cast<int>(m_firstLine)};
  }

  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT r = ClientRect();
    const bool enabled = IsWindowEnabled(m_hwnd);
    const bool readOnly = (Style() & ES_READONLY) != 0;
    // A read-only or disabled edit asks for its colours as a static control does, so the parent
    // can give it the look of a label.
    HBRUSH back = ParentColor(dc, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &r, back);
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    if (Multi()) {
      const int height = LineHeight();
      // Unwrapped lines come from the index, only those shown; wrapped ones are laid out whole.
      std::vector<std::u16string> wrapped;
      if (!Unwrapped()) wrapped = Lines();
      const std::size_t count = Unwrapped() ? Index().starts.size() : wrapped.size();
      const auto lineAt = [&](std::size_t i) {
        return Unwrapped() ? UnwrappedLine(i) : std::u16string_view(wrapped[i]);
      };
      // The selection shows on unwrapped lines, whose starts in the text are known: while the
      // box has the focus, or always with ES_NOHIDESEL.
      const auto [selStart, selEnd] = Selection();
      const bool showSelection = selStart != selEnd && Unwrapped() &&
                                 (GetFocus() == m_hwnd || (Style() & ES_NOHIDESEL));
      int y = 0;
      for (std::size_t i = m_firstLine; i < count && y < r.bottom; ++i, y += height) {
        const std::u16string_view line = lineAt(i);
        const int left = kMargin - (Unwrapped() ? m_scroll : 0);
        // The whole line is drawn in the normal colours, then the selected part is painted over
        // it; the text colour is put back afterwards for the next line.
        TextOut(dc, left, y, line.data(), static_cast<int>(line.size()));
        if (!showSelection) continue;
        const std::size_t offset = Index().starts[i];
        const std::size_t lineEnd = offset + line.size();
        // In "ab\r\ncd" the lines start at 0 and 4. A selection from 1 to 5 marks character 1 of
        // the first line and its break, then character 0 of the second.
        if (selStart <= lineEnd && selEnd > offset) {
          const std::size_t a = std::max(selStart, offset) - offset;
          const std::size_t b = std::min(selEnd, lineEnd) - offset;
          SIZE before{}, through{};
          GetTextExtentPoint32(dc, line.data(), static_cast<int>(a), &before);
          GetTextExtentPoint32(dc, line.data(), static_cast<int>(b), &through);
          // A selection that runs on past the line's end marks its line break too.
          const int breakMark = selEnd > lineEnd ? LineHeight() / 3 : 0;
          RECT sel{left + before.cx, y, left + through.cx + breakMark, y + height};
          FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
          const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          TextOut(dc, sel.left, y, line.data() + a, static_cast<int>(b - a));
          SetTextColor(dc, text);
        }
      }
      return;
    }
    const std::u16string shown = Shown();
    // The scroll offset has to be settled before TextOrigin and XOf are used, as both subtract it;
    // otherwise text, selection and caret would be drawn from the old position.
    KeepCaretVisible(dc, shown);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int top = std::max<int>(0, (r.bottom - tm.tmHeight) / 2);
    TextOut(dc, TextOrigin(dc, shown), top, shown.c_str(), static_cast<int>(shown.size()));
    const bool focused = GetFocus() == m_hwnd;
    auto [start, end] = Selection();
    if (focused && start != end) {
      RECT sel{XOf(dc, shown, start), top, XOf(dc, shown, end), top + tm.tmHeight};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      std::u16string part = shown.substr(start, end - start);
      TextOut(dc, sel.left, top, part.c_str(), static_cast<int>(part.size()));
      marvek::ui::NoteTextMarked(dc, sel);
    }
    if (focused && !readOnly && m_caretShown) {
      const int x = XOf(dc, shown, m_caret);
      RECT caret{x, top, x + 1, top + tm.tmHeight};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
      marvek::ui::NoteTextMarked(dc, caret);
    }
  }

  static constexpr int kMargin = 2;
  static constexpr UINT_PTR kBlinkTimer = 0xCA;
  bool m_caretShown = true;
  bool m_selecting = false;  // a press is selecting text
  std::u16string m_text;
  mutable std::optional<LineIndex> m_index;  // made again after the text changes
  // Offsets into m_text, between 0 and its length; equal when nothing is selected.
  std::size_t m_anchor = 0, m_caret = 0;
  std::size_t m_limit = kDefaultLimit;
  // Counts the lines as shown: the text's own when unwrapped, the wrapped pieces otherwise.
  std::size_t m_firstLine = 0;
  // How far the text is moved left, in pixels. Painting sets it from the caret in a single-line
  // edit; ScrollSideways sets it for unwrapped lines.
  int m_scroll = 0;
  bool m_modified = false;
  // Zero shows the text as it is. Any other value masks a single-line edit and stops copying in
  // every edit.
  char16_t m_password = 0;
};

// ---------------------------------------------------------------------------------------------
// Progress bar

class ProgressControl : public Control {
 public:
  using Control::Control;
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case PBM_SETRANGE:
        // The older message packs both ends into lParam as unsigned 16-bit values; PBM_SETRANGE32
        // takes full integers, negative ones included.
        return SetRange(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      case PBM_SETRANGE32: return SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
      case PBM_GETRANGE: return wParam ? m_min : m_max;
      case PBM_SETPOS: return SetPos(static_cast<int>(wParam));
      case PBM_DELTAPOS: return SetPos(m_pos + static_cast<int>(wParam));
      case PBM_SETSTEP: {
        int old = m_step;
        m_step = static_cast<int>(wParam);
        return old;
      }
      case PBM_STEPIT: {
        int old = m_pos;
        int next = m_pos + m_step;
        // With a range of 0 to 100, position 95 and step 10, the next value is 105 and the bar
        // goes on from 5. Only the upper end wraps; a negative step stops at the minimum in
        // SetPos.
        if (next > m_max) next = m_min + (next - m_max);  // wraps round, as the standard bar does
        SetPos(next);
        return old;
      }
      case PBM_GETPOS: return m_pos;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  LRESULT SetRange(int minimum, int maximum) {
    LRESULT old = MAKELONG(static_cast<WORD>(m_min), static_cast<WORD>(m_max));
    m_min = minimum;
    // A maximum below the minimum is raised to it, because the clamps here and in SetPos need
    // ordered bounds. The position is pulled into the new range at once. The old range is returned
    // in 16-bit halves, so larger limits come back cut.
    m_max = std::max(minimum, maximum);
    m_pos = std::clamp(m_pos, m_min, m_max);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return old;
  }
  LRESULT SetPos(int pos) {
    int old = m_pos;
    m_pos = std::clamp(pos, m_min, m_max);
    if (old != m_pos) InvalidateRect(m_hwnd, nullptr, TRUE);
    return old;
  }
  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    RECT r = ClientRect();
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    const int span = m_max - m_min;
    RECT done = r;
    // The product is taken in 64 bits, since a width times a position in a large range can
    // overflow an int. In a bar 300 pixels wide, position 250 of 0 to 1000 fills 75. An empty
    // range fills nothing and avoids the division by zero.
    done.right = span > 0 ? static_cast<LONG>(r.left + static_cast<long long>(r.right - r.left) * (m_pos - m_min) / span)
                          : r.left;
    FillRect(dc, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
  }

  int m_min = 0, m_max = 100, m_pos = 0, m_step = 10;
};

}  // namespace

// The control classes are local to this file, so other code gets them only through these four
// functions. Each matches ControlFactory, and the caller owns the object returned.
std::unique_ptr<Control> MakeProgress(HWND hwnd) { return std::make_unique<ProgressControl>(hwnd); }
std::unique_ptr<Control> MakeStatic(HWND hwnd) { return std::make_unique<StaticControl>(hwnd); }
std::unique_ptr<Control> MakeButton(HWND hwnd) { return std::make_unique<ButtonControl>(hwnd); }
std::unique_ptr<Control> MakeEdit(HWND hwnd) { return std::make_unique<EditControl>(hwnd); }

}  // namespace marvek::ui
