/*
 * Lets one C++ object per record answer many COM interfaces. The common fields, references, named
 * values and calibration points live in the Record, while the small face objects inside it hold
 * just a reference back to it. A call through a face either goes on to the Record's own method or
 * becomes a read or write under a fixed value name. A caller receives a record as one interface
 * and queries it for others; pointers obtained that way share the Record's count. RecordOf leads
 * back from an interface to the Record.
 */
#pragma once
// A record object of the component: the common fields every record has, its kind, and the
// values of its kind by name (compared whole when records are compared).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "outside/csdb/CsdbInterfaces.h"
#include "outside/csdb/RecordKinds.h"
#include "platform/com/ComObject.h"

namespace marvek::csdb {

// Declared ahead because IRecordSelf and Face name it before its definition; a pointer or a
// reference needs no more than that.
class Record;

// Reaches the C++ object behind a record interface of this component (null for another's).
struct IRecordSelf : IUnknown {
  // An object of another component does not know this id, so its QueryInterface fails, and that is
  // how it is told apart. A plain cast without asking would read memory laid out in some other
  // way.
  static constexpr IID iid = MakeGuid("6A3B0E12-52C4-4F0B-9D61-7C2E4B1A0C01");
  // Hands out a bare pointer and adds no reference (Record just returns this), so the result is
  // good only while the caller still holds an interface of the record.
  virtual Record* Self() = 0;
 protected:
  // Protected and not virtual: deleting through this interface does not compile, since a record's
  // life ends by Release, and no destructor slot is added to the method table.
  ~IRecordSelf() = default;
};

// Only pointers to it occur here, so the name is enough.
class Database;

// An interface of a record kept inside the record (its own table of methods): IUnknown goes to
// the record, so identity and counts are the record's.
template <class Interface>
class Face : public Interface {
 public:
  // Stores the owner and touches nothing in it. That matters because Record passes *this from its
  // member initialisers, when the members declared after this face do not exist yet.
  explicit Face(Record& owner) : m_owner(owner) {}
  // Since the record answers, asking a face for IUnknown gives the same pointer as asking the
  // record, which is what COM compares to tell whether two interfaces belong to one object.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  // A face has no count of its own. Holding a face pointer keeps the whole record alive, and the
  // face cannot outlive the record because it is a member of it.
  ULONG AddRef() override;
  ULONG Release() override;

 protected:
  // Deliberately not a counted pointer: the face is part of what it refers to, and a counted one
  // would keep the record from ever being freed.
  Record& m_owner;
};

// A face whose interface derives from IDatabaseRecord: those methods are the record's.
template <class Interface>
class RecordFace : public Face<Interface> {
 public:
  using Face<Interface>::Face;
  // These forwards put the common methods at the start of each kind's own table, so a caller
  // holding an IZoneRecord can read the name without a second QueryInterface.
  HRESULT get_Type(LONG* code) override;
  // By COM's convention the caller owns a string returned this way and frees it, while a string
  // passed to a put method stays the caller's.
  HRESULT get_Name(BSTR* name) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT get_ExportName(BSTR* name) override;
  HRESULT put_ExportName(BSTR name) override;
  // The interface keeps this place in its method table, and COM callers go by position: without
  // the slot, get_Hidden and the methods after it would be reached one entry off. A call here
  // fails with E_NOTIMPL.
  HRESULT Unused8() override { return E_NOTIMPL; }
  // VARIANT_TRUE is -1 and not 1, so test the result against VARIANT_FALSE, here and in the other
  // flag getters.
  HRESULT get_Hidden(VARIANT_BOOL* hidden) override;
  HRESULT put_Hidden(VARIANT_BOOL hidden) override;
  // This interface has no matching put. The system flag and the system number are written through
  // ISystemEdit, which a caller has to ask for by its own id.
  HRESULT get_System(VARIANT_BOOL* system) override;
  HRESULT get_Description(BSTR* text) override;
  HRESULT put_Description(BSTR text) override;
  HRESULT get_SystemNumber(SHORT* number) override;
  // The copy comes back as the common interface; a caller who needs the methods of the kind has to
  // query the copy for them.
  HRESULT Copy(IDatabaseRecord** copy) override;
  HRESULT Unused16() override { return E_NOTIMPL; }
  HRESULT Unused17() override { return E_NOTIMPL; }
  HRESULT get_Key(BSTR* key) override;
};

// Linked records are exchanged as IUnknown, so the compiler does not stop a caller from passing a
// geoid where a datum is meant. RecordOf is the way from such a pointer to the Record, whose kind
// can then be looked at.
class ZoneFace : public RecordFace<IZoneRecord> {
 public:
  using RecordFace<IZoneRecord>::RecordFace;
  // By COM's convention an interface returned through an out pointer carries a reference that the
  // caller must release. Record::Reference, by contrast, gives a bare pointer.
  HRESULT get_Datum(IUnknown** datum) override;
  HRESULT put_Datum(IUnknown* datum) override;
  HRESULT get_Geoid(IUnknown** geoid) override;
  HRESULT put_Geoid(IUnknown* geoid) override;
  HRESULT get_ZoneGroup(IUnknown** group) override;
  HRESULT put_ZoneGroup(IUnknown* group) override;
  HRESULT Unused25() override { return E_NOTIMPL; }
  HRESULT get_Parameters(IParameterList** parameters) override;
  // Succeeds without reading its argument: a caller that assigns the property gets no error, and
  // the record's values stay as they were.
  HRESULT put_Parameters(IParameterList*) override { return S_OK; }
};

// A Record has no field that lists the zones of a group. The link is stored on the other side, as
// the zone's reference under kZoneGroupRole, so the group's zones follow from the zones that point
// to it.
class ZoneGroupFace : public RecordFace<IZoneGroupRecord> {
 public:
  using RecordFace<IZoneGroupRecord>::RecordFace;
  HRESULT get_Zones(IRecordCollection** zones) override;
};

// Built on Face and not on RecordFace because its interface does not start with the common record
// methods; a caller who also needs the name or the key queries for IDatabaseRecord.
class AzimuthFace : public Face<IAzimuthSystem> {
 public:
  using Face<IAzimuthSystem>::Face;
  HRESULT get_SouthAzimuth(VARIANT_BOOL* on) override { return GetFlag(kSouthAzimuth, on); }
  HRESULT put_SouthAzimuth(VARIANT_BOOL on) override { return PutFlag(kSouthAzimuth, on); }
  HRESULT get_NorthingsSouth(VARIANT_BOOL* on) override { return GetFlag(kNorthingsSouth, on); }
  HRESULT put_NorthingsSouth(VARIANT_BOOL on) override { return PutFlag(kNorthingsSouth, on); }
  HRESULT get_EastingsWest(VARIANT_BOOL* on) override { return GetFlag(kEastingsWest, on); }
  HRESULT put_EastingsWest(VARIANT_BOOL on) override { return PutFlag(kEastingsWest, on); }
  // Getter and setter must spell the value name alike, to the letter and the space. A difference
  // would raise no error: the setter would fill one entry and the getter would look for another.
  HRESULT get_HorizontalUnits(LONG* c) override { return GetCode(u"Horizontal Units", c); }
  HRESULT put_HorizontalUnits(LONG c) override { return PutCode(u"Horizontal Units", c); }
  HRESULT get_VerticalUnits(LONG* c) override { return GetCode(u"Vertical Units", c); }
  HRESULT put_VerticalUnits(LONG c) override { return PutCode(u"Vertical Units", c); }
  HRESULT get_OrientationCode(LONG* c) override { return GetCode(u"Orientation Code", c); }
  HRESULT put_OrientationCode(LONG c) override { return PutCode(u"Orientation Code", c); }
  HRESULT get_DirectionCode(LONG* c) override { return GetCode(u"Direction Code", c); }
  HRESULT put_DirectionCode(LONG c) override { return PutCode(u"Direction Code", c); }
  // The flag names are public constants, so that code outside the face can use the same spelling;
  // the names of the codes occur just in their own get and put pairs here.
  static constexpr std::u16string_view kSouthAzimuth = u"South Azimuth";
  static constexpr std::u16string_view kNorthingsSouth = u"Northings Increase South";
  static constexpr std::u16string_view kEastingsWest = u"Eastings Increase West";

