#pragma once
// The operators who have used the program, each with the user mode (level) last chosen under
// that name: 2 the standard mode, 1 and 0 the basic mode (1 also accepting a site without a
// coordinate system). The shell loads the list from "Operators.lst" in the data root and writes it
// back at exit; the operator dialog fills its combo box from it and stores the chosen mode.
//
// File: one line per operator, "<name>;<level>" in the program's multibyte code page, CR LF. A
// line is read as the name before its first ";" and the level after it, up to a further ";":
// "1" is 1, "0" is 0, anything else (nothing included) is 2. A line without a name gives no
// entry. Names compare without regard to case; an entry keeps the spelling it was stored with.

#include <memory>
#include <vector>

#include "platform/core/CString.h"

inline namespace marvek_platform {
class CComboBox;
}  // inline namespace marvek_platform

struct COperatorEntry {
  CString name;
  int level = 2;
};

class COperatorList {
 public:
  COperatorList();
  ~COperatorList();
  COperatorList(const COperatorList&) = delete;
  COperatorList& operator=(const COperatorList&) = delete;

  // Empties the list and reads the file; the modified flag is cleared when the file was read. A
  // file that cannot be opened leaves the list empty and the flag as it was; false then.
  bool Load(const CString& path);
  // Writes the whole list when it was modified (replacing the file, so a failed write leaves the
  // old one) and clears the flag; an unmodified list writes nothing and answers true. False when
  // the file could not be written; the flag then stays set.
  bool Save(const CString& path);
  void Clear();

  // The level of the first entry of that name (case ignored), 2 when there is none.
  int GetOperatorLevel(const CString& name) const;
  // Every entry of that name takes the level (modified when it changes); a new name is appended.
  void SetOperatorLevel(const CString& name, int level);
  // Empties the combo box (last item first), then adds every non-empty name in list order;
  // returns the number of entries.
  int FillNameCombo(CComboBox& combo) const;

  // The same operations by the names the operator dialog uses.
  int LookupOperatorMode(const CString& name) const { return GetOperatorLevel(name); }
  void SetOperatorMode(const CString& name, int mode) { SetOperatorLevel(name, mode); }
  int FillOperatorCombo(CComboBox& combo) const { return FillNameCombo(combo); }

  // One line of the file as an entry; false for a line without a name.
  static bool ParseLine(const CString& line, COperatorEntry& entry);
  static CString LevelText(int level);

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  const COperatorEntry& GetAt(int index) const { return *m_entries[static_cast<std::size_t>(index)]; }
  bool IsModified() const { return m_modified != 0; }

 private:
  std::vector<std::unique_ptr<COperatorEntry>> m_entries;
  unsigned char m_modified = 0;
};
