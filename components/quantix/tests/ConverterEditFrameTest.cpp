// The stock property frame of an edit control, opened by the primary verb in design mode when the
// container shows no frame of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "components/quantix/controls/ConverterEdit.h"
#include "platform/control/ControlHost.h"
#include "platform/control/PropertyFrame.h"
#include "platform/control/StandardFont.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;
using marvek::control::kFrameColourList;
using marvek::control::kFrameColourValue;
using marvek::control::kFrameFontFace;
using marvek::control::kFrameFontSize;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

// Hosts one angle edit in design mode with a container that declines to show a frame, so a verb
// opens the stock one. That frame is modal: the steps queued on the driver run while DoVerb is
// still waiting, and must be queued before it is called.
class ConverterEditFrameTest : public marvek::testing::DialogTest {
 protected:
  ConverterEditFrameTest() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"EditFrameTestWindow";
    // Registering fails from the second test on because the class already exists; the result is
    // ignored since the name is all that CreateWindowEx needs.
    RegisterClass(&wc);
    window = CreateWindowEx(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                            nullptr);
    const EditKind& kind = EditKinds()[0];  // AngleEdit
    EXPECT_EQ(CreateConverterEdit(kind, nullptr, kind.dualIid, edit.PutVoid()), S_OK);
    FONTDESC description{};
    description.lpstrName = u"Arial";
    // A font size is a CY, scaled by 10000, so 80000 is 8 points.
    description.cySize.int64 = 80000;
    ComPtr<IFontDisp> font;
    EXPECT_EQ(OleCreateFontIndirect(&description, IFontDisp::iid, font.PutVoid()), S_OK);
    edit->putref_Font(font.Get());
    EXPECT_EQ(host.Attach(edit.Get(), window, RECT{0, 0, 100, 24}), S_OK);
    host.SetUserMode(false);
    host.propertyFrameAnswer = E_NOTIMPL;  // the container has no frame of its own
  }
  static void SetText(DialogDriver& d, int id, const char16_t* text) { ::SetWindowText(d.Control(id), text); }
  // LB_SETCURSEL moves the selection without notifying the parent, so the LBN_SELCHANGE a click
  // would cause is sent by hand. Without it the value box would go on showing the previous colour.
  static void Choose(DialogDriver& d, int row) {
    ::SendMessage(d.Control(kFrameColourList), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(kFrameColourList, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(d.Control(kFrameColourList)));
  }
  // Reads the size through IFont and undoes the CY scaling: 125000 gives 12.5.
  double FontPoints() {
    ComPtr<IFontDisp> font;
    edit->get_Font(font.Put());
    ComPtr<IFont> stock;
    font->QueryInterface(IFont::iid, stock.PutVoid());
    CY size{};
    stock->get_Size(&size);
    return static_cast<double>(size.int64) / 10000.0;
  }

  HWND window = nullptr;
  ComPtr<IConverterEdit> edit;
  // Declared after the edit, so it is destroyed first, while the fixture still holds its reference
  // to the control.
  marvek::control::ControlHost host;
};

TEST_F(ConverterEditFrameTest, TheFrameEditsTheColoursAndTheFontAndAppliesThemOnOk) {
  bool pictured = false;
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(d.Text(kFrameColourValue), u"0x80000005") << "BackColor, the first colour of the map";
    EXPECT_EQ(d.Text(kFrameFontFace), u"Arial");
    EXPECT_EQ(d.Text(kFrameFontSize), u"8");
    // Taken before any edit, so the picture shows the starting values. The result is kept and
    // checked after the frame has closed.
    pictured = MatchesPicture(d.Dialog(), marvek::testing::SourceDir() / "components/quantix/tests/data/property-frame.png");
    SetText(d, kFrameColourValue, u"0x00FF8000");
    // Moving to another colour must not lose the text typed for the first one; both are expected
    // to be applied after OK.
    Choose(d, 1);
    EXPECT_EQ(d.Text(kFrameColourValue), u"0x80000008") << "ForeColor";
    // The 0x prefix is optional and short values are filled up on the left, so "ff" is 0x000000FF.
    SetText(d, kFrameColourValue, u"ff");
    SetText(d, kFrameFontSize, u"12.5");
    d.Tap(IDOK);
  });
  EXPECT_EQ(host.DoVerb(OLEIVERB_PRIMARY), S_OK);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty());
  EXPECT_TRUE(pictured);
  OLE_COLOR back = 0, fore = 0;
  edit->get_BackColor(&back);
  edit->get_ForeColor(&fore);
  EXPECT_EQ(back, 0x00FF8000u);
  EXPECT_EQ(fore, 0x000000FFu);
  EXPECT_EQ(FontPoints(), 12.5);
  const auto calls = host.TakeCalls();
  // The stock dispatch ids of BackColor, ForeColor and Font, in that order. Contains leaves the
  // order of the notices open.
  EXPECT_THAT(calls, ::testing::Contains("OnChanged -501"));
  EXPECT_THAT(calls, ::testing::Contains("OnChanged -513"));
  EXPECT_THAT(calls, ::testing::Contains("OnChanged -512"));
}

TEST_F(ConverterEditFrameTest, ARefusedValueIsSaidAndCancelChangesNothing) {
  driver
      .Then([&](DialogDriver& d) {
        SetText(d, kFrameColourValue, u"0xGREEN");
        d.Tap(IDOK);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) {
        // This colour is valid, but the font size beside it is not. BackColor still has its old
        // value at the end, so one refused field keeps the good one from being applied too.
        SetText(d, kFrameColourValue, u"123");
        SetText(d, kFrameFontSize, u"-3");
        d.Tap(IDOK);
      })
      .AnswerMessageBoxes({IDOK})
      .Then([&](DialogDriver& d) { d.Tap(IDCANCEL); });
  EXPECT_EQ(host.DoVerb(OLEIVERB_PROPERTIES), S_OK);
  EXPECT_TRUE(driver.finished());
  // Two messages in this order also show that the frame stayed open after each refusal, since the
  // second was raised by a later OK.
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(u"Enter the colour as up to eight hexadecimal digits.",
                          u"Enter the font size as a number of points above 0."));
  OLE_COLOR back = 0;
  edit->get_BackColor(&back);
  EXPECT_EQ(back, 0x80000005u);
  EXPECT_EQ(FontPoints(), 8.0);
}

}  // namespace
}  // namespace quantix
