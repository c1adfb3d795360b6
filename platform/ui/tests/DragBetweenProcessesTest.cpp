// Drags between processes: this test's screen (320 x 240 at desktop 0, 0) is the source, the
// probe program's (100 x 80 at desktop 400, 0) takes drops of one format.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/system/SingleInstance.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/FormatBlocks.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The probe as a process of its own: started, read line by line, ended by closing its input.
class Probe {
 public:
  // `program`: a copy of the probe where another user is to run it.
  explicit Probe(const std::vector<std::string>& arguments, bool asAnotherUser = false,
                 const std::string& program = MARVEK_DROP_PROBE) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      if (asAnotherUser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(9);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(8);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~Probe() { Finish(); }

  // The next line of its output ("" at its end); this process's messages are handled meanwhile
  // (on the thread of its windows: `pump`), so that its own drop socket answers.
  std::string Line(bool pump = true) {
    std::string line;
    for (;;) {
      if (pump) PumpPending();
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, pump ? 10 : -1) != 1) continue;
      char c;
      if (::read(output_, &c, 1) != 1 || c == '\n') return line;
      line.push_back(c);
    }
  }
  // Ends it; the lines it wrote since the last read.
  std::vector<std::string> Finish() {
    std::vector<std::string> lines;
    if (pid_ <= 0) return lines;
    ::close(input_);
    for (std::string line = Line(); !line.empty(); line = Line()) lines.push_back(line);
    ::close(output_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
    return lines;
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
};

class RecordingTarget : public DropTarget {
 public:
  DROPEFFECT DragEnter(const DataObject&, DWORD, POINT) override { return log.push_back("enter"), DROPEFFECT_COPY; }
  DROPEFFECT DragOver(const DataObject&, DWORD, POINT) override { return DROPEFFECT_COPY; }
  void DragLeave() override { log.push_back("leave"); }
  bool Drop(const DataObject&, DROPEFFECT, POINT) override { return log.push_back("drop"), true; }
  std::vector<std::string> log;
};

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, message, wParam, lParam); }

class DragBetweenProcessesTest : public marvek::testing::UiTest {
 protected:
  DragBetweenProcessesTest() {
    SetScreenSize(320, 240);
    SetScreenPlacement(ScreenPlacement{POINT{0, 0}, 1, PlacementStamp()});
    WNDCLASS wc{};
    wc.lpfnWndProc = &Plain;
    wc.lpszClassName = u"DragSourceTest";
    RegisterClass(&wc);
    window = CreateWindowEx(0, u"DragSourceTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    data.Set(RegisterClipboardFormat(u"Test Dragged Records"), {1, 2, 3});
    data.Set(CF_UNICODETEXT, {'A', 0, 0, 0});
  }
  ~DragBetweenProcessesTest() override { DestroyWindow(window); }

  // The pointer's way (screen points of this process), let go at the last, during a drag.
  DROPEFFECT Drag(const std::vector<POINT>& way) {
    Press();
    for (const POINT& p : way) InjectMouseMove(p.x, p.y);
    InjectMouseButton(MouseButton::Left, false, way.back().x, way.back().y);
    return DoDragDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr);
  }

  // The press that starts a drag: the source holds the capture from then on, so the pointer's
  // moves off the screen reach it.
  void Press() {
    InjectMouseButton(MouseButton::Left, true, 10, 10);
    SetCapture(window);
  }

  HWND window = nullptr;
  DataObject data;
};

