#pragma once
// The receiver library's stored form of a connection's settings, as "VRS" "LastStreamSettings"
// keeps it: "key=value" entries joined by ";", a ";" inside a value written twice. Entries keep
// their order; keys match exactly.

#include <utility>
#include <vector>

#include "platform/core/CString.h"

namespace marvek::settings {

using ConnectionEntries = std::vector<std::pair<CString, CString>>;

ConnectionEntries ReadConnectionSettings(const CString& text);
CString WriteConnectionSettings(const ConnectionEntries& entries);
// The value of `key` (empty when missing).
CString ConnectionSetting(const ConnectionEntries& entries, const char16_t* key);
// Replaces the value of `key`, or appends the entry.
void PutConnectionSetting(ConnectionEntries& entries, const char16_t* key, const CString& value);
// Removes every entry of `key`; true when there was one.
bool RemoveConnectionSetting(ConnectionEntries& entries, const char16_t* key);

// The caster password's key in a stream's settings.
inline constexpr char16_t kStreamPasswordKey[] = u"Pwd";

}  // namespace marvek::settings
