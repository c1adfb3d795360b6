/*
 * Implements the control the tests work on and the small Blob object it can hold, both answering
 * IDispatch from static member tables. A write to one of the sample's properties goes through Put
 * with the identifier and a lambda, and the field changes only when that lambda runs. Sample::Map
 * names the same identifiers for persistence, so loading a stream or bag uses the same setters as
 * a container does. Messages are only recorded, and drawing depends on the colour and caption
 * alone.
 */
#include "platform/control/tests/SampleControl.h"

#include "platform/control/Colors.h"
#include "platform/control/Streams.h"
#include "platform/ui/WinGdi.h"

namespace marvek::control::testing {

using com::DispatchCall;
using com::DispatchMember;
using com::DispatchTable;

// The cast chooses the right base before the type is lost in void*, so the caller must use the
// pointer as the interface it asked for. IPersist is answered through IPersistStream, which
// derives from it.
void* Blob::InterfaceFor(REFIID riid) {
  if (riid == IDispatch::iid) return static_cast<IDispatch*>(this);
  if (riid == IPersistStream::iid || riid == IPersist::iid) return static_cast<IPersistStream*>(this);
  return nullptr;
}

const DispatchTable& Blob::DispatchTableFor() const {
  // Static, as is the table below, since the function returns a reference that must stay valid
  // after it ends.
  static const DispatchMember members[] = {
      {.name = u"Number", .id = 0, .kinds = DISPATCH_PROPERTYGET, .result = VT_I4,
       .call = [](void* self, DispatchCall& call) {
         call.Result().vt = VT_I4;
         call.Result().lVal = static_cast<Blob*>(self)->number;
         return S_OK;
       }},
  };
  static const DispatchTable table{members};
  return table;
}

HRESULT Blob::GetClassID(CLSID* clsid) {
  *clsid = kBlobClsid;
  return S_OK;
}
// Only the four bytes of the number. The class identifier before them in a map's stream is not
// handled here.
HRESULT Blob::Load(IStream* stream) { return ReadExactly(stream, &number, 4); }
HRESULT Blob::Save(IStream* stream, BOOL) { return WriteExactly(stream, &number, 4); }

Sample::~Sample() {
  // Gives back the reference the Blob setter took.
  if (blob) blob->Release();
}

void* Sample::InterfaceFor(REFIID riid) {
  if (riid == IDispatch::iid) return static_cast<IDispatch*>(this);
  if (riid == IConnectionPointContainer::iid) return static_cast<IConnectionPointContainer*>(this);
  // The sample's own interfaces come first, then the control's, then persistence, whose null means
  // that the interface is not supported.
  if (void* control = ControlInterfaceFor(riid)) return control;
  return PersistInterfaceFor(riid);
}

bool Sample::OnMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&, int) {
  messages.push_back(message);
  // False reports the message as not handled, so recording it does not replace its normal
  // processing.
  return false;
}

void Sample::OnDraw(HDC dc, const RECT& bounds) {
  COLORREF back = 0;
  // A colour that cannot be translated, such as 0x01000003, is drawn as the window colour.
  if (FAILED(OleTranslateColor(static_cast<OLE_COLOR>(backColor), nullptr, &back))) back = GetSysColor(COLOR_WINDOW);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &bounds, brush);
  DeleteObject(brush);
  RECT text = bounds;
  SetBkMode(dc, TRANSPARENT);
  // DrawText may write to its rectangle, hence the copy of bounds. DT_VCENTER works only together
  // with DT_SINGLELINE.
  DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

namespace {
// The pointer must have been made from a Sample*. One made from an interface pointer could point
// to another base and would be read wrongly.
Sample* Of(void* self) { return static_cast<Sample*>(self); }
}  // namespace

const DispatchTable& Sample::DispatchTableFor() const {
  static const DispatchMember members[] = {
      {.name = u"BackColor", .id = kDispidBackColor, .kinds = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT,
       .result = VT_I4,
       .call = [](void* self, DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) {
           const LONG value = call.PutValue().lVal;
           return Of(self)->Put(kDispidBackColor, [&] { Of(self)->backColor = value; });
         }
         call.Result().vt = VT_I4;
         call.Result().lVal = Of(self)->backColor;
         return S_OK;
       }},
      {.name = u"Caption", .id = kDispidCaption, .kinds = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT,
       .result = VT_BSTR,
       .call = [](void* self, DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) {
           BSTR text = call.PutValue().bstrVal;
           // SysStringLen of a null BSTR is 0, so null gives an empty caption. Using the length
           // also keeps embedded null characters.
           return Of(self)->Put(kDispidCaption, [&] { Of(self)->caption.assign(text ? text : u"", SysStringLen(text)); });
         }
         call.Result().vt = VT_BSTR;
         // A new string that the caller owns and frees.
         call.Result().bstrVal = SysAllocStringLen(Of(self)->caption.data(), static_cast<UINT>(Of(self)->caption.size()));
         return S_OK;
       }},
      {.name = u"Enabled", .id = kDispidEnabled, .kinds = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT,
       .result = VT_BOOL,
       .call = [](void* self, DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) {
           const bool value = call.PutValue().boolVal != VARIANT_FALSE;
           return Of(self)->Put(kDispidEnabled, [&] { Of(self)->enabled = value; });
         }
         call.Result().vt = VT_BOOL;
         call.Result().boolVal = com::ToVariantBool(Of(self)->enabled);
         return S_OK;
       }},
      {.name = u"Blob", .id = kDispidBlob, .kinds = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT,
       .result = VT_DISPATCH,
       .call = [](void* self, DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) {
           IDispatch* value = call.PutValue().pdispVal;
           return Of(self)->Put(kDispidBlob, [&] {
             // Takes the new reference before dropping the old one: if the same object is set
             // again, releasing first could destroy it.
             if (value) value->AddRef();
             if (Of(self)->blob) Of(self)->blob->Release();
             Of(self)->blob = value;
           });
         }
         call.Result().vt = VT_DISPATCH;
         call.Result().pdispVal = Of(self)->blob;
         // The result carries a reference of its own, which the caller releases.
         if (Of(self)->blob) Of(self)->blob->AddRef();
         return S_OK;
       }},
  };
  static const DispatchTable table{members};
  return table;
}

const PropertyMap& Sample::Map() {
  // The order here is the order in the stream, so moving an entry makes saved streams unreadable.
  // "_cx" has no dispatch identifier and goes through the raw accessors. The class given for
  // "Blob" is the one the loader accepts.
  static const PropertyMapEntry entries[] = {
      {.name = u"_cx",
       .getRaw = [](void* self) { return Of(self)->extent; },
       .setRaw = [](void* self, DWORD value) { Of(self)->extent = value; }},
      {.name = u"BackColor", .id = kDispidBackColor},
      {.name = u"Caption", .id = kDispidCaption},
      {.name = u"Enabled", .id = kDispidEnabled},
      {.name = u"Blob", .id = kDispidBlob, .objectClass = &kBlobClsid},
  };
  static const PropertyMap map{entries, 0x0300};
  return map;
}

}  // namespace marvek::control::testing
