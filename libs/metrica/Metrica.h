#pragma once
// Metrica: conversion, formatting and parsing of measured quantities (angles, horizontal angles,
// azimuths, vertical values, lengths, stations, areas, volumes, pressures, temperatures,
// coordinates and plain numbers).
//
// The library's whole interface is this set of plain C functions named UNITS_*; nothing else
// leaves libmetrica.so. Texts in and out are 8-bit, in the Windows-1252 code page (the degree
// sign is the byte 0xB0). Unit names, abbreviations and messages come from the library's own
// string table, compiled into it.
//
// Conventions
// - The null value METRICA_NULL (-9.99e29) means "no value". Conversions return it on failure,
//   parse functions leave it in their output when they fail, and any input whose magnitude is
//   9.99e29 or more is treated as unset.
// - Format functions return 1 when a text was written (also when it had to be shortened to the
//   buffer, which then holds its first bufferSize - 1 bytes) and 0 when a code is invalid, the
//   value is the null value or the buffer size is not positive. UNITS_FormatDouble alone returns
//   0 for a shortened text.
// - A unit code word names a unit of a kind: the unit number in the low bits (bits 0-4 for
//   angles, 0-7 otherwise), a type number << 8 for horizontal angles, azimuths, vertical values and
//   coordinates, or, with a zero unit part, the selector 0x40000 (the kind's base unit) or
//   0x20000 (as per project, resolved by the default-unit callback).
// - State (unit tables, callbacks, user-defined units, text buffers) is process-wide and
//   unguarded: callers serialise their calls. A text returned by a query stays valid until the
//   next query of the same quantity.
//
// Number formatting (UNITS_FormatDouble and every formatter built on it) composes its text in a
// 128-byte work text; a number that needs more (a huge value, or a large count of decimals given
// by a caller or a callback) is composed in a larger buffer instead, never written past the work
// text, and then shortened to the caller's buffer by the usual rule.
//
// Where a number is printed directly with printf's "%.*f" (the printf-rounded path of
// UNITS_FormatDouble, the seconds and decimal minutes of degrees-minutes-seconds text), glibc
// rounds the exact binary value of the double: 0.125 (exactly representable) is a tie and
// rounds to even, "0.12", while 2.675 is stored just below 2.675 and prints "2.67".
//
// Angles: the value of angle unit 1 ("Degrees Minutes Seconds") is read as decimal degrees and
// written in the packed form D.MMSSsss; bringing a unit-1 value into one turn (flag 0x8000)
// keeps it in decimal degrees, so that the packed form is never read back as degrees.

#include <stdint.h>

#if defined(__GNUC__)
#define METRICA_API __attribute__((visibility("default")))
#else
#define METRICA_API
#endif

#define METRICA_NULL (-9.99e29)

// Kind numbers.
enum {
  UNITS_KIND_LIST = 0,
  UNITS_KIND_DOUBLE = 1,
  UNITS_KIND_ANGULAR = 4,
  UNITS_KIND_HORIZONTAL = 5,
  UNITS_KIND_AZIMUTH = 6,
  UNITS_KIND_VERTICAL = 7,
  UNITS_KIND_LINEAR = 8,
  UNITS_KIND_AREA = 9,
  UNITS_KIND_VOLUME = 10,
  UNITS_KIND_PRESSURE = 11,
  UNITS_KIND_TEMPERATURE = 12,
  UNITS_KIND_COORDINATE = 13,
  UNITS_KIND_STATION = 14
};

// Selectors of a unit code word whose unit part is zero.
enum {
  UNITS_AS_OBSERVED = 0x10000,
  UNITS_AS_PER_PROJECT = 0x20000,
  UNITS_BASE_UNIT = 0x40000,
  UNITS_AS_PER_TEMPLATE = 0x80000
};

