// The projection engine against a recording transformer (linked into the test under the
// transformer's ProgID, so it takes the component's place): the two calls of every conversion by
// height mode, failed loads and their errors, the sides' rule of IsDefined, the registry value of
// the GeoData folder around every load, and the small operations.

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/ProjectionEngine.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/util/AppBasics.h"
#include "outside/transformer/Transformer.h"
#include "platform/com/Activation.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/LanguageTexts.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using namespace marvek::transformer;
using com::ComPtr;

// What the recording transformer does and saw.
struct Script {
  HRESULT loadResult = S_OK;
  LONG loadStatus = 0;
  HRESULT convertResult = S_OK;
  LONG convertStatus = 0;
  int failCall = 0;  // 1-based call that fails, 0 none
  struct Call {
    LONG from, to;
    double a, b, c;
  };
  std::vector<Call> calls;
  std::vector<CString> geoDataAtLoad;
};
// The transformer is created through its ProgID, out of a test's reach, so orders to it and its
// records pass through this one global. It outlives each test, and SetUp puts it back to its
// defaults.
Script g_script;

// A missing key or value comes back as a marker text instead of a failure, so a failed comparison
// shows which of the two was absent.
CString CurrentGeoDataDirectory(HKEY hive) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(hive, u"SOFTWARE\\Corvane\\Share", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return u"(no key)";
  char16_t text[300] = {};
  // One character is held back from the size given to the registry. The buffer starts as zeros, so
  // the text stays terminated even when the stored value has no terminator of its own.
  DWORD size = sizeof text - sizeof(char16_t);
  DWORD type = 0;
  const LSTATUS status =
      RegQueryValueExW(key, u"CurrentGeoDataDirectory", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? CString(text) : CString(u"(no value)");
}

class RecordingTransformer : public ICoordinateTransformer {
 public:
  void* InterfaceFor(REFIID iid) { return iid == ICoordinateTransformer::iid ? static_cast<ICoordinateTransformer*>(this) : nullptr; }
  HRESULT Load(VARIANT block, VARIANT*, LONG* status) override {
    // The registry value is read before anything can fail, so a load that is going to be refused
    // also leaves its entry.
    g_script.geoDataAtLoad.push_back(CurrentGeoDataDirectory(HKEY_CURRENT_USER));
    // The block must arrive as a SAFEARRAY of bytes. A refusal here leaves the status unwritten,
    // and the scripted status and result apply only to a block of the right type.
    if (block.vt != (VT_ARRAY | VT_UI1)) return E_INVALIDARG;
    *status = g_script.loadStatus;
    return g_script.loadResult;
  }
  HRESULT Convert(LONG from, double a, double b, double c, LONG to, double* x, double* y, double* z,
                  LONG* status) override {
    g_script.calls.push_back({from, to, a, b, c});
    // The call is stored first, so the count is already 1 for the first call and matches failCall
    // directly. With target kind 9 the first call gives x 9001, y -9001 and z 9000001; the second
    // gives z 9000002. The failing call writes the status but none of the three outputs.
    const int call = static_cast<int>(g_script.calls.size());
    if (call == g_script.failCall) {
      *status = g_script.convertStatus;
      return g_script.convertResult;
    }
    // Each output names the target kind and the call.
    *x = to * 1000 + call;
    *y = -(to * 1000 + call);
    *z = to * 1000000 + call;
    *status = 0;
    return S_OK;
  }
  // The field program calls neither.
  HRESULT SetUp(IUnknown*, IUnknown*, IUnknown*, LONG*) override { return E_NOTIMPL; }
  HRESULT CombinedScaleFactor(double, double, double, double*, LONG*) override { return E_NOTIMPL; }
};

// One object answers for both geometry interfaces. InterfaceFor casts to the requested base
// because the two bases lie at different addresses within the object.
class RecordingGeometry : public IGeometryAttach, public IGeometryMeasure {
 public:
  void* InterfaceFor(REFIID iid) {
    if (iid == IGeometryAttach::iid) return static_cast<IGeometryAttach*>(this);
    if (iid == IGeometryMeasure::iid) return static_cast<IGeometryMeasure*>(this);
    return nullptr;
  }
  HRESULT Attach(IUnknown* transformer) override { return transformer ? S_OK : E_INVALIDARG; }
  // The outputs are numbered 1 to 5 in parameter order, so a caller that mixes up two of them gets
  // a recognisably wrong number.
  HRESULT MeasureBetween(double, double, double, double, double, double, double* a12, double* a21, double* s,
                         double* dh, double* d, LONG* status) override {
    *a12 = 1;
    *a21 = 2;
    *s = 3;
    *dh = 4;
    *d = 5;
    *status = 0;
    return S_OK;
  }
};

// Catches the geoid file names the engine hands to its virtual hook, in the order they come, so a
// test can read them back.
class TestEngine : public CProjectionEngine {
 public:
  std::vector<std::pair<CString, CString>> geoidFileNames;

 protected:
  void SetGeoidFileName(const CString& name, const CString& file) override { geoidFileNames.emplace_back(name, file); }
};

class ProjectionEngineTest : public ComponentTest {
 protected:
  // The base class sets up first. The script is then reset, because an earlier test may have left
  // failures or recorded calls in it.
  void SetUp() override {
    ComponentTest::SetUp();
    g_script = Script();
    // The shared key exists, as the installation leaves it.
    for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      HKEY key = nullptr;
      // RegCreateKeyExW opens the key if it is already there and creates it otherwise, so repeated
      // set-ups do no harm.
      ASSERT_EQ(RegCreateKeyExW(hive, u"SOFTWARE\\Corvane\\Share", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      RegCloseKey(key);
    }
  }
  // A zone the block object can build a block of.
  static CCorvaneProjectionRecord MakeZone() {
    CCorvaneProjectionRecord zone;
    // These checks are EXPECT and not ASSERT because an ASSERT returns without a value, which a
    // function returning a record cannot do.
    EXPECT_EQ(zone.CreateTransverseMercatorZone(u"TM", {}, 0, 0.157079632679, 0, 500000, 0.9996), S_OK);
    EXPECT_EQ(zone.CreateMolodenskyDatum(u"Zero", 0, 0, 0, 1), S_OK);
    // The ellipsoid is given by its semi-major axis in metres and its inverse flattening.
    EXPECT_EQ(zone.CreateEllipsoid(u"GRS 80", 6378137, 298.257222101), S_OK);
    return zone;
  }
  static void Attach(TestEngine& engine, const CCorvaneProjectionRecord& record, int side) {
    // The smart pointer takes over the reference that GetInterface hands out and releases it at
    // the end of the scope, without adding one of its own.
    auto interface = ComPtr<IDatabaseRecord>::Attach(record.GetInterface());
    engine.AttachRecord(interface.Get(), side);
  }
  // An engine on the projection side with a loaded (recording) transformer.
  void Load(TestEngine& engine, int heightMode) {
    Attach(engine, MakeZone(), 1);
    engine.SetActiveSide(1);
    engine.SetHeightMode(heightMode);
    ASSERT_TRUE(engine.LoadTransformer());
    // Emptying the list makes the next conversion call number 1, on which failCall and the
    // expected output numbers depend. The folder records of the load are kept.
    g_script.calls.clear();
  }

  com::LinkedClass<RecordingTransformer> transformerClass{MakeGuid("0B6C2E51-7A31-4C1E-9C57-2F0E6D1A9B01"),
                                                          kTransformerProgId.data()};
  com::LinkedClass<RecordingGeometry> geometryClass{MakeGuid("0B6C2E51-7A31-4C1E-9C57-2F0E6D1A9B02"),
                                                    kGeometryProgId.data()};
};

TEST_F(ProjectionEngineTest, EveryConversionIsTwoCallsByHeightMode) {
  struct Row {
    int mode;
    bool toGrid;
    LONG firstFrom, firstTo, secondFrom, secondTo;
    double third;  // the third output: the second call's
  };
  // The height mode changes only the second call: mode 0 uses kind 9 there and mode 1 kind 8. To
  // grid, the third output is therefore 9 or 8 times 1000000 plus 2. To geodetic, both modes end
  // in kind 1 and give 1000002, and only the source kind of the second call tells them apart.
  const Row rows[] = {{0, true, 1, 9, 1, 9, 9000002}, {1, true, 1, 9, 1, 8, 8000002},
                      {0, false, 9, 1, 9, 1, 1000002}, {1, false, 9, 1, 8, 1, 1000002}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "mode " << row.mode << (row.toGrid ? " to grid" : " to geodetic"));
    TestEngine engine;
    Load(engine, row.mode);
    double x = 0, y = 0, z = 0;
    const bool ok = row.toGrid ? engine.GeodeticToGrid(0.8, 0.15, 50, x, y, z) : engine.GridToGeodetic(100, 200, 50, x, y, z);
    ASSERT_TRUE(ok);
    ASSERT_EQ(g_script.calls.size(), 2u);
    EXPECT_EQ(g_script.calls[0].from, row.firstFrom);
    EXPECT_EQ(g_script.calls[0].to, row.firstTo);
    EXPECT_EQ(g_script.calls[1].from, row.secondFrom);
    EXPECT_EQ(g_script.calls[1].to, row.secondTo);
    EXPECT_EQ(g_script.calls[1].a, g_script.calls[0].a);  // the same inputs both times
    EXPECT_EQ(g_script.calls[1].c, g_script.calls[0].c);
    // For target kind 9 this is 9001. A value taken from the second call would end in 2.
    EXPECT_EQ(x, row.firstTo * 1000 + 1);  // plane values from the first call
    EXPECT_EQ(y, -(row.firstTo * 1000 + 1));
    EXPECT_EQ(z, row.third);
  }
}

TEST_F(ProjectionEngineTest, AnUnknownHeightModeFailsWithoutAnError) {
  TestEngine engine;
  // Mode 2 is neither of the two known modes, yet the load itself succeeds; it is the conversions
  // that refuse it.
  Load(engine, 2);
  // Error 6 with S_FALSE is planted as a marker. Finding it unchanged at the end shows that the
  // refusals recorded nothing.
  engine.SetError(6, S_FALSE);
  double x = 7, y = 7, z = 7;
  EXPECT_FALSE(engine.GeodeticToGrid(0.8, 0.15, 50, x, y, z));
  EXPECT_FALSE(engine.GridToGeodetic(1, 2, 3, x, y, z));
  // Three outputs still at 7 add up to 21, so neither conversion wrote to them.
  EXPECT_EQ(x + y + z, 21);
  EXPECT_EQ(engine.GetLastError(), 6);
  EXPECT_EQ(engine.GetLastResult(), S_FALSE);
}

TEST_F(ProjectionEngineTest, AFailingCallRecordsError13WithTheComponentsResult) {
  struct Row {
    int failCall;
    HRESULT result;
    LONG status;
    HRESULT recorded;
  };
  // A negative result, or success with status 1, on either call.
  const Row rows[] = {{1, MakeHResult(0x81120012), 0, MakeHResult(0x81120012)}, {2, S_OK, 1, S_OK},
                      {1, S_FALSE, 1, S_FALSE}, {2, E_UNEXPECTED, 0, E_UNEXPECTED}};
  // The outputs must stay at 7 even when only the second call fails, so the values of a good first
  // call may not be passed on before both have succeeded. The recorded result is the component's
  // own, even where that is S_OK and the failure lies in the status alone.
  for (const Row& row : rows) {
    TestEngine engine;
    Load(engine, 0);
    g_script.failCall = row.failCall;
    g_script.convertResult = row.result;
    g_script.convertStatus = row.status;
    double x = 7, y = 7, z = 7;
    EXPECT_FALSE(engine.GeodeticToGrid(0.8, 0.15, 50, x, y, z));
    EXPECT_EQ(x + y + z, 21);
    EXPECT_EQ(engine.GetLastError(), kProjectionErrorConversion);
    EXPECT_EQ(engine.GetLastResult(), row.recorded);
  }
}

TEST_F(ProjectionEngineTest, AFailedLoadLeavesTheEngineUndefined) {
  struct Row {
    LONG status;
    int error;
  };
  // Status 4 has an error code of its own, while status 5 stands for the general load error. The
  // result is E_FAIL in both rows, so the status alone makes the difference.
  for (const Row& row : {Row{4, kProjectionErrorLoadStatus4}, Row{5, kProjectionErrorLoad}}) {
    TestEngine engine;
    Attach(engine, MakeZone(), 1);
    engine.SetActiveSide(1);
    g_script.loadResult = E_FAIL;
    g_script.loadStatus = row.status;
    EXPECT_FALSE(engine.LoadTransformer());
    EXPECT_EQ(engine.GetLastError(), row.error);
    EXPECT_EQ(engine.GetLastResult(), E_FAIL);
    // The record was attached before the load, so its absence now shows that a failed load also
    // drops the record of the active side.
    EXPECT_FALSE(engine.HasActiveRecord());
    EXPECT_FALSE(engine.IsDefined());
    double x = 7, y = 7, z = 7;
    EXPECT_FALSE(engine.GeodeticToGrid(0.8, 0.15, 50, x, y, z));
    // A conversion without a transformer replaces the load error with the conversion error, while
    // the result still reads E_FAIL. The empty call list below shows that no component was asked.
    EXPECT_EQ(engine.GetLastError(), kProjectionErrorConversion);
    EXPECT_EQ(engine.GetLastResult(), E_FAIL);
    EXPECT_EQ(x + y + z, 21);
    EXPECT_TRUE(g_script.calls.empty());
  }
  TestEngine empty;
  EXPECT_TRUE(empty.LoadTransformer());  // nothing to load
  EXPECT_FALSE(empty.IsDefined());
}

TEST_F(ProjectionEngineTest, TheGeoDataFolderIsWrittenAroundEveryLoad) {
  // The folder is set outside the engine and holds for every engine in this process, so the last
  // line of the test clears it again for the tests that follow.
  SetGeoidFolder(u"/sites/North/");
  for (HRESULT loadResult : {S_OK, E_FAIL}) {
    TestEngine engine;
    g_script.loadResult = loadResult;
    Attach(engine, MakeZone(), 1);
    engine.SetActiveSide(1);
    EXPECT_EQ(engine.LoadTransformer(), loadResult == S_OK);
    ASSERT_FALSE(g_script.geoDataAtLoad.empty());
    // The list grows over both rounds, so the last entry belongs to the load just made. The site
    // folder is visible during the load, and afterwards both hives hold the common folder, whether
    // the load succeeded or failed.
    EXPECT_EQ(g_script.geoDataAtLoad.back(), u"/sites/North/");
    for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
      EXPECT_EQ(CurrentGeoDataDirectory(hive), GetCommonGeoDataFolder());
  }
  SetGeoidFolder(u"");
}

TEST_F(ProjectionEngineTest, TheLocalisationSideNeedsAHorizontalAdjustment) {
  TestEngine engine;
  // The transformer is loaded from the projection side first, so from here on only the records
  // decide what IsDefined answers.
  Load(engine, 0);
  CCorvaneProjectionRecord site = MakeZone();
  ASSERT_EQ(site.SetVerticalAdjustment(0, 0, 1, 0, 0), S_OK);  // a site without a horizontal adjustment
  Attach(engine, site, 0);
  engine.SetActiveSide(0);
  EXPECT_FALSE(engine.IsDefined());
  // The site is changed after it was attached, and the engine's answer follows, so the engine
  // works on the same record and not on a copy.
  ASSERT_EQ(site.SetHorizontalAdjustment(0, 0, 1, 2, 0, 1), S_OK);
  EXPECT_TRUE(engine.IsDefined());
  engine.ReleaseSide(0);  // drops the transformer too
  EXPECT_FALSE(engine.IsDefined());
  // The load has to be repeated with the projection side active, since releasing the other side
  // took the transformer away.
  engine.SetActiveSide(1);
  ASSERT_TRUE(engine.LoadTransformer());
  engine.SetActiveSide(0);  // an empty localisation side: the projection side decides
  EXPECT_TRUE(engine.IsDefined());
  EXPECT_FALSE(engine.HasActiveRecord());
  // Side 3 is neither of the two sides, and a loaded transformer does not make it defined.
  engine.SetActiveSide(3);
  EXPECT_FALSE(engine.IsDefined());
}

TEST(ProjectionEngineNumbers, ScaleToPpm) {
  struct Row {
    double scale, ppm;
  };
  // The value is (scale - 1) times a million, so 1.5 gives 500000. Zero and negative scales give 0
  // instead of a large negative number. The comparison allows a small difference because 1.000001
  // has no exact binary form.
  for (const Row& row : {Row{1.5, 500000}, Row{0.5, -500000}, Row{1, 0}, Row{0, 0}, Row{-2, 0}, Row{1.000001, 1}})
    EXPECT_NEAR(CProjectionEngine::ScaleToPpm(row.scale), row.ppm, 1e-6) << row.scale;
}

TEST_F(ProjectionEngineTest, EveryErrorHasTheOneText) {
  marvek::testing::ScopedLanguageFile texts;
  TestEngine engine;
  // The text is taken before any error is set, so the loop also shows that it does not depend on
  // the code, which is still kept for GetLastError.
  const CString text = engine.GetErrorText();
  EXPECT_FALSE(text.IsEmpty());
  for (int code : {1, 3, 5, 6, 10, 11, 12, 13}) {
    engine.SetError(code, E_FAIL);
    EXPECT_EQ(engine.GetErrorText(), text);
    EXPECT_EQ(engine.GetLastError(), code);
  }
  EXPECT_EQ(text, LoadResString(17013));
}

TEST_F(ProjectionEngineTest, SmallOperations) {
  TestEngine engine;
  Load(engine, 0);
  EXPECT_EQ(engine.GetZoneName(1), u"TM");
  // MakeZone names no group, so this is the name a zone gets without one. Saving with a group
  // below replaces it.
  EXPECT_EQ(engine.GetZoneGroupName(), u"HDW Zone Group");
  EXPECT_TRUE(engine.HasDatum());
  EXPECT_FALSE(engine.IsActiveSiteRecord());
  engine.SetRecordNumber(17);
  // GetActiveRecord hands out a reference that the caller must release, which the smart pointer
  // does. The number is then read through a second record object over the same interface.
  auto active = ComPtr<IDatabaseRecord>::Attach(engine.GetActiveRecord());
  EXPECT_EQ(CCorvaneProjectionRecord(active.Get()).GetKeyNumber(), 17u);
  EXPECT_TRUE(engine.SaveActiveRecord(u"Saved", u"Group"));
  EXPECT_EQ(engine.GetZoneGroupName(1), u"Group");

  // Without a localisation site the document's projection keeps the geoid.
  EXPECT_FALSE(engine.HasGeoidNames());
  EXPECT_TRUE(engine.SetGeoid(u"EGM96", u"egm96.ggf"));
  EXPECT_TRUE(engine.HasGeoidNames());
  ASSERT_EQ(engine.geoidFileNames.size(), 1u);
  EXPECT_EQ(engine.geoidFileNames[0].second, u"egm96.ggf");

  const double first[3] = {0.8, 0.15, 0}, second[3] = {0.8001, 0.15, 0};
  double values[5] = {};
  ASSERT_TRUE(engine.MeasureBetween(first, second, values));
  EXPECT_EQ(values[4], 5);

  ProjectionGroundSetup ground;
  // The scale starts at 7 so that the 1 read back must have been written by the call. A zone
  // without a ground set-up gives scale 1 and a null latitude.
  ground.scale = 7;
  ASSERT_TRUE(engine.GetGroundSetup(ground));
  EXPECT_EQ(ground.scale, 1);
  EXPECT_EQ(ground.latitude, kNullValue);

  engine.Reset();
  EXPECT_FALSE(engine.HasGeoidNames());
  EXPECT_FALSE(engine.HasActiveRecord());
  EXPECT_EQ(engine.GetActiveSide(), 0);
  EXPECT_EQ(engine.GetZoneName(1), u"");
}

TEST_F(ProjectionEngineTest, AProjectionSiteHandsOnItsGroundSetUp) {
  TestEngine engine;
  CCorvaneProjectionRecord site = MakeZone();
  ASSERT_EQ(site.SetGroundSetup(true, 0.8, 0.15, 20, 1, 2, 1.0001), S_OK);
  Attach(engine, site, 1);
  ProjectionGroundSetup ground;
  // A new engine has side 0 active, and no record is attached there. The call still succeeds, but
  // reports that no origin is set.
  ASSERT_TRUE(engine.GetGroundSetup(ground));  // the localisation side is active
  EXPECT_FALSE(ground.originSet);
  // Only the active side is asked, so switching to the side that holds the site brings out its
  // values. No transformer is loaded in this test: the set-up comes from the record alone.
  engine.SetActiveSide(1);
  ASSERT_TRUE(engine.GetGroundSetup(ground));
  EXPECT_TRUE(ground.originSet && ground.groundFlag);
  EXPECT_EQ(ground.latitude, 0.8);
  EXPECT_EQ(ground.eastOffset, 2);
  EXPECT_EQ(ground.scale, 1.0001);
}

}  // namespace
}  // namespace marvek::coordsys::test
