#pragma once
// The tie slope dialog: the operator chooses the tie of the cross-section whose side slope is
// staked, by stepping, by a tap on a slope, from a list, or by defining an override tie in the
// tie mode; the cut and fill slopes of the tie show in percent. Cancel puts the section's tie
// list back as it was at opening. User-interface thread only.

#include "app/roadstake/XSectionItemDlg.h"

class CFSSelectTieSlopeDlg : public CFSSelectXSectionItemDlg {
 public:
  static constexpr unsigned kCmdMirror = 25089, kCmdUnmirror = 25090;

  CFSSelectTieSlopeDlg(ZtRefPtr<CRoadXSection> section, CWnd* parent = nullptr);
  ~CFSSelectTieSlopeDlg() override;

  // The tie the roadway dialog uses now: an override tie joins the list by its hinge offset (or
  // the list's own override tie is taken), a design tie is found by name and gets its edited
  // segments; false when it cannot be shown.
  bool SelectTie(CRoadTie* tie);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void ClearSectionMapObjects() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;
  void SelectPreviousItem() override;
  void SelectNextItem() override;

  // The selection and its texts on the bars.
  void ShowSelection(int index);
  // The cut and fill slope texts of a tie ("---" for a missing slope).
  static CString SlopeText(const CRoadTie& tie, bool first);
  // The next tie with a slope from `start` in the direction, turning back once at the end.
  int FindTieWithSlope(int start, int step) const;
  void OnTieList();
  void OnOverrideTie();
  void OnMirror(bool mirror);

  CRoadTie* SelectedTie() const;
  int Selected() const { return m_selected; }
  ZtRefPtrArray<CRoadTie>& Ties() { return *m_ties; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  virtual double GetPickDistance();

 private:
  bool HasSlope(int index) const;
  void PlaceMirrorButton(bool mirrorButton);

  ZtRefPtrArray<CRoadTie>* m_ties;  // the section's own list
  std::vector<ZtRefPtr<CRoadTie>> m_backup;
  int m_selected = -1;
  int m_orientation = 0;  // 1 when the view is shown mirrored
  CFSBitmapButton m_mirrorButton, m_unmirrorButton;
  ZtRefPtrArray<CRoadTie> m_noTies;
};
