#include "app/compute/ComputeServices.h"

#include <memory>

#include "app/compute/cogo/ComputeModes.h"
#include "app/compute/creation/PointCreation.h"
#include "app/compute/planes/PlaneDialogs.h"
#include "app/compute/points/PointLists.h"
#include "app/compute/scan/ScanWizards.h"
#include "app/compute/volumes/DeleteModes.h"
#include "app/compute/volumes/LineNameDlg.h"
#include "app/compute/volumes/MeasuredDesign.h"
#include "app/compute/volumes/SurfaceDialogs.h"
#include "app/compute/volumes/SurfaceLineModes.h"
#include "app/compute/volumes/VolumeModes.h"
#include "app/coordsys/dialogs/CalibrationPointSelection.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/fieldwork/setup/InstrumentSetupMenus.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/planes/Plane.h"
#include "app/modes/pickers/PickSource.h"
#include "app/road/VexlibRoad.h"
#include "app/sitewizards/DesignFlowHooks.h"
#include "app/sitewizards/PlaneDesigns.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/ui/dialogs/Wizard.h"
#include "app/totalstation/TsStationSetup.h"

namespace marvek::compute {
namespace {

// The program's pick source with the coordinate entry and the stakeout list of this layer.
class ComputePickSource : public modes::CProgramPickSource {
 public:
  bool EnterCoordinates(CLocation& position) override { return compute::EnterCoordinates(position); }
  void CopyStakeoutPoints(std::vector<CPointRecord*>& out) override {
    out.clear();
    PointArray copies;
    LoadStakeoutPointCopies(copies);
    for (INT_PTR i = 0; i < copies.GetSize(); ++i) out.push_back(copies[i]);
  }
  bool SaveStakeoutPoints(const std::vector<CPointRecord*>& points) override {
    PointArray list;
    for (CPointRecord* point : points) list.Add(point);
    return SaveStakeoutPointList(list);
  }
};

class ComputeCalibrationPoints : public CalibrationPointSource {
 public:
  void EditControlPoints() override { compute::EditControlPoints(); }
};

// Point stakeout's editor of a point without elevation: the point itself, among the points of
// the kinds, under the caption; the current road's start from cross-sections; plane stakeout's three-point plane wizard (a change of kind on
// its plane page counts as a cancel, so that the kind is asked again); the level plane's dialog and
// the sloping plane's wizard, each written to the work order and saved as a design when asked.
class ComputeStakeoutServices : public stakeout::StakeoutServices {
 public:
  int SelectPlaneType(CWnd* parent) override {
    CFSSelectPlaneTypeDlg menu;
    (void)parent;
    return menu.DoModal() == IDOK ? menu.PlaneKind() : -1;
  }
  bool DefinePlane(FSPlane& plane, CWnd* parent) override {
    if (auto* three = dynamic_cast<FSThreePointPlane*>(&plane)) return DefineThreePointPlane(three);
    if (auto* level = dynamic_cast<FSLevelPlane*>(&plane)) return DefineLevelPlane(level);
    if (auto* sloping = dynamic_cast<FSSlopingPlane*>(&plane)) return DefineSlopingPlane(sloping);
    return stakeout::StakeoutServices::DefinePlane(plane, parent);
  }
  // The cut/fill display refuses a road whose station range found no cross-section to start from.
  bool RoadStartsFromCrossSections() override {
    const CVexlibRoad* road = GetCurrentRoad();
    return road != nullptr && road->IsStartFromCrossSections();
  }
  bool EditControlPoint(CPointRecord& point, const CString& caption, int kindMask) override {
    PointArray list;
    if (CFSDocument* document = GetDocument()) document->CollectPoints(static_cast<uint32_t>(kindMask), list);
    CFSEditControlPointDlg dialog(&point, &list, nullptr);
    dialog.m_caption = caption;
    return dialog.DoModal() == IDOK;
  }
};

// The design flows' dialogs: the surface viewer, the level plane's dialog and the sloping and
// three-point planes' wizard.
constexpr unsigned kPlaneOffsetTitle = 6355;

class ComputeDesignFlows : public DesignFlowHooks {
 public:
  void ShowSurface(CWnd* parent) override {
    CFSViewSurfaceDlg dialog(parent);
    dialog.DoModal();
  }
  // A sloping or three-point plane's page, then its offset page (save-as-design box shown).
  bool RunPlaneWizard(FSPlane& plane, bool& saveAsDesign) override {
    std::unique_ptr<CFSDialog> planePage;
    if (auto* sloping = dynamic_cast<FSSlopingPlane*>(&plane))
      planePage = std::make_unique<FSDefineSlopingPlaneDlg>(*sloping);
    else if (auto* three = dynamic_cast<FSThreePointPlane*>(&plane))
      planePage = std::make_unique<FSDefineThreePointPlaneDlg>(*three);
    else
      return DesignFlowHooks::RunPlaneWizard(plane, saveAsDesign);
    CFSWizard wizard;
    FSDefineSurfaceOffsetDlg offsetPage(nullptr, &plane.GetOffsets(), true);
    offsetPage.m_caption = LoadResString(kPlaneOffsetTitle);
    wizard.AddPage(planePage.get());
    wizard.AddPage(&offsetPage);
    if (wizard.DoModal() != IDOK) return false;
    saveAsDesign = offsetPage.m_extraBoxConfirmed;
    return true;
  }
  bool RunLevelPlaneDialog(FSLevelPlane& plane, bool& saveAsDesign) override {
    FSDefineLevelPlaneDlg dialog(plane);
    if (dialog.DoModal() != IDOK) return false;
    saveAsDesign = dialog.m_saveAsDesign != 0;
    return true;
  }
};

// The point slope's points picked as the sloping plane's: its hinge as the origin, then its
// second point.
class ComputeSlopePointPickers : public SlopePointPickers {
 public:
  bool PickHingePoint(CWnd* parent, int captionText, CString& hingeName, CLocation& hinge, CString& secondName,
                      CLocation& second) override {
    return Pick(parent, captionText, FSSelectSlopingPlanePointsDlg::kOrigin, hingeName, hinge, secondName, second);
  }
  bool PickSecondPoint(CWnd* parent, int captionText, const CString& hingeName, const CLocation& hinge,
                       CString& secondName, CLocation& second) override {
    CString name = hingeName;
    CLocation origin = hinge;
    return Pick(parent, captionText, FSSelectSlopingPlanePointsDlg::kTarget, name, origin, secondName, second);
  }

