#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbAutomation.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RecordSystemBuilder.h"
#include "csys/database/SelectionWizard.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "csys/geodetic/csib/CSIB.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/core/Ansi.h"
#include "platform/core/Sync.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/WinUser.h"

namespace {

using marvek::com::Variant;

// Calls a member by name as a client does; the arguments in their natural order.
struct Client {
  IDispatch* object;
  HRESULT Call(const char16_t* name, std::vector<VARIANT> arguments, VARIANT* result, EXCEPINFO* exception = nullptr,
               WORD flags = DISPATCH_METHOD) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << marvek::Utf16ToUtf8(name);
    const HRESULT hr = marvek::com::InvokeByDispid(object, id, flags, std::span<VARIANT>(arguments), result, exception);
    for (VARIANT& argument : arguments)
      if (!(argument.vt & VT_BYREF)) VariantClear(&argument);
    return hr;
  }
};

VARIANT Text(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}
VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
VARIANT Double(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

std::vector<std::u16string> Names(const VARIANT& list) {
  std::vector<std::u16string> names;
  if (list.vt != (VT_ARRAY | VT_BSTR)) return names;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    SafeArrayGetElement(list.parray, &i, &text);
    names.emplace_back(text, SysStringLen(text));
    SysFreeString(text);
  }
  return names;
}

// A new document object as a client gets one: by ProgID through the registered class.
CKARTDBDocAutomation* NewDocumentObject() {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(CKARTDBDocAutomation::kProgId, &clsid), S_OK);
  IDispatch* object = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid, reinterpret_cast<void**>(&object)),
            S_OK);
  return static_cast<CKARTDBDocAutomation*>(object);
}

