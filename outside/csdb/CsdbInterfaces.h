#pragma once
// The interfaces of the coordinate-system database component, as its callers reach them.
//
// Methods are named and placed in their callers' order: slot n of a caller (counting
// QueryInterface, AddRef and Release as slots 0 to 2) is position n - 2 here. README.md maps
// every slot both kinds of caller use to these names. Positions that no caller uses are kept as
// `Unused...` methods answering E_NOTIMPL, so the later positions stay where callers expect them.

#include "platform/com/Automation.h"
#include "platform/com/ComBase.h"
#include "platform/core/Time.h"

namespace marvek::csdb {

// The component's identifiers: {2300xxxx-3EE1-11D3-AB05-00105A719B2E}.
consteval IID ComponentIid(unsigned short number) {
  IID iid = MakeGuid("23000000-3EE1-11D3-AB05-00105A719B2E");
  iid.Data1 |= number;
  return iid;
}

// Every record object.
struct IDatabaseRecord : IUnknown {
  static constexpr IID iid = ComponentIid(0x0001);
  virtual HRESULT get_Type(LONG* code) = 0;                  // slot 3
  virtual HRESULT get_Name(BSTR* name) = 0;                  // 4
  virtual HRESULT put_Name(BSTR name) = 0;                   // 5
  virtual HRESULT get_ExportName(BSTR* name) = 0;            // 6
  virtual HRESULT put_ExportName(BSTR name) = 0;             // 7
  virtual HRESULT Unused8() = 0;                             // 8
  virtual HRESULT get_Hidden(VARIANT_BOOL* hidden) = 0;      // 9
  virtual HRESULT put_Hidden(VARIANT_BOOL hidden) = 0;       // 10
  virtual HRESULT get_System(VARIANT_BOOL* system) = 0;      // 11
  virtual HRESULT get_Description(BSTR* text) = 0;           // 12 (the field program's "key text")
  virtual HRESULT put_Description(BSTR text) = 0;            // 13
  virtual HRESULT get_SystemNumber(SHORT* number) = 0;       // 14
  virtual HRESULT Copy(IDatabaseRecord** copy) = 0;          // 15
  virtual HRESULT Unused16() = 0;                            // 16
  virtual HRESULT Unused17() = 0;                            // 17
  virtual HRESULT get_Key(BSTR* key) = 0;                    // 18
 protected:
  ~IDatabaseRecord() = default;
};

// A zone's or site's datum and geoid (slots 19 to 22, after the record's own).
struct IGeodeticReference : IDatabaseRecord {
  static constexpr IID iid = ComponentIid(0x000F);
  virtual HRESULT get_Datum(IUnknown** datum) = 0;  // slot 19 (none: S_OK and null)
  virtual HRESULT put_Datum(IUnknown* datum) = 0;   // 20 (null removes it)
  virtual HRESULT get_Geoid(IUnknown** geoid) = 0;  // 21
  virtual HRESULT put_Geoid(IUnknown* geoid) = 0;   // 22
 protected:
  ~IGeodeticReference() = default;
};

struct IParameter;
struct IRecordCollection;

// A zone's parameters by name. Reached through the zone, never asked for by identifier.
struct IParameterList : IUnknown {
  static constexpr IID iid = MakeGuid("6A3B0E14-52C4-4F0B-9D61-7C2E4B1A0C01");
  virtual HRESULT get_Count(LONG* count) = 0;                           // slot 3
  virtual HRESULT get_ItemByIndex(LONG index, IParameter** item) = 0;   // 4 (1-based)
  virtual HRESULT get_Item(BSTR name, IParameter** item) = 0;           // 5 (exact name; E_INVALIDARG)
 protected:
  ~IParameterList() = default;
};

// One parameter: a number (VT_R8), a text (VT_BSTR), an enumeration (read as its label, written
// as its index or label) or a flag (VT_BOOL).
struct IParameter : IUnknown {
  static constexpr IID iid = MakeGuid("6A3B0E15-52C4-4F0B-9D61-7C2E4B1A0C01");
  virtual HRESULT get_Name(BSTR* name) = 0;                // slot 3
  virtual HRESULT get_Kind(LONG* kind) = 0;                // 4: 0 number, 1 text, 2 enumeration, 3 flag
  virtual HRESULT Unused5() = 0;                           // 5
  virtual HRESULT get_ReadOnly(VARIANT_BOOL* readOnly) = 0;  // 6
  virtual HRESULT get_Value(VARIANT* value) = 0;           // 7 (VT_EMPTY while never set)
  virtual HRESULT put_Value(VARIANT value) = 0;            // 8 (DISP_E_TYPEMISMATCH for a wrong type)
 protected:
  ~IParameter() = default;
};

// An enumeration parameter's labels and index.
struct IEnumParameter : IUnknown {
  static constexpr IID iid = ComponentIid(0x000C);
  virtual HRESULT get_Count(LONG* count) = 0;               // slot 3
  virtual HRESULT get_Label(LONG index, BSTR* label) = 0;   // 4 (0-based)
  virtual HRESULT get_Index(LONG* index) = 0;               // 5 (-1 while never set)
  virtual HRESULT put_Index(LONG index) = 0;                // 6 (E_INVALIDARG outside the labels)
 protected:
  ~IEnumParameter() = default;
};

// A zone: its datum and geoid, its group and its parameters.
struct IZoneRecord : IGeodeticReference {
  static constexpr IID iid = ComponentIid(0x0800);
  virtual HRESULT get_ZoneGroup(IUnknown** group) = 0;               // slot 23
  virtual HRESULT put_ZoneGroup(IUnknown* group) = 0;                // 24
  virtual HRESULT Unused25() = 0;                                    // 25
  virtual HRESULT get_Parameters(IParameterList** parameters) = 0;   // 26 (a live view of the zone)
  virtual HRESULT put_Parameters(IParameterList* parameters) = 0;    // 27 (nothing left to do)
 protected:
  ~IZoneRecord() = default;
};

// A zone group: its zones.
struct IZoneGroupRecord : IDatabaseRecord {
  static constexpr IID iid = ComponentIid(0x1000);
  virtual HRESULT get_Zones(IRecordCollection** zones) = 0;  // slot 19 (zones of this group in the
                                                             // database the group was added to)
 protected:
  ~IZoneGroupRecord() = default;
};

// The grid settings of a zone or site: three orientation flags, then the display codes
// (horizontal and vertical units, orientation, direction; 0 while never set), get and put each.
struct IAzimuthSystem : IUnknown {
  static constexpr IID iid = ComponentIid(0x000A);
  virtual HRESULT get_SouthAzimuth(VARIANT_BOOL* on) = 0;       // slot 3
  virtual HRESULT put_SouthAzimuth(VARIANT_BOOL on) = 0;        // 4
  virtual HRESULT get_NorthingsSouth(VARIANT_BOOL* on) = 0;     // 5
  virtual HRESULT put_NorthingsSouth(VARIANT_BOOL on) = 0;      // 6
  virtual HRESULT get_EastingsWest(VARIANT_BOOL* on) = 0;       // 7
  virtual HRESULT put_EastingsWest(VARIANT_BOOL on) = 0;        // 8
  virtual HRESULT get_HorizontalUnits(LONG* code) = 0;          // 9
  virtual HRESULT put_HorizontalUnits(LONG code) = 0;           // 10
  virtual HRESULT get_VerticalUnits(LONG* code) = 0;            // 11
  virtual HRESULT put_VerticalUnits(LONG code) = 0;             // 12
  virtual HRESULT get_OrientationCode(LONG* code) = 0;          // 13
  virtual HRESULT put_OrientationCode(LONG code) = 0;           // 14
  virtual HRESULT get_DirectionCode(LONG* code) = 0;            // 15
  virtual HRESULT put_DirectionCode(LONG code) = 0;             // 16
 protected:
  ~IAzimuthSystem() = default;
};

// A zone's shift grid file, the text the field program copies with its projection description.
struct IZoneText : IUnknown {
  static constexpr IID iid = MakeGuid("AFC7FEE1-F77A-46F7-BDC3-73705B4E68D4");
  virtual HRESULT get_Text(BSTR* text) = 0;  // slot 3
  virtual HRESULT put_Text(BSTR text) = 0;   // 4
 protected:
  ~IZoneText() = default;
};

// The four values a zone's projection or shift grid reported (south, north, west, east) and
// whether they are set, kept with the zone as the editor's grid pages took them. A zone that never
// had them answers not set and null values.
struct IZoneGridValues : IUnknown {
  static constexpr IID iid = ComponentIid(0x001A);
  virtual HRESULT GetGridValues(VARIANT_BOOL* set, double* south, double* north, double* west,
                                double* east) = 0;  // slot 3
  virtual HRESULT PutGridValues(VARIANT_BOOL set, double south, double north, double west, double east) = 0;  // 4
 protected:
  ~IZoneGridValues() = default;
};

// An ellipsoid: the semi-major axis and a second value by definition kind: 1 and 3 the inverse
// flattening, 2 the semi-minor axis, 4 the flattening, 5 the first eccentricity squared, 6 the
// first eccentricity, 7 the second eccentricity squared. Slots 20 to 26 read the value of kind
// slot - 19, the defining one exactly as given and the others derived from it. The same table
// answers the definition interface {23000101}, whose slot 28 reads the defining kind.
struct IEllipsoidRecord : IDatabaseRecord {
  static constexpr IID iid = ComponentIid(0x0100);
  virtual HRESULT get_SemiMajorAxis(double* a) = 0;                // slot 19
  virtual HRESULT get_InverseFlatteningValue(double* f) = 0;       // 20 (kind 1; 0 for a sphere)
  virtual HRESULT get_SemiMinorAxis(double* b) = 0;                // 21 (kind 2)
  virtual HRESULT get_InverseFlattening(double* f) = 0;            // 22 (kind 3; 0 for a sphere)
  virtual HRESULT get_Flattening(double* f) = 0;                   // 23 (kind 4)
  virtual HRESULT get_EccentricitySquared(double* e2) = 0;         // 24 (kind 5)
  virtual HRESULT get_Eccentricity(double* e) = 0;                 // 25 (kind 6)
  virtual HRESULT get_SecondEccentricitySquared(double* e2) = 0;   // 26 (kind 7)
  virtual HRESULT Define(double a, LONG kind, double second) = 0;  // 27 (E_INVALIDARG: bad kind or values)
  virtual HRESULT get_DefinitionKind(LONG* kind) = 0;              // 28
 protected:
  ~IEllipsoidRecord() = default;
};
inline constexpr IID kEllipsoidDefinitionIid = ComponentIid(0x0101);

// Every datum: its ellipsoid and whether it is its group's preferred method.
struct IDatumRecord : IDatabaseRecord {
  static constexpr IID iid = ComponentIid(0x0200);
  virtual HRESULT get_Ellipsoid(IUnknown** ellipsoid) = 0;        // slot 19 (none: S_OK and null)
  virtual HRESULT put_Ellipsoid(IUnknown* ellipsoid) = 0;         // 20
  virtual HRESULT get_PreferredMethod(VARIANT_BOOL* preferred) = 0;  // 21
  virtual HRESULT put_PreferredMethod(VARIANT_BOOL preferred) = 0;   // 22
 protected:
  ~IDatumRecord() = default;
};

// A Molodensky datum: direction flag (1: from WGS 84; any value but 0 puts 1, so VARIANT_BOOL
// -1 does too) and three shifts in metres.
struct IMolodenskyDatumRecord : IDatumRecord {
  static constexpr IID iid = ComponentIid(0x0201);
  virtual HRESULT get_Direction(LONG* direction) = 0;  // slot 23
  virtual HRESULT put_Direction(LONG direction) = 0;   // 24
  virtual HRESULT get_ShiftX(double* value) = 0;       // 25
  virtual HRESULT put_ShiftX(double value) = 0;        // 26
  virtual HRESULT get_ShiftY(double* value) = 0;       // 27
  virtual HRESULT put_ShiftY(double value) = 0;        // 28
  virtual HRESULT get_ShiftZ(double* value) = 0;       // 29
  virtual HRESULT put_ShiftZ(double value) = 0;        // 30
 protected:
  ~IMolodenskyDatumRecord() = default;
};

// A seven-parameter datum: the Molodensky part, then rotations (radians) and scale (a factor, 1
// while never set).
struct ISevenParameterDatumRecord : IMolodenskyDatumRecord {
  static constexpr IID iid = ComponentIid(0x0203);
  virtual HRESULT get_RotationX(double* value) = 0;  // slot 31
  virtual HRESULT put_RotationX(double value) = 0;   // 32
  virtual HRESULT get_RotationY(double* value) = 0;  // 33
  virtual HRESULT put_RotationY(double value) = 0;   // 34
  virtual HRESULT get_RotationZ(double* value) = 0;  // 35
  virtual HRESULT put_RotationZ(double value) = 0;   // 36
  virtual HRESULT get_Scale(double* value) = 0;      // 37
  virtual HRESULT put_Scale(double value) = 0;       // 38
 protected:
  ~ISevenParameterDatumRecord() = default;
};

// The inverse of seven parameters as the geodetic library applies them, X' = T + s R X (R the
// turning by the three rotations, coordinate-frame sense; s the scale factor): the seven values
// of the same form that take X' back to X.
struct ISevenParameterInverse : ISevenParameterDatumRecord {
  static constexpr IID iid = MakeGuid("F7A6A853-6CD6-480F-9DDD-753C732D174E");
  virtual HRESULT Inverse(double tx, double ty, double tz, double rx, double ry, double rz, double scale, double* itx,
                          double* ity, double* itz, double* irx, double* iry, double* irz, double* iscale) = 0;  // 39
 protected:
  ~ISevenParameterInverse() = default;
};

// A grid datum: latitude and longitude shift grids, and an optional height grid.
struct IGridDatumRecord : IDatumRecord {
  static constexpr IID iid = ComponentIid(0x0204);
  virtual HRESULT get_LatitudeGrid(BSTR* file) = 0;            // slot 23
  virtual HRESULT put_LatitudeGrid(BSTR file) = 0;             // 24
  virtual HRESULT get_LongitudeGrid(BSTR* file) = 0;           // 25
  virtual HRESULT put_LongitudeGrid(BSTR file) = 0;            // 26
  virtual HRESULT get_UsesHeightGrid(VARIANT_BOOL* uses) = 0;  // 27
  virtual HRESULT put_UsesHeightGrid(VARIANT_BOOL uses) = 0;   // 28
  virtual HRESULT get_HeightGrid(BSTR* file) = 0;              // 29
  virtual HRESULT put_HeightGrid(BSTR file) = 0;               // 30
 protected:
  ~IGridDatumRecord() = default;
};

// A multiple-regression datum: the file of its regression parameters.
struct IMultipleRegressionDatumRecord : IDatumRecord {
  static constexpr IID iid = ComponentIid(0x0202);
  virtual HRESULT get_ParametersFile(BSTR* file) = 0;  // slot 23
  virtual HRESULT put_ParametersFile(BSTR file) = 0;   // 24
 protected:
  ~IMultipleRegressionDatumRecord() = default;
};

// WGS 1984 itself: no transformation, its own ellipsoid.
struct IWgs84DatumRecord : IDatumRecord {
  static constexpr IID iid = ComponentIid(0x0205);
 protected:
  ~IWgs84DatumRecord() = default;
};

struct IGeoidRecord : IDatabaseRecord {
  static constexpr IID iid = ComponentIid(0x0400);
 protected:
  ~IGeoidRecord() = default;
};

struct IGridGeoidRecord : IGeoidRecord {
  static constexpr IID iid = ComponentIid(0x0401);
  virtual HRESULT get_GridFile(BSTR* file) = 0;  // slot 19
  virtual HRESULT put_GridFile(BSTR file) = 0;   // 20
 protected:
  ~IGridGeoidRecord() = default;
};

// A site-calibrated geoid: an inclined plane given by a geocentric origin, a vertical shift,
// two rotations and a scale.
struct ISiteCalibratedGeoidRecord : IGeoidRecord {
  static constexpr IID iid = ComponentIid(0x0404);
  virtual HRESULT get_OriginX(double* value) = 0;       // slot 19
  virtual HRESULT put_OriginX(double value) = 0;        // 20
  virtual HRESULT get_OriginY(double* value) = 0;       // 21
  virtual HRESULT put_OriginY(double value) = 0;        // 22
  virtual HRESULT get_OriginZ(double* value) = 0;       // 23
  virtual HRESULT put_OriginZ(double value) = 0;        // 24
  virtual HRESULT get_TranslationZ(double* value) = 0;  // 25
  virtual HRESULT put_TranslationZ(double value) = 0;   // 26
  virtual HRESULT get_RotationX(double* value) = 0;     // 27
  virtual HRESULT put_RotationX(double value) = 0;      // 28
  virtual HRESULT get_RotationY(double* value) = 0;     // 29
  virtual HRESULT put_RotationY(double value) = 0;      // 30
  virtual HRESULT get_Scale(double* value) = 0;         // 31
  virtual HRESULT put_Scale(double value) = 0;          // 32
 protected:
  ~ISiteCalibratedGeoidRecord() = default;
};

// A constant geoid separation in metres, put on a zone or site where a geoid record would be.
// Its records are never kept in a database collection of their own.
struct IConstantSeparationGeoid : IGeoidRecord {
  static constexpr IID iid = ComponentIid(0x0403);
  virtual HRESULT get_Separation(double* metres) = 0;  // slot 19 (E_FAIL while never set)
  virtual HRESULT put_Separation(double metres) = 0;   // 20
 protected:
  ~IConstantSeparationGeoid() = default;
};

// Every site: its record part. Both site kinds answer it, the calibration-point collection
// ({E1CF0C2C}), the grid settings ({2300000A}) and the area of validity ({23000006}).
struct ISiteRecord : IDatabaseRecord {
  static constexpr IID iid = ComponentIid(0x2000);
 protected:
  ~ISiteRecord() = default;
};

// A zone-based site: its datum and geoid (19-22), its zone, the horizontal adjustment (a
// similarity in the grid), the vertical adjustment (a constant and an inclined plane), whether
// each is in force, the seven-parameter LLH adjustment, and whether its geoid follows the zone's.
struct IZoneBasedSiteRecord : IGeodeticReference {
  static constexpr IID iid = ComponentIid(0x2001);
  virtual HRESULT get_Zone(IUnknown** zone) = 0;                         // slot 23
  virtual HRESULT put_Zone(IUnknown* zone) = 0;                          // 24
  virtual HRESULT get_HorizontalOriginNorth(double* value) = 0;  // 25
  virtual HRESULT put_HorizontalOriginNorth(double value) = 0;   // 26
  virtual HRESULT get_HorizontalOriginEast(double* value) = 0;  // 27
  virtual HRESULT put_HorizontalOriginEast(double value) = 0;   // 28
  virtual HRESULT get_TranslationNorth(double* value) = 0;  // 29
  virtual HRESULT put_TranslationNorth(double value) = 0;   // 30
  virtual HRESULT get_TranslationEast(double* value) = 0;  // 31
  virtual HRESULT put_TranslationEast(double value) = 0;   // 32
  virtual HRESULT get_Rotation(double* value) = 0;  // 33
  virtual HRESULT put_Rotation(double value) = 0;   // 34
  virtual HRESULT get_Scale(double* value) = 0;  // 35
  virtual HRESULT put_Scale(double value) = 0;   // 36
  virtual HRESULT get_VerticalOriginNorth(double* value) = 0;  // 37
  virtual HRESULT put_VerticalOriginNorth(double value) = 0;   // 38
  virtual HRESULT get_VerticalOriginEast(double* value) = 0;  // 39
  virtual HRESULT put_VerticalOriginEast(double value) = 0;   // 40
  virtual HRESULT get_VerticalConstant(double* value) = 0;  // 41
  virtual HRESULT put_VerticalConstant(double value) = 0;   // 42
  virtual HRESULT get_SlopeNorth(double* value) = 0;  // 43
  virtual HRESULT put_SlopeNorth(double value) = 0;   // 44
  virtual HRESULT get_SlopeEast(double* value) = 0;  // 45
  virtual HRESULT put_SlopeEast(double value) = 0;   // 46
  virtual HRESULT get_VerticalInForce(VARIANT_BOOL* on) = 0;  // 47
  virtual HRESULT put_VerticalInForce(VARIANT_BOOL on) = 0;   // 48
  virtual HRESULT get_HorizontalInForce(VARIANT_BOOL* on) = 0;  // 49
  virtual HRESULT put_HorizontalInForce(VARIANT_BOOL on) = 0;   // 50
  virtual HRESULT get_LlhInForce(VARIANT_BOOL* on) = 0;   // 51
  virtual HRESULT put_LlhInForce(VARIANT_BOOL on) = 0;    // 52
  virtual HRESULT get_LlhTranslationX(double* value) = 0;  // 53
  virtual HRESULT put_LlhTranslationX(double value) = 0;   // 54
  virtual HRESULT get_LlhTranslationY(double* value) = 0;  // 55
  virtual HRESULT put_LlhTranslationY(double value) = 0;   // 56
  virtual HRESULT get_LlhTranslationZ(double* value) = 0;  // 57
  virtual HRESULT put_LlhTranslationZ(double value) = 0;   // 58
  virtual HRESULT get_LlhRotationX(double* value) = 0;     // 59
  virtual HRESULT put_LlhRotationX(double value) = 0;      // 60
  virtual HRESULT get_LlhRotationY(double* value) = 0;     // 61
  virtual HRESULT put_LlhRotationY(double value) = 0;      // 62
  virtual HRESULT get_LlhRotationZ(double* value) = 0;     // 63
  virtual HRESULT put_LlhRotationZ(double value) = 0;      // 64
  virtual HRESULT get_LlhScale(double* value) = 0;         // 65 (1 while never set)
  virtual HRESULT put_LlhScale(double value) = 0;          // 66
  virtual HRESULT get_GeoidFollowsZone(VARIANT_BOOL* on) = 0;  // 67
  virtual HRESULT put_GeoidFollowsZone(VARIANT_BOOL on) = 0;   // 68
 protected:
  ~IZoneBasedSiteRecord() = default;
};

// A site's ground set-up: scale, origin, offsets and flags, after the site's own slots.
struct IGroundSetup : IZoneBasedSiteRecord {
  static constexpr IID iid = ComponentIid(0x2002);
  virtual HRESULT get_GroundScale(double* value) = 0;  // 69
  virtual HRESULT put_GroundScale(double value) = 0;   // 70
  virtual HRESULT get_GroundLatitude(double* value) = 0;  // 71
  virtual HRESULT put_GroundLatitude(double value) = 0;   // 72
  virtual HRESULT get_GroundLongitude(double* value) = 0;  // 73
  virtual HRESULT put_GroundLongitude(double value) = 0;   // 74
  virtual HRESULT get_GroundHeight(double* value) = 0;  // 75
  virtual HRESULT put_GroundHeight(double value) = 0;   // 76
  virtual HRESULT get_GroundNorthOffset(double* value) = 0;  // 77
  virtual HRESULT put_GroundNorthOffset(double value) = 0;   // 78
  virtual HRESULT get_GroundEastOffset(double* value) = 0;  // 79
  virtual HRESULT put_GroundEastOffset(double value) = 0;   // 80
  virtual HRESULT get_GroundFlag(VARIANT_BOOL* value) = 0;  // 81 (also: scale computed from the location)
  virtual HRESULT put_GroundFlag(VARIANT_BOOL value) = 0;   // 82
  virtual HRESULT get_GroundOriginSet(VARIANT_BOOL* value) = 0;  // 83 (the site location is set)
  virtual HRESULT put_GroundOriginSet(VARIANT_BOOL value) = 0;   // 84
 protected:
  ~IGroundSetup() = default;
};

// A direct-calibrated site: its geoid, and a seven-parameter transformation about an origin
// (geocentric metres, rotations in radians, the scale a plain factor).
struct IDirectCalibratedSiteRecord : ISiteRecord {
  static constexpr IID iid = ComponentIid(0x2003);
  virtual HRESULT get_Geoid(IUnknown** geoid) = 0;      // slot 19 (none: S_FALSE and null)
  virtual HRESULT put_Geoid(IUnknown* geoid) = 0;       // 20
  virtual HRESULT get_OriginX(double* value) = 0;       // 21
  virtual HRESULT put_OriginX(double value) = 0;        // 22
  virtual HRESULT get_OriginY(double* value) = 0;       // 23
  virtual HRESULT put_OriginY(double value) = 0;        // 24
  virtual HRESULT get_OriginZ(double* value) = 0;       // 25
  virtual HRESULT put_OriginZ(double value) = 0;        // 26
  virtual HRESULT get_TranslationX(double* value) = 0;  // 27
  virtual HRESULT put_TranslationX(double value) = 0;   // 28
  virtual HRESULT get_TranslationY(double* value) = 0;  // 29
  virtual HRESULT put_TranslationY(double value) = 0;   // 30
  virtual HRESULT get_TranslationZ(double* value) = 0;  // 31
  virtual HRESULT put_TranslationZ(double value) = 0;   // 32
  virtual HRESULT get_RotationX(double* value) = 0;     // 33
  virtual HRESULT put_RotationX(double value) = 0;      // 34
  virtual HRESULT get_RotationY(double* value) = 0;     // 35
  virtual HRESULT put_RotationY(double value) = 0;      // 36
  virtual HRESULT get_RotationZ(double* value) = 0;     // 37
  virtual HRESULT put_RotationZ(double value) = 0;      // 38
  virtual HRESULT get_Scale(double* value) = 0;         // 39 (1 while never set)
  virtual HRESULT put_Scale(double value) = 0;          // 40
 protected:
  ~IDirectCalibratedSiteRecord() = default;
};

// The area where a zone or site is valid (radians), in the component's own order.
struct IAreaOfValidity : IUnknown {
  static constexpr IID iid = ComponentIid(0x0006);
  virtual HRESULT get_SouthLatitude(double* value) = 0;  // slot 3
  virtual HRESULT put_SouthLatitude(double value) = 0;   // 4
  virtual HRESULT get_WestLongitude(double* value) = 0;  // 5
  virtual HRESULT put_WestLongitude(double value) = 0;   // 6
  virtual HRESULT get_NorthLatitude(double* value) = 0;  // 7
  virtual HRESULT put_NorthLatitude(double value) = 0;   // 8
  virtual HRESULT get_EastLongitude(double* value) = 0;  // 9
  virtual HRESULT put_EastLongitude(double value) = 0;   // 10
  virtual HRESULT get_HasArea(VARIANT_BOOL* set) = 0;    // 11
  virtual HRESULT put_HasArea(VARIANT_BOOL set) = 0;     // 12
 protected:
  ~IAreaOfValidity() = default;
};

// Whether another record object is the same stored record: the same object, or a record of the
// same key.
struct ISameRecord : IUnknown {
  static constexpr IID iid = ComponentIid(0x0011);
  virtual HRESULT IsSameRecord(IUnknown* other, VARIANT_BOOL* same) = 0;  // slot 3
 protected:
  ~ISameRecord() = default;
};

// One calibration point: the names of its two points, two coordinate triples (A, then B), a
// flag and a small code (0-255). Made by "Corvane.CoordinateSystemDatabase.CalibrationPointPair".
struct ICalibrationPointPair : IUnknown {
  static constexpr IID iid = MakeGuid("B3818F34-1F24-11D4-88A7-00104B1571AA");
  virtual HRESULT get_FirstName(BSTR* name) = 0;   // slot 3
  virtual HRESULT put_FirstName(BSTR name) = 0;    // 4
  virtual HRESULT get_SecondName(BSTR* name) = 0;  // 5
  virtual HRESULT put_SecondName(BSTR name) = 0;   // 6
  virtual HRESULT GetCoordinates(double* a1, double* a2, double* a3, double* b1, double* b2, double* b3) = 0;  // 7
  virtual HRESULT get_Flag(VARIANT_BOOL* flag) = 0;  // 8
  virtual HRESULT put_Flag(VARIANT_BOOL flag) = 0;   // 9
  virtual HRESULT get_Code(LONG* code) = 0;          // 10
  virtual HRESULT put_Code(LONG code) = 0;           // 11 (E_INVALIDARG outside 0-255)
 protected:
  ~ICalibrationPointPair() = default;
};

// Setting a pair's six coordinates, triple A then triple B.
struct IPointPairCreation : IUnknown {
  static constexpr IID iid = MakeGuid("C0000000-4472-11D3-8840-00105A61828B");
  virtual HRESULT SetCoordinates(double a1, double a2, double a3, double b1, double b2, double b3) = 0;  // slot 3
 protected:
  ~IPointPairCreation() = default;
};

// A site's calibration points, answered by the site record itself. Items are the stored pairs
// (changing one changes the site's point); appending stores a copy of the given pair.
struct ICalibrationPoints : IUnknown {
  static constexpr IID iid = MakeGuid("E1CF0C2C-1FAF-11D4-88A7-00104B1571AA");
  virtual HRESULT get_Count(LONG* count) = 0;                                 // slot 3
  virtual HRESULT get_Item(LONG index, ICalibrationPointPair** pair) = 0;     // 4 (1-based; E_INVALIDARG)
  virtual HRESULT Add(IUnknown* pair) = 0;                                    // 5
  virtual HRESULT TakeOver(IUnknown* points) = 0;                             // 6 (copies of the other's points)
  virtual HRESULT RemoveAll() = 0;                                            // 7
 protected:
  ~ICalibrationPoints() = default;
};

// Comparing two records as coordinate-system definitions: equal when they are of the same kind
// with the same name and export name, every defining value equal (exactly: no tolerance), and
// every reference naming the same record (both none; or both system records with the same
// number; or both user records with the same export name). Description, hidden and system flags
// are not compared. Offered by every record.
struct IRecordComparison : IUnknown {
  static constexpr IID iid = ComponentIid(0x0015);
  virtual HRESULT IsEqual(IUnknown* other, VARIANT_BOOL* equal) = 0;  // slot 3 (E_INVALIDARG: not a record of ours)
 protected:
  ~IRecordComparison() = default;
};

// Changes to what only the shipped system database may set; offered by records and databases.
struct ISystemEdit : IUnknown {
  static constexpr IID iid = ComponentIid(0x000D);
  virtual HRESULT put_System(VARIANT_BOOL system) = 0;       // slot 3
  virtual HRESULT put_SystemNumber(SHORT number) = 0;        // 4 (-1: none)
  virtual HRESULT Unused5() = 0;                             // 5
  virtual HRESULT Unused6() = 0;                             // 6
  virtual HRESULT put_UpgradeLevel(SHORT level) = 0;         // 7 (databases only)
 protected:
  ~ISystemEdit() = default;
};

// A list of records: an item by a VARIANT key (a name as VT_BSTR, or a 1-based index as VT_I4)
// and the count. Reached through the database, never asked for by identifier.
struct IRecordCollection : IUnknown {
  static constexpr IID iid = MakeGuid("6A3B0E10-52C4-4F0B-9D61-7C2E4B1A0C01");
  virtual HRESULT Item(VARIANT key, IUnknown** record) = 0;  // slot 3
  virtual HRESULT get_Count(LONG* count) = 0;                // 4
 protected:
  ~IRecordCollection() = default;
};

// The database's collections, in the slots the field program reads them from.
struct IWorkAreaDatabase : IUnknown {
  static constexpr IID iid = MakeGuid("6A3B0E11-52C4-4F0B-9D61-7C2E4B1A0C01");
  virtual HRESULT get_Sites(IRecordCollection** sites) = 0;            // slot 3
  virtual HRESULT get_ZoneGroups(IRecordCollection** groups) = 0;      // 4
  virtual HRESULT get_Datums(IRecordCollection** datums) = 0;          // 5
  virtual HRESULT get_Ellipsoids(IRecordCollection** ellipsoids) = 0;  // 6
  virtual HRESULT get_Geoids(IRecordCollection** geoids) = 0;          // 7
  virtual HRESULT get_UpgradeLevel(SHORT* level) = 0;                  // 8
 protected:
  ~IWorkAreaDatabase() = default;
};

// Adding records. Add: S_OK when stored, S_FALSE when an equal record (same key, same values)
// is there already, 0x81110016-0x8111001A when a record with the same key and other values is
// there (a clash). StoreSideRecord: hands a record over; a clashing one is stored under unique
// names (" (n)" within 32 characters), an equal one's stored twin is handed back.
struct IRecordsAccess : IUnknown {
  static constexpr IID iid = ComponentIid(0x0014);
  virtual HRESULT Add(IUnknown* record) = 0;                                  // slot 3
  virtual HRESULT StoreSideRecord(IUnknown* record, IDatabaseRecord** stored) = 0;  // 4
 protected:
  ~IRecordsAccess() = default;
};

// Reading a database file: a new database object holding its records.
struct IDatabaseLoader : IUnknown {
  static constexpr IID iid = ComponentIid(0x0007);
  virtual HRESULT Load(BSTR file, IUnknown** database) = 0;  // slot 3
 protected:
  ~IDatabaseLoader() = default;
};

// Writing a database object to a file. Writing back to the file it was read from (or last
// written to) is refused with 0x8111001E when that file was changed since.
struct IDatabaseSaver : IUnknown {
  static constexpr IID iid = ComponentIid(0x0008);
  virtual HRESULT Save(BSTR file, IUnknown* database) = 0;  // slot 3
 protected:
  ~IDatabaseSaver() = default;
};

// The file a database object belongs to: its name, the write time of the file as last read or
// written, and the write time a write-back expects to find.
struct IDatabaseFileInfo : IUnknown {
  static constexpr IID iid = ComponentIid(0x0016);
  virtual HRESULT put_FileName(BSTR file) = 0;                  // slot 3
  virtual HRESULT get_FileTime(FILETIME* time) = 0;             // 4 (zero: none)
  virtual HRESULT put_ExpectedFileTime(FILETIME time) = 0;      // 5
 protected:
  ~IDatabaseFileInfo() = default;
};

// Where a database's records came from: named texts (the source data set's version and date,
// its attribution) that a file keeps beside the records, as key and value pairs in order, the
// array alternating key and value.
struct IDatabaseProvenance : IUnknown {
  static constexpr IID iid = ComponentIid(0x001B);
  virtual HRESULT get_Provenance(VARIANT* pairs) = 0;        // slot 3 (VT_ARRAY | VT_BSTR)
  virtual HRESULT put_Provenance(const VARIANT& pairs) = 0;  // 4; E_INVALIDARG unless such an array
 protected:
  ~IDatabaseProvenance() = default;
};

// Writing a database object back into the file it names, refused with 0x8111001E when the
// file's write time is not the one the database expects.
struct IDatabaseWriteBack : IUnknown {
  static constexpr IID iid = ComponentIid(0x0017);
  virtual HRESULT WriteBack(IUnknown* database) = 0;  // slot 3
 protected:
  ~IDatabaseWriteBack() = default;
};

// The component's registry object ("CSDRegistry"): the format level of the files it writes.
struct IDatabaseRegistry : IUnknown {
  static constexpr IID iid = MakeGuid("E0751DB5-E88A-4E92-9FE1-2ADB484E4AAB");
  virtual HRESULT get_FormatLevel(SHORT* level) = 0;  // slot 3
 protected:
  ~IDatabaseRegistry() = default;
};

struct IRecordRemover : IUnknown {
  static constexpr IID iid = ComponentIid(0x0019);
  virtual HRESULT Remove(IUnknown* record) = 0;  // slot 3
 protected:
  ~IRecordRemover() = default;
};

// Clash answers of Add, by family.
inline constexpr HRESULT kSiteClash = MakeHResult(0x81110016);
inline constexpr HRESULT kZoneClash = MakeHResult(0x81110017);
inline constexpr HRESULT kDatumClash = MakeHResult(0x81110018);
inline constexpr HRESULT kGeoidClash = MakeHResult(0x81110019);
inline constexpr HRESULT kEllipsoidClash = MakeHResult(0x8111001A);

// The block interface: the version, building a block from records.
struct ICsib : IUnknown {
  static constexpr IID iid = ComponentIid(0x0003);
  virtual HRESULT get_Version(double* version) = 0;  // slot 3
  // A block (VT_ARRAY | VT_UI1) for the main record, with the datum and geoid used instead of its
  // own when given (null: its own).
  virtual HRESULT Build(IUnknown* record, IUnknown* datum, IUnknown* geoid, VARIANT* block) = 0;  // 4
  // The record of the system a block (VT_ARRAY | VT_UI1) holds (RecordFromBlock).
  virtual HRESULT Load(VARIANT block, IUnknown** system) = 0;  // 5
  virtual HRESULT put_Version(double version) = 0;  // 6 (E_INVALIDARG: not a block version)
 protected:
  ~ICsib() = default;
};

// The system needs a feature that the explicit version asked for cannot hold.
inline constexpr HRESULT kVersionTooLow = MakeHResult(0x81110020);
// The records do not make a system (no zone group, missing values, a kind the block cannot hold).
inline constexpr HRESULT kNotASystem = MakeHResult(0x81110021);

// The support-file list of a database object: method 1 answers them as VT_ARRAY | VT_BSTR.
struct ISupportFiles : IUnknown {
  static constexpr IID iid = MakeGuid("6C374DEA-79D2-4B69-B17D-67143664B1EE");
  virtual HRESULT GetSupportFiles(LONG reserved1, LONG reserved2, LONG reserved3, VARIANT* files) = 0;  // slot 3
 protected:
  ~ISupportFiles() = default;
};

// The CSE export file object ("CSEFile").
struct ICseFile : IUnknown {
  static constexpr IID iid = MakeGuid("6A3B0E17-52C4-4F0B-9D61-7C2E4B1A0C01");
  // Writes `database` at export version `version` (1.15 only; E_INVALIDARG otherwise); `records`
  // -1 exports every record; `reserved` must be 0. Answers the support files and the number of
  // records written.
  virtual HRESULT Export(BSTR file, IUnknown* database, double version, LONG records, LONG reserved, VARIANT* supportFiles,
                         LONG* written) = 0;  // slot 3
  // Reads a CSE file into a new database object.
  virtual HRESULT Import(BSTR file, IUnknown** database) = 0;  // slot 4
 protected:
  ~ICseFile() = default;
};

inline constexpr double kCseVersion = 1.15;

}  // namespace marvek::csdb
