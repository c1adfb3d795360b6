// The document's coordinate-system blocks: a stored system by its key, and the selection wizard's
// choice, each through the program's own builder or the component's block object.

#include <cstring>
#include <memory>
#include <string>

#include "csys/database/AppManager.h"
#include "csys/database/ComText.h"
#include "csys/database/ComponentSystem.h"
#include "csys/database/DatumRecords.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KartdbDocument.h"
#include "csys/database/RecordSystemBuilder.h"
#include "csys/database/SelectionWizard.h"
#include "csys/database/SiteRecords.h"
#include "csys/geodetic/csib/CSIB.h"
#include "platform/com/Automation.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr double kNull = 1e308;
// 1.1 exactly as the double it is.
constexpr double kOwnBuilderVersion = 1.1;

SelectionWizard* g_wizard = nullptr;

tWString ResourceDirectory() {
  const CString directory = GetAppManager().GetResourceDirectory();
  return tWString(directory.GetString(), static_cast<uint32_t>(directory.GetLength()));
}

// The low byte of every character.
tString NarrowKey(const char16_t* key) {
  std::string narrow;
  for (const char16_t* c = key; *c; ++c) narrow.push_back(static_cast<char>(*c & 0xFF));
  return tString(narrow.data(), static_cast<uint32_t>(narrow.size()));
}

// Bits 28-31 and 24-27 each at most 12.
bool UnitCodesValid(int32_t flags) {
  const uint32_t bits = static_cast<uint32_t>(flags);
  return (bits >> 28) <= 12 && ((bits >> 24) & 0xF) <= 12;
}

}  // namespace

void SystemChoice::Release() {
  for (CKARTDBRecord** wrapper : {&main, &datum, &geoid}) {
    if (*wrapper) (*wrapper)->Release();
    *wrapper = nullptr;
  }
}

tString SystemChoice::GetSystemKey() const {
  tString key = main && main->record ? main->GetRecordKey() : tString();
  if (datum && datum->record) key += tString("\n") + datum->record->GetKey();
  if (geoid && geoid->record)
    key += tString("\n") + geoid->record->GetKey();
  else if (separation != kNull)
    key += tString("\n") + BuildSeparationToken(separation);
  else
    key += tString("\n") + NoGeoidRecord()->GetKey();
  return key;
}

SelectionWizard* SetSelectionWizard(SelectionWizard* wizard) {
  SelectionWizard* before = g_wizard;
  g_wizard = wizard;
  return before;
}

SelectionWizard* GetSelectionWizard() { return g_wizard; }

bool CKARTDBDoc::AreSystemFlagsValid(int32_t flags) {
  return (static_cast<uint32_t>(flags) & 0x3FFFFCu) == 0 && UnitCodesValid(flags);
}

HRESULT CKARTDBDoc::BuildSystemBlock(const tKartlibDatabaseRecord* main, const tKartlibDatabaseRecord* datum,
                                     const tKartlibDatabaseRecord* geoid, double separation,
                                     const tAziParameters* override, bool withoutGeoid, VARIANT* csib) const {
  if (csibVersion == kOwnBuilderVersion && !UseCsdCsibLoader()) {
    tRecordSystemBuilder builder(main, datum, geoid, separation, ResourceDirectory());
    std::unique_ptr<tCSIB> block(withoutGeoid ? builder.GetCSIBWithoutGeoid(override) : builder.GetCSIB(override));
    if (!block) return kNoBlock;
    return FAILED(record_com::MakeByteArray(block->GetBytes(), block->GetSize(), csib)) ? kNoBlock : S_OK;
  }
  ComponentSystem system;
  system.FromRecord(main, datum, geoid, separation);
  VARIANT* block = withoutGeoid ? system.BuildCsibWithoutGeoid(csibVersion, override)
                                : system.BuildCsib(csibVersion, override);
  if (!block) return kNoBlock;
  const HRESULT hr = VariantCopy(csib, block);
  VariantClear(block);
  delete block;
  system.Release();
  if (FAILED(hr)) {
    VariantClear(csib);
    return kNoBlock;
  }
  return S_OK;
}

