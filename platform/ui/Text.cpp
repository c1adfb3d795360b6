// Fonts (fontconfig and FreeType through Cairo, and the fixed-metric test font) and text
// drawing: TextOut, ExtTextOut, DrawText and the measuring calls.

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/core/CString.h"
#include "platform/core/locale/LocaleTable.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GdiState.h"
#include "platform/ui/WinUser.h"

namespace marvek::ui::detail {

// Whole-pixel measures of one line of text. Both kinds of face keep height equal to ascent +
// descent, and DrawRun depends on that when it fills a cell from baseline - ascent over the full
// height.
struct FaceMetrics {
  int height = 16;
  int ascent = 13;
  int descent = 3;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 8;
  int maxCharWidth = 8;
  int weight = FW_NORMAL;
};

// A font ready for measuring and drawing. DrawRun and the measuring calls see only this interface,
// so a real font and the test font go through the same layout code.
class FontFace {
 public:
  virtual ~FontFace() = default;
  const FaceMetrics& metrics() const { return m_metrics; }
  // The pen step for one code point, in whole pixels. Measuring sums these values and DrawRun
  // places glyphs by them, so a measured width equals the drawn width as long as both use this
  // method. It is not const because a face may look the glyph up and remember it.
  virtual int Advance(char32_t c) = 0;
  // Draws code points at integer pen positions along the baseline (x values relative to the
  // reference), in the context's current colour.
  virtual void Draw(cairo_t* cr, const std::u32string& text, const std::vector<int>& xs, int baseline) = 0;
  virtual std::u16string FaceName() const = 0;

 protected:
  FaceMetrics m_metrics;
};

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Atomic because SetTestFontMode writes it without taking the GDI lock, while FaceOf and MakeFace
// read it.
std::atomic<bool> g_testFontMode{false};

// Takes the size without its sign: -13 and 13 both give 13, and 0 means the default of 16. What
// the sign means (em height or cell height) is left to CairoFace.
int RequestedHeight(const LOGFONT& lf) {
  int h = std::abs(static_cast<int>(lf.lfHeight));
  return h == 0 ? 16 : h;
}

// A face whose measures follow from the requested height alone, so layouts come out the same
// whatever fonts are installed. A height of 16 gives descent 3, ascent 13 and an advance of 8 for
// every character.
class TestFace final : public FontFace {
 public:
  explicit TestFace(const LOGFONT& lf) {
    const int n = RequestedHeight(lf);
    m_metrics.height = n;
    m_metrics.descent = n / 5;
    // Derived by subtraction rather than as 4/5 of the height, so that integer rounding cannot
    // make ascent + descent differ from the height.
    m_metrics.ascent = n - n / 5;
    m_metrics.internalLeading = 0;
    m_metrics.externalLeading = 0;
    m_metrics.aveCharWidth = m_metrics.maxCharWidth = std::max(1, n / 2);
    m_metrics.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  }
  int Advance(char32_t) override { return m_metrics.aveCharWidth; }
  void Draw(cairo_t* cr, const std::u32string& text, const std::vector<int>& xs, int baseline) override {
    const int top = baseline - m_metrics.ascent;
    // Each character is a solid block one pixel narrower than its advance and one pixel below the
    // cell's top, so neighbours stay apart: at height 16 the blocks are 7 wide and 12 high.
    const int w = std::max(1, m_metrics.aveCharWidth - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U' ' || text[i] == U'\t' || text[i] == 0xA0) continue;
      cairo_rectangle(cr, xs[i], top + 1, w, baseline - top - 1);
    }
    // One fill paints all the blocks collected in the path above; with only blanks in the text the
    // path is empty and nothing is drawn.
    cairo_fill(cr);
  }
  std::u16string FaceName() const override { return kTestFontFace; }
};

bool FontconfigReady() {
  // The static is initialised once, on the first call, so fontconfig starts when a real font or a
  // font file is first needed; later calls return the remembered result.
  static bool ready = FcInit() == FcTrue;
  return ready;
}

std::string Utf8(const std::u16string& s) { return marvek::Utf16ToUtf8(s); }

// The language whose glyph forms a font's missing East Asian characters take from another face:
// the font's character set, else the user's interface language; empty for other languages.
std::string FallbackLanguage(const LOGFONT& lf) {
  // A character set named by the font wins over the user's language, so a Japanese font keeps
  // Japanese forms under a Chinese interface.
  switch (lf.lfCharSet) {
    case SHIFTJIS_CHARSET: return "ja";
    case HANGUL_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    default: break;
  }
  const LANGID language = GetUserDefaultUILanguage();
  // The low 10 bits of a LANGID are the primary language and the bits above them the sublanguage:
  // 0x0411 gives 0x11, Japanese, and 0x0C04 gives 0x04 with sublanguage 3, Hong Kong Chinese.
  switch (language & 0x3FF) {
    case 0x11: return "ja";
    case 0x12: return "ko";
    case 0x04: {
      const unsigned sub = language >> 10;
      if (sub == 3) return "zh-hk";
      if (sub == 5) return "zh-mo";
      return sub == 1 ? "zh-tw" : "zh-cn";
    }
    default: return "";
  }
}

