// The grid component's files: grid names, ASCII node lists, ".pjg" and ".sgf" files.

#include "outside/grids/GridFiles.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "csys/geodetic/lib/GridFile.h"
#include "outside/grids/GridInterfaces.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace marvek::grids {

namespace {

constexpr char kProjectionMagic[16] = "PROJECTION GRID";  // 15 characters and the terminator
constexpr std::size_t kDescriptionBytes = 32;
// Magic at 0 (16 bytes), description at 16 (32), flags at 48, four limits at 56, and the byte
// sizes of the two embedded grids at 88 and 96, which ends at 104. The encoder and decoder below
// both use these offsets.
constexpr std::size_t kProjectionHeader = 104;
// Limits rows times columns, not each axis alone. At this size each of a grid's two value arrays
// takes 128 MiB.
constexpr int kMaxNodes = 16 * 1024 * 1024;
constexpr std::int64_t kMaxAsciiBytes = std::int64_t{1} << 30;
constexpr std::int64_t kMaxListBytes = 64 * 1024;

template <typename T>
void Put(std::string& out, std::size_t at, T value) {
  // The field is as wide as T, so callers name the type where a bare literal would give the wrong
  // width: Put<int16_t> writes 2 bytes, a plain 1 would write 4. The string must already reach
  // past at + sizeof(T), since nothing is grown or checked here.
  std::memcpy(&out[at], &value, sizeof value);  // little-endian machines only, as the library's files
}

template <typename T>
T Get(std::string_view in, std::size_t at) {
  // Copied out because a field in the bytes need not be aligned for T. The caller has to check the
  // length first.
  T value;
  std::memcpy(&value, in.data() + at, sizeof value);
  return value;
}

bool HasIdentification(std::string_view header) {
  // The size is tested before the comparison, so a header cut short by a small file is refused
  // rather than read past its end.
  return header.size() >= static_cast<std::size_t>(kGridHeaderSize) &&
         std::memcmp(header.data() + kGridIdentificationOffset, kGridIdentification, sizeof kGridIdentification) == 0;
}

// Reads at most `limit` bytes of a file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileStart(const std::filesystem::path& path, std::int64_t limit) {
  File file;
  if (!file.Open(path, File::kRead)) return std::nullopt;
  // The buffer starts at the full limit and shrinks to what was read. A file shorter than the
  // limit is no error here; callers must check the length they get.
  std::string out(static_cast<std::size_t>(limit), '\0');
  std::size_t got = 0;
  if (!file.Read(out.data(), out.size(), got)) return std::nullopt;
  out.resize(got);
  return out;
}

// Taking '\r' as a blank lets files with CRLF line ends parse like the others. The result is a
// view into the caller's text, as are the words from Words, so that text must outlive them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < line.size();) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    // Runs of blanks give no empty words, and a line that is not blank gives at least one, which
    // is why the parsers may use w[0] after skipping empty lines.
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

