#include "app/geometry/road/RoadXSection.h"

#include <cmath>

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "common/values/NullValue.h"

namespace {

constexpr double kSamePlace = 0.0001;

}  // namespace

void CRoadXSection::CollectRoadways(ZtRefPtrArray<CRoadwayXSection>&) const {}

CString AppendSubgradeSuffix(const CString& name) {
  const double subgrade = gWorkOrder.Roadway.Subgrade;
  if (subgrade == 0 || !IsValidValue(subgrade)) return name;
  CString suffix;
  suffix.Format(u"%.3f", ToProjectUnits(std::fabs(subgrade)));
  return name + (gWorkOrder.Roadway.OffsetDirection == 1 ? u"-" : u"+") + suffix;
}

CRoadXSectionNode::CRoadXSectionNode(const CString& nodeName, const CLocation& section, const CLocation& world)
    : openEnd(true), name(nodeName), sectionPos(section), worldPos(world) {}

CRoadXSectionNode::CRoadXSectionNode(int id, const CLocation& section, const CLocation& world)
    : nodeId(id), sectionPos(section), worldPos(world) {}

CRoadXSectionNode::CRoadXSectionNode(int id, const CString& nodeName, const CLocation& section, const CLocation& world)
    : name(nodeName), nodeId(id), sectionPos(section), worldPos(world) {}

CRoadXSectionNode::CRoadXSectionNode(const ZtRefPtr<CRoadXSectionNode>& source)
    : openEnd(source->openEnd), name(source->name), nodeId(source->nodeId), sectionPos(source->sectionPos),
      worldPos(source->worldPos) {}

bool CRoadXSectionNode::IsAtPosition(const CLocation& position) const {
  const double d = Distance2D(sectionPos, position);
  return d == 0 || d < kSamePlace;
}

bool CRoadXSectionNode::IsEqual(const CRoadXSectionNode& other) const {
  return nodeId == other.nodeId && IsSamePosition(other) && name == other.name && openEnd == other.openEnd;
}

bool CRoadXSectionNode::IsEqualWithin(const CRoadXSectionNode& other, double tolerance) const {
  return Distance2D(sectionPos, other.sectionPos) < tolerance && name == other.name && openEnd == other.openEnd;
}

bool CRoadXSectionNode::IsValid() const {
  return IsValidValue(sectionPos.x) && IsValidValue(sectionPos.y) && IsValidValue(worldPos.x) &&
         IsValidValue(worldPos.y);
}
