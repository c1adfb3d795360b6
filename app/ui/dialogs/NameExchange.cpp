#include "app/ui/dialogs/NameExchange.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/foundation/util/HostNames.h"
#include "app/foundation/util/MailAddresses.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kPointNameLimit = 15;
constexpr int kInstrumentNameLimit = 29;
constexpr int kBaseCodeLimit = 8;
constexpr int kDesignNameLimit = 16;
constexpr int kNumberTextLimit = 31;

constexpr UINT kAlphanumericName = 12001;
constexpr UINT kDigitName = 12002;
constexpr UINT kPointNameUsed = 5376;
constexpr UINT kTooLong = 15498;
constexpr UINT kInstrumentNameLength = 6884;
constexpr UINT kInstrumentNameChar = 5789;
constexpr UINT kBaseCodeRule = 16;
constexpr UINT kAlignmentName = 15274;
constexpr UINT kAlignmentEditName = 15275;
constexpr UINT kTemplateName = 15281;
constexpr UINT kTemplateFile = 15282;
constexpr UINT kServerEmpty = 5278;
constexpr UINT kServerText = 15276;
constexpr UINT kServerStore = 15277;
constexpr UINT kTwoAddresses = 15278;
constexpr UINT kAddress = 15279;
constexpr UINT kLogin = 15280;
constexpr UINT kIntegerText = 61712;
constexpr UINT kUnsignedText = 7368;
constexpr UINT kNumberText = 61713;
constexpr UINT kIntegerRange = 7367;
constexpr UINT kNumberRange = 61715;

constexpr int kNewPointId = 1000;
constexpr int kNameId = 1000;
constexpr int kEditNameId = 1001;
constexpr int kServerId = 2740;
constexpr int kPortId = 2561;
constexpr int kLoginId = 2559;
constexpr int kLongId = 1005;

int g_pointNameRule = -1;

CString ReadText(HWND control, int limit) {
  std::u16string buffer(static_cast<std::size_t>(limit) + 1, u'\0');
  ::GetWindowText(control, buffer.data(), limit + 1);
  return CString(buffer.c_str());
}

bool AllDigits(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

// A design name of control `id`: trimmed, at most `limit`, by the design-name rule.
void DesignName(CDataExchange* pDX, int id, CString& name, UINT message, bool required) {
  DDX_StringText(pDX, id, name);
  if (pDX->m_bSaveAndValidate) name.Trim();
  DDV_MaxLength(pDX, kDesignNameLimit, name);
  if (!pDX->m_bSaveAndValidate) return;
  if (!required && name.IsEmpty()) return;
  if (!IsValidLongName(name)) {
    CString text;
    text.Format(message, AllowedNameCharsText());
    FailField(text, pDX);
  }
}

CString FormatG15(double value) {
  CString text;
  text.Format(u"%.*g", 15, value);
  return text;
}

}  // namespace

namespace marvek::ui {
bool PointNamesAreAlphanumeric() {
  if (g_pointNameRule >= 0) return g_pointNameRule != 0;
  CFSDocument* document = GetDocument();
  return document ? document->HasAlphanumericPointNames() : true;
}
void SetPointNameRule(int rule) { g_pointNameRule = rule; }
}  // namespace marvek::ui

void DDV_MaxLength(CDataExchange* pDX, int maxChars, CString& text) {
  if (pDX->m_bSaveAndValidate && text.GetLength() > maxChars) {
    CString message;
    message.FormatMessage(kTooLong, CString(std::to_string(maxChars).c_str()));
    FailField(message, pDX);
  }
  if (pDX->LastIsEdit() && pDX->LastControl()) ::SendMessage(pDX->LastControl(), EM_LIMITTEXT, maxChars, 0);
}

void DDX_PointName(CDataExchange* pDX, int controlId, CString& name) {
  HWND control = pDX->PrepareEditCtrl(controlId);
  ::SendMessage(control, EM_LIMITTEXT, kPointNameLimit, 0);
  if (!pDX->m_bSaveAndValidate) {
    ::SetWindowText(control, name);
    return;
  }
  if (IsFieldDisabled(control)) return;
  name = ReadText(control, kPointNameLimit);
  DDV_PointName(pDX, name);
}

void DDV_PointName(CDataExchange* pDX, CString& name) {
  if (!pDX->m_bSaveAndValidate) return;
  name.Trim();
  if (marvek::ui::PointNamesAreAlphanumeric()) {
    if (!IsValidPointName(name, true)) FailFieldId(kAlphanumericName, pDX);
  } else if (!AllDigits(name)) {
    FailFieldId(kDigitName, pDX);
  }
}

