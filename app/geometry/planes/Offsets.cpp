/*
 * Offset records read and write themselves in a section of the work order's settings file, asking
 * at each call whether that file is open. The keys come from virtual methods, so the same Load,
 * Save and Reset serve records with other keys or without a stored type. The work order's two
 * shared records are built at first use.
 */
#include "app/geometry/planes/Offsets.h"

#include "app/foundation/settings/SettingsStore.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"

namespace {

CIniFile* OpenWorkOrder() {
  CIniFile& ini = WorkOrderIniFile();
  return ini.IsOpen() ? &ini : nullptr;
}

}  // namespace

bool CFSOffsets::IsStored(const CString& section) const {
  CIniFile* ini = OpenWorkOrder();
  return ini && !IsNullValue(ini->GetDouble(section, ValueKey(), kNullValue));
}

bool CFSOffsets::Load(const CString& section) {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  m_value = ini->GetDouble(section, ValueKey(), 0.0);
  if (const char16_t* typeKey = TypeKey()) m_type = ini->GetInt(section, typeKey, 0);
  return true;
}

bool CFSOffsets::Save(const CString& section) const {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  bool ok = ini->WriteDouble(6, m_value, section, ValueKey());
  // The write stands before `&& ok` so that the type is still written when the value failed.
  if (const char16_t* typeKey = TypeKey()) ok = ini->WriteInt(section, typeKey, m_type) && ok;
  return ok;
}

bool CFSOffsets::Reset(const CString& section, bool clear) {
  CIniFile* ini = OpenWorkOrder();
  if (!ini) return false;
  SetType(0);
  if (!clear) {
    SetValue(0.0);
    return Save(section);
  }
  SetValue(kNullValue);
  bool ok = ini->DeleteKey(section, ValueKey());
  if (const char16_t* typeKey = TypeKey()) ok = ini->DeleteKey(section, typeKey) && ok;
  return ok;
}

namespace marvek::geometry {

CFSOffsets& WorkOrderGradeOffsets() {
  static CFSOffsets grade;
  return grade;
}

FSThicknessOffsets& WorkOrderThicknessOffsets() {
  static FSThicknessOffsets thickness;
  return thickness;
}

bool LoadWorkOrderOffsets() {
  // Loaded into a variable first, so a failed grade load does not keep the thickness from being
  // loaded.
  const bool grade = WorkOrderGradeOffsets().Load(u"Grade");
  return WorkOrderThicknessOffsets().Load(u"Thickness") && grade;
}

}  // namespace marvek::geometry