#ifdef __cplusplus
extern "C" {
#endif

// Format callbacks, one record per quantity. The text callbacks write at most 80 bytes with
// their terminator into `out`; `tableText` is the unit's own text or null.
typedef void (*UNITS_TEXT_CALLBACK)(const char* tableText, int kind, int code, int userData, char* out);
typedef int (*UNITS_PRECISION_CALLBACK)(int defaultDecimals, int kind, int code, int userData);
typedef void (*UNITS_FORMAT_CALLBACK)(int kind, int code, int userData, double value, double value2,
                                      int* decimals, int* keepZeros, int* forcePoint, int* roundMode);

// General callbacks.
typedef void (*UNITS_ERROR_CALLBACK)(const char* message);
typedef int (*UNITS_DEFAULT_UNIT_CALLBACK)(int kind);
typedef int (*UNITS_SETTING_CALLBACK)(int setting);
typedef int (*UNITS_SLOPE_ORDER_CALLBACK)(void);

// Parse callbacks.
typedef int (*UNITS_POINT_LOOKUP_CALLBACK)(const char* name, int* point);
typedef int (*UNITS_INVERSE_CALLBACK)(int firstPoint, int secondPoint, double* direction, double* zenith,
                                      double* distance, int* distanceMode);
typedef int (*UNITS_STATION_CALLBACK)(int context, double station, int zone, double* result);
typedef int (*UNITS_UNIT_WORD_CALLBACK)(int kind, const char* word);

// The project foot in metres.
typedef double (*UNITS_FOOT_CALLBACK)(void);

// Conversion of a user-defined unit to and from its kind's base.
typedef double (*UNITS_CONVERT_FUNCTION)(double);

// --- Callback registration ---------------------------------------------------------------------
#define METRICA_CALLBACK_PAIR(Name)                                                                \
  METRICA_API void UNITS_Set##Name##Callbacks(UNITS_TEXT_CALLBACK prefix, UNITS_TEXT_CALLBACK suffix, \
                                              UNITS_PRECISION_CALLBACK precision,                   \
                                              UNITS_FORMAT_CALLBACK format);
METRICA_CALLBACK_PAIR(Angular)
METRICA_CALLBACK_PAIR(Area)
METRICA_CALLBACK_PAIR(Azimuth)
METRICA_CALLBACK_PAIR(Coordinate)
METRICA_CALLBACK_PAIR(Horizontal)
METRICA_CALLBACK_PAIR(Linear)
METRICA_CALLBACK_PAIR(Pressure)
METRICA_CALLBACK_PAIR(Temperature)
METRICA_CALLBACK_PAIR(Vertical)
METRICA_CALLBACK_PAIR(Volume)
#undef METRICA_CALLBACK_PAIR

#define METRICA_CALLBACK_GETTER(Name)                                                              \
  METRICA_API void UNITS_Get##Name##Callbacks(UNITS_TEXT_CALLBACK* prefix, UNITS_TEXT_CALLBACK* suffix, \
                                              UNITS_PRECISION_CALLBACK* precision,                  \
                                              UNITS_FORMAT_CALLBACK* format);
METRICA_CALLBACK_GETTER(Angular)
METRICA_CALLBACK_GETTER(Area)
METRICA_CALLBACK_GETTER(Horizontal)
METRICA_CALLBACK_GETTER(Linear)
METRICA_CALLBACK_GETTER(Pressure)
METRICA_CALLBACK_GETTER(Temperature)
METRICA_CALLBACK_GETTER(Volume)
#undef METRICA_CALLBACK_GETTER

// Stores the same four callbacks for all ten quantities; returns 1.
METRICA_API int UNITS_SetFormatCallbacks(UNITS_TEXT_CALLBACK prefix, UNITS_TEXT_CALLBACK suffix,
                                         UNITS_PRECISION_CALLBACK precision, UNITS_FORMAT_CALLBACK format);

METRICA_API void UNITS_SetGeneralCallbacks(UNITS_ERROR_CALLBACK error, UNITS_DEFAULT_UNIT_CALLBACK defaultUnit,
                                           UNITS_SETTING_CALLBACK setting, UNITS_SLOPE_ORDER_CALLBACK slopeOrder);
METRICA_API void UNITS_GetGeneralCallbacks(UNITS_ERROR_CALLBACK* error, UNITS_DEFAULT_UNIT_CALLBACK* defaultUnit,
                                           UNITS_SETTING_CALLBACK* setting, UNITS_SLOPE_ORDER_CALLBACK* slopeOrder);
METRICA_API void UNITS_SetParseCallback(UNITS_POINT_LOOKUP_CALLBACK pointLookup, UNITS_INVERSE_CALLBACK inverse,
                                        UNITS_STATION_CALLBACK station, UNITS_UNIT_WORD_CALLBACK unitWord);
METRICA_API void UNITS_GetParseCallback(UNITS_POINT_LOOKUP_CALLBACK* pointLookup, UNITS_INVERSE_CALLBACK* inverse,
                                        UNITS_STATION_CALLBACK* station, UNITS_UNIT_WORD_CALLBACK* unitWord);

