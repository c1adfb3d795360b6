/*
 * Keeps one object's converters, unit labels and registry values in step. Init lays down defaults,
 * then the registry passes overwrite what they find; for units and layouts they use the same
 * setters as later changes, with persist off, so that reading a setting does not write it back. A
 * setter checks its range, stores the number if asked to, then updates the converter and, for
 * units, its label. SetDefaults also installs a converter format that tConverter reaches through a
 * shared pointer while this object owns it, so the destructor withdraws it.
 */
#include "csys/database/AppManager.h"

#include <vector>

#include "csys/geodetic/base/ConverterFormat.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/settings/Registry.h"
#include "platform/ui/WinUser.h"

namespace {

// Indexed by layout, so both format setters refuse anything outside 0 to 2 before they read it.
// Choosing a layout replaces the decimals set earlier, such as the 15 from SetDefaults.
constexpr int32_t kLayoutDecimals[] = {8, 10, 12};

// An open registry key that closes itself.
class Key {
 public:
  Key(HKEY root, const char16_t* subKey, REGSAM access) {
    if (RegOpenKeyExW(root, subKey, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  explicit operator bool() const { return key_ != nullptr; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// A DWORD value, taken only when both queries succeed.
bool ReadDword(HKEY key, const char16_t* name, DWORD& value) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size != sizeof(DWORD)) return false;
  DWORD read = 0;
  size = sizeof read;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS) return false;
  value = read;
  return true;
}

// A text value: its size first (nothing changes when that fails), then size / 2 characters of
// which the stored terminating zero is dropped.
bool ReadText(HKEY key, const char16_t* name, CString& text) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  std::vector<char16_t> buffer(size / 2 + 1, u'\0');
  DWORD read = size;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read) != ERROR_SUCCESS)
    return false;
  // Six bytes are three characters, of which two are kept. The test for zero stops the unsigned
  // subtraction from wrapping to a huge length when no whole character was read.
  const std::size_t keep = read / 2 > 0 ? read / 2 - 1 : 0;
  text = CString(std::u16string_view(buffer.data(), keep));
  return true;
}

// A missing text gives an empty string, not an error; SetDefaults relies on that to choose its own
// degree sign.
CString LoadText(unsigned id) {
  CString text;
  if (!text.LoadString(id)) return CString();
  return text;
}

tWString ToTString(const CString& text) { return tWString(text.GetString(), static_cast<uint32_t>(text.GetLength())); }

}  // namespace

CKARTDBAppManager::CKARTDBAppManager() {
  distance_.SetDecimals(3);
  height_.SetDecimals(3);
  firstReal_.SetDecimals(3);
  secondReal_.SetDecimals(3);
}

CKARTDBAppManager::~CKARTDBAppManager() {
  // Only this object's own format is withdrawn; another one installed since then stays. It has to
  // happen here, because format_ is freed once this body ends and the shared pointer would be left
  // dangling.
  if (format_ && tConverter::GetSharedFormat() == format_.get()) tConverter::SetSharedFormat(nullptr);
}

CKARTDBAppManager& GetAppManager() {
  // Built at the first call, with no registry access; defaults and stored settings arrive only
  // when Init is called.
  static CKARTDBAppManager manager;
  return manager;
}

int CKARTDBAppManager::Init() {
  // The system's common controls are recent enough for flat toolbars on this platform.
  comctl32IsNew_ = 1;
  // Has to come before the registry reads, since it would overwrite the converters and labels they
  // set.
  SetDefaults();
  ReadSharedSettings(HKEY_LOCAL_MACHINE);
  ReadSharedSettings(HKEY_CURRENT_USER);
  LoadSettings(HKEY_LOCAL_MACHINE);
  LoadSettings(HKEY_CURRENT_USER);
  return 1;
}

