#pragma once
// The in-memory DXF drawing: a model-space block, blocks with their inserts, layers, text styles
// and eleven entity kinds, numbered by GetType (there is no kind 10).
//
// Coordinates are doubles in drawing units; the null value marks an unset coordinate. Angles are
// radians counter-clockwise from +x. Entities derived from CDxf2dEntity store object coordinates
// (OCS) of their extrusion and convert to world coordinates when asked.
//
// Ownership: a CDxfFile owns its model-space block, blocks, layers and styles; a block owns its
// entities and attribute definitions; an insert owns its attributes. Entities point to layers,
// styles and blocks of the same file without owning them.
//
// Storage comes from the general allocator: a failed allocation throws std::bad_alloc, never
// hands out a null object (the reader turns it into a failed read). The entities and vertices
// the reader makes lie in the drawing's store (DxfStore), given back with the drawing at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "platform/core/CString.h"

class CDxfBlock;
class CDxfLayer;
class CDxfStyle;
class CDxfPLine;
class CDxfArc;
class CDxfTransform;
class CDxfViewQuery;
class CDxfEntity;

// Deletes an entity, or only destroys one of a drawing's store, whose memory goes with the store.
struct DxfEntityDelete {
  DxfEntityDelete() = default;
  template <class Entity>
  DxfEntityDelete(const std::default_delete<Entity>&) noexcept {}  // NOLINT: an entity of the heap
  void operator()(CDxfEntity* entity) const noexcept;
};
using DxfEntityPtr = std::unique_ptr<CDxfEntity, DxfEntityDelete>;

// Memory for the entities and vertices of a drawing read from a file: taken from the general
// allocator in blocks of up to 1 MB and given back all at once, instead of an allocation and a
// free for each of them. Only the drawing that owns the store may hold its entities.
class DxfStore {
 public:
  DxfStore() = default;
  DxfStore(const DxfStore&) = delete;
  DxfStore& operator=(const DxfStore&) = delete;

  // `bytes` of storage aligned to 8 bytes (a double's alignment, the widest an entity needs).
  void* Allocate(std::size_t bytes);
  // A new entity in the store.
  template <class Entity>
  std::unique_ptr<Entity, DxfEntityDelete> Make();
  // Gives every block back; nothing made in the store may be used after it.
  void Release();

 private:
  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  std::byte* m_next = nullptr;
  std::size_t m_left = 0;
};

// Entity kinds (GetType).
enum DxfEntityType : int {
  kDxfInsert = 1,
  kDxfPolyline = 2,
  kDxfPoint = 3,
  kDxf3dFace = 4,
  kDxfText = 5,
  kDxfArc = 6,
  kDxfCircle = 7,
  kDxfAttrib = 8,
  kDxfAttribDef = 9,
  kDxfMText = 11,
  kDxfEllipse = 12,
};

// Colour 256 means "by layer".
inline constexpr int kDxfColourByLayer = 256;

// One polyline vertex: position (OCS) and the bulge of the segment that starts at it.
struct DxfVertex {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double bulge = 0.0;
};

class CDxfLayer {
 public:
  explicit CDxfLayer(const CString& name) : m_name(name) {}
  CString m_name;
  std::uint16_t m_colour = 7;
  std::int32_t m_refCount = 0;  // entities pointing to the layer
  std::uint8_t m_hidden = 0;    // hidden layers are neither drawn nor counted in visible extents
};

class CDxfStyle {
 public:
  explicit CDxfStyle(const CString& name);
  virtual ~CDxfStyle() = default;
  void SetFont(const CString& font) { m_font = font; }

  CString m_name;
  double m_fixedHeight;  // null for a style of variable height
  double m_widthFactor = 1.0;
  double m_obliqueAngle = 0.0;
  std::uint8_t m_backward = 0;
  std::uint8_t m_upsideDown = 0;
  std::uint8_t m_vertical = 0;
  std::uint8_t m_reserved = 0;
  CString m_font;
};

// The placement of one insert; nested inserts chain to the enclosing insert's transform.
class CDxfTransform {
 public:
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  double m_scaleZ = 1.0;
  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
  double m_rotation = 0.0;
  const CDxfTransform* m_parent = nullptr;

  // Scale, rotate and move by this transform, then by each parent in turn. A null z stays null.
  void Apply(double& x, double& y, double& z) const noexcept;
  CLocation ApplyToLocation(const CLocation& p) const noexcept;
  // Transforms the (left, bottom) and (right, top) corners and makes the box they span; an empty
  // box stays empty. Under rotation this is the box of those two corners, not of all four.
  void ApplyToExtents(Extents2D& box) const noexcept;
  double TotalRotation(double angle) const noexcept;
  double TotalScaleY(double value) const noexcept;
};

