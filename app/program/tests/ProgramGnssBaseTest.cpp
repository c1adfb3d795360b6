// The GNSS base set-up on the site's grid, in the program's assembly: the base on a control point
// or on a keyed-in point reaches the simulated receiver as the geodetic position the site's
// coordinate system gives for it, and the grid position is stored with it; a control point
// without an elevation is refused and another asked for. The benching on a known point stores,
// sends and reports the datum offset between the point and the receiver's benched position.

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/BaseSetUp.h"
#include "app/gnss/BenchingDlg.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/PositionService.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/core/Clock.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr int kHeightEdit = 2132;

std::filesystem::path ScreenshotPath(const char* name) {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return (dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / name;
}

// The program's services over a data root of the test.
class RootedServices : public marvek::program::ProgramDocumentServices {
 public:
  CString GetDataRootFolder() override { return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/"; }
};

class ProgramGnssBaseTest : public marvek::testing::DialogTest {
 protected:
  // The receiver talks in real time.
  ProgramGnssBaseTest() : m_real(marvek::SystemClock()) {
    marvek::coordsys::test::RegisterComponents();
    WriteProgramDatabase();
    SetGeoidFolder(marvek::PathToCString(marvek::testing::MakeTempSubdir("GeoData")));
    ResetGnssState();
    ResetSiteSettings();
    m_previous = marvek::SetDocumentServices(&m_services);
    m_document.emplace();
    const std::filesystem::path site = marvek::testing::TempDir() / "data" / "Base";
    std::filesystem::create_directories(site);
    std::ofstream(site / "Site.ini", std::ios::binary) << "[Units]\r\n";
    m_document->OpenSiteFolder(false, CString(u"Base"));
    gSite.BaseAntenna.BaseAntMeasuredHeight = 1.5;
  }
  ~ProgramGnssBaseTest() override {
    m_rover.reset();
    m_document->CloseSite();
    m_document.reset();
    TheCoordinateSystemSelect().Close();
    marvek::SetDocumentServices(m_previous);
    ResetSiteSettings();
    ResetGnssState();
  }
  void SetUp() override {
    ASSERT_TRUE(m_document->ApplySiteCalibration(marvek::coordsys::test::UtmZone32()));
    m_rover.emplace();
    ASSERT_NO_FATAL_FAILURE(m_rover->Connect(7));
  }
  // The one base position packet (0x42) the receiver got: latitude and longitude in degrees and
  // the height, its last 24 bytes.
  std::vector<double> BasePosition() {
    std::vector<double> found;
    for (const auto& packet : m_rover->pty.Simulator().Received())
      if (packet.type == 0x42 && packet.data.size() >= 24)
        for (size_t at = packet.data.size() - 24; at < packet.data.size(); at += 8)
          found.push_back(BigEndianDouble(packet.data, at));
    return found;
  }
  // The latitude and longitude (degrees) and height of a grid point through the site's system.
  std::vector<double> Geodetic(const CLocation& grid) {
    double latitude = 0, longitude = 0, height = 0;
    EXPECT_TRUE(GetSiteProjection()->GridToGeodetic(grid.y, grid.x, grid.z, latitude, longitude, height));
    return {latitude * kDegrees, longitude * kDegrees, height};
  }
  // Picks `point` in the control-point picker that is showing (as a tap on it would) and closes
  // the picker with OK.
  static void Pick(marvek::ui::DialogDriver& d, CPointRecord* point) {
    auto* picker = dynamic_cast<CFSSelectPointDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(picker, nullptr) << "the control-point picker";
    picker->SelectPoint(point);
    picker->EndDialog(IDOK);
  }
  static void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    EXPECT_NEAR(got[0], want[0], 1e-9);
    EXPECT_NEAR(got[1], want[1], 1e-9);
    EXPECT_NEAR(got[2], want[2], 1e-6);
  }

  RootedServices m_services;
  marvek::DocumentServices* m_previous = nullptr;
  std::optional<CFSDocument> m_document;
  std::optional<PtyRover> m_rover;

 private:
  marvek::ScopedClock m_real;
};

TEST_F(ProgramGnssBaseTest, ABaseOnAControlPointGetsItsGeodeticPositionAndKeepsItsGrid) {
  const CLocation grid(512345.678, 5210987.654, 431.25);
  CPointRecord* control = m_document->AddControlPoint(grid, CString(u"CP7"), CString());
  ASSERT_NE(control, nullptr);
  // Enter takes the menu's first item, a control point ("1" does in the next case).
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });
  driver.Then([control](marvek::ui::DialogDriver& d) { Pick(d, control); });
  driver.Then([](marvek::ui::DialogDriver& d) {
    ::SetWindowText(d.Control(kHeightEdit), u"1.625");
    d.Press(VK_RETURN);
  });
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('1'); });  // the corrections by radio
  driver.AnswerMessageBoxes({IDOK});  // the summary
  bool flag = false;
  EXPECT_TRUE(marvek::gnss::RunGpsBaseSetUp(flag, false));
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  ExpectNear(BasePosition(), Geodetic(grid));
  EXPECT_EQ(gSite.BaseStation.PointName, CString(u"CP7"));
  EXPECT_FALSE(gSite.BaseStation.AtUnknownLocation);
  EXPECT_EQ(gSite.BaseStation.Easting, grid.x);
  EXPECT_EQ(gSite.BaseStation.Northing, grid.y);
  EXPECT_EQ(gSite.BaseStation.Elevation, grid.z);
  EXPECT_EQ(gSite.BaseAntenna.BaseAntMeasuredHeight, 1.625);
}

