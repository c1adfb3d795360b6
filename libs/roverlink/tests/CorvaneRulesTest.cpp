#include "libs/roverlink/CorvaneRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libs/roverlink/CorvaneMessage.h"
#include "libs/roverlink/tests/CannedReplies.h"

namespace {

using canned::Bytes;

void LoadPage(COptionsBaseMsg& page, const Bytes& data) {
  page.message.packet[1] = 0x4B;
  page.message.packet[2] = static_cast<uint8_t>(data.size());
  if (!data.empty()) std::memcpy(page.message.packet + 3, data.data(), data.size());
  page.valid = true;
}

Bytes Built(CCorvaneMessage& m) {
  m.Finish();
  return Bytes(m.packet + 1, m.packet + 3 + m.DataLength());
}

struct Pages {
  COptionsMsg p0{nullptr};
  CExtOptionsPage1Msg p1{nullptr};
  CExtOptionsPage2Msg p2{nullptr};
  CorvaneOptionPages view() const {
    CorvaneOptionPages v;
    v.page0 = &p0;
    v.page1 = &p1;
    v.page2 = &p2;
    v.model = 10;
    v.firmware = CString(u"00340");
    return v;
  }
};

TEST(CorvaneRules, OptionsWithAndWithoutPageOne) {
  Pages pages;
  LoadPage(pages.p0, canned::Page0());
  LoadPage(pages.p1, canned::Page1());
  LoadPage(pages.p2, canned::Page2());
  // Options 10 and 11 need firmware outside 00100..00400 (the pages' firmware is 00340).
  const bool withPage1[] = {true, true, true, true, true, true, false, true, true, true, false, false, true};
  for (int option = 0; option <= 12; ++option)
    EXPECT_EQ(SupportsOption(pages.view(), option), withPage1[option]) << option;
  pages.p1.valid = false;  // page 1 never received
  for (int option : {4, 10, 11, 12}) EXPECT_FALSE(SupportsOption(pages.view(), option)) << option;
  EXPECT_FALSE(SupportsOption(pages.view(), -1));
  EXPECT_FALSE(SupportsOption(pages.view(), 13));
  auto v = pages.view();
  pages.p1.valid = true;
  v.firmware = CString(u"00410");
  EXPECT_TRUE(SupportsOption(v, 10));
  EXPECT_TRUE(SupportsOption(v, 11));
  v.firmware = CString(u"00100");  // not strictly between
  EXPECT_TRUE(SupportsOption(v, 10));
  v.firmware = CString(u"00226");
  EXPECT_FALSE(SupportsOption(v, 10));
}

TEST(CorvaneRules, ShortPagesReadAsZero) {
  Pages pages;
  const Bytes p0 = canned::Page0();
  LoadPage(pages.p0, Bytes(p0.begin(), p0.begin() + 6));
  EXPECT_EQ(LibraryPort(pages.p0), -1);
  LoadPage(pages.p0, p0);
  EXPECT_EQ(LibraryPort(pages.p0), 2);
  pages.p0.valid = false;
  EXPECT_EQ(LibraryPort(pages.p0), -1);
  LoadPage(pages.p0, Bytes(p0.begin(), p0.begin() + 29));  // inside the count
  EXPECT_FALSE(SupportsOption(pages.view(), 9));
  LoadPage(pages.p0, Bytes(p0.begin(), p0.begin() + 48));  // before byte 48
  for (int option : {1, 5}) EXPECT_FALSE(SupportsOption(pages.view(), option));
  EXPECT_EQ(RateCodeAtOpen(pages.view()), 2);  // no extended pages: class 3
  LoadPage(pages.p0, p0);
  const Bytes p2 = canned::Page2();
  LoadPage(pages.p2, Bytes(p2.begin(), p2.begin() + 43));
  EXPECT_EQ(RateCodeAtOpen(pages.view()), 13);  // class 0
  LoadPage(pages.p2, Bytes(p2.begin(), p2.begin() + 56));
  EXPECT_FALSE(SupportsOption(pages.view(), 5));
  EXPECT_FALSE(SupportsOption(pages.view(), 6));
}

TEST(CorvaneRules, FirmwareTest) {
  const struct {
    const char16_t* firmware;
    const char16_t* version;
    int model;
    bool result;
  } table[] = {
      {u"00340", u"00300", 10, true}, {u"00340", u"00330", 10, true}, {u"00226", u"00300", 10, false},
      {u"", u"00300", 10, true},      {u"00099", u"00300", 10, true}, {u"00099", u"00300", 2, false},
      {u"00099", u"00300", 7, false}, {u"00099", u"00226", 2, true},  {u"00099", u"00300", 4, true},
  };
  for (const auto& row : table)
    EXPECT_EQ(FirmwareAtLeast(CString(row.firmware), CString(row.version), row.model), row.result)
        << row.model;
}

TEST(CorvaneRules, RateCodes) {
  Pages pages;
  LoadPage(pages.p0, canned::Page0());
  const struct {
    uint8_t cls;
    const char16_t* firmware;
    int code, period;
  } table[] = {{5, u"00340", 1, 100}, {5, u"00320", 2, 200}, {4, u"00340", 1, 100}, {1, u"00340", 3, 1000},
               {2, u"00340", 11, 500}, {3, u"00340", 2, 200}, {0, u"00340", 13, 50}};
  for (const auto& row : table) {
    Bytes p2 = canned::Page2();
    p2[43] = row.cls;
    LoadPage(pages.p2, p2);
    auto v = pages.view();
    v.firmware = CString(row.firmware);
    EXPECT_EQ(RateCodeAtOpen(v), row.code) << int(row.cls);
    EXPECT_EQ(RatePeriodMs(RateCodeAtOpen(v)), row.period) << int(row.cls);
  }
}

TEST(CorvaneRules, ModelGroupsAndSiteIds) {
  EXPECT_EQ(ModelGroup(3), 'A');
  EXPECT_EQ(ModelGroup(20), 'B');
  EXPECT_EQ(ModelGroup(4), '4');
  EXPECT_EQ(ModelGroup(26), 'C');
  EXPECT_EQ(ModelClass(25), 2);
  EXPECT_EQ(ModelClass(0), 4);
  const struct {
    const char16_t* text;
    bool valid;
  } ids[] = {{u"Site_2024_north1", true}, {u"????", false}, {u"", false},
             {u"Site_2024_north12", false}, {u"a-b", false}, {u"a b", false}};
  for (const auto& row : ids) EXPECT_EQ(CheckValidSiteId(CString(row.text)), row.valid);
  EXPECT_EQ(MakeValidSiteId(CString(u"North-gate 1")), CString(u"North_gate_1"));
  EXPECT_EQ(MakeValidSiteId(CString(u"abcdefghijklmnopq")), CString(u"abcdefghijklmnop"));
}

TEST(CorvaneRules, GoldenCommands) {
  CCorvaneMessage m(nullptr);
  BuildPortCommand(m, 2, 1, 22, 1, 0, true);
  EXPECT_EQ(Built(m), (Bytes{0x49, 7, 2, 1, 22, 0, 1, 0, 1}));
  BuildPortCommand(m, 2, 1, 22, 1, 0, false);
  EXPECT_EQ(Built(m), (Bytes{0x49, 6, 2, 1, 22, 0, 1, 0}));
  BuildGeneralControls(m, 200, 10);
  EXPECT_EQ(Built(m), (Bytes{0x4F, 16, 0, 200, 10, 1, 112, 250, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  BuildOutputSettings(m, 2, false, 2);
  EXPECT_EQ(Built(m), (Bytes{0x64, 14, 0, 0, 0, 0, 0, 1, 0, 7, 5, 10, 1, 4, 2, 14}));
  BuildOutputSettings(m, 2, true, 1);
  EXPECT_EQ(Built(m), (Bytes{0x64, 42, 0, 0, 0, 0, 0, 1, 0, 7, 5, 10, 1, 1, 1, 1, 7, 5, 10, 1, 1, 1, 2, 7, 5,
                             10, 1, 1, 1, 9, 7, 5, 10, 1, 1, 1, 12, 7, 5, 10, 1, 4, 2, 34}));
  BuildPortOutputOff(m, 3);
  EXPECT_EQ(Built(m), (Bytes{0x64, 14, 0, 0, 0, 0, 0, 1, 0, 7, 5, 10, 2, 0, 1, 0}));
  BuildPortSettings(m, 1, 38400, 2, false);
  EXPECT_EQ(Built(m), (Bytes{0x48, 10, 1, 0, 0, 0x96, 0, 8, 2, 1, 0, 0}));
  BuildPowerOff(m);
  EXPECT_EQ(Built(m), (Bytes{0x5A, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CorvaneRules, TrackingCommand) {
  const struct {
    int cls;
    bool supported, on, b8, b9;
    const char16_t* firmware;
    Bytes data;
  } table[] = {
      {2, false, true, false, false, u"00340", {0x0E, 0, 0}},
      {2, true, true, false, false, u"00340", {0x8E, 3, 0}},
      {2, true, false, true, false, u"00340", {0x4E, 0, 0}},
      {2, true, true, false, true, u"00340", {0x84, 3, 0}},
      {2, true, true, false, true, u"00210", {0x8E, 3, 0}},
      {2, false, false, false, true, u"00099", {0x04, 0, 0}},
      {1, true, true, true, false, u"00340", {0xC0, 3, 0}},
  };
  for (const auto& row : table) {
    CorvaneTrackingInputs in;
    in.correctionClass = row.cls;
    in.glonassSupported = row.supported;
    in.glonassOn = row.on;
    in.page1Byte8Bit5 = row.b8;
    in.page1Byte9Bit5 = row.b9;
    in.firmware = CString(row.firmware);
    CCorvaneMessage m(nullptr);
    BuildTrackingCommand(m, in);
    Bytes expected = {0x53, 3};
    expected.insert(expected.end(), row.data.begin(), row.data.end());
    EXPECT_EQ(Built(m), expected) << row.cls << row.supported << row.on << row.b8 << row.b9;
  }
}

}  // namespace
