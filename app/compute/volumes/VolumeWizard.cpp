/*
 * Adds up cut and fill over the boundary lines and turns the sums into report text. ComputeVolumes
 * sends each boundary through the chosen method, gathers volumes and areas in a local result and
 * stores it in m_results only when the whole run succeeds. BuildVolumeReportText works on a copy
 * of that, so a report can be built again with another percentage without scaling the volumes
 * twice. The percentage is shared through m_expansionPercent, which the report page writes and the
 * expansion page reads.
 */
#include "app/compute/volumes/VolumeWizard.h"

#include <cmath>

#include "app/compute/cogo/DesignTests.h"
#include "app/compute/volumes/VolumeModes.h"
#include "app/compute/volumes/VolumePiles.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/VolumeComputations.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

constexpr int kTooFewVerticesText = 5711, kNoElevationText = 7356, kPartlyOffDesignText = 7358;
constexpr int kRoadWithoutSurfaceText = 6776;
constexpr int kComputingText = 5073, kComputingTitle = 13000;
constexpr UINT kNoDesignText = 5506, kReportTitle = 5730, kReportBody = 5714;
constexpr UINT kCutText = 12007, kFillText = 12008;
constexpr UINT kAgainstDesignTitle = 7359, kToElevationTitle = 15468, kStockpileTitle = 7360;
constexpr UINT kReferenceElevationText = 15347, kDesignOffsetText = 7431;
constexpr UINT kExpandedHeader = 5733, kNotExpandedHeader = 5734, kShrinkText = 5731, kSwellText = 5732;
constexpr double kMaxExpansion = 10000.0;

// Zero stands for an unknown method, for which BuildVolumeReportText gives no text; the results
// also hold method 0 before the first computation.
UINT MethodTitle(int method) {
  switch (method) {
    case 1: return kAgainstDesignTitle;
    case 2: return kToElevationTitle;
    case 3: return kStockpileTitle;
    default: return 0;
  }
}

// Plan area of a ring (the shoelace, summed relative to the first vertex so that survey
// coordinates keep their digits).
double RingArea(const CTriVertexArray& ring) {
  const INT_PTR n = ring.GetSize();
  if (n == 0) return 0;
  const double x0 = ring[0].x, y0 = ring[0].y;
  double twice = 0;
  for (INT_PTR i = 0; i < n; ++i) {
    const CTriVertex& a = ring[i];
    // The modulo joins the last vertex to the first; when the line already repeats its first
    // vertex, the extra side adds nothing.
    const CTriVertex& b = ring[(i + 1) % n];
    // For a 10 by 10 square starting at (1000, 2000) the four terms are 0, 100, 100 and 0, so
    // twice is 200 and the area 100.
    twice += (a.x - x0) * (b.y - y0) - (b.x - x0) * (a.y - y0);
  }
  return std::fabs(twice / 2);
}

}  // namespace

// ---- CFSVolumeReport ----

CFSVolumeReport::CFSVolumeReport(CFSVolumeWizard& wizard) : CFSDialog(kTemplateId), m_wizard(wizard) {
  m_caption = LoadResString(kReportTitle);
}

void CFSVolumeReport::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The exchange runs in both directions and more than once, so the controls are attached only
  // while they have no window yet.
  if (!m_expansionEdit.GetSafeHwnd()) m_expansionEdit.SubclassDlgItem(kExpansionEdit, this);
  if (!m_reportText.GetSafeHwnd()) m_reportText.SubclassDlgItem(kReportText, this);
  double magnitude = std::fabs(m_wizard.m_expansionPercent);
  // The edit shows the magnitude and the radio pair the sign: -15 appears as 15 with m_sign 1. On
  // saving, the sign comes from the buttons, so the stored value must not overwrite it.
  if (!dx->m_bSaveAndValidate) m_sign = m_wizard.m_expansionPercent < 0 ? 1 : 0;
  DDX_Number4(dx, kExpansionEdit, magnitude);
  DDV_MinMaxValue(magnitude, 0.0, kMaxExpansion, dx);
  DDX_Radio(dx, kSwellRadio, m_sign);
  if (dx->m_bSaveAndValidate)
    m_wizard.m_expansionPercent = m_sign == 1 ? -magnitude : magnitude;
  else
    m_reportText.SetText(m_report);
}

bool CFSVolumeReport::LoadData(bool forward) {
  if (!CFSDialog::LoadData(forward)) return false;
  // Zero leaves the computed volumes unscaled whatever percentage is stored, and false keeps this
  // page from writing a work report entry.
  m_report = m_wizard.BuildVolumeReportText(false, 0.0);
  m_reportText.SetText(m_report);
  return true;
}

// ---- CFSVolumeExpansionReport ----

CFSVolumeExpansionReport::CFSVolumeExpansionReport(CFSVolumeWizard& wizard) : m_wizard(wizard) {
  m_caption = LoadResString(kReportTitle);
}

