/*
 * Runs the lists from which the operator picks a site, a work order or a design, as dialogs of
 * their own or as wizard pages. The caller presets a name in a member, the list is filled from the
 * data folders with that name selected where it can be, and SaveData writes the choice back or
 * shows a message and returns false. The list box itself holds the names between filling and
 * saving, so the choice is read back as text. Where a page needs another site, it opens the site
 * chooser over itself and refills from the answer.
 */
#include "app/dialogs/SiteLists.h"

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/CommonControls.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// Controls.
constexpr int kPromptText = 1007;
constexpr int kSiteList = 1799;
constexpr int kNewSiteButton = 2464;
constexpr int kWorkOrderList = 2456;
constexpr int kSiteLabel = 1995;
constexpr int kOtherSiteButton = 2465;
constexpr int kDesignList = 2457;
constexpr int kDesignTabs = 1146;
constexpr int kNewDesignButton = 2467;

// Texts.
constexpr int kPromptSites = 5144;
constexpr int kPromptSitesNoNew = 5145;
constexpr int kNoSiteChosen = 5490;
constexpr int kSiteWithoutWorkOrders = 5491;
constexpr int kSiteWithoutCalibration = 15489;
constexpr int kNoWorkOrderChosen = 5492;
constexpr int kNoDesignChosen = 5493;
constexpr int kDeleteWorkOrder = 5485;
constexpr int kDeleteTitle = 5486;
constexpr int kDeleteOpenWorkOrder = 5487;
constexpr int kDeleteKey = 5059;
constexpr int kTopGradeTab = 7289;
constexpr int kSubGradeTab = 7290;
constexpr int kNoDesign = 7291;
constexpr int kSiteWithoutDesigns = 13002;
constexpr int kPromptSiteWithDesigns = 13003;
constexpr int kDesignWithoutSurface = 13005;
constexpr int kSiteWithoutSurfaces = 13010;
// In tab order. FillTab reads index 0 as both sources together, 1 as names found only locally and
// 2 as names found only on the web service.
constexpr int kWebTabs[] = {140, 141, 142};

// The font of the tabs: the shared font of face text 14012.
constexpr int kTabFont = 3;

// Posted by the work-order list to itself: its site is missing, another is to be chosen.
constexpr UINT kMsgChooseSite = WM_APP + 0x161;

// Asked anew on each use, so services installed while a dialog is up answer its next request.
marvek::SiteDialogServices& Services() { return marvek::SiteDialogServicesInUse(); }

bool Contains(const CStringArray& names, const CString& name) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(name) == 0) return true;
  }
  return false;
}

// Resetting the list also drops its selection, so callers select again afterwards.
void Fill(CListBox& list, const CStringArray& names) {
  list.ResetContent();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) list.AddString(names[i]);
}

// Empty when nothing is selected. The SaveData methods test GetCurSel first, because an empty text
// alone would not tell them why.
CString SelectedText(const CListBox& list) {
  CString text;
  const int selection = list.GetCurSel();
  if (selection >= 0) list.GetText(selection, text);
  return text;
}

// The index of the item equal to `name` (case ignored) from `first` on; -1 when none.
int FindExact(const CListBox& list, const CString& name, int first = 0) {
  for (int i = first; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    if (text.CompareNoCase(name) == 0) return i;
  }
  return -1;
}

// May be called repeatedly for one control: CSelectProjectDlg binds both in OnInitDialog and in
// the data exchange that runs inside it, and a control object already attached to a window must
// not be subclassed again.
void Bind(CWnd& control, int id, CWnd* dialog) {
  if (!control.GetSafeHwnd()) control.SubclassDlgItem(static_cast<UINT>(id), dialog);
}

// Items get the index of their text in the list, which the tab handlers rely on. Old items are
// removed first, so a second call does not double the tabs.
void SetUpTabs(CBaseTabCtrl& tabs, std::initializer_list<int> textIds) {
  tabs.SetFont(marvek::ui::AppFont(kTabFont));
  tabs.DeleteAllItems();
  int index = 0;
  for (int id : textIds) tabs.InsertItem(index++, LoadResString(static_cast<unsigned>(id)));
  tabs.CreateTabFonts();
}

// To be called with the lParam of a notification only, since it is read as a header pointer. The
// selection has already moved when this code arrives, so the handlers can ask the control for the
// new tab.
bool IsTabChange(LPARAM lParam, int tabId) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  return header && static_cast<int>(header->idFrom) == tabId && header->code == TCN_SELCHANGE;
}

}  // namespace

