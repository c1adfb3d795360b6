// The machine target's editor, headless on the test clock against a scripted target behind the
// editor's port (and the serial port itself against a pseudo-terminal mapped to a COM port): the
// replies accepted, a reply split over reads and one cut by a pause, the search over ports 1 to 3,
// the pauses before the id, the freeing of the port and each way of putting things back.

#include "app/totalstation/TsQuillEditor.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <set>

#include "app/totalstation/tests/TsDialogTestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/settings/SettingsStore.h"
#include "platform/ui/WinUser.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// Plays the machine target from a script and steps the editor through its search, its writing of
// the id and its clean-up. The editor gets its ports from QuillPortFactory, which the fixture
// replaces; each ScriptedPort logs its writes with their time into one shared TargetScript and
// queues the replies. Waiting is done by Sleep on the test clock, so pauses of seconds are
// measured from the logged times. The fixture also swaps the position output's close and open
// functions, and both replacements must be undone before it goes, as they hold its address. The
// last test uses a real serial port object instead.
TEST(QuillReplies, AcceptedReplies) {
  struct Case {
    const char* line;
    bool accepted;
  };
  // "OK" must match in full, so "OKAY" is refused, whereas "TID" may be followed by more, as in
  // "TID=12".
  for (const Case& c : {Case{"OK", true}, Case{"TID", true}, Case{"TID=12", true}, Case{"TI", false},
                        Case{"?", false}, Case{"", false}, Case{"OKAY", false}, Case{"XTID", false}}) {
    EXPECT_EQ(IsAcceptedQuillReply(c.line), c.accepted) << c.line;
  }
}

TEST(QuillReplies, PortNamesBothWays) {
  EXPECT_EQ(QuillPortName(3), CString(u"COM3:"));
  // Windows opens ports from COM10 upwards only by the device path form.
  EXPECT_EQ(QuillPortName(12), CString(u"\\\\.\\COM12"));
  EXPECT_EQ(QuillPortNumber(QuillPortName(3)), 3);
  EXPECT_EQ(QuillPortNumber(QuillPortName(12)), 12);
  // 0 stands for a name that is no COM port.
  EXPECT_EQ(QuillPortNumber(u"LPT1"), 0);
}

// The world behind the editor's ports: which port the target is on, which cannot be opened, what
// it answers, and what was written where and when.
struct TargetScript {
  // Writes to a port other than this one are logged but get no reply.
  int targetPort = 1;
  std::set<int> unopenable;
  // Keyed by the beginning of a command, so "TID=" answers whatever id follows it.
  std::map<std::string, std::string> replies{{"GDS\r", "OK\r"}, {"TID=", "TID\r"}, {"TIN=", "OK\r"}};
  struct Written {
    int port;
    std::string command;
    std::uint64_t at;
  };
  std::vector<Written> written;
  int opens = 0;
};

// Keeps a reference to the script, not a copy: the editor may be given several port objects, and
// the test reads what they all wrote. The script must outlive them.
class ScriptedPort : public QuillPort {
 public:
  explicit ScriptedPort(TargetScript& script) : m_script(script) {}
  bool Open(int number) override {
    ++m_script.opens;
    // Counted as an attempt but left without a port number, so IsOpen does not report the refused
    // port.
    if (m_script.unopenable.count(number)) return false;
    m_port = number;
    return true;
  }
  void Close() override { m_port = 0; }
  bool IsOpen() const override { return m_port != 0; }
  bool Write(const std::string& bytes) override {
    // Logged before the port is compared, so that probes of ports without a target show up too.
    m_script.written.push_back({m_port, bytes, marvek::CurrentClock().MonotonicMs()});
    // A write with nobody listening still succeeds, as on a real line; the editor can only notice
    // by the missing reply.
    if (m_port != m_script.targetPort) return true;
    for (const auto& [prefix, reply] : m_script.replies)
      if (bytes.compare(0, prefix.size(), prefix) == 0) m_pending.insert(m_pending.end(), reply.begin(), reply.end());
    return true;
  }
  int ReadByte(int timeoutMs) override {
    // The whole timeout has to pass on the test clock; returning at once would leave the editor's
    // search time standing still.
    if (m_pending.empty()) {
      ::Sleep(static_cast<DWORD>(timeoutMs));
      return -1;
    }
    // Through unsigned char, so that a byte of 0x80 or more cannot come out negative and be taken
    // for the -1 of a timeout.
    const int byte = static_cast<unsigned char>(m_pending.front());
    m_pending.pop_front();
    ::Sleep(1);  // a byte takes its time on the line
    return byte;
  }
  std::deque<char> m_pending;

