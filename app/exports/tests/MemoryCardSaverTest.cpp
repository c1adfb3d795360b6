// The memory-card savers on a temporary tree with fake cards: no card, the card list, a design
// saved and copied, an old design folder replaced only after Yes and not merged, a failure at each
// write and move leaving the card as it was and no temporary file, a site without a job file or
// with a shift grid, the background drawings offered, a card pulled while the name is asked, the
// two exclusive boxes; screenshots of the card list and the options.

#include "app/exports/MemoryCardSaver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "app/exports/McConfigFile.h"
#include "app/exports/MemoryCard.h"
#include "app/exports/tests/ProgramSystems.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/surfaces/DesignSurfaces.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/core/files/RemovableMedia.h"
#include "platform/testing/UiTest.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

// Drives the memory-card savers on a scratch site and a folder whose subfolders act as cards. The
// saver's questions go to ScriptedHooks, its coordinate block comes from FixedBlock, its boxes are
// recorded and answered by m_app, and only the card list is a real dialog, confirmed by steps
// queued before the call. SaveDesign joins these, and the tests then compare the card's tree with
// what it was. Hooks, systems, services and card folder are process-wide, so the fixture installs
// them before opening the site and puts them back after closing it.
void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
void PressCancel(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives an empty string, so a check for a text fails without an exception.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below a folder with its contents, by relative path.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Folders are entered too, under a fixed text, so that an empty folder left behind also counts
    // as a difference. The map is sorted, so two trees compare equal whatever order the file
    // system lists them in.
    files[name] = entry.is_directory() ? std::string("<folder>") : Contents(entry.path());
  }
  return files;
}

class Services : public marvek::SurfaceDocumentServices {
 public:
  // Must be the folder the fixture calls m_root; the site is opened by name alone.
  CString GetDataRootFolder() override { return marvek::PathToCString(marvek::testing::TempDir() / "data") + u"/"; }
};

// The savers' dialogs and surface as a script.
class ScriptedHooks : public MemoryCardSaverHooks {
 public:
  void ShowNoSurfacePoints() override { ++noSurface; }
  bool SaveDesignSurfaceFile(const CString& path) override {
    // The fixed text tells a new model from the "old model" that some tests put on the card first.
    std::ofstream(marvek::NativePath(path), std::ios::binary) << "surface model";
    return surfaceOk;
  }
  bool ChooseDrawing(bool hasLines, bool hasBackground, bool& lineWork, bool& background) override {
    // What was offered is noted and the scripted choice is returned whatever it was, so a test can
    // check the offer apart from the answer.
    offeredLines = hasLines;
    offeredBackground = hasBackground;
    lineWork = chooseLines;
    background = chooseBackground;
    return drawingOk;
  }
  bool AskDesignName(const CString&, const CString&, const CString& cardFolder, CString& name) override {
    askedOn = cardFolder;
    // Runs before the name is returned, that is, after a card was chosen and before the design is
    // stored on it; a test can change the cards at that moment.
    if (whileAsking) whileAsking();
    name = designName;
    return nameOk;
  }
  bool ChooseDesignToCopy(CString& site, CString& design, CString& surfaceFile, CString& drawingFile) override {
    site = copySite;
    design = copyDesign;
    surfaceFile = copySurface;
    drawingFile = copyDrawing;
    return copyOk;
  }

  int noSurface = 0;
  // By default every question is accepted and no drawing is chosen, so a test sets only what it is
  // about.
  bool surfaceOk = true, drawingOk = true, nameOk = true, copyOk = true;
  bool chooseLines = false, chooseBackground = false;
  bool offeredLines = false, offeredBackground = false;
  CString designName = u"Pad1", askedOn;
  std::function<void()> whileAsking;
  CString copySite, copyDesign, copySurface, copyDrawing;
};

// A block of a few bytes for any usable record, as the component would give one.
class FixedBlock : public McCoordinateSystems {
 public:
  bool OpenDatabase() override { return true; }
  bool BuildBlock(const CSProProjectionRecord&, std::vector<std::uint8_t>& block) override {
    // The block is supplied directly, so neither a database nor a coordinate-system component is
    // needed. Its content does not matter to the savers' tests, only that there is one.
    block = {1, 2, 3, 4, 5};
    return true;
  }
};

