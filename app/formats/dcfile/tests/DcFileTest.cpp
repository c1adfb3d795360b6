// The fixed-width job file: the line of every record against the layouts as the generator script
// writes them, the number and text fields, the record key, line framing and lines that are short
// or damaged.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/formats/dcfile/tests/DcRecordSamples.h"
#include "common/values/NullValue.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::TempDir;

// Keyed by the text before the first tab, so a label printed twice leaves one entry and shows up
// as a size mismatch in the caller. A failing script is reported with its output through EXPECT,
// which does not stop the function: it still returns whatever lines it could split.
std::map<std::string, std::string> ScriptLines() {
  const std::string command =
      "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts" / "dc_record_lines.py").string() + "'";
  int status = -1;
  const std::string output = marvek::testing::RunCommand(command, status);
  EXPECT_EQ(status, 0) << output;
  std::map<std::string, std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // A line without a tab is skipped. Everything after the first tab is kept, trailing blanks
    // included, because those blanks are columns of a fixed-width record.
    const auto tab = line.find('\t');
    if (tab != std::string::npos) lines[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return lines;
}

CString PathText(const std::filesystem::path& path) { return CString(path.string()); }

// Binary mode keeps CR LF as two bytes on every platform, which the framing test depends on. A
// file that cannot be opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DcRecords, EveryWriterMatchesTheLayoutByteForByte) {
  const auto expected = ScriptLines();
  const auto samples = dc_test::Samples();
  // Equal sizes together with a match for each sample mean that neither side has a record the
  // other lacks. This holds only while the sample labels are distinct, as the map keys are.
  ASSERT_EQ(expected.size(), samples.size());
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.label);
    const auto it = expected.find(sample.label);
    ASSERT_NE(it, expected.end());
    EXPECT_EQ(sample.format().ToUtf8(), it->second);
  }
}

TEST(DcRecords, EveryRecordReadsBackAsItWasWritten) {
  for (const auto& sample : dc_test::Samples()) {
    SCOPED_TRACE(sample.label);
    const CString line = sample.format();
    // Lines are compared, not field values: a text or number cut to its field does not come back
    // as it was set, but formatting what was read must give the same columns again.
    EXPECT_EQ(sample.reformat(line), line);
  }
}

TEST(DcRecords, ParseTakesTypeFieldsAndTheHeaderGroup) {
  CDcHeaderRecord header;
  // The blank 16-column tag reads as an empty string. The number starts in column 21, the date
  // fills columns 25 to 40, and the six codes 2, 3, 1, 1, 2, 2 take one column each from 41 to 46.
  CDcFile::Parse(CString(u"00XY                12  06-30-2024 14:05231122"), header);
  EXPECT_EQ(header.type, 0);
  EXPECT_EQ(header.group, CString(u"XY"));
  EXPECT_EQ(header.programTag, CString());
  EXPECT_EQ(header.number, 12);
  EXPECT_EQ(header.dateTime, CString(u"06-30-2024 14:05"));
  EXPECT_EQ(header.angleUnit, 2);
  EXPECT_EQ(header.distanceUnit, 3);
  EXPECT_EQ(header.code3, 1);
  EXPECT_EQ(header.code4, 1);
  EXPECT_EQ(header.code5, 2);
  EXPECT_EQ(header.code6, 2);

  // Any other group keeps the record's own; the type comes from the line ("D4" read as "78").
  CDcOrientationRecord orientation;
  // The lower-case d4 is read as 13 * 36 + 4 = 472 and replaces the type the record was created
  // with. The group dl on the line is not taken over: the header record takes its group from the
  // line, this one stays NM.
  CDcFile::Parse(CString(u"d4dl15"), orientation);
  EXPECT_EQ(orientation.type, kDcOrientationD4);
  EXPECT_EQ(orientation.group, CString(u"NM"));
  EXPECT_EQ(orientation.azimuthOrigin, 1);
  EXPECT_EQ(orientation.gridDirection, 5);

  CDcProjectionOptionsRecord options;
  // Text after the last column of the layout must not disturb the fields in front of it.
  CString line = CDcFile::Format(options);
  line.Append(u"  lost  ");
  CDcFile::Parse(line, options);
  EXPECT_EQ(options.code, u'1');
  EXPECT_EQ(options.values.scaleFactor, 0.0);
}

