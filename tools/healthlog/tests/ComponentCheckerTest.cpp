/*
 * Runs CComponentChecker against classes registered in a private hive and compares the complete
 * report text, line ends included. The expected text is put together from the same formatting
 * functions that the report uses, with real libraries behind the registrations, so that loading
 * and creating a class are exercised too. Many tests pair a detailed checker (second constructor
 * argument true) with a standard one, because the detailed report adds the ProgID lines.
 * Registrations last through a test, so the order of the steps within a test matters.
 */
#include "tools/healthlog/ComponentChecker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "platform/com/Activation.h"
#include "platform/com/tests/support/TestServer.h"
#include "platform/testing/TestSupport.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"
#include "tools/healthlog/tests/RecordingProgress.h"

namespace marvek::healthlog {
namespace {

using testing::RecordingProgress;

// Ends with a backslash so that a ProgID or "CLSID\\" can be appended directly.
constexpr char16_t kClasses[] = u"Software\\Classes\\";
// The three identifiers differ in their first byte, which keeps the registrations of one class
// apart from those of another. The test server serves none of those it is registered for here.
constexpr CLSID kOtherClass = MakeGuid("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
constexpr CLSID kOldClass = MakeGuid("1A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
constexpr CLSID kProgramClass = MakeGuid("2A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
// The empty u"" literal joins with the narrow literal of the macro and makes the whole a char16_t
// string.
constexpr char16_t kVersionQuad[] = u"" MARVEK_FILE_VERSION_QUAD;

// The checker reports a server by its canonical path, so expected texts need the same form. This
// overload of canonical throws when the file does not exist, which fails the test at once.
CString Canonical(const char* path) { return CString(std::filesystem::canonical(path).string()); }

// Gives the tests two ways to register a class: Register writes the registry keys by hand, so that
// faulty registrations can be made, while RegisterTestServer goes through the real tool. Line and
// VersionLine build the expected pieces of the report.
class ComponentCheck : public testing::PrivateHiveTest {
 protected:
  // Registers `progId` for `clsid` and, unless `server` is null, the class's `serverKey` with the
  // path as its default value (an empty path: the key without a default value).
  void Register(const char16_t* progId, const CLSID& clsid, const char* server,
                const char16_t* serverKey = u"InProcServer32") {
    const CString clsidText = FormatGuid(clsid);
    SetText(HKEY_LOCAL_MACHINE, CString(kClasses) + progId + u"\\CLSID", u"", std::u16string(clsidText.GetString()));
    if (!server) return;
    const CString key = CString(kClasses) + u"CLSID\\" + clsidText + u"\\" + serverKey;
    // The key has to exist even for an empty path, so another value is written into it. This
    // separates "no default value" from "no key". A default value written earlier for the same
    // class is not removed.
    if (*server)
      SetText(HKEY_LOCAL_MACHINE, key, u"", CString(server).GetString());
    else
      SetText(HKEY_LOCAL_MACHINE, key, u"Other", u"no default value");
  }
  // The test server registered by the registration tool, as an installer registers it.
  void RegisterTestServer() {
    // -1 does not read as a normal exit, so the check below also fails if the status is never set.
    int status = -1;
    const std::string out =
        marvek::testing::RunCommand(std::string(MARVEK_COM_REGISTER) + " '" + MARVEK_TEST_SERVER + "'", status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  }
  static CString Line(const char16_t* progId, const CLSID& clsid) {
    CString line;
    line.Format(u" %s = %s\r\n", progId, FormatGuid(clsid));
    return line;
  }
  // The test server gives the same numbers as its file and its product version, so one quad fills
  // both places.
  static CString VersionLine(const CString& path) { return FormatVersionLine(path, kVersionQuad, kVersionQuad); }

  void TearDown() override {
    // Libraries loaded by the checks and no longer in use are released before the base class takes
    // down its part.
    CoFreeUnusedLibraries();
    PrivateHiveTest::TearDown();
  }
};

TEST(FormatGuid, UpperCaseInBraces) {
  EXPECT_EQ(FormatGuid(CLSID_TestCounter), u"{5D0C7E22-7A31-4C55-9E0B-3C1B6D2A9F01}");
}

TEST_F(ComponentCheck, AComponentThatWorks) {
  RegisterTestServer();
  const CString server = Canonical(MARVEK_TEST_SERVER);
  const CString line = Line(kTestCounterProgId, CLSID_TestCounter);
  RecordingProgress progress;
  CComponentChecker detailed(progress, true);
  EXPECT_EQ(detailed.CheckComponentProgId(u"Test counter", kTestCounterProgId),
            u"Test counter\r\n" + VersionLine(server) + line);
  EXPECT_EQ(detailed.Result(), S_OK);
  // The progress names the ProgID being checked, under the shared components status.
  EXPECT_EQ(progress.details.back(), std::make_pair(kStatusSharedComponents, CString(kTestCounterProgId)));
  CComponentChecker standard(progress, false);
  EXPECT_EQ(standard.CheckComponentProgId(u"Test counter", kTestCounterProgId), u"Test counter\r\n" + VersionLine(server));

  // A second ProgID of the same file adds its line in the detailed report only.
  const char16_t* const both[] = {kTestCounterProgId, kTestCounterIndependentProgId, nullptr};
  EXPECT_EQ(detailed.CheckComponent(u"Test counter", both, true),
            u"Test counter\r\n" + VersionLine(server) + line + Line(kTestCounterIndependentProgId, CLSID_TestCounter));
  EXPECT_EQ(standard.CheckComponent(u"Test counter", both, true), u"Test counter\r\n" + VersionLine(server));
}

TEST_F(ComponentCheck, UnregisteredProgIds) {
  RegisterTestServer();
  RecordingProgress progress;
  CComponentChecker checker(progress, false);
  EXPECT_EQ(checker.CheckComponentProgId(u"Length converter", u"Corvane.None"), u"Length converter\r\n is not installed\r\n");
  // With false as the last argument the report names the ProgID that is not registered, instead of
  // calling the whole component not installed.
  EXPECT_EQ(checker.CheckComponentProgId(u"Length converter", u"Corvane.None", false),
            u"Length converter\r\n Corvane.None\r\n   is not registered\r\n");
  // A ProgID that is not registered does not end the component: the one after it is still checked
  // and gives its version line.
  const char16_t* const list[] = {u"Corvane.None", kTestCounterProgId, nullptr};
  EXPECT_EQ(checker.CheckComponent(u"Counter", list, true),
            u"Counter\r\n Corvane.None\r\n   is not registered\r\n" + VersionLine(Canonical(MARVEK_TEST_SERVER)));
  // With no ProgIDs to check, just the title remains.
  const char16_t* const none[] = {nullptr};
  EXPECT_EQ(checker.CheckComponent(u"Empty", none, true), u"Empty\r\n");
}

TEST_F(ComponentCheck, RegistrationFaults) {
  RecordingProgress progress;
  CComponentChecker checker(progress, true);
  // The report names keys relative to the classes root, so the expected text leaves out
  // "Software\\Classes\\".
  const CString key = u"CLSID\\" + FormatGuid(kOtherClass) + u"\\InProcServer32";

  // This case has to come before the other registrations of kOtherClass, since they give its
  // server key a default value.
  Register(u"Corvane.NoDefault", kOtherClass, "");
  EXPECT_EQ(checker.CheckComponentProgId(u"No default", u"Corvane.NoDefault"),
            u"No default\r\n" +
                NotInstalledCorrectly(Line(u"Corvane.NoDefault", kOtherClass),
                                      u"Failed to read default value for registry key \"" + key + u"\"",
                                      HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));

  // Uses a class of its own because kOtherClass already has a server key from the step above.
  Register(u"Corvane.NoKey", kOldClass, nullptr);
  const CString oldKey = u"CLSID\\" + FormatGuid(kOldClass) + u"\\InProcServer32";
  EXPECT_EQ(checker.CheckComponentProgId(u"No key", u"Corvane.NoKey"),
            u"No key\r\n" + NotInstalledCorrectly(Line(u"Corvane.NoKey", kOldClass),
                                                  u"Failed to open registry key \"" + oldKey + u"\"",
                                                  HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));

  // A registered file that is not there: the version block and no creation.
  Register(u"Corvane.Gone", kOtherClass, "/nonexistent/libgone.so");
  // The code is 3 and not 2 because the folder /nonexistent is missing as well as the file.
  EXPECT_EQ(checker.CheckComponentProgId(u"Gone", u"Corvane.Gone"),
            u"Gone\r\n" + FormatVersionError(Line(u"Corvane.Gone", kOtherClass), u"/nonexistent/libgone.so",
                                             HRESULT_FROM_WIN32(3)));

  // A class its library does not serve: the creation block.
  Register(u"Corvane.Unserved", kOtherClass, MARVEK_TEST_SERVER);
  // The file is there and has a version, so its version line comes first; the failure appears only
  // when the library is asked for the class.
  EXPECT_EQ(checker.CheckComponentProgId(u"Unserved", u"Corvane.Unserved"),
            u"Unserved\r\n" + VersionLine(Canonical(MARVEK_TEST_SERVER)) +
                NotInstalledCorrectly(Line(u"Corvane.Unserved", kOtherClass), u"Failed to create CLSID",
                                      CLASS_E_CLASSNOTAVAILABLE));
}

TEST_F(ComponentCheck, ProgIdsServedByTwoFilesAndRedirections) {
  RegisterTestServer();
  Register(u"Corvane.Old", kOldClass, MARVEK_VERSIONED_LIBRARY);
  const CString server = Canonical(MARVEK_TEST_SERVER);
  const CString other = Canonical(MARVEK_VERSIONED_LIBRARY);
  // The order counts: the first ProgID's file becomes the one expected for the component, and the
  // second ProgID's file is compared with it.
  const char16_t* const list[] = {kTestCounterProgId, u"Corvane.Old", nullptr};
  const CString oldLine = Line(u"Corvane.Old", kOldClass);
  RecordingProgress progress;
  CComponentChecker detailed(progress, true);
  CComponentChecker standard(progress, false);

  // The second file is unexpected, and it serves no class.
  EXPECT_EQ(standard.CheckComponent(u"Counter", list, true),
            u"Counter\r\n" + VersionLine(server) + UnexpectedFileName(oldLine, server, other) +
                NotInstalledCorrectly(oldLine, u"Failed to create CLSID", CO_E_ERRORINDLL));

  // Redirected to the file it has: a line in the detailed report, no version and no creation.
  for (CComponentChecker* checker : {&detailed, &standard}) checker->AddRedirection(u"Corvane.Old", other);
  const CString redirected = u" Corvane.Old Redirected to " + other + u"\r\n";
  EXPECT_EQ(detailed.CheckComponent(u"Counter", list, true),
            u"Counter\r\n" + VersionLine(server) + Line(kTestCounterProgId, CLSID_TestCounter) + redirected);
  EXPECT_EQ(standard.CheckComponent(u"Counter", list, true), u"Counter\r\n" + VersionLine(server));

  // Redirected elsewhere: the unexpected-file block with the redirection's path.
  standard.ClearRedirections();
  standard.AddRedirection(u"Corvane.Old", u"/opt/Corvane/libnew.so");
  // The redirection's path replaces the first ProgID's file as the expected one, and no creation
  // block follows.
  EXPECT_EQ(standard.CheckComponent(u"Counter", list, true),
            u"Counter\r\n" + VersionLine(server) + UnexpectedFileName(oldLine, u"/opt/Corvane/libnew.so", other));
}

// The library's version is 2.10.7.0. Compared as text or as a decimal fraction, 2.10 would come
// before 2.4, so the minor number has to be kept as a number of its own.
TEST_F(ComponentCheck, TheRecordedVersionKeepsItsNumbers) {
  Register(u"Corvane.Ten", kOldClass, MARVEK_VERSION_210_LIBRARY);
  RecordingProgress progress;
  CComponentChecker checker(progress, false);
  // The report text is not needed here; the call is made for the version it records in the
  // checker.
  checker.CheckComponentProgId(u"Ten", u"Corvane.Ten");
  EXPECT_EQ(checker.Version(), (RecordedVersion{2, 10}));
  EXPECT_GT(checker.Version(), (RecordedVersion{2, 4}));
  EXPECT_LT(checker.Version(), (RecordedVersion{3, 0}));
}

// Covers classes served by a separate program, registered under LocalServer32 instead of
// InProcServer32.
TEST_F(ComponentCheck, LocalServers) {
  RecordingProgress progress;
  CComponentChecker standard(progress, false);
  CComponentChecker detailed(progress, true);
  EXPECT_EQ(standard.CheckLocalServer(u"Editor", u"Corvane.None"), u"Editor\r\n is not installed\r\n");
  // The detailed report adds the reason after the general line, naming the ProgID that could not
  // be resolved.
  EXPECT_EQ(detailed.CheckLocalServer(u"Editor", u"Corvane.None"),
            u"Editor\r\n is not installed\r\n Corvane.None is not a valid ProgId\r\n");

  // A program serves the class: its version, then the creation (a library is no program: it
  // cannot be started).
  Register(u"Corvane.Program", kProgramClass, MARVEK_VERSION_210_LIBRARY, u"LocalServer32");
  const CString line = Line(u"Corvane.Program", kProgramClass);
  const CString server = Canonical(MARVEK_VERSION_210_LIBRARY);
  // The failed creation is expected alike in both reports. They differ in the version block, which
  // carries the ProgID line in the detailed one.
  const CString notStarted = NotInstalledCorrectly(line, u"Failed to create CLSID", CO_E_SERVER_EXEC_FAILURE);
  EXPECT_EQ(detailed.CheckLocalServer(u"Editor", u"Corvane.Program"),
            u"Editor\r\n" + FormatVersionLine(server, u"2.10.7.0", u"2.10.7.0", line) + notStarted);
  EXPECT_EQ(standard.CheckLocalServer(u"Editor", u"Corvane.Program"),
            u"Editor\r\n" + FormatVersionLine(server, u"2.10.7.0", u"2.10.7.0") + notStarted);
}

TEST_F(ComponentCheck, CancelStopsTheComponent) {
  RegisterTestServer();
  // With 1 given to the progress, the check is cancelled at the first ProgID.
  RecordingProgress progress(1);
  CComponentChecker checker(progress, true);
  const char16_t* const list[] = {kTestCounterProgId, kTestCounterIndependentProgId, nullptr};
  // Both ProgIDs would work, yet just the title comes back: the cancel takes effect before the
  // first one adds its version line.
  EXPECT_EQ(checker.CheckComponent(u"Counter", list, true), u"Counter\r\n");
  EXPECT_TRUE(checker.Cancelled());
  // A single entry shows that the second ProgID was never announced.
  EXPECT_EQ(progress.details.size(), 1u);
}

}  // namespace
}  // namespace marvek::healthlog
