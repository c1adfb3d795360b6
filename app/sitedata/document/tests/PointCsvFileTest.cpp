/*
 * Checks the reading and writing of point lists as CSV text by putting exact bytes in a temporary
 * folder, running the reader or writer on them, and comparing points, file bytes, messages and
 * sounds. The base fixture installs recording app services, so questions and errors end up in a
 * log instead of on a screen. Axis order, number locale, units, app services and file operations
 * are shared state, so a test changes them through scoped objects or puts them back. Lists hold
 * raw pointers, and points put in them are released with CFSSiteData::DeletePoints. The
 * write-failure fixture adds an old file on disk and one new point, so a test can tell which of
 * the two survived.
 */
#include "app/sitedata/document/PointCsvFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/sitedata/document/tests/FakeSiteDocument.h"
#include "app/sitedata/document/tests/SiteTestSupport.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/values/NullValue.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::testing::FakeSiteDocument;
using marvek::testing::PathText;

namespace fs = std::filesystem;

// Gives two lowercase digits per byte, as Python's bytes.hex() does, so the two texts can be
// compared directly. The loop variable is unsigned because a byte above 0x7F in a signed char
// would shift to a negative index.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

class PointCsvFileTest : public ::testing::Test {
 protected:
  // The axis order is global, so it is reset on both sides of a test; a test can then set it to
  // true without restoring it.
  void SetUp() override { gSite.Display.CoordsAreNorthEast = false; }
  void TearDown() override { gSite.Display.CoordsAreNorthEast = false; }

  CString Write(const std::string& name, const std::string& bytes) {
    return PathText(marvek::testing::WriteFile(marvek::testing::TempDir() / name, bytes));
  }

  marvek::testing::ScopedSiteTexts texts;
  marvek::RecordingAppServices app;
  // Declared after app because it refers to it: members are destroyed in reverse order, so the
  // recorder is uninstalled before it goes away.
  marvek::ScopedAppServices useApp{app};
  FakeSiteDocument doc;
};

// The values from x on are compared only when taken is true; refused lines carry zeros and a null
// code as fillers.
struct ReadCase {
  const char* line;
  bool control;   // read as control points (elevation-only allowed)
  bool taken;
  double x, y, z;
  const char16_t* code;
};

