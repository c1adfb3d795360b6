#pragma once
// The point-creation modes that work from taps: free positions (4145) and the centre of a design
// arc (4139). PointCreation.h holds their base and the store sequence.
//
// User-interface thread only.

#include <vector>

#include "app/compute/creation/PointCreation.h"
#include "app/modes/pickers/SelectionComponents.h"
#include "common/values/RefCount.h"

class CPolyAlignment;

namespace marvek::compute {

// The icon of the created-point deletion (its own bitmap).
inline constexpr UINT kDeleteCreatedIcon = 41400;

class CFSFreePointPickMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4145;
  CFSFreePointPickMode();
  bool Create() override;
  bool Exit() override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  void UndoLast() override;
  bool OnMapTap(const CLocation& world) override;
  // One pick through the single-point dialog, several through the name-and-code dialog, each
  // with the elevation of the chosen method.
  bool StoreResult() override;

  CFSSelectMultiPointComponent& Picker() { return m_picker; }

 private:
  void Refresh();

  CFSToolbar m_resultsBar;
  CFSTextItem m_results;
  CFSSelectMultiPointComponent m_picker;
};

class CFSCreateRadiusMode : public CFSPointCreationBaseMode {
 public:
  static constexpr int kModeId = 4139;
  CFSCreateRadiusMode();
  ~CFSCreateRadiusMode() override;
  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  CString GetPromptText() override;
  void ResetSelection() override;
  void UndoLast() override { UndoLastCreatedPoint(); }
  bool OnMapTap(const CLocation& world) override;
  bool StoreResult() override;
  virtual void RefreshPreview();

  const CLocation& Centre() const { return m_centre; }
  double Radius() const { return m_radius; }
  const CString& RadiusText() const { return m_radiusItem.GetText(); }
  bool HoldsArc() const { return m_arc.Get() != nullptr; }

 private:
  ZtRefPtr<CPolyAlignment> m_arc;
  CLocation m_centre{kNullValue, kNullValue, kNullValue};
  double m_radius = 0;  // design units
  CFSToolbar m_resultsBar;
  CFSTextItem m_titleItem;
  CFSTextItem m_radiusItem;
};

// The radius as the results bar shows it: two decimals right-aligned in 16 characters, "---"
// for 0.
CString FormatArcRadius(double radius);

// Every point-creation mode but the start and key-in modes, with the mode factory.
void RegisterCreationModes();
void RemoveCreationModes();

}  // namespace marvek::compute
