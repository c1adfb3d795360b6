#include "app/foundation/util/HostNames.h"

bool IsValidHostName(const CString& host) {
  const int length = host.GetLength();
  if (length == 0 || host[0] == u'.' || host[length - 1] == u'.') return false;
  if (host.Find(u"..") >= 0 || host.Find(u'.') < 0) return false;
  for (int i = 0; i < length; ++i) {
    const char16_t c = host[i];
    if (c < 32 || c > 126) return false;
  }
  return host.FindOneOf(u"()<>@,;:\\[]\"") < 0;
}

bool SplitHostPort(const CString& text, int& port, int defaultPort, CString& host) {
  const int colon = text.Find(u':');
  if (colon > 0) {
    host = text.Left(colon);
    const CString digits = text.Mid(colon + 1);
    if (digits.IsEmpty() || digits.GetLength() > 5) return false;
    long value = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
      if (digits[i] < u'0' || digits[i] > u'9') return false;
      value = value * 10 + (digits[i] - u'0');
    }
    if (value > 65535) return false;
    port = static_cast<int>(value);
  } else {
    host = text;
    port = defaultPort;
  }
  return IsValidHostName(host);
}

bool ParseHostPort(const CString& text, CString& host, int& port) {
  const int colon = text.Find(u':');
  int value = port;
  if (colon > 0) {
    host = text.Left(colon);
    long long parsed = 0;
    for (int i = colon + 1; i < text.GetLength(); ++i) {
      const char16_t c = text[i];
      if (c < u'0' || c > u'9') return false;
      parsed = parsed * 10 + (c - u'0');
      if (parsed > 0x7FFFFFFF) return false;
    }
    value = static_cast<int>(parsed);
  } else {
    host = text;
  }
  if (!host.IsEmpty() && !IsValidHostName(host)) return false;
  port = value;
  return true;
}

bool IsValidHostPort(const CString& text) {
  if (text.Find(u':') >= 1) {
    CString host;
    int port = -1;
    return ParseHostPort(text, host, port);
  }
  return IsValidHostName(text);
}

bool StoreServerAndPort(const CString& text, int port, CServerRecord& record) {
  CString host;
  int found = 0;
  if (!SplitHostPort(text, found, port, host)) return false;
  record.host = host;
  record.port = found;
  return true;
}
