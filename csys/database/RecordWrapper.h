#pragma once
// The wrapper every view, property sheet and automation client sees of a record: names, the
// picture and kind shown in lists, whether it may be edited, renamed, copied or hidden, its edit
// sheet, its clipboard format and its stream form for the clipboard, and the automation methods
// "GetName" (DISPID 1) and "GetKey" (2); kinds add theirs after these.
//
// Wrappers are counted objects: a new wrapper holds one reference for its maker; `Release` (or
// `InternalRelease`) destroys it at 0. A `CKARTDBRecordArray` with its owning flag holds one
// reference per element; whoever appends hands one over.
//
// The edit sheets belong to the editor: `EditProperties` asks the installed `RecordEditor`.

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "csys/database/DatabaseRecord.h"
#include "platform/com/Dispatch.h"
#include "platform/core/CString.h"

struct HWND__;
class CKARTDBRecord;
class CKARTDBEllipsoidRecord;
class CKARTDBZoneGroupRecord;
class CKARTDBDatumMethodRecord;
class CKARTDBGeoidRecord;
class CKARTDBZoneRecord;
class CKARTDBSiteRecord;

// Old record ids of a stream read back -> the records read (see `CKARTDBRecord::Write`).
using RecordRemap = std::unordered_map<int32_t, tKartlibDatabaseRecord*>;
// The record read for an old id; null when the map has none. The wrappers' `RemapReferences`
// take it only when it is of the family the reference holds.
tKartlibDatabaseRecord* RemappedRecord(const RecordRemap& remap, int32_t id);

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The editor's dialogs and sheets for the record kinds; each returns the modal result.
class RecordEditor {
 public:
  virtual ~RecordEditor() = default;
  virtual int EditEllipsoid(HWND__* parent, CKARTDBEllipsoidRecord& wrapper, bool readOnly) = 0;
  virtual int EditZoneGroup(HWND__* parent, CKARTDBZoneGroupRecord& wrapper, bool readOnly) = 0;
  virtual int EditDatum(HWND__* parent, CKARTDBDatumMethodRecord& wrapper, bool readOnly) = 0;
  virtual int EditGeoid(HWND__* parent, CKARTDBGeoidRecord& wrapper, bool readOnly) = 0;
  // The zone and site sheets, as wizards for new records (0x3025 when a wizard finished).
  virtual int EditZone(HWND__* /*parent*/, CKARTDBZoneRecord& /*wrapper*/, bool /*readOnly*/, bool /*wizard*/) {
    return kIdCancel;
  }
  virtual int EditSite(HWND__* /*parent*/, CKARTDBSiteRecord& /*wrapper*/, bool /*readOnly*/, bool /*wizard*/) {
    return kIdCancel;
  }
};
// Installs the editor's dialogs (null: none; every edit then answers IDCANCEL); returns the one
// before.
RecordEditor* SetRecordEditor(RecordEditor* editor);
RecordEditor* GetRecordEditor();

// The names registered once for the editor: the clipboard formats "CSIB" and "KARTDB Version"
// and the window message "KARTDBRestoreWaitCursor".
struct KartdbRegisteredNames {
  unsigned csibFormat;
  unsigned versionFormat;
  unsigned restoreWaitCursorMessage;
};
const KartdbRegisteredNames& RegisteredNames();

// The kind's name for the dependants dialog: texts 242-247 by the record's family; empty for
// others.
CString GetRecordKindName(const tKartlibDatabaseRecord* record);

class CKARTDBRecord : public marvek::com::DispatchFromTable<CKARTDBRecord> {
 public:
  // The dynamic-creation form: no record.
  CKARTDBRecord();
  CKARTDBRecord(tKartlibDatabaseRecord* record, int32_t kindCode, bool ownsRecord);
  CKARTDBRecord& operator=(const CKARTDBRecord&) = delete;

  // IUnknown and the framework's counting.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return InternalAddRef(); }
  ULONG Release() override { return InternalRelease(); }
  ULONG InternalAddRef() { return ++references_; }
  ULONG InternalRelease();
  // The wrapper's IDispatch, with a reference added when asked.
  IDispatch* GetIDispatch(bool addRef);
  virtual const marvek::com::DispatchTable& DispatchTableFor() const;

  virtual bool HasRecord() const { return record != nullptr; }
  virtual bool IsEditable() const { return IsUserRecord() && HasRecord(); }
  virtual bool IsUserRecord() const { return !IsSystemRecord(); }
  virtual bool CanCreateUserCopy() const { return HasRecord(); }
  virtual tWString GetDisplayName() const;
  virtual tString GetExportName() const;
  CString GetNameString() const;
  virtual void SetNames(const tWString& name, const tString& exportName);
  virtual int EditProperties(bool /*readOnly*/, HWND__* /*parent*/) { return kIdCancel; }
  virtual bool IsSystemRecord() const { return record && record->isSystem; }
  virtual bool IsHidden() const { return record && record->isHidden; }
  virtual void SetHidden(bool hidden);
  virtual int GetImageIndex() const = 0;
  // The picture in lists: the kind's first, + 1 for a user record, + 2 for a hidden one.
  int GetListImage() const { return GetImageIndex() + (IsUserRecord() ? 1 : 0) + (IsHidden() ? 2 : 0); }
  virtual tString GetRecordKey() const;
  virtual void RemapReferences(const RecordRemap& /*remap*/) {}
  virtual void ReplaceReference(const tKartlibDatabaseRecord* /*oldRecord*/, tKartlibDatabaseRecord* /*newRecord*/) {}
  virtual unsigned GetClipboardFormat() const = 0;
  // The record's id, the kind code, then the record's own stream form.
  virtual void Write(tOutputStream& stream) const;
  // This wrapper becomes a visible user copy of the source's record (not owned); nothing when the
  // source is this wrapper.
  virtual CKARTDBRecord& CopyAsUserRecord(const CKARTDBRecord& source);
  // A new wrapper of the same class made from this one (the copy constructor's work).
  virtual CKARTDBRecord* MakeCopy() const = 0;
  virtual bool IsTemporary() const { return false; }
  virtual bool IsSupportedAtVersion(double csibVersion) const;

