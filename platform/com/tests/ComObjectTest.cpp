/*
 * Exercises object creation, reference counting, aggregation and class factories through two small
 * classes. Square offers two interfaces from two bases, and Frame holds a Square as its aggregated
 * inner object and passes that object's IColour on as its own. CreateComObject and ComObject
 * supply the IUnknown methods and turn to InterfaceFor when a caller asks for an interface. Two
 * shared values show lifetimes: a counter raised when a Square is destroyed, and the module's
 * object and lock counts, which the tests compare with a value read beforehand.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/ComObject.h"

namespace {

using marvek::com::ComPtr;
using marvek::com::CreateClassFactory;
using marvek::com::CreateComObject;
using marvek::com::ThisModuleCounts;

struct IShape : IUnknown {
  static constexpr IID iid = MakeGuid("6F1C0A01-0000-4000-8000-00000000C0DE");
  virtual int Corners() = 0;
};
struct IColour : IUnknown {
  static constexpr IID iid = MakeGuid("6F1C0A02-0000-4000-8000-00000000C0DE");
  virtual int Red() = 0;
};
// Neither class below returns this interface, so asking for it drives the refusal paths.
struct IUnoffered : IUnknown {
  static constexpr IID iid = MakeGuid("6F1C0A03-0000-4000-8000-00000000C0DE");
};

// Raised by Square's destructor. A test that reads it sets it to 0 first, since squares of earlier
// tests have counted too.
int g_destroyed = 0;

class Square : public IShape, public IColour {
 public:
  Square() = default;
  explicit Square(int red) : m_red(red) {}
  ~Square() { ++g_destroyed; }
  // Hands back a pointer without adding a reference; the QueryInterface around it does the
  // counting. Null means the interface is not offered, which callers see as E_NOINTERFACE.
  void* InterfaceFor(REFIID iid) {
    if (iid == IShape::iid) return static_cast<IShape*>(this);
    // The cast must come before the conversion to void*: with two interface bases the IColour part
    // lies at another address than the IShape part, and a plain this would lead callers to the
    // wrong virtual table.
    if (iid == IColour::iid) return static_cast<IColour*>(this);
    return nullptr;
  }
  int Corners() override { return 4; }
  int Red() override { return m_red; }

 private:
  int m_red = 255;
};

// An outer object that aggregates a Square and offers its IColour as its own.
class Frame : public IShape {
 public:
  Frame() = default;
  // Drops the inner object's own reference, taken in Init. The test is needed because m_inner
  // stays null if Init was not called or failed.
  ~Frame() {
    if (m_inner) m_inner->Release();
  }
  // Passes self as the outer object, to which the square's other interfaces delegate. It has to
  // ask for IUnknown, as an aggregated creation refuses any other interface, and the pointer it
  // gets controls the square's own lifetime.
  HRESULT Init(IUnknown* self) { return CreateComObject<Square>(self, IUnknown::iid, reinterpret_cast<void**>(&m_inner)); }
  void* InterfaceFor(REFIID iid) {
    if (iid == IShape::iid) return static_cast<IShape*>(this);
    if (iid == IColour::iid && m_inner) {
      void* colour = nullptr;
      m_inner->QueryInterface(iid, &colour);  // adds one reference through this object
      // The query counted on this frame, not on the square. InterfaceFor must return an uncounted
      // pointer, so that reference is given back here; the pointer stays good because m_inner
      // keeps the square alive.
      static_cast<IUnknown*>(colour)->Release();
      return colour;
    }
    return nullptr;
  }
  int Corners() override { return 0; }
  IUnknown* m_inner = nullptr;
};

// Returns the object's IUnknown for comparison only. The reference is already released, so the
// pointer means something just as long as the caller holds another one.
IUnknown* Identity(IUnknown* p) {
  IUnknown* unknown = nullptr;
  EXPECT_EQ(p->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  return unknown;
}

TEST(ComObjectTest, QueryInterfaceFollowsTheIdentityRules) {
  ComPtr<IShape> shape;
  ASSERT_EQ(CreateComObject<Square>(nullptr, IShape::iid, shape.PutVoid()), S_OK);
  ComPtr<IColour> colour;
  ASSERT_EQ(shape.As(colour), S_OK);
  // Reflexive, symmetric and transitive, one IUnknown for every interface.
  struct Case {
    const char* what;
    IUnknown* from;
    const IID* iid;
    HRESULT expected;
  } cases[] = {
      {"shape to shape", shape.Get(), &IShape::iid, S_OK},
      {"shape to colour", shape.Get(), &IColour::iid, S_OK},
      {"colour to shape", colour.Get(), &IShape::iid, S_OK},
      {"colour to unknown", colour.Get(), &IUnknown::iid, S_OK},
      {"not offered", shape.Get(), &IUnoffered::iid, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    // Starts as a non-null value so that the refused case proves QueryInterface wrote null, and
    // did not merely leave the variable alone.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.from->QueryInterface(*c.iid, &out), c.expected) << c.what;
    if (c.expected == S_OK) {
      ASSERT_NE(out, nullptr) << c.what;
      // Interface pointers of one object may differ, so sameness is judged by the IUnknown that
      // both lead to.
      EXPECT_EQ(Identity(static_cast<IUnknown*>(out)), Identity(shape.Get())) << c.what;
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr) << c.what;
    }
  }
  EXPECT_EQ(shape->QueryInterface(IShape::iid, nullptr), E_POINTER);
  EXPECT_EQ(colour->Red(), 255);
}

TEST(ComObjectTest, TheLastReleaseDestroysAndCountsTheModule) {
  // The count covers the whole module, so the test looks at the change from here and not at an
  // absolute number.
  const long before = ThisModuleCounts().objects.load();
  g_destroyed = 0;
  IShape* shape = nullptr;
  ASSERT_EQ(CreateComObject<Square>(nullptr, IShape::iid, reinterpret_cast<void**>(&shape)), S_OK);
  EXPECT_EQ(ThisModuleCounts().objects.load(), before + 1);
  // Creation left one reference, hence 2 here, 1 after the next release and 0 after the last,
  // which destroys the square.
  EXPECT_EQ(shape->AddRef(), 2u);
  EXPECT_EQ(shape->Release(), 1u);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(shape->Release(), 0u);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(ThisModuleCounts().objects.load(), before);
  // An interface the object refuses leaves no object behind.
  void* out = nullptr;
  EXPECT_EQ(CreateComObject<Square>(nullptr, IUnoffered::iid, &out), E_NOINTERFACE);
  // The square was built before its interface was asked for, so the refusal destroys it: the
  // second destruction since the counter was reset.
  EXPECT_EQ(g_destroyed, 2);
}

TEST(ComObjectTest, CountsStayExactFromManyThreads) {
  g_destroyed = 0;
  IShape* shape = nullptr;
  ASSERT_EQ(CreateComObject<Square>(nullptr, IShape::iid, reinterpret_cast<void**>(&shape)), S_OK);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The raw pointer is captured without a reference. The test's own reference keeps the square
    // alive until all threads are joined.
    threads.emplace_back([shape] {
      for (int i = 0; i < 20000; ++i) {
        IColour* colour = nullptr;
        // A round adds two references and drops two, by way of both interfaces. Over 8 threads and
        // 20000 rounds that is 320000 up and 320000 down, so one lost update would show in the
        // final Release.
        shape->QueryInterface(IColour::iid, reinterpret_cast<void**>(&colour));
        shape->AddRef();
        colour->Release();
        shape->Release();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(shape->Release(), 0u);
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ComObjectTest, AnAggregateAnswersForItsInnerObject) {
  g_destroyed = 0;
  IShape* frame = nullptr;
  {
    auto* outer = new marvek::com::ComObject<Frame>(nullptr);
    IUnknown* identity = outer->InnerUnknown();
    // A new ComObject starts at count 0. This reference holds the frame while Init hands its
    // identity to the square; the query below makes the count 2 and the release after it 1, which
    // belongs to frame.
    identity->AddRef();
    ASSERT_EQ(outer->Init(identity), S_OK);
    ASSERT_EQ(identity->QueryInterface(IShape::iid, reinterpret_cast<void**>(&frame)), S_OK);
    identity->Release();
  }
  IColour* colour = nullptr;
  ASSERT_EQ(frame->QueryInterface(IColour::iid, reinterpret_cast<void**>(&colour)), S_OK);
  EXPECT_EQ(colour->Red(), 255);
  // The inner object's interface answers with the outer object's identity and interfaces...
  EXPECT_EQ(Identity(colour), Identity(frame));
  IShape* back = nullptr;
  ASSERT_EQ(colour->QueryInterface(IShape::iid, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, frame);
  EXPECT_EQ(back->Corners(), 0);  // the frame's, not the square's
  back->Release();
  // ...and counts on the outer object: releasing all but the frame's own reference keeps both.
  colour->Release();
  EXPECT_EQ(g_destroyed, 0);
  // The frame's count went 1, 2 with colour, 3 with back, and down again to 1, so this release is
  // the last.
  EXPECT_EQ(frame->Release(), 0u);
  EXPECT_EQ(g_destroyed, 1);  // the square went with its frame
}

TEST(ComObjectTest, AggregationAsksForIUnknownOnly) {
  ComPtr<IShape> outer;
  ASSERT_EQ(CreateComObject<Square>(nullptr, IShape::iid, outer.PutVoid()), S_OK);
  void* out = reinterpret_cast<void*>(1);
  // Both conditions matter: an outer object is given and the interface is not IUnknown. The
  // caller's pointer must still be set to null.
  EXPECT_EQ(CreateComObject<Square>(outer.Get(), IShape::iid, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
}

TEST(ComObjectTest, AClassFactoryMakesObjectsAndLocksTheModule) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CreateClassFactory<Square>(IClassFactory::iid, factory.PutVoid()), S_OK);
  // Read after the factory exists, so that the difference below is the new object alone.
  const long objects = ThisModuleCounts().objects.load();
  ComPtr<IColour> colour;
  ASSERT_EQ(factory->CreateInstance(nullptr, IColour::iid, colour.PutVoid()), S_OK);
  EXPECT_EQ(ThisModuleCounts().objects.load(), objects + 1);
  const long locks = ThisModuleCounts().locks.load();
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(ThisModuleCounts().locks.load(), locks + 1);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  // One lock was taken and already given back, so this unlock has no partner. It is refused and
  // must leave the count where it started.
  EXPECT_EQ(factory->LockServer(FALSE), E_UNEXPECTED);
  EXPECT_EQ(ThisModuleCounts().locks.load(), locks);
}

TEST(ComObjectTest, GuidsReadAndWriteTheirText) {
  constexpr CLSID clsid = MakeGuid("ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1");
  // 36 characters of digits and hyphens, two braces and the terminating null make 39. With room
  // for 38 nothing is reported as written and the result is 0.
  char16_t text[39];
  ASSERT_EQ(StringFromGUID2(clsid, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}");
  EXPECT_EQ(StringFromGUID2(clsid, text, 38), 0);
  struct Case {
    const char16_t* text;
    HRESULT expected;
  } cases[] = {
      {u"{ed9b5cc1-1045-11d0-9dad-0000c0bfb2d1}", S_OK},
      {u"{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}", S_OK},
      {u"ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1", CO_E_CLASSSTRING},
      {u"{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}x", CO_E_CLASSSTRING},
      {u"{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2DG}", CO_E_CLASSSTRING},
      {u"{ED9B5CC1-1045-11D0-9DAD", CO_E_CLASSSTRING},
      {u"", CO_E_CLASSSTRING},
  };
  for (const Case& c : cases) {
    CLSID read{};
    EXPECT_EQ(CLSIDFromString(c.text, &read), c.expected);
    if (c.expected == S_OK) {
      EXPECT_EQ(read, clsid);
    }
  }
  // The failure bit, facility 7 and code 2 combine to 0x80070002. Zero is the exception and stays
  // S_OK, or success would turn into a failure.
  EXPECT_EQ(HRESULT_FROM_WIN32(2), MakeHResult(0x80070002));
  EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
}

}  // namespace
