/*
 * Writes the points of the open work order to a memory card as comma-separated lines. The settings
 * dialog stores the column order in gSite, and the line writer reads it from there, so the dialog
 * has to be confirmed before the points are written. The lines go to a temporary file on the card,
 * which is renamed to its final name at the end; a failure on the way removes it and leaves an
 * older export as it was.
 */
#include "app/exports/CsvExport.h"

#include "app/exports/MemoryCard.h"
#include "app/foundation/files/LineTextFile.h"
#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"

namespace {

// The test below uses "less than", so 5000 points still run under the wait cursor and 5001 bring
// up the dialog.
constexpr int kWaitDialogFrom = 5001;
// Every point kind but the stake-out points.
constexpr std::uint32_t kExportedPoints = ~std::uint32_t{0x4};

// A length in the project's units at `decimals`, with "." whatever the locale; "---" unset.
CString CsvNumber(double value, int decimals) {
  // Tested before the conversion, which would otherwise scale the unset marker like a real length.
  if (!IsValidValue(value)) return CString(u"---");
  CString text;
  // With 3 decimals a converted length of 12.5 becomes "12.500".
  text.Format(u"%.*f", decimals, ToProjectUnits(value));
  return text;
}

CString Column(char16_t letter, const CPointRecord& point) {
  // y is the north value and x the east value, so the letters must not be matched to x and y in
  // alphabetical order.
  const CLocation p = point.GetPosition();
  switch (letter) {
    case u'P': return point.GetPointName();
    case u'N': return CsvNumber(p.y, gDisplayPrecision.coordinate);
    case u'E': return CsvNumber(p.x, gDisplayPrecision.coordinate);
    case u'H': return CsvNumber(p.z, gDisplayPrecision.elevation);
    // The orders stored by the dialog end in C, which arrives here.
    default: return CString(point.GetName());
  }
}

// The result is ignored: this only tidies up after a failure that the caller reports itself.
void RemoveFile(const CString& path) { marvek::CurrentFileOps().Unlink(marvek::NativePath(path).string()); }

}  // namespace

CString GetExportOutputOrder() { return gSite.ExportData.OutputOrder; }

bool SetExportOutputOrder(const CString& order) { return SetSiteSetting(gSite.ExportData.OutputOrder, order); }

bool SetExportCoordsAreNorthEast(bool northFirst) {
  return SetSiteSetting(gSite.ExportData.ExportCoordsAreNorthEast, northFirst);
}

// ---- the settings dialog -------------------------------------------------------------------------

CFSExportCSVSettingsDlg::CFSExportCSVSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_selected(gSite.ExportData.ExportCoordsAreNorthEast ? 0 : 1) {}

BOOL CFSExportCSVSettingsDlg::OnInitDialog() {
  // The list is attached once only; a control that already has its window is left alone.
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(static_cast<UINT>(kOrderList), this);
  const BOOL result = CFSDialog::OnInitDialog();
  // Emptied first so that the two texts get the indexes 0 and 1, on which OnOK and m_selected
  // rely.
  m_list.ResetContent();
  m_list.AddString(LoadResString(IDS_CSV_NORTH_FIRST));
  m_list.AddString(LoadResString(IDS_CSV_EAST_FIRST));
  m_list.SetCurSel(m_selected);
  return result;
}

void CFSExportCSVSettingsDlg::OnOK() {
  const int selection = m_list.GetCurSel();
  if (selection < 0) return;  // nothing taken: the dialog stays
  m_selected = selection;
  const bool northFirst = m_selected == 0;
  // Both settings are stored together so that the flag, which preselects the list next time,
  // agrees with the order used for writing. The base call comes last because it closes the dialog.
  SetExportOutputOrder(CString(northFirst ? u"PNEHC" : u"PENHC"));
  SetExportCoordsAreNorthEast(northFirst);
  CFSDialog::OnOK();
}

// ---- the export ------------------------------------------------------------------------------------

bool WriteCsvPointLines(CFileCE& file, const CArray<CPointRecord*, CPointRecord*>& points) {
  const CString order = GetExportOutputOrder();
  bool written = true;
  for (int i = 0; i < points.GetSize(); ++i) {
    const CPointRecord* point = points[i];
    if (point == nullptr) continue;
    CString columns[5];
    // Both limits are needed: letters after the fifth are ignored, and a short order leaves the
    // other columns empty. The order "PN" gives a line such as "A1,200.000,,,".
    for (int c = 0; c < 5 && c < order.GetLength(); ++c) columns[c] = Column(order[c], *point);
    CString line;
    line.Format(u"%s,%s,%s,%s,%s\n", columns[0], columns[1], columns[2], columns[3], columns[4]);
    // The write stands before the && so that later lines are still tried after a failure, while
    // one failure keeps the result false.
    written = file.WriteString(line.GetString()) && written;
  }
  return written;
}

bool ExportPointsToCsv() {
  CFSExportCSVSettingsDlg settings;
  if (settings.DoModal() != IDOK) return false;
  CString card;
  if (!SelectMemoryCard(card)) return false;
  CFSDocument* document = GetDocument();
  const CString path = card + (document != nullptr ? document->GetWorkOrderName() : CString()) + u".csv";
  if (FileExists(path)) {
    CString question;
    question.Format(static_cast<unsigned>(IDS_CSV_REPLACE_FILE), path);
    if (ShowMessage(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }

  // The new file is written beside the old one and takes its name only when whole.
  const CString temporary = MakeTempFileName(card);
  CFileCE file;
  // The order matters: an empty name means no temporary file could be had, and then nothing is
  // opened or removed.
  if (temporary.IsEmpty() ||
      !file.Open(temporary.GetString(), CFileCE::modeWrite | CFileCE::modeCreate | CFileCE::shareDenyNone)) {
    if (!temporary.IsEmpty()) RemoveFile(temporary);
    ShowMessageById(IDS_CSV_NOT_WRITTEN, MB_ICONSTOP);
    return false;
  }
  CPointArray points;
  if (document != nullptr) document->CollectPoints(kExportedPoints, points);
  bool written = false;
  if (points.GetSize() < kWaitDialogFrom) {
    marvek::CWaitCursor wait;
    written = WriteCsvPointLines(file, points);
  } else {
    CWaitDialog wait(LoadResString(IDS_CSV_EXPORTING), false, 0, 100);
    written = WriteCsvPointLines(file, points);
  }
  // Flush and Close stand on the left so that they run even after a failed line. Either can report
  // a write error, and the file has to be closed before it is removed or renamed.
  written = file.Flush() && written;
  written = file.Close() && written;
  if (!written) {
    RemoveFile(temporary);
    ShowMessageById(IDS_CSV_NOT_WRITTEN, MB_ICONSTOP);
    return false;
  }
  // Zero means success. The old file is not deleted beforehand, so it is still there if the rename
  // fails.
  if (marvek::CurrentFileOps().Rename(marvek::NativePath(temporary).string(), marvek::NativePath(path).string()) != 0) {
    RemoveFile(temporary);
    ShowMessageById(IDS_CSV_NOT_REPLACED, MB_OK);
    return false;
  }
  return true;
}
