#include "app/dialogs/NameEntry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "app/dialogs/tests/SiteDialogTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"

namespace {

namespace fs = std::filesystem;
using marvek::FaultInjectingFileOps;
using marvek::FileOps;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;

// What a name typed into a dialog led to: the box shown (text number, type) or none.
struct Outcome {
  int text = 0;  // 0: accepted without a box
  unsigned type = 0;
};

// Sites "Road" (work order Job1, design Base) and "Pit" (no base folders yet).
class NameEntryTest : public marvek::testing::SiteDialogTest {
 protected:
  NameEntryTest() {
    MakeFolders({"Road/Work Orders/Job1", "Road/Designs/Base", "Pit"});
    app.Answer(IDOK);
  }

  // Types `name` into the edit, presses OK and returns the box it caused; the dialog ends with OK
  // when the name passes and is cancelled otherwise.
  Outcome Enter(CDialog& dialog, int editId, const CString& name, FileOps* faults = nullptr) {
    app.Clear();
    const bool pass = expectPass;
    driver.Then([editId, name, faults](DialogDriver& d) {
      ::SetWindowText(d.Control(editId), name);
      if (faults) marvek::SetFileOps(faults);
      PressOk(d);
    });
    if (!pass) driver.Then([](DialogDriver& d) {
      marvek::SetFileOps(nullptr);
      PressCancel(d);
    });
    EXPECT_EQ(RunDialog(dialog), pass ? IDOK : IDCANCEL) << name.ToUtf8();
    marvek::SetFileOps(nullptr);
    Outcome outcome;
    const auto boxes = app.messages();
    if (!boxes.empty()) {
      EXPECT_EQ(boxes.size(), 1u) << name.ToUtf8();
      for (int id : {5278, 5782, 5789, 5790, 5791, 5794, 6413})
        if (boxes[0].text == Text(id)) outcome.text = id;
      EXPECT_NE(outcome.text, 0) << boxes[0].text.ToUtf8();
      outcome.type = boxes[0].type;
    }
    return outcome;
  }

