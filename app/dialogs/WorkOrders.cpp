#include "app/dialogs/WorkOrders.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/files/IniFile.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

namespace {

constexpr char16_t kDesignData[] = u"DesignData";
constexpr char16_t kFoldersSet[] = u"DesignFoldersSet";
constexpr char16_t kTopGrade[] = u"TopGradeFolder";
constexpr char16_t kSubGrade[] = u"SubGradeFolder";
constexpr char16_t kTracking[] = u"Tracking";
constexpr char16_t kClosedState[] = u"ClosedState";
constexpr char16_t kSettingsFile[] = u"WorkOrder.ini";

constexpr UINT kMsgWorkOrderOpened = 0x800E;

// Texts.
constexpr int kInfoText = 5792;
constexpr int kNoDesign = 5206;
constexpr int kInstructionsOkKey = 5035;
constexpr int kClosedWarning = 5482;
constexpr int kClosedTitle = 5484;
constexpr int kOfferLast = 6495;
constexpr int kOpeningLast = 6077;
constexpr int kBenchingQuestion = 7276;
constexpr int kBenchingQuestionEnd = 11;
constexpr int kBenchingTitle = 6641;
constexpr int kVerifyQuestion = 7277;

// The font of the info item: the shared font of face text 14008.
constexpr int kInfoFont = 2;
constexpr int kNoPrecisionCriteria = 5;

marvek::SiteDialogServices& Services() { return marvek::SiteDialogServicesInUse(); }

bool IsClosed(int state) { return state == 3 || state == 4; }

CString Formatted(int textId, const CString& argument) {
  CString text;
  text.Format(LoadResString(static_cast<unsigned>(textId)), argument.GetString());
  return text;
}

int AskYesNo(const CString& text, const CString& title = CString()) {
  marvek::MessageRequest request;
  request.text = text;
  request.title = title;
  request.type = MB_YESNO;
  return marvek::Services().ShowMessage(request);
}

// The document's own work order (same site and name, case ignored).
bool IsDocumentsWorkOrder(const CString& site, const CString& workOrder) {
  const CFSDocument* document = GetDocument();
  return document && !document->GetWorkOrderName().IsEmpty() && document->GetSiteName().CompareNoCase(site) == 0 &&
         document->GetWorkOrderName().CompareNoCase(workOrder) == 0;
}

// The WorkOrder.ini of a work order: the document's open one, or the file opened for the call.
// Reading another work order's file opens it read-only, so that a work order whose settings were
// never written gets no file from a question.
class WorkOrderIni {
 public:
  WorkOrderIni(const CString& site, const CString& workOrder, bool readOnly) {
    if (IsDocumentsWorkOrder(site, workOrder) && WorkOrderIniFile().IsOpen()) {
      m_ini = &WorkOrderIniFile();
    } else if (WorkOrderExists(site, workOrder) &&
               m_own.Open(readOnly, GetWorkOrderFolder(site, workOrder) + kSettingsFile)) {
      m_ini = &m_own;
    }
  }
  CIniFile* operator->() { return m_ini; }
  explicit operator bool() const { return m_ini != nullptr; }

 private:
  CIniFile m_own;
  CIniFile* m_ini = nullptr;
};

void ReportOpened(const CString& site, const CString& top, const CString& sub, const CString& workOrder) {
  marvek::sitedata::WorkOrderOpening opening;
  opening.workOrder = workOrder;
  opening.site = site;
  opening.design = top;
  opening.secondDesign = sub;
  opening.programVersion = Services().ProgramVersion();
  ReportWorkOrderOpened(opening);
  SetSetting(gAllSites.General.LastOpenSite, site);
  SetLastOpenWO(workOrder);
}

bool SiteChanged(const CString& site) {
  const CFSDocument* document = GetDocument();
  return !document || document->GetSiteName().IsEmpty() || document->GetSiteName().CompareNoCase(site) != 0;
}

}  // namespace

// ---- the work-order view -------------------------------------------------------------------------

CString CFSProjectInfoItem::Text() const {
  const CString none = LoadResString(kNoDesign);
  CString text;
  text.Format(LoadResString(kInfoText), m_site.GetString(), m_workOrder.GetString(),
              (m_topDesign.IsEmpty() ? none : m_topDesign).GetString(),
              (m_subDesign.IsEmpty() ? none : m_subDesign).GetString());
  return text;
}

void CFSProjectInfoItem::GetSize(SIZE* size) {
  size->cx = kWidth;
  size->cy = kHeight;
}

void CFSProjectInfoItem::Draw(CDC* dc) {
  CFont* before = dc->SelectObject(marvek::ui::AppFont(kInfoFont));
  const int bottom = m_rect.top + kHeight - 1;
  dc->MoveTo(m_rect.left, bottom);
  dc->LineTo(m_rect.left + kWidth, bottom);
  RECT box{m_rect.left + 5, m_rect.top + 2, m_rect.left + kWidth - 5, m_rect.top + kHeight - 2};
  const CString text = Text();
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text, &box, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  dc->SelectObject(before);
}

