// The slot of every method callers reach by position, checked against the table callers were
// written with (README.md): slot n counts QueryInterface, AddRef and Release as 0 to 2.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "outside/csdb/CsdbInterfaces.h"

namespace {

using namespace marvek::csdb;

// The table position of a virtual method, from the representation of a pointer to it on this
// platform's C++ ABI: the offset into the table of functions, plus one.
template <class Method>
std::size_t SlotOf(Method method) {
  // A pointer to a member function takes two machine words in this ABI. Where its size differs,
  // the build stops here instead of producing wrong slot numbers.
  static_assert(sizeof(Method) == 2 * sizeof(std::uintptr_t));
  // The first word tells where the function is found, the second how to adjust the object pointer;
  // the slot needs just the first.
  std::uintptr_t representation[2];
  // Copied byte by byte because C++ allows no cast from a member pointer to an integer, and
  // reading it through a pointer of another type would break the aliasing rules.
  std::memcpy(representation, &method, sizeof representation);
  // With 8-byte pointers, slot 3 lies at offset 24 and is represented as 25, so (25 - 1) / 8 gives
  // 3. The method has to be virtual: for any other, the first word is the address of the function
  // and the result means nothing.
  return (representation[0] - 1) / sizeof(void*);
}

// Adding, dropping or moving a method in an interface shifts the slots after it. Code rebuilt with
// the changed header would still agree with itself, while callers that go by position would reach
// the wrong method, so the numbers are fixed here. A method far down also guards those before it:
// the scale setter at 38 moves if one method is inserted ahead of it.
TEST(SlotTest, MethodsSitWhereCallersCallThem) {
  struct Case {
    const char* what;
    // Worked out from the interface declarations as this program was built with them.
    std::size_t slot;
    // Written as a literal and not derived from the headers, as otherwise both sides would move
    // together and the check could not fail. The number is what callers rely on, so a mismatch is
    // settled in the interface declaration.
    std::size_t expected;
  } cases[] = {
      {"record type", SlotOf(&IDatabaseRecord::get_Type), 3},
      {"record name put", SlotOf(&IDatabaseRecord::put_Name), 5},
      {"export name put", SlotOf(&IDatabaseRecord::put_ExportName), 7},
      {"key text", SlotOf(&IDatabaseRecord::get_Description), 12},
      {"copy", SlotOf(&IDatabaseRecord::Copy), 15},
      {"record key", SlotOf(&IDatabaseRecord::get_Key), 18},
      {"upgrade level", SlotOf(&ISystemEdit::put_UpgradeLevel), 7},
      {"collection item", SlotOf(&IRecordCollection::Item), 3},
      {"collection count", SlotOf(&IRecordCollection::get_Count), 4},
      {"sites", SlotOf(&IWorkAreaDatabase::get_Sites), 3},
      {"geoids", SlotOf(&IWorkAreaDatabase::get_Geoids), 7},
      {"add", SlotOf(&IRecordsAccess::Add), 3},
      {"remove", SlotOf(&IRecordRemover::Remove), 3},
      {"compare", SlotOf(&IRecordComparison::IsEqual), 3},
      {"load", SlotOf(&IDatabaseLoader::Load), 3},
      {"save", SlotOf(&IDatabaseSaver::Save), 3},
      {"datum put", SlotOf(&IGeodeticReference::put_Datum), 20},
      {"geoid put", SlotOf(&IGeodeticReference::put_Geoid), 22},
      {"zone group", SlotOf(&IZoneRecord::get_ZoneGroup), 23},
      {"parameter list", SlotOf(&IZoneRecord::get_Parameters), 26},
      {"parameter list back", SlotOf(&IZoneRecord::put_Parameters), 27},
      {"zones of a group", SlotOf(&IZoneGroupRecord::get_Zones), 19},
      {"parameter by name", SlotOf(&IParameterList::get_Item), 5},
      {"read-only flag", SlotOf(&IParameter::get_ReadOnly), 6},
      {"parameter value", SlotOf(&IParameter::put_Value), 8},
      {"enumeration index", SlotOf(&IEnumParameter::put_Index), 6},
      {"eastings west", SlotOf(&IAzimuthSystem::put_EastingsWest), 8},
      {"zone text put", SlotOf(&IZoneText::put_Text), 4},
      {"ellipsoid inverse flattening", SlotOf(&IEllipsoidRecord::get_InverseFlattening), 22},
      {"ellipsoid define", SlotOf(&IEllipsoidRecord::Define), 27},
      {"datum ellipsoid put", SlotOf(&IDatumRecord::put_Ellipsoid), 20},
      {"Molodensky direction put", SlotOf(&IMolodenskyDatumRecord::put_Direction), 24},
      {"Molodensky shift Z", SlotOf(&IMolodenskyDatumRecord::get_ShiftZ), 29},
      {"seven-parameter scale put", SlotOf(&ISevenParameterDatumRecord::put_Scale), 38},
      {"seven-parameter inverse", SlotOf(&ISevenParameterInverse::Inverse), 39},
      {"height grid put", SlotOf(&IGridDatumRecord::put_HeightGrid), 30},
      {"geoid grid file put", SlotOf(&IGridGeoidRecord::put_GridFile), 20},
      {"site zone put", SlotOf(&IZoneBasedSiteRecord::put_Zone), 24},
      {"site scale", SlotOf(&IZoneBasedSiteRecord::get_Scale), 35},
      {"site slope east", SlotOf(&IZoneBasedSiteRecord::get_SlopeEast), 45},
      {"horizontal in force put", SlotOf(&IZoneBasedSiteRecord::put_HorizontalInForce), 50},
      {"geoid follows zone", SlotOf(&IZoneBasedSiteRecord::get_GeoidFollowsZone), 67},
      {"ground scale", SlotOf(&IGroundSetup::get_GroundScale), 69},
      {"ground origin set put", SlotOf(&IGroundSetup::put_GroundOriginSet), 84},
      {"ellipsoid 1/f (editor)", SlotOf(&IEllipsoidRecord::get_InverseFlatteningValue), 20},
      {"ellipsoid kind 7", SlotOf(&IEllipsoidRecord::get_SecondEccentricitySquared), 26},
      {"ellipsoid definition kind", SlotOf(&IEllipsoidRecord::get_DefinitionKind), 28},
      {"regression file put", SlotOf(&IMultipleRegressionDatumRecord::put_ParametersFile), 24},
      {"calibrated geoid origin X", SlotOf(&ISiteCalibratedGeoidRecord::get_OriginX), 19},
      {"calibrated geoid scale put", SlotOf(&ISiteCalibratedGeoidRecord::put_Scale), 32},
      {"LLH in force", SlotOf(&IZoneBasedSiteRecord::get_LlhInForce), 51},
      {"LLH scale put", SlotOf(&IZoneBasedSiteRecord::put_LlhScale), 66},
      {"direct site geoid put", SlotOf(&IDirectCalibratedSiteRecord::put_Geoid), 20},
      {"direct site scale put", SlotOf(&IDirectCalibratedSiteRecord::put_Scale), 40},
      {"horizontal units", SlotOf(&IAzimuthSystem::get_HorizontalUnits), 9},
      {"direction code put", SlotOf(&IAzimuthSystem::put_DirectionCode), 16},
      {"area has-area put", SlotOf(&IAreaOfValidity::put_HasArea), 12},
      {"file time", SlotOf(&IDatabaseFileInfo::get_FileTime), 4},
      {"write back", SlotOf(&IDatabaseWriteBack::WriteBack), 3},
      {"format level", SlotOf(&IDatabaseRegistry::get_FormatLevel), 3},
      {"points add", SlotOf(&ICalibrationPoints::Add), 5},
      {"pair coordinates", SlotOf(&ICalibrationPointPair::GetCoordinates), 7},
  };
  // EXPECT lets the loop go on, so one run names all the shifted methods in the table. The lowest
  // failing slot of an interface narrows down where its order changed.
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.what;
}

}  // namespace
