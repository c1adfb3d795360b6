#pragma once
// A small control of the tests: three stock properties (BackColor, Caption, Enabled), an object
// property held as a `Blob`, one event, the property-change protocol on every put, a property
// map of a raw extent and the four properties, and a window that shows its colour and caption.

#include <gtest/gtest.h>

#include <string>

#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/control/ConnectionPoints.h"
#include "platform/control/Persistence.h"
#include "platform/control/PropertyMap.h"
#include "platform/control/WindowedControl.h"

namespace marvek::control::testing {

inline constexpr IID kSampleEventsIid = MakeGuid("5A1E0C01-7D2B-4C11-9E40-00A0C9110001");
inline constexpr CLSID kSampleClsid = MakeGuid("5A1E0C01-7D2B-4C11-9E40-00A0C9110003");
inline constexpr CLSID kBlobClsid = MakeGuid("5A1E0C01-7D2B-4C11-9E40-00A0C9110002");
inline constexpr DISPID kDispidBackColor = -501;
inline constexpr DISPID kDispidCaption = -518;
inline constexpr DISPID kDispidEnabled = -514;
inline constexpr DISPID kDispidBlob = 1;
inline constexpr DISPID kEventPressed = 7;

// An object that saves its one number as 4 bytes of its own.
class Blob : public com::DispatchFromTable<Blob>, public IPersistStream {
 public:
  void* InterfaceFor(REFIID riid);
  const com::DispatchTable& DispatchTableFor() const;
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override { return S_FALSE; }
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL) override;
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  LONG number = 0;
};

class Sample : public com::DispatchFromTable<Sample>,
               public ConnectionPointContainer,
               public PersistPropertyMap<Sample>,
               public WindowedControl {
 public:
  Sample() { SetConnectionPoints({&events, &notify}); }
  ~Sample();
  void* InterfaceFor(REFIID riid);
  const com::DispatchTable& DispatchTableFor() const;
  static const PropertyMap& Map();
  static const CLSID& ClassId() { return kSampleClsid; }
  IDispatch* MapDispatch() { return this; }

  // A put through the protocol: refused by a sink, nothing changes and no sink is told.
  template <class Change>
  HRESULT Put(DISPID id, Change change) {
    if (!RequestEdit(notify, id)) return S_FALSE;
    change();
    SetDirty(true);
    Changed(notify, id);
    FireViewChange();
    return S_OK;
  }

  // The messages the window's map 0 saw, oldest first.
  std::vector<UINT> messages;

  ConnectionPoint events{*this, kSampleEventsIid};
  ConnectionPoint notify{*this, IPropertyNotifySink::iid};
  DWORD extent = 0;
  LONG backColor = static_cast<LONG>(0x80000005);
  std::u16string caption;
  bool enabled = true;
  IDispatch* blob = nullptr;

 protected:
  const CLSID& ControlClassId() const override { return kSampleClsid; }
  const IID* EventsInterface() const override { return &kSampleEventsIid; }
  bool OnMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&, int) override;
  void OnDraw(HDC dc, const RECT& bounds) override;
};

// A sample object with its dispatch and container interfaces.
struct SampleFixture : ::testing::Test {
  SampleFixture() {
    EXPECT_EQ(com::CreateComObject<Sample>(nullptr, IDispatch::iid, dispatch.PutVoid()), S_OK);
    sample = static_cast<Sample*>(static_cast<com::DispatchFromTable<Sample>*>(dispatch.Get()));
    EXPECT_EQ(dispatch->QueryInterface(IConnectionPointContainer::iid, container.PutVoid()), S_OK);
  }
  com::ComPtr<IConnectionPoint> Point(const IID& iid) {
    com::ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(iid, point.Put()), S_OK);
    return point;
  }
  com::ComPtr<IDispatch> dispatch;
  com::ComPtr<IConnectionPointContainer> container;
  Sample* sample = nullptr;
};

}  // namespace marvek::control::testing
