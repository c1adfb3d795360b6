/*
 * Writes a drawing as DXF text and builds the exported points and lines. DXFSave formats groups
 * into a buffer and lays out the sections in a fixed order, calling hooks for their contents.
 * CDxfWriter supplies those contents from a drawing and turns entities into records. CDxfExporter
 * makes entities from site points and lines, and either adds them to the drawing or hands them
 * straight to the writer. Since tables and blocks are written before entities, a streaming export
 * first plans its layers and point block. A failed buffer write is only noted and is reported at
 * the end of Save.
 */
#include "app/formats/dxf/DxfWriter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "app/formats/dxf/DxfModel.h"
#include "common/files/CodePageTable.h"
#include "common/files/WindowsFile.h"
#include "platform/core/Ansi.h"

namespace {

// Angles are written in degrees with the files' customary value of pi.
constexpr double kPiForDegrees = 3.1415926535;

// The shortened pi makes results slightly too large: half a turn gives about 180.000000005.
// FormatDouble then writes it as "180.0", since it is within 0.00001 of a whole number.
double Degrees(double radians) { return radians * 180.0 / kPiForDegrees; }

// Appends the text in the program's code page (in which, as in every code page the files are
// written in, the characters below 128 are their own bytes).
void AppendEncoded(std::string& out, const CString& text) {
  const std::u16string_view view = text.view();
  // The common case: each character is one byte, so the text is copied without a conversion table.
  if (std::all_of(view.begin(), view.end(), [](char16_t c) { return c < 0x80; })) {
    const std::size_t at = out.size();
    out.resize(at + view.size());
    std::copy(view.begin(), view.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return;
  }
  if (const CodePageTable* table = marvek::LoadedProgramCodePageTable()) {
    const std::size_t at = out.size();
    // Room for two bytes a character and one more; the text is cut back to the bytes really
    // written.
    out.resize(at + view.size() * 2 + 1);
    const std::size_t n = WideToCodePage(out.size() - at, out.data() + at, *table, view.data(), view.size());
    out.resize(at + n);
    return;
  }
  out += marvek::Utf16ToAnsi(view);
}

// Whether the text is written as it is: no control characters, and for a line type (group 6,
// written upper-cased) no character that upper-casing would change.
bool WrittenAsItIs(int code, const CString& text) {
  // Characters from 0x80 up are refused as well, since upper-casing may change some of them too.
  // Such a text takes the slower way through MakeUpper.
  if (code == 6)
    return std::all_of(text.view().begin(), text.view().end(),
                       [](char16_t c) { return c >= 0x20 && c < 0x80 && !(c >= u'a' && c <= u'z'); });
  return std::none_of(text.view().begin(), text.view().end(), [](char16_t c) { return c < 0x20; });
}

// A group value is one line: a control character (a line end above all) would end it early and
// start groups of its own. Control characters are written in the files' caret notation ("^J" for
// LF, "^M" for CR), which readers of texts decode and which keeps names apart.
CString CaretEncoded(const CString& text) {
  std::u16string out;
  for (char16_t c : text.view()) {
    if (c < 0x20) {
      out += u'^';
      // Adding 0x40 gives the letter of the notation: LF is 10, and 10 + 64 = 74 is 'J'.
      out += static_cast<char16_t>(c + 0x40);
    } else {
      out += c;
    }
  }
  return CString(out);
}

// A group's code line, the code right-aligned in four columns, at `out`; answers its end.
char* PutCode(char* out, int code) {
  // Codes of up to four digits are filled in from the right over blanks, so 70 becomes "  70".
  if (code >= 0 && code < 10000) {
    out[0] = out[1] = out[2] = out[3] = ' ';
    int at = 3;
    // The test stands at the end so that code 0 still writes its one digit.
    do {
      out[at--] = static_cast<char>('0' + code % 10);
      code /= 10;
    } while (code != 0);
    out += 4;
  } else {
    // Other codes are written unpadded; 11 characters hold any 32-bit number with its sign.
    out = std::to_chars(out, out + 11, code).ptr;
  }
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// Eleven characters for the longest code and two for the line end.
constexpr std::size_t kMaxCodeLine = 13;

}  // namespace

// ---- engine ----

DXFSave::DXFSave(const CString& path) : m_file(std::make_unique<BufferedFile>()) {
  // The drawing replaces an existing file only once it is written whole (see Save).
  m_opened = m_file->Open(path.GetString(), WindowsFile::kWrite | WindowsFile::kReplace);
  m_file->SetNulTerminated(false);
  // The buffer is emptied only after a group has carried it past kFlushAt. The extra room takes
  // that last group without a reallocation.
  m_out.reserve(kFlushAt + 4096);
}

DXFSave::~DXFSave() = default;

std::size_t DXFSave::FormatDouble(double value, char* out) {
  // Whole numbers (within 0.00001) are written "<integer>.0". Everything else, and every value
  // outside the 32-bit range, in the fewest digits that read back to the same double, fixed or
  // in the exponent form by the rule of printf's "%.15g": exponent form below 0.0001 and from
  // 1e15 up.
  if (value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)) {
    // The range was tested first because converting a double outside the int range is undefined. A
    // value of 12.000004 gives i = 12, is 0.000004 away from it and is written "12.0".
    const int i = static_cast<int>(value);
    if (std::fabs(value - i) < 0.00001) {
      char* end = std::to_chars(out, out + kMaxDoubleText, i).ptr;
      *end++ = '.';
      *end++ = '0';
      return static_cast<std::size_t>(end - out);
    }
  }
  const double magnitude = std::fabs(value);
  // Without a precision, to_chars gives the shortest digits that read back to the same value: 0.5
  // stays "0.5" and 0.00005 becomes "5e-05".
  const std::chars_format form =
      magnitude < 0.0001 || magnitude >= 1e15 ? std::chars_format::scientific : std::chars_format::fixed;
  return static_cast<std::size_t>(std::to_chars(out, out + kMaxDoubleText, value, form).ptr - out);
}

std::string DXFSave::FormatDouble(double value) {
  char buffer[kMaxDoubleText];
  return std::string(buffer, FormatDouble(value, buffer));
}

void DXFSave::FlushIfFull() {
  if (m_out.size() >= kFlushAt) {
    // A short write sets the flag and the writing goes on, so the callers need no check after each
    // group. Save turns the flag into an error.
    if (m_file->Write(m_out.data(), static_cast<std::uint32_t>(m_out.size())) != m_out.size()) m_writeFailed = true;
    m_out.clear();
  }
}

void DXFSave::WriteRaw(const char* text) {
  m_out += text;
  FlushIfFull();
}

// Writes one group: the code's line, then the value's line. Buffered text always ends on a whole
// group, so flushing afterwards splits none.
void DXFSave::WriteString(int code, const CString& text) {
  char head[kMaxCodeLine];
  m_out.append(head, static_cast<std::size_t>(PutCode(head, code) - head));
  // Texts of any length are written whole.
  if (WrittenAsItIs(code, text)) {
    AppendEncoded(m_out, text);
  } else {
    CString value = CaretEncoded(text);
    // Upper-casing after the encoding is harmless to the caret pairs, whose second characters are
    // capitals or signs.
    if (code == 6) value.MakeUpper();
    AppendEncoded(m_out, value);
  }
  m_out += "\r\n";
  FlushIfFull();
}

void DXFSave::WriteInt(int code, int value) {
  // Sixteen more characters hold the longest integer, 11, and the line end.
  char line[kMaxCodeLine + 16];
  char* end = PutCode(line, code);
  end = std::to_chars(end, end + 11, value).ptr;
  *end++ = '\r';
  *end++ = '\n';
  m_out.append(line, static_cast<std::size_t>(end - line));
  FlushIfFull();
}

void DXFSave::WriteDouble(int code, double value) {
  char line[kMaxCodeLine + kMaxDoubleText + 2];
  char* end = PutCode(line, code);
  end += FormatDouble(value, end);
  *end++ = '\r';
  *end++ = '\n';
  m_out.append(line, static_cast<std::size_t>(end - line));
  FlushIfFull();
}

void DXFSave::WriteHeaderString(const CString& variable, const CString& text) {
  // A header variable is a group 9 with its name, followed by a group with its value.
  WriteString(9, variable);
  WriteString(3, text);
}

void DXFSave::WritePair(int code, double x, double y) {
  // Swapping exchanges the values, not the codes: for x = 1 and y = 2 with base 10, group 10 gets
  // 2 and group 20 gets 1.
  WriteDouble(code, m_swap ? y : x);
  WriteDouble(code + 10, m_swap ? x : y);
}

// The three codes lie ten apart, so base 11 writes groups 11, 21 and 31. The z never takes part in
// the swap.
void DXFSave::WritePoint3(int base, const DXF_POINT& p) {
  WritePair(base, p.x, p.y);
  WriteDouble(base + 20, p.z);
}

// Can succeed once only: it clears m_opened, so a second call answers kDxfNotOpened.
int DXFSave::Save() {
  if (!m_opened) return kDxfNotOpened;
  const int result = SaveSections();
  // What is left below the flush limit must go out before the file is flushed and closed.
  if (!m_out.empty()) {
    if (m_file->Write(m_out.data(), static_cast<std::uint32_t>(m_out.size())) != m_out.size()) m_writeFailed = true;
    m_out.clear();
  }
  m_opened = false;
  if (result != 0) {
    m_file->Discard();  // the old file stays
    return result;
  }
  const bool flushed = m_file->Flush();
  // Both results are collected before they are tested, so a failed flush still closes the file.
  const bool closed = m_file->Close();
  if (m_writeFailed || !flushed || !closed || m_file->WriteFailed()) return kDxfWriteFailed;
  return 0;
}

// Writes the sections in the order a reader needs them: CDxfReader resolves an insert as it comes,
// so BLOCKS must stand before ENTITIES. When a hook fails, its section is still ended, and the
// code is returned before the next one begins.
int DXFSave::SaveSections() {
  const CString section(u"SECTION"), endsec(u"ENDSEC");
  auto begin = [&](const char16_t* name) {
    WriteString(0, section);
    WriteString(2, CString(name));
  };
  begin(u"HEADER");
  int r = WriteHeaderVariables();
  WriteString(0, endsec);
  if (r != 0) return r;

  begin(u"TABLES");
  WriteString(0, CString(u"TABLE"));
  WriteString(2, CString(u"LTYPE"));
  // One more than the hook's own line types, for the CONTINUOUS entry written next.
  WriteInt(70, GetLineTypeCount() + 1);
  WriteRaw("0\r\nLTYPE\r\n2\r\nCONTINUOUS\r\n70\r\n64\r\n3\r\nSolid line\r\n72\r\n65\r\n73\r\n0\r\n40\r\n0.0\r\n");
  r = WriteLineTypes();
  WriteString(0, CString(u"ENDTAB"));
  // A failed hook skips the tables that remain.
  if (r == 0) {
    WriteString(0, CString(u"TABLE"));
    WriteString(2, CString(u"LAYER"));
    WriteInt(70, GetLayerCount());
    r = WriteLayers();
    WriteString(0, CString(u"ENDTAB"));
  }
  if (r == 0) {
    // The APPID table once.
    WriteString(0, CString(u"TABLE"));
    WriteString(2, CString(u"APPID"));
    // The count is written before the entries, so it must agree with what WriteAppIds writes.
    WriteInt(70, GetAppIdCount());
    r = WriteAppIds();
    WriteString(0, CString(u"ENDTAB"));
  }
  WriteString(0, endsec);
  if (r != 0) return r;

  begin(u"BLOCKS");
  r = WriteBlocks();
  WriteString(0, endsec);
  if (r != 0) return r;

  begin(u"ENTITIES");
  r = WriteEntities();
  WriteString(0, endsec);
  if (r != 0) return r;

  WriteString(0, CString(u"EOF"));
  return 0;
}

void DXFSave::WriteLayer(const DXF_ADD_LAYER& r) {
  WriteString(0, CString(u"LAYER"));
  WriteString(2, r.name);
  // A negative colour marks a layer that is off: colour 7 becomes -7.
  WriteInt(62, r.on ? r.colour : -r.colour);
  WriteString(6, r.lineType.IsEmpty() ? CString(u"CONTINUOUS") : r.lineType);
  // Separate bits added up: a frozen and locked layer gives 1 + 4 = 5.
  int flags = (r.frozen ? 1 : 0) + (r.frozenNew ? 2 : 0) + (r.locked ? 4 : 0);
  // A bar in the name marks a layer that comes from an external reference.
  if (r.name.Find(u'|') >= 0) flags += 16;
  WriteInt(70, flags);
}

void DXFSave::WritePoint(const DXF_ADD_POINT& r) {
  WriteString(0, CString(u"POINT"));
  WriteString(8, r.layer);
  // Leaving the group out means colour by layer to a reader.
  if (r.colour != kDxfNoValue) WriteInt(62, r.colour);
  WritePoint3(10, r.location);
}

void DXFSave::Write3dFace(const DXF_ADD_3DFACE& r) {
  WriteString(0, CString(u"3DFACE"));
  WriteString(8, r.layer);
  if (r.colour != kDxfNoValue) WriteInt(62, r.colour);
  if (!r.lineType.IsEmpty()) WriteString(6, r.lineType);
  // The corners use the bases 10 to 13, so the last one is written as groups 13, 23 and 33.
  for (int k = 0; k < 4; ++k) WritePoint3(10 + k, r.corners[k]);
}

void DXFSave::BeginPolyline(const DXF_ADD_POLYLINE& r) {
  WriteString(0, CString(u"POLYLINE"));
  WriteString(8, r.layer);
  if (!r.lineType.IsEmpty()) WriteString(6, r.lineType);
  if (r.colour != kDxfNoValue) WriteInt(62, r.colour);
  WriteInt(70, r.flags);
  // The polyline's own x and y carry nothing; only the z in group 30 counts, as the elevation.
  WriteDouble(10, 0.0);
  WriteDouble(20, 0.0);
  WriteDouble(30, r.elevation);
  // The extrusion goes through the same swap as the coordinates.
  WritePair(210, r.extrusion.x, r.extrusion.y);
  WriteDouble(230, r.extrusion.z);
  if (r.startWidth != 0.0) WriteDouble(40, r.startWidth);
  if (r.endWidth != 0.0) WriteDouble(41, r.endWidth);
  WriteString(66, CString(u"1"));
  // Kept for the vertices and the SEQEND, so BeginPolyline must come before WriteVertex and
  // EndPolyline.
  m_polylineLayer = r.layer;
  m_startWidth = r.startWidth;
  m_endWidth = r.endWidth;
}

void DXFSave::WriteVertex(const DXF_ADD_VERTEX& r) {
  WriteString(0, CString(u"VERTEX"));
  // The polyline's layer is written, whatever layer the vertex record names.
  WriteString(8, m_polylineLayer);
  if (r.bulge != kDxfNoBulge) WriteDouble(42, r.bulge);
  if (r.flags != 0) WriteInt(70, r.flags);
  if (r.tangent != 0.0) WriteDouble(50, r.tangent);
  WritePoint3(10, r.location);
}

void DXFSave::EndPolyline() {
  WriteString(0, CString(u"SEQEND"));
  WriteString(8, m_polylineLayer);
}

void DXFSave::WriteInsert(const DXF_ADD_INSERT& r) {
  WriteString(0, CString(u"INSERT"));
  WriteString(8, r.layer);
  if (r.colour != kDxfNoValue) WriteInt(62, r.colour);
  if (!r.lineType.IsEmpty()) WriteString(6, r.lineType);
  // Announces the attributes, which must then follow and be closed by EndAttribs.
  if (r.attributesFollow) WriteInt(66, 1);
  WriteString(2, r.blockName);
  WritePoint3(10, r.insertion);
  // The scales belong to the axes, so they change places when the coordinates do.
  const double sx = m_swap ? r.scaleY : r.scaleX, sy = m_swap ? r.scaleX : r.scaleY;
  // From here on, values equal to a reader's default are left out.
  if (sx != 1.0) WriteDouble(41, sx);
  if (sy != 1.0) WriteDouble(42, sy);
  if (r.scaleZ != 1.0) WriteDouble(43, r.scaleZ);
  if (r.rotation != 0.0) WriteDouble(50, Degrees(r.rotation));
  if (r.columns != 1) WriteInt(70, r.columns);
  if (r.rows != 1) WriteInt(71, r.rows);
  if (r.columnSpacing != 0.0) WriteDouble(44, r.columnSpacing);
  if (r.rowSpacing != 0.0) WriteDouble(45, r.rowSpacing);
}

// Closes the attribute list of an insert. It is needed only when group 66 announced one.
void DXFSave::EndAttribs() {
  WriteString(0, CString(u"SEQEND"));
  WriteString(8, CString(u"0"));
  WriteInt(62, 1);
}

void DXFSave::BeginBlock(const DXF_ADD_BLOCK& r) {
  WriteString(0, CString(u"BLOCK"));
  WriteString(8, CString(u"0"));
  WriteString(2, r.name);
  int flags = 64;
  // A leading asterisk marks an anonymous block: "*U1" with attributes gets 64 + 1 + 2 = 67.
  if (r.name.GetLength() > 0 && r.name[0] == u'*') flags += 1;
  if (r.hasAttributes) flags += 2;
  WriteInt(70, flags);
  // The base point is the origin, so the block's coordinates are relative to the insertion point.
  WriteDouble(10, 0.0);
  WriteDouble(20, 0.0);
  WriteDouble(30, 0.0);
}

void DXFSave::EndBlock() {
  WriteString(0, CString(u"ENDBLK"));
  WriteString(8, CString(u"0"));
}

// One routine for both kinds, since they share the record; only a definition writes its prompt.
void DXFSave::WriteAttribute(const DXF_ADD_ATTDEF& r, bool definition) {
  WriteString(0, CString(definition ? u"ATTDEF" : u"ATTRIB"));
  WriteString(8, r.layer);
  if (r.colour != kDxfNoValue) WriteInt(62, r.colour);
  WritePoint3(10, r.align1);
  WriteDouble(40, r.height);
  WriteString(1, r.value);
  if (definition) WriteString(3, r.prompt);
  WriteString(2, r.tag);
  // Bits added up: an invisible, preset attribute gives 1 + 8 = 9.
  WriteInt(70, (r.invisible ? 1 : 0) + (r.constant ? 2 : 0) + (r.verify ? 4 : 0) + (r.preset ? 8 : 0));
  if (r.horzJustify != 0) WriteInt(72, r.horzJustify);
  if (r.vertJustify != 0) WriteInt(74, r.vertJustify);
  // The second alignment point is used only by justified text, so it is left out when both
  // justifications are 0.
  if (r.horzJustify != 0 || r.vertJustify != 0) WritePoint3(11, r.align2);
  if (r.rotation != 0.0) WriteDouble(50, Degrees(r.rotation));
  if (r.oblique != 0.0) WriteDouble(51, Degrees(r.oblique));
  if (r.widthFactor != 1.0) WriteDouble(41, r.widthFactor);
  // Mirrored text: 2 for backward, 4 for upside down, 6 for both. This group is written even when
  // it is 0.
  WriteInt(71, (r.backward ? 2 : 0) + (r.upsideDown ? 4 : 0));
}

void DXFSave::WriteAttDef(const DXF_ADD_ATTDEF& r) { WriteAttribute(r, true); }
void DXFSave::WriteAttrib(const DXF_ADD_ATTRIB& r) { WriteAttribute(r, false); }

// ---- the drawing writer ----

CDxfWriter::CDxfWriter(const CString& path, const CDxfFile& drawing, bool swap, unsigned codePage)
    : DXFSave(path), m_drawing(drawing), m_codePage(codePage) {
  SetSwap(swap);
}

CDxfWriter::~CDxfWriter() = default;

int CDxfWriter::WriteHeaderVariables() {
  // The variable is left out for code page 1252 and written for any other: 1250 gives "ANSI_1250".
  if (m_codePage != 1252)
    WriteHeaderString(CString(u"$DWGCODEPAGE"), CString::FromUtf8("ANSI_" + std::to_string(m_codePage)));
  return 0;
}

int CDxfWriter::GetLayerCount() { return static_cast<int>(m_drawing.m_layers.size()); }

// Name and colour come from the drawing; the other fields keep the record's defaults. The number
// of layers written must match GetLayerCount, which goes into the table's head.
int CDxfWriter::WriteLayers() {
  for (const auto& layer : m_drawing.m_layers) {
    DXF_ADD_LAYER r;
    r.name = layer->m_name;
    r.colour = layer->m_colour;
    WriteLayer(r);
  }
  return 0;
}

namespace {

DXF_POINT Point(const CLocation& l) {
  DXF_POINT p;
  p.x = l.x, p.y = l.y, p.z = l.z;
  return p;
}

// The attribute must have a layer; both callers check this first. All fields but the prompt and
// the handle are set, so a record can be filled again without keeping anything from the last
// attribute.
void FillAttribute(const CDxfAttrib& a, DXF_ADD_ATTDEF& r) {
  r.layer = a.GetLayer()->m_name;
  r.tag = a.m_tag;
  r.value = a.m_text;
  r.colour = a.GetColourField();
  r.align1 = Point(a.m_align1);
  r.align2 = Point(a.m_align2);
  r.height = a.m_height;
  r.widthFactor = a.m_widthFactor;
  r.fieldLength = a.m_fieldLength;
  r.rotation = a.m_rotation;
  r.oblique = a.m_obliqueAngle;
  r.vertJustify = a.m_vertJustify;
  r.horzJustify = a.m_horzJustify;
  r.invisible = (a.m_attFlags & CDxfAttrib::kInvisible) != 0;
  r.constant = (a.m_attFlags & CDxfAttrib::kConstant) != 0;
  r.verify = (a.m_attFlags & CDxfAttrib::kVerify) != 0;
  r.preset = (a.m_attFlags & CDxfAttrib::kPreset) != 0;
  r.backward = a.m_backward;
  r.upsideDown = a.m_upsideDown;
}

}  // namespace

int CDxfWriter::WriteBlocks() {
  for (const auto& block : m_drawing.m_blocks) {
    // Checked before the block begins, since FillAttribute reads the layer without a test.
    for (const auto& def : block->m_attribDefs)
      if (def->GetLayer() == nullptr) return kDxfEntityWithoutLayer;
    DXF_ADD_BLOCK b;
    b.name = block->m_name;
    b.hasAttributes = block->m_attribDefs.empty() ? 0 : 1;
    BeginBlock(b);
    for (const auto& entity : block->m_entities)
      if (const int r = WriteEntity(*entity); r != 0) return r;
    for (const auto& def : block->m_attribDefs) {
      DXF_ADD_ATTDEF r;
      FillAttribute(*def, r);
      // FillAttribute leaves the prompt alone, as plain attributes have none.
      r.prompt = def->m_prompt;
      WriteAttDef(r);
    }
    EndBlock();
  }
  return 0;
}

int CDxfWriter::WriteEntities() {
  // The callback, when set, writes its entities first, through WriteStreamedEntity; those stored
  // in the drawing follow.
  if (m_stream)
    if (const int r = m_stream(*this); r != 0) return r;
  for (const auto& entity : m_drawing.ModelSpace().m_entities)
    if (const int r = WriteEntity(*entity); r != 0) return r;
  return 0;
}

// Writes one entity or answers an error that stops the save. Kinds it does not write, texts and
// arcs among them, are passed over with 0, and for those a missing layer is no error.
int CDxfWriter::WriteEntity(const CDxfEntity& entity) {
  const int type = entity.GetType();
  if (type != kDxfInsert && type != kDxfPolyline && type != kDxfPoint && type != kDxf3dFace) return 0;
  // Every written entity names its layer: one without a layer is refused.
  if (entity.GetLayer() == nullptr) return kDxfEntityWithoutLayer;
  const CString& layer = entity.GetLayer()->m_name;
  switch (type) {
    case kDxfInsert: {
      const auto& insert = static_cast<const CDxfInsert&>(entity);
      // An insert without a block has no name to refer to and is passed over.
      if (insert.m_block == nullptr) return 0;
      // All attributes are checked before the first group of the insert is written.
      for (const auto& a : insert.m_attribs)
        if (a->GetLayer() == nullptr) return kDxfEntityWithoutLayer;
      // The records are the writer's own, filled again for every insert: their texts keep their
      // room from one to the next.
      DXF_ADD_INSERT& r = m_insertRecord;
      const CDxfTransform& t = insert.m_transform;
      r.blockName = insert.m_block->m_name;
      r.layer = layer;
      r.lineType = CString(u"BYLAYER");
      r.colour = insert.GetColourField();
      r.insertion.x = t.m_x, r.insertion.y = t.m_y, r.insertion.z = t.m_z;
      r.scaleX = t.m_scaleX, r.scaleY = t.m_scaleY, r.scaleZ = t.m_scaleZ;
      r.rotation = t.m_rotation;
      r.attributesFollow = insert.m_attribs.empty() ? 0 : 1;
      WriteInsert(r);
      for (const auto& a : insert.m_attribs) {
        FillAttribute(*a, m_attribRecord);
        WriteAttrib(m_attribRecord);
      }
      // Must agree with attributesFollow above: a SEQEND belongs only to an announced list.
      if (!insert.m_attribs.empty()) EndAttribs();
      return 0;
    }
    case kDxfPolyline: {
      const auto& line = static_cast<const CDxfPLine&>(entity);
      const int count = line.GetVertexCount();
      if (count == 0) return 0;
      const double z0 = line.GetRawVertexData(0).z;
      bool is3d = false;
      // One z that differs from the first makes the polyline 3D. Heights 5, 5, 5 give flags 0 and
      // elevation 5; heights 5, 5, 6 give flag 8 and 32 on the vertices, which makes AddVertex in
      // the reader take each vertex's own z.
      for (int i = 1; i < count && !is3d; ++i) is3d = line.GetRawVertexData(i).z != z0;
      DXF_ADD_POLYLINE r;
      r.layer = layer;
      r.lineType = CString(u"CONTINUOUS");
      r.colour = line.GetColourField();
      r.flags = (is3d ? 8 : 0) + (line.IsClosed() ? 1 : 0);
      r.elevation = z0;
      const CLocation n = line.GetExtrusion();
      r.extrusion = DXF_VECTOR(n.x, n.y, n.z);
      BeginPolyline(r);
      for (int i = 0; i < count; ++i) {
        const DxfVertex& v = line.GetRawVertexData(i);
        DXF_ADD_VERTEX vr;
        vr.location.x = v.x, vr.location.y = v.y, vr.location.z = v.z;
        // A straight segment writes no bulge group, which a reader takes as 0.
        vr.bulge = v.bulge == 0.0 ? kDxfNoBulge : v.bulge;
        vr.flags = is3d ? 32 : 0;
        vr.layer = layer;
        vr.lineType = r.lineType;
        vr.colour = r.colour;
        WriteVertex(vr);
      }
      EndPolyline();
      return 0;
    }
    case kDxfPoint: {
      const auto& point = static_cast<const CDxfPoint&>(entity);
      DXF_ADD_POINT r;
      r.layer = layer;
      r.colour = point.GetColourField();
      r.location = Point(point.m_location);
      WritePoint(r);
      return 0;
    }
    default: {
      const auto& face = static_cast<const CDxf3dFace&>(entity);
      DXF_ADD_3DFACE r;
      r.layer = layer;
      r.lineType = CString(u"CONTINUOUS");
      r.colour = face.GetColourField();
      for (int k = 0; k < 3; ++k) r.corners[k] = Point(face.m_corners[k]);
      // A face has four corners in the file, so a triangle repeats its third. This is one of the
      // forms that the reader's Add3dFace accepts.
      r.corners[3] = r.corners[2];
      Write3dFace(r);
      return 0;
    }
  }
}

// ---- the exporter ----

namespace {

// printf's "%.*f" (a negative count of decimals as six).
std::string Fixed(double value, int decimals) {
  // to_chars takes a negative precision as six as well, but the count is also used for a size
  // below.
  if (decimals < 0) decimals = 6;
  char near[64];  // an elevation's text
  // Ordinary numbers fit the small buffer: 12.3456 with two decimals gives "12.35". Only a text
  // that does not fit goes on to the large one.
  if (const auto written = std::to_chars(near, near + sizeof near, value, std::chars_format::fixed, decimals);
      written.ec == std::errc())
    return std::string(near, written.ptr);
  // Room for the 309 digits of the largest double, its sign and point, and the decimals.
  std::string text(static_cast<std::size_t>(decimals) + 320, '\0');
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  text.resize(written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - text.data()) : 0);
  return text;
}

}  // namespace