CFSProjectInfoBar::CFSProjectInfoBar() {
  m_height = CFSProjectInfoItem::kHeight;
  m_separator = FALSE;
  AddItem(&m_item, 0);
}

CFSViewWorkOrderDlg::CFSViewWorkOrderDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) { SetTitleBar(&m_infoBar); }

void SetWorkOrderViewKeys(CFSDialog& view, unsigned okTextId, bool hideCancel) {
  CKeyBar* bar = view.GetKeyBar();
  if (!bar) return;
  CKeyBar::SetOkKeyText(bar, LoadResString(okTextId), false);
  if (hideCancel) bar->HideCancelKey();
  bar->Layout();
  bar->Invalidate(TRUE);
}

BOOL CFSViewWorkOrderDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  SetWorkOrderViewKeys(*this, m_okTextId, m_hideCancel != 0);
  return result;
}

// ---- design folders ------------------------------------------------------------------------------

bool GetWorkOrderDesignFolders(const CString& site, const CString& workOrder, CString& top, CString& sub) {
  WorkOrderIni ini(site, workOrder, true);
  if (!ini || !ini->GetBool(kDesignData, kFoldersSet, false)) return false;
  top = ini->GetString(kDesignData, kTopGrade, CString());
  sub = ini->GetString(kDesignData, kSubGrade, CString());
  return true;
}

bool SetWorkOrderDesignFolders(const CString& site, const CString& workOrder, const CString& top, const CString& sub) {
  WorkOrderIni ini(site, workOrder, false);
  if (!ini) return false;
  bool written = ini->WriteIfChanged(kDesignData, kTopGrade, top);
  written = ini->WriteIfChanged(kDesignData, kSubGrade, sub) && written;
  return ini->WriteIfChanged(kDesignData, kFoldersSet, u"1") && written;
}

// ---- wizards -------------------------------------------------------------------------------------

CFSOpenWorkOrderWizard::CFSOpenWorkOrderWizard() {
  AddPage(&m_workOrderPage);
  AddPage(&m_designPage);
  if (const CFSDocument* document = GetDocument()) {
    m_workOrderPage.m_site = document->GetSiteName();
    m_workOrderPage.m_workOrder = document->GetWorkOrderName();
    m_designPage.m_site = document->GetSiteName();
    m_designPage.m_topDesign = document->GetDesignName();
    m_designPage.m_subDesign = document->GetSecondDesignName();
  }
}

void CFSOpenWorkOrderWizard::OnPageChanged(CFSDialog* oldPage, CFSDialog* newPage) {
  CFSWizard::OnPageChanged(oldPage, newPage);
  m_designPage.SetDesignPageSite(m_workOrderPage.m_site);
  if (oldPage != &m_workOrderPage) return;
  CString top, sub;
  if (!GetWorkOrderDesignFolders(m_workOrderPage.m_site, m_workOrderPage.m_workOrder, top, sub)) return;
  m_designPage.m_topDesign = top;
  m_designPage.m_subDesign = sub;
  m_designsRecorded = true;
  PostMessage(WM_COMMAND, IDOK, 0);  // the recorded designs stand: the design page is skipped
}

CFSNewWorkOrderWizard::CFSNewWorkOrderWizard() {
  AddPage(&m_sitePage);
  AddPage(&m_namePage);
  AddPage(&m_designPage);
  m_sitePage.m_hideNewSite = 0;
}

void CFSNewWorkOrderWizard::OnPageChanged(CFSDialog* oldPage, CFSDialog* newPage) {
  CFSWizard::OnPageChanged(oldPage, newPage);
  if (oldPage == &m_sitePage) m_site = m_sitePage.m_site;
  m_namePage.SetSite(m_site);
  m_designPage.SetDesignPageSite(m_site);
}

// ---- operations ----------------------------------------------------------------------------------

bool OpenWorkOrder(const CString& site, const CString& top, const CString& sub, const CString& workOrder,
                   bool hideCancel, bool& cancelled, bool keepDesignFolders) {
  cancelled = false;
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CStringArray workOrders;
  ListWorkOrders(site, workOrders);
  bool onlyWorkOrderIsNew = false;
  if (workOrders.GetSize() == 1 && top.IsEmpty())
    onlyWorkOrderIsNew = !FileExists(GetWorkOrderFolder(site, workOrders[0]) + kSettingsFile);
  const bool siteChanged = SiteChanged(site);

  if (!document->OpenSite(site, top, sub, workOrder, false)) return false;
  if (!keepDesignFolders) SetWorkOrderDesignFolders(site, workOrder, top, sub);

  if (Services().UserMode() == 2 && !(onlyWorkOrderIsNew && !document->HasControlPoints())) {
    const marvek::WorkOrderView view{
        .site = site, .workOrder = workOrder, .topDesign = top, .subDesign = sub, .hideCancel = hideCancel};
    if (!Services().RunWorkOrderView(view)) {
      document->DeleteContents();
      cancelled = true;
      return false;
    }
  }
  if (!document->GetNotesText().IsEmpty()) {
    CFSViewWOInstructionsDlg instructions;
    if (CKeyBar* bar = instructions.GetKeyBar()) {
      bar->HideCancelKey();
      CKeyBar::SetOkKeyText(bar, LoadResString(kInstructionsOkKey), false);
    }
    instructions.DoModal();
  }
  ReportOpened(site, top, sub, workOrder);
  if (IsClosed(gWorkOrder.Tracking.ClosedState)) {
    marvek::MessageRequest request;
    request.text = Formatted(kClosedWarning, workOrder);
    request.title = LoadResString(kClosedTitle);
    request.type = MB_OK;
    marvek::Services().ShowMessage(request);
  }
  marvek::sitedata::StationSetupReport setup;
  if (Services().GetOrientedStation(setup)) ReportStationSetup(setup);
  if (!CheckSiteAfterOpen(siteChanged)) return false;
  PostToMainWindow(kMsgWorkOrderOpened, 0, 0);
  return true;
}