// A real font, matched by fontconfig and rendered by Cairo. Glyphs are looked up on first use and
// remembered; an East Asian character the font lacks is taken from a fallback face, created on
// demand at the same size.
class CairoFace final : public FontFace {
 public:
  CairoFace(const LOGFONT& lf, const std::u16string& family, std::string fallbackLanguage)
      : m_family(family), m_fallbackLanguage(std::move(fallbackLanguage)), m_weight(lf.lfWeight), m_italic(lf.lfItalic) {
    FontconfigReady();
    FcPattern* pattern = FcPatternCreate();
    std::string fam = Utf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
    // Weights collapse to two steps: 500 asks for regular, 600 and 700 for bold. The metrics still
    // report the weight that was requested.
    FcPatternAddInteger(pattern, FC_WEIGHT, lf.lfWeight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must run before FcFontMatch: they apply the configured aliases and fill
    // in the defaults that matching expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    // With no match an empty pattern stands in, so that the Cairo call and the destroy below still
    // get a pattern.
    if (!match) match = FcPatternCreate();
    FcChar8* matched = nullptr;
    // The family actually found replaces the requested one, and FaceName reports it. The string
    // belongs to the pattern, so it has to be copied before the pattern is destroyed below.
    if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched)
      m_family = marvek::Utf8ToUtf16(reinterpret_cast<const char*>(matched));
    m_face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    m_options = cairo_font_options_create();
    cairo_font_options_set_antialias(m_options, lf.lfQuality == NONANTIALIASED_QUALITY ? CAIRO_ANTIALIAS_NONE
                                                                                        : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_SLIGHT);
    // For a negative or zero lfHeight this is already the em size; a positive one is corrected
    // below.
    double size = RequestedHeight(lf);
    m_font = MakeScaled(size);
    if (lf.lfHeight > 0) {
      // A positive height is the cell height: scale the em so that ascent + descent match it.
      cairo_font_extents_t e;
      cairo_scaled_font_extents(m_font, &e);
      double cell = e.ascent + e.descent;
      if (cell > 0) {
        // Extents grow in proportion to the em, so one correction is enough. With a requested
        // height of 16 and a cell of 20 at em 16, the new em is 16 * 16 / 20 = 12.8, whose cell is
        // about 16.
        size = size * size / cell;
        cairo_scaled_font_destroy(m_font);
        m_font = MakeScaled(size);
      }
    }
    // Fallback faces are created later and need the corrected em size to match this font.
    m_size = size;
    cairo_font_extents_t e;
    cairo_scaled_font_extents(m_font, &e);
    // Rounds up so that no part of a glyph falls outside the cell, but forgives tiny overshoots:
    // 12.3 becomes 13, while 12.005 stays 12.
    m_metrics.ascent = static_cast<int>(std::ceil(e.ascent - 0.01));
    m_metrics.descent = static_cast<int>(std::ceil(e.descent - 0.01));
    m_metrics.height = m_metrics.ascent + m_metrics.descent;
    // The part of the cell above the em size: a cell of 19 at em 16 leaves 3. IsLineCut skips this
    // strip to start at the top of the capitals.
    m_metrics.internalLeading = std::max(0, m_metrics.height - static_cast<int>(std::lround(size)));
    m_metrics.externalLeading = 0;
    m_metrics.maxCharWidth = static_cast<int>(std::lround(e.max_x_advance));
    m_metrics.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    // Windows takes the average width from the lower-case letters and space.
    int sum = 0;
    const char32_t sample[] = U"abcdefghijklmnopqrstuvwxyz ";
    // Stops at 27, the 26 letters and the space, which leaves out the array's terminating zero.
    for (int i = 0; i < 27; ++i) sum += Advance(sample[i]);
    // Adding 13, half of 27, rounds to the nearest pixel: a sum of 200 gives 7 and a sum of 203
    // gives 8.
    m_metrics.aveCharWidth = (sum + 13) / 27;
  }
  ~CairoFace() override {
    // The face owns its own Cairo objects and those of each fallback. Fallback entries are plain
    // structs that release nothing themselves, so copying one does not free anything.
    for (Fallback& f : m_fallbacks) {
      cairo_scaled_font_destroy(f.font);
      cairo_font_face_destroy(f.face);
    }
    cairo_scaled_font_destroy(m_font);
    cairo_font_face_destroy(m_face);
    cairo_font_options_destroy(m_options);
  }

  int Advance(char32_t c) override { return Glyph(c).advance; }

  void Draw(cairo_t* cr, const std::u32string& text, const std::vector<int>& xs, int baseline) override {
    // The glyphs of each face: this font's, then those its fallback faces give.
    std::vector<std::vector<cairo_glyph_t>> glyphs(m_fallbacks.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const GlyphInfo& g = Glyph(text[i]);
      // A blank the font has no glyph for would show as the missing-glyph box, so it is skipped;
      // its advance is already in the positions.
      if (g.index == 0 && (text[i] == U' ' || text[i] == U'\t')) continue;
      const auto face = static_cast<std::size_t>(g.fallback + 1);
      // Glyph may add a fallback face while this loop runs, so the list sized at the start can be
      // too short.
      if (face >= glyphs.size()) glyphs.resize(face + 1);
      glyphs[face].push_back(cairo_glyph_t{g.index, static_cast<double>(xs[i]), static_cast<double>(baseline)});
    }
    for (std::size_t face = 0; face < glyphs.size(); ++face) {
      if (glyphs[face].empty()) continue;
      // Positions are absolute, so drawing face by face instead of in text order leaves every
      // glyph where DrawRun put it.
      cairo_set_scaled_font(cr, face == 0 ? m_font : m_fallbacks[face - 1].font);
      cairo_show_glyphs(cr, glyphs[face].data(), static_cast<int>(glyphs[face].size()));
    }
  }

  std::u16string FaceName() const override { return m_family; }

 private:
  // What is remembered for a character. Index 0 means no face had it; the advance is then the one
  // measured for the font's own glyph, if it gave any.
  struct GlyphInfo {
    unsigned long index = 0;
    int advance = 0;
    int fallback = -1;  // the fallback face that has the glyph; -1: this font's own
  };
  // One further font file opened for missing characters. File and index together identify it,
  // since a collection file holds several faces.
  struct Fallback {
    std::string file;
    int index = 0;
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* font = nullptr;
  };

  // A face that has `c` (East Asian characters only, in the glyph forms of the fallback
  // language), as the system's font linking gives one; -1 when none has it.
  int FallbackFor(char32_t c) {
    // Only a lower bound is tested: a missing character below it keeps the font's own missing
    // glyph, and everything from here up goes to the search.
    if (c < 0x2E80) return -1;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    // Asking for a charset of just this character steers the match toward fonts that cover it; no
    // family is given, so the language, weight and slant decide among the rest.
    FcCharSetAddChar(set, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcCharSetDestroy(set);
    if (!m_fallbackLanguage.empty())
      FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(m_fallbackLanguage.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, m_weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, m_italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return -1;
    FcCharSet* has = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // FcFontMatch returns the closest font even if it lacks the character, so the coverage is
    // checked before the font is accepted.
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, static_cast<FcChar32>(c)) ||
        FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
      FcPatternDestroy(match);
      return -1;
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // Copied because the string belongs to the match, which is destroyed on both ways out below.
    const std::string path = reinterpret_cast<const char*>(file);
    // Many characters lead to the same font, so an already opened one is reused and the list grows
    // by font, not by character.
    for (std::size_t i = 0; i < m_fallbacks.size(); ++i) {
      if (m_fallbacks[i].file == path && m_fallbacks[i].index == index) {
        FcPatternDestroy(match);
        return static_cast<int>(i);
      }
    }
    // Cairo keeps what it needs of the pattern, so the match can be released right after this.
    Fallback fallback{path, index, cairo_ft_font_face_create_for_pattern(match), nullptr};
    FcPatternDestroy(match);
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, m_size, m_size);
    cairo_matrix_init_identity(&ctm);
    fallback.font = cairo_scaled_font_create(fallback.face, &fm, &ctm, m_options);
    m_fallbacks.push_back(fallback);
    return static_cast<int>(m_fallbacks.size() - 1);
  }

