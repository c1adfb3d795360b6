// The field program's stand-in until its shell exists: a small window of the window kernel,
// on the desktop display when one can be opened and on the headless display otherwise or when
// asked for.
//
//   Marvek [--headless] [--real-time] [--script FILE] [--screenshots DIR] [--scale N]
//
// Exit status: 0, or 2 for bad arguments or an unreadable script.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui/Dc.h"
#include "platform/ui/Display.h"
#include "platform/ui/ProgramDisplay.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/Wnd.h"

namespace {

using namespace marvek::ui;

constexpr UINT_PTR kTickTimer = 1;

// The demo screen: a title bar, the last key, a tap counter and a tick counter.
class DemoWnd final : public CWnd {
 public:
  bool CreateScreen() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"MarvekDemo";
    RegisterClass(&wc);
    if (!CreateEx(0, u"MarvekDemo", u"Marvek", WS_POPUP | WS_VISIBLE, 0, 0, ScreenWidth(), ScreenHeight(), nullptr,
                  nullptr))
      return false;
    SetTimer(kTickTimer, 1000);
    return true;
  }

 protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect title(0, 0, client.Width(), 26);
    dc.FillSolidRect(&title, GetSysColor(COLOR_ACTIVECAPTION));
    CFont big, normal;
    big.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, u"Tahoma");
    normal.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, u"Tahoma");
    CFont* old = dc.SelectObject(&big);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
    CRect titleText = title;
    titleText.DeflateRect(6, 0);
    dc.DrawText(u"Marvek", -1, &titleText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    dc.SelectObject(&normal);
    dc.SetTextColor(RGB(0, 0, 0));
    CString lines[3] = {CString(u"Window kernel demo"), CString(u"Last key: ") + m_lastKey,
                        CString::FromUtf8("Taps: " + std::to_string(m_taps) + "   Ticks: " + std::to_string(m_ticks))};
    int y = 40;
    for (const CString& line : lines) {
      CRect r(10, y, client.right - 10, y + 20);
      dc.DrawText(line, &r, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
      y += 24;
    }
    CRect box(10, 120, 110, 180);
    CBrush fill(m_taps % 2 ? RGB(0, 160, 0) : RGB(255, 200, 0));
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Rectangle(&box);
    dc.SelectObject(oldBrush);
    CRect bar(0, client.bottom - 26, client.right, client.bottom);
    dc.DrawFrameControl(&bar, DFC_BUTTON, DFCS_BUTTONPUSH);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(u"Esc: exit", -1, &bar, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    dc.SelectObject(old);
  }

  void OnKeyDown(UINT key, UINT, UINT) override {
    if (key == VK_ESCAPE) {
      PostQuitMessage(0);
      return;
    }
    char name[16];
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) std::snprintf(name, sizeof name, "%c", static_cast<char>(key));
    else if (key >= VK_F1 && key <= VK_F12) std::snprintf(name, sizeof name, "F%u", key - VK_F1 + 1);
    else if (key == VK_RETURN) std::snprintf(name, sizeof name, "Enter");
    else std::snprintf(name, sizeof name, "0x%02X", key);
    m_lastKey = CString::FromUtf8(name);
    Invalidate();
  }

  void OnLButtonDown(UINT, CPoint) override {
    ++m_taps;
    Invalidate();
  }

  void OnTimer(UINT_PTR id) override {
    if (id != kTickTimer) return;
    ++m_ticks;
    Invalidate();
  }

  void OnDestroy() override {
    KillTimer(kTickTimer);
    PostQuitMessage(0);
  }

 private:
  CString m_lastKey = CString(u"-");
  int m_taps = 0;
  int m_ticks = 0;
};

int Usage(const char* why) {
  std::fprintf(stderr, "Marvek: %s\nusage: Marvek [--headless] [--real-time] [--script FILE] [--screenshots DIR] [--scale N]\n", why);
  return 2;
}

}  // namespace

// fontconfig keeps blocks of its configuration for the life of the process in ways the leak
// checker cannot see; they are not ours to free. Read only by sanitizer builds, and only from
// the program itself, hence one copy here and one in the field program.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  ProgramDisplayOptions displayOptions;
  ProgramDisplay display;
  std::string error;
  if (!ReadProgramDisplayEnvironment(displayOptions, error) ||
      !ParseProgramDisplayOptions(argc, argv, displayOptions, error) || !display.Open(displayOptions, "Marvek", error))
    return Usage(error.c_str());
  std::fprintf(stderr, "Marvek: %s display\n", display.IsHeadless() ? "headless" : "desktop");

  DemoWnd demo;
  if (!demo.CreateScreen()) {
    std::fprintf(stderr, "Marvek: cannot create the demo window\n");
    return 1;
  }
  int code = RunMessageLoop();
  if (demo.m_hWnd) demo.DestroyWindow();
  display.Close();
  return code;
}
