#pragma once
// Shared by the control and dialog tests: the window tests' fixture with the program's texts, a
// dialog that logs its notifications, and a template with one control of each kind. The tests
// make their own dialog drivers, since some of them test the driver.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogDriver.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace marvek::ui::testing {

class DialogTest : public UiTest {
 protected:
  marvek::testing::ScopedLanguageFile texts;  // the toolkit's button labels and messages among them
};

std::string Note(int id, UINT code);

// A dialog that writes "<id>:<code>" for every WM_COMMAND it gets, then handles it as usual.
class RecordingDialog : public CDialog {
 public:
  using CDialog::CDialog;
  std::vector<std::string> log;
  std::function<void(RecordingDialog&)> onInit;
  std::function<bool(int id, UINT code)> onCommand;  // true: handled
  std::function<void(CDataExchange*)> exchange;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
};

enum SampleId {
  kName = 10,
  kCount,
  kList,
  kCombo,
  kCheck,
  kRadioA,
  kRadioB,
  kLabel,
  kNotes,
  kEditCombo,
  kProgress,
  kGroup,
};

// A dialog with a name (upper-case edit), a count, a list, a drop-down list, a check box, a radio
// group, a label, read-only notes, a combo with an edit part, a progress bar, OK and Cancel.
DialogTemplate SampleTemplate();

}  // namespace marvek::ui::testing
