// The control-point measuring dialogs on an open site: the methods the total-station dialog
// takes, stored points under the next free name with their record lines, the check of a stored
// point (an elevation-only one vertically only), a point that cannot be added, and the GNSS
// dialog's titles and base move.

#include "app/fieldwork/ControlPointDlgs.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/modes/pickers/PickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/InstrumentHooks.h"
#include "app/ui/SharedFonts.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Dc.h"

namespace marvek::fieldwork::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui::DialogDriver;

// The shots of the test: each measures the next grid point as seen from the station.
class TestTsDlg : public CFSTsMeasureCtrlPtsDlg {
 public:
  // Grid points still to be measured, front first; an empty queue makes the next shot fail.
  std::deque<CLocation> points;
  // Counts the shots that succeeded, not the attempts.
  int shots = 0;

 protected:
  bool InstrumentReady() override { return true; }
  // Works backwards from a grid point to the raw angles and slope distance the fixture's station
  // would read, so the dialog has to compute the same point again. A point leaves the queue after
  // its conversion has succeeded.
  bool TakeShot(TSOBSERVATION& shot) override {
    if (points.empty()) return false;
    double ha = 0, va = 0, sd = 0;
    if (!PointToTsObservation(points.front(), ha, va, sd)) return false;
    points.pop_front();
    ++shots;
    shot.dRawHorzAngle = ha;
    shot.dRawVertAngle = va;
    shot.dRawSlopeDist = sd;
    // Comes after all three raw readings are filled in, since the reduction starts from them.
    shot.Reduce();
    return true;
  }
};

class TestGpsDlg : public CFSGpsMeasureCtrlPtsDlg {
 public:
  using CFSGpsMeasureCtrlPtsDlg::CFSGpsMeasureCtrlPtsDlg;
  CLocation at{1, 2, 3};

 protected:
  // The geodetic position and the grid position are set independently and do not match each other:
  // the base move is checked against the first, while the second is what the caller gets as grid
  // coordinates.
  bool MeasurePosition(MEASURED_POSITION& measured, CLocation& grid) override {
    measured.rtkPosition.latitude = 0.9;
    measured.rtkPosition.longitude = 0.2;
    measured.rtkPosition.height = 55.5;
    grid = at;
    return true;
  }
};

class ListPick : public modes::CProgramPickSource {
 public:
  CPointRecord* chosen = nullptr;
  unsigned title = 0;
  std::uint32_t kinds = 0;
  // Keeps the arguments for the test to inspect and returns whatever the test has chosen, null
  // until then, which is the same as picking nothing.
  CPointRecord* SelectPointByKind(std::uint32_t k, unsigned t) override {
    kinds = k;
    title = t;
    return chosen;
  }
};

