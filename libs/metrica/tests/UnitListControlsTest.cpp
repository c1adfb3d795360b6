// The exported unit-list functions over real combo and list boxes of the window system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"
#include "platform/core/Ansi.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"

namespace {

// Stands in for the project settings: unit 3 for angles, 8 for lengths, 0 for other kinds.
int ProjectUnit(int kind) { return kind == UNITS_KIND_ANGULAR ? 3 : kind == UNITS_KIND_LINEAR ? 8 : 0; }

class UnitListControls : public metrica::testing::MetricaTest {
 protected:
  // The order matters: the control classes must be registered before a window of them is created,
  // and the parent must exist before Make hands it to the children.
  void SetUp() override {
    MetricaTest::SetUp();
    marvek::ui::RegisterStandardControls();
    parent = CreateWindowEx(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    combo = Make(u"ComboBox", CBS_DROPDOWNLIST, 1);
    sortedCombo = Make(u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, 2);
    list = Make(u"ListBox", 0, 3);
  }
  void TearDown() override {
    marvek::ui::ResetWindowSystem();
    MetricaTest::TearDown();
  }

  // For a child window the menu argument carries the control's id, hence the cast from int to
  // HMENU.
  HWND Make(const char16_t* cls, DWORD style, int id) {
    return CreateWindowEx(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 120, parent,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  }

  // Combo and list boxes use different message numbers for the same question, so the helpers below
  // ask this first. The first letter is enough, as only ComboBox and ListBox controls are made
  // here.
  static bool IsCombo(HWND control) {
    char16_t name[16] = {};
    GetClassName(control, name, 16);
    return name[0] == u'C';
  }
  static int Count(HWND control) {
    return static_cast<int>(SendMessage(control, IsCombo(control) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  }
  // Gives -1 when nothing is selected, the same value the fill functions return for a unit that is
  // not offered.
  static int Selection(HWND control) {
    return static_cast<int>(SendMessage(control, IsCombo(control) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
  }
  // The message carries no buffer size, so an entry must fit in 128 characters with its
  // terminator.
  static std::string Text(HWND control, int row) {
    char16_t buffer[128] = {};
    SendMessage(control, IsCombo(control) ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(row),
                reinterpret_cast<LPARAM>(buffer));
    return marvek::Utf16ToAnsi(buffer);
  }
  // The item data holds the unit code, which ties a row to its unit whatever the row's position.
  static int Data(HWND control, int row) {
    return static_cast<int>(SendMessage(control, IsCombo(control) ? CB_GETITEMDATA : LB_GETITEMDATA,
                                        static_cast<WPARAM>(row), 0));
  }

  // As a member it is constructed before SetUp runs, so the font is in place when the first
  // control is created.
  marvek::ui::ScopedTestFont testFont;  // fixed metrics, no system fonts
  HWND parent = nullptr, combo = nullptr, sortedCombo = nullptr, list = nullptr;
};

// The seven angle units come first and the project entry is added last, as row 7. Codes start at
// 1, so code 2 is row 1.
TEST_F(UnitListControls, AngleUnitsWithAsPerProjectSelectDegrees) {
  UNITS_FillComboBox(UNITS_KIND_ANGULAR, combo, 2, UNITS_AS_PER_PROJECT);
  ASSERT_EQ(Count(combo), 8);
  EXPECT_EQ(Selection(combo), 1);
  EXPECT_EQ(Text(combo, 1), "Degrees");
  EXPECT_EQ(Data(combo, 1), 2);
  EXPECT_EQ(Text(combo, 7), "-- As per project --");
  EXPECT_EQ(Data(combo, 7), UNITS_AS_PER_PROJECT);
  // Filling again replaces the entries.
  UNITS_FillComboBox(UNITS_KIND_ANGULAR, combo, 2, 0);
  EXPECT_EQ(Count(combo), 7);
}

// The same request can end differently in the two controls: UNITS_AS_PER_PROJECT selects its own
// entry in the combo box, but in the list box the unit that ProjectUnit names, 3, which is row 2.
// Units missing from the codes fall back where a substitute exists, length 7 to 8 and area 7 to
// 12; angle 9 has none and gives -1.
TEST_F(UnitListControls, SelectionRulesOfBothControls) {
  UNITS_SetGeneralCallbacks(nullptr, ProjectUnit, nullptr, nullptr);
  const int angles[] = {1, 2, 3, 4, 5, 6, 7, UNITS_AS_PER_PROJECT};
  const int lengths[] = {1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14};  // filter 1: no unit 7
  const int areas[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
  struct Case {
    const char* name;
    int kind;
    int selected;
    bool listBox;
    const int* codes;
    int count;
    int index;
    const char* text;
  } cases[] = {
      {"combo: as per project", 4, UNITS_AS_PER_PROJECT, false, angles, 8, 7, "-- As per project --"},
      {"list: the project's unit", 4, UNITS_AS_PER_PROJECT, true, angles, 8, 2, nullptr},
      {"combo: base unit", 4, UNITS_BASE_UNIT, false, angles, 8, 4, nullptr},
      {"combo: not offered", 4, 9, false, angles, 8, -1, nullptr},
      {"length 7 falls back to 8", 8, 7, false, lengths, 12, 6, "Feet (As Project)"},
      {"area 7 falls back to 12", 9, 7, true, areas, 11, 10, nullptr},
      {"null list: every temperature unit and entry", 12, 1, false, nullptr, 0, 0, nullptr},
      {"kind 0 lists the kinds", 0, 13, true, nullptr, 0, 10, "Coordinate"},
  };
  for (const Case& c : cases) {
    // The cases share two controls, so each fill must also replace what the case before it left.
    HWND control = c.listBox ? list : combo;
    const int index = c.listBox ? UNITS_FillListBoxEx(c.kind, control, c.selected, c.codes, c.count)
                                : UNITS_FillComboBoxEx(c.kind, control, c.selected, c.codes, c.count);
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(Selection(control), c.index) << c.name;
    if (c.text) {
      EXPECT_EQ(Text(control, c.index), c.text) << c.name;
    }
  }
  // Relies on the order of the cases: the null-list case is the last to fill the combo box, and
  // the one after it uses the list box.
  EXPECT_EQ(Count(combo), 6);  // three temperatures and the three special entries
}

// Filter 1 leaves out unit 7, so asking for it must select unit 8 rather than nothing.
TEST_F(UnitListControls, LengthFilterOneOffersFeetAsProject) {
  UNITS_FillComboBox(UNITS_KIND_LINEAR, combo, 7, 1);
  EXPECT_EQ(Count(combo), 12);
  const int selected = Selection(combo);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(Text(combo, selected), "Feet (As Project)");
  EXPECT_EQ(Data(combo, selected), 8);
}

TEST_F(UnitListControls, ASortingControlReportsItsOwnIndex) {
  // Sorting may move an entry after it is added, so the index must be the control's own. No row
  // number is fixed here; the index is checked through its text, its data and the current
  // selection.
  const int index = UNITS_FillComboBoxEx(UNITS_KIND_ANGULAR, sortedCombo, 2, nullptr, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(Text(sortedCombo, index), "Degrees");
  EXPECT_EQ(Data(sortedCombo, index), 2);
  EXPECT_EQ(Selection(sortedCombo), index);
}

// For a kind without a unit list the two controls differ: the combo box is emptied, while the list
// box keeps its seven angle units. Both are filled first so that the difference can be seen.
TEST_F(UnitListControls, KindsWithoutListsAndHandlesThatAreNoWindows) {
  UNITS_FillComboBox(UNITS_KIND_ANGULAR, combo, 2, 0);
  UNITS_FillListBox(UNITS_KIND_ANGULAR, list, 2, 0);
  UNITS_FillComboBox(UNITS_KIND_DOUBLE, combo, 0, 0);
  EXPECT_EQ(Count(combo), 0);  // emptied
  UNITS_FillListBox(UNITS_KIND_DOUBLE, list, 0, 0);
  EXPECT_EQ(Count(list), 7);  // left as it was
  EXPECT_EQ(UNITS_FillComboBoxEx(UNITS_KIND_DOUBLE, combo, 0, nullptr, 0), 0);

  HWND notAWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7FFF0));
  EXPECT_EQ(UNITS_FillComboBoxEx(UNITS_KIND_ANGULAR, notAWindow, 2, nullptr, 0), 0);
  EXPECT_EQ(UNITS_FillListBoxEx(UNITS_KIND_ANGULAR, notAWindow, 2, nullptr, 0), 0);
  // These two return nothing, so the test is only that the calls come back without harm.
  UNITS_FillComboBox(UNITS_KIND_ANGULAR, notAWindow, 2, 0);
  UNITS_FillListBox(UNITS_KIND_DOUBLE, notAWindow, 2, 0);
  // A handle that was valid and then destroyed must be turned down like one that never was a
  // window.
  HWND gone = list;
  DestroyWindow(gone);
  EXPECT_EQ(UNITS_FillListBoxEx(UNITS_KIND_ANGULAR, gone, 2, nullptr, 0), 0);
}

}  // namespace
