/*
 * Builds mode toolbars made of a prompt and one or two edit boxes. The base bar only stores the
 * box pointer; PlaceEditBoxes is a separate step that puts the boxes on the bar, and ReleaseBoxes
 * takes them off again. The station bars hold their box as a member, so they place it in the
 * constructor body and release it in the destructor, while the box exists.
 */
#include "app/modes/framework/EditBars.h"

#include "app/foundation/values/Location.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/SharedResources.h"

namespace {

constexpr UINT kLabelFormat = 5613;  // "<label>: "

CString PromptText(const CString& prompt) {
  // An empty prompt stays empty instead of turning into a lone separator.
  if (prompt.IsEmpty()) return CString();
  CString text;
  text.Format(marvek::ui::PreloadedText(kLabelFormat), prompt, CString());
  return text;
}

}  // namespace

// ---- CFSModeToolbarWithInputFields ----

CFSModeToolbarWithInputFields::CFSModeToolbarWithInputFields(int toolbarId) : CFSModeToolBar(toolbarId) {}

// ---- CFSModeToolbarWithPromptAndEdit ----

CFSModeToolbarWithPromptAndEdit::CFSModeToolbarWithPromptAndEdit(int toolbarId, const CString& prompt,
                                                                 CFSEditBox* editBox)
    : CFSModeToolbarWithInputFields(toolbarId),
      m_promptItem(AddModeTextItem(m_modeItems, LogicalScreenWidth())),
      m_editBox(editBox) {
  m_promptItem->m_autoFit = TRUE;
  m_promptItem->m_text = PromptText(prompt);
  // Only the prompt is added here. The box may be a member of the derived bar that is not
  // constructed yet, so its address can be stored but the box must not be used.
  AddItem(m_promptItem, 0);
}

// Neither this constructor nor the one with two boxes calls it, so those bars show no box until it
// is called.
void CFSModeToolbarWithPromptAndEdit::PlaceEditBoxes() { AddItem(m_editBox, 2); }

// The window goes first, while its items still exist, and then the list is emptied. A derived bar
// that holds its box as a member calls this from its own destructor, since the box is gone by the
// time the base destructor runs.
void CFSModeToolbarWithPromptAndEdit::ReleaseBoxes() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

void CFSModeToolbarWithPromptAndEdit::Repaint() {
  // Before the window exists there is nothing to lay out, so the setters can be used early and
  // only change the stored state.
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}

void CFSModeToolbarWithPromptAndEdit::SetEditEnabled(BOOL enable) {
  m_editBox->m_enabled = enable ? 1 : 0;
  Repaint();
}

BOOL CFSModeToolbarWithPromptAndEdit::EndEdit(BOOL accept) { return m_editBox->EndEdit(accept); }

void CFSModeToolbarWithPromptAndEdit::SetPrompt(const CString& text) {
  // The colon is added here, so the caller passes the bare text: Station becomes Station:.
  m_promptItem->SetText(text + u":");
  Repaint();
}

void CFSModeToolbarWithPromptAndEdit::SetEditText(const CString& text) { m_editBox->SetText(text); }

CFSEditBox* CFSModeToolbarWithPromptAndEdit::GetEditBox() { return m_editBox; }

CString CFSModeToolbarWithPromptAndEdit::GetToolbarEditText() const { return m_editBox->GetText(); }

// ---- CFSModeToolbarWith2EditBoxes ----

int CFSModeToolbarWith2EditBoxes::SecondBoxWidth() { return LogicalScreenWidth() / 4; }

CFSModeToolbarWith2EditBoxes::CFSModeToolbarWith2EditBoxes(const CString& prompt, CFSEditBox* firstBox,
                                                           CFSEditBox* secondBox)
    : CFSModeToolbarWithPromptAndEdit(kToolbarId, prompt, firstBox), m_secondBox(secondBox) {}

void CFSModeToolbarWith2EditBoxes::PlaceEditBoxes() {
  // Right-placed items run from the right edge leftwards: the first box reads first.
  AddItem(m_secondBox, 2);
  AddItem(m_editBox, 2);
}

BOOL CFSModeToolbarWith2EditBoxes::EndEdit(BOOL accept) {
  m_editBox->EndEdit(accept);
  if (!m_secondBox->m_enabled) return TRUE;
  return m_secondBox->EndEdit(accept);
}

void CFSModeToolbarWith2EditBoxes::ShowEditBoxes(BOOL show) {
  m_editBox->m_enabled = show ? 1 : 0;
  m_secondBox->m_enabled = show ? 1 : 0;
  // Both flags are set first, so the bar is laid out once for the pair.
  Repaint();
}

// ---- station bars ----

CFSModeToolBarWithStationEdit::CFSModeToolBarWithStationEdit(int toolbarId, const CString& prompt, int width)
    : CFSModeToolbarWithPromptAndEdit(toolbarId, prompt, &m_stationBox), m_stationBox(CString(), width) {
  // m_stationBox is constructed by now, although the base received its address earlier.
  PlaceEditBoxes();
}

void CFSModeToolBarWithStationEdit::SetPositionAndStation(const CLocation& position, double station) {
  m_stationBox.SetPositionAndStation(position, station);
}

// The body runs before m_stationBox is destroyed, so the bar lets go of the box in time.
CFSModeToolBarWithStationEdit::~CFSModeToolBarWithStationEdit() { ReleaseBoxes(); }

// The bar keeps no station of its own; the box holds the value.
double CFSModeToolBarWithStationEdit::GetStation() { return m_stationBox.GetStation(); }

void CFSModeToolBarWithStationEdit::SetAlignment(CStationBoxAlignment* alignment) {
  m_stationBox.SetAlignment(alignment);
}

CFSModeToolBarWithTemplateStationEdit::CFSModeToolBarWithTemplateStationEdit(const CString& prompt, int width)
    : CFSModeToolbarWithPromptAndEdit(kToolbarId, prompt, &m_stationBox), m_stationBox(CString(), width) {
  // A call from a constructor does not reach an override in a class derived from this one.
  PlaceEditBoxes();
}

void CFSModeToolBarWithTemplateStationEdit::SetPositionAndStation(const CLocation& position, double station) {
  m_stationBox.SetPositionAndStation(position, station);
}

// Same order as in the other station bar: off the bar first, then the box is destroyed.
CFSModeToolBarWithTemplateStationEdit::~CFSModeToolBarWithTemplateStationEdit() { ReleaseBoxes(); }

double CFSModeToolBarWithTemplateStationEdit::GetStation() { return m_stationBox.GetStation(); }

void CFSModeToolBarWithTemplateStationEdit::SetAlignment(CStationBoxAlignment* alignment) {
  m_stationBox.SetAlignment(alignment);
}
