#pragma once
// CGlobeView, the globe control's object: the properties of IGlobeView and IGlobeView2 with
// their defaults, checks and the flags their puts set on the picture (components/orbview/globe),
// the overlay methods, IDispatch by member id with type information, and the control: its window
// (made at in-place activation) painting the globe and firing Paint, input turned into the
// DGlobeEvents of its connection point, the ambient back colour, and persistence of its
// 18-property map. Apartment-threaded: no locks.

#include <memory>

#include "components/orbview/control/DispatchEvents.h"
#include "components/orbview/control/GlobeInput.h"
#include "components/orbview/control/GlobeInterfaces.h"
#include "components/orbview/globe/Globe.h"
#include "platform/com/Dispatch.h"
#include "platform/com/TypeInfo.h"
#include "platform/control/ConnectionPoints.h"
#include "platform/control/Persistence.h"
#include "platform/control/WindowedControl.h"

namespace marvek::orbview {

class CGlobeView : public com::DispatchFromTable<CGlobeView, IGlobeView2>,
                   public com::ProvideClassInfoFromTable<CGlobeView>,
                   public control::ConnectionPointContainer,
                   public control::PersistPropertyMap<CGlobeView>,
                   public control::WindowedControl,
                   public ISupportErrorInfo {
 public:
  CGlobeView();
  ~CGlobeView() override;

  void* InterfaceFor(REFIID iid);
  const com::DispatchTable& DispatchTableFor() const;
  static const com::InterfaceTypeInfo& TypeInfoFor();
  static const com::CoclassTypeInfo& ClassTypeInfoFor();
  static const control::PropertyMap& Map();
  static const CLSID& ClassId() { return CLSID_GlobeView; }
  IDispatch* MapDispatch() { return static_cast<IGlobeView2*>(this); }
  // InitNew and a stream's Load only once (E_UNEXPECTED after); a property bag loads any time.
  HRESULT BeginInitNew();
  HRESULT BeginLoad();
  HRESULT BeginLoadPropertyBag() { return S_OK; }
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // Sets the stored properties to their defaults (not the Show properties or the flags).
  void ResetDefaults();
  Globe& Picture() { return *m_globe; }
  HCURSOR Cursor() const { return m_cursor; }

  HRESULT put_BackColor(OLE_COLOR clr) override;
  HRESULT get_BackColor(OLE_COLOR* pclr) override;
  HRESULT put_BackStyle(LONG style) override;
  HRESULT get_BackStyle(LONG* pstyle) override;
  HRESULT put_DrawWidth(LONG width) override;
  HRESULT get_DrawWidth(LONG* pwidth) override;
  HRESULT putref_Font(IDispatch* pFont) override;
  HRESULT put_Font(IDispatch* pFont) override;
  HRESULT get_Font(IDispatch** ppFont) override;
  HRESULT put_ForeColor(OLE_COLOR clr) override;
  HRESULT get_ForeColor(OLE_COLOR* pclr) override;
  HRESULT put_Enabled(VARIANT_BOOL vbool) override;
  HRESULT get_Enabled(VARIANT_BOOL* pbool) override;
  HRESULT get_Window(LONG* phwnd) override;
  HRESULT put_TabStop(VARIANT_BOOL vbool) override;
  HRESULT get_TabStop(VARIANT_BOOL* pbool) override;
  HRESULT put_BorderVisible(VARIANT_BOOL vbool) override;
  HRESULT get_BorderVisible(VARIANT_BOOL* pbool) override;
  HRESULT put_Appearance(LONG appearance) override;
  HRESULT get_Appearance(LONG* pappearance) override;
  HRESULT put_MousePointer(LONG pointer) override;
  HRESULT get_MousePointer(LONG* ppointer) override;
  HRESULT putref_MouseIcon(IDispatch* pMouseIcon) override;
  HRESULT put_MouseIcon(IDispatch* pMouseIcon) override;
  HRESULT get_MouseIcon(IDispatch** ppMouseIcon) override;
  HRESULT get_CentralLatitude(double* pVal) override;
  HRESULT put_CentralLatitude(double newVal) override;
  HRESULT get_CentralLongitude(double* pVal) override;
  HRESULT put_CentralLongitude(double newVal) override;
  HRESULT get_ZoomFactor(double* pVal) override;
  HRESULT put_ZoomFactor(double newVal) override;
  HRESULT get_WaterColor(OLE_COLOR* pVal) override;
  HRESULT put_WaterColor(OLE_COLOR newVal) override;
  HRESULT get_LandColor(OLE_COLOR* pVal) override;
  HRESULT put_LandColor(OLE_COLOR newVal) override;
  HRESULT get_GridColor(OLE_COLOR* pVal) override;
  HRESULT put_GridColor(OLE_COLOR newVal) override;
  HRESULT DrawGeodesicLine(double Latitude1, double Longitude1, double Latitude2, double Longitude2) override;
  HRESULT DrawMeridianLine(double Latitude1, double Longitude1, double Latitude2) override;
  HRESULT DrawParallelLine(double Latitude1, double Longitude1, double Longitude2) override;
  HRESULT DrawAreaRectangle(double Latitude1, double Longitude1, double Latitude2, double Longitude2) override;
  HRESULT Repaint() override;
  HRESULT ZoomToAreaRectangle(double Latitude1, double Longitude1, double Latitude2, double Longitude2) override;
  HRESULT get_hDC(LONG* pVal) override;
  HRESULT DrawText(BSTR Text, double Latitude, double Longitude) override;
  HRESULT get_Alignment(LONG* pVal) override;
  HRESULT put_Alignment(LONG newVal) override;
  HRESULT get_ShowRivers(LONG* pVal) override;
  HRESULT put_ShowRivers(LONG newVal) override;
  HRESULT get_ShowNationalBorders(LONG* pVal) override;
  HRESULT put_ShowNationalBorders(LONG newVal) override;
  HRESULT get_ShowStateBorders(LONG* pVal) override;
  HRESULT put_ShowStateBorders(LONG newVal) override;
  HRESULT get_NationalBorderColor(OLE_COLOR* pVal) override;
  HRESULT put_NationalBorderColor(OLE_COLOR newVal) override;
  HRESULT get_StateBorderColor(OLE_COLOR* pVal) override;
  HRESULT put_StateBorderColor(OLE_COLOR newVal) override;

 protected:
  const CLSID& ControlClassId() const override { return CLSID_GlobeView; }
  const IID* EventsInterface() const override { return &DIID_DGlobeEvents; }
  DWORD ControlWindowStyle() const override;
  DWORD ControlWindowExStyle() const override;
  bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, int map) override;
  void OnDraw(HDC dc, const RECT& bounds) override;
  void OnAmbientChanged(DISPID id) override;
  void OnWindowChanged(bool made) override;
  HRESULT ShowStockPropertyFrame(HWND parent) override { return ShowFrameOver(parent, MapDispatch(), Map()); }