void DDX_NewPointName(CDataExchange* pDX, CString& name) {
  DDX_PointName(pDX, kNewPointId, name);
  if (!pDX->m_bSaveAndValidate) return;
  HWND control = ::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), kNewPointId);
  if (IsFieldDisabled(control)) return;
  CFSDocument* document = GetDocument();
  if (!document || !document->FindPoint(kPointsAll, name)) return;
  const CString free = document->NextPointName(name);
  ::SetWindowText(control, free);
  CString message;
  message.Format(kPointNameUsed, name, free);
  FailField(message, pDX);
}

void DDX_InstrumentName(CDataExchange* pDX, CString& name) {
  DDX_StringText(pDX, kNameId, name);
  DDV_MaxLength(pDX, kInstrumentNameLimit, name);
  if (!pDX->m_bSaveAndValidate) return;
  name.Trim();
  if (name.IsEmpty() || name.GetLength() > kInstrumentNameLimit) FailFieldId(kInstrumentNameLength, pDX);
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] > 127) FailFieldId(kInstrumentNameChar, pDX);
}

void DDX_BaseCode(CDataExchange* pDX, CString& code) {
  DDX_StringText(pDX, kNameId, code);
  if (pDX->m_bSaveAndValidate) code.Trim();
  DDV_MaxLength(pDX, kBaseCodeLimit, code);
  if (pDX->m_bSaveAndValidate && !IsValidShortName(code)) FailFieldId(kBaseCodeRule, pDX);
}

void DDX_AlignmentName(CDataExchange* pDX, CString& name) { DesignName(pDX, kNameId, name, kAlignmentName, true); }

void DDX_AlignmentEditName(CDataExchange* pDX, CString& name, bool required) {
  DesignName(pDX, kEditNameId, name, kAlignmentEditName, required);
}

void DDX_TemplateName(CDataExchange* pDX, CString& name) {
  DesignName(pDX, kNameId, name, kTemplateName, true);
  if (pDX->m_bSaveAndValidate && !CanCreateFile(name + u".rtl")) FailFieldId(kTemplateFile, pDX);
}

void DDX_MailServer(CDataExchange* pDX, MailServerEntry& server) {
  CString name = server.server;
  DDX_StringText(pDX, kServerId, name);
  if (pDX->m_bSaveAndValidate) {
    if (name.IsEmpty()) FailFieldId(kServerEmpty, pDX);
    if (!IsValidServerText(name)) FailFieldId(kServerText, pDX);
  }
  int port = server.port;
  DDX_IntText(pDX, kPortId, port);
  if (!pDX->m_bSaveAndValidate) return;
  CServerRecord record;
  if (!StoreServerAndPort(name, port, record)) FailFieldId(kServerStore, pDX);
  server.server = record.host;
  server.port = record.port;
}

void DDX_MailAddress(CDataExchange* pDX, int controlId, MailAddressEntry& address) {
  CString text = JoinMailAddress(address.user, address.domain);
  DDX_TrimmedText(pDX, controlId, text);
  if (!pDX->m_bSaveAndValidate) return;
  // A blank inside is no address a mail server takes unquoted ("RCPT TO:<john smith@host>"): most
  // refuse the command, others deliver to a quoted mailbox nobody has. Blanks at the ends are
  // what a keyboard leaves and go.
  if (text.Find(u' ') >= 0 || !SplitMailAddress(text, address.user, address.domain))
    FailFieldId(text.Find(u';') >= 0 ? kTwoAddresses : kAddress, pDX);
}

void DDX_MailLogin(CDataExchange* pDX, bool addressAllowed, CString& login) {
  CString copy = login;
  DDX_StringText(pDX, kLoginId, copy);
  if (!pDX->m_bSaveAndValidate) return;
  if (!IsValidMailLocalPart(copy) && !(addressAllowed && IsValidMailAddress(copy))) FailFieldId(kLogin, pDX);
  login = copy;
}

// ---- integers and plain numbers ----

