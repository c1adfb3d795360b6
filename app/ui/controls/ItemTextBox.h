#pragma once
// CItemTextBox: a report box of groups, each an optional heading and a list of text items, laid
// out top to bottom into a memory bitmap and scrolled with its own scroll bar when taller than
// the box.

#include <memory>
#include <vector>

#include "app/ui/controls/BaseControls.h"
#include "platform/ui/Dc.h"

class CTextItem {
 public:
  enum Kind { kLeft = 0, kRight = 1, kLabelAndValue = 2, kCentred = 3 };

  CTextItem();
  virtual ~CTextItem();
  // Draws from the rectangle's top and moves its bottom to below the item (and its spacing).
  virtual void Draw(RECT* rect, CDC* dc);

  // "<label>: " when both label and value are set, else the label.
  CString LabelText() const;
  CString WholeText() const { return LabelText() + m_value; }

  CString m_label, m_value;
  int m_kind = kLeft;
  int m_indent = 0;
  int m_spacing = 10;
  int m_styled = 0;  // 0: takes its group's style when drawn
  CFont* m_font;
  COLORREF m_colour = 0;

 protected:
  void DrawAligned(CDC* dc, UINT alignment, RECT* rect, const CString& text);
};

class CGroupItem : public CTextItem {
 public:
  void Draw(RECT* rect, CDC* dc) override;

  std::vector<CTextItem> m_items;
  int m_groupId = 0;
  // The style unstyled items take.
  int m_itemIndent = 0, m_itemSpacing = 0, m_itemKind = kLabelAndValue;
  COLORREF m_itemColour = 0;
  CFont* m_itemFont = nullptr;
};

class CItemTextBox : public CBaseStatic {
 public:
  static constexpr UINT kScrollBarId = 1000;

  CItemTextBox();
  ~CItemTextBox() override;

  int AddGroup(const CString& label, const CString& value, int kind = CTextItem::kLeft, int indent = 0,
               int spacing = 10);
  // Appends an item to the group with that id; nothing when there is none.
  void AddItem(int groupId, const CString& label, const CString& value);
  void Clear();
  // Lays the content out again and repaints.
  void Rebuild();

  int ContentHeight() const { return m_contentHeight; }
  int ScrollPosition() const { return m_scrollY; }
  const RECT& ViewRect() const { return m_view; }
  bool HasScrollBar() const;
  const std::vector<std::unique_ptr<CGroupItem>>& Groups() const { return m_groups; }

  CFont* m_currentFont;
  COLORREF m_currentColour = 0;

 protected:
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Release();
  int LayOut(CDC* dc, int width);
  void MakeBitmap(int width, int height);
  void OnVScroll(UINT code, int position);

  std::vector<std::unique_ptr<CGroupItem>> m_groups;
  int m_nextGroupId = 0;
  std::unique_ptr<CDC> m_memory;
  std::unique_ptr<CBitmap> m_bitmap;
  CBitmap* m_bitmapBefore = nullptr;
  std::unique_ptr<CBaseScrollBar> m_scrollBar;
  RECT m_view{};
  int m_contentHeight = 0;
  int m_contentWidth = 0;
  int m_scrollX = 0, m_scrollY = 0;
};
