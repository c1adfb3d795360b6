/*
 * Writes a triangulated surface as one binary image and reads such an image back. ComposeTinFile
 * measures the surface, chooses the field widths from that, fills in the header and appends the
 * four sections; WriteTinFile then puts the finished image on disk. CTinFile::Load works the other
 * way: it reads the whole file into a buffer, decodes the header, checks it and the hull, and only
 * then leaves the reader loaded. The record accessors compute addresses from the checked header,
 * so the header and the buffer must always change together.
 */
#include "app/geometry/surface/TinFile.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"

namespace {

// A float has 24 significant bits, so rounding to it shifts a value by at most about value / 2^24.
// With a tolerance of 0.00001 the limit is about 167.8: a half-extent of 150 fits 4 bytes, one of
// 200 takes 8.
constexpr double kWidthScale = 16777216.0;  // 2^24
constexpr std::size_t kAlignment = 8;

// Header offsets.
enum : std::size_t {
  kVersionAt = 0,
  kMinorAt = 1,
  kMagicAt = 2,
  kNameAt = 22,
  kFlagAt = 54,
  kUnitAt = 55,
  kFlag2At = 56,
  kCentreAt = 57,
  kMinAt = 73,
  kMaxAt = 89,
  kWidthsAt = 105,
  kVertexSectionAt = 109,
  kTriangleSectionAt = 119,
  kHullSectionAt = 129,
  kSeedSectionAt = 139,
};

// --- Writing ----------------------------------------------------------------------------------

class Composer {
 public:
  // The string is borrowed. Bytes and what builds on it append to the end, while Put and Section
  // overwrite fields that already exist.
  explicit Composer(std::string& out) : out_(out) {}

  void Bytes(const void* data, std::size_t n) { out_.append(static_cast<const char*>(data), n); }
  template <typename T>
  void Value(T value) {
    Bytes(&value, sizeof value);
  }
  void Real(double value, int width) {
    if (width == 4) {
      Value(static_cast<float>(value));
    } else {
      Value(value);
    }
  }
  // -1 becomes 0xFFFF in two bytes. It cannot be mistaken for an index, since IndexWidth allows
  // two bytes only up to 32767.
  void Index(int value, int width) {
    if (width == 2) {
      Value(static_cast<std::uint16_t>(value < 0 ? 0xFFFF : value));
    } else {
      Value(static_cast<std::int32_t>(value));
    }
  }
  // Counts from the start of the string, so offsets in the file are aligned: 149 bytes leave a
  // rest of 5 and get 3 zeros, giving 152.
  void Pad() {
    const std::size_t rest = out_.size() % kAlignment;
    if (rest != 0) out_.append(kAlignment - rest, '\0');
  }
  // The field must already lie within the string, as nothing grows here. memcpy is used because
  // header fields such as the centre at 57 are not aligned.
  template <typename T>
  void Put(std::size_t at, T value) {
    std::memcpy(out_.data() + at, &value, sizeof value);
  }
  // Records where a section begins, with its count and record size.
  void Section(std::size_t at, int count, int recordSize) {
    // The current end of the string becomes the section's offset, so this has to run after the
    // padding and before the section's first record.
    Put(at, static_cast<std::uint32_t>(out_.size()));
    Put(at + 4, static_cast<std::int32_t>(count));
    Put(at + 8, static_cast<std::uint16_t>(recordSize));
  }

 private:
  std::string& out_;
};

struct Plan {
  double first;
  double second;
};

// Limits, centre, vertices and seeds all pass through here, so they agree on the order. For x = 5,
// y = 9, y first gives the pair (9, 5).
Plan StoredPlan(double x, double y, TinCoordinateOrder order) {
  return order == TinCoordinateOrder::kXFirst ? Plan{x, y} : Plan{y, x};
}

int IndexWidth(int count) { return count <= 32767 ? 2 : 4; }

}  // namespace

