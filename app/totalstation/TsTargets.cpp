/*
 * Answers questions about the target types from a fixed table indexed by type number, and keeps
 * two editable lists, the operator's targets and the external batteries, in one shared static
 * object. The load functions fill the lists from an ini file; adding, updating or deleting changes
 * the list first and then rewrites its ini section. The selected target's name and constant stand
 * in for type 15 and so reach the correction of a shot. Battery limits go from the selected name
 * through the battery list to the connected instrument, so the batteries must be loaded before a
 * selection is applied.
 */
#include "app/totalstation/TsTargets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsManager.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"

namespace {

// The row number in kTargets is the type number, so rows cannot be reordered without changing the
// switches and class tests below, which name types by number.
struct TargetType {
  unsigned nameText;  // 0: the name is given otherwise
  unsigned picture, alternativePicture;
  // Added to the measured distance in the plain case: type 9 turns 10.000 m into 9.965 m.
  double constant;    // metres
};

// By type; type 5's constant is a setting, type 11's name "Quill", type 15 the custom one.
constexpr TargetType kTargets[kTsTargetTypeCount] = {
    {5976, 20681, 20682, 0.002}, {5977, 20683, 20683, 0.002}, {5978, 20685, 20685, 0},
    {5979, 20684, 20700, 0},     {5980, 20694, 20694, 0},     {5981, 20695, 20695, 0},
    {6109, 14026, 14026, 0.002}, {6110, 14027, 14027, 0.002}, {6111, 14028, 14028, 0},
    {6407, 14091, 14091, -0.035}, {6791, 14255, 14255, 0.01}, {0, 14254, 14254, 0.042},
    {15529, 20753, 20753, -0.0175}, {15537, 20754, 20754, 0.002}, {15536, 20755, 20755, -0.035},
    {0, 20695, 20695, 0},
};
constexpr double kQuillExtraOffset = 0.041;

bool ValidType(int type) { return type >= 0 && type < kTsTargetTypeCount; }

struct StandardBattery {
  const char16_t* name;
  double nominal, minimum;
  unsigned picture, displayText;
};
// The first row is the default battery, and the order here becomes the order of the standard
// entries at the head of a freshly loaded list.
constexpr StandardBattery kStandardBatteries[] = {
    {u"Lithium Ion", 11.1, 7.5, 14271, 6983},
    {u"12V Lead Acid", 12.0, 10.5, 14272, 6984},
    {u"Nickel Metal Hydride", 12.0, 10.0, 14273, 6985},
};

constexpr char16_t kBatterySection[] = u"TsExBatteryTypes";
constexpr char16_t kTargetSection[] = u"TsCustomTargetTypes";

struct Lists {
  std::vector<CUSTOM_PRISM_TYPE> targets;
  CString selectedTarget;
  // A copy taken by SelectCustomTargetType, not a link to the list entry; UpdateCustomTargetType
  // changes the entry and leaves this value.
  double selectedConstant = 0;  // millimetres
  // Filled by LoadBatteryTypes; until then IsStandardBatteryName is false for every name, while
  // Standard() answers from the fixed table at once.
  std::vector<CString> standardNames;
  std::vector<EXTERNAL_BATTERY_TYPE> batteries;
};

// The one instance is built on the first call. No lock guards later access, so callers must stay
// on the user-interface thread.
Lists& L() {
  static Lists lists;
  return lists;
}

// Without a connection the answer is false, so the prism constants apply.
bool Reflectorless() {
  TSConnection* connection = CTsManager::CurrentConnection();
  return connection && connection->GetDRMode();
}

// The load and save loops both count from 1: TypeKey(2, u"Name") gives "Type2Name".
CString TypeKey(int i, const char16_t* what) {
  return CString(u"Type") + CString::FromUtf8(std::to_string(i)) + CString(what);
}

const StandardBattery* Standard(const CString& name) {
  for (const StandardBattery& battery : kStandardBatteries)
    if (name.CompareNoCase(battery.name) == 0) return &battery;
  return nullptr;
}

EXTERNAL_BATTERY_TYPE FromStandard(const StandardBattery& battery) {
  return {CString(battery.name), battery.nominal, battery.minimum, battery.picture};
}

// The iterator points into the shared list, so adding or erasing an entry can invalidate it. Case
// is ignored, and the first of several equal names wins.
auto FindBattery(const CString& name) {
  auto& list = L().batteries;
  return std::find_if(list.begin(), list.end(), [&](const EXTERNAL_BATTERY_TYPE& b) { return b.name.CompareNoCase(name.GetString()) == 0; });
}

auto FindTarget(const CString& name) {
  auto& list = L().targets;
  return std::find_if(list.begin(), list.end(), [&](const CUSTOM_PRISM_TYPE& t) { return t.name.CompareNoCase(name.GetString()) == 0; });
}

}  // namespace

