/*
 * Checks the antenna list read from an INI file, the parsing of a measure method's value, the
 * antenna codes and records, and the driver's operations that rest on them. List tests write a
 * file into a fresh folder, load it and look at the entries, while the driver's tests go through
 * the receiver and look at the filled record, the error number or the bytes sent. The list is
 * reached through free functions and outlives a test, so both fixtures empty it when they end.
 * List functions take a position in the list, whereas the driver's take the antenna's Type number.
 */
#include "libs/roverlink/Antennas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libs/roverlink/Corvane.h"
#include "libs/roverlink/CorvaneRules.h"
#include "libs/roverlink/RtkRecords.h"
#include "libs/roverlink/tests/CorvaneFixture.h"
#include "platform/testing/TestSupport.h"

namespace {

// Writes "Antenna.ini" into a fresh folder and loads the list from it.
bool LoadFile(const std::string& ini) {
  const auto folder = marvek::testing::MakeTempSubdir("antennas");
  marvek::testing::WriteFile(folder / "Antenna.ini", ini);
  // The loader is given the folder with its closing slash, not the file's name.
  return LoadAntennaList(CString(folder.string() + "/"));
}

// The list is emptied again when the test ends.
class AntennaListTest : public ::testing::Test {
 protected:
  void TearDown() override { AntennaListCleanUp(); }
  bool Load(const std::string& ini) { return LoadFile(ini); }
};

// Each entry serves a case. The names of Ant1 and Ant2 end at the comma and at the second equals
// sign, and the rest is dropped. Base Tripod has a slant method before two vertical ones, which
// the mount offset test needs, and Mast has no CharCode. The Type numbers differ from the list
// positions, so a mix-up of the two shows.
const char* const kThreeAntennas =
    "[Marvek]\r\n"
    "Ant1=Rover Pole,extra\r\n"
    "Ant2=Base Tripod=x\r\n"
    "Ant3=Mast\r\n"
    "[Rover Pole]\r\n"
    "MeasMethod0=0.0,0.0625,0,\"Bottom of mount\"\r\n"
    "MeasMethod1=0.12,0.08,0,\"Edge of bumper\"\r\n"
    "CharCode=K4\r\n"
    "Type=7\r\n"
    "[Base Tripod]\r\n"
    "MeasMethod0=0.15,0.02,1,\"Notch\"\r\n"
    "MeasMethod1=0,0.1,0,\"Mount\"\r\n"
    "MeasMethod2=0,0.3,0,\"Second mount\"\r\n"
    "CharCode=G1\r\n"
    "Type=12\r\n"
    "[Mast]\r\n"
    "MeasMethod0=0,0,0,\"Mark\"\r\n"
    "Type=20\r\n";

// The load reports failure, yet the manual antenna stands at position 0, so that position can be
// used without a file.
TEST_F(AntennaListTest, WithoutTheFileOnlyTheManualAntennaIsKnown) {
  EXPECT_FALSE(LoadAntennaList(CString(marvek::testing::MakeTempSubdir("none").string() + "/")));
  ASSERT_EQ(AntennaList().size(), 1u);
  EXPECT_EQ(AntennaName(0), CString(u"Manual"));
  EXPECT_EQ(AntennaList()[0].characterCode, CString(u"E"));
  const struct {
    int index;
    const char16_t* name;
  } rows[] = {{0, u"Bottom of antenna mount"}, {1, u"Slant measure mark"}, {5, u"Bottom of antenna mount"},
              {-1, u"Bottom of antenna mount"}, {2, u"Bottom of antenna mount"}};
  // For the manual antenna a method index outside its two methods, negative ones included, gives
  // the first method's name. An antenna position outside the list gives an empty text instead.
  for (const auto& row : rows) EXPECT_EQ(MeasureMethodName(0, row.index), CString(row.name)) << row.index;
  EXPECT_EQ(MeasureMethodName(99, 0), CString());
  EXPECT_EQ(AntennaName(99), CString());
}

TEST_F(AntennaListTest, FileAntennasFollowTheManualOne) {
  ASSERT_TRUE(Load(kThreeAntennas));
  const auto& list = AntennaList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1].name, CString(u"Rover Pole"));
  EXPECT_EQ(list[2].name, CString(u"Base Tripod"));
  EXPECT_EQ(list[3].name, CString(u"Mast"));
  EXPECT_EQ(list[1].characterCode, CString(u"K4"));
  EXPECT_EQ(list[1].type, 7);
  EXPECT_EQ(list[3].characterCode, CString());  // no CharCode key
  ASSERT_EQ(list[2].methods.size(), 3u);
  EXPECT_EQ(list[2].methods[0].name, CString(u"Notch"));
  EXPECT_DOUBLE_EQ(list[2].methods[0].horizontalOffset, 0.15);
  EXPECT_EQ(list[2].methods[1].horizontalOffset, kRtkNull);  // 0 means a vertical method
  EXPECT_DOUBLE_EQ(list[2].methods[1].verticalOffset, 0.1);
  EXPECT_EQ(list[2].methods[1].spare1, kRtkNull);
  // Names match whole and without regard to case. The result points at the list's own entry, so it
  // must not be kept past the list's clean-up.
  EXPECT_EQ(FindAntennaByName(CString(u"base TRIPOD")), &list[2]);
  EXPECT_EQ(FindAntennaByName(CString(u"Tripod")), nullptr);
  EXPECT_EQ(FindAntennaByType(20), &list[3]);
}