class CDxfEntity {
 public:
  CDxfEntity() = default;
  CDxfEntity(const CDxfEntity&) = delete;
  CDxfEntity& operator=(const CDxfEntity&) = delete;
  virtual ~CDxfEntity();

  // Extents in world coordinates (through `transform` when given). Polylines and inserts replace
  // the box; every other kind adds its points to it. True when the entity has extents.
  virtual bool GetExtents(Extents2D& box, const CDxfTransform* transform) const = 0;
  virtual bool IsInsert() const { return false; }
  virtual bool HitTest(const CLocation& /*location*/, double /*tolerance*/) const { return false; }
  virtual bool FindVertexNear(const CLocation& /*location*/, double /*tolerance*/, CLocation& /*found*/) const {
    return false;
  }
  virtual int GetType() const = 0;
  virtual bool ToPolyline(CDxfPLine& /*out*/, std::vector<CLocation>& /*work*/) const { return false; }
  // Whether the entity shows in the view; false on a hidden layer.
  virtual bool IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const;

  // Stores the layer and counts the reference (a previous layer is not released).
  void SetLayer(CDxfLayer* layer);
  CDxfLayer* GetLayer() const { return m_layer; }
  bool IsOnHiddenLayer() const { return m_layer != nullptr && m_layer->m_hidden != 0; }
  // The colour number; 256 on a layer resolves to the layer's colour.
  int GetColour() const;
  int GetColourField() const { return m_flags & 0x3FF; }
  void SetColour(int colour) { m_flags = static_cast<std::uint16_t>((m_flags & ~0x3FF) | (colour & 0x3FF)); }
  // Drawn with a dashed line (kept beside the colour number in the flags).
  bool IsDashed() const { return (m_flags & kDashedFlag) != 0; }
  void SetDashed(bool dashed) {
    m_flags = static_cast<std::uint16_t>(dashed ? (m_flags | kDashedFlag) : (m_flags & ~kDashedFlag));
  }
  static constexpr std::uint16_t kDashedFlag = 0x400;
  // Made in a drawing's store (DxfStore::Make).
  bool IsInStore() const { return (m_flags & kStoredFlag) != 0; }

 protected:
  friend class DxfStore;
  static constexpr std::uint16_t kStoredFlag = 0x800;
  CDxfLayer* m_layer = nullptr;
  std::uint16_t m_flags = kDxfColourByLayer;
};

template <class Entity>
std::unique_ptr<Entity, DxfEntityDelete> DxfStore::Make() {
  static_assert(alignof(Entity) <= 8);
  Entity* entity = ::new (Allocate(sizeof(Entity))) Entity();
  entity->m_flags |= CDxfEntity::kStoredFlag;
  return std::unique_ptr<Entity, DxfEntityDelete>(entity);
}

// An entity defined in its own coordinate system (polylines, arcs, circles, ellipses).
//
// The vertices lie in one block: x and y of each, then z of each unless every vertex has the
// same z (then kept once), then the bulge of each unless every bulge is zero. Values are kept
// bit for bit (a z of -0.0 beside 0.0 keeps its own z). The extrusion and the line name, which
// few entities have, share one allocation.
class CDxf2dEntity : public CDxfEntity {
 public:
  CDxf2dEntity();
  ~CDxf2dEntity() override;

  void SetExtrusion(double x, double y, double z);
  CLocation GetExtrusion() const;
  bool HasExtrusion() const { return m_extras != nullptr && m_extras->hasExtrusion; }
  // The line's name from the program's own extended data; empty when it has none.
  const CString& GetName() const;
  void SetName(const CString& name);

  int GetVertexCount() const { return static_cast<int>(m_count); }
  DxfVertex GetRawVertexData(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return {m_data[2 * i], m_data[2 * i + 1], RawZ(i), RawBulge(i)};
  }
  CLocation GetRawVertex(int index) const;
  CLocation GetVertex(int index) const;
  // Vertex i+1; for a closed entity vertex 0 after the last; otherwise a location with all
  // three coordinates null.
  CLocation GetRawNextVertex(int index) const;
  CLocation GetNextVertex(int index) const;
  void AddVertex(double x, double y, double z, double bulge);
  // The vertices in `store` when given (the entity's drawing's), else from the general allocator.
  void SetVertices(int count, const DxfVertex* vertices, DxfStore* store = nullptr);
  void SetVertices(const std::vector<CLocation>& points);
  void SetVertices(std::vector<DxfVertex>&& vertices);
  bool HasBulge(int index) const;
  bool HasArcs() const;
  bool SameVertices(const CDxf2dEntity& other) const;
  bool BulgeToArc(int index, CDxfArc& arc) const;
  bool HitsArcSegment(const CLocation& location, double tolerance) const;
  // The first arc segment (from a bulge) that the location hits within the tolerance, as an arc;
  // false when none does.
  bool FindPolylineArcAt(const CLocation& location, double tolerance, CDxfArc& arc) const;

