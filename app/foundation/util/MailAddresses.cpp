#include "app/foundation/util/MailAddresses.h"

#include "app/foundation/util/HostNames.h"

bool IsValidServerText(const CString& text) {
  if (text.Find(u':') > 0) {
    int port = 0;
    CString host;
    return SplitHostPort(text, port, 0, host);
  }
  return IsValidHostName(text);
}

bool IsValidMailLocalPart(const CString& text) {
  const int length = text.GetLength();
  if (length == 0 || text[0] == u'.' || text[length - 1] == u'.' || text.Find(u"..") >= 0) return false;
  for (int i = 0; i < length; ++i) {
    if (text[i] < 32 || text[i] > 126) return false;
  }
  return text.FindOneOf(u"()<>@,;:\\[]\"") < 0;
}

bool IsValidMailAddress(const CString& text) {
  const int at = text.Find(u'@');
  if (at < 0) return false;
  return IsValidMailLocalPart(text.Left(at)) && IsValidHostName(text.Mid(at + 1));
}

bool SplitMailAddress(const CString& text, CString& user, CString& domain) {
  if (!IsValidMailAddress(text)) return false;
  const int at = text.Find(u'@');
  user = text.Left(at);
  domain = text.Mid(at + 1);
  return true;
}

CString JoinMailAddress(const CString& user, const CString& domain) {
  if (user.IsEmpty() || domain.IsEmpty()) return CString();
  return user + u"@" + domain;
}
