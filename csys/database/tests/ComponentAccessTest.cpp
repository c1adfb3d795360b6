#include <gtest/gtest.h>

#include "csys/database/ComponentAccess.h"
#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"

namespace {

// A class object that counts how often it is asked for and how often it is let go.
int g_lookups = 0;
int g_live = 0;

struct ICounted : IUnknown {
  static constexpr IID iid = MakeGuid("3B1C0D2E-7A41-4E8B-9C55-0D6F1A2B3C4D");
};

class Counted : public ICounted {
 public:
  void* InterfaceFor(REFIID riid) { return riid == ICounted::iid ? static_cast<ICounted*>(this) : nullptr; }
};

class CountingFactory : public IClassFactory {
 public:
  CountingFactory() { ++g_live; }
  ~CountingFactory() { --g_live; }
  void* InterfaceFor(REFIID riid) { return riid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return marvek::com::CreateComObject<Counted>(outer, riid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

constexpr CLSID kCountedClsid = MakeGuid("3B1C0D2F-7A41-4E8B-9C55-0D6F1A2B3C4D");
constexpr char16_t kCountedProgId[] = u"Corvane.CoordinateSystemDatabase.CountedRecord";

class ComponentAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lookups = 0;
    marvek::com::RegisterLinkedClass(kCountedClsid, kCountedProgId, [](REFIID riid, void** object) {
      ++g_lookups;
      return marvek::com::CreateComObject<CountingFactory>(nullptr, riid, object);
    });
  }
  void TearDown() override {
    ReleaseClassFactoryCache();
    marvek::com::UnregisterLinkedClass(kCountedClsid);
  }
};

TEST_F(ComponentAccessTest, OneClassObjectLookupPerProgId) {
  for (int i = 0; i < 3; ++i) {
    ICounted* object = nullptr;
    ASSERT_EQ(CreateComponentRecordObject(kCountedProgId, ICounted::iid, reinterpret_cast<void**>(&object)), S_OK);
    object->Release();
  }
  EXPECT_EQ(g_lookups, 1);
  EXPECT_EQ(g_live, 1);  // the cache holds the class object
  ReleaseClassFactoryCache();
  EXPECT_EQ(g_live, 0);
  // A new cache looks again.
  ICounted* object = nullptr;
  ASSERT_EQ(CreateComponentRecordObject(kCountedProgId, ICounted::iid, reinterpret_cast<void**>(&object)), S_OK);
  object->Release();
  EXPECT_EQ(g_lookups, 2);
}

TEST_F(ComponentAccessTest, AnUnregisteredProgIdFailsEveryTimeAndIsNeverReleased) {
  IClassFactory* factory = reinterpret_cast<IClassFactory*>(1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(GetComponentClassFactory(u"Corvane.CoordinateSystemDatabase.NoSuchRecord", &factory), CO_E_CLASSSTRING);
    EXPECT_EQ(factory, nullptr);
  }
  ReleaseClassFactoryCache();  // nothing held for it: nothing to release
  ReleaseClassFactoryCache();  // no cache at all
  void* object = nullptr;
  EXPECT_EQ(CreateComponentObject(u"Corvane.CoordinateSystemDatabase.NoSuchThing", IUnknown::iid, &object),
            CO_E_CLASSSTRING);
  EXPECT_EQ(object, nullptr);
}

TEST(CheckHResultTest, ThrowsOnlyFailures) {
  EXPECT_EQ(CheckHResult(S_OK), S_OK);
  EXPECT_EQ(CheckHResult(S_FALSE), S_FALSE);
  try {
    CheckHResult(E_NOINTERFACE);
    FAIL() << "no exception";
  } catch (const ComponentError& error) {
    EXPECT_EQ(error.Result(), E_NOINTERFACE);
  }
}

}  // namespace
