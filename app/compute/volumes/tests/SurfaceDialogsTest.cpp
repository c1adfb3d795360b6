// The contour interval dialogs: an interval a little below the lowest one taken as typed, one
// further below refused with the lowest put back, and only the settings dialog keeping the
// interval as the site's.

#include "app/compute/volumes/SurfaceDialogs.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/compute/volumes/tests/MapTapSupport.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "common/values/NullValue.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::DialogDriver;

// Types intervals into the two contour dialogs and checks the result, the message boxes and the
// site's stored interval, then checks when the surface viewer opens. Enter is the shared path: it
// queues the typing, runs the dialog of the given type and hands back what came of it. The site's
// interval is a global setting, so the fixture saves it at construction and puts it back at the
// end. The viewer test likewise swaps the measuring services and restores them.
class ContourDialogsTest : public marvek::testing::DialogTest {
 protected:
  ContourDialogsTest() { ui::RegisterStandardControls(); }
  ~ContourDialogsTest() override { gSite.Misc.ContourDistInterval = m_intervalBefore; }

  // Types `typed` into the interval and presses Enter; a dialog still open afterwards (a refusal,
  // its box answered) is left with Esc after its edit's text is read into `shown`. The new box
  // texts go to `boxes`.
  template <class Dialog>
  INT_PTR Enter(const char16_t* typed, double minimum, double& interval, CString& shown,
                std::vector<CString>& boxes) {
    // The driver keeps its box texts across the cases of one test, so the count taken here marks
    // where this run's texts begin.
    const std::size_t boxesBefore = driver.messageBoxTexts().size();
    bool refused = false;
    driver.Then([&](DialogDriver& d) {
      ::SetWindowText(d.Control(Dialog::kIntervalEdit), typed);
      d.Press(VK_RETURN);
      // Lets the Enter key and any box it raises be dealt with before the dialog's window is
      // looked at.
      d.Pump();
      // An accepted entry has closed or hidden the dialog; one still visible was refused and has
      // to be left with Esc, or RunDialog would not return.
      refused = ::IsWindow(d.Dialog()) && ::IsWindowVisible(d.Dialog());
      if (!refused) return;
      shown = d.Text(Dialog::kIntervalEdit);
      d.Press(VK_ESCAPE);
    });
    driver.AnswerMessageBoxes({IDOK});
    Dialog dialog(minimum);
    const INT_PTR result = RunDialog(dialog);
    // The dialog object outlives its window, so the interval can be read after the run.
    interval = dialog.m_interval;
    boxes.assign(driver.messageBoxTexts().begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                 driver.messageBoxTexts().end());
    return result;
  }

 private:
  double m_intervalBefore = gSite.Misc.ContourDistInterval;
};

