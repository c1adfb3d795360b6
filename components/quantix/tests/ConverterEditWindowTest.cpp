// The edit controls hosted in a window of ours: the field made from Caption, parsing when the
// focus leaves it, focus notices, keys, clipping, colours, and the converter failing at creation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "components/quantix/controls/ConverterEdit.h"
#include "components/quantix/objects/Interfaces.h"
#include "components/quantix/strings/LocalizedStrings.h"
#include "platform/control/ControlHost.h"
#include "platform/control/StandardFont.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;
using marvek::control::ControlHost;
using ::testing::ElementsAre;

// Throws on an unknown name, so a typing mistake in a table ends the test instead of picking
// another control.
const EditKind& Kind(std::u16string_view name) {
  for (const EditKind& kind : EditKinds())
    if (name == kind.name) return kind;
  throw std::logic_error("no such kind");
}

LPCWSTR HostClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // Windows wants a system colour given as a class brush to be its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = u"EditHostTestWindow";
  RegisterClass(&wc);  // 0 once registered: the class stays
  // Points at the string literal, not into the local structure, so it stays valid after the
  // return.
  return wc.lpszClassName;
}

std::u16string TextOf(HWND window) {
  // Room for 399 characters and the terminator, more than the longest text typed here, which has
  // 300.
  char16_t text[400] = {};
  GetWindowText(window, text, 400);
  return text;
}

std::u16string CaptionOf(IConverterEdit* edit) {
  BSTR caption = nullptr;
  edit->get_Caption(&caption);
  // Keeps a null caption apart from an empty one, which SysStringLen alone could not do, since
  // both have length 0.
  std::u16string text = caption ? std::u16string(caption, SysStringLen(caption)) : u"(null)";
  SysFreeString(caption);
  return text;
}

// What the kind's own converter makes of `text` with the user's settings: its formatted form,
// or "" when it does not parse.
std::u16string Normalised(const EditKind& kind, const std::u16string& text) {
  ComPtr<IUnknown> converter;
  EXPECT_EQ(kind.createConverter(nullptr, IUnknown::iid, converter.PutVoid()), S_OK);
  // The kind's call table takes the converter as an untyped pointer, so it must be exactly the
  // interface named by converterIid and not the IUnknown.
  void* typed = nullptr;
  EXPECT_EQ(converter->QueryInterface(kind.converterIid, &typed), S_OK);
  EXPECT_EQ(kind.calls.loadRegionalSettings(typed, 1024), S_OK);
  BSTR given = SysAllocString(text.c_str());
  double value = 0;
  VARIANT_BOOL ok = VARIANT_FALSE;
  std::u16string result;
  // Success needs both a good HRESULT and the flag; a text that is merely invalid fails only the
  // second.
  if (SUCCEEDED(kind.calls.parse(typed, given, &value, &ok)) && ok == VARIANT_TRUE) {
    BSTR formatted = nullptr;
    kind.calls.format(typed, value, &formatted);
    result.assign(formatted, SysStringLen(formatted));
    SysFreeString(formatted);
  }
  SysFreeString(given);
  // Gives back the reference that QueryInterface added to the untyped pointer, which no smart
  // pointer holds.
  static_cast<IUnknown*>(typed)->Release();
  return result;
}

