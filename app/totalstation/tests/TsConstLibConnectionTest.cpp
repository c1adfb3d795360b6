// The connection over the total-station library, against the library's simulated instrument
// behind a pseudo-terminal: what the instrument receives from the initialisation, the EDM modes
// and their streams, synchronised tracking, the station record, the circle and its adjustment,
// the error texts and the destroy path.

#include "app/totalstation/TsConstLibConnection.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/gnss/BluetoothDevices.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"

namespace {

using tstest::InstrumentTest;

bool Has(const std::vector<std::string>& requests, const std::string& request) {
  return std::find(requests.begin(), requests.end(), request) != requests.end();
}

bool HasPrefix(const std::vector<std::string>& requests, const std::string& prefix) {
  return std::any_of(requests.begin(), requests.end(),
                     [&](const std::string& r) { return r.compare(0, prefix.size(), prefix) == 0; });
}

class ConnectionTest : public InstrumentTest {};

TEST_F(ConnectionTest, InitializeSendsTheSettingsTheInstrumentTakes) {
  struct Case {
    const char* name;
    const char* scene;
    bool radio;
    std::function<void()> settings;
    std::vector<std::string> sent;
    std::vector<std::string> notSent;  // prefixes
    bool internalRadioWritten;
  };
  const std::vector<Case> cases = {
      {"robotic over radio: servo on, volume 100 as 99, reticle 100 as 15, DR settings",
       "profile 0\n",
       true,
       [] {
         auto& ts = gAllSites.TotalStation;
         ts.TsRadioChannel = 3;
         ts.StationAddress = 4;
         ts.PrismId = 2;
         ts.PrismMode = 1;
         ts.VistrelState = 1;
         ts.SignalVolume = 100;
         ts.ReticleIllumination = 100;
         ts.DREnableWeakSignal = true;
         ts.DRMinDistance = 1.5;
         ts.DRMaxDistance = 80;
         ts.DRStandardDeviation = 0.01;
         gAllSites.General.TargetLostScanTime = 2500;
         gAllSites.TsSetup.AdjustHA = 0.25;
       },
       {"INIT,3,4", "SET,TARGET,2,1", "SET,LOSTSCAN,2500", "SET,SERVO,1", "SET,VISTREL,1", "SET,VOLUME,99",
        "SET,RETICLE,15", "SET,WEAK,1", "SET,RANGE,1.5,80", "SET,STDDEV,0.01", "SET,HAADJ,0.25"},
       {"GET,TOLBY"},
       false},
      {"over a cable: servo off, other volume and reticle divided by 7, the internal radio asked",
       "profile 0\n",
       false,
       [] {
         gAllSites.TotalStation.SignalVolume = 40;
         gAllSites.TotalStation.ReticleIllumination = 50;
       },
       {"SET,SERVO,0", "SET,VOLUME,40", "SET,RETICLE,7", "GET,TOLBY"},
       {},
       true},
      {"a newer instrument over a cable answers no radio question: nothing written",
       "profile 3\n",
       false,
       [] {},
       {"SET,SERVO,0"},
       {"GET,TOLBY"},
       false},
      {"no DR capability: neither weak signal nor search range",
       "profile 0\ncapability -4\n",
       true,
       [] {},
       {"SET,SERVO,1"},
       {"SET,WEAK", "SET,RANGE", "SET,STDDEV"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAllSitesSettings();
    c.settings();
    gAllSites.TotalStation.InternalRadio = true;
    TSConstLibConnection* connection = Connect(c.scene, c.radio);
    ASSERT_NE(connection, nullptr);
    bool refused = true;
    EXPECT_TRUE(connection->Initialize(refused));
    EXPECT_FALSE(refused);
    const std::vector<std::string> requests = Requests();
    for (const std::string& request : c.sent) EXPECT_TRUE(Has(requests, request)) << request;
    for (const std::string& prefix : c.notSent) EXPECT_FALSE(HasPrefix(requests, prefix)) << prefix;
    EXPECT_EQ(gAllSites.TotalStation.InternalRadio, !c.internalRadioWritten) << "the simulator's radio is not of it";
    EXPECT_EQ(CTsManager::ManualShotEdmMode(), 1);
    EXPECT_EQ(connection->GetEDMMode(), 0);
  }
}

TEST_F(ConnectionTest, InitializeRefusesAnInstrumentWithCapability16Without1) {
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use(app);
  TSConstLibConnection* connection = Connect("profile 0\ncapability -1 +16\n");
  bool refused = false;
  EXPECT_FALSE(connection->Initialize(refused));
  EXPECT_TRUE(refused);
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, LoadResString(7389));
  EXPECT_FALSE(HasPrefix(Requests(), "SET,")) << "nothing pushed after the refusal";
}

TEST_F(ConnectionTest, InitializeFailsWhenTheInstrumentDoesNotInitialise) {
  TSConstLibConnection* connection = Connect("profile 0\n");
  Sim().RefuseCommand("INIT", 5);
  bool refused = true;
  EXPECT_FALSE(connection->Initialize(refused));
  EXPECT_FALSE(refused);
  EXPECT_FALSE(HasPrefix(Requests(), "SET,"));
}

TEST_F(ConnectionTest, InitializeSwitchesOffAnOutputWhosePortCannotOpen) {
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use(app);
  struct Restore {
    SerialOutputPortCheck before = SetSerialOutputPortCheck([] { return false; });
    ~Restore() { SetSerialOutputPortCheck(before); }
  } restore;
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "output on" : "output off");
    app.Clear();
    gSite.ComPortOutput.EnableOutput = enabled;
    TSConstLibConnection* connection = Connect("profile 0\n");
    bool refused = false;
    EXPECT_TRUE(connection->Initialize(refused));
    EXPECT_FALSE(gSite.ComPortOutput.EnableOutput);
    ASSERT_EQ(app.messages().size(), enabled ? 1u : 0u);
    if (enabled) {
      EXPECT_EQ(app.messages()[0].text, LoadResString(6445));
    }
  }
}