// ---- target types ------------------------------------------------------------------------------

CString TsTargetName(int type) {
  if (!ValidType(type)) return CString(u"<ERROR>");
  if (type == 11) return CString(u"Quill");
  if (type == kCustomTargetType) return L().selectedTarget;
  return LoadResString(kTargets[type].nameText);
}

int TsTargetTypeFromName(const CString& name) {
  // Types are tried in ascending order, so a fixed type wins over an operator's target of the same
  // name, which would only match at 15.
  for (int type = 0; type < kTsTargetTypeCount; ++type)
    if (TsTargetName(type) == name) return type;
  return kCustomTargetType;
}

unsigned TsTargetIcon(int type, bool alternative) {
  if (!ValidType(type)) return 0;
  return alternative ? kTargets[type].alternativePicture : kTargets[type].picture;
}

double TsTargetPrismConstant(int type) {
  if (!ValidType(type) || Reflectorless()) return 0;
  if (type == 5) return gAllSites.TotalStation.CustomPrismConstant1;
  // The operator's constants are kept in millimetres while callers get metres: -35 becomes -0.035.
  if (type == kCustomTargetType) return L().selectedConstant / 1000.0;
  return kTargets[type].constant;
}

double TsTargetExtraOffset(int type) { return type == 11 ? kQuillExtraOffset : 0; }

void TsTargetChannelIds(int type, std::vector<int>& ids) {
  // Emptied first, so a type without a choice leaves no ids from an earlier call.
  ids.clear();
  switch (type) {
    case 0:
    case 1:
      ids = {4};
      break;
    case 2:
    case 3:
      ids = {0, 2, 4, 6};
      break;
    case 7:
    case 10:
    case 11:
      // Type 11 gets ids 1 to 16, types 7 and 10 get 1 to 8.
      for (int id = 1; id <= (type == 11 ? 16 : 8); ++id) ids.push_back(id);
      break;
    default:
      break;
  }
}

// These class tests need no range check, since a number outside the table matches none of them.
// Types 8 and 13 belong to no class here.
bool IsPassiveTargetType(int type) { return type >= 0 && type <= 3; }
bool IsActiveTargetType(int type) { return type == 7 || type == 10 || type == 11; }
bool IsMachineTargetType(int type) { return type == 10 || type == 11; }
// Keep in step with ApplyTargetCorrections: these are the types whose cases there change the
// vertical angle as well as the distance.
bool IsTiltCorrectedTargetType(int type) { return type == 6 || type == 7 || type == 10 || type == 11; }

bool IsNonRoboticTargetType(int type) {
  return type == 4 || type == 5 || type == 9 || type == 12 || type == 14 || type == 15;
}

bool IsTiltablePrismTargetType(int type) { return type == 0 || type == 3; }

