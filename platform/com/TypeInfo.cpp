#include "platform/com/TypeInfo.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/ComObject.h"

namespace marvek::com {
namespace {

struct Member {
  const DispatchMember* member;
  DISPID id;
};

// The table's members and its bases', with the DISPIDs the dispatcher gives them.
std::vector<Member> MembersOf(const DispatchTable* table) {
  std::vector<Member> members;
  int depth = 0;
  for (const DispatchTable* t = table; t; t = t->base, ++depth) {
    for (std::size_t i = 0; i < t->members.size(); ++i) {
      const DispatchMember& m = t->members[i];
      const DISPID id = m.id != kDispidByPosition
                            ? m.id
                            : static_cast<DISPID>((static_cast<std::uint32_t>(depth) << 16) |
                                                  static_cast<std::uint32_t>(i + 1));
      members.push_back({&m, id});
    }
  }
  return members;
}

struct Function {
  const DispatchMember* member;
  DISPID id;
  INVOKEKIND kind;
};

std::vector<Function> FunctionsOf(const DispatchTable* table) {
  std::vector<Function> functions;
  for (const Member& m : MembersOf(table)) {
    for (INVOKEKIND kind : {INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF})
      if (m.member->kinds & kind) functions.push_back({m.member, m.id, kind});
  }
  return functions;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

BSTR Text(const char16_t* text) { return text ? SysAllocString(text) : nullptr; }

// What both kinds of type information share: the members nobody serves.
template <class Base>
class TypeInfoBase : public Base {
 public:
  HRESULT GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
  HRESULT GetVarDesc(UINT, void**) override { return TYPE_E_ELEMENTNOTFOUND; }
  HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
  HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void**) override { return E_NOTIMPL; }
  HRESULT CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetContainingTypeLib(ITypeLib**, UINT*) override { return TYPE_E_LIBNOTREGISTERED; }
  void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }
  void ReleaseFuncDesc(FUNCDESC* description) override {
    if (!description) return;
    delete[] description->params;
    delete description;
  }
  void ReleaseVarDesc(void*) override {}
};

class InterfaceInfo : public TypeInfoBase<ITypeInfo> {
 public:
  explicit InterfaceInfo(const InterfaceTypeInfo& type) : m_type(type), m_functions(FunctionsOf(type.table)) {}
  void* InterfaceFor(REFIID riid) { return riid == ITypeInfo::iid ? static_cast<ITypeInfo*>(this) : nullptr; }

  HRESULT GetTypeAttr(TYPEATTR** attributes) override {
    if (!attributes) return E_POINTER;
    *attributes = new TYPEATTR{.guid = m_type.iid,
                               .typekind = m_type.kind,
                               .cFuncs = static_cast<WORD>(m_functions.size()),
                               .wMajorVerNum = m_type.major,
                               .wMinorVerNum = m_type.minor};
    return S_OK;
  }
  HRESULT GetFuncDesc(UINT index, FUNCDESC** description) override {
    if (!description) return E_POINTER;
    *description = nullptr;
    if (index >= m_functions.size()) return TYPE_E_ELEMENTNOTFOUND;
    const Function& f = m_functions[index];
    auto* d = new FUNCDESC{.memid = f.id, .invkind = f.kind};
    std::vector<VARTYPE> params;
    if (f.kind == INVOKE_PROPERTYPUT || f.kind == INVOKE_PROPERTYPUTREF) {
      params.assign(f.member->parameters.begin(), f.member->parameters.end());
      params.push_back(f.member->result);
    } else {
      params.assign(f.member->parameters.begin(), f.member->parameters.end());
      d->result = f.member->result;
      d->cParamsOpt = static_cast<SHORT>(f.member->optional);
    }
    d->cParams = static_cast<SHORT>(params.size());
    d->params = new VARTYPE[params.size() + 1];
    std::copy(params.begin(), params.end(), d->params);
    *description = d;
    return S_OK;
  }
  HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override {
    if (!names || !count) return E_POINTER;
    *count = 0;
    const DispatchMember* member = Find(id);
    if (!member) return TYPE_E_ELEMENTNOTFOUND;
    if (maxNames == 0) return S_OK;
    names[(*count)++] = Text(member->name);
    for (const char16_t* parameter : member->parameterNames) {
      if (*count == maxNames) break;
      names[(*count)++] = Text(parameter);
    }
    return S_OK;
  }
  HRESULT GetRefTypeOfImplType(UINT, HREFTYPE*) override { return TYPE_E_ELEMENTNOTFOUND; }
  HRESULT GetImplTypeFlags(UINT, INT*) override { return TYPE_E_ELEMENTNOTFOUND; }
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (!m_type.table) {
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    return IdsOfNamesFromTable(*m_type.table, names, count, ids);
  }
  HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT* argumentError) override {
    if (!instance) return E_INVALIDARG;
    return static_cast<IDispatch*>(instance)->Invoke(id, IID_NULL, 0, flags, params, result, exception,
                                                     argumentError);
  }
  HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* help, DWORD* helpContext, BSTR* helpFile) override {
    const char16_t* ownName = m_type.name;
    const char16_t* ownHelp = m_type.help;
    if (id != MEMBERID_NIL) {
      const DispatchMember* member = Find(id);
      if (!member) return TYPE_E_ELEMENTNOTFOUND;
      ownName = member->name;
      ownHelp = member->help;
    }
    if (name) *name = Text(ownName);
    if (help) *help = Text(ownHelp);
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    return S_OK;
  }
  HRESULT GetRefTypeInfo(HREFTYPE, ITypeInfo**) override { return TYPE_E_ELEMENTNOTFOUND; }

 private:
  const DispatchMember* Find(MEMBERID id) const {
    for (const Function& f : m_functions)
      if (f.id == id) return f.member;
    return nullptr;
  }
  const InterfaceTypeInfo& m_type;
  std::vector<Function> m_functions;
};

