#pragma once
// The start-up of the field program (CFSProgram::InitInstance): one instance per user, the
// language file and its version, the splash, the main window with the document, the data root
// (asked for until one is chosen), stray grid files moved to the geodata folder, the first-run
// help and format settings, the libraries, the battery timer, the detectors and the operator,
// then the main loop. Every failure ends start-up with false, as the table of exits says:
// another instance (raised to the front), another field program (5029), no language file (the
// plain message), no window class, the data root dialog cancelled, the first run's format
// settings not confirmed, a language file of another version (110, after all other work).
//
// What start-up asks of parts not built yet goes through StartupServices, whose defaults log
// what they stand in for (StartupLog.h) and do nothing, except the format settings (metres, OK),
// the operator dialog and the main loop (a plain screen closed by Esc).

#include <filesystem>
#include <memory>
#include <string>

#include "app/shell/services/AppBackends.h"
#include "app/shell/services/FSApp.h"
#include "platform/core/system/SingleInstance.h"

class CFSDocument;
class CFSMainFrame;
class CFSView;
namespace marvek {
class AppServices;
class DrawingFiles;
class DxfDrawingFiles;
class LanguageFile;
}  // namespace marvek

namespace marvek::shell {

class StartupServices {
 public:
  virtual ~StartupServices();
  // The web file-service library (not built: its load fails).
  virtual bool LoadCloudlink();
  // The extension API's callbacks (ExtensionApi.h) and the modules of the program's folder.
  virtual void InitializeExtensionApi();
  virtual void PrepareGnssState();
  virtual void InitEmailProviders();
  virtual void LoadGnssImages();
  virtual void CreateMapResources();
  virtual void CreateDxfHeaps();
  // The total-station library (not built: fails).
  virtual bool LoadTotalStationLibrary();
  virtual void InitMapPopupText();
  virtual void StartExtensionModules();
  virtual void CheckBluetoothSupport();
  virtual void HoldDetectors();
  virtual void StartDetectorThreads();
  virtual void StartPositionLogger();
  // The format settings of a first run: metres (so the next start is no first run); true for OK.
  virtual bool RunFormatSettings();
  // The operator dialog; sets the operator mode (2: the full main menu).
  virtual void ChooseOperator(int& operatorMode);
  virtual void RunMainLoop();
};

struct StartupOptions {
  std::filesystem::path programPath;  // the program file; its folder holds the language files
  InstanceGuardOptions guard;         // where the instance guards live
  std::string instanceName = "Marvek is Running";
  std::string otherProgramName = "Stavelo is Running";
};

class CFSProgram {
 public:
  CFSProgram(StartupServices& services, StartupOptions options);
  ~CFSProgram();
  CFSProgram(const CFSProgram&) = delete;
  CFSProgram& operator=(const CFSProgram&) = delete;

  // The start-up sequence; true only once the main loop has ended normally.
  bool InitInstance();
  // Releases what start-up made (extension modules, main window, document, timer, language file)
  // and uninstalls the application's objects.
  void ExitInstance();

  CFSApp& App() { return m_app; }
  CFSMainFrame* Frame() { return m_frame.get(); }
  bool IsFirstRun() const { return m_firstRun; }
  // The second start asked this instance to come to the front (counted on the user-interface
  // thread when the main window takes the request).
  int RaiseRequests() const { return m_raises; }

  // Moves the "*.ggf" and "*.dgf" files lying in the data root into the geodata folder (asking
  // before a different file of the same name there is replaced).
  void MoveGridFilesToGeoData();

 private:
  bool ChooseDataRoot();
  void BringToFront();

  StartupServices& m_services;
  StartupOptions m_options;
  CFSApp m_app;
  ShellAppServices m_appServices;
  ShellSettingsHooks m_settingsHooks;
  ShellDocumentServices m_documentServices;
  std::unique_ptr<DxfDrawingFiles> m_drawingFiles;
  std::unique_ptr<InstanceGuard> m_guard;
  std::shared_ptr<const LanguageFile> m_language;
  std::unique_ptr<CFSDocument> m_document;
  std::unique_ptr<CFSMainFrame> m_frame;
  std::unique_ptr<CFSView> m_view;
  bool m_installed = false;
  // What was installed before the application's objects, put back when they go.
  AppServices* m_previousAppServices = nullptr;
  DocumentServices* m_previousDocumentServices = nullptr;
  settings::SettingsHooks* m_previousSettingsHooks = nullptr;
  DrawingFiles* m_previousDrawingFiles = nullptr;
  bool m_firstRun = false;
  bool m_gpsPauseArmed = false;
  int m_operatorMode = 2;
  int m_raises = 0;
};

}  // namespace marvek::shell