bool ComposeTinFile(const TinFileSource& surface, TinCoordinateOrder order, double coordinateTolerance,
                    double elevationTolerance, std::string& out) {
  try {
    const int vertexCount = surface.VertexCount();
    const int triangleCount = surface.TriangleCount();
    const int hullCount = surface.HullTriangleCount();
    const int seedCount = surface.SeedCount();

    Plan low{0.0, 0.0}, high{0.0, 0.0};
    double lowZ = 0.0, highZ = 0.0;
    for (int i = 0; i < vertexCount; ++i) {
      const CTriVertex v = surface.Vertex(i);
      const Plan p = StoredPlan(v.x, v.y, order);
      // The first vertex sets the limits; starting from zero would stretch them to the origin.
      // Without vertices all limits stay 0.
      if (i == 0) {
        low = high = p;
        lowZ = highZ = v.z;
        continue;
      }
      low.first = std::min(low.first, p.first);
      low.second = std::min(low.second, p.second);
      high.first = std::max(high.first, p.first);
      high.second = std::max(high.second, p.second);
      lowZ = std::min(lowZ, v.z);
      highZ = std::max(highZ, v.z);
    }
    const Plan centre{(low.first + high.first) / 2.0, (low.second + high.second) / 2.0};
    // The centre is the midpoint, so the distance to the upper limit equals that to the lower one:
    // limits 100 and 300 give centre 200 and half-extent 100.
    const double halfExtent = std::max(high.first - centre.first, high.second - centre.second);
    const int coordinateWidth = coordinateTolerance * kWidthScale > halfExtent ? 4 : 8;
    const int elevationWidth =
        elevationTolerance * kWidthScale > std::max(std::fabs(lowZ), std::fabs(highZ)) ? 4 : 8;
    const int vertexWidth = IndexWidth(vertexCount);
    const int triangleWidth = IndexWidth(triangleCount);

    out.clear();
    // An upper bound that takes the widest fields and a full 8 bytes for each padding, so
    // appending needs no reallocation.
    const std::size_t size = 152 + static_cast<std::size_t>(vertexCount) * (2 * 8 + 8) + kAlignment +
                             static_cast<std::size_t>(triangleCount) * 3 * (4 + 4) + kAlignment +
                             static_cast<std::size_t>(hullCount) * 4 + kAlignment +
                             static_cast<std::size_t>(seedCount) * (2 * 8 + 4);
    out.reserve(size);
    Composer file(out);
    // Zeroes the whole header first; the reserved bytes and the rest of the name field are not
    // written again.
    out.assign(kTinHeaderSize, '\0');
    file.Pad();

    file.Put<std::uint8_t>(kVersionAt, 1);
    file.Put<std::uint8_t>(kMinorAt, 0);
    // Copies 16 characters, without the terminating zero of the constant.
    std::memcpy(out.data() + kMagicAt, kTinMagic, 16);
    std::memcpy(out.data() + kNameAt, "AModelName", 10);
    file.Put<std::uint8_t>(kFlagAt, 1);
    file.Put<std::uint8_t>(kUnitAt, 1);
    file.Put<std::uint8_t>(kFlag2At, 1);
    file.Put(kCentreAt, centre.first);
    file.Put(kCentreAt + 8, centre.second);
    file.Put(kMinAt, low.first);
    file.Put(kMinAt + 8, low.second);
    file.Put(kMaxAt, high.first);
    file.Put(kMaxAt + 8, high.second);
    file.Put(kWidthsAt, static_cast<std::uint8_t>(coordinateWidth));
    file.Put(kWidthsAt + 1, static_cast<std::uint8_t>(elevationWidth));
    file.Put(kWidthsAt + 2, static_cast<std::uint8_t>(vertexWidth));
    file.Put(kWidthsAt + 3, static_cast<std::uint8_t>(triangleWidth));

    // A plan position in stored order, relative to the centre.
    const auto plan = [&](double x, double y) {
      const Plan p = StoredPlan(x, y, order);
      // Subtracting the centre keeps the stored numbers within the half-extent from which the
      // width was chosen.
      file.Real(p.first - centre.first, coordinateWidth);
      file.Real(p.second - centre.second, coordinateWidth);
    };
    file.Section(kVertexSectionAt, vertexCount, 2 * coordinateWidth + elevationWidth);
    for (int i = 0; i < vertexCount; ++i) {
      const CTriVertex v = surface.Vertex(i);
      plan(v.x, v.y);
      file.Real(v.z, elevationWidth);
    }
    file.Pad();

    file.Section(kTriangleSectionAt, triangleCount, 3 * (vertexWidth + triangleWidth));
    for (int i = 0; i < triangleCount; ++i) {
      const TinFileTriangle t = surface.Triangle(i);
      for (int corner : t.corner) file.Index(corner + 1, vertexWidth);
      // The hull mark is kept apart from the shift to 1-based indices, which would turn -1 into 0.
      for (int neighbour : t.neighbour) file.Index(neighbour < 0 ? -1 : neighbour + 1, triangleWidth);
    }
    file.Pad();

    file.Section(kHullSectionAt, hullCount, triangleWidth);
    for (int i = 0; i < hullCount; ++i) file.Index(surface.HullTriangle(i) + 1, triangleWidth);
    file.Pad();

    file.Section(kSeedSectionAt, seedCount, 2 * coordinateWidth + triangleWidth);
    for (int i = 0; i < seedCount; ++i) {
      const TinFileSeed seed = surface.Seed(i);
      plan(seed.x, seed.y);
      file.Index(seed.triangle + 1, triangleWidth);
    }
    return true;
  } catch (const std::exception&) {  // no memory for the file (bad_alloc, length_error)
    out.clear();
    out.shrink_to_fit();
    return false;
  }
}

