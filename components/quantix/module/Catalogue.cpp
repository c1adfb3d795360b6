/*
 * Builds one read-only description of the type library: a Catalogue holding the library's identity
 * and, nested inside it, one row for each listed member of three converter interfaces.
 * TypeLibrary() is the single way in; the first call fills the table and later calls hand out the
 * same object. The rows hold names, ids, kinds and help texts but no code pointers, so a change to
 * an interface has no effect here until its rows are edited by hand. The library's version and
 * title are also spelled out in Module.cpp for registration, and the two places have to agree.
 */
#include "components/quantix/module/Catalogue.h"

#include "components/quantix/objects/Interfaces.h"

namespace quantix {

// The reference stays valid until the library's static objects are destroyed, so callers may keep
// it without copying. The table is const once built, so threads can read it without a lock. To
// find a member, pick the interface by iid first and then search its rows, because ids differ
// between interfaces: LenientParsing is 27 in IDoubleConverter, 16 in IRealConverter and 13 in
// IIntegerConverter. A property has two rows with one id, so compare the kind as well; id 3 in
// IRealConverter matches both the get and the put of DecimalPlaces.
const Catalogue& TypeLibrary() {
  // The braces follow the field order of the structs, so reordering fields there means reordering
  // values here. The pair 3 and 0 belongs with the text "3.0" in Module.cpp, and the title with
  // kTypeLibraryDoc there. Row order counts too: the low 16 bits of Clone's id equal its
  // zero-based position. In IRealConverter 33 rows come before it, and 33 is 0x21, as in
  // 0x60010021; in IIntegerConverter 23 rows come before it, and 23 is 0x17, as in 0x60010017. A
  // row added or removed ahead of Clone breaks that match.
  static const Catalogue catalogue{
      u"COREQTXLib",
      LIBID_COREQTXLib,
      3,
      0,
      0x409,
      u"Corvane Converter 3.0 Type Library",
      {
          {u"IDoubleConverter", IDoubleConverter::iid, u"IUnknown", u"IDoubleConverter Interface",
           {
           {u"Format", 1, MemberKind::Method, u"Returns a string representation of the double value formatted as a string."},
           {u"Parse", 2, MemberKind::Method, u"Parses a string representation into a double value.  Returns TRUE on success."},
           {u"LoadRegionalSettings", 21, MemberKind::Method, u"Loads the regional settings for the specified locale."},
           {u"LenientParsing", 27, MemberKind::Get, u"Returns/sets the flag which determines if parsing should be lenient instead of strict."},
           {u"LenientParsing", 27, MemberKind::Put, u"Returns/sets the flag which determines if parsing should be lenient instead of strict."}}},
          {u"IRealConverter", IRealConverter::iid, u"IUnknown", u"IRealConverter Interface",
           {
           {u"Format", 1, MemberKind::Method, u"Returns a string representation of the double value formatted as a real number."},
           {u"Parse", 2, MemberKind::Method, u"Parses a string representation of a real number into a double value.  Returns TRUE on success."},
           {u"DecimalPlaces", 3, MemberKind::Get, u"Returns/sets the number of decimal places to be formatted.  Set to -1 in order to format as many decimal places as possible."},
           {u"DecimalPlaces", 3, MemberKind::Put, u"Returns/sets the number of decimal places to be formatted.  Set to -1 in order to format as many decimal places as possible."},
           {u"PositivePrefix", 4, MemberKind::Get, u"Returns/sets the prefix used on positive numbers."},
           {u"PositivePrefix", 4, MemberKind::Put, u"Returns/sets the prefix used on positive numbers."},
           {u"NegativePrefix", 5, MemberKind::Get, u"Returns/sets the prefix used on negative numbers."},
           {u"NegativePrefix", 5, MemberKind::Put, u"Returns/sets the prefix used on negative numbers."},
           {u"PositiveSuffix", 6, MemberKind::Get, u"Returns/sets the suffix used on positive numbers."},
           {u"PositiveSuffix", 6, MemberKind::Put, u"Returns/sets the suffix used on positive numbers."},
           {u"NegativeSuffix", 7, MemberKind::Get, u"Returns/sets the suffix used on negative numbers."},
           {u"NegativeSuffix", 7, MemberKind::Put, u"Returns/sets the suffix used on negative numbers."},
           {u"DecimalSeparator", 8, MemberKind::Get, u"Returns/sets the separator used between the integer digits and fraction digits."},
           {u"DecimalSeparator", 8, MemberKind::Put, u"Returns/sets the separator used between the integer digits and fraction digits."},
           {u"GroupingSeparator", 9, MemberKind::Get, u"Returns/sets the separator used between the groups of integer digits."},
           {u"GroupingSeparator", 9, MemberKind::Put, u"Returns/sets the separator used between the groups of integer digits."},
           {u"LeadingZeros", 10, MemberKind::Get, u"Returns/sets the number of leading zeros to be formatted."},
           {u"LeadingZeros", 10, MemberKind::Put, u"Returns/sets the number of leading zeros to be formatted."},
           {u"TrailingZeros", 11, MemberKind::Get, u"Returns/sets the number of trailing zeros to be formatted.  Set to -1 if the trailing zeros should always equal the decimal places."},
           {u"TrailingZeros", 11, MemberKind::Put, u"Returns/sets the number of trailing zeros to be formatted.  Set to -1 if the trailing zeros should always equal the decimal places."},
           {u"GroupingSize", 12, MemberKind::Get, u"Returns/sets the number of integer digits to be formatted in each group."},
           {u"GroupingSize", 12, MemberKind::Put, u"Returns/sets the number of integer digits to be formatted in each group."},
           {u"LoadRegionalSettings", 13, MemberKind::Method, u"Loads the regional settings for the specified locale."},
           {u"NegativeSign", 14, MemberKind::Get, u"Returns/sets the symbol used for the negative sign."},
           {u"NegativeSign", 14, MemberKind::Put, u"Returns/sets the symbol used for the negative sign."},
           {u"PositiveSign", 15, MemberKind::Get, u"Returns/sets the symbol used for the positive sign."},
           {u"PositiveSign", 15, MemberKind::Put, u"Returns/sets the symbol used for the positive sign."},
           {u"LenientParsing", 16, MemberKind::Get, u"Returns/sets the flag which determines if parsing should be lenient instead of strict."},
           {u"LenientParsing", 16, MemberKind::Put, u"Returns/sets the flag which determines if parsing should be lenient instead of strict."},
           {u"RealFormat", 17, MemberKind::Get, u"Returns/Sets the Real output format."},
           {u"RealFormat", 17, MemberKind::Put, u"Returns/Sets the Real output format."},
           {u"ParseScientific", 18, MemberKind::Get, u"Returns/sets the flag which determines if scientific format numbers should be parsed successfully under lenient parsing."},
           {u"ParseScientific", 18, MemberKind::Put, u"Returns/sets the flag which determines if scientific format numbers should be parsed successfully under lenient parsing."},
           {u"Clone", 0x60010021, MemberKind::Method, u"method Clone"}}},
          {u"IIntegerConverter", IIntegerConverter::iid, u"IUnknown", u"IIntegerConverter Interface",
           {
           {u"Format", 1, MemberKind::Method, u"Returns a string representation of an integer value formatted as an integer."},
           {u"Parse", 2, MemberKind::Method, u"Parses a string representation of an integer into an integer value.  Returns TRUE on success."},
           {u"PositivePrefix", 3, MemberKind::Get, u"Returns/sets the prefix used on positive numbers."},
           {u"PositivePrefix", 3, MemberKind::Put, u"Returns/sets the prefix used on positive numbers."},
           {u"NegativePrefix", 4, MemberKind::Get, u"Returns/sets the prefix used on negative numbers."},
           {u"NegativePrefix", 4, MemberKind::Put, u"Returns/sets the prefix used on negative numbers."},
           {u"PositiveSuffix", 5, MemberKind::Get, u"Returns/sets the suffix used on positive numbers."},
           {u"PositiveSuffix", 5, MemberKind::Put, u"Returns/sets the suffix used on positive numbers."},
           {u"NegativeSuffix", 6, MemberKind::Get, u"Returns/sets the suffix used on negative numbers."},
           {u"NegativeSuffix", 6, MemberKind::Put, u"Returns/sets the suffix used on negative numbers."},
           {u"GroupingSeparator", 7, MemberKind::Get, u"Returns/sets the separator used between the groups of integer digits."},
           {u"GroupingSeparator", 7, MemberKind::Put, u"Returns/sets the separator used between the groups of integer digits."},
           {u"LeadingZeros", 8, MemberKind::Get, u"Returns/sets the number of leading zeros to be formatted."},
           {u"LeadingZeros", 8, MemberKind::Put, u"Returns/sets the number of leading zeros to be formatted."},
           {u"GroupingSize", 9, MemberKind::Get, u"Returns/sets the number of integer digits to be formatted in each group."},
           {u"GroupingSize", 9, MemberKind::Put, u"Returns/sets the number of integer digits to be formatted in each group."},
           {u"LoadRegionalSettings", 10, MemberKind::Method, u"Loads the regional settings for the specified locale."},
           {u"NegativeSign", 11, MemberKind::Get, u"Returns/sets the symbol used for the negative sign."},
           {u"NegativeSign", 11, MemberKind::Put, u"Returns/sets the symbol used for the negative sign."},
           {u"PositiveSign", 12, MemberKind::Get, u"Returns/sets the symbol used for the positive sign."},
           {u"PositiveSign", 12, MemberKind::Put, u"Returns/sets the symbol used for the positive sign."},
           {u"LenientParsing", 13, MemberKind::Get, u"Returns/sets the flag which determines if parsing should be lenient instead of strict."},
           {u"LenientParsing", 13, MemberKind::Put, u"Returns/sets the flag which determines if parsing should be lenient instead of strict."},
           {u"Clone", 0x60010017, MemberKind::Method, u"method Clone"}}},
      }};
  // C++ runs the initializer above once, even when several threads make the first call together;
  // the others wait until it is finished. If building the vectors throws for lack of memory, the
  // table counts as not built and the next call tries again. The texts are literals, so the
  // pointers in the rows own nothing, need no freeing and last as long as the library stays
  // loaded.
  return catalogue;
}

}  // namespace quantix
