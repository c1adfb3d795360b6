// The globe as a hosted control: its window and border, events reaching the container's sink
// from real window messages, the ambient back colour, persistence of its map (the stream's bytes,
// the first-load rules, the property bag's names, foreign classes refused), type information and
// what the hosted globe shows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "components/orbview/control/GlobeView.h"
#include "platform/control/ControlHost.h"
#include "platform/control/StandardFont.h"
#include "platform/control/StandardPicture.h"
#include "platform/ui/Images.h"
#include "platform/control/Streams.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinGdi.h"

namespace marvek::orbview {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

// Radians in one degree: the control takes latitudes and longitudes in radians, so positions
// written in degrees are multiplied by this.
constexpr double kDegree = std::numbers::pi / 180.0;

// Runs for each test of the fixture. The returned name is a string literal, so it stays valid
// after wc is gone.
LPCWSTR HostClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // Win32 takes a system colour as a brush when its index plus one is cast to the handle type.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = u"GlobeHostTestWindow";
  RegisterClass(&wc);  // 0 once registered: the class stays
  return wc.lpszClassName;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one.
com::ComPtr<IGlobeView2> NewGlobe() {
  com::ComPtr<IGlobeView2> globe;
  EXPECT_EQ(CreateGlobeView(nullptr, IGlobeView2::iid, globe.PutVoid()), S_OK);
  return globe;
}

// The downcast holds only for objects made by CreateGlobeView. It opens members outside the COM
// interface, such as ControlWindow, Cursor and Picture.
CGlobeView* Control(IGlobeView2* globe) { return static_cast<CGlobeView*>(globe); }

void Append(Bytes& bytes, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + size);
}
// One stream entry: the two-byte type tag, then the raw value. Callers name T because its size
// sets the entry's length: 6 bytes for a LONG, 4 for a VT_BOOL, 10 for a double. A plain 0 deduced
// as int would make a boolean entry two bytes too long.
template <class T>
void Typed(Bytes& bytes, VARTYPE vt, T value) {
  Append(bytes, &vt, 2);
  Append(bytes, &value, sizeof value);
}
// An object property that holds nothing: the tag and 16 zero bytes in the place of a class
// identifier, 18 bytes in all.
void NullObject(Bytes& bytes) {
  const VARTYPE vt = VT_DISPATCH;
  Append(bytes, &vt, 2);
  bytes.insert(bytes.end(), 16, 0);
}

// Gives each test a visible 320 by 240 popup as the container's window and a host whose event
// interface is set before the test attaches a globe.
class GlobeControlTest : public marvek::testing::UiTest {
 protected:
  GlobeControlTest() {
    window = CreateWindowEx(0, HostClass(), u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                            nullptr, nullptr);
    host.eventsInterface = DIID_DGlobeEvents;
  }
  HWND window = nullptr;
  control::ControlHost host;
};