// Hosts a control in a real window, so focus, painting and clipping go through Windows. The usual
// order is Host, then host.Activate, and only then Field, because the field is made on activation.
class ConverterEditWindowTest : public marvek::testing::UiTest {
 protected:
  ConverterEditWindowTest() {
    window = CreateWindowEx(0, HostClass(), u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    // Sits beside the control as somewhere for the focus to go when it has to leave.
    outside = CreateWindowEx(0, HostClass(), u"", WS_CHILD | WS_VISIBLE, 250, 150, 20, 20, window, nullptr, nullptr,
                             nullptr);
  }
  // A control of `kind` hosted at `rect`, its Caption set first when given.
  ComPtr<IConverterEdit> Host(const EditKind& kind, const char16_t* caption = nullptr,
                              RECT rect = RECT{10, 10, 160, 34}) {
    ComPtr<IConverterEdit> edit;
    EXPECT_EQ(CreateConverterEdit(kind, nullptr, kind.dualIid, edit.PutVoid()), S_OK);
    // The caption goes in before the control is attached, so it is in place when activation makes
    // the field from it.
    if (caption) {
      BSTR text = SysAllocString(caption);
      edit->put_Caption(text);
      SysFreeString(text);
    }
    EXPECT_EQ(host.Attach(edit.Get(), window, rect), S_OK);
    // Borrowed and not counted; it serves the calls that the interface lacks and is valid while
    // the control lives.
    control = static_cast<ConverterEdit*>(edit.Get());
    return edit;
  }
  // Null before activation, and also when the converter could not be set up.
  HWND Field() const { return control->EditWindow(); }
  VARIANT_BOOL Valid(IConverterEdit* edit) {
    VARIANT_BOOL valid = 0;
    edit->get_Valid(&valid);
    return valid;
  }
  // Types `text` into the field as the user would and moves the focus to `next`.
  void TypeAndLeave(const std::u16string& text, HWND next) {
    // The focus has to be in the field first; otherwise moving it to the next window would not
    // count as leaving, and nothing would be parsed.
    SetFocus(Field());
    SetWindowText(Field(), text.c_str());
    SetFocus(next);
    // Lets messages posted by the focus change be handled before the test looks at the result.
    marvek::ui::PumpPending();
  }

  HWND window = nullptr;
  HWND outside = nullptr;
  ControlHost host;
  ConverterEdit* control = nullptr;
};

TEST_F(ConverterEditWindowTest, TheFieldStartsFromTheCaptionInTheConvertersForm) {
  struct Row {
    const char16_t* kind;
    const char16_t* caption;
  };
  const Row rows[] = {
      {u"LatitudeEdit", u"45.50000"},  // not in the converter's own form
      {u"LengthEdit", u"12.3"},
      {u"AngleEdit", u"90"},
      {u"LatitudeEdit", u"abc"},  // does not parse: dropped
      {u"RealEdit", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.caption, row.caption + std::char_traits<char16_t>::length(row.caption)));
    const EditKind& kind = Kind(row.kind);
    ComPtr<IConverterEdit> edit = Host(kind, row.caption);
    ASSERT_EQ(host.Activate(), S_OK);
    ASSERT_NE(Field(), nullptr);
    // Expected texts come from a second converter with the same user settings, so the test holds
    // for whatever decimal separator or format the machine uses.
    const std::u16string expected = Normalised(kind, row.caption);
    EXPECT_EQ(TextOf(Field()), expected);
    // Activation rewrites Caption itself: it takes the converter's form, or becomes null when the
    // text does not parse or is empty. Valid is true in either case.
    EXPECT_EQ(CaptionOf(edit.Get()), expected.empty() ? u"(null)" : expected);
    EXPECT_EQ(Valid(edit.Get()), VARIANT_TRUE);
    char16_t name[32] = {};
    GetClassName(Field(), name, 32);
    EXPECT_EQ(std::u16string(name), u"ATL:Edit");
    RECT field{};
    GetWindowRect(Field(), &field);
    // The field fills the control: 160 - 10 = 150 wide and 34 - 10 = 24 high.
    EXPECT_EQ(field.right - field.left, 150);
    EXPECT_EQ(field.bottom - field.top, 24);
    // The fixture has a single host, so it is deactivated before the next row attaches another
    // control.
    host.Deactivate();
  }
  // -518 is the stock id of Caption, which was rewritten without a notice to the container.
  EXPECT_THAT(host.Calls(), ::testing::Not(::testing::Contains("OnChanged -518"))) << "the normalising is silent";
}

