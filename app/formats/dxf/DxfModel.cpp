/*
 * Holds a drawing in memory. The file object owns layers, styles and blocks, blocks own their
 * entities, and a name index finds the first three without regard to case. Entities and vertex
 * columns may lie in a DxfStore, which frees its memory all at once, so entities must be destroyed
 * before it is released; each also counts itself on its layer, which must therefore outlive it.
 * Inserts place blocks through chains of transforms, run from the innermost outwards, and once
 * RemoveCyclicInserts has run, following inserts comes to an end.
 */
#include "app/formats/dxf/DxfModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <unordered_map>

#include "app/foundation/values/ObjectCoordinates.h"
#include "platform/core/WideChar.h"

namespace {

CLocation NullLocation() { return CLocation(kNullValue, kNullValue, kNullValue); }

// Key of the layer index only. Blocks and styles are folded to lower case by NoCaseKey, so a key
// of one kind does not fit the other's map.
std::u16string UpperKey(const CString& name) {
  CString key(name);
  key.MakeUpper();
  return key.str();
}

// One entry of the colour table as 0x00BBGGRR.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

std::uint32_t ComputedColour(int n) {
  // Entries 16-249: ten shades per hue step of 15 degrees.
  static constexpr double kValues[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
  // The last digit picks the shade: k / 2 chooses one of five brightness values and an odd k
  // halves the saturation.
  const int k = (n - 10) % 10;
  // The whole division gives the hue step. Entry 30 has hue 30, full brightness and saturation,
  // sector 0 and t = 0.5, so it becomes red 255, green 128, blue 0.
  const double hue = 15.0 * ((n - 10) / 10);
  const double v = kValues[k / 2];
  const double s = (k % 2 == 0) ? 1.0 : 0.5;
  const double h = hue / 60.0;
  const int sector = static_cast<int>(std::floor(h)) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  auto c = [](double x) { return static_cast<unsigned>(std::floor(x * 255.0 + 0.5)); };
  return Rgb(c(r), c(g), c(b));
}

struct ColourTable {
  std::uint32_t rgb[256];
  ColourTable() {
    static constexpr std::uint32_t kFixedLow[16] = {
        Rgb(0, 0, 0),     Rgb(255, 0, 0),   Rgb(255, 130, 0), Rgb(0, 255, 0),   Rgb(0, 255, 255), Rgb(0, 0, 255),
        Rgb(255, 0, 255), Rgb(0, 0, 0),     Rgb(128, 128, 128), Rgb(128, 0, 0), Rgb(160, 68, 0),  Rgb(0, 128, 0),
        Rgb(0, 128, 128), Rgb(0, 0, 128),   Rgb(128, 0, 128), Rgb(0, 0, 0)};
    static constexpr std::uint32_t kGreys[6] = {Rgb(84, 84, 84),    Rgb(118, 118, 118), Rgb(152, 152, 152),
                                                Rgb(187, 187, 187), Rgb(221, 221, 221), Rgb(255, 255, 255)};
    for (int i = 0; i < 16; ++i) rgb[i] = kFixedLow[i];
    for (int i = 16; i < 250; ++i) rgb[i] = ComputedColour(i);
    for (int i = 0; i < 6; ++i) rgb[250 + i] = kGreys[i];
  }
};

}  // namespace

std::uint32_t ColourToRgb(int colour) {
  static const ColourTable table;
  if (colour < 0 || colour > 255) return 0;
  return table.rgb[colour];
}

// ---- styles, transforms ----

CDxfStyle::CDxfStyle(const CString& name) : m_name(name), m_fixedHeight(kNullValue) {}

void CDxfTransform::Apply(double& x, double& y, double& z) const noexcept {
  for (const CDxfTransform* t = this; t != nullptr; t = t->m_parent) {
    // Scale, then rotate, then move, and on to the parent. Scale 3, a quarter turn and an offset
    // of (10, 0) take (2, 0) to (6, 0), (0, 6) and (10, 6); another order would land elsewhere.
    x *= t->m_scaleX;
    y *= t->m_scaleY;
    // A null height means there is none; scaled or moved it would pass for a real one.
    if (!IsNullValue(z)) z *= t->m_scaleZ;
    if (t->m_rotation != 0.0) {
      const double c = std::cos(t->m_rotation), s = std::sin(t->m_rotation);
      const double nx = x * c - y * s;
      const double ny = y * c + x * s;
      x = nx;
      y = ny;
    }
    x += t->m_x;
    y += t->m_y;
    if (!IsNullValue(z)) z += t->m_z;
  }
}

CLocation CDxfTransform::ApplyToLocation(const CLocation& p) const noexcept {
  CLocation r = p;
  Apply(r.x, r.y, r.z);
  return r;
}

void CDxfTransform::ApplyToExtents(Extents2D& box) const noexcept {
  // An empty box has no real corners, and moving its placeholder values could make it look filled.
  if (box.IsEmpty()) return;
  double x1 = box.left, y1 = box.bottom, z1 = kNullValue;
  double x2 = box.right, y2 = box.top, z2 = kNullValue;
  Apply(x1, y1, z1);
  Apply(x2, y2, z2);
  // A negative scale or a rotation can swap the corners: with scale -1, left 2 and right 5 become
  // -2 and -5, so each side is picked anew.
  box.Set(std::max(y1, y2), std::min(y1, y2), std::min(x1, x2), std::max(x1, x2));
}

double CDxfTransform::TotalRotation(double angle) const noexcept {
  for (const CDxfTransform* t = this; t != nullptr; t = t->m_parent) angle += t->m_rotation;
  return angle;
}

// Lengths such as text heights follow the Y scales alone: 2.5 under scales 2 and 3 becomes 15. A
// mirroring scale makes the result negative.
double CDxfTransform::TotalScaleY(double value) const noexcept {
  for (const CDxfTransform* t = this; t != nullptr; t = t->m_parent) value *= t->m_scaleY;
  return value;
}

// ---- entity base ----

// ---- the store ----

void DxfEntityDelete::operator()(CDxfEntity* entity) const noexcept {
  // An entity in the store gets only its destructor; its bytes belong to a store block and go with
  // Release.
  if (entity->IsInStore()) entity->~CDxfEntity();
  else delete entity;
}

void* DxfStore::Allocate(std::size_t bytes) {
  constexpr std::size_t kFirstBlock = 16 * 1024, kLargestBlock = 1024 * 1024;
  bytes = (bytes + 7) & ~std::size_t{7};  // entities hold nothing aligned wider than a double
  // What is left of the current block is given up, and a request larger than the next block size
  // gets a block of its own size.
  if (bytes > m_left) {
    // Blocks grow from 16 KB to 1 MB, so that small drawings take little.
    const std::size_t grown = m_blocks.size() < 6 ? kFirstBlock << m_blocks.size() : kLargestBlock;
    const std::size_t size = std::max(bytes, grown);
    m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    m_next = m_blocks.back().get();
    m_left = size;
  }
  void* at = m_next;
  m_next += bytes;
  m_left -= bytes;
  return at;
}

// Runs no destructors and leaves every pointer into the store dangling, so entities and their
// vertices must be gone first.
void DxfStore::Release() {
  m_blocks.clear();
  m_next = nullptr;
  m_left = 0;
}

CDxfEntity::~CDxfEntity() {
  if (m_layer != nullptr) --m_layer->m_refCount;
}

void CDxfEntity::SetLayer(CDxfLayer* layer) {
  m_layer = layer;
  if (layer != nullptr) ++layer->m_refCount;
}

int CDxfEntity::GetColour() const {
  const int field = GetColourField();
  if (field == kDxfColourByLayer && m_layer != nullptr) return m_layer->m_colour;
  return field;
}

// ---- 2-D entities: extrusion and vertices ----

namespace {

// Comparing bit patterns keeps -0.0 apart from 0.0 and lets a NaN equal itself, so heights and
// bulges come back exactly as they were given.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

}  // namespace

CDxf2dEntity::CDxf2dEntity() = default;
CDxf2dEntity::~CDxf2dEntity() {
  // Stored columns belong to the DxfStore and must not be deleted here.
  if ((m_pflags & kStoredData) == 0) delete[] m_data;
}

void CDxf2dEntity::SetExtrusion(double x, double y, double z) {
  // The default direction is kept as no extrusion at all, so ToWorld can skip the conversion and
  // the extras exist only for entities that need them.
  if (x == 0.0 && y == 0.0 && z == 1.0) {
    if (m_extras) m_extras->hasExtrusion = false;
    DropExtrasIfUnused();
    return;
  }
  if (!m_extras) m_extras = std::make_unique<Extras>();
  m_extras->extrusion = CLocation(x, y, z);
  m_extras->hasExtrusion = true;
}

CLocation CDxf2dEntity::GetExtrusion() const { return HasExtrusion() ? m_extras->extrusion : CLocation(0.0, 0.0, 1.0); }

const CString& CDxf2dEntity::GetName() const {
  static const CString kNone;
  return m_extras ? m_extras->name : kNone;
}

void CDxf2dEntity::SetName(const CString& name) {
  if (name.IsEmpty() && !m_extras) return;
  if (!m_extras) m_extras = std::make_unique<Extras>();
  m_extras->name = name;
  DropExtrasIfUnused();
}

void CDxf2dEntity::DropExtrasIfUnused() {
  if (m_extras && !m_extras->hasExtrusion && m_extras->name.IsEmpty()) m_extras.reset();
}

CLocation CDxf2dEntity::ToWorld(CLocation p) const {
  if (const CLocation* n = Extrusion()) ObjectToWorld(*n, p);
  return p;
}

CLocation CDxf2dEntity::GetRawVertex(int index) const {
  const auto i = static_cast<std::size_t>(index);
  // No range check: the index must lie from 0 to one below the vertex count.
  return CLocation(m_data[2 * i], m_data[2 * i + 1], RawZ(i));
}

CLocation CDxf2dEntity::GetVertex(int index) const { return ToWorld(GetRawVertex(index)); }

CLocation CDxf2dEntity::GetRawNextVertex(int index) const {
  const int count = GetVertexCount();
  const int next = index + 1;
  if (next == count && IsClosed() && count > 0) return GetRawVertex(0);
  if (next < 0 || next >= count) return NullLocation();
  return GetRawVertex(next);
}

CLocation CDxf2dEntity::GetNextVertex(int index) const { return ToWorld(GetRawNextVertex(index)); }

void CDxf2dEntity::Relayout(std::uint32_t capacity, std::uint8_t flags, DxfStore* store) {
  const std::size_t c = capacity;
  // One array holds x, y pairs, then a column of heights and one of bulges if their flags are set,
  // each `capacity` long. With capacity 4 and both, pairs fill 0 to 7, heights 8 to 11 and bulges
  // 12 to 15.
  const std::size_t columns = 2 + ((flags & kOwnZ) ? 1 : 0) + ((flags & kOwnBulge) ? 1 : 0);
  std::unique_ptr<double[]> owned;
  double* data = nullptr;
  if (c > 0 && store != nullptr) data = static_cast<double*>(store->Allocate(columns * c * sizeof(double)));
  else if (c > 0) data = (owned = std::make_unique_for_overwrite<double[]>(columns * c)).get();
  double* z = data + 2 * c;
  double* bulge = z + ((flags & kOwnZ) ? c : 0);
  for (std::size_t i = 0; i < m_count; ++i) {
    data[2 * i] = m_data[2 * i];
    data[2 * i + 1] = m_data[2 * i + 1];
    // RawZ and RawBulge still read the old layout, so m_data, m_capacity and m_pflags may change
    // only after this loop. Vertices that had no height column get their shared height written out
    // here.
    if (flags & kOwnZ) z[i] = RawZ(i);
    if (flags & kOwnBulge) bulge[i] = RawBulge(i);
  }
  if ((m_pflags & kStoredData) == 0) delete[] m_data;
  m_data = owned ? owned.release() : data;
  m_capacity = capacity;
  const std::uint8_t kept = m_pflags & ~(kOwnZ | kOwnBulge | kStoredData);
  m_pflags = static_cast<std::uint8_t>(kept | flags | (store != nullptr && c > 0 ? kStoredData : 0));
}

void CDxf2dEntity::AddVertex(double x, double y, double z, double bulge) {
  // The first height becomes the shared one; the first vertex with a different height makes
  // Relayout spread it into a column.
  if (m_count == 0 && (m_pflags & kOwnZ) == 0) m_z = z;
  std::uint8_t flags = m_pflags & (kOwnZ | kOwnBulge);
  if (Bits(z) != Bits(m_z)) flags |= kOwnZ;
  if (Bits(bulge) != 0) flags |= kOwnBulge;
  // Room doubles from 2 on (2, 4, 8); a newly needed column alone keeps the capacity.
  if (m_count == m_capacity || flags != (m_pflags & (kOwnZ | kOwnBulge)))
    Relayout(m_count == m_capacity ? std::max<std::uint32_t>(2, 2 * m_capacity) : m_capacity, flags);
  const std::size_t i = m_count++;
  m_data[2 * i] = x;
  m_data[2 * i + 1] = y;
  // Columns start at multiples of the capacity, not of the count.
  if (flags & kOwnZ) m_data[2 * std::size_t{m_capacity} + i] = z;
  if (flags & kOwnBulge) m_data[((flags & kOwnZ) ? 3 : 2) * std::size_t{m_capacity} + i] = bulge;
  MarkStale();
}

void CDxf2dEntity::SetVertices(int count, const DxfVertex* vertices, DxfStore* store) {
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  std::uint8_t flags = 0;
  const double z0 = n > 0 ? vertices[0].z : 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (Bits(vertices[i].z) != Bits(z0)) flags |= kOwnZ;
    if (Bits(vertices[i].bulge) != 0) flags |= kOwnBulge;
  }
  // With the count at 0 Relayout copies nothing from the old data and sizes the new array for
  // exactly n vertices.
  m_count = 0;
  m_capacity = 0;
  m_z = z0;
  Relayout(static_cast<std::uint32_t>(n), flags, store);
  const std::size_t c = n;
  double* z = m_data + 2 * c;
  double* bulge = z + ((flags & kOwnZ) ? c : 0);
  for (std::size_t i = 0; i < n; ++i) {
    m_data[2 * i] = vertices[i].x;
    m_data[2 * i + 1] = vertices[i].y;
    if (flags & kOwnZ) z[i] = vertices[i].z;
    if (flags & kOwnBulge) bulge[i] = vertices[i].bulge;
  }
  m_count = static_cast<std::uint32_t>(n);
  MarkStale();
}