TEST_F(GlobeControlTest, TheWindowIsMadeAtActivationWithTheBorderOfItsAppearance) {
  struct Row {
    VARIANT_BOOL border;
    LONG appearance;
    DWORD style, exStyle;
  };
  // The border depends on two properties: a 3D one is an extended style, a flat one a plain style,
  // and with BorderVisible off the appearance adds neither.
  const Row rows[] = {
      {VARIANT_TRUE, orb3D, 0, WS_EX_CLIENTEDGE},
      {VARIANT_TRUE, orbFlat, WS_BORDER, 0},
      {VARIANT_FALSE, orb3D, 0, 0},
  };
  for (const Row& row : rows) {
    auto globe = NewGlobe();
    globe->put_BorderVisible(row.border);
    globe->put_Appearance(row.appearance);
    ASSERT_EQ(host.Attach(globe.Get(), window, RECT{10, 10, 110, 90}), S_OK);
    EXPECT_EQ(Control(globe.Get())->ControlWindow(), nullptr) << "no window before activation";
    ASSERT_EQ(host.Activate(), S_OK);
    // Kept in a local so that the same handle can be tested after Deactivate, which must destroy
    // the window.
    const HWND control = host.ControlWindow();
    ASSERT_NE(control, nullptr);
    // The mask leaves only the bit under test, so other styles of the window do not matter.
    EXPECT_EQ(GetWindowLong(control, GWL_STYLE) & WS_BORDER, static_cast<LONG>(row.style));
    EXPECT_EQ(GetWindowLong(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, static_cast<LONG>(row.exStyle));
    LONG handle = 0;
    globe->get_Window(&handle);
    EXPECT_NE(handle, 0);
    host.Deactivate();
    EXPECT_FALSE(IsWindow(control));
  }
}

TEST_F(GlobeControlTest, WindowMessagesBecomeEventsOfTheContainersSink) {
  auto globe = NewGlobe();
  ASSERT_EQ(host.Attach(globe.Get(), window, RECT{0, 0, 200, 200}), S_OK);
  ASSERT_EQ(host.Activate(), S_OK);
  // Activation causes calls of its own. They are drained here, together with their arguments, so
  // that the first entry of eventArguments below belongs to the tap.
  ui::PumpPending();
  host.TakeCalls();
  host.eventArguments.clear();

  ui::InjectTap(100, 100);  // the centre of the globe: 0 N 0 E
  ui::PumpPending();
  std::vector<std::string> events;
  // Keeps calls that begin with "Event" and drops Event 4, the Paint event, since repaints may
  // come at any point among the others.
  for (const std::string& call : host.TakeCalls())
    if (call.rfind("Event", 0) == 0 && call != "Event 4") events.push_back(call);
  // A tap gives MouseDown (1), MouseUp (3) and Click (-600), in this order.
  EXPECT_THAT(events, ElementsAre("Event 1", "Event 3", "Event -600"));
  const std::vector<VARIANT>& down = host.eventArguments.front();
  ASSERT_EQ(down.size(), 4u);
  EXPECT_EQ(down[0].iVal, 1) << "the left button";
  // Arguments 2 and 3 are the position under the pointer in radians; the tolerance of 0.02 is a
  // little over one degree.
  EXPECT_NEAR(down[2].dblVal, 0.0, 0.02);
  EXPECT_NEAR(down[3].dblVal, 0.0, 0.02);

  // Disabled: no events, but the focus request of a left release all the same.
  globe->put_Enabled(VARIANT_FALSE);
  ui::InjectTap(100, 100);
  ui::PumpPending();
  // The events of the first tap were taken above, so this sees only the second one. Calls that are
  // not events may appear, and so may Paint.
  for (const std::string& call : host.TakeCalls()) EXPECT_TRUE(call.rfind("Event", 0) != 0 || call == "Event 4") << call;
}

TEST_F(GlobeControlTest, ATransparentGlobeFollowsTheAmbientBackColour) {
  auto globe = NewGlobe();
  globe->put_BackStyle(orbTransparent);
  VARIANT colour{};
  colour.vt = VT_I4;
  colour.lVal = 0x00336699;
  // Set before Attach, so the value is there to be read when activation creates the window.
  host.SetAmbient(DISPID_AMBIENT_BACKCOLOR, colour);
  ASSERT_EQ(host.Attach(globe.Get(), window, RECT{0, 0, 100, 100}), S_OK);
  ASSERT_EQ(host.Activate(), S_OK);
  OLE_COLOR back = 0;
  globe->get_BackColor(&back);
  EXPECT_EQ(back, 0x00336699u) << "taken at the window's creation";

  colour.lVal = 0x00112233;
  // Changed while the control is active: the new colour must arrive without another activation.
  host.SetAmbient(DISPID_AMBIENT_BACKCOLOR, colour);
  globe->get_BackColor(&back);
  EXPECT_EQ(back, 0x00112233u);

  // Turning opaque does not bring back an earlier colour. The last ambient one stays, and the
  // change that follows is ignored.
  globe->put_BackStyle(orbOpaque);
  colour.lVal = 0x00445566;
  host.SetAmbient(DISPID_AMBIENT_BACKCOLOR, colour);
  globe->get_BackColor(&back);
  EXPECT_EQ(back, 0x00112233u) << "an opaque globe keeps its own";
}

// The stream of a new globe, written out from the map: the version, then the 18 properties.
Bytes DefaultStream() {
  Bytes b;
  // Stored in little-endian order as 00 09 00 00; the version tests change its first two bytes.
  // With ten LONG entries (60 bytes), three booleans (12), three doubles (30) and two null objects
  // (36), the stream is 142 bytes long.
  const DWORD version = 0x0900;
  Append(b, &version, 4);
  Typed<LONG>(b, VT_I4, 0);           // BackColor
  Typed<LONG>(b, VT_I4, 1);           // BackStyle
  Typed<LONG>(b, VT_I4, 1);           // DrawWidth
  NullObject(b);                      // Font
  Typed<LONG>(b, VT_I4, 0);           // ForeColor
  // VARIANT_TRUE is -1 in 16 bits, hence 0xFFFF and not 1.
  Typed<uint16_t>(b, VT_BOOL, 0xFFFF);  // Enabled
  Typed<uint16_t>(b, VT_BOOL, 0xFFFF);  // TabStop
  Typed<uint16_t>(b, VT_BOOL, 0xFFFF);  // BorderVisible
  Typed<LONG>(b, VT_I4, 1);           // Appearance
  Typed<LONG>(b, VT_I4, 0);           // MousePointer
  NullObject(b);                      // MouseIcon
  Typed<double>(b, VT_R8, 0.0);       // CentralLatitude
  Typed<double>(b, VT_R8, 0.0);       // CentralLongitude
  Typed<double>(b, VT_R8, 1.0);       // ZoomFactor
  // An OLE colour has blue in the high byte and red in the low one, so this is pure blue.
  Typed<LONG>(b, VT_I4, 0xFF0000);    // WaterColor
  Typed<LONG>(b, VT_I4, 0x00FF00);    // LandColor
  Typed<LONG>(b, VT_I4, 0xFFFFFF);    // GridColor
  Typed<LONG>(b, VT_I4, 0);           // Alignment
  return b;
}

Bytes Saved(IGlobeView2* globe) {
  com::ComPtr<IPersistStreamInit> persist;
  EXPECT_EQ(globe->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()), S_OK);
  com::ComPtr<IStream> stream;
  control::CreateMemoryStream(stream.Put());
  EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  return control::StreamBytes(stream.Get());
}

