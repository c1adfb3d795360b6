#pragma once
// GeoidFolder: the folder in which the current site's geoid and grid files are looked up (the
// site folder or the GeoData folder), program-wide. Set by the geoid file choice and the
// calibration job import; read before every load of the outside transformer.

#include "platform/core/CString.h"

CString GetGeoidFolder();
void SetGeoidFolder(const CString& folder);
