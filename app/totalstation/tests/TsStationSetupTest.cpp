// Putting a set-up into force: the circle set to read north-clockwise azimuths, its refusals and
// the set-up stored only once the circle is set; the reuse of the stored set-up for the same site
// and instrument, the question for a new one, and the station record written into the instrument.

#include "app/totalstation/TsStationSetup.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/DataRootServices.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "common/values/NullValue.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The shared circle double with a serial number and the station records written to it.
class CircleInstrument : public tstest::CircleInstrument {
 public:
  CircleInstrument() : tstest::CircleInstrument(1) {}
  CString GetSerialNumber() override { return serial; }
  bool WriteStationInfo(CStationDatabase record) override {
    written.push_back(record);
    return true;
  }
  CString serial = u"S-100";
  std::vector<CStationDatabase> written;
};

const CLocation kStation(1000, 2000, 50), kBacksight(1100, 2100, 52);

class TsStationSetupTest : public marvek::testing::DialogTest {
 protected:
  TsStationSetupTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    instrument = tstest::MakeCurrentInstrument<CircleInstrument>();
  }
  ~TsStationSetupTest() override {
    SetTsSetupScreens({});
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  bool Apply(bool setCircle = true) {
    return CTsManager::ApplyStationSetup(kStation, CString(u"ST"), setCircle, kNullValue, CString(u"BS"), kBacksight);
  }
  std::vector<CString> Texts() const { return tstest::MessageTexts(app); }

  CircleInstrument* instrument = nullptr;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsStationSetupTest, TheCircleIsSetToReadAzimuthsAndTheSetUpStored) {
  instrument->refusals = 1;
  app.Answer(IDYES);  // 5996: try again
  ASSERT_TRUE(Apply());
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5996)));
  EXPECT_EQ(app.messages()[0].yesLabel, LoadResString(12006));
  ASSERT_EQ(instrument->circles.size(), 2u);
  // The backsight lies north-east: azimuth 45 degrees clockwise from north.
  EXPECT_NEAR(instrument->circles[1].first, kPi / 4, 1e-12);
  EXPECT_TRUE(IsNullValue(instrument->circles[1].second));
  EXPECT_TRUE(CTsManager::IsStationOriented());
  EXPECT_NEAR(CirclePointingToAzimuth(kPi / 4), kPi / 4, 1e-12) << "the backsight's direction reads its azimuth";
  const auto& stored = gAllSites.TsSetup;
  EXPECT_TRUE(stored.Valid);
  EXPECT_EQ(stored.StationLocX, 1000);
  EXPECT_EQ(stored.BacksightName, u"BS");
  EXPECT_EQ(stored.TsSerialNumber, u"S-100");
}

TEST_F(TsStationSetupTest, ACircleGivenUpLeavesNoSetUpAndNothingStored) {
  instrument->refusals = 5;
  app.Answer(IDNO);  // 5996: not again
  app.Answer(IDNO);  // 5893: do not go on
  EXPECT_FALSE(Apply());
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5996), LoadResString(5893)));
  EXPECT_FALSE(CTsManager::IsStationOriented()) << "not oriented on a circle never set";
  EXPECT_FALSE(gAllSites.TsSetup.Valid);
  EXPECT_TRUE(gAllSites.TsSetup.TsSerialNumber.IsEmpty());

  // Yes to 5893 sets the circle again.
  app.Clear();
  instrument->refusals = 1;
  app.Answer(IDNO);
  app.Answer(IDYES);
  EXPECT_TRUE(Apply());
  EXPECT_TRUE(gAllSites.TsSetup.Valid);
}

TEST_F(TsStationSetupTest, WithoutACircleNothingIsSentToTheInstrument) {
  ASSERT_TRUE(Apply(false));
  EXPECT_THAT(instrument->circles, IsEmpty());
  EXPECT_TRUE(CTsManager::IsStationOriented());
  CTsManager::Reset();
  EXPECT_FALSE(Apply()) << "no instrument";
}

// The start with a site open: its document on a data root of the test's own.
class StartSetupTest : public TsStationSetupTest {
 protected:
  StartSetupTest() {
    std::filesystem::create_directories(root / "SiteA");
    std::ofstream(root / "SiteA" / "Site.ini", std::ios::binary) << "[Units]\r\nGridDirection=1\r\n";
    document.OpenSiteFolder(false, CString(u"SiteA"));
    app.Clear();
  }
  ~StartSetupTest() override {
    document.CloseSite();
    ResetSiteSettings();
  }
  void StoreSetup(const CString& site, const CString& serial) {
    SetTsSetupInfo(kStation, kBacksight, CString(u"ST"), CString(u"BS"), serial);
    SetSetting(gAllSites.TsSetup.SiteName, site);
    SetSetting(gAllSites.TsSetup.InstrumentHeight, 1.625);
  }

  std::filesystem::path root = marvek::testing::MakeTempSubdir("ts-setup-root");
  marvek::testing::DataRootServices services{root / ""};  // with its closing separator
  CFSDocument document;
};

TEST_F(StartSetupTest, TheStoredSetUpOfTheSameSiteAndInstrumentIsReused) {
  ASSERT_EQ(document.GetSiteName(), u"SiteA");
  StoreSetup(u"SiteA", u"S-100");
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });  // the stored set-up
  app.Answer(IDNO);                                                 // no backsight check
  EXPECT_TRUE(StartTsStationSetup(0, true, false, CString()));
  EXPECT_TRUE(CTsManager::IsStationOriented());
  EXPECT_THAT(instrument->circles, IsEmpty()) << "reuse does not set the circle";
  EXPECT_EQ(CTsManager::InstrumentHeight(), 1.625);
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(5988)));
  EXPECT_TRUE(StartTsStationSetup(0, true, false, CString())) << "oriented already";
}

