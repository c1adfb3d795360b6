// Static splitter windows: panes laid out in columns and rows, bars dragged by the pointer.

#include "platform/ui/controls/Splitter.h"

#include <algorithm>

#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

LPCWSTR SplitterClassName() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = u"AfxSplitter";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return u"AfxSplitter";
}

}  // namespace

inline namespace marvek_platform {

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
  if (!parent || !parent->GetSafeHwnd() || rows < 1 || columns < 1 || rows > 16 || columns > 16 || m_hWnd)
    return FALSE;
  m_rows.assign(static_cast<std::size_t>(rows), Track{});
  m_columns.assign(static_cast<std::size_t>(columns), Track{});
  m_panes.assign(static_cast<std::size_t>(rows * columns), nullptr);
  RECT client{};
  parent->GetClientRect(&client);
  return CWnd::CreateEx(0, SplitterClassName(), u"", style | WS_CHILD | WS_CLIPCHILDREN, client, parent, id);
}

CWnd*& CSplitterWnd::Pane(int row, int column) {
  return m_panes[static_cast<std::size_t>(row * GetColumnCountAll() + column)];
}

CWnd* CSplitterWnd::Pane(int row, int column) const {
  return m_panes[static_cast<std::size_t>(row * GetColumnCountAll() + column)];
}

BOOL CSplitterWnd::CreateView(int row, int column, CWnd& view, SIZE size, const ViewMaker& make) {
  if (!m_hWnd || row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCountAll() || !make ||
      Pane(row, column))
    return FALSE;
  m_columns[static_cast<std::size_t>(column)].ideal = std::max<int>(0, size.cx);
  m_rows[static_cast<std::size_t>(row)].ideal = std::max<int>(0, size.cy);
  const RECT rect{0, 0, std::max<int>(1, size.cx), std::max<int>(1, size.cy)};
  if (!make(this, rect, static_cast<UINT>(IdFromRowCol(row, column))) || !view.GetSafeHwnd()) return FALSE;
  Pane(row, column) = &view;
  return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
  if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCountAll()) return nullptr;
  return Pane(row, column);
}

int CSplitterWnd::GetColumnCount() const {
  return static_cast<int>(std::count_if(m_columns.begin(), m_columns.end(), [](const Track& t) { return !t.hidden; }));
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
  if (column < 0 || column >= GetColumnCountAll()) return;
  Track& t = m_columns[static_cast<std::size_t>(column)];
  t.ideal = std::max(0, ideal);
  t.minimum = std::max(0, minimum);
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
  current = minimum = 0;
  if (column < 0 || column >= GetColumnCountAll()) return;
  const Track& t = m_columns[static_cast<std::size_t>(column)];
  current = t.hidden ? 0 : t.current;
  minimum = t.minimum;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= GetRowCount()) return;
  Track& t = m_rows[static_cast<std::size_t>(row)];
  t.ideal = std::max(0, ideal);
  t.minimum = std::max(0, minimum);
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = minimum = 0;
  if (row < 0 || row >= GetRowCount()) return;
  current = m_rows[static_cast<std::size_t>(row)].current;
  minimum = m_rows[static_cast<std::size_t>(row)].minimum;
}

void CSplitterWnd::HideColumn(int column) {
  if (column <= 0 || column >= GetColumnCountAll()) return;
  Track& t = m_columns[static_cast<std::size_t>(column)];
  if (!t.hidden && GetColumnCount() < 2) return;
  if (t.hidden) {
    // Hidden already: its panes stay hidden whatever showed them since.
    for (int row = 0; row < GetRowCount(); ++row)
      if (CWnd* pane = Pane(row, column)) pane->ShowWindow(SW_HIDE);
    return;
  }
  int activeRow = 0, activeColumn = 0;
  GetActivePane(&activeRow, &activeColumn);
  t.hidden = true;
  for (int row = 0; row < GetRowCount(); ++row)
    if (CWnd* pane = Pane(row, column)) pane->ShowWindow(SW_HIDE);
  if (activeColumn == column) SetActivePane(activeRow, 0);
}

void CSplitterWnd::ShowColumn() {
  for (std::size_t column = 0; column < m_columns.size(); ++column) {
    if (!m_columns[column].hidden) continue;
    m_columns[column].hidden = false;
    for (int row = 0; row < GetRowCount(); ++row)
      if (CWnd* pane = Pane(row, static_cast<int>(column))) pane->ShowWindow(SW_SHOW);
  }
}

void CSplitterWnd::Share(std::vector<Track>& tracks, int space) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(tracks.size()); ++i)
    if (!tracks[static_cast<std::size_t>(i)].hidden) last = i;
  int at = 0;
  for (int i = 0; i < static_cast<int>(tracks.size()); ++i) {
    Track& t = tracks[static_cast<std::size_t>(i)];
    t.start = at;
    if (t.hidden) {
      t.current = 0;
      continue;
    }
    const int left = std::max(0, space - at);
    t.current = i == last ? left : std::min(t.ideal, left);
    at += t.current;
    if (i != last) at += kBarWidth;
  }
  // The last track gets at least its minimum where the ones before can give it.
  if (last > 0) {
    Track& end = tracks[static_cast<std::size_t>(last)];
    int need = end.minimum - end.current;
    for (int i = last - 1; i >= 0 && need > 0; --i) {
      Track& t = tracks[static_cast<std::size_t>(i)];
      if (t.hidden) continue;
      const int give = std::min(need, std::max(0, t.current - t.minimum));
      t.current -= give;
      need -= give;
      for (int j = i + 1; j <= last; ++j) tracks[static_cast<std::size_t>(j)].start -= give;
      end.current += give;
    }
  }
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  Share(m_columns, client.right - client.left);
  Share(m_rows, client.bottom - client.top);
  for (int row = 0; row < GetRowCount(); ++row) {
    const Track& r = m_rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < GetColumnCountAll(); ++column) {
      const Track& c = m_columns[static_cast<std::size_t>(column)];
      CWnd* pane = Pane(row, column);
      if (!pane || !pane->GetSafeHwnd() || c.hidden) continue;
      pane->MoveWindow(c.start, r.start, c.current, r.current, TRUE);
    }
  }
  Invalidate();
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* column) const {
  int index = m_active;
  const HWND focus = ::GetFocus();
  for (int i = 0; focus && i < static_cast<int>(m_panes.size()); ++i) {
    const CWnd* pane = m_panes[static_cast<std::size_t>(i)];
    if (pane && pane->GetSafeHwnd() && (pane->GetSafeHwnd() == focus || ::IsChild(pane->GetSafeHwnd(), focus))) {
      index = m_active = i;
      break;
    }
  }
  const int columns = GetColumnCountAll();
  if (row) *row = columns ? index / columns : 0;
  if (column) *column = columns ? index % columns : 0;
  return index < static_cast<int>(m_panes.size()) ? m_panes[static_cast<std::size_t>(index)] : nullptr;
}

