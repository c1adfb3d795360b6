#pragma once
// Static controls that show pictures: a bitmap resource plain (CStaticBitmap), shifted one pixel
// (CDiagramStaticBitmap), with positioned texts over it (CCustomStaticBitmap), with tappable
// regions that post commands (CClickableBitmap); a bold static text (CStaticBold); and a static
// that shows an icon (CSmallIcon).

#include <vector>

#include "app/ui/controls/BaseControls.h"
#include "platform/ui/Dc.h"

class CStaticBitmap : public CBaseStatic {
 public:
  // Replaces the bitmap with resource `bitmapId` and shows it when the window exists.
  void SetBitmap(UINT bitmapId);
  int GetBitmapWidth() const;
  int GetBitmapHeight() const;

 protected:
  void PreSubclassWindow() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void ShowBitmap();

  CBitmap m_bitmap;
};

class CDiagramStaticBitmap : public CStaticBitmap {
 protected:
  void OnPaint() override;
};

struct POS_TEXT {
  CString text;
  int left = 0, top = 0, right = 0, bottom = 0;
  int alignment = 0;  // 1 right, 3 centre, else left
};

class CCustomStaticBitmap : public CStaticBitmap {
 public:
  CCustomStaticBitmap();
  // A right or bottom of -1 means 100 pixels from the left or top.
  void AddText(const CString& text, int left, int top, int right, int bottom, int alignment);
  void ClearTexts();
  const std::vector<POS_TEXT>& Texts() const { return m_texts; }

  CFont* m_textFont;
  COLORREF m_textColour = 0;
  BYTE m_shrink = 0;

 protected:
  void OnPaint() override;

 private:
  std::vector<POS_TEXT> m_texts;
};

struct CBitmapRegion {
  RECT rect{};
  int commandId = 0;  // 0: the region does nothing
  BYTE selected = 0;
};

class CClickableBitmap : public CStaticBitmap {
 public:
  void SetPressedBitmap(UINT bitmapId);
  void SetSelectedBitmap(UINT bitmapId);
  void AddRegion(const RECT& rect, UINT commandId);
  // Marks the first region with the command as selected (nothing is ever unmarked).
  void SelectRegion(UINT commandId);
  const std::vector<CBitmapRegion>& Regions() const { return m_regions; }

 protected:
  void PreSubclassWindow() override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;

 private:
  void PaintWithSelections(CDC* dc);

  CBitmap m_pressed;
  CBitmap m_selectedBitmap;
  std::vector<CBitmapRegion> m_regions;
};

class CStaticBold : public CBaseStatic {
 public:
  void SetBoldFont();

 protected:
  void PreSubclassWindow() override;

 private:
  CFont m_bold;
  CFont m_normal;
};

class CSmallIcon : public CBaseStatic {
 public:
  // Not owned; the window is repainted when the icon changes.
  void SetIcon(HICON icon);
  HICON GetIcon() const { return m_icon; }

 protected:
  void OnPaint() override;

 private:
  HICON m_icon = nullptr;
};
