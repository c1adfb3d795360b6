/*
 * Writes and reads settings kept in one text as "key=value" pairs separated by ";". The Append
 * functions all end in AppendSetting, which doubles each ";" inside a value, and the Get functions
 * all go through FindSetting, which undoes that. Keys are written as given, so they must contain
 * neither ";" nor "=".
 */
#include "libs/roverlink/SettingsText.h"

#include <string>
#include <string_view>

#include "platform/core/CString.h"
#include "platform/core/WideChar.h"

bool AppendSetting(CString& text, const char16_t* key, const char16_t* value) {
  if (!text.IsEmpty()) text += u';';
  text += key;
  text += u'=';
  for (const char16_t* c = value; c != nullptr && *c != 0; ++c) {
    // Value "1;2" under key "a" becomes "a=1;;2"; undoubled, the "2" would be read as the next
    // pair.
    if (*c == u';') text += u';';
    text += *c;
  }
  return true;
}

bool AppendSettingUInt(CString& text, const char16_t* key, uint32_t value) {
  CString v;
  v.Format(u"%u", value);
  return AppendSetting(text, key, v);
}

bool AppendSettingUInt64(CString& text, const char16_t* key, uint64_t value) {
  CString v;
  v.Format(u"%I64u", value);
  return AppendSetting(text, key, v);
}

bool AppendSettingFlag(CString& text, const char16_t* key, bool value) {
  return AppendSetting(text, key, value ? u"1" : u"0");
}

bool FindSetting(const CString& text, const char16_t* key, CString& value) {
  // Pair by pair from the start: a value ends at a single ";", and ";;" inside it is one ";".
  const std::u16string_view t = text.view();
  const std::u16string_view k(key);
  size_t pos = 0;
  for (;;) {
    // Tested only at the start of a pair, so key text inside a value can't match. The "=" check
    // keeps "ab" from answering for "a", and the first of duplicate keys wins.
    const bool match = t.substr(pos).starts_with(k) && pos + k.size() < t.size() && t[pos + k.size()] == u'=';
    std::u16string found;
    size_t i = match ? pos + k.size() + 1 : pos;
    for (; i < t.size(); ++i) {
      if (t[i] == u';') {
        if (i + 1 >= t.size() || t[i + 1] != u';') break;
        ++i;
      }
      if (match) found.push_back(t[i]);
    }
    if (match) {
      value = CString(std::move(found));
      return true;
    }
    if (i >= t.size()) return false;
    pos = i + 1;
  }
}

int GetSettingInt(const CString& text, const char16_t* key, int defaultValue) {
  CString value;
  // The default stands in for a missing key only; a value that is empty or not a number gives 0.
  return FindSetting(text, key, value) ? _wtoi(value) : defaultValue;
}

int64_t GetSettingInt64(const CString& text, const char16_t* key, int64_t defaultValue) {
  CString value;
  return FindSetting(text, key, value) ? _wtoi64(value) : defaultValue;
}

bool GetSettingFlag(const CString& text, const char16_t* key, bool defaultValue) {
  CString value;
  return FindSetting(text, key, value) ? _wtoi(value) != 0 : defaultValue;
}

CString GetSettingText(const CString& text, const char16_t* key, const CString& defaultValue) {
  CString value;
  return FindSetting(text, key, value) ? value : defaultValue;
}
