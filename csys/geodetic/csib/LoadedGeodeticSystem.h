#pragma once
// A CSIB block loaded into the geodetic library, read back as grid settings and as a
// parameter set, so that the selection wizard can start from a system the caller already has.

#include "csys/geodetic/base/AziParameters.h"
#include "csys/geodetic/base/String.h"
#include "csys/geodetic/base/ZoneOrientation.h"
#include "csys/geodetic/csib/CSIB.h"

class tGeodeticSystemParameters;

class tLoadedGeodeticSystem : public tCSIB {
 public:
  // Copies block, searches grids in resourceDirectory and loads the copy; reads the display
  // settings into the grid settings and the zone orientation.
  tLoadedGeodeticSystem(const tCSIB& block, const tString& resourceDirectory);

  bool IsNotLoaded() const { return !IsLoaded(); }
  bool HasProjection() const;
  bool HasGeoid() const;
  bool HasHorizontalAdjustment() const;
  bool HasVerticalAdjustment() const;
  bool HasSiteTransformation() const;

  tAziParameters GetAziParameters() const { return aziParameters_; }
  const tZoneOrientation& GetZoneOrientation() const { return zoneOrientation_; }

  // The parameter set of the loaded system; a default (empty) set when it is not loaded or
  // holds what a parameter set cannot describe (a seven-parameter site transformation, an
  // adjustment without projection, an unknown type).
  tGeodeticSystemParameters GetParameters() const;
  // The same, with a seven-parameter site transformation read into the set's
  // siteTransformationSets instead of emptying it (for callers that turn a block back into the
  // records it was built from).
  tGeodeticSystemParameters GetParametersWithSiteTransformation() const;

 private:
  void ReadDisplaySettings();
  tGeodeticSystemParameters ReadParameters(bool withSiteTransformation) const;

  tString resourceDirectory_;
  tAziParameters aziParameters_;
  tZoneOrientation zoneOrientation_;
};
