/*
 * Lets the user edit an object's stock colours and font in one modal dialog and writes the result
 * back through IDispatch. The frame's constructor reads the current values, and the dialog then
 * works on its own copies: colours in `m_colours`, the font as text in its fields. Nothing is put
 * to the object before OnOK has accepted the shown colour and the size, so cancelling leaves the
 * object as it was.
 */
#include "platform/control/PropertyFrame.h"

#include <cstdio>
#include <cwchar>
#include <optional>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/control/Colors.h"
#include "platform/control/StandardFont.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/Dialog.h"

namespace marvek::control {
namespace {

constexpr unsigned kColourRefused = 54007;
constexpr unsigned kSizeRefused = 54008;

struct ColourProperty {
  std::u16string name;
  DISPID id;
  OLE_COLOR value;
  bool changed = false;
};

// Eight digits with leading zeros: 255 gives "0x000000FF". That is 10 characters and the
// terminator, which fits the buffer.
std::u16string HexText(OLE_COLOR value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Up to eight hexadecimal digits, with or without "0x"; nothing else.
std::optional<OLE_COLOR> ParseColour(std::u16string text) {
  // A bare "0x" is too short to be stripped and then fails at the 'x'. "0x1F" becomes "1F", which
  // is 1 * 16 + 15 = 31.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text = text.substr(2);
  // Eight digits are exactly 32 bits, so the sum below cannot overflow.
  if (text.empty() || text.size() > 8) return std::nullopt;
  OLE_COLOR value = 0;
  for (char16_t c : text) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<OLE_COLOR>(digit);
  }
  return value;
}

// A size in points above 0 with at most four decimals, as a font's currency value holds.
std::optional<double> ParseSize(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) {
    // Refused before the cast to char, which could otherwise turn a foreign character into a
    // digit.
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  char* end = nullptr;
  const double value = std::strtod(narrow.c_str(), &end);
  // Text left after the number, as in "12pt", is refused. `!(value > 0)` is also true for NaN, and
  // the upper limit stops infinity and keeps the later multiplication by 10000 well inside 64
  // bits.
  if (narrow.empty() || *end != 0 || !(value > 0) || value > 1e6) return std::nullopt;
  return value;
}

class StockPropertyFrame : public CDialog {
 public:
  StockPropertyFrame(IDispatch* object, const PropertyMap& map, std::u16string caption, CWnd* owner)
      : CDialog(kPropertyFrameDialog, owner), m_object(object), m_caption(std::move(caption)) {
    for (const PropertyMapEntry& entry : map.entries) {
      if (entry.page && *entry.page == CLSID_StockColorPage && !entry.Raw()) {
        VARIANT value{};
        if (SUCCEEDED(com::InvokeByDispid(object, entry.id, DISPATCH_PROPERTYGET, {}, &value)))
          m_colours.push_back({entry.name, entry.id, static_cast<OLE_COLOR>(value.lVal)});
        VariantClear(&value);
      }
      // One font is edited: if several entries name the font page, the last one counts.
      if (entry.page && *entry.page == CLSID_StockFontPage) m_fontId = entry.id;
    }
    if (m_fontId) {
      VARIANT font{};
      if (SUCCEEDED(com::InvokeByDispid(object, *m_fontId, DISPATCH_PROPERTYGET, {}, &font)) && font.vt == VT_DISPATCH &&
          font.pdispVal)
        font.pdispVal->QueryInterface(IFont::iid, m_font.PutVoid());
      // m_font got its own reference from QueryInterface, so the one in the variant can go.
      VariantClear(&font);
    }
  }

