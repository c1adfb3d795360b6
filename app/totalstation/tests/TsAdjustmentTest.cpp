// The instrument adjustment against a recording robotic instrument: the pointing count, failed
// pointings not counted, the turn between the faces and back, Back in face 2, a refused store
// keeping the results page, rejecting with and without an error, the newer instruments' tilt axis
// after the collimation, the older Tenacor check and the work report's lines.

#include "app/totalstation/TsAdjustment.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "app/coordsys/services/TsFaceChange.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/totalstation/TsFaceSource.h"
#include "app/totalstation/tests/TsRoboticTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// Sends the work report to a file of the test's choosing; path must be set before the hooks are
// installed.
class ReportFile : public marvek::sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return CString(path.string()); }
  std::filesystem::path path;
};

// Each test gets its own report hooks and face source. Both are program-wide settings, so the
// previous ones are kept and put back; the installed hooks point at a member and must not outlive
// the fixture.
class AdjustmentTest : public tstest::RoboticDialogTest {
 protected:
  AdjustmentTest() {
    report.path = marvek::testing::MakeTempSubdir("adjustment-report") / "WO1-Report.txt";
    // Removes a report left by an earlier test, since the tests compare what the file holds and
    // some expect it to be empty.
    std::filesystem::remove(report.path);
    previous = marvek::sitedata::SetWorkReportHooks(&report);
    // Lets the face change code reach the instrument of the current connection, here the recording
    // one.
    faceSource = marvek::coordsys::SetTsFaceInstrumentSource(&CurrentConnectionAsFaceInstrument);
  }
  ~AdjustmentTest() override {
    marvek::coordsys::SetTsFaceInstrumentSource(faceSource);
    marvek::sitedata::SetWorkReportHooks(previous);
  }
  std::string Report() const { return marvek::testing::ReadFile(report.path); }
  static std::string Utf8(unsigned id) { return Text(id).ToUtf8(); }
  // Presses Enter `times`, a step each.
  void Enter(int times) {
    // The steps are only queued here; they run once the dialog is up.
    for (int i = 0; i < times; ++i) driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  }
  ReportFile report;
  marvek::sitedata::WorkReportHooks* previous = nullptr;
  marvek::coordsys::TsFaceInstrumentSource faceSource = nullptr;
};

// Writes the records directly, without a wizard, one for each kind. The third keeps its default
// result, so the stored and rejected labels must come from the first two.
TEST_F(AdjustmentTest, TheReportRecordsLines) {
  InstrumentAdjustmentRecord collimation;
  collimation.kind = 0;
  collimation.oldHA = 0.001;
  collimation.result = kAdjustmentStored;
  WriteAdjustmentReport(collimation);
  InstrumentAdjustmentRecord tilt;
  tilt.kind = 1;
  tilt.newTilt = 0.002;
  tilt.result = kAdjustmentRejected;
  WriteAdjustmentReport(tilt);
  InstrumentAdjustmentRecord tenacor;
  tenacor.kind = 2;
  WriteAdjustmentReport(tenacor);
  const std::string text = Report();
  for (unsigned label : {6028u, 6030u, 6031u, 6032u, 6033u, 6034u, 6035u, 6036u, 5948u, 5949u, 5950u, 5174u, 5175u})
    EXPECT_THAT(text, HasSubstr(Utf8(label))) << label;
  // 0.001 rad is 3 minutes 26 seconds. The literal is split because the hex escape would otherwise
  // take the digits after it as part of the character.
  EXPECT_THAT(text, HasSubstr("collimation, old\t0\xB0" "03'26\""));  // the file is in the code page
  // 0.002 rad is 6 minutes 52.5 seconds, shown rounded to 53.
  EXPECT_THAT(text, HasSubstr("Tilt axis, new\t0\xB0" "06'53\""));
}

