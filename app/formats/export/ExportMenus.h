#pragma once
// The export menu's operations of the memory cards, run for the shell's menus: the CSV point
// export, both design savers and the machine-control configuration; and the work-order menu's
// finishing step (the measured data exported, then the work order closed). Every other operation
// goes to the services installed before.

#include "app/shell/menus/MenuServices.h"

class ExportMenuServices : public marvek::shell::MenuServices {
 public:
  // Installs itself in place of the services in use, which get every other operation and
  // answer; the destructor puts them back.
  ExportMenuServices();
  ~ExportMenuServices() override;
  ExportMenuServices(const ExportMenuServices&) = delete;
  ExportMenuServices& operator=(const ExportMenuServices&) = delete;

  int Run(marvek::shell::MenuOperation operation, CWnd* parent, int argument = 0) override;
  bool RoadLoaded() override { return m_next->RoadLoaded(); }
  int RoadCount() override { return m_next->RoadCount(); }
  CString CurrentRoadName() override { return m_next->CurrentRoadName(); }
  bool GpsUpdatesRunning() override { return m_next->GpsUpdatesRunning(); }
  bool TsIsDRCapable() override { return m_next->TsIsDRCapable(); }
  bool TsStationPointValid() override { return m_next->TsStationPointValid(); }
  // The design folder of the last save to a card.
  CString SavedDesignFolder() override { return m_savedDesignFolder; }

 private:
  marvek::shell::MenuServices* m_previous;
  marvek::shell::MenuServices* m_next;
  CString m_savedDesignFolder;
};
