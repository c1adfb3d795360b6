#include "outside/transformer/Transformer.h"

#include <cmath>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/CsibBlock.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "outside/csdb/CsibObject.h"
#include "outside/csdb/CsibTrailer.h"
#include "platform/com/ComObject.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"
#include "platform/core/ReadMostlyMutex.h"

namespace marvek::transformer {

namespace {

constexpr double kRadian = 57.29577951308232;  // degrees per radian
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84B = 6356752.3142;
constexpr int16_t kKrovakType = 3;
constexpr int16_t kGridDatumType = 4;
constexpr int16_t kShiftsDoNotSettle = -2003;  // as the national grid's own shift iteration
constexpr int16_t kMercatorType = 5;
// A shift-grid list names two files; what lies beyond its first 64 KiB is not read.
constexpr std::size_t kShiftGridListBytes = 64 * 1024;
constexpr double kLibraryFerro = 0.3083415011856649;  // 17 degrees 40 minutes, the library's own

class Transformer;

// Reaches the C++ transformer behind an interface of this component.
struct ITransformerSelf : IUnknown {
  static constexpr IID iid = MakeGuid("6A3B0E20-52C4-4F0B-9D61-7C2E4B1A0C01");
  virtual Transformer* Self() = 0;
 protected:
  ~ITransformerSelf() = default;
};

class Transformer : public ICoordinateTransformer, public ITransformerSelf {
 public:
  Transformer() : m_context(GeodeticLibCreateContext()) {}
  ~Transformer() {
    CloseLanes();
    if (m_context) GeodeticLibDestroyContext(m_context);
  }
  void* InterfaceFor(REFIID iid) {
    if (iid == ICoordinateTransformer::iid) return static_cast<ICoordinateTransformer*>(this);
    if (iid == ITransformerSelf::iid) return static_cast<ITransformerSelf*>(this);
    return nullptr;
  }
  Transformer* Self() override { return this; }

