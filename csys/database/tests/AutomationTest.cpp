#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "csys/database/AppManager.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbAutomation.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/tests/DatabaseTestSupport.h"
#include "platform/com/Dispatch.h"
#include "platform/core/Ansi.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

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

class AutomationTest : public ::testing::Test {
 protected:
  AutomationTest() {
    kartdb_test::RegisterComponent();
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
    object = new CKARTDBDocAutomation;
    client.object = object;
  }
  ~AutomationTest() override {
    object->Release();
    GetAppManager().SetResourceDirectory(previousDirectory);
    ReleaseClassFactoryCache();
  }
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
                        {Text(path.c_str()), Text(u""), Long(1), Text(u""), Long(8), Long(0), key}, &result),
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

}  // namespace

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/core/Sync.h"

namespace {

// The editor program's stand-in: DISPID 2 answers `editAnswer`; DISPID 3 answers `waitAnswer`
// when set, else takes the named mutex on a thread of its own (as the editor holds it while the
// file is open) and lets it go after a while; DISPID 4 fails.
std::atomic<HRESULT> g_editAnswer{S_OK};
std::atomic<HRESULT> g_waitAnswer{S_OK};
std::atomic<bool> g_useWaitAnswer{false};
std::thread g_holder;

class EditorDouble : public marvek::com::DispatchFromTable<EditorDouble> {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr; }
  const marvek::com::DispatchTable& DispatchTableFor() const;
};

const marvek::com::DispatchMember kEditorMembers[] = {
    {.name = u"Unused"},
    {.name = u"EditFile", .result = VT_ERROR, .parameters = {VT_BSTR},
     .call = [](void*, marvek::com::DispatchCall& call) -> HRESULT {
       call.Result().vt = VT_ERROR;
       call.Result().scode = g_editAnswer;
       return S_OK;
     }},
    {.name = u"EditFileAndWait", .result = VT_ERROR, .parameters = {VT_BSTR, VT_BSTR, VT_BSTR},
     .call = [](void*, marvek::com::DispatchCall& call) -> HRESULT {
       call.Result().vt = VT_ERROR;
       if (g_useWaitAnswer) {
         call.Result().scode = g_waitAnswer;
         return S_OK;
       }
       HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, call.Bstr(1));
       if (!mutex) {
         call.Result().scode = static_cast<SCODE>(GetLastError() | 0x10000000);
         return S_OK;
       }
       std::atomic<bool> held{false};
       g_holder = std::thread([mutex, &held] {
         WaitForSingleObject(mutex, INFINITE);
         held = true;
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
         ReleaseMutex(mutex);
         CloseHandle(mutex);
       });
       while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
       call.Result().scode = S_OK;
       return S_OK;
     }},
};
const marvek::com::DispatchTable kEditorTable{kEditorMembers};
const marvek::com::DispatchTable& EditorDouble::DispatchTableFor() const { return kEditorTable; }

class EditorFactory : public IClassFactory {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return marvek::com::CreateComObject<EditorDouble>(outer, riid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

constexpr CLSID kEditorClsid = MakeGuid("5D2E8A11-4B7C-4F3E-9A21-6C0B9E7D1F42");

class EditTest : public AutomationTest {
 protected:
  EditTest() {
    marvek::com::RegisterLinkedClass(kEditorClsid, u"Corvane.KARTDBEditor.2", [](REFIID riid, void** object) {
      return marvek::com::CreateComObject<EditorFactory>(nullptr, riid, object);
    });
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CLASSES_ROOT, CKARTDBDocAutomation::kEditorProgIdKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                    nullptr);
    const char16_t value[] = u"Corvane.KARTDBEditor.2";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    g_editAnswer = S_OK;
    g_useWaitAnswer = false;
  }
  ~EditTest() override {
    if (g_holder.joinable()) g_holder.join();
    RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Corvane.KARTDBEditor");
    marvek::com::UnregisterLinkedClass(kEditorClsid);
  }
  HRESULT EditAndWait(const char16_t* mutexName) {
    Variant result;
    EXPECT_EQ(client.Call(u"EditFileAndWait", {Text(path.c_str()), Text(mutexName), Text(u"Field program")}, &result),
              S_OK);
    return result.scode;
  }
};

TEST_F(EditTest, TheServerWaitsForTheEditorsMutex) {
  std::u16string progId;
  ASSERT_EQ(CKARTDBDocAutomation::GetEditorProgID(progId), S_OK);
  EXPECT_EQ(progId, u"Corvane.KARTDBEditor.2");
  // The editor holds the caller's mutex for a while: the server waits, then has it.
  HANDLE mine = CreateMutexW(nullptr, FALSE, u"kartdb-edit-wait");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(EditAndWait(u"kartdb-edit-wait"), S_OK);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  if (g_holder.joinable()) g_holder.join();
  // A mutex of that name does not exist: the editor refuses (not negative), the server cannot
  // open it either.
  EXPECT_EQ(static_cast<uint32_t>(EditAndWait(u"kartdb-no-such-mutex")), 0xFFFFFFFFu);
  // An editor already editing: its answer, no wait.
  g_useWaitAnswer = true;
  g_waitAnswer = static_cast<HRESULT>(0x80030100);
  EXPECT_EQ(static_cast<uint32_t>(EditAndWait(u"kartdb-edit-wait")), 0x80030100u);
  // A positive refusal (another owner held it): the server still waits, and gets it.
  g_waitAnswer = 0x102;
  EXPECT_EQ(EditAndWait(u"kartdb-edit-wait"), S_OK);
  CloseHandle(mine);
  // "EditFile" answers 0 whatever the editor says.
  g_editAnswer = static_cast<HRESULT>(0x80030100);
  Variant result;
  ASSERT_EQ(client.Call(u"EditFile", {Text(path.c_str())}, &result), S_OK);
  EXPECT_EQ(result.scode, S_OK);
}

}  // namespace
