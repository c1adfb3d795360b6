#pragma once
// The edit controls: eleven classes of one design that differ in their identifiers and in the
// converter they aggregate. Each answers its dual interface (the seven stock properties, with
// type information of version 3.0), the property-change protocol on its IPropertyNotifySink
// point (its events interface has no point), persistence of its property map (version 0x0300;
// LongitudeEdit keeps Font last), and the converter interface of its kind, handed to the
// aggregated converter.
//
// Activated in place, the control's window holds one edit field (a superclass of "Edit",
// "ATL:Edit") covering it: made from `Caption` normalised by the converter, parsed when it loses
// the focus (`Valid` the verdict, a valid text rewritten in the converter's form), coloured by
// ForeColor and BackColor.

#include <vector>

#include "components/quantix/module/Module.h"
#include "platform/com/Dispatch.h"
#include "platform/com/TypeInfo.h"
#include "platform/control/Colors.h"
#include "platform/control/ConnectionPoints.h"
#include "platform/control/Persistence.h"
#include "platform/control/StandardFont.h"
#include "platform/control/WindowedControl.h"

namespace quantix {

// The converter's methods the window calls, on the kind's converter interface (each kind places
// them differently in its interface, so they are called through these).
struct ConverterCalls {
  HRESULT (*loadRegionalSettings)(void* converter, LONG locale);
  HRESULT (*parse)(void* converter, BSTR text, double* value, VARIANT_BOOL* success);
  HRESULT (*format)(void* converter, double value, BSTR* text);
};

struct EditKind {
  const char16_t* name;  // "AngleEdit": ProgID "Corvane.Converter.AngleEdit"
  CLSID clsid;
  IID dualIid;
  IID eventsIid;
  InstanceCreator createConverter;
  IID converterIid;
  bool fontLast;  // the property map with Font at its end
  ConverterCalls calls;
  int toolboxBitmap;  // the number of its 16 x 16 toolbox picture
};

// The eleven controls in the order of their table.
const std::vector<EditKind>& EditKinds();
const EditKind* FindEditKind(const CLSID& clsid);

// The dual interface every control has, in vtable order.
struct IConverterEdit : IDispatch {
  virtual HRESULT put_BackColor(OLE_COLOR value) = 0;
  virtual HRESULT get_BackColor(OLE_COLOR* value) = 0;
  virtual HRESULT putref_Font(IFontDisp* value) = 0;
  virtual HRESULT put_Font(IFontDisp* value) = 0;
  virtual HRESULT get_Font(IFontDisp** value) = 0;
  virtual HRESULT put_ForeColor(OLE_COLOR value) = 0;
  virtual HRESULT get_ForeColor(OLE_COLOR* value) = 0;
  virtual HRESULT put_Enabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Enabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Caption(BSTR value) = 0;
  virtual HRESULT get_Caption(BSTR* value) = 0;
  virtual HRESULT put_BorderVisible(VARIANT_BOOL value) = 0;
  virtual HRESULT get_BorderVisible(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Valid(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Valid(VARIANT_BOOL* value) = 0;

 protected:
  ~IConverterEdit() = default;
};

// The edit field's routines, each under both of its names: an arrow key-down is the field's
// (1, and `handled` set; anything else 0, `handled` untouched); the field sized to the
// rectangle at (0, 0); the field's colours set in `dc` (a colour that does not translate falls
// back to the system window-text or window colour) and a new brush of the background.
int IsArrowKeyDown(const MSG* message, int* result, BOOL* handled);
BOOL MoveToRectSize(const RECT& rect, HWND window);
HBRUSH MakeColorBrush(HDC dc, OLE_COLOR fore, OLE_COLOR back);
inline int PreTranslateEditKey(const MSG* message, int* result, BOOL* handled) {
  return IsArrowKeyDown(message, result, handled);
}
inline BOOL SizeEditToRect(const RECT& rect, HWND window) { return MoveToRectSize(rect, window); }
inline HBRUSH SetEditColors(HDC dc, OLE_COLOR fore, OLE_COLOR back) { return MakeColorBrush(dc, fore, back); }

class ConverterEdit : public marvek::com::DispatchFromTable<ConverterEdit, IConverterEdit>,
                      public marvek::control::WindowedControl,
                      public marvek::control::PersistPropertyMap<ConverterEdit>,
                      public ISupportErrorInfo,
                      public marvek::control::ConnectionPointContainer,
                      public ISpecifyPropertyPages,
                      public marvek::com::ProvideClassInfoFromTable<ConverterEdit> {
 public:
  explicit ConverterEdit(const EditKind& kind);
  ~ConverterEdit() override;

  void* InterfaceFor(REFIID riid);
  const marvek::com::DispatchTable& DispatchTableFor() const;
  const marvek::com::InterfaceTypeInfo& TypeInfoFor() const;
  const marvek::com::CoclassTypeInfo& ClassTypeInfoFor() const;
  const marvek::control::PropertyMap& Map() const;
  const CLSID& ClassId() const { return m_kind.clsid; }
  IDispatch* MapDispatch() { return static_cast<IConverterEdit*>(this); }

  HRESULT put_BackColor(OLE_COLOR value) override;
  HRESULT get_BackColor(OLE_COLOR* value) override;
  HRESULT putref_Font(IFontDisp* value) override;
  HRESULT put_Font(IFontDisp* value) override;
  HRESULT get_Font(IFontDisp** value) override;
  HRESULT put_ForeColor(OLE_COLOR value) override;
  HRESULT get_ForeColor(OLE_COLOR* value) override;
  HRESULT put_Enabled(VARIANT_BOOL value) override;
  HRESULT get_Enabled(VARIANT_BOOL* value) override;
  HRESULT put_Caption(BSTR value) override;
  HRESULT get_Caption(BSTR* value) override;
  HRESULT put_BorderVisible(VARIANT_BOOL value) override;
  HRESULT get_BorderVisible(VARIANT_BOOL* value) override;
  HRESULT put_Valid(VARIANT_BOOL value) override;
  HRESULT get_Valid(VARIANT_BOOL* value) override;

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;
  // The stock colour page, then the stock font page.
  HRESULT GetPages(CAUUID* pages) override;

  HRESULT SetObjectRects(const RECT* position, const RECT* clip) override;

  // The edit field, while the window exists.
  HWND EditWindow() const { return m_edit.Window(); }
  // Brushes made for the field's colours so far (one kept per colour pair).
  int BrushesMade() const { return m_brushesMade; }

 protected:
  const CLSID& ControlClassId() const override { return m_kind.clsid; }
  bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, int map) override;
  HRESULT OnTranslateAccelerator(MSG* message) override;
  HRESULT ShowStockPropertyFrame(HWND parent) override { return ShowFrameOver(parent, MapDispatch(), Map()); }

 private:
  friend HRESULT CreateConverterEdit(const EditKind& kind, IUnknown* outer, REFIID riid, void** object);
// The class-table entry of a kind's control (one of EditKinds()).
ClassEntry EditControlEntry(const EditKind& kind);
  // The property-change protocol: a refusing sink leaves everything as it is (S_FALSE).
  template <class Store>
  HRESULT Change(DISPID id, Store store) {
    if (!marvek::control::RequestEdit(m_notify, id)) return S_FALSE;
    store();
    SetDirty(true);
    marvek::control::Changed(m_notify, id);
    return S_OK;
  }
  void StoreFont(IFontDisp* font);
  LRESULT OnCreate(HWND window);
  void OnEditKillFocus(HWND focusGoesTo);
  void OnSetFocus();
  HBRUSH OnCtlColorEdit(HDC dc);
  // The kind's converter interface (a reference the caller releases), or null.
  void* ConverterInterface();

  const EditKind& m_kind;
  marvek::control::ConnectionPoint m_notify{*this, IPropertyNotifySink::iid};
  IUnknown* m_converter = nullptr;  // the aggregated converter's own IUnknown
  OLE_COLOR m_backColor = 0x80000005;  // the system window colour
  OLE_COLOR m_foreColor = 0x80000008;  // the system window-text colour
  LONG m_borderVisible = 1;
  LONG m_enabled = 1;
  LONG m_valid = 0;
  BSTR m_caption = nullptr;
  IFontDisp* m_font = nullptr;
  marvek::control::ContainedWindow m_edit{u"Edit", *this, 1};
  HBRUSH m_brush = nullptr;
  OLE_COLOR m_brushFore = 0;
  OLE_COLOR m_brushBack = 0;
  int m_brushesMade = 0;
};

// A control of `kind`: plain, or aggregated in `outer` (then `riid` must be IUnknown). Its
// converter is created aggregated in the control's controlling unknown; a failure there is
// returned unchanged and nothing is left behind.
HRESULT CreateConverterEdit(const EditKind& kind, IUnknown* outer, REFIID riid, void** object);
// The class-table entry of a kind's control (one of EditKinds()).
ClassEntry EditControlEntry(const EditKind& kind);

}  // namespace quantix
