/*
 * Checks the system information and drive space sections of the report, and the parts they are
 * made of, against made-up machines. Facts, registry, serial ports, mount table and space queries
 * are put in from outside, so the expected texts do not depend on the computer that runs the
 * tests. One group fills a record of facts by hand or reads it from a fixture tree and then
 * compares the printed lines; others call single blocks or lists directly. Two tests look at the
 * real machine and check it against other sources or wide limits. Time and file failures are
 * replaced for the length of a scope where a test needs them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"
#include "tools/healthlog/LanguageName.h"
#include "tools/healthlog/PlatformBlocks.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/tests/HealthlogTestSupport.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the code under test reads it.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(LanguageName, TheThreeGroups) {
  // The low ten bits of an id are the language and the bits above them the sub-language, both
  // printed in hexadecimal. 0x0C04 splits into 04 and 3 and gives 04,03; 0x7C09 splits into 09 and
  // 1f.
  const std::pair<DWORD, const char16_t*> cases[] = {
      {0x0409, u"09,01 : English (USA)"},
      {0x0C04, u"04,03 : Chinese (Hong Kong S.A.R., P.R.C.)"},
      {0x0000, u"00,00 : "},
      {0x0816, u"16,02 : Portuguese"},
      {0x7C09, u"09,1f : English (Unknown sub-language)"},
      {0x0007, u"07,00 : German (Neutral)"},
      {0x0402, u"02,01 : Bulgarian (Default)"},
      {0x0802, u"02,02 : Bulgarian (Unknown sub-language)"},
      {0x0011, u"11,00 : Japanese (Neutral)"},
      {0x0811, u"11,02 : Japanese (Unknown sub-language)"},
      {0x0C10, u"10,03 : Italian (Unknown sub-language)"},
      {0x001A, u"1a,00 : Croatian or Serbian (Neutral)"},
      {0x101A, u"1a,04 : Croatian or Serbian (Unknown sub-language)"},
      {0x1C0A, u"0a,07 : (Dominican Republic)"},
      {0x0017, u"17,00 : "},
      {0x00010409, u"09,01 : English (USA)"},  // a locale identifier: its sort bits are not read
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(LanguageName(id), name) << std::hex << id;
}

// The section from a record of facts, the registry of a private hive and no serial ports.
class SystemSection : public testing::PrivateHiveTest {
 protected:
  void SetUp() override {
    PrivateHiveTest::SetUp();
    m_root = marvek::testing::MakeTempSubdir("system");
    // The device folder exists but is empty, so its listing succeeds with no ports. The class
    // folder given to the worker is not created by this fixture.
    fs::create_directories(m_root / "dev");
  }
  // Facts and serial sources must be set before the section is made; they take the place of the
  // running machine's own values.
  CString Section(const SystemFacts& facts) {
    CReportWorker worker(ReportKind::kStandard);
    worker.SetSystemFacts(facts);
    worker.SetSerialSources({m_root / "sys-class-tty", m_root / "dev"});
    return worker.SystemInformation();
  }
  static SystemFacts Base() {
    SystemFacts f;
    f.pageSize = 4096;
    f.cpuVendor = "GenuineIntel";
    // The signature holds family, model and stepping in its hexadecimal digits: F, 2 and 9 are
    // printed as Family 15, Model 2, Stepping 9.
    f.cpuSignature = 0xF29;
    f.cpuSpeedMhz = 2400;
    f.systemLocaleCountry = u"United States";
    f.userLocaleCountry = u"Germany";
    f.threadLocale = 0x0407;
    f.systemLanguage = 0x0409;
    f.userLanguage = 0x0407;
    std::u16string standard = u"W. Europe Standard Time", daylight = u"W. Europe Daylight Time";
    // copy writes no closing zero, so the name fields must already be zero behind the text.
    standard.copy(f.timeZone.StandardName, standard.size());
    daylight.copy(f.timeZone.DaylightName, daylight.size());
    // A bias is what is added to local time to get UTC, so -60 minutes is printed as UTC + 01:00.
    // In daylight time both values count: -60 and -60 make -120, printed as UTC + 02:00. The
    // result code below chooses between them, 1 for standard and 2 for daylight time.
    f.timeZone.Bias = -60;
    f.timeZone.DaylightBias = -60;
    f.timeZoneResult = 1;
    f.userName = u"surveyor";
    return f;
  }
  fs::path m_root;
};

// What the registry blocks give for an empty hive. The object layer's line follows these in the
// consumer system's report.
constexpr char16_t kTail[] =
    u"\r\nInternet Explorer is not installed\r\n"
    u"\r\nActiveSync\r\n is not installed\r\n";
constexpr char16_t kPortsAndUser[] =
    u"\r\nAvailable Serial Ports = \r\n"
    u"\r\nUser \"surveyor\" is NOT an administrator\r\n";

TEST_F(SystemSection, AnOldConsumerSystem) {
  SystemFacts f = Base();
  // On the consumer platform just the low word of the build is printed: 0x07CE is 1998. The
  // service pack text keeps its own spaces, which is why three spaces stand before the A in the
  // expected line.
  f.os = {4, 10, 0x040A07CE, kPlatformConsumer, u" A "};
  f.architecture = 0;
  f.processorType = 586;
  f.processorRevision = 0x0209;
  f.extendedMemory = false;
  // Sizes are held in bytes and printed in units of 1024: 64 << 20 becomes 65536 Kb.
  f.totalPhysical = 64ull << 20;
  f.availablePhysical = 20ull << 20;
  f.totalVirtual = 2ull << 30;
  f.availableVirtual = 1ull << 30;
  f.totalPageFile = 128ull << 20;
  f.availablePageFile = 100ull << 20;
  f.computerName = u"FIELDPC";
  f.windowsDirectory = u"C:\\WINDOWS";
  f.systemDirectory = u"C:\\WINDOWS\\SYSTEM";
  f.temporaryDirectory = u"C:\\WINDOWS\\TEMP";
  // The whole section is compared, which also shows that facts left unset here, the processor
  // identifier and the interface languages, leave out their lines.
  const CString expected =
      CString(u"System Information\r\n==================\r\n\r\n") +
      u"Processor Architecture = Intel\r\nProcessor Type         = Intel Pentium\r\n"
      u"Processor Revision     = 0209\r\nOperating System       = Windows 98 4.10  Build 1998   A \r\n"
      u"CPU Statistics         = Type GenuineIntel, Family 15, Model 2, Stepping 9, Speed ~2400 MHz\r\n"
      u"Computer Name          = FIELDPC\r\nWindows Directory      = C:\\WINDOWS\r\n"
      u"System Directory       = C:\\WINDOWS\\SYSTEM\r\nTemporary Directory    = C:\\WINDOWS\\TEMP\r\n\r\n"
      u"Page Size                 = 4096\r\nTotal Physical Memory     = 65536 Kb\r\n"
      u"Available Physical Memory = 20480 Kb\r\nTotal Virtual Memory      = 2097152 Kb\r\n"
      u"Available Virtual Memory  = 1048576 Kb\r\nTotal Page File           = 131072 Kb\r\n"
      u"Available Page File       = 102400 Kb\r\n\r\n"
      u"System Locale = United States\r\nUser Locale   = Germany\r\n"
      u"Current Thread Locale   = 07,01 : German (German)\r\nGetSystemDefaultLangID  = 09,01 : English (USA)\r\n"
      u"GetUserDefaultLangID  = 07,01 : German (German)\r\n"
      u"Time Zone     = \"W. Europe Standard Time\"  -  UTC + 01:00\r\n" +
      kTail + u"\r\nDCOM for Windows 95/98 is not installed\r\n" + kPortsAndUser;
  EXPECT_EQ(Section(f), expected);
}

TEST_F(SystemSection, AnNtSystemInDaylightTime) {
  SystemFacts f = Base();
  // The minor version is printed with two digits, so 5 and 1 become 5.01, and on this platform the
  // build is taken as it stands.
  f.os = {5, 1, 2600, kPlatformNt, u"Service Pack 2"};
  f.architecture = 2;
  // For this architecture the processor's name comes from its level; the consumer test above gets
  // its name from the processor type instead.
  f.processorLevel = 21164;
  f.processorRevision = 0xABCD;
  f.totalPhysical = 16ull << 30;  // whole 64-bit counts: no cut above 4 GB
  f.processorIdentifier = u"x86 Family 15 Model 2 Stepping 9, GenuineIntel";
  f.systemInterfaceLanguage = 0x0409;
  f.userInterfaceLanguage = 0x0411;
  f.timeZoneResult = 2;
  f.administrator = true;
  const std::string text = Section(f).ToUtf8();
  for (const char* line :
       {"Processor Architecture = Alpha\r\nProcessor Type         = Alpha 21164\r\n",
        "Processor Revision     = ABCD\r\n", "Operating System       = Windows NT 5.01  Build 2600  Service Pack 2\r\n",
        "Processor              = x86 Family 15 Model 2 Stepping 9, GenuineIntel\r\n",
        "Total Physical Memory     = 16777216 Kb\r\n", "GetSystemDefaultUILanguage  = 09,01 : English (USA)\r\n",
        "GetUserDefaultUILanguage  = 11,01 : Japanese (Japanese)\r\n",
        "Time Zone     = \"W. Europe Daylight Time\"  -  UTC + 02:00\r\n",
        "\r\nUser \"surveyor\" is an administrator\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The hive is as empty as in the consumer test, which prints that DCOM is not installed; on this
  // platform the block is left out altogether.
  EXPECT_EQ(text.find("DCOM"), std::string::npos);
  EXPECT_EQ(text.find("Computer Name"), std::string::npos);  // a lookup that failed leaves its line out
}

TEST_F(SystemSection, ALinuxFixtureTree) {
  const fs::path root = m_root / "root";
  Write(root / "etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\n");
  Write(root / "proc/sys/kernel/osrelease", "6.1.76-1-amd64\n");
  Write(root / "proc/sys/kernel/hostname", "rover-office\n");
  Write(root / "proc/meminfo",
        "MemTotal:       16318412 kB\nMemAvailable:    8000000 kB\nCommitLimit:     8159204 kB\n"
        "Committed_AS:   9000000 kB\n");
  Write(root / "proc/self/status", "Name:\tHealthlog\nVmSize:\t  100000 kB\n");
  // The second processor has a different vendor, so the expected vendor and signature also show
  // that the first record is the one that counts.
  Write(root / "proc/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 15\nmodel\t\t: 2\n"
                               "stepping\t: 9\n\nprocessor\t: 1\nvendor_id\t: Other\n");
  const char* saved[] = {"TEMP", "TMPDIR", "PROCESSOR_IDENTIFIER"};
  // Variables that were set are kept here and put back right after the facts are read, before the
  // first expectation. One that was not set stays unset. Without the removal the temporary folder
  // and the processor identifier could come from the environment of the test run.
  std::map<std::string, std::string> old;
  for (const char* name : saved)
    if (const char* value = std::getenv(name)) old[name] = value;
  for (const char* name : saved) unsetenv(name);
  const SystemFacts facts = ReadSystemFacts({root, false, std::chrono::nanoseconds(0)});
  for (const auto& [name, value] : old) setenv(name.c_str(), value.c_str(), 1);

  // The release 6.1.76-1-amd64 gives its first three numbers; what follows the hyphen is dropped.
  // The build is padded to four digits in the report, 0076.
  EXPECT_EQ(facts.os.major, 6u);
  EXPECT_EQ(facts.os.minor, 1u);
  EXPECT_EQ(facts.os.build, 76u);
  EXPECT_EQ(facts.os.servicePack, u"12 (bookworm)");
  // The space at the end separates the name from the version number when the line is put together.
  EXPECT_EQ(facts.osName, u"Debian GNU/Linux ");
  EXPECT_EQ(facts.computerName, u"rover-office");
  EXPECT_EQ(facts.cpuSignature, 0xF29u);
  EXPECT_FALSE(facts.processorIdentifier.has_value());
  EXPECT_EQ(facts.totalPhysical, 16318412ull * 1024);
  EXPECT_EQ(facts.availablePageFile, 0u);  // more committed than the limit: never below 0
  // The virtual memory in use is the VmSize of the status file, turned from kB into bytes.
  EXPECT_EQ(facts.totalVirtual - facts.availableVirtual, 100000ull * 1024);

  const std::string text = Section(facts).ToUtf8();
  for (const char* line :
       {"Operating System       = Debian GNU/Linux 6.01  Build 0076  12 (bookworm)\r\n",
        "CPU Statistics         = Type GenuineIntel, Family 15, Model 2, Stepping 9, Speed ~0 MHz\r\n",
        "Computer Name          = rover-office\r\n", "Temporary Directory    = /tmp\r\n",
        "Available Page File       = 0 Kb\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The run of spaces before the equals sign belongs to the identifier's line alone; the lines for
  // architecture, type and revision do not match it.
  EXPECT_EQ(text.find("Processor              ="), std::string::npos);
  EXPECT_EQ(text.find("Windows Directory"), std::string::npos);
}

// The family and model of the processor's manual: the extended fields count from family 15 (and
// the extended model for family 6), as current processors report them. The signatures are of
// real processors: a family-25 and a family-23 processor of one maker, a family-6 one of
// another, an old family-15 one; the values as /proc/cpuinfo gives them for each.
TEST_F(SystemSection, TheProcessorsFamilyAndModelTakeTheExtendedFields) {
  // 0x00A20F10 has base family 15 and extended family 10, together 25; its extended model 2 stands
  // above the base model 1, which makes 0x21 or 33. 0x000906EA has family 6 with nothing added,
  // and model 0x9E or 158.
  const struct {
    DWORD signature;
    unsigned family, model, stepping;
  } cases[] = {
      {0x00A20F10, 25, 33, 0},
      {0x00830F10, 23, 49, 0},
      {0x000906EA, 6, 158, 10},
      {0x00000F29, 15, 2, 9},
      {0x00000695, 6, 9, 5},
      {0x00000543, 5, 4, 3},  // below family 6 the extended model is not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signature);
    EXPECT_EQ(CpuFamilyOf(c.signature), c.family);
    EXPECT_EQ(CpuModelOf(c.signature), c.model);
    // The way back must give the same signature, because on a system that lists family, model and
    // stepping separately the signature is put together from them.
    EXPECT_EQ(CpuSignatureOf(c.family, c.model, c.stepping), c.signature);
    SystemFacts f = Base();
    f.cpuVendor = "AuthenticAMD";
    f.cpuSignature = c.signature;
    CString expected;
    expected.Format(u"CPU Statistics         = Type AuthenticAMD, Family %d, Model %d, Stepping %d, Speed ~2400 MHz\r\n",
                    static_cast<int>(c.family), static_cast<int>(c.model), static_cast<int>(c.stepping));
    const CString text = Section(f);
    EXPECT_NE(text.Find(expected), -1) << text.ToUtf8();
  }
}

TEST(SystemFacts, TheRunningSystem) {
  const SystemFacts facts = ReadSystemFacts({"/", true, std::chrono::milliseconds(1)});
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(facts.computerName, Utf8ToUtf16(names.nodename));
  const std::string release = names.release;
  // rfind with position 0 tests whether the release begins with the three numbers, so a suffix
  // such as -1-amd64 does not matter.
  EXPECT_EQ(release.rfind(std::to_string(facts.os.major) + "." + std::to_string(facts.os.minor) + "." +
                              std::to_string(facts.os.build), 0),
            0u)
      << release;
  EXPECT_EQ(facts.pageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  int status = -1;
  // A second source for the page size, asked in another process; the line end of its output is cut
  // off before comparing.
  const std::string pagesize = marvek::testing::RunCommand("getconf PAGESIZE", status);
  EXPECT_EQ(std::to_string(facts.pageSize), pagesize.substr(0, pagesize.find('\n')));
  EXPECT_GT(facts.totalPhysical, 0u);
#if defined(__x86_64__) || defined(__i386__)
  // The processor gives its vendor as exactly 12 characters on x86.
  EXPECT_EQ(facts.cpuVendor.size(), 12u);
  EXPECT_GT(facts.cpuSpeedMhz, 0u);
#endif
  // Every line of the section is ended by CR LF.
  CReportWorker worker(ReportKind::kStandard);
  worker.SetSystemFacts(facts);
  const std::string text = worker.SystemInformation().ToUtf8();
  // The section begins with its title, so a line feed has a character before it. On failure the
  // message shows up to 40 characters leading to the place.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_EQ(text[at - 1], '\r') << text.substr(at > 40 ? at - 40 : 0, 40);
}

TEST(CpuSpeed, TheWholeCounterDifference) {
#if defined(__x86_64__) || defined(__i386__)
  // A speed is a few hundred to a few thousand MHz; the low 32 bits alone would wrap above 4.29 GHz.
  const DWORD mhz = MeasureCpuSpeedMhz(std::chrono::milliseconds(1));
  EXPECT_GT(mhz, 100u);
  EXPECT_LT(mhz, 20000u);
#else
  GTEST_SKIP() << "the time-stamp counter is an x86 counter";
#endif
}

class PlatformBlocks : public testing::PrivateHiveTest {};

// The steps build on each other, since values set earlier stay in the hive. Moving or removing one
// changes what the later ones see.
TEST_F(PlatformBlocks, Browser) {
  constexpr char16_t kKey[] = u"Software\\Microsoft\\Internet Explorer";
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer is not installed\r\n");
  SetText(HKEY_LOCAL_MACHINE, kKey, u"IVer", u"104");
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer Version = 104\r\n");
  SetText(HKEY_LOCAL_MACHINE, kKey, u"IVer", u"103");
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer - Failed to read version from registry\r\n");
  // IVer 103 needs the Build value as well: without it the version could not be read, with it the
  // text is 4.70 followed by the build.
  SetText(HKEY_LOCAL_MACHINE, kKey, u"Build", u"1155");
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer 3.0 Version = 4.70.1155\r\n");
  SetText(HKEY_LOCAL_MACHINE, kKey, u"IVer", u"101");
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer 2.0 Windows NT 4.0\r\n");
  // Version decides as soon as it is present, although IVer still says 101. A version that has a
  // release name is printed with it; 7.0.1 below has none and is printed plainly.
  SetText(HKEY_LOCAL_MACHINE, kKey, u"Version", u"6.00.2462.0000");
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer 6 Public Preview (Beta) Version = 6.00.2462.0000\r\n");
  SetText(HKEY_LOCAL_MACHINE, kKey, u"Version", u"7.0.1");
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer Version = 7.0.1\r\n");
  // A Version that is not text is reported as a failed read. The block does not fall back to the
  // IVer and Build values, which are still in the hive.
  const DWORD number = 7;
  SetValue(HKEY_LOCAL_MACHINE, kKey, u"Version", REG_DWORD, &number, sizeof number);
  EXPECT_EQ(InternetExplorerBlock(), u"\r\nInternet Explorer - Failed to read version from registry\r\n");
  EXPECT_EQ(InternetExplorerRelease(u"5.00.2919.800"), u"5.01 Windows 2000, Release Candidate 1 (build 5.00.2072) ");
  EXPECT_EQ(InternetExplorerRelease(u"1155 "), u"");
}

TEST_F(PlatformBlocks, DesktopLinkObjectLayerAndAdministrator) {
  EXPECT_EQ(ActiveSyncBlock(), u"\r\nActiveSync\r\n is not installed\r\n");
  // The registered program does not exist on disk, so the entry alone does not count as an
  // installation.
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CeAppMgr.EXE", u"",
          u"/opt/gone/CeAppMgr");
  EXPECT_EQ(ActiveSyncBlock(), u"\r\nActiveSync\r\n is not installed\r\n");
  EXPECT_EQ(DcomBlock(), u"\r\nDCOM for Windows 95/98 is not installed\r\n");
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\CLSID\\{bdc67890-4fc0-11d0-a805-00aa006d2ea4}\\InstalledVersion",
          u"", u"4,71,0,3328");
  EXPECT_EQ(DcomBlock(), u"\r\nDCOM for Windows 95/98 Version = 4,71,0,3328\r\n");
  EXPECT_EQ(AdministratorBlock(true, u"root"), u"\r\nUser \"root\" is an administrator\r\n");
  EXPECT_EQ(AdministratorBlock(false, u"surveyor"), u"\r\nUser \"surveyor\" is NOT an administrator\r\n");
  // Without a user name the block begins with the failure text; the error number behind it is left
  // open.
  EXPECT_EQ(AdministratorBlock(false, std::nullopt).Find(u"\r\nGetUserName() failed, error = 0x"), 0);
}

// A pseudo-terminal standing for a serial port; its device is linked where the test wants it.
class Terminal {
 public:
  // openpty writes the path of the device into m_name. Both ends stay open for the life of the
  // object, because the device goes away once the master end is closed, and a link to it would
  // then lead nowhere.
  Terminal() { EXPECT_EQ(openpty(&m_master, &m_slave, m_name, nullptr, nullptr), 0); }
  ~Terminal() {
    close(m_master);
    close(m_slave);
  }
  const char* Name() const { return m_name; }

 private:
  int m_master = -1, m_slave = -1;
  char m_name[128] = {};
};

class SerialPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = marvek::testing::MakeTempSubdir("serial");
    m_sources = {m_root / "class", m_root / "dev"};
    fs::create_directories(m_sources.devices);
  }
  // The port gets a device folder in the class tree, and a type file just when a type is given.
  // Tests use both forms: ttyUSB1 has no type and is still listed, ttyS3 has type 0 and is not.
  void MapPort(const std::string& name, std::optional<int> type = std::nullopt) {
    fs::create_directories(m_sources.ttyClass / name / "device");
    if (type) Write(m_sources.ttyClass / name / "type", std::to_string(*type) + "\n");
  }
  // With a terminal the name is a link to a device that opens as one; without, it is an ordinary
  // file that exists but fails that test.
  void Device(const std::string& name, const Terminal* terminal) {
    if (terminal)
      fs::create_symlink(terminal->Name(), m_sources.devices / name);
    else
      Write(m_sources.devices / name, "not a terminal");
  }
  // Returns the bare names in the order the list hands them out. Enumerating again must neither
  // add names nor lose any, so the count is compared with what the first pass returned.
  std::vector<std::string> Ports() {
    SerialPortList list(m_sources);
    EXPECT_EQ(list.Enumerate(), 0);
    std::vector<std::string> names;
    for (const char16_t* name = list.Next(); name; name = list.Next())
      names.push_back(fs::path(CString(name).ToUtf8()).filename().string());
    // A second enumeration only starts the names again.
    EXPECT_EQ(list.Enumerate(), 0);
    EXPECT_EQ(list.Count(), names.size());
    return names;
  }
  fs::path m_root;
  SerialSources m_sources;
};

TEST_F(SerialPorts, TheDeviceListing) {
  Terminal usb, acm, first;
  MapPort("ttyUSB1");  // listed by the kernel; busy, so it does not open as a terminal here
  Device("ttyUSB1", nullptr);
  MapPort("ttyS0", 4);
  Device("ttyS0", &first);
  MapPort("ttyS3", 0);  // no UART: a phantom
  Device("ttyS3", nullptr);
  Device("ttyACM0", &acm);     // not in the map, opens as a terminal
  Device("ttyUSB12", &usb);    // two digits qualify
  Device("ttyUSBX", nullptr);  // no digit: not a port
  Device("sda", nullptr);
  // The names come back sorted, not in the order in which the test made them.
  EXPECT_EQ(Ports(), (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyUSB1", "ttyUSB12"}));
}

TEST_F(SerialPorts, WithoutAListingTheFirstPortsAreProbed) {
  Terminal first, sixth;
  Device("ttyS0", &first);
  Device("ttyS3", nullptr);  // present, not a terminal: the probe goes on below the fifth
  Device("ttyS6", &sixth);   // beyond the first missing port above the fourth
  FaultInjectingFileOps faults;
  // The fault is tied to the order of the listings: the first is let through and the second fails.
  // Another folder listing placed before the device folder's would move the fault to the wrong
  // call.
  faults.FailNth(FileOps::Call::kListFolder, 2, EACCES);  // the map reads, the device listing fails
  ScopedFileOps use(faults);
  // ttyS6 is a working terminal and still missing from the result, which shows that the probe
  // ended before it.
  EXPECT_EQ(Ports(), (std::vector<std::string>{"ttyS0"}));
}

TEST_F(SerialPorts, NoPorts) {
  EXPECT_EQ(Ports(), std::vector<std::string>());
  // Asking for a name before any enumeration gives null as well.
  EXPECT_EQ(SerialPortList(m_sources).Next(), nullptr);
}

TEST(MultiStrings, AppendAndContains) {
  MultiString list;
  AppendMultiString(list, u"/dev/ttyS0", 10);
  AppendMultiString(list, u"/dev/ttyUSB0", 12);
  EXPECT_EQ(list.Count(), 2u);
  // The list holds each text with its zero and one more zero at the end: 10 + 1 + 12 + 1 + 1 = 25.
  // The length is written out because a plain literal would stop at the first zero.
  EXPECT_EQ(list.Data(), std::u16string(u"/dev/ttyS0\0/dev/ttyUSB0\0\0", 25));
  // Case does not matter in the search, and the count limits how many strings are looked at: with
  // 1 the second string is not reached, with 0 nothing is found.
  EXPECT_TRUE(MultiStringContains(u"/DEV/TTYusb0", 2, list.Data().c_str()));
  EXPECT_FALSE(MultiStringContains(u"/dev/ttyUSB0", 1, list.Data().c_str()));
  EXPECT_FALSE(MultiStringContains(u"/dev/ttyS0", 0, list.Data().c_str()));
}

class DriveSpaceSection : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = marvek::testing::MakeTempSubdir("drives");
    // The table mixes wanted mounts with those the list must drop: /proc, the loop-mounted image,
    // and /home, which has the same device number 8:1 as the root. The \040 is the table's octal
    // form of a space and must come back as one in the report.
    Write(m_root / "mountinfo",
          "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
          "23 22 8:17 / /media/card rw - vfat /dev/sdb1 rw\n"
          "24 22 8:33 / /media/empty rw - vfat /dev/sdc1 rw\n"
          "25 22 0:40 / /mnt/net rw shared:5 - nfs4 server:/export rw\n"
          "26 22 0:41 / /run rw - tmpfs tmpfs rw\n"
          "27 22 0:5 / /proc rw - proc proc rw\n"
          "28 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
          "29 22 8:1 /home /home rw - ext4 /dev/sda1 rw\n"
          "30 22 0:42 / /mnt/dead rw - cifs //dead/share rw\n"
          "31 22 8:49 / /mnt/bad\\040space rw - ext4 /dev/sdd1 rw\n"
          "32 22 7:0 / /snap/core rw - squashfs /dev/loop0 ro\n");
    // A size of 0 makes sdc a card reader without a card.
    for (const auto& [disk, removable, size] :
         std::initializer_list<std::tuple<const char*, int, int>>{{"sda", 0, 100}, {"sdb", 1, 100}, {"sdc", 1, 0}, {"sdd", 0, 100}}) {
      Write(m_root / "block" / disk / "removable", std::to_string(removable) + "\n");
      Write(m_root / "block" / disk / "size", std::to_string(size) + "\n");
    }
    // Just sdb gets a folder for its partition; sdc1 is still recognised as removable without one,
    // as the last test shows.
    fs::create_directories(m_root / "block" / "sdb" / "sdb1");
    m_sources.mountTable = m_root / "mountinfo";
    m_sources.blockClass = m_root / "block";
    // The dead server's query outlives the test: its state is shared with it.
    m_sources.spaceQuery = [dead = m_dead](const fs::path& point, DiskSpace& space) {
      // The query announces that it was asked and then blocks until the test is torn down, like a
      // server that does not answer.
      if (point == "/mnt/dead") {
        dead->asked = true;
        while (!dead->released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
      }
      if (point == "/mnt/bad space") return false;
      // The free space is given in bytes: 2048 << 10 is printed as 2048 Kb.
      space.freeForUser = (point == "/" ? 2048ull : 4096ull) << 10;
      return true;
    };
  }
  // Lets the stuck query end; without this its thread would go on polling.
  void TearDown() override { m_dead->released = true; }
  CString Run(ReportKind kind) {
    CReportWorker worker(kind);
    worker.SetDriveSources(m_sources);
    return worker.DriveSpace();
  }
  fs::path m_root;
  DriveSources m_sources;
  // The query and the test read and write these flags from different threads, hence the atomics.
  struct DeadServer {
    std::atomic<bool> asked{false};
    std::atomic<bool> released{false};
  };
  std::shared_ptr<DeadServer> m_dead = std::make_shared<DeadServer>();
};

// The standard report has no lines for the network mounts or the memory file system, so the dead
// server does not hold it up. A drive whose query fails keeps its place with a failure line.
TEST_F(DriveSpaceSection, StandardReport) {
  EXPECT_EQ(Run(ReportKind::kStandard), u"\r\nAvailable space on drive / = 2048 Kb\r\n"
                                        u"Available space on drive /media/card = 4096 Kb\r\n"
                                        u"Failed to find available space on drive /mnt/bad space\r\n\r\n");
}

TEST_F(DriveSpaceSection, DetailedReportWithAServerThatNeverAnswers) {
  // The test clock is put in place before the thread starts, so that the wait for the server runs
  // on it. The section runs on its own thread because this one has to move the time: it steps 1000
  // ms whenever a timed wait is pending, until the section is done.
  TestClock clock;
  ScopedClock use(clock);
  CString text;
  std::atomic<bool> done{false};
  std::thread run([&] {
    text = Run(ReportKind::kDetailed);
    done = true;
  });
  // Time moves only while a query is waited for: the dead server's five seconds pass by hand.
  while (!done)
    if (m_dead->asked && clock.WaitForTimedWaiters(1, 20)) clock.Advance(1000);
  // The text is a plain string written by the other thread, so it is read after the join.
  run.join();
  EXPECT_EQ(text, u"\r\nAvailable space on drive / = 2048 Kb\r\n"
                  u"Available space on drive /media/card = 4096 Kb\r\n"
                  u"Available space on drive /mnt/net = 4096 Kb\r\n"
                  u"Available space on drive /run = 4096 Kb\r\n"
                  u"Failed to find available space on drive /mnt/dead\r\n"
                  u"Failed to find available space on drive /mnt/bad space\r\n\r\n");
}

TEST_F(DriveSpaceSection, EachDeviceOnceAndItsKind) {
  DriveList list;
  // The bit 1 << kind asks for that kind of drive. The CD kind is asked for too, yet /media/cd is
  // not among the expected drives, and neither is the card without media.
  ASSERT_EQ(list.Build(0x8000007Cu | (1u << kDriveCdRom), m_sources), 0);
  std::vector<std::pair<std::string, DriveKind>> drives;
  for (const DriveEntry& e : list.Entries()) drives.emplace_back(CString(e.DisplayText().c_str()).ToUtf8(), e.Kind());
  const std::vector<std::pair<std::string, DriveKind>> expected = {
      {"/", kDriveFixed},           {"/media/card", kDriveRemovable}, {"/mnt/net", kDriveRemote},
      {"/run", kDriveRam},          {"/mnt/dead", kDriveRemote},      {"/mnt/bad space", kDriveFixed}};
  EXPECT_EQ(drives, expected);
  // Without the media check the card without media is listed too.
  ASSERT_EQ(list.Build(1u << kDriveRemovable, m_sources), 0);
  // Building again replaces the earlier entries. The order is that of the mount table, so entry 1
  // is /media/empty, and a result other than 0 from CheckMedia reports its missing medium.
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_NE(list.Entries()[1].CheckMedia(m_sources), 0);
}

}  // namespace
}  // namespace marvek::healthlog
