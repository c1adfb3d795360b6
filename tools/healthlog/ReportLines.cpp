/*
 * Builds the report's text blocks for registry checks and installation errors, and reads shared
 * settings from the registry. The checks open a key through OpenKey, read a value as text with
 * ReadValueText and return a block: an error if something fails, a confirming line if all is well
 * and details are wanted, and otherwise an empty text. ReadSharedSetting returns a status code
 * instead and gives its error block through a parameter. The Win32 errors and result codes are put
 * into words by GetErrorText from the fixed tables here, so the wording does not depend on the
 * system's language.
 */
#include "tools/healthlog/ReportLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace marvek::healthlog {
namespace {

constexpr char16_t kSharedSettingsKey[] = u"Software\\Corvane\\Share";
constexpr char16_t kNoMessage[] = u"(cannot find system error message)";

// One row of a message table. The texts are literals, so the pointers that FindMessage returns
// stay valid for the whole run.
struct Message {
  std::uint32_t code;
  const char16_t* text;
};

// The Win32 errors that the platform's calls and the report's checks give, with their usual
// English texts.
constexpr Message kWin32Messages[] = {
    {0, u"The operation completed successfully."},
    {2, u"The system cannot find the file specified."},
    {3, u"The system cannot find the path specified."},
    {5, u"Access is denied."},
    {6, u"The handle is invalid."},
    {8, u"Not enough memory resources are available to process this command."},
    {14, u"Not enough memory resources are available to complete this operation."},
    {29, u"The system cannot write to the specified device."},
    {87, u"The parameter is incorrect."},
    {122, u"The data area passed to a system call is too small."},
    {123, u"The filename, directory name, or volume label syntax is incorrect."},
    {183, u"Cannot create a file when that file already exists."},
    {206, u"The filename or extension is too long."},
    {234, u"More data is available."},
    {259, u"No more data is available."},
    {288, u"Attempt to release mutex not owned by caller."},
    {1004, u"Invalid flags."},
    {1812, u"The specified image file did not contain a resource section."},
    {1813, u"The specified resource type cannot be found in the image file."},
};

// The object model's results of other facilities.
constexpr Message kResultMessages[] = {
    {0x80004001, u"Not implemented"},
    {0x80004002, u"No such interface supported"},
    {0x80004003, u"Invalid pointer"},
    {0x80004004, u"Operation aborted"},
    {0x80004005, u"Unspecified error"},
    {0x8000FFFF, u"Catastrophic failure"},
    {0x80020003, u"Member not found."},
    {0x80020005, u"Type mismatch."},
    {0x80020006, u"Unknown name."},
    {0x80020009, u"Exception occurred."},
    {0x8002000E, u"Invalid number of parameters."},
    {0x80040110, u"Class does not support aggregation (or class object is remote)"},
    {0x80040111, u"ClassFactory cannot supply requested class"},
    {0x80040150, u"Could not read key from registry"},
    {0x80040151, u"Could not write key to registry"},
    {0x80040154, u"Class not registered"},
    {0x800401F0, u"CoInitialize has not been called."},
    {0x800401F3, u"Invalid class string"},
    {0x800401F8, u"DLL for class not found"},
    {0x800401F9, u"Error in the DLL"},
    {0x80080005, u"Server execution failed"},
};

const char16_t* FindMessage(std::uint32_t code) {
  // A result of the Win32 facility carries the Win32 error in its low half.
  const bool win32 = code < 0x10000 || (code & 0xFFFF0000u) == 0x80070000u;
  // A plain 2 and 0x80070002 both end at row 2, "The system cannot find the file specified.",
  // while 0x80004005 goes to the second table. A Win32 code without a row gives null and is not
  // looked for among the other results.
  if (win32) {
    for (const Message& m : kWin32Messages)
      if (m.code == (code & 0xFFFFu)) return m.text;
    return nullptr;
  }
  for (const Message& m : kResultMessages)
    if (m.code == code) return m.text;
  return nullptr;
}

// Lets callers leave out a name or a text: null must not reach a "%s" or a string's constructor.
const char16_t* OrEmpty(const char16_t* text) { return text ? text : u""; }

// Used for every failure to open a key, not just a missing one; the second line tells them apart.
// Error 2 is turned into 0x80070002 first, so that is the number shown before the message.
CString MissingKeyBlock(const char16_t* key, LONG error) {
  CString text;
  text.Format(u" ERROR: Cannot find registry key: \"%s\"\r\n  - Win32 Error = \"%s\"\r\n", key,
              GetErrorText(HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error))));
  return text;
}