// Tries the whole name first, then the first item beginning with the preset, then item 0; case is
// ignored. With the items "North 2" and "North", the preset "north" gives 1, while "nor" gives 0.
// A list with items therefore ends with a selection even if the preset is gone; an empty list
// gives -1.
int SelectPresetInList(CListBox& list, const CString& preset) {
  if (list.GetCount() == 0) return -1;
  int index = preset.IsEmpty() ? -1 : FindExact(list, preset);
  for (int i = 0; index < 0 && !preset.IsEmpty() && i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    if (text.GetLength() >= preset.GetLength() && text.Left(preset.GetLength()).CompareNoCase(preset) == 0) index = i;
  }
  if (index < 0) index = 0;
  list.SetCurSel(index);
  return index;
}

// ---- CSelectProjectDlg ------------------------------------------------------------------------------

CSelectProjectDlg::CSelectProjectDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CSelectProjectDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  Bind(m_list, kSiteList, this);
  // The prompt goes to the screen only; nothing is read back from it when saving.
  if (!dx->m_bSaveAndValidate) SetDlgItemText(kPromptText, m_prompt);
}

BOOL CSelectProjectDlg::OnInitDialog() {
  Bind(m_list, kSiteList, this);
  // Settled before the base call, whose data exchange writes the prompt to the screen. A prompt
  // set by the caller is kept.
  if (m_prompt.IsEmpty()) m_prompt = LoadResString(m_hideNewSite ? kPromptSitesNoNew : kPromptSites);
  CFSDialog::OnInitDialog();
  CStringArray sites;
  ListSites(sites);
  Fill(m_list, sites);
  SelectPresetInList(m_list, m_site);
  if (m_hideNewSite) {
    if (HWND button = ::GetDlgItem(m_hWnd, kNewSiteButton)) ::ShowWindow(button, SW_HIDE);
  }
  m_list.SetFocus();
  // FALSE tells the dialog manager that the focus has been placed; TRUE would let it move the
  // focus to its own first choice.
  return FALSE;
}

BOOL CSelectProjectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kNewSiteButton && HIWORD(wParam) == BN_CLICKED) {
    OnNewSite();
    return TRUE;
  }
  if (LOWORD(wParam) == kSiteList && HIWORD(wParam) == LBN_DBLCLK) {
    // A double click takes the way of the OK key instead of ending the dialog here.
    PressOkKey();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// The site is stored before the optional checks, so after a refusal m_site already names the
// refused one. Callers should read it only when DoModal answers IDOK, as the ones below do.
bool CSelectProjectDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  if (m_list.GetCurSel() < 0) {
    ShowMessageById(kNoSiteChosen);
    return false;
  }
  m_site = SelectedText(m_list);
  if (m_requireWorkOrders) {
    CStringArray workOrders;
    ListWorkOrders(m_site, workOrders);
    if (workOrders.GetSize() == 0) {
      ShowMessageById(kSiteWithoutWorkOrders);
      return false;
    }
  }
  if (m_requireCalibration && !SiteHasCalibrationFile(m_site)) {
    ShowMessageById(kSiteWithoutCalibration);
    return false;
  }
  return true;
}

// Success with an empty name counts as no site made. A name that is already listed is selected
// rather than added twice, and AddString's own answer is used as the index because a sorting list
// may place the item anywhere. The new site is then confirmed at once.
void CSelectProjectDlg::OnNewSite() {
  CString site;
  if (Services().RunNewSiteWizard(this, site) && !site.IsEmpty()) {
    int index = FindExact(m_list, site);
    if (index < 0) index = m_list.AddString(site);
    m_list.SetCurSel(index);
    PressOkKey();
    return;
  }
  m_list.SetFocus();
}

// ---- CSelectWorkOrderDlg ----------------------------------------------------------------------------

CSelectWorkOrderDlg::CSelectWorkOrderDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_deleteKey(LoadResString(kDeleteKey), kCmdDelete, -1) {}

