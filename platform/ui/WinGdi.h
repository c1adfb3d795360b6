/*
 * Declares the drawing interface: plain structs that describe objects, the numbers that calls
 * take, and free functions that work on handles. A caller creates a pen, brush, font or bitmap,
 * selects it into a device context, draws, selects the former object back and then deletes its
 * own. Colours, modes, origins, the clip and the current position belong to the context and stay
 * in force for later calls, so SaveDC and RestoreDC bracket temporary changes. The functions sit
 * in an inline namespace and are called unqualified, while the structs and constants are global.
 */
#pragma once
// Drawing: device contexts, pens, brushes, fonts, bitmaps and regions, with the pixel rules of
// the Windows drawing interface (drawn by Cairo underneath):
// - drawing is aliased; coordinates are whole pixels;
// - a rectangle covers its left and top edges but not its right and bottom ones: FillRect of
//   {0,0,4,2} paints 8 pixels, Rectangle(0,0,4,2) outlines x 0..3, y 0..1;
// - a one-pixel line from A to B paints A and every pixel up to B, but not B;
// - colours are COLORREF 0x00BBGGRR; raster operations combine bits as Windows defines them.
// Fonts and their mapping to installed faces: platform/ui/Fonts.h.

#include <cstdint>

#include "platform/ui/WinDef.h"

// ---- structures ----

constexpr int LF_FACESIZE = 32;

