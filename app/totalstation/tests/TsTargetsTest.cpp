// Target types (names, pictures, constants, classes, ids, the correction models) and the
// operator's target and battery types read from and written to "AllSites.ini".

#include "app/totalstation/TsTargets.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "common/files/IniFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A simulated instrument that keeps the battery limits it is told.
class LimitInstrument : public TSDebugConnection {
 public:
  explicit LimitInstrument(int kind) : TSDebugConnection(kind, true, true) {}
  // Accepts whatever it is told, so a false from the calling function means that the caller held
  // the limits back.
  bool SetExternalBatteryLimit(int first, int second, int third) override {
    limits.push_back({first, second, third});
    return true;
  }
  std::vector<std::vector<int>> limits;
};

class TargetsTest : public ::testing::Test {
 protected:
  // The manager and the settings are global, so they are reset on both sides of each test and
  // nothing carries over from one to the next.
  TargetsTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  ~TargetsTest() override {
    // ChangedListsRewriteTheirSections loads a settings file of its own; it is closed here before
    // the settings are reset.
    CloseAllSitesFile();
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  template <class T = TSDebugConnection, class... Args>
  T* MakeCurrent(Args... args) {
    // The manager holds the new instrument as its current connection. The tests use the returned
    // pointer only until the next CTsManager::Reset.
    return tstest::MakeCurrentInstrument<T>(args...);
  }
  // An ini file of `text` in a folder of its own, opened.
  CIniFile& Ini(const std::string& text) {
    const auto path = marvek::testing::MakeTempSubdir("ini") / "AllSites.ini";
    // Binary mode keeps the "\r\n" line ends as given. The temporary stream is closed at the end
    // of this statement, so the text is on disk before Open reads it.
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_TRUE(m_ini.Open(true, CString::FromUtf8(path.string())));
    // This is the fixture's one CIniFile, so a later call opens another file in the same object
    // and an earlier reference then reads the new file.
    return m_ini;
  }
  CIniFile m_ini;
  marvek::testing::ScopedLanguageFile texts;
};

TEST_F(TargetsTest, TypesByIndex) {
  struct Case {
    int type;
    unsigned nameText;
    unsigned picture, alternative;
    double constant;
    std::vector<int> ids;
    const char* classes;  // p passive, a active, m machine, c corrected, n not robotic, t tiltable
  };
  // Types 5 and 15 are left out because their constants come from settings: 5 is checked after the
  // loops and 15 in the next test.
  const std::vector<Case> cases = {
      {0, 5976, 20681, 20682, 0.002, {4}, "pt"},
      {1, 5977, 20683, 20683, 0.002, {4}, "p"},
      {2, 5978, 20685, 20685, 0, {0, 2, 4, 6}, "p"},
      {3, 5979, 20684, 20700, 0, {0, 2, 4, 6}, "pt"},
      {4, 5980, 20694, 20694, 0, {}, "n"},
      {6, 6109, 14026, 14026, 0.002, {}, "c"},
      {7, 6110, 14027, 14027, 0.002, {1, 2, 3, 4, 5, 6, 7, 8}, "ac"},
      {8, 6111, 14028, 14028, 0, {}, ""},
      {9, 6407, 14091, 14091, -0.035, {}, "n"},
      {10, 6791, 14255, 14255, 0.01, {1, 2, 3, 4, 5, 6, 7, 8}, "amc"},
      {11, 0, 14254, 14254, 0.042, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, "amc"},
      {12, 15529, 20753, 20753, -0.0175, {}, "n"},
      {13, 15537, 20754, 20754, 0.002, {}, ""},
      {14, 15536, 20755, 20755, -0.035, {}, "n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Type 11 has a fixed name instead of a language text, marked here by a text number of 0.
    EXPECT_EQ(TsTargetName(c.type), c.nameText ? LoadResString(c.nameText) : CString(u"Quill"));
    EXPECT_EQ(TsTargetTypeFromName(TsTargetName(c.type)), c.type);
    EXPECT_EQ(TsTargetIcon(c.type, false), c.picture);
    EXPECT_EQ(TsTargetIcon(c.type, true), c.alternative);
    EXPECT_DOUBLE_EQ(TsTargetPrismConstant(c.type), c.constant);
    // The extra offset is separate from the prism constant. Type 11 has both, 0.041 and 0.042, and
    // correction model C uses the first for the angle and the second for the distance.
    EXPECT_DOUBLE_EQ(TsTargetExtraOffset(c.type), c.type == 11 ? 0.041 : 0);
    // The 99 shows that the list is replaced and not appended to; for a type without ids it must
    // come back empty.
    std::vector<int> ids{99};
    TsTargetChannelIds(c.type, ids);
    EXPECT_EQ(ids, c.ids);
    const std::string classes = c.classes;
    EXPECT_EQ(IsPassiveTargetType(c.type), classes.find('p') != std::string::npos);
    EXPECT_EQ(IsActiveTargetType(c.type), classes.find('a') != std::string::npos);
    EXPECT_EQ(IsMachineTargetType(c.type), classes.find('m') != std::string::npos);
    EXPECT_EQ(IsTiltCorrectedTargetType(c.type), classes.find('c') != std::string::npos);
    EXPECT_EQ(IsNonRoboticTargetType(c.type), classes.find('n') != std::string::npos);
    EXPECT_EQ(IsTiltablePrismTargetType(c.type), classes.find('t') != std::string::npos);
  }
  // These are the nearest values outside the valid types 0 to 15.
  for (int type : {-1, 16}) {
    EXPECT_EQ(TsTargetName(type), CString(u"<ERROR>"));
    EXPECT_EQ(TsTargetIcon(type, false), 0u);
  }
  // An unknown name is taken as the custom type, not as an error, because the operator's own names
  // are not among the built-in ones.
  EXPECT_EQ(TsTargetTypeFromName(CString(u"no such target")), kCustomTargetType);
  gAllSites.TotalStation.CustomPrismConstant1 = 0.0305;
  EXPECT_DOUBLE_EQ(TsTargetPrismConstant(5), 0.0305);
}

TEST_F(TargetsTest, CustomTypeFifteenAndReflectorless) {
  // The file holds constants in millimetres, while TsTargetPrismConstant answers in metres: 35
  // becomes 0.035.
  CIniFile& ini = Ini("[TsCustomTargetTypes]\r\nTypeCount=2\r\nType1Name=Mine\r\nType1PrismConstant=35\r\n"
                      "Type2Name=Other\r\nType2PrismConstant=-12.5\r\n");
  ASSERT_TRUE(LoadCustomTargetTypes(ini));
  SelectCustomTargetType(CString(u"Mine"));
  EXPECT_EQ(TsTargetName(kCustomTargetType), CString(u"Mine"));
  EXPECT_DOUBLE_EQ(TsTargetPrismConstant(kCustomTargetType), 0.035);
  SelectCustomTargetType(CString(u"Missing"));
  EXPECT_EQ(SelectedCustomTargetName(), CString(u"Missing"));
  EXPECT_DOUBLE_EQ(SelectedCustomTargetConstant(), 35) << "a type not in the list keeps the constant";
  // An empty name clears the constant, unlike an unknown one, which leaves the last constant in
  // force.
  SelectCustomTargetType(CString());
  EXPECT_DOUBLE_EQ(SelectedCustomTargetConstant(), 0);
  // The lookup ignores case, so "mine" finds "Mine" and brings its 35 mm back for the shot below.
  SelectCustomTargetType(CString(u"mine"));
  gAllSites.TotalStation.PrismType = kCustomTargetType;
  TSOBSERVATION shot;
  shot.dRawVertAngle = 1.4;
  shot.dRawSlopeDist = 50;
  CTsManager::ApplyTargetCorrections(shot);
  // The custom type has no angle-dependent model; its constant is simply added, 50 + 0.035.
  EXPECT_DOUBLE_EQ(shot.dRawSlopeDist, 50.035);
  TSDebugConnection* connection = MakeCurrent(0, true, true);
  // Reflectorless mode overrides the constant of the target type: type 9, which otherwise has
  // -0.035, gives 0 too.
  connection->SetDRMode(true, false, false);
  EXPECT_EQ(TsTargetPrismConstant(kCustomTargetType), 0);
  EXPECT_EQ(TsTargetPrismConstant(9), 0);
  // The first correction changed the shot in place, so the raw distance is set again before the
  // second.
  shot.dRawSlopeDist = 50;
  CTsManager::ApplyTargetCorrections(shot);
  EXPECT_EQ(shot.dRawSlopeDist, 50) << "reflectorless: nothing";
  std::vector<CUSTOM_PRISM_TYPE> list;
  CopyCustomTargetTypes(list);
  ASSERT_EQ(list.size(), 2u);
  // The copied list keeps the file's millimetres, so this is -12.5 and not -0.0125.
  EXPECT_EQ(list[1].constant, -12.5);
}

// The zenith angle and slope distance after the correction of `type` on face 1 and on face 2 (the
// same line of sight read as 2 pi - zenith), and that face 2 folds back.
struct Corrected {
  double zenith, slope;
};

// Runs one shot through the manager's correction. The target type goes in through the global
// settings, where ApplyTargetCorrections looks for it, and it stays set after the call.
Corrected Correct(int type, double zenith, double slope) {
  TSOBSERVATION shot;
  gAllSites.TotalStation.PrismType = type;
  shot.dRawVertAngle = zenith;
  shot.dRawSlopeDist = slope;
  CTsManager::ApplyTargetCorrections(shot);
  return {shot.dRawVertAngle, shot.dRawSlopeDist};
}

TEST_F(TargetsTest, CorrectionModelsOnBothFaces) {
  const double v = 1.3, sd = 40;
  // Model A splits the line of sight into a horizontal and a vertical part, shifts each by an
  // amount that depends on the zenith angle, and takes the angle and distance again from the
  // shifted parts. No division by the distance is involved, so distance 0 needs no special case.
  auto modelA = [](double v, double sd, double k) {
    // At v = 1.3 and k = 0.002 this is about -0.0024, so subtracting it lengthens the horizontal
    // part by 2.4 mm. The vertical part below loses about 4.9 mm.
    const double c = 0.0171017019896531 * v - 0.00544364081387558 * v * v - 0.013424821050095 - k;
    const double h = sd * std::sin(v) - c;
    const double w = sd * std::cos(v) - (0.0286590444629203 - 0.0182449143622567 * v);
    return Corrected{kHalfPi - std::atan2(w, h), std::sqrt(h * h + w * w)};
  };
  // Model B corrects the distance first and then turns the angle by an offset divided by the
  // corrected distance. Prism mode 3 has its own offset and polynomial; other modes use the second
  // set.
  auto modelB = [](double v, double sd, int mode) {
    const double l = mode == 3 ? 0.015 : 0.022, a = mode == 3 ? -12.0774850901667 : -15.4818768605492;
    const double b = mode == 3 ? 37.9298060376605 : 48.6568492020542, c = mode == 3 ? 29.799 : 38.228;
    // The polynomial is in millimetres, hence the 1000, and 0.01 is the constant of type 10. With
    // mode 0, v = 1.3 and sd = 40 it gives -1.14 mm, so s is about 40.0089. With v = 0.2 and sd =
    // 0 it gives -29.1 mm, so s is about -0.0191 and the angle stays as it was.
    const double s = 0.01 + (a * v * v + b * v - c) / 1000 + sd;
    return Corrected{s > 0 ? v + std::cos(v) * l / s : v, s};
  };
  auto modelC = [](double v, double sd) {
    // Model C divides by the raw distance, unlike model B, so at distance 0 the angle is left
    // alone while the distance still grows by 0.042 sin v. At v = 1.3 and sd = 40 the angle grows
    // by about 0.00027 and the distance by about 0.0405.
    return Corrected{sd > 0 ? v + std::cos(v) * 0.041 / sd : v, sd + 0.042 * std::sin(v)};
  };
  struct Case {
    const char* name;
    int type;
    int prismMode;
    double zenith, slope;
    Corrected expected;
  };
  // At a steep 0.2 and distance 0 model B's distance comes out negative.
  const std::vector<Case> cases = {
      {"model A, type 6", 6, 0, v, sd, modelA(v, sd, 0.002)},
      {"model A, type 7", 7, 0, v, sd, modelA(v, sd, 0.002)},
      {"model A at distance 0", 6, 0, v, 0, modelA(v, 0, 0.002)},
      {"model B", 10, 0, v, sd, modelB(v, sd, 0)},
      {"model B, mode 3", 10, 3, v, sd, modelB(v, sd, 3)},
      {"model B at distance 0", 10, 0, v, 0, modelB(v, 0, 0)},
      {"model B with a negative distance: no angle term", 10, 0, 0.2, 0, {0.2, modelB(0.2, 0, 0).slope}},
      {"model C", 11, 0, v, sd, modelC(v, sd)},
      {"model C at distance 0: no angle term", 11, 0, v, 0, {v, 0.042 * std::sin(v)}},
      {"a prism constant", 9, 0, v, sd, {v, sd - 0.035}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, so that mode 3 of one model B case does not carry over into the next.
    gAllSites.TotalStation.PrismMode = c.prismMode;
    const Corrected face1 = Correct(c.type, c.zenith, c.slope);
    EXPECT_NEAR(face1.zenith, c.expected.zenith, 1e-12);
    EXPECT_NEAR(face1.slope, c.expected.slope, 1e-12);
    // Face 2 reads the same line of sight as 2 pi - zenith. The models are defined on face 1, so
    // the reading has to be folded, corrected and folded back; the distance must match face 1
    // exactly as corrected there.
    const Corrected face2 = Correct(c.type, kTwoPi - c.zenith, c.slope);
    EXPECT_NEAR(face2.zenith, kTwoPi - c.expected.zenith, 1e-12) << "folded back to face 2";
    EXPECT_NEAR(face2.slope, c.expected.slope, 1e-12);
  }
  // A null distance must pass through as null; adding a correction to it would turn the marker
  // into an apparently real distance.
  const Corrected none = Correct(10, v, kNullValue);
  EXPECT_EQ(none.zenith, v) << "no slope distance: nothing";
  EXPECT_TRUE(IsNullValue(none.slope));
}

TEST_F(TargetsTest, BatteryTypesFromTheSettings) {
  struct Case {
    const char* name;
    const char* section;
    bool loaded;
    std::vector<std::string> names;
    double lithiumNominal, lithiumMinimum;
  };
  // The standard types come first and entries of the file follow. A TypeCount of 0 makes the load
  // fail even though Type1Name is there. "lithium ion" matches the standard entry regardless of
  // case, so it changes the voltages, keeps the standard spelling and adds no name: two entries in
  // the file give four names, not five.
  const std::vector<Case> cases = {
      {"no section", "", false, {"Lithium Ion", "12V Lead Acid", "Nickel Metal Hydride"}, 11.1, 7.5},
      {"TypeCount 0", "TypeCount=0\r\nType1Name=Mine\r\n", false,
       {"Lithium Ion", "12V Lead Acid", "Nickel Metal Hydride"}, 11.1, 7.5},
      {"lower-case lithium ion updates the standard entry",
       "TypeCount=2\r\nType1Name=lithium ion\r\nType1NominalVoltage=11.4\r\nType1MinCutoffVoltage=8.0\r\n"
       "Type2Name=Pack\r\nType2NominalVoltage=14.8\r\nType2MinCutoffVoltage=12\r\n",
       true, {"Lithium Ion", "12V Lead Acid", "Nickel Metal Hydride", "Pack"}, 11.4, 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is written for each case, so the first one loads a section without keys.
    CIniFile& ini = Ini(std::string("[TsExBatteryTypes]\r\n") + c.section);
    EXPECT_EQ(LoadBatteryTypes(ini), c.loaded);
    // The next round opens another file in the same m_ini.
    m_ini.Close();
    std::vector<CString> names;
    ASSERT_TRUE(ListBatteryTypeNames(names));
    std::vector<std::string> utf8;
    for (const CString& name : names) utf8.push_back(name.ToUtf8());
    EXPECT_EQ(utf8, c.names);
    const auto lithium = FindBatteryType(CString(u"LITHIUM ION"));
    ASSERT_TRUE(lithium);
    EXPECT_DOUBLE_EQ(lithium->nominalVoltage, c.lithiumNominal);
    EXPECT_DOUBLE_EQ(lithium->minCutoffVoltage, c.lithiumMinimum);
    // The file gives no picture, so updating a standard type's voltages must leave its picture as
    // it was.
    EXPECT_EQ(lithium->picture, 14271u);
  }
  // From here on the checks use the list left by the last case, the one that added "Pack".
  EXPECT_TRUE(IsCustomBatteryType(CString(u"pack")));
  EXPECT_FALSE(IsCustomBatteryType(CString(u"12V Lead Acid")));
  EXPECT_TRUE(IsStandardBatteryName(CString(u"12v lead acid")));
  // A type that comes from the file has no picture, which is stored as 0.
  EXPECT_EQ(FindBatteryType(CString(u"Pack"))->picture, 0u);
  EXPECT_EQ(FirstStandardBatteryName(), CString(u"Lithium Ion"));
  EXPECT_EQ(StandardBatteryDisplayName(CString(u"Nickel Metal Hydride")), LoadResString(6985));
  // Display names exist for the standard types; for others the result is empty and the caller has
  // to fall back on the stored name.
  EXPECT_TRUE(StandardBatteryDisplayName(CString(u"Pack")).IsEmpty());
  EXPECT_EQ(StandardBatteryType(CString(u"12V Lead Acid")).minCutoffVoltage, 10.5);
}

TEST_F(TargetsTest, BatteryLimitsInMillivoltsOnlyWithCapability26) {
  CIniFile& ini = Ini(
      "[TsExBatteryTypes]\r\nTypeCount=1\r\nType1Name=Half known\r\nType1NominalVoltage=14.8\r\n");
  LoadBatteryTypes(ini);
  // The kind decides the capability: an instrument of kind 0 lacks number 26 and one of kind 3 has
  // it.
  auto* older = MakeCurrent<LimitInstrument>(0);
  EXPECT_FALSE(SetExternalBatteryLimit(11.1, 7.5)) << "without capability 26";
  EXPECT_TRUE(older->limits.empty());
  // The first instrument is dropped before the second becomes current, so `older` is not used
  // after this. The ini file is still open and can be loaded again.
  CTsManager::Reset();
  LoadBatteryTypes(ini);
  auto* newer = MakeCurrent<LimitInstrument>(3);
  EXPECT_TRUE(SetExternalBatteryLimit(11.1, 7.5));
  // The limits are the minimum and the minimum plus 10 and 20 percent of the span up to the
  // nominal voltage. Here the span is 11.1 - 7.5 = 3.6 V, which gives 7500, 7500 + 360 and 7500 +
  // 720 millivolts.
  EXPECT_THAT(newer->limits, ElementsAre(ElementsAre(7500, 7860, 8220)));
  gAllSites.TsExBatteryTypes.SelectedType = CString(u"12v lead acid");
  EXPECT_TRUE(ApplySelectedBatteryType());
  // The steps of 150 mV are a tenth of the 1.5 V between a minimum of 10.5 V and a nominal 12 V.
  // The selected name matches in lower case too.
  EXPECT_THAT(newer->limits.back(), ElementsAre(10500, 10650, 10800));
  gAllSites.TsExBatteryTypes.SelectedType.Empty();
  EXPECT_TRUE(ApplySelectedBatteryType()) << "none selected: the first standard one";
  EXPECT_THAT(newer->limits.back(), ElementsAre(7500, 7860, 8220));
  // The count is taken before the two refused selections, so the last check proves that neither
  // sent anything.
  const std::size_t sent = newer->limits.size();
  // This type has a nominal voltage but no minimum in the file, and the limits need both.
  gAllSites.TsExBatteryTypes.SelectedType = CString(u"Half known");
  EXPECT_FALSE(ApplySelectedBatteryType()) << "a missing voltage is not sent";
  gAllSites.TsExBatteryTypes.SelectedType = CString(u"Not there");
  EXPECT_FALSE(ApplySelectedBatteryType());
  EXPECT_EQ(newer->limits.size(), sent);
}

TEST_F(TargetsTest, ChangedListsRewriteTheirSections) {
  const auto path = marvek::testing::MakeTempSubdir("allsites") / "AllSites.ini";
  std::ofstream(path, std::ios::binary)
      << "[TsExBatteryTypes]\r\nTypeCount=1\r\nType1Name=Old\r\nType1NominalVoltage=12\r\nType1MinCutoffVoltage=10\r\n"
         "SelectedType=Old\r\n[TsCustomTargetTypes]\r\nTypeCount=1\r\nType1Name=T\r\nType1PrismConstant=5\r\n";
  ASSERT_TRUE(LoadAllSitesSettings(CString::FromUtf8(path.string())));
  // Start-up's settings hooks read the lists; here they are read from the open file.
  std::vector<CString> names;
  ListBatteryTypeNames(names);
  // The lists are read from a copy of the file through m_ini, while the changes below are written
  // to the file that LoadAllSitesSettings was given. The lambda is called on the spot to supply
  // the copy's text.
  CIniFile& ini = Ini([&] {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }());
  LoadBatteryTypes(ini);
  LoadCustomTargetTypes(ini);
  m_ini.Close();
  // The list starts as three standard types and "Old". Adding "Pack" makes five and deleting "Old"
  // leaves four, so "Pack", renamed below, ends as entry 4.
  AddBatteryType({CString(u"Pack"), 14.8, 12.0, 0});
  EXPECT_TRUE(DeleteBatteryType(CString(u"old")));
  // A second delete finds nothing and says so.
  EXPECT_FALSE(DeleteBatteryType(CString(u"old")));
  // The last argument is the current name, by which the entry is found. The 99 is a picture that
  // the update must ignore, as the final check shows.
  UpdateBatteryType({CString(u"Pack 2"), 14.4, 11.5, 99}, CString(u"Pack"));
  AddCustomTargetType(CString(u"U"), 7.25);
  DeleteCustomTargetType(CString(u"T"));
  // "u" finds "U" regardless of case. With "T" deleted, the renamed entry moves up to number 1, so
  // the section is left without a gap in its numbering.
  UpdateCustomTargetType(CString(u"u"), CString(u"V"), 8);
  // Read in binary, so the "\r\n" line ends can be compared as they were written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string file = text.str();
  EXPECT_THAT(file, HasSubstr("TypeCount=4\r\n"));
  // Voltages are written with eight decimals, whatever precision they were given in.
  EXPECT_THAT(file, HasSubstr("Type4Name=Pack 2\r\nType4NominalVoltage=14.40000000\r\nType4MinCutoffVoltage=11.50000000\r\n"));
  EXPECT_THAT(file, HasSubstr("SelectedType=Old\r\n")) << "the section's other keys stay";
  EXPECT_THAT(file, HasSubstr("[TsCustomTargetTypes]\r\nTypeCount=1\r\nType1Name=V\r\nType1PrismConstant=8.00000000\r\n"));
  EXPECT_EQ(FindBatteryType(CString(u"Pack 2"))->picture, 0u) << "the picture stays";
}

}  // namespace
