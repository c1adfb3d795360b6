#pragma once
// The combo boxes of point codes and line names, filled from the site's code list when their
// dialog binds them, and the exchange of a point code and a new line name that teach the list
// new codes (codes compare without regard to case).

#include "app/ui/controls/BaseControls.h"

inline namespace marvek_platform {
class CDataExchange;
}

class CFSPointCodeCombo : public CBaseComboBox {
 protected:
  // Every code of the site's list as an item, in list order.
  void PreSubclassWindow() override;
};

class CFSLineNameCombo : public CBaseComboBox {
 protected:
  void PreSubclassWindow() override;
};

// Control 1004: at most 16 characters, trimmed; a code the list lacks is added to it.
void DDX_PointCode(CDataExchange* pDX, CString& code);
// Control 1103: a valid point name that no line bears yet. A name in use fails, and the field then
// holds the next free line name (text 5279); a new name teaches the list its code part.
void DDX_NewLineName(CDataExchange* pDX, CString& name);
// Adds the name without its trailing digits to the code list when the list lacks it. A name of
// digits only has no code and adds nothing.
void AddLineNameCode(const CString& name);
