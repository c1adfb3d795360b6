#pragma once
// What the selection wizard remembers per calling program: the ten systems chosen last, each a
// profile string "Last Record N" (N from 1) holding the system's composite key and, after form
// feeds, the horizontal and vertical unit codes and the altitude reference. The profile lives
// under the current user's "Software\Corvane\KARTDB", in the caller's section; without a section
// nothing is read or written.
//
// The composite key of a choice names the system record (empty for a geographic system), then
// after line feeds the datum method's key, and the geoid's (after an empty field when no datum
// was chosen), else the separation's token, else the no-geoid record's key. A key beginning with
// "$" is a temporary plane ("$0") or transverse Mercator ("$1") site's text.

#include <cstdint>
#include <vector>

#include "csys/geodetic/base/AziParameters.h"
#include "csys/geodetic/base/String.h"
#include "platform/core/CString.h"
#include "platform/core/settings/Profile.h"

class CKARTDBDoc;
class CKARTDBRecord;

// The wizard's settings of one calling program: its section of the editor's profile.
class WizardProfile {
 public:
  explicit WizardProfile(CString section);
  bool HasSection() const { return !section_.IsEmpty(); }
  // Empty when the entry (or the section) is not there.
  CString GetString(const CString& entry) const { return HasSection() ? profile_.GetProfileString(section_, entry) : CString(); }
  // False when nothing could be written (or there is no section).
  bool WriteString(const CString& entry, const CString& value) const {
    return HasSection() && profile_.WriteProfileString(section_, entry, value);
  }

 private:
  CString section_;
  CAppProfile profile_;
};

// One recent system. A temporary site is held (a reference), the database's wrappers borrowed.
struct RecentSystem {
  RecentSystem() = default;
  RecentSystem(RecentSystem&& other) noexcept;
  RecentSystem& operator=(RecentSystem&& other) noexcept;
  RecentSystem(const RecentSystem&) = delete;
  RecentSystem& operator=(const RecentSystem&) = delete;
  ~RecentSystem();

  CKARTDBRecord* system = nullptr;  // a zone, a site, a temporary site or (geographic) a datum method
  CKARTDBRecord* datum = nullptr;
  CKARTDBRecord* geoid = nullptr;
  double separation = 1e308;
  tAziParameters display;  // the unit codes and, as orientation code, the altitude reference
  bool ownsSystem = false;
};

// A profile value's four fields: a key of one character or more, then three whole numbers, each
// after a form feed, with optional blanks and sign before it (and blanks after the first two);
// whatever follows the fourth is ignored. False when the value does not read so.
bool ParseRecentValue(const CString& value, tString& key, int& horizontal, int& vertical, int& altitude);
CString FormatRecentValue(const tString& key, int horizontal, int vertical, int altitude);

// The recent systems of the profile that the flags allow (0x4 no geographic systems, 0x40 no
// temporary plane sites, 0x400 temporary transverse Mercator sites allowed, 0x1000 no geoid for
// systems that are not sites), in order, at most ten. Values that do not read, name nothing the
// document knows or hidden records, or a system not supported at the document's CSIB version,
// are left out; the first empty value ends the list.
std::vector<RecentSystem> LoadRecentSystems(const CKARTDBDoc& document, const WizardProfile& profile, int32_t flags);
// Writes `first` as entry 1, then the old entries 1 to 9 that are not empty and differ from it.
void SaveRecentSystems(const WizardProfile& profile, const CString& first);

// The composite key of a choice (see above).
tString BuildSelectionKey(const CKARTDBRecord* system, const CKARTDBRecord* datum, const CKARTDBRecord* geoid,
                          double separation);
