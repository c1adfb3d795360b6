/*
 * Converts site records between the in-memory object, the database stream and the component's COM
 * objects. A derived Write or stream constructor lets its base go first, then adds its own part
 * behind a format byte. References exist as a pointer, used for comparing and for the component,
 * and as an index, which is what the stream carries, so indexes must be filled before writing and
 * resolved after reading. A geoid and a constant separation exclude each other; 1e308 stands for
 * no separation. Zone-based sites can take datum and geoid from their zone.
 */
#include "csys/database/SiteRecords.h"

#include <cstdio>
#include <typeinfo>
#include <vector>

#include "csys/database/ComText.h"
#include "csys/database/ComponentAccess.h"
#include "csys/database/DynamicArray.h"
#include "csys/database/GridSettingsAccess.h"
#include "csys/database/KartlibDatabase.h"
#include "csys/database/ZoneRecord.h"
#include "csys/geodetic/base/Stream.h"
#include "outside/csdb/CsdbInterfaces.h"
#include "platform/com/Automation.h"
#include "platform/com/ComObject.h"

using marvek::com::Bstr;
using marvek::com::ComPtr;
using namespace marvek::csdb;
using namespace record_com;

namespace {

// Limits in radians for the range checks at the end: latitude within a quarter turn, longitude
// within a half turn, rotations within a full turn either way.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr std::u16string_view kZoneBasedSiteProgId = u"Corvane.CoordinateSystemDatabase.ZoneBasedSiteRecord";
constexpr std::u16string_view kPointPairProgId = u"Corvane.CoordinateSystemDatabase.CalibrationPointPair";

// Any non-zero value becomes VARIANT_TRUE, which is -1 and not 1. The reading side compares with
// VARIANT_TRUE exactly, so a plain 1 handed to the component could come back as off.
VARIANT_BOOL Flag(int32_t on) { return on ? VARIANT_TRUE : VARIANT_FALSE; }

// One calibration point as the stream carries it.
struct StoredPoint {
  tWString firstName, secondName;
  // `a` holds the first three values of the pair's GetCoordinates and `b` the last three. The
  // stream has them the other way round, `b` before `a`.
  double a[3] = {0, 0, 0};
  double b[3] = {0, 0, 0};
  int32_t flag = 0;
  uint8_t code = 0;
};

// Copies one point out of the component's collection; `index` counts from 1. The first failing
// getter ends the copy and leaves `out` partly filled, so a caller must drop the point on failure.
// A success code without an object is turned into E_POINTER.
HRESULT ReadPoint(ICalibrationPoints* points, LONG index, StoredPoint& out) {
  ComPtr<ICalibrationPointPair> pair;
  HRESULT hr = points->get_Item(index, pair.Put());
  if (FAILED(hr)) return hr;
  if (!pair) return E_POINTER;
  Bstr name;
  if (FAILED(hr = pair->get_FirstName(name.Put()))) return hr;
  out.firstName = FromBstr(name);
  if (FAILED(hr = pair->get_SecondName(name.Put()))) return hr;
  out.secondName = FromBstr(name);
  if (FAILED(hr = pair->GetCoordinates(&out.a[0], &out.a[1], &out.a[2], &out.b[0], &out.b[1], &out.b[2]))) return hr;
  VARIANT_BOOL flag = VARIANT_FALSE;
  if (FAILED(hr = pair->get_Flag(&flag))) return hr;
  out.flag = flag == VARIANT_TRUE ? 1 : 0;
  LONG code = 0;
  if (FAILED(hr = pair->get_Code(&code))) return hr;
  // The stream has one byte for the code, so only the low eight bits are kept: 5 stays 5, 261
  // would also become 5.
  out.code = static_cast<uint8_t>(code);
  return S_OK;
}

// Two names are equal when both are empty or absent, else by their characters (case counts).
bool EqualBstr(const Bstr& a, const Bstr& b) {
  // Testing the lengths first makes a null string and an allocated empty one equal, and settles
  // the case of one empty name without comparing characters.
  if (a.Length() == 0 || b.Length() == 0) return a.Length() == b.Length();
  return a.View() == b.View();
}

// Compares two points getter by getter. A getter that fails on either side counts as a difference,
// so true means that everything was read and matched. Coordinates are compared exactly, without a
// tolerance.
bool SamePoint(ICalibrationPointPair* a, ICalibrationPointPair* b) {
  Bstr nameA, nameB;
  if (FAILED(a->get_FirstName(nameA.Put())) || FAILED(b->get_FirstName(nameB.Put())) || !EqualBstr(nameA, nameB))
    return false;
  if (FAILED(a->get_SecondName(nameA.Put())) || FAILED(b->get_SecondName(nameB.Put())) || !EqualBstr(nameA, nameB))
    return false;
  double ca[6], cb[6];
  if (FAILED(a->GetCoordinates(&ca[0], &ca[1], &ca[2], &ca[3], &ca[4], &ca[5])) ||
      FAILED(b->GetCoordinates(&cb[0], &cb[1], &cb[2], &cb[3], &cb[4], &cb[5])))
    return false;
  for (int i = 0; i < 6; ++i)
    if (ca[i] != cb[i]) return false;
  VARIANT_BOOL flagA = VARIANT_FALSE, flagB = VARIANT_FALSE;
  if (FAILED(a->get_Flag(&flagA)) || FAILED(b->get_Flag(&flagB)) || flagA != flagB) return false;
  LONG codeA = 0, codeB = 0;
  return SUCCEEDED(a->get_Code(&codeA)) && SUCCEEDED(b->get_Code(&codeB)) && codeA == codeB;
}

// A referenced record's component object asked for `Interface` (none: S_OK and null).
template <class Interface>
HRESULT ComponentObjectOf(const tKartlibDatabaseRecord* record, ComPtr<Interface>& out) {
  // The record hands out an owned reference, which `held` takes over before the result is looked
  // at, so it is released on the failure path too. The caller receives a reference of its own
  // through the query.
  IUnknown* object = nullptr;
  HRESULT hr = record->CreateComponentRecord(&object);
  ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(object);
  if (FAILED(hr) || !held) return hr;
  return QueryInterfaceAs(held.Get(), out.Put());
}

// The database record a component object names, when it is of `family`; else null.
tKartlibDatabaseRecord* Lookup(tKartlibDatabase* database, IUnknown* object, RecordFamily family) {
  // A null argument, a failed search, no match and a match of another family all give null. The
  // readers below store that null as the reference and carry on, so a record missing from the
  // database is not reported as an error there.
  tKartlibDatabaseRecord* found = nullptr;
  if (!database || !object || FAILED(database->FindRecordByComponentKey(object, &found)) || !found ||
      found->GetFamily() != family)
    return nullptr;
  return found;
}

// Whether the component says two record objects are the same stored record.
bool SameComponentRecord(IUnknown* a, IUnknown* b) {
  // Two nulls count as the same record and one null as different. If the question cannot be put to
  // the component, the answer is false, which makes the callers treat the site's own record as
  // distinct from the zone's.
  if (!a || !b) return a == b;
  ComPtr<ISameRecord> same;
  VARIANT_BOOL answer = VARIANT_FALSE;
  return SUCCEEDED(QueryInterfaceAs(a, same.Put())) && SUCCEEDED(same->IsSameRecord(b, &answer)) &&
         answer == VARIANT_TRUE;
}

}  // namespace

// ---- the LLH adjustment ------------------------------------------------------------------------

void LlhAdjustment::Write(tOutputStream& stream) const {
  // The format byte that Read checks. Changing the layout of what follows means a new number here
  // and a branch for it there.
  stream.WriteByte(0);
  translation.Write(stream);
  rotation.Write(stream);
  stream.WriteDouble(scaleFactor);
}

// Clears the vectors first, so an unknown format leaves them cleared and not at their former
// values; `scaleFactor` is then left as it was. The error set on the stream tells the caller that
// the rest cannot be interpreted.
void LlhAdjustment::Read(tInputStream& stream) {
  translation.Clear();
  rotation.Clear();
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format != 0) {
    stream.SetError(1);
    return;
  }
  translation.Read(stream);
  rotation.Read(stream);
  stream.ReadDouble(scaleFactor);
}

// ---- the site base -----------------------------------------------------------------------------