// One row per line: what the control reader and the stake-out reader take of it.
TEST_F(PointCsvFileTest, ReadsLinesByTheNullAndElevationOnlyRules) {
  const double N = kNullValue;
  // Null is treated differently by field: -999 or -1e9 as an elevation gives a point without
  // height, while -999 as a coordinate refuses the whole line. Leaving out both coordinates is
  // accepted for control points if there is an elevation, so "BM1,,,55.5" passes and "X1,,," does
  // not. One coordinate alone, as in "E1,100,", is refused in both modes.
  const ReadCase cases[] = {
      {"P1,100.5,200.25,10.125,CODE", true, true, 100.5, 200.25, 10.125, u"CODE"},
      {"P1,100.5,200.25,10.125,CODE", false, true, 100.5, 200.25, 10.125, u"CODE"},
      {"BM1,,,55.5", true, true, N, N, 55.5, u""},
      {"BM1,,,55.5", false, false, 0, 0, 0, nullptr},
      {"E1,100,", true, false, 0, 0, 0, nullptr},
      {"E1,100,", false, false, 0, 0, 0, nullptr},
      {"N1,-999,200,5", true, false, 0, 0, 0, nullptr},
      {"N2,abc,200,5", false, false, 0, 0, 0, nullptr},
      {",1,2,3", true, false, 0, 0, 0, nullptr},
      {"Z1,1,2,-999", false, true, 1, 2, N, u""},
      {"Z2,1,2,-1e9", false, true, 1, 2, N, u""},
      {"C1,1,2,3, tab b ,extra", false, true, 1, 2, 3, u" tab b "},
      {"X1,,,", true, false, 0, 0, 0, nullptr},
      {"Q1,1,2,3,\"A,B\"\"C\"", false, true, 1, 2, 3, u"A,B\"C"},
      {"Q2,\"1\",2,3,say \"hi\"", false, true, 1, 2, 3, u"say \"hi\""},
      {"Q3,1,2,3,\"two\r\nlines\"", false, true, 1, 2, 3, u"two\nlines"},
      {"Q4,1,2,3,\"open", false, true, 1, 2, 3, u"\"open"},  // never closes: plain text
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.control ? " (control)" : " (stake-out)"));
    // A second point with an elevation keeps the file from counting as 2-D.
    const CString path = Write("points.csv", std::string(c.line) + "\r\nH,0,0,1\r\n");
    CPointList list;
    // Starts as true so that the check below proves the reader clears the flag itself.
    bool cancelled = true;
    ASSERT_TRUE(ReadPointCsvFile(doc, path, list, c.control, false, cancelled));
    EXPECT_FALSE(cancelled);
    // The helper point H is always read, so a refused line leaves one point and an accepted one
    // leaves two, with the tested point first.
    ASSERT_EQ(list.GetSize(), c.taken ? 2 : 1);
    if (c.taken) {
      const CLocation& p = list[0]->GetPosition();
      EXPECT_DOUBLE_EQ(p.x, c.x);
      EXPECT_DOUBLE_EQ(p.y, c.y);
      EXPECT_DOUBLE_EQ(p.z, c.z);
      // GetName returns the code here; the name from the first column is in GetPointName.
      EXPECT_EQ(CString(list[0]->GetName()), CString(c.code));
    }
    CFSSiteData::DeletePoints(list);
  }
  // Refused lines are dropped silently: no row above may raise a message.
  EXPECT_TRUE(app.messages().empty());
}

TEST_F(PointCsvFileTest, CommaLocaleUsesSemicolonsAndDecimalCommas) {
  // A decimal comma moves the field separator to a semicolon, so "1.234,5" stays one field and
  // reads as 1234.5.
  marvek::testing::ScopedDecimalSeparator comma(u",");
  const CString path = Write("points.csv", "P1;1.234,5;200,25;10,125;CODE\r\n");
  CPointList list;
  bool cancelled = false;
  ASSERT_TRUE(ReadPointCsvFile(doc, path, list, false, false, cancelled));
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_DOUBLE_EQ(list[0]->GetPosition().x, 1234.5);  // the thousands separator is ignored
  EXPECT_DOUBLE_EQ(list[0]->GetPosition().y, 200.25);
  EXPECT_DOUBLE_EQ(list[0]->GetPosition().z, 10.125);
  CFSSiteData::DeletePoints(list);
}

TEST_F(PointCsvFileTest, NorthFirstFilesSwapTheCoordinates) {
  // In this order the first number is the northing: 200 goes to y and 100 to x. The flag is still
  // set when the list is written, so the swap is undone and the file shows 200 first again.
  gSite.Display.CoordsAreNorthEast = true;
  const CString path = Write("points.csv", "P1,200,100,5\r\n");
  CPointList list;
  bool cancelled = false;
  ASSERT_TRUE(ReadPointCsvFile(doc, path, list, false, false, cancelled));
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_DOUBLE_EQ(list[0]->GetPosition().x, 100);
  EXPECT_DOUBLE_EQ(list[0]->GetPosition().y, 200);
  ASSERT_TRUE(WritePointCsvFile(path, list, false));
  EXPECT_EQ(marvek::testing::ReadFile(marvek::NativePath(path.view())), "P1,200.000,100.000,5.000\r\n");
  CFSSiteData::DeletePoints(list);
}

