/*
 * Measures positions against a level or sloping plane and publishes cut/fill, elevations and
 * vertical offset to the field-work values. Without a previous mode, Enter pushes a settings mode,
 * whose work runs the plane dialog and pops with accepted or cancelled; Enter then builds the
 * plane or refuses according to that result. RegisterFieldWorkModes ties the settings modes to
 * that work. The dialogs and the position service query go through one replaceable services
 * object. The plane is held from a successful Enter until Exit, and without it the plane getters
 * give null values.
 */
#include "app/fieldwork/CheckPlaneModes.h"

#include "app/fieldwork/MeasureMode.h"
#include "app/fieldwork/SelectModes.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/geometry/planes/Plane.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/map/MapPopup.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

using namespace marvek::modes;

namespace {

constexpr int kSettingsMenu = 8195;
constexpr int kNotAvailableText = 5124;
constexpr unsigned kNoPositionText = 5662;
constexpr int kAttentionSound = 6;
constexpr int kNoPositionPopupMs = 3000;

marvek::fieldwork::CheckPlaneServices g_defaultServices;
marvek::fieldwork::CheckPlaneServices* g_services = nullptr;

}  // namespace

namespace marvek::fieldwork {

CheckPlaneServices::~CheckPlaneServices() = default;

// Returning false counts as a cancelled dialog, so with the default services the settings mode
// pops as cancelled and the check is not entered.
bool CheckPlaneServices::EditLevelPlane(FSLevelPlane& plane) {
  NoteDefaultRan("CheckPlaneServices::EditLevelPlane");
  (void)plane;
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

bool CheckPlaneServices::EditSlopingPlane(FSSlopingPlane& plane) {
  NoteDefaultRan("CheckPlaneServices::EditSlopingPlane");
  (void)plane;
  ShowMessageById(kNotAvailableText, MB_OK);
  return false;
}

bool CheckPlaneServices::IsGpsPositionServiceRunning() {
  NoteDefaultRan("CheckPlaneServices::IsGpsPositionServiceRunning");
  // The leading :: selects the global function; without it the name would resolve to this virtual
  // member and call itself without end.
  return ::IsGpsPositionServiceRunning();
}

CheckPlaneServices& CheckPlaneServicesInUse() { return g_services ? *g_services : g_defaultServices; }

// The pointer is kept as given, so the object must outlive its use here. A null return means the
// defaults were in use, and passing that null back later restores them.
CheckPlaneServices* SetCheckPlaneServices(CheckPlaneServices* services) {
  CheckPlaneServices* previous = g_services;
  g_services = services;
  return previous;
}

BlankModeRequest RunCheckPlaneSettings(CFSBlankMode& mode, int kind) {
  CheckPlaneServices& services = CheckPlaneServicesInUse();
  bool confirmed = false;
  // Without a position source no dialog opens and confirmed stays false, which ends in the same
  // cancelled pop as a dialog the user leaves.
  if (services.HasPositionSource()) {
    // The plane as the settings hold it, edited; the dialog saves what it confirms.
    if (kind == kLevelPlane) {
      FSLevelPlane plane;
      plane.LoadFromWorkOrder();
      confirmed = services.EditLevelPlane(plane);
    } else {
      FSSlopingPlane plane;
      plane.LoadFromWorkOrder();
      confirmed = services.EditSlopingPlane(plane);
    }
  }
  if (!confirmed) return {kModeCodeRequestPop, kModeResultCancelled};
  mode.ShowWait(CFSBlankMode::kWaitTextId);
  return {kModeCodeRequestPop, kModeResultAccepted};
}

void RegisterFieldWorkModes() {
  RegisterSelectAndNavigateModes();
  RegisterMeasureMode();
  RegisterMode(CFSCheckLevelPlaneMode::kModeId, [](int) { return std::make_unique<CFSCheckLevelPlaneMode>(); });
  RegisterMode(CFSCheckSlopingPlaneMode::kModeId, [](int) { return std::make_unique<CFSCheckSlopingPlaneMode>(); });
  SetBlankModeWork(CFSCheckPlaneMode::kLevelSettingsMode,
                   [](CFSBlankMode& mode) { return RunCheckPlaneSettings(mode, kLevelPlane); });
  SetBlankModeWork(CFSCheckPlaneMode::kSlopingSettingsMode,
                   [](CFSBlankMode& mode) { return RunCheckPlaneSettings(mode, kSlopingPlane); });
}

// Undoes RegisterFieldWorkModes entry by entry; a mode or settings work added there needs its
// counterpart here.
void RemoveFieldWorkModes() {
  RemoveSelectAndNavigateModes();
  RemoveMeasureMode();
  UnregisterMode(CFSCheckLevelPlaneMode::kModeId);
  UnregisterMode(CFSCheckSlopingPlaneMode::kModeId);
  SetBlankModeWork(CFSCheckPlaneMode::kLevelSettingsMode, nullptr);
  SetBlankModeWork(CFSCheckPlaneMode::kSlopingSettingsMode, nullptr);
}

}  // namespace marvek::fieldwork

// ---- CFSCheckPlaneMode ----

CFSCheckPlaneMode::CFSCheckPlaneMode(int kind) : m_kind(kind) {}
CFSCheckPlaneMode::~CFSCheckPlaneMode() = default;

int CFSCheckPlaneMode::GetModeId() {
  // Kind 0 gives 4102 and any other kind 4101, matching the kinds the two derived classes pass to
  // the constructor.
  return m_kind == kLevelPlane ? CFSCheckLevelPlaneMode::kModeId : CFSCheckSlopingPlaneMode::kModeId;
}

CFSModeToolBar* CFSCheckPlaneMode::CreateToolbar() {
  // release() gives up ownership, so the caller must take over the returned bar.
  return MakeModeBar("CFSModeToolBarForBasicCheckPlane").release();
}

bool CFSCheckPlaneMode::Create() {
  if (!CFSFieldWorkMode::Create()) return false;
  SetHiddenValueBars(kHiddenBars);
  return true;
}

bool CFSCheckPlaneMode::Exit() {
  // Dropping the plane makes PlaneOffset, GetPlaneElevation and GetPlaneCutFill return kNullValue
  // until a later Enter builds a new one.
  m_plane.reset();
  return CFSFieldWorkMode::Exit();
}

bool CFSCheckPlaneMode::Enter(CFSBaseMode* previous) {
  // A cancelled settings mode ends the attempt here; falling through would push the same settings
  // mode again.
  if (previous && previous->IsCancelled()) return false;
  if (previous) {
    // When no plane can be built although the previous mode was not cancelled, control falls
    // through and the settings are asked for again. The plane is stored only after the base Enter
    // succeeds, so a refusal there frees it and leaves m_plane as it was.
    if (std::unique_ptr<FSPlane> plane = CreateWorkingPlane(m_kind)) {
      if (!CFSFieldWorkMode::Enter(previous)) return false;
      m_plane = std::move(plane);
      SetAlignmentLayerObject(0, nullptr);
      return true;
    }
  }
  // The first entry always asks for the plane.
  PushMode(m_kind == kLevelPlane ? kLevelSettingsMode : kSlopingSettingsMode);
  return true;
}

CFSModeMenu* CFSCheckPlaneMode::CreateModeMenu(int menuId) {
  if (menuId == kSettingsMenu) {
    auto* menu = new CFSBasicCheckPlaneSettingsMenu();
    menu->Build();
    return menu;
  }
  return CFSFieldWorkMode::CreateModeMenu(menuId);
}

double CFSCheckPlaneMode::PlaneOffset() const {
  return m_plane ? m_plane->GetOffsets().GetValue() : kNullValue;
}

double CFSCheckPlaneMode::GetPlaneElevation(const CLocation& position) const {
  if (!m_plane) return kNullValue;
  const CFSOffsets& offsets = m_plane->GetOffsets();
  return m_plane->GetElevationAt(position, offsets.GetType(), offsets.GetValue());
}

double CFSCheckPlaneMode::GetPlaneCutFill(const CLocation& position) const {
  return m_plane ? m_plane->GetVerticalDistance(position) : kNullValue;
}

// Leaves the vertical offset to the caller, because a position without height still shows the
// plane's offset while a missing position shows null.
void CFSCheckPlaneMode::PublishNoPosition() {
  CFieldWorkValues& values = Values();
  values.SetCutFill(kNullValue);
  values.SetDesignElevation(kNullValue);
  values.SetMeasuredElevation(kNullValue);
}

void CFSCheckPlaneMode::OnPosition(const void* record, const void* position, std::intptr_t value,
                                   std::uint8_t changed) {
  CFSFieldWorkMode::OnPosition(record, position, value, changed);
  const CLocation* at = static_cast<const CLocation*>(position);
  CFieldWorkValues& values = Values();
  if (at && at->IsValid()) {
    // A position can be valid without a height. Cut/fill and both elevations are then null, but no
    // sound or popup is raised.
    if (at->IsValid3D()) {
      values.SetCutFill(GetPlaneCutFill(*at));
      values.SetDesignElevation(GetPlaneElevation(*at));
      values.SetReferenceSurfaceElevation(kNullValue);
      values.SetMeasuredElevation(at->z);
    } else {
      PublishNoPosition();
    }
    values.SetVerticalOffset(PlaneOffset(), true);
    return;
  }
  // The warning is given only while the position service runs; otherwise the values just go null.
  if (marvek::fieldwork::CheckPlaneServicesInUse().IsGpsPositionServiceRunning()) {
    PlayNotifySound(kAttentionSound);
    ShowMapPopupById(kNoPositionPopupMs, kNoPositionText);
  }
  PublishNoPosition();
  values.SetVerticalOffset(kNullValue, true);
}
