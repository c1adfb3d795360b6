#pragma once
// Static splitter windows: a fixed grid of panes (views, child windows of the splitter) with bars
// between the columns and rows that the pointer drags to share the space out anew.
//
// Each column and row has an ideal and a minimum size; RecalcLayout gives every shown column its
// ideal width, the last one the rest (never below its minimum when there is room), and likewise
// for rows. A column other than the first can be hidden (its pane hidden and out of the layout)
// and shown again. The active pane is the one holding the focus, else the one made active last;
// the focus given to the splitter goes on to it.

#include <functional>
#include <vector>

#include "platform/ui/Wnd.h"

// The id of the first pane; pane (row, column) has AFX_IDW_PANE_FIRST + 16 * row + column.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
// The commands that move to the next and the previous pane.
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;

inline namespace marvek_platform {

class CSplitterWnd : public CWnd {
 public:
  static constexpr int kBarWidth = 6;

  // Makes the splitter, a child of `parent` filling its client area, with `rows` x `columns`
  // panes to come (at most 16 each).
  BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST);
  // Makes the pane (row, column): `make` creates `view` as a child of the splitter at the rectangle
  // with the pane's id. `size` gives the column's ideal width and the row's ideal height.
  using ViewMaker = std::function<BOOL(CWnd* parent, const RECT& rect, UINT id)>;
  BOOL CreateView(int row, int column, CWnd& view, SIZE size, const ViewMaker& make);

  CWnd* GetPane(int row, int column) const;
  int IdFromRowCol(int row, int column) const {
    return static_cast<int>(AFX_IDW_PANE_FIRST) + 16 * row + column;
  }
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  // The columns shown.
  int GetColumnCount() const;

  void SetColumnInfo(int column, int ideal, int minimum);
  // The column's width as laid out (0 while hidden) and its minimum.
  void GetColumnInfo(int column, int& current, int& minimum) const;
  void SetRowInfo(int row, int ideal, int minimum);
  void GetRowInfo(int row, int& current, int& minimum) const;

  // Takes a column out of the layout (never the first, nor the last one shown; a column hidden
  // already has its panes hidden again), or puts the hidden one back in its place.
  void HideColumn(int column);
  void ShowColumn();

  virtual void RecalcLayout();

  CWnd* GetActivePane(int* row = nullptr, int* column = nullptr) const;
  void SetActivePane(int row, int column);
  // The next shown pane (the previous with `previous`), in rows then columns, round again.
  void ActivateNext(BOOL previous = FALSE);
  BOOL CanActivateNext(BOOL previous = FALSE) const;

  // ID_NEXT_PANE and ID_PREV_PANE move between the panes; the panes' other commands and their
  // notifications go on to the splitter's parent as they came (the parent offers them to the
  // pane's own object, once).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnPaint() override;

 private:
  struct Track {
    int ideal = 0;
    int minimum = 0;
    int current = 0;
    int start = 0;  // where it begins, as laid out
    bool hidden = false;
  };
  int GetColumnCountAll() const { return static_cast<int>(m_columns.size()); }
  static void Share(std::vector<Track>& tracks, int space);
  // The column whose right-hand bar lies under x, or -1.
  int BarAt(int x) const;
  CWnd*& Pane(int row, int column);
  CWnd* Pane(int row, int column) const;

  std::vector<Track> m_rows;
  std::vector<Track> m_columns;
  std::vector<CWnd*> m_panes;  // by row, then column
  mutable int m_active = 0;    // pane index: the one made active or found holding the focus last
  int m_dragging = -1;         // the column whose bar is dragged
  int m_dragOffset = 0;
};

// The editor's splitter: the static splitter as it stands.
class CSplitterWndEx : public CSplitterWnd {};

}  // inline namespace marvek_platform