  HRESULT Load(VARIANT block, VARIANT* result, LONG* status) override {
    if (result) VariantClear(result);
    VARIANT* v = block.vt == (VT_BYREF | VT_VARIANT) ? block.pvarVal : &block;
    if (!v || v->vt != (VT_ARRAY | VT_UI1) || !v->parray || !m_context) return Fail(status, E_INVALIDARG);
    const auto* bytes = static_cast<const std::uint8_t*>(v->parray->pvData);
    const std::size_t length = v->parray->rgsabound[0].cElements;
    csdb::CsibTrailer trailer;
    std::size_t part = 0;
    if (!csdb::ReadTrailer(bytes, length, trailer, part) || part < 16) return Fail(status, E_INVALIDARG);
    if (trailer.gridProjection) {
      if (status) *status = 5;
      return E_NOTIMPL;
    }
    // The 1.1 part, whatever version the header holds (the library reads headers up to 10).
    std::vector<std::uint8_t> copy(bytes, bytes + part);
    double version = 0;
    std::memcpy(&version, copy.data() + 8, 8);
    if (!(version >= 1.0 && version <= 10.0)) {
      const double v11 = 1.1;
      std::memcpy(copy.data() + 8, &v11, 8);
    }
    const std::string folder = csdb::GeoDataDirectory();
    std::unique_lock lock(m_lock);
    m_holdsGrids = false;
    ++m_generation;
    CloseLanes();
    Use use(m_context);
    if (m_system >= 0) GeodeticLibCloseSystem(m_system);
    CloseHelpers();
    m_system = -1;
    GeodeticLibInit();
    const char* directory = folder.c_str();
    GeodeticLibSetGridSearchPath(&directory, folder.empty() ? 0 : 1);
    const int16_t system = GeodeticLibReadCSIB(copy.data(), copy.size());
    if (system < 0) {
      if (status) *status = 4;
      return ConversionError(system);
    }
    m_system = system;
    m_trailer = trailer;
    const int16_t projectionType = GeodeticLibGetProjectionType(system);
    // Krovak with another Ferro constant: longitudes from that Ferro are the library's from its own.
    m_longitudeShift = projectionType == kKrovakType && trailer.krovakFerro ? *trailer.krovakFerro - kLibraryFerro : 0;
    // Mercator with an origin latitude: the false northing belongs to that latitude.
    m_originNorth = 0;
    if (projectionType == kMercatorType && trailer.mercatorOriginLatitude) {
      const auto* centralMeridian = static_cast<const double*>(GeodeticLibGetProjectionParameter(system, 1));
      GeodeticPosition origin{*trailer.mercatorOriginLatitude, centralMeridian ? *centralMeridian : 0, 0, 0, 1, 0};
      GridPosition grid{};
      if (const int16_t code = GeodeticLibToGrid(system, &origin, &grid); code < 0) return Refuse(code, status);
      m_originNorth = grid.north;
    }
    // A grid datum's height grid: a system of its own whose grid geoid is that grid.
    if (trailer.heightGrid && !trailer.heightGrid->empty() && GeodeticLibGetDatumType(system) == kGridDatumType) {
      m_heightGridName = *trailer.heightGrid;
      if (const int16_t code = OpenValueGrid(m_heightGridName, m_heightGrid); code < 0) return Refuse(code, status);
    }
    // A zone's shift grid: the north and east grids it names, each in a system of its own.
    if (trailer.zoneShiftGrid && !trailer.zoneShiftGrid->empty()) {
      if (const int16_t code = OpenShiftGrids(folder, *trailer.zoneShiftGrid); code < 0) return Refuse(code, status);
    }
    GeodeticLibSetAreaCheck(system, 1);  // positions outside a system's area fail (-18)
    m_southward = GeodeticLibGetNorthSouthAxis(system) == 2;
    m_westward = GeodeticLibGetEastWestAxis(system) == 2;
    const auto* fn = static_cast<const double*>(GeodeticLibGetProjectionParameter(system, 2));
    const auto* fe = static_cast<const double*>(GeodeticLibGetProjectionParameter(system, 3));
    m_falseNorthing = fn ? *fn : 0;
    m_falseEasting = fe ? *fe : 0;
    // The library projects from the natural origin; types 13, 15 and 16 place their own origin.
    m_addsFalseOrigin = projectionType > 0 && projectionType != 13 && projectionType != 15 && projectionType != 16;
    if (const int16_t code = SetUpGround(projectionType); code < 0) return Refuse(code, status);
    m_holdsGrids = GeodeticLibHoldsGrids() != 0;
    m_block = m_holdsGrids ? std::move(copy) : std::vector<std::uint8_t>();
    m_folder = folder;
    if (status) *status = 0;
    return S_OK;
  }

  HRESULT Convert(LONG fromKind, double a, double b, double c, LONG toKind, double* x, double* y, double* z,
                  LONG* status) override {
    if (!x || !y || !z) return E_POINTER;
    auto known = [](LONG k) { return k == 1 || k == 4 || k == 8 || k == 9; };
    if (!known(fromKind) || !known(toKind)) return E_INVALIDARG;
    const ConversionScope scope(*this);
    if (m_system < 0) return E_UNEXPECTED;
    GeodeticPosition local{};
    int16_t code = ToLocal(fromKind, a, b, c, local);
    double out[3] = {};
    if (code == 0) code = FromLocal(local, toKind, out);
    if (code != 0) return ConversionError(code);
    *x = out[0];
    *y = out[1];
    *z = out[2];
    if (status) *status = 0;
    return S_OK;
  }

  HRESULT SetUp(IUnknown* system, IUnknown* datum, IUnknown* geoid, LONG* status) override {
    com::ComPtr<csdb::ICsib> csib;
    if (HRESULT hr = csdb::CreateCsibObject(nullptr, csdb::ICsib::iid, csib.PutVoid()); FAILED(hr)) return Fail(status, hr);
    com::Variant block;
    if (HRESULT hr = csib->Build(system, datum, geoid, &block); FAILED(hr)) return Fail(status, hr);
    com::Variant result;
    return Load(block, &result, status);
  }