// Overwrites the raw distance, and for some types the raw vertical angle, so it must run once per
// shot: a second run would add the constant again. A null distance or a reflectorless shot leaves
// the observation untouched.
void CTsManager::ApplyTargetCorrections(TSOBSERVATION& observation) {
  double& va = observation.dRawVertAngle;
  double& sd = observation.dRawSlopeDist;
  if (Reflectorless() || !IsValidValue(sd)) return;
  const int type = gAllSites.TotalStation.PrismType;
  const double k = TsTargetPrismConstant(type);
  // A reading above half a circle is face 2. It is mirrored to a zenith angle for the formulas,
  // and setZenith mirrors the result back: 270 degrees gives v = 90, and a corrected 91 is written
  // as 269.
  const bool face2 = va > kPi;
  const double v = face2 ? NormalizeAngle(kTwoPi - va) : va;
  auto setZenith = [&](double zenith) { va = face2 ? kTwoPi - zenith : zenith; };
  switch (type) {
    case 6:
    case 7: {
      if (!IsValidValue(v) || sd < 0) return;
      // Apart from k, this horizontal offset and the vertical one in w both come to about zero for
      // a level sight. At v = 90 degrees with k = 0.002, 10.000 m becomes 10.002 m and the angle
      // stays.
      const double c = 0.0171017019896531 * v - 0.00544364081387558 * v * v - 0.013424821050095 - k;
      const double h = sd * std::sin(v) - c;
      const double w = sd * std::cos(v) - (0.0286590444629203 - 0.0182449143622567 * v);
      // Angle and distance are both rebuilt from the corrected horizontal part h and height part
      // w, so they describe the same point.
      setZenith(kHalfPi - std::atan2(w, h));
      sd = std::sqrt(h * h + w * w);
      return;
    }
    case 10: {
      if (!IsValidValue(v)) return;
      const bool mode3 = gAllSites.TotalStation.PrismMode == 3;
      const double l = mode3 ? 0.015 : 0.022;
      const double a = mode3 ? -12.0774850901667 : -15.4818768605492;
      const double b = mode3 ? 37.9298060376605 : 48.6568492020542;
      const double c = mode3 ? 29.799 : 38.228;
      // The quadratic yields millimetres, hence the division. At v = 90 degrees it is within 0.02
      // mm of zero in either mode, which leaves just k.
      sd = k + (a * v * v + b * v - c) / 1000.0 + sd;
      // Uses the distance corrected above, so the order matters; the test keeps a zero distance
      // out of the division.
      if (sd > 0) setZenith(v + std::cos(v) * l / sd);
      return;
    }
    case 11: {
      if (!IsValidValue(v)) return;
      // The angle shift divides by the distance before correction, so it is kept. At v = 60
      // degrees and 10 m the distance gains 0.042 * 0.866 = 0.036 m and the zenith angle 0.5 *
      // 0.041 / 10 = 0.00205 rad.
      const double original = sd;
      sd = sd + k * std::sin(v);
      if (original > 0) setZenith(v + std::cos(v) * kQuillExtraOffset / original);
      return;
    }
    // The remaining types adjust the distance alone, so they need no valid vertical angle.
    default:
      sd += k;
      return;
  }
}

// ---- custom target types -----------------------------------------------------------------------

bool LoadCustomTargetTypes(CIniFile& ini) {
  // Cleared before the count is read, so a section without types leaves an empty list; the
  // selection is held apart and stays.
  L().targets.clear();
  const int count = ini.GetInt(kTargetSection, u"TypeCount", 0);
  if (count <= 0) return false;
  for (int i = 1; i <= count; ++i) {
    L().targets.push_back({ini.GetString(kTargetSection, TypeKey(i, u"Name"), CString()),
                           ini.GetDouble(kTargetSection, TypeKey(i, u"PrismConstant"), kNullValue)});
  }
  return true;
}

bool SaveCustomTargetTypes() {
  CIniFile& ini = AllSitesIniFile();
  if (!ini.IsOpen()) return false;
  ini.BeginSectionWrite(kTargetSection);
  // Count and numbers follow the list as it is now: after deleting the second of three types, the
  // third is written as "Type2Name" and the count is 2.
  ini.WriteInt(kTargetSection, u"TypeCount", static_cast<int>(L().targets.size()));
  int i = 0;
  for (const CUSTOM_PRISM_TYPE& target : L().targets) {
    ++i;
    ini.WriteString(kTargetSection, TypeKey(i, u"Name"), target.name);
    ini.WriteDouble(8, target.constant, kTargetSection, TypeKey(i, u"PrismConstant"));
  }
  // The section's other key, so that the rewrite loses nothing.
  ini.WriteString(kTargetSection, u"SelectedType", gAllSites.TsCustomTargetTypes.SelectedType);
  return ini.EndSectionWrite();
}