bool CFSVolumeExpansionReport::LoadData(bool forward) {
  if (!CFSHelpTextDlg::LoadData(forward)) return false;
  const double expansion = m_wizard.m_expansionPercent;
  CString text;
  if (expansion == 0) {
    text = LoadResString(kNotExpandedHeader);
  } else {
    // The sign survives only as the word chosen here; the number beside it is the magnitude, so
    // -15 reads as 15 with the shrink word.
    CString kind = LoadResString(expansion < 0 ? kShrinkText : kSwellText);
    kind.MakeLower();
    text.Format(kExpandedHeader, std::fabs(expansion), kind);
  }
  text += m_wizard.BuildVolumeReportText(true, expansion);
  m_text = text;
  if (m_textControl.GetSafeHwnd()) m_textControl.SetText(m_text);
  return true;
}

// ---- CFSVolumeWizard ----

CFSVolumeWizard::CFSVolumeWizard(const std::vector<CPolyRecord*>& boundaries)
    : m_boundaries(boundaries), m_reportPage(*this), m_expansionPage(*this) {
  // The pages may take the wizard while it is still being constructed because their constructors
  // only store the reference.
  if (m_boundaries.empty()) {
    m_pilePage = std::make_unique<CFSSelectPileDlg>(*this);
    AddPage(m_pilePage.get());
  }
  AddPage(&m_reportPage);
  AddPage(&m_expansionPage);
}

// Defined here, where CFSSelectPileDlg is a complete type; the header only declares it, and
// unique_ptr needs the full class to delete the page.
CFSVolumeWizard::~CFSVolumeWizard() = default;

INT_PTR CFSVolumeWizard::DoModal() {
  DocumentServicesInUse().SetCoverageSurfaceKind(2);
  return CFSWizard::DoModal();
}

bool CFSVolumeWizard::BoundaryToVertices(const CPolyRecord& line, CTriVertexArray& out) {
  out.RemoveAll();
  int index = 0;
  CLocation position;
  bool withoutElevation = false;
  while (index >= 0 && line.GetNextVertex(index, position)) {
    out.Add(CTriVertex{position.x, position.y, position.z});
    // Noted rather than returned at once, so a line with too few vertices gets that message first
    // even if it also lacks elevations.
    if (!IsValidValue(position.z)) withoutElevation = true;
  }
  if (out.GetSize() <= 2) {
    ShowMessageById(kTooFewVerticesText);
    return false;
  }
  if (withoutElevation) {
    ShowMessageById(kNoElevationText);
    return false;
  }
  return true;
}

bool CFSVolumeWizard::ComputeVolumeAgainstDesign(const CPolyRecord& line, double offset, CSurfaceProgress& progress,
                                                 double& first, double& second, double& area) {
  CTriVertexArray vertices;
  if (!BoundaryToVertices(line, vertices)) return false;
  CFSDocument* document = GetDocument();
  const CTinFile* design = DocumentServicesInUse().SurfaceModel(0);
  bool allOnSurface = false;
  // Without a document, a design surface or an overlap with it, the boundary is measured as a
  // stockpile and the offset plays no part.
  if (!document || !design || !BoundaryOverlapsDesignSurface(*document, vertices, allOnSurface))
    return ::ComputeStockpileVolume(vertices, progress, first, second, area);
  if (!allOnSurface) ShowMessageById(kPartlyOffDesignText);
  // An offset that was never set holds the null value and is replaced by 0, so the null value
  // cannot enter the arithmetic.
  return ::ComputeSurfaceToSurfaceVolume(vertices, *design, IsValidValue(offset) ? offset : 0.0, progress, first,
                                         second, area);
}

bool CFSVolumeWizard::ComputeVolumeToElevation(const CPolyRecord& line, double elevation, CSurfaceProgress& progress,
                                               double& first, double& second, double& area) {
  CTriVertexArray vertices;
  return BoundaryToVertices(line, vertices) &&
         ::ComputeVolumeToElevation(vertices, elevation, progress, first, second, area);
}

bool CFSVolumeWizard::ComputeStockpileVolume(const CPolyRecord& line, CSurfaceProgress& progress, double& first,
                                             double& second, double& area) {
  CTriVertexArray vertices;
  return BoundaryToVertices(line, vertices) && ::ComputeStockpileVolume(vertices, progress, first, second, area);
}

bool CFSVolumeWizard::ComputeBoundary(const CPolyRecord& line, CSurfaceProgress& progress, double& first,
                                      double& second, double& area) {
  // ComputeVolumes sets m_method before it calls this; the elevation and offset are read from the
  // wizard's public fields, so they must be set before computing.
  switch (m_method) {
    case 1: return ComputeVolumeAgainstDesign(line, m_designOffset, progress, first, second, area);
    case 2: return ComputeVolumeToElevation(line, m_elevation, progress, first, second, area);
    case 3: return ComputeStockpileVolume(line, progress, first, second, area);
    default: return false;
  }
}

std::unique_ptr<CSurfaceProgress> CFSVolumeWizard::MakeProgress(CCancelDialog& dialog) {
  return std::make_unique<CCancelDialogProgress>(dialog);
}

