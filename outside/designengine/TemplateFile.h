#pragma once
// Template files: one template's shapes with their slots, in a text format of this engine's own.
//
//   MARVEK ROAD TEMPLATE 1
//   name ~<name>
//   slots <count>
//   then per slot:
//   slot <side> <slot> <14 kept integers> <t1> <t2> <15 transition integers>
//   shape ~<group> <group type> <double> <h1 .. h9> <kept> ~<name> <node count>
//   node <x> <y> <z> <key> <flags> ~<label>      (one line per node, joined by lines)
//   end
//
// Texts follow a "~", bytes outside the printable ASCII, "%" and "~" written as %XX. Numbers are
// written shortest-exact. A file is read whole and checked before anything is made of it.

#include <string>
#include <string_view>
#include <vector>

#include "outside/designengine/EngineModel.h"

namespace marvek::designengine {

struct TemplateFileSlot {
  int side = 0, slot = 0;
  TemplateSlot values;  // kept values and transition; its group and shape are not written
  std::string group;
  int groupType = 0;
  Shape shape;          // its chain the shape's nodes
};

struct TemplateFileData {
  std::string name;
  std::vector<TemplateFileSlot> slots;
};

std::string WriteTemplateFile(const TemplateFileData& data);
// False for anything that is not a whole, well-formed template file with at most `nodeLimit`
// nodes per shape.
bool ReadTemplateFile(std::string_view bytes, int nodeLimit, TemplateFileData& data);

}  // namespace marvek::designengine
