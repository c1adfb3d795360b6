/*
 * Runs two modes of the volume edit screen, one drawing the measured pile's contours at a typed
 * interval and one hosting the 3-D view. In the first, Enter builds the contour set and its
 * default interval, the edit box's completion callback leads through ApplyEditedInterval to
 * ApplyInterval, and ShowDrawing lends the result to the document. The mode keeps ownership of the
 * drawing, so the document's pointer has to be cleared before the drawing is freed. The second
 * shows its view on Enter and on Resume, and asks the host to hide it on Deactivate.
 */
#include "app/compute/volumes/ContourModes.h"

#include <cmath>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/surfaces/MeasuredContours.h"
#include "app/ui/bars/EditBox.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"

namespace marvek::compute {
namespace {

using namespace marvek::modes;

constexpr UINT kDefaultIntervalText = 15252, kContoursPrompt = 15253, kBelowDefaultText = 5825;
constexpr UINT kIntervalLabel = 41511;
constexpr UINT kCloseKeyText = 5027;
constexpr unsigned kCommandHide3DView = 20512;
// A typed interval this far below the default still counts as the default.
constexpr double kDefaultSlack = 0.0001;

// The string resource serves as the format and must take exactly one text argument, the formatted
// height.
CString WithHeight(UINT textId, double metres) {
  CString text;
  text.Format(LoadResString(textId).GetString(), FormatHeight(metres, true).GetString());
  return text;
}

}  // namespace

// ---- CFSGenerateContoursMode ----

CFSGenerateContoursMode::CFSGenerateContoursMode()
    : m_intervalBox(std::make_unique<CFSVertOffsetEditBox>(LoadResString(kIntervalLabel), 90)),
      m_group(std::make_unique<CFSEditBoxGroup>()),
      m_contours(std::make_unique<CContourSet>()) {}

// The group holds a plain pointer to the interval box, so it lets go of it before the members are
// destroyed. The document's selection is cleared only if this mode has a drawing, which leaves a
// selection made elsewhere alone.
CFSGenerateContoursMode::~CFSGenerateContoursMode() {
  if (m_group) m_group->DetachAll();
  if (m_drawing)
    if (CFSDocument* document = GetDocument()) document->SetSelectedObject(nullptr);
}

CFSModeToolBar* CFSGenerateContoursMode::CreateToolbar() {
  return MakeModeBar("CFSModeToolBarForGenerateContours").release();
}

bool CFSGenerateContoursMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  // Taken before ShowDrawing can switch the contour display on; Deactivate puts this value back.
  m_contoursShownBefore = gSite.Display.DrawContours;
  if (CFSModeToolBar* bar = Toolbar()) {
    bar->AddItem(m_intervalBox.get(), 1);
    bar->Layout();
  }
  m_group->AddEditBox(m_intervalBox.get());
  // The callback is a plain function, so this travels along as its context and OnIntervalComplete
  // casts it back.
  m_group->AddCompletionHandler(&OnIntervalComplete, this);
  AddTopBar(&m_promptBar);
  return true;
}

void CFSGenerateContoursMode::OnIntervalComplete(void* context) {
  static_cast<CFSGenerateContoursMode*>(context)->ApplyEditedInterval();
}

bool CFSGenerateContoursMode::Enter(CFSBaseMode* previous) {
  CFSDocument* document = GetDocument();
  if (!document || !BuildMeasuredPileContours(*document, *m_contours)) {
    // With no document or no contours the base class is still entered, so the mode is in a regular
    // state when the posted switch to the start mode is handled.
    const bool entered = CFSVolumeEditDataBaseMode::Enter(previous);
    PostModeMessage(kModeCodeRequestSwitch, CFSVolumeEditInitialMode::kModeId);
    return entered;
  }
  // The default follows from the height range of the contours and the current units, so the
  // contour set has to be built first. It is also the lower limit that ApplyEditedInterval checks
  // against.
  m_defaultInterval = GetDefaultContourInterval(m_contours->GetLowestElevation(), m_contours->GetHighestElevation(),
                                                GetCurrentUnitContext());
  SetEditBoxVertDistance(m_defaultInterval, m_intervalBox.get());
  ShowMessage(WithHeight(kDefaultIntervalText, m_defaultInterval), MB_OK | MB_ICONINFORMATION);
  const bool entered = CFSVolumeEditDataBaseMode::Enter(previous);
  SetPromptText(WithHeight(kContoursPrompt, m_defaultInterval));
  // Entering only proposes the default, selected so that typing replaces it. This method generates
  // no contours itself; that waits until the box is completed.
  m_intervalBox->BeginEdit(kBeginEditWithValue);
  m_intervalBox->SelectAll();
  return entered;
}

bool CFSGenerateContoursMode::Resume() {
  const bool resumed = CFSVolumeEditDataBaseMode::Resume();
  if (m_drawing) {
    // ApplyInterval returns early when the interval is unchanged and then shows nothing.
    // Deactivate has taken the drawing off the document, so ShowDrawing is called here in any
    // case.
    ApplyEditedInterval();
    m_intervalBox->SelectAll();
    ShowDrawing();
  }
  return resumed;
}

bool CFSGenerateContoursMode::Deactivate() {
  const bool deactivated = CFSVolumeEditDataBaseMode::Deactivate();
  // Ends editing and withdraws the drawing from the document but keeps m_drawing, which is how
  // Resume knows that there is something to show again.
  m_group->EndEditAll(FALSE);
  if (CFSDocument* document = GetDocument()) document->SetSelectedObject(nullptr);
  if (gSite.Display.DrawContours != m_contoursShownBefore) SetDrawContours(m_contoursShownBefore);
  return deactivated;
}