 private:
  TargetScript& m_script;
  int m_port = 0;
};

// Bytes that come with pauses between them (ms on the test clock).
class PacedPort : public QuillPort {
 public:
  bool Open(int) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool Write(const std::string&) override { return true; }
  int ReadByte(int timeoutMs) override {
    if (bytes.empty()) return -1;
    // A copy on purpose, as the entry is removed before the byte is returned.
    auto [pause, byte] = bytes.front();
    // The byte is not there yet: the timeout is used up and taken off the pause, so a later read
    // waits only for the rest. With a pause of 11 and a timeout of 10, 1 ms remains. A pause equal
    // to the timeout still delivers the byte.
    if (pause > timeoutMs) {
      ::Sleep(static_cast<DWORD>(timeoutMs));
      bytes.front().first -= timeoutMs;
      return -1;
    }
    ::Sleep(static_cast<DWORD>(pause));
    bytes.pop_front();
    return byte;
  }
  std::deque<std::pair<int, char>> bytes;
};

class QuillEditorTest : public tstest::SettingsDialogTest {
 protected:
  QuillEditorTest() {
    QuillPortFactory() = [this] { return std::make_unique<ScriptedPort>(script); };
    // The first function closes the output and reports outputCloses, the second opens it again;
    // both note the call, so that a test can check the order.
    previousOutput = SetQuillPositionOutput({[this] {
                                               outputEvents.push_back("close");
                                               return outputCloses;
                                             },
                                             [this] {
                                               outputEvents.push_back("open");
                                               return true;
                                             }});
  }
  ~QuillEditorTest() override {
    QuillPortFactory() = nullptr;
    SetQuillPositionOutput(previousOutput);
  }
  // Runs the editor: Next through its steps, then Write id.
  INT_PTR RunThroughSteps(CFSQuillEditorDlg& editor, int steps) {
    // The key presses are queued first because RunDialog does not return until the editor has
    // closed.
    for (int i = 0; i < steps; ++i) driver.Then([](Driver& d) { d.Press(VK_RETURN); });
    return RunDialog(editor);
  }
  // Keeps the order of writing, so front and back are the first and the last write to that port.
  std::vector<TargetScript::Written> WrittenTo(int port) const {
    std::vector<TargetScript::Written> on;
    for (const auto& w : script.written)
      if (w.port == port) on.push_back(w);
    return on;
  }
  TargetScript script;
  QuillPositionOutput previousOutput;
  bool outputCloses = true;
  std::vector<std::string> outputEvents;
};

TEST_F(QuillEditorTest, ARepliesSplitOverReadsIsCollectedAPauseEndsIt) {
  PacedPort port;
  // The longest gap is 9 ms, so the reply holds together; the line feed and the carriage return
  // are not part of the line.
  port.bytes = {{0, 'T'}, {5, 'I'}, {9, 'D'}, {0, '\n'}, {3, '\r'}};
  std::string line;
  EXPECT_TRUE(ReadQuillReply(port, line));
  EXPECT_EQ(line, "TID");
  // The 11 ms before the K end the reply although its remaining bytes would follow.
  port.bytes = {{0, 'O'}, {11, 'K'}, {0, '\r'}};
  EXPECT_FALSE(ReadQuillReply(port, line)) << "more than 10 ms between two bytes";
}