// Reads a value of any type as text into `text`. Whatever its type, the text ends at the value's
// data or at its first zero character, so a number or a block without a terminator is never read
// past its end. A text that does not fit kRegistryTextChars with its terminator is ERROR_MORE_DATA.
LONG ReadValueText(HKEY key, const char16_t* name, CString& text) {
  char16_t buffer[kRegistryTextChars] = {};
  DWORD type = 0;
  // The registry counts in bytes, both for the room offered here and for the size it gives back.
  DWORD size = sizeof buffer;
  const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (result != ERROR_SUCCESS) return result;
  // The division drops an odd last byte. A four-byte number 0x41 is seen as the units 0x0041 and
  // 0x0000 on a little-endian machine and so reads as "A".
  const std::u16string_view data(buffer, std::min<std::size_t>(size / sizeof(char16_t), kRegistryTextChars));
  const std::size_t zero = data.find(u'\0');
  // With the buffer full and no zero in it there is no room for a terminator, so the text is
  // refused and not cut. Shorter data without a zero is accepted whole, since substr then runs to
  // the end.
  if (zero == std::u16string_view::npos && data.size() == kRegistryTextChars) return ERROR_MORE_DATA;
  const std::u16string_view value = data.substr(0, zero);
  text.SetString(value.data(), static_cast<int>(value.size()));
  return ERROR_SUCCESS;
}

// Holds an open key for one scope and closes it on every way out. The handle may be used just when
// result() is ERROR_SUCCESS.
class OpenKey {
 public:
  OpenKey(HKEY root, const char16_t* path) : m_result(RegOpenKeyExW(root, path, 0, KEY_READ, &m_key)) {}
  ~OpenKey() {
    if (m_result == ERROR_SUCCESS) RegCloseKey(m_key);
  }
  // A copy would close the same handle a second time.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  LONG result() const { return m_result; }
  HKEY get() const { return m_key; }

 private:
  // Must stay declared before m_result: the null is set first, and opening the key, which
  // initialises m_result, then writes the handle here. In the other order the null would overwrite
  // it.
  HKEY m_key = nullptr;
  LONG m_result;
};

// On failure value is left as it was and errorText holds the block to show.
LONG ReadSharedSettingFrom(HKEY root, const char16_t* valueName, char16_t (&value)[kRegistryTextChars],
                           CString& errorText) {
  OpenKey key(root, kSharedSettingsKey);
  if (key.result() != ERROR_SUCCESS) {
    errorText = MissingKeyBlock(kSharedSettingsKey, key.result());
    return key.result();
  }
  CString text;
  const LONG result = ReadValueText(key.get(), valueName, text);
  if (result != ERROR_SUCCESS) {
    errorText.Format(u" ERROR: Cannot read registry value: \"%s\" for key \"%s\"\r\n  - Win32 Error = \"%s\"\r\n",
                     OrEmpty(valueName), kSharedSettingsKey,
                     GetErrorText(HRESULT_FROM_WIN32(static_cast<std::uint32_t>(result))));
    return result;
  }
  // The one added to the length copies the terminator too: "abc" moves 4 units, 8 bytes. It fits
  // because ReadValueText refuses texts that leave no room for it.
  std::memcpy(value, text.GetString(), (static_cast<std::size_t>(text.GetLength()) + 1) * sizeof(char16_t));
  return ERROR_SUCCESS;
}

const char16_t* RootShortName(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return u"HKCR";
  if (root == HKEY_CURRENT_USER) return u"HKCU";
  if (root == HKEY_LOCAL_MACHINE) return u"HKLM";
  return u"????";
}

}  // namespace

// The number always comes first, so a code without a row can still be identified: 5 gives
// "0x00000005 Access is denied."
CString GetErrorText(HRESULT code) {
  const auto bits = static_cast<std::uint32_t>(code);
  CString text;
  text.Format(u"0x%08x ", bits);
  const char16_t* message = FindMessage(bits);
  text += message ? message : kNoMessage;
  return text;
}

