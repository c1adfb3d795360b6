// The field document's points: collections by kind, lookup by name, the layers it makes by
// name, new points, free point names and the staked twins of design points.

#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/Layers.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

// Indexed by CachedLayer and kept in step with kLayerBits: entry i of both stands for the same
// layer, so reordering one alone makes a mask select the wrong points.
constexpr const char16_t* kLayerNames[] = {u"Surface", u"Survey", u"Staked", u"StakeDesign", u"CatchPtsDesign"};
constexpr uint32_t kLayerBits[] = {kPointsSurface, kPointsSurvey, kPointsStaked, kPointsStakeDesign,
                                   kPointsCatchPoints};
// Only shown in the message of StoreStakedPoint; the length test there uses kMaxRecordName.
constexpr int kStakedNameLimit = 15;
// A name walk that finds every candidate taken this often gives up with the name it holds.
constexpr int kNameWalkLimit = 100000;

// On every failure id is -1, the value the callers take for "no such layer". A record that
// AddLayer refuses still belongs to this function, hence the delete.
bool LayerIdByName(CFSDocument& doc, const CString& name, int32_t& id, bool create) {
  CLayerDatabase& layers = doc.GetLayerDatabase();
  if (layers.GetLayerId(name, id)) return true;
  id = -1;
  if (!create) return false;
  auto* layer = new CLayerRecord;
  layer->SetLayerName(name);
  if (!layers.AddLayer(layer, true)) {
    delete layer;
    return false;
  }
  id = layer->GetId();
  return true;
}

}  // namespace

bool GetLayerIdByName(const CString& name, int32_t& id, bool create) {
  CFSDocument* doc = GetDocument();
  if (doc == nullptr) {
    id = -1;
    return false;
  }
  return doc->FindOrAddLayer(name, id, create);
}

bool CFSDocument::FindOrAddLayer(const CString& name, int32_t& id, bool create) {
  return LayerIdByName(*this, name, id, create);
}

bool CFSDocument::CachedLayerId(CachedLayer which, bool create, int32_t& id) {
  int32_t& cached = m_layerIds[which];
  const CString name(kLayerNames[which]);
  // -2 means not looked up yet, -1 looked up and absent. A miss is remembered, so later calls
  // without `create` skip the search.
  if (cached == -2) {
    int32_t found = -1;
    cached = LayerIdByName(*this, name, found, false) ? found : -1;
  }
  if (create && cached == -1) {
    int32_t found = -1;
    // LayerIdByName searches again before it adds, so a layer that appeared since the remembered
    // miss is taken up, not added twice.
    if (LayerIdByName(*this, name, found, true)) cached = found;
  }
  id = cached;
  return cached != -1;
}

// Whether a job point of layer `layer` belongs to the layers of `mask`.
bool CFSDocument::IsJobLayerInMask(uint32_t mask, int32_t layer) {
  for (int i = 0; i < kLayerCount; ++i) {
    if ((mask & kLayerBits[i]) == 0) continue;
    int32_t id = -1;
    if (CachedLayerId(static_cast<CachedLayer>(i), false, id) && layer == id) return true;
  }
  return false;
}

// The result holds pointers to the document's own records, the site's lists first and then the
// job's points in database order.
void CFSDocument::CollectPoints(uint32_t mask, CPointArray& out) {
  out.RemoveAll();
  CollectSitePoints(mask & kPointsFileLists, out);
  if ((mask & kPointsJob) == 0) return;
  int32_t ids[kLayerCount];
  // The ids are fetched once, before the walk, so that each point costs only integer comparisons.
  // An absent layer leaves -1, which the test below must skip so that a point with layer id -1
  // does not match it.
  for (int i = 0; i < kLayerCount; ++i) CachedLayerId(static_cast<CachedLayer>(i), false, ids[i]);
  CPointDatabase& points = GetPointDatabase();
  for (auto pos = points.GetHeadPosition(); pos != nullptr;) {
    CPointRecord* point = points.GetNext(pos);
    const int32_t layer = point->GetLayerId();
    for (int i = 0; i < kLayerCount; ++i) {
      if ((mask & kLayerBits[i]) != 0 && ids[i] != -1 && layer == ids[i]) {
        out.Add(point);
        break;
      }
    }
  }
}

