// Local servers: the test class of comlocaltestserver, started by activation on demand and
// called across the process boundary.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/LocalServer.h"
#include "platform/com/tests/support/DispatchCalls.h"
#include "platform/com/tests/support/TestServer.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"
#include "platform/core/system/SingleInstance.h"

namespace {

using marvek::com::ComPtr;
using marvek::com::Variant;

// Must name the same class as CLSID_LocalTestSample: the tests register the server under this key
// and create objects by that identifier.
const std::u16string kClassKey = u"CLSID\\{5D0C7E23-7A31-4C55-9E0B-3C1B6D2A9F01}";

using marvek::com::testing::CallByName;

VARIANT Long(LONG value) { return marvek::com::testing::LongArgument(value); }

// Asks the object for the process it lives in. The answer crosses the process boundary, so a good
// one also shows that the server still serves this object.
LONG ServerProcess(IDispatch* object) {
  Variant pid;
  EXPECT_EQ(CallByName(object, u"Process", {}, &pid), S_OK);
  return pid.lVal;
}

// Signal 0 is never delivered; kill only checks that the process could be signalled. A child that
// has ended but was not waited for still counts as running.
bool Running(pid_t pid) { return ::kill(pid, 0) == 0; }

// The server's end, which follows its last release.
void ExpectEnds(pid_t pid) {
  // Polls every 2 ms, at most 4000 times, so a server that does not end fails the test after about
  // 8 seconds instead of hanging it.
  for (int i = 0; i < 4000 && Running(pid); ++i) ::usleep(2000);
  EXPECT_FALSE(Running(pid)) << "the server " << pid << " still runs";
}

// Registers the test server before each test and removes the class key afterwards, so a test may
// change or delete the registration without affecting the next. Forked children must leave by
// _exit or a signal: running this destructor there would delete the key under the parent.
class LocalServerTest : public ::testing::Test {
 protected:
  LocalServerTest() { SetProgram(marvek::Utf8ToUtf16(MARVEK_LOCAL_TEST_SERVER)); }
  ~LocalServerTest() override { RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey.c_str()); }

  static void SetProgram(const std::u16string& program) {
    HKEY key = nullptr;
    // Opens the key if it is already there, so a second call simply replaces the program.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (kClassKey + u"\\LocalServer32").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The null name selects the key's default value. The size is in bytes and includes the
    // terminator: "/bin/true" has 9 characters and is stored as 20 bytes.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                   static_cast<DWORD>((program.size() + 1) * 2));
    RegCloseKey(key);
  }

  // Reports a failed creation but cannot stop the test, so callers assert on the pointer before
  // using it.
  ComPtr<IDispatch> NewObject(DWORD context = CLSCTX_LOCAL_SERVER) {
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(CLSID_LocalTestSample, nullptr, context, IDispatch::iid, object.PutVoid()), S_OK);
    return object;
  }
};

TEST_F(LocalServerTest, StartedOnDemandOneProcessServesTwoClientsAndEndsAfterTheLastRelease) {
  // CLSCTX_ALL would also allow a server inside this process. The next check, that the process
  // differs from this one, shows the local server was used.
  ComPtr<IDispatch> first = NewObject(CLSCTX_ALL);
  ASSERT_TRUE(first);
  const LONG server = ServerProcess(first.Get());
  EXPECT_NE(server, static_cast<LONG>(::getpid()));
  ComPtr<IDispatch> second = NewObject();
  ASSERT_TRUE(second);
  EXPECT_EQ(ServerProcess(second.Get()), server) << "one process for both";
  // Each client's object is its own.
  Variant total;
  ASSERT_EQ(CallByName(first.Get(), u"Add", {Long(2)}, &total), S_OK);
  EXPECT_EQ(total.lVal, 2);
  ASSERT_EQ(CallByName(second.Get(), u"Add", {Long(5)}, &total), S_OK);
  EXPECT_EQ(total.lVal, 5);
  // 2 and 1 make 3. A total shared between the objects would have reached 8 by now.
  ASSERT_EQ(CallByName(first.Get(), u"Add", {Long(1)}, &total), S_OK);
  EXPECT_EQ(total.lVal, 3);
  // The server must outlive this release, because the second client's object is still held.
  first.Reset();
  EXPECT_TRUE(Running(server));
  second.Reset();
  ExpectEnds(server);
  // The next client starts it again.
  ComPtr<IDispatch> third = NewObject();
  ASSERT_TRUE(third);
  const LONG again = ServerProcess(third.Get());
  // A new process, not the old one: ExpectEnds has already seen that one go.
  EXPECT_NE(again, server);
  third.Reset();
  ExpectEnds(again);
}

