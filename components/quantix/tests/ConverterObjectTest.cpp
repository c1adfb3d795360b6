/*
 * Exercises the converter objects through their COM interfaces: a factory call makes a converter,
 * put_ calls set it up, and the text or value it returns is compared with a table. Table rows that
 * format get a fresh converter, so no setting leaks from one row into the next. Later tests keep
 * one object through a sequence of puts and loads, where each step depends on the state left
 * before it. The rest covers cloning, aggregation in an outer object, formatting during a
 * concurrent put, and the catalogue's list of interfaces.
 */
#include "components/quantix/objects/Converters.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "components/quantix/tests/QuantixTestSupport.h"

#include "components/quantix/module/Catalogue.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;

using quantix::testing::Take;

// EXPECT is used here because the ASSERT macros return without a value and so compile only in void
// functions.
ComPtr<IRealConverter> NewReal() {
  ComPtr<IRealConverter> real;
  EXPECT_EQ(CreateRealConverter(nullptr, IRealConverter::iid, real.PutVoid()), S_OK);
  return real;
}

ComPtr<IIntegerConverter> NewInteger() {
  ComPtr<IIntegerConverter> integer;
  EXPECT_EQ(CreateIntegerConverter(nullptr, IIntegerConverter::iid, integer.PutVoid()), S_OK);
  return integer;
}

// The result code of Format is dropped, so a failure shows only in the text the caller compares.
std::u16string FormatReal(IRealConverter* c, double value) {
  BSTR text = nullptr;
  c->Format(value, &text);
  return Take(text);
}

std::u16string FormatInteger(IIntegerConverter* c, LONG value) {
  BSTR text = nullptr;
  c->Format(value, &text);
  return Take(text);
}

