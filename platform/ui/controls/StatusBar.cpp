// The status window: parts of text along the bottom of the parent, a simple mode with a text of
// its own, and the size grip.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/WinGdi.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/ControlSupport.h"

namespace marvek::ui {
namespace {

constexpr int kGripSize = 12;
constexpr int kTextMargin = 3;

class StatusBar : public Control {
 public:
  using Control::Control;
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_CREATE:
        if (const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam); create && create->lpszName)
          m_parts[0].text = create->lpszName;
        return 0;
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_SIZE: LayOut(); return 0;
      case WM_SETFONT:
        Control::Proc(message, wParam, lParam);
        LayOut();
        return 0;
      case WM_SETTEXT:
        m_parts[0].text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        Redraw();
        return TRUE;
      case WM_GETTEXTLENGTH: return static_cast<LRESULT>(m_parts[0].text.size());
      case WM_GETTEXT: return CopyText(m_parts[0].text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
      case SB_SETTEXT: {
        Part* part = PartOf(static_cast<int>(wParam & 0xFF));
        if (!part) return FALSE;
        part->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        part->type = static_cast<UINT>(wParam & 0xFF00);
        Redraw();
        return TRUE;
      }
      case SB_GETTEXT:
      case SB_GETTEXTLENGTH: {
        const Part* part = PartOf(static_cast<int>(wParam & 0xFF));
        if (!part) return 0;
        if (message == SB_GETTEXT && lParam) {
          std::copy(part->text.begin(), part->text.end(), reinterpret_cast<LPWSTR>(lParam));
          reinterpret_cast<LPWSTR>(lParam)[part->text.size()] = 0;
        }
        return MAKELONG(static_cast<WORD>(part->text.size()), static_cast<WORD>(part->type));
      }
      case SB_SETPARTS: {
        const int count = static_cast<int>(wParam);
        const int* edges = reinterpret_cast<const int*>(lParam);
        if (count < 1 || count > 256 || !edges) return FALSE;
        m_parts.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) m_parts[static_cast<std::size_t>(i)].edge = edges[i];
        Redraw();
        return TRUE;
      }
      case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        for (std::size_t i = 0; edges && i < std::min<std::size_t>(wParam, m_parts.size()); ++i) edges[i] = m_parts[i].edge;
        return static_cast<LRESULT>(m_parts.size());
      }
      case SB_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect || wParam >= m_parts.size()) return FALSE;
        *rect = PartRect(static_cast<int>(wParam));
        return TRUE;
      }
      case SB_SIMPLE:
        m_simple = wParam != 0;
        Redraw();
        return 0;
      case SB_ISSIMPLE: return m_simple ? TRUE : FALSE;
      default: return Control::Proc(message, wParam, lParam);
    }
  }

 private:
  struct Part {
    std::u16string text;
    UINT type = 0;
    int edge = -1;  // right edge in client coordinates; -1 to the end of the bar
  };

  Part* PartOf(int index) {
    if (index == static_cast<int>(SB_SIMPLEID)) return &m_simpleText;
    return index >= 0 && index < static_cast<int>(m_parts.size()) ? &m_parts[static_cast<std::size_t>(index)] : nullptr;
  }
  static LRESULT CopyText(const std::u16string& text, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const int count = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = 0;
    return count;
  }
  void Redraw() const { InvalidateRect(m_hwnd, nullptr, TRUE); }

  int Height() const {
    DcScope scope(m_hwnd, Font());
    TEXTMETRIC metrics{};
    GetTextMetrics(scope.dc(), &metrics);
    return metrics.tmHeight + 2 * kTextMargin + 2;
  }
  // Along the bottom of the parent's client area, as wide as it.
  void LayOut() const {
    HWND parent = GetParent(m_hwnd);
    if (!parent) return;
    RECT client{};
    GetClientRect(parent, &client);
    const int height = Height();
    SetWindowPos(m_hwnd, nullptr, 0, client.bottom - height, client.right - client.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT PartRect(int index) const {
    const RECT client = ClientRect();
    const int left = index == 0 ? 0 : std::max(0, m_parts[static_cast<std::size_t>(index - 1)].edge);
    const int edge = m_parts[static_cast<std::size_t>(index)].edge;
    return RECT{left, 2, edge < 0 ? client.right : std::min<int>(edge, client.right), client.bottom};
  }
  void DrawPart(HDC dc, RECT r, const std::u16string& text) const {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    r.left += kTextMargin;
    r.right -= kTextMargin;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  void DrawGrip(HDC dc, const RECT& client) const {
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    for (int step = 2; step < kGripSize; step += 4) {
      for (int line = 0; line < 2; ++line) {
        SelectObject(dc, line == 0 ? light : dark);
        const int d = step + line;
        MoveToEx(dc, client.right - d - 1, client.bottom - 1, nullptr);
        LineTo(dc, client.right, client.bottom - d - 2);
      }
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(light);
    DeleteObject(dark);
  }
  void Paint() {
    PaintScope paint(m_hwnd, Font());
    HDC dc = paint.dc();
    const RECT client = ClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const bool grip = (Style() & SBARS_SIZEGRIP) != 0;
    if (m_simple) {
      RECT r{0, 2, client.right - (grip ? kGripSize : 0), client.bottom};
      DrawPart(dc, r, m_simpleText.text);
    } else {
      for (int i = 0; i < static_cast<int>(m_parts.size()); ++i) {
        RECT r = PartRect(i);
        if (grip && r.right > client.right - kGripSize) r.right = client.right - kGripSize;
        DrawPart(dc, r, m_parts[static_cast<std::size_t>(i)].text);
      }
    }
    if (grip) DrawGrip(dc, client);
  }

  std::vector<Part> m_parts = std::vector<Part>(1);
  Part m_simpleText;
  bool m_simple = false;
};

}  // namespace

std::unique_ptr<Control> MakeStatusBar(HWND hwnd) { return std::make_unique<StatusBar>(hwnd); }

}  // namespace marvek::ui

inline namespace marvek_platform {

HWND CreateStatusWindow(LONG style, LPCWSTR text, HWND parent, UINT id) {
  marvek::ui::RegisterStandardControls();
  HWND bar = CreateWindowEx(0, STATUSCLASSNAME, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  if (bar) SendMessage(bar, WM_SIZE, 0, 0);
  return bar;
}

}  // inline namespace marvek_platform
