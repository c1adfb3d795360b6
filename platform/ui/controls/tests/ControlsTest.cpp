// The standard controls driven by the keyboard and taps inside a modeless sample dialog: their
// notifications to the parent, their keyboard rules and what they show.

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/TestSupport.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class ControlsTest : public DialogTest {
 protected:
  void SetUp() override {
    dialog.onInit = [](RecordingDialog& d) {
      for (const char16_t* row : {u"Metres", u"US survey feet", u"International feet"}) {
        ::SendMessage(::GetDlgItem(d.m_hWnd, kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        ::SendMessage(::GetDlgItem(d.m_hWnd, kCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        ::SendMessage(::GetDlgItem(d.m_hWnd, kEditCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
      }
    };
    ASSERT_TRUE(dialog.CreateIndirect(Visible(SampleTemplate())));
    PumpPending();
    dialog.log.clear();
  }

  static DialogTemplate Visible(DialogTemplate t) {
    t.style |= WS_VISIBLE;
    return t;
  }

  // Runs input and everything it causes.
  void Do(const std::function<void()>& input) {
    input();
    PumpPending();
  }

  RecordingDialog dialog{SampleTemplate()};
  DialogDriver driver;
};

TEST_F(ControlsTest, EditTypingNotifiesEveryChangeAndKeepsItsStyleRules) {
  Do([&] { driver.Type(u"ab1"); });  // the name field has the focus first and is upper-case
  EXPECT_EQ(driver.Text(kName), u"AB1");
  EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), Note(kName, EN_CHANGE)), 3);
  Do([&] {
    driver.Press(VK_LEFT);
    driver.Press(VK_BACK);
  });
  // Backspace is a character: VK_BACK as a key press makes WM_CHAR 8 through TranslateMessage.
  EXPECT_EQ(driver.Text(kName), u"A1");
  Do([&] {
    driver.Press(VK_HOME, true);
    driver.Type(u"z");
  });
  EXPECT_EQ(driver.Text(kName), u"Z1");
}

// The desktop clipboard's stand-in: what it was handed last.
std::string g_desktopText;

TEST_F(ControlsTest, AReadOnlyTextBoxCopiesButTakesNoTypingOrPasting) {
  HWND box = ::CreateWindowEx(WS_EX_CLIENTEDGE, u"Edit", u"",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | ES_NOHIDESEL,
                              4, 4, 200,
                              60, dialog.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  const std::u16string report = u"Corvane Diagnostic Report\r\nSystem Information\r\n";
  ::SetWindowText(box, report.c_str());
  const auto clipboard = [] {
    std::vector<std::uint8_t> bytes;
    if (!OpenClipboard(nullptr)) return std::u16string(u"(busy)");
    GetClipboardBytes(CF_UNICODETEXT, bytes);
    CloseClipboard();
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
  };
  const auto text = [box] {
    CString t;
    ::GetWindowText(box, t.GetBuffer(256), 256);
    t.ReleaseBuffer();
    return std::u16string(t.GetString());
  };
  SetDesktopClipboard([](const char* utf8) { g_desktopText = utf8; });
  // The highlighted pixels of the box on the screen.
  const auto highlighted = [box] {
    PumpPending();
    RECT r{};
    ::GetWindowRect(box, &r);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) count += GetScreenPixel(x, y) == GetSysColor(COLOR_HIGHLIGHT);
    return count;
  };
  EXPECT_EQ(highlighted(), 0);

  // A selection copied: the text with its NUL, and the desktop's clipboard handed it as UTF-8.
  ::SendMessage(box, EM_SETSEL, 8, 32);
  const int partOfTwoLines = highlighted();  // shown without the focus (ES_NOHIDESEL)
  EXPECT_GT(partOfTwoLines, 0);
  ::SendMessage(box, WM_COPY, 0, 0);
  EXPECT_EQ(clipboard(), std::u16string(u"Diagnostic Report\r\nSyste") + u'\0');
  EXPECT_EQ(g_desktopText, "Diagnostic Report\r\nSyste");

  // Typing and pasting change nothing.
  Do([&] {
    ::SetFocus(box);
    driver.Type(u"typed");
  });
  ::SendMessage(box, WM_PASTE, 0, 0);
  EXPECT_EQ(text(), report);

  // Ctrl+A and Ctrl+C: the whole text.
  Do([&] {
    InjectKey(VK_CONTROL, true);
    InjectKeyPress('A');
    InjectKeyPress('C');
    InjectKey(VK_CONTROL, false);
  });
  EXPECT_EQ(clipboard(), report + u'\0');
  EXPECT_EQ(text(), report);
  EXPECT_GT(highlighted(), partOfTwoLines);  // the whole text

  // Selecting with the pointer: pressed at the first line's start, released on the second's.
  const auto selection = [box] {
    DWORD start = 0, end = 0;
    ::SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::pair<DWORD, DWORD>(start, end);
  };
  TEXTMETRIC metrics{};
  {
    HDC dc = ::GetDC(box);
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(box, WM_GETFONT, 0, 0));
    ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetrics(dc, &metrics);
    ::ReleaseDC(box, dc);
  }
  POINT first{0, 1}, second{0, static_cast<LONG>(metrics.tmHeight + 1)};
  ::ClientToScreen(box, &first);
  ::ClientToScreen(box, &second);
  Do([&] {
    InjectMouseButton(MouseButton::Left, true, first.x, first.y);
    InjectMouseMove(second.x, second.y);
    InjectMouseButton(MouseButton::Left, false, second.x, second.y);
  });
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(0, 27)));
  // Shifted keys extend it by lines, keeping the column.
  Do([&] { driver.Press(VK_DOWN, true); });
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(0, 47)));
  Do([&] { driver.Press(VK_UP, true); });
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(0, 27)));
  Do([&] { driver.Press(VK_RIGHT, true); });
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(0, 28)));
  EXPECT_EQ(text(), report);
  SetDesktopClipboard(nullptr);
  ::DestroyWindow(box);
}