TEST_F(ConverterEditWindowTest, LeavingTheFieldParsesItsTextAndSetsValid) {
  const EditKind& kind = Kind(u"LengthEdit");
  ComPtr<IConverterEdit> edit = Host(kind, u"1");
  ASSERT_EQ(host.Activate(), S_OK);

  // Bad input is only flagged through Valid; the text stays so that the user can correct it.
  TypeAndLeave(u"twelve", outside);
  EXPECT_EQ(TextOf(Field()), u"twelve") << "an invalid text stays as typed";
  EXPECT_EQ(Valid(edit.Get()), VARIANT_FALSE);

  TypeAndLeave(u"12.50", outside);
  EXPECT_EQ(TextOf(Field()), Normalised(kind, u"12.50"));
  EXPECT_EQ(Valid(edit.Get()), VARIANT_TRUE);

  // Only the first 259 characters are parsed: a valid start followed by rubbish past them.
  const std::u16string start = std::u16string(255, u'0') + u"12.5";
  TypeAndLeave(start + std::u16string(41, u'x'), outside);
  EXPECT_EQ(Valid(edit.Get()), VARIANT_TRUE);
  EXPECT_EQ(TextOf(Field()), Normalised(kind, start));

  // What was typed is never copied back to Caption: activated again, the starting text shows.
  EXPECT_EQ(CaptionOf(edit.Get()), Normalised(kind, u"1"));
  // Deactivating and activating again makes a new field, which starts from Caption and so drops
  // what was typed.
  host.Deactivate();
  ASSERT_EQ(host.Activate(), S_OK);
  EXPECT_EQ(TextOf(Field()), Normalised(kind, u"1"));
}

TEST_F(ConverterEditWindowTest, TheSiteHearsOfTheFocusOnlyWhenItComesOrLeavesTheControl) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"RealEdit"), u"5");
  ASSERT_EQ(host.Activate(), S_OK);
  // Empties the log of the activation's own calls, so that the exact lists below hold only what
  // the focus changes cause.
  host.TakeCalls();
  SetFocus(control->ControlWindow());
  EXPECT_EQ(GetFocus(), Field()) << "focus given to the control goes on to its field";
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnUIActivate", "OnFocus 1"));

  // Another child of the control window: no notice.
  const HWND inner = CreateWindowEx(0, HostClass(), u"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5,
                                    control->ControlWindow(), nullptr, nullptr, nullptr);
  // The focus leaves the field but stays inside the control window, so the container hears
  // nothing.
  SetFocus(inner);
  EXPECT_THAT(host.TakeCalls(), ElementsAre());
  SetFocus(Field());
  host.TakeCalls();
  SetFocus(outside);
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnFocus 0"));
}

TEST_F(ConverterEditWindowTest, BorderVisibleCountsWhenTheFieldIsMade) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"RealEdit"));
  edit->put_BorderVisible(VARIANT_FALSE);
  ASSERT_EQ(host.Activate(), S_OK);
  // The border is a style given to the field when it is made. Changing the property later only
  // stores the value, and the next activation picks it up.
  EXPECT_EQ(GetWindowLong(Field(), GWL_STYLE) & WS_BORDER, 0);
  edit->put_BorderVisible(VARIANT_TRUE);
  EXPECT_EQ(GetWindowLong(Field(), GWL_STYLE) & WS_BORDER, 0) << "no effect until activated again";
  host.Deactivate();
  ASSERT_EQ(host.Activate(), S_OK);
  EXPECT_EQ(GetWindowLong(Field(), GWL_STYLE) & WS_BORDER, static_cast<LONG>(WS_BORDER));
}

TEST_F(ConverterEditWindowTest, EnabledAndFontAreKeptButChangeNothingOnScreen) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"RealEdit"), u"2");
  edit->put_Enabled(VARIANT_FALSE);
  ASSERT_EQ(host.Activate(), S_OK);
  // A false Enabled does not disable the window, and the font put below does not reach the field
  // either: WM_GETFONT still returns the same handle.
  EXPECT_TRUE(IsWindowEnabled(Field()));
  const HFONT before = reinterpret_cast<HFONT>(SendMessage(Field(), WM_GETFONT, 0, 0));
  FONTDESC description{};
  description.lpstrName = u"Arial";
  description.cySize.int64 = 200000;
  ComPtr<IFontDisp> font;
  ASSERT_EQ(OleCreateFontIndirect(&description, IFontDisp::iid, font.PutVoid()), S_OK);
  EXPECT_EQ(edit->putref_Font(font.Get()), S_OK);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(Field(), WM_GETFONT, 0, 0)), before);
  VARIANT_BOOL enabled = -1;
  edit->get_Enabled(&enabled);
  EXPECT_EQ(enabled, VARIANT_FALSE) << "kept, and saved with the map";
}

