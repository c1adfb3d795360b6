/*
 * Passes what a mode wants from its dialog through a table of callbacks, m_host.entries, addressed
 * by index. CallHost drops a call while m_active is false, and CallHostUnguarded tests only
 * whether the entry is filled. For that reason Enter and Resume set m_active before BindBars hands
 * the bars over, and Exit empties the table so that nothing gets through afterwards. Requests to
 * switch, push or pop leave the same way, as kModeMessage posts carrying a code and an argument.
 */
#include "app/modes/framework/BaseMode.h"

#include <algorithm>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Extents2D.h"
#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeDialogs.h"
#include "app/modes/framework/ModeMessage.h"

using namespace marvek::modes;

namespace {

// Host entries take integers, so pointers cross as addresses. The receiver has to cast back to the
// pointer type given here for that entry, because the type is lost on the way.
std::intptr_t Address(const void* p) { return reinterpret_cast<std::intptr_t>(p); }

}  // namespace

CFSBaseMode::CFSBaseMode() = default;

// The two owned bars go before m_items, since a bar lists its items by raw pointer and must not
// outlive them. The items then go last made first. Left bars, top bars and panels are not deleted
// here.
CFSBaseMode::~CFSBaseMode() {
  m_toolbar.reset();
  m_keyBar.reset();
  m_iconHelpLines.clear();
  while (!m_items.empty()) m_items.pop_back();
  m_shared = nullptr;
}

// Kept out of the constructor because CreateToolbar is pure virtual and cannot be reached from
// there. The pointer it returns becomes owned by m_toolbar. OnCreated comes last so that an
// override finds both bars in place.
bool CFSBaseMode::Create() {
  m_toolbar.reset(CreateToolbar());
  m_keyBar = std::make_unique<CFSModeKeyBar>();
  OnCreated();
  return true;
}

// From here on the unguarded requests find empty entries too and answer 0. The active flag is left
// as it is.
bool CFSBaseMode::Exit() {
  m_host = ModeHostCallbacks{};
  return true;
}

bool CFSBaseMode::Enter(CFSBaseMode* previous) {
  (void)previous;
  m_active = true;
  // Resume leaves this id alone: a mode that pushed 4134 still reports 4134 when it is resumed,
  // while a fresh Enter starts from kNoRequestedMode.
  m_requestedModeId = kNoRequestedMode;
  BindBars();
  return true;
}

bool CFSBaseMode::Resume() {
  m_active = true;
  BindBars();
  return true;
}

bool CFSBaseMode::Deactivate() {
  m_active = false;
  return true;
}

// Needs m_active to be true already, otherwise each of these calls is dropped. A panel that was
// not set goes over as 0.
void CFSBaseMode::BindBars() {
  HostSetTitleBar();
  HostSetTopBars();
  HostSetLeftBars();
  HostSetKeyBar();
  CallHost(kHostSetSidePanel, Address(m_sidePanel));
  CallHost(kHostSetMapPanel, Address(m_mapPanel));
}

void CFSBaseMode::UpdateToolbarItem(int value) {
  for (CFSToolbar* bar : m_leftBars) {
    // The cast gives null both for a null entry and for a bar of another kind, so either is passed
    // over.
    auto* iconBar = dynamic_cast<CFSModeIconButtonLeftMapBar*>(bar);
    if (iconBar && iconBar->HasItemValue(value)) iconBar->SelectModeIcon(value);
  }
}

// Requests are posted to the dialog rather than carried out here. The post is guarded, so a
// request arriving while the mode is inactive is lost.
bool CFSBaseMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  switch (code) {
    case kModeCodeRequestSwitch:
      PostModeMessage(kModeCodeSwitch, argument);
      break;
    case kModeCodeRequestPush:
      PostModeMessage(kModeCodePush, argument);
      break;
    case kModeCodeRequestPop:
      // Set before the post, so that IsCancelled already answers true if the host handles the pop
      // at once. Other results leave the flag unchanged.
      if (argument == kModeResultCancelled) m_cancelled = true;
      PostModeMessage(kModeCodePop, argument);
      break;
    case kModeCodeIconHelp:
      ShowIconHelp();
      break;
    case kModeCodeKey:
      // A key the mode does not use is the screen's: Esc and Enter press its soft keys.
      return false;
    default:
      break;
  }
  return true;
}

void CFSBaseMode::ResetView() { CallHost(kHostCloseCrossSectionView); }

