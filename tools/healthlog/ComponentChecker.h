#pragma once
// The registration check of the set's components: each of a component's ProgIDs resolved to its
// class, the server registered for the class found and its version read, and one instance created
// to prove that the component works. The checker ties the ProgIDs of one component together (the
// first server file found, the last result) and returns the report text of each step.

#include <utility>
#include <vector>

#include "platform/com/ComBase.h"
#include "platform/core/CString.h"

namespace marvek::healthlog {

class ReportProgress;
struct ShellExtension;
struct DriverRow;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
CString FormatGuid(const GUID& guid);

// The major and minor numbers of a server file's version (2.10 stays above 2.4).
struct RecordedVersion {
  unsigned major = 0;
  unsigned minor = 0;
  friend auto operator<=>(const RecordedVersion&, const RecordedVersion&) = default;
};

class CComponentChecker {
 public:
  // `progress` shows the ProgID under inspection and holds the cancel flag; `detailed` adds the
  // lines of the detailed report.
  CComponentChecker(ReportProgress& progress, bool detailed) : m_progress(progress), m_detailed(detailed) {}

  // A titled component starts afresh; an untitled call continues the current one. `progIds` ends
  // with a null entry. A component none of whose ProgIDs is registered (or only redirected ones)
  // shows as its title and " is not installed" when `reportNotInstalled` is set.
  CString CheckComponent(const char16_t* title, const char16_t* const* progIds, bool reportNotInstalled);
  CString CheckComponentProgId(const char16_t* title, const char16_t* progId, bool reportNotInstalled = true);

  // One ProgID whose class is known, served in process: the server's file, its version and one
  // instance. `redirected` tells whether the ProgID is served by another component's file.
  CString CheckInprocServer(const char16_t* clsidText, const CLSID& clsid, const char16_t* progId, bool& redirected);

  // A component served by a program.
  CString CheckLocalServer(const char16_t* title, const char16_t* progId);

  // Says that `progId` of an older component is served by the file `expectedPath` of another
  // one; `expectedPathId` is a text number.
  void AddRedirection(const char16_t* progId, const char16_t* expectedPath);
  void AddRedirection(const char16_t* progId, unsigned expectedPathId);
  void ClearRedirections() { m_redirections.clear(); }

  // The shell extensions of the maker's job files: the ProgID's key, the server, then the keys
  // that hook the extension to its file type while the server check found no failure.
  CString CheckPropertySheetExtension();
  CString CheckContextMenuExtension();

  // The coordinate-system selection components, the editor program, the current database and
  // the GeoData folder (its files in the detailed report).
  CString CheckCoordinateSystemComponents();

  // The data-exchange program, its resource library and its two selection components.
  CString CheckDataExchangeProgram();
  // Whether the selection component `progId` is the program's handler for `valueName`; empty
  // when the ProgID has no class.
  CString CheckSelectionRegistration(const char16_t* progId, const char16_t* valueName, bool detailed);

  // The device-manager product: its server, App Path, drivers, device types and support files.
  CString CheckDeviceManager();
  // Whether the product's device-type table names `progId`'s class for `deviceType`.
  CString CheckDeviceType(const char16_t* progId, const char16_t* deviceType);
  // The GIS office program's driver registrations.
  CString CheckGisDriverRegistrations();

  // The partner's communications component: four classes of one program.
  CString CheckPartnerComms();

  HRESULT Result() const { return m_result; }
  bool Cancelled() const { return m_cancelled; }
  // The server file found by the last titled check; empty when it found none.
  const CString& FirstServerPath() const { return m_firstServerPath; }
  const RecordedVersion& Version() const { return m_version; }

 private:
  // Shows the ProgID and takes the dialog's cancel flag; true when cancelled.
  bool TakeCancel(const char16_t* progId);
  // Opens CLSID\{clsid}\<server> and reads its default value; the error block on failure.
  bool ReadServerPath(const CString& key, const CString& progIdLine, CString& value, CString& text);
  // Creates and releases one instance; the error block on failure, `createdLine` on success.
  void TryCreate(const CLSID& clsid, const CString& progIdLine, const CString& createdLine, CString& text);
  void RecordVersion(const char16_t* fileVersion);
  CString CheckShellExtension(const ShellExtension& extension, const char16_t* const* handlerKeys,
                              bool checkFileClass);
  // One driver row of the device manager and its support check; `firstGeneration` replaces the
  // row by its not-installed line.
  CString CheckDriverRow(const DriverRow& row, bool firstGeneration);
  CString CheckDriverSupport(const DriverRow& row, bool resultGate);
  CString CheckCommsLibrary();
  CString CheckUsbDriver();
  CString CheckVendorApi();
  CString CheckConverterLibrary();
  CString CheckKermitLibrary();
  // A first-generation component sharing its ProgID with the second generation.
  CString CheckFirstGeneration(const char16_t* title, const char16_t* progId, bool& found);

  ReportProgress& m_progress;
  bool m_detailed;
  HRESULT m_result = S_OK;
  CString m_firstServerPath;
  bool m_cancelled = false;
  RecordedVersion m_version;
  std::vector<std::pair<CString, CString>> m_redirections;  // ProgID, expected server path
};

}  // namespace marvek::healthlog