  // The glyph of `c` in `font`: its index and advance, index 0 when the font has none.
  static GlyphInfo GlyphIn(cairo_scaled_font_t* font, const char* utf8) {
    GlyphInfo info;
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8, -1, &glyphs, &count, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS &&
        count > 0) {
      // Only the first glyph is used; the caller passes a single character as zero-terminated
      // UTF-8.
      info.index = glyphs[0].index;
      cairo_text_extents_t ext;
      cairo_scaled_font_glyph_extents(font, glyphs, 1, &ext);
      info.advance = static_cast<int>(std::lround(ext.x_advance));
    }
    // Cairo allocated the array and the caller has to free it with Cairo's own function.
    if (glyphs) cairo_glyph_free(glyphs);
    return info;
  }

  cairo_scaled_font_t* MakeScaled(double size) {
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, size, size);
    cairo_matrix_init_identity(&ctm);
    return cairo_scaled_font_create(m_face, &fm, &ctm, m_options);
  }

  // Finds a character's glyph in three steps: the remembered table, this font, then a fallback
  // face. The result is stored even when nothing was found, so the costly fontconfig search runs
  // at most once per character and face.
  const GlyphInfo& Glyph(char32_t c) {
    auto it = m_glyphs.find(c);
    if (it != m_glyphs.end()) return it->second;
    GlyphInfo info;
    char utf8[8] = {};
    std::string s = Utf8(FromCodePoints(std::u32string(1, c)));
    // A code point needs at most 4 bytes in UTF-8, and the zero-filled buffer keeps the string
    // terminated.
    std::strncpy(utf8, s.c_str(), sizeof(utf8) - 1);
    info = GlyphIn(m_font, utf8);
    if (info.index == 0) {
      const int fallback = FallbackFor(c);
      if (fallback >= 0) {
        GlyphInfo linked = GlyphIn(m_fallbacks[static_cast<std::size_t>(fallback)].font, utf8);
        // The fallback replaces the first result only if it really yields a glyph; otherwise the
        // font's own missing glyph and its advance stay.
        if (linked.index != 0) {
          linked.fallback = fallback;
          info = linked;
        }
      }
    }
    return m_glyphs.emplace(c, info).first->second;
  }

  std::u16string m_family;
  std::string m_fallbackLanguage;
  LONG m_weight;
  BYTE m_italic;
  double m_size = 16;
  // Only ever appended to: remembered glyphs refer to entries by position, so removing or
  // reordering entries would send characters to the wrong font.
  std::vector<Fallback> m_fallbacks;
  cairo_font_face_t* m_face = nullptr;
  cairo_font_options_t* m_options = nullptr;
  cairo_scaled_font_t* m_font = nullptr;
  // References returned by Glyph point into this map and survive later insertions, because an
  // unordered_map does not move its elements. The map has no lock of its own, and faces are shared
  // between font objects, so callers hold the GDI lock.
  std::unordered_map<char32_t, GlyphInfo> m_glyphs;
};