// Returns the result of Load instead of checking it, because several tests expect a refusal. Each
// call builds its own stream from the bytes.
HRESULT LoadInto(IGlobeView2* globe, const Bytes& bytes) {
  com::ComPtr<IPersistStreamInit> persist;
  EXPECT_EQ(globe->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()), S_OK);
  com::ComPtr<IStream> stream;
  control::CreateMemoryStream(stream.Put(), bytes);
  return persist->Load(stream.Get());
}

TEST(GlobePersistenceTest, TheStreamHoldsTheEighteenPropertiesAndLoadsBack) {
  auto globe = NewGlobe();
  EXPECT_EQ(Saved(globe.Get()), DefaultStream());

  globe->put_CentralLatitude(0.5);
  globe->put_ZoomFactor(3.0);
  globe->put_LandColor(0x123456);
  globe->put_MousePointer(orbCross);
  globe->put_TabStop(VARIANT_FALSE);
  // This and the next property are changed although the stream has no entry for them; the loaded
  // globe must show their defaults.
  globe->put_ShowRivers(0);
  globe->put_StateBorderColor(0x010101);
  const Bytes changed = Saved(globe.Get());
  // Each entry changed here has a fixed width, so new values cannot alter the length.
  EXPECT_EQ(changed.size(), DefaultStream().size());

  auto loaded = NewGlobe();
  ASSERT_EQ(LoadInto(loaded.Get(), changed), S_OK);
  double latitude = 0, zoom = 0;
  OLE_COLOR land = 0, state = 0;
  LONG pointer = 0, rivers = 0;
  VARIANT_BOOL tab = 0;
  loaded->get_CentralLatitude(&latitude);
  loaded->get_ZoomFactor(&zoom);
  loaded->get_LandColor(&land);
  loaded->get_MousePointer(&pointer);
  loaded->get_TabStop(&tab);
  loaded->get_ShowRivers(&rivers);
  loaded->get_StateBorderColor(&state);
  EXPECT_EQ(latitude, 0.5);
  EXPECT_EQ(zoom, 3.0);
  EXPECT_EQ(land, 0x123456u);
  EXPECT_EQ(pointer, orbCross);
  EXPECT_EQ(tab, VARIANT_FALSE);
  EXPECT_EQ(rivers, 1) << "not persisted: back at its default";
  EXPECT_EQ(state, 0xFF00FFu) << "not persisted: back at its default";
  // Saving the loaded globe must give the same bytes, which also covers the properties not read
  // back one by one.
  EXPECT_EQ(Saved(loaded.Get()), changed);
}

