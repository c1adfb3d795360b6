#pragma once
// The vertical offset of a design surface or plane, kept in a section of the work order's
// settings file ("WorkOrder.ini"): a value (metres, positive up) and its type (0 vertical,
// 1 square to the surface: along the surface's upward unit normal).
//
// The work order owns two records, loaded when it opens: the grade record (section "Grade", the
// design surface's offset) and the thickness record (section "Thickness", the desired thickness
// over the reference surface). Every record reads and writes only while a work order's file is
// open; otherwise it changes nothing and answers false.

#include "platform/core/CString.h"

class CFSOffsets {
 public:
  CFSOffsets() = default;
  virtual ~CFSOffsets() = default;

  virtual int GetType() const { return m_type; }
  virtual void SetType(int type) { m_type = type; }
  virtual double GetValue() const { return m_value; }
  virtual void SetValue(double value) { m_value = value; }
  // True when the section holds the record's value key with a value.
  virtual bool IsStored(const CString& section) const;
  // Value and type from the section (defaults 0); false when no work order is open.
  virtual bool Load(const CString& section);
  // Writes the value (6 decimals, null as an empty value) and the type; false when no work order
  // is open or a write failed.
  virtual bool Save(const CString& section) const;
  // Type 0; with `clear` the value becomes null and the record's keys leave the section, else
  // the value becomes 0 and the record is saved.
  virtual bool Reset(const CString& section, bool clear);

  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }

 protected:
  CFSOffsets(int type, double value) : m_type(type), m_value(value) {}
  // The keys of the record; a null type key: the type is not stored.
  virtual const char16_t* ValueKey() const { return u"SurfaceOffset"; }
  virtual const char16_t* TypeKey() const { return u"SurfaceOffsetType"; }

 private:
  CString m_name;
  int m_type = 1;
  double m_value = -9.99e27;
};

// The offset of a level plane: only the value is stored (a level plane rises by it whatever the
// type).
class FSLevelPlaneOffsets : public CFSOffsets {
 public:
  FSLevelPlaneOffsets() : CFSOffsets(1, 0.0) {}

 protected:
  const char16_t* TypeKey() const override { return nullptr; }
};

// The desired thickness over a reference surface and how it is measured (0 vertically, 1 square
// to the surface).
class FSThicknessOffsets : public CFSOffsets {
 protected:
  const char16_t* ValueKey() const override { return u"DesiredThickness"; }
  const char16_t* TypeKey() const override { return u"ThicknessOffsetType"; }
};

namespace marvek::geometry {

// The open work order's grade ("Grade") and thickness ("Thickness") records.
CFSOffsets& WorkOrderGradeOffsets();
FSThicknessOffsets& WorkOrderThicknessOffsets();
// Loads both records from the open work order; the document calls it from its
// `WorkOrderHooks::LoadWorkOrderObjects`. False when no work order is open.
bool LoadWorkOrderOffsets();

}  // namespace marvek::geometry
