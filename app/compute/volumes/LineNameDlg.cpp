/*
 * Asks for the name of a new line and remembers the confirmed one by kind for as long as the
 * program runs. The constructor starts from the proposed name or else the remembered one, made
 * unique through the document. OnOK stores what the data exchange accepted, so the next dialog of
 * that kind starts from it.
 */
#include "app/compute/volumes/LineNameDlg.h"

#include "app/foundation/util/AppBasics.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/dialogs/TextViewers.h"

namespace marvek::compute {
namespace {

enum : unsigned { kTextTitle = 5016, kTextLabel = 5018, kTextAlternativeKind = 5151 };

CString FormatWith(unsigned id, const CString& word) {
  CString text;
  text.Format(LoadResString(id).GetString(), word.GetString());
  return text;
}

CString UniqueName(const CString& name) {
  CFSDocument* document = GetDocument();
  return document && !name.IsEmpty() ? document->UniqueLineName(name) : name;
}

}  // namespace

// The names are function statics, so the pointer stays valid and writing through it changes the
// next proposal. Kind 1 has two slots, 0 for the alternative word and 1 otherwise; kinds 2 to 4
// ignore the flag.
CString* LastLineName(int kind, bool alternativeKind) {
  static CString names[5];
  switch (kind) {
    case 1: return &names[alternativeKind ? 0 : 1];
    case 2: return &names[2];
    case 3: return &names[3];
    case 4: return &names[4];
    default: return nullptr;
  }
}

void ResetLastLineNames() {
  for (int kind = 1; kind <= 4; ++kind) {
    LastLineName(kind, false)->Empty();
    LastLineName(kind, true)->Empty();
  }
}

CFSEnterLineNameDlg::CFSEnterLineNameDlg(const CString& kindWord, int kind, const CString& proposed, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_label(FormatWith(kTextLabel, kindWord)),
      m_kind(kind),
      m_alternativeKind(kindWord.CompareNoCase(LoadResString(kTextAlternativeKind)) == 0) {
  m_caption = FormatWith(kTextTitle, kindWord);
  if (!proposed.IsEmpty()) {
    m_name = UniqueName(proposed);
  } else if (const CString* last = LastLineName(kind, m_alternativeKind)) {
    m_name = UniqueName(*last);
  }
}

void CFSEnterLineNameDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_combo.GetSafeHwnd()) m_combo.SubclassDlgItem(kNameCombo, this);
  DDX_NewLineName(dx, m_name);
  DDX_StringText(dx, kLabel, m_label);
}

void CFSEnterLineNameDlg::OnOK() {
  // A refused entry returns before the store, so the remembered name changes only with an accepted
  // one.
  if (!UpdateData(TRUE)) return;
  if (CString* last = LastLineName(m_kind, m_alternativeKind)) *last = m_name;
  CFSDialog::OnOK();
}

bool EnterLineName(CString& name, unsigned kindTextId, int kind, CWnd* parent) {
  CFSEnterLineNameDlg dialog(LoadResString(kindTextId), kind, CString(), parent);
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.m_name;
  return true;
}

}  // namespace marvek::compute
