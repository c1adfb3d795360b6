/*
 * Finds, loads and saves the operator list of the data root, preferring one fixed file name for
 * reading and using only that name for writing.
 */
#include "app/shell/folders/OperatorListFile.h"

#include "app/dialogs/OperatorList.h"
#include "app/sitedata/folders/DataFolders.h"
#include "platform/core/Collections.h"

namespace marvek::shell {
namespace {
constexpr char16_t kOperatorFile[] = u"Operators.lst";
}  // namespace

CString FindOperatorListFile(const CString& dataRoot) {
  if (dataRoot.IsEmpty()) return CString();
  CStringArray files;
  FindFiles(dataRoot, files, kOperatorFile, false, false);
  // Runs only when the fixed name is missing, so once a save has made that file the other lists
  // are no longer looked for.
  if (files.GetSize() == 0) FindFiles(dataRoot, files, u"*.lst", false, false);
  return files.GetSize() > 0 ? files[0] : CString();
}

bool LoadOperatorList(const CString& dataRoot, COperatorList& list) {
  list.Clear();
  const CString file = FindOperatorListFile(dataRoot);
  return !file.IsEmpty() && list.Load(file);
}

bool SaveOperatorList(COperatorList& list, const CString& dataRoot) {
  if (dataRoot.IsEmpty()) return false;
  // No separator is added here, so `dataRoot` must end with one.
  return list.Save(dataRoot + kOperatorFile);
}

void FreeOperatorList(COperatorList& list) { list.Clear(); }

}  // namespace marvek::shell
