/*
 * Turns job-file records into fixed-width lines and lines back into records. Each record has a
 * Layout template that names its fields in column order; run with a LineWriter it appends padded
 * fields, run with a LineReader it takes them from a moving column, so both directions share one
 * description. The header and orientation records are the exception: they are read by ReadCodes
 * overloads, which Parse selects at compile time. Neither class marks field boundaries, so the
 * order and widths of the calls alone decide where a field lies.
 */
#include "app/formats/dcfile/DcFile.h"

#include <charconv>
#include <concepts>
#include <type_traits>

#include "app/formats/dcfile/DcRecords.h"
#include "common/values/NullValue.h"
#include "platform/core/WideChar.h"

namespace {

constexpr char16_t kFieldBlanks[] = u" \t\r\n";

enum class Align { Left, Right };

// Writes fields one after the other from column 5, each exactly its width.
class LineWriter {
 public:
  // Writes the four key columns, so the first field lands in column 5. The type becomes two
  // base-36 digits: 397 is 11 * 36 + 1, hence "B1". A type outside 0 to 1295 is written as "00".
  explicit LineWriter(const CDcRecord& record) {
    const char16_t digits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int type = record.type >= 0 && record.type < 36 * 36 ? record.type : 0;
    m_line.AppendChar(digits[type / 36]);
    m_line.AppendChar(digits[type % 36]);
    Text(record.group, 2, Align::Right);
  }

  void Number(double value, int decimals) { Text(FormatDcNumber(value, decimals), kDcNumberWidth, Align::Right); }

  void Text(const CString& text, int width, Align align) {
    // Cutting comes first so that the padding length below cannot be negative.
    CString field = text.Left(width);
    // A line end inside a text would split the record; it is written as a blank.
    field.Replace(u'\r', u' ');
    field.Replace(u'\n', u' ');
    const CString padding(u' ', width - field.GetLength());
    // Appended whole by length: a text read from another file may hold NUL characters.
    if (align == Align::Right) m_line += padding;
    m_line += field;
    if (align == Align::Left) m_line += padding;
  }

  // The value's first printed character: its digit for 0 to 9.
  void Digit(int value) {
    CString printed;
    printed.Format(u"%d", value);
    // Exactly one character goes out whatever the value, which keeps later columns in place: 12
    // gives "1", and -1 gives "-", which the reader turns back into -1.
    m_line.AppendChar(printed[0]);
  }

  // Code 0, which the reader delivers for a missing column, is written as a blank and so reads
  // back as a blank, not as 0.
  void Char(int code) { m_line.AppendChar(code >= 0x20 && code <= 0xFFFF ? static_cast<char16_t>(code) : u' '); }

  void Fixed(const char16_t* text) { m_line.Append(text); }

  CString TakeLine() { return std::move(m_line); }

 private:
  CString m_line;
};

// Reads fields one after the other from column 5; nothing is read beyond the line's end.
class LineReader {
 public:
  explicit LineReader(const CString& line) : m_line(line) {}

  // The decimals go unused because the text carries its own point; the parameter only lets a
  // Layout call reader and writer alike.
  void Number(double& value, int) {
    value = ParseDcNumber(m_line.Mid(m_position, kDcNumberWidth));
    m_position += kDcNumberWidth;
  }

  // Alignment does not matter here, as both ends are trimmed. Blanks that began or ended the
  // original text are therefore lost in a round trip.
  void Text(CString& text, int width, Align) {
    text = m_line.Mid(m_position, width);
    text.Trim(kFieldBlanks);
    m_position += width;
  }

  void Digit(int& value) {
    const char16_t ch = Next();
    value = ch >= u'0' && ch <= u'9' ? ch - u'0' : -1;
  }

  void Char(int& code) { code = Next(); }

  // Skips the constant's columns without comparing them.
  void Fixed(const char16_t* text) { m_position += static_cast<int>(std::char_traits<char16_t>::length(text)); }

  // The character at the current column, 0 beyond the line's end.
  char16_t Next() {
    const char16_t ch = m_position < m_line.GetLength() ? m_line[m_position] : u'\0';
    // The position advances even past the end, so every later field is found missing too instead
    // of picking up a wrong column.
    ++m_position;
    return ch;
  }

