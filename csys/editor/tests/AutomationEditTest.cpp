// The editor's automation object in process, called through IDispatch as the selection server
// calls it: EditFile and EditFileAndWait open the file in the program's window (a recording
// double of the program), a second request meets the edit that runs, the caller's mutex is held
// until the window closes, and a request that fails leaves no edit and no mutex behind.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "csys/editor/program/EditorAutomation.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Automation.h"
#include "platform/core/Sync.h"
#include "platform/core/WinErrors.h"
#include "platform/testing/TestSupport.h"

namespace {

// The program around the document: what it was asked, in order.
class RecordingEditHost : public CKARTDBEditHost {
 public:
  bool HasMainWindow() const override { return made; }
  bool CreateMainWindow() override {
    calls.push_back("create");
    // Remembers the outcome, so a refused window leaves HasMainWindow false and a later request
    // has to create it again.
    made = canMake;
    return canMake;
  }
  void ShowMainWindow() override {
    calls.push_back("show");
    shown = true;
  }
  void HideMainWindow() override {
    calls.push_back("hide");
    shown = false;
  }
  bool OpenForEdit(const CString& file) override {
    // Recorded before the answer, so a refused open shows up in calls as well.
    calls.push_back("open " + marvek::Utf16ToUtf8(file.GetString()));
    return canOpen;
  }
  void OnMainWindowShown() override { calls.push_back("first show"); }
  bool SaveModified() override {
    calls.push_back("save?");
    return saveAnswer;
  }

  // Tests clear this between steps, so that an empty list proves a step never reached the program.
  std::vector<std::string> calls;
  bool made = false, shown = false;
  bool canMake = true, canOpen = true, saveAnswer = true;
};

// The helper process gets this same name, which is how both sides meet on one mutex.
constexpr const char16_t* kMutexName = u"kartdb-edit-test-mutex";

class AutomationEditTest : public kartdb_editor_test::EditorTest {
 protected:
  AutomationEditTest() {
    editor = new CEditorAutomation;
    // The document keeps a plain pointer to a fixture member. That member is destroyed only after
    // the fixture's destructor body, so closing an edit there can still call it.
    editor->Document2().editHost = &host;
  }
  ~AutomationEditTest() override {
    // An edit still running holds a reference to the editor and perhaps the mutex, so it is closed
    // before the fixture gives up its own reference. This relies on saveAnswer being true at the
    // end of a test.
    if (editor->Document2().automationEditMode != 0) editor->Document2().CanCloseFrame();
    editor->Release();
    if (mutex) CloseHandle(mutex);
  }

  // A member by name, its DISPID checked against the editor's table.
  HRESULT Call(const char16_t* name, DISPID expected, std::vector<std::u16string> texts) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(editor->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, expected) << marvek::Utf16ToUtf8(name);
    std::vector<VARIANT> arguments(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      VariantInit(&arguments[i]);
      arguments[i].vt = VT_BSTR;
      arguments[i].bstrVal = SysAllocString(texts[i].c_str());
    }
    marvek::com::Variant answer;
    const HRESULT hr = marvek::com::InvokeByDispid(editor, id, DISPATCH_METHOD, arguments, &answer);
    // The strings were allocated here, so they are freed here once the call is over.
    for (VARIANT& argument : arguments) VariantClear(&argument);
    // Two results are kept apart: hr tells whether the dispatch call itself worked, while the
    // method's own result arrives as an error value in the answer and is what callers compare.
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(answer.vt, VT_ERROR);
    return answer.scode;
  }
  HRESULT EditFile(const std::u16string& file) { return Call(u"EditFile", 2, {file}); }
  HRESULT EditFileAndWait(const std::u16string& file, const char16_t* name = kMutexName) {
    // The third text names the calling program and reappears in the exit text.
    return Call(u"EditFileAndWait", 3, {file, name, u"Field program"});
  }
  // Whether another thread can take the mutex now (and gives it back).
  static bool FreeForOthers(HANDLE handle) {
    // A mutex belongs to a thread, and its owner can take it again at once, so asking from the
    // test's own thread would prove nothing. launch::async forces a separate thread.
    return std::async(std::launch::async, [handle] {
             const DWORD wait = WaitForSingleObject(handle, 0);
             // An abandoned mutex is also acquired by the wait and must be given back, though it
             // does not count as free.
             if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0) ReleaseMutex(handle);
             return wait == WAIT_OBJECT_0;
           }).get();
  }
  ULONG References() {
    // Release returns the count that remains, so the pair reads the current count without changing
    // it.
    editor->AddRef();
    return editor->Release();
  }

  RecordingEditHost host;
  CEditorAutomation* editor = nullptr;
  HANDLE mutex = nullptr;
};