tSiteRecord::tSiteRecord(const tSiteRecord& other)
    : tKartlibDatabaseRecord(other),
      grid(other.grid),
      hasArea(other.hasArea),
      southLatitude(other.southLatitude),
      northLatitude(other.northLatitude),
      westLongitude(other.westLongitude),
      eastLongitude(other.eastLongitude),
      geoid(other.geoid),
      constantSeparation(other.constantSeparation),
      calibrationPoints_(other.calibrationPoints_) {
  // A copy shares the collection object with its source and does not duplicate the points, so a
  // change made through one record shows in the other. The extra reference balances the Release in
  // the destructor.
  if (calibrationPoints_) calibrationPoints_->AddRef();
}

tSiteRecord::tSiteRecord(const SiteDescription& description)
    : tKartlibDatabaseRecord(description.name, description.exportName, description.isSystem != 0,
                             description.systemId),
      grid(description.grid),
      hasArea(description.hasArea),
      southLatitude(description.southLatitude),
      northLatitude(description.northLatitude),
      westLongitude(description.westLongitude),
      eastLongitude(description.eastLongitude),
      constantSeparation(description.geoid ? 1e308 : description.constantSeparation) {
  // Only the pointer is set here. The index that Write stores has to be filled by
  // StoreReferenceIndexes first. When a geoid is given, the initializer above has already dropped
  // the description's separation in favour of 1e308.
  geoid.record = description.geoid;
}

// Reads the part common to all sites. Format 0 ends after the separation, format 1 goes on with
// the calibration points, and anything higher puts the stream in error. The geoid arrives as an
// index only and stays without a pointer until IdsToReferences runs.
tSiteRecord::tSiteRecord(tInputStream& stream) : tKartlibDatabaseRecord(stream) {
  if (stream.HasError()) return;
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format >= 2) {
    stream.SetError(1);
    return;
  }
  grid.Read(stream);
  stream.ReadLong(hasArea);
  stream.ReadDouble(southLatitude);
  stream.ReadDouble(northLatitude);
  stream.ReadDouble(westLongitude);
  stream.ReadDouble(eastLongitude);
  stream.ReadLong(geoid.index);
  stream.ReadDouble(constantSeparation);
  // An index other than -1 means that a geoid is referenced. It wins over whatever separation the
  // stream holds, which keeps the two from being set together.
  if (geoid.index != -1) constantSeparation = 1e308;
  if (format == 1 && !stream.HasError()) ReadCalibrationPoints(stream);
}

tSiteRecord::~tSiteRecord() {
  if (calibrationPoints_) calibrationPoints_->Release();
}

// Takes a reference of its own; the caller keeps the one it has. The new object gets its AddRef
// before the old one is released, because both may be the same object and releasing first could
// destroy it. Null drops the points.
void tSiteRecord::SetCalibrationPoints(IUnknown* points) {
  if (points) points->AddRef();
  if (calibrationPoints_) calibrationPoints_->Release();
  calibrationPoints_ = points;
}

// Writes format 1, field by field in the order the stream constructor reads. The geoid goes out as
// its index, so a geoid whose index is still -1 would be written as none.
void tSiteRecord::Write(tOutputStream& stream) const {
  tKartlibDatabaseRecord::Write(stream);
  stream.WriteByte(1);
  grid.Write(stream);
  stream.WriteLong(hasArea);
  stream.WriteDouble(southLatitude);
  stream.WriteDouble(northLatitude);
  stream.WriteDouble(westLongitude);
  stream.WriteDouble(eastLongitude);
  stream.WriteLong(geoid.index);
  // The separation is written only when no geoid index is set; otherwise the 1e308 marker takes
  // its place, matching what the reader would make of it. The field is present in both cases, so
  // the layout does not vary.
  stream.WriteDouble(geoid.index == -1 ? constantSeparation : 1e308);
  if (calibrationPoints_)
    WriteCalibrationPoints(stream);
  else
    stream.WriteLong(0);
}

void tSiteRecord::WriteCalibrationPoints(tOutputStream& stream) const {
  // Every point is asked for before the count is written, so the count matches what follows
  // even when the component fails part way.
  std::vector<StoredPoint> points;
  // If the collection cannot be queried or counted, `points` stays empty and a count of 0 is
  // written.
  ComPtr<ICalibrationPoints> collection;
  LONG count = 0;
  if (calibrationPoints_ && SUCCEEDED(QueryInterfaceAs(calibrationPoints_, collection.Put())) &&
      SUCCEEDED(collection->get_Count(&count))) {
    // Stops at the first point that cannot be read and keeps those before it. With five points and
    // a failure at the third, the count written is 2, followed by points 1 and 2. The write itself
    // reports no error for this.
    for (LONG i = 1; i <= count; ++i) {
      StoredPoint point;
      if (FAILED(ReadPoint(collection.Get(), i, point))) break;
      points.push_back(std::move(point));
    }
  }
  stream.WriteLong(static_cast<int32_t>(points.size()));
  for (const StoredPoint& point : points) {
    stream.WriteWString(point.firstName);
    stream.WriteWString(point.secondName);
    // `b` goes before `a`. ReadCalibrationPoints relies on the same order; swapping it in one
    // place only would exchange the two coordinate sets of each point without any error.
    for (double value : point.b) stream.WriteDouble(value);
    for (double value : point.a) stream.WriteDouble(value);
    stream.WriteLong(point.flag ? 1 : 0);
    stream.WriteByte(point.code);
  }
}

// Rebuilds the points as component objects. The collection is borrowed from a newly made
// zone-based site object, whichever kind of site this record is, since that object offers the
// points interface. When it cannot be made, the stream ends in error even for a count of 0.
void tSiteRecord::ReadCalibrationPoints(tInputStream& stream) {
  int32_t count = 0;
  stream.ReadLong(count);
  if (stream.HasError()) return;
  ComPtr<ICalibrationPoints> collection;
  bool failed = FAILED(CreateComponentRecordObject(kZoneBasedSiteProgId, ICalibrationPoints::iid,
                                                   collection.PutVoid())) ||
                !collection;
  if (!failed) SetCalibrationPoints(collection.Get());
  IClassFactory* factory = nullptr;
  // The factory is asked for once and used for all the points, and not at all when there are none.
  // A negative count is treated like 0 by this test and by the loop.
  if (!failed && count > 0) failed = FAILED(GetComponentClassFactory(kPointPairProgId, &factory)) || !factory;
  for (int32_t i = 0; i < count && !stream.HasError(); ++i) {
    StoredPoint point;
    stream.ReadWString(point.firstName);
    stream.ReadWString(point.secondName);
    for (double& value : point.b) stream.ReadDouble(value);
    for (double& value : point.a) stream.ReadDouble(value);
    stream.ReadLong(point.flag);
    stream.ReadByte(point.code);
    if (failed || stream.HasError()) continue;  // read past, so the stream stays in step
    ComPtr<ICalibrationPointPair> pair;
    ComPtr<IPointPairCreation> creation;
    // The chain stops at the first step that fails, and `failed` then keeps later points from
    // being built, although they are still read. SetCoordinates takes `a` before `b`, the reverse
    // of the order in the stream. The pair joins the collection last, so an unfinished pair is not
    // added.
    failed = FAILED(factory->CreateInstance(nullptr, ICalibrationPointPair::iid, pair.PutVoid())) || !pair ||
             FAILED(pair->put_FirstName(ToBstr(point.firstName).Get())) ||
             FAILED(pair->put_SecondName(ToBstr(point.secondName).Get())) ||
             FAILED(pair.As(creation)) ||
             FAILED(creation->SetCoordinates(point.a[0], point.a[1], point.a[2], point.b[0], point.b[1], point.b[2])) ||
             FAILED(pair->put_Flag(point.flag == 1 ? VARIANT_TRUE : VARIANT_FALSE)) ||
             FAILED(pair->put_Code(point.code)) || FAILED(collection->Add(pair.Get()));
  }
  // Points that could not be stored leave the record incomplete: the stream says so.
  if (failed) stream.SetError(1);
}

// Passes this record's points to a component site after emptying what that site held. An object
// without the points interface is reported by the failed query, before anything is removed.
HRESULT tSiteRecord::CopyCalibrationPointsTo(IUnknown* componentSite) const {
  ComPtr<ICalibrationPoints> target;
  HRESULT hr = QueryInterfaceAs(componentSite, target.Put());
  if (FAILED(hr) || FAILED(hr = target->RemoveAll())) return hr;
  return target->TakeOver(calibrationPoints_);
}

