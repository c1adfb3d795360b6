// The shared components section: twenty-one rows, most on one checker that carries the recorded
// version and the redirections from row to row, the dedicated rows each on a checker of its own.
#include "tools/healthlog/ComponentChecker.h"
#include "tools/healthlog/ReportCatalogue.h"
#include "tools/healthlog/ReportWorker.h"

namespace marvek::healthlog {

CString CReportWorker::SharedComponents(bool& cancelled) {
  CString text = u"\r\nShared Components\r\n================\r\n";
  CComponentChecker main(Progress(), Detailed());
  // A generic row on the main checker, with its empty line.
  const auto generic = [&](const ComponentRow& row) {
    text += main.CheckComponent(row.title, row.progIds, true);
    text += u"\r\n";
    cancelled = main.Cancelled();
    return !cancelled;
  };
  // A dedicated row on a checker of its own.
  const auto dedicated = [&](CString (CComponentChecker::*check)()) {
    CComponentChecker row(Progress(), Detailed());
    text += (row.*check)();
    cancelled = row.Cancelled();
    return !cancelled;
  };

  const bool throughRow8 = generic(kFirstConverterRow) && generic(kConverterRow) && generic(kJobImportRow) &&
                           generic(kGridEmbeddingRow) && generic(kFirstGeodeticRow) && generic(kGeodeticRow) &&
                           generic(kFirstDatabaseRow) && generic(kDatabaseRow);
  if (!throughRow8) return text;

  // The database component's version decides where rows 9 and 11 expect their classes; without
  // a server in row 8 it is 0 (a version an earlier row recorded does not count).
  const CString databaseServer = main.FirstServerPath();
  const RecordedVersion database = databaseServer.IsEmpty() ? RecordedVersion{} : main.Version();
  const bool fromVersion24 = database >= RecordedVersion{2, 4};

  if (fromVersion24) main.AddRedirection(kPointPairProgId, databaseServer);
  const bool row9 = generic(kCalibrationRow);
  main.ClearRedirections();
  if (!row9 || !generic(kProjectionGridRow)) return text;

  if (fromVersion24) main.AddRedirection(kSystemFileProgId, databaseServer);
  const bool row11 = generic({kSystemFileTitle, fromVersion24 ? kSystemFileBoth : kSystemFile});
  main.ClearRedirections();
  if (!row11) return text;

  const auto single = [&](const ComponentRow& row) {
    text += main.CheckComponentProgId(row.title, row.progIds[0], true);
    text += u"\r\n";
    cancelled = main.Cancelled();
    return !cancelled;
  };
  (void)(generic(kSecondSystemFileRow) && generic(kSystemReportRow) &&
         dedicated(&CComponentChecker::CheckPropertySheetExtension) &&
         dedicated(&CComponentChecker::CheckContextMenuExtension) && single(kGlobeRow) &&
         dedicated(&CComponentChecker::CheckCoordinateSystemComponents) && single(kAddWizardRow) &&
         dedicated(&CComponentChecker::CheckDeviceManager) && dedicated(&CComponentChecker::CheckDataExchangeProgram) &&
         dedicated(&CComponentChecker::CheckPartnerComms));
  return text;
}

}  // namespace marvek::healthlog
