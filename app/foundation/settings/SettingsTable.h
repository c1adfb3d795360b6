#pragma once
// The mechanism of the settings store: each INI file's settings are variables described by a
// declarative table of keys (section, key, type, decimals, default). The table resets the
// variables to their defaults, loads them from the file in table order, and finds the key of a
// variable for its setter, which stores the value and writes the key at once (the INI file writes
// only when the stored text differs).

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/core/CString.h"

class CIniFile;

namespace marvek::settings {

// kCustom: a record or list with a loader of its own; reset and written by its own code.
enum class KeyType { kBool, kInt, kUnsigned, kDouble, kString, kCustom };

struct KeyDef;
// A loader of its own for a key whose loading has a special rule (called in the key's place).
using KeyLoader = void (*)(CIniFile& ini, const KeyDef& key);
// A writer of its own for a key stored in a form of its own (called by WriteKey in its place).
using KeyWriter = bool (*)(CIniFile& ini, const KeyDef& key);

enum KeyFlags : unsigned {
  kNone = 0,
  kNotLoaded = 1,    // set to its default at every start; not read from the file
  kWriteAsInt = 2,   // a bool written with "%i" (WriteInt)
  kNoSetter = 4,     // read from the file as it stands; the program never writes it
  kScrambled = 8,    // a string stored scrambled (Crc16.h's ScramblePassword), plain in memory
};

struct KeyDef {
  const char16_t* section;
  const char16_t* key;
  KeyType type;
  void* variable;
  double defaultNumber = 0;           // bool, int, unsigned and double keys
  const char16_t* defaultText = u"";  // string keys
  int decimals = 6;                   // double keys
  unsigned flags = kNone;
  KeyLoader loader = nullptr;
  int maxLength = 0;                  // string keys with a fixed field: characters kept (0: any)
  const void* defaultFrom = nullptr;  // the read's default is this variable's value (same type)
  KeyWriter writer = nullptr;
};

// Shorthands for tables.
KeyDef BoolKey(const char16_t* section, const char16_t* key, bool& variable, bool defaultValue, unsigned flags = kNone);
KeyDef IntKey(const char16_t* section, const char16_t* key, int& variable, int defaultValue, unsigned flags = kNone);
KeyDef UIntKey(const char16_t* section, const char16_t* key, int& variable, int defaultValue);
KeyDef DoubleKey(const char16_t* section, const char16_t* key, double& variable, double defaultValue,
                 int decimals = 6);
KeyDef StringKey(const char16_t* section, const char16_t* key, CString& variable, const char16_t* defaultValue = u"",
                 int maxLength = 0);
KeyDef WithLoader(KeyDef key, KeyLoader loader);
KeyDef WithFlags(KeyDef key, unsigned flags);
KeyDef WithWriter(KeyDef key, KeyWriter writer);
// The read's default is the current value of another setting of the same type.
KeyDef DefaultFrom(KeyDef key, const bool& source);
KeyDef DefaultFrom(KeyDef key, const int& source);
KeyDef DefaultFrom(KeyDef key, const double& source);
KeyDef CustomKey(const char16_t* section, const char16_t* key, void* variable, KeyLoader loader);

class SettingsTable {
 public:
  SettingsTable(CIniFile& ini, std::vector<KeyDef> keys) : m_ini(ini), m_keys(std::move(keys)) {}

  CIniFile& ini() const { return m_ini; }
  const std::vector<KeyDef>& keys() const { return m_keys; }

  // Every variable to its default.
  void Reset() const;
  // Reads every key in table order with the variable's value as default.
  void Load() const;
  // The key of a variable; null when the variable is none of this table's.
  const KeyDef* Find(const void* variable) const;

  // Puts one key's default into its variable.
  static void ResetKey(const KeyDef& key);
  // Reads one key into its variable by its type (the generic loader).
  static void LoadKey(CIniFile& ini, const KeyDef& key);
  // Writes a variable's current value by its type; false when the file refused the write.
  static bool WriteKey(CIniFile& ini, const KeyDef& key);

 private:
  CIniFile& m_ini;
  std::vector<KeyDef> m_keys;
};

}  // namespace marvek::settings
