#pragma once
// An application's profile: strings and whole numbers by section, kept under the current user's
// "Software\<key>\<profile>\<section>". Each module (a program, or a library inside a host) has
// its own object, so a library's settings stay apart from its host's. Without a registry key
// nothing is read (the defaults come back) or written.

#include "platform/core/CString.h"

inline namespace marvek_platform {

class CAppProfile {
 public:
  // The key word (the maker's name) and the profile's name (the program's).
  void SetRegistryKey(const CString& key, const CString& profileName);
  bool HasRegistryKey() const { return !key_.IsEmpty() && !profileName_.IsEmpty(); }

  // The entry's text; `defaultValue` when the entry or its section is not there, or holds no text.
  CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = CString()) const;
  BOOL WriteProfileString(const CString& section, const CString& entry, const CString& value) const;
  // The entry's number: one written as a number, or a text that is one; else `defaultValue`.
  UINT GetProfileInt(const CString& section, const CString& entry, int defaultValue) const;
  BOOL WriteProfileInt(const CString& section, const CString& entry, int value) const;

 private:
  CString SectionPath(const CString& section) const;

  CString key_;
  CString profileName_;
};

}  // inline namespace marvek_platform