class CoclassInfo : public TypeInfoBase<ITypeInfo> {
 public:
  explicit CoclassInfo(const CoclassTypeInfo& type) : m_type(type) {}
  void* InterfaceFor(REFIID riid) { return riid == ITypeInfo::iid ? static_cast<ITypeInfo*>(this) : nullptr; }

  HRESULT GetTypeAttr(TYPEATTR** attributes) override {
    if (!attributes) return E_POINTER;
    *attributes = new TYPEATTR{.guid = m_type.clsid,
                               .typekind = TKIND_COCLASS,
                               .cImplTypes = static_cast<WORD>(m_type.interfaces.size()),
                               .wMajorVerNum = m_type.major,
                               .wMinorVerNum = m_type.minor};
    return S_OK;
  }
  HRESULT GetFuncDesc(UINT, FUNCDESC** description) override {
    if (description) *description = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetNames(MEMBERID, BSTR*, UINT, UINT* count) override {
    if (count) *count = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* type) override {
    if (!type) return E_POINTER;
    if (index >= m_type.interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    *type = index;
    return S_OK;
  }
  HRESULT GetImplTypeFlags(UINT index, INT* flags) override {
    if (!flags) return E_POINTER;
    if (index >= m_type.interfaces.size()) return TYPE_E_ELEMENTNOTFOUND;
    *flags = m_type.interfaces[index].flags;
    return S_OK;
  }
  HRESULT GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* help, DWORD* helpContext, BSTR* helpFile) override {
    if (id != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    if (name) *name = Text(m_type.name);
    if (help) *help = Text(m_type.help);
    if (helpContext) *helpContext = 0;
    if (helpFile) *helpFile = nullptr;
    return S_OK;
  }
  HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (type >= m_type.interfaces.size() || !m_type.interfaces[type].type) return TYPE_E_ELEMENTNOTFOUND;
    return CreateInterfaceTypeInfo(*m_type.interfaces[type].type, info);
  }

 private:
  const CoclassTypeInfo& m_type;
};

}  // namespace

HRESULT CreateInterfaceTypeInfo(const InterfaceTypeInfo& type, ITypeInfo** info) {
  return CreateComObject<InterfaceInfo>(nullptr, ITypeInfo::iid, reinterpret_cast<void**>(info), type);
}

HRESULT CreateCoclassTypeInfo(const CoclassTypeInfo& type, ITypeInfo** info) {
  return CreateComObject<CoclassInfo>(nullptr, ITypeInfo::iid, reinterpret_cast<void**>(info), type);
}

HRESULT DefaultSourceOf(const CoclassTypeInfo& type, IID* iid) {
  if (!iid) return E_POINTER;
  for (const ImplementedInterface& implemented : type.interfaces) {
    if ((implemented.flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) ==
            (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) &&
        implemented.type) {
      *iid = implemented.type->iid;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT IdsOfNamesFromTable(const DispatchTable& table, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const DispatchMember* found = nullptr;
  if (names[0]) {
    for (const Member& m : MembersOf(&table)) {
      if (m.member->name && SameName(m.member->name, names[0])) {
        found = m.member;
        ids[0] = m.id;
        break;
      }
    }
  }
  if (!found) return DISP_E_UNKNOWNNAME;
  bool all = true;
  for (UINT i = 1; i < count; ++i) {
    DISPID position = 0;
    for (const char16_t* parameter : found->parameterNames) {
      if (names[i] && parameter && SameName(parameter, names[i])) {
        ids[i] = position;
        break;
      }
      ++position;
    }
    all = all && ids[i] != DISPID_UNKNOWN;
  }
  return all ? S_OK : DISP_E_UNKNOWNNAME;
}

}  // namespace marvek::com
