// The volume edit-data screen's contour mode on a measured plane: the default interval offered and
// told, contours on the plane's exact level lines, an interval a hair below the default taken and
// one further below refused, no tracing again for the same interval, the drawing and the contour
// display put back on leaving; a site without a surface and the 3-D view go back to the start.

#include "app/compute/volumes/ContourModes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/compute/volumes/tests/MapTapSupport.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/surface/tests/EngineSurfaceTestSupport.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::DialogDriver;
using namespace marvek::modes;

// The measured plane: 10.0 m at the origin, rising 0.5 m a metre east and 0.25 m north.
double Plane(double x, double y) { return 10.0 + 0.5 * x + 0.25 * y; }

class ContourModesTest : public marvek::testing::DialogTest {
 protected:
  ContourModesTest() : root(marvek::testing::MakeTempSubdir("contour-modes")) {
    ui::RegisterStandardControls();
    RegisterVolumeModes();
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    SetDrawContours(false);
  }
  ~ContourModesTest() override {
    document->DeleteContents();
    document.reset();
    services.reset();
    RemoveVolumeModes();
    SetDrawContours(m_contoursBefore);
  }
  // A grid of "Surface" points on the plane over 0..40 m every 10 m (span 30 m: default 1.5 m).
  void MeasuredPlane() {
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) site.points.emplace_back(10.0 * i, 10.0 * j, Plane(10.0 * i, 10.0 * j));
  }
  CFSGenerateContoursMode* Mode(CFSModeDlg& dialog) {
    return dynamic_cast<CFSGenerateContoursMode*>(dialog.GetController()->CurrentMode());
  }
  int CurrentModeId(CFSModeDlg& dialog) { return dialog.GetController()->CurrentMode()->GetModeId(); }
  // Types the interval into the box and completes it with Enter.
  static void TypeInterval(CFSModeDlg& dialog, CFSGenerateContoursMode& mode, const char16_t* text) {
    mode.IntervalBox().BeginEdit(kBeginEditEmpty);
    ::SetWindowText(mode.IntervalBox().Editor()->GetSafeHwnd(), text);
    dialog.SendModeMessage(kModeCodeKey, VK_RETURN);
  }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
  engine_surface_test::FakeSiteSource site;

 private:
  bool m_contoursBefore = gSite.Display.DrawContours;
};

TEST_F(ContourModesTest, ContoursOfAMeasuredPlaneLieOnItsLevelLinesAtTheIntervalTyped) {
  const KeptPlanView keptView;
  MeasuredPlane();
  CFSCOGOBaseModeDlg dialog(CFSGenerateContoursMode::kModeId, CFSVolumeEditInitialMode::kModeId);
  CString prompt, shownInterval;
  const CDxfFile* first = nullptr;
  bool contoursOnWhileShown = false;
  std::vector<CString> boxesAfterRefusal;
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver&) {
    CFSGenerateContoursMode* mode = Mode(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_NEAR(mode->DefaultInterval(), 1.5, 1e-12);
    prompt = mode->PromptText();
    shownInterval = mode->IntervalBox().GetText();
    TypeInterval(dialog, *mode, u"1.49995");  // within 0.0001 of the default
    ASSERT_NE(mode->Drawing(), nullptr);
    EXPECT_NEAR(mode->AppliedInterval(), 1.49995, 1e-4) << "taken as the box writes it back";
    TypeInterval(dialog, *mode, u"2");
    first = mode->Drawing();
    contoursOnWhileShown = gSite.Display.DrawContours;
    TypeInterval(dialog, *mode, u"2");
    EXPECT_EQ(mode->Drawing(), first) << "the same interval is not traced again";
    EXPECT_TRUE(mode->ApplyInterval(2.0));
    EXPECT_EQ(mode->Drawing(), first);
  });
  driver.AnswerMessageBoxes({IDOK}).Then([&](DialogDriver&) {
    CFSGenerateContoursMode* mode = Mode(dialog);
    ASSERT_NE(mode, nullptr);
    TypeInterval(dialog, *mode, u"1.499");  // 0.001 below: refused
  });
  driver.Then([&](DialogDriver& d) {
    CFSGenerateContoursMode* mode = Mode(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_DOUBLE_EQ(mode->AppliedInterval(), 2.0) << "the refused interval changes nothing";
    Extents2D site;
    site.Set(45.0, -5.0, -5.0, 45.0);
    GetGlobalMap().ZoomViewToWindow(site, false, kPlanView);
    clock.Advance(1000);
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "contour-mode.png"));
    // Every contour lies on a level line of the plane, at a multiple of the interval.
    const CDxfFile* drawing = mode->Drawing();
    ASSERT_NE(drawing, nullptr);
    int contours = 0;
    for (const auto& entity : drawing->ModelSpace().m_entities) {
      const auto* line = dynamic_cast<const CDxfPLine*>(entity.get());
      if (!line || line->GetColourField() == 1) continue;  // the hull edges
      ASSERT_EQ(line->GetVertexCount(), 2);
      const double z0 = Plane(line->GetRawVertexData(0).x, line->GetRawVertexData(0).y);
      const double z1 = Plane(line->GetRawVertexData(1).x, line->GetRawVertexData(1).y);
      EXPECT_NEAR(z0, z1, 1e-9);
      EXPECT_NEAR(std::remainder(z0, 2.0), 0.0, 1e-9) << z0;
      ++contours;
    }
    EXPECT_GT(contours, 0);
    (void)d;
    dialog.PostMessage(kModeMessage, kModeCodeRequestPop, 2);  // the Back key
  });
  RunDialog(dialog);
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(u"Contours of the measured surface: the default interval is 1.500 m.",
                          u"The contour interval must be at least the default 1.500 m."));
  EXPECT_EQ(prompt, CString(u"Contours every 1.500 m. Type another interval and press Enter."));
  EXPECT_EQ(shownInterval, FormatHeight(1.5));
  EXPECT_TRUE(contoursOnWhileShown);
  EXPECT_FALSE(gSite.Display.DrawContours) << "the contour display is put back";
  EXPECT_EQ(document->GetSelectedObject(), nullptr) << "the drawing left the map with the mode";
}

TEST_F(ContourModesTest, WithoutASurfaceOrA3DViewTheScreenGoesBackToItsStart) {
  for (const int modeId : {CFSGenerateContoursMode::kModeId, CFSView3DMode::kModeId}) {
    SCOPED_TRACE(modeId);
    CFSCOGOBaseModeDlg dialog(modeId, CFSVolumeEditInitialMode::kModeId);
    int current = 0;
    if (modeId == CFSGenerateContoursMode::kModeId) driver.AnswerMessageBoxes({IDOK});  // the engine's failure
    driver.Then([](DialogDriver& d) { d.Pump(); });
    driver.Then([&](DialogDriver& d) {
      current = CurrentModeId(dialog);
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    RunDialog(dialog);
    EXPECT_EQ(current, CFSVolumeEditInitialMode::kModeId);
  }
}

}  // namespace
}  // namespace marvek::compute::testing