bool Number(std::string_view word, double& value) {
  // from_chars takes no leading plus, so it is removed first. It does take "inf" and "nan", which
  // the finite test below refuses, and the end test refuses trailing text such as "12x".
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Nodes along one axis from `low` to `high`; 0 when the spacing does not divide the span.
int NodesAlong(double low, double high, double spacing) {
  // Written as negated comparisons so that a NaN is refused too.
  if (!(spacing > 0) || !(high > low)) return 0;
  const double steps = (high - low) / spacing;
  const double whole = std::round(steps);
  // The tolerance is in steps and absorbs the rounding of decimal spacings. From 40 to 41 at 0.25
  // there are 4 steps, so 5 nodes; at 0.3 there are 3.33 steps, so the result is 0. The upper
  // bound also keeps the cast to int in range.
  if (std::fabs(steps - whole) > 1e-6 || whole < 1 || whole >= kMaxNodes) return 0;
  return static_cast<int>(whole) + 1;
}

std::string Formatted(double value) {
  char text[32];
  // 17 significant digits bring the same double back when read again; 0.1 is written as
  // 0.10000000000000001. The longest such text has 24 characters, so 32 bytes suffice.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

HRESULT GridNameOfHeader(std::string_view header, std::string& name) {
  // The name is set only on success: a header without the identification gives kBadAsciiFormat,
  // one with an empty name E_FAIL.
  if (!HasIdentification(header)) return kBadAsciiFormat;
  std::string found;
  for (int i = kGridNameOffset; i < kGridNameOffset + kGridNameLength; ++i) {
    const auto c = static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
    // The first byte outside printable ASCII ends the name, be it a terminator or padding. The
    // unsigned type puts bytes from 0x80 above the range instead of making them negative.
    if (c < 0x20 || c > 0x7E) break;
    found.push_back(static_cast<char>(c));
  }
  if (found.empty()) return E_FAIL;
  name = std::move(found);
  return S_OK;
}

HRESULT ReadGridName(const std::filesystem::path& path, std::string& name) {
  // A file that opens but is shorter than a header passes this step and is then refused as
  // kBadAsciiFormat, not as kAsciiNotFound.
  const std::optional<std::string> header = ReadFileStart(path, kGridHeaderSize);
  if (!header) return kAsciiNotFound;
  return GridNameOfHeader(*header, name);
}

// Works in two phases. Keyword lines come in any order up to NODES, which fixes the size of the
// grid; after it each line that is not blank or a comment must be a node of four numbers. The
// result is built in a local grid, so the caller's is untouched on failure.
HRESULT ParseAsciiGrid(std::string_view text, GridKind kind, NodeGrid& grid) {
  NodeGrid g;
  // NaN marks a limit not given yet. Number accepts finite values only, so no input can look like
  // a missing one.
  double limits[4] = {NAN, NAN, NAN, NAN};  // south, north, west, east
  static constexpr std::string_view kLimitWords[4] = {"SOUTH", "NORTH", "WEST", "EAST"};
  bool nodes = false;
  std::size_t node = 0;
  // The last line may lack its line end: end is then the text's size and at passes it, which stops
  // the loop. Text ending in a line end gives one more, empty line, which is skipped.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> w = Words(line);
    if (nodes) {
      double v[4];
      // A node too many is refused here, before it could be stored past the arrays; too few are
      // found after the loop.
      if (w.size() != 4 || node >= g.first.size()) return kBadAsciiFormat;
      for (int k = 0; k < 4; ++k)
        if (!Number(w[static_cast<std::size_t>(k)], v[k])) return kBadAsciiFormat;
      // Nodes run west to east within a row, rows from south to north. With 3 columns, node 7 is
      // row 2, column 1.
      const int row = static_cast<int>(node / static_cast<std::size_t>(g.columns));
      const int column = static_cast<int>(node % static_cast<std::size_t>(g.columns));
      // The place is computed from the row and column rather than by adding up spacings, so
      // rounding does not grow along the grid. The tolerance scales with the spacing: 2.5e-7 for a
      // spacing of 0.25.
      if (std::fabs(v[0] - (g.south + row * g.rowSpacing)) > 1e-6 * g.rowSpacing ||
          std::fabs(v[1] - (g.west + column * g.columnSpacing)) > 1e-6 * g.columnSpacing)
        return kBadAsciiFormat;
      g.first[node] = v[2];
      g.second[node] = v[3];
      ++node;
      continue;
    }
    bool known = false;
    for (int k = 0; k < 4; ++k)
      if (SameWord(w[0], kLimitWords[k])) {
        // A limit given twice keeps its last value.
        if (w.size() != 2 || !Number(w[1], limits[k])) return kBadAsciiFormat;
        known = true;
      }
    if (known) continue;
    if (SameWord(w[0], "SPACING")) {
      // Row spacing (south to north) comes first, then column spacing.
      if (w.size() != 3 || !Number(w[1], g.rowSpacing) || !Number(w[2], g.columnSpacing)) return kBadAsciiFormat;
    } else if (SameWord(w[0], "SOUTHPOSITIVE") || SameWord(w[0], "WESTPOSITIVE")) {
      if (w.size() != 2 || (w[1] != "0" && w[1] != "1")) return kBadAsciiFormat;
      (SameWord(w[0], "SOUTHPOSITIVE") ? g.southPositive : g.westPositive) = w[1] == "1";
    } else if (SameWord(w[0], "NODES") && w.size() == 1) {
      // All four limits must stand before NODES, as must the spacing and flags, because any later
      // line is read as a node.
      for (double limit : limits)
        if (std::isnan(limit)) return kBadAsciiFormat;
      g.south = limits[0];
      g.north = limits[1];
      g.west = limits[2];
      g.east = limits[3];
      // Longitudes may go to 360 either way, so a grid across 180 can be given as 170 to 190 with
      // west still below east.
      if (kind == GridKind::kProjection &&
          (g.south < -90 || g.north > 90 || g.west < -360 || g.east > 360))
        return kBadAsciiFormat;
      g.rows = NodesAlong(g.south, g.north, g.rowSpacing);
      g.columns = NodesAlong(g.west, g.east, g.columnSpacing);
      // The product is taken in 64 bits: each count can reach 2^24 and the product 2^48, too much
      // for an int.
      if (g.rows < 2 || g.columns < 2 || static_cast<std::int64_t>(g.rows) * g.columns > kMaxNodes)
        return kBadAsciiFormat;
      g.first.assign(static_cast<std::size_t>(g.rows) * static_cast<std::size_t>(g.columns), 0.0);
      g.second = g.first;
      nodes = true;
    } else {
      return kBadAsciiFormat;
    }
  }
  if (!nodes || node != g.first.size()) return kBadAsciiFormat;
  grid = std::move(g);
  return S_OK;
}

HRESULT ImportAsciiGrid(const std::filesystem::path& path, GridKind kind, NodeGrid& grid) {
  File file;
  if (!file.Open(path, File::kRead)) return kAsciiNotFound;
  const std::int64_t size = file.Size();
  if (size < 0) return kAsciiNotFound;
  // Tested before the buffer is allocated. A file too large counts as badly formed, while one that
  // cannot be opened, sized or read in full counts as not found.
  if (size >= kMaxAsciiBytes) return kBadAsciiFormat;
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!file.ReadExactly(text.data(), text.size())) return kAsciiNotFound;
  return ParseAsciiGrid(text, kind, grid);
}

