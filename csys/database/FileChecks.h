#pragma once
// The file tests of the coordinate-system programs, with this system's rules: a path may use "\"
// and "/" alike; a hidden file is a dot-file; no file is a system file.

#include "csys/geodetic/base/String.h"

// The path is not empty and names an existing file that is neither a folder nor hidden.
bool FileExistsAsPlainFile(const tWString& path);
// The path is not empty, its name part (without folder and extension) has 1 to 8 characters and
// its extension, dot included, at most 4: the short names the geodetic library reads.
bool IsShortFileName(const tWString& path);