// The face name is stored inline, so the struct owns nothing and can be copied whole. It has no
// initialisers: start from `LOGFONT lf{}`, or the fields a caller does not set hold indeterminate
// values.
struct LOGFONT {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default (16)
  LONG lfWidth;
  // 900 runs the text straight up, 2700 straight down.
  LONG lfEscapement;  // tenths of a degree, counter-clockwise
  LONG lfOrientation;
  LONG lfWeight;  // FW_NORMAL 400, FW_BOLD 700
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;  // NONANTIALIASED_QUALITY draws aliased; the others smooth
  // Pitch in the low two bits, family in the high four: FIXED_PITCH | FF_MODERN is 0x31.
  BYTE lfPitchAndFamily;
  // Room for 31 characters and the terminating zero.
  WCHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
  // tmAscent plus tmDescent. tmExternalLeading is not part of it, so the usual step between lines
  // is tmHeight + tmExternalLeading.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  // Lies inside tmAscent. tmHeight less this is the character height that a negative lfHeight asks
  // for: height 16 with internal leading 3 matches lfHeight -13.
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct LOGPEN {
  UINT lopnStyle;
  // A POINT for one number: the width is in x, and y is not used.
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Its meaning follows lbStyle: an HS_ value for BS_HATCHED, the bitmap's handle for BS_PATTERN,
  // nothing for BS_SOLID. It is pointer-sized so that a handle fits.
  ULONG_PTR lbHatch;
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Bytes from one row to the next, padding included; step through rows by this, not by the width
  // times the pixel size.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

// ---- constants ----

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
// Selected to draw an outline alone: the inside of a Rectangle or Ellipse is then left as it was.
// NULL_PEN does the reverse and leaves out the outline.
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
// DC_BRUSH and DC_PEN take their colour from SetDCBrushColor and SetDCPenColor of the context they
// are used in, so a changing colour needs no object created and deleted.
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// System colours (the classic grey scheme).
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
// Names with the same number are one entry: setting COLOR_3DFACE through SetSysColors changes
// COLOR_BTNFACE too.
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// Pens.
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;        // 18 on, 6 off (one-pixel pens)
constexpr UINT PS_DOT = 2;         // 3 on, 3 off
constexpr UINT PS_DASHDOT = 3;     // 9 on, 6 off, 3 on, 6 off
constexpr UINT PS_DASHDOTDOT = 4;  // 9, 3, 3, 3, 3, 3
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
// Style, end cap and join each have their own bits, taken out with their mask: PS_GEOMETRIC |
// PS_ENDCAP_FLAT | PS_DASH is 0x00010201, and masking it with PS_STYLE_MASK gives 1, PS_DASH.
constexpr UINT PS_STYLE_MASK = 0x0000000F;
// Zero, as PS_JOIN_ROUND is, so it cannot be tested as a bit: mask the style and compare the
// result.
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_GEOMETRIC = 0x00010000;

// Brushes.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = 1;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
// Runs downward from left to right; HS_BDIAGONAL runs upward.
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Fonts.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
// Zero, so a zeroed LOGFONT asks for this character set and not for DEFAULT_CHARSET, which has to
// be set explicitly.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE EASTEUROPE_CHARSET = 238;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;  // TrueType (outline) faces preferred
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// Text.
constexpr int TRANSPARENT = 1;
// Text fills the background behind its characters with the SetBkColor colour; with TRANSPARENT
// that background stays as it was.
constexpr int OPAQUE = 2;
constexpr UINT TA_NOUPDATECP = 0;
// Text is placed at the current position, which then moves past it; the x and y given to TextOut
// are ignored.
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT (6 = 4 + 2), so testing `align & TA_RIGHT` is also true for centred
// text. Mask with TA_CENTER and compare; TA_BASELINE (24 = 16 + 8) contains TA_BOTTOM in the same
// way.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
// Takes effect only together with DT_SINGLELINE, as does DT_BOTTOM.
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
// The tab width then travels in bits 8 to 15 of the format, the same bits as DT_NOCLIP,
// DT_CALCRECT and DT_NOPREFIX, so these cannot be combined with it.
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// Measures only: the rectangle is changed to fit the text and nothing is drawn, which is why
// DrawText takes it non-const.
constexpr UINT DT_CALCRECT = 0x00000400;
// Without this flag an `&` is not drawn but underlines the character after it, and `&&` draws one
// `&`.
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Mixing of pens and brushes with the destination (SetROP2).
constexpr int R2_BLACK = 1;
// Each value less one is a four-bit truth table, indexed by 2 * pen bit + destination bit.
// R2_COPYPEN: 13 - 1 = 1100 in binary, set wherever the pen bit is 1. R2_XORPEN: 7 - 1 = 0110, set
// where the two differ, so drawing the same thing twice restores the destination.
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Raster operations of BitBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are a truth table indexed by 4 * pattern + 2 * source + destination. SRCCOPY has
// 0xCC, which is the source bit; SRCPAINT has 0xEE, source or destination; SRCAND has 0x88, both.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
// Table 0xFB is pattern or not source or destination. It reads a source, so unlike PATCOPY and
// PATINVERT it is no operation for PatBlt.
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int ALTERNATE = 1;
// Differs from ALTERNATE where an outline overlaps itself: the centre of a five-pointed star drawn
// in one stroke is filled here and left open by ALTERNATE.
constexpr int WINDING = 2;
constexpr int BLACKONWHITE = 1;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Regions.
constexpr int ERROR = 0;
// An empty region is a success and not zero; only ERROR means the call failed.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
// The first region less the second, so the order of the operands matters. The other combining
// modes, RGN_AND, RGN_OR and RGN_XOR, give the same result either way round.
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Object types (GetObjectType, GetCurrentObject).
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
// A memory context has a type of its own, so a test for any device context must accept both OBJ_DC
// and OBJ_MEMDC.
constexpr UINT OBJ_MEMDC = 10;

// Device capabilities.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
// Pixels per inch, used to turn points into lfHeight: 9 points at 96 per inch is -(9 * 96 / 72) =
// -12.
constexpr int LOGPIXELSY = 90;

// Edges and frame controls.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
// An edge is one outer and one inner border: raised is 1 | 4 = 5, sunken 2 | 8 = 10, etched 2 | 4
// = 6, bump 1 | 8 = 9.
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = 0x000F;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
// Shrinks the caller's rectangle to the area inside the edge, so pass a copy if the outer bounds
// are still needed.
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
// DFCS_ values mean something only with their DFC_ type: 1 is a check mark for DFC_MENU but a down
// arrow for DFC_SCROLL.
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;

// Fonts added for the process only.
constexpr DWORD FR_PRIVATE = 0x10;

// ---- functions ----

inline namespace marvek_platform {

HDC CreateCompatibleDC(HDC dc);  // a memory DC holding a 1 x 1 bitmap until one is selected
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);  // black
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Returns the object of that kind selected before. Keep it and select it back before deleting the
// new one, as DeleteObject does not remove a selected object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);  // stock objects and objects selected into a DC stay
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// Fills the struct that matches the handle's kind, such as BITMAP for a bitmap or LOGFONT for a
// font. `buffer` is untyped, so the compiler catches neither a wrong struct nor a wrong size.
int GetObject(HGDIOBJ object, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ object);
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCWSTR faceName);
DWORD GetSysColor(int index);
// The system owns this brush; callers do not delete it.
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours);
int GetDeviceCaps(HDC dc, int index);

