/*
 * Keeps two coordinate-system records, one for the localisation side and one for the projection
 * side, and converts positions between WGS 84 and the grid through a transformer loaded from the
 * record of the active side. Loading comes in steps: a record is attached, the side is chosen,
 * then LoadTransformer builds the transformer, which later changes to the side or the records do
 * not rebuild. Conversions and queries share the engine's lock, while changes hold it alone; a
 * thread that already holds it alone may call further locking methods. Failures are reported by a
 * false return, and many also leave a code and an HRESULT packed into one atomic value.
 */
#include "app/coordsys/engine/ProjectionEngine.h"

#include <thread>

#include <mutex>

#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/database/GeoDataFolders.h"
#include "app/foundation/util/AppBasics.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/core/files/Paths.h"

using marvek::com::ComPtr;
using marvek::csdb::IDatabaseRecord;

namespace {

// The code goes in the upper 32 bits and the HRESULT in the lower. The HRESULT is made unsigned
// first, because a failure is negative and sign extension would overwrite the code: code 3 with
// E_FAIL gives 0x0000000380004005.
std::uint64_t PackError(int code, HRESULT result) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(code)) << 32) | static_cast<std::uint32_t>(result);
}

}  // namespace

CProjectionEngine::CProjectionEngine() : m_databaseFile(u"wgs84.csd") {
  m_geoDataFolder = marvek::coordsys::GetCommonGeoDataFolder();
  // The folder is kept without its closing separator. The emptiness test must come first, since an
  // empty string would be indexed at -1.
  if (!m_geoDataFolder.IsEmpty() && marvek::IsPathSeparator(m_geoDataFolder[m_geoDataFolder.GetLength() - 1]))
    m_geoDataFolder.Truncate(m_geoDataFolder.GetLength() - 1);
}

CProjectionEngine::~CProjectionEngine() = default;

// ---- records of the sides ------------------------------------------------------------------------------

CCorvaneProjectionRecord& CProjectionEngine::RecordOfSide(int side) {
  // Any side other than 1 yields the localisation record, so this never fails; ActiveRecord
  // instead gives null for a side that is neither 0 nor 1.
  return side == 1 ? m_projectionRecord : m_localisationRecord;
}

const CCorvaneProjectionRecord& CProjectionEngine::RecordOfSide(int side) const {
  return side == 1 ? m_projectionRecord : m_localisationRecord;
}

CCorvaneProjectionRecord* CProjectionEngine::ActiveRecord() {
  const int side = m_activeSide.load();
  if (side == 1) return &m_projectionRecord;
  if (side == 0) return &m_localisationRecord;
  return nullptr;
}

const CCorvaneProjectionRecord* CProjectionEngine::ActiveRecord() const {
  // The cast is harmless: the non-const overload only picks an address and changes nothing.
  return const_cast<CProjectionEngine*>(this)->ActiveRecord();
}

// ---- conversions ---------------------------------------------------------------------------------------

bool CProjectionEngine::HasActiveRecordLocked() const {
  const CCorvaneProjectionRecord* record = ActiveRecord();
  return record && !record->IsEmpty();
}

// Tells whether the active side can convert, and expects the caller to hold the lock. Side 0 with
// a localisation record needs that record to be a site with a horizontal adjustment; a failed read
// of the adjustment counts as none.
bool CProjectionEngine::IsDefinedLocked() const {
  switch (m_activeSide.load()) {
    case 1: return !m_projectionRecord.IsEmpty() && m_transformer.Exists();
    case 0:
      if (!m_localisationRecord.IsEmpty() && m_transformer.Exists()) {
        bool adjusted = false;
        return m_localisationRecord.IsSite() && SUCCEEDED(m_localisationRecord.HasHorizontalAdjustment(adjusted)) &&
               adjusted;
      }
      // Reached with true as the outcome only when the localisation record is empty, because a
      // missing transformer fails here as well. It covers, for example, a projection that was
      // loaded on side 1 before the side was switched to 0.
      return !m_projectionRecord.IsEmpty() && m_transformer.Exists();
    default: return false;
  }
}

bool CProjectionEngine::IsDefined() const {
  SharedLock lock(*this);
  return IsDefinedLocked();
}

bool CProjectionEngine::HasActiveRecord() const {
  SharedLock lock(*this);
  return HasActiveRecordLocked();
}

