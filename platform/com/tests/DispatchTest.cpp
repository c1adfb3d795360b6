/*
 * Drives automation calls through IDispatch against classes described by tables of members. A name
 * is looked up to a DISPID, the DISPID selects a table entry, the arguments are checked and
 * converted to the entry's declared types, and its function then fills in a result that is
 * converted in turn. Document has a table of its own, and EditorDocument puts a second table in
 * front with the first as base. DISPIDs follow from the order of entries, and the tests use them
 * as plain numbers, so entries cannot be moved without changing the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
// Automation callers pass locale identifiers to the locale calls: both headers go together.
#include "platform/core/locale/LocaleInfo.h"

namespace {

using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::CreateComObject;
using marvek::com::DispatchCall;
using marvek::com::DispatchException;
using marvek::com::DispatchFromTable;
using marvek::com::DispatchMember;
using marvek::com::DispatchTable;
using marvek::com::InvokeByDispid;
using marvek::com::Variant;

// A small document: a read-only property, a read-write one, a method with an optional last
// parameter, one with reference parameters, and one that raises.
class Document : public DispatchFromTable<Document> {
 public:
  // Offers IDispatch alone; the pointer is not counted here.
  void* InterfaceFor(REFIID iid) { return iid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr; }
  // Virtual so that an EditorDocument, reached through the same inherited IDispatch code, answers
  // with its own table.
  virtual const DispatchTable& DispatchTableFor() const;
  virtual ~Document() = default;

  std::u16string folder = u"/geodata";
  double version = 10.3;
  // One text for each LoadFile call, in order, showing the arguments as the member received them
  // after conversion.
  std::vector<std::u16string> calls;
};

// The cast from void* adjusts nothing, so the address handed to a member function must be that of
// the Document itself.
Document* Self(void* object) { return static_cast<Document*>(object); }

// An entry's place, counted from 1, is its DISPID: ResourceDirectory 1, Version 2, LoadFile 3,
// SelectGeodeticSystem 4, CreateCSEFile 5 and Count 6. Add new entries at the end to keep these.
const DispatchMember kDocumentMembers[] = {
    {.name = u"ResourceDirectory", .kinds = DISPATCH_PROPERTYGET, .result = VT_BSTR,
     .call = [](void* o, DispatchCall& call) {
       call.Result().vt = VT_BSTR;
       // A fresh copy, because the VARIANT that receives the result owns its text and frees it.
       call.Result().bstrVal = SysAllocString(Self(o)->folder.c_str());
       return S_OK;
     }},
    {.name = u"Version", .kinds = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, .result = VT_R8,
     .call = [](void* o, DispatchCall& call) {
       // One function serves both directions, so it has to ask which was called. Reading dblVal
       // without a look at vt relies on the value having been converted to the declared VT_R8
       // already.
       if (call.Kind() == DISPATCH_PROPERTYPUT) {
         Self(o)->version = call.PutValue().dblVal;
       } else {
         call.Result().vt = VT_R8;
         call.Result().dblVal = Self(o)->version;
       }
       return S_OK;
     }},
    {.name = u"LoadFile", .result = VT_ERROR, .parameters = {VT_BSTR, VT_I4}, .optional = 1,
     .call = [](void* o, DispatchCall& call) {
       // A null BSTR is a valid argument and must not reach the string constructor, which cannot
       // take null.
       std::u16string entry(call.Bstr(0) ? call.Bstr(0) : u"(null)");
       entry += call.IsMissing(1) ? u" missing" : u" " + std::u16string(Bstr(std::to_string(call.Long(1)).c_str()).View());
       Self(o)->calls.push_back(entry);
       call.Result().vt = VT_ERROR;
       // The member's own failure travels in the result's scode while the call itself returns
       // S_OK. A caller has to look at both.
       call.Result().scode = call.Bstr(0) ? 0 : E_INVALIDARG;
       return S_OK;
     }},
    {.name = u"SelectGeodeticSystem", .result = VT_ERROR, .parameters = {VT_BSTR, VT_BYREF | VT_BSTR, VT_BYREF | VT_I4, VT_BYREF | VT_VARIANT},
     .call = [](void*, DispatchCall& call) {
       // Frees the text the caller's BSTR held before and stores the new one, so the caller ends
       // up owning exactly one string.
       SysReAllocString(call.BstrRef(1), u"Zone 13\nWGS 1984");
       *call.LongRef(2) = 0x30000001;
       VARIANT* csib = call.Variant(3);
       // Releases whatever the caller's VARIANT held; writing vt and parray straight over it would
       // leak a text or array.
       VariantClear(csib);
       csib->vt = VT_ARRAY | VT_UI1;
       csib->parray = SafeArrayCreateVector(VT_UI1, 0, 3);
       call.Result().vt = VT_ERROR;
       call.Result().scode = 0;
       return S_OK;
     }},
    {.name = u"CreateCSEFile", .result = VT_ERROR, .parameters = {VT_BSTR, VT_VARIANT},
     .call = [](void*, DispatchCall& call) -> HRESULT {
       // Takes an array of BSTRs and nothing else. The exception does not leave Invoke: it comes
       // out as DISP_E_EXCEPTION, with these three values in the EXCEPINFO as scode, description
       // and source.
       if (call.Variant(1)->vt != (VT_ARRAY | VT_BSTR))
         throw DispatchException{E_INVALIDARG, u"keys are not a list of texts", u"Document"};
       call.Result().vt = VT_ERROR;
       return S_OK;
     }},
    {.name = u"Count", .result = VT_I4, .call = [](void*, DispatchCall& call) {
       call.Result().vt = VT_R8;  // converted to the declared type
       call.Result().dblVal = 41.6;
       return S_OK;
     }},
};
// No base table. The last value is what a refused put on a read-only property reports in wCode.
const DispatchTable kDocumentTable{kDocumentMembers, nullptr, 0xF18D};

const DispatchTable& Document::DispatchTableFor() const { return kDocumentTable; }

// The editor's document: its own first members, the document's table as base.
class EditorDocument : public Document {
 public:
  const DispatchTable& DispatchTableFor() const override;
};

// Numbered from 1 again. ResourceDirectory is also in the base table, and this entry hides that
// one when looked up by name.
const DispatchMember kEditorMembers[] = {
    {.name = u"ResourceDirectory", .kinds = DISPATCH_PROPERTYGET, .result = VT_BSTR,
     .call = [](void*, DispatchCall& call) {
       call.Result().vt = VT_BSTR;
       call.Result().bstrVal = SysAllocString(u"editor");
       return S_OK;
     }},
    {.name = u"EditFile", .result = VT_ERROR, .parameters = {VT_BSTR}, .call = [](void*, DispatchCall& call) {
       call.Result().vt = VT_ERROR;
       call.Result().scode = STG_E_INUSE;
       return S_OK;
     }},
};
// Members of the base table keep their place in the low 16 bits and get 1 in the high ones:
// LoadFile, 3 in the document, is 0x00010003 here.
const DispatchTable kEditorTable{kEditorMembers, &kDocumentTable};
const DispatchTable& EditorDocument::DispatchTableFor() const { return kEditorTable; }

// The check does not stop the test, since a function that returns a value cannot use ASSERT. On
// failure the pointer comes back empty.
template <class T>
ComPtr<IDispatch> Make() {
  ComPtr<IDispatch> d;
  EXPECT_EQ(CreateComObject<T>(nullptr, IDispatch::iid, d.PutVoid()), S_OK);
  return d;
}

// Maps the outcome to one number for comparison. An unknown name gives DISPID_UNKNOWN and any
// other failure 999; 12345 would come out if the call reported success without writing an id.
DISPID IdOf(IDispatch* d, const char16_t* name) {
  DISPID id = 12345;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  const HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return hr == S_OK ? id : (hr == DISP_E_UNKNOWNNAME ? DISPID_UNKNOWN : 999);
}

Variant Text(const char16_t* t) { return Variant(std::u16string_view(t)); }

// Views the caller's Variant without copying it, so the Variant has to outlive the call. Taking a
// non-const reference keeps temporaries out.
std::span<VARIANT> One(Variant& v) { return {static_cast<VARIANT*>(&v), 1}; }

TEST(DispatchTest, NamesFindDispidsIgnoringCaseThroughBaseTables) {
  ComPtr<IDispatch> doc = Make<Document>();
  ComPtr<IDispatch> editor = Make<EditorDocument>();
  struct Case {
    IDispatch* object;
    const char16_t* name;
    DISPID id;
  } cases[] = {
      {doc.Get(), u"ResourceDirectory", 1},
      {doc.Get(), u"loadfile", 3},
      {doc.Get(), u"CREATECSEFILE", 5},
      {doc.Get(), u"EditFile", DISPID_UNKNOWN},
      {editor.Get(), u"EditFile", 2},
      {editor.Get(), u"resourcedirectory", 1},
      {editor.Get(), u"LoadFile", 0x00010003},
      {editor.Get(), u"CreateCSEFile", 0x00010005},
      {editor.Get(), u"Nothing", DISPID_UNKNOWN},
  };
  for (const Case& c : cases) EXPECT_EQ(IdOf(c.object, c.name), c.id) << c.id;
  // A parameter name is not known.
  DISPID ids[2];
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"LoadFile"), const_cast<LPOLESTR>(u"file")};
  EXPECT_EQ(doc->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  // The method's id is filled in although the call as a whole fails on the second name.
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // The inherited DISPID calls the base table's member, the own one the editor's.
  Variant file = Text(u"a.csd"), result;
  EXPECT_EQ(InvokeByDispid(editor.Get(), 0x00010003, DISPATCH_METHOD, One(file), &result), S_OK);
  EXPECT_EQ(result.vt, VT_ERROR);
  EXPECT_EQ(result.scode, 0);
  EXPECT_EQ(InvokeByDispid(editor.Get(), 2, DISPATCH_METHOD, One(file), &result), S_OK);
  EXPECT_EQ(result.scode, STG_E_INUSE);
  // The editor's own table has two entries. A plain 3 does not fall through to the document's
  // LoadFile; that needs the base number.
  EXPECT_EQ(InvokeByDispid(editor.Get(), 3, DISPATCH_METHOD, One(file), &result), DISP_E_MEMBERNOTFOUND);
}

TEST(DispatchTest, EachFailureHasItsResult) {
  ComPtr<IDispatch> doc = Make<Document>();
  // 1e12 lies beyond the 2147483647 that a LONG can hold. The plain number in keys fits a VARIANT
  // parameter, so the call gets through to CreateCSEFile, which then throws.
  Variant file = Text(u"a.csd"), number(LONG{7}), notNumber = Text(u"seven"), huge(1e12), keys(LONG{3}), result;
  Variant missing;
  // VT_ERROR with this code is how a caller marks an argument as left out. LoadFile's first
  // parameter is not optional, so there it is an error.
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<VARIANT*> arguments;
    HRESULT expected;
  };
  // Arguments stand in the order of declaration. The last two cases differ from the second: a
  // property that cannot be put raises an exception, while a method called as a put is not found
  // at all.
  const Case cases[] = {
      {"unknown DISPID", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
      {"method called as put", 3, DISPATCH_PROPERTYPUT, {&file, &number}, DISP_E_MEMBERNOTFOUND},
      {"too few", 3, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
      {"too many", 3, DISPATCH_METHOD, {&file, &number, &number}, DISP_E_BADPARAMCOUNT},
      {"required left out", 3, DISPATCH_METHOD, {&missing}, DISP_E_PARAMNOTOPTIONAL},
      {"text for a number", 3, DISPATCH_METHOD, {&file, &notNumber}, DISP_E_TYPEMISMATCH},
      {"number too large", 3, DISPATCH_METHOD, {&file, &huge}, DISP_E_OVERFLOW},
      {"value for a reference", 4, DISPATCH_METHOD, {&file, &file, &number, &keys}, DISP_E_TYPEMISMATCH},
      {"raised", 5, DISPATCH_METHOD, {&file, &keys}, DISP_E_EXCEPTION},
      {"read-only put", 1, DISPATCH_PROPERTYPUT, {&file}, DISP_E_EXCEPTION},
  };
  for (const Case& c : cases) {
    std::vector<VARIANT> args;
    for (VARIANT* a : c.arguments) args.push_back(*a);  // shallow: InvokeByDispid copies nothing
    // Zeroed for each case, so the two frees below get null, which they accept, when no exception
    // was raised.
    EXCEPINFO info{};
    EXPECT_EQ(InvokeByDispid(doc.Get(), c.id, c.flags, args, &result, &info), c.expected) << c.what;
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
  }
  // The argument in error is reported by its place in rgvarg (the last argument is 0).
  VARIANT reversed[2] = {notNumber, file};
  DISPPARAMS params{reversed, nullptr, 2, 0};
  UINT argumentError = 99;
  EXPECT_EQ(doc->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argumentError), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argumentError, 0u);
  // The interface identifier is reserved and has to be IID_NULL; even IDispatch's own is refused.
  EXPECT_EQ(doc->Invoke(3, IID_IDispatch, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), DISP_E_UNKNOWNINTERFACE);
}

TEST(DispatchTest, ExceptionsCarryTheirInformation) {
  ComPtr<IDispatch> doc = Make<Document>();
  Variant file = Text(u"out.cse"), keys(LONG{3});
  // Shallow copies: file and keys still own the values, and the array frees nothing.
  VARIANT args[] = {file, keys};
  EXCEPINFO info{};
  ASSERT_EQ(InvokeByDispid(doc.Get(), 5, DISPATCH_METHOD, args, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_INVALIDARG);
  EXPECT_EQ(std::u16string(info.bstrDescription), u"keys are not a list of texts");
  EXPECT_EQ(std::u16string(info.bstrSource), u"Document");
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  // A read-only property refuses a put with its table's text number as the code.
  info = EXCEPINFO{};
  ASSERT_EQ(InvokeByDispid(doc.Get(), 1, DISPATCH_PROPERTYPUT, One(file), nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 0xF18D);
  SysFreeString(info.bstrDescription);
}

TEST(DispatchTest, ArgumentsAreConvertedAndOptionalOnesMayBeLeftOut) {
  ComPtr<IDispatch> doc = Make<Document>();
  // Goes down the inheritance one step at a time with unchecked casts, which hold because Make
  // created a Document.
  auto* self = static_cast<Document*>(static_cast<DispatchFromTable<Document>*>(doc.Get()));
  Variant file = Text(u"a.csd"), numberText = Text(u"12"), real(2.5), nullText;
  nullText.vt = VT_BSTR;  // a null BSTR
  Variant missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  LONG stored = 5;
  // Points at stored, which must live through the calls. The member sees the number 5, not the
  // reference.
  Variant byRef;
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &stored;
  const std::vector<std::vector<VARIANT>> calls = {
      {file}, {file, missing}, {file, numberText}, {file, real}, {file, byRef}, {nullText},
  };
  // Copies the list, as the call takes a span of non-const VARIANTs and calls is const. The texts
  // inside are still shared with the Variants above.
  for (auto args : calls) {
    Variant result;
    // Both flags together, as a client passes them that cannot tell a method from a property by
    // its syntax. The method must still be found.
    ASSERT_EQ(InvokeByDispid(doc.Get(), 3, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result), S_OK);
  }
  // 2.5 becomes 2, because conversion to an integer rounds a half to the even neighbour; 41.6 from
  // Count below becomes 42, so it does not cut off.
  const std::vector<std::u16string> expected = {u"a.csd missing", u"a.csd missing", u"a.csd 12",
                                                u"a.csd 2",       u"a.csd 5",       u"(null) missing"};
  EXPECT_EQ(self->calls, expected);
  // Properties: get, put with conversion, and a result converted to the declared type.
  Variant put = Text(u"9.5"), got;
  ASSERT_EQ(InvokeByDispid(doc.Get(), 2, DISPATCH_PROPERTYPUT, One(put), nullptr), S_OK);
  ASSERT_EQ(InvokeByDispid(doc.Get(), 2, DISPATCH_PROPERTYGET, {}, &got), S_OK);
  EXPECT_EQ(got.vt, VT_R8);
  EXPECT_EQ(got.dblVal, 9.5);
  Variant count;
  ASSERT_EQ(InvokeByDispid(doc.Get(), 6, DISPATCH_METHOD, {}, &count), S_OK);
  EXPECT_EQ(count.vt, VT_I4);
  EXPECT_EQ(count.lVal, 42);
}

TEST(DispatchTest, ReferencesAreWrittenBack) {
  ComPtr<IDispatch> doc = Make<Document>();
  Variant file = Text(u"a.csd");
  // Typed references straight to the caller's storage...
  BSTR key = nullptr;
  LONG flags = 0;
  Variant csib;
  Variant keyRef, flagsRef, csibRef;
  keyRef.vt = VT_BYREF | VT_BSTR;
  keyRef.pbstrVal = &key;
  flagsRef.vt = VT_BYREF | VT_I4;
  flagsRef.plVal = &flags;
  csibRef.vt = VT_BYREF | VT_VARIANT;
  csibRef.pvarVal = &csib;
  VARIANT args[] = {file, keyRef, flagsRef, csibRef};
  Variant result;
  ASSERT_EQ(InvokeByDispid(doc.Get(), 4, DISPATCH_METHOD, args, &result), S_OK);
  EXPECT_EQ(std::u16string(key), u"Zone 13\nWGS 1984");
  EXPECT_EQ(flags, 0x30000001);
  EXPECT_EQ(csib.vt, VT_ARRAY | VT_UI1);
  SysFreeString(key);
  // ...or through VARIANTs of the caller, as script clients pass them: converted and written back.
  Variant keyHolder, flagsHolder = Text(u"4"), csib2;
  Variant keyVarRef, flagsVarRef, csibRef2;
  keyVarRef.vt = flagsVarRef.vt = csibRef2.vt = VT_BYREF | VT_VARIANT;
  keyVarRef.pvarVal = &keyHolder;
  flagsVarRef.pvarVal = &flagsHolder;
  csibRef2.pvarVal = &csib2;
  VARIANT args2[] = {file, keyVarRef, flagsVarRef, csibRef2};
  ASSERT_EQ(InvokeByDispid(doc.Get(), 4, DISPATCH_METHOD, args2, &result), S_OK);
  ASSERT_EQ(keyHolder.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(keyHolder.bstrVal), u"Zone 13\nWGS 1984");
  // The holder takes the declared type on the way back; the text "4" it held is gone.
  ASSERT_EQ(flagsHolder.vt, VT_I4);
  EXPECT_EQ(flagsHolder.lVal, 0x30000001);
  EXPECT_EQ(csib2.vt, VT_ARRAY | VT_UI1);
}

}  // namespace
