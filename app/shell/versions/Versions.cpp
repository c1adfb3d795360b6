/*
 * Compares dotted version texts part by part and finds the minimum version of a model in a fixed
 * table. CompareVersions walks both texts with NextPart and turns to LeadingNumber only where two
 * parts differ as text. GetMinimumVersion fills a map from the table on first use, under a mutex
 * that also covers every lookup.
 */
#include "app/shell/versions/Versions.h"

#include <cwctype>
#include <map>
#include <mutex>

namespace marvek::shell {
namespace {

// The part of `text` from `start` up to the next full stop; `start` moves past it (to -1 when
// it was the last part).
CString NextPart(const CString& text, int& start) {
  // A start equal to the length is allowed: after "4." it yields one last, empty part.
  if (start < 0 || start > text.GetLength()) {
    start = -1;
    return CString();
  }
  const int stop = text.Find(u'.', start);
  CString part = stop < 0 ? text.Mid(start) : text.Mid(start, stop - start);
  start = stop < 0 ? -1 : stop + 1;
  return part;
}

// The leading decimal integer of a part once '-', 'R' and 'C' are dropped (blanks skipped, an
// optional sign), 0 when there is none.
long LeadingNumber(CString part) {
  // Dropping the hyphen joins the digits around it: "437-03" reads as 43703 and "R11" as 11.
  for (char16_t dropped : {u'-', u'R', u'C'}) part.Remove(dropped);
  int i = 0;
  const int length = part.GetLength();
  while (i < length && std::iswspace(static_cast<wint_t>(part[i]))) ++i;
  bool negative = false;
  if (i < length && (part[i] == u'+' || part[i] == u'-')) negative = part[i++] == u'-';
  long value = 0;
  while (i < length && part[i] >= u'0' && part[i] <= u'9') {
    value = value * 10 + (part[i] - u'0');
    if (value > 1000000000L) break;  // long enough for any version
    ++i;
  }
  return negative ? -value : value;
}

struct MinimumVersion {
  const char16_t* model;
  const char16_t* minimum;
};
constexpr MinimumVersion kMinimumVersions[] = {
    {u"HX30", u"1.58"},         {u"KVN310", u"4.05"},         {u"KVN311", u"4.05"},
    {u"KVN210", u"4.05"},       {u"KVN610", u"4.05"},         {u"KVN411", u"4.05"},
    {u"KVN211", u"4.05"},       {u"KVN611", u"4.05"},         {u"KVN612", u"4.11"},
    {u"KVN230", u"2.32"},       {u"KVN240", u"2.32"},         {u"KVN241", u"4.05"},
    {u"KVN640", u"4.05"},       {u"KVN641", u"4.05"},         {u"KVN642", u"4.05"},
    {u"K4 GNSS", u"4.05"},      {u"K2", u"4.05"},             {u"Tk9", u"437-03.08"},
    {u"KRX ", u"437-03.08"},    {u"KRX", u"463-03.08"},       {u"Nerix Const", u"C8.1"},
    {u"WLQ900", u"1.22"},       {u"BOLDRAN 3", u"1.28"},      {u"Fernlink 900", u"2.72"},
    {u"Fernlink 450", u"1.28"}, {u"Brenlow PXL", u"2.40"},    {u"Brenlow HQK450", u"2.40"},
    {u"WKVCOM Server", u"R4.2.38"}, {u"QVC2", u"5.0.3"},      {u"PND/QVCe", u"4.0.12"},
    {u"PNU", u"5.0.0.16"},      {u"Sorvan", u"418-06.04"},    {u"Sorvan 2.4Ghz", u"418-08.02"},
    {u"G210", u"2.32"},         {u"G210 II", u"4.05"},        {u"G220", u"2.32"},
    {u"G220 II", u"4.05"},      {u"K3", u"2.32"},             {u"Corvane K4", u"2.32"},
    {u"K4 Model 2", u"4.05"},   {u"Nerix Survey", u"R11.0"},  {u"K3 GNSS", u"4.05"},
    {u"Unknown", u""},
};
// Has to be changed together with the table whenever a row is added or removed.
static_assert(sizeof(kMinimumVersions) / sizeof(kMinimumVersions[0]) == 43);

}  // namespace

int CompareVersions(const CString& a, const CString& b) {
  int aNext = 0, bNext = 0;
  CString aPart = NextPart(a, aNext), bPart = NextPart(b, bNext);
  // The order of these two tests matters: an empty `a` is older even than an empty `b`, while any
  // other version is newer than an empty minimum.
  if (aPart.IsEmpty()) return 2;
  if (bPart.IsEmpty()) return 0;
  while (!bPart.IsEmpty()) {
    // Parts that differ as text may still be equal as numbers: "5" and "05" are both 5, and the
    // walk goes on.
    if (aPart.CompareNoCase(bPart) != 0) {
      const long x = LeadingNumber(aPart), y = LeadingNumber(bPart);
      if (x < y) return 2;
      if (x > y) return 0;
    }
    bPart = NextPart(b, bNext);
    // `a` has run out. If `b` still has a part, as with "4" against "4.05", the result is 2; extra
    // parts of `a` are never looked at, so "4.05.1" equals "4.05".
    if (aNext < 0) break;
    aPart = NextPart(a, aNext);
  }
  return bPart.IsEmpty() && bNext < 0 ? 1 : 2;
}

CString GetMinimumVersion(const CString& model) {
  static std::mutex lock;
  static std::map<std::u16string, CString> table;
  std::lock_guard<std::mutex> guard(lock);
  if (table.empty())
    for (const MinimumVersion& entry : kMinimumVersions) table.emplace(entry.model, CString(entry.minimum));
  const auto found = table.find(std::u16string(model.GetString()));
  return found == table.end() ? CString() : found->second;
}

}  // namespace marvek::shell
