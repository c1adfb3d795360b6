#pragma once
// The field-work map dialog in which the operator gives one 3-D point: tapped on the plan, chosen
// from the point list, or measured with the connected instrument (a GNSS measurement is stored as
// a named "Survey" point). While nothing is picked the OK key measures (5805); once a point is
// picked it closes the dialog (5035). The plane and scan pickers derive from it.
//
// User-interface thread only.

#include "app/fieldwork/FieldWorkDlg.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/ui/bars/TitleBars.h"

class CPointRecord;

// The dialog's title bar: the height bar without its map and height buttons, then the measure
// (or key-in) button, clear, the point list and a text half the screen wide.
class FSPickMeasurePointBar : public CFSHeightBar {
 public:
  static constexpr UINT kCmdMeasureButton = 33045, kCmdClear = 32947, kCmdList = 12931;

  FSPickMeasurePointBar();
  ~FSPickMeasurePointBar() override;
  void SetTitleText(CString text) override;
  void RemoveFirstButton();
  bool HasFirstButton() { return ContainsItem(&m_firstButton) != FALSE; }

  CFSBitmapButton m_firstButton;
  CFSBitmapButton m_clearButton;
  CFSBitmapButton m_listButton;
  CFSTextItem m_text;
};

class FSPickMeasurePointDlg : public CFSFieldWorkDlg {
 public:
  static constexpr UINT kCmdMeasure = 2561;
  static constexpr std::uint32_t kListKinds = 223;

  explicit FSPickMeasurePointDlg(CWnd* parent = nullptr);
  ~FSPickMeasurePointDlg() override;

  BOOL OnInitDialog() override;
  // The record under the tap when it has x, y and z; 6360 for one without; nothing for none.
  bool OnMapTap(UINT flags, const CLocation& world) override;

  // The pick on the plan (a blue mark with the record's name) and the OK key: closing once a
  // point is there, else measuring.
  virtual void ShowPickedPoint();
  // (x, y, z) into `out` when all three are set; else 6360 and false.
  virtual bool AcceptPosition(double x, double y, double z, CLocation& out);
  virtual void ClearPickedPoint();
  virtual void OnMeasureButton() {}
  // Acquires and takes a position (with GNSS stored as a "Survey" point under the name the
  // operator gives); one without elevation shows 6360 and changes nothing.
  virtual void MeasurePoint();

  // The points of the list: the document's of kinds 223 that have an elevation.
  void ChoosePointFromList();
  void RemoveMeasureButton() { m_bar.RemoveFirstButton(); }
  bool HasPickedPoint() const;

  const CLocation& GetPickedPosition() const { return m_picked; }
  CPointRecord* GetPickedRecord() const { return m_pickedRecord; }
  FSPickMeasurePointBar& GetBar() { return m_bar; }

  bool m_acceptElevationOnly = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The point name and code of a GNSS measurement; false on Cancel.
  virtual bool AskPointNameAndCode(CString& name, CString& code);
  // Stores the measured point on "Survey" with its record line; null when it cannot be stored.
  CPointRecord* StoreMeasuredPoint(const MEASURED_POSITION& measured, const CLocation& position, const CString& name,
                                   const CString& code);

  FSPickMeasurePointBar m_bar;
  CLocation m_picked{kNullValue, kNullValue, kNullValue};
  CPointRecord* m_pickedRecord = nullptr;
};
