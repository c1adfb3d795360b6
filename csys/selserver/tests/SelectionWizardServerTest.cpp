// The selection wizard as the selection server runs it inside a host: over the host's window,
// on the host's window system, driven as an operator would, in the library's own texts.

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/tests/support/DispatchCalls.h"
#include "platform/core/CString.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogDriver.h"
#include "platform/ui/dialogs/PropertySheet.h"

namespace {

using marvek::com::ComPtr;
using marvek::com::Variant;
using marvek::com::testing::CallByName;

VARIANT Text(const char16_t* text) { return marvek::com::testing::TextArgument(text); }
VARIANT Long(LONG value) { return marvek::com::testing::LongArgument(value); }
using marvek::ui::DialogDriver;

class WizardInServerTest : public marvek::testing::UiTest {
 protected:
  WizardInServerTest() : before_(marvek::CurrentLanguageFile()), layoutsBefore_(marvek::ui::DialogResources()) {
    std::string error;
    texts_ = marvek::LanguageFile::Load(MARVEK_KARTDB_LANGUAGE_FILE, error);
    EXPECT_TRUE(texts_) << error;
    marvek::SetCurrentLanguageFile(texts_);
    marvek::ui::SetDialogResources(texts_.get());
    marvek::ui::SetScreenSize(1024, 768);
    EXPECT_EQ(marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, false, &error), S_OK) << error;
    EXPECT_EQ(marvek::com::RegisterServerLibrary(MARVEK_KARTDBSEL_LIBRARY, false, &error), S_OK) << error;
    // Calls leave blocks in statics of the library that it never frees: kept loaded
    // until the process ends, the library keeps them reachable for the leak checker.
    static void* const pinned = dlopen(MARVEK_KARTDBSEL_LIBRARY, RTLD_NOW);
    EXPECT_NE(pinned, nullptr);
    owner_.caption = u"Caller";
    owner_.style = WS_POPUP | WS_CAPTION;
    owner_.width = 400;
    owner_.height = 300;
    window_ = std::make_unique<CDialog>(owner_);
    EXPECT_TRUE(window_->CreateIndirect(owner_));
    ::ShowWindow(window_->m_hWnd, SW_SHOW);
  }
  ~WizardInServerTest() override {
    window_->DestroyWindow();
    marvek::com::RegisterServerLibrary(MARVEK_KARTDBSEL_LIBRARY, true);
    marvek::com::RegisterServerLibrary(MARVEK_CSDB_LIBRARY, true);
    CoFreeUnusedLibraries();
    marvek::ui::SetScreenSize(320, 240);
    marvek::ui::SetDialogResources(layoutsBefore_);
    marvek::SetCurrentLanguageFile(before_);
  }
  LONG Window() const { return static_cast<LONG>(reinterpret_cast<intptr_t>(window_->m_hWnd)); }

  marvek::RecordingAppServices services;
  marvek::ScopedAppServices scopedServices{services};

 private:
  std::shared_ptr<const marvek::LanguageFile> before_;
  const marvek::LanguageFile* layoutsBefore_ = nullptr;
  std::shared_ptr<const marvek::LanguageFile> texts_;
  DialogTemplate owner_;
  std::unique_ptr<CDialog> window_;
};

TEST_F(WizardInServerTest, TheChosenZoneComesBackAsAKeyWhoseBlockLoads) {
  const std::string database = MARVEK_SYSTEM_DATABASE;
  if (database.empty() || !std::filesystem::exists(database)) GTEST_SKIP() << "no seed system database in this build";
  const std::u16string file = marvek::Utf8ToUtf16(database);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Corvane.KARTDB", &clsid), S_OK);
  ComPtr<IDispatch> document;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid, document.PutVoid()), S_OK);
  auto select = [&](const std::function<void(DialogDriver&)>& steps, std::u16string& key) {
    BSTR chosen = nullptr;
    VARIANT keyRef;
    VariantInit(&keyRef);
    keyRef.vt = VT_BYREF | VT_BSTR;
    keyRef.pbstrVal = &chosen;
    DialogDriver driver;
    steps(driver);
    Variant result;
    ASSERT_EQ(CallByName(document.Get(), u"SelectGeodeticSystem",
                   {Text(file.c_str()), Text(u"Server test"), Long(Window()), Text(u""), Long(0), Long(0), keyRef},
                   &result),
              S_OK);
    EXPECT_EQ(result.scode, S_OK);
    EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
    key = chosen ? std::u16string(chosen, SysStringLen(chosen)) : u"(none)";
    SysFreeString(chosen);
  };
  std::u16string key;
  // Cancelled on its first page: no key. Its picture over the caller's window, with the real
  // faces, goes to <build>/kartdbsel-screenshots/.
  const std::filesystem::path pictures = marvek::testing::BinaryDir() / "kartdbsel-screenshots";
  std::filesystem::create_directories(pictures);
  bool written = false;
  marvek::ui::SetTestFontMode(false);
  select(
      [&](DialogDriver& driver) {
        driver.Then([&](DialogDriver& d) {
          written = d.Screenshot(pictures / "wizard-over-caller.png");
          d.Tap(IDCANCEL);
        });
      },
      key);
  marvek::ui::SetTestFontMode(true);
  EXPECT_TRUE(written);
  EXPECT_EQ(key, u"(none)");
  // A zone: the first group's first zone.
  select(
      [](DialogDriver& driver) {
        driver.Then([](DialogDriver& d) { d.Tap(ID_WIZNEXT); }).Then([](DialogDriver& d) { d.Tap(ID_WIZFINISH); });
      },
      key);
  ASSERT_NE(key, u"(none)");
  // The key's block, as the document gives it for that key.
  Variant block;
  VARIANT blockRef;
  VariantInit(&blockRef);
  blockRef.vt = VT_BYREF | VT_VARIANT;
  blockRef.pvarVal = &block;
  Variant result;
  ASSERT_EQ(CallByName(document.Get(), u"LoadGeodeticSystem", {Text(file.c_str()), Text(key.c_str()), Long(0), blockRef}, &result),
            S_OK);
  EXPECT_EQ(result.scode, S_OK);
  EXPECT_EQ(block.vt, VT_ARRAY | VT_UI1);
}