bool WriteTinFile(const std::filesystem::path& path, const TinFileSource& surface, TinCoordinateOrder order,
                  double coordinateTolerance, double elevationTolerance, int* error) {
  std::string content;
  // The image is complete in memory before the path is touched, so a failure here leaves an
  // existing file alone.
  if (!ComposeTinFile(surface, order, coordinateTolerance, elevationTolerance, content)) {
    if (error) *error = ENOMEM;
    return false;
  }
  return marvek::ReplaceFileAtomicallyWith(
      path, [&content](marvek::File& file) { return file.Write(content); }, 0666, error);
}

// --- Reading ----------------------------------------------------------------------------------

namespace {

// Copies the bytes, since fields may lie at any address. They are taken in the machine's own byte
// order, which must therefore be little-endian like the file.
template <typename T>
T ReadAs(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

double LoadReal(const unsigned char* at, int width) {
  return width == 4 ? static_cast<double>(ReadAs<float>(at)) : ReadAs<double>(at);
}

// Two-byte values are read unsigned and have no special value here, unlike triangle indices, where
// 0xFFFF means none.
int LoadVertexIndex(const unsigned char* at, int width) {
  return width == 2 ? static_cast<int>(ReadAs<std::uint16_t>(at)) : ReadAs<std::int32_t>(at);
}

int LoadTriangleIndex(const unsigned char* at, int width) {
  if (width != 2) return ReadAs<std::int32_t>(at);
  const int value = ReadAs<std::uint16_t>(at);
  return value > 0xFFFE ? -1 : value;
}

// Marks the spare bytes so that AddressSanitizer reports any access to them; in a build without it
// the macro has no effect.
void Poison(unsigned char* spare) {
  (void)spare;
  ASAN_POISON_MEMORY_REGION(spare, kTinSpareBytes);
}

void Unpoison(unsigned char* spare) {
  (void)spare;
  ASAN_UNPOISON_MEMORY_REGION(spare, kTinSpareBytes);
}

void ShowTinMessage(int textId) { ShowMessageById(textId, MB_OK | MB_ICONEXCLAMATION); }

// One end of a hull edge, for the hull check.
struct EDGE_VTX {
  double x, y, z;
  std::int32_t triangle;
  bool ear;  // its triangle has two hull edges
};

// Bits of a coordinate that compare as the value does (0 and -0 alike).
std::uint64_t OrderBits(double value) {
  // -0 equals 0, so this assignment drops the sign bit and both zeros get the same bits.
  if (value == 0.0) value = 0.0;
  const auto bits = ReadAs<std::uint64_t>(reinterpret_cast<const unsigned char*>(&value));
  return bits;
}

bool SamePosition(const EDGE_VTX& a, const EDGE_VTX& b) {
  return OrderBits(a.x) == OrderBits(b.x) && OrderBits(a.y) == OrderBits(b.y) && OrderBits(a.z) == OrderBits(b.z);
}

// Sorting only has to bring equal positions together, not follow numeric order; as bits, negative
// values come after positive ones. Comparing integers also gives std::sort a consistent order when
// a file holds NaN, which comparing doubles would not.
bool PositionBefore(const EDGE_VTX& a, const EDGE_VTX& b) {
  const std::uint64_t ka[] = {OrderBits(a.x), OrderBits(a.y), OrderBits(a.z)};
  const std::uint64_t kb[] = {OrderBits(b.x), OrderBits(b.y), OrderBits(b.z)};
  if (!std::equal(std::begin(ka), std::end(ka), std::begin(kb))) {
    return std::lexicographical_compare(std::begin(ka), std::end(ka), std::begin(kb), std::end(kb));
  }
  // Within one position the ends of a triangle become neighbours, which lets HullIsClosed count
  // them as runs.
  return a.triangle < b.triangle;
}

}  // namespace

CTinFile::CTinFile() = default;

CTinFile::~CTinFile() { Clear(); }

void CTinFile::Clear() {
  // The mark has to go before the memory is given back, and while m_size still tells where the
  // spare bytes begin.
  if (m_buffer) Unpoison(m_buffer.get() + m_size);
  m_buffer.reset();
  m_size = 0;
  m_header = TinFileHeader{};
  std::memset(m_rawHeader, 0, sizeof m_rawHeader);
}

bool CTinFile::Load(const CString& path, bool swap) { return Load(marvek::NativePath(path), swap); }

bool CTinFile::Load(const std::filesystem::path& path, bool swap) {
  // Empties the reader first, so the early returns below leave it empty; the new data stays in a
  // local buffer until it has been read in full.
  Clear();
  m_swap = swap;
  marvek::File file;
  if (!file.Open(path, marvek::File::kRead | marvek::File::kBinary)) return false;
  const std::int64_t size = file.Size();
  if (size < 0) return false;
  if (size == 0) {
    CString text;
    text.Format(IDS_TIN_EMPTY, marvek::PathToCString(path));
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const auto bytes = static_cast<std::size_t>(size);
  // The non-throwing form returns null for lack of memory, which is told by a message instead of
  // an exception.
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bytes + kTinSpareBytes]);
  if (!buffer) {
    ShowTinMessage(IDS_TIN_NO_MEMORY);
    return false;
  }
  if (!file.ReadExactly(buffer.get(), bytes)) return false;
  // Zeroing must come before poisoning, as AddressSanitizer would report a write to the marked
  // bytes.
  std::memset(buffer.get() + bytes, 0, kTinSpareBytes);
  Poison(buffer.get() + bytes);
  m_buffer = std::move(buffer);
  m_size = bytes;

