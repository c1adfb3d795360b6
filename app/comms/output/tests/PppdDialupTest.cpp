// The pppd backend: against a scripted stand-in of pppd (the program it runs is the test's),
// the argument vector without the log-in, the owner-only options file gone once the dial has
// ended, the states from pppd's messages, its authentication failure as 691, the hang-up and the
// forced end of a link that ignores it.

#include "app/comms/output/PppdDialup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/settings/SettingsStore.h"
#include "platform/core/system/SingleInstance.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace comms = marvek::comms;
using marvek::DialParams;

// pppd as far as the backend sees it: its messages on standard output and its exit codes. It
// writes what it was given to "seen.txt" beside it: its process id, its arguments, and the
// options file's mode and lines.
constexpr char kFakePppd[] = R"(#!/usr/bin/python3
import os, signal, stat, sys, time
here = os.path.dirname(os.path.abspath(sys.argv[0]))
args = sys.argv[1:]
options = args[len(args) - 1 - args[::-1].index("file") + 1]
mode = stat.S_IMODE(os.stat(options).st_mode)
lines = open(options).read().splitlines()
with open(os.path.join(here, "seen.txt"), "w") as seen:
    seen.write("%d\n%s\n%o\n%s\n" % (os.getpid(), "|".join(args), mode, "|".join(lines)))
behaviour = open(os.path.join(here, "behaviour")).read().strip()
def say(text):
    print(text, flush=True)
say("Using interface ppp0")
say("Connect: ppp0 <--> /dev/pts/9")
if 'password "right"' not in lines:
    say("PAP authentication failed")
    sys.exit(19)
say("PAP authentication succeeded")
say("local  IP address 10.64.64.64")
def hang_up(signum, frame):
    say("Connection terminated.")
    sys.exit(5)
signal.signal(signal.SIGTERM, signal.SIG_IGN if behaviour == "stuck" else hang_up)
while True:
    time.sleep(0.05)
)";

// Each test dials through the real backend, which runs the Python script in place of pppd. The
// script reports back through seen.txt, and the behaviour file tells it how to take a hang-up.
class PppdDialupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule(), "/usr/bin/python3 is not installed");
    program = folder / "pppd";
    marvek::testing::WriteFile(program, kFakePppd);
    // The backend runs the script as a program, so the file needs its execute permission.
    fs::permissions(program, fs::perms::owner_all);
    // The entry is stored as "Office" while the tests dial "office", so each successful dial also
    // shows that the case of the name does not matter.
    marvek::testing::WriteFile(peers / "Office", "/dev/ttyS0 115200\n");
    Behave("ends");
    auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\Dialup", true);
    ASSERT_TRUE(key && key->SetString(u"PeersFolder", CString::FromUtf8(peers.string()).str()));
    backend.SetProgram(program.string());
    previous = comms::SetDialupBackend(&backend);
  }
  void TearDown() override {
    // The backend is a member of the fixture, so it must be taken out of use before it is
    // destroyed.
    comms::SetDialupBackend(previous);
    if (auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\Dialup"))
      key->DeleteValue(u"PeersFolder");
  }
  // The script reads this file once, before its first message, so a change must come before the
  // dial. Any text other than "stuck" makes it end on SIGTERM.
  void Behave(const char* behaviour) { marvek::testing::WriteFile(folder / "behaviour", behaviour); }
  // What the stand-in was given: process id, arguments, options file mode, options lines.
  std::vector<std::string> Seen() {
    std::vector<std::string> parts;
    std::string text = marvek::testing::ReadFile(folder / "seen.txt");
    // Takes the text up to each line break and drops what follows the last one. The script ends
    // all four lines with a break, so a complete file gives four parts.
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
      parts.push_back(text.substr(0, end));
    return parts;
  }
  static DialParams Params(const char16_t* password) {
    DialParams params;
    params.entryName = u"office";
    params.userName = u"ann";
    params.password = password;
    return params;
  }
  // The options files the dials left in the runtime folder.
  static int OptionsFilesLeft() {
    int count = 0;
    // Matches by a part of the name, so any such file in the folder counts, whichever dial left
    // it.
    for (const auto& entry : fs::directory_iterator(marvek::RuntimeFolder()))
      if (entry.path().filename().string().find("dial-options") != std::string::npos) ++count;
    return count;
  }

  // The peers folder is built from this path, so the order of these two members matters.
  fs::path folder = marvek::testing::MakeTempSubdir("fake-pppd");
  fs::path peers = folder / "peers";
  fs::path program;
  comms::PppdDialupBackend backend;
  comms::DialupBackend* previous = nullptr;
};

