#include "app/foundation/settings/ConnectionSettingsText.h"

namespace marvek::settings {

ConnectionEntries ReadConnectionSettings(const CString& text) {
  ConnectionEntries entries;
  CString entry;
  auto flush = [&] {
    const int equals = entry.Find(u'=');
    if (equals > 0) entries.emplace_back(entry.Left(equals), entry.Mid(equals + 1));
    entry.Empty();
  };
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != u';') {
      entry += text[i];
    } else if (i + 1 < text.GetLength() && text[i + 1] == u';') {
      entry += u';';
      ++i;
    } else {
      flush();
    }
  }
  flush();
  return entries;
}

CString WriteConnectionSettings(const ConnectionEntries& entries) {
  CString text;
  for (const auto& [key, value] : entries) {
    CString escaped = value;
    escaped.Replace(u";", u";;");
    if (!text.IsEmpty()) text += u";";
    text += key + u"=" + escaped;
  }
  return text;
}

CString ConnectionSetting(const ConnectionEntries& entries, const char16_t* key) {
  for (const auto& [k, v] : entries)
    if (k == key) return v;
  return CString();
}

void PutConnectionSetting(ConnectionEntries& entries, const char16_t* key, const CString& value) {
  for (auto& [k, v] : entries) {
    if (k == key) {
      v = value;
      return;
    }
  }
  entries.emplace_back(CString(key), value);
}

bool RemoveConnectionSetting(ConnectionEntries& entries, const char16_t* key) {
  const auto before = entries.size();
  std::erase_if(entries, [&](const auto& entry) { return entry.first == key; });
  return entries.size() != before;
}

}  // namespace marvek::settings