bool RunOpenWorkOrderWizard() {
  CFSOpenWorkOrderWizard wizard;
  if (wizard.DoModal() != IDOK) return false;
  bool cancelled = false;
  const bool opened = OpenWorkOrder(wizard.m_workOrderPage.m_site, wizard.m_designPage.m_topDesign,
                                    wizard.m_designPage.m_subDesign, wizard.m_workOrderPage.m_workOrder, false,
                                    cancelled, false);
  if (!opened && cancelled) return RunOpenWorkOrderWizard();
  return opened;
}

bool RunNewWorkOrderWizard() {
  CFSNewWorkOrderWizard wizard;
  if (const CFSDocument* document = GetDocument()) wizard.m_sitePage.m_site = document->GetSiteName();
  if (wizard.DoModal() != IDOK) return false;
  CFSDocument* document = GetDocument();
  if (!document || !document->CreateWorkOrderFolder(wizard.m_site, wizard.m_namePage.m_name)) return false;
  bool cancelled = false;
  return OpenWorkOrder(wizard.m_site, wizard.m_designPage.m_topDesign, wizard.m_designPage.m_subDesign,
                       wizard.m_namePage.m_name, true, cancelled, false);
}

bool CloseWorkOrder() {
  CFSDocument* document = GetDocument();
  if (!document || document->GetWorkOrderName().IsEmpty()) return true;
  marvek::DocumentServices& services = marvek::DocumentServicesInUse();
  if (services.IsGpsSimulationRunning()) services.StopPositionService();
  document->CloseWorkOrder();
  return true;
}

void OfferLastWorkOrder() {
  const CString site = gAllSites.General.LastOpenSite;
  const CString workOrder = gAllSites.General.LastOpenWO;
  if (site.IsEmpty() || workOrder.IsEmpty()) return;
  SetLastOpenWO(CString());  // a reopening that fails is not offered again
  if (!WorkOrderExists(site, workOrder)) return;
  {
    CIniFile ini;
    if (!ini.Open(true, GetWorkOrderFolder(site, workOrder) + kSettingsFile)) return;
    if (IsClosed(ini.GetInt(kTracking, kClosedState, 0))) return;
  }
  CString top, sub;
  if (!GetWorkOrderDesignFolders(site, workOrder, top, sub)) return;
  if (AskYesNo(Formatted(kOfferLast, workOrder)) != IDYES) return;
  CFSDocument* document = GetDocument();
  if (!document) return;
  const bool siteChanged = SiteChanged(site);
  CWaitDialog wait(Formatted(kOpeningLast, workOrder), false, 0, 100);
  marvek::SetLoadStatusSuppressed(true);
  const bool opened = document->OpenSite(site, top, sub, workOrder, false);
  marvek::SetLoadStatusSuppressed(false);
  if (!opened) return;
  ReportOpened(site, top, sub, workOrder);
  CheckSiteAfterOpen(siteChanged);
}

bool CheckSiteAfterOpen(bool siteChanged) {
  marvek::SiteDialogServices& services = Services();
  if (!siteChanged || !services.IsGpsPositionServiceRunning()) return true;
  const int state = services.GpsConnectionState();
  if (state != kNoPrecisionCriteria) services.ApplySolutionPrecision(state);
  CFSDocument* document = GetDocument();
  if (document && document->HasProjection()) {
    if (!services.CheckSitePrecisionForSolution()) {
      document->DeleteContents();
      return false;
    }
    if (services.CanStartGpsSiteWork()) {
      services.ReviewStoredDatumOffset();
      const CString question = LoadResString(kBenchingQuestion) + LoadResString(kBenchingQuestionEnd);
      if (AskYesNo(question, LoadResString(kBenchingTitle)) == IDYES) services.RunBenchingDialog();
      return true;
    }
  }
  if (AskYesNo(LoadResString(kVerifyQuestion)) == IDYES) services.ShowVerifyPointPosDlg();
  return true;
}