 private:
  HRESULT GetFlag(std::u16string_view name, VARIANT_BOOL* on);
  HRESULT PutFlag(std::u16string_view name, VARIANT_BOOL on);
  HRESULT GetCode(std::u16string_view name, LONG* code);
  HRESULT PutCode(std::u16string_view name, LONG code);
};

// The area of validity of a zone or site: null (1e308) bounds and no area until set.
class AreaFace : public Face<IAreaOfValidity> {
 public:
  using Face<IAreaOfValidity>::Face;
  // Check a bound for the null value before calculating with it. With both latitudes unset, north
  // minus south is 1e308 - 1e308 = 0, which looks like a real area without any height.
  HRESULT get_SouthLatitude(double* v) override { return Get(u"Area South Latitude", v); }
  HRESULT put_SouthLatitude(double v) override { return Put(u"Area South Latitude", v); }
  HRESULT get_WestLongitude(double* v) override { return Get(u"Area West Longitude", v); }
  HRESULT put_WestLongitude(double v) override { return Put(u"Area West Longitude", v); }
  HRESULT get_NorthLatitude(double* v) override { return Get(u"Area North Latitude", v); }
  HRESULT put_NorthLatitude(double v) override { return Put(u"Area North Latitude", v); }
  HRESULT get_EastLongitude(double* v) override { return Get(u"Area East Longitude", v); }
  HRESULT put_EastLongitude(double v) override { return Put(u"Area East Longitude", v); }
  // The flag is a property beside the four bounds, so a caller can ask whether there is an area
  // without comparing numbers with the null value.
  HRESULT get_HasArea(VARIANT_BOOL* set) override;
  HRESULT put_HasArea(VARIANT_BOOL set) override;