TEST_F(QuillEditorTest, TheTargetOnPortThreeAfterPortsOneAndTwo) {
  script.targetPort = 3;
  CFSQuillEditorDlg editor(12);
  const auto start = marvek::CurrentClock().MonotonicMs();
  EXPECT_EQ(RunThroughSteps(editor, 2), IDOK);
  const auto one = WrittenTo(1), two = WrittenTo(2), three = WrittenTo(3);
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  // Stops here on too few writes, since the lines below index up to three[2].
  ASSERT_GE(three.size(), 3u);
  // Port 1 and 2 each probed for 2000 ms after the 1000 ms pause.
  EXPECT_GE(one.front().at - start, 1000u);
  EXPECT_GE(two.back().at - one.front().at, 2000u);
  EXPECT_GE(three.front().at - two.front().at, 2000u);
  EXPECT_EQ(three[0].command, "GDS\r");
  EXPECT_EQ(three[1].command, "TID=12\r");
  // The pause after the target was found (3000 ms), the connecting pause (1000 ms) and the
  // command's own pause (3000 ms) come before the id.
  EXPECT_GE(three[1].at - three[0].at, 7000u);
  EXPECT_EQ(three[2].command, "TIN=100\r");
  EXPECT_EQ(editor.m_foundPort, 3);
  EXPECT_THAT(Texts(), ElementsAre(Text(6856)));
}

TEST_F(QuillEditorTest, ATargetThatDoesNotTakeTheIdIsAskedAgain) {
  // The target is still found, as its answer to "GDS" is unchanged; only the id is refused.
  script.replies["TID="] = "?\r";
  CFSQuillEditorDlg editor(5);
  app.Answer(IDOK);      // try the id again
  app.Answer(IDCANCEL);  // then give up
  EXPECT_EQ(RunThroughSteps(editor, 2), IDOK);
  // The first 6852 is answered with OK and leads to another try, the second with Cancel; the
  // editor still closes with IDOK.
  EXPECT_THAT(Texts(), ElementsAre(Text(6852), Text(6852), Text(6856)));
  // The command after the id must not be sent while the id has not been accepted.
  for (const auto& w : WrittenTo(1)) EXPECT_NE(w.command, "TIN=100\r");
}

