/*
 * Registers its own button member with the height bar, so the button must be taken out again
 * before it is destroyed. The title may be set before the window exists; layout and repainting are
 * then skipped.
 */
#include "app/fieldwork/MeasureTitleBar.h"

CFSMeasureTitleBar::CFSMeasureTitleBar() : m_titleButton(kTitleButtonBitmap, kTitleButtonCommand) {
  AddItem(&m_titleButton, 3);
}

CFSMeasureTitleBar::~CFSMeasureTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveItem(&m_titleButton);
}

void CFSMeasureTitleBar::SetTitleText(CString text) {
  m_titleButton.SetText(text, TRUE);
  if (GetSafeHwnd()) {
    Layout();
    Invalidate(TRUE);
  }
}