 private:
  void RequestRepaint();
  // The stock steps of an object property: asked first, stored, marked, told, repainted.
  HRESULT PutObject(DISPID id, IDispatch*& slot, IDispatch* value);
  static HRESULT GetObject(IDispatch* slot, IDispatch** out);
  void RequestFocus(bool take);
  // The container's ambient back colour, when it gives one.
  bool AmbientBackColor(OLE_COLOR& colour) const;

  std::unique_ptr<Globe> m_globe;
  LONG m_backStyle = orbOpaque;
  bool m_enabled = true, m_tabStop = true, m_borderVisible = true;
  LONG m_mousePointer = orbDefault;
  HCURSOR m_cursor = nullptr;  // none until MousePointer is first put
  IDispatch* m_font = nullptr;
  IDispatch* m_mouseIcon = nullptr;
  bool m_initialised = false;
  control::ConnectionPoint m_events{*this, DIID_DGlobeEvents};
  control::ConnectionPoint m_notify{*this, IPropertyNotifySink::iid};
  DispatchGlobeEvents m_eventSource;
  GlobeInput m_input;
};

// Creates a GlobeView object (aggregated when `outer` is given) and answers `riid`.
HRESULT CreateGlobeView(IUnknown* outer, REFIID riid, void** object);

}  // namespace marvek::orbview