TEST_F(ControlsTest, AReadOnlyBoxOfLongLinesScrollsSideways) {
  HWND box = ::CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY, 4, 4,
                              100, 40, dialog.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  std::u16string line;
  for (int i = 0; i < 6; ++i) line += u"0123456789";
  ::SetWindowText(box, (line + u"\r\nshort").c_str());
  // The character under the box's left edge: where a press there puts the selection's start.
  const auto firstShown = [&] {
    POINT left{1, 1};
    ::ClientToScreen(box, &left);
    clock.Advance(1000);  // a press of its own, not the second of a double click
    Do([&] {
      InjectMouseButton(MouseButton::Left, true, left.x, left.y);
      InjectMouseButton(MouseButton::Left, false, left.x, left.y);
    });
    DWORD start = 0;
    ::SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return start;
  };
  EXPECT_EQ(firstShown(), 0u);
  ::SendMessage(box, EM_LINESCROLL, 10, 0);
  EXPECT_EQ(firstShown(), 10u);
  Do([&] {
    ::SetFocus(box);
    driver.Press(VK_RIGHT);
  });
  EXPECT_EQ(firstShown(), 18u);
  ::SendMessage(box, EM_LINESCROLL, -100, 0);
  EXPECT_EQ(firstShown(), 0u);
  // No further than the longest line's end needs.
  ::SendMessage(box, EM_LINESCROLL, 1000, 0);
  const DWORD last = firstShown();
  EXPECT_GT(last, 30u);
  EXPECT_LT(last, 60u);
  ::DestroyWindow(box);
}

