// The key-in road's creation and edit mode in the program on a site of its own, the road creation
// wizard driven as an operator would: a new road without a design open (a new design named after
// it, recorded as the work order's design), an existing road edited (its cross-section lines made
// again at both templates), and the ways out that leave the road chosen before current; from the
// computations menu, the road chosen in the template positions shows whole in the plan.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/modes/framework/LeftIconBars.h"
#include "app/modes/framework/ModeBars.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/framework/ModeFactory.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/JobFileFixture.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/program/tests/RoadProjectFixture.h"
#include "app/road/HalEntryList.h"
#include "app/road/KeyinRoadModes.h"
#include "app/road/RoadCompoundBars.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/EditBars.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/map/GlobalMap.h"
#include "app/foundation/values/Extents2D.h"
#include "app/road/RoadCreationWizard.h"
#include "app/road/RoadTemplate.h"
#include "app/road/VexlibRoad.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/MenuServices.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/FieldDocument.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"
#include "platform/ui/dialogs/DialogDriver.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

// Runs the key-in road modes against real project files in a temporary data folder, with the
// document, its services and the program's assembly built for each test. Entering the creation
// mode runs its dialogs modally, so the operator's steps are queued on the driver first and played
// inside Enter(). The template modes are a chain: the positions mode shows a position along the
// road, and the template editing is entered with it as the previous mode. Results are read from
// the current road, the document, the map and the files on disk.
constexpr int kDesignNameEdit = 1103;

// The program's document services with one answer replaced, so that sites are looked for in the
// test's own folder.
class KeyinServices : public marvek::program::ProgramDocumentServices {
 public:
  // The same folder that Site() builds its paths on, so the projects the tests write are the ones
  // the document opens.
  CString GetDataRootFolder() override { return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/"; }
};

// The page of the wizard shown now.
CFSRoadAlignmentEditDlg* ShownPage(DialogDriver& d) {
  // Null when the dialog on top is not a page of the wizard. The horizontal and vertical pages
  // share this class; IsHorizontal() tells them apart.
  return dynamic_cast<CFSRoadAlignmentEditDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
}

// A site "<name>" with work order "Day1", its road project written as asked.
class ProgramKeyinRoadTest : public marvek::testing::DialogTest {
 protected:
  // The services are installed before the document is made, and the assembly comes last. The
  // services in use before are kept for the destructor.
  ProgramKeyinRoadTest() {
    PrepareProgramSites();
    m_previous = marvek::SetDocumentServices(&m_services);
    m_document.emplace();
    m_assembly.emplace();
  }
  // Taken down by hand, because the members' own order would be wrong: m_services is declared
  // after the document and the assembly, so it would be destroyed before them while still
  // installed. The mode goes first, the document is emptied while the assembly still lives, and
  // the earlier services return once both are gone.
  ~ProgramKeyinRoadTest() override {
    m_mode.reset();
    m_document->DeleteContents();
    m_assembly.reset();
    m_document.reset();
    marvek::SetDocumentServices(m_previous);
    EndProgramSites();
  }
  // Forms the path and creates nothing.
  fs::path Site(const char* name) { return marvek::testing::TempDir() / "data" / name; }
  void MakeSite(const char* name) { MakeProjectedSite(name); }
  // Opens the site on the work order "Day1". An empty design name opens it without a design, and
  // so without a current road.
  bool Open(const char* site, const char16_t* design) {
    return m_document->OpenSite(CString::FromUtf8(site), CString(design), CString(), CString(u"Day1"), false);
  }
  // Makes a fresh creation mode on every call and destroys the one before, so a pointer from an
  // earlier call must not be used again. The mode is created but not entered.
  CFSBaseMode* Mode() {
    m_mode = marvek::modes::MakeMode(kKeyinRoadCreationEditMode);
    EXPECT_TRUE(m_mode && m_mode->Create());
    return m_mode.get();
  }
  // The horizontal page gets a line and its name; the vertical page is left empty; the save
  // page takes the road's name.
  void ScriptNewRoad(const char16_t* roadName) {
    // Queues three steps, one for each page. Nothing runs until the mode is entered, so the caller
    // can put steps before and after these.
    driver
        .Then([](DialogDriver& d) {
          CFSRoadAlignmentEditDlg* page = ShownPage(d);
          ASSERT_NE(page, nullptr);
          ASSERT_TRUE(page->IsHorizontal());
          RowValues line;
          line.kind = kRowLine;
          // The second value is the line's length: the finished road is expected to end at 250.
          line.values[0] = 90, line.values[1] = 250;
          page->List().AppendElement(line);
          d.Focus(kAlignmentNameControl);
          // Typed into the alignment's name, which the finished road must give back as its
          // alignment name.
          d.Type(u"NewH");
          d.Press(VK_RETURN);
        })
        .Then([](DialogDriver& d) {
          ASSERT_NE(ShownPage(d), nullptr);
          EXPECT_FALSE(ShownPage(d)->IsHorizontal());
          d.Press(VK_RETURN);
        })
        .Then([roadName](DialogDriver& d) {
          // Open for typing because the road is new; when an existing road is edited, the same
          // control is disabled.
          EXPECT_TRUE(d.Enabled(1000));
          d.Focus(1000);
          d.Type(roadName);
          d.Press(VK_RETURN);
        });
  }

