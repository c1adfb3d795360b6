#pragma once
// Test helpers of the site files: texts by number that show their arguments, the user locale
// and the unit context for a scope, and paths as CString.

#include <filesystem>
#include <map>
#include <string>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"
#include "platform/core/locale/LocaleInfo.h"

namespace marvek::testing {

// Every text is its number, followed by its arguments for the texts that take some.
inline bool SiteTexts(unsigned id, std::u16string& out) {
  static const std::map<unsigned, std::u16string> kFormats = {
      {137, u"137 %d"},          {5343, u"5343 %s"}, {5344, u"5344 %s %s %s"}, {5350, u"5350 %s"},
      {5357, u"5357 %s"},        {6064, u"6064 %s"}, {6523, u"6523 %s"},       {12001, u"[rules]"},
      {6522, u" [skip?]"},
  };
  const auto found = kFormats.find(id);
  out = found != kFormats.end() ? found->second : Utf8ToUtf16(std::to_string(id));
  return true;
}

class ScopedSiteTexts {
 public:
  ScopedSiteTexts() : m_before(SetTextProvider(&SiteTexts)) {}
  ~ScopedSiteTexts() { SetTextProvider(m_before); }

 private:
  TextProvider m_before;
};

// The user's decimal separator (and the list separator that follows from it) for a scope.
class ScopedDecimalSeparator {
 public:
  explicit ScopedDecimalSeparator(const char16_t* decimal) {
    SetUserLocale(MakeLocaleInfo(decimal, decimal == std::u16string_view(u",") ? u"." : u","));
    ResetLocaleSeparators();
  }
  ~ScopedDecimalSeparator() {
    ResetUserLocale();
    ResetLocaleSeparators();
  }
};

class FixedUnits : public CUnitContext {
 public:
  explicit FixedUnits(int distance) : m_distance(distance) { SetCurrentUnitContext(this); }
  ~FixedUnits() override { SetCurrentUnitContext(nullptr); }
  int GetDistanceUnit() const override { return m_distance; }

 private:
  int m_distance;
};

inline CString PathText(const std::filesystem::path& path) { return PathToCString(path); }

}  // namespace marvek::testing
