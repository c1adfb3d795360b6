// The road object over the design-model engine: projects opened from a design folder (the first
// of several, sized from their header words, refused silently when the header is damaged), units
// detected, refusals with their messages, writes that answer the engine, stations and places on
// the road, and the cross-section cache.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/road/RoadUnits.h"
#include "app/geometry/road/RoadwayXSection.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/road/RoadTemplate.h"
#include "app/road/VexlibRoad.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace fs = std::filesystem;
namespace de = marvek::designengine;

namespace {

// Directions are checked in radians, so a quarter turn is kPi / 2.
constexpr double kPi = 3.14159265358979323846;

// A cross-section whose surface rises 0.02 per metre of offset from the centre's 100 m.
class FakeSection : public CRoadXSection {
 public:
  // The direction is handed back unchanged, so a test can tell whether an answer came through the
  // section.
  explicit FakeSection(double direction) : m_direction(direction) {}
  double GetDirection() const override { return m_direction; }
  // Every offset has a point, however far out; an offset of 5 gives 100.1.
  bool PointAtOffset(double offset, CLocation& point) const override {
    point = CLocation(0, 0, 100 + 0.02 * offset);
    return true;
  }
  // Section and world coordinates are the same here, so heights pass through unchanged.
  void SectionToWorld(CLocation& out, const CLocation& section) const override { out = section; }

 private:
  double m_direction;
};

// The sections the road asks for, counted.
struct SectionFactoryInstall {
  // The factory keeps a pointer to this object for its count, so the object must stay where it is
  // while installed.
  SectionFactoryInstall() {
    previous = CVexlibRoad::SetSectionFactory([this](const CVexlibRoad&, const RoadSectionRequest& request) {
      ++made;
      return ZtRefPtr<CRoadXSection>(new FakeSection(request.direction));
    });
  }
  ~SectionFactoryInstall() { CVexlibRoad::SetSectionFactory(previous); }
  // Atomic because the cache test also asks for sections from a second thread.
  std::atomic<int> made{0};
  CVexlibRoad::SectionFactory previous;
};

// In the current context: a road heading east from (0, 0) along `length` metres from station
// `start`, one roadway rising 0.02 per metre from 100 m. Its alignment's handle.
int SaveRoad(const char* name, double length = 500, double start = 0) {
  // The suffixes H and V tell the alignment and the profile from the road; a road First has the
  // alignment FirstH.
  const std::string alignmentName = std::string(name) + "H";
  const int alignment = de::testing::SaveAlignment(alignmentName.c_str(), 0, 0, 90, start, {{0, 0, 1, length}});
  // An EXPECT, since the ASSERT forms return nothing and cannot stand in a function with a result.
  EXPECT_GE(alignment, 0);
  // Pairs of station and height. With the defaults they run from (0, 100) to (500, 110), which
  // puts the road at 102 at station 100.
  const double pairs[] = {start, 100, start + length, 100 + 0.02 * length};
  int profile = 0, vertical = -1, road = -1, roadway = -1;
  EXPECT_EQ(GM_NewPlineRec(0, 1, 2, pairs, &profile), 0);
  const std::string profileName = std::string(name) + "V";
  EXPECT_EQ(GM_PutRecName(profile, 81, profileName.c_str()), 0);
  // The roadway below takes the handle this save gives, not the record number used to name the
  // profile.
  EXPECT_EQ(GM_SaveVal(profile, &vertical), 0);
  EXPECT_EQ(GM_SaveRoad(name, "", alignment, &road, nullptr), 0);
  EXPECT_EQ(GM_SaveRoadway(road, -1, alignment, vertical, name, &roadway), 0);
  return alignment;
}

// Writes a project made by `build` in a context of its own to `path`.
template <class Build>
void WriteProject(const fs::path& path, Build&& build) {
  int context = 0;
  ASSERT_EQ(GM_ContextCreate(&context), 0);
  // The new context is current now, so whatever `build` saves goes into this project and no other.
  build();
  fs::create_directories(path.parent_path());
  int out = 0;
  // An EXPECT, so that the context is destroyed even when the write fails.
  EXPECT_EQ(GM_WriteProject(0, path.string().c_str(), &out), 0);
  GM_ContextDestroy(context);
}

// Overwrites four bytes in place, lowest byte first whatever the machine's own order: 20000 is
// written as 20 4E 00 00 in hexadecimal. Opening for both reading and writing keeps the rest of
// the file.
void PatchWord(const fs::path& path, std::size_t at, std::int32_t value) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(at));
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  f.write(reinterpret_cast<const char*>(bytes), 4);
}

// The trailing slash marks the text as a folder, the form the road and template calls here are
// given.
CString Folder(const fs::path& path) { return CString::FromUtf8(path.string() + "/"); }

