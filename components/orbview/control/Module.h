#pragma once
// The globe library's module: the registry values registration writes, and the entries
// (DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer) in Module.cpp.

#include <string>
#include <vector>

namespace marvek::orbview {

// One value under the classes root: key path, value name (empty: the default value), text. A
// key written without a value has `keyOnly` set.
struct RegistryValue {
  std::u16string key;
  std::u16string name;
  std::u16string value;
  bool keyOnly = false;
};

// Every key and value that registration of the library at `path` writes, in writing order.
std::vector<RegistryValue> RegistrationValues(const std::u16string& path);

}  // namespace marvek::orbview
