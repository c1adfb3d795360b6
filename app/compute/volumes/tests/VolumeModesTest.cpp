// The volume edit-data screen headless: its icon switches to the compute volume mode, boundary
// lines are selected by taps (an open one closed after the question), the option dialog chooses
// the method and keeps a signed offset, and the wizard shows the stockpile's volume.

#include "app/compute/volumes/VolumeModes.h"

#include <gmock/gmock.h>

#include <memory>

#include "app/compute/volumes/VolumeWizard.h"
#include "app/geometry/surface/tests/EngineSurfaceTestSupport.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ui::DialogDriver;
using namespace marvek::modes;

class VolumeModesTest : public marvek::testing::DialogTest {
 protected:
  VolumeModesTest() : root(marvek::testing::MakeTempSubdir("volume-modes")) {
    ui::RegisterStandardControls();
    RegisterVolumeModes();
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    m_previousSource = SetPickSource(&source);
    site.points = {{10, 10, 6}};
    int32_t layer = -1;
    document->GetSurfaceLayerId(true, layer);
    boundary = document->NewLine(kLinesBoundary);
    for (const CLocation& corner : {CLocation(0, 0, 0), CLocation(20, 0, 0), CLocation(20, 20, 0), CLocation(0, 20, 0)})
      AppendPointToLine(document->AddPoint(layer, corner, CString(), CString()), boundary, *document);
  }
  ~VolumeModesTest() override {
    SetPickSource(m_previousSource);
    document->DeleteContents();
    document.reset();
    services.reset();
    RemoveVolumeModes();
  }
  CFSComputeVolumeMode* Mode(CFSModeDlg& dialog) {
    return dynamic_cast<CFSComputeVolumeMode*>(dialog.GetController()->CurrentMode());
  }
  static void Tap(CFSModeDlg& dialog, CLocation world) {
    dialog.SendModeMessage(kModeCodeTap, reinterpret_cast<std::intptr_t>(&world));
  }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  marvek::testing::FakePickSource source;
  engine_surface_test::FakeSiteSource site;
  CPolyRecord* boundary = nullptr;

 private:
  CPickSource* m_previousSource = nullptr;
};

TEST_F(VolumeModesTest, AStockpileOfATappedBoundaryThroughTheWizard) {
  CFSVolumeEditDataModeDlg dialog;
  CString prompt, report;
  bool okBefore = true;
  driver.Then([&](DialogDriver&) {
    auto* initial = dynamic_cast<CFSVolumeEditInitialMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(initial, nullptr);
    prompt = initial->PromptText();
    ASSERT_EQ(initial->OpBar().Icons().size(), 1u);
    initial->OpBar().Icons()[0]->SendCommand();
  });
  driver.Then([&](DialogDriver&) {
    CFSComputeVolumeMode* mode = Mode(dialog);
    ASSERT_NE(mode, nullptr);
    okBefore = mode->KeyBar()->IsOkKeyShown() != FALSE;
    Tap(dialog, {20, 20});  // the open boundary: closed after the question
  });
  driver.AnswerMessageBoxes({IDYES}).Then([&](DialogDriver&) {
    CFSComputeVolumeMode* mode = Mode(dialog);
    ASSERT_EQ(mode->Selected().size(), 1u);
    EXPECT_TRUE(boundary->IsClosed());
    EXPECT_TRUE(mode->KeyBar()->IsOkKeyShown());
    Tap(dialog, {0, 0});  // again: deselected
    EXPECT_TRUE(mode->Selected().empty());
    EXPECT_FALSE(mode->KeyBar()->IsOkKeyShown());
    Tap(dialog, {0, 0});
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);
  });
  driver.Then([](DialogDriver& d) {
    d.Tap(CFSVolumeComputationOptionDlg::kStockpileRadio);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([&](DialogDriver& d) {
    report = d.Text(CFSVolumeReport::kReportText);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(prompt, CString(u"Choose an operation on the left."));
  EXPECT_FALSE(okBefore);
  EXPECT_THAT(report.ToUtf8(), HasSubstr("Cut: 800"));
}

TEST_F(VolumeModesTest, TheOptionDialogKeepsASignedOffsetAndWantsAnElevationForMethodTwo) {
  CFSVolumeComputationOptionDlg first(-0.25, 1);
  bool offsetEnabled = false, elevationEnabled = true;
  driver.Then([&](DialogDriver& d) {
    offsetEnabled = d.Enabled(CFSVolumeComputationOptionDlg::kOffsetEdit);
    elevationEnabled = d.Enabled(CFSVolumeComputationOptionDlg::kElevationEdit);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(first), IDOK);
  EXPECT_TRUE(offsetEnabled);
  EXPECT_FALSE(elevationEnabled);
  EXPECT_DOUBLE_EQ(first.GetSignedOffset(), -0.25);
  CFSVolumeComputationOptionDlg again(first.GetSignedOffset(), first.m_method);
  EXPECT_DOUBLE_EQ(again.GetSignedOffset(), -0.25) << "the signed offset round-trips";

  CFSVolumeComputationOptionDlg second(kNullValue, 2);
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
  driver.AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(CFSVolumeComputationOptionDlg::kElevationEdit), u"12.5");
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(second), IDOK);
  EXPECT_EQ(second.m_method, 2);
  EXPECT_DOUBLE_EQ(second.m_elevation, 12.5);
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("elevation"));
}

}  // namespace
}  // namespace marvek::compute::testing
