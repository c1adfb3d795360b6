#pragma once
// The data exchanges of the record sheets and dialogs (names, export names, values through the
// converters) and the report of a failed range check.
//
// Saving (the controls to the values) shows the field's message with the exclamation icon and
// fails the exchange (CDataExchange::Fail) on bad input. The null value 1e308 stands for "not
// set": an empty length or plain number field stores it, and it shows as an empty field.

#include "csys/geodetic/base/String.h"
#include "platform/ui/dialogs/DataExchange.h"

class CKARTDBRecord;
class CKARTDBRecordArray;
class CExportNameEdit;
class CUnicodeEdit;
class tAngleConverter;
class tConverter;
class tRealConverter;
struct RangeCheck;

constexpr double kEditorNullValue = 1e308;
constexpr int kMaxNameLength = 32;

// Texts of the exchanges.
constexpr unsigned kTextEnterNumber = 232;
constexpr unsigned kTextEnterLatitude = 233;
constexpr unsigned kTextEnterLongitude = 234;
constexpr unsigned kTextEnterValue = 235;
constexpr unsigned kTextReservedName = 259;

// Attaches the edit to control `id` once; its partner is the window of `partner` (none: null).
void DDX_UnicodeEditControl(CDataExchange* dx, int id, CUnicodeEdit& edit, CWnd* partner);
void DDX_WideText(CDataExchange* dx, int id, tWString& value);
// Saving converts the text to the ANSI code page.
void DDX_NarrowText(CDataExchange* dx, int id, tString& value);
// A record's name: at most 32 characters when saved.
void DDX_Name(CDataExchange* dx, int id, tWString& value);
// An export name: at most 32 characters, and never "Latitude/Longitude" in any letter case
// (text 259 with the name).
void DDX_ExportName(CDataExchange* dx, int id, tString& value);

// A record's two names: the export-name edit attached once, the name edit mirroring into it, then
// both names exchanged (DDX_Name, DDX_ExportName).
void DDX_RecordNames(CDataExchange* dx, int nameId, CUnicodeEdit& nameEdit, tWString& name, int exportId,
                     CExportNameEdit& exportEdit, tString& exportName);

// A length: an empty field is the null value both ways; otherwise the converter parses (text
// `textId` when it cannot) and formats.
void DDX_ConvertedLength(CDataExchange* dx, int id, double& value, tRealConverter& converter, unsigned textId);
// Angles and numbers: always through the converter, an empty field included.
void DDX_ConvertedAngle(CDataExchange* dx, int id, double& value, tRealConverter& converter, unsigned textId);
void DDX_ConvertedNumber(CDataExchange* dx, int id, double& value, tRealConverter& converter, unsigned textId);
// A number without converter: empty is the null value; shown with 15 decimals, two or more
// trailing zeros cut down to one decimal ("0.5", "2.0").
void DDX_PlainDouble(CDataExchange* dx, int id, double& value);
// The text DDX_PlainDouble shows for a value.
CString FormatPlainDouble(double value);

// Which of the two names a record of `records` other than `except` already has (exact
// comparison, the display name first).
enum class TakenName { kNone, kName, kExportName };
TakenName FindTakenName(const CKARTDBRecordArray& records, const CKARTDBRecord* except, const tWString& name,
                        const tString& exportName);

// A copy of the settings' angle converter for signed angles (rotations): read and shown as
// plain angles, directions in degrees, with `decimals` decimals.
tAngleConverter SignedAngleConverter(int decimals);

// Kinds of the values a range check reports on, for the form of the limits.
enum RangeValueKind : int {
  kRangePlain = 0,
  kRangeLatitude = 1,
  kRangeLongitude = 2,
  kRangeAngle = 3,
  kRangeDistance = 4,
  kRangeHeight = 5,
  kRangeScaleFactor = 6,  // shown in parts per million
  kRangeGroundScalar = 7,  // one message, whatever the status
  kRangeMetres = 8,        // a length in metres, whatever the distance unit
};
constexpr unsigned kTextNullEntries = 228;
constexpr unsigned kTextTooHigh = 229;
constexpr unsigned kTextTooLow = 230;
constexpr unsigned kTextGroundScalar = 344;
constexpr unsigned kTextExcluded = 370;

// Shows why the check failed (exclamation icon) and focuses the control at the failed value's
// index of `controlIds`; that control, or null when the index is not below `parameterCount` (then
// nothing is shown). `kinds` may be null (every value plain).
CWnd* ShowRangeError(CWnd* dialog, const RangeCheck& check, int parameterCount, const int* controlIds,
                     const int* kinds);