  // Optionals, so that the fixture can choose when the document and the assembly are built and
  // destroyed.
  std::optional<marvek::program::ProgramAssembly> m_assembly;
  std::optional<CFSDocument> m_document;
  // Holds the mode Mode() made last; the destructor ends it before the document is emptied.
  std::unique_ptr<CFSBaseMode> m_mode;

 private:
  KeyinServices m_services;
  marvek::DocumentServices* m_previous = nullptr;
};

TEST_F(ProgramKeyinRoadTest, WithoutADesignANewRoadBecomesTheWorkOrdersNewDesign) {
  MakeSite("KeyNew");
  ASSERT_TRUE(Open("KeyNew", u""));
  ASSERT_EQ(GetCurrentRoad(), nullptr);
  // The three wizard pages, then the design name dialog queued below as a fourth step.
  ScriptNewRoad(u"Fresh");
  driver.Then([](DialogDriver& d) {
    EXPECT_EQ(d.Text(kDesignNameEdit), CString(u"Fresh")) << "the design is named after the road";
    d.Press(VK_RETURN);
  });
  // All four queued dialogs run inside this call; finished() afterwards shows that no step was
  // left over.
  EXPECT_TRUE(Mode()->Enter(nullptr));
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(driver.messageBoxTexts().size(), 0u);
  EXPECT_EQ(m_document->GetDesignName(), CString(u"Fresh"));
  CVexlibRoad* road = GetCurrentRoad();
  ASSERT_NE(road, nullptr);
  EXPECT_TRUE(road->IsWrittenByProgram());
  EXPECT_EQ(road->GetSelectedRoadName(), CString(u"Fresh"));
  EXPECT_EQ(road->GetAlignmentName(), CString(u"NewH"));
  // The single line of length 250 typed on the horizontal page is the whole alignment.
  EXPECT_NEAR(road->GetEndLength(), 250, 1e-6);
  int profile = 0;
  // The call may succeed and still give a negative handle, so a profile counts as present only
  // when both parts hold.
  EXPECT_FALSE(road->GetProfileHandle(profile, 0) && profile >= 0) << "no vertical alignment";
  // The folder and the project file in it both take the design's name.
  EXPECT_TRUE(fs::exists(Site("KeyNew") / "Designs" / "Fresh" / "Fresh.pro"));
  CString top, sub;
  ASSERT_TRUE(GetWorkOrderDesignFolders(u"KeyNew", u"Day1", top, sub));
  EXPECT_EQ(top, CString(u"Fresh"));
}

// The work-order menu's axis change (its hidden Ctrl+C) writes the open work order's record
// again: its site's designs as the document holds them.
TEST_F(ProgramKeyinRoadTest, TheAxisChangeWritesTheWorkOrdersDesignsAgain) {
  using Op = marvek::shell::MenuOperation;
  // Run before any site is open: it returns 0, and 1 further down once a work order is open.
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(Op::UpdateWorkOrderRecord, nullptr), 0) << "no work order";
  MakeSite("Axes");
  ASSERT_TRUE(Open("Axes", u""));
  // Names that are not the document's are put in the record first, so the checks below can pass
  // only if the record was written again.
  ASSERT_TRUE(SetWorkOrderDesignFolders(u"Axes", u"Day1", u"Old", u"Older"));
  EXPECT_EQ(marvek::shell::MenuServicesInUse().Run(Op::UpdateWorkOrderRecord, nullptr), 1);
  // Starts with text that is neither the old names nor an empty design, so an output left
  // untouched would show.
  CString top = u"?", sub = u"?";
  ASSERT_TRUE(GetWorkOrderDesignFolders(u"Axes", u"Day1", top, sub));
  EXPECT_EQ(top, m_document->GetDesignName());
  EXPECT_EQ(sub, m_document->GetSecondDesignName());
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "no 'not available' notice";
}