void CKARTDBAppManager::SetDefaults() {
  angle_.SetLayout(tAngleConverter::kDecimalDegrees);
  angle_.SetUnits(tAngleConverter::kArcSeconds);
  angle_.SetDecimals(15);
  LoadUnitLabel(angleUnitLabel_, kAngleLabelsText, AngleUnitToLabelIndex(tAngleConverter::kArcSeconds));
  latitude_.SetLayout(tAngleConverter::kDegreesMinutesSeconds);
  latitude_.SetUnits(tAngleConverter::kLatitude);
  latitude_.SetDecimals(8);
  longitude_.SetLayout(tAngleConverter::kDegreesMinutesSeconds);
  longitude_.SetUnits(tAngleConverter::kLongitude);
  longitude_.SetDecimals(8);
  distance_.SetUnits(0);
  distance_.SetDecimals(15);
  height_.SetUnits(0);
  height_.SetDecimals(15);
  LoadUnitLabel(distanceUnitLabel_, kLengthLabelsText, 0);
  LoadUnitLabel(heightUnitLabel_, kLengthLabelsText, 0);
  firstReal_.SetDecimals(15);
  secondReal_.SetDecimals(5);
  thirdLength_.SetDecimals(6);

  auto format = std::make_unique<tConverterFormat>();
  CString degree = LoadText(231);
  format->SetDegreeSymbol(degree.IsEmpty() ? tWString(u"\u00B0") : ToTString(degree));
  format->SetMinutesSymbol(ToTString(LoadText(274)));
  format->SetSecondsSymbol(ToTString(LoadText(275)));
  format->SetNorthLetter(ToTString(LoadText(276)));
  format->SetSouthLetter(ToTString(LoadText(277)));
  format->SetEastLetter(ToTString(LoadText(278)));
  format->SetWestLetter(ToTString(LoadText(279)));
  char16_t separator[16] = {};
  // GetLocaleInfoW returns 0 on failure, and then the stored text is used. The test matters for
  // the second call too, as the buffer still holds the decimal separator.
  format->SetDecimalSeparator(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 16) > 0
                                  ? tWString(separator)
                                  : ToTString(LoadText(280)));
  format->SetGroupingSeparator(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 16) > 0
                                   ? tWString(separator)
                                   : ToTString(LoadText(281)));
  format->SetNegativeSign(ToTString(LoadText(282)));
  format->SetPositiveSign(ToTString(LoadText(283)));
  // Installed before the move, which frees the format of an earlier call: by then the shared
  // pointer has already left the old one. Moving the unique_ptr does not move the format itself,
  // so the address stays valid.
  tConverter::SetSharedFormat(format.get());
  format_ = std::move(format);
}

void CKARTDBAppManager::ReadSharedSettings(HKEY root) {
  Key key(root, kSharedKey, KEY_READ);
  if (!key) return;
  CString directory;
  if (ReadText(key.Get(), u"CurrentGeoDataDirectory", directory)) resourceDirectory_ = directory;
}

void CKARTDBAppManager::LoadSettings(HKEY root) {
  // Flat toolbars are on wherever the common controls allow them, unless a value says otherwise.
  if (comctl32IsNew_) flatToolBars_ = 1;
  Key key(root, kProgramKey, KEY_READ);
  if (!key) return;
  DWORD value = 0;
  if (comctl32IsNew_ && ReadDword(key.Get(), u"FlatToolBars", value)) flatToolBars_ = static_cast<int32_t>(value);
  ReadText(key.Get(), u"Default Font", defaultFontName_);
  ReadText(key.Get(), u"Ascii Font", asciiFontName_);
  // The value is unsigned, so one upper bound is enough and nothing turns negative in the cast.
  // With persist set, a machine-wide setting would be copied into the user's key.
  if (ReadDword(key.Get(), u"Angle Units", value) && value <= 7) SetAngleUnits(static_cast<int32_t>(value), false);
  if (ReadDword(key.Get(), u"Angle Format", value) && value <= 2) SetAngleFormat(static_cast<int32_t>(value), false);
  if (ReadDword(key.Get(), u"Lat/Long Format", value) && value <= 2)
    SetLatLongFormat(static_cast<int32_t>(value), false);
  if (ReadDword(key.Get(), u"Distance Units", value) && value <= 12) SetDistanceUnits(static_cast<int32_t>(value), false);
  if (ReadDword(key.Get(), u"Height Units", value) && value <= 12) SetHeightUnits(static_cast<int32_t>(value), false);
}

