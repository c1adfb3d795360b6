// The globe library as a server: its registry keys, creation by ProgID, its exports, and the
// control object's properties (defaults, checks, flags) and automation by member id.
#include <dlfcn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "components/orbview/control/GlobeView.h"
#include "components/orbview/control/Module.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/control/Toolbox.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/ExportedNames.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WinGdi.h"
#include "platform/testing/TestSupport.h"

// This program holds the module's code too, entries included.
extern "C" HRESULT DllCanUnloadNow();

namespace marvek::orbview {
namespace {

using com::ComPtr;

// Tests the globe library from two sides. The first two tests use the built file at this path: a
// separate program registers it, the registry and COM creation are checked, it is unregistered,
// and its exported symbols are read. The other tests create the control with CreateGlobeView from
// the code linked into this program and look at its properties, flags and members. The last one
// asks this program's own DllCanUnloadNow, so the objects of earlier tests must be released by
// then.
const char* const kLibrary = MARVEK_ORBVIEW_LIBRARY;

int RunRegister(const std::string& arguments, std::string* output) {
  int status = -1;
  *output = marvek::testing::RunCommand(std::string(MARVEK_COM_REGISTER) + " " + arguments, status);
  // The exit code has to be unpacked from the wait status, where exit code 1 is usually stored as
  // 256. A program that didn't exit by itself, such as one killed by a signal, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The default value (name empty) or named value of a key under the classes root; "<none>" when
// the key is missing, "<no value>" when it has no such value.
std::string Value(const std::u16string& path, const std::u16string& name = u"") {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  BYTE data[2048];
  DWORD size = sizeof data, type = 0;
  const LSTATUS status = RegQueryValueExW(key, name.empty() ? nullptr : name.c_str(), nullptr, &type, data, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return "<no value>";
  // The size is in bytes and counts the closing zero: "1.0" takes 8 bytes, and 8 / 2 - 1 = 3
  // characters remain. A value of no bytes gives an empty string instead of a length below zero.
  return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(data), size / 2 > 0 ? size / 2 - 1 : 0));
}

std::set<std::string> SubKeys(const std::u16string& path) {
  std::set<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Set anew on each turn, because the call takes the buffer's size here and overwrites it with
    // the length of the name found.
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.insert(Utf16ToUtf8(std::u16string(name, length)));
  }
  RegCloseKey(key);
  return names;
}

TEST(OrbviewModule, RegistersCreatesByProgIdAndUnregisters) {
  std::string output;
  ASSERT_EQ(RunRegister(kLibrary, &output), 0) << output;
  const std::string path = kLibrary;
  const std::u16string clsid = u"CLSID\\{E83375B1-EF75-11D1-8681-00104B2DC064}";
  struct Case {
    std::u16string key, name;
    std::string value;
  } const cases[] = {
      {u"Corvane.Core.Globe.1", u"", "GlobeView Class"},
      {u"Corvane.Core.Globe.1\\CLSID", u"", "{E83375B1-EF75-11D1-8681-00104B2DC064}"},
      {u"Corvane.Core.Globe", u"", "GlobeView Class"},
      {u"Corvane.Core.Globe\\CurVer", u"", "Corvane.Core.Globe.1"},
      {u"Corvane.Core.Globe\\CLSID", u"", "{E83375B1-EF75-11D1-8681-00104B2DC064}"},
      {clsid, u"", "GlobeView Class"},
      {clsid + u"\\ProgID", u"", "Corvane.Core.Globe.1"},
      {clsid + u"\\VersionIndependentProgID", u"", "Corvane.Core.Globe"},
      {clsid + u"\\Programmable", u"", "<no value>"},
      {clsid + u"\\InprocServer32", u"", path},
      {clsid + u"\\InprocServer32", u"ThreadingModel", "Apartment"},
      {clsid + u"\\Control", u"", "<no value>"},
      {clsid + u"\\Insertable", u"", "<no value>"},
      {clsid + u"\\ToolboxBitmap32", u"", path + ", 1"},
      {clsid + u"\\MiscStatus", u"", "0"},
      {clsid + u"\\MiscStatus\\1", u"", "131473"},
      {clsid + u"\\TypeLib", u"", "{47C45D43-F5EB-11D1-8683-00104B2DC064}"},
      {clsid + u"\\Version", u"", "1.0"},
      {u"TypeLib\\{47C45D43-F5EB-11D1-8683-00104B2DC064}\\1.0\\0\\win32", u"", path},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.key, c.name), c.value) << Utf16ToUtf8(c.key);
  // The table finds missing keys; comparing the whole set also finds a subkey too many.
  EXPECT_EQ(SubKeys(clsid), (std::set<std::string>{"Control", "InprocServer32", "Insertable", "MiscStatus", "ProgID",
                                                   "Programmable", "ToolboxBitmap32", "TypeLib", "Version",
                                                   "VersionIndependentProgID"}));

