#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <string>

#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TestSupport.h"

namespace {

using marvek::com::Bstr;
using marvek::com::Variant;

TEST(BstrTest, LengthComesFromTheCountNotTheTerminator) {
  struct Case {
    const char* what;
    std::u16string text;
    UINT length;
  } cases[] = {
      {"empty", u"", 0},
      {"plain", u"Zone 13", 7},
      {"zeros inside", std::u16string(u"a\0b\0", 4), 4},
      {"non-ASCII", u"\u00e9t\u00e9 \u6e2c", 5},
  };
  for (const Case& c : cases) {
    BSTR b = SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
    ASSERT_NE(b, nullptr) << c.what;
    EXPECT_EQ(SysStringLen(b), c.length) << c.what;
    EXPECT_EQ(SysStringByteLen(b), c.length * 2) << c.what;
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), c.text) << c.what;
    EXPECT_EQ(b[c.length], u'\0') << c.what;
    SysFreeString(b);
  }
}

TEST(BstrTest, NullDiffersFromEmpty) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
  // A length without text gives zeros; a byte count may be odd.
  BSTR zeros = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(std::u16string(zeros, 3), std::u16string(3, u'\0'));
  SysFreeString(zeros);
  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  SysFreeString(odd);
}

TEST(BstrTest, ReallocationMayCopyFromItself) {
  BSTR b = SysAllocString(u"coordinate");
  ASSERT_TRUE(SysReAllocStringLen(&b, b + 6, 4));
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"nate");
  ASSERT_TRUE(SysReAllocString(&b, u"datum"));
  EXPECT_EQ(std::u16string(b), u"datum");
  SysFreeString(b);
  Bstr owned("Gr\xc3\xbcn");
  EXPECT_EQ(owned.View(), u"Gr\u00fcn");
  Bstr copy = owned;
  EXPECT_NE(copy.Get(), owned.Get());
  EXPECT_EQ(copy.View(), owned.View());
}

// ---- VARIANT -----------------------------------------------------------------------------------------

Variant FromText(const char16_t* text) { return Variant(std::u16string_view(text)); }

Variant Of(VARTYPE vt, double number) {
  Variant v;
  v.vt = vt;
  switch (vt) {
    case VT_I2: v.iVal = static_cast<SHORT>(number); break;
    case VT_I4: v.lVal = static_cast<LONG>(number); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(number); break;
    case VT_R8: v.dblVal = number; break;
    case VT_DATE: v.date = number; break;
    case VT_BOOL: v.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: break;
  }
  return v;
}

std::u16string TextOf(const VARIANT& v) { return std::u16string(v.bstrVal, SysStringLen(v.bstrVal)); }