class MemoryCardSaverTest : public marvek::testing::DialogTest {
 protected:
  MemoryCardSaverTest() {
    m_root = marvek::testing::TempDir() / "data";
    m_cards = marvek::testing::TempDir() / "cards";
    // Both trees are emptied, since the tests count what lies on a card and a leftover would spoil
    // the count.
    fs::remove_all(m_root);
    fs::remove_all(m_cards);
    fs::create_directories(m_cards / "CARD1");
    fs::create_directories(m_root / "North" / "Designs" / "Ground");
    fs::create_directories(m_root / "North" / "Work Orders" / "Day1");
    std::ofstream(m_root / "North" / "Site.ini") << "[Units]\r\n";
    marvek::RemovableMediaConfig media;
    media.cardFolder = m_cards;
    marvek::SetRemovableMediaConfig(media);
    // Each setter returns what was in place before, kept for the destructor.
    m_previousServices = marvek::SetDocumentServices(&m_services);
    m_previousHooks = SetMemoryCardSaverHooks(&m_hooks);
    m_previousSystems = SetMcCoordinateSystems(&m_systems);
    m_document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(m_document->OpenSite(CString(u"North"), CString(u"Ground"), CString(), CString(u"Day1"), false));
    int32_t layer = -1;
    // The points go to the surface layer because the saver turns a document without surface points
    // away with a help text.
    m_document->GetSurfaceLayerId(true, layer);
    // Two points: no boundary question.
    for (int k = 0; k < 2; ++k) m_document->AddPoint(layer, CLocation(10.0 * k, 5.0 * k, 100), CString(), CString());
    // After the site opened: opening it would import the calibration.
    WriteJobFile(nullptr);
  }
  ~MemoryCardSaverTest() override {
    // The document is closed while the test's services still stand; the earlier objects go back
    // before the members they replace are destroyed.
    m_document->DeleteContents();
    m_document.reset();
    SetMcCoordinateSystems(m_previousSystems);
    SetMemoryCardSaverHooks(m_previousHooks);
    marvek::SetDocumentServices(m_previousServices);
    marvek::SetRemovableMediaConfig(marvek::DefaultRemovableMediaConfig());
  }

  // The site's job file: a transverse Mercator zone on a seven-parameter datum, with a shift grid
  // when named; none at all with `absent`.
  void WriteJobFile(const char16_t* shiftGrid, bool absent = false) {
    const fs::path path = m_root / "North" / "North.dc";
    // Removed first in either case, so a job file with a shift grid does not outlive a call
    // without one.
    fs::remove(path);
    if (absent) return;
    CDcSystemNamesRecord names;
    names.systemName = u"North";
    CDcProjectionRecord projection;
    projection.code = DcCodeFromProjectionKind(kZoneTransverseMercator, 0);
    projection.values = {0.0, 15.0, 0.0, 0.0, 500000.0, 0.0, 0.9996, 0.0, -9.99e27};
    CDcDatumRecord datum;
    // The datum carries its kind only; that is enough here, as FixedBlock does not look at the
    // record.
    datum.kind = u'2';
    std::ofstream out(path, std::ios::binary);
    out << CDcFile::Format(names).ToAnsi() << "\r\n" << CDcFile::Format(projection).ToAnsi() << "\r\n"
        << CDcFile::Format(datum).ToAnsi() << "\r\n";
    // The shift grid is one more record at the end; its presence alone makes the configuration
    // fail with code 7158's text.
    if (shiftGrid != nullptr) {
      CDcShiftGridRecord grid;
      grid.name = shiftGrid;
      out << CDcFile::Format(grid).ToAnsi() << "\r\n";
    }
  }