class AutomationTest : public marvek::testing::UiTest {
 protected:
  AutomationTest() {
    kartdb_test::RegisterComponent();
    CKARTDBDocAutomation::RegisterDocumentClass();
    folder = marvek::testing::MakeTempSubdir("automation");
    path = (folder / "auto.csd").u16string();
    resources = folder / "geodata";
    std::filesystem::create_directories(resources);
    previousDirectory = GetAppManager().GetResourceDirectory();
    GetAppManager().SetResourceDirectory(CString(resources.u16string()));
    CKARTDBDoc maker;
    maker.database = std::make_unique<tKartlibDatabase>();
    auto add = [&](tKartlibDatabaseRecord* r) {
      maker.database->AddRecord(r);
      return r;
    };
    auto* wgsEllipsoid = static_cast<tEllipsoidRecord*>(
        add(new tEllipsoidRecord(u"World Geodetic System 1984", "WGS84", true, 1, 6378137.0, 298.257223563)));
    auto* wgs = static_cast<tNoDatumConversionRecord*>(add(new tNoDatumConversionRecord(u"WGS 1984", "WGS84", true, 1)));
    wgs->ellipsoid.record = wgsEllipsoid;
    auto* seven = static_cast<tSevenParameterRecord*>(add(new tSevenParameterRecord(u"WGS 1984", "WGS84", false, -1)));
    seven->ellipsoid.record = wgsEllipsoid;
    seven->translation = tPoint3D(1.0, 2.0, 3.0);
    auto* ed50 = static_cast<tMolodenskyRecord*>(add(new tMolodenskyRecord(u"ED 1950", "ED50", false, -1)));
    ed50->ellipsoid.record = wgsEllipsoid;
    ed50->fromWgs84 = 0;
    ed50->translation = tPoint3D(-87.0, -98.0, -121.0);
    auto* grid = static_cast<tGeoidGridRecord*>(add(new tGeoidGridRecord(u"Grid Geoid", "GRIDGEOID", false, -1)));
    grid->gridFileName = u"g.ggf";
    auto* missing = static_cast<tGeoidGridRecord*>(add(new tGeoidGridRecord(u"Missing", "MISSING", false, -1)));
    missing->gridFileName = u"none.ggf";
    auto* plane = static_cast<tSiteCalibrationGeoidRecord*>(
        add(new tSiteCalibrationGeoidRecord(u"Plane", "PLANE", false, -1)));
    plane->translationZ = plane->rotationX = plane->rotationY = 0.0;
    plane->scale = 1.0;
    auto* group = add(new tZoneGroupRecord(u"Europe", "EUROPE", false, -1));
    auto* zone = static_cast<tTransverseMercatorZoneRecord*>(add(new tTransverseMercatorZoneRecord));
    zone->name = u"UTM 32";
    zone->exportName = "UTM32";
    zone->zoneGroup.record = group;
    zone->datum.record = ed50;
    for (ZoneField f : {ZoneField::kCentralLatitude, ZoneField::kFalseNorthing})
      zone->SetValue(f, 0.0);
    zone->SetValue(ZoneField::kCentralLongitude, 0.15);
    zone->SetValue(ZoneField::kFalseEasting, 500000.0);
    zone->SetValue(ZoneField::kScaleFactor, 0.9996);
    auto* site = static_cast<tZoneBasedSiteRecord*>(add(new tZoneBasedSiteRecord));
    site->name = u"Plant";
    site->exportName = "PLANT";
    site->zone.record = zone;
    auto* hidden = static_cast<tZoneBasedSiteRecord*>(add(site->Clone()));
    hidden->name = u"Old plant";
    hidden->exportName = "OLDPLANT";
    hidden->isHidden = 1;
    EXPECT_TRUE(maker.OnSaveDocument(CString(path)));
    std::ofstream(resources / "g.ggf") << "x";
    object = NewDocumentObject();
    client.object = object;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"KartdbAutomationCaller";
    RegisterClass(&wc);
    window = CreateWindowEx(0, u"KartdbAutomationCaller", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
  }
  ~AutomationTest() override {
    if (object) object->Release();
    CKARTDBDocAutomation::RevokeDocumentClass();
    GetAppManager().SetResourceDirectory(previousDirectory);
    ReleaseClassFactoryCache();
  }
  LONG WindowArgument() const { return static_cast<LONG>(reinterpret_cast<intptr_t>(window)); }
  HRESULT Load() {
    Variant result;
    EXPECT_EQ(client.Call(u"LoadFile", {Text(path.c_str())}, &result), S_OK);
    return result.scode;
  }

  kartdb_test::ScopedKartdbTexts texts;
  marvek::RecordingAppServices services;
  marvek::ScopedAppServices scopedServices{services};
  std::filesystem::path folder, resources;
  std::u16string path;
  CString previousDirectory;
  CKARTDBDocAutomation* object = nullptr;
  Client client{nullptr};
  HWND window = nullptr;  // the caller's window
};

TEST_F(AutomationTest, NameListsLeaveOutHiddenRecordsAndGeoidsWithoutTheirFiles) {
  ASSERT_EQ(Load(), S_OK);
  Variant sites, groups, datums, geoids;
  ASSERT_EQ(client.Call(u"GetSiteNames", {}, &sites), S_OK);
  EXPECT_EQ(Names(sites), std::vector<std::u16string>{u"Plant"});
  ASSERT_EQ(client.Call(u"GetZoneGroupNames", {}, &groups), S_OK);
  EXPECT_EQ(Names(groups), std::vector<std::u16string>{u"Europe"});
  ASSERT_EQ(client.Call(u"GetDatumNames", {}, &datums), S_OK);
  EXPECT_EQ(Names(datums), (std::vector<std::u16string>{u"WGS 1984", u"ED 1950"}));
  ASSERT_EQ(client.Call(u"GetGeoidNames", {}, &geoids), S_OK);
  EXPECT_EQ(Names(geoids), (std::vector<std::u16string>{u"Grid Geoid", u"Plane"}));
  // Lookups by name see hidden records too.
  Variant found;
  ASSERT_EQ(client.Call(u"GetIDispatchForSite", {Text(u"Old plant")}, &found), S_OK);
  EXPECT_EQ(found.vt, VT_DISPATCH);
  EXPECT_NE(found.pdispVal, nullptr);
  Variant none;
  ASSERT_EQ(client.Call(u"GetIDispatchForGeoid", {Text(u"grid geoid")}, &none), S_OK);  // case counts
  EXPECT_EQ(none.pdispVal, nullptr);
}

TEST_F(AutomationTest, DatumsByMethod) {
  ASSERT_EQ(Load(), S_OK);
  auto methodOf = [&](const char16_t* name, LONG type) {
    Variant found;
    EXPECT_EQ(client.Call(u"GetIDispatchForDatumType", {Text(name), Long(type)}, &found), S_OK);
    if (!found.pdispVal) return -1;
    auto* datum = dynamic_cast<CKARTDBDatumRecord*>(static_cast<CKARTDBRecord*>(found.pdispVal));
    return datum ? datum->method : -2;
  };
  EXPECT_EQ(methodOf(u"WGS 1984", 2), 3);  // seven parameters
  EXPECT_EQ(methodOf(u"WGS 1984", 0), 0);  // no transformation
  EXPECT_EQ(methodOf(u"WGS 1984", 7), 0);
  EXPECT_EQ(methodOf(u"WGS 1984", 1), -1);  // no Molodensky member
  EXPECT_EQ(methodOf(u"ED 1950", 1), 1);
  EXPECT_EQ(methodOf(u"Nowhere", 1), -1);
  Variant preferred;
  ASSERT_EQ(client.Call(u"GetIDispatchForDatum", {Text(u"ED 1950")}, &preferred), S_OK);
  EXPECT_NE(preferred.pdispVal, nullptr);
}

TEST_F(AutomationTest, TheVersionAndTheResourceDirectory) {
  Variant result;
  ASSERT_EQ(client.Call(u"SetCSIBVersion", {Double(12.0)}, &result), S_OK);
  EXPECT_EQ(result.scode, S_OK);
  EXPECT_EQ(object->Document().csibVersion, 10.3);
  ASSERT_EQ(client.Call(u"SetCSIBVersion", {Double(-1.0)}, &result), S_OK);
  EXPECT_EQ(object->Document().csibVersion, 1.1);  // the component's default
  ASSERT_EQ(client.Call(u"SetCSIBVersion", {Double(1.4)}, &result), S_OK);
  EXPECT_EQ(object->Document().csibVersion, 1.4);
  Variant directory;
  ASSERT_EQ(client.Call(u"ResourceDirectory", {}, &directory, nullptr, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(std::u16string(directory.bstrVal), resources.u16string());
  EXCEPINFO exception{};
  EXPECT_EQ(client.Call(u"ResourceDirectory", {Text(u"/elsewhere")}, nullptr, &exception, DISPATCH_PROPERTYPUT),
            DISP_E_EXCEPTION);
  EXPECT_EQ(std::u16string(exception.bstrDescription ? exception.bstrDescription : u""),
            u"Unable to write read-only property.");
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
}

TEST_F(AutomationTest, CseFilesOfKeys) {
  auto keys = [](std::vector<std::u16string> texts) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
      BSTR t = SysAllocString(texts[static_cast<std::size_t>(i)].c_str());
      SafeArrayPutElement(v.parray, &i, t);
      SysFreeString(t);
    }
    return v;
  };
  const std::u16string cse = (folder / "export.cse").u16string();
  // Before any database was loaded.
  EXCEPINFO exception{};
  Variant result;
  EXPECT_EQ(client.Call(u"CreateCSEFile", {Text(cse.c_str()), keys({u"x"})}, &result, &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<uint32_t>(exception.scode), 0x81000001u);
  ASSERT_EQ(Load(), S_OK);
  EXPECT_EQ(client.Call(u"CreateCSEFile", {Text(cse.c_str()), Text(u"not keys")}, &result, &exception),
            DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_INVALIDARG);
  // Two keys naming one datum: it is written once.
  const tString datumKey = object->Document().GetDatabase()->GetDatums()[2]->GetKey();  // ED 1950
  const std::u16string key = marvek::AnsiToUtf16(std::string_view(datumKey.GetString(), datumKey.GetLength()));
  ASSERT_EQ(client.Call(u"CreateCSEFile", {Text(cse.c_str()), keys({key, key})}, &result, &exception), S_OK);
  std::ifstream in(folder / "export.CSE");
  std::string line;
  int datums = 0;
  while (std::getline(in, line)) datums += line == "ExportName=ED50";
  EXPECT_EQ(datums, 1);
}

TEST_F(AutomationTest, SelectionArgumentsAndTheEditorsRegistration) {
  // Flags without flagsOut: refused before the file is opened.
  Variant result;
  VARIANT key;
  VariantInit(&key);
  key.vt = VT_BYREF | VT_BSTR;
  BSTR chosen = nullptr;
  key.pbstrVal = &chosen;
  ASSERT_EQ(client.Call(u"SelectGeodeticSystem",
                        {Text(path.c_str()), Text(u""), Long(WindowArgument()), Text(u""), Long(8), Long(0), key},
                        &result),
            S_OK);
  EXPECT_EQ(result.scode, E_INVALIDARG);
  EXPECT_EQ(object->Document().GetDatabase(), nullptr);
  SysFreeString(chosen);
  // Without the editor's registration "EditFile" answers the registry's failure, not negative.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvane.KARTDBEditor");
  ASSERT_EQ(client.Call(u"EditFile", {Text(path.c_str())}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_ERROR);
  EXPECT_GT(result.scode, 0);
  EXPECT_EQ(result.scode & 0x10000000, 0x10000000);
  // "LoadGeodeticSystem" through the table: the zone's block.
  const tString zoneKey = [&] {
    CKARTDBDoc reader;
    return reader.LoadDatabase(CString(path), false)->GetZones()[0]->GetKey();
  }();
  VARIANT csib;
  VariantInit(&csib);
  Variant block;
  csib.vt = VT_BYREF | VT_VARIANT;
  csib.pvarVal = &block;
  ASSERT_EQ(client.Call(u"LoadGeodeticSystem",
                        {Text(path.c_str()),
                         Text(marvek::AnsiToUtf16(std::string_view(zoneKey.GetString(), zoneKey.GetLength())).c_str()),
                         Long(0), csib},
                        &result),
            S_OK);
  EXPECT_EQ(result.scode, S_OK);
  EXPECT_EQ(block.vt, VT_ARRAY | VT_UI1);
}

std::u16string Wide(const tString& text) {
  return marvek::AnsiToUtf16(std::string_view(text.GetString(), text.GetLength()));
}

// The stored zone's system key.
std::u16string StoredZoneKey(const std::u16string& path) {
  CKARTDBDoc reader;
  return Wide(reader.LoadDatabase(CString(path), false)->GetZones()[0]->GetKey());
}

// The block "LoadGeodeticSystem" gives for a key of the file; its own result.
HRESULT LoadBlock(Client caller, const std::u16string& path, const std::u16string& key, Variant& block) {
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &block;
  Variant result;
  EXPECT_EQ(caller.Call(u"LoadGeodeticSystem", {Text(path.c_str()), Text(key.c_str()), Long(0), ref}, &result), S_OK);
  return result.scode;
}

// "CreateRecord" of a block (taken) with strict names; `key` (in and out) gets the key it
// gives back. The call's own result.
HRESULT CreateRecordStrict(Client caller, const std::u16string& path, VARIANT block, BSTR& key, Variant& result) {
  VARIANT keyRef;
  VariantInit(&keyRef);
  keyRef.vt = VT_BYREF | VT_BSTR;
  keyRef.pbstrVal = &key;
  VARIANT strict;
  VariantInit(&strict);
  strict.vt = VT_BOOL;
  strict.boolVal = VARIANT_TRUE;
  return caller.Call(u"CreateRecord", {Text(path.c_str()), block, Long(0x10), strict, keyRef}, &result);
}

TEST_F(AutomationTest, TheClassIsMadeByItsProgIdWithADocumentPerClient) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Corvane.KARTDB.2", &clsid), S_OK);
  EXPECT_EQ(clsid, MakeGuid("ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1"));
  // The dispatch interface answers under its own identifier too.
  IDispatch* same = nullptr;
  ASSERT_EQ(object->QueryInterface(MakeGuid("ED9B5CC1-1045-11D0-9BAD-0000C0BFB2D1"), reinterpret_cast<void**>(&same)),
            S_OK);
  EXPECT_EQ(same, static_cast<IDispatch*>(object));
  same->Release();
  // Another client's object holds a document of its own.
  CKARTDBDocAutomation* other = NewDocumentObject();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Load(), S_OK);
  EXPECT_NE(object->Document().GetDatabase(), nullptr);
  EXPECT_EQ(other->Document().GetDatabase(), nullptr);
  other->Release();
  IUnknown* inner = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, object, CLSCTX_INPROC_SERVER, IUnknown::iid, reinterpret_cast<void**>(&inner)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(inner, nullptr);
  CKARTDBDocAutomation::RevokeDocumentClass();
  EXPECT_EQ(CLSIDFromProgID(u"Corvane.KARTDB.2", &clsid), CO_E_CLASSSTRING);
}

TEST_F(AutomationTest, RecordsFromBlocksThroughTheTable) {
  // The stored zone's block as "LoadGeodeticSystem" gives it; blocks of changed copies of it.
  const std::u16string zoneKey = StoredZoneKey(path);
  Variant stored;
  ASSERT_EQ(LoadBlock(client, path, zoneKey, stored), S_OK);
  CKARTDBDoc reader;
  std::unique_ptr<tKartlibDatabase> copy = reader.LoadDatabase(CString(path), false);
  auto* zone = static_cast<tTransverseMercatorZoneRecord*>(copy->GetZones()[0]);
  auto blockOf = [&] {
    tRecordSystemBuilder builder(zone, nullptr, nullptr, 1e308, tWString(u""));
    std::unique_ptr<tCSIB> block(builder.GetCSIB(nullptr));
    VARIANT v;
    VariantInit(&v);
    EXPECT_NE(block, nullptr);
    if (block) {
      EXPECT_EQ(record_com::MakeByteArray(block->GetBytes(), block->GetSize(), &v), S_OK);
    }
    return v;
  };
  zone->SetValue(ZoneField::kFalseNorthing, 100.0);
  const VARIANT clashing = blockOf();  // another zone under the stored zone's export name
  zone->exportName = "UTM32N";
  zone->name = u"UTM 32 north";
  const VARIANT added = blockOf();
  tZoneGroupRecord otherGroup(u"Other", "OTHER", false, -1);
  zone->zoneGroup.record = &otherGroup;
  const VARIANT unstoredGroup = blockOf();
  VARIANT copyOfStored;
  VariantInit(&copyOfStored);
  VariantCopy(&copyOfStored, &stored);

  struct Case {
    const char* what;
    VARIANT block;
    HRESULT result;
    const char16_t* key;  // null: the key made of the zone's new record
  };
  const Case cases[] = {
      {"not a block", Text(u"not a block"), E_INVALIDARG, u"(null)"},
      {"the stored zone", copyOfStored, S_OK, zoneKey.c_str()},
      {"another zone under its export name", clashing, static_cast<HRESULT>(0x8100003B), u"(null)"},
      {"a zone group not stored", unstoredGroup, static_cast<HRESULT>(0x8100002D), u"(null)"},
      {"a new zone", added, S_OK, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKARTDBDocAutomation* fresh = NewDocumentObject();
    BSTR key = SysAllocString(u"stale");
    Variant result;
    ASSERT_EQ(CreateRecordStrict(Client{fresh}, path, c.block, key, result), S_OK);
    EXPECT_EQ(result.vt, VT_ERROR);
    EXPECT_EQ(result.scode, c.result);
    const std::u16string made = key ? std::u16string(key, SysStringLen(key)) : u"(null)";
    if (c.key) {
      EXPECT_EQ(made, c.key);
    } else {
      EXPECT_NE(made, zoneKey);
      EXPECT_NE(fresh->Document().FindRecordByKey(tString(marvek::Utf16ToAnsi(made).c_str())), nullptr);
    }
    // A malformed argument is refused before the file is opened.
    EXPECT_EQ(fresh->Document().GetDatabase() != nullptr, c.result != E_INVALIDARG);
    SysFreeString(key);
    fresh->Release();
  }
  CKARTDBDoc after;
  EXPECT_EQ(after.LoadDatabase(CString(path), false)->GetZones().GetCount(), 2u);  // the new one saved
}

// The stored zone's block from "LoadGeodeticSystem" names the stored zone again in "CreateRecord"
// with strict names, whichever way its Molodensky datum's values are stated.
TEST_F(AutomationTest, AZoneOnAMolodenskyDatumComesBackAsItselfInEitherDirection) {
  for (const int32_t fromWgs84 : {0, 1}) {
    SCOPED_TRACE(fromWgs84);
    {
      CKARTDBDoc writer;
      writer.database = writer.LoadDatabase(CString(path), false);
      ASSERT_NE(writer.database, nullptr);
      auto* datum = static_cast<tMolodenskyRecord*>(writer.database->GetZones()[0]->Referenced(RecordRole::kDatum));
      ASSERT_NE(datum, nullptr);
      datum->fromWgs84 = fromWgs84;
      ASSERT_TRUE(writer.OnSaveDocument(CString(path)));
    }
    const std::u16string zoneKey = StoredZoneKey(path);
    CKARTDBDocAutomation* fresh = NewDocumentObject();
    Variant stored;
    ASSERT_EQ(LoadBlock(Client{fresh}, path, zoneKey, stored), S_OK);
    VARIANT block;
    VariantInit(&block);
    VariantCopy(&block, &stored);
    BSTR key = nullptr;
    Variant result;
    ASSERT_EQ(CreateRecordStrict(Client{fresh}, path, block, key, result), S_OK);
    EXPECT_EQ(result.scode, S_OK);
    EXPECT_EQ(key ? std::u16string(key, SysStringLen(key)) : u"(null)", zoneKey);
    SysFreeString(key);
    fresh->Release();
    CKARTDBDoc after;
    EXPECT_EQ(after.LoadDatabase(CString(path), false)->GetZones().GetCount(), 1u);  // nothing added
  }
}

using Bytes = std::vector<uint8_t>;

// The wizard's stand-in: notes what it was given; when `finish` is set the user chooses the
// stored zone in US survey feet across, feet up and both heights, else cancels.
class ScriptedWizard : public SelectionWizard {
 public:
  int Run(CKARTDBDoc& document, const char16_t* key, const uint8_t* bytes, uint32_t count, int32_t givenFlags,
          HWND__* givenParent, SystemChoice& choice) override {
    ++runs;
    flags = givenFlags;
    parent = givenParent;
    initialKey = key ? std::u16string(key) : u"(none)";
    initialBytes.assign(bytes, bytes + (bytes ? count : 0));
    if (!finish) return 2;
    CKARTDBRecord* zone = document.WrapperOf(document.GetDatabase()->GetZones()[0]);
    zone->AddRef();
    choice.main = zone;
    choice.grid.SetHorizontalUnits(7);
    choice.grid.SetVerticalUnits(1);
    choice.grid.SetOrientationCode(3);
    return kFinished;
  }
  bool finish = false;
  int runs = 0;
  int32_t flags = 0;
  HWND__* parent = nullptr;
  std::u16string initialKey;
  Bytes initialBytes;
};

class SelectionAutomationTest : public AutomationTest {
 protected:
  SelectionAutomationTest() { before = SetSelectionWizard(&wizard); }
  ~SelectionAutomationTest() override { SetSelectionWizard(before); }

  struct Selected {
    HRESULT result;
    std::u16string key;  // "(null)" for none
    uint32_t flagsOut;
    bool opened;         // the file was opened
  };
  // "SelectGeodeticSystem" by a new client, with or without flagsOut (0xFFFFFFFF before).
  Selected SelectKey(int32_t flags, bool withFlagsOut) {
    CKARTDBDocAutomation* fresh = NewDocumentObject();
    BSTR key = SysAllocString(u"stale");
    LONG flagsOut = -1;
    VARIANT keyRef;
    VariantInit(&keyRef);
    keyRef.vt = VT_BYREF | VT_BSTR;
    keyRef.pbstrVal = &key;
    std::vector<VARIANT> arguments{Text(path.c_str()), Text(u"Choose the site's system"), Long(WindowArgument()),
                                   Text(u""), Long(flags), Long(0), keyRef};
    if (withFlagsOut) {
      VARIANT out;
      VariantInit(&out);
      out.vt = VT_BYREF | VT_I4;
      out.plVal = &flagsOut;
      arguments.push_back(out);
    }
    Variant result;
    EXPECT_EQ(Client{fresh}.Call(u"SelectGeodeticSystem", arguments, &result), S_OK);
    Selected selected{result.scode, key ? std::u16string(key, SysStringLen(key)) : u"(null)",
                      static_cast<uint32_t>(flagsOut), fresh->Document().GetDatabase() != nullptr};
    SysFreeString(key);
    fresh->Release();
    return selected;
  }
  // "SelectLoadGeodeticSystem" or its Ex form by this client.
  HRESULT SelectBlock(const char16_t* method, VARIANT initial, int32_t flags, Variant& csib) {
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &csib;
    Variant result;
    EXPECT_EQ(client.Call(method, {Text(path.c_str()), Text(u"Pick one"), Long(WindowArgument()), initial, Long(flags),
                                   Long(0), ref},
                          &result),
              S_OK);
    return result.scode;
  }

  ScriptedWizard wizard;
  SelectionWizard* before = nullptr;
};

TEST_F(SelectionAutomationTest, TheKeyOfTheChoiceAndTheFlagsItGivesBack) {
  const std::u16string zoneKey = StoredZoneKey(path);
  struct Case {
    uint32_t flags;
    bool withFlagsOut, finish;
    HRESULT result;
    uint32_t flagsOut;
  };
  const Case cases[] = {
      {0x8, false, true, E_INVALIDARG, 0xFFFFFFFF},  // flags need flagsOut
      {0xD0000000, true, true, E_INVALIDARG, 0xFFFFFFFF},
      {0x0D000000, true, true, E_INVALIDARG, 0xFFFFFFFF},
      {0x800, true, true, E_INVALIDARG, 0xFFFFFFFF},
      {0xC0000000, true, true, S_OK, 0},
      {0, false, true, S_OK, 0xFFFFFFFF},
      {0x8, true, true, S_OK, 0x71000001},  // units: US survey feet, feet
      {0x2, true, true, S_OK, 0x00C00002},  // both heights
      {0xA, true, true, S_OK, 0x71C00003},
      {0x0C000744, true, true, S_OK, 0},    // the wizard's own bits give nothing back
      {0xA, true, false, S_OK, 0xFFFFFFFF},  // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    wizard.finish = c.finish;
    const int runs = wizard.runs;
    const Selected selected = SelectKey(static_cast<int32_t>(c.flags), c.withFlagsOut);
    EXPECT_EQ(selected.result, c.result);
    EXPECT_EQ(selected.opened, c.result == S_OK);
    EXPECT_EQ(wizard.runs - runs, c.result == S_OK ? 1 : 0);
    if (c.result == S_OK) {
      EXPECT_EQ(wizard.flags, static_cast<int32_t>(c.flags));  // unchanged
    }
    EXPECT_EQ(selected.flagsOut, c.flagsOut);
    if (c.result == S_OK && c.finish)
      EXPECT_EQ(selected.key.substr(0, zoneKey.size() + 1), zoneKey + u"\n");
    else
      EXPECT_EQ(selected.key, u"(null)");
  }
  EXPECT_EQ(wizard.parent, window);  // the caller's top-level window
  // The key and the flags given back build the chosen system's block.
  wizard.finish = true;
  const Selected chosen = SelectKey(0xA, true);
  Variant block;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &block;
  Variant result;
  ASSERT_EQ(client.Call(u"LoadGeodeticSystem",
                        {Text(path.c_str()), Text(chosen.key.c_str()), Long(static_cast<LONG>(chosen.flagsOut)), ref},
                        &result),
            S_OK);
  EXPECT_EQ(result.scode, S_OK);
  EXPECT_EQ(block.vt, VT_ARRAY | VT_UI1);
}

TEST_F(SelectionAutomationTest, BlocksOfTheChoiceFromAKeyOrABlock) {
  // Cancelled: nothing, whatever the out value held before; the wizard had the flags as given.
  Variant csib;
  csib.vt = VT_I4;
  csib.lVal = 7;
  EXPECT_EQ(SelectBlock(u"SelectLoadGeodeticSystem", Text(u"0061x"), 0x0C000744, csib), S_OK);
  EXPECT_EQ(csib.vt, VT_EMPTY);
  EXPECT_EQ(wizard.flags, 0x0C000744);
  EXPECT_EQ(wizard.initialKey, u"0061x");
  EXPECT_EQ(wizard.parent, window);
  EXPECT_EQ(object->Document().GetSelectionHint(), std::u16string(u"Pick one"));
  // A unit code of 13 is refused before the wizard runs; 12 is accepted.
  EXPECT_EQ(SelectBlock(u"SelectLoadGeodeticSystem", Text(u""), static_cast<int32_t>(0xD0000000), csib), E_INVALIDARG);
  EXPECT_EQ(wizard.runs, 1);
  EXPECT_EQ(SelectBlock(u"SelectLoadGeodeticSystem", Text(u""), static_cast<int32_t>(0xC0000000), csib), S_OK);
  EXPECT_EQ(wizard.runs, 2);
  // Finished: the block of the choice.
  wizard.finish = true;
  ASSERT_EQ(SelectBlock(u"SelectLoadGeodeticSystem", Text(u""), 0, csib), S_OK);
  Bytes block;
  ASSERT_EQ(record_com::ReadByteArray(csib, block), S_OK);
  EXPECT_FALSE(block.empty());
  // The Ex form: that block as the initial system reaches the wizard byte for byte.
  VARIANT initial;
  VariantInit(&initial);
  ASSERT_EQ(record_com::MakeByteArray(block.data(), block.size(), &initial), S_OK);
  Variant again;
  ASSERT_EQ(SelectBlock(u"SelectLoadGeodeticSystemEx", initial, 0x0C000744, again), S_OK);
  EXPECT_EQ(wizard.initialBytes, block);
  EXPECT_EQ(wizard.initialKey, u"(none)");
  EXPECT_EQ(wizard.flags, 0x0C000744);
  EXPECT_EQ(again.vt, VT_ARRAY | VT_UI1);
  // No initial system; cancelled.
  wizard.finish = false;
  VARIANT none;
  VariantInit(&none);
  EXPECT_EQ(SelectBlock(u"SelectLoadGeodeticSystemEx", none, 0, again), S_OK);
  EXPECT_TRUE(wizard.initialBytes.empty());
  EXPECT_EQ(again.vt, VT_EMPTY);
  // Anything but bytes is refused, before the wizard.
  const int runs = wizard.runs;
  EXPECT_EQ(SelectBlock(u"SelectLoadGeodeticSystemEx", Text(u"not a block"), 0, again), E_INVALIDARG);
  EXPECT_EQ(wizard.runs, runs);
}

// ---- editing through the editor program ------------------------------------------------------

constexpr CLSID kEditorClsid = MakeGuid("5D2E8A11-4B7C-4F3E-9A21-6C0B9E7D1F42");
constexpr CLSID kMemberlessClsid = MakeGuid("5D2E8A12-4B7C-4F3E-9A21-6C0B9E7D1F42");
constexpr char16_t kEditorProgId[] = u"Corvane.KARTDBEditor.2";
constexpr char16_t kMemberlessProgId[] = u"Corvane.KARTDBEditor.1";
constexpr char16_t kMutexName[] = u"kartdb-edit-wait";
constexpr HRESULT kServerGone = static_cast<HRESULT>(0x80010108);

// The editor program as the selection server meets it; one program, so its state is global.
// An edit with the caller's mutex runs in a process of its own (the helper), which takes the
// mutex without waiting and holds it while the file is open: the server's wait crosses processes.
struct EditorProgram {
  std::mutex lock;
  std::unique_ptr<marvek::testing::ChildProcess> editing;  // holds the caller's mutex
  bool editingAlone = false;                               // opened by "EditFile"
  std::vector<SCODE> answers;
  std::vector<std::u16string> callers;
  SCODE failure = S_OK;  // nonzero: every call fails with it, as when the editor went away
};
EditorProgram& Editor() {
  static EditorProgram program;
  return program;
}

std::vector<SCODE> EditorAnswers() {
  std::lock_guard hold(Editor().lock);
  return Editor().answers;
}

// The editor's document: the editor's table, its own "EditFile" and "EditFileAndWait".
class EditorDocument : public CKARTDBDocAutomation {
 public:
  const marvek::com::DispatchTable& DispatchTableFor() const override { return EditorDispatchTable(); }

  HRESULT EditFile(const char16_t*) override {
    EditorProgram& e = Editor();
    std::lock_guard hold(e.lock);
    if (e.failure) throw marvek::com::DispatchException{e.failure};
    const SCODE answer = e.editing || e.editingAlone ? STG_E_INUSE : S_OK;
    e.editingAlone = e.editingAlone || answer == S_OK;
    e.answers.push_back(answer);
    return answer;
  }

  HRESULT EditFileAndWait(const char16_t*, const char16_t* mutexName, const char16_t* callerName) override {
    EditorProgram& e = Editor();
    std::lock_guard hold(e.lock);
    if (e.failure) throw marvek::com::DispatchException{e.failure};
    SCODE answer = STG_E_INUSE;
    if (!e.editing && !e.editingAlone) {
      auto process = std::make_unique<marvek::testing::ChildProcess>(
          MARVEK_TEST_EDITOR_HELPER, std::vector<std::string>{marvek::Utf16ToUtf8(mutexName)});
      const std::string line = process->ReadLine();
      unsigned refusal = 0;
      if (line == "editing") {
        answer = S_OK;
        e.editing = std::move(process);
        e.callers.emplace_back(callerName);
      } else {
        answer = std::sscanf(line.c_str(), "refused %X", &refusal) == 1 ? static_cast<SCODE>(refusal) : E_FAIL;
        process->Finish();
      }
    }
    e.answers.push_back(answer);
    return answer;
  }
};

// The editor as a case finds it: nothing open, nothing answered, no failure.
void ResetEditor() {
  EditorProgram& e = Editor();
  std::lock_guard hold(e.lock);
  e.editing.reset();
  e.editingAlone = false;
  e.answers.clear();
  e.callers.clear();
  e.failure = S_OK;
}

// The user closes the file: the editor's process lets the mutex go and ends.
void CloseEditedFile() {
  EditorProgram& e = Editor();
  std::lock_guard hold(e.lock);
  if (e.editing) {
    EXPECT_TRUE(e.editing->Send("close"));
    EXPECT_EQ(e.editing->ReadLine(), "closed");
    EXPECT_EQ(e.editing->Finish(), 0);
    e.editing.reset();
  }
  e.editingAlone = false;
}

class EditorFactory : public IClassFactory {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** object) override {
    auto* document = new EditorDocument;
    const HRESULT hr = document->QueryInterface(riid, object);
    document->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// An editor of another version, without the two members.
class MemberlessEditor : public marvek::com::DispatchFromTable<MemberlessEditor> {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr; }
  const marvek::com::DispatchTable& DispatchTableFor() const {
    static const marvek::com::DispatchTable table{};
    return table;
  }
};

// True once `done` holds, looked at for up to 20 s.
template <class Done>
bool Eventually(Done done) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class EditTest : public AutomationTest {
 protected:
  EditTest() {
    marvek::com::RegisterLinkedClass(kEditorClsid, kEditorProgId, [](REFIID riid, void** object) {
      return marvek::com::CreateComObject<EditorFactory>(nullptr, riid, object);
    });
    marvek::com::RegisterLinkedClass(kMemberlessClsid, kMemberlessProgId, [](REFIID riid, void** object) {
      return marvek::com::CreateClassFactory<MemberlessEditor>(riid, object);
    });
    SetEditorVersion(kEditorProgId);
    mutex = CreateMutexW(nullptr, FALSE, kMutexName);  // the client's, not owned
  }
  ~EditTest() override {
    CloseEditedFile();
    ResetEditor();  // the editor program is global: its answers must not reach the next case
    CloseHandle(mutex);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvane.KARTDBEditor");
    marvek::com::UnregisterLinkedClass(kEditorClsid);
    marvek::com::UnregisterLinkedClass(kMemberlessClsid);
  }
  // The editor's current version, as its registration writes it.
  static void SetEditorVersion(const char16_t* progId) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CLASSES_ROOT, CKARTDBDocAutomation::kEditorProgIdKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                    nullptr);
    const std::u16string value = progId;
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * 2));
    RegCloseKey(key);
  }
  HRESULT EditAndWait(const char16_t* mutexName, CKARTDBDocAutomation* target = nullptr) {
    Variant result;
    EXPECT_EQ(Client{target ? target : object}.Call(
                  u"EditFileAndWait", {Text(path.c_str()), Text(mutexName), Text(u"Field program")}, &result),
              S_OK);
    return result.scode;
  }
  // "EditFileAndWait" on a thread of its own: the call blocks while the server waits.
  std::future<HRESULT> EditAndWaitMeanwhile(const char16_t* mutexName) {
    return std::async(std::launch::async, [this, name = std::u16string(mutexName)] { return EditAndWait(name.c_str()); });
  }

  HANDLE mutex = nullptr;
};

