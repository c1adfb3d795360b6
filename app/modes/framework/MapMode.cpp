/*
 * Keeps a mode's temporary map objects and view state in step with the dialog, which it reaches
 * through the host callbacks. The Add functions only change the list; the map gets it when
 * PublishMapObjects runs, which Resume and ClearMapObjects do themselves. Deactivate takes the
 * objects off the plan map but keeps the list, so that Resume can show it again, while Exit
 * empties it.
 */
#include "app/modes/framework/MapMode.h"

#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/view/MapObjects.h"

using namespace marvek::modes;

namespace {

constexpr unsigned kWindowCommand = 0x0111;  // WM_COMMAND
constexpr std::uint32_t kMarkerColour = 0xff0000;

std::intptr_t Address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

}  // namespace

CFSMapMode::CFSMapMode() : m_objects(std::make_unique<CMapObjectList>()) {}

CFSMapMode::~CFSMapMode() = default;

bool CFSMapMode::Create() {
  CFSBaseMode::Create();
  return true;
}

bool CFSMapMode::Exit() {
  // After this the mode has no callbacks, so whatever must still reach the dialog, such as the
  // calls in Deactivate, has to come before Exit.
  m_host = ModeHostCallbacks{};
  m_objects->RemoveAll();
  return true;
}

bool CFSMapMode::Enter(CFSBaseMode* previous) {
  CFSBaseMode::Enter(previous);
  SetViewState(m_viewState, m_viewFlags);
  ResetView();
  return true;
}

bool CFSMapMode::Resume() {
  CFSBaseMode::Resume();
  SetViewState(m_viewState, m_viewFlags);
  PublishMapObjects();
  return true;
}

bool CFSMapMode::Deactivate() {
  HostSetMapObjects(nullptr);
  SetAlignmentLayerObject(0, nullptr);
  CFSBaseMode::Deactivate();
  return true;
}

bool CFSMapMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeMapMenu:
      HostPostMessage(kWindowCommand, kModeCodeMapMenu, 0);
      return true;
    case kModeCodeOptionMenu:
      if (argument) OnOptionMenu(argument);
      return true;
    case kModeCodeBeforeMapCommand:
      OnBeforeMapCommand();
      return true;
    case kModeCodeAfterMapCommand:
      OnAfterMapCommand();
      return true;
    // These two answer false without asking the base class, unlike the codes under default.
    case kModeCodeTap:
    case kModeCodeKey:
      return false;
    case kModeCodeViewType:
      // The state is written directly, so the dialog is not called and the saved state stays. An
      // argument other than 0 or 1 changes nothing but still answers true.
      if (argument == 0) m_viewState = kViewPlan;
      if (argument == 1) m_viewState = kViewSection;
      return true;
    default:
      return CFSBaseMode::OnModeCommand(code, argument);
  }
}

void CFSMapMode::ResetView() {
  // The section view has by now been announced by Enter, so the dialog is told twice: with state
  // 2, Enter sends 2 and then 1, and 2 ends up as the saved state.
  if (m_viewState == kViewSection) SetViewState(kViewPlan, m_viewFlags);
  CFSBaseMode::ResetView();
}

bool CFSMapMode::HasHelpItem() {
  for (CFSToolbar* bar : m_leftBars) {
    if (!bar) continue;
    for (CFSToolbarItem* item : bar->Items()) {
      const auto* button = dynamic_cast<const CFSModeIconButton*>(item);
      if (button && button->m_helpTextId != 0) return true;
    }
  }
  return false;
}

void CFSMapMode::SetViewState(int state, int flags) {
  // A hidden map is not worth returning to. From state 1 with flags 4, going to 0 saves 1 and 4;
  // going on to 2 leaves those saved values alone.
  if (m_viewState != kViewHidden) {
    m_savedViewState = m_viewState;
    m_savedViewFlags = m_viewFlags;
  }
  m_viewState = state;
  m_viewFlags = flags;
  CallHost(kHostSetViewState, state, flags);
}

std::intptr_t CFSMapMode::SetAlignmentLayerObject(int flag, ZtRefCount* object) {
  // The host gets the address as a plain integer, which holds no reference, so this one keeps the
  // object alive until the call returns.
  const ZtRefPtr<ZtRefCount> held(object);
  return CallHost(kHostSetAlignmentLayerObject, flag, Address(object));
}

ZtRefPtr<CMapPointObj> CFSMapMode::AddMapPoint(const CLocation& position, int size, bool selected,
                                               std::uint32_t colour) {
  return CreateMapSizedPointObj(position, *m_objects, size, colour, selected, false);
}

ZtRefPtr<CMapPointObj> CFSMapMode::AddMapMarker(const CLocation& position, int size) {
  return CreateMapSizedPointObj(position, *m_objects, size, kMarkerColour, true, false);
}

ZtRefPtr<CMapLineObj> CFSMapMode::AddMapLine(const CLocation& start, const CLocation& end, std::uint32_t colour,
                                             int penWidth, bool selected, bool arrow) {
  return CreateMapLineObj(*m_objects, start, end, colour, penWidth, selected, arrow);
}

ZtRefPtr<CMapInfiniteLineObj> CFSMapMode::AddMapInfiniteLine(const CLocation& anchor, double direction,
                                                             int penWidth, bool selected) {
  return CreateMapInfiniteLineObj(*m_objects, 0, penWidth, selected, direction, anchor);
}

void CFSMapMode::AddMapObjects(const CMapObjectList& objects) {
  for (std::intptr_t i = 0; i < objects.GetSize(); ++i) m_objects->Add(ZtRefPtr<CMapObject>(objects[i]));
}

void CFSMapMode::ClearMapObjects() {
  m_objects->RemoveAll();
  PublishMapObjects();
}

void CFSMapMode::PublishMapObjects() {
  switch (m_viewState) {
    case kViewPlan:
      // The hook runs before the list is handed over, so objects a mode adds in it are shown at
      // once.
      OnPublishPlanObjects();
      HostSetMapObjects(m_objects.get());
      break;
    case kViewSection:
      OnPublishSectionObjects();
      HostSetSectionMapObjects(m_objects.get());
      break;
    case kViewKept:
      OnPublishOtherObjects();
      break;
    default:
      break;
  }
}