// The lines of a box of unwrapped lines are known by where each starts, kept true as the text
// changes: the count, the line under a press after scrolling, and how far the longest line lets
// it scroll sideways.
TEST_F(ControlsTest, ABoxOfManyLinesKnowsItsLinesAfterEveryChange) {
  HWND box = ::CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, 4, 4, 100, 40,
                              dialog.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::u16string text;
  std::vector<std::size_t> starts;
  for (int i = 0; i < 1000; ++i) {
    starts.push_back(text.size());
    text += u"Line " + Utf8ToUtf16(std::to_string(i)) + u"\r\n";
  }
  ::SetWindowText(box, text.c_str());
  const auto lines = [box] { return ::SendMessage(box, EM_GETLINECOUNT, 0, 0); };
  const auto replace = [box](DWORD start, DWORD end, const char16_t* with) {
    ::SendMessage(box, EM_SETSEL, start, end);
    ::SendMessage(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(with));
  };
  // The character under the box's top left corner, where a press puts the selection.
  const auto firstShown = [&] {
    POINT corner{1, 1};
    ::ClientToScreen(box, &corner);
    clock.Advance(1000);
    Do([&] { InjectTap(corner.x, corner.y); });
    DWORD start = 0;
    ::SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<std::size_t>(start);
  };
  EXPECT_EQ(lines(), 1001);
  ::SendMessage(box, EM_LINESCROLL, 0, 500);
  EXPECT_EQ(::SendMessage(box, EM_GETFIRSTVISIBLELINE, 0, 0), 500);
  EXPECT_EQ(firstShown(), starts[500]);
  replace(0, 0, u"new\r\n");  // a line before them all
  EXPECT_EQ(lines(), 1002);
  EXPECT_EQ(firstShown(), starts[499] + 5);
  replace(0, 5, u"");
  EXPECT_EQ(lines(), 1001);
  EXPECT_EQ(firstShown(), starts[500]);
  // Sideways no further than the longest line, as it is now.
  ::SendMessage(box, EM_LINESCROLL, 0, -1000);
  replace(0, 0, std::u16string(60, u'x').c_str());
  ::SendMessage(box, EM_LINESCROLL, 1000, 0);
  EXPECT_GT(firstShown(), 30u);
  replace(0, 60, u"");
  ::SendMessage(box, EM_LINESCROLL, -1000, 0);
  ::SendMessage(box, EM_LINESCROLL, 1000, 0);
  EXPECT_EQ(firstShown(), 0u);  // every line fits
  ::DestroyWindow(box);
}

TEST_F(ControlsTest, ABoxOfLongLinesWithAHorizontalBarScrollsByItsArrowsAndTrack) {
  HWND box = ::CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY,
                              4, 4, 100, 60, dialog.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  std::u16string line;
  for (int i = 0; i < 6; ++i) line += u"0123456789";
  ::SetWindowText(box, (line + u"\r\nshort").c_str());
  // Above the dialog's own controls, which it covers.
  ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The bar takes the bottom of the box.
  RECT window{}, client{};
  ::GetWindowRect(box, &window);
  ::GetClientRect(box, &client);
  EXPECT_EQ(client.bottom, 60 - GetSystemMetrics(SM_CYHSCROLL));
  const int barY = window.top + client.bottom + GetSystemMetrics(SM_CYHSCROLL) / 2;
  EXPECT_EQ(::SendMessage(box, WM_NCHITTEST, 0, MAKELPARAM(window.left + 50, barY)), HTHSCROLL);
  const auto firstShown = [&] {
    POINT left{1, 1};
    ::ClientToScreen(box, &left);
    clock.Advance(1000);
    Do([&] { InjectTap(left.x, left.y); });
    DWORD start = 0;
    ::SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return start;
  };
  const auto tapBar = [&](int x) {
    clock.Advance(1000);
    Do([&] { InjectTap(x, barY); });
  };
  // The right arrow: one character; the track right of the thumb: a box's width; the left arrow back.
  tapBar(window.right - 3);
  EXPECT_EQ(firstShown(), 1u);
  tapBar(window.right - 20);
  const DWORD paged = firstShown();
  EXPECT_GT(paged, 5u);
  tapBar(window.left + 3);
  EXPECT_EQ(firstShown(), paged - 1);
  ::DestroyWindow(box);
}