CDxfExporter::CDxfExporter(double unitFactor, int precision)
    : m_unitFactor(unitFactor), m_precision(precision), m_vertices(std::make_unique<CDxfVertexList>()) {}

CDxfExporter::~CDxfExporter() = default;

bool CDxfExporter::SetTarget(CDxfFile* drawing, void* owner) {
  m_drawing = drawing;
  m_owner = owner;
  // The block and the reused insert refer to the previous drawing's blocks and layers, so they
  // must not outlive the change.
  m_pointBlock = nullptr;
  m_streamed.reset();
  return true;
}

// Finds the block that exported points insert, first in the cache, then by name in the drawing,
// and makes it only when both fail. A block the drawing already has is used as it is, with its own
// attribute definitions.
CDxfBlock* CDxfExporter::PointBlock(const CString& layer) {
  if (m_pointBlock == nullptr) m_pointBlock = m_drawing->FindBlock(CString(u"POINT"));
  if (m_pointBlock != nullptr) return m_pointBlock;
  CDxfBlock* block = m_pointBlock = m_drawing->AddPointBlock();
  // Sizes are set in feet and scaled by the unit factor: the text height 2.5 becomes 0.762 for
  // metres.
  const double f = m_unitFactor, h = 2.5 * f;
  auto point = std::make_unique<CDxfPoint>();
  point->m_location = CLocation(0, 0, 0);
  // The layer of the first point asked for is the one that the block's own point gets.
  point->SetLayer(m_drawing->FindOrAddLayer(layer));
  block->AddEntity(std::move(point));
  struct Def {
    const char16_t* tag;
    const char16_t* layer;
    double x1, y;
    unsigned text, prompt;
  } defs[] = {{u"POINT_NUMBER", u"POINTNUMBERS", -26.666667 * f, h, 5475, 5474},
              {u"DESCRIPTION", u"DESCRIPTIONS", -9.166667 * f, -2.0 * h, 5477, 5476},
              {u"ELEVATION", u"ELEVATIONS", -18.333333 * f, -0.5 * h, 5479, 5478}};
  for (const Def& d : defs) {
    auto def = std::make_unique<CDxfAttribDef>();
    def->m_tag = CString(d.tag);
    def->SetColour(7);
    def->SetLayer(m_drawing->FindOrAddLayer(CString(d.layer)));
    def->m_align1 = CLocation(d.x1, d.y, 0);
    // The texts are justified, so this second point at x = 0 is written too. With h = 2.5 the
    // baselines lie at 2.5 for the number, -1.25 for the elevation and -5 for the description.
    def->m_align2 = CLocation(0, d.y, 0);
    def->m_height = h;
    def->m_horzJustify = 1;
    def->m_vertJustify = 0;
    def->m_text.LoadString(d.text);
    def->m_prompt.LoadString(d.prompt);
    block->AddAttribDef(std::move(def));
  }
  return block;
}