// A globe accepts one initialisation, whether by Load or by InitNew, and answers E_UNEXPECTED to a
// second of either kind. Hence the new globe for each version tried below.
TEST(GlobePersistenceTest, InitNewAndLoadOnlyOnceAndALaterVersionRefused) {
  auto globe = NewGlobe();
  com::ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(globe->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()), S_OK);
  ASSERT_EQ(LoadInto(globe.Get(), DefaultStream()), S_OK);
  EXPECT_EQ(persist->InitNew(), E_UNEXPECTED) << "after Load";
  EXPECT_EQ(LoadInto(globe.Get(), DefaultStream()), E_UNEXPECTED);

  auto fresh = NewGlobe();
  ASSERT_EQ(fresh->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()), S_OK);
  // Set before InitNew to show that it overwrites a value already put, and does not merely leave a
  // new object as it was.
  fresh->put_ZoomFactor(5.0);
  EXPECT_EQ(persist->InitNew(), S_OK);
  double zoom = 0;
  fresh->get_ZoomFactor(&zoom);
  EXPECT_EQ(zoom, 1.0) << "InitNew sets the defaults";
  EXPECT_EQ(persist->InitNew(), E_UNEXPECTED);

  // Only a version above 0x0900 is refused; the earlier 0x0800 loads from the same layout of
  // entries.
  Bytes later = DefaultStream();
  later[0] = 0x01;  // version 0x0901
  EXPECT_EQ(LoadInto(NewGlobe().Get(), later), E_FAIL);
  Bytes same = DefaultStream();
  same[1] = 0x08;  // version 0x0800, an earlier one
  EXPECT_EQ(LoadInto(NewGlobe().Get(), same), S_OK);
}

TEST(GlobePersistenceTest, AStoredObjectOnlyOfItsOwnClass) {
  // Font is the fourth entry, MouseIcon the eleventh: their class identifiers in the stream.
  const size_t fontAt = 4 + 3 * 6 + 2;
  // After the first three entries come Font (18), ForeColor (6), three booleans (12), Appearance
  // and MousePointer (12), then the icon's own tag: 4 + 18 + 18 + 6 + 12 + 12 + 2 = 72. A new or
  // resized entry ahead of either object moves these offsets.
  const size_t iconAt = 4 + 3 * 6 + 18 + 6 + 3 * 4 + 2 * 6 + 2;
  // Takes the bytes by value, so each row gets its own altered copy of the default stream.
  auto put = [](Bytes bytes, size_t at, const CLSID& clsid) {
    std::memcpy(&bytes[at], &clsid, 16);
    return bytes;
  };
  const CLSID foreign = MakeGuid("8E8975D9-F6C3-11D2-8811-00104B1571AA");  // a registered server
  struct Row {
    const char* what;
    Bytes bytes;
    HRESULT expected;
  };
  // The swapped rows use classes that are accepted elsewhere in the stream: a picture is refused
  // as a font and a font as an icon, so the check is made for each property.
  const Row rows[] = {
      {"foreign font", put(DefaultStream(), fontAt, foreign), E_FAIL},
      {"picture class for the font", put(DefaultStream(), fontAt, CLSID_StdPicture), E_FAIL},
      {"foreign icon", put(DefaultStream(), iconAt, foreign), E_FAIL},
      {"font class for the icon", put(DefaultStream(), iconAt, CLSID_StdFont), E_FAIL},
      {"null objects", DefaultStream(), S_OK},
  };
  for (const Row& row : rows) {
    auto globe = NewGlobe();
    EXPECT_EQ(LoadInto(globe.Get(), row.bytes), row.expected) << row.what;
    com::ComPtr<IDispatch> font, icon;
    globe->get_Font(font.Put());
    globe->get_MouseIcon(icon.Put());
    // Holds for the refused streams as well: a failed load must leave no object behind.
    EXPECT_FALSE(font) << row.what;
    EXPECT_FALSE(icon) << row.what;
  }
}