// The two calls of a conversion: the plane position from `fromKind` to or from kind 9, then the
// height by the height mode. Outputs written only when both worked.
bool CProjectionEngine::Convert(long fromKind, long toKind, double a, double b, double c, double& x, double& y,
                                double& z) const {
  SharedLock lock(*this);
  // Work is done on copies so that a failure in either step leaves the caller's values as they
  // were.
  double workX = x, workY = y, workZ = z;
  if (!IsDefinedLocked()) {
    m_lastError.store(PackError(kProjectionErrorConversion, E_FAIL));
    return false;
  }
  HRESULT result = E_FAIL;
  double plane[3] = {workX, workY, workZ};
  // The first step always uses the kinds passed in, whatever the height mode; only its first two
  // results are kept.
  if (!m_transformer.Convert(fromKind, toKind, a, b, c, plane[0], plane[1], plane[2], result)) {
    m_lastError.store(PackError(kProjectionErrorConversion, result));
    return false;
  }
  workX = plane[0];
  workY = plane[1];
  // IsDefinedLocked accepts a projection record alone on side 0, but the active record there is
  // the localisation one. In that state the conversion ends here, with nothing written to the
  // outputs.
  if (!HasActiveRecordLocked()) {
    m_lastError.store(PackError(kProjectionErrorConversion, E_FAIL));
    return false;
  }
  const int mode = m_heightMode.load();
  if (mode != 0 && mode != 1) return false;
  // Geodetic to grid: the target is 9 or 8; grid to geodetic: the source is.
  const bool toGrid = fromKind == kKindWgs84;
  // The height mode matters only for the second step. In mode 1 GeodeticToGrid takes north and
  // east from the kKindGrid result but the elevation from the kKindGridNoGeoid result;
  // GridToGeodetic reads the same input as kKindGridNoGeoid to get the height.
  const long heightKind = mode == 1 ? kKindGridNoGeoid : kKindGrid;
  double height[3] = {workX, workY, workZ};
  const bool ok = toGrid ? m_transformer.Convert(kKindWgs84, heightKind, a, b, c, height[0], height[1], height[2], result)
                         : m_transformer.Convert(heightKind, kKindWgs84, a, b, c, height[0], height[1], height[2], result);
  if (!ok) {
    m_lastError.store(PackError(kProjectionErrorConversion, result));
    return false;
  }
  // Plane values come from the first step and only the third value from the second, so the second
  // step's own plane result is discarded.
  x = workX;
  y = workY;
  z = height[2];
  return true;
}

bool CProjectionEngine::GeodeticToGrid(double latitude, double longitude, double height, double& north, double& east,
                                       double& elevation) const {
  return Convert(kKindWgs84, kKindGrid, latitude, longitude, height, north, east, elevation);
}

bool CProjectionEngine::GridToGeodetic(double north, double east, double elevation, double& latitude,
                                       double& longitude, double& height) const {
  return Convert(kKindGrid, kKindWgs84, north, east, elevation, latitude, longitude, height);
}

// ---- loading and releasing -----------------------------------------------------------------------------

void CProjectionEngine::ReleaseAllLocked() {
  m_projectionRecord.Release();
  m_localisationRecord.Release();
  m_transformer.Release();
}

// Goes further than ReleaseAll, which keeps the side, the height mode and the geoid names. The
// GeoData folder and the database file name survive both.
void CProjectionEngine::Reset() {
  ExclusiveLock lock(*this);
  ReleaseAllLocked();
  m_activeSide = 0;
  m_heightMode = 0;
  m_geoidName.Empty();
  m_geoidFileName.Empty();
}

// Must run after the active side or its record changes, since the transformer holds what was
// loaded last. Having no active record, or an empty one, counts as success but leaves no
// transformer, so IsDefined is then false.
bool CProjectionEngine::LoadTransformer() {
  ExclusiveLock lock(*this);
  m_transformer.Release();
  CCorvaneProjectionRecord* record = ActiveRecord();
  if (!record || record->IsEmpty()) return true;
  // GetInterface hands over a reference that belongs to the caller; Attach takes it without adding
  // another, so it is dropped exactly once.
  auto active = ComPtr<IDatabaseRecord>::Attach(record->GetInterface());
  long status = 0;
  const HRESULT hr = m_transformer.Load(active.Get(), status);
  active.Reset();
  if (FAILED(hr)) {
    // Load status 4 has its own error code, so callers can tell it from other load failures. The
    // active record is released along with the transformer, so a failed load leaves that side
    // empty and its record must be attached again.
    m_lastError.store(PackError(status == 4 ? kProjectionErrorLoadStatus4 : kProjectionErrorLoad, hr));
    record->Release();
    m_transformer.Release();
    return false;
  }
  return true;
}

