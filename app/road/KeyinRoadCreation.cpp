// The key-in road's creation and edit mode (4168).

#include <cfloat>
#include <memory>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Extents2D.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/modes/framework/ModeHost.h"
#include "app/modes/map/GlobalMap.h"
#include "app/road/KeyinRoadModes.h"
#include "app/road/RoadCreationWizard.h"
#include "app/road/VexlibRoad.h"
#include "app/dialogs/NameEntry.h"
#include "app/dialogs/WorkOrders.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/folders/DataFolders.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr UINT kTextMenuTitle = 15341, kTextNewRoad = 15342, kTextEditRoad = 15343, kTextDesignName = 15344,
               kTextNotThisProgram = 15331, kTextGiveUp = 15406, kTextNotWritten = 15345;
constexpr int kNewRoadContextObjects = 60000;

// Keeps the map's cross-section mirror flag on while the mode works; puts it back when it was off.
class MirrorOn {
 public:
  MirrorOn() : m_was(GetGlobalMap().IsCrossSectionMirrored()) {
    if (!m_was) GetGlobalMap().SetCrossSectionMirrored(true);
  }
  ~MirrorOn() {
    if (!m_was) GetGlobalMap().SetCrossSectionMirrored(false);
  }
  MirrorOn(const MirrorOn&) = delete;
  MirrorOn& operator=(const MirrorOn&) = delete;

 private:
  bool m_was;
};

// The document's design reopened after its road project changed; the one open before when the
// design does not open.
bool ReopenDesign(CFSDocument& document, const CString& design, const CString& before) {
  document.CloseDesign();
  if (document.OpenDesign(design)) return true;
  if (!before.IsEmpty()) document.OpenDesign(before);
  // False also when the earlier design was opened again: the result just tells whether the wanted
  // one is open.
  return false;
}

}  // namespace

CFSKeyinRoadCreationEditMode::CFSKeyinRoadCreationEditMode() = default;
CFSKeyinRoadCreationEditMode::~CFSKeyinRoadCreationEditMode() = default;

bool CFSKeyinRoadCreationEditMode::Enter(CFSBaseMode* previous) {
  if (!CFSBlankMode::Enter(previous)) return false;
  // A project with several roads passes through here twice. The first call pushes the road
  // selection mode and returns true; the second has that mode as previous and goes straight to
  // editing.
  const bool fromSelect = previous && previous->GetModeId() == kSelectRoadMode;
  if (fromSelect && previous->IsCancelled()) return false;
  CVexlibRoad* road = GetCurrentRoad();
  CFSDocument* document = GetDocument();
  // Without an open design and a road the menu is skipped and a new road is made.
  bool create = !fromSelect;
  if (!fromSelect && document && document->IsDesignOpen() && road) {
    CFSAutoMenuDlg menu;
    menu.SetButtonStyle(false);
    menu.SetTitleText(LoadResString(kTextMenuTitle));
    menu.AddItem(LoadResString(kTextNewRoad), true);
    menu.AddItem(LoadResString(kTextEditRoad), true);
    if (menu.DoModal() != IDOK) return false;
    create = menu.TakeSelection() != 2;
  }
  if (!create && !fromSelect && road) {
    if (!road->IsWrittenByProgram()) {
      ShowMessageById(kTextNotThisProgram);
      return false;
    }
    if (road->GetRoadCount() > 1) {
      PushMode(kSelectRoadMode);
      return true;
    }
    int index = -1;
    // EditRoad needs a selected road, so the first one is taken when none is selected.
    if (!road->GetRoadIndex(index)) road->SelectRoad(0);
  }
  {
    MirrorOn mirror;
    // A cancelled or failed creation or edit still goes on to the initial mode; just a finished
    // one whose alignment cannot be shown stops here. The block ends the mirror setting before the
    // mode switches.
    if ((create ? CreateNewRoad() : EditRoad()) && !ShowAlignment()) return false;
  }
  SwitchMode(kKeyinRoadInitialMode);
  return true;
}

void CFSKeyinRoadCreationEditMode::ShowOnAlignmentLayer() {
  ZtRefCount* object = m_alignment.Get();
  // The host receives a bare address as a number, while m_alignment holds this mode's reference to
  // the object.
  CallHost(marvek::modes::kHostSetAlignmentLayerObject, 1, reinterpret_cast<std::intptr_t>(object));
}

bool CFSKeyinRoadCreationEditMode::ShowAlignment() {
  m_alignment = GetRoadingAlignment();
  if (!m_alignment) return false;
  ShowOnAlignmentLayer();
  GetGlobalMap().Redraw(kPlanView);
  Extents2D box;
  if (CVexlibRoad* road = GetCurrentRoad(); road && road->GetExtents(box)) GetGlobalMap().ZoomViewToBox(0, &box, kPlanView);
  return true;
}

