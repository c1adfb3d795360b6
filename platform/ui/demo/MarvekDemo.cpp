// The field program's stand-in until its shell exists: a small window of the window kernel,
// on the desktop display when one can be opened and on the headless display otherwise or when
// asked for.
//
//   Marvek [--headless] [--script FILE] [--screenshots DIR] [--scale N]
//
// Exit status: 0, or 2 for bad arguments or an unreadable script.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Clock.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Display.h"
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
  std::fprintf(stderr, "Marvek: %s\nusage: Marvek [--headless] [--script FILE] [--screenshots DIR] [--scale N]\n", why);
  return 2;
}

}  // namespace

// fontconfig keeps blocks of its configuration for the life of the process in ways the leak
// checker cannot see; they are not ours to free. Read only by sanitizer builds, and only from
// the program itself, hence one copy here and one in the demo program.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  bool headless = false;
  std::string scriptPath, screenshots;
  int scale = 2;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") headless = true;
    else if (a == "--script") {
      if (!value(scriptPath)) return Usage("--script needs a file");
    } else if (a == "--screenshots") {
      if (!value(screenshots)) return Usage("--screenshots needs a folder");
    } else if (a == "--scale") {
      if (!value(v) || (scale = std::atoi(v.c_str())) < 1 || scale > 8) return Usage("--scale needs 1 to 8");
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  std::vector<ScriptStep> steps;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    if (!in) return Usage(("cannot read " + scriptPath).c_str());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!ParseInputScript(text.str(), steps, error)) return Usage(error.c_str());
  }

  std::unique_ptr<Display> display;
  std::unique_ptr<marvek::TestClock> clock;
  std::unique_ptr<marvek::ScopedClock> scopedClock;
  if (!headless) {
    std::string error;
    display = CreateDesktopDisplay(DesktopOptions{scale, "Marvek"}, error);
    if (!display) std::fprintf(stderr, "Marvek: no desktop display (%s); running headless\n", error.c_str());
  }
  if (display) {
    std::fprintf(stderr, "Marvek: desktop display\n");
  } else {
    // Headless runs are scripted: their time is the script's, so waits take no real time.
    clock = std::make_unique<marvek::TestClock>(marvek::SystemClock().UtcNow(), 1000);
    scopedClock = std::make_unique<marvek::ScopedClock>(*clock);
    display = std::make_unique<HeadlessDisplay>();
    std::fprintf(stderr, "Marvek: headless display\n");
  }
  SetDisplay(display.get());
  if (!screenshots.empty()) display->script().SetScreenshotFolder(screenshots);
  if (!scriptPath.empty() || !screenshots.empty() || dynamic_cast<HeadlessDisplay*>(display.get()))
    display->script().SetScript(steps);

  DemoWnd demo;
  if (!demo.CreateScreen()) {
    std::fprintf(stderr, "Marvek: cannot create the demo window\n");
    return 1;
  }
  int code = RunMessageLoop();
  for (const auto& e : display->script().errors()) std::fprintf(stderr, "Marvek: %s\n", e.c_str());
  if (demo.m_hWnd) demo.DestroyWindow();
  ResetWindowSystem();
  SetDisplay(nullptr);
  return code;
}
