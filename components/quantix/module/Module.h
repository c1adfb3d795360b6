#pragma once
// The library's module: the class-object table in its fixed order, the cached class factories,
// and the registry keys that registration writes and removes. The four entries
// (DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer) are in Module.cpp.

#include <string>
#include <vector>

#include "platform/com/ComBase.h"

namespace quantix {

using InstanceCreator = HRESULT (*)(IUnknown* outer, REFIID riid, void** object);

struct ClassEntry {
  CLSID clsid;
  const char16_t* kind;       // "Real": ProgID "Corvane.Core.Converter.Real", class "RealConverter"
  InstanceCreator create;
  // An edit control: ProgID "Corvane.Converter.<kind>Edit", "<kind> Edit Control", registered
  // Apartment with its control keys and this toolbox picture; 0 for a converter.
  int toolboxBitmap = 0;
};

// The creatable classes, in table order (classes join as they are built).
const std::vector<ClassEntry>& ClassTable();

// One registry value that registration writes under the classes root: the key path, the value
// name (empty for the default value) and its text.
struct RegistryValue {
  std::u16string key;
  std::u16string name;
  std::u16string value;
};
// Every key (a value without name and text for an empty key) and value registration writes for
// a library at `path`, in writing order.
std::vector<RegistryValue> RegistrationValues(const std::u16string& path);

// Tests: act as if the compiled-in type library were missing, so that registration looks for the
// ".tlb" file the path names instead (a text file of the form "COREQTXLib <LIBID> 3.0").
void SetTypeLibraryMissingForTesting(bool missing);
// The file registration then looks for: the path cut at its last "." (anywhere in it) and ".tlb".
std::string TypeLibraryFileFor(const std::string& path);

}  // namespace quantix
