#include "libs/roverlink/SettingsText.h"

#include "libs/roverlink/TraceLog.h"
#include "platform/core/CString.h"
#include "platform/core/WideChar.h"

bool AppendSetting(CString& text, const char16_t* key, const char16_t* value) {
  const CString v(value);
  if (v.Find(u';') >= 0) {
    // The value would cut the text or smuggle in a key of its own; it is never traced.
    TraceLog(u"Setting %s refused: its value holds ';'\n", key);
    return false;
  }
  if (!text.IsEmpty()) text += u';';
  text += key;
  text += u'=';
  text += v;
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
  CString pattern(key);
  pattern += u'=';
  int pos = text.Find(pattern);
  if (pos < 0) return false;
  int valueStart;
  if (pos == 0) {
    valueStart = pattern.GetLength();
  } else {
    // The first hit may be the end of a longer key ("AntPort="): look for a whole pair.
    CString pair(u";");
    pair += pattern;
    pos = text.Find(pair);
    if (pos < 0) return false;
    valueStart = pos + pair.GetLength();
  }
  int valueEnd = text.Find(u';', valueStart);
  if (valueEnd < 0) valueEnd = text.GetLength();
  value = text.Mid(valueStart, valueEnd - valueStart);
  return true;
}

int GetSettingInt(const CString& text, const char16_t* key, int defaultValue) {
  CString value;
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
