#pragma once
// Fonts: how a LOGFONT becomes a face, the test font, and private fonts.
//
// A LOGFONT's face name goes through one mapping table to the free faces installed with the
// program (DejaVu): "MS Sans Serif", "Microsoft Sans Serif", "Arial", "Tahoma", "Verdana",
// "Segoe UI", "System" and an empty name give "DejaVu Sans"; "Courier New", "Courier",
// "Lucida Console", "Consolas" give "DejaVu Sans Mono"; "Times New Roman" gives "DejaVu Serif";
// "Arial Narrow" gives "DejaVu Sans Condensed"; "MS Shell Dlg" gives "DejaVu Sans"; "SimSun",
// "MingLiU", "MS PGothic" and "Dotum" give "Noto Sans CJK SC", "TC", "JP" and "KR". Any other name goes to fontconfig as it stands
// (private fonts added with AddFontResourceEx are found by their family names), which falls
// back to its default face. Heights follow Windows: lfHeight < 0 is the character (em) height
// in pixels, lfHeight > 0 the cell height (ascent + descent), 0 means 16.
//
// The test font has fixed metrics, so that layout tests do not depend on installed fonts.
// For a font of height N (|lfHeight|, 16 when 0; the same for cell and character height):
//   tmHeight = N, tmDescent = N / 5, tmAscent = N - N / 5, tmInternalLeading = 0,
//   tmExternalLeading = 0, every character (space included) advances N / 2 (at least 1),
//   tmAveCharWidth = tmMaxCharWidth = N / 2; bold and italic do not change the metrics.
// So a 16-pixel test font has ascent 13, descent 3 and 8-pixel characters; "Hello" is 40 by 16.
// A character is drawn as a solid block from the cell's top + 1 to the baseline, one pixel
// narrower than its advance; a space draws nothing. The face is selected by the name
// kTestFontFace, or for every LOGFONT while SetTestFontMode(true) is on.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/WinDef.h"

namespace marvek::ui {

inline constexpr char16_t kTestFontFace[] = u"Marvek Test";

// While on, every font resolves to the test font. Tests of layouts turn it on.
void SetTestFontMode(bool on);
bool TestFontMode();

// Turns the test font mode on for a scope.
class ScopedTestFont {
 public:
  ScopedTestFont() : m_previous(TestFontMode()) { SetTestFontMode(true); }
  ~ScopedTestFont() { SetTestFontMode(m_previous); }
  ScopedTestFont(const ScopedTestFont&) = delete;
  ScopedTestFont& operator=(const ScopedTestFont&) = delete;

 private:
  bool m_previous;
};

// The family a face name maps to (the table above); the name itself when it is not listed.
std::u16string MapFaceName(const std::u16string& face);

// Registers every font file (.ttf, .otf, .ttc, .pfb) of a folder for this process, as the
// program does with its "Fonts" folder at start-up. Returns the number of files added.
int AddPrivateFontFolder(const std::filesystem::path& folder);

// The text-fit check: while it runs, every line of text drawn (DrawText, TextOut, ExtTextOut, on
// the screen or on a bitmap) that is not shown whole is recorded: a line reaching out of the
// rectangle it is clipped to at the left or right, above it at the top of its capitals or with
// its base line below it, or lying partly outside what its window shows (the window's edge, a
// window over it) or outside its bitmap; a line put on the screen from a bitmap that had it cut,
// or of which the transfer takes a part, too. The headless display runs it with a script and
// names what a screenshot's screen cut off, and what it shows covered (CoveredScreenTexts).
// Windows that scroll their content and windows under a modal dialog are not held to it.
struct CutText {
  std::u16string text;  // the line drawn
  RECT rect{};          // the rectangle it was drawn in
  SIZE need{};          // the width and height of the line in its font
  // CoveredScreenTexts: where the line lies on the screen, and how many pixels of its letters
  // show something else now.
  bool covered = false;
  POINT at{};
  int pixelsCovered = 0, pixels = 0;
  // Pixels of a drawing that was there before the line (an icon, a bar) its letters run into.
  int pixelsBeneath = 0;
};
void StartTextFitCheck();
void StopTextFitCheck();
// The texts cut off since the last call, each once.
std::vector<CutText> TakeCutTexts();
// For the text drawing: records a cut line while the check runs.
bool TextFitCheckRunning();
void RecordCutText(const std::u16string& text, const RECT& rect, SIZE need);
// The lines of text the screen shows with something drawn over their letters since they were
// drawn (an icon, a bar, a picture, another text; on the screen or on the bitmap they came
// from), or drawn themselves over such a drawing their letters run into, of the visible windows
// the check holds to it. For a screenshot, after every window
// was drawn again.
std::vector<CutText> CoveredScreenTexts();
// An edit's caret or selection was drawn in `rect` (logical) of the DC: it marks the text there
// and does not cover it.
void NoteTextMarked(HDC dc, const RECT& rect);
// Whether the screen shows nothing: the client areas of the visible top-level windows, as the
// screen shows them, are all one colour (title bars and frames do not count).
bool ScreenShowsNothing();

}  // namespace marvek::ui