bool CFSKeyinRoadCreationEditMode::CreateNewRoad() {
  CFSDocument* document = GetDocument();
  if (!document) return false;
  CVexlibRoad* road = GetCurrentRoad();
  int remembered = -1;
  // No road is selected while the wizard makes a new one. The old index is kept for the ways out
  // that fail, and -1 means there was no selection to restore.
  if (road && road->GetRoadIndex(remembered)) road->UnselectRoad();
  else remembered = -1;
  // Reselected only once any context of the new road is gone, so that it is the road's project.
  auto reselect = [&] {
    if (road && remembered >= 0) road->SelectRoad(remembered);
  };
  CFSRoadCreationWizard wizard;
  wizard.m_roadIndex = -1;
  CString design = document->GetDesignName();
  const CString before = design;
  // A project written by this program takes the new road in and is written in place. Otherwise the
  // road is built in an engine context of its own and saved as a new design, whose name is asked
  // for below.
  if (road && road->IsWrittenByProgram()) {
    if (wizard.DoModal() != IDOK) {
      reselect();
      return false;
    }
    if (!road->Write(false, nullptr)) {
      ShowMessageById(kTextNotWritten);
      reselect();
      return false;
    }
  } else {
    auto context = std::make_unique<CEngineContext>();
    if (!context->Create(kNewRoadContextObjects)) {
      context.reset();
      reselect();
      return false;
    }
    SetEngineProjectUnits(GetProjectDistanceUnits());
    if (wizard.DoModal() != IDOK) {
      context.reset();
      reselect();
      return false;
    }
    // Cancelling the name does not lose the road at once: the question repeats, again offering the
    // road's name, until a name is accepted or the user confirms giving up.
    for (;;) {
      CFSNewDesignDlg names;
      names.m_caption = LoadResString(kTextDesignName);
      names.m_name = wizard.GetRoadName();
      if (names.DoModal() == IDOK) {
        design = names.m_name;
        break;
      }
      if (ShowMessageById(kTextGiveUp, MB_YESNO) == IDYES) {
        context.reset();
        reselect();
        return false;
      }
    }
    if (!WriteRoadProjectAs(GetDesignFolder(document->GetSiteName(), design), wizard.GetRoadName())) {
      ShowMessageById(kTextNotWritten);
      context.reset();
      reselect();
      return false;
    }
    // The temporary context ends before the design is reopened, so that the design does not load
    // inside it.
    context.reset();
  }
  if (!ReopenDesign(*document, design, before)) return false;
  SetWorkOrderDesignFolders(document->GetSiteName(), document->GetWorkOrderName(), design,
                            document->GetSecondDesignName());
  // The road is asked for again because reopening the design may have replaced the object used
  // above.
  if (CVexlibRoad* made = GetCurrentRoad()) made->SelectRoad(wizard.m_roadIndex);
  return true;
}

bool CFSKeyinRoadCreationEditMode::EditRoad() {
  CFSDocument* document = GetDocument();
  CVexlibRoad* road = GetCurrentRoad();
  int index = -1;
  // Index 0 is a valid road, so the selection is judged by the result of GetRoadIndex and not by
  // the number.
  if (!document || !road || !road->GetRoadIndex(index)) return false;
  m_alignment = GetRoadingAlignment();
  if (!m_alignment) return false;
  ShowOnAlignmentLayer();
  CFSRoadCreationWizard wizard;
  wizard.m_roadIndex = index;
  if (wizard.DoModal() != IDOK) return false;
  if (!road->Write(false, nullptr)) {
    ShowMessageById(kTextNotWritten);
    road->SelectRoad(index);
    return false;
  }
  const CString design = document->GetDesignName();
  // Wanted and fallback design are the same here, so a failed opening is tried once more, yet
  // still returns false.
  if (!ReopenDesign(*document, design, design)) return false;
  road = GetCurrentRoad();
  if (!road) return false;
  int selected = -1;
  if (!road->GetRoadIndex(selected)) road->SelectRoad(index);
  road->ClearCrossSectionCache();
  // The sections belong to the road as it was before the wizard, so they are dropped even when no
  // template is left to make new ones.
  road->DeleteAllCrossSections();
  if (road->GetTemplateCount() > 0) {
    marvek::CWaitCursor wait;
    road->CreateCrossSectionLines();
    // Starting at the lowest double finds a first template at negative stations too. With
    // templates at 0 and 120, at moves to 0 and then 120. The test that found is greater than at
    // ends the loop if the same station comes back.
    double at = -DBL_MAX, found = 0;
    CString name;
    while (road->GetNextTemplate(at, found, name) && found > at) {
      road->CreateCrossSectionLineAt(found);
      at = found;
    }
    // The first write came before the sections were made, so a second one is needed to store them.
    if (!road->Write(false, nullptr)) {
      ShowMessageById(kTextNotWritten);
      road->SelectRoad(index);
      return false;
    }
  }
  road->SelectRoad(index);
  GetGlobalMap().RebuildCrossSectionLayer(0);
  return true;
}