TEST_F(ProgramKeyinRoadTest, EditingARoadMakesItsCrossSectionLinesAgainAtBothTemplates) {
  MakeSite("KeyEdit");
  // A road of 500 with templates at 100 and 300, the positions that the line count below rests on.
  WriteLaneRoadProject(Site("KeyEdit") / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}, {"B", 300}}, true);
  ASSERT_TRUE(Open("KeyEdit", u"Road"));
  ASSERT_NE(GetCurrentRoad(), nullptr);
  // All lines are removed first, so those counted at the end were made by the wizard's finish: two
  // ends and two templates make 4.
  GetCurrentRoad()->DeleteAllCrossSections();
  ASSERT_EQ(GetCurrentRoad()->GetCrossSectionCount(), 0);
  // The project has a current road, so a menu comes before the wizard: '2' edits that road, and
  // '1' in the other tests starts a new one.
  driver.Then([](DialogDriver& d) { d.Press('2'); })  // edit the current road
      .Then([](DialogDriver& d) {
        CFSRoadAlignmentEditDlg* page = ShownPage(d);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(d.Enabled(kAlignmentNameControl)) << "the road's own alignment";
        EXPECT_EQ(d.Text(kAlignmentNameControl), CString(u"KeyH"));
        EXPECT_EQ(page->List().GetRowCount(), 3) << "the start, the line and the empty row";
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) {
        // The profile's name is locked in the same way as the alignment's, since the road already
        // has one.
        EXPECT_FALSE(d.Enabled(kAlignmentNameControl)) << "the road has a profile";
        EXPECT_EQ(d.Text(kAlignmentNameControl), CString(u"KeyV"));
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) {
        EXPECT_FALSE(d.Enabled(1000));
        EXPECT_EQ(d.Text(1000), CString(u"Key"));
        d.Press(VK_RETURN);
      });
  EXPECT_TRUE(Mode()->Enter(nullptr));
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(driver.messageBoxTexts().size(), 0u);
  CVexlibRoad* road = GetCurrentRoad();
  ASSERT_NE(road, nullptr);
  // Lines at the alignment's two ends and at each template.
  EXPECT_EQ(road->GetCrossSectionCount(), 4);
  // The edit makes lines at the templates and leaves the number of templates as it was.
  EXPECT_EQ(road->GetTemplateCount(), 2);
  EXPECT_EQ(road->GetSelectedRoadName(), CString(u"Key"));
}

// The select-road mode 4104 left as the operator left it.
class LeftSelectRoadMode : public CFSBlankMode {
 public:
  // A cancelled choice is played by sending this mode the pop request with the cancelled result.
  // For a finished choice nothing is sent.
  explicit LeftSelectRoadMode(bool cancelled) {
    if (cancelled) OnModeCommand(marvek::modes::kModeCodeRequestPop, marvek::modes::kModeResultCancelled);
  }
  int GetModeId() override { return CFSKeyinRoadCreationEditMode::kSelectRoadMode; }
};

TEST_F(ProgramKeyinRoadTest, BackFromTheRoadChoiceTheChosenRoadIsEditedUnlessItWasCancelled) {
  MakeSite("KeyPick");
  WriteLaneRoadProject(Site("KeyPick") / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}}, true);
  ASSERT_TRUE(Open("KeyPick", u"Road"));
  LeftSelectRoadMode cancelled(true);
  // Enter() refuses and opens nothing: no step is queued, and the list of message boxes stays
  // empty.
  EXPECT_FALSE(Mode()->Enter(&cancelled)) << "no wizard, no menu";
  EXPECT_EQ(driver.messageBoxTexts().size(), 0u);
  LeftSelectRoadMode chosen(false);
  // The first dialog is already the wizard page, so no '1' or '2' is pressed before it.
  driver.Then([](DialogDriver& d) {
    ASSERT_NE(ShownPage(d), nullptr) << "the wizard on the chosen road, no menu";
    EXPECT_EQ(d.Text(kAlignmentNameControl), CString(u"KeyH"));
    d.Press(VK_ESCAPE);
  });
  // Escape on the wizard asks whether to give up; Yes closes it.
  driver.AnswerMessageBoxes({IDYES});
  // True although the wizard is then cancelled: only a cancelled road choice made Enter() return
  // false.
  EXPECT_TRUE(Mode()->Enter(&chosen));
  EXPECT_TRUE(driver.finished());
}

