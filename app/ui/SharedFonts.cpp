/*
 * Keeps the shared fonts in one static array of slots, filled from a table and the language file's
 * texts. LoadSharedFonts picks height and weight by code page and character set, then hands each
 * face spec to CreateFontFromSpec, where braces in the text can override both. AppFont reads the
 * slots and falls back to the stock font for an empty one. Private font files are added and
 * removed separately.
 */
#include "app/ui/SharedFonts.h"

#include <array>
#include <cstdlib>
#include <memory>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "platform/core/Collections.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace marvek::ui {
namespace {

constexpr UINT kFontChange = 0x001D;  // WM_FONTCHANGE
constexpr int kWeightByCharSet = -1;   // "W": bold with character set 0, else normal

struct FontSpec {
  unsigned textId;        // 0: the literal face
  const char16_t* face;   // used when textId is 0
  int height;             // other code pages
  int cjkHeight;          // 932, 936 and 950
  int weight;             // kWeightByCharSet or a fixed weight
  int pointTenths;        // a point font when not 0
};

// Fonts 1 to 18 (font 15 is made from font 3).
constexpr std::array<FontSpec, kSharedFontCount> kFonts = {{
    {14001, nullptr, -14, -22, kWeightByCharSet, 0},
    {14008, nullptr, -14, -22, kWeightByCharSet, 0},
    {14012, nullptr, -12, 18, kWeightByCharSet, 0},
    {56, nullptr, -12, 16, kWeightByCharSet, 0},
    {14009, nullptr, -12, 16, kWeightByCharSet, 0},
    {0, u"Tahoma", -14, -14, 700, 0},
    {0, u"Tahoma", -9, -9, 700, 0},
    {0, u"Tahoma", -11, -11, 700, 0},
    {14010, nullptr, -12, 18, kWeightByCharSet, 0},
    {14011, nullptr, -12, 17, kWeightByCharSet, 0},
    {14013, nullptr, -12, 16, kWeightByCharSet, 0},
    {14125, nullptr, -8, -8, 400, 0},
    {14007, nullptr, 0, 0, 0, 80},
    {14006, nullptr, 0, 0, 0, 100},
    {0, nullptr, 0, 0, 0, 0},  // font 3 one step smaller
    {6833, nullptr, -12, 14, kWeightByCharSet, 0},
    {15210, nullptr, -10, 12, kWeightByCharSet, 0},
    {14012, nullptr, -12, 18, kWeightByCharSet, 0},
}};

// Font 3 has to come before font 15, which copies its description from the finished font.
constexpr int kCreationOrder[kSharedFontCount] = {1, 3, 7, 8, 2, 5, 10, 9, 6, 18, 16, 4, 11, 12, 17, 13, 14, 15};

std::array<std::unique_ptr<CFont>, kSharedFontCount>& Fonts() {
  static std::array<std::unique_ptr<CFont>, kSharedFontCount> fonts;
  return fonts;
}

CFont* DefaultFont() {
  static CFont* const stock = [] {
    auto* font = new CFont;  // lives for the process, like the stock object it holds
    font->CreateStockObject(DEFAULT_GUI_FONT);
    return font;
  }();
  return stock;
}

CStringArray PrivateFontFiles() {
  CString folder = GetExeFolder() + u"Fonts/";
  CStringArray files;
  ListFiles(folder, u"*.ttf", files);
  return files;
}

void BroadcastFontChange() {
  // The 2000 ms limit keeps a window that does not answer from holding up the caller for good.
  DWORD_PTR result = 0;
  ::SendMessageTimeout(HWND_BROADCAST, kFontChange, 0, 0, SMTO_NORMAL, 2000, &result);
}

}  // namespace

CFont* AppFont(int number) {
  if (number < 1 || number > kSharedFontCount) return DefaultFont();
  CFont* font = Fonts()[number - 1].get();
  // The handle check also covers a slot whose font object exists but whose creation failed.
  return font && font->GetSafeHandle() ? font : DefaultFont();
}

int AppCharSet() { return std::atoi(LoadResString(14000).ToUtf8().c_str()); }

