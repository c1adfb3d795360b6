#include "app/shell/startup/Startup.h"

#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/DefaultRan.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/shell/extensions/ExtensionApi.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/folders/RootDataFolderDlg.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/settings/FormatSettings.h"
#include "app/shell/startup/Splash.h"
#include "app/shell/startup/StartupLog.h"
#include "app/dialogs/OperatorList.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/DocumentFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/SharedResources.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "app/ui/dialogs/TextViewers.h"
#include "common/files/CodePageTable.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace marvek::shell {
namespace {

constexpr int kOtherProgramText = 5029;
constexpr unsigned kNoRuntimeFolderText = 60520;
constexpr unsigned kGuardFailedText = 60521;
constexpr unsigned kFirstRunTitleText = 7001;
constexpr unsigned kFirstRunHelpText = 5030;
constexpr unsigned kNextText = 5031;
constexpr int kSettingsDoneText = 5118;
constexpr unsigned kTsLibraryText = 6502;
constexpr unsigned kTsLibraryNameText = 6503;
constexpr unsigned kGridFilesFoundText = 7152;
constexpr unsigned kGridFilesMovingText = 7153;
constexpr unsigned kGridFileDiffersText = 7154;
constexpr unsigned kGridFileNotRemovedText = 7155;
constexpr int kLanguageVersionText = 110;
constexpr unsigned kCodePageText = 14027;
constexpr unsigned kCharacterSetText = 14000;

// A text viewer screen as the first-run help and the stand-ins show it: a title, a text, no
// Cancel key, the OK key with its own text (or none: Esc closes it).
class CNoticeDlg : public CFSHelpTextDlg {
 public:
  CNoticeDlg(unsigned titleId, unsigned textId, unsigned okTextId)
      : m_titleId(titleId), m_textId(textId), m_okTextId(okTextId) {}
  BOOL OnInitDialog() override {
    m_text = LoadResString(m_textId);
    const BOOL result = CFSHelpTextDlg::OnInitDialog();
    if (m_titleId != 0) SetTitle(LoadResString(m_titleId).GetString());
    if (CKeyBar* keys = GetKeyBar()) {
      keys->HideCancelKey();
      if (m_okTextId != 0) {
        CKeyBar::SetOkKeyText(keys, LoadResString(m_okTextId), false);
      } else {
        keys->HideOkKey();
      }
    }
    return result;
  }

