#pragma once
// The selection wizard as the document sees it: the editor's wizard (or a test's stand-in) is
// installed here and run modally by the selection methods.
//
// The wizard is given the document, the initial system (a system key, or a block's bytes, or
// neither), the caller's flags unchanged and the parent window. It reads bits 2 (no datum-only
// systems; temporary sites of kind 0x70000002 refused), 6 (temporary plane sites, kind
// 0x70000004, refused), 10 (temporary transverse Mercator sites, kind 0x70000005, allowed only
// when set), and 4, 8, 9, 24-27 and 28-31 for its own settings. It answers 0x3025 when the user
// finished; the choice is then filled.

#include <cstdint>

#include "csys/geodetic/base/AziParameters.h"
#include "csys/geodetic/base/String.h"

class CKARTDBDoc;
class CKARTDBRecord;
struct HWND__;

// What the user chose. Each wrapper given holds one reference for the choice, which `Release`
// gives back (a temporary site's wrapper ends there).
struct SystemChoice {
  CKARTDBRecord* main = nullptr;   // a zone, a site or a datum method; null: a datum alone
  CKARTDBRecord* datum = nullptr;
  CKARTDBRecord* geoid = nullptr;  // null: none, or the separation
  double separation = 1e308;
  // The chosen units and, in the orientation code, the altitude reference (1 heights above the
  // ellipsoid, 2 above mean sea level, 3 both).
  tAziParameters grid;

  SystemChoice() = default;
  SystemChoice(const SystemChoice&) = delete;
  SystemChoice& operator=(const SystemChoice&) = delete;
  ~SystemChoice() { Release(); }
  void Release();
  // The main record's key, then each after "\n" the datum's, and the geoid's, or else the
  // separation token, or else the no-geoid record's key.
  tString GetSystemKey() const;
};

class SelectionWizard {
 public:
  static constexpr int kFinished = 0x3025;
  virtual ~SelectionWizard() = default;
  virtual int Run(CKARTDBDoc& document, const char16_t* initialKey, const uint8_t* initialBytes, uint32_t byteCount,
                  int32_t flags, HWND__* parent, SystemChoice& choice) = 0;
};

// Installs the wizard (null: none, every selection then ends as cancelled); returns the one before.
SelectionWizard* SetSelectionWizard(SelectionWizard* wizard);
SelectionWizard* GetSelectionWizard();