 private:
  HRESULT Get(std::u16string_view name, double* value);
  HRESULT Put(std::u16string_view name, double value);
};

// A view of the owner's list of point pairs; it stores none itself. The order of the pairs counts,
// because SamePoints compares them in order: pairs P, Q in one site and Q, P in another are not
// equal lists.
class CalibrationPointsFace : public Face<ICalibrationPoints> {
 public:
  using Face<ICalibrationPoints>::Face;
  HRESULT get_Count(LONG* count) override;
  HRESULT get_Item(LONG index, ICalibrationPointPair** pair) override;
  // The argument may be any COM object as far as the compiler knows, but the list holds
  // ICalibrationPointPair pointers to pair objects of this component.
  HRESULT Add(IUnknown* pair) override;
  HRESULT TakeOver(IUnknown* points) override;
  HRESULT RemoveAll() override;
};

// Each getter names the result for a value that was not set: 0 for origins, translations and
// rotations, 1 for the scale. A new site therefore reads as a transformation that changes nothing.
class DirectSiteFace : public RecordFace<IDirectCalibratedSiteRecord> {
 public:
  using RecordFace<IDirectCalibratedSiteRecord>::RecordFace;
  HRESULT get_Geoid(IUnknown** geoid) override;
  HRESULT put_Geoid(IUnknown* geoid) override;
  HRESULT get_OriginX(double* v) override { return Get(u"Origin X", v, 0); }
  HRESULT put_OriginX(double v) override { return Put(u"Origin X", v); }
  HRESULT get_OriginY(double* v) override { return Get(u"Origin Y", v, 0); }
  HRESULT put_OriginY(double v) override { return Put(u"Origin Y", v); }
  HRESULT get_OriginZ(double* v) override { return Get(u"Origin Z", v, 0); }
  HRESULT put_OriginZ(double v) override { return Put(u"Origin Z", v); }
  HRESULT get_TranslationX(double* v) override { return Get(u"Translation X", v, 0); }
  HRESULT put_TranslationX(double v) override { return Put(u"Translation X", v); }
  HRESULT get_TranslationY(double* v) override { return Get(u"Translation Y", v, 0); }
  HRESULT put_TranslationY(double v) override { return Put(u"Translation Y", v); }
  HRESULT get_TranslationZ(double* v) override { return Get(u"Translation Z", v, 0); }
  HRESULT put_TranslationZ(double v) override { return Put(u"Translation Z", v); }
  HRESULT get_RotationX(double* v) override { return Get(u"Rotation X", v, 0); }
  HRESULT put_RotationX(double v) override { return Put(u"Rotation X", v); }
  HRESULT get_RotationY(double* v) override { return Get(u"Rotation Y", v, 0); }
  HRESULT put_RotationY(double v) override { return Put(u"Rotation Y", v); }
  HRESULT get_RotationZ(double* v) override { return Get(u"Rotation Z", v, 0); }
  HRESULT put_RotationZ(double v) override { return Put(u"Rotation Z", v); }
  // The scale is a factor, so its neutral value is 1. With 0 as for the others, a site without a
  // stored scale would shrink all coordinates to a single point.
  HRESULT get_Scale(double* v) override { return Get(u"Scale", v, 1); }
  HRESULT put_Scale(double v) override { return Put(u"Scale", v); }

 private:
  // The fallback comes from the caller because the neutral value depends on the name. Names such
  // as "Scale" or "Origin X" also occur in other faces; they need to be unique only within one
  // record, as each record has its own values.
  HRESULT Get(std::u16string_view name, double* value, double fallback);
  HRESULT Put(std::u16string_view name, double value);
};

class ZoneTextFace : public Face<IZoneText> {
 public:
  using Face<IZoneText>::Face;
  HRESULT get_Text(BSTR* text) override;
  HRESULT put_Text(BSTR text) override;
  // Public so that the value can be found by the same spelling from outside this face.
  static constexpr std::u16string_view kShiftGrid = u"Shift Grid File Name";
};

// A zone's grid values ("Grid Values Set", "Grid Value South", ... "Grid Value East").
class ZoneGridValuesFace : public Face<IZoneGridValues> {
 public:
  using Face<IZoneGridValues>::Face;
  // The order is south, north, west, east, unlike AreaFace, which lists south, west, north, east.
  // All four have the same type, so swapped arguments compile without a warning.
  HRESULT GetGridValues(VARIANT_BOOL* set, double* south, double* north, double* west, double* east) override;
  // Flag and values go in together, so one call replaces the whole set and a caller need not pass
  // through a half-changed state of its own making.
  HRESULT PutGridValues(VARIANT_BOOL set, double south, double north, double west, double east) override;
};

// An ellipsoid is fixed by its semi-major axis and one second quantity. The definition kind says
// which quantity that is, and the getters below ask for the others by their kind number.
class EllipsoidFace : public RecordFace<IEllipsoidRecord> {
 public:
  using RecordFace<IEllipsoidRecord>::RecordFace;
  HRESULT get_SemiMajorAxis(double* a) override;
  // The number is the same one that Define takes as its kind. With a = 6378137 and kind 2 given as
  // 6356752.3142, asking for kind 2 returns exactly that, while kind 4 is derived: (a - b) / a,
  // about 0.00335281.
  HRESULT get_InverseFlatteningValue(double* f) override { return ValueOfKind(1, f); }
  HRESULT get_SemiMinorAxis(double* b) override { return ValueOfKind(2, b); }
  HRESULT get_InverseFlattening(double* f) override { return ValueOfKind(3, f); }
  HRESULT get_Flattening(double* f) override { return ValueOfKind(4, f); }
  HRESULT get_EccentricitySquared(double* e2) override { return ValueOfKind(5, e2); }
  HRESULT get_Eccentricity(double* e) override { return ValueOfKind(6, e); }
  HRESULT get_SecondEccentricitySquared(double* e2) override { return ValueOfKind(7, e2); }
  // Axis, kind and second value are set in one call because the second number has no meaning
  // without its kind: 298.25 is sensible as an inverse flattening but absurd as a semi-minor axis
  // in metres.
  HRESULT Define(double a, LONG kind, double second) override;
  // Tells which quantity was given and which ones were worked out. To carry a definition over
  // without rounding, read this first and then pass on the value of that kind.
  HRESULT get_DefinitionKind(LONG* kind) override;

