#pragma once
// The editor's automation class ("Corvane.KARTDBEditor.2"): the program's one document behind
// the editor's dispatch table, whose EditFile and EditFileAndWait are the document's own. A
// single-document program: its class object hands out the one object again to every client (a
// reference added), never a new or emptied document, so a second client meets the edit that runs.

#include "csys/database/KartdbAutomation.h"
#include "csys/editor/program/KartdbDoc2.h"

class CEditorAutomation : public CKARTDBDocAutomation {
 public:
  static constexpr CLSID kClsid = MakeGuid("19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1");

  // A new document, with one reference for the caller.
  CEditorAutomation();

  CKARTDBDoc2& Document2() { return static_cast<CKARTDBDoc2&>(Document()); }
  const marvek::com::DispatchTable& DispatchTableFor() const override { return EditorDispatchTable(); }
  HRESULT EditFile(const char16_t* file) override;
  HRESULT EditFileAndWait(const char16_t* file, const char16_t* mutexName, const char16_t* callerName) override;

  // The class object over `object` (a reference of its own held while it lives): each
  // CreateInstance answers the same object; aggregation is refused.
  static HRESULT GetClassObject(CEditorAutomation* object, REFIID riid, void** classObject);
};
