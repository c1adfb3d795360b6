// The program's texts in the controls of its screens, laid out from the program's dialog layouts
// in its own fonts: each shows whole. A check box's or radio button's text stands on one line
// beside its mark, a push button's inside its frame, a label's wrapped lines within its height.

#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/WideChar.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/core/system/Power.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui::testing {
namespace {

// A control of a screen and the text it shows there.
struct ScreenText {
  const char* screen;
  unsigned layout;  // the dialog layout's number
  int control;
  unsigned text;    // the text's number
};

// The size a control's text needs, in the control's font, against the room it has (both in
// pixels): a check box or radio button draws its 13-pixel mark and a gap of 4 before the text, a
// push button's frame takes 2 pixels on each side.
struct Room {
  SIZE need{};
  SIZE room{};
};

Room RoomOf(HWND control, const std::u16string& text) {
  RECT client{};
  GetClientRect(control, &client);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
  char16_t name[32] = {};
  GetClassName(control, name, 31);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
  Room r;
  r.room = SIZE{client.right, client.bottom};
  UINT format = DT_CALCRECT | DT_SINGLELINE;
  if (std::u16string_view(name) == u"Button") {
    const DWORD type = style & BS_TYPEMASK;
    r.room.cx -= type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? 2 * 2 : 13 + 4;
  } else {
    format = DT_CALCRECT | DT_WORDBREAK;
  }
  RECT need{0, 0, r.room.cx, 0};
  DrawText(dc, text.c_str(), -1, &need, format);
  r.need = SIZE{need.right, need.bottom};
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return r;
}

class ScreenTextsTest : public marvek::testing::DialogTest {
 protected:
  ScreenTextsTest() {
    auto power = std::make_unique<ManualPowerProvider>();
    power->status.acLineStatus = 1;
    m_powerBefore = SetPowerProvider(std::move(power));
    SetTestFontMode(false);
    LoadSharedFonts();
  }
  ~ScreenTextsTest() override {
    ReleaseSharedFonts();
    SetPowerProvider(std::move(m_powerBefore));
  }

 private:
  std::unique_ptr<PowerProvider> m_powerBefore;
};

TEST_F(ScreenTextsTest, EachTextShowsWholeInItsControl) {
  const ScreenText kTexts[] = {
      {"operator", 20584, 1034, 5465},
      {"load status", 20585, 1217, 5324},
      {"load status", 20585, 1217, 5327},
      {"thickness", 20567, 1035, 31508},
      {"staking interval", 20735, 2491, 5256},
      {"compute volume", 15691, 1000, 31989},
      {"compute volume", 15691, 2847, 31979},
      {"atmosphere", 20626, 2507, 6024},
      {"atmosphere", 20626, 2507, 6025},
      {"known point", 20674, 1069, 64640},
      {"device name", 20786, -1, 42504},
      {"external battery", 14270, 2646, 17412},
      {"external battery", 14270, 2645, 17411},
      {"position check", 14399, 2837, 7472},
      {"set-up point", 20691, 2546, 6391},
      {"set-up point", 20691, 2546, 6392},
      {"benchmark", 20699, 2546, 6391},
      {"benchmark", 20699, 2546, 6392},
      {"known point", 20674, 2546, 6391},
      {"known point", 20674, 2546, 6392},
      {"point list", 20576, 1205, 64641},
      {"level plane", 14029, 2561, 50004},
      {"sloping plane", 14032, 2569, 50016},
      {"sloping plane", 14032, 2570, 50017},
      {"instrument settings", 14336, 17423, 17423},
      {"antenna height", 14397, 2832, 7137},
      {"modem", 14404, 2860, 7504},
      {"reflectorless", 20649, 17426, 17426},
      {"reflectorless", 20649, 17427, 17427},
      {"reflectorless", 20649, 17429, 17429},
      {"radio", 20651, 1688, 17408},
      {"resection shot", 20653, 1007, 5901},
      {"resection shot", 20653, 1007, 5902},
      {"target", 20668, 1001, 17457},
      {"search window", 20703, 17725, 17725},
      {"e-mail POP3 settings", 20778, 2744, 15541},
      {"scanning", 20766, -1, 41504},
  };
  for (const ScreenText& t : kTexts) {
    const std::u16string text = LoadResText(t.text);
    SCOPED_TRACE(std::string(t.screen) + ", text " + std::to_string(t.text) + " \"" + Utf16ToUtf8(text) + "\"");
    CFSDialog dialog(t.layout);
    Room room;
    driver.Then([&](DialogDriver& d) {
      HWND control = GetDlgItem(d.Dialog(), t.control);
      ASSERT_NE(control, nullptr);
      room = RoomOf(control, text);
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    EXPECT_LE(room.need.cx, room.room.cx);
    EXPECT_LE(room.need.cy, room.room.cy);
  }
}

}  // namespace
}  // namespace marvek::ui::testing