TEST_F(ProgramGnssBaseTest, AControlPointWithoutElevationIsRefusedAndAnotherAskedFor) {
  CPointRecord* flat = m_document->AddControlPoint(CLocation(512000, 5210000), CString(u"CP1"), CString());
  ASSERT_NE(flat, nullptr);
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('1'); });
  driver.Then([flat](marvek::ui::DialogDriver& d) { Pick(d, flat); });
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });  // the picker again: leave
  driver.AnswerMessageBoxes({IDOK});
  bool flag = false;
  EXPECT_FALSE(marvek::gnss::RunGpsBaseSetUp(flag, false));
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(LoadResString(7469)));
  EXPECT_TRUE(BasePosition().empty());
  EXPECT_FALSE(gSite.BaseStation.HasLLH);
}

TEST_F(ProgramGnssBaseTest, AKeyedInBaseGoesThroughTheSitesSystem) {
  gSite.BaseStation.Easting = 498765.5;
  gSite.BaseStation.Northing = 5201234.25;
  gSite.BaseStation.Elevation = 388.0;
  gSite.BaseStation.PointName = u"K1";
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });  // a point keyed in
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the stored point as it stands
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the antenna height
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('1'); });  // the corrections by radio
  driver.AnswerMessageBoxes({IDOK});
  bool flag = false;
  EXPECT_TRUE(marvek::gnss::RunGpsBaseSetUp(flag, false));
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  ExpectNear(BasePosition(), Geodetic(CLocation(498765.5, 5201234.25, 388.0)));
  EXPECT_EQ(gSite.BaseStation.PointName, CString(u"K1"));
  EXPECT_TRUE(gSite.Receiver.RadioType.IsEmpty()) << "a radio base";
}

// A base whose corrections leave through the receiver's own modem: its internet session asked
// for (already up here), then its caster: the caster chosen, the site's mount point in place of
// the receiver's entry, and CMR+ and RTCM 3 routed to the caster's virtual port; the site's radio
// type becomes the internet base's, and the work report tells the caster, its port and mount point. A caster the receiver refuses ends the set-up with 60507 and
// nothing stored.
TEST_F(ProgramGnssBaseTest, AnInternetBaseSendsItsCorrectionsThroughTheReceiversCaster) {
  gSite.BaseStation.Easting = 498765.5;
  gSite.BaseStation.Northing = 5201234.25;
  gSite.BaseStation.Elevation = 388.0;
  gSite.BaseStation.PointName = u"K2";
  gSite.ZORL.NtripCaster = 2;
  gSite.ZORL.UseReceiverSettings = false;
  gSite.ZORL.NtripCasterMountPoint = u"SITE7";
  const auto run = [this] {
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });       // a point keyed in
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the stored point
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_RETURN); });  // the antenna height
    driver.Then([](marvek::ui::DialogDriver& d) {  // the corrections by internet
      EXPECT_TRUE(d.Screenshot(ScreenshotPath("base-corrections-output.png")));
      d.Press('2');
    });
    bool flag = false;
    return marvek::gnss::RunGpsBaseSetUp(flag, false);
  };
  m_rover->pty.Simulator().Received();
  driver.AnswerMessageBoxes({IDOK});
  ASSERT_TRUE(run());
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  EXPECT_EQ(gSite.Receiver.RadioType, CString(u"WBX630"));
  std::vector<std::vector<uint8_t>> modem;
  bool rtcmBase = false;
  for (const auto& packet : m_rover->pty.Simulator().Received()) {
    if (packet.type == 0xAB && !packet.data.empty()) modem.push_back(packet.data);
    if (packet.type == 0x4E && packet.data.size() == 19 && packet.data[0] == 0 && packet.data[1] == 13) rtcmBase = true;
  }
  std::vector<uint8_t> subs;
  for (const auto& data : modem) subs.push_back(data[0]);
  EXPECT_THAT(subs, ::testing::ElementsAre(0x12, 0x72, 0x74, 0x70)) << "session state, caster, its text, its port";
  ASSERT_EQ(modem.size(), 4u);
  EXPECT_EQ(modem[1][1], 2) << "caster 2";
  const std::vector<uint8_t> text = {0x74, 2, 5, 'S', 'I', 'T', 'E', '7'};
  EXPECT_EQ(modem[2], text);
  EXPECT_TRUE(rtcmBase) << "RTCM 3 for the caster";
  EXPECT_EQ(gSite.BaseStation.PointName, CString(u"K2"));
  // The work report's block of the base: its caster, the port the receiver gives for it (0x0832)
  // and the mount point.
  EXPECT_EQ(ReportBlockTitle(), LoadResString(5533));
  std::vector<CString> lines;
  for (INT_PTR i = 0; i < ReportBlockLines().GetSize(); ++i) lines.push_back(ReportBlockLines()[i]);
  EXPECT_THAT(lines, ::testing::IsSupersetOf({CString(u"NtripCaster\t2"), CString(u"Port Number\t2098"),
                                                           CString(u"Mount Point\tSITE7")}));

  gSite.BaseStation.PointName = u"K3";
  m_rover->pty.Simulator().RefuseSub(0xAB, 0x72);
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(run());
  EXPECT_EQ(driver.messageBoxTexts().back(), LoadResString(60507));
  EXPECT_EQ(gSite.BaseStation.PointName, CString(u"K3")) << "nothing stored";
}

