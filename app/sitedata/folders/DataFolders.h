#pragma once
// The site data below the data root: where sites, their designs and their work orders lie, and
// the listings that name them.
//
//   data root                   the folder the operator chose (ends with "/")
//   <root><site>/               a site, with "Site.ini"
//   <site>/Designs/<design>/    a design
//   <site>/Work Orders/<wo>/    a work order, with "WorkOrder.ini" and "Output/"
//
// Site, design and work-order names are folder names compared without regard to case: every path
// returned here is spelled as the folders on disk are, as far as they exist, and as given beyond.
// No path is checked for existence. Listings leave out hidden entries, are sorted ignoring case
// (the same order on every machine) and are empty when the folder cannot be listed. The basic
// mode's internal work order is never listed.
//
// The data root is the one the document's services answer (marvek::DocumentServices).

#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CStringArray

// ---- paths ---------------------------------------------------------------------------------------
CString GetSiteFolder(const CString& site);
CString GetDesignsFolder(const CString& site);
CString GetDesignFolder(const CString& site, const CString& design);
CString GetWorkOrdersFolder(const CString& site);
CString GetWorkOrderFolder(const CString& site, const CString& workOrder);

// The folder (ending with "/") with every existing component found whatever its case.
CString FolderOnDisk(const CString& folder);

// ---- listings ------------------------------------------------------------------------------------
// Full paths of the plain files of `folder` matching `pattern` (wildcards, case ignored), hidden
// ones and folders left out. `files` is emptied first unless `append`; with `recurse` the visible
// sub-folders are walked after the folder's own files, one after the other.
void FindFiles(const CString& folder, CStringArray& files, const CString& pattern, bool recurse, bool append);
// Names of the visible sub-folders of `folder` (found in its on-disk spelling) whose names begin
// with `prefix` (case ignored), each without the prefix's characters. `names` is emptied first.
void ListSubFolders(const CString& folder, const CString& prefix, CStringArray& names);
void ListSites(CStringArray& sites);
void ListWorkOrders(const CString& site, CStringArray& workOrders);
void ListDesigns(const CString& site, CStringArray& designs);

// ---- tests ---------------------------------------------------------------------------------------
bool SiteExists(const CString& site);  // a name and its folder
bool WorkOrderExists(const CString& site, const CString& workOrder);
// The first "*.dc" file directly in the site folder (full path), or empty.
CString FindSiteJobFile(const CString& site);
bool HasSiteJobFile(const CString& site);
bool SiteHasCalibrationFile(const CString& site);  // the same test
// The design folder holds a "*.pro" road file.
bool SiteHasRoadFile(const CString& site, const CString& design);
// The design folder holds a surface file ("*.gxr").
bool DesignHasSurfaceFile(const CString& site, const CString& design);

// ---- deleting ------------------------------------------------------------------------------------
// Deletes the work order's folder with everything in it behind the wait cursor, then tells the
// operator (text 5488 deleted, 5489 not). A name that is empty or no plain folder name (".", "..",
// a separator) deletes nothing and answers false without a message, so that a bad name can
// never reach the work-orders folder or the site.
bool DeleteWorkOrder(const CString& site, const CString& workOrder);
inline bool DeleteWorkOrderFolder(const CString& site, const CString& workOrder) {
  return DeleteWorkOrder(site, workOrder);
}