BOOL CSelectWorkOrderDlg::OnInitDialog() {
  Bind(m_list, kWorkOrderList, this);
  const CFSDocument* document = GetDocument();
  // The last open site stands in only when the caller gave none and no document has a site.
  if (m_site.IsEmpty() && (!document || document->GetSiteName().IsEmpty())) m_site = gAllSites.General.LastOpenSite;
  const bool siteFound = SiteExists(m_site);
  // Done before the base call, because the filling it may start lists the work orders of m_site.
  if (!siteFound) m_site.Empty();  // a site that is gone is no site
  CFSDialog::OnInitDialog();  // fills the list alone; a wizard does when the page is entered
  if (CKeyBar* bar = GetKeyBar(); bar && bar->GetSafeHwnd()) {
    bar->AddItem(&m_deleteKey, 2);
    bar->Layout();
    bar->Invalidate(TRUE);
  }
  // Posted rather than called, because the chooser is modal and would otherwise run inside this
  // initialisation.
  if (!siteFound) PostMessage(kMsgChooseSite, 0, 0);
  m_list.SetFocus();
  return FALSE;
}

LRESULT CSelectWorkOrderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgChooseSite) {
    // Posted while the page was made: the wizard's own page-shown messages, which focus the page
    // and bring it to the top, are queued behind it. The chooser opens after them, so that it is
    // drawn over the page and has the keys.
    if (wParam == 0) {
      // wParam counts the passes: 0 is the first arrival, which only sends the message to the back
      // of the queue, and 1 is the one that opens the chooser.
      PostMessage(kMsgChooseSite, 1, 0);
      return 0;
    }
    ShowWindow(SW_SHOW);
    OnOtherSite();
    // The site was emptied at initialisation, so it is still empty only if no site was chosen.
    // Without one there is nothing to list, and the dialog cancels itself.
    if (m_site.IsEmpty()) PostMessage(WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  return CFSDialog::WindowProc(message, wParam, lParam);
}

bool CSelectWorkOrderDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  Refill();
  return true;
}

// Serves loading, a change of site and a deletion. After the last two m_workOrder may name
// something that is no longer listed; the selection then falls to an item beginning with that
// name, or to the first.
void CSelectWorkOrderDlg::Refill() {
  SetDlgItemText(kSiteLabel, m_site);
  CStringArray workOrders;
  ListWorkOrders(m_site, workOrders);
  Fill(m_list, workOrders);
  SelectPresetInList(m_list, m_workOrder);
  m_list.SetFocus();
}

bool CSelectWorkOrderDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  if (m_list.GetCurSel() < 0) {
    ShowMessageById(kNoWorkOrderChosen);
    return false;
  }
  m_workOrder = SelectedText(m_list);
  return true;
}

BOOL CSelectWorkOrderDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kOtherSiteButton:
      // Other notifications of the same control leave the switch and reach the base class.
      if (HIWORD(wParam) != BN_CLICKED) break;
      OnOtherSite();
      return TRUE;
    case kCmdDelete:
      OnDelete();
      return TRUE;
    case kWorkOrderList:
      if (HIWORD(wParam) != LBN_DBLCLK) break;
      PressOkKey();
      return TRUE;
    default: break;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// A work order is to be picked next, so the chooser offers no new site and refuses one that has no
// work orders. Cancelling leaves m_site and the list as they were.
void CSelectWorkOrderDlg::OnOtherSite() {
  CSelectProjectDlg sites(this);
  sites.m_hideNewSite = 1;
  sites.m_requireWorkOrders = 1;
  sites.m_site = m_site;
  if (sites.DoModal() == IDOK) {
    m_site = sites.m_site;
    Refill();
  } else {
    m_list.SetFocus();
  }
}

void CSelectWorkOrderDlg::OnDelete() {
  if (m_list.GetCurSel() < 0) {
    ShowMessageById(kNoWorkOrderChosen);
    return;
  }
  const CString workOrder = SelectedText(m_list);
  CFSDocument* document = GetDocument();
  // The site is compared too, since another site may have a work order of the same name. A true
  // result also guarantees that the document pointer is not null, which the call below relies on.
  const bool isOpen = document && !document->GetWorkOrderName().IsEmpty() &&
                      document->GetSiteName().CompareNoCase(m_site) == 0 &&
                      document->GetWorkOrderName().CompareNoCase(workOrder) == 0;
  if (ShowMessageByIds(isOpen ? kDeleteOpenWorkOrder : kDeleteWorkOrder, kDeleteTitle, MB_YESNO) != IDYES) return;
  // The open document gives up its contents first, so that it is not left holding a work order
  // whose data has been deleted.
  if (isOpen) document->DeleteContents();
  DeleteWorkOrder(m_site, workOrder);
  Refill();
}