TEST_F(PointCsvFileTest, AllZeroElevationsMakeTwoDimensionalPoints) {
  // Zero elevations are judged over the whole file, not line by line. If no point with coordinates
  // has a height other than zero, the zeros become null; a single 0.5, as in the second file,
  // makes the zero of A a real height. An empty elevation stays null either way.
  struct {
    const char* file;
    double firstZ;
    double lastZ;
  } cases[] = {
      {"A,1,2,0\r\nB,3,4,0\r\nC,5,6,\r\n", kNullValue, kNullValue},
      {"A,1,2,0\r\nB,3,4,0.5\r\nC,5,6,\r\n", 0.0, kNullValue},
      {"A,1,2,0\r\nB,3,4,0\r\nBM,,,0\r\n", kNullValue, 0.0},  // a benchmark at height 0 keeps it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CPointList list;
    bool cancelled = false;
    // Read as control points, since the stake-out reader would refuse the elevation-only BM line.
    ASSERT_TRUE(ReadPointCsvFile(doc, Write("flat.csv", c.file), list, true, false, cancelled));
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_DOUBLE_EQ(list[0]->GetPosition().z, c.firstZ);
    EXPECT_DOUBLE_EQ(list[1]->GetPosition().x, 3);
    EXPECT_DOUBLE_EQ(list[2]->GetPosition().z, c.lastZ);
    CFSSiteData::DeletePoints(list);
  }
}

TEST_F(PointCsvFileTest, BadNamesAskYesNoCancel) {
  const std::string file =
      "GOOD1,1,2,3\r\n"
      "ABCDEFGHIJKLMNOP,1,2,3\r\n"  // 16 characters
      "~T,1,2,3\r\n"
      "GOOD2,1,2,3\r\n";
  // No skips one bad name and asks again at the next, so two questions leave the two good points.
  // Cancel at the second question makes the read fail, but GOOD1, read before it, stays in the
  // list.
  struct {
    std::vector<int> answers;
    bool result;
    bool cancelled;
    int questions;
    int points;
  } cases[] = {
      {{IDNO, IDNO}, true, false, 2, 2},
      {{IDYES}, true, false, 1, 2},  // Yes skips the later bad names silently
      {{IDNO, IDCANCEL}, false, true, 2, 1},
  };
  for (const auto& c : cases) {
    // Replaces the fixture's recorder for one case, so questions and sounds are counted from zero.
    marvek::RecordingAppServices answers;
    marvek::ScopedAppServices use(answers);
    // The answers are queued before the read, because the reader asks while it is running.
    for (int answer : c.answers) answers.Answer(answer);
    CPointList list;
    bool cancelled = false;
    EXPECT_EQ(ReadPointCsvFile(doc, Write("names.csv", file), list, false, false, cancelled), c.result);
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_EQ(list.GetSize(), c.points);
    const auto messages = answers.messages();
    ASSERT_EQ(static_cast<int>(messages.size()), c.questions);
    EXPECT_EQ(messages[0].type, static_cast<unsigned>(MB_YESNOCANCEL));
    EXPECT_EQ(messages[0].text, CString(u"5344 ABCDEFGHIJKLMNOP names.csv [rules] [skip?]"));
    EXPECT_EQ(answers.sounds(), std::vector<int>(static_cast<std::size_t>(c.questions), 6));
    // Needed after a cancelled read too, as the list still holds the points taken so far.
    CFSSiteData::DeletePoints(list);
  }
}

TEST_F(PointCsvFileTest, SeparatorClashAndMissingFileAreReported) {
  {
    marvek::LocaleInfo clash = marvek::MakeLocaleInfo(u",", u".");
    // With the list separator equal to the comma already used in numbers, a comma could end a
    // field or belong to a value, so the reader refuses the file before taking any point.
    clash.listSeparator = u",";
    marvek::SetUserLocale(clash);
    CPointList list;
    bool cancelled = false;
    EXPECT_FALSE(ReadPointCsvFile(doc, Write("a.csv", "P,1,2,3\r\n"), list, false, false, cancelled));
    EXPECT_TRUE(list.IsEmpty());
    // SetUserLocale is not scoped; without this reset the clash would also meet the missing-file
    // check below and later tests.
    marvek::ResetUserLocale();
  }
  const CString missing = PathText(marvek::testing::TempDir() / "missing.csv");
  CPointList list;
  bool cancelled = false;
  EXPECT_FALSE(ReadPointCsvFile(doc, missing, list, false, false, cancelled));
  // A file that cannot be opened is a failure, not a cancel, so callers can tell the two apart by
  // this flag.
  EXPECT_FALSE(cancelled);
  const auto messages = app.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, CString(u"6064 a.csv"));
  EXPECT_EQ(messages[1].text, u"5343 " + missing);
  EXPECT_EQ(app.sounds(), std::vector<int>{6});
}

