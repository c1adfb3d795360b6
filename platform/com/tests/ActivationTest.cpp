#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "platform/com/Activation.h"
#include "platform/com/LocalServer.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/tests/support/TestServer.h"
#include "platform/core/settings/Registry.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::com::ComPtr;

const char* const kServer = MARVEK_TEST_SERVER;

int RunRegister(const std::string& arguments, std::string* output = nullptr) {
  int status = -1;
  const std::string out = marvek::testing::RunCommand(std::string(MARVEK_COM_REGISTER) + " " + arguments, status);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SetClassesDefault(const std::u16string& path, const std::u16string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * 2));
  RegCloseKey(key);
}

bool ClassesKeyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::u16string Text(REFGUID guid) {
  char16_t text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

TEST(ActivationTest, ARegisteredServerMakesObjectsByProgIdAndCurVer) {
  std::string output;
  ASSERT_EQ(RunRegister(kServer, &output), 0) << output;
  struct Case {
    const char16_t* progId;
    HRESULT expected;
  } cases[] = {
      {kTestCounterProgId, S_OK},
      {kTestCounterIndependentProgId, S_OK},  // through CurVer
      {u"marvek.testserver.counter", S_OK},   // ProgIDs ignore case
      {u"Marvek.TestServer.Missing", CO_E_CLASSSTRING},
      {u"", CO_E_CLASSSTRING},
  };
  for (const Case& c : cases) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.expected);
    if (c.expected != S_OK) continue;
    EXPECT_EQ(clsid, CLSID_TestCounter);
    ComPtr<ICounter> counter;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, ICounter::iid, counter.PutVoid()), S_OK);
    EXPECT_EQ(counter->Next(), 1);
    EXPECT_EQ(counter->Next(), 2);
    // The same object by automation.
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(counter.As(dispatch), S_OK);
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(marvek::com::InvokeByDispid(dispatch.Get(), 1, DISPATCH_METHOD, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 3);
  }
}

TEST(ActivationTest, CurVerToNothingFallsBackAndLoopsEnd) {
  const std::u16string clsid = Text(CLSID_TestCounter);
  SetClassesDefault(u"Loop.A\\CLSID", clsid);
  SetClassesDefault(u"Loop.A\\CurVer", u"Loop.B");
  SetClassesDefault(u"Loop.B\\CLSID", clsid);
  SetClassesDefault(u"Loop.B\\CurVer", u"Loop.A");
  SetClassesDefault(u"Dangling\\CLSID", clsid);
  SetClassesDefault(u"Dangling\\CurVer", u"Dangling.9");
  SetClassesDefault(u"BadText\\CLSID", u"not a class");
  CLSID read{};
  EXPECT_EQ(CLSIDFromProgID(u"Loop.A", &read), S_OK);
  EXPECT_EQ(CLSIDFromProgID(u"Dangling", &read), S_OK);
  EXPECT_EQ(read, CLSID_TestCounter);
  EXPECT_EQ(CLSIDFromProgID(u"BadText", &read), CO_E_CLASSSTRING);
}

TEST(ActivationTest, WhatCannotBeActivatedSaysWhy) {
  ASSERT_EQ(RunRegister(kServer), 0);
  constexpr CLSID unknown = MakeGuid("5D0C7E2F-7A31-4C55-9E0B-3C1B6D2A9F01");
  constexpr CLSID notInServer = MakeGuid("5D0C7E30-7A31-4C55-9E0B-3C1B6D2A9F01");
  constexpr CLSID missingLibrary = MakeGuid("5D0C7E31-7A31-4C55-9E0B-3C1B6D2A9F01");
  constexpr CLSID localOnly = MakeGuid("5D0C7E32-7A31-4C55-9E0B-3C1B6D2A9F01");
  SetClassesDefault(u"CLSID\\" + Text(notInServer) + u"\\InprocServer32", marvek::Utf8ToUtf16(kServer));
  SetClassesDefault(u"CLSID\\" + Text(missingLibrary) + u"\\InprocServer32", u"/nonexistent/libnothing.so");
  SetClassesDefault(u"CLSID\\" + Text(localOnly) + u"\\LocalServer32", u"/nonexistent/editor");
  struct Case {
    const char* what;
    CLSID clsid;
    DWORD context;
    HRESULT expected;
  } cases[] = {
      {"unregistered", unknown, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
      {"server without the class", notInServer, CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
      {"library missing", missingLibrary, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"local server that cannot be started", localOnly, CLSCTX_ALL, CO_E_SERVER_EXEC_FAILURE},
      {"local server only, asked in-process", localOnly, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"in-process class asked out of process", CLSID_TestCounter, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
  };
  for (const Case& c : cases) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.context, IUnknown::iid, &object), c.expected) << c.what;
    EXPECT_EQ(object, nullptr) << c.what;
  }
}

