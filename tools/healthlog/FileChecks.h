#pragma once
// The report's texts about files: version lines, file times, the listing of a folder tree with
// its table of files, the maker's install folders, a program's registered path, what the user
// may do with a path, and the comparison of version numbers. Paths are native "/" paths of any
// length; texts are UTF-16 with lines ended by "\r\n".

#include "platform/com/ComBase.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"

namespace marvek::healthlog {

class ReportProgress;

// " File: <path>", " Version: <file version>   (Product Version: <product version>)" and
// `extra` when given.
CString FormatVersionLine(const char16_t* path, const char16_t* fileVersion, const char16_t* productVersion,
                          const char16_t* extra = nullptr);

// `leading`, the file line and "Failed to extract version info from file" with the error's text.
// `leadingId` is a text number.
CString FormatVersionError(const char16_t* leading, const char16_t* path, HRESULT code);
CString FormatVersionError(unsigned leadingId, const char16_t* path, HRESULT code);

// "DD/MM/YYYY hh:mm:ss" in local time, or "Invalid Date/Time  " when it has none.
CString FormatFileTime(const FILETIME& utc);

// The bracketed folder line and its access, a table of its files (name, version, date, whole
// size, access) and then the same for each subfolder, depth first. Folders whose names begin
// with "." are passed over; a link to a folder gets a row of its own and is never followed, so a
// link back up the tree cannot make the listing endless. Each file's name goes to the progress
// dialog's detail line (1002 with `rowFlag`, else 1010) and the dialog's cancel flag is copied
// into `cancelled` before its row: once set, the listing stops and lists no more subfolders.
CString ListFolderFiles(const CString& folder, ReportProgress& progress, bool& cancelled, bool rowFlag);

// The maker's common files folder: "SharedFilesLocation" of the machine's shared settings (with a
// separator added), else the shell's common program files folder (or "CommonFilesDir" of the
// machine's CurrentVersion key) and "/Corvane/". Returns the error line when no folder is found.
CString GetCommonFilesFolder(CString& folder);
// The shell's program files folder (or "ProgramFilesDir") and "/Corvane/"; the error line when
// none is found.
CString GetProgramFilesFolder(CString& folder);

// A value of the program's App Paths key of the machine (`valueName` null: the default value);
// empty when it cannot be read.
CString ReadAppPath(const char16_t* program, const char16_t* valueName);

// What the effective user may do with `path` and its read-only attribute: the verbose form
// ("  Permission = ...," and "  Attributes = ...", ended by "\r\n") for the folder line of a
// listing, the short form for a table row.
CString DescribeAccess(const char16_t* path, bool verbose, bool folder);

// Compares two versions made of decimal numbers and a one-character separator each: -1, 0 or 1,
// numbers compared as numbers (2.10 after 2.9) and missing trailing numbers counting as 0; 2 when
// either is malformed (empty, another character, a leading or doubled separator, a digit or a
// longer text as separator).
int CompareVersions(const char16_t* first, const char16_t* firstSeparator, const char16_t* second,
                    const char16_t* secondSeparator);

}  // namespace marvek::healthlog
