#include "app/ui/controls/CodeCombos.h"

#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kPointCodeId = 1004;
constexpr int kLineNameId = 1103;
constexpr int kCodeLimit = 16;
constexpr UINT kLineNameEmpty = 5278;
constexpr UINT kLineNameInvalid = 5025;
constexpr UINT kLineNameUsed = 5279;

void FillWithCodes(CComboBox& combo) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  const CStringArray& codes = document->GetCodeList();
  for (INT_PTR i = 0; i < codes.GetSize(); ++i) combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(codes[i].GetString()));
}

// Appends `code` to the site's list when no code there equals it in any case.
void LearnCode(const CString& code) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  CStringArray& codes = document->GetCodeList();
  for (INT_PTR i = 0; i < codes.GetSize(); ++i)
    if (codes[i].CompareNoCase(code) == 0) return;
  codes.Add(code);
  document->SetCodeListModified(true);
}

}  // namespace

void CFSPointCodeCombo::PreSubclassWindow() {
  CBaseComboBox::PreSubclassWindow();
  FillWithCodes(*this);
}

void CFSLineNameCombo::PreSubclassWindow() {
  CBaseComboBox::PreSubclassWindow();
  FillWithCodes(*this);
}

void DDX_PointCode(CDataExchange* pDX, CString& code) {
  DDX_StringText(pDX, kPointCodeId, code);
  DDV_MaxLength(pDX, kCodeLimit, code);
  if (!pDX->m_bSaveAndValidate) return;
  code.Trim();
  LearnCode(code);
}

void DDX_NewLineName(CDataExchange* pDX, CString& name) {
  DDX_StringText(pDX, kLineNameId, name);
  if (!pDX->m_bSaveAndValidate) return;
  name.Trim();
  if (name.IsEmpty()) FailFieldId(kLineNameEmpty, pDX);
  if (!IsValidPointName(name, true)) FailFieldId(kLineNameInvalid, pDX);
  CFSDocument* document = GetDocument();
  if (document && document->FindLine(kLinesAll, name)) {
    const CString free = NextLineName(*document, name);
    ::SetWindowText(::GetDlgItem(pDX->m_pDlgWnd->GetSafeHwnd(), kLineNameId), free);
    CString message;
    message.Format(kLineNameUsed, free);
    FailField(message, pDX);
  }
  AddLineNameCode(name);
}

void AddLineNameCode(const CString& name) {
  const CString code = StripTrailingDigits(name);
  if (code.IsEmpty()) return;  // a name of digits only carries no code
  LearnCode(code);
}