TEST_F(AutomationEditTest, EditFileOpensTheFileInTheWindowAndHoldsTheDocumentUntilTheWindowCloses) {
  CKARTDBDoc2& doc = editor->Document2();
  EXPECT_EQ(doc.GetCSIBVersion(), 1.1) << "a document made for automation keeps the automation defaults";
  // The baseline for the reference that a running edit adds and its close gives back.
  const ULONG before = References();
  EXPECT_EQ(EditFile(u"/data/site.csd"), S_OK);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"create", "show", "open /data/site.csd", "first show"}));
  EXPECT_EQ(doc.automationEditMode, 1);
  EXPECT_EQ(doc.interactive, 1);
  EXPECT_EQ(doc.GetCSIBVersion(), 10.3);
  EXPECT_EQ(References(), before + 1);
  EXPECT_EQ(doc.GetExitText(), CString(u"E&xit"));

  // A second request meets the edit; a waiting one without touching its mutex (there is none).
  host.calls.clear();
  EXPECT_EQ(EditFile(u"/data/other.csd"), STG_E_INUSE);
  EXPECT_EQ(EditFileAndWait(u"/data/other.csd", u"kartdb-no-such-mutex"), STG_E_INUSE);
  EXPECT_TRUE(host.calls.empty());

  // Closing with the save question cancelled keeps everything; answered, the window hides.
  host.saveAnswer = false;
  // CanCloseFrame answers false both when the user cancels and when the window is merely hidden,
  // so the mode and the shown flag are what tell the two apart.
  EXPECT_FALSE(doc.CanCloseFrame());
  EXPECT_EQ(doc.automationEditMode, 1);
  EXPECT_TRUE(host.shown);
  host.saveAnswer = true;
  EXPECT_FALSE(doc.CanCloseFrame()) << "the window is hidden, not destroyed";
  EXPECT_FALSE(host.shown);
  EXPECT_EQ(doc.automationEditMode, 0);
  EXPECT_EQ(References(), before);
  // A user's own close (no automation edit) asks nothing here and lets the window go.
  host.calls.clear();
  EXPECT_TRUE(doc.CanCloseFrame());
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(AutomationEditTest, EditFileAndWaitHoldsTheCallersMutexUntilTheWindowCloses) {
  // Created without an owner, so that the edit can take it.
  mutex = CreateMutexW(nullptr, FALSE, kMutexName);  // the caller's, not owned
  ASSERT_NE(mutex, nullptr);
  CKARTDBDoc2& doc = editor->Document2();
  EXPECT_EQ(EditFileAndWait(u"/data/site.csd"), S_OK);
  EXPECT_EQ(doc.automationEditMode, 2);
  EXPECT_FALSE(FreeForOthers(mutex)) << "the editor's thread holds it";
  // In menu text a single & marks the access key and && shows one ampersand, so the user reads
  // "Exit & Return to Field program".
  EXPECT_EQ(doc.GetExitText(), CString(u"E&xit && Return to Field program"));
  EXPECT_EQ(EditFileAndWait(u"/data/other.csd"), STG_E_INUSE);
  EXPECT_EQ(EditFile(u"/data/other.csd"), STG_E_INUSE);

  // Unsaved changes and Cancel keep the window and the mutex.
  doc.SetModifiedFlag(true);
  host.saveAnswer = false;
  EXPECT_FALSE(doc.CanCloseFrame());
  EXPECT_EQ(doc.automationEditMode, 2);
  EXPECT_TRUE(host.shown);
  EXPECT_FALSE(FreeForOthers(mutex));
  host.saveAnswer = true;
  EXPECT_FALSE(doc.CanCloseFrame());
  EXPECT_FALSE(host.shown);
  EXPECT_EQ(doc.automationEditMode, 0);
  EXPECT_TRUE(FreeForOthers(mutex)) << "the caller's wait ends";
  EXPECT_EQ(doc.GetExitText(), CString(u"E&xit"));
  EXPECT_EQ(doc.GetEditMutex(), nullptr);
}