void CDxf2dEntity::SetVertices(const std::vector<CLocation>& points) {
  std::vector<DxfVertex> vertices;
  vertices.reserve(points.size());
  for (const CLocation& p : points) vertices.push_back({p.x, p.y, p.z, 0.0});
  SetVertices(static_cast<int>(vertices.size()), vertices.data());
}

void CDxf2dEntity::SetVertices(std::vector<DxfVertex>&& vertices) {
  SetVertices(static_cast<int>(vertices.size()), vertices.data());
}

bool CDxf2dEntity::HasBulge(int index) const {
  const int count = GetVertexCount();
  if (index < 0 || index >= count) return false;
  if (RawBulge(static_cast<std::size_t>(index)) == 0.0) return false;
  // Matches BulgeToArc: the bulge of an open polyline's last vertex has no segment.
  return IsClosed() || index + 1 < count;
}

bool CDxf2dEntity::HasArcs() const {
  for (int i = 0; i < GetVertexCount(); ++i)
    if (HasBulge(i)) return true;
  return false;
}

bool CDxf2dEntity::SameVertices(const CDxf2dEntity& other) const {
  if (GetVertexCount() != other.GetVertexCount()) return false;
  for (int i = 0; i < GetVertexCount(); ++i) {
    const CLocation a = GetVertex(i), b = other.GetVertex(i);
    // Exact, in vertex order and in world coordinates; heights and bulges are not compared.
    if (a.x != b.x || a.y != b.y) return false;
  }
  return true;
}

