#pragma once
// One run of the diagnostics report and its sections. Each section returns its text (UTF-16,
// lines ended by "\r\n"); sections that can take long take the run's cancel flag, set it from the
// progress dialog before each item and stop once it is set. A worker without a progress dialog
// runs every section without one (tests, headless runs).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Thread.h"
#include "platform/com/ComBase.h"
#include "platform/ui/WinDef.h"
#include "platform/core/settings/Registry.h"
#include "tools/healthlog/Drives.h"
#include "tools/healthlog/SerialPorts.h"
#include "tools/healthlog/SystemFacts.h"

namespace marvek::healthlog {

class ReportProgress;

enum class ReportKind { kStandard = 0, kDetailed = 1 };

// The system's library folder: the folder of the C library the program runs on, with its
// separator; empty when it cannot be found.
CString SystemLibraryFolder();

// Starts the worker thread of a run; an empty Thread (with the last error set) when it cannot.
using ReportThreadStarter = std::function<Thread(std::function<void()>)>;

class CReportWorker {
 public:
  explicit CReportWorker(ReportKind kind = ReportKind::kStandard, ReportProgress* progress = nullptr);

  // One run on the user-interface thread: the progress dialog over `owner` (disabled meanwhile),
  // the report gathered by a worker thread while this thread dispatches its messages, and the
  // text. Without the dialog's layout nothing is gathered (an empty text). A WM_QUIT met while
  // waiting cancels the run, waits for the worker and is posted again once the run is over.
  CString Run(HWND owner, ReportKind kind);
  // The worker thread's body: the object layer for the thread around Generate.
  HRESULT ThreadProc();
  // The whole report: the header, the sections in order with the dialog's rows moved along, and
  // the end line ("[End of Report]", or "[Report Aborted]" once the user cancelled).
  const CString& Generate();
  const CString& Text() const { return m_text; }

  // The program whose version the header shows and beside which the language files lie.
  void SetProgramPath(const std::filesystem::path& path) { m_programPath = path; }
  void SetThreadStarter(ReportThreadStarter starter) { m_startThread = std::move(starter); }

  bool Detailed() const { return m_kind == ReportKind::kDetailed; }
  ReportProgress& Progress() const { return *m_progress; }
  // The folder the system libraries are listed from (tests give a fixture folder).
  void SetSystemFolder(const CString& folder) { m_systemFolder = folder; }

  // Where the system facts come from: a record given by a test, else the running system read
  // through `sources`; the serial ports likewise.
  void SetSystemFacts(const SystemFacts& facts) { m_facts = facts; }
  void SetFactsSources(const FactsSources& sources) { m_sources = sources; }
  void SetSerialSources(const SerialSources& sources) { m_serialSources = sources; }
  void SetDriveSources(const DriveSources& sources) { m_driveSources = sources; }

  // The computer: operating system, processor, folders, memory, locales, time zone, platform
  // pieces, serial ports and the user's rights.
  CString SystemInformation();
  // "Type <vendor>, Family f, Model m, Stepping s, Speed ~n MHz".
  CString ProcessorDescription();
  std::string CpuVendor();
  int CpuFamily();
  int CpuModel();
  int CpuStepping();
  int CpuSpeedMhz();
  // The free space of each local drive, and in the detailed report of network and RAM drives.
  CString DriveSpace();

  // The system libraries the set loads (standard) or every shared library (detailed).
  CString SystemDlls(bool& cancelled);
  // Every shared component of the maker's office and field software, row by row.
  CString SharedComponents(bool& cancelled);
  // The maker's common files folder, listed with its subfolders.
  CString CommonFiles(bool& cancelled);
  // The maker's products, and in the detailed report the files of their folders.
  CString Products(bool& cancelled);
  // The maker's and the partner's settings trees, key by key (detailed report).
  CString RegistryDump(bool& cancelled);
  // root\path and all its sub-keys, pre-order; `prefix` ("HKLM\") is printed before the path.
  CString DumpRegistryKey(HKEY root, const char16_t* prefix, const char16_t* path, bool& cancelled);

 private:
  // Shows `text` in detail line `control` and copies the dialog's cancel flag into `cancelled`.
  bool ShowAndTakeCancel(int control, const CString& text, bool& cancelled) const;

  const SystemFacts& Facts();

  ReportKind m_kind;
  std::optional<SystemFacts> m_facts;
  FactsSources m_sources;
  SerialSources m_serialSources;
  DriveSources m_driveSources;
  ReportProgress* m_progress;
  CString m_systemFolder;
  CString m_text;
  std::filesystem::path m_programPath;
  ReportThreadStarter m_startThread;
};

}  // namespace marvek::healthlog
