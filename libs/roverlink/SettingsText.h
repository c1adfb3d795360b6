#pragma once
// The settings text of a connection: key=value pairs joined by ";", in the order they were
// added, with no spaces or quoting. Keys compare exactly. A ";" inside a value is written twice
// (";;"); texts written before values could hold ";" never hold ";;", so they read as they did.

#include <cstdint>

#include "platform/core/PlatformNames.h"  // CString

bool AppendSetting(CString& text, const char16_t* key, const char16_t* value);
bool AppendSettingUInt(CString& text, const char16_t* key, uint32_t value);
bool AppendSettingUInt64(CString& text, const char16_t* key, uint64_t value);
bool AppendSettingFlag(CString& text, const char16_t* key, bool value);

// True and the value (possibly empty) when `key` is present.
bool FindSetting(const CString& text, const char16_t* key, CString& value);
// The value converted as the decimal conversion does, or `defaultValue` when the key is absent.
int GetSettingInt(const CString& text, const char16_t* key, int defaultValue);
int64_t GetSettingInt64(const CString& text, const char16_t* key, int64_t defaultValue);
bool GetSettingFlag(const CString& text, const char16_t* key, bool defaultValue);
CString GetSettingText(const CString& text, const char16_t* key, const CString& defaultValue);
