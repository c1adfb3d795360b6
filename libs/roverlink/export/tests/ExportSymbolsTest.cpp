// The shared library lets out exactly the names of its exported interface: the rtk functions and
// the flat CFRtk functions, and the build's version entry; nothing of the library's insides.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TestSupport.h"

namespace {

// Exact exported spellings. A change to the interface has to be made here and in the count that
// the first test checks, so a name dropped or doubled by accident shows up.
const std::set<std::string> kRtkNames = {
    "rtkAreGlonassSvsEnabled", "rtkChangeElevationMask", "rtkCheckReceiverConnectedBTPortsForRadio",
    "rtkCheckValidDescription", "rtkCheckValidSiteId", "rtkCleanupDLL", "rtkCloseConnection",
    "rtkConnectToBtDevice", "rtkConnectToNtripServer", "rtkConnectToPhone", "rtkConnectToRadio",
    "rtkConnectToReceiver", "rtkCorvaneGetBaseInfoFromRover", "rtkCorvaneGetSoftPanelImage",
    "rtkCorvaneHasInternalRadio", "rtkCorvaneRadioCanTransmit", "rtkCorvaneSendSoftPanelButtonPress",
    "rtkCreateBtConnection", "rtkCreateComConnection", "rtkCreateConnection", "rtkCreateTcpIpConnection",
    "rtkDialPhone", "rtkDisableSv", "rtkDoesReceiverSupportOption", "rtkEnableAllSv", "rtkEnableArvelo",
    "rtkEnableBTOnController", "rtkEnableGlonassSvs", "rtkEnableSv", "rtkEnableWAAS",
    "rtkEndNonRadioConnection", "rtkEndSurvey", "rtkFindAntennaFromName", "rtkForceCloseCom",
    "rtkGetAntennaParameters", "rtkGetArveloEngineStatus", "rtkGetArveloLastKnownPosition", "rtkGetArveloSv",
    "rtkGetAutoBaseFlag", "rtkGetBasePositionFromRoverNoUI", "rtkGetBaseStationInfo", "rtkGetComSettings",
    "rtkGetConnectionSettings", "rtkGetConnectionStatus", "rtkGetCorrectionsType",
    "rtkGetCorvaneRadioVersion", "rtkGetCurrentRadioBaseMode", "rtkGetCurrentRadioChannel",
    "rtkGetCurrentRadioNetworkNumber", "rtkGetDeviceConnection", "rtkGetFirstReceiverConnection",
    "rtkGetInternalRadio", "rtkGetLastConnectionError", "rtkGetLastError", "rtkGetMemoryUsed",
    "rtkGetMultipleBaseList", "rtkGetNextReceiverConnection", "rtkGetNtripSettings", "rtkGetNtripStreamCount",
    "rtkGetNtripStreamInfo", "rtkGetNtripStreamName", "rtkNtripCredentialsSendable", "rtkGetNumBrands", "rtkGetNumModels",
    "rtkGetPhoneSettings", "rtkGetPhoneStatus", "rtkGetPositionDataRate", "rtkGetRadioBaseModes",
    "rtkGetRadioChannels", "rtkGetRadioInfo", "rtkGetReceiverInfo", "rtkGetReceiverMode",
    "rtkGetReceiverModel", "rtkGetRoverIncomingCorrectionStream", "rtkGetRtkRtcmAge", "rtkGetSpecifiedBase",
    "rtkGetWAASMode", "rtkGetZorlLinkQualityThreshold", "rtkGetZorlNtripCasterPort",
    "rtkGetZorlNtripStreamCount", "rtkGetZorlNtripStreamName", "rtkGetZorlRSSI", "rtkGetZorlStatus",
    "rtkHangUpPhone", "rtkHasGGAGGK", "rtkHasVersion3Firmware", "rtkInitializeDLL",
    "rtkInitializeNonRadioConnection", "rtkIsArveloEnabled", "rtkIsAsyncUpdateRunning",
    "rtkIsBTEnabledOnController", "rtkIsBTSupportedByController", "rtkIsConnectionOfType",
    "rtkIsManualEntryMode", "rtkIsPhoneConnected", "rtkIsPhoneInCommandMode", "rtkIsRTCMDGPS",
    "rtkIsReceivingNMEAData", "rtkIsStreamingCorrections", "rtkIsUsingGGK", "rtkIsUsingNMEA",
    "rtkIsWAASEnabled", "rtkNoStaticCMROutputEnabled", "rtkOpenConnection", "rtkPauseDataStream",
    "rtkPauseStatusThread", "rtkPowerOffReceiver", "rtkProcessDLLIdle", "rtkProcessDLLMessage",
    "rtkReceiverConnectToBtDevice", "rtkReceiverGetAutoPosForBase", "rtkReceiverHasNewBaseInfo",
    "rtkReceiverScanForBtDevices", "rtkReceiverSetBaseMode", "rtkReceiverSetRoverMode",
    "rtkRestartRoverRtkEngine", "rtkRestoreReceiverOutputRate", "rtkResumeDataStream",
    "rtkResumeStatusThread", "rtkReturnGpsPosition", "rtkReturnReceiverStatus", "rtkReturnSatInfo",
    "rtkScanForBluetoothDevices", "rtkSetArveloAutoSeeding", "rtkSetArveloDatumOffset",
    "rtkSetArveloDynamicSeeding", "rtkSetArveloSeedingPosition", "rtkSetAutoBaseFlag",
    "rtkSetBaseOutgoingCorrectionStream", "rtkSetBrenlowRadioMode", "rtkSetBrenlowSensitivity",
    "rtkSetCorrectionsType", "rtkSetCurrentRadioBaseMode", "rtkSetCurrentRadioChannel",
    "rtkSetCurrentRadioNetworkNumber", "rtkSetElevationMask", "rtkSetMessageCallback", "rtkSetNtripCaster", "rtkSetNtripSettings",
    "rtkSetPhoneSettings", "rtkSetPhoneToAutoAnswer", "rtkSetPhoneToCommandMode", "rtkSetPhoneToOnlineMode",
    "rtkSetRTCMDGPSRover", "rtkSetRadioMode", "rtkSetReceiverAntenna", "rtkSetReceiverMotion",
    "rtkSetReceiverOutputTo1Hz", "rtkSetReceiverPrecisionThresholds", "rtkSetReceiverRadioPortBaudRate",
    "rtkSetRoverAntenna", "rtkSetRoverIncomingCorrectionStream", "rtkSetShouldBeRoving", "rtkStartArveloWDRP",
    "rtkStartAsyncUpdate", "rtkStartNtripClient", "rtkStartPPP", "rtkStartRovingMode", "rtkStartStaticMode",
    "rtkStartSurvey", "rtkStopAsyncUpdate", "rtkStopNtripClient", "rtkStopPPP", "rtkSupportsArvelo",
    "rtkSupportsDGPSInput", "rtkSupportsGlonass", "rtkSupportsRTCMInput", "rtkSupportsRtkBaseMode",
    "rtkSupportsWAAS", "rtkTrackingGlonass", "rtkTurnOffCMRInputOnAllPorts", "rtkTurnOffOutputOnAllPorts",
    "rtkTurnOffRTCMInputOnAllPorts", "rtkUnUseObject", "rtkUseObject",
};

// Not a mirror of the set above: some entries have no rtk twin, such as the Item functions, and
// some are spelled differently, such as CFRtkUnUseObjects beside rtkUnUseObject. Each is therefore
// written out rather than derived from the other set.
const std::set<std::string> kFlatNames = {
    "CFRtkCheckReceiverConnectedBTPortsForRadio", "CFRtkCleanupDLL", "CFRtkCloseConnection",
    "CFRtkConnectToNtripServer", "CFRtkConnectToPhone", "CFRtkConnectToRadio", "CFRtkConnectToReceiver",
    "CFRtkCorvaneGetBaseInfoFromRover", "CFRtkCorvaneGetReceiverModel", "CFRtkCorvaneHasInternalRadio",
    "CFRtkCorvaneRadioCanTransmit", "CFRtkCreateComConnection", "CFRtkDialPhone",
    "CFRtkDoesReceiverSupportOption", "CFRtkEnableBTOnController", "CFRtkEnableGlonassSvs",
    "CFRtkEndNonRadioConnection", "CFRtkGetAntennaParameters", "CFRtkGetBasePosFromRover",
    "CFRtkGetConnectionStatus", "CFRtkGetCorrectionsType", "CFRtkGetCorvaneRadioVersion",
    "CFRtkGetCurrentRadioBaseMode", "CFRtkGetCurrentRadioChannel", "CFRtkGetCurrentRadioNetworkNumber",
    "CFRtkGetDeviceConnection", "CFRtkGetLastConnectionError", "CFRtkGetLastReceiverError",
    "CFRtkGetMultipleBaseList", "CFRtkGetMultipleBaseListItem", "CFRtkGetNtripSettings",
    "CFRtkGetNtripStreamCount", "CFRtkGetNtripStreamName", "CFRtkGetPhoneSettings", "CFRtkGetPhoneStatus",
    "CFRtkGetRadioBaseModeInfo", "CFRtkGetRadioBaseModesCount", "CFRtkGetRadioChannelCount",
    "CFRtkGetRadioChannelInfo", "CFRtkGetRadioInfo", "CFRtkGetReceiverInfo", "CFRtkGetReceiverMode",
    "CFRtkGetRoverIncomingCorrectionStream", "CFRtkGetRtcmAge", "CFRtkInitializeDLL",
    "CFRtkInitializeNonRadioConnection", "CFRtkIsAsyncUpdateRunning", "CFRtkIsBTEnabledOnController",
    "CFRtkIsBTSupportedByController", "CFRtkIsPhoneConnected", "CFRtkIsPhoneInCommandMode", "CFRtkIsRTCMDGPS",
    "CFRtkIsStreamCorrections", "CFRtkOpenConnection", "CFRtkPauseDataStream", "CFRtkPowerOffReceiver",
    "CFRtkReceiverConnectToBtDevice", "CFRtkReceiverGetAutoPosForBase", "CFRtkReceiverHasNewBaseInfo",
    "CFRtkReceiverScanForBtDevices", "CFRtkReceiverScanForBtDevicesItem", "CFRtkReceiverSetBase",
    "CFRtkReceiverSetRover", "CFRtkResumeDataStream", "CFRtkReturnGpsPosition", "CFRtkReturnReceiverStatus",
    "CFRtkReturnSatInfo", "CFRtkReturnSatInfoItem", "CFRtkScanForBluetoothDevices",
    "CFRtkScanForBluetoothDevicesItem", "CFRtkSetBaseOutgoingCorrectionStream", "CFRtkSetBrenlowRadioMode",
    "CFRtkSetBrenlowSensitivity", "CFRtkSetCorrectionsType", "CFRtkSetCurrentRadioBaseMode",
    "CFRtkSetCurrentRadioChannel", "CFRtkSetCurrentRadioNetworkNumber", "CFRtkSetNtripSettings",
    "CFRtkSetPhoneSettings", "CFRtkSetPhoneToAutoAnswer", "CFRtkSetPhoneToCommandMode",
    "CFRtkSetReceiverRadioPortBaudRate", "CFRtkSetRoverIncomingCorrectionStream", "CFRtkSetShouldBeRoving",
    "CFRtkStartAsyncUpdate", "CFRtkStopAsyncUpdate", "CFRtkSupportsGlonass", "CFRtkTurnOffCMRInputOnAllPorts",
    "CFRtkTurnOffOutputOnAllPorts", "CFRtkTurnOffRTCMInputOnAllPorts", "CFRtkUnUseObjects", "CFRtkUseObject",
};

// The names of the library's dynamic symbol table that nm lists with `options`, one a line after
// the address and type columns.
std::vector<std::string> DynamicSymbols(const std::string& library, const std::string& options) {
  std::vector<std::string> names;
  int status = -1;
  // With -p nm keeps the order of the symbol table instead of sorting by name. Two listings of one
  // library, plain and demangled, then match line by line. The options stay outside the quotes so
  // that several of them reach nm as separate words.
  std::istringstream lines(marvek::testing::RunCommand("nm -D -p " + options + " '" + library + "'", status));
  // A failed run gives the same empty list as a library without matching symbols. Tests that
  // expect an empty result must first make sure that nm can read the file.
  if (status != 0) return names;
  for (std::string line; std::getline(lines, line);) {
    // For "0000000000001139 T rtkUseObject" the name starts at 16 + 1 + 1 + 1 = 19. Undefined
    // symbols have blanks in place of the address, so the offset holds for them too. Lines too
    // short to hold a name are dropped.
    if (line.size() > 19) names.push_back(line.substr(19));  // 16 address digits, blank, type, blank
  }
  return names;
}

std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  // The set serves lookups by name; it loses the table's order, so code that pairs listings uses
  // DynamicSymbols directly.
  const std::vector<std::string> names = DynamicSymbols(library, "--defined-only");
  return std::set<std::string>(names.begin(), names.end());
}

