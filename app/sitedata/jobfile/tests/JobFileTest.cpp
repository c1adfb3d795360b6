/*
 * Checks the job file format from both ends: what the document writes is read back as raw bytes,
 * and files assembled byte by byte are opened to see what loads. FileBuilder supplies the handmade
 * files, including damaged ones, while the fixture creates jobs through CJobFileDoc. Most round
 * trips close the first document by ending its scope or clearing it, then load the same path into
 * a fresh one, so that what is compared came from disk. Expected record positions follow from the
 * layout: a 42-byte version 5 header, two blocks of stored size, then records with an 8-byte head.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/segments/ArcSegment.h"
#include "app/segments/VerticalSegments.h"
#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/features/FeatureCode.h"
#include "app/sitedata/jobfile/JobFile.h"
#include "app/sitedata/jobfile/JobFileDoc.h"
#include "app/sitedata/jobfile/tests/JobTestSupport.h"
#include "app/sitedata/records/PolyRecord.h"
#include "common/values/NullValue.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using job_test::At;
using job_test::Head;
using job_test::Heads;

using job_test::NameAt;

// Builds job files byte by byte.
class FileBuilder {
 public:
  // A version 5 file with the given stored block sizes.
  static FileBuilder Version5(uint32_t infoSize = kJobInfoSize, uint32_t settingsSize = kJobSettingsSize,
                              int32_t layerId = 7) {
    // The header's fixed part is 28 signature bytes, 2 for the version and 4 for the first
    // record's offset; version 5 adds two 4-byte block sizes, which gives 42. With the default
    // sizes the first record is at 42 + 558 + 4018 = 4618.
    FileBuilder b;
    b.Header(5, 42 + infoSize + settingsSize);
    b.Put<uint32_t>(infoSize);
    b.Put<uint32_t>(settingsSize);
    std::vector<uint8_t> info(infoSize, 0);
    // The layer id takes bytes 554 to 557, so a block shorter than 558 bytes cannot hold it.
    // Copying it anyway would write past the vector; such a file simply carries no layer id.
    if (infoSize >= 558) std::memcpy(&info[554], &layerId, 4);
    b.bytes.insert(b.bytes.end(), info.begin(), info.end());
    b.bytes.insert(b.bytes.end(), settingsSize, 0);
    return b;
  }
  // Replaces whatever was built so far, so it has to come first. A version 3 or 4 file ends its
  // header here at byte 34, without the block sizes, and its caller passes the first record's
  // offset to match.
  void Header(uint16_t version, uint32_t firstRecord) {
    const char sig[] = "Halden Data Systems Job File";
    bytes.assign(sig, sig + 28);
    Put(version);
    Put(firstRecord);
  }
  template <typename T>
  void Put(T value) {
    // Copies the value as it lies in memory, with no padding between fields, so the type chosen by
    // the caller decides how many bytes the file gets: Put<uint32_t> adds exactly four.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
  }
  void Record(uint32_t type, const std::vector<uint8_t>& data) { Record(type, data, static_cast<uint32_t>(data.size())); }
  // The stored length is separate from the data so that a record can claim more than it has. A
  // length of 100 over 50 bytes makes a record that runs past the end of the file when nothing
  // follows it.
  void Record(uint32_t type, const std::vector<uint8_t>& data, uint32_t length) {
    Put(type);
    Put(length);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  void Point(const char16_t* name, double east, double north, double z = 1.0) {
    JobPointData p;
    SetJobName(p.name, name);
    p.east = east;
    p.north = north;
    p.elevation = z;
    Record(kJobPoint, EncodeJobPoint(p, false, kJobPointLength));
  }
  fs::path Write(const char* name) const {
    return marvek::testing::WriteFile(marvek::testing::TempDir() / name,
                                      std::string(bytes.begin(), bytes.end()));
  }

  // Open to the tests on purpose of damage: they overwrite, cut or append bytes after building,
  // and take size() as the offset where the next record will start.
  std::vector<uint8_t> bytes;
};

CString PathText(const fs::path& path) { return CString(path.string()); }

class JobFileTest : public ::testing::Test {
 protected:
  fs::path path = marvek::testing::TempDir() / "internal.fsj";
  std::string Bytes() const { return marvek::testing::ReadFile(path); }

  // Returns the stored record for further changes. The database holds it from here on, and a test
  // deletes it only after RemovePoint has taken it out. The check is an EXPECT because gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  static CPointRecord* AddPoint(CJobFileDoc& doc, const char16_t* name, double x, double y, double z,
                                const char16_t* code = u"") {
    CPointRecord* p = doc.NewPointRecord(CString(name), CString(code), CLocation(x, y, z));
    EXPECT_TRUE(doc.GetPointDatabase().AddPoint(p, true, false));
    return p;
  }
};

// Pins the byte offsets of a new job, since a shifted field would still survive a round trip
// through the same code. The document goes out of scope before the bytes are read.
TEST_F(JobFileTest, CreatedFileLayout) {
  {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(PathText(path)));
    CPointRecord* p = AddPoint(doc, u"ABCDEFGHIJKLMNOP", 100.5, 200.25, 3.75, u"KERB");
    // The point is the second record: creating a job already writes layer "0", whose head of 8
    // bytes and fixed data come first. A record's file position is that of its head, not of its
    // data.
    EXPECT_EQ(p->GetFilePosition(), kJobFirstRecord + 8 + kJobLayerLength);
  }
  const std::string b = Bytes();
  EXPECT_EQ(b.substr(0, 28), "Halden Data Systems Job File");
  EXPECT_EQ(At<uint16_t>(b, 28), 5);
  EXPECT_EQ(At<uint32_t>(b, 30), 4618u);
  EXPECT_EQ(At<uint32_t>(b, 34), 558u);
  EXPECT_EQ(At<uint32_t>(b, 38), 4018u);
  EXPECT_EQ(At<double>(b, 42 + 20), 1.0);  // job factor
  EXPECT_EQ(At<uint16_t>(b, 42 + 28), 1);  // distance unit of a new document
  // Settings block defaults.
  const size_t s = 42 + 558;
  EXPECT_EQ(At<int16_t>(b, s + 6), -2);
  EXPECT_EQ(At<int16_t>(b, s + 484), -2);
  EXPECT_EQ(At<double>(b, s + 406), kNullValue);
  EXPECT_EQ(At<double>(b, s + 470), kNullValue);
  EXPECT_EQ(At<double>(b, s + 478 - 8), kNullValue);
  EXPECT_EQ(At<double>(b, s + 1558), 1.0);
  EXPECT_EQ(At<double>(b, s + 3306), kNullValue);
  EXPECT_EQ(At<double>(b, s + 4010), kNullValue);
  EXPECT_EQ(At<uint8_t>(b, s + 1000), 0);

  const std::vector<Head> heads = Heads(b);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].type, kJobLayer);  // layer "0"
  EXPECT_EQ(NameAt(b, heads[0].position + 8 + 4), u"0");
  EXPECT_EQ(heads[1].type, kJobPoint);
  EXPECT_EQ(heads[1].length, 100u);
  // The point's data starts after the type and the length. Names take 17 units of 2 bytes, so the
  // code starts at 34 and the coordinates at 68; three doubles reach 92, and two 4-byte fields
  // complete the 100 bytes.
  const size_t d = heads[1].position + 8;
  EXPECT_EQ(NameAt(b, d), u"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(At<char16_t>(b, d + 32), 0);  // the 17th unit terminates
  EXPECT_EQ(NameAt(b, d + 34), u"KERB");
  EXPECT_EQ(At<double>(b, d + 68), 200.25);  // north first
  EXPECT_EQ(At<double>(b, d + 76), 100.5);
  EXPECT_EQ(At<double>(b, d + 84), 3.75);
  EXPECT_EQ(At<int32_t>(b, d + 92), 0);   // layer of the new point: the current layer
  EXPECT_EQ(At<uint32_t>(b, d + 96), 0u);
}

// The stations of a line's horizontal segments, then of its vertical ones.
std::vector<std::pair<double, double>> Stations(const CPolyRecord& line) {
  // Horizontal and vertical stations share one list so that a single comparison covers both
  // profiles of a line.
  std::vector<std::pair<double, double>> stations;
  for (int i = 0; i < line.GetSegmentCount(); ++i)
    stations.emplace_back(line.GetSegment(i)->GetStartStation(), line.GetSegment(i)->GetEndStation());
  for (int i = 0; i < line.GetVerticalSegmentCount(); ++i)
    stations.emplace_back(line.GetVerticalSegment(i)->GetStartStation(), line.GetVerticalSegment(i)->GetEndStation());
  return stations;
}

TEST_F(JobFileTest, JobRoundTrip) {
  // Line ids come from a counter outside the document, which other tests in the same process may
  // have advanced. The expected id is therefore relative to the counter's value at the start.
  const int32_t firstId = GetLastLineId() + 1;
  std::vector<std::pair<double, double>> edgeStations;
  {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.CreateJob(PathText(path)));
    auto* layer = new CLayerRecord;
    layer->SetLayerName(CString(u"Kerbs"));
    layer->SetOn(false);
    ASSERT_TRUE(doc.GetLayerDatabase().AddLayer(layer, true));
    CPointRecord* a = AddPoint(doc, u"1", 0, 0, 10, u"KERB");
    CPointRecord* b = AddPoint(doc, u"2", 10, 0, 11);
    CPointRecord* c = AddPoint(doc, u"3", 10, 10, 12);
    c->SetMeasurementPosition(1.5, 2.5, kNullValue);
    c->SetFlags(4);
    CAttributeBuffer attributes;
    attributes.SetCode(CString(u"KERB"));
    attributes.AddText(CString(u"Material"), CString(u"Granite"));
    ASSERT_TRUE(a->SetAttributes(attributes));
    a->SetLayerId(layer->GetId());

    auto* linked = new CPolyRecord;
    linked->SetName(u"Edge");
    linked->AppendPointRecord(a);
    linked->AppendPointRecord(b);
    linked->AppendSegment(std::make_unique<CVerticalArcSegment>(b, c, 0.1, -0.1, 0, 0), true,
                          std::make_unique<CArcSegment>(b, c, CLocation(0, 10), true, 0, 0));
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(linked, true));
    // Two horizontal and two vertical segments give four pairs; index 1 is the horizontal arc. The
    // reloaded line must give exactly equal values, without a tolerance, so loading may not arrive
    // at even slightly different stations.
    edgeStations = Stations(*linked);
    ASSERT_EQ(edgeStations.size(), 4u);
    EXPECT_GT(edgeStations[1].second, edgeStations[1].first);

    auto* free = new CPolyRecord;
    free->SetName(u"Free");
    free->SetStartStation(100);
    free->SetStartPosition(CLocation(50, 50, 1));
    // This vertex equals the start position and adds no segment; only the next one does. The
    // reloaded line is thus expected to have one horizontal and one vertical segment.
    free->AppendVertex(CLocation(50, 50, 1));
    free->AppendVertex(CLocation(60, 50, 2));
    CAttributeBuffer pending;  // held in memory until the line is stored
    pending.SetCode(CString(u"FENCE"));
    ASSERT_TRUE(free->SetAttributes(pending));
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(free, true));
    // Storing the line also writes the attributes it held in memory; a position other than 0 shows
    // that they have a record of their own.
    EXPECT_NE(free->GetAttributePosition(), 0u);

    // A stored line that becomes a coordinate line leaves its old records behind.
    auto* changed = new CPolyRecord;
    changed->SetName(u"Changed");
    changed->AppendPointRecord(b);
    changed->AppendPointRecord(c);
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(changed, true));
    // The line was stored with one point segment. Emptying it and appending bare positions changes
    // its kind, so the flush has to store it as a coordinate line and delete the old segment
    // record, which would otherwise still be counted at the end of this test.
    changed->Clear();
    changed->AppendPosition(CLocation(0, 0));
    changed->AppendPosition(CLocation(0, 7));
    doc.FlushCommitQueue();
  }
  CJobFileDoc doc;
  ASSERT_TRUE(doc.OpenJob(PathText(path)));
  EXPECT_FALSE(doc.WasLoadDamaged());
  CPointRecord* a = nullptr;
  CPointRecord* c = nullptr;
  job_test::ExpectSitePoints(doc, a, c);
  // A fatal assertion inside a helper only leaves the helper. Without this return the test would
  // go on and dereference a and c while they may still be null.
  if (HasFatalFailure()) return;
  EXPECT_TRUE(a->IsStored());
  CLayerRecord* kerbs = doc.GetLayerDatabase().FindByName(CString(u"Kerbs"));
  ASSERT_NE(kerbs, nullptr);
  EXPECT_FALSE(kerbs->IsOn());
  EXPECT_EQ(a->GetLayerId(), kerbs->GetId());
  CAttributeBuffer read;
  ASSERT_TRUE(a->GetAttributes(read));
  EXPECT_EQ(read.GetCode(), CString(u"KERB"));
  EXPECT_EQ(c->GetMeasurementPosition().y, 2.5);

  const std::vector<CPolyRecord*> lines = job_test::Lines(doc);
  ASSERT_EQ(lines.size(), 3u);
  CPolyRecord& edge = *lines[0];
  EXPECT_EQ(std::u16string(edge.GetName()), u"Edge");
  EXPECT_EQ(edge.GetLineId(), firstId);
  EXPECT_EQ(edge.GetLineKind(), kLinePointLinked);
  ASSERT_EQ(edge.GetSegmentCount(), 2);
  EXPECT_EQ(edge.GetSegment(1)->GetKind(), kSegmentArc);
  EXPECT_EQ(edge.GetSegment(1)->GetEndPointRecord(), c);
  EXPECT_EQ(edge.GetVerticalSegment(1)->GetKind(), kSegmentVerticalArc);
  EXPECT_EQ(Stations(edge), edgeStations);
  EXPECT_TRUE(edge.IsStored());
  CPolyRecord& free = *lines[1];
  EXPECT_EQ(free.GetLineKind(), kLineCoordinates);
  EXPECT_EQ(free.GetStartStation(), 100);
  ASSERT_EQ(free.GetSegmentCount(), 1);
  EXPECT_NEAR(free.GetEndPoint().x, 60, 1e-9);
  EXPECT_EQ(free.GetVerticalSegmentCount(), 1);
  ASSERT_TRUE(free.GetAttributes(read));
  EXPECT_EQ(read.GetCode(), CString(u"FENCE"));
  CPolyRecord& changed = *lines[2];
  EXPECT_EQ(std::u16string(changed.GetName()), u"Changed");
  EXPECT_EQ(changed.GetLineKind(), kLineCoordinates);
  ASSERT_EQ(changed.GetSegmentCount(), 1);
  EXPECT_NEAR(changed.GetLength(), 7, 1e-9);
  int pointSegments = 0;
  // The edge has two point segments (1 to 2, and the arc 2 to 3) and the changed line had one. A
  // count of 3 would mean that the old record is still live.
  for (const Head& h : Heads(Bytes())) pointSegments += h.type == kJobPointSegment ? 1 : 0;
  EXPECT_EQ(pointSegments, 2);  // the edge's; the changed line's old one is deleted
  EXPECT_GE(GetLastLineId(), firstId + 1);
}

// A freed place is taken again only by a record of the same length. Points without measurement
// values all have 100 bytes of data, so point 3 fits exactly where point 1 was.
TEST_F(JobFileTest, FreedPlacesAreReusedByExactLength) {
  CJobFileDoc doc;
  ASSERT_TRUE(doc.CreateJob(PathText(path)));
  CPointRecord* a = AddPoint(doc, u"1", 0, 0, 0);
  CPointRecord* b = AddPoint(doc, u"2", 1, 0, 0);
  const uint32_t placeOfA = a->GetFilePosition();
  ASSERT_TRUE(doc.GetPointDatabase().RemovePoint(doc.GetPointDatabase().Find(u"1"), true, true));
  delete a;
  CPointRecord* c = AddPoint(doc, u"3", 2, 0, 0);
  EXPECT_EQ(c->GetFilePosition(), placeOfA);

  // A point that gains measurement values moves to a place of 132 bytes; its old place is free.
  const uint32_t placeOfB = b->GetFilePosition();
  // Taken before the change: no free place of 132 bytes exists, so the grown record has to start
  // at the old end of the file.
  const uint32_t end = doc.GetJobFile().GetLength();
  ASSERT_TRUE(b->SetMeasurementPosition(5, 6, 7));
  EXPECT_EQ(b->GetFilePosition(), end);
  const std::vector<Head> heads = Heads(Bytes());
  EXPECT_EQ(heads.back().type, kJobMeasuredPoint);
  EXPECT_EQ(heads.back().length, 132u);
  // Only point 2's old place is listed, because point 3 already used up the one freed by point 1.
  ASSERT_EQ(doc.GetFreePositions().size(), 1u);
  EXPECT_EQ(doc.GetFreePositions().front(), placeOfB);

  // Queuing the same stored record twice writes it once.
  EXPECT_TRUE(doc.QueueRecord(*c));
  EXPECT_TRUE(doc.QueueRecord(*c));
  EXPECT_EQ(doc.GetQueuedCount(), 1);
  doc.FlushCommitQueue();
  EXPECT_EQ(doc.GetQueuedCount(), 0);
}

TEST_F(JobFileTest, LineSegmentsAreRewrittenInPlace) {
  CJobFileDoc doc;
  ASSERT_TRUE(doc.CreateJob(PathText(path)));
  std::vector<CPointRecord*> p;
  for (int i = 0; i < 6; ++i) {
    CString name;
    name.Format(u"%d", i + 1);
    p.push_back(AddPoint(doc, name, i * 10.0, 0, 0));
  }
  auto* line = new CPolyRecord;
  for (int i = 0; i < 4; ++i) line->AppendPointRecord(p[i]);
  ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
  // Gives the places of the live segment records in file order. A deleted record keeps its bytes
  // but loses its type, so it drops out of this list.
  auto segments = [&] {
    std::vector<uint32_t> at;
    for (const Head& h : Heads(Bytes())) {
      if (h.type == kJobPointSegment) at.push_back(h.position);
    }
    return at;
  };
  const std::vector<uint32_t> three = segments();
  ASSERT_EQ(three.size(), 3u);
  // Growing: the three records are rewritten in place, two more go to the end of the file.
  AddPoint(doc, u"X", 99, 99, 0);
  line->AppendPointRecord(p[4]);
  line->AppendPointRecord(p[5]);
  doc.FlushCommitQueue();
  const std::vector<uint32_t> five = segments();
  ASSERT_EQ(five.size(), 5u);
  EXPECT_EQ(std::vector<uint32_t>(five.begin(), five.begin() + 3), three);
  // The third record from the end is point X, stored after the line's first three segments and
  // before the two new ones. The fourth segment lying beyond X shows that it was appended to the
  // file.
  EXPECT_GT(five[3], Heads(Bytes())[Heads(Bytes()).size() - 3].position);

  // Shrinking (its points removed) deletes the records left over.
  ASSERT_TRUE(doc.GetPointDatabase().RemovePoint(doc.GetPointDatabase().Find(u"6"), true, true));
  // Removing a point also takes it out of the line that ends in it, which queues the line. The
  // points can be deleted before the flush because neither the database nor the line refers to
  // them any more.
  ASSERT_TRUE(doc.GetPointDatabase().RemovePoint(doc.GetPointDatabase().Find(u"5"), true, true));
  delete p[5];
  delete p[4];
  doc.FlushCommitQueue();
  EXPECT_EQ(segments(), three);

  // Removing the line deletes its header and segments; their places are not reused until a load.
  const uint32_t header = line->GetFilePosition();
  ASSERT_TRUE(doc.GetRecordDatabase().RemoveRecord(doc.GetRecordDatabase().FindRecord(line), true));
  delete line;
  EXPECT_TRUE(segments().empty());
  // The places of the line's header and its segments, including the two deleted when it shrank,
  // are not in the list. Only the load below, which goes through the whole file, finds them.
  EXPECT_EQ(doc.GetFreePositions().size(), 2u);  // the two removed points only

  doc.DeleteContents();  // closes the file
  CJobFileDoc reopened;
  ASSERT_TRUE(reopened.OpenJob(PathText(path)));
  auto* again = new CPolyRecord;
  for (const char16_t* name : {u"1", u"2", u"3"}) again->AppendPointRecord(reopened.GetPointDatabase().FindPoint(name));
  ASSERT_TRUE(reopened.GetRecordDatabase().AddRecord(again, true));
  // Three vertices need a header and two segments. The header returns to its old place and the
  // segments take the first two freed places in file order, although five segment places are free.
  EXPECT_EQ(again->GetFilePosition(), header);
  EXPECT_EQ(segments(), std::vector<uint32_t>({three[0], three[1]}));
}

// The sizes in the header decide where things lie, not the sizes this program would write. The
// cases are a block longer than the usual 558 bytes, one too short for the layer id, and the usual
// one.
TEST_F(JobFileTest, StoredBlockSizesAreHonoured) {
  struct Case {
    uint32_t infoSize;
    int32_t layerId;  // as the file's information gives it
  };
  const Case cases[] = {{600, 7}, {100, 0}, {558, 7}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.infoSize);
    FileBuilder b = FileBuilder::Version5(t.infoSize, kJobSettingsSize, 7);
    b.Point(u"P1", 1, 2);
    const fs::path file = b.Write("sizes.fsj");
    CJobFile job;
    ASSERT_TRUE(job.Open(PathText(file)));
    JobInfo info;
    job.GetInfo(info);
    EXPECT_EQ(info.GetLayerId(), t.layerId);
    // The factor takes bytes 20 to 27, so a block of 28 bytes or more supplies it, here as the
    // zero the builder wrote. A shorter block would leave the default of 1.0.
    EXPECT_EQ(info.GetFactor(), t.infoSize >= 28 ? 0.0 : 1.0);
    ASSERT_TRUE(job.SeekToFirstRecord());
    uint32_t type = 0, position = 0, length = 0;
    ASSERT_TRUE(job.ReadRecordHead(type, position, length));
    EXPECT_EQ(type, kJobPoint);
    // With 600 bytes of information the first record is at 42 + 600 + 4018 = 4660, with 100 bytes
    // at 4160.
    EXPECT_EQ(position, 42 + t.infoSize + kJobSettingsSize);
    // Writing the blocks never passes their stored sizes.
    info.SetLayerId(9);
    info.SetFactor(2.0);
    ASSERT_TRUE(job.WriteInfo(info));
    uint8_t settings[kJobSettingsSize];
    std::memset(settings, 0xAB, sizeof settings);
    ASSERT_TRUE(job.WriteSettingsBlock(settings));
    job.Close();
    const std::string bytes = marvek::testing::ReadFile(file);
    // Both writes replaced bytes within their blocks. Had the full 558 bytes of information been
    // written into a block of 100, they would have run over the settings and the record checks
    // below could fail.
    EXPECT_EQ(bytes.size(), b.bytes.size());
    EXPECT_EQ(At<double>(bytes, 42 + 20), 2.0);
    EXPECT_EQ(At<uint8_t>(bytes, 42 + t.infoSize), 0xAB);  // the settings start after the stored info
    EXPECT_EQ(NameAt(bytes, position + 8), u"P1");  // the records are untouched
    CJobFile again;
    ASSERT_TRUE(again.Open(PathText(file)));
    // The structure still holds layer id 9 from the write above. For the 100-byte block 0 is
    // expected, so GetInfo must also reset the fields that the file does not reach.
    again.GetInfo(info);
    EXPECT_EQ(info.GetLayerId(), t.infoSize >= 558 ? 9 : 0);
  }
}

TEST_F(JobFileTest, DamagedAndOddFiles) {
  // Each case starts from an intact version 5 file without records, which build then alters. A
  // file that opens says how many points survive and whether the load reports damage; for one that
  // does not open the last two fields are not looked at.
  struct Case {
    const char* what;
    std::function<void(FileBuilder&)> build;
    bool opens;
    int points;
    bool damaged;
  };
  auto point = [](FileBuilder& b) { b.Point(u"1", 1, 1); };
  // The altered bytes are header fields, low byte first. Byte 28 is the version. Byte 31 turns the
  // first record's offset 4618 (0x120A) into 0x7F0A = 32522, far past the end. Byte 37 is the top
  // byte of the information size, which becomes over 268 million. A single trailing byte is too
  // short for a record head and counts as damage.
  const Case cases[] = {
      {"intact", point, true, 1, false},
      {"short header", [](FileBuilder& b) { b.bytes.resize(20); }, false, 0, false},
      {"other signature", [](FileBuilder& b) { b.bytes[3] = 'x'; }, false, 0, false},
      {"version 2", [](FileBuilder& b) { b.bytes[28] = 2; }, false, 0, false},
      {"version 6", [](FileBuilder& b) { b.bytes[28] = 6; }, false, 0, false},
      {"first record past the end", [](FileBuilder& b) { b.bytes[31] = 0x7F; }, false, 0, false},
      {"blocks larger than the file", [](FileBuilder& b) { b.bytes[37] = 0x10; }, false, 0, false},
      {"record past the end",
       [&](FileBuilder& b) {
         point(b);
         b.Record(kJobPoint, std::vector<uint8_t>(50, 0), 100);
       },
       true, 1, true},
      {"fixed record of the wrong length",
       [&](FileBuilder& b) {
         // A point needs 100 bytes, so this one is dropped. Its length still leads to the next
         // head, which is why the good point behind it loads.
         b.Record(kJobPoint, std::vector<uint8_t>(60, 0x41));
         point(b);
       },
       true, 1, true},
      {"trailing bytes", [&](FileBuilder& b) { point(b); b.bytes.push_back(1); }, true, 1, true},
      {"unknown type counts as deleted",
       [&](FileBuilder& b) {
         // Its length is believed and the record skipped whole. Unlike a known type with the wrong
         // length, this does not mark the load as damaged.
         b.Record(7, std::vector<uint8_t>(100, 0x55));
         point(b);
       },
       true, 1, false},
      // A segment before its line is left out, the job still opens: failing the whole load
      // would lose every record of the job.
      {"segment before its line",
       [&](FileBuilder& b) {
         JobPointSegmentData s;
         s.lineId = 5;
         s.word = 1;
         b.Record(kJobPointSegment, EncodeJobPointSegment(s));
         JobLineData l;
         l.lineId = 5;
         b.Record(kJobPointLine, EncodeJobLine(l, false, kJobPointLineLength));
         point(b);
       },
       true, 1, true},
      {"name without terminator",
       [&](FileBuilder& b) {
         JobPointData p;
         for (char16_t& c : p.name) c = u'7';
         std::vector<uint8_t> data = EncodeJobPoint(p, false, kJobPointLength);
         // Overwrites the encoded bytes, so the name lacks a terminator whatever the encoder did
         // with the 17th unit. Only the low bytes need setting, since the high bytes of these
         // units are already 0. The loaded name must stop at 16 characters.
         for (int i = 0; i < 17; ++i) data[2 * i] = '7';
         b.Record(kJobPoint, data);
       },
       true, 1, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    FileBuilder b = FileBuilder::Version5();
    t.build(b);
    const fs::path file = b.Write("odd.fsj");
    CJobFileDoc doc;
    ASSERT_EQ(doc.OpenJob(PathText(file)), t.opens);
    if (!t.opens) continue;
    EXPECT_EQ(doc.GetPointDatabase().GetCount(), t.points);
    EXPECT_EQ(doc.WasLoadDamaged(), t.damaged);
    if (t.points > 0) {
      CPointDatabase::Position head = doc.GetPointDatabase().GetHeadPosition();
      const CPointRecord* p = doc.GetPointDatabase().GetNext(head);
      // Holds for every file that opens, but it is the name without a terminator that puts it to
      // the test: reading on past the 17 units would give a longer name.
      EXPECT_LE(std::u16string(p->GetPointName()).size(), 16u);
    }
  }
}

TEST_F(JobFileTest, DamagedSpaceIsNeverReusedAndNothingIsWrittenAfterADamagedTail) {
  {
    FileBuilder b = FileBuilder::Version5();
    b.Record(kJobPoint, std::vector<uint8_t>(60, 0));  // wrong length: damaged
    b.Record(7, std::vector<uint8_t>(100, 0));         // unknown: free, 100 bytes
    b.Point(u"9", 9, 9);
    b.Write("internal.fsj");
    CJobFileDoc doc;
    ASSERT_TRUE(doc.OpenJob(PathText(path)));
    // The damaged record is free only once its bytes are kept beside the job.
    EXPECT_EQ(fs::file_size(path.string() + ".torn"), kJobRecordHeadSize + 60);
    ASSERT_EQ(doc.GetFreePositions().size(), 2u);
    // The 60-byte record and its head come first, so the unknown record starts 68 bytes after the
    // first record's offset.
    const uint32_t unknown = kJobFirstRecord + kJobRecordHeadSize + 60;
    CPointRecord* p = AddPoint(doc, u"1", 1, 1, 1);
    EXPECT_EQ(p->GetFilePosition(), unknown);
    // The place left over has 60 bytes, which a 100-byte point does not match, so this point goes
    // to the end of the file.
    CPointRecord* q = AddPoint(doc, u"2", 2, 2, 2);
    EXPECT_EQ(q->GetFilePosition(), Heads(Bytes()).back().position);
    EXPECT_GT(q->GetFilePosition(), unknown);
    // The second half uses the same job path and checks the size of the same side file, which must
    // then hold only its own bytes.
    fs::remove(path.string() + ".torn");
  }
  {
    FileBuilder b = FileBuilder::Version5();
    b.Point(u"1", 1, 1);
    // Claims 100 bytes but has 10, so the head and those 10 bytes, 18 in all, are what the side
    // file must hold.
    b.Record(kJobPoint, std::vector<uint8_t>(10, 0), 100);  // runs past the end
    b.Write("internal.fsj");
    CJobFileDoc doc;
    ASSERT_TRUE(doc.OpenJob(PathText(path)));
    EXPECT_TRUE(doc.WasLoadDamaged());
    // The damaged tail is set aside and the job written anew before anything is appended.
    EXPECT_FALSE(doc.GetJobFile().HasTornEnd());
    EXPECT_EQ(fs::file_size(path.string() + ".torn"), kJobRecordHeadSize + 10);
    CPointRecord* p = doc.NewPointRecord(CString(u"2"), CString(), CLocation(1, 2, 3));
    EXPECT_TRUE(doc.GetPointDatabase().AddPoint(p, true, false));
    EXPECT_TRUE(p->IsStored());
    EXPECT_EQ(doc.GetFailedWriteCount(), 0);
    // The new point is the last record the file can be walked to, which would fail if the torn
    // record still stood in front of it.
    EXPECT_EQ(p->GetFilePosition(), Heads(Bytes()).back().position);
  }
}

TEST_F(JobFileTest, AJobWithSegmentsOfALostLineTakesNewLines) {
  // Found by the job-file fuzz target: segment records whose line header was lost loaded while
  // the job had no line, and made the job unopenable once a line was added.
  FileBuilder b = FileBuilder::Version5();
  b.Point(u"1", 0, 0);
  b.Point(u"2", 5, 0);
  JobPointSegmentData s;
  // No line with this id is in the file, so the segment belongs to nothing.
  s.lineId = 60;
  s.word = 1;
  SetJobName(s.endName, u"2");
  b.Record(kJobPointSegment, EncodeJobPointSegment(s));
  b.Write("internal.fsj");
  {
    CJobFileDoc doc;
    ASSERT_TRUE(doc.OpenJob(PathText(path)));
    auto* line = new CPolyRecord;
    line->AppendPointRecord(doc.GetPointDatabase().FindPoint(u"1"));
    line->AppendPointRecord(doc.GetPointDatabase().FindPoint(u"2"));
    ASSERT_TRUE(doc.GetRecordDatabase().AddRecord(line, true));
    // The ids of such segments count as used too. If the new line were given 60, the next load
    // would meet a segment of that id ahead of its header.
    EXPECT_GT(line->GetLineId(), 60);
  }
  CJobFileDoc doc;
  ASSERT_TRUE(doc.OpenJob(PathText(path)));
  EXPECT_TRUE(doc.WasLoadDamaged());
  ASSERT_EQ(job_test::Lines(doc).size(), 1u);
  // One segment, from point 1 to point 2: the stray one was not joined to the new line. It remains
  // in the file, which is why this load reports damage again.
  EXPECT_EQ(job_test::Lines(doc)[0]->GetSegmentCount(), 1);
  EXPECT_EQ(doc.GetPointDatabase().GetCount(), 2);
}

using job_test::VertexNames;

TEST_F(JobFileTest, LinesFindTheirPointsInAnyOrder) {
  // 6,000 points take more than half a megabyte, so records lie across the windows the load
  // reads the file in.
  constexpr int kPoints = 6000;
  FileBuilder b = FileBuilder::Version5();
  for (int i = 1; i <= kPoints; ++i) {
    const std::u16string name = CString(std::to_string(i)).GetString();
    b.Point(name.c_str(), i, -i, i / 10.0);
  }
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> written;   // the start, then each segment's end
    std::vector<std::u16string> expected;  // the vertices loaded
  };
  // A long line that never follows the file's order: 600 points at strides of 7,919.
  std::vector<std::u16string> shuffled;
  // 7919 shares no factor with 6000, so the 600 names are all different. They run 1, 1920, 3839
  // and so on, jumping about the file.
  for (int i = 0; i < 600; ++i) shuffled.push_back(CString(std::to_string(i * 7919 % kPoints + 1)).GetString());
  const std::vector<Case> cases = {
      {u"In file order", {u"1", u"2", u"3", u"4"}, {u"1", u"2", u"3", u"4"}},
      {u"Across the end", {u"5999", u"6000", u"1", u"2"}, {u"5999", u"6000", u"1", u"2"}},
      {u"Backwards", {u"300", u"299", u"298"}, {u"300", u"299", u"298"}},
      {u"Scattered", {u"4500", u"17", u"4501", u"17"}, {u"4500", u"17", u"4501", u"17"}},
      // Names equal in the natural order find the point; a name no point has is left out.
      {u"Other spellings", {u"0042", u"Missing", u"43"}, {u"42", u"43"}},
      {u"Shuffled", shuffled, shuffled},
      {u"Past the windows", {u"5000", u"5001", u"5002"}, {u"5000", u"5001", u"5002"}},
  };
  int32_t id = 500;
  for (const Case& c : cases) {
    JobLineData line;
    line.lineId = ++id;
    SetJobName(line.name, c.line);
    // The header names only the start point and each segment only its end, so a line of n names
    // becomes a header and n - 1 segments.
    SetJobName(line.startName, c.written[0].c_str());
    b.Record(kJobPointLine, EncodeJobLine(line, false, kJobPointLineLength));
    for (size_t i = 1; i < c.written.size(); ++i) {
      JobPointSegmentData s;
      s.lineId = line.lineId;
      s.word = kSegmentLine;
      SetJobName(s.endName, c.written[i].c_str());
      b.Record(kJobPointSegment, EncodeJobPointSegment(s));
    }
  }
  b.Write("internal.fsj");
  // Guards the premise of the test: 6000 points of 108 bytes are 648,000 bytes, above the 614,400
  // required here. Shorter records or fewer points would let the test pass without crossing a
  // window.
  ASSERT_GT(b.bytes.size(), 600u * 1024);

  CJobFileDoc doc;
  ASSERT_TRUE(doc.OpenJob(PathText(path)));
  // The name that no point has is in this file as well, so an unknown end point is left out
  // without counting as damage.
  EXPECT_FALSE(doc.WasLoadDamaged());
  CPointDatabase& points = doc.GetPointDatabase();
  ASSERT_EQ(points.GetCount(), kPoints);
  for (int i = 1; i <= kPoints; ++i) {
    const CPointRecord* p = points.FindPoint(CString(std::to_string(i)).GetString());
    ASSERT_NE(p, nullptr) << i;
    ASSERT_EQ(p->GetPosition().x, i);
    ASSERT_EQ(p->GetPosition().y, -i);
    ASSERT_EQ(p->GetPosition().z, i / 10.0);
  }
  const std::vector<CPolyRecord*> lines = job_test::Lines(doc);
  // Lines load in file order, which lets one index serve both the cases and the lines below.
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(std::u16string(lines[i]->GetName()), cases[i].line);
    EXPECT_EQ(VertexNames(*lines[i]), cases[i].expected) << i;
  }
}

TEST_F(JobFileTest, Version4AttributeSetsAreReadAgainstTheLibrary) {
  FileBuilder b;
  b.Header(4, 34 + kJobOldInfoSize);
  b.bytes.resize(34 + kJobOldInfoSize, 0);
  // The point must name the place of a record that is not written yet. That record follows the
  // point directly, so it starts at the present end plus the point's head of 8 bytes and its 100
  // bytes of data.
  const uint32_t attributes = static_cast<uint32_t>(b.bytes.size()) + 8 + kJobPointLength;
  JobPointData p;
  SetJobName(p.name, u"1");
  p.attributePosition = attributes;
  b.Record(kJobPoint, EncodeJobPoint(p, false, kJobPointLength));
  std::vector<uint8_t> set = {8 + 4, 0, 0, 0, 1, 0, 0, 0};  // total size, feature index 1
  set.insert(set.end(), {0xAA, 0xBB, 0xCC, 0xDD});          // values (none used: no attributes)
  b.Record(kJobAttributesV4, set);
  b.Write("internal.fsj");

  CJobFileDoc doc;
  ASSERT_TRUE(doc.OpenJob(PathText(path)));
  // The features are added only after the job is open, so the stored index must be resolved when
  // the attributes are asked for. Index 1 is the second feature, counted from 0, hence TREE.
  for (const char16_t* code : {u"KERB", u"TREE"}) {
    auto feature = std::make_unique<CFeatureCode>();
    feature->m_code = CString(code);
    doc.GetFeatureCodeData().StoreFeature(std::move(feature));
  }
  CPointRecord* point = doc.GetPointDatabase().FindPoint(u"1");
  ASSERT_NE(point, nullptr);
  CAttributeBuffer read;
  ASSERT_TRUE(point->GetAttributes(read));
  EXPECT_EQ(read.GetCode(), CString(u"TREE"));
}

// Which records may be written depends on the version of the open file. Version 4 refuses plain
// points and current attribute records but takes layers; version 3 refuses layers but takes points
// with and without measurement values.
TEST_F(JobFileTest, WritersServeTheirVersions) {
  FileBuilder v4;
  v4.Header(4, 34 + kJobOldInfoSize);
  v4.bytes.resize(34 + kJobOldInfoSize, 0);
  const fs::path file4 = v4.Write("v4.fsj");
  CJobFile job;
  ASSERT_TRUE(job.Open(PathText(file4)));
  EXPECT_EQ(job.GetVersion(), 4);
  ASSERT_TRUE(job.SeekToEnd());
  EXPECT_FALSE(job.WritePoint(JobPointData{}));
  EXPECT_FALSE(job.WriteRecordData(kJobAttributes, {1, 2, 3}));
  EXPECT_TRUE(job.WriteLayer(JobLayerData{}));
  job.Close();

  FileBuilder v3;
  v3.Header(3, 34 + kJobOldInfoSize);
  v3.bytes.resize(34 + kJobOldInfoSize, 0);
  ASSERT_TRUE(job.Open(PathText(v3.Write("v3.fsj"))));
  ASSERT_TRUE(job.SeekToEnd());
  EXPECT_FALSE(job.WriteLayer(JobLayerData{}));
  JobPointData measured;
  measured.measurement[0] = measured.measurement[1] = 1.0;
  EXPECT_TRUE(job.WritePoint(JobPointData{}));
  EXPECT_TRUE(job.WriteMeasuredPoint(measured));
  job.Close();

  CJobFile created;
  ASSERT_TRUE(created.Create(PathText(path)));
  EXPECT_EQ(created.GetWriteBufferSize(), 1024u);
  ASSERT_TRUE(created.SeekToEnd());
  ASSERT_TRUE(created.WriteRecordData(kJobAttributes, std::vector<uint8_t>(1500, 9)));
  // The buffer starts at 1024 bytes, too small for 1500 bytes of data, and is expected to have
  // grown to 2048.
  EXPECT_EQ(created.GetWriteBufferSize(), 2048u);
  // Deleting keeps the length: the next read skips exactly the data.
  ASSERT_TRUE(created.SeekToFirstRecord());
  ASSERT_TRUE(created.DeleteRecordHere());
  ASSERT_TRUE(created.SeekToFirstRecord());
  // Starts at a value other than 0, so the 0 expected for a deleted record can only come from the
  // file.
  uint32_t type = 9, position = 0, length = 0;
  ASSERT_TRUE(created.ReadRecordHead(type, position, length));
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(length, 1500u);
  ASSERT_TRUE(created.SkipRecord());
  // The attribute record is the only one in this file, because CJobFile::Create writes no layer as
  // the document does. Skipping its 1500 bytes must therefore end exactly at the end of the file.
  EXPECT_EQ(created.GetPosition(), created.GetLength());
}

}  // namespace