void CSplitterWnd::SetActivePane(int row, int column) {
  CWnd* pane = GetPane(row, column);
  if (!pane) return;
  m_active = row * GetColumnCountAll() + column;
  if (pane->GetSafeHwnd() && pane->IsWindowVisible()) pane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL) const {
  int shown = 0;
  for (int row = 0; row < GetRowCount(); ++row)
    for (int column = 0; column < GetColumnCountAll(); ++column)
      if (Pane(row, column) && !m_columns[static_cast<std::size_t>(column)].hidden) ++shown;
  return shown > 1;
}

void CSplitterWnd::ActivateNext(BOOL previous) {
  int row = 0, column = 0;
  GetActivePane(&row, &column);
  const int columns = GetColumnCountAll();
  const int count = static_cast<int>(m_panes.size());
  int index = row * columns + column;
  for (int step = 0; step < count; ++step) {
    index = (index + (previous ? count - 1 : 1)) % count;
    const int c = index % columns;
    if (m_panes[static_cast<std::size_t>(index)] && !m_columns[static_cast<std::size_t>(c)].hidden) {
      SetActivePane(index / columns, c);
      return;
    }
  }
}

int CSplitterWnd::BarAt(int x) const {
  for (int column = 0; column + 1 < GetColumnCountAll(); ++column) {
    const Track& c = m_columns[static_cast<std::size_t>(column)];
    if (c.hidden) continue;
    const int barStart = c.start + c.current;
    bool laterShown = false;
    for (int next = column + 1; next < GetColumnCountAll(); ++next)
      laterShown = laterShown || !m_columns[static_cast<std::size_t>(next)].hidden;
    if (laterShown && x >= barStart && x < barStart + kBarWidth) return column;
  }
  return -1;
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  FillRect(dc.GetSafeHdc(), &client, GetSysColorBrush(COLOR_BTNFACE));
  for (int column = 0; column + 1 < GetColumnCountAll(); ++column) {
    const Track& c = m_columns[static_cast<std::size_t>(column)];
    if (c.hidden || BarAt(c.start + c.current) != column) continue;
    RECT bar{c.start + c.current, client.top, c.start + c.current + kBarWidth, client.bottom};
    DrawEdge(dc.GetSafeHdc(), &bar, EDGE_RAISED, BF_RECT);
  }
}

LRESULT CSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  switch (message) {
    case WM_SIZE:
      RecalcLayout();
      break;
    case WM_COMMAND:
      if (lParam == 0 && (LOWORD(wParam) == ID_NEXT_PANE || LOWORD(wParam) == ID_PREV_PANE)) {
        ActivateNext(LOWORD(wParam) == ID_PREV_PANE);
        return 0;
      }
      [[fallthrough]];
    case WM_NOTIFY:
      if (CWnd* parent = GetParent()) return parent->SendMessage(message, wParam, lParam);
      return 0;
    case WM_SETFOCUS:
      // The focus goes on to the active pane (a dialog's Tab lands on the splitter).
      if (CWnd* pane = GetPane(m_active / std::max(1, GetColumnCountAll()), m_active % std::max(1, GetColumnCountAll())))
        if (pane->GetSafeHwnd() && pane->IsWindowVisible()) pane->SetFocus();
      return 0;
    case WM_SETCURSOR: {
      // Over a bar the cursor says the columns can be sized.
      if (reinterpret_cast<HWND>(wParam) != m_hWnd || LOWORD(lParam) != HTCLIENT) break;
      POINT p{};
      ::GetCursorPos(&p);
      ScreenToClient(&p);
      if (BarAt(p.x) < 0) break;
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
      return TRUE;
    }
    case WM_LBUTTONDOWN: {
      const int column = BarAt(x);
      if (column < 0) return 0;
      const Track& c = m_columns[static_cast<std::size_t>(column)];
      m_dragging = column;
      m_dragOffset = x - (c.start + c.current);
      SetCapture();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_dragging >= 0) {
        // The dragged column takes the width up to the pointer, its minimum at least.
        Track& c = m_columns[static_cast<std::size_t>(m_dragging)];
        const int width = std::max(c.minimum, x - m_dragOffset - c.start);
        if (width != c.ideal) {
          c.ideal = width;
          RecalcLayout();
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (m_dragging >= 0) {
        m_dragging = -1;
        if (message == WM_LBUTTONUP && ::GetCapture() == m_hWnd) ::ReleaseCapture();
      }
      return 0;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}



}  // inline namespace marvek_platform
