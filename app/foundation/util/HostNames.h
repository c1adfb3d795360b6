#pragma once
// Host names and "host:port" texts of the servers the program talks to (mail servers, correction
// casters, the cloud service), checked before anything connects to them.

#include "platform/core/CString.h"

// A server: its host name and port. The port means something only when the host is not empty.
struct CServerRecord {
  CString host;
  int port = 0;
};

// True for a host name of printable ASCII (32 to 126) that is not empty, neither begins nor ends
// with ".", holds no "..", none of ( ) < > @ , ; : \ [ ] and the double quote, and at least one ".".
bool IsValidHostName(const CString& host);

// Splits "host" or "host:port". A ":" after the first character separates the host from the port,
// which must be decimal digits only with a value of 0 to 65535; without it the whole text is the
// host and the port is `defaultPort`. The host must pass IsValidHostName. On failure `port` and
// `host` may hold parts of the text.
bool SplitHostPort(const CString& text, int& port, int defaultPort, CString& host);

// The mail and stream settings' own reading of "host" or "host:port": a ":" after the first
// character separates the port, which must be digits only ("host:" gives 0) and not overflow;
// otherwise the whole text is the host and `port` keeps the caller's default. An empty host
// passes; any other must pass IsValidHostName. On failure `port` keeps its value.
bool ParseHostPort(const CString& text, CString& host, int& port);
// A text with a ":" at position 1 or later passes ParseHostPort; any other text IsValidHostName.
bool IsValidHostPort(const CString& text);

// SplitHostPort(text, ..., `port` as the default, ...) into the record; the record is left as it
// was when the text does not pass.
bool StoreServerAndPort(const CString& text, int port, CServerRecord& record);
