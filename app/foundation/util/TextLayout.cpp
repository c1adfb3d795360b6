// Text measuring, wrapping and rotated text.

#include "app/foundation/util/TextLayout.h"

#include <cmath>
#include <string>

#include "common/files/CodePageTable.h"
#include "platform/ui/WinGdi.h"

namespace marvek {

unsigned ProgramCodePage() {
  const CodePageTable* table = LoadedProgramCodePageTable();
  return table && table->codePage ? table->codePage : 1252;
}

bool IsIdeographicCodePage(unsigned codePage) { return codePage == 932 || codePage == 936 || codePage == 950; }

}  // namespace marvek

namespace {

// The code pages whose text the program wraps itself.
bool WrapsItself(unsigned codePage) { return marvek::IsIdeographicCodePage(codePage) || codePage == 1251; }

RECT Measure(HDC dc, const std::u16string& text, const RECT& rect, UINT format) {
  RECT r = rect;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  return r;
}

int LineWidth(HDC dc, const std::u16string& text) {
  RECT r{0, 0, 0, 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return r.right - r.left;
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Shortens a line that is too wide: ideographic text by its last character, other text by its
// trailing blanks and then its last word (the blank before the word stays).
void ShortenLine(std::u16string& line, bool ideographic) {
  if (ideographic) {
    line.pop_back();
    return;
  }
  while (!line.empty() && line.back() == u' ') line.pop_back();
  while (!line.empty() && line.back() != u' ') line.pop_back();
}

}  // namespace

bool IsIdeographicFullStop(char16_t ch) { return ch == 0x3002 || ch == 0xFF61; }

int DrawTextNoPrefix(UINT format, HDC dc, const CString& text, RECT* rect) {
  if (WrapsItself(marvek::ProgramCodePage())) format &= ~DT_WORDBREAK;
  return DrawText(dc, text.GetString(), text.GetLength(), rect, format | DT_NOPREFIX);
}

bool WrapTextToWidth(RECT& rect, HDC dc, UINT format, CString& text) {
  const unsigned codePage = marvek::ProgramCodePage();
  const bool wrap = (format & DT_WORDBREAK) != 0;
  if (WrapsItself(codePage)) format &= ~DT_WORDBREAK;
  std::u16string rest(text.GetString());
  const RECT measured = Measure(dc, rest, rect, format);
  const int width = rect.right - rect.left;
  if (!wrap || measured.right - measured.left <= width) {
    rect = measured;
    return false;
  }
  const bool crlf = rest.find(u"\r\n") != std::u16string::npos;
  ReplaceAll(rest, u"\r\n", u"\n");
  const bool ideographic = marvek::IsIdeographicCodePage(codePage);
  std::u16string out;
  bool broken = false;
  std::size_t at = 0;
  while (at < rest.size()) {
    if (rest[at] == u'\n') {
      out += u'\n';
      ++at;
      continue;
    }
    // No line may start with a full stop: the character before the break goes down with it.
    if (IsIdeographicFullStop(rest[at]) && !(at + 1 < rest.size() && IsIdeographicFullStop(rest[at + 1])) &&
        out.size() > 2 && out.back() == u'\n' && out[out.size() - 2] != u'\n')
      std::swap(out[out.size() - 2], out[out.size() - 1]);
    const std::size_t end = rest.find(u'\n', at);
    const std::u16string whole = rest.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
    std::u16string line = whole;
    bool shortened = false;
    while (!line.empty() && LineWidth(dc, line) > width) {
      ShortenLine(line, ideographic);
      shortened = true;
    }
    if (line.empty()) {
      line = whole;  // one word wider than the box stays whole
      shortened = false;
    }
    out += line;
    if (shortened) {
      out += u'\n';
      broken = true;
    }
    at += line.size();
  }
  if (crlf) ReplaceAll(out, u"\n", u"\r\n");
  text = CString(out.c_str());
  rect = Measure(dc, out, rect, format);
  return broken;
}

POINT RotatedTextOrigin(int width, int height, int ascent, UINT flags, POINT anchor, double angle) {
  const double dx = (flags & kRotatedRight) ? -width : (flags & kRotatedCentre) ? -width / 2.0 : 0.0;
  const double dy = (flags & kRotatedMiddle) ? height / 2.0
                    : (flags & kRotatedBaseline) ? static_cast<double>(ascent)
                    : (flags & kRotatedBottom) ? static_cast<double>(height)
                                               : 0.0;
  const double c = angle == 0 ? 1.0 : std::cos(angle);
  const double s = angle == 0 ? 0.0 : std::sin(angle);
  return POINT{anchor.x + static_cast<LONG>(c * dx - s * dy), anchor.y - static_cast<LONG>(s * dx + c * dy)};
}

void DrawRotatedText(const CString& text, UINT flags, POINT anchor, double angle, HDC dc) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.GetString(), text.GetLength(), &size);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const POINT origin = RotatedTextOrigin(size.cx, size.cy, tm.tmAscent, flags, anchor, angle);
  const UINT before = SetTextAlign(dc, TA_TOP | TA_LEFT);
  ExtTextOut(dc, origin.x, origin.y, 0, nullptr, text.GetString(), static_cast<UINT>(text.GetLength()), nullptr);
  SetTextAlign(dc, before);
}