// ---- CSelectDesignDlg -------------------------------------------------------------------------------

CSelectDesignDlg::CSelectDesignDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

// Design names belong to a site, so another site clears both choices. This comparison heeds case,
// unlike the list searches: "north" after "North" clears them as well.
void CSelectDesignDlg::SetDesignPageSite(const CString& site) {
  if (site != m_site) {
    m_topDesign.Empty();
    m_subDesign.Empty();
  }
  m_site = site;
}

BOOL CSelectDesignDlg::OnInitDialog() {
  Bind(m_list, kDesignList, this);
  Bind(m_tabs, kDesignTabs, this);
  // The tab is brought to 0 or 1 before the base call, because filling the list selects the design
  // of the current tab. With m_secondDesignOnly it is held at 1 and the tab control is disabled
  // below.
  if (m_currentTab != 1) m_currentTab = 0;
  if (m_secondDesignOnly) m_currentTab = 1;
  CFSDialog::OnInitDialog();  // exchanges the data; alone, also fills the list
  SetUpTabs(m_tabs, {kTopGradeTab, kSubGradeTab});
  if (m_secondDesignOnly) m_tabs.EnableWindow(FALSE);
  // Only the standard user mode may create designs from here; the basic modes lose the button.
  if (Services().UserMode() != 2) {
    if (HWND button = ::GetDlgItem(m_hWnd, kNewDesignButton)) ::ShowWindow(button, SW_HIDE);
  }
  m_tabs.SetCurSel(m_currentTab);
  m_list.SetFocus();
  return FALSE;
}

bool CSelectDesignDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  Refill();
  return true;
}

void CSelectDesignDlg::Refill() {
  m_list.ResetContent();
  // Without a site the list stays wholly empty, even without the "no design" row, so SaveData
  // finds no selection and refuses.
  if (m_site.IsEmpty()) return;
  // Has to be row 0: SaveData and SelectCurrentDesign take that row as "no design", and searches
  // for real designs start at 1 so that this text is never mistaken for one.
  m_list.AddString(LoadResString(kNoDesign));
  CStringArray designs;
  ListDesigns(m_site, designs);
  for (INT_PTR i = 0; i < designs.GetSize(); ++i) m_list.AddString(designs[i]);
  SelectCurrentDesign();
}

void CSelectDesignDlg::SelectCurrentDesign() {
  // A reference, so a design that is no longer in the list is cleared in the member as well, and
  // row 0 is shown for it.
  CString& design = CurrentDesign();
  const int index = design.IsEmpty() ? -1 : FindExact(m_list, design, 1);
  if (index < 0) design.Empty();
  m_list.SetCurSel(index < 0 ? 0 : index);
}

BOOL CSelectDesignDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (IsTabChange(lParam, kDesignTabs)) {
    m_currentTab = m_tabs.GetCurSel() == 1 ? 1 : 0;
    // Both tabs share one list, so only the selection changes. The tab being left needs no saving
    // here, as OnCommand stores a selection when the operator makes it. An empty list means that
    // there is no site.
    if (m_list.GetCount() > 0) SelectCurrentDesign();
    return TRUE;
  }
  return CFSDialog::OnNotify(wParam, lParam, result);
}

BOOL CSelectDesignDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kDesignList && HIWORD(wParam) == LBN_SELCHANGE) {
    SaveData();
    if (GetKeyBar()) GetKeyBar()->ShowOkKey();
    return TRUE;
  }
  if (LOWORD(wParam) == kNewDesignButton && HIWORD(wParam) == BN_CLICKED) {
    OnNewDesign();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CSelectDesignDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  const int selection = m_list.GetCurSel();
  if (selection < 0) {
    ShowMessageById(kNoDesignChosen);
    return false;
  }
  // Row 0 is stored as an empty name, not as the text it shows.
  if (selection == 0)
    CurrentDesign().Empty();
  else
    CurrentDesign() = SelectedText(m_list);
  return true;
}

void CSelectDesignDlg::OnNewDesign() {
  CString design;
  if (!Services().CreateNewDesign(this, m_site, design) || design.IsEmpty()) return;
  int index = FindExact(m_list, design, 1);
  if (index < 0) index = m_list.AddString(design);
  m_list.SetCurSel(index);
  // Selecting from code sends no selection-change notification, so the member is set here
  // directly.
  CurrentDesign() = design;
  if (GetKeyBar()) GetKeyBar()->ShowOkKey();
}