TEST_F(ConnectionTest, EdmModesAndTheirStreams) {
  struct Step {
    int mode;
    bool force;
    bool answer;
    long edmSent;     // "SET,EDM" requests so far
    long tracking;    // "TRACK,1" streams started so far
    long repeated;    // "TRACK,2" streams started so far
    long cancels;     // "STOP" requests so far
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"the same mode does nothing", {{0, false, true, 0, 0, 0, 0}}},
      {"force re-sends the mode", {{0, true, true, 1, 0, 0, 0}}},
      {"tracking starts its stream once", {{1, false, true, 1, 1, 0, 0}, {1, false, true, 1, 1, 0, 0}}},
      {"1 to 2 cancels tracking and starts repeated standard",
       {{1, false, true, 1, 1, 0, 0}, {2, false, true, 2, 1, 1, 1}}},
      {"to 0 cancels both", {{1, false, true, 1, 1, 0, 0}, {2, false, true, 2, 1, 1, 1}, {0, false, true, 3, 1, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSConstLibConnection* connection = Connect("profile 0\n");
    for (const Step& step : c.steps) {
      EXPECT_EQ(connection->SetEDMMode(step.mode, true, step.force), step.answer) << "mode " << step.mode;
      EXPECT_EQ(connection->GetEDMMode(), step.mode);
      EXPECT_EQ(Sent("SET,EDM"), step.edmSent) << "mode " << step.mode;
      EXPECT_EQ(Sent("TRACK,1"), step.tracking) << "mode " << step.mode;
      EXPECT_EQ(Sent("TRACK,2"), step.repeated) << "mode " << step.mode;
      EXPECT_EQ(Sent("STOP"), step.cancels) << "mode " << step.mode;
    }
  }
}

TEST_F(ConnectionTest, ForceRestartsAMissingStream) {
  TSConstLibConnection* connection = Connect("profile 0\n");
  Sim().RefuseCommand("TRACK", 5);
  EXPECT_FALSE(connection->SetEDMMode(1, true, false)) << "no stream started";
  EXPECT_TRUE(connection->SetEDMMode(1, true, false)) << "the mode is in: the same mode answers at once";
  EXPECT_EQ(Sent("TRACK,1"), 1);
  EXPECT_TRUE(connection->SetEDMMode(1, true, true));
  EXPECT_EQ(Sent("SET,EDM,1"), 2);
  EXPECT_EQ(Sent("TRACK,1"), 2) << "the missing stream started";
}

TEST_F(ConnectionTest, ARefusedSwitchIsSentAgain) {
  TSConstLibConnection* connection = Connect("profile 0\n");
  Sim().RefuseCommand("SET", 5);
  EXPECT_FALSE(connection->SetEDMMode(1, true, false));
  EXPECT_EQ(connection->GetEDMMode(), 1) << "the mode last asked for";
  EXPECT_EQ(Sent("TRACK,1"), 0);
  EXPECT_TRUE(connection->SetEDMMode(1, true, false)) << "sent again, and its stream started";
  EXPECT_EQ(Sent("SET,EDM,1"), 2);
  EXPECT_EQ(Sent("TRACK,1"), 1);
  EXPECT_TRUE(connection->SetEDMMode(1, true, false));
  EXPECT_EQ(Sent("SET,EDM,1"), 2) << "after a switch that went through, the same mode sends nothing";
}

TEST_F(ConnectionTest, SyncSensorReplacesARunningTrackingStreamOnly) {
  TSConstLibConnection* connection = Connect("profile 1\n");
  connection->SetSyncSensor(kSyncSensorKwz);
  EXPECT_EQ(Sent("SYNC"), 0) << "not tracking: only stored";
  EXPECT_EQ(connection->GetSyncSensor(), kSyncSensorKwz);
  ASSERT_TRUE(connection->SetEDMMode(1, true, false));
  EXPECT_EQ(Sent("SYNC,KWZ500,6,0"), 1);
  connection->SetSyncSensor(kSyncSensorLqm);
  EXPECT_EQ(Sent("STOP"), 1);
  EXPECT_EQ(Sent("SYNC,LQM500,6,0"), 1);
  connection->SetSyncSensor(kSyncSensorLqm);
  EXPECT_EQ(Sent("SYNC"), 2) << "the same kind changes nothing";
  connection->SetSyncSensor(kSyncSensorNone);
  EXPECT_EQ(Sent("TRACK,1"), 1) << "without a sensor the plain tracking stream";
}

TEST_F(ConnectionTest, SyncSensorNeedsCapability6) {
  TSConstLibConnection* connection = Connect("profile 0\n");
  connection->SetSyncSensor(kSyncSensorKwz);
  ASSERT_TRUE(connection->SetEDMMode(1, true, false));
  EXPECT_EQ(Sent("SYNC"), 0);
  EXPECT_EQ(Sent("TRACK,1"), 1);
}

TEST_F(ConnectionTest, RestartTrackingWhateverTheMode) {
  TSConstLibConnection* connection = Connect("profile 0\n");
  connection->RestartTracking();
  EXPECT_EQ(Sent("TRACK,1"), 1);
  EXPECT_EQ(Sent("STOP"), 0);
  connection->RestartTracking();
  EXPECT_EQ(Sent("STOP"), 1);
  EXPECT_EQ(Sent("TRACK,1"), 2);
}

TEST_F(ConnectionTest, StationRecordOnlyWithCapability6) {
  CStationDatabase record{};
  record.stationEast = record.stationNorth = record.stationElevation = kTsNull;
  record.backsightEast = record.backsightNorth = record.backsightElevation = kTsNull;
  record.backsightCircle = record.instrumentHeight = record.backsightDistance = kTsNull;
  record.scaleFactor = 1.0;
  TSConstLibConnection* connection = Connect("profile 0\n");
  EXPECT_FALSE(connection->WriteStationInfo(record));
  EXPECT_FALSE(HasPrefix(Requests(), "RG")) << "nothing sent";
  EXPECT_FALSE(HasPrefix(Requests(), "WG"));
  connection = Connect("profile 1\n");
  EXPECT_TRUE(connection->WriteStationInfo(record));
  EXPECT_TRUE(HasPrefix(Requests(), "WG,52=7"));
  EXPECT_TRUE(HasPrefix(Requests(), "WG,55="));
  EXPECT_FALSE(HasPrefix(Requests(), "WG,40"));
}

TEST_F(ConnectionTest, SetCircleReadsTheNewValueWhereTheOldOneWas) {
  const double kReading = 1.0, kAt = 0.4;
  for (bool atPointing : {false, true}) {
    SCOPED_TRACE(atPointing ? "at the present pointing" : "at a direction read before");
    TSConstLibConnection* connection = Connect("profile 0\n");
    bool turned = false;
    tstest::DriveClockUntilDone(clock, [&] { turned = connection->SetPosition(0.7, 1.5); });
    ASSERT_TRUE(turned) << "the instrument points elsewhere";
    double ha = 0, va = 0;
    Sim().Pointing(&ha, &va);
    const double at = atPointing ? kTsNull : kAt;
    ASSERT_TRUE(connection->SetCircle(kReading, at));
    double after = 0;
    Sim().Pointing(&after, &va);
    // The pointing read `ha`; the direction that read `at` now reads kReading.
    const double expected = atPointing ? kReading : std::fmod(ha + (kReading - kAt) + 4 * M_PI, 2 * M_PI);
    EXPECT_NEAR(after, expected, 1e-9);
    EXPECT_DOUBLE_EQ(gAllSites.TsSetup.AdjustHA, connection->GetCurrentHAAdjust());
    ASSERT_TRUE(connection->SetCurrentHAAdjust(0.125));
    EXPECT_DOUBLE_EQ(gAllSites.TsSetup.AdjustHA, 0.125);
  }
}

TEST_F(ConnectionTest, AFailedCircleKeepsTheAdjustment) {
  TSConstLibConnection* connection = Connect("profile 0\n");
  gAllSites.TsSetup.AdjustHA = 0.5;
  Sim().RefuseCommand("SET", 5, 2);
  EXPECT_FALSE(connection->SetCircle(1.0, kTsNull));
  EXPECT_FALSE(connection->SetCurrentHAAdjust(0.2));
  EXPECT_DOUBLE_EQ(gAllSites.TsSetup.AdjustHA, 0.5);
}

TEST_F(ConnectionTest, ErrorTextsByCode) {
  TSConstLibConnection* connection = Connect("profile 0\n");
  EXPECT_TRUE(connection->GetLastErrorText().IsEmpty()) << "no error yet";
  const std::vector<std::pair<int, unsigned>> cases = {{3, 5870},  {5, 5968},  {6, 5969},  {7, 5970},
                                                       {9, 5966},  {10, 5967}, {11, 5953}, {12, 5953},
                                                       {13, 5953}, {8, 5965},  {15, 5965}};
  for (const auto& [code, text] : cases) {
    Sim().RefuseCommand("SET", code);
    EXPECT_FALSE(connection->SetPPM(5));
    ASSERT_EQ(connection->GetLastError(), code);
    EXPECT_EQ(connection->GetLastErrorText(), LoadResString(text)) << "code " << code;
  }
}

TEST_F(ConnectionTest, CapabilityThirtySevenIsDeniedWithoutACall) {
  TSConstLibConnection* connection = Connect("profile 5\n");
  const long asked = Requests().size();
  EXPECT_FALSE(connection->IsDeviceCapable(37));
  EXPECT_FALSE(connection->SetServoModeEx(true));
  EXPECT_EQ(static_cast<long>(Requests().size()), asked);
  EXPECT_TRUE(connection->IsDeviceCapable(11)) << "other numbers go to the library";
}

TEST_F(ConnectionTest, TakeMeasurementWaitsForTheShot) {
  TSConstLibConnection* connection = Connect("profile 0\nprism 1 passive 0 20 0\n");
  bool answer = false;
  tstest::DriveClockUntilDone(clock, [&] { answer = connection->TakeMeasurement(0); });
  EXPECT_TRUE(answer);
  double ha = 0, va = 0, sd = 0;
  SYSTEMTIME time{};
  DWORD flags = 0;
  ASSERT_TRUE(connection->GetLastShot(ha, va, sd, time, flags));
  EXPECT_NEAR(sd, 20, 1e-6);
  Sim().RefuseCommand("MEAS", 5);
  EXPECT_FALSE(connection->TakeMeasurement(0)) << "no operation started";
}

TEST_F(ConnectionTest, DestroyEndsTheStreamsAndGivesTheHandleBack) {
  // The pseudo-terminal link is not a Bluetooth one: nothing is deactivated, the handle is given
  // back and the streams end.
  TSConstLibConnection* connection = Connect("profile 0\n");
  ASSERT_TRUE(connection->SetEDMMode(1, true, false));
  TS_HCONNECTION handle = connection->Handle();
  CTsManager::SetCurrentConnection(nullptr);
  CTsManager::RemoveConnection(connection);
  delete connection;
  EXPECT_EQ(Sent("STOP"), 1);
  EXPECT_FALSE(TsIsTargetLocked(handle));
  EXPECT_EQ(TsGetLastError(handle), 0) << "the handle is gone";
}

}  // namespace