  bool IsClosed() const { return (m_pflags & kClosed) != 0; }
  void SetClosed(bool closed) {
    m_pflags = static_cast<std::uint8_t>(closed ? (m_pflags | kClosed) : (m_pflags & ~kClosed));
  }

 protected:
  static constexpr std::uint8_t kClosed = 1;
  static constexpr std::uint8_t kStale = 2;
  CLocation ToWorld(CLocation p) const;
  void MarkStale() { m_pflags |= kStale; }
  // The extrusion when it is not (0, 0, 1), else null.
  const CLocation* Extrusion() const { return HasExtrusion() ? &m_extras->extrusion : nullptr; }

  // First, so that it shares the last word of the entity base with the vertex count.
  std::uint8_t m_pflags = kStale;

 private:
  static constexpr std::uint8_t kOwnZ = 4;
  static constexpr std::uint8_t kOwnBulge = 8;
  static constexpr std::uint8_t kStoredData = 16;  // the vertices lie in a drawing's store
  struct Extras {
    CLocation extrusion;
    bool hasExtrusion = false;
    CString name;
  };
  double RawZ(std::size_t i) const { return (m_pflags & kOwnZ) ? m_data[2 * m_capacity + i] : m_z; }
  double RawBulge(std::size_t i) const {
    return (m_pflags & kOwnBulge) ? m_data[(m_pflags & kOwnZ ? 3 : 2) * std::size_t{m_capacity} + i] : 0.0;
  }
  // Moves the vertices to a block of `capacity` vertices with the layout of `flags`, in `store`
  // when given.
  void Relayout(std::uint32_t capacity, std::uint8_t flags, DxfStore* store = nullptr);
  void DropExtrasIfUnused();

  std::uint32_t m_count = 0;
  std::uint32_t m_capacity = 0;
  double* m_data = nullptr;  // owned unless kStoredData
  double m_z = 0.0;  // the z of every vertex unless kOwnZ
  std::unique_ptr<Extras> m_extras;
};

class CDxfPLine : public CDxf2dEntity {
 public:
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  bool HitTest(const CLocation& location, double tolerance) const override;
  bool FindVertexNear(const CLocation& location, double tolerance, CLocation& found) const override;
  int GetType() const override { return kDxfPolyline; }
  bool IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const override;
  // The cached box, refreshed when stale.
  const Extents2D& RefreshExtents() const;

 private:
  mutable Extents2D m_extents;
};

class CDxfArc : public CDxf2dEntity {
 public:
  CDxfArc();
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  bool HitTest(const CLocation& location, double tolerance) const override;
  int GetType() const override { return kDxfArc; }
  bool ToPolyline(CDxfPLine& out, std::vector<CLocation>& work) const override;
  static void CopyGeometry(const CDxfArc& from, CDxfArc& to);

  CLocation GetCentreWorld() const { return ToWorld(m_centre); }
  CLocation GetStartPoint() const;
  CLocation GetEndPoint() const;
  CLocation GetStartPointWorld() const { return ToWorld(GetStartPoint()); }
  CLocation GetEndPointWorld() const { return ToWorld(GetEndPoint()); }
  double GetMidAngle() const;
  CLocation GetMidPoint() const;

  CLocation m_centre;
  double m_radius = 0.0;
  double m_start = 0.0;
  double m_end = 0.0;
};

class CDxfCircle : public CDxf2dEntity {
 public:
  CDxfCircle();
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  bool HitTest(const CLocation& location, double tolerance) const override;
  int GetType() const override { return kDxfCircle; }
  CLocation GetCentreWorld() const { return ToWorld(m_centre); }
  // The full-turn arc of this circle, on the same layer.
  bool ToArc(CDxfArc& arc) const;

  CLocation m_centre;
  double m_radius = 0.0;
};

// Ellipse data is held in world coordinates.
class CDxfEllipse : public CDxf2dEntity {
 public:
  CDxfEllipse();
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  int GetType() const override { return kDxfEllipse; }
  bool ToPolyline(CDxfPLine& out, std::vector<CLocation>& work) const override;