// Two ways out are played on the same site: giving up in the wizard, then finishing the wizard and
// giving up at the design name.
TEST_F(ProgramKeyinRoadTest, CancellingTheWizardOrTheDesignNameLeavesThePreviousRoadCurrent) {
  MakeSite("KeyBack");
  WriteLaneRoadProject(Site("KeyBack") / "Designs" / "Road" / "road.pro", "Old", 400, {{"A", 0}}, false);
  ASSERT_TRUE(Open("KeyBack", u"Road"));
  ASSERT_NE(GetCurrentRoad(), nullptr);
  // The wizard cancelled on its first page, after the question.
  driver.Then([](DialogDriver& d) { d.Press('1'); })
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .AnswerMessageBoxes({IDNO})
      .Then([](DialogDriver& d) {
        ASSERT_NE(ShownPage(d), nullptr) << "No keeps the page";
        d.Press(VK_ESCAPE);
      })
      .AnswerMessageBoxes({IDYES});
  // Enter() succeeds even though no road was made; what shows the cancelling is the road that is
  // current afterwards.
  EXPECT_TRUE(Mode()->Enter(nullptr));
  EXPECT_TRUE(driver.finished());
  // Two boxes, one for each Escape. Asserted, because the first is read next.
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(15406));
  int index = -1;
  ASSERT_NE(GetCurrentRoad(), nullptr);
  // A true result shows that the project has a road selected; the index itself is not looked at.
  EXPECT_TRUE(GetCurrentRoad()->GetRoadIndex(index));
  EXPECT_EQ(GetCurrentRoad()->GetSelectedRoadName(), CString(u"Old"));

  // The design name refused twice: No asks again, Yes gives up.
  driver.Then([](DialogDriver& d) { d.Press('1'); });
  // Joins the '1' queued just before, so the whole wizard is completed and the design name dialog
  // follows.
  ScriptNewRoad(u"Gone");
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .AnswerMessageBoxes({IDNO})
      .Then([](DialogDriver& d) {
        // After No, the dialog still offers the road's name.
        EXPECT_EQ(d.Text(kDesignNameEdit), CString(u"Gone"));
        d.Press(VK_ESCAPE);
      })
      .AnswerMessageBoxes({IDYES});
  EXPECT_TRUE(Mode()->Enter(nullptr));
  EXPECT_TRUE(driver.finished());
  // Neither the design folder nor the document's design may have changed, since the name was
  // refused before anything was to be kept.
  EXPECT_FALSE(fs::exists(Site("KeyBack") / "Designs" / "Gone"));
  EXPECT_EQ(m_document->GetDesignName(), CString(u"Road"));
  ASSERT_NE(GetCurrentRoad(), nullptr);
  EXPECT_TRUE(GetCurrentRoad()->GetRoadIndex(index));
  EXPECT_EQ(GetCurrentRoad()->GetSelectedRoadName(), CString(u"Old")) << "the old project's road, not the new";
}

// The data root's template file of the name.
fs::path TemplateFile(const char* name) { return marvek::testing::TempDir() / "data" / (std::string(name) + ".rtl"); }

