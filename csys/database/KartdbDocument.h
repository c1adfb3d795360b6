#pragma once
// The document of one coordinate-system database file: the records in a `tKartlibDatabase`, read
// from and written to the file through the database component, each wrapped once for the views
// and automation clients in five lists by family (zones inside their group's wrapper) and a map
// from record to wrapper.
//
// Opening probes the file first: read-write and denying others' writes when the file is to be
// edited (open mode 1) or written by "CreateRecord" (mode 2), read-only otherwise (mode 0). A
// file another opener holds falls back to read-only in mode 1 (text 223), and fails in mode 2.
// Saving over the open file merges into it unless another program wrote it since it was read
// (question 363: Yes writes the whole database, No fails); a read-only document or file is never
// written (text 225). Failures are reported as messages by number and answered false.
//
// Paths: the save's "same file" tests compare the text exactly; `IsFileChanged` and the choice
// between a merge and a full write compare canonical paths, another case being another file.
// Loading imports what a site brings along before the sites are read: a site's zone (with its
// group, datum, ellipsoid and geoid) and its own datum and geoid, when the database does not hold
// them as they are. A site zone that differs from the stored zone only by its geoid or datum
// leaves that geoid or datum to the site and takes the stored zone's; a record whose key is
// held with other values comes in under numbered names (" (1)", " (2)", ... within 32
// characters), and an equal record found under such a name is used instead.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "csys/database/KartlibDatabase.h"
#include "csys/database/RecordWrapper.h"
#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Sync.h"

struct HWND__;
struct SystemChoice;
class tAziParameters;

class CKARTDBDoc {
 public:
  static constexpr unsigned kTextOpenedReadOnly = 223;
  static constexpr unsigned kTextSaveRefused = 225;
  static constexpr unsigned kTextNewFormat = 341;
  static constexpr unsigned kTextChangedOutside = 363;
  static constexpr unsigned kTextNoSystemDatabase = 364;
  // Follows a failed open when the database component is not installed.
  static constexpr unsigned kTextComponentMissing = 371;
  static constexpr unsigned kTextOpenFailed = 0xF101;
  static constexpr unsigned kTextSaveFailed = 0xF102;
  // Answers of the automation paths.
  static constexpr HRESULT kInUse = static_cast<HRESULT>(0x80030100);
  static constexpr HRESULT kCannotOpen = static_cast<HRESULT>(0x81000001);
  static constexpr HRESULT kNoRecord = static_cast<HRESULT>(0x81000004);
  static constexpr HRESULT kNoBlock = static_cast<HRESULT>(0x8100001B);

  CKARTDBDoc();
  virtual ~CKARTDBDoc();
  CKARTDBDoc(const CKARTDBDoc&) = delete;
  CKARTDBDoc& operator=(const CKARTDBDoc&) = delete;

  // Files.
  virtual bool OnOpenDocument(const CString& path);
  virtual bool OnSaveDocument(const CString& path);
  virtual void DeleteContents();
  // Reloads when another path is asked for or the file was written since (open mode 0); S_OK,
  // kInUse during an edit through the editor, kCannotOpen.
  HRESULT OpenIfChanged(const CString& path);
  // Opens for "CreateRecord" (open mode 2); S_OK, kInUse, kCannotOpen.
  HRESULT OpenForWriting(const CString& path);
  bool IsFileChanged(const CString& path) const;
  // A new database read from the file (the caller's), or null.
  std::unique_ptr<tKartlibDatabase> LoadDatabase(const CString& path, bool readFileTime);
  // Geoids (no constant separations), ellipsoids, datums, zone groups with their zones, sites,
  // then the upgrade level and the reference indexes; the first failure ends it.
  static HRESULT LoadAllRecords(tKartlibDatabase& database, IUnknown* componentDatabase);
  // The site import of `LoadAllRecords`, each answering the first failure.
  static HRESULT ImportSites(IUnknown* sites, tKartlibDatabase& database);
  static HRESULT ImportSite(IUnknown* site, tKartlibDatabase& database);
  // Gives the site's zone the stored zone's geoid and datum where that makes the two equal, the
  // site taking the zone's own; true when they are equal in the end.
  static bool ReconcileSiteZone(IUnknown* siteZone, IUnknown* storedZone, IUnknown* site);
  static HRESULT ImportSiteParts(IUnknown* site, tKartlibDatabase& database);
  static HRESULT ImportComponentRecord(IUnknown* record, tKartlibDatabase& database);
  // The stored names with the suffix for n, each cut to fit 32 characters.
  static void MakeNumberedNames(int n, tWString& name, tString& exportName);
  // The system database ("SystemDatabaseFile" under the shared key, the user's then the
  // machine's, else "template.cst"); null after message 364.
  std::unique_ptr<tKartlibDatabase> OpenSystemDatabase();
  static CString GetSystemDatabasePath();

