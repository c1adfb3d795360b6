#pragma once
// Exports of records to a stand-alone database file (".CSW") and optionally a CSE file (".CSE"):
// every record the chosen ones depend on is gathered and ordered (ellipsoids, datums, geoids,
// zone groups, zones, then each site with what it needs that is not listed yet), put into a
// temporary database of the component and written by it; the component also names the support
// files (grids and the like) that belong with the export.
//
// Every failure answers false; the caller tells the user.

#include <cstdint>

#include "csys/database/DynamicArray.h"
#include "csys/geodetic/base/String.h"

class tKartlibDatabase;
class tKartlibDatabaseRecord;
class tWStringArray;

class RecordExporter {
 public:
  // The target's name with its four-character extension, which the exports replace.
  explicit RecordExporter(const tWString& fileName) : fileName_(fileName) {}

  // Every record that is not hidden, of the kinds asked for (system, user), a zone only when its
  // group is not hidden; written at the database's upgrade level without a CSE file.
  bool ExportDatabase(const tKartlibDatabase& database, tWStringArray& supportFiles, bool includeSystem,
                      bool includeUser);
  bool ExportRecords(const tValueDynamicArray& records, tWStringArray& supportFiles, uint16_t upgradeLevel,
                     bool alsoCse);

  // Appends the record unless it is null or already among the entries from `start` on.
  static void AddUnique(tValueDynamicArray& list, uint32_t start, tKartlibDatabaseRecord* record);
  // Export names compared without regard to case: below, equal or above 0.
  static int CompareExportNames(const tKartlibDatabaseRecord* a, const tKartlibDatabaseRecord* b);
  // The list of the last export while it is written (empty otherwise).
  const tValueDynamicArray& ExportList() const { return list_; }
  // The name with ".CSW" or ".CSE" in place of its last four characters.
  tWString ExportFileName(const char16_t* extension) const;

 private:
  bool WriteExportFiles(tWStringArray& supportFiles, uint16_t upgradeLevel, bool alsoCse);

  tWString fileName_;
  tValueDynamicArray list_;
};