TEST(RealConverter, EdgeCases) {
  struct Case {
    const char* what;
    std::function<void(IRealConverter*)> setup;
    double value;
    const char16_t* expected;
  };
  const auto none = [](IRealConverter*) {};
  // Two rows show rounding. 123456789012345678 keeps fifteen significant digits and fills the
  // other places with zeros, giving 123456789012346000. In scientific form with three decimals,
  // 0.000123456 is 1.23456e-4 and becomes 1.235e-4.
  const Case cases[] = {
      {"plain", none, 1234.5, u"1234.5"},
      {"quarter", none, -0.25, u"-0.25"},
      {"small", none, 1e-7, u"0.0000001"},
      {"fifteen digits", none, 123456789012345678.0, u"123456789012346000"},
      {"all decimals",
       [](IRealConverter* c) {
         c->put_DecimalPlaces(2);
         // With two decimal places, -1 here keeps all of them, so 3 is written 3.00.
         c->put_TrailingZeros(-1);
       },
       3, u"3.00"},
      {"scientific",
       [](IRealConverter* c) {
         c->put_RealFormat(1);
         c->put_DecimalPlaces(3);
       },
       0.000123456, u"1.235e-4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IRealConverter> real = NewReal();
    c.setup(real.Get());
    EXPECT_EQ(FormatReal(real.Get(), c.value), c.expected);
  }
}

TEST(RealConverter, TheDoubleInterfaceIsTheSameObjectsAndRegionalSettingsSwitchLenientOn) {
  ComPtr<IRealConverter> real = NewReal();
  real->put_DecimalPlaces(1);
  ComPtr<IDoubleConverter> asDouble;
  ASSERT_EQ(real.As(asDouble), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(asDouble->Format(2.25, &text), S_OK);
  // The one decimal place was put through the other interface, so equal texts show shared state.
  // 2.25 lies exactly between 2.2 and 2.3, and comparing the two texts leaves the direction of
  // that rounding open.
  EXPECT_EQ(Take(text), FormatReal(real.Get(), 2.25));
  // Starts as the opposite of the expected value, so a getter that writes nothing fails the check.
  VARIANT_BOOL lenient = VARIANT_TRUE;
  real->get_LenientParsing(&lenient);
  EXPECT_EQ(lenient, VARIANT_FALSE);
  ASSERT_EQ(asDouble->LoadRegionalSettings(), S_OK);  // 1024, the user's default
  real->get_LenientParsing(&lenient);
  EXPECT_EQ(lenient, VARIANT_TRUE);

  // The downcast has no run-time check; it relies on the factory having made a RealConverter.
  RealConverter* self = static_cast<RealConverter*>(real.Get());
  EXPECT_EQ(self->GetThis(), self);
  VARIANT v;
  VARIANT_BOOL ok = VARIANT_FALSE;
  BSTR input = SysAllocString(u"12.5");
  ASSERT_EQ(self->ParseToVariant(input, &v, &ok), S_OK);
  SysFreeString(input);
  // A VT_R8 variant holds its double inline, so there is nothing to clear afterwards.
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 12.5);
  EXPECT_EQ(ok, VARIANT_TRUE);
}

TEST(RealConverter, ClonesAreIndependent) {
  ComPtr<IRealConverter> real = NewReal();
  EXPECT_EQ(real->Clone(nullptr), E_POINTER);
  real->put_NegativePrefix(const_cast<BSTR>(u"("));
  ASSERT_EQ(real->LoadRegionalSettings(1031), S_OK);
  // Put again after the load, so the expected text does not depend on whether loading regional
  // settings replaces the prefix.
  real->put_NegativePrefix(const_cast<BSTR>(u"("));
  ComPtr<IRealConverter> clone;
  ASSERT_EQ(real->Clone(clone.Put()), S_OK);
  // The clone carries both the prefix and the decimal comma from the loaded settings. No suffix
  // was put, so the bracket stays open.
  EXPECT_EQ(FormatReal(clone.Get(), -1.5), u"(1,5");
  VARIANT_BOOL lenient = VARIANT_FALSE;
  clone->get_LenientParsing(&lenient);
  EXPECT_EQ(lenient, VARIANT_TRUE);
  clone->put_NegativePrefix(const_cast<BSTR>(u"<"));
  // Both objects are formatted after the clone's change: the original must keep its own prefix
  // while the clone shows the new one.
  EXPECT_EQ(FormatReal(real.Get(), -1.5), u"(1,5");
  EXPECT_EQ(FormatReal(clone.Get(), -1.5), u"<1,5");
}

TEST(IntegerConverter, EdgeCases) {
  struct FormatCase {
    const char* what;
    std::function<void(IIntegerConverter*)> setup;
    LONG value;
    const char16_t* expected;
  };
  const auto none = [](IIntegerConverter*) {};
  const auto grouped = [](IIntegerConverter* c) { c->put_GroupingSize(3); };
  // The smallest value is spelled -2147483647 - 1 because 2147483648 does not fit an int, so a
  // minus sign in front of it would act on a wider type.
  const FormatCase formats[] = {
      {"zero", none, 0, u"0"},
      {"negative", none, -42, u"-42"},
      {"plain", none, 1234567, u"1234567"},
      {"zero without leading zeros", [](IIntegerConverter* c) { c->put_LeadingZeros(0); }, 0, u"0"},
      {"grouped", grouped, 1234567, u"1,234,567"},
      {"grouped negative", grouped, -1234, u"-1,234"},
      {"grouped leading zeros",
       [](IIntegerConverter* c) {
         c->put_GroupingSize(3);
         // The 6 is the total number of digits, not of added zeros: 42 is padded to 000042 and
         // then grouped, giving 000,042.
         c->put_LeadingZeros(6);
       },
       42, u"000,042"},
      {"parentheses",
       [](IIntegerConverter* c) {
         c->put_NegativePrefix(const_cast<BSTR>(u"("));
         c->put_NegativeSuffix(const_cast<BSTR>(u")"));
       },
       -5, u"(5)"},
      {"the smallest", none, -2147483647 - 1, u"-2147483648"},
      // Negative affixes that would read back as a positive number give way to the hyphen.
      {"no negative affixes",
       [](IIntegerConverter* c) { c->put_NegativePrefix(const_cast<BSTR>(u"")); }, -5, u"-5"},
      {"a negative prefix that is the positive sign",
       [](IIntegerConverter* c) { c->put_NegativePrefix(const_cast<BSTR>(u"+")); }, -5, u"-5"},
      {"a blank negative prefix with a suffix",
       [](IIntegerConverter* c) {
         c->put_NegativePrefix(const_cast<BSTR>(u" "));
         c->put_NegativeSuffix(const_cast<BSTR>(u"-"));
       },
       -5, u"-5"},
      {"a negative suffix alone",
       [](IIntegerConverter* c) {
         // An empty prefix with a suffix still marks the number as negative, so 5- stands. The
         // blank prefix in the row above, with the same suffix, falls back to -5.
         c->put_NegativePrefix(const_cast<BSTR>(u""));
         c->put_NegativeSuffix(const_cast<BSTR>(u"-"));
       },
       -5, u"5-"},
  };
  for (const FormatCase& c : formats) {
    SCOPED_TRACE(c.what);
    ComPtr<IIntegerConverter> integer = NewInteger();
    c.setup(integer.Get());
    EXPECT_EQ(FormatInteger(integer.Get(), c.value), c.expected);
  }
  struct ParseCase {
    const char16_t* text;
    bool success;
    LONG value;
  };
  // The limits are tested on both sides: 2147483647 and -2147483648 are read, one step further is
  // refused. A refused text yields 0. The hyphen is still understood although the converter's own
  // affixes are parentheses, and 1,234 is read although grouping was not switched on.
  const ParseCase parses[] = {
      {u"1,234", true, 1234},         {u"12.5", false, 0},      {u"2147483647", true, 2147483647},
      {u"2147483648", false, 0},      {u"-2147483648", true, -2147483647 - 1}, {u"-2147483649", false, 0},
      {u"1e3", false, 0},             {u"(5)", true, -5},       {u"+7", true, 7},
      {u"99999999999999999999", false, 0},
  };
  ComPtr<IIntegerConverter> integer = NewInteger();
  integer->put_NegativePrefix(const_cast<BSTR>(u"("));
  integer->put_NegativeSuffix(const_cast<BSTR>(u")"));
  for (const ParseCase& c : parses) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    BSTR text = SysAllocString(c.text);
    // 77 is no expected result, so a refused text passes only if Parse itself writes the 0.
    LONG value = 77;
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Parse returns S_OK for refused text too; only the flag tells whether a number was read.
    EXPECT_EQ(integer->Parse(text, &value, &ok), S_OK);
    SysFreeString(text);
    EXPECT_EQ(ok == VARIANT_TRUE, c.success);
    EXPECT_EQ(value, c.value);
  }
  ASSERT_EQ(integer->LoadRegionalSettings(1031), S_OK);
  VARIANT_BOOL lenient = VARIANT_FALSE;
  integer->get_LenientParsing(&lenient);
  EXPECT_EQ(lenient, VARIANT_TRUE);
  // The parentheses put earlier are gone and grouping is on, so the load replaced the affixes as
  // well as the separators.
  EXPECT_EQ(FormatInteger(integer.Get(), -1234567), u"-1.234.567");
  EXPECT_EQ(integer->put_GroupingSize(10), E_INVALIDARG);
  EXPECT_EQ(integer->put_GroupingSeparator(const_cast<BSTR>(u"")), E_INVALIDARG);
  // A negative prefix or suffix that is the grouping separator would read a grouped number as a
  // negative one: refused whichever is set last, the settings as they were.
  EXPECT_EQ(integer->put_NegativePrefix(const_cast<BSTR>(u".")), E_INVALIDARG);
  EXPECT_EQ(integer->put_NegativeSuffix(const_cast<BSTR>(u".")), E_INVALIDARG);
  EXPECT_EQ(integer->put_GroupingSeparator(const_cast<BSTR>(u"-")), E_INVALIDARG);
  // Formatting again shows that none of the refused puts changed a setting.
  EXPECT_EQ(FormatInteger(integer.Get(), -1234567), u"-1.234.567");
  // The comma is accepted as a suffix because the separator is now a point. That sets up the
  // opposite collision on the next line.
  ASSERT_EQ(integer->put_NegativeSuffix(const_cast<BSTR>(u",")), S_OK);
  EXPECT_EQ(integer->put_GroupingSeparator(const_cast<BSTR>(u",")), E_INVALIDARG);
  // Without this the clone below would inherit the comma and end its negative numbers with it.
  ASSERT_EQ(integer->put_NegativeSuffix(const_cast<BSTR>(u"")), S_OK);

  ComPtr<IDoubleConverter> asDouble;
  // The integer converter does not offer the double interface, unlike the real one.
  EXPECT_EQ(integer.As(asDouble), E_NOINTERFACE);
  ComPtr<IIntegerConverter> clone;
  ASSERT_EQ(integer->Clone(clone.Put()), S_OK);
  EXPECT_EQ(FormatInteger(clone.Get(), -1234567), u"-1.234.567");
}

