#include "app/sitedata/features/FeatureCode.h"

#include "app/sitedata/features/Archive.h"
#include "platform/core/Exceptions.h"

namespace {

void SerializeRect(CByteArchive& ar, CAttributeRect& r) {
  int32_t v[4] = {r.left, r.top, r.right, r.bottom};
  if (ar.IsStoring()) {
    ar.Write(v, sizeof v);
  } else {
    ar.Read(v, sizeof v);
    r = CAttributeRect{v[0], v[1], v[2], v[3]};
  }
}

// The number of elements an archive announces; a count that the rest of the archive cannot
// hold (every element takes at least one byte) is an early end.
uint32_t ReadElementCount(CByteArchive& ar) {
  const uint32_t count = ar.ReadUInt32();
  if (count > ar.GetBytes().size() - ar.GetReadPosition()) {
    throw CArchiveException(CArchiveException::endOfFile);
  }
  return count;
}

}  // namespace

// --- CControlStyle ---------------------------------------------------------------------------

void CControlStyle::Serialize(CByteArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteUInt32(m_style);
  } else {
    m_style = ar.ReadUInt32();
  }
}

bool CControlStyle::CopyFrom(const CControlStyle* source) {
  if (source == nullptr) return false;
  m_style = source->m_style;
  return true;
}

// --- CAttributePosition ----------------------------------------------------------------------

void CAttributePosition::Serialize(CByteArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_value);
  } else {
    m_value = ar.ReadInt32();
  }
  SerializeRect(ar, m_first);
  SerializeRect(ar, m_second);
}

bool CAttributePosition::CopyFrom(const CAttributePosition* source) {
  if (source == nullptr) return false;
  m_value = source->m_value;
  m_first = source->m_first;
  m_second = source->m_second;
  return true;
}

// --- CAttributeAppearance --------------------------------------------------------------------

void CAttributeAppearance::Serialize(CByteArchive& ar) {
  m_position.Serialize(ar);
  m_firstStyle.Serialize(ar);
  m_secondStyle.Serialize(ar);
}

bool CAttributeAppearance::CopyFrom(const CAttributeAppearance* source) {
  if (source == nullptr) return false;
  m_position.CopyFrom(&source->m_position);
  m_firstStyle.CopyFrom(&source->m_firstStyle);
  m_secondStyle.CopyFrom(&source->m_secondStyle);
  return true;
}

// --- CAttributeMenu --------------------------------------------------------------------------

CAttributeMenu::CAttributeMenu() = default;
CAttributeMenu::~CAttributeMenu() = default;

void CAttributeMenu::SetSelected(int32_t index) {
  if (index >= 0 && index <= m_itemCount) m_selected = index;
}

void CAttributeMenu::AddItem(std::unique_ptr<CAttributeMenuItem> item) {
  m_items.push_back(std::move(item));
  m_itemCount = static_cast<int32_t>(m_items.size());
}

CAttributeMenuItem* CAttributeMenu::GetItem(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_items[static_cast<std::size_t>(index)].get();
}

void CAttributeMenu::RemoveAll() {
  m_items.clear();
  m_itemCount = 0;
}

void CAttributeMenu::Serialize(CByteArchive& ar) {
  // Menus nest through their items' sub-menus; an archive cannot make that deeper than this.
  constexpr int kMaxMenuDepth = 16;
  static thread_local int depth = 0;
  struct DepthGuard {
    DepthGuard() { ++depth; }
    ~DepthGuard() { --depth; }
  } guard;
  if (depth > kMaxMenuDepth) throw CArchiveException(CArchiveException::badSchema);
  if (ar.IsStoring()) {
    ar.WriteInt32(m_selected);
    ar.WriteInt32(m_itemCount);
    ar.WriteUInt32(static_cast<uint32_t>(m_items.size()));
    for (auto& item : m_items) item->Serialize(ar);
    return;
  }
  m_selected = ar.ReadInt32();
  m_itemCount = ar.ReadInt32();
  m_items.clear();
  const uint32_t count = ReadElementCount(ar);
  for (uint32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<CAttributeMenuItem>();
    item->Serialize(ar);
    m_items.push_back(std::move(item));
  }
}

bool CAttributeMenu::CopyFrom(const CAttributeMenu* source) {
  if (source == nullptr) return false;
  if (source == this) return true;
  m_selected = source->m_selected;
  m_itemCount = source->m_itemCount;
  m_items.clear();
  for (const auto& item : source->m_items) {
    auto copy = std::make_unique<CAttributeMenuItem>();
    copy->CopyFrom(item.get());
    m_items.push_back(std::move(copy));
  }
  return true;
}