TEST(GlobeMouseIconTest, APictureIsCopiedSavedAndItsHandleIsTheCustomCursor) {
  // Builds a small icon in memory, from bitmap to PNG to icon, so the test needs no image file.
  // The pixels themselves are not examined.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  DeleteDC(dc);
  const std::vector<uint8_t> png = ui::EncodeBitmapPng(bitmap);
  DeleteObject(bitmap);
  PICTDESC description{};
  description.picType = PICTYPE_ICON;
  description.hicon = ui::LoadIconFromImage(png.data(), png.size());
  com::ComPtr<IDispatch> icon;
  // TRUE hands the icon handle to the picture, which destroys it; the test must not do so itself.
  ASSERT_EQ(OleCreatePictureIndirect(&description, IDispatch::iid, TRUE, icon.PutVoid()), S_OK);

  auto globe = NewGlobe();
  ASSERT_EQ(globe->put_MouseIcon(icon.Get()), S_OK);
  com::ComPtr<IDispatch> held;
  globe->get_MouseIcon(held.Put());
  ASSERT_TRUE(held);
  EXPECT_NE(held.Get(), icon.Get()) << "put keeps a copy";
  // The handle is compared with that of the held copy, not of the picture passed in, and the
  // custom pointer is chosen first so that Cursor has to answer with it.
  ASSERT_EQ(globe->put_MousePointer(orbCustom), S_OK);
  com::ComPtr<IPicture> picture;
  ASSERT_EQ(held->QueryInterface(IPicture::iid, picture.PutVoid()), S_OK);
  OLE_HANDLE handle = 0;
  picture->get_Handle(&handle);
  EXPECT_EQ(Control(globe.Get())->Cursor(), reinterpret_cast<HCURSOR>(handle));

  // Saved with the picture, loaded back with a picture of the same image.
  auto loaded = NewGlobe();
  ASSERT_EQ(LoadInto(loaded.Get(), Saved(globe.Get())), S_OK);
  com::ComPtr<IDispatch> again;
  loaded->get_MouseIcon(again.Put());
  ASSERT_TRUE(again);
  SHORT type = 0;
  ASSERT_EQ(again->QueryInterface(IPicture::iid, picture.PutVoid()), S_OK);
  picture->get_Type(&type);
  EXPECT_EQ(type, PICTYPE_ICON);
  EXPECT_EQ(globe->putref_MouseIcon(icon.Get()), S_OK);
  globe->get_MouseIcon(held.Put());
  EXPECT_EQ(held.Get(), icon.Get()) << "putref keeps the object itself";
}

TEST(GlobePersistenceTest, ThePropertyBagHoldsEachPropertyUnderItsName) {
  auto globe = NewGlobe();
  globe->put_GridColor(0x0A0B0C);
  com::ComPtr<IPersistPropertyBag> persist;
  ASSERT_EQ(globe->QueryInterface(IPersistPropertyBag::iid, persist.PutVoid()), S_OK);
  com::ComPtr<IPropertyBag> bag;
  ASSERT_EQ(control::CreateMemoryPropertyBag(bag.Put()), S_OK);
  // The last TRUE asks for all properties, even those at their default. Only GridColor was
  // changed, yet each name below must be found.
  ASSERT_EQ(persist->Save(bag.Get(), TRUE, TRUE), S_OK);
  // Sixteen of the eighteen stream properties; Font and MouseIcon are not looked up here.
  const char16_t* names[] = {u"BackColor",    u"BackStyle",       u"DrawWidth",        u"ForeColor",
                             u"Enabled",      u"TabStop",         u"BorderVisible",    u"Appearance",
                             u"MousePointer", u"CentralLatitude", u"CentralLongitude", u"ZoomFactor",
                             u"WaterColor",   u"LandColor",       u"GridColor",        u"Alignment"};
  for (const char16_t* name : names) {
    VARIANT value{};
    EXPECT_EQ(bag->Read(name, &value, nullptr), S_OK) << std::string(name, name + std::char_traits<char16_t>::length(name));
    VariantClear(&value);
  }
  VARIANT rivers{};
  EXPECT_EQ(bag->Read(u"ShowRivers", &rivers, nullptr), E_INVALIDARG) << "not in the map";

  auto loaded = NewGlobe();
  ASSERT_EQ(loaded->QueryInterface(IPersistPropertyBag::iid, persist.PutVoid()), S_OK);
  ASSERT_EQ(persist->Load(bag.Get(), nullptr), S_OK);
  // Unlike the stream, where a second Load fails with E_UNEXPECTED.
  ASSERT_EQ(persist->Load(bag.Get(), nullptr), S_OK) << "a bag loads without the first-load rule";
  OLE_COLOR grid = 0;
  loaded->get_GridColor(&grid);
  EXPECT_EQ(grid, 0x0A0B0Cu);
}