// Compares two collections point by point in order, so the same points in another sequence are
// different. Identical pointers, as two copies of one record have, are equal without asking the
// component. A null on one side only, or a failing call, gives false.
bool CalibrationPointsEqual(IUnknown* a, IUnknown* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  ComPtr<ICalibrationPoints> first, second;
  LONG countA = 0, countB = 0;
  if (FAILED(QueryInterfaceAs(a, first.Put())) || FAILED(QueryInterfaceAs(b, second.Put())) ||
      FAILED(first->get_Count(&countA)) || FAILED(second->get_Count(&countB)) || countA != countB)
    return false;
  for (LONG i = 1; i <= countA; ++i) {
    ComPtr<ICalibrationPointPair> pairA, pairB;
    if (FAILED(first->get_Item(i, pairA.Put())) || FAILED(second->get_Item(i, pairB.Put())) || !pairA || !pairB ||
        !SamePoint(pairA.Get(), pairB.Get()))
      return false;
  }
  return true;
}

HRESULT CreateConstantSeparationGeoid(double value, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<IConstantSeparationGeoid> separation;
  HRESULT hr = CreateComponentRecordObject(u"Corvane.CoordinateSystemDatabase.ConstantSeparationGeoidRecord",
                                           IConstantSeparationGeoid::iid, separation.PutVoid());
  if (FAILED(hr)) return hr;
  char text[40];
  // The value doubles as the name. Seventeen decimals in exponent form are enough to give back the
  // same double: 12.5 becomes 1.25000000000000000e+01. The longest result, with a sign and a
  // three-digit exponent, is 25 characters and fits the buffer.
  std::snprintf(text, sizeof text, "%.17e", value);
  if (FAILED(hr = separation->put_Name(ToBstr(tWString(text)).Get())) ||
      FAILED(hr = separation->put_Separation(value)))
    return hr;
  *out = separation.Detach();
  return S_OK;
}

// Takes the base key and puts 7 in the place of its third character, leaving the others alone: a
// base key of ab0xyz would give ab7xyz. An empty base key is returned as it is, so the 7 never
// stands alone.
tString tSiteRecord::GetKey() const {
  tString key = BuildBaseKey();
  if (key.IsEmpty()) return key;
  return key.Mid(0, 2) + tString("7") + key.Mid(3);
}

void tSiteRecord::StoreReferenceIndexes(tKartlibDatabase& database) { database.StoreReferenceIndex(geoid); }
void tSiteRecord::ReferencesToIds() { ReferenceToId(geoid); }
void tSiteRecord::IdsToReferences() { IdToReference(geoid); }
// Adds the records this one points to. Unset references are skipped, so `out` gets no nulls from
// here. The geoid's own references are not followed.
void tSiteRecord::CollectReferencedRecords(tValueDynamicArray& out) const {
  if (geoid.record) out.Add(geoid.record);
}

// Gives access to the reference for a role, or null when a site has none of that role. Derived
// classes answer for their own roles and pass the rest down to here.
RecordReference* tSiteRecord::GetReference(RecordRole role) {
  return role == RecordRole::kGeoid ? &geoid : nullptr;
}

// Goes through SetGeoid and does not write the field directly, so that a separation set earlier is
// dropped together with the change.
bool tSiteRecord::SetReference(RecordRole role, tKartlibDatabaseRecord* record) {
  if (role != RecordRole::kGeoid) return tKartlibDatabaseRecord::SetReference(role, record);
  SetGeoid(record);
  return true;
}

// Setting a geoid removes the separation. Calling this with null therefore leaves the site with
// neither, which the component readers use as a reset.
void tSiteRecord::SetGeoid(tKartlibDatabaseRecord* record) {
  geoid.record = record;
  constantSeparation = 1e308;
}

void tSiteRecord::SetConstantSeparation(double value) {
  constantSeparation = value;
  // Resets the whole reference, index included. Write decides by the index, so an old index left
  // here would make it store 1e308 in place of the new separation.
  geoid = RecordReference{};
}

// Compares what all kinds of site share. `skipGridSettings` leaves out more than its name says:
// the area limits and the calibration points are skipped as well. Geoid and separation are
// compared in either case, and numbers must match exactly.
bool tSiteRecord::IsSiteEquivalent(const tSiteRecord& other, bool skipGridSettings) const {
  if (!skipGridSettings &&
      (!(grid == other.grid) || southLatitude != other.southLatitude || northLatitude != other.northLatitude ||
       westLongitude != other.westLongitude || eastLongitude != other.eastLongitude ||
       !CalibrationPointsEqual(calibrationPoints_, other.calibrationPoints_)))
    return false;
  return tKartlibDatabase::IsSameRecord(GetGeoid(), other.GetGeoid()) &&
         GetConstantSeparation() == other.GetConstantSeparation();
}

// The base creates the object and the steps after it fill it in. When one of those fails, `*out`
// still holds the object, so a caller has to release it on failure too, as ComponentObjectOf does
// by attaching it before testing the result.
HRESULT tSiteRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tKartlibDatabaseRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<ISiteRecord> site;
  // Nothing is called on `site`; the query makes the method fail early when the object is not a
  // site record.
  if (FAILED(hr = QueryInterfaceAs(*out, site.Put()))) return hr;
  if (calibrationPoints_ && FAILED(hr = CopyCalibrationPointsTo(*out))) return hr;
  if (FAILED(hr = WriteGridSettings(*out, grid))) return hr;
  ComPtr<IAreaOfValidity> area;
  if (FAILED(hr = QueryInterfaceAs(*out, area.Put()))) return hr;
  // The limits are passed on even when the record has no area. The flag set afterwards says
  // whether they count, and ReadFromComponent reads them only when it is on.
  if (FAILED(hr = area->put_SouthLatitude(southLatitude)) || FAILED(hr = area->put_NorthLatitude(northLatitude)) ||
      FAILED(hr = area->put_WestLongitude(westLongitude)) || FAILED(hr = area->put_EastLongitude(eastLongitude)))
    return hr;
  return area->put_HasArea(Flag(hasArea));
}

// Fills the shared part from a component record. On failure the fields read so far keep their new
// values, so a record that failed here is a mix and should not be used.
HRESULT tSiteRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tKartlibDatabaseRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<ISiteRecord> site;
  if (FAILED(hr = KindInterface(componentRecord, site))) return hr;
  if (FAILED(hr = ReadGridSettings(componentRecord, grid))) return hr;
  VARIANT_BOOL flag = VARIANT_FALSE;
  ComPtr<IAreaOfValidity> area;
  if (FAILED(hr = QueryInterfaceAs(componentRecord, area.Put()))) return hr;
  if (FAILED(hr = area->get_HasArea(&flag))) return hr;
  hasArea = flag == VARIANT_TRUE ? 1 : 0;
  // Without an area the four limits are left at what they were before.
  if (hasArea &&
      (FAILED(hr = area->get_NorthLatitude(&northLatitude)) || FAILED(hr = area->get_EastLongitude(&eastLongitude)) ||
       FAILED(hr = area->get_SouthLatitude(&southLatitude)) || FAILED(hr = area->get_WestLongitude(&westLongitude))))
    return hr;
  // Old points are dropped before the query, so none survive if it fails. What is stored
  // afterwards is the component object's own interface and not a copy: the record keeps that
  // object alive and sees later changes to its points.
  SetCalibrationPoints(nullptr);
  ComPtr<ICalibrationPoints> points;
  if (FAILED(hr = QueryInterfaceAs(componentRecord, points.Put()))) return hr;
  SetCalibrationPoints(points.Get());
  return hr;
}

// ---- lat/long sites ----------------------------------------------------------------------------

tLatLongSiteRecord::tLatLongSiteRecord(const tLatLongSiteRecord& other)
    : tSiteRecord(other),
      datum(other.datum),
      llhAdjustment_(other.llhAdjustment_ ? std::make_unique<LlhAdjustment>(*other.llhAdjustment_) : nullptr) {}

tLatLongSiteRecord::tLatLongSiteRecord(const SiteDescription& description) : tSiteRecord(description) {
  // As with the geoid, the datum is known by pointer only until the indexes are stored. The
  // adjustment below is copied, so the description remains the owner of its own.
  datum.record = description.datum;
  if (description.llhAdjustment) llhAdjustment_ = std::make_unique<LlhAdjustment>(*description.llhAdjustment);
}

// Reads the datum index and the optional adjustment after the base part. When ReadFormat refuses,
// the datum keeps its default and there is no adjustment.
tLatLongSiteRecord::tLatLongSiteRecord(tInputStream& stream) : tSiteRecord(stream) {
  if (!ReadFormat(stream, 0)) return;
  stream.ReadLong(datum.index);
  int32_t hasLlh = 0;
  stream.ReadLong(hasLlh);
  if (hasLlh && !stream.HasError()) {
    llhAdjustment_ = std::make_unique<LlhAdjustment>();
    llhAdjustment_->Read(stream);
  }
}