  // Saves with the card list confirmed each time it shows.
  bool SaveDesign(int cardLists = 1) {
    // One OK for each time the card list is expected. A test where the card disappears passes 2,
    // because the list then comes up again.
    for (int i = 0; i < cardLists; ++i) driver.Then([](DialogDriver& d) { PressOk(d); });
    MemoryCardDesignSaver saver;
    const bool saved = saver.Save();
    // The saver is gone when the checks run, so its folder is copied first, after a failed save as
    // well.
    m_designFolder = saver.GetDesignFolder();
    return saved;
  }

  std::vector<CString> Boxes() const {
    std::vector<CString> texts;
    for (const auto& m : m_app.messages()) texts.push_back(m.text);
    return texts;
  }

  bool TemporaryFilesLeft() const {
    const CString temp = GetTempFolder();
    // The surface, the line work and the configuration, the last named after the site. A temporary
    // file under a new name has to be added here, or the checks will not see it.
    for (const char16_t* name : {u"~savesurface.gxr", u"~linework.dxf", u"~North.cfg"})
      if (FileExists(temp + name)) return true;
    return false;
  }

  fs::path m_root, m_cards;
  marvek::RecordingAppServices m_app;
  // Declared after m_app, so it is destroyed before the recorder it refers to.
  marvek::ScopedAppServices m_useApp{m_app};
  Services m_services;
  ScriptedHooks m_hooks;
  FixedBlock m_systems;
  marvek::DocumentServices* m_previousServices = nullptr;
  MemoryCardSaverHooks* m_previousHooks = nullptr;
  McCoordinateSystems* m_previousSystems = nullptr;
  std::unique_ptr<CFSDocument> m_document;
  CString m_designFolder;
};

TEST_F(MemoryCardSaverTest, WithoutACardOnlyTheMessage) {
  // Leaves the card folder in place but without a card in it. No dialog step is queued, since the
  // list must not open.
  fs::remove_all(m_cards / "CARD1");
  CString folder = u"unchanged";
  EXPECT_FALSE(SelectMemoryCard(folder));
  EXPECT_EQ(folder, u"unchanged");
  EXPECT_EQ(Boxes(), std::vector<CString>{LoadResString(8122)});
  m_app.Clear();
  MemoryCardDesignSaver saver;
  EXPECT_FALSE(saver.Save());
  MemoryCardDesignCopySaver copier;
  EXPECT_FALSE(copier.Save());
  // One message from each saver, and the folder variable above stays as it was.
  EXPECT_EQ(Boxes(), (std::vector<CString>{LoadResString(8122), LoadResString(8122)}));
  EXPECT_EQ(m_hooks.noSurface, 0);
}

