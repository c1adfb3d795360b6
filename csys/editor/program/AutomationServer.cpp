// The editor serving automation edits from its window loop.

#include "csys/editor/program/AutomationServer.h"

#include <memory>
#include <utility>

#include "csys/editor/program/EditorAutomation.h"
#include "csys/editor/program/EditorWindow.h"
#include "platform/com/LocalServer.h"
#include "platform/ui/UiKernel.h"

namespace kartdb_editor {

namespace {

// The program around the document: its one window, made hidden for the first edit.
class EditorWindowHost : public CKARTDBEditHost {
 public:
  explicit EditorWindowHost(CKARTDBDoc2& document) : document_(document) {}
  ~EditorWindowHost() override {
    if (window_ && ::IsWindow(window_->m_hWnd)) window_->DestroyWindow();
    CKARTDBDoc::SetMainWindow(nullptr);
  }
  EditorWindowHost(const EditorWindowHost&) = delete;
  EditorWindowHost& operator=(const EditorWindowHost&) = delete;

  bool HasMainWindow() const override { return window_ && ::IsWindow(window_->m_hWnd); }
  bool CreateMainWindow() override {
    window_ = std::make_unique<CEditorWindow>(document_);
    if (!window_->CreateModeless()) {
      window_.reset();
      return false;
    }
    window_->onHidden = [this] {
      if (onHidden) onHidden();
    };
    CKARTDBDoc::SetMainWindow(window_->m_hWnd);
    return true;
  }
  void ShowMainWindow() override {
    window_->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(window_->m_hWnd);
  }
  void HideMainWindow() override { window_->ShowWindow(SW_HIDE); }
  bool OpenForEdit(const CString& file) override {
    bool opened = false;
    if (file.IsEmpty()) {
      opened = document_.NewDatabase();
    } else {
      opened = document_.OnOpenDocument(file);
      if (opened) document_.SetPathName(file);
    }
    document_.SetModifiedFlag(false);
    window_->ShowDocument();
    return opened;
  }
  void OnMainWindowShown() override {
    if (onFirstShow) std::exchange(onFirstShow, nullptr)();
  }
  bool SaveModified() override { return window_->SaveModified(); }
  bool IsShowing() const { return HasMainWindow() && window_->IsWindowVisible(); }

  std::function<void()> onHidden;
  std::function<void()> onFirstShow;

 private:
  CKARTDBDoc2& document_;
  std::unique_ptr<CEditorWindow> window_;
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
      marvek::ui::RunMessageLoop();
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