// The adjustment is announced by a long, 1 or 0, and takes up space only when there is one. The
// constructor above reads that long to know whether more follows.
void tLatLongSiteRecord::Write(tOutputStream& stream) const {
  tSiteRecord::Write(stream);
  stream.WriteByte(0);
  stream.WriteLong(datum.index);
  stream.WriteLong(llhAdjustment_ ? 1 : 0);
  if (llhAdjustment_) llhAdjustment_->Write(stream);
}

bool tLatLongSiteRecord::IsLatLongEquivalent(const tLatLongSiteRecord& other, bool skipGridSettings) const {
  if (!IsSiteEquivalent(other, skipGridSettings) || !tKartlibDatabase::IsSameRecord(GetDatum(), other.GetDatum()))
    return false;
  // Two absent adjustments are equal, and one absent is a difference even if the other one changes
  // nothing. The values are compared only when both are there.
  if (!llhAdjustment_ || !other.llhAdjustment_) return !llhAdjustment_ && !other.llhAdjustment_;
  return *llhAdjustment_ == *other.llhAdjustment_;
}

bool tLatLongSiteRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const {
  // The exact type is required. A zone-based site is also a lat/long site, and accepting it here
  // would ignore its zone and adjustments. The test also makes the cast below valid.
  if (typeid(other) != typeid(*this)) return false;
  return IsLatLongEquivalent(static_cast<const tLatLongSiteRecord&>(other), skipGridSettings);
}

void tLatLongSiteRecord::StoreReferenceIndexes(tKartlibDatabase& database) {
  database.StoreReferenceIndex(datum);
  database.StoreReferenceIndex(geoid);
}

void tLatLongSiteRecord::ReferencesToIds() {
  ReferenceToId(datum);
  ReferenceToId(geoid);
}

void tLatLongSiteRecord::IdsToReferences() {
  IdToReference(datum);
  IdToReference(geoid);
}

// Lists the datum and then the records the datum itself refers to, so the result covers the whole
// chain. Nothing here filters duplicates.
void tLatLongSiteRecord::CollectReferencedRecords(tValueDynamicArray& out) const {
  if (datum.record) {
    out.Add(datum.record);
    datum.record->CollectReferencedRecords(out);
  }
  if (geoid.record) out.Add(geoid.record);
}

// Adds the datum to the roles known by the base; the geoid is still answered there.
RecordReference* tLatLongSiteRecord::GetReference(RecordRole role) {
  if (role == RecordRole::kDatum) return &datum;
  return tSiteRecord::GetReference(role);
}

bool tLatLongSiteRecord::SetReference(RecordRole role, tKartlibDatabaseRecord* record) {
  if (role != RecordRole::kDatum) return tSiteRecord::SetReference(role, record);
  SetDatum(record);
  return true;
}

// ---- zone-based sites --------------------------------------------------------------------------

tZoneBasedSiteRecord::tZoneBasedSiteRecord(const SiteDescription& description, tKartlibDatabaseRecord* zoneRecord,
                                           int32_t useZoneGeoid_, const tSiteAdjustmentParameters& adjustment_)
    : tLatLongSiteRecord(description), adjustment(adjustment_), useZoneGeoid(useZoneGeoid_) {
  // The zone is set by pointer only, like the datum and geoid in the base constructors.
  zone.record = zoneRecord;
}

// Format 0 ends with the zone index, so the ground values keep their defaults for such data.
// Format 1 carries them, and higher numbers are refused. The reads must stay in the order used by
// Write.
tZoneBasedSiteRecord::tZoneBasedSiteRecord(tInputStream& stream) : tLatLongSiteRecord(stream) {
  if (stream.HasError()) return;
  uint8_t format = 0;
  stream.ReadByte(format);
  if (format >= 2) {
    stream.SetError(1);
    return;
  }
  adjustment.Read(stream);
  stream.ReadLong(useZoneGeoid);
  stream.ReadLong(zone.index);
  if (format == 0) return;
  stream.ReadDouble(groundScaleFactor);
  stream.ReadDouble(falseNorthingOffset);
  stream.ReadDouble(falseEastingOffset);
  stream.ReadLong(hasSiteLocation);
  stream.ReadDouble(siteLatitude);
  stream.ReadDouble(siteLongitude);
  stream.ReadDouble(siteHeight);
  stream.ReadLong(computeScaleFromLocation);
  // The minimum version is not in the stream. It is worked out again from the values just read, so
  // this call has to come after them.
  UpdateMinimumCsibVersion();
}

// Writes format 1 with all ground fields, even when they hold their defaults or no site location
// is set, so that the reader needs no flags to find its way.
void tZoneBasedSiteRecord::Write(tOutputStream& stream) const {
  tLatLongSiteRecord::Write(stream);
  stream.WriteByte(1);
  adjustment.Write(stream);
  stream.WriteLong(useZoneGeoid);
  stream.WriteLong(zone.index);
  stream.WriteDouble(groundScaleFactor);
  stream.WriteDouble(falseNorthingOffset);
  stream.WriteDouble(falseEastingOffset);
  stream.WriteLong(hasSiteLocation);
  stream.WriteDouble(siteLatitude);
  stream.WriteDouble(siteLongitude);
  stream.WriteDouble(siteHeight);
  stream.WriteLong(computeScaleFromLocation);
}

// Zones match when they are the same stored record. `useZoneGeoid` is compared too, so a site that
// follows its zone differs from one that names the same geoid itself. The location values count
// even when `hasSiteLocation` is off on both sides.
bool tZoneBasedSiteRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& site = static_cast<const tZoneBasedSiteRecord&>(other);
  return IsLatLongEquivalent(site, skipGridSettings) && tKartlibDatabase::IsSameRecord(zone.record, site.zone.record) &&
         useZoneGeoid == site.useZoneGeoid && adjustment == site.adjustment &&
         hasSiteLocation == site.hasSiteLocation && groundScaleFactor == site.groundScaleFactor &&
         siteLatitude == site.siteLatitude && siteLongitude == site.siteLongitude && siteHeight == site.siteHeight &&
         falseNorthingOffset == site.falseNorthingOffset && falseEastingOffset == site.falseEastingOffset &&
         computeScaleFromLocation == site.computeScaleFromLocation;
}

void tZoneBasedSiteRecord::StoreReferenceIndexes(tKartlibDatabase& database) {
  database.StoreReferenceIndex(zone);
  database.StoreReferenceIndex(datum);
  database.StoreReferenceIndex(geoid);
}

void tZoneBasedSiteRecord::ReferencesToIds() {
  ReferenceToId(zone);
  ReferenceToId(datum);
  ReferenceToId(geoid);
}

void tZoneBasedSiteRecord::IdsToReferences() {
  IdToReference(zone);
  IdToReference(datum);
  IdToReference(geoid);
}

// Goes through the zone first, with everything the zone refers to, then the site's own datum and
// geoid. A datum or geoid taken from the zone is not held in the site's fields and comes in only
// by way of the zone. A record reached along two paths is added twice from here.
void tZoneBasedSiteRecord::CollectReferencedRecords(tValueDynamicArray& out) const {
  if (zone.record) {
    out.Add(zone.record);
    zone.record->CollectReferencedRecords(out);
  }
  if (datum.record) {
    out.Add(datum.record);
    datum.record->CollectReferencedRecords(out);
  }
  if (geoid.record) out.Add(geoid.record);
}

// A site without a zone is supported at no version. Otherwise the record itself, its zone, and the
// datum and geoid in effect must all be supported; the last two are tested only if present. One
// newer geoid is thus enough to rule the site out.
bool tZoneBasedSiteRecord::IsSupportedAtVersion(double version) const {
  if (!zone.record || !tKartlibDatabaseRecord::IsSupportedAtVersion(version) ||
      !zone.record->IsSupportedAtVersion(version))
    return false;
  const tKartlibDatabaseRecord* effectiveDatum = GetDatum();
  const tKartlibDatabaseRecord* effectiveGeoid = GetGeoid();
  return (!effectiveDatum || effectiveDatum->IsSupportedAtVersion(version)) &&
         (!effectiveGeoid || effectiveGeoid->IsSupportedAtVersion(version));
}

// Passing `data()` works because the view covers a whole string literal, which ends with a null
// character. A view of part of a string would not do here.
tWString tZoneBasedSiteRecord::GetProgID() const { return tWString(kZoneBasedSiteProgId.data()); }

