#include "app/sitedata/document/PointCsvFile.h"

#include <string>
#include <utility>
#include <vector>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/FieldParser.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/files/WindowsFile.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"
#include "platform/core/locale/LocaleInfo.h"

namespace {

constexpr char16_t kQuote = u'"';

// The fields of one record, taken in order; a field past the last reads empty.
class RecordFields {
 public:
  // Reads the record that starts at lines[next] and moves `next` past it. A field that starts
  // with a double quote runs to its closing quote ("" inside stands for one quote; text between
  // the closing quote and the separator is kept) and may go on over the following lines, joined
  // by LF. A quote that never closes is no quoting: the line is split as it stands.
  void Read(const std::vector<CString>& lines, std::size_t& next, char16_t separator) {
    const std::size_t first = next;
    m_views.clear();
    m_taken = 0;
    const std::u16string_view line = lines[first].view();
    // Without a quote the line splits as it stands, and the fields are views into it.
    if (line.find(kQuote) == std::u16string_view::npos || !Split(lines, next, separator)) {
      next = first + 1;
      SplitPlain(line, separator);
      return;
    }
    for (const std::u16string& field : m_fields) m_views.emplace_back(field);
  }

  // The next field, valid until the next Read.
  std::u16string_view NextView() { return m_taken < m_views.size() ? m_views[m_taken++] : std::u16string_view(); }
  CString Next() { return CString(NextView()); }

 private:
  void SplitPlain(std::u16string_view text, char16_t separator) {
    for (std::size_t end; (end = text.find(separator)) != std::u16string_view::npos; text.remove_prefix(end + 1))
      m_views.push_back(text.substr(0, end));
    m_views.push_back(text);
  }

  bool Split(const std::vector<CString>& lines, std::size_t& next, char16_t separator) {
    m_fields.clear();
    std::u16string text(lines[next++].view());
    std::size_t at = 0;
    for (;;) {
      std::u16string field;
      if (at < text.size() && text[at] == kQuote) {
        for (++at;; ++at) {
          if (at == text.size()) {
            if (next == lines.size()) return false;
            text += u'\n';
            text += lines[next++].view();
          }
          if (text[at] != kQuote) {
            field += text[at];
          } else if (at + 1 < text.size() && text[at + 1] == kQuote) {
            field += kQuote;
            ++at;
          } else {
            ++at;
            break;
          }
        }
      }
      const std::size_t end = text.find(separator, at);
      field += std::u16string_view(text).substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
      m_fields.push_back(std::move(field));
      if (end == std::u16string::npos) return true;
      at = end + 1;
    }
  }

  std::vector<std::u16string> m_fields;
  std::vector<std::u16string_view> m_views;
  std::size_t m_taken = 0;
};

// The next field as a number: empty, not a number, below -9.99e7 or exactly -999 give null.
double NextValue(RecordFields& fields, const marvek::LocaleInfo& locale) {
  const std::u16string_view field = fields.NextView();
  if (field.empty()) return kNullValue;
  double value = 0.0;
  if (!ParseLocaleNumber(field, locale, value)) return kNullValue;
  if (!IsValidValue(value) || value == -999.0) return kNullValue;
  return value;
}

double FromProject(double value) { return IsValidValue(value) ? FromProjectUnits(value) : kNullValue; }

// Asks about a bad point name: IDYES stops asking, IDCANCEL stops reading, IDNO goes on.
int AskAboutBadName(const CString& name, const CString& fileName) {
  CString text;
  text.Format(IDS_POINT_FILE_BAD_NAME, name, fileName, LoadResString(IDS_BAD_NAME_RULES));
  text += LoadResString(IDS_POINT_FILE_SKIP_BAD_NAMES);
  PlayNotifySound(6);
  return ShowMessage(text, MB_YESNOCANCEL);
}

// A text field as the CSV convention writes it: quoted, with its quotes doubled, when it holds
// the separator, a quote or a line end; as it stands otherwise.
std::u16string TextField(const CString& text, char16_t separator) {
  const std::u16string_view view = text.view();
  if (view.find_first_of(std::u16string{separator, kQuote, u'\r', u'\n'}) == std::u16string_view::npos)
    return std::u16string(view);
  std::u16string out(1, kQuote);
  for (char16_t c : view) {
    if (c == kQuote) out += kQuote;
    out += c;
  }
  out += kQuote;
  return out;
}

void AppendField(std::u16string& line, const std::u16string& separator, const CString& field) {
  line += separator;
  line += field.view();
}

CString CoordinateField(double value) { return IsValidValue(value) ? FormatCoordinate(value) : CString(); }

}  // namespace

