// The unit tables of every quantity and the quantity records that own them.
//
// Entry 0 of each table is a placeholder, the last entry the user-defined unit. The tables are
// written here in any order and sorted by code when the library loads, so that afterwards the
// entry index is the unit number (or the type number of two-part kinds); the horizontal and
// coordinate tables are written in order and not sorted.

#include <algorithm>

#include "libs/metrica/core/Conversions.h"
#include "libs/metrica/core/Quantity.h"

namespace metrica {
namespace {

// Shorthands for the table rows: code, prefix, abbreviation, name, alternate, decimals, to base,
// from base. The user-defined entries start without texts or functions.
constexpr UNIT_RECORD Row(int code, TextRef prefix, TextRef abbreviation, TextRef name, TextRef alternate,
                          int decimals, UNITS_CONVERT_FUNCTION to = nullptr,
                          UNITS_CONVERT_FUNCTION from = nullptr) {
  // The order must match the members of UNIT_RECORD, as the initialization is positional; swapped
  // text numbers would still compile.
  return UNIT_RECORD{code, prefix, abbreviation, name, alternate, decimals, to, from};
}
// With both functions null, TableUnit normally refuses the unit until SetUserDefaults supplies
// them.
constexpr UNIT_RECORD User(int code, int decimals) { return Row(code, 0, 0, 0, 0, decimals); }

// After sorting, index and unit number agree, which requires codes without gaps or duplicates; a
// new unit must take the next number and move the user-defined one up. Its number must also stay
// within the 0x1F mask of the angle record. Unit 5, with Unchanged on both sides, is the base.
UNIT_RECORD gAngle[] = {
    Row(0, 0, 0, 1271, 1271, 0),
    Row(1, 0, 0, 1133, 1134, 0, DmsToRadians, RadiansToDms),
    Row(2, 0, 1099, 1132, 1099, 4, DegreesToRadians, RadiansToDegrees),
    Row(3, 0, 1107, 1135, 1105, 4, GradsToRadians, RadiansToGrads),
    Row(4, 0, 1108, 1136, 1108, 2, MilsToRadians, RadiansToMils),
    Row(5, 0, 1116, 1131, 1116, 4, Unchanged, Unchanged),
    Row(6, 0, 1095, 1137, 1110, 2, MinutesToRadians, RadiansToMinutes),
    Row(7, 0, 1113, 1138, 1112, 1, SecondsToRadians, RadiansToSeconds),
    User(8, 4),
};

// Not sorted at load, so the written order is what makes index and type agree: 0x200 has to be the
// third row. FullTurnMinus serves both ways, as 360 - 90 is 270 and 360 - 270 is 90.
UNIT_RECORD gHorizontal[] = {
    Row(0x000, 0, 0, 1022, 1044, 0),
    Row(0x100, 0, 0, 1273, 1275, 2, Unchanged, Unchanged),
    Row(0x200, 0, 0, 1274, 1276, 3, FullTurnMinus, FullTurnMinus),
    User(0x300, 4),
};

// The codes are type numbers shifted by eight bits, so 0x1600 ends up at index 22. Types with the
// same functions, such as 0x400 and 0x900, convert to equal numbers; what sets them apart is the
// type number and its texts, so equal functions don't make a row redundant.
UNIT_RECORD gAzimuth[] = {
    Row(0x000, 0, 0, 1022, 1044, 0),
    Row(0x100, 0, 0, 1154, 1186, 2, CartesianToNorth, NorthToCartesian),   Row(0x200, 0, 0, 1155, 1187, 3, Unchanged, Unchanged),
    Row(0x300, 0, 0, 1156, 1188, 3, Unchanged, Unchanged),   Row(0x400, 0, 0, 1157, 1189, 1, SouthToNorth, NorthToSouth),
    Row(0x500, 0, 0, 1283, 1284, 1, EastToNorth, NorthToEast),   Row(0x600, 0, 0, 1158, 1190, 1, Unchanged, Unchanged),
    Row(0x700, 0, 0, 1159, 1191, 1, Negate, Negate),   Row(0x800, 0, 0, 1160, 1192, 1, HalfTurnMinus, HalfTurnMinus),
    Row(0x900, 0, 0, 1161, 1193, 1, SouthToNorth, NorthToSouth),   Row(0xA00, 0, 0, 1162, 1163, 1, AngleLeftToNorth, NorthToAngleLeft),
    Row(0xB00, 0, 0, 1164, 1165, 1, HalfTurnMinus, HalfTurnMinus),   Row(0xC00, 0, 0, 1166, 1167, 1, Unchanged, Unchanged),
    Row(0xD00, 0, 0, 1168, 1169, 1, Negate, Negate),   Row(0xE00, 0, 0, 1170, 1171, 1, Unchanged, Unchanged),
    Row(0xF00, 0, 0, 1172, 1173, 1, Unchanged, Unchanged),   Row(0x1000, 0, 0, 1174, 1180, 1, Quadrant2ToNorth, NorthToQuadrant2),
    Row(0x1100, 0, 0, 1175, 1181, 1, Quadrant2ToNorth, NorthToQuadrant2),  Row(0x1200, 0, 0, 1178, 1183, 1, Quadrant3ToNorth, NorthToQuadrant3),
    Row(0x1300, 0, 0, 1176, 1182, 1, Quadrant3ToNorth, NorthToQuadrant3),  Row(0x1400, 0, 0, 1179, 1184, 1, Quadrant4ToNorth, NorthToQuadrant4),
    Row(0x1500, 0, 0, 1177, 1185, 1, Quadrant4ToNorth, NorthToQuadrant4),  User(0x1600, 4),
};

// Values meet in the zenith angle. Types 0x100, 0x200, 0x700 and 0xB00 carry their mark as a
// prefix and others as a suffix, so a format that asks for suffixes alone shows nothing for these
// four. Type 0x700 is valid only while a reference distance is set, a condition TableUnit ties to
// index 7; renumbering the row would break that test.
UNIT_RECORD gVertical[] = {
    Row(0x000, 0, 0, 1022, 1044, 0),
    Row(0x100, 1210, 0, 1194, 1210, 2, HorizonToZenith, HorizonToZenith),   Row(0x200, 1211, 0, 1195, 1211, 3, NadirToZenith, NadirToZenith),
    Row(0x300, 0, 1126, 1196, 1126, 3, PercentToZenith, ZenithToPercent),   Row(0x400, 0, 1209, 1197, 1209, 1, PercentToZenith, ZenithToPercent),
    Row(0x500, 0, 1117, 1198, 1117, 1, RatioToZenith, ZenithToRatio),   Row(0x600, 0, 1212, 1199, 1212, 1, RatioToZenith, ZenithToRatio),
    Row(0x700, 1100, 0, 1200, 1100, 1, DistanceToZenith, ZenithToDistance),   Row(0x800, 0, 0, 1201, 1208, 1, AlwaysNull, AlwaysNull),
    Row(0x900, 0, 0, 1202, 1207, 1, Unchanged, Unchanged),      Row(0xA00, 0, 0, 1206, 1213, 1, Unchanged, Unchanged),
    Row(0xB00, 1214, 0, 1203, 1214, 1, Unchanged, Unchanged),   Row(0xC00, 0, 0, 1204, 1205, 1, PerThousandToZenith, ZenithToPerThousand),
    Row(0xD00, 0, 0, 1170, 1171, 1, Unchanged, Unchanged),      Row(0xE00, 0, 0, 1172, 1173, 1, Unchanged, Unchanged),
    Row(0xF00, 0, 0, 1174, 1180, 1, QuarterTurnMinus, QuarterTurnPlus),      Row(0x1000, 0, 0, 1175, 1181, 1, QuarterTurnMinus, QuarterTurnPlus),
    Row(0x1100, 0, 0, 1178, 1183, 1, HalfTurnBack, HalfTurnOn),     Row(0x1200, 0, 0, 1176, 1182, 1, HalfTurnBack, HalfTurnOn),
    Row(0x1300, 0, 0, 1179, 1184, 1, ThreeQuartersBack, ThreeQuartersOn),     Row(0x1400, 0, 0, 1177, 1185, 1, ThreeQuartersBack, ThreeQuartersOn),
    User(0x1500, 4),
};

// Units 9 and 15 use the same functions and differ in their texts. Both read plain project feet
// but write packed feet and inches, so their two slots are not inverses. The user-defined unit 17
// has an extra rule in TableUnit: it stays valid without functions while it is the project's
// default.
UNIT_RECORD gLength[] = {
    Row(0, 0, 1000, 1022, 1044, 0),
    Row(1, 0, 1001, 1023, 1045, 3, Unchanged, Unchanged),  Row(2, 0, 1005, 1027, 1049, 1, MillimetresToMetres, MetresToMillimetres),  Row(3, 0, 1004, 1026, 1048, 1, CentimetresToMetres, MetresToCentimetres),
    Row(4, 0, 1003, 1025, 1047, 2, DecimetresToMetres, MetresToDecimetres),  Row(5, 0, 1002, 1024, 1046, 1, KilometresToMetres, MetresToKilometres),  Row(6, 0, 1006, 1028, 1050, 1, NauticalMilesToMetres, MetresToNauticalMiles),
    Row(7, 0, 1007, 1029, 1051, 2, InternationalFeetToMetres, MetresToInternationalFeet),  Row(8, 0, 1015, 1036, 1060, 2, ProjectFeetToMetres, MetresToProjectFeet),  Row(9, 0, 1013, 1035, 1057, 2, ProjectFeetToMetres, MetresToPackedFeetInches),
    Row(10, 0, 1008, 1030, 1052, 1, InchesToMetres, MetresToInches), Row(11, 0, 1009, 1031, 1053, 2, YardsToMetres, MetresToYards), Row(12, 0, 1010, 1032, 1054, 1, MilesToMetres, MetresToMiles),
    Row(13, 0, 1011, 1033, 1055, 1, ChainsToMetres, MetresToChains), Row(14, 0, 1012, 1034, 1056, 2, LinksToMetres, MetresToLinks), Row(15, 0, 1020, 1042, 1064, 2, ProjectFeetToMetres, MetresToPackedFeetInches),
    Row(16, 0, 1014, 1037, 1058, 2, SurveyFeetToMetres, MetresToSurveyFeet), User(17, 4),
};

// Units 7 and 12 share functions and abbreviation and differ in name and alternate text, so a
// formatted value with its suffix doesn't show which of them was chosen.
UNIT_RECORD gArea[] = {
    Row(0, 0, 0, 1271, 1271, 0),
    Row(1, 0, 1251, 1239, 1252, 2, Unchanged, Unchanged),  Row(2, 0, 1256, 1242, 1257, 1, SquareKilometresToBase, BaseToSquareKilometres),  Row(3, 0, 1254, 1240, 1255, 2, SquareDecimetresToBase, BaseToSquareDecimetres),
    Row(4, 0, 1260, 1244, 1261, 1, SquareCentimetresToBase, BaseToSquareCentimetres),  Row(5, 0, 1258, 1243, 1259, 1, SquareMillimetresToBase, BaseToSquareMillimetres),  Row(6, 0, 1253, 1241, 1253, 1, HectaresToBase, BaseToHectares),
    Row(7, 0, 1263, 1245, 1262, 3, SquareFeetToBase, BaseToSquareFeet),  Row(8, 0, 1264, 1246, 1272, 1, SquareInchesToBase, BaseToSquareInches),  Row(9, 0, 1265, 1247, 1266, 2, SquareYardsToBase, BaseToSquareYards),
    Row(10, 0, 1267, 1248, 1268, 1, SquareMilesToBase, BaseToSquareMiles), Row(11, 0, 1270, 1249, 1270, 1, AcresToBase, BaseToAcres), Row(12, 0, 1263, 1250, 1269, 3, SquareFeetToBase, BaseToSquareFeet),
    User(13, 4),
};

// The functions meet in litres, which is why units 1 and 5 need no conversion, yet the quantity
// record names unit 2, the cubic metre, as base unit. A value held in the base unit therefore
// still has to pass through CubicMetresToLitres.
UNIT_RECORD gVolume[] = {
    Row(0, 0, 0, 1022, 1044, 0),
    Row(1, 0, 1238, 1215, 1238, 2, Unchanged, Unchanged),  Row(2, 0, 1224, 1216, 1224, 2, CubicMetresToLitres, LitresToCubicMetres),  Row(3, 0, 1225, 1217, 1225, 1, CubicMillimetresToLitres, LitresToCubicMillimetres),
    Row(4, 0, 1226, 1218, 1226, 1, CubicCentimetresToLitres, LitresToCubicCentimetres),  Row(5, 0, 1227, 1219, 1227, 2, Unchanged, Unchanged),  Row(6, 0, 1228, 1220, 1228, 1, CubicKilometresToLitres, LitresToCubicKilometres),
    Row(7, 0, 1229, 1221, 1229, 3, CubicFeetToLitres, LitresToCubicFeet),  Row(8, 0, 1229, 1223, 1237, 3, CubicFeetToLitres, LitresToCubicFeet),  Row(9, 0, 1230, 1222, 1230, 1, CubicInchesToLitres, LitresToCubicInches),
    Row(10, 0, 1231, 1234, 1231, 2, CubicYardsToLitres, LitresToCubicYards), Row(11, 0, 1232, 1235, 1232, 1, CubicMilesToLitres, LitresToCubicMiles), Row(12, 0, 1233, 1236, 1233, 1, AcreFeetToLitres, LitresToAcreFeet),
    User(13, 4),
};

// Units 3 and 4 share their functions, so one number reads the same in both: 1013 of either is
// 101300 pascal.
UNIT_RECORD gPressure[] = {
    Row(0, 0, 0, 1271, 1271, 0),
    Row(1, 0, 1118, 1146, 1118, 2, MercuryMillimetresToPascal, PascalToMercuryMillimetres), Row(2, 0, 1119, 1147, 1119, 2, MercuryInchesToPascal, PascalToMercuryInches), Row(3, 0, 1120, 1148, 1120, 2, HectopascalToPascal, PascalToHectopascal),
    Row(4, 0, 1121, 1145, 1121, 2, HectopascalToPascal, PascalToHectopascal), Row(5, 0, 1122, 1152, 1122, 2, BarToPascal, PascalToBar), Row(6, 0, 1125, 1153, 1125, 2, Unchanged, Unchanged),
    Row(7, 0, 1127, 1149, 1127, 2, AtmospheresToPascal, PascalToAtmospheres), Row(8, 0, 1128, 1151, 1128, 2, PsiToPascal, PascalToPsi), Row(9, 0, 1129, 1150, 1129, 2, PsfToPascal, PascalToPsf),
    User(10, 2),
};

UNIT_RECORD gTemperature[] = {
    Row(0, 0, 0, 1271, 1271, 0),
    Row(1, 0, 1142, 1139, 1142, 2, Unchanged, Unchanged),
    Row(2, 0, 1144, 1141, 1144, 2, KelvinToCelsius, CelsiusToKelvin),
    Row(3, 0, 1143, 1140, 1143, 2, FahrenheitToCelsius, CelsiusToFahrenheit),
    User(4, 2),
};

// These rows have no conversion functions, so nothing may convert through them; they supply names
// and valid type numbers. There is no user-defined row either, so 0xA00 is a normal type, accepted
// by TableUnit because hasUser is false. The order matters here too, since the table isn't sorted.
UNIT_RECORD gCoordinate[] = {
    Row(0x000, 0, 0, 1022, 1044, 0),
    Row(0x100, 0, 0, 1279, 1279, 2), Row(0x200, 0, 0, 1280, 1280, 2), Row(0x300, 0, 0, 1281, 1282, 5),
    Row(0x400, 0, 0, 1303, 1305, 5), Row(0x500, 0, 0, 1304, 1306, 5), Row(0x600, 0, 0, 1307, 1211, 4),
    Row(0x700, 0, 0, 1308, 1313, 4), Row(0x800, 0, 0, 1202, 1214, 4), Row(0x900, 0, 0, 1311, 1312, 3),
    Row(0xA00, 0, 0, 1309, 1310, 3),
};

// Taking the array by reference lets the compiler deduce its length, so the counts follow when
// rows are added; passing a mere pointer would not compile.
template <std::size_t N>
constexpr int CountOf(UNIT_RECORD (&)[N]) {
  return static_cast<int>(N);
}

// Must stay in kind order without gaps, because QuantityOf indexes it with kind - 4. The numbers
// after twoPart are the unit mask, which two-part kinds don't use, and the index of the base unit.
// Callbacks and text buffers aren't listed and so start null and empty.
Quantity gQuantities[] = {
    {4, gAngle, CountOf(gAngle), false, 0x1F, 5, true},
    {5, gHorizontal, CountOf(gHorizontal), true, 0, 1, true},
    {6, gAzimuth, CountOf(gAzimuth), true, 0, 1, true},
    {7, gVertical, CountOf(gVertical), true, 0, 0xB, true},
    {8, gLength, CountOf(gLength), false, 0xFF, 1, true},
    {9, gArea, CountOf(gArea), false, 0xFF, 1, true},
    {10, gVolume, CountOf(gVolume), false, 0xFF, 2, true},
    {11, gPressure, CountOf(gPressure), false, 0xFF, 6, true},
    {12, gTemperature, CountOf(gTemperature), false, 0xFF, 1, true},
    {13, gCoordinate, CountOf(gCoordinate), true, 0, 1, false},
};

// Load and unload of the library: sort the eight tables by code and name their user-defined
// units; at unload free the texts the library owns.
struct Lifecycle {
  // Runs during static initialization. Until it has finished, an index need not equal a unit
  // number, so the sorted tables must not be looked up earlier, for example from another static
  // constructor.
  Lifecycle() {
    for (Quantity& q : gQuantities) {
      // These two tables are already in order. For coordinates the skip also protects the last
      // row: the naming below would overwrite the name of type 0xA00.
      if (q.kind == 5 || q.kind == 13) continue;
      // Moves whole records, so the texts and functions travel with their code.
      std::stable_sort(q.table, q.table + q.count,
                       [](const UNIT_RECORD& a, const UNIT_RECORD& b) { return a.code < b.code; });
      // Has to follow the sort, since User() simply takes the last entry, and that is the
      // user-defined one only once the codes are in order. The 1 is a string-table number, so
      // nothing is allocated here.
      q.User().name = 1;
    }
  }
  // Texts that are still string-table numbers are just reset, because ReplaceOwned frees pointers
  // alone.
  ~Lifecycle() {
    for (Quantity& q : gQuantities)
      if (q.hasUser) ReleaseUserTexts(q.User());
  }
};
// Defined after the tables and gQuantities so that they are ready when the constructor runs; in a
// different position it could work on records not yet initialized.
Lifecycle gLifecycle;

}  // namespace

// Kind 4 gives the first record and kind 13 the tenth. Other kinds, including those the generic
// functions handle elsewhere, give null, which a caller with an unchecked kind must test.
Quantity* QuantityOf(int kind) {
  return kind >= 4 && kind <= 13 ? &gQuantities[kind - 4] : nullptr;
}

}  // namespace metrica