// A demangled C++ name that lives in the global namespace (a function, or the type information
// of a class): a host program's function or class of the same name would take its place, or be
// taken by it. Names of the compiler's and the standard library's own are left out, and so is the
// type information of a function type ("typeinfo for void* (void*, int)", which the undefined
// behaviour checks of indirect calls emit): a type, every copy of which is the same.
bool IsGlobalCppName(std::string name) {
  for (const char* prefix : {"typeinfo name for ", "typeinfo for "}) {
    if (name.rfind(prefix, 0) == 0) {
      name = name.substr(std::strlen(prefix));
      // This test belongs inside the typeinfo branch: an ordinary function such as "Foo(int)" also
      // has a parenthesis and must go on to the checks below. "typeinfo for Foo" becomes "Foo" and
      // is reported as global.
      if (name.find('(') != std::string::npos) return false;
    }
  }
  // What follows these prefixes is the class or variable that owns the symbol, and that name
  // decides. "guard variable for Foo()::x" becomes "Foo()::x" and is later cut to "Foo", so a
  // local static of a global function counts as a global name.
  for (const char* prefix : {"vtable for ", "VTT for ", "construction vtable for ", "guard variable for "}) {
    if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
  }
  // A template function's deduced return type comes first ("decltype (...) std::operator<=>...").
  if (name.rfind("decltype (", 0) == 0) {
    // Counts parentheses to find the one that closes the decltype, since the expression may hold
    // pairs of its own. In "decltype (a(b)) std::f(int)" the depth goes 1, 2, 1, 0, and the scan
    // stops at the second closing one.
    std::size_t depth = 0, at = std::strlen("decltype ");
    for (; at < name.size(); ++at) {
      if (name[at] == '(') ++depth;
      if (name[at] == ')' && --depth == 0) break;
    }
    // Skips the closing parenthesis and the blank after it. If nothing follows, the name becomes
    // empty and is rejected below.
    name = at + 1 < name.size() ? name.substr(at + 2) : std::string();
  }
  // Parameters go before the search for "::", otherwise a namespace in a parameter type would hide
  // a global function: "Foo(std::string const&)" must be judged as "Foo". A name without a
  // parenthesis stays whole, because find then returns npos.
  name = name.substr(0, name.find('('));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || name.find("::") != std::string::npos) return false;
  // The allocation operators are global by the language's own rules and cannot be moved into a
  // namespace. The prefix match covers the array forms as well.
  if (name.rfind("operator new", 0) == 0 || name.rfind("operator delete", 0) == 0) return false;
  // Type information of a fundamental type, such as "typeinfo for int", has been cut to the bare
  // type name by now and would otherwise pass as a global class.
  static const std::set<std::string> kBuiltIn = {"void", "bool", "char", "char16_t", "char32_t", "wchar_t",
                                                 "short", "int", "long", "long long", "unsigned char",
                                                 "unsigned short", "unsigned int", "unsigned long",
                                                 "unsigned long long", "float", "double", "long double"};
  return kBuiltIn.count(name) == 0;
}

