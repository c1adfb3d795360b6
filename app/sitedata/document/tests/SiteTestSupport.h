#pragma once
// Test helpers of the site files: texts by number that show their arguments, the user locale
// and the unit context for a scope, paths as CString, and the names and texts tests compare.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/SiteData.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/LanguageTexts.h"

namespace marvek::testing {

// Every text is its number, followed by its arguments for the texts that take some.
inline constexpr char kSiteTexts[] =
    "137\t137 %d\n5343\t5343 %s\n5344\t5344 %s %s %s\n5350\t5350 %s\n5357\t5357 %s\n6064\t6064 %s\n"
    "6523\t6523 %s\n6525\t6525 %s\n12001\t[rules]\n6522\t [skip?]\n5351\t5351\n6170\t6170\n6521\t6521\n6524\t6524\n"
    "7177\t7177\n5325\t5325\n5328\t5328\n5330\t5330\n";

class ScopedSiteTexts : public ScopedLanguageFile {
 public:
  ScopedSiteTexts() : ScopedLanguageFile(kSiteTexts) {}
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

// The point names of a list, in order.
inline std::vector<std::string> Names(const CPointList& list) {
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) names.push_back(Utf16ToUtf8(list[i]->GetPointName()));
  return names;
}

// The texts of the message boxes shown, in order.
inline std::vector<std::string> Texts(const RecordingAppServices& app) {
  std::vector<std::string> texts;
  for (const auto& message : app.messages()) texts.push_back(message.text.ToUtf8());
  return texts;
}

}  // namespace marvek::testing
