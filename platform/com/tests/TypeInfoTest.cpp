#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/TypeInfo.h"

namespace marvek::com {
namespace {

using ::testing::ElementsAre;

constexpr IID kGaugeIid = MakeGuid("7B3C0D11-0000-4000-8000-0000000000A1");
constexpr IID kGaugeEventsIid = MakeGuid("7B3C0D11-0000-4000-8000-0000000000A2");
constexpr CLSID kGaugeClsid = MakeGuid("7B3C0D11-0000-4000-8000-0000000000A3");

// A gauge with a level property and a method of two parameters, described with help strings and
// parameter names.
class Gauge : public DispatchFromTable<Gauge>, public ProvideClassInfoFromTable<Gauge> {
 public:
  void* InterfaceFor(REFIID riid) {
    if (riid == IDispatch::iid || riid == kGaugeIid) return static_cast<IDispatch*>(this);
    if (riid == IProvideClassInfo::iid || riid == IProvideClassInfo2::iid)
      return static_cast<IProvideClassInfo2*>(this);
    return nullptr;
  }
  static const DispatchTable& DispatchTableFor();
  static const InterfaceTypeInfo& TypeInfoFor();
  static const CoclassTypeInfo& ClassTypeInfoFor();
  LONG level = 0;
};

const DispatchTable& Gauge::DispatchTableFor() {
  static const DispatchMember members[] = {
      {.name = u"Level", .id = 5, .kinds = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, .result = VT_I4,
       .call = [](void* self, DispatchCall& call) {
         auto* gauge = static_cast<Gauge*>(self);
         if (call.Kind() == DISPATCH_PROPERTYPUT) {
           gauge->level = call.PutValue().lVal;
           return S_OK;
         }
         call.Result().vt = VT_I4;
         call.Result().lVal = gauge->level;
         return S_OK;
       },
       .help = u"The level in tenths."},
      {.name = u"Raise", .kinds = DISPATCH_METHOD, .result = VT_I4, .parameters = {VT_I4, VT_I4}, .optional = 1,
       .call = [](void* self, DispatchCall& call) {
         auto* gauge = static_cast<Gauge*>(self);
         gauge->level += call.Long(0) * (call.IsMissing(1) ? 1 : call.Long(1));
         call.Result().vt = VT_I4;
         call.Result().lVal = gauge->level;
         return S_OK;
       },
       .help = u"Raises the level by steps.",
       .parameterNames = {u"Step", u"Times"}},
  };
  static const DispatchTable table{members};
  return table;
}

const InterfaceTypeInfo& Gauge::TypeInfoFor() {
  static const InterfaceTypeInfo type{
      .iid = kGaugeIid, .name = u"IGauge", .table = &DispatchTableFor(), .major = 3, .minor = 0, .help = u"A gauge"};
  return type;
}

const CoclassTypeInfo& Gauge::ClassTypeInfoFor() {
  static const InterfaceTypeInfo events{.iid = kGaugeEventsIid, .name = u"_IGaugeEvents"};
  static const ImplementedInterface interfaces[] = {
      {&TypeInfoFor(), IMPLTYPEFLAG_FDEFAULT},
      {&events, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
  };
  static const CoclassTypeInfo type{.clsid = kGaugeClsid, .name = u"Gauge", .interfaces = interfaces, .major = 3};
  return type;
}

// The same members without type information.
class PlainGauge : public DispatchFromTable<PlainGauge> {
 public:
  void* InterfaceFor(REFIID riid) { return riid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr; }
  static const DispatchTable& DispatchTableFor() { return Gauge::DispatchTableFor(); }
  LONG level = 0;
};

std::u16string Take(BSTR text) {
  std::u16string result = text ? std::u16string(text, SysStringLen(text)) : u"(null)";
  SysFreeString(text);
  return result;
}

struct TypeInfoTest : ::testing::Test {
  TypeInfoTest() {
    EXPECT_EQ(CreateComObject<Gauge>(nullptr, IDispatch::iid, gauge.PutVoid()), S_OK);
    EXPECT_EQ(gauge->GetTypeInfo(0, 0, info.Put()), S_OK);
  }
  ComPtr<IDispatch> gauge;
  ComPtr<ITypeInfo> info;
};

TEST_F(TypeInfoTest, CountIsOneWithTypeInformationAndZeroWithout) {
  UINT count = 9;
  EXPECT_EQ(gauge->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> none;
  EXPECT_EQ(gauge->GetTypeInfo(1, 0, none.Put()), DISP_E_BADINDEX);

  ComPtr<IDispatch> plain;
  ASSERT_EQ(CreateComObject<PlainGauge>(nullptr, IDispatch::iid, plain.PutVoid()), S_OK);
  EXPECT_EQ(plain->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(plain->GetTypeInfo(0, 0, none.Put()), DISP_E_BADINDEX);
}

TEST_F(TypeInfoTest, NamesDispidsHelpStringsAndParameterNamesReadBack) {
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, kGaugeIid);
  EXPECT_EQ(attributes->cFuncs, 3) << "Level's get and put, and Raise";
  EXPECT_EQ(attributes->wMajorVerNum, 3);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  info->ReleaseTypeAttr(attributes);

  struct Row {
    UINT index;
    MEMBERID id;
    INVOKEKIND kind;
    std::vector<VARTYPE> params;
    VARTYPE result;
  };
  const Row rows[] = {
      {0, 5, INVOKE_PROPERTYGET, {}, VT_I4},
      {1, 5, INVOKE_PROPERTYPUT, {VT_I4}, VT_EMPTY},
      {2, 2, INVOKE_FUNC, {VT_I4, VT_I4}, VT_I4},
  };
  for (const Row& row : rows) {
    FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(row.index, &f), S_OK);
    EXPECT_EQ(f->memid, row.id) << row.index;
    EXPECT_EQ(f->invkind, row.kind) << row.index;
    EXPECT_EQ(std::vector<VARTYPE>(f->params, f->params + f->cParams), row.params) << row.index;
    EXPECT_EQ(f->result, row.result) << row.index;
    info->ReleaseFuncDesc(f);
  }
  FUNCDESC* past = nullptr;
  EXPECT_EQ(info->GetFuncDesc(3, &past), TYPE_E_ELEMENTNOTFOUND);

  BSTR names[4] = {};
  UINT count = 0;
  ASSERT_EQ(info->GetNames(2, names, 4, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(Take(names[0]), u"Raise");
  EXPECT_EQ(Take(names[1]), u"Step");
  EXPECT_EQ(Take(names[2]), u"Times");
  EXPECT_EQ(info->GetNames(77, names, 4, &count), TYPE_E_ELEMENTNOTFOUND);

  BSTR name = nullptr, help = nullptr;
  ASSERT_EQ(info->GetDocumentation(5, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Take(name), u"Level");
  EXPECT_EQ(Take(help), u"The level in tenths.");
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(Take(name), u"IGauge");
  EXPECT_EQ(Take(help), u"A gauge");

  // Parameter names are found through the dispatch interface as well.
  const char16_t* asked[] = {u"raise", u"TIMES", u"Step"};
  DISPID ids[3] = {};
  EXPECT_EQ(gauge->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(asked), 3, 0, ids), S_OK);
  EXPECT_THAT(ids, ElementsAre(2, 1, 0));
  const char16_t* unknown[] = {u"Raise", u"Count"};
  EXPECT_EQ(info->GetIDsOfNames(const_cast<LPOLESTR*>(unknown), 2, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(TypeInfoTest, InvokeThroughTheTypeInformationEqualsInvokeThroughTheTable) {
  ComPtr<IDispatch> twin;
  ASSERT_EQ(CreateComObject<Gauge>(nullptr, IDispatch::iid, twin.PutVoid()), S_OK);
  // Raise(3, 4) then Raise(2) on each: by the table on one, by the type information on the other.
  for (auto arguments : {std::vector<LONG>{3, 4}, std::vector<LONG>{2}}) {
    std::vector<VARIANT> reversed;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
      VARIANT v{};
      v.vt = VT_I4;
      v.lVal = *it;
      reversed.push_back(v);
    }
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    VARIANT byTable{}, byType{};
    ASSERT_EQ(gauge->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &byTable, nullptr, nullptr), S_OK);
    ASSERT_EQ(info->Invoke(twin.Get(), 2, DISPATCH_METHOD, &params, &byType, nullptr, nullptr), S_OK);
    EXPECT_EQ(byTable.vt, byType.vt);
    EXPECT_EQ(byTable.lVal, byType.lVal);
  }
  VARIANT level{};
  DISPPARAMS none{};
  ASSERT_EQ(info->Invoke(twin.Get(), 5, DISPATCH_PROPERTYGET, &none, &level, nullptr, nullptr), S_OK);
  EXPECT_EQ(level.lVal, 14);
  EXPECT_EQ(info->Invoke(twin.Get(), 99, DISPATCH_METHOD, &none, &level, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(TypeInfoTest, TheClassInformationNamesItsInterfacesAndItsDefaultSource) {
  ComPtr<IProvideClassInfo2> provide;
  ASSERT_EQ(gauge->QueryInterface(IProvideClassInfo2::iid, provide.PutVoid()), S_OK);
  GUID source{};
  EXPECT_EQ(provide->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, kGaugeEventsIid);
  EXPECT_EQ(provide->GetGUID(7, &source), E_INVALIDARG);

  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(provide->GetClassInfo(coclass.Put()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, kGaugeClsid);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  EXPECT_EQ(attributes->cImplTypes, 2);
  coclass->ReleaseTypeAttr(attributes);

  std::vector<std::u16string> names;
  std::vector<INT> flags;
  for (UINT i = 0; i < 2; ++i) {
    HREFTYPE ref = 0;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
    INT f = 0;
    ASSERT_EQ(coclass->GetImplTypeFlags(i, &f), S_OK);
    flags.push_back(f);
    ComPtr<ITypeInfo> implemented;
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, implemented.Put()), S_OK);
    BSTR name = nullptr;
    implemented->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    names.push_back(Take(name));
  }
  EXPECT_THAT(names, ElementsAre(u"IGauge", u"_IGaugeEvents"));
  EXPECT_THAT(flags, ElementsAre(IMPLTYPEFLAG_FDEFAULT, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE));
  HREFTYPE ref = 0;
  EXPECT_EQ(coclass->GetRefTypeOfImplType(2, &ref), TYPE_E_ELEMENTNOTFOUND);
}

}  // namespace
}  // namespace marvek::com
