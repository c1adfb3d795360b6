#pragma once
// The program's coordinate-system side for the export tests (kept apart from the job-file code
// tables, whose zone names clash with the component's): the program's database and document
// projection as at start, and a block read back by the database component.

#include <cstdint>
#include <memory>
#include <vector>

class CHdwProjection;

struct ProjectionDeleter {
  void operator()(CHdwProjection* projection) const;
};
using ProgramProjection = std::unique_ptr<CHdwProjection, ProjectionDeleter>;

// Writes the program's database into its data folder ("WGS 1984" alone) and makes the document's
// projection, which names it; null when the database could not be written.
ProgramProjection MakeProgramProjection();

struct BlockSystem {
  long zoneKind = 0;
  double centralLongitude = 0, falseEasting = 0, scaleFactor = 0;
  double semiMajorAxis = 0;
  double translationX = 0, translationZ = 0;
};

// False when the component cannot read the block or the record lacks one of the values.
bool ReadBlockSystem(const std::vector<std::uint8_t>& block, BlockSystem& system);