// ---- blocks and the file ----

// Blocks and styles are found as CompareNoCase finds them (folded to lower case, up to a zero
// character); the first one added under a name keeps it.
struct CDxfFile::NameIndex {
  std::unordered_map<std::u16string, CDxfLayer*> layers;  // upper-cased name
  std::unordered_map<std::u16string, CDxfBlock*> blocks;
  std::unordered_map<std::u16string, CDxfStyle*> styles;

  static std::u16string NoCaseKey(const CString& name) {
    std::u16string key(name.view().substr(0, name.view().find(u'\0')));
    for (char16_t& c : key) c = towlower(c);
    return key;
  }
};

CDxfFile::CDxfFile()
    : m_modelSpace(std::make_unique<CDxfBlock>(CString(u"*MODEL_SPACE"))), m_index(std::make_unique<NameIndex>()) {}

CDxfFile::~CDxfFile() { Clear(); }

void CDxfFile::Clear() {
  // Entities first: they point to layers, styles and blocks.
  m_modelSpace = std::make_unique<CDxfBlock>(CString(u"*MODEL_SPACE"));
  m_blocks.clear();
  // The entity destructor counts down its layer's m_refCount, so layers go only now.
  m_layers.clear();
  m_styles.clear();
  *m_index = NameIndex();
  m_cachedLayer = nullptr;
  // Last, when no entity is left in its memory.
  m_store.Release();
}

