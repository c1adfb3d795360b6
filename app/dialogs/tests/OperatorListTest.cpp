#include "app/dialogs/OperatorList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;

TEST(OperatorListLineTest, TheLevelFollowsTheFirstSemicolon) {
  struct Case {
    const char16_t* line;
    bool entry;
    const char16_t* name;
    int level;
  } cases[] = {
      {u"Crew 1;1", true, u"Crew 1", 1},   {u"Ann;0", true, u"Ann", 0},      {u"Bob;1;extra", true, u"Bob", 1},
      {u"Only a name", true, u"Only a name", 2}, {u"Cy;", true, u"Cy", 2}, {u"Di;2", true, u"Di", 2},
      {u"Ed;01", true, u"Ed", 2},          {u"Flo; 1", true, u"Flo", 2},     {u";1", false, u"", 0},
  };
  for (const Case& c : cases) {
    COperatorEntry entry;
    ASSERT_EQ(COperatorList::ParseLine(c.line, entry), c.entry) << CString(c.line).ToUtf8();
    if (!c.entry) continue;
    EXPECT_EQ(entry.name, CString(c.name));
    EXPECT_EQ(entry.level, c.level) << CString(c.line).ToUtf8();
  }
  EXPECT_EQ(COperatorList::LevelText(0), CString(u"0"));
  EXPECT_EQ(COperatorList::LevelText(1), CString(u"1"));
  EXPECT_EQ(COperatorList::LevelText(7), CString(u"2"));
}

class OperatorListTest : public ::testing::Test {
 protected:
  fs::path folder = marvek::testing::MakeTempSubdir("operators");
  fs::path file = folder / "Operators.lst";
  CString path = marvek::PathToCString(file);
  COperatorList list;
};

TEST_F(OperatorListTest, LoadsTrimmedLinesAndSkipsThoseWithoutName) {
  WriteFile(file, "  Ann;0 \r\n\r\n;1\r\nBob;1;extra\nCarl\r\n   \r\n");
  ASSERT_TRUE(list.Load(path));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(0).name, CString(u"Ann"));
  EXPECT_EQ(list.GetOperatorLevel(u"ann"), 0);
  EXPECT_EQ(list.LookupOperatorMode(u"BOB"), 1);
  EXPECT_EQ(list.GetOperatorLevel(u"Carl"), 2);
  EXPECT_EQ(list.GetOperatorLevel(u"Nobody"), 2);
  EXPECT_FALSE(list.IsModified());
}

TEST_F(OperatorListTest, AnUnchangedListWritesNothing) {
  WriteFile(file, "Ann;0\r\n");
  ASSERT_TRUE(list.Load(path));
  list.SetOperatorLevel(u"ANN", 0);  // the same level
  const fs::path other = folder / "copy.lst";
  EXPECT_TRUE(list.Save(marvek::PathToCString(other)));
  EXPECT_FALSE(fs::exists(other));
}

TEST_F(OperatorListTest, ACaseInsensitiveUpdateKeepsTheStoredSpellingAndAppendsNewNames) {
  WriteFile(file, "Ann;0\r\nBob;1\r\n");
  ASSERT_TRUE(list.Load(path));
  list.SetOperatorMode(u"aNN", 2);
  EXPECT_TRUE(list.IsModified());
  list.SetOperatorLevel(u"Dee", 1);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(0).name, CString(u"Ann"));
  ASSERT_TRUE(list.Save(path));
  EXPECT_FALSE(list.IsModified());
  EXPECT_EQ(ReadFile(file), "Ann;2\r\nBob;1\r\nDee;1\r\n");
}

TEST_F(OperatorListTest, AMissingFileLeavesTheListEmpty) {
  list.SetOperatorLevel(u"Ann", 1);
  EXPECT_FALSE(list.Load(marvek::PathToCString(folder / "none.lst")));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(list.IsModified()) << "the flag stays as it was";
}

TEST_F(OperatorListTest, AFailedSaveKeepsTheFlagSet) {
  list.SetOperatorLevel(u"Ann", 1);
  EXPECT_FALSE(list.Save(marvek::PathToCString(folder / "missing" / "Operators.lst")));
  EXPECT_TRUE(list.IsModified());
}

TEST_F(OperatorListTest, NamesAreWrittenInTheProgramsCodePage) {
  list.SetOperatorLevel(u"J\u00f6rg", 0);
  ASSERT_TRUE(list.Save(path));
  EXPECT_EQ(ReadFile(file), "J\xf6rg;0\r\n");
  COperatorList again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.GetAt(0).name, CString(u"J\u00f6rg"));
}

class OperatorComboTest : public marvek::testing::UiTest {};

TEST_F(OperatorComboTest, TheComboHoldsTheNamesInListOrder) {
  marvek::ui::RegisterStandardControls();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, u"Static", u"", WS_POPUP, CRect(0, 0, 320, 240), nullptr, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 100, 100), &parent, 1103));
  combo.AddString(u"stale");
  COperatorList list;
  list.SetOperatorLevel(u"Zed", 1);
  list.SetOperatorLevel(u"Amy", 0);
  EXPECT_EQ(list.FillOperatorCombo(combo), 2);
  ASSERT_EQ(combo.GetCount(), 2);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_EQ(text, CString(u"Zed"));
  COperatorList empty;
  EXPECT_EQ(empty.FillNameCombo(combo), 0);
  EXPECT_EQ(combo.GetCount(), 0);
}

}  // namespace
