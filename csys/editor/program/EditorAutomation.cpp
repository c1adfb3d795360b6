// The editor's automation class and its class object.

#include "csys/editor/program/EditorAutomation.h"

#include <memory>

#include "platform/com/ComObject.h"

namespace {

// Serves the editor's one document over COM. GetClassObject wraps an existing CEditorAutomation in
// a class factory, and CreateInstance is a QueryInterface on that same object, so clients share
// one document. The edit calls turn their text arguments into CString, a null pointer becoming an
// empty text, and pass them to the document.
const char16_t* Text(const char16_t* text) { return text ? text : u""; }

// Hands out the one object.
class EditorClassFactory : public IClassFactory {
 public:
  // This reference is given back in the destructor. Copying is deleted because a copy would
  // release a reference it never added.
  explicit EditorClassFactory(CEditorAutomation* object) : object_(object) { object_->AddRef(); }
  ~EditorClassFactory() { object_->Release(); }
  EditorClassFactory(const EditorClassFactory&) = delete;
  EditorClassFactory& operator=(const EditorClassFactory&) = delete;
  void* InterfaceFor(REFIID riid) { return riid == IClassFactory::iid ? static_cast<IClassFactory*>(this) : nullptr; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // QueryInterface adds the caller's reference, so none is added here.
    return object_->QueryInterface(riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    // The count belongs to the module, not to this factory; an unlock without a lock leaves it at
    // 0.
    if (lock) ++marvek::com::ThisModuleCounts().locks;
    else if (marvek::com::ThisModuleCounts().locks > 0) --marvek::com::ThisModuleCounts().locks;
    return S_OK;
  }

 private:
  CEditorAutomation* object_;
};

}  // namespace

CEditorAutomation::CEditorAutomation() : CKARTDBDocAutomation(std::make_unique<CKARTDBDoc2>()) {
  Document2().automationObject = static_cast<IDispatch*>(this);
}

HRESULT CEditorAutomation::EditFile(const char16_t* file) { return Document2().EditFile(CString(Text(file))); }

HRESULT CEditorAutomation::EditFileAndWait(const char16_t* file, const char16_t* mutexName,
                                           const char16_t* callerName) {
  return Document2().EditFileAndWait(CString(Text(file)), CString(Text(mutexName)), CString(Text(callerName)));
}

HRESULT CEditorAutomation::GetClassObject(CEditorAutomation* object, REFIID riid, void** classObject) {
  if (!classObject) return E_POINTER;
  *classObject = nullptr;
  // The out pointer is already null here, so a refused call leaves the caller nothing to release.
  if (!object) return E_INVALIDARG;
  return marvek::com::CreateComObject<EditorClassFactory>(nullptr, riid, classObject, object);
}