bool CFSGenerateContoursMode::Exit() {
  const bool exited = CFSVolumeEditDataBaseMode::Exit();
  if (m_drawing)
    if (CFSDocument* document = GetDocument()) document->SetSelectedObject(nullptr);
  // Freed only after the document has dropped its pointer. m_appliedInterval keeps its old value,
  // which is why ApplyInterval also tests m_drawing before it trusts that value.
  m_drawing.reset();
  return exited;
}

bool CFSGenerateContoursMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kModeCodeKey) {
    // Key codes go to the edit box group, and the command counts as handled whatever the group
    // does with them.
    m_group->OnKeyDown(static_cast<UINT>(argument), 1, 0);
    return true;
  }
  return CFSVolumeEditDataBaseMode::OnModeCommand(code, argument);
}

void CFSGenerateContoursMode::ApplyEditedInterval() {
  double interval = 0;
  BYTE rewrite = 0;
  // Text that does not parse ends here without a message, leaving the current drawing as it is.
  if (!ParseDistanceOrPointPair(m_intervalBox->GetText(), interval, kDistanceVertical, rewrite)) return;
  // With a default of 0.5 the limit is 0.4999: 0.49995 passes and is applied as typed, while
  // 0.4998 brings the message and reopens the box.
  if (interval >= m_defaultInterval - kDefaultSlack) {
    ApplyInterval(interval);
    return;
  }
  ShowMessage(WithHeight(kBelowDefaultText, m_defaultInterval), MB_OK | MB_ICONEXCLAMATION);
  m_intervalBox->BeginEdit(kBeginEditWithValue);
  m_intervalBox->SelectAll();
}

bool CFSGenerateContoursMode::ApplyInterval(double interval) {
  if (m_drawing && IsValidValue(m_appliedInterval) && interval == m_appliedInterval) return true;
  // Written as a negated comparison so that NaN is refused along with zero and negative values. On
  // any failure up to the null check below, the shown drawing, the applied interval and the prompt
  // stay as they were.
  if (!(interval > 0) || !m_contours->Generate(interval)) return false;
  std::unique_ptr<CDxfFile> drawing = MakeContourDrawing(*m_contours);
  if (!drawing) return false;
  m_appliedInterval = interval;
  SetPromptText(WithHeight(kContoursPrompt, interval));
  // The new drawing goes to the document before the old one is deleted.
  std::unique_ptr<CDxfFile> previous = std::move(m_drawing);
  m_drawing = std::move(drawing);
  ShowDrawing();
  return true;
}

void CFSGenerateContoursMode::ShowDrawing() {
  if (!gSite.Display.DrawContours) SetDrawContours(true);
  // The document gets a plain pointer to a drawing this mode still owns.
  if (CFSDocument* document = GetDocument()) document->SetSelectedObject(m_drawing.get());
  DocumentServicesInUse().RedrawMap();
}

// ---- CFSView3DMode ----

bool CFSView3DMode::Create() {
  if (!CFSVolumeEditDataBaseMode::Create()) return false;
  UpdateToolbarItem(kModeId);
  // The view has nothing to confirm, so OK is hidden and the cancel key becomes a close key that
  // sends kModeCodeEnd.
  if (CFSModeKeyBar* keys = KeyBar()) {
    keys->HideOkKey();
    keys->m_pCancelKey->SetText(LoadResString(kCloseKeyText), TRUE);
    keys->SetCancelKeyCommand(kModeCodeEnd);
    keys->Layout();
  }
  return true;
}

CFSModeToolBar* CFSView3DMode::CreateToolbar() { return MakeModeBar("CFSModeToolBarFor3DViewer").release(); }

void CFSView3DMode::ShowViewOrLeave() {
  // The switch is posted rather than made here, since this runs from inside Enter and Resume.
  if (!HostShow3DView(true)) PostModeMessage(kModeCodeRequestSwitch, CFSVolumeEditInitialMode::kModeId);
}

bool CFSView3DMode::Enter(CFSBaseMode* previous) {
  const bool entered = CFSVolumeEditDataBaseMode::Enter(previous);
  ShowViewOrLeave();
  return entered;
}

bool CFSView3DMode::Resume() {
  const bool resumed = CFSMapMode::Resume();
  ShowViewOrLeave();
  return resumed;
}

bool CFSView3DMode::Deactivate() {
  // When the host does not hide the view, the base class is not deactivated and false is returned,
  // so mode and view stay together.
  const bool hidden = HostShow3DView(false);
  if (hidden) CFSMapMode::Deactivate();
  return hidden;
}

bool CFSView3DMode::OnModeCommand(unsigned code, std::intptr_t argument) {
  if (code == kCommandHide3DView) {
    HostShow3DView(false);
    PostModeMessage(kModeCodeRequestSwitch, CFSVolumeEditInitialMode::kModeId);
    return true;
  }
  return CFSVolumeEditDataBaseMode::OnModeCommand(code, argument);
}

void RegisterContourModes() {
  // The factory's int argument is not used. Both ids registered here have to be unregistered in
  // RemoveContourModes.
  RegisterMode(CFSGenerateContoursMode::kModeId, [](int) { return std::make_unique<CFSGenerateContoursMode>(); });
  RegisterMode(CFSView3DMode::kModeId, [](int) { return std::make_unique<CFSView3DMode>(); });
}

void RemoveContourModes() {
  UnregisterMode(CFSGenerateContoursMode::kModeId);
  UnregisterMode(CFSView3DMode::kModeId);
}

}  // namespace marvek::compute