  HRESULT CombinedScaleFactor(double latitude, double longitude, double height, double* factor, LONG* status) override {
    if (!factor) return E_POINTER;
    auto failed = [status](HRESULT hr) {
      if (status) *status = 1;
      return hr;
    };
    const ConversionScope scope(*this);
    if (m_system < 0) return failed(E_UNEXPECTED);
    GeodeticPosition at{latitude, longitude, height, 0, 1, 0};
    if (!GeodeticLibIsInsideArea(m_system, &at)) return failed(ConversionError(geocode::kOutsideArea));
    if (HasGeoid()) {
      at = GeodeticPosition{latitude, longitude, 0, height, 0, 1};
      if (int16_t code = Ok(GeodeticLibOrthometricToEllipsoidal(m_system, &at))) return failed(ConversionError(code));
      at.hasOrthometricHeight = 0;
    }
    at.longitude += m_longitudeShift;
    double combined = 0;
    if (int16_t code = Ok(GeodeticLibCombinedScale(m_system, &at, &combined))) return failed(ConversionError(code));
    *factor = combined;
    if (status) *status = 0;
    return S_OK;
  }

  // The WGS 84 axes for the geometry objects.
  static void Axes(double& a, double& b) {
    a = kWgs84A;
    b = kWgs84B;
  }

 private:
  // A converting thread's own copy of a system that reads grids: the same block and grids opened
  // in a library context of its own, so that the windows each thread moves over a grid are its
  // own. Lane 0 is the transformer's own context.
  struct alignas(128) Lane {
    std::mutex lock;
    GeodeticContext* context = nullptr;
    std::uint64_t generation = 0;  // the load its context holds
    bool failed = false;           // that load could not be repeated here
  };
  static constexpr std::size_t kLanes = ReadMostlyMutex::kSlots;

  // Held while a conversion runs, the lock shared, with the context it computes in selected for
  // the calling thread: the transformer's own when the system reads no grid (a conversion then
  // only reads it); with grids, the thread's lane, made on its first conversion after a load,
  // or the transformer's own in turn where the lane could not be made.
  class ConversionScope {
   public:
    explicit ConversionScope(Transformer& t) : m_reading(t.m_lock) {
      if (!t.m_holdsGrids) {
        GeodeticLibUseContext(t.m_context);
        return;
      }
      Lane* lane = &t.m_lanes[ReadMostlyMutex::ThreadSlot() % kLanes];
      m_lane = std::unique_lock(lane->lock);
      if (lane != &t.m_lanes[0] && (lane->generation != t.m_generation || lane->failed)) {
        if (lane->generation != t.m_generation) t.OpenLane(*lane);
        if (lane->failed) {
          m_lane.unlock();
          lane = &t.m_lanes[0];
          m_lane = std::unique_lock(lane->lock);
        }
      }
      GeodeticLibUseContext(lane == &t.m_lanes[0] ? t.m_context : lane->context);
    }
    ~ConversionScope() { GeodeticLibUseContext(nullptr); }
    ConversionScope(const ConversionScope&) = delete;
    ConversionScope& operator=(const ConversionScope&) = delete;

   private:
    ReadMostlyMutex::Reading m_reading;
    std::unique_lock<std::mutex> m_lane;
  };

  // Repeats the load in the lane's own context (under the lock shared and the lane's lock): the
  // block, the helper grids in the same order, the area check. The library numbers the systems
  // of a fresh context as it did the transformer's, which is checked.
  void OpenLane(Lane& lane) {
    CloseLane(lane);
    lane.generation = m_generation;
    lane.failed = true;
    lane.context = GeodeticLibCreateContext();
    if (!lane.context) return;
    Use use(lane.context);
    const char* directory = m_folder.c_str();
    GeodeticLibSetGridSearchPath(&directory, m_folder.empty() ? 0 : 1);
    if (GeodeticLibReadCSIB(m_block.data(), m_block.size()) != m_system) return CloseLane(lane);
    const std::pair<int16_t, const std::string*> helpers[] = {
        {m_heightGrid, &m_heightGridName}, {m_shiftGrid[0], &m_shiftGridNames[0]}, {m_shiftGrid[1], &m_shiftGridNames[1]}};
    for (const auto& [number, name] : helpers) {
      int16_t helper = -1;
      if (number >= 0 && (OpenValueGrid(*name, helper) != 0 || helper != number)) return CloseLane(lane);
    }
    GeodeticLibSetAreaCheck(m_system, 1);
    lane.failed = false;
  }
  static void CloseLane(Lane& lane) {
    if (lane.context) GeodeticLibDestroyContext(lane.context);
    lane.context = nullptr;
  }
  // Under the lock alone.
  void CloseLanes() {
    for (Lane& lane : m_lanes) {
      CloseLane(lane);
      lane.generation = 0;
      lane.failed = false;
    }
  }

