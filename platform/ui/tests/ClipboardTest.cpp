/*
 * Checks a clipboard that processes of one user share through a file in the runtime folder. Put
 * and Block each open the clipboard, use it and close it again within this process, while Probe
 * runs a helper program that plays the second process or another user. Formats are numbers inside
 * a process but cross between processes by name, so the helper is given names and hex bytes. The
 * last two tests tamper with the shared file itself, and then the process must go on seeing what
 * it put there last.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/core/system/SingleInstance.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WinUser.h"

namespace {

// The probe program, a process of its own, as the user or (as root) as another user: its output
// line, or "failed".
std::string Probe(const std::vector<std::string>& arguments, bool asAnotherUser = false) {
  int out[2];
  if (::pipe(out) != 0) return "failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    // The group is changed first, since a process that has given up root may no longer change it.
    // A failure ends the child with a status other than 0, which the parent reports as "failed".
    if (asAnotherUser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(9);
    std::vector<char*> argv{const_cast<char*>(MARVEK_CLIPBOARD_PROBE)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null pointer at the end of the list. The other pointers refer to the caller's
    // strings, which stay alive until the program is replaced.
    argv.push_back(nullptr);
    ::execv(MARVEK_CLIPBOARD_PROBE, argv.data());
    ::_exit(8);
  }
  ::close(out[1]);
  // The parent has closed its own write end above; otherwise the read loop would never see the end
  // of the pipe when the helper prints nothing.
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A helper that succeeds without printing gives an empty string, which is what the "put" calls
  // expect. A signal or any status but 0 gives "failed".
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? line : "failed";
}

// Gives an empty block when the clipboard cannot be opened.
std::vector<std::uint8_t> Block(UINT format) {
  std::vector<std::uint8_t> bytes;
  if (!OpenClipboard(nullptr)) return {};
  GetClipboardBytes(format, bytes);
  CloseClipboard();
  return bytes;
}

// A failed ASSERT leaves only this helper, not the test that called it. Emptying first drops the
// formats of an earlier Put.
void Put(UINT format, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardBytes(format, bytes.data(), bytes.size());
  CloseClipboard();
}

// The shared file (the runtime folder is the test program's own, set before any test runs).
std::string SharedFile() { return marvek::RuntimeFolder() + "/clipboard"; }

TEST(ClipboardTest, FormatsShareTheNumbersOfWindowMessages) {
  // Registered numbers start at 0xC000, above the standard formats. Names match without regard to
  // case, window messages draw on the same table, and an empty name gets 0.
  const UINT csib = RegisterClipboardFormat(u"CSIB");
  EXPECT_GE(csib, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat(u"csib"), csib);
  EXPECT_EQ(RegisterWindowMessage(u"CSIB"), csib);
  EXPECT_NE(RegisterClipboardFormat(u"KARTDB Version"), csib);
  EXPECT_EQ(RegisterClipboardFormat(u""), 0u);
}

TEST(ClipboardTest, DataOnlyWhileOpenAndOneOpenerAtATime) {
  const UINT format = RegisterClipboardFormat(u"Test Block");
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(SetClipboardBytes(format, bytes, sizeof bytes));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Even the process that holds the clipboard open cannot open it a second time.
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(SetClipboardBytes(format, bytes, sizeof bytes));
  EXPECT_TRUE(CloseClipboard());
  // Whether a format is there can be asked while the clipboard is closed; its bytes cannot be read
  // then, as the next check shows.
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  std::vector<std::uint8_t> read;
  EXPECT_FALSE(GetClipboardBytes(format, read));
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(GetClipboardBytes(format, read));
  EXPECT_EQ(read, std::vector<std::uint8_t>({1, 2, 3}));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
}

TEST(ClipboardTest, AnotherProcessTakesWhatOnePutAlsoAfterItEnded) {
  // The formats' numbers are each process's own: they cross by name.
  const UINT records = RegisterClipboardFormat(u"Test Records Shared");
  // The hex digits stand for the bytes 7, 0 and 9. The name is in lower case here on purpose: it
  // must still find the format registered above.
  ASSERT_EQ(Probe({"put", "test records shared", "070009"}), "");
  EXPECT_TRUE(IsClipboardFormatAvailable(records)) << "the writer has ended, its bytes stay";
  EXPECT_EQ(Block(records), (std::vector<std::uint8_t>{7, 0, 9}));
  // And back: what this process puts reaches the next one, text under its standard number.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const std::uint8_t bytes[] = {1, 2};
  SetClipboardBytes(records, bytes, sizeof bytes);
  // Four bytes are the letter and its terminating zero, two bytes each, so the helper prints
  // 41000000.
  SetClipboardBytes(CF_UNICODETEXT, u"A", 4);
  CloseClipboard();
  EXPECT_EQ(Probe({"get", "Test Records Shared"}), "0102");
  EXPECT_EQ(Probe({"get", "text"}), "41000000");
  EXPECT_EQ(Probe({"get", "Test Never Put"}), "none");
}

TEST(ClipboardTest, OtherUsersCannotReadItAndAFileNotOursIsNotTaken) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to become another user";
  const UINT format = RegisterClipboardFormat(u"Test Private Block");
  Put(format, {4, 5, 6});
  // The same user can read the block, so the refusal that follows comes from the change of user.
  EXPECT_EQ(Probe({"get", "Test Private Block"}), "040506");
  const std::string seen = Probe({"get", "Test Private Block"}, true);
  EXPECT_TRUE(seen == "none" || seen == "failed") << seen << ": another user sees nothing";
  // A file another user left where ours lies is not read.
  ASSERT_EQ(Probe({"put", "Test Private Block", "09"}), "");
  // The helper has just put 09 in the file. Once the file belongs to another user it is passed
  // over, and the block this process put itself, 4, 5, 6, comes back.
  ASSERT_EQ(::chown(SharedFile().c_str(), 65534, 65534), 0);
  EXPECT_EQ(Block(format), (std::vector<std::uint8_t>{4, 5, 6}));
  ::unlink(SharedFile().c_str());
}

TEST(ClipboardTest, AFileThatDoesNotReadWholeIsNotTaken) {
  const UINT format = RegisterClipboardFormat(u"Test Kept Block");
  Put(format, {1});
  // A good file of one block "A" (standard format 13) with 2 bytes, then broken ways.
  const std::string head("MVCB\x01\0\0\0" "generatn", 16);
  // The lengths are given because the strings hold zero bytes, which would otherwise end them
  // early. The whole file is 16 + 14 = 30 bytes, so the cuts in the cases below fall at 29, 18 and
  // 24.
  const std::string good = head + std::string("\x01\0\0\0\x0d\0\0\0\x02\0\0\0xy", 14);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut short in the block", good.substr(0, good.size() - 1)},
      {"cut short in the header", good.substr(0, 18)},
      {"bytes after the last block", good + "z"},
      {"another version", std::string("MVCB\x02", 5) + good.substr(5)},
      {"not the magic", "XXXX" + good.substr(4)},
      {"a size beyond the end", good.substr(0, 24) + std::string("\xff\xff\xff\x7f", 4) + "xy"},
      {"a name longer than the file", head + std::string("\x01\0\0\0\0\0\0\0\xff\x00", 10)},
      {"a registered number instead of a name", head + std::string("\x01\0\0\0\x00\xc0\0\0\0\0\0\0", 12)},
      {"more blocks than there are", head + std::string("\x05\0\0\0", 4) + good.substr(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(SharedFile().c_str());
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the clipboard is opened.
    std::ofstream(SharedFile(), std::ios::binary) << c.bytes;
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(GetClipboardBytes(format, bytes)) << "what the process had stays";
    // CF_UNICODETEXT is format 13, the one in the file's block. Not finding it shows that nothing
    // of the broken file was taken, while the process's own block is still there.
    EXPECT_FALSE(GetClipboardBytes(CF_UNICODETEXT, bytes));
    CloseClipboard();
  }
  ::unlink(SharedFile().c_str());
  std::ofstream(SharedFile(), std::ios::binary) << good;
  ::chmod(SharedFile().c_str(), 0600);
  EXPECT_EQ(Block(13), (std::vector<std::uint8_t>{'x', 'y'})) << "the good file is taken";
}

}  // namespace
