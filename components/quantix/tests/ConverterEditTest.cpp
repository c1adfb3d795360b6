/*
 * Checks the edit controls as COM objects, without activating them in a window. Each test makes a
 * control from an entry of the kind table and talks to it through its interfaces. The persistence
 * tests build the expected bytes by hand, compare them with what Save writes, and in places load
 * them into a second control. The last test connects a sink that first refuses a change and then
 * allows it, to follow a setter from the request to the notice.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "components/quantix/controls/ConverterEdit.h"
#include "components/quantix/objects/Interfaces.h"
#include "platform/com/Shell.h"
#include "platform/control/Streams.h"

namespace {

using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::control::CreateMemoryStream;
using marvek::control::StreamBytes;
using quantix::ConverterEdit;
using quantix::CreateConverterEdit;
using quantix::EditKind;
using quantix::EditKinds;
using quantix::IConverterEdit;
using Bytes = std::vector<uint8_t>;

// Asks for the kind's own dual interface. A failure is recorded but does not stop the caller,
// which then gets an empty pointer.
ComPtr<IConverterEdit> MakeEdit(const EditKind& kind) {
  ComPtr<IConverterEdit> edit;
  EXPECT_EQ(CreateConverterEdit(kind, nullptr, kind.dualIid, edit.PutVoid()), S_OK);
  return edit;
}

// Throws on an unknown name, so a mistyped kind fails its test at once. The reference points into
// the table that EditKinds returns.
const EditKind& Kind(std::u16string_view name) {
  for (const EditKind& kind : EditKinds()) {
    if (name == kind.name) return kind;
  }
  throw std::logic_error("no such kind");
}

TEST(ConverterEditTest, EveryControlAnswersItsInterfacesAndHandsTheConverterOn) {
  ASSERT_EQ(EditKinds().size(), 11u);
  for (const EditKind& kind : EditKinds()) {
    // Narrows the UTF-16 name one character at a time, which is enough for plain ASCII names.
    SCOPED_TRACE(std::string(kind.name, kind.name + std::char_traits<char16_t>::length(kind.name)));
    ComPtr<IConverterEdit> edit = MakeEdit(kind);
    ASSERT_TRUE(edit);
    ComPtr<IUnknown> identity, converter, converterIdentity, bag;
    ASSERT_EQ(edit->QueryInterface(IUnknown::iid, identity.PutVoid()), S_OK);
    ASSERT_EQ(edit->QueryInterface(kind.converterIid, converter.PutVoid()), S_OK);
    // The converter's interface belongs to the control: its IUnknown is the control's.
    ASSERT_EQ(converter->QueryInterface(IUnknown::iid, converterIdentity.PutVoid()), S_OK);
    EXPECT_EQ(converterIdentity.Get(), identity.Get());
    // The control answers for the converter's specific interface but not for the general one, and
    // it cannot be saved to a property bag.
    EXPECT_EQ(edit->QueryInterface(quantix::IDoubleConverter::iid, bag.PutVoid()), E_NOINTERFACE);
    EXPECT_EQ(edit->QueryInterface(IPersistPropertyBag::iid, bag.PutVoid()), E_NOINTERFACE);

    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(edit->QueryInterface(ISupportErrorInfo::iid, errors.PutVoid()), S_OK);
    // Rich error information is promised for the control's and the converter's own interfaces
    // only; S_FALSE is the regular answer for one that is not covered.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(kind.dualIid), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(kind.converterIid), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);

    ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(edit->QueryInterface(ISpecifyPropertyPages::iid, specify.PutVoid()), S_OK);
    CAUUID pages;
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    // The order matters as well as the content: colours first, then fonts.
    EXPECT_EQ(std::vector<GUID>(pages.pElems, pages.pElems + pages.cElems),
              (std::vector<GUID>{CLSID_StockColorPage, CLSID_StockFontPage}));
    // GetPages hands over an array allocated with CoTaskMemAlloc, which the caller has to free.
    CoTaskMemFree(pages.pElems);

    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(edit->QueryInterface(IConnectionPointContainer::iid, container.PutVoid()), S_OK);
    ComPtr<IConnectionPoint> point;
    // The kind names an events interface, yet no connection point is offered for it; only property
    // notices can be subscribed to.
    EXPECT_EQ(container->FindConnectionPoint(kind.eventsIid, point.Put()), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(container->FindConnectionPoint(IPropertyNotifySink::iid, point.Put()), S_OK);
  }
}

// COM lets an outer object ask only for IUnknown at creation, since it needs the inner object's
// own IUnknown to control it. The pointer starts out as 1, so finding null shows that the failing
// call cleared it.
TEST(ConverterEditTest, AnAggregatedControlIsMadeOnlyAsIUnknown) {
  ComPtr<IConverterEdit> host = MakeEdit(Kind(u"RealEdit"));
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateConverterEdit(Kind(u"RealEdit"), host.Get(), Kind(u"RealEdit").dualIid, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
}

// A stream built by hand: the version, the extent, then the variants of `order`.
struct Stream {
  Bytes bytes;
  // Copies the value's bytes as they lie in memory, so the expected stream has the machine's byte
  // order. Returning the stream lets the calls be chained in the order of the layout.
  template <class T>
  Stream& Put(T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
    return *this;
  }
  // Every property is written as a two-byte variant type followed by its value.
  Stream& Colour(uint32_t value) { return Put<uint16_t>(VT_I4).Put(value); }
  // True is stored as 0xFFFF, the 16-bit VARIANT_TRUE, not as 1.
  Stream& Bool(bool value) { return Put<uint16_t>(VT_BOOL).Put<uint16_t>(value ? 0xFFFF : 0); }
  // The count is in bytes and includes the terminator: "12.5 m" has 6 characters, so 6 * 2 + 2 =
  // 14.
  Stream& Text(std::u16string_view text) {
    Put<uint16_t>(VT_BSTR).Put<uint32_t>(static_cast<uint32_t>(text.size() * 2 + 2));
    for (char16_t c : text) Put<uint16_t>(c);
    return Put<uint16_t>(0);
  }
  // An absent font still takes up its place: the type, then sixteen zero bytes. Leaving them out
  // would shift whatever follows.
  Stream& NoFont() {
    Put<uint16_t>(VT_DISPATCH);
    bytes.insert(bytes.end(), 16, 0);
    return *this;
  }
};

TEST(ConverterEditTest, ThePropertyMapInAStreamInEachOrder) {
  struct Case {
    const char16_t* kind;
    bool fontLast;
  };
  for (const Case& c : {Case{u"LengthEdit", false}, Case{u"LongitudeEdit", true}}) {
    ComPtr<IConverterEdit> edit = MakeEdit(Kind(c.kind));
    edit->put_BackColor(0x00C0FFEE);
    edit->put_ForeColor(0x80000012);
    Bstr caption(u"12.5 m");
    edit->put_Caption(caption.Get());
    edit->put_Enabled(VARIANT_FALSE);
    edit->put_Valid(VARIANT_TRUE);

    Stream expected;
    expected.Put<uint32_t>(0x0300).Put<uint32_t>(5080).Put<uint32_t>(5080);
    // The order is BackColor, a Bool this test leaves at its default, Caption, Enabled, then
    // ForeColor and Valid, with Font either before ForeColor or at the very end.
    expected.Colour(0x00C0FFEE).Bool(true).Text(u"12.5 m").Bool(false);
    if (!c.fontLast) expected.NoFont();
    expected.Colour(0x80000012).Bool(true);
    if (c.fontLast) expected.NoFont();

    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(edit->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(stream.Put()), S_OK);
    // TRUE asks Save to clear the dirty flag, which is why IsDirty answers S_FALSE afterwards.
    ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(StreamBytes(stream.Get()), expected.bytes);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    ComPtr<IConverterEdit> loaded = MakeEdit(Kind(c.kind));
    ComPtr<IPersistStreamInit> loader;
    ASSERT_EQ(loaded->QueryInterface(IPersistStreamInit::iid, loader.PutVoid()), S_OK);
    // Save leaves the position at the end, so without going back Load would find nothing to read.
    stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(loader->Load(stream.Get()), S_OK);
    OLE_COLOR back = 0;
    // Starts as true, so the false read below must have come from the stream: a new control is
    // enabled.
    VARIANT_BOOL enabled = -1;
    Bstr text;
    loaded->get_BackColor(&back);
    loaded->get_Enabled(&enabled);
    loaded->get_Caption(text.Put());
    EXPECT_EQ(back, 0x00C0FFEEu);
    EXPECT_EQ(enabled, VARIANT_FALSE);
    EXPECT_EQ(text.View(), u"12.5 m");

    Stream later;
    // One above the version that Save writes: a stream from a later layout is refused.
    later.Put<uint32_t>(0x0301);
    ComPtr<IStream> laterStream;
    ASSERT_EQ(CreateMemoryStream(laterStream.Put(), later.bytes), S_OK);
    EXPECT_EQ(loader->Load(laterStream.Get()), E_FAIL);
  }
}

// Every control of a new kind, its Caption null, empty or set: the same layout, LongitudeEdit's
// with Font last; a null Caption is a count of 0, an empty one the terminator alone.
TEST(ConverterEditTest, EveryControlsStreamByteForByte) {
  struct CaptionCase {
    const char16_t* caption;  // null: never put
    std::u16string_view text;
  };
  // A Caption that was never put and an empty one give different bytes: a count of 0 with nothing
  // after it, against a count of 2 and the terminator. "1" gives a count of 4.
  const CaptionCase captions[] = {{nullptr, {}}, {u"", u""}, {u"1", u"1"}};
  for (const EditKind& kind : EditKinds()) {
    for (const CaptionCase& c : captions) {
      SCOPED_TRACE(std::string(kind.name, kind.name + std::char_traits<char16_t>::length(kind.name)));
      ComPtr<IConverterEdit> edit = MakeEdit(kind);
      if (c.caption) {
        Bstr caption(c.caption);
        edit->put_Caption(caption.Get());
      }
      Stream expected;
      expected.Put<uint32_t>(0x0300).Put<uint32_t>(5080).Put<uint32_t>(5080);
      // No property but Caption is put here, so the colours and Bools in this expected stream are
      // the defaults of a new control.
      expected.Colour(0x80000005).Bool(true);
      if (c.caption) {
        expected.Text(c.text);
      } else {
        expected.Put<uint16_t>(VT_BSTR).Put<uint32_t>(0);
      }
      expected.Bool(true);
      if (!kind.fontLast) expected.NoFont();
      expected.Colour(0x80000008).Bool(false);
      if (kind.fontLast) expected.NoFont();
      EXPECT_EQ(kind.fontLast, std::u16string_view(kind.name) == u"LongitudeEdit");

      ComPtr<IPersistStreamInit> persist;
      ASSERT_EQ(edit->QueryInterface(IPersistStreamInit::iid, persist.PutVoid()), S_OK);
      ComPtr<IStream> stream;
      ASSERT_EQ(CreateMemoryStream(stream.Put()), S_OK);
      ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
      EXPECT_EQ(StreamBytes(stream.Get()), expected.bytes);
    }
  }
}

TEST(ConverterEditTest, AConverterThatCannotBeMadeLeavesNothingBehind) {
  // A copy, so the replaced creation function does not reach the shared table or other tests.
  EditKind failing = Kind(u"AreaEdit");
  failing.createConverter = [](IUnknown*, REFIID, void** object) {
    *object = nullptr;
    return E_OUTOFMEMORY;
  };
  // The module's object count must be back at its starting value, which shows that the half-built
  // control was destroyed when its converter could not be made.
  const long before = marvek::com::ThisModuleCounts().objects.load();
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateConverterEdit(failing, nullptr, failing.dualIid, &object), E_OUTOFMEMORY);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(marvek::com::ThisModuleCounts().objects.load(), before);
}

TEST(ConverterEditTest, FontPutStoresACloneAndPutByReferenceTheObject) {
  ComPtr<IConverterEdit> edit = MakeEdit(Kind(u"AngleEdit"));
  FONTDESC description;
  description.lpstrName = u"DejaVu Sans";
  description.cySize.int64 = 90000;
  ComPtr<IFontDisp> font;
  ASSERT_EQ(OleCreateFontIndirect(&description, IFontDisp::iid, font.PutVoid()), S_OK);

  ASSERT_EQ(edit->put_Font(font.Get()), S_OK);
  ComPtr<IFontDisp> held;
  ASSERT_EQ(edit->get_Font(held.Put()), S_OK);
  ASSERT_TRUE(held);
  // A different object with equal settings: put_Font takes a copy, so later changes to the
  // caller's font do not reach the control. putref_Font below keeps the very object it was given.
  EXPECT_NE(held.Get(), font.Get());
  ComPtr<IFont> heldFont, givenFont;
  held->QueryInterface(IFont::iid, heldFont.PutVoid());
  font->QueryInterface(IFont::iid, givenFont.PutVoid());
  EXPECT_EQ(heldFont->IsEqual(givenFont.Get()), S_OK);

  ASSERT_EQ(edit->putref_Font(font.Get()), S_OK);
  ASSERT_EQ(edit->get_Font(held.Put()), S_OK);
  EXPECT_EQ(held.Get(), font.Get());

  ASSERT_EQ(edit->put_Font(nullptr), S_OK);
  ASSERT_EQ(edit->get_Font(held.Put()), S_OK);
  // A null font is accepted and empties the property.
  EXPECT_FALSE(held);

  // A saved font comes back as a font of the same settings.
  edit->putref_Font(font.Get());
  ComPtr<IPersistStreamInit> persist;
  edit->QueryInterface(IPersistStreamInit::iid, persist.PutVoid());
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateMemoryStream(stream.Put()), S_OK);
  // FALSE leaves the dirty flag as it was, as for saving a copy.
  ASSERT_EQ(persist->Save(stream.Get(), FALSE), S_OK);
  ComPtr<IConverterEdit> loaded = MakeEdit(Kind(u"AngleEdit"));
  ComPtr<IPersistStreamInit> loader;
  loaded->QueryInterface(IPersistStreamInit::iid, loader.PutVoid());
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(loader->Load(stream.Get()), S_OK);
  ASSERT_EQ(loaded->get_Font(held.Put()), S_OK);
  ASSERT_TRUE(held);
  held->QueryInterface(IFont::iid, heldFont.PutVoid());
  EXPECT_EQ(heldFont->IsEqual(givenFont.Get()), S_OK);
}

}  // namespace

namespace {

// Plays a container that can veto a change. S_FALSE from OnRequestEdit means no, and the ids
// passed to OnChanged are collected so that a test can tell which notices arrived and how many.
class RefusingSink : public IPropertyNotifySink {
 public:
  void* InterfaceFor(REFIID riid) {
    return riid == IPropertyNotifySink::iid ? static_cast<IPropertyNotifySink*>(this) : nullptr;
  }
  HRESULT OnChanged(DISPID id) override {
    changed.push_back(id);
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID) override { return refuse ? S_FALSE : S_OK; }
  bool refuse = true;
  std::vector<DISPID> changed;
};

TEST(ConverterEditTest, SettersRunTheProtocolAndBooleansReadBackAsAutomationBooleans) {
  ComPtr<IConverterEdit> edit = MakeEdit(Kind(u"SpeedEdit"));
  ComPtr<IConnectionPointContainer> container;
  edit->QueryInterface(IConnectionPointContainer::iid, container.PutVoid());
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(IPropertyNotifySink::iid, point.Put()), S_OK);
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(marvek::com::CreateComObject<RefusingSink>(nullptr, IUnknown::iid, unknown.PutVoid()), S_OK);
  // The object was created as a bare IUnknown; asking for the interface first gives a pointer that
  // can be cast down to the class. The reference taken here keeps the sink valid until the Release
  // at the end.
  IPropertyNotifySink* raw = nullptr;
  unknown->QueryInterface(IPropertyNotifySink::iid, reinterpret_cast<void**>(&raw));
  auto* sink = static_cast<RefusingSink*>(raw);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(unknown.Get(), &cookie), S_OK);

  Bstr caption(u"3 km/h");
  // A veto shows as S_FALSE, a success code, so a caller testing only for failure would miss it.
  // Nothing may have happened: the caption is still null, the control is not dirty and no notice
  // was sent.
  EXPECT_EQ(edit->put_Caption(caption.Get()), S_FALSE);
  Bstr now;
  edit->get_Caption(now.Put());
  EXPECT_TRUE(now.IsNull());
  ComPtr<IPersistStreamInit> persist;
  edit->QueryInterface(IPersistStreamInit::iid, persist.PutVoid());
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  EXPECT_TRUE(sink->changed.empty());

  sink->refuse = false;
  struct Case {
    VARIANT_BOOL put;
    VARIANT_BOOL read;
  };
  // Whatever is put, a nonzero value reads back as -1: 5 and -32768 both become VARIANT_TRUE.
  for (const Case& c : {Case{5, VARIANT_TRUE}, Case{VARIANT_TRUE, VARIANT_TRUE}, Case{0, VARIANT_FALSE},
                        Case{-32768, VARIANT_TRUE}}) {
    ASSERT_EQ(edit->put_BorderVisible(c.put), S_OK);
    // 1 is neither of the two automation values, so an untouched result would fail.
    VARIANT_BOOL read = 1;
    edit->get_BorderVisible(&read);
    EXPECT_EQ(read, c.read) << c.put;
  }
  // Four puts give four notices, although VARIANT_TRUE after 5 does not change what is read: the
  // setter does not skip equal values.
  EXPECT_EQ(sink->changed, std::vector<DISPID>(4, DISPID_BORDERVISIBLE));
  EXPECT_EQ(persist->IsDirty(), S_OK);
  // Ends the connection before the test gives up its own reference to the sink.
  point->Unadvise(cookie);
  raw->Release();
}

}  // namespace