// ---- CFSSelectSingleDesignDlg and CSelectDesignToCopyDlg --------------------------------------------

CFSSelectSingleDesignDlg::CFSSelectSingleDesignDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

BOOL CFSSelectSingleDesignDlg::OnInitDialog() {
  Bind(m_list, kDesignList, this);
  CFSDialog::OnInitDialog();  // alone, loads the data (and cancels the dialog without a site)
  m_list.SetFocus();
  return FALSE;
}

bool CFSSelectSingleDesignDlg::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  const CFSDocument* document = GetDocument();
  // The open document's site replaces whatever m_site held. The check that follows may change it
  // again through the chooser; the document itself is not touched.
  m_site = document ? document->GetSiteName() : CString();
  if (!EnsureSiteWithDesigns(m_site)) return false;
  Refill();
  // Without a preset nothing is selected, so the operator has to pick a design; SelectPresetInList
  // would have chosen the first.
  if (!m_design.IsEmpty()) SelectPresetInList(m_list, m_design);
  return true;
}

// Repeats until the site has designs, or at least one with a surface file when m_surfaceFileOnly
// is set, and gives up only when the chooser is cancelled. An empty site opens the chooser without
// a message. On false, `site` may hold an unsuitable site that was picked on the way.
bool CFSSelectSingleDesignDlg::EnsureSiteWithDesigns(CString& site) {
  while (true) {
    int message = 0;
    if (!site.IsEmpty()) {
      CStringArray designs;
      ListDesigns(site, designs);
      if (designs.GetSize() == 0) {
        message = kSiteWithoutDesigns;
      } else if (!m_surfaceFileOnly) {
        return true;
      } else {
        for (INT_PTR i = 0; i < designs.GetSize(); ++i) {
          if (DesignHasSurfaceFile(site, designs[i])) return true;
        }
        message = kSiteWithoutSurfaces;
      }
    }
    if (message) ShowMessageById(message, MB_OK);
    CSelectProjectDlg sites(this);
    sites.m_prompt = LoadResString(kPromptSiteWithDesigns);
    sites.m_hideNewSite = 1;
    sites.m_site = site;
    if (sites.DoModal() != IDOK) return false;
    site = sites.m_site;
  }
}

void CFSSelectSingleDesignDlg::Refill() {
  SetDlgItemText(kSiteLabel, m_site);
  CStringArray designs;
  ListDesigns(m_site, designs);
  m_list.ResetContent();
  for (INT_PTR i = 0; i < designs.GetSize(); ++i) {
    if (!m_surfaceFileOnly || DesignHasSurfaceFile(m_site, designs[i])) m_list.AddString(designs[i]);
  }
}

bool CFSSelectSingleDesignDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  if (m_list.GetCurSel() < 0) {
    ShowMessageById(kNoDesignChosen);
    return false;
  }
  const CString design = SelectedText(m_list);
  // Asked again although the list was filtered, since the file may have gone since then. m_design
  // is set only after this check, so a refusal keeps the earlier value.
  if (m_surfaceFileOnly && !DesignHasSurfaceFile(m_site, design)) {
    ShowMessageById(kDesignWithoutSurface);
    return false;
  }
  m_design = design;
  return true;
}

BOOL CFSSelectSingleDesignDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kOtherSiteButton && HIWORD(wParam) == BN_CLICKED) {
    OnOtherSite();
    return TRUE;
  }
  if (LOWORD(wParam) == kDesignList && HIWORD(wParam) == LBN_DBLCLK) {
    PressOkKey();
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

void CFSSelectSingleDesignDlg::OnOtherSite() {
  // A local, empty name opens the chooser at once and keeps m_site unchanged if the operator
  // cancels, even after trying an unsuitable site.
  CString site;
  if (!EnsureSiteWithDesigns(site)) {
    m_list.SetFocus();
    return;
  }
  m_site = site;
  Refill();
  m_list.SetFocus();
}

CSelectDesignToCopyDlg::CSelectDesignToCopyDlg(CWnd* parent) : CFSSelectSingleDesignDlg(parent) {
  // Set at construction, so that the site check, the list and SaveData all demand a surface file.
  m_surfaceFileOnly = 1;
}

// Meaningful once a design has been chosen. An argument keeps its incoming value when no file has
// the matching extension, so pass empty strings to detect that; with several matches the last one
// found stays.
void CSelectDesignToCopyDlg::GetDesignFiles(CString& surfaceFile, CString& drawingFile) const {
  CStringArray files;
  FindFiles(GetDesignFolder(m_site, m_design), files, u"*", false, false);
  for (INT_PTR i = 0; i < files.GetSize(); ++i) {
    const CString extension = GetFileExtension(files[i]);
    if (extension.CompareNoCase(u"gxr") == 0) surfaceFile = files[i];
    if (extension.CompareNoCase(u"dxf") == 0) drawingFile = files[i];
  }
}

// ---- web-service variants ---------------------------------------------------------------------------

CSelectVLTListDlg::CSelectVLTListDlg(UINT templateId, int listId, int emptyMessage, bool showSite, CWnd* parent)
    : CFSDialog(templateId, parent), m_listId(listId), m_emptyMessage(emptyMessage), m_showSite(showSite) {}

// Call before the dialog opens: the names are copied, but a list already on screen is not
// refilled.
void CSelectVLTListDlg::SetWebServiceNames(const CStringArray& names) {
  m_webNames.RemoveAll();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_webNames.Add(names[i]);
}

BOOL CSelectVLTListDlg::OnInitDialog() {
  Bind(m_list, m_listId, this);
  Bind(m_tabs, kTabControl, this);
  CFSDialog::OnInitDialog();
  if (m_showSite) SetDlgItemText(kSiteLabel, m_site);
  SetUpTabs(m_tabs, {kWebTabs[0], kWebTabs[1], kWebTabs[2]});
  m_tabs.SetCurSel(0);
  // Filled explicitly, because selecting a tab from code does not raise the notification that
  // OnNotify waits for.
  FillTab(0);
  m_list.SetFocus();
  return FALSE;
}

// With "A" and "B" stored locally and "b" and "C" on the web service, tab 0 shows A, B, C, tab 1
// shows A and tab 2 shows C. Names are matched without case, and the local spelling is the one
// shown for a name in both. Any other index leaves the list empty.
void CSelectVLTListDlg::FillTab(int tab) {
  CStringArray local;
  ListLocal(local);
  CStringArray shown;
  if (tab == 0 || tab == 1) {
    for (INT_PTR i = 0; i < local.GetSize(); ++i) {
      if (tab == 0 || !Contains(m_webNames, local[i])) shown.Add(local[i]);
    }
  }
  if (tab == 0 || tab == 2) {
    for (INT_PTR i = 0; i < m_webNames.GetSize(); ++i) {
      if (!Contains(local, m_webNames[i])) shown.Add(m_webNames[i]);
    }
  }
  Fill(m_list, shown);
  SelectPresetInList(m_list, m_selected);
}

BOOL CSelectVLTListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (IsTabChange(lParam, kTabControl)) {
    FillTab(m_tabs.GetCurSel());
    return TRUE;
  }
  return CFSDialog::OnNotify(wParam, lParam, result);
}

bool CSelectVLTListDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  if (m_list.GetCurSel() < 0) {
    ShowMessageById(m_emptyMessage);
    return false;
  }
  // Only the name is kept, not its source: one picked on tab 0 or 2 may have no local folder.
  m_selected = SelectedText(m_list);
  return true;
}

CSelectVLTProjectDlg::CSelectVLTProjectDlg(CWnd* parent)
    : CSelectVLTListDlg(kTemplateId, kSiteList, kNoSiteChosen, false, parent) {}
void CSelectVLTProjectDlg::ListLocal(CStringArray& names) const { ListSites(names); }

CSelectVLTWorkOrderDlg::CSelectVLTWorkOrderDlg(CWnd* parent)
    : CSelectVLTListDlg(kTemplateId, kWorkOrderList, kNoWorkOrderChosen, true, parent) {}
// Reads m_site when the list is filled, so the caller sets the site before opening the dialog; the
// same goes for the design variant.
void CSelectVLTWorkOrderDlg::ListLocal(CStringArray& names) const { ListWorkOrders(m_site, names); }

CSelectVLTDesignDlg::CSelectVLTDesignDlg(CWnd* parent)
    : CSelectVLTListDlg(kTemplateId, kDesignList, kNoDesignChosen, true, parent) {}
void CSelectVLTDesignDlg::ListLocal(CStringArray& names) const { ListDesigns(m_site, names); }
