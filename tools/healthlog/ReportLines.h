#pragma once
// The pieces every line of the diagnostics report is built from: the text of an error code, the
// registry checks that prove a key or a value, and the blocks that report a component that is
// not installed correctly. Each returns UTF-16 text with lines ended by "\r\n"; a check that has
// nothing to report returns an empty text. Nothing here throws or keeps state.

#include "platform/com/ComBase.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Registry.h"

namespace marvek::healthlog {

// Characters of the buffer a registry text is read into (520 bytes).
inline constexpr int kRegistryTextChars = 260;

// "0x" and the code in eight lower-case hexadecimal digits, a space and the code's message
// without a line end; "(cannot find system error message)" for a code without one.
CString GetErrorText(HRESULT code);

// Reads `valueName` of the shared settings key "Software\Corvane\Share", from the current user's
// hive and, when the key or value is missing there (error 2), from the machine's. Returns the
// Win32 error, 0 on success. The value's text ends at its data or at its first zero; a text that
// does not fit the buffer fails with 234 (more data). On failure `errorText` holds the report
// lines of the failing step.
LONG ReadSharedSetting(const char16_t* valueName, char16_t (&value)[kRegistryTextChars], CString& errorText);

// Whether the key exists below HKEY_CLASSES_ROOT: an error block when it does not, the line
// " [HKCR\key] exists" in the detailed report.
CString CheckClassesRootKey(const char16_t* key, bool detailed);

// Whether root\key holds `valueName` (null or empty: the default value, "@") equal to `expected`
// ignoring case: error blocks for a missing key, an unreadable value or a different one; the key
// and value in the detailed report.
CString CheckRegistryValue(HKEY root, const char16_t* key, const char16_t* valueName, const char16_t* expected,
                           bool detailed);
CString CheckClassesRootValue(const char16_t* key, const char16_t* valueName, const char16_t* expected,
                              bool detailed);

// "<name> is not installed correctly", the detail and the error's text. A name that is itself a
// line (ending with "\r\n") puts the words on a line of their own. `nameId` is a text number.
CString NotInstalledCorrectly(const char16_t* name, const char16_t* detail, HRESULT code);
CString NotInstalledCorrectly(unsigned nameId, const char16_t* detail, HRESULT code);

// "<leading> Unexpected File Name" with the expected and the found path.
CString UnexpectedFileName(const char16_t* leading, const char16_t* expected, const char16_t* found);

}  // namespace marvek::healthlog
