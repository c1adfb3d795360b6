/*
 * Checks typed point and line names against what exists, and words the way from one position to
 * another. The point box asks a pick source while the line box searches the caller's list; both
 * accept an empty text and show their message only when asked to.
 */
#include "app/modes/pickers/PickerEditBoxes.h"

#include <cmath>
#include <numbers>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/pickers/PickSource.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/ScreenGeometry.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/lang/LanguageFile.h"

namespace {

constexpr int kLineBoxWidth = 75;
constexpr unsigned kMsgNoSuchPoint = 5651;
constexpr unsigned kMsgNoSuchLine = 5675;
// North, north-east, east, ... north-west.
constexpr unsigned kFirstCompassPoint = 19950;
constexpr char16_t kUnknown[] = u"---";

void SayNotFound(unsigned textId, const CString& text) {
  CString message;
  message.Format(marvek::LoadResText(textId).c_str(), text);
  ShowMessage(message, MB_OK);
}

}  // namespace

CFSPointEditBox::CFSPointEditBox(std::int32_t kindMask, marvek::modes::CPickSource* source)
    : CFSEditBox(CString(), LogicalScreenWidth() / 4, -1), m_kindMask(kindMask), m_source(source) {}

BOOL CFSPointEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  if (text.IsEmpty()) return TRUE;
  // The source in use is looked up at each validation, so one installed after the box was made
  // still takes effect.
  marvek::modes::CPickSource& source = m_source ? *m_source : marvek::modes::PickSourceInUse();
  if (source.FindPointByName(text, static_cast<std::uint32_t>(m_kindMask))) return TRUE;
  if (showMessage) SayNotFound(kMsgNoSuchPoint, text);
  return FALSE;
}

CFSLineEditBox::CFSLineEditBox(const LineArray* lines) : CFSEditBox(CString(), kLineBoxWidth, -1), m_lines(lines) {}

CPolyRecord* CFSLineEditBox::FindLine(const CString& name) const {
  // Without a list every name typed is refused. The list is read through the caller's pointer, so
  // it must outlive the box, and later changes to it count.
  if (!m_lines) return nullptr;
  for (INT_PTR i = 0; i < m_lines->GetSize(); ++i) {
    CPolyRecord* line = (*m_lines)[i];
    if (line && name.CompareNoCase(line->GetName()) == 0) return line;
  }
  return nullptr;
}

BOOL CFSLineEditBox::Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) {
  (void)previousValue;
  if (text.IsEmpty() || FindLine(text)) return TRUE;
  if (showMessage) SayNotFound(kMsgNoSuchLine, text);
  return FALSE;
}

CString FormatDistanceAndDirection(const CLocation& from, const CLocation& to) {
  if (!from.IsValid() || !to.IsValid()) return CString(kUnknown);
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  // The azimuth from north, clockwise, in eighths of a turn rounded to the nearest.
  double azimuth = std::atan2(dx, dy);
  // atan2 gives negative angles for westward directions; a full turn brings them into 0 to 2 pi.
  // With dx -10 and dy 0, -pi/2 becomes 3 pi/2, sector 6, west.
  if (azimuth < 0.0) azimuth += 2.0 * std::numbers::pi;
  // The remainder folds the last half sector back to north: 350 degrees is 7.78 eighths, rounds to
  // 8 and becomes 0. Two equal positions also give 0, so they read as north.
  const int sector = static_cast<int>(std::lround(azimuth / (std::numbers::pi / 4.0))) % 8;
  CString text = FormatDistance(std::hypot(dx, dy), true);
  text += u" ";
  text += LoadResString(kFirstCompassPoint + static_cast<unsigned>(sector));
  return text;
}
