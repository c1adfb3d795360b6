#pragma once
// The measure function of the basic screens (mode 4097): points stored one by one or
// continuously while walking or driving, into lines as the measure dialog does, on the layer
// "Surface" and into the work order's record file. The store step and the line are the measuring
// session's, shared with the measure dialogs.
//
// User-interface thread only.

#include "app/fieldwork/FieldWorkMode.h"
#include "app/fieldwork/MeasureSession.h"
#include "app/geometry/road/SectionLine.h"

class CMapCrossSection;

class CFSMeasureMode : public CFSFieldWorkMode, public CMeasureSession {
 public:
  static constexpr int kModeId = 4097;
  // Children 0, 1, 6 and 10 are never shown.
  static constexpr int kHiddenBars = 1091;
  static constexpr int kSelectLineMode = 4106, kSelectRoadMode = 4104;

  CFSMeasureMode();
  ~CFSMeasureMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  CFSModeMenu* CreateModeMenu(int menuId) override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  bool OnFieldCommand(int command) override;
  bool IsMeasureMethodValid(int method) override;
  void SetMeasureMethod(int method) override;

  // Without a road section to draw, the design object's point at the position's station as a
  // red mark on the section line.
  void OnPublishSectionObjects() override;
  // The design object's point at the last position's station (null when none) and the road's
  // section there (none over a line's alignment or where the road has none).
  const CLocation& SectionPoint() const { return m_sectionPoint; }
  CMapCrossSection* RoadSection() const { return m_roadSection.Get(); }
  bool IsSectionShown() const { return m_sectionShown; }

  // The layer "Surface" (made when missing) becomes current and takes the points.
  void UseSurfaceLayer();

  // ---- the session's host ----
  CWnd* SessionWindow() override { return nullptr; }
  ZtRefPtr<ZtRefCount> SessionObject() override { return GetCurrentObject(); }
  bool IsSurfaceMeasurement() override { return true; }
  void ShowRecordingKeys(bool recording) override;
  void RedrawLine() override;
  // The work order's topo point name.
  CString GetDefaultPointName() override;
  void SaveNextPointName(const CString& name) override;
  void OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) override;
  void OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) override;

 private:
  // The station/offset on the design object and the section view at the position.
  void UpdateStationAndSection(const CLocation& position);
  // The OK key shows while a basic work order is open.
  void ShowOkKeyByWorkOrder();
  // A line's object follows the working alignment, any other is the road's alignment again.
  void FollowDesignObject();

  CSectionLine m_sectionLine;
  ZtRefPtr<CMapCrossSection> m_roadSection;
  CLocation m_sectionPoint{0.0, 0.0, kNullValue};
  bool m_sectionShown = false;
};

namespace marvek::fieldwork {
// Registers the measure mode with the mode factory (the program's field-work registration calls
// it); Remove takes it off.
void RegisterMeasureMode();
void RemoveMeasureMode();
}  // namespace marvek::fieldwork