  bool expectPass = false;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices useApp{app};
};

CString Repeat(char16_t c, int count) {
  CString text;
  for (int i = 0; i < count; ++i) text += CString(std::u16string(1, c).c_str());
  return text;
}

TEST_F(NameEntryTest, WorkOrderNamesAreCheckedInOrder) {
  // The work order's longest file is <work orders>/<name>/Output/<name>-Measure.dxf.
  const int fixed = (marvek::PathToCString(root) + u"/Road/Work Orders/" + u"/Output/" + u"-Measure.dxf").GetLength();
  const int longest = (259 - fixed) / 2;  // the longest name whose files fit
  struct Case {
    const char* what;
    CString name;
    int text;
    unsigned type;
  } cases[] = {
      {"empty", u"", 5278, MB_ICONERROR},
      {"blanks only", u"   ", 5278, MB_ICONERROR},
      {"taken in another case", u"JOB1", 5790, MB_ICONERROR},
      {"a colon", u"Day:1", 5789, MB_ICONERROR},
      {"a separator", u"a/b", 5789, MB_ICONERROR},
      {"files too long", Repeat(u'x', longest + 1), 5791, MB_OK},
      // The work-orders folder + "Output/" + name + "-Measure.dxf" would fit; the name's own
      // folder in the path makes it too long.
      {"files too long with their folder", Repeat(u'y', 260 - fixed), 5791, MB_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFSNewWorkOrderDlg dialog;
    dialog.SetSite(u"Road");
    const Outcome outcome = Enter(dialog, 2461, c.name);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(outcome.type, c.type);
  }
  expectPass = true;
  CFSNewWorkOrderDlg dialog;
  dialog.SetSite(u"Road");
  EXPECT_EQ(Enter(dialog, 2461, Repeat(u'z', longest)).text, 0);
  EXPECT_EQ(dialog.m_name, Repeat(u'z', longest));
  EXPECT_FALSE(fs::exists(root / "Road/Work Orders" / std::string(static_cast<std::size_t>(longest), 'z')))
      << "the page names the folder, the wizard makes it";
}

TEST_F(NameEntryTest, ANewWorkOrderPageMakesTheSitesBaseFolders) {
  expectPass = true;
  CFSNewWorkOrderDlg dialog;
  dialog.SetSite(u"Pit");
  driver.Then([](DialogDriver& d) { EXPECT_EQ(d.Text(1000), CString(u"Pit")); });
  EXPECT_EQ(Enter(dialog, 2461, u"  Night  ").text, 0);
  EXPECT_EQ(dialog.m_name, CString(u"Night"));
  EXPECT_TRUE(fs::is_directory(root / "Pit/Work Orders"));
  EXPECT_TRUE(fs::is_directory(root / "Pit/Designs"));
}

TEST_F(NameEntryTest, AFileThatCannotBeMadeRefusesTheName) {
  // The service runs as root: the probe file's open is refused as a folder without rights and a
  // read-only card would refuse it.
  for (int error : {EACCES, EROFS}) {
    SCOPED_TRACE(error);
    FaultInjectingFileOps faults;
    faults.FailNth(FileOps::Call::kOpen, 1, error, true);
    CFSNewWorkOrderDlg dialog;
    dialog.SetSite(u"Road");
    EXPECT_EQ(Enter(dialog, 2461, u"Night", &faults).text, 5789);
    EXPECT_GT(faults.FailureCount(FileOps::Call::kOpen), 0);
  }
}

TEST_F(NameEntryTest, SiteNames) {
  struct Case {
    const char* what;
    const char16_t* name;
    int text;
  } cases[] = {{"empty", u"", 5278}, {"taken in another case", u"road", 5782}, {"a colon", u"C:Site", 5789}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFSNewProjectNameDlg dialog;
    EXPECT_EQ(Enter(dialog, 1000, c.name).text, c.text);
  }
  expectPass = true;
  CFSNewProjectNameDlg dialog;
  EXPECT_EQ(Enter(dialog, 1000, u" Tunnel ").text, 0);
  EXPECT_EQ(dialog.m_name, CString(u"Tunnel"));
  EXPECT_TRUE(services.calls.empty()) << "the data root is there";
}

TEST_F(NameEntryTest, WithoutADataRootTheChooserComesFirst) {
  fs::remove_all(root);
  CFSNewProjectNameDlg cancelled;
  EXPECT_EQ(Enter(cancelled, 1000, u"Tunnel").text, 0) << "a cancelled chooser keeps the page, quietly";
  EXPECT_THAT(services.calls, ElementsAre("ChooseDataRootFolder"));

  services.chooseRoot = root;
  expectPass = true;
  CFSNewWorkOrderDlg workOrder;
  workOrder.SetSite(u"Tunnel");
  EXPECT_EQ(Enter(workOrder, 2461, u"Day1").text, 0);
  EXPECT_EQ(services.calls.size(), 2u);
  EXPECT_TRUE(fs::is_directory(root / "Tunnel/Work Orders"));
}

TEST_F(NameEntryTest, DesignNames) {
  {
    CFSCreateDesignDlg dialog;
    dialog.m_site = u"Road";
    EXPECT_EQ(Enter(dialog, 1103, u"BASE").text, 5794);
  }
  {
    CFSNewDesignDlg dialog;
    dialog.m_site = u"Road";
    EXPECT_EQ(Enter(dialog, 1103, u"x|y").text, 5789);
  }
  {
    CFSNewDesignDlg dialog;
    dialog.m_site = u"Road";
    driver.Then([](DialogDriver& d) { EXPECT_FALSE(d.Visible(1123)) << "no preview unless asked"; });
    EXPECT_EQ(Enter(dialog, 1103, u"").text, 5278);
  }
  expectPass = true;
  {
    CFSNewDesignDlg dialog;
    dialog.m_site = u"Road";
    dialog.m_allowEmpty = 1;
    EXPECT_EQ(Enter(dialog, 1103, u"").text, 0);
  }
  {
    CFSCreateDesignDlg dialog;
    dialog.m_site = u"Road";
    driver.Then([](DialogDriver& d) { EXPECT_EQ(d.Text(1000), CString(u"Road")); });
    EXPECT_EQ(Enter(dialog, 1103, u"Pad").text, 0);
    EXPECT_EQ(dialog.m_name, CString(u"Pad"));
  }
}

TEST_F(NameEntryTest, ADesignWithoutSiteIsNamedInTheDocumentsSite) {
  WriteFile(root / "Road/Site.ini", "[Units]\r\n");
  CFSDocument document;
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), CString(), false));
  CFSNewDesignDlg dialog;
  EXPECT_EQ(Enter(dialog, 1103, u"base").text, 5794);
  CFSNewRecordLogFileDlg record;
  EXPECT_EQ(Enter(record, 2461, u"job1").text, 5790);
  expectPass = true;
  CFSNewRecordLogFileDlg accepted;
  EXPECT_EQ(Enter(accepted, 2461, u"Job2").text, 0);
  EXPECT_EQ(accepted.m_name, CString(u"Job2"));
}

