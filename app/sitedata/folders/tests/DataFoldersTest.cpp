/*
 * Runs the folder functions against a real temporary directory tree. The fixture builds the tree
 * and installs a document service that answers its path as the data root, so the functions under
 * test find it without being passed a root. The deletion tests add recorded application services,
 * through which they read the messages and the wait cursor state.
 */
#include "app/sitedata/folders/DataFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/sitedata/document/DocumentServices.h"
#include "platform/core/Collections.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::WriteFile;

// Installs itself on construction and puts the former services back on destruction, so instances
// may be nested as long as they end in reverse order. The base pointer handed out is this object,
// which must stay at its address while installed.
class RootServices : public marvek::DocumentServices {
 public:
  explicit RootServices(CString root) : m_root(std::move(root)) { m_previous = marvek::SetDocumentServices(this); }
  ~RootServices() override { marvek::SetDocumentServices(m_previous); }
  CString GetDataRootFolder() override { return m_root; }

 private:
  CString m_root;
  marvek::DocumentServices* m_previous = nullptr;
};

// Copies the array into a standard vector so that one EXPECT_EQ compares content, order and length
// together.
std::vector<std::u16string> Names(const CStringArray& array) {
  std::vector<std::u16string> names;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) names.emplace_back(array[i].GetString());
  return names;
}

CString Text(const fs::path& path) { return marvek::PathToCString(path); }

// A data root of two sites: "Road" with work orders and designs, "bridge" with a calibration.
class DataFoldersTest : public ::testing::Test {
 protected:
  DataFoldersTest()
      : root(marvek::testing::MakeTempSubdir("Marvek Data")), services(Text(root) + u"/") {
    // The names mix upper and lower case on purpose, to exercise the sorting and the case-blind
    // lookup. The dot folders and the internal work order must stay out of the listings.
    for (const char* folder : {"Road/Work Orders/Job1", "Road/Work Orders/job10", "Road/Work Orders/Job2",
                               "Road/Work Orders/basic mode internal wo", "Road/Work Orders/.hidden",
                               "Road/Designs/Top", "Road/Designs/Base", "bridge", ".trash"})
      fs::create_directories(root / folder);
    // A plain file among the work orders, which must not be listed as one.
    WriteFile(root / "Road/Work Orders/stray.txt", "x");
    WriteFile(root / "Road/Designs/Top/surface.GXR", "x");
    WriteFile(root / "Road/Designs/Top/road.pro", "x");
    WriteFile(root / "Road/Designs/Base/drawing.dxf", "x");
    WriteFile(root / "bridge/site.DC", "x");
    // Hidden, and sorted ahead of site.DC by its dot, so it would be the first match if hidden
    // files were let through.
    WriteFile(root / "bridge/.old.dc", "x");
    WriteFile(root / "Notes.txt", "x");
  }

  // Declared before services, whose initializer reads it; members are built in order of
  // declaration.
  fs::path root;
  RootServices services;
};

