#pragma once
// General helpers shared by several subsystems: file access tests, copying and moving files with
// their times, values of connection texts ("Key=value;Key=value"), and the checks of names.

#include "platform/core/CString.h"

// ---- files -----------------------------------------------------------------------------------------
// The file exists and can be opened.
bool CanOpenFile(const CString& path);
// The file cannot be opened for writing (another opener denies writing, or it does not exist).
bool IsFileLocked(const CString& path);
// Copies the file and gives the copy the source's times. The copy replaces the destination
// atomically: on failure the destination keeps its old content byte for byte (or stays absent).
bool CopyFileKeepTime(const CString& source, const CString& destination);
// What a move by copy did.
enum class FileMoveResult {
  kMoved,       // the destination holds the copy and the source is gone
  kNotCopied,   // the destination is as it was (or still absent) and the source stays
  kSourceKept,  // the destination holds the copy, but the source could not be deleted and stays
};
// Copies (as CopyFileKeepTime), then deletes the source. A source that cannot be deleted leaves
// the copy in place: it may already have replaced an older destination, which would otherwise
// be lost with it.
FileMoveResult MoveFileByCopy(const CString& source, const CString& destination);
// Both files exist with the same non-zero size (low 32 bits) and the same last-write time.
bool AreFilesSame(const CString& first, const CString& second);
// Both files exist with the same size and the same last-write time; empty files count.
bool AreFilesSameSizeTime(const CString& first, const CString& second);

// ---- connection texts ------------------------------------------------------------------------------
// The value of `key` (case-sensitive) in "Key=value;Key=value"; false when absent.
bool GetKeyValue(const CString& text, const CString& key, CString& value);
CString GetKeyValueOrEmpty(const CString& text, const CString& key);
int GetPortFromConnectionText(const CString& text);

// ---- names -----------------------------------------------------------------------------------------
// 1 to 8 letters, digits or "_".
bool IsValidShortName(const CString& text);
// 1 to 17 letters, digits or allowed characters.
bool IsValidLongName(const CString& text);
// One of "_", " ", "@", "%", "-".
bool IsAllowedNameChar(char16_t ch);
// The allowed characters for a message, in table order, the blank and "_" by their names.
CString AllowedNameCharsText();