 private:
  // The value of definition kind 1-7: the defining one as given, the others derived.
  HRESULT ValueOfKind(LONG kind, double* value);
};

// Every datum's interface; the Molodensky and seven-parameter slots are a prefix of it.
class DatumFace : public RecordFace<ISevenParameterInverse> {
 public:
  using RecordFace<ISevenParameterInverse>::RecordFace;
  // A datum names its ellipsoid as another record and does not hold the axes itself, so a change
  // to a shared ellipsoid record is seen by the datums that refer to it.
  HRESULT get_Ellipsoid(IUnknown** ellipsoid) override;
  HRESULT put_Ellipsoid(IUnknown* ellipsoid) override;
  HRESULT get_PreferredMethod(VARIANT_BOOL* preferred) override;
  HRESULT put_PreferredMethod(VARIANT_BOOL preferred) override;
  HRESULT get_Direction(LONG* direction) override;
  HRESULT put_Direction(LONG direction) override;
  // The interface says shift, but the value is stored as a translation. Code that reaches the
  // values by name has to use "Translation X".
  HRESULT get_ShiftX(double* v) override { return Get(u"Translation X", v); }
  HRESULT put_ShiftX(double v) override { return Put(u"Translation X", v); }
  HRESULT get_ShiftY(double* v) override { return Get(u"Translation Y", v); }
  HRESULT put_ShiftY(double v) override { return Put(u"Translation Y", v); }
  HRESULT get_ShiftZ(double* v) override { return Get(u"Translation Z", v); }
  HRESULT put_ShiftZ(double v) override { return Put(u"Translation Z", v); }
  HRESULT get_RotationX(double* v) override { return Get(u"Rotation X", v); }
  HRESULT put_RotationX(double v) override { return Put(u"Rotation X", v); }
  HRESULT get_RotationY(double* v) override { return Get(u"Rotation Y", v); }
  HRESULT put_RotationY(double v) override { return Put(u"Rotation Y", v); }
  HRESULT get_RotationZ(double* v) override { return Get(u"Rotation Z", v); }
  HRESULT put_RotationZ(double v) override { return Put(u"Rotation Z", v); }
  HRESULT get_Scale(double* v) override { return Get(u"Scale", v); }
  HRESULT put_Scale(double v) override { return Put(u"Scale", v); }
  // The seven results come in the order of the seven inputs: translations, rotations, then scale.
  // All inputs are plain doubles and all outputs plain pointers, so a misplaced argument is not
  // caught by the compiler.
  HRESULT Inverse(double tx, double ty, double tz, double rx, double ry, double rz, double scale, double* itx,
                  double* ity, double* itz, double* irx, double* iry, double* irz, double* iscale) override;

 private:
  // Takes no fallback, unlike the getters of the site faces, so what an unset value gives is
  // settled in one place for all seven parameters.
  HRESULT Get(std::u16string_view name, double* value);
  HRESULT Put(std::u16string_view name, double value);
};

// The record names its grids by file and holds no grid data. The ellipsoid and preferred-method
// methods recur in the other datum faces because each interface has a method table of its own.
class GridDatumFace : public RecordFace<IGridDatumRecord> {
 public:
  using RecordFace<IGridDatumRecord>::RecordFace;
  HRESULT get_Ellipsoid(IUnknown** ellipsoid) override;
  HRESULT put_Ellipsoid(IUnknown* ellipsoid) override;
  HRESULT get_PreferredMethod(VARIANT_BOOL* preferred) override;
  HRESULT put_PreferredMethod(VARIANT_BOOL preferred) override;
  HRESULT get_LatitudeGrid(BSTR* file) override { return GetText(u"Latitude Grid File Name", file); }
  HRESULT put_LatitudeGrid(BSTR file) override { return PutText(u"Latitude Grid File Name", file); }
  HRESULT get_LongitudeGrid(BSTR* file) override { return GetText(u"Longitude Grid File Name", file); }
  HRESULT put_LongitudeGrid(BSTR file) override { return PutText(u"Longitude Grid File Name", file); }
  // A property apart from the file name, so callers ask this one and do not infer the answer from
  // whether the height file name is empty.
  HRESULT get_UsesHeightGrid(VARIANT_BOOL* uses) override;
  HRESULT put_UsesHeightGrid(VARIANT_BOOL uses) override;
  HRESULT get_HeightGrid(BSTR* file) override { return GetText(u"Height Grid File Name", file); }
  HRESULT put_HeightGrid(BSTR file) override { return PutText(u"Height Grid File Name", file); }

