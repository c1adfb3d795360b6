// The selection wizard's recent systems and composite keys.

#include "csys/editor/wizard/RecentSystems.h"

#include <string>
#include <utility>

#include "csys/database/KartdbDocument.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/SiteRecords.h"
#include "csys/database/ZoneSiteWrappers.h"

namespace {

// Stands for "no separation", the same 1e308 that `RecentSystem::separation` starts with. It is
// compared with `==` and `!=`, so all places must use exactly this value.
constexpr double kNull = 1e308;
constexpr int kMostRecent = 10;

CString EntryName(int n) {
  CString name;
  name.Format(u"Last Record %d", n);
  return name;
}

// Form feed counts as a blank here, as it does for "%d". A caller looking for the form feed
// between two fields must therefore test for it before skipping blanks, as `ParseRecentValue`
// does.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// A whole number as "%d" reads it: blanks, a sign, digits. `rest` is what follows the digits.
bool ReadNumber(std::u16string_view text, int& value, std::u16string_view& rest) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const std::size_t digits = i;
  long long number = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    // Further digits are passed over without being added, so a long run cannot overflow `number`.
    // By then it is far beyond an int and is cut to 2147483647 below.
    if (number < 100000000000LL) number = number * 10 + (text[i] - u'0');
    ++i;
  }
  // Blanks or a sign without a digit are no number; `value` and `rest` then stay untouched.
  if (i == digits) return false;
  // Numbers beyond an int are out of every range here; they keep a value outside it.
  if (number > 2147483647LL) number = 2147483647LL;
  value = static_cast<int>(negative ? -number : number);
  rest = text.substr(i);
  return true;
}

// The top four bits of a kind code give the record's family, and 0x7 is the sites. The cast to
// unsigned keeps the shift from carrying a sign bit down.
bool IsSite(const CKARTDBRecord* record) { return record && (static_cast<uint32_t>(record->kindCode) >> 28) == 0x7; }

}  // namespace

// ---- the profile ----

WizardProfile::WizardProfile(CString section) : section_(std::move(section)) {
  profile_.SetRegistryKey(u"Corvane", u"KARTDB");
}

// ---- entries ----

RecentSystem::RecentSystem(RecentSystem&& other) noexcept { *this = std::move(other); }

// The held site is released before the other's pointers are taken over, so moving an entry onto
// itself has to return first. The source is left empty and not owning, so its destructor releases
// nothing. The move constructor comes here with the members' defaults, where there is nothing to
// release.
RecentSystem& RecentSystem::operator=(RecentSystem&& other) noexcept {
  if (this == &other) return *this;
  if (ownsSystem && system) system->Release();
  system = std::exchange(other.system, nullptr);
  datum = std::exchange(other.datum, nullptr);
  geoid = std::exchange(other.geoid, nullptr);
  separation = std::exchange(other.separation, kNull);
  display = other.display;
  ownsSystem = std::exchange(other.ownsSystem, false);
  return *this;
}

RecentSystem::~RecentSystem() {
  if (ownsSystem && system) system->Release();
}

// The outputs are filled as the reading goes on, so after a false return the key and the first
// numbers may already be changed. "K\f1\f2\f3" gives the key "K" and 1, 2, 3.
bool ParseRecentValue(const CString& value, tString& key, int& horizontal, int& vertical, int& altitude) {
  const std::u16string_view text(value.GetString(), static_cast<std::size_t>(value.GetLength()));
  // The first form feed ends the key, which may hold line feeds between its own fields but no form
  // feed.
  const std::size_t end = text.find(u'\f');
  if (end == 0 || end == std::u16string_view::npos) return false;
  key = tString(marvek::Utf16ToUtf8(text.substr(0, end)).c_str());
  std::u16string_view rest = text.substr(end + 1);
  int* numbers[] = {&horizontal, &vertical, &altitude};
  for (int i = 0; i < 3; ++i) {
    std::u16string_view after;
    if (!ReadNumber(rest, *numbers[i], after)) return false;
    if (i == 2) return true;  // whatever follows the last is ignored
    // Blanks, then the form feed before the next number.
    std::size_t j = 0;
    while (j < after.size() && IsBlank(after[j]) && after[j] != u'\f') ++j;
    if (j == after.size() || after[j] != u'\f') return false;
    rest = after.substr(j + 1);
  }
  return true;
}

// The inverse of `ParseRecentValue`: key "K" with 0, 1, 3 becomes "K\f0\f1\f3".
CString FormatRecentValue(const tString& key, int horizontal, int vertical, int altitude) {
  CString value(marvek::Utf8ToUtf16(std::string_view(key.GetString(), key.GetLength())).c_str());
  CString numbers;
  numbers.Format(u"\f%d\f%d\f%d", horizontal, vertical, altitude);
  return value + numbers;
}