// Names compare without regard to case, and the first match wins. An empty name finds nothing.
CPointRecord* CFSDocument::FindPoint(uint32_t mask, const CString& name) {
  if (name.IsEmpty()) return nullptr;
  // The site's lists first, then the job, as CollectPoints orders them.
  CPointArray points;
  CollectSitePoints(mask & kPointsFileLists, points);
  for (int i = 0; i < points.GetSize(); ++i) {
    if (name.CompareNoCase(points[i]->GetPointName()) == 0) return points[i];
  }
  if ((mask & kPointsJob) == 0) return nullptr;
  // A name has one entry in the job's name index, so the job's point of that name is found there
  // instead of by a walk over every point; the walk stays for names the index does not take.
  if (IsValidPointName(name, false)) {
    CPointDatabase::Entry* entry = GetPointDatabase().Find(name);
    if (entry == nullptr) return nullptr;
    CPointRecord* point = entry->GetValue();
    // The indexed point must carry the name asked for, otherwise the walk below decides. When it
    // does but lies in a layer outside the mask, the answer is null at once.
    if (name.CompareNoCase(point->GetPointName()) == 0)
      return IsJobLayerInMask(mask, point->GetLayerId()) ? point : nullptr;
  }
  CollectPoints(mask & ~kPointsFileLists, points);
  for (int i = 0; i < points.GetSize(); ++i) {
    if (name.CompareNoCase(points[i]->GetPointName()) == 0) return points[i];
  }
  return nullptr;
}

// StoreStakedPoint and LinkStakedPoints cast design points to this type to attach the staked twin;
// other record types get no link.
CPointRecord* CFSDocument::MakePointObject() { return new CFSPointRecord; }

// Builds a record without putting it into the database: the caller must add or delete it. An empty
// name takes the next free one, and `keepName` uses the given name even when it is taken.
CPointRecord* CFSDocument::CreatePointRecord(int32_t layerId, const CLocation& position, const CString& name,
                                             const CString& code, bool keepName) {
  if (layerId == -1) return nullptr;
  GetLayerDatabase().SetCurrentLayer(layerId, true);
  CString pointName = name;
  if (pointName.IsEmpty()) {
    pointName = NextPointName(CString());
  } else if (!keepName) {
    // The job's next name after a taken one always moves on, also past names of the site's lists.
    for (int walk = 0; walk < kNameWalkLimit && FindPoint(kPointsAll, pointName) != nullptr; ++walk) {
      pointName = GeneratePointName(pointName);
    }
  }
  CPointRecord* point = NewPointRecord(pointName, code, position);
  if (point == nullptr) return nullptr;
  point->GetHeader()->layerId = layerId;
  SetLastPointName(CString(point->GetPointName()));
  return point;
}

CPointRecord* CFSDocument::AddPoint(int32_t layerId, const CLocation& position, const CString& name,
                                    const CString& code) {
  CPointRecord* point = CreatePointRecord(layerId, position, name, code, false);
  if (point == nullptr) return nullptr;
  // A refused record is still owned here and is deleted; after success the pointer returned is the
  // database's record.
  if (!GetPointDatabase().AddPoint(point, true, false)) {
    delete point;
    return nullptr;
  }
  return point;
}

CPointRecord* CFSDocument::AddMeasuredPoint(int32_t layerId, const CLocation& position, const CString& name,
                                            const CString& code, const CLocation& values, int32_t flags) {
  CPointRecord* point = CreatePointRecord(layerId, position, name, code, false);
  if (point == nullptr) return nullptr;
  // Values and flags are set before AddPoint, so the record enters the database complete.
  point->SetMeasurementPosition(values.x, values.y, values.z);
  point->SetFlags(flags);
  if (!GetPointDatabase().AddPoint(point, true, false)) {
    delete point;
    return nullptr;
  }
  return point;
}

// Sets no layer, does not look whether the name is taken and leaves the last point name alone.
CPointRecord* CFSDocument::CreatePointRecordAt(const CLocation& position, const CString& name, const CString& code) {
  return NewPointRecord(name, code, CLocation(position));
}

CString CFSDocument::NextPointName(const CString& name) {
  const CString& last = GetLastPointName();
  // Staking design point 12 leaves "~12" as the last name. An unnamed point after it starts from
  // the default first name instead of continuing the twin's.
  if (name.IsEmpty() && (last.IsEmpty() || last[0] == u'~')) SetLastPointName(GetDefaultFirstPointName());
  CString proposal = CJobFileDoc::NextPointName(name);
  if (proposal.IsEmpty()) return proposal;
  // The index holds only names from the site's file lists. Empty counts as not built, so a site
  // without such points rebuilds it on each call.
  if (m_nameIndex.empty()) RebuildNameIndex();
  for (int walk = 0; walk < kNameWalkLimit && m_nameIndex.Contains(proposal.GetString()); ++walk) {
    proposal = CJobFileDoc::NextPointName(GeneratePointName(proposal));
  }
  return proposal;
}