// Button lines come first in bar order, then the mode's own: two buttons with help texts and one
// extra line give three lines.
void CFSBaseMode::ShowIconHelp() {
  std::vector<IconHelpLine> lines;
  for (CFSToolbar* bar : m_leftBars) {
    // AddLeftBar accepts null, so the list may hold empty entries.
    if (!bar) continue;
    for (CFSToolbarItem* item : bar->Items()) {
      const auto* button = dynamic_cast<const CFSModeIconButton*>(item);
      // Items that are not icon buttons fail the cast, and a help text id of 0 means that the
      // button has no line.
      if (button && button->m_helpTextId != 0)
        lines.push_back(IconHelpLine{button->m_iconId, LoadResString(button->m_helpTextId)});
    }
  }
  lines.insert(lines.end(), m_iconHelpLines.begin(), m_iconHelpLines.end());
  if (!lines.empty()) RunIconHelp(lines);
}

// ---- host calls ----

void CFSBaseMode::HostRunModeMenu(CFSModeMenu* menu) { CallHost(kHostRunModeMenu, Address(menu)); }
std::intptr_t CFSBaseMode::HostSetTitleBar() { return CallHost(kHostSetTitleBar, Address(m_toolbar.get())); }
std::intptr_t CFSBaseMode::HostSetTopBars() { return CallHost(kHostSetTopBars, Address(&m_topBars)); }
std::intptr_t CFSBaseMode::HostSetLeftBars() { return CallHost(kHostSetLeftBars, Address(&m_leftBars)); }
void CFSBaseMode::HostSetKeyBar() { CallHost(kHostSetKeyBar, Address(m_keyBar.get())); }
std::intptr_t CFSBaseMode::HostSetMapObjects(const void* objects) {
  return CallHost(kHostSetMapObjects, Address(objects));
}
void CFSBaseMode::HostHideSectionHint() { CallHost(kHostHideSectionHint); }
void CFSBaseMode::HostShowSectionHint() { CallHost(kHostShowSectionHint); }
void CFSBaseMode::HostSetSectionOptionA() { CallHost(kHostSectionOptionA); }
void CFSBaseMode::HostSetSectionOptionB() { CallHost(kHostSectionOptionB); }
std::intptr_t CFSBaseMode::HostSetSectionOptionC() { return CallHost(kHostSectionOptionC); }
std::intptr_t CFSBaseMode::HostSetSectionMapObjects(const void* objects) {
  return CallHost(kHostSetSectionMapObjects, Address(objects));
}
// The message takes the first argument slot of the entry, so for a mode message the code arrives
// second and its argument third.
void CFSBaseMode::HostPostMessage(unsigned message, std::intptr_t first, std::intptr_t second) {
  CallHost(kHostPostMessage, message, first, second);
}
std::intptr_t CFSBaseMode::HostShowPosition(const void* position) {
  return CallHost(kHostShowPosition, Address(position));
}
std::intptr_t CFSBaseMode::HostShowSectionObject(ZtRefCount* sectionObject) {
  // Keeps the object alive until the host returns, even if the host lets go of its own reference
  // during the call.
  const ZtRefPtr<ZtRefCount> held(sectionObject);
  return CallHost(kHostShowSectionObject, Address(sectionObject));
}
bool CFSBaseMode::HostIsCrossSectionViewActive() { return CallHost(kHostIsCrossSectionViewActive) != 0; }
// The last 1 is the answer for a call that was not made: an inactive mode reports success here,
// whereas the other yes-or-no calls fall back to 0 and report false.
bool CFSBaseMode::HostShow3DView(bool show) { return CallHost(kHostShow3DView, show ? 1 : 0, 0, 0, 1) != 0; }
std::intptr_t CFSBaseMode::HostResumeLayout() { return CallHost(kHostEnableLayout, 1); }
std::intptr_t CFSBaseMode::HostZoomExtents() { return CallHost(kHostZoomExtents); }
std::intptr_t CFSBaseMode::HostShowCrossSectionView() { return CallHost(kHostSetActiveView, 1); }
void CFSBaseMode::HostDisableSectionIconTaps() { CallHost(kHostDisableSectionIcon); }
std::intptr_t CFSBaseMode::HostEnableSectionIconTaps() { return CallHost(kHostEnableSectionIcon); }
void CFSBaseMode::HostSingleLineSectionOn() { CallHost(kHostSingleLineSectionOn); }
void CFSBaseMode::HostSingleLineSectionOff() { CallHost(kHostSingleLineSectionOff); }
void CFSBaseMode::HostToggleFixedExtent() { CallHost(kHostToggleFixedExtent); }
std::intptr_t CFSBaseMode::HostUnmuteSidePanel() { return CallHost(kHostUnmuteSidePanel); }
std::intptr_t CFSBaseMode::HostMuteSidePanel() { return CallHost(kHostMuteSidePanel); }
std::intptr_t CFSBaseMode::HostShowPromptButtons() { return CallHost(kHostShowPromptButtons); }
std::intptr_t CFSBaseMode::HostHidePromptButtons() { return CallHost(kHostHidePromptButtons); }
// The address may be that of a caller's temporary, so it is good only for the duration of the
// call.
void CFSBaseMode::HostSetFixedExtent(const Extents2D& extent) { CallHost(kHostSetFixedExtent, Address(&extent)); }
void CFSBaseMode::HostLayout() { CallHost(kHostLayout); }
bool CFSBaseMode::HostIsFixedExtent() { return CallHost(kHostIsFixedExtent) != 0; }
bool CFSBaseMode::HostIsDialogFlagSet() { return CallHost(kHostDialogFlag) != 0; }