// The flag of SaveTemplateAs() decides which dialog follows a No: the export dialog for false, the
// name dialog with its file box ticked for true.
TEST_F(ProgramKeyinRoadTest, ATemplateFileIsWrittenOverOnlyOnYes) {
  MakeSite("KeyFiles");
  WriteLaneRoadProject(Site("KeyFiles") / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}, {"B", 300}}, true);
  ASSERT_TRUE(Open("KeyFiles", u"Road"));
  // Template files lie in the data root, beside the sites, not inside this one. They are removed
  // because an existing file decides whether the question comes.
  for (const char* name : {"Wide", "Wider", "Narrow"}) fs::remove(TemplateFile(name));
  // The unique_ptr owns the mode and the cast pointer is only a view of it, so the owner must stay
  // alive to the end of the test.
  std::unique_ptr<CFSBaseMode> madePositions = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
  auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(madePositions.get());
  ASSERT_TRUE(positions && positions->Create() && positions->Enter(nullptr));
  // Template "A" lies at 100, so the editing entered from here opens on it.
  positions->ShowPosition(100);
  std::unique_ptr<CFSBaseMode> made = marvek::modes::MakeMode(kKeyinRoadEditTemplateMode);
  auto* edit = dynamic_cast<CFSKeyinRoadEditTemplate*>(made.get());
  ASSERT_TRUE(edit && edit->Create() && edit->Enter(positions));

  EXPECT_TRUE(edit->SaveTemplateAs(u"Wide", false)) << "no file of the name: written without a question";
  ASSERT_TRUE(fs::exists(TemplateFile("Wide")));
  EXPECT_EQ(driver.messageBoxTexts().size(), 0u);
  // No: the export dialog asks for another name.
  driver.AnswerMessageBoxes({IDNO}).Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(1000), u"Wider");
    d.Press(VK_RETURN);
  });
  // The lower-case "wide" meets the existing file "Wide": the names are compared without regard to
  // case, and the question shows the name as given.
  EXPECT_TRUE(edit->SaveTemplateAs(u"wide", false));
  EXPECT_TRUE(fs::exists(TemplateFile("Wider")));
  CString question;
  question.Format(LoadResString(15324), u"wide");
  EXPECT_EQ(driver.messageBoxTexts().back(), question);
  // Yes writes over it.
  const auto before = fs::last_write_time(TemplateFile("Wide"));
  driver.AnswerMessageBoxes({IDYES});
  EXPECT_TRUE(edit->SaveTemplateAs(u"Wide", true));
  // Not earlier, instead of later, because two writes close together can carry the same file time.
  EXPECT_GE(fs::last_write_time(TemplateFile("Wide")), before);
  // No from the save: the name dialog again, its box ticked; cleared, the template is saved
  // into the road without a file.
  driver.AnswerMessageBoxes({IDNO}).Then([](DialogDriver& d) {
    EXPECT_EQ(d.Check(1069), BST_CHECKED);
    ::SetWindowText(d.Control(1000), u"Narrow");
    // Clears the box found ticked above, so the new name goes to the template in the road and no
    // file "Narrow" appears.
    d.Tap(1069);
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(edit->SaveTemplateAs(u"Wide", true));
  EXPECT_FALSE(fs::exists(TemplateFile("Narrow")));
  EXPECT_EQ(edit->Template()->GetName(), CString(u"Narrow"));
  // Cancelled: given up.
  driver.AnswerMessageBoxes({IDNO}).Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  // False tells the caller that nothing was saved. A name changed in the dialog, as above, still
  // counts as saved.
  EXPECT_FALSE(edit->SaveTemplateAs(u"Wide", true));
  EXPECT_TRUE(driver.finished());
  // Left in the reverse order of entering: the editing was entered with the positions mode as its
  // previous mode.
  EXPECT_TRUE(edit->Exit());
  EXPECT_TRUE(positions->Exit());
}

TEST_F(ProgramKeyinRoadTest, TheNodeCodeIsChosenFromTheSitesSortedCodes) {
  MakeSite("KeyCodes");
  WriteLaneRoadProject(Site("KeyCodes") / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}}, true);
  ASSERT_TRUE(Open("KeyCodes", u"Road"));
  CStringArray& codes = m_document->GetCodeList();
  // The site's codes are replaced by three in unsorted order. "CL&T" also tests the ampersand,
  // which a Windows menu would otherwise take as the mark of a shortcut key.
  codes.RemoveAll();
  for (const char16_t* code : {u"kerb", u"Edge", u"CL&T"}) codes.Add(code);
  std::unique_ptr<CFSBaseMode> madePositions = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
  auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(madePositions.get());
  ASSERT_TRUE(positions && positions->Create() && positions->Enter(nullptr));
  positions->ShowPosition(100);
  std::unique_ptr<CFSBaseMode> made = marvek::modes::MakeMode(kKeyinRoadEditTemplateMode);
  auto* edit = dynamic_cast<CFSKeyinRoadEditTemplate*>(made.get());
  ASSERT_TRUE(edit && edit->Create() && edit->Enter(positions));
  // The node-code bar on a screen of its own, as the mode dialog shows it.
  CFSDialog host(kMapDialogTemplate);
  ASSERT_TRUE(host.CreateModeless(kMapDialogTemplate));
  auto* bar = dynamic_cast<CFSModeToolbarWithPromptAndEdit*>(edit->Toolbar());
  ASSERT_NE(bar, nullptr);
  // As wide as the 320 screen and as high as the bar itself asks for.
  const RECT r{0, 0, 320, bar->m_height};
  ASSERT_TRUE(bar->Create(nullptr, u"TopBar1", WS_CHILD | WS_VISIBLE, r, &host, CFSMapDlg::kFirstTopBarId));
  // The codes went in as kerb, Edge, CL&T and are offered sorted, so position 0 is "CL&T" and
  // position 2 is "kerb".
  const struct {
    int position;
    const char16_t* code;
  } choices[] = {{0, u"CL&T"}, {1, u"Edge"}, {2, u"kerb"}};
  for (const auto& c : choices) {
    driver.Then([&](DialogDriver& d) { EXPECT_TRUE(d.TapMenuItem(c.position)); });
    // Does not return until the menu closes; the tap queued above is played inside it.
    edit->ChooseNodeCode();
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(bar->GetToolbarEditText(), CString(c.code));
  }
  // Cancelled: the code stays.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });
  edit->ChooseNodeCode();
  // "kerb" is the last choice of the loop, so it is what a cancelled menu must leave in the edit.
  EXPECT_EQ(bar->GetToolbarEditText(), CString(u"kerb"));
  // The child window goes before its parent, and both before the mode that owns the bar is left.
  bar->DestroyWindow();
  host.DestroyWindow();
  EXPECT_TRUE(edit->Exit());
  EXPECT_TRUE(positions->Exit());
}

// The plan box shown: its centre and size.
void ExpectBox(const Extents2D& shown, const Extents2D& wanted) {
  // The edges are not compared, because a view may show more than the box asked for to suit its
  // own shape. The centre must agree.
  EXPECT_NEAR((shown.left + shown.right) / 2, (wanted.left + wanted.right) / 2, 1e-6);
  EXPECT_NEAR((shown.top + shown.bottom) / 2, (wanted.top + wanted.bottom) / 2, 1e-6);
  // Two opposite corners inside mean that the whole wanted box is visible.
  EXPECT_TRUE(shown.Contains(wanted.left, wanted.bottom) && shown.Contains(wanted.right, wanted.top));
}