TEST_F(MemoryCardSaverTest, TheCardListChoosesByName) {
  fs::create_directories(m_cards / "CARD2");
  CString folder;
  std::vector<CString> listed;
  driver.Then([&](DialogDriver& d) {
    // The first card is selected when the list opens, so a plain OK takes it.
    EXPECT_EQ(d.Selection(CSelectMemoryCardDlg::kCardList), 0);
    const HWND list = d.Control(CSelectMemoryCardDlg::kCardList);
    ::SendMessage(list, LB_SETCURSEL, 1, 0);
    PressOk(d);
  });
  ASSERT_TRUE(SelectMemoryCard(folder));
  // The chosen folder ends in a slash; adding an empty part gives the expected path the same
  // ending, without which the two would not compare equal.
  EXPECT_EQ(marvek::NativePath(folder), m_cards / "CARD2" / "");
  // Nothing chosen: 8003 and the list stays; Cancel keeps the folder.
  driver.Then([&](DialogDriver& d) {
    ::SendMessage(d.Control(CSelectMemoryCardDlg::kCardList), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // OK with nothing selected must not close the dialog; the queued Cancel then ends the same
    // dialog, not a second one.
    PressOk(d);
  }).Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_FALSE(SelectMemoryCard(folder));
  EXPECT_EQ(marvek::NativePath(folder), m_cards / "CARD2" / "");
  EXPECT_EQ(Boxes(), std::vector<CString>{LoadResString(8003)});
}

TEST_F(MemoryCardSaverTest, ADesignSavedWithItsConfiguration) {
  ASSERT_TRUE(SaveDesign());
  const fs::path folder = m_cards / "CARD1" / "Pad1";
  EXPECT_EQ(marvek::NativePath(m_designFolder), folder / "");
  EXPECT_EQ(Contents(folder / "Pad1.gxr"), "surface model");
  EXPECT_TRUE(fs::exists(folder / "North.cfg"));
  // The hooks choose no drawing by default, so none may be written.
  EXPECT_FALSE(fs::exists(folder / "Pad1.bg.dxf"));
  EXPECT_EQ(Tree(m_cards / "CARD1").size(), 3u) << "the folder and its two files, no staging left";
  EXPECT_FALSE(TemporaryFilesLeft());
  EXPECT_TRUE(m_app.messages().empty());
  EXPECT_EQ(marvek::NativePath(m_hooks.askedOn), m_cards / "CARD1" / "");
}

TEST_F(MemoryCardSaverTest, AnOldDesignFolderIsReplacedOnlyAfterYesAndNotMerged) {
  const fs::path folder = m_cards / "CARD1" / "Pad1";
  fs::create_directories(folder);
  std::ofstream(folder / "Pad1.gxr") << "old model";
  std::ofstream(folder / "old-notes.txt") << "old";
  // No at the question must leave the old model and clear up what was prepared before it.
  m_app.Answer(IDNO);
  EXPECT_FALSE(SaveDesign());
  EXPECT_EQ(Boxes(), std::vector<CString>{LoadResString(13011)});
  EXPECT_EQ(Contents(folder / "Pad1.gxr"), "old model");
  EXPECT_FALSE(TemporaryFilesLeft());
  m_app.Clear();
  m_app.Answer(IDYES);
  ASSERT_TRUE(SaveDesign());
  EXPECT_EQ(Contents(folder / "Pad1.gxr"), "surface model");
  EXPECT_FALSE(fs::exists(folder / "old-notes.txt")) << "old content removed, not merged";
  // The folder and two files: with old-notes.txt merged in there would be four entries.
  EXPECT_EQ(Tree(m_cards / "CARD1").size(), 3u);
}

// A failure at each write, rename, copy and removal of the save: the card as it was (its old
// design folder whole) and no temporary file, or, where the failure was harmless, the new folder.
TEST_F(MemoryCardSaverTest, AFailureAtEachStepLeavesTheCardAsItWas) {
  const fs::path folder = m_cards / "CARD1" / "Pad1";
  fs::create_directories(folder);
  std::ofstream(folder / "Pad1.gxr") << "old model";
  // Taken once: the card is rebuilt in the same state after each round, so the one copy serves for
  // every comparison.
  const auto before = Tree(m_cards);
  using Call = marvek::FileOps::Call;
  for (const Call call : {Call::kOpen, Call::kWrite, Call::kClose, Call::kRename, Call::kUnlink, Call::kMakeFolder}) {
    // Fails the first call of this kind, then the second, and so on, until a save makes fewer
    // calls than nth. That last run meets no failure and ends the loop, so no count of the saver's
    // calls is written here; 40 stops a loop that would not end.
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(static_cast<int>(call) * 100 + nth);
      m_app.Clear();
      m_app.Answer(IDYES);
      // More answers than needed, because how many boxes appear depends on where the failure
      // falls.
      for (int k = 0; k < 4; ++k) m_app.Answer(IDOK);
      marvek::FaultInjectingFileOps faults;
      faults.FailNth(call, nth, EIO);
      bool saved = false;
      {
        marvek::ScopedFileOps use(faults);
        saved = SaveDesign();
      }
      // Zero failures means the save never got as far as call nth.
      const bool reached = faults.FailureCount(call) > 0;
      EXPECT_FALSE(TemporaryFilesLeft());
      const auto after = Tree(m_cards);
      // A failure may still end in success, for example when only the clearing up was hit. The new
      // model must then be in place and the staging folder ~Pad1.new gone.
      if (saved) {
        // The new folder whole; an old folder set aside that could not be deleted goes at the
        // next save.
        EXPECT_EQ(Contents(folder / "Pad1.gxr"), "surface model");
        EXPECT_EQ(after.count("CARD1/~Pad1.new"), 0u);
      } else {
        // Compares every name and content below the cards folder, so a half-written file or a
        // renamed old folder shows as a difference.
        EXPECT_EQ(after, before) << "the card as it was";
      }
      // Back to the old card for the next step.
      fs::remove_all(m_cards);
      // Also makes CARD1 again, which went with the whole cards folder.
      fs::create_directories(folder);
      std::ofstream(folder / "Pad1.gxr") << "old model";
      if (!reached || nth > 40) break;
    }
  }
}