TEST_F(ControlsTest, ATextBoxsScrollBarFollowsItsTextAtOnce) {
  // A report put into a shown box: its bar shows the new range at once, as a repaint of the
  // whole frame would draw it, not the bar of the text before.
  HWND box = ::CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 4, 4,
                              120, 80, dialog.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  ::SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PumpPending();
  RECT window{};
  ::GetWindowRect(box, &window);
  const int barX = window.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1;
  const auto bar = [&] {
    std::vector<COLORREF> pixels;
    for (int y = window.top; y < window.bottom; ++y) pixels.push_back(GetScreenPixel(barX, y));
    return pixels;
  };
  const auto repainted = [&] {
    ::RedrawWindow(box, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    PumpPending();
    return bar();
  };
  std::u16string report;
  for (int i = 0; i < 40; ++i) report += u"line\r\n";
  const std::vector<COLORREF> empty = bar();
  struct Case {
    const char* name;
    std::function<void()> change;
    bool thumb;  // the text is longer than the box
  };
  const Case cases[] = {
      {"a long text set", [&] { ::SetWindowText(box, report.c_str()); }, true},
      {"the text emptied", [&] { ::SetWindowText(box, u""); }, false},
      {"lines added at the caret",
       [&] { ::SendMessage(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(report.c_str())); }, true},
      {"the lines taken away again",
       [&] {
         ::SendMessage(box, EM_SETSEL, 0, -1);
         ::SendMessage(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u""));
       },
       false},
  };
  for (const Case& c : cases) {
    Do(c.change);
    const std::vector<COLORREF> shown = bar();
    EXPECT_EQ(shown, repainted()) << c.name;
    EXPECT_EQ(shown != empty, c.thumb) << c.name;
  }
  ::DestroyWindow(box);
}

TEST_F(ControlsTest, EditTextLimitStopsTypingAndSaysSo) {
  ::SendMessage(driver.Control(kName), EM_SETLIMITTEXT, 4, 0);
  Do([&] { driver.Type(u"abcdef"); });
  EXPECT_EQ(driver.Text(kName), u"ABCD");
  EXPECT_THAT(dialog.log, Contains(Note(kName, EN_MAXTEXT)));
  // Setting the text from the program is not cut by the limit, as the standard edit does.
  ::SetWindowText(driver.Control(kName), u"LONGER TEXT");
  EXPECT_EQ(driver.Text(kName), u"LONGER TEXT");
}

TEST_F(ControlsTest, PasswordEditShowsStarsAndKeepsTheText) {
  HWND edit = driver.Control(kCount);
  ::SetWindowLong(edit, GWL_STYLE, ::GetWindowLong(edit, GWL_STYLE) | ES_PASSWORD);
  ::SendMessage(edit, EM_SETPASSWORDCHAR, u'*', 0);
  Do([&] {
    driver.Focus(kCount);
    driver.Type(u"secret");
  });
  EXPECT_EQ(driver.Text(kCount), u"secret");
  EXPECT_EQ(::SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');
}

TEST_F(ControlsTest, ButtonsClickByTapAndSpace) {
  Do([&] { driver.Tap(kCheck); });
  EXPECT_EQ(driver.Check(kCheck), BST_CHECKED);
  Do([&] { driver.Press(VK_SPACE); });  // the tap gave it the focus
  EXPECT_EQ(driver.Check(kCheck), BST_UNCHECKED);
  EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), Note(kCheck, BN_CLICKED)), 2);
  Do([&] { driver.Tap(kRadioB); });
  EXPECT_EQ(driver.Check(kRadioB), BST_CHECKED);
  Do([&] { driver.Tap(kRadioA); });
  EXPECT_EQ(driver.Check(kRadioA), BST_CHECKED);
  EXPECT_EQ(driver.Check(kRadioB), BST_UNCHECKED);
}