TEST(GlobeTypeInfoTest, MembersWithHelpStringsAndTheDefaultSource) {
  auto globe = NewGlobe();
  UINT count = 0;
  globe->GetTypeInfoCount(&count);
  EXPECT_EQ(count, 1u);
  com::ComPtr<ITypeInfo> info;
  ASSERT_EQ(globe->GetTypeInfo(0, 0, info.Put()), S_OK);
  struct Row {
    MEMBERID id;
    const char16_t* name;
    const char16_t* help;
  };
  const Row rows[] = {
      {-501, u"BackColor", u"Returns/sets the background color of the globe."},
      {3, u"ZoomFactor", u"Returns/sets the zoom factor scale of the globe projection."},
      {7, u"DrawGeodesicLine", u"Draws a geodesic line between two geographic positions."},
      {18, u"ShowRivers", u"property ShowRivers"},
  };
  for (const Row& row : rows) {
    BSTR name = nullptr, help = nullptr;
    ASSERT_EQ(info->GetDocumentation(row.id, &name, &help, nullptr, nullptr), S_OK) << row.id;
    EXPECT_EQ(std::u16string(name), row.name);
    EXPECT_EQ(std::u16string(help), row.help);
    SysFreeString(name);
    SysFreeString(help);
  }
  // GetNames puts the member's name first and its parameters after it. There is room for five, so
  // an unexpected extra parameter would show in the count.
  BSTR names[5] = {};
  UINT got = 0;
  ASSERT_EQ(info->GetNames(14, names, 5, &got), S_OK);
  ASSERT_EQ(got, 4u);
  std::vector<std::u16string> texts;
  for (UINT i = 0; i < got; ++i) {
    texts.emplace_back(names[i]);
    SysFreeString(names[i]);
  }
  EXPECT_THAT(texts, ElementsAre(u"DrawText", u"Text", u"Latitude", u"Longitude"));

  com::ComPtr<IProvideClassInfo2> provide;
  ASSERT_EQ(globe->QueryInterface(IProvideClassInfo2::iid, provide.PutVoid()), S_OK);
  GUID source{};
  EXPECT_EQ(provide->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, DIID_DGlobeEvents);
  com::ComPtr<ISupportErrorInfo> errors;
  ASSERT_EQ(globe->QueryInterface(ISupportErrorInfo::iid, errors.PutVoid()), S_OK);
  // Rich error information is promised for IGlobeView only, although the same object also answers
  // to IGlobeView2.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IGlobeView::iid), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IGlobeView2::iid), S_FALSE);
}

TEST_F(GlobeControlTest, TheHostedGlobeWithOverlaysDrawnFromPaint) {
  auto globe = NewGlobe();
  // A fixed seed makes the random numbers, and so the picture, the same on each run. The engine is
  // shared so that copies of the lambda continue one sequence, and the mask keeps the result from
  // being negative.
  auto engine = std::make_shared<std::mt19937>(7);
  Control(globe.Get())->Picture().random = [engine] { return static_cast<int>((*engine)() & 0x7FFFFFFF); };
  globe->put_CentralLatitude(45 * kDegree);
  globe->put_CentralLongitude(10 * kDegree);
  globe->put_ZoomFactor(2.0);
  globe->put_ForeColor(0x0000FFFF);
  globe->put_DrawWidth(2);
  FONTDESC description{};
  description.lpstrName = u"Arial";
  description.cySize.int64 = 90000;  // 9 points
  description.sWeight = 400;
  com::ComPtr<IDispatch> font;
  ASSERT_EQ(OleCreateFontIndirect(&description, IDispatch::iid, font.PutVoid()), S_OK);
  ASSERT_EQ(globe->put_Font(font.Get()), S_OK);
  // Installed before activation, so that the first paint already carries the line and the text.
  host.onEvent = [&](DISPID id) {
    if (id != 4) return;  // Paint
    globe->DrawGeodesicLine(48.86 * kDegree, 2.35 * kDegree, 41.9 * kDegree, 12.5 * kDegree);
    BSTR text = SysAllocString(u"Roma");
    globe->DrawText(text, 41.9 * kDegree, 12.5 * kDegree);
    SysFreeString(text);
  };
  ASSERT_EQ(host.Attach(globe.Get(), window, RECT{20, 10, 300, 230}), S_OK);
  ASSERT_EQ(host.Activate(), S_OK);
  // Lets the pending paint run, and with it the handler above, before the window is compared with
  // the stored picture.
  ui::PumpPending();
  EXPECT_TRUE(MatchesPicture(window, marvek::testing::SourceDir() / "components/orbview/tests/data/globe-hosted.png"));
  // The handler refers to the local globe, while the host belongs to the fixture and outlives this
  // body; an event arriving later would use a dangling reference.
  host.onEvent = nullptr;
}

}  // namespace
}  // namespace marvek::orbview