TEST_F(MemoryCardSaverTest, ASiteWithoutAJobFileOrWithAShiftGridGoesOnWithoutTheConfiguration) {
  struct Case {
    const char* what;
    bool absent;
    const char16_t* shiftGrid;
    unsigned text;
  } cases[] = {{"no job file", true, nullptr, 13004}, {"a shift grid", false, u"RD (Netherlands)", 7158}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a saved design; without this the second would meet the question about
    // replacing it as well.
    fs::remove_all(m_cards / "CARD1" / "Pad1");
    WriteJobFile(c.shiftGrid, c.absent);
    // One box carries the reason and, after an empty line, the question whether to go on.
    const CString told = LoadResString(c.text) + u"\n\n" + LoadResString(13009);
    m_app.Clear();
    // Cancel gives up the whole save, and nothing reaches the card.
    m_app.Answer(IDCANCEL);
    EXPECT_FALSE(SaveDesign());
    EXPECT_EQ(Boxes(), std::vector<CString>{told});
    EXPECT_FALSE(fs::exists(m_cards / "CARD1" / "Pad1"));
    EXPECT_FALSE(TemporaryFilesLeft());
    m_app.Clear();
    m_app.Answer(IDOK);
    m_app.Answer(IDYES);
    ASSERT_TRUE(SaveDesign());
    EXPECT_TRUE(fs::exists(m_cards / "CARD1" / "Pad1" / "Pad1.gxr"));
    // With OK the design is saved as usual, just without its configuration.
    EXPECT_FALSE(fs::exists(m_cards / "CARD1" / "Pad1" / "North.cfg"));
  }
}

TEST_F(MemoryCardSaverTest, BackgroundDrawingsOfferedAndLineWorkWritten) {
  const fs::path design = m_root / "North" / "Designs" / "Ground";
  std::ofstream(design / "Ground.surface.dxf") << "surface";
  // Capitals in AVOID here and in DXF below: the kind of drawing must be recognised in either
  // case.
  std::ofstream(design / "Keep.AVOID.dxf") << "avoid";
  ASSERT_TRUE(SaveDesign());
  // The folder holds two drawings by now, yet neither may be offered.
  EXPECT_FALSE(m_hooks.offeredBackground) << "surface and avoidance drawings are no background";
  EXPECT_FALSE(m_hooks.offeredLines);
  std::ofstream(design / "Plan.DXF") << "background drawing";
  m_hooks.chooseBackground = true;
  // The save above left Pad1 on the card, so each further one needs a Yes.
  m_app.Answer(IDYES);
  ASSERT_TRUE(SaveDesign());
  EXPECT_TRUE(m_hooks.offeredBackground);
  EXPECT_EQ(Contents(m_cards / "CARD1" / "Pad1" / "Pad1.bg.dxf"), "background drawing");

  // Line work: the document's lines as a drawing.
  CPolyRecord* line = m_document->NewLine(kLinesSurvey);
  for (int k = 0; k < 2; ++k)
    AppendPointToLine(m_document->AddPoint(line->GetLayerId(), CLocation(k, k, 1), CString(), CString()), line,
                      *m_document);
  // Background and line work end up under the same name, Pad1.bg.dxf, so one is switched off
  // before the other is chosen.
  m_hooks.chooseBackground = false;
  m_hooks.chooseLines = true;
  m_app.Answer(IDYES);
  ASSERT_TRUE(SaveDesign());
  EXPECT_TRUE(m_hooks.offeredLines);
  // The copied background text does not contain this, so finding it shows that the drawing was
  // written anew from the document.
  EXPECT_NE(Contents(m_cards / "CARD1" / "Pad1" / "Pad1.bg.dxf").find("Survey-Data"), std::string::npos);
}

