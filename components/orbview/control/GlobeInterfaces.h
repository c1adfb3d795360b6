/*
 * Declares the binary contract between the globe control and its clients: the GUIDs, the
 * enumeration values and two dual interfaces. Clients can call through the vtable or, since both
 * interfaces derive from IDispatch, by member id. IGlobeView2 only appends to IGlobeView, so one
 * object pointer serves both. The order and signatures of the virtual methods must stay as they
 * are, because compiled clients call by slot.
 */
#pragma once
// The globe control's interfaces in their vtable order, its identifiers and enumerations.

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"

namespace marvek::orbview {

inline constexpr GUID LIBID_GLOBELib = MakeGuid("47C45D43-F5EB-11D1-8683-00104B2DC064");
inline constexpr CLSID CLSID_GlobeView = MakeGuid("E83375B1-EF75-11D1-8681-00104B2DC064");
// The event interface has an id but no struct here: its events are raised through
// IDispatch::Invoke on the sinks.
inline constexpr GUID DIID_DGlobeEvents = MakeGuid("F3BEAED1-F5F2-11D1-8683-00104B2DC064");

// The properties carry these values as LONG, so a caller can pass any number; the setters check
// the range themselves.
enum BackStyleConstants { orbTransparent = 0, orbOpaque = 1 };
enum AppearanceConstants { orbFlat = 0, orb3D = 1 };
// The values run from 0 to 15 and then jump to 99, so a range check has to admit orbCustom
// separately.
enum MousePointerConstants {
  orbDefault = 0, orbArrow = 1, orbCross = 2, orbIbeam = 3, orbIcon = 4, orbSize = 5, orbSizeNESW = 6,
  orbSizeNS = 7, orbSizeNWSE = 8, orbSizeWE = 9, orbUpArrow = 10, orbHourglass = 11, orbNoDrop = 12,
  orbArrowHourglass = 13, orbQuestion = 14, orbSizeAll = 15, orbCustom = 99,
};
enum AlignmentConstants { orbLeftJustify = 0, orbRightJustify = 1, orbCenter = 2 };

using OLE_COLOR = std::uint32_t;

// Results come back through the pointer argument, and the HRESULT tells success. A method inserted
// or moved here would shift the slots after it, including those of IGlobeView2.
struct IGlobeView : IDispatch {
  static constexpr IID iid = MakeGuid("47C45D50-F5EB-11D1-8683-00104B2DC064");
  virtual HRESULT put_BackColor(OLE_COLOR clr) = 0;
  virtual HRESULT get_BackColor(OLE_COLOR* pclr) = 0;
  virtual HRESULT put_BackStyle(LONG style) = 0;
  virtual HRESULT get_BackStyle(LONG* pstyle) = 0;
  virtual HRESULT put_DrawWidth(LONG width) = 0;
  virtual HRESULT get_DrawWidth(LONG* pwidth) = 0;
  // The two setters differ in ownership: putref_ keeps the caller's own object, put_ keeps a copy
  // where one can be made. The same holds for MouseIcon.
  virtual HRESULT putref_Font(IDispatch* pFont) = 0;
  virtual HRESULT put_Font(IDispatch* pFont) = 0;
  virtual HRESULT get_Font(IDispatch** ppFont) = 0;
  virtual HRESULT put_ForeColor(OLE_COLOR clr) = 0;
  virtual HRESULT get_ForeColor(OLE_COLOR* pclr) = 0;
  virtual HRESULT put_Enabled(VARIANT_BOOL vbool) = 0;
  virtual HRESULT get_Enabled(VARIANT_BOOL* pbool) = 0;
  // Window and device context handles travel as 32-bit LONG values.
  virtual HRESULT get_Window(LONG* phwnd) = 0;
  virtual HRESULT put_TabStop(VARIANT_BOOL vbool) = 0;
  virtual HRESULT get_TabStop(VARIANT_BOOL* pbool) = 0;
  virtual HRESULT put_BorderVisible(VARIANT_BOOL vbool) = 0;
  virtual HRESULT get_BorderVisible(VARIANT_BOOL* pbool) = 0;
  virtual HRESULT put_Appearance(LONG appearance) = 0;
  virtual HRESULT get_Appearance(LONG* pappearance) = 0;
  virtual HRESULT put_MousePointer(LONG pointer) = 0;
  virtual HRESULT get_MousePointer(LONG* ppointer) = 0;
  virtual HRESULT putref_MouseIcon(IDispatch* pMouseIcon) = 0;
  virtual HRESULT put_MouseIcon(IDispatch* pMouseIcon) = 0;
  virtual HRESULT get_MouseIcon(IDispatch** ppMouseIcon) = 0;
  virtual HRESULT get_CentralLatitude(double* pVal) = 0;
  virtual HRESULT put_CentralLatitude(double newVal) = 0;
  virtual HRESULT get_CentralLongitude(double* pVal) = 0;
  virtual HRESULT put_CentralLongitude(double newVal) = 0;
  virtual HRESULT get_ZoomFactor(double* pVal) = 0;
  virtual HRESULT put_ZoomFactor(double newVal) = 0;
  virtual HRESULT get_WaterColor(OLE_COLOR* pVal) = 0;
  virtual HRESULT put_WaterColor(OLE_COLOR newVal) = 0;
  virtual HRESULT get_LandColor(OLE_COLOR* pVal) = 0;
  virtual HRESULT put_LandColor(OLE_COLOR newVal) = 0;
  virtual HRESULT get_GridColor(OLE_COLOR* pVal) = 0;
  virtual HRESULT put_GridColor(OLE_COLOR newVal) = 0;
  virtual HRESULT DrawGeodesicLine(double Latitude1, double Longitude1, double Latitude2, double Longitude2) = 0;
  virtual HRESULT DrawMeridianLine(double Latitude1, double Longitude1, double Latitude2) = 0;
  virtual HRESULT DrawParallelLine(double Latitude1, double Longitude1, double Longitude2) = 0;
  virtual HRESULT DrawAreaRectangle(double Latitude1, double Longitude1, double Latitude2, double Longitude2) = 0;
  virtual HRESULT Repaint() = 0;
  virtual HRESULT ZoomToAreaRectangle(double Latitude1, double Longitude1, double Latitude2, double Longitude2) = 0;
  virtual HRESULT get_hDC(LONG* pVal) = 0;
  virtual HRESULT DrawText(BSTR Text, double Latitude, double Longitude) = 0;
  virtual HRESULT get_Alignment(LONG* pVal) = 0;
  virtual HRESULT put_Alignment(LONG newVal) = 0;
};

// Its iid hides the inherited one, so code that means the first interface must write
// IGlobeView::iid.
struct IGlobeView2 : IGlobeView {
  static constexpr IID iid = MakeGuid("4356C17B-3343-11D3-8837-00104B1571AA");
  // The Show properties are LONG flags: any nonzero value switches the layer on and reads back as
  // 1.
  virtual HRESULT get_ShowRivers(LONG* pVal) = 0;
  virtual HRESULT put_ShowRivers(LONG newVal) = 0;
  virtual HRESULT get_ShowNationalBorders(LONG* pVal) = 0;
  virtual HRESULT put_ShowNationalBorders(LONG newVal) = 0;
  virtual HRESULT get_ShowStateBorders(LONG* pVal) = 0;
  virtual HRESULT put_ShowStateBorders(LONG newVal) = 0;
  virtual HRESULT get_NationalBorderColor(OLE_COLOR* pVal) = 0;
  virtual HRESULT put_NationalBorderColor(OLE_COLOR newVal) = 0;
  virtual HRESULT get_StateBorderColor(OLE_COLOR* pVal) = 0;
  virtual HRESULT put_StateBorderColor(OLE_COLOR newVal) = 0;
};

}  // namespace marvek::orbview
