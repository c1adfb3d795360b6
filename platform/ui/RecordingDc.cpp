/*
 * Logs the drawing calls of a device context along with the settings they drew with. A RecordScope
 * lives for the length of a drawing call and appends one DrawCall to the log its DcObject points
 * at. That log is RecordingDC's own m_calls, attached by its constructor and detached by its
 * destructor, both under the GDI mutex.
 */
#include "platform/ui/RecordingDc.h"

#include <mutex>

#include "platform/ui/GdiState.h"

namespace marvek::ui::detail {

namespace {
// Calls being logged on this thread: a call inside one is not logged again.
thread_local int t_depth = 0;
}  // namespace

RecordScope::RecordScope(DcObject& dc, const char* function, std::vector<POINT> points, UINT flags,
                         const char16_t* text, int textLength, HGDIOBJ brush, COLORREF colour) {
  // The depth is raised before either test, because the destructor lowers it even after this early
  // return. TextOut enters at 0 and is logged; the ExtTextOut inside it enters at 1 and is not.
  if (t_depth++ > 0 || !dc.recording) return;
  DrawCall call;
  call.function = function;
  call.points = std::move(points);
  if (text && textLength > 0) call.text.assign(text, static_cast<std::size_t>(textLength));
  call.pen.lopnStyle = PS_NULL;
  if (GdiObject* pen = FindObject(dc.state.pen); pen && pen->kind == GdiKind::Pen) call.pen = pen->pen;
  // A brush passed in takes precedence over the selected one.
  if (GdiObject* b = FindObject(brush ? brush : dc.state.brush); b && b->kind == GdiKind::Brush) call.brush = b->brush;
  if (GdiObject* font = FindObject(dc.state.font); font && font->kind == GdiKind::Font) call.font = font->font;
  call.textColour = dc.state.textColour;
  call.bkColour = dc.state.bkColour;
  call.bkMode = dc.state.bkMode;
  call.colour = colour;
  call.flags = flags;
  call.textAlign = dc.state.textAlign;
  dc.recording->push_back(std::move(call));
}

RecordScope::~RecordScope() { --t_depth; }

}  // namespace marvek::ui::detail

namespace marvek::ui {

RecordingDC::RecordingDC(int width, int height) {
  CreateCompatibleDC(nullptr);
  m_bitmap.CreateCompatibleBitmap(this, width, height);
  m_previous = SelectObject(&m_bitmap);
  // Painted before the log is attached, so the white background is not among the calls.
  FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  std::lock_guard<std::recursive_mutex> lock(detail::GdiMutex());
  if (detail::DcObject* dc = detail::FindDc(m_hDC)) dc->recording = &m_calls;
}

RecordingDC::~RecordingDC() {
  {
    std::lock_guard<std::recursive_mutex> lock(detail::GdiMutex());
    // Detached first, as m_calls is about to be destroyed.
    if (detail::DcObject* dc = detail::FindDc(m_hDC)) dc->recording = nullptr;
  }
  SelectObject(m_previous);
  DeleteDC();
}

std::vector<DrawCall> RecordingDC::Calls() const {
  std::lock_guard<std::recursive_mutex> lock(detail::GdiMutex());
  return m_calls;
}

std::vector<DrawCall> RecordingDC::Calls(const std::string& function) const {
  std::vector<DrawCall> some;
  // Calls() returns a copy, so moving out of it leaves the log intact.
  for (DrawCall& call : Calls())
    if (call.function == function) some.push_back(std::move(call));
  return some;
}

void RecordingDC::ClearCalls() {
  std::lock_guard<std::recursive_mutex> lock(detail::GdiMutex());
  m_calls.clear();
}

}  // namespace marvek::ui
