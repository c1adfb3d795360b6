#pragma once
// Plane stakeout (4179): stakes the work order's design plane (level, sloping or through three
// points, each with its vertical offset). At every position it shows the plane's design
// elevation under the position, the cut or fill and the offset; the store key records a staked
// point with a surface stake report (no station or offset). The mode does not start without a
// plane: the operator chooses the kind, and a kind the work order has not defined yet is
// defined first.
//
// User-interface thread only.

#include <memory>

#include "app/stakeout/StakeoutModes.h"

class FSPlane;

class CFSStakeoutPlaneMode : public CFSStakeoutMode {
 public:
  static constexpr int kModeId = 4179;
  static constexpr int kModeValueBarMask = 1511;

  CFSStakeoutPlaneMode();
  ~CFSStakeoutPlaneMode() override;

  bool CanStart() override;
  bool Create() override;
  bool Enter(CFSBaseMode* previous) override;
  bool Deactivate() override;
  bool Exit() override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  int GetModeId() override { return kModeId; }
  CFSModeToolBar* CreateToolbar() override;
  bool OnSoftKeyChar(int key) override;
  void OnOptionMenu(std::intptr_t menu) override;
  void StakeAndStore() override;

  // The plane's design elevation under the position with its offset; null without a plane.
  virtual double GetDesignElevation(const CLocation& position);
  // The position's elevation minus that; null without a plane or an elevation.
  virtual double GetCutFill(const CLocation& position);

  // A new plane of the kind (0 level, 1 sloping, 2 three-point) through its definition; the
  // plane staked until now is replaced (and deleted). False for another kind or when cancelled.
  bool CreatePlane(int kind);
  void StakePlaneAndStore(const MEASURED_POSITION& measured, const CLocation& position);

  FSPlane* Plane() const { return m_plane.get(); }

 private:
  void ShowPlaneTitle();
  // Key '3': the level plane's definition again, or the offset of the other kinds.
  void EditPlaneOffset();

  std::unique_ptr<FSPlane> m_plane;
};

// The plane stakeout map dialog: its first and default mode is 4179. The field function's plane
// stakeout runs it.
class CFSStakeoutPlaneDlg : public CFSStakeoutHostDlg {
 public:
  explicit CFSStakeoutPlaneDlg(CWnd* parent = nullptr) : CFSStakeoutHostDlg(parent, CFSStakeoutPlaneMode::kModeId) {}
};