// The positions mode keeps a view of its own: leaving it brings back the plan as it was on entry,
// and resuming brings back the view it was left with.
TEST_F(ProgramKeyinRoadTest, TemplatePositionsKeepTheirViewAndComeBackAtTheEditedTemplate) {
  MakeSite("KeyView");
  WriteLaneRoadProject(Site("KeyView") / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}, {"B", 300}}, true);
  ASSERT_TRUE(Open("KeyView", u"Road"));
  CFSMap& map = GetGlobalMap();
  // A reference into the global map, so assigning to it changes the view for every user of that
  // map. The copy below is what the end of the test puts back.
  RECT& view = map.GetViewRect(kPlanView);
  const RECT shown = view;
  // A fixed size, so that zooming does not depend on the size an earlier test left.
  view = RECT{0, 0, 320, 200};
  Extents2D entered, moved;
  entered.Set(1000, 900, 1000, 1160);
  moved.Set(60, -20, 180, 308);
  map.ZoomViewToWindow(entered, false, kPlanView);
  // Read back after the zoom, because the box really shown may be larger than the one asked for;
  // later comparisons use the real one.
  entered = map.GetVisibleExtents(kPlanView);
  std::unique_ptr<CFSBaseMode> madePositions = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
  auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(madePositions.get());
  ASSERT_TRUE(positions && positions->Create() && positions->Enter(nullptr));
  // The test calls this itself, as no mode controller is running here. After it the plan shows the
  // road.
  positions->AfterEnter();
  // 250 is the middle of the 500 long road.
  EXPECT_TRUE(map.GetVisibleExtents(kPlanView).Contains(250, 0)) << "the road shown whole";
  map.ZoomViewToWindow(moved, false, kPlanView);
  moved = map.GetVisibleExtents(kPlanView);
  ASSERT_TRUE(positions->Deactivate());
  ExpectBox(map.GetVisibleExtents(kPlanView), entered);
  ASSERT_TRUE(positions->Resume());
  ExpectBox(map.GetVisibleExtents(kPlanView), moved);
  // Back from template editing at 300: the position edited.
  positions->ShowPosition(300);
  std::unique_ptr<CFSBaseMode> made = marvek::modes::MakeMode(kKeyinRoadEditTemplateMode);
  auto* edit = dynamic_cast<CFSKeyinRoadEditTemplate*>(made.get());
  // The positions mode is put aside before the editing is entered, and entered again below with
  // the editing as its previous mode.
  ASSERT_TRUE(positions->Deactivate());
  ASSERT_TRUE(edit && edit->Create() && edit->Enter(positions));
  EXPECT_TRUE(edit->Exit());
  ASSERT_TRUE(positions->Enter(edit));
  // The position survives the editing: 300, where template "B" lies.
  EXPECT_DOUBLE_EQ(positions->GetLength(), 300);
  EXPECT_EQ(positions->GetLabel(), CString(u"B"));
  EXPECT_TRUE(positions->Exit());
  view = shown;
}

// In the cross-section view the template positions show the section's ties at the position (the
// first tie segment red, the second blue) and the whole section; a change of view shows the
// position again in the view chosen.
TEST_F(ProgramKeyinRoadTest, TemplatePositionsDrawTheSectionsTiesInTheCrossSectionView) {
  MakeSite("KeyTies");
  WriteLaneRoadProject(Site("KeyTies") / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}, {"B", 300}}, true,
                       true);
  ASSERT_TRUE(Open("KeyTies", u"Road"));
  std::unique_ptr<CFSBaseMode> madePositions = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
  auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(madePositions.get());
  ASSERT_TRUE(positions && positions->Create() && positions->Enter(nullptr));
  // 200 lies between the templates at 100 and 300, so no template stands at the position itself.
  positions->ShowPosition(200);
  ASSERT_TRUE(positions->GetCrossSection()) << "a section between the templates";
  // The operator turns to the cross-section view: the position is shown again in it.
  positions->OnModeCommand(marvek::modes::kModeCodeViewType, 1);
  // Counts the drawn objects by colour, so the checks need not know how many segments the ties
  // have.
  std::map<COLORREF, int> drawn;
  for (std::intptr_t i = 0; i < positions->MapObjects().GetSize(); ++i) ++drawn[positions->MapObjects()[i]->color];
  // A COLORREF holds blue, green and red from high to low, so 0x0000FF is red and 0xFF0000 is
  // blue.
  EXPECT_GE(drawn[0x0000FF], 1) << "a tie's first segment, red";
  EXPECT_GE(drawn[0xFF0000], 1) << "a tie's second segment, blue";
  // Looking a colour up adds it to the map, so after the two checks above a size of 2 means that
  // there is no third colour.
  EXPECT_EQ(drawn.size(), 2u) << "only the ties' two colours";
  // Back to the plan: the position's marker, no ties.
  positions->OnModeCommand(marvek::modes::kModeCodeViewType, 0);
  // The ties are gone from the list, not just hidden: one object is left.
  EXPECT_EQ(positions->MapObjects().GetSize(), 1);
  EXPECT_TRUE(positions->Exit());
}