 private:
  // Only a reference is held: the line has to outlive the reader.
  const CString& m_line;
  // Index 4 is column 5, just after type and group.
  int m_position = 4;
};

// Format passes a const record and Parse a mutable one; dropping const lets one Layout serve both.
// The exact type match keeps the overloads apart.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// The column layout of each record after its key, shared by the writer and the reader.

template <class V, class R>
void Values(V& v, R& values) {
  // Nine numbers of 16 characters take 144 columns. After the code character in column 5 they fill
  // columns 6 to 149 of both "64" and "D0".
  v.Number(values.centralLatitude, 9);
  v.Number(values.centralLongitude, 9);
  v.Number(values.heightAboveEllipsoid, 5);
  v.Number(values.falseNorthing, 5);
  v.Number(values.falseEasting, 5);
  v.Number(values.heightAboveGeoid, 5);
  v.Number(values.scaleFactor, 9);
  v.Number(values.northernParallel, 9);
  v.Number(values.southernParallel, 9);
}

template <class V, RecordOf<CDcJobRecord> R>
void Layout(V& v, R& r) {
  v.Text(r.jobName, 16, Align::Left);
  // Of the six digits after the name only the fourth comes from the record; the other elements of
  // `values` have no effect on the line.
  v.Fixed(u"121");
  v.Digit(r.values[3]);
  v.Fixed(u"11");
}

template <class V, RecordOf<CDcNoteRecord> R>
void Layout(V& v, R& r) {
  v.Text(r.text, 60, Align::Left);
}

template <class V, RecordOf<CDcRecord57> R>
void Layout(V& v, R& r) {
  v.Number(r.distance, 5);
  v.Digit(r.digit);
}

template <class V, RecordOf<CDcGlobalPointRecord> R>
void Layout(V& v, R& r) {
  v.Text(r.name, 16, Align::Right);
  v.Number(r.latitude, 9);
  v.Number(r.longitude, 9);
  // Nine decimals and the point leave six of the 16 characters for the sign and integer digits;
  // the grid record's five decimals leave ten.
  v.Number(r.height, 9);
  v.Text(r.code, 16, Align::Left);
  v.Digit(r.digit);
  v.Char(r.character);
  v.Number(r.number1, 9);
  v.Number(r.number2, 9);
}

template <class V, RecordOf<CDcGridPointRecord> R>
void Layout(V& v, R& r) {
  v.Text(r.name, 16, Align::Right);
  v.Number(r.north, 5);
  v.Number(r.east, 5);
  v.Number(r.elevation, 5);
  v.Text(r.code, 16, Align::Left);
  v.Fixed(u"1");
  v.Char(r.character);
}

template <class V, RecordOf<CDcPointPairRecord> R>
void Layout(V& v, R& r) {
  v.Text(r.globalName, 16, Align::Right);
  v.Text(r.gridName, 16, Align::Right);
  v.Digit(r.use);
  v.Number(r.horizontalResidual, 5);
  v.Number(r.verticalResidual, 5);
  v.Number(r.residual3d, 5);
}

template <class V, RecordOf<CDcProjectionRecord> R>
void Layout(V& v, R& r) {
  v.Char(r.code);
  Values(v, r.values);
}

template <class V, RecordOf<CDcProjectionOptionsRecord> R>
void Layout(V& v, R& r) {
  v.Char(r.code);
  Values(v, r.values);
  // The options start in column 150, and the two grid texts fill columns 154 to 185 and 186 to
  // 217.
  v.Char(r.originType);
  v.Char(r.azimuthType);
  v.Digit(r.rectified);
  v.Char(r.systemType);
  v.Text(r.northShiftGridFile, 32, Align::Right);
  v.Text(r.eastShiftGridFile, 32, Align::Right);
}

template <class V, RecordOf<CDcEllipsoidRecord> R>
void Layout(V& v, R& r) {
  v.Number(r.semiMajorAxis, 5);
  // Ten decimals still fit: 298.2572235630 takes 14 of the 16 characters.
  v.Number(r.inverseFlattening, 10);
}

template <class V, RecordOf<CDcProjectionAdjustmentRecord> R>
void Layout(V& v, R& r) {
  v.Number(r.latitude, 9);
  v.Number(r.longitude, 9);
  v.Number(r.height, 5);
  v.Number(r.scale, 9);
  v.Number(r.distance1, 5);
  v.Number(r.distance2, 5);
}

template <class V, RecordOf<CDcDatumRecord> R>
void Layout(V& v, R& r) {
  v.Char(r.kind);
  v.Number(r.semiMajorAxis, 5);
  v.Number(r.inverseFlattening, 10);
  v.Number(r.rotationX, 9);
  v.Number(r.rotationY, 9);
  v.Number(r.rotationZ, 9);
  v.Number(r.translationX, 5);
  v.Number(r.translationY, 5);
  v.Number(r.translationZ, 5);
  v.Number(r.scale, 9);
}

template <class V, RecordOf<CDcGridDatumRecord> R>
void Layout(V& v, R& r) {
  v.Text(r.datumName, 32, Align::Right);
  v.Text(r.secondName, 30, Align::Right);
}

template <class V, RecordOf<CDcHorizontalAdjustmentRecord> R>
void Layout(V& v, R& r) {
  v.Number(r.origin1, 5);
  v.Number(r.origin2, 5);
  v.Number(r.shift1, 5);
  v.Number(r.shift2, 5);
  v.Number(r.rotation, 10);
  v.Number(r.scale, 9);
}

template <class V, RecordOf<CDcVerticalAdjustmentRecord> R>
void Layout(V& v, R& r) {
  v.Char(r.kind);
  v.Number(r.origin1, 5);
  v.Number(r.origin2, 5);
  v.Number(r.constant, 5);
  v.Number(r.slope1, 9);
  v.Number(r.slope2, 9);
  v.Text(r.geoidName, 32, Align::Right);
}

template <class V, RecordOf<CDcSystemNamesRecord> R>
void Layout(V& v, R& r) {
  v.Digit(r.systemKind);
  v.Text(r.systemName, 32, Align::Left);
  v.Text(r.zoneName, 32, Align::Left);
  v.Text(r.datumName, 32, Align::Left);
}

template <class V, RecordOf<CDcShiftGridRecord> R>
void Layout(V& v, R& r) {
  v.Text(r.name, 32, Align::Left);
}

// The header and the orientation read their codes by value, not as they are written.

template <class V, RecordOf<CDcOrientationRecord> R>
void Layout(V& v, R& r) {
  v.Digit(r.azimuthOrigin);
  v.Digit(r.gridDirection);
}

void ReadCodes(LineReader& reader, CDcOrientationRecord& record) {
  reader.Char(record.azimuthOrigin);
  // The field holds the raw character until this line. A blank or missing column becomes 1,
  // whereas a bad grid direction stays visible as -1.
  record.azimuthOrigin = record.azimuthOrigin == u'2' ? 2 : 1;
  reader.Digit(record.gridDirection);
}

template <class V, RecordOf<CDcHeaderRecord> R>
void Layout(V& v, R& r) {
  // Usable for writing only: the substitute for an empty tag is a temporary and the codes below
  // are copies, so a reader could not store into them.
  v.Text(r.programTag.IsEmpty() ? CString(kDcProgramTag) : r.programTag, 16, Align::Left);
  v.Fixed(u"    ");
  v.Text(r.dateTime, 16, Align::Right);
  for (const int code : {r.angleUnit, r.distanceUnit, r.code3, r.code4, r.code5, r.code6}) v.Digit(code);
}

// Each header code: its value for the characters listed, `otherwise` for any other character,
// 0 when the line ends before the column.
int HeaderCode(LineReader& reader, std::initializer_list<char16_t> known, int otherwise) {
  const char16_t ch = reader.Next();
  // A blank column is not a missing one: it counts as an unlisted character and gives `otherwise`.
  if (ch == u'\0') return 0;
  for (const char16_t k : known) {
    if (ch == k) return k - u'0';
  }
  return otherwise;
}

void ReadCodes(LineReader& reader, CDcHeaderRecord& record) {
  reader.Text(record.programTag, 16, Align::Left);
  CString number;
  reader.Text(number, 4, Align::Right);
  record.number = _wtoi(number);
  reader.Text(record.dateTime, 16, Align::Right);
  // The fallbacks differ by column: an unlisted "7" gives 1 for the angle unit but 3 for code3 and
  // 2 for code4.
  record.angleUnit = HeaderCode(reader, {u'2', u'3'}, 1);
  record.distanceUnit = HeaderCode(reader, {u'2', u'3'}, 1);
  record.code3 = HeaderCode(reader, {u'1', u'2'}, 3);
  record.code4 = HeaderCode(reader, {u'1'}, 2);
  record.code5 = HeaderCode(reader, {u'1', u'2'}, 1);
  record.code6 = HeaderCode(reader, {u'2'}, 1);
}

// Declaring a ReadCodes overload for a record is enough to move its parsing away from Layout.
template <class Record>
concept ReadsCodes = requires(LineReader& reader, Record& record) { ReadCodes(reader, record); };

}  // namespace