// Changes only the letters a to z, which is enough for comparing the face names used here; other
// characters stay as they are.
std::u16string Upper(const std::u16string& s) {
  std::u16string out = s;
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

// Faces are shared between font objects with the same description.
std::map<std::string, std::weak_ptr<FontFace>>& FaceCache() {
  // Allocated once and not deleted, so it stays usable while other static objects are being
  // destroyed at exit.
  static auto* cache = new std::map<std::string, std::weak_ptr<FontFace>>();
  return *cache;
}

// Returns the live face for this description or builds one. The cache holds weak pointers, so a
// face lives only as long as some font object uses it; an expired entry is simply overwritten.
std::shared_ptr<FontFace> MakeFace(const LOGFONT& lf) {
  // The search ends at LF_FACESIZE, so a name that fills the whole array without a terminator is
  // still read correctly.
  std::u16string name(lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
  const bool test = g_testFontMode.load() || Upper(name) == Upper(kTestFontFace);
  // The key is the raw bytes of the description plus what else affects the result: test or real
  // face, and the fallback language, which can change with the user's interface language.
  std::string key(reinterpret_cast<const char*>(&lf), sizeof(LOGFONT));
  key += test ? 'T' : 'R';
  const std::string fallbackLanguage = test ? std::string() : FallbackLanguage(lf);
  key += fallbackLanguage;
  auto& cache = FaceCache();
  if (auto it = cache.find(key); it != cache.end())
    if (auto face = it->second.lock()) return face;
  std::shared_ptr<FontFace> face;
  if (test) face = std::make_shared<TestFace>(lf);
  else face = std::make_shared<CairoFace>(lf, marvek::ui::MapFaceName(name), fallbackLanguage);
  cache[key] = face;
  return face;
}

// The face of the font selected into the DC, made on first use and kept by the font object. If the
// handle does not name a font, the stock system font is used. `out` receives the description,
// which carries the underline, strike-out and rotation a face does not know.
FontFace& FaceOf(DcObject& dc, LOGFONT* out = nullptr) {
  GdiObject* font = FindObject(dc.state.font);
  if (!font || font->kind != GdiKind::Font) font = FindObject(GetStockObject(SYSTEM_FONT));
  const bool test = g_testFontMode.load();
  // Test mode can be switched while fonts exist, so a face of the wrong kind is replaced too: the
  // cast tells which kind is held, the right side which kind is wanted.
  if (!font->face || (dynamic_cast<TestFace*>(font->face.get()) != nullptr) != (test || Upper(std::u16string(font->font.lfFaceName)) == Upper(kTestFontFace)))
    font->face = MakeFace(font->font);
  if (out) *out = font->font;
  return *font->face;
}

std::u32string ToCodePoints(const char16_t* text, int count) {
  std::u32string out;
  for (int i = 0; i < count; ++i) {
    char32_t c = text[i];
    // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
    // surrogate without its partner is passed on unchanged as one code point.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out += c;
  }
  return out;
}

}  // namespace

// The inverse of ToCodePoints: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and
// whose low 10 bits give DE00.
std::u16string FromCodePoints(const std::u32string& text) {
  std::u16string out;
  for (char32_t c : text) {
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

namespace {

// A plain sum of advances without kerning, matching the pen positions DrawRun computes when it
// gets no dx array.
int Width(FontFace& face, const std::u32string& s) {
  int w = 0;
  for (char32_t c : s) w += face.Advance(c);
  return w;
}

// A negative count means the text is zero-terminated; null text has length 0 whatever the count.
int TextLength(const char16_t* text, int count) {
  if (!text) return 0;
  if (count >= 0) return count;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Whether a line of text drawn at x, y (logical) is cut: its box, from the top of its capitals to
// its base line, reaches out of the rectangle it is drawn in (when it is clipped by one) or lies
// partly outside what the DC shows (the window's visible part, its clip, the bitmap's bounds).
// A line wholly outside what the DC shows is not on the screen at all.
bool IsLineCut(const DcObject& dc, const FaceMetrics& m, int x, int y, int width, const RECT* clip,
               const std::u32string& text) {
  if (text.find_first_not_of(U" \t.") == std::u32string::npos) return false;  // nothing to read
  const int top = y + m.internalLeading, bottom = y + m.ascent;
  // An empty or inverted clip rectangle is not taken as a limit here.
  if (clip && clip->right > clip->left && clip->bottom > clip->top &&
      (x < clip->left || x + width > clip->right || top < clip->top || bottom > clip->bottom))
    return true;
  // The remaining test works in device units, where an axis may be flipped, so the corners are
  // sorted into a proper box first.
  const POINT a = ToDevice(dc, x, top), b = ToDevice(dc, x + width, bottom);
  cairo_rectangle_int_t box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  if (box.width <= 0 || box.height <= 0) return false;
  // A window that scrolls its content (a list) shows its rows cut at its edges; one under a modal
  // dialog is not what the operator reads.
  if (!WindowShowsTextWhole(dc.window)) return false;
  // The region is the caller's to destroy.
  cairo_region_t* shown = EffectiveClip(dc);
  const cairo_region_overlap_t overlap = cairo_region_contains_rectangle(shown, &box);
  cairo_region_destroy(shown);
  // Only a partial overlap counts: a box fully inside is readable, and one fully outside is not
  // shown.
  return overlap == CAIRO_REGION_OVERLAP_PART;
}


// Draws a run of text with its reference point at (x, y) per the alignment flags; returns its width.
// `underlineIndex`: the character to underline (DrawText prefixes), -1 for none. `drawnIn`: the
// rectangle the text-fit check names with a cut line (null: the line's own).
int DrawRun(DcObject& dc, int x, int y, const std::u32string& text, UINT align, const RECT* opaqueRect,
            const RECT* clipRect, const INT* dx, int underlineIndex, bool opaqueCell, const RECT* drawnIn) {
  LOGFONT lf;
  FontFace& face = FaceOf(dc, &lf);
  const FaceMetrics& m = face.metrics();
  // Pen positions start at 0 and stay independent of the alignment until `left` is added just
  // before drawing, because the total width must be known first.
  std::vector<int> xs(text.size());
  int pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    xs[i] = pen;
    // dx has one entry per code point here, not per UTF-16 unit; ExtTextOut converts it
    // beforehand.
    pen += dx ? dx[i] : face.Advance(text[i]);
  }
  const int width = pen;
  int left = 0;
  // The whole mask is compared because TA_CENTER contains the TA_RIGHT bit: testing that bit first
  // would treat centred text as right-aligned. TA_BASELINE and TA_BOTTOM below overlap in the same
  // way.
  if ((align & TA_CENTER) == TA_CENTER) left = -width / 2;
  else if (align & TA_RIGHT) left = -width;
  int baseline = m.ascent;  // TA_TOP: the reference is the cell's top
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = 0;
  else if (align & TA_BOTTOM) baseline = -m.descent;
  RECT run{};
  TextInk ink;
  bool checking = false;
  {
    POINT a = ToDevice(dc, x + left, y + baseline - m.ascent), b = ToDevice(dc, x + left + width, y + baseline - m.ascent + m.height);
    // The cell's box in device units, cut down to the clip rectangle below. If nothing is left its
    // edges meet or cross, which is why later uses compare left with right and top with bottom.
    run = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (clipRect) {
      POINT c = ToDevice(dc, clipRect->left, clipRect->top), d = ToDevice(dc, clipRect->right, clipRect->bottom);
      run = RECT{std::max(run.left, std::min(c.x, d.x)), std::max(run.top, std::min(c.y, d.y)),
                 std::min(run.right, std::max(c.x, d.x)), std::min(run.bottom, std::max(c.y, d.y))};
    }
    if (opaqueRect) {
      POINT c = ToDevice(dc, opaqueRect->left, opaqueRect->top), d = ToDevice(dc, opaqueRect->right, opaqueRect->bottom);
      NoteAreaPainted(dc, RECT{std::min(c.x, d.x), std::min(c.y, d.y), std::max(c.x, d.x), std::max(c.y, d.y)});
    }
    // The text-fit check: the line from the top of its capitals to its base line (a rotated
    // text is not measured).
    if (marvek::ui::TextFitCheckRunning() && lf.lfEscapement == 0 && run.left < run.right && run.top < run.bottom &&
        text.find_first_not_of(U" \t.") != std::u32string::npos) {
      checking = true;
      const int cellLeft = x + left, cellTop = y + baseline - m.ascent;
      const POINT c = ToDevice(dc, cellLeft, cellTop + m.internalLeading), d = ToDevice(dc, cellLeft + width, cellTop + m.ascent);
      ink.box = RECT{std::min(c.x, d.x), std::min(c.y, d.y), std::max(c.x, d.x), std::max(c.y, d.y)};
      ink.drawnIn = drawnIn ? *drawnIn : RECT{cellLeft, cellTop, cellLeft + width, cellTop + m.height};
      ink.need = SIZE{width, m.height};
      ink.cut = IsLineCut(dc, m, cellLeft, cellTop, width, clipRect, text);
      if (ink.cut) marvek::ui::RecordCutText(FromCodePoints(text), ink.drawnIn, ink.need);
      PlaceTextInk(dc, run, ink);
    }
  }
  // From here the context is open until EndDraw. The clip and the opaque rectangle come before the
  // translation because they are in the caller's coordinates and must not turn with rotated text.
  cairo_t* cr = BeginDraw(dc);
  if (clipRect) {
    cairo_rectangle(cr, clipRect->left, clipRect->top, clipRect->right - clipRect->left, clipRect->bottom - clipRect->top);
    cairo_clip(cr);
  }
  if (opaqueRect) {
    SetSourceColour(cr, dc.state.bkColour);
    cairo_rectangle(cr, opaqueRect->left, opaqueRect->top, opaqueRect->right - opaqueRect->left,
                    opaqueRect->bottom - opaqueRect->top);
    cairo_fill(cr);
  }
  cairo_translate(cr, x, y);
  // lfEscapement is in tenths of a degree counter-clockwise, while Cairo's positive angle turns
  // clockwise with y pointing down; 900 therefore becomes -pi/2, text running upward.
  if (lf.lfEscapement != 0) cairo_rotate(cr, -lf.lfEscapement * M_PI / 1800.0);
  if (opaqueCell && dc.state.bkMode == OPAQUE) {
    SetSourceColour(cr, dc.state.bkColour);
    cairo_rectangle(cr, left, baseline - m.ascent, width, m.height);
    cairo_fill(cr);
  }
  // This has to stand between the fills and the glyphs: the background is complete and this run's
  // own text is not on it yet.
  if (checking) TakeTextBackdrop(dc, ink);
  SetSourceColour(cr, dc.state.textColour);
  for (auto& v : xs) v += left;
  face.Draw(cr, text, xs, baseline);
  // Line thickness grows with the font: 1 pixel up to height 31, 2 pixels from 32.
  const int lineWidth = std::max(1, m.height / 16);
  if (lf.lfUnderline) {
    cairo_rectangle(cr, left, baseline + 1, width, lineWidth);
    cairo_fill(cr);
  }
  if (lf.lfStrikeOut) {
    cairo_rectangle(cr, left, baseline - m.ascent / 3, width, lineWidth);
    cairo_fill(cr);
  }
  if (underlineIndex >= 0 && underlineIndex < static_cast<int>(text.size())) {
    // xs already includes the alignment offset here, so the mark lies under its character for
    // centred and right-aligned text as well.
    int ux = xs[static_cast<std::size_t>(underlineIndex)];
    cairo_rectangle(cr, ux, baseline + 1, face.Advance(text[static_cast<std::size_t>(underlineIndex)]), lineWidth);
    cairo_fill(cr);
  }
  EndDraw(dc, cr);
  // Reported after EndDraw, when the drawing is finished, and only if some part of the cell was
  // left inside the clip rectangle.
  if (run.left < run.right && run.top < run.bottom) NoteTextDrawn(dc, run, text, checking ? &ink : nullptr);
  return width;
}

}  // namespace

}  // namespace marvek::ui::detail

using namespace marvek::ui::detail;

namespace marvek::ui {

void SetTestFontMode(bool on) { g_testFontMode = on; }
bool TestFontMode() { return g_testFontMode.load(); }

// Looks the name up regardless of case and returns a replacement family. A name not in the table
// is returned as given, and fontconfig then finds the nearest font.
std::u16string MapFaceName(const std::u16string& face) {
  // The names on the left must be in capitals, since they are compared with the upper-cased
  // request.
  static const std::pair<const char16_t*, const char16_t*> kMap[] = {
      {u"", u"DejaVu Sans"},
      {u"MS SANS SERIF", u"DejaVu Sans"},
      {u"MICROSOFT SANS SERIF", u"DejaVu Sans"},
      {u"MS SHELL DLG", u"DejaVu Sans"},
      {u"MS SHELL DLG 2", u"DejaVu Sans"},
      {u"ARIAL", u"DejaVu Sans"},
      {u"TAHOMA", u"DejaVu Sans"},
      {u"VERDANA", u"DejaVu Sans"},
      {u"SEGOE UI", u"DejaVu Sans"},
      {u"SYSTEM", u"DejaVu Sans"},
      {u"ARIAL NARROW", u"DejaVu Sans Condensed"},
      // The faces of the East Asian interface languages, each to its own glyph forms.
      {u"SIMSUN", u"Noto Sans CJK SC"},
      {u"MINGLIU", u"Noto Sans CJK TC"},
      {u"MS PGOTHIC", u"Noto Sans CJK JP"},
      {u"DOTUM", u"Noto Sans CJK KR"},
      {u"COURIER NEW", u"DejaVu Sans Mono"},
      {u"COURIERNEW", u"DejaVu Sans Mono"},
      {u"COURIER", u"DejaVu Sans Mono"},
      {u"LUCIDA CONSOLE", u"DejaVu Sans Mono"},
      {u"CONSOLAS", u"DejaVu Sans Mono"},
      {u"TIMES NEW ROMAN", u"DejaVu Serif"},
  };
  std::u16string key = Upper(face);
  for (const auto& [from, to] : kMap)
    if (key == from) return to;
  return face;
}

namespace {

struct TextFitCheck {
  // Guards all the fields below. DrawRun reaches RecordCutText with the GDI lock already held, so
  // the order is GDI lock first, this one second; code holding this mutex must not take the GDI
  // lock.
  std::mutex mutex;
  bool running = false;
  std::vector<CutText> cut;
  // What was recorded already: the text and its rectangle's size.
  std::set<std::tuple<std::u16string, int, int>> seen;
};
TextFitCheck& FitCheck() {
  static TextFitCheck check;
  return check;
}
// A copy of `running` that can be read without the mutex, so that text drawing pays almost nothing
// while no check is on.
std::atomic<bool> g_fitCheckRunning{false};

}  // namespace

void StartTextFitCheck() {
  std::lock_guard<std::mutex> lock(FitCheck().mutex);
  FitCheck().running = true;
  g_fitCheckRunning = true;
}

// Also throws away what has not been taken, so results have to be fetched with TakeCutTexts before
// stopping.
void StopTextFitCheck() {
  std::lock_guard<std::mutex> lock(FitCheck().mutex);
  FitCheck().running = false;
  g_fitCheckRunning = false;
  FitCheck().cut.clear();
  FitCheck().seen.clear();
}

std::vector<CutText> TakeCutTexts() {
  std::lock_guard<std::mutex> lock(FitCheck().mutex);
  std::vector<CutText> taken;
  taken.swap(FitCheck().cut);
  // Clearing this as well lets a line that is still cut be reported again after the next drawing.
  FitCheck().seen.clear();
  return taken;
}

// Keeps one entry per text and rectangle size. A label redrawn five times in a 40 by 16 rectangle
// is stored once, even if it moved; the same label in a 50 by 16 rectangle is a second entry.
void RecordCutText(const std::u16string& text, const RECT& rect, SIZE need) {
  if (!g_fitCheckRunning) return;
  std::lock_guard<std::mutex> lock(FitCheck().mutex);
  // Checked again under the mutex, because the check may have been stopped between the quick test
  // above and the lock.
  if (!FitCheck().running) return;
  if (!FitCheck().seen.insert({text, rect.right - rect.left, rect.bottom - rect.top}).second) return;  // per take
  FitCheck().cut.push_back(CutText{text, rect, need});
}

bool TextFitCheckRunning() { return g_fitCheckRunning; }

// Adds the font files lying directly in the folder, without descending into subfolders, and
// returns the number of files accepted, not of faces. A folder that cannot be opened gives 0, as
// the error code turns the iteration into an empty one.
int AddPrivateFontFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  int added = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string ext = entry.path().extension().string();
    // Makes the comparison below accept .TTF as well; the cast to unsigned char is needed because
    // tolower is undefined for negative values.
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".ttf" && ext != ".otf" && ext != ".ttc" && ext != ".pfb") continue;
    std::u16string path = marvek::Utf8ToUtf16(entry.path().string());
    if (AddFontResourceEx(path.c_str(), FR_PRIVATE, nullptr) > 0) ++added;
  }
  return added;
}

}  // namespace marvek::ui

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
}

