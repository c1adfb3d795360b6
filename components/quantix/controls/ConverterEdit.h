#pragma once
// The edit controls as objects: eleven classes of one design that differ in their identifiers and
// in the converter they aggregate. Each answers its dual interface (the seven stock properties),
// the property-change protocol on its IPropertyNotifySink point (its events interface has no
// point), persistence of its property map (version 0x0300; LongitudeEdit keeps Font last), and
// the converter interface of its kind, handed to the aggregated converter.

#include <vector>

#include "components/quantix/module/Module.h"
#include "platform/com/Dispatch.h"
#include "platform/control/Colors.h"
#include "platform/control/ConnectionPoints.h"
#include "platform/control/Persistence.h"
#include "platform/control/StandardFont.h"

namespace quantix {

struct EditKind {
  const char16_t* name;  // "AngleEdit": ProgID "Corvane.Converter.AngleEdit"
  CLSID clsid;
  IID dualIid;
  IID eventsIid;
  InstanceCreator createConverter;
  IID converterIid;
  bool fontLast;  // the property map with Font at its end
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

class ConverterEdit : public marvek::com::DispatchFromTable<ConverterEdit, IConverterEdit>,
                      public marvek::control::ConnectionPointContainer,
                      public marvek::control::PersistPropertyMap<ConverterEdit>,
                      public ISupportErrorInfo,
                      public ISpecifyPropertyPages {
 public:
  explicit ConverterEdit(const EditKind& kind);
  ~ConverterEdit();

  void* InterfaceFor(REFIID riid);
  const marvek::com::DispatchTable& DispatchTableFor() const;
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

  // The extent in HIMETRIC (0.01 mm), persisted raw.
  DWORD extentWidth = 5080;
  DWORD extentHeight = 5080;

 private:
  friend HRESULT CreateConverterEdit(const EditKind& kind, IUnknown* outer, REFIID riid, void** object);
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
};

// A control of `kind`: plain, or aggregated in `outer` (then `riid` must be IUnknown). Its
// converter is created aggregated in the control's controlling unknown; a failure there is
// returned unchanged and nothing is left behind.
HRESULT CreateConverterEdit(const EditKind& kind, IUnknown* outer, REFIID riid, void** object);

}  // namespace quantix
