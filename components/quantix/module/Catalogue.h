#pragma once
// The type library of the converters, compiled in: its identity, and for each interface its
// members in vtable order with their member ids, kinds and help strings. The converter
// interfaces derive from IUnknown, so callers that ask by member id read this table.

#include <vector>

#include "platform/com/ComBase.h"

namespace quantix {

enum class MemberKind { Method, Get, Put };

struct CatalogueMember {
  const char16_t* name;
  LONG id;
  MemberKind kind;
  const char16_t* help;
};

struct CatalogueInterface {
  const char16_t* name;
  IID iid;
  const char16_t* base;
  const char16_t* help;
  std::vector<CatalogueMember> members;  // a property's get before its put
};

struct Catalogue {
  const char16_t* name;  // "COREQTXLib"
  GUID libid;
  int majorVersion;
  int minorVersion;
  LONG locale;
  const char16_t* documentation;
  std::vector<CatalogueInterface> interfaces;
};

const Catalogue& TypeLibrary();

}  // namespace quantix