// Entries are read from Ant1 upwards without gaps, and a name without a section of its own ends
// the list too. In the first row Ant3 is lost although Mast is a known section, which leaves
// Manual and one Mast. An early end is not an error: the load still succeeds.
TEST_F(AntennaListTest, TheListEndsAtTheFirstMissingOrUnknownKey) {
  const struct {
    std::string marvek;
    size_t antennas;
  } rows[] = {
      {"Ant1=Mast\r\nAnt2=Unknown Ext\r\nAnt3=Mast\r\n", 2},
      {"Ant1=Mast\r\nAnt3=Mast\r\n", 2},
      {"Ant2=Mast\r\n", 1},
  };
  for (const auto& row : rows) {
    EXPECT_TRUE(Load("[Marvek]\r\n" + row.marvek + "[Mast]\r\nMeasMethod0=0,0,0,\"Mark\"\r\n")) << row.marvek;
    EXPECT_EQ(AntennaList().size(), row.antennas) << row.marvek;
  }
}

// The names are all listed before any section is read, so a fault in the first section leaves the
// second antenna in the list but without methods. An antenna with no methods must therefore be
// expected after a failed load.
TEST_F(AntennaListTest, ReadingStopsAtAMalformedValueOrAnAntennaWithoutMethods) {
  const std::string head = "[Marvek]\r\nAnt1=First\r\nAnt2=Second\r\n[First]\r\n";
  // A malformed second method: the first method stays, the second antenna is listed but not read.
  EXPECT_FALSE(Load(head + "MeasMethod0=0,0.1,0,\"A\"\r\nMeasMethod1=0,x,0,\"B\"\r\nCharCode=K4\r\n"
                           "[Second]\r\nMeasMethod0=0,0,0,\"C\"\r\nCharCode=G1\r\n"));
  ASSERT_EQ(AntennaList().size(), 3u);
  EXPECT_EQ(AntennaList()[1].methods.size(), 1u);
  // The character code is read after the methods, so the entry keeps the code it started with.
  // That differs from a section read to its end without a CharCode key, whose code becomes empty.
  EXPECT_EQ(AntennaList()[1].characterCode, CString(u"E"));  // never reached
  EXPECT_TRUE(AntennaList()[2].methods.empty());
  // An antenna without methods.
  EXPECT_FALSE(Load(head + "CharCode=K4\r\n[Second]\r\nMeasMethod0=0,0,0,\"C\"\r\n"));
  EXPECT_TRUE(AntennaList()[1].methods.empty());
  EXPECT_TRUE(AntennaList()[2].methods.empty());
}

// A value needs three numbers, each followed by a separator, either a comma or an equals sign. The
// name after them may be empty or missing, so "0.1,0.2,0," passes and "0.1,0.2,0" does not. Quotes
// keep a comma inside the name, and what follows the closing quote is ignored.
TEST(MeasureMethodValue, ParsesOrRefuses) {
  const struct {
    const char16_t* value;
    bool ok;
    double horizontal;
    double vertical;
    const char16_t* name;
  } rows[] = {
      {u"0.12,0.08,0,\"Edge of bumper\"", true, 0.12, 0.08, u"Edge of bumper"},
      {u"0,0.0625,3,\"Bottom\"", true, kRtkNull, 0.0625, u"Bottom"},
      {u"0.1=0.2=0=\"Eq\"", true, 0.1, 0.2, u"Eq"},
      {u" 0.1 , -0.2 ,1e-3,\"Blanks\"", true, 0.1, -0.2, u"Blanks"},
      {u"0.1,0.2,0,\"a,b\"=tail", true, 0.1, 0.2, u"a,b"},
      {u"0.1,0.2,0,\"\"", true, 0.1, 0.2, u""},
      {u"0.1,0.2,0,", true, 0.1, 0.2, u""},
      {u"0.1,0.2,0", false, 0, 0, u""},
      {u"0.1,0.2", false, 0, 0, u""},
      {u"", false, 0, 0, u""},
      {u"x,0.2,0,\"N\"", false, 0, 0, u""},
      {u"0.1,,0,\"N\"", false, 0, 0, u""},
      {u"0.1,0.2m,0,\"N\"", false, 0, 0, u""},
  };
  for (const auto& row : rows) {
    CAntennaMeasure m;
    ASSERT_EQ(ParseMeasureMethod(CString(row.value), &m), row.ok) << CString(row.value).ToUtf8();
    if (!row.ok) continue;
    // A horizontal offset of 0 is turned into the null value, which marks a vertical method; the
    // row with 0 and 0.0625 expects this.
    EXPECT_EQ(m.horizontalOffset, row.horizontal) << CString(row.value).ToUtf8();
    EXPECT_EQ(m.verticalOffset, row.vertical);
    EXPECT_EQ(m.name, CString(row.name));
    // The third number has to parse, but it is not kept here: the field stays null even for the
    // rows that give 3 or 1e-3.
    EXPECT_EQ(m.spare2, kRtkNull);
  }
}