RecordReference* tZoneBasedSiteRecord::GetReference(RecordRole role) {
  if (role == RecordRole::kZone) return &zone;
  return tLatLongSiteRecord::GetReference(role);
}

// With the flag on, the site's own reference is ignored and the zone's geoid is returned, or null
// when there is no zone. With it off, the zone's geoid plays no part, even if the site has none of
// its own.
tKartlibDatabaseRecord* tZoneBasedSiteRecord::GetGeoid() const {
  if (!useZoneGeoid) return geoid.record;
  return zone.record ? zone.record->Referenced(RecordRole::kGeoid) : nullptr;
}

// Follows the same flag as GetGeoid, so both describe the same source. The zone is held as a
// general record, hence the cast to reach its separation; no zone, or a record of another type,
// gives 1e308.
double tZoneBasedSiteRecord::GetConstantSeparation() const {
  if (!useZoneGeoid) return constantSeparation;
  const auto* zoneRecord = dynamic_cast<const tZoneRecord*>(zone.record);
  return zoneRecord ? zoneRecord->constantSeparation : 1e308;
}

void tZoneBasedSiteRecord::SetGeoid(tKartlibDatabaseRecord* record) {
  tSiteRecord::SetGeoid(record);
  // Without this, GetGeoid would go on returning the zone's geoid and the one just set would have
  // no effect. Code that wants to follow the zone has to turn the flag on after this call, not
  // before.
  useZoneGeoid = 0;
}

void tZoneBasedSiteRecord::SetConstantSeparation(double value) {
  tSiteRecord::SetConstantSeparation(value);
  useZoneGeoid = 0;
}

// The site's own datum overrides the zone's. An empty field therefore means the zone's datum
// applies, not that there is none.
tKartlibDatabaseRecord* tZoneBasedSiteRecord::GetDatum() const {
  if (datum.record) return datum.record;
  return zone.record ? zone.record->Referenced(RecordRole::kDatum) : nullptr;
}

// Tells by the indexes whether the references are stored, so it is meaningful only once
// StoreReferenceIndexes has run. The zone must have an index. The datum needs one or must be
// available from the zone. A geoid may be missing, but if one is set it needs an index too.
bool tZoneBasedSiteRecord::HasRequiredReferences() const {
  if (zone.index == -1) return false;
  if (datum.index == -1 && !(zone.record && zone.record->Referenced(RecordRole::kDatum))) return false;
  return !geoid.record || geoid.index != -1;
}

// Turning the flag on without a zone is ignored silently. Turning it on also clears the site's own
// geoid and separation, so turning it off again does not bring them back: the site then has
// neither until one is set.
void tZoneBasedSiteRecord::SetUseZoneGeoid(int32_t flag) {
  if (flag && !zone.record) return;
  useZoneGeoid = flag;
  if (flag) {
    geoid.record = nullptr;
    constantSeparation = 1e308;
  }
}

// Any ground setting asks for 1.4, otherwise an LLH adjustment asks for 1.1, and a site with
// neither gets 1.0. A ground scale of 1.0002 gives 1.4 whether or not there is an LLH adjustment.
// It has to be called again after these values change, as nothing here does so by itself.
void tZoneBasedSiteRecord::UpdateMinimumCsibVersion() {
  if (groundScaleFactor != 1.0 || hasSiteLocation || falseNorthingOffset != 0.0 || falseEastingOffset != 0.0)
    minimumCsibVersion = 1.4;
  else
    minimumCsibVersion = GetLlhAdjustment() ? 1.1 : 1.0;
}

// Builds on the shared site part, then passes on the adjustments, the ground setup, the zone, the
// datum and the geoid. The first failing call ends it, with the partly filled object left in
// `*out`.
HRESULT tZoneBasedSiteRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tSiteRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IGroundSetup> site;
  if (FAILED(hr = QueryInterfaceAs(*out, site.Put()))) return hr;
  const tSiteAdjustmentParameters& a = adjustment;
  // With no adjustment only the flag is sent, and the reader then leaves its values alone. In the
  // other branch the last call leaves its result in `hr`, which is tested just below; the vertical
  // part works the same way.
  if (a.HasNoHorizontalAdjustment()) {
    hr = site->put_HorizontalInForce(VARIANT_FALSE);
  } else if (FAILED(hr = site->put_HorizontalInForce(VARIANT_TRUE)) ||
             FAILED(hr = site->put_HorizontalOriginNorth(a.GetHorizontalOriginNorth())) ||
             FAILED(hr = site->put_HorizontalOriginEast(a.GetHorizontalOriginEast())) ||
             FAILED(hr = site->put_TranslationNorth(a.GetTranslationNorth())) ||
             FAILED(hr = site->put_TranslationEast(a.GetTranslationEast())) ||
             FAILED(hr = site->put_Rotation(a.GetRotation()))) {
    return hr;
  } else {
    hr = site->put_Scale(a.GetScaleFactor());
  }
  if (FAILED(hr)) return hr;
  if (a.HasNoVerticalAdjustment()) {
    hr = site->put_VerticalInForce(VARIANT_FALSE);
  } else if (FAILED(hr = site->put_VerticalInForce(VARIANT_TRUE)) ||
             FAILED(hr = site->put_VerticalOriginNorth(a.GetVerticalOriginNorth())) ||
             FAILED(hr = site->put_VerticalOriginEast(a.GetVerticalOriginEast())) ||
             FAILED(hr = site->put_VerticalConstant(a.GetConstantAdjustment())) ||
             FAILED(hr = site->put_SlopeNorth(a.GetSlopeNorth()))) {
    return hr;
  } else {
    hr = site->put_SlopeEast(a.GetSlopeEast());
  }
  if (FAILED(hr)) return hr;
  if (const LlhAdjustment* llh = GetLlhAdjustment()) {
    if (FAILED(hr = site->put_LlhInForce(VARIANT_TRUE)) ||
        FAILED(hr = site->put_LlhTranslationX(llh->translation.x)) ||
        FAILED(hr = site->put_LlhTranslationY(llh->translation.y)) ||
        FAILED(hr = site->put_LlhTranslationZ(llh->translation.z)) ||
        FAILED(hr = site->put_LlhRotationX(llh->rotation.x)) || FAILED(hr = site->put_LlhRotationY(llh->rotation.y)) ||
        FAILED(hr = site->put_LlhRotationZ(llh->rotation.z)) || FAILED(hr = site->put_LlhScale(llh->scaleFactor)))
      return hr;
  } else if (FAILED(hr = site->put_LlhInForce(VARIANT_FALSE))) {
    return hr;
  }
  if (FAILED(hr = site->put_GroundScale(groundScaleFactor)) ||
      FAILED(hr = site->put_GroundNorthOffset(falseNorthingOffset)) ||
      FAILED(hr = site->put_GroundEastOffset(falseEastingOffset)) ||
      FAILED(hr = site->put_GroundOriginSet(Flag(hasSiteLocation))))
    return hr;
  // Latitude, longitude, height and the scale flag are sent only with a location set, the same
  // condition under which ReadGroundFromComponent asks for them.
  if (hasSiteLocation &&
      (FAILED(hr = site->put_GroundLatitude(siteLatitude)) || FAILED(hr = site->put_GroundLongitude(siteLongitude)) ||
       FAILED(hr = site->put_GroundHeight(siteHeight)) ||
       FAILED(hr = site->put_GroundFlag(Flag(computeScaleFromLocation)))))
    return hr;
  if (zone.record) {
    ComPtr<IZoneRecord> zoneObject;
    if (FAILED(hr = ComponentObjectOf(zone.record, zoneObject)) || FAILED(hr = site->put_Zone(zoneObject.Get())))
      return hr;
  }
  // Only the site's own datum is sent. When it comes from the zone nothing is set here, and the
  // zone's object carries it.
  if (datum.record) {
    ComPtr<IDatumRecord> datumObject;
    if (FAILED(hr = ComponentObjectOf(datum.record, datumObject)) || FAILED(hr = site->put_Datum(datumObject.Get())))
      return hr;
  }
  // The geoid has four cases: follow the zone, a geoid record, a constant separation, or none. The
  // follow flag is set explicitly in each, and an explicit null is sent where the site has no
  // geoid object of its own.
  if (useZoneGeoid) {
    if (FAILED(hr = site->put_Geoid(nullptr))) return hr;
    return site->put_GeoidFollowsZone(VARIANT_TRUE);
  }
  if (FAILED(hr = site->put_GeoidFollowsZone(VARIANT_FALSE))) return hr;
  if (geoid.record) {
    ComPtr<IGeoidRecord> geoidObject;
    if (FAILED(hr = ComponentObjectOf(geoid.record, geoidObject))) return hr;
    return site->put_Geoid(geoidObject.Get());
  }
  if (constantSeparation != 1e308) {
    IUnknown* made = nullptr;
    hr = CreateConstantSeparationGeoid(constantSeparation, &made);
    // Attached before `hr` is tested, so the object is released on either path. The component gets
    // the separation in the same place as a real geoid.
    ComPtr<IUnknown> separation = ComPtr<IUnknown>::Attach(made);
    return FAILED(hr) ? hr : site->put_Geoid(separation.Get());
  }
  return site->put_Geoid(nullptr);
}

