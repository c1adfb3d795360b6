// The target selection, headless against a recording instrument: the type lists by instrument,
// the machine target's ids, the prism modes, the operator's own targets, the id scan on the test
// clock, no instrument; and the target field of other dialogs.

#include "app/totalstation/TsSelectRMTDlg.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

#include "app/totalstation/TsTargets.h"
#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// Reads the rows back through the control's own messages, in list order, so a caller's ElementsAre
// checks the order as well as the contents.
std::vector<CString> ComboTexts(Driver& d, int id) {
  std::vector<CString> texts;
  HWND combo = d.Control(id);
  const int rows = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    char16_t buffer[128] = {};
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer));
    texts.emplace_back(buffer);
  }
  return texts;
}

// The expected rows go through TsTargetName, as the fallback and custom-name checks below do, so
// the tables stay in type numbers and do not depend on the wording of a name.
std::vector<CString> Names(std::initializer_list<int> types) {
  std::vector<CString> names;
  for (int type : types) names.push_back(TsTargetName(type));
  return names;
}

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE is sent by hand; without it the
// dialog would not react to the new row. A name that is not in the list gives CB_ERR, and setting
// that row clears the selection.
void SelectType(Driver& d, const CString& name) {
  HWND combo = d.Control(1799);
  const LRESULT row = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.GetString()));
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(1799, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

class SelectTargetTest : public tstest::SettingsDialogTest {
 protected:
  // The hook is static and outlives every dialog, so it is cleared here even when a test stops
  // early; otherwise the next test would inherit it.
  ~SelectTargetTest() override { CFSTsSelectRMTDlg::ServoCommandDisabled() = nullptr; }
  // The type list the dialog offers, then Esc.
  std::vector<CString> OfferedTypes(bool machineMode = false, bool quillOnly = false) {
    CFSTsSelectRMTDlg dialog(machineMode);
    dialog.m_quillOnly = quillOnly;
    std::vector<CString> offered;
    // The step is only queued here and runs inside RunDialog, so what it captures by reference has
    // to live until that call returns.
    driver.Then([&](Driver& d) {
      offered = ComboTexts(d, 1799);
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    return offered;
  }
};

TEST_F(SelectTargetTest, TypeListsByInstrument) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(tstest::RecordingInstrument&)> setUp;
    bool machineMode;
    std::vector<CString> types;
  };
  // Each list is compared row by row. The servo case cuts kind 0 down to types 0 to 3. The kind 3
  // lists start with 6 and share the tail 8, 4, 5, 9, 12, 13, 14; capabilities 29 and 22 put 7, 10
  // and 11 between, and with 28 and 3 off only 6 stands before the tail.
  const Case cases[] = {
      {"older", 0, [](auto&) {}, false, Names({0, 1, 2, 3, 8, 4, 5, 9, 12, 13, 14})},
      {"older, servo on, servo key disabled", 0,
       [](tstest::RecordingInstrument& i) {
         i.SetServoMode(true);
         CFSTsSelectRMTDlg::ServoCommandDisabled() = [] { return true; };
       },
       false, Names({0, 1, 2, 3})},
      {"newer with 29 and 22 and servo", 3,
       [](tstest::RecordingInstrument& i) { i.capabilities[29] = i.capabilities[22] = true; }, false,
       Names({6, 7, 10, 11, 8, 4, 5, 9, 12, 13, 14})},
      {"newer without 28 and servo", 3,
       [](tstest::RecordingInstrument& i) { i.capabilities[28] = i.capabilities[3] = false; }, false,
       Names({6, 8, 4, 5, 9, 12, 13, 14})},
      {"machine mode with 29", 3, [](tstest::RecordingInstrument& i) { i.capabilities[29] = true; }, true, Names({11})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    // The flags are changed after connecting and before the dialog opens, because the dialog
    // builds its list from the state it finds then.
    c.setUp(*Connect(c.kind));
    EXPECT_THAT(OfferedTypes(c.machineMode), ElementsAreArray(c.types));
    // Cleared inside the loop too, or the cases after the servo one would run with the key still
    // disabled.
    CFSTsSelectRMTDlg::ServoCommandDisabled() = nullptr;
  }
  // Runs on the instrument of the last case but with machineMode false, so the single row comes
  // from m_quillOnly and not from the constructor's argument.
  EXPECT_THAT(OfferedTypes(false, true), ElementsAre(TsTargetName(11))) << "the machine target alone";
}

TEST_F(SelectTargetTest, TheMachineTargetsUpperIdsComeFirst) {
  Connect(4);  // capabilities 29 and 22
  gAllSites.TotalStation.PrismType = 11;
  gAllSites.TotalStation.PrismId = 12;
  CFSTsSelectRMTDlg dialog;
  driver.Then([](Driver& d) {
    EXPECT_THAT(ComboTexts(d, 2535), ElementsAre(u"9", u"10", u"11", u"12", u"13", u"14", u"15", u"16", u"1", u"2",
                                                 u"3", u"4", u"5", u"6", u"7", u"8"));
    // The list opens with 9, so the stored id 12 is at row 12 - 9 = 3. Ids 1 to 8 follow from row
    // 8 on; a row is therefore not simply the id less one for this type.
    EXPECT_EQ(d.Selection(2535), 3);
    EXPECT_TRUE(d.Visible(2535));
    EXPECT_TRUE(d.Visible(1005));
    EXPECT_TRUE(d.Visible(1001));
    EXPECT_FALSE(d.Visible(1073));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // ElementsAre makes this the complete exchange: OK sends the target with its id and mode, then
  // the measure mode, then the update rate, and nothing else.
  EXPECT_THAT(instrument->commands, ElementsAre("target 12 4", "measure mode 2", "update rate 5"));
}

TEST_F(SelectTargetTest, PrismModesByTypeAndItem) {
  struct Case {
    int type, item, mode;
  };
  // The mode is not the row number: for type 7 rows 0, 1 and 2 give modes 1, 2 and 5, and for type
  // 10 rows 0 and 1 give 3 and 0. An item of -1 leaves list 2634 untouched.
  for (const Case& c : {Case{7, 0, 1}, Case{7, 1, 2}, Case{7, 2, 5}, Case{10, 0, 3}, Case{10, 1, 0}, Case{6, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", item " << c.item);
    CTsManager::Reset();
    Connect(4)->capabilities[30] = true;
    gAllSites.TotalStation.PrismType = c.type;
    gAllSites.TotalStation.PrismId = 2;
    CFSTsSelectRMTDlg dialog;
    driver.Then([=](Driver& d) {
      if (c.item >= 0) {
        ::SendMessage(d.Control(2634), CB_SETCURSEL, static_cast<WPARAM>(c.item), 0);
        ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(2634, CBN_SELCHANGE), 0);
      }
      d.Press(VK_RETURN);
    });
    app.Answer(IDOK);  // type 10's notice
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(gAllSites.TotalStation.PrismMode, c.mode);
    EXPECT_EQ(gAllSites.TotalStation.PrismType, c.type);
    // A type of a single id sends id 1.
    EXPECT_THAT(instrument->commands, Contains(std::string(c.type == 6 ? "target 1 " : "target 2 ") + std::to_string(c.mode)));
  }
}

TEST_F(SelectTargetTest, ACustomTargetNamedLikeABuiltInTypeIsDropped) {
  Connect(0);
  AddCustomTargetType(TsTargetName(2), 12);
  AddCustomTargetType(u"Mine", 30);
  const std::vector<CString> offered = OfferedTypes();
  // The operator's own targets follow the built-in types, so the surviving one is the last row.
  EXPECT_EQ(offered.back(), CString(u"Mine"));
  EXPECT_EQ(std::count(offered.begin(), offered.end(), TsTargetName(2)), 1);
  // The stored list is read after the dialog has closed, to show that the clashing entry is gone
  // from it and not merely hidden in the combo.
  std::vector<CUSTOM_PRISM_TYPE> custom;
  CopyCustomTargetTypes(custom);
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_EQ(custom[0].name, CString(u"Mine"));
}

TEST_F(SelectTargetTest, TypeFiveWithANameBecomesACustomTarget) {
  Connect(0);
  gAllSites.TotalStation.PrismType = 5;
  CFSTsSelectRMTDlg dialog;
  driver.Then([](Driver& d) {
    EXPECT_TRUE(d.Visible(1205));
    EXPECT_FALSE(d.Visible(2030));
    ::SetWindowText(d.Control(1000), u"-17.5");
    ::SetWindowText(d.Control(1002), u"Rod prism A");
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // OK with a name filled in changes the stored type from 5 to 15; the name and the constant are
  // then read from the selected custom target.
  EXPECT_EQ(gAllSites.TotalStation.PrismType, 15);
  EXPECT_EQ(SelectedCustomTargetName(), CString(u"Rod prism A"));
  EXPECT_DOUBLE_EQ(SelectedCustomTargetConstant(), -17.5);
}

TEST_F(SelectTargetTest, TakenAndEmptyNamesAreRefused) {
  Connect(0);
  gAllSites.TotalStation.PrismType = 5;
  CFSTsSelectRMTDlg dialog;
  driver.Then([](Driver& d) {
    ::SetWindowText(d.Control(1002), TsTargetName(1));
    d.Tap(1205);
  });
  driver.Then([](Driver& d) {
    // Type 5 is picked again before the empty name is tried, so the second refusal does not depend
    // on what the first one left selected.
    SelectType(d, TsTargetName(5));
    ::SetWindowText(d.Control(1002), u"");
    d.Tap(1205);
  });
  // Neither refusal closes the dialog, so a last step has to end it.
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  RunDialog(dialog);
  EXPECT_THAT(Texts(), ElementsAre(Text(8144), Text(8143)));
}

TEST_F(SelectTargetTest, WithoutAnInstrumentTheListIsEmptyAndOkAsksForAName) {
  CFSTsSelectRMTDlg dialog;
  driver.Then([](Driver& d) {
    EXPECT_TRUE(ComboTexts(d, 1799).empty());
    // With no row to select, Enter gets the same message 8143 as an empty custom name, and the
    // dialog stays open until the Esc of the next step.
    d.Press(VK_RETURN);
  });
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(Texts(), ElementsAre(Text(8143)));
}

TEST_F(SelectTargetTest, ScanIdOutcomes) {
  struct Case {
    const char* name;
    // untilAnswer counts the asks up to the answer, with -1 for never; a channel of 0 is an answer
    // that carries no id.
    int untilAnswer, channel;
    CString message;
    // The row of list 2535 expected after the scan. For type 7 the list starts at id 1, so id 3 is
    // row 2 and id 5 is row 4.
    int selected;
  };
  const CString confirmed = [] {
    CString t;
    t.Format(Text(6794), 3);
    return t;
  }();
  const CString none = [] {
    CString t;
    t.Format(Text(7), 3);
    return t;
  }();
  const CString other = [] {
    CString t;
    t.Format(Text(17450), 3, 5);
    return t;
  }();
  const Case cases[] = {
      {"the id chosen answers, on the third ask", 3, 3, confirmed, 2},
      {"never within 5 s", -1, 0, none, 2},
      {"it answers nothing", 1, 0, none, 2},
      {"another id answers and is chosen", 1, 5, other, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTsManager::Reset();
    Connect(4);
    instrument->scansUntilAnswer = c.untilAnswer;
    instrument->scannedChannel = c.channel;
    gAllSites.TotalStation.PrismType = 7;
    gAllSites.TotalStation.PrismId = 3;
    // Drops the messages of the case before, since the check below expects exactly one.
    app.Clear();
    CFSTsSelectRMTDlg dialog;
    // Starts at a value no case expects, so a step that never ran shows as a failure.
    int selected = -1;
    // Taken from the replaceable clock, the one the scan's 5 s limit is measured on.
    const auto before = marvek::CurrentClock().MonotonicMs();
    driver.Then([](Driver& d) { ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0); });
    driver.Then([&](Driver& d) {
      selected = d.Selection(2535);
      d.Press(VK_ESCAPE);
    });
    RunDialog(dialog);
    EXPECT_THAT(Texts(), ElementsAre(c.message));
    EXPECT_EQ(selected, c.selected);
    if (c.untilAnswer < 0) { EXPECT_GE(marvek::CurrentClock().MonotonicMs() - before, 5000u); }
  }
}

TEST_F(SelectTargetTest, TheTargetFieldMakesTheStoredTypeOneTheInstrumentServes) {
  struct Case {
    int kind, stored, shown;
  };
  // A type the instrument does not serve falls back to the first of its list: kind 3 turns 1 into
  // 6 and kind 0 turns 7 into 0. Type 2 is served by kind 0 and stays.
  for (const Case& c : {Case{3, 1, 6}, Case{0, 7, 0}, Case{0, 2, 2}}) {
    CTsManager::Reset();
    Connect(c.kind);
    gAllSites.TotalStation.PrismType = c.stored;
    CFSTsSelectRMTDlg host;  // any dialog with an edit 1000
    CTsRmtEdit field;
    driver.Then([&](Driver& d) {
      // Attaching the field is enough to fill in the name and correct the stored type; no other
      // call comes between this and the check.
      field.SubclassDlgItem(1000, CWnd::FromHandle(d.Dialog()));
      EXPECT_EQ(d.Text(1000), TsTargetName(c.shown));
      // The field is a local that outlives the dialog's window, so it is detached before Esc
      // destroys the edit.
      field.UnsubclassWindow();
      d.Press(VK_ESCAPE);
    });
    RunDialog(host);
    EXPECT_EQ(gAllSites.TotalStation.PrismType, c.shown);
  }
}

TEST_F(SelectTargetTest, ChoosingForAFieldNeedsAnInstrument) {
  CTsRmtEdit field;
  // No step is queued for the driver: without an instrument the call ends with message 5935 and
  // opens no dialog.
  ChooseTsTargetForEdit(field);
  EXPECT_THAT(Texts(), ElementsAre(Text(5935)));
}

}  // namespace
