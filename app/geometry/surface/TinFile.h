#pragma once
// The binary terrain-model file (".gxr"): its layout, the one writer routine every surface
// writer uses, and the reader `CTinFile`.
//
// Layout (little-endian throughout): a 149-byte header, zero bytes to the next multiple of 8,
// then the vertex, triangle and hull-triangle sections, each padded to a multiple of 8, and the
// seed section, which ends the file. The vertex section therefore starts at 152.
//
//   offset size field
//        0    1 format version (1; 0 and 1 are read)     1    1 minor version (0)
//        2   16 "QWN TIN DTM FILE"                       18    4 reserved (0)
//       22   32 model name, zero-filled                  54    1 flag (1)
//       55    1 linear unit (1 metres, 2 intl. feet)     56    1 flag (1)
//       57    8 centre, first coordinate                 65    8 centre, second coordinate
//       73    8 minimum first                            81    8 minimum second
//       89    8 maximum first                            97    8 maximum second
//      105    1 coordinate width (4 or 8)               106    1 elevation width (4 or 8)
//      107    1 vertex index width (2 or 4)             108    1 triangle index width (2 or 4)
//      109/113/117  vertex section offset, count (4 each), record size (2)
//      119/123/127  triangle section ...   129/133/137  hull-triangle section ...
//      139/143/147  seed section ...
//
// Records: vertex = first - centre, second - centre (coordinate width), elevation absolute
// (elevation width); triangle = three 1-based vertex indices, then three 1-based neighbour
// indices (neighbour k across the edge from corner k to corner k+1, -1 on the hull; 0xFFFF in a
// 2-byte field); hull triangle = 1-based index of a triangle with a hull edge, ascending; seed =
// first - centre, second - centre, 1-based triangle index.
//
// Widths: coordinates take 4 bytes when tolerance x 2^24 exceeds the larger half-extent,
// elevations 4 bytes when tolerance x 2^24 exceeds the larger absolute elevation (both 8 bytes
// otherwise); indices take 2 bytes up to 32,767 vertices (triangles), else 4.
//
// Coordinate order. The file itself knows only "first" and "second". Every writer stores x first
// while the site's "x is northing" setting is on and y first while it is off (TinStoredOrder);
// every reader loads `CTinFile` with swap = that setting and then makes the one fixed exchange
// of x and y its own design prescribes. So a file reads back as it was written under either
// setting.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/segments/TriVertex.h"
#include "platform/core/PlatformNames.h"

struct CLocation;

inline constexpr std::size_t kTinHeaderSize = 149;
inline constexpr std::size_t kTinSpareBytes = 256;  // allocated behind the file's bytes
inline constexpr char kTinMagic[] = "QWN TIN DTM FILE";
// The tolerance the own surface writes with, for coordinates and elevations alike.
inline constexpr double kTinDefaultTolerance = 0.00001;

// Message texts of the reader.
enum : int {
  IDS_TIN_NO_MEMORY = 5778,
  IDS_TIN_TOO_SHORT = 5779,
  IDS_TIN_VERSION = 5780,
  IDS_TIN_HULL_OPEN = 5781,
  IDS_TIN_DAMAGED = 5783,
  IDS_TIN_EMPTY = 6779,
};

// Which plan coordinate a writer stores first.
enum class TinCoordinateOrder { kYFirst, kXFirst };
// The order every writer uses under the site's "x is northing" setting.
constexpr TinCoordinateOrder TinStoredOrder(bool isXNorthing) {
  return isXNorthing ? TinCoordinateOrder::kXFirst : TinCoordinateOrder::kYFirst;
}

// One triangle as a writer holds it: 0-based corners and neighbours, -1 where the edge is on
// the hull.
struct TinFileTriangle {
  int corner[3] = {0, 0, 0};
  int neighbour[3] = {-1, -1, -1};
};

// A seed point in the surface's own x and y with its 0-based triangle.
struct TinFileSeed {
  double x = 0.0;
  double y = 0.0;
  int triangle = 0;
};

// What a writer hands the file: its surface, indices 0-based.
class TinFileSource {
 public:
  virtual ~TinFileSource() = default;
  virtual int VertexCount() const = 0;
  virtual CTriVertex Vertex(int i) const = 0;
  virtual int TriangleCount() const = 0;
  virtual TinFileTriangle Triangle(int i) const = 0;
  // Triangles with at least one hull edge, each once, ascending.
  virtual int HullTriangleCount() const = 0;
  virtual int HullTriangle(int i) const = 0;
  virtual int SeedCount() const = 0;
  virtual TinFileSeed Seed(int i) const = 0;
};

