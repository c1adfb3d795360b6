// The dedicated rows of the shared components section, each over a fixture hive and tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ComObject.h"
#include "platform/com/tests/support/TestServer.h"
#include "platform/testing/TestSupport.h"
#include "tools/healthlog/ComponentChecker.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/ReportCatalogue.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/tests/ComponentFixture.h"
#include "tools/healthlog/tests/RecordingProgress.h"

namespace marvek::healthlog {
namespace {

namespace fs = std::filesystem;
using testing::RecordingProgress;

// Fills a fixture registry hive and a folder tree under m_root, runs one row of CComponentChecker
// and compares its text with an expected one, in whole or by a passage that must occur in it. The
// second constructor argument picks the detailed report (true), which also shows registry entries
// that are in order, or the standard one (false). Expected texts are built with the checker's own
// helpers and tables, such as FormatGuid, DescribeAccess and kLandSurveyDrivers, so they follow
// changes there. Hive values and files stay in place between the steps of a test, so the order of
// steps matters. A RecordingProgress built with a number cancels at that item.
class ComponentRows : public testing::ComponentFixture {};

// ---- shell extensions ----

constexpr char16_t kSheetKey[] =
    u"Corvane.DataCollectorFile.1\\ShellEx\\PropertySheetHandlers\\{8E0B7A34-2C51-4D6F-9A13-5B7C0D2E4F61}";
// Holds the same handler GUID as kSheetKey, but under the file class that the default value of
// ".DC" is expected to name.
constexpr char16_t kFileClassKey[] = u"dcfile\\ShellEx\\PropertySheetHandlers\\{8E0B7A34-2C51-4D6F-9A13-5B7C0D2E4F61}";

TEST_F(ComponentRows, ShellExtensionsNotInstalled) {
  RecordingProgress progress;
  CComponentChecker checker(progress, true);
  EXPECT_EQ(checker.CheckPropertySheetExtension(), u"DC File Shell Extension\r\n is not installed\r\n\r\n");
  EXPECT_EQ(checker.CheckContextMenuExtension(), u"W7Z File Shell Extension\r\n is not installed\r\n\r\n");
}

TEST_F(ComponentRows, PropertySheetExtensionInPlaceAndWithAnotherFileClass) {
  CLSID clsid{};
  // Install takes a binary CLSID while the expected text needs the written form, so the table's
  // text is parsed here and used unchanged below.
  CLSIDFromString(kPropertySheetExtension.clsid, &clsid);
  const CString library = Versioned("shell/libdcshell.so");
  Install(kPropertySheetExtension.progId, clsid, library);
  MakeClassesKey(kSheetKey);
  MakeClassesKey(kFileClassKey);
  // Links the extension to the class whose handler key was just made. "dcfile" is the one value
  // that the row accepts.
  SetClassesDefault(u".DC", u"dcfile");
  // The "ProgID = CLSID" line belongs to the detailed report only, so the standard expectation
  // further down starts from VersionLine alone.
  const CString server = VersionLine(library) + u" Corvane.DataCollectorFile.1 = " + kPropertySheetExtension.clsid + u"\r\n";

  RecordingProgress progress;
  CComponentChecker detailed(progress, true);
  EXPECT_EQ(detailed.CheckPropertySheetExtension(),
            u"DC File Shell Extension\r\n" + server + u" [HKCR\\" + kSheetKey + u"] exists\r\n" +
                u" [HKCR\\.DC]\r\n  \"@\" = \"dcfile\"\r\n [HKCR\\" + kFileClassKey + u"] exists\r\n\r\n");

  // ".DC" names another class: the mismatch between the two handler keys.
  SetClassesDefault(u".DC", u"otherfile");
  // The standard report says nothing of keys that exist, so the mismatch is all that follows the
  // version line. The value name is shown as empty because the class is stored in the key's
  // default value.
  CComponentChecker standard(progress, false);
  EXPECT_EQ(standard.CheckPropertySheetExtension(),
            u"DC File Shell Extension\r\n" + VersionLine(library) +
                u" ERROR: Registry value is not as expected\r\n Key = \".DC\"\r\n Value Name = \"\"\r\n"
                u"  Expected: \"dcfile\"\r\n  Found: \"otherfile\"\r\n\r\n");
}

TEST_F(ComponentRows, ContextMenuExtensionCancelledDuringTheServerCheck) {
  CLSID clsid{};
  CLSIDFromString(kContextMenuExtension.clsid, &clsid);
  // The server is fully installed, so the missing version line in the expected text can come only
  // from the cancellation and not from a failed lookup.
  Install(kContextMenuExtension.progId, clsid, Versioned("shell/libw7z.so"));
  // The server check returns nothing once cancelled; the handler keys are still checked (both
  // missing here), as the result left before the check is no failure.
  RecordingProgress progress(1);
  CComponentChecker checker(progress, false);
  const CString key1 = u"Corvane.W7ZFileContextMenu.1\\ContextMenuHandlers\\" + CString(kContextMenuExtension.clsid);
  const CString key2 = u".W7Z\\ShellEx\\ContextMenuHandlers\\" + CString(kContextMenuExtension.clsid);
  // The title is followed directly by the two key results. A line about the server between them
  // would mean that text from the cancelled check had leaked into the report.
  EXPECT_EQ(checker.CheckContextMenuExtension(), u"W7Z File Shell Extension\r\n" + CheckClassesRootKey(key1, false) +
                                                     CheckClassesRootKey(key2, false) + u"\r\n");
  EXPECT_TRUE(checker.Cancelled());
  // The expectation above takes its text from the same function as the checker, so it would also
  // hold if that function returned nothing. This line proves that a missing key really gives an
  // error text.
  EXPECT_NE(CheckClassesRootKey(key1, false).Find(u"ERROR"), -1);
}

// ---- coordinate-system components ----

constexpr char16_t kSelectionBlocks[] =
    u"Coordinate System Selection Dialogs (KDV v2.x)\r\n is not installed\r\n\r\n"
    u"Coordinate System Selection Dialogs (KDV v2.4 and later)\r\n is not installed\r\n\r\n";

TEST_F(ComponentRows, CoordinateSystemsWithoutTheEditor) {
  RecordingProgress progress;
  CComponentChecker checker(progress, false);
  // The folder is defined but the editor is not registered. The report must stop at "is not
  // installed" and not go on to the database or GeoData lines.
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Share", u"CurrentGeoDataDirectory", u"/nowhere");
  EXPECT_EQ(checker.CheckCoordinateSystemComponents(),
            CString(kSelectionBlocks) + u"Kartdb Manager (v2.x)\r\n is not installed\r\n\r\n");
}

TEST_F(ComponentRows, CoordinateSystemsDatabaseAndGeoData) {
  const CString editor = Versioned("Kartdb/KartdbEdit");
  // Registered under LocalServer32, as the editor is a program of its own and not a library loaded
  // into the caller.
  Install(u"Corvane.KARTDBEditor.2", Clsid(1), editor, u"LocalServer32");
  const CString editorBlock = u"Kartdb Manager (v2.x)\r\n" + VersionLine(editor);

  // Neither value under either root.
  RecordingProgress progress;
  EXPECT_EQ(CComponentChecker(progress, false).CheckCoordinateSystemComponents(),
            kSelectionBlocks + editorBlock +
                u" Current Coordinate System Database is not defined\r\n GeoData file location is not defined\r\n\r\n");

  // The folder alone: the database is its current.csd; the detailed report lists its files.
  const fs::path geodata = m_root / "GeoData";
  testing::WriteFixtureFile(geodata / "current.csd", 3000);
  testing::WriteFixtureFile(geodata / "world.ggf", 12);
  // Lies one folder deeper than the other two files and must not show up, since the detailed table
  // covers just the files directly in the GeoData folder.
  testing::WriteFixtureFile(geodata / "sub" / "hidden.ggf", 5);
  const CString folder(geodata.string());
  // The value is set for the current user alone, which is enough for the row to find the folder.
  SetText(HKEY_CURRENT_USER, u"Software\\Corvane\\Share", u"CurrentGeoDataDirectory", folder.GetString());
  const CString database = folder + u"/current.csd";
  // The last two arguments of DescribeAccess select the long form and the folder form. The folder
  // is passed with a closing slash, while its location line is printed without one.
  const CString lines = u" Current Coordinate System Database = " + database + u"\r\n" +
                        DescribeAccess(database, true, false) + u" GeoData file location = " + folder + u"\r\n" +
                        DescribeAccess(folder + u"/", true, true);
  CString rows = u"  File                  Date (DD/MM/YYYY)    Size        Allowed Access\r\n";
  // The rows are expected in name order. Class template deduction turns each name into a plain
  // pointer, so both pairs have one type although the names differ in length, and the braced list
  // needs that.
  for (const auto& [name, size] : {std::pair{u"current.csd", 3000}, std::pair{u"world.ggf", 12}}) {
    CString row;
    // The name is padded to 20 characters, the date to 18 and the size to 10, each followed by two
    // spaces. A size of 12 therefore takes up 12 characters in all before the access text starts.
    row.Format(u"  %-20s  %-18s  %-10d  ", name, testing::kFixtureDate, size);
    rows += row + DescribeAccess(folder + u"/" + name, false, false) + u"\r\n";
  }
  EXPECT_EQ(CComponentChecker(progress, false).CheckCoordinateSystemComponents(),
            kSelectionBlocks + editorBlock + lines + u"\r\n");
  // Only the detailed report names the ProgID and its class, and it does so between the version
  // line and the database lines.
  const CString editorLine = u" Corvane.KARTDBEditor.2 = " + FormatGuid(Clsid(1)) + u"\r\n";
  EXPECT_EQ(CComponentChecker(progress, true).CheckCoordinateSystemComponents(),
            kSelectionBlocks + editorBlock + editorLine + lines + rows + u"\r\n");
}

// ---- the data-exchange program ----

constexpr char16_t kSurveyTitle[] = u"Ferrant (Survey) (v1.x)\r\n";
// No test here registers the GIS selection component, so this block closes the program's part of
// each expected text that has a survey block.
constexpr char16_t kNoGis[] = u"Ferrant (GIS) (v1.x)\r\n is not installed\r\n";
constexpr char16_t kAppPaths[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ferrapp.exe";
// Its "Survey Selection" value must hold the CLSID under which the survey component's ProgID is
// registered. The tests below set it to match or to differ.
constexpr char16_t kSelectionKey[] = u"Software\\Corvane\\Ferrant\\Selection";

TEST_F(ComponentRows, DataExchangeProgramDeleted) {
  // The App Paths entry names a file that is never created. On its own such an entry still counts
  // as not installed.
  SetText(HKEY_LOCAL_MACHINE, kAppPaths, u"", (m_root / "Ferrant" / "Ferrapp.exe").u16string());
  const CString program((m_root / "Ferrant" / "Ferrapp.exe").string());
  RecordingProgress progress;
  EXPECT_EQ(CComponentChecker(progress, false).CheckDataExchangeProgram(), u"Ferrant\r\n is not installed\r\n\r\n");

  const CString component = Versioned("Ferrant/libselect.so");
  // A registered selection component changes the verdict: the same missing program is now reported
  // as "cannot find", with its path, and the component rows follow.
  Install(u"Corvane.Ferrant.SurveySelect", Clsid(2), component);
  SetText(HKEY_LOCAL_MACHINE, kSelectionKey, u"Survey Selection", FormatGuid(Clsid(2)).GetString());
  EXPECT_EQ(CComponentChecker(progress, false).CheckDataExchangeProgram(),
            u"Ferrant\r\n cannot find \"" + program + u"\"\r\n" + kSurveyTitle + VersionLine(component) + kNoGis +
                u"\r\n");
}

TEST_F(ComponentRows, DataExchangeProgramInstalled) {
  const CString program = Versioned("Ferrant/Ferrapp.exe");
  // Placed beside the program. The "Path" value set below names a different folder, yet the
  // library's line is still expected, so the library is looked for next to the program file and
  // not under "Path".
  const CString library = Versioned("Ferrant/Ferrtext.dll");
  const CString component = Versioned("Ferrant/libselect.so");
  SetText(HKEY_LOCAL_MACHINE, kAppPaths, u"", program.GetString());
  SetText(HKEY_LOCAL_MACHINE, kAppPaths, u"Path", u"/opt/Ferrant");
  Install(u"Corvane.Ferrant.SurveySelect", Clsid(2), component);
  SetText(HKEY_LOCAL_MACHINE, kSelectionKey, u"Survey Selection", FormatGuid(Clsid(2)).GetString());
  // The title and the program's version line start the report in both forms. The App Path line, if
  // there is one, comes right after them.
  const CString head = u"Ferrant\r\n" + VersionLine(program);
  const CString survey = kSurveyTitle + VersionLine(component);

  // Standard: no App Path line, and a matching registration adds nothing.
  RecordingProgress progress;
  EXPECT_EQ(CComponentChecker(progress, false).CheckDataExchangeProgram(),
            head + VersionLine(library) + survey + kNoGis + u"\r\n");
  // The detailed form adds three things to the same data: the App Path line, the ProgID with its
  // class, and the selection key with its value.
  EXPECT_EQ(CComponentChecker(progress, true).CheckDataExchangeProgram(),
            head + u" App Path = \"/opt/Ferrant\"\r\n" + VersionLine(library) + survey +
                u" Corvane.Ferrant.SurveySelect = " + FormatGuid(Clsid(2)) + u"\r\n [HKLM\\" + kSelectionKey +
                u"]\r\n  \"Survey Selection\" = \"" + FormatGuid(Clsid(2)) + u"\"\r\n" + kNoGis + u"\r\n");

  // The selection value names another component's class.
  SetText(HKEY_LOCAL_MACHINE, kSelectionKey, u"Survey Selection", FormatGuid(Clsid(3)).GetString());
  // "Expected" is the class registered for the ProgID, Clsid(2), and "Found" is what the selection
  // value holds, Clsid(3). The error appears in the standard report too.
  EXPECT_EQ(CComponentChecker(progress, false).CheckDataExchangeProgram(),
            head + VersionLine(library) + survey + u" ERROR: Registry value is not as expected\r\n Key = \"" +
                kSelectionKey + u"\"\r\n Value Name = \"Survey Selection\"\r\n  Expected: \"" + FormatGuid(Clsid(2)) +
                u"\"\r\n  Found: \"" + FormatGuid(Clsid(3)) + u"\"\r\n" + kNoGis + u"\r\n");

  // A bare file name (found in the current folder): no resource library line.
  SetText(HKEY_LOCAL_MACHINE, kSelectionKey, u"Survey Selection", FormatGuid(Clsid(2)).GetString());
  fs::remove(fs::path(library.ToUtf8()));
  SetText(HKEY_LOCAL_MACHINE, kAppPaths, u"", u"Ferrapp.exe");
  // The current folder belongs to the whole process. It is changed for this one call and put back
  // before the comparison, so that later tests do not start inside the fixture tree.
  const fs::path before = fs::current_path();
  fs::current_path(m_root / "Ferrant");
  const CString bare = CComponentChecker(progress, false).CheckDataExchangeProgram();
  fs::current_path(before);
  EXPECT_EQ(bare, u"Ferrant\r\n" + VersionLine(u"Ferrapp.exe") + u" Invalid File Path: \"Ferrapp.exe\"\r\n" + survey +
                      kNoGis + u"\r\n");
}

// ---- the device manager ----

constexpr char16_t kProduct[] = u"Corvane.DeviceManager";
// Each value under this key is named after a device type and holds the CLSID of its driver as
// text. InstallRow writes it that way.
const CString kTypes = CString(kProduct) + u"\\DeviceTypes";

CString RowTitle(const char16_t* generation, const char16_t* description) {
  return CString(u"Corvane Device Manager ") + generation + u" (" + description + u")\r\n";
}
// The title must already end with a line end, as RowTitle's does, because the text added here
// begins a new line.
CString NotInstalled(const CString& title) { return title + u" is not installed\r\n"; }

// The device manager's text after its server block when none of its drivers is installed.
CString NoDrivers() {
  // The order is that of the report: three first-generation rows, the second-generation selection
  // row, then the land-survey and GIS groups under their headings. A blank line closes each part.
  CString text = NotInstalled(RowTitle(u"v1.x", kXModemDescription)) +
                 NotInstalled(RowTitle(u"v1.x", kControllerDescription)) +
                 NotInstalled(RowTitle(u"v1.x", kSelectionDescription)) + u"\r\n" +
                 NotInstalled(RowTitle(u"v2.x", kSelectionDescription)) + u"\r\n  Land Survey Devices\r\n";
  // Walks the checker's own table, so a driver row added there is expected here without a change
  // to this function.
  for (const DriverRow& row : kLandSurveyDrivers) text += NotInstalled(RowTitle(u"v2.x", row.description));
  text += u"\r\n  GIS Devices\r\n" + NotInstalled(RowTitle(u"v2.x", kGisLoggerDrivers.description));
  // These drivers are reported one by one with name and ProgID, and as "not registered" instead of
  // "not installed".
  for (const NamedDriver& d : kGisDirectoryDrivers)
    text += CString(d.name) + u" Device Driver\r\n " + d.progId + u"\r\n   is not registered\r\n";
  return text + NotInstalled(RowTitle(u"v2.x", kGisHandheldDrivers.description)) + u"\r\n";
}

TEST_F(ComponentRows, DeviceManagerMissingAndItsAppPath) {
  RecordingProgress progress;
  // Without the product's own server the report ends here: neither the driver rows nor the group
  // headings are written.
  EXPECT_EQ(CComponentChecker(progress, false).CheckDeviceManager(), u"Corvane Device Manager\r\n is not installed\r\n\r\n");

  const CString server = Versioned("DeviceManager/DeviceManager");
  // A second program with the same file name in another folder. It exists, so the App Path can be
  // resolved and differs from the registration by its location only.
  const CString copy = Versioned("Copy/DeviceManager");
  Install(kProduct, Clsid(10), server, u"LocalServer32");
  const CString head = u"Corvane Device Manager\r\n" + VersionLine(server);
  EXPECT_EQ(CComponentChecker(progress, false).CheckDeviceManager(),
            head + u" App Path is not defined (OK if v2.1 or earlier)\r\n\r\n" + NoDrivers());

  const CString appPaths = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\DeviceManager";
  SetText(HKEY_LOCAL_MACHINE, appPaths, u"", copy.GetString());
  SetText(HKEY_LOCAL_MACHINE, appPaths, u"Path", u"/opt/Copy");
  EXPECT_EQ(CComponentChecker(progress, false).CheckDeviceManager(),
            head + u" App Path does not match component registration\r\n  Expected: " + server + u"\r\n  Found: " +
                copy + u"\"\r\n App Path = \"/opt/Copy\"\r\n\r\n" + NoDrivers());

  // The entry now names a file that does not exist. The "Path" value from the step before is still
  // set, but its line is gone from the expected text, so a failed path lookup also ends the App
  // Path part.
  SetText(HKEY_LOCAL_MACHINE, appPaths, u"", u"/gone/DeviceManager");
  EXPECT_EQ(CComponentChecker(progress, false).CheckDeviceManager(),
            head + u" GetShortPathName failed for \"/gone/DeviceManager\"\r\n\r\n" + NoDrivers());
}

TEST_F(ComponentRows, TheFirstGenerationControllerTakesRowFourteensPlace) {
  Install(kProduct, Clsid(10), Versioned("DeviceManager/DeviceManager"), u"LocalServer32");
  const CString first = Versioned("Drivers/libcontroller.so");  // version 1.2
  // Both ProgIDs are served by the same file, so the version of that one file decides which
  // generation's row shows them.
  Install(kControllerDriver, Clsid(11), first);
  Install(u"Corvane.DeviceManager.ControllerB", Clsid(12), first);
  // Names the class that was registered for kControllerDriver, so the device type matches and the
  // detailed report shows the value without an error.
  SetClassesText(kTypes, kControllerDeviceType, FormatGuid(Clsid(11)).GetString());
  RecordingProgress progress;
  const CString text = CComponentChecker(progress, true).CheckDeviceManager();
  const CString v1 = RowTitle(u"v1.x", kControllerDescription) + VersionLine(first) + u" " + kControllerDriver +
                     u" = " + FormatGuid(Clsid(11)) + u"\r\n [HKCR\\" + kTypes + u"]\r\n  \"" +
                     kControllerDeviceType + u"\" = \"" + FormatGuid(Clsid(11)) + u"\"\r\n\r\n is not installed\r\n";
  // Searching for the block joined to the next title checks the order as well: the v1.x selection
  // row must follow at once, with nothing between.
  EXPECT_NE(text.Find(v1 + NotInstalled(RowTitle(u"v1.x", kSelectionDescription))), -1) << text.ToUtf8();
  // Although its drivers are registered, the v2.x row says "is not installed", because the v1.x
  // row has already shown them. The GIS heading right after it shows that this is the last
  // land-survey row.
  EXPECT_NE(text.Find(NotInstalled(RowTitle(u"v2.x", u"Field Controllers over XModem")) + u"\r\n  GIS Devices"), -1)
      << text.ToUtf8();

  // A controller driver of version 2 or more is the second generation's: row 14 shows it.
  const CString second = Copy(testing::kVersion210Library, "Drivers2/libcontroller.so");
  // Reuses the ProgIDs and CLSIDs from above, so the registrations now lead to the file of version
  // 2.10.7.0. The product and the device type stay as they were.
  Install(kControllerDriver, Clsid(11), second);
  Install(u"Corvane.DeviceManager.ControllerB", Clsid(12), second);
  const CString again = CComponentChecker(progress, false).CheckDeviceManager();
  EXPECT_NE(again.Find(NotInstalled(RowTitle(u"v1.x", kControllerDescription)) +
                       NotInstalled(RowTitle(u"v1.x", kSelectionDescription))),
            -1)
      << again.ToUtf8();
  // ControllerC is not installed in this test, so its ProgID is listed on its own line after the
  // version line of the file that serves the other two.
  EXPECT_NE(again.Find(RowTitle(u"v2.x", u"Field Controllers over XModem") +
                       FormatVersionLine(second, u"2.10.7.0", u"2.10.7.0") + u" Corvane.DeviceManager.ControllerC\r\n"),
            -1)
      << again.ToUtf8();
}

// A driver row installed whole: the drivers and their pages served by `file`, the device types.
void InstallRow(testing::ComponentFixture& f, const DriverRow& row, const CString& file, int clsidBase) {
  // The driver list ends with a null entry, and deviceTypes runs parallel to it by index. Drivers
  // take the CLSIDs from clsidBase up and pages those from clsidBase + 10, so a row may have at
  // most ten drivers before the two ranges meet.
  for (int i = 0; row.drivers[i]; ++i) {
    f.Install(row.drivers[i], testing::ComponentFixture::Clsid(clsidBase + i), file);
    f.SetClassesText(kTypes, row.deviceTypes[i],
              FormatGuid(testing::ComponentFixture::Clsid(clsidBase + i)).GetString());
  }
  // A row may have no property pages at all, so the list pointer is tested before its entries.
  // Otherwise this list ends with a null entry as well.
  for (int i = 0; row.properties && row.properties[i]; ++i)
    f.Install(row.properties[i], testing::ComponentFixture::Clsid(clsidBase + 10 + i), file);
}

TEST_F(ComponentRows, SupportLibrariesByDriverVersion) {
  Install(kProduct, Clsid(10), Versioned("DeviceManager/DeviceManager"), u"LocalServer32");
  const fs::path comms = m_root / "comms";
  fs::create_directories(comms);
  // The comms folder is the part after the ";". It exists but stays empty, so the report has to
  // name the library it looked for there, with its full path.
  SetText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ferrapp.Exe", u"Path",
          u"/opt/Ferrant;" + comms.u16string());
  const CString converterKey = CString(kDeviceManager.settingsKey) + kDeviceManager.converterKey;
  // The "conv" folder is never created. A converter looked for there is therefore reported as
  // missing, and the message shows which folder was chosen.
  SetText(HKEY_LOCAL_MACHINE, converterKey, u"Directory", (m_root / "conv").u16string());

  // One pass of the loop: the version of the GPS driver decides the comms library's name, and the
  // version of the station driver decides where the converter is looked for.
  struct Case {
    const char* gpsVersion;
    const char16_t* commsLibrary;
    const char* stationVersion;
    bool converterFromRegistry;
  };
  for (const Case& c : {Case{"1.0.0.17", u"libgpscomms.so", "2.3", true},
                        Case{"1.0.0.16", u"libgpscomms.so", "2.2.9", false},
                        Case{"1.0.0.100", u"libgpscomms2.so", "2.10", true}}) {
    SCOPED_TRACE(c.gpsVersion);
    const CString gps = NamedVersion(std::string("gps/libgpsb.so.") + c.gpsVersion);
    const CString station = NamedVersion(std::string("stations/libstationc.so.") + c.stationVersion);
    // Each pass registers the same ProgIDs and CLSIDs again with new files, so only the files of
    // the current pass are seen. The bases 20 and 40 keep the two rows' classes apart.
    InstallRow(*this, kLandSurveyDrivers[1], gps, 20);
    InstallRow(*this, kLandSurveyDrivers[7], station, 40);
    RecordingProgress progress;
    const CString text = CComponentChecker(progress, false).CheckDeviceManager();
    // The title of the following row is part of the searched text, which proves that the message
    // closes the block of the GPS row and does not stand under another driver.
    EXPECT_NE(text.Find(u" Cannot find file: \"" + CString(comms.string()) + u"/" + c.commsLibrary + u"\"\r\n" +
                        NotInstalled(RowTitle(u"v2.x", kLandSurveyDrivers[2].description))),
              -1)
        << text.ToUtf8();
    // An older station driver has its converter looked for in the driver's own folder. A newer one
    // uses the "Directory" value from the registry.
    const CString folder = c.converterFromRegistry ? CString((m_root / "conv").string()) + u"/"
                                                   : CString((m_root / "stations").string()) + u"/";
    EXPECT_NE(text.Find(u" Cannot find converter: \"" + folder + u"libcontrollerconv.so\"\r\n" +
                        NotInstalled(RowTitle(u"v2.x", kLandSurveyDrivers[8].description))),
              -1)
        << text.ToUtf8();
  }

  // A comms path without ";": the not-found line and no file check.
  SetText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ferrapp.Exe", u"Path",
          u"/opt/Ferrant");
  RecordingProgress progress;
  const CString text = CComponentChecker(progress, false).CheckDeviceManager();
  EXPECT_NE(text.Find(u" GPS Comms path from registry key: \"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
                      u"Paths\\Ferrapp.Exe\" not found\r\n" +
                      NotInstalled(RowTitle(u"v2.x", kLandSurveyDrivers[2].description))),
            -1)
      << text.ToUtf8();
  // The converter of the last pass is still missing, but its message reads "Cannot find
  // converter", so it does not disturb this check.
  EXPECT_EQ(text.Find(u"Cannot find file"), -1);
}

TEST_F(ComponentRows, DeviceManagerCancelledBetweenTheGroups) {
  Install(kProduct, Clsid(10), Versioned("DeviceManager/DeviceManager"), u"LocalServer32");
  Install(kLandSurveyDrivers[0].drivers[0], Clsid(20), Versioned("gps/libgpsa.so"));
  // The product's server is the first item shown, the first land-survey driver the second.
  RecordingProgress progress(2);
  CComponentChecker checker(progress, false);
  const CString text = checker.CheckDeviceManager();
  EXPECT_TRUE(checker.Cancelled());
  // The driver at which the cancellation came keeps its title but gets no version line. The later
  // rows are left out, while the GIS heading and the closing blank lines are still written.
  const CString tail = u"\r\n  Land Survey Devices\r\n" + RowTitle(u"v2.x", kLandSurveyDrivers[0].description) +
                       u"\r\n  GIS Devices\r\n\r\n";
  // Makes sure that the text is long enough for the comparison of its end below.
  ASSERT_GE(text.GetLength(), tail.GetLength());
  EXPECT_EQ(text.Right(tail.GetLength()), tail) << text.ToUtf8();
}

TEST_F(ComponentRows, EveryDedicatedRowOverAnEmptyHive) {
  SetText(HKEY_LOCAL_MACHINE, u"Software\\Corvane\\Share", u"SharedFilesLocation", (m_root / "common").u16string());
  RecordingProgress progress;
  // One checker serves three rows in turn, so nothing kept from one row may show up in the next.
  CComponentChecker checker(progress, true);
  EXPECT_EQ(checker.CheckDataExchangeProgram(), u"Ferrant\r\n is not installed\r\n\r\n");
  EXPECT_EQ(checker.CheckDeviceManager(), u"Corvane Device Manager\r\n is not installed\r\n\r\n");
  // Each of the four ProgIDs gives its own "is not installed" line, the detailed reason and a
  // blank line. One missing server does not stop the check of the next.
  EXPECT_EQ(checker.CheckPartnerComms(), CString(kPartnerCommsTitle) +
                                             u"\r\n is not installed\r\n Halvard.MachineLink.Session is not a valid "
                                             u"ProgId\r\n\r\n is not installed\r\n Halvard.MachineLink.Port is not a "
                                             u"valid ProgId\r\n\r\n is not installed\r\n Halvard.MachineLink.Transfer "
                                             u"is not a valid ProgId\r\n\r\n is not installed\r\n "
                                             u"Halvard.MachineLink.Monitor is not a valid ProgId\r\n\r\n");
}

}  // namespace
}  // namespace marvek::healthlog