 private:
  unsigned m_titleId, m_textId, m_okTextId;
};

CString Formatted(unsigned id, const CString& first) {
  CString text;
  text.Format(LoadResString(id).GetString(), first.GetString());
  return text;
}
CString Formatted(unsigned id, const CString& first, const CString& second) {
  CString text;
  text.Format(LoadResString(id).GetString(), first.GetString(), second.GetString());
  return text;
}
CString Formatted(unsigned id, const CString& first, const CString& second, const CString& third) {
  CString text;
  text.Format(LoadResString(id).GetString(), first.GetString(), second.GetString(), third.GetString());
  return text;
}

CString FileName(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

bool RemoveFile(const CString& path) { return CurrentFileOps().Unlink(path.ToUtf8()) >= 0; }

}  // namespace

// ---- stand-ins ----------------------------------------------------------------------------------------

StartupServices::~StartupServices() = default;

bool StartupServices::LoadCloudlink() {
  NoteDefaultRan("StartupServices::LoadCloudlink");
  LogStartup("Cloudlink: not built, its load fails");
  return false;
}
void StartupServices::InitializeExtensionApi() {
  NoteDefaultRan("StartupServices::InitializeExtensionApi");
  ::InitializeExtensionApi();
}
void StartupServices::PrepareGnssState() {
  NoteDefaultRan("StartupServices::PrepareGnssState");
  LogStartup("GNSS state: not built");
}
void StartupServices::InitEmailProviders() {
  NoteDefaultRan("StartupServices::InitEmailProviders");
  LogStartup("e-mail providers: not built");
}
void StartupServices::LoadGnssImages() {
  NoteDefaultRan("StartupServices::LoadGnssImages");
  LogStartup("GNSS images: not built");
}
void StartupServices::CreateMapResources() {
  NoteDefaultRan("StartupServices::CreateMapResources");
  LogStartup("map resources: not built");
}
void StartupServices::CreateDxfHeaps() {
  NoteDefaultRan("StartupServices::CreateDxfHeaps");
  LogStartup("DXF heaps: not built");
}
bool StartupServices::LoadTotalStationLibrary() {
  NoteDefaultRan("StartupServices::LoadTotalStationLibrary");
  LogStartup("total-station library: not built, its load fails");
  return false;
}
void StartupServices::InitMapPopupText() {
  NoteDefaultRan("StartupServices::InitMapPopupText");
  LogStartup("map pop-up text: not built");
}
void StartupServices::StartExtensionModules() {
  NoteDefaultRan("StartupServices::StartExtensionModules");
  ::StartExtensionModules();
}
void StartupServices::CheckBluetoothSupport() {
  NoteDefaultRan("StartupServices::CheckBluetoothSupport");
  LogStartup("Bluetooth support: not asked, GNSS operation not built");
}
void StartupServices::HoldDetectors() {
  NoteDefaultRan("StartupServices::HoldDetectors");
  LogStartup("detectors: not built, none held");
}
void StartupServices::StartDetectorThreads() {
  NoteDefaultRan("StartupServices::StartDetectorThreads");
  LogStartup("detectors: not built, none started");
}
void StartupServices::StartPositionLogger() {
  NoteDefaultRan("StartupServices::StartPositionLogger");
  LogStartup("position logger: not built");
}

bool StartupServices::RunFormatSettings() {
  NoteDefaultRan("StartupServices::RunFormatSettings");
  CFSFormatSettings page(nullptr, false);
  return page.DoModal() == IDOK;
}

bool StartupServices::RunBasicModeScreen(bool& exit) {
  NoteDefaultRan("StartupServices::RunBasicModeScreen");
  exit = false;
  return false;
}

void StartupServices::StopPositionLogger() {
  NoteDefaultRan("StartupServices::StopPositionLogger");
  LogStartup("position logger: not built, nothing stopped");
}
void StartupServices::ReleaseTotalStationLibraries() {
  NoteDefaultRan("StartupServices::ReleaseTotalStationLibraries");
  LogStartup("total-station libraries: not built, none released");
}
void StartupServices::FreeGnssConnectionState() {
  NoteDefaultRan("StartupServices::FreeGnssConnectionState");
  LogStartup("GNSS state: not built, nothing freed");
}
void StartupServices::DestroyExtensionModules() {
  NoteDefaultRan("StartupServices::DestroyExtensionModules");
  ::DestroyExtensionModules();
}
void StartupServices::CloseSerialPositionOutput() {
  NoteDefaultRan("StartupServices::CloseSerialPositionOutput");
  LogStartup("serial position output: not built, nothing closed");
}
void StartupServices::FreeMapResources() {
  NoteDefaultRan("StartupServices::FreeMapResources");
  LogStartup("map resources: not built, nothing freed");
}
void StartupServices::FreeDxfHeaps() {
  NoteDefaultRan("StartupServices::FreeDxfHeaps");
  LogStartup("DXF heaps: not built, nothing freed");
}
void StartupServices::UnloadCloudlink() {
  NoteDefaultRan("StartupServices::UnloadCloudlink");
  LogStartup("Cloudlink: not built, nothing unloaded");
}

// The site dialogs' questions the program answers: the operator's user mode, in front of the
// services installed before start-up (the program's wizards), which answer the rest.
class ProgramSiteDialogServices : public ChainedSiteDialogServices {
 public:
  explicit ProgramSiteDialogServices(CFSProgram& program) : m_program(program) {}
  int UserMode() override { return m_program.OperatorMode(); }

