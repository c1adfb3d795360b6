// The name edits, the data exchanges of record values and the range-error report.

#include <gmock/gmock.h>

#include <cstring>

#include "csys/database/AppManager.h"
#include "csys/database/RangeCheck.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/sheets/NameEdits.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "csys/geodetic/base/AngleConverter.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/dialogs/Dialog.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;

// Runs the name edits, the data exchanges of record values and the range-error report inside modal
// dialogs built from one shared template. A test queues its steps in a DialogDriver, and DoModal
// then plays them, so whatever a step writes to must outlive that call. NamesDialog carries the
// record values through its data exchange, while the paste, typing and range tests open a plain
// dialog and attach what they need themselves. Message boxes and beeps are collected by the
// fixture, which is why looping tests reset them before each case.
constexpr int kNameId = 1030;
constexpr int kExportId = 1036;
constexpr int kLengthId = 1040;
constexpr int kAngleId = 1041;
constexpr int kPlainId = 1042;

// NamesDialog and the plain CDialog tests share this layout, so changing an id or removing a field
// here affects both. Coordinates are given as left, top, width and height.
DialogTemplate NamesTemplate() {
  DialogTemplate t;
  t.caption = u"Names";
  t.width = 300;
  t.height = 170;
  t.Add(kNameId, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 20);
  t.Add(kExportId, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 40, 200, 20);
  t.Add(kLengthId, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 70, 120, 20);
  t.Add(kAngleId, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 140, 70, 120, 20);
  t.Add(kPlainId, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 10, 100, 120, 20);
  t.Add(IDOK, u"Button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 130, 135, 75, 23, u"OK");
  t.Add(IDCANCEL, u"Button", WS_VISIBLE | WS_TABSTOP, 215, 135, 75, 23, u"Cancel");
  return t;
}

// A record's names and three values, as a record dialog exchanges them.
class NamesDialog : public CDialog {
 public:
  NamesDialog() : CDialog(NamesTemplate()) {}
  CUnicodeEdit nameEdit;
  CExportNameEdit exportEdit;
  tWString name;
  tString exportName;
  // 1e308 stands for no value: the exchange shows it as an empty field, and an emptied field is
  // read back as 1e308. The angle below starts at 0 instead, so its field holds a readable number
  // when a test leaves it alone.
  double length = 1e308;
  double angle = 0;
  double plain = 1e308;
  // When false, the exchange stops after the two names, so the name tests never depend on what the
  // three value fields hold.
  bool withValues = true;

  // The same function serves both directions: it fills the fields when the dialog opens and reads
  // them back on OK.
  void DoDataExchange(CDataExchange* dx) override {
    // The exchange runs again on OK, when the export edit already has its window, so the handle
    // test keeps it from being attached twice. It also comes before the name edit's line, which
    // receives a pointer to this edit to mirror typed text into it.
    if (!exportEdit.m_hWnd) exportEdit.SubclassDlgItem(kExportId, this);
    DDX_UnicodeEditControl(dx, kNameId, nameEdit, &exportEdit);
    DDX_Name(dx, kNameId, name);
    DDX_ExportName(dx, kExportId, exportName);
    if (!withValues) return;
    DDX_ConvertedLength(dx, kLengthId, length, GetAppManager().DistanceConverter(), kTextEnterValue);
    DDX_ConvertedAngle(dx, kAngleId, angle, GetAppManager().AngleConverter(), kTextEnterNumber);
    DDX_PlainDouble(dx, kPlainId, plain);
  }
};

class ExchangeTest : public EditorTest {
 protected:
  // The byte count includes the terminating null that CF_UNICODETEXT requires: "ONE" goes in as 4
  // characters, 8 bytes. A failed ASSERT_TRUE leaves this helper only, so the calling test carries
  // on with whatever the clipboard held.
  static void PutOnClipboard(const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    CloseClipboard();
  }
};

// Both fields start empty in each case and the text arrives as keystrokes, which the name edit
// copies into the export name until something ends the mirroring.
TEST_F(ExchangeTest, TheNameIsMirroredIntoTheExportNameUntilAnArrowOrAWideCharacter) {
  struct Case {
    const char* name;
    std::function<void(DialogDriver&)> keys;
    const char16_t* expectedName;
    const char16_t* expectedExport;
  };
  // In the arrow case "AB" reaches both fields, the left arrow puts the caret between the letters
  // and ends the mirroring, and "C" then gives "ACB" beside an unchanged "AB". In the
  // wide-character case the export name stops at "A": the "B" typed after the accented letter is
  // not copied either, although it would be acceptable by itself.
  const Case cases[] = {
      {"both filled", [](DialogDriver& d) { d.Type(u"AB"); }, u"AB", u"AB"},
      {"left arrow then typing",
       [](DialogDriver& d) {
         d.Type(u"AB");
         d.Press(VK_LEFT);
         d.Type(u"C");
       },
       u"ACB", u"AB"},
      {"a wide character ends it", [](DialogDriver& d) { d.Type(u"A\u00e9B"); }, u"A\u00e9B", u"A"},
      {"backspace mirrored",
       [](DialogDriver& d) {
         d.Type(u"AB");
         d.Press(VK_BACK);
       },
       u"A", u"A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NamesDialog dialog;
    dialog.withValues = false;
    DialogDriver driver;
    CString shownName, shownExport;
    // The texts are read while the dialog is still open, because its controls are gone once
    // DoModal returns. Leaving by Cancel keeps the checks made on OK out of this test.
    driver.Then([](DialogDriver& d) { d.Focus(kNameId); })
        .Then([&](DialogDriver& d) { c.keys(d); })
        .Then([&](DialogDriver& d) {
          shownName = d.Text(kNameId);
          shownExport = d.Text(kExportId);
          d.Tap(IDCANCEL);
        });
    dialog.DoModal();
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(shownName, c.expectedName);
    EXPECT_EQ(shownExport, c.expectedExport);
  }
}

// The export name is set before the dialog opens, so the first exchange puts "KEPT" in the field.
// Typing a name afterwards must not overwrite or extend it.
TEST_F(ExchangeTest, NoMirroringWhenTheExportNameHoldsText) {
  NamesDialog dialog;
  dialog.withValues = false;
  dialog.exportName = tString("KEPT");
  DialogDriver driver;
  CString shownExport;
  driver.Then([](DialogDriver& d) { d.Focus(kNameId); })
      .Then([](DialogDriver& d) { d.Type(u"New"); })
      .Then([&](DialogDriver& d) {
        shownExport = d.Text(kExportId);
        d.Tap(IDCANCEL);
      });
  dialog.DoModal();
  EXPECT_EQ(shownExport, u"KEPT");
}

TEST_F(ExchangeTest, TheReservedExportNameAndOverlongNamesAreRefused) {
  struct Case {
    const char* name;
    const char16_t* typedName;
    const char16_t* typedExport;
    int focus;  // after the refusal
  };
  // The reserved name is refused whatever its letter case. The long name is 26 letters and 7
  // digits, 33 characters, and its export name is acceptable, so the refusal must come from the
  // name field.
  const Case cases[] = {
      {"reserved in lower case", u"Grid", u"latitude/longitude", kExportId},
      {"reserved as written", u"Grid", u"Latitude/Longitude", kExportId},
      {"a name of 33 characters", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", u"GRID", kNameId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes add up over the fixture's life, so without this the count of one box would fail from
    // the second case on.
    services.Clear();
    NamesDialog dialog;
    dialog.withValues = false;
    DialogDriver driver;
    int focus = 0;
    // A refused OK leaves the dialog open with the focus on the offending field. The second step
    // depends on that: it notes the focus and then cancels, so IDCANCEL as the result shows that
    // the OK did not go through.
    driver.Then([&](DialogDriver& d) {
            ::SetWindowText(d.Control(kNameId), c.typedName);
            ::SetWindowText(d.Control(kExportId), c.typedExport);
            d.Tap(IDOK);
          })
        .Then([&](DialogDriver& d) {
          focus = d.FocusId();
          d.Tap(IDCANCEL);
        });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(BoxTexts().size(), 1u);
    // The full text is compared for the reserved name alone, with %1 replaced by the name exactly
    // as typed, lower case included. For the overlong name the test checks just the number of
    // boxes and the focus.
    if (c.focus == kExportId) {
      CString expected;
      expected.LoadString(kTextReservedName);
      expected.Replace(u"%1", c.typedExport);
      EXPECT_EQ(BoxTexts()[0], expected);
      EXPECT_EQ(services.messages()[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(focus, c.focus);
  }
}

TEST_F(ExchangeTest, LengthsAnglesAndPlainNumbersThroughTheirFields) {
  NamesDialog dialog;
  dialog.length = 12.5;
  dialog.plain = 2;
  CString shownLength, shownPlain;
  DialogDriver driver;
  // The first texts show what the exchange wrote, then both number fields are emptied to test the
  // way back: 12.5 and 2 must both turn into 1e308. The length's exact text is not compared, since
  // it comes from the program's distance converter.
  driver.Then([&](DialogDriver& d) {
          shownLength = d.Text(kLengthId);
          shownPlain = d.Text(kPlainId);
          ::SetWindowText(d.Control(kNameId), u"Grid");
          ::SetWindowText(d.Control(kExportId), u"GRID");
          ::SetWindowText(d.Control(kLengthId), u"");
          ::SetWindowText(d.Control(kPlainId), u"");
          d.Tap(IDOK);
        });
  // The angle field keeps what it showed; every field is read back.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(shownLength.IsEmpty());
  EXPECT_EQ(shownPlain, u"2.0");
  EXPECT_EQ(dialog.length, 1e308);
  EXPECT_EQ(dialog.plain, 1e308);
  EXPECT_EQ(CString(dialog.name.GetString()), u"Grid");
  EXPECT_EQ(std::string(dialog.exportName.GetString()), "GRID");

  // Shown again: the null values as empty fields.
  NamesDialog again;
  // The plain value keeps its initial 1e308, so both fields are null here and must open empty
  // instead of showing the huge number.
  again.length = 1e308;
  DialogDriver second;
  second.Then([&](DialogDriver& d) {
    shownLength = d.Text(kLengthId);
    shownPlain = d.Text(kPlainId);
    d.Tap(IDCANCEL);
  });
  again.DoModal();
  EXPECT_EQ(shownLength, u"");
  EXPECT_EQ(shownPlain, u"");
}

TEST_F(ExchangeTest, AnUneditedValueKeepsAllItsDigits) {
  // The distance shows 3 decimals: a field left as shown keeps the value, an edited one is read.
  struct Case {
    const char* name;
    const char16_t* typed;  // null: left as shown
    double length;
  };
  // 1234.56789012345 is shown as 1234.568. Leaving that text, or typing the same text again, must
  // give back all the digits, because the field is compared with what was shown and not merely
  // read. "1234.5" differs, so it is parsed and replaces the value.
  const Case cases[] = {
      {"left as shown", nullptr, 1234.56789012345},
      {"typed again as shown", u"1234.568", 1234.56789012345},
      {"edited", u"1234.5", 1234.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NamesDialog dialog;
    dialog.name = tWString(u"A");
    dialog.exportName = tString("A");
    dialog.length = 1234.56789012345;
    CString shown;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
      shown = d.Text(kLengthId);
      if (c.typed) ::SetWindowText(d.Control(kLengthId), c.typed);
      d.Tap(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_THAT(driver.errors(), ElementsAre());
    EXPECT_EQ(shown, u"1234.568");
    EXPECT_EQ(dialog.length, c.length);
  }
}

// What an empty angle means is left to the converter: the test asks a converter of its own first
// and then expects the dialog to agree, by a refusal with the number text or by taking over the
// converter's value.
TEST_F(ExchangeTest, AnEmptyAngleGoesToTheConverter) {
  // Parsing changes a converter's value, so it is done on a copy and the program's converter stays
  // as the dialog will find it.
  tAngleConverter reference(GetAppManager().AngleConverter());
  const int code = reference.Parse(tWString(u"")).GetCode();
  NamesDialog dialog;
  dialog.angle = 0.25;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          ::SetWindowText(d.Control(kNameId), u"Grid");
          ::SetWindowText(d.Control(kExportId), u"GRID");
          ::SetWindowText(d.Control(kAngleId), u"");
          d.Tap(IDOK);
        })
      .Then([](DialogDriver& d) {
        // If the converter accepts empty text, OK has already closed the dialog and there is
        // nothing left to cancel.
        if (d.Dialog()) d.Tap(IDCANCEL);
      });
  const INT_PTR result = dialog.DoModal();
  if (code != 0) {
    EXPECT_EQ(result, IDCANCEL);
    CString expected;
    expected.LoadString(kTextEnterNumber);
    EXPECT_THAT(BoxTexts(), ElementsAre(expected));
  } else {
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.angle, reference.GetValue());
  }
}

TEST_F(ExchangeTest, PlainNumbersLoseTheirTrailingZerosDownToOneDecimal) {
  struct Case {
    double value;
    const char16_t* shown;
  };
  // 2 is shown as "2.0", so a whole number keeps one decimal, while 1.25 ends at its last digit.
  // The long fraction appears with 15 decimals, its final zero included, and the null value 1e308
  // gives an empty text.
  for (const Case& c : {Case{0.5, u"0.5"}, Case{2, u"2.0"}, Case{1.25, u"1.25"}, Case{-3, u"-3.0"},
                        Case{0.12345678901234, u"0.123456789012340"}, Case{1e308, u""}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatPlainDouble(c.value), c.shown);
  }
}

TEST_F(ExchangeTest, PastesAreCleanedWithABeep) {
  struct Case {
    const char* name;
    bool exportEdit;
    const char16_t* pasted;
    const char16_t* kept;
    bool beeped;
  };
  // From "a-b c" the name edit drops the hyphen and the space, leaving "abc" and a beep. The
  // export edit keeps spaces but drops accented letters, so the third text loses three characters.
  // Cutting at the line break is silent: "ONE" remains without a beep.
  const Case cases[] = {
      {"a name without the separators", false, u"a-b c", u"abc", true},
      {"a clean name", false, u"North_1", u"North_1", false},
      {"an export name without accented letters", true, u"Z\u00fcrich \u00e9t\u00e9", u"Zrich t", true},
      {"only the first line", true, u"ONE\r\nTWO", u"ONE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDialog dialog(NamesTemplate());
    CNameEdit nameEdit;
    CExportNameEdit exportEdit;
    PutOnClipboard(c.pasted);
    beeps = 0;
    CString kept;
    DialogDriver driver;
    // This dialog has no data exchange to attach the edits, so the step does it once the controls
    // exist. It must precede WM_PASTE, or the stock edit control would insert the text unfiltered.
    driver.Then([&](DialogDriver& d) {
      nameEdit.SubclassWindow(d.Control(kNameId));
      exportEdit.SubclassWindow(d.Control(kExportId));
      const int id = c.exportEdit ? kExportId : kNameId;
      ::SendMessage(d.Control(id), WM_PASTE, 0, 0);
      kept = d.Text(id);
      d.Tap(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(beeps > 0, c.beeped);
  }
}

TEST_F(ExchangeTest, TypedCharactersOutsideTheNameRulesBeepAndStayOut) {
  CDialog dialog(NamesTemplate());
  CNameEdit nameEdit;
  CExportNameEdit exportEdit;
  CString name, exportName;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          nameEdit.SubclassWindow(d.Control(kNameId));
          exportEdit.SubclassWindow(d.Control(kExportId));
          d.Focus(kNameId);
        })
      .Then([](DialogDriver& d) { d.Type(u"a b-c_1"); })
      .Then([](DialogDriver& d) { d.Focus(kExportId); })
      .Then([](DialogDriver& d) { d.Type(u"N\u00f6rd 2"); })
      .Then([&](DialogDriver& d) {
        name = d.Text(kNameId);
        exportName = d.Text(kExportId);
        d.Tap(IDCANCEL);
      });
  beeps = 0;
  dialog.DoModal();
  EXPECT_EQ(name, u"abc_1");
  EXPECT_EQ(exportName, u"Nrd 2");
  EXPECT_EQ(beeps, 3);
}

TEST_F(ExchangeTest, RangeErrorsByKindAndStatus) {
  CKARTDBAppManager& settings = GetAppManager();
  // Expected limits are formatted by the same converters the report uses, so the test holds for
  // whatever units and decimals are set. The converter is taken by reference, so the value stays
  // in the program's own converter afterwards.
  auto through = [](tRealConverter& converter, double value) {
    converter.SetValue(value);
    tWString text;
    converter.Format(text);
    return CString(text.GetString());
  };
  auto text = [](unsigned id) {
    CString t;
    t.LoadString(id);
    return t;
  };
  auto formatted = [&](unsigned id, const CString& a, const CString& b) {
    CString t;
    t.Format(text(id).GetString(), a, b);
    return t;
  };
  // Eight parameters share five fields, so the last three indexes point back to the length, angle
  // and plain fields. Because kinds[i] equals i, a case's index selects both the kind of value and
  // the field that must get the focus.
  const int controls[] = {kNameId, kExportId, kLengthId, kAngleId, kPlainId, kLengthId, kAngleId, kPlainId};
  const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7};
  struct Case {
    const char* name;
    int index;
    int status;
    CString expected;
  };
  // Scale factors are reported as parts per million away from 1: 0.25 gives (0.25 - 1) * 1000000 =
  // -750000, 0.5 gives -500000, and the excluded 1.000002 gives 2. That explains the literal texts
  // of kind 6 below.
  const double low = 0.25, high = 0.5, excluded = 1.000002;
  const Case cases[] = {
      {"plain, missing", 0, RangeCheck::kMissing, text(kTextNullEntries)},
      {"plain, too high", 0, RangeCheck::kAboveMaximum, formatted(kTextTooHigh, u"0.250000", u"0.500000")},
      {"latitude, too low", 1, RangeCheck::kBelowMinimum,
       formatted(kTextTooLow, through(settings.LatitudeConverter(), low), through(settings.LatitudeConverter(), high))},
      {"longitude, too high", 2, RangeCheck::kAboveMaximum,
       formatted(kTextTooHigh, through(settings.LongitudeConverter(), low), through(settings.LongitudeConverter(), high))},
      {"angle, too low", 3, RangeCheck::kBelowMinimum,
       formatted(kTextTooLow, through(settings.AngleConverter(), low), through(settings.AngleConverter(), high))},
      {"distance, too high", 4, RangeCheck::kAboveMaximum,
       formatted(kTextTooHigh, through(settings.DistanceConverter(), low), through(settings.DistanceConverter(), high))},
      {"height, excluded", 5, RangeCheck::kExcluded,
       [&] {
         CString t;
         t.Format(text(kTextExcluded).GetString(), through(settings.HeightConverter(), excluded));
         return t;
       }()},
      {"scale factor in parts per million", 6, RangeCheck::kAboveMaximum,
       formatted(kTextTooHigh, u"-750000.000000", u"-500000.000000")},
      {"scale factor excluded", 6, RangeCheck::kExcluded,
       [&] {
         CString t;
         t.Format(text(kTextExcluded).GetString(), u"2");
         return t;
       }()},
      {"ground scalar whatever the status", 7, RangeCheck::kMissing, text(kTextGroundScalar)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.Clear();
    RangeCheck check(low, high);
    check.status = c.status;
    check.index = c.index;
    check.excluded = excluded;
    CDialog dialog(NamesTemplate());
    CWnd* focused = nullptr;
    int focusId = 0;
    DialogDriver driver;
    // The report needs an open dialog, since it moves the focus to the control of the failing
    // parameter and returns that control. Its box is recorded and not shown, so the call comes
    // back within the same step.
    driver.Then([&](DialogDriver& d) {
      focused = ShowRangeError(CWnd::FromHandle(d.Dialog()), check, 8, controls, kinds);
      focusId = d.FocusId();
      d.Tap(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_THAT(BoxTexts(), ElementsAre(c.expected));
    EXPECT_EQ(services.messages()[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    EXPECT_NE(focused, nullptr);
    EXPECT_EQ(focusId, controls[c.index]);
  }
}

// With a count of 2 the valid indexes are 0 and 1, so index 2 must give null and no box. The null
// parent and null kinds show that the call returns without needing either.
TEST_F(ExchangeTest, ARangeErrorBeyondTheParametersShowsNothing) {
  RangeCheck check(0, 1);
  check.status = RangeCheck::kAboveMaximum;
  check.index = 2;
  const int controls[] = {kNameId, kExportId};
  EXPECT_EQ(ShowRangeError(nullptr, check, 2, controls, nullptr), nullptr);
  EXPECT_THAT(BoxTexts(), ElementsAre());
}

}  // namespace
}  // namespace kartdb_editor_test
