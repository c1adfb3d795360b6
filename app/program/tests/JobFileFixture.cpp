#include "app/program/tests/JobFileFixture.h"

#include <fstream>

#include "app/formats/dcfile/DcCodeTables.h"
#include "app/formats/dcfile/DcFile.h"
#include "app/formats/dcfile/DcRecords.h"
#include "platform/testing/TestSupport.h"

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

std::filesystem::path MakeProjectedSite(const char* name) {
  const std::filesystem::path site = marvek::testing::TempDir() / "data" / name;
  std::filesystem::remove_all(site);
  std::filesystem::create_directories(site / "Work Orders" / "Day1");
  std::ofstream(site / "Site.ini") << "[Units]\r\n";
  WriteProjectedJobFile(site / (std::string(name) + ".dc"), CString::FromUtf8(name).GetString());
  return site;
}