 private:
  HRESULT GetText(std::u16string_view name, BSTR* text);
  HRESULT PutText(std::u16string_view name, BSTR text);
};

// Shares no base with GridDatumFace beyond the common record methods, so a change to how datums
// treat their ellipsoid has to be made for each datum face.
class RegressionDatumFace : public RecordFace<IMultipleRegressionDatumRecord> {
 public:
  using RecordFace<IMultipleRegressionDatumRecord>::RecordFace;
  HRESULT get_Ellipsoid(IUnknown** ellipsoid) override;
  HRESULT put_Ellipsoid(IUnknown* ellipsoid) override;
  HRESULT get_PreferredMethod(VARIANT_BOOL* preferred) override;
  HRESULT put_PreferredMethod(VARIANT_BOOL preferred) override;
  HRESULT get_ParametersFile(BSTR* file) override;
  HRESULT put_ParametersFile(BSTR file) override;
};

// Offers a translation along Z alone and rotations about X and Y alone: a vertical shift and a
// tilt, with no horizontal shift and no turn about the vertical axis.
class CalibratedGeoidFace : public RecordFace<ISiteCalibratedGeoidRecord> {
 public:
  using RecordFace<ISiteCalibratedGeoidRecord>::RecordFace;
  HRESULT get_OriginX(double* v) override { return Get(u"Origin X", v); }
  HRESULT put_OriginX(double v) override { return Put(u"Origin X", v); }
  HRESULT get_OriginY(double* v) override { return Get(u"Origin Y", v); }
  HRESULT put_OriginY(double v) override { return Put(u"Origin Y", v); }
  HRESULT get_OriginZ(double* v) override { return Get(u"Origin Z", v); }
  HRESULT put_OriginZ(double v) override { return Put(u"Origin Z", v); }
  HRESULT get_TranslationZ(double* v) override { return Get(u"Translation Z", v); }
  HRESULT put_TranslationZ(double v) override { return Put(u"Translation Z", v); }
  HRESULT get_RotationX(double* v) override { return Get(u"Rotation X", v); }
  HRESULT put_RotationX(double v) override { return Put(u"Rotation X", v); }
  HRESULT get_RotationY(double* v) override { return Get(u"Rotation Y", v); }
  HRESULT put_RotationY(double v) override { return Put(u"Rotation Y", v); }
  HRESULT get_Scale(double* v) override { return Get(u"Scale", v); }
  HRESULT put_Scale(double v) override { return Put(u"Scale", v); }