TEST(VariantTest, ChangeTypeBetweenNumbersTextAndTruth) {
  struct ToNumber {
    const char* what;
    Variant source;
    VARTYPE vt;
    HRESULT expected;
    double value;
  };
  const ToNumber cases[] = {
      {"text to R8", FromText(u" 12.5 "), VT_R8, S_OK, 12.5},
      {"text with exponent", FromText(u"-1.5e3"), VT_R8, S_OK, -1500},
      {"text with plus", FromText(u"+7"), VT_I4, S_OK, 7},
      {"text rounds half to even", FromText(u"2.5"), VT_I4, S_OK, 2},
      {"R8 rounds half to even", Of(VT_R8, 3.5), VT_I4, S_OK, 4},
      {"R8 rounds negative", Of(VT_R8, -2.5), VT_I4, S_OK, -2},
      {"BOOL to I4", Of(VT_BOOL, 1), VT_I4, S_OK, -1},
      {"BOOL to R8", Of(VT_BOOL, 0), VT_R8, S_OK, 0},
      {"EMPTY to I4", Variant(), VT_I4, S_OK, 0},
      {"I2 to I4", Of(VT_I2, -300), VT_I4, S_OK, -300},
      {"I4 to UI1", Of(VT_I4, 255), VT_UI1, S_OK, 255},
      {"DATE to R8", Of(VT_DATE, 36526.25), VT_R8, S_OK, 36526.25},
      {"comma is no decimal point", FromText(u"12,5"), VT_R8, DISP_E_TYPEMISMATCH, 0},
      {"words are no number", FromText(u"twelve"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {"empty text", FromText(u""), VT_R8, DISP_E_TYPEMISMATCH, 0},
      {"two signs", FromText(u"+-1"), VT_R8, DISP_E_TYPEMISMATCH, 0},
      {"not a number word", FromText(u"nan"), VT_R8, DISP_E_TYPEMISMATCH, 0},
      {"I4 overflow", FromText(u"2147483648"), VT_I4, DISP_E_OVERFLOW, 0},
      {"I2 overflow", Of(VT_I4, 40000), VT_I2, DISP_E_OVERFLOW, 0},
      {"UI1 below zero", Of(VT_I4, -1), VT_UI1, DISP_E_OVERFLOW, 0},
      {"R8 overflow", FromText(u"1e400"), VT_R8, DISP_E_OVERFLOW, 0},
  };
  for (const ToNumber& c : cases) {
    Variant target;
    target.vt = VT_I4;
    target.lVal = 77;
    EXPECT_EQ(VariantChangeType(&target, &c.source, 0, c.vt), c.expected) << c.what;
    if (c.expected == S_OK) {
      ASSERT_EQ(target.vt, c.vt) << c.what;
      Variant asDouble;
      ASSERT_EQ(VariantChangeType(&asDouble, &target, 0, VT_R8), S_OK) << c.what;
      EXPECT_EQ(asDouble.dblVal, c.value) << c.what;
    } else {
      EXPECT_EQ(target.vt, VT_I4) << c.what << ": a failed change leaves the target";
      EXPECT_EQ(target.lVal, 77) << c.what;
    }
  }
}

TEST(VariantTest, ChangeTypeToTextAndTruth) {
  struct ToText {
    const char* what;
    Variant source;
    USHORT flags;
    const char16_t* text;
  };
  const ToText texts[] = {
      {"I4", Of(VT_I4, -42), 0, u"-42"},
      {"R8", Of(VT_R8, 0.1), 0, u"0.1"},
      {"R8 fifteen digits", Of(VT_R8, 2.0 / 3.0), 0, u"0.666666666666667"},
      {"R8 whole", Of(VT_R8, 6378137.0), 0, u"6378137"},
      {"BOOL", Of(VT_BOOL, 1), 0, u"-1"},
      {"BOOL as word", Of(VT_BOOL, 0), VARIANT_ALPHABOOL, u"False"},
      {"EMPTY", Variant(), 0, u""},
  };
  for (const ToText& c : texts) {
    Variant target;
    ASSERT_EQ(VariantChangeType(&target, &c.source, c.flags, VT_BSTR), S_OK) << c.what;
    EXPECT_EQ(TextOf(target), c.text) << c.what;
  }
  struct ToBool {
    Variant source;
    HRESULT expected;
    VARIANT_BOOL value;
  };
  const ToBool truths[] = {
      {FromText(u"True"), S_OK, VARIANT_TRUE}, {FromText(u" false"), S_OK, VARIANT_FALSE},
      {FromText(u"0"), S_OK, VARIANT_FALSE},   {FromText(u"-1"), S_OK, VARIANT_TRUE},
      {Of(VT_R8, 0.5), S_OK, VARIANT_TRUE},    {FromText(u"yes"), DISP_E_TYPEMISMATCH, 0},
  };
  for (const ToBool& c : truths) {
    Variant target;
    EXPECT_EQ(VariantChangeType(&target, &c.source, 0, VT_BOOL), c.expected) << TextOf(c.source).size();
    if (c.expected == S_OK) {
      EXPECT_EQ(target.boolVal, c.value);
    }
  }
}

TEST(VariantTest, ConversionsIgnoreTheProcessLocale) {
  // The process locale and the locale folder come back however the test ends.
  struct RestoredLocale {
    std::string saved;
    ~RestoredLocale() { std::setlocale(LC_ALL, saved.c_str()); }
  };
  const char* old = std::setlocale(LC_ALL, nullptr);
  const RestoredLocale restored{old ? old : "C"};
  const marvek::testing::ScopedEnv locales("LOCPATH", std::getenv("LOCPATH"));
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    // Not installed: compile the German locale (decimal comma) into this test's folder.
    const auto folder = marvek::testing::MakeTempSubdir("locales");
    int status = -1;
    const std::string output =
        marvek::testing::RunCommand("localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "'", status);
    setenv("LOCPATH", folder.c_str(), 1);
    MARVEK_REQUIRE_PEER(std::setlocale(LC_ALL, "de_DE.UTF-8"), "a German locale (localedef: " + output + ")");
  }
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  Variant number = Of(VT_R8, 1234.5), text;
  EXPECT_EQ(VariantChangeType(&text, &number, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(text), u"1234.5");
  Variant back;
  EXPECT_EQ(VariantChangeType(&back, &text, 0, VT_R8), S_OK);
  EXPECT_EQ(back.dblVal, 1234.5);
}

TEST(VariantTest, NullObjectsAndReferencesConvertAsTheyShould) {
  Variant null;
  null.vt = VT_NULL;
  Variant target;
  EXPECT_EQ(VariantChangeType(&target, &null, 0, VT_I4), DISP_E_TYPEMISMATCH);
  // A reference converts as its value; the value itself is not touched.
  LONG stored = 19;
  Variant ref;
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &stored;
  ASSERT_EQ(VariantChangeType(&target, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(target), u"19");
  Variant inner = FromText(u"8.25");
  Variant refToVariant;
  refToVariant.vt = VT_BYREF | VT_VARIANT;
  refToVariant.pvarVal = &inner;
  ASSERT_EQ(VariantChangeType(&target, &refToVariant, 0, VT_R8), S_OK);
  EXPECT_EQ(target.dblVal, 8.25);
  // Converting in place replaces the text it read.
  Variant inPlace = FromText(u"3");
  ASSERT_EQ(VariantChangeType(&inPlace, &inPlace, 0, VT_I4), S_OK);
  EXPECT_EQ(inPlace.vt, VT_I4);
  EXPECT_EQ(inPlace.lVal, 3);
  // An unknown tag is refused before anything is freed.
  Variant bad;
  bad.vt = 0x77;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  bad.vt = VT_EMPTY;
}

TEST(VariantTest, CopiesOwnTheirValues) {
  Variant text = FromText(u"WGS 1984");
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(TextOf(copy), u"WGS 1984");
  Variant array;
  array.vt = VT_ARRAY | VT_BSTR;
  array.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG i = 1;
  ASSERT_EQ(SafeArrayPutElement(array.parray, &i, text.bstrVal), S_OK);
  Variant arrayCopy;
  ASSERT_EQ(VariantCopy(&arrayCopy, &array), S_OK);
  EXPECT_NE(arrayCopy.parray, array.parray);
  BSTR element = nullptr;
  ASSERT_EQ(SafeArrayGetElement(arrayCopy.parray, &i, &element), S_OK);
  EXPECT_EQ(std::u16string(element), u"WGS 1984");
  SysFreeString(element);
  // A reference is copied as a reference, or as its value with VariantCopyInd.
  Variant ref;
  ref.vt = VT_BYREF | VT_BSTR;
  ref.pbstrVal = &text.bstrVal;
  Variant refCopy, valueCopy;
  ASSERT_EQ(VariantCopy(&refCopy, &ref), S_OK);
  EXPECT_EQ(refCopy.pbstrVal, &text.bstrVal);
  ASSERT_EQ(VariantCopyInd(&valueCopy, &ref), S_OK);
  EXPECT_EQ(valueCopy.vt, VT_BSTR);
  EXPECT_NE(valueCopy.bstrVal, text.bstrVal);
}

// ---- SAFEARRAY ---------------------------------------------------------------------------------------

TEST(SafeArrayTest, BoundsAndElements) {
  struct Case {
    LONG lower;
    ULONG count;
  } cases[] = {{0, 3}, {1, 3}, {-2, 5}, {0, 0}};
  for (const Case& c : cases) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, c.lower, c.count);
    ASSERT_NE(array, nullptr);
    LONG lower = 99, upper = 99;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.lower + static_cast<LONG>(c.count) - 1);
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    for (LONG i = c.lower; i < c.lower + static_cast<LONG>(c.count); ++i) {
      LONG value = i * 10;
      EXPECT_EQ(SafeArrayPutElement(array, &i, &value), S_OK);
    }
    for (LONG outside : {c.lower - 1, c.lower + static_cast<LONG>(c.count)}) {
      LONG value = 0;
      EXPECT_EQ(SafeArrayPutElement(array, &outside, &value), DISP_E_BADINDEX) << outside;
      EXPECT_EQ(SafeArrayGetElement(array, &outside, &value), DISP_E_BADINDEX) << outside;
    }
    LONG* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
    for (ULONG k = 0; k < c.count; ++k) EXPECT_EQ(data[k], (c.lower + static_cast<LONG>(k)) * 10);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  }
  SAFEARRAYBOUND two[2] = {{2, 0}, {2, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, two), nullptr);
}

TEST(SafeArrayTest, BytesAndTextsKeepTheirOwnCopies) {
  SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 4);
  VARTYPE vt = VT_EMPTY;
  ASSERT_EQ(SafeArrayGetVartype(bytes, &vt), S_OK);
  EXPECT_EQ(vt, VT_UI1);
  EXPECT_EQ(SafeArrayGetElemsize(bytes), 1u);
  BYTE* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(data[0] | data[1] | data[2] | data[3], 0);
  SafeArrayUnaccessData(bytes);
  SafeArrayDestroy(bytes);

  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
  Bstr name("Zone 1");
  LONG i = 0;
  ASSERT_EQ(SafeArrayPutElement(texts, &i, name.Get()), S_OK);
  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(texts, &i, &got), S_OK);
  EXPECT_NE(got, name.Get());
  EXPECT_EQ(std::u16string(got), u"Zone 1");
  SysFreeString(got);
  i = 1;
  ASSERT_EQ(SafeArrayGetElement(texts, &i, &got), S_OK);
  EXPECT_EQ(got, nullptr);  // an element never set is a null BSTR
  EXPECT_EQ(SafeArrayDestroy(texts), S_OK);
}

}  // namespace