// Four operations that write the project meet a full disk. Each must show the same message and
// leave the road or position that was chosen before.
TEST_F(ProgramKeyinRoadTest, AFailedWriteIsToldAndLeavesTheRoadAsChosen) {
  MakeSite("KeyFull");
  WriteLaneRoadProject(Site("KeyFull") / "Designs" / "Road" / "road.pro", "Key", 500, {{"A", 100}, {"B", 300}}, true);
  ASSERT_TRUE(Open("KeyFull", u"Road"));
  const CString failed = LoadResString(15345);
  marvek::FaultInjectingFileOps faults;
  // The first write fails with ENOSPC. The same fault object serves all four cases and is
  // installed in each just before the operation under test, so the set-up still writes normally.
  faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
  {
    SCOPED_TRACE("edit");
    // Filled by the last wizard step and used after Enter() to put the real file operations back.
    marvek::FileOps* before = nullptr;
    driver.Then([](DialogDriver& d) { d.Press('2'); })
        .Then([](DialogDriver& d) { d.Press(VK_RETURN); })
        .Then([](DialogDriver& d) { d.Press(VK_RETURN); })
        .Then([&](DialogDriver& d) {
          // Swapped in on the save page, so the menu and the two pages before it still run on the
          // real file operations.
          before = marvek::SetFileOps(&faults);  // the disk full from Finish on
          d.Press(VK_RETURN);
        })
        .AnswerMessageBoxes({IDOK});
    EXPECT_TRUE(Mode()->Enter(nullptr));
    marvek::SetFileOps(before);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.messageBoxTexts().back(), failed);
    int index = -1;
    ASSERT_NE(GetCurrentRoad(), nullptr);
    // The edited road is still selected in the project after the failed write.
    EXPECT_TRUE(GetCurrentRoad()->GetRoadIndex(index));
  }
  {
    SCOPED_TRACE("new road in the project");
    driver.Then([](DialogDriver& d) { d.Press('1'); });
    // A project is open, so the new road goes into it and no design name is asked; the next dialog
    // is the failure message.
    ScriptNewRoad(u"Second");
    driver.AnswerMessageBoxes({IDOK});
    // In force for the rest of this block; the real file operations return at its end, before the
    // next case.
    marvek::ScopedFileOps full(faults);
    EXPECT_TRUE(Mode()->Enter(nullptr));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.messageBoxTexts().back(), failed);
    ASSERT_NE(GetCurrentRoad(), nullptr);
    EXPECT_EQ(GetCurrentRoad()->GetSelectedRoadName(), CString(u"Key")) << "the road chosen before";
  }
  {
    SCOPED_TRACE("template deleted");
    std::unique_ptr<CFSBaseMode> madePositions = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
    auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(madePositions.get());
    ASSERT_TRUE(positions && positions->Create() && positions->Enter(nullptr));
    positions->ShowPosition(300);
    // Yes to the question about deleting, then OK to the message that the write failed.
    driver.AnswerMessageBoxes({IDYES, IDOK});
    marvek::ScopedFileOps full(faults);
    positions->DeleteTemplateAt();
    EXPECT_EQ(driver.messageBoxTexts().back(), failed);
    // 300 is the position where the deletion was tried.
    EXPECT_DOUBLE_EQ(positions->GetLength(), 300) << "the position shown again";
    EXPECT_TRUE(positions->Exit());
  }
  {
    SCOPED_TRACE("template saved");
    std::unique_ptr<CFSBaseMode> madePositions = marvek::modes::MakeMode(kKeyinRoadTemplatePositionsMode);
    auto* positions = dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(madePositions.get());
    ASSERT_TRUE(positions && positions->Create() && positions->Enter(nullptr));
    // With no template at 200, the editing starts a new one there instead of opening "A" or "B".
    positions->ShowPosition(200);  // a new template
    std::unique_ptr<CFSBaseMode> made = marvek::modes::MakeMode(kKeyinRoadEditTemplateMode);
    auto* edit = dynamic_cast<CFSKeyinRoadEditTemplate*>(made.get());
    ASSERT_TRUE(edit && edit->Create() && edit->Enter(positions));
    // One node is added so that there is something to save, placed by an offset of 1.0 and a slope
    // of -0.02.
    edit->InsertNodeBar().SelectInputMethod(1);
    edit->InsertNodeBar().SetHorizontalOffset(1.0);
    SetBarSlopeText(edit->InsertNodeBar().m_slopeBar, -0.02);
    ASSERT_TRUE(edit->InsertNode());
    driver.Then([](DialogDriver& d) {
      ::SetWindowText(d.Control(1000), u"Mid");
      // Tapped only when ticked, because the box may be in either state here and a tap would turn
      // an empty one on.
      if (d.Check(1069) == BST_CHECKED) d.Tap(1069);  // into the road only
      d.Press(VK_RETURN);
    });
    // Queued after the name dialog's step: the failure message comes once the name has been
    // accepted.
    driver.AnswerMessageBoxes({IDOK});
    marvek::ScopedFileOps full(faults);
    // False keeps the operator in the editing with the template unsaved; leaving by Exit() still
    // works afterwards.
    EXPECT_FALSE(edit->Save()) << "stays in the template editing";
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(driver.messageBoxTexts().back(), failed);
    EXPECT_TRUE(edit->Exit());
    EXPECT_TRUE(positions->Exit());
  }
}

