// Feeds arbitrary bytes to every reader of attribute data: an attribute blob (then walks its
// items as a reader would), the hex text form, the feature-code archive, and the compact values
// of a record built into a buffer. None may read past its input; a blob that is accepted must
// keep its read position within its used size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/sitedata/features/Archive.h"
#include "app/sitedata/features/AttributeBuffer.h"
#include "app/sitedata/features/FeatureCode.h"
#include "app/sitedata/features/FeatureLibrary.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Exceptions.h"

namespace {

using marvek::fuzz::Require;

void WalkItems(CAttributeBuffer& b) {
  CString text;
  double value = 0;
  int32_t decimals = 0;
  uint16_t type = b.ReadCode();
  for (int guard = 0; type != kAttributeItemEnd && guard < 4096; ++guard) {
    if (!b.ReadString(text)) break;
    if (type == kAttributeItemNumber && !(b.ReadDouble(value) && b.ReadInt32(decimals))) break;
    if (!b.ReadString(text)) break;
    if (type == kAttributeItemMenu && !b.ReadString(text)) break;
    type = b.ReadItemType();
    Require(b.GetReadPosition() <= b.GetUsedSize());
  }
  Require(b.GetReadPosition() <= b.GetUsedSize());
}

const CFeatureCodeData& Features() {
  static CFeatureCodeData* data = [] {
    auto* d = new CFeatureCodeData;
    d->AddUnit(CString(u"m"));
    auto f = std::make_unique<CFeatureCode>();
    f->m_code = u"KERB";
    auto text = std::make_unique<CAttribute>();
    text->m_name = u"Note";
    f->AddAttribute(std::move(text));
    auto number = std::make_unique<CAttribute>();
    number->m_type = kAttributeNumber;
    number->m_unit = 0;
    f->AddAttribute(std::move(number));
    auto menu = std::make_unique<CAttribute>();
    menu->m_type = kAttributeMenu;
    for (int i = 0; i < 2; ++i) {
      auto item = std::make_unique<CAttributeMenuItem>();
      if (i == 1) item->m_subMenu.AddItem(std::make_unique<CAttributeMenuItem>());
      menu->m_menu.AddItem(std::move(item));
    }
    f->AddAttribute(std::move(menu));
    d->StoreFeature(std::move(f));
    return d;
  }();
  return *data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);

  CAttributeBlob blob;
  blob.bytes = bytes;
  blob.size = static_cast<uint32_t>(size);
  CAttributeBuffer buffer;
  marvek::fuzz::Reached();
  if (buffer.FromBlob(blob)) {
    Require(buffer.GetUsedSize() == size);
    WalkItems(buffer);
  } else {
    Require(!buffer.HasData());
  }

  CString text(std::u16string(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size));
  CAttributeBuffer fromText;
  Require(fromText.FromText(text));
  WalkItems(fromText);

  CRecordAttributeData values;
  values.featureIndex = 0;
  values.values = bytes;
  CAttributeBuffer built;
  if (!BuildAttributeBuffer(values, Features(), built)) Require(!built.HasData());

  try {
    CByteArchive archive(bytes);
    CFeatureCode feature;
    feature.Serialize(archive);
  } catch (const CArchiveException&) {
  }
  return 0;
}