CDxfLayer* CDxfFile::FindLayer(const CString& name) {
  if (m_cachedLayer != nullptr && m_cachedLayer->m_name.CompareNoCase(name) == 0) return m_cachedLayer;
  const auto it = m_index->layers.find(UpperKey(name));
  if (it == m_index->layers.end()) return nullptr;
  m_cachedLayer = it->second;
  return it->second;
}

CDxfLayer* CDxfFile::AddLayer(const CString& name) {
  if (FindLayer(name) != nullptr) return nullptr;
  m_layers.push_back(std::make_unique<CDxfLayer>(name));
  CDxfLayer* layer = m_layers.back().get();
  m_index->layers.emplace(UpperKey(name), layer);
  return layer;
}

CDxfLayer* CDxfFile::FindOrAddLayer(const CString& name) {
  CDxfLayer* layer = FindLayer(name);
  return layer != nullptr ? layer : AddLayer(name);
}

CDxfBlock* CDxfFile::FindBlock(const CString& name) const {
  // The model space is not in the index, so it is tried first, and a block added under its name is
  // not found by name.
  if (m_modelSpace->m_name.CompareNoCase(name) == 0) return m_modelSpace.get();
  const auto it = m_index->blocks.find(NameIndex::NoCaseKey(name));
  return it != m_index->blocks.end() ? it->second : nullptr;
}

