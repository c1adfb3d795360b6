// The line-name dialog: the name last confirmed for a kind proposed again as the next free one,
// kinds remembered apart, and names refused (empty, invalid, a line's already).

#include "app/compute/volumes/LineNameDlg.h"

#include <gmock/gmock.h>

#include <fstream>
#include <memory>

#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PolyRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ui::DialogDriver;

// Runs the modal name dialog from scripted steps and checks both the text it proposes and the
// remembered names behind LastLineName. The fixture lays out a temporary site on disk, opens a
// document on it and clears the remembered names. Those names outlive a dialog, so they are
// cleared again at the end to keep one test from feeding the next. Steps are queued on the driver
// first and run inside RunDialog, so queuing has to come before it.
class LineNameDlgTest : public marvek::testing::DialogTest {
 protected:
  LineNameDlgTest() : root(marvek::testing::MakeTempSubdir("line-names")) {
    ui::RegisterStandardControls();
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    // Made before the document and released after it, so the document does not outlive the
    // services that hold its data root.
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    // The names match the folders made above. EXPECT is used because a fatal ASSERT cannot return
    // from a constructor.
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    ResetLastLineNames();
  }
  ~LineNameDlgTest() override {
    ResetLastLineNames();
    document->DeleteContents();
    document.reset();
    services.reset();
  }
  // Runs the dialog typing `typed` and pressing OK; returns the box's text when it opened.
  CString Confirm(int kind, const char16_t* kindWord, const char16_t* typed, INT_PTR& result) {
    CFSEnterLineNameDlg dialog(CString(kindWord), kind, CString());
    CString proposed;
    // The step runs inside RunDialog below, so the locals it captures by reference are still
    // alive. The proposal has to be read before the typed text replaces it.
    driver.Then([&](DialogDriver& d) {
      proposed = d.Text(CFSEnterLineNameDlg::kNameCombo);
      ::SetWindowText(d.Control(CFSEnterLineNameDlg::kNameCombo), typed);
      d.Press(VK_RETURN);
    });
    result = RunDialog(dialog);
    return proposed;
  }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
};

TEST_F(LineNameDlgTest, EachKindProposesTheNameAfterItsLastOne) {
  INT_PTR result = 0;
  EXPECT_EQ(Confirm(4, u"Boundary", u"B1", result), CString());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Confirm(4, u"Boundary", u"B7", result), CString(u"B1"));  // no line is called B1 yet
  EXPECT_EQ(Confirm(1, u"Break line", u"BRK1", result), CString());
  EXPECT_EQ(Confirm(1, u"Lines", u"L1", result), CString());  // kind 1's other kind word
  EXPECT_EQ(Confirm(1, u"Break line", u"X", result), CString(u"BRK1"));
  // Small letters find the name confirmed under "Lines", so case does not separate kind words.
  EXPECT_EQ(Confirm(1, u"lines", u"X", result), CString(u"L1"));
  EXPECT_EQ(*LastLineName(4, false), CString(u"B7"));
  // Both words of kind 1 were last confirmed with X, so X is expected whichever of them the flag
  // selects.
  EXPECT_EQ(*LastLineName(1, true), CString(u"X"));
}

TEST_F(LineNameDlgTest, ANameInUseIsRefusedAndTheBoxOffersTheNextFreeOne) {
  CPolyRecord* line = document->NewLine(kLinesBoundary);
  line->SetName(u"B1");
  std::int32_t layer = -1;
  document->GetSurfaceLayerId(true, layer);
  for (const CLocation& at : {CLocation(0, 0, 0), CLocation(10, 0, 0), CLocation(10, 10, 0)})
    AppendPointToLine(document->AddPoint(layer, at, CString(), CString()), line, *document);
  *LastLineName(4, false) = u"B1";
  CFSEnterLineNameDlg dialog(CString(u"Boundary"), 4, CString());
  CString proposed, afterRefusal;
  driver
      .Then([&](DialogDriver& d) {
        // B1 is both remembered and taken by the line above, so the proposal moves on to B2.
        proposed = d.Text(CFSEnterLineNameDlg::kNameCombo);
        ::SetWindowText(d.Control(CFSEnterLineNameDlg::kNameCombo), u"B1");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) {
        // The refusal leaves the dialog open and replaces the typed B1. The next entry is two
        // blanks, which count as no name.
        afterRefusal = d.Text(CFSEnterLineNameDlg::kNameCombo);
        ::SetWindowText(d.Control(CFSEnterLineNameDlg::kNameCombo), u"  ");
        d.Press(VK_RETURN);
      })
      .Then([&](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(proposed, CString(u"B2"));
  EXPECT_EQ(afterRefusal, CString(u"B2"));
  EXPECT_THAT(driver.messageBoxTexts(),
              ElementsAre(CString(u"A line of that name exists already. The next free name is B2."),
                          CString(u"Type a name.")));
  EXPECT_EQ(*LastLineName(4, false), CString(u"B1"));  // Cancel changes nothing
}

}  // namespace
}  // namespace marvek::compute::testing
