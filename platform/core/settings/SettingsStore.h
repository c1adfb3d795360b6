#pragma once
// The settings store that takes the registry's place.
//
// Two hives, the current user's and the machine's, each one file in the settings folder
// (`SettingsStoreFolder()`: "settings" in the configuration folder, which $MARVEK_CONFIG_DIR
// moves, so every test has its own). A hive holds keys named by backslash-separated paths
// ("SOFTWARE\Vendor\Program\Folders", "/" counting as "\"); a key holds named values: 32-bit and
// 64-bit numbers, strings (plain, with environment references, or a list of strings as one block
// with its zeros) and binary blocks. Key paths and value names compare without regard to case;
// the value named "" is the key's default value.
//
// Every change rewrites the hive file at once through an atomic replacement, under a lock file
// that serialises our processes; every read reads the file, so processes see each other's
// changes. The files and the folder are readable and writable by their owner only (0600, 0700):
// they may hold secrets.
//
// A hive file that cannot be parsed whole is not lost: the next change first keeps its bytes as
// "<hive>.damaged.1" (older copies move to ".2" and ".3", the oldest beyond goes), then replaces
// the hive with what could be read of it and the change. The hive file stays in place, readable
// as before, until its replacement is whole.
//
// A third hive, read only, is the set's component list (`ComponentListFile()`): the classes and
// programs of the set, as their registration writes them, in a file beside the programs
// (`ComRegister --list`). The registry calls read it before the machine's hive
// (platform/core/settings/Registry.h), so the set's programs find the components that lie beside
// them without any registration in the user's settings.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"

namespace marvek {

enum class SettingsHive { kCurrentUser, kLocalMachine, kComponents };
enum class SettingsType { kDword, kString, kBinary, kExpandString, kMultiString, kQword };

struct SettingsValue {
  std::u16string name;
  SettingsType type = SettingsType::kString;
  DWORD dword = 0;
  std::uint64_t qword = 0;
  std::u16string text;  // kString, kExpandString; kMultiString: the strings with their zeros
  std::vector<std::uint8_t> bytes;
};

// The folder of the hive files.
std::filesystem::path SettingsStoreFolder();
// The file of a hive.
std::filesystem::path SettingsHiveFile(SettingsHive hive);

// The component list: $MARVEK_COMPONENT_LIST when it is set (empty: no list), else
// "components.settings" in the folder of the platform's own library, where the programs lie. In
// the file "$ORIGIN" at the start of a text stands for its folder, so an installed set's folder
// may move.
std::filesystem::path ComponentListFile();
// Writes the machine hive as a component list: every text that begins with the list's folder
// begins with "$ORIGIN" instead. The file is replaced atomically and readable by everyone.
bool WriteComponentList(const std::filesystem::path& list, int* error = nullptr);

class SettingsKey {
 public:
  // Opens the key at `path`. With `create` a missing key is created with its parents; without,
  // a missing key gives nullopt (the open-for-writing-without-creating the program uses for
  // keys another program owns). `error` receives the errno of a failure.
  static std::optional<SettingsKey> Open(SettingsHive hive, std::u16string_view path, bool create = false,
                                         int* error = nullptr);
  // Deletes a key with its values and sub-keys; false when it does not exist or the file
  // cannot be written. With `withSubkeys` false a key that has sub-keys is kept (EACCES).
  static bool Delete(SettingsHive hive, std::u16string_view path, int* error = nullptr, bool withSubkeys = true);

  SettingsHive Hive() const { return hive_; }
  const std::u16string& Path() const { return path_; }

  // A value; nullopt when it is missing or of another type.
  std::optional<DWORD> GetDword(std::u16string_view name) const;
  std::optional<std::u16string> GetString(std::u16string_view name) const;
  std::optional<std::vector<std::uint8_t>> GetBinary(std::u16string_view name) const;
  std::optional<SettingsValue> Get(std::u16string_view name) const;
  // The values and the direct sub-keys' names, in stored order.
  std::vector<SettingsValue> Values() const;
  std::vector<std::u16string> SubkeyNames() const;

  // Writes a value at once (replacing one of the same name and any type). False when the key
  // was deleted meanwhile (ENOENT) or the file cannot be written; `error` receives the errno.
  bool SetDword(std::u16string_view name, DWORD value, int* error = nullptr);
  bool SetString(std::u16string_view name, std::u16string_view value, int* error = nullptr);
  bool SetBinary(std::u16string_view name, const std::vector<std::uint8_t>& value, int* error = nullptr);
  // Writes a value of any type, as the typed setters do.
  bool SetValue(SettingsValue value, int* error = nullptr);
  // Removes every value and sub-key of the key, keeping the key itself.
  bool DeleteContents(int* error = nullptr);
  // Removes a value; false when it did not exist.
  bool DeleteValue(std::u16string_view name, int* error = nullptr);

 private:
  SettingsKey(SettingsHive hive, std::u16string path) : hive_(hive), path_(std::move(path)) {}
  bool Set(SettingsValue value, int* error);

  SettingsHive hive_;
  std::u16string path_;
};

}  // namespace marvek