TEST_F(QuillEditorTest, NoTargetOnAnyPortStartsAgainAtTheFirstStep) {
  // Port 9 is outside the searched range, so the search runs out; port 2 cannot even be opened.
  script.targetPort = 9;
  script.unopenable = {2};
  CFSQuillEditorDlg editor(5);
  app.Answer(IDOK);  // try again
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  driver.Then([](Driver& d) { d.Press(VK_RETURN); });
  driver.Then([&](Driver& d) {
    EXPECT_EQ(editor.m_step, 0) << "back at the first step";
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(editor), IDCANCEL);
  EXPECT_THAT(Texts(), ElementsAre(Text(6800), Text(6856)));
  EXPECT_TRUE(WrittenTo(2).empty()) << "a port that does not open is skipped";
}

TEST_F(QuillEditorTest, RestorePaths) {
  // One way of freeing the port and putting things back. portTaken makes port 1 refuse to open, an
  // answer of 0 means that none is queued, and restoreText also tells whether the connection
  // survives: only with 6856.
  struct Case {
    const char* name;
    std::function<void(tstest::RecordingInstrument&)> link;
    bool portTaken;
    int answer;  // to 8022
    unsigned restoreText;
    bool outputClosed;
  };
  const Case cases[] = {
      {"a cable link is dropped", [](tstest::RecordingInstrument&) {}, false, 0, 6855, false},
      {"a radio link dropped on request", [](tstest::RecordingInstrument& i) { i.radioLink = true; }, true, IDYES, 18,
       false},
      {"a radio link kept: the position output closed", [](tstest::RecordingInstrument& i) { i.radioLink = true; },
       true, IDNO, 6856, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row may leave its connection in place, so the next one starts from an empty manager.
    CTsManager::Reset();
    // Derives the link from radioLink, so a single flag turns the cable instrument into a radio
    // one.
    class CableInstrument : public tstest::RecordingInstrument {
     public:
      bool IsSerialLink() override { return !radioLink; }
    };
    auto* connection = tstest::MakeCurrentInstrument<CableInstrument>();
    c.link(*connection);
    script = TargetScript();
    if (c.portTaken) script.unopenable = {1};
    script.targetPort = 3;
    gSite.ComPortOutput.EnableOutput = true;
    outputEvents.clear();
    app.Clear();
    if (c.answer) app.Answer(c.answer);
    CFSQuillEditorDlg editor(5);
    bool outputOffMeanwhile = false;
    driver.Then([&](Driver& d) {
      // Read while the editor is open: afterwards the output is on again in every row and the
      // difference would be lost.
      outputOffMeanwhile = !gSite.ComPortOutput.EnableOutput;
      d.Press(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(editor), IDCANCEL);
    const std::vector<CString> texts = Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), Text(c.restoreText));
    EXPECT_EQ(CTsManager::CurrentConnection() == nullptr, c.restoreText != 6856) << "dropped, or kept";
    EXPECT_EQ(outputOffMeanwhile, c.outputClosed);
    // The output may be opened again only where it was closed before; the other rows must not
    // touch it.
    const std::vector<std::string> expected = c.outputClosed ? std::vector<std::string>{"close", "open"}
                                                             : std::vector<std::string>{};
    EXPECT_EQ(outputEvents, expected);
    EXPECT_TRUE(gSite.ComPortOutput.EnableOutput) << "on again";
  }
}

TEST_F(QuillEditorTest, APortThatCannotBeFreedEndsTheEditor) {
  script.unopenable = {1};
  gSite.ComPortOutput.EnableOutput = true;
  // Neither way out is left: port 1 does not open and the output refuses to close. The editor has
  // to end by itself, which is why no step is queued.
  outputCloses = false;
  CFSQuillEditorDlg editor(5);
  EXPECT_EQ(RunDialog(editor), IDCANCEL);
  EXPECT_THAT(Texts(), ElementsAre(Text(6847), Text(6856)));
}

TEST_F(QuillEditorTest, EditorScreenshot) {
  CFSQuillEditorDlg editor(5);
  driver.Then([](Driver& d) {
    Screenshot(d, "ts-quill-editor.png");
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(editor), IDCANCEL);
}

// The serial port itself, over a pseudo-terminal mapped to "COM<n>".
TEST(QuillSerialPort, WritesAndReadsThroughTheMappedPort) {
  int master = -1, slave = -1;
  // The master end plays the target, and the slave's device name is what the port opens. The slave
  // stays open here until the end, so that the master does not see a hang-up when the port closes.
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  char name[256] = {};
  ASSERT_EQ(ttyname_r(slave, name, sizeof name), 0);
  auto key = marvek::SettingsKey::Open(marvek::SettingsHive::kCurrentUser, u"SOFTWARE\\Marvek\\SerialPorts", true);
  ASSERT_TRUE(key.has_value());
  // The setting belongs to the current user and outlasts the test, so the old value is kept for
  // putting back; no value means that the entry is deleted again.
  const std::optional<std::u16string> before = key->GetString(u"COM12");
  ASSERT_TRUE(key->SetString(u"COM12", CString::FromUtf8(name).str()));
  {
    std::unique_ptr<QuillPort> port = MakeSerialQuillPort();
    ASSERT_TRUE(port->Open(12));
    EXPECT_TRUE(port->Write("GDS\r"));
    char sent[8] = {};
    ssize_t got = 0;
    // A read may return only some of the bytes, so they are gathered until all four are there; the
    // size passed keeps within the buffer.
    for (int i = 0; i < 200 && got < 4; ++i) {
      const ssize_t n = read(master, sent + got, sizeof sent - 1 - got);
      if (n > 0) got += n;
    }
    EXPECT_EQ(std::string(sent, static_cast<std::size_t>(got)), "GDS\r");
    ASSERT_EQ(write(master, "TID\r", 4), 4);
    tcdrain(master);
    std::string reply;
    bool read = false;
    // ReadQuillReply gives up after a short pause, so one call may come too early for the bytes.
    for (int i = 0; i < 50 && !read; ++i) read = ReadQuillReply(*port, reply);  // the bytes are under way
    EXPECT_TRUE(read);
    EXPECT_EQ(reply, "TID");
    port->Close();
  }
  if (before)
    key->SetString(u"COM12", *before);
  else
    key->DeleteValue(u"COM12");
  close(slave);
  close(master);
}

}  // namespace