// --- CAttributeMenuItem ----------------------------------------------------------------------

void CAttributeMenuItem::Serialize(CByteArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString(m_text);
  } else {
    m_text = ar.ReadString();
  }
  m_subMenu.Serialize(ar);
}

bool CAttributeMenuItem::CopyFrom(const CAttributeMenuItem* source) {
  if (source == nullptr) return false;
  m_text = source->m_text;
  m_subMenu.CopyFrom(&source->m_subMenu);
  return true;
}

// --- CAttribute ------------------------------------------------------------------------------

void CAttribute::Serialize(CByteArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteDouble(m_default);
    ar.WriteDouble(m_last);
    ar.WriteDouble(m_current);
    ar.WriteDouble(m_upper);
    ar.WriteDouble(m_lower);
    ar.WriteDouble(m_stored);
    m_menu.Serialize(ar);
    ar.WriteInt32(m_maxLength);
    ar.WriteInt32(m_unit);
    ar.WriteString(m_firstText);
    ar.WriteString(m_secondText);
    ar.WriteString(m_name);
    ar.WriteInt16(m_decimals);
    ar.WriteInt32(m_type);
  } else {
    m_default = ar.ReadDouble();
    m_last = ar.ReadDouble();
    m_current = ar.ReadDouble();
    m_upper = ar.ReadDouble();
    m_lower = ar.ReadDouble();
    m_stored = ar.ReadDouble();
    m_menu.Serialize(ar);
    m_maxLength = ar.ReadInt32();
    m_unit = ar.ReadInt32();
    m_firstText = ar.ReadString();
    m_secondText = ar.ReadString();
    m_name = ar.ReadString();
    m_decimals = ar.ReadInt16();
    m_type = ar.ReadInt32();
  }
  m_appearance.Serialize(ar);
  m_secondAppearance.Serialize(ar);
}

bool CAttribute::CopyFrom(const CAttribute* source) {
  if (source == nullptr) return false;
  if (source == this) return true;
  m_type = source->m_type;
  m_name = source->m_name;
  m_lower = source->m_lower;
  m_upper = source->m_upper;
  m_default = source->m_default;
  m_current = source->m_current;
  m_decimals = source->m_decimals;
  m_unit = source->m_unit;
  m_stored = source->m_stored;
  m_last = source->m_last;
  m_maxLength = source->m_maxLength;
  m_secondText = source->m_secondText;
  m_firstText = source->m_firstText;
  m_menu.CopyFrom(&source->m_menu);
  m_appearance.CopyFrom(&source->m_appearance);
  m_secondAppearance.CopyFrom(&source->m_secondAppearance);
  return true;
}

// --- CFeatureCode ----------------------------------------------------------------------------

CAttribute* CFeatureCode::GetAttribute(int index) const {
  if (index < 0 || index >= GetAttributeCount()) return nullptr;
  return m_attributes[static_cast<std::size_t>(index)].get();
}

void CFeatureCode::Serialize(CByteArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_number);
    ar.WriteUInt32(m_colour);
    ar.WriteString(m_code);
    ar.WriteString(m_description);
    ar.WriteInt32(m_kind);
    ar.WriteUInt32(static_cast<uint32_t>(m_attributes.size()));
    for (auto& attribute : m_attributes) attribute->Serialize(ar);
    return;
  }
  m_number = ar.ReadInt32();
  m_colour = ar.ReadUInt32();
  m_code = ar.ReadString();
  m_description = ar.ReadString();
  m_kind = ar.ReadInt32();
  m_attributes.clear();
  const uint32_t count = ReadElementCount(ar);
  for (uint32_t i = 0; i < count; ++i) {
    auto attribute = std::make_unique<CAttribute>();
    attribute->Serialize(ar);
    m_attributes.push_back(std::move(attribute));
  }
}

bool CFeatureCode::CopyFrom(const CFeatureCode* source) {
  if (source == nullptr) return false;
  if (source == this) return true;
  m_code = source->m_code;
  m_kind = source->m_kind;
  m_description = source->m_description;
  m_number = source->m_number;
  m_colour = source->m_colour;
  m_reserved = source->m_reserved;
  m_attributes.clear();
  for (const auto& attribute : source->m_attributes) {
    auto copy = std::make_unique<CAttribute>();
    copy->CopyFrom(attribute.get());
    m_attributes.push_back(std::move(copy));
  }
  return true;
}
