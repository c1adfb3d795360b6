// The machines' radio network list: the file's lines (read from their right, so that a name may
// hold commas), where it is written, the entry editor's number rules, the deletion, and the send
// to the instrument (ten networks at most; a refused list keeps the dialog); a screenshot.

#include "app/totalstation/TsNetworkList.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

std::vector<std::pair<std::string, int>> Entries(const CRadioNetworkList& list) {
  std::vector<std::pair<std::string, int>> entries;
  for (const auto& e : list.entries) entries.emplace_back(e->name.ToUtf8(), e->network);
  return entries;
}

TEST(NetworkListFile, LinesAsTheyRead) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::pair<std::string, int>> entries;
    int current, differing;
  };
  // The last field is the current network, the one before it the entry's number, and the rest is
  // the name. A number of 0 or 256 in either field drops the whole line, current network included,
  // which is why the second row ends at -1. The first line that counts sets the current network;
  // in the row with 7 and 8 it stays 7 and the 8 is counted as differing.
  const Case cases[] = {
      {"a line", u"Paver 2,41,7\r\n", {{"Paver 2", 41}}, 7, 0},
      {"numbers 0 and 256 skip their lines", u"A,0,7\r\nB,41,256\r\nC,256,7\r\nD,42,0\r\n", {}, -1, 0},
      {"an empty name sets the current network only", u",41,7\r\nE,42,7\r\n", {{"E", 42}}, 7, 0},
      {"a name with commas", u"Dozer, north side,43,9\r\n", {{"Dozer, north side", 43}}, 9, 0},
      {"a differing current network is counted", u"A,41,7\r\nB,42,8\r\n", {{"A", 41}, {"B", 42}}, 7, 1},
      {"missing fields", u"A,41\r\nB\r\n,\r\n", {}, -1, 0},
      {"a name with a NUL character is skipped",
       std::u16string(u"Paver 2,41,7\r\n") + u'\0' + u"ozer,42,7\r\nGra" + u'\0' + u"der,43,7\r\n",
       {{"Paver 2", 41}},
       7,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRadioNetworkList list;
    // Starts at -1 so that an expected 0 has to be written by the parser.
    int differing = -1;
    ParseNetworkListText(c.text, list, &differing);
    EXPECT_EQ(Entries(list), c.entries);
    EXPECT_EQ(list.current, c.current);
    EXPECT_EQ(differing, c.differing);
  }
}

TEST(NetworkListFile, WhatIsWrittenReadsBack) {
  CRadioNetworkList list;
  list.Add(u"Paver, left", 41);
  list.Add(u"Grader", 42);
  list.current = 12;
  // The current network has no line of its own but is repeated at the end of each entry's line.
  EXPECT_EQ(NetworkListText(list), u"Paver, left,41,12\r\nGrader,42,12\r\n");
  CRadioNetworkList again;
  ParseNetworkListText(NetworkListText(list), again);
  EXPECT_EQ(Entries(again), Entries(list));
  EXPECT_EQ(again.current, 12);
}

