// The name dialogs (duplicate, rename, paste conflict), the dependants' confirmation and the
// group choosers.

#include "csys/editor/program/ItemDialogs.h"

#include <algorithm>
#include <memory>
#include <string>

#include "csys/database/AppManager.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/RecordWrapper.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/sheets/DialogFonts.h"
#include "csys/editor/sheets/EditorTexts.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"

using namespace kartdb_editor;

namespace {



}  // namespace

// ---- the name dialogs ----

CCopyItemDialog::CCopyItemDialog(CKARTDBRecord* record, CKARTDBRecordArray* namesArray_, CKARTDBDoc2* document_,
                                 CWnd* parent)
    : CDialog(kNameDialog, parent), document(document_), source(record), namesArray(namesArray_) {
  m_nIDHelp = kDuplicateCommand;
  if (record) {
    fromName = record->GetDisplayName();
    fromExportName = record->GetExportName();
  }
}

BOOL CCopyItemDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  CKARTDBAppManager& settings = GetAppManager();
  dialogFont_ = FontOfFace(settings.GetDefaultFontName());
  if (dialogFont_) SetFontOnChildren(m_hWnd, *dialogFont_);
  exportNameFont_ = FontOfFace(settings.GetAsciiFontName());
  if (exportNameFont_)
    for (int id : {kFromExportName, kToExportName})
      if (CWnd* control = GetDlgItem(id)) control->SetFont(exportNameFont_.get());
  return result;
}

void CCopyItemDialog::DoDataExchange(CDataExchange* dx) {
  if (!exportNameEdit_.m_hWnd) exportNameEdit_.SubclassDlgItem(kToExportName, this);
  DDX_UnicodeEditControl(dx, kToName, nameEdit_, &exportNameEdit_);
  DDX_WideText(dx, kFromName, fromName);
  DDX_Name(dx, kToName, toName);
  DDX_NarrowText(dx, kFromExportName, fromExportName);
  DDX_ExportName(dx, kToExportName, toExportName);
}

void CCopyItemDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int empty = toName.IsEmpty() ? kToName : toExportName.IsEmpty() ? kToExportName : 0;
  if (empty) {
    ShowText(kTextNameEmpty);
    GotoDlgCtrl(GetDlgItem(empty));
    return;
  }
  if (!ValidateNames()) return;
  ApplyNames();
  EndDialog(IDOK);
}

int CCopyItemDialog::CheckNamesFree(const CKARTDBRecord* except) {
  if (!namesArray) return 1;
  const TakenName found = FindTakenName(*namesArray, except, toName, toExportName);
  const int taken = found == TakenName::kName ? kToName : found == TakenName::kExportName ? kToExportName : 0;
  if (!taken) return 1;
  ShowText(kTextNameTaken);
  GotoDlgCtrl(GetDlgItem(taken));
  return 0;
}

int CCopyItemDialog::ValidateNames() { return CheckNamesFree(nullptr); }

void CCopyItemDialog::ApplyNames() {
  if (!source) return;
  copy = source->MakeCopy();
  copy->SetNames(toName, toExportName);
  if (namesArray) namesArray->Add(copy);
  if (!document) return;
  if (auto* datums = dynamic_cast<CKARTDBDatumGroupRecord*>(copy)) {
    for (int i = 0; i < datums->members.GetCount(); ++i)
      document->AddRecord(datums->members[i]->record, datums->members[i]);
  } else if (auto* group = dynamic_cast<CKARTDBZoneGroupRecord*>(copy)) {
    document->AddRecord(group->record, group);
    for (int i = 0; i < group->zones.GetCount(); ++i) {
      auto* zone = static_cast<CKARTDBZoneRecord*>(group->zones[i]);
      zone->SetOwnerGroup(group);
      document->AddRecord(zone->record, zone);
    }
  } else {
    document->AddRecord(copy->record, copy);
  }
  document->SetModifiedFlag(true);
}

CRenameItemDialog::CRenameItemDialog(CKARTDBRecord* record, CKARTDBRecordArray* namesArray_, CKARTDBDoc2* document_,
                                     CWnd* parent)
    : CCopyItemDialog(record, namesArray_, document_, parent) {
  m_nIDHelp = kRenameCommand;
  toName = fromName;
  toExportName = fromExportName;
}

BOOL CRenameItemDialog::OnInitDialog() {
  const BOOL result = CCopyItemDialog::OnInitDialog();
  CString title;
  title.LoadString(kTextRename);
  SetWindowText(title.GetString());
  return result;
}

int CRenameItemDialog::ValidateNames() { return CheckNamesFree(source); }

void CRenameItemDialog::ApplyNames() {
  // A datum group gives the names to each of its methods (SetNames does so).
  if (source) source->SetNames(toName, toExportName);
  if (document) document->SetModifiedFlag(true);
}