 private:
  HRESULT Get(std::u16string_view name, double* value);
  HRESULT Put(std::u16string_view name, double value);
};

// The simplest geoid: one separation in metres in place of a grid or a calibration.
class SeparationFace : public RecordFace<IConstantSeparationGeoid> {
 public:
  using RecordFace<IConstantSeparationGeoid>::RecordFace;
  HRESULT get_Separation(double* metres) override;
  HRESULT put_Separation(double metres) override;
};

class GridGeoidFace : public RecordFace<IGridGeoidRecord> {
 public:
  using RecordFace<IGridGeoidRecord>::RecordFace;
  HRESULT get_GridFile(BSTR* file) override;
  HRESULT put_GridFile(BSTR file) override;
};

// A zone-based site's interfaces: values by name, defaults 0 (scales 1), flags false.
class SiteFace : public RecordFace<IGroundSetup> {
 public:
  using RecordFace<IGroundSetup>::RecordFace;
  // Datum, geoid and zone are links to other records, while the numbers and flags below are the
  // site's own values.
  HRESULT get_Datum(IUnknown** datum) override;
  HRESULT put_Datum(IUnknown* datum) override;
  HRESULT get_Geoid(IUnknown** geoid) override;
  HRESULT put_Geoid(IUnknown* geoid) override;
  HRESULT get_Zone(IUnknown** zone) override;
  HRESULT put_Zone(IUnknown* zone) override;
  HRESULT get_HorizontalOriginNorth(double* v) override { return GetNumber(u"Horizontal Origin North", v, 0); }
  HRESULT put_HorizontalOriginNorth(double v) override { return PutNumber(u"Horizontal Origin North", v); }
  HRESULT get_HorizontalOriginEast(double* v) override { return GetNumber(u"Horizontal Origin East", v, 0); }
  HRESULT put_HorizontalOriginEast(double v) override { return PutNumber(u"Horizontal Origin East", v); }
  HRESULT get_TranslationNorth(double* v) override { return GetNumber(u"Translation North", v, 0); }
  HRESULT put_TranslationNorth(double v) override { return PutNumber(u"Translation North", v); }
  HRESULT get_TranslationEast(double* v) override { return GetNumber(u"Translation East", v, 0); }
  HRESULT put_TranslationEast(double v) override { return PutNumber(u"Translation East", v); }
  HRESULT get_Rotation(double* v) override { return GetNumber(u"Rotation", v, 0); }
  HRESULT put_Rotation(double v) override { return PutNumber(u"Rotation", v); }
  // Neutral factor, as for the ground and LLH scales; the offsets, origins, rotations and slopes
  // of this face fall back to 0.
  HRESULT get_Scale(double* v) override { return GetNumber(u"Scale", v, 1); }
  HRESULT put_Scale(double v) override { return PutNumber(u"Scale", v); }
  HRESULT get_VerticalOriginNorth(double* v) override { return GetNumber(u"Vertical Origin North", v, 0); }
  HRESULT put_VerticalOriginNorth(double v) override { return PutNumber(u"Vertical Origin North", v); }
  HRESULT get_VerticalOriginEast(double* v) override { return GetNumber(u"Vertical Origin East", v, 0); }
  HRESULT put_VerticalOriginEast(double v) override { return PutNumber(u"Vertical Origin East", v); }
  HRESULT get_VerticalConstant(double* v) override { return GetNumber(u"Vertical Constant", v, 0); }
  HRESULT put_VerticalConstant(double v) override { return PutNumber(u"Vertical Constant", v); }
  HRESULT get_SlopeNorth(double* v) override { return GetNumber(u"Slope North", v, 0); }
  HRESULT put_SlopeNorth(double v) override { return PutNumber(u"Slope North", v); }
  HRESULT get_SlopeEast(double* v) override { return GetNumber(u"Slope East", v, 0); }
  HRESULT put_SlopeEast(double v) override { return PutNumber(u"Slope East", v); }
  HRESULT get_GroundScale(double* v) override { return GetNumber(u"Ground Scale Factor", v, 1); }
  HRESULT put_GroundScale(double v) override { return PutNumber(u"Ground Scale Factor", v); }
  HRESULT get_GroundLatitude(double* v) override { return GetNumber(u"Ground Origin Latitude", v, 0); }
  HRESULT put_GroundLatitude(double v) override { return PutNumber(u"Ground Origin Latitude", v); }
  HRESULT get_GroundLongitude(double* v) override { return GetNumber(u"Ground Origin Longitude", v, 0); }
  HRESULT put_GroundLongitude(double v) override { return PutNumber(u"Ground Origin Longitude", v); }
  HRESULT get_GroundHeight(double* v) override { return GetNumber(u"Ground Origin Height", v, 0); }
  HRESULT put_GroundHeight(double v) override { return PutNumber(u"Ground Origin Height", v); }
  HRESULT get_GroundNorthOffset(double* v) override { return GetNumber(u"Ground North Offset", v, 0); }
  HRESULT put_GroundNorthOffset(double v) override { return PutNumber(u"Ground North Offset", v); }
  HRESULT get_GroundEastOffset(double* v) override { return GetNumber(u"Ground East Offset", v, 0); }
  HRESULT put_GroundEastOffset(double v) override { return PutNumber(u"Ground East Offset", v); }
  // The flag stands beside the numbers it governs, so an adjustment can be switched off while its
  // parameters stay stored. Read the flag before using them.
  HRESULT get_VerticalInForce(VARIANT_BOOL* on) override { return GetFlag(u"Vertical In Force", on); }
  HRESULT put_VerticalInForce(VARIANT_BOOL on) override { return PutFlag(u"Vertical In Force", on); }
  HRESULT get_HorizontalInForce(VARIANT_BOOL* on) override { return GetFlag(u"Horizontal In Force", on); }
  HRESULT put_HorizontalInForce(VARIANT_BOOL on) override { return PutFlag(u"Horizontal In Force", on); }
  HRESULT get_GeoidFollowsZone(VARIANT_BOOL* on) override { return GetFlag(u"Geoid Follows Zone", on); }
  HRESULT put_GeoidFollowsZone(VARIANT_BOOL on) override { return PutFlag(u"Geoid Follows Zone", on); }
  HRESULT get_GroundFlag(VARIANT_BOOL* on) override { return GetFlag(u"Ground", on); }
  HRESULT put_GroundFlag(VARIANT_BOOL on) override { return PutFlag(u"Ground", on); }
  // Needed because the ground origin falls back to latitude 0, longitude 0 and height 0, which is
  // also a real place. Only this flag tells an origin that was never set from one at that point.
  HRESULT get_GroundOriginSet(VARIANT_BOOL* on) override { return GetFlag(u"Ground Origin Set", on); }
  HRESULT put_GroundOriginSet(VARIANT_BOOL on) override { return PutFlag(u"Ground Origin Set", on); }
  HRESULT get_LlhInForce(VARIANT_BOOL* on) override { return GetFlag(u"LLH In Force", on); }
  HRESULT put_LlhInForce(VARIANT_BOOL on) override { return PutFlag(u"LLH In Force", on); }
  // The LLH prefix keeps these apart from the grid adjustment in the same record. Without it, "LLH
  // Scale" and "Scale" would be one entry, and setting either would overwrite the other.
  HRESULT get_LlhTranslationX(double* v) override { return GetNumber(u"LLH Translation X", v, 0); }
  HRESULT put_LlhTranslationX(double v) override { return PutNumber(u"LLH Translation X", v); }
  HRESULT get_LlhTranslationY(double* v) override { return GetNumber(u"LLH Translation Y", v, 0); }
  HRESULT put_LlhTranslationY(double v) override { return PutNumber(u"LLH Translation Y", v); }
  HRESULT get_LlhTranslationZ(double* v) override { return GetNumber(u"LLH Translation Z", v, 0); }
  HRESULT put_LlhTranslationZ(double v) override { return PutNumber(u"LLH Translation Z", v); }
  HRESULT get_LlhRotationX(double* v) override { return GetNumber(u"LLH Rotation X", v, 0); }
  HRESULT put_LlhRotationX(double v) override { return PutNumber(u"LLH Rotation X", v); }
  HRESULT get_LlhRotationY(double* v) override { return GetNumber(u"LLH Rotation Y", v, 0); }
  HRESULT put_LlhRotationY(double v) override { return PutNumber(u"LLH Rotation Y", v); }
  HRESULT get_LlhRotationZ(double* v) override { return GetNumber(u"LLH Rotation Z", v, 0); }
  HRESULT put_LlhRotationZ(double v) override { return PutNumber(u"LLH Rotation Z", v); }
  HRESULT get_LlhScale(double* v) override { return GetNumber(u"LLH Scale", v, 1); }
  HRESULT put_LlhScale(double v) override { return PutNumber(u"LLH Scale", v); }