// Only the number changes here: the transformer still belongs to the side it was loaded for until
// LoadTransformer is called. With a value other than 0 or 1 there is no active record and
// conversions fail.
void CProjectionEngine::SetActiveSide(int side) {
  ExclusiveLock lock(*this);
  m_activeSide = side;
}

int CProjectionEngine::GetActiveSide() const { return m_activeSide.load(); }

// Takes effect with the next conversion and needs no reload, because Convert looks at the mode
// each time.
void CProjectionEngine::SetHeightMode(int mode) {
  ExclusiveLock lock(*this);
  m_heightMode = mode;
}

int CProjectionEngine::GetHeightMode() const { return m_heightMode.load(); }

bool CProjectionEngine::IsActiveSiteRecord() const {
  SharedLock lock(*this);
  const CCorvaneProjectionRecord* record = ActiveRecord();
  return record && record->IsSite();
}

bool CProjectionEngine::IsSiteRecord(int side) const {
  SharedLock lock(*this);
  return RecordOfSide(side).IsSite();
}

// The caller owns the returned reference and must release it. Null comes back when the side is
// neither 0 nor 1.
IDatabaseRecord* CProjectionEngine::GetActiveRecord() const {
  SharedLock lock(*this);
  const CCorvaneProjectionRecord* record = ActiveRecord();
  return record ? record->GetInterface() : nullptr;
}

// Replaces the record of one side without touching the transformer, so LoadTransformer has to
// follow when that side is active. Here any side but 0 means the projection, whereas ReleaseSide
// takes any side but 1 as the localisation; pass only 0 or 1.
bool CProjectionEngine::AttachRecord(IDatabaseRecord* record, int side) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord& target = RecordOfSide(side == 0 ? 0 : 1);
  target.Release();
  target.Attach(record);
  return true;
}

void CProjectionEngine::ReleaseAll() {
  ExclusiveLock lock(*this);
  ReleaseAllLocked();
}

// The transformer goes too, even when the released side is not the active one, so the side that
// remains needs LoadTransformer before it can convert.
void CProjectionEngine::ReleaseSide(int side) {
  ExclusiveLock lock(*this);
  RecordOfSide(side == 1 ? 1 : 0).Release();
  m_transformer.Release();
}

// ---- names and files -----------------------------------------------------------------------------------

CString CProjectionEngine::GetZoneName(int side) const {
  SharedLock lock(*this);
  CString name;
  RecordOfSide(side).GetZoneName(name);
  return name;
}

CString CProjectionEngine::GetZoneName() const { return GetZoneName(m_activeSide.load()); }

CString CProjectionEngine::GetZoneGroupName(int side) const {
  SharedLock lock(*this);
  CString name;
  RecordOfSide(side).GetZoneGroupName(name);
  return name;
}

CString CProjectionEngine::GetZoneGroupName() const { return GetZoneGroupName(m_activeSide.load()); }

CString CProjectionEngine::GetGeoidName(int side) const {
  SharedLock lock(*this);
  CString name;
  RecordOfSide(side).GetGeoidName(name);
  return name;
}

CString CProjectionEngine::GetGeoidFileName(int side) const {
  SharedLock lock(*this);
  CString name;
  RecordOfSide(side).GetGeoidFileName(name);
  return name;
}

CString CProjectionEngine::GetGeoDataPath() const {
  SharedLock lock(*this);
  return m_geoDataFolder;
}

void CProjectionEngine::SetGeoDataPath(const CString& folder) {
  ExclusiveLock lock(*this);
  m_geoDataFolder = folder;
}

bool CProjectionEngine::HasDatum() const {
  SharedLock lock(*this);
  const CCorvaneProjectionRecord* record = ActiveRecord();
  return record && record->HasDatum();
}

// On side 0 there is nothing to check: the result is true and the names are left untouched. On
// side 1 the names are fetched before the files are looked for, so the caller has them when the
// result is false.
bool CProjectionEngine::CheckZoneGridFiles(CString& firstFile, CString& secondFile) const {
  SharedLock lock(*this);
  if (m_activeSide.load() == 0) return true;
  if (m_projectionRecord.IsEmpty()) return false;
  m_projectionRecord.GetGridFileNames(firstFile, secondFile);
  return m_projectionRecord.HasGridFiles(m_geoDataFolder);
}

// Follows the same pattern as CheckZoneGridFiles: true on side 0, false without a projection
// record, otherwise a search in the GeoData folder.
bool CProjectionEngine::CheckDatumGridFiles(CString& latitudeFile, CString& longitudeFile, CString& heightFile) const {
  SharedLock lock(*this);
  if (m_activeSide.load() == 0) return true;
  if (m_projectionRecord.IsEmpty()) return false;
  return m_projectionRecord.DatumGridFilesExist(m_geoDataFolder, latitudeFile, longitudeFile, heightFile);
}