// Takes over a finished entity. In a stream it is written at once and destroyed on return;
// otherwise the drawing owns it.
bool CDxfExporter::Take(std::unique_ptr<CDxfEntity> entity) {
  if (m_mode == kStream) return m_writer->WriteStreamedEntity(*entity) == 0;
  m_drawing->ModelSpace().AddEntity(std::move(entity));
  return true;
}

// Adds a point as an insert of the point block with its name, code and elevation as attributes.
// The block and the layer are obtained before the mode is looked at, so a planning pass creates
// all that the tables and blocks must list.
bool CDxfExporter::AddPoint(const CDxfExportPoint& source, const CString& layerName) {
  if (m_drawing == nullptr || layerName.IsEmpty()) return false;
  CDxfBlock* block = PointBlock(layerName);
  CDxfLayer* layer = m_drawing->FindOrAddLayer(layerName);
  if (m_mode == kPlan) return true;
  // A streaming exporter fills the insert it wrote last again while the layer stays.
  std::unique_ptr<CDxfInsert> insert;
  // Comparing the pointers is enough. The old insert already has its block, colour and attributes,
  // so only its position and texts change.
  if (m_streamed != nullptr && m_streamed->GetLayer() == layer) {
    insert = std::move(m_streamed);
  } else {
    insert = std::make_unique<CDxfInsert>();
    insert->SetColour(kDxfColourByLayer);
    insert->m_block = block;
    insert->SetLayer(layer);
    // One attribute is made for each definition, in the same order; the loop that fills them
    // relies on matching indexes.
    for (const auto& def : block->m_attribDefs) {
      auto a = std::make_unique<CDxfAttrib>();
      a->SetLayer(def->GetLayer());
      a->SetColour(def->GetColourField());
      a->m_tag = def->m_tag;
      a->m_attFlags = def->m_attFlags;
      a->m_rotation = def->m_rotation;
      a->m_height = def->m_height;
      a->m_widthFactor = def->m_widthFactor;
      a->m_obliqueAngle = def->m_obliqueAngle;
      a->m_fieldLength = def->m_fieldLength;
      a->m_vertJustify = def->m_vertJustify;
      a->m_horzJustify = def->m_horzJustify;
      a->m_backward = def->m_backward;
      a->m_upsideDown = def->m_upsideDown;
      insert->AddAttrib(std::move(a));
    }
  }
  const CLocation at = source.GetExportLocation();
  // Must come before the attributes are placed, as their alignment points go through this
  // transform.
  insert->SetTransform(at.x, at.y, at.z, 1.0, 1.0, 1.0, 0.0);
  for (std::size_t k = 0; k < block->m_attribDefs.size(); ++k) {
    const CDxfAttribDef& def = *block->m_attribDefs[k];
    CDxfAttrib& a = *insert->m_attribs[k];
    // The definition's points are relative to the block, the attribute's are in the drawing. With
    // scale 1 and no rotation this only shifts them: (0, 2.5) for an insert at (100, 200) gives
    // (100, 202.5).
    a.m_align1 = insert->m_transform.ApplyToLocation(def.m_align1);
    a.m_align2 = insert->m_transform.ApplyToLocation(def.m_align2);
    if (def.m_tag.view() == u"POINT_NUMBER") {
      a.m_text = source.GetPointName();
    } else if (def.m_tag.view() == u"DESCRIPTION") {
      a.m_text = source.GetCode();
    } else if (def.m_tag.view() == u"ELEVATION") {
      // An elevation that is not set comes from ToExportLocation as -999 and is written so, with
      // two decimals as "-999.00".
      a.m_text = CString(Fixed(at.z, m_precision));
    }
  }
  if (m_mode != kStream) return Take(std::move(insert));
  const bool written = m_writer->WriteStreamedEntity(*insert) == 0;
  // Kept for the next point only after it has been written.
  m_streamed = std::move(insert);
  return written;
}