void AddCustomTargetType(const CString& name, double constant) {
  L().targets.push_back({name, constant});
  SaveCustomTargetTypes();
}

void UpdateCustomTargetType(const CString& oldName, const CString& newName, double constant) {
  const auto it = FindTarget(oldName);
  if (it == L().targets.end()) return;
  *it = {newName, constant};
  SaveCustomTargetTypes();
}

void DeleteCustomTargetType(const CString& name) {
  const auto it = FindTarget(name);
  if (it == L().targets.end()) return;
  L().targets.erase(it);
  if (L().selectedTarget == name) L().selectedTarget.Empty();
  SaveCustomTargetTypes();
}

void SelectCustomTargetType(const CString& name) {
  if (name.IsEmpty()) {
    L().selectedTarget.Empty();
    L().selectedConstant = 0;
    return;
  }
  L().selectedTarget = name;
  const auto it = FindTarget(name);
  if (it != L().targets.end()) L().selectedConstant = it->constant;
}

void CopyCustomTargetTypes(std::vector<CUSTOM_PRISM_TYPE>& list) { list = L().targets; }
const CString& SelectedCustomTargetName() { return L().selectedTarget; }
double SelectedCustomTargetConstant() { return L().selectedConstant; }

// ---- external battery types ----------------------------------------------------------------------

bool LoadBatteryTypes(CIniFile& ini) {
  Lists& l = L();
  for (const StandardBattery& battery : kStandardBatteries)
    if (std::find(l.standardNames.begin(), l.standardNames.end(), CString(battery.name)) == l.standardNames.end())
      l.standardNames.emplace_back(battery.name);
  // The list restarts from the fixed table, so earlier edits and deletions of standard types are
  // undone before the stored entries are laid over it.
  l.batteries.clear();
  for (const CString& name : l.standardNames)
    if (const StandardBattery* battery = Standard(name)) l.batteries.push_back(FromStandard(*battery));
  const int count = ini.GetInt(kBatterySection, u"TypeCount", 0);
  // The standard batteries are already in the list at this point, so false does not mean an empty
  // list.
  if (count <= 0) return false;
  for (int i = 1; i <= count; ++i) {
    EXTERNAL_BATTERY_TYPE type{ini.GetString(kBatterySection, TypeKey(i, u"Name"), CString()),
                               ini.GetDouble(kBatterySection, TypeKey(i, u"NominalVoltage"), kNullValue),
                               ini.GetDouble(kBatterySection, TypeKey(i, u"MinCutoffVoltage"), kNullValue), 0};
    if (IsStandardBatteryName(type.name)) {
      const auto it = FindBattery(type.name);
      if (it != l.batteries.end()) {
        // Only the voltages are taken over; the entry keeps its place, its picture and the table's
        // spelling of the name.
        it->nominalVoltage = type.nominalVoltage;
        it->minCutoffVoltage = type.minCutoffVoltage;
      }
    } else {
      l.batteries.push_back(type);
    }
  }
  return true;
}

bool SaveBatteryTypes() {
  CIniFile& ini = AllSitesIniFile();
  if (!ini.IsOpen()) return false;
  ini.BeginSectionWrite(kBatterySection);
  // Standard batteries are written too, so that their changed voltages survive the next load.
  // Pictures are not stored.
  ini.WriteInt(kBatterySection, u"TypeCount", static_cast<int>(L().batteries.size()));
  int i = 0;
  for (const EXTERNAL_BATTERY_TYPE& battery : L().batteries) {
    ++i;
    ini.WriteString(kBatterySection, TypeKey(i, u"Name"), battery.name);
    ini.WriteDouble(8, battery.nominalVoltage, kBatterySection, TypeKey(i, u"NominalVoltage"));
    ini.WriteDouble(8, battery.minCutoffVoltage, kBatterySection, TypeKey(i, u"MinCutoffVoltage"));
  }
  // The section's other keys, so that the rewrite loses nothing.
  ini.WriteString(kBatterySection, u"SelectedType", gAllSites.TsExBatteryTypes.SelectedType);
  ini.WriteBool(kBatterySection, u"SelectExBatteryAtStartUp", gAllSites.TsExBatteryTypes.SelectExBatteryAtStartUp);
  return ini.EndSectionWrite();
}