bool CFSVolumeWizard::ComputeVolumes(int method) {
  CFSDocument* document = GetDocument();
  // This only tells the operator; the computation still goes on.
  if (method == 1 && document && document->IsRoadLoaded() && !document->IsSurfaceLoaded(SurfaceSlot::kDesign))
    ShowMessageById(kRoadWithoutSurfaceText);
  if (m_boundaries.empty()) {
    ShowMessageById(kTooFewVerticesText);
    return false;
  }
  m_method = method;
  // Lowered again on every way out: the map's idle work waits while the count is raised.
  const EngineBusy busy;
  CCancelDialog dialog;
  dialog.CreateById(kComputingTitle, kComputingText, true, 0, 100);
  const std::unique_ptr<CSurfaceProgress> progress = MakeProgress(dialog);
  VolumeResults results;
  for (const CPolyRecord* line : m_boundaries) {
    double first = 0, second = 0, area = 0;
    // One failed or cancelled boundary ends the whole run, and m_results keeps what the last
    // successful run left.
    if (!line || !ComputeBoundary(*line, *progress, first, second, area)) return false;
    results.firstVolume += first;
    results.secondVolume += second;
    results.surfaceArea += area;
  }
  // The net comes from the sums, not from each boundary: cuts of 120 and 50 with fills of 150 and
  // 40 give 170 against 190, a net of 20. The direction is lost here, so the report compares the
  // two volumes again.
  results.netVolume = std::fabs(results.firstVolume - results.secondVolume);
  dialog.SetProgress(98);
  for (const CPolyRecord* line : m_boundaries) {
    CTriVertexArray ring;
    int index = 0;
    CLocation position;
    while (index >= 0 && line->GetNextVertex(index, position)) ring.Add(CTriVertex{position.x, position.y, 0.0});
    results.boundaryArea += RingArea(ring);
    const CLocation start = line->GetStartPoint(), end = line->GetEndPoint();
    // The gap from end to start is added so that an open line counts as closed: three sides of a
    // 10 m square give 30 + 10 = 40. Where the two points coincide it adds zero.
    results.boundaryPerimeter += line->GetLength() + std::hypot(start.x - end.x, start.y - end.y);
    const CString name = line->GetName();
    if (!name.IsEmpty()) results.boundaryNames += name + u"\n";
  }
  results.expansionPercent = m_expansionPercent;
  results.method = method;
  results.elevation = m_elevation;
  const bool hasDesign = document && (document->IsRoadLoaded() || document->IsSurfaceLoaded(SurfaceSlot::kDesign));
  results.designName = hasDesign ? document->GetDesignName() : LoadResString(kNoDesignText);
  m_results = results;
  return true;
}

CString CFSVolumeWizard::BuildVolumeReportText(bool writeReport, double expansionPercent) {
  VolumeResults copy = m_results;
  if (expansionPercent != 0) {
    copy.expansionPercent = expansionPercent;
    // A swell of 25 gives 1.25, so 100 becomes 125; a shrink of -20 gives 0.8, so 100 becomes 80.
    // Only the volumes are scaled, the areas and perimeter stay as measured.
    const double factor = 1.0 + expansionPercent / 100.0;
    copy.firstVolume *= factor;
    copy.secondVolume *= factor;
    copy.netVolume *= factor;
  }
  if (writeReport) {
    sitedata::VolumeReport entry;
    entry.method = copy.method;
    entry.secondSurface = copy.method == 1 ? copy.designName : CString();
    entry.referenceElevation = copy.elevation;
    entry.expansionPercent = copy.expansionPercent;
    entry.cut = copy.firstVolume;
    entry.fill = copy.secondVolume;
    entry.area = copy.boundaryArea;
    entry.distance = copy.boundaryPerimeter;
    entry.area2 = copy.surfaceArea;
    entry.note = copy.boundaryNames;
    ReportVolume(entry);
  }
  const UINT title = MethodTitle(copy.method);
  if (title == 0) return CString();
  // Both report pages take the method's title in place of the general one set by their
  // constructors.
  m_reportPage.m_caption = m_expansionPage.m_caption = LoadResString(title);
  CString body;
  // The third value names the larger side, and equal volumes read as cut. The order of the
  // arguments has to match the placeholders in the text resource.
  body.Format(kReportBody, FormatVolume(copy.firstVolume), FormatVolume(copy.secondVolume),
              LoadResString(copy.firstVolume < copy.secondVolume ? kFillText : kCutText),
              FormatVolume(std::fabs(copy.netVolume)), FormatArea(copy.boundaryArea),
              FormatDistance(copy.boundaryPerimeter, true), FormatArea(copy.surfaceArea));
  CString text;
  // A leading line appears only for a value that is set: method 2 shows its elevation, method 1
  // its offset unless that is 0.
  if (copy.method == 2 && IsValidValue(copy.elevation)) {
    text = LoadResString(kReferenceElevationText) + u": " + FormatElevation(copy.elevation, true) + u"\n\n";
  } else if (copy.method == 1 && IsValidValue(m_designOffset) && m_designOffset != 0) {
    text = LoadResString(kDesignOffsetText) + u" " + FormatElevation(m_designOffset, true) + u"\n\n";
  }
  return text + body;
}

}  // namespace marvek::compute