CString FormatDcNumber(double value, int decimals) {
  // Printed in full, the null value would be cut to its first 16 characters and read back as an
  // ordinary number; a blank reads back as null.
  if (value <= kNullValue) return CString(u" ");
  // Wide enough for any double at the decimals used (the largest has 309 integer digits).
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating zero, so the end has to come from result.ptr.
  std::string printed = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
  // With five decimals 6378137 prints as 13 characters and gets three blanks in front, while
  // -1234567890.12345 has 17 and loses its last decimal.
  if (printed.size() < kDcNumberWidth) printed.insert(0, kDcNumberWidth - printed.size(), ' ');
  return CString(printed.substr(0, kDcNumberWidth));
}

bool IsBlankDcField(const CString& text) {
  // Trim changes the string it is called on, hence the copy.
  CString trimmed = text;
  return trimmed.Trim(kFieldBlanks).IsEmpty();
}

double ParseDcNumber(const CString& text) {
  // Has to precede the conversion, since wcstod returns 0 for blank text and a missing number
  // would then pass for a real zero.
  if (IsBlankDcField(text)) return kNullValue;
  return wcstod(text, nullptr);
}

bool CDcFile::Create(const CString& path) {
  return Open(path, modeCreate | modeReadWrite | shareDenyWrite | typeText, false);
}