 private:
  HRESULT GetNumber(std::u16string_view name, double* value, double fallback);
  HRESULT PutNumber(std::u16string_view name, double value);
  HRESULT GetFlag(std::u16string_view name, VARIANT_BOOL* on);
  HRESULT PutFlag(std::u16string_view name, VARIANT_BOOL on);
};

// Its direct bases serve the common fields, the system edit and the comparisons; interfaces
// particular to a kind are left to the faces. More than one base brings its own IUnknown, so a
// Record pointer must be turned into one particular interface before it is used as IUnknown.
class Record : public IDatabaseRecord,
               public ISystemEdit,
               public IRecordSelf,
               public IRecordComparison,
               public ISameRecord {
 public:
  // Keeps the address of the kind and no copy, so the RecordKind must outlive the record; a
  // temporary must not be passed.
  explicit Record(const RecordKind& kind) : m_kind(&kind) {}

  // Returns a bare address, so each pointer must be converted to its exact interface before it
  // becomes void*: bases and faces lie at different offsets, and the caller would otherwise use
  // the wrong method table.
  void* InterfaceFor(REFIID iid);

  // IDatabaseRecord
  HRESULT get_Type(LONG* code) override;
  HRESULT get_Name(BSTR* name) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT get_ExportName(BSTR* name) override;
  HRESULT put_ExportName(BSTR name) override;
  HRESULT Unused8() override { return E_NOTIMPL; }
  HRESULT get_Hidden(VARIANT_BOOL* hidden) override;
  HRESULT put_Hidden(VARIANT_BOOL hidden) override;
  HRESULT get_System(VARIANT_BOOL* system) override;
  HRESULT get_Description(BSTR* text) override;
  HRESULT put_Description(BSTR text) override;
  HRESULT get_SystemNumber(SHORT* number) override;
  HRESULT Copy(IDatabaseRecord** copy) override;
  HRESULT Unused16() override { return E_NOTIMPL; }
  HRESULT Unused17() override { return E_NOTIMPL; }
  HRESULT get_Key(BSTR* key) override;
  // ISystemEdit
  HRESULT put_System(VARIANT_BOOL system) override;
  // Number and flag are set by separate calls. IsSameRecord uses the number for system records and
  // the export name for user records, so changing either one can change which record this counts
  // as.
  HRESULT put_SystemNumber(SHORT number) override;
  HRESULT Unused5() override { return E_NOTIMPL; }
  HRESULT Unused6() override { return E_NOTIMPL; }
  HRESULT put_UpgradeLevel(SHORT) override { return E_NOTIMPL; }
  // IRecordSelf
  Record* Self() override { return this; }
  // IRecordComparison
  HRESULT IsEqual(IUnknown* other, VARIANT_BOOL* equal) override;
  // ISameRecord
  HRESULT IsSameRecord(IUnknown* other, VARIANT_BOOL* same) override;
  // The comparison of IsEqual.
  bool SameDefinition(const Record& other) const;

  // The reference is to the shared kind description, not to something the record owns.
  const RecordKind& Kind() const { return *m_kind; }
  Family GetFamily() const { return m_kind->family; }
  const std::u16string& Name() const { return m_name; }
  const std::u16string& ExportName() const { return m_exportName; }
  void SetNames(std::u16string name, std::u16string exportName);
  // The key text; a zone's names its zone group.
  std::string Key() const;
  // References to other records by role ("ZoneGroup", "Datum", "Ellipsoid", "Geoid", "Zone");
  // null removes one.
  void SetReference(std::u16string_view role, IDatabaseRecord* target);
  // Adds no reference to the result. It stays good while this record keeps the link, so take a
  // counted pointer before replacing or removing that role.
  Record* Reference(std::u16string_view role) const;
  // The map is read-only here, which leaves SetReference as the way to change a link.
  const std::map<std::u16string, com::ComPtr<IDatabaseRecord>, std::less<>>& References() const { return m_references; }
  // A site's calibration points, in order (each a pair object of this component).
  std::vector<com::ComPtr<ICalibrationPointPair>>& CalibrationPoints() { return m_points; }
  const std::vector<com::ComPtr<ICalibrationPointPair>>& CalibrationPoints() const { return m_points; }
  // A zone's group (null: none).
  void SetZoneGroup(IDatabaseRecord* group) { SetReference(kZoneGroupRole, group); }
  // Null also for a zone whose group was not set; BuildZoneKey makes no key when it gets no group.
  Record* ZoneGroup() const { return Reference(kZoneGroupRole); }
  static constexpr std::u16string_view kZoneGroupRole = u"ZoneGroup";

  // The values of the kind by name; records with the same key and equal values are equal.
  std::map<std::u16string, com::Variant>& Values() { return m_values; }
  // Looks at the named values alone; calibration points have their own comparison in SamePoints.
  bool SameValues(const Record& other) const;
  // Equal calibration points, in the same order.
  bool SamePoints(const Record& other) const;
  // The database the record was added to (null: none); set by the database.
  void SetDatabase(Database* database) { m_database = database; }
  // Not counted. The database must outlive its use here or clear it with SetDatabase(nullptr).
  Database* OwningDatabase() const { return m_database; }
  IDatabaseRecord* AsRecord() { return static_cast<IDatabaseRecord*>(this); }
  // Sets the common fields as stored (for loading).
  void SetCommon(std::u16string description, bool hidden, bool system, SHORT systemNumber);
  const std::u16string& Description() const { return m_description; }
  bool Hidden() const { return m_hidden; }
  bool IsSystem() const { return m_system; }
  SHORT SystemNumber() const { return m_systemNumber; }

 private:
  const RecordKind* m_kind;
  std::u16string m_name;
  std::u16string m_exportName;
  std::u16string m_description;
  bool m_hidden = false;
  bool m_system = false;
  // -1 stands for no system number, matching the default of KeyNames::systemId.
  SHORT m_systemNumber = -1;
  // Counted pointers, so a linked record lives at least as long as this one; records linked in a
  // ring would keep each other alive. std::less<> allows a search by string view without building
  // a string.
  std::map<std::u16string, com::ComPtr<IDatabaseRecord>, std::less<>> m_references;
  // Has the default comparison, so a search by string view needs a std::u16string made from it
  // first.
  std::map<std::u16string, com::Variant> m_values;
  std::vector<com::ComPtr<ICalibrationPointPair>> m_points;
  Database* m_database = nullptr;
  // All sixteen faces exist in each record whatever its kind, so an interface can be handed out
  // without allocating. A copied face would still refer to the owner of its source, so a Record
  // must not be duplicated member by member.
  ZoneFace m_zone{*this};
  ZoneGroupFace m_group{*this};
  AzimuthFace m_azimuth{*this};
  ZoneTextFace m_zoneText{*this};
  ZoneGridValuesFace m_gridValues{*this};
  EllipsoidFace m_ellipsoid{*this};
  DatumFace m_datum{*this};
  GridDatumFace m_gridDatum{*this};
  GridGeoidFace m_gridGeoid{*this};
  SiteFace m_site{*this};
  RegressionDatumFace m_regression{*this};
  CalibratedGeoidFace m_calibratedGeoid{*this};
  SeparationFace m_separation{*this};
  AreaFace m_area{*this};
  CalibrationPointsFace m_pointsFace{*this};
  DirectSiteFace m_directSite{*this};
};

// These bodies stand below Record because they call one of its members, which needs the complete
// class.
template <class Interface>
HRESULT Face<Interface>::QueryInterface(REFIID iid, void** object) {
  // Going through IDatabaseRecord picks one of the several IUnknown bases; calling QueryInterface
  // on the Record directly would be ambiguous.
  return m_owner.AsRecord()->QueryInterface(iid, object);
}
template <class Interface>
ULONG Face<Interface>::AddRef() {
  return m_owner.AsRecord()->AddRef();
}
template <class Interface>
ULONG Face<Interface>::Release() {
  // This may end the record and with it the face itself, so nothing of the face may be used after
  // the call.
  return m_owner.AsRecord()->Release();
}

// The this-> is required: the base class depends on the template parameter, so a bare m_owner
// would not be found.
template <class I> HRESULT RecordFace<I>::get_Type(LONG* code) { return this->m_owner.get_Type(code); }
template <class I> HRESULT RecordFace<I>::get_Name(BSTR* name) { return this->m_owner.get_Name(name); }
template <class I> HRESULT RecordFace<I>::put_Name(BSTR name) { return this->m_owner.put_Name(name); }
template <class I> HRESULT RecordFace<I>::get_ExportName(BSTR* name) { return this->m_owner.get_ExportName(name); }
template <class I> HRESULT RecordFace<I>::put_ExportName(BSTR name) { return this->m_owner.put_ExportName(name); }
template <class I> HRESULT RecordFace<I>::get_Hidden(VARIANT_BOOL* hidden) { return this->m_owner.get_Hidden(hidden); }
template <class I> HRESULT RecordFace<I>::put_Hidden(VARIANT_BOOL hidden) { return this->m_owner.put_Hidden(hidden); }
template <class I> HRESULT RecordFace<I>::get_System(VARIANT_BOOL* system) { return this->m_owner.get_System(system); }
template <class I> HRESULT RecordFace<I>::get_Description(BSTR* text) { return this->m_owner.get_Description(text); }
template <class I> HRESULT RecordFace<I>::put_Description(BSTR text) { return this->m_owner.put_Description(text); }
template <class I> HRESULT RecordFace<I>::get_SystemNumber(SHORT* number) { return this->m_owner.get_SystemNumber(number); }
template <class I> HRESULT RecordFace<I>::Copy(IDatabaseRecord** copy) { return this->m_owner.Copy(copy); }
template <class I> HRESULT RecordFace<I>::get_Key(BSTR* key) { return this->m_owner.get_Key(key); }

// The WGS 1984 datum record is the system record of this number; its ellipsoid has a number of
// its own, since a system number names one record whatever its family. Files written before the
// ellipsoid had its own number gave it the datum's; they are renumbered when read.
inline constexpr SHORT kWgs84SystemNumber = 1;
// IsSameRecord compares system records by number alone. If datum and ellipsoid both had 1, it
// would take them for the same record; with 1 and 623 they differ.
inline constexpr SHORT kWgs84EllipsoidSystemNumber = 623;
// Fills a new WGS 1984 datum record: its names, system flag and number, and its own ellipsoid
// "World Geodetic System 1984" (a = 6378137, b = 6356752.3142 exactly).
HRESULT SeedWgs84Datum(Record& datum);

// Whether two references name the same record: both none, or both system records with the same
// number, or both user records with the same export name.
bool IsSameRecord(const Record* a, const Record* b);

// A new record object of a kind, with one reference, asked for `riid`; a WGS 1984 datum comes
// seeded.
HRESULT CreateRecord(const RecordKind& kind, IUnknown* outer, REFIID riid, void** object);
// The record behind an interface of this component, or null.
Record* RecordOf(IUnknown* object);

}  // namespace marvek::csdb
