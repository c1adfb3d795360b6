// KartdbSel's four entries: the database document's class object, unloading by the module's own
// counts, and the registration of the document's class under the classes root.

#include <atomic>
#include <string>

#include "csys/database/KartdbAutomation.h"
#include "csys/selserver/SelApp.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/com/Activation.h"
#include "platform/core/settings/Registry.h"

namespace {

constexpr const char16_t* kProgId = CKARTDBDocAutomation::kProgId;
constexpr const char16_t* kIndependentProgId = u"Corvane.KARTDB";
constexpr const char16_t* kTypeName = u"Kartdb Manager";
constexpr const char16_t* kClassName = u"{ED9B5CC1-1045-11D0-9DAD-0000C0BFB2D1}";
constexpr const char16_t* kVersion = u"2.0";

// One row: the key made when missing, its default value replaced. A failure is left unreported.
void WriteRow(const std::u16string& path, const std::u16string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

// Deletes `name` under `parent` with everything below it, first subkey first; the first failing
// call's code.
LSTATUS DeleteTree(HKEY parent, const char16_t* name) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(parent, name, 0, KEY_READ | KEY_WRITE | KEY_CREATE_SUB_KEY, &key);
  if (status != ERROR_SUCCESS) return status;
  for (;;) {
    char16_t child[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    status = DeleteTree(key, std::u16string(child, length).c_str());
    if (status != ERROR_SUCCESS) {
      RegCloseKey(key);
      return status;
    }
  }
  RegCloseKey(key);
  return RegDeleteKeyW(parent, name);
}

// The document's automation object as the host sees it: every call runs in the library's own
// texts and layouts (windows made during it keep them), the host's untouched.
class ModuleDispatch final : public IDispatch {
 public:
  explicit ModuleDispatch(IDispatch* inner) : inner_(inner) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IDispatch::iid || riid == CKARTDBDocAutomation::kDispatchIid) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      marvek::ModuleTextsScope scope(CKartdbSelApp::Texts());
      inner_->Release();
      delete this;
    }
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return inner_->GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override {
    marvek::ModuleTextsScope scope(CKartdbSelApp::Texts());
    return inner_->Invoke(id, riid, locale, flags, params, result, exception, argumentError);
  }

 private:
  ~ModuleDispatch() = default;
  IDispatch* inner_;
  std::atomic<ULONG> references_{1};
};

// The document's class object, handing out its objects wrapped.
class ModuleClassFactory final : public IClassFactory {
 public:
  explicit ModuleClassFactory(IClassFactory* inner) : inner_(inner) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IClassFactory::iid) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      inner_->Release();
      delete this;
    }
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    marvek::ModuleTextsScope scope(CKartdbSelApp::Texts());
    IDispatch* document = nullptr;
    const HRESULT made = inner_->CreateInstance(outer, IDispatch::iid, reinterpret_cast<void**>(&document));
    if (FAILED(made)) return made;
    auto* wrapped = new ModuleDispatch(document);
    const HRESULT hr = wrapped->QueryInterface(riid, object);
    wrapped->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override { return inner_->LockServer(lock); }

 private:
  ~ModuleClassFactory() = default;
  IClassFactory* inner_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

#define SERVER_ENTRY extern "C" __attribute__((visibility("default")))

SERVER_ENTRY HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CKARTDBDocAutomation::kClsid) return CLASS_E_CLASSNOTAVAILABLE;
  if (riid != IUnknown::iid && riid != IClassFactory::iid) return E_NOINTERFACE;
  IClassFactory* inner = nullptr;
  const HRESULT hr = CKARTDBDocAutomation::GetClassObject(IClassFactory::iid, reinterpret_cast<void**>(&inner));
  if (FAILED(hr)) return hr;
  *object = static_cast<IClassFactory*>(new ModuleClassFactory(inner));
  return S_OK;
}

SERVER_ENTRY HRESULT DllCanUnloadNow() { return marvek::com::ThisModuleCounts().CanUnload() ? S_OK : S_FALSE; }

// Registration never reports failure: what could be written stays.
SERVER_ENTRY HRESULT DllRegisterServer() {
  const std::u16string path =
      marvek::Utf8ToUtf16(marvek::com::ModulePathOf(reinterpret_cast<const void*>(&DllGetClassObject)));
  const std::u16string icon = path + u",0";
  const std::u16string classKey = std::u16string(u"CLSID\\") + kClassName;
  const std::u16string progId = kProgId;
  const std::u16string independent = kIndependentProgId;
  // The standard rows of an automation class, the type name being the ProgID itself.
  WriteRow(progId, progId);
  WriteRow(progId + u"\\CLSID", kClassName);
  WriteRow(classKey, progId);
  WriteRow(classKey + u"\\ProgID", progId);
  WriteRow(classKey + u"\\InProcServer32", path);
  // The rest of the class's rows.
  WriteRow(progId, kTypeName);
  WriteRow(progId + u"\\DefaultIcon", icon);
  WriteRow(classKey + u"\\DefaultIcon", icon);
  WriteRow(classKey + u"\\Version", kVersion);
  WriteRow(classKey + u"\\VersionIndependentProgID", independent);
  WriteRow(independent, kTypeName);
  WriteRow(independent + u"\\CLSID", kClassName);
  WriteRow(independent + u"\\CurVer", progId);
  return S_OK;
}

// The class key with everything below it, then both ProgIDs; SELFREG_E_CLASS when any of them
// could not be opened or deleted (so also when nothing was registered).
SERVER_ENTRY HRESULT DllUnregisterServer() {
  HRESULT result = S_OK;
  HKEY classes = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_ALL_ACCESS, &classes) != ERROR_SUCCESS) {
    result = SELFREG_E_CLASS;
  } else {
    if (DeleteTree(classes, kClassName) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
    RegCloseKey(classes);
  }
  HKEY root = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, u"", 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS) return SELFREG_E_CLASS;
  for (const char16_t* progId : {kIndependentProgId, kProgId}) {
    if (DeleteTree(root, progId) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
  }
  RegCloseKey(root);
  return result;
}