// Opening a project changes the program's unit code, and a test may change the site's units
// warning, so both are saved on construction and put back at the end. Each test gets a folder for
// its designs and a road that starts closed.
class VexlibRoadTest : public marvek::testing::DialogTest {
 protected:
  VexlibRoadTest()
      : m_units(GetRoadUnitCode()), m_warn(gSite.Warnings.WrongPROUnits),
        m_dir(marvek::testing::MakeTempSubdir("vexlib_road")) {}
  ~VexlibRoadTest() override {
    // The road is closed before the saved code goes back, so nothing of the open project is left
    // once the settings are restored.
    road.Close();
    SetRoadUnitCode(m_units);
    gSite.Warnings.WrongPROUnits = m_warn;
  }
  fs::path Design(const char* name) { return m_dir / name; }
  // A design folder with one project of one road.
  CString OneRoad(const char* design = "Main", const char* file = "main.pro") {
    // The default road: 500 long from station 0, so lengths and stations agree unless a test adds
    // an equation.
    WriteProject(Design(design) / file, [] { SaveRoad("Main"); });
    return Folder(Design(design));
  }
  int MessageCount() const { return static_cast<int>(driver.messageBoxTexts().size()); }
  CString Message(int i) const { return driver.messageBoxTexts()[static_cast<std::size_t>(i)]; }
  // Looked up by number in the language texts, so the tests hold whatever the wording.
  static CString Text(int id) { return CString(marvek::LoadResText(id).c_str()); }

  CVexlibRoad road;

 private:
  int m_units;
  bool m_warn;
  fs::path m_dir;
};

TEST_F(VexlibRoadTest, OpensTheFirstProjectOfTheFolderAndSelectsItsOnlyRoad) {
  // The file b.pro is written first, yet a.pro is the one opened: the name decides here, not the
  // order of writing.
  WriteProject(Design("Two") / "b.pro", [] { SaveRoad("Second"); });
  WriteProject(Design("Two") / "a.pro", [] { SaveRoad("First", 400, 1000); });
  ASSERT_TRUE(FolderHasRoadProject(Folder(Design("Two"))));
  // This folder was never made, and a missing folder counts as one without a project.
  EXPECT_FALSE(FolderHasRoadProject(Folder(Design("None"))));

  ASSERT_TRUE(road.Open(Folder(Design("Two"))));
  EXPECT_EQ(MessageCount(), 0);
  EXPECT_TRUE(road.GetPath().ToUtf8().ends_with("a.pro"));
  EXPECT_EQ(road.GetSelectedRoadName(), CString(u"First"));
  EXPECT_EQ(road.GetAlignmentName(), CString(u"FirstH"));
  EXPECT_EQ(road.GetRoadCount(), 1);
  int index = -1;
  ASSERT_TRUE(road.GetRoadIndex(index));
  EXPECT_EQ(index, 0);
  // No template located and no cross-section: the range starts at the alignment's start.
  EXPECT_DOUBLE_EQ(road.GetStartLength(), 1000);
  // The start at 1000 plus the length of 400.
  EXPECT_DOUBLE_EQ(road.GetEndLength(), 1400);
  EXPECT_FALSE(road.IsStartFromCrossSections());
  EXPECT_FALSE(road.AreTemplateStartsLocated());
  EXPECT_DOUBLE_EQ(road.GetAlignmentStart(), 1000);
  EXPECT_FALSE(road.IsWrittenByProgram());
  // While a road is open its context is the one the rest of the program finds; after Close that
  // answer is -1.
  EXPECT_EQ(GetRoadEngineContext(), road.GetEngineContext());

  road.Close();
  EXPECT_FALSE(road.IsOpen());
  EXPECT_EQ(GetRoadEngineContext(), -1);
  EXPECT_TRUE(road.GetPath().IsEmpty());
  EXPECT_FALSE(road.GetRoadIndex(index));
}

TEST_F(VexlibRoadTest, HeaderWordsGiveTheEngineLimitsAndDamagedHeadersAreRefused) {
  // The words lie at bytes 68, 72 and 80. The first limit is one more than the larger of the first
  // word and the sum of the other two: 10, 20, 30 gives 51 from 20 + 30, while 100, 20, 30 gives
  // 101. The other two limits are their words unchanged. Since the second and third words are
  // added, their sum has to stay under the ceiling too, and two of INT_MAX would overflow an int.
  struct Case {
    const char* what;
    std::size_t size;
    std::int32_t w1, w2, w4;
    bool read;
    RoadProjectLimits limits;
  } cases[] = {
      {"plain", 84, 10, 20, 30, true, {51, 20, 30}},
      {"first word larger", 84, 100, 20, 30, true, {101, 20, 30}},
      {"all zero", 84, 0, 0, 0, true, {1, 0, 0}},
      {"short file", 83, 10, 20, 30, false, {}},
      {"negative first", 84, -1, 20, 30, false, {}},
      {"negative third", 84, 10, 20, INT_MIN, false, {}},
      {"past the ceiling", 84, 10, GM_OBJECT_CEILING + 1, 30, false, {}},
      {"past the int range", 84, 10, INT_MAX, INT_MAX, false, {}},
      {"sum past the ceiling", 84, 0, GM_OBJECT_CEILING, GM_OBJECT_CEILING, false, {}},
  };
  const fs::path file = Design("Headers") / "h.pro";
  fs::create_directories(file.parent_path());
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(c.size));
    // The last word ends at byte 84, so 83 bytes are one too few. Patching that file would
    // lengthen it to 84 and undo the case.
    if (c.size >= 84) {
      PatchWord(file, 68, c.w1);
      PatchWord(file, 72, c.w2);
      PatchWord(file, 80, c.w4);
    }
    // New for each case, so a refused file cannot leave its numbers to the next.
    RoadProjectLimits limits;
    ASSERT_EQ(ReadRoadProjectLimits(CString::FromUtf8(file.string()), limits), c.read) << c.what;
    if (!c.read) continue;
    EXPECT_EQ(limits.first, c.limits.first) << c.what;
    EXPECT_EQ(limits.second, c.limits.second) << c.what;
    EXPECT_EQ(limits.third, c.limits.third) << c.what;
  }
}

