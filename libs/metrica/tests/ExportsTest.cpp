// The shared library exports the UNITS_ functions by their plain C names and its version entry,
// and nothing else.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the symbol surface of the built library from both sides. This list is the expected set:
// one test loads the library and looks up each name in it, the other reads the names that nm
// reports for the dynamic symbol table and accepts the UNITS_ prefix plus a single version entry.
// The size comparison at the end ties the two together, so adding or removing an export needs a
// matching edit here.
const char* const kExports[] = {
    // Callback records.
    "UNITS_SetAngularCallbacks", "UNITS_SetAreaCallbacks", "UNITS_SetAzimuthCallbacks",
    "UNITS_SetCoordinateCallbacks", "UNITS_SetHorizontalCallbacks", "UNITS_SetLinearCallbacks",
    "UNITS_SetPressureCallbacks", "UNITS_SetTemperatureCallbacks", "UNITS_SetVerticalCallbacks",
    "UNITS_SetVolumeCallbacks", "UNITS_GetAngularCallbacks", "UNITS_GetAreaCallbacks",
    "UNITS_GetHorizontalCallbacks", "UNITS_GetLinearCallbacks", "UNITS_GetPressureCallbacks",
    "UNITS_GetTemperatureCallbacks", "UNITS_GetVolumeCallbacks", "UNITS_SetFormatCallbacks",
    "UNITS_SetGeneralCallbacks", "UNITS_GetGeneralCallbacks", "UNITS_SetParseCallback", "UNITS_GetParseCallback",
    // User-defined units.
    "UNITS_SetUserAngularDefaults", "UNITS_SetUserAreaDefaults", "UNITS_SetUserAzimuthDefaults",
    "UNITS_SetUserHorizontalDefaults", "UNITS_SetUserLinearDefaults", "UNITS_SetUserPressureDefaults",
    "UNITS_SetUserTemperatureDefaults", "UNITS_SetUserVerticalDefaults", "UNITS_SetUserVolumeDefaults",
    // Generic entry points.
    "UNITS_FormatUnit", "UNITS_ParseUnit", "UNITS_GetDescription", "UNITS_GetAbbreviated",
    // Angles, horizontal angles, numbers.
    "UNITS_ConvertAngular", "UNITS_ToRadians", "UNITS_FromRadians", "UNITS_FormatAngular", "UNITS_FormatDouble",
    "UNITS_ConvertHorizontal", "UNITS_FormatHorizontal", "UNITS_FormatDMSAngle",
    // Areas, azimuths, vertical values, lengths, volumes and temperatures.
    "UNITS_ConvertArea", "UNITS_ToSquareMeters", "UNITS_FromSquareMeters", "UNITS_FormatArea",
    "UNITS_ConvertAzimuth", "UNITS_FormatAzimuth", "UNITS_ConvertVertical", "UNITS_ConvertVerticalwithDistance",
    "UNITS_FormatVertical", "UNITS_SetConversionFactor", "UNITS_GetConversionFactor", "UNITS_ConvertLinear",
    "UNITS_ToMeters", "UNITS_FromMeters", "UNITS_FormatLinear", "UNITS_ConvertVolume", "UNITS_ToCubicMeters",
    "UNITS_FromCubicMeters", "UNITS_FormatVolume", "UNITS_ConvertTemperature", "UNITS_ToCelcius",
    "UNITS_FromCelcius", "UNITS_FormatTemperature",
    // Plain-number and angle expressions.
    "UNITS_ParseDouble", "UNITS_ParseAngular", "UNITS_ParseHorizontal",
    // Azimuth and simple-quantity expressions, pressures.
    "UNITS_ParseAzimuth", "UNITS_ParseTemperature", "UNITS_ConvertPressure", "UNITS_ToPascals", "UNITS_FromPascals",
    "UNITS_FormatPressure", "UNITS_ParsePressure",
    // Length expressions.
    "UNITS_ParseLinear", "UNITS_GetConversionFromString",
    // Stations.
    "UNITS_FormatStation", "UNITS_ParseStation",
    // Vertical expressions.
    "UNITS_ParseVertical",
    // Coordinates.
    "UNITS_FormatCoordinate", "UNITS_ParseCoordinate",
    // Unit lists in the window system's combo and list boxes.
    "UNITS_FillComboBox", "UNITS_FillComboBoxEx", "UNITS_FillListBox", "UNITS_FillListBoxEx",
};

// Lets a unique_ptr own the dlopen handle. unique_ptr skips its deleter for a null pointer, so a
// failed load does not reach dlclose.
struct Closer {
  void operator()(void* handle) const { dlclose(handle); }
};

TEST(MetricaExports, EveryFunctionIsFoundByItsPlainName) {
  // RTLD_NOW resolves the undefined functions while loading, so an unresolved dependency shows up
  // here and not at some later call. RTLD_LOCAL keeps the symbols out of the lookup of other
  // libraries.
  std::unique_ptr<void, Closer> library(dlopen(METRICA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL));
  ASSERT_TRUE(library) << dlerror();
  for (const char* name : kExports) EXPECT_NE(dlsym(library.get(), name), nullptr) << name;
}

// The build's version entry, which every library of the set lets out.
constexpr char kVersionEntry[] = "MarvekFileVersion";

TEST(MetricaExports, NothingButUnitsFunctionsLeavesTheLibrary) {
  // -D reads the dynamic table, which is what a client links against, and --defined-only drops
  // imports such as C library functions, which would fail the prefix check below.
  std::string command = std::string("nm -D --defined-only ") + METRICA_LIBRARY_PATH;
  // A stream from popen has to be closed with pclose, which also waits for the child process.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::vector<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // nm prints address, type letter and name, so the name is what follows the last space: "0001 T
    // UNITS_ToMeters" gives UNITS_ToMeters.
    std::size_t space = text.rfind(' ');
    names.push_back(space == std::string::npos ? text : text.substr(space + 1));
  }
  // popen succeeds once the shell has started, even if nm itself cannot run, so that failure
  // appears here as an empty list.
  ASSERT_FALSE(names.empty());
  const auto entry = std::find(names.begin(), names.end(), kVersionEntry);
  EXPECT_NE(entry, names.end()) << "no version entry";
  // Taken out before the loop because it has no UNITS_ prefix and is not counted in kExports.
  if (entry != names.end()) names.erase(entry);
  for (const std::string& name : names) {
    // Searching backwards from position 0 can match at index 0 alone, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind("UNITS_", 0), 0u) << name;
    EXPECT_NE(name.rfind("_Z", 0), 0u) << "mangled: " << name;
  }
  EXPECT_EQ(names.size(), std::size(kExports));
}

}  // namespace