// The zone has to be read first, because the geoid step follows the zone only when `zone.record`
// is set. The version is worked out last, from the ground values and the LLH adjustment together.
HRESULT tZoneBasedSiteRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tSiteRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<IGroundSetup> site;
  if (FAILED(hr = QueryInterfaceAs(componentRecord, site.Put()))) return hr;
  if (FAILED(hr = ReadZoneFromComponent(site.Get(), database)) ||
      FAILED(hr = ReadDatumFromComponent(site.Get(), database)) ||
      FAILED(hr = ReadGeoidFromComponent(site.Get(), database)) ||
      FAILED(hr = ReadLlhAdjustmentFromComponent(site.Get(), database)) ||
      FAILED(hr = ReadHorizontalAdjustmentFromComponent(site.Get(), database)) ||
      FAILED(hr = ReadVerticalAdjustmentFromComponent(site.Get(), database)) ||
      FAILED(hr = ReadGroundFromComponent(site.Get(), database)))
    return hr;
  UpdateMinimumCsibVersion();
  return hr;
}

// Like the other helpers below, it casts `object` straight to IGroundSetup without a query, so it
// must be given that interface pointer and not just any IUnknown of the object.
HRESULT tZoneBasedSiteRecord::ReadZoneFromComponent(IUnknown* object, tKartlibDatabase* database) {
  auto* site = static_cast<IGroundSetup*>(object);
  ComPtr<IUnknown> zoneObject;
  HRESULT hr = site->get_Zone(zoneObject.Put());
  // A site object without a zone is no failure: the zone already in the record stays and the call
  // succeeds.
  if (FAILED(hr) || !zoneObject) return hr;
  ComPtr<IZoneRecord> componentZone;
  if (FAILED(hr = QueryInterfaceAs(zoneObject.Get(), componentZone.Put()))) return hr;
  ComPtr<IUnknown> groupObject;
  if (FAILED(hr = componentZone->get_ZoneGroup(groupObject.Put()))) return hr;
  tKartlibDatabaseRecord* group = Lookup(database, groupObject.Get(), RecordFamily::kZoneGroup);
  tKartlibDatabaseRecord* found = Lookup(database, zoneObject.Get(), RecordFamily::kZone);
  if (found) {
    // This changes the zone record in the database, which other sites may share, and not just this
    // site. The group becomes the one the component names, or null when that is not found. An
    // unknown zone leaves `zone.record` as it was.
    found->SetReference(RecordRole::kZoneGroup, group);
    zone.record = found;
  }
  return S_OK;
}

HRESULT tZoneBasedSiteRecord::ReadDatumFromComponent(IUnknown* object, tKartlibDatabase* database) {
  auto* site = static_cast<IGroundSetup*>(object);
  ComPtr<IUnknown> siteDatum;
  HRESULT hr = site->get_Datum(siteDatum.Put());
  if (FAILED(hr)) return hr;
  // A success code other than S_OK, such as S_FALSE, also means that the site has no datum of its
  // own.
  if (hr != S_OK || !siteDatum) {
    datum.record = nullptr;
    return S_OK;
  }
  ComPtr<IUnknown> zoneObject;
  ComPtr<IUnknown> zoneDatum;
  ComPtr<IZoneRecord> componentZone;
  // Failures here are ignored on purpose of the comparison below: `zoneDatum` then stays null and
  // the site's datum is looked up as its own.
  if (SUCCEEDED(site->get_Zone(zoneObject.Put())) && zoneObject &&
      SUCCEEDED(QueryInterfaceAs(zoneObject.Get(), componentZone.Put())))
    componentZone->get_Datum(zoneDatum.Put());
  // The datum is stored in the site only when it differs from the zone's. For the same datum the
  // field stays null, and GetDatum falls back to the zone.
  if (!zoneDatum || !SameComponentRecord(zoneDatum.Get(), siteDatum.Get()))
    datum.record = Lookup(database, siteDatum.Get(), RecordFamily::kDatum);
  else
    datum.record = nullptr;
  return S_OK;
}

// Sorts the component's answer into the four cases that CreateComponentRecord writes. A site with
// a separation of 12.5 that does not follow its zone ends with `constantSeparation` 12.5, no geoid
// record and the flag off.
HRESULT tZoneBasedSiteRecord::ReadGeoidFromComponent(IUnknown* object, tKartlibDatabase* database) {
  auto* site = static_cast<IGroundSetup*>(object);
  ComPtr<IUnknown> siteGeoid;
  HRESULT hr = site->get_Geoid(siteGeoid.Put());
  if (FAILED(hr)) return hr;
  VARIANT_BOOL follows = VARIANT_FALSE;
  if (FAILED(hr = site->get_GeoidFollowsZone(&follows))) return hr;
  ComPtr<IUnknown> zoneObject;
  ComPtr<IUnknown> zoneGeoid;
  ComPtr<IZoneRecord> componentZone;
  if (SUCCEEDED(site->get_Zone(zoneObject.Put())) && zoneObject &&
      SUCCEEDED(QueryInterfaceAs(zoneObject.Get(), componentZone.Put())))
    componentZone->get_Geoid(zoneGeoid.Put());
  // Also true when neither side has a geoid; the site is then treated as following its zone.
  const bool same = (!siteGeoid && !zoneGeoid) ||
                    (siteGeoid && zoneGeoid && SameComponentRecord(siteGeoid.Get(), zoneGeoid.Get()));
  if (!siteGeoid || same) {
    SetGeoid(nullptr);
  } else {
    ComPtr<IConstantSeparationGeoid> separation;
    if (SUCCEEDED(QueryInterfaceAs(siteGeoid.Get(), separation.Put()))) {
      // The reset must come before the value is stored, since SetGeoid puts the separation back to
      // 1e308.
      SetGeoid(nullptr);
      double value = 1e308;
      if (FAILED(hr = separation->get_Separation(&value))) return hr;
      constantSeparation = value;
    } else {
      SetGeoid(Lookup(database, siteGeoid.Get(), RecordFamily::kGeoid));
    }
  }
  // SetGeoid has turned the flag off in the branches above, so it is turned on again here, after
  // them. The site's own geoid and separation are cleared because the zone now supplies them.
  // Without a zone record the result of the branches stands.
  if ((follows == VARIANT_TRUE || same) && zone.record) {
    useZoneGeoid = 1;
    geoid.record = nullptr;
    constantSeparation = 1e308;
  }
  return S_OK;
}

HRESULT tZoneBasedSiteRecord::ReadLlhAdjustmentFromComponent(IUnknown* object, tKartlibDatabase*) {
  auto* site = static_cast<IGroundSetup*>(object);
  VARIANT_BOOL inForce = VARIANT_FALSE;
  HRESULT hr = site->get_LlhInForce(&inForce);
  if (FAILED(hr) || inForce != VARIANT_TRUE) return hr;
  // The values are collected in a separate object that is handed over only when all seven have
  // been read, so the record never holds a half-filled adjustment.
  auto llh = std::make_unique<LlhAdjustment>();
  if (FAILED(hr = site->get_LlhTranslationX(&llh->translation.x)) ||
      FAILED(hr = site->get_LlhTranslationY(&llh->translation.y)) ||
      FAILED(hr = site->get_LlhTranslationZ(&llh->translation.z)) ||
      FAILED(hr = site->get_LlhRotationX(&llh->rotation.x)) || FAILED(hr = site->get_LlhRotationY(&llh->rotation.y)) ||
      FAILED(hr = site->get_LlhRotationZ(&llh->rotation.z)) || FAILED(hr = site->get_LlhScale(&llh->scaleFactor)))
    return hr;
  SetLlhAdjustment(std::move(llh));
  // A provisional value: ReadFromComponent recomputes it at the end and may raise it to 1.4.
  minimumCsibVersion = 1.1;
  return hr;
}