TEST(DcRecords, HeaderCodesReadByValueAndMissingColumnsReadZero) {
  // Three outcomes are told apart for each code: a known digit gives its value, any other
  // character that is present gives the default of that code (1, 1, 3, 2, 1, 1 from left to
  // right), and a column past the end of the line gives 0.
  struct Case {
    const char16_t* digits;
    int angle, distance, code3, code4, code5, code6;
  } cases[] = {
      {u"111111", 1, 1, 1, 1, 1, 1},  // what the program writes
      {u"222222", 2, 2, 2, 2, 2, 2},
      {u"33XXXX", 3, 3, 3, 2, 1, 1},  // other characters: degrees, metres and each code's default
      {u"9 0 9 ", 1, 1, 3, 2, 1, 1},
      {u"2", 2, 0, 0, 0, 0, 0},  // the line ends after column 41
      {u"", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.digits).ToUtf8());
    CDcHeaderRecord written;
    written.dateTime = u"06-30-2024 14:05";
    // The first 40 columns hold type, group, tag, number and date, so the first character of
    // digits lands in column 41, the angle code, and six characters reach column 46.
    CString line = CDcFile::Format(written).Left(40);
    line.Append(c.digits);
    CDcHeaderRecord header;
    CDcFile::Parse(line, header);
    EXPECT_EQ(header.angleUnit, c.angle);
    EXPECT_EQ(header.distanceUnit, c.distance);
    EXPECT_EQ(header.code3, c.code3);
    EXPECT_EQ(header.code4, c.code4);
    EXPECT_EQ(header.code5, c.code5);
    EXPECT_EQ(header.code6, c.code6);
  }
}

TEST(DcFields, NumbersAreWrittenRightJustifiedCutAndNullAsBlanks) {
  // A number too long for 16 columns loses its tail without rounding: 12345678.123456789 has 18
  // characters and ends in 4567, where rounding to the same width would give 4568. The value
  // -99900000.0 is an ordinary number here and not a null.
  struct Case {
    double value;
    int decimals;
    const char16_t* field;
  } cases[] = {
      {kNullValue, 5, u"                "},
      {-9.99e27, 9, u"                "},
      {-1e30, 9, u"                "},  // below the null value
      {12345678.123456789, 9, u"12345678.1234567"},
      {0.5, 5, u"         0.50000"},
      {-3.0, 9, u"    -3.000000000"},
      {298.2572229328697, 10, u"  298.2572229329"},
      {-99900000.0, 5, u" -99900000.00000"},
      {1e20, 5, u"1000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const CString printed = FormatDcNumber(c.value, c.decimals);
    // Must stop the test on failure, since the padding below is built from 16 minus this length
    // and a longer text would make that count negative.
    ASSERT_LE(printed.GetLength(), 16);
    EXPECT_EQ(CString(u' ', 16 - printed.GetLength()) + printed, CString(c.field));
  }
  // Null gives a single blank, not a full field, which is why the loop above pads before it
  // compares.
  EXPECT_EQ(FormatDcNumber(kNullValue, 5), CString(u" "));
}

TEST(DcFields, NumbersAreReadBlankAsNullAndOtherwiseAsFarAsTheyGo) {
  // Reading stops at the first character that cannot continue the number, so 1,5 gives 1.0 and
  // 1.5e2xyz gives 150.0. A field with text but no number gives 0.0; null is kept for fields that
  // are empty or hold only white space.
  struct Case {
    const char16_t* field;
    double value;
  } cases[] = {
      {u"", kNullValue},           {u"                ", kNullValue}, {u" \t\r\n", kNullValue},
      {u"   12.5", 12.5},          {u"-0.25   ", -0.25},              {u"1.5e2xyz", 150.0},
      {u"abc", 0.0},               {u"1,5", 1.0},                     {u"   +7", 7.0},
      {u"-99900000.00000", -99900000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.field).ToUtf8());
    EXPECT_EQ(ParseDcNumber(CString(c.field)), c.value);
    // The blank test and the parser must agree: a field counts as blank exactly when it reads as
    // null, so abc is not blank although it has no number.
    EXPECT_EQ(IsBlankDcField(CString(c.field)), c.value == kNullValue);
  }
}

