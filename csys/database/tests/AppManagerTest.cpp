#include <gtest/gtest.h>

#include <string>

#include "csys/database/AppManager.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/base/ConverterFormat.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/settings/Registry.h"
#include "platform/ui/WinUser.h"

namespace {

using kartdb_test::ScopedKartdbTexts;

void SetDword(HKEY root, const char16_t* key, const char16_t* name, DWORD value) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(k);
}

void SetText(HKEY root, const char16_t* key, const char16_t* name, std::u16string_view text) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(std::u16string(text).c_str()),
                 static_cast<DWORD>((text.size() + 1) * 2));
  RegCloseKey(k);
}

std::u16string U(const CString& s) { return std::u16string(s.view()); }

class AppManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      RegDeleteTreeW(root, CKARTDBAppManager::kProgramKey);
      RegDeleteTreeW(root, CKARTDBAppManager::kSharedKey);
    }
  }
  ScopedKartdbTexts texts;
  CKARTDBAppManager manager;
};

TEST_F(AppManagerTest, DefaultsBeforeAnySetting) {
  ASSERT_EQ(manager.Init(), 1);
  EXPECT_EQ(manager.AngleConverter().GetUnits(), tAngleConverter::kArcSeconds);
  EXPECT_EQ(manager.AngleConverter().GetLayout(), 2);
  EXPECT_EQ(manager.AngleConverter().GetDecimals(), 15);
  EXPECT_EQ(manager.LatitudeConverter().GetUnits(), tAngleConverter::kLatitude);
  EXPECT_EQ(manager.LongitudeConverter().GetDecimals(), 8);
  EXPECT_EQ(manager.DistanceConverter().GetDecimals(), 15);
  EXPECT_EQ(manager.SecondRealConverter().GetDecimals(), 5);
  EXPECT_EQ(manager.ThirdLengthConverter().GetDecimals(), 6);
  EXPECT_EQ(U(manager.GetAngleUnitLabel()), u"(secs)");
  EXPECT_EQ(U(manager.GetHeightUnitLabel()), u"(m)");
  EXPECT_TRUE(manager.IsComctl32New());
  EXPECT_TRUE(manager.HasFlatToolBars());
  const tConverterFormat* format = tConverter::GetSharedFormat();
  ASSERT_NE(format, nullptr);
  EXPECT_TRUE(format->GetDegreeSymbol() == tWString(u"\u00b0"));
  EXPECT_TRUE(format->GetSouthLetter() == tWString(u"S"));
  EXPECT_TRUE(format->GetSecondsSymbol() == tWString(u"\""));
  EXPECT_TRUE(format->GetPositiveSign() == tWString(u"+"));
}

TEST_F(AppManagerTest, TheLocaleGivesTheSeparators) {
  marvek::SetUserLocale(marvek::MakeLocaleInfo(u",", u"."));
  manager.SetDefaults();
  EXPECT_TRUE(tConverter::GetSharedFormat()->GetDecimalSeparator() == tWString(u","));
  EXPECT_TRUE(tConverter::GetSharedFormat()->GetGroupingSeparator() == tWString(u"."));
  marvek::ResetUserLocale();
}

TEST_F(AppManagerTest, RegistryValuesInRangeAndOutOfIt) {
  struct Case {
    const char16_t* name;
    DWORD value;
    int32_t angleUnits, angleLayout, angleDecimals, latLongLayout, distanceUnits, heightUnits;
    const char16_t* angleLabel;
    const char16_t* heightLabel;
  };
  const Case cases[] = {
      {u"Angle Units", 3, 3, 2, 15, 0, 0, 0, u"(grad)", u"(m)"},
      {u"Angle Units", 7, 7, 2, 15, 0, 0, 0, u"(mils)", u"(m)"},
      {u"Angle Units", 8, 6, 2, 15, 0, 0, 0, u"(secs)", u"(m)"},  // ignored
      {u"Angle Format", 1, 6, 1, 10, 0, 0, 0, u"(secs)", u"(m)"},
      {u"Angle Format", 3, 6, 2, 15, 0, 0, 0, u"(secs)", u"(m)"},
      {u"Lat/Long Format", 2, 6, 2, 15, 2, 0, 0, u"(secs)", u"(m)"},
      {u"Distance Units", 12, 6, 2, 15, 0, 12, 0, u"(secs)", u"(m)"},
      {u"Distance Units", 13, 6, 2, 15, 0, 0, 0, u"(secs)", u"(m)"},  // ignored
      {u"Height Units", 7, 6, 2, 15, 0, 0, 7, u"(secs)", u"(US ft)"},
  };
  for (const Case& c : cases) {
    RegDeleteTreeW(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey);
    SetDword(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey, c.name, c.value);
    CKARTDBAppManager m;
    m.Init();
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) + " " + std::to_string(c.value));
    EXPECT_EQ(m.AngleConverter().GetUnits(), c.angleUnits);
    EXPECT_EQ(m.AngleConverter().GetLayout(), c.angleLayout);
    EXPECT_EQ(m.AngleConverter().GetDecimals(), c.angleDecimals);
    EXPECT_EQ(m.LatitudeConverter().GetLayout(), c.latLongLayout);
    EXPECT_EQ(m.LongitudeConverter().GetLayout(), c.latLongLayout);
    EXPECT_EQ(m.DistanceConverter().GetUnits(), c.distanceUnits);
    EXPECT_EQ(m.HeightConverter().GetUnits(), c.heightUnits);
    EXPECT_EQ(U(m.GetAngleUnitLabel()), c.angleLabel);
    EXPECT_EQ(U(m.GetHeightUnitLabel()), c.heightLabel);
  }
}