  if (m_size < kTinHeaderSize) {
    // Here and in the refusals below the reader is emptied before the message, so nobody finds a
    // refused file in it while the message shows.
    Clear();
    ShowTinMessage(IDS_TIN_TOO_SHORT);
    return false;
  }
  std::memcpy(m_rawHeader, m_buffer.get(), kTinHeaderSize);
  if (m_rawHeader[kVersionAt] > 1) {
    Clear();
    ShowTinMessage(IDS_TIN_VERSION);
    return false;
  }
  if (!ReadHeader() || !HeaderIsSound()) {
    Clear();
    ShowTinMessage(IDS_TIN_DAMAGED);
    return false;
  }
  // Runs after the header check because it reads records through the accessors. A lone triangle is
  // left out: both ends at each of its corners are its own and none is marked as an ear, so the
  // check would refuse it.
  if (m_header.triangles.count > 1 && !HullIsClosed()) {
    Clear();
    ShowTinMessage(IDS_TIN_HULL_OPEN);
    return false;
  }
  // Only the header pairs are exchanged here; the records stay as stored and ReadPlan exchanges
  // them on each read.
  if (m_swap) {
    std::swap(m_header.centreFirst, m_header.centreSecond);
    std::swap(m_header.minFirst, m_header.minSecond);
    std::swap(m_header.maxFirst, m_header.maxSecond);
  }
  return true;
}

bool CTinFile::LoadFromCopy(const CTinFile& other) {
  // Without this test, copying from itself would clear the source first.
  if (&other == this) return IsLoaded();
  Clear();
  m_swap = other.m_swap;
  if (!other.IsLoaded()) return false;
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[other.m_size + kTinSpareBytes]);
  if (!buffer) {
    ShowTinMessage(IDS_TIN_NO_MEMORY);
    return false;
  }
  std::memcpy(buffer.get(), other.m_buffer.get(), other.m_size);
  std::memset(buffer.get() + other.m_size, 0, kTinSpareBytes);
  Poison(buffer.get() + other.m_size);
  m_buffer = std::move(buffer);
  m_size = other.m_size;
  std::memcpy(m_rawHeader, other.m_rawHeader, kTinHeaderSize);
  // Already exchanged by the other reader's Load if its swap flag is set, so the pairs must not be
  // exchanged again.
  m_header = other.m_header;
  return true;
}