bool CDxfExporter::AddLine(const CDxfExportLine& source, const CString& layerName) {
  if (m_drawing == nullptr || layerName.IsEmpty()) return false;
  if (m_mode == kPlan) {
    // Planning needs only the layer, so that it is in the table before the lines are streamed.
    m_drawing->FindOrAddLayer(layerName);
    return true;
  }
  // The list is used again for each line and must be emptied first.
  m_vertices->Clear();
  for (int i = 0; i < source.GetExportVertexCount(); ++i) {
    const CLocation v = source.GetExportVertex(i);
    m_vertices->Append(v.x, v.y, v.z, 0.0);
  }
  auto line = std::make_unique<CDxfPLine>();
  line->SetVertices(m_vertices->Count(), m_vertices->Data());
  line->SetClosed(false);
  line->SetColour(kDxfColourByLayer);
  // In a stream the layer table is already written, so a layer first made here would be missing
  // from it.
  line->SetLayer(m_drawing->FindOrAddLayer(layerName));
  return Take(std::move(line));
}

bool CDxfExporter::SetLayerColour(const CString& layerName, int colour) {
  if (m_drawing == nullptr || layerName.IsEmpty()) return false;
  // Looks for the layer without adding it: colouring a layer that does not exist answers false and
  // leaves the drawing unchanged.
  CDxfLayer* layer = m_drawing->FindLayer(layerName);
  if (layer == nullptr) return false;
  layer->m_colour = static_cast<std::uint16_t>(colour);
  return true;
}
