// The record lists' menus, made from their tables.

#include "csys/editor/program/ViewMenus.h"

#include <utility>
#include <vector>

#include "csys/editor/program/KartdbDoc2.h"
#include "platform/core/CString.h"
#include "platform/ui/controls/Menus.h"

namespace kartdb_editor {
namespace {

// The values run on from 58500 to 58515 and are the numbers of the texts loaded, so a new name
// belongs at the end: one put in between would shift all that follow.
enum : unsigned {
  kTextPropertiesMore = 58500, kTextDuplicate, kTextHide, kTextCopy, kTextEdit, kTextDelete, kTextRename,
  kTextAddDatum, kTextDefaultMethod, kTextProperties, kTextAddZone, kTextAddEllipsoid, kTextPaste,
  kTextAddGeoid, kTextAddZoneGroup, kTextAddSite
};
// The four methods' names, in the order of their commands.
constexpr unsigned kMethodTexts[] = {43561, 43575, 43562, 43563};
// A pop-up item of its own kind: the datum methods from a first command, or the projections.
constexpr UINT kMethodsFrom32782 = 1, kMethodsFrom32863 = 2, kDefaultMethods = 3, kProjections = 4;

// Either `command` is set or, with 0 there, `popup` names the kind of submenu to build.
struct Item {
  unsigned text;
  UINT command;  // 0: the pop-up `popup`
  UINT popup = 0;
};

CString Text(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The new menu is not destroyed here: it passes to the menu the caller hangs it in.
HMENU MakePopup(UINT kind) {
  HMENU menu = ::CreatePopupMenu();
  if (kind == kProjections) {
    for (const auto& [command, name] : NewCoordinateSystemCommands()) ::AppendMenu(menu, MF_STRING, command, name.GetString());
    return menu;
  }
  // The four commands are consecutive, so a command less the first one is the method's index:
  // 32863 to 32866 for kMethodsFrom32863. The default methods take 32859 to 32862, directly before
  // these, so a fifth method would collide.
  const UINT first = kind == kMethodsFrom32782 ? 32782 : kind == kMethodsFrom32863 ? 32863 : 32859;
  for (UINT i = 0; i < 4; ++i) ::AppendMenu(menu, MF_STRING, first + i, Text(kMethodTexts[i]).GetString());
  return menu;
}

// The rows appear on screen in the order given here. An unknown number gives an empty list, which
// LoadViewMenu answers with null before it creates a menu.
std::vector<Item> ItemsOf(UINT menuId) {
  switch (menuId) {
    case 171:
      return {{kTextPropertiesMore, 32771}, {kTextDuplicate, 32820}, {kTextHide, 32779}, {kTextCopy, 57634},
              {kTextEdit, 32857},           {kTextDelete, 32778},    {kTextRename, 32789}};
    case 172:
      return {{kTextAddDatum, 0, kMethodsFrom32782},    {kTextDuplicate, 32820}, {kTextHide, 32779},
              {kTextDefaultMethod, 0, kDefaultMethods}, {kTextCopy, 57634},      {kTextDelete, 32778},
              {kTextRename, 32789}};
    case 175:
      return {{kTextProperties, 32771}, {kTextHide, 32779}, {kTextCopy, 57634}, {kTextEdit, 32857}, {kTextDelete, 32778}};
    case 188:
      return {{kTextPropertiesMore, 32771}, {kTextHide, 32779}, {kTextAddZone, 0, kProjections}, {kTextCopy, 57634},
              {kTextEdit, 32857},           {kTextDelete, 32778}, {kTextRename, 32789}};
    case 181: return {{kTextAddGeoid, 32835}, {kTextPaste, 57637}};
    case 183: return {{kTextAddSite, 32826}, {kTextPaste, 57637}};
    case 186: return {{kTextAddEllipsoid, 32787}, {kTextPaste, 57637}};
    case 189: return {{kTextAddDatum, 0, kMethodsFrom32863}, {kTextPaste, 57637}};
    case 191: return {{kTextAddDatum, 0, kMethodsFrom32782}, {kTextPaste, 57637}};
    case 192: return {{kTextAddZoneGroup, 32836}, {kTextPaste, 57637}};
    case 193: return {{kTextAddZone, 0, kProjections}, {kTextPaste, 57637}};
    default: return {};
  }
}

}  // namespace

HMENU LoadViewMenu(UINT menuId) {
  const std::vector<Item> items = ItemsOf(menuId);
  if (items.empty()) return nullptr;
  HMENU popup = ::CreatePopupMenu();
  for (const Item& item : items) {
    const CString text = Text(item.text);
    // Command 0 marks a submenu, so no plain item can use 0 as its command.
    if (item.command) ::AppendMenu(popup, MF_STRING, item.command, text.GetString());
    else ::AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(MakePopup(item.popup)), text.GetString());
  }
  // The pop-up is wrapped as the only, untitled entry of an outer menu, the shape a menu resource
  // has: the caller shows submenu 0. Destroying the outer menu also destroys the pop-up and its
  // submenus.
  HMENU menu = ::CreateMenu();
  ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"");
  return menu;
}

}  // namespace kartdb_editor
