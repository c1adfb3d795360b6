#pragma once
// The point-creation screen headless on a site "North" with its design "Pad" and work order
// "Day1" open: a map view that the design-drawing queries see, the modes registered, the
// program-wide creation state and elevation choice back at their start, and helpers that answer
// the creation's dialogs.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/compute/creation/CreationModes.h"
#include "app/compute/creation/PointCreation.h"
#include "app/compute/creation/PointElevation.h"
#include "app/compute/points/PointDialogs.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/values/Units.h"
#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Extents2D.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {

using namespace marvek::modes;

// The document's services with a map view of 10 km around the origin and 1 cm pixels.
class CreationServices : public marvek::testing::RecordingDocumentServices {
 public:
  explicit CreationServices(const CString& dataRoot) : RecordingDocumentServices(dataRoot) {
    view.Set(10000.0, -10000.0, -10000.0, 10000.0);
  }
  bool GetMapViewRect(Extents2D& box, int) override {
    box = view;
    return true;
  }
  double PixelsToWorldDistance(int pixels) override { return pixels * 0.01; }
  Extents2D view;
};

// The design's vertical offset edit: answered by `confirm`, counted.
class OffsetHooks : public AlignmentHooks {
 public:
  OffsetHooks() : m_previous(SetAlignmentHooks(this)) {}
  ~OffsetHooks() override { SetAlignmentHooks(m_previous); }
  bool EditVerticalOffset() override {
    ++asked;
    return confirm;
  }
  bool confirm = true;
  int asked = 0;

 private:
  AlignmentHooks* m_previous;
};

// Runs scripts/dxf_arc_centres.py: per arc and bulge the tap at its middle, its centre and radius
// (drawing units); false when the script could not be run.
inline bool WriteArcDrawing(const std::filesystem::path& drawing, std::vector<std::vector<double>>& rows) {
  const std::string command = "/usr/bin/python3 " +
                              (marvek::testing::SourceDir() / "scripts/dxf_arc_centres.py").string() + " " +
                              drawing.string();
  int status = 0;
  std::istringstream out(marvek::testing::RunCommand(command, status));
  if (status != 0) return false;
  for (std::string text; std::getline(out, text);) {
    std::istringstream fields(text);
    std::vector<double> values(5);
    for (double& v : values) fields >> v;
    if (fields) rows.push_back(values);
  }
  return true;
}

class PointCreationTest : public marvek::testing::DialogTest {
 protected:
  PointCreationTest() {
    ui::RegisterStandardControls();
    static int count = 0;
    root = marvek::testing::TempDir() / ("creation-data" + std::to_string(++count));
    std::filesystem::create_directories(root / "North" / "Designs" / "Pad");
    std::filesystem::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    services = std::make_unique<CreationServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    opened = document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false);
    SetSiteSetting(gSite.PointName.StakeoutPoint, CString(u"P1"));
    RegisterPointCreationModes();
    ResetPointCreationState();
    ResetPointElevationChoice();
  }
  ~PointCreationTest() override {
    if (m_arcDesign) {
      SetCurrentUnitContext(nullptr);
      CFSSiteData::DeleteDrawings(document->GetDesignDrawings());
      SetDrawingFiles(m_previousFiles);
      gSite.Display.DrawForeground = m_drawForeground;
    }
    ResetPointCreationState();
    ResetPointElevationChoice();
    RemovePointCreationModes();
    SetLastPointCode(CString());
    SetSiteSetting(gSite.PointName.StakeoutPoint, stakeoutNameBefore);
    document->DeleteContents();
  }

  // ---- the screen ----
  template <class Mode>
  static Mode* Current(CFSModeDlg& dialog) {
    return dynamic_cast<Mode*>(dialog.GetController()->CurrentMode());
  }
  static void Post(CFSModeDlg& dialog, unsigned code, std::intptr_t argument = 0) {
    ::PostMessage(dialog.GetSafeHwnd(), kModeMessage, code, argument);
  }
  static void Tap(CFSModeDlg& dialog, CLocation world) {
    dialog.SendModeMessage(kModeCodeTap, reinterpret_cast<std::intptr_t>(&world));
  }
  static void PressOk(ui::DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  static void PressCancel(ui::DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }


 public:
  // ---- answers to the creation's dialogs ----
  // The name-and-code dialog: the name typed (kept when empty), then OK.
  void AnswerName(const char16_t* name) {
    driver.Then([name](ui::DialogDriver& d) {
      if (*name) ::SetWindowText(d.Control(kPointNameEdit), name);
      PressOk(d);
    });
  }
  // The elevation menu: the item's digit.
  void AnswerMenu(int item) {
    driver.Then([item](ui::DialogDriver& d) { d.Press(static_cast<UINT>('0' + item)); });
  }
  // The enter-elevation dialog: `seen` gets the text it showed, then the elevation typed and OK.
  void AnswerElevation(const char16_t* elevation, CString* seen = nullptr) {
    driver.Then([elevation, seen](ui::DialogDriver& d) {
      if (seen) *seen = d.Text(kEnterElevationEdit);
      ::SetWindowText(d.Control(kEnterElevationEdit), elevation);
      PressOk(d);
    });
  }
  void AnswerCancel() {
    driver.Then([](ui::DialogDriver& d) { PressCancel(d); });
  }


 protected:
  // ---- the stakeout list ----
  std::vector<std::string> StakeoutNames() const {
    std::vector<std::string> names;
    const CPointList& list = document->GetStakeoutPoints();
    for (INT_PTR i = 0; i < list.GetSize(); ++i) names.push_back(CString(list[i]->GetPointName()).ToUtf8());
    return names;
  }
  CLocation StakeoutPosition(INT_PTR index) const {
    return document->GetStakeoutPoints()[index]->GetPosition();
  }
  std::vector<std::string> UndoNames() const {
    std::vector<std::string> names;
    for (const CString& name : CreatedPointNames()) names.push_back(name.ToUtf8());
    return names;
  }
  // The ezdxf drawing of arcs and bulged polylines as the design drawing, in feet; the rows of
  // WriteArcDrawing. Undone by the destructor.
  bool LoadArcDesign(std::vector<std::vector<double>>& rows) {
    const std::filesystem::path path = root / "arcs.dxf";
    if (!WriteArcDrawing(path, rows)) return false;
    m_previousFiles = SetDrawingFiles(&m_files);
    CDxfFile* drawing = nullptr;
    bool damaged = false;
    if (m_files.Read(PathToCString(path), false, drawing, damaged) != 0) return false;
    document->GetDesignDrawings().Add(drawing);
    document->SetUnits(1, 0, 0);
    SetCurrentUnitContext(document.get());
    m_drawForeground = gSite.Display.DrawForeground;
    gSite.Display.DrawForeground = true;
    m_arcDesign = true;
    return true;
  }
  void LoadDesignSurface(double elevation) {
    services->surfaceLoaded = true;
    services->surfaceElevation = elevation;
    ASSERT_TRUE(document->LoadSurfaceModel(PathToCString(root / "design.tin"), SurfaceSlot::kDesign));
  }

  static constexpr int kEnterElevationEdit = 1033;

  std::filesystem::path root;
  std::unique_ptr<CreationServices> services;
  std::unique_ptr<CFSDocument> document;
  bool opened = false;
  CString stakeoutNameBefore = gSite.PointName.StakeoutPoint;

 private:
  DxfDrawingFiles m_files;
  DrawingFiles* m_previousFiles = nullptr;
  bool m_arcDesign = false, m_drawForeground = false;
};

}  // namespace marvek::compute::testing