CPasteNameConflictDialog::CPasteNameConflictDialog(CKARTDBRecord* pastedRecord, CKARTDBRecord* existingRecord,
                                                   CKARTDBRecordArray* namesArray_, CKARTDBDoc2* document_,
                                                   CWnd* parent)
    : CRenameItemDialog(pastedRecord, namesArray_, document_, parent), existing(existingRecord) {
  if (pastedRecord && existingRecord) {
    if (pastedRecord->GetDisplayName() == existingRecord->GetDisplayName()) toName = tWString();
    if (pastedRecord->GetExportName() == existingRecord->GetExportName()) toExportName = tString();
  }
}

BOOL CPasteNameConflictDialog::OnInitDialog() {
  const BOOL result = CRenameItemDialog::OnInitDialog();
  CString format, title;
  format.LoadString(kTextNameConflict);
  const tKartlibDatabaseRecord* kindOf = existing ? existing->record : nullptr;
  if (auto* group = dynamic_cast<CKARTDBDatumGroupRecord*>(existing))
    kindOf = group->members.GetCount() ? group->members[0]->record : nullptr;
  CString kind = GetRecordKindName(kindOf);
  if (existing && kind.IsEmpty() && (existing->kindCode >> 28) == 0x3) kind.LoadString(244);
  title = format;
  title.Replace(u"%1", kind.GetString());
  SetWindowText(title.GetString());
  SetForegroundWindow(m_hWnd);
  if (!toName.IsEmpty() && toExportName.IsEmpty()) {
    GotoDlgCtrl(GetDlgItem(kToExportName));
    return FALSE;
  }
  return result;
}

// ---- dependants ----

CDependantRecords::CDependantRecords(CKARTDBDoc2* document, std::vector<Pair> pairs, unsigned titleId,
                                     unsigned messageId, UINT helpContext, CWnd* parent)
    : CDialog(kDependantsDialog, parent),
      document_(document),
      pairs_(std::move(pairs)),
      titleId_(titleId),
      messageId_(messageId) {
  if (helpContext) m_nIDHelp = helpContext;
}

CString CDependantRecords::Describe(const tKartlibDatabaseRecord* record) const {
  CString text = GetRecordKindName(record);
  if (!record) return text;
  CString description(record->name.GetString());
  if (record->GetFamily() == RecordFamily::kDatum) {
    if (CKARTDBRecord* wrapper = document_ ? document_->WrapperOf(record) : nullptr)
      description += CString(u" (") + CString(wrapper->GetDisplayName().GetString()) + u")";
  } else if (record->GetFamily() == RecordFamily::kZone) {
    if (const RecordReference* group = record->GetReference(RecordRole::kZoneGroup); group && group->record)
      description += CString(u" (") + CString(group->record->name.GetString()) + u")";
  }
  return text + u" " + description;
}

BOOL CDependantRecords::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  CString text;
  if (titleId_ && text.LoadString(titleId_)) SetWindowText(text.GetString());
  if (messageId_ && text.LoadString(messageId_)) SetDlgItemText(kDependantsMessage, text.GetString());
  CString dependsOn;
  dependsOn.LoadString(kTextDependsOn);
  for (const Pair& pair : pairs_) {
    CString line = Describe(pair.record);
    const int list = pair.dependsOn ? kDependentRecords : kSelectedRecords;
    if (pair.dependsOn) line += CString(u"  ") + dependsOn + Describe(pair.dependsOn);
    ::SendMessage(::GetDlgItem(m_hWnd, list), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
  }
  return result;
}

// ---- group choosers ----

CSelectZoneGroup::CSelectZoneGroup(CKARTDBDoc2* document, CWnd* parent)
    : CDialog(kZoneGroupDialog, parent), document_(document) {}

BOOL CSelectZoneGroup::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  CKARTDBRecordArray groups(true);
  if (document_) document_->CollectZoneGroups(groups, true, false);
  for (int i = 0; i < groups.GetCount(); ++i)
    ::SendMessage(::GetDlgItem(m_hWnd, kZoneGroupList), LB_ADDSTRING, 0,
                  reinterpret_cast<LPARAM>(groups[i]->GetDisplayName().GetString()));
  return result;
}

void CSelectZoneGroup::OnOK() {
  HWND list = ::GetDlgItem(m_hWnd, kZoneGroupList);
  const int selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
  if (selected < 0) {
    ShowText(kTextChooseZoneGroup);
    GotoDlgCtrl(CWnd::FromHandle(list));
    return;
  }
  groupName = ListRowText(list, selected);
  EndDialog(IDOK);
}

CSelectDatumGroup::CSelectDatumGroup(CKARTDBDoc2* document, int32_t methodCode, CWnd* parent)
    : CDialog(kDatumGroupDialog, parent), document_(document), methodCode_(methodCode) {}

void CSelectDatumGroup::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kCreateNewGroup, createNew); }

BOOL CSelectDatumGroup::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (!document_) return result;
  for (int i = 0; i < document_->datumGroupWrappers.GetCount(); ++i)
    static_cast<CKARTDBDatumGroupRecord*>(document_->datumGroupWrappers[i])->csibVersion = document_->csibVersion;
  CKARTDBRecordArray groups(true);
  document_->CollectRecords(document_->datumGroupWrappers, groups, false);
  for (int i = 0; i < groups.GetCount(); ++i)
    ::SendMessage(::GetDlgItem(m_hWnd, kDatumGroupList), LB_ADDSTRING, 0,
                  reinterpret_cast<LPARAM>(groups[i]->GetDisplayName().GetString()));
  return result;
}