TEST_F(ConverterEditWindowTest, SettingsBeforeActivationGiveWayToTheRegionalOnesAndLaterOnesStay) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"LengthEdit"));
  ComPtr<ILengthConverter> converter;
  ASSERT_EQ(edit->QueryInterface(ILengthConverter::iid, converter.PutVoid()), S_OK);
  ASSERT_EQ(converter->LoadRegionalSettings(1024), S_OK);
  LONG regional = 0;
  converter->get_DecimalPlaces(&regional);
  // Moves the setting away from the regional value on purpose; if activation did not load the
  // regional settings again, the 3 extra places would still be there.
  converter->put_DecimalPlaces(regional + 3);
  ASSERT_EQ(host.Activate(), S_OK);
  LONG places = 0;
  converter->get_DecimalPlaces(&places);
  EXPECT_EQ(places, regional) << "the regional load at creation";
  converter->put_DecimalPlaces(regional + 3);
  // Leaving the field parses and formats with the converter, but must not load the regional
  // settings again, or the places set just now would be lost.
  TypeAndLeave(u"2", outside);
  converter->get_DecimalPlaces(&places);
  EXPECT_EQ(places, regional + 3);
}

TEST_F(ConverterEditWindowTest, AClipCuttingTheRectangleIsTheWindowsRegion) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"RealEdit"), u"7", RECT{20, 20, 120, 44});
  ASSERT_EQ(host.Activate(), S_OK);
  const HWND controlWindow = control->ControlWindow();
  // GetWindowRgn copies into a region that must already exist. The copy belongs to the test, which
  // deletes it at the end.
  HRGN region = CreateRectRgn(0, 0, 0, 0);

  ASSERT_EQ(host.Move(RECT{20, 20, 120, 44}, RECT{0, 0, 70, 200}), S_OK);  // the left half
  // The region is in the window's own coordinates: the clip ends at 70 and the control starts at
  // 20, so 50 of its 100 pixels stay visible, over the full height of 24.
  ASSERT_EQ(GetWindowRgn(controlWindow, region), SIMPLEREGION);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(box.bottom, 24);

  ASSERT_EQ(host.Move(RECT{30, 30, 130, 60}, RECT{0, 0, 300, 200}), S_OK);  // all of it
  // Once the clip covers the whole rectangle the region is taken off again; 0 is what GetWindowRgn
  // returns for a window without one. Leaving the old region on would keep the right half hidden.
  EXPECT_EQ(GetWindowRgn(controlWindow, region), 0);
  RECT field{};
  GetClientRect(Field(), &field);
  GetWindowRect(Field(), &field);
  EXPECT_EQ(field.right - field.left, 100);
  EXPECT_EQ(field.bottom - field.top, 30);

  // Resized otherwise, the field keeps its size.
  SetWindowPos(controlWindow, nullptr, 0, 0, 40, 10, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(Field(), &field);
  // Still 100 and not 40: the field follows the rectangles given by the container, not the size of
  // its parent.
  EXPECT_EQ(field.right - field.left, 100);
  // A missing position rectangle is reported as an error, not dereferenced.
  EXPECT_EQ(control->SetObjectRects(nullptr, &box), E_POINTER);
  DeleteObject(region);
}

TEST_F(ConverterEditWindowTest, ArrowKeysStayWithTheFieldAndOtherKeysAskTheSite) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"AngleEdit"));
  ASSERT_EQ(host.Activate(true), S_OK);
  host.TakeCalls();
  // The site's answer is chosen to differ from the expected result where the site must not matter:
  // for an arrow going down it would say S_OK, yet the control returns S_FALSE and never asks. An
  // arrow going up does reach the site, and a failing site counts as S_FALSE, so the key is
  // handled normally.
  struct Row {
    UINT message;
    WPARAM key;
    HRESULT siteAnswer;
    HRESULT expected;
    bool siteAsked;
  };
  const Row rows[] = {
      {WM_KEYDOWN, VK_LEFT, S_OK, S_FALSE, false},  {WM_KEYDOWN, VK_DOWN, S_OK, S_FALSE, false},
      {WM_KEYUP, VK_LEFT, S_FALSE, S_FALSE, true},  {WM_KEYDOWN, VK_HOME, S_OK, S_OK, true},
      {WM_KEYDOWN, VK_TAB, S_FALSE, S_FALSE, true}, {WM_CHAR, 'a', E_FAIL, S_FALSE, true},
  };
  for (const Row& row : rows) {
    host.keyAnswer = row.siteAnswer;
    EXPECT_EQ(host.TranslateKey(row.message, row.key), row.expected) << row.message << " " << row.key;
    EXPECT_EQ(host.TakeCalls().size(), row.siteAsked ? 1u : 0u) << row.message << " " << row.key;
  }
  // Fetched before the site is taken away, since the last check needs the active object of a
  // control that has none.
  auto active = host.As<IOleInPlaceActiveObject>();
  host.As<IOleObject>()->SetClientSite(nullptr);
  MSG key{.message = WM_KEYDOWN, .wParam = 'B'};
  EXPECT_EQ(active->TranslateAccelerator(&key), S_FALSE) << "no site";
}