  // Records and lists.
  void BuildRecordWrappers();
  // `out` becomes the wrappers of `source` that are visible (not hidden, or hidden ones when
  // `showHidden` is set and the caller does not demand hiding) and supported at `csibVersion`;
  // each holds a reference for `out`. Returns the count.
  int CollectRecords(const CKARTDBRecordArray& source, CKARTDBRecordArray& out, bool alwaysHideHidden) const;
  int CollectZoneGroups(CKARTDBRecordArray& out, bool includeWithoutVisibleZones, bool alwaysHideHidden) const;
  void AddIfVisible(CKARTDBRecord* wrapper, CKARTDBRecordArray& out, bool alwaysHideHidden) const;
  CKARTDBRecord* FindRecordByKey(const tString& key) const;
  // The main record's wrapper of a system key (null for none); datum and geoid wrappers and the
  // separation are written only when the key names them.
  CKARTDBRecord* FindSystemRecords(const tString& systemKey, CKARTDBRecord** datum, CKARTDBRecord** geoid,
                                   double* separation) const;
  // The list holding the wrapper, by its kind code; null for none.
  CKARTDBRecordArray* GetArrayOf(const CKARTDBRecord* wrapper);
  // The first system no-transformation datum method of the datum groups; null when none.
  CKARTDBRecord* FindDefaultDatum() const;
  // Every zone-based site depending on the zone gets the datum.
  void ApplyToDependentSites(tKartlibDatabaseRecord* zone, tKartlibDatabaseRecord* datum);
  // "Use CSD CSIB loader" exists under the user's program key.
  static bool UseCsdCsibLoader();
  CKARTDBRecord* WrapperOf(const tKartlibDatabaseRecord* record) const;
  // Edits the wrapper's record in its sheet, always read-only here (the editor's document lets
  // the caller choose); the sheet's answer.
  virtual int EditRecord(CKARTDBRecord* wrapper, bool readOnly);

  // The window the document's dialogs belong to: the frame once set; else the program's main
  // window; else the top-level window of the first view. Kept once found.
  HWND__* GetFrame();
  void SetFrame(HWND__* frame) { frameWindow = frame; }
  void AddView(HWND__* view) { views_.push_back(view); }
  // The program's main window, for every document of the process (null: none).
  static void SetMainWindow(HWND__* window);
  static HWND__* GetMainWindow();

  // The selection methods' hint, kept for the selection wizard (null: none).
  void SetSelectionHint(const char16_t* hint);
  const char16_t* GetSelectionHint() const { return selectionHint_ ? selectionHint_->c_str() : nullptr; }
  // The named mutex the editor holds during an edit for a waiting caller: the document takes it
  // over and releases it (and closes it) when it is replaced, released or the document ends.
  void SetEditMutex(HANDLE mutex);
  void ReleaseEditMutex();
  HANDLE GetEditMutex() const { return editMutex; }

