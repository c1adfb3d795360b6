#pragma once
// The settings store's files and its write rules. One CIniFile per file for the whole run:
// "AllSites.ini" (the installation, in the data-root folder), "Site.ini" (a site's folder) and
// "WorkOrder.ini" (a work order's folder). Every file the store creates is readable by its owner
// only.

#include "platform/core/CString.h"

class CIniFile;

CIniFile& AllSitesIniFile();
CIniFile& SiteIniFile();
CIniFile& WorkOrderIniFile();

// Writes a string key when it is missing or its stored text differs (compared case-sensitively).
bool WriteCStringIfChanged(CIniFile& ini, const CString& section, const CString& key, const CString& value);
bool WriteStringIfChanged(CIniFile& ini, const char16_t* section, const char16_t* key, const char16_t* value);

// Removes a key from the open WorkOrder.ini.
bool DeleteWorkOrderIniKey(const CString& key, const CString& section);
// The path of the open Site.ini; false when none is open.
bool GetSiteIniPath(CString& path);

// Values offered by dialogs for a stake-out setting that is null, in metres, from the document's
// distance unit (0 metres, otherwise feet).
double SuggestedPlacementTolerance();
double SuggestedMinWorkingStakeLength();
double SuggestedStakeMarkSpacing();
double SuggestedCutFillInterval();
double SuggestedStationInterval();