// Does nothing when there is no active record, and the caller is not told.
void CProjectionEngine::SetRecordNumber(unsigned number) {
  ExclusiveLock lock(*this);
  if (CCorvaneProjectionRecord* record = ActiveRecord()) record->SetKeyNumber(number);
}

bool CProjectionEngine::SaveActiveRecord(const CString& recordName, const CString& groupName) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord* record = ActiveRecord();
  return record && SUCCEEDED(record->RenameWithGroup(recordName, groupName));
}

// Which record changes depends on what is held, not on the active side. A localisation record
// takes the geoid through the selection object; without one, the names are remembered and passed
// to SetGeoidFileName.
bool CProjectionEngine::SetGeoid(const CString& geoidName, const CString& geoidFileName) {
  ExclusiveLock lock(*this);
  if (!m_localisationRecord.IsEmpty()) {
    const HRESULT hr = m_localisationRecord.SetGeoidByName(TheCoordinateSystemSelect(), geoidName, geoidFileName);
    m_geoidName = geoidName;
    m_geoidFileName = geoidFileName;
    if (FAILED(hr)) {
      m_lastError.store(PackError(kProjectionErrorGeoid, hr));
      return false;
    }
    return true;
  }
  m_geoidName = geoidName;
  m_geoidFileName = geoidFileName;
  // A virtual call made while the lock is held alone. An override may take the lock again, since
  // nested locking by the owning thread does nothing. Its outcome is not seen here, so this branch
  // returns true.
  SetGeoidFileName(geoidName, geoidFileName);
  return true;
}

bool CProjectionEngine::HasGeoidNames() const {
  SharedLock lock(*this);
  return !m_geoidName.IsEmpty() && !m_geoidFileName.IsEmpty();
}

// Works on both records whichever side is active. Records that are not sites are skipped, and so
// are those whose adjustment cannot be read.
void CProjectionEngine::DropVerticalAdjustments() {
  ExclusiveLock lock(*this);
  for (CCorvaneProjectionRecord* record : {&m_projectionRecord, &m_localisationRecord}) {
    bool present = false;
    if (record->IsSite() && SUCCEEDED(record->HasVerticalAdjustment(present)) && present)
      record->ClearVerticalAdjustment();
  }
}

// ---- adjustments -----------------------------------------------------------------------------------------

bool CProjectionEngine::GetHorizontalAdjustment(double& originNorth, double& originEast, double& translationNorth,
                                                double& translationEast, double& rotation, double& scale) {
  // The lock is held alone even though this is a getter.
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord* record = ActiveRecord();
  if (!record) return false;
  // The flag is read but not passed on, so a true result means the values could be read, not that
  // the adjustment is in force. GetVerticalAdjustment does the same.
  bool inForce = false;
  const HRESULT hr = record->GetHorizontalAdjustment(inForce, originNorth, originEast, translationNorth,
                                                     translationEast, rotation, scale, false);
  if (FAILED(hr)) {
    m_lastError.store(PackError(kProjectionErrorRecordRead, hr));
    return false;
  }
  return true;
}

bool CProjectionEngine::GetVerticalAdjustment(double& originNorth, double& originEast, double& constant,
                                              double& slopeNorth, double& slopeEast) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord* record = ActiveRecord();
  if (!record) return false;
  bool inForce = false;
  const HRESULT hr =
      record->GetVerticalAdjustment(inForce, originNorth, originEast, constant, slopeNorth, slopeEast, false);
  if (FAILED(hr)) {
    m_lastError.store(PackError(kProjectionErrorRecordRead, hr));
    return false;
  }
  return true;
}

// False covers both a missing active record and a refused change, and the last error is left as it
// was. The other setter and the two clearing methods behave alike.
bool CProjectionEngine::SetHorizontalAdjustment(double originNorth, double originEast, double translationNorth,
                                                double translationEast, double rotation, double scale) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord* record = ActiveRecord();
  return record && SUCCEEDED(record->SetHorizontalAdjustment(originNorth, originEast, translationNorth,
                                                             translationEast, rotation, scale));
}

bool CProjectionEngine::SetVerticalAdjustment(double originNorth, double originEast, double constant,
                                              double slopeNorth, double slopeEast) {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord* record = ActiveRecord();
  return record && SUCCEEDED(record->SetVerticalAdjustment(originNorth, originEast, constant, slopeNorth, slopeEast));
}