inline namespace marvek_platform {

BOOL TextOut(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // The GDI mutex is recursive, which lets this function keep it while ExtTextOut takes it again.
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return FALSE;
  RecordScope record(*dc, "TextOut", {POINT{x, y}}, 0, text, std::max(count, 0));
  return ExtTextOut(hdc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(count, 0)), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc || !dc->target) return FALSE;
  RecordScope record(*dc, "ExtTextOut", {POINT{x, y}}, options, text, static_cast<int>(count));
  std::u32string s = text ? ToCodePoints(text, static_cast<int>(count)) : std::u32string();
  const bool updateCp = (dc->state.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the DC's current position replaces the x and y passed in, and it moves on
  // after drawing.
  if (updateCp) {
    x = dc->state.position.x;
    y = dc->state.position.y;
  }
  // The one rectangle can serve as background, as clip, as both or as neither. Without an opaque
  // rectangle DrawRun fills the text's own cell instead, if the background mode is OPAQUE.
  const RECT* opaque = (options & ETO_OPAQUE) ? rect : nullptr;
  const RECT* clip = (options & ETO_CLIPPED) ? rect : nullptr;
  // The dx array counts UTF-16 units; pairs take the first unit's value plus the second's.
  std::vector<INT> dxs;
  if (dx) {
    for (UINT i = 0, k = 0; i < count && k < s.size(); ++i, ++k) {
      INT v = dx[i];
      if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < count) v += dx[++i];
      dxs.push_back(v);
    }
  }
  int width = DrawRun(*dc, x, y, s, dc->state.textAlign, opaque, clip, dx ? dxs.data() : nullptr, -1, opaque == nullptr,
                      rect);
  if (updateCp) {
    // Left-aligned text moves the position right by its width, right-aligned text moves it left,
    // and centred text leaves it where it was.
    UINT h = dc->state.textAlign & TA_CENTER;
    if (h == TA_LEFT) dc->state.position.x += width;
    else if (h == TA_RIGHT) dc->state.position.x -= width;
  }
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  if (!size || count < 0) return FALSE;
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return FALSE;
  FontFace& face = FaceOf(*dc);
  // Null text measures as empty: width 0, but still the height of one line.
  std::u32string s = text ? ToCodePoints(text, count) : std::u32string();
  *size = SIZE{Width(face, s), face.metrics().height};
  return TRUE;
}

BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
  if (count < 0) return FALSE;
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return FALSE;
  FontFace& face = FaceOf(*dc);
  int pen = 0, fitted = 0;
  bool stop = false;
  for (int i = 0; i < count; ++i) {
    char32_t c = text[i];
    bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < count;
    if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    // Runs over the whole text even after the limit is passed, since dx and size describe all of
    // it. With advances of 8, a limit of 20 and four characters, the pen goes 8, 16, 24, 32: fit
    // is 2 and the width is 32.
    pen += face.Advance(c);
    // Once one character does not fit, no later one counts, so the result is always a length from
    // the start of the text.
    if (!stop && pen <= maxExtent) fitted += pair ? 2 : 1;
    else stop = true;
    if (dx) {
      dx[i] = pen;
      if (pair) dx[i + 1] = pen;
    }
    if (pair) ++i;
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{pen, face.metrics().height};
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  if (!tm) return FALSE;
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return FALSE;
  LOGFONT lf;
  // Both are needed: the sizes come from the face, while italic, underline, strike-out, pitch and
  // character set are reported as requested in the description.
  FontFace& face = FaceOf(*dc, &lf);
  const FaceMetrics& m = face.metrics();
  *tm = TEXTMETRIC{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = m.weight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = u'?';
  tm->tmBreakChar = u' ';
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  tm->tmPitchAndFamily = lf.lfPitchAndFamily;
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int GetTextFace(HDC hdc, int count, LPWSTR name) {
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return 0;
  std::u16string face = FaceOf(*dc).FaceName();
  // A null buffer asks for the size needed, so this result includes the terminating zero.
  if (!name) return static_cast<int>(face.size()) + 1;
  if (count <= 0) return 0;
  // Leaves room for the terminator: a name longer than count - 1 is cut, and the result is the
  // number of characters copied without the zero.
  int n = std::min<int>(static_cast<int>(face.size()), count - 1);
  std::copy(face.begin(), face.begin() + n, name);
  name[n] = 0;
  return n;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, INT* widths) {
  if (!widths || last < first) return FALSE;
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return FALSE;
  FontFace& face = FaceOf(*dc);
  // The caller's array needs last - first + 1 entries; 65 to 67 fills three.
  for (UINT c = first; c <= last; ++c) widths[c - first] = face.Advance(c);
  return TRUE;
}

// Makes a font file available to this process and returns how many faces it holds, or 0 if it
// cannot be used.
int AddFontResourceEx(LPCWSTR path, DWORD, void*) {
  if (!path) return 0;
  FontconfigReady();
  std::string p = Utf8(path);
  FcFontSet* set = FcFontSetCreate();
  int faces = 0;
  // The file is scanned into a temporary set first, both to count its faces and to turn away a
  // file with none before the configuration is touched.
  if (FcFileScan(set, nullptr, nullptr, nullptr, reinterpret_cast<const FcChar8*>(p.c_str()), FcTrue)) faces = set->nfont;
  FcFontSetDestroy(set);
  if (faces == 0) return 0;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(p.c_str()))) return 0;
  Lock lock(GdiMutex());
  // A cached face may have been matched before this font existed; with the cache empty, the next
  // MakeFace matches again.
  FaceCache().clear();
  return faces;
}