TEST(DcFields, NumbersUseThePointWhateverTheLocale) {
  // Copied into a string because the text setlocale returns may be overwritten by the next call,
  // and the loop below makes several.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  bool commaLocale = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      commaLocale = true;
      break;
    }
  }
  // These are EXPECT checks so that a failure still reaches the line that restores the locale. The
  // locale belongs to the whole process, and later tests would otherwise run with a decimal comma.
  EXPECT_EQ(FormatDcNumber(1234.5, 5), CString(u"      1234.50000"));
  EXPECT_EQ(ParseDcNumber(CString(u"      1234.50000")), 1234.5);
  std::setlocale(LC_ALL, previous.c_str());
  // Without a decimal-comma locale on the machine this checks the C locale only.
  (void)commaLocale;
}

// The value is first digit * 36 + second digit, with letters counting from 10 in either case: B1
// is 11 * 36 + 1 = 397 and zz is 35 * 36 + 35 = 1295. Reading ends at the first character that is
// no digit, so 7# gives 7 and not 252, while a leading blank, sign or # gives 0.
TEST(DcFile, RecordTypeIsBase36OfTheFirstTwoCharacters) {
  struct Case {
    const char16_t* line;
    int type;
  } cases[] = {
      {u"00NM", 0},  {u"10NM", 36},  {u"13NM", 39},  {u"49KI", 153}, {u"50KI", 180}, {u"57NM", 187},
      {u"64KI", 220}, {u"65KI", 221}, {u"66TP", 222}, {u"69KI", 225}, {u"74KI", 256}, {u"78NM", 260},
      {u"81KI", 289}, {u"B1CB", 397}, {u"C8KI", 440}, {u"D0KI", 468}, {u"D4NM", 472}, {u"D5KI", 473},
      {u"D8KI", 476}, {u"d0KI", 468}, {u"d4", 472},   {u"zz", 1295},  {u"#4KI", 0},   {u" 4KI", 0},
      {u"-4", 0},    {u"7", 7},      {u"7#", 7},      {u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.line).ToUtf8());
    EXPECT_EQ(CDcFile::GetRecordType(CString(c.line)), c.type);
  }
}

