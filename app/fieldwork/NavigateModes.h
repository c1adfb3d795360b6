#pragma once
// The modes that guide the operator to a design point (4098), onto a line (4099) or along a road
// (4100). On every new position each computes its target, hands target and position to the
// field-work values (which turn them into the steering the bars show) and draws the target. The
// object to follow is picked by a select mode pushed on the stack (4103, 4107, 4104) and taken
// when the navigate mode is entered again.
//
// User-interface thread only.

#include "app/fieldwork/FieldWorkMode.h"
#include "app/geometry/road/SectionLine.h"

class CMapCrossSection;
class CPolyAlignment;

namespace marvek::fieldwork {

// What the navigate modes ask of the instruments: the position source made ready (the
// acquisition's check form) and the receiver's readiness for a position. The defaults ask the
// GNSS operation (readiness only without a total station); tests install their own.
class NavigateServices {
 public:
  virtual ~NavigateServices();
  virtual bool PreparePositionSource();
  virtual bool CheckGpsReady();
};
NavigateServices& NavigateServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
NavigateServices* SetNavigateServices(NavigateServices* services);

// The program-wide navigation line: the last line navigated, offered again by the next line
// navigation (null before one).
ZtRefPtr<CPolyAlignment> GetNavigationLine();
void SetNavigationLine(ZtRefPtr<CPolyAlignment> line);

}  // namespace marvek::fieldwork

class CFSNavigateMode : public CFSFieldWorkMode {
 public:
  // The ahead/back, reference cut/fill, comparison and both thickness bars are not shown.
  static constexpr int kHiddenBars = 482;
  static constexpr int kTargetMarkSize = 10;
  static constexpr std::uint32_t kGreen = 0x00FF00, kRed = 0x0000FF;

  CFSNavigateMode();
  ~CFSNavigateMode() override;

  bool Create() override;
  // The map's target cleared, then the base.
  bool Deactivate() override;
  // 8195: the navigate settings, told whether the document has a current road.
  CFSModeMenu* CreateModeMenu(int menuId) override;
  // The target mark and the guidance line from the position.
  void OnPublishPlanObjects() override;

  // The target and its name: the toolbar shows the name (or the coordinates), the values get
  // the target's elevation as design elevation and the sub-grade there as reference, the map's
  // target follows.
  void SetTarget(const CLocation& position, const CString& name);
  const CLocation& GetTarget() const { return m_target; }
  const CString& GetTargetName() const { return m_targetName; }
  const CLocation& GetLastPosition() const { return m_position; }

 protected:
  // Start of every navigate mode: false when the position source is not ready.
  bool PrepareToStart() { return marvek::fieldwork::NavigateServicesInUse().PreparePositionSource(); }
  // Whether the document's design names changed since the mode last looked (the new ones taken).
  bool DesignNamesChanged();
  // The position of a position event when it has x and y; null otherwise.
  static const CLocation* PlanPosition(const void* position);

  CLocation m_target{kNullValue, kNullValue, kNullValue};
  CString m_targetName;
  CLocation m_position{kNullValue, kNullValue, kNullValue};
};

class CFSNavigatePointMode : public CFSNavigateMode {
 public:
  static constexpr int kModeId = 4098, kPickMode = 4103;

  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
};

class CFSNavigateLineMode : public CFSNavigateMode {
 public:
  static constexpr int kModeId = 4099, kPickMode = 4107;

  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  // Adds the line from the foot point to the end mark.
  void OnPublishPlanObjects() override;

  const CLocation& GetFootPoint() const { return m_foot; }
  const CLocation& GetEndMark() const { return m_endMark; }

 private:
  CLocation m_foot{kNullValue, kNullValue, kNullValue};
  CLocation m_endMark{kNullValue, kNullValue, kNullValue};
};

class CFSNavigateRoadMode : public CFSNavigateMode {
 public:
  static constexpr int kModeId = 4100, kPickMode = 4104, kMeasureMode = 4097;

  CFSNavigateRoadMode();
  ~CFSNavigateRoadMode() override;

  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  // 8193 and 8195 as in the base, the road item (4100) only with more than one road.
  CFSModeMenu* CreateModeMenu(int menuId) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  // The line to the design point and the cross-section's nodes.
  void OnPublishPlanObjects() override;
  // The template under the position, or the design point's level without a cross-section.
  void OnPublishSectionObjects() override;

  int GetRoadIndex() const { return m_roadIndex; }
  int GetSide() const { return m_side; }
  const CLocation& GetDesignPoint() const { return m_designPoint; }
  double GetDirection() const { return m_direction; }
  double GetStation() const { return m_station; }
  double GetOffset() const { return m_offset; }
  const CSectionLine& GetSectionLine() const { return m_sectionLine; }
  bool IsSectionValid() const { return m_sectionValid; }

 private:
  void TakeRoad();

  int m_roadIndex = -1;
  int m_side = 0;
  CLocation m_designPoint{kNullValue, kNullValue, kNullValue};
  double m_direction = kNullValue;
  double m_station = kNullValue, m_offset = kNullValue;
  ZtRefPtr<CMapCrossSection> m_crossSection;
  CSectionLine m_sectionLine;
  bool m_sectionValid = false;
};
