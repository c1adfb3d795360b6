// Reading received messages as the POP3 client stores them: plain and MIME structures, transfer
// encodings and character sets, attachment names from outside, and zip attachments whose entries
// would land elsewhere or fail to extract.

#include "app/comms/email/MimeParse.h"

#include <gtest/gtest.h>

#include "app/comms/email/tests/MailTestSupport.h"
#include "app/foundation/files/ZipArchive.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

using namespace marvek::comms;

// Gives each test a folder for stored messages and the carry string that the parser and the
// attachment writer both take.
class MimeParse : public ::testing::Test {
 protected:
  // The body must end with a line break, or the closing dot would not stand on a line of its own.
  // The counter gives each message a new file, so several can exist in one test.
  std::filesystem::path Message(const std::string& body) {
    // The stored form includes the server's status line at the top and the lone dot at the end;
    // neither may show up in the parsed text.
    return marvek::testing::WriteFile(folder / ("message" + std::to_string(++count) + ".txt"),
                                      "+OK message follows\r\n" + body + ".\r\n");
  }
  std::filesystem::path folder = marvek::testing::MakeTempSubdir("mime");
  std::string carry;
  int count = 0;
};

TEST_F(MimeParse, TextsAndAttachmentNamesOfEachStructure) {
  struct Case {
    const char* name;
    std::string message;
    bool ok;
    const char16_t* text;
    const char16_t* attachment;
  };
  // In the nested case the plain part is taken, while the preamble and the HTML are left out, and
  // the line break before a boundary stays with the text. In the quoted-printable case the "=" at
  // the end of a line joins it to the next, so "a soft=" and " break" become "a soft break", and
  // =E9 becomes one accented letter. The boundary without quotes is the one case that expects a
  // failure.
  const Case cases[] = {
      {"plain without MIME", "From: a@b.com\r\nSubject: x\r\n\r\nCaf\xE9 line\r\nsecond\r\n", true,
       u"Caf\u00E9 line\r\nsecond\r\n", u""},
      {"alternative inside mixed",
       "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\npreamble\r\n--outer\r\n"
       "Content-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n--inner\r\n"
       "Content-Type: text/plain; charset=\"us-ascii\"\r\n\r\nplain text\r\n--inner\r\n"
       "Content-Type: text/html\r\n\r\n<p>html</p>\r\n--inner--\r\n\r\n--outer\r\n"
       "Content-Type: application/zip; name=\"Site.zip\"\r\nContent-Transfer-Encoding: base64\r\n"
       "Content-Disposition: attachment; filename=\"Site.zip\"\r\n\r\nUEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==\r\n--outer--\r\n",
       true, u"plain text\r\n", u"Site.zip"},
      {"quoted-printable with a soft break under ISO-8859-1",
       "Content-Type: text/plain; charset=\"ISO-8859-1\"\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
       "caf=E9 and a soft=\r\n break\r\n",
       true, u"caf\u00E9 and a soft break\r\n", u""},
      {"base64 UTF-8 text",
       "Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\nQ2Fmw6kgw6A=\r\n", true,
       u"Caf\u00E9 \u00E0", u""},
      {"base64 of an unknown charset read as ANSI",
       "Content-Type: text/plain; charset=\"x-unknown\"\r\nContent-Transfer-Encoding: base64\r\n\r\nQ2Fm6Q==\r\n", true,
       u"Caf\u00E9", u""},
      {"an unquoted boundary fails at the end",
       "Content-Type: multipart/mixed; boundary=abc\r\n\r\n--abc\r\nContent-Type: text/plain\r\n\r\nx\r\n--abc--\r\n",
       false, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString text, attachment;
    EXPECT_EQ(ParseMessageFile(carry, Message(c.message), text, attachment), c.ok);
    // After a failure the text and the attachment name are not part of what is promised, so they
    // are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(text, CString(c.text)) << text.ToUtf8();
    EXPECT_EQ(attachment, CString(c.attachment));
  }
}

TEST_F(MimeParse, AttachmentsAreSavedUnderTheirLastNameOnly) {
  marvek::testing::ScopedLanguageFile texts;
  const auto out = marvek::testing::MakeTempSubdir("mime-out");
  // A file of the same name is already there; the first case must replace its content and not keep
  // it or choose another name.
  marvek::testing::WriteFile(out / "old name.txt", "older file");
  struct Case {
    const char* filename;
    const char* saved;
  };
  // Both kinds of slash end a folder part: "../../x" becomes "x" and the drive path becomes
  // "y.zip". Nothing usable is left of "..", so a fixed name stands in.
  const Case cases[] = {{"old name.txt", "old name.txt"}, {"../../x", "x"}, {"C:\\\\temp\\\\y.zip", "y.zip"},
                        {"..", "attachment"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filename);
    // A broken group in a part before must not shift the bytes of this one.
    carry = "QQ";
    // Were the two carried characters still in use, the first group would be read as "QQaG"
    // instead of "aGVs", and the file would not hold "hello".
    const auto message = Message(std::string("Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                                             "Content-Disposition: attachment; filename=\"") +
                                 c.filename + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\naGVsbG8=\r\n\r\n--b--\r\n");
    std::filesystem::path saved;
    ASSERT_TRUE(SaveAttachment(carry, message, out, nullptr, saved));
    EXPECT_EQ(saved, out / c.saved);
    EXPECT_EQ(marvek::testing::ReadFile(saved), "hello");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "x"));
}

// Two attachments make the whole call fail with an empty path; the caller is not handed the first
// one as if it were the only one.
TEST_F(MimeParse, ASecondAttachmentIsRefused) {
  marvek::testing::ScopedLanguageFile texts;
  const auto message = Message(
      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Disposition: attachment; filename=\"a.zip\"\r\n"
      "\r\nYQ==\r\n\r\n--b\r\nContent-Disposition: attachment; filename=\"b.zip\"\r\n\r\nYg==\r\n\r\n--b--\r\n");
  std::filesystem::path saved;
  EXPECT_FALSE(SaveAttachment(carry, message, marvek::testing::MakeTempSubdir("mime-two"), nullptr, saved));
  EXPECT_TRUE(saved.empty());
}

// A zip made by Python's zipfile with the entries given, the data of "good2" corrupted.
std::filesystem::path PythonZip(const std::filesystem::path& path, const std::string& entries) {
  // Stored without compression, an entry's data stands in the file as plain text, so the script
  // can find it and flip the bits of its first byte, which breaks the checksum. The entries are
  // pasted in as quoted Python strings and must include 'good2': when the search finds nothing it
  // gives -1, and the archive's last byte would be changed instead.
  const auto script = marvek::testing::WriteFile(path.parent_path() / "make_zip.py",
                                                 "import sys, zipfile\n"
                                                 "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                                                 "    for name in [" + entries + "]:\n"
                                                 "        z.writestr(name, 'data of ' + name)\n"
                                                 "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                                                 "i = data.find(b'data of good2')\n"
                                                 "data[i] ^= 0xFF\n"
                                                 "open(sys.argv[1], 'wb').write(data)\n");
  int status = 0;
  const std::string out = marvek::testing::RunCommand("/usr/bin/python3 '" + script.string() + "' '" + path.string() + "'", status);
  EXPECT_EQ(status, 0) << out;
  // An empty path tells the caller that no archive was made, since the expectation above doesn't
  // end the test.
  return status == 0 ? path : std::filesystem::path();
}

TEST(UnpackZip, EntriesThatLeaveTheFolderOrFailLeaveNoFile) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("zipfile"), "Python's zipfile module is needed");
  const auto work = marvek::testing::MakeTempSubdir("unpack");
  // The inbox lies one level below the work folder, so that '../x' would land at work/x, where the
  // test can look for it.
  const auto inbox = work / "inbox";
  std::filesystem::create_directories(inbox);
  marvek::testing::WriteFile(inbox / "good2", "the old good2");
  // The backslashes are halved twice, by C++ and then by Python, so the entry is named C:\x. The
  // damaged entry comes last, after the names that point elsewhere and the folder entry.
  const auto zip = PythonZip(work / "a.zip", "'good1', '../x', '/etc/x', 'C:\\\\x', 'dir/', 'good2'");
  ASSERT_FALSE(zip.empty());
  CStringArray names;
  // True here means that the archive could be read, not that each entry was extracted: this one
  // has refused names and a damaged item.
  ASSERT_TRUE(UnpackZipAttachment(zip, inbox, names));
  std::vector<std::string> listed;
  for (std::intptr_t i = 0; i < names.GetSize(); ++i) listed.push_back(names[i].ToUtf8());
  // The list names what the archive holds and not what was written: "../x" and "good2" are in it
  // although neither was extracted. The folder entry "dir/" is left out.
  EXPECT_EQ(listed, (std::vector<std::string>{"good1", "../x", "/etc/x", "C:\\x", "good2"}));
  EXPECT_EQ(marvek::testing::ReadFile(inbox / "good1"), "data of good1");
  EXPECT_FALSE(std::filesystem::exists(work / "x"));
  // The old content survives only if an entry is unpacked and checked before it takes the place of
  // an existing file.
  EXPECT_EQ(marvek::testing::ReadFile(inbox / "good2"), "the old good2") << "a corrupted item replaces nothing";
  // No half-written temporary file may remain in the inbox, not even from the item that failed its
  // check.
  for (const auto& entry : std::filesystem::directory_iterator(inbox))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  // A file that is no zip archive at all does give false, unlike an archive with bad entries.
  CStringArray none;
  EXPECT_FALSE(UnpackZipAttachment(marvek::testing::WriteFile(work / "not.zip", "plain text"), inbox, none));
}

}  // namespace