bool IsCjkCodePage() { return marvek::IsIdeographicCodePage(marvek::ProgramCodePage()); }
bool IsNotCjkCodePage() { return !IsCjkCodePage(); }
bool NeedsCustomTextWrap() { return IsCjkCodePage() || marvek::ProgramCodePage() == 1251; }

bool CreateFontFromSpec(bool nonAntialiased, CFont* font, const CString& spec, int height, int weight) {
  CString face = spec;
  const int brace = spec.Find(u'{');
  if (brace >= 0) {
    face = spec.Left(brace);
    const CString inner = spec.Mid(brace + 1);
    // atoi stops at the first character that is no digit, so "-14B}" gives -14; braces without a
    // number give height 0.
    height = std::atoi(inner.ToUtf8().c_str());
    const int close = inner.Find(u'}');
    const CString flags = close >= 0 ? inner.Left(close) : inner;
    // Braces settle the weight as well: without a B inside them the font is 400, even when the
    // caller asked for 700.
    weight = flags.FindOneOf(u"Bb") >= 0 ? 700 : 400;
  }
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = static_cast<BYTE>(AppCharSet());
  lf.lfQuality = nonAntialiased ? NONANTIALIASED_QUALITY : 0;
  // The face field holds 32 characters; copying at most 31 into the zeroed structure leaves the
  // terminator in place.
  const std::u16string name(face.GetString(), static_cast<std::size_t>(std::min(face.GetLength(), 31)));
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  // The old font goes first, so after a failed creation the object holds no font at all.
  font->DeleteObject();
  return font->CreateFontIndirect(&lf);
}

bool CreateFontFromTextId(unsigned textId, int height, int weight, bool nonAntialiased, CFont* font) {
  return CreateFontFromSpec(nonAntialiased, font, LoadResString(textId), height, weight);
}

void LoadSharedFonts(bool nonAntialiased) {
  const bool cjk = IsCjkCodePage();
  // The character set is read once here and decides the weight of every table row marked
  // kWeightByCharSet.
  const int w = AppCharSet() == 0 ? 700 : 400;
  auto& fonts = Fonts();
  for (int number : kCreationOrder) {
    auto font = std::make_unique<CFont>();
    const FontSpec& spec = kFonts[number - 1];
    if (number == 15) {
      LOGFONT lf{};
      Fonts()[2]->GetLogFont(&lf);  // font 3, made before
      // Moves the height one unit towards zero whatever its sign: -12 becomes -11 and 18 becomes
      // 17, while 0 stays.
      lf.lfHeight += lf.lfHeight > 0 ? -1 : lf.lfHeight < 0 ? 1 : 0;
      font->CreateFontIndirect(&lf);
    } else if (spec.pointTenths) {
      // Point fonts take the whole text as the face name: braces are not read, and nonAntialiased
      // has no effect on them.
      font->CreatePointFont(spec.pointTenths, LoadResString(spec.textId));
    } else {
      const int height = cjk ? spec.cjkHeight : spec.height;
      const int weight = spec.weight == kWeightByCharSet ? w : spec.weight;
      if (spec.textId)
        CreateFontFromTextId(spec.textId, height, weight, nonAntialiased, font.get());
      else
        CreateFontFromSpec(nonAntialiased, font.get(), spec.face, height, weight);
    }
    // Replacing a slot deletes the font it held, so pointers taken from AppFont before a reload
    // must be fetched again.
    fonts[number - 1] = std::move(font);
  }
}

void ReleaseSharedFonts() {
  for (auto& font : Fonts()) font.reset();
}

int InstallPrivateFonts() {
  const CStringArray files = PrivateFontFiles();
  for (int i = 0; i < files.GetSize(); ++i) ::AddFontResourceEx(files[i], FR_PRIVATE, nullptr);
  if (files.GetSize() > 0) BroadcastFontChange();
  return static_cast<int>(files.GetSize());
}

int RemovePrivateFonts() {
  // The folder is listed afresh, not remembered from the installation, so the two calls match only
  // while its files stay the same.
  const CStringArray files = PrivateFontFiles();
  for (int i = 0; i < files.GetSize(); ++i) ::RemoveFontResourceEx(files[i], FR_PRIVATE, nullptr);
  if (files.GetSize() > 0) BroadcastFontChange();
  return static_cast<int>(files.GetSize());
}

}  // namespace marvek::ui
