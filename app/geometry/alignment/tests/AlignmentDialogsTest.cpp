#include "app/geometry/alignment/AlignmentDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/base/ArcSegment.h"
#include "app/geometry/base/LineSegment.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

class ConventionSite : public CUnitContext {
 public:
  int origin = 0;
  int GetAzimuthOrigin() const override { return origin; }
};

// A straight of 20 m east, then a left turn on a circle of radius 5: its offset line exists to
// the right, and on the left only closer than 5 m.
CPolyRecord LeftTurn() {
  CPolyRecord line(kLineCoordinates, true);
  const CLocation a(0.0, 0.0, 10.0), b(20.0, 0.0, 10.0), centre(20.0, 5.0), c(25.0, 5.0, 10.0);
  line.AppendSegment(nullptr, true, std::make_unique<CLineSegment>(a, b, false, 0.0, 0.0));
  line.AppendSegment(nullptr, true, std::make_unique<CArcSegment>(b, c, centre, true, false, 0.0, 0.0));
  return line;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

double NumberOf(CString text) {
  std::string s;
  for (char16_t c : std::u16string(text.GetString())) s += c == u',' ? '.' : static_cast<char>(c);
  return std::stod(s);
}

class PolyAlignmentOptsDlgTest : public marvek::testing::DialogTest {
 protected:
  PolyAlignmentOptsDlgTest() {
    SetCurrentUnitContext(&site);
    CPolyRecord line = LeftTurn();
    alignment = new CPolyAlignment;
    alignment->SetPolyRecord(line);
    alignment->Update();
    m_folder = marvek::testing::MakeTempSubdir("poly-alignment-opts");
    iniPath = m_folder / "WorkOrder.ini";
    EXPECT_TRUE(LoadWorkOrderSettings(CString(iniPath.u16string().c_str())));
    SetWorkOrderSetting(gWorkOrder.Stakeout.HorzOffset, 0.25);
  }
  ~PolyAlignmentOptsDlgTest() override {
    CloseWorkOrderSettings();
    ResetWorkOrderSettings();
    SetCurrentUnitContext(nullptr);
  }

  // Opens the dialog over the alignment, plays `steps`, then leaves with Cancel.
  void Inspect(std::function<void(DialogDriver&)> steps) {
    CPolyAlignmentOptsDlg dialog;
    dialog.SetAlignment(alignment.Get());
    driver.Then([&dialog, steps](DialogDriver& d) {
      steps(d);
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }

  ConventionSite site;
  ZtRefPtr<CPolyAlignment> alignment;
  fs::path iniPath;

 private:
  fs::path m_folder;
};

TEST_F(PolyAlignmentOptsDlgTest, OffsetsOpenAsDistancesWithTheirSides) {
  struct Case {
    double offset;
    int convention;
    int checkedRadio;
  } cases[] = {{-1.5, 0, 1180}, {-1.5, 3, 1181}, {-1.5, 4, 1181}, {1.5, 0, 1181}, {1.5, 3, 1180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", convention " << c.convention);
    site.origin = c.convention;
    alignment->SetOffsets(c.offset, 0.0, 0.0, false);
    Inspect([&c](DialogDriver& d) {
      EXPECT_DOUBLE_EQ(NumberOf(d.Text(1000)), 1.5);
      EXPECT_EQ(d.Check(c.checkedRadio), BST_CHECKED);
      EXPECT_EQ(d.Check(c.checkedRadio == 1180 ? 1181 : 1180), BST_UNCHECKED);
      EXPECT_TRUE(d.Enabled(1180));
    });
  }
}

TEST_F(PolyAlignmentOptsDlgTest, TheVerticalOffsetIsEditableOnlyWithChosenElevations) {
  alignment->SetOffsets(0.0, -0.4, 0.0, false);
  alignment->SetElevOptionsChosen(true);
  alignment->SetElevType(kElevNone);
  Inspect([](DialogDriver& d) {
    EXPECT_EQ(d.Text(1001), CString(u"0.0"));
    for (int id : {1001, 1785, 1784, 2501}) EXPECT_FALSE(d.Enabled(id)) << id;
    EXPECT_FALSE(d.Enabled(1180)) << "no side for a horizontal offset of 0";
  });
  alignment->SetElevType(kElevLine);
  Inspect([](DialogDriver& d) {
    EXPECT_DOUBLE_EQ(NumberOf(d.Text(1001)), 0.4);
    EXPECT_TRUE(d.Enabled(1001));
    EXPECT_EQ(d.Check(1784), BST_CHECKED);
  });
}

TEST_F(PolyAlignmentOptsDlgTest, ARefusedOffsetStaysOnThePageAndChangesNothing) {
  const std::string before = ReadBytes(iniPath);
  ASSERT_FALSE(before.empty());
  CPolyAlignmentOptsDlg dialog;
  dialog.SetAlignment(alignment.Get());
  driver.AnswerMessageBoxes({IDOK})
      .Then([](DialogDriver& d) {
        ::SetWindowText(d.Control(1000), u"6");
        d.Tap(1180);
        ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
      })
      .Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);

  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  const std::u16string refusal = marvek::LoadResText(5245);
  EXPECT_EQ(std::u16string(driver.messageBoxTexts()[0].GetString()).substr(0, 20), refusal.substr(0, 20));
  EXPECT_EQ(ReadBytes(iniPath), before);
  EXPECT_EQ(alignment->GetHorizontalOffset(), 0.0);
  EXPECT_EQ(gWorkOrder.Stakeout.HorzOffset, 0.25);
}

TEST_F(PolyAlignmentOptsDlgTest, AnAcceptedOffsetIsAppliedAndStored) {
  CPolyAlignmentOptsDlg dialog;
  dialog.SetAlignment(alignment.Get());
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(1000), u"2");
    d.Tap(1180);
    ::SetWindowText(d.Control(1002), u"100");
    ::SendMessage(d.Control(1069), BM_SETCHECK, BST_CHECKED, 0);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  EXPECT_DOUBLE_EQ(alignment->GetHorizontalOffset(), -2.0);
  EXPECT_DOUBLE_EQ(alignment->GetStartStation(), 100.0);
  EXPECT_TRUE(alignment->GetTangentPoints());
  EXPECT_DOUBLE_EQ(gWorkOrder.Stakeout.HorzOffset, -2.0);
  EXPECT_DOUBLE_EQ(gWorkOrder.Stakeout.StartStation, 100.0);
  EXPECT_TRUE(gWorkOrder.Stakeout.TangentPoints);
  EXPECT_NE(ReadBytes(iniPath).find("HorzOffset"), std::string::npos);
}

TEST_F(PolyAlignmentOptsDlgTest, KeysRefreshTheSidesButTheKeypadPointIsSwallowed) {
  alignment->SetOffsets(1.0, 0.0, 0.0, false);
  CPolyAlignmentOptsDlg dialog;
  dialog.SetAlignment(alignment.Get());
  driver
      .Then([](DialogDriver& d) {
        d.Focus(1000);
        ::SetWindowText(d.Control(1000), u"0");
        EXPECT_TRUE(d.Enabled(1180)) << "a change in the offset enables its sides";
        d.Press(VK_DECIMAL);
      })
      .Then([](DialogDriver& d) {
        EXPECT_TRUE(d.Enabled(1180)) << "the keypad point ends before the refresh";
        d.Press(VK_RIGHT);
      })
      .Then([&dialog](DialogDriver& d) {
        EXPECT_FALSE(d.Enabled(1180)) << "an offset of 0 has no side";
        EXPECT_FALSE(d.Enabled(1181));
        dialog.EndDialog(IDCANCEL);
      });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST(AlignmentHelpersTest, HasElevationWantsAValidZ) {
  EXPECT_TRUE(HasElevation(CLocation(1.0, 2.0, 0.0)));
  EXPECT_FALSE(HasElevation(CLocation(1.0, 2.0)));
}

}  // namespace