  tKartlibDatabaseRecord* record = nullptr;
  int32_t kindCode = 0;
  int32_t ownsRecord = 0;

 protected:
  // Does what `CopyAsUserRecord` does.
  CKARTDBRecord(const CKARTDBRecord& source);
  virtual ~CKARTDBRecord();
  // The format of `name`, registered on first use.
  static unsigned KindFormat(const char16_t* name);

 private:
  std::atomic<ULONG> references_{1};
};

// Wrappers with an owning flag: an owning array holds one reference per element and releases
// them all at its end. Owners append with `Add` (handing a reference over) and read directly.
class CKARTDBRecordArray {
 public:
  explicit CKARTDBRecordArray(bool owning = true) : owning_(owning) {}
  CKARTDBRecordArray(const CKARTDBRecordArray&) = delete;
  CKARTDBRecordArray& operator=(const CKARTDBRecordArray&) = delete;
  ~CKARTDBRecordArray();

  void Add(CKARTDBRecord* wrapper) { items_.push_back(wrapper); }
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetSize() const { return GetCount(); }
  CKARTDBRecord* GetAt(int index) const { return items_[static_cast<std::size_t>(index)]; }
  CKARTDBRecord* operator[](int index) const { return GetAt(index); }
  // Takes out the first element that is this very wrapper and releases it once; FALSE (nothing
  // changed) when the array does not hold it.
  bool RemoveRecord(CKARTDBRecord* wrapper);
  // Empties the array, releasing every element once when it owns them.
  void RemoveAll();
  bool IsOwning() const { return owning_; }

 private:
  std::vector<CKARTDBRecord*> items_;
  bool owning_;
};

class CKARTDBEllipsoidRecord : public CKARTDBRecord {
 public:
  using CKARTDBRecord::CKARTDBRecord;
  int EditProperties(bool readOnly, HWND__* parent) override;
  int GetImageIndex() const override { return 1; }
  unsigned GetClipboardFormat() const override { return KindFormat(u"KARTDBEllipsoid"); }
  CKARTDBRecord* MakeCopy() const override { return new CKARTDBEllipsoidRecord(*this); }

 protected:
  CKARTDBEllipsoidRecord(const CKARTDBEllipsoidRecord& source) = default;
};

// One datum record as a method of its datum group.
class CKARTDBDatumMethodRecord : public CKARTDBRecord {
 public:
  enum class EditPage { kNone, kSevenParameters, kMolodensky, kMultipleRegression, kDatumGrid, kWgs84 };
  static constexpr int32_t kNoTransformation = 0x40000001;
  static constexpr int32_t kMolodensky = 0x40000002;
  static constexpr int32_t kSevenParameter = 0x40000003;
  static constexpr int32_t kMultipleRegression = 0x40000004;
  static constexpr int32_t kDatumGrid = 0x40000005;

  CKARTDBDatumMethodRecord() = default;
  // Kind code, display name and page by the datum record's exact class.
  CKARTDBDatumMethodRecord(tKartlibDatabaseRecord* datum, bool ownsRecord);

  bool IsEditable() const override { return kindCode != kNoTransformation && CKARTDBRecord::IsEditable(); }
  tWString GetDisplayName() const override { return displayName; }
  int EditProperties(bool readOnly, HWND__* parent) override;
  int GetImageIndex() const override { return 5; }
  unsigned GetClipboardFormat() const override { return KindFormat(u"KARTDBDatumMethod"); }
  void RemapReferences(const RecordRemap& remap) override;
  void ReplaceReference(const tKartlibDatabaseRecord* oldRecord, tKartlibDatabaseRecord* newRecord) override;
  CKARTDBRecord& CopyAsUserRecord(const CKARTDBRecord& source) override;
  CKARTDBRecord* MakeCopy() const override { return new CKARTDBDatumMethodRecord(*this); }

  // The datum's ellipsoid; null when the record is no datum.
  tKartlibDatabaseRecord* GetEllipsoid() const;
  // The wrapper's record when it is an ellipsoid, else none; false when this record is no datum.
  bool SetEllipsoid(const CKARTDBRecord* ellipsoid);
  tWString GetRecordName() const { return record ? record->name : tWString(); }

  tWString displayName;
  EditPage editPage = EditPage::kNone;

 protected:
  CKARTDBDatumMethodRecord(const CKARTDBDatumMethodRecord& source) = default;
};