TEST_F(LocalServerTest, ReferencesComeBackWrittenAndFailuresCarryTheirExceptionInformation) {
  ComPtr<IDispatch> object = NewObject();
  ASSERT_TRUE(object);
  const LONG server = ServerProcess(object.Get());
  // The three references point into this process, where the server cannot write. The values have
  // to travel there and back and be stored through these pointers by the client's side.
  BSTR text = SysAllocString(u"abc");
  LONG length = 0;
  Variant block;
  VARIANT textRef, lengthRef, blockRef;
  VariantInit(&textRef);
  textRef.vt = VT_BYREF | VT_BSTR;
  textRef.pbstrVal = &text;
  VariantInit(&lengthRef);
  lengthRef.vt = VT_BYREF | VT_I4;
  lengthRef.plVal = &length;
  VariantInit(&blockRef);
  blockRef.vt = VT_BYREF | VT_VARIANT;
  blockRef.pvarVal = &block;
  Variant result;
  ASSERT_EQ(CallByName(object.Get(), u"Turn", {textRef, lengthRef, blockRef}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  // Built with the BSTR's own length, so a wrong length in the returned string would show as well.
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"cba");
  EXPECT_EQ(length, 3);
  ASSERT_EQ(block.vt, VT_ARRAY | VT_UI1);
  std::string bytes;
  for (LONG i = 0; i < 3; ++i) {
    BYTE b = 0;
    SafeArrayGetElement(block.parray, &i, &b);
    bytes.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(bytes, "cba");
  // The string behind text was replaced during the call, and the replacement belongs to the test.
  SysFreeString(text);

  EXCEPINFO exception{};
  EXPECT_EQ(CallByName(object.Get(), u"Fail", {}, nullptr, &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_ACCESSDENIED);
  EXPECT_EQ(exception.wCode, 0);
  // A string cannot be built from null, so a missing description becomes an empty text and fails
  // the comparison instead of crashing.
  EXPECT_EQ(std::u16string(exception.bstrDescription ? exception.bstrDescription : u""), u"refused here");
  EXPECT_EQ(std::u16string(exception.bstrSource ? exception.bstrSource : u""), u"Sample");
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  // Unknown names and wrong arguments answer as in-process.
  EXPECT_EQ(CallByName(object.Get(), u"Nothing", {}, nullptr), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(CallByName(object.Get(), u"Add", {}, nullptr), DISP_E_BADPARAMCOUNT);
  // The reference has to go before the wait, since the server stays up as long as an object is
  // held.
  object.Reset();
  ExpectEnds(server);
}

TEST_F(LocalServerTest, AClientThatDiesLeavesTheServerToReleaseItsObject) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // Forked before this test has made an object, so the child's reference is the only one and
  // nothing in the parent keeps the server alive.
  const pid_t client = ::fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    // The client makes an object, says which server holds it, and dies holding it.
    ::close(pipeFds[0]);
    IDispatch* object = nullptr;
    // Stays 0 if the object cannot be made. It is written to the pipe all the same, so the parent
    // does not wait in vain and stops at its check for a positive number.
    LONG server = 0;
    if (CoCreateInstance(CLSID_LocalTestSample, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                         reinterpret_cast<void**>(&object)) == S_OK)
      server = ServerProcess(object);
    (void)!::write(pipeFds[1], &server, sizeof server);
    ::pause();
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  LONG server = 0;
  // Blocks until the client has its object. As the parent closed its writing end first, a client
  // that dies early gives an end of file here, not a hang.
  ASSERT_EQ(::read(pipeFds[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
  ::close(pipeFds[0]);
  ASSERT_GT(server, 0);
  EXPECT_TRUE(Running(server));
  ::kill(client, SIGKILL);
  ::waitpid(client, nullptr, 0);
  // The kill gave the client no chance to release anything, so the server can end only by noticing
  // the lost connection and dropping the object itself.
  ExpectEnds(server);
}

// Bytes that are no request end their connection; the server serves its other clients on.
TEST_F(LocalServerTest, ARequestThatMakesNoSenseEndsOnlyItsConnection) {
  // Held through all the cases. It keeps the server running and shows after each one that another
  // client's connection was left alone.
  ComPtr<IDispatch> object = NewObject();
  ASSERT_TRUE(object);
  const LONG server = ServerProcess(object.Get());
  // The name of the server's socket: "com-" and the class identifier in braces, inside the runtime
  // folder. It has to match what the server listens on, or the connects below fail.
  const std::string path = marvek::RuntimeFolder() + "/com-{5D0C7E23-7A31-4C55-9E0B-3C1B6D2A9F01}";
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The lengths are given because the bytes contain zeros. Built from the literal alone, the first
  // text would stop after 1 byte instead of 5.
  const Case cases[] = {
      {"an unknown request", std::string("\x01\x00\x00\x00\x63", 5)},
      {"a call before any object", std::string("\x05\x00\x00\x00\x03\x01\x00\x00\x00", 9)},
      {"a length beyond the limit", std::string("\xff\xff\xff\x7f", 4)},
      {"a name list cut short", std::string("\x06\x00\x00\x00\x02\x05\x00\x00\x00\x01", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. A strict less-than leaves room for the terminator that the
    // copy below includes.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL turns a connection already closed by the server into a failed send; otherwise
    // SIGPIPE would end the whole test program.
    ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
    char answer[64];
    ssize_t n = 0;
    // Whatever it answers, the server then closes the connection.
    while ((n = ::recv(fd, answer, sizeof answer, 0)) > 0) {
    }
    // 0 is an orderly close. A receive error gives -1 and fails the case.
    EXPECT_EQ(n, 0);
    ::close(fd);
    // The same process number means that the server survived and was not quietly started anew.
    EXPECT_EQ(ServerProcess(object.Get()), server);
  }
  Variant total;
  ASSERT_EQ(CallByName(object.Get(), u"Add", {Long(4)}, &total), S_OK);
  EXPECT_EQ(total.lVal, 4);
  object.Reset();
  ExpectEnds(server);
}

// Another user who reaches the server's socket (here the folder and the socket opened to others
// on purpose) is refused by the peer check: a request to make an object gets no answer.
TEST_F(LocalServerTest, AnotherUsersConnectionIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to become another user";
  ComPtr<IDispatch> object = NewObject();
  ASSERT_TRUE(object);
  const LONG server = ServerProcess(object.Get());
  const std::string folder = marvek::RuntimeFolder();
  const std::string path = folder + "/com-{5D0C7E23-7A31-4C55-9E0B-3C1B6D2A9F01}";
  // Every folder down to the socket passable for others, as it was afterwards.
  std::vector<std::pair<std::string, mode_t>> modes;
  // Climbs from the runtime folder to the one just below the root, where no relative path is left:
  // for /a/b that is /a/b and then /a.
  for (std::filesystem::path p = folder; p.has_relative_path(); p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) break;
    // Keeps the permission bits, including set-id and sticky, without the file type, so that chmod
    // can put them back unchanged.
    modes.emplace_back(p.string(), st.st_mode & 07777);
    ::chmod(p.c_str(), (st.st_mode & 07777) | 0111);
  }
  // Connecting to a socket by its path needs write permission on it. Without this the file system
  // would refuse the other user and the server's own check would not be reached.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group
    // any more.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Has an exit code of its own, so a path that is still closed is not mistaken for a refusal by
    // the server.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    // 0x11 is 17, the number of bytes after the first four: one here and the 16 of the class
    // identifier. The request is complete, so a missing answer is not due to a server waiting for
    // more.
    std::string request("\x11\0\0\0\x01", 5);
    request.append(reinterpret_cast<const char*>(&CLSID_LocalTestSample), 16);
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char answer[64];
    // Waits for an answer or the end of the connection. An error such as a reset counts as refused
    // too, as no data came back.
    const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
    ::_exit(n <= 0 ? 0 : 1);  // closed unanswered, or answered
  }
  int status = -1;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  ::chmod(path.c_str(), 0600);
  // Put back before the checks on the child's result, so a failure there does not leave the
  // folders open.
  for (const auto& [folderPath, mode] : modes) ::chmod(folderPath.c_str(), mode);
  // A child ended by a signal has no exit code to judge. Code 3 would mean that it could not
  // change its user or group.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the other user was answered; 2: it could not connect at all";
  Variant total;
  ASSERT_EQ(CallByName(object.Get(), u"Add", {Long(2)}, &total), S_OK) << "the server serves its own user on";
  EXPECT_EQ(ServerProcess(object.Get()), server);
  object.Reset();
  ExpectEnds(server);
}

TEST_F(LocalServerTest, AClassServedNowhereIsNotRegistered) {
  // Takes away what the fixture registered, so there is no program to start and the class counts
  // as unknown.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey.c_str());
  ComPtr<IDispatch> object;
  EXPECT_EQ(CoCreateInstance(CLSID_LocalTestSample, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
  // A program that does not exist cannot be started.
  SetProgram(u"/nonexistent/server");
  EXPECT_EQ(CoCreateInstance(CLSID_LocalTestSample, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid, object.PutVoid()),
            CO_E_SERVER_EXEC_FAILURE);
  // A program that ends without registering the class.
  SetProgram(u"/bin/true");
  EXPECT_EQ(CoCreateInstance(CLSID_LocalTestSample, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid, object.PutVoid()),
            CO_E_SERVER_EXEC_FAILURE);
  // In-process only: the local server is not asked.
  EXPECT_EQ(CoCreateInstance(CLSID_LocalTestSample, nullptr, CLSCTX_INPROC_SERVER, IDispatch::iid, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

}  // namespace