HRESULT tZoneBasedSiteRecord::ReadHorizontalAdjustmentFromComponent(IUnknown* object, tKartlibDatabase*) {
  auto* site = static_cast<IGroundSetup*>(object);
  VARIANT_BOOL inForce = VARIANT_FALSE;
  HRESULT hr = site->get_HorizontalInForce(&inForce);
  // When the adjustment is not in force the method returns before touching `adjustment`. Otherwise
  // each value is stored as soon as it is read, so a failure part way leaves the earlier ones
  // changed.
  if (FAILED(hr) || inForce != VARIANT_TRUE) return hr;
  double value = 0;
  if (FAILED(hr = site->get_HorizontalOriginNorth(&value))) return hr;
  adjustment.SetHorizontalOriginNorth(value);
  if (FAILED(hr = site->get_HorizontalOriginEast(&value))) return hr;
  adjustment.SetHorizontalOriginEast(value);
  if (FAILED(hr = site->get_TranslationNorth(&value))) return hr;
  adjustment.SetTranslationNorth(value);
  if (FAILED(hr = site->get_TranslationEast(&value))) return hr;
  adjustment.SetTranslationEast(value);
  if (FAILED(hr = site->get_Rotation(&value))) return hr;
  adjustment.SetRotation(value);
  if (FAILED(hr = site->get_Scale(&value))) return hr;
  adjustment.SetScaleFactor(value);
  return hr;
}

HRESULT tZoneBasedSiteRecord::ReadVerticalAdjustmentFromComponent(IUnknown* object, tKartlibDatabase*) {
  auto* site = static_cast<IGroundSetup*>(object);
  VARIANT_BOOL inForce = VARIANT_FALSE;
  HRESULT hr = site->get_VerticalInForce(&inForce);
  // The same scheme as for the horizontal part: not in force leaves the vertical values alone, and
  // a failure keeps those already stored.
  if (FAILED(hr) || inForce != VARIANT_TRUE) return hr;
  double value = 0;
  if (FAILED(hr = site->get_VerticalOriginNorth(&value))) return hr;
  adjustment.SetVerticalOriginNorth(value);
  if (FAILED(hr = site->get_VerticalOriginEast(&value))) return hr;
  adjustment.SetVerticalOriginEast(value);
  if (FAILED(hr = site->get_VerticalConstant(&value))) return hr;
  adjustment.SetConstantAdjustment(value);
  if (FAILED(hr = site->get_SlopeNorth(&value))) return hr;
  adjustment.SetSlopeNorth(value);
  if (FAILED(hr = site->get_SlopeEast(&value))) return hr;
  adjustment.SetSlopeEast(value);
  return hr;
}

// Scale and offsets are read in all cases, while the location and its flag are read only when the
// component says an origin is set. `flag` serves both questions, so `hasSiteLocation` is taken
// from it before it is used again.
HRESULT tZoneBasedSiteRecord::ReadGroundFromComponent(IUnknown* object, tKartlibDatabase*) {
  auto* site = static_cast<IGroundSetup*>(object);
  VARIANT_BOOL flag = VARIANT_FALSE;
  HRESULT hr;
  if (FAILED(hr = site->get_GroundScale(&groundScaleFactor)) ||
      FAILED(hr = site->get_GroundNorthOffset(&falseNorthingOffset)) ||
      FAILED(hr = site->get_GroundEastOffset(&falseEastingOffset)) || FAILED(hr = site->get_GroundOriginSet(&flag)))
    return hr;
  hasSiteLocation = flag == VARIANT_TRUE ? 1 : 0;
  if (!hasSiteLocation) return hr;
  if (FAILED(hr = site->get_GroundLatitude(&siteLatitude)) || FAILED(hr = site->get_GroundLongitude(&siteLongitude)) ||
      FAILED(hr = site->get_GroundHeight(&siteHeight)) || FAILED(hr = site->get_GroundFlag(&flag)))
    return hr;
  computeScaleFromLocation = flag == VARIANT_TRUE ? 1 : 0;
  return hr;
}

// ---- plane and transverse Mercator sites -------------------------------------------------------

void tPlaneSiteRecord::Write(tOutputStream& stream) const {
  tSiteRecord::Write(stream);
  stream.WriteByte(0);
  // The order of this list is the order in the stream, so rearranging it changes the stored layout
  // although the code would still compile.
  for (double value : {centralLatitude, centralLongitude, heightAboveEllipsoid, heightAboveGeoid, rotation,
                       falseNorthing, falseEasting, scaleFactor})
    stream.WriteDouble(value);
}

bool tPlaneSiteRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const {
  // Checked before the cast, and exact, so a plane site never equals a site of another kind with
  // the same numbers.
  if (typeid(other) != typeid(*this)) return false;
  const auto& site = static_cast<const tPlaneSiteRecord&>(other);
  return IsSiteEquivalent(site, skipGridSettings) && centralLatitude == site.centralLatitude &&
         centralLongitude == site.centralLongitude && heightAboveEllipsoid == site.heightAboveEllipsoid &&
         heightAboveGeoid == site.heightAboveGeoid && rotation == site.rotation &&
         falseNorthing == site.falseNorthing && falseEasting == site.falseEasting && scaleFactor == site.scaleFactor;
}

void tTMSiteRecord::Write(tOutputStream& stream) const {
  tSiteRecord::Write(stream);
  stream.WriteByte(0);
  // Five values, in stream order. There are no heights and no rotation here, unlike the plane
  // site.
  for (double value : {centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor})
    stream.WriteDouble(value);
}

bool tTMSiteRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings, bool) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& site = static_cast<const tTMSiteRecord&>(other);
  return IsSiteEquivalent(site, skipGridSettings) && centralLatitude == site.centralLatitude &&
         centralLongitude == site.centralLongitude && falseNorthing == site.falseNorthing &&
         falseEasting == site.falseEasting && scaleFactor == site.scaleFactor;
}

// ---- direct-calibration sites ------------------------------------------------------------------

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord() { minimumCsibVersion = 1.1; }

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord(const SiteDescription& description,
                                                           const tSiteTransformationParameters& transformation_)
    : tSiteRecord(description), transformation(transformation_) {
  // Fixed at 1.1 whatever the values are, where a zone-based site works its version out from its
  // contents.
  minimumCsibVersion = 1.1;
}

tDirectSiteCalibrationRecord::tDirectSiteCalibrationRecord(tInputStream& stream) : tSiteRecord(stream) {
  // Set before the format is tested, so the record has its version even when reading stops there.
  minimumCsibVersion = 1.1;
  if (!ReadFormat(stream, 0)) return;
  transformation.Read(stream);
}

void tDirectSiteCalibrationRecord::Write(tOutputStream& stream) const {
  tSiteRecord::Write(stream);
  stream.WriteByte(0);
  transformation.Write(stream);
}

bool tDirectSiteCalibrationRecord::IsEquivalent(const tKartlibDatabaseRecord& other, bool skipGridSettings,
                                                bool) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& site = static_cast<const tDirectSiteCalibrationRecord&>(other);
  // The transformation counts even with `skipGridSettings`, which affects only the shared
  // comparison.
  return IsSiteEquivalent(site, skipGridSettings) && transformation == site.transformation;
}

tWString tDirectSiteCalibrationRecord::GetProgID() const {
  return tWString(u"Corvane.CoordinateSystemDatabase.DirectCalibratedSiteRecord");
}