TEST_F(EditTest, TheServerWaitsUntilTheEditorsProcessLetsTheMutexGo) {
  std::u16string progId;
  ASSERT_EQ(CKARTDBDocAutomation::GetEditorProgID(progId), S_OK);
  EXPECT_EQ(progId, kEditorProgId);
  std::future<HRESULT> call = EditAndWaitMeanwhile(kMutexName);
  ASSERT_TRUE(Eventually([] { return EditorAnswers().size() == 1; }));
  EXPECT_EQ(EditorAnswers()[0], S_OK);
  EXPECT_EQ(call.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // Another client meanwhile: the editor is busy and says so at once; "EditFile" answers 0 all
  // the same.
  CKARTDBDocAutomation* second = NewDocumentObject();
  EXPECT_EQ(EditAndWait(kMutexName, second), STG_E_INUSE);
  Variant result;
  ASSERT_EQ(Client{second}.Call(u"EditFile", {Text(path.c_str())}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_ERROR);
  EXPECT_EQ(result.scode, S_OK);
  EXPECT_EQ(EditorAnswers(), (std::vector<SCODE>{S_OK, STG_E_INUSE, STG_E_INUSE}));
  second->Release();
  // The user closes the file: the server has the mutex, and gives it back.
  CloseEditedFile();
  EXPECT_EQ(call.get(), S_OK);
  EXPECT_EQ(Editor().callers, std::vector<std::u16string>{u"Field program"});
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  ReleaseMutex(mutex);
}

TEST_F(EditTest, TheEditorsRefusalsThatAreNotNegative) {
  // Another owner, a process of its own, holds the mutex: the editor refuses with 0x102, which is
  // not negative, so the server waits until that owner lets it go.
  {
    marvek::testing::ChildProcess owner(MARVEK_TEST_EDITOR_HELPER, {marvek::Utf16ToUtf8(kMutexName)});
    ASSERT_EQ(owner.ReadLine(), "editing");
    std::future<HRESULT> call = EditAndWaitMeanwhile(kMutexName);
    ASSERT_TRUE(Eventually([] { return !EditorAnswers().empty(); }));
    EXPECT_EQ(EditorAnswers()[0], static_cast<SCODE>(0x102));
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    ASSERT_TRUE(owner.Send("close"));
    EXPECT_EQ(owner.ReadLine(), "closed");
    EXPECT_EQ(call.get(), S_OK);
  }
  // No mutex of that name: the editor's GetLastError() | 0x10000000; the server cannot open it
  // either.
  EXPECT_EQ(static_cast<uint32_t>(EditAndWait(u"kartdb-no-such-mutex")), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(EditorAnswers().back()), 0x10000000u | ERROR_FILE_NOT_FOUND);
  // The editor ends without letting the mutex go: the wait ends as abandoned.
  std::future<HRESULT> call = EditAndWaitMeanwhile(kMutexName);
  ASSERT_TRUE(Eventually([] { return EditorAnswers().size() == 3; }));
  {
    std::lock_guard hold(Editor().lock);
    ASSERT_NE(Editor().editing, nullptr);
    Editor().editing->Kill();
    Editor().editing.reset();
  }
  EXPECT_EQ(call.get(), static_cast<HRESULT>(WAIT_ABANDONED_0));
}

TEST_F(EditTest, FailedCallsToTheEditorEndTheCallWithTheirCode) {
  struct Case {
    const char* what;
    const char16_t* editor;  // the editor's current version
    SCODE failure;
    HRESULT call, carried;  // the call's result, and its exception's code or its SCODE result
  };
  const Case cases[] = {
      {"the editor fails the call", kEditorProgId, kServerGone, DISP_E_EXCEPTION, kServerGone},
      {"an editor without the members", kMemberlessProgId, S_OK, DISP_E_EXCEPTION, DISP_E_MEMBERNOTFOUND},
      {"an editor that cannot be made", u"Corvane.KARTDBEditor.9", S_OK, S_OK, CO_E_CLASSSTRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetEditorVersion(c.editor);
    Editor().failure = c.failure;
    for (const char16_t* method : {u"EditFile", u"EditFileAndWait"}) {
      SCOPED_TRACE(marvek::Utf16ToUtf8(method));
      std::vector<VARIANT> arguments{Text(path.c_str())};
      if (method == std::u16string_view(u"EditFileAndWait")) {
        arguments.push_back(Text(kMutexName));
        arguments.push_back(Text(u"Field program"));
      }
      Variant result;
      EXCEPINFO exception{};
      EXPECT_EQ(client.Call(method, arguments, &result, &exception), c.call);
      EXPECT_EQ(c.call == DISP_E_EXCEPTION ? exception.scode : result.scode, c.carried);
      SysFreeString(exception.bstrDescription);
      SysFreeString(exception.bstrSource);
      SysFreeString(exception.bstrHelpFile);
    }
  }
  Editor().failure = S_OK;
  EXPECT_TRUE(EditorAnswers().empty());
}

TEST_F(EditTest, TheEditorsTableHoldsTheFirstSixteenAndInheritsTheRest) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(kEditorProgId, &clsid), S_OK);
  IDispatch* editor = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IDispatch::iid, reinterpret_cast<void**>(&editor)), S_OK);
  auto dispidOf = [](IDispatch* target, const char16_t* name) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    target->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return static_cast<uint32_t>(id);
  };
  const struct {
    const char16_t* name;
    uint32_t editor, server;
  } members[] = {
      {u"ResourceDirectory", 1, 1},
      {u"EditFile", 2, 2},
      {u"EditFileAndWait", 3, 3},
      {u"GetIDispatchForGeoid", 16, 16},
      {u"CreateCSEFile", 0x00010011, 17},
      {u"SelectLoadGeodeticSystemEx", 0x00010012, 18},
      {u"GetIDispatchForDatumType", 0x00010013, 19},
      {u"SetCSIBVersion", 0x00010014, 20},
  };
  for (const auto& m : members) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(m.name));
    EXPECT_EQ(dispidOf(editor, m.name), m.editor);
    EXPECT_EQ(dispidOf(object, m.name), m.server);
  }
  // The inherited members answer under the inherited DISPIDs, not under their own.
  VARIANT version = Double(12.0);
  Variant result;
  ASSERT_EQ(marvek::com::InvokeByDispid(editor, 0x00010014, DISPATCH_METHOD, std::span<VARIANT>(&version, 1), &result),
            S_OK);
  EXPECT_EQ(static_cast<CKARTDBDocAutomation*>(editor)->Document().csibVersion, 10.3);
  EXPECT_EQ(marvek::com::InvokeByDispid(editor, 20, DISPATCH_METHOD, std::span<VARIANT>(&version, 1), &result),
            DISP_E_MEMBERNOTFOUND);
  // DISPID 2 is the editor's own.
  VARIANT file = Text(path.c_str());
  ASSERT_EQ(marvek::com::InvokeByDispid(editor, 2, DISPATCH_METHOD, std::span<VARIANT>(&file, 1), &result), S_OK);
  EXPECT_EQ(result.scode, S_OK);
  ASSERT_EQ(marvek::com::InvokeByDispid(editor, 2, DISPATCH_METHOD, std::span<VARIANT>(&file, 1), &result), S_OK);
  EXPECT_EQ(result.scode, STG_E_INUSE);  // already editing
  VariantClear(&file);
  editor->Release();
}

}  // namespace