// The setters of this group return the former value, which is what a caller passes back to undo
// the change.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
COLORREF SetDCBrushColor(HDC dc, COLORREF colour);
COLORREF SetDCPenColor(HDC dc, COLORREF colour);

int SaveDC(HDC dc);                 // returns the saved level (1, 2, ...)
// Restoring a level also drops those saved after it: with levels 1, 2 and 3 saved, RestoreDC(dc,
// 2) leaves only level 1.
BOOL RestoreDC(HDC dc, int level);  // a level, or -1 for the last saved
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* p);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
// Device x is logical x less the window origin plus the viewport origin: with window origin 3 and
// viewport origin 10, logical 5 lands on 12.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* p);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);

// Can only narrow the clip; to widen it again, restore a saved context or select another region.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);  // region in device units; null removes the clip
// A null region is accepted only with RGN_COPY, where it removes the clip.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int GetClipBox(HDC dc, RECT* rect);      // logical units
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// `dst` must already be a region, for example an empty one from CreateRectRgn; its former contents
// are replaced. It may be the same handle as `a` or `b`.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL InvertRgn(HDC dc, HRGN region);

BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* p);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Starts at the current position and leaves it at the last point; Polyline neither uses nor moves
// it.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL Polygon(HDC dc, const POINT* points, int count);
// `points` holds the polygons one after another: counts {3, 4} read seven points.
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Arcs run counter-clockwise from the radial through (x3, y3) to the one through (x4, y4).
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
// Closes the arc with two lines to the centre; Chord closes it with one straight line between its
// ends.
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Draws a border one pixel wide with the brush; the selected pen plays no part.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL DrawFocusRect(HDC dc, const RECT* rect);  // dotted, inverting: drawing it twice removes it
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// Reports only success, where SetPixel returns the colour it set.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
// Our own: SetPixel of points[i] in colours[i] for each i in turn, under one hold of the drawing.
BOOL SetPixels(HDC dc, const POINT* points, const COLORREF* colours, int count);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the clip or the surface
COLORREF GetNearestColor(HDC dc, COLORREF colour);

// Paints with the brush selected into the context.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
// Copies every source pixel except those of `transparent`.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
BOOL DestroyIcon(HICON icon);

BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count);
// `dx` gives the advance of each character separately, `count` entries; null uses the font's own
// widths.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
// Draws or measures text in a rectangle. `count` -1: up to the terminating zero. Returns the
// height of the text; with DT_VCENTER or DT_BOTTOM the offset from the top to the bottom of the text.
int DrawText(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, SIZE* size);
// `fit` receives how many leading characters fit and `dx` running totals, not single widths:
// characters 6 pixels wide with maxExtent 13 give fit 2 and totals 6, 12.
BOOL GetTextExtentExPoint(HDC dc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
int GetTextFace(HDC dc, int count, LPWSTR name);
// `last` is included, so `widths` needs last - first + 1 entries: 26 for A to Z.
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, INT* widths);

// Fonts from a file for this process (FR_PRIVATE) or until removed; returns the faces added.
int AddFontResourceEx(LPCWSTR path, DWORD flags, void* reserved);
// Takes the same path and flags as the AddFontResourceEx call it undoes.
BOOL RemoveFontResourceEx(LPCWSTR path, DWORD flags, void* reserved);
BOOL GdiFlush();

}  // inline namespace marvek_platform
