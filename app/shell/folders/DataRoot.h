#pragma once
// The data root folder under which every site lies, the geodata folder of grid and geoid files,
// the memory-card folder and the work-order guard. Folder paths end with a separator.

#include "platform/core/CString.h"

// The data folder's name (text 5678): the last part of every data root.
CString GetDataFolderName();
// The user's documents folder + the data folder's name + a separator; empty without a documents
// folder.
CString GetDefaultDataRootFolder();

// The profile value "DataRoot" of section "Folders" under the program's key; empty when unset.
CString ReadProfileDataRoot();
bool WriteProfileDataRoot(const CString& folder);

// The geodata folder: with a data root, its parent folder + "Corvane GeoData/" (empty when the
// data root has no parent); without one, GetCommonGeoDataFolder.
CString GetGeoDataFolder();
// The user data folder + "Corvane/Geodata/".
CString GetCommonGeoDataFolder();

// The memory-card folder the operator chooses + name + a separator; empty when none is chosen.
CString GetMemoryCardFolder(const CString& name);

// True when the document has a work order open. Otherwise text 5058 is only shown (false); any
// other text asks Yes/No, and Yes opens the work-order menu: true when it closed with OK and a
// work order is open now.
bool EnsureWorkOrderOpen(int textId);
