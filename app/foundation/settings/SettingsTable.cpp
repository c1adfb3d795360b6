/*
 * Turns a list of key descriptions into the resetting, loading and writing of the variables they
 * point at. The builder functions fill a KeyDef, and the With and DefaultFrom functions take a
 * finished one and return a changed copy, so that calls can nest inside a table. A KeyDef knows
 * its variable only as a void pointer, and its type picks the cast in the switches below, so type
 * and variable must agree. Reset has to run before Load, because LoadKey takes the value already
 * in the variable as the default for a missing key.
 */
#include "app/foundation/settings/SettingsTable.h"

#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/values/Crc16.h"
#include "common/files/IniFile.h"

namespace marvek::settings {

namespace {

// Fields not set here keep the defaults of KeyDef, such as 6 decimals, no flags and no loader, so
// a builder adds just what its type needs.
KeyDef Make(const char16_t* section, const char16_t* key, KeyType type, void* variable) {
  KeyDef def{};
  def.section = section;
  def.key = key;
  def.type = type;
  def.variable = variable;
  return def;
}

}  // namespace

KeyDef BoolKey(const char16_t* section, const char16_t* key, bool& variable, bool defaultValue, unsigned flags) {
  KeyDef def = Make(section, key, KeyType::kBool, &variable);
  def.defaultNumber = defaultValue ? 1 : 0;
  def.flags = flags;
  return def;
}

KeyDef IntKey(const char16_t* section, const char16_t* key, int& variable, int defaultValue, unsigned flags) {
  KeyDef def = Make(section, key, KeyType::kInt, &variable);
  def.defaultNumber = defaultValue;
  def.flags = flags;
  return def;
}

// The variable is a plain int like that of IntKey; resetting and loading treat the two alike, and
// the type matters only to WriteKey, which sends this one through WriteUInt.
KeyDef UIntKey(const char16_t* section, const char16_t* key, int& variable, int defaultValue) {
  KeyDef def = Make(section, key, KeyType::kUnsigned, &variable);
  def.defaultNumber = defaultValue;
  return def;
}

KeyDef DoubleKey(const char16_t* section, const char16_t* key, double& variable, double defaultValue, int decimals) {
  KeyDef def = Make(section, key, KeyType::kDouble, &variable);
  def.defaultNumber = defaultValue;
  def.decimals = decimals;
  return def;
}

KeyDef StringKey(const char16_t* section, const char16_t* key, CString& variable, const char16_t* defaultValue,
                 int maxLength) {
  KeyDef def = Make(section, key, KeyType::kString, &variable);
  def.defaultText = defaultValue;
  def.maxLength = maxLength;
  return def;
}

KeyDef WithLoader(KeyDef key, KeyLoader loader) {
  key.loader = loader;
  return key;
}

namespace {

// Keeps the address and not the value: LoadKey reads the source when the key's turn comes, so a
// source from the same table must stand earlier in it.
KeyDef WithSource(KeyDef key, const void* source) {
  key.defaultFrom = source;
  return key;
}

}  // namespace

KeyDef DefaultFrom(KeyDef key, const bool& source) { return WithSource(key, &source); }
KeyDef DefaultFrom(KeyDef key, const int& source) { return WithSource(key, &source); }
KeyDef DefaultFrom(KeyDef key, const double& source) { return WithSource(key, &source); }

// Adds to the flags already there, which also lets it serve StringKey, whose parameters have no
// flags.
KeyDef WithFlags(KeyDef key, unsigned flags) {
  key.flags |= flags;
  return key;
}

KeyDef WithWriter(KeyDef key, KeyWriter writer) {
  key.writer = writer;
  return key;
}

// The variable may be null, since ResetKey and LoadKey do nothing for a custom key and leave all
// the work to the loader.
KeyDef CustomKey(const char16_t* section, const char16_t* key, void* variable, KeyLoader loader) {
  KeyDef def = Make(section, key, KeyType::kCustom, variable);
  def.loader = loader;
  return def;
}

void SettingsTable::Reset() const {
  for (const KeyDef& key : m_keys) ResetKey(key);
}

void SettingsTable::ResetKey(const KeyDef& key) {
  switch (key.type) {
    case KeyType::kBool: *static_cast<bool*>(key.variable) = key.defaultNumber != 0; break;
    case KeyType::kInt:
    // A double holds every 32-bit int exactly, so the cast back from defaultNumber loses nothing.
    case KeyType::kUnsigned: *static_cast<int*>(key.variable) = static_cast<int>(key.defaultNumber); break;
    case KeyType::kDouble: *static_cast<double*>(key.variable) = key.defaultNumber; break;
    case KeyType::kString: *static_cast<CString*>(key.variable) = key.defaultText; break;
    case KeyType::kCustom: break;
  }
}

void SettingsTable::LoadKey(CIniFile& ini, const KeyDef& key) {
  // Must come before the read below, which passes the variable's present value as the default.
  // With the source at 3 and the key missing, the variable ends up as 3, whatever Reset had put
  // there.
  if (key.defaultFrom) {
    switch (key.type) {
      case KeyType::kBool: *static_cast<bool*>(key.variable) = *static_cast<const bool*>(key.defaultFrom); break;
      case KeyType::kInt:
      case KeyType::kUnsigned: *static_cast<int*>(key.variable) = *static_cast<const int*>(key.defaultFrom); break;
      case KeyType::kDouble:
        *static_cast<double*>(key.variable) = *static_cast<const double*>(key.defaultFrom);
        break;
      case KeyType::kString:
      case KeyType::kCustom: break;
    }
  }
  switch (key.type) {
    case KeyType::kBool: {
      auto& v = *static_cast<bool*>(key.variable);
      v = ini.GetBool(key.section, key.key, v);
      break;
    }
    case KeyType::kInt:
    case KeyType::kUnsigned: {
      auto& v = *static_cast<int*>(key.variable);
      v = ini.GetInt(key.section, key.key, v);
      break;
    }
    case KeyType::kDouble: {
      auto& v = *static_cast<double*>(key.variable);
      v = ini.GetDouble(key.section, key.key, v);
      break;
    }
    case KeyType::kString: {
      auto& v = *static_cast<CString*>(key.variable);
      // Lookup tells a missing key from a stored one. The variable holds plain text, so using it
      // as a default would send plain text through UnscramblePassword; here a missing key leaves
      // the variable as it was.
      if (key.flags & kScrambled) {
        CString stored;
        if (ini.Lookup(key.section, key.key, stored)) v = UnscramblePassword(stored);
        break;
      }
      v = ini.GetString(key.section, key.key, v);
      // With maxLength 8 a text of 11 characters is cut to 8; 0 sets no limit.
      if (key.maxLength > 0 && v.GetLength() > key.maxLength) v.Truncate(key.maxLength);
      break;
    }
    case KeyType::kCustom: break;
  }
}

void SettingsTable::Load() const {
  for (const KeyDef& key : m_keys) {
    // A loader wins over kNotLoaded: such a key is reset or read only as its loader decides.
    if (key.loader) {
      key.loader(m_ini, key);
    } else if (key.flags & kNotLoaded) {
      ResetKey(key);
    } else {
      LoadKey(m_ini, key);
    }
  }
}

// Compares addresses, so the caller must pass the variable itself and not a copy. The result
// points into m_keys and lives as long as the table.
const KeyDef* SettingsTable::Find(const void* variable) const {
  for (const KeyDef& key : m_keys)
    if (key.variable == variable) return &key;
  return nullptr;
}

bool SettingsTable::WriteKey(CIniFile& ini, const KeyDef& key) {
  // A writer replaces the whole switch, flags and decimals included.
  if (key.writer) return key.writer(ini, key);
  switch (key.type) {
    case KeyType::kBool: {
      const bool v = *static_cast<const bool*>(key.variable);
      return (key.flags & kWriteAsInt) ? ini.WriteInt(key.section, key.key, v ? 1 : 0)
                                       : ini.WriteBool(key.section, key.key, v);
    }
    case KeyType::kInt: return ini.WriteInt(key.section, key.key, *static_cast<const int*>(key.variable));
    case KeyType::kUnsigned:
      return ini.WriteUInt(key.section, key.key, static_cast<unsigned>(*static_cast<const int*>(key.variable)));
    case KeyType::kDouble:
      return ini.WriteDouble(key.decimals, *static_cast<const double*>(key.variable), key.section, key.key);
    case KeyType::kString: {
      const CString& v = *static_cast<const CString*>(key.variable);
      return WriteCStringIfChanged(ini, key.section, key.key, (key.flags & kScrambled) ? ScramblePassword(v) : v);
    }
    case KeyType::kCustom: return false;
  }
  return false;
}

}  // namespace marvek::settings