// Without modeCreate a missing file is a failure. If only the seek fails, the file stays open
// until Close or the destructor.
bool CDcFile::OpenForAppend(const CString& path) {
  if (!Open(path, modeReadWrite | shareDenyWrite | typeText, false)) return false;
  return SeekToEnd();
}

int CDcFile::GetRecordType(const CString& line) {
  int type = 0;
  for (int i = 0; i < 2 && i < line.GetLength(); ++i) {
    const char16_t ch = line[i];
    int digit = -1;
    if (ch >= u'0' && ch <= u'9') digit = ch - u'0';
    if (ch >= u'A' && ch <= u'Z') digit = ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'z') digit = ch - u'a' + 10;
    if (digit < 0) break;
    // Scaling happens only when a further digit follows: "D4" gives 13 * 36 + 4 = 472, but "1"
    // followed by a blank gives 1, not 36.
    type = type * 36 + digit;
  }
  return type;
}

bool CDcFile::HasDlGroup(const CString& line) { return line.Mid(2, 2) == CString(u"DL"); }

template <class Record>
CString CDcFile::Format(const Record& record) {
  LineWriter writer(record);
  Layout(writer, record);
  return writer.TakeLine();
}

// The line's type is stored, not compared with the record's class, so the caller picks the class
// beforehand, for instance by GetRecordType.
template <class Record>
bool CDcFile::Parse(const CString& line, Record& record) {
  record.type = GetRecordType(line);
  // Other records keep the group their constructor set, whatever the line holds.
  if constexpr (std::is_same_v<Record, CDcHeaderRecord>) record.group = line.Mid(2, 2);
  LineReader reader(line);
  // The choice must be made at compile time, because the header's Layout does not compile with a
  // reader.
  if constexpr (ReadsCodes<Record>) {
    ReadCodes(reader, record);
  } else {
    Layout(reader, record);
  }
  return true;
}

CString CDcHeaderRecord::FormatDateTime(int month, int day, int year, int hour, int minute, int second) {
  CString date;
  date.Format(u"%02d-%02d-%4d", month, day, year);
  CString time;
  time.Format(u"%02d:%02d:%02d", hour, minute, second);
  // Dropping the seconds makes the text ten characters of date, a blank and five of time, exactly
  // the header's 16 columns. A part of -1 keeps its width as well.
  return date + u" " + time.Left(5);
}

// The template bodies are visible only in this source file, so a record type has to be listed
// below before other sources can link against its Format, Write or Parse. Listing it compiles both
// directions, so even the Layout of a record that is only written must accept a reader, unless it
// has a ReadCodes.
#define MARVEK_DC_RECORD(Record)                                    \
  template CString CDcFile::Format<Record>(const Record&);          \
  template bool CDcFile::Parse<Record>(const CString&, Record&);
MARVEK_DC_RECORD(CDcHeaderRecord)
MARVEK_DC_RECORD(CDcJobRecord)
MARVEK_DC_RECORD(CDcNoteRecord)
MARVEK_DC_RECORD(CDcOrientationRecord)
MARVEK_DC_RECORD(CDcRecord57)
MARVEK_DC_RECORD(CDcGlobalPointRecord)
MARVEK_DC_RECORD(CDcGridPointRecord)
MARVEK_DC_RECORD(CDcPointPairRecord)
MARVEK_DC_RECORD(CDcProjectionRecord)
MARVEK_DC_RECORD(CDcProjectionOptionsRecord)
MARVEK_DC_RECORD(CDcEllipsoidRecord)
MARVEK_DC_RECORD(CDcProjectionAdjustmentRecord)
MARVEK_DC_RECORD(CDcDatumRecord)
MARVEK_DC_RECORD(CDcGridDatumRecord)
MARVEK_DC_RECORD(CDcHorizontalAdjustmentRecord)
MARVEK_DC_RECORD(CDcVerticalAdjustmentRecord)
MARVEK_DC_RECORD(CDcSystemNamesRecord)
MARVEK_DC_RECORD(CDcShiftGridRecord)
#undef MARVEK_DC_RECORD