// The group box "Mode" lies above its radio buttons (it comes first in the template). Taps on
// the buttons reach them; a tap on the box's frame or on its empty inside reaches neither the
// box nor any control outside it: the dialog itself takes it.
TEST_F(ControlsTest, GroupBoxLetsTapsThroughToItsControlsAndOtherwiseToTheDialog) {
  std::vector<HWND> pressed;
  const int hook = AddMessageHook([&](MSG& msg) {
    if (msg.message == WM_LBUTTONDOWN) pressed.push_back(msg.hwnd);
    return false;
  });
  Do([&] { driver.Tap(kRadioB); });
  EXPECT_EQ(driver.Check(kRadioB), BST_CHECKED);
  EXPECT_THAT(pressed, ElementsAre(driver.Control(kRadioB)));
  EXPECT_THAT(dialog.log, Contains(Note(kRadioB, BN_CLICKED)));

  const int focus = driver.FocusId();
  // The box spans 210..294 x 2..60 of the dialog; its buttons start at x 216.
  for (const POINT at : {POINT{211, 30}, POINT{250, 59}, POINT{212, 50}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    pressed.clear();
    dialog.log.clear();
    Do([&] { driver.TapAt(dialog.m_hWnd, at.x, at.y); });
    EXPECT_THAT(pressed, ElementsAre(dialog.m_hWnd));
    EXPECT_THAT(dialog.log, ElementsAre());
    EXPECT_EQ(driver.FocusId(), focus);
    EXPECT_EQ(driver.Check(kRadioB), BST_CHECKED);
  }
  RemoveMessageHook(hook);
}

TEST_F(ControlsTest, DisabledButtonIgnoresTapsAndEnterBeeps) {
  ::EnableWindow(driver.Control(IDOK), FALSE);
  Do([&] { driver.Tap(IDOK); });
  Do([&] { driver.Press(VK_RETURN); });
  EXPECT_THAT(dialog.log, ElementsAre());
}

TEST_F(ControlsTest, ListBoxSelectionByKeysAndTapsNotifiesTheParent) {
  Do([&] {
    driver.Focus(kList);
    driver.Press(VK_DOWN);
  });
  EXPECT_EQ(driver.Selection(kList), 0);
  Do([&] { driver.Press(VK_END); });
  EXPECT_EQ(driver.Selection(kList), 2);
  // Sorted? No: LBS_SORT is not set, rows stay in the order added.
  CListBox list;
  list.Attach(driver.Control(kList));
  CString text;
  list.GetText(2, text);
  EXPECT_EQ(text, u"International feet");
  const int rowHeight = static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  Do([&] { driver.TapAt(list, 10, rowHeight + rowHeight / 2); });
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SetCurSel(0);  // from the program: no notification
  list.Detach();
  EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), Note(kList, LBN_SELCHANGE)), 3);
}

TEST_F(ControlsTest, ComboDropDownListByKeysAndByItsList) {
  Do([&] {
    driver.Focus(kCombo);
    driver.Press(VK_DOWN);
    driver.Press(VK_DOWN);
  });
  EXPECT_EQ(driver.Selection(kCombo), 1);
  EXPECT_EQ(driver.Text(kCombo), u"US survey feet");
  Do([&] { driver.Tap(kCombo); });
  HWND combo = driver.Control(kCombo);
  ASSERT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND drop = ::GetFocus();
  ASSERT_NE(drop, combo);
  const int rowHeight = static_cast<int>(::SendMessage(drop, LB_GETITEMHEIGHT, 0, 0));
  Do([&] { driver.TapAt(drop, 10, 2 * rowHeight + rowHeight / 2); });
  EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(::IsWindow(drop));
  EXPECT_EQ(driver.Selection(kCombo), 2);
  EXPECT_EQ(::GetFocus(), combo);
  EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), Note(kCombo, CBN_SELCHANGE)), 3);
  EXPECT_THAT(dialog.log, Contains(Note(kCombo, CBN_DROPDOWN)));
  // Esc in an open list closes it without choosing.
  Do([&] { driver.Press(VK_F4); });
  Do([&] {
    driver.Press(VK_UP);
    driver.Press(VK_ESCAPE);
  });
  EXPECT_EQ(driver.Selection(kCombo), 2);
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));  // the Esc went to the list, not to the dialog
  // Alt+Down opens it too, and Alt+Up closes it on the row reached.
  const auto withAlt = [](UINT key) {
    InjectKey(VK_MENU, true);
    InjectKeyPress(key);
    InjectKey(VK_MENU, false);
  };
  Do([&] { withAlt(VK_DOWN); });
  ASSERT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  Do([&] {
    driver.Press(VK_UP);
    withAlt(VK_UP);
  });
  EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(driver.Selection(kCombo), 1);
}

