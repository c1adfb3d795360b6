// A save whose writing fails: the file's size limit stands for a folder or disk that takes no
// more (the tests run as root, whom a read-only folder does not stop). The document says so
// (61698), stays modified, and the file is left byte for byte as it was.

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "csys/database/EllipsoidRecord.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/tests/EditorTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;

CString PathOf(const std::filesystem::path& path) { return CString(path.u16string().c_str()); }

// Writes beyond `bytes` of any file fail (EFBIG, the signal ignored) while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    signalBefore_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, signalBefore_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  sighandler_t signalBefore_ = SIG_DFL;
};

class DocumentSaveTest : public EditorTest {
 protected:
  DocumentSaveTest() {
    RegisterComponent();
    file = marvek::testing::MakeTempSubdir("editor-save") / "edited.csd";
    CKARTDBDoc2 document;
    document.database = std::make_unique<tKartlibDatabase>();
    for (int i = 0; i < 200; ++i) {
      const std::string name = "Ellipsoid " + std::to_string(i);
      document.database->AddRecord(new tEllipsoidRecord(tWString(marvek::Utf8ToUtf16(name).c_str()),
                                                        tString(("E" + std::to_string(i)).c_str()), false, -1,
                                                        6378137.0 + i, 298.257223563));
    }
    document.BuildRecordWrappers();
    EXPECT_TRUE(document.OnSaveDocument(PathOf(file)));
  }

  std::filesystem::path file;
};

TEST_F(DocumentSaveTest, AWriteThatFailsSaysSoStaysModifiedAndLeavesTheFileAsItWas) {
  const std::string before = marvek::testing::ReadFile(file);
  ASSERT_GT(before.size(), 8192u);
  for (bool sameFile : {true, false}) {
    SCOPED_TRACE(sameFile ? "saved over the open file" : "saved over another file");
    CKARTDBDoc2 document;
    document.openMode = 1;
    const std::filesystem::path opened = sameFile ? file : file.parent_path() / "other.csd";
    if (!sameFile) std::filesystem::copy_file(file, opened, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(document.OnOpenDocument(PathOf(opened)));
    document.SetPathName(PathOf(opened));
    document.database->AddRecord(new tEllipsoidRecord(tWString(u"Added"), tString("ADDED"), false, -1, 6378000.0,
                                                      298.3));
    document.SetModifiedFlag(true);
    services.Clear();
    bool saved = true;
    {
      FileSizeLimit limit(4096);
      saved = document.OnSaveDocument(PathOf(file));
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(document.IsModified());
    EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Failed to save document.")));
    EXPECT_EQ(marvek::testing::ReadFile(file), before) << "the file is as it was";
  }
}

}  // namespace
}  // namespace kartdb_editor_test