// The receiver stands 2e-7 rad south, 3e-7 rad east and 0.12 m above where the site's system puts
// a known control point: the benching picks the point, benches the receiver's position for the
// site's bench time and keeps the point less that position with the site (in metres east, north
// and up and in radians and metres), and sends it to the receiver in radians and metres with the
// bench's sigmas.
TEST_F(ProgramGnssBaseTest, TheBenchingKeepsAndSendsTheKnownPointLessTheBenchedPosition) {
  const CLocation grid(512345.678, 5210987.654, 431.25);
  CPointRecord* control = m_document->AddControlPoint(grid, CString(u"BM1"), CString());
  ASSERT_NE(control, nullptr);
  double latitude = 0, longitude = 0, height = 0;
  ASSERT_TRUE(GetSiteProjection()->GridToGeodetic(grid.y, grid.x, grid.z, latitude, longitude, height));
  ResetAllSitesSettings();
  gAllSites.GPS.LocationGpsHorzAccuracy = gAllSites.GPS.LocationGpsVertAccuracy = 1e6;
  gSite.Arvelo.BenchTime = 1;
  TheGpsPositionService().Reset();
  ASSERT_TRUE(StartGpsPositionService());
  RTK_POSITION sent{};
  ASSERT_TRUE(m_rover->SendReport(302400500, latitude - 2e-7, longitude + 3e-7, height + 0.12, &sent));
  TheGpsPositionService().Tick();
  m_rover->pty.Simulator().Received();  // what connecting sent

  driver.Then([control](marvek::ui::DialogDriver& d) {
    auto* dialog = dynamic_cast<CFSBenchingDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(dialog, nullptr) << "the benching dialog";
    dialog->SelectPoint(control);
    EXPECT_TRUE(d.Screenshot(ScreenshotPath("benching.png")));
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([](marvek::ui::DialogDriver& d) {  // the antenna prompt: done
    auto* prompt = dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(prompt, nullptr) << "the antenna prompt";
    ::PostMessage(d.Dialog(), WM_COMMAND, static_cast<WPARAM>(prompt->ButtonIdOfResult(6)), 0);
  });
  EXPECT_TRUE(marvek::gnss::RunBenchingDialog());
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "the receiver took the offset";

  const auto& a = gSite.Arvelo;
  EXPECT_NEAR(a.BenchOffsetLat, 2e-7, 1e-12);
  EXPECT_NEAR(a.BenchOffsetLng, -3e-7, 1e-12);
  EXPECT_NEAR(a.BenchOffsetHt, -0.12, 1e-6);
  EXPECT_NEAR(a.BenchOffsetY, 2e-7 * 6367000.0, 0.02) << "north, metres";
  EXPECT_NEAR(a.BenchOffsetX, -3e-7 * 6388000.0 * std::cos(latitude), 0.02) << "east, metres";
  EXPECT_NEAR(a.BenchOffsetZ, -0.12, 1e-6);
  EXPECT_NEAR(a.OffsetSigmaN, sent.sigmaNorth, 1e-6);
  EXPECT_NEAR(a.OffsetSigmaU, sent.sigmaUp, 1e-6);
  std::vector<double> offset;
  for (const auto& packet : m_rover->pty.Simulator().Received())
    if (packet.type == 0xAD && packet.data.size() >= 25 && packet.data[0] == 12)
      for (size_t at = 1; at < 25; at += 8) offset.push_back(BigEndianDouble(packet.data, at));
  ASSERT_EQ(offset.size(), 3u) << "one datum offset sent";
  EXPECT_NEAR(offset[0], 2e-7, 1e-12);
  EXPECT_NEAR(offset[1], -3e-7, 1e-12);
  EXPECT_NEAR(offset[2], -0.12, 1e-6);
  EXPECT_EQ(ReportBlockTitle(), LoadResString(6553)) << "the benching in the work report";
  StopGpsPositionService();
  TheGpsPositionService().Reset();
  ResetAllSitesSettings();
}

}  // namespace
