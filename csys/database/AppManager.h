#pragma once
// The process-wide settings of the coordinate-system database programs: the resource (GeoData)
// directory, the shared value converters with their units, layouts and decimals, the unit labels
// shown beside entry fields, the shared converter format (separators from the user's locale,
// symbols and hemisphere letters by text number), and the font names and toolbar flag kept for
// the editor.
//
// Registry: the program key "Software\Corvane\KARTDB" and the shared key "Software\Corvane\Share",
// each read under HKEY_LOCAL_MACHINE first and HKEY_CURRENT_USER second, so the user's values
// win. Values outside their accepted range are ignored; missing keys and values change nothing.
//
// User-interface thread only.

#include <cstdint>
#include <memory>

#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/LengthConverter.h"
#include "platform/core/CString.h"
#include "platform/com/ComBase.h"

struct HKEY__;
struct HWND__;
class tConverterFormat;

class CKARTDBAppManager {
 public:
  static constexpr const char16_t* kProgramKey = u"Software\\Corvane\\KARTDB";
  static constexpr const char16_t* kSharedKey = u"Software\\Corvane\\Share";
  // Texts: the unit labels, "\n"-separated.
  static constexpr unsigned kAngleLabelsText = 272;
  static constexpr unsigned kLengthLabelsText = 273;

  CKARTDBAppManager();
  CKARTDBAppManager(const CKARTDBAppManager&) = delete;
  CKARTDBAppManager& operator=(const CKARTDBAppManager&) = delete;
  virtual ~CKARTDBAppManager();

  // Defaults, then the shared and the program settings of both roots; returns 1.
  virtual int Init();
  // The converters, labels and shared converter format before any setting is read.
  void SetDefaults();
  // "CurrentGeoDataDirectory" of the shared key under `root`, when present.
  void ReadSharedSettings(HKEY__* root);
  // The program key's values under `root`, in their order.
  void LoadSettings(HKEY__* root);

  CString GetResourceDirectory() const { return resourceDirectory_; }
  // Keeps the directory and writes it as "CurrentGeoDataDirectory" under the current user's
  // shared key (created when missing); false when it could not be written.
  bool SetResourceDirectory(const CString& directory);
  // Layout 0-2 with 8, 10 or 12 decimals; `persist` writes it under the current user's program
  // key when that key exists.
  void SetAngleFormat(int32_t layout, bool persist);
  void SetLatLongFormat(int32_t layout, bool persist);
  // A length unit 0-12 or an angle unit (0, 3, 6, 7) for the converter and its label; `persist`
  // writes "Distance Units", "Height Units" or "Angle Units" as SetAngleFormat does. Others are
  // ignored.
  void SetDistanceUnits(int32_t unit, bool persist);
  void SetHeightUnits(int32_t unit, bool persist);
  void SetAngleUnits(int32_t unit, bool persist);
  // A caller's units for the rest of the process, the registry untouched: byte 0 the distance
  // unit, byte 1 the height unit (each 0-12, else E_INVALIDARG and nothing changes), byte 2 the
  // angle unit, byte 3 the angle layout (low four bits) and lat/long layout (high four bits).
  HRESULT ApplyUnitsArgument(uint32_t units);
  // Writes a DWORD under the current user's program key (not created); false when it could not.
  bool WriteProgramDword(const char16_t* valueName, uint32_t value);
  // Reads a value under the current user's key, else the machine's; false when neither has it.
  // `size` is the buffer's size in bytes and becomes the size read.
  static bool ReadRegistryValue(void* buffer, const char16_t* subKey, const char16_t* valueName, uint32_t& size);

  static int AngleUnitToLabelIndex(int32_t unit);
  static int32_t LabelIndexToAngleUnit(int index);
  // The `index`-th "\n"-separated field of text `textId`; empty when there are fewer fields.
  static void LoadUnitLabel(CString& target, unsigned textId, int index);
  // "Label:" becomes "Label (units) :", any other text "Text (units)".
  static void AppendUnitsToLabel(const CString& units, HWND__* window);
  static CString WithUnits(const CString& label, const CString& units);

  CString GetAngleUnitLabel() const { return angleUnitLabel_; }
  CString GetDistanceUnitLabel() const { return distanceUnitLabel_; }
  CString GetHeightUnitLabel() const { return heightUnitLabel_; }
  const CString& GetDefaultFontName() const { return defaultFontName_; }
  // The dialog font's face for the rest of the process, the registry untouched (empty: none).
  void SetDefaultFontName(const CString& face) { defaultFontName_ = face; }
  const CString& GetAsciiFontName() const { return asciiFontName_; }
  bool IsComctl32New() const { return comctl32IsNew_ != 0; }
  bool HasFlatToolBars() const { return flatToolBars_ != 0; }

  tAngleConverter& AngleConverter() { return angle_; }
  tAngleConverter& LatitudeConverter() { return latitude_; }
  tAngleConverter& LongitudeConverter() { return longitude_; }
  tLengthConverter& DistanceConverter() { return distance_; }
  tLengthConverter& HeightConverter() { return height_; }
  tRealConverter& FirstRealConverter() { return firstReal_; }
  tRealConverter& SecondRealConverter() { return secondReal_; }
  tLengthConverter& ThirdLengthConverter() { return thirdLength_; }

 private:
  CString resourceDirectory_;
  CString defaultFontName_;
  CString asciiFontName_;
  int32_t comctl32IsNew_ = 0;
  int32_t flatToolBars_ = 0;
  tAngleConverter angle_;
  tAngleConverter latitude_;
  tAngleConverter longitude_;
  tLengthConverter distance_;
  tLengthConverter height_;
  tRealConverter firstReal_;
  tRealConverter secondReal_;
  tLengthConverter thirdLength_;
  CString angleUnitLabel_;
  CString distanceUnitLabel_;
  CString heightUnitLabel_;
  std::unique_ptr<tConverterFormat> format_;  // the shared format installed by SetDefaults
};

// The single instance.
CKARTDBAppManager& GetAppManager();