// --- User-defined units ------------------------------------------------------------------------
// A user-defined unit is valid while both conversion functions are set. A null name gives the
// name "User Defined"; an empty prefix or abbreviation leaves none.
#define METRICA_USER_DEFAULTS(Name)                                                                \
  METRICA_API void UNITS_SetUser##Name##Defaults(const char* prefix, const char* abbreviation,     \
                                                 const char* name, int decimals,                   \
                                                 UNITS_CONVERT_FUNCTION toBase,                    \
                                                 UNITS_CONVERT_FUNCTION fromBase);
METRICA_USER_DEFAULTS(Angular)
METRICA_USER_DEFAULTS(Area)
METRICA_USER_DEFAULTS(Azimuth)
METRICA_USER_DEFAULTS(Horizontal)
METRICA_USER_DEFAULTS(Linear)
METRICA_USER_DEFAULTS(Pressure)
METRICA_USER_DEFAULTS(Temperature)
METRICA_USER_DEFAULTS(Vertical)
METRICA_USER_DEFAULTS(Volume)
#undef METRICA_USER_DEFAULTS

// --- Generic entry points ----------------------------------------------------------------------
METRICA_API int UNITS_FormatUnit(int kind, int fromCode, double value, double value2, int flags, int toCode,
                                 int precision, char* buffer, int bufferSize, int userData);
// `extra` carries the length parser's mode output (an int*, or 0); it is pointer-sized here.
METRICA_API int UNITS_ParseUnit(int kind, int fromCode, int setting, const char* text, int toCode, double* value,
                                int* flags, intptr_t extra);
METRICA_API const char* UNITS_GetDescription(int kind, int code);
METRICA_API const char* UNITS_GetAbbreviated(int kind, int code);

// --- Plain numbers -----------------------------------------------------------------------------
// Rounds `value` to a multiple of `increment` (rounding mode 0: half up, 1: any excess up,
// 2: only a whole increment up, other: truncate) and writes it zero-padded to `width` integer
// digits with `decimals` decimals. keepZeros 0 drops trailing zeros, forcePoint 1 keeps a '.'.
METRICA_API int UNITS_FormatDouble(double value, double increment, int width, int decimals, int keepZeros,
                                   int forcePoint, int roundMode, char* buffer, int bufferSize);

// Reads a plain number or an arithmetic expression over plain numbers (+ - * / ^ and brackets).
METRICA_API int UNITS_ParseDouble(const char* text, double* value);

// --- Angles (kind 4, base radians) -------------------------------------------------------------
METRICA_API double UNITS_ConvertAngular(int fromUnit, double value, int toUnit);
METRICA_API double UNITS_ToRadians(int unit, double value);
METRICA_API double UNITS_FromRadians(int unit, double value);
METRICA_API int UNITS_FormatAngular(int fromUnit, double value, double value2, int flags, int toUnit,
                                    int precision, char* buffer, int bufferSize, int userData);
METRICA_API int UNITS_FormatDMSAngle(int fromUnit, double value, double value2, int flags, int precision,
                                     int useDefaultPrecision, char* buffer, int bufferSize, int userData);

// Reads an angle expression typed in inputUnit (notations, unit words, points, arithmetic) into
// outputUnit. unitFound receives the unit the value was typed in, 0x200000 for mixed units.
METRICA_API int UNITS_ParseAngular(int inputUnit, int setting, const char* text, int outputUnit, double* value,
                                   int* unitFound);

// --- Horizontal angles (kind 5, base clockwise degrees) ----------------------------------------
METRICA_API double UNITS_ConvertHorizontal(int fromType, int fromUnit, double value, int toType, int toUnit);
METRICA_API int UNITS_FormatHorizontal(int fromType, int fromUnit, double value, int flags, int toType, int toUnit,
                                       int precision, char* buffer, int bufferSize, int userData);
METRICA_API int UNITS_ParseHorizontal(int inputType, int inputUnit, int setting, const char* text, int outputType,
                                      int outputUnit, double* value, int* typeFound, int* unitFound);

// --- Azimuths and bearings (kind 6, base north azimuth in degrees) -----------------------------
// Angles left and right and deflections left and right are reckoned from a north azimuth a as
// a + 180, 180 - a, a and -a.
METRICA_API double UNITS_ConvertAzimuth(int fromType, int fromUnit, double value, int toType, int toUnit);
METRICA_API int UNITS_FormatAzimuth(int fromType, int fromUnit, double value, double value2, int flags, int toType,
                                    int toUnit, int precision, char* buffer, int bufferSize, int userData);
