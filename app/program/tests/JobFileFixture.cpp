#include "app/program/tests/JobFileFixture.h"

#include <fstream>

#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"

void WriteProjectedJobFile(const std::filesystem::path& path, const char16_t* name) {
  CDcSystemNamesRecord names;
  names.systemName = name;
  CDcProjectionRecord projection;
  projection.code = DcCodeFromProjectionKind(kZoneTransverseMercator, 0);
  projection.values = {0.0, 15.0, 0.0, 0.0, 500000.0, 0.0, 0.9996, 0.0, -9.99e27};
  CDcEllipsoidRecord ellipsoid;
  ellipsoid.semiMajorAxis = 6377397.155;
  ellipsoid.inverseFlattening = 299.1528128;
  CDcDatumRecord datum;
  datum.kind = u'2';
  datum.translationX = 582;
  datum.translationY = 105;
  datum.translationZ = 414;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << CDcFile::Format(names).ToAnsi() << "\r\n" << CDcFile::Format(projection).ToAnsi() << "\r\n"
      << CDcFile::Format(ellipsoid).ToAnsi() << "\r\n" << CDcFile::Format(datum).ToAnsi() << "\r\n";
}