TEST(EditRoutinesTest, ArrowKeysSizesAndColours) {
  struct KeyRow {
    UINT message;
    WPARAM key;
    int result;
  };
  // Home and 41 are the neighbours of the arrow codes, which run from 37 to 40, so a range that is
  // off by one at either end fails here.
  const KeyRow keys[] = {
      {WM_KEYDOWN, VK_LEFT, 1}, {WM_KEYDOWN, VK_UP, 1}, {WM_KEYDOWN, VK_RIGHT, 1}, {WM_KEYDOWN, VK_DOWN, 1},
      {WM_KEYUP, VK_LEFT, 0},   {WM_KEYDOWN, VK_HOME, 0}, {WM_KEYDOWN, 41, 0},
  };
  for (const KeyRow& row : keys) {
    MSG message{.message = row.message, .wParam = row.key};
    // The 7 and the 5 are marks: handled is set to TRUE for an arrow and otherwise not touched,
    // and out is not written in either case.
    BOOL handled = 7;
    int out = 5;
    EXPECT_EQ(IsArrowKeyDown(&message, &out, &handled), row.result);
    EXPECT_EQ(PreTranslateEditKey(&message, &out, &handled), row.result) << "the same routine";
    EXPECT_EQ(handled, row.result ? TRUE : 7);
    EXPECT_EQ(out, 5);
  }

  HDC dc = CreateCompatibleDC(nullptr);
  struct ColourRow {
    OLE_COLOR fore, back;
    COLORREF text, background;
  };
  // With a high byte of 0x80 the rest is a system colour index: 0x80000008 is index 8, the window
  // text. A value that cannot be translated falls back to the window's text and background
  // colours.
  const ColourRow colours[] = {
      {0x000000FF, 0x00FFFFFF, 0x000000FF, 0x00FFFFFF},
      {0x80000008, 0x80000005, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)},
      {0x80000012, 0x8000000F, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)},
      {0x01000003, 0x80FFFFFF, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)},  // do not translate
  };
  for (const ColourRow& row : colours) {
    HBRUSH brush = SetEditColors(dc, row.fore, row.back);
    EXPECT_EQ(GetTextColor(dc), row.text);
    EXPECT_EQ(GetBkColor(dc), row.background);
    LOGBRUSH made{};
    GetObject(brush, sizeof made, &made);
    // The brush has the same colour as the text background, so the area behind the characters
    // matches the rest of the field.
    EXPECT_EQ(made.lbColor, row.background);
    // Each call made directly like this gives a brush that the caller deletes.
    DeleteObject(brush);
  }
  DeleteDC(dc);
}

TEST_F(ConverterEditWindowTest, OneBrushIsKeptPerColourPair) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"SpeedEdit"), u"3");
  ASSERT_EQ(host.Activate(), S_OK);
  for (int i = 0; i < 1000; ++i) {
    // Runs ten times in a thousand paints, with multiples 0 to 7, then 0 and 1 again. Each differs
    // from the one before, so ten brushes are made. The last two colours had been used earlier and
    // still count, so only the latest brush is kept, not one for each colour ever seen.
    if (i % 100 == 0) edit->put_BackColor(static_cast<OLE_COLOR>(0x00101010 * (i / 100 % 8)));
    InvalidateRect(Field(), nullptr, TRUE);
    UpdateWindow(Field());
  }
  EXPECT_EQ(control->BrushesMade(), 10) << "made again only when a colour changed";
}