// An outer object of the test that hands IRealConverter on to the converter inside it.
class Outer : public IUnknown {
 public:
  // Aggregation requires the inner object to be asked for IUnknown, which yields its own,
  // non-delegating one. The member initialisers have run before this body, so count is already 1
  // if the inner object calls back.
  Outer() { EXPECT_EQ(CreateRealConverter(this, IUnknown::iid, reinterpret_cast<void**>(&inner)), S_OK); }
  ~Outer() {
    // This reference is on the inner object's own count, so releasing it does not touch the outer
    // count.
    if (inner) inner->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // Answered here rather than by the inner object, so that the whole has a single identity.
    if (riid == IUnknown::iid) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(riid, object);
  }
  ULONG AddRef() override { return ++count; }
  // Nothing is deleted at zero, because the test keeps the object on the stack.
  ULONG Release() override { return --count; }
  IUnknown* inner = nullptr;
  std::atomic<ULONG> count{1};
};

TEST(RealConverter, Aggregated) {
  // The address 8 is no object, so the null result pointer has to be rejected before anything is
  // called on the outer one.
  EXPECT_EQ(CreateRealConverter(reinterpret_cast<IUnknown*>(8), IRealConverter::iid, nullptr), E_POINTER);
  Outer outer;
  ASSERT_NE(outer.inner, nullptr);
  ComPtr<IRealConverter> real;
  ASSERT_EQ(outer.QueryInterface(IRealConverter::iid, real.PutVoid()), S_OK);
  EXPECT_EQ(FormatReal(real.Get(), 0.5), u"0.5");
  // Its IUnknown is the outer object's: the identity of the whole.
  ComPtr<IUnknown> identity;
  ASSERT_EQ(real->QueryInterface(IUnknown::iid, identity.PutVoid()), S_OK);
  EXPECT_EQ(identity.Get(), &outer);
  real.Reset();
  identity.Reset();
  // Back to the initial 1: the references taken through the inner interfaces were counted on the
  // outer object and all given back.
  EXPECT_EQ(outer.count.load(), 1u);
}