// Codes are compared with case and blanks as they stand, and 0 means no number is known. The
// manual antenna's code E is among those without one.
TEST(AntennaNumbers, CodesMatchExactly) {
  const struct {
    const char16_t* code;
    int number;
  } rows[] = {{u"EC", 3},   {u"K4", 97},  {u"MK", 249}, {u"I6", 199}, {u"IL", 21}, {u"GS", 185},
              {u"k4", 0},   {u"K4 ", 0},  {u"", 0},     {u"E", 0},    {u"XX", 0}};
  for (const auto& row : rows) EXPECT_EQ(AntennaNumberForCode(CString(row.code)), row.number) << CString(row.code).ToUtf8();
}

// The height error belongs to the record copied into: the source's 16 does not replace the
// target's 19, while the other fields come over.
TEST(AntennaRecord, CopyKeepsTheTargetsHeightError) {
  RTK_ANTENNA source;
  InitAntennaRecord(&source);
  SetRecordText(source.text1, 20, CString(u"job"));
  source.measuredHeight = 1.8;
  source.heightError = 16;
  RTK_ANTENNA target;
  InitAntennaRecord(&target);
  target.heightError = 19;
  CopyAntennaRecord(&target, source);
  EXPECT_EQ(RecordText(target.text1, 20), CString(u"job"));
  EXPECT_EQ(target.measuredHeight, 1.8);
  EXPECT_EQ(target.heightError, 19);
}

// ---- the driver's antenna operations ----

class CorvaneAntennaTest : public CorvaneFixture {
 protected:
  // The fixture's own teardown runs first, while the list is still filled.
  void TearDown() override {
    CorvaneFixture::TearDown();
    AntennaListCleanUp();
  }
  bool Load(const std::string& ini) { return LoadFile(ini); }
  RTK_ANTENNA Record(int type, int method, double height) {
    RTK_ANTENNA r;
    // The record is initialised before its three fields are set, so the fields a test does not
    // mention hold defined values when records are compared.
    InitAntennaRecord(&r);
    r.antennaType = type;
    r.methodIndex = method;
    r.measuredHeight = height;
    return r;
  }
};

// The mount offset comes from the antenna's first method without a horizontal offset, whichever
// method the record asks for. Notch has 0.15 and is passed over, so Mount gives 0.1.
TEST_F(CorvaneAntennaTest, ParametersComeFromTheListAndMountFromTheFirstVerticalMethod) {
  ASSERT_TRUE(Load(kThreeAntennas));
  RTK_ANTENNA r = Record(12, 0, 1.5);
  SetRecordText(r.text2, 50, CString(u"kept"));
  ASSERT_TRUE(receiver_->GetAntennaParameters(&r));
  EXPECT_EQ(RecordText(r.methodName, 120), CString(u"Notch"));
  EXPECT_EQ(r.horizontalOffset, 0.15);
  EXPECT_EQ(r.verticalOffset, 0.02);
  EXPECT_EQ(RecordText(r.characterCode, 10), CString(u"G1"));
  EXPECT_EQ(r.listedType, 12);
  EXPECT_EQ(r.mountOffset, 0.1);  // "Mount", not "Second mount"
  EXPECT_EQ(RecordText(r.text2, 50), CString(u"kept"));

  // Base Tripod has methods 0 to 2, so 3 is one past the last. The driver refuses it and leaves
  // the record untouched, rather than falling back to the first method.
  RTK_ANTENNA outside = Record(12, 3, 1.5);
  const RTK_ANTENNA before = outside;
  EXPECT_FALSE(receiver_->GetAntennaParameters(&outside));
  EXPECT_EQ(std::memcmp(&outside, &before, sizeof before), 0);

  // The lookup by name replaces the record's type, 0 becoming 7, but keeps its method index, so
  // index 1 picks the second method.
  RTK_ANTENNA byName = Record(0, 1, 1.5);
  ASSERT_TRUE(receiver_->FindAntennaFromName(CString(u"rover pole"), &byName));
  EXPECT_EQ(byName.antennaType, 7);
  EXPECT_EQ(RecordText(byName.methodName, 120), CString(u"Edge of bumper"));
  EXPECT_FALSE(receiver_->FindAntennaFromName(CString(u"Nothing"), &byName));
  EXPECT_EQ(receiver_->GetAntennaName(20), CString(u"Mast"));
  EXPECT_EQ(receiver_->GetMeasureMethodName(7, 1), CString(u"Edge of bumper"));
}

