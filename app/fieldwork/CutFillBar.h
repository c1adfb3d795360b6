#pragma once
// The cut/fill display of every field-work screen: a coloured cut/fill item (green on grade, red
// above the tolerance, blue below it, white without a value) and a grade item with the elevation
// the cut/fill refers to and an arrow for the vertical design offset. CFSCutFillBar puts the two
// side by side; the laser displays reuse both items.
//
// Cut/fill is the position's elevation minus the reference elevation (m): positive is cut.

#include "app/ui/bars/CompoundToolBar.h"
#include "app/ui/bars/Toolbar.h"

struct CLocation;

// Cut/fill item kinds: 1 against the thickness tolerances, every other against the grade
// tolerances; 2, 3 and 5 name the surface (" 1", " 2", " 1-2").
class CFSCutFillItem : public CFSTextItem {
 public:
  static constexpr COLORREF kOnGrade = 0xc000;
  static constexpr COLORREF kAbove = 255;
  static constexpr COLORREF kBelow = 0xff0000;
  static constexpr COLORREF kNoValue = 0xffffff;

  CFSCutFillItem();
  void SetValue(double value);
  // The position's elevation minus the design's (the second surface's with its offset for kind
  // 1); null without a complete position or a surface there.
  void SetFromPosition(const CLocation& position);
  void SetKind(int kind);
  void Draw(CDC* dc) override;
  void GetSize(SIZE* size) override;

  COLORREF GetColour() const;
  CString FormatText() const;
  double GetValue() const { return m_value; }
  int GetKind() const { return m_kind; }

 private:
  double m_value;
  int m_kind = 2;
};

// Grade item kinds pick the label: 0 design elevation, 1 thickness, 2 measured elevation, 3 and 4
// the second surface. Kinds 1, 2 and 4 never show the offset arrow.
class CFSGradeItem : public CFSTextItem {
 public:
  static constexpr UINT kArrowDown = 14205;
  static constexpr UINT kArrowUp = 14206;

  CFSGradeItem();
  void UpdateText();
  // Up for a positive offset, down for a negative one, none for zero or null; repaints only when
  // the arrow changes.
  void SetArrowFromOffset(double offset);
  void ClearArrow();

  int m_kind = 0;
  double m_value;
  double m_offset;
};

class CFSDsnBtnGradeItem : public CFSGradeItem {};

class CFSCutFillBar : public CFSToolbar, public marvek::ui::CutFillValuesBar {
 public:
  CFSCutFillBar();
  ~CFSCutFillBar() override;
  // (cut/fill, elevation, vertical offset); the grade item is refreshed at once.
  void SetValues(double cutFill, double elevation, double offset) override;
  // The grade item's kind, which tells the values the bar shows.
  int GetDisplayKind() const override { return m_gradeItem.m_kind; }
  void SetCutFillKind(int kind);
  void SetGradeKind(int kind);

  CFSDsnBtnGradeItem m_gradeItem;
  CFSCutFillItem m_cutFillItem;
};