TEST_F(PointCsvFileTest, WritesOneLinePerPointWithoutTrailingSeparator) {
  CPointList list;
  list.Add(doc.NewPointRecord(u"P1", u"KERB", CLocation(100.5, 200.25, 10.125)));
  // A null elevation leaves its field empty but keeps the separator before it, giving
  // "P2,1.000,2.000,". The empty code adds no fifth field.
  list.Add(doc.NewPointRecord(u"P2", u"", CLocation(1, 2, kNullValue)));
  list.Add(doc.NewPointRecord(u"BM", u"", CLocation(kNullValue, kNullValue, 55.5)));
  const CString path = PathText(marvek::testing::TempDir() / "out.csv");
  ASSERT_TRUE(WritePointCsvFile(path, list, false));
  EXPECT_EQ(marvek::testing::ReadFile(marvek::NativePath(path.view())),
            "P1,100.500,200.250,10.125,KERB\r\n"
            "P2,1.000,2.000,\r\n"
            "BM,,,55.500\r\n");
  CFSSiteData::DeletePoints(list);
}

// A code holding the separator, a quote or a line end stays in its point's record: Python's csv
// reads every code back as written and finds one record per point, and so does the reader (a CR
// LF inside a code reads as LF).
TEST_F(PointCsvFileTest, CodesWithSeparatorsQuotesAndLineEndsStayInTheirRecord) {
  // The KERB row is the sharpest case: unquoted, its second line would read as a point named X9.
  // Only this row differs in readBack, because of its CR LF; a lone CR is kept.
  struct {
    const char16_t* code;
    const char16_t* readBack;
  } codes[] = {
      {u"A,B", u"A,B"},
      {u"A;B", u"A;B"},
      {u"6\" PIPE", u"6\" PIPE"},
      {u"\"Q\"", u"\"Q\""},
      {u"KERB\r\nX9,1,2,3", u"KERB\nX9,1,2,3"},
      {u"L1\nL2", u"L1\nL2"},
      {u"lone\rCR", u"lone\rCR"},
      {u"PLAIN", u"PLAIN"},
  };
  // Python is optional: without it the outside check is skipped and the reader's own check still
  // runs.
  const bool pythonCsv = std::system("/usr/bin/python3 -c 'import csv' 2>/dev/null") == 0;
  // Both separators are run so that "A,B" and "A;B" each contain the active one once.
  for (const char16_t* decimal : {u".", u","}) {
    marvek::testing::ScopedDecimalSeparator locale(decimal);
    const char separator = decimal[0] == u',' ? ';' : ',';
    SCOPED_TRACE(std::string("separator ") + separator);
    CPointList list;
    int number = 0;
    for (const auto& c : codes) {
      // number is raised here, before it is used as x below, so C1 gets x = 1 and C2 gets x = 2,
      // matching the i + 1 check later. One digit per name suffices for up to nine codes.
      const std::u16string name = u"C" + std::u16string(1, static_cast<char16_t>(u'1' + number++));
      list.Add(doc.NewPointRecord(name.c_str(), c.code, CLocation(number, 2, 3)));
    }
    const fs::path file = marvek::testing::TempDir() / "Control.csv";
    ASSERT_TRUE(WritePointCsvFile(PathText(file), list, false));

    if (pythonCsv) {
      // Each record as the hexadecimal UTF-8 of its name and of its last field.
      int status = -1;
      // Hexadecimal keeps line ends inside a code from splitting the printed row. newline="" hands
      // those line ends to the csv module unchanged.
      const std::string rows = marvek::testing::RunCommand(
          std::string("/usr/bin/python3 -c 'import csv, sys\n"
                      "with open(sys.argv[1], newline=\"\", encoding=\"cp1252\") as f:\n"
                      "    for row in csv.reader(f, delimiter=sys.argv[2]):\n"
                      "        print(len(row), row[0].encode().hex(), row[-1].encode().hex())' '") +
              file.string() + "' '" + separator + "'",
          status);
      EXPECT_EQ(status, 0) << rows;
      std::string expected;
      for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        // Five fields: name, three coordinates and code. The original code is expected, not
        // readBack, because Python keeps the CR LF.
        expected += "5 " + Hex(CString(list[i]->GetPointName()).ToUtf8()) + " " +
                    Hex(CString(list[i]->GetName()).ToUtf8()) + "\n";
      }
      EXPECT_EQ(rows, expected);
    }

    CPointList read;
    bool cancelled = false;
    ASSERT_TRUE(ReadPointCsvFile(doc, PathText(file), read, false, false, cancelled));
    ASSERT_EQ(read.GetSize(), list.GetSize());
    for (INT_PTR i = 0; i < read.GetSize(); ++i) {
      EXPECT_EQ(CString(read[i]->GetPointName()), CString(list[i]->GetPointName()));
      EXPECT_EQ(CString(read[i]->GetName()), CString(codes[i].readBack));
      EXPECT_DOUBLE_EQ(read[i]->GetPosition().x, static_cast<double>(i + 1));
    }
    CFSSiteData::DeletePoints(read);
    CFSSiteData::DeletePoints(list);
  }
  EXPECT_TRUE(app.messages().empty());
}

