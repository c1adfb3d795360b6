#pragma once
// Path text and file-system helpers of the program: its own folders, building and taking apart
// paths, tests for files and folders, folder trees, listings, temporary names and names that can
// be created.
//
// The text functions accept "\" and "/" alike as separators; where they add one they add "/".
// An absolute path starts with a separator (or is a drive or UNC path from Windows-shaped text).
// Folder trees are deleted without following symbolic links.

#include <cstdint>

#include "platform/core/CString.h"

#include "platform/core/PlatformNames.h"  // CStringArray
struct FILETIME;

// The parts of a path, each cut at its limit.
struct PathParts {
  static constexpr int kMaxFolder = 150;
  static constexpr int kMaxName = 150;
  static constexpr int kMaxExtension = 30;
  CString folder;     // without its final separator
  CString name;
  CString extension;  // without the dot
};

// Result codes of the path-part functions.
enum PathCode : int {
  kPathOk = 0,
  kPathNameTooLong = 5,
  kPathExtensionTooLong = 6,
  kPathInvalid = 7,
  kPathEmpty = 8,
  kPathModuleFailed = 9,
};

inline constexpr int kMaxPathLength = 260;

// ---- program and system folders -----------------------------------------------------------------
CString GetExeFolder();  // ends with a separator
// The file of the program (module null) or of the shared library that holds `module` (any address
// inside it). kPathOk or kPathModuleFailed.
int GetModulePath(CString& path, const void* module = nullptr);
// The folder of a CSIDL number: 5 documents, 0x1A configuration, 0x1C data; empty for others.
CString GetSpecialFolder(int csidl);
bool GetTempFolder(CString& folder);  // ends with a separator
CString GetTempFolder();              // "/" when it fails
bool GetDiskSpace(const char16_t* root, std::uint64_t& freeForCaller, std::uint64_t& total);
// True when the free space of the drive holding `rootOrPath` (a drive root or a folder on it) can
// be read: false for an empty text, a path that is gone and a card that was taken out.
bool IsDriveReady(const CString& rootOrPath);

// ---- tests ---------------------------------------------------------------------------------------
bool FileExists(const CString& path);
bool FolderExists(const CString& path);
bool EndsWithNoCase(const CString& text, const CString& suffix);
bool IsRelativePath(const CString& path);
// Kind 0 multibyte, 1 UTF-8 (EF BB BF), 2 UTF-16LE (FF FE). False when the file cannot be read.
bool GetTextFileEncoding(const CString& path, int& kind);

// ---- names that can be created ------------------------------------------------------------------
bool CanCreateFile(const CString& path);
bool CanCreateFileName(const CString& path);
bool IsValidFileName(const CString& name);

// ---- building and splitting paths ---------------------------------------------------------------
CString GetFileNamePart(const CString& path);
CString GetFolderPart(const CString& path);  // with its final separator
CString GetFileExtension(const CString& path);
CString RemoveExtension(const CString& path);
void SetFileExtension(const CString& extension, CString& path);
int SplitPath(const CString& path, PathParts& parts);
int JoinPath(const CString& extension, const CString& folder, const CString& name, CString& path);
// kind 0 folder, 1 name, 2 extension, 3 up one folder, 4 append a subfolder.
enum PathPartKind : int { kPartFolder = 0, kPartName = 1, kPartExtension = 2, kPartUp = 3, kPartSubfolder = 4 };
void ReplacePathPart(int kind, const CString& text, CString& path);
CString GetPathNamePart(const CString& path, int* code = nullptr);
CString GetPathExtensionPart(const CString& path, int* code = nullptr);
CString GetPathFolderPart(const CString& path);
CString GetFileNameWithExt(const CString& path);
int ReplaceFileName(CString& path, const CString& fileName);
// Makes a relative path absolute against `baseFolder` (the current folder when null).
void MakeFullPath(const char16_t* baseFolder, CString& path);

// ---- files and folders ---------------------------------------------------------------------------
// Creates the folder and missing parents; false when the folder already exists.
bool CreateFolderTree(const CString& path);
// Deletes the folder and everything below it, never following symbolic links.
bool DeleteFolderTree(const CString& path);
// Names of the visible subfolders of `folder` starting with `prefix`.
void ListSubfolders(const CString& folder, const CString& prefix, CStringArray& names);
// Full paths of the visible files of `folder` matching `pattern`.
void ListFiles(const CString& folder, const CString& pattern, CStringArray& paths);
void ListRemovableDrives(CStringArray& roots);
// A new empty file "temp<tick count>" in `folder` (the first free number from the current tick),
// created so that the name is the caller's; empty when the folder takes no file.
CString MakeTempFileName(const CString& folder);
bool SetFileWriteTime(const CString& path, const FILETIME& time);