TEST_F(AdjustmentTest, ACountOutsideThreeToNineIsRefused) {
  ConnectRobotic(0);
  CFSHAVACollimationWizard wizard;
  // The nearest counts outside the range on either side; each must leave the wizard on its first
  // page.
  for (const char16_t* count : {u"2", u"10"}) {
    driver.Then([count](Driver& d) {
      ::SetWindowText(d.Control(1000), count);
      d.Press(VK_RETURN);
    });
  }
  driver.Then([&](Driver& d) {
    EXPECT_EQ(wizard.GetCurrentPage(), &wizard.m_first);
    ::SetWindowText(d.Control(1000), u"9");
    // Nine is the upper limit and is accepted, so the next step finds the face 1 page.
    d.Press(VK_RETURN);
  });
  driver.Then([&](Driver& d) {
    EXPECT_EQ(wizard.GetCurrentPage(), &wizard.m_faceOne);
    EXPECT_EQ(wizard.m_state.count, 9);
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  EXPECT_EQ(Texts().size(), 2u) << "the range message twice";
  // Leaving after the count page must still tell the instrument to drop the collimation.
  EXPECT_THAT(robotic->commands, ::testing::Contains("cancel collimation"));
}

TEST_F(AdjustmentTest, HaVaPointingsInBothFacesThenStoredAndReported) {
  ConnectRobotic(0);
  robotic->pointingsFail = 1;  // the first pointing fails and does not count
  CFSHAVACollimationWizard wizard;
  // Nine steps: with three pointings wanted per face, the failed one costs face 1 a fourth Enter.
  Enter(1 + 4 + 1 + 3);  // the count page, face 1 (one failed), the turn, face 2
  driver.Then([&](Driver& d) {
    EXPECT_EQ(wizard.GetCurrentPage(), &wizard.m_results);
    EXPECT_EQ(d.Text(2528), FormatSignedAngle(0.0002));
    d.Press(VK_RETURN);
  });
  EXPECT_EQ(RunDialog(wizard), IDOK);
  // A cancel command would show up in this list as well, since it also begins with c.
  EXPECT_THAT(robotic->Logged("c"), ElementsAre("c1", "c1", "c1", "c1", "c2", "c2", "c2")) << "stored, not cancelled";
  // The order matters: turn to face 2, let the instrument compute, and only then turn back.
  EXPECT_THAT(robotic->Logged("f"), ElementsAre("flip", "finish", "flip"));
  EXPECT_THAT(Texts(), ElementsAre(Text(6122)));
  EXPECT_THAT(Report(), HasSubstr(Utf8(5174)));
  EXPECT_TRUE(wizard.m_state.face1) << "turned back after the last face-2 pointing";
}

TEST_F(AdjustmentTest, ARefusedStoreKeepsThePageAndReportsNothingStored) {
  ConnectRobotic(0);
  robotic->storeAccepted = false;
  robotic->errorText = u"The instrument did not store the values.";
  CFSHAVACollimationWizard wizard;
  // Eight steps lead to the results page; the ninth Enter, queued below, asks for the store.
  Enter(1 + 3 + 1 + 3);
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });  // store: refused
  driver.Then([&](Driver& d) {
    EXPECT_EQ(wizard.GetCurrentPage(), &wizard.m_results) << "the page stays";
    // Nothing may be reported before the store has succeeded or the results are rejected.
    EXPECT_EQ(Report(), "");
    // Queued before Escape, because rejecting good results raises question 6044, which needs its
    // answer ready.
    app.Answer(IDYES);
    d.Press(VK_ESCAPE);  // reject
  });
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  EXPECT_THAT(Texts(), ElementsAre(CString(u"The instrument did not store the values."), Text(6044)));
  EXPECT_THAT(Report(), HasSubstr(Utf8(5175)));
  // The result line must not say stored, although a store was tried.
  EXPECT_THAT(Report(), Not(HasSubstr(Utf8(6036) + "\t" + Utf8(5174))));
  EXPECT_EQ(robotic->commands.back(), "cancel collimation");
}

