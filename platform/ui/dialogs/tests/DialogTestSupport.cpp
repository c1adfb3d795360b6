/*
 * Gives the dialog tests a dialog driven by callbacks and a template with sample controls for it.
 * Each command is logged before a callback may claim it, so the log also holds those that
 * CDialog::OnCommand never sees. An unset callback is skipped, which leaves the dialog usable with
 * only the hooks a test needs.
 */
#include "platform/ui/dialogs/tests/DialogTestSupport.h"

namespace marvek::ui::testing {

// Note(IDOK, BN_CLICKED) gives "1:0", the form in which tests compare log entries.
std::string Note(int id, UINT code) { return std::to_string(id) + ":" + std::to_string(code); }

BOOL RecordingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (onInit) onInit(*this);
  return TRUE;
}

BOOL RecordingDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // Logged before the callback runs, so an entry is there even when the callback claims the
  // command.
  log.push_back(Note(id, code));
  if (onCommand && onCommand(id, code)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

void RecordingDialog::DoDataExchange(CDataExchange* dx) {
  if (exchange) exchange(dx);
}

DialogTemplate SampleTemplate() {
  DialogTemplate t;
  t.caption = u"Sample";
  t.width = 300;
  t.height = 196;
  // The label comes just before the name's edit because a static's mnemonic moves the focus to the
  // next control that can take it.
  t.Add(kLabel, u"Static", WS_VISIBLE, 6, 8, 50, 16, u"&Name:");
  t.Add(kName, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_UPPERCASE | ES_AUTOHSCROLL, 58, 6, 90, 20, u"",
        WS_EX_CLIENTEDGE);
  t.Add(kCount, u"Edit", WS_VISIBLE | WS_TABSTOP | ES_RIGHT, 154, 6, 50, 20, u"", WS_EX_CLIENTEDGE);
  t.Add(kList, u"ListBox", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 6, 32, 98, 62, u"", WS_EX_CLIENTEDGE);
  t.Add(kCombo, u"ComboBox", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 110, 32, 94, 20, u"", WS_EX_CLIENTEDGE);
  t.Add(kEditCombo, u"ComboBox", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 110, 56, 94, 20, u"", WS_EX_CLIENTEDGE);
  t.Add(kCheck, u"Button", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 110, 80, 94, 16, u"Check");
  t.Add(kGroup, u"Button", WS_VISIBLE | BS_GROUPBOX, 210, 2, 84, 58, u"Mode");
  // WS_GROUP here opens the radio group and the one on kNotes closes it, so kRadioB, added between
  // them without the style, belongs with kRadioA.
  t.Add(kRadioA, u"Button", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 216, 18, 74, 16, u"Grid");
  t.Add(kRadioB, u"Button", WS_VISIBLE | BS_AUTORADIOBUTTON, 216, 38, 74, 16, u"Ground");
  t.Add(kNotes, u"Edit", WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 6, 100, 198,
        60, u"", WS_EX_CLIENTEDGE);
  t.Add(kProgress, PROGRESS_CLASS, WS_VISIBLE | WS_BORDER, 210, 68, 84, 12);
  t.Add(IDOK, u"Button", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 210, 110, 84, 22, u"OK");
  t.Add(IDCANCEL, u"Button", WS_VISIBLE | WS_TABSTOP, 210, 138, 84, 22, u"Cancel");
  return t;
}

}  // namespace marvek::ui::testing