// Differs from the zone-based site in its geoid handling: there is no zone to follow, and with
// neither geoid nor separation put_Geoid is not called at all, leaving the new object as it was
// created.
HRESULT tDirectSiteCalibrationRecord::CreateComponentRecord(IUnknown** out) const {
  HRESULT hr = tSiteRecord::CreateComponentRecord(out);
  if (FAILED(hr)) return hr;
  ComPtr<IDirectCalibratedSiteRecord> site;
  if (FAILED(hr = QueryInterfaceAs(*out, site.Put()))) return hr;
  if (geoid.record) {
    ComPtr<IGeoidRecord> geoidObject;
    if (FAILED(hr = ComponentObjectOf(geoid.record, geoidObject)) || FAILED(hr = site->put_Geoid(geoidObject.Get())))
      return hr;
  } else if (constantSeparation != 1e308) {
    IUnknown* made = nullptr;
    hr = CreateConstantSeparationGeoid(constantSeparation, &made);
    ComPtr<IUnknown> separation = ComPtr<IUnknown>::Attach(made);
    if (FAILED(hr) || FAILED(hr = site->put_Geoid(separation.Get()))) return hr;
  }
  tPoint3D origin;
  transformation.GetOrigin(origin);
  const tSiteTransformationParameters& t = transformation;
  if (FAILED(hr = site->put_OriginX(origin.x)) || FAILED(hr = site->put_OriginY(origin.y)) ||
      FAILED(hr = site->put_OriginZ(origin.z)) || FAILED(hr = site->put_TranslationX(t.GetTranslationX())) ||
      FAILED(hr = site->put_TranslationY(t.GetTranslationY())) ||
      FAILED(hr = site->put_TranslationZ(t.GetTranslationZ())) || FAILED(hr = site->put_RotationX(t.GetRotationX())) ||
      FAILED(hr = site->put_RotationY(t.GetRotationY())) || FAILED(hr = site->put_RotationZ(t.GetRotationZ())))
    return hr;
  return site->put_Scale(t.GetScaleFactor());
}

HRESULT tDirectSiteCalibrationRecord::ReadFromComponent(IUnknown* componentRecord, tKartlibDatabase* database) {
  HRESULT hr = tSiteRecord::ReadFromComponent(componentRecord, database);
  if (FAILED(hr)) return hr;
  ComPtr<IDirectCalibratedSiteRecord> site;
  if (FAILED(hr = KindInterface(componentRecord, site))) return hr;
  ComPtr<IUnknown> geoidObject;
  if (FAILED(hr = site->get_Geoid(geoidObject.Put()))) return hr;
  // Without a geoid from the component, the record's geoid and separation keep the values they
  // had.
  if (hr == S_OK && geoidObject) {
    ComPtr<IConstantSeparationGeoid> separation;
    if (SUCCEEDED(QueryInterfaceAs(geoidObject.Get(), separation.Put()))) {
      // Cleared first for the same reason as in the zone-based reader: done afterwards, it would
      // overwrite the separation just read. A geoid that is not a separation is looked up in the
      // database and becomes null when not found.
      SetGeoid(nullptr);
      if (FAILED(hr = separation->get_Separation(&constantSeparation))) return hr;
    } else {
      constantSeparation = 1e308;
      SetGeoid(Lookup(database, geoidObject.Get(), RecordFamily::kGeoid));
    }
  }
  tPoint3D origin;
  origin.SetNull();
  if (FAILED(hr = site->get_OriginX(&origin.x)) || FAILED(hr = site->get_OriginY(&origin.y)) ||
      FAILED(hr = site->get_OriginZ(&origin.z)))
    return hr;
  transformation.SetOrigin(origin);
  // One variable carries each value from getter to setter. A failure returns at once, so the
  // transformation can be left with a new origin and old rotations.
  double value = 0;
  if (FAILED(hr = site->get_TranslationX(&value))) return hr;
  transformation.SetTranslationX(value);
  if (FAILED(hr = site->get_TranslationY(&value))) return hr;
  transformation.SetTranslationY(value);
  if (FAILED(hr = site->get_TranslationZ(&value))) return hr;
  transformation.SetTranslationZ(value);
  if (FAILED(hr = site->get_RotationX(&value))) return hr;
  transformation.SetRotationX(value);
  if (FAILED(hr = site->get_RotationY(&value))) return hr;
  transformation.SetRotationY(value);
  if (FAILED(hr = site->get_RotationZ(&value))) return hr;
  transformation.SetRotationZ(value);
  if (FAILED(hr = site->get_Scale(&value))) return hr;
  transformation.SetScaleFactor(value);
  return hr;
}

// ---- checks ------------------------------------------------------------------------------------

RangeCheck CheckLlhAdjustmentRanges(const LlhAdjustment& a) {
  RangeCheck check;
  const double translations[] = {a.translation.x, a.translation.y, a.translation.z};
  const double rotations[] = {a.rotation.x, a.rotation.y, a.rotation.z};
  CheckValuesInRange(translations, 3, 0, -5000.0, 5000.0, check);
  CheckValuesInRange(rotations, 3, 3, -kTwoPi, kTwoPi, check);
  CheckValuesInRange(&a.scaleFactor, 1, 6, 0.75, 1.25, check);
  return check;
}

RangeCheck CheckOriginRanges(const tPoint3D& origin) {
  RangeCheck check;
  const double values[] = {origin.x, origin.y, origin.z};
  CheckValuesInRange(values, 3, 0, -6500000.0, 6500000.0, check);
  return check;
}

RangeCheck CheckSiteTransformationRanges(const tSiteTransformationParameters& t) {
  RangeCheck check;
  // X and Y share wide limits while Z has its own of 1000 either way, so a Z of 1500 is outside
  // although the same X is not. The numbering is again 0 to 6.
  const double horizontal[] = {t.GetTranslationX(), t.GetTranslationY()};
  const double translationZ = t.GetTranslationZ();
  const double rotations[] = {t.GetRotationX(), t.GetRotationY(), t.GetRotationZ()};
  const double scale = t.GetScaleFactor();
  CheckValuesInRange(horizontal, 2, 0, -20000000.0, 20000000.0, check);
  CheckValuesInRange(&translationZ, 1, 2, -1000.0, 1000.0, check);
  CheckValuesInRange(rotations, 3, 3, -kTwoPi, kTwoPi, check);
  CheckValuesInRange(&scale, 1, 6, 0.75, 1.25, check);
  return check;
}

RangeCheck CheckHorizontalAdjustmentRanges(const tSiteAdjustmentParameters& a) {
  RangeCheck check;
  const double values[] = {a.GetHorizontalOriginNorth(), a.GetHorizontalOriginEast(), a.GetRotation(),
                           a.GetTranslationNorth(),      a.GetTranslationEast(),      a.GetScaleFactor()};
  // Checked one at a time because neighbours have different limits: north values go to 20 million
  // and east values to 30 million either way. An origin of 25 million is thus accepted as east but
  // not as north.
  CheckValuesInRange(&values[0], 1, 0, -20000000.0, 20000000.0, check);
  CheckValuesInRange(&values[1], 1, 1, -30000000.0, 30000000.0, check);
  CheckValuesInRange(&values[2], 1, 2, -kTwoPi, kTwoPi, check);
  CheckValuesInRange(&values[3], 1, 3, -20000000.0, 20000000.0, check);
  CheckValuesInRange(&values[4], 1, 4, -30000000.0, 30000000.0, check);
  CheckValuesInRange(&values[5], 1, 5, 0.75, 1.25, check);
  return check;
}

RangeCheck CheckVerticalAdjustmentRanges(const tSiteAdjustmentParameters& a) {
  RangeCheck check;
  const double values[] = {a.GetVerticalOriginNorth(), a.GetVerticalOriginEast(), a.GetConstantAdjustment(),
                           a.GetSlopeNorth(), a.GetSlopeEast()};
  CheckValuesInRange(&values[0], 1, 0, -20000000.0, 20000000.0, check);
  CheckValuesInRange(&values[1], 1, 1, -30000000.0, 30000000.0, check);
  CheckValuesInRange(&values[2], 1, 2, -10000.0, 10000.0, check);
  // The two slopes share one range, so a single call covers numbers 3 and 4. A limit of 0.5 means
  // a height change of at most half the horizontal distance along each axis.
  CheckValuesInRange(&values[3], 2, 3, -0.5, 0.5, check);
  return check;
}

// Uses the same scale limits as the adjustments, 0.75 to 1.25, and the same north and east limits
// as the horizontal check.
RangeCheck CheckGroundRanges(double scaleFactor, double falseNorthingOffset, double falseEastingOffset) {
  RangeCheck check;
  CheckValuesInRange(&scaleFactor, 1, 0, 0.75, 1.25, check);
  CheckValuesInRange(&falseNorthingOffset, 1, 1, -20000000.0, 20000000.0, check);
  CheckValuesInRange(&falseEastingOffset, 1, 2, -30000000.0, 30000000.0, check);
  return check;
}

// Angles are in radians, so a latitude of 45 must arrive as about 0.785; passed in degrees it
// would be out of range.
RangeCheck CheckSiteLocationRanges(double latitude, double longitude, double height) {
  RangeCheck check;
  CheckValuesInRange(&latitude, 1, 0, -kHalfPi, kHalfPi, check);
  CheckValuesInRange(&longitude, 1, 1, -kPi, kPi, check);
  CheckValuesInRange(&height, 1, 2, -10000.0, 10000.0, check);
  return check;
}
