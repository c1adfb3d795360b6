/*
 * Checks names typed for sites, work orders and designs, and keeps the page or dialog open until
 * one passes. The exchange reads the name into m_name; the helpers and the sitenames checks then
 * answer 0 or a text number, which Refuse shows. Wizard pages run the checks in SaveData, the
 * plain dialogs in OnOK or in the exchange itself. The lists of taken names and the folder paths
 * come from the data-folder functions, the data-root chooser and the map preview from
 * SiteDialogServices.
 */
#include "app/dialogs/NameEntry.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/util/AppBasics.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/Collections.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kNameEdit = 1000;       // site name
constexpr int kOrderNameEdit = 2461;  // work-order name
constexpr int kDesignNameEdit = 1103;
constexpr int kSiteLabel = 1000;
constexpr int kPromptText = 1007;
constexpr int kPreviewButton = 1123;
constexpr int kCardTitle = 6411;
constexpr int kCardPrompt = 6412;

marvek::SiteDialogServices& Services() { return marvek::SiteDialogServicesInUse(); }

// Ignores case because names that differ only in case mean the same folder on Windows.
bool Contains(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(name) == 0) return true;
  }
  return false;
}

// 0, or the text of the first check that refuses a name among `taken`.
int CheckTaken(const CString& name, const CStringArray& taken, int takenText) {
  if (name.IsEmpty()) return sitenames::kEmpty;
  return Contains(taken, name) ? takenText : 0;
}

// Shows a refusal: the path-length text without an icon, the others with the error icon.
void Refuse(int textId) { ShowMessageById(textId, textId == sitenames::kPathTooLong ? MB_OK : MB_ICONERROR); }

// EnsureDataRoot asks this before and again after the chooser, so a choice that leaves no existing
// root folder still counts as a failure.
bool DataRootExists() { return FolderExists(marvek::DocumentServicesInUse().GetDataRootFolder()); }

// The data root is there, or the operator has just chosen one.
bool EnsureDataRoot(CWnd* parent) { return DataRootExists() || (Services().ChooseDataRootFolder(parent) && DataRootExists()); }

// Called from the dialogs' exchanges, which run for loading as well as saving. The handle test
// attaches the edit on the first pass only.
void BindEdit(CFSAlphaEdit& edit, int id, CWnd* dialog) {
  if (!edit.GetSafeHwnd()) edit.SubclassDlgItem(static_cast<UINT>(id), dialog);
}

// The work-order checks of a site after the name was read: taken, path length, file name.
int CheckWorkOrderName(const CString& site, const CString& name) {
  CStringArray workOrders;
  ListWorkOrders(site, workOrders);
  if (const int refusal = CheckTaken(name, workOrders, sitenames::kWorkOrderTaken)) return refusal;
  if (const int refusal = sitenames::CheckWorkOrderPathLength(site, name)) return refusal;
  return sitenames::CheckCreatable(name, GetWorkOrderFolder(site, name));
}

}  // namespace

// ---- checks -----------------------------------------------------------------------------------------

namespace sitenames {

// The name is tested first, so no file is tried under an invalid one. Both failures give the same
// text number.
int CheckCreatable(const CString& name, const CString& folder) {
  return IsValidFileName(name) && CanCreateFileName(folder) ? 0 : kNotAFileName;
}

int CheckWorkOrderPathLength(const CString& site, const CString& name) {
  // The longest of the work order's own files: its drawing of the measured data.
  const CString measure = GetWorkOrderFolder(site, name) + u"Output/" + name + u"-Measure.dxf";
  // A folder path of 230 characters and a name of 10 give 230 + 7 + 10 + 12 = 259, which passes.
  // The name is part of the folder path too, so one more letter adds two characters and is
  // refused.
  return measure.GetLength() < kMaxPathLength ? 0 : kPathTooLong;
}

// Creates a real file, which also finds out a write-protected card or one that has been removed.
// The probe name is appended directly, so the folder must end with a separator.
bool IsCardWritable(const CString& cardFolder) {
  const auto probe = marvek::NativePath(cardFolder + u"~locktest.tmp");
  marvek::File file;
  if (!file.Open(probe, marvek::File::kReadWrite | marvek::File::kCreate)) return false;
  // Closed before the delete, since Windows may refuse to delete a file that is still open.
  file.Close();
  marvek::CurrentFileOps().Unlink(probe.string());
  return true;
}

}  // namespace sitenames