// A surface held in plain lists.
struct TinFileData final : TinFileSource {
  std::vector<CTriVertex> vertices;
  std::vector<TinFileTriangle> triangles;
  std::vector<int> hullTriangles;
  std::vector<TinFileSeed> seeds;

  int VertexCount() const override { return static_cast<int>(vertices.size()); }
  CTriVertex Vertex(int i) const override { return vertices[static_cast<std::size_t>(i)]; }
  int TriangleCount() const override { return static_cast<int>(triangles.size()); }
  TinFileTriangle Triangle(int i) const override { return triangles[static_cast<std::size_t>(i)]; }
  int HullTriangleCount() const override { return static_cast<int>(hullTriangles.size()); }
  int HullTriangle(int i) const override { return hullTriangles[static_cast<std::size_t>(i)]; }
  int SeedCount() const override { return static_cast<int>(seeds.size()); }
  TinFileSeed Seed(int i) const override { return seeds[static_cast<std::size_t>(i)]; }
};

// Composes the whole file in memory. False when the memory for it cannot be had.
bool ComposeTinFile(const TinFileSource& surface, TinCoordinateOrder order, double coordinateTolerance,
                    double elevationTolerance, std::string& out);
// Composes the file and puts it in place of `path` atomically: on any failure the old file stays
// as it was. False with the errno in `error` (ENOMEM when it could not be composed).
bool WriteTinFile(const std::filesystem::path& path, const TinFileSource& surface, TinCoordinateOrder order,
                  double coordinateTolerance = kTinDefaultTolerance,
                  double elevationTolerance = kTinDefaultTolerance, int* error = nullptr);

// The header's fields as numbers. After a load with the swap flag the pairs of first and second
// values are exchanged, so "first" always describes the coordinate `GetVertex` puts in x.
struct TinFileHeader {
  int version = 0;
  int minorVersion = 0;
  int linearUnit = 0;  // 1 metres, 2 international feet
  double centreFirst = 0.0, centreSecond = 0.0;
  double minFirst = 0.0, minSecond = 0.0;
  double maxFirst = 0.0, maxSecond = 0.0;
  int coordinateWidth = 0, elevationWidth = 0, vertexIndexWidth = 0, triangleIndexWidth = 0;
  struct Section {
    std::uint32_t offset = 0;
    std::int32_t count = 0;
    std::uint16_t recordSize = 0;
  } vertices, triangles, hullTriangles, seeds;
};

// Reads a terrain-model file whole into one buffer (its size + 256 spare bytes) and serves its
// records by 1-based index. Every accessor answers false for an index outside 1 .. count and
// never reads beyond the file's bytes.
class CTinFile {
 public:
  CTinFile();
  virtual ~CTinFile();
  CTinFile(const CTinFile&) = delete;
  CTinFile& operator=(const CTinFile&) = delete;

  // Reads the file; `swap` puts the first stored coordinate into y instead of x. A refused file
  // is told by message box (texts IDS_TIN_*), except one that cannot be opened or read.
  // A failed load leaves the reader empty.
  bool Load(const CString& path, bool swap);
  bool Load(const std::filesystem::path& path, bool swap);
  // Takes a copy of another reader's file and swap flag, without checking it again; false
  // when the other holds no file.
  bool LoadFromCopy(const CTinFile& other);
  void Clear();

  bool IsLoaded() const { return m_buffer != nullptr; }
  bool IsSwapped() const { return m_swap; }
  std::size_t FileSize() const { return m_size; }
  const TinFileHeader& Header() const { return m_header; }
  // The header's 149 bytes as stored (not exchanged by the swap flag).
  const unsigned char* RawHeader() const { return m_rawHeader; }

  // Vertex i: the stored plan coordinates, still relative to the header centre, and the
  // absolute elevation.
  bool GetVertex(int i, CLocation& out) const;
  // The three vertex indices, then the three neighbours, as stored (1-based, -1 for none).
  bool GetTriangle(int i, int out[6]) const;
  bool GetBoundaryTriangle(int i, int& triangle) const;
  bool GetSeed(int i, CLocation& out, int& triangle) const;

 private:
  bool ReadHeader();
  bool HeaderIsSound() const;
  bool HullIsClosed() const;
  const unsigned char* Record(const TinFileHeader::Section& section, int i) const;
  void ReadPlan(const unsigned char* record, CLocation& out) const;

  bool m_swap = false;
  unsigned char m_rawHeader[kTinHeaderSize] = {};
  TinFileHeader m_header;
  std::unique_ptr<unsigned char[]> m_buffer;
  std::size_t m_size = 0;
};