TEST_F(ConverterEditWindowTest, AConverterThatCannotLoadItsSettingsLeavesTheControlWithoutWindow) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"LengthEdit"), u"4");
  // With these tables hidden the converter cannot load its regional settings, which is the step
  // that fails during activation.
  for (LANGID language : {LANGID{1033}, LANGID{9}}) SetStringTableHiddenForTesting(language, true);
  const HRESULT activated = host.Activate();
  // Put back before the checks, so the tables are visible again whatever they find.
  for (LANGID language : {LANGID{1033}, LANGID{9}}) SetStringTableHiddenForTesting(language, false);
  EXPECT_EQ(activated, S_OK) << "in place all the same";
  EXPECT_TRUE(control->InPlaceActive());
  EXPECT_EQ(control->ControlWindow(), nullptr);
  EXPECT_EQ(Field(), nullptr);
  // A container may still move a control that has no window, and the call must succeed.
  EXPECT_EQ(host.Move(RECT{0, 0, 50, 20}), S_OK);
}

TEST_F(ConverterEditWindowTest, ThePrimaryVerbInDesignModeAsksTheSiteForItsFrame) {
  ComPtr<IConverterEdit> edit = Host(Kind(u"AzimuthEdit"));
  host.SetUserMode(false);
  EXPECT_EQ(host.DoVerb(OLEIVERB_PRIMARY), S_OK);
  // In design mode the primary verb opens the property frame and does not activate the control, so
  // no window is made. In user mode the same verb activates it.
  EXPECT_THAT(host.TakeCalls(), ElementsAre("ShowPropertyFrame"));
  EXPECT_EQ(control->ControlWindow(), nullptr);
  host.SetUserMode(true);
  EXPECT_EQ(host.DoVerb(OLEIVERB_PRIMARY), S_OK);
  EXPECT_NE(Field(), nullptr);
}

TEST_F(ConverterEditWindowTest, AllElevenControlsInADialogOfOurs) {
  // The helper window would otherwise appear in the picture.
  DestroyWindow(outside);
  SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER);
  struct Row {
    const char16_t* kind;
    const char16_t* caption;
  };
  const Row rows[] = {
      {u"AngleEdit", u"45"},         {u"AreaEdit", u"1000"},        {u"AzimuthEdit", u"120"},
      {u"DateTimeEdit", u"1/2/2020"}, {u"DurationEdit", u"1:30"},   {u"LatitudeEdit", u"47.5"},
      {u"LengthEdit", u"12.5"},      {u"LongitudeEdit", u"-8.25"}, {u"RealEdit", u"3.14159"},
      {u"SpeedEdit", u"2.5"},        {u"StationingEdit", u"1234.5"},
  };
  // Each control gets a host of its own because all eleven have to be active at the same time.
  std::vector<std::unique_ptr<ControlHost>> hosts;
  std::vector<ComPtr<IConverterEdit>> edits;
  int row = 0;
  for (const Row& r : rows) {
    const EditKind& kind = Kind(r.kind);
    ComPtr<IConverterEdit> edit;
    ASSERT_EQ(CreateConverterEdit(kind, nullptr, kind.dualIid, edit.PutVoid()), S_OK);
    BSTR caption = SysAllocString(r.caption);
    edit->put_Caption(caption);
    SysFreeString(caption);
    auto controlHost = std::make_unique<ControlHost>();
    const int column = row % 2, line = row / 2;
    RECT rect{8 + column * 156, 8 + line * 38, 8 + column * 156 + 148, 8 + line * 38 + 22};
    ASSERT_EQ(controlHost->Attach(edit.Get(), window, rect), S_OK);
    ASSERT_EQ(controlHost->Activate(), S_OK);
    hosts.push_back(std::move(controlHost));
    edits.push_back(edit);
    ++row;
  }
  // Lets outstanding paint messages run, so the picture is compared with finished controls.
  marvek::ui::PumpPending();
  EXPECT_TRUE(MatchesPicture(window, marvek::testing::SourceDir() / "components/quantix/tests/data/edit-controls.png"));
}

}  // namespace
}  // namespace quantix
