/*
 * Implements the font object around one record of settings and a window system font built from it
 * on demand. IFont, the automation table and the stream all work on that record. Setters and Load
 * change it through Change, which also drops the built font, so the next get_hFont makes one from
 * the new settings. The automation members call the IFont accessors and thus share their range
 * checks. The two creation functions at the end start from the default settings or from a
 * FONTDESC.
 */
#include "platform/control/StandardFont.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/control/Streams.h"
#include "platform/core/Ansi.h"

namespace marvek::control {
namespace {

// 8.25 points are held as 82500.
constexpr int64_t kSizeUnit = 10000;  // a CY's ten-thousandths
// Bits of the flags byte in the stream, used by both Save and Load; a changed value would misread
// fonts already stored.
constexpr BYTE kItalic = 0x02, kUnderline = 0x04, kStrike = 0x08;

// Everything that defines the font, without the window system's handle. Clone can therefore copy
// it whole and IsEqual can compare it whole, neither touching a handle.
struct FontState {
  std::u16string name = u"Arial";
  int64_t size = 8 * kSizeUnit;  // ten-thousandths of a point
  SHORT weight = static_cast<SHORT>(FW_NORMAL);
  SHORT charset = ANSI_CHARSET;
  bool italic = false, underline = false, strike = false;
  // Compares member by member; the name must match exactly, including its case.
  bool operator==(const FontState&) const = default;
};

class StandardFont : public com::DispatchFromTable<StandardFont, IFontDisp>, public IFont, public IPersistStream {
 public:
  StandardFont() = default;
  explicit StandardFont(FontState state) : m_state(std::move(state)) {}
  // The object owns the handle it built, so the handle ends with it.
  ~StandardFont() { DropFont(); }

  // Each cast selects the base whose method table matches the interface asked for; returning plain
  // this would hand out the wrong one. IDispatch and IPersist are answered through the interfaces
  // derived from them.
  void* InterfaceFor(REFIID riid) {
    if (riid == IFontDisp::iid || riid == IDispatch::iid) return static_cast<IFontDisp*>(this);
    if (riid == IFont::iid) return static_cast<IFont*>(this);
    if (riid == IPersistStream::iid || riid == IPersist::iid) return static_cast<IPersistStream*>(this);
    return nullptr;
  }
  const com::DispatchTable& DispatchTableFor() const;