// The C++ names of the library's symbols (`options` of nm) that are in the global namespace.
std::vector<std::string> GlobalCppNames(const std::string& library, const std::string& options) {
  std::vector<std::string> global;
  // The mangled spelling is needed to tell C++ from C. Demangling leaves a C export such as
  // rtkUseObject unchanged, and with no "::" in it that name would look like a global C++ one.
  const std::vector<std::string> mangled = DynamicSymbols(library, options);
  const std::vector<std::string> demangled = DynamicSymbols(library, options + " --demangle");
  // The lists are paired by index, so a difference in length would put names beside the wrong
  // partners. This is an EXPECT because a fatal assertion cannot be used in a function that
  // returns a value; the loop stops at the shorter list.
  EXPECT_EQ(mangled.size(), demangled.size()) << library;
  for (std::size_t i = 0; i < mangled.size() && i < demangled.size(); ++i) {
    // C++ symbols start with "_Z" in the Itanium mangling: "_Z3Foov" demangles to "Foo()" and is
    // reported, while a name without that prefix is passed over.
    if (mangled[i].rfind("_Z", 0) == 0 && IsGlobalCppName(demangled[i])) global.push_back(demangled[i]);
  }
  return global;
}

TEST(RoverlinkExports, TheSharedLibraryExportsTheInterfaceAndNothingElse) {
  ASSERT_EQ(kRtkNames.size(), 175u);
  ASSERT_EQ(kFlatNames.size(), 92u);
  std::set<std::string> expected = kRtkNames;
  expected.insert(kFlatNames.begin(), kFlatNames.end());
  // 175 + 92 = 267 holds only if no name stands in both sets, since the merged set would drop a
  // double.
  ASSERT_EQ(expected.size(), 267u);
  // Added after the count because it belongs to neither family of functions; the library is thus
  // expected to define 268 names.
  expected.insert("MarvekFileVersion");
  const std::set<std::string> exported = DefinedDynamicSymbols(ROVERLINK_LIBRARY_PATH);
  // Stops here when the listing failed, rather than reporting every expected name as missing.
  ASSERT_FALSE(exported.empty()) << "nm could not read " << ROVERLINK_LIBRARY_PATH;
  // The two loops check opposite directions, first for names that are missing and then for names
  // too many. Going name by name makes a failure list the offenders instead of printing two whole
  // sets.
  for (const std::string& name : expected) EXPECT_EQ(exported.count(name), 1u) << "missing: " << name;
  for (const std::string& name : exported) EXPECT_EQ(expected.count(name), 1u) << "exported beyond the interface: " << name;
}