void CFSBaseMode::SetSidePanel(CFSToolbar* bar) {
  m_sidePanel = bar;
  CallHost(kHostSetSidePanel, Address(bar));
}

void CFSBaseMode::SetMapPanel(CFSToolbar* bar) {
  m_mapPanel = bar;
  CallHost(kHostSetMapPanel, Address(bar));
}

// Posts directly, without passing through OnModeCommand, so a composite's MapRequestArgument does
// not see this id. SwitchMode(4114) sends kModeMessage, kModeCodeSwitch, 4114 and leaves
// m_requestedModeId unchanged.
void CFSBaseMode::SwitchMode(int modeId) {
  CallHostUnguarded(kHostPostMessage, kModeMessage, kModeCodeSwitch, modeId);
}

void CFSBaseMode::PushMode(int modeId) {
  // Recorded before the post and kept until the next Enter, even when the post entry is empty.
  m_requestedModeId = modeId;
  CallHostUnguarded(kHostPostMessage, kModeMessage, kModeCodePush, modeId);
}

void CFSBaseMode::PostModeMessage(unsigned code, std::intptr_t argument) {
  HostPostMessage(kModeMessage, code, argument);
}

// ---- bars ----

void CFSBaseMode::AddTopBar(CFSToolbar* bar) {
  // A null bar is ignored, but a bar already listed is added again and then needs two removals.
  // Adding makes no host call, unlike removing.
  if (!bar) return;
  bar->m_lineAtBottom = TRUE;
  m_topBars.push_back(bar);
}

void CFSBaseMode::RemoveTopBar(CFSToolbar* bar) {
  const auto it = std::find(m_topBars.begin(), m_topBars.end(), bar);
  if (it == m_topBars.end()) return;
  m_topBars.erase(it);
  // Reached only when a bar was really taken out. An inactive mode needs no layout now, since its
  // next Enter or Resume hands over the shortened list.
  if (m_active) HostLayout();
}

bool CFSBaseMode::HasTopBar(CFSToolbar* bar) const {
  return std::find(m_topBars.begin(), m_topBars.end(), bar) != m_topBars.end();
}

// Answers the first match, or null before Create has made a toolbar. The caller does not own the
// button.
CFSToolbarButton* CFSBaseMode::FindHeightButton() const {
  if (!m_toolbar) return nullptr;
  for (CFSToolbarItem* item : m_toolbar->Items()) {
    auto* button = dynamic_cast<CFSToolbarButton*>(item);
    if (button && button->m_commandId == kModeCodeHeightButton) return button;
  }
  return nullptr;
}

// ---- calling the host ----

std::intptr_t CFSBaseMode::CallHost(int index, std::intptr_t first, std::intptr_t second, std::intptr_t third,
                                    std::intptr_t notCalled) {
  // The index is not checked against the table size, so callers pass only the kHost constants. The
  // caller picks notCalled to tell a dropped call from a real answer.
  if (!m_active || !m_host.entries[index]) return notCalled;
  // The host pointer goes last, so the callback knows which host it serves.
  return m_host.entries[index](first, second, third, m_host.host);
}

std::intptr_t CFSBaseMode::CallHostUnguarded(int index, std::intptr_t first, std::intptr_t second,
                                             std::intptr_t third) {
  // The entry is still tested because Exit leaves the table empty.
  if (!m_host.entries[index]) return 0;
  return m_host.entries[index](first, second, third, m_host.host);
}
