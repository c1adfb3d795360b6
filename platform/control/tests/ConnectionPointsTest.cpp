/*
 * Exercises a sample control's two connection points, events and property-change notification,
 * from the side of a container that connects sinks to them. The fixture supplies the control and
 * its container interface; each test creates recording sinks as COM objects, connects them through
 * Advise, then fires an event or puts a property and reads what the sinks recorded. The sinks are
 * reached by casting the interface pointer they hand out back to the concrete class, so their
 * InterfaceFor must return a pointer into the object itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/control/ConnectionPoints.h"
#include "platform/control/tests/SampleControl.h"

namespace {

using marvek::com::ComPtr;
using marvek::com::CreateComObject;
using marvek::com::InvokeByDispid;
using marvek::com::Variant;
using marvek::control::ByReference;
using marvek::control::FireEvent;
using namespace marvek::control::testing;

// A sink of the sample's events: records each call and adds its step to the by-reference key.
class EventSink : public IDispatch {
 public:
  explicit EventSink(short step) : m_step(step) {}
  // Answers the events identifier with the plain IDispatch pointer, since the events arrive
  // through Invoke. Without that answer the sink would be refused at Advise, as the NotifySink is
  // in the first test.
  void* InterfaceFor(REFIID riid) {
    return riid == kSampleEventsIid || riid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    calls.push_back(id);
    lastFlags = flags;
    argumentCount = params->cArgs;
    if (params->cArgs == 2) {
      // Reversed: the last argument (shift, by value) first, the key by reference second.
      shiftSeen = params->rgvarg[0].iVal;
      // The type is checked before `piVal` is followed, so an argument passed by value is never
      // treated as a pointer.
      if (params->rgvarg[1].vt == (VT_I2 | VT_BYREF)) {
        keySeen = *params->rgvarg[1].piVal;
        *params->rgvarg[1].piVal = static_cast<short>(keySeen + m_step);
      }
    }
    return E_FAIL;  // an event goes on to the other sinks whatever one answers
  }
  std::vector<DISPID> calls;
  WORD lastFlags = 0;
  UINT argumentCount = 0;
  short keySeen = 0, shiftSeen = 0;

 private:
  short m_step;
};

// Records both halves of a property change: the request beforehand, which it can turn down, and
// the notice afterwards.
class NotifySink : public IPropertyNotifySink {
 public:
  void* InterfaceFor(REFIID riid) {
    return riid == IPropertyNotifySink::iid ? static_cast<IPropertyNotifySink*>(this) : nullptr;
  }
  HRESULT OnChanged(DISPID id) override {
    changed.push_back(id);
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID id) override {
    asked.push_back(id);
    // S_FALSE is the refusal although it is a success code, so a caller that tests only for
    // failure would miss it.
    return refuse ? S_FALSE : S_OK;
  }
  bool refuse = false;
  std::vector<DISPID> asked, changed;
};

TEST_F(SampleFixture, PointsAreFoundAndEnumeratedAndCookiesAreNeverReused) {
  ComPtr<IConnectionPoint> unknownPoint;
  EXPECT_EQ(container->FindConnectionPoint(IDispatch::iid, unknownPoint.Put()), CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(unknownPoint);

  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.Put()), S_OK);
  // Three slots for two points: the short count makes Next answer S_FALSE while the two fetched
  // entries are still valid.
  IConnectionPoint* got[3] = {};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  std::vector<IID> iids;
  for (ULONG i = 0; i < fetched; ++i) {
    IID iid{};
    got[i]->GetConnectionInterface(&iid);
    iids.push_back(iid);
    ComPtr<IConnectionPointContainer> owner;
    EXPECT_EQ(got[i]->GetConnectionPointContainer(owner.Put()), S_OK);
    EXPECT_EQ(owner.Get(), container.Get());
    // Next hands out a reference with each pointer, and the raw array does not release them by
    // itself.
    got[i]->Release();
  }
  EXPECT_EQ(iids, (std::vector<IID>{kSampleEventsIid, IPropertyNotifySink::iid}));

  ComPtr<IConnectionPoint> events = Point(kSampleEventsIid);
  ComPtr<IUnknown> first, second, wrong;
  CreateComObject<EventSink>(nullptr, IUnknown::iid, first.PutVoid(), short{1});
  CreateComObject<EventSink>(nullptr, IUnknown::iid, second.PutVoid(), short{1});
  CreateComObject<NotifySink>(nullptr, IUnknown::iid, wrong.PutVoid());
  // `refused` starts at a nonzero value so that the check below proves the failed Advise wrote 0
  // to it.
  DWORD a = 0, b = 0, c = 0, refused = 77;
  EXPECT_EQ(events->Advise(first.Get(), &a), S_OK);
  EXPECT_EQ(events->Advise(second.Get(), &b), S_OK);
  EXPECT_EQ(events->Advise(wrong.Get(), &refused), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(refused, 0u);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(events->Unadvise(a), S_OK);
  EXPECT_EQ(events->Unadvise(a), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(events->Unadvise(12345), CONNECT_E_NOCONNECTION);
  // The same sink connects again after its cookie was given up; the new cookie must differ from
  // the released one as well as from the live one.
  EXPECT_EQ(events->Advise(first.Get(), &c), S_OK);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  // Two remain: `second`, and `first` under its new cookie. The refused sink left no entry.
  EXPECT_EQ(sample->events.Sinks().size(), 2u);
}

// The steps 1 and 10 differ so that the order of delivery shows in the key: 65 becomes 66 after
// the first sink and 76 after the second, and the caller's own variable ends at 76.
TEST_F(SampleFixture, EventsReachEverySinkWithReversedArgumentsAndByReferenceChanges) {
  ComPtr<IConnectionPoint> events = Point(kSampleEventsIid);
  IDispatch* firstDispatch = nullptr;
  IDispatch* secondDispatch = nullptr;
  ComPtr<IUnknown> first, second;
  CreateComObject<EventSink>(nullptr, IUnknown::iid, first.PutVoid(), short{1});
  CreateComObject<EventSink>(nullptr, IUnknown::iid, second.PutVoid(), short{10});
  // Each QueryInterface adds a reference that the raw pointer holds until the Release at the end
  // of the test.
  first->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&firstDispatch));
  second->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(&secondDispatch));
  auto* firstSink = static_cast<EventSink*>(firstDispatch);
  auto* secondSink = static_cast<EventSink*>(secondDispatch);
  DWORD cookie = 0;
  events->Advise(first.Get(), &cookie);
  events->Advise(second.Get(), &cookie);

  short key = 65;
  // Written in declared order, key then shift; the sinks find them reversed, with the shift at
  // index 0. The second is retagged as VT_I2 because the sink reads `iVal`.
  VARIANT arguments[2] = {ByReference(key), Variant(LONG{0})};
  arguments[1].vt = VT_I2;
  arguments[1].iVal = 4;
  FireEvent(sample->events, kEventPressed, arguments);

  EXPECT_EQ(firstSink->calls, std::vector<DISPID>{kEventPressed});
  EXPECT_EQ(secondSink->calls, std::vector<DISPID>{kEventPressed});
  EXPECT_EQ(firstSink->lastFlags, DISPATCH_METHOD);
  EXPECT_EQ(firstSink->shiftSeen, 4);
  EXPECT_EQ(firstSink->keySeen, 65);
  EXPECT_EQ(secondSink->keySeen, 66);  // the second sink sees the first one's change
  EXPECT_EQ(key, 76);

  // An event without arguments: the count drops from the 2 of the previous call to 0, which shows
  // that this call arrived too.
  FireEvent(sample->events, kEventPressed + 1);
  EXPECT_EQ(secondSink->argumentCount, 0u);
  firstDispatch->Release();
  secondDispatch->Release();
}

TEST_F(SampleFixture, SinksAreAskedBeforeAndToldAfterAChange) {
  ComPtr<IConnectionPoint> notify = Point(IPropertyNotifySink::iid);
  ComPtr<IUnknown> unknown;
  CreateComObject<NotifySink>(nullptr, IUnknown::iid, unknown.PutVoid());
  IPropertyNotifySink* raw = nullptr;
  unknown->QueryInterface(IPropertyNotifySink::iid, reinterpret_cast<void**>(&raw));
  auto* sink = static_cast<NotifySink*>(raw);
  DWORD cookie = 0;
  ASSERT_EQ(notify->Advise(unknown.Get(), &cookie), S_OK);

  struct Case {
    bool refuse;
    LONG colour;
    LONG expected;
    std::vector<DISPID> changed;
  };
  // The refused case must come first: it expects the colour the control had before any put, which
  // the accepted case replaces with 0x0000FF.
  const Case cases[] = {
      {true, 0x00FF00, static_cast<LONG>(0x80000005), {}},
      {false, 0x0000FF, 0x0000FF, {kDispidBackColor}},
  };
  for (const Case& c : cases) {
    sink->refuse = c.refuse;
    // One sink serves both cases, so its records are emptied to keep the first case's request out
    // of the second's.
    sink->asked.clear();
    sink->changed.clear();
    Variant value(c.colour);
    // The put reports success even when the sink refuses; only the unchanged colour and the absent
    // change notice reveal the refusal.
    EXPECT_TRUE(SUCCEEDED(InvokeByDispid(dispatch.Get(), kDispidBackColor, DISPATCH_PROPERTYPUT, std::span<VARIANT>(static_cast<VARIANT*>(&value), 1), nullptr)));
    EXPECT_EQ(sample->backColor, c.expected) << c.refuse;
    EXPECT_EQ(sink->asked, std::vector<DISPID>{kDispidBackColor});
    EXPECT_EQ(sink->changed, c.changed) << c.refuse;
  }
  EXPECT_EQ(notify->Unadvise(cookie), S_OK);
  raw->Release();
}

}  // namespace