  CLocation m_centre;
  CLocation m_majorAxis;  // end point relative to the centre
  double m_ratio = 0.0;
  double m_startParam = 0.0;
  double m_endParam = 6.283185307;
};

class CDxfPoint : public CDxfEntity {
 public:
  CDxfPoint();
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  int GetType() const override { return kDxfPoint; }
  bool IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const override;

  CLocation m_location;
};

class CDxf3dFace : public CDxfEntity {
 public:
  CDxf3dFace();
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  int GetType() const override { return kDxf3dFace; }
  bool IsVisibleIn(const CDxfViewQuery&, const CDxfTransform*) const override { return false; }

  CLocation m_corners[3];
};

class CDxfText : public CDxfEntity {
 public:
  CDxfText();
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  int GetType() const override { return kDxfText; }
  void SetText(const CString& text) { m_text = text; }
  // The first alignment point for left, aligned and fit on the baseline; else the second.
  CLocation GetReferencePoint() const;

  CDxfStyle* m_style = nullptr;
  CLocation m_align1;
  CLocation m_align2;
  double m_height = 0.0;
  double m_rotation = 0.0;
  double m_widthFactor = 1.0;
  double m_obliqueAngle = 0.0;
  std::uint8_t m_backward = 0;
  std::uint8_t m_upsideDown = 0;
  CString m_text;
  std::int32_t m_vertJustify = 0;
  std::int32_t m_horzJustify = 0;
};

class CDxfAttrib : public CDxfText {
 public:
  enum : std::uint8_t { kConstant = 1, kInvisible = 2, kPreset = 4, kVerify = 8 };
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  int GetType() const override { return kDxfAttrib; }
  bool IsVisibleIn(const CDxfViewQuery& view, const CDxfTransform* transform) const override;
  void SetTag(const CString& tag) { m_tag = tag; }
  bool IsInvisible() const { return (m_attFlags & kInvisible) != 0; }

  CString m_tag;
  std::uint16_t m_fieldLength = 0;
  std::uint8_t m_attFlags = 0;
};

class CDxfAttribDef : public CDxfAttrib {
 public:
  int GetType() const override { return kDxfAttribDef; }
  void SetPrompt(const CString& prompt) { m_prompt = prompt; }
  CString m_prompt;
};

class CDxfMText : public CDxfEntity {
 public:
  CDxfMText();
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  int GetType() const override { return kDxfMText; }
  void SetText(const CString& text) { m_text = text; }

  CDxfStyle* m_style = nullptr;
  CLocation m_insertion;
  double m_height = 0.0;
  double m_refWidth = 0.0;
  double m_rotation = 0.0;
  std::int32_t m_attachRow = 0;     // 0 top, 1 middle, 2 bottom
  std::int32_t m_attachColumn = 0;  // 0 left, 1 centre, 2 right
  std::uint8_t m_flag1 = 1;
  std::uint8_t m_byStyle = 0;
  CString m_text;  // paragraph marks already line feeds; other codes kept
};

class CDxfInsert : public CDxfEntity {
 public:
  bool GetExtents(Extents2D& box, const CDxfTransform* transform) const override;
  bool IsInsert() const override { return true; }
  int GetType() const override { return kDxfInsert; }
  void SetTransform(double x, double y, double z, double scaleX, double scaleY, double scaleZ, double rotation);
  void AddAttrib(std::unique_ptr<CDxfAttrib> attrib) { m_attribs.push_back(std::move(attrib)); }

  std::vector<std::unique_ptr<CDxfAttrib>> m_attribs;
  CDxfBlock* m_block = nullptr;
  CDxfTransform m_transform;
};

// Something a user of a block derives from its entities and keeps with the block (the map keeps
// its index of the model space's entity boxes so). Adding an entity through AddEntity drops it;
// a drawing's Clear makes a new model space, which has none.
class CDxfBlockCache {
 public:
  virtual ~CDxfBlockCache() = default;
};