  // Selects the transformer's context for the calling thread while it lives.
  struct Use {
    explicit Use(GeodeticContext* context) { GeodeticLibUseContext(context); }
    ~Use() { GeodeticLibUseContext(nullptr); }
  };

  static HRESULT Fail(LONG* status, HRESULT hr) {
    if (status) *status = 4;
    return hr;
  }

  bool HasGeoid() const { return GeodeticLibGetGeoidType(m_system) != 0; }

  void Mirror(double& north, double& east) const {
    if (m_southward) north = 2 * m_falseNorthing - north;
    if (m_westward) east = 2 * m_falseEasting - east;
  }

  // The projection of a position on the system's datum, north and east from the natural origin
  // (the origin latitude's northing taken off), and back.
  int16_t Project(const GeodeticPosition& local, GridPosition& grid) const {
    GeodeticPosition at = local;
    at.longitude += m_longitudeShift;
    if (int16_t code = Ok(GeodeticLibToGrid(m_system, &at, &grid))) return code;
    grid.north -= m_originNorth;
    if (m_shiftGrid[0] >= 0) {
      const double fn = m_addsFalseOrigin ? m_falseNorthing : 0, fe = m_addsFalseOrigin ? m_falseEasting : 0;
      double d[2];
      if (int16_t code = Shifts(grid.north + fn, grid.east + fe, d)) return code;
      grid.north += d[0];
      grid.east += d[1];
    }
    return 0;
  }
  int16_t Unproject(GridPosition grid, GeodeticPosition& local) const {
    if (m_shiftGrid[0] >= 0) {
      // The position whose shifted position is the one given: at most 20 steps, to a micrometre.
      const double fn = m_addsFalseOrigin ? m_falseNorthing : 0, fe = m_addsFalseOrigin ? m_falseEasting : 0;
      const double n = grid.north + fn, e = grid.east + fe;
      double x[2] = {n, e}, d[2];
      bool settled = false;
      for (int step = 0; step < 20 && !settled; ++step) {
        if (int16_t code = Shifts(x[0], x[1], d)) return code;
        const double next[2] = {n - d[0], e - d[1]};
        settled = std::fabs(next[0] - x[0]) < 1e-6 && std::fabs(next[1] - x[1]) < 1e-6;
        x[0] = next[0];
        x[1] = next[1];
      }
      if (!settled) return kShiftsDoNotSettle;
      grid.north = x[0] - fn;
      grid.east = x[1] - fe;
    }
    grid.north += m_originNorth;
    if (int16_t code = Ok(GeodeticLibFromGrid(m_system, &grid, &local))) return code;
    if (m_longitudeShift != 0) local.longitude = std::remainder(local.longitude - m_longitudeShift, 2 * M_PI);
    return 0;
  }

  // A load that fails after the system was read: everything of it closed, status 4.
  HRESULT Refuse(int16_t code, LONG* status) {
    CloseHelpers();
    if (m_system >= 0) GeodeticLibCloseSystem(m_system);
    m_system = -1;
    if (status) *status = 4;
    return ConversionError(code);
  }
  void CloseHelpers() {
    for (int16_t* helper : {&m_heightGrid, &m_shiftGrid[0], &m_shiftGrid[1]}) {
      if (*helper >= 0) GeodeticLibCloseSystem(*helper);
      *helper = -1;
    }
  }

  // A grid of single values in a system of its own, as that system's grid geoid.
  int16_t OpenValueGrid(const std::string& name, int16_t& helper) const {
    std::vector<std::uint8_t> text(name.begin(), name.end());
    text.push_back(0);
    helper = GeodeticLibCreateSystem(1, GeodeticLibGetSemiMajorAxis(m_system), GeodeticLibGetSemiMinorAxis(m_system));
    if (helper < 0) return helper;
    return Ok(GeodeticLibSetGeoid(helper, 1, text.data(), text.size()));
  }
  // The grid's value at (a, b): latitude and longitude, or north and east for a grid in metres.
  static int16_t GridValue(int16_t helper, double a, double b, double& value) {
    GeodeticPosition at{a, b, 0, 0, 1, 0};
    if (int16_t code = Ok(GeodeticLibEllipsoidalToOrthometric(helper, &at))) return code;
    value = -at.orthometricHeight;  // the orthometric height of 0 is minus the value
    return 0;
  }