TEST_F(AdjustmentTest, BackInFaceTwoTurnsTheInstrumentBackFirst) {
  ConnectRobotic(0);
  CFSHAVACollimationWizard wizard;
  // Count page, three pointings and the turn: the wizard now stands in face 2 with no pointing
  // taken there.
  Enter(1 + 3 + 1);
  driver.Then([&](Driver& d) {
    EXPECT_FALSE(wizard.m_state.face1);
    // Drops the log so far, so that the exact list below holds only what Escape caused.
    robotic->commands.clear();
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  // The turn back has to come before the cancel, and the event handler goes last.
  EXPECT_THAT(robotic->commands, ElementsAre("flip", "cancel collimation", "unregister"));
}

TEST_F(AdjustmentTest, RejectingWithAnErrorAsksNothing) {
  ConnectRobotic(0);
  // The instrument refuses to compute a result, so there is nothing worth confirming when the
  // operator rejects.
  robotic->finishAccepted = false;
  robotic->errorText = u"Collimation too large.";
  CFSHAVACollimationWizard wizard;
  Enter(1 + 3 + 1 + 3);
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(wizard), IDCANCEL);
  // The error is the only message; question 6044 would appear here as a second one.
  EXPECT_THAT(Texts(), ElementsAre(CString(u"Collimation too large.")));
  EXPECT_THAT(Report(), HasSubstr(Utf8(5175)));
}

TEST_F(AdjustmentTest, ANewerTiltAxisRunsAfterTheCollimationAndStoresAllThree) {
  ConnectRobotic(3);
  robotic->EnableCompensator();
  // Answers are used in the order queued, so these two must follow the order of the messages.
  app.Answer(IDOK);   // 6126
  app.Answer(IDYES);  // 6124: on to the tilt axis
  Enter(1 + 3 + 1 + 3);       // the collimation's pointings
  // The second run has one Enter more than the first, for the page with the combined results.
  Enter(1 + 3 + 1 + 3 + 1);   // the tilt axis's, then the combined results' OK
  RunInstrumentAdjustment(2);
  EXPECT_THAT(Texts(), ElementsAre(Text(6126), Text(6124)));
  // One store at the end covers both measurements; a store between the two starts would break this
  // list.
  EXPECT_THAT(robotic->Logged("st"), ElementsAre("start 0", "start 1", "store"));
  const std::string text = Report();
  EXPECT_THAT(text, HasSubstr(Utf8(6033)));
  EXPECT_THAT(text, HasSubstr(Utf8(6035)));
  EXPECT_THAT(text, Not(HasSubstr(Utf8(5175))));
  EXPECT_THAT(robotic->Logged("servo"), ElementsAre("servo off", "servo off")) << "the lock back as it was (off)";
}

TEST_F(AdjustmentTest, AnOlderTenacorCheckWritesTheTitleLineOnly) {
  ConnectRobotic(0);
  // The check starts with the instrument locked on its target.
  robotic->locked = true;
  Enter(1);
  EXPECT_TRUE(RunTenacorCollimation());
  EXPECT_THAT(robotic->Logged("start"), ElementsAre("start 2"));
  CString result = Text(5952);
  EXPECT_EQ(Texts().size(), 1u);
  const std::string text = Report();
  EXPECT_THAT(text, HasSubstr(Utf8(5950)));
  // No result line is expected, since here the older instrument's check reports only its title.
  EXPECT_THAT(text, Not(HasSubstr(Utf8(6036))));
}

TEST_F(AdjustmentTest, TheMenuNeedsAConnectionAndALevelInstrument) {
  RunInstrumentAdjustment(1);
  EXPECT_THAT(Texts(), ElementsAre(Text(5935)));
  // Clears the first message, so that the list below holds only the second run's.
  app.Clear();
  ConnectRobotic(0);
  // Puts the instrument out of level, which brings up the level dialog before any measuring.
  robotic->DisableCompensator(false);
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });  // the level dialog, cancelled
  RunInstrumentAdjustment(1);
  EXPECT_THAT(Texts(), ElementsAre(Text(6061)));
  // A cancelled level dialog must end the adjustment before a start command goes out.
  EXPECT_TRUE(robotic->Logged("start").empty());
}

}  // namespace