// The group is columns 3 and 4, compared with case. DL alone stands in the type columns and does
// not count, whereas 6 DL counts although its type is damaged. A line with dl, like the
// orientation line parsed above, is therefore still read.
TEST(DcFile, OnlyAnExactDlGroupIsPassedOver) {
  struct Case {
    const char16_t* line;
    bool passedOver;
  } cases[] = {
      {u"64DL3", true}, {u"00DL", true}, {u"64dl3", false}, {u"64Dl", false}, {u"64D", false},
      {u"DL", false},   {u"64KI", false}, {u"", false},      {u"6 DL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.line).ToUtf8());
    EXPECT_EQ(CDcFile::HasDlGroup(CString(c.line)), c.passedOver);
  }
}

TEST(DcFile, WritesCrLfLinesAndReadsLfAndCrLfAlike) {
  const auto path = TempDir() / "site.dc";
  CDcEllipsoidRecord ellipsoid;
  ellipsoid.semiMajorAxis = 6378137.0;
  CDcOrientationRecord orientation;
  {
    // The inner block ends the life of the file object before the bytes are read back, and Close
    // is checked because buffered output may fail only there.
    CDcFile file;
    ASSERT_TRUE(file.Create(PathText(path)));
    EXPECT_TRUE(file.Write(ellipsoid));
    EXPECT_TRUE(file.Write(orientation));
    EXPECT_TRUE(file.Close());
  }
  const std::string ellipsoidLine = CDcFile::Format(ellipsoid).ToUtf8();
  EXPECT_EQ(ReadBytes(path), ellipsoidLine + "\r\n78NM11\r\n");

  // Another writer's file, LF and CR LF mixed: appended to and read from the start.
  std::ofstream(path, std::ios::binary) << ellipsoidLine << "\n78NM11\r\n\r\n13NM a note\n";
  CDcFile file;
  // The append goes behind lines that end in LF and CR LF alike, and must not alter them.
  ASSERT_TRUE(file.OpenForAppend(PathText(path)));
  CDcNoteRecord note;
  note.text = u"appended";
  EXPECT_TRUE(file.Write(note));
  // Writing left the position at the end of the file, so reading has to be moved back to the first
  // line.
  ASSERT_TRUE(file.SeekToBegin());
  std::vector<CString> lines;
  // ReadLine has to return true for the empty third line, or the loop would stop after two. The CR
  // LF behind the last record must not yield a sixth line.
  for (CString line; file.ReadLine(line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].ToUtf8(), ellipsoidLine);
  EXPECT_EQ(lines[1], CString(u"78NM11"));
  EXPECT_EQ(lines[2], CString());
  EXPECT_EQ(lines[3], CString(u"13NM a note"));
  // The note is padded with blanks to its full 64 columns, so this also shows that reading strips
  // the line end but not trailing blanks.
  EXPECT_EQ(lines[4], CDcFile::Format(note));
}

TEST(DcFile, OpenFailuresAndWriteFailuresAreReported) {
  CDcFile missing;
  // Opening for append does not create the file; only Create does.
  EXPECT_FALSE(missing.OpenForAppend(PathText(TempDir() / "absent.dc")));

  marvek::FaultInjectingFileOps ops;
  // Declared after ops and before file, so destruction runs in the opposite order and the file
  // object goes while the injected operations still exist.
  marvek::ScopedFileOps scope(ops);
  CDcFile file;
  ASSERT_TRUE(file.Create(PathText(TempDir() / "full.dc")));
  ops.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
  EXPECT_FALSE(file.Write(CDcShiftGridRecord()));
  ops.Clear();
  // Close reports failure although the fault has been cleared, so an earlier failed write is not
  // forgotten and a caller that checks only Close still learns that the file is incomplete.
  EXPECT_FALSE(file.Close());
}

// Texts longer than their field are cut, so every later field keeps its columns.
TEST(DcRecords, OverlongTextsNeverShiftTheFieldsAfterThem) {
  // Longer than the 60 columns of the note text, the widest text field in these records, so each
  // text below has to be cut.
  const CString longText(u'W', 70);
  auto expectLine = [](const CString& line, int length) { EXPECT_EQ(line.GetLength(), length) << line.ToUtf8(); };
  {
    CDcHeaderRecord r;
    r.programTag = r.dateTime = longText;
    // Both values differ from the fallback 1. If the texts ran one column too far, a W would stand
    // in column 41 and the angle unit would read 1. The length is 4 + 16 + 4 + 16 + 6 = 46.
    r.angleUnit = 3;
    r.distanceUnit = 2;
    const CString line = CDcFile::Format(r);
    expectLine(line, 46);
    CDcHeaderRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.programTag, longText.Left(16));
    EXPECT_EQ(back.dateTime, longText.Left(16));
    EXPECT_EQ(back.angleUnit, 3);
    EXPECT_EQ(back.distanceUnit, 2);
  }
  {
    CDcJobRecord r;
    r.jobName = longText;
    // A new job record writes the digits 121111, so a 7 can only come from this assignment. The
    // name takes 16 columns, which gives 4 + 16 + 6 = 26.
    r.values[3] = 7;
    const CString line = CDcFile::Format(r);
    expectLine(line, 26);
    CDcJobRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.values[3], 7);
  }
  {
    CDcNoteRecord r;
    r.text = longText;
    expectLine(CDcFile::Format(r), 64);
  }
  {
    CDcGlobalPointRecord r;
    r.name = r.code = longText;
    r.height = 12.5;
    r.digit = 4;
    r.number2 = 3.0;
    const CString line = CDcFile::Format(r);
    expectLine(line, 118);
    CDcGlobalPointRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.height, 12.5);
    EXPECT_EQ(back.code, longText.Left(16));
    EXPECT_EQ(back.digit, 4);
    EXPECT_EQ(back.character, u'1');
    EXPECT_EQ(back.number2, 3.0);
  }
  {
    CDcGridPointRecord r;
    r.name = r.code = longText;
    r.north = 1.0;
    r.character = u'7';
    const CString line = CDcFile::Format(r);
    expectLine(line, 86);
    CDcGridPointRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.north, 1.0);
    EXPECT_EQ(back.character, u'7');
  }
  {
    CDcPointPairRecord r;
    r.globalName = r.gridName = longText;
    r.use = 3;
    // The last field of the layout, behind both names, the use digit and two other residuals: 4 +
    // 16 + 16 + 1 + 3 * 16 = 85.
    r.residual3d = 0.5;
    const CString line = CDcFile::Format(r);
    expectLine(line, 85);
    CDcPointPairRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.gridName, longText.Left(16));
    EXPECT_EQ(back.use, 3);
    EXPECT_EQ(back.residual3d, 0.5);
  }
  {
    CDcProjectionOptionsRecord r;
    r.northShiftGridFile = r.eastShiftGridFile = longText;
    const CString line = CDcFile::Format(r);
    expectLine(line, 217);
    CDcProjectionOptionsRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.eastShiftGridFile, longText.Left(32));
  }
  {
    CDcGridDatumRecord r;
    // The second name has only 30 columns, against 32 for the first: 4 + 32 + 30 = 66.
    r.datumName = r.secondName = longText;
    const CString line = CDcFile::Format(r);
    expectLine(line, 66);
    CDcGridDatumRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.secondName, longText.Left(30));
  }
  {
    CDcVerticalAdjustmentRecord r;
    r.geoidName = longText;
    expectLine(CDcFile::Format(r), 117);
  }
  {
    CDcSystemNamesRecord r;
    r.systemName = r.zoneName = r.datumName = longText;
    r.systemKind = 4;
    const CString line = CDcFile::Format(r);
    expectLine(line, 101);
    CDcSystemNamesRecord back;
    CDcFile::Parse(line, back);
    EXPECT_EQ(back.zoneName, longText.Left(32));
    EXPECT_EQ(back.datumName, longText.Left(32));
  }
  {
    CDcShiftGridRecord r;
    r.name = longText;
    // The group is cut like any other text. Four letters would push the name two columns to the
    // right, so only LO is written.
    r.group = u"LONG";
    const CString line = CDcFile::Format(r);
    expectLine(line, 36);
    EXPECT_EQ(line.Left(4), CString(u"D8LO"));
  }
  {
    // A line end inside a text would end the record: it is written as a blank.
    CDcNoteRecord r;
    r.text = u"two\r\nlines";
    // CR and LF each become one blank, so the text keeps its length and two blanks stand between
    // the words. The fifteenth character is already padding.
    EXPECT_EQ(CDcFile::Format(r).Left(15), CString(u"13NMtwo  lines "));
  }
}