TEST_F(ContourDialogsTest, AnIntervalJustBelowTheLowestIsTakenAndOneFurtherBelowRefused) {
  // With a lowest interval of 1.0, 0.9995 is short by 0.0005 and taken, while 0.998 is short by
  // 0.002 and refused; the tolerance lies between the two.
  const struct {
    bool settings;
    const char16_t* typed;
    bool accepted;
  } cases[] = {
      {false, u"0.9995", true}, {false, u"0.998", false}, {false, u"2.5", true},
      {true, u"0.9995", true},  {true, u"0.998", false},  {true, u"1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.settings ? "settings " : "generate ") << CString(c.typed).ToUtf8());
    // 4.0 is none of the typed values, so a write to the site's setting shows in the checks below.
    gSite.Misc.ContourDistInterval = 4.0;
    double interval = 0;
    CString shown;
    std::vector<CString> boxes;
    const INT_PTR result = c.settings ? Enter<CFSContourSettingsDlg>(c.typed, 1.0, interval, shown, boxes)
                                      : Enter<CFSGenContourSettingsDlg>(c.typed, 1.0, interval, shown, boxes);
    if (c.accepted) {
      EXPECT_EQ(result, IDOK);
      EXPECT_THAT(boxes, IsEmpty());
      // A value within the tolerance is kept as typed: 0.9995 is not raised to 1.0.
      EXPECT_DOUBLE_EQ(interval, std::stod(CString(c.typed).ToUtf8()));
      EXPECT_DOUBLE_EQ(gSite.Misc.ContourDistInterval, c.settings ? interval : 4.0)
          << "only the settings dialog keeps the site's interval";
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_THAT(boxes, ElementsAre(u"The contour interval must be at least 1.000 m."));
      EXPECT_EQ(shown, FormatHeight(1.0, true)) << "the lowest interval is offered again";
      EXPECT_DOUBLE_EQ(gSite.Misc.ContourDistInterval, 4.0);
    }
  }
}

TEST_F(ContourDialogsTest, TheDialogsStartFromTheSiteIntervalAndPromptWithTheLowest) {
  // An interval of zero or null in the site's settings falls back to the lowest allowed, here 0.5.
  const struct {
    double setting;
    double expected;
  } cases[] = {{2.0, 2.0}, {0.0, 0.5}, {kNullValue, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    gSite.Misc.ContourDistInterval = c.setting;
    CString prompt, shown;
    driver.Then([&](DialogDriver& d) {
      prompt = d.Text(1007);
      shown = d.Text(CFSContourSettingsDlg::kIntervalEdit);
      d.Press(VK_ESCAPE);
    });
    CFSContourSettingsDlg dialog(0.5);
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(prompt, CString(u"Contour interval (at least 0.500 m):"));
    EXPECT_EQ(shown, FormatHeight(c.expected, true));
  }
  double interval = 3.0;
  gSite.Misc.ContourDistInterval = kNullValue;
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  // The interval is passed by reference and written only on OK. The null site setting makes a
  // wrongly written default stand out against 3.0.
  EXPECT_FALSE(RunGenerateContourSettings(interval, 0.5));
  EXPECT_EQ(interval, 3.0) << "a cancelled question leaves the interval";
}

// A position source there or not, as the measuring services answer.
class PositionSource : public fieldwork::MeasureServices {
 public:
  // Fills in neither the measurement nor the position; it notes how it was asked and answers from
  // `available`.
  bool AcquirePosition(MEASURED_POSITION&, CLocation&, CWnd*, bool measure, bool) override {
    ++asked;
    measureAsked = measure;
    return available;
  }
  bool available = false;
  // Starts as true, so the false expected later can only come from a call.
  bool measureAsked = true;
  int asked = 0;
};

TEST_F(ContourDialogsTest, TheSurfaceViewerOpensOnlyWithAPositionSource) {
  // The viewer zooms the program's map to the site: the map's view is put back for the tests after.
  const KeptPlanView keptView;
  ui::RegisterStandardControls();
  PositionSource source;
  // The source is a local object, so the earlier services have to be back before the test returns.
  fieldwork::MeasureServices* previous = fieldwork::SetMeasureServices(&source);
  {
    CFSViewSurfaceDlg viewer;
    // No step is queued for this run: the viewer has to give up by itself, since nothing would
    // close it.
    EXPECT_EQ(viewer.DoModal(), IDCANCEL) << "no position source: not shown";
    EXPECT_EQ(source.asked, 1);
    EXPECT_FALSE(source.measureAsked) << "only that a source is there";
  }
  source.available = true;
  bool shown = false;
  driver.Then([&](DialogDriver& d) {
    shown = ::IsWindowVisible(d.Dialog()) != FALSE;
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  CFSViewSurfaceDlg viewer;
  RunDialog(viewer);
  EXPECT_TRUE(shown);
  EXPECT_EQ(viewer.m_caption, CString(u"View surface"));
  // The checks above are EXPECTs, which do not leave the test, so a failed one still reaches this
  // line.
  fieldwork::SetMeasureServices(previous);
}

}  // namespace
}  // namespace marvek::compute::testing
