#pragma once
// Surface stakeout (4175) and the cut/fill display (4176). Surface stakeout shows at every
// position the cut or fill between the measured elevation and the design surface under it, and
// the store key records a staked point with a surface stake report; it stakes to the line
// anywhere (interval mode 1 while it runs) and does not run with a road loaded. The cut/fill
// display is the same without an OK key: it runs with a road too, and draws the road's
// cross-section under the position in the section view (the design line green from the position
// to the road, the road between its two nodes around the offset red).
//
// User-interface thread only.

#include <cstdint>

#include "app/modes/framework/ModeDlg.h"
#include "app/stakeout/StakeoutModes.h"
#include "app/stakeout/StakeoutServices.h"

class CFSStakeoutSurfaceMode : public CFSStakeoutMode {
 public:
  static constexpr int kModeId = 4175;
  static constexpr int kModeValueBarMask = 1091;

  CFSStakeoutSurfaceMode();
  ~CFSStakeoutSurfaceMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Exit() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  bool OnSoftKeyChar(int key) override;
  void OnOptionMenu(std::intptr_t menu) override;
  void StakeAndStore() override;

  // The design elevation under the position (the road when one is loaded, else the surface).
  virtual double GetDesignElevation(const CLocation& position);
  // The position's elevation minus the design's; null unless both are there.
  virtual double GetCutFill(const CLocation& position);

  void StakeSurfaceAndStore(const MEASURED_POSITION& measured, const CLocation& position);
  // A line for the station and offset; false when none was chosen.
  bool SelectSurfaceDesignLine();

  // The shown children of the bars the next surface stakeout (set 0) and cut/fill display (set 1)
  // start from (-1 before any was saved).
  static void GetRememberedBars(int set, int& first, int& second);
  static void SetRememberedBars(int set, int first, int second);

 protected:
  // The values of a position (the cut/fill display draws the road's section after them).
  void ShowPositionValues(const CLocation& position, bool measuredLast);
  void SaveBars(int set);
  void ShowBars(int set);

  int m_previousIntervalMode = 0;
  // Whether the entry got as far as showing the remembered bars: only then does the exit remember
  // the bars shown.
  bool m_barsShown = false;
};

class CFSDisplayCutFillMode : public CFSStakeoutSurfaceMode {
 public:
  static constexpr int kModeId = 4176;

  CFSDisplayCutFillMode();
  ~CFSDisplayCutFillMode() override;

  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Exit() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  int GetModeId() override { return kModeId; }
  bool OnSoftKeyChar(int key) override;
  void OnOptionMenu(std::intptr_t menu) override;
  void OnPublishSectionObjects() override;

  // A line alignment (or, with a road, a road alignment) for the station and offset; false when
  // cancelled.
  bool SelectCutFillDesign();

  bool HasSection() const { return m_sectionSet != 0; }
  const ZtRefPtr<marvek::stakeout::StakeRoadSection>& RoadSection() const { return m_roadSection; }

 private:
  bool IsRoadDesign() const;

  CLocation m_sectionOrigin;
  double m_sectionAzimuth;
  double m_sectionElevation;
  std::uint8_t m_sectionSet = 0;
  ZtRefPtr<marvek::stakeout::StakeRoadSection> m_roadSection;
  CLocation m_lastPosition;
};

// The host map dialogs: OK when the modes end with 1, else Cancel.
class CFSStakeoutSurfaceDlg : public CFSStakeoutHostDlg {
 public:
  explicit CFSStakeoutSurfaceDlg(CWnd* parent = nullptr) : CFSStakeoutHostDlg(parent, CFSStakeoutSurfaceMode::kModeId) {}
};

class CFSDisplayCutFillDlg : public CFSStakeoutHostDlg {
 public:
  explicit CFSDisplayCutFillDlg(CWnd* parent = nullptr) : CFSStakeoutHostDlg(parent, CFSDisplayCutFillMode::kModeId) {}
};