bool ReadPointCsvFile(CFSSiteData& document, const CString& path, CPointList& target, bool allowElevationOnly,
                      bool referenceColumns, bool& cancelled) {
  cancelled = false;
  const marvek::LocaleInfo locale = marvek::UserLocale();
  const CString fileName = GetFileNamePart(path);
  if (locale.listSeparator.empty() || locale.decimalSeparator.empty() ||
      locale.listSeparator[0] == locale.decimalSeparator[0]) {
    CString text;
    text.Format(IDS_POINT_FILE_SEPARATORS, fileName);
    ShowMessage(text, MB_OK);
    return false;
  }

  BufferedFile file;
  file.SetNulTerminated(false);
  if (!file.Open(path, WindowsFile::kRead | WindowsFile::kShareRead)) {
    CString text;
    text.Format(IDS_POINT_FILE_NOT_OPENED, path);
    PlayNotifySound(6);
    ShowMessage(text, MB_OK);
    return false;
  }
  file.SetNulTerminated(false);

  BeginLoadStatus(fileName, IDS_LOADING_POINT_FILE);
  std::vector<CString> lines;
  for (CString line; file.ReadString(line);) lines.push_back(std::move(line));
  const char16_t separator = locale.listSeparator[0];
  bool stopAsking = false;
  const bool northFirst = gSite.Display.CoordsAreNorthEast;

  RecordFields parser;
  for (std::size_t next = 0; next < lines.size();) {
    parser.Read(lines, next, separator);
    const CString name = parser.Next();
    if (name.IsEmpty()) continue;
    if (!IsValidPointName(name, true)) {
      if (!stopAsking) {
        const int answer = AskAboutBadName(name, fileName);
        if (answer == IDYES) stopAsking = true;
        if (answer == IDCANCEL) {
          cancelled = true;
          EndLoadStatus();
          file.Close();
          return false;
        }
      }
      continue;
    }

    const double first = NextValue(parser, locale);
    const double second = NextValue(parser, locale);
    const double third = NextValue(parser, locale);
    const bool planSet = IsValidValue(first) && IsValidValue(second);
    if (!allowElevationOnly) {
      if (!planSet) continue;
    } else {
      const bool elevationOnly = !IsValidValue(first) && !IsValidValue(second) && IsValidValue(third);
      if (!planSet && !elevationOnly) continue;
    }
    CLocation position(FromProject(northFirst ? second : first), FromProject(northFirst ? first : second),
                       FromProject(third));

    CLocation reference(kNullValue, kNullValue, kNullValue);
    if (referenceColumns) {
      reference.x = FromProject(NextValue(parser, locale));
      reference.y = FromProject(NextValue(parser, locale));
      reference.z = FromProject(NextValue(parser, locale));
    }
    const CString code = parser.Next();

    CPointRecord* point = nullptr;
    if (referenceColumns) {
      auto* arvelo = new CFSArveloPointRecord;
      arvelo->SetPointName(name);
      arvelo->SetName(code);
      arvelo->SetPosition(position.x, position.y, position.z);
      arvelo->SetReferencePosition(reference.x, reference.y, reference.z);
      point = arvelo;
    } else {
      point = document.NewPointRecord(name, code, position);
    }
    if (point) target.Add(point);
  }

  // A 2-D file written with zero heights gives 2-D points. An elevation-only point keeps its
  // height of 0: it is all the point has.
  bool anyElevation = false;
  for (INT_PTR i = 0; i < target.GetSize() && !anyElevation; ++i) {
    const double z = target[i]->GetPosition().z;
    anyElevation = IsValidValue(z) && z != 0.0;
  }
  if (!anyElevation) {
    for (INT_PTR i = 0; i < target.GetSize(); ++i) {
      const CLocation& p = target[i]->GetPosition();
      if (p.IsValid()) target[i]->SetPosition(p.x, p.y, kNullValue);
    }
  }

  EndLoadStatus();
  file.Close();
  return true;
}

bool WritePointCsvFile(const CString& path, const CPointList& list, bool referenceColumns) {
  const std::filesystem::path target = marvek::NativePath(path.view());
  if (marvek::FileExists(target)) {
    // Step one stays first: a file that refuses writers is never replaced behind their back.
    marvek::File probe;
    if (!probe.Open(target, marvek::File::kWrite)) return false;
    probe.Close();
  }

  marvek::BeginWaitCursor();
  const std::u16string separator = marvek::UserLocale().listSeparator.substr(0, 1);
  const bool northFirst = gSite.Display.CoordsAreNorthEast;
  std::string content;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    CPointRecord& point = *list[i];
    const CLocation& p = point.GetPosition();
    std::u16string line = TextField(CString(point.GetPointName()), separator[0]);
    if (p.IsValid() || !IsValidValue(p.z)) {
      AppendField(line, separator, CoordinateField(northFirst ? p.y : p.x));
      AppendField(line, separator, CoordinateField(northFirst ? p.x : p.y));
    } else {
      line += separator;
      line += separator;
    }
    AppendField(line, separator, IsValidValue(p.z) ? FormatElevation(p.z) : CString());
    if (referenceColumns) {
      CLocation reference(0.0, 0.0, 0.0);
      if (auto* arvelo = dynamic_cast<CFSArveloPointRecord*>(&point)) reference = arvelo->GetReferencePosition();
      for (double value : {reference.x, reference.y, reference.z})
        AppendField(line, separator, FormatNumber(ToProjectUnits(value), 6, true));
    }
    const char16_t* code = point.GetName();
    if (code && *code) AppendField(line, separator, CString(TextField(CString(code), separator[0])));
    content += WindowsFile::ToMultiByte(line.data(), line.size());
    content += "\r\n";
  }

  // The temporary name keeps an extension other than "csv", so that a copy left by a crash is
  // never taken for a point file of the folder.
  const std::filesystem::path temporary = marvek::NativePath((path + u"~tmp").view());
  const bool written = marvek::ReplaceFileAtomically(target, temporary, content);
  marvek::EndWaitCursor();
  if (!written) {
    CString text;
    text.Format(IDS_POINT_FILE_NOT_CREATED, path);
    PlayNotifySound(6);
    ShowMessage(text, MB_OK);
    return false;
  }
  return true;
}