// One thread formats while another puts the negative prefix: every text carries one whole prefix.
TEST(RealConverter, ASettingIsAtomicAgainstFormatting) {
  ComPtr<IRealConverter> real = NewReal();
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) real->put_NegativePrefix(const_cast<BSTR>(i % 2 ? u"((((" : u"[[[["));
  });
  int mixed = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::u16string text = FormatReal(real.Get(), -1.5);
    // The plain -1.5 is allowed because formatting may start before the writer's first put.
    // Anything else, such as two characters of each prefix, is a mixture. Mismatches are counted,
    // not asserted, since leaving the test early would destroy a thread that is still joinable,
    // which ends the process.
    if (text != u"((((1.5" && text != u"[[[[1.5" && text != u"-1.5") ++mixed;
  }
  // Must come before the join, as the writer loops until it sees the flag.
  stop = true;
  writer.join();
  EXPECT_EQ(mixed, 0);
}

// The catalogue counts each interface's entries as the type library does: every accessor once.
TEST(Catalogue, InterfacesAndMembers) {
  const Catalogue& library = TypeLibrary();
  EXPECT_EQ(std::u16string(library.name), u"COREQTXLib");
  EXPECT_EQ(library.libid, LIBID_COREQTXLib);
  struct Case {
    const char16_t* name;
    IID iid;
    std::size_t members;
  };
  const Case cases[] = {
      {u"IDoubleConverter", IDoubleConverter::iid, 5},
      {u"IRealConverter", IRealConverter::iid, 34},
      {u"ILengthConverter", ILengthConverter::iid, 48},
      {u"ISpeedConverter", ISpeedConverter::iid, 48},
      {u"IStationingConverter", IStationingConverter::iid, 42},
      {u"IAngleConverterBase", IAngleConverterBase::iid, 45},
      {u"IAngleConverter", IAngleConverter::iid, 62},
      {u"IAzimuthConverter", IAzimuthConverter::iid, 64},
      {u"ILatitudeConverter", ILatitudeConverter::iid, 60},
      {u"ILongitudeConverter", ILongitudeConverter::iid, 60},
      {u"IAreaConverter", IAreaConverter::iid, 48},
      {u"IDateTimeConverter", IDateTimeConverter::iid, 35},
      {u"IDateTimeConverter2", IDateTimeConverter2::iid, 4},
      {u"IDurationConverter", IDurationConverter::iid, 26},
      {u"IGPSDateTimeConverter", IGPSDateTimeConverter::iid, 5},
      {u"IEnumConverter", IEnumConverter::iid, 10},
      {u"IIntegerConverter", IIntegerConverter::iid, 24},
  };
  // Stops the test on a different size, since the loop below indexes both lists together and so
  // also fixes their order.
  ASSERT_EQ(library.interfaces.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CatalogueInterface& entry = library.interfaces[i];
    EXPECT_EQ(std::u16string(entry.name), cases[i].name);
    EXPECT_EQ(entry.iid, cases[i].iid);
    EXPECT_EQ(entry.members.size(), cases[i].members) << marvek::Utf16ToUtf8(entry.name);
    // A get comes right before its put, under one member id (the stationing format the other
    // way round).
    for (std::size_t m = 0; m < entry.members.size(); ++m) {
      if (entry.members[m].kind == MemberKind::Put && std::u16string(entry.members[m].name) != u"OutputFormat") {
        // Has to stop the test, because with m at 0 the index m - 1 would wrap round.
        ASSERT_GT(m, 0u);
        EXPECT_EQ(entry.members[m - 1].kind, MemberKind::Get);
        EXPECT_EQ(entry.members[m - 1].id, entry.members[m].id);
      }
    }
  }
}

}  // namespace
}  // namespace quantix