TEST_F(MemoryCardSaverTest, ACardPulledWhileTheNameIsAskedIsAskedForAgain) {
  fs::create_directories(m_cards / "CARD2");
  // Takes away the card just chosen. Should the hook run again, removing a missing folder does
  // nothing.
  m_hooks.whileAsking = [this] { fs::remove_all(m_cards / "CARD1"); };
  // The first OK takes CARD1; when the list returns only CARD2 is left and the second OK takes
  // that.
  ASSERT_TRUE(SaveDesign(2));
  EXPECT_TRUE(fs::exists(m_cards / "CARD2" / "Pad1" / "Pad1.gxr"));
}

TEST_F(MemoryCardSaverTest, WithoutSurfacePointsTheHelpText) {
  m_document->DeleteContents();
  // Removed before the site is opened again, as opening would import the calibration from it.
  WriteJobFile(nullptr, true);
  // Opened without a work order this time, so the two surface points of the fixture are not there.
  ASSERT_TRUE(m_document->OpenSite(CString(u"North"), CString(u"Ground"), CString(), CString(), false));
  EXPECT_FALSE(SaveDesign());
  EXPECT_EQ(m_hooks.noSurface, 1);
  EXPECT_FALSE(fs::exists(m_cards / "CARD1" / "Pad1"));
}

TEST_F(MemoryCardSaverTest, ADesignCopiedWithItsFiles) {
  const fs::path design = m_root / "North" / "Designs" / "Ground";
  std::ofstream(design / "Ground.gxr") << "copied model";
  std::ofstream(design / "Ground.dxf") << "copied drawing";
  m_hooks.copySite = u"North";
  m_hooks.copyDesign = u"Ground";
  m_hooks.copySurface = marvek::PathToCString(design / "Ground.gxr");
  m_hooks.copyDrawing = marvek::PathToCString(design / "Ground.dxf");
  // The copy opens one card list; the site, the design and its files come from the hooks.
  driver.Then([](DialogDriver& d) { PressOk(d); });
  MemoryCardDesignCopySaver copier;
  ASSERT_TRUE(copier.Save());
  // The folder takes the copied design's name, not the Pad1 the hooks would give to a new one.
  const fs::path folder = m_cards / "CARD1" / "Ground";
  EXPECT_EQ(Contents(folder / "Ground.gxr"), "copied model");
  // The drawing's name changes on the way, from Ground.dxf to Ground.bg.dxf; its content does not.
  EXPECT_EQ(Contents(folder / "Ground.bg.dxf"), "copied drawing");
  EXPECT_TRUE(fs::exists(folder / "North.cfg"));
  EXPECT_FALSE(TemporaryFilesLeft());
}

