#pragma once
// The GNSS value bars of the field-work selection toolbars: the current position (north, east,
// elevation in the project's units, following the position service itself) and the steering
// differences from the current position to the target (north and east, or along and across the
// line to a connected total station, and the vertical difference to the target or to the design
// elevation).
//
// User-interface thread only.

#include <memory>

#include "app/foundation/values/Location.h"
#include "app/ui/bars/CompoundToolBar.h"
#include "app/ui/bars/Toolbar.h"

class CFSGpsLocationBar : public CFSToolbar {
 public:
  CFSGpsLocationBar();
  ~CFSGpsLocationBar() override;
  // Shows a grid position (x east, y north, z elevation; "---" for what is null).
  void ShowPosition(const CLocation& position);

  CFSTextItem m_north, m_east, m_elevation;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;

 private:
  static void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed,
                         void* user);
  bool m_registered = false;
};

class CFSGpsDxdydxBar : public CFSToolbar, public marvek::ui::NavigationValuesBar {
 public:
  CFSGpsDxdydxBar();
  ~CFSGpsDxdydxBar() override;
  // `first` is the current position, `second` the target; copies are kept.
  void ShowNavigation(const CLocation& first, const CLocation& second, BOOL flag) override;
  // The same, the vertical difference taken to the design elevation.
  void ShowNavigationElevation(const CLocation& first, const CLocation& second, double elevation) override;

  CLocation m_first, m_second;
  double m_elevation;
  CFSTextItem m_firstItem, m_secondItem, m_vertical;

 private:
  void Show();
};

namespace marvek::gnss {
// The selection toolbars' GNSS bars by event mask: 128 the location bar, 256 the difference bar.
std::unique_ptr<CFSToolbar> MakeGnssValueBar(DWORD mask);
}  // namespace marvek::gnss
