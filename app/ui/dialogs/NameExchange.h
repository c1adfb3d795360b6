#pragma once
// Data exchange of names, server and mail texts and integers, with the failure path of the typed
// fields (FailField: quiet, or a message box and the focus back on the field). Point names follow
// the open site's rule, design names a small character set, template names must also make a file
// that can be created.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

inline namespace marvek_platform {
class CDataExchange;
}

// A mail server as the mail settings hold it: the host and the port.
struct MailServerEntry {
  CString server;
  int port = 0;
};

// One address as the mail dialogs hold it: the part before "@" and the part after it.
struct MailAddressEntry {
  CString user;
  CString domain;
};

namespace marvek::ui {
// Whether point names follow the alphanumeric rule (1 to 15 letters, digits, spaces and
// ! # % & + - . = @ _) or are digits only: the document's flag. `rule` 1 or 0 sets it for the
// toolkit instead (a site numbering its points), -1 asks the document again.
bool PointNamesAreAlphanumeric();
void SetPointNameRule(int rule);
}  // namespace marvek::ui

// Saving fails when the text is longer than `maxChars` (text 15498); otherwise, and when loading,
// the last prepared edit field takes at most `maxChars` characters.
void DDV_MaxLength(CDataExchange* pDX, int maxChars, CString& text);
void DDX_PointName(CDataExchange* pDX, int controlId, CString& name);
void DDV_PointName(CDataExchange* pDX, CString& name);
// Control 1000: a point name that no point of the site bears yet. A name in use fails, and the
// field then holds the next free name (text 5376).
void DDX_NewPointName(CDataExchange* pDX, CString& name);
void DDX_InstrumentName(CDataExchange* pDX, CString& name);                      // control 1000
void DDX_BaseCode(CDataExchange* pDX, CString& code);                            // control 1000
void DDX_AlignmentName(CDataExchange* pDX, CString& name);                       // control 1000
void DDX_AlignmentEditName(CDataExchange* pDX, CString& name, bool required);    // control 1001
void DDX_TemplateName(CDataExchange* pDX, CString& name);                        // control 1000
void DDX_MailServer(CDataExchange* pDX, MailServerEntry& server);                // controls 2740, 2561
void DDX_MailAddress(CDataExchange* pDX, int controlId, MailAddressEntry& address);
void DDX_MailLogin(CDataExchange* pDX, bool addressAllowed, CString& login);     // control 2559

// Integers read as wsprintf writes them ("%d", "%u", "%ld", "%lu"); disabled fields are read too.
bool ScanIntegerText(const char16_t* text, const char16_t* format, void* value);
void DDX_TextWithFormat(CDataExchange* pDX, int controlId, const char16_t* format, UINT messageId, void* value);
void DDX_IntText(CDataExchange* pDX, int controlId, int& value);
void DDX_UIntText(CDataExchange* pDX, int controlId, UINT& value);
void DDX_LongText(CDataExchange* pDX, long& value);  // control 1005
// A C-locale number, written with 15 significant digits.
bool ScanDoubleText(const char16_t* text, double& value);
void DDX_DoubleText(CDataExchange* pDX, double& value);  // control 1000

void FailIntRange(CDataExchange* pDX, const char16_t* format, int minimum, int maximum);
void DDV_Range0To89(int value, CDataExchange* pDX);
void DDV_Range1To999(UINT value, CDataExchange* pDX);
void DDV_MinMaxDoubleG(double& value, CDataExchange* pDX, double minimum, double maximum);

// 1 to 29 characters, none above 127.
bool IsShortAsciiName(const char16_t* text);
// The name offered for the next staked point: the site's setting (Site.ini, "PointName",
// "StakeoutPoint", "StkPt1" by default).
CString GetStakeoutPointNameSetting();