// The calibration to a card as "<site>.cfg": an old file replaced after Yes only, and only by a
// whole new one; a failed write or replacement keeps it (6413, 5152).
TEST_F(MemoryCardSaverTest, TheConfigurationExportKeepsTheOldFileUnlessTheNewOneIsWhole) {
  const fs::path target = m_cards / "CARD1" / "North.cfg";
  std::ofstream(target) << "old";
  const auto exportOnce = [this] {
    driver.Then([](DialogDriver& d) { PressOk(d); });
    return ExportMachineConfiguration();
  };
  m_app.Answer(IDNO);
  EXPECT_FALSE(exportOnce());
  EXPECT_EQ(Boxes(), std::vector<CString>{LoadResString(13012)});
  EXPECT_EQ(Contents(target), "old");

  struct Failure {
    // A failed write never finishes the new file, while a failed rename has it whole but cannot
    // put it in place. The texts differ, the old file stays in both.
    marvek::FileOps::Call call;
    unsigned text;
  } failures[] = {{marvek::FileOps::Call::kWrite, 6413}, {marvek::FileOps::Call::kRename, 5152}};
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.text);
    m_app.Clear();
    m_app.Answer(IDYES);
    marvek::FaultInjectingFileOps faults;
    faults.FailNth(f.call, 1, EIO, true);
    {
      marvek::ScopedFileOps use(faults);
      // The question comes before the failure, so both boxes are expected in that order.
      EXPECT_FALSE(exportOnce());
    }
    EXPECT_EQ(Boxes(), (std::vector<CString>{LoadResString(13012), LoadResString(f.text)}));
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_cards / "CARD1"), fs::directory_iterator()), 1)
        << "nothing left beside it";
  }

  m_app.Clear();
  m_app.Answer(IDYES);
  ASSERT_TRUE(exportOnce());
  const std::string written = Contents(target);
  ASSERT_GE(written.size(), 2u);
  // The first two bytes hold the length of the rest, low byte first. The casts matter: where char
  // is signed, a byte from 0x80 up would turn negative and spoil the sum.
  EXPECT_EQ(static_cast<unsigned char>(written[0]) | (static_cast<unsigned char>(written[1]) << 8),
            static_cast<int>(written.size() - 2));

  WriteJobFile(nullptr, true);
  m_app.Clear();
  // No dialog step is queued: without a job file the export must end with its message before the
  // card list.
  EXPECT_FALSE(ExportMachineConfiguration());
  EXPECT_EQ(Boxes(), std::vector<CString>{LoadResString(13004)});
}

// The program's own coordinate-system side end to end: the site's job file given to a new
// document projection over the program's database, the component's block of its system on the
// card, read back as the same transverse Mercator zone on the same datum.
TEST_F(MemoryCardSaverTest, AProjectedSitesConfigurationThroughTheProgramsProjection) {
  marvek::coordsys::test::RegisterComponents();
  // Takes out FixedBlock, whose five bytes are no coordinate system; null stands for the program's
  // own side.
  SetMcCoordinateSystems(nullptr);
  // The program's database and the document's projection, which names it, as at start.
  const ProgramProjection siteProjection = MakeProgramProjection();
  ASSERT_TRUE(siteProjection);
  {
    CDcSystemNamesRecord names;
    names.systemName = u"North";
    CDcProjectionRecord projection;
    projection.code = DcCodeFromProjectionKind(kZoneTransverseMercator, 0);
    projection.values = {0.0, 15.0, 0.0, 0.0, 500000.0, 0.0, 0.9996, 0.0, -9.99e27};
    CDcDatumRecord datum;
    datum.kind = u'2';
    datum.translationX = 582;
    datum.translationY = 105;
    datum.translationZ = 414;
    CDcEllipsoidRecord ellipsoid;
    // The Bessel ellipsoid instead of a default one, so the size read back below can only have
    // come from this job file.
    ellipsoid.semiMajorAxis = 6377397.155;
    ellipsoid.inverseFlattening = 299.1528128;
    std::ofstream out(m_root / "North" / "North.dc", std::ios::binary | std::ios::trunc);
    out << CDcFile::Format(names).ToAnsi() << "\r\n" << CDcFile::Format(projection).ToAnsi() << "\r\n"
        << CDcFile::Format(ellipsoid).ToAnsi() << "\r\n" << CDcFile::Format(datum).ToAnsi() << "\r\n";
  }
  driver.Then([](DialogDriver& d) { PressOk(d); });
  // On failure the first box's text is shown with the assertion, since the export itself returns
  // only false.
  ASSERT_TRUE(ExportMachineConfiguration()) << (Boxes().empty() ? std::string() : Boxes()[0].ToUtf8());
  EXPECT_TRUE(Boxes().empty());

  // The block of the file, reassembled by the independent reader, read back by the component.
  const fs::path file = m_cards / "CARD1" / "North.cfg";
  const fs::path blockFile = marvek::testing::TempDir() / "block.bin";
  int status = 0;
  const std::string verdict = marvek::testing::RunCommand(
      "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts/read_mc_config.py").string() + "' '" +
          file.string() + "' --out '" + blockFile.string() + "'",
      status);
  ASSERT_EQ(status, 0) << verdict;
  EXPECT_EQ(verdict.rfind("ok ", 0), 0u) << verdict;
  const std::string blockBytes = Contents(blockFile);
  // The bytes go over one by one into unsigned form, as ReadBlockSystem takes them.
  const std::vector<std::uint8_t> system(blockBytes.begin(), blockBytes.end());
  ASSERT_FALSE(system.empty());
  BlockSystem read;
  ASSERT_TRUE(ReadBlockSystem(system, read));
  EXPECT_EQ(read.zoneKind, 0x80E);  // transverse Mercator
  // The job file gives degrees and the block holds radians: 15 degrees is about 0.2618. The
  // conversion may round, hence the tolerance; the other values must arrive unchanged and are
  // compared exactly.
  EXPECT_NEAR(read.centralLongitude, 15 * std::numbers::pi / 180, 1e-12);
  EXPECT_EQ(read.falseEasting, 500000);
  EXPECT_EQ(read.scaleFactor, 0.9996);
  EXPECT_EQ(read.semiMajorAxis, 6377397.155);
  EXPECT_EQ(read.translationX, 582);
  EXPECT_EQ(read.translationZ, 414);
}