// ---- CFSNewProjectNameDlg ---------------------------------------------------------------------------

CFSNewProjectNameDlg::CFSNewProjectNameDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSNewProjectNameDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  BindEdit(m_edit, kNameEdit, this);
  DDX_TrimmedText(dx, kNameEdit, m_name);
}

bool CFSNewProjectNameDlg::SaveData() {
  // Comes first because the checks below rely on m_name holding what was typed.
  if (!CFSDialog::SaveData()) return false;
  CStringArray sites;
  ListSites(sites);
  int refusal = CheckTaken(m_name, sites, sitenames::kSiteTaken);
  if (!refusal) {
    if (!EnsureDataRoot(this)) return false;  // the chooser was cancelled: the page stays
    // Needs the data root in place: the site's folder lies below it, and a file cannot be created
    // under a missing folder.
    refusal = sitenames::CheckCreatable(m_name, GetSiteFolder(m_name));
  }
  if (refusal) {
    Refuse(refusal);
    return false;
  }
  return true;
}

// ---- CFSNewWorkOrderDlg -----------------------------------------------------------------------------

CFSNewWorkOrderDlg::CFSNewWorkOrderDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

// Works before and after the window exists. Without a window only the member is set, and the
// exchange or LoadData fills the label later.
void CFSNewWorkOrderDlg::SetSite(const CString& site) {
  m_site = site;
  if (GetSafeHwnd()) SetDlgItemText(kSiteLabel, m_site);
}

void CFSNewWorkOrderDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  BindEdit(m_edit, kOrderNameEdit, this);
  DDX_TrimmedText(dx, kOrderNameEdit, m_name);
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kSiteLabel, m_site);
}

bool CFSNewWorkOrderDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  // m_site is public and can be set without SetSite, so the label is written again at each load.
  SetDlgItemText(kSiteLabel, m_site);
  return true;
}

bool CFSNewWorkOrderDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;  // the toolkit's own validation first
  if (m_name.IsEmpty()) {
    Refuse(sitenames::kEmpty);
    return false;
  }
  // Comes before the listing, so that the name is compared with the work orders under the root now
  // in use.
  if (!EnsureDataRoot(this)) return false;  // the chooser was cancelled: the page stays
  CStringArray workOrders;
  ListWorkOrders(m_site, workOrders);
  if (Contains(workOrders, m_name)) {
    Refuse(sitenames::kWorkOrderTaken);
    return false;
  }
  // The site's base folders, wanted whatever the name turns out to be.
  for (const CString& folder : {GetSiteFolder(m_site), GetWorkOrdersFolder(m_site), GetDesignsFolder(m_site)}) {
    // CheckCreatable below tries a place inside the work-orders folder; if that were missing, a
    // good name would be refused. The folders remain even when a later check refuses the name.
    if (!FolderExists(folder)) CreateFolderTree(folder);
  }
  int refusal = sitenames::CheckWorkOrderPathLength(m_site, m_name);
  if (!refusal) refusal = sitenames::CheckCreatable(m_name, GetWorkOrderFolder(m_site, m_name));
  if (refusal) {
    Refuse(refusal);
    return false;
  }
  return true;
}

// ---- CFSNewRecordLogFileDlg -------------------------------------------------------------------------

CFSNewRecordLogFileDlg::CFSNewRecordLogFileDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSNewRecordLogFileDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  BindEdit(m_edit, kOrderNameEdit, this);
  DDX_TrimmedText(dx, kOrderNameEdit, m_name);
  // The checks belong to saving only. When the dialog is being filled, an empty name is normal and
  // must not bring up a message.
  if (!dx->m_bSaveAndValidate) return;
  const CFSDocument* document = GetDocument();
  const CString site = document ? document->GetSiteName() : CString();
  const int refusal = m_name.IsEmpty() ? sitenames::kEmpty : CheckWorkOrderName(site, m_name);
  if (!refusal) return;
  Refuse(refusal);
  // Fail ends the exchange, so the message has to be shown before it. UpdateData then reports
  // failure and OK does not close the dialog.
  dx->Fail();
}

// ---- CFSCreateDesignDlg -----------------------------------------------------------------------------