// A drop-down combo made as tall as its face and list together shows a face of one line (the
// test font's 11 pixels and 8 of margin) and drops its list below that; one made a face high
// keeps its height, and a list box of a combo (CBS_SIMPLE) all of it.
TEST_F(ControlsTest, ADropDownComboMadeWithItsListsHeightShowsAFaceOfOneLine) {
  struct Case {
    const char* what;
    DWORD kind;
    int madeHeight;
    int height;
    int heightWithTheLargerFont;  // 20 pixels
  };
  const Case cases[] = {
      {"a drop-down list with its list", CBS_DROPDOWNLIST, 120, 19, 28},
      {"a drop-down with its list", CBS_DROPDOWN, 120, 19, 28},
      {"a drop-down list a face high", CBS_DROPDOWNLIST, 24, 24, 24},
      {"a simple combo", CBS_SIMPLE, 120, 120, 120},
  };
  LOGFONT larger{};
  larger.lfHeight = -20;
  HFONT font = ::CreateFontIndirect(&larger);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND combo = ::CreateWindowEx(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | c.kind, 10, 100, 150, c.madeHeight,
                                  dialog.m_hWnd, reinterpret_cast<HMENU>(2001), nullptr, nullptr);
    ASSERT_TRUE(combo);
    RECT face{};
    ::GetWindowRect(combo, &face);
    EXPECT_EQ(face.bottom - face.top, c.height);
    EXPECT_EQ(face.right - face.left, 150);
    if (HWND edit = ::GetWindow(combo, GW_CHILD)) {
      RECT r{};
      ::GetWindowRect(edit, &r);
      EXPECT_EQ(r.bottom - r.top, c.height) << "the edit part";
    }
    if (c.kind != CBS_SIMPLE) {
      for (const char16_t* row : {u"Geoid Grids", u"All Files"}) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
      Do([&] { ::SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0); });
      HWND drop = ::GetFocus();
      ASSERT_NE(drop, combo);
      RECT list{};
      ::GetWindowRect(drop, &list);
      EXPECT_EQ(list.top, face.bottom) << "the list drops below the face";
      EXPECT_EQ(::SendMessage(drop, LB_GETITEMHEIGHT, 0, 0), c.height - 4);
      Do([&] { ::SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0); });
    }
    ::SendMessage(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ::GetWindowRect(combo, &face);
    EXPECT_EQ(face.bottom - face.top, c.heightWithTheLargerFont);
    ::DestroyWindow(combo);
  }
  ::DeleteObject(font);
}

TEST_F(ControlsTest, ComboWithEditTakesTypedTextAndChosenRows) {
  Do([&] {
    driver.Focus(kEditCombo);
    driver.Type(u"Chains");
  });
  EXPECT_EQ(driver.Text(kEditCombo), u"Chains");
  EXPECT_THAT(dialog.log, Contains(Note(kEditCombo, CBN_EDITCHANGE)));
  ::SendMessage(driver.Control(kEditCombo), CB_SETCURSEL, 0, 0);
  EXPECT_EQ(driver.Text(kEditCombo), u"Metres");
}

