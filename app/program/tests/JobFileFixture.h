#pragma once
// A site's calibration job file for the program's tests, written apart from the coordinate-system
// headers (the job file's zone codes and the component's share names).

#include <filesystem>

// A transverse Mercator zone (central meridian 15 degrees east, false easting 500000, scale
// 0.9996) on a seven-parameter datum (582, 105, 414) of the ellipsoid 6377397.155, 299.1528128,
// the system named `name`.
void WriteProjectedJobFile(const std::filesystem::path& path, const char16_t* name);

// A new site `name` under the test's data root ("data" in the temporary folder): an empty
// "Site.ini", the work order "Day1" and the calibration job file above; the site's folder.
std::filesystem::path MakeProjectedSite(const char* name);
