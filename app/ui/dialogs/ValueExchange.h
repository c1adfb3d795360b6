#pragma once
// Data exchange of typed values: one call per field in a dialog's DoDataExchange. Every field
// takes at most 20 characters; a disabled field is left alone when saving; the text goes through
// the field's parser (values, or the names of points); a text that does not read, or a value out
// of range, stops the save with a message; and a field typed in another unit or as point names is
// written again in the site's form when the dialog asks for it (0xA713). A dialog that validates
// quietly (0xA712) gets no message box and keeps its focus.
//
// Values are internal units (metres, radians, ratios, degrees Celsius, mmHg); the null value
// -9.99e27 writes an empty field.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/WinDef.h"

inline namespace marvek_platform {
class CDataExchange;
}

// ---- failing a field ----

// Stops the exchange: quietly (nothing shown, the focus stays) or with the message in a box, the
// focus and selection back on the last prepared field. Empties `message`. Never returns.
[[noreturn]] void FailField(CString& message, CDataExchange* pDX);
[[noreturn]] void FailFieldText(CDataExchange* pDX, const char16_t* message);
// The message by number; a number the language file lacks gives the internal-error text.
[[noreturn]] void FailFieldId(UINT messageId, CDataExchange* pDX);
bool IsQuietValidation(CDataExchange* pDX);
bool IsRewriteWanted(CDataExchange* pDX);
bool IsFieldDisabled(HWND control);

// ---- typed fields (TRUE whenever they return: a failure does not return) ----

BOOL DDX_HorizDistance(CDataExchange* pDX, int controlId, double& value);
BOOL DDX_NonZeroHorizDistance(CDataExchange* pDX, int controlId, double& value);
BOOL DDX_NonNegativeHorizDistance(CDataExchange* pDX, int controlId, double& value);
BOOL DDX_SlopeDistance(CDataExchange* pDX, double& value);  // control 1099
BOOL DDX_VertDistance(CDataExchange* pDX, int controlId, double& value);
void DDX_VertDistanceNoSuffix(CDataExchange* pDX, int controlId, double& value);
BOOL DDX_NonNegativeVertDistance(CDataExchange* pDX, int controlId, double& value);
BOOL DDX_NonNegativeVertDistance(double& value, int controlId, CDataExchange* pDX);
BOOL DDX_AntennaHeight(CDataExchange* pDX, double& value);  // control 2132
BOOL DDX_HeightInRange(CDataExchange* pDX, int controlId, double& value, double minimum);
void DDX_VertDistanceWithin99(CDataExchange* pDX, int controlId, double& value);
void DDX_VertDistanceWithin99(CDataExchange* pDX, double& value);  // control 2505
void DDX_VertDistanceUpTo99(CDataExchange* pDX, int controlId, double& value, double minimum);
void DDX_FixedDecimalsDistance(CDataExchange* pDX, int controlId, double& value);
void DDX_SignedHorizDistance(CDataExchange* pDX, int controlId, double& value);
void DDX_Coordinate(CDataExchange* pDX, int controlId, double& value, bool allowEmpty = false);
void DDX_Elevation(CDataExchange* pDX, int controlId, double& value);
void DDX_RequiredElevation(CDataExchange* pDX, int controlId, double& value);
BOOL DDX_Grade(CDataExchange* pDX, int controlId, double& value);
// A rise and a run in two fields; with order 2 the second field is the numerator.
BOOL DDX_RiseRun(CDataExchange* pDX, int firstId, int secondId, double& ratio, int order);
BOOL DDX_SignedAngle(CDataExchange* pDX, int controlId, double& value);
void DDX_HorizSearchRange(CDataExchange* pDX, double& value);  // control 1000
void DDX_VertSearchRange(CDataExchange* pDX, double& value);   // control 1001
BOOL DDX_Azimuth(CDataExchange* pDX, int controlId, double& value, bool asAzimuth = true);
// A gradient as a plain number (4 decimals).
BOOL DDX_DecimalSlope(CDataExchange* pDX, int controlId, double& value);
// A direction typed as an angle, shown as an azimuth or, without `azimuthForm`, a quadrant bearing.
BOOL DDX_Angle(CDataExchange* pDX, int controlId, double& value, bool azimuthForm);
void DDX_Latitude(CDataExchange* pDX, double& value);   // control 1001
void DDX_Longitude(CDataExchange* pDX, double& value);  // control 1002
// `unit`: the site's temperature unit (0 Celsius, 1 Fahrenheit) or pressure unit.
void DDX_Temperature(CDataExchange* pDX, double& value, int unit);  // control 20628
void DDX_Pressure(CDataExchange* pDX, double& value, int unit);     // control 20627
void DDX_Number4(CDataExchange* pDX, int controlId, double& value);
void DDX_Number4(CDataExchange* pDX, double& value, int controlId);

// ---- range checks (only while saving) ----

void DDV_MinMaxValue(double value, double minimum, double maximum, CDataExchange* pDX);
// Whole thousandths compared; the message gives the limits in metres and in feet.
void DDV_MinMaxThousandths(double value, double minimum, double maximum, CDataExchange* pDX);
void DDV_DistanceRange(double value, CDataExchange* pDX);
void DDV_GreaterThan(double value, double bound, CDataExchange* pDX);
void DDV_CoordinateRange(double value, CDataExchange* pDX);
void DDV_ElevationRange(double value, CDataExchange* pDX);
void DDV_Within99(double value, CDataExchange* pDX);
void DDV_LatitudeRange(double value, CDataExchange* pDX);
void DDV_LongitudeRange(double value, CDataExchange* pDX);
// `minimum` and `maximum` are angles in the site's angle unit.
void DDV_SignedAngleRange(double radians, double minimum, double maximum, CDataExchange* pDX);
void DDV_MinMaxInteger(long long value, long long minimum, long long maximum, CDataExchange* pDX);
void DDV_RangeWithUnit(const CString& unitText, double minimum, double maximum, double value, int decimals,
                       CDataExchange* pDX);
void DDV_RangeWithTexts(const CString& minimumText, const CString& maximumText, double minimum, double maximum,
                        double value, CDataExchange* pDX);
void DDV_TemperatureRange(const CString& unitText, double minimum, double maximum, double value,
                          CDataExchange* pDX);

// ---- message builders ----

// Text 6026 with both limits in metres and in the site's kind of feet, 3 decimals each.
CString FormatDistanceRangeText(double minimum, double maximum);
// The value in the site's unit with its suffix ("---" for null); feet rounded up to thousandths.
CString FormatFeetValue(double value);
// Text 8027: the limits in the given unit (text 5846 Celsius, else Fahrenheit) and in the other.
CString FormatTemperatureRangeText(const CString& unitText, double minimum, double maximum);
