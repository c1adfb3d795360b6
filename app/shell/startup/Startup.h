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
// Then the main loop (MainLoop.cpp): the main menu, or in a basic mode the basic-mode screen,
// again after every change of operator name or mode; the shut-down menu with the change of
// operator and the exits; the exit sequence; and ExitInstance's releases in their order.
//
// What start-up and shut-down ask of parts not built yet goes through StartupServices, whose
// defaults log what they stand in for (StartupLog.h) and do nothing; the instruments' parts go
// through the shell hooks (ShellHooks.h).

#include <filesystem>
#include <memory>
#include <string>

#include "app/shell/services/AppBackends.h"
#include "app/shell/services/FSApp.h"
#include "platform/core/system/SingleInstance.h"

class CFSDocument;
class CFSMainFrame;
class CFSView;
class COperatorList;
namespace marvek {
class AppServices;
class ChainedSiteDialogServices;
class SiteDialogServices;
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
  // The units and format page of a first run; true for OK.
  virtual bool RunFormatSettings();

  // ---- main loop ----
  // The basic-mode map screen, run modally; `exit` tells afterwards whether the program ends.
  // False when the program has none (not built: a plain screen stands in).
  virtual bool RunBasicModeScreen(bool& exit);

  // ---- shut-down ----
  virtual void StopPositionLogger();
  virtual void ReleaseTotalStationLibraries();
  virtual void FreeGnssConnectionState();
  // Calls each extension module's destroy entry and unloads it.
  virtual void DestroyExtensionModules();
  virtual void CloseSerialPositionOutput();
  virtual void FreeMapResources();
  virtual void FreeDxfHeaps();
  virtual void UnloadCloudlink();
};

struct StartupOptions {
  std::filesystem::path programPath;  // the program file; its folder holds the language files
  InstanceGuardOptions guard;         // where the instance guards live
  std::string instanceName = "Marvek is Running";
  std::string otherProgramName = "Stavelo is Running";
  // The document's services the program installs (not owned; they keep the shell's part by
  // deriving from ShellDocumentServices); null installs the shell's part alone.
  ShellDocumentServices* documentServices = nullptr;
  // The settings setters' hooks the program installs (not owned; they keep the shell's part by
  // deriving from ShellSettingsHooks); null installs the shell's alone.
  ShellSettingsHooks* settingsHooks = nullptr;
};

class CFSProgram {
 public:
  CFSProgram(StartupServices& services, StartupOptions options);
  virtual ~CFSProgram();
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
  // Grid files still lying in the data root make it the site projection's grid-file folder.
  void UseGridFilesLeftInDataRoot();

  // ---- operator (MainLoop.cpp) ----
  // 2: the full main menu; any other mode: the basic mode. Both are 2 before the first operator
  // dialog; the previous mode is the one before the latest operator dialog.
  int OperatorMode() const { return m_operatorMode; }
  int PreviousOperatorMode() const { return m_previousOperatorMode; }
  COperatorList& Operators() { return *m_operators; }
  // The operator dialog, over the list read from the data root when it is empty ("Operators.lst",
  // else the first "*.lst" there); the mode shown when it closed becomes the operator mode.
  virtual void ChooseOperator();
  // The operator dialog again; true when the name (letter case ignored, as the main loop
  // compares it) or the mode changed. A change to a basic mode drops the total-station
  // connection; a change between the full and a basic mode closes the work order.
  bool ChangeOperator();

  // ---- main loop and exit (MainLoop.cpp) ----
  // Shows the main menu (mode 2) or the basic-mode screen until the operator exits, again after
  // each change of operator name or mode, closing the work order first.
  virtual void RunMainLoop();
  void RunMainMenu(bool& exit);
  void RunBasicMode(bool& exit);
  // The shut-down menu over the main menu or the basic-mode screen: true when that screen must
  // close; `exit` tells whether the program ends.
  bool ShutDownMenu(bool& exit);
  // The exit sequence: saves, optionally powers an instrument off (total-station option 0 or 1),
  // stops the detectors and the GNSS session, closes the work order, writes the operator list
  // when it changed and asks the main window to close.
  void ExitProgram(bool powerOff, int option);
  bool CanPowerOffTotalStation();
  bool CanPowerOffReceiver();
  // The current GNSS position and its precisions as the seeding position of the next start.
  void SaveLastPositionForSeeding();
  // Closes and forgets the total-station connection (nothing without one).
  void DisconnectTotalStation();
  // The framework's exit command: a close request to the main window.
  void OnAppExit();
  // The exit sequence asked the main window to close.
  bool IsCloseRequested() const { return m_closeRequested; }

 private:
  bool ChooseDataRoot();
  void BringToFront();
  // Handles messages until the main window that the exit sequence closed is gone.
  void DrainUntilMainWindowGone();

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
  DocumentServices* m_gpsPauseServices = nullptr;
  bool m_started = false;  // InitInstance ran: ExitInstance has something to release
  bool m_positionLogger = false;
  bool m_receiverLibrary = false;
  bool m_closeRequested = false;
  int m_operatorMode = 2;
  int m_previousOperatorMode = 2;
  std::unique_ptr<COperatorList> m_operators;
  std::unique_ptr<ChainedSiteDialogServices> m_siteDialogServices;
  SiteDialogServices* m_previousSiteDialogServices = nullptr;
  int m_raises = 0;
};

// The program whose start-up runs (null outside it): the menus reach the shut-down menu and the
// change of operator through it.
CFSProgram* CurrentProgram();

}  // namespace marvek::shell