TEST(DcRecords, AGridPointNameOfTwentyCharactersKeepsItsFirstSixteen) {
  CDcGridPointRecord r;
  r.name = u"ABCDEFGHIJKLMNOPQRST";
  EXPECT_EQ(CDcFile::Format(r).Mid(4, 16), CString(u"ABCDEFGHIJKLMNOP"));
}

TEST(DcRecords, NewRecordsHoldTheirInitialValues) {
  CDcDatumRecord datum;
  EXPECT_EQ(datum.type, kDcDatum);
  EXPECT_EQ(datum.group, CString(u"KI"));
  EXPECT_EQ(datum.kind, u'1');
  CDcProjectionOptionsRecord options;
  EXPECT_EQ(options.code, u'1');
  EXPECT_EQ(options.rectified, 1);
  EXPECT_EQ(options.systemType, u'1');
  CDcProjectionRecord projection;
  // This is the code the table gives for kZoneScaleOnly, so a record whose code was not set writes
  // that kind.
  EXPECT_EQ(projection.code, u'>');
  CDcHeaderRecord header;
  EXPECT_EQ(header.group, CString(u"NM"));
  EXPECT_EQ(CDcFile::Format(header).Left(20), CString(u"00NMDQ V10-70       "));
  EXPECT_EQ(CDcFile::Format(CDcJobRecord()), CString(u"10NM                121111"));
  EXPECT_EQ(CDcFile::Format(CDcPointPairRecord()).Left(4), CString(u"B1CB"));
  EXPECT_EQ(CDcFile::Format(CDcGlobalPointRecord()).Left(4), CString(u"66TP"));
}