HRESULT CKARTDBDoc::LoadGeodeticSystem(const char16_t* file, const char16_t* key, int32_t flags, VARIANT* csib) {
  VariantInit(csib);
  if (!file) return E_INVALIDARG;
  if (flags != 0 && !AreSystemFlagsValid(flags)) return E_INVALIDARG;
  HRESULT hr = OpenIfChanged(CString(file));
  if (FAILED(hr)) return hr;
  CKARTDBRecord *main = nullptr, *datum = nullptr, *geoid = nullptr;
  double separation = kNull;
  if (key && key[0] == u'$') return E_INVALIDARG;  // a temporary site's text names no stored system
  if (key && key[0])
    main = FindSystemRecords(NarrowKey(key), &datum, &geoid, &separation);
  else
    main = FindDefaultDatum();
  if (!main || !main->record) return kNoRecord;
  const tKartlibDatabaseRecord* datumRecord =
      datum ? dynamic_cast<const tDatumConversionRecord*>(datum->record) : nullptr;
  const tKartlibDatabaseRecord* geoidRecord =
      geoid ? dynamic_cast<const tGeoidConversionRecord*>(geoid->record) : nullptr;
  tAziParameters override;
  const uint32_t bits = static_cast<uint32_t>(flags);
  if (bits & 1) {
    override.SetHorizontalUnits(static_cast<int32_t>(bits >> 28));
    override.SetVerticalUnits(static_cast<int32_t>((bits >> 24) & 0xF));
  }
  if (bits & 2) override.SetOrientationCode(static_cast<int32_t>((bits >> 22) & 3));
  const bool withoutGeoid = (bits & 2) && (bits & 0x400000);
  return BuildSystemBlock(main->record, datumRecord, geoidRecord, separation, flags != 0 ? &override : nullptr,
                          withoutGeoid, csib);
}

HRESULT CKARTDBDoc::BuildChosenSystem(const SystemChoice& choice, int32_t flags, VARIANT* csib) const {
  const CKARTDBRecord* source = choice.main ? choice.main : choice.datum;
  if (!source || !source->record) return kNoBlock;
  std::unique_ptr<tKartlibDatabaseRecord> clone(source->record->Clone());
  const tKartlibDatabaseRecord* datum = choice.main && choice.datum ? choice.datum->record : nullptr;
  const tKartlibDatabaseRecord* geoid = nullptr;
  double separation = kNull;
  if (choice.geoid) {
    geoid = choice.geoid->record;
  } else {
    geoid = NoGeoidRecord();
    separation = choice.separation;
  }
  auto* site = dynamic_cast<tZoneBasedSiteRecord*>(clone.get());
  if (site) {
    if (!geoid || geoid == NoGeoidRecord())
      site->SetConstantSeparation(separation);
    else
      site->SetGeoid(const_cast<tKartlibDatabaseRecord*>(geoid));
  }
  const uint32_t bits = static_cast<uint32_t>(flags);
  const bool useOverride =
      (bits & 0x8 || bits & 0x2) && !site && !dynamic_cast<tDirectSiteCalibrationRecord*>(clone.get());
  const tAziParameters* override = useOverride ? &choice.grid : nullptr;
  const bool geoidMissing = !dynamic_cast<const tGeoidConversionRecord*>(geoid);
  const bool withoutGeoid = geoidMissing || ((bits & 0x20) && override && override->GetOrientationCode() == 1);
  return BuildSystemBlock(clone.get(), datum, separation == kNull ? geoid : nullptr, separation, override,
                          withoutGeoid, csib);
}

HRESULT CKARTDBDoc::SelectAndBuildSystem(const char16_t* file, const char16_t* hint, HWND__* window,
                                         const char16_t* initialKey, const uint8_t* initialBytes,
                                         uint32_t byteCount, int32_t flags, uint32_t units, VARIANT* csib) {
  VariantInit(csib);
  if (!file || !IsWindow(window)) return E_INVALIDARG;
  if (flags != 0 && ((flags & 0x800) || !UnitCodesValid(flags))) return E_INVALIDARG;
  if (flags & 0x80) {
    const HRESULT hr = GetAppManager().ApplyUnitsArgument(units);
    if (FAILED(hr)) return hr;
  }
  SetSelectionHint(hint);
  HRESULT hr = OpenIfChanged(CString(file));
  if (FAILED(hr)) return hr;
  SelectionWizard* wizard = GetSelectionWizard();
  SystemChoice choice;
  if (!wizard || wizard->Run(*this, initialKey, initialBytes, byteCount, flags, GetAncestor(window, GA_ROOTOWNER),
                             choice) != SelectionWizard::kFinished)
    return S_OK;
  SendMessage(window, RegisteredNames().restoreWaitCursorMessage, 0, 0);
  return BuildChosenSystem(choice, flags, csib);
}
