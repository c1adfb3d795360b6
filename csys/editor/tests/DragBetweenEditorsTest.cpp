// Records dragged from one running KartdbEdit into another: two processes of the built program,
// headless, their screens side by side on the desktop (the first at 0, 0, the second at 1100, 0).
// The first duplicates a coordinate-system group and drags the copy, twice, onto the second's
// group list; the second takes it with the document's paste rules (the second time nothing is
// new) and saves. Its screenshots are left in the build folder for a look.

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "csys/database/KindWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::RunCommand;
using marvek::testing::WriteFile;

class DragBetweenEditorsTest : public EditorTest {
 protected:
  DragBetweenEditorsTest()
      : folder(marvek::testing::MakeTempSubdir("kartdb-drag")),
        bin(fs::path(MARVEK_KARTDB_EDIT).parent_path()),
        command(ProgramCommand(MARVEK_KARTDB_EDIT, folder)) {
    RegisterComponent();
    fs::create_directories(folder / "geodata");
  }

  fs::path folder;
  fs::path bin;
  std::string command;
};

TEST_F(DragBetweenEditorsTest, AGroupDraggedFromOneEditorArrivesWholeInTheOtherOnce) {
  const fs::path from = folder / "from.cst", to = folder / "to.cst";
  fs::copy_file(bin / "template.cst", from);
  fs::copy_file(bin / "template.cst", to);
  const std::string taken = ReadFile(to);
  int status = 0;
  std::string output;
  const ProgramScreenshots pictures(folder, "kartdb-drag-screenshots");
  const fs::path& shots = pictures.Folder();

  // The taking editor: on its coordinate systems until the other has ended, then it saves.
  const fs::path done = folder / "source-ended";
  const fs::path takerScript = WriteFile(folder / "taker.txt",
                                         "tap 372 88\n"
                                         "signal ready\n"
                                         "await " + done.string() + "\n"
                                         "screenshot dropped-from-another-editor\n"
                                         "key CTRL+S\n"
                                         "quit\n");
  // The dragging one: the group "Adindan" duplicated, its copy dragged off the screen onto the
  // taker's group list (its screen's 150, 400), twice (a second apart: no double click);
  // closed without saving.
  std::string drag = "down 58 165\nmove 98 171\nmove 1000 300\nmove 1250 400\nup 1250 400\n";
  const fs::path sourceScript = WriteFile(folder / "source.txt",
                                          "tap 372 88\n"
                                          "tap 58 145\n"
                                          "tap 242 721\n"
                                          "text Adindan copy\n"
                                          "key ENTER\n" +
                                              drag + "screenshot dragged-to-another-editor\nwait 1000\n" + drag +
                                              "tap 973 721\n"
                                              "key TAB ENTER\n");
  FILE* taker = ::popen((command + " " + Quote(to) + " /DATA=" + Quote(folder / "geodata") +
                         " --headless --screen-at 1100,0 --script " + Quote(takerScript) + " --screenshots " +
                         Quote(shots) + " 2>&1")
                            .c_str(),
                        "r");
  ASSERT_NE(taker, nullptr);
  std::string takerOutput;
  char line[512];
  while (takerOutput.find("signal ready") == std::string::npos && std::fgets(line, sizeof line, taker))
    takerOutput += line;
  EXPECT_NE(takerOutput.find("signal ready"), std::string::npos) << takerOutput;
  output = RunCommand(command + " " + Quote(from) + " /DATA=" + Quote(folder / "geodata") + " --headless --script " +
                          Quote(sourceScript) + " --screenshots " + Quote(shots) + " 2>&1",
                      status);
  EXPECT_EQ(ExitCode(status), 0) << output;
  WriteFile(done, "");
  while (std::fgets(line, sizeof line, taker)) takerOutput += line;
  EXPECT_EQ(ExitCode(::pclose(taker)), 0) << takerOutput;

  EXPECT_EQ(ReadFile(from), ReadFile(bin / "template.cst")) << "the dragging editor saved nothing";
  EXPECT_NE(ReadFile(to), taken) << "the taker saved the group";
  CKARTDBDoc2 document;
  ASSERT_TRUE(document.OnOpenDocument(CString(to.u16string().c_str())));
  int copies = 0;
  for (int i = 0; i < document.zoneGroupWrappers.GetCount(); ++i) {
    auto* group = static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[i]);
    if (group->GetDisplayName() != tWString(u"Adindan copy")) continue;
    ++copies;
    EXPECT_EQ(group->zones.GetCount(), 4) << "with its four systems";
  }
  EXPECT_EQ(copies, 1) << "the second drop found it there already";
  for (const char* name : {"dropped-from-another-editor", "dragged-to-another-editor"})
    EXPECT_TRUE(fs::exists(shots / (std::string(name) + ".png"))) << name;
  pictures.KeepForALook();
}

}  // namespace
}  // namespace kartdb_editor_test