bool ScanIntegerText(const char16_t* text, const char16_t* format, void* value) {
  if (!text || !format || !value) return false;
  const std::u16string_view f(format);
  const bool isUnsigned = f == u"%u" || f == u"%lu";
  const char16_t* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  const char16_t first = *p;
  if (isUnsigned && first == u'-') return false;
  std::string digits;
  const char16_t* q = p;
  if (*q == u'-' || *q == u'+') digits += static_cast<char>(*q++);
  while (*q >= u'0' && *q <= u'9') digits += static_cast<char>(*q++);
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(digits.c_str(), &end, 10);
  if (parsed == 0 && first != u'0') return false;  // nothing read ("-0" and "+0" count as nothing)
  if (errno == ERANGE) return false;
  while (*q == u' ' || *q == u'\t') ++q;
  if (*q != 0) return false;
  if (isUnsigned) {
    if (parsed > 0xFFFFFFFFLL) return false;
    *static_cast<unsigned*>(value) = static_cast<unsigned>(parsed);
  } else {
    if (parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *static_cast<int*>(value) = static_cast<int>(parsed);
  }
  return true;
}

void DDX_TextWithFormat(CDataExchange* pDX, int controlId, const char16_t* format, UINT messageId, void* value) {
  HWND control = pDX->PrepareEditCtrl(controlId);
  if (pDX->m_bSaveAndValidate) {
    if (!ScanIntegerText(ReadText(control, kNumberTextLimit), format, value)) FailFieldId(messageId, pDX);
    return;
  }
  const std::u16string_view f(format);
  CString text;
  if (f == u"%u" || f == u"%lu")
    text.Format(u"%u", *static_cast<const unsigned*>(value));
  else
    text.Format(u"%d", *static_cast<const int*>(value));
  ::SetWindowText(control, text);
}

void DDX_IntText(CDataExchange* pDX, int controlId, int& value) {
  DDX_TextWithFormat(pDX, controlId, u"%d", kIntegerText, &value);
}

void DDX_UIntText(CDataExchange* pDX, int controlId, UINT& value) {
  static_assert(sizeof(UINT) == sizeof(unsigned));
  DDX_TextWithFormat(pDX, controlId, u"%u", kUnsignedText, &value);
}

void DDX_LongText(CDataExchange* pDX, long& value) {
  int held = static_cast<int>(value);  // the value is stored as an int
  DDX_TextWithFormat(pDX, kLongId, u"%ld", kIntegerText, &held);
  value = held;
}

bool ScanDoubleText(const char16_t* text, double& value) {
  if (!text) return false;
  const char16_t* p = text;
  while (*p == u' ' || *p == u'\t') ++p;
  const char16_t first = *p;
  std::string ascii;
  for (const char16_t* q = p; *q; ++q) {
    if (*q > 127) return false;
    ascii += static_cast<char>(*q);
  }
  char* end = nullptr;
  const double parsed = std::strtod(ascii.c_str(), &end);  // the program runs in the C locale
  if (parsed == 0.0 && first != u'0') return false;
  if (!std::isfinite(parsed)) return false;
  const char* rest = end;
  while (*rest == ' ' || *rest == '\t') ++rest;
  if (*rest != 0) return false;
  value = parsed;
  return true;
}

void DDX_DoubleText(CDataExchange* pDX, double& value) {
  HWND control = pDX->PrepareEditCtrl(kNameId);
  if (pDX->m_bSaveAndValidate) {
    if (!ScanDoubleText(ReadText(control, kNumberTextLimit), value)) FailFieldId(kNumberText, pDX);
    return;
  }
  ::SetWindowText(control, FormatG15(value));
}

void FailIntRange(CDataExchange* pDX, const char16_t* format, int minimum, int maximum) {
  CString low, high;
  const std::u16string_view f(format);
  if (f == u"%lu" || f == u"%u") {
    low.Format(u"%u", static_cast<unsigned>(minimum));
    high.Format(u"%u", static_cast<unsigned>(maximum));
  } else {
    low.Format(u"%d", minimum);
    high.Format(u"%d", maximum);
  }
  CString message;
  message.FormatMessage(kIntegerRange, low, high);
  FailField(message, pDX);
}

void DDV_Range0To89(int value, CDataExchange* pDX) {
  if (pDX->m_bSaveAndValidate && (value < 0 || value > 89)) FailIntRange(pDX, u"%ld", 0, 89);
}

void DDV_Range1To999(UINT value, CDataExchange* pDX) {
  if (pDX->m_bSaveAndValidate && (value == 0 || value > 999)) FailIntRange(pDX, u"%lu", 1, 999);
}

void DDV_MinMaxDoubleG(double& value, CDataExchange* pDX, double minimum, double maximum) {
  if (!pDX->m_bSaveAndValidate || (minimum <= value && value <= maximum)) return;
  CString message;
  message.FormatMessage(kNumberRange, FormatG15(minimum), FormatG15(maximum));
  FailField(message, pDX);
}

bool IsShortAsciiName(const char16_t* text) {
  if (!text) return false;
  const std::u16string_view name(text);
  if (name.empty() || name.size() > 29) return false;
  for (char16_t c : name)
    if (c > 127) return false;
  return true;
}

CString GetStakeoutPointNameSetting() { return gSite.PointName.StakeoutPoint; }
