/*
 * Builds a drawing from the records that the base parser delivers while Read runs. Each record
 * becomes an entity made in the drawing's store, given its colour and layer, and appended to
 * whichever list is current: model space or the block being defined. Polylines, inserts with
 * attributes and blocks arrive as several calls, so what is unfinished waits in State between
 * them. Returning 0 for a record that is dropped lets the parse go on. When the parser is done,
 * Read clears what was left open before it returns the result.
 */
#include "app/formats/dxf/DxfReader.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "app/formats/dxf/DxfModel.h"

// The working data of one read. Read puts a new State in place at its start, so nothing carries
// over from an earlier file. The raw pointers refer to objects owned by the target or by
// unlistedBlock and must be cleared before those objects go.
struct CDxfReader::State {
  CDxfFile* target = nullptr;
  // Where Append puts entities: model space, a block the target already lists, or unlistedBlock.
  CDxfBlock* current = nullptr;
  std::unique_ptr<CDxfBlock> unlistedBlock;  // a block being defined that is not yet listed
  // Owned here from BeginPolyline to EndPolyline, because the vertices are set only when all of
  // them are known.
  std::unique_ptr<CDxfPLine, DxfEntityDelete> pendingPolyline;
  // Already in the current list and owned by it; kept only while attributes for it may still come.
  CDxfInsert* pendingInsert = nullptr;
  // Attributes of an insert that was dropped are skipped up to its SEQEND.
  bool skippingAttributes = false;
  // The polyline AddLine made last, which a following LINE may extend.
  CDxfPLine* lastLine = nullptr;
  CDxfVertexList vertices;
  std::vector<DxfVertex> scratch;  // one entity's vertices on their way into it
  // The z given to vertices that carry none of their own; set by BeginPolyline, read by AddVertex.
  double polylineElevation = 0.0;
  std::unordered_map<std::u16string, CDxfBlock*> blocksByName;  // first listed block per name
  // The layer found for each name as entities spell it, in an open-addressed table: most
  // entities name one of a few layers, and an exact match needs no case-blind search.
  struct Spelling {
    std::u16string name;
    CDxfLayer* layer = nullptr;  // null: a free slot
  };
  // The size must stay a power of two, since SlotOf masks the hash with size - 1. Doubling in
  // Layer keeps it so.
  std::vector<Spelling> spellings = std::vector<Spelling>(64);
  std::size_t spellingsUsed = 0;

  static std::size_t HashOf(std::u16string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a over the code units
    for (const char16_t c : name) h = (h ^ c) * 16777619u;
    return h;
  }
  // Answers the slot holding this spelling, or else the free slot where it belongs. Probing steps
  // to the next slot and wraps round: with 64 slots, a name whose hash ends at a taken slot 63
  // goes on to slot 0. The search ends because Layer keeps at least half the slots free.
  Spelling& SlotOf(std::u16string_view name) {
    const std::size_t mask = spellings.size() - 1;
    for (std::size_t i = HashOf(name) & mask;; i = (i + 1) & mask)
      if (spellings[i].layer == nullptr || spellings[i].name == name) return spellings[i];
  }

  // Finds a layer by its exact spelling first and asks the target only for a spelling not met
  // before. Two spellings of one layer take two slots with the same pointer. A null answer is not
  // remembered, because a null layer marks a free slot.
  CDxfLayer* Layer(const CString& name) {
    if (Spelling& slot = SlotOf(name.view()); slot.layer != nullptr) return slot.layer;
    CDxfLayer* layer = target->FindOrAddLayer(name);
    if (layer == nullptr) return nullptr;
    // Grows before the table would be more than half full: with 64 slots, the 33rd spelling gives
    // 66 > 64 and the table becomes 128.
    if (2 * (spellingsUsed + 1) > spellings.size()) {
      std::vector<Spelling> old(2 * spellings.size());
      // After the swap `old` holds the filled slots and `spellings` the empty, larger table, so
      // SlotOf below already probes the new one. Entries must be placed afresh because the mask
      // has changed.
      old.swap(spellings);
      for (Spelling& each : old)
        if (each.layer != nullptr) SlotOf(each.name) = std::move(each);
    }
    // The slot is looked up again, since growing may have moved everything since the first look.
    SlotOf(name.view()) = {name.str(), layer};
    ++spellingsUsed;
    return layer;
  }