std::vector<RecentSystem> LoadRecentSystems(const CKARTDBDoc& document, const WizardProfile& profile, int32_t flags) {
  std::vector<RecentSystem> recent;
  if (!profile.HasSection()) return recent;
  const bool noGeographic = (flags & 0x4) != 0;
  const bool noPlane = (flags & 0x40) != 0;
  const bool withTransverseMercator = (flags & 0x400) != 0;
  const bool siteGeoidsOnly = (flags & 0x1000) != 0;
  for (int n = 1; n <= kMostRecent; ++n) {
    const CString value = profile.GetString(EntryName(n));
    if (value.IsEmpty()) break;
    tString key;
    int horizontal = 0, vertical = 0, altitude = 0;
    if (!ParseRecentValue(value, key, horizontal, vertical, altitude)) continue;
    RecentSystem entry;
    // Codes out of range fall back instead of dropping the entry: a unit code of 13 becomes 0, an
    // altitude reference of 0 becomes 3.
    entry.display.SetHorizontalUnits(horizontal < 0 || horizontal > 12 ? 0 : horizontal);
    entry.display.SetVerticalUnits(vertical < 0 || vertical > 12 ? 0 : vertical);
    entry.display.SetOrientationCode(altitude < 1 || altitude > 3 ? 3 : altitude);
    if (key.GetLength() > 0 && key.GetString()[0] == '$') {
      // With all three kinds of temporary site refused there is no need to build the record.
      if (noPlane && noGeographic && !withTransverseMercator) continue;
      auto* site = new CKARTDBTemporarySiteRecord(tWString(marvek::Utf8ToUtf16(key.GetString()).c_str()), &document);
      const int32_t kind = site->kindCode;
      if (!site->isValid || (kind == CKARTDBSiteRecord::kTransverseMercator && !withTransverseMercator) ||
          (kind == CKARTDBSiteRecord::kPlane && noPlane) || (kind == CKARTDBSiteRecord::kLatLong && noGeographic)) {
        // The entry does not hold the site yet, so the reference from `new` is given back here.
        // Once `ownsSystem` is set, the entry's destructor does this on every later `continue`.
        site->Release();
        continue;
      }
      entry.system = site;
      entry.ownsSystem = true;
      const auto* latLong = dynamic_cast<const tLatLongSiteRecord*>(site->record);
      entry.datum = latLong ? document.WrapperOf(latLong->GetDatum()) : nullptr;
      double separation = kNull;
      entry.geoid = document.WrapperOf(site->GetSystemGeoid(&separation));
      // A separation is kept only when there is no geoid, since the geoid takes precedence in
      // `BuildSelectionKey` too.
      if (!entry.geoid) entry.separation = separation;
    } else {
      CKARTDBRecord* datum = nullptr;
      CKARTDBRecord* geoid = nullptr;
      double separation = kNull;
      entry.system = document.FindSystemRecords(key, &datum, &geoid, &separation);
      const bool geographic = key.GetLength() > 0 && key.GetString()[0] == '\n';
      // A key that starts with a line feed has an empty system field. The datum method then moves
      // into the system's place and leaves the datum's, so it is not held twice.
      if (geographic && !entry.system) {
        entry.system = datum;
        datum = nullptr;
      }
      entry.datum = datum;
      entry.geoid = geoid;
      entry.separation = separation;
      // Only keys of database records come here; a temporary site keeps its own geoid whatever
      // this flag says.
      if (siteGeoidsOnly && !IsSite(entry.system)) {
        entry.separation = kNull;
        entry.geoid = document.WrapperOf(NoGeoidRecord());
      }
    }
    const bool hidden = (entry.system && entry.system->IsHidden()) || (entry.datum && entry.datum->IsHidden()) ||
                        (entry.geoid && entry.geoid->IsHidden());
    if ((!entry.system && !entry.datum) || hidden) continue;
    // A geographic system, whose datum method stands as its system, is left out with 0x4 as well.
    const bool isGeographic = !entry.system || (static_cast<uint32_t>(entry.system->kindCode) >> 28) == 0x4;
    if (isGeographic && noGeographic) continue;
    if (entry.system && !entry.system->IsSupportedAtVersion(document.csibVersion)) continue;
    recent.push_back(std::move(entry));
  }
  return recent;
}

void SaveRecentSystems(const WizardProfile& profile, const CString& first) {
  if (!profile.HasSection()) return;
  // All old values are read before the first is written, because writing moves them down and would
  // overwrite entries still to be read. With A, B, C stored, choosing C gives C, A, B and choosing
  // D gives D, A, B, C. Nine old entries at most plus the new one keep the list within ten.
  std::vector<CString> values{first};
  for (int n = 1; n < kMostRecent; ++n) {
    const CString old = profile.GetString(EntryName(n));
    if (!old.IsEmpty() && old != first) values.push_back(old);
  }
  for (std::size_t i = 0; i < values.size(); ++i) profile.WriteString(EntryName(static_cast<int>(i) + 1), values[i]);
}

tString BuildSelectionKey(const CKARTDBRecord* system, const CKARTDBRecord* datum, const CKARTDBRecord* geoid,
                          double separation) {
  // Without a system the key begins with a line feed, which `LoadRecentSystems` takes as the mark
  // of a geographic system. System Z with datum D and geoid G gives "Z\nD\nG"; without the datum
  // it gives "Z\n\nG".
  tString key = system ? system->GetRecordKey() : tString();
  if (datum) key += tString("\n") + datum->GetRecordKey();
  if (geoid) {
    // A geoid without datum stands after an empty field.
    if (!datum) key += tString("\n");
    key += tString("\n") + geoid->GetRecordKey();
  } else if (separation != kNull) {
    // Unlike a geoid, the separation's token follows directly, with no empty field for a missing
    // datum.
    key += tString("\n") + BuildSeparationToken(separation);
  } else {
    key += tString("\n") + NoGeoidRecord()->GetKey();
  }
  return key;
}