void CKARTDBAppManager::SetDistanceUnits(int32_t unit, bool persist) {
  if (unit < 0 || unit > 12) return;
  if (persist) WriteProgramDword(u"Distance Units", static_cast<uint32_t>(unit));
  distance_.SetUnits(unit);
  LoadUnitLabel(distanceUnitLabel_, kLengthLabelsText, static_cast<int>(unit));
}

void CKARTDBAppManager::SetHeightUnits(int32_t unit, bool persist) {
  if (unit < 0 || unit > 12) return;
  if (persist) WriteProgramDword(u"Height Units", static_cast<uint32_t>(unit));
  height_.SetUnits(unit);
  LoadUnitLabel(heightUnitLabel_, kLengthLabelsText, static_cast<int>(unit));
}

void CKARTDBAppManager::SetAngleUnits(int32_t unit, bool persist) {
  if (unit < 0 || unit > 7) return;
  if (persist) WriteProgramDword(u"Angle Units", static_cast<uint32_t>(unit));
  angle_.SetUnits(unit);
  LoadUnitLabel(angleUnitLabel_, kAngleLabelsText, AngleUnitToLabelIndex(unit));
}

bool CKARTDBAppManager::SetResourceDirectory(const CString& directory) {
  resourceDirectory_ = directory;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSharedKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  // REG_SZ data includes the terminating zero: a path of 7 characters is written as 16 bytes, and
  // ReadText drops the eighth character again.
  const DWORD bytes = static_cast<DWORD>((directory.GetLength() + 1) * sizeof(char16_t));
  const bool written = RegSetValueExW(key, u"CurrentGeoDataDirectory", 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(directory.GetString()), bytes) == ERROR_SUCCESS;
  RegCloseKey(key);
  return written;
}

HRESULT CKARTDBAppManager::ApplyUnitsArgument(uint32_t units) {
  // For 0x21030104 the fields are distance 4, height 1, angle 3, angle layout 1 and lat/long
  // layout 2. Both length units are checked before the first change, so a refusal leaves nothing
  // half applied.
  const uint32_t distance = units & 0xFF, height = (units >> 8) & 0xFF, angle = (units >> 16) & 0xFF;
  if (distance > 12 || height > 12) return E_INVALIDARG;
  distance_.SetUnits(static_cast<int32_t>(distance));
  LoadUnitLabel(distanceUnitLabel_, kLengthLabelsText, static_cast<int>(distance));
  height_.SetUnits(static_cast<int32_t>(height));
  LoadUnitLabel(heightUnitLabel_, kLengthLabelsText, static_cast<int>(height));
  angle_.SetUnits(static_cast<int32_t>(angle));
  LoadUnitLabel(angleUnitLabel_, kAngleLabelsText, AngleUnitToLabelIndex(static_cast<int32_t>(angle)));
  // A layout above 2 is ignored by the setter, and the call still returns S_OK. Zero bits are a
  // choice as well: layout 0 with 8 decimals, not the present layout.
  SetAngleFormat(static_cast<int32_t>((units >> 24) & 0xF), false);
  SetLatLongFormat(static_cast<int32_t>((units >> 28) & 0xF), false);
  return S_OK;
}

void CKARTDBAppManager::SetAngleFormat(int32_t layout, bool persist) {
  if (layout < 0 || layout > 2) return;
  if (persist) WriteProgramDword(u"Angle Format", static_cast<uint32_t>(layout));
  angle_.SetLayout(layout);
  angle_.SetDecimals(kLayoutDecimals[layout]);
}