// The "new" and "missing" cases check the part beyond what exists: for Tunnel only the data root
// is found, and the remaining three names come back as typed.
TEST_F(DataFoldersTest, PathsAreSpelledAsOnDiskAsFarAsTheyExist) {
  const CString r = Text(root) + u"/";
  struct Case {
    const char* what;
    CString path, expected;
  } cases[] = {
      {"site", GetSiteFolder(u"ROAD"), r + u"Road/"},
      {"designs", GetDesignsFolder(u"road"), r + u"Road/Designs/"},
      {"design", GetDesignFolder(u"road", u"top"), r + u"Road/Designs/Top/"},
      {"work orders", GetWorkOrdersFolder(u"Road"), r + u"Road/Work Orders/"},
      {"work order", GetWorkOrderFolder(u"road", u"JOB1"), r + u"Road/Work Orders/Job1/"},
      {"new work order", GetWorkOrderFolder(u"road", u"New"), r + u"Road/Work Orders/New/"},
      {"new site", GetWorkOrderFolder(u"Tunnel", u"A"), r + u"Tunnel/Work Orders/A/"},
      {"missing designs", GetDesignsFolder(u"bridge"), r + u"bridge/Designs/"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, c.expected) << c.what;
}

TEST_F(DataFoldersTest, ListingsAreSortedAndLeaveOutHiddenFilesAndTheInternalWorkOrder) {
  CStringArray names;
  // An entry left in the array shows that the listing empties it first.
  names.Add(u"left over");
  ListSites(names);
  // By character code "Road" would come before "bridge", as capitals precede small letters; this
  // order holds only when case is ignored.
  EXPECT_EQ(Names(names), (std::vector<std::u16string>{u"bridge", u"Road"}));
  ListWorkOrders(u"ROAD", names);
  // Names compare character by character, not as numbers, so job10 stands between Job1 and Job2.
  EXPECT_EQ(Names(names), (std::vector<std::u16string>{u"Job1", u"job10", u"Job2"}));
  ListDesigns(u"road", names);
  EXPECT_EQ(Names(names), (std::vector<std::u16string>{u"Base", u"Top"}));
  // A site without the sub-folders, a site that does not exist and no name at all. The array still
  // holds Base and Top on entry, so an early return that forgot to empty it would show.
  for (const CString& site : {CString(u"bridge"), CString(u"Nowhere"), CString()}) {
    ListWorkOrders(site, names);
    EXPECT_TRUE(Names(names).empty()) << site.ToUtf8();
    ListDesigns(site, names);
    EXPECT_TRUE(Names(names).empty()) << site.ToUtf8();
  }
  // The prefix is in capitals while the folders are spelled Job and job, yet three characters are
  // cut from each.
  ListSubFolders(GetWorkOrdersFolder(u"Road"), u"JOB", names);
  EXPECT_EQ(Names(names), (std::vector<std::u16string>{u"1", u"10", u"2"}));
}

TEST_F(DataFoldersTest, OnlyTheInternalWorkOrderLeavesAnEmptyList) {
  // Spelled with capitals, unlike the fixture's folder, so the internal name has to be recognised
  // in either case.
  fs::create_directories(root / "Pit/Work Orders/Basic Mode Internal WO");
  CStringArray names;
  ListWorkOrders(u"Pit", names);
  EXPECT_TRUE(Names(names).empty());
}

TEST_F(DataFoldersTest, NoDataRootListsNoSites) {
  // Covers the fixture's services until the end of this test, then hands back to them.
  RootServices none{CString()};
  CStringArray names;
  names.Add(u"x");
  ListSites(names);
  EXPECT_TRUE(Names(names).empty());
}

TEST_F(DataFoldersTest, FindFilesMatchesIgnoringCaseRecursesAndAppends) {
  CStringArray files;
  FindFiles(GetSiteFolder(u"Road"), files, u"*.gxr", false, false);
  EXPECT_TRUE(Names(files).empty()) << "only the folder itself without recursing";
  FindFiles(GetSiteFolder(u"Road"), files, u"*.gxr", true, false);
  const std::u16string r = Text(root).GetString();
  EXPECT_EQ(Names(files), (std::vector<std::u16string>{r + u"/Road/Designs/Top/surface.GXR"}));
  // Appending keeps the surface file from the call before and puts the new match behind it, even
  // though Base sorts before Top.
  FindFiles(GetDesignsFolder(u"Road"), files, u"*.dxf", true, true);
  EXPECT_EQ(Names(files), (std::vector<std::u16string>{r + u"/Road/Designs/Top/surface.GXR",
                                                       r + u"/Road/Designs/Base/drawing.dxf"}));
  // Without append the two earlier paths are dropped. The star matches any name, so the work-order
  // folders are absent because they are folders.
  FindFiles(GetWorkOrdersFolder(u"Road"), files, u"*", false, false);
  EXPECT_EQ(Names(files), (std::vector<std::u16string>{r + u"/Road/Work Orders/stray.txt"}))
      << "folders are no files";
}

// The calls run while the table is being filled; the loop afterwards only compares, naming the
// case that failed.
TEST_F(DataFoldersTest, ExistenceTests) {
  struct Case {
    const char* what;
    bool actual, expected;
  } cases[] = {
      {"site", SiteExists(u"road"), true},
      {"no site name", SiteExists(CString()), false},
      {"missing site", SiteExists(u"Tunnel"), false},
      {"a file is no site", SiteExists(u"Notes.txt"), false},
      {"work order", WorkOrderExists(u"Road", u"JOB2"), true},
      {"no work-order name", WorkOrderExists(u"Road", CString()), false},
      {"no site name for a work order", WorkOrderExists(CString(), u"Job1"), false},
      {"missing work order", WorkOrderExists(u"Road", u"Job3"), false},
      {"calibration", SiteHasCalibrationFile(u"Bridge"), true},
      {"no calibration", SiteHasCalibrationFile(u"Road"), false},
      {"road file", SiteHasRoadFile(u"Road", u"top"), true},
      {"no road file", SiteHasRoadFile(u"Road", u"Base"), false},
      {"surface file", DesignHasSurfaceFile(u"Road", u"TOP"), true},
      {"no surface file", DesignHasSurfaceFile(u"Road", u"Base"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  // The path carries the capitals of the file on disk, although the search pattern is in small
  // letters.
  EXPECT_EQ(FindSiteJobFile(u"bridge"), Text(root) + u"/bridge/site.DC");
  EXPECT_TRUE(FindSiteJobFile(u"Road").IsEmpty());
}

// The members are built after the base fixture's tree. The recorder comes before the scope that
// refers to it, so on destruction the scope ends first and does not outlive it.
class DeleteWorkOrderTest : public DataFoldersTest {
 protected:
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(DeleteWorkOrderTest, DeletesTheFolderTreeAndSaysSo) {
  // A file one level further down, so that removing the folder needs a recursive delete.
  WriteFile(root / "Road/Work Orders/Job1/Output/Job1-Report.txt", "report");
  EXPECT_TRUE(DeleteWorkOrder(u"road", u"job1"));
  EXPECT_FALSE(fs::exists(root / "Road/Work Orders/Job1"));
  // The neighbour must survive; its name differs from the deleted one by a single character.
  EXPECT_TRUE(fs::exists(root / "Road/Work Orders/Job2"));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, CString(marvek::LoadResText(5488)));
  EXPECT_FALSE(app.waitCursorShown());

  // Both names are valid, so the attempt is made and its failure is reported, unlike the rejected
  // names in the next test, which stay silent.
  EXPECT_FALSE(DeleteWorkOrder(u"Road", u"Job1")) << "gone already";
  ASSERT_EQ(app.messages().size(), 2u);
  EXPECT_EQ(app.messages()[1].text, CString(marvek::LoadResText(5489)));
}

TEST_F(DeleteWorkOrderTest, ANameThatLeavesItsFolderDeletesNothing) {
  // Each name is tried as work order and as site. As a work order, ".." would lead to Road and
  // "../Designs" to its designs; the last one checks that a backslash counts as a separator too.
  for (const CString& name : {CString(), CString(u".."), CString(u"."), CString(u"../Designs"), CString(u"a\\..")}) {
    EXPECT_FALSE(DeleteWorkOrder(u"Road", name)) << name.ToUtf8();
    EXPECT_FALSE(DeleteWorkOrder(name, u"Job1")) << name.ToUtf8();
  }
  EXPECT_TRUE(app.messages().empty());
  // The folder that "../Designs" would have reached is still there.
  EXPECT_TRUE(fs::exists(root / "Road/Designs/Top"));
  EXPECT_TRUE(fs::exists(root / "Road/Work Orders/Job1"));
}

}  // namespace