class ControlPointDlgsTest : public marvek::testing::DialogTest {
 protected:
  ControlPointDlgsTest() {
    // The counter gives each case of this process its own folder; the removal below clears what an
    // earlier run left under the same name.
    static int count = 0;
    root = marvek::testing::TempDir() / ("control-points" + std::to_string(++count));
    fs::remove_all(root);
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before OpenSite reads it.
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    // Needs the folders of the design and the work order made above, and the document services
    // installed before it.
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    CTsManager::Reset();
    // The backsight lies 100 along y from the station at the same elevation, and both heights are
    // zero, so no instrument or target height enters the way from point to reading and back.
    CTsManager::SetStationPoint(CLocation(100, 200, 10), CString(u"S"));
    CTsManager::SetBacksightPoint(CLocation(100, 300, 10), CString(u"B"));
    CTsManager::SetInstrumentHeight(0);
    CTsManager::SetTargetHeight(0);
    gAllSites.TotalStation.PrismType = 2;
    ::SetInstrumentKind(1);
    ::SetMeasurementMode(6);
  }
  ~ControlPointDlgsTest() override {
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
    CTsManager::Reset();
    gAllSites.TotalStation.PrismType = prismBefore;
    // The site is closed before the work-order and site settings are reset, so closing still finds
    // them.
    document->CloseSite();
    ResetWorkOrderSettings();
    ResetSiteSettings();
  }
  // Runs the dialog through `steps`, then closes it.
  void Run(CFSMeasureCtrlPtsDlgBase& dialog, std::function<void(DialogDriver&)> steps) {
    // The closing step is queued behind the caller's, so it runs once those steps and the prompts
    // inside them are done. It ends with Cancel and presses no OK of its own.
    driver.Then(std::move(steps)).Then([&dialog](DialogDriver&) { dialog.EndDialog(IDCANCEL); });
    RunDialog(dialog);
  }
  // Sent, not posted: the call returns after the dialog has handled OK, including any prompt or
  // message box, so the next line can check the result.
  static void PressOk(DialogDriver& d) { ::SendMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  // Reads the names back from the document, not from the dialog, so a point that was shown but not
  // stored is missing here.
  std::vector<std::string> ControlNames() {
    std::vector<std::string> names;
    CPointArray points;
    document->CollectPoints(kPointsControl, points);
    for (CPointRecord* p : points) names.push_back(CString(p->GetPointName()).ToUtf8());
    return names;
  }
  // Reads the file anew at each call, so it must be called after the step that writes the line.
  std::string RecordFile() const {
    return marvek::testing::ReadFile(root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Record.txt");
  }

  // Field initialisers run before the constructor's body, so these three hold the values from
  // before the fixture changed them.
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
  const int prismBefore = gAllSites.TotalStation.PrismType;
  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
};

TEST_F(ControlPointDlgsTest, TheTotalStationDialogTakesMethodsSixToEight) {
  TestTsDlg dialog;
  std::vector<int> supported;
  for (int method = 0; method <= 9; ++method)
    if (dialog.IsMeasureMethodSupported(method)) supported.push_back(method);
  EXPECT_THAT(supported, ElementsAre(6, 7, 8));
  // A supported method is kept, as 7 is; an unsupported one, below or above the range, falls back
  // to 6.
  struct Case {
    int before, opens;
  } const cases[] = {{0, 6}, {5, 6}, {7, 7}, {9, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    ::SetMeasurementMode(c.before);
    TestTsDlg opened;
    // Opening is all that is needed, so the step is empty.
    Run(opened, [](DialogDriver&) {});
    EXPECT_EQ(::MeasurementMode(), c.opens);
  }
}

TEST_F(ControlPointDlgsTest, StoredPointsTakeTheNextFreeNamesAndAreRecorded) {
  TestTsDlg dialog;
  // Without the prompt a shot is stored at once under the name shown in the title bar.
  dialog.m_askNameAndCode = false;
  dialog.points = {CLocation(130, 240, 12), CLocation(90, 180, 8)};
  Run(dialog, [&](DialogDriver& d) {
    EXPECT_EQ(dialog.TitleBar().NextName(), CString(u"Control1"));
    PressOk(d);
    // The name moves on as soon as the first point is stored, while the dialog is still open.
    EXPECT_EQ(dialog.TitleBar().NextName(), CString(u"Control2"));
    PressOk(d);
  });
  EXPECT_EQ(dialog.shots, 2);
  EXPECT_THAT(ControlNames(), ElementsAre("Control1", "Control2"));
  CPointArray points;
  document->CollectPoints(kPointsControl, points);
  ASSERT_EQ(points.GetSize(), 2);
  // The point went from grid to raw readings and back through the station, hence a tolerance
  // instead of equality.
  EXPECT_NEAR(points[0]->GetPosition().x, 130, 1e-6);
  EXPECT_NEAR(points[0]->GetPosition().y, 240, 1e-6);
  EXPECT_NEAR(points[0]->GetPosition().z, 12, 1e-6);
  // The setting holds the name for the next point, not the last one used: after Control1 and
  // Control2 it is Control3.
  EXPECT_EQ(GetControlPointNameSetting(), CString(u"Control3"));
  const std::string record = RecordFile();
  EXPECT_THAT(record, HasSubstr("Control1"));
  EXPECT_THAT(record, HasSubstr("Control2"));
  EXPECT_THAT(record, HasSubstr(LoadResString(6964).ToUtf8()));
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
}

TEST_F(ControlPointDlgsTest, TheNamePromptNamesThePointAndItsCancelStoresNothing) {
  TestTsDlg dialog;
  dialog.points = {CLocation(130, 240, 12), CLocation(90, 180, 8)};
  Run(dialog, [&](DialogDriver& d) {
    // The step for the prompt is queued before OK is sent, because that call does not return until
    // the prompt has closed.
    d.Then([](DialogDriver& prompt) {
      ::SetWindowText(prompt.Control(CFSSurveyPointCode::kNameEdit), u"PEG7");
      prompt.Press(VK_RETURN);
    });
    PressOk(d);
    // The second shot is measured, but Escape in its prompt drops the point.
    d.Then([](DialogDriver& prompt) { prompt.Press(VK_ESCAPE); });
    PressOk(d);
  });
  EXPECT_THAT(ControlNames(), ElementsAre("PEG7"));
  // The next name counts on from the typed one, PEG7 to PEG8, and the cancelled point did not move
  // it further.
  EXPECT_EQ(GetControlPointNameSetting(), CString(u"PEG8"));
}

TEST_F(ControlPointDlgsTest, APointThatCannotBeAddedIsSaid) {
  TestTsDlg dialog;
  dialog.m_askNameAndCode = false;
  dialog.points = {CLocation(130, 240, 12)};
  driver.AnswerMessageBoxes({IDOK, IDOK});
  marvek::FaultInjectingFileOps faults;
  // The first rename is made to fail with an input/output error, which is how storing the point
  // breaks in this case.
  faults.FailNth(marvek::FileOps::Call::kRename, 1, EIO, true);
  {
    // The faulty file operations apply to this block alone: the site was opened before it and is
    // closed after it with the ordinary ones.
    marvek::ScopedFileOps use(faults);
    Run(dialog, [&](DialogDriver& d) { PressOk(d); });
  }
  // The failed write also leaves no point behind in the open document.
  EXPECT_TRUE(ControlNames().empty());
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(5362));
  EXPECT_THAT(RecordFile(), HasSubstr("Control1")) << "the shot's record line is written first";
}

TEST_F(ControlPointDlgsTest, CheckModeNeedsTheAveragingMethod) {
  TestTsDlg dialog;
  Run(dialog, [&](DialogDriver& d) {
    // The mode menu holds up the command that opens it, so its key press is queued first; '2'
    // picks the check mode.
    d.Then([](DialogDriver& menu) { menu.Press('2'); });
    ::SendMessage(d.Dialog(), WM_COMMAND, CFSMeasureCtrlPtsDlgBase::kCmdModeMenu, 0);
    // The fixture starts in method 6, in which the menu's choice has no effect.
    EXPECT_FALSE(dialog.IsCheckMode()) << "method 6";
    EXPECT_FALSE(dialog.HasCheckPointButton());
  });
  ::SetMeasurementMode(7);
  TestTsDlg averaging;
  Run(averaging, [&](DialogDriver& d) {
    d.Then([](DialogDriver& menu) { menu.Press('2'); });
    ::SendMessage(d.Dialog(), WM_COMMAND, CFSMeasureCtrlPtsDlgBase::kCmdModeMenu, 0);
    EXPECT_TRUE(averaging.IsCheckMode());
    EXPECT_TRUE(averaging.HasCheckPointButton());
    EXPECT_FALSE(averaging.HasTurnButton()) << "no point chosen yet";
    // Without a chosen point there is nothing to compare with, so the OK key is not offered.
    EXPECT_FALSE(averaging.GetKeyBar()->IsOkKeyShown());
  });
}

TEST_F(ControlPointDlgsTest, ACheckShowsTheDifferencesOfThePointsKind) {
  ::SetMeasurementMode(7);
  // Fixes the order of the coordinates in the message, on which the text expected for the
  // elevation-only point depends.
  gSite.Display.CoordsAreNorthEast = false;
  CPointRecord* full = document->AddControlPoint(CLocation(130, 240, 12), u"C3D", u"");
  // East and north are null, so a difference in elevation is all that can be formed for this
  // point.
  CPointRecord* level = document->AddControlPoint(CLocation(kNullValue, kNullValue, 9), u"BM", u"");
  ASSERT_NE(full, nullptr);
  ASSERT_NE(level, nullptr);
  // One answer for each box to come: the missing choice first, then one for each of the two
  // checks.
  driver.AnswerMessageBoxes({IDOK, IDOK, IDOK});
  ListPick pick;
  // The picker is a local object, so the previous source is put back once the dialog has closed.
  modes::CPickSource* previous = modes::SetPickSource(&pick);
  TestTsDlg dialog;
  // Against the stored points these differ by 130.004 - 130 = 0.004, 240 - 239.997 = 0.003 and
  // 12.01 - 12 = 0.01; for the elevation-only one by 9.02 - 9 = 0.02. The first OK, with no point
  // chosen, uses up neither of them.
  dialog.points = {CLocation(130.004, 239.997, 12.01), CLocation(80, 220, 9.02)};
  Run(dialog, [&](DialogDriver& d) {
    d.Then([](DialogDriver& menu) { menu.Press('2'); });
    ::SendMessage(d.Dialog(), WM_COMMAND, CFSMeasureCtrlPtsDlgBase::kCmdModeMenu, 0);
    PressOk(d);  // no point chosen: 15267
    pick.chosen = full;
    ::SendMessage(d.Dialog(), WM_COMMAND, CFSMeasureCtrlPtsDlgBase::kCmdChooseCheckPoint, 0);
    EXPECT_EQ(dialog.SelectedPoint(), full);
    EXPECT_TRUE(dialog.HasTurnButton());
    PressOk(d);
    // Chosen directly, without the picker, so the arguments recorded by pick remain those of the
    // first choice.
    dialog.SelectPoint(level);
    PressOk(d);
  });
  modes::SetPickSource(previous);
  EXPECT_EQ(pick.kinds, 385u);
  EXPECT_EQ(pick.title, 7335u);
  // Asserted before the texts are taken by index.
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(15267));
  EXPECT_THAT(driver.messageBoxTexts()[1].ToUtf8(), HasSubstr("C3D"));
  EXPECT_THAT(driver.messageBoxTexts()[1].ToUtf8(), HasSubstr(FormatDistance(0.004, true).ToUtf8()));
  EXPECT_THAT(driver.messageBoxTexts()[1].ToUtf8(), HasSubstr(FormatDistance(0.003, true).ToUtf8()));
  EXPECT_THAT(driver.messageBoxTexts()[1].ToUtf8(), HasSubstr(FormatDistance(0.01, true).ToUtf8()));
  // The elevation-only point: east and north not given (east first by the site's order).
  EXPECT_THAT(driver.messageBoxTexts()[2].ToUtf8(), HasSubstr("East ---, north ---"));
  EXPECT_THAT(driver.messageBoxTexts()[2].ToUtf8(), HasSubstr(FormatDistance(0.02, true).ToUtf8()));
  EXPECT_THAT(ControlNames(), ElementsAre("C3D", "BM")) << "a check stores nothing";
  EXPECT_THAT(RecordFile(), HasSubstr("Check point"));
}

TEST_F(ControlPointDlgsTest, TheGnssDialogsTitlesByItsFlags) {
  // The last row sets both flags: checking wins, so the title is the same as for checking alone.
  struct Case {
    bool check, moveBase;
    unsigned title;
  } const cases[] = {{true, false, 32103}, {false, true, 32104}, {false, false, 5840}, {true, true, 32103}};
  for (const Case& c : cases) {
    TestGpsDlg dialog(c.check, c.moveBase);
    CString title;
    // Read inside the step, since the window and its text are gone once the dialog has closed.
    Run(dialog, [&](DialogDriver&) { title = dialog.GetWindowText(); });
    EXPECT_EQ(title, LoadResString(c.title));
    EXPECT_EQ(dialog.IsCheckMode(), c.check);
  }
}

TEST_F(ControlPointDlgsTest, TheBaseMoveKeepsTheNewBasePointAndCloses) {
  ::SetInstrumentKind(0);
  ::SetMeasurementMode(0);
  TestGpsDlg dialog(false, true);
  // Queued without Run, whose closing step would cancel: here OK itself has to end the dialog with
  // IDOK.
  driver.Then([](DialogDriver& d) {
    d.Then([](DialogDriver& prompt) {
      ::SetWindowText(prompt.Control(CFSSurveyPointCode::kNameEdit), u"BASE2");
      prompt.Press(VK_RETURN);
    });
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(dialog.BaseMeasured());
  EXPECT_EQ(gSite.MoveBase.PointName, CString(u"BASE2"));
  // These are the geodetic figures of the faked MeasurePosition, not its grid position.
  EXPECT_DOUBLE_EQ(gSite.MoveBase.Latitude, 0.9);
  EXPECT_DOUBLE_EQ(gSite.MoveBase.Height, 55.5);
  EXPECT_TRUE(gSite.MoveBase.NeedToSaveBasePoint);
  EXPECT_TRUE(ControlNames().empty()) << "the base point is not a control point";

  // The site still holds BASE2 from the first dialog, so this shows that the flag tells of this
  // dialog's own measurement and not of what is stored.
  TestGpsDlg cancelled(false, true);
  Run(cancelled, [](DialogDriver&) {});
  EXPECT_FALSE(cancelled.BaseMeasured());
}

TEST_F(ControlPointDlgsTest, TheGnssDialogStoresWithTheAntennaHeight) {
  ::SetInstrumentKind(0);
  ::SetMeasurementMode(0);
  // With both flags off, the same OK that kept a base point in the case above adds a control
  // point.
  TestGpsDlg dialog(false, false);
  dialog.m_askNameAndCode = false;
  Run(dialog, [&](DialogDriver& d) { PressOk(d); });
  EXPECT_THAT(ControlNames(), ElementsAre("Control1"));
}

// The next point's name ends at the right of its item, the title begins at the left of its
// button beside it: room lies between them, so that the two do not read as one ("Control1Measure
// control points").
TEST_F(ControlPointDlgsTest, TheNextPointsNameStandsApartFromTheTitle) {
  ::SetInstrumentKind(0);
  ::SetMeasurementMode(0);
  TestGpsDlg dialog(false, false);
  Run(dialog, [&](DialogDriver& d) {
    // Lets the pending layout and paint messages run, so the rectangles read below are the final
    // ones.
    d.Pump();
    CFSMeasureCtrlPtsTitleBar& bar = dialog.TitleBar();
    EXPECT_EQ(bar.m_textItem.GetText(), CString(u"Control1"));
    EXPECT_TRUE(bar.m_textItem.m_rightAlign);
    EXPECT_GE(bar.m_titleButton.m_rect.left - bar.m_textItem.m_rect.right, 4) << "at least a blank's width";
  });
}

// The height button as the program shows it: the picture and the height of the kind in use.
class HeightKindHooks : public marvek::ui::InstrumentHooks {
 public:
  // The leading :: matters: without it the method would find its own name first and call itself
  // without end. The same holds for the next one.
  unsigned GetHeightBitmapId(bool selected) override { return ::GetHeightBitmapId(selected); }
  double GetCurrentAntennaHeight() override { return ::GetCurrentAntennaHeight(); }
};

// The height button with its picture and height at the left, the title's button at the right and
// the next point's name right-aligned between them: the name's item begins right of the height
// button and ends short of the title, and the name, its font fitted to that room, is drawn whole
// in it; so neither the height nor the title lies over the name ("2.000 mControl1"). The title
// stays whole inside the bar.
TEST_F(ControlPointDlgsTest, TheHeightButtonThePointsNameAndTheTitleLieApart) {
  HeightKindHooks hooks;
  // The previous hooks are kept and go back last, after the dialogs that use the local ones have
  // closed.
  marvek::ui::InstrumentHooks* const hooksBefore = marvek::ui::SetInstrumentHooks(&hooks);
  const bool testFont = ui::TestFontMode();
  ui::SetTestFontMode(false);
  marvek::ui::LoadSharedFonts();  // the program's fonts, as the operator sees them
  ::SetInstrumentKind(0);
  ::SetMeasurementMode(0);  // the standing receiver
  // Heights and names of different length, and one with a code, so the room left for the name
  // changes from row to row.
  struct Case {
    double height;
    const char16_t* name;
    const char16_t* code;
  } const cases[] = {{2.0, u"Control1", u""}, {12.345, u"Control12", u""}, {1.8, u"Control3", u"BM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    // Set before the dialog is made, so that the button starts with this height.
    SetSiteGpsStandingHeight(c.height);
    TestGpsDlg dialog(false, false);
    Run(dialog, [&](DialogDriver& d) {
      CFSMeasureCtrlPtsTitleBar& bar = dialog.TitleBar();
      // Replaces the name the dialog proposed; the pump after it lets the bar lay itself out
      // before the rectangles are copied.
      bar.SetNextPoint(c.name, c.code);
      d.Pump();
      const RECT height = bar.m_heightButton.m_rect, name = bar.m_textItem.m_rect, title = bar.m_titleButton.m_rect;
      EXPECT_EQ(bar.m_heightButton.m_text, FormatHeight(c.height, true));
      BITMAP picture{};
      // Asserted because GetBitmap needs a real handle. Inside the step a failure leaves the
      // lambda alone, and the dialog is still closed by Run.
      ASSERT_TRUE(bar.m_heightButton.m_buttonBitmap->GetSafeHandle()) << "the standing receiver's picture";
      bar.m_heightButton.m_buttonBitmap->GetBitmap(&picture);
      EXPECT_EQ(picture.bmWidth, 18);
      EXPECT_GE(name.left - height.right, 4) << "at least a blank's width";
      EXPECT_GT(title.left, height.right);
      EXPECT_GE(title.left - name.right, 4) << "at least a blank's width";
      RECT client{};
      bar.GetClientRect(&client);
      EXPECT_LE(title.right, client.right);
      CClientDC dc(&bar);
      SIZE text{};
      // Measures with the font the item picks for its own width, so this is the size of the name
      // as drawn; it must leave 2 pixels of the item free.
      bar.m_textItem.FitAndMeasure(&dc, &text);
      EXPECT_LE(text.cx, name.right - name.left - 2) << "the name, fitted, in its item";
    });
  }
  marvek::ui::ReleaseSharedFonts();
  ui::SetTestFontMode(testFont);
  marvek::ui::SetInstrumentHooks(hooksBefore);
}

TEST_F(ControlPointDlgsTest, ControlPointDialogsScreenshot) {
  ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const auto folder = dir ? fs::path(dir) : marvek::testing::TempDir();
  ::SetMeasurementMode(7);
  CPointRecord* point = document->AddControlPoint(CLocation(130, 240, 12), u"C3D", u"");
  TestTsDlg check;
  Run(check, [&](DialogDriver& d) {
    d.Then([](DialogDriver& menu) { menu.Press('2'); });
    ::SendMessage(d.Dialog(), WM_COMMAND, CFSMeasureCtrlPtsDlgBase::kCmdModeMenu, 0);
    // Chooses the point without the picker, so the picture shows the check with its point
    // selected.
    check.SelectPoint(point);
    d.Pump();
    EXPECT_TRUE(d.Screenshot(folder / "ts-check-control-points.png"));
  });
  TestGpsDlg measure(false, false);
  Run(measure, [&](DialogDriver& d) {
    d.Pump();
    EXPECT_TRUE(d.Screenshot(folder / "gnss-measure-control-points.png"));
  });
}

// The base move over the receiver library's simulator: the fix the receiver reports is the new
// base point the calibration finds in "MoveBase".
TEST_F(ControlPointDlgsTest, TheBaseMoveTakesTheReceiversFix) {
  // Waits on the UI thread move the test's clock forward, so the dialog's measuring does not stand
  // still.
  clock.SetAdvanceOnUiThreadWaits(true);
  ::SetInstrumentKind(0);
  ::SetMeasurementMode(0);
  // The receiver state and the position service are global, so they are cleared before the case
  // and again at its end.
  ResetGnssState();
  TheGpsPositionService().Reset();
  // Held in an optional so that it can be destroyed at a chosen point, before the service is reset
  // and under the real clock.
  std::optional<PtyRover> rover(std::in_place);
  {
    // The library waits for the receiver in real time.
    marvek::ScopedClock real(marvek::SystemClock());
    // Connect makes assertions of its own; without this wrapper a failure there would end Connect
    // but let the case go on with no receiver.
    ASSERT_NO_FATAL_FAILURE(rover->Connect(7));
  }
  ASSERT_TRUE(rover->SendReport(302401500, 0.8, 0.15, 420.0));
  // Has the service take in the report now, so a fix is present before the dialog asks for one.
  TheGpsPositionService().Tick();
  // The program's own class and not TestGpsDlg, so the position comes through the service instead
  // of a fixed value.
  CFSGpsMeasureCtrlPtsDlg dialog(false, true);
  driver.Then([](DialogDriver& d) {
    d.Then([](DialogDriver& prompt) {
      ::SetWindowText(prompt.Control(CFSSurveyPointCode::kNameEdit), u"BASE3");
      prompt.Press(VK_RETURN);
    });
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(dialog.BaseMeasured());
  // The simulated receiver's latitude and longitude arrive unchanged, apart from the rounding on
  // the way.
  EXPECT_NEAR(gSite.MoveBase.Latitude, 0.8, 1e-9);
  EXPECT_NEAR(gSite.MoveBase.Longitude, 0.15, 1e-9);
  EXPECT_EQ(gSite.MoveBase.PointName, CString(u"BASE3"));
  // Taking the receiver down runs in real time, as connecting did.
  marvek::ScopedClock real(marvek::SystemClock());
  rover.reset();
  TheGpsPositionService().Reset();
  ResetGnssState();
}

// The dialog's own shot through the total-station measurement: the simulated instrument takes
// the manual shot, which the station turns into the stored point.
TEST_F(ControlPointDlgsTest, TheShotOfTheSimulatedInstrumentIsTheStoredPoint) {
  // Overrides readiness alone, so the shot goes through the program's own TakeShot, unlike in
  // TestTsDlg.
  class ReadyDlg : public CFSTsMeasureCtrlPtsDlg {
   protected:
    bool InstrumentReady() override { return true; }
  };
  auto* instrument = new TSDebugConnection(3, true, true);
  CTsManager::AddConnection(instrument);
  CTsManager::SetCurrentConnection(instrument);
  const CLocation target(130, 240, 12);
  // Fills in the raw readings and leaves the reduction to the measurement under test. It holds a
  // reference to the local target, so it is taken out again after the dialog has closed.
  SetTsManagerHooks({.manualShotDialog = [&target](TSOBSERVATION& shot, const CString&) {
    double ha = 0, va = 0, sd = 0;
    if (!PointToTsObservation(target, ha, va, sd)) return false;
    shot.dRawHorzAngle = ha;
    shot.dRawVertAngle = va;
    shot.dRawSlopeDist = sd;
    return true;
  }});
  ReadyDlg dialog;
  dialog.m_askNameAndCode = false;
  Run(dialog, [](DialogDriver& d) { PressOk(d); });
  SetTsManagerHooks({});
  CPointArray points;
  document->CollectPoints(kPointsControl, points);
  ASSERT_EQ(points.GetSize(), 1);
  // The same point as was aimed at: (130, 240, 12) turned into readings by the hook and back into
  // coordinates by the station.
  EXPECT_NEAR(points[0]->GetPosition().x, 130, 1e-6);
  EXPECT_NEAR(points[0]->GetPosition().y, 240, 1e-6);
  EXPECT_NEAR(points[0]->GetPosition().z, 12, 1e-6);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