bool CProjectionEngine::ClearHorizontalAdjustment() {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord* record = ActiveRecord();
  return record && SUCCEEDED(record->ClearHorizontalAdjustment());
}

bool CProjectionEngine::ClearVerticalAdjustment() {
  ExclusiveLock lock(*this);
  CCorvaneProjectionRecord* record = ActiveRecord();
  return record && SUCCEEDED(record->ClearVerticalAdjustment());
}

// Reads the projection record whichever side is active, unlike the adjustment getters.
bool CProjectionEngine::GetAzimuthSystem(ZoneOrientation& orientation) {
  SharedLock lock(*this);
  const HRESULT hr = m_projectionRecord.GetAzimuthSystem(orientation);
  if (FAILED(hr)) {
    m_lastError.store(PackError(kProjectionErrorRecordRead, hr));
    return false;
  }
  return true;
}

// The result is true in every case, so it tells the caller nothing; a setup without ground data is
// recognised by its default values.
bool CProjectionEngine::GetGroundSetup(ProjectionGroundSetup& setup) const {
  SharedLock lock(*this);
  setup = ProjectionGroundSetup();
  if (m_activeSide.load() != 1 || !m_projectionRecord.IsSite()) return true;
  // Reading goes into a separate object, so a read that fails half-way, or finds no ground setup,
  // leaves the defaults in place.
  ProjectionGroundSetup read;
  bool hasGround = false;
  if (SUCCEEDED(m_projectionRecord.GetGroundSetup(read.originSet, read.groundFlag, read.latitude, read.longitude,
                                                  read.height, read.northOffset, read.eastOffset, read.scale,
                                                  hasGround)) &&
      hasGround)
    setup = read;
  return true;
}

// Goes straight to the transformer without the IsDefined test that conversions make.
bool CProjectionEngine::MeasureBetween(const double first[3], const double second[3], double values[5]) const {
  SharedLock lock(*this);
  return m_transformer.MeasureBetween(first, second, values);
}

// ---- numbers and errors ----------------------------------------------------------------------------------

// ---- the lock ------------------------------------------------------------------------------------------

CProjectionEngine::ExclusiveLock::ExclusiveLock(const CProjectionEngine& engine)
    : m_engine(engine), m_owns(engine.m_exclusiveOwner.load() != std::this_thread::get_id()) {
  if (!m_owns) return;
  m_engine.m_lock.lock();
  // Recorded only once the lock is held, so the owner's id never names a thread that is still
  // waiting.
  m_engine.m_exclusiveOwner.store(std::this_thread::get_id());
}

CProjectionEngine::ExclusiveLock::~ExclusiveLock() {
  if (!m_owns) return;
  // The id is cleared before unlocking. The other way round, the next owner could store its id and
  // have it wiped, and its nested calls would then block on its own lock. A default id matches no
  // running thread.
  m_engine.m_exclusiveOwner.store(std::thread::id());
  m_engine.m_lock.unlock();
}

CProjectionEngine::SharedLock::SharedLock(const CProjectionEngine& engine) {
  // The owning thread takes no read lock, as it would block against its own exclusive hold; this
  // lets exclusive methods call the shared getters.
  if (engine.m_exclusiveOwner.load() != std::this_thread::get_id()) m_reading.emplace(engine.m_lock);
}

// Turns a scale factor into its difference from 1 in parts per million: 1.00002 gives about 20 and
// 0.9996 about -400. Exactly 1 gives 0, and so do zero, negative values and NaN, so 0 does not
// prove a valid scale.
double CProjectionEngine::ScaleToPpm(double scale) {
  if (scale > 1) return (scale - 1) * 1000000;
  if (scale > 0 && scale < 1) return -(1 - scale) * 1000000;
  return 0;
}

// The text is the same whatever the last error was; the detail is in GetLastError and
// GetLastResult.
CString CProjectionEngine::GetErrorText() const { return LoadResString(kProjectionErrorText); }

void CProjectionEngine::SetError(int code, HRESULT result) { m_lastError.store(PackError(code, result)); }

// Successful conversions and loads do not clear the value, so it means something only right after
// a failure. Code and result are stored together, but reading them takes two calls, between which
// another thread may store a new error.
int CProjectionEngine::GetLastError() const { return static_cast<int>(m_lastError.load() >> 32); }

HRESULT CProjectionEngine::GetLastResult() const {
  // The mask keeps the lower half, and the cast through 32 bits restores the sign, so FAILED works
  // on the result.
  return static_cast<HRESULT>(static_cast<std::uint32_t>(m_lastError.load() & 0xFFFFFFFFu));
}