TEST_F(DragBetweenProcessesTest, RecordsDraggedOffTheScreenDropOnTheOtherProcessesScreenUnderThePointer) {
  Probe probe({"target", "400", "0", "Test Dragged Records"});
  ASSERT_EQ(probe.Line(), "ready");
  EXPECT_EQ(Drag({{200, 40}, {330, 40}, {450, 40}, {460, 42}}), DROPEFFECT_COPY);
  EXPECT_THAT(probe.Finish(), ElementsAre("enter", "drop 010203"));
  EXPECT_FALSE(IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragBetweenProcessesTest, DataTheOtherScreenRefusesOrAPointerOverNoScreenDropsNothing) {
  Probe probe({"target", "400", "0", "Test Other Records"});
  ASSERT_EQ(probe.Line(), "ready");
  EXPECT_EQ(Drag({{450, 40}}), DROPEFFECT_NONE);
  EXPECT_EQ(probe.Line(), "enter");
  EXPECT_EQ(probe.Line(), "leave");
  // Let go between the screens, and below the other one (passing it on the way, maybe).
  EXPECT_EQ(Drag({{450, 40}, {360, 40}}), DROPEFFECT_NONE);
  EXPECT_EQ(Drag({{450, 40}, {450, 80}}), DROPEFFECT_NONE);
  for (const std::string& line : probe.Finish()) EXPECT_TRUE(line == "enter" || line == "leave") << line;
}

TEST_F(DragBetweenProcessesTest, APointerBackOnItsOwnScreenLeavesTheOtherAndDropsHere) {
  RecordingTarget here;
  ASSERT_TRUE(RegisterDragDrop(window, &here));
  Probe probe({"target", "400", "0", "Test Dragged Records"});
  ASSERT_EQ(probe.Line(), "ready");
  // Back and let go once the other screen has the pointer.
  std::thread back([&] {
    EXPECT_EQ(probe.Line(false), "enter");
    InjectMouseMove(100, 100);
    InjectMouseButton(MouseButton::Left, false, 100, 100);
  });
  Press();
  InjectMouseMove(450, 40);
  EXPECT_EQ(DoDragDrop(data, DROPEFFECT_COPY, nullptr), DROPEFFECT_COPY);
  back.join();
  // The leave is read before the probe is told to end: told first, it may end before its loop
  // gets to the leave waiting on its socket.
  EXPECT_EQ(probe.Line(), "leave");
  EXPECT_THAT(probe.Finish(), IsEmpty());
  EXPECT_THAT(here.log, ElementsAre("enter", "drop"));
  RevokeDragDrop(window);
}

TEST_F(DragBetweenProcessesTest, AProcessThatNeverAnswersIsLeftOutAndTheDropGoesToTheOneThatDid) {
  // A socket that takes connections and never answers, as a process busy with other work would:
  // the drop waits its few seconds of real time for it, then goes on without it.
  const std::string silent = RuntimeFolder() + "/drop-1";
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, silent.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  Probe probe({"target", "400", "0", "Test Dragged Records"});
  ASSERT_EQ(probe.Line(), "ready");
  EXPECT_EQ(Drag({{450, 40}, {460, 42}}), DROPEFFECT_COPY);
  EXPECT_THAT(probe.Finish(), ElementsAre("enter", "drop 010203"));
  ::close(fd);
  ::unlink(silent.c_str());
}

TEST_F(DragBetweenProcessesTest, OnlyTheUsersOwnProcessesAreGreetedAndWhatAnEndedOneLeftGoes) {
  RecordingTarget here;
  ASSERT_TRUE(RegisterDragDrop(window, &here));
  const std::string socket = RuntimeFolder() + "/drop-" + std::to_string(::getpid());
  struct stat st {};
  ASSERT_EQ(::lstat(socket.c_str(), &st), 0) << "a process with targets listens";
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Probe({"hello", socket}).Line(), "hello");
  if (::geteuid() == 0) {
    // Reached by another user through a link in an open folder, the socket open to all: the
    // peer check alone stands.
    char open[] = "/tmp/drop-peer-XXXXXX";
    ASSERT_NE(::mkdtemp(open), nullptr);
    ::chmod(open, 0755);
    const std::string link = std::string(open) + "/drop";
    ASSERT_EQ(::link(socket.c_str(), link.c_str()), 0);
    ::chmod(socket.c_str(), 0666);
    // The other user runs a copy of the probe in the open folder where the build folder is out
    // of its reach (a checkout in a private folder).
    std::string probe = MARVEK_DROP_PROBE;
    const bool copied = !marvek::testing::OthersCanReach(probe);
    std::string error;
    if (copied) probe = marvek::testing::CopyProgramBeside(probe, std::string(open) + "/probe", {}, &error).string();
    ASSERT_FALSE(probe.empty()) << error;
    if (copied) ::chmod((std::string(open) + "/probe").c_str(), 0755);
    EXPECT_EQ(Probe({"hello", link}, true, probe).Line(), "refused");
    ::chmod(socket.c_str(), 0600);
    ::unlink(link.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(std::string(open) + "/probe", ignored);
    ::rmdir(open);
  }
  RevokeDragDrop(window);
  EXPECT_NE(::lstat(socket.c_str(), &st), 0) << "none listens without targets";

  // A socket left by a process that ended is taken away by the next drag off the screen.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string left = RuntimeFolder() + "/drop-" + std::to_string(ended);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, left.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  EXPECT_EQ(Drag({{450, 40}}), DROPEFFECT_NONE);
  EXPECT_NE(::lstat(left.c_str(), &st), 0);
}

// A connection of our own making to this process's drop socket, once greeted (else closed).
int Greeted(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  std::int32_t words[8] = {};
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::recv(fd, words, sizeof words, 0) == sizeof words && words[0] == 1)
    return fd;
  ::close(fd);
  return -1;
}