CDxfBlock* CDxfFile::AddBlock(std::unique_ptr<CDxfBlock> block) {
  m_blocks.push_back(std::move(block));
  CDxfBlock* added = m_blocks.back().get();
  // emplace leaves an existing entry alone: a later block of the same name is owned and returned
  // but not found by name.
  m_index->blocks.emplace(NameIndex::NoCaseKey(added->m_name), added);
  return added;
}

CDxfBlock* CDxfFile::AddPointBlock() {
  if (FindBlock(CString(u"POINT")) != nullptr) return nullptr;
  return AddBlock(std::make_unique<CDxfBlock>(CString(u"POINT")));
}

CDxfStyle* CDxfFile::FindStyle(const CString& name) const {
  const auto it = m_index->styles.find(NameIndex::NoCaseKey(name));
  return it != m_index->styles.end() ? it->second : nullptr;
}

void CDxfFile::AddStyle(std::unique_ptr<CDxfStyle> style) {
  m_styles.push_back(std::move(style));
  CDxfStyle* added = m_styles.back().get();
  m_index->styles.emplace(NameIndex::NoCaseKey(added->m_name), added);
}

void CDxfFile::GetVisibleExtents(Extents2D& box) const { m_modelSpace->GetExtents(box, true); }

int CDxfFile::RemoveCyclicInserts() {
  // Depth-first walk over the blocks that inserts reach; an insert whose block is still on the
  // walk's path closes a cycle and is removed.
  enum : int { kUnseen = 0, kOnPath = 1, kDone = 2 };
  std::unordered_map<const CDxfBlock*, int> state;
  int removed = 0;
  struct Frame {
    CDxfBlock* block;
    std::size_t next;
  };
  auto walk = [&](CDxfBlock* root) {
    if (state[root] != kUnseen) return;
    std::vector<Frame> path{{root, 0}};
    state[root] = kOnPath;
    while (!path.empty()) {
      // A reference into `path`, so `next` is advanced before push_back below can move the frames.
      Frame& top = path.back();
      auto& entities = top.block->m_entities;
      if (top.next >= entities.size()) {
        state[top.block] = kDone;
        path.pop_back();
        continue;
      }
      CDxfEntity* entity = entities[top.next].get();
      if (!entity->IsInsert()) {
        ++top.next;
        continue;
      }
      CDxfBlock* target = static_cast<CDxfInsert*>(entity)->m_block;
      // A block met for the first time gets 0, kUnseen, from operator[]; an insert without a block
      // is passed over.
      const int s = target != nullptr ? state[target] : kDone;
      if (s == kOnPath) {
        // The next entity slides into this place, so `next` stays. If A inserts B and B inserts A,
        // the walk from A removes the insert in B.
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(top.next));
        ++removed;
      } else if (s == kUnseen) {
        ++top.next;
        state[target] = kOnPath;
        path.push_back({target, 0});
      } else {
        ++top.next;
      }
    }
  };
  walk(m_modelSpace.get());
  // Blocks that the model space does not reach can hold cycles too.
  for (auto& block : m_blocks) walk(block.get());
  return removed;
}