class NetworkListTest : public tstest::SettingsDialogTest {
 protected:
  NetworkListTest() {
    root = marvek::testing::MakeTempSubdir("networks");
    site = root / "Site A";
    fs::create_directories(site);
  }
  CString Folder(const fs::path& p) const { return CString::FromUtf8(p.string() + "/"); }
  // Binary mode keeps the CR LF pairs as written; a file that does not exist reads as an empty
  // string.
  std::string Read(const fs::path& folder) const {
    std::ifstream in(folder / "MCNetList.nwk", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root, site;
};

TEST_F(NetworkListTest, BothFilesAreWrittenWhenTheDataRootHasNone) {
  CRadioNetworkList list;
  list.Add(u"Paver", 41);
  list.current = 5;
  ASSERT_TRUE(WriteNetworkListFile(list, Folder(site), Folder(root)));
  EXPECT_EQ(Read(site), "Paver,41,5\r\n");
  EXPECT_EQ(Read(root), "Paver,41,5\r\n");
  // Now both files exist. The site's file is written anew with two entries, while the data root's
  // stays as it is and so serves as a default.
  list.Add(u"Dozer", 42);
  ASSERT_TRUE(WriteNetworkListFile(list, Folder(site), Folder(root)));
  EXPECT_EQ(Read(site), "Paver,41,5\r\nDozer,42,5\r\n");
  EXPECT_EQ(Read(root), "Paver,41,5\r\n") << "the data root's copy is kept";
  CRadioNetworkList read;
  ASSERT_TRUE(ReadNetworkListFile(read, Folder(site), Folder(root)));
  EXPECT_EQ(read.entries.size(), 2u);
  // With the site's file gone the reading falls back to the data root. The same list object held
  // two entries before, so a count of one also shows that reading replaces what was there.
  fs::remove(site / "MCNetList.nwk");
  ASSERT_TRUE(ReadNetworkListFile(read, Folder(site), Folder(root)));
  EXPECT_EQ(read.entries.size(), 1u) << "the data root's as the default";
}

TEST_F(NetworkListTest, DifferingCurrentNetworksAreToldLineByLine) {
  // Lines two and three differ from the 7 of the first line, hence two messages and a current
  // network of 7.
  std::ofstream(site / "MCNetList.nwk", std::ios::binary) << "A,41,7\r\nB,42,8\r\nC,43,9\r\n";
  CRadioNetworkList list;
  ASSERT_TRUE(ReadNetworkListFile(list, Folder(site), Folder(root)));
  EXPECT_THAT(Texts(), ElementsAre(Text(6972), Text(6972)));
  EXPECT_EQ(list.current, 7);
}

// The editor on `list` (and `entry`), with the combo's text typed; true when it closed with OK.
struct EditorCase {
  const char* name;
  int chosen;  // the row of the combo: the number less 31 (-1: none)
  bool editFirst;
  bool accepted;
  unsigned message;  // 0: none
};

TEST_F(NetworkListTest, EntryNumberRules) {
  CRadioNetworkList list;
  list.Add(u"Paver", 31);
  list.Add(u"Dozer", 32);
  const EditorCase cases[] = {
      {"none chosen", -1, false, false, 6920},
      {"a free number", 40 - 31, false, true, 0},
      {"a used number: the first free one is offered", 32 - 31, false, false, 6921},
      {"an entry unchanged closes", 0, true, true, 0},
  };
  for (const EditorCase& c : cases) {
    SCOPED_TRACE(c.name);
    app.Clear();
    CFSEditRadioNetListEntryDlg editor(list, c.editFirst ? list.entries[0].get() : nullptr);
    int offered = -1;
    driver.Then([&](Driver& d) {
      ::SendMessage(d.Control(1799), CB_SETCURSEL, static_cast<WPARAM>(c.chosen), 0);
      // The entry keeps its own number 31, which the list already holds; that is no conflict as
      // long as it is this entry's.
      if (c.editFirst) ::SetWindowText(d.Control(1000), u"Paver");
      d.Press(VK_RETURN);
    });
    // Only a refusal keeps the dialog open for a second step; it reads the row the editor has put
    // forward and then leaves with Escape.
    if (!c.accepted)
      driver.Then([&](Driver& d) {
        offered = d.Selection(1799) + 31;
        d.Press(VK_ESCAPE);
      });
    EXPECT_EQ(RunDialog(editor), c.accepted ? IDOK : IDCANCEL);
    if (c.message == 6921) {
      // 31 and 32 are taken, so the first free number is 33, named in the message and selected in
      // the combo as row 2.
      CString told;
      told.Format(Text(6921), 33);
      EXPECT_THAT(Texts(), ElementsAre(told));
      EXPECT_EQ(offered, 33);
    } else if (c.message) {
      ASSERT_EQ(Texts().size(), 1u);
    } else {
      EXPECT_TRUE(Texts().empty());
    }
  }
}

TEST_F(NetworkListTest, EveryNumberUsedIsTold) {
  CRadioNetworkList list;
  // 31 to 60 is filled completely, so there is no free number to offer and a different message,
  // 6922, appears.
  for (int n = 31; n <= 60; ++n) list.Add(u"M", n);
  CFSEditRadioNetListEntryDlg editor(list, nullptr);
  driver.Then([](Driver& d) {
    ::SendMessage(d.Control(1799), CB_SETCURSEL, 45 - 31, 0);
    d.Press(VK_RETURN);
  });
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  RunDialog(editor);
  EXPECT_THAT(Texts(), ElementsAre(Text(6922)));
}

// The list dialog on the site's file of `lines`, with an instrument when `kind` is not -1.
class NetworkListDlgTest : public NetworkListTest {
 protected:
  class NetworkInstrument : public tstest::RecordingInstrument {
   public:
    NetworkInstrument() : RecordingInstrument(3) {}
    bool SetRadioNetworkList(RADIONETWORKLIST* record) override {
      // The record is copied before the answer is given, so a refused list is kept for checking
      // too.
      sent.push_back(*record);
      return accepts;
    }
    bool GetRadioNetworkList(RADIONETWORKLIST* record) override {
      *record = stored;
      return true;
    }
    std::vector<RADIONETWORKLIST> sent;
    RADIONETWORKLIST stored{};
    bool accepts = true;
  };
  void WriteLines(const std::string& lines) { std::ofstream(site / "MCNetList.nwk", std::ios::binary) << lines; }
  NetworkInstrument* Instrument() { return tstest::MakeCurrentInstrument<NetworkInstrument>(); }
};

TEST_F(NetworkListDlgTest, ElevenEntriesSendTheFirstTen) {
  std::string lines;
  // Networks 31 to 41 make eleven entries; the ten sent are 31 to 40, so index 9 holds 40 and 41
  // is left out. Message 6966 tells of it but does not stop the dialog from closing with OK.
  for (int n = 31; n <= 41; ++n) lines += "M" + std::to_string(n) + "," + std::to_string(n) + ",5\r\n";
  WriteLines(lines);
  NetworkInstrument* instrument = Instrument();
  CFSNetworkRadioListDlg dialog(Folder(site), Folder(root));
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(instrument->sent.size(), 1u);
  EXPECT_EQ(instrument->sent[0].count, 10);
  EXPECT_EQ(instrument->sent[0].networks[9], 40);
  EXPECT_EQ(instrument->sent[0].currentNetwork, 5);
  EXPECT_THAT(Texts(), ElementsAre(Text(6966)));
}

TEST_F(NetworkListDlgTest, ARefusedListKeepsTheDialog) {
  WriteLines("Paver,41,5\r\n");
  Instrument()->accepts = false;
  CFSNetworkRadioListDlg dialog(Folder(site), Folder(root));
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  // This step can only run if OK did not close the dialog; the IDCANCEL below is the result of its
  // Escape.
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(Texts(), ElementsAre(CString(u"The instrument refused it.")));
  EXPECT_EQ(Read(site), "Paver,41,5\r\n") << "the file is written before the send";
}

TEST_F(NetworkListDlgTest, WithoutACurrentNetworkOkIsRefused) {
  // Neither folder holds a file, so the list is empty and no current network is set; OK then tells
  // 6967 and stays open until the Escape.
  CFSNetworkRadioListDlg dialog(Folder(site), Folder(root));
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  driver.Then([](Driver& d) { d.Press(VK_ESCAPE); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_THAT(Texts(), ElementsAre(Text(6967)));
}

TEST_F(NetworkListDlgTest, TheInstrumentsListIsNamedByIndexAndWritten) {
  NetworkInstrument* instrument = Instrument();
  // The record is filled with numbers only, so the names in the file come from text 6969 with the
  // index: 44 gets index 0 and 45 gets index 1, both with the current network 9.
  instrument->stored.currentNetwork = 9;
  instrument->stored.count = 2;
  instrument->stored.networks[0] = 44;
  instrument->stored.networks[1] = 45;
  CFSNetworkRadioListDlg dialog(Folder(site), Folder(root));
  driver.Then([](Driver& d) { d.Tap(2634); });
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  CString first, second;
  first.Format(Text(6969), 0);
  second.Format(Text(6969), 1);
  EXPECT_EQ(Read(site), first.ToUtf8() + ",44,9\r\n" + second.ToUtf8() + ",45,9\r\n");
}

TEST_F(NetworkListDlgTest, DeleteTakesTheFirstEntryOfTheSameName) {
  WriteLines("Paver,41,5\r\nDozer,42,5\r\nPaver,43,5\r\n");
  CFSNetworkRadioListDlg dialog(Folder(site), Folder(root));
  driver.Then([](Driver& d) {
    // The driver deals in window handles; the permanent map returns the dialog's own control
    // object, so the cast to CListCtrl can succeed. A null here ends this step, not the whole
    // test.
    CListCtrl* list = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(d.Control(2641)));
    ASSERT_NE(list, nullptr);
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    d.Tap(1005);
  });
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(Read(site), "Dozer,42,5\r\nPaver,43,5\r\n");
}

}  // namespace