  // The plain ProgID and the one with a version have to lead to the same class. Creation depends
  // on the InprocServer32 path written by the registration, so this runs before the unregistering
  // below.
  for (const char16_t* progId : {u"Corvane.Core.Globe", u"Corvane.Core.Globe.1"}) {
    CLSID found{};
    ASSERT_EQ(CLSIDFromProgID(progId, &found), S_OK);
    EXPECT_EQ(found, CLSID_GlobeView);
    ComPtr<IGlobeView2> globe;
    ASSERT_EQ(CoCreateInstance(found, nullptr, CLSCTX_INPROC_SERVER, IGlobeView2::iid, globe.PutVoid()), S_OK);
    double zoom = 0.0;
    ASSERT_EQ(globe->get_ZoomFactor(&zoom), S_OK);
    EXPECT_EQ(zoom, 1.0);
  }
  // Each globe was released at the end of its turn, so COM may now unload the library.
  CoFreeUnusedLibraries();
  // The toolbox's picture of the control: 16 x 16, from the library's resources.
  HBITMAP picture = marvek::control::LoadToolboxBitmap(CLSID_GlobeView);
  ASSERT_NE(picture, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObject(picture, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 16);
  DeleteObject(picture);

  ASSERT_EQ(RunRegister(std::string("-u ") + kLibrary, &output), 0) << output;
  // The keys themselves must be gone: an emptied key left behind would read as "<no value>".
  for (const Case& c : cases) EXPECT_EQ(Value(c.key), "<none>") << Utf16ToUtf8(c.key);
}

TEST(OrbviewModule, ExportsOnlyTheServerEntriesItsVersionAndItsResources) {
  std::set<std::string> names;
  std::string why;
  ASSERT_TRUE(marvek::testing::ReadExportedNames(kLibrary, names, why)) << why;
  // Equality works both ways: a missing entry fails, and so does a symbol that leaks out of the
  // library.
  EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                          "DllUnregisterServer", "MarvekFileVersion", "MarvekResources"}));
  void* library = dlopen(kLibrary, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  // The symbol is the character array itself, so its address is already the text. The text lives
  // in the library and has to be compared before dlclose.
  const auto* version = static_cast<const char*>(dlsym(library, "MarvekFileVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, MARVEK_FILE_VERSION_TEXT);
  dlclose(library);
}

ComPtr<IGlobeView2> NewGlobe() {
  ComPtr<IGlobeView2> globe;
  // EXPECT, because ASSERT returns without a value and can't be used in a function that returns
  // one. The null first argument asks for an object that isn't aggregated.
  EXPECT_EQ(CreateGlobeView(nullptr, IGlobeView2::iid, globe.PutVoid()), S_OK);
  return globe;
}

TEST(OrbviewControl, DefaultsChecksAndStoredForms) {
  ComPtr<IGlobeView2> g = NewGlobe();
  // Each variable starts at a value that its first get is not expected to give, so a get that
  // writes nothing is noticed there.
  LONG l = -7;
  double d = -7;
  OLE_COLOR c = 7;
  VARIANT_BOOL b = 7;
  // The comma runs the get first and then yields the variable it filled; the HRESULT is dropped.
  EXPECT_EQ((g->get_BackColor(&c), c), 0u);
  EXPECT_EQ((g->get_ForeColor(&c), c), 0u);
  // Colours hold blue in the high byte and red in the low one: 0xFF0000 is blue, 0x0000FF red.
  EXPECT_EQ((g->get_WaterColor(&c), c), 0xFF0000u);
  EXPECT_EQ((g->get_LandColor(&c), c), 0x00FF00u);
  EXPECT_EQ((g->get_GridColor(&c), c), 0xFFFFFFu);
  EXPECT_EQ((g->get_NationalBorderColor(&c), c), 0x0000FFu);
  EXPECT_EQ((g->get_StateBorderColor(&c), c), 0xFF00FFu);
  EXPECT_EQ((g->get_BackStyle(&l), l), orbOpaque);
  EXPECT_EQ((g->get_DrawWidth(&l), l), 1);
  EXPECT_EQ((g->get_Appearance(&l), l), orb3D);
  EXPECT_EQ((g->get_MousePointer(&l), l), orbDefault);
  EXPECT_EQ((g->get_Alignment(&l), l), orbLeftJustify);
  EXPECT_EQ((g->get_ShowRivers(&l), l), 1);
  EXPECT_EQ((g->get_ShowNationalBorders(&l), l), 1);
  EXPECT_EQ((g->get_ShowStateBorders(&l), l), 1);
  EXPECT_EQ((g->get_Enabled(&b), b), VARIANT_BOOL(-1));
  EXPECT_EQ((g->get_TabStop(&b), b), VARIANT_BOOL(-1));
  EXPECT_EQ((g->get_BorderVisible(&b), b), VARIANT_BOOL(-1));
  EXPECT_EQ((g->get_CentralLatitude(&d), d), 0.0);
  EXPECT_EQ((g->get_ZoomFactor(&d), d), 1.0);
  // Starts as a non-null pointer, so the test sees that a control without a font writes null and
  // still succeeds.
  IDispatch* font = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(g->get_Font(&font), S_OK);
  EXPECT_EQ(font, nullptr);

  // Refused puts leave the property as it was.
  EXPECT_EQ(g->put_BackStyle(2), E_INVALIDARG);
  EXPECT_EQ(g->put_Appearance(-1), E_INVALIDARG);
  EXPECT_EQ(g->put_Alignment(3), E_INVALIDARG);
  // The check is no plain upper limit: 16 is refused, while orbCustom, 99, is accepted in the next
  // test.
  EXPECT_EQ(g->put_MousePointer(16), E_INVALIDARG);
  EXPECT_EQ((g->get_BackStyle(&l), l), orbOpaque);
  EXPECT_EQ((g->get_Appearance(&l), l), orb3D);
  EXPECT_EQ((g->get_Alignment(&l), l), orbLeftJustify);
  EXPECT_EQ((g->get_MousePointer(&l), l), orbDefault);
  // Stored forms: the smallest zoom, the low 16 bits of a boolean, the Show properties as 0 or 1.
  g->put_ZoomFactor(0.05);
  EXPECT_EQ((g->get_ZoomFactor(&d), d), 0.1);
  g->put_Enabled(static_cast<VARIANT_BOOL>(0x10000 & 0xFFFF));
  EXPECT_EQ((g->get_Enabled(&b), b), 0);
  g->put_ShowRivers(5);
  EXPECT_EQ((g->get_ShowRivers(&l), l), 1);
  g->put_ShowStateBorders(0);
  EXPECT_EQ((g->get_ShowStateBorders(&l), l), 0);
  // The gets that check their pointer.
  EXPECT_EQ(g->get_BackColor(nullptr), E_POINTER);
  EXPECT_EQ(g->get_ForeColor(nullptr), E_POINTER);
  EXPECT_EQ(g->get_DrawWidth(nullptr), E_POINTER);
  EXPECT_EQ(g->get_Font(nullptr), E_POINTER);
  EXPECT_EQ(g->get_MouseIcon(nullptr), E_POINTER);
  EXPECT_EQ(g->get_Window(nullptr), E_POINTER);
  EXPECT_EQ(g->get_ShowRivers(nullptr), E_POINTER);
}

TEST(OrbviewControl, FlagsOfThePutsAndTheCursor) {
  ComPtr<IGlobeView2> g = NewGlobe();
  // Reaches past the interface to the object for its Picture and Cursor. The pointer is borrowed,
  // and g keeps the object alive.
  auto* view = static_cast<CGlobeView*>(g.Get());
  Globe& picture = view->Picture();
  struct Case {
    const char* what;
    HRESULT (*put)(IGlobeView2*);
    // What a put leaves for the next paint: the view and the layers need a new image, the map's
    // colours a new palette, ForeColor and DrawWidth a new pen. Appearance and Alignment set none
    // of the three.
    bool rebuild, palette, pen;
  } const cases[] = {
      {"CentralLatitude", [](IGlobeView2* x) { return x->put_CentralLatitude(0.5); }, true, false, false},
      {"ZoomFactor", [](IGlobeView2* x) { return x->put_ZoomFactor(3); }, true, false, false},
      {"ShowRivers", [](IGlobeView2* x) { return x->put_ShowRivers(0); }, true, false, false},
      {"WaterColor", [](IGlobeView2* x) { return x->put_WaterColor(0x10); }, false, true, false},
      {"BackColor", [](IGlobeView2* x) { return x->put_BackColor(0x10); }, false, true, false},
      {"StateBorderColor", [](IGlobeView2* x) { return x->put_StateBorderColor(0x10); }, false, true, false},
      {"ForeColor", [](IGlobeView2* x) { return x->put_ForeColor(0x10); }, false, false, true},
      {"DrawWidth", [](IGlobeView2* x) { return x->put_DrawWidth(3); }, false, false, true},
      {"Appearance", [](IGlobeView2* x) { return x->put_Appearance(0); }, false, false, false},
      {"Alignment", [](IGlobeView2* x) { return x->put_Alignment(2); }, false, false, false},
  };
  for (const Case& c : cases) {
    // The cases share one control, so a flag left by the put before would pass for one set by this
    // put.
    picture.rebuild = picture.paletteChanged = picture.penChanged = false;
    EXPECT_EQ(c.put(g.Get()), S_OK) << c.what;
    EXPECT_EQ(picture.rebuild, c.rebuild) << c.what;
    EXPECT_EQ(picture.paletteChanged, c.palette) << c.what;
    EXPECT_EQ(picture.penChanged, c.pen) << c.what;
  }
  // No cursor until MousePointer is put; 99 without a MouseIcon keeps the one chosen before.
  EXPECT_EQ(view->Cursor(), nullptr);
  ASSERT_EQ(g->put_MousePointer(orbCross), S_OK);
  const HCURSOR cross = view->Cursor();
  EXPECT_EQ(cross, LoadCursor(nullptr, IDC_CROSS));
  // The value is stored although there is no icon to show for it: the property reads back as
  // orbCustom while the cursor is still the cross.
  ASSERT_EQ(g->put_MousePointer(orbCustom), S_OK);
  LONG l = 0;
  EXPECT_EQ((g->get_MousePointer(&l), l), orbCustom);
  EXPECT_EQ(view->Cursor(), cross);
}

TEST(OrbviewControl, AutomationByMemberIdAggregationAndUnloading) {
  ComPtr<IGlobeView2> g = NewGlobe();
  struct Case {
    const char16_t* name;
    DISPID id;
  } const names[] = {{u"BackColor", -501}, {u"ZoomFactor", 3}, {u"DrawText", 14}, {u"ShowRivers", 18},
                     {u"StateBorderColor", 17}, {u"hDC", 13}};
  for (const Case& n : names) {
    LPOLESTR name = const_cast<LPOLESTR>(n.name);
    DISPID id = 0;
    EXPECT_EQ(g->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, n.id) << Utf16ToUtf8(n.name);
  }
  VARIANT value{};
  value.vt = VT_R8;
  value.dblVal = 0.25;
  ASSERT_EQ(com::InvokeByDispid(g.Get(), 1, DISPATCH_PROPERTYPUT, std::span<VARIANT>(&value, 1), nullptr), S_OK);
  VARIANT result{};
  ASSERT_EQ(com::InvokeByDispid(g.Get(), 1, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 0.25);
  VARIANT bad{};
  bad.vt = VT_I4;
  bad.lVal = 2;
  // -502 is the standard id of BackStyle. The refusal of 2 comes back through automation with the
  // same code as from the direct put.
  EXPECT_EQ(com::InvokeByDispid(g.Get(), -502, DISPATCH_PROPERTYPUT, std::span<VARIANT>(&bad, 1), nullptr), E_INVALIDARG);

  // Aggregated, the object hands out only its inner IUnknown at creation.
  ComPtr<IUnknown> inner;
  ComPtr<IGlobeView2> refused;
  // A non-null first argument makes g the outer object, and asking for IGlobeView2 is then
  // refused.
  EXPECT_EQ(CreateGlobeView(g.Get(), IGlobeView2::iid, refused.PutVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CreateGlobeView(g.Get(), IUnknown::iid, inner.PutVoid()), S_OK);

  // Live objects keep the module loaded. The inner one goes first because g is its outer object,
  // and after g no object is left to hold the module.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  inner.Reset();
  g.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace marvek::orbview