bool CTinFile::ReadHeader() {
  const unsigned char* h = m_rawHeader;
  TinFileHeader& out = m_header;
  out.version = h[kVersionAt];
  out.minorVersion = h[kMinorAt];
  out.linearUnit = h[kUnitAt];
  out.centreFirst = ReadAs<double>(h + kCentreAt);
  out.centreSecond = ReadAs<double>(h + kCentreAt + 8);
  out.minFirst = ReadAs<double>(h + kMinAt);
  out.minSecond = ReadAs<double>(h + kMinAt + 8);
  out.maxFirst = ReadAs<double>(h + kMaxAt);
  out.maxSecond = ReadAs<double>(h + kMaxAt + 8);
  out.coordinateWidth = h[kWidthsAt];
  out.elevationWidth = h[kWidthsAt + 1];
  out.vertexIndexWidth = h[kWidthsAt + 2];
  out.triangleIndexWidth = h[kWidthsAt + 3];
  // The four section entries share one shape: offset, count at +4, record size at +8, matching
  // Composer::Section.
  for (auto [at, section] : {std::pair{kVertexSectionAt, &out.vertices}, std::pair{kTriangleSectionAt, &out.triangles},
                             std::pair{kHullSectionAt, &out.hullTriangles}, std::pair{kSeedSectionAt, &out.seeds}}) {
    section->offset = ReadAs<std::uint32_t>(h + at);
    section->count = ReadAs<std::int32_t>(h + at + 4);
    section->recordSize = ReadAs<std::uint16_t>(h + at + 8);
  }
  return true;
}

// Widths the format knows, records large enough for them, and every section inside the file.
bool CTinFile::HeaderIsSound() const {
  const TinFileHeader& h = m_header;
  const auto isReal = [](int width) { return width == 4 || width == 8; };
  const auto isIndex = [](int width) { return width == 2 || width == 4; };
  // The loading functions take any width they do not test for as the other one, so unknown widths
  // have to be refused before a record is read.
  if (!isReal(h.coordinateWidth) || !isReal(h.elevationWidth) || !isIndex(h.vertexIndexWidth) ||
      !isIndex(h.triangleIndexWidth)) {
    return false;
  }
  const struct {
    const TinFileHeader::Section& section;
    int needed;
  } sections[] = {
      {h.vertices, 2 * h.coordinateWidth + h.elevationWidth},
      {h.triangles, 3 * (h.vertexIndexWidth + h.triangleIndexWidth)},
      {h.hullTriangles, h.triangleIndexWidth},
      {h.seeds, 2 * h.coordinateWidth + h.triangleIndexWidth},
  };
  for (const auto& s : sections) {
    if (s.section.count < 0) return false;
    // An empty section may carry any offset, since Record refuses every index into it.
    if (s.section.count == 0) continue;
    // Larger records are accepted: Record steps by the stored size and the accessors read only the
    // leading fields.
    if (s.section.recordSize < s.needed) return false;
    // Computed in 64 bits, where the largest offset, count and size cannot overflow. Offset 152
    // with 3 records of 12 bytes ends at 188.
    const std::uint64_t end = std::uint64_t{s.section.offset} +
                              std::uint64_t(s.section.count) * std::uint64_t{s.section.recordSize};
    if (s.section.offset < kTinHeaderSize || end > m_size) return false;
  }
  return true;
}

