#pragma once
// The volume edit-data screen's contour mode (4125): the measured surface's contours on the map
// at an interval typed on the mode's bar, never below the surface's default interval; shown only
// while the mode is active, the contour display put back when it is left. And the 3-D view mode
// (4126), which hands over to the screen's start mode where the screen shows no 3-D view.
//
// User-interface thread only.

#include <memory>

#include "app/compute/volumes/VolumeModes.h"
#include "common/values/NullValue.h"

class CContourSet;
class CDxfFile;
class CFSEditBoxGroup;
class CFSVertOffsetEditBox;

namespace marvek::compute {

class CFSGenerateContoursMode : public CFSVolumeEditDataBaseMode {
 public:
  static constexpr int kModeId = 4125;

  CFSGenerateContoursMode();
  ~CFSGenerateContoursMode() override;

  bool Create() override;
  // With the measured surface: its default interval in the box, told (15252) and prompted
  // (15253); without one the screen goes back to its start mode.
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  bool Deactivate() override;
  bool Exit() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;

  // The box's interval: applied when at least the default (0.0001 below counts), else 5825.
  void ApplyEditedInterval();
  // Traces the contours at the interval and shows them; an unchanged interval keeps the drawing.
  // False when no drawing could be made.
  bool ApplyInterval(double interval);

  double DefaultInterval() const { return m_defaultInterval; }
  double AppliedInterval() const { return m_appliedInterval; }
  const CDxfFile* Drawing() const { return m_drawing.get(); }
  CFSVertOffsetEditBox& IntervalBox() { return *m_intervalBox; }

 private:
  static void OnIntervalComplete(void* context);
  void ShowDrawing();

  std::unique_ptr<CFSVertOffsetEditBox> m_intervalBox;
  std::unique_ptr<CFSEditBoxGroup> m_group;
  std::unique_ptr<CContourSet> m_contours;
  std::unique_ptr<CDxfFile> m_drawing;
  bool m_contoursShownBefore = false;
  double m_appliedInterval = kNullValue;
  double m_defaultInterval = 0;
};

class CFSView3DMode : public CFSVolumeEditDataBaseMode {
 public:
  static constexpr int kModeId = 4126;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Resume() override;
  // Hides the 3-D view; the mode stays active when the host keeps it.
  bool Deactivate() override;
  bool OnModeCommand(unsigned code, std::intptr_t argument) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;

 private:
  void ShowViewOrLeave();
};

void RegisterContourModes();
void RemoveContourModes();

}  // namespace marvek::compute