// ---- the dialogs ----

TEST_F(MemoryCardSaverTest, TheTwoBoxesAreExclusiveAndEnabledByWhatThereIs) {
  CFSSaveDesignToMCOptionsDlg dialog;
  dialog.m_hasLines = true;
  dialog.m_hasBackground = true;
  using Options = CFSSaveDesignToMCOptionsDlg;
  // Each state is checked in the step after the tap that causes it, so the tap has been dealt with
  // by then. The taps go line work, background, line work, which tries the exclusion in both
  // directions.
  driver.Then([](DialogDriver& d) { d.Tap(Options::kLineWork); })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Check(Options::kLineWork), BST_CHECKED);
        d.Tap(Options::kBackground);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Check(Options::kBackground), BST_CHECKED);
        EXPECT_EQ(d.Check(Options::kLineWork), BST_UNCHECKED) << "checking one clears the other";
        d.Tap(Options::kLineWork);
      })
      .Then([](DialogDriver& d) {
        EXPECT_EQ(d.Check(Options::kBackground), BST_UNCHECKED);
        PressOk(d);
      });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  // The members are read after the dialog has closed with OK and hold the last state of the boxes.
  EXPECT_TRUE(dialog.m_lineWork);
  EXPECT_FALSE(dialog.m_background);

  CFSSaveDesignToMCOptionsDlg without;
  // The background flag is left at its default, and its box must then be disabled while the other
  // stays usable.
  without.m_hasLines = true;
  driver.Then([](DialogDriver& d) {
    EXPECT_TRUE(d.Enabled(CFSSaveDesignToMCOptionsDlg::kLineWork));
    EXPECT_FALSE(d.Enabled(CFSSaveDesignToMCOptionsDlg::kBackground));
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(without), IDCANCEL);
}

void Screenshot(DialogDriver& d, const std::string& name) {
  d.Pump();
  // The variable names the folder for the pictures; without it they go to the temporary folder.
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / name));
}

TEST_F(MemoryCardSaverTest, Screenshots) {
  marvek::ui::SetTestFontMode(false);
  // A second card beside CARD1, so the picture shows a list with more than one entry.
  fs::create_directories(m_cards / "SD-CARD");
  CString folder;
  driver.Then([](DialogDriver& d) {
    Screenshot(d, "memory-card-list.png");
    PressCancel(d);
  });
  SelectMemoryCard(folder);
  CFSSaveDesignToMCOptionsDlg options;
  options.m_hasLines = true;
  options.m_hasBackground = true;
  driver.Then([](DialogDriver& d) { d.Tap(CFSSaveDesignToMCOptionsDlg::kLineWork); }).Then([](DialogDriver& d) {
    Screenshot(d, "save-design-options.png");
    PressCancel(d);
  });
  RunDialog(options);
}

}  // namespace