TEST_F(NameEntryTest, TheEmptyNameOfANewDesignPutsTheFocusBack) {
  CFSNewDesignDlg dialog;
  dialog.m_site = u"Road";
  driver.Then([](DialogDriver& d) {
          d.Focus(1123);
          PressOk(d);
        })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.FocusId(), 1103);
        PressCancel(d);
      });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(NameEntryTest, ThePreviewClearsTheTargetAroundTheComputeView) {
  CFSNewDesignDlg dialog;
  dialog.m_site = u"Road";
  dialog.m_showPreview = 1;
  dialog.m_surfaceFile = u"s.gxr";
  dialog.m_drawingFile = u"d.dxf";
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Visible(1123));
    d.Tap(1123);
  }).Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(services.calls, ElementsAre("ClearMapTargetPoint", "RaiseComputeView",
                                          "ShowNewDesignPreview s.gxr d.dxf (compute view)", "ClearMapTargetPoint",
                                          "LowerComputeView"));
}

TEST_F(NameEntryTest, AReadOnlyCardIsToldBeforeTheName) {
  const fs::path card = marvek::testing::MakeTempSubdir("card");
  const CString cardFolder = marvek::PathToCString(card) + u"/";
  {
    FaultInjectingFileOps faults;
    faults.FailNth(FileOps::Call::kOpen, 1, EROFS, true);
    CFSNewDesignOnCardDlg dialog;
    dialog.m_cardFolder = cardFolder;
    driver.Then([](DialogDriver& d) {
      EXPECT_EQ(d.Text(1007), Text(6412));
    });
    EXPECT_EQ(Enter(dialog, 1103, u"a:b", &faults).text, 6413);
  }
  {
    CFSNewDesignOnCardDlg dialog;
    dialog.m_cardFolder = cardFolder;
    EXPECT_EQ(Enter(dialog, 1103, u"a:b").text, 5789);
  }
  expectPass = true;
  CFSNewDesignOnCardDlg dialog;
  dialog.m_cardFolder = cardFolder;
  EXPECT_EQ(Enter(dialog, 1103, u"Pad").text, 0);
  EXPECT_TRUE(fs::is_empty(card)) << "the probe is gone";
}

TEST_F(NameEntryTest, NameEntryScreenshot) {
  marvek::ui::SetTestFontMode(false);
  app.Clear();
  CFSNewWorkOrderDlg workOrder;
  workOrder.SetSite(u"Road");
  workOrder.m_name = u"Day 2";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "new-work-order.png");
    PressCancel(d);
  });
  RunDialog(workOrder);
  CFSNewDesignDlg design;
  design.m_showPreview = 1;
  design.m_name = u"Pad";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "new-design.png");
    PressCancel(d);
  });
  RunDialog(design);
  CFSNewProjectNameDlg site;
  site.m_name = u"Tunnel";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "new-site.png");
    PressCancel(d);
  });
  RunDialog(site);
  CFSCreateDesignDlg create;
  create.m_site = u"Road";
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "create-design.png");
    PressCancel(d);
  });
  RunDialog(create);
  CFSNewRecordLogFileDlg record;
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "new-record-log.png");
    PressCancel(d);
  });
  RunDialog(record);
  CFSNewDesignOnCardDlg card;
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "new-design-on-card.png");
    PressCancel(d);
  });
  RunDialog(card);
  marvek::ui::SetTestFontMode(true);
}

}  // namespace