// Every hull vertex must join exactly two hull edges: the ends of all hull edges pair up between
// neighbouring hull triangles, except the tip of a triangle that has two hull edges itself.
bool CTinFile::HullIsClosed() const {
  const int hullCount = m_header.hullTriangles.count;
  std::vector<EDGE_VTX> ends;
  ends.reserve(static_cast<std::size_t>(hullCount) * 2);
  for (int h = 1; h <= hullCount; ++h) {
    int t = 0;
    int record[6];
    // An index outside its section refuses the file here, as does a missing vertex below.
    if (!GetBoundaryTriangle(h, t) || !GetTriangle(t, record)) return false;
    const int* neighbour = record + 3;
    const int hullEdges = static_cast<int>(std::count(neighbour, neighbour + 3, -1));
    // Three hull edges mean a triangle joined to no other, which is acceptable only when it is the
    // whole hull list.
    if (hullEdges == 3 && hullCount > 1) return false;
    const std::size_t first = ends.size();
    for (int k = 0; k < 3; ++k) {
      if (neighbour[k] != -1) continue;
      // Edge k runs from corner k to the next one, and the third edge returns to corner 0.
      for (int corner : {record[k], record[(k + 1) % 3]}) {
        CLocation p;
        if (!GetVertex(corner, p)) return false;
        ends.push_back({p.x, p.y, p.z, t, false});
      }
    }
    // The number of hull edges is known only for the whole triangle, so its ends, from `first` on,
    // are marked afterwards.
    if (hullEdges == 2) {
      for (std::size_t e = first; e < ends.size(); ++e) ends[e].ear = true;
    }
  }
  std::sort(ends.begin(), ends.end(), PositionBefore);
  // Within one position, ends of different triangles pair off. What is left is the surplus of
  // the triangle with the most ends there (or one end when their number is odd); it is
  // acceptable only as the tip of a triangle with two hull edges.
  for (std::size_t begin = 0; begin < ends.size();) {
    std::size_t end = begin + 1;
    while (end < ends.size() && SamePosition(ends[begin], ends[end])) ++end;
    std::size_t most = 0, mostAt = begin;
    for (std::size_t run = begin; run < end;) {
      std::size_t next = run + 1;
      while (next < end && ends[next].triangle == ends[run].triangle) ++next;
      if (next - run > most) {
        most = next - run;
        mostAt = run;
      }
      run = next;
    }
    const std::size_t total = end - begin;
    // Ends can pair off across triangles only when their number is even and no triangle holds more
    // than half. Runs of 2, 1 and 1 pair off; runs of 3 and 1 leave two ends of the same triangle
    // over.
    const bool surplus = 2 * most > total || total % 2 != 0;
    if (surplus && !ends[mostAt].ear) return false;
    begin = end;
  }
  return true;
}

// Turns a 1-based index into an address, or null when the reader is empty or the index is out of
// range. With offset 152 and 12-byte records, record 3 starts at 152 + 2 * 12 = 176. The pointer
// goes into the buffer and dies with the next Clear or Load.
const unsigned char* CTinFile::Record(const TinFileHeader::Section& section, int i) const {
  if (!m_buffer || i < 1 || i > section.count) return nullptr;
  const std::uint64_t at = std::uint64_t{section.offset} + std::uint64_t(i - 1) * section.recordSize;
  if (at + section.recordSize > m_size) return nullptr;
  return m_buffer.get() + at;
}

void CTinFile::ReadPlan(const unsigned char* record, CLocation& out) const {
  const int width = m_header.coordinateWidth;
  const double first = LoadReal(record, width);
  const double second = LoadReal(record + width, width);
  // The swap flag takes effect here for vertices and seeds alike. The centre is not added back.
  out.x = m_swap ? second : first;
  out.y = m_swap ? first : second;
}

bool CTinFile::GetVertex(int i, CLocation& out) const {
  const unsigned char* record = Record(m_header.vertices, i);
  if (!record) return false;
  ReadPlan(record, out);
  out.z = LoadReal(record + 2 * m_header.coordinateWidth, m_header.elevationWidth);
  return true;
}

bool CTinFile::GetTriangle(int i, int out[6]) const {
  const unsigned char* record = Record(m_header.triangles, i);
  if (!record) return false;
  const int vw = m_header.vertexIndexWidth;
  const int tw = m_header.triangleIndexWidth;
  for (int k = 0; k < 3; ++k) out[k] = LoadVertexIndex(record + k * vw, vw);
  // Neighbours follow the three corners: with both widths 2, neighbour 1 lies at byte 3 * 2 + 1 *
  // 2 = 8.
  for (int k = 0; k < 3; ++k) out[3 + k] = LoadTriangleIndex(record + 3 * vw + k * tw, tw);
  return true;
}

bool CTinFile::GetBoundaryTriangle(int i, int& triangle) const {
  const unsigned char* record = Record(m_header.hullTriangles, i);
  if (!record) return false;
  triangle = LoadTriangleIndex(record, m_header.triangleIndexWidth);
  return true;
}

bool CTinFile::GetSeed(int i, CLocation& out, int& triangle) const {
  const unsigned char* record = Record(m_header.seeds, i);
  if (!record) return false;
  ReadPlan(record, out);
  // A seed record has no elevation, so z gets the null value instead of keeping what the caller
  // had in it.
  out.z = kNullValue;
  triangle = LoadTriangleIndex(record + 2 * m_header.coordinateWidth, m_header.triangleIndexWidth);
  return true;
}