  // Coordinate-system blocks for automation callers; each answers an SCODE and leaves `csib`
  // VT_EMPTY on failure. The block of a stored system by its system key (an empty key: the system
  // no-transformation datum alone) with the flags' units and altitude reference; a key that is a
  // temporary site's text ('$' first) is refused with E_INVALIDARG.
  HRESULT LoadGeodeticSystem(const char16_t* file, const char16_t* key, int32_t flags, VARIANT* csib);
  // The selection wizard over the file, then the block of the choice (nothing for a cancelled
  // wizard, whose answer is S_OK). The initial system is a key or a block's bytes.
  HRESULT SelectAndBuildSystem(const char16_t* file, const char16_t* hint, HWND__* window, const char16_t* initialKey,
                               const uint8_t* initialBytes, uint32_t byteCount, int32_t flags, uint32_t units,
                               VARIANT* csib);
  // The block of what the wizard chose, under the caller's flags.
  HRESULT BuildChosenSystem(const SystemChoice& choice, int32_t flags, VARIANT* csib) const;
  // The block of a system by the builder the document's version chooses: the program's own at
  // exactly 1.1 without "Use CSD CSIB loader", else the component's; kNoBlock when none is made.
  HRESULT BuildSystemBlock(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                           const tKartlibDatabaseRecord* geoid, double separation, const tAziParameters* override,
                           bool withoutGeoid, VARIANT* csib) const;
  // "CreateRecord": the records of the kinds asked for (bits 0x01 ellipsoid, 0x02 datum, 0x04
  // geoid, 0x08 zone group, 0x10 zone, 0x20 site) made from a block (VT_ARRAY | VT_UI1, else
  // E_INVALIDARG) and stored in the file, `key` the last one's key. Zones and sites of blocks from
  // version 1.4 on (or at a document version from 1.4, or with "Use CSD CSIB loader") with strict
  // names go through the component, which writes the file; the document then reads it again.
  // Otherwise the program's own path refuses a block from 1.4 on (kNoBlock), opens the file for
  // writing and saves the document after the last kind (0x81000003 when that fails). Arguments
  // are checked before any file is opened. A failed kind leaves what the earlier ones added in the
  // document, unsaved, until the document is read again (the next call does).
  HRESULT CreateRecord(const char16_t* file, const VARIANT& csib, int32_t kinds, bool strictNames, BSTR* key);
  static constexpr HRESULT kCannotWrite = static_cast<HRESULT>(0x81000003);

  // Flags of "LoadGeodeticSystem": bits 2-21 clear, both unit codes at most 12.
  static bool AreSystemFlagsValid(int32_t flags);

  // The modified flag and the views: each observer is told of every change of the contents.
  bool IsModified() const { return modified_; }
  virtual void SetModifiedFlag(bool modified) { modified_ = modified; }
  void AddViewObserver(std::function<void()> observer) { observers_.push_back(std::move(observer)); }
  void UpdateAllViews();
  const CString& GetPathName() const { return pathName_; }
  void SetPathName(const CString& path) { pathName_ = path; }

  double GetCSIBVersion() const { return csibVersion; }
  uint16_t GetComponentFormatLevel() const { return componentFormatLevel; }
  tKartlibDatabase* GetDatabase() const { return database.get(); }

  CKARTDBRecordArray siteWrappers{true};
  CKARTDBRecordArray zoneGroupWrappers{true};
  CKARTDBRecordArray datumGroupWrappers{true};
  CKARTDBRecordArray ellipsoidWrappers{true};
  CKARTDBRecordArray geoidWrappers{true};
  std::unique_ptr<tKartlibDatabase> database;
  int32_t automationEditMode = 0;
  int32_t readOnly = 0;
  int32_t openMode = 0;
  int32_t showHidden = 0;
  double csibVersion = 1.1;
  FILETIME fileTime{0, 0};
  // The ProgID whose component was missing at the last load, empty when it was there.
  CString missingComponent_;
  uint16_t componentFormatLevel = 0;
  HWND__* frameWindow = nullptr;
  HANDLE editMutex = nullptr;
  CString callerName;

 protected:
  // Reports a failed open or save by text number.
  virtual void ReportSaveLoadException(const CString& path, unsigned textId);
  // The paragraph naming the component the last load missed, with its library; empty after a
  // load that found it.
  CString MissingComponentText() const;
  // The record map of a document that adds, deletes and pastes records: `EnterWrapper` enters
  // (or replaces) the wrapper of a record, `RemoveWrapper` takes the record out.
  void EnterWrapper(const tKartlibDatabaseRecord* record, CKARTDBRecord* wrapper) { recordMap_[record] = wrapper; }
  void RemoveWrapper(const tKartlibDatabaseRecord* record) { recordMap_.erase(record); }

 private:
  void ReleaseWrappers();

  std::unordered_map<const tKartlibDatabaseRecord*, CKARTDBRecord*> recordMap_;
  CKARTDBRecord* noGeoidWrapper_ = nullptr;
  CString pathName_;
  bool modified_ = false;
  std::vector<std::function<void()>> observers_;
  std::vector<HWND__*> views_;
  std::unique_ptr<std::u16string> selectionHint_;
};