// Type 0 takes every entity. The walk goes by index, so entities appended meanwhile are still
// reached; at the end `entity` is null.
bool CDxfEntityIterator::Next(CDxfEntity*& entity) {
  while (m_next < m_block->m_entities.size()) {
    CDxfEntity* e = m_block->m_entities[m_next++].get();
    if (m_type == 0 || e->GetType() == m_type) {
      entity = e;
      return true;
    }
  }
  entity = nullptr;
  return false;
}

// ---- constructors of the kinds ----

CDxfArc::CDxfArc() : m_centre(NullLocation()) {}
CDxfCircle::CDxfCircle() : m_centre(NullLocation()) {}
CDxfEllipse::CDxfEllipse() : m_centre(NullLocation()), m_majorAxis(NullLocation()) {}
CDxfPoint::CDxfPoint() : m_location(NullLocation()) {}
CDxf3dFace::CDxf3dFace() : m_corners{NullLocation(), NullLocation(), NullLocation()} {}
CDxfText::CDxfText() : m_align1(NullLocation()), m_align2(NullLocation()) {}
CDxfMText::CDxfMText() : m_insertion(NullLocation()) {}

// Layer, colour and extrusion are not copied.
void CDxfArc::CopyGeometry(const CDxfArc& from, CDxfArc& to) {
  to.m_centre = from.m_centre;
  to.m_radius = from.m_radius;
  to.m_start = from.m_start;
  to.m_end = from.m_end;
}

// m_parent is left alone; PlacedInsertExtents sets it on a copy for each call.
void CDxfInsert::SetTransform(double x, double y, double z, double scaleX, double scaleY, double scaleZ,
                              double rotation) {
  m_transform.m_x = x;
  m_transform.m_y = y;
  m_transform.m_z = z;
  m_transform.m_scaleX = scaleX;
  m_transform.m_scaleY = scaleY;
  m_transform.m_scaleZ = scaleZ;
  m_transform.m_rotation = rotation;
}
