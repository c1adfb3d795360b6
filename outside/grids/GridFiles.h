#pragma once
// The grid component's files (formats in README.md): the name a geoid grid file holds, the
// ASCII node lists the generators import, and the projection grids (".pjg") and shift grids
// (".sgf") they write and open.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComBase.h"

namespace marvek::grids {

// The name a grid file holds after its identification: S_OK with the name, kAsciiNotFound when
// the file cannot be read, kBadAsciiFormat when its header is not a grid file's, E_FAIL when it
// holds no name.
HRESULT ReadGridName(const std::filesystem::path& path, std::string& name);
// The same over the bytes of a header (at least the name's end).
HRESULT GridNameOfHeader(std::string_view header, std::string& name);

// What a projection or shift grid tells of itself.
struct GridSummary {
  std::string description;
  bool southPositive = false;
  bool westPositive = false;
  bool hasValues = false;
  double values[4] = {0, 0, 0, 0};  // south, north, west, east
};

// An imported node list: two values a node, rows from the south, each from the west.
struct NodeGrid {
  double south = 0, north = 0, west = 0, east = 0;
  double rowSpacing = 0, columnSpacing = 0;
  int rows = 0, columns = 0;
  bool southPositive = false, westPositive = false;
  std::vector<double> first, second;
};

enum class GridKind { kProjection, kShift };

// Parses an ASCII node list; S_OK or kBadAsciiFormat. A projection grid's positions are
// latitudes and longitudes in degrees, a shift grid's north and east in metres.
HRESULT ParseAsciiGrid(std::string_view text, GridKind kind, NodeGrid& grid);

// Reads and parses an ASCII node list file: S_OK, kAsciiNotFound or kBadAsciiFormat (also for a
// file of a gigabyte or more).
HRESULT ImportAsciiGrid(const std::filesystem::path& path, GridKind kind, NodeGrid& grid);

// A grid file of one value a node (the first or the second), in degrees or in metres.
std::string EncodeValueGrid(const NodeGrid& grid, bool second, bool metres);

// The ".pjg" file of a projection grid, and its summary read back (false when it is not one).
std::string EncodeProjectionGrid(const NodeGrid& grid, std::string_view description);
bool DecodeProjectionGrid(std::string_view bytes, GridSummary& summary);

// The ".sgf" list of a shift grid named `base`: its two grid files' names, then the summary.
std::string ShiftGridNorthFile(std::string_view base);
std::string ShiftGridEastFile(std::string_view base);
std::string EncodeShiftGridList(std::string_view base, const NodeGrid& grid, std::string_view description);
// Reads a ".sgf" and checks that both grids it names are grid files beside it.
bool ReadShiftGrid(const std::filesystem::path& path, GridSummary& summary);

// A grid name the generators create: 1 to 8 letters, digits, "_" or "-".
bool IsGridName(std::u16string_view name);

}  // namespace marvek::grids
