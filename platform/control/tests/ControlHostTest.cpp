// The windowed control base through the host: in-place activation and its window, the object
// rectangles, focus and keys reaching the site, verbs by the container's mode, quick activation,
// and what the hosted sample shows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/Activation.h"
#include "platform/control/ControlHost.h"
#include "platform/control/tests/SampleControl.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"

namespace marvek::control::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Only the test that links the class registers this name; the other tests create Sample directly
// and need no ProgID.
constexpr const char16_t* kSampleProgId = u"Marvek.TestSample";

// Each call registers again. The first succeeds and later ones return 0, which is ignored, so
// CreateWindowEx can count on the class at any call. The returned pointer is the literal itself
// and outlives wc.
LPCWSTR HostClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // A class background may be a system colour index plus one in place of a brush handle; the added
  // one keeps index 0 apart from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = u"ControlHostTestWindow";
  RegisterClass(&wc);  // 0 once registered: the class stays
  return wc.lpszClassName;
}

RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// A control window's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  // A null source window means screen coordinates, and the count of 2 treats the RECT as its two
  // corner points, so both corners move by the same offset.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// RECT has no comparison of its own. The tests use this one inside EXPECT_TRUE, where the
// expression is compiled in this namespace and finds it.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives each test a visible 200 by 120 parent window, a new Sample and a host that is not yet
// attached. Attaching and activating are left to the test, because several check the state in
// between.
class ControlHostTest : public marvek::testing::UiTest {
 protected:
  ControlHostTest() {
    window = CreateWindowEx(0, HostClass(), u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr,
                            nullptr, nullptr);
    EXPECT_EQ(com::CreateComObject<Sample>(nullptr, IDispatch::iid, dispatch.PutVoid()), S_OK);
    // The cast must go down through the base that supplies IDispatch, the same path InterfaceFor
    // takes upwards. The pointer holds no reference and is valid only while something else, such
    // as dispatch, keeps the control alive.
    sample = static_cast<Sample*>(static_cast<com::DispatchFromTable<Sample>*>(dispatch.Get()));
  }
  // Attaching alone makes no control window; that takes Activate or a verb.
  HRESULT AttachAt(const RECT& position) { return host.Attach(dispatch.Get(), window, position); }

  HWND window = nullptr;
  com::ComPtr<IDispatch> dispatch;
  Sample* sample = nullptr;
  // Declared last and therefore destroyed first, while dispatch still holds its reference to the
  // control.
  ControlHost host;
};