TEST_F(VexlibRoadTest, OpenRaisesTheLimitsOnlyWhenTheProjectAsksForMore) {
  const CString folder = OneRoad();
  const fs::path file = Design("Main") / "main.pro";
  int points = 0, others = 0, third = 0;

  // These words ask for 51, 20 and 30, less than the engine's defaults, which therefore stay.
  PatchWord(file, 68, 10), PatchWord(file, 72, 20), PatchWord(file, 80, 30);
  ASSERT_TRUE(road.Open(folder));
  GM_GetMaxObjects(&points, &others, &third);
  EXPECT_EQ(points, de::kDefaultObjectLimit);
  EXPECT_EQ(others, de::kDefaultObjectLimit);
  EXPECT_EQ(third, de::kDefaultNodeLimit);
  // Closed before the header is changed, so the next Open reads the new words.
  road.Close();

  // Here 20000 is more than 15000 + 40, so the first limit becomes 20001; the third word alone
  // stays under its default.
  PatchWord(file, 68, 20000), PatchWord(file, 72, 15000), PatchWord(file, 80, 40);
  ASSERT_TRUE(road.Open(folder));
  GM_GetMaxObjects(&points, &others, &third);
  EXPECT_EQ(points, 20001);
  EXPECT_EQ(others, 15000);
  EXPECT_EQ(third, de::kDefaultNodeLimit);  // raised where asked, never lowered

  // A project asking for more than it holds keeps room for new records.
  int record = 0;
  const double pairs[] = {0, 0, 1, 1};
  EXPECT_EQ(GM_NewPlineRec(0, 0, 2, pairs, &record), 0);
}

TEST_F(VexlibRoadTest, DamagedProjectsAreRefusedWithoutAMessage) {
  const CString folder = OneRoad();
  const fs::path file = Design("Main") / "main.pro";
  // The same file is damaged further step by step; first the second word goes negative.
  PatchWord(file, 72, -7);
  EXPECT_FALSE(road.Open(folder));
  // Sixty bytes end before the first header word at 68, so there is nothing to take limits from.
  fs::resize_file(file, 60);
  EXPECT_FALSE(road.Open(folder));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(200, 'x');  // header fine, body not
  EXPECT_FALSE(road.Open(folder));
  // No answers were queued: each refusal has to come back without asking the operator anything.
  EXPECT_EQ(MessageCount(), 0);
  EXPECT_FALSE(road.IsOpen());
  EXPECT_EQ(GetRoadEngineContext(), -1);
}

TEST_F(VexlibRoadTest, FeetAreInternationalUnlessNearerTheSurveyFoot) {
  // A factor equally far from both feet in double arithmetic: near the feet the differences are
  // exact and never equal, so one far enough off that both round alike.
  const double tie = 1e10;
  // Doubles near 1e10 lie about 1.9e-6 apart and the two feet differ by only 6e-7, so both
  // differences round to one value. The assertion makes sure the tie is a real one before the test
  // leans on it.
  ASSERT_EQ(std::fabs(tie - kInternationalFoot), std::fabs(tie - kUsSurveyFoot));
  // Feet differ from the site's units, and without this each Open would ask about it.
  gSite.Warnings.WrongPROUnits = false;
  const struct {
    double factor;
    int code;
  } cases[] = {{kInternationalFoot, kRoadUnitFeet}, {kUsSurveyFoot, kRoadUnitSurveyFeet}, {tie, kRoadUnitFeet}};
  int n = 0;
  for (const auto& c : cases) {
    // A folder for each case, as Open takes the first project it finds in a folder.
    const std::string design = "Feet" + std::to_string(n++);
    WriteProject(Design(design.c_str()) / "f.pro", [&] {
      const int second = 0, third = 0;
      // Unit and factor are set in the context before the project is written, so Open finds them
      // in the file.
      GM_SetProjectUnits(0, &second, &third);
      GM_SetConversionFactors(0, c.factor, 1, 1);
      SaveRoad("Main");
    });
    ASSERT_TRUE(road.Open(Folder(Design(design.c_str())))) << c.factor;
    EXPECT_EQ(GetRoadUnitCode(), c.code) << c.factor;
    EXPECT_FALSE(RoadUnitsMatchDocument());
    road.Close();
  }
  EXPECT_EQ(MessageCount(), 0);
}

TEST_F(VexlibRoadTest, UnitsUnlikeTheSitesWarnAndNoStopsTheWarning) {
  WriteProject(Design("Feet") / "f.pro", [] {
    const int second = 0, third = 0;
    GM_SetProjectUnits(0, &second, &third);
    SaveRoad("Main");
  });
  gSite.Warnings.WrongPROUnits = true;
  // Queued before Open, which asks the question before it returns.
  driver.AnswerMessageBoxes({IDNO});
  ASSERT_TRUE(road.Open(Folder(Design("Feet"))));
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(Message(0), Text(kRoadTextWrongUnits));
  // No answers for later projects too, as it clears the site's setting; the second Open below adds
  // no message.
  EXPECT_FALSE(gSite.Warnings.WrongPROUnits);
  road.Close();
  ASSERT_TRUE(road.Open(Folder(Design("Feet"))));
  EXPECT_EQ(MessageCount(), 1);
}