TEST_F(AutomationEditTest, AMutexThatIsMissingOrHeldByAnotherProcessRefusesTheEdit) {
  CKARTDBDoc2& doc = editor->Document2();
  const HRESULT missing = EditFileAndWait(u"/data/site.csd", u"kartdb-no-such-mutex");
  // The first check wants this bit set, the second wants something besides it: a system error of 2
  // would give 0x10000002 and pass both.
  EXPECT_EQ(static_cast<uint32_t>(missing) & 0x10000000u, 0x10000000u);
  EXPECT_NE(static_cast<uint32_t>(missing), 0x10000000u) << "the system's error is kept";
  EXPECT_EQ(doc.automationEditMode, 0);

  // This handle also keeps the named mutex in existence after the helper ends, so the last request
  // still finds it.
  mutex = CreateMutexW(nullptr, FALSE, kMutexName);
  ASSERT_NE(mutex, nullptr);
  marvek::testing::ChildProcess holder(MARVEK_TEST_EDITOR_HELPER, {marvek::Utf16ToUtf8(kMutexName)});
  ASSERT_TRUE(holder.Started());
  // Waiting for this line makes sure the helper is ready before the request; otherwise the result
  // would depend on timing.
  ASSERT_EQ(holder.ReadLine(), "editing");
  EXPECT_EQ(EditFileAndWait(u"/data/site.csd"), static_cast<HRESULT>(WAIT_TIMEOUT));
  EXPECT_EQ(doc.automationEditMode, 0);
  EXPECT_TRUE(host.calls.empty()) << "nothing opened";
  holder.Send("close");
  // The answer is read before the retry, so that the helper has finished closing by then.
  EXPECT_EQ(holder.ReadLine(), "closed");
  holder.Finish();
  EXPECT_EQ(EditFileAndWait(u"/data/site.csd"), S_OK) << "free again";
}

TEST_F(AutomationEditTest, ARequestThatFailsLeavesNoEditAndNoMutex) {
  struct Case {
    const char* name;
    bool canMake, canOpen;
    std::u16string file;
    HRESULT expected;
  };
  // The last two rows fail at the same step and differ only in the file name: an empty one asks
  // for a new database and gets its own code.
  const Case cases[] = {
      {"no main window", false, true, u"/data/site.csd", E_FAIL},
      {"the file cannot be opened", true, false, u"/data/site.csd", static_cast<HRESULT>(0x81000001)},
      {"no new database", true, false, u"", static_cast<HRESULT>(0x81000002)},
  };
  mutex = CreateMutexW(nullptr, FALSE, kMutexName);
  ASSERT_NE(mutex, nullptr);
  CKARTDBDoc2& doc = editor->Document2();
  const ULONG before = References();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before may have left a window behind; without this reset CreateMainWindow would not
    // be asked again and canMake would have no effect.
    host.made = false;
    host.canMake = c.canMake;
    host.canOpen = c.canOpen;
    EXPECT_EQ(EditFile(c.file), c.expected);
    EXPECT_EQ(doc.automationEditMode, 0);
    EXPECT_EQ(References(), before);
    EXPECT_EQ(EditFileAndWait(c.file), c.expected);
    EXPECT_EQ(doc.automationEditMode, 0);
    // Checked after the waiting request, the only one of the two that is given a mutex.
    EXPECT_TRUE(FreeForOthers(mutex));
  }
}

TEST_F(AutomationEditTest, TheClassObjectHandsOutTheOneDocumentToEveryClient) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CEditorAutomation::GetClassObject(editor, IClassFactory::iid, reinterpret_cast<void**>(&factory)), S_OK);
  IDispatch *first = nullptr, *second = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IDispatch::iid, reinterpret_cast<void**>(&first)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IDispatch::iid, reinterpret_cast<void**>(&second)), S_OK);
  // The factory hands out the existing object instead of making one, so both pointers are equal
  // and each carries a reference of its own, released at the end.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, static_cast<IDispatch*>(editor));
  IUnknown* aggregated = nullptr;
  // A non-null outer object asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory->CreateInstance(editor, IUnknown::iid, reinterpret_cast<void**>(&aggregated)), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(EditFile(u"/data/site.csd"), S_OK);
  DISPID id = 0;
  LPOLESTR name[] = {const_cast<LPOLESTR>(u"EditFile")};
  ASSERT_EQ(second->GetIDsOfNames(IID_NULL, name, 1, 0, &id), S_OK);
  marvek::com::Variant argument(std::u16string_view(u"/data/other.csd")), answer;
  // Invoked through second rather than the fixture's Call, which would go through editor and not
  // show what the other client meets.
  ASSERT_EQ(marvek::com::InvokeByDispid(second, id, DISPATCH_METHOD, std::span<VARIANT>(static_cast<VARIANT*>(&argument), 1), &answer), S_OK);
  EXPECT_EQ(answer.scode, STG_E_INUSE) << "the second client meets the first one's edit";
  // The fixture's own reference remains, so its destructor can still close the running edit.
  first->Release();
  second->Release();
  factory->Release();
}

}  // namespace
