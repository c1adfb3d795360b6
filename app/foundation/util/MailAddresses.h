#pragma once
// Server texts and e-mail addresses as the mail settings and the mail dialogs take them, checked
// before anything is stored or sent.

#include "platform/core/CString.h"

// "host" or "host:port" (a ":" after the first character): the form SplitHostPort reads.
bool IsValidServerText(const CString& text);

// The part of an address before "@": printable ASCII (32 to 126), not empty, neither beginning
// nor ending with ".", no "..", none of ( ) < > @ , ; : \ [ ] and the double quote.
bool IsValidMailLocalPart(const CString& text);
// A local part, "@" (the first) and a host name (IsValidHostName).
bool IsValidMailAddress(const CString& text);
// The two parts of a valid address; false (and nothing stored) otherwise.
bool SplitMailAddress(const CString& text, CString& user, CString& domain);
// user + "@" + domain when both are set, else an empty text.
CString JoinMailAddress(const CString& user, const CString& domain);