BOOL CSelectDatumGroup::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCreateNewGroup && HIWORD(wParam) == BN_CLICKED) {
    UpdateData(TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kDatumGroupList), createNew ? FALSE : TRUE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CSelectDatumGroup::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (createNew) {
    groupName.Empty();
    EndDialog(IDOK);
    return;
  }
  HWND list = ::GetDlgItem(m_hWnd, kDatumGroupList);
  const int selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
  if (selected < 0) {
    ShowText(kTextChooseDatumGroup);
    GotoDlgCtrl(CWnd::FromHandle(list));
    return;
  }
  groupName = ListRowText(list, selected);
  for (int i = 0; document_ && i < document_->datumGroupWrappers.GetCount(); ++i) {
    auto* group = static_cast<CKARTDBDatumGroupRecord*>(document_->datumGroupWrappers[i]);
    if (CString(group->GetDisplayName().GetString()) != groupName) continue;
    if (group->FindMember(methodCode_)) {
      ShowText(kTextMethodInGroup);
      GotoDlgCtrl(CWnd::FromHandle(list));
      return;
    }
  }
  EndDialog(IDOK);
}

// ---- the site's datum ----

CSiteDatumDialog::CSiteDatumDialog(CKARTDBDoc2* document, const CString& siteName, CWnd* parent)
    : CDialog(kLayout, parent), document_(document), siteName_(siteName) {}

BOOL CSiteDatumDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  SetDlgItemText(kSiteName, siteName_.GetString());
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  CKARTDBRecordArray groups(true);
  if (document_) {
    for (int i = 0; i < document_->datumGroupWrappers.GetCount(); ++i)
      static_cast<CKARTDBDatumGroupRecord*>(document_->datumGroupWrappers[i])->csibVersion = document_->csibVersion;
    document_->CollectRecords(document_->datumGroupWrappers, groups, false);
  }
  if (groups.GetCount() == 0) {
    SetForegroundWindow(m_hWnd);
    ShowText(kTextNoDatums, MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // The groups stay alive in the document's array; the list keeps their addresses.
  for (int i = 0; i < groups.GetCount(); ++i) {
    const int row = static_cast<int>(::SendMessage(datums, LB_ADDSTRING, 0,
                                                   reinterpret_cast<LPARAM>(groups[i]->GetDisplayName().GetString())));
    ::SendMessage(datums, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(groups[i]));
  }
  ::SendMessage(datums, LB_SETCURSEL, 0, 0);
  FillMethods();
  tooltip_.Create(this, TTS_ALWAYSTIP);
  tooltip_.AddTool(GetDlgItem(kViewMethod), 303u);
  return result;
}

BOOL CSiteDatumDialog::PreTranslateMessage(MSG* msg) {
  tooltip_.RelayEvent(msg);
  return CDialog::PreTranslateMessage(msg);
}

void CSiteDatumDialog::FillMethods() {
  HWND datums = ::GetDlgItem(m_hWnd, kDatums);
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  ::SendMessage(methods, LB_RESETCONTENT, 0, 0);
  const int row = static_cast<int>(::SendMessage(datums, LB_GETCURSEL, 0, 0));
  auto* group = row < 0 ? nullptr
                        : reinterpret_cast<CKARTDBDatumGroupRecord*>(::SendMessage(datums, LB_GETITEMDATA, row, 0));
  for (int i = 0; group && i < group->members.GetCount(); ++i) {
    const int at = static_cast<int>(::SendMessage(
        methods, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(group->members[i]->GetDisplayName().GetString())));
    ::SendMessage(methods, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(group->members[i]));
  }
  if (group && group->members.GetCount()) ::SendMessage(methods, LB_SETCURSEL, 0, 0);
  ChooseMethod();
}

void CSiteDatumDialog::ChooseMethod() {
  HWND methods = ::GetDlgItem(m_hWnd, kMethods);
  const int row = static_cast<int>(::SendMessage(methods, LB_GETCURSEL, 0, 0));
  chosen = row < 0 ? nullptr : reinterpret_cast<CKARTDBRecord*>(::SendMessage(methods, LB_GETITEMDATA, row, 0));
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), chosen ? TRUE : FALSE);
}

void CSiteDatumDialog::ViewMethod() {
  if (::SendMessage(::GetDlgItem(m_hWnd, kDatums), LB_GETCURSEL, 0, 0) < 0) return ShowText(kTextNoGroup);
  if (!chosen) return ShowText(kTextNoMethod);
  if (document_) document_->EditRecord(chosen, true);
  SetFocus();
}

BOOL CSiteDatumDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kDatums && code == LBN_SELCHANGE) {
    FillMethods();
    return TRUE;
  }
  if (id == kMethods && code == LBN_SELCHANGE) {
    ChooseMethod();
    return TRUE;
  }
  if (id == kViewMethod && code == BN_CLICKED) {
    ViewMethod();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