void CKARTDBAppManager::SetLatLongFormat(int32_t layout, bool persist) {
  if (layout < 0 || layout > 2) return;
  if (persist) WriteProgramDword(u"Lat/Long Format", static_cast<uint32_t>(layout));
  for (tAngleConverter* converter : {&latitude_, &longitude_}) {
    converter->SetLayout(layout);
    converter->SetDecimals(kLayoutDecimals[layout]);
  }
}

// The setters do not look at this result, so after a failed write the new value still applies in
// the running process.
bool CKARTDBAppManager::WriteProgramDword(const char16_t* valueName, uint32_t value) {
  Key key(HKEY_CURRENT_USER, kProgramKey, KEY_READ | KEY_WRITE);
  if (!key) return false;
  const DWORD data = value;
  return RegSetValueExW(key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
         ERROR_SUCCESS;
}

bool CKARTDBAppManager::ReadRegistryValue(void* buffer, const char16_t* subKey, const char16_t* valueName,
                                          uint32_t& size) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    Key key(root, subKey, KEY_READ);
    if (!key) continue;
    // Reset for each root, as a failed query may have changed it; the caller's size is touched
    // only on success. If the user's value is missing or larger than the buffer, the machine's is
    // tried.
    DWORD read = size;
    DWORD type = 0;
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, static_cast<BYTE*>(buffer), &read) == ERROR_SUCCESS) {
      size = read;
      return true;
    }
  }
  return false;
}

int CKARTDBAppManager::AngleUnitToLabelIndex(int32_t unit) {
  switch (unit) {
    case tAngleConverter::kGons: return 1;
    case tAngleConverter::kArcSeconds: return 2;
    case tAngleConverter::kMils: return 3;
    // Units without a label of their own share index 0 with degrees, so LabelIndexToAngleUnit
    // cannot bring them back.
    default: return 0;
  }
}

int32_t CKARTDBAppManager::LabelIndexToAngleUnit(int index) {
  switch (index) {
    case 1: return tAngleConverter::kGons;
    case 2: return tAngleConverter::kArcSeconds;
    case 3: return tAngleConverter::kMils;
    default: return tAngleConverter::kDegrees;
  }
}

void CKARTDBAppManager::LoadUnitLabel(CString& target, unsigned textId, int index) {
  const std::u16string text(LoadText(textId).view());
  std::size_t start = 0;
  // Steps over one line feed per pass. For a list of m, ft, in and index 1, start goes from 0 to
  // 2, the next feed is at 4, and the label is ft.
  for (int i = 0; i < index; ++i) {
    const std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) {
      target = CString();
      return;
    }
    start = end + 1;
  }
  // A negative index skips the loop and is caught here. A start equal to the size is allowed: it
  // is the empty field after a closing line feed.
  if (index < 0 || start > text.size()) {
    target = CString();
    return;
  }
  const std::size_t end = text.find(u'\n', start);
  target = CString(std::u16string_view(text).substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
}

// The units go in as they come, with no brackets added: "Height:" with "m" becomes "Height m :",
// and "Height" becomes "Height m".
CString CKARTDBAppManager::WithUnits(const CString& label, const CString& units) {
  std::u16string text(label.view());
  if (!text.empty() && text.back() == u':') {
    text.pop_back();
    return CString(text + u" " + std::u16string(units.view()) + u" :");
  }
  return CString(text + u" " + std::u16string(units.view()));
}

// Works on the window's present text, so a second call adds the units again; call it once for each
// label text.
void CKARTDBAppManager::AppendUnitsToLabel(const CString& units, HWND window) {
  const int length = GetWindowTextLength(window);
  std::vector<char16_t> buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
  const int read = GetWindowText(window, buffer.data(), static_cast<int>(buffer.size()));
  const CString label(std::u16string_view(buffer.data(), static_cast<std::size_t>(read > 0 ? read : 0)));
  SetWindowText(window, WithUnits(label, units).GetString());
}