TEST_F(PppdDialupTest, ADialConnectsWithTheLogInInAnOptionsFileAndHangsUp) {
  comms::DialupConnection connection;
  int result = -1;
  // The call returns with the link already up, so the checks below need no waiting.
  ASSERT_TRUE(comms::DialEntry(Params(u"right"), nullptr, connection, &result)) << result;
  const std::vector<std::string> seen = Seen();
  ASSERT_EQ(seen.size(), 4u);
  const std::string arguments = seen[1];
  // rfind with position 0 tests for a prefix. The first "file" names the entry's own file and the
  // second the options file with the log-in, which the script finds by taking the last one.
  EXPECT_EQ(arguments.rfind("file|" + (peers / "Office").string() + "|nodetach|file|", 0), 0u) << arguments;
  // On Linux other users can normally read a process's arguments, so the password may only travel
  // in the options file.
  EXPECT_EQ(arguments.find("right"), std::string::npos) << "no password on the command line";
  EXPECT_EQ(seen[2], "600") << "owner-only";
  EXPECT_EQ(seen[3], "user \"ann\"|password \"right\"");
  // The script noted the mode and lines before it reported a connection, so the file did exist
  // during the dial and its absence below means it was deleted.
  EXPECT_EQ(OptionsFilesLeft(), 0) << "the log-in left the disk once connected";

  EXPECT_EQ(comms::GetConnectionState(connection.handle), comms::kDialConnected);
  comms::DialupConnection found;
  ASSERT_TRUE(comms::FindActiveConnection(found));
  EXPECT_EQ(found.entryName, CString(u"Office"));
  // Kept apart because HangUp is given the connection object itself, and the state is asked for
  // afterwards.
  const int handle = connection.handle;
  EXPECT_TRUE(comms::HangUp(connection));
  EXPECT_EQ(comms::GetConnectionState(handle), comms::kDialDisconnected);
  // Signal 0 delivers nothing and only checks that the process exists. An ended child that nobody
  // waited for would still be found, so a failure here also shows it was reaped.
  EXPECT_NE(::kill(std::stoi(seen[0]), 0), 0) << "pppd has ended";
}

// Without the line for the password "right" the script prints the PAP failure and exits with 19,
// which the backend turns into the result 691.
TEST_F(PppdDialupTest, AWrongPasswordGives691AndLeavesNoOptionsFile) {
  comms::DialupConnection connection;
  int result = 0;
  EXPECT_FALSE(comms::DialEntry(Params(u"wrong"), nullptr, connection, &result));
  EXPECT_EQ(result, kDialupAuthenticationFailed);
  EXPECT_EQ(OptionsFilesLeft(), 0);
  EXPECT_EQ(comms::GetConnectionState(connection.handle), comms::kDialDisconnected);
}

TEST_F(PppdDialupTest, ALinkThatIgnoresItsHangUpIsEndedForcibly) {
  // The script now ignores SIGTERM, so asking it to end has no effect.
  Behave("stuck");
  comms::DialupConnection connection;
  ASSERT_TRUE(comms::DialEntry(Params(u"right"), nullptr, connection));
  const int pid = std::stoi(Seen()[0]);
  // Calls the backend directly: its HangUp only asks, and returns true although the process lives
  // on. The 200 ms then give the script time to react if it were going to.
  EXPECT_TRUE(backend.HangUp(connection.handle));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(comms::GetConnectionState(connection.handle), comms::kDialConnected) << "pppd ignored it";
  backend.ForceEnd(connection.handle);
  EXPECT_EQ(comms::GetConnectionState(connection.handle), comms::kDialDisconnected);
  EXPECT_NE(::kill(pid, 0), 0) << "killed and reaped";
}

// "Home" has no file in the peers folder. The second log-in holds a line break, which would turn
// the rest of the password into an option line of its own, so it is refused as a bad parameter.
TEST_F(PppdDialupTest, NothingRunsForAnUnknownEntryOrALogInThatWouldEndItsLine) {
  comms::DialupConnection connection;
  int result = 0;
  DialParams unknown = Params(u"right");
  unknown.entryName = u"Home";
  EXPECT_FALSE(comms::DialEntry(unknown, nullptr, connection, &result));
  EXPECT_EQ(result, kDialupUnavailable);
  EXPECT_FALSE(comms::DialEntry(Params(u"right\nplugin evil.so"), nullptr, connection, &result));
  EXPECT_EQ(result, comms::kDialBadParameters);
  // The script writes this file before its first message, so its absence proves that neither dial
  // got as far as starting it.
  EXPECT_FALSE(fs::exists(folder / "seen.txt")) << "pppd never ran";
  EXPECT_EQ(OptionsFilesLeft(), 0);
}

}  // namespace