// Reads an azimuth expression: bearings with their letters (N45E, 45NA), quadrant digits before
// '/' (3/25.3), angles in any notation of UNITS_ParseAngular, directions between points (a**b)
// and arithmetic. The marked form of a long text is parsed whole. typeFound receives the type
// typed (0 when terms carried different ones).
METRICA_API int UNITS_ParseAzimuth(int inputType, int inputUnit, const char* text, int outputType, int outputUnit,
                                   double* value, int* typeFound, int* unitFound);

// --- Vertical values (kind 7, base zenith angle in degrees) ------------------------------------
// The quadrant types 0xD00-0x1400 map to the zenith by x - k * 90 and back by z + k * 90
// (k = 0 to 3 for quadrants 1 to 4), inverses of each other.
METRICA_API double UNITS_ConvertVertical(int fromType, int fromAngleUnit, double value, int toType, int toAngleUnit);
METRICA_API double UNITS_ConvertVerticalwithDistance(int fromType, int fromAngleUnit, double value, double distance,
                                                     int distanceKind, int toType, int toAngleUnit);
METRICA_API int UNITS_FormatVertical(int fromType, int fromAngleUnit, double value, double distance, int flags,
                                     int toType, int toAngleUnit, int precision, char* buffer, int bufferSize,
                                     int userData);
// Reads a vertical expression: terms marked Z, H, N (angles), P or % (percent), R or run:rise
// (ratios), D (vertical distance over `distance`), or in the input type's form, and arithmetic.
// The result is in outputType and outputAngleUnit; typeFound is the type of the marks (0 when
// none or mixed). The text "*" alone gives the null value and typeFound 0x800.
METRICA_API int UNITS_ParseVertical(int inputType, int inputAngleUnit, int setting, const char* text,
                                    int distanceMode, double distance, int outputType, int outputAngleUnit,
                                    double* value, int* typeFound, int* angleUnitFound);

// --- Lengths (kind 8, base metres) -------------------------------------------------------------
// The project foot F is the foot callback's answer, or the US survey foot 1200/3937 without one;
// units 8 to 15 follow it. Units 9 and 15 are written packed (5 ft 6.5 in is 5.065) and read as
// decimal feet. Feet-and-inches text with the fraction selector 7 writes decimal inches, as 0
// does; inches that round to 12 stay 12.
METRICA_API void UNITS_SetConversionFactor(UNITS_FOOT_CALLBACK callback);
METRICA_API UNITS_FOOT_CALLBACK* UNITS_GetConversionFactor(UNITS_FOOT_CALLBACK* callback);
METRICA_API double UNITS_ConvertLinear(int fromCode, double value, int toCode);
METRICA_API double UNITS_ToMeters(int code, double value);
METRICA_API double UNITS_FromMeters(int code, double value);
METRICA_API int UNITS_FormatLinear(int fromCode, double value, double zenith, int flags, int toCode, int precision,
                                   char* buffer, int bufferSize, int userData);
// Reads a length expression: numbers in inputCode, unit words ("12.5 ft"), feet and inches with
// fractions ("5 ft 6 1/2 in", "5 6 1/2 in"), distances between points ("12>15", "A**B"), a
// leading or trailing H or S mark, arithmetic. distanceMode 12 (horizontal) or 13 (slope), -1
// for setting 8; modeFound receives the mode of the text.
METRICA_API int UNITS_ParseLinear(int inputCode, int distanceMode, const char* text, int outputCode, double* value,
                                  int* unitFound, int* modeFound);
// Station text: bits 20-23 of flags give the digits after the plus sign (12+34.56), flag 0x40
// writes a plain number.
METRICA_API int UNITS_FormatStation(int fromCode, double value, int flags, int toCode, int precision, char* buffer,
                                    int bufferSize, int userData);
// Reads sums, differences, products and quotients of stations (12+34.56, 12+34.56 ft, 12+34.56:2);
// a station with a zone goes to the station callback. zone receives the zone of the last station
// that used the callback; unitFound the unit of all terms, 0 when they differ.
METRICA_API int UNITS_ParseStation(int unitCode, int context, const char* text, int reserved, double* value,
                                   int* zone, int* unitFound);
// The size of one unit named by a length unit word in `code`, or the null value.
METRICA_API double UNITS_GetConversionFromString(const char* word, int code);