class CDxfBlock {
 public:
  explicit CDxfBlock(const CString& name = CString()) : m_name(name) {}
  void AddEntity(DxfEntityPtr entity) {
    m_entities.push_back(std::move(entity));
    m_cache.reset();
  }
  void AddAttribDef(std::unique_ptr<CDxfAttribDef> def) { m_attribDefs.push_back(std::move(def)); }
  // The box of all entities, or of those on layers that are not hidden. Cached once filled. A
  // block reached again while its own box is being computed (an insert cycle) reports nothing.
  // Nested inserts are walked without recursion, so nesting of any depth is safe.
  void GetExtents(Extents2D& box, bool visibleOnly) const;
  // Forgets the cached boxes (layers were shown or hidden); the next GetExtents computes them.
  void ResetExtents() const {
    m_all.SetEmpty();
    m_visible.SetEmpty();
  }
  CDxfBlockCache* GetCache() const { return m_cache.get(); }
  void SetCache(std::unique_ptr<CDxfBlockCache> cache) const { m_cache = std::move(cache); }

  CString m_name;
  std::vector<DxfEntityPtr> m_entities;
  std::vector<std::unique_ptr<CDxfAttribDef>> m_attribDefs;

 private:
  bool HasCachedExtents() const { return !m_all.IsEmpty() || !m_visible.IsEmpty(); }
  void ComputeExtents() const;

  mutable Extents2D m_all;
  mutable Extents2D m_visible;
  mutable bool m_computing = false;
  mutable std::unique_ptr<CDxfBlockCache> m_cache;
};

class CDxfFile {
 public:
  CDxfFile();
  virtual ~CDxfFile();
  CDxfFile(const CDxfFile&) = delete;
  CDxfFile& operator=(const CDxfFile&) = delete;

  void Clear();
  CDxfLayer* FindLayer(const CString& name);
  // Null when a layer of that name (any case) exists.
  CDxfLayer* AddLayer(const CString& name);
  CDxfLayer* FindOrAddLayer(const CString& name);
  // The model-space block for its name, else the first block added under the name (any case).
  CDxfBlock* FindBlock(const CString& name) const;
  CDxfBlock* AddBlock(std::unique_ptr<CDxfBlock> block);
  // Null when a block "POINT" exists.
  CDxfBlock* AddPointBlock();
  // The first style added under the name (any case).
  CDxfStyle* FindStyle(const CString& name) const;
  void AddStyle(std::unique_ptr<CDxfStyle> style);
  void GetVisibleExtents(Extents2D& box) const;
  // Removes every insert through which a block would contain itself, directly or through other
  // blocks (the inserts that close a cycle). Returns how many were removed.
  int RemoveCyclicInserts();

  CDxfBlock& ModelSpace() { return *m_modelSpace; }
  const CDxfBlock& ModelSpace() const { return *m_modelSpace; }
  // Memory for the entities of this drawing's blocks (the reader's); emptied by Clear.
  DxfStore& Store() { return m_store; }

 private:
  DxfStore m_store;  // first: given back after the blocks whose entities lie in it

 public:
  // Add blocks and styles through AddBlock and AddStyle only: the lookups by name index them there.
  std::unique_ptr<CDxfBlock> m_modelSpace;
  std::vector<std::unique_ptr<CDxfBlock>> m_blocks;
  std::vector<std::unique_ptr<CDxfLayer>> m_layers;
  std::vector<std::unique_ptr<CDxfStyle>> m_styles;

 private:
  struct NameIndex;
  std::unique_ptr<NameIndex> m_index;  // layers, blocks and styles by name
  CDxfLayer* m_cachedLayer = nullptr;
};

// Walks one block's entities in order, optionally only those of one kind (0 = every kind).
class CDxfEntityIterator {
 public:
  CDxfEntityIterator(const CDxfBlock& block, int type = 0) : m_block(&block), m_type(type) {}
  bool Next(CDxfEntity*& entity);

 private:
  const CDxfBlock* m_block;
  int m_type;
  std::size_t m_next = 0;
};

// A growable vertex buffer used while building polylines; grows geometrically.
class CDxfVertexList {
 public:
  void Clear() { m_vertices.clear(); }
  void Append(double x, double y, double z, double bulge) { m_vertices.push_back({x, y, z, bulge}); }
  void Free() { std::vector<DxfVertex>().swap(m_vertices); }
  int Count() const { return static_cast<int>(m_vertices.size()); }
  const DxfVertex* Data() const { return m_vertices.data(); }
  std::vector<DxfVertex>& Vertices() { return m_vertices; }

 private:
  std::vector<DxfVertex> m_vertices;
};

// The RGB colour (0x00BBGGRR) of a colour number; black above 255.
std::uint32_t ColourToRgb(int colour);
inline constexpr int ColourCount() { return 256; }

// The math angle (rad) of the vector from (x1, y1) to (x2, y2); see the .cpp for its ranges.
double DirectionAngle(double x1, double y1, double x2, double y2);

// Multi-line text without its formatting codes.
CString StripMTextCodes(const CString& text);
