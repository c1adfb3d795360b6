#pragma once
// The basic screens' plane checks: the position against a level plane (mode 4102) or a sloping
// plane (4101), showing cut/fill, plane elevation and measured elevation. Before the plane is
// known a settings mode (4111 level, 4112 sloping) asks for it and pops; a cancelled plane leaves
// the check unentered.

#include <memory>

#include "app/fieldwork/FieldWorkMode.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/modes/framework/BlankModes.h"

class FSPlane;
class FSLevelPlane;
class FSSlopingPlane;
class CFSBlankMode;

namespace marvek::fieldwork {

// What the plane checks ask of subsystems above field work: a position source for the check
// (the acquisition's), the plane definition dialogs, and whether the GNSS position service runs.
// The defaults: a source is there, the dialogs are "not available yet" (false), the service asks
// the GNSS operation.
class CheckPlaneServices {
 public:
  virtual ~CheckPlaneServices();
  virtual bool HasPositionSource() {
    NoteDefaultRan("CheckPlaneServices::HasPositionSource");
    return true;
  }
  virtual bool EditLevelPlane(FSLevelPlane& plane);
  virtual bool EditSlopingPlane(FSSlopingPlane& plane);
  virtual bool IsGpsPositionServiceRunning();
};
CheckPlaneServices& CheckPlaneServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
CheckPlaneServices* SetCheckPlaneServices(CheckPlaneServices* services);

// The work of the settings modes 4111 and 4112: the plane dialog of the kind (0 level, 1
// sloping) when a position source is there; pops with 1 when confirmed, else 2.
marvek::modes::BlankModeRequest RunCheckPlaneSettings(CFSBlankMode& mode, int kind);

// Registers field work's modes and the settings modes' work; Remove takes them off again.
void RegisterFieldWorkModes();
void RemoveFieldWorkModes();

}  // namespace marvek::fieldwork

class CFSCheckPlaneMode : public CFSFieldWorkMode {
 public:
  // Children 0, 1, 5, 6, 7, 8 and 10 are never shown.
  static constexpr int kHiddenBars = 1507;
  static constexpr int kLevelSettingsMode = 4111, kSlopingSettingsMode = 4112;

  explicit CFSCheckPlaneMode(int kind);
  ~CFSCheckPlaneMode() override;

  bool Create() override;
  bool Exit() override;
  bool Enter(CFSBaseMode* previous) override;
  void OnPosition(const void* record, const void* position, std::intptr_t value, std::uint8_t changed) override;
  CFSModeMenu* CreateModeMenu(int menuId) override;
  int GetModeId() override;
  CFSModeToolBar* CreateToolbar() override;

  // The plane's elevation at the position with its own offset; null without a plane.
  double GetPlaneElevation(const CLocation& position) const;
  // The position's elevation minus the plane's; null without a plane or an elevation.
  double GetPlaneCutFill(const CLocation& position) const;
  const FSPlane* GetPlane() const { return m_plane.get(); }
  int GetPlaneKind() const { return m_kind; }

 private:
  // Publishes null cut/fill and elevations and the plane's offset.
  void PublishNoPosition();
  double PlaneOffset() const;

  std::unique_ptr<FSPlane> m_plane;
  int m_kind;
};

class CFSCheckLevelPlaneMode : public CFSCheckPlaneMode {
 public:
  static constexpr int kModeId = 4102;
  CFSCheckLevelPlaneMode() : CFSCheckPlaneMode(0) {}
};

class CFSCheckSlopingPlaneMode : public CFSCheckPlaneMode {
 public:
  static constexpr int kModeId = 4101;
  CFSCheckSlopingPlaneMode() : CFSCheckPlaneMode(1) {}
};
