#pragma once
// The program's own road from stored records to a coordinate-system block: a parameter set of the
// geodetic library filled from a zone, a site, a datum or a geoid (with the datum, geoid or
// constant separation chosen for it), which the library then opens and writes as a block. It
// serves block version 1.1; the component's block object serves the others (ComponentSystem.h).
//
// The set carries the system key of its inputs; a zone without group fills nothing but the key,
// so its block cannot be built.

#include "csys/geodetic/base/String.h"
#include "csys/geodetic/csib/GeodeticSystemParameters.h"

class tKartlibDatabaseRecord;
class tAziParameters;
class tCSIB;

class tRecordSystemBuilder {
 public:
  // `datum` is used by a zone without its own datum; `geoid` or `separation` (1e308: none) by a
  // zone, a datum alone, or none of them when neither is given.
  tRecordSystemBuilder(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                       const tKartlibDatabaseRecord* geoid, double separation, const tWString& resourceDirectory);
  ~tRecordSystemBuilder();
  tRecordSystemBuilder(const tRecordSystemBuilder&) = delete;
  tRecordSystemBuilder& operator=(const tRecordSystemBuilder&) = delete;

  // A new block (the caller's) or null. With an override its horizontal and vertical units and
  // orientation code replace the set's for this block only.
  tCSIB* GetCSIB(const tAziParameters* override);
  // The same without the geoid (type 0, no names) for this block only.
  tCSIB* GetCSIBWithoutGeoid(const tAziParameters* override);

  const tGeodeticSystemParameters& Parameters() const { return parameters; }

 private:
  void AddZoneParameters(const tKartlibDatabaseRecord* zone, const tKartlibDatabaseRecord* datum,
                         const tKartlibDatabaseRecord* geoid, double separation);
  void AddSiteParameters(const tKartlibDatabaseRecord* site);
  void AddDatumParameters(const tKartlibDatabaseRecord* datum);
  void AddGeoidParameters(const tKartlibDatabaseRecord* geoid, double separation);
  void AddProjectionParameters(const tKartlibDatabaseRecord* zone);

  tGeodeticSystemParameters parameters;
  tString resourceDirectory;
};
