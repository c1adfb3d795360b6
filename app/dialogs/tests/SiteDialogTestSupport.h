#pragma once
// Fixture of the site dialogs' tests: a data root on a temporary folder, the document's services
// answering it, a double of the site dialogs' services, the program's texts and the dialog
// driver, and helpers that read and act on lists and tabs.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/report/ReportWriters.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace marvek::testing {

class FakeSiteDialogServices : public SiteDialogServices {
 public:
  FakeSiteDialogServices() { m_previous = SetSiteDialogServices(this); }
  ~FakeSiteDialogServices() override { SetSiteDialogServices(m_previous); }

  bool RunNewSiteWizard(CWnd* parent, CString& site) override {
    calls.push_back("RunNewSiteWizard");
    (void)parent;
    site = newName;
    return !newName.IsEmpty();
  }
  bool CreateNewDesign(CWnd* parent, const CString& site, CString& design) override {
    calls.push_back("CreateNewDesign " + site.ToUtf8());
    (void)parent;
    design = newName;
    return !newName.IsEmpty();
  }
  void ShowNewDesignPreview(CWnd* parent, const CString& surface, const CString& drawing) override {
    (void)parent;
    calls.push_back("ShowNewDesignPreview " + surface.ToUtf8() + " " + drawing.ToUtf8() +
                    (computeView ? " (compute view)" : ""));
  }
  void ClearMapTargetPoint() override { calls.push_back("ClearMapTargetPoint"); }
  void SetComputeViewFlag(bool raised) override {
    computeView = raised;
    calls.push_back(raised ? "RaiseComputeView" : "LowerComputeView");
  }
  bool ChooseDataRootFolder(CWnd* parent) override {
    (void)parent;
    calls.push_back("ChooseDataRootFolder");
    if (chooseRoot.empty()) return false;
    std::filesystem::create_directories(chooseRoot);
    return true;
  }
  int UserMode() override { return userMode; }

  bool IsGpsPositionServiceRunning() override { return gpsRunning; }
  int GpsConnectionState() override { return gpsState; }
  void ApplySolutionPrecision(int state) override { calls.push_back("ApplySolutionPrecision " + std::to_string(state)); }
  bool CheckSitePrecisionForSolution() override {
    calls.push_back("CheckSitePrecisionForSolution");
    return precisionPasses;
  }
  bool CanStartGpsSiteWork() override {
    calls.push_back("CanStartGpsSiteWork");
    return siteWorkStarts;
  }
  void ReviewStoredDatumOffset() override { calls.push_back("ReviewStoredDatumOffset"); }
  void RunBenchingDialog() override { calls.push_back("RunBenchingDialog"); }
  void ShowVerifyPointPosDlg() override { calls.push_back("ShowVerifyPointPosDlg"); }
  bool GetOrientedStation(sitedata::StationSetupReport& setup) override {
    if (oriented) setup = station;
    return oriented;
  }

  std::vector<std::string> calls;
  CString newName;
  std::filesystem::path chooseRoot;  // made by the chooser; empty: the chooser is cancelled
  bool computeView = false;
  int userMode = 2;
  bool gpsRunning = false, precisionPasses = true, siteWorkStarts = false;
  int gpsState = 3;
  bool oriented = false;
  sitedata::StationSetupReport station;

 private:
  SiteDialogServices* m_previous = nullptr;
};

class SiteDialogTest : public DialogTest {
 protected:
  explicit SiteDialogTest(const std::string& rootName = "Marvek Data")
      : root(MakeTempSubdir(rootName)), documentServices(PathToCString(root) + u"/") {
    ui::RegisterStandardControls();
  }

  void MakeFolders(std::initializer_list<const char*> folders) {
    for (const char* folder : folders) std::filesystem::create_directories(root / folder);
  }

  // The items of a list box.
  static std::vector<std::u16string> Items(HWND list) {
    std::vector<std::u16string> items;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const int length = static_cast<int>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
      std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(length));
      items.push_back(text);
    }
    return items;
  }
  static std::u16string Selected(HWND list) {
    const int selection = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (selection < 0) return u"<none>";
    return Items(list).at(static_cast<std::size_t>(selection));
  }
  // Selects a row as a tap would (the dialog hears of it).
  static void Choose(ui::DialogDriver& d, int listId, int row) {
    HWND list = d.Control(listId);
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    d.TapAt(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static void TapTab(ui::DialogDriver& d, int tabId, int tab) {
    HWND tabs = d.Control(tabId);
    RECT r{};
    ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r));
    d.TapAt(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static void PressOk(ui::DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  static void PressCancel(ui::DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }

  static CString Text(int id) { return CString(LoadResText(static_cast<unsigned>(id))); }
  // The texts of the boxes answered so far, each as its number when it is one of `ids`.
  std::vector<int> BoxIds(std::initializer_list<int> ids) const {
    std::vector<int> found;
    for (const CString& text : driver.messageBoxTexts()) {
      int number = 0;
      for (int id : ids)
        if (text == Text(id)) number = id;
      found.push_back(number);
    }
    return found;
  }

  void Screenshot(ui::DialogDriver& d, const std::string& name) {
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    const auto path = (dir ? std::filesystem::path(dir) : TempDir()) / name;
    EXPECT_TRUE(d.Screenshot(path));
  }

  std::filesystem::path root;
  RecordingDocumentServices documentServices;
  FakeSiteDialogServices services;
};

}  // namespace marvek::testing
