// The editor serving automation edits from its window loop.

#include "csys/editor/program/AutomationServer.h"

#include <memory>
#include <utility>

#include "csys/editor/program/EditorAutomation.h"
#include "csys/editor/program/EditorWindow.h"
#include "csys/editor/program/MainFrame.h"
#include "platform/com/LocalServer.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Menus.h"

namespace kartdb_editor {

namespace {

// The editor's frame in a program serving edits: closing it is the document's (it asks to save,
// hides the frame and ends the edit); outside an edit (a request that failed after showing it)
// the frame asks and hides. It is never destroyed before the end. The Exit item names the caller.
class AutomationFrame : public CMainFrame {
 public:
  AutomationFrame(CKARTDBDoc2& document, std::function<void()> onHidden)
      : CMainFrame(document), document_(document), onHidden_(std::move(onHidden)) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      if (document_.automationEditMode != 0) document_.CanCloseFrame();
      else if (Editor().SaveModified()) ShowWindow(SW_HIDE);
      if (!IsWindowVisible() && onHidden_) onHidden_();
      return 0;
    }
    const LRESULT result = CMainFrame::WindowProc(message, wParam, lParam);
    if (message == WM_INITMENUPOPUP) ShowExitText(reinterpret_cast<HMENU>(wParam));
    return result;
  }

 private:
  void ShowExitText(HMENU popup) {
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
      if (::GetMenuItemID(popup, i) != kartdb_editor::kCommandExit) continue;
      const UINT state = ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED);
      ::DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
      ::InsertMenu(popup, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | state, kartdb_editor::kCommandExit,
                   document_.GetExitText().GetString());
      return;
    }
  }

  CKARTDBDoc2& document_;
  std::function<void()> onHidden_;
};

// The program around the document: its one frame, made hidden for the first edit.
class EditorWindowHost : public CKARTDBEditHost {
 public:
  explicit EditorWindowHost(CKARTDBDoc2& document) : document_(document) {}
  ~EditorWindowHost() override {
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    CKARTDBDoc::SetMainWindow(nullptr);
  }
  EditorWindowHost(const EditorWindowHost&) = delete;
  EditorWindowHost& operator=(const EditorWindowHost&) = delete;

  bool HasMainWindow() const override { return frame_ && ::IsWindow(frame_->m_hWnd); }
  bool CreateMainWindow() override {
    frame_ = std::make_unique<AutomationFrame>(document_, [this] {
      if (onHidden) onHidden();
    });
    if (!frame_->CreateFrame()) {
      frame_.reset();
      return false;
    }
    frame_->ShowWindow(SW_HIDE);
    CKARTDBDoc::SetMainWindow(frame_->Editor().m_hWnd);
    return true;
  }
  void ShowMainWindow() override {
    frame_->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(frame_->m_hWnd);
  }
  void HideMainWindow() override { frame_->ShowWindow(SW_HIDE); }
  bool OpenForEdit(const CString& file) override {
    bool opened = false;
    if (file.IsEmpty()) {
      opened = document_.NewDatabase();
    } else {
      opened = document_.OnOpenDocument(file);
      if (opened) document_.SetPathName(file);
    }
    document_.SetModifiedFlag(false);
    frame_->Editor().ShowDocument();
    frame_->OnUpdateFrameTitle();
    return opened;
  }
  void OnMainWindowShown() override {
    if (!laidOut_) frame_->RestoreLayout();
    laidOut_ = true;
    if (onFirstShow) std::exchange(onFirstShow, nullptr)();
  }
  bool SaveModified() override { return frame_->Editor().SaveModified(); }
  bool IsShowing() const { return HasMainWindow() && frame_->IsWindowVisible(); }
  // The title follows the database's state.
  void UpdateTitle() {
    if (HasMainWindow()) frame_->OnUpdateFrameTitle();
  }

  std::function<void()> onHidden;
  std::function<void()> onFirstShow;

 private:
  CKARTDBDoc2& document_;
  std::unique_ptr<AutomationFrame> frame_;
  bool laidOut_ = false;
};

}  // namespace

int ServeAutomation(const std::function<void(CKARTDBDoc2&)>& prepare, const std::function<void()>& onFirstShow) {
  auto* editor = new CEditorAutomation;  // the program's reference
  CKARTDBDoc2& document = editor->Document2();
  document.openMode = 1;
  if (prepare) prepare(document);
  int exitCode = 0;
  {
    EditorWindowHost host(document);
    host.onFirstShow = onFirstShow;
    document.editHost = &host;
    IClassFactory* factory = nullptr;
    DWORD cookie = 0;
    if (FAILED(CEditorAutomation::GetClassObject(editor, IClassFactory::iid, reinterpret_cast<void**>(&factory))) ||
        FAILED(CoRegisterClassObject(CEditorAutomation::kClsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                     &cookie))) {
      exitCode = 1;
    } else {
      // Started for a client, the program ends once it has served and nothing is left to serve.
      bool served = false;
      auto endWhenIdle = [&] {
        if (served && marvek::com::LocalServerConnectionCount() == 0 && document.automationEditMode == 0 &&
            !host.IsShowing())
          PostQuitMessage(0);
      };
      host.onHidden = endWhenIdle;
      const int source = marvek::ui::AddWaitSource([] { return marvek::com::LocalServerDescriptors(); },
                                                   [&] {
                                                     if (marvek::com::ServeLocalCalls(0)) served = true;
                                                     endWhenIdle();
                                                   });
      marvek::ui::RunMessageLoop([&host](long) {
        host.UpdateTitle();
        return false;
      });
      marvek::ui::RemoveWaitSource(source);
      CoRevokeClassObject(cookie);
    }
    if (factory) factory->Release();
    // Asked to end during an edit: the caller's wait ends too, and EditFile's reference goes.
    if (document.automationEditMode == 1) editor->Release();
    document.ReleaseEditMutex();
    document.automationEditMode = 0;
    document.editHost = nullptr;
  }
  editor->Release();
  return exitCode;
}

}  // namespace kartdb_editor