// The library, and the platform libraries it uses, neither define nor use a C++ name of the global
// namespace: the platform's names (GetTickCount, CString, ...) carry their own namespace, so a host
// program that defines GetTickCount itself changes nothing inside them.
TEST(RoverlinkExports, NoLibraryNameCanBeTakenByAHostsOwnFunction) {
  // Undefined names are looked up by the loader when the library is loaded, and a host's
  // definition of the same name can be found first. Defined names carry the opposite risk, of
  // standing in for the host's or being replaced by it, so both tables have to be free of them.
  EXPECT_EQ(GlobalCppNames(ROVERLINK_LIBRARY_PATH, "--undefined-only"), std::vector<std::string>());
  EXPECT_EQ(GlobalCppNames(ROVERLINK_LIBRARY_PATH, "--defined-only"), std::vector<std::string>());
  for (const char* library : {PLATFORM_CORE_LIBRARY_PATH, PLATFORM_UI_LIBRARY_PATH}) {
    // Needed before the next check, which expects an empty list and would also pass if nm had
    // failed.
    ASSERT_FALSE(DefinedDynamicSymbols(library).empty()) << "nm could not read " << library;
    EXPECT_EQ(GlobalCppNames(library, "--defined-only"), std::vector<std::string>()) << library;
  }
}