 private:
  CFSProgram& m_program;
};

namespace {
CFSProgram* g_program = nullptr;
}  // namespace

CFSProgram* CurrentProgram() { return g_program; }

// ---- program ------------------------------------------------------------------------------------------

CFSProgram::CFSProgram(StartupServices& services, StartupOptions options)
    : m_services(services),
      m_options(std::move(options)),
      m_drawingFiles(std::make_unique<DxfDrawingFiles>()),
      m_operators(std::make_unique<COperatorList>()),
      m_siteDialogServices(std::make_unique<ProgramSiteDialogServices>(*this)) {
  g_program = this;
}

CFSProgram::~CFSProgram() {
  ExitInstance();
  if (g_program == this) g_program = nullptr;
}

void CFSProgram::BringToFront() {
  ++m_raises;
  if (!m_frame || !m_frame->m_hWnd) return;
  m_frame->ShowWindow(SW_RESTORE);
  SetForegroundWindow(m_frame->m_hWnd);
}

bool CFSProgram::InitInstance() {
  // 1. The web file-service library; the start-up pause of GNSS updates, ended on every way out.
  m_started = true;
  m_services.LoadCloudlink();
  // The pause is begun and ended on the document services that start-up installs below.
  m_gpsPauseServices = m_options.documentServices != nullptr ? m_options.documentServices : &m_documentServices;
  m_gpsPauseServices->BeginGpsUpdatePause();
  m_gpsPauseArmed = true;
  struct EndPause {
    bool& armed;
    DocumentServices* services;
    ~EndPause() { EndStartupGpsPause(armed, services); }
  } endPause{m_gpsPauseArmed, m_gpsPauseServices};

  // 2. One instance.
  InstanceGuard::Outcome outcome;
  m_guard = InstanceGuard::Acquire(
      m_options.instanceName, [] { PostToMainWindow(kMsgRaiseMainWindow, 0, 0); }, outcome, m_options.guard);
  if (!m_guard) {
    LogStartup(outcome.result == InstanceGuard::Result::AlreadyRunning
                   ? (outcome.raised ? "another instance runs: raised" : "another instance runs: it did not answer")
                   : "instance guard failed: " + outcome.error);
    if (outcome.result == InstanceGuard::Result::AlreadyRunning) return false;
  }

  // 4, 5. The user-interface thread and the language file (before the other program's test,
  // whose message is a text of the language file).
  MarkUiThread();
  std::unique_ptr<LanguageFile> language = LoadProgramLanguageFile(m_options.programPath);
  if (!language) {
    const std::u16string message = MissingLanguageFileMessage();
    ui::ShowMessageBox(nullptr, MessageRequest{CString(message.c_str()), CString(), MB_OK, {}, {}});
    return false;
  }
  m_language = std::shared_ptr<const LanguageFile>(std::move(language));
  SetCurrentLanguageFile(m_language);
  ui::SetDialogResources(m_language.get());
  if (!m_guard) {
    // Without its lock the program does not start; the operator is told what to change, on the
    // screen and on the error output.
    const CString refused = CString::FromUtf8(outcome.refused);
    const CString message = !refused.IsEmpty() ? Formatted(kNoRuntimeFolderText, refused, refused)
                                               : Formatted(kGuardFailedText, CString::FromUtf8(outcome.error));
    LogStartup(message.ToUtf8());
    ui::ShowMessageBox(nullptr, MessageRequest{message, CString(), MB_OK | MB_ICONSTOP, {}, {}});
    return false;
  }

  // The application's objects behind the hooks of the layers below.
  m_previousAppServices = SetAppServices(&m_appServices);
  m_previousDocumentServices =
      SetDocumentServices(m_options.documentServices != nullptr ? m_options.documentServices : &m_documentServices);
  m_previousSettingsHooks =
      settings::SetSettingsHooks(m_options.settingsHooks != nullptr ? m_options.settingsHooks : &m_settingsHooks);
  m_previousDrawingFiles = SetDrawingFiles(m_drawingFiles.get());
  m_previousSiteDialogServices = SetSiteDialogServices(m_siteDialogServices.get());
  m_siteDialogServices->SetNext(m_previousSiteDialogServices);
  ui::RegisterToolkitMessageBoxes();
  m_installed = true;

  // 3. No other field program.
  if (InstanceGuard::IsHeld(m_options.otherProgramName, m_options.guard)) {
    ShowMessageById(kOtherProgramText, MB_OK);
    return false;
  }

  // 6. Extension API, GNSS state, e-mail presets, splash, private fonts.
  m_services.InitializeExtensionApi();
  m_services.PrepareGnssState();
  m_services.InitEmailProviders();
  ShowSplash();
  ui::InstallPrivateFonts();

  // 9. Code page and character set.
  const CString codePage = LoadResString(kCodePageText);
  if (!LoadProgramCodePageTable(m_options.programPath.parent_path(), codePage.GetString())) {
    LogStartup("code-page table cp" + codePage.ToUtf8() + ".txt not found");
  }
  LogStartup("character set " + LoadResString(kCharacterSetText).ToUtf8());

  // 10. Key images and the map's resources.
  m_services.LoadGnssImages();
  m_services.CreateMapResources();

  // 7, 11. Document, main window (its class registered) and view.
  m_document = std::make_unique<CFSDocument>();
  m_frame = std::make_unique<CFSMainFrame>();
  if (!m_frame->CreateFrame()) return false;
  m_frame->SetRaiseHandler([this] { BringToFront(); });
  m_view = std::make_unique<CFSView>();
  m_view->CreateView(m_frame.get());
  m_view->OnInitialUpdate();
  m_frame->ShowWindow(SW_SHOWNORMAL);
  m_frame->UpdateWindow();

  // 12, 13. Shared resources; the test functions.
  ui::LoadSharedResources();
  m_app.InstallMessageHook();
  std::error_code missing;
  m_app.m_testFunctions = std::filesystem::exists(m_options.programPath.parent_path() / "EnableTestFunctions.txt", missing);
  if (m_app.m_testFunctions) LogStartup("test functions on");

  // 14. The data root, asked for until one is chosen.
  if (!ChooseDataRoot()) return false;

  // 15. Stray grid files.
  MoveGridFilesToGeoData();

  // 16. The first run: help, settings file, format settings.
  if (m_firstRun) {
    CloseSplash();
    CNoticeDlg help(kFirstRunTitleText, kFirstRunHelpText, kNextText);
    help.DoModal();
    if (!IsAllSitesSettingsOpen()) LoadAllSitesSettings(m_app.GetDataRootFolder() + u"AllSites.ini");
    if (!m_services.RunFormatSettings()) return false;
    ShowMessageById(kSettingsDoneText, MB_OK);
  }

  // 17. Libraries.
  m_services.CreateDxfHeaps();
  rtkInitializeDLL();
  m_receiverLibrary = true;
  if (!m_services.LoadTotalStationLibrary()) {
    CloseSplash();
    ShowMessage(Formatted(kTsLibraryText, LoadResString(kTsLibraryNameText)).GetString(), MB_OK);
  }

  // 18. Map pop-up text; grid files left in the data root serve the projection from there.
  m_services.InitMapPopupText();
  UseGridFilesLeftInDataRoot();

  // 19 to 22. Battery timer, splash closed, version warnings, extension modules, Bluetooth.
  m_app.StartBatteryTimer();
  CloseSplash();
  m_app.ShowVersionWarnings(0);
  m_services.StartExtensionModules();
  m_services.CheckBluetoothSupport();

  // 23 to 25. Detectors held, the operator, the detectors paused and started.
  m_services.HoldDetectors();
  ChooseOperator();
  if (CanOpenFile(GetExeFolder() + u"DisableGpsAutoDetection.txt")) {
    if (AutoDetector* gps = ShellHooksInUse().GpsDetector()) gps->Pause();
  }
  m_app.PauseDetectors(false, true);
  m_services.StartDetectorThreads();

  // 26, 27. Basic mode starts on the receiver; the position logger when asked for.
  if (m_operatorMode != 2) SetLastUsedDeviceType(0);
  m_positionLogger = MarkerFileExists(u"Enablexyz3d.txt");
  if (m_positionLogger) m_services.StartPositionLogger();

  // 28. The start-up pause ends; the detectors resume.
  EndStartupGpsPause(m_gpsPauseArmed, m_gpsPauseServices);
  m_app.ResumeDetectors(true);

  // 29. The main loop, only with a language file of this version.
  if (!IsLanguageFileCurrent(m_options.programPath)) {
    ShowMessageById(kLanguageVersionText, MB_OK);
    return false;
  }
  RunMainLoop();
  DrainUntilMainWindowGone();
  return true;
}

bool CFSProgram::ChooseDataRoot() {
  // Keys missing from the settings file read as their defaults (a missing distance unit as -1,
  // the first run), not as what the variables held before.
  ResetAllSitesSettings();
  const CString stored = ReadProfileDataRoot();
  if (!stored.IsEmpty() && FolderExists(stored)) {
    m_app.SetDataRootFolder(stored);
    LoadAllSitesSettings(stored + u"AllSites.ini");
    m_firstRun = IsFirstStart();
    return true;
  }
  CloseSplash();  // the splash is topmost: nothing start-up asks may lie under it
  for (;;) {
    CRootDataFolderPath dialog;
    if (dialog.DoModal() != IDOK) return false;
    if (!FolderExists(m_app.GetDataRootFolder())) continue;
    if (dialog.m_createdNewFolder) {
      m_firstRun = true;  // the settings are loaded with the first-run screens
    } else {
      LoadAllSitesSettings(m_app.GetDataRootFolder() + u"AllSites.ini");
      m_firstRun = false;
    }
    return true;
  }
}

void CFSProgram::UseGridFilesLeftInDataRoot() {
  const CString root = m_app.GetDataRootFolder();
  CStringArray grids;
  ListFiles(root, u"*.ggf", grids);
  if (grids.GetSize() == 0) return;
  SetGridFileFolder(root);
  DocumentServicesInUse().SetProjectionGridFileFolder(root);
}

void CFSProgram::MoveGridFilesToGeoData() {
  const CString root = m_app.GetDataRootFolder();
  const CString geodata = GetGeoDataFolder();
  if (root.IsEmpty() || geodata.IsEmpty()) return;
  CreateFolderTree(geodata);
  CStringArray files;
  ListFiles(root, u"*.ggf", files);  // geoid files first
  CStringArray datumFiles;
  ListFiles(root, u"*.dgf", datumFiles);
  for (int i = 0; i < datumFiles.GetSize(); ++i) files.Add(datumFiles[i]);
  if (files.GetSize() == 0) return;
  CloseSplash();
  ShowMessage(Formatted(kGridFilesFoundText, root, geodata).GetString(), MB_OK);
  CWaitDialog wait(LoadResString(kGridFilesMovingText), false, 0, 100);
  // The copy replaces the target whole, or leaves it; a source that stays is named.
  const auto move = [&](const CString& source, const CString& target) {
    if (MoveFileByCopy(source, target) == FileMoveResult::kSourceKept)
      ShowMessage(Formatted(kGridFileNotRemovedText, FileName(source), geodata, root).GetString(), MB_OK | MB_ICONEXCLAMATION);
  };
  for (int i = 0; i < files.GetSize(); ++i) {
    const CString source = files[i];
    const CString target = geodata + FileName(source);
    if (!CanOpenFile(target)) {
      move(source, target);
    } else if (AreFilesSameSizeTime(source, target)) {
      RemoveFile(source);
    } else if (ShowMessage(Formatted(kGridFileDiffersText, FileName(source), root, geodata).GetString(),
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
      move(source, target);
    } else {
      RemoveFile(source);
    }
  }
}

void CFSProgram::ExitInstance() {
  CloseSplash();
  if (m_started) {
    m_started = false;
    ShellHooks& hooks = ShellHooksInUse();
    if (m_positionLogger) m_services.StopPositionLogger();
    m_positionLogger = false;
    // However the main loop ended, no detector probes on past the receiver library's clean-up.
    for (AutoDetector* detector : {hooks.GpsDetector(), hooks.TsDetector()})
      if (detector) detector->Stop();
    hooks.DisconnectGpsReceiver(false);
    m_app.StopBatteryTimer();
    m_services.ReleaseTotalStationLibraries();
    m_services.FreeGnssConnectionState();
    m_services.DestroyExtensionModules();
    // The main window (and with it its class) goes when start-up stopped before the exit
    // sequence closed it.
    if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
    m_services.CloseSerialPositionOutput();
    if (IsAllSitesSettingsOpen()) MarkCleanShutdown();
    m_services.FreeMapResources();
    if (m_receiverLibrary) rtkCleanupDLL();
    m_receiverLibrary = false;
    m_services.FreeDxfHeaps();
    m_services.UnloadCloudlink();
    ui::RemovePrivateFonts();
  }
  m_app.StopBatteryTimer();
  if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
  m_view.reset();
  m_frame.reset();
  m_document.reset();
  if (m_installed) {
    CloseAllSitesFile();
    SetSiteDialogServices(m_previousSiteDialogServices);
    SetDrawingFiles(m_previousDrawingFiles);
    settings::SetSettingsHooks(m_previousSettingsHooks);
    SetDocumentServices(m_previousDocumentServices);
    SetAppServices(m_previousAppServices);
    m_installed = false;
  }
  m_guard.reset();
}

}  // namespace marvek::shell
