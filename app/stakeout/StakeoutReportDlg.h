#pragma once
// The stake report on one screen before a staked position is stored: a scrolling box of the
// report's lines and, when the report has a picture, the picture of the stake with the report's
// values printed over it. OK stores, Cancel goes back. The top-of-stake variant shows a pole on
// the stake and asks for the pole's height.
//
// Callers make the dialog on the stack, give it a caption, the Cancel key's text and the report
// (not owned), may clear the picture, and run it modally.
//
// User-interface thread only.

#include <memory>

#include "app/ui/bars/Toolbar.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/controls/ItemTextBox.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/FSDialog.h"

class CStakeReport;

class CFSStakeoutReportDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14055;
  static constexpr int kPictureControl = 1001, kBoxControl = 1002;
  static constexpr int kHeightLabel = 2748, kHeightEdit = 1000;
  static constexpr UINT kPictureCommand = 13920;

  CFSStakeoutReportDlg();
  ~CFSStakeoutReportDlg() override;

  void SetReport(CStakeReport* report) { m_report = report; }
  // Lays the dialog out again from the report; false without a report or when it does not fill.
  virtual bool RebuildReport();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CItemTextBox& Box() { return *m_box; }
  CCustomStaticBitmap& Picture() { return *m_picture; }

  bool m_showPicture = true;
  double m_height;
  bool m_showHeight = false;

 protected:
  friend void AddReportDiagramButton(CFSStakeoutReportDlg& dialog);
  // Steps 2 and 5 to 7 of a rebuild: the windows made again over the content.
  void LayOut(bool withPicture);

  std::unique_ptr<CItemTextBox> m_box;
  std::unique_ptr<CCustomStaticBitmap> m_picture;
  CFSBitmapButton m_pictureButton;
  CStatic m_heightLabel;
  CFSUnitValueEdit m_heightEdit;
  CStakeReport* m_report = nullptr;
};

class CFSStakeoutReportTopOfStakeDlg : public CFSStakeoutReportDlg {
 public:
  CFSStakeoutReportTopOfStakeDlg();
  bool RebuildReport() override;
  BOOL OnInitDialog() override;
};

// Turns the height field on and preloads the pole height: the site's "TopOfStakePoleHeight", else
// the current measuring mode's antenna or target height, else 0.
void ShowTopOfStakeHeight(CFSStakeoutReportDlg& dialog);
// Puts the picture button into the dialog's title bar.
void AddReportDiagramButton(CFSStakeoutReportDlg& dialog);
// A line, and a row of a line, of the report box of a dialog whose box is reached this way.
int ReportBoxAddLine(CItemTextBox& box, const CString& title, const CString& value, int kind, int indent,
                     int spacing);
void ReportBoxSetLine(CItemTextBox& box, int group, const CString& label, const CString& value);
// Places the report's labels over the picture it chose.
void PlaceReportLabels(const CStakeReport& report, CCustomStaticBitmap& picture);
