#pragma once
// The database document's automation interface ("Corvane.KARTDB.2"): one document per client
// object, reached through IDispatch from a static table of twenty members. The class is made by
// its class object (`GetClassObject`), which the selection server registers under the CLSID and
// the ProgID (`RegisterDocumentClass`).
//
// DISPIDs by position: 1 "ResourceDirectory" (get only), 2 "EditFile", 3 "EditFileAndWait",
// 4 "LoadFile", 5 "SelectLoadGeodeticSystem", 6 "SelectGeodeticSystem", 7 "LoadGeodeticSystem",
// 8 "CreateRecord", 9-12 the name lists of sites, zone groups, datums and geoids, 13-16 the
// wrappers by name, 17 "CreateCSEFile", 18 "SelectLoadGeodeticSystemEx", 19
// "GetIDispatchForDatumType", 20 "SetCSIBVersion". The editor's table (`EditorDispatchTable`)
// holds the first sixteen and finds the rest in this one (0x00010011 to 0x00010014); the editor's
// document class derives from this one and binds 2 and 3 to its own `EditFile` and
// `EditFileAndWait` by overriding them.
//
// Results: methods 4-8 answer their failure as their SCODE result; "CreateCSEFile", "EditFile"
// and "EditFileAndWait" end a failure of their own (or of the editor's call) as DISP_E_EXCEPTION
// carrying it. Argument checks come first and change nothing.
//
// Editing goes to the editor program found through "Corvane.KARTDBEditor\CurVer": its DISPID 2
// edits a file; its DISPID 3 edits while holding the caller's named mutex, which
// "EditFileAndWait" then waits for without a time limit.
//
// Flags of the selection methods are passed to the selection wizard unchanged; it reads bit 2 (no
// datum-only systems), bit 6 (temporary plane sites, kind 0x70000004, refused) and bit 10
// (temporary transverse Mercator sites, kind 0x70000005, allowed).

#include <atomic>
#include <memory>

#include "csys/database/KartdbDocument.h"
#include "platform/com/Dispatch.h"

class CKARTDBDocAutomation : public marvek::com::DispatchFromTable<CKARTDBDocAutomation> {
 public:
  static constexpr const char16_t* kProgId = u"Corvane.KARTDB.2";
  static constexpr CLSID kClsid = MakeGuid("ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1");
  // The dispatch interface's own identifier (answered besides IDispatch's).
  static constexpr IID kDispatchIid = MakeGuid("ED9B5CC1-1045-11D0-9BAD-0000C0BFB2D1");
  static constexpr const char16_t* kEditorProgIdKey = u"Corvane.KARTDBEditor\\CurVer";
  static constexpr unsigned kTextReadOnlyProperty = 0xF18D;
  // "CreateCSEFile" before any database was loaded.
  static constexpr HRESULT kNothingLoaded = CKARTDBDoc::kCannotOpen;

  CKARTDBDocAutomation();
  CKARTDBDocAutomation(const CKARTDBDocAutomation&) = delete;
  CKARTDBDocAutomation& operator=(const CKARTDBDocAutomation&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  virtual const marvek::com::DispatchTable& DispatchTableFor() const;
  // The editor document's table: the first sixteen members, then this class's table as its base.
  static const marvek::com::DispatchTable& EditorDispatchTable();

  // The class object: a factory of new documents, each with one reference for its caller;
  // aggregation is refused (CLASS_E_NOAGGREGATION).
  static HRESULT GetClassObject(REFIID riid, void** object);
  // Makes the class known to activation in this process by CLSID and ProgID (every client gets
  // an object of its own), and takes it back.
  static void RegisterDocumentClass();
  static void RevokeDocumentClass();

  // The editor's versioned ProgID; GetLastError() | 0x10000000 when it cannot be read.
  static HRESULT GetEditorProgID(std::u16string& progId);
  // Hands the file to the editor program. The editor's document overrides both with its own
  // answers.
  virtual HRESULT EditFile(const char16_t* file);
  virtual HRESULT EditFileAndWait(const char16_t* file, const char16_t* mutexName, const char16_t* callerName);
  HRESULT CreateCSEFile(const char16_t* file, const VARIANT& keys);
  HRESULT SetCSIBVersion(double version);

  CKARTDBDoc& Document() { return *document_; }

 protected:
  // A derived program's own document (the editor's).
  explicit CKARTDBDocAutomation(std::unique_ptr<CKARTDBDoc> document);
  virtual ~CKARTDBDocAutomation();

 private:
  std::unique_ptr<CKARTDBDoc> document_;
  std::atomic<ULONG> references_{1};
};