// A source of our own making on this process's drop socket, from another thread while this one
// serves it: the greeting, then an offer of `bytes` (in a memory file, sealed or not; none
// passed when null), then a position over the window. What came back: "effect N" or "closed".
// Returns once this process has served the source's end: the round of its loop that greets a
// later connection also reads every earlier one (that end included).
std::string OfferAndPoint(const std::vector<std::uint8_t>* bytes, bool sealed) {
  const std::string path = RuntimeFolder() + "/drop-" + std::to_string(::getpid());
  std::atomic<bool> done{false};
  std::string answer = "closed";
  std::thread source([&] {
    std::int32_t words[8] = {};
    if (const int fd = Greeted(path); fd >= 0) {
      const std::int32_t offer[8] = {2, static_cast<std::int32_t>(DROPEFFECT_COPY)};
      msghdr message{};
      iovec part{const_cast<std::int32_t*>(offer), sizeof offer};
      message.msg_iov = &part;
      message.msg_iovlen = 1;
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
      const int file = bytes ? ::memfd_create("test-offer", MFD_CLOEXEC | MFD_ALLOW_SEALING) : -1;
      if (file >= 0) {
        EXPECT_EQ(::write(file, bytes->data(), bytes->size()), static_cast<ssize_t>(bytes->size()));
        if (sealed) ::fcntl(file, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW);
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &file, sizeof(int));
      }
      const std::int32_t over[8] = {3, 1, 100, 100, 0};
      if (::sendmsg(fd, &message, MSG_NOSIGNAL) == sizeof offer && ::send(fd, over, sizeof over, MSG_NOSIGNAL) == sizeof over &&
          ::recv(fd, words, sizeof words, 0) == sizeof words && words[0] == 4 && words[1] == 1)
        answer = "effect " + std::to_string(words[2]);
      if (file >= 0) ::close(file);
      ::close(fd);
    }
    if (const int after = Greeted(path); after >= 0) ::close(after);
    done = true;
  });
  while (!done) {
    PumpPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  source.join();
  return answer;
}

TEST_F(DragBetweenProcessesTest, TheTakingSideTakesOnlyWholeDataThatCannotChangeAndAnswersEachPosition) {
  RecordingTarget here;
  ASSERT_TRUE(RegisterDragDrop(window, &here));
  std::vector<std::uint8_t> blocks;
  detail::AppendFormatBlocks(data.Blocks(), blocks);
  std::vector<std::uint8_t> cut(blocks.begin(), blocks.end() - 1);
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* bytes;
    bool sealed;
    const char* answer;
    bool entered;
  } cases[] = {
      {"sealed blocks", &blocks, true, "effect 1", true},
      {"blocks in a file that could still change", &blocks, false, "closed", false},
      {"a sealed file cut short", &cut, true, "closed", false},
      {"no file", nullptr, true, "closed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    here.log.clear();
    EXPECT_EQ(OfferAndPoint(c.bytes, c.sealed), c.answer);
    PumpPending();
    const std::vector<std::string> expected = c.entered ? std::vector<std::string>{"enter", "leave"} : std::vector<std::string>{};
    EXPECT_EQ(here.log, expected) << "the connection's end leaves the target";
  }
  RevokeDragDrop(window);
}

}  // namespace
}  // namespace marvek::ui