// A host of its own texts, where number 103 is the host's and no layout of the library is: the
// wizard shows the library's own caption and layouts; a host window asked for its text during
// the wizard, and another thread of the host, read the host's; the host's texts stay current.
LRESULT HostTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    CString text;
    text.LoadString(103);
    *reinterpret_cast<CString*>(lParam) = text;
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WizardInServerTest, TheLibraryShowsItsOwnTextsAndLayoutsAndLeavesTheHostsAlone) {
  const std::string database = MARVEK_SYSTEM_DATABASE;
  if (database.empty() || !std::filesystem::exists(database)) GTEST_SKIP() << "no seed system database in this build";
  std::string error;
  std::shared_ptr<const marvek::LanguageFile> host =
      marvek::LanguageFile::Parse("MARVEK-LTK\t1\nlanguage\tENU\nversion\t1\n103\tHost text\n", error);
  ASSERT_NE(host, nullptr) << error;
  marvek::SetCurrentLanguageFile(host);
  marvek::ui::SetDialogResources(host.get());
  WNDCLASS wc{};
  wc.lpfnWndProc = &HostTextProc;
  wc.lpszClassName = u"HostTextWindow";
  RegisterClass(&wc);
  HWND hostWindow = CreateWindowEx(0, u"HostTextWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hostWindow, nullptr);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Corvane.KARTDB", &clsid), S_OK);
  ComPtr<IDispatch> document;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid, document.PutVoid()), S_OK);
  const std::u16string file = marvek::Utf8ToUtf16(database);
  CString caption, hostWindowText, hostThreadText, libraryText;
  bool pageShown = false;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
    char16_t text[128] = {};
    GetWindowText(d.Dialog(), text, 128);
    caption = text;
    // The first page of the library's layouts: recent systems, system types or coordinate systems.
    pageShown = d.Control(2236) || d.Control(2232) || d.Control(2241);
    libraryText.LoadString(103);
    SendMessage(hostWindow, WM_USER, 0, reinterpret_cast<LPARAM>(&hostWindowText));
    std::thread([&] { hostThreadText.LoadString(103); }).join();
    d.Tap(IDCANCEL);
  });
  BSTR chosen = nullptr;
  VARIANT keyRef;
  VariantInit(&keyRef);
  keyRef.vt = VT_BYREF | VT_BSTR;
  keyRef.pbstrVal = &chosen;
  Variant result;
  ASSERT_EQ(CallByName(document.Get(), u"SelectGeodeticSystem",
                       {Text(file.c_str()), Text(u"Server test"), Long(Window()), Text(u""), Long(0), Long(0), keyRef},
                       &result),
            S_OK);
  SysFreeString(chosen);
  EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
  EXPECT_TRUE(pageShown) << "the wizard's layouts are the library's";
  EXPECT_EQ(libraryText, u"Wizard");
  EXPECT_EQ(caption.Find(u"Host"), -1) << marvek::Utf16ToUtf8(caption.GetString());
  EXPECT_EQ(hostWindowText, u"Host text");
  EXPECT_EQ(hostThreadText, u"Host text");
  EXPECT_EQ(marvek::CurrentLanguageFile(), host);
  CString after;
  after.LoadString(103);
  EXPECT_EQ(after, u"Host text");
  DestroyWindow(hostWindow);
}

}  // namespace
