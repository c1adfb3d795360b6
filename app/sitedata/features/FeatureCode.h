#pragma once
// Feature codes and their attribute definitions, as a feature-code library defines them: a code
// names what a measured point or line is and lists the attributes the operator records with it
// (free text, a number with decimals and a unit, or a choice from a menu with sub-menus).
//
// Each class writes itself to a CByteArchive and reads itself back in one fixed order
// (Serialize), and copies deeply (CopyFrom, false when the source is missing). Lists own their
// elements.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/CString.h"

class CByteArchive;

// Attribute types.
enum AttributeType : int32_t {
  kAttributeText = 1,
  kAttributeNumber = 2,
  kAttributeMenu = 3,
  kAttributeAppearance = 4,  // only on a library line that sets the appearance of the previous one
};

// A rectangle of an appearance block (four 32-bit values, archived raw in this order).
struct CAttributeRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const CAttributeRect&) const = default;
};

class CControlStyle {
 public:
  virtual ~CControlStyle() = default;
  virtual void Serialize(CByteArchive& ar);
  bool CopyFrom(const CControlStyle* source);
  uint32_t m_style = 0;
};

class CAttributePosition {
 public:
  virtual ~CAttributePosition() = default;
  virtual void Serialize(CByteArchive& ar);
  bool CopyFrom(const CAttributePosition* source);
  int32_t m_value = 0;
  CAttributeRect m_first;
  CAttributeRect m_second;
};

class CAttributeAppearance {
 public:
  virtual ~CAttributeAppearance() = default;
  virtual void Serialize(CByteArchive& ar);
  bool CopyFrom(const CAttributeAppearance* source);
  CAttributePosition m_position;
  CControlStyle m_firstStyle;
  CControlStyle m_secondStyle;
};

class CAttributeMenuItem;

class CAttributeMenu {
 public:
  CAttributeMenu();
  virtual ~CAttributeMenu();
  virtual void Serialize(CByteArchive& ar);
  bool CopyFrom(const CAttributeMenu* source);

  // Stores the index when 0 <= index <= item count; other values are ignored.
  void SetSelected(int32_t index);
  // Appends the item (the menu owns it) and sets the item count to the list's length.
  void AddItem(std::unique_ptr<CAttributeMenuItem> item);
  int GetSize() const { return static_cast<int>(m_items.size()); }
  CAttributeMenuItem* GetItem(int index) const;
  int32_t GetSelected() const { return m_selected; }
  int32_t GetItemCount() const { return m_itemCount; }
  void RemoveAll();

 private:
  std::vector<std::unique_ptr<CAttributeMenuItem>> m_items;
  int32_t m_selected = 0;
  int32_t m_itemCount = 0;
};

class CAttributeMenuItem {
 public:
  virtual ~CAttributeMenuItem() = default;
  virtual void Serialize(CByteArchive& ar);
  bool CopyFrom(const CAttributeMenuItem* source);
  CString m_text;
  CAttributeMenu m_subMenu;
};

class CAttribute {
 public:
  virtual ~CAttribute() = default;
  virtual void Serialize(CByteArchive& ar);
  bool CopyFrom(const CAttribute* source);

  int32_t m_type = kAttributeText;
  CString m_name;
  double m_lower = 0.0;
  double m_upper = 100.0;
  double m_default = 0.0;
  double m_current = 0.0;
  int16_t m_decimals = 0;
  int32_t m_unit = -1;  // index into the library's units; -1 none
  double m_stored = 0.0;
  double m_last = 0.0;
  int32_t m_maxLength = 40;
  CString m_secondText;
  CString m_firstText;
  CAttributeMenu m_menu;
  CAttributeAppearance m_appearance;
  CAttributeAppearance m_secondAppearance;
};

class CFeatureCode {
 public:
  static constexpr uint32_t kDefaultColour = 0xC0C0C0;  // light grey

  CFeatureCode() = default;
  CFeatureCode(CFeatureCode&&) = default;
  CFeatureCode& operator=(CFeatureCode&&) = default;
  virtual ~CFeatureCode() = default;
  virtual void Serialize(CByteArchive& ar);
  bool CopyFrom(const CFeatureCode* source);

  int GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }
  CAttribute* GetAttribute(int index) const;
  void AddAttribute(std::unique_ptr<CAttribute> attribute) { m_attributes.push_back(std::move(attribute)); }
  CAttribute* GetLastAttribute() const { return m_attributes.empty() ? nullptr : m_attributes.back().get(); }

  CString m_code;
  int32_t m_kind = 1;
  CString m_description;
  int32_t m_number = 0;
  uint32_t m_colour = kDefaultColour;
  int32_t m_reserved = 0;  // neither read nor archived

 private:
  std::vector<std::unique_ptr<CAttribute>> m_attributes;
};
