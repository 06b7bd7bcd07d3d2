// The module's resources as data: dialog templates, menus, icons and cursors.
#pragma once

#include <cstdint>
#include <span>

// Control styles, as stored in a template.
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t LBS_NOTIFY = 0x0001;
constexpr std::uint32_t LBS_OWNERDRAWFIXED = 0x0010;
constexpr std::uint32_t LBS_HASSTRINGS = 0x0040;
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr std::uint32_t BS_LEFTTEXT = 0x0020;
constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_RIGHT = 0x0002;

enum class TControlClass { DefPushButton, PushButton, Edit, ListBox, ComboBox, AutoCheckBox, Static, GroupBox };

struct TControlTemplate {
  TControlClass kind;
  int id;  // -1 for controls without an id
  const char* text;
  int x, y, cx, cy;  // dialog units
  std::uint32_t style;
};

// How assistive technology names a control of a template: the static whose text labels it, or a name of its own,
// and a description. Texts are the English source texts, translated where they are shown.
struct TControlAccessTemplate {
  int id;
  const char* label = nullptr;  // the text of the static control that labels it
  const char* name = nullptr;
  const char* description = nullptr;
};

struct TDialogTemplate {
  int id;
  const char* className;
  const char* caption;
  const char* fontName;
  int fontPoints;
  int x, y, cx, cy;
  int menuId;
  std::span<const TControlTemplate> controls;
  std::span<const TControlAccessTemplate> access = {};
};

struct TMenuItemTemplate {
  const char* text;  // null for a separator
  int command;       // 0 for a pop-up
  bool grayed;
  std::span<const TMenuItemTemplate> popup;
};

struct TMenuTemplate {
  int id;
  std::span<const TMenuItemTemplate> items;
};

struct TIconTemplate {
  int id;
  const char* file;  // in the program's embedded resource files
};

enum class TCursorShape { Arrow, PointingHand };

struct TCursorTemplate {
  const char* name;
  TCursorShape shape;
};

struct TResourceSet {
  std::span<const TDialogTemplate> dialogs;
  std::span<const TMenuTemplate> menus;
  std::span<const TIconTemplate> icons;
  std::span<const TCursorTemplate> cursors;
};

// The resources linked into the program.
const TResourceSet& ModuleResources();

const TDialogTemplate* FindDialogResource(int id);
const TMenuTemplate* FindMenuResource(int id);
const TIconTemplate* FindIconResource(int id);
const TCursorTemplate* FindCursorResource(const char* name);