  // The ".sgf" file: a text whose first two lines that are not empty name the north-shift and
  // the east-shift grid, grid files in metres of the zone's grid (option 0x20), in the same folder.
  // It is looked up (ignoring case) and read through the program's file layer; a read that fails
  // part-way refuses the load rather than taking what came before it.
  int16_t OpenShiftGrids(const std::string& folder, const std::string& name) {
    const std::optional<std::filesystem::path> path =
        marvek::ResolveNoCase(std::filesystem::path(folder.empty() ? "." : folder) / name);
    if (!path) return geocode::kGridFileNotFound;
    marvek::File file;
    if (!file.Open(*path, marvek::File::kRead)) return geocode::kGridFileNotFound;
    std::string text;
    char block[4096];
    for (std::size_t got = 0; text.size() < kShiftGridListBytes; text.append(block, got)) {
      if (!file.Read(block, sizeof block, got)) return geocode::kGridFileNotFound;
      if (got == 0) break;
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; names.size() < 2 && at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      at = end + 1;
      while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
      const auto first = line.find_first_not_of(" \t");
      if (first != std::string::npos) names.push_back(line.substr(first));
    }
    if (names.size() < 2) return geocode::kGridBadHeader;
    for (int k = 0; k < 2; ++k) {
      m_shiftGridNames[k] = names[k];
      if (int16_t code = OpenValueGrid(names[k], m_shiftGrid[k])) return code;
    }
    return 0;
  }

  // The height grid's value at a position on the system's datum, added to the ellipsoidal height
  // (sign 1: towards WGS 84) or taken off it (-1: from WGS 84), as the datum's shift grids go.
  int16_t ShiftHeight(GeodeticPosition& local, int sign) const {
    if (m_heightGrid < 0) return 0;
    double value = 0;
    if (int16_t code = GridValue(m_heightGrid, local.latitude, local.longitude, value)) return code;
    local.ellipsoidalHeight += sign * value;
    if (!HasGeoid()) local.orthometricHeight = local.ellipsoidalHeight;
    return 0;
  }

  // The zone shift grid at full grid north and east: the shifts added there.
  int16_t Shifts(double north, double east, double d[2]) const {
    for (int k = 0; k < 2; ++k)
      if (int16_t code = GridValue(m_shiftGrid[k], north, east, d[k])) return code;
    return 0;
  }

  // Ground coordinates: the scale k (or, asked for, 1 over the combined scale factor at the site
  // location and its height) and the shift (F - P)(k - 1) - o of each axis, with P the site
  // location's plain site grid position (the false origin without a location) and o the offset.
  int16_t SetUpGround(int16_t projectionType) {
    m_groundScale = 1;
    m_groundShift[0] = m_groundShift[1] = 0;
    if (!m_trailer.ground || projectionType <= 0) return 0;
    const csdb::GroundSetting& g = *m_trailer.ground;
    double k = g.scale;
    double p[2] = {m_falseNorthing, m_falseEasting};
    if (g.hasLocation) {
      GeodeticPosition at{g.latitude, g.longitude, g.height, 0, 1, 0};
      GridPosition grid{};
      if (int16_t code = Project(at, grid)) return code;
      if (g.scaleFromLocation) {
        double combined = 0;
        at.longitude += m_longitudeShift;
        if (int16_t code = Ok(GeodeticLibCombinedScale(m_system, &at, &combined))) return code;
        k = 1 / combined;
      }
      p[0] = grid.north + (m_addsFalseOrigin ? m_falseNorthing : 0);
      p[1] = grid.east + (m_addsFalseOrigin ? m_falseEasting : 0);
      Mirror(p[0], p[1]);
    }
    if (!(k > 0) || !std::isfinite(k)) return geocode::kOutOfRange;
    m_groundScale = k;
    m_groundShift[0] = (m_falseNorthing - p[0]) * (k - 1) - g.northOffset;
    m_groundShift[1] = (m_falseEasting - p[1]) * (k - 1) - g.eastOffset;
    return 0;
  }

