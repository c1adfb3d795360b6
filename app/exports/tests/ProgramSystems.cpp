/*
 * Prepares the coordinate-system state the export tests rely on and reads a saved block back for
 * comparison. MakeProgramProjection saves a one-record database to the user data folder and then
 * constructs the projection. ReadBlockSystem goes the other way: bytes go into a SAFEARRAY, the
 * component loads a record from it, and selected values are copied out.
 */
#include "app/exports/tests/ProgramSystems.h"

#include <cstring>
#include <filesystem>

#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/records/CorvaneProjectionRecord.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "outside/csdb/CsibObject.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"
#include "platform/core/files/Paths.h"

// Defined here because the header only forward-declares CHdwProjection, and delete needs the
// complete type to run its destructor.
void ProjectionDeleter::operator()(CHdwProjection* projection) const { delete projection; }

ProgramProjection MakeProgramProjection() {
  using marvek::com::ComPtr;
  ComPtr<marvek::csdb::IRecordsAccess> records;
  ComPtr<marvek::csdb::IDatabaseRecord> wgs84;
  ComPtr<marvek::csdb::IDatabaseSaver> saver;
  if (FAILED(marvek::coordsys::CreateDatabaseObject(u"Database", records)) ||
      FAILED(marvek::coordsys::CreateDatabaseObject(u"WGS84DatumRecord", wgs84)) ||
      FAILED(records->Add(wgs84.Get())) ||
      FAILED(marvek::coordsys::CreateDatabaseObject(u"WorkAreaDatabase", saver)))
    return nullptr;
  // The error_code overload reports failure without throwing; an unusable folder then shows up
  // when Save fails.
  std::error_code error;
  std::filesystem::create_directories(marvek::UserDataFolder(), error);
  const CString file((marvek::UserDataFolder() / "wgs84.csd").string());
  // Save must succeed before the projection is constructed, since the projection names this
  // database.
  if (FAILED(saver->Save(marvek::coordsys::MakeBstr(file.view()).Get(), records.Get()))) return nullptr;
  return ProgramProjection(new CHdwProjection());
}

// On a false return the system may already be partly filled, because some getters write straight
// into it.
bool ReadBlockSystem(const std::vector<std::uint8_t>& block, BlockSystem& system) {
  using marvek::com::ComPtr;
  ComPtr<marvek::csdb::ICsib> csib;
  if (FAILED(CreateCsibObject(csib.Put())) || !csib) return false;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(block.size()));
  if (array == nullptr) return false;
  void* data = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
    std::memcpy(data, block.data(), block.size());
    SafeArrayUnaccessData(array);
  }
  marvek::com::Variant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  V_ARRAY(&bytes) = array;
  ComPtr<IUnknown> read;
  if (FAILED(csib->Load(bytes, read.Put())) || !read) return false;
  ComPtr<marvek::csdb::IDatabaseRecord> record;
  if (FAILED(read.As(record))) return false;
  CCorvaneProjectionRecord zone(record.Get());
  CorvaneZoneValues values;
  // Receives the outputs the getters require but BlockSystem does not keep.
  double inverseFlattening = 0, ty = 0, rx = 0, ry = 0, rz = 0, scale = 0;
  if (FAILED(zone.GetZoneKind(system.zoneKind)) || FAILED(zone.GetZoneParameters(values)) ||
      FAILED(zone.GetEllipsoid(system.semiMajorAxis, inverseFlattening)) ||
      FAILED(zone.GetSevenParameters(system.translationX, ty, system.translationZ, rx, ry, rz, scale)))
    return false;
  system.centralLongitude = values.centralLongitude;
  system.falseEasting = values.falseEasting;
  system.scaleFactor = values.scaleFactor;
  return true;
}