// The user's setting wins over the machine's. A missing key or value leads on to the machine's
// key, while another error, such as denied access, is returned at once. Callers must go by the
// result: after a miss for the user and a success for the machine, errorText still holds the first
// block.
LONG ReadSharedSetting(const char16_t* valueName, char16_t (&value)[kRegistryTextChars], CString& errorText) {
  const LONG result = ReadSharedSettingFrom(HKEY_CURRENT_USER, valueName, value, errorText);
  if (result != ERROR_FILE_NOT_FOUND) return result;
  return ReadSharedSettingFrom(HKEY_LOCAL_MACHINE, valueName, value, errorText);
}

// An empty result means that the key exists and no details were asked for, so callers can append
// the result without testing it.
CString CheckClassesRootKey(const char16_t* key, bool detailed) {
  OpenKey open(HKEY_CLASSES_ROOT, key);
  if (open.result() != ERROR_SUCCESS) return MissingKeyBlock(key, open.result());
  CString text;
  if (detailed) text.Format(u" [HKCR\\%s] exists\r\n", key);
  return text;
}

CString CheckRegistryValue(HKEY root, const char16_t* key, const char16_t* valueName, const char16_t* expected,
                           bool detailed) {
  OpenKey open(root, key);
  if (open.result() != ERROR_SUCCESS) return MissingKeyBlock(key, open.result());
  CString found;
  CString text;
  const LONG result = ReadValueText(open.get(), valueName, found);
  if (result != ERROR_SUCCESS) {
    text.Format(u" ERROR: Failed to read value \"%s\" for registry key \"%s\"\r\n  - Win32 Error = \"%s\"\r\n",
                OrEmpty(valueName), key, GetErrorText(HRESULT_FROM_WIN32(static_cast<std::uint32_t>(result))));
    return text;
  }
  // Case is ignored, so "Apartment" matches "apartment". A null expected text stands for an empty
  // one, which an empty value matches.
  if (found.CompareNoCase(OrEmpty(expected)) != 0) {
    text.Format(
        u" ERROR: Registry value is not as expected\r\n Key = \"%s\"\r\n Value Name = \"%s\"\r\n  Expected: "
        u"\"%s\"\r\n  Found: \"%s\"\r\n",
        key, OrEmpty(valueName), OrEmpty(expected), found);
    return text;
  }
  if (detailed) {
    // A null or empty name addresses the key's default value, which is shown as "@".
    const char16_t* shownName = valueName && *valueName ? valueName : u"@";
    text.Format(u" [%s\\%s]\r\n  \"%s\" = \"%s\"\r\n", RootShortName(root), key, shownName, found);
  }
  return text;
}

CString CheckClassesRootValue(const char16_t* key, const char16_t* valueName, const char16_t* expected,
                              bool detailed) {
  return CheckRegistryValue(HKEY_CLASSES_ROOT, key, valueName, expected, detailed);
}

// Gives three lines: the name with the verdict, the indented detail, and the code with its
// message. A null name or detail leaves its place empty, so the layout stays the same.
CString NotInstalledCorrectly(const char16_t* name, const char16_t* detail, HRESULT code) {
  CString text(OrEmpty(name));
  text += u" is not installed correctly\r\n  ";
  text += OrEmpty(detail);
  text += u"\r\n  - Win32 Error = \"";
  text += GetErrorText(code);
  text += u"\"\r\n";
  return text;
}

// Takes the name from the text resources by its number and leaves the layout to the overload
// above.
CString NotInstalledCorrectly(unsigned nameId, const char16_t* detail, HRESULT code) {
  CString name;
  name.LoadString(nameId);
  return NotInstalledCorrectly(name.GetString(), detail, code);
}

// Does no comparing: the caller has already found that the names differ. A null argument appears
// as an empty text.
CString UnexpectedFileName(const char16_t* leading, const char16_t* expected, const char16_t* found) {
  CString text;
  text.Format(u"%s Unexpected File Name\r\n  Expected: \"%s\"\r\n  Found: \"%s\"\r\n", OrEmpty(leading),
              OrEmpty(expected), OrEmpty(found));
  return text;
}

}  // namespace marvek::healthlog