// --- Areas (kind 9, base square metres) --------------------------------------------------------
METRICA_API double UNITS_ConvertArea(int fromUnit, double value, int toUnit);
METRICA_API double UNITS_ToSquareMeters(int unit, double value);
METRICA_API double UNITS_FromSquareMeters(int unit, double value);
METRICA_API int UNITS_FormatArea(int fromUnit, double value, int flags, int toUnit, int precision, char* buffer,
                                 int bufferSize, int userData);

// --- Volumes (kind 10, base litres) ------------------------------------------------------------
METRICA_API double UNITS_ConvertVolume(int fromCode, double value, int toCode);
METRICA_API double UNITS_ToCubicMeters(int code, double value);
METRICA_API double UNITS_FromCubicMeters(int code, double value);
METRICA_API int UNITS_FormatVolume(int fromCode, double value, int flags, int toCode, int precision, char* buffer,
                                   int bufferSize, int userData);

// --- Temperatures (kind 12, base degrees Celsius) ----------------------------------------------
METRICA_API double UNITS_ConvertTemperature(int fromCode, double value, int toCode);
METRICA_API double UNITS_ToCelcius(int code, double value);
METRICA_API double UNITS_FromCelcius(int code, double value);
METRICA_API int UNITS_FormatTemperature(int fromCode, double value, int flags, int toCode, int precision,
                                        char* buffer, int bufferSize, int userData);
METRICA_API int UNITS_ParseTemperature(int inputUnit, const char* text, int outputUnit, double* value,
                                       int* unitFound);

// --- Pressures (kind 11, base pascal) ----------------------------------------------------------
METRICA_API double UNITS_ConvertPressure(int fromCode, double value, int toCode);
METRICA_API double UNITS_ToPascals(int code, double value);
METRICA_API double UNITS_FromPascals(int code, double value);
METRICA_API int UNITS_FormatPressure(int fromCode, double value, int flags, int toCode, int precision, char* buffer,
                                     int bufferSize, int userData);
// An input code that does not validate reads bare numbers as millimetres of mercury.
METRICA_API int UNITS_ParsePressure(int inputCode, const char* text, int outputCode, double* value,
                                    int* unitFound);

// --- Coordinates (kind 13) ---------------------------------------------------------------------
// Grid types (0x100, 0x200, 0x600-0xA00) are lengths, latitude-longitude, latitude and longitude
// (0x300-0x500) angles; there is no conversion between types. Flag 0x40000000 writes latitudes and
// longitudes as a magnitude with a hemisphere letter ("N", "s", "E", "W"), after the number or,
// with 0x80000000, before it.
METRICA_API int UNITS_FormatCoordinate(int fromType, int fromUnit, double value, double value2, int flags,
                                       int toType, int toUnit, int precision, char* buffer, int bufferSize,
                                       int userData);
METRICA_API int UNITS_ParseCoordinate(int fromType, int fromUnit, const char* text, int toType, int toUnit,
                                      double* value, int* typeOut, int* moreFlags);

// --- Unit lists in combo and list boxes ---------------------------------------------------------
// The control is a combo box or list box of the program's own window system (platform/ui), named
// by its window handle there; these four functions therefore take that system's handle and work
// only in a process that runs it, on the thread that owns the control. Each entry shows a unit's
// name and carries its code as item data (kind 0: the kinds themselves, by number), followed by
// "-- As observed --" (0x10000), "-- As per project --" (0x20000) and "-- As per template --"
// (0x80000) where admitted. The short forms build the candidate codes from the filter (flags bits
// 0-3) and those three flags; the Ex forms take them from the caller (null: every unit and all
// three entries) and return the index of the selected entry in the control, -1 when no entry
// carries the selected code, 0 when the handle is not a window or the control is left empty. A
// list box resolves 0x20000 to the project's unit; a combo box selects "-- As per project --".
// Kinds 1-3 have no list: the combo box is emptied, the list box left as it is.
struct HWND__;
METRICA_API void UNITS_FillComboBox(int kind, struct HWND__* control, int selected, int flags);
METRICA_API int UNITS_FillComboBoxEx(int kind, struct HWND__* control, int selected, const int* codes, int count);
METRICA_API void UNITS_FillListBox(int kind, struct HWND__* control, int selected, int flags);
METRICA_API int UNITS_FillListBoxEx(int kind, struct HWND__* control, int selected, const int* codes, int count);

#ifdef __cplusplus
}
#endif