 private:
  static bool Pick(CWnd* parent, int captionText, FSSelectSlopingPlanePointsDlg::Which which, CString& originName,
                   CLocation& origin, CString& targetName, CLocation& target) {
    FSSelectSlopingPlanePointsDlg dialog(parent, static_cast<unsigned>(captionText), which, originName, origin,
                                         targetName, target);
    if (dialog.DoModal() != IDOK) return false;
    originName = dialog.m_originName;
    origin = dialog.m_origin;
    targetName = dialog.m_targetName;
    target = dialog.m_target;
    return true;
  }
};

// Field work's name of a new measured line: the line-name dialog, its kind by the prompt (break
// lines 1, survey lines 2, boundaries 4).
class ComputeMeasureServices : public fieldwork::MeasureServices {
 public:
  bool EnterLineName(CString& name, unsigned promptText, CWnd* parent) override {
    int kind = 4;
    if (promptText == 7009) kind = 1;
    if (promptText == 31706 || promptText == 31707) kind = 2;
    return compute::EnterLineName(name, promptText, kind, parent);
  }
};

}  // namespace

int ComputeMenuServices::Run(shell::MenuOperation operation, CWnd* parent, int argument) {
  switch (operation) {
    case shell::MenuOperation::EditStakeoutPoints: return EditStakeoutPoints(parent) ? 1 : 0;
    case shell::MenuOperation::DistanceAndArea: return RunDistanceAndArea();
    case shell::MenuOperation::CreatePoints: return RunCreatePoints();
    case shell::MenuOperation::ReviewDesignFeatures: return RunReviewDesignFeatures();
    case shell::MenuOperation::VolumeEdit: return RunVolumeEdit();
    case shell::MenuOperation::DeleteLines: return RunDeleteLines();
    case shell::MenuOperation::CreateDesignFromMeasuredData: return CreateDesignFromMeasuredSurface() ? 1 : 0;
    case shell::MenuOperation::EnterLineName: return RunEnterSurfaceLineName(argument, parent);
    case shell::MenuOperation::DefineSurfaceLine: return RunDefineSurfaceLine(argument);
    case shell::MenuOperation::StockpileScan: {
      CFSStockpileScanWizard wizard;
      return wizard.DoModal() == IDOK ? 1 : 0;
    }
    case shell::MenuOperation::ProfileScan: {
      CFSProfileScanWizard wizard;
      return wizard.DoModal() == IDOK ? 1 : 0;
    }
    default: return ChainedMenuServices::Run(operation, parent, argument);
  }
}

struct ComputeServices::Hooks {
  ComputeMenuServices menus;
  ComputePickSource pickSource;
  modes::CPickSource* previousPickSource = modes::SetPickSource(&pickSource);
  ComputeCalibrationPoints calibration;
  CalibrationPointSource* previousCalibration = &TheCalibrationPointSource();
  ComputeStakeoutServices stakeoutServices;
  stakeout::StakeoutServices* previousStakeout = stakeout::SetStakeoutServices(&stakeoutServices);
  ComputeMeasureServices measureServices;
  fieldwork::MeasureServices* previousMeasure = fieldwork::SetMeasureServices(&measureServices);
  TsSetupScreens previousScreens;
  ComputeDesignFlows designFlows;
  ComputeSlopePointPickers slopePointPickers;
  SlopePointPickers* previousSlopePointPickers = SetSlopePointPickers(&slopePointPickers);
  DesignFlowHooks* previousDesignFlows = SetDesignFlowHooks(&designFlows);
  // The control points menu's reference points: the site's on the map, with their deletion.
  fieldwork::ReferencePointView previousReferenceView = fieldwork::SetReferencePointView([](CWnd*) {
    CFSViewRefPointsModeDlg view;
    view.DoModal();
  });

  Hooks() {
    RegisterComputeModes();
    RegisterVolumeModes();
    RegisterPointCreationModes();
    SetCalibrationPointSource(&calibration);
    previousScreens = SetTsSetupScreens({});
    TsSetupScreens screens = previousScreens;
    screens.editControlPoints = [] { return compute::EditControlPoints(); };
    SetTsSetupScreens(std::move(screens));
  }
  ~Hooks() {
    fieldwork::SetReferencePointView(std::move(previousReferenceView));
    SetSlopePointPickers(previousSlopePointPickers);
    SetDesignFlowHooks(previousDesignFlows);
    SetTsSetupScreens(std::move(previousScreens));
    fieldwork::SetMeasureServices(previousMeasure);
    stakeout::SetStakeoutServices(previousStakeout);
    SetCalibrationPointSource(previousCalibration);
    modes::SetPickSource(previousPickSource);
    RemovePointCreationModes();
    RemoveVolumeModes();
    RemoveComputeModes();
  }
};

ComputeServices::ComputeServices() : m_hooks(std::make_unique<Hooks>()) {}
ComputeServices::~ComputeServices() = default;

}  // namespace marvek::compute