  // The position on the system's datum, with its ellipsoidal height and (when there is a way to
  // it) its orthometric height.
  int16_t ToLocal(LONG kind, double a, double b, double c, GeodeticPosition& local) {
    if (kind == 1) {
      GeodeticPosition in{a, b, c, 0, 1, 0};
      if (int16_t code = Ok(GeodeticLibToLocal(m_system, &in, &local))) return code;
      return ShiftHeight(local, -1);
    }
    if (kind == 4) {
      local = GeodeticPosition{a, b, c, 0, 1, 0};
      return WithOrthometric(local);
    }
    double grid[2] = {a - m_groundShift[0], b - m_groundShift[1]};
    Mirror(grid[0], grid[1]);
    grid[0] -= m_falseNorthing;
    grid[1] -= m_falseEasting;
    GridPosition at{grid[0], grid[1], 0, 0, 0, 0, 0};
    if (kind == 9) {
      at.orthometricHeight = c;
      at.hasOrthometricHeight = 1;
      if (int16_t code = Optional(GeodeticLibRemoveVerticalAdjustment(m_system, &at), geocode::kNoVerticalAdjustment))
        return code;
    }
    if (int16_t code = Optional(GeodeticLibRemoveHorizontalAdjustment(m_system, grid), geocode::kNoHorizontalAdjustment))
      return code;
    grid[0] /= m_groundScale;
    grid[1] /= m_groundScale;
    if (!m_addsFalseOrigin) {
      grid[0] += m_falseNorthing;
      grid[1] += m_falseEasting;
    }
    GridPosition plain{grid[0], grid[1], 0, 0, 0, 0, 0};
    if (int16_t code = Unproject(plain, local)) return code;
    if (kind == 8) {
      local.ellipsoidalHeight = c;
      local.hasEllipsoidalHeight = 1;
      local.hasOrthometricHeight = 0;
      return WithOrthometric(local);
    }
    local.orthometricHeight = at.orthometricHeight;
    local.hasOrthometricHeight = 1;
    local.hasEllipsoidalHeight = 0;
    if (!HasGeoid()) {
      local.ellipsoidalHeight = local.orthometricHeight;
      local.hasEllipsoidalHeight = 1;
      return 0;
    }
    return Ok(GeodeticLibOrthometricToEllipsoidal(m_system, &local));
  }

  int16_t WithOrthometric(GeodeticPosition& local) {
    if (!HasGeoid()) {
      local.orthometricHeight = local.ellipsoidalHeight;
      local.hasOrthometricHeight = 1;
      return 0;
    }
    return Ok(GeodeticLibEllipsoidalToOrthometric(m_system, &local));
  }

  int16_t FromLocal(const GeodeticPosition& local, LONG kind, double out[3]) {
    if (kind == 1) {
      GeodeticPosition wgs84{};
      GeodeticPosition in = local;
      if (int16_t code = ShiftHeight(in, 1)) return code;
      if (int16_t code = Ok(GeodeticLibToReference(m_system, &in, &wgs84))) return code;
      out[0] = wgs84.latitude;
      out[1] = wgs84.longitude;
      out[2] = wgs84.ellipsoidalHeight;
      return 0;
    }
    if (kind == 4) {
      out[0] = local.latitude;
      out[1] = local.longitude;
      out[2] = local.ellipsoidalHeight;
      return 0;
    }
    GridPosition grid{};
    if (int16_t code = Project(local, grid)) return code;
    // The adjustments take north and east from the false origin, as their slots keep their origins.
    double point[2] = {grid.north, grid.east};
    if (!m_addsFalseOrigin) {
      point[0] -= m_falseNorthing;
      point[1] -= m_falseEasting;
    }
    point[0] *= m_groundScale;
    point[1] *= m_groundScale;
    if (int16_t code = Optional(GeodeticLibApplyHorizontalAdjustment(m_system, point), geocode::kNoHorizontalAdjustment))
      return code;
    double height = local.ellipsoidalHeight;
    if (kind == 9) {
      GridPosition at{point[0], point[1], 0, local.orthometricHeight, 0, 0, 1};
      if (int16_t code = Optional(GeodeticLibApplyVerticalAdjustment(m_system, &at), geocode::kNoVerticalAdjustment))
        return code;
      height = at.orthometricHeight;
    }
    point[0] += m_falseNorthing;
    point[1] += m_falseEasting;
    Mirror(point[0], point[1]);
    point[0] += m_groundShift[0];
    point[1] += m_groundShift[1];
    out[0] = point[0];
    out[1] = point[1];
    out[2] = height;
    return 0;
  }