BOOL RemoveFontResourceEx(LPCWSTR, DWORD, void*) {
  // fontconfig keeps application fonts until the process ends; new fonts stop being offered only then.
  return TRUE;
}

}  // inline namespace marvek_platform

// ---- DrawText ----

namespace {

struct Line {
  std::u32string text;
  int underline = -1;  // index of the character marked by '&'
  // Filled in only after wrapping and ellipsis have settled the text.
  int width = 0;
};

// Removes '&' prefixes: "&&" is one '&', "&x" marks x.
std::u32string StripPrefixes(const std::u32string& in, std::vector<int>& marked) {
  std::u32string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == U'&') {
      if (i + 1 < in.size() && in[i + 1] == U'&') {
        out += U'&';
        ++i;
        continue;
      }
      if (i + 1 < in.size()) marked.push_back(static_cast<int>(out.size()));
      continue;
    }
    out += in[i];
  }
  return out;
}

std::u32string ExpandTabs(const std::u32string& in, FontFace& face, int tabWidth) {
  // Tabs become spaces up to the next stop; stops are measured in average character widths.
  std::u32string out;
  int pen = 0;
  // At least one character width per stop, which keeps the division below from dividing by zero.
  const int stop = std::max(1, tabWidth) * face.metrics().aveCharWidth;
  const int space = std::max(1, face.Advance(U' '));
  for (char32_t c : in) {
    if (c == U'\t') {
      // Always the next stop, even when the pen is exactly on one: with stops every 64, a pen at
      // 24 goes to 64 and a pen at 64 goes to 128. If the space width does not divide the gap, the
      // pen ends slightly past the stop.
      int next = (pen / stop + 1) * stop;
      while (pen < next) {
        out += U' ';
        pen += space;
      }
      continue;
    }
    out += c;
    pen += face.Advance(c);
  }
  return out;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Splits a paragraph (no line breaks inside) into lines no wider than `maxWidth`, breaking after
// runs of spaces; the spaces at a break are dropped. A word wider than the line stays whole
// unless `breakWords`.
void WrapParagraph(FontFace& face, const std::u32string& text, int maxWidth, bool breakWords, std::vector<std::u32string>& out) {
  std::size_t pos = 0;
  const std::size_t n = text.size();
  // An empty paragraph still yields one empty line, which keeps blank lines in the height.
  if (n == 0) {
    out.emplace_back();
    return;
  }
  // Each pass takes one line. With 10 per character and a width of 55, "ab cd ef" overflows at
  // 'e'; the last break is at 5, so the lines are "ab cd" and "ef".
  while (pos < n) {
    int width = 0;
    std::size_t lastBreak = std::u32string::npos;  // end of the last word that fits
    std::size_t i = pos;
    for (; i < n; ++i) {
      if (IsSpace(text[i])) {
        // Only the first space after a word marks a break, so the spaces themselves stay off the
        // line.
        if (i > pos && !IsSpace(text[i - 1])) lastBreak = i;
        // Spaces add to the width but never end a line, so trailing ones may run past the edge.
        width += face.Advance(text[i]);
        continue;
      }
      int adv = face.Advance(text[i]);
      // The first character is accepted even if it is too wide; without that the loop would make
      // no progress in a very narrow rectangle.
      if (width + adv > maxWidth && i > pos) break;
      width += adv;
    }
    std::size_t end;
    if (i >= n) {
      end = n;
    } else if (lastBreak != std::u32string::npos && lastBreak > pos) {
      end = lastBreak;
    } else if (breakWords) {
      end = std::max(i, pos + 1);
    } else {
      // The word does not fit: it takes the line whole, up to its end.
      end = i;
      while (end < n && !IsSpace(text[end])) ++end;
    }
    std::u32string line = text.substr(pos, end - pos);
    while (!line.empty() && IsSpace(line.back())) line.pop_back();
    out.push_back(line);
    pos = end;
    while (pos < n && IsSpace(text[pos])) ++pos;
  }
}

std::u32string WithEndEllipsis(FontFace& face, const std::u32string& s, int maxWidth) {
  // Text that fits is returned unchanged, and DrawText compares before and after to see whether
  // anything was cut.
  if (Width(face, s) <= maxWidth) return s;
  const std::u32string dots = U"...";
  // Characters are dropped from the end until the dots fit: with 8 per character and a width of
  // 50, "Documents" becomes "Doc...", 48 wide. If not even the dots fit, they are returned alone.
  std::u32string t = s;
  while (!t.empty() && Width(face, t) + Width(face, dots) > maxWidth) t.pop_back();
  return t + dots;
}

std::u32string WithPathEllipsis(FontFace& face, const std::u32string& s, int maxWidth) {
  if (Width(face, s) <= maxWidth) return s;
  std::size_t slash = s.find_last_of(U"\\/");
  if (slash == std::u32string::npos) return WithEndEllipsis(face, s, maxWidth);
  // Keeps the last separator and the name after it and shortens only what comes before. With 8 per
  // character and a width of 112, "C:\data\file.txt" becomes "C:...\file.txt". The tail itself is
  // not cut, so a long name can still exceed the width.
  std::u32string tail = s.substr(slash);
  std::u32string head = s.substr(0, slash);
  const std::u32string dots = U"...";
  while (!head.empty() && Width(face, head + dots + tail) > maxWidth) head.pop_back();
  return head + dots + tail;
}

}  // namespace


