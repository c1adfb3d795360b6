/*
 * Maps each export menu operation to its function or saver and turns the outcome into 1 for done
 * and 0 for cancelled or failed; other operations are passed down the chain.
 */
#include "app/exports/ExportMenus.h"

#include "app/exports/CsvExport.h"
#include "app/exports/McConfigFile.h"
#include "app/exports/MemoryCardSaver.h"
#include "app/sitedata/document/FieldDocument.h"

using marvek::shell::MenuOperation;

int ExportMenuServices::Run(MenuOperation operation, CWnd* parent, int argument) {
  switch (operation) {
    case MenuOperation::ExportPointsToCsv: return ExportPointsToCsv() ? 1 : 0;
    case MenuOperation::ExportMachineConfiguration: return ExportMachineConfiguration() ? 1 : 0;
    case MenuOperation::SaveMeasuredDataToDxf: {
      CFSDocument* document = GetDocument();
      // No open document counts as not done.
      return document != nullptr && document->FinishWorkOrderWithExport() ? 1 : 0;
    }
    case MenuOperation::MemoryCardDesignSave: {
      MemoryCardDesignSaver saver;
      if (!saver.Save()) return 0;
      // Stored only after a successful save, so a cancelled one keeps the folder of the save
      // before.
      m_savedDesignFolder = saver.GetDesignFolder();
      return 1;
    }
    case MenuOperation::MemoryCardDesignCopySave: {
      MemoryCardDesignCopySaver saver;
      if (!saver.Save()) return 0;
      m_savedDesignFolder = saver.GetDesignFolder();
      return 1;
    }
    default: return ChainedMenuServices::Run(operation, parent, argument);
  }
}
