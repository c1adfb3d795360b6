/*
 * Shows the result of a computation with an editable note and writes both to the report when the
 * operator confirms. The caller stores the numbers with SetValues before the dialog opens; the
 * derived OnInitDialog turns them into m_result and then calls the shared base, which puts that
 * text on the screen. OnOK fetches the note, hands the stored numbers, not the formatted text, to
 * the report writer and closes the dialog.
 */
#include "app/compute/cogo/ReportDialogs.h"

#include <cmath>

#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

constexpr UINT kOkKeyText = 5062;
constexpr UINT kDistanceTitle = 6873, kAreaTitle = 6874, kVolumeTitle = 7171;
// These texts are used as format strings. The arguments in each OnInitDialog must match the
// placeholders in number, order and type, which the compiler cannot check for a text loaded by id.
constexpr UINT kDistanceText = 6845, kDirectionGonsText = 6869, kDirectionDegreesText = 6868,
               kDecimalDegreesText = 6878, kFromToText = 6915;
constexpr UINT kAreaText = 6872, kVolumeText = 7172;
constexpr UINT kDownOutTitle = 6876, kDownOutText = 6871, kDownOutNamesText = 6917;
constexpr UINT kThicknessTitle = 7173, kThicknessText = 7174;
constexpr UINT kTotalDistanceTitle = 7170, kTotalDistanceText = 7169, kAngleTitle = 6875, kAngleText = 6870,
               kAngleNamesText = 6916;
constexpr double kPi = 3.14159265358979323846;

// The grade in percent with 3 decimals; an unset grade is the null text without the sign.
CString GradePercent(double grade) { return FormatSlopeValue(grade, 3, true); }

}  // namespace

// Without an open document there is no basic work order, so the report is allowed. User mode 2
// allows it whatever the work order is called.
bool ComputeReportAllowed() {
  CFSDocument* document = GetDocument();
  const bool basicWorkOrder = document && IsBasicModeWorkOrderName(document->GetWorkOrderName());
  return SiteDialogServicesInUse().UserMode() == 2 || !basicWorkOrder;
}

// ---- CFSComputationReportDlg ----

CFSComputationReportDlg::CFSComputationReportDlg(UINT titleTextId)
    : CFSDialog(kTemplateId, nullptr, true), m_note(LoadResString(titleTextId)) {
  // The title text serves twice, as the caption and as the first content of the note, so a note
  // left untouched puts the title into the report.
  m_caption = LoadResString(titleTextId);
}

void CFSComputationReportDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The exchange runs on loading and again on saving, so each control is subclassed only while it
  // has no window attached yet.
  if (!m_resultText.GetSafeHwnd()) m_resultText.SubclassDlgItem(kResultText, this);
  if (!m_noteEdit.GetSafeHwnd()) m_noteEdit.SubclassDlgItem(kNoteEdit, this);
  DDX_StringText(dx, kNoteEdit, m_note);
}

BOOL CFSComputationReportDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  CKeyBar::SetOkKeyText(GetKeyBar(), LoadResString(kOkKeyText), true);
  // Hiding the key leaves the result readable while taking away the key that leads to OnOK and the
  // writer.
  if (!ComputeReportAllowed() && GetKeyBar()) GetKeyBar()->HideOkKey();
  // m_result must be complete by now, which is why the derived dialogs format their text before
  // calling this method.
  m_resultText.SetText(m_result);
  return result;
}

// Trims a copy, so m_note keeps what was typed. A note of blanks alone becomes the three dashes,
// and blanks around a real note are dropped.
CString CFSComputationReportDlg::GetNoteText() const {
  CString note = m_note;
  note.Trim();
  return note.IsEmpty() ? CString(u"---") : note;
}

// Used for the screen and for the writer alike, so an unnamed point or design shows the same
// dashes in both.
CString CFSComputationReportDlg::ReportName(const CString& name) { return name.IsEmpty() ? CString(u"---") : name; }

// ---- distance ----

CFSDistanceReportDlg::CFSDistanceReportDlg() : CFSComputationReportDlg(kDistanceTitle) {}

void CFSDistanceReportDlg::SetValues(double horizontal, double heightDifference, double grade, double direction,
                                     const CString& first, const CString& second) {
  // The grade is kept as a ratio, so 0.025 stands for 2.5 percent; it is scaled only for display
  // and for the writer.
  m_horizontal = horizontal, m_heightDifference = heightDifference, m_grade = grade, m_direction = direction;
  m_first = first, m_second = second;
}

