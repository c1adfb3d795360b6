/*
 * Moves the rover's north, east, elevation and name between the edit controls and the public
 * members, so the caller fills the members before showing the dialog and reads them after it.
 */
#include "app/gnss/RoverCoordDlg.h"

#include "app/ui/dialogs/ValueExchange.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kNorthEdit = 2795;
constexpr int kEastEdit = 2797;
constexpr int kElevationEdit = 2799;
constexpr int kNameEdit = 2801;
}  // namespace

CFSEnterRoverCoordDlg::CFSEnterRoverCoordDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

void CFSEnterRoverCoordDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Coordinate(dx, kNorthEdit, m_north);
  DDX_Coordinate(dx, kEastEdit, m_east);
  DDX_Elevation(dx, kElevationEdit, m_elevation);
  DDX_Text(dx, kNameEdit, m_name);
}
