#pragma once
// Text measuring, wrapping and rotated text for the program's user-interface code page.
//
// With the ideographic code pages 932, 936 and 950 and with Cyrillic 1251 the program wraps text
// itself instead of letting DrawText break lines: ideographic text may break between any two
// characters (never so that a line starts with an ideographic full stop), other text at blanks.
// Every other code page (1252 by default) keeps DrawText's own word breaking.

#include "platform/core/CString.h"
#include "platform/ui/WinDef.h"

namespace marvek {

// The user-interface code page: that of the loaded code-page table (LoadProgramCodePageTable),
// else 1252.
unsigned ProgramCodePage();
// 932, 936 and 950.
bool IsIdeographicCodePage(unsigned codePage);

}  // namespace marvek

// U+3002 and U+FF61.
bool IsIdeographicFullStop(char16_t ch);

// DrawText with DT_NOPREFIX added, and without DT_WORDBREAK for 932, 936, 950 and 1251.
int DrawTextNoPrefix(UINT format, HDC dc, const CString& text, RECT* rect);

// Wraps `text` to the width of `rect` when `format` asks for DT_WORDBREAK and the text is wider,
// inserting line feeds (CR LF when the text had CR LF); `rect` becomes the measured rectangle of
// the resulting text. True when a line was broken.
bool WrapTextToWidth(RECT& rect, HDC dc, UINT format, CString& text);

// Alignment flags of DrawRotatedText: horizontal right (4) or centre (2), else left; vertical
// middle (0x10), baseline (0x20) or bottom (0x40), else top.
constexpr UINT kRotatedRight = 0x04;
constexpr UINT kRotatedCentre = 0x02;
constexpr UINT kRotatedMiddle = 0x10;
constexpr UINT kRotatedBaseline = 0x20;
constexpr UINT kRotatedBottom = 0x40;

// Where the top-left of a text of `width` by `height` (ascent `ascent`) starts so that the point
// given by `flags` lies on `anchor` when the text runs at `angle` radians counter-clockwise.
POINT RotatedTextOrigin(int width, int height, int ascent, UINT flags, POINT anchor, double angle);

// Draws `text` anchored at `anchor` by `flags`, for a font that the caller selected rotated by
// `angle` (radians, counter-clockwise): measured in the DC's font, drawn top-left aligned.
void DrawRotatedText(const CString& text, UINT flags, POINT anchor, double angle, HDC dc);