TEST_F(VexlibRoadTest, AProjectWithoutRoadIsRefusedWithItsMessage) {
  // The project holds an alignment but no road, so the file itself is sound and the refusal is
  // about its content.
  WriteProject(Design("Empty") / "e.pro", [] { de::testing::SaveAlignment("LONE", 0, 0, 90, 0, {{0, 0, 1, 100}}); });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(road.Open(Folder(Design("Empty"))));
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(Message(0), Text(kRoadTextNoRoad));
  EXPECT_FALSE(road.IsOpen());
  EXPECT_EQ(GetRoadEngineContext(), -1);
}

TEST_F(VexlibRoadTest, AnAlignmentOfTooManyNodesRefusesTheRoad) {
  WriteProject(Design("Long") / "l.pro", [] {
    std::vector<de::testing::Element> elements;
    // Elements laid end to end have one more node than there are elements, so as many elements as
    // the node maximum is just past it.
    for (int i = 0; i < kMaximumAlignmentNodes; ++i) elements.push_back({0.001, 0.001, i % 2 ? 1 : -1, 1.0});
    const int alignment = de::testing::SaveAlignment("LONGH", 0, 0, 90, 0, elements);
    ASSERT_GE(alignment, 0);
    int road = -1;
    ASSERT_EQ(GM_SaveRoad("Long", "", alignment, &road, nullptr), 0);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(road.Open(Folder(Design("Long"))));
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(Message(0), Text(kRoadTextTooManyNodes));
  EXPECT_FALSE(road.IsOpen());
}

TEST_F(VexlibRoadTest, AnAlignmentWithoutElementsRefusesTheRoad) {
  WriteProject(Design("Bare") / "b.pro", [] {
    int record = 0, alignment = -1, road = -1;
    const double pairs[] = {5, 5, 5, 5};  // a polyline of no length
    ASSERT_EQ(GM_NewPlineRec(0, 0, 2, pairs, &record), 0);
    ASSERT_EQ(GM_PutRecName(record, 81, "BAREH"), 0);
    // The engine accepts this alignment and a road on it, so the refusal is left to Open.
    ASSERT_EQ(GM_SaveHal(record, 0, &alignment), 0);
    ASSERT_EQ(GM_SaveRoad("Bare", "", alignment, &road, nullptr), 0);
  });
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(road.Open(Folder(Design("Bare"))));
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(Message(0), Text(kRoadTextNoElements));
  EXPECT_FALSE(road.IsOpen());
}

TEST_F(VexlibRoadTest, WritesAnswerTheEngine) {
  ASSERT_TRUE(road.Open(OneRoad()));
  // The plain write comes first, so the failure below can be put down to the fault and nothing
  // else.
  EXPECT_TRUE(road.Write(false, nullptr));
  marvek::FaultInjectingFileOps faults;
  faults.FailNth(marvek::FileOps::Call::kRename, 1, EIO, true);
  {
    // The faulty file operations hold only inside this block; the first rename fails with EIO, and
    // Write has to pass that on.
    marvek::ScopedFileOps scoped(faults);
    EXPECT_FALSE(road.Write(false, nullptr));
  }
  // Shows that the fault was really met; without it, a write that failed for another reason would
  // pass.
  EXPECT_GT(faults.FailureCount(marvek::FileOps::Call::kRename), 0);
}

TEST_F(VexlibRoadTest, AProjectWrittenAsADesignIsTheProgramsAndKeepsItsWholePath) {
  ASSERT_TRUE(road.Open(OneRoad()));
  // A design folder deeper than any fixed path buffer.
  fs::path deep = Design("Deep");
  while (deep.string().size() < 400) deep /= "a-rather-long-folder-name";
  const CString folder = Folder(deep);
  // Nobody has made the deep folder yet, so the writer has to create the whole path.
  ASSERT_TRUE(WriteRoadProjectAs(folder, u"Ramp"));
  EXPECT_TRUE(fs::is_regular_file(deep / "Ramp.pro"));
  // Nineteen characters are refused with false, though the folder is the same as for the name
  // accepted above.
  EXPECT_FALSE(WriteRoadProjectAs(folder, u"A name far too long"));
  // Closed, so that the mark and the road's name checked below are read from the written file.
  road.Close();

  ASSERT_TRUE(road.Open(folder));
  EXPECT_TRUE(road.IsWrittenByProgram());
  EXPECT_EQ(road.GetSelectedRoadName(), CString(u"Main"));
}

TEST_F(VexlibRoadTest, LengthsStationsAndPlacesAlongTheRoad) {
  WriteProject(Design("Eq") / "q.pro", [] {
    const int alignment = SaveRoad("Main", 500, 0);
    // At length 200 the station jumps from 200 to 250, so the stations between belong to no
    // length.
    ASSERT_EQ(de::Engine::Current()->SetStationEquations(alignment, {{200, 250}}), de::Result::Ok);
  });
  ASSERT_TRUE(road.Open(Folder(Design("Eq"))));
  ASSERT_TRUE(road.HasStationEquations());
  EXPECT_EQ(road.GetEquationCount(), 1);
  double station = 0, length = 0;
  int zone = 0;
  // Past the equation: 300 - 200 + 250 = 350, in the second zone. Zones count from 1.
  ASSERT_TRUE(road.LengthToStation(300, station, zone));
  EXPECT_DOUBLE_EQ(station, 350);
  EXPECT_EQ(zone, 2);
  // The way back: 350 - 250 + 200 = 300. The zone is needed because an equation can make a station
  // ambiguous.
  ASSERT_TRUE(road.StationToLength(350, 2, length));
  EXPECT_DOUBLE_EQ(length, 300);
  // Before the equation station and length are equal.
  ASSERT_TRUE(road.LengthToStation(100, station, zone));
  EXPECT_DOUBLE_EQ(station, 100);
  EXPECT_EQ(zone, 1);
  EXPECT_FALSE(road.StationToLengthOrNull(225, 1, length));  // in the gap of the equation
  EXPECT_FALSE(IsValidValue(length));

  CLocation at;
  double direction = 0;
  ASSERT_TRUE(road.GetLocationAtLength(100, at, direction));
  EXPECT_NEAR(at.x, 100, 1e-9);
  EXPECT_NEAR(at.y, 0, 1e-9);
  // The profile rises from 100 by 0.02 for each of the 100 metres.
  EXPECT_NEAR(at.z, 102, 1e-9);
  EXPECT_NEAR(direction, -kPi / 2, 1e-12);  // heading east: positive offsets to the south
  // A null length is refused, and the place and direction come back null rather than keep the
  // values of the call before.
  EXPECT_FALSE(road.GetLocationAtLength(kNullValue, at, direction));
  EXPECT_FALSE(IsValidValue(at.x) || IsValidValue(at.z) || IsValidValue(direction));

  double offset = 0;
  // The road runs along y = 0, so the point is 120 along it and 5 to the south, the positive side.
  ASSERT_TRUE(road.GetLengthOffset(CLocation(120, -5, 0), length, offset));
  EXPECT_NEAR(length, 120, 1e-9);
  EXPECT_NEAR(offset, 5, 1e-9);
  // This point lies behind the start, so no right angle from the road reaches it.
  EXPECT_FALSE(road.GetLengthOffset(CLocation(-50, 0, 0), length, offset));
}

TEST_F(VexlibRoadTest, EquationsComeThroughUnconvertedInAFeetProject) {
  gSite.Warnings.WrongPROUnits = false;
  WriteProject(Design("Eq") / "q.pro", [] {
    const int second = 0, third = 0;
    GM_SetProjectUnits(0, &second, &third);
    const int alignment = SaveRoad("Main", 1000, 0);
    ASSERT_EQ(de::Engine::Current()->SetStationEquations(alignment, {{200, 250}}), de::Result::Ok);
  });
  ASSERT_TRUE(road.Open(Folder(Design("Eq"))));
  double back = 0, ahead = 0;
  ASSERT_TRUE(road.GetStationEquation(0, &back, &ahead));
  // Compared exactly, since the equation's numbers must be just what was stored, still in feet.
  EXPECT_EQ(back, 200);
  EXPECT_EQ(ahead, 250);
  double station = 0;
  int zone = 0;
  // Lengths and stations do go in and out in metres: 300 feet is 91.44 m, and the equation makes
  // it 350 feet, 106.68 m.
  ASSERT_TRUE(road.LengthToStation(300 * kInternationalFoot, station, zone));
  EXPECT_NEAR(station, 350 * kInternationalFoot, 1e-9);
  EXPECT_NEAR(road.GetEndLength(), 1000 * kInternationalFoot, 1e-9);
}

TEST_F(VexlibRoadTest, TheRoadAlignmentTurnsTheSameWayWithAndWithoutASection) {
  ASSERT_TRUE(road.Open(OneRoad()));
  // CRoadingAlignment is given no road, so it has to find this one as the current engine.
  CRoadEngine* before = SetCurrentRoadEngine(&road);
  CRoadingAlignment alignment;
  CLocation out;
  double without = 0, with = 0;
  alignment.PointAtStationOffset(out, 100, 0, nullptr, &without);
  {
    SectionFactoryInstall sections;
    // Emptied so that the second query has to ask the factory just installed.
    road.ClearCrossSectionCache();
    alignment.PointAtStationOffset(out, 100, 0, nullptr, &with);
    // Proves that the second direction was taken with a section at hand; otherwise the test would
    // compare one path with itself.
    EXPECT_GT(sections.made.load(), 0);
  }
  road.ClearCrossSectionCache();
  SetCurrentRoadEngine(before);
  // The same direction, the normal to the south of the eastward road, either way.
  EXPECT_NEAR(std::remainder(without + kPi / 2, 2 * kPi), 0, 1e-12);
  // The remainder brings the difference to within half a turn, so directions a whole turn apart
  // count as equal.
  EXPECT_NEAR(std::remainder(with - without, 2 * kPi), 0, 1e-12);
}

TEST_F(VexlibRoadTest, DesignElevationComesFromTheSectionUnderThePoint) {
  ASSERT_TRUE(road.Open(OneRoad()));
  EXPECT_FALSE(IsValidValue(road.GetDesignElevation(CLocation(100, -5, 0))));  // no section
  SectionFactoryInstall sections;
  // The point is 5 from the road on the positive side, so the section gives 100 + 0.02 * 5.
  EXPECT_NEAR(road.GetDesignElevation(CLocation(100, -5, 0)), 100.1, 1e-9);
  EXPECT_FALSE(IsValidValue(road.GetDesignElevation(CLocation(kNullValue, 0, 0))));
  road.ClearCrossSectionCache();
}

TEST_F(VexlibRoadTest, TheCacheKeepsTheFourLastSectionsOfTheUserInterfaceThread) {
  ASSERT_TRUE(road.Open(OneRoad()));
  SectionFactoryInstall sections;
  auto fetch = [&](double length) { return road.GetSectionAtLength(length); };
  // Four different lengths fill the cache, each made once.
  for (double l : {10.0, 20.0, 30.0, 40.0}) ASSERT_TRUE(fetch(l));
  EXPECT_EQ(sections.made.load(), 4);
  fetch(10);  // used again: the newest
  EXPECT_EQ(sections.made.load(), 4);
  fetch(50);  // evicts 20, the oldest
  EXPECT_EQ(sections.made.load(), 5);
  // Every one is found, so none is made. Asked in this order they end with 10 as the oldest, and
  // fetching 20 next puts it out.
  for (double l : {10.0, 30.0, 40.0, 50.0}) fetch(l);
  EXPECT_EQ(sections.made.load(), 5);
  fetch(20);
  EXPECT_EQ(sections.made.load(), 6);

  // Another thread gets a section of its own and leaves the cache alone.
  std::thread([&] { EXPECT_TRUE(fetch(20)); EXPECT_TRUE(fetch(70)); }).join();
  // The other thread had both made, 20 too, although the cache held it.
  EXPECT_EQ(sections.made.load(), 8);
  fetch(20);
  EXPECT_EQ(sections.made.load(), 8);
  // The section for 70 made over there was not kept, so it is made again here: the ninth.
  fetch(70);
  EXPECT_EQ(sections.made.load(), 9);
  road.ClearCrossSectionCache();
}

TEST_F(VexlibRoadTest, AComputationContextHandsTheEngineBackToTheRoad) {
  ASSERT_TRUE(road.Open(OneRoad()));
  {
    // Leaving this block destroys the computation context, after which the road's own has to be
    // current again.
    CEngineContext computation;
    ASSERT_TRUE(computation.Create(60000));
  }
  double station = 0;
  int zone = 0;
  // These calls go to the engine, so they would fail if the road were left without its context.
  EXPECT_TRUE(road.LengthToStation(100, station, zone));
  CLocation at;
  double direction = 0;
  EXPECT_TRUE(road.GetLocationAtLength(100, at, direction));
}

TEST_F(VexlibRoadTest, AlignmentEntitiesFollowTheGeometry) {
  // A straight of 100, a curve of 150 and a straight of 50. The road has no roadway, so the line
  // has to come from the alignment alone.
  WriteProject(Design("Curve") / "c.pro", [] {
    const int alignment =
        de::testing::SaveAlignment("CH", 0, 0, 90, 0, {{0, 0, 1, 100}, {0.01, 0.01, 1, 150}, {0, 0, 1, 50}});
    int r = -1;
    ASSERT_EQ(GM_SaveRoad("Curve", "", alignment, &r, nullptr), 0);
  });
  ASSERT_TRUE(road.Open(Folder(Design("Curve"))));
  std::vector<std::unique_ptr<CDxf2dEntity>> entities;
  ASSERT_TRUE(road.GetAlignmentEntities(entities, -1));
  ASSERT_EQ(entities.size(), 1u);
  const auto& line = static_cast<const CDxfPLine&>(*entities[0]);
  EXPECT_EQ(line.GetColour(), 7);
  EXPECT_FALSE(line.IsDashed());
  // Three elements have four ends, so more than four vertices means the curve was divided.
  ASSERT_GT(line.GetVertexCount(), 4);
  // Every vertex on the alignment, every chord's middle within 0.030 of it.
  for (int i = 0; i < line.GetVertexCount(); ++i) {
    double length = 0, offset = 0;
    const CLocation v = line.GetRawVertex(i);
    // A vertex the road finds no length for is passed over, as one at the very end may be by
    // rounding.
    if (road.GetLengthOffset(v, length, offset)) { EXPECT_LT(std::fabs(offset), 1e-6) << i; }
    // The last vertex begins no chord.
    if (i + 1 == line.GetVertexCount()) break;
    const CLocation w = line.GetRawVertex(i + 1);
    // On an arc the chord strays furthest at its middle, so testing there is enough for the whole
    // chord.
    if (road.GetLengthOffset(CLocation((v.x + w.x) / 2, (v.y + w.y) / 2, 0), length, offset)) {
      EXPECT_LT(std::fabs(offset), 0.030 + 1e-9) << i;
    }
  }
  Extents2D box;
  ASSERT_TRUE(road.GetExtents(box));
}

TEST_F(VexlibRoadTest, EditErrorsNameTheirTexts) {
  // From status 2 to 12 the text is 7388 plus the status: 7 gives 7395. Status 1 has a number
  // apart, and those outside, 0, 13 and -1, share 7921.
  const struct {
    int status, text;
  } cases[] = {{1, 7930}, {2, 7390}, {7, 7395}, {12, 7400}, {0, 7921}, {13, 7921}, {-1, 7921}};
  for (const auto& c : cases) EXPECT_EQ(GetEngineEditErrorText(c.status), Text(c.text)) << c.status;
}


// A section of one roadway: a road shape of three nodes and a tie, each node placed at
// (length, node index) in the world.
class RoadwaySection : public FakeSection {
 public:
  // The station becomes the world x of the nodes, so a test can tell from an entity which section
  // it came from.
  explicit RoadwaySection(double station) : FakeSection(0), m_station(station) {}
  void CollectRoadways(ZtRefPtrArray<CRoadwayXSection>& out) const override {
    ZtRefPtr<CRoadwayXSection> roadway(new CRoadwayXSection(u"Main", 0));
    ZtRefPtr<CRoadXSectionSegment> road(new CRoadXSectionSegment(kRoadSegment, false));
    for (int i = 0; i < 3; ++i)
      road->AddNode(ZtRefPtr<CRoadXSectionNode>(
          new CRoadXSectionNode(i + 1, CLocation(i - 1.0, 100, 0), CLocation(m_station, i, 100))));
    roadway->AddSegment(road);
    ZtRefPtr<CRoadXSectionSegment> tie(new CRoadXSectionSegment(kCutTie, true));
    // The tie begins with the road shape's own last node, the same object, not a copy.
    tie->AddNode(road->GetLastNode());
    // The outer node lies at world y 9, so a line or circle that took in the tie would show it at
    // once.
    tie->AddNode(ZtRefPtr<CRoadXSectionNode>(new CRoadXSectionNode(9, CLocation(4, 101, 0), CLocation(m_station, 9, 101))));
    roadway->AddSegment(tie);
    out.Add(roadway);
  }

 private:
  double m_station;
};

TEST_F(VexlibRoadTest, CrossSectionEntitiesMarkEachRoadwaysNodesAndSpan) {
  ASSERT_TRUE(road.Open(OneRoad()));
  for (double length : {100.0, 200.0, 300.0}) road.CreateCrossSectionLineAt(length);
  road.CreateCrossSectionLineAt(200);  // one is there already
  ASSERT_EQ(road.GetCrossSectionCount(), 3);
  // This factory makes sections with roadways; the plain fake ones bring no nodes to draw.
  CVexlibRoad::SectionFactory previous =
      CVexlibRoad::SetSectionFactory([](const CVexlibRoad&, const RoadSectionRequest& request) {
        return ZtRefPtr<CRoadXSection>(new RoadwaySection(request.station));
      });
  std::vector<std::unique_ptr<CDxf2dEntity>> entities;
  const bool made = road.GetCrossSectionEntities(entities, false);
  // Put back before the assertions, since a failed one leaves the test and would leave the factory
  // installed.
  CVexlibRoad::SetSectionFactory(previous);
  road.ClearCrossSectionCache();
  ASSERT_TRUE(made);
  ASSERT_EQ(entities.size(), 12u);  // per section three circles and one line; the tie left out
  // Entities come section by section in fours: section 1, at station 200, has circles at 4, 5 and
  // 6 and its line at 7.
  for (std::size_t s = 0; s < 3; ++s) {
    const double station = 100.0 * static_cast<double>(s + 1);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto* circle = dynamic_cast<const CDxfCircle*>(entities[4 * s + i].get());
      ASSERT_NE(circle, nullptr);
      EXPECT_EQ(circle->m_radius, 0.2);
      EXPECT_EQ(circle->GetColour(), 6);
      EXPECT_NEAR(circle->m_centre.x, station, 1e-9);
      EXPECT_EQ(circle->m_centre.y, static_cast<double>(i));
    }
    const auto* line = dynamic_cast<const CDxfPLine*>(entities[4 * s + 3].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetColour(), 10);
    ASSERT_EQ(line->GetVertexCount(), 2);
    // The line runs from the first to the last node of the road shape, y 0 to 2, without those
    // between.
    EXPECT_EQ(line->GetRawVertex(0).y, 0);
    EXPECT_EQ(line->GetRawVertex(1).y, 2);
  }
  road.DeleteAllCrossSections();
  EXPECT_EQ(road.GetCrossSectionCount(), 0);
  // Without a selected road there are none.
  road.UnselectRoad();
  EXPECT_FALSE(road.GetCrossSectionEntities(entities, false));
}

TEST_F(VexlibRoadTest, TheAlignmentLineAskedByASectionIsDashedOnlyWithASubgrade) {
  ASSERT_TRUE(road.Open(OneRoad()));
  // A setting of the whole program, so it is put back after the loops.
  const double before = gWorkOrder.Roadway.Subgrade;
  for (const double subgrade : {0.0, 0.25}) {
    gWorkOrder.Roadway.Subgrade = subgrade;
    for (const bool asked : {false, true}) {
      std::vector<std::unique_ptr<CDxf2dEntity>> entities;
      ASSERT_TRUE(road.GetAlignmentEntities(entities, -1, asked));
      ASSERT_EQ(entities.size(), 1u);
      // Of the four combinations only one is dashed: asked by a section, with a subgrade of 0.25.
      EXPECT_EQ(entities[0]->IsDashed(), asked && subgrade != 0) << subgrade << " " << asked;
    }
  }
  gWorkOrder.Roadway.Subgrade = before;
}

TEST_F(VexlibRoadTest, TemplatesNearALengthAndTheRangeTheyStart) {
  ASSERT_TRUE(road.Open(OneRoad()));
  CRoadEngine* before = SetCurrentRoadEngine(&road);
  int alignment = -1;
  ASSERT_TRUE(road.GetAlignmentHandle(alignment));
  // B is saved first but A lies earlier, so A has index 0 and B index 1 in the cases below.
  for (const auto& [length, name] : {std::pair{150.0, u"B"}, std::pair{60.0, u"A"}}) {
    RoadTemplate t;
    t.Create(CString(name), 0, alignment, length);
    ASSERT_GE(t.GetIndex(), 0);
  }
  // Selecting the road again locates the template starts, as there were no templates when it was
  // opened.
  ASSERT_TRUE(road.SelectRoad(0));
  EXPECT_TRUE(road.AreTemplateStartsLocated());
  EXPECT_DOUBLE_EQ(road.GetStartLength(), 60);  // the earliest template, after the alignment's start
  EXPECT_EQ(road.GetTemplateCount(), 2);

  // A small allowance holds even at a tolerance of 0 or less: 60.0005 finds the template at 60,
  // while 60.002 does not. With several in reach the nearest wins: from 100 within 50, A is 40
  // away and B 50.
  struct Case {
    double length, tolerance;
    int index;
    double found;
    const char16_t* name;
  } cases[] = {
      {60.0005, 0, 0, 60, u"A"},   {60.002, 0, -1, 60.002, u""}, {140, 15, 1, 150, u"B"},
      {140, 5, -1, 140, u""},      {100, 50, 0, 60, u"A"},       {150, -1, 1, 150, u"B"},
  };
  for (const Case& c : cases) {
    // The length goes in and out: it becomes the template's own when one is found and otherwise
    // stays as asked.
    double length = c.length;
    // Filled beforehand, so that a miss is seen to empty the name.
    CString name = u"stale";
    EXPECT_EQ(road.FindTemplateNear(length, name, c.tolerance), c.index) << c.length << " " << c.tolerance;
    EXPECT_DOUBLE_EQ(length, c.found) << c.length;
    EXPECT_EQ(name, CString(c.name)) << c.length;
  }
  SetCurrentRoadEngine(before);
}

TEST_F(VexlibRoadTest, TheRangeStartsAtTheAlignmentOrTheFirstSectionWhenTemplatesDoNotFit) {
  // This road runs from 100 to 600, so templates can be put on either side of it.
  WriteProject(Design("Late") / "l.pro", [] { SaveRoad("Main", 500, 100); });
  ASSERT_TRUE(road.Open(Folder(Design("Late"))));
  CRoadEngine* before = SetCurrentRoadEngine(&road);
  int alignment = -1;
  ASSERT_TRUE(road.GetAlignmentHandle(alignment));
  {
    RoadTemplate t;
    t.Create(u"Early", 0, alignment, 50);  // before the alignment starts
  }
  // The template at 50 is located but lies before the road, so the range still starts at 100.
  ASSERT_TRUE(road.SelectRoad(0));
  EXPECT_DOUBLE_EQ(road.GetStartLength(), 100);
  EXPECT_TRUE(road.AreTemplateStartsLocated());

  // A template past the road's end: the range starts at the first section there is.
  {
    RoadTemplate t;
    // Loads the early template by its index and removes it, so the late one is the only one left.
    t.Load(0, 0, alignment);
    t.Remove();
    RoadTemplate late;
    late.Create(u"Late", 0, alignment, 700);
  }
  ASSERT_TRUE(road.SelectRoad(0));
  // The template at 700 is past the end at 600 and there are no sections yet, so the alignment's
  // start is used.
  EXPECT_DOUBLE_EQ(road.GetStartLength(), 100);
  EXPECT_FALSE(road.IsStartFromCrossSections());
  road.CreateCrossSectionLineAt(250);
  road.CreateCrossSectionLineAt(400);
  {
    SectionFactoryInstall sections;
    // Selected again with sections to be had: the range now starts at 250, the earlier of the two.
    ASSERT_TRUE(road.SelectRoad(0));
    EXPECT_DOUBLE_EQ(road.GetStartLength(), 250);
    EXPECT_TRUE(road.IsStartFromCrossSections());
    road.ClearCrossSectionCache();
  }
  SetCurrentRoadEngine(before);
}

// The operator presses Esc on the progress while the second of three sections is made: the walk
// stops and keeps none of the entities it made.
TEST_F(VexlibRoadTest, ACancelledSectionWalkKeepsNoEntities) {
  ASSERT_TRUE(road.Open(OneRoad()));
  for (double length : {100.0, 200.0, 300.0}) road.CreateCrossSectionLineAt(length);
  int made = 0;
  CVexlibRoad::SectionFactory previous =
      CVexlibRoad::SetSectionFactory([&](const CVexlibRoad&, const RoadSectionRequest& request) {
        // The factory runs in the middle of the walk, so the key arrives while the second section
        // is being made, and that section is still handed back.
        if (++made == 2) {
          marvek::ui::InjectKeyPress(VK_ESCAPE);
          clock.Advance(200);
        }
        return ZtRefPtr<CRoadXSection>(new RoadwaySection(request.station));
      });
  std::vector<std::unique_ptr<CDxf2dEntity>> entities;
  const bool done = road.GetCrossSectionEntities(entities, true);
  CVexlibRoad::SetSectionFactory(previous);
  // Emptied so that the second walk has to make its sections afresh rather than find those of the
  // cancelled one.
  road.ClearCrossSectionCache();
  EXPECT_FALSE(done);
  // The first section's entities were made already and are dropped with the rest, so a caller gets
  // all or nothing.
  EXPECT_TRUE(entities.empty());
  // The third section was never asked for.
  EXPECT_EQ(made, 2);
  // Shown again and left alone, the walk ends with every section's entities.
  entities.clear();
  previous = CVexlibRoad::SetSectionFactory([](const CVexlibRoad&, const RoadSectionRequest& request) {
    return ZtRefPtr<CRoadXSection>(new RoadwaySection(request.station));
  });
  // The progress is shown as before but no key is pressed, which shows that the earlier Esc does
  // not linger.
  EXPECT_TRUE(road.GetCrossSectionEntities(entities, true));
  CVexlibRoad::SetSectionFactory(previous);
  road.ClearCrossSectionCache();
  // Three sections of three circles and a line each.
  EXPECT_EQ(entities.size(), 12u);
}

}  // namespace