BOOL CFSDistanceReportDlg::OnInitDialog() {
  CString text;
  text.Format(kDistanceText, FormatDistance(m_horizontal, true), FormatHeight(m_heightDifference, true),
              GradePercent(m_grade));
  CString direction;
  // Any nonzero angle unit takes the gon text alone. Zero takes the degree text and adds a second
  // line with the same direction in decimal degrees.
  if (GetProjectAngleUnits() != 0) {
    direction.Format(kDirectionGonsText, FormatAzimuth(m_direction));
  } else {
    direction.Format(kDirectionDegreesText, FormatAzimuth(m_direction));
    // fmod keeps the sign of its input, so a negative remainder needs a full turn added: -90
    // becomes 270, while 450 is already reduced to 90.
    double degrees = std::fmod(DirectionToAzimuth(m_direction) * 180.0 / kPi, 360.0);
    if (degrees < 0) degrees += 360.0;
    CString decimal;
    decimal.Format(kDecimalDegreesText, degrees);
    direction += u"\n" + decimal;
  }
  CString names;
  names.Format(kFromToText, ReportName(m_first), ReportName(m_second));
  m_result = text + u"\n" + direction + u"\n\n" + names;
  return CFSComputationReportDlg::OnInitDialog();
}

void CFSDistanceReportDlg::OnOK() {
  // If the note cannot be fetched, nothing is written and the dialog stays open. The other reports
  // keep the same order: save, write, close.
  if (!SaveData()) return;
  // The writer takes the grade in percent, so 0.025 goes out as 2.5. An unset grade is passed on
  // as null instead of being scaled.
  ReportDistanceComputed(GetNoteText(), m_horizontal, m_heightDifference,
                         IsValidValue(m_grade) ? m_grade * 100.0 : kNullValue, m_direction, ReportName(m_first),
                         ReportName(m_second));
  CFSDialog::OnOK();
}

// ---- total distance ----

CFSTotalDistReportDlg::CFSTotalDistReportDlg() : CFSComputationReportDlg(kTotalDistanceTitle) {}

// A chain has no point names here; the report carries the three totals alone.
void CFSTotalDistReportDlg::SetValues(double horizontal, double slope, double height) {
  m_horizontal = horizontal, m_slope = slope, m_height = height;
}

BOOL CFSTotalDistReportDlg::OnInitDialog() {
  m_result.Format(kTotalDistanceText, FormatDistance(m_horizontal, true), FormatDistance(m_slope, true),
                  FormatHeight(m_height, true));
  return CFSComputationReportDlg::OnInitDialog();
}

void CFSTotalDistReportDlg::OnOK() {
  if (!SaveData()) return;
  ReportTotalDistance(GetNoteText(), m_horizontal, m_slope, m_height);
  CFSDialog::OnOK();
}

// ---- angle ----

CFSAngleReportDlg::CFSAngleReportDlg() : CFSComputationReportDlg(kAngleTitle) {}

// The vertex stands between the two outer points, here, on the screen and in the writer call. All
// three are plain strings, so a swapped pair would compile and mislabel the report.
void CFSAngleReportDlg::SetValues(double angle, const CString& first, const CString& vertex, const CString& third) {
  m_angle = angle, m_first = first, m_vertex = vertex, m_third = third;
}

BOOL CFSAngleReportDlg::OnInitDialog() {
  CString angle, names;
  angle.Format(kAngleText, FormatAngle(m_angle));
  names.Format(kAngleNamesText, ReportName(m_first), ReportName(m_vertex), ReportName(m_third));
  m_result = angle + u"\n\n" + names;
  return CFSComputationReportDlg::OnInitDialog();
}

void CFSAngleReportDlg::OnOK() {
  if (!SaveData()) return;
  ReportAngleComputed(GetNoteText(), m_angle, ReportName(m_first), ReportName(m_vertex), ReportName(m_third));
  CFSDialog::OnOK();
}

// ---- down and out ----

CFSDownOutReportDlg::CFSDownOutReportDlg() : CFSComputationReportDlg(kDownOutTitle) {}

void CFSDownOutReportDlg::SetValues(double down, double out, const CString& start, const CString& end,
                                    const CString& point) {
  m_down = down, m_out = out, m_start = start, m_end = end, m_point = point;
}

BOOL CFSDownOutReportDlg::OnInitDialog() {
  CString values, names;
  // AngleToDisplaySense is applied to the displayed value alone; m_out keeps the number it was
  // given, and OnOK passes that one on.
  values.Format(kDownOutText, FormatDistance(m_down, true), FormatDistance(AngleToDisplaySense(m_out), true));
  names.Format(kDownOutNamesText, ReportName(m_start), ReportName(m_end), ReportName(m_point));
  m_result = values + u"\n\n" + names;
  return CFSComputationReportDlg::OnInitDialog();
}