CFSCreateDesignDlg::CFSCreateDesignDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSCreateDesignDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  BindEdit(m_edit, kDesignNameEdit, this);
  DDX_TrimmedText(dx, kDesignNameEdit, m_name);
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kSiteLabel, m_site);
}

bool CFSCreateDesignDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  CStringArray designs;
  ListDesigns(m_site, designs);
  // This covers the empty name as well, so CheckCreatable is never asked about one.
  int refusal = CheckTaken(m_name, designs, sitenames::kDesignTaken);
  if (!refusal) refusal = sitenames::CheckCreatable(m_name, GetDesignFolder(m_site, m_name));
  if (refusal) {
    Refuse(refusal);
    return false;
  }
  return true;
}

// ---- CFSNewDesignDlg and CFSNewDesignOnCardDlg ------------------------------------------------------

CFSNewDesignDlg::CFSNewDesignDlg(UINT templateId, CWnd* parent) : CFSDialog(templateId, parent) {}

void CFSNewDesignDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  BindEdit(m_edit, kDesignNameEdit, this);
  DDX_TrimmedText(dx, kDesignNameEdit, m_name);
  // An empty prompt leaves the layout's own text standing.
  if (!dx->m_bSaveAndValidate && !m_prompt.IsEmpty()) SetDlgItemText(kPromptText, m_prompt);
}

BOOL CFSNewDesignDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (!m_showPreview) {
    // The caller chooses the layout, and it may have no preview button, hence the test for a null
    // handle.
    if (HWND button = ::GetDlgItem(m_hWnd, kPreviewButton)) ::ShowWindow(button, SW_HIDE);
  }
  return TRUE;
}

BOOL CFSNewDesignDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kPreviewButton && HIWORD(wParam) == BN_CLICKED) {
    ShowPreview();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// Clears the target point on both sides of the preview, so that neither an earlier point nor one
// set there carries over. The view flag is meant for the preview alone: ShowNewDesignPreview must
// return only once it is closed, or the flag would drop while it is showing.
void CFSNewDesignDlg::ShowPreview() {
  Services().ClearMapTargetPoint();
  Services().SetComputeViewFlag(true);
  Services().ShowNewDesignPreview(this, m_surfaceFile, m_drawingFile);
  Services().ClearMapTargetPoint();
  Services().SetComputeViewFlag(false);
}

int CFSNewDesignDlg::CheckName(const CString& name) {
  // A site given by the caller wins over the document's. With neither, the site stays empty and
  // the checks run with that.
  CString site = m_site;
  if (site.IsEmpty()) {
    if (const CFSDocument* document = GetDocument()) site = document->GetSiteName();
  }
  CStringArray designs;
  ListDesigns(site, designs);
  if (Contains(designs, name)) return sitenames::kDesignTaken;
  return sitenames::CheckCreatable(name, GetDesignFolder(site, name));
}

void CFSNewDesignDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    // An allowed empty name closes the dialog with OK and skips CheckName, so a caller that sets
    // m_allowEmpty must expect an empty m_name.
    if (m_allowEmpty) {
      CFSDialog::OnOK();
      return;
    }
    Refuse(sitenames::kEmpty);
    if (m_edit.GetSafeHwnd()) m_edit.SetFocus();
    return;
  }
  // CheckName is virtual: the card dialog puts its own checks here, while the rule for empty names
  // stays common to both.
  if (const int refusal = CheckName(m_name)) {
    Refuse(refusal);
    return;
  }
  CFSDialog::OnOK();
}

CFSNewDesignOnCardDlg::CFSNewDesignOnCardDlg(UINT templateId, CWnd* parent) : CFSNewDesignDlg(templateId, parent) {
  // Set in the constructor, so a caller can still replace it before the dialog opens.
  m_prompt = LoadResString(kCardPrompt);
}

BOOL CFSNewDesignOnCardDlg::OnInitDialog() {
  m_caption = LoadResString(kCardTitle);
  return CFSNewDesignDlg::OnInitDialog();
}

int CFSNewDesignOnCardDlg::CheckName(const CString& name) {
  // Without this test a write-protected card would be reported as kNotAFileName, since no file can
  // be created there, and the operator would go on changing a good name.
  if (!sitenames::IsCardWritable(m_cardFolder)) return sitenames::kCardNotWritable;
  return sitenames::CheckCreatable(name, m_cardFolder + name);
}