inline namespace marvek_platform {

int DrawText(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
  if (!rect) return 0;
  Lock lock(GdiMutex());
  DcObject* dc = FindDc(hdc);
  if (!dc) return 0;
  RecordScope record(*dc, "DrawText", {POINT{rect->left, rect->top}, POINT{rect->right, rect->bottom}}, format, text,
                     text ? TextLength(text, count) : 0);
  LOGFONT lf;
  FontFace& face = FaceOf(*dc, &lf);
  const FaceMetrics& m = face.metrics();
  const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  std::u32string all = text ? ToCodePoints(text, TextLength(text, count)) : std::u32string();
  const int maxWidth = rect->right - rect->left;
  // With DT_TABSTOP, bits 8 to 15 of the format hold the tab size in characters; otherwise it is
  // 8.
  const int tabWidth = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;

  // Paragraphs: explicit line breaks, unless the text is one line.
  std::vector<std::u32string> paragraphs;
  if (format & DT_SINGLELINE) {
    std::u32string one;
    // Line breaks are removed without a space in their place, so "a", newline, "b" becomes "ab".
    for (char32_t c : all)
      if (c != U'\r' && c != U'\n') one += c;
    paragraphs.push_back(one);
  } else {
    std::u32string cur;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] == U'\r' || all[i] == U'\n') {
        paragraphs.push_back(cur);
        cur.clear();
        // CR LF counts as one break, while a lone CR or LF is a break too. Text that ends in a
        // break therefore gets a last, empty paragraph.
        if (all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
        continue;
      }
      cur += all[i];
    }
    paragraphs.push_back(cur);
  }

  std::vector<Line> lines;
  for (auto& para : paragraphs) {
    std::vector<int> marks;
    std::u32string plain = (format & DT_NOPREFIX) ? para : StripPrefixes(para, marks);
    // The mark is recorded against the unwrapped paragraph and moved to its line below.
    if (format & DT_EXPANDTABS) plain = ExpandTabs(plain, face, tabWidth);
    std::vector<std::u32string> wrapped;
    // DT_EDITCONTROL selects breaking inside a word that is too long; without it such a word
    // overhangs the rectangle.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
      WrapParagraph(face, plain, maxWidth, (format & DT_EDITCONTROL) != 0, wrapped);
    else
      wrapped.push_back(plain);
    // Only the last mark of a paragraph is underlined.
    int mark = marks.empty() ? -1 : marks.back();
    std::size_t consumed = 0;
    for (auto& w : wrapped) {
      Line line;
      line.text = w;
      // Wrapping dropped the spaces at the breaks, so each line is searched for from the end of
      // the previous one to recover its offset. For "Save &As" split in two the mark is 5; "As" is
      // found at 5, so its underline index is 0.
      std::size_t at = plain.find(w, consumed);
      if (at == std::u32string::npos) at = consumed;
      if (mark >= static_cast<int>(at) && mark < static_cast<int>(at + w.size())) line.underline = mark - static_cast<int>(at);
      consumed = at + w.size();
      lines.push_back(line);
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (auto& l : lines) {
      std::u32string before = l.text;
      l.text = (format & DT_PATH_ELLIPSIS) ? WithPathEllipsis(face, l.text, maxWidth) : WithEndEllipsis(face, l.text, maxWidth);
      // The marked character may have been cut away or moved, so a shortened line shows no
      // underline.
      if (l.text != before) l.underline = -1;
    }
  }
  int widest = 0;
  for (auto& l : lines) {
    l.width = Width(face, l.text);
    widest = std::max(widest, l.width);
  }
  const int textHeight = static_cast<int>(lines.size()) * lineHeight;

  // Measures without drawing: only the right and bottom edges change. Wrapping and ellipsis have
  // already used the width passed in, so the caller must set it beforehand.
  if (format & DT_CALCRECT) {
    if (!lines.empty() && !(lines.size() == 1 && lines[0].text.empty() && all.empty()))
      rect->right = rect->left + widest;
    else
      rect->right = rect->left;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int y = rect->top;
  if (format & DT_SINGLELINE) {
    // Vertical placement applies to single-line text only: a line of 16 in a rectangle 40 high
    // starts 12 below the top.
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  const bool hidePrefix = (format & DT_HIDEPREFIX) != 0;
  for (auto& l : lines) {
    int x = rect->left;
    // Each line is centred by its own width. A line wider than the rectangle gets a negative
    // offset, so it overhangs equally on both sides: width 70 in 50 starts 10 to the left.
    if (format & DT_CENTER) x = rect->left + (maxWidth - l.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - l.width;
    DrawRun(*dc, x, y, l.text, TA_LEFT | TA_TOP, nullptr, clip, nullptr, hidePrefix ? -1 : l.underline, true, rect);
    y += lineHeight;
  }
  if (format & (DT_VCENTER | DT_BOTTOM)) {
    // After the loop y is the bottom of the line, so the result is the distance from the
    // rectangle's top to there: 28 for a 16-high line centred in 40.
    if (format & DT_SINGLELINE) return y - rect->top;
  }
  return textHeight;
}

}  // inline namespace marvek_platform

