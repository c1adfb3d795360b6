#pragma once
// What the site dialogs ask of later parts of the program: the new-site and new-design wizards,
// the preview of a new design, the map's target point and compute-view flag, the data-root
// chooser and the user mode. The application installs one object that forwards to them; the
// defaults create nothing, choose nothing and answer the standard user mode.
//
// Everything is called on the user-interface thread.

#include "app/foundation/util/DefaultRan.h"
#include "platform/core/CString.h"
#include "platform/core/PlatformNames.h"  // CWnd

namespace marvek {

namespace sitedata {
struct StationSetupReport;
}

// The view of an opened work order: its site, name and designs in the top bar, the OK key's
// text, and Cancel hidden when the work order must open.
struct WorkOrderView {
  CString site, workOrder, topDesign, subDesign;
  unsigned okTextId = 5177;
  bool hideCancel = false;
};

class SiteDialogServices {
 public:
  virtual ~SiteDialogServices();

  // The new-site wizard over `parent`; true when a site was made, with its name.
  virtual bool RunNewSiteWizard(CWnd* parent, CString& site) {
    NoteDefaultRan("SiteDialogServices::RunNewSiteWizard");
    (void)parent;
    (void)site;
    return false;
  }
  // The create-design wizard for a design of `site`; true when one was made, with its name.
  virtual bool CreateNewDesign(CWnd* parent, const CString& site, CString& design) {
    NoteDefaultRan("SiteDialogServices::CreateNewDesign");
    (void)parent;
    (void)site;
    (void)design;
    return false;
  }
  // The map preview of a new design's surface and drawing, modal over `parent`.
  virtual void ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile, const CString& drawingFile) {
    NoteDefaultRan("SiteDialogServices::ShowNewDesignPreview");
    (void)parent;
    (void)surfaceFile;
    (void)drawingFile;
  }
  // The map's target point set to the null value (no target).
  virtual void ClearMapTargetPoint() { NoteDefaultRan("SiteDialogServices::ClearMapTargetPoint"); }
  // The map's compute-view flag, raised as the compute modes raise it on entry.
  virtual void SetComputeViewFlag(bool raised) {
    NoteDefaultRan("SiteDialogServices::SetComputeViewFlag");
    (void)raised;
  }
  // The data-root chooser; true when a folder was set.
  virtual bool ChooseDataRootFolder(CWnd* parent) {
    NoteDefaultRan("SiteDialogServices::ChooseDataRootFolder");
    (void)parent;
    return false;
  }
  // The application's user mode: 2 standard, 1 basic accepting a site without coordinate system,
  // 0 basic requiring one.
  virtual int UserMode() {
    NoteDefaultRan("SiteDialogServices::UserMode");
    return 2;
  }

  // ---- what opening a work order asks of the GNSS and total-station subsystems ----
  // GNSS position updates run.
  virtual bool IsGpsPositionServiceRunning() {
    NoteDefaultRan("SiteDialogServices::IsGpsPositionServiceRunning");
    return false;
  }
  // The GNSS connection state (5: no precision criteria to re-apply).
  virtual int GpsConnectionState() {
    NoteDefaultRan("SiteDialogServices::GpsConnectionState");
    return 0;
  }
  // Re-applies the precision criteria of the solution type of a connection state.
  virtual void ApplySolutionPrecision(int connectionState) {
    NoteDefaultRan("SiteDialogServices::ApplySolutionPrecision");
    (void)connectionState;
  }
  // The site's precision against the receiver's solution; false (after telling the operator)
  // when the site cannot be worked with it.
  virtual bool CheckSitePrecisionForSolution() {
    NoteDefaultRan("SiteDialogServices::CheckSitePrecisionForSolution");
    return true;
  }
  virtual bool CanStartGpsSiteWork() {
    NoteDefaultRan("SiteDialogServices::CanStartGpsSiteWork");
    return false;
  }
  virtual void ReviewStoredDatumOffset() { NoteDefaultRan("SiteDialogServices::ReviewStoredDatumOffset"); }
  // The benching dialog: the correction service's datum offset from a known point.
  virtual void RunBenchingDialog() { NoteDefaultRan("SiteDialogServices::RunBenchingDialog"); }
  virtual void ShowVerifyPointPosDlg() { NoteDefaultRan("SiteDialogServices::ShowVerifyPointPosDlg"); }
  // The total station's oriented set-up; false when there is none.
  virtual bool GetOrientedStation(sitedata::StationSetupReport& setup) {
    NoteDefaultRan("SiteDialogServices::GetOrientedStation");
    (void)setup;
    return false;
  }
  // The program's version for the work report: by default its own file version.
  virtual CString ProgramVersion();
  // The view of an opened work order, modally; true for OK. By default the plain view with its
  // bar (CFSViewWorkOrderDlg).
  virtual bool RunWorkOrderView(const WorkOrderView& view);
};

// Services put in front of others: what they do not answer goes to the ones behind them (the
// defaults while none are set).
class ChainedSiteDialogServices : public SiteDialogServices {
 public:
  // The services behind these (not owned; null: the defaults).
  void SetNext(SiteDialogServices* next) { m_next = next; }
  SiteDialogServices* GetNext() const { return m_next; }

  bool RunNewSiteWizard(CWnd* parent, CString& site) override { return Next().RunNewSiteWizard(parent, site); }
  bool CreateNewDesign(CWnd* parent, const CString& site, CString& design) override {
    return Next().CreateNewDesign(parent, site, design);
  }
  void ShowNewDesignPreview(CWnd* parent, const CString& surfaceFile, const CString& drawingFile) override {
    Next().ShowNewDesignPreview(parent, surfaceFile, drawingFile);
  }
  void ClearMapTargetPoint() override { Next().ClearMapTargetPoint(); }
  void SetComputeViewFlag(bool raised) override { Next().SetComputeViewFlag(raised); }
  bool ChooseDataRootFolder(CWnd* parent) override { return Next().ChooseDataRootFolder(parent); }
  int UserMode() override { return Next().UserMode(); }
  bool IsGpsPositionServiceRunning() override { return Next().IsGpsPositionServiceRunning(); }
  int GpsConnectionState() override { return Next().GpsConnectionState(); }
  void ApplySolutionPrecision(int state) override { Next().ApplySolutionPrecision(state); }
  bool CheckSitePrecisionForSolution() override { return Next().CheckSitePrecisionForSolution(); }
  bool CanStartGpsSiteWork() override { return Next().CanStartGpsSiteWork(); }
  void ReviewStoredDatumOffset() override { Next().ReviewStoredDatumOffset(); }
  void RunBenchingDialog() override { Next().RunBenchingDialog(); }
  void ShowVerifyPointPosDlg() override { Next().ShowVerifyPointPosDlg(); }
  bool GetOrientedStation(sitedata::StationSetupReport& setup) override { return Next().GetOrientedStation(setup); }
  CString ProgramVersion() override { return Next().ProgramVersion(); }
  bool RunWorkOrderView(const WorkOrderView& view) override { return Next().RunWorkOrderView(view); }

 protected:
  SiteDialogServices& Next() { return m_next ? *m_next : m_defaults; }

 private:
  SiteDialogServices* m_next = nullptr;
  SiteDialogServices m_defaults;
};

// The services in use; never null.
SiteDialogServices& SiteDialogServicesInUse();
// Installs services (not owned); null restores the defaults. Returns the previous ones.
SiteDialogServices* SetSiteDialogServices(SiteDialogServices* services);

}  // namespace marvek
