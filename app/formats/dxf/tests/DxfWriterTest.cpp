/*
 * Checks the DXF text that CDxfWriter and its base DXFSave produce, and what happens to the file
 * when a save fails. Small drawings are built by hand or through a CDxfExporter fed with stub
 * points and lines, then saved to a temporary folder. The result is compared with expected text,
 * read back by CDxfReader, or opened by ezdxf and ogrinfo where these are installed. Failures are
 * provoked by file operations that return a chosen error for the duration of a scope. The build
 * helpers are shared between tests, so a change to their points, layers or order alters the
 * expectations of several of them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/formats/dxf/DxfWriter.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Lets the expected texts be written with plain \n. It adds a \r before each \n without looking at
// what precedes it, so the input must not hold \r\n already.
std::string Crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Hands the exporter fixed values, with no record or unit conversion behind them: the location is
// exported just as given, so an unset elevation has to be passed as -999.
struct Point : CDxfExportPoint {
  CString name, code;
  CLocation at;
  Point(const char* n, const char* c, CLocation l) : name(n), code(c), at(l) {}
  CString GetPointName() const override { return name; }
  CString GetCode() const override { return code; }
  CLocation GetExportLocation() const override { return at; }
};

// Serves its vertices from a plain vector. The index is not checked, so it must lie between 0 and
// the count less one.
struct Line : CDxfExportLine {
  std::vector<CLocation> v;
  int GetExportVertexCount() const override { return static_cast<int>(v.size()); }
  CLocation GetExportVertex(int i) const override { return v[static_cast<std::size_t>(i)]; }
};

// Makes a fresh writer for each save and passes on the result of Save(), which is 0 on success and
// an error code otherwise.
int Write(const CDxfFile& drawing, const fs::path& path, bool swap = false, unsigned codePage = 1252) {
  CDxfWriter writer(CString(path.string()), drawing, swap, codePage);
  return writer.Save();
}

// Uses the same file name for each call, so a later call replaces the earlier output. The text is
// returned by value and stays usable after that. A failed save is recorded as a test failure but
// does not stop the caller.
std::string WriteToText(const CDxfFile& drawing, bool swap = false, unsigned codePage = 1252) {
  const fs::path path = marvek::testing::TempDir() / "out.dxf";
  EXPECT_EQ(Write(drawing, path, swap, codePage), 0);
  return marvek::testing::ReadFile(path);
}

// A drawing of two points and two lines, as the measured-data export builds it.
void BuildExport(CDxfFile& drawing) {
  // The ASSERT macros return from the enclosing function, which is why this helper is void and
  // fills a drawing passed in. The points become entities 0 and 1 and the lines entities 2 and 3;
  // other tests rely on these indexes.
  CDxfExporter exporter(0.3048, 3);
  exporter.SetTarget(&drawing, nullptr);
  ASSERT_TRUE(exporter.AddPoint(Point("P1", "KERB", CLocation(100.5, 200.25, 12.3456)), CString(u"Survey-Data")));
  ASSERT_TRUE(exporter.AddPoint(Point("P2", "", CLocation(101, 202, -999)), CString(u"Survey-Data")));
  Line flat, steep;
  // The flat line has one elevation throughout while the steep one climbs from 4 to 5, so that
  // both the plain and the 3-D form of a polyline get written.
  flat.v = {{0, 0, 4}, {10, 0, 4}, {10, 10, 4}};
  steep.v = {{0, 0, 4}, {5, 5, 5}};
  ASSERT_TRUE(exporter.AddLine(flat, CString(u"Lines")));
  ASSERT_TRUE(exporter.AddLine(steep, CString(u"Lines")));
  // The layer exists by now because the lines were added to it. A colour for a layer the drawing
  // lacks is refused, as is a line with an empty layer name.
  EXPECT_TRUE(exporter.SetLayerColour(CString(u"Lines"), 5));
  EXPECT_FALSE(exporter.SetLayerColour(CString(u"None"), 5));
  EXPECT_FALSE(exporter.AddLine(flat, CString()));
}

// A drawing whose names and texts hold line ends and other control characters.
void BuildExportWithControlCharacters(CDxfFile& drawing) {
  CDxfExporter exporter(1.0, 3);
  exporter.SetTarget(&drawing, nullptr);
  // Written raw, this code would end its own value and go on as group 0 with LINE and group 8 with
  // 0, which a reader would take for another entity. The layer name below does the same with
  // POINT.
  ASSERT_TRUE(exporter.AddPoint(Point("P\n1", "KERB\r\n  0\r\nLINE\r\n  8\r\n0", CLocation(1, 2, 3)),
                                CString(u"Survey\r\n  0\r\nPOINT")));
  ASSERT_TRUE(exporter.AddPoint(Point("P2", "A\tB", CLocation(4, 5, 6)), CString(u"Plain")));
}

// Points and lines on three layers, the elevation of one unset, through `exporter`.
void AddPointsAndLines(CDxfExporter& exporter) {
  Line line;
  line.v = {{0, 0, 4}, {10, 0, 4.5}, {10, 10, 4}};
  // The elevations are 1/3, 1/4, 1/5, unset and 1/7, so most have no short decimal form. The line
  // is added after the third point, which puts it between inserts and makes the order of mixed
  // entities count.
  for (int i = 0; i < 5; ++i) {
    const std::string name = "P" + std::to_string(i);
    EXPECT_TRUE(exporter.AddPoint(Point(name.c_str(), i % 2 ? "KERB" : "", CLocation(100.5 + i, 200.25, i == 3 ? -999 : 1.0 / (i + 3))),
                                  CString(i < 3 ? u"Surface-Data" : u"Survey-Data")));
    if (i == 2) { EXPECT_TRUE(exporter.AddLine(line, CString(u"Lines"))); }
  }
  exporter.SetLayerColour(CString(u"Lines"), 5);
}

// A planned and streamed export writes the same file as one built whole and written after.
TEST(DxfWriter, StreamedExportWritesWhatABuiltOneWrites) {
  CDxfFile built;
  CDxfExporter builder(0.3048, 3);
  builder.SetTarget(&built, nullptr);
  AddPointsAndLines(builder);
  // The text is taken now, before the streamed export starts, and serves as the reference for the
  // byte comparison at the end.
  const std::string expected = WriteToText(built);

  CDxfFile planned;
  CDxfExporter plan(0.3048, 3);
  plan.SetTarget(&planned, nullptr);
  // The planning pass makes the same calls as a real export but keeps no entities. The same
  // drawing is then given to the writer and to the streaming exporter.
  plan.PlanOnly();
  AddPointsAndLines(plan);
  EXPECT_TRUE(planned.ModelSpace().m_entities.empty());
  const fs::path path = marvek::testing::TempDir() / "streamed.dxf";
  CDxfWriter writer(CString(path.string()), planned, false);
  // The callback supplies the entities while Save() runs. It must repeat the calls of the planning
  // pass, which AddPointsAndLines ensures, and it captures `planned` by reference, so that drawing
  // has to live until Save() returns. Returning 0 reports success.
  writer.SetEntityStream([&](CDxfWriter& out) {
    CDxfExporter stream(0.3048, 3);
    stream.SetTarget(&planned, nullptr);
    stream.StreamTo(&out);
    AddPointsAndLines(stream);
    return 0;
  });
  ASSERT_EQ(writer.Save(), 0);
  // Streaming must not leave the entities behind in the drawing either.
  EXPECT_TRUE(planned.ModelSpace().m_entities.empty());
  EXPECT_EQ(marvek::testing::ReadFile(path), expected);
}

TEST(DxfWriter, DoubleFormatting) {
  struct Case {
    double value;
    // A value within 0.00001 of a whole number is written as that number: 12.000004 gives 12.0,
    // and -0.000001 gives 0.0 without a minus sign. Large values may come without a decimal part,
    // as 3e9 and 1e20 show.
    const char* text;
  } cases[] = {{12.5, "12.5"}, {12.000004, "12.0"}, {1e20, "1e+20"}, {-2.5, "-2.5"}, {-0.000001, "0.0"},
               {3.000004, "3.0"}, {-7.0, "-7.0"}, {0.1234567890123456, "0.1234567890123456"},
               {3e9, "3000000000"}};
  for (const Case& c : cases) EXPECT_EQ(DXFSave::FormatDouble(c.value), c.text) << c.value;
}

// Writes one layer of the given line type.
class LineTypeSave : public DXFSave {
 public:
  // Keeps the pointer and not a copy of the text, which is enough here because the cases pass
  // string literals.
  LineTypeSave(const fs::path& path, const char16_t* lineType) : DXFSave(CString(path.string())), m_lineType(lineType) {}

 protected:
  // Matches the single WriteLayer call below; the golden text shows the layer count written ahead
  // of the layers themselves.
  int GetLayerCount() override { return 1; }
  int WriteLayers() override {
    DXF_ADD_LAYER layer;
    layer.name = CString(u"L");
    layer.lineType = CString(m_lineType);
    WriteLayer(layer);
    return 0;
  }
  int WriteEntities() override { return 0; }

 private:
  const char16_t* m_lineType;
};

TEST(DxfWriter, LineTypesAreWrittenUpperCased) {
  struct Case {
    const char16_t* lineType;
    // Letters are upper-cased, a tab becomes ^I, digits and spaces stay as they are, and an empty
    // line type falls back to CONTINUOUS.
    const char* written;
  } cases[] = {{u"Dashed", "DASHED"}, {u"CONTINUOUS", "CONTINUOUS"}, {u"BYLAYER", "BYLAYER"},
               {u"dash\tdot 2", "DASH^IDOT 2"}, {u"", "CONTINUOUS"}};
  const fs::path path = marvek::testing::TempDir() / "line-type.dxf";
  for (const Case& c : cases) {
    LineTypeSave save(path, c.lineType);
    ASSERT_EQ(save.Save(), 0);
    // The search covers the group code line before the value and the line end after it, so a
    // longer or differently prefixed line type would not match.
    EXPECT_NE(marvek::testing::ReadFile(path).find(Crlf("   6\n") + c.written + "\r\n"), std::string::npos)
        << c.written;
  }
}

TEST(DxfWriter, GoldenSmallDrawing) {
  CDxfFile drawing;
  CDxfLayer* layer = drawing.AddLayer(CString(u"L"));
  layer->m_colour = 3;
  layer->m_hidden = 1;  // written as an ordinary layer
  auto point = std::make_unique<CDxfPoint>();
  point->m_location = CLocation(1, 2.5, 0);
  point->SetLayer(layer);
  drawing.ModelSpace().AddEntity(std::move(point));
  auto text = std::make_unique<CDxfText>();  // texts are not written
  text->SetLayer(layer);
  drawing.ModelSpace().AddEntity(std::move(text));
  // The whole file is compared byte for byte, including the padding of the group codes: most are
  // right-aligned in four columns, but those inside the line type entry are not padded. The layer
  // keeps its colour 3, its hidden flag leaves no trace in the 70 group, and the text entity is
  // absent.
  const std::string expected = Crlf(
      "   0\nSECTION\n   2\nHEADER\n   0\nENDSEC\n"
      "   0\nSECTION\n   2\nTABLES\n"
      "   0\nTABLE\n   2\nLTYPE\n  70\n1\n"
      "0\nLTYPE\n2\nCONTINUOUS\n70\n64\n3\nSolid line\n72\n65\n73\n0\n40\n0.0\n"
      "   0\nENDTAB\n"
      "   0\nTABLE\n   2\nLAYER\n  70\n1\n"
      "   0\nLAYER\n   2\nL\n  62\n3\n   6\nCONTINUOUS\n  70\n0\n"
      "   0\nENDTAB\n"
      "   0\nTABLE\n   2\nAPPID\n  70\n0\n   0\nENDTAB\n"
      "   0\nENDSEC\n"
      "   0\nSECTION\n   2\nBLOCKS\n   0\nENDSEC\n"
      "   0\nSECTION\n   2\nENTITIES\n"
      "   0\nPOINT\n   8\nL\n  62\n256\n  10\n1.0\n  20\n2.5\n  30\n0.0\n"
      "   0\nENDSEC\n   0\nEOF\n");
  EXPECT_EQ(WriteToText(drawing), expected);
  // Swapped, the point's x and y change places; another code page is named in the header.
  const std::string swapped = WriteToText(drawing, true, 1250);
  EXPECT_NE(swapped.find(Crlf("  10\n2.5\n  20\n1.0\n")), std::string::npos);
  EXPECT_NE(swapped.find(Crlf("   9\n$DWGCODEPAGE\n   3\nANSI_1250\n")), std::string::npos);
}

TEST(DxfWriter, GoldenPolylinesAndLongTexts) {
  CDxfFile drawing;
  CDxfLayer* layer = drawing.AddLayer(CString(u"A|B"));
  auto closed = std::make_unique<CDxfPLine>();
  closed->AddVertex(0, 0, 4, 0);
  // The fourth argument comes out as group 42. The first vertex has 0 there and is written without
  // that group, while this one gets a 42 line with 0.5 ahead of its coordinates.
  closed->AddVertex(1, 0, 4, 0.5);
  closed->SetClosed(true);
  closed->SetLayer(layer);
  drawing.ModelSpace().AddEntity(std::move(closed));
  const std::string text = WriteToText(drawing);
  // The bar in the name changes the layer's 70 group to 16, where the layer L of the test above
  // has 0. The colour was never set and is written as 7.
  EXPECT_NE(text.find(Crlf("   2\nA|B\n  62\n7\n   6\nCONTINUOUS\n  70\n16\n")), std::string::npos);
  EXPECT_NE(text.find(Crlf("   0\nPOLYLINE\n   8\nA|B\n   6\nCONTINUOUS\n  62\n256\n  70\n1\n  10\n0.0\n  20\n0.0\n"
                           "  30\n4.0\n 210\n0.0\n 220\n0.0\n 230\n1.0\n  66\n1\n"
                           "   0\nVERTEX\n   8\nA|B\n  10\n0.0\n  20\n0.0\n  30\n4.0\n"
                           "   0\nVERTEX\n   8\nA|B\n  42\n0.5\n  10\n1.0\n  20\n0.0\n  30\n4.0\n"
                           "   0\nSEQEND\n   8\nA|B\n")),
            std::string::npos);

  // A layer name far beyond any line buffer is written whole.
  CDxfFile longName;
  const std::string name(600, 'N');
  longName.AddLayer(CString(name));
  EXPECT_NE(WriteToText(longName).find(name + "\r\n"), std::string::npos);
}

TEST(DxfWriter, ExportDrawingBlocksAndAttributes) {
  CDxfFile drawing;
  BuildExport(drawing);
  // Both points are inserts of one shared block, so a second point must not add a second
  // definition.
  ASSERT_EQ(drawing.m_blocks.size(), 1u);
  const CDxfBlock& block = *drawing.m_blocks[0];
  ASSERT_EQ(block.m_attribDefs.size(), 3u);
  // The text height follows the factor given to the exporter: 0.762 is 2.5 times 0.3048.
  EXPECT_NEAR(block.m_attribDefs[0]->m_height, 0.762, 1e-12);
  EXPECT_NEAR(block.m_attribDefs[0]->m_align1.x, -8.1280001016, 1e-10);
  auto* second = static_cast<CDxfInsert*>(drawing.ModelSpace().m_entities[1].get());
  // The unset elevation is kept as a number in the insert and as formatted text in its third
  // attribute.
  EXPECT_EQ(second->m_transform.m_z, -999.0);
  EXPECT_EQ(second->m_attribs[2]->m_text.ToUtf8(), "-999.000");
  auto* first = static_cast<CDxfInsert*>(drawing.ModelSpace().m_entities[0].get());
  EXPECT_EQ(first->m_attribs[0]->m_text.ToUtf8(), "P1");
  EXPECT_EQ(first->m_attribs[1]->m_text.ToUtf8(), "KERB");
  // The text is rounded to the exporter's three decimals, 12.3456 to 12.346; the z of the insert
  // keeps all its digits.
  EXPECT_EQ(first->m_attribs[2]->m_text.ToUtf8(), "12.346");
  // The number stands one text height above the point, at y = 200.25 + 0.762 = 201.012.
  EXPECT_NEAR(first->m_attribs[0]->m_align2.y, 200.25 + 0.762, 1e-9);

  const std::string text = WriteToText(drawing);
  EXPECT_NE(text.find(Crlf("   0\nBLOCK\n   8\n0\n   2\nPOINT\n  70\n66\n")), std::string::npos);
  EXPECT_NE(text.find(Crlf("  70\n8\n")), std::string::npos);   // the 3-D line
  EXPECT_NE(text.find(Crlf("  70\n32\n")), std::string::npos);  // and its vertices
  EXPECT_EQ(text.find(Crlf("  41\n")), std::string::npos);      // unit scales are not written
  EXPECT_EQ(text.find("APPID"), text.rfind("APPID"));           // one APPID table
}

TEST(DxfWriter, RoundTripThroughTheReader) {
  CDxfFile drawing;
  BuildExport(drawing);
  const fs::path path = marvek::testing::TempDir() / "round.dxf";
  // The writer and the reader get the same swap flag, so the coordinates must come back in their
  // first order both times. The second pass saves over the file of the first.
  for (bool swap : {false, true}) {
    ASSERT_EQ(Write(drawing, path, swap), 0);
    CDxfFile back;
    CDxfReader reader(swap);
    ASSERT_EQ(reader.Read(back, CString(path.string())), 0);
    ASSERT_EQ(back.ModelSpace().m_entities.size(), drawing.ModelSpace().m_entities.size());
    for (std::size_t i = 0; i < back.ModelSpace().m_entities.size(); ++i) {
      const CDxfEntity& a = *drawing.ModelSpace().m_entities[i];
      const CDxfEntity& b = *back.ModelSpace().m_entities[i];
      // Asserted before the casts below, which are valid only if both entities have the type that
      // is tested on `a`. This drawing holds just polylines and inserts, so the else branch may
      // assume an insert.
      ASSERT_EQ(a.GetType(), b.GetType());
      EXPECT_EQ(a.GetLayer()->m_name.ToUtf8(), b.GetLayer()->m_name.ToUtf8());
      if (a.GetType() == kDxfPolyline) {
        const auto& pa = static_cast<const CDxfPLine&>(a);
        const auto& pb = static_cast<const CDxfPLine&>(b);
        ASSERT_TRUE(pa.SameVertices(pb));
        // Elevations are compared on their own and exactly, in addition to SameVertices.
        for (int k = 0; k < pa.GetVertexCount(); ++k) EXPECT_EQ(pa.GetRawVertex(k).z, pb.GetRawVertex(k).z);
      } else {
        const auto& ia = static_cast<const CDxfInsert&>(a);
        const auto& ib = static_cast<const CDxfInsert&>(b);
        EXPECT_EQ(ia.m_transform.m_x, ib.m_transform.m_x);
        EXPECT_EQ(ia.m_transform.m_y, ib.m_transform.m_y);
        ASSERT_EQ(ib.m_attribs.size(), 3u);
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(ia.m_attribs[k]->m_text.ToUtf8(), ib.m_attribs[k]->m_text.ToUtf8());
          // The text positions are computed from the factor, so a small tolerance is allowed,
          // while the insert's own x and y must return unchanged.
          EXPECT_NEAR(ia.m_attribs[k]->m_align2.x, ib.m_attribs[k]->m_align2.x, 1e-9);
        }
      }
    }
    EXPECT_EQ(back.FindLayer(CString(u"Lines"))->m_colour, 5);
  }
}

TEST(DxfWriter, FailuresAreReported) {
  CDxfFile drawing;
  BuildExport(drawing);
  // A folder that does not exist: nothing is created.
  EXPECT_EQ(Write(drawing, marvek::testing::TempDir() / "no" / "such" / "x.dxf"), kDxfNotOpened);

  // The card fills up during the save.
  {
    marvek::FaultInjectingFileOps ops;
    ops.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    // Declared after `ops`, so it is destroyed first and the injected operations are not left in
    // use once they are gone. The same order is kept wherever faults are injected.
    marvek::ScopedFileOps scoped(ops);
    EXPECT_EQ(Write(drawing, marvek::testing::TempDir() / "full.dxf"), kDxfWriteFailed);
  }
  // The card is removed when the file is closed.
  {
    marvek::FaultInjectingFileOps ops;
    ops.FailNth(marvek::FileOps::Call::kClose, 1, EIO);
    marvek::ScopedFileOps scoped(ops);
    // An error at close counts as a failed write even though the writes before it succeeded,
    // because data may be lost as late as that.
    EXPECT_EQ(Write(drawing, marvek::testing::TempDir() / "gone.dxf"), kDxfWriteFailed);
  }
  // An entity without a layer is refused.
  CDxfFile bare;
  // SetLayer is left out on purpose; the drawing is then reused below as the target of an
  // exporter.
  auto point = std::make_unique<CDxfPoint>();
  point->m_location = CLocation(1, 1, 1);
  bare.ModelSpace().AddEntity(std::move(point));
  EXPECT_EQ(Write(bare, marvek::testing::TempDir() / "bare.dxf"), kDxfEntityWithoutLayer);
  CDxfExporter exporter(1.0, 3);
  EXPECT_FALSE(exporter.AddPoint(Point("P", "", CLocation(0, 0, 0)), CString(u"L")));  // no target
  exporter.SetTarget(&bare, nullptr);
  // With a target set, the empty layer name alone is enough for a refusal, as it is for lines.
  EXPECT_FALSE(exporter.AddPoint(Point("P", "", CLocation(0, 0, 0)), CString()));
}

// Caret notation writes a control character as ^ and the character 64 places higher: CR (13)
// becomes ^M (77), LF (10) becomes ^J (74) and tab (9) becomes ^I (73).
TEST(DxfWriter, ControlCharactersInValuesUseCaretNotation) {
  CDxfFile drawing;
  BuildExportWithControlCharacters(drawing);
  const std::string text = WriteToText(drawing);
  // The entity's layer reference and the layer's own table entry must be encoded alike, or the
  // entity would refer to a layer the file does not define.
  EXPECT_NE(text.find("\r\n   8\r\nSurvey^M^J  0^M^JPOINT\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n   2\r\nSurvey^M^J  0^M^JPOINT\r\n"), std::string::npos);  // its layer entry
  EXPECT_NE(text.find("\r\n   1\r\nKERB^M^J  0^M^JLINE^M^J  8^M^J0\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n   1\r\nP^J1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n   1\r\nA^IB\r\n"), std::string::npos);
  // Every line is a code or a value: the file has no line end but CR LF.
  std::size_t lines = 0;
  // Each \n must follow a \r, and the equal counts afterwards rule out a \r standing alone.
  // Together they show that the line ends are CR LF pairs and nothing else.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at, ++lines)
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << at;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(lines));
}

// Saving over an existing drawing replaces it only when the new one is whole and on the disk: a
// save that fails at any step, or that is refused half way, leaves the old file byte for byte and
// nothing else beside it.
TEST(DxfWriter, AFailedSaveLeavesTheOldDrawing) {
  CDxfFile drawing;
  BuildExport(drawing);
  CDxfFile bare;
  auto point = std::make_unique<CDxfPoint>();
  point->m_location = CLocation(1, 1, 1);
  bare.ModelSpace().AddEntity(std::move(point));
  // One way for a save to fail. The call kCount stands for no injected fault, which the last case
  // uses because its drawing is refused by the writer itself.
  struct Case {
    const char* what;
    const CDxfFile* drawing;
    marvek::FileOps::Call call;
    int error;
    std::size_t partial;
    int result;
  };
  const Case cases[] = {
      {"card full in the middle of the save", &drawing, marvek::FileOps::Call::kWrite, ENOSPC, 700, kDxfWriteFailed},
      {"card pulled at the sync", &drawing, marvek::FileOps::Call::kSync, EIO, 0, kDxfWriteFailed},
      {"rename refused", &drawing, marvek::FileOps::Call::kRename, EIO, 0, kDxfWriteFailed},
      {"an entity without a layer", &bare, marvek::FileOps::Call::kCount, 0, 0, kDxfEntityWithoutLayer},
  };
  // A folder of its own, so that the number of entries in it tells whether a save left another
  // file beside the drawing.
  const fs::path folder = marvek::testing::MakeTempSubdir("drawings");
  const fs::path path = folder / "Site.dxf";
  ASSERT_EQ(Write(drawing, path), 0);
  const std::string old = marvek::testing::ReadFile(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    marvek::FaultInjectingFileOps ops;
    if (c.call != marvek::FileOps::Call::kCount) ops.FailNth(c.call, 1, c.error, true, c.partial);
    marvek::ScopedFileOps scoped(ops);
    // Saved with x and y swapped, so the new content differs from the old. Without that, a file
    // that had been replaced would look the same as one left alone.
    EXPECT_EQ(Write(*c.drawing, path, true), c.result);
    EXPECT_EQ(marvek::testing::ReadFile(path), old);
    // Just Site.dxf may be there; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
  { CDxfWriter unsaved(CString(path.string()), drawing, true); }
  // A writer that is made and destroyed without Save() must not touch the file.
  EXPECT_EQ(marvek::testing::ReadFile(path), old);
  // With no fault the same save goes through and does change the file, which shows that the
  // comparisons above could have noticed a replacement.
  EXPECT_EQ(Write(drawing, path, true), 0);
  EXPECT_NE(marvek::testing::ReadFile(path), old);
}

// Runs `script` under Debian's Python with `path` as its argument: its output (errors included)
// and its exit status.
std::string RunPython(const std::string& script, const fs::path& path, int& status) {
  // Both paths are put in single quotes for the shell, so they must not contain one themselves.
  // The script file is replaced on each call.
  const fs::path scriptPath = marvek::testing::WriteFile(marvek::testing::TempDir() / "check.py", script);
  return marvek::testing::RunCommand("/usr/bin/python3 '" + scriptPath.string() + "' '" + path.string() + "'", status);
}

TEST(DxfWriterPeer, EzdxfOpensTheExport) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  CDxfFile drawing;
  BuildExport(drawing);
  const fs::path path = marvek::testing::TempDir() / "export.dxf";
  ASSERT_EQ(Write(drawing, path), 0);
  // Layers 0 and Defpoints are filtered out, so that the listing holds the layers of the export.
  // Each insert is printed with its tags and texts on one line, which lets one search check
  // position and attributes together.
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "auditor = doc.audit()\n"
      "print('errors', len(auditor.errors))\n"
      "print('layers', ' '.join(sorted(l.dxf.name for l in doc.layers if l.dxf.name not in ('0', 'Defpoints'))))\n"
      "print('block', ' '.join(a.dxf.tag for a in doc.blocks.get('POINT').query('ATTDEF')))\n"
      "for e in doc.modelspace():\n"
      "    if e.dxftype() == 'INSERT':\n"
      "        print('insert', e.dxf.insert.x, e.dxf.insert.y, e.dxf.insert.z, "
      "' '.join(a.dxf.tag + '=' + a.dxf.text for a in e.attribs))\n"
      "    else:\n"
      "        print(e.dxftype(), ' '.join('%g,%g,%g' % tuple(v.dxf.location) for v in e.vertices))\n";
  // Starts as a failure, so a run that never sets the status cannot pass for a success.
  int status = -1;
  const std::string out = RunPython(script, path, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("errors 0\n"), std::string::npos) << out;
  // BuildExport names only Lines and Survey-Data; the other three layers are added by the
  // exporter. The order is Python's sort by character code.
  EXPECT_NE(out.find("DESCRIPTIONS ELEVATIONS Lines POINTNUMBERS Survey-Data"), std::string::npos) << out;
  EXPECT_NE(out.find("block POINT_NUMBER DESCRIPTION ELEVATION\n"), std::string::npos) << out;
  EXPECT_NE(out.find("insert 100.5 200.25 12.3456 POINT_NUMBER=P1 DESCRIPTION=KERB ELEVATION=12.346\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("POLYLINE 0,0,4 10,0,4 10,10,4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("POLYLINE 0,0,4 5,5,5\n"), std::string::npos) << out;
}

// Coordinates of 16 and 17 significant digits, tiny and huge ones and values just clear of a
// whole number (those within 0.00001 of one are written whole) are read back by the peer as
// the very doubles written.
TEST(DxfWriterPeer, EzdxfReadsTheWrittenDoublesBackExactly) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  // The values near a whole number lie just outside the limit: 12.000011 is 0.000011 away from 12
  // and so must keep its digits, where 12.000004 would be written as 12.0.
  const double values[] = {0.1234567890123456,  512345.67890123457,     1234567.8901234567, 0.1 + 0.2,
                           -8.123456789012345e-5, 1.2345678901234567e20, 3e9 + 0.25,         2147483647.5,
                           1e300,               -3.0000000000000004e-5,               -0.00012345678901234567, 12.000011,
                           -4503599627370495.5, 99.99998999999999,      1.0 / 3.0};
  CDxfFile drawing;
  CDxfLayer* layer = drawing.AddLayer(CString(u"L"));
  const std::size_t count = std::size(values);
  for (std::size_t i = 0; i < count; ++i) {
    auto point = std::make_unique<CDxfPoint>();
    // Shifting the index puts each value once in x, once in y and once in z. With 15 values, the
    // last point takes numbers 14, 0 and 1.
    point->m_location = CLocation(values[i], values[(i + 1) % count], values[(i + 2) % count]);
    point->SetLayer(layer);
    drawing.ModelSpace().AddEntity(std::move(point));
  }
  const fs::path path = marvek::testing::TempDir() / "doubles.dxf";
  ASSERT_EQ(Write(drawing, path), 0);
  // Python's repr gives the shortest text that reads back as the same double, so the script's
  // output adds no rounding of its own.
  const std::string script =
      "import sys, ezdxf\n"
      "for e in ezdxf.readfile(sys.argv[1]).modelspace():\n"
      "    print(' '.join(repr(c) for c in e.dxf.location))\n";
  int status = -1;
  const std::string out = RunPython(script, path, status);
  ASSERT_EQ(status, 0) << out;
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      // strtod skips the blanks and line ends between numbers and leaves `end` behind the one it
      // read. If `end` has not moved, no number was found and the output is too short or
      // malformed.
      char* end = nullptr;
      const double read = std::strtod(out.c_str() + at, &end);
      ASSERT_NE(end, out.c_str() + at) << "point " << i << " of\n" << out;
      at = static_cast<std::size_t>(end - out.c_str());
      // Compared without a tolerance, since the point is that no bit is lost. The index repeats
      // the shift used when the points were made.
      EXPECT_EQ(read, values[(i + c) % count]) << "point " << i << ", coordinate " << c;
    }
  }
}

TEST(DxfWriterPeer, OgrinfoReadsTheExport) {
  MARVEK_REQUIRE_PEER(!marvek::testing::FindProgram("ogrinfo").empty(), "gdal-bin (ogrinfo) is absent");
  CDxfFile drawing;
  BuildExport(drawing);
  const fs::path path = marvek::testing::TempDir() / "export.dxf";
  ASSERT_EQ(Write(drawing, path), 0);
  const fs::path err = marvek::testing::TempDir() / "ogr.err";
  const fs::path out = marvek::testing::TempDir() / "ogr.out";
  // The listing and the messages go to separate files, so the search for ERROR sees only what was
  // printed as a message and cannot be upset by the drawing's content.
  const int rc = std::system(("ogrinfo -al '" + path.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
  EXPECT_EQ(rc, 0);
  const std::string errors = marvek::testing::ReadFile(err);
  // A zero exit status is not taken as enough; the messages must be free of errors too.
  EXPECT_EQ(errors.find("ERROR"), std::string::npos) << errors;
  const std::string listing = marvek::testing::ReadFile(out);
  EXPECT_NE(listing.find("Feature Count: "), std::string::npos);
  EXPECT_NE(listing.find("Survey-Data"), std::string::npos);
}

TEST(DxfWriterPeer, EzdxfReadsControlCharactersBackFromTheirValues) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  CDxfFile drawing;
  BuildExportWithControlCharacters(drawing);
  const fs::path path = marvek::testing::TempDir() / "controls.dxf";
  ASSERT_EQ(Write(drawing, path), 0);
  const std::string script =
      "import sys, ezdxf\n"
      "from ezdxf.tools.text import caret_decode\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print('errors', len(doc.audit().errors))\n"
      "print('types', ' '.join(e.dxftype() for e in doc.modelspace()))\n"
      "for e in doc.modelspace():\n"
      "    print('layer', repr(caret_decode(e.dxf.layer)))\n"
      "    for a in e.attribs:\n"
      "        print(a.dxf.tag, repr(caret_decode(a.dxf.text)))\n";
  int status = -1;
  const std::string out = RunPython(script, path, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("errors 0\n"), std::string::npos) << out;
  // Two inserts and nothing more: the LINE and POINT hidden in the values must not have become
  // entities.
  EXPECT_NE(out.find("types INSERT INSERT\n"), std::string::npos) << out;
  EXPECT_NE(out.find("layer 'Survey\\r\\n  0\\r\\nPOINT'\n"), std::string::npos) << out;
  EXPECT_NE(out.find("POINT_NUMBER 'P\\n1'\n"), std::string::npos) << out;
  EXPECT_NE(out.find("DESCRIPTION 'KERB\\r\\n  0\\r\\nLINE\\r\\n  8\\r\\n0'\n"), std::string::npos) << out;
  EXPECT_NE(out.find("DESCRIPTION 'A\\tB'\n"), std::string::npos) << out;
}

}  // namespace
