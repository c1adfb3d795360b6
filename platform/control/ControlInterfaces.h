#pragma once
// The interfaces of the control framework with their identifiers: connection points, the
// property-change sink, streams and stream persistence. Members that the framework does not serve
// answer E_NOTIMPL where it implements them.

#include <cstdint>

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"

inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeHResult(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001);
inline constexpr HRESULT STG_E_READFAULT = MakeHResult(0x8003001E);
inline constexpr HRESULT STG_E_INVALIDPOINTER = MakeHResult(0x80030009);
inline constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070);

struct IConnectionPoint;
struct IEnumConnections;  // not served: EnumConnections answers E_NOTIMPL

struct IEnumConnectionPoints : IUnknown {
  static constexpr IID iid = MakeGuid("B196B285-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT Next(ULONG count, IConnectionPoint** points, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumConnectionPoints** copy) = 0;

 protected:
  ~IEnumConnectionPoints() = default;
};

struct IConnectionPointContainer : IUnknown {
  static constexpr IID iid = MakeGuid("B196B284-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
  // The point of the outgoing interface `riid`, or CONNECT_E_NOCONNECTION.
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

struct IConnectionPoint : IUnknown {
  static constexpr IID iid = MakeGuid("B196B286-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  // Connects `sink` (asked for the point's interface) and gives its cookie, never 0.
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  // Disconnects the sink of `cookie`; an unknown cookie is CONNECT_E_NOCONNECTION.
  virtual HRESULT Unadvise(DWORD cookie) = 0;
  virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;

 protected:
  ~IConnectionPoint() = default;
};

// What a container implements to hear of property changes. OnRequestEdit answering S_FALSE
// refuses the change.
struct IPropertyNotifySink : IUnknown {
  static constexpr IID iid = MakeGuid("9BFBBC02-EFF1-101A-84ED-00AA00341D07");
  virtual HRESULT OnChanged(DISPID id) = 0;
  virtual HRESULT OnRequestEdit(DISPID id) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

// ---- Streams --------------------------------------------------------------------------------------

union LARGE_INTEGER {
  int64_t QuadPart;
};
union ULARGE_INTEGER {
  uint64_t QuadPart;
};

inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

struct STATSTG {
  LPOLESTR pwcsName = nullptr;
  DWORD type = 0;
  ULARGE_INTEGER cbSize{};
  DWORD grfMode = 0;
  CLSID clsid{};
};
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STATFLAG_NONAME = 1;

struct ISequentialStream : IUnknown {
  static constexpr IID iid = MakeGuid("0C733A30-2A1C-11CE-ADE5-00AA0044773D");
  // Reads up to `count` bytes; fewer at the end (S_OK with the count read).
  virtual HRESULT Read(void* data, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
  static constexpr IID iid = MakeGuid("0000000C-0000-0000-C000-000000000046");
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** copy) = 0;

 protected:
  ~IStream() = default;
};

struct IPersist : IUnknown {
  static constexpr IID iid = MakeGuid("0000010C-0000-0000-C000-000000000046");
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

// An object that saves itself into a stream and loads itself from one (the form objects held by
// a property take).
struct IPersistStream : IPersist {
  static constexpr IID iid = MakeGuid("00000109-0000-0000-C000-000000000046");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

 protected:
  ~IPersistStream() = default;
};

// ---- Storages, property bags and the persistence of controls --------------------------------------

inline constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeHResult(0x80030050);
inline constexpr DWORD STGM_READ = 0x0;
inline constexpr DWORD STGM_WRITE = 0x1;
inline constexpr DWORD STGM_READWRITE = 0x2;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x10;
inline constexpr DWORD STGM_CREATE = 0x1000;

struct IEnumSTATSTG;  // not served
struct IErrorLog;     // not used: errors are the results

// A storage of named streams (no sub-storages here).
struct IStorage : IUnknown {
  static constexpr IID iid = MakeGuid("0000000B-0000-0000-C000-000000000046");
  // With STGM_CREATE an existing stream of the name is replaced, else STG_E_FILEALREADYEXISTS.
  virtual HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) = 0;
  // The stream of the name at its start, or STG_E_FILENOTFOUND.
  virtual HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) = 0;
  virtual HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** storage) = 0;
  virtual HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, void* exclude, DWORD reserved,
                              IStorage** storage) = 0;
  virtual HRESULT CopyTo(DWORD excludeCount, const IID* exclude, void* excludeNames, IStorage* target) = 0;
  virtual HRESULT MoveElementTo(const OLECHAR* name, IStorage* target, const OLECHAR* newName, DWORD flags) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) = 0;
  virtual HRESULT DestroyElement(const OLECHAR* name) = 0;
  virtual HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) = 0;
  virtual HRESULT SetElementTimes(const OLECHAR* name, const void* created, const void* accessed,
                                  const void* modified) = 0;
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