void CFSDownOutReportDlg::OnOK() {
  if (!SaveData()) return;
  ReportDownOutComputed(GetNoteText(), m_down, m_out, ReportName(m_start), ReportName(m_end), ReportName(m_point));
  CFSDialog::OnOK();
}

// ---- area ----

CFSAreaReportDlg::CFSAreaReportDlg() : CFSComputationReportDlg(kAreaTitle) {}

void CFSAreaReportDlg::SetValues(double area, double perimeter) { m_area = area, m_perimeter = perimeter; }

BOOL CFSAreaReportDlg::OnInitDialog() {
  m_result.Format(kAreaText, FormatArea(m_area), FormatDistance(m_perimeter, true));
  return CFSComputationReportDlg::OnInitDialog();
}

void CFSAreaReportDlg::OnOK() {
  if (!SaveData()) return;
  ReportAreaComputed(GetNoteText(), m_area, m_perimeter);
  CFSDialog::OnOK();
}

// ---- volume between surfaces ----

CFSVolumeBetweenSurfacesReportDlg::CFSVolumeBetweenSurfacesReportDlg() : CFSComputationReportDlg(kVolumeTitle) {}

// The second design comes first and the design last, with the net volume ahead of its two parts,
// whereas the text and the writer start with the design and end the volumes with the net. Call
// sites must follow this order, since swapped strings or doubles compile without complaint.
void CFSVolumeBetweenSurfacesReportDlg::SetValues(const CString& secondDesign, double net, double first,
                                                  double second, double firstArea, double secondArea,
                                                  double boundaryArea, double boundaryPerimeter,
                                                  const CString& design) {
  m_secondDesign = secondDesign, m_design = design;
  m_net = net, m_first = first, m_second = second, m_firstArea = firstArea, m_secondArea = secondArea;
  m_boundaryArea = boundaryArea, m_boundaryPerimeter = boundaryPerimeter;
}

BOOL CFSVolumeBetweenSurfacesReportDlg::OnInitDialog() {
  m_result.Format(kVolumeText, ReportName(m_design), ReportName(m_secondDesign), FormatVolume(m_first),
                  FormatVolume(m_second), FormatVolume(m_net), FormatArea(m_firstArea), FormatArea(m_secondArea),
                  FormatArea(m_boundaryArea), FormatDistance(m_boundaryPerimeter, true));
  return CFSComputationReportDlg::OnInitDialog();
}

void CFSVolumeBetweenSurfacesReportDlg::OnOK() {
  if (!SaveData()) return;
  // The writer labels them cut, fill, net.
  const double volumes[3] = {m_first, m_second, m_net};
  // These are slope areas and differ from the boundary's own area, which goes separately: a plane
  // tilted by 45 degrees over 100 square metres in plan measures about 141.4.
  const double areas[2] = {m_firstArea, m_secondArea};
  ReportVolumeBetweenSurfaces(GetNoteText(), ReportName(m_design), ReportName(m_secondDesign), volumes, areas,
                              m_boundaryArea, m_boundaryPerimeter);
  CFSDialog::OnOK();
}

// ---- volume of an area and a thickness ----

CFSVolumeOfAreaThicknessReportDlg::CFSVolumeOfAreaThicknessReportDlg() : CFSComputationReportDlg(kThicknessTitle) {}

// The volume arrives ready computed and is not checked against area times thickness, so the caller
// must pass four values that belong together.
void CFSVolumeOfAreaThicknessReportDlg::SetValues(double area, double perimeter, double thickness, double volume) {
  m_area = area, m_perimeter = perimeter, m_thickness = thickness, m_volume = volume;
}

BOOL CFSVolumeOfAreaThicknessReportDlg::OnInitDialog() {
  m_result.Format(kThicknessText, FormatArea(m_area), FormatDistance(m_perimeter, true),
                  FormatDistance(m_thickness, true), FormatVolume(m_volume));
  return CFSComputationReportDlg::OnInitDialog();
}

void CFSVolumeOfAreaThicknessReportDlg::OnOK() {
  if (!SaveData()) return;
  ReportVolumeOfAreaThickness(GetNoteText(), m_area, m_perimeter, m_thickness, m_volume);
  CFSDialog::OnOK();
}

}  // namespace marvek::compute
