#pragma once
// The point CSV format of control, stake-out and reference point files: one point a record, no
// header, fields separated by the user locale's list separator, numbers with its decimal
// separator, lengths in the project's distance unit:
//   name, first coordinate, second coordinate, elevation[, three reference values][, code]
// The first coordinate is the easting, or the northing when the site shows north before east.
// An empty field, text that is not a number, a value below -9.99e7 or exactly -999 means no value.
// A name or code holding the separator, a double quote or a line end is written in double quotes
// with its quotes doubled (so the record may span lines), as CSV readers expect; the reader takes
// such fields back (a line end inside one reads as LF) and reads a quote that never closes as
// plain text.

#include "app/sitedata/document/SiteData.h"

// Appends the points of the file to `target` (the document owns them). Elevation-only points
// (empty coordinates and an elevation) are taken only when `allowElevationOnly`; with
// `referenceColumns` three reference values follow the elevation and reference point records
// are made. False when the file does not open, when the locale's list and decimal separators
// clash, or when the operator cancelled at a bad name (`cancelled` set).
bool ReadPointCsvFile(CFSSiteData& document, const CString& path, CPointList& target, bool allowElevationOnly,
                      bool referenceColumns, bool& cancelled);

// Writes every point of `list`. The file is replaced as a whole: a write that fails keeps the old
// file. A file that exists but cannot be opened for writing (read-only, or held by another
// opener that refuses writers) is refused without a message. False when nothing was replaced.
bool WritePointCsvFile(const CString& path, const CPointList& list, bool referenceColumns);
