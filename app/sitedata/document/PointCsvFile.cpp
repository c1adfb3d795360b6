#include "app/sitedata/document/PointCsvFile.h"

#include <string>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/files/WindowsFile.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/FieldParser.h"
#include "app/foundation/values/NullValue.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/File.h"
#include "platform/core/files/Paths.h"
#include "platform/core/locale/LocaleInfo.h"

namespace {

// The next field as a number: empty, not a number, below -9.99e7 or exactly -999 give null.
double NextValue(CFieldParser& parser) {
  CString field;
  if (!parser.NextField(field) || field.IsEmpty()) return kNullValue;
  double value = 0.0;
  if (!ParseLocaleNumber(field, value)) return kNullValue;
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
  CFieldParser parser;
  parser.SetDelimiters(CString(locale.listSeparator.substr(0, 1).c_str()));
  bool stopAsking = false;
  const bool northFirst = gSite.Display.CoordsAreNorthEast;

  CString line;
  while (file.ReadString(line)) {
    parser.SetText(line);
    CString name;
    if (!parser.NextField(name) || name.IsEmpty()) continue;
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

    const double first = NextValue(parser);
    const double second = NextValue(parser);
    const double third = NextValue(parser);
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
      reference.x = FromProject(NextValue(parser));
      reference.y = FromProject(NextValue(parser));
      reference.z = FromProject(NextValue(parser));
    }
    CString code;
    parser.NextField(code);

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
    std::u16string line(point.GetPointName());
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
    if (code && *code) AppendField(line, separator, CString(code));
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