// The run paths of the library and of the programs are relative to their own folder ($ORIGIN):
// the build folder they were made in is named nowhere.
TEST(RoverlinkExports, RunPathsAreRelativeToTheBinary) {
  // The link /proc/self/exe leads to the running test program, which stands for the programs built
  // along with the library.
  for (const std::string& file : {std::string(ROVERLINK_LIBRARY_PATH), std::string(PLATFORM_UI_LIBRARY_PATH),
                                 std::filesystem::read_symlink("/proc/self/exe").string()}) {
    int status = -1;
    std::istringstream lines(marvek::testing::RunCommand("readelf -d '" + file + "'", status));
    ASSERT_EQ(status, 0) << file;
    int paths = 0;
    for (std::string line; std::getline(lines, line);) {
      // Either tag may appear, depending on how the linker was told to write the run path, and the
      // loader honours both; other entries of the dynamic section are skipped.
      if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
      ++paths;
      // readelf prints the path list in square brackets. In "x [$ORIGIN]" the brackets are at 2
      // and 10, so 10 - 2 - 1 = 7 characters are taken from position 3, which gives "$ORIGIN".
      const std::string list = line.substr(line.find('[') + 1, line.rfind(']') - line.find('[') - 1);
      std::istringstream entries(list);
      // A run path may hold several folders separated by colons, and one absolute folder among
      // them is enough to fail. An empty entry between two colons fails as well, because the
      // prefix is not found in it.
      for (std::string entry; std::getline(entries, entry, ':');)
        EXPECT_EQ(entry.rfind("$ORIGIN", 0), 0u) << file << ": " << entry;
    }
    // Without this a binary with no run path would pass, as the checks above would have had
    // nothing to look at.
    EXPECT_GT(paths, 0) << file;  // each of them finds the platform libraries beside it
  }
}

}  // namespace