  // A new entity in the drawing's store.
  template <class Entity>
  std::unique_ptr<Entity, DxfEntityDelete> Make() {
    return target->Store().Make<Entity>();
  }

  template <class Entity>
  Entity* Append(std::unique_ptr<Entity, DxfEntityDelete> entity) {
    // Taken before the move, which leaves `entity` empty. The list owns the entity from here on.
    Entity* raw = entity.get();
    current->AddEntity(std::move(entity));
    return raw;
  }

  // Block names are matched without regard to case, so both storing and looking up go through this
  // upper-cased key.
  static std::u16string Key(const CString& name) {
    CString k(name);
    k.MakeUpper();
    return k.str();
  }

  // emplace leaves an existing entry alone, so a later block of the same name does not take over
  // the inserts that follow.
  void NoteListed(CDxfBlock* block) { blocksByName.emplace(Key(block->m_name), block); }

  // Drops a block that was begun and never ended; the last line and the pending insert are
  // forgotten when they were in it.
  void ReleaseUnlistedBlock() {
    if (!unlistedBlock) return;
    // The two pointers are compared while the entities still exist; after the reset they would
    // dangle.
    for (const auto& entity : unlistedBlock->m_entities) {
      if (entity.get() == lastLine) lastLine = nullptr;
      if (entity.get() == pendingInsert) pendingInsert = nullptr;
    }
    if (current == unlistedBlock.get()) current = nullptr;
    unlistedBlock.reset();
  }
};

CDxfReader::CDxfReader(bool swap) : m_state(std::make_unique<State>()) {
  SetSwap(swap);
  SetNoHandles(true);
}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
CDxfReader::~CDxfReader() = default;

int CDxfReader::Read(CDxfFile& target, const CString& path) {
  m_state = std::make_unique<State>();
  m_state->target = &target;
  m_state->current = &target.ModelSpace();
  // Blocks the target held before the read can be inserted by this file too.
  for (auto& block : target.m_blocks) m_state->NoteListed(block.get());
  std::error_code ec;
  // The error_code form reports trouble as false instead of throwing, so a missing path or a
  // directory ends here as a failed read.
  if (!std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), ec)) return kDxfReadFailed;
  // The qualified name is needed because this class's own Read hides the base's. The overrides
  // below are called from inside it.
  const int result = DXF::Read(path);
  // A block left open by a file that ended inside it is not listed; a POLYLINE without SEQEND
  // is released, never appended.
  m_state->pendingPolyline.reset();
  // The clearing from here on runs whatever the result, so a failed read leaves no half-built
  // block or polyline behind either.
  m_state->current = nullptr;
  m_state->ReleaseUnlistedBlock();
  // A block listed by its block record before its contents are read can be inserted within itself,
  // directly or through another block. Such cycles can be looked for only when all blocks are
  // filled.
  target.RemoveCyclicInserts();
  target.ModelSpace().m_entities.shrink_to_fit();  // a large drawing's list held up to twice its size
  return result;
}

