/*
 * Writes small drawings in DXF form to temporary files, reads them back and checks the entities,
 * layers, blocks and result codes that come out. Texts built with Dxf() or a string stream go
 * through ReadText(), so the path from disk to CDxfFile is run as a whole; Entities() then lists
 * what a block holds for the checks. PointRecorder sits directly on the DXF parser instead, to see
 * the order of its callbacks, its progress and its stopping. The DxfReaderPeer tests compare the
 * counts of OurSummary() with those a Python script prints through ezdxf. The program's code-page
 * table and the installed file operations are shared state, so the tests that change them hold an
 * object that puts them back when its scope ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/formats/dxf/tests/NestedBlocks.h"
#include "common/files/CodePageTable.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// An ASCII DXF from "code value" pairs, one ENTITIES section unless `raw` is given whole.
std::string Dxf(std::initializer_list<std::pair<int, std::string>> groups, bool wrap = true) {
  // With `wrap` false nothing is added, so the caller gives its own SECTION, ENDSEC and EOF
  // groups. That is how a text can hold BLOCKS or TABLES as well as ENTITIES.
  std::ostringstream out;
  if (wrap) out << "0\nSECTION\n2\nENTITIES\n";
  for (const auto& [code, value] : groups) out << code << "\n" << value << "\n";
  if (wrap) out << "0\nENDSEC\n0\nEOF\n";
  return out.str();
}

// Returns the reader's result, 0 or kDxfReadFailed. Each call writes the same file name and makes
// a new reader, so a test that needs WasDamaged() afterwards has to keep a reader of its own.
int ReadText(CDxfFile& file, const std::string& text, bool swap = false) {
  const fs::path path = marvek::testing::TempDir() / "in.dxf";
  marvek::testing::WriteFile(path, text);
  CDxfReader reader(swap);
  return reader.Read(file, CString(path.string()));
}

// Type 0 lists entities of every type, in the iterator's order. The pointers still belong to the
// block, so the CDxfFile has to outlive the list.
std::vector<CDxfEntity*> Entities(const CDxfBlock& block, int type = 0) {
  std::vector<CDxfEntity*> out;
  CDxfEntityIterator it(block, type);
  CDxfEntity* e = nullptr;
  while (it.Next(e)) out.push_back(e);
  return out;
}

// The cast is unchecked: the caller must already know the entity is a polyline. A LINE qualifies,
// since the reader stores it as a CDxfPLine.
CDxfPLine* Poly(CDxfEntity* e) { return static_cast<CDxfPLine*>(e); }

// Entities on many layers, each named in two spellings, in an order that comes back to every
// name again: each spelling finds the one layer of its name (as a case-blind search finds it),
// and layers named by entities only are added once.
TEST(DxfReader, EntitiesFindTheirLayersByAnySpelling) {
  constexpr int kLayers = 150;
  std::ostringstream text;
  text << "0\nSECTION\n2\nENTITIES\n";
  std::vector<std::string> named;
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < kLayers; ++k) {
      // 37 and 150 share no factor, so a round visits each of the 150 layers exactly once, out of
      // order: round 0 goes 0, 37, 74, 111, 148, 35 and so on, and round 1 starts at 11. The three
      // rounds give 450 points.
      const int layer = (k * 37 + round * 11) % kLayers;
      // Only the middle round writes "Level", so a name is first met in capitals, then in mixed
      // case, then in capitals again.
      const std::string name = (round == 1 ? "Level " : "LEVEL ") + std::to_string(layer);
      text << "0\nPOINT\n8\n" << name << "\n10\n" << layer << "\n20\n" << round << "\n";
      named.push_back(name);
    }
  }
  text << "0\nENDSEC\n0\nEOF\n";
  CDxfFile file;
  ASSERT_EQ(ReadText(file, text.str()), 0);
  // A search that minded case would leave 300 layers here, two for each number.
  EXPECT_EQ(file.m_layers.size(), static_cast<std::size_t>(kLayers));
  const auto points = Entities(file.ModelSpace(), kDxfPoint);
  ASSERT_EQ(points.size(), named.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    const CDxfLayer* layer = points[k]->GetLayer();
    ASSERT_NE(layer, nullptr) << k;
    // Compares addresses, not names: a second layer of the same name would pass the name check
    // below but fail here.
    EXPECT_EQ(layer, file.FindLayer(CString(named[k]))) << named[k];
    EXPECT_EQ(layer->m_name.CompareNoCase(CString(named[k])), 0) << named[k];
  }
}

TEST(DxfReader, LinesAreJoinedAcrossLayers) {
  CDxfFile file;
  // Each of the first three lines starts where the one before ends: (0,0) to (1,0), to (1,1), to
  // (2,1). They become one polyline of 4 vertices, although the middle one is on layer B. The
  // fourth starts at (5,5), away from (2,1), and so stays a polyline of 2.
  ASSERT_EQ(ReadText(file, Dxf({{0, "LINE"}, {8, "A"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                {0, "LINE"}, {8, "B"}, {10, "1"}, {20, "0"}, {11, "1"}, {21, "1"},
                                {0, "LINE"}, {8, "A"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "1"},
                                {0, "LINE"}, {8, "A"}, {10, "5"}, {20, "5"}, {11, "6"}, {21, "6"}})),
            0);
  const auto lines = Entities(file.ModelSpace(), kDxfPolyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Poly(lines[0])->GetVertexCount(), 4);
  EXPECT_EQ(Poly(lines[1])->GetVertexCount(), 2);
  EXPECT_EQ(file.m_layers.size(), 1u);  // the joined segment on B adds no layer
}

// A block begun and never ended is dropped at the next BLOCK; the line that continues from its
// last line starts a line of its own, and the later model-space line joins that one (block
// boundaries do not end a run of joined lines).
TEST(DxfReader, BlockNeverEndedIsDroppedWithItsLastLine) {
  CDxfFile file;
  ASSERT_EQ(ReadText(file, Dxf({{0, "SECTION"}, {2, "BLOCKS"},
                                {0, "BLOCK"}, {2, "X"}, {10, "0"}, {20, "0"},
                                {0, "LINE"}, {8, "A"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
                                {0, "BLOCK"}, {2, "Y"}, {10, "0"}, {20, "0"},
                                {0, "LINE"}, {8, "A"}, {10, "1"}, {20, "0"}, {11, "2"}, {21, "0"},
                                {0, "ENDBLK"},
                                {0, "ENDSEC"},
                                {0, "SECTION"}, {2, "ENTITIES"},
                                {0, "LINE"}, {8, "A"}, {10, "2"}, {20, "0"}, {11, "3"}, {21, "0"},
                                {0, "ENDSEC"}, {0, "EOF"}},
                               false)),
            0);
  EXPECT_EQ(file.FindBlock(CString(u"X")), nullptr);
  const CDxfBlock* y = file.FindBlock(CString(u"Y"));
  ASSERT_NE(y, nullptr);
  const auto lines = Entities(*y, kDxfPolyline);
  ASSERT_EQ(lines.size(), 1u);
  // The three vertices lie at x = 1, 2 and 3: the line of Y and the model-space line joined to it.
  // A first x of 0 would mean that the line of the dropped block X had been joined too.
  ASSERT_EQ(Poly(lines[0])->GetVertexCount(), 3);
  EXPECT_EQ(Poly(lines[0])->GetRawVertexData(0).x, 1.0);
  EXPECT_TRUE(Entities(file.ModelSpace(), kDxfPolyline).empty());
}

TEST(DxfReader, GroupRules) {
  struct Case {
    const char* name;
    std::string text;
    // Handed to the CDxfReader constructor; when true, x and y change places.
    bool swap;
    // Runs after a read that returned 0. An ASSERT in it leaves only the check itself, so the
    // cases after it still run.
    std::function<void(CDxfFile&)> check;
  };
  const std::string blockFile =
      Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {10, "10"}, {20, "0"}, {30, "0"},
           {0, "LINE"}, {10, "10"}, {20, "5"}, {30, "0"}, {11, "20"}, {21, "5"}, {31, "0"}, {0, "ENDBLK"},
           {0, "ENDSEC"}, {0, "EOF"}},
          false);
  // The case of dropped inserts rests on a rule tested in FailuresAndOddFiles: an ATTRIB with no
  // INSERT before it fails the read. A result of 0 with one entity, the POINT, therefore shows
  // that the attributes up to SEQEND were consumed together with the INSERT of the unknown block.
  // In the paper space case the point with group 67 set to 1 is kept out of model space.
  std::vector<Case> cases = {
      {"swap", Dxf({{0, "LINE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}}), true,
       [](CDxfFile& f) {
         // The ends (1,2) and (3,4) are read as (2,1) and (4,3), so the first x is 2 and the
         // second y is 3.
         auto* l = Poly(Entities(f.ModelSpace())[0]);
         EXPECT_EQ(l->GetRawVertex(0).x, 2.0);
         EXPECT_EQ(l->GetRawVertex(1).y, 3.0);
       }},
      {"block base point", blockFile, false,
       [](CDxfFile& f) {
         CDxfBlock* b = f.FindBlock(CString(u"B"));
         ASSERT_NE(b, nullptr);
         auto* l = Poly(b->m_entities[0].get());
         // Vertices in a block are stored relative to its base point, here (10,0): x 10 and 20
         // become 0 and 10, and y 5 stays 5.
         EXPECT_EQ(l->GetRawVertex(0).x, 0.0);
         EXPECT_EQ(l->GetRawVertex(1).x, 10.0);
         EXPECT_EQ(l->GetRawVertex(1).y, 5.0);
       }},
      {"line name", Dxf({{0, "LINE"}, {10, "0"}, {11, "1"}, {1001, "CORVANENAME"}, {1000, "Kerb"}}), false,
       [](CDxfFile& f) { EXPECT_EQ(Poly(Entities(f.ModelSpace())[0])->GetName().ToUtf8(), "Kerb"); }},
      {"blank texts", Dxf({{0, "TEXT"}, {1, " "}, {0, "MTEXT"}, {1, "{\\fArial;}"}, {0, "MTEXT"}, {1, "a\\Pb"}}),
       false,
       [](CDxfFile& f) {
         // A TEXT of one space and an MTEXT that holds nothing but a font code leave no entity.
         // The third text survives, with its \P turned into a line feed.
         auto all = Entities(f.ModelSpace());
         ASSERT_EQ(all.size(), 1u);
         EXPECT_EQ(static_cast<CDxfMText*>(all[0])->m_text.ToUtf8(), "a\nb");
       }},
      {"layers", Dxf({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"},
                      {2, "OFF"}, {62, "-5"}, {70, "0"}, {0, "LAYER"}, {2, "FROZEN"}, {62, "2"}, {70, "1"},
                      {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}},
                     false),
       false,
       [](CDxfFile& f) {
         CDxfLayer* off = f.FindLayer(CString(u"OFF"));
         ASSERT_NE(off, nullptr);
         // A negative colour number is stored without its sign and does not set m_hidden; bit 1 of
         // group 70, as on FROZEN, does.
         EXPECT_EQ(off->m_colour, 5);
         EXPECT_EQ(off->m_hidden, 0);
         EXPECT_EQ(f.FindLayer(CString(u"FROZEN"))->m_hidden, 1);
       }},
      {"circle as arc, solid, faces",
       Dxf({{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "2"}, {0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"},
            {12, "1"}, {22, "1"}, {13, "0"}, {23, "0"}, {0, "3DFACE"}, {10, "0"}, {11, "1"}, {12, "1"}, {22, "1"},
            {13, "0"}, {23, "1"}, {0, "3DFACE"}, {10, "0"}, {11, "1"}, {12, "1"}, {22, "1"}, {13, "0"}}),
       false,
       [](CDxfFile& f) {
         // Four entities go in and three come out. The circle is an arc whose start and end are
         // both a quarter turn, pi/2; equal angles stand for the full circle. The solid repeats
         // its first corner (0,0) as its fourth and so has three vertices. The two 3DFACE entities
         // give one face between them.
         auto all = Entities(f.ModelSpace());
         ASSERT_EQ(all.size(), 3u);
         auto* arc = static_cast<CDxfArc*>(all[0]);
         EXPECT_EQ(arc->GetType(), kDxfArc);
         EXPECT_EQ(arc->m_start, 1.5707963267948966);
         EXPECT_EQ(arc->m_end, arc->m_start);
         EXPECT_EQ(Poly(all[1])->GetVertexCount(), 3);
         EXPECT_EQ(all[2]->GetType(), kDxf3dFace);
       }},
      {"polyline elevation and missing SEQEND",
       Dxf({{0, "POLYLINE"}, {30, "12"}, {70, "0"}, {0, "VERTEX"}, {10, "1"}, {30, "0"}, {0, "VERTEX"},
            {10, "2"}, {42, "0.5"}, {0, "SEQEND"}, {0, "POLYLINE"}, {0, "VERTEX"}, {10, "3"}}),
       false,
       [](CDxfFile& f) {
         // The elevation 12 of the POLYLINE holds although its first vertex gives a z of 0. The
         // second POLYLINE is not closed by a SEQEND and leaves no entity.
         auto all = Entities(f.ModelSpace());
         ASSERT_EQ(all.size(), 1u);
         EXPECT_EQ(Poly(all[0])->GetRawVertex(0).z, 12.0);
         EXPECT_EQ(Poly(all[0])->GetRawVertexData(1).bulge, 0.5);
       }},
      {"lwpolyline counts",
       Dxf({{0, "LWPOLYLINE"}, {90, "0"}, {10, "1"}, {20, "1"}, {0, "LWPOLYLINE"}, {90, "2"}, {70, "1"}, {38, "4"},
            {10, "1"}, {20, "1"}, {10, "2"}, {20, "2"}, {42, "1"}, {10, "3"}, {20, "3"}}),
       false,
       [](CDxfFile& f) {
         // The polyline that announces 0 vertices is dropped. The other announces 2 but gives 3
         // points, and the third is ignored. Bit 1 of group 70 closes it, and group 38 gives both
         // vertices their z of 4.
         auto all = Entities(f.ModelSpace());
         ASSERT_EQ(all.size(), 1u);
         EXPECT_EQ(Poly(all[0])->GetVertexCount(), 2);
         EXPECT_TRUE(Poly(all[0])->IsClosed());
         EXPECT_EQ(Poly(all[0])->GetRawVertex(1).z, 4.0);
       }},
      {"dropped inserts skip their attributes",
       Dxf({{0, "INSERT"}, {66, "1"}, {2, "NOPE"}, {0, "ATTRIB"}, {2, "T"}, {1, "v"}, {0, "SEQEND"},
            {0, "INSERT"}, {66, "1"}, {2, "NOPE"}, {41, "0"}, {0, "ATTRIB"}, {2, "T"}, {1, "v"}, {0, "SEQEND"},
            {0, "POINT"}, {10, "1"}}),
       false, [](CDxfFile& f) { EXPECT_EQ(Entities(f.ModelSpace()).size(), 1u); }},
      // Numbers read as the C library reads them: signs, white space, hexadecimal, trailing text.
      {"number forms",
       "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n0\nPOINT\n10\n+1.5\n 20 \n 0x10\n30\n2.5e1 \n62\n  5abc\n"
       "0\nPOINT\n10\n\t-7.25e-1\n20\n1e400\n30\n.5\n62\n+3\n0\nENDSEC\n0\nEOF\n",
       false,
       [](CDxfFile& f) {
         auto all = Entities(f.ModelSpace());
         ASSERT_EQ(all.size(), 2u);
         const CLocation a = static_cast<CDxfPoint*>(all[0])->m_location;
         const CLocation b = static_cast<CDxfPoint*>(all[1])->m_location;
         EXPECT_EQ(a.x, 1.5);
         // Hexadecimal 0x10 is 16, and 2.5e1 on the next coordinate is 25. The spaces around these
         // numbers and the carriage returns on the first lines change nothing.
         EXPECT_EQ(a.y, 16.0);
         EXPECT_EQ(a.z, 25.0);
         EXPECT_EQ(all[0]->GetColourField(), 5);
         EXPECT_EQ(b.x, -0.725);
         // 1e400 is beyond the range of a double, so it reads as infinity, as strtod gives it, and
         // does not fail the drawing.
         EXPECT_EQ(b.y, HUGE_VAL);
         EXPECT_EQ(b.z, 0.5);
         EXPECT_EQ(all[1]->GetColourField(), 3);
       }},
      // A line longer than the read window keeps its first 2047 characters; the groups after it
      // are read as they stand.
      {"line across read windows",
       Dxf({{0, "TEXT"}, {1, std::string(70000, 'a') + "\r"}, {10, "1"}, {20, "2"}, {0, "POINT"}, {10, "3"}}), false,
       [](CDxfFile& f) {
         auto all = Entities(f.ModelSpace());
         ASSERT_EQ(all.size(), 2u);
         EXPECT_EQ(static_cast<CDxfText*>(all[0])->m_text.GetLength(), 2047);
         // Group 20 comes after the overlong line. Had the rest of that line been taken for a line
         // of its own, codes and values would have changed places from there on, and this 2 and
         // the point's 3 would be lost.
         EXPECT_EQ(static_cast<CDxfText*>(all[0])->m_align1.y, 2.0);
         EXPECT_EQ(static_cast<CDxfPoint*>(all[1])->m_location.x, 3.0);
       }},
      // Longer than the chunks the file is split in: cut the same, wherever the chunks end.
      {"line across chunks",
       Dxf({{0, "TEXT"}, {1, std::string(400000, 'b')}, {10, "1"}, {20, "2"}, {0, "POINT"}, {10, "3"}}), false,
       [](CDxfFile& f) {
         auto all = Entities(f.ModelSpace());
         ASSERT_EQ(all.size(), 2u);
         EXPECT_EQ(static_cast<CDxfText*>(all[0])->m_text, CString(std::u16string(2047, u'b')));
         EXPECT_EQ(static_cast<CDxfText*>(all[0])->m_align1.y, 2.0);
         EXPECT_EQ(static_cast<CDxfPoint*>(all[1])->m_location.x, 3.0);
       }},
      {"paper space", Dxf({{0, "POINT"}, {67, "1"}, {10, "1"}, {0, "POINT"}, {10, "2"}}), false,
       [](CDxfFile& f) { EXPECT_EQ(Entities(f.ModelSpace()).size(), 1u); }},
  };
  // A case starts from an empty CDxfFile, so nothing from an earlier one can satisfy its check. A
  // failed read, unlike a failed check, ends the whole test, since the check would then have
  // nothing to look at.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDxfFile file;
    ASSERT_EQ(ReadText(file, c.text, c.swap), 0);
    c.check(file);
  }
}

// Ending early, being empty or not being a DXF at all is no failure: the read returns 0. Groups in
// a place where they cannot belong fail it, such as an ATTRIB without an INSERT, a BLOCK outside
// BLOCKS, or a name record followed by a group other than its string.
TEST(DxfReader, FailuresAndOddFiles) {
  struct Case {
    const char* name;
    // Held as std::string because the 22 bytes of the binary sentinel end in a NUL; built without
    // the explicit length, the string would stop before it.
    std::string text;
    int result;
  } cases[] = {
      {"no EOF group", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n", 0},
      {"not a DXF", "hello\nworld\n", 0},
      {"empty", "", 0},
      {"stray attribute", Dxf({{0, "ATTRIB"}, {2, "T"}}), kDxfReadFailed},
      {"block outside BLOCKS", Dxf({{0, "BLOCK"}, {2, "X"}}), kDxfReadFailed},
      {"name without value", Dxf({{0, "LINE"}, {1001, "CORVANENAME"}, {1040, "1"}}), kDxfReadFailed},
      {"huge counts", Dxf({{0, "LWPOLYLINE"}, {90, "2000000000"}, {10, "1"}, {20, "1"}}), 0},
      {"binary sentinel only", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), 0},
  };
  for (const Case& c : cases) {
    CDxfFile file;
    EXPECT_EQ(ReadText(file, c.text), c.result) << c.name;
  }
  CDxfFile file;
  CDxfReader reader(false);
  // A file that cannot be opened is a failure, unlike the empty file above, which reads as 0.
  EXPECT_EQ(reader.Read(file, CString((marvek::testing::TempDir() / "missing.dxf").string())), kDxfReadFailed);
}

// A read that fails part way, or at once, fails the drawing instead of ending it early as if the
// file ended there.
TEST(DxfReader, FailedReadFailsTheDrawing) {
  std::ostringstream text;
  text << "0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < 40000; ++k) text << "0\nPOINT\n8\nL\n10\n" << k << ".25\n20\n" << k << ".5\n30\n0.0\n";
  text << "0\nENDSEC\n0\nEOF\n";
  ASSERT_GT(text.str().size(), 3u * 256 * 1024);  // several reads
  {
    // The same text read without a fault, so that the failures below can only come from the
    // injected error.
    CDxfFile file;
    ASSERT_EQ(ReadText(file, text.str()), 0);
    EXPECT_EQ(file.ModelSpace().m_entities.size(), 40000u);
  }
  // Failing the first read covers a drawing that gives no data at all, and failing the second one
  // whose first part has already arrived.
  for (const int failing : {1, 2}) {
    marvek::FaultInjectingFileOps faults;
    // Puts `faults` in place until the end of this round. It is declared after `faults` and so
    // destroyed first, which keeps the installed object alive as long as it is in use.
    marvek::ScopedFileOps installed(faults);
    faults.FailNth(marvek::FileOps::Call::kRead, failing, EIO);
    CDxfFile file;
    EXPECT_EQ(ReadText(file, text.str()), kDxfReadFailed) << "read " << failing;
    // Shows that the injected error was really met; a file read in fewer calls than expected would
    // leave the count at 0.
    EXPECT_EQ(faults.FailureCount(marvek::FileOps::Call::kRead), 1);
  }
}

// Texts of drawings before release 2007 go through the program's code-page table when it is
// loaded: a double-byte character becomes its one character, a lead byte at the end "?", and a
// long text is cut to its first 2047 characters as without the table.
TEST(DxfReader, OlderTextsGoThroughTheProgramsCodePage) {
  const fs::path folder = marvek::testing::MakeTempSubdir("codepage");
  // The table has a single pair: bytes 82 A0 become U+3042.
  marvek::testing::WriteFile(folder / "cp932.txt", "0x82A0,0x3042,\n");
  ASSERT_TRUE(marvek::LoadProgramCodePageTable(folder, u"932"));
  // The table belongs to the whole program, so it has to be reset even when an ASSERT leaves the
  // test early; otherwise later tests would read their texts through it.
  struct Reset {
    ~Reset() { ResetCodePageTable(marvek::ProgramCodePageTable()); }
  } reset;
  // There is no HEADER section, so the drawing names no release, and its bytes go through the
  // table. When changing these strings, mind that a digit or a letter from A to F placed right
  // after \xA0 would be read as part of the escape; Z is not.
  const std::string text = "0\nSECTION\n2\nENTITIES\n"
                           "0\nTEXT\n8\nL\x82\xA0\n10\n0\n20\n0\n40\n1\n1\nA\x82\xA0Z\n"
                           "0\nTEXT\n8\nL\x82\xA0\n10\n0\n20\n0\n40\n1\n1\nC\x82\n"
                           "0\nTEXT\n8\nL\n10\n0\n20\n0\n40\n1\n1\n" + std::string(3000, 'x') + "\n"
                           "0\nENDSEC\n0\nEOF\n";
  CDxfFile file;
  ASSERT_EQ(ReadText(file, text), 0);
  const auto texts = Entities(file.ModelSpace(), kDxfText);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(static_cast<CDxfText*>(texts[0])->m_text, CString(u"A\u3042Z"));
  // The byte 82 asks for a second byte, but the line ends there, so a "?" takes its place.
  EXPECT_EQ(static_cast<CDxfText*>(texts[1])->m_text, CString(u"C?"));
  EXPECT_EQ(static_cast<CDxfText*>(texts[2])->m_text, CString(std::u16string(2047, u'x')));
  ASSERT_NE(texts[0]->GetLayer(), nullptr);
  // Layer names go through the table too. The first two texts name the same bytes and share one
  // layer; the third names plain L, which makes the two layers counted below.
  EXPECT_EQ(texts[0]->GetLayer()->m_name, CString(u"L\u3042"));
  EXPECT_EQ(texts[1]->GetLayer(), texts[0]->GetLayer());
  EXPECT_EQ(file.m_layers.size(), 2u);
}

// Records the points and the progress a parse reports; stops when told to.
class PointRecorder : public DXF {
 public:
  std::vector<double> xs;
  std::vector<int> percents;
  std::size_t stopAfter = 0;  // 0: read to the end

 protected:
  int AddPoint(const DXF_ADD_POINT& r) override {
    xs.push_back(r.location.x);
    return 0;
  }
  int OnProgress(int percent) override {
    percents.push_back(percent);
    return 0;
  }
  // Turns false once `stopAfter` points have arrived. The parser does not ask after each entity,
  // so some more points can still come in.
  bool ContinueReading() override { return stopAfter == 0 || xs.size() < stopAfter; }
  int OnError(int) override { return 0; }
  int OnWarning(int) override { return 0; }
};

// A drawing far longer than the parser takes in at once: every point arrives in order with its
// value, the progress only rises, a stop asked for ends the read at once, and a file cut
// anywhere delivers the points begun before the cut.
TEST(DxfReader, LongDrawingsArriveInOrderWithTheirProgress) {
  constexpr int kPoints = 30000;
  std::ostringstream text;
  text << "0\nSECTION\n2\nENTITIES\n";
  for (int k = 0; k < kPoints; ++k) text << "0\nPOINT\n8\nL\n10\n" << k << ".25\n20\n7.5\n";
  text << "0\nENDSEC\n0\nEOF\n";
  const std::string whole = text.str();
  const fs::path path = marvek::testing::TempDir() / "long.dxf";
  {
    marvek::testing::WriteFile(path, whole);
    PointRecorder parse;
    ASSERT_EQ(parse.Read(CString(path.string())), 0);
    ASSERT_EQ(parse.xs.size(), static_cast<std::size_t>(kPoints));
    // Numbers ending in .25 are exact in binary at this size, so the values can be compared
    // without a tolerance.
    for (int k = 0; k < kPoints; ++k) ASSERT_EQ(parse.xs[static_cast<std::size_t>(k)], k + 0.25) << k;
    ASSERT_FALSE(parse.percents.empty());
    // The same percentage may be reported twice in a row; only a fall breaks the order.
    EXPECT_TRUE(std::is_sorted(parse.percents.begin(), parse.percents.end()));
    EXPECT_GE(parse.percents.front(), 0);
    EXPECT_GE(parse.percents.back(), 99);
    EXPECT_LE(parse.percents.back(), 100);
  }
  {
    // The file is still the whole one written above. A read stopped by ContinueReading() returns
    // kDxfReadFailed, whereas the cut files below return 0.
    PointRecorder parse;
    parse.stopAfter = 1000;
    EXPECT_EQ(parse.Read(CString(path.string())), kDxfReadFailed);
    EXPECT_GE(parse.xs.size(), 1000u);
    EXPECT_LE(parse.xs.size(), 1020u);  // the stop is asked every twentieth entity
  }
  // The closing groups take 15 bytes and the last point 31. Taking off 40 therefore leaves "0" and
  // "POIN" of the last point, which does not count as begun, and taking off 13 leaves only the "0"
  // before ENDSEC.
  for (const std::size_t cut : {whole.size() / 3, whole.size() / 2 + 1, whole.size() - 40, whole.size() - 13}) {
    SCOPED_TRACE(cut);
    const std::string prefix = whole.substr(0, cut);
    std::size_t begun = 0;
    // The line feeds at both ends of the pattern make it match only a complete code 0 with a
    // complete POINT. A point cut anywhere after that counts as begun, even if its coordinates are
    // missing, so only the number of points is compared.
    for (std::size_t at = prefix.find("\n0\nPOINT\n"); at != std::string::npos; at = prefix.find("\n0\nPOINT\n", at + 1))
      ++begun;
    marvek::testing::WriteFile(path, prefix);
    PointRecorder parse;
    EXPECT_EQ(parse.Read(CString(path.string())), 0);
    EXPECT_EQ(parse.xs.size(), begun);
  }
}

// The end of the first 256 KB block of the file falls at every place in a group in turn (a
// comment of growing length before the entities moves it), with line feeds and with carriage
// returns and line feeds: every point arrives with its values.
TEST(DxfReader, GroupsAcrossTheFilesBlocksReadWhole) {
  constexpr int kPoints = 10000;
  const fs::path path = marvek::testing::TempDir() / "blocks.dxf";
  // With four-digit values of k a point takes 36 bytes with line feeds and 44 with both
  // characters, so the 48 shifts move the block's end by more than one point's length.
  for (int shift = 0; shift < 48; ++shift) {
    SCOPED_TRACE(shift);
    // Even shifts end lines with a line feed and odd ones with a carriage return and a line feed.
    const char* end = shift % 2 ? "\r\n" : "\n";
    std::ostringstream text;
    // At shift 0 the comment is an empty line, which still counts as the value of group 999.
    text << "999" << end << std::string(static_cast<std::size_t>(shift), 'c') << end;
    text << "0" << end << "SECTION" << end << "2" << end << "ENTITIES" << end;
    for (int k = 0; k < kPoints; ++k)
      text << "  0" << end << "POINT" << end << "  8" << end << "L" << end << " 10" << end << k << ".25" << end
           << " 20" << end << "7.5" << end;
    text << "0" << end << "ENDSEC" << end << "0" << end << "EOF" << end;
    ASSERT_GT(text.str().size(), 256u * 1024);
    marvek::testing::WriteFile(path, text.str());
    PointRecorder parse;
    ASSERT_EQ(parse.Read(CString(path.string())), 0);
    ASSERT_EQ(parse.xs.size(), static_cast<std::size_t>(kPoints));
    for (int k = 0; k < kPoints; ++k) ASSERT_EQ(parse.xs[static_cast<std::size_t>(k)], k + 0.25) << k;
  }
}

// Texts that are numbers: taken one line off, the groups "1 / 10" read as coordinates "10 / 1",
// so a chunk of the file that begins in them looks paired the wrong way. Wherever the chunks begin
// (a comment of growing length moves them), every text arrives with its text and its place.
TEST(DxfReader, GroupsThatReadAlikeOneLineOffArriveWhole) {
  constexpr int kTexts = 40000;
  const fs::path path = marvek::testing::TempDir() / "alike.dxf";
  for (int shift = 0; shift < 6; ++shift) {
    SCOPED_TRACE(shift);
    std::ostringstream text;
    // The comment grows by 7 characters a round, from 0 to 35, and moves everything after it by as
    // much.
    text << "999\n" << std::string(static_cast<std::size_t>(shift * 7), 'c') << "\n0\nSECTION\n2\nENTITIES\n";
    for (int k = 0; k < kTexts; ++k) {
      text << "0\nTEXT\n";
      // Sixteen lines that alternate 1 and 10. In step they are eight texts "10", the last of
      // which stands; one line off they are coordinates of value 1, just as well formed.
      for (int n = 0; n < 8; ++n) text << "1\n10\n";
      text << "10\n" << k << "\n20\n7\n";
    }
    text << "0\nENDSEC\n0\nEOF\n";
    ASSERT_GT(text.str().size(), 2u * 1024 * 1024);
    CDxfFile file;
    ASSERT_EQ(ReadText(file, text.str()), 0);
    const auto texts = Entities(file.ModelSpace(), kDxfText);
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kTexts));
    for (int k = 0; k < kTexts; ++k) {
      const auto* t = static_cast<const CDxfText*>(texts[static_cast<std::size_t>(k)]);
      // The text is the same in each entity, so it shows the pairing but not the order. The x,
      // which runs from 0 to 39999, shows a text that is lost, doubled or out of place.
      ASSERT_EQ(t->m_text, CString(u"10")) << k;
      ASSERT_EQ(t->m_align1.x, k) << k;
      ASSERT_EQ(t->m_align1.y, 7.0) << k;
    }
  }
}

// A drawing of 50,000 nested blocks reads whole and has the extents of its shallow equivalent.
TEST(DxfReader, DeeplyNestedBlocksReadWithTheirExtents) {
  // At this depth, a walk over the blocks that called itself once for each level would need 50,000
  // nested calls, which can exhaust the stack.
  constexpr int kLevels = 50000;
  CDxfFile deep, shallow;
  ASSERT_EQ(ReadText(deep, marvek::testing::NestedBlocksDrawing(kLevels)), 0);
  ASSERT_EQ(ReadText(shallow, marvek::testing::NestedBlocksDrawing(kLevels, true)), 0);
  EXPECT_EQ(deep.m_blocks.size(), static_cast<std::size_t>(kLevels));
  ASSERT_NE(deep.FindBlock(CString(u"B49999")), nullptr);
  EXPECT_EQ(deep.FindBlock(CString(u"B49999"))->m_entities.size(), 1u);
  Extents2D deepBox, shallowBox;
  deep.GetVisibleExtents(deepBox);
  shallow.GetVisibleExtents(shallowBox);
  EXPECT_EQ(deepBox, shallowBox);
  // The box grows by 1 to the right and by 2 upwards with each level: 49999 + 3 = 50002, and 2 *
  // 49999 + 4 = 100002.
  EXPECT_EQ(deepBox.right, kLevels - 1 + 3.0);
  EXPECT_EQ(deepBox.top, 2.0 * (kLevels - 1) + 4.0);
}

// Drawings with groups that stand outside any section or entity, and the clean drawing they
// all hold: a point, a line, a circle and another point, on layers A and B.
struct DamagedCase {
  const char* name;
  std::string text;
  // What WasDamaged() must answer after the read.
  bool damaged;
};

// The clean drawing has to stay first, because the test takes cases[0] as its reference. Each case
// is put together from the same pieces with stray groups between them, so the entities and the
// layer table stay equal. Layer B gets its colour 3 from the table, while layer A is named by
// entities only.
std::vector<DamagedCase> DamagedDrawings() {
  const std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n";
  const std::string layers = "0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nB\n62\n3\n70\n0\n0\nENDTAB\n";
  const std::string tables = "0\nSECTION\n2\nTABLES\n" + layers + "0\nENDSEC\n";
  const std::string entities = "0\nSECTION\n2\nENTITIES\n";
  const std::string first =
      "0\nPOINT\n8\nA\n10\n1\n20\n2\n0\nLINE\n8\nA\n10\n0\n20\n0\n11\n5\n21\n5\n"
      "0\nCIRCLE\n8\nB\n10\n3\n20\n3\n40\n1\n";
  // Kept apart from `first` so that a stray ENDSEC can stand between them, with the ENTITIES
  // section opened again after it.
  const std::string second = "0\nPOINT\n8\nA\n10\n7\n20\n7\n";
  const std::string end = "0\nENDSEC\n0\nEOF\n";
  return {
      {"clean", header + tables + entities + first + second + end, false},
      {"header variables outside any section, then an ENDSEC",
       "9\n$ACADVER\n1\nAC1009\n9\n$EXTMIN\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n" + tables + entities + first + second +
           end,
       true},
      {"header variables between sections",
       header + tables + "9\n$INSUNITS\n70\n6\n" + entities + first + second + end, true},
      {"an ENDSEC that closes no section",
       header + tables + entities + first + "0\nENDSEC\n0\nENDSEC\n" + entities + second + end, true},
      {"a group before the first entity", header + tables + entities + "8\nLOST\n" + first + second + end, true},
      {"a group between tables",
       header + "0\nSECTION\n2\nTABLES\n" + layers + "8\nLOST\n0\nTABLE\n2\nLTYPE\n70\n0\n0\nENDTAB\n0\nENDSEC\n" +
           entities + first + second + end,
       true},
  };
}

// Counts the entities of model space by type, without going into blocks. The names start at 0
// because whole maps are compared: a name present on one side only would make them differ even
// with a count of 0. In the reader's terms a LINE counts as a polyline with its vertices, and a
// CIRCLE as an arc.
std::map<std::string, int> OurSummary(const CDxfFile& file) {
  std::map<std::string, int> s;
  for (const char* k : {"polyline", "arc", "point", "face", "text", "mtext", "insert", "ellipse", "vertices"})
    s[k] = 0;
  for (const auto& e : file.ModelSpace().m_entities) {
    switch (e->GetType()) {
      case kDxfPolyline:
        ++s["polyline"];
        s["vertices"] += static_cast<CDxfPLine*>(e.get())->GetVertexCount();
        break;
      case kDxfArc: ++s["arc"]; break;
      case kDxfPoint: ++s["point"]; break;
      case kDxf3dFace: ++s["face"]; break;
      case kDxfText: ++s["text"]; break;
      case kDxfMText: ++s["mtext"]; break;
      case kDxfInsert: ++s["insert"]; break;
      case kDxfEllipse: ++s["ellipse"]; break;
      default: break;
    }
  }
  return s;
}

std::string Script() { return (marvek::testing::SourceDir() / "scripts/dxf_summary.py").string(); }

// The summary ezdxf gives of a drawing; with `recover`, as its recover mode reads a damaged one.
std::map<std::string, int> EzdxfSummary(const fs::path& path, bool recover = false) {
  std::map<std::string, int> s;
  // The mode ends in an opening quote, closed after the path, so a path with spaces reaches the
  // script as one argument.
  const std::string mode = recover ? " recover '" : " sum '";
  FILE* pipe = popen(("/usr/bin/python3 " + Script() + mode + path.string() + "' 2>/dev/null").c_str(), "r");
  // An empty map stands for "no summary": it is returned when the command cannot be started and
  // also when the script prints no counts. Callers test for it before comparing.
  if (pipe == nullptr) return s;
  char key[64];
  int value = 0;
  // Reads name and number pairs until one does not fit. The width 63 leaves room in `key` for the
  // closing NUL.
  while (std::fscanf(pipe, "%63s %d", key, &value) == 2)
    if (std::string(key) != "layers") s[key] = value;
  pclose(pipe);
  return s;
}

// Stray groups are passed over and the rest of the drawing is read, with the drawing marked
// damaged; a clean drawing is not.
TEST(DxfReader, StrayGroupsArePassedOverAndMarkTheDrawingDamaged) {
  const std::vector<DamagedCase> cases = DamagedDrawings();
  CDxfFile clean;
  ASSERT_EQ(ReadText(clean, cases[0].text), 0);
  const std::map<std::string, int> whole = OurSummary(clean);
  EXPECT_EQ(whole.at("point"), 2);
  EXPECT_EQ(whole.at("polyline"), 1);
  EXPECT_EQ(whole.at("arc"), 1);
  const fs::path path = marvek::testing::TempDir() / "damaged.dxf";
  CDxfReader reader(false);  // one reader for all: the mark is the last read's
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    marvek::testing::WriteFile(path, c.text);
    CDxfFile file;
    ASSERT_EQ(reader.Read(file, CString(path.string())), 0);
    EXPECT_EQ(reader.WasDamaged(), c.damaged);
    // Equal to the clean drawing's counts, so a stray group neither costs an entity nor adds one.
    EXPECT_EQ(OurSummary(file), whole);
    ASSERT_NE(file.FindLayer(CString(u"B")), nullptr);
    // The colour comes only from the layer table, so this shows that the TABLES section was read
    // too and that B was not merely added by the circle on it.
    EXPECT_EQ(file.FindLayer(CString(u"B"))->m_colour, 3);
  }
}

TEST(DxfReaderPeer, EzdxfFilesMatchTheSummary) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path dir = marvek::testing::MakeTempSubdir("ezdxf");
  // Has the script write its sample drawings into the new folder.
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Script() + " make '" + dir.string() + "'").c_str()), 0);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    CDxfFile file;
    CDxfReader reader(false);
    ASSERT_EQ(reader.Read(file, CString(entry.path().string())), 0);
    EXPECT_FALSE(reader.WasDamaged());
    EXPECT_EQ(OurSummary(file), EzdxfSummary(entry.path()));
    EXPECT_NE(file.FindLayer(CString(u"KERB")), nullptr);
    EXPECT_EQ(file.FindLayer(CString(u"ROAD"))->m_colour, 3);
    ++files;
  }
  // Without this count a folder left empty would pass, since the loop would check nothing.
  EXPECT_EQ(files, 6);
}

TEST(DxfReaderPeer, RealDrawingsMatchTheSummary) {
  MARVEK_REQUIRE_TESTDATA();
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path dir = marvek::testing::TestDataDir() / "dxf";
  for (const char* name : {"ASCII_R12.dxf", "Minimal_DXF_AC1009.dxf", "R12_with_trash_beyond_EOF.dxf",
                           "bin_dxf_r13.dxf", "bin_dxf_r2000.dxf", "dxf_unicode.dxf", "colors.dxf",
                           "multi_insert_with_attribs.dxf", "3dface.dxf", "AC1003_LINE_Example.dxf"}) {
    SCOPED_TRACE(name);
    // A drawing that is not in the test data is passed over, so the list may name more than a
    // given copy holds.
    if (!fs::exists(dir / name)) continue;
    CDxfFile file;
    CDxfReader reader(false);
    ASSERT_EQ(reader.Read(file, CString((dir / name).string())), 0);
    EXPECT_FALSE(reader.WasDamaged());
    const auto theirs = EzdxfSummary(dir / name);
    if (theirs.empty()) continue;  // ezdxf itself refuses the file
    EXPECT_EQ(OurSummary(file), theirs);
  }
}

// ezdxf's recover mode finds the same entities in the damaged drawings.
TEST(DxfReaderPeer, DamagedDrawingsMatchTheRecoveredSummary) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path dir = marvek::testing::MakeTempSubdir("damaged");
  for (const DamagedCase& c : DamagedDrawings()) {
    SCOPED_TRACE(c.name);
    // The script reads this file, while ReadText() writes the same text to a file of its own; both
    // sides see equal bytes.
    const fs::path path = marvek::testing::WriteFile(dir / "drawing.dxf", c.text);
    CDxfFile file;
    ASSERT_EQ(ReadText(file, c.text), 0);
    const auto theirs = EzdxfSummary(path, true);
    // These drawings must have a summary, so an empty one fails here instead of being passed over
    // as in RealDrawingsMatchTheSummary.
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(OurSummary(file), theirs);
  }
}

// Either result is accepted, since a damaged file may still be readable up to a point. What counts
// is that the read comes back with one of the two, without a crash or an endless loop.
TEST(DxfReaderPeer, TruncatedAndCorruptedFilesNeverFailHard) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path dir = marvek::testing::MakeTempSubdir("cut");
  ASSERT_EQ(std::system(("/usr/bin/python3 " + Script() + " make '" + dir.string() + "'").c_str()), 0);
  for (const char* name : {"sample.R2018.bin.dxf", "sample.R12.bin.dxf", "sample.R2000.asc.dxf"}) {
    const std::string whole = marvek::testing::ReadFile(dir / name);
    ASSERT_FALSE(whole.empty());
    // A cut at 23 leaves a binary file its 22-byte sentinel and a single byte more; the last cut
    // takes off only the final 3 bytes.
    for (std::size_t cut : {std::size_t{23}, whole.size() / 7, whole.size() / 3, whole.size() / 2, whole.size() - 3}) {
      CDxfFile file;
      const int result = ReadText(file, whole.substr(0, cut));
      EXPECT_TRUE(result == 0 || result == kDxfReadFailed) << name << " cut at " << cut;
    }
    for (std::size_t at : {whole.size() / 5, whole.size() / 2, whole.size() * 3 / 4}) {
      std::string bad = whole;
      // XOR with a nonzero value changes each of the 16 bytes for certain, where writing a fixed
      // value could leave some as they were.
      for (std::size_t k = at; k < at + 16 && k < bad.size(); ++k) bad[k] = static_cast<char>(bad[k] ^ 0x5A);
      CDxfFile file;
      const int result = ReadText(file, bad);
      EXPECT_TRUE(result == 0 || result == kDxfReadFailed) << name << " corrupted at " << at;
    }
  }
}

}  // namespace