// A record's text field keeps its last place for the closing zero: 120 places hold 119 characters
// of the 150, and 10 hold 9 of the 14.
TEST_F(CorvaneAntennaTest, LongTextsAreCutToTheirFields) {
  const std::string longName(150, 'n');
  ASSERT_TRUE(Load("[Marvek]\r\nAnt1=Long\r\n[Long]\r\nMeasMethod0=0,0,0,\"" + longName +
                   "\"\r\nCharCode=ABCDEFGHIJKLMN\r\nType=3\r\n"));
  RTK_ANTENNA r = Record(3, 0, 1.0);
  ASSERT_TRUE(receiver_->GetAntennaParameters(&r));
  EXPECT_EQ(RecordText(r.methodName, 120), CString(std::string(119, 'n')));
  EXPECT_EQ(r.methodName[119], 0);
  EXPECT_EQ(RecordText(r.characterCode, 10), CString(u"ABCDEFGHI"));
  EXPECT_EQ(r.characterCode[9], 0);
}

// A null height is refused with error 20. Asking for the antenna before one was accepted fails
// too, so a caller must check the result before using the record.
TEST_F(CorvaneAntennaTest, RoverAntennaNeedsAValidHeight) {
  RTK_ANTENNA out;
  InitAntennaRecord(&out);
  EXPECT_FALSE(receiver_->GetRoverAntenna(&out));  // none set yet
  EXPECT_FALSE(receiver_->SetRoverAntenna(Record(0, 0, kRtkNull)));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 20);
  RTK_ANTENNA good = Record(0, 0, 1.25);
  good.heightError = 18;
  ASSERT_TRUE(receiver_->SetRoverAntenna(good));
  // The stored record has 18 here; reading it back leaves the caller's 16, by the same rule as
  // copying a record.
  out.heightError = 16;
  ASSERT_TRUE(receiver_->GetRoverAntenna(&out));
  EXPECT_EQ(out.measuredHeight, 1.25);
  EXPECT_EQ(out.heightError, 16);
}

TEST_F(CorvaneAntennaTest, AntennaCommandCarriesTheCodeAndEightBlanks) {
  Open();
  RTK_ANTENNA r = Record(0, 0, 1.0);
  SetRecordText(r.characterCode, 10, CString(u"K4"));
  ASSERT_TRUE(receiver_->SetReceiverAntenna(r));
  // Eight blanks are added whatever the code's length; the text is not padded to a width. K4 makes
  // ten bytes and an empty code eight.
  SetRecordText(r.characterCode, 10, CString());
  ASSERT_TRUE(receiver_->SetReceiverAntenna(r));
  const auto sent = Sent(uint8_t{0x1B});
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{'K', '4', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(sent[1], std::vector<uint8_t>(8, ' '));
  EXPECT_EQ(receiver_->UseCount(), 0);
}

// For this model group the call succeeds without sending, so success does not prove that a command
// went out. The code is filled in, so its absence cannot be the reason for the silence.
TEST_F(CorvaneAntennaTest, GroupAReceiversTakeNoAntennaCommand) {
  Open("00340", "G220 II ");
  ASSERT_EQ(ModelGroup(receiver_->GetModelCode()), 'A');
  RTK_ANTENNA r = Record(0, 0, 1.0);
  SetRecordText(r.characterCode, 10, CString(u"K4"));
  EXPECT_TRUE(receiver_->SetReceiverAntenna(r));
  EXPECT_TRUE(Sent(uint8_t{0x1B}).empty());
}

TEST_F(CorvaneAntennaTest, AntennaCommandWithoutAPortFailsWithError3) {
  // The port is not opened beforehand, so the command has to open it itself and meets the refusal
  // there.
  connection_->failOpen = true;
  EXPECT_FALSE(receiver_->SetReceiverAntenna(Record(0, 0, 1.0)));
  EXPECT_EQ(receiver_->GetLastReceiverError(), 3);
}

}  // namespace
