#include "app/modes/framework/ModeDialogs.h"

#include <utility>

#include "app/foundation/util/AppBasics.h"
#include "platform/core/app/AppServices.h"

namespace marvek::modes {
namespace {

void ShowLinesInMessageBox(const std::vector<IconHelpLine>& lines) {
  CString text;
  for (const IconHelpLine& line : lines) {
    if (!text.IsEmpty()) text += u"\n";
    text += line.text;
  }
  ShowMessage(text, MB_OK);
}

// The application's wait dialog; the wait cursor it began is ended with it.
class AppWaitDialog : public ModeWaitDialog {
 public:
  AppWaitDialog(unsigned textId, int range) : m_dialog(LoadResString(textId), false, 0, range) {}
  ~AppWaitDialog() override {
    if (m_cursor) marvek::EndWaitCursor();
  }
  void BeginWaitCursor() override {
    if (m_cursor) return;
    m_cursor = true;
    marvek::BeginWaitCursor();
  }
  void EndWaitCursor() override {
    if (!m_cursor) return;
    m_cursor = false;
    marvek::EndWaitCursor();
  }

 private:
  CWaitDialog m_dialog;
  bool m_cursor = false;
};

IconHelpRunner& Runner() {
  static IconHelpRunner runner;
  return runner;
}

WaitDialogMaker& Maker() {
  static WaitDialogMaker maker;
  return maker;
}

}  // namespace

void RunIconHelp(const std::vector<IconHelpLine>& lines) {
  if (lines.empty()) return;
  if (Runner())
    Runner()(lines);
  else
    ShowLinesInMessageBox(lines);
}

IconHelpRunner SetIconHelpRunner(IconHelpRunner runner) { return std::exchange(Runner(), std::move(runner)); }

std::unique_ptr<ModeWaitDialog> OpenWaitDialog(unsigned textId, int range) {
  if (Maker()) return Maker()(textId, range);
  return std::make_unique<AppWaitDialog>(textId, range);
}

WaitDialogMaker SetWaitDialogMaker(WaitDialogMaker maker) { return std::exchange(Maker(), std::move(maker)); }

}  // namespace marvek::modes