TEST(ActivationTest, TheServerMayUnloadAfterItsLastObject) {
  ASSERT_EQ(RunRegister(kServer), 0);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.PutVoid()), S_OK);
  void* library = dlopen(kServer, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << "the server is loaded";
  auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  ComPtr<ICounter> counter;
  ASSERT_EQ(factory->CreateInstance(nullptr, ICounter::iid, counter.PutVoid()), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  EXPECT_EQ(canUnload(), S_FALSE);  // an object and a lock
  counter.Reset();
  EXPECT_EQ(canUnload(), S_FALSE);  // the lock
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.PutVoid()), S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  CoFreeUnusedLibraries();  // the class object still counts
  EXPECT_EQ(canUnload(), S_FALSE);
  factory.Reset();
  EXPECT_EQ(canUnload(), S_OK);
  dlclose(library);
  CoFreeUnusedLibraries();
  EXPECT_EQ(dlopen(kServer, RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";
  // Loaded again on demand.
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid, counter.PutVoid()), S_OK);
  EXPECT_EQ(counter->Next(), 1);
}

TEST(ActivationTest, UnregisteringRemovesJustItsKeys) {
  constexpr CLSID other = MakeGuid("5D0C7E40-7A31-4C55-9E0B-3C1B6D2A9F01");
  SetClassesDefault(u"Other.Class\\CLSID", Text(other));
  SetClassesDefault(u"CLSID\\" + Text(other) + u"\\InprocServer32", u"/somewhere/libother.so");
  ASSERT_EQ(RunRegister(kServer), 0);
  const std::u16string ours = u"CLSID\\" + Text(CLSID_TestCounter);
  EXPECT_TRUE(ClassesKeyExists(ours + u"\\InprocServer32"));
  EXPECT_TRUE(ClassesKeyExists(u"Marvek.TestServer.Counter\\CurVer"));
  // A ProgID that another class has taken over since stays with it.
  SetClassesDefault(std::u16string(kTestCounterProgId) + u"\\CLSID", Text(other));
  std::string output;
  ASSERT_EQ(RunRegister(std::string("-u ") + kServer, &output), 0) << output;
  EXPECT_FALSE(ClassesKeyExists(ours));
  EXPECT_FALSE(ClassesKeyExists(kTestCounterIndependentProgId));
  EXPECT_TRUE(ClassesKeyExists(kTestCounterProgId));
  EXPECT_TRUE(ClassesKeyExists(u"Other.Class\\CLSID"));
  EXPECT_TRUE(ClassesKeyExists(u"CLSID\\" + Text(other) + u"\\InprocServer32"));
  // Unregistering twice still succeeds; a library that is not there fails.
  EXPECT_EQ(RunRegister(std::string("-u ") + kServer), 0);
  EXPECT_EQ(RunRegister("/nonexistent/libnothing.so", &output), 1);
  EXPECT_NE(output.find("0x800401F8"), std::string::npos) << output;
  EXPECT_EQ(RunRegister(""), 2);
}

// A class linked into this program, found without registry or library.
class Local : public ICounter {
 public:
  void* InterfaceFor(REFIID iid) { return iid == ICounter::iid ? static_cast<ICounter*>(this) : nullptr; }
  LONG Next() override { return 100; }
};

TEST(ActivationTest, LinkedClassesNeedNoLibrary) {
  constexpr CLSID local = MakeGuid("5D0C7E50-7A31-4C55-9E0B-3C1B6D2A9F01");
  CLSID read{};
  {
    marvek::com::LinkedClass<Local> registration(local, u"Marvek.Local.Counter");
    ASSERT_EQ(CLSIDFromProgID(u"Marvek.Local.Counter", &read), S_OK);
    EXPECT_EQ(read, local);
    ComPtr<ICounter> counter;
    ASSERT_EQ(CoCreateInstance(local, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid, counter.PutVoid()), S_OK);
    EXPECT_EQ(counter->Next(), 100);
  }
  EXPECT_EQ(CLSIDFromProgID(u"Marvek.Local.Counter", &read), CO_E_CLASSSTRING);
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(local, nullptr, CLSCTX_INPROC_SERVER, ICounter::iid, &object), REGDB_E_CLASSNOTREG);
}

}  // namespace
