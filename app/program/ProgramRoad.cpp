/*
 * Opens a design folder's road project, connects it to the program-wide road hooks and disconnects
 * it again on closing. Load makes and opens the road, and only after success stores it in m_road
 * and calls Install, which publishes the Answers object and the road itself. Those hooks hold
 * plain pointers to objects owned here, so Close runs Uninstall before it closes and frees the
 * road. While no road is open, m_road and m_answers are both empty.
 */
#include "app/program/ProgramRoad.h"

#include <utility>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/alignment/RoadAlignment.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/RoadProject.h"
#include "app/road/VexlibRoad.h"
#include "app/road/VexlibXSection.h"
#include "app/ui/bars/TypedEditBoxes.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace marvek::program {

namespace {

constexpr int kTextRoadNotOpened = 6815;

// Moves the entities into the drawing's model space on the layer.
void AddToDrawing(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, CDxfFile& drawing, CDxfLayer& layer) {
  for (std::unique_ptr<CDxf2dEntity>& entity : entities) {
    entity->SetLayer(&layer);
    drawing.ModelSpace().AddEntity(std::move(entity));
  }
  // The moves leave null pointers behind; clearing drops them so the caller cannot use them.
  entities.clear();
}

}  // namespace

// The open road as the road selection and the map ask for it.
class ProgramRoad::Answers : public modes::CRoadProject, public CMapRoadDesign {
 public:
  explicit Answers(CVexlibRoad& road) : m_road(road) {}

  // ---- the road selection ----
  int GetRoadCount() const override { return m_road.GetRoadCount(); }
  bool OpenRoad(int index) override { return m_road.SelectRoad(index); }
  void CloseRoad() override { m_road.UnselectRoad(); }
  bool GetOpenRoadIndex(int& index) const override { return m_road.GetRoadIndex(index); }
  bool GetRoadName(int index, CString& name) const override { return m_road.GetRoadName(index, name); }
  bool GetAlignmentHandle(std::uintptr_t& handle) const override {
    // The road gives an int and the caller wants a pointer-sized handle, so alignment 3 becomes
    // handle 3; on failure the handle stays untouched.
    int alignment = -1;
    if (!m_road.GetAlignmentHandle(alignment)) return false;
    handle = static_cast<std::uintptr_t>(alignment);
    return true;
  }
  bool GetStationOffset(const CLocation& position, double& station, double& offset) const override {
    return m_road.GetLengthOffset(position, station, offset);
  }
  void GetPlanEntities(std::vector<std::unique_ptr<CDxf2dEntity>>& entities, int index) override {
    m_road.GetAlignmentEntities(entities, index);
  }
  double GetStartStation() const override { return m_road.GetStartLength(); }
  ZtRefPtr<CRoadCrossSection> GetCrossSectionAt(double station) const override {
    return m_road.GetCrossSectionAt(station);
  }
  // The road keeps no error text.
  int GetLastErrorTextId() const override { return 0; }

  // ---- the map ----
  int GetElementCount() const override { return m_road.GetRoadCount(); }
  bool AddElementEntities(int index, CDxfFile& drawing, CDxfLayer& layer) override {
    // Entities are gathered in a local list first, so a failed query leaves the drawing unchanged.
    std::vector<std::unique_ptr<CDxf2dEntity>> entities;
    if (!m_road.GetAlignmentEntities(entities, index)) return false;
    AddToDrawing(entities, drawing, layer);
    return true;
  }
  bool HasCrossSections() const override { return m_road.IsSelected() && m_road.GetCrossSectionCount() > 0; }
  bool AddCrossSectionEntities(int setting, CDxfFile& drawing, CDxfLayer& layer) override {
    (void)setting;
    std::vector<std::unique_ptr<CDxf2dEntity>> entities;
    if (!m_road.GetCrossSectionEntities(entities, true)) return false;
    AddToDrawing(entities, drawing, layer);
    return true;
  }
  bool GetExtents(Extents2D& box) const override { return m_road.GetExtents(box); }

 private:
  CVexlibRoad& m_road;
};

ProgramRoad::ProgramRoad()
    : m_factory(std::make_unique<RoadProjectFactoryInstaller>()),
      m_sections(std::make_unique<VexlibSectionFactoryInstaller>()) {}

ProgramRoad::~ProgramRoad() { Close(); }

bool ProgramRoad::Load(const CString& designFolder, bool& loaded) {
  // The previous road goes first, so a folder without a road project, or one that fails to open,
  // leaves no road current.
  Close();
  loaded = false;
  std::unique_ptr<CRoadEngine> made = CreateRoadForProject(designFolder);
  if (!made) return true;
  std::unique_ptr<CVexlibRoad> road(dynamic_cast<CVexlibRoad*>(made.get()));
  if (!road) return true;
  // Both pointers own the same object here; ownership must leave made before any return, or the
  // road would be deleted twice.
  made.release();
  if (!road->Open(designFolder)) {
    ShowMessageById(kTextRoadNotOpened, MB_OK | MB_ICONERROR);
    return false;
  }
  m_road = std::move(road);
  Install();
  loaded = true;
  return true;
}

void ProgramRoad::Close() {
  // Makes a repeated close harmless: Load and the destructor both call this whether or not a road
  // is open.
  if (!m_road) return;
  Uninstall();
  m_road->Close();
  m_road.reset();
}

// Needs m_road already set, since Answers keeps a reference to it.
void ProgramRoad::Install() {
  m_answers = std::make_unique<Answers>(*m_road);
  SetCurrentRoadEngine(m_road.get());
  // The road alignment over the current road, which the modes show and stake.
  CreateRoadingAlignment();
  modes::SetCurrentRoadProject(m_answers.get());
  GetGlobalMap().SetRoadDesign(m_answers.get());
  CVexlibRoad* road = m_road.get();
  // The lambda keeps a raw road pointer, valid only until Uninstall replaces this source. The
  // station may be written even when the answer is false, so callers must test the result first.
  ui::SetRoadStartStationSource([road](double& station) {
    if (!road->IsSelected()) return false;
    station = road->GetAlignmentStart();
    return IsValidValue(station);
  });
}

void ProgramRoad::Uninstall() {
  ui::SetRoadStartStationSource({});
  GetGlobalMap().SetRoadDesign(nullptr);
  GetGlobalMap().ClearMapLayers();
  modes::SetCurrentRoadProject(nullptr);
  ReleaseRoadingAlignment();
  SetCurrentRoadEngine(nullptr);
  // Freed last, once the map and the road selection no longer point to it.
  m_answers.reset();
}

bool ProgramRoad::HasCrossSections() const {
  return m_road && m_road->IsSelected() && m_road->GetCrossSectionCount() > 0;
}

void ProgramRoad::SetStationInterval(double interval) {
  // Without a current alignment the interval is dropped, not remembered for the next road.
  if (ZtRefPtr<CRoadingAlignment> alignment = GetRoadingAlignment()) alignment->SetStakingInterval(interval);
}

double ProgramRoad::DesignElevationAt(const CLocation& point) const {
  return m_road ? m_road->GetDesignElevation(point) : kNullValue;
}

}  // namespace marvek::program
