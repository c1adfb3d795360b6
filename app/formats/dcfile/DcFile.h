#pragma once
// The fixed-width text job file through which site calibrations travel: 8-bit text, one record
// per line, each line "<type><group>" (two base-36 characters, two letters) followed by fields
// of fixed width without separators. Lines written end with CR LF; lines read end at LF, a CR
// before it dropped.
//
// Every field is read within its line: a field the line does not reach reads blank (numbers
// null, texts empty), so a short or damaged line from another system never reads past its end.
// Every field is written to its width: a longer text is cut, never pushing the fields after it
// out of their columns. Numbers are written and read with "." whatever the locale.

#include "app/foundation/files/LineTextFile.h"
#include "platform/core/CString.h"

class CDcRecord;
class CDcHeaderRecord;
class CDcJobRecord;
class CDcNoteRecord;
class CDcOrientationRecord;
class CDcRecord57;
class CDcGlobalPointRecord;
class CDcGridPointRecord;
class CDcPointPairRecord;
class CDcProjectionRecord;
class CDcProjectionOptionsRecord;
class CDcEllipsoidRecord;
class CDcProjectionAdjustmentRecord;
class CDcDatumRecord;
class CDcGridDatumRecord;
class CDcHorizontalAdjustmentRecord;
class CDcVerticalAdjustmentRecord;
class CDcSystemNamesRecord;
class CDcShiftGridRecord;

// Width of every number field.
inline constexpr int kDcNumberWidth = 16;

// A number in a 16-character column: "%16.*f" with `decimals` decimals, cut to its first 16
// characters; a single blank for the null value or anything at or below it.
CString FormatDcNumber(double value, int decimals);
// Null when the text is blank (IsBlankDcField), else the number it starts with after blanks
// (0 when it starts with none).
double ParseDcNumber(const CString& text);
// True when the text is empty after trimming spaces, tabs, CR and LF at both ends.
bool IsBlankDcField(const CString& text);

class CDcFile : public CFileCE {
 public:
  CDcFile() = default;
  ~CDcFile() override { Close(); }

  // Creates the file or empties an existing one, for writing in narrow text mode.
  bool Create(const CString& path);
  // Opens an existing file for reading and writing and moves to its end; a reader calls
  // SeekToBegin before the first ReadLine.
  bool OpenForAppend(const CString& path);
  // Flushes and closes; false when a write or the close failed.
  bool Close() { return CFileCE::Close(); }

  // The base-36 value of the line's first two characters ("0"-"9", "A"-"Z", "a"-"z"); the
  // conversion stops at the first other character, so a line that does not start with one is 0.
  static int GetRecordType(const CString& line);
  // True when columns 3-4 hold "DL" exactly (a record to pass over).
  static bool HasDlGroup(const CString& line);

  // The record's line without its line end.
  template <class Record>
  static CString Format(const Record& record);
  // Fills the record's fields from the line and sets its type from columns 1-2; the header also
  // takes its group code from the line. Always true: what the line lacks reads blank.
  template <class Record>
  static bool Parse(const CString& line, Record& record);
  // Writes the record's line with CR LF; false when the write failed.
  template <class Record>
  bool Write(const Record& record) {
    return WriteString(Format(record));
  }
};
