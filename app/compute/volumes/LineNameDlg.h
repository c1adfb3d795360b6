#pragma once
// The name of a new line (a boundary, a break line, a survey line): proposed from the name last
// given to a line of the same kind, refused when empty, invalid or already a line's.
//
// User-interface thread only.

#include "app/ui/controls/CodeCombos.h"
#include "app/ui/dialogs/FSDialog.h"

namespace marvek::compute {

class CFSEnterLineNameDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20575;
  static constexpr int kNameCombo = 1103, kLabel = 1498;

  // `kindWord`: the text naming the kind; `kind` 1 to 4 remembers its last name (kind 1 twice, by
  // whether the kind word is text 5151).
  CFSEnterLineNameDlg(const CString& kindWord, int kind, const CString& proposed, CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  CString m_name;
  CString m_label;
  int m_kind;
  bool m_alternativeKind;

 private:
  CFSLineNameCombo m_combo;
};

// The name last confirmed for a kind (null outside 1 to 4).
CString* LastLineName(int kind, bool alternativeKind);
// Every remembered name empty, as at program start.
void ResetLastLineNames();
// Asks the name of a new line of the kind under the kind word's text; false on Cancel.
bool EnterLineName(CString& name, unsigned kindTextId, int kind, CWnd* parent);

}  // namespace marvek::compute