TEST_F(StartSetupTest, AnotherInstrumentOrSiteAsksForANewSetUp) {
  int wizards = 0;
  SetTsSetupScreens({.runSetup = [&](int, const CString&) { return ++wizards > 0; }});
  for (const auto& [site, serial] : {std::pair<const char16_t*, const char16_t*>{u"SiteA", u"S-999"},
                                     {u"SiteB", u"S-100"}, {u"sitea", u"S-100"}}) {
    StoreSetup(site, serial);
    app.Clear();
    app.Answer(IDNO);
    EXPECT_TRUE(StartTsStationSetup(0, false, true, CString())) << "skipping allowed";
    app.Answer(IDNO);
    EXPECT_FALSE(StartTsStationSetup(0, false, false, CString()));
    app.Answer(IDYES);
    EXPECT_TRUE(StartTsStationSetup(0, false, false, CString())) << "the wizards ran";
    EXPECT_THAT(Texts(), ElementsAre(LoadResString(5986), LoadResString(5986), LoadResString(5986)));
    EXPECT_FALSE(CTsManager::IsStationOriented());
  }
  EXPECT_EQ(wizards, 3);
}

TEST_F(StartSetupTest, ASiteWithoutDataOrCoordinateSystemIsSetUpOnALandmark) {
  int landmarks = 0, lists = 0;
  SetTsSetupScreens({.runLandmark = [&](bool, bool, int&) { return ++landmarks > 0; },
                     .editControlPoints = [&] { return ++lists > 0; }});
  app.Answer(IDNO);
  int followUp = -1;
  EXPECT_TRUE(RunTsStationSetup(false, false, followUp)) << "the landmark set-up's result";
  EXPECT_EQ(landmarks, 1);
  EXPECT_EQ(lists, 0);
  EXPECT_THAT(Texts(), ElementsAre(LoadResString(17100)));
}

TEST_F(StartSetupTest, TheChoicesByCapabilityAndTheInstrumentPrepared) {
  document.AddControlPoint(CLocation(10, 20, 5), CString(u"CP1"), CString());
  // Kind 1 has no set-up record: two choices; Cancel keeps the previous station.
  ASSERT_TRUE(CTsManager::ApplyStationSetup(kStation, CString(u"ST"), false, kNullValue, CString(u"BS"), kBacksight));
  std::vector<CString> shown;
  driver.Then([&](marvek::ui::DialogDriver& d) {
    if (auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
      for (const auto& item : menu->Items()) shown.push_back(item.text);
    d.Press(VK_ESCAPE);
  });
  int followUp = 0;
  EXPECT_FALSE(RunTsStationSetup(false, false, followUp));
  EXPECT_THAT(shown, ElementsAre(LoadResString(5889), LoadResString(5890)));
  EXPECT_EQ(CTsManager::StationName(), u"ST") << "the previous station untouched";

  // A simulated kind 4: three choices; the third takes over its record, the instrument prepared.
  CTsManager::Reset();
  auto* simulated = tstest::MakeCurrentInstrument<TSDebugConnection>(4, true, true);
  ASSERT_TRUE(simulated->SetDRMode(true, false, true));
  ASSERT_TRUE(simulated->SetLaserPointerState(true));
  gAllSites.TotalStation.PrismType = 2;  // passive
  shown.clear();
  driver.Then([&](marvek::ui::DialogDriver& d) {
    if (auto* menu = dynamic_cast<CFSAutoMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog())))
      for (const auto& item : menu->Items()) shown.push_back(item.text);
    d.Press('3');
  });
  app.Answer(IDNO);  // no check
  EXPECT_TRUE(RunTsStationSetup(false, false, followUp));
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(CTsManager::StationName(), u"Instrument Pt");
  EXPECT_FALSE(simulated->GetDRMode());
  EXPECT_FALSE(simulated->GetLaserPointerState());
  EXPECT_EQ(CTsManager::ManualShotEdmMode(), 0);
}

TEST_F(StartSetupTest, NoSiteNoSetUp) {
  document.OnNewDocument();
  EXPECT_FALSE(StartTsStationSetup(0, false, true, CString()));
  EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(TsStationSetupTest, TheStationRecordWrittenIntoTheInstrument) {
  ASSERT_TRUE(Apply(false));
  CTsManager::SetInstrumentHeight(1.5);
  EXPECT_TRUE(WriteStationInfoToInstrument()) << "kind 1 keeps a station record";
  ASSERT_EQ(instrument->written.size(), 1u);
  const CStationDatabase& record = instrument->written[0];
  EXPECT_EQ(CString(record.stationName), LoadResString(5817));
  EXPECT_EQ(CString(record.backsightName), LoadResString(8000));
  EXPECT_EQ(record.stationEast, 1000);
  EXPECT_EQ(record.backsightElevation, 52);
  EXPECT_NEAR(record.backsightCircle, kPi / 4, 1e-12);
  EXPECT_EQ(record.instrumentHeight, 1.5);
  EXPECT_NEAR(record.backsightDistance, std::hypot(100, 100), 1e-9);
  EXPECT_EQ(record.scaleFactor, 1.0);
  EXPECT_THAT(app.sounds(), ElementsAre(1));
}

}  // namespace