TEST_F(ControlsTest, ReadOnlyNotesScrollByKeysAndScrollMessages) {
  std::u16string text;
  for (int i = 1; i <= 20; ++i) text += u"Line " + Utf8ToUtf16(std::to_string(i)) + u"\r\n";
  HWND notes = driver.Control(kNotes);
  ::SetWindowText(notes, text.c_str());
  EXPECT_EQ(::SendMessage(notes, EM_GETLINECOUNT, 0, 0), 21);
  Do([&] {
    driver.Focus(kNotes);
    driver.Press(VK_DOWN);
    driver.Press(VK_DOWN);
  });
  EXPECT_EQ(::SendMessage(notes, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  ::SendMessage(notes, WM_VSCROLL, SB_BOTTOM, 0);
  const auto last = ::SendMessage(notes, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(last, 10);
  Do([&] { driver.Type(u"x"); });
  EXPECT_EQ(driver.Text(kNotes), CString(text.c_str()));  // read-only
}

// A multi-line edit wraps its lines at words to its width (a word wider than the edit at its
// edge), unless it scrolls sideways.
TEST_F(ControlsTest, MultiLineEditsWrapLongLinesUnlessTheyScrollSideways) {
  HWND notes = driver.Control(kNotes);
  std::u16string words;
  for (int i = 0; i < 40; ++i) words += u"word ";
  const struct {
    std::u16string text;
    bool autoScroll;
    bool wrapped;
  } cases[] = {
      {u"short", false, false},
      {words, false, true},
      {std::u16string(200, u'x'), false, true},
      {words, true, false},
  };
  const LONG style = ::GetWindowLong(notes, GWL_STYLE);
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text.substr(0, 10)) + (c.autoScroll ? " sideways" : ""));
    ::SetWindowLong(notes, GWL_STYLE, c.autoScroll ? style | ES_AUTOHSCROLL : style & ~ES_AUTOHSCROLL);
    ::SetWindowText(notes, (c.text + u"\r\nlast").c_str());
    const auto lines = ::SendMessage(notes, EM_GETLINECOUNT, 0, 0);
    if (c.wrapped)
      EXPECT_GT(lines, 2);
    else
      EXPECT_EQ(lines, 2);
  }
  ::SetWindowLong(notes, GWL_STYLE, style);
}

TEST_F(ControlsTest, TapsOnTheScrollBarsOfListsAndNotesScrollThem) {
  HWND list = driver.Control(kList);
  for (int i = 0; i < 12; ++i)
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToUtf16("Row " + std::to_string(i)).c_str()));
  std::u16string text;
  for (int i = 1; i <= 20; ++i) text += u"Line " + Utf8ToUtf16(std::to_string(i)) + u"\r\n";
  HWND notes = driver.Control(kNotes);
  ::SetWindowText(notes, text.c_str());
  PumpPending();
  // The bar lies right of the client area; its arrows are as tall as it is wide.
  auto tapBar = [&](HWND control, int fromTop, int fromBottom) {
    RECT client{};
    ::GetClientRect(control, &client);
    POINT p{client.right + 6, fromBottom >= 0 ? client.bottom - 1 - fromBottom : fromTop};
    ::ClientToScreen(control, &p);
    Do([&] { InjectTap(p.x, p.y); });
  };
  // A page is as many whole rows (lines) as the client area holds.
  auto page = [](HWND control, int rowHeight) {
    RECT client{};
    ::GetClientRect(control, &client);
    return static_cast<int>(client.bottom) / rowHeight;
  };
  const int listPage = page(list, static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0)));
  HDC dc = ::GetDC(notes);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(notes, WM_GETFONT, 0, 0)));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ::ReleaseDC(notes, dc);
  const int notesPage = page(notes, tm.tmHeight);
  struct Case {
    HWND control;
    UINT topMessage;
    int fromTop, fromBottom;
    int expected;
  } cases[] = {
      {list, LB_GETTOPINDEX, -1, 2, 1},                         // the down arrow: one row
      {list, LB_GETTOPINDEX, -1, 2, 2},                         // again
      {list, LB_GETTOPINDEX, 2, -1, 1},                         // the up arrow
      {list, LB_GETTOPINDEX, -1, 16, 1 + listPage},             // below the thumb: a page
      {notes, EM_GETFIRSTVISIBLELINE, -1, 2, 1},                // the notes' down arrow
      {notes, EM_GETFIRSTVISIBLELINE, -1, 16, 1 + notesPage},  // a page of lines
  };
  for (const Case& c : cases) {
    tapBar(c.control, c.fromTop, c.fromBottom);
    EXPECT_EQ(::SendMessage(c.control, c.topMessage, 0, 0), c.expected);
  }
  EXPECT_EQ(driver.Selection(kList), -1);  // scrolling chose nothing
}

