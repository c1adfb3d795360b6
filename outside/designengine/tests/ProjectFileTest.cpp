// Project files: roads, roadways, alignments, profiles and settings written and read back alike;
// damaged files refused with the context left as it was; project variables and roads by call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/EngineTestSupport.h"
#include "outside/sarnic/Sarnic.h"
#include "platform/core/files/File.h"
#include "platform/testing/TestSupport.h"

namespace marvek::designengine::testing {
namespace {

using Roads = EngineTest;

// Takes a road from its first save through roadways, edits, stations and surfaces, all in one
// context, so the indices expected later rest on the saves before them. Refused saves must add
// nothing: after them the new roadways still get 0 and 1, and there is no road 1.
TEST_F(Roads, RoadsRoadwaysAndNamesByCall) {
  const int main = SaveAlignment("MAIN", 0, 0, 0, 0, {{0, 0, 1, 500}});
  const int side = SaveAlignment("SIDE", 50, 0, 0, 0, {{0, 0, 1, 400}});
  const int profile = MakeNamedVertical("MAINV", {0, 100, 500, 105});
  // The starting values differ from the answers expected, so an output that a call leaves
  // unwritten shows up; index starts at -2 because -1 is the answer for a name not found.
  int vertical = -1, road = -1, second = -1, found = -1, index = -2;
  ASSERT_EQ(GM_SaveVal(profile, &vertical), 0);
  // An unknown road name is not an error here: the call succeeds with found 0 and index -1, unlike
  // GM_GetHalIndex, which returns GM_E_NOT_FOUND.
  ASSERT_EQ(GM_FindNameRoad("Main", &index, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(index, -1);
  ASSERT_EQ(GM_SaveRoad("Main", "", main, &road, &second), 0);
  EXPECT_EQ(road, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(GM_SaveRoad("Main", "", side, &road, &second), GM_E_EXISTS);
  // The name has 17 characters, one more than fits a 17 byte buffer beside its terminator.
  EXPECT_EQ(GM_SaveRoad("SeventeenLetters!", "", side, &road, &second), GM_E_ARGUMENT);
  EXPECT_EQ(GM_SaveRoad("Other", "", 99, &road, &second), GM_E_NOT_FOUND);
  int roadway = -1;
  // Roadway index -1 appends and the new index comes back. Any other index must name a roadway
  // that exists, so 5 is refused below.
  ASSERT_EQ(GM_SaveRoadway(0, -1, main, vertical, "Main", &roadway), 0);
  EXPECT_EQ(roadway, 0);
  // A vertical of -1 means the roadway has no profile, and GM_GetRoadway gives the same -1 back.
  ASSERT_EQ(GM_SaveRoadway(0, -1, side, -1, "Ramp", &roadway), 0);
  EXPECT_EQ(roadway, 1);
  EXPECT_EQ(GM_SaveRoadway(0, 5, side, -1, "Ramp", &roadway), GM_E_NOT_FOUND);
  ASSERT_EQ(GM_FindNameRoad("Main", &index, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(index, 0);

  char name[17] = {}, description[81] = {}, roadwayName[17] = {};
  int alignment = -1, roadways = -1, h = -1, v = -2;
  ASSERT_EQ(GM_GetRoad(0, name, description, &alignment, &roadways, nullptr, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "Main");
  EXPECT_EQ(alignment, main);
  EXPECT_EQ(roadways, 2);
  ASSERT_EQ(GM_GetRoadway(0, 1, &h, &v, nullptr, nullptr, nullptr, roadwayName), 0);
  EXPECT_EQ(h, side);
  EXPECT_EQ(v, -1);
  EXPECT_STREQ(roadwayName, "Ramp");
  // The road moves to another alignment under the same name; the null description is accepted.
  ASSERT_EQ(GM_EditRoad(0, side, "Main", nullptr), 0);
  ASSERT_EQ(GM_GetRoad(0, nullptr, nullptr, &alignment, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(alignment, side);
  EXPECT_EQ(GM_GetRoad(1, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), GM_E_NOT_FOUND);

  // The road length of a roadway's station, through its alignment's equations.
  {
    auto lock = Engine::Lock();
    // The equation makes station 100 read 2000 from there on. Station 2050 in zone 2 is thus 50
    // past it, at length 100 + 50 = 150, while station 150 lies below the 2000 at which zone 2
    // begins.
    ASSERT_EQ(Engine::Current()->SetStationEquations(side, {{100, 2000}}), Result::Ok);
  }
  double length = 0;
  ASSERT_EQ(GM_LocateStationRoadway(2050, 0, 1, 2, &length, nullptr), 0);
  EXPECT_EQ(length, 150);
  EXPECT_EQ(GM_LocateStationRoadway(150, 0, 1, 2, &length, nullptr), GM_E_ARGUMENT) << "in no zone";

  // Surfaces: the road's layers, their networks once linked.
  const int layer = MakeLayer("GROUND");
  {
    auto lock = Engine::Lock();
    // The surface is tied to the layer by name. It answers network 0 until GM_DtmLink has run,
    // then gives the new network without being added again.
    ASSERT_EQ(Engine::Current()->AddRoadSurface(0, "GROUND", 1), Result::Ok);
  }
  int count = -1, surface = -1, k = -1, model = -1;
  char layerName[17] = {};
  ASSERT_EQ(GM_GetNumberSurfaces(0, &count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(GM_GetSurface(0, 0, nullptr, &surface, &k, nullptr, nullptr, layerName), 0);
  EXPECT_EQ(surface, 0) << "not linked yet";
  EXPECT_EQ(k, 1);
  EXPECT_STREQ(layerName, "GROUND");
  ASSERT_EQ(GM_GetDtmInfo(layer, &model, nullptr, nullptr), 0);
  EXPECT_EQ(model, 0);
  // Three points not on one line make the smallest network there can be, a single triangle.
  MakePoint(layer, 0, 0, 1);
  MakePoint(layer, 10, 0, 1);
  MakePoint(layer, 0, 10, 1);
  int network = 0, points = 0;
  ASSERT_EQ(GM_DtmLink(layer, &network), 0);
  ASSERT_EQ(GM_GetSurface(0, 0, nullptr, &surface, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(surface, network);
  ASSERT_EQ(GM_GetDtmInfo(layer, &model, &points, nullptr), 0);
  EXPECT_EQ(model, 1);
  EXPECT_EQ(points, 3);
}

// Names and values are limited by the size passed with them, and a failed lookup leaves the type
// as the caller set it. Adding a name a second time replaces its value instead of failing.
TEST_F(Roads, ProjectVariablesAndCogoSettingsAreKept) {
  int type = -1;
  char value[17] = {};
  EXPECT_EQ(GM_GetStringProjVar("MarvekRoad", 17, &type, value), GM_E_NOT_FOUND);
  EXPECT_EQ(type, -1);
  ASSERT_EQ(GM_AddStringProjVar("MarvekRoad", 17, "North Link"), 0);
  ASSERT_EQ(GM_AddStringProjVar("MarvekRoad", 17, "North Link 2"), 0) << "replaced";
  ASSERT_EQ(GM_GetStringProjVar("MarvekRoad", 17, &type, value), 0);
  EXPECT_EQ(type, 3);
  EXPECT_STREQ(value, "North Link 2");
  EXPECT_EQ(GM_AddStringProjVar("", 17, "x"), GM_E_ARGUMENT);
  // The value is 17 characters with its space, so with a terminator it would need 18 bytes where
  // 17 are given.
  EXPECT_EQ(GM_AddStringProjVar("A", 17, "seventeen letters"), GM_E_ARGUMENT);
  double first = -1;
  int s[7];
  ASSERT_EQ(GM_SetCogoSettings(0.5, 1, 2, 2, 1, 5, 6, 7), 0);
  ASSERT_EQ(GM_GetCogoSettings(&first, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6]), 0);
  EXPECT_EQ(first, 0.5);
  EXPECT_EQ(s[2], 2);
  EXPECT_EQ(s[6], 7);
}

// ---- files -------------------------------------------------------------------------------------

int g_reported = 0;
// Counts only reports of code 1. SetUp registers it for two of the callbacks, so both feed the
// same counter.
int CountReports(int code) {
  if (code == 1) ++g_reported;
  return 1;
}
int Known(int) { return 0; }

// A project of two roads over every kind of record: feet with their factor, settings, a variable,
// layers, points (one deleted), a set, a boundary, alignments of arcs and spirals and of plain
// vertices (with equations), profiles with both kinds of curve.
class ProjectFiles : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_folder = marvek::testing::MakeTempSubdir("project_files");
    ASSERT_EQ(Mk7RegisterCallbacksError(0, 0, Known, CountReports, CountReports), 0);
    // The counter is a global shared by the tests of this file, so each one starts it again from
    // zero, after the callbacks are in place.
    g_reported = 0;
  }
  // The callbacks are taken away before the base class tears down, so nothing reported during that
  // reaches the counter.
  void TearDown() override {
    Mk7RegisterCallbacksError(0, 0, nullptr, nullptr, nullptr);
    EngineTest::TearDown();
  }

  // Fills the current context in a fixed order. Answers() asks for records, roads, templates and
  // shapes by number, so a new step placed in the middle can shift what it prints and the counts
  // the tests expect. It returns void because the ASSERT macros need that.
  void BuildProject() {
    const int zero = 0;
    ASSERT_EQ(GM_SetProjectUnits(0, &zero, &zero), 0);
    // The factor uses all the digits of a double. Rounding it on the way through the file would
    // fail the exact comparisons later.
    ASSERT_EQ(GM_SetConversionFactors(0, 0.30480060960121924, 1.0, 1.0), 0);
    // The second string holds characters that XML has to escape, and the third is empty.
    ASSERT_EQ(GM_SetLinkSettings(0.002, 0.3, 0.1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "a", "b <&>\"", "", "d"), 0);
    ASSERT_EQ(GM_SetCogoSettings(0.25, 1, 0, 2, 1, 0, 0, 3), 0);
    ASSERT_EQ(GM_AddStringProjVar("MarvekRoad", 17, "Two roads"), 0);
    const int design = MakeLayer("DESIGN");
    // The byte E9 standing alone is not valid UTF-8, so the layer name has to be converted for the
    // file and come back as the same single byte.
    const int ground = MakeLayer("GROUND \xE9");
    const int p1 = MakePoint(ground, 0, 0, 10), p2 = MakePoint(ground, 100, 0, 11), gone = MakePoint(ground, 5, 5, 0);
    const int p3 = MakePoint(ground, 0, 100, GM_NULL);
    // The deletion leaves a gap in the record numbers. Later records must keep their numbers when
    // read back, since the set, the alignments and Answers() refer to them by number.
    ASSERT_EQ(GM_DeleteRecs(1, &gone), 0);
    const int members[] = {p1, p2, p3};
    int set = 0;
    ASSERT_EQ(GM_NewSetRec(ground, 7, 3, members, &set), 0);
    // XML turns a plain tab inside an attribute into a space, so a name with a tab survives there
    // only as a character reference.
    ASSERT_EQ(GM_PutRecName(set, 81, "Break\tline"), 0);
    // Five vertices for four corners: the last repeats the first to close the ring.
    const double ring[] = {-10, -10, 110, -10, 110, 110, -10, 110, -10, -10};
    int boundary = 0;
    ASSERT_EQ(GM_NewPlineRec(design, 0, 5, ring, &boundary), 0);

    // Each element gives its curvature at the start and at the end, its turn and its length. 0 to
    // 0.004 over 60 is a spiral into an arc of radius 1 / 0.004 = 250. Two straight elements stand
    // side by side, and the last arc, of radius 200, turns the other way with no spiral before it.
    const std::vector<Element> mixed = {{0, 0, 1, 100}, {0, 0.004, 1, 60}, {0.004, 0.004, 1, 120}, {0.004, 0, 1, 60},
                                        {0, 0, 1, 80},  {0, 0, 1, 40},    {0.005, 0.005, -1, 90}};
    m_main = SaveAlignment("MAIN", 1000, 2000, 20, 100, mixed);
    ASSERT_GE(m_main, 0);
    const double plain[] = {0, 0, 0, 300, 200, 500};
    int sideRecord = 0;
    ASSERT_EQ(GM_NewPlineRec(design, 0, 3, plain, &sideRecord), 0);
    ASSERT_EQ(GM_PutRecName(sideRecord, 81, "SIDE"), 0);
    ASSERT_EQ(GM_SaveHal(sideRecord, 1000, &m_side), 0);
    {
      auto lock = Engine::Lock();
      // The first equation skips the stations between 1100 and 1150. The second steps back from
      // 1400 to 1300.5, so the stations between those occur twice and only the zone tells them
      // apart.
      ASSERT_EQ(Engine::Current()->SetStationEquations(m_side, {{1100, 1150}, {1400, 1300.5}}), Result::Ok);
    }
    const int profile = MakeNamedVertical("MAINV", {100, 50, 200, 52, 350, 49, 500, 51.5});
    // The first and last of the seven parameters are not zero in either curve, and those are the
    // two Answers() prints for each vertex.
    const double parabola[7] = {60, 1, 2, 3, 4, 5, 6}, circle[7] = {2500, 0, 0, 0, 0, 0, 0.125};
    ASSERT_EQ(GM_PlineAddCurveCp(profile, 2, 3, parabola), 0);
    ASSERT_EQ(GM_PlineAddCurveCp(profile, 3, 5, circle), 0);
    int vertical = -1, road = -1, roadway = -1;
    ASSERT_EQ(GM_SaveVal(profile, &vertical), 0);
    ASSERT_EQ(GM_SaveRoad("Main", "The main road", m_main, &road, nullptr), 0);
    ASSERT_EQ(GM_SaveRoadway(road, -1, m_main, vertical, "Main", &roadway), 0);
    ASSERT_EQ(GM_SaveRoadway(road, -1, m_side, -1, "Ramp", &roadway), 0);
    int index = -1;
    // Saved in falling order on purpose to show that templates are kept by length: Narrow at
    // 150.25 becomes template 0 and Wide at 300 becomes template 1.
    ASSERT_EQ(GM_SaveTemplate(300, road, 0, 0, 1, "Wide", &index, nullptr), 0);
    ASSERT_EQ(GM_SaveTemplate(150.25, road, 0, 0, 1, "Narrow", &index, nullptr), 0);
    // Shapes: a lane with labelled nodes, an empty one, a deleted one; linked into both templates.
    int group = -1, polyline = 0, lane = -1, empty = -1, dropped = -1, error = 0;
    ASSERT_EQ(GM_NewShapeGroup(5, "MarvekSimpleRoad", &group, nullptr), 0);
    ASSERT_EQ(GM_NewSarnic(&polyline), 0);
    // The polyline has no nodes yet, which is what makes this shape empty. The same polyline gets
    // its segment only after the two saves here.
    ASSERT_EQ(GM_SaveShape(0.5, group, polyline, 1, 2, 0, -1, -1, -1, 0, 1, 0, 1, "Empty", &empty, &error), 0);
    ASSERT_EQ(GM_SaveShape(0.0, group, polyline, 0, 0, 0, -1, -1, -1, 0, 1, 0, 1, "Gone", &dropped, &error), 0);
    ASSERT_EQ(GM_DeleteShape(group, dropped), 0);
    unsigned char record[304] = {};
    const double end[2] = {3.5, -0.07};
    // The segment goes in as a raw record: the end point as two doubles at bytes 104 and 112, the
    // flags as a 32 bit integer at byte 16. Copying bytes avoids reading the char array through
    // pointers of another type.
    std::memcpy(record + 104, &end[0], 8);
    std::memcpy(record + 112, &end[1], 8);
    const std::int32_t flagBits = 3;
    std::memcpy(record + 16, &flagBits, 4);
    ASSERT_EQ(SRNC_InsertSegmentSarnic(polyline, 0, record, "EOP <1>", 0), 2);
    ASSERT_EQ(GM_SaveShape(0.0, group, polyline, 0, 0, 0, -1, -1, -1, 0, 1, 0, 7, "Lane", &lane, &error), 0);
    // The shape keeps its own nodes: the polyline goes away here, yet the label EOP <1> is
    // expected from GM_GetShape later.
    GM_DeleteSarnic(polyline);
    for (int t = 0; t < 2; ++t)
      for (int side = 0; side < 2; ++side)
        ASSERT_EQ(GM_SaveShapeinTemplate(0, 0, 0, 0, 0, 0, t, side, 0, group, lane, 1, 2, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0,
                                         0, 4, nullptr),
                  0);
    // Only the placement in template 1 on side 1 is edited. Answers() prints side 1 of both
    // templates, so one changed and one untouched placement are compared.
    ASSERT_EQ(GM_EditSITTrans(0.25, 2.5, 0, 0, 0, 1, 1, 0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17), 0);
    int alignmentRecord = 0, opened = 0, line = 0;
    ASSERT_EQ(GM_GetHal(m_main, nullptr, nullptr, nullptr, &alignmentRecord, nullptr), 0);
    ASSERT_EQ(GM_OpenXsections(m_main, 0, &opened), 0);
    ASSERT_EQ(GM_CreateXlineAtStation(222.5, 50, 50, 0, alignmentRecord, -1, &line), 0);
    // MAIN starts at station 100 and its elements end at 200, 260, 380 and 440. Between 100 and
    // 400 that gives lines at 100, 200, 260 and 380, which with the one at 222.5 makes five.
    ASSERT_EQ(GM_CreateXlinesAtHalPts(100, 400, 50, 50, 0, alignmentRecord, -1), 0);
    ASSERT_EQ(GM_SaveRoad("Side", "", m_side, &road, nullptr), 0);
    ASSERT_EQ(GM_SaveRoadway(road, -1, m_side, -1, "", &roadway), 0);
    // The surface goes to the second road, since road was overwritten by the save of Side. The
    // lock is held until the function returns, so this comes after the last GM call.
    auto lock = Engine::Lock();
    ASSERT_EQ(Engine::Current()->AddRoadSurface(road, "GROUND \xE9", 1), Result::Ok);
  }

  // What the calls answer about the current context, as text.
  std::string Answers() {
    std::ostringstream out;
    // Seventeen digits tell any two different doubles apart, so equal text means equal numbers and
    // not merely close ones.
    out.precision(17);
    int units = -1, second = -1, third = -1;
    double linear = 0, f2 = 0, f3 = 0;
    GM_GetProjectUnits(&units, &second, &third);
    GM_GetConversionFactors(0, &linear, &f2, &f3);
    out << "units " << units << " " << second << " " << third << " " << linear << " " << f2 << " " << f3 << "\n";
    double d[3];
    int i[11];
    char t[4][256];
    GM_GetLinkSettings(&d[0], &d[1], &d[2], &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7], &i[8], &i[9], &i[10],
                       t[0], t[1], t[2], t[3]);
    out << "link " << d[0] << " " << d[1] << " " << d[2] << " " << i[0] << " " << i[10] << " " << t[1] << "|" << t[3] << "\n";
    double cogo = 0;
    int c[7];
    GM_GetCogoSettings(&cogo, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]);
    out << "cogo " << cogo << " " << c[0] << c[1] << c[2] << c[3] << c[4] << c[5] << c[6] << "\n";
    int type = -1;
    char value[17] = {};
    // The operands of << are evaluated from left to right since C++17, so type and value are read
    // after the call has filled them. The layer indices and the slot lines below rely on the same
    // order.
    out << "var " << GM_GetStringProjVar("MarvekRoad", 17, &type, value) << " " << type << " " << value << "\n";
    char layer[17] = {};
    GM_GetCurrentLayer(layer);
    int index = -1;
    out << "layers " << layer << " " << GM_GetLayerIndex("DESIGN", &index) << " " << index << " "
        << GM_GetLayerIndex("GROUND \xE9", &index) << " " << index << "\n";
    // Numbers without a live record are printed too, with the code GM_GetRecInfo returns, so a
    // record that moves or reappears changes the text.
    for (int record = 1; record <= 12; ++record) {
      RecordInfo info;
      const int valid = GM_GetRecInfo(record, &info.kind, &info.layer, &info.code, &info.flags, &info.count,
                                      &info.smooth, &info.lineKind, &info.number);
      char name[81] = {};
      GM_GetRecName(record, 81, name);
      out << "record " << record << " " << valid << " " << info.kind << " " << info.layer << " " << info.code << " "
          << info.flags << " " << info.count << " " << info.lineKind << " " << info.number << " " << name;
      double x = 0, y = 0, z = 0;
      if (GM_GetPtXyz(record, &x, &y, &z) == 0) out << " at " << x << " " << y << " " << z;
      // Only polyline records, kind 3, have vertices to list, and these are numbered from 1.
      for (int cp = 1; info.kind == 3 && cp <= info.count; ++cp) {
        double a = 0, b = 0, p[7] = {};
        int code = 0;
        GM_PlineGetCp(record, cp, &a, &b);
        GM_PlineGetCurveCp(record, cp, &code, p);
        out << " (" << a << " " << b << " " << code << " " << p[0] << " " << p[6] << ")";
      }
      out << "\n";
    }
    int roads = 0;
    GM_GetNumberRoad(&roads);
    for (int r = 0; r < roads; ++r) {
      char name[17] = {}, description[81] = {};
      int alignment = -1, roadways = -1, surfaces = -1;
      GM_GetRoad(r, name, description, &alignment, &roadways, nullptr, nullptr, nullptr);
      GM_GetNumberSurfaces(r, &surfaces);
      out << "road " << name << "|" << description << " " << alignment << " " << roadways << " " << surfaces << "\n";
      for (int w = 0; w < roadways; ++w) {
        int h = -2, v = -2;
        char wn[17] = {};
        GM_GetRoadway(r, w, &h, &v, nullptr, nullptr, nullptr, wn);
        int templates = 0;
        GM_GetNumberTemplates(r, w, 0, &templates);
        out << " roadway " << h << " " << v << " " << wn << " " << templates << "\n";
        for (int t = 0; t < templates; ++t) {
          double length = 0;
          int number = 0;
          char tn[17] = {};
          GM_GetHeaderTemplate(r, w, 0, t, &length, &number, nullptr, nullptr, tn);
          out << "  template " << length << " " << number << " " << tn << "\n";
        }
      }
      for (int s = 0; s < surfaces; ++s) {
        char ln[17] = {};
        int k = -1;
        GM_GetSurface(r, s, nullptr, nullptr, &k, nullptr, nullptr, ln);
        out << " surface " << ln << " " << k << "\n";
      }
    }
    // The alignment indices were noted while building and are used unchanged on a context read
    // from a file, so the file has to keep them.
    for (int alignment : {m_main, m_side}) {
      double start = 0;
      int state = -1, value = -1, record = -1, equations = -1;
      GM_GetHal(alignment, &start, &state, &value, &record, nullptr);
      GM_GetNumberEquations(alignment, &equations);
      out << "hal " << start << " " << state << " " << value << " " << record << " " << equations << "\n";
      // The lengths run from far before both alignments to past their ends, so answers outside the
      // range must match as well. Each station is turned back into a length with its zone, which
      // SIDE needs for its repeated stations.
      for (double length : {-1e300, 100.0, 150.5, 1120.0, 1333.3, 1600.0}) {
        double station = 0, back = 0;
        int zone = 0;
        GM_LengthToStationHal(length, alignment, &station, &zone);
        GM_StationToLengthHal(station, zone, alignment, &back);
        out << " " << station << "/" << zone << "/" << back;
      }
      for (double x : {1000.0, 1050.0, 1100.0, 1200.0, 1350.0}) {
        double offset = 0, station = 0;
        int zone = 0;
        // The return code is part of the text, so a point that an alignment cannot place must fail
        // in the same way after reading.
        const int found = GM_LocatePointSarnicHal(x, 2150, alignment, &offset, &station, &zone);
        out << " [" << found << " " << offset << " " << station << " " << zone << "]";
      }
      int sarnic = 0;
      double end = 0;
      GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &sarnic);
      int nodes = 0;
      GM_GetHeaderSarnic(sarnic, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nodes, nullptr, nullptr,
                         nullptr, nullptr);
      for (int n = 1; n <= nodes; ++n) {
        double x, y, z, s;
        int kind;
        GM_SarnicNode(sarnic, n, &x, &y, &z, &s, &kind, nullptr);
        out << " <" << x << " " << y << " " << z << " " << s << " " << kind << ">";
      }
      // This polyline was made only for the listing. Answers() runs once for each damaged file, so
      // leftovers would pile up in the context.
      GM_DeleteSarnic(sarnic);
      out << "\n";
    }
    int groups = 0;
    GM_GetNumberShapeGroups(&groups);
    for (int g = 0; g < groups; ++g) {
      int type = -1, shapes = -1;
      char name[17] = {};
      GM_GetShapeGroup(g, &type, &shapes, name);
      out << "group " << type << " " << shapes << " " << name << "\n";
      for (int k = 0; k < shapes; ++k) {
        int polyline = 0, h[9] = {}, kept = 0, nodes = 0;
        double value = 0;
        char shapeName[17] = {};
        // GM_GetShape fills a polyline the caller provides, so a new one is made for each shape
        // and deleted after its nodes are printed.
        GM_NewSarnic(&polyline);
        const int found = GM_GetShape(g, k, polyline, &value, &h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &h[6], &h[7],
                                      &h[8], &kept, shapeName);
        GM_SarnicHead(polyline, nullptr, nullptr, &nodes);
        out << " shape " << found << " " << value << " " << h[0] << h[1] << h[2] << h[3] << h[8] << " " << kept << " "
            << shapeName;
        for (int n = 1; n <= nodes; ++n) {
          double x, y;
          int key = 0, flags = 0;
          char label[257] = {};
          GM_SarnicNode(polyline, n, &x, &y, nullptr, nullptr, nullptr, nullptr);
          GM_SarnicNodeLabel(polyline, n, &key, &flags, label);
          out << " <" << x << " " << y << " " << key << " " << flags << " " << label << ">";
        }
        GM_DeleteSarnic(polyline);
        out << "\n";
      }
    }
    for (int t = 0; t < 2; ++t) {
      int group = -1, shape = -1, v[14] = {}, t3 = 0, t17 = 0;
      double t1 = 0;
      out << "slot " << GM_GetShapeinTemplate(0, 0, 0, t, 1, 0, nullptr, nullptr, nullptr, &group, &shape, &v[0], &v[1],
                                              &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
                                              &v[12], &v[13], nullptr)
          << " " << group << " " << shape << " " << v[0] << v[2] << v[13] << " "
          << GM_GetSITTrans(0, 0, 0, t, 1, 0, &t1, nullptr, &t3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &t17)
          << " " << t1 << " " << t3 << " " << t17 << "\n";
    }
    int opened = 0, lines = -1;
    GM_OpenXsections(m_main, 0, &opened);
    GM_NumberXsections(&lines);
    out << "lines " << lines;
    // Walks the lines by asking each time for the next one after the last found. The start lies
    // before any station, and the loop ends when the call finds no more.
    for (double from = -1e300;;) {
      double found = 0;
      int zone = 0;
      if (GM_FindXsection(from, 1, 5, &found, nullptr, &zone, nullptr, nullptr) != 0) break;
      out << " " << found;
      from = found;
    }
    int section = 0, polyline = 0, nodes = 0;
    double x = 0, y = 0, z = 0;
    GM_InitXsection(&section);
    // Station 222.5 lies between the templates at 150.25 and 300, so the section depends on both
    // of them as well as on the profile, the shapes and the edited placement.
    out << " section " << GM_GetXDesign(222.5, section, 1, 1, 0, &x, &y, &z, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &nodes, nullptr, nullptr, nullptr, &polyline, nullptr, nullptr, nullptr)
        << " " << x << " " << y << " " << z;
    for (int n = 1; n <= nodes; ++n) {
      double offset, elevation;
      int key = 0;
      GM_SarnicNode(polyline, n, &offset, &elevation, nullptr, nullptr, nullptr, nullptr);
      GM_SarnicNodeLabel(polyline, n, &key, nullptr, nullptr);
      out << " (" << offset << " " << elevation << " " << key << ")";
    }
    // The section is freed only after the nodes of its polyline have been read.
    GM_FreeXsection(section);
    out << "\n";
    int vertical = -1, record = -1, first = -1, count = -1;
    GM_GetValIndex("MAINV", &vertical);
    GM_GetVal(vertical, &record, &first, &count);
    out << "val " << vertical << " " << record << " " << first << " " << count;
    // The profile bends at 200 and 350. The lengths take in the first vertex itself, points just
    // before it and on either side of the second, and the straight grades near both ends.
    for (double length : {120.0, 180.0, 200.0, 340.0, 360.0, 499.0}) {
      double z = 0, g = 0;
      GM_ComputeGradeVal(record, length, nullptr, &z, &g);
      out << " " << z << "/" << g;
    }
    out << "\n";
    return out.str();
  }

  // Writes the current context into the test's folder and checks that the size reported is the
  // size on disk. It returns a path, so it has to use EXPECT.
  std::filesystem::path Write(const char* name) {
    const auto path = m_folder / name;
    int size = 0;
    EXPECT_EQ(GM_WriteProject(0, path.c_str(), &size), 0);
    EXPECT_EQ(static_cast<std::uintmax_t>(size), std::filesystem::file_size(path));
    return path;
  }

  // A context sized from the file's header words as the program sizes it, made current.
  void SizedContext(const std::string& bytes) {
    // Five 32 bit words follow the first 64 bytes, which makes a header of 84. The caller must
    // have checked that length before coming here.
    std::uint32_t w[5] = {};
    std::memcpy(w, bytes.data() + 64, sizeof w);
    ASSERT_EQ(GM_ContextCreate(&m_other), 0);
    // Room is made for the larger of the two sums. With 3 points, 9 records and a fourth word of
    // 100000 that is max(4, 100010) = 100010.
    ASSERT_EQ(GM_SetMaxObjects(0, std::max(w[1] + 1, w[2] + w[4] + 1), w[2], w[4]), 0);
  }

  std::filesystem::path m_folder;
  int m_main = -1, m_side = -1, m_other = 0;
};

TEST_F(ProjectFiles, WrittenThenReadAnswersEveryCallAlike) {
  BuildProject();
  const std::string before = Answers();
  const auto path = Write("two.pro");
  std::string bytes;
  ASSERT_TRUE(marvek::ReadWholeFile(path, bytes));
  ASSERT_GE(bytes.size(), 84u);
  EXPECT_EQ(bytes.substr(0, 21), "MARVEK ENGINE PROJECT");
  std::uint32_t words[5];
  std::memcpy(words, bytes.data() + 64, sizeof words);
  EXPECT_EQ(words[1], 3u) << "live points";
  EXPECT_EQ(words[2], 9u) << "set, boundary, two alignments, profile, two templates, two shapes";
  // Two contexts that fail alike would also give equal text. These checks make sure that the
  // section was computed, the label kept and the lines found before anything is compared.
  EXPECT_NE(before.find("section 0 "), std::string::npos) << before;
  EXPECT_NE(before.find("EOP <1>"), std::string::npos);
  EXPECT_NE(before.find("lines 5 "), std::string::npos) << "at 222.5 and at the element ends 100 to 380";
  EXPECT_GE(words[4], 100000u);
  EXPECT_NE(bytes.find("<Alignment "), std::string::npos);
  EXPECT_NE(bytes.find("<Spiral "), std::string::npos);
  EXPECT_NE(bytes.find("<ParaCurve "), std::string::npos);

  SizedContext(bytes);
  int skipped = -1;
  ASSERT_EQ(GM_ReadProject(path.c_str(), &skipped), 0);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(Answers(), before);
  // Written again, the file is the same.
  std::string again;
  // Byte for byte equality also holds the writer to a fixed order and to one way of writing each
  // number.
  ASSERT_TRUE(marvek::ReadWholeFile(Write("again.pro"), again));
  EXPECT_EQ(again, bytes);
  // The second context goes first, then the fixture's own is made current again for the teardown.
  GM_ContextDestroy(m_other);
  ASSERT_EQ(GM_SetTransactionContext(m_context, nullptr), 0);
}

TEST_F(ProjectFiles, DamagedFilesAreRefusedAndTheContextStaysAsItWas) {
  BuildProject();
  std::string bytes;
  ASSERT_TRUE(marvek::ReadWholeFile(Write("good.pro"), bytes));
  const std::string before = Answers();
  // The bytes with the `nth` (from 0) `from` replaced by `to`.
  auto replaced = [&](const std::string& from, const std::string& to, int nth = 0) {
    // Works on a copy so that each case carries a single kind of damage.
    std::string damaged = bytes;
    auto at = damaged.find(from);
    for (int n = 0; n < nth && at != std::string::npos; ++n) at = damaged.find(from, at + 1);
    // If the text were not found the file would stay whole and be read without error, so a change
    // in the writer's spelling is caught here by name.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? damaged : damaged.replace(at, from.size(), to);
  };
  // Most cases keep the file well formed and break one rule. Putting 99999999 before the record
  // count makes it far larger than the file could hold; a template length of 100 falls below the
  // 150.25 before it; a last profile station of 5 falls below 350; an equation at 1000 comes
  // before the one at 1100.
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  } cases[] = {
      {"empty", "", GM_E_FORMAT},
      {"header only", bytes.substr(0, 84), GM_E_FORMAT},
      {"cut in the header", bytes.substr(0, 40), GM_E_FORMAT},
      {"cut in the body", bytes.substr(0, bytes.size() / 2), GM_E_FORMAT},
      {"last byte gone", bytes.substr(0, bytes.size() - 2), GM_E_FORMAT},
      {"another tag", replaced("MARVEK ENGINE", "MARVEL ENGINE"), GM_E_FORMAT},
      {"another version", replaced("PROJECT 1", "PROJECT 2"), GM_E_FORMAT},
      {"a number not a number", replaced("staStart=\"100\"", "staStart=\"1x0\""), GM_E_FORMAT},
      {"an infinite number", replaced("staStart=\"100\"", "staStart=\"inf\""), GM_E_FORMAT},
      {"records beyond the file", replaced("records=\"", "records=\"99999999"), GM_E_FORMAT},
      {"a record twice", replaced("id=\"2\"", "id=\"1\""), GM_E_FORMAT},
      {"a record on no layer", replaced("layer=\"2\"", "layer=\"9\""), GM_E_FORMAT},
      {"elements not joined", replaced("<Start>", "<Start>1", 2), GM_E_FORMAT},
      {"an arc off its circle", replaced("<Center>", "<Center>3"), GM_E_FORMAT},
      {"an unknown turn", replaced("rot=\"cw\"", "rot=\"up\""), GM_E_FORMAT},
      {"profile stations falling", replaced("<PVI>500", "<PVI>5"), GM_E_FORMAT},
      {"an equation out of order", replaced("staBack=\"1400\"", "staBack=\"1000\""), GM_E_FORMAT},
      {"a handle taken twice", replaced("handle=\"1\"", "handle=\"0\""), GM_E_FORMAT},
      {"two road names alike", replaced("name=\"Side\"", "name=\"Main\""), GM_E_FORMAT},
      {"templates out of order", replaced("length=\"300\"", "length=\"100\""), GM_E_FORMAT},
      {"a layer lost", replaced("<Layer index=\"0\"", "<Lazer index=\"0\""), GM_E_FORMAT},
      {"a second root", bytes + "<EngineProject/>", GM_E_FORMAT},
  };
  for (const Case& c : cases) {
    const auto path = marvek::testing::WriteFile(m_folder / "damaged.pro", c.bytes);
    int skipped = -7;
    EXPECT_EQ(GM_ReadProject(path.c_str(), &skipped), c.result) << c.what;
    // A refused read must not write its output, so the caller's -7 is still there.
    EXPECT_EQ(skipped, -7) << c.what;
    // The full answers are compared after every case, so a reader that changed the context before
    // finding the damage would be caught. Comparing inside EXPECT_TRUE keeps both long texts out
    // of the failure message.
    EXPECT_TRUE(Answers() == before) << c.what;
  }
  int out = 0;
  // A file that cannot be opened gives a different code from one that cannot be understood.
  // Writing does not create missing folders, and a first argument of 1 is refused before the file
  // matters.
  EXPECT_EQ(GM_ReadProject((m_folder / "missing.pro").c_str(), &out), GM_E_FILE);
  EXPECT_EQ(GM_WriteProject(0, (m_folder / "no" / "such" / "folder.pro").c_str(), &out), GM_E_FILE);
  EXPECT_EQ(GM_WriteProject(1, (m_folder / "x.pro").c_str(), &out), GM_E_ARGUMENT);
}

TEST_F(ProjectFiles, AProjectPastTheLimitsIsRefusedWhole) {
  BuildProject();
  const auto path = Write("big.pro");
  ASSERT_EQ(GM_ContextCreate(&m_other), 0);
  // Records and nodes have ample room here, so only the points can go over.
  ASSERT_EQ(GM_SetMaxObjects(0, 2, 100, 100000), 0);
  int out = 0, roads = -1;
  EXPECT_EQ(GM_ReadProject(path.c_str(), &out), GM_E_LIMIT) << "three points, room for two";
  ASSERT_EQ(GM_GetNumberRoad(&roads), 0);
  // No road may be left behind from the part that was read before the limit was met.
  EXPECT_EQ(roads, 0);
  // Points and records now have room and the nodes do not: the boundary alone has five vertices.
  ASSERT_EQ(GM_SetMaxObjects(0, 100, 100, 3), 0);
  EXPECT_EQ(GM_ReadProject(path.c_str(), &out), GM_E_LIMIT) << "polylines of more than three nodes";
  GM_ContextDestroy(m_other);
  ASSERT_EQ(GM_SetTransactionContext(m_context, nullptr), 0);
}

TEST_F(ProjectFiles, UnknownElementsAreSkippedAndReported) {
  BuildProject();
  std::string bytes;
  ASSERT_TRUE(marvek::ReadWholeFile(Write("plain.pro"), bytes));
  const std::string before = Answers();
  const auto roads = bytes.find("<Roads>");
  ASSERT_NE(roads, std::string::npos);
  // An unknown element is skipped together with its children, so Feature and its Child count once.
  // With the Lane added below, the total is two.
  bytes.insert(roads, "<Feature kind=\"new\"><Child/></Feature>");
  // Searched for only after the first insertion, which moves all the text behind it.
  const auto road = bytes.find("<Roadway ");
  bytes.insert(road, "<Lane/>");
  const auto path = marvek::testing::WriteFile(m_folder / "newer.pro", bytes);
  int skipped = 0;
  ASSERT_EQ(GM_ReadProject(path.c_str(), &skipped), 0);
  EXPECT_EQ(skipped, 2);
  EXPECT_EQ(g_reported, 2);
  // The file was read over the project still in the context. Equal answers show that reading
  // replaces what was there and does not add to it.
  EXPECT_EQ(Answers(), before);
}

TEST_F(ProjectFiles, AProjectWrittenByHandReads) {
  // The fuzzer's seed: a line north and a clockwise quarter circle of radius 100, an equation at
  // 1050 (ahead 1100), a profile with a parabola, one road.
  const auto seed = marvek::testing::SourceDir() / "fuzz" / "corpus" / "designengine_project" / "road.pro";
  int skipped = -1, roads = 0, alignment = -1, zone = 0;
  ASSERT_EQ(GM_ReadProject(seed.c_str(), &skipped), 0);
  EXPECT_EQ(skipped, 0);
  ASSERT_EQ(GM_GetNumberRoad(&roads), 0);
  EXPECT_EQ(roads, 1);
  ASSERT_EQ(GM_GetHalIndex("SEED", &alignment), 0);
  double offset = 0, station = 0;
  // The arc has its centre at (100, 100). The point lies 110 from it towards the north-west, 10
  // outside the radius and halfway round the quarter.
  ASSERT_EQ(GM_LocatePointSarnicHal(100 - 110 * std::sqrt(0.5), 100 + 110 * std::sqrt(0.5), alignment, &offset,
                                    &station, &zone),
            0);
  EXPECT_NEAR(offset, -10, 1e-9) << "outside the clockwise arc: left";
  // The line is 100 long. The equation falls at 50 and makes the station there 1100, so the line
  // ends at 1150; half the quarter circle adds 100 * pi / 4 = 25 * pi, giving about 1228.54.
  EXPECT_NEAR(station, 1150 + 25 * M_PI, 1e-9);
  EXPECT_EQ(zone, 2);
}

// Roads, alignments, layers and records are gone after closing, while the unit code and the factor
// come back exactly as set.
TEST_F(ProjectFiles, ClosingEmptiesTheProjectButKeepsUnitsAndSettings) {
  BuildProject();
  ASSERT_EQ(GM_CloseProject(), 0);
  int roads = -1, units = -1, record = 0, index = 0;
  double linear = 0;
  ASSERT_EQ(GM_GetNumberRoad(&roads), 0);
  EXPECT_EQ(roads, 0);
  EXPECT_EQ(GM_GetHalIndex("MAIN", &index), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_GetLayerIndex("DESIGN", &index), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_ValidRec(1), GM_E_NOT_FOUND);
  ASSERT_EQ(GM_GetProjectUnits(&units, nullptr, nullptr), 0);
  ASSERT_EQ(GM_GetConversionFactors(0, &linear, nullptr, nullptr), 0);
  EXPECT_EQ(units, 0);
  EXPECT_EQ(linear, 0.30480060960121924);
  // The context can be used again at once: a new point is accepted without creating another
  // context or setting its limits anew.
  EXPECT_EQ(GM_NewPtRec(1, 2, 3, 0, 0, 0, &record, nullptr), 0);
}

}  // namespace
}  // namespace marvek::designengine::testing