namespace {

// The record types have no common base, hence a template that reads the colour of whichever it
// gets. The caller looks the layer up, since that needs the State.
template <class Record>
void Common(CDxfEntity& entity, const Record& r, CDxfLayer* layer) {
  entity.SetColour(r.colour);
  entity.SetLayer(layer);
}

// An exact comparison without tolerance: it detects a corner given twice, not corners that are
// merely close.
bool SamePoint(const DXF_POINT& a, const DXF_POINT& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// Joins lines that follow end to start into one polyline. A line from (0,0,0) to (10,0,0) and one
// from (10,0,0) to (10,5,0) give one entity with three vertices; a line starting at (10,0,0.1)
// begins a new one.
int CDxfReader::AddLine(const DXF_ADD_LINE& r) {
  State& s = *m_state;
  if (s.lastLine != nullptr && s.lastLine->GetVertexCount() > 0) {
    const DxfVertex last = s.lastLine->GetRawVertexData(s.lastLine->GetVertexCount() - 1);
    // Only a start that equals the last vertex exactly is joined. A line that merely ends there,
    // or that touches the first vertex, becomes its own polyline.
    if (last.x == r.start.x && last.y == r.start.y && last.z == r.start.z) {
      s.lastLine->AddVertex(r.end.x, r.end.y, r.end.z, 0.0);
      return 0;
    }
  }
  auto line = s.Make<CDxfPLine>();
  // The fourth member is the bulge; 0 makes the segment straight.
  const DxfVertex ends[2] = {{r.start.x, r.start.y, r.start.z, 0.0}, {r.end.x, r.end.y, r.end.z, 0.0}};
  line->SetVertices(2, ends, &s.target->Store());
  line->SetName(r.name);
  Common(*line, r, s.Layer(r.layer));
  s.lastLine = s.Append(std::move(line));
  return 0;
}

int CDxfReader::AddSolid(const DXF_ADD_SOLID& r) {
  auto line = m_state->Make<CDxfPLine>();
  for (int k = 0; k < 3; ++k) line->AddVertex(r.corners[k].x, r.corners[k].y, r.corners[k].z, 0.0);
  // A fourth corner that repeats the first adds no vertex, so such a solid gets three vertices and
  // the others four.
  if (!SamePoint(r.corners[3], r.corners[0])) line->AddVertex(r.corners[3].x, r.corners[3].y, r.corners[3].z, 0.0);
  line->SetExtrusion(r.extrusion.x, r.extrusion.y, r.extrusion.z);
  Common(*line, r, m_state->Layer(r.layer));
  m_state->Append(std::move(line));
  return 0;
}

int CDxfReader::Add3dFace(const DXF_ADD_3DFACE& r) {
  const DXF_POINT* c = r.corners;
  // Only triangles are kept: the fourth corner must repeat one of the first three, as in A, B, C,
  // C. A face with a separate fourth corner is passed over.
  if (!SamePoint(c[3], c[2]) && !SamePoint(c[3], c[1]) && !SamePoint(c[3], c[0])) return 0;
  auto face = m_state->Make<CDxf3dFace>();
  for (int k = 0; k < 3; ++k) face->m_corners[k] = CLocation(c[k].x, c[k].y, c[k].z);
  Common(*face, r, m_state->Layer(r.layer));
  m_state->Append(std::move(face));
  return 0;
}

int CDxfReader::AddCircle(const DXF_ADD_CIRCLE& r) {
  // Circles are kept as full arcs.
  auto arc = m_state->Make<CDxfArc>();
  arc->m_centre = CLocation(r.centre.x, r.centre.y, r.centre.z);
  arc->m_radius = r.radius;
  // Equal start and end angles stand for the whole turn, here beginning and ending at a quarter
  // turn in radians.
  arc->m_start = arc->m_end = 1.5707963267948966;
  arc->SetExtrusion(r.extrusion.x, r.extrusion.y, r.extrusion.z);
  arc->SetName(r.name);
  Common(*arc, r, m_state->Layer(r.layer));
  m_state->Append(std::move(arc));
  return 0;
}

int CDxfReader::AddArc(const DXF_ADD_ARC& r) {
  auto arc = m_state->Make<CDxfArc>();
  arc->m_centre = CLocation(r.centre.x, r.centre.y, r.centre.z);
  arc->m_radius = r.radius;
  // The record's angles are radians already and are taken as they are.
  arc->m_start = r.start;
  arc->m_end = r.end;
  arc->SetExtrusion(r.extrusion.x, r.extrusion.y, r.extrusion.z);
  arc->SetName(r.name);
  Common(*arc, r, m_state->Layer(r.layer));
  m_state->Append(std::move(arc));
  return 0;
}

int CDxfReader::AddEllipse(const DXF_ADD_ELLIPSE& r) {
  auto e = m_state->Make<CDxfEllipse>();
  e->m_centre = CLocation(r.centre.x, r.centre.y, r.centre.z);
  e->m_majorAxis = CLocation(r.majorAxis.x, r.majorAxis.y, r.majorAxis.z);
  e->m_ratio = r.ratio;
  e->m_startParam = r.startParam;
  e->m_endParam = r.endParam;
  e->SetExtrusion(r.extrusion.x, r.extrusion.y, r.extrusion.z);
  Common(*e, r, m_state->Layer(r.layer));
  m_state->Append(std::move(e));
  return 0;
}

int CDxfReader::AddPoint(const DXF_ADD_POINT& r) {
  auto p = m_state->Make<CDxfPoint>();
  p->m_location = CLocation(r.location.x, r.location.y, r.location.z);
  Common(*p, r, m_state->Layer(r.layer));
  m_state->Append(std::move(p));
  return 0;
}

int CDxfReader::AddLayer(const DXF_ADD_LAYER& r) {
  CDxfLayer* layer = m_state->target->AddLayer(r.name);
  // Without a layer to fill, the record is passed over and the read goes on.
  if (layer == nullptr) return 0;
  layer->m_colour = static_cast<std::uint16_t>(r.colour);
  layer->m_hidden = r.frozen != 0 ? 1 : 0;
  return 0;
}

// Lists the block while it is still empty, so inserts can refer to it before its definition comes.
// BeginBlock then finds it by name and fills it.
int CDxfReader::AddBlockRecord(const DXF_ADD_BLOCK_RECORD& r) {
  CDxfBlock* block = m_state->target->AddBlock(std::make_unique<CDxfBlock>(r.name));
  m_state->NoteListed(block);
  return 0;
}

int CDxfReader::BeginBlock(const DXF_ADD_BLOCK& r) {
  State& s = *m_state;
  // A block still open here never met its end and must go before unlistedBlock is used again.
  s.ReleaseUnlistedBlock();
  CDxfBlock* found = s.target->FindBlock(r.name);
  if (found != nullptr) {
    // A block listed earlier is filled in place; if it has entities already, the new ones are
    // added behind them.
    s.current = found;
  } else {
    // Built aside and listed only by EndBlock. Until then AddInsert cannot find it by name, so an
    // insert within it cannot refer to it.
    s.unlistedBlock = std::make_unique<CDxfBlock>(r.name);
    s.current = s.unlistedBlock.get();
  }
  return 0;
}

int CDxfReader::EndBlock() {
  State& s = *m_state;
  // The block is noted under its name only after the target has taken it. The move leaves
  // unlistedBlock empty, so a later release has nothing to drop.
  if (s.unlistedBlock) {
    CDxfBlock* block = s.target->AddBlock(std::move(s.unlistedBlock));
    s.NoteListed(block);
  }
  // Done even when no block was open, so the entities that follow go to model space.
  s.current = &s.target->ModelSpace();
  return 0;
}

int CDxfReader::AddInsert(const DXF_ADD_INSERT& r) {
  State& s = *m_state;
  // Only blocks known at this moment are found; an insert read before its block is listed is
  // dropped.
  const auto it = s.blocksByName.find(State::Key(r.blockName));
  if (it == s.blocksByName.end()) {
    // The insert is dropped; its attributes are passed over up to their SEQEND.
    s.pendingInsert = nullptr;
    s.skippingAttributes = r.attributesFollow != 0;
    return 0;
  }
  auto insert = m_state->Make<CDxfInsert>();
  insert->m_block = it->second;
  insert->SetColour(r.colour);
  insert->SetTransform(r.insertion.x, r.insertion.y, r.insertion.z, r.scaleX, r.scaleY, r.scaleZ, r.rotation);
  insert->SetLayer(s.Layer(r.layer));
  CDxfInsert* raw = s.Append(std::move(insert));
  // Set only when attributes are announced. An attribute after any other insert finds no owner and
  // AddAttrib refuses it.
  s.pendingInsert = r.attributesFollow ? raw : nullptr;
  s.skippingAttributes = false;
  return 0;
}

int CDxfReader::AddAttrib(const DXF_ADD_ATTRIB& r) {
  State& s = *m_state;
  // Without a pending insert there are two cases: attributes of a dropped insert are passed over
  // with 0, and an attribute that belongs to no insert fails with kDxfReadFailed.
  if (s.pendingInsert == nullptr) return s.skippingAttributes ? 0 : kDxfReadFailed;
  auto a = std::make_unique<CDxfAttrib>();
  a->SetColour(r.colour);
  a->SetLayer(s.Layer(r.layer));
  a->m_tag = r.tag;
  a->m_text = r.value;
  a->m_align1 = CLocation(r.align1.x, r.align1.y, r.align1.z);
  a->m_align2 = CLocation(r.align2.x, r.align2.y, r.align2.z);
  a->m_rotation = r.rotation;
  a->m_height = r.height;
  a->m_widthFactor = r.widthFactor;
  a->m_obliqueAngle = r.oblique;
  a->m_backward = r.backward ? 1 : 0;
  a->m_upsideDown = r.upsideDown ? 1 : 0;
  a->m_fieldLength = static_cast<std::uint16_t>(r.fieldLength);
  a->m_vertJustify = r.vertJustify;
  a->m_horzJustify = r.horzJustify;
  // Four separate flags packed into one byte; FillAttribute in the writer takes them apart with
  // the same masks.
  a->m_attFlags = static_cast<std::uint8_t>((r.constant ? CDxfAttrib::kConstant : 0) |
                                            (r.invisible ? CDxfAttrib::kInvisible : 0) |
                                            (r.preset ? CDxfAttrib::kPreset : 0) | (r.verify ? CDxfAttrib::kVerify : 0));
  s.pendingInsert->AddAttrib(std::move(a));
  return 0;
}

int CDxfReader::EndAttribs() {
  // Ends both states, so an attribute after this is refused until another insert announces some.
  m_state->pendingInsert = nullptr;
  m_state->skippingAttributes = false;
  return 0;
}

int CDxfReader::AddText(const DXF_ADD_TEXT& r) {
  auto t = m_state->Make<CDxfText>();
  // Resolved by name at once, so only a style the target already holds can be found.
  t->m_style = m_state->target->FindStyle(r.style);
  t->m_text = r.text;
  t->m_align1 = CLocation(r.align1.x, r.align1.y, r.align1.z);
  t->m_align2 = CLocation(r.align2.x, r.align2.y, r.align2.z);
  t->m_rotation = r.rotation;
  t->m_widthFactor = r.widthFactor;
  t->m_obliqueAngle = r.oblique;
  t->m_height = r.height;
  t->m_backward = r.backward ? 1 : 0;
  t->m_upsideDown = r.upsideDown ? 1 : 0;
  t->m_vertJustify = r.vertJustify;
  t->m_horzJustify = r.horzJustify;
  Common(*t, r, m_state->Layer(r.layer));
  m_state->Append(std::move(t));
  return 0;
}

int CDxfReader::AddMText(const DXF_ADD_MTEXT& r) {
  CString text = r.text;
  text.Replace(u"\\P", u"\n");
  text.Replace(u"\\p", u"\n");
  // The stripped copy serves only to see whether any visible text is left. The entity keeps the
  // text with its codes.
  CString plain = StripMTextCodes(text);
  if (plain.Trim().IsEmpty()) return 0;
  auto m = m_state->Make<CDxfMText>();
  m->m_style = m_state->target->FindStyle(r.style);
  if (r.attachment >= 1 && r.attachment <= 9) {
    // The nine attachment points run row by row from 1. Attachment 6 gives row 5 / 3 = 1 and
    // column 5 % 3 = 2, the right end of the middle row. Values outside 1 to 9 leave the entity's
    // defaults.
    m->m_attachRow = (r.attachment - 1) / 3;
    m->m_attachColumn = (r.attachment - 1) % 3;
  }
  if (r.direction == 5) m->m_byStyle = 1;
  m->m_text = text;
  m->m_insertion = CLocation(r.insertion.x, r.insertion.y, r.insertion.z);
  m->m_height = r.height;
  m->m_refWidth = r.refWidth;
  m->m_rotation = r.rotation;
  Common(*m, r, m_state->Layer(r.layer));
  m_state->Append(std::move(m));
  return 0;
}

int CDxfReader::AddLeader(const DXF_ADD_LEADER& r) {
  // A negative count would turn into a huge size in the cast below.
  if (r.count <= 0) return 0;
  auto line = m_state->Make<CDxfPLine>();
  std::vector<DxfVertex>& v = m_state->scratch;
  // The buffer keeps its room from one entity to the next. All elements up to the count are
  // overwritten, so nothing of the previous entity shows.
  v.resize(static_cast<std::size_t>(r.count));
  for (int k = 0; k < r.count; ++k) v[static_cast<std::size_t>(k)] = {r.vertices[k].x, r.vertices[k].y, 0.0, 0.0};
  line->SetVertices(r.count, v.data(), &m_state->target->Store());
  line->SetExtrusion(r.extrusion.x, r.extrusion.y, r.extrusion.z);
  Common(*line, r, m_state->Layer(r.layer));
  m_state->Append(std::move(line));
  return 0;
}

int CDxfReader::AddStyle(const DXF_ADD_STYLE& r) {
  if (r.shapeFile) return 0;
  auto style = std::make_unique<CDxfStyle>(r.name);
  // 65535 in the record means that no fixed height is set. It is compared exactly because it is a
  // marker, not a measured value.
  style->m_fixedHeight = r.height == 65535.0 ? kNullValue : r.height;
  style->m_font = r.font;
  style->m_backward = r.backward ? 1 : 0;
  style->m_upsideDown = r.upsideDown ? 1 : 0;
  style->m_vertical = r.vertical ? 1 : 0;
  style->m_widthFactor = r.widthFactor;
  style->m_obliqueAngle = r.oblique;
  m_state->target->AddStyle(std::move(style));
  return 0;
}

int CDxfReader::BeginPolyline(const DXF_ADD_POLYLINE& r) {
  State& s = *m_state;
  auto line = m_state->Make<CDxfPLine>();
  line->SetColour(r.colour);
  // Bit 1 of the polyline flags means closed.
  line->SetClosed((r.flags & 1) != 0);
  line->SetExtrusion(r.extrusion.x, r.extrusion.y, r.extrusion.z);
  line->SetName(r.name);
  line->SetLayer(s.Layer(r.layer));
  // Bit 8 marks a 3D polyline, whose vertices bring their own z, so its elevation is not taken.
  if ((r.flags & 8) == 0) s.polylineElevation = r.elevation;
  s.pendingPolyline = std::move(line);  // a previous one that never met its SEQEND is released
  s.vertices.Clear();
  return 0;
}

int CDxfReader::AddVertex(const DXF_ADD_VERTEX& r) {
  State& s = *m_state;
  // Bit 16 marks a control point of a spline's frame, which does not lie on the drawn curve.
  if (r.flags & 16) return 0;
  // Bits 32 and 64 mark vertices of 3D polylines and meshes, which keep their own z. Otherwise the
  // polyline's elevation counts: with elevation 12.5, a vertex with flags 0 and z 7 gets 12.5, and
  // with flags 32 it keeps 7.
  const double z = (r.flags & (32 | 64)) ? r.location.z : s.polylineElevation;
  s.vertices.Append(r.location.x, r.location.y, z, r.bulge);
  return 0;
}

int CDxfReader::EndPolyline() {
  State& s = *m_state;
  // An end without a beginning only clears the vertices. A polyline that got no vertices is still
  // appended, with a count of 0.
  if (s.pendingPolyline) {
    s.pendingPolyline->SetVertices(s.vertices.Count(), s.vertices.Data(), &s.target->Store());
    s.Append(std::move(s.pendingPolyline));
  }
  s.vertices.Clear();
  return 0;
}

int CDxfReader::AddLwPolyline(const DXF_ADD_LWPOLYLINE& r) {
  // As in AddLeader, this also keeps a negative count out of the size cast.
  if (r.count <= 0) return 0;
  auto line = m_state->Make<CDxfPLine>();
  std::vector<DxfVertex>& v = m_state->scratch;
  v.resize(static_cast<std::size_t>(r.count));
  for (int k = 0; k < r.count; ++k)
    v[static_cast<std::size_t>(k)] = {r.vertices[k].x, r.vertices[k].y, r.elevation, r.vertices[k].bulge};
  // The whole polyline shares one elevation, so all its vertices got the same z above.
  line->SetVertices(r.count, v.data(), &m_state->target->Store());
  line->SetClosed((r.flags & 1) != 0);
  line->SetExtrusion(r.extrusion.x, r.extrusion.y, r.extrusion.z);
  line->SetName(r.name);
  Common(*line, r, m_state->Layer(r.layer));
  m_state->Append(std::move(line));
  return 0;
}