TEST_F(ControlsTest, EditCaretBlinksOnTheClockAndShowsAgainAfterTyping) {
  Do([&] { driver.Type(u"ab"); });
  HWND edit = driver.Control(kName);
  RECT client{};
  ::GetClientRect(edit, &client);
  // The caret stands after the text, 2 pixels in from the left.
  HDC dc = ::GetDC(edit);
  SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(edit, WM_GETFONT, 0, 0)));
  SIZE ab{};
  GetTextExtentPoint32(dc, u"AB", 2, &ab);
  ::ReleaseDC(edit, dc);
  POINT caret{2 + ab.cx, client.bottom / 2};
  ::ClientToScreen(edit, &caret);
  const COLORREF shown = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF hidden = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(GetScreenPixel(caret.x, caret.y), shown);
  const UINT blink = GetCaretBlinkTime();
  for (COLORREF expected : {hidden, shown, hidden}) {
    clock.Advance(blink);
    PumpPending();
    EXPECT_EQ(GetScreenPixel(caret.x, caret.y), expected);
  }
  clock.Advance(blink / 2);
  Do([&] { driver.Press(VK_END); });  // a caret move shows it at once
  EXPECT_EQ(GetScreenPixel(caret.x, caret.y), shown);
  clock.Advance(blink / 2 + 1);
  PumpPending();
  EXPECT_EQ(GetScreenPixel(caret.x, caret.y), shown);  // the blink started again with the move
  // Without the focus there is no caret.
  Do([&] { driver.Focus(kCount); });
  EXPECT_EQ(GetScreenPixel(caret.x, caret.y), hidden);
}

TEST_F(ControlsTest, ProgressBarClampsToItsRange) {
  HWND bar = driver.Control(kProgress);
  ::SendMessage(bar, PBM_SETRANGE32, 0, 200);
  ::SendMessage(bar, PBM_SETPOS, 150, 0);
  EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), 150);
  ::SendMessage(bar, PBM_SETPOS, 500, 0);
  EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), 200);
}

TEST_F(ControlsTest, SampleDialogScreenshot) {
  ::SetWindowText(driver.Control(kName), u"PT1");
  ::SetWindowText(driver.Control(kCount), u"42");
  ::SendMessage(driver.Control(kList), LB_SETCURSEL, 1, 0);
  ::SendMessage(driver.Control(kCombo), CB_SETCURSEL, 0, 0);
  ::SendMessage(driver.Control(kCheck), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(driver.Control(kRadioB), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(driver.Control(kProgress), PBM_SETPOS, 60, 0);
  ::SetWindowText(driver.Control(kNotes), u"Read-only notes\r\nsecond line\r\nthird line\r\nfourth line\r\nfifth");
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto path = (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "sample-dialog.png";
  ASSERT_TRUE(driver.Screenshot(path));
  EXPECT_EQ(ScreenWidth(), 320);
  EXPECT_EQ(ScreenHeight(), 240);
  // The default button has its black frame; the list's chosen row is highlighted.
  RECT ok{};
  ::GetWindowRect(driver.Control(IDOK), &ok);
  EXPECT_EQ(GetScreenPixel(ok.left, ok.top + 5), RGB(0, 0, 0));
  RECT list{};
  ::GetWindowRect(driver.Control(kList), &list);
  const int rowHeight = static_cast<int>(::SendMessage(driver.Control(kList), LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(GetScreenPixel(list.right - 20, list.top + 2 + rowHeight + rowHeight / 2), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
}  // namespace marvek::ui::testing

namespace marvek::ui::testing {
namespace {

TEST_F(ControlsTest, AnOwnerDrawnButtonStaysOwnerDrawnWhenMadeTheDefault) {
  HWND button = ::CreateWindowEx(0, u"Button", u"Drawn", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 4, 4, 40,
                                 20, dialog.m_hWnd, reinterpret_cast<HMENU>(INT_PTR{77}), nullptr, nullptr);
  ::SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(::GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK, LONG{BS_OWNERDRAW});
  ::SendMessage(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(::GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK, LONG{BS_OWNERDRAW});
  Do([&] { ::SetFocus(button); });  // the focus on it makes the dialog switch its default button
  EXPECT_EQ(::GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK, LONG{BS_OWNERDRAW});
}

}  // namespace
}  // namespace marvek::ui::testing