TEST_F(ControlHostTest, InPlaceActivationMakesTheWindowAtTheRectangleAndDeactivationTakesItAway) {
  ASSERT_EQ(AttachAt(Rect(10, 20, 110, 70)), S_OK);
  EXPECT_EQ(host.ControlWindow(), nullptr) << "no window before activation";

  ASSERT_EQ(host.Activate(), S_OK);
  const HWND control = host.ControlWindow();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(GetParent(control), window);
  EXPECT_TRUE(PlaceInParent(control) == Rect(10, 20, 110, 70));
  // The name is "ATL:" and the first eight digits of the class identifier, as
  // ControlWindowClassName builds it.
  char16_t name[32] = {};
  GetClassName(control, name, 32);
  EXPECT_EQ(std::u16string(name), u"ATL:5A1E0C01");
  // The mask keeps just these four bits, so the window may carry other styles without failing the
  // test.
  EXPECT_EQ(GetWindowLong(control, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
            static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  // TakeCalls hands over the recorded calls and empties the record, so each check sees only what
  // happened since the one before.
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnInPlaceActivate", "ShowObject"));
  EXPECT_EQ(sample->messages.front(), static_cast<UINT>(WM_NCCREATE)) << "the map sees the window's first message";

  EXPECT_EQ(host.Move(Rect(30, 5, 90, 45)), S_OK);
  EXPECT_TRUE(PlaceInParent(control) == Rect(30, 5, 90, 45));
  auto inPlace = host.As<IOleInPlaceObject>();
  // The missing argument is the position, while the clip rectangle is valid. The refusal must
  // leave the window where Move put it.
  EXPECT_EQ(inPlace->SetObjectRects(nullptr, &host.Position()), E_POINTER);
  EXPECT_TRUE(PlaceInParent(control) == Rect(30, 5, 90, 45));

  EXPECT_EQ(host.Deactivate(), S_OK);
  EXPECT_FALSE(IsWindow(control));
  EXPECT_EQ(host.ControlWindow(), nullptr);
  // Move and the refused SetObjectRects told the site nothing, or their calls would stand before
  // this one.
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnInPlaceDeactivate"));

  // Deactivation destroys the window but leaves the control attached, so no second AttachAt is
  // needed.
  ASSERT_EQ(host.Activate(), S_OK);
  EXPECT_NE(host.ControlWindow(), nullptr) << "activated again, a new window";
}

TEST_F(ControlHostTest, FocusNoticesReachTheSiteOnlyWhenTheFocusComesOrLeaves) {
  // A sibling of the control that can take the focus. It starts at x = 150, clear of the control's
  // 0 to 100.
  const HWND outside = CreateWindowEx(0, HostClass(), u"", WS_CHILD | WS_VISIBLE, 150, 0, 20, 20, window, nullptr,
                                      nullptr, nullptr);
  ASSERT_EQ(AttachAt(Rect(0, 0, 100, 50)), S_OK);
  ASSERT_EQ(host.Activate(), S_OK);
  // Drops the calls made by activation, so that the checks below see only those caused by focus.
  host.TakeCalls();

  host.Focus();
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnUIActivate", "OnFocus 1"));
  EXPECT_TRUE(sample->UIActive());

  // Losing the focus does not end UI activation: OnUIDeactivate comes only from the explicit
  // UIDeactivate below.
  SetFocus(outside);
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnFocus 0"));

  EXPECT_EQ(host.As<IOleInPlaceObject>()->UIDeactivate(), S_OK);
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnUIDeactivate"));
}

TEST_F(ControlHostTest, KeysGoToTheSiteWithTheirModifiersAndItsAnswerIsTheControls) {
  ASSERT_EQ(AttachAt(Rect(0, 0, 100, 50)), S_OK);
  ASSERT_EQ(host.Activate(true), S_OK);
  host.TakeCalls();

  EXPECT_EQ(host.TranslateKey(WM_KEYDOWN, 'A'), S_FALSE);
  host.keyAnswer = S_OK;
  // The modifiers are pressed through injected input and pumped before the key is translated, then
  // released again so that they do not stay down for later tests.
  ui::InjectKey(VK_CONTROL, true);
  ui::InjectKey(VK_SHIFT, true);
  ui::PumpPending();
  EXPECT_EQ(host.TranslateKey(WM_KEYDOWN, VK_TAB), S_OK);
  ui::InjectKey(VK_SHIFT, false);
  ui::InjectKey(VK_CONTROL, false);
  ui::PumpPending();
  // 256 is WM_KEYDOWN. The second number is the modifier mask: 0 for the plain key, and shift 1
  // plus control 2 gives 3.
  EXPECT_THAT(host.TakeCalls(), ElementsAre("TranslateAccelerator 256 0", "TranslateAccelerator 256 3"));

  // Without a site the control keeps nothing from the container.
  auto active = host.As<IOleInPlaceActiveObject>();
  // keyAnswer is still S_OK here, so the S_FALSE below can only be the control's own answer and
  // not the site's.
  host.As<IOleObject>()->SetClientSite(nullptr);
  MSG key{.message = WM_KEYDOWN, .wParam = 'B'};
  EXPECT_EQ(active->TranslateAccelerator(&key), S_FALSE);
}

TEST_F(ControlHostTest, ThePrimaryVerbShowsThePropertiesInDesignModeAndActivatesInUserMode) {
  ASSERT_EQ(AttachAt(Rect(0, 0, 100, 50)), S_OK);
  host.SetUserMode(false);
  EXPECT_FALSE(sample->UserMode());
  // In design mode the primary verb asks the site for its property frame and makes no window.
  EXPECT_EQ(host.DoVerb(OLEIVERB_PRIMARY), S_OK);
  EXPECT_THAT(host.TakeCalls(), ElementsAre("ShowPropertyFrame"));
  EXPECT_EQ(host.ControlWindow(), nullptr);

  // The site has no frame of its own and there is no stock one for the sample.
  host.propertyFrameAnswer = E_NOTIMPL;
  EXPECT_EQ(host.DoVerb(OLEIVERB_PROPERTIES), E_NOTIMPL);
  host.TakeCalls();

  host.SetUserMode(true);
  // In user mode the same verb goes all the way in one call: window, UI activation, then focus, in
  // the order checked below.
  EXPECT_EQ(host.DoVerb(OLEIVERB_PRIMARY), S_OK);
  EXPECT_NE(host.ControlWindow(), nullptr);
  EXPECT_TRUE(sample->UIActive());
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnInPlaceActivate", "ShowObject", "OnUIActivate", "OnFocus 1"));

  // Hiding keeps the window, so ControlWindow still returns a handle and the show verb makes it
  // visible again.
  EXPECT_EQ(host.DoVerb(OLEIVERB_HIDE), S_OK);
  EXPECT_FALSE(IsWindowVisible(host.ControlWindow()));
  EXPECT_EQ(host.DoVerb(OLEIVERB_SHOW), S_OK);
  EXPECT_TRUE(IsWindowVisible(host.ControlWindow()));
  EXPECT_EQ(host.DoVerb(OLEIVERB_OPEN), S_OK);
  // The standard verbs are zero or negative. A positive number would be a verb of the control's
  // own, and the sample has none.
  EXPECT_EQ(host.DoVerb(5), E_NOTIMPL);
}

TEST_F(ControlHostTest, ChangesReachTheHostsSinksAndARefusedEditChangesNothing) {
  ASSERT_EQ(AttachAt(Rect(0, 0, 100, 50)), S_OK);
  // The host answers no when the control asks to edit one of these identifiers.
  host.refusedEdits = {kDispidCaption};
  VARIANT colour{};
  colour.vt = VT_I4;
  colour.lVal = 0x0000FF;
  EXPECT_EQ(com::InvokeByDispid(dispatch.Get(), kDispidBackColor, DISPATCH_PROPERTYPUT, {&colour, 1}, nullptr), S_OK);
  com::Variant text(u"new");
  EXPECT_EQ(com::InvokeByDispid(dispatch.Get(), kDispidCaption, DISPATCH_PROPERTYPUT, {static_cast<VARIANT*>(&text), 1}, nullptr), S_FALSE);
  // The refusal comes before the setter's lambda runs. That is why the record below has the
  // request for -518 (caption) with no OnChanged or OnViewChange after it, while -501 (back
  // colour) has all three.
  EXPECT_EQ(sample->caption, u"");
  // Without a window the change is told to the view sink.
  EXPECT_THAT(host.TakeCalls(),
              ElementsAre("OnRequestEdit -501", "OnChanged -501", "OnViewChange", "OnRequestEdit -518"));
}

TEST_F(ControlHostTest, QuickActivationConnectsTheSinksAndAnswersTheViewStatus) {
  // Set before attaching, because Attach connects the event sink for this interface.
  host.eventsInterface = kSampleEventsIid;
  ASSERT_EQ(AttachAt(Rect(0, 0, 100, 50)), S_OK);
  auto quick = host.As<IQuickActivate>();
  ASSERT_TRUE(quick);

  com::ComPtr<IOleClientSite> site;
  // The host's own site is fetched back from the control, so that its sinks can be handed over a
  // second time through the container structure.
  host.As<IOleObject>()->GetClientSite(site.Put());
  com::ComPtr<IPropertyNotifySink> notify;
  ASSERT_EQ(site->QueryInterface(IPropertyNotifySink::iid, notify.PutVoid()), S_OK);
  com::ComPtr<IDispatch> events;
  ASSERT_EQ(site->QueryInterface(IDispatch::iid, events.PutVoid()), S_OK);
  QACONTAINER container{};
  container.pClientSite = site.Get();
  container.pPropertyNotifySink = notify.Get();
  container.pUnkEventSink = events.Get();
  QACONTROL answer{};
  ASSERT_EQ(quick->QuickActivate(&container, &answer), S_OK);
  EXPECT_NE(answer.dwPropNotifyCookie, 0u);
  EXPECT_NE(answer.dwEventCookie, 0u);
  host.TakeCalls();
  short key = 13;
  // One firing reaches the same sink twice, since it now holds two connections.
  VARIANT arguments[] = {ByReference(key)};
  FireEvent(sample->events, kEventPressed, arguments);
  EXPECT_THAT(host.TakeCalls(), ElementsAre("Event 7", "Event 7")) << "through Attach's and quick activation's cookies";
  EXPECT_EQ(answer.dwViewStatus, VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND);
  EXPECT_EQ(answer.dwMiscStatus, 0u) << "the sample's class is not in the registry";

  // The size field says 4 bytes, less than the structure needs, and is refused.
  QACONTROL tooSmall{.cbSize = 4};
  EXPECT_EQ(quick->QuickActivate(&container, &tooSmall), E_INVALIDARG);
  // The extent set through IQuickActivate must be the one IOleObject reads back; both interfaces
  // work on the same value.
  SIZEL size{1000, 500};
  EXPECT_EQ(quick->SetContentExtent(&size), S_OK);
  SIZEL read{};
  EXPECT_EQ(host.As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &read), S_OK);
  EXPECT_EQ(read.cx, 1000);
  EXPECT_EQ(read.cy, 500);
}

TEST_F(ControlHostTest, DataAdviseSinksHearOfChangesUntilTheyGo) {
  ASSERT_EQ(AttachAt(Rect(0, 0, 100, 50)), S_OK);
  auto data = host.As<IDataObject>();
  com::ComPtr<IOleClientSite> site;
  host.As<IOleObject>()->GetClientSite(site.Put());
  com::ComPtr<IAdviseSink> sink;
  ASSERT_EQ(site->QueryInterface(IAdviseSink::iid, sink.PutVoid()), S_OK);
  FORMATETC format{};
  DWORD cookie = 0;
  ASSERT_EQ(data->DAdvise(&format, 0, sink.Get(), &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  // The first of two notices. The second is sent once the cookie is given back, so a single
  // OnDataChange is expected.
  sample->SendOnDataChange();
  EXPECT_EQ(data->DUnadvise(cookie), S_OK);
  // A cookie is good for one DUnadvise; the second finds no connection.
  EXPECT_EQ(data->DUnadvise(cookie), OLE_E_NOCONNECTION);
  sample->SendOnDataChange();
  EXPECT_THAT(host.TakeCalls(), ElementsAre("OnDataChange"));
  STGMEDIUM medium{};
  EXPECT_EQ(data->GetData(&format, &medium), DV_E_FORMATETC);
}

TEST_F(ControlHostTest, AControlIsMadeByItsProgIdAndShowsItselfWhereItIsHosted) {
  // Must come before Create, which looks the class up by its name.
  com::LinkedClass<Sample> linked(kSampleClsid, kSampleProgId);
  ControlHost byName;
  ASSERT_EQ(byName.Create(kSampleProgId, window, Rect(20, 30, 180, 90)), S_OK);
  auto hosted = byName.As<IDispatch>();
  VARIANT colour{};
  colour.vt = VT_I4;
  colour.lVal = 0x00C08040;  // blue-green, as RGB 0x4080C0 shows
  ASSERT_EQ(com::InvokeByDispid(hosted.Get(), kDispidBackColor, DISPATCH_PROPERTYPUT, {&colour, 1}, nullptr), S_OK);
  com::Variant text(u"Hosted");
  ASSERT_EQ(com::InvokeByDispid(hosted.Get(), kDispidCaption, DISPATCH_PROPERTYPUT, {static_cast<VARIANT*>(&text), 1}, nullptr), S_OK);
  ASSERT_EQ(byName.Activate(), S_OK);
  // Lets the pending paint messages run before the window is compared with the picture.
  ui::PumpPending();
  EXPECT_TRUE(MatchesPicture(window, marvek::testing::SourceDir() / "platform/control/tests/data/hosted-sample.png"));
  EXPECT_EQ(byName.Create(u"Marvek.NoSuchControl", window, Rect(0, 0, 1, 1)), CO_E_CLASSSTRING);
}

// The control is created, used and released inside the worker. Only the two results leave it, and
// they are read after join, so no access overlaps.
TEST(WindowedControlTest, AControlIsMadeAndUsedOnAThreadWithoutWindows) {
  HRESULT made = E_FAIL;
  LONG colour = 0;
  std::thread worker([&] {
    com::ComPtr<IDispatch> dispatch;
    made = com::CreateComObject<Sample>(nullptr, IDispatch::iid, dispatch.PutVoid());
    if (FAILED(made)) return;
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = 0x123456;
    com::InvokeByDispid(dispatch.Get(), kDispidBackColor, DISPATCH_PROPERTYPUT, {&value, 1}, nullptr);
    VARIANT read{};
    com::InvokeByDispid(dispatch.Get(), kDispidBackColor, DISPATCH_PROPERTYGET, {}, &read);
    colour = read.lVal;
  });
  worker.join();
  EXPECT_EQ(made, S_OK);
  EXPECT_EQ(colour, 0x123456);
}

TEST(ControlWindowClassTest, TheClassNameCarriesTheClassIdentifiersFirstDigits) {
  EXPECT_EQ(ControlWindowClassName(MakeGuid("CEAD7381-D62C-4CB5-BEB9-3DD00FF5227E")), u"ATL:CEAD7381");
  // Leading zeros are kept, so the name always has eight digits after the prefix.
  EXPECT_EQ(ControlWindowClassName(MakeGuid("0000ABCD-0000-0000-0000-000000000000")), u"ATL:0000ABCD");
  EXPECT_EQ(ClassIdText(MakeGuid("68094AC9-15AF-4904-B472-422BF207122F")), u"{68094AC9-15AF-4904-B472-422BF207122F}");
}

}  // namespace
}  // namespace marvek::control::testing