bool ListBatteryTypeNames(std::vector<CString>& names) {
  names.clear();
  for (const EXTERNAL_BATTERY_TYPE& battery : L().batteries) names.push_back(battery.name);
  return !names.empty();
}

// Returns a copy, which the caller may keep while the list changes.
std::optional<EXTERNAL_BATTERY_TYPE> FindBatteryType(const CString& name) {
  const auto it = FindBattery(name);
  if (it == L().batteries.end()) return std::nullopt;
  return *it;
}

bool IsBatteryType(const CString& name) { return FindBattery(name) != L().batteries.end(); }

bool IsStandardBatteryName(const CString& name) {
  for (const CString& standard : L().standardNames)
    if (standard.CompareNoCase(name.GetString()) == 0) return true;
  return false;
}

// Both tests are needed: a name found nowhere is not standard, but not a custom type either.
bool IsCustomBatteryType(const CString& name) { return !IsStandardBatteryName(name) && IsBatteryType(name); }

CString FirstStandardBatteryName() {
  return L().standardNames.empty() ? CString() : L().standardNames.front();
}

CString DefaultStandardBatteryName() { return CString(kStandardBatteries[0].name); }

CString StandardBatteryDisplayName(const CString& name) {
  const StandardBattery* battery = Standard(name);
  return battery ? LoadResString(battery->displayText) : CString();
}

EXTERNAL_BATTERY_TYPE StandardBatteryType(const CString& name) {
  const StandardBattery* battery = Standard(name);
  return battery ? FromStandard(*battery) : EXTERNAL_BATTERY_TYPE{name, 0, 0, 0};
}

void AddBatteryType(const EXTERNAL_BATTERY_TYPE& type) {
  L().batteries.push_back(type);
  SaveBatteryTypes();
}

// A standard entry can be removed as well, but the next LoadBatteryTypes puts it back.
bool DeleteBatteryType(const CString& name) {
  const auto it = FindBattery(name);
  if (it == L().batteries.end()) return false;
  L().batteries.erase(it);
  SaveBatteryTypes();
  return true;
}

void UpdateBatteryType(const EXTERNAL_BATTERY_TYPE& type, const CString& oldName) {
  const auto it = FindBattery(oldName);
  if (it == L().batteries.end()) return;
  // Set field by field so that the entry keeps its own picture, whatever type.picture holds.
  it->name = type.name;
  it->nominalVoltage = type.nominalVoltage;
  it->minCutoffVoltage = type.minCutoffVoltage;
  SaveBatteryTypes();
}

bool SetExternalBatteryLimit(double nominal, double minimum) {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection || !connection->HasCapability26()) return false;
  // A voltage that is not known is not sent as a number.
  if (!IsValidValue(nominal) || !IsValidValue(minimum)) return false;
  // For 11.1 V nominal and 7.5 V minimum the span is 3.6 V, and the instrument is told 7500, 7860
  // and 8220 mV.
  const double span = nominal - minimum;
  // Rounds, because truncation would lose a millivolt when the product lands just below a whole
  // number.
  auto millivolts = [](double volts) { return static_cast<int>(std::lround(volts * 1000.0)); };
  return connection->SetExternalBatteryLimit(millivolts(minimum), millivolts(minimum + 0.1 * span),
                                             millivolts(minimum + 0.2 * span));
}

bool ApplySelectedBatteryType() {
  CString name = gAllSites.TsExBatteryTypes.SelectedType;
  // This name is empty too before LoadBatteryTypes has run; with an empty list the lookup then
  // fails and nothing is sent.
  if (name.IsEmpty()) name = FirstStandardBatteryName();
  const auto battery = FindBatteryType(name);
  if (!battery) return false;
  return SetExternalBatteryLimit(battery->nominalVoltage, battery->minCutoffVoltage);
}

// Assigns over the static object rather than replacing it, so the reference from
// SelectedCustomTargetName stays valid and now reads as empty.
void ResetTargetAndBatteryTypes() { L() = Lists(); }
