#pragma once
// The documents the editor's list benchmarks fill their lists from: the seed system database's
// largest coordinate-system group, and a database of thousands of lat/long sites.

#include <memory>
#include <string>

#include "bench/csys_editor/ComponentRegistration.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/SiteRecords.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "platform/core/WideChar.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/dialogs/Dialog.h"

namespace csys_editor_bench {

// The group with the most coordinate systems; null without groups.
inline CKARTDBZoneGroupRecord* LargestGroup(const CKARTDBDoc2& document) {
  CKARTDBZoneGroupRecord* largest = nullptr;
  for (int i = 0; i < document.zoneGroupWrappers.GetCount(); ++i) {
    auto* group = static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[i]);
    if (!largest || group->zones.GetCount() > largest->zones.GetCount()) largest = group;
  }
  return largest;
}

// The seed system database opened at CSIB version 10.3 through the database component, and its
// largest group; the reason when it cannot be had, else null.
inline const char* OpenSeedLargestGroup(CKARTDBDoc2& document, CKARTDBZoneGroupRecord*& largest) {
  if (!ComponentRegistered()) return "the database component could not be registered";
  CoInitialize(nullptr);
  document.csibVersion = 10.3;
  if (!document.OnOpenDocument(CString(marvek::Utf8ToUtf16(MARVEK_SEED_DATABASE).c_str()))) return "no seed database";
  largest = LargestGroup(document);
  return largest ? nullptr : "the seed holds no coordinate-system group";
}

// The coordinate-system programs' texts and layouts made current on a 1024 by 768 screen; null
// with `error` when the file cannot be read.
inline std::shared_ptr<const marvek::LanguageFile> UseEditorTexts(std::string& error) {
  std::shared_ptr<const marvek::LanguageFile> texts = marvek::LanguageFile::Load(MARVEK_KARTDB_LANGUAGE_FILE, error);
  if (!texts) return nullptr;
  marvek::SetCurrentLanguageFile(texts);
  marvek::ui::SetDialogResources(texts.get());
  marvek::ui::SetScreenSize(1024, 768);
  return texts;
}

// A new database of `count` lat/long sites named "Site 0", "Site 1", ...
inline void FillWithSites(CKARTDBDoc2& document, int count) {
  document.database = std::make_unique<tKartlibDatabase>();
  for (int i = 0; i < count; ++i) {
    auto* site = new tLatLongSiteRecord;
    const std::u16string name = u"Site " + std::u16string(marvek::Utf8ToUtf16(std::to_string(i)));
    site->name = tWString(name.c_str());
    site->exportName = tString(("SITE" + std::to_string(i)).c_str());
    document.database->AddRecord(site);
  }
  document.BuildRecordWrappers();
}

}  // namespace csys_editor_bench