  // Each call allocates a new text, which the caller frees.
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocStringLen(m_state.name.data(), static_cast<UINT>(m_state.name.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_Name(BSTR name) override {
    // Only a null name is refused; an empty text that is not null becomes an empty name.
    if (!name) return E_INVALIDARG;
    return Change([&] { m_state.name.assign(name, SysStringLen(name)); });
  }
  HRESULT get_Size(CY* size) override {
    if (!size) return E_POINTER;
    size->int64 = m_state.size;
    return S_OK;
  }
  HRESULT put_Size(CY size) override {
    // The largest size accepted is 4294967295, which is 429496.7295 points.
    if (size.int64 <= 0 || size.int64 > UINT32_MAX) return E_INVALIDARG;  // the stream keeps 32 bits
    return Change([&] { m_state.size = size.int64; });
  }
  // Bold is not stored but derived from the weight: 900 counts as bold, 600 does not. In turn
  // put_Bold replaces the exact weight, so setting bold on a 900 font makes it 700.
  HRESULT get_Bold(BOOL* bold) override { return Get(bold, m_state.weight >= FW_BOLD); }
  HRESULT put_Bold(BOOL bold) override {
    return Change([&] { m_state.weight = static_cast<SHORT>(bold ? FW_BOLD : FW_NORMAL); });
  }
  HRESULT get_Italic(BOOL* italic) override { return Get(italic, m_state.italic); }
  HRESULT put_Italic(BOOL italic) override { return Change([&] { m_state.italic = italic != FALSE; }); }
  HRESULT get_Underline(BOOL* underline) override { return Get(underline, m_state.underline); }
  HRESULT put_Underline(BOOL underline) override { return Change([&] { m_state.underline = underline != FALSE; }); }
  HRESULT get_Strikethrough(BOOL* strike) override { return Get(strike, m_state.strike); }
  HRESULT put_Strikethrough(BOOL strike) override { return Change([&] { m_state.strike = strike != FALSE; }); }
  HRESULT get_Weight(SHORT* weight) override {
    if (!weight) return E_POINTER;
    *weight = m_state.weight;
    return S_OK;
  }
  HRESULT put_Weight(SHORT weight) override {
    if (weight < 0 || weight > 1000) return E_INVALIDARG;
    return Change([&] { m_state.weight = weight; });
  }
  HRESULT get_Charset(SHORT* charset) override {
    if (!charset) return E_POINTER;
    *charset = m_state.charset;
    return S_OK;
  }
  HRESULT put_Charset(SHORT charset) override {
    // LOGFONT keeps the character set in one byte, so a larger value would be cut in get_hFont.
    if (charset < 0 || charset > 255) return E_INVALIDARG;
    return Change([&] { m_state.charset = charset; });
  }
  // The handle remains the object's. The next change or the object's end deletes it, so a caller
  // must neither delete it nor keep it beyond that.
  HRESULT get_hFont(HFONT* font) override {
    if (!font) return E_POINTER;
    if (!m_font) {
      // A negative height asks for the height of the characters rather than of the line cell. For
      // 8 points the sum below is (80000 * 96 + 360000) / 720000 = 11, so lfHeight becomes -11.
      LOGFONT logical{};
      // Points at 96 pixels per inch, rounded half away from zero.
      logical.lfHeight = -static_cast<LONG>((m_state.size * 96 + 72 * kSizeUnit / 2) / (72 * kSizeUnit));
      logical.lfWeight = m_state.weight;
      logical.lfItalic = m_state.italic;
      logical.lfUnderline = m_state.underline;
      logical.lfStrikeOut = m_state.strike;
      logical.lfCharSet = static_cast<BYTE>(m_state.charset);
      // A longer name is cut for the window system only; m_state keeps it whole. The last element
      // stays zero from the initialisation above and ends the text.
      const size_t n = std::min<size_t>(m_state.name.size(), LF_FACESIZE - 1);
      std::copy_n(m_state.name.data(), n, logical.lfFaceName);
      // If creation fails, m_font stays null and the next call tries again.
      m_font = CreateFontIndirect(&logical);
    }
    *font = m_font;
    return m_font ? S_OK : E_FAIL;
  }
  // The copy gets the settings but not the handle, and builds its own font when asked.
  HRESULT Clone(IFont** copy) override {
    return com::CreateComObject<StandardFont>(nullptr, IFont::iid, reinterpret_cast<void**>(copy), m_state);
  }
  // Reads the other font through IFont alone, so it need not be a StandardFont. Bold is not asked
  // for, because the weight already decides it.
  HRESULT IsEqual(IFont* other) override {
    if (!other) return E_POINTER;
    FontState theirs;
    BSTR name = nullptr;
    CY size{};
    BOOL italic = FALSE, underline = FALSE, strike = FALSE;
    if (FAILED(other->get_Name(&name)) || FAILED(other->get_Size(&size)) || FAILED(other->get_Weight(&theirs.weight)) ||
        FAILED(other->get_Charset(&theirs.charset)) || FAILED(other->get_Italic(&italic)) ||
        FAILED(other->get_Underline(&underline)) || FAILED(other->get_Strikethrough(&strike))) {
      // The name may have been fetched before a later getter failed, so it is freed here too;
      // freeing a null text does nothing.
      SysFreeString(name);
      return E_FAIL;
    }
    // A null name from the other font counts as an empty one.
    theirs.name.assign(name ? name : u"", SysStringLen(name));
    SysFreeString(name);
    theirs.size = size.int64;
    theirs.italic = italic, theirs.underline = underline, theirs.strike = strike;
    return theirs == m_state ? S_OK : S_FALSE;
  }
  HRESULT SetRatio(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT QueryTextMetrics(TEXTMETRIC*) override { return E_NOTIMPL; }
  HRESULT AddRefHfont(HFONT) override { return E_NOTIMPL; }
  HRESULT ReleaseHfont(HFONT) override { return E_NOTIMPL; }
  HRESULT SetHdc(HDC) override { return E_NOTIMPL; }

  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_StdFont;
    return S_OK;
  }
  // Reports the font as changed at all times, as no record of changes is kept.
  HRESULT IsDirty() override { return S_OK; }
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override {
    if (!size) return E_POINTER;
    // The 11 fixed bytes plus the longest face the length byte can describe: 266.
    size->QuadPart = 11 + 255;
    return S_OK;
  }

 private:
  // The common path of every change to m_state. Callers check their input first, since the step
  // cannot report a failure. The built font is dropped even when the new value equals the old one.
  template <class Step>
  HRESULT Change(Step step) {
    step();
    DropFont();
    return S_OK;
  }
  static HRESULT Get(BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
  }
  void DropFont() {
    if (m_font) DeleteObject(m_font);
    m_font = nullptr;
  }

  FontState m_state;
  // Null until get_hFont builds it, and again after each change.
  HFONT m_font = nullptr;
};

HRESULT StandardFont::Save(IStream* stream, BOOL) {
  if (!stream) return E_POINTER;
  std::string face = Utf16ToAnsi(m_state.name);
  // The length has one byte in the stream, so the face is cut to 255 bytes after its conversion,
  // counted in bytes rather than characters.
  if (face.size() > 255) face.resize(255);
  uint8_t bytes[11];
  bytes[0] = 1;
  const uint16_t charset = static_cast<uint16_t>(m_state.charset), weight = static_cast<uint16_t>(m_state.weight);
  // Copied rather than assigned through a pointer, because the 16-bit and 32-bit fields do not
  // start at aligned offsets in the array.
  std::memcpy(bytes + 1, &charset, 2);
  bytes[3] = static_cast<uint8_t>((m_state.italic ? kItalic : 0) | (m_state.underline ? kUnderline : 0) |
                                  (m_state.strike ? kStrike : 0));
  std::memcpy(bytes + 4, &weight, 2);
  // Loses nothing: put_Size and OleCreateFontIndirect both refuse sizes above 32 bits.
  const uint32_t size = static_cast<uint32_t>(m_state.size);
  std::memcpy(bytes + 6, &size, 4);
  bytes[10] = static_cast<uint8_t>(face.size());
  // The default font takes 16 bytes in all, 11 here and 5 for "Arial".
  HRESULT hr = WriteExactly(stream, bytes, sizeof bytes);
  if (SUCCEEDED(hr) && !face.empty()) hr = WriteExactly(stream, face.data(), static_cast<ULONG>(face.size()));
  return hr;
}

// Everything is read into locals and applied in a single Change at the end, so a short stream or
// an unknown version leaves the font as it was.
HRESULT StandardFont::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  uint8_t bytes[11];
  HRESULT hr = ReadExactly(stream, bytes, sizeof bytes);
  if (FAILED(hr)) return hr;
  if (bytes[0] != 1) return E_FAIL;  // a layout this object does not know
  // The length comes from one byte, so no more than 255 bytes are allocated.
  std::string face(bytes[10], '\0');
  if (!face.empty()) {
    hr = ReadExactly(stream, face.data(), static_cast<ULONG>(face.size()));
    if (FAILED(hr)) return hr;
  }
  uint16_t charset = 0, weight = 0;
  uint32_t size = 0;
  std::memcpy(&charset, bytes + 1, 2);
  std::memcpy(&weight, bytes + 4, 2);
  std::memcpy(&size, bytes + 6, 4);
  FontState state;
  state.name = AnsiToUtf16(face);
  state.charset = static_cast<SHORT>(charset);
  // The masked bits become true whenever they are nonzero. There is no flag for bold, which
  // follows from the weight.
  state.italic = bytes[3] & kItalic, state.underline = bytes[3] & kUnderline, state.strike = bytes[3] & kStrike;
  state.weight = static_cast<SHORT>(weight);
  state.size = size;
  return Change([&] { m_state = std::move(state); });
}

// The pointer must have been made from a StandardFont pointer; a cast from void* does not adjust
// one that points to an interface inside the object.
StandardFont* Font(void* self) { return static_cast<StandardFont*>(self); }

// A BOOL property of the dispatch interface through the IFont accessors.
template <HRESULT (StandardFont::*Getter)(BOOL*), HRESULT (StandardFont::*Setter)(BOOL)>
HRESULT BoolProperty(void* self, com::DispatchCall& call) {
  // Automation's true is -1 while a BOOL's is 1, so the value is converted in both directions.
  if (call.Kind() == DISPATCH_PROPERTYPUT) return (Font(self)->*Setter)(call.PutValue().boolVal != VARIANT_FALSE);
  BOOL value = FALSE;
  (Font(self)->*Getter)(&value);
  call.Result().vt = VT_BOOL;
  call.Result().boolVal = com::ToVariantBool(value);
  return S_OK;
}

// The same for a SHORT property. The accessors are template arguments, so each pair yields a plain
// function the table can point to, and a range error from the setter reaches the automation
// caller.
template <HRESULT (StandardFont::*Getter)(SHORT*), HRESULT (StandardFont::*Setter)(SHORT)>
HRESULT ShortProperty(void* self, com::DispatchCall& call) {
  if (call.Kind() == DISPATCH_PROPERTYPUT) return (Font(self)->*Setter)(call.PutValue().iVal);
  SHORT value = 0;
  (Font(self)->*Getter)(&value);
  call.Result().vt = VT_I2;
  call.Result().iVal = value;
  return S_OK;
}

// The table is built on the first call and shared by all fonts; the object arrives as self in each
// call. Scripts and stored code may use the ids directly, so they have to stay.
const com::DispatchTable& StandardFont::DispatchTableFor() const {
  constexpr WORD kGetPut = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;
  static const com::DispatchMember members[] = {
      {.name = u"Name", .id = 0, .kinds = kGetPut, .result = VT_BSTR,
       .call = [](void* self, com::DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) return Font(self)->put_Name(call.PutValue().bstrVal);
         call.Result().vt = VT_BSTR;
         return Font(self)->get_Name(&call.Result().bstrVal);
       }},
      // The size in points, as a number here (the dispatcher has no currency type).
      {.name = u"Size", .id = 2, .kinds = kGetPut, .result = VT_R8,
       .call = [](void* self, com::DispatchCall& call) {
         if (call.Kind() == DISPATCH_PROPERTYPUT) {
           const double points = call.PutValue().dblVal;
           // Written as a negated range so that a NaN, for which each comparison is false, is
           // refused as well. The upper limit keeps the product at 4294960000, within what
           // put_Size accepts.
           if (!(points > 0 && points <= 429496.0)) return E_INVALIDARG;
           CY size{};
           // The half rounds to the nearest unit: a product that lands just below 81000 still
           // becomes 81000 instead of 80999.
           size.int64 = static_cast<int64_t>(points * kSizeUnit + 0.5);
           return Font(self)->put_Size(size);
         }
         CY size{};
         Font(self)->get_Size(&size);
         call.Result().vt = VT_R8;
         call.Result().dblVal = static_cast<double>(size.int64) / kSizeUnit;
         return S_OK;
       }},
      {.name = u"Bold", .id = 3, .kinds = kGetPut, .result = VT_BOOL,
       .call = BoolProperty<&StandardFont::get_Bold, &StandardFont::put_Bold>},
      {.name = u"Italic", .id = 4, .kinds = kGetPut, .result = VT_BOOL,
       .call = BoolProperty<&StandardFont::get_Italic, &StandardFont::put_Italic>},
      {.name = u"Underline", .id = 5, .kinds = kGetPut, .result = VT_BOOL,
       .call = BoolProperty<&StandardFont::get_Underline, &StandardFont::put_Underline>},
      {.name = u"Strikethrough", .id = 6, .kinds = kGetPut, .result = VT_BOOL,
       .call = BoolProperty<&StandardFont::get_Strikethrough, &StandardFont::put_Strikethrough>},
      {.name = u"Weight", .id = 7, .kinds = kGetPut, .result = VT_I2,
       .call = ShortProperty<&StandardFont::get_Weight, &StandardFont::put_Weight>},
      {.name = u"Charset", .id = 8, .kinds = kGetPut, .result = VT_I2,
       .call = ShortProperty<&StandardFont::get_Charset, &StandardFont::put_Charset>},
  };
  static const com::DispatchTable table{members};
  return table;
}

}  // namespace

HRESULT CreateStandardFont(REFIID riid, void** font) {
  return com::CreateComObject<StandardFont>(nullptr, riid, font);
}

}  // namespace marvek::control

inline namespace marvek_platform {

// The output is cleared before the other arguments are checked, so a refused description leaves a
// null pointer. The size has the same limits as in put_Size.
HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID riid, void** font) {
  if (!font) return E_POINTER;
  *font = nullptr;
  if (!description || description->cySize.int64 <= 0 || description->cySize.int64 > UINT32_MAX) return E_INVALIDARG;
  marvek::control::FontState state;
  // Without a name the default face, Arial, remains.
  if (description->lpstrName) state.name = description->lpstrName;
  state.size = description->cySize.int64;
  state.weight = description->sWeight;
  state.charset = description->sCharset;
  // Any nonzero BOOL counts as true, so the settings compare equal however the caller wrote it.
  state.italic = description->fItalic, state.underline = description->fUnderline;
  state.strike = description->fStrikethrough;
  return marvek::com::CreateComObject<marvek::control::StandardFont>(nullptr, riid, font, std::move(state));
}

}  // inline namespace marvek_platform
