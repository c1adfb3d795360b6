// Local servers: the wire between a client's proxies and the server's objects, and the start of
// the server program.

#include "platform/com/LocalServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/com/ComObject.h"
#include "platform/core/CString.h"
#include "platform/core/system/SingleInstance.h"

extern char** environ;

namespace marvek::com {

namespace {

// StartServer puts the number of the pipe's write end into this variable; TellStarter reads it in
// the started process.
constexpr const char* kReadyVariable = "MARVEK_COM_READY_FD";
constexpr int kStartLimitMs = 30000;
// First byte of a request. Client and server must agree on the values; ServeRequest ends the
// connection on any other.
enum Op : uint8_t { kCreate = 1, kNames = 2, kInvoke = 3 };

// Both sides derive the socket's name from the CLSID, so a client finds a running server without a
// list of them. An empty runtime folder yields an empty path, which FillAddress refuses.
std::string SocketPath(const CLSID& clsid) {
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return {};
  char16_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return folder + "/com-" + Utf16ToUtf8(text);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // Strictly shorter than sun_path, so that the terminating null copied below still fits.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Whole reads and writes; false when the peer is gone.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the process. send may take only part of the data, hence the loop.
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // 0 means that the peer closed the stream, so a message cut off in the middle counts as a
    // failure too.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A message: its length, then its bytes.
struct Writer {
  std::string bytes;
  // Values go out as raw bytes in the host's byte order, which suits two processes on one machine.
  // T must be trivially copyable, and the reading side must ask for the same types in the same
  // order, since Put adds no marks of its own.
  template <class T>
  void Put(const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // The presence byte keeps a null string and an empty one distinct: null is the byte 0 alone,
  // empty is 1 followed by the length 0.
  void PutText(const char16_t* text, uint32_t length, bool present = true) {
    Put<uint8_t>(present ? 1 : 0);
    if (!present) return;
    Put(length);
    bytes.append(reinterpret_cast<const char*>(text), length * sizeof(char16_t));
  }
  void PutBstr(BSTR text) { PutText(text, text ? SysStringLen(text) : 0, text != nullptr); }
  bool Send(int fd) const {
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    return WriteAll(fd, &size, sizeof size) && WriteAll(fd, bytes.data(), bytes.size());
  }
};

// Takes a received message apart. Failure sticks: once `ok` is false, Get returns zeroed values,
// so a handler can read a run of fields and check `ok` once at the end.
struct Reader {
  std::string bytes;
  size_t at = 0;
  bool ok = true;
  bool Receive(int fd) {
    uint32_t size = 0;
    // A length above 64 MiB (64 << 20 = 67108864) is refused before memory is taken for it.
    if (!ReadAll(fd, &size, sizeof size) || size > (64u << 20)) return ok = false;
    bytes.resize(size);
    at = 0;
    return ok = ReadAll(fd, bytes.data(), size);
  }
  template <class T>
  T Get() {
    T value{};
    // `at` does not pass bytes.size(), so the subtraction can't wrap.
    if (!ok || bytes.size() - at < sizeof value) {
      ok = false;
      return value;
    }
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return value;
  }
  // A BSTR (null when it was null); the caller frees it.
  BSTR GetBstr() {
    if (Get<uint8_t>() == 0) return nullptr;
    const uint32_t length = Get<uint32_t>();
    // Compares in characters, not bytes: with 10 bytes left and a length of 6, 10 / 2 = 5 is less
    // than 6 and the read fails before anything is allocated.
    if (!ok || (bytes.size() - at) / sizeof(char16_t) < length) {
      ok = false;
      return nullptr;
    }
    std::u16string text(length, u'\0');
    // `at` can be odd after a flag byte, so the characters are copied out bytewise and not read in
    // place as char16_t.
    std::memcpy(text.data(), bytes.data() + at, length * sizeof(char16_t));
    at += length * sizeof(char16_t);
    return SysAllocStringLen(text.data(), length);
  }
};

// The kinds of values that cross; others are refused with DISP_E_TYPEMISMATCH.
bool PutValue(Writer& out, const VARIANT& v);

// Layout: a presence byte, the lower bound, the count, then the elements. Bytes and strings go
// without a type tag, variants carry their own. An empty array with lower bound 0 has the upper
// bound -1 and so the count 0.
bool PutArray(Writer& out, SAFEARRAY* array, VARTYPE element) {
  LONG lower = 0, upper = -1;
  if (array && (SafeArrayGetLBound(array, 1, &lower) != S_OK || SafeArrayGetUBound(array, 1, &upper) != S_OK))
    return false;
  out.Put<uint8_t>(array ? 1 : 0);
  if (!array) return true;
  out.Put<int32_t>(lower);
  out.Put<uint32_t>(static_cast<uint32_t>(upper - lower + 1));
  for (LONG i = lower; i <= upper; ++i) {
    if (element == VT_UI1) {
      BYTE b = 0;
      SafeArrayGetElement(array, &i, &b);
      out.Put(b);
    } else if (element == VT_BSTR) {
      BSTR text = nullptr;
      // SafeArrayGetElement gives a copy of the string, so it is freed once it is written.
      SafeArrayGetElement(array, &i, &text);
      out.PutBstr(text);
      SysFreeString(text);
    } else {
      VARIANT item;
      VariantInit(&item);
      SafeArrayGetElement(array, &i, &item);
      const bool ok = PutValue(out, item);
      VariantClear(&item);
      if (!ok) return false;
    }
  }
  return true;
}

// Writes the type tag, then the value. For a reference it follows the pointer but keeps VT_BYREF
// in the tag, which tells the receiver that a value is expected back. VT_BYREF|VT_VARIANT gets its
// own tag followed by a complete inner value. Interface pointers fall to the default case, so
// objects don't cross as arguments or results.
bool PutValue(Writer& out, const VARIANT& v) {
  const VARTYPE vt = v.vt;
  const bool byRef = vt & VT_BYREF;
  const VARTYPE base = vt & ~VT_BYREF;
  if (byRef && base == VT_VARIANT) {
    if (!v.pvarVal) return false;
    out.Put<uint16_t>(vt);
    return PutValue(out, *v.pvarVal);
  }
  out.Put<uint16_t>(vt);
  switch (base) {
    case VT_EMPTY:
    case VT_NULL: return !byRef;
    case VT_UI1: out.Put(byRef ? *v.pbVal : v.bVal); return true;
    case VT_I2: out.Put(byRef ? *v.piVal : v.iVal); return true;
    case VT_I4: out.Put(byRef ? *v.plVal : v.lVal); return true;
    case VT_R8: out.Put(byRef ? *v.pdblVal : v.dblVal); return true;
    case VT_DATE: out.Put(byRef ? *v.pdate : v.date); return true;
    case VT_BOOL: out.Put(byRef ? *v.pboolVal : v.boolVal); return true;
    case VT_ERROR: out.Put(byRef ? *v.pscode : v.scode); return true;
    case VT_BSTR: out.PutBstr(byRef ? *v.pbstrVal : v.bstrVal); return true;
    case VT_ARRAY | VT_UI1:
    case VT_ARRAY | VT_BSTR:
    case VT_ARRAY | VT_VARIANT: return PutArray(out, byRef ? *v.pparray : v.parray, base & ~VT_ARRAY);
    default: return false;
  }
}

// Arrays of variants hold at most this many levels of arrays.
constexpr int kMaxDepth = 8;

// A value as the receiver holds it: by value (references become their values; `sentType` tells
// what was sent).
bool GetValue(Reader& in, VARIANT& v, VARTYPE* sentType = nullptr, int depth = 0) {
  // Done first, so that the caller may clear `v` after a failure as well.
  VariantInit(&v);
  const VARTYPE vt = in.Get<uint16_t>();
  if (sentType) *sentType = vt;
  // The outermost value has depth 0. Elements at depth 8 are still read, one at depth 9 fails the
  // whole message. This bounds the recursion whatever the message holds.
  if (depth > kMaxDepth) return in.ok = false;
  if (vt == (VT_BYREF | VT_VARIANT)) return GetValue(in, v, nullptr, depth + 1);
  const VARTYPE base = vt & ~VT_BYREF;
  if ((vt & VT_BYREF) && (base == VT_EMPTY || base == VT_NULL)) return in.ok = false;
  v.vt = base;
  switch (base) {
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_UI1: v.bVal = in.Get<BYTE>(); break;
    case VT_I2: v.iVal = in.Get<SHORT>(); break;
    case VT_I4: v.lVal = in.Get<LONG>(); break;
    case VT_R8: v.dblVal = in.Get<double>(); break;
    case VT_DATE: v.date = in.Get<DATE>(); break;
    case VT_BOOL: v.boolVal = in.Get<VARIANT_BOOL>(); break;
    case VT_ERROR: v.scode = in.Get<SCODE>(); break;
    case VT_BSTR: v.bstrVal = in.GetBstr(); break;
    case VT_ARRAY | VT_UI1:
    case VT_ARRAY | VT_BSTR:
    case VT_ARRAY | VT_VARIANT: {
      v.parray = nullptr;
      if (in.Get<uint8_t>() == 0) break;
      const LONG lower = in.Get<int32_t>();
      const uint32_t count = in.Get<uint32_t>();
      // An element takes at least one byte in the message, so a count above the message's size
      // can't be true. The test has to come before SafeArrayCreateVector, which would allocate for
      // that count.
      if (!in.ok || count > in.bytes.size()) return in.ok = false;
      const VARTYPE element = base & ~VT_ARRAY;
      v.parray = SafeArrayCreateVector(element, lower, count);
      for (uint32_t k = 0; k < count && in.ok; ++k) {
        LONG i = lower + static_cast<LONG>(k);
        if (element == VT_UI1) {
          const BYTE b = in.Get<BYTE>();
          SafeArrayPutElement(v.parray, &i, &b);
        } else if (element == VT_BSTR) {
          BSTR text = in.GetBstr();
          SafeArrayPutElement(v.parray, &i, text);
          SysFreeString(text);
        } else {
          VARIANT item;
          GetValue(in, item, nullptr, depth + 1);
          SafeArrayPutElement(v.parray, &i, &item);
          VariantClear(&item);
        }
      }
      break;
    }
    default: in.ok = false;
  }
  if (!in.ok) {
    // v.vt was set before the payload was read, so this also frees an array that was filled only
    // in part.
    VariantClear(&v);
    return false;
  }
  return true;
}

// Writes a value that came back into the client's reference.
void StoreBack(VARIANT& argument, VARIANT& value) {
  // `argument` is one of the client's by-reference VARIANTs. A VT_VARIANT target takes the value
  // with whatever type it came back as; a typed target gets it converted to its own type and keeps
  // its old value when the conversion fails.
  const VARTYPE base = argument.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    VariantClear(argument.pvarVal);
    *argument.pvarVal = value;  // taken over
    VariantInit(&value);
    return;
  }
  VARIANT converted;
  VariantInit(&converted);
  if (VariantChangeType(&converted, &value, 0, base) != S_OK) return;
  switch (base) {
    case VT_UI1: *argument.pbVal = converted.bVal; break;
    case VT_I2: *argument.piVal = converted.iVal; break;
    case VT_I4: *argument.plVal = converted.lVal; break;
    case VT_R8: *argument.pdblVal = converted.dblVal; break;
    case VT_DATE: *argument.pdate = converted.date; break;
    case VT_BOOL: *argument.pboolVal = converted.boolVal; break;
    case VT_ERROR: *argument.pscode = converted.scode; break;
    case VT_BSTR:
      // The client's old string is freed before the new one takes its place. Emptying `converted`
      // below hands over ownership; otherwise the VariantClear at the end would free the string
      // that the client now holds.
      SysFreeString(*argument.pbstrVal);
      *argument.pbstrVal = converted.bstrVal;
      VariantInit(&converted);
      break;
    default:
      if (base & VT_ARRAY) {
        if (*argument.pparray) SafeArrayDestroy(*argument.pparray);
        *argument.pparray = converted.parray;
        VariantInit(&converted);
      }
  }
  VariantClear(&converted);
}

// ---- The client's side.

// The object in the server, reached through its connection.
class RemoteDispatch : public IDispatch {
 public:
  // Owns the descriptor. Closing it in the destructor is what lets go of the server's object: the
  // server's next read finds the stream ended, and CloseConnection drops its reference.
  explicit RemoteDispatch(int fd) : fd_(fd) {}
  void* InterfaceFor(REFIID riid) { return riid == IDispatch::iid ? static_cast<IDispatch*>(this) : nullptr; }
  ~RemoteDispatch() { ::close(fd_); }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    Writer out;
    out.Put<uint8_t>(kNames);
    out.Put<uint32_t>(count);
    for (UINT i = 0; i < count; ++i) out.PutText(names[i], names[i] ? std::char_traits<char16_t>::length(names[i]) : 0);
    out.Put<uint32_t>(locale);
    // One lock covers the request and its reply. Replies carry no number and are matched by order
    // alone, so a second thread must not send between the two.
    std::lock_guard lock(mutex_);
    Reader in;
    if (!out.Send(fd_) || !in.Receive(fd_)) return RPC_E_DISCONNECTED;
    const HRESULT hr = in.Get<HRESULT>();
    for (UINT i = 0; i < count; ++i) ids[i] = in.Get<DISPID>();
    return in.ok ? hr : RPC_E_DISCONNECTED;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override {
    if (!params) return E_POINTER;
    Writer out;
    out.Put<uint8_t>(kInvoke);
    out.Put(id);
    out.Put<uint32_t>(locale);
    out.Put(flags);
    out.Put<uint32_t>(params->cArgs);
    for (UINT i = 0; i < params->cArgs; ++i) {
      // An argument that can't cross is refused before anything is sent, so the connection stays
      // in step. The index reported is the one in rgvarg, where the last argument is 0.
      if (!PutValue(out, params->rgvarg[i])) {
        if (argumentError) *argumentError = i;
        return DISP_E_TYPEMISMATCH;
      }
    }
    out.Put<uint32_t>(params->cNamedArgs);
    for (UINT i = 0; i < params->cNamedArgs; ++i) out.Put(params->rgdispidNamedArgs[i]);
    out.Put<uint8_t>(result ? 1 : 0);
    std::lock_guard lock(mutex_);
    Reader in;
    if (!out.Send(fd_) || !in.Receive(fd_)) return RPC_E_DISCONNECTED;
    // From here the reads follow the order in which ServeInvoke writes: result code, argument
    // index, result, changed references, exception fields. A field added on one side has to be
    // added at the same place on the other.
    const HRESULT hr = in.Get<HRESULT>();
    const UINT error = in.Get<uint32_t>();
    if (argumentError) *argumentError = error;
    VARIANT value;
    GetValue(in, value);
    if (result) {
      VariantClear(result);
      *result = value;
    } else {
      VariantClear(&value);
    }
    for (UINT i = 0; i < params->cArgs && in.ok; ++i) {
      // The server sends values back just for arguments whose tag had VT_BYREF; the same test here
      // keeps the two lists in step.
      if (!(params->rgvarg[i].vt & VT_BYREF)) continue;
      VARIANT back;
      if (GetValue(in, back)) StoreBack(params->rgvarg[i], back);
      VariantClear(&back);
    }
    EXCEPINFO info{};
    info.wCode = in.Get<WORD>();
    info.bstrSource = in.GetBstr();
    info.bstrDescription = in.GetBstr();
    info.bstrHelpFile = in.GetBstr();
    info.dwHelpContext = in.Get<DWORD>();
    info.scode = in.Get<SCODE>();
    // The strings received belong to `info`: with an exception they pass to the caller, otherwise
    // they are freed here.
    if (exception && hr == DISP_E_EXCEPTION) {
      *exception = info;
    } else {
      SysFreeString(info.bstrSource);
      SysFreeString(info.bstrDescription);
      SysFreeString(info.bstrHelpFile);
    }
    return in.ok ? hr : RPC_E_DISCONNECTED;
  }

 private:
  int fd_;
  std::mutex mutex_;
};

int Connect(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  // SOCK_CLOEXEC keeps the descriptor out of programs started later. A copy in a child would hold
  // the connection open after close, and the server would keep the object.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The program's path from the registry's value: a quoted path, or the whole value.
std::string ProgramOf(const std::u16string& value) {
  // For the value "/a b" /x the closing quote is at 5 and substr(1, 4) gives /a b; what follows
  // the quote is dropped. Without a closing quote the rest of the value is taken.
  if (!value.empty() && value[0] == u'"') {
    const size_t end = value.find(u'"', 1);
    return Utf16ToUtf8(value.substr(1, end == std::u16string::npos ? std::u16string::npos : end - 1));
  }
  return Utf16ToUtf8(value);
}

// Starts the program and waits until it registered its class or ended; false when it ended.
bool StartServer(const std::string& program) {
  int ready[2];
  // The pipe tells two outcomes apart: a byte means that the class is registered (see
  // TellStarter), end of file means that the child's write end went away without one. O_CLOEXEC
  // closes the original ends in the child.
  if (::pipe2(ready, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end, under a known number.
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  const std::string variable = std::string(kReadyVariable) + "=3";
  std::vector<std::string> environment{variable};
  // An inherited setting of the variable is left out, so that the child sees only the new one.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kReadyVariable, std::strlen(kReadyVariable)) != 0) environment.emplace_back(*e);
  std::vector<char*> envp;
  // The pointers are taken once `environment` is complete; a later emplace_back could move the
  // strings they point into.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string programCopy = program, flag = "/Automation";
  char* argv[] = {programCopy.data(), flag.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  // The server outlives this call; its end is collected so that it leaves no zombie.
  if (spawned == 0) std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  char byte = 0;
  ssize_t n = -1;
  if (spawned == 0) {
    // A program that neither registers its class nor ends within the limit is stopped.
    pollfd wait{ready[0], POLLIN, 0};
    int polled = -1;
    do polled = ::poll(&wait, 1, kStartLimitMs);
    while (polled < 0 && errno == EINTR);
    // The parent has closed its own write end above, so when the child ends without writing, poll
    // wakes and read returns 0 instead of waiting out the limit.
    if (polled == 1) n = ::read(ready[0], &byte, 1);
    if (n != 1) ::kill(pid, SIGTERM);
  }
  ::close(ready[0]);
  return spawned == 0 && n == 1;
}

class LocalClassFactory : public IClassFactory {
 public:
  LocalClassFactory(const CLSID& clsid, std::string program) : clsid_(clsid), program_(std::move(program)) {}
  void* InterfaceFor(REFIID riid) { return riid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The proxy implements just these two interfaces, so a request for another is refused before a
    // server is started for it.
    if (riid != IUnknown::iid && riid != IDispatch::iid) return E_NOINTERFACE;
    // A server that was ending as we came is started again, once.
    HRESULT hr = Create(riid, object);
    if (hr == CO_E_SERVER_EXEC_FAILURE) hr = Create(riid, object);
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  HRESULT Create(REFIID riid, void** object) {
    const std::string path = SocketPath(clsid_);
    // A running server is used without taking the lock. Otherwise the lock file makes other
    // clients wait while this one starts the program, and the second Connect finds a server that
    // came up in the meantime.
    int fd = Connect(path);
    if (fd < 0) {
      // One starter at a time; a server that another client started meanwhile is used.
      const int lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      // The lock belongs to this open file and ends with the close below. O_CLOEXEC matters here:
      // a started server that inherited lockFd would hold the lock for as long as it runs.
      if (lockFd >= 0) ::flock(lockFd, LOCK_EX);
      fd = Connect(path);
      if (fd < 0 && StartServer(program_)) fd = Connect(path);
      if (lockFd >= 0) ::close(lockFd);
      if (fd < 0) return CO_E_SERVER_EXEC_FAILURE;
    }
    Writer out;
    out.Put<uint8_t>(kCreate);
    out.Put(clsid_);
    Reader in;
    // A server that went away between connect and answer is reported like one that didn't start,
    // which makes CreateInstance try again.
    if (!out.Send(fd) || !in.Receive(fd)) {
      ::close(fd);
      return CO_E_SERVER_EXEC_FAILURE;
    }
    const HRESULT hr = in.Get<HRESULT>();
    if (!in.ok || FAILED(hr)) {
      ::close(fd);
      return in.ok ? hr : CO_E_SERVER_EXEC_FAILURE;
    }
    // The proxy owns `fd` from its construction on. CreateInstance has already checked riid, so
    // the proxy won't refuse it.
    return CreateComObject<RemoteDispatch>(nullptr, riid, object, fd);
  }

  CLSID clsid_;
  std::string program_;
};

// ---- The server's side.

struct Listener {
  CLSID clsid;
  // One reference, from the QueryInterface in CoRegisterClassObject; CoRevokeClassObject releases
  // it.
  IClassFactory* factory;
  int fd;
  std::string path;
};

struct Connection {
  // Null until a kCreate request succeeds; then one reference, released by CloseConnection.
  IDispatch* object = nullptr;
  bool busy = false;  // a call of it runs (a loop inside the call serves the others)
};

struct ServerState {
  // Recursive because requests are served with it held: a member function that calls
  // ServeLocalCalls or CoRevokeClassObject on the same thread locks it again.
  std::recursive_mutex mutex;
  std::map<DWORD, Listener> listeners;
  // Keyed by descriptor. A map leaves references to an entry valid while others are added or
  // erased, which ServeNames and ServeInvoke rely on when a nested loop accepts or closes
  // connections during their call.
  std::map<int, Connection> connections;
  // Starts at 1, as 0 is what a failed registration leaves in the caller's cookie.
  DWORD nextCookie = 1;
  bool toldStarter = false;
};

ServerState& Server() {
  static ServerState* state = new ServerState;  // lives as long as the process
  return *state;
}

// Writes the byte that StartServer waits for. Only the first registration does so; a process
// started some other way has no such variable and returns without writing.
void TellStarter(ServerState& s) {
  if (s.toldStarter) return;
  s.toldStarter = true;
  const char* fdText = std::getenv(kReadyVariable);
  if (!fdText) return;
  // Parsed before unsetenv, as fdText points into the environment. The variable is removed so that
  // programs started from here don't take the number for a pipe of their own.
  const int fd = std::atoi(fdText);
  unsetenv(kReadyVariable);
  // atoi gives 0 for text that is no number, so that case ends here too, and the standard streams
  // are neither written to nor closed.
  if (fd <= 2) return;
  const char byte = 1;
  (void)!::write(fd, &byte, 1);
  ::close(fd);
}

bool SameUser(int fd) {
  // The kernel supplies the peer's user id, so the answer doesn't depend on anything the client
  // sends.
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

void CloseConnection(ServerState& s, int fd) {
  auto it = s.connections.find(fd);
  if (it == s.connections.end()) return;
  // The entry is erased and the descriptor closed before Release, which may destroy the object and
  // run its code: that code no longer finds the connection.
  IDispatch* object = it->second.object;
  s.connections.erase(it);
  ::close(fd);
  if (object) object->Release();
}

void ServeCreate(ServerState& s, int fd, Reader& in, Writer& out) {
  const CLSID clsid = in.Get<CLSID>();
  IClassFactory* factory = nullptr;
  for (auto& [cookie, l] : s.listeners)
    if (l.clsid == clsid) factory = l.factory;
  // Stays when no listener has the class, for example after it was revoked while the connection
  // was open.
  HRESULT hr = CLASS_E_CLASSNOTAVAILABLE;
  Connection& c = s.connections[fd];
  if (!in.ok) {
    hr = E_INVALIDARG;
  } else if (c.object) {
    hr = E_UNEXPECTED;  // one object per connection
  } else if (factory) {
    hr = factory->CreateInstance(nullptr, IDispatch::iid, reinterpret_cast<void**>(&c.object));
  }
  out.Put(hr);
}

void ServeNames(Connection& c, Reader& in, Writer& out) {
  const uint32_t count = in.Get<uint32_t>();
  std::vector<BSTR> names;
  // At most 256 names are read. A larger count leaves names.size() different from count and is
  // answered with E_INVALIDARG without asking the object.
  for (uint32_t i = 0; i < count && in.ok && i < 256; ++i) names.push_back(in.GetBstr());
  const LCID locale = in.Get<uint32_t>();
  // -1 is DISPID_UNKNOWN, the answer for the names when the object isn't asked.
  std::vector<DISPID> ids(names.size(), -1);
  HRESULT hr = E_UNEXPECTED;
  if (!in.ok || names.size() != count) hr = E_INVALIDARG;
  else if (c.object) hr = c.object->GetIDsOfNames(IID_NULL, names.data(), count, locale, ids.data());
  for (BSTR n : names) SysFreeString(n);
  out.Put(hr);
  for (DISPID id : ids) out.Put(id);
}

void ServeInvoke(Connection& c, Reader& in, Writer& out) {
  const DISPID id = in.Get<DISPID>();
  const LCID locale = in.Get<uint32_t>();
  const WORD flags = in.Get<WORD>();
  const uint32_t count = in.Get<uint32_t>();
  // The arguments as values; by-reference ones point at a value of their own here.
  std::vector<VARIANT> values, arguments;
  std::vector<VARTYPE> sent;
  for (uint32_t i = 0; i < count && in.ok && i < 256; ++i) {
    VARIANT v;
    VARTYPE vt = 0;
    if (!GetValue(in, v, &vt)) break;
    values.push_back(v);
    sent.push_back(vt);
  }
  const uint32_t namedCount = in.Get<uint32_t>();
  std::vector<DISPID> named;
  for (uint32_t i = 0; i < namedCount && in.ok && i < 256; ++i) named.push_back(in.Get<DISPID>());
  const bool wantResult = in.Get<uint8_t>() != 0;
  // Pointers into `values` are taken only now that it has its final size; a push_back after this
  // could move its elements. `arguments` holds bitwise copies and pointers and is not cleared,
  // because `values` owns the contents.
  arguments.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    VARIANT& a = arguments[i];
    VariantInit(&a);
    if (!(sent[i] & VT_BYREF)) {
      a = values[i];
      continue;
    }
    // A long by reference arrives with the tag 0x4003 (VT_BYREF|VT_I4). values[i] is then a VT_I4
    // holding the number and arguments[i] points at it, so what the object writes is found in
    // values[i] afterwards.
    a.vt = sent[i];
    if (sent[i] == (VT_BYREF | VT_VARIANT)) a.pvarVal = &values[i];
    else a.byref = &values[i].bVal;  // every by-value member starts where the union does
  }
  HRESULT hr = E_UNEXPECTED;
  UINT argumentError = 0;
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  if (!in.ok || values.size() != count || named.size() != namedCount) {
    hr = E_INVALIDARG;
  } else if (c.object) {
    DISPPARAMS params{arguments.data(), named.data(), count, namedCount};
    hr = c.object->Invoke(id, IID_NULL, locale, flags, &params, wantResult ? &result : nullptr, &exception,
                          &argumentError);
    // Run here because the function pointer has a meaning only in this process; the client gets
    // the fields already filled.
    if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
  }
  out.Put(hr);
  out.Put<uint32_t>(argumentError);
  if (!PutValue(out, result)) {
    VARIANT empty;
    VariantInit(&empty);
    PutValue(out, empty);
  }
  VariantClear(&result);
  for (size_t i = 0; i < values.size(); ++i) {
    if (!(sent[i] & VT_BYREF)) continue;
    if (!PutValue(out, values[i])) {
      VARIANT empty;
      VariantInit(&empty);
      PutValue(out, empty);
    }
  }
  // Comes after the values were written to the reply, and also frees strings and arrays that the
  // object stored through its references.
  for (VARIANT& v : values) VariantClear(&v);
  out.Put(exception.wCode);
  out.PutBstr(exception.bstrSource);
  out.PutBstr(exception.bstrDescription);
  out.PutBstr(exception.bstrHelpFile);
  out.Put(exception.dwHelpContext);
  out.Put(exception.scode);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
}

// One request of a connection; false when the connection is to close.
bool ServeRequest(ServerState& s, int fd) {
  Reader in;
  if (!in.Receive(fd)) return false;
  Writer out;
  switch (in.Get<uint8_t>()) {
    case kCreate: ServeCreate(s, fd, in, out); break;
    case kNames: ServeNames(s.connections[fd], in, out); break;
    case kInvoke: ServeInvoke(s.connections[fd], in, out); break;
    // An unknown request gets no reply; the client's Receive fails when the connection closes.
    default: return false;
  }
  // A request cut short or beyond its limits is answered, then its connection ends.
  return out.Send(fd) && in.ok;
}

}  // namespace

bool ServeLocalCalls(int timeoutMs) {
  ServerState& s = Server();
  std::vector<pollfd> watched;
  {
    // The list is a snapshot, and the lock is dropped before poll, so other threads can register
    // or revoke classes while this one waits. Busy connections are left out: a nested loop must
    // not read from a connection whose call is still running.
    std::lock_guard lock(s.mutex);
    for (auto& [cookie, l] : s.listeners) watched.push_back({l.fd, POLLIN, 0});
    for (auto& [fd, c] : s.connections)
      if (!c.busy) watched.push_back({fd, POLLIN, 0});
  }
  // With nothing to watch, poll would only sleep out its timeout, or forever with a negative one.
  if (watched.empty()) return false;
  int n = -1;
  do n = ::poll(watched.data(), watched.size(), timeoutMs);
  while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  std::lock_guard lock(s.mutex);
  for (const pollfd& p : watched) {
    if (!p.revents) continue;
    bool isListener = false;
    for (auto& [cookie, l] : s.listeners) isListener = isListener || l.fd == p.fd;
    if (isListener) {
      const int fd = ::accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      if (!SameUser(fd)) {
        ::close(fd);
        continue;
      }
      // Makes an entry without an object. The new descriptor isn't in `watched`, so its first
      // request is read by a later call.
      s.connections[fd];
    } else if (s.connections.count(p.fd) && !s.connections[p.fd].busy) {
      // The lookup above is needed because a call served earlier in this round may have run a
      // nested loop that closed this connection. While `busy` is set the entry stays, so it can be
      // looked up again after ServeRequest.
      s.connections[p.fd].busy = true;
      const bool keep = ServeRequest(s, p.fd);
      s.connections[p.fd].busy = false;
      if (!keep) CloseConnection(s, p.fd);
    }
  }
  return true;
}

int LocalServerObjectCount() {
  ServerState& s = Server();
  std::lock_guard lock(s.mutex);
  int count = 0;
  // A connection that has made no object yet, or whose creation failed, adds nothing here but is
  // included in LocalServerConnectionCount.
  for (auto& [fd, c] : s.connections) count += c.object ? 1 : 0;
  return count;
}

int LocalServerConnectionCount() {
  ServerState& s = Server();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.connections.size());
}

std::vector<int> LocalServerDescriptors() {
  ServerState& s = Server();
  std::lock_guard lock(s.mutex);
  std::vector<int> fds;
  // Busy connections are included, unlike in the list ServeLocalCalls builds. The numbers are a
  // snapshot and go stale as connections come and go.
  for (auto& [cookie, l] : s.listeners) fds.push_back(l.fd);
  for (auto& [fd, c] : s.connections) fds.push_back(fd);
  return fds;
}

// Starts no program; that waits for CreateInstance. The caller gets one reference, or null when
// the value holds no path or the factory can't be made.
IClassFactory* NewLocalClassFactory(const CLSID& clsid, const std::u16string& program) {
  const std::string path = ProgramOf(program);
  if (path.empty()) return nullptr;
  IClassFactory* factory = nullptr;
  CreateComObject<LocalClassFactory>(nullptr, IClassFactory::iid, reinterpret_cast<void**>(&factory), clsid, path);
  return factory;
}

}  // namespace marvek::com

inline namespace marvek_platform {

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD, DWORD* cookie) {
  using namespace marvek::com;
  if (!classObject || !cookie) return E_INVALIDARG;
  *cookie = 0;
  if (!(context & CLSCTX_LOCAL_SERVER)) return E_INVALIDARG;
  IClassFactory* factory = nullptr;
  // This reference ends up in the Listener, so each failure return below has to release it.
  if (classObject->QueryInterface(IClassFactory::iid, reinterpret_cast<void**>(&factory)) != S_OK) return E_NOINTERFACE;
  const std::string path = SocketPath(clsid);
  sockaddr_un address;
  const int fd = FillAddress(path, address) ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  if (fd < 0) {
    factory->Release();
    return E_FAIL;
  }
  // A name left by a server that died is taken over; a live server keeps its own.
  const int probe = Connect(path);
  if (probe >= 0) {
    ::close(probe);
    ::close(fd);
    factory->Release();
    return CO_E_SERVER_EXEC_FAILURE;
  }
  ::unlink(path.c_str());
  // bind fails when the name exists, hence the unlink before it.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    factory->Release();
    return E_FAIL;
  }
  ServerState& s = Server();
  std::lock_guard lock(s.mutex);
  *cookie = s.nextCookie++;
  s.listeners[*cookie] = Listener{clsid, factory, fd, path};
  // Told last: the starter connects as soon as it gets the byte, and by then the socket is
  // listening and queues the connection until ServeLocalCalls accepts it.
  TellStarter(s);
  return S_OK;
}

// Turns away new clients only: the name is removed and the listening socket closed, while
// connections already open keep their objects and are served on.
HRESULT CoRevokeClassObject(DWORD cookie) {
  using namespace marvek::com;
  ServerState& s = Server();
  std::lock_guard lock(s.mutex);
  auto it = s.listeners.find(cookie);
  if (it == s.listeners.end()) return E_INVALIDARG;
  ::unlink(it->second.path.c_str());
  ::close(it->second.fd);
  it->second.factory->Release();
  s.listeners.erase(it);
  return S_OK;
}

}  // inline namespace marvek_platform