  static int16_t Ok(int16_t code) { return code < 0 ? code : int16_t{0}; }
  // A part the system does not have changes nothing.
  static int16_t Optional(int16_t code, int16_t absent) { return code == absent ? int16_t{0} : Ok(code); }

  // Each converting thread counts on a cache line of its own, so conversions on several threads
  // write nothing in common. Load takes it alone; everything below is set under it alone.
  ReadMostlyMutex m_lock;
  Lane m_lanes[kLanes];
  GeodeticContext* m_context;
  bool m_holdsGrids = false;  // the system reads grids: conversions compute in lanes
  std::uint64_t m_generation = 0;  // counts the loads
  std::vector<std::uint8_t> m_block;  // with grids, the block loaded and its grid folder
  std::string m_folder;
  int16_t m_system = -1;
  csdb::CsibTrailer m_trailer;
  bool m_southward = false;
  bool m_westward = false;
  double m_falseNorthing = 0;
  double m_falseEasting = 0;
  bool m_addsFalseOrigin = false;
  int16_t m_heightGrid = -1;  // the system holding a grid datum's height grid
  int16_t m_shiftGrid[2] = {-1, -1};  // the systems holding a zone's north and east shift grids
  std::string m_heightGridName;
  std::string m_shiftGridNames[2];
  double m_longitudeShift = 0;
  double m_originNorth = 0;
  double m_groundScale = 1;
  double m_groundShift[2] = {0, 0};
};

// One object answers both geometry interfaces.
class Geometry : public IGeometryAttach, public IGeometryMeasure {
 public:
  void* InterfaceFor(REFIID iid) {
    if (iid == IGeometryAttach::iid) return static_cast<IGeometryAttach*>(this);
    if (iid == IGeometryMeasure::iid) return static_cast<IGeometryMeasure*>(this);
    return nullptr;
  }
  HRESULT Attach(IUnknown* transformer) override {
    com::ComPtr<ITransformerSelf> self;
    if (!transformer || FAILED(transformer->QueryInterface(ITransformerSelf::iid, self.PutVoid()))) return E_INVALIDARG;
    std::lock_guard lock(m_lock);
    m_transformer = self;
    return S_OK;
  }
  HRESULT MeasureBetween(double lat1, double lon1, double h1, double lat2, double lon2, double h2, double* azimuth12,
                         double* azimuth21, double* ellipsoidal, double* heightDifference, double* distance,
                         LONG* status) override {
    if (!azimuth12 || !azimuth21 || !ellipsoidal || !heightDifference || !distance) return E_POINTER;
    {
      std::lock_guard lock(m_lock);
      if (!m_transformer) {
        if (status) *status = 1;
        return S_OK;
      }
    }
    double a = 0, b = 0, s = 0, forward = 0, back = 0;
    Transformer::Axes(a, b);
    GeodesicInverse(lat1 * kRadian, lon1 * kRadian, lat2 * kRadian, lon2 * kRadian, a, b, &s, &forward, &back);
    *azimuth12 = forward;
    *azimuth21 = back;
    *ellipsoidal = s;
    *heightDifference = h2 - h1;
    *distance = std::sqrt(s * s + (h2 - h1) * (h2 - h1));
    if (status) *status = 0;
    return S_OK;
  }

 private:
  std::mutex m_lock;
  com::ComPtr<ITransformerSelf> m_transformer;
};

}  // namespace

HRESULT CreateTransformer(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<Transformer>(outer, riid, object);
}

HRESULT CreateGeometry(IUnknown* outer, REFIID riid, void** object) {
  return com::CreateComObject<Geometry>(outer, riid, object);
}

}  // namespace marvek::transformer