TEST_F(AppManagerTest, TheUsersValuesWinAndFlatToolBarsEndOn) {
  SetDword(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kProgramKey, u"FlatToolBars", 0);
  SetDword(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kProgramKey, u"Height Units", 1);
  SetDword(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey, u"Height Units", 2);
  SetText(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kProgramKey, u"Default Font", u"Machine Sans");
  SetText(HKEY_LOCAL_MACHINE, CKARTDBAppManager::kSharedKey, u"CurrentGeoDataDirectory", u"/opt/geodata");
  manager.Init();
  EXPECT_TRUE(manager.HasFlatToolBars());  // 0 under the machine's key only
  EXPECT_EQ(manager.HeightConverter().GetUnits(), 2);
  EXPECT_EQ(U(manager.GetDefaultFontName()), u"Machine Sans");
  EXPECT_EQ(U(manager.GetResourceDirectory()), u"/opt/geodata");
  // Under the user's key the 0 stands.
  SetDword(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey, u"FlatToolBars", 0);
  CKARTDBAppManager again;
  again.Init();
  EXPECT_FALSE(again.HasFlatToolBars());
}

TEST_F(AppManagerTest, TheResourceDirectoryRoundTrips) {
  const std::u16string directory = u"/data/GeoData \u00e9\\";
  ASSERT_TRUE(manager.SetResourceDirectory(CString(directory)));
  CKARTDBAppManager other;
  other.ReadSharedSettings(HKEY_CURRENT_USER);
  EXPECT_EQ(U(other.GetResourceDirectory()), directory);
  char16_t buffer[64] = {};
  uint32_t size = sizeof buffer;
  ASSERT_TRUE(CKARTDBAppManager::ReadRegistryValue(buffer, CKARTDBAppManager::kSharedKey, u"CurrentGeoDataDirectory", size));
  EXPECT_EQ(size, (directory.size() + 1) * 2);
  EXPECT_FALSE(CKARTDBAppManager::ReadRegistryValue(buffer, CKARTDBAppManager::kSharedKey, u"Nothing", size));
}

TEST_F(AppManagerTest, FormatsPersistOnlyUnderAnExistingKey) {
  manager.SetAngleFormat(1, true);
  EXPECT_EQ(manager.AngleConverter().GetDecimals(), 10);
  DWORD value = 0;
  uint32_t size = sizeof value;
  EXPECT_FALSE(CKARTDBAppManager::ReadRegistryValue(&value, CKARTDBAppManager::kProgramKey, u"Angle Format", size));
  SetDword(HKEY_CURRENT_USER, CKARTDBAppManager::kProgramKey, u"Other", 0);
  manager.SetLatLongFormat(2, true);
  EXPECT_EQ(manager.LatitudeConverter().GetDecimals(), 12);
  ASSERT_TRUE(CKARTDBAppManager::ReadRegistryValue(&value, CKARTDBAppManager::kProgramKey, u"Lat/Long Format", size));
  EXPECT_EQ(value, 2u);
}

TEST_F(AppManagerTest, LabelsAndUnits) {
  struct Case {
    const char16_t* label;
    const char16_t* expected;
  };
  const Case cases[] = {{u"Height:", u"Height (ft) :"}, {u"Height", u"Height (ft)"}, {u"", u" (ft)"}};
  for (const Case& c : cases) EXPECT_EQ(U(CKARTDBAppManager::WithUnits(CString(c.label), CString(u"(ft)"))), c.expected);
  for (int index = 0; index < 4; ++index)
    EXPECT_EQ(CKARTDBAppManager::AngleUnitToLabelIndex(CKARTDBAppManager::LabelIndexToAngleUnit(index)), index);
  CString label;
  CKARTDBAppManager::LoadUnitLabel(label, CKARTDBAppManager::kLengthLabelsText, 12);
  EXPECT_EQ(U(label), u"(cm)");
  CKARTDBAppManager::LoadUnitLabel(label, CKARTDBAppManager::kLengthLabelsText, 13);
  EXPECT_EQ(U(label), u"");
  CKARTDBAppManager::LoadUnitLabel(label, CKARTDBAppManager::kAngleLabelsText, 0);
  EXPECT_EQ(U(label), u"(deg)");
}

}  // namespace
