#pragma once
// Target types and external battery types of the total station.
//
// The sixteen target types (the setting "TotalStation" / "PrismType") with their names, pictures,
// prism constants, classes, selectable target ids and correction models; the operator's own
// target types ("TsCustomTargetTypes", constants in millimetres), one of which is type 15; the
// external battery types ("TsExBatteryTypes": the three standard ones first, then the
// operator's) and the voltage limits told to the instrument. The lists are program-wide state of
// the user-interface thread; a list that changes rewrites its section of "AllSites.ini" whole.

#include <optional>
#include <vector>

#include "platform/core/CString.h"

class CIniFile;

// ---- target types ----
inline constexpr int kTsTargetTypeCount = 16;
inline constexpr int kCustomTargetType = 15;

CString TsTargetName(int type);
// The first type whose name is exactly `name`; 15 (the custom type) when none is.
int TsTargetTypeFromName(const CString& name);
// The picture of a type (0 for an unknown one); `alternative` chooses the other set.
unsigned TsTargetIcon(int type, bool alternative);
// Metres; 0 while the current instrument measures reflectorless.
double TsTargetPrismConstant(int type);
double TsTargetExtraOffset(int type);
// The target ids the operator may choose for a type (none for most).
void TsTargetChannelIds(int type, std::vector<int>& ids);
bool IsPassiveTargetType(int type);
bool IsActiveTargetType(int type);
bool IsMachineTargetType(int type);
bool IsTiltCorrectedTargetType(int type);
bool IsNonRoboticTargetType(int type);
bool IsTiltablePrismTargetType(int type);

// The target corrections of a shot: CTsManager::ApplyTargetCorrections (TsManager.h).

// ---- custom target types ----
struct CUSTOM_PRISM_TYPE {
  CString name;
  double constant = 0;  // millimetres
};

// Reads "TsCustomTargetTypes"; false when it holds none ("TypeCount" 0).
bool LoadCustomTargetTypes(CIniFile& ini);
bool SaveCustomTargetTypes();
void AddCustomTargetType(const CString& name, double constant);
void UpdateCustomTargetType(const CString& oldName, const CString& newName, double constant);
void DeleteCustomTargetType(const CString& name);
// Empty: none selected, constant 0. Otherwise the name is selected and, when the list holds
// it, its constant too (else the previous constant stays).
void SelectCustomTargetType(const CString& name);
void CopyCustomTargetTypes(std::vector<CUSTOM_PRISM_TYPE>& list);
const CString& SelectedCustomTargetName();
double SelectedCustomTargetConstant();  // millimetres

// ---- external battery types ----
struct EXTERNAL_BATTERY_TYPE {
  CString name;
  double nominalVoltage = 0;  // volts; null when not stored
  double minCutoffVoltage = 0;
  unsigned picture = 0;       // 0 for the operator's own types
};

// The standard types put back, then the stored ones: a standard name updates its entry's
// voltages, others are appended. False when "TypeCount" is 0.
bool LoadBatteryTypes(CIniFile& ini);
bool SaveBatteryTypes();
bool ListBatteryTypeNames(std::vector<CString>& names);
std::optional<EXTERNAL_BATTERY_TYPE> FindBatteryType(const CString& name);
bool IsBatteryType(const CString& name);
bool IsStandardBatteryName(const CString& name);
bool IsCustomBatteryType(const CString& name);
CString FirstStandardBatteryName();
// The first of the standard types, whether or not the lists have been read.
CString DefaultStandardBatteryName();
CString StandardBatteryDisplayName(const CString& name);
EXTERNAL_BATTERY_TYPE StandardBatteryType(const CString& name);
void AddBatteryType(const EXTERNAL_BATTERY_TYPE& type);
bool DeleteBatteryType(const CString& name);
void UpdateBatteryType(const EXTERNAL_BATTERY_TYPE& type, const CString& oldName);
// Tells the current instrument (capability 26) the cut-off and the 10 % and 20 % warning levels in
// millivolts; false without it, without an instrument or when a voltage is not known.
bool SetExternalBatteryLimit(double nominal, double minimum);
// The limits of the battery "TsExBatteryTypes" / "SelectedType" (none selected: the first
// standard one); false when the list does not hold it.
bool ApplySelectedBatteryType();

// Empties both lists and the selection (tests, program start).
void ResetTargetAndBatteryTypes();