// Gives a complete grid file for one of the two value sets: the header, then the doubles in the
// order of the nodes. The header fields must stay at these offsets; the six doubles fill 48 to 95,
// the counts 96 to 103 and the next four doubles 104 to 135.
std::string EncodeValueGrid(const NodeGrid& g, bool second, bool metres) {
  std::string out(static_cast<std::size_t>(kGridHeaderSize), '\0');
  Put<int16_t>(out, 0, 1);
  std::memcpy(&out[kGridIdentificationOffset], kGridIdentification, sizeof kGridIdentification);
  const double doubles[] = {g.south, g.north, g.west, g.east, g.rowSpacing, g.columnSpacing};
  for (int i = 0; i < 6; ++i) Put(out, 48 + 8 * static_cast<std::size_t>(i), doubles[i]);
  Put<int32_t>(out, 96, g.rows);
  Put<int32_t>(out, 100, g.columns);
  const double more[] = {0.0, 0.0, -9999.0, 1.0};  // poles, null value, divisor
  for (int i = 0; i < 4; ++i) Put(out, 104 + 8 * static_cast<std::size_t>(i), more[i]);
  Put<int16_t>(out, 136, 2);
  out[138] = static_cast<char>(metres ? kGridRawCoordinates : 0);
  out[140] = 0x02;  // bilinear
  out[141] = 0x10;  // 8-byte reals
  out[142] = 0x01;  // first row southernmost
  const std::vector<double>& values = second ? g.second : g.first;
  // Taken before the resize, this is the end of the header, where the values begin.
  const std::size_t at = out.size();
  out.resize(at + values.size() * sizeof(double));
  std::memcpy(&out[at], values.data(), values.size() * sizeof(double));
  return out;
}

std::string EncodeProjectionGrid(const NodeGrid& g, std::string_view description) {
  std::string out(kProjectionHeader, '\0');
  std::memcpy(&out[0], kProjectionMagic, sizeof kProjectionMagic);
  // A longer description is cut at 32 bytes and then has no terminator; a shorter one is followed
  // by the zeros the header was filled with.
  std::memcpy(&out[16], description.data(), std::min(description.size(), kDescriptionBytes));
  // Bit 0 is south positive, bit 1 west positive, so both together give 3.
  out[48] = static_cast<char>((g.southPositive ? 1 : 0) | (g.westPositive ? 2 : 0));
  const double values[] = {g.south, g.north, g.west, g.east};
  for (int i = 0; i < 4; ++i) Put(out, 56 + 8 * static_cast<std::size_t>(i), values[i]);
  const std::string north = EncodeValueGrid(g, false, false);
  const std::string east = EncodeValueGrid(g, true, false);
  // The sizes are what lets the decoder split the two grids, which follow each other without a
  // separator.
  Put<uint64_t>(out, 88, north.size());
  Put<uint64_t>(out, 96, east.size());
  return out + north + east;
}