// Every prefix of every sample line, and lines with damage, through every parser: fields the line
// does not reach read blank, nothing is read past the line (the sanitizers watch), and the record
// writes back to a line of its layout's length.
TEST(DcRecords, ShortAndDamagedLinesReadBlankWithinTheLine) {
  std::vector<CString> lines;
  for (const auto& sample : dc_test::Samples()) {
    const CString line = sample.format();
    for (int length = 0; length <= line.GetLength(); ++length) lines.push_back(line.Left(length));
    CString damaged = line;
    // Starts behind the type and group, which stay intact. The step of 3 makes i alternate between
    // even and odd (4, 7, 10), so U+FFFD and NUL take turns along the line.
    for (int i = 4; i < damaged.GetLength(); i += 3) damaged.SetAt(i, i % 2 ? u'\0' : u'\xFFFD');
    lines.push_back(damaged);
  }
  // Number texts that a general parser may accept in special ways: an exponent out of range, nan,
  // inf and a hexadecimal float.
  lines.push_back(CString(u"64KI3        1.5e99999nan     inf   -0x1p3"));
  for (const CString& line : lines) {
    // Each line goes through all the classes, not just its own, because Parse does not refuse a
    // foreign type or even an empty line. The record is passed by value, so one line leaves
    // nothing behind for the next.
    dc_test::ForEachRecordClass([&](auto record) {
      EXPECT_TRUE(CDcFile::Parse(line, record));
      // Written back, whatever it read (NUL characters in texts too), the record keeps its layout.
      EXPECT_EQ(CDcFile::Format(record).GetLength(), CDcFile::Format(decltype(record)()).GetLength());
    });
  }

  CDcProjectionRecord projection;
  // The code is column 5 and the latitude fills columns 6 to 21. The longitude has 8 of its 16
  // columns and is still read; the fields behind it have none and read as null.
  CDcFile::Parse(CString(u"64KI3     1.000000000     2.0"), projection);
  EXPECT_EQ(projection.code, u'3');
  EXPECT_EQ(projection.values.centralLatitude, 1.0);
  EXPECT_EQ(projection.values.centralLongitude, 2.0);  // a field cut short reads what it holds
  EXPECT_EQ(projection.values.heightAboveEllipsoid, kNullValue);
  EXPECT_EQ(projection.values.southernParallel, kNullValue);
  CDcVerticalAdjustmentRecord vertical;
  // Set beforehand to show that Parse overwrites a field the line does not reach instead of
  // leaving the old content.
  vertical.geoidName = u"kept?";
  CDcFile::Parse(CString(u"81KI"), vertical);
  EXPECT_EQ(vertical.kind, 0);
  EXPECT_EQ(vertical.origin1, kNullValue);
  EXPECT_EQ(vertical.geoidName, CString());
  CDcSystemNamesRecord names;
  CDcFile::Parse(CString(u"C8KIx"), names);
  // A character that is no digit gives -1 here, not 0.
  EXPECT_EQ(names.systemKind, -1);
  CDcOrientationRecord orientation;
  CDcFile::Parse(CString(u"78NM"), orientation);
  // The fallback belongs to the field: on the same short line the origin reads 1 and the direction
  // -1.
  EXPECT_EQ(orientation.azimuthOrigin, 1);
  EXPECT_EQ(orientation.gridDirection, -1);
}

}  // namespace