// Writing then reading gives back every value to the written precision, with the six lengths of
// a reference file passing through the project unit both ways.
TEST_F(PointCsvFileTest, RoundTripsInEachLocaleAndUnit) {
  struct {
    const char16_t* decimal;
    int unit;
  } cases[] = {{u".", 0}, {u",", 0}, {u".", 1}, {u",", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    marvek::testing::ScopedDecimalSeparator locale(c.decimal);
    marvek::testing::FixedUnits units(c.unit);
    CPointList written;
    // The list takes this record over; DeletePoints(written) releases it at the end of the loop.
    auto* ref = new CFSArveloPointRecord;
    ref->SetPointName(u"R1");
    ref->SetName(u"BASE");
    ref->SetPosition(1234.5678, 9876.5432, 12.3456);
    ref->SetReferencePosition(-4052052.123456, 4212836.654321, -2545105.5);
    written.Add(ref);
    auto* flat = new CFSArveloPointRecord;
    flat->SetPointName(u"R2");
    flat->SetPosition(10, 20, 30);
    written.Add(flat);
    const CString path = PathText(marvek::testing::TempDir() / "reference.csv");
    ASSERT_TRUE(WritePointCsvFile(path, written, true));

    CPointList read;
    bool cancelled = false;
    ASSERT_TRUE(ReadPointCsvFile(doc, path, read, false, true, cancelled));
    ASSERT_EQ(read.GetSize(), 2);
    // Reading with the reference flag set must create this record type, or there would be nowhere
    // to keep the second position.
    auto* back = dynamic_cast<CFSArveloPointRecord*>(read[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(CString(back->GetPointName()), CString(u"R1"));
    EXPECT_EQ(CString(back->GetName()), CString(u"BASE"));
    // Half of the third written decimal. For the foot units that half is scaled to metres, about
    // 0.00015. In metres 1234.5678 is written as 1234.568, which is 0.0002 off and within 0.0005.
    const double coordinateStep = c.unit ? 0.0005 * 0.3048007 : 0.0005;
    EXPECT_NEAR(back->GetPosition().x, 1234.5678, coordinateStep);
    EXPECT_NEAR(back->GetPosition().y, 9876.5432, coordinateStep);
    EXPECT_NEAR(back->GetPosition().z, 12.3456, coordinateStep);
    EXPECT_NEAR(back->GetReferencePosition().x, -4052052.123456, 1e-6);
    EXPECT_NEAR(back->GetReferencePosition().y, 4212836.654321, 1e-6);
    EXPECT_NEAR(back->GetReferencePosition().z, -2545105.5, 1e-6);
    EXPECT_EQ(CString(read[1]->GetName()), CString(u""));
    CFSSiteData::DeletePoints(read);
    CFSSiteData::DeletePoints(written);
  }
}

// Starts each test with OLD on disk and NEW in the list. The list is released in TearDown, which
// runs even when an ASSERT has ended the test early.
class PointCsvWriteFailureTest : public PointCsvFileTest {
 protected:
  void SetUp() override {
    PointCsvFileTest::SetUp();
    path = Write("Control.csv", "OLD,1.000,2.000,3.000\r\n");
    list.Add(doc.NewPointRecord(u"NEW", u"", CLocation(5, 6, 7)));
  }
  void TearDown() override { CFSSiteData::DeletePoints(list); }
  std::string OnDisk() const { return marvek::testing::ReadFile(marvek::NativePath(path.view())); }

  CString path;
  CPointList list;
};

TEST_F(PointCsvWriteFailureTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  // Fails the save at three successive stages. The old bytes survive each of them only if the new
  // content goes to a separate file that takes the old name as the last step.
  for (auto call : {marvek::FileOps::Call::kWrite, marvek::FileOps::Call::kSync, marvek::FileOps::Call::kRename}) {
    marvek::FaultInjectingFileOps faults;
    faults.FailNth(call, 1, ENOSPC, true);
    marvek::ScopedFileOps use(faults);
    EXPECT_FALSE(WritePointCsvFile(path, list, false));
    EXPECT_EQ(OnDisk(), "OLD,1.000,2.000,3.000\r\n");
  }
  const auto messages = app.messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, u"5357 " + path);
  // A failed save must also remove its temporary file.
  EXPECT_TRUE(marvek::ListFolder(marvek::testing::TempDir(), "*~tmp").empty());
}

TEST_F(PointCsvWriteFailureTest, AFileThatRefusesWritersIsNotReplaced) {
  {
    marvek::FaultInjectingFileOps faults;
    faults.FailNth(marvek::FileOps::Call::kOpen, 1, EACCES);  // a read-only file
    marvek::ScopedFileOps use(faults);
    EXPECT_FALSE(WritePointCsvFile(path, list, false));
    // On POSIX systems a rename needs write permission on the folder, not on the file, so it could
    // replace a read-only file. The refusal therefore has to come before the rename.
    EXPECT_EQ(faults.CallCount(marvek::FileOps::Call::kRename), 0);
  }
  {
    marvek::File holder;  // another opener that lets nobody write
    ASSERT_TRUE(holder.Open(marvek::NativePath(path.view()), marvek::File::kRead | marvek::File::kShareDenyWrite));
    EXPECT_FALSE(WritePointCsvFile(path, list, false));
  }
  EXPECT_EQ(OnDisk(), "OLD,1.000,2.000,3.000\r\n");
  // Being refused at the start gives only a false result, unlike the failures part way, which each
  // raise a message.
  EXPECT_TRUE(app.messages().empty());
  // The holder has closed at the end of its block, so the same call now succeeds; this shows the
  // refusal came from the lock.
  EXPECT_TRUE(WritePointCsvFile(path, list, false));
  EXPECT_EQ(OnDisk(), "NEW,5.000,6.000,7.000\r\n");
}

}  // namespace