bool DecodeProjectionGrid(std::string_view bytes, GridSummary& summary) {
  if (bytes.size() < kProjectionHeader || std::memcmp(bytes.data(), kProjectionMagic, sizeof kProjectionMagic) != 0)
    return false;
  // These reads rely on the length test above.
  const uint64_t north = Get<uint64_t>(bytes, 88), east = Get<uint64_t>(bytes, 96);
  const uint64_t left = bytes.size() - kProjectionHeader;
  // Testing north first keeps the unsigned subtraction from wrapping, and avoids a sum that could
  // overflow. The sizes must use up the file exactly: with 1000 bytes left and north 600, east has
  // to be 400.
  if (north > left || east != left - north) return false;
  if (!HasIdentification(bytes.substr(kProjectionHeader, north)) ||
      !HasIdentification(bytes.substr(kProjectionHeader + north, east)))
    return false;
  GridSummary s;
  const std::string_view description = bytes.substr(16, kDescriptionBytes);
  // With no zero among the 32 bytes, find gives npos and the whole field is the description.
  s.description = std::string(description.substr(0, description.find('\0')));
  const auto flags = static_cast<unsigned char>(bytes[48]);
  s.southPositive = flags & 1;
  s.westPositive = flags & 2;
  for (int i = 0; i < 4; ++i) s.values[i] = Get<double>(bytes, 56 + 8 * static_cast<std::size_t>(i));
  s.hasValues = true;
  summary = std::move(s);
  return true;
}

std::string ShiftGridNorthFile(std::string_view base) { return std::string(base) + "_n.grd"; }
std::string ShiftGridEastFile(std::string_view base) { return std::string(base) + "_e.grd"; }

std::string EncodeShiftGridList(std::string_view base, const NodeGrid& g, std::string_view description) {
  // The two file names must come first, because ReadShiftGrid takes the first two lines that are
  // not blank as names, whatever they say.
  std::string out = ShiftGridNorthFile(base) + "\n" + ShiftGridEastFile(base) + "\n";
  out += "DESCRIPTION " + std::string(description.substr(0, std::min(description.size(), kDescriptionBytes))) + "\n";
  out += std::string("FLAGS ") + (g.southPositive ? "1" : "0") + " " + (g.westPositive ? "1" : "0") + "\n";
  // South, north, west, east: the reader stores the values by position in this order.
  out += "VALUES " + Formatted(g.south) + " " + Formatted(g.north) + " " + Formatted(g.west) + " " +
         Formatted(g.east) + "\n";
  return out;
}

bool ReadShiftGrid(const std::filesystem::path& path, GridSummary& summary) {
  // Only the first 64 KiB count; anything after that is not seen.
  const std::optional<std::string> text = ReadFileStart(path, kMaxListBytes);
  if (!text) return false;
  GridSummary s;
  int named = 0;
  for (std::size_t at = 0; at < text->size();) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    const std::string_view line = Trim(std::string_view(*text).substr(at, end - at));
    at = end + 1;
    if (line.empty()) continue;
    // Both grids must exist and carry the identification, or the whole list is refused. Names are
    // looked up from the list's own folder, not the working directory.
    if (named < 2) {
      // A grid named by the list: a grid file beside it.
      const std::optional<std::filesystem::path> grid = ResolveNoCase(path.parent_path() / std::string(line));
      if (!grid) return false;
      const std::optional<std::string> header = ReadFileStart(*grid, kGridHeaderSize);
      if (!header || !HasIdentification(*header)) return false;
      ++named;
      continue;
    }
    const std::vector<std::string_view> w = Words(line);
    // Keywords are matched in capitals only, unlike those of the ASCII node lists. Lines with
    // another keyword or the wrong number of words are passed over.
    if (w[0] == "DESCRIPTION") {
      s.description = std::string(Trim(line.substr(w[0].size())));
    } else if (w[0] == "FLAGS" && w.size() == 3) {
      s.southPositive = w[1] == "1";
      s.westPositive = w[2] == "1";
    } else if (w[0] == "VALUES" && w.size() == 5) {
      s.hasValues = true;
      // The first bad number clears hasValues and stops further parsing, but the list is still
      // accepted, so values may be used only when hasValues is set.
      for (int i = 0; i < 4; ++i) s.hasValues = s.hasValues && Number(w[static_cast<std::size_t>(i) + 1], s.values[i]);
    }
  }
  if (named < 2) return false;
  summary = std::move(s);
  return true;
}

bool IsGridName(std::u16string_view name) {
  // The limit of 8 counts UTF-16 units, which equal characters here because the loop admits ASCII
  // only. Dots, blanks and path separators are refused, so a name can hold neither an extension
  // nor a folder.
  if (name.empty() || name.size() > 8) return false;
  for (char16_t c : name)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'))
      return false;
  return true;
}

}  // namespace marvek::grids