// The computations menu's key-in road on a project of two roads, its template positions chosen by
// their icon; the road chosen with the title's road button from the list shows whole in the plan.
TEST_F(ProgramKeyinRoadTest, TheRoadChosenInTemplatePositionsShowsWholeInThePlan) {
  MakeSite("KeyTwo");
  WriteTwoLaneRoadsProject(Site("KeyTwo") / "Designs" / "Road" / "road.pro");
  ASSERT_TRUE(Open("KeyTwo", u"Road"));
  // A tap on the item where its bar shows it.
  const auto tapItem = [](DialogDriver& d, CFSToolbar& bar, const CFSToolbarItem& item) {
    // Taps the middle of the item's rectangle, in the coordinates of the bar's window.
    d.TapAt(bar.GetSafeHwnd(), (item.m_rect.left + item.m_rect.right) / 2, (item.m_rect.top + item.m_rect.bottom) / 2);
    // Lets the tap's messages be handled before the step goes on.
    d.Pump();
  };
  // Null when the dialog on top is not a mode dialog or its current mode is another one, so the
  // steps can assert on it.
  const auto positions = [](DialogDriver& d) -> CFSKeyinRoadViewPositionTemplate* {
    auto* dialog = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    return dialog ? dynamic_cast<CFSKeyinRoadViewPositionTemplate*>(dialog->GetController()->CurrentMode()) : nullptr;
  };
  Extents2D plan;
  // Six steps follow one another: the menu, the map's icon, the road button, the road list,
  // closing the map, closing the menu.
  driver.Then([](DialogDriver& d) { d.Press('5'); })  // key in road
      .Then([&](DialogDriver& d) {
        auto* dialog = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
        ASSERT_NE(dialog, nullptr) << "the key-in road's map";
        auto* initial = dialog->GetController()->CurrentMode();
        ASSERT_NE(initial, nullptr);
        // The icon is found by the mode it starts, not by its place in a bar. The return after the
        // tap ends the step, so FAIL() is reached only when no bar has the icon.
        for (CFSToolbar* bar : initial->LeftBars())
          if (auto* icons = dynamic_cast<CFSLeftMapBar*>(bar))
            for (CFSModeIconButton* icon : icons->Icons())
              if (icon->m_value == kKeyinRoadTemplatePositionsMode) return tapItem(d, *icons, *icon);
        FAIL() << "no template positions icon";
      })
      .Then([&](DialogDriver& d) {
        CFSKeyinRoadViewPositionTemplate* mode = positions(d);
        ASSERT_NE(mode, nullptr);
        ASSERT_NE(mode->Toolbar(), nullptr);
        // The road button is found by its command, with the same early return. It is expected
        // because the project has more than one road.
        for (CFSToolbarItem* item : mode->Toolbar()->Items())
          if (auto* button = dynamic_cast<CFSModeBitmapButton*>(item);
              button && button->m_commandId == CFSKeyinRoadViewPositionTemplate::kCmdChooseRoad)
            return tapItem(d, *mode->Toolbar(), *button);
        FAIL() << "no road button: the project has two roads";
      })
      .Then([](DialogDriver& d) {
        EXPECT_TRUE(marvek::ui::ScreenShowsText(u"Far"));
        EXPECT_TRUE(marvek::ui::ScreenShowsText(u"Near"));
        constexpr int kRoadList = 1081;
        // Moves up to the first entry, with two presses at most, since the list has two roads.
        for (int i = 0; i < 2 && d.Selection(kRoadList) != 0; ++i) {
          d.Press(VK_UP);
          d.Pump();
        }
        ASSERT_EQ(d.Selection(kRoadList), 0);
        d.Press(VK_RETURN);  // "Far", first of the sorted names
      })
      .Then([&](DialogDriver& d) {
        // Copied while the map still shows the chosen road; the checks come after all the dialogs
        // have closed.
        plan = GetGlobalMap().GetVisibleExtents(kPlanView);
        ASSERT_NE(positions(d), nullptr);
        ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
      })
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the menu closes
  // The whole script runs inside RunDialog(), from this menu down to the list and back.
  marvek::shell::FSCogoMenuDlg menu;
  RunDialog(menu);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
  // "Far" runs east from (0, 1000) for 400 m; "Near" 1000 m south of it.
  EXPECT_TRUE(plan.Contains(0, 1000) && plan.Contains(400, 1000)) << "the chosen road whole";
  // (0, 0) lies on "Near", 1000 m south of (0, 1000), so a plan zoomed to both roads would contain
  // it.
  EXPECT_FALSE(plan.Contains(0, 0)) << "zoomed to the chosen road, not to both";
  // The middle of 0 and 400 is 200; 10 m are allowed for the edges of the road and the fit to the
  // view.
  EXPECT_NEAR((plan.left + plan.right) / 2, 200, 10);
}

}  // namespace