  // A font property whose value could not be read still counts; its fields are then disabled and
  // OnOK passes over the font.
  bool HasPages() const { return !m_colours.empty() || m_fontId.has_value(); }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (!m_caption.empty()) ::SetWindowText(m_hWnd, m_caption.c_str());
    HWND list = ::GetDlgItem(m_hWnd, kFrameColourList);
    // The position in the list is later used as the index into m_colours, so the list box has to
    // keep the order of insertion and must not sort.
    for (const ColourProperty& colour : m_colours) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour.name.c_str()));
    ::EnableWindow(list, !m_colours.empty());
    ::EnableWindow(::GetDlgItem(m_hWnd, kFrameColourValue), !m_colours.empty());
    if (!m_colours.empty()) {
      ::SendMessage(list, LB_SETCURSEL, 0, 0);
      // LB_SETCURSEL sends no LBN_SELCHANGE, so the value field has to be filled here.
      ShowColour(0);
    }
    if (m_font) {
      BSTR name = nullptr;
      m_font->get_Name(&name);
      ::SetWindowText(::GetDlgItem(m_hWnd, kFrameFontFace), name ? name : u"");
      SysFreeString(name);
      CY size{};
      m_font->get_Size(&size);
      char text[32];
      // A currency value counts ten-thousandths: 97500 is shown as 9.75.
      std::snprintf(text, sizeof text, "%g", static_cast<double>(size.int64) / 10000.0);
      const std::u16string wide(text, text + std::char_traits<char>::length(text));
      ::SetWindowText(::GetDlgItem(m_hWnd, kFrameFontSize), wide.c_str());
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, kFrameFontFace), m_font ? TRUE : FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kFrameFontSize), m_font ? TRUE : FALSE);
    return TRUE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kFrameColourList && HIWORD(wParam) == LBN_SELCHANGE) {
      // The value shown so far is kept first; a refused one keeps the selection where it was.
      if (!KeepColour()) {
        ::SendMessage(::GetDlgItem(m_hWnd, kFrameColourList), LB_SETCURSEL, static_cast<WPARAM>(m_shown), 0);
        return TRUE;
      }
      // Until this call m_shown is still the previous entry, which KeepColour relied on to store
      // the text in the right place.
      ShowColour(static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, kFrameColourList), LB_GETCURSEL, 0, 0)));
      return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
  }

  void OnOK() override {
    // The last colour typed has not been stored yet, because otherwise only a change of selection
    // does that.
    if (!KeepColour()) return;
    // The size is checked before the first put, so a refused one keeps the dialog open with the
    // object untouched.
    std::optional<double> size;
    if (m_font) {
      size = ParseSize(Text(kFrameFontSize));
      if (!size) {
        ShowMessageById(static_cast<int>(kSizeRefused));
        ::SetFocus(::GetDlgItem(m_hWnd, kFrameFontSize));
        return;
      }
    }
    for (const ColourProperty& colour : m_colours) {
      if (!colour.changed) continue;
      VARIANT value{};
      value.vt = VT_I4;
      // The cast keeps the bits: 0x80000005 goes out as a negative number and is the same colour
      // to the receiver.
      value.lVal = static_cast<LONG>(colour.value);
      com::InvokeByDispid(m_object, colour.id, DISPATCH_PROPERTYPUT, {&value, 1}, nullptr);
    }
    if (m_font) ApplyFont(*size);
    EndDialog(IDOK);
  }

 private:
  std::u16string Text(int id) const {
    char16_t text[260] = {};
    ::GetWindowText(::GetDlgItem(m_hWnd, id), text, 260);
    return text;
  }

  void ShowColour(int index) {
    if (index < 0 || index >= static_cast<int>(m_colours.size())) return;
    m_shown = index;
    ::SetWindowText(::GetDlgItem(m_hWnd, kFrameColourValue), HexText(m_colours[static_cast<size_t>(index)].value).c_str());
  }

  // The shown colour's text taken: false (and a message) when it is not a colour.
  bool KeepColour() {
    if (m_colours.empty() || m_shown < 0) return true;
    const std::optional<OLE_COLOR> value = ParseColour(Text(kFrameColourValue));
    if (!value) {
      ShowMessageById(static_cast<int>(kColourRefused));
      ::SetFocus(::GetDlgItem(m_hWnd, kFrameColourValue));
      return false;
    }
    ColourProperty& colour = m_colours[static_cast<size_t>(m_shown)];
    // Retyping the same value sets no mark. Once set, the mark stays, even if the first value is
    // typed in again.
    if (*value != colour.value) {
      colour.value = *value;
      colour.changed = true;
    }
    return true;
  }

  // A copy of the font with the new face and size, put as the object's Font.
  void ApplyFont(double points) {
    com::ComPtr<IFont> copy;
    // The edits go to a clone, so the font the object is using does not change before the put.
    if (FAILED(m_font->Clone(copy.Put()))) return;
    const std::u16string face = Text(kFrameFontFace);
    BSTR name = SysAllocString(face.c_str());
    copy->put_Name(name);
    SysFreeString(name);
    CY size{};
    // The cast cuts off decimals, so adding 0.5 rounds to the nearest unit: 8.25 points become
    // 82500.
    size.int64 = static_cast<int64_t>(points * 10000.0 + 0.5);
    copy->put_Size(size);
    if (copy->IsEqual(m_font.Get()) == S_OK) return;  // nothing changed: no put
    com::ComPtr<IDispatch> dispatch;
    copy->QueryInterface(IDispatch::iid, dispatch.PutVoid());
    VARIANT value{};
    value.vt = VT_DISPATCH;
    // Lent to the variant without a reference, so there is no VariantClear here; `dispatch`
    // releases it.
    value.pdispVal = dispatch.Get();
    com::InvokeByDispid(m_object, *m_fontId, DISPATCH_PROPERTYPUT, {&value, 1}, nullptr);
  }

  // Not counted: the caller keeps the object alive until the dialog has closed.
  IDispatch* m_object;
  std::u16string m_caption;
  std::vector<ColourProperty> m_colours;
  std::optional<DISPID> m_fontId;
  com::ComPtr<IFont> m_font;
  // Index into m_colours of the entry in the value field; -1 while there is none.
  int m_shown = -1;
};

}  // namespace

// Gives -1 without showing anything when there is no object or no stock colour or font to edit;
// otherwise the dialog's result, IDOK after a successful OK.
int ShowStockPropertyFrame(HWND owner, IDispatch* object, const PropertyMap& map, const std::u16string& caption) {
  if (!object) return -1;
  CWnd* parent = owner ? CWnd::FromHandle(owner) : nullptr;
  StockPropertyFrame frame(object, map, caption, parent);
  if (!frame.HasPages()) return -1;
  return static_cast<int>(frame.DoModal());
}

}  // namespace marvek::control