 protected:
  ~IStorage() = default;
};

// Named values, as a container keeps a control's properties in text form.
struct IPropertyBag : IUnknown {
  static constexpr IID iid = MakeGuid("55272A00-42CB-11CE-8135-00AA004BB851");
  // Fills `value` (its type on entry is the type wanted, VT_EMPTY for any); a missing name is
  // E_INVALIDARG.
  virtual HRESULT Read(const OLECHAR* name, VARIANT* value, IErrorLog* log) = 0;
  virtual HRESULT Write(const OLECHAR* name, VARIANT* value) = 0;

 protected:
  ~IPropertyBag() = default;
};

struct IPersistStreamInit : IPersist {
  static constexpr IID iid = MakeGuid("7FD52380-4E07-101B-AE2D-08002B2EC713");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

struct IPersistStorage : IPersist {
  static constexpr IID iid = MakeGuid("0000010A-0000-0000-C000-000000000046");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* storage) = 0;
  virtual HRESULT Load(IStorage* storage) = 0;
  virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
  virtual HRESULT SaveCompleted(IStorage* storage) = 0;
  virtual HRESULT HandsOffStorage() = 0;

 protected:
  ~IPersistStorage() = default;
};

struct IPersistPropertyBag : IPersist {
  static constexpr IID iid = MakeGuid("37D84F60-42CB-11CE-8135-00AA004BB851");
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
  virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

struct ISupportErrorInfo : IUnknown {
  static constexpr IID iid = MakeGuid("DF0B3D60-548F-101B-8E65-08002B2BD119");
  // S_OK when the interface reports its errors through the error object, else S_FALSE.
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// The member ids of the stock properties.
enum StockDispid : DISPID {
  DISPID_AUTOSIZE = -500,
  DISPID_BACKCOLOR = -501,
  DISPID_BACKSTYLE = -502,
  DISPID_BORDERCOLOR = -503,
  DISPID_BORDERSTYLE = -504,
  DISPID_BORDERWIDTH = -505,
  DISPID_DRAWMODE = -507,
  DISPID_DRAWSTYLE = -508,
  DISPID_DRAWWIDTH = -509,
  DISPID_FILLCOLOR = -510,
  DISPID_FILLSTYLE = -511,
  DISPID_FONT = -512,
  DISPID_FORECOLOR = -513,
  DISPID_ENABLED = -514,
  DISPID_HWND = -515,
  DISPID_TABSTOP = -516,
  DISPID_TEXT = -517,
  DISPID_CAPTION = -518,
  DISPID_BORDERVISIBLE = -519,
  DISPID_APPEARANCE = -520,
  DISPID_MOUSEPOINTER = -521,
  DISPID_MOUSEICON = -522,
  DISPID_PICTURE = -523,
  DISPID_VALID = -524,
};

// The property pages an object offers, as an allocated array the caller frees with CoTaskMemFree.
struct CAUUID {
  ULONG cElems = 0;
  GUID* pElems = nullptr;
};

struct ISpecifyPropertyPages : IUnknown {
  static constexpr IID iid = MakeGuid("B196B28B-BAB4-101A-B69C-00AA00341D07");
  virtual HRESULT GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

// The stock property pages.
inline constexpr CLSID CLSID_StockFontPage = MakeGuid("7EBDAAE0-8120-11CF-899F-00AA00688B10");
inline constexpr CLSID CLSID_StockColorPage = MakeGuid("7EBDAAE1-8120-11CF-899F-00AA00688B10");
inline constexpr CLSID CLSID_StockPicturePage = MakeGuid("7EBDAAE2-8120-11CF-899F-00AA00688B10");
// The standard picture class: the one class a picture property of a stored control loads as.
inline constexpr CLSID CLSID_StdPicture = MakeGuid("0BE35204-8F91-11CE-9DE3-00AA004BB851");