CString CFSDocument::GetUniquePointName(const CString& proposed, const CPointArray* list) {
  if (proposed.IsEmpty()) return NextPointName(CString(u"1"));
  CString name = NextPointName(proposed);
  if (list == nullptr) return name;
  int walk = 0;
  for (int i = 0; i < list->GetSize() && walk < kNameWalkLimit;) {
    if (name.CompareNoCase((*list)[i]->GetPointName()) == 0) {
      name = NextPointName(GeneratePointName(name));
      ++walk;
      // The new name may equal an entry already passed, so the search starts over. With the list
      // 5, 4 and the name 4, a successor 5 would otherwise slip through.
      i = 0;
      continue;
    }
    ++i;
  }
  return name;
}

// Needed after the file lists change, since NextPointName rebuilds only an empty index.
void CFSDocument::RebuildNameIndex() {
  m_nameIndex.clear();
  CPointArray points;
  CollectSitePoints(kPointsFileLists, points);
  m_nameIndex = PointNames(points);
}

namespace {
// Told whenever a stake the operator confirmed finds no place, so it is not taken for stored.
bool StakedPointNotStored(const CString& name) {
  CString text;
  text.Format(IDS_STAKED_POINT_NOT_STORED, name);
  ::ShowMessage(text, MB_OK | MB_ICONERROR);
  return false;
}
}  // namespace

// The twin is tied to its design point by name alone, "~" plus the design name. Staking a point
// again therefore moves the existing twin instead of adding a second one.
bool CFSDocument::StoreStakedPoint(CPointRecord& designPoint, const CLocation& staked, const CLocation& values) {
  const CString twinName = CString(u"~") + designPoint.GetPointName();
  if (!IsWorkOrderOpen()) return StakedPointNotStored(twinName);
  // The length includes the tilde, so a design name may have at most kMaxRecordName - 1
  // characters.
  if (twinName.GetLength() > kMaxRecordName) {
    CString text;
    text.Format(IDS_STAKED_NAME_TOO_LONG, twinName, kStakedNameLimit);
    ::ShowMessage(text, MB_OK | MB_ICONERROR);
    return false;
  }
  CPointRecord* twin = FindPoint(kPointsStaked, twinName);
  if (twin != nullptr) {
    twin->SetPosition(staked.x, staked.y, staked.z);
    twin->SetMeasurementPosition(values.x, values.y, values.z);
  } else {
    int32_t layer = -1;
    // The result needs no test: with the layer still -1, CreatePointRecord returns null and the
    // operator gets the message below.
    GetStakedLayerId(true, layer);
    twin = AddMeasuredPoint(layer, staked, twinName, CString(designPoint.GetName()), values, 0);
    if (twin == nullptr) return StakedPointNotStored(twinName);
  }
  if (auto* design = dynamic_cast<CFSPointRecord*>(&designPoint)) design->SetStakedPoint(twin);
  return true;
}

// Restores from the names the links that StoreStakedPoint sets directly: "~12" in the staked layer
// is attached to point 12 of another layer or list.
void CFSDocument::LinkStakedPoints() {
  int32_t staked = -1;
  if (!GetStakedLayerId(false, staked)) return;
  CPointArray others;
  CollectPoints(kPointsAll & ~static_cast<uint32_t>(kPointsStaked), others);
  CPointDatabase& points = GetPointDatabase();
  for (auto pos = points.GetHeadPosition(); pos != nullptr;) {
    CPointRecord* twin = points.GetNext(pos);
    if (twin->GetLayerId() != staked || twin->GetPointName()[0] != u'~') continue;
    const char16_t* designName = twin->GetPointName() + 1;
    CPointRecord* match = nullptr;
    for (int i = 0; i < others.GetSize(); ++i) {
      // The loop runs on after a match, so the last point of that name gets the twin; job points
      // come after the site's lists.
      if (CString(designName).CompareNoCase(others[i]->GetPointName()) == 0) match = others[i];
    }
    // The cast of a null match gives null, so a twin without a design point is passed over.
    if (auto* design = dynamic_cast<CFSPointRecord*>(match)) design->SetStakedPoint(twin);
  }
}
